/* Engineering changes of BOM lines as the real program runs them on a fresh
** store: the change item and revision found or created with their change
** row, forms, problem items and workflow; the relation the change forms
** are related by; the lines whose change cannot be had, and a workflow
** process that cannot start, each checked against the rows, the repeat
** file, the totals and the store read back. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/aom.h"
#include "velmora/ecm.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/ps.h"
#include "velmora/wsom.h"
#include "velmora_fixture.h"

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

  /* Sets a site preference of the store (no value: unset). */
  void set_pref(const std::string &words) {
    std::string o, e;
    ASSERT_EQ(run_program("velmora/velmora_admin", "set-pref " + words, store, dir, &o, &e), 0)
        << o << e;
  }
  /* A change type with two form types, one of them its own. */
  void add_form_change() {
    add_schema(
        "object BusinessType | name=EcoForm | kind=form | storage_class=Form | "
        "parent_type=@BusinessType:name=Form\n"
        "object ChangeType | name=FormChange | form_types=[EcoForm,Form] | "
        "process_templates=[BasicReview]\n");
  }

  /* The change revision, NULLTAG when none (after read_store). */
  static tag_t change_rev(const char *item_id, const char *rev_id) {
    tag_t rev = NULLTAG;
    EXPECT_EQ(ECM_find_ec_revision(item_id, rev_id, &rev), 0);
    return rev;
  }
  /* The store's workflow objects of a type ("Job", "WorkflowTask"). */
  static size_t objects_of_type(const char *type) { return objects_named("", type).size(); }
  /* The occurrences of the one view revision of the item's latest
  ** revision; -1 when it has none or several (after read_store). */
  static int occurrences_in_view_of(const char *item_id) {
    int count = 0, occs = -1;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(latest_rev(item_id), &count, &bvrs), 0);
    if (count == 1) {
      tag_t *found = nullptr;
      EXPECT_EQ(PS_list_occurrences_of_bvr(bvrs[0], &occs, &found), 0);
      MEM_free(found);
    }
    MEM_free(bvrs);
    return occs;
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
** is missing while creation is off: the change row tells why, and the
** change the line asks for is not made, so the line is an error in the
** repeat file; its occurrence stands, and no change item is made. */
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
    EXPECT_EQ(read("ec.rep"), "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev" +
                                  std::string(c.columns) + "\nP1~A~" + children[i - 1] +
                                  "~A~EC1~A" + c.cells + "\n")
        << out;
    EXPECT_FALSE(contains(out, "\nFinished Successfully.\n")) << out;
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
  EXPECT_EQ(count, 0) << "no failed line keeps its occurrence, nor the empty new view";
}

/* A change line whose status the options leave undone (an un-release
** while UNRELEASE REVS is off) asks for nothing more: the change is made,
** the occurrence stays, and the line is done, neither failed nor counted
** as a release error. */
TEST_F(BomChange, StatusTheOptionsDoNotAskForIsNoFailure) {
  std::string file =
      "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nUNRELEASE REVS = OFF\n"
      "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Status\nP1~A~C1~A~EC8~A~UNRELEASE\n";
  ASSERT_EQ(load("ec.txt", file), 0) << out << err;
  EXPECT_EQ(read("ec.rep"), "") << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  EXPECT_TRUE(contains(out, "EC ITEM CREATED")) << out;
  EXPECT_FALSE(contains(out, "EC RELEASE ERROR")) << out;
  read_store();
  ASSERT_NE(change_rev("EC8", "A"), NULLTAG);
  EXPECT_EQ(occurrences_in_view_of("P1"), 1) << "the line's occurrence stays";
}

/* An UNRELEASE of a released change revision while UNRELEASE REVS is off
** is taken by no step: the change row says EC RELEASE ERROR, the line is an
** error naming Status and is repeated, its occurrence goes again, and the
** change keeps its status. With UNRELEASE REVS on the same line is done. */
TEST_F(BomChange, AnUnreleaseTheOptionsLeaveUndoneFailsItsLine) {
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Status\n";
  ASSERT_EQ(load("seed.txt", "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n" + header +
                                 "P1~A~C1~A~EC9~A~Released\n"),
            0)
      << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const std::string line = "P1~A~C2~A~EC9~A~UNRELEASE\n";
  ASSERT_EQ(load("off.txt", "EC TYPE = StdChange\nUNRELEASE REVS = OFF\n" + header + line), 0)
      << out << err;
  EXPECT_EQ(read("off.rep"), header + line) << out;
  EXPECT_TRUE(contains(read("off.log"), "The change revision [EC9 / A] is found and UNRELEASE "
                                        "REVS is off: the values of Status are ignored!"))
      << read("off.log");
  EXPECT_TRUE(contains(out, "EC FOUND,EC RELEASE ERROR")) << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  read_store();
  EXPECT_EQ(shown_value(change_rev("EC9", "A"), "release_status_list"), "Released");
  EXPECT_EQ(occurrences_in_view_of("P1"), 1) << "the failed line's occurrence goes again";
  ITK_exit_module(TRUE);

  ASSERT_EQ(load("on.txt", "EC TYPE = StdChange\n" + header + line), 0) << out << err;
  EXPECT_EQ(read("on.rep"), "") << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  read_store();
  EXPECT_TRUE(tag_values(change_rev("EC9", "A"), "release_status_list").empty());
  EXPECT_EQ(occurrences_in_view_of("P1"), 2);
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
** store is rolled back to the mark point before the process, and the
** change the line made for it goes again (counted as not made), so that
** the line fed back makes it whole; a change found is left as it was. */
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
      out, "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]\n"))
      << out;
  EXPECT_TRUE(
      contains(out, "Workflow         CREATED          - Successfully: [0], \tFailed: [1]\n"))
      << out;
  EXPECT_TRUE(contains(out, "EC PROCESS FAILED, EC REMOVED")) << out;
  EXPECT_TRUE(contains(read("wf.log"), "EPM_create_process failed!")) << read("wf.log");
  EXPECT_EQ(read("wf.rep"),
            "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECName\nP1~A~C1~A~EC3~A~Bracket\n");
  read_store();
  tag_t item = NULLTAG;
  ASSERT_EQ(ITEM_find_item("EC3", &item), 0);
  EXPECT_EQ(item, NULLTAG) << "the change made for the process is gone";
  ITK_exit_module(TRUE);

  /* the change there before the line keeps its type and name */
  add_schema("object ChangeType | name=PlainChange\n");
  ASSERT_EQ(load("plain.txt", "EC TYPE = PlainChange\nCREATE EC ITEMS = ON\n"
                              "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECName\n"
                              "P1~A~C2~A~EC4~A~Bracket\n"),
            0)
      << out << err;
  ASSERT_EQ(read("plain.rep"), "") << out;
  ASSERT_EQ(load("found.txt", "EC TYPE = GhostChange\nEC PROCESS AUTO INIT = ON\n"
                              "EC PROCESS TEMPLATE = Ghost\n"
                              "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nP1~A~C3~A~EC4~A\n"),
            0)
      << out << err;
  EXPECT_NE(read("found.rep"), "") << out;
  read_store();
  ASSERT_EQ(ITEM_find_item("EC4", &item), 0);
  ASSERT_NE(item, NULLTAG) << "a change found stays";
  char *name = nullptr;
  ASSERT_EQ(AOM_ask_value_string(item, "object_name", &name), 0);
  EXPECT_STREQ(name, "Bracket");
  MEM_free(name);
}

