/* BOM lines that wait for a workflow process a later line is to make
** (WFInitiate NO), and BOM lines that make a process with their parent:
** a line whose group or own later step fails keeps nothing of it, and a
** held line that fails takes back only what it alone made, never what a
** later line builds on. Each case checks the rows, the log, the repeat
** file and what the store holds afterwards. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/itk.h"

namespace {

using qor_test::contains;
using qor_test::count_of;

class BomHeldLines : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* A workflow template Review and the items P-1, Q-2, R-3, C-1 and C-2
  ** (each with its revision A). */
  void seed() {
    write("schema.txt", "object WorkflowTemplate | template_name=Review\n");
    ASSERT_NO_FATAL_FAILURE(load_schema(dir.file("schema.txt")));
    write("items.txt", "!~ItemID~RevID\nP-1~A\nQ-2~A\nR-3~A\nC-1~A\nC-2~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    ASSERT_EQ(read("items.rep"), "") << out;
  }
  static tag_t item(const char *id) { return qor_test::item_of_id(id); }
  /* The rows of the run that carry the word. */
  std::vector<std::string> rows_with(const std::string &word) const {
    std::vector<std::string> rows;
    for (const std::string &row : qor_test::result_rows(out))
      if (contains(row, word)) rows.push_back(row);
    return rows;
  }
};

}  // namespace

/* A line of a group that replaces its parent's structure whole waits for
** its process; a later line of the group fails, and the group goes back
** whole. The waiting line went back with it: it fails once, with the
** group's error and one repeat copy, and nothing of it is left pending
** (no second failure at the end of the run, no removal of what the store
** no longer holds) or in the store. */
TEST_F(BomHeldLines, AHeldLineOfAGroupThatFailsWholeFailsWithTheGroupOnce) {
  ASSERT_NO_FATAL_FAILURE(seed());
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n";
  const std::string held = "Q-2~A~P-1~A~1~W-5~Review~NO\n";
  const std::string failing = "Q-2~A~R-3~A~abc~~~\n";
  write("data.txt", "UPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\n" + header +
                        held + failing);
  ASSERT_EQ(run("-m=BOM -bf=parent_child -i=data.txt"), 0) << out << err;

  EXPECT_EQ(rows_with("LINE UNDONE"), std::vector<std::string>{"P-1 / A LINE UNDONE - Data line 4"})
      << out;
  EXPECT_TRUE(rows_with("WF PROCESS NOT CREATED").empty()) << out;
  EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
  const std::string log = read("data.log");
  EXPECT_EQ(count_of(log, "[4, "), 1u) << log;
  EXPECT_EQ(count_of(log, "Data line 5 of the same parent failed"), 1u) << log;
  EXPECT_EQ(count_of(log, "invalid quantity 'abc'"), 1u) << log;
  EXPECT_FALSE(contains(log, "was not created")) << log;
  EXPECT_EQ(read("data.rep"), header + held + failing) << out;

  read_store();
  EXPECT_TRUE(qor_test::objects_named("W-5", "Job").empty());
  EXPECT_TRUE(qor_test::structure_occurrences("Q-2", "view").empty());
  EXPECT_NE(item("P-1"), NULLTAG);
}

