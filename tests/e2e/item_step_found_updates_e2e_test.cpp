/* The item step that the modes other than the items mode run for a line's
** item and revision, on an item and revision that were there before the
** line: a line whose item step fails after it updated them leaves them as
** they were, with a row UPDATE UNDONE for each update that counted as done
** and that update counted as failed; the line lands in the repeat file, and
** fed back with its fault mended it updates them once. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using qor_test::contains;
using qor_test::count_of;
using qor_test::summary_row;

class ItemStepFoundUpdates : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Item P-1 with revision A, named "OldName", made by the items mode. */
  void seed_item() {
    write("seed.txt", "!~ItemID~RevID~Name\nP-1~A~OldName\n");
    ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }
  tag_t item(const char *id) { return qor_test::item_of_id(id); }
  int status_count(tag_t object) {
    return (int)qor_test::tag_values(object, "release_status_list").size();
  }
};

}  // namespace

/* The datasets mode, UPDATE ITEMS and UPDATE REVS on: the line's item
** step updates the found item's name, then the revision's status fails on
** a date that is no date. The item keeps its old name, the dataset is not
** made, and the item's update counts as failed. */
TEST_F(ItemStepFoundUpdates, DatasetsLineWhoseRevisionFailsLeavesTheItemAsItWas) {
  add_admin_volume();
  ASSERT_NO_FATAL_FAILURE(seed_item());
  const std::string options =
      "UPDATE ITEMS = ON\nUPDATE REVS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  const std::string header = "!~ItemID~RevID~Name~Status~ReleaseDate~DsetName\n";
  const std::string line = "P-1~A~NewName~Approved~not a date~D1\n";
  write("data.txt", options + header + line);
  ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
  std::vector<std::string> rows = qor_test::result_rows(out, true);
  ASSERT_FALSE(rows.empty()) << out;
  EXPECT_EQ(rows.back(), "Item P-1 UPDATE UNDONE -") << out;
  EXPECT_TRUE(contains(read("data.log"), "The date 'not a date' does not match the format"))
      << read("data.log");
  EXPECT_EQ(summary_row(out, "Items", "UPDATED"), "Items UPDATED - Successfully: [0], Failed: [1]")
      << out;
  EXPECT_EQ(read("data.rep"), header + line);
  read_store();
  EXPECT_EQ(qor_test::text_value(item("P-1"), "object_name"), "OldName");
  EXPECT_EQ(status_count(qor_test::latest_rev_of(item("P-1"))), 0);
  EXPECT_TRUE(qor_test::objects_named("D1", "TextDoc").empty());
  ITK_exit_module(TRUE);

  write("again.txt", options + header + "P-1~A~NewName~Approved~01-Jan-2026 10:00~D1\n");
  ASSERT_EQ(run("-m=DATASETS -i=again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_FALSE(contains(out, "UNDONE")) << out;
  read_store();
  EXPECT_EQ(qor_test::text_value(item("P-1"), "object_name"), "NewName");
  EXPECT_EQ(status_count(qor_test::latest_rev_of(item("P-1"))), 1);
  EXPECT_EQ(qor_test::objects_named("D1", "TextDoc").size(), 1u);
}

/* Every other mode whose line runs the item step, UPDATE ITEMS and
** UPDATE REVS on: the found item's name is updated, then the revision's
** update fails (a status date that is no date, or its save refused). The
** item keeps its old name, one row says UPDATE UNDONE, the item's update
** counts as failed, and the line is repeated. The workflow mode goes back
** to a mark of its own around its object step: still one such row. */
TEST_F(ItemStepFoundUpdates, EveryModesLineWhoseRevisionFailsLeavesTheItemAsItWas) {
  const std::string updates = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  const std::string bom = "BOM -bf=parent_child -vt=view";
  struct Case {
    std::string mode, options, header, line, fail_call;
  } cases[] = {
      {"FORMS", "CREATE FORMS = ON\n", "!~ItemID~RevID~Name~Status~ReleaseDate~FormName~FormType\n",
       "P-1~A~NewName~Approved~not a date~F1~TestForm\n", ""},
      {"IDENTIFIERS", "",
       "!~ItemID~RevID~Name~Status~ReleaseDate~AlternateID~AlternateRevID~AlternateIDContext\n",
       "P-1~A~NewName~Approved~not a date~Z-1~01~ERP\n", ""},
      {"PROJECTS", "CREATE PROJECTS = ON\n",
       "!~ProjID~ProjName~ItemID~RevID~Name~Status~ReleaseDate\n",
       "PRJ-1~Wing~P-1~A~NewName~Approved~not a date\n", ""},
      {"WORKFLOW", "", "!~WFProcessName~WFProcessTpl~ItemID~RevID~Name~Status~ReleaseDate\n",
       "Release 1~Quick Release~P-1~A~NewName~Approved~not a date\n", ""},
      /* the parent of a line that names no child, then a child */
      {bom, "", "!~ItemID~RevID~ItemName~RevName~ChildID~ChildRev~Qty~SeqNo\n",
       "P-1~A~NewName~NewRev~~~~\n", "AOM_save#1"},
      {bom, "", "!~ItemID~RevID~ChildID~ChildRev~ItemName~RevName~Qty~SeqNo\n",
       "X-1~A~P-1~A~NewName~NewRev~1~10\n", "AOM_save#5"},
  };
  for (const Case &c : cases) {
    const std::string what = c.mode + " " + c.line;
    /* each case on a fresh store */
    fresh_store();
    ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text("object IdContext | name=ERP\n"), 0);
    VELMORA_close_store();
    write("seed.txt", "!~ItemID~RevID~Name\nP-1~A~OldName\nX-1~A~Parent\n");
    ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
    write("data.txt", updates + c.options + c.header + c.line);
    std::string environment =
        c.fail_call.empty() ? "" : "VELMORA_FAIL_CALL='" + c.fail_call + "'";
    ASSERT_EQ(run("-m=" + c.mode + " -i=data.txt", environment), 0) << what << out << err;
    EXPECT_EQ(count_of(out, "UPDATE UNDONE"), 1u) << what << out;
    const std::vector<std::string> rows = qor_test::result_rows(out);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string &row) {
                              return row.rfind("Item P-1 UPDATE UNDONE -", 0) == 0;
                            }),
              1)
        << what << out;
    EXPECT_EQ(summary_row(out, "Items", "UPDATED"),
              "Items UPDATED - Successfully: [0], Failed: [1]")
        << what << out;
    EXPECT_EQ(read("data.rep"), c.header + c.line) << what << out;
    read_store();
    EXPECT_EQ(qor_test::text_value(item("P-1"), "object_name"), "OldName") << what;
    EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item("P-1")), "object_name"), "OldName")
        << what;
    ITK_exit_module(TRUE);
  }
}

