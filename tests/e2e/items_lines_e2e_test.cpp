/* What the items code does with the item and revision of a line, in the
** items mode and in the modes that ask it for their line's item, as the
** real program does it on a fresh store: a line whose item or revision is
** missing, descriptions given to new items through create-input columns,
** and items taken over in another letter case, each checked against the
** rows, the log, the repeat file and the store read back. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora_fixture.h"

namespace {

using qor_test::contains;
using qor_test::result_rows;

class ItemLines : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Loads schema text into the store through the administration command. */
  void load(const std::string &name, const std::string &text) {
    write(name, text);
    std::string output, error;
    ASSERT_EQ(qor_test::run_program("velmora/velmora_admin", "load-schema " + name, store, dir,
                                    &output, &error),
              0)
        << output << error;
  }
  /* After read_store. */
  tag_t item(const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &found), 0) << id;
    return found;
  }
  tag_t rev(const char *id, const char *rev_id) {
    tag_t found = NULLTAG, *revs = nullptr;
    int n = 0;
    if (item(id) != NULLTAG) {
      EXPECT_EQ(ITEM_list_all_revs(item(id), &n, &revs), 0) << id;
    }
    for (int i = 0; i < n; i++) {
      char this_id[ITEM_id_size_c + 1] = "";
      EXPECT_EQ(ITEM_ask_rev_id(revs[i], this_id), 0);
      if (std::string(this_id) == rev_id) found = revs[i];
    }
    MEM_free(revs);
    return found;
  }
  std::string text(tag_t object, const char *property) {
    return qor_test::text_value(object, property);
  }
  int status_count(tag_t object) {
    int n = -1;
    EXPECT_EQ(POM_length_of_attr(object, qor_test::attr_of("release_status_list", "WorkspaceObject"), &n), 0);
    return n;
  }
};

