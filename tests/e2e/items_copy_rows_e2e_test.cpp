/* Save As and Revise lines of the items mode as the real program runs them
** on a fresh store: the rows and counts of the item and revision a line
** copies and of the copy it makes, for a line that is done and for one
** whose copy fails and is taken back, checked against the store. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

namespace {

class ItemsCopyRows : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The revision of the item, NULLTAG when the store holds none. */
  tag_t rev_of(const char *item_id, const char *rev_id) {
    tag_t item = qor_test::item_of_id(item_id), found = NULLTAG, *revs = nullptr;
    int n = 0;
    if (item == NULLTAG || ITEM_list_all_revs(item, &n, &revs) != 0) return NULLTAG;
    for (int i = 0; i < n; i++)
      if (qor_test::rev_id_of(revs[i]) == rev_id) found = revs[i];
    MEM_free(revs);
    return found;
  }
  /* A fresh store holding B-1/A (item named "Orig", revision "r"), and
  ** the data file run on it in the items mode. */
  void run_on_seeded_store(const std::string &data) {
    fresh_store();
    write("seed.txt", "!~ItemID~RevID~Name~RevName\nB-1~A~Orig~r\n");
    ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
    write("data.txt", data);
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  }
  int rows_with(const std::string &word) {
    std::vector<std::string> rows = qor_test::result_rows(out);
    return (int)std::count_if(rows.begin(), rows.end(), [&](const std::string &row) {
      return row.find(word) != std::string::npos;
    });
  }
};