/* An OldItemID line carries the item id R-3 into the names that still hold
** OLD-3 (UPDATE REVS on, verbose): the item's master form is renamed, then
** the revision's rename is refused. The line fails and goes back to its
** mark, so the master form is named OLD-3 again: besides the revision's
** row, a row UPDATE UNDONE says so. Fed back, the line renames both. */
TEST_F(ItemStepFoundUpdates, AFailedRenameLineTakesBackEveryNameItChanged) {
  write("seed.txt", "!~ItemID~RevID~ItemName\nR-3~A~OLD-3\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string data = "UPDATE REVS = ON\n!~ItemID~RevID~OldItemID\nR-3~A~OLD-3\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt -v", "VELMORA_FAIL_CALL='WSOM_set_name#2'"), 0) << out << err;
  const std::vector<std::string> rows = qor_test::result_rows(out);
  ASSERT_GE(rows.size(), 3u) << out;
  EXPECT_TRUE(contains(out, "REV NAME -> FAILED")) << out;
  EXPECT_EQ(rows[rows.size() - 2], "ItemRevision R-3 / A UPDATE UNDONE -") << out;
  EXPECT_EQ(rows.back(), "ItemMaster OLD-3 UPDATE UNDONE -") << out;
  EXPECT_TRUE(contains(read("data.log"), "Failed to update revision name with new Item ID"))
      << read("data.log");
  EXPECT_EQ(summary_row(out, "Revs", "UPDATED"), "Revs UPDATED - Successfully: [0], Failed: [1]")
      << out;
  EXPECT_EQ(read("data.rep"), "!~ItemID~RevID~OldItemID\nR-3~A~OLD-3\n");
  read_store();
  const std::vector<tag_t> masters = qor_test::objects_named("OLD-3", "ItemMaster");
  EXPECT_EQ(masters.size(), 1u);
  EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item("R-3")), "object_name"), "OLD-3");
  ITK_exit_module(TRUE);

  ASSERT_EQ(run("-i=data.txt -v"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  EXPECT_FALSE(contains(out, "UNDONE")) << out;
  read_store();
  EXPECT_TRUE(qor_test::objects_named("OLD-3", "ItemMaster").empty());
  EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item("R-3")), "object_name"), "R-3");
}