/* A change the line made whose type or process then failed, and whose
** delete the store refuses, goes back with the mark the change step
** placed: one row EC REMOVED, no error of the refused delete, the change
** counted as not made and gone from the store. */
TEST_F(BomChange, AChangeTheStoreKeepsGoesWithTheChangeStepsMark) {
  add_schema("object ChangeType | name=GhostChange | process_templates=[BasicReview,Ghost]\n");
  const struct {
    const char *name, *options, *fail, *error, *ec;
  } cases[] = {
      {"its type cannot be set", "", ",ECM_set_ec_type", "ECM_set_ec_type failed!", "EC7"},
      {"its process cannot start", "EC PROCESS AUTO INIT = ON\nEC PROCESS TEMPLATE = Ghost\n", "",
       "EPM_create_process failed!", "EC8"},
  };
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECName\n";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = std::string("P1~A~C1~A~") + c.ec + "~A~Bracket\n";
    const std::string text =
        std::string("EC TYPE = GhostChange\nCREATE EC ITEMS = ON\n") + c.options + header + line;
    write("kept.txt", text);
    ASSERT_EQ(run(std::string("-i=kept.txt ") + kBomAddArgs,
                  std::string("VELMORA_FAIL_CALL=AOM_delete,POM_delete_instances") + c.fail),
              0)
        << out << err;
    const std::string log = read("kept.log");
    EXPECT_TRUE(contains(log, c.error)) << log;
    EXPECT_FALSE(contains(log, "could not be removed")) << log;
    EXPECT_TRUE(contains(log, "Finished with [1] error(s)!")) << log;
    std::vector<std::string> removed;
    for (const std::string &row : result_rows(out))
      if (contains(row, "REMOVE")) removed.push_back(row);
    EXPECT_EQ(removed, (std::vector<std::string>{
                           "EngChange (GhostChange) " + std::string(c.ec) + " / A EC REMOVED -",
                           "C1 OCCURRENCE REMOVED -", "P1 / A BVR REMOVED -"}))
        << out;
    EXPECT_EQ(read("kept.rep"), header + line) << out;
    EXPECT_EQ(summary_row(out, "Items", "CREATED"),
              "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    read_store();
    tag_t item = NULLTAG;
    ASSERT_EQ(ITEM_find_item(c.ec, &item), 0);
    EXPECT_EQ(item, NULLTAG);
    ITK_exit_module(TRUE);
  }
}

