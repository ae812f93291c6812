/* The modes whose line runs the item step before a step of its own (the
** forms and the datasets mode with one parent item per line, the
** identifiers mode, and a BOM child line's occurrence): a line whose own
** step fails after its item step changed what it found (the item, its
** revision, the workflow process it names) leaves them as they were, with
** a row UPDATE UNDONE for each and its update counted as failed, and a
** process the line made goes with it; the line lands in the repeat file and,
** fed back mended, does its work once. */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/idfr.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

namespace {

using qor_test::contains;
using qor_test::summary_row;

class OwnStepFoundUpdates : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* A workflow template Review, a form type TestForm, a volume for the
  ** datasets, the items P-1, Q-2 and R-3 (item and revision named Old), and the
  ** process Existing on P-1/A with the description olddesc. */
  void seed() {
    /* a fresh store each time */
    fresh_store();
    write("schema.txt",
          "object WorkflowTemplate | template_name=Review\n"
          "object IdContext | name=ERP\n"
          "class TestForm Form\n"
          "object BusinessType | name=TestForm | kind=form | storage_class=TestForm\n");
    ASSERT_NO_FATAL_FAILURE(load_schema(dir.file("schema.txt")));
    /* the volume's folder stays from case to case, the store names it anew */
    mkdir(dir.file("vol").c_str(), 0700);
    for (std::string command :
         {"add-volume vol '" + dir.file("vol") + "'", std::string("default-volume user admin vol")}) {
      std::string output, error;
      ASSERT_EQ(qor_test::run_program("velmora/velmora_admin", command, store, dir, &output, &error),
                0)
          << command << error;
    }
    write("items.txt", "!~ItemID~RevID~Name\nP-1~A~Old\nQ-2~A~Old\nR-3~A~Old\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("wf.txt",
          "!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID\n"
          "Existing~Review~olddesc~P-1~A\n");
    ASSERT_EQ(run("-i=wf.txt -m=WORKFLOW"), 0) << out << err;
    ASSERT_EQ(read("wf.rep"), "") << out;
  }
  static tag_t item(const char *id) { return qor_test::item_of_id(id); }
  static std::string item_name(const char *id) {
    return qor_test::text_value(item(id), "object_name");
  }
  static std::string rev_name(const char *id) {
    return qor_test::text_value(qor_test::latest_rev_of(item(id)), "object_name");
  }
  /* What the line's own step makes for P-1: the forms or datasets under
  ** its latest revision, its identifiers Z-1, or its occurrences below
  ** */
  static size_t own_objects_of_p1(const std::string &mode) {
    if (mode.rfind("BOM", 0) == 0) {
      size_t n = 0;
      for (tag_t occurrence : qor_test::structure_occurrences("Q-2", "view"))
        n += qor_test::tag_value(occurrence, "child_item") == item("P-1") ? 1 : 0;
      return n;
    }
    if (mode != "IDENTIFIERS")
      return qor_test::related_to_latest_rev("P-1", "ZANO_specification").size();
    int n = 0;
    tag_t *identifiers = nullptr;
    EXPECT_EQ(IDFR_idfbl_find_altids(item("P-1"), "Z-1", NULLTAG, &n, &identifiers), 0);
    MEM_free(identifiers);
    return (size_t)n;
  }
  /* The rows of the run that say what went back, in order. */
  std::vector<std::string> undone_rows() const {
    std::vector<std::string> rows;
    for (const std::string &row : qor_test::result_rows(out))
      if (contains(row, "UPDATE UNDONE") || contains(row, "OBJECT REMOVED")) rows.push_back(row);
    return rows;
  }
};

}  // namespace