/* SEARCH FOR ITEMS BY finds two items named Gear, UPDATE ITEMS and UPDATE
** REVS on; the line updates each item's and revision's description. When
** a step fails for one of them, the line goes back to its mark for the
** whole line, in the datasets mode as in the items mode: both items and
** their revisions are as they were, each update that went through in a row
** UPDATE UNDONE and counted as failed, and each dataset the line made (under
** the revisions, or under the items with RELATION PARENT TYPE = ITEM) goes
** too, so that the line fed back, which finds both items again, does its
** work once. Each revision row stands one level below its item's row; the
** datasets and relations counted as made are those the store holds. Fed
** back without the fault, the line updates both and each parent holds one
** dataset. */
TEST_F(ItemStepFoundUpdates, SearchByNameLineThatFailsTakesBackEveryFoundItem) {
  const std::string datasets = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  struct Case {
    std::string what, mode, options, header, line, fail_call;
    std::vector<std::string> undone; /* the rows UPDATE UNDONE, in order */
    std::string items_updated, revs_updated;
    std::vector<std::string> desc_after; /* P-1's and P-2's item description */
    size_t p1_datasets;                  /* D1 under P-1's parent after the failed line */
    std::string mended = "";             /* the line fed back, when it is mended */
    bool under_item = false;             /* the datasets stand under the items */
  } cases[] = {
      {"datasets, the second revision's save refused", "DATASETS", datasets,
       "!~ItemID~RevID~Name~Desc~RevDesc~DsetName\n", "~~Gear~newdesc~newrd~D1\n", "AOM_save#5",
       {"Item P-1 UPDATE UNDONE -", "Item P-2 UPDATE UNDONE -",
        "ItemRevision P-1 / A UPDATE UNDONE -"},
       "Items UPDATED - Successfully: [0], Failed: [2]",
       "Revs UPDATED - Successfully: [0], Failed: [2]",
       {"", ""},
       0},
      {"datasets, a status date that is no date", "DATASETS", datasets,
       "!~ItemID~RevID~Name~Desc~Status~ReleaseDate~DsetName\n",
       "~~Gear~newdesc~Approved~not a date~D1\n", "",
       {"Item P-1 UPDATE UNDONE -", "Item P-2 UPDATE UNDONE -"},
       "Items UPDATED - Successfully: [0], Failed: [2]",
       "Revs UPDATED - Successfully: [0], Failed: [2]",
       {"", ""},
       0,
       "~~Gear~newdesc~Approved~01-Jan-2026 10:00~D1\n"},
      /* the saves: P-1, its dataset, the dataset's relation, P-1/A */
      {"datasets under the items, the first revision's save refused", "DATASETS",
       datasets + "RELATION PARENT TYPE = ITEM\n", "!~ItemID~RevID~Name~Desc~RevDesc~DsetName\n",
       "~~Gear~newdesc~newrd~D1\n", "AOM_save#4",
       {"Item P-1 UPDATE UNDONE -", "Item P-2 UPDATE UNDONE -",
        "ItemRevision P-2 / A UPDATE UNDONE -"},
       "Items UPDATED - Successfully: [0], Failed: [2]",
       "Revs UPDATED - Successfully: [0], Failed: [2]",
       {"", ""},
       0,
       "",
       true},
      {"items, the second revision's save refused", "ITEMS", "",
       "!~ItemID~RevID~Name~Desc~RevDesc\n", "~~Gear~newdesc~newrd\n", "AOM_save#2",
       {"Item P-1 UPDATE UNDONE -", "Item P-2 UPDATE UNDONE -",
        "ItemRevision P-1 / A UPDATE UNDONE -"},
       "Items UPDATED - Successfully: [0], Failed: [2]",
       "Revs UPDATED - Successfully: [0], Failed: [2]",
       {"", ""},
       0},
  };
  const std::string updates =
      "UPDATE ITEMS = ON\nUPDATE REVS = ON\nSEARCH FOR ITEMS BY = NAME:Name\n";
  for (const Case &c : cases) {
    /* each case on a fresh store */
    fresh_store();
    write("seed.txt", "!~ItemID~RevID~Name\nP-1~A~Gear\nP-2~A~Gear\n");
    ASSERT_EQ(run("-i=seed.txt"), 0) << c.what << out << err;
    write("data.txt", updates + c.options + c.header + c.line);
    const std::string arguments = "-m=" + c.mode + " -i=data.txt -update_latest";
    std::string environment =
        c.fail_call.empty() ? "" : "VELMORA_FAIL_CALL='" + c.fail_call + "'";
    ASSERT_EQ(run(arguments, environment), 0) << c.what << out << err;
    std::vector<std::string> undone, rev_rows;
    for (const std::string &row : qor_test::result_rows(out))
      if (contains(row, "UPDATE UNDONE")) undone.push_back(row);
    EXPECT_EQ(undone, c.undone) << c.what << out;
    /* each revision's row one level below its item's */
    for (const std::string &row : qor_test::result_rows(out, true))
      if (contains(row, "ItemRevision P-") && !contains(row, "UNDONE")) rev_rows.push_back(row);
    ASSERT_FALSE(rev_rows.empty()) << c.what << out;
    for (const std::string &row : rev_rows)
      EXPECT_TRUE(row.rfind("..ItemRevision P-", 0) == 0) << c.what << ": " << row << out;
    EXPECT_EQ(summary_row(out, "Items", "UPDATED"), c.items_updated) << c.what << out;
    EXPECT_EQ(summary_row(out, "Revs", "UPDATED"), c.revs_updated) << c.what << out;
    EXPECT_EQ(read("data.rep"), c.header + c.line) << c.what << out;
    read_store();
    const char *ids[] = {"P-1", "P-2"};
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(qor_test::text_value(item(ids[i]), "object_desc"), c.desc_after[i])
          << c.what << " " << ids[i];
      /* an item's revision keeps its description with the item's */
      EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item(ids[i])), "object_desc"),
                c.desc_after[i].empty() ? "" : "newrd")
          << c.what << " " << ids[i];
    }
    /* the datasets under an item's parent object of the case's kind */
    auto datasets_of = [&](const char *id) {
      tag_t parent = c.under_item ? item(id) : qor_test::latest_rev_of(item(id));
      return qor_test::related_objects(parent, "ZANO_specification").size();
    };
    if (c.mode == "DATASETS") {
      EXPECT_EQ(datasets_of("P-1"), c.p1_datasets) << c.what;
      EXPECT_EQ(datasets_of("P-2"), 0u) << c.what;
      /* counted as made: what the store holds */
      const std::string held = "[" + std::to_string(c.p1_datasets) + "]";
      EXPECT_TRUE(contains(summary_row(out, "Datasets", "CREATED"), "Successfully: " + held))
          << c.what << out;
      EXPECT_EQ(qor_test::objects_named("D1", "TextDoc").size(), c.p1_datasets) << c.what;
      const std::string pasted = summary_row(out, "Relations", "PASTED"); /* none: no row */
      EXPECT_TRUE(pasted.empty() ? c.p1_datasets == 0 : contains(pasted, "Successfully: " + held))
          << c.what << out;
    }
    ITK_exit_module(TRUE);

    if (!c.mended.empty()) write("data.txt", updates + c.options + c.header + c.mended);
    ASSERT_EQ(run(arguments), 0) << c.what << out << err;
    EXPECT_EQ(read("data.rep"), "") << c.what << out;
    read_store();
    for (const char *id : ids) {
      EXPECT_EQ(qor_test::text_value(item(id), "object_desc"), "newdesc") << c.what << " " << id;
      if (c.mode != "DATASETS") continue;
      EXPECT_EQ(datasets_of(id), 1u) << c.what << " " << id;
    }
    ITK_exit_module(TRUE);
  }
}