/* A Save As changes nothing of the item and revision it copies: the line's
** values go to the copy, which the line makes, so its item and revision
** are counted as made (Items CREATED), never as updated, and no row says
** UPDATED of the objects copied. A copy whose values fail goes again:
** counted as failed to make, with no update failed either. A Revise
** updates its item (the store holds the change) and gives the line's
** revision values to the new revision it makes. */
TEST_F(ItemsCopyRows, ACopyIsCountedAsMadeNeverAsAnUpdateOfWhatItCopied) {
  const std::string options =
      "CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  const std::string header = "!~ItemID~RevID~NewItemID~NewRevID~Name~RevName~Owner\n";
  const std::string none = "Successfully: [0], Failed: [0]";
  const struct {
    const char *what, *line, *item_row;
    int item_updated_rows;
    std::string items_created, items_updated, revs_created, revs_updated; /* the counts */
    bool repeated;
    const char *copy_item, *copy_rev, *copy_name; /* the copy the store holds ("": none) */
  } cases[] = {
      {"Save As", "B-1~A~C-1~A~Copy~rc~", "Item B-1 ITEM FOUND - New Item [C-1/A]", 0,
       "Successfully: [1], Failed: [0], Errors: [0]", none, none + ", Errors: [0]", none, false,
       "C-1", "A", "rc"},
      {"Save As, the copy's owner unknown", "B-1~A~C-1~A~Copy~rc~nobody",
       "Item B-1 ITEM FOUND, ITEM Errors - New Item [C-1/A] (Errno 1)", 0,
       "Successfully: [0], Failed: [1], Errors: [0]", none, none + ", Errors: [0]", none, true, "",
       "", ""},
      {"Revise", "B-1~A~B-1~B~Orig~rb~", "Item B-1 ITEM FOUND, ITEM UPDATED -", 1,
       none + ", Errors: [0]", "Successfully: [1], Failed: [0]",
       "Successfully: [1], Failed: [0], Errors: [0]", none, false, "B-1", "B", "rb"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(run_on_seeded_store(options + header + c.line + "\n"));
    const std::vector<std::string> rows = qor_test::result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_EQ(rows[0], c.item_row) << out;
    EXPECT_EQ(rows_with("UPDATED"), c.item_updated_rows) << out;
    EXPECT_EQ(rows_with("UPDATE Failed"), 0) << out;
    EXPECT_EQ(rows_with("REV UPDATED"), 0) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Items", "CREATED"), "Items CREATED - " + c.items_created);
    EXPECT_EQ(qor_test::summary_row(out, "Items", "UPDATED"), "Items UPDATED - " + c.items_updated);
    EXPECT_EQ(qor_test::summary_row(out, "Revs", "CREATED"), "Revs CREATED - " + c.revs_created);
    EXPECT_EQ(qor_test::summary_row(out, "Revs", "UPDATED"), "Revs UPDATED - " + c.revs_updated);
    EXPECT_EQ(read("data.rep"), c.repeated ? header + c.line + "\n" : "") << out;

    read_store();
    EXPECT_EQ(qor_test::text_value(qor_test::item_of_id("B-1"), "object_name"), "Orig");
    EXPECT_EQ(qor_test::text_value(rev_of("B-1", "A"), "object_name"), "r");
    if (c.copy_item[0] == '\0') {
      EXPECT_EQ(qor_test::item_of_id("C-1"), NULLTAG);
      EXPECT_EQ(rev_of("B-1", "B"), NULLTAG);
    } else {
      ASSERT_NE(rev_of(c.copy_item, c.copy_rev), NULLTAG);
      EXPECT_EQ(qor_test::text_value(rev_of(c.copy_item, c.copy_rev), "object_name"), c.copy_name);
    }
    ITK_exit_module(TRUE);
  }
}

/* The revision row of a line that copies names the copy's revision with
** what the line did to it: a Save As's revision came with the new item
** (no word, as the first revision of a new item), a Revise made it (REV
** CREATED); a copy whose values fail is removed in that row, and the
** revision copied, which the store holds as it was, is named in no row of
** a removal. */
TEST_F(ItemsCopyRows, TheRevisionRowOfACopyNamesTheCopy) {
  const std::string options =
      "CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  const std::string header = "!~ItemID~RevID~NewItemID~NewRevID~RevName~Owner\n";
  const std::string too_long(140, 'N');
  const struct {
    const char *what;
    std::string line;
    std::vector<std::string> rows;
    bool repeated;
  } cases[] = {
      {"Save As", "B-1~A~C-1~A~rc~",
       {"Item B-1 ITEM FOUND - New Item [C-1/A]", "ItemRevision C-1 / A - (Current SeqID 1)"},
       false},
      {"Save As, the copy's owner unknown", "B-1~A~C-1~A~rc~nobody",
       {"Item B-1 ITEM FOUND, ITEM Errors - New Item [C-1/A] (Errno 1)",
        "ItemRevision C-1 / A REV Errors, ITEM REMOVED - (Current SeqID 1) (Errno 2)"},
       true},
      {"Revise", "B-1~A~B-1~B~rb~",
       {"Item B-1 ITEM FOUND, ITEM UPDATED -",
        "ItemRevision B-1 / B REV CREATED - (Current SeqID 1), New Rev [B]"},
       false},
      {"Revise, the new revision's name too long", "B-1~A~B-1~B~" + too_long + "~",
       {"Item B-1 ITEM FOUND, ITEM UPDATED -",
        "ItemRevision B-1 / B REV CREATED, REV Errors, REV REMOVED - (Current SeqID 1), New Rev "
        "[B] (Errno 2)",
        "Item B-1 UPDATE UNDONE -"},
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(run_on_seeded_store(options + header + c.line + "\n"));
    EXPECT_EQ(qor_test::result_rows(out), c.rows) << out;
    EXPECT_EQ(read("data.rep"), c.repeated ? header + c.line + "\n" : "") << out;
    read_store();
    EXPECT_EQ(qor_test::text_value(rev_of("B-1", "A"), "object_name"), "r");
    EXPECT_EQ(rev_of("B-1", "B") != NULLTAG, c.what == std::string("Revise"));
    EXPECT_EQ(qor_test::item_of_id("C-1") != NULLTAG, c.what == std::string("Save As"));
    ITK_exit_module(TRUE);
  }
}

/* A line that repeats the item and revision of the line before and copies
** them again writes the row of the revision it repeats (SAME AS PREVIOUS,
** with what befell its item) and a row of its own for the copy, as a line
** of its own does: the words of the copy, made or removed, never stand in
** the row of the revision it copied. A Revise of the item the line makes
** names the revision it made in that revision's row. A copy that cannot be
** made leaves the ids it asked for to no row: the item or revision the
** line made, which goes again, is named in the row of its removal, and a
** later line repeating the item and revision copies those. */
TEST_F(ItemsCopyRows, EachRowOfACopyLineNamesTheObjectItsWordsAreAbout) {
  const std::string options =
      "CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  const std::string header = "!~ItemID~RevID~NewItemID~NewRevID~Name~Owner~RevName\n";
  const std::string too_long(140, 'N');
  const struct {
    const char *what;
    std::string lines;
    std::vector<std::string> rows;
    std::string repeated;
    std::vector<std::string> items, no_items; /* "id" or "id/rev" held, not held */
  } cases[] = {
      {"Save As repeated",
       "B-1~A~C-2~A~Copy~~rn\nB-1~A~C-3~A~Copy~~rn\n",
       {"Item B-1 ITEM FOUND - New Item [C-2/A]", "ItemRevision C-2 / A - (Current SeqID 1)",
        "ItemRevision B-1 / A SAME AS PREVIOUS Item and Rev - New Item [C-3/A]",
        "ItemRevision C-3 / A -"},
       "",
       {"C-2/A", "C-3/A"},
       {"B-1/B"}},
      {"Revise after a repeated Save As, the owner unknown",
       "B-1~A~C-2~A~Copy~~rn\nB-1~A~B-1~C~Rev~nobody~rn\n",
       {"Item B-1 ITEM FOUND - New Item [C-2/A]", "ItemRevision C-2 / A - (Current SeqID 1)",
        "ItemRevision B-1 / A SAME AS PREVIOUS Item and Rev, ITEM UPDATE Failed - (Errno 1)",
        "ItemRevision B-1 / C REV CREATED, REV Errors, REV REMOVED - New Rev [C] (Errno 2)"},
       "B-1~A~B-1~C~Rev~nobody~rn\n",
       {"C-2/A"},
       {"B-1/C"}},
      {"Revise after a repeated Save As whose new id was in use",
       "B-1~A~C-2~A~Copy~~rn\nB-1~A~C-2~A~Copy~~rn\nB-1~A~B-1~B~Orig~~rn\n",
       {"Item B-1 ITEM FOUND - New Item [C-2/A]", "ItemRevision C-2 / A - (Current SeqID 1)",
        "ItemRevision B-1 / A SAME AS PREVIOUS Item and Rev, Error copying item! - (Errno 1)",
        "ItemRevision B-1 / A SAME AS PREVIOUS Item and Rev, ITEM UPDATED -",
        "ItemRevision B-1 / B REV CREATED - New Rev [B]"},
       "B-1~A~C-2~A~Copy~~rn\n",
       {"C-2/A", "B-1/B"},
       {}},
      {"Revise of the item the line makes",
       "X-1~A~X-1~B~Made~~rb\n",
       {"Item X-1 ITEM CREATED - REV 'A'", "ItemRevision X-1 / B REV CREATED - New Rev [B]"},
       "",
       {"X-1/A", "X-1/B"},
       {}},
      {"Revise of the item the line makes, the new revision's name too long",
       "X-1~A~X-1~B~Made~~" + too_long + "\n",
       {"Item X-1 ITEM CREATED - REV 'A'",
        "ItemRevision X-1 / B REV CREATED, REV Errors, REV REMOVED - New Rev [B] (Errno 2)",
        "Item X-1 ITEM REMOVED -"},
       "X-1~A~X-1~B~Made~~" + too_long + "\n",
       {},
       {"X-1"}},
      {"Save As of the item the line makes, the new id in use",
       "X-1~A~B-1~A~Copy~~\n",
       {"Item X-1 ITEM CREATED, Error copying item! - REV 'A' (Errno 1)",
        "Item X-1 ITEM REMOVED -"},
       "X-1~A~B-1~A~Copy~~\n",
       {"B-1/A"},
       {"X-1", "B-1/B"}},
      {"Revise of the revision the line makes, the new id in use",
       "B-1~C~B-1~A~Rev~~\n",
       {"Item B-1 ITEM FOUND, ITEM UPDATED -",
        "ItemRevision B-1 / C REV CREATED, Error copying revision! - (Errno 1)",
        "ItemRevision B-1 / C REV REMOVED -", "Item B-1 UPDATE UNDONE -"},
       "B-1~C~B-1~A~Rev~~\n",
       {"B-1/A"},
       {"B-1/C"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(run_on_seeded_store(options + header + c.lines));
    EXPECT_EQ(qor_test::result_rows(out), c.rows) << out;
    EXPECT_EQ(read("data.rep"), c.repeated.empty() ? "" : header + c.repeated) << out;
    read_store();
    EXPECT_EQ(qor_test::text_value(qor_test::item_of_id("B-1"), "object_name"), "Orig");
    EXPECT_EQ(qor_test::text_value(rev_of("B-1", "A"), "object_name"), "r");
    for (const std::string &held : c.items) {
      size_t slash = held.find('/');
      EXPECT_NE(rev_of(held.substr(0, slash).c_str(), held.substr(slash + 1).c_str()), NULLTAG)
          << held;
    }
    for (const std::string &gone : c.no_items) {
      size_t slash = gone.find('/');
      if (slash == std::string::npos)
        EXPECT_EQ(qor_test::item_of_id(gone.c_str()), NULLTAG) << gone;
      else
        EXPECT_EQ(rev_of(gone.substr(0, slash).c_str(), gone.substr(slash + 1).c_str()), NULLTAG)
            << gone;
    }
    ITK_exit_module(TRUE);
  }
}

}  // namespace
