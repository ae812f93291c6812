/* Engineering changes of BOM lines as the real program runs them on a fresh
** store: the change item and revision found or created with their change
** row, the lines whose change cannot be had, and a workflow process that
** cannot start, each checked against the rows, the repeat file, the totals
** and the store read back. */
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/ecm.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

using namespace qor_test;

namespace {

const char kItems[] = "!~ItemID~RevID\nP1~A\nC1~A\nC2~A\nC3~A\n";
const char kBomAddArgs[] = "-m=BOM_ADD -bf=parent_child -vt=view";

class BomChange : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  void SetUp() override {
    UploadRun::SetUp();
    write("items.txt", kItems);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  }

  /* Runs a BOM_ADD file. */
  int load(const std::string &name, const std::string &text) {
    write(name, text);
    return run("-i=" + name + " " + kBomAddArgs);
  }

  /* Loads schema text (change types, templates) into the store. */
  void add_schema(const std::string &text) {
    write("extra.txt", text);
    std::string o, e;
    ASSERT_EQ(run_program("velmora/velmora_admin", "load-schema extra.txt", store, dir, &o, &e), 0)
        << o << e;
  }

  /* The change revision, NULLTAG when none (after read_store). */
  static tag_t change_rev(const char *item_id, const char *rev_id) {
    tag_t rev = NULLTAG;
    EXPECT_EQ(ECM_find_ec_revision(item_id, rev_id, &rev), 0);
    return rev;
  }
  static tag_t latest_rev(const char *item_id) {
    tag_t item = NULLTAG, rev = NULLTAG;
    EXPECT_EQ(ITEM_find_item(item_id, &item), 0);
    EXPECT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
    return rev;
  }
};

}  // namespace

/* A line whose change has no type, an unknown type or a change item that
** is missing while creation is off: the change row tells why, the line has
** no error (nothing in the repeat file), its occurrence stands, and no
** change item is made. */
TEST_F(BomChange, LinesWhoseChangeCannotBeHad) {
  struct Case {
    const char *options, *columns, *cells, *row_type, *word;
    int not_found;
  } cases[] = {
      {"", "", "", "EngChange ()", "NO EC TYPE", 0},
      {"", "~ECType", "~NoSuchChange", "EngChange ()", "BAD/UNKNOWN EC TYPE", 0},
      {"EC TYPE = StdChange\n", "", "", "EngChange (StdChange)", "EC NOT FOUND", 1},
      /* the line's ECType is taken before the option */
      {"EC TYPE = NoSuchChange\n", "~ECType", "~StdChange", "EngChange (StdChange)", "EC NOT FOUND",
       1},
  };
  const char *children[] = {"C1", "C2", "C3", "C1"};
  int i = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    std::string file = std::string(c.options) + "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev" +
                       c.columns + "\nP1~A~" + children[i++] + "~A~EC1~A" + c.cells + "\n";
    ASSERT_EQ(load("ec.txt", file), 0) << out << err;
    EXPECT_TRUE(contains(out, c.row_type)) << out;
    EXPECT_TRUE(contains(out, c.word)) << out;
    EXPECT_EQ(read("ec.rep"), "") << out;
    EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
    bool counted =
        contains(out, "Items            NOT FOUND        -                    \tFailed: [1]\n");
    EXPECT_EQ(counted, c.not_found == 1) << out;
    /* the change revision is missing: nothing is released or started on it */
    EXPECT_EQ(contains(out, "NO EC REV - FORMS, RELEASE AND WORKFLOW SKIPPED"), c.not_found == 1)
        << out;
  }
  read_store();
  tag_t item = NULLTAG;
  EXPECT_EQ(ITEM_find_item("EC1", &item), 0);
  EXPECT_EQ(item, NULLTAG);
  int count = 0;
  tag_t *bvrs = nullptr;
  ASSERT_EQ(ITEM_rev_list_bom_view_revs(latest_rev("P1"), &count, &bvrs), 0);
  MEM_free(bvrs);
  EXPECT_EQ(count, 1) << "the occurrences of the lines stand";
}

/* Over-long change ids are refused for the line, never cut; a change
** revision that is missing while creation of revisions is off is not
** found. */
TEST_F(BomChange, BadChangeIdsAreErrorsOfTheirLines) {
  std::string long_id(129, 'E');
  std::string file =
      "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
      "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\n"
      "P1~A~C1~A~" +
      long_id +
      "~A\n"
      "P1~A~C2~A~EC2~" +
      long_id + "\n";
  ASSERT_EQ(load("long.txt", file), 0) << out << err;
  EXPECT_EQ(read("long.rep"),
            "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\n"
            "P1~A~C1~A~" +
                long_id +
                "~A\n"
                "P1~A~C2~A~EC2~" +
                long_id + "\n");
  std::string log = read("long.log");
  EXPECT_TRUE(contains(log, "ECID '")) << log;
  EXPECT_TRUE(contains(log, "ECRev '")) << log;
  read_store();
  tag_t item = NULLTAG;
  EXPECT_EQ(ITEM_find_item(long_id.substr(0, 128).c_str(), &item), 0);
  EXPECT_EQ(item, NULLTAG);
  EXPECT_EQ(ITEM_find_item("EC2", &item), 0);
  EXPECT_EQ(item, NULLTAG);
}

/* A workflow process that cannot start (the change type allows a template
** that the site does not have): the failure is recorded and counted, the
** store is rolled back to the mark point before the process, and what the
** line did before it (the change item, its type and its release) stays. */
TEST_F(BomChange, WorkflowThatFailsIsRolledBack) {
  add_schema("object ChangeType | name=GhostChange | process_templates=[BasicReview,Ghost]\n");
  std::string options =
      "EC TYPE = GhostChange\nCREATE EC ITEMS = ON\nEC PROCESS AUTO INIT = ON\n"
      "EC PROCESS TEMPLATE = Ghost\n";
  ASSERT_EQ(load("wf.txt", options + "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECName\n"
                                     "P1~A~C1~A~EC3~A~Bracket\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(
      out, "Items            CREATED          - Successfully: [1], \tFailed: [0], Errors: [0]\n"))
      << out;
  EXPECT_TRUE(
      contains(out, "Workflow         CREATED          - Successfully: [0], \tFailed: [1]\n"))
      << out;
  EXPECT_TRUE(contains(read("wf.log"), "EPM_create_process failed!")) << read("wf.log");
  EXPECT_EQ(read("wf.rep"),
            "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECName\nP1~A~C1~A~EC3~A~Bracket\n");

  read_store();
  tag_t rev = change_rev("EC3", "A");
  ASSERT_NE(rev, NULLTAG) << "the change made before the mark point stays";
  tag_t type = NULLTAG, typed = NULLTAG;
  ASSERT_EQ(ECM_find_change_type("GhostChange", &type), 0);
  ASSERT_EQ(AOM_ask_value_tag(rev, "change_type", &typed), 0);
  EXPECT_EQ(typed, type);
  tag_t item = NULLTAG;
  ASSERT_EQ(ITEM_find_item("EC3", &item), 0);
  char *name = nullptr;
  ASSERT_EQ(AOM_ask_value_string(item, "object_name", &name), 0);
  EXPECT_STREQ(name, "Bracket");
  MEM_free(name);
}