/* A line whose item, or whose named revision, is missing while creating it
** is off fails in every mode that asks the items code for it: the items
** code's row, its error, the line in the repeat file, no clean finish, and
** nothing made. */
TEST_F(ItemLines, AMissingItemOrRevisionIsAnErrorOfTheLineInEveryMode) {
  load("classes.txt", qor_test::read_file(qor_test::fixture_path("kivra/classes.txt")));
  load("templates.txt", "object WorkflowTemplate | template_name=Review\n");
  write("seed.txt", "!~ItemID~RevID\nD-2~A\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;

  struct Case {
    const char *mode, *header, *line, *row, *error;
  } cases[] = {
      {"ITEMS", "!~ItemID~RevID", "NOPE-1~A", "(Item) NOPE-1 ITEM NOT FOUND",
       "Item 'NOPE-1' does not exist!"},
      {"KIVRA", "!~ItemID~RevID~IcsClassID~IcsAttr:1000", "NOPE-1~A~C100~x",
       "(Item) NOPE-1 ITEM NOT FOUND", "Item 'NOPE-1' does not exist!"},
      {"IDENTIFIERS", "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext",
       "NOPE-1~A~ALT-1~01~ERP",
       "(Item) NOPE-1 ITEM NOT FOUND", "Item 'NOPE-1' does not exist!"},
      {"PROJECTS", "!~ProjID~ItemID~RevID", "PRJ-1~NOPE-1~A", "(Item) NOPE-1 ITEM NOT FOUND",
       "Item 'NOPE-1' does not exist!"},
      {"WORKFLOW", "!~WFProcessName~WFProcessTpl~ItemID~RevID", "W-1~Review~NOPE-1~A",
       "(Item) NOPE-1 ITEM NOT FOUND", "Item 'NOPE-1' does not exist!"},
      {"DATASETS", "!~ItemID~RevID~DsetName", "NOPE-1~A~DS", "(Item) NOPE-1 ITEM NOT FOUND",
       "Item 'NOPE-1' does not exist!"},
      {"CREATE_FORMS", "!~ItemID~RevID~FormName", "NOPE-1~A~F", "(Item) NOPE-1 ITEM NOT FOUND",
       "Item 'NOPE-1' does not exist!"},
      {"DATASETS", "!~ItemID~RevID~DsetName", "D-2~Z~DS", "(...Revision) D-2 / Z REV NOT FOUND",
       "Rev 'Z' does not exist!"},
      {"CREATE_FORMS", "!~ItemID~RevID~FormName", "D-2~Z~F", "(...Revision) D-2 / Z REV NOT FOUND",
       "Rev 'Z' does not exist!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.line);
    write("data.txt", std::string("CREATE ITEMS = OFF\nCREATE REVS = OFF\nCREATE PROJECTS = ON\n"
                                  "DATASET TYPE = TextDoc\nFORM TYPE = Form\n") +
                          c.header + "\n" + c.line + "\n");
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    bool has_row = false;
    for (const std::string &row : result_rows(out)) has_row = has_row || contains(row, c.row);
    EXPECT_TRUE(has_row) << out;
    EXPECT_TRUE(contains(read("data.log"), c.error)) << read("data.log");
    EXPECT_EQ(read("data.rep"), std::string(c.header) + "\n" + c.line + "\n");
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  }
  read_store();
  EXPECT_EQ(item("NOPE-1"), NULLTAG);
  EXPECT_EQ(rev("D-2", "Z"), NULLTAG);
}

/* Lines that repeat the item and revision of the line before, however
** many: each gets the row of a repeated line, nothing is looked up or made
** again. The description each gives, which the item and revision do not
** hold, is refused on each line alike: no line is taken for a repeat of a
** bad one. */
TEST_F(ItemLines, EveryRepeatOfTheItemAndRevisionGetsItsRow) {
  write("data.txt", "!~ItemID~RevID~Desc\nS-1~A~a\nS-1~A~b\nS-1~A~c\nS-1~A~d\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 5u) << out;
  for (size_t i = 2; i < rows.size(); i++)
    EXPECT_EQ(rows[i].rfind("ItemRevision S-1 / A SAME AS PREVIOUS Item and Rev - VALUES IGNORED "
                            "(ALLOW REPEAT ITEM AND REV LINES is OFF)",
                            0),
              0u)
        << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  EXPECT_EQ(read("data.rep"), "!~ItemID~RevID~Desc\nS-1~A~b\nS-1~A~c\nS-1~A~d\n");
}

/* Descriptions and names given as create-input columns (.MAND, and .KEY,
** which implies it) are what the new item and revision hold, the name in
** place of the item id a line without a Name column gives; an empty cell
** writes nothing and is no failure, the item id naming both. A second run
** finds the item by its key column. */
TEST_F(ItemLines, CreateInputDescriptionsAndNamesAreStored) {
  write("mand.txt",
        "!~ItemID~RevID~I:object_desc.MAND~R:object_desc.MAND~I:object_name.MAND~"
        "R:object_name.MAND\nMD1~A~item desc~rev desc~item name~rev name\nMD2~A~~~~\n");
  ASSERT_EQ(run("-i=mand.txt -m=CREATE"), 0) << out << err;
  EXPECT_TRUE(contains(out, "Items            CREATED          - Successfully: [2]")) << out;
  EXPECT_EQ(read("mand.rep"), "") << out;
  write("key.txt", "!~ItemID~RevID~I:object_desc.KEY\nMK1~A~key desc\n");
  ASSERT_EQ(run("-i=key.txt -m=CREATE"), 0) << out << err;
  EXPECT_TRUE(contains(out, "ITEM CREATED")) << out;

  ASSERT_EQ(run("-i=key.txt -m=CREATE"), 0) << out << err;
  EXPECT_TRUE(contains(out, "ITEM EXISTS")) << out;
  EXPECT_FALSE(contains(out, "USING DUPLICATE ITEM")) << out;
  EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;

  read_store();
  EXPECT_EQ(text(item("MD1"), "object_desc"), "item desc");
  EXPECT_EQ(text(rev("MD1", "A"), "object_desc"), "rev desc");
  EXPECT_EQ(text(item("MD1"), "object_name"), "item name");
  EXPECT_EQ(text(rev("MD1", "A"), "object_name"), "rev name");
  EXPECT_EQ(text(item("MD2"), "object_name"), "MD2");
  EXPECT_EQ(text(rev("MD2", "A"), "object_name"), "MD2");
  EXPECT_EQ(text(item("MD2"), "object_desc"), "");
  EXPECT_EQ(text(item("MK1"), "object_desc"), "key desc");
}

/* An item whose id differs from the line's only in letter case is taken
** over as a found item: a run that only creates leaves it and its revision
** as they were, and refuses the line's values they do not hold; a run that
** updates writes the line's values as an update does. The take-over row and
** warnings stay, no second item is made. */
TEST_F(ItemLines, AnItemTakenOverInAnotherLetterCaseIsAFoundItem) {
  write("seed.txt", "!~ItemID~RevID~Name~Desc\nP100~A~Original~first\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  write("data.txt", "!~ItemID~RevID~Name~Desc\np100~A~lower~second\n");
  struct Case {
    const char *mode, *item_word, *name, *desc;
    bool taken_over, repeated;
  } cases[] = {
      {"CREATE", "USING DUPLICATE ITEM", "Original", "first", true, true},
      {"ITEMS", "USING DUPLICATE ITEM", "Original", "first", true, true},
      {"UPDATE_FULL", "ITEM NOT FOUND", "Original", "first", false, true},
      {"UPDATE_CREATE", "USING DUPLICATE ITEM, ITEM UPDATED", "lower", "second", true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_TRUE(contains(rows[0], std::string("p100 ") + c.item_word)) << out;
    if (c.taken_over) {
      EXPECT_TRUE(contains(rows[0], "Duplicate ID 'P100'")) << out;
      EXPECT_TRUE(contains(read("data.log"), "Continuing with this item!")) << read("data.log");
      EXPECT_TRUE(contains(out, "Items            CREATED          - Successfully: [0]")) << out;
    }
    EXPECT_EQ(read("data.rep"), c.repeated ? "!~ItemID~RevID~Name~Desc\np100~A~lower~second\n" : "");
    read_store();
    EXPECT_EQ(text(item("P100"), "object_name"), c.name);
    EXPECT_EQ(text(item("P100"), "object_desc"), c.desc);
    EXPECT_EQ(text(rev("P100", "A"), "object_name"), c.name);
    EXPECT_EQ(text(rev("P100", "A"), "object_desc"), c.desc);
    ITK_exit_module(TRUE);
  }
}

/* With verbose output an object's row comes before its master-form,
** attachment and BOM-view rows; its outcome word follows them, so that a
** later step's failure (alice's item, the administrator's master forms)
** is what the rows say, as the summary and the repeat file do. Quietly the
** one row says the same. */
TEST_F(ItemLines, AFailedAttachmentUpdateFailsTheObjectInItsRows) {
  write("seed.txt", "!~ItemID~RevID\nAT-1~A\nOK-1~A\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  write("owner.txt",
        "UPDATE ITEM ATTACHMENTS = OFF\nUPDATE REV ATTACHMENTS = OFF\n"
        "!~ItemID~RevID~Owner~Group\nAT-1~A~alice~Engineering\n");
  ASSERT_EQ(run("-i=owner.txt -m=UPDATE_FULL"), 0) << out << err;

  const std::string header = "!~ItemID~RevID~ATTACHMENT:object_desc\n";
  struct Case {
    const char *user, *line, *flags, *item_word, *rev_word, *totals;
    bool fails;
  } cases[] = {
      {"alice", "AT-1~A~form desc", "-v", "ITEM UPDATE FAILED", "REV UPDATE FAILED",
       "Successfully: [0], \tFailed: [1]", true},
      {"alice", "AT-1~A~form desc", "", "ITEM UPDATE Failed", "REV UPDATE Failed",
       "Successfully: [0], \tFailed: [1]", true},
      {"admin", "OK-1~A~form desc", "-v", "ITEM UPDATED", "REV UPDATED",
       "Successfully: [1], \tFailed: [0]", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.flags);
    write("data.txt", header + c.line + "\n");
    ASSERT_EQ(run_as(c.user, std::string("-i=data.txt -m=UPDATE_FULL ") + c.flags), 0)
        << out << err;
    std::string item_id = std::string(c.line).substr(0, 4);
    bool item_row = false, rev_row = false;
    for (const std::string &row : result_rows(out)) {
      EXPECT_FALSE(c.fails && (contains(row, "ITEM UPDATED") || contains(row, "REV UPDATED")))
          << row;
      item_row = item_row || (contains(row, "Item " + item_id + " ") && contains(row, c.item_word));
      rev_row = rev_row ||
                (contains(row, "ItemRevision " + item_id + " / A ") && contains(row, c.rev_word));
    }
    EXPECT_TRUE(item_row) << out;
    EXPECT_TRUE(rev_row) << out;
    EXPECT_TRUE(contains(out, std::string("Items            UPDATED          - ") + c.totals))
        << out;
    EXPECT_TRUE(contains(out, std::string("Revs             UPDATED          - ") + c.totals))
        << out;
    EXPECT_EQ(read("data.rep"), c.fails ? header + c.line + "\n" : "");
  }
}

/* The attachments of an updated item and revision (their master forms)
** count as updated only when the line gives them something: an empty
** Owner cell changes none of them and counts none; a given one changes
** and counts each. */
TEST_F(ItemLines, AttachmentsCountAsUpdatedOnlyWhenTheLineChangesThem) {
  write("seed.txt", "!~ItemID~RevID\nAT-1~A\nAT-2~A\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  struct Case {
    const char *mode, *line, *owner;
    int counted;
  } cases[] = {
      {"UPDATE_FULL", "AT-1~A~~b", "admin", 0},
      {"UPDATE_CREATE", "N-2~A~~b", "admin", 0},
      {"UPDATE_FULL", "AT-2~A~alice~b", "alice", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", std::string("!~ItemID~RevID~Owner~Name\n") + c.line + "\n");
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    EXPECT_EQ(read("data.rep"), "") << out;
    /* a summary row of no counts is not printed */
    for (const char *label : {"Item Attach's", "Rev Attach's"}) {
      std::string row = qor_test::summary_row(out, label, "UPDATED");
      EXPECT_EQ(row, c.counted == 0 ? ""
                                    : std::string(label) + " UPDATED - Successfully: [" +
                                          std::to_string(c.counted) + "], Failed: [0]")
          << out;
    }
    read_store();
    std::string item_id = std::string(c.line).substr(0, std::string(c.line).find('~'));
    for (tag_t owner : {item(item_id.c_str()), rev(item_id.c_str(), "A")}) {
      int n = 0;
      tag_t *forms = nullptr;
      EXPECT_EQ(ITEM_list_attachs_of_type(owner, ITEM_item_master_atth, &n, &forms), 0);
      EXPECT_EQ(n, 1) << item_id;
      for (int i = 0; i < n; i++)
        EXPECT_EQ(qor_test::shown_value(forms[i], "owning_user"), c.owner) << item_id;
      MEM_free(forms);
    }
    ITK_exit_module(TRUE);
  }
}

/* A found item (and its revision) whose update is refused, or one of whose
** cells cannot be applied, is failed in its row, in the summary and in the
** repeat file, and keeps what it had; an item made on the line is removed
** again and counts as failed to make. */
TEST_F(ItemLines, AnUpdateThatCannotBeAppliedFailsTheItemAndTheRevision) {
  write("seed.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string long_name(140, 'N');
  const char *failed_updates[] = {
      "Items            UPDATED          - Successfully: [0], \tFailed: [1]",
      "Revs             UPDATED          - Successfully: [0], \tFailed: [1]"};
  const char *made_and_removed[] = {
      "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]",
      "Revs             CREATED          - Successfully: [0], \tFailed: [0], Errors: [0]"};
  const char *bad_date = "The date 'notadate' does not match the format";
  struct Case {
    const char *user, *mode, *column, *flags;
    std::string line;
    const char *item_word, *rev_word, *error;
    const char **totals;
  } cases[] = {
      {"alice", "UPDATE_FULL", "Desc", "", "P-1~A~x", "ITEM ACCESS DENIED", "REV ACCESS DENIED",
       "ITEM ACCESS DENIED", failed_updates},
      {"admin", "UPDATE_FULL", "Owner", "", "P-1~A~nobody", "ITEM UPDATE Failed",
       "REV UPDATE Failed", "Cannot find user [nobody]", failed_updates},
      {"admin", "UPDATE_FULL", "Group", "", "P-1~A~nogroup", "ITEM UPDATE Failed",
       "REV UPDATE Failed", "Cannot find group [nogroup]", failed_updates},
      {"admin", "UPDATE_FULL", "Name", "", "P-1~A~" + long_name, "ITEM UPDATE Failed",
       "REV UPDATE Failed", "is too long", failed_updates},
      {"admin", "UPDATE_FULL", "CreateDate", "", "P-1~A~notadate", "ITEM UPDATE Failed",
       "REV UPDATE Failed", bad_date, failed_updates},
      {"admin", "UPDATE_FULL", "CreateDate", "-v", "P-1~A~notadate", "ITEM UPDATE FAILED",
       "REV UPDATE FAILED", bad_date, failed_updates},
      {"admin", "UPDATE_CREATE", "CreateDate", "", "NEW-1~A~notadate", "ITEM Errors", "REV Errors",
       bad_date, made_and_removed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.user + " " + c.flags);
    std::string data = std::string("!~ItemID~RevID~") + c.column + "\n" + c.line + "\n";
    write("data.txt", data);
    ASSERT_EQ(run_as(c.user, std::string("-i=data.txt -m=") + c.mode + " " + c.flags), 0)
        << out << err;
    bool item_row = false, rev_row = false;
    for (const std::string &row : result_rows(out)) {
      item_row = item_row || (contains(row, "Item ") && contains(row, c.item_word));
      rev_row = rev_row || (contains(row, "ItemRevision ") && contains(row, c.rev_word));
      EXPECT_FALSE(contains(row, "ITEM UPDATED") || contains(row, "REV UPDATED")) << row;
    }
    EXPECT_TRUE(item_row) << out;
    EXPECT_TRUE(rev_row) << out;
    EXPECT_TRUE(contains(read("data.log"), c.error)) << read("data.log");
    EXPECT_TRUE(contains(out, c.totals[0])) << out;
    EXPECT_TRUE(contains(out, c.totals[1])) << out;
    EXPECT_EQ(read("data.rep"), data);
  }
  read_store();
  EXPECT_EQ(text(item("P-1"), "object_name"), "P-1");
  EXPECT_EQ(text(item("P-1"), "object_desc"), "");
  EXPECT_EQ(text(rev("P-1", "A"), "object_name"), "P-1");
}

/* Lines that name an item again after a failed line: a missing revision
** does not fail the item's other revisions, a repeated missing item is
** named as the line names it (and nothing is asked of another line's
** objects), and a revision row names the revision found, not the copy a
** refused Revise would have made. */
TEST_F(ItemLines, RepeatedLinesNameAndReachTheirOwnObjects) {
  write("seed.txt", "!~ItemID~RevID\nP100~A\nP101~A\nP101~B\nP101~C\nP102~A\n");
  ASSERT_EQ(run("-i=seed.txt -m=CREATE"), 0) << out << err;

  write("revs.txt", "!~ItemID~RevID~Desc\nP101~ZZ~z1\nP101~B~z2\nP101~C~z3\n");
  ASSERT_EQ(run("-i=revs.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_FALSE(contains(out, "SAME BAD OBJECT")) << out;
  EXPECT_EQ(qor_test::count_of(out, "REV UPDATED"), 2u) << out;
  EXPECT_EQ(read("revs.rep"), "!~ItemID~RevID~Desc\nP101~ZZ~z1\n");

  write("nope.txt", "!~ItemID~RevID~Desc\nP100~A~x1\nNOPE~A~x2\nNOPE~A~x3\n");
  ASSERT_EQ(run("-i=nope.txt -m=UPDATE_FULL"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_FALSE(rows.empty()) << out;
  EXPECT_TRUE(contains(rows.back(), "NOPE / A SAME BAD OBJECT")) << out;
  EXPECT_FALSE(contains(err, "910001")) << err;
  EXPECT_EQ(read("nope.rep"), "!~ItemID~RevID~Desc\nNOPE~A~x2\nNOPE~A~x3\n");

  for (const char *line : {"P102~A~ZZ", "P102~A~"}) {
    SCOPED_TRACE(line);
    write("revise.txt", std::string("!~ItemID~RevID~NewRevID\n") + line + "\n");
    ASSERT_EQ(run_as("alice", "-i=revise.txt -m=CREATE"), 0) << out << err;
    bool named = false;
    for (const std::string &row : result_rows(out)) {
      EXPECT_FALSE(contains(row, "P102 / ZZ")) << row;
      named = named || contains(row, "ItemRevision P102 / A ");
    }
    EXPECT_TRUE(named) << out;
    EXPECT_EQ(read("revise.rep"), std::string("!~ItemID~RevID~NewRevID\n") + line + "\n");
  }

  read_store();
  EXPECT_EQ(text(rev("P101", "B"), "object_desc"), "z2");
  EXPECT_EQ(text(rev("P101", "C"), "object_desc"), "z3");
  EXPECT_EQ(text(item("P100"), "object_desc"), "x1");
  EXPECT_EQ(rev("P102", "ZZ"), NULLTAG);
}

/* Cells that cannot name what the line works on: an empty value searched
** by name finds nothing (not every unnamed item), and a revision id too
** long for the record is refused as the revision's, before anything is
** made. Each is an error of the line and changes nothing. */
TEST_F(ItemLines, CellsThatNameNothingAreErrorsOfTheLine) {
  write("seed.txt", "!~ItemID~RevID~Name\nEMPTYNAME~A~\nV1~A~v\n");
  ASSERT_EQ(run("-i=seed.txt -m=CREATE"), 0) << out << err;

  write("search.txt", "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name~Desc\nXX1~A~~from XX1\n");
  ASSERT_EQ(run("-i=search.txt -m=UPDATE_CREATE"), 0) << out << err;
  EXPECT_TRUE(contains(read("search.log"), "No value to search items by in the field 'Name'!"))
      << read("search.log");
  EXPECT_FALSE(contains(out, "Item 1/1")) << out;
  EXPECT_EQ(read("search.rep"), "!~ItemID~RevID~Name~Desc\nXX1~A~~from XX1\n");

  const std::string long_rev(129, 'Q');
  write("long.txt", "!~ItemID~RevID\nV1~" + long_rev + "\nV2~" + long_rev + "\n");
  ASSERT_EQ(run("-i=long.txt -m=CREATE"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_TRUE(contains(rows[0], "(...Revision) V1 / " + long_rev.substr(0, 40) + "... REV NOT FOUND"))
      << out;
  EXPECT_TRUE(contains(rows[1], "(...Revision) V2 / " + long_rev.substr(0, 40) + "... REV NOT FOUND"))
      << out;
  EXPECT_TRUE(contains(read("long.log"), "Rev ID is longer than 128 characters")) << read("long.log");
  EXPECT_EQ(read("long.rep"), "!~ItemID~RevID\nV1~" + long_rev + "\nV2~" + long_rev + "\n");

  read_store();
  EXPECT_EQ(text(item("EMPTYNAME"), "object_desc"), "");
  EXPECT_EQ(item("XX1"), NULLTAG);
  EXPECT_EQ(item("V2"), NULLTAG);
  tag_t *revs = nullptr;
  int n = 0;
  ASSERT_EQ(ITEM_list_all_revs(item("V1"), &n, &revs), 0);
  MEM_free(revs);
  EXPECT_EQ(n, 1);
}

}  // namespace

/* A new item released on its line whose owner then cannot be set is
** removed again with the release statuses the line gave it and its
** revision: none is left over, and the line fed back makes the item with
** one status each. */
TEST_F(ItemLines, ARemovedNewItemTakesTheStatusesItWasGiven) {
  const std::string data = "RELEASE ITEM = ON\n!~ItemID~RevID~Name~Owner~Status\n";
  const std::string line = "N-1~A~x~alice~Released\n";
  write("data.txt", data + line);
  ASSERT_EQ(run("-i=data.txt", "VELMORA_FAIL_CALL='AOM_set_ownership#1'"), 0) << out << err;
  EXPECT_TRUE(contains(out, "ITEM REMOVED")) << out;
  EXPECT_EQ(read("data.rep"), data.substr(data.find('!')) + line) << out;
  read_store();
  EXPECT_EQ(item("N-1"), NULLTAG);
  EXPECT_TRUE(qor_test::objects_with_value("ReleaseStatus", "name", "Released").empty());
  ITK_exit_module(TRUE);

  write("again.txt", "RELEASE ITEM = ON\n" + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(qor_test::tag_values(item("N-1"), "release_status_list").size(), 1u);
  EXPECT_EQ(qor_test::objects_with_value("ReleaseStatus", "name", "Released").size(), 2u);
}

/* A found item and revision that a failed line updated are as they were:
** the line goes back to the point before it changed them, the item whose
** update counted as done gets a row UPDATE UNDONE and counts as failed,
** and the revision's half-made change goes too. Fed back without the
** fault, the line updates both once; a line that succeeds keeps all. */
TEST_F(ItemLines, AFailedLineLeavesTheItemAndRevisionItUpdatedAsTheyWere) {
  write("seed.txt", "!~ItemID~RevID~ItemName~RevName\nU4~A~OldItemName~OldRevName\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~ItemName~RevName~Status~ReleaseDate\n";
  const std::string line = "U4~A~NewItemName~NewRevName~Approved~not a date\n";
  write("data.txt", header + line);
  ASSERT_EQ(run("-i=data.txt -m=UPDATE_FULL"), 0) << out << err;
  const std::vector<std::string> rows = result_rows(out, true);
  ASSERT_EQ(rows.size(), 3u) << out;
  EXPECT_TRUE(contains(rows[1], ".ItemRevision U4 / A REV FOUND, REV UPDATE Failed")) << out;
  EXPECT_EQ(rows[2], "Item U4 UPDATE UNDONE -") << out;
  EXPECT_TRUE(contains(read("data.log"), "The date 'not a date' does not match the format"))
      << read("data.log");
  EXPECT_EQ(qor_test::summary_row(out, "Items", "UPDATED"),
            "Items UPDATED - Successfully: [0], Failed: [1]")
      << out;
  EXPECT_EQ(qor_test::summary_row(out, "Revs", "UPDATED"),
            "Revs UPDATED - Successfully: [0], Failed: [1]")
      << out;
  EXPECT_EQ(read("data.rep"), header + line);
  read_store();
  EXPECT_EQ(text(item("U4"), "object_name"), "OldItemName");
  EXPECT_EQ(text(rev("U4", "A"), "object_name"), "OldRevName");
  EXPECT_EQ(status_count(rev("U4", "A")), 0);
  ITK_exit_module(TRUE);

  write("again.txt", header + "U4~A~NewItemName~NewRevName~Approved~01-Jan-2026 10:00\n");
  ASSERT_EQ(run("-i=again.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_FALSE(contains(out, "UNDONE")) << out;
  read_store();
  EXPECT_EQ(text(item("U4"), "object_name"), "NewItemName");
  EXPECT_EQ(text(rev("U4", "A"), "object_name"), "NewRevName");
  EXPECT_EQ(status_count(rev("U4", "A")), 1);
}