/* The line updates the found item, its revision or the found process, then
** its own step fails: on a bad cell (a form or dataset type that does not
** exist, an identifier context that does not exist) or a refused call of
** that step (the form's save, the dataset's creation). What the line found
** is as it was, one row UPDATE UNDONE says so for each change, the change
** counts as failed, nothing of the line's own stays, and the line is
** repeated. Fed back mended, the line changes each once and makes its
** form, dataset or identifier once. */
TEST_F(OwnStepFoundUpdates, AFailedOwnStepLeavesWhatTheLineFoundAsItWas) {
  const std::string datasets = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  struct Case {
    std::string what, mode, options, header, line, fail_call;
    std::vector<std::string> undone;
    std::string label, counts; /* the summary row of the change taken back */
    std::string error;         /* a part of the line's error in the log */
    std::string mended;        /* the line fed back */
    std::string item_after, rev_after, desc_after;
  } cases[] = {
      {"forms, item, unknown form type", "FORMS", "UPDATE ITEMS = ON\n",
       "!~ItemID~RevID~Name~FormName~FormType\n", "P-1~A~New~F1~Bad Type\n", "",
       {"Item P-1 UPDATE UNDONE -"}, "Items UPDATED", "Successfully: [0], Failed: [1]",
       "The Form Type [Bad Type] does not exist!", "P-1~A~New~F1~TestForm\n", "New", "Old",
       "olddesc"},
      {"forms, revision, the form's save refused", "FORMS", "UPDATE REVS = ON\n",
       "!~ItemID~RevID~RevName~FormName~FormType\n", "P-1~A~New~F1~TestForm\n", "AOM_save#2",
       {"ItemRevision P-1 / A UPDATE UNDONE -"}, "Revs UPDATED", "Successfully: [0], Failed: [1]",
       "AOM_save", "P-1~A~New~F1~TestForm\n", "Old", "New", "olddesc"},
      {"forms, found process, unknown form type", "FORMS", "UPDATE WF PROCESS = ON\n",
       "!~ItemID~RevID~WFProcessName~WFProcessDesc~FormName~FormType\n",
       "P-1~A~Existing~newdesc~F1~Bad Type\n", "", {"Existing UPDATE UNDONE -"},
       "WFProcess UPDATED", "Successfully: [0], Failed: [1]",
       "The Form Type [Bad Type] does not exist!", "P-1~A~Existing~newdesc~F1~TestForm\n", "Old",
       "Old", "newdesc"},
      {"datasets, item, the dataset's creation refused", "DATASETS", "UPDATE ITEMS = ON\n" + datasets,
       "!~ItemID~RevID~Name~DsetName\n", "P-1~A~New~D1\n", "AE_create_dataset_with_id",
       {"Item P-1 UPDATE UNDONE -"}, "Items UPDATED", "Successfully: [0], Failed: [1]",
       "AE_create_dataset_with_id", "P-1~A~New~D1\n", "New", "Old", "olddesc"},
      {"datasets, revision, unknown dataset type", "DATASETS",
       "UPDATE REVS = ON\nCREATE DATASET = ON\n", "!~ItemID~RevID~RevName~DsetName~DsetType\n",
       "P-1~A~New~D1~NoSuchType\n", "", {"ItemRevision P-1 / A UPDATE UNDONE -"}, "Revs UPDATED",
       "Successfully: [0], Failed: [1]", "NoSuchType", "P-1~A~New~D1~TextDoc\n", "Old", "New",
       "olddesc"},
      {"datasets, found process, the dataset's creation refused", "DATASETS",
       "UPDATE WF PROCESS = ON\n" + datasets, "!~ItemID~RevID~WFProcessName~WFProcessDesc~DsetName\n",
       "P-1~A~Existing~newdesc~D1\n", "AE_create_dataset_with_id", {"Existing UPDATE UNDONE -"},
       "WFProcess UPDATED", "Successfully: [0], Failed: [1]", "AE_create_dataset_with_id",
       "P-1~A~Existing~newdesc~D1\n", "Old", "Old", "newdesc"},
      {"identifiers, item, unknown context", "IDENTIFIERS", "UPDATE ITEMS = ON\n",
       "!~ItemID~RevID~Name~AlternateID~AlternateRevID~AlternateIDContext\n",
       "P-1~A~New~Z-1~01~NOPE\n", "", {"Item P-1 UPDATE UNDONE -"}, "Items UPDATED",
       "Successfully: [0], Failed: [1]", "ID CONTEXT NOT FOUND", "P-1~A~New~Z-1~01~ERP\n", "New",
       "Old", "olddesc"},
      {"identifiers, found process, unknown context", "IDENTIFIERS", "UPDATE WF PROCESS = ON\n",
       "!~ItemID~RevID~WFProcessName~WFProcessDesc~AlternateID~AlternateRevID~AlternateIDContext\n",
       "P-1~A~Existing~newdesc~Z-1~01~NOPE\n", "", {"Existing UPDATE UNDONE -"},
       "WFProcess UPDATED", "Successfully: [0], Failed: [1]", "ID CONTEXT NOT FOUND",
       "P-1~A~Existing~newdesc~Z-1~01~ERP\n", "Old", "Old", "newdesc"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(seed());
    write("data.txt", c.options + c.header + c.line);
    const std::string environment =
        c.fail_call.empty() ? "" : "VELMORA_FAIL_CALL='" + c.fail_call + "'";
    ASSERT_EQ(run("-m=" + c.mode + " -i=data.txt", environment), 0) << out << err;
    EXPECT_EQ(undone_rows(), c.undone) << out;
    EXPECT_EQ(summary_row(out, c.label.substr(0, c.label.find(' ')),
                          c.label.substr(c.label.find(' ') + 1)),
              c.label + " - " + c.counts)
        << out;
    EXPECT_TRUE(contains(read("data.log"), c.error)) << read("data.log");
    EXPECT_EQ(read("data.rep"), c.header + c.line) << out;
    read_store();
    EXPECT_EQ(item_name("P-1"), "Old");
    EXPECT_EQ(rev_name("P-1"), "Old");
    std::vector<std::string> targets;
    EXPECT_EQ(qor_test::process_of("Existing", &targets), "olddesc");
    EXPECT_EQ(targets, std::vector<std::string>{"P-1/A"});
    EXPECT_EQ(own_objects_of_p1(c.mode), 0u);
    ITK_exit_module(TRUE);

    write("again.txt", c.options + c.header + c.mended);
    ASSERT_EQ(run("-m=" + c.mode + " -i=again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_FALSE(contains(out, "UNDONE")) << out;
    read_store();
    EXPECT_EQ(item_name("P-1"), c.item_after);
    EXPECT_EQ(rev_name("P-1"), c.rev_after);
    EXPECT_EQ(qor_test::process_of("Existing", &targets), c.desc_after);
    EXPECT_EQ(own_objects_of_p1(c.mode), 1u);
    ITK_exit_module(TRUE);
  }
}

/* A line that updates the item it found and makes the workflow process it
** names, then fails at its own step, takes the process back with it: a row
** of the process's own says OBJECT REMOVED, the process counts as not made,
** and the next line of the name makes it anew for its own item only. */
TEST_F(OwnStepFoundUpdates, AFailedOwnStepTakesTheProcessItMadeBackWithIt) {
  struct Case {
    std::string mode, options, header, failing, next;
  } cases[] = {
      {"FORMS", "", "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~FormName~FormType\n",
       "P-1~A~New~W-5~Review~F1~Bad Type\n", "Q-2~A~New~W-5~Review~F2~TestForm\n"},
      {"DATASETS", "CREATE DATASET = ON\n",
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~DsetName~DsetType\n",
       "P-1~A~New~W-5~Review~D1~NoSuchType\n", "Q-2~A~New~W-5~Review~D2~TextDoc\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_NO_FATAL_FAILURE(seed());
    const std::string options = "UPDATE ITEMS = ON\nUPDATE WF PROCESS = ON\n" + c.options;
    write("data.txt", options + c.header + c.failing + c.next);
    ASSERT_EQ(run("-m=" + c.mode + " -i=data.txt"), 0) << out << err;
    EXPECT_EQ(undone_rows(),
              (std::vector<std::string>{"Item P-1 UPDATE UNDONE -", "Review W-5 OBJECT REMOVED -"}))
        << out;
    EXPECT_EQ(summary_row(out, "WFProcess", "CREATED"),
              "WFProcess CREATED - Successfully: [1], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "Items", "UPDATED"),
              "Items UPDATED - Successfully: [1], Failed: [1]")
        << out;
    EXPECT_EQ(read("data.rep"), c.header + c.failing) << out;
    read_store();
    std::vector<std::string> targets;
    qor_test::process_of("W-5", &targets);
    EXPECT_EQ(targets, std::vector<std::string>{"Q-2/A"});
    EXPECT_EQ(item_name("P-1"), "Old");
    EXPECT_EQ(item_name("Q-2"), "New");
    ITK_exit_module(TRUE);
  }
}

/* An earlier line held for the process (WFInitiate NO) puts its object in
** the process's pending list; the line that makes the process (YES) then
** fails at its own step. The process goes with that line and waits again
** with the held line's object only: a later line of the name makes it,
** and when none does the held line fails at the end of the run (its row
** says the process was not made) and goes to the repeat file before the
** failed line. Fed back mended, the process holds each line's object once. */
TEST_F(OwnStepFoundUpdates, AFailedLineThatMadeTheProcessLeavesTheLinesHeldForItWaiting) {
  const std::string kOptionHeader =
      "!~ItemID~RevID~ChildID~ChildRev~WFProcessName~WFProcessTpl~WFInitiate~LVarOptName~"
      "LVarOptVal~LVarRuleName~LVarRuleOptSet\n";
  /* with the updates on, the line's item update goes back too; with them
  ** off the line changes nothing it found, and its process goes all the
  ** same */
  const std::string updates = "UPDATE ITEMS = ON\nUPDATE WF PROCESS = ON\n";
  /* the group's lines replace its parent's structure whole */
  const std::string replace =
      "UPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\nUPDATE WF PROCESS = ON\n";
  struct Case {
    std::string what, mode, options, header, held, failing, later, bad, good;
    std::string repeated;                      /* the lines in the repeat file */
    std::vector<std::string> targets_after;    /* of W-5 after the run */
    std::vector<std::string> targets_fed_back; /* and after the run of the mended repeat file */
    std::string created, attachments;          /* the counts of W-5's creation and attachments */
    /* further summary rows of the run, and the occurrences below Q-2 after
    ** the run of the mended repeat file (BOM modes) */
    std::vector<std::string> summary = {};
    size_t occs_fed_back = 1;
    size_t own_fed_back = 1; /* what the line's own step made for P-1, fed back */
    /* the rows of the items the failing line made, gone again */
    std::vector<std::string> removed = {};
  } cases[] = {
      {"forms, no later line",
       "FORMS",
       updates,
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~FormName~FormType\n",
       "Q-2~A~New~W-5~Review~NO~F2~TestForm\n",
       "P-1~A~New~W-5~Review~YES~F1~Bad Type\n",
       "",
       "Bad Type",
       "TestForm",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]"},
      {"forms, a later line makes the process",
       "FORMS",
       updates,
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~FormName~FormType\n",
       "Q-2~A~New~W-5~Review~NO~F2~TestForm\n",
       "P-1~A~New~W-5~Review~YES~F1~Bad Type\n",
       "R-3~A~New~W-5~Review~YES~F3~TestForm\n",
       "Bad Type",
       "TestForm",
       "failing",
       {"Q-2/A", "R-3/A"},
       {"P-1/A", "Q-2/A", "R-3/A"},
       "Successfully: [1], Failed: [1], Errors: [0]",
       "Successfully: [2], Failed: [2]"},
      {"datasets, no later line",
       "DATASETS",
       updates + "CREATE DATASET = ON\n",
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~DsetName~DsetType\n",
       "Q-2~A~New~W-5~Review~NO~D2~TextDoc\n",
       "P-1~A~New~W-5~Review~YES~D1~NoSuchType\n",
       "",
       "NoSuchType",
       "TextDoc",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]"},
      {"forms, no updates, no later line",
       "FORMS",
       "",
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~FormName~FormType\n",
       "Q-2~A~Old~W-5~Review~NO~F2~TestForm\n",
       "P-1~A~Old~W-5~Review~YES~F1~Bad Type\n",
       "",
       "Bad Type",
       "TestForm",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]"},
      {"datasets, no updates, no later line",
       "DATASETS",
       "CREATE DATASET = ON\n",
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~DsetName~DsetType\n",
       "Q-2~A~Old~W-5~Review~NO~D2~TextDoc\n",
       "P-1~A~Old~W-5~Review~YES~D1~NoSuchType\n",
       "",
       "NoSuchType",
       "TextDoc",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]"},
      /* the failing line makes its item, which the process it made holds:
      ** both go back with the store, the item in its row, in no row of a
      ** refused delete */
      {"forms, the failing line making its item",
       "FORMS",
       "CREATE ITEMS = ON\nUPDATE WF PROCESS = ON\n",
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~FormName~FormType\n",
       "Q-2~A~Old~W-5~Review~NO~F2~TestForm\n",
       "P-9~A~Old~W-5~Review~YES~F1~Bad Type\n",
       "",
       "Bad Type",
       "TestForm",
       "held,failing",
       {},
       {"P-9/A", "Q-2/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]",
       {"Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Forms CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
       1,
       0,
       {"Item P-9 ITEM REMOVED -"}},
      {"datasets, the failing line making its item",
       "DATASETS",
       "CREATE ITEMS = ON\nUPDATE WF PROCESS = ON\nCREATE DATASET = ON\n",
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~DsetName~DsetType\n",
       "Q-2~A~Old~W-5~Review~NO~D2~TextDoc\n",
       "P-9~A~Old~W-5~Review~YES~D1~NoSuchType\n",
       "",
       "NoSuchType",
       "TextDoc",
       "held,failing",
       {},
       {"P-9/A", "Q-2/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]",
       {"Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Datasets CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
       1,
       0,
       {"Item P-9 ITEM REMOVED -"}},
      /* the items mode refuses the line's colon values that no object of
      ** the line takes, after its item step made the item and the process */
      {"items, a refused line making its item",
       "ITEMS",
       "CREATE ITEMS = ON\nUPDATE WF PROCESS = ON\n",
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~Dataset:object_desc\n",
       "Q-2~A~Old~W-5~Review~NO~\n",
       "P-9~A~Old~W-5~Review~YES~d\n",
       "",
       "YES~d",
       "YES~",
       "held,failing",
       {},
       {"P-9/A", "Q-2/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]",
       {"Items CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
       1,
       0,
       {"Item P-9 ITEM REMOVED -"}},
      {"identifiers, the failing line making its item",
       "IDENTIFIERS",
       "CREATE ITEMS = ON\nUPDATE WF PROCESS = ON\n",
       "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~AlternateID~AlternateRevID~"
       "AlternateIDContext\n",
       "Q-2~A~Old~W-5~Review~NO~Z-2~01~ERP\n",
       "P-9~A~Old~W-5~Review~YES~Z-1~01~NOPE\n",
       "",
       "NOPE",
       "ERP",
       "held,failing",
       {},
       {"P-9/A", "Q-2/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]",
       {"Items CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
       1,
       0,
       {"Item P-9 ITEM REMOVED -"}},
      /* the child's item step makes the process; its occurrence fails */
      {"BOM child line, no updates, no later line",
       "BOM -bf=parent_child",
       "",
       "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n",
       "Q-2~A~~~~W-5~Review~NO\n",
       "Q-2~A~P-1~A~abc~W-5~Review~YES\n",
       "",
       "abc",
       "1",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]"},
      /* the parent's item step makes it, the child's attaches to it */
      {"BOM first line of a parent, no later line",
       "BOM -bf=parent_child",
       "UPDATE WF PROCESS = ON\n",
       "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n",
       "R-3~A~~~~W-5~Review~NO\n",
       "Q-2~A~P-1~A~abc~W-5~Review~YES\n",
       "",
       "abc",
       "1",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A", "R-3/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [3]"},
      /* the same with UPDATE WF PROCESS off: the process the line's parent
      ** step makes is the line's own, and takes its child too */
      {"BOM first line of a parent, no process updates, no later line",
       "BOM -bf=parent_child",
       "",
       "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n",
       "R-3~A~~~~W-5~Review~NO\n",
       "Q-2~A~P-1~A~abc~W-5~Review~YES\n",
       "",
       "abc",
       "1",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A", "R-3/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [3]"},
      /* the held line gives the process its parent and its child: it is
      ** held once, and goes with its occurrence and the view it made */
      {"BOM held line with a child, no later line",
       "BOM -bf=parent_child",
       "",
       "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n",
       "Q-2~A~R-3~A~1~W-5~Review~NO\n",
       "Q-2~A~P-1~A~abc~W-5~Review~YES\n",
       "",
       "abc",
       "1",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A", "R-3/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [3]",
       {"BVs CREATED - Successfully: [0], Failed: [1]",
        "BVRs CREATED - Successfully: [0], Failed: [1]",
        "Occs CREATED - Successfully: [0], Failed: [2], Errors: [0]"},
       2},
      /* the failing line makes its child, which the process it made holds:
      ** both go back with the store, the child in no row of a refused delete */
      {"BOM later line of a parent making its child",
       "BOM -bf=parent_child",
       "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n",
       "Q-2~A~R-3~A~1~W-5~Review~NO\n",
       "Q-2~A~C-1~A~abc~W-5~Review~YES\n",
       "",
       "abc",
       "1",
       "held,failing",
       {},
       {"C-1/A", "Q-2/A", "R-3/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [3]",
       {"Items CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
       2,
       0,
       {"Item C-1 ITEM REMOVED -"}},
      /* the group's first line makes its parent and its child, which the
      ** process it made holds: all go back with the store, each item in
      ** its row, none in a row of a refused delete */
      {"BOM first line making its parent and its child",
       "BOM -bf=parent_child",
       "CREATE ITEMS = ON\nUPDATE WF PROCESS = ON\n",
       "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n",
       "R-3~A~~~~W-5~Review~NO\n",
       "P-9~A~C-9~A~abc~W-5~Review~YES\n",
       "",
       "abc",
       "1",
       "held,failing",
       {},
       {"C-9/A", "P-9/A", "R-3/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [3]",
       {"Items CREATED - Successfully: [0], Failed: [2], Errors: [0]"},
       0,
       0,
       {"Item C-9 ITEM REMOVED -", "Item P-9 ITEM REMOVED -"}},
      /* the same where the group replaces its parent's structure whole:
      ** the process the line's parent step made goes back with the line,
      ** not as a process it found */
      {"BOM first line of a parent replacing its structure, no later line",
       "BOM -bf=parent_child",
       replace,
       "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n",
       "R-3~A~~~~W-5~Review~NO\n",
       "Q-2~A~P-1~A~abc~W-5~Review~YES\n",
       "",
       "abc",
       "1",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A", "R-3/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [3]",
       {"BVRs CREATED - Successfully: [0], Failed: [1]",
        "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]"}},
      {"BOM first line replacing the structure of the parent it makes with its child",
       "BOM -bf=parent_child",
       replace + "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n",
       "R-3~A~~~~W-5~Review~NO\n",
       "P-9~A~C-9~A~abc~W-5~Review~YES\n",
       "",
       "abc",
       "1",
       "held,failing",
       {},
       {"C-9/A", "P-9/A", "R-3/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [3]",
       {"Items CREATED - Successfully: [0], Failed: [2], Errors: [0]"},
       0,
       0,
       {"Item C-9 ITEM REMOVED -", "Item P-9 ITEM REMOVED -"}},
      /* the group's first line makes the process and is done; a later line
      ** of the group fails, and the group goes back whole: the process
      ** with it, and the line held for it before the group waits again */
      {"BOM later line of a group replacing its structure fails",
       "BOM -bf=parent_child",
       replace,
       "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n",
       "R-3~A~~~~W-5~Review~NO\n",
       "Q-2~A~P-1~A~1~W-5~Review~YES\nQ-2~A~R-3~A~abc~~~\n",
       "",
       "abc",
       "1",
       "held,failing",
       {},
       {"P-1/A", "Q-2/A", "R-3/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [3]",
       {"BVRs CREATED - Successfully: [0], Failed: [1]",
        "Occs CREATED - Successfully: [0], Failed: [2], Errors: [0]"},
       2},
      /* an option line's parent step makes the process; its rule fails */
      {"BOM option line, no later line",
       "BOM -bf=parent_child",
       "",
       kOptionHeader,
       "R-3~A~~~W-5~Review~NO~~~~\n",
       "P-1~A~~~W-5~Review~YES~Color~red~R1~[P-1]Color = blue\n",
       "",
       "Color = blue",
       "Color = red",
       "held,failing",
       {},
       {"P-1/A", "R-3/A"},
       "Successfully: [0], Failed: [1], Errors: [0]",
       "Successfully: [0], Failed: [2]",
       {},
       0,
       0},
      {"BOM option line, a later line makes the process",
       "BOM -bf=parent_child",
       "UPDATE WF PROCESS = ON\n",
       kOptionHeader,
       "R-3~A~~~W-5~Review~NO~~~~\n",
       "P-1~A~~~W-5~Review~YES~Color~red~R1~[P-1]Color = blue\n",
       "Q-2~A~~~W-5~Review~YES~~~~\n",
       "Color = blue",
       "Color = red",
       "failing",
       {"Q-2/A", "R-3/A"},
       {"P-1/A", "Q-2/A", "R-3/A"},
       "Successfully: [1], Failed: [1], Errors: [0]",
       "Successfully: [2], Failed: [2]",
       {},
       0,
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(seed());
    const std::string &options = c.options;
    const bool updated = contains(options, "UPDATE ITEMS = ON");
    write("data.txt", options + c.header + c.held + c.failing + c.later);
    ASSERT_EQ(run("-m=" + c.mode + " -i=data.txt"), 0) << out << err;
    std::vector<std::string> undone{"Review W-5 OBJECT REMOVED -"};
    if (updated) undone.insert(undone.begin(), "Item P-1 UPDATE UNDONE -");
    EXPECT_EQ(undone_rows(), undone) << out;
    const bool held_fails = c.repeated == "held,failing";
    const std::string not_made =
        "WF process 'W-5' was not created: the objects of this line are not attached!";
    const std::vector<std::string> rows = qor_test::result_rows(out);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string &row) {
                              return row.rfind("Review W-5 WF PROCESS NOT CREATED", 0) == 0;
                            }),
              held_fails ? 1 : 0)
        << out;
    EXPECT_EQ(contains(read("data.log"), not_made), held_fails) << read("data.log");
    /* nothing the line made is refused its delete: the store took it back */
    std::vector<std::string> removed;
    for (const std::string &row : rows)
      if (contains(row, "ITEM REMOVED") || contains(row, "REV REMOVED")) removed.push_back(row);
    EXPECT_EQ(removed, c.removed) << out;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    EXPECT_FALSE(contains(read("data.log"), "could not be removed again")) << read("data.log");
    EXPECT_EQ(read("data.rep"), c.header + (held_fails ? c.held : "") + c.failing) << out;
    EXPECT_EQ(summary_row(out, "WFProcess", "CREATED"), "WFProcess CREATED - " + c.created) << out;
    EXPECT_EQ(summary_row(out, "WFProcess", "ATTACHMENTS"),
              "WFProcess ATTACHMENTS - " + c.attachments)
        << out;
    for (const std::string &row : c.summary) {
      const std::string label = row.substr(0, row.find(' '));
      const std::string action = row.substr(label.size() + 1, row.find(" - ") - label.size() - 1);
      EXPECT_EQ(summary_row(out, label, action), row) << out;
    }
    read_store();
    std::vector<std::string> targets;
    if (c.targets_after.empty()) EXPECT_TRUE(qor_test::objects_named("W-5", "Job").empty());
    else qor_test::process_of("W-5", &targets);
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, c.targets_after);
    /* what the rows say went back, the store no longer holds */
    for (const std::string &row : c.removed) {
      const std::string id = row.substr(row.find(' ') + 1, row.find(" ITEM REMOVED") - row.find(' ') - 1);
      EXPECT_EQ(item(id.c_str()), NULLTAG) << id;
    }
    EXPECT_EQ(item_name("P-1"), "Old");
    EXPECT_EQ(own_objects_of_p1(c.mode), 0u);
    if (c.mode.rfind("BOM", 0) == 0) {
      EXPECT_TRUE(qor_test::structure_occurrences("Q-2", "view").empty());
    }
    ITK_exit_module(TRUE);

    std::string mended = read("data.rep");
    mended.replace(mended.find(c.bad), c.bad.size(), c.good);
    write("again.txt", options + mended);
    ASSERT_EQ(run("-m=" + c.mode + " -i=again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    qor_test::process_of("W-5", &targets);
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, c.targets_fed_back);
    EXPECT_EQ(item_name("P-1"), updated ? "New" : "Old");
    EXPECT_EQ(own_objects_of_p1(c.mode), c.own_fed_back);
    if (c.mode.rfind("BOM", 0) == 0) {
      EXPECT_EQ(qor_test::structure_occurrences("Q-2", "view").size(), c.occs_fed_back);
    }
    ITK_exit_module(TRUE);
  }
}

/* A line held for a process that is never made fails at the end of the
** run and takes away what it alone made. A parent it made stays when a
** later line of its group, done, built on it (an occurrence of its own),
** with the view revision that holds that occurrence: the later line keeps
** what it did, its rows and counts as the store holds them. A later line
** of another parent leaves the held line's parent to go whole. */
TEST_F(OwnStepFoundUpdates, ALineHeldForAProcessNeverMadeLeavesLaterLinesOfItsGroupTheirWork) {
  const std::string header =
      "CREATE ITEMS = ON\n"
      "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n";
  const struct {
    const char *what, *held, *later;
    std::vector<std::string> removed_items; /* of the held line's row */
    bool parent_stays;
    const char *structure_of_later; /* the later line's parent */
    std::string items, occs;        /* the counts of Items and Occs CREATED */
  } cases[] = {
      {"held line with a child", "P-9~A~C-1~A~1~W-5~Review~NO\n", "P-9~A~C-2~A~1~~~\n", {"C-1"},
       true, "P-9", "Successfully: [2], Failed: [1], Errors: [0]",
       "Successfully: [1], Failed: [1], Errors: [0]"},
      {"held line naming only its parent", "P-9~A~~~~W-5~Review~NO\n", "P-9~A~C-2~A~1~~~\n", {},
       true, "P-9", "Successfully: [2], Failed: [0], Errors: [0]",
       "Successfully: [1], Failed: [0], Errors: [0]"},
      {"later line of another parent", "P-9~A~C-1~A~1~W-5~Review~NO\n", "R-3~A~C-2~A~1~~~\n",
       {"C-1", "P-9"}, false, "R-3", "Successfully: [1], Failed: [2], Errors: [0]",
       "Successfully: [1], Failed: [1], Errors: [0]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(seed());
    write("data.txt", header + c.held + c.later);
    ASSERT_EQ(run("-m=BOM -bf=parent_child -i=data.txt"), 0) << out << err;
    std::string held_row;
    for (const std::string &row : qor_test::result_rows(out))
      if (row.rfind("Review W-5 WF PROCESS NOT CREATED", 0) == 0) held_row = row;
    ASSERT_FALSE(held_row.empty()) << out;
    size_t removed = 0;
    for (size_t at = held_row.find("ITEM REMOVED"); at != std::string::npos;
         at = held_row.find("ITEM REMOVED", at + 1))
      removed++;
    EXPECT_EQ(removed, c.removed_items.size()) << held_row;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    EXPECT_EQ(read("data.rep"), header.substr(header.find('!')) + c.held) << out;
    EXPECT_EQ(summary_row(out, "Items", "CREATED"), "Items CREATED - " + c.items) << out;
    EXPECT_EQ(summary_row(out, "Occs", "CREATED"), "Occs CREATED - " + c.occs) << out;
    read_store();
    for (const std::string &id : c.removed_items) EXPECT_EQ(item(id.c_str()), NULLTAG) << id;
    EXPECT_EQ(item("P-9") != NULLTAG, c.parent_stays);
    ASSERT_NE(item("C-2"), NULLTAG);
    const std::vector<tag_t> occurrences =
        qor_test::structure_occurrences(c.structure_of_later, "view");
    ASSERT_EQ(occurrences.size(), 1u);
    EXPECT_EQ(qor_test::tag_value(occurrences[0], "child_item"), item("C-2"));
    EXPECT_TRUE(qor_test::objects_named("W-5", "Job").empty());
    ITK_exit_module(TRUE);
  }
}

/* A failed line that made a copy of the item it found (a Save As item or
** a Revise revision) with the workflow process that holds the copy: the
** store goes back first, and the copy gets the row of a made object taken
** back (ITEM REMOVED, REV REMOVED), with no refused delete (no REMOVE
** Failed, the line's own fault the one error); the copy is counted as
** failed to make, and neither it nor the process is in the store. Fed back
** mended, the line makes both once. */
TEST_F(OwnStepFoundUpdates, AFailedLineTakesBackTheCopyItMadeWithItsProcess) {
  const std::string options = "CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE WF PROCESS = ON\n";
  const std::string wf = "~WFProcessName~WFProcessTpl~WFInitiate";
  const struct {
    const char *what, *mode, *header, *line, *mended, *removed_row, *created, *copy;
  } cases[] = {
      {"forms, Save As", "FORMS", "!~ItemID~RevID~NewItemID~NewRevID~FormName~FormType",
       "P-1~A~C-1~A~F1~Bad Type~W-5~Review~YES", "P-1~A~C-1~A~F1~TestForm~W-5~Review~YES",
       "Item C-1 ITEM REMOVED -", "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       "C-1/A"},
      {"forms, Revise", "FORMS", "!~ItemID~RevID~NewItemID~NewRevID~FormName~FormType",
       "P-1~A~P-1~B~F1~Bad Type~W-5~Review~YES", "P-1~A~P-1~B~F1~TestForm~W-5~Review~YES",
       "ItemRevision P-1 / B REV REMOVED -",
       "Revs CREATED - Successfully: [0], Failed: [1], Errors: [0]", "P-1/B"},
      {"items, a refused line's Save As", "ITEMS",
       "!~ItemID~RevID~NewItemID~NewRevID~Dataset:object_desc", "P-1~A~C-1~A~d~W-5~Review~YES",
       "P-1~A~C-1~A~~W-5~Review~YES", "Item C-1 ITEM REMOVED -",
       "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]", "C-1/A"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(seed());
    const std::string header = std::string(c.header) + wf + "\n";
    write("data.txt", options + header + c.line + "\n");
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt"), 0) << out << err;
    const std::vector<std::string> rows = qor_test::result_rows(out);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), c.removed_row), 1) << out;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Review W-5 OBJECT REMOVED -"), 1) << out;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    EXPECT_TRUE(contains(out, "\nFinished with [1] error(s)!\n")) << out;
    EXPECT_EQ(read("data.rep"), header + c.line + "\n") << out;
    const std::string created(c.created);
    EXPECT_EQ(summary_row(out, created.substr(0, created.find(' ')), "CREATED"), created) << out;
    EXPECT_EQ(summary_row(out, "WFProcess", "CREATED"),
              "WFProcess CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    read_store();
    EXPECT_EQ(item("C-1"), NULLTAG);
    EXPECT_EQ(qor_test::rev_id_of(qor_test::latest_rev_of(item("P-1"))), "A");
    EXPECT_TRUE(qor_test::objects_named("W-5", "Job").empty());
    ITK_exit_module(TRUE);

    write("data.txt", options + header + c.mended + "\n");
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt"), 0) << out << err;
    EXPECT_EQ(read("data.rep"), "") << out;
    read_store();
    std::vector<std::string> targets;
    qor_test::process_of("W-5", &targets);
    EXPECT_EQ(targets, std::vector<std::string>{c.copy});
    ITK_exit_module(TRUE);
  }
}

/* A line whose item step makes its item and the workflow process that
** holds it, and whose process then fails with a delete of the process the
** store refuses: the item is left to the line's mark, so that it goes back
** with the process in one row ITEM REMOVED, with no refused delete of its
** own (no REMOVE Failed, no error of it); it is counted as failed to make
** and the store holds neither. */
TEST_F(OwnStepFoundUpdates, AFailedProcessStepLeavesTheItemItMadeToTheMark) {
  const std::string options = "CREATE ITEMS = ON\nUPDATE WF PROCESS = ON\n";
  const std::string wf = "~WFProcessName~WFProcessTpl~WFInitiate~WFProcessOwner";
  const struct {
    const char *mode, *header, *line;
  } cases[] = {
      {"ITEMS", "!~ItemID~RevID", "N-6~A~W-6~Review~YES~nobody"},
      {"FORMS", "!~ItemID~RevID~FormName~FormType", "N-6~A~F1~TestForm~W-6~Review~YES~nobody"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_NO_FATAL_FAILURE(seed());
    const std::string header = std::string(c.header) + wf + "\n";
    write("data.txt", options + header + c.line + "\n");
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt",
                  "VELMORA_FAIL_CALL='POM_delete_instances#1'"),
              0)
        << out << err;
    const std::vector<std::string> rows = qor_test::result_rows(out);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Item N-6 ITEM REMOVED -"), 1) << out;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    EXPECT_FALSE(contains(read("data.log"), "The new item could not be removed again!"))
        << read("data.log");
    EXPECT_EQ(read("data.rep"), header + c.line + "\n") << out;
    EXPECT_EQ(summary_row(out, "Items", "CREATED"),
              "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    read_store();
    EXPECT_EQ(item("N-6"), NULLTAG);
    EXPECT_TRUE(qor_test::objects_named("W-6", "Job").empty());
    ITK_exit_module(TRUE);
  }
}