/* The ECName and ECDesc of a line name the change it creates: a change
** item found takes none of them, so a line giving a name or description
** the item does not hold is refused with an error naming the columns,
** before its revision is sought or made, and its occurrence goes again;
** equal or empty cells ask for nothing. */
TEST_F(BomChange, AChangeFoundTakesNoOtherNameOrDescription) {
  const std::string options = "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nCREATE EC REVS = ON\n";
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECName~ECDesc\n";
  ASSERT_EQ(load("make.txt", options + header + "P1~A~C1~A~EC6~A~Bracket~first\n"), 0)
      << out << err;
  ASSERT_EQ(read("make.rep"), "") << out;
  const struct {
    const char *line;
    const char *ignored; /* the columns the error names; "" when the line is taken */
  } cases[] = {
      {"P1~A~C2~A~EC6~A~Bracket~first", ""},
      {"P1~A~C3~A~EC6~B~~", ""},
      {"P1~A~C2~A~EC6~A~Clamp~", "ECName"},
      {"P1~A~C3~A~EC6~C~~second", "ECDesc"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(load("ec.txt", options + header + c.line + "\n"), 0) << out << err;
    if (c.ignored[0] == '\0') {
      EXPECT_EQ(read("ec.rep"), "") << out;
      continue;
    }
    EXPECT_EQ(read("ec.rep"), header + c.line + "\n") << out;
    EXPECT_TRUE(contains(read("ec.log"), std::string("The change [EC6] is found and left as it "
                                                     "is: the values of ") +
                                             c.ignored + " are ignored!"))
        << read("ec.log");
    EXPECT_TRUE(contains(out, "VALUES IGNORED (EC FOUND)")) << out;
  }
  read_store();
  tag_t item = NULLTAG;
  ASSERT_EQ(ITEM_find_item("EC6", &item), 0);
  ASSERT_NE(item, NULLTAG);
  EXPECT_EQ(property_text(item, "object_name"), "Bracket");
  EXPECT_EQ(property_text(item, "object_desc"), "first");
  EXPECT_NE(change_rev("EC6", "B"), NULLTAG);
  EXPECT_EQ(change_rev("EC6", "C"), NULLTAG);
  EXPECT_EQ(occurrences_in_view_of("P1"), 3) << "the refused lines keep no occurrence";
}

/* A change created on one line and found on the next: each line makes the
** change type's listed form (an entry with a blank after the comma names
** no form type) related to the change revision by the site's form
** relation, files its child revision among the change's problem items and
** starts a workflow process on the change revision. */
TEST_F(BomChange, ChangeCreatedThenFoundWithFormsProblemItemsAndWorkflow) {
  add_form_change();
  set_pref("ECM_form_relation ZANO_reference");
  std::string header = "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECName\n";
  std::string file =
      "EC TYPE = FormChange\nCREATE EC ITEMS = ON\nEC FORMS LIST TO ADD = EcoForm, Form\n"
      "ADD CHILD TO EC FOLDER = ProblemItems\nEC PROCESS AUTO INIT = ON\n"
      "EC PROCESS TEMPLATE = BasicReview\n" +
      header + "P1~A~C1~A~EC5~A~Bracket change\nP1~A~C2~A~EC5~A~Bracket change\n";
  ASSERT_EQ(load("ec.txt", file), 0) << out << err;
  EXPECT_EQ(read("ec.rep"), "") << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  size_t created = out.find("EC ITEM CREATED");
  size_t found = out.find("EC FOUND");
  ASSERT_NE(created, std::string::npos) << out;
  ASSERT_NE(found, std::string::npos) << out;
  EXPECT_LT(created, found) << "the first line creates, the second finds";
  EXPECT_TRUE(contains(out, "EngChange (FormChange)")) << out;
  EXPECT_TRUE(contains(out, "EC5 / A")) << out;
  EXPECT_FALSE(contains(out, "FORM ATTACH ERROR")) << out;
  EXPECT_TRUE(contains(
      out, "Forms            CREATED          - Successfully: [2], \tFailed: [0], Errors: [0]\n"))
      << out;
  EXPECT_TRUE(
      contains(out, "Workflow         CREATED          - Successfully: [2], \tFailed: [0]\n"))
      << out;

  read_store();
  tag_t rev = change_rev("EC5", "A");
  ASSERT_NE(rev, NULLTAG);
  std::vector<tag_t> forms = related_objects(rev, "ZANO_reference");
  ASSERT_EQ(forms.size(), 2u) << "one form per change line";
  for (tag_t form : forms) {
    EXPECT_EQ(property_text(form, "object_name"), "EC5/A-EcoForm");
    EXPECT_EQ(property_text(form, "object_type"), "EcoForm");
  }
  EXPECT_TRUE(related_objects(rev, "ZANO_specification").empty());
  std::vector<tag_t> problems = related_objects(rev, "ZANO_problem_item");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], latest_rev("C1"));
  EXPECT_EQ(problems[1], latest_rev("C2"));
}