/* A line that names only its parent makes the parent, the process that
** holds it and a variant option, then its rule fails (its option set
** names a value the option lacks). The line keeps nothing: its view, its
** process and its parent each go back in a row of their own, the parent
** with no refused delete, and the line is repeated once. So also where
** the group replaces its parent's structure whole. */
TEST_F(BomHeldLines, AnOptionLineThatMadeItsParentAndProcessKeepsNoneOfThemWhenItFails) {
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~WFProcessName~WFProcessTpl~WFInitiate~LVarOptName~"
      "LVarOptVal~LVarRuleName~LVarRuleOptSet\n";
  const std::string line = "P-9~A~~~W-5~Review~YES~Color~red~R1~[P-9]Color = blue\n";
  const struct {
    const char *what, *options;
  } cases[] = {
      {"parent made", "CREATE ITEMS = ON\n"},
      {"parent made in a group replacing its structure",
       "CREATE ITEMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_store();
    ASSERT_NO_FATAL_FAILURE(seed());
    write("data.txt", c.options + header + line);
    ASSERT_EQ(run("-m=BOM -bf=parent_child -i=data.txt"), 0) << out << err;
    const std::vector<std::string> undone = {"P-9 / A BVR REMOVED -", "Review W-5 OBJECT REMOVED -",
                                             "Item P-9 ITEM REMOVED -"};
    std::vector<std::string> rows;
    for (const std::string &row : qor_test::result_rows(out))
      if (contains(row, "REMOVED")) rows.push_back(row);
    EXPECT_EQ(rows, undone) << out;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    const std::string log = read("data.log");
    EXPECT_EQ(count_of(log, "ERROR ("), 1u) << log;
    EXPECT_EQ(count_of(log, "Value 'blue' not found for option 'Color'"), 1u) << log;
    EXPECT_EQ(read("data.rep"), header + line) << out;
    for (const std::string label : {"Items", "WFProcess"})
      EXPECT_EQ(qor_test::summary_row(out, label, "CREATED"),
                label + " CREATED - Successfully: [0], Failed: [1], Errors: [0]")
          << out;

    read_store();
    EXPECT_EQ(item("P-9"), NULLTAG);
    EXPECT_TRUE(qor_test::objects_named("W-5", "Job").empty());
    ITK_exit_module(TRUE);
  }
}

/* A line waits for its process; a later line of its group names another
** process, so the first is never made and the waiting line fails. It
** fails with its error and one repeat copy and takes back what it alone
** made (its child item, its occurrence); the parent it made stays, with
** its view, for the later line builds on it: that line's occurrence and
** process are in the store as its rows say. */
TEST_F(BomHeldLines, AHeldLineDroppedByALaterLineOfItsGroupLeavesThatLineItsParent) {
  ASSERT_NO_FATAL_FAILURE(seed());
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n";
  const std::string held = "P-9~A~C-7~A~1~W-5~Review~NO\n";
  write("data.txt", "CREATE ITEMS = ON\n" + header + held + "P-9~A~C-2~A~1~W-6~Review~YES\n");
  ASSERT_EQ(run("-m=BOM -bf=parent_child -i=data.txt"), 0) << out << err;

  EXPECT_EQ(rows_with("WF PROCESS NOT CREATED"),
            std::vector<std::string>{
                "Review W-5 WF PROCESS NOT CREATED, OCCURRENCE REMOVED, ITEM REMOVED - (Errno 1)"})
      << out;
  EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
  const std::string log = read("data.log");
  EXPECT_EQ(count_of(log, "ERROR ("), 1u) << log;
  EXPECT_EQ(count_of(log, "[3, 2] WF process 'W-5' was not created"), 1u) << log;
  EXPECT_EQ(read("data.rep"), header + held) << out;
  EXPECT_EQ(qor_test::summary_row(out, "Items", "CREATED"),
            "Items CREATED - Successfully: [1], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(qor_test::summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [1], Failed: [1], Errors: [0]")
      << out;

  read_store();
  EXPECT_EQ(item("C-7"), NULLTAG);
  ASSERT_NE(item("P-9"), NULLTAG);
  const std::vector<tag_t> occurrences = qor_test::structure_occurrences("P-9", "view");
  ASSERT_EQ(occurrences.size(), 1u);
  EXPECT_EQ(qor_test::tag_value(occurrences[0], "child_item"), item("C-2"));
  std::vector<std::string> targets;
  qor_test::process_of("W-6", &targets);
  EXPECT_EQ(targets, std::vector<std::string>{"C-2/A"});
  EXPECT_TRUE(qor_test::objects_named("W-5", "Job").empty());
}

/* A line waits for its process, with the parent and child it made; the
** next line of its group names another process, makes it and then fails
** on its own quantity. Both lines fail, each with its error and one
** repeat copy: the later line's process goes back with it, and the held
** line, dropped, takes back the parent it made too, as the later line
** that built on it failed. The store holds nothing of either line. */
TEST_F(BomHeldLines, AHeldLineDroppedByALaterLineThatFailsTakesItsParentBack) {
  ASSERT_NO_FATAL_FAILURE(seed());
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~Qty~WFProcessName~WFProcessTpl~WFInitiate\n";
  const std::string lines = "P-9~A~C-7~A~1~W-5~Review~NO\nP-9~A~C-2~A~abc~W-6~Review~YES\n";
  write("data.txt", "CREATE ITEMS = ON\n" + header + lines);
  ASSERT_EQ(run("-m=BOM -bf=parent_child -i=data.txt"), 0) << out << err;

  EXPECT_EQ(rows_with("OBJECT REMOVED"), std::vector<std::string>{"Review W-6 OBJECT REMOVED -"})
      << out;
  EXPECT_EQ(rows_with("WF PROCESS NOT CREATED").size(), 1u) << out;
  EXPECT_EQ(count_of(out, "ITEM REMOVED"), 2u) << out;
  EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
  const std::string log = read("data.log");
  EXPECT_EQ(count_of(log, "ERROR ("), 2u) << log;
  EXPECT_EQ(count_of(log, "[4, 3] invalid quantity 'abc'"), 1u) << log;
  EXPECT_EQ(count_of(log, "[3, 2] WF process 'W-5' was not created"), 1u) << log;
  EXPECT_EQ(read("data.rep"), header + lines) << out;
  for (const char *label : {"Items", "Occs"})
    EXPECT_EQ(qor_test::summary_row(out, label, "CREATED"),
              std::string(label) + " CREATED - Successfully: [0], Failed: [2], Errors: [0]")
        << out;

  read_store();
  EXPECT_EQ(item("P-9"), NULLTAG);
  EXPECT_EQ(item("C-7"), NULLTAG);
  EXPECT_NE(item("C-2"), NULLTAG);
  EXPECT_TRUE(qor_test::objects_named("W-5", "Job").empty());
  EXPECT_TRUE(qor_test::objects_named("W-6", "Job").empty());
}