/* The relation of the change forms: the site's form relation; "SPEC" when
** that names no relation type (an error of the line); the line's relation
** when the site names none (a warning: the line is done); none at all with
** PASTE RELATIONS off. A form left unrelated is a part of the line that was
** not carried out: the line fails and is repeated, and the form is deleted
** again (counted as a form not created), so that feeding the repeat line
** back makes no second, unrelated copy. A change the failed line made goes
** with its forms. A long change id cuts the form name to 32 characters. */
TEST_F(BomChange, ChangeFormsTakeTheirOwnRelation) {
  add_form_change();
  struct Case {
    const char *pref, *options, *change, *relation, *message, *word;
    bool repeated; /* the line has an error */
  } cases[] = {
      {"", "RELATION NAME = ZANO_manifestation\n", "EC10", "ZANO_manifestation",
       "ECM_get_form_relation failed - Using Defaults (Forms may be in wrong Relation)!", "",
       false},
      {"ZANO_reference", "", "EC11", "ZANO_reference", nullptr, "", false},
      {"NoSuchRel", "", "EC12", nullptr, "Relation Type 'NoSuchRel' does not exist.",
       "EC ITEM CREATED, EC REMOVED", true},
      {"ZANO_reference", "PASTE RELATIONS = OFF\n", "EC13", nullptr, nullptr,
       "EC ITEM CREATED,FORM ATTACH ERROR,FORM REMOVED, EC REMOVED", true},
      {"ZANO_reference", "", "EC14ABCDEFGHIJKLMNOP", "ZANO_reference", nullptr, "", false},
  };
  const char *children[] = {"C1", "C2", "C3", "C1", "C2"};
  int i = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.change);
    set_pref(std::string("ECM_form_relation ") + c.pref);
    std::string file = std::string("EC TYPE = FormChange\nCREATE EC ITEMS = ON\n") + c.options +
                       "EC FORMS LIST TO ADD = EcoForm\n"
                       "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nP1~A~" +
                       children[i++] + "~A~" + c.change + "~ABCDE\n";
    ASSERT_EQ(load("rel.txt", file), 0) << out << err;
    std::string log = read("rel.log");
    if (c.message != nullptr) {
      EXPECT_TRUE(contains(log, c.message)) << log;
    }
    EXPECT_FALSE(contains(log, "unknown error 0")) << log;
    EXPECT_EQ(read("rel.rep").empty(), !c.repeated) << out << log;
    if (c.word[0] != '\0') {
      EXPECT_TRUE(contains(out, c.word)) << out;
    }
    EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
              c.relation != nullptr ? "Forms CREATED - Successfully: [1], Failed: [0], Errors: [0]"
                                    : "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
  }

  read_store();
  const char *relations[] = {"ZANO_specification", "ZANO_manifestation", "ZANO_reference"};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.change);
    tag_t rev = change_rev(c.change, "ABCDE");
    if (c.repeated) { /* the change of a failed line goes with its forms */
      EXPECT_EQ(rev, NULLTAG);
      continue;
    }
    ASSERT_NE(rev, NULLTAG);
    for (const char *relation : relations) {
      std::vector<tag_t> forms = related_objects(rev, relation);
      bool expected = c.relation != nullptr && std::string(relation) == c.relation;
      ASSERT_EQ(forms.size(), expected ? 1u : 0u) << relation;
      if (expected) {
        std::string name = std::string(c.change) + "/ABCDE-EcoForm";
        EXPECT_EQ(property_text(forms[0], "object_name"), name.substr(0, 32));
      }
    }
  }
  /* the unrelated form is not left behind */
  WSOM_search_criteria_t criteria;
  WSOM_clear_search_criteria(&criteria);
  std::snprintf(criteria.name, sizeof criteria.name, "%s", "EC13/ABCDE-EcoForm");
  int n = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(WSOM_search(criteria, &n, &found), 0);
  MEM_free(found);
  EXPECT_EQ(n, 0);
}

/* A change line makes its form under the site's form relation; a later line
** of the same run attaching to its BOM line with an empty
** AttachRelationName still uses the run's relation. */
TEST_F(BomChange, LaterAttachmentsKeepTheRunsRelation) {
  add_form_change();
  set_pref("ECM_form_relation ZANO_reference");
  std::string file =
      "EC TYPE = FormChange\nCREATE EC ITEMS = ON\nEC FORMS LIST TO ADD = EcoForm\n"
      "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~BL:AttachRelationName\n"
      "P1~A~C1~A~EC30~A~\nP1~A~C2~A~~~\n";
  ASSERT_EQ(load("later.txt", file), 0) << out << err;
  EXPECT_EQ(read("later.rep"), "") << out;
  EXPECT_TRUE(contains(out, "EC ITEM CREATED")) << out;

  read_store();
  EXPECT_EQ(related_objects(change_rev("EC30", "A"), "ZANO_reference").size(), 1u);
  std::vector<tag_t> attached = related_objects(latest_rev("P1"), "ZANO_specification");
  EXPECT_EQ(attached, (std::vector<tag_t>{latest_rev("C1"), latest_rev("C2")}));
  EXPECT_TRUE(related_objects(latest_rev("P1"), "ZANO_reference").empty());
}

/* A change the line makes whose release then fails fails the line, and
** goes again with the forms related to it, so that the line fed back with
** a good release date makes the change once, released, instead of finding
** the unreleased one; a change found by the line stays as it was, without
** the form the failed line made for it. The failed release ends the change
** step: no workflow process is started on either change. */
TEST_F(BomChange, ChangeMadeByALineWhoseReleaseFailsIsRemoved) {
  add_form_change();
  set_pref("ECM_form_relation ZANO_reference");
  ASSERT_EQ(load("seed.txt",
                 "EC TYPE = FormChange\nCREATE EC ITEMS = ON\n"
                 "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nP1~A~C3~A~EC7~A\n"),
            0)
      << out << err;
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Status~ReleaseDate\n";
  const std::string options =
      "EC TYPE = FormChange\nCREATE EC ITEMS = ON\nEC FORMS LIST TO ADD = EcoForm\n"
      "EC PROCESS AUTO INIT = ON\nEC PROCESS TEMPLATE = BasicReview\n";
  const std::string lines = "P1~A~C1~A~EC6~A~Released~someday\nP1~A~C2~A~EC7~A~Released~someday\n";
  ASSERT_EQ(load("ec.txt", options + header + lines), 0) << out << err;
  EXPECT_EQ(read("ec.rep"), header + lines) << out;
  EXPECT_TRUE(contains(out, "EC ITEM CREATED,EC RELEASE ERROR, EC REMOVED")) << out;
  EXPECT_TRUE(contains(out, "EC FOUND,EC RELEASE ERROR ")) << out;
  EXPECT_EQ(count_of(out, "EC7/A-EcoForm          FORM REMOVED"), 1u) << out;
  EXPECT_TRUE(contains(
      out, "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]\n"))
      << out;
  EXPECT_TRUE(contains(
      out, "Forms            CREATED          - Successfully: [0], \tFailed: [2], Errors: [0]\n"))
      << out;
  EXPECT_EQ(summary_row(out, "Workflow", "CREATED"), "") << out;
  read_store();
  EXPECT_EQ(item_of_id("EC6"), NULLTAG);
  EXPECT_TRUE(objects_named("EC6/A-EcoForm", "EcoForm").empty());
  tag_t found = change_rev("EC7", "A");
  ASSERT_NE(found, NULLTAG) << "the change the line found stays";
  EXPECT_TRUE(related_objects(found, "ZANO_reference").empty());
  EXPECT_TRUE(tag_values(found, "release_status_list").empty());
  EXPECT_EQ(objects_of_type("Job"), 0u);
  ITK_exit_module(TRUE);

  ASSERT_EQ(load("again.txt", options + header + "P1~A~C1~A~EC6~A~Released~14-Dec-2026 10:00\n"), 0)
      << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  tag_t rev = change_rev("EC6", "A");
  ASSERT_NE(rev, NULLTAG) << out;
  EXPECT_EQ(tag_values(rev, "release_status_list").size(), 1u);
  EXPECT_EQ(objects_named("EC6/A-EcoForm", "EcoForm").size(), 1u);
  EXPECT_EQ(objects_of_type("Job"), 1u);
}

/* A line that fails after its change step made the change and started its
** process (the child's pseudo-folder is no folder of the site) keeps
** nothing of them: each gets its removal row, the counts move from made to
** failed, and the store holds no change, process or task; so the line fed
** back with the folder set right makes the change (not finding a stale
** one) and its process once. The same in an update mode, where the line
** matches nothing and adds its child. */
TEST_F(BomChange, FailedLineKeepsNothingOfItsChange) {
  struct Case {
    const char *args, *options, *child, *change;
  } cases[] = {
      {kBomAddArgs, "", "C1", "EC9"},
      {"-m=BOM -bf=parent_child -vt=view",
       "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n", "C2", "EC19"},
  };
  size_t jobs = 0, occs = 1; /* those of the seed and the cases before */
  ASSERT_EQ(load("seed.txt", "!~ItemID~RevID~ChildID~ChildRev\nP1~A~C3~A\n"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.child);
    const std::string options = std::string(c.options) +
                                "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
                                "EC PROCESS AUTO INIT = ON\nEC PROCESS TEMPLATE = BasicReview\n";
    const std::string line = std::string("P1~A~") + c.child + "~A~" + c.change + "~A\n";
    const std::string change = std::string(c.change) + " / A";
    write("ec.txt", options + "ADD CHILD TO EC FOLDER = Nowhere\n" + header + line);
    ASSERT_EQ(run(std::string("-i=ec.txt ") + c.args), 0) << out << err;
    EXPECT_EQ(read("ec.rep"), header + line) << out;
    std::vector<std::string> rows = result_rows(out);
    auto row_with = [&rows](const std::string &start, const std::string &end) {
      return std::any_of(rows.begin(), rows.end(), [&](const std::string &row) {
        return row.rfind(start, 0) == 0 && row.size() >= end.size() &&
               row.compare(row.size() - end.size(), end.size(), end) == 0;
      });
    };
    EXPECT_TRUE(contains(out, "EC ITEM CREATED,EC FOLDER NOT FOUND")) << out;
    EXPECT_TRUE(row_with("EngChange (StdChange) " + change + " EC REMOVED", "")) << out;
    EXPECT_TRUE(row_with("BasicReview " + std::string(c.change) + "-A", "WF PROCESS REMOVED -"))
        << out;
    EXPECT_EQ(summary_row(out, "Items", "CREATED"),
              "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "Workflow", "CREATED"),
              "Workflow CREATED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_EQ(item_of_id(c.change), NULLTAG);
    EXPECT_EQ(objects_of_type("Job"), jobs);
    EXPECT_EQ(objects_of_type("WorkflowTask"), jobs);
    EXPECT_EQ(structure_occurrences("P1", "view").size(), occs);
    ITK_exit_module(TRUE);

    write("again.txt", options + "ADD CHILD TO EC FOLDER = ProblemItems\n" + read("ec.rep"));
    ASSERT_EQ(run(std::string("-i=again.txt ") + c.args), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_TRUE(contains(out, "EC ITEM CREATED")) << out;
    EXPECT_FALSE(contains(out, "EC FOUND")) << out;
    read_store();
    tag_t rev = change_rev(c.change, "A");
    ASSERT_NE(rev, NULLTAG);
    EXPECT_EQ(objects_of_type("Job"), ++jobs);
    EXPECT_EQ(objects_of_type("WorkflowTask"), jobs);
    EXPECT_EQ(structure_occurrences("P1", "view").size(), ++occs);
    EXPECT_EQ(related_objects(rev, "ZANO_problem_item"),
              (std::vector<tag_t>{latest_rev(c.child)}));
    ITK_exit_module(TRUE);
  }
}

/* A manufacturing line whose own step failed before its structure step (an
** activity not found while creating them is off) still runs its change
** step; the line fails, so it keeps none of it: the line fed back with
** activities made makes the change once, instead of finding the one its
** failed run left. */
TEST_F(BomChange, ManufacturingLineFailedBeforeItsStructureKeepsNoChange) {
  const std::string options =
      "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\nEC TYPE = StdChange\nCREATE EC ITEMS = ON\n";
  const std::string data =
      "!~ProcID~ProcRevID~OpID~OpRevID~ActName~ECID~ECRev\nPR-1~A~OP-70~A~Saw~EC-M~A\n";
  write("mfg.txt", options + "CREATE ACTIVITIES = OFF\n" + data);
  ASSERT_EQ(run("-i=mfg.txt -m=MFG -bf=parent_child"), 0) << out << err;
  EXPECT_EQ(read("mfg.rep"), data) << out;
  EXPECT_TRUE(contains(out, "ACTIVITY NOT FOUND")) << out;
  EXPECT_EQ(count_of(out, "EC-M / A               EC REMOVED"), 1u) << out;
  EXPECT_EQ(summary_row(out, "Items", "CREATED"),
            "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  read_store();
  EXPECT_EQ(item_of_id("EC-M"), NULLTAG);
  ITK_exit_module(TRUE);

  write("again.txt", options + "CREATE ACTIVITIES = ON\n" + read("mfg.rep"));
  ASSERT_EQ(run("-i=again.txt -m=MFG -bf=parent_child"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_TRUE(contains(out, "EC ITEM CREATED")) << out;
  EXPECT_FALSE(contains(out, "EC FOUND")) << out;
  read_store();
  EXPECT_NE(change_rev("EC-M", "A"), NULLTAG);
}

/* A manufacturing line whose own step fails after its structure step (a
** product root that is not there; a collaboration context of a type that
** is none, on a process that was there before) keeps nothing of the change
** that step made: the change goes with its row (EC REMOVED), counted as
** not made, and so does the operation's occurrence the line added. Fed
** back with the cell mended, the line makes each of them once. */
TEST_F(BomChange, ManufacturingLineFailedAfterItsStructureKeepsNoChange) {
  const std::string options =
      "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\nEC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
      "LINK PRODUCT TO PROCESS = ON\n";
  const std::string header =
      "!~ProcID~ProcRevID~OpID~OpRevID~ECID~ECRev~ProductTargetID~ProductTargetRevID~CCName~CCType\n";
  write("seed.txt", "LINK OP TO PROCESS = ON\n!~ProcID~ProcRevID~OpID~OpRevID\nPR-2~A~OP-9~A\n");
  ASSERT_EQ(run("-i=seed.txt -m=MFG -bf=parent_child"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  struct Case {
    const char *line, *mended, *change, *word, *process, *removed;
    size_t occs_after_failure;
  } cases[] = {
      {"PR-1~A~OP-1~A~EC-P~A~NOPROD~A~~\n", "PR-1~A~OP-1~A~EC-P~A~P1~A~~\n", "EC-P",
       "TARGET NOT FOUND", "PR-1", "MEProcess PR-1 / A OBJECT REMOVED -", 0},
      {"PR-2~A~OP-2~A~EC-C~A~~~Cell~NoSuchType\n", "PR-2~A~OP-2~A~EC-C~A~~~Cell~CCObject\n",
       "EC-C", "INVALID CC TYPE", "PR-2", "OP-2 OCCURRENCE REMOVED -",
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    write("mfg.txt", options + header + c.line);
    ASSERT_EQ(run("-i=mfg.txt -m=MFG -bf=parent_child"), 0) << out << err;
    EXPECT_EQ(read("mfg.rep"), header + c.line) << out;
    EXPECT_TRUE(contains(out, c.word)) << out;
    const std::vector<std::string> rows = result_rows(out);
    EXPECT_EQ(std::count(rows.begin(), rows.end(),
                         "EngChange (StdChange) " + std::string(c.change) + " / A EC REMOVED -"),
              1)
        << out;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), std::string(c.removed)), 1) << out;
    EXPECT_EQ(summary_row(out, "Items", "CREATED"),
              "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
              "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    read_store();
    EXPECT_EQ(item_of_id(c.change), NULLTAG);
    if (c.occs_after_failure > 0) {
      EXPECT_EQ(structure_occurrences(c.process, "view").size(), c.occs_after_failure);
    }
    ITK_exit_module(TRUE);

    write("again.txt", options + header + c.mended);
    ASSERT_EQ(run("-i=again.txt -m=MFG -bf=parent_child"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_EQ(count_of(out, "EC ITEM CREATED"), 1u) << out;
    EXPECT_FALSE(contains(out, "EC FOUND")) << out;
    read_store();
    EXPECT_NE(change_rev(c.change, "A"), NULLTAG);
    EXPECT_EQ(structure_occurrences(c.process, "view").size(), c.occs_after_failure + 1);
    ITK_exit_module(TRUE);
  }
}

/* A manufacturing line that links its process to the product root and
** consumes an occurrence under the operation it makes, after its structure
** step's change, and then fails: the link and the consumption go with the
** change, each with its removal row, and are counted once as not made, not
** a second time with the operation removed after them. */
TEST_F(BomChange, ManufacturingLineFailedAfterAConsumptionCountsItOnce) {
  ASSERT_EQ(load("bom.txt", "!~ItemID~RevID~ChildID~ChildRev~SeqNo\nP1~A~C1~A~10\n"), 0)
      << out << err;
  const std::string options =
      "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\nBOM UPDATE ID FIELDS = ChildID\n"
      "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nLINK PRODUCT TO PROCESS = ON\n";
  write("ops.txt", options + "!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-70~A\n");
  ASSERT_EQ(run("-i=ops.txt -m=MFG -bf=parent_child"), 0) << out << err;
  ASSERT_EQ(read("ops.rep"), "") << out;
  const std::string header =
      "!~ProcID~ProcRevID~OpID~OpRevID~ECID~ECRev~ProcChildID~ProductTargetID~ProductTargetRevID~"
      "TargetChildID~OccType~CCName~CCType\n";
  const std::string line = "PR-1~A~OP-90~A~EC-K~A~OP-90~P1~A~C1~Consumed~Cell~NoSuchType\n";
  write("mfg.txt", options + header + line);
  ASSERT_EQ(run("-i=mfg.txt -m=MFG -bf=parent_child"), 0) << out << err;
  EXPECT_EQ(read("mfg.rep"), header + line) << out;
  EXPECT_TRUE(contains(out, "CONSUMED OCC OK")) << out;
  EXPECT_TRUE(contains(out, "EC REMOVED")) << out;
  const std::vector<std::string> rows = result_rows(out);
  for (const char *row : {"Link Product P1 / A LINKED -", "Link Product P1 / A LINK REMOVED -",
                          "Consumed (PR-1)OP-90 CONSUMED OCC OK - Consumed:(P1)C1",
                          "Consumed (PR-1)OP-90 CONSUMED OCC REMOVED - Consumed:(P1)C1"})
    EXPECT_EQ(std::count(rows.begin(), rows.end(), row), 1) << row << "\n" << out;
  /* the operation's occurrence in the process and the consumption */
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [0], Failed: [2], Errors: [0]")
      << out;
  EXPECT_EQ(summary_row(out, "Mfg Target", "LINK ROOT"),
            "Mfg Target LINK ROOT - Successfully: [0], Failed: [1]")
      << out;
  read_store();
  tag_t link_type = NULLTAG, link = NULLTAG;
  EXPECT_EQ(GRM_find_relation_type("ZANO_METarget", &link_type), 0);
  EXPECT_EQ(GRM_find_relation(latest_rev("PR-1"), latest_rev("P1"), link_type, &link), 0);
  EXPECT_EQ(link, NULLTAG);
  ITK_exit_module(TRUE);

  write("again.txt", options + header + "PR-1~A~OP-90~A~EC-K~A~OP-90~P1~A~C1~Consumed~Cell~\n");
  ASSERT_EQ(run("-i=again.txt -m=MFG -bf=parent_child"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [2], Failed: [0], Errors: [0]")
      << out;
  EXPECT_EQ(count_of(out, "EC ITEM CREATED"), 1u) << out;
  EXPECT_EQ(count_of(out, "LINKED"), 1u) << out;
  EXPECT_FALSE(contains(out, "LINK FOUND")) << out;
}

/* The Status and ReleaseDate of a BOM line release its change revision and
** nothing else: a line that takes no change (no child, or not both ECID and
** ECRev) is refused whole, the error naming the columns (the change's own
** among them), whatever the release and update options say; its occurrence
** is not added, nothing is released, and it is repeated once. A line with
** a change releases the change revision as before. */
TEST_F(BomChange, ReleaseOfALineWithoutAChangeIsRefused) {
  ASSERT_EQ(load("seed.txt", "!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const char head[] = "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Status~ReleaseDate";
  struct Case {
    const char *options, *line, *word, *columns;
  } cases[] = {
      {"", "P1~A~C1~A~~~Released~", "NOT ADDING", "Status"},
      {"UPDATE REVS = ON\nRELEASE ITEM = ON\n", "P1~A~C2~A~EC5~~Released~01-Jan-2026 10:00",
       "NOT ADDING", "ECID, Status, ReleaseDate"},
      /* a change named by its id alone is not made either */
      {"", "P1~A~C2~A~EC5~~~", "NOT ADDING", "ECID"},
      {"UPDATE ITEMS = ON\nUPDATE REVS = ON\n", "P1~A~~~~~Released~", "NOTHING DONE", "Status"},
      {"", "P1~A~C3~A~~A~~01-Jan-2026 10:00", "NOT ADDING", "ECRev, ReleaseDate"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(load("st.txt", std::string("EC TYPE = StdChange\nCREATE EC ITEMS = ON\n") +
                                 c.options + head + "\n" + c.line + "\n"),
              0)
        << out << err;
    EXPECT_EQ(read("st.rep"), std::string(head) + "\n" + c.line + "\n") << out;
    std::string error = "No engineering change given (ECID and ECRev): the values of " +
                        std::string(c.columns) + " are ignored!";
    EXPECT_TRUE(contains(read("st.log"), error)) << read("st.log");
    std::vector<std::string> rows = result_rows(out);
    ASSERT_EQ(rows.size(), 1u) << out;
    EXPECT_TRUE(contains(rows[0], std::string("P1 / A ") + c.word)) << out;
    EXPECT_FALSE(contains(out, "\nFinished Successfully.\n")) << out;
  }
  read_store();
  EXPECT_EQ(occurrences_in_view_of("P1"), 1) << "only the seeded occurrence";
  for (const char *item_id : {"P1", "C1", "C2", "C3"}) {
    tag_t rev = latest_rev(item_id);
    EXPECT_TRUE(tag_values(rev, "release_status_list").empty()) << item_id;
    EXPECT_TRUE(tag_values(item_of_id(item_id), "release_status_list").empty()) << item_id;
  }
  tag_t item = NULLTAG;
  EXPECT_EQ(ITEM_find_item("EC5", &item), 0);
  EXPECT_EQ(item, NULLTAG) << "no change made for a refused line";
  ITK_exit_module(TRUE);

  /* a line with its change releases the change revision alone */
  ASSERT_EQ(load("ec.txt", std::string("EC TYPE = StdChange\nCREATE EC ITEMS = ON\n") + head +
                               "\nP1~A~C2~A~EC6~A~Released~\n"),
            0)
      << out << err;
  EXPECT_EQ(read("ec.rep"), "") << out;
  read_store();
  EXPECT_EQ(shown_value(change_rev("EC6", "A"), "release_status_list"), "Released");
  EXPECT_TRUE(tag_values(latest_rev("C2"), "release_status_list").empty());
  EXPECT_EQ(occurrences_in_view_of("P1"), 2);
}

/* A change form whose relation to the change revision is made without its
** values (a value longer than the relation's attribute takes) is not kept:
** the relation is taken away again, the change row says RELATION REMOVED
** with the form's removal, and no row of the relating stands apart; a
** change the line made goes too, a change found stays without the form.
** The paste and the form count as failed, the line is repeated, and fed
** back with a value the relation takes, it relates one form to the change. */
TEST_F(BomChange, AChangeFormRelationMadeWithoutItsValuesGoesWithTheLine) {
  add_form_change();
  write("approval.txt",
        "class Approval ZanoRelation\n"
        "attr Approval approver string max=32\n"
        "object BusinessType | name=Approval | kind=relation | storage_class=Approval\n");
  load_schema(dir.file("approval.txt"));
  set_pref("ECM_form_relation Approval");
  const std::string options =
      "EC TYPE = FormChange\nCREATE EC ITEMS = ON\nEC FORMS LIST TO ADD = EcoForm\n";
  ASSERT_EQ(load("seed.txt", "EC TYPE = FormChange\nCREATE EC ITEMS = ON\n"
                             "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nP1~A~C3~A~EC41~A\n"),
            0)
      << out << err;
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Approval:approver\n";
  const std::string too_long(40, 'x');
  struct Case {
    const char *line, *change, *word; /* the line without its value */
  } cases[] = {
      {"P1~A~C1~A~EC40~A~", "EC40", "EC ITEM CREATED,RELATION REMOVED,FORM ATTACH ERROR,FORM REMOVED"},
      {"P1~A~C2~A~EC41~A~", "EC41", "EC FOUND,RELATION REMOVED,FORM ATTACH ERROR,FORM REMOVED"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.change);
    const std::string data = header + c.line + too_long + "\n";
    ASSERT_EQ(load("ec.txt", options + data), 0) << out << err;
    EXPECT_TRUE(contains(out, c.word)) << out;
    EXPECT_EQ(count_of(out, "RELATION REMOVED"), 1u) << out;
    for (const std::string &row : result_rows(out))
      EXPECT_NE(row.rfind("RELATION", 0), 0u) << "a row of the relating alone: " << row;
    EXPECT_TRUE(contains(read("ec.log"), "is too long")) << read("ec.log");
    EXPECT_EQ(read("ec.rep"), data) << out;
    EXPECT_EQ(summary_row(out, "Relations", "PASTED"),
              "Relations PASTED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
              "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    read_store();
    const std::string form = std::string(c.change) + "/A-EcoForm";
    EXPECT_TRUE(objects_named(form.c_str(), "EcoForm").empty());
    if (std::string(c.change) == "EC40") {
      EXPECT_EQ(change_rev(c.change, "A"), NULLTAG);
    } else {
      EXPECT_TRUE(related_objects(change_rev(c.change, "A"), "Approval").empty());
    }
    ITK_exit_module(TRUE);

    ASSERT_EQ(load("again.txt", options + header + c.line + "erin\n"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    const std::vector<tag_t> forms = related_objects(change_rev(c.change, "A"), "Approval");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(objects_named(form.c_str(), "EcoForm"), forms);
    EXPECT_EQ(relation_text_value(change_rev(c.change, "A"), forms[0], "Approval", "approver"),
              "erin");
    ITK_exit_module(TRUE);
  }
}

/* A change's status saved in the older effectivity form keeps a unit or
** date range in the status itself, with no place for an end item, and the
** change is the only object a BOM line releases: an EffEndItem column
** stops the run at the header (exit code 2, naming the column and the
** mode), whether the environment asks for that form or the store is not in
** its current effectivity mode, before any line; nothing is made. An EffID
** column goes on: the occurrence takes it as its effectivity. */
TEST_F(BomChange, AnEndItemInTheOlderEffectivityFormStopsTheRun) {
  /* the older form asked for by the environment, or kept by the store */
  struct OlderForm {
    const char *mode, *environment;
    bool store_older;
  };
  for (const OlderForm &c : {OlderForm{"BOM", "QOR_UPLOAD_SAVE_PRE_V7_EFF=1", false},
                             OlderForm{"BOM_ADD", "", true}}) {
    SCOPED_TRACE(c.mode);
    ITK_exit_module(TRUE);
    fresh_store();
    write("items.txt", kItems);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    if (c.store_older) {
      read_store();
      ASSERT_EQ(VELMORA_set_store_setting("v7_effectivity_mode", "false"), 0);
      ITK_exit_module(TRUE);
    }
    const std::string args = std::string(" -m=") + c.mode + " -bf=parent_child -vt=view";
    write("end.txt", "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
                         "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Status~UnitStart~EffEndItem\n"
                         "P1~A~C1~A~EC1~A~Released~3~C3\n");
    EXPECT_EQ(run("-i=end.txt" + args, c.environment), 2) << out << err;
    EXPECT_TRUE(contains(out, std::string("The column 'EffEndItem' at position 9 is not used in "
                                          "the ") +
                                  c.mode +
                                  " mode: its values would be ignored (statuses are saved in the "
                                  "older effectivity form"))
        << out;
    EXPECT_EQ(count_of(out, "CREATED"), 0u) << out;
    read_store();
    EXPECT_EQ(occurrences_in_view_of("P1"), -1) << "no view made";
    tag_t change = NULLTAG;
    EXPECT_EQ(ITEM_find_item("EC1", &change), 0);
    EXPECT_EQ(change, NULLTAG);
    ITK_exit_module(TRUE);

    write("id.txt", "!~ItemID~RevID~ChildID~ChildRev~EffID~UnitStart\nP1~A~C1~A~E1~3\n");
    EXPECT_EQ(run("-i=id.txt" + args, c.environment), 0) << out << err;
    EXPECT_EQ(read("id.rep"), "") << out;
    EXPECT_TRUE(contains(out, "EFF 'E1' CREATED, EFF ATTACHED")) << out;
    read_store();
    EXPECT_EQ(occurrences_in_view_of("P1"), 1);
  }
}
