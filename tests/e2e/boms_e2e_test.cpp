/* The BOM modes as the real program runs them on a fresh store: the view
** type of the run, structures built with BOM and added to with BOM_ADD,
** the same file again, and bad cells, each checked against the rows, the
** repeat file, the totals and the structures read back from the store. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "line_accounting.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora_fixture.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/ps.h"
#include "velmora/res.h"

using namespace qor_test;

/* A -vt= naming no view type stops the run at the header with exit code 2,
** before any data line; the site's default and a named type that exists
** let it go on. */
TEST(BomViewType, UnknownViewTypeStopsTheRun) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  write_file(dir.file("bom.txt"), "!~ItemID~RevID~ChildID\nP100~A~C100\n");
  std::string out, err;
  std::string login = "-u=admin -p='" + store.password + "' -i=bom.txt -m=bom -bf=parent_child ";

  EXPECT_EQ(
      run_program("qor_upl/qor_data_upload", login + "-vt=NoSuchView", store, dir, &out, &err), 2)
      << out;
  EXPECT_NE(out.find("[CLA] VIEW TYPE                           =  [NoSuchView]\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nERROR: Cannot find View Type [NoSuchView]!\n\nLogging out...\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("and Exiting...\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("P100"), std::string::npos) << "no data line is processed";

  for (const std::string &view_type : {std::string(""), std::string("-vt=view")}) {
    run_program("qor_upl/qor_data_upload", login + view_type, store, dir, &out, &err);
    EXPECT_EQ(out.find("Cannot find View Type"), std::string::npos) << view_type << out;
    EXPECT_EQ(out.find("Failed to get default view type"), std::string::npos) << view_type << out;
  }
}

/* "ON:" header columns name occurrence note types: known types are taken,
** an unknown type is reported and stops the run at the header, and so do
** more note columns than the table holds (20). */
TEST(BomNoteColumns, NoteTypesOfTheHeader) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string login = "-u=admin -p='" + store.password + "' -i=bom.txt -m=bom -bf=parent_child";
  std::string many;
  for (int i = 0; i < 21; i++) many += "~ON:Comment";
  struct {
    std::string columns;
    int exit_code;
    const char *message;
  } cases[] = {
      {"~ON:Comment~ON:Position", 0, nullptr},
      {"~ON:Comment~ON:Remark", 2,
       "\n** ERROR: Note type 'Remark' not found.  Use ORVEN to create it.\n"},
      {many, 2, "no more than 20 occurrence note columns"},
  };
  for (const auto &c : cases) {
    write_file(dir.file("bom.txt"), "!~ItemID~RevID~ChildID" + c.columns + "\n");
    std::string out, err;
    EXPECT_EQ(run_program("qor_upl/qor_data_upload", login, store, dir, &out, &err), c.exit_code)
        << out;
    bool stopped =
        out.find("\n** ERROR: Exiting due to problems in header line!\n\n") != std::string::npos;
    EXPECT_EQ(stopped, c.exit_code == 2) << c.columns << out;
    if (c.message != nullptr) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("Note type 'Comment'"), std::string::npos) << out;
  }
}

namespace {

/* The items the structures are made of, made by an items run. */
const char kItems[] =
    "!~ItemID~RevID\n"
    "P1~A\nP2~A\nSUB~A\nC1~A\nC2~A\nC3~A\n";

const char kBomArgs[] = "-m=BOM -bf=parent_child -vt=view";
const char kBomAddArgs[] = "-m=BOM_ADD -bf=parent_child -vt=view";

class BomUpload : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Runs the items file, then P2's structure of one C1, so that P2 has a
  ** BOM view revision before the file under test. */
  void seed() {
    write("items.txt", kItems);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt", "!~ItemID~RevID~ChildID~ChildRev\nP2~A~C1~A\n");
    ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }

  /* The structure of the item's latest revision in the "view" view type, as
  ** "child id:seq no" per occurrence in creation order, with "+sub id" for
  ** each substitute; "none" when the revision has no such BOM view
  ** revision. */
  std::vector<std::string> structure(const char *item_id) {
    tag_t item = NULLTAG, rev = NULLTAG;
    EXPECT_EQ(ITEM_find_item(item_id, &item), 0);
    EXPECT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
    int count = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(rev, &count, &bvrs), 0);
    tag_t bvr = NULLTAG;
    for (int i = 0; i < count; i++) {
      tag_t bv = NULLTAG, type = NULLTAG;
      char *name = nullptr;
      EXPECT_EQ(PS_ask_bom_view_of_bvr(bvrs[i], &bv), 0);
      EXPECT_EQ(PS_ask_bom_view_type(bv, &type), 0);
      EXPECT_EQ(PS_ask_view_type_name(type, &name), 0);
      if (name != nullptr && std::string(name) == "view") bvr = bvrs[i];
      MEM_free(name);
    }
    MEM_free(bvrs);
    if (bvr == NULLTAG) return {"none"};
    std::vector<std::string> occurrences;
    tag_t *occs = nullptr;
    EXPECT_EQ(PS_list_occurrences_of_bvr(bvr, &count, &occs), 0);
    for (int i = 0; i < count; i++) {
      std::string text =
          item_id_of(tag_value(occs[i], "child_item")) + ":" + text_value(occs[i], "seq_no");
      occurrences.push_back(text + substitute_ids(occs[i]));
    }
    MEM_free(occs);
    return occurrences;
  }
  using Structure = std::vector<std::string>;

  /* Makes the items of the lines (items mode), then the structures of the
  ** lines (BOM mode), each run without a repeat line. */
  void make(const std::string &item_lines, const std::string &structure_lines) {
    write("items.txt", "!~ItemID~RevID\n" + item_lines);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt", "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo\n" + structure_lines);
    ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }

  /* The names of the item and its latest revision after a run, as
  ** "item/revision". */
  std::string names_of(const char *item_id) {
    read_store();
    tag_t item = item_of_id(item_id);
    std::string names =
        text_value(item, "object_name") + "/" + text_value(latest_rev_of(item), "object_name");
    ITK_exit_module(TRUE);
    return names;
  }

  /* The structure of the item as the store holds it after a run. */
  Structure structure_of(const char *item_id) {
    read_store();
    Structure occurrences = structure(item_id);
    ITK_exit_module(TRUE);
    return occurrences;
  }

  /* The parent's "view" view revision of its latest revision (NULLTAG for
  ** none), in the session read_store opened. */
  static tag_t view_revision_of(const char *item_id) {
    tag_t rev = latest_rev_of(item_of_id(item_id));
    int count = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(rev, &count, &bvrs), 0);
    tag_t bvr = count == 1 ? bvrs[0] : NULLTAG;
    MEM_free(bvrs);
    return bvr;
  }

  /* What the store holds of the item after a run: the owners of the item
  ** and of its view revision, whether the view revision is precise, its
  ** child items in creation order, and whether the legacy option Color is
  ** there, as "owner/view owner/precise|imprecise/children/option|none". */
  std::string parent_state(const char *item_id) {
    read_store();
    tag_t bvr = view_revision_of(item_id);
    std::string state = shown_value(item_of_id(item_id), "owning_user") + "/";
    if (bvr == NULLTAG) {
      state += "no view";
    } else {
      logical precise = FALSE;
      EXPECT_EQ(PS_ask_is_bvr_precise(bvr, &precise), 0);
      state += shown_value(bvr, "owning_user") + "/" + (precise ? "precise" : "imprecise") + "/";
      int count = 0;
      tag_t *occs = nullptr;
      EXPECT_EQ(PS_list_occurrences_of_bvr(bvr, &count, &occs), 0);
      std::string children;
      for (int i = 0; i < count; i++)
        children += (i ? "," : "") + item_id_of(tag_value(occs[i], "child_item"));
      MEM_free(occs);
      state += children;
    }
    state += std::string("/") + (find_legacy_option(item_id, "Color") == 0 ? "option" : "none");
    ITK_exit_module(TRUE);
    return state;
  }

  /* The "Occs" summary rows the run printed, created, updated and deleted,
  ** each after a "|". */
  std::string occs_rows() const {
    std::string rows;
    for (const char *action : {"CREATED", "UPDATED", "DELETED"}) {
      std::string row = summary_row(out, "Occs", action);
      if (!row.empty()) rows += "|" + row;
    }
    return rows;
  }
};

/* A two-level structure of three parents: P1 (no BOM view revision yet,
** with SUB twice), SUB below it, P2 (which has one: refused in BOM mode)
** and PX (missing: every line of it is rejected). */
const char kStructure[] =
    "!~ItemID~RevID~ChildID~ChildRev~OccQty~SeqNo\n"
    "P1~A~C1~A~~10\n"
    "P1~A~SUB~A~2~20\n"
    "SUB~A~C2~A~~10\n"
    "SUB~A~C3~~~20\n"
    "P2~A~C2~A~~30\n"
    "PX~A~C1~A~~10\n"
    "PX~A~C2~A~~20\n";

}  // namespace

TEST_F(BomUpload, TwoLevelStructureOfThreeParents) {
  seed();
  write("bom.txt", kStructure);
  ASSERT_EQ(run(std::string("-i=bom.txt ") + kBomArgs), 0) << out << err;

  /* the new structures and their rows */
  EXPECT_EQ(count_of(out, "BVR CREATED"), 2u) << out;       /* P1, SUB */
  EXPECT_EQ(count_of(out, ", ADD OCCURRENCE "), 4u) << out; /* C1, SUB, C2, C3 */
  EXPECT_EQ(count_of(out, "ADD OCCURRENCE 2"), 1u) << out;  /* SUB's second */
  EXPECT_EQ(count_of(out, "BVR EXISTS"), 1u) << out;        /* P2 */
  EXPECT_EQ(count_of(out, "SAME BAD PARENT"), 1u) << out;   /* PX's second line */
  EXPECT_EQ(count_of(out, "BAD PARENT"), 4u) << out;        /* P2's child, PX's two and the same */
  EXPECT_TRUE(contains(
      out, "Occs             CREATED          - Successfully: [5], \tFailed: [3], Errors: [0]\n"))
      << out;
  EXPECT_TRUE(
      contains(out, "Bad              PARENT Occs      - Successfully: [0], \tFailed: [3]\n"))
      << out;
  EXPECT_TRUE(
      contains(out, "BVRs             CREATED          - Successfully: [2], \tFailed: [1]\n"))
      << out;

  std::string log = read("bom.log");
  EXPECT_TRUE(
      contains(log, "The Item Rev \"P2/A\" already has a Bom View Revision of type \"view\""))
      << log;
  EXPECT_TRUE(contains(log, "PARENT ITEM 'PX' does not exist!")) << log;
  EXPECT_EQ(read("bom.rep"),
            "!~ItemID~RevID~ChildID~ChildRev~OccQty~SeqNo\n"
            "P2~A~C2~A~~30\n"
            "PX~A~C1~A~~10\n"
            "PX~A~C2~A~~20\n");

  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C1:10", "SUB:20", "SUB:20"}));
  EXPECT_EQ(structure("SUB"), (Structure{"C2:10", "C3:20"}));
  EXPECT_EQ(structure("P2"), (Structure{"C1:"}));
  tag_t missing = NULLTAG;
  EXPECT_EQ(ITEM_find_item("PX", &missing), 0);
  EXPECT_EQ(missing, NULLTAG);
}

/* The same file again in BOM mode finds every structure made: each is
** refused, nothing is added twice, and every line goes to the repeat
** file. */
TEST_F(BomUpload, SecondRunOfTheSameFileDuplicatesNothing) {
  seed();
  write("bom.txt", kStructure);
  ASSERT_EQ(run(std::string("-i=bom.txt ") + kBomArgs), 0) << out << err;
  ASSERT_EQ(run(std::string("-i=bom.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(count_of(out, "BVR CREATED"), 0u) << out;
  EXPECT_EQ(count_of(out, "ADD OCCURRENCE"), 0u) << out;
  EXPECT_EQ(count_of(out, "BVR EXISTS"), 3u) << out;
  EXPECT_EQ(read("bom.rep"), std::string(kStructure));
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C1:10", "SUB:20", "SUB:20"}));
  EXPECT_EQ(structure("SUB"), (Structure{"C2:10", "C3:20"}));
  EXPECT_EQ(structure("P2"), (Structure{"C1:"}));
}

/* BOM_ADD adds to the structures that exist and makes the missing one; an
** Alternates cell gives its occurrence a substitute, an empty one none. */
TEST_F(BomUpload, BomAddAddsToExistingStructures) {
  seed();
  write("add.txt",
        "!~ItemID~RevID~ChildID~ChildRev~SeqNo~Alternates\n"
        "SUB~A~C1~A~10~\n"
        "P2~A~C2~A~20~C3\n"
        "P2~A~C3~A~30~\n");
  ASSERT_EQ(run(std::string("-i=add.txt ") + kBomAddArgs), 0) << out << err;
  EXPECT_EQ(count_of(out, "ADD OCCURRENCE"), 3u) << out;
  EXPECT_EQ(count_of(out, "ADD ALTERNATE"), 1u) << out;
  EXPECT_EQ(count_of(out, "BVR CREATED"), 1u) << out; /* SUB */
  EXPECT_TRUE(
      contains(out, "Alts             ADDED            - Successfully: [1], \tFailed: [0]\n"))
      << out;
  /* P2, the last parent, changed: counted when the input ends */
  EXPECT_TRUE(
      contains(out, "BVRs             UPDATED          - Successfully: [1], \tFailed: [0]\n"))
      << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  EXPECT_EQ(read("add.rep"), "");

  read_store();
  EXPECT_EQ(structure("P2"), (Structure{"C1:", "C2:20+C3", "C3:30"}));
  EXPECT_EQ(structure("SUB"), (Structure{"C1:10"}));
}

/* Bad cells: each line gets an error row and its copy in the repeat file,
** and adds nothing; the good line between them is added. */
TEST_F(BomUpload, BadCellsAreErrorsOfTheirLines) {
  seed();
  std::string long_id(129, 'L');
  struct Case {
    std::string line, error;
  } cases[] = {
      /* a predecessor that is no sibling cannot be linked: no occurrence */
      {"P1~A~C3~A~~P9", "Predecessor 'P9' is not among the parent's listed child lines"},
      {"P1~A~C1~A~-2~", "Invalid OccQty [-2] for [C1] in [P1/A]!"},
      {"P1~A~C9~A~~", "CHILD ITEM 'C9' does not exist!"},
      {"P1~A~C2~Z~~", "CHILD REV  'C2 / Z' does not exist!"},
      {"P1~A~" + long_id + "~A~~", ""}, /* the item logic names the over-long id */
      {long_id + "~A~C1~A~~", "BAD PARENT"},
  };
  std::string file = "!~ItemID~RevID~ChildID~ChildRev~OccQty~Predecessor\nP1~A~C2~A~1~\n";
  std::string repeat = "!~ItemID~RevID~ChildID~ChildRev~OccQty~Predecessor\n";
  for (const Case &c : cases) {
    file += c.line + "\n";
    repeat += c.line + "\n";
  }
  write("bad.txt", file);
  ASSERT_EQ(run(std::string("-i=bad.txt ") + kBomAddArgs), 0) << out << err;
  EXPECT_EQ(read("bad.rep"), repeat);
  std::string log = read("bad.log");
  for (const Case &c : cases) {
    EXPECT_TRUE(contains(log, c.error)) << c.error << "\n" << log;
  }
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

  read_store();
  /* the good line */
  EXPECT_EQ(structure("P1"), (Structure{"C2:"}));
}

/* How lines form parent groups, in BOM_ADD: a missing parent's lines are
** each rejected; a parent-only first line gets its row and the next line
** of the parent names the parent again; a parent met again after another
** is looked up again and added to; a line naming a change still adds its
** child, and the change, which this build cannot make, is its error;
** with USE PS CREATE OCC the occurrences are made without a window. */
TEST_F(BomUpload, ParentGroups) {
  seed();
  struct Case {
    const char *name, *options, *lines;
    /* a text in the output ("log:" text: in the output log) and its times */
    std::vector<std::pair<std::string, size_t>> counts;
    const char *structure_of;
    Structure structure;
    size_t repeated; /* data lines in the repeat file */
  } cases[] = {
      {"missing parent",
       "",
       "PX~A~C1~~\nPX~A~C2~~\nPX~A~C3~~\n",
       {{"SAME BAD PARENT", 2},
        {"BAD PARENT", 5},
        {"Bad              PARENTS          - Successfully: [0], \tFailed: [1]\n", 1},
        {"Bad              PARENT Occs      - Successfully: [0], \tFailed: [3]\n", 1}},
       "P1",
       {"none"},
       3},
      {"parent-only first line",
       "",
       "P1~A~~~\nP1~A~C1~~\nP1~A~C2~~\n",
       {{"P1 / A", 2}, {"BVR CREATED", 1}, {"ADD OCCURRENCE", 2}},
       "P1",
       {"C1:", "C2:"},
       0},
      {"a parent met again",
       "",
       "P1~A~C1~~\nSUB~A~C2~~\nP1~A~C3~~\n",
       {{"BVR CREATED", 2}, {"ADD OCCURRENCE", 3}},
       "P1",
       {"C1:", "C3:"},
       0},
      /* no change type: the change row says so, and the change the line
      ** names is not made, which is an error of the line */
      {"a line naming a change",
       "",
       "P1~A~C1~EC-1~A\n",
       {{"EngChange ()", 1}, {"NO EC TYPE", 1}, {"ADD OCCURRENCE", 1}, {"OCCURRENCE REMOVED", 1}},
       "P1",
       {"none"}, /* the failed line's occurrence is taken away, its empty new view too */
       1},
      {"USE PS CREATE OCC",
       "USE PS CREATE OCC = ON\n",
       "P1~A~C1~~\nP1~A~C2~~\n",
       {{"ADD OCCURRENCE", 2}, {"\nFinished Successfully.\n", 1}},
       "P1",
       {"C1:", "C2:"},
       0},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    /* each case on parents of its own: P1 and SUB made anew */
    std::string suffix = std::to_string(++n);
    std::string items = "!~ItemID~RevID\nP1" + suffix + "~A\nSUB" + suffix + "~A\n";
    write("items.txt", items);
    ASSERT_EQ(run("-i=items.txt"), 0) << out;
    std::string lines = c.lines, file = c.options;
    file += "!~ItemID~RevID~ChildID~ECID~ECRev\n";
    for (size_t at = 0; at < lines.size();) {
      size_t end = lines.find('\n', at);
      std::string line = lines.substr(at, end - at);
      for (const char *parent : {"P1~", "SUB~"})
        if (line.rfind(parent, 0) == 0)
          line = std::string(parent, std::strlen(parent) - 1) + suffix +
                 line.substr(std::strlen(parent) - 1);
      file += line + "\n";
      at = end + 1;
    }
    write("groups.txt", file);
    ASSERT_EQ(run(std::string("-i=groups.txt ") + kBomAddArgs), 0) << out << err;
    for (const auto &count : c.counts) {
      std::string text = count.first, where = out;
      if (text == "P1 / A") text = "P1" + suffix + " / A";
      if (text.rfind("log:", 0) == 0) {
        text = text.substr(4);
        where = read("groups.log");
      }
      EXPECT_EQ(count_of(where, text), count.second) << text << "\n" << where;
    }
    std::string repeat = read("groups.rep");
    EXPECT_EQ(repeat.empty() ? 0 : count_of(repeat, "\n") - 1, c.repeated) << repeat;
    read_store();
    std::string parent = std::string(c.structure_of) + suffix;
    EXPECT_EQ(structure(parent.c_str()), c.structure);
    ITK_exit_module(TRUE);
  }
}

/* Cells an occurrence cannot take make no occurrence: a Qty that is no
** quantity, an OccType that is not registered, an effectivity date that is
** no date. The lines are repeated, and their repeat file fed back twice
** adds nothing; corrected, it adds each child once. */
TEST_F(BomUpload, BadOccurrenceCellsMakeNoOccurrence) {
  seed();
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Qty~OccType~EffID~EffStartDate\n";
  const std::string bad =
      "P1~A~C1~A~abc~~~\n"
      "P1~A~C2~A~1~Bogus~~\n"
      "P1~A~C3~A~1~~EF3~32-Jan-2027 00:00\n";
  write("cells.txt", header + bad + "P1~A~SUB~A~2~~~\n");
  ASSERT_EQ(run(std::string("-i=cells.txt ") + kBomAddArgs), 0) << out << err;
  EXPECT_EQ(read("cells.rep"), header + bad) << out;
  std::string log = read("cells.log");
  for (const char *error : {"invalid quantity 'abc'", "Occurrence type 'Bogus' not found!"})
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  EXPECT_FALSE(contains(out, "EFF 'EF3' CREATED")) << out;
  for (int again = 0; again < 2; again++) {
    write("again.txt", read(again == 0 ? "cells.rep" : "again.rep"));
    ASSERT_EQ(run(std::string("-i=again.txt ") + kBomAddArgs), 0) << out << err;
    EXPECT_EQ(read("again.rep"), header + bad) << out;
  }
  write("fixed.txt", header +
                         "P1~A~C1~A~3~~~\n"
                         "P1~A~C2~A~1~Standard~~\n"
                         "P1~A~C3~A~1~~EF3~31-Jan-2027 00:00\n");
  ASSERT_EQ(run(std::string("-i=fixed.txt ") + kBomAddArgs), 0) << out << err;
  EXPECT_EQ(read("fixed.rep"), "") << out;
  EXPECT_TRUE(contains(out, "EFF 'EF3' CREATED, EFF ATTACHED")) << out;

  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"SUB:", "C1:", "C2:", "C3:"}));
}

/* A new parent whose every line fails keeps no BOM view and no BOM view
** revision: fed back once its children exist, its lines build the
** structure as a first run would. */
TEST_F(BomUpload, NewParentWithoutAnyChildKeepsNoEmptyStructure) {
  seed();
  const std::string file = "!~ItemID~RevID~ChildID~ChildRev\nP1~A~C8~A\nP1~A~C9~A\n";
  write("missing.txt", file);
  ASSERT_EQ(run(std::string("-i=missing.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(read("missing.rep"), file) << out;
  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"none"}));
  int count = 0;
  tag_t *views = nullptr;
  ASSERT_EQ(ITEM_list_bom_views(item_of_id("P1"), &count, &views), 0);
  MEM_free(views);
  EXPECT_EQ(count, 0);
  ITK_exit_module(TRUE);

  write("children.txt", "!~ItemID~RevID\nC8~A\nC9~A\n");
  ASSERT_EQ(run("-i=children.txt"), 0) << out << err;
  write("again.txt", read("missing.rep"));
  ASSERT_EQ(run(std::string("-i=again.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_EQ(count_of(out, "BVR CREATED"), 1u) << out;
  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C8:", "C9:"}));
}

/* A file whose first data lines name no parent: there is no earlier
** parent for them to share, so a child line is a bad parent's line, an
** error repeated as written, in both modes; a line naming only its SeqNo
** is refused for the value no child takes, and a child line adds no
** occurrence anywhere. The parent after them gets its child. */
TEST_F(BomUpload, FirstLinesWithoutParentAreBadParents) {
  seed();
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~OccQty~SeqNo\n";
  const std::string no_parent = "~~~~~10\n~~C1~A~~20\n";
  struct {
    const char *args, *good_line;
  } runs[] = {{kBomArgs, "P1~A~C2~A~~30\n"}, {kBomAddArgs, "P1~A~C3~A~~40\n"}};
  for (const auto &r : runs) {
    SCOPED_TRACE(r.args);
    const std::string file = header + no_parent + r.good_line;
    write("orphans.txt", file);
    ASSERT_EQ(run(std::string("-i=orphans.txt ") + r.args), 0) << out << err;
    std::string log = read("orphans.log"), repeat = read("orphans.rep");
    EXPECT_EQ(repeat, header + no_parent) << out;
    std::vector<std::string> broken = line_accounting_faults(
        "BOM", file, out, log, repeat, {"~~~~~10", "~~C1~A~~20"});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_TRUE(contains(log, "No ChildID given: the values of SeqNo are ignored!")) << log;
    EXPECT_TRUE(contains(log, "BAD PARENT")) << log;
    EXPECT_FALSE(contains(out, "NOTHING TO DO")) << out;
    ITK_exit_module(TRUE);
  }
  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C2:30", "C3:40"}));
  EXPECT_EQ(structure("C1"), (Structure{"none"}));
  EXPECT_EQ(structure("P2"), (Structure{"C1:"}));
}

/* A FolderContents column names a folder whose contents only the workflow
** mode uses: in the BOM modes it stops the run at the header with exit
** code 2, naming the column, before any line is loaded. */
TEST_F(BomUpload, FolderContentsColumnStopsTheRun) {
  seed();
  for (const char *mode : {"BOM", "BOM_ADD"}) {
    write("contents.txt", "!~ItemID~RevID~ChildID~ChildRev~FolderContents\nP1~A~C1~A~Stuff\n");
    EXPECT_EQ(run(std::string("-i=contents.txt -bf=parent_child -vt=view -m=") + mode), 2)
        << mode << out;
    EXPECT_TRUE(contains(out, std::string("The column 'FolderContents' at position 5 is not "
                                          "used in the ") +
                                  mode + " mode"))
        << mode << out;
    EXPECT_FALSE(contains(out, "ADD OCCURRENCE")) << mode << out;
  }
  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"none"}));
}

/* With CREATE CICO on, BOM_ADD checks out the BOM view and BOM view
** revision it makes for a new structure, once they are stored: the line is
** done, with its occurrence, and both views are reserved. */
TEST_F(BomUpload, BomAddChecksOutTheViewsItMakes) {
  seed();
  const std::string file = "CREATE CICO = ON\n!~ItemID~RevID~ChildID~ChildRev\nSUB~A~C1~A\n";
  write("cico.txt", file);
  ASSERT_EQ(run(std::string("-i=cico.txt ") + kBomAddArgs), 0) << out << err;
  std::vector<std::string> broken =
      line_accounting_faults("BOM_ADD", file, out, read("cico.log"), read("cico.rep"), {});
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  EXPECT_EQ(count_of(out, "BVR CREATED"), 1u) << out;
  read_store();
  EXPECT_EQ(structure("SUB"), (Structure{"C1:"}));
  int count = 0;
  tag_t *bvrs = nullptr;
  ASSERT_EQ(ITEM_rev_list_bom_view_revs(latest_rev_of(item_of_id("SUB")), &count, &bvrs), 0);
  ASSERT_EQ(count, 1);
  tag_t bvr = bvrs[0], bv = NULLTAG;
  MEM_free(bvrs);
  ASSERT_EQ(PS_ask_bom_view_of_bvr(bvr, &bv), 0);
  for (tag_t view : {bv, bvr}) {
    logical reserved = FALSE;
    EXPECT_EQ(RES_is_checked_out(view, &reserved), 0);
    EXPECT_TRUE(reserved);
  }
}

/* The line's item and revision columns are the child's on a line with a
** child, the parent's on a line that names only the parent. That object,
** found and left as it is (UPDATE ITEMS and UPDATE REVS off), takes none of
** them: a cell it does not hold refuses the line before its occurrence is
** added, with an error naming the columns and the note of the option, and
** the line is repeated; so does a line that repeats the child or the parent
** of the line before it. Equal or empty cells ask for nothing. Fed back
** with the updates on, every refused line goes through: the objects take
** the values and the structures hold one occurrence per line. */
TEST_F(BomUpload, AFoundObjectLeftAsItIsRefusesLineValuesItDoesNotHold) {
  write("items.txt",
        "!~ItemID~RevID~I:gov_classification~R:gov_classification\n"
        "P-1~A~~\nP-2~A~~\nP-3~A~~\nP-4~A~~\nP-5~A~~\nP-6~A~~\nP-7~A~~\nP-8~A~~\n"
        "C-1~A~old~oldr\nC-2~A~old~oldr\nC-3~A~old~oldr\nC-4~A~v4~r4\nC-5~A~old~oldr\n"
        "C-6~A~old~oldr\nC-7~A~old~oldr\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  ASSERT_EQ(read("items.rep"), "") << out;
  const std::string header =
      "!~ParentID~ParentRev~ChildID~ChildRev~I:gov_classification~R:gov_classification~Name\n";
  const std::string off = "UPDATE ITEMS = OFF\nUPDATE REVS = OFF\n";
  const std::string on = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  struct Case {
    const char *name;
    std::string options, lines, repeated;
    std::vector<std::string> errors; /* in the output log */
    const char *parent;
    Structure structure, structure_fed_back;
    /* item and revision holding the values after the run, and fed back */
    const char *object, *item_value, *rev_value, *item_fed_back, *rev_fed_back;
  } cases[] = {
      {"child line",
       off,
       "P-1~A~C-1~A~X~Y~\n",
       "P-1~A~C-1~A~X~Y~\n",
       {"The item [C-1] is found and UPDATE ITEMS is off: the values of I:gov_classification "
        "are ignored!",
        "The revision [C-1 / A] is found and UPDATE REVS is off: the values of "
        "R:gov_classification are ignored!"},
       "P-1",
       {"none"},
       {"C-1:"},
       "C-1",
       "old",
       "oldr",
       "X",
       "Y"},
      {"parent-only line",
       off,
       "P-2~A~~~X~Y~\n",
       "P-2~A~~~X~Y~\n",
       {"The item [P-2] is found and UPDATE ITEMS is off: the values of I:gov_classification "
        "are ignored!",
        "The revision [P-2 / A] is found and UPDATE REVS is off: the values of "
        "R:gov_classification are ignored!"},
       "P-2",
       {"none"},
       {"none"},
       "P-2",
       "",
       "",
       "X",
       "Y"},
      {"same-child line",
       off,
       "P-3~A~C-2~A~old~oldr~\nP-3~A~C-2~A~X~oldr~\n",
       "P-3~A~C-2~A~X~oldr~\n",
       {"The item [C-2] is found and UPDATE ITEMS is off: the values of I:gov_classification "
        "are ignored!"},
       "P-3",
       {"C-2:"},
       {"C-2:", "C-2:"},
       "C-2",
       "old",
       "oldr",
       "X",
       "oldr"},
      {"same-parent line that names no child",
       off,
       "P-4~A~C-3~A~~~\nP-4~A~~~X~~\n",
       "P-4~A~~~X~~\n",
       {"The item [P-4] is found and UPDATE ITEMS is off: the values of I:gov_classification "
        "are ignored!"},
       "P-4",
       {"C-3:"},
       {"C-3:"},
       "P-4",
       "",
       "",
       "X",
       ""},
      {"equal and empty cells",
       off,
       "P-5~A~C-4~A~v4~r4~\nP-5~A~C-4~A~~r4~\nP-5~A~~~~~\n",
       "",
       {},
       "P-5",
       {"C-4:", "C-4:"},
       {"C-4:", "C-4:"},
       "C-4",
       "v4",
       "r4",
       "v4",
       "r4"},
      /* the name of the child (and of its revision): theirs, no BOM view's */
      {"child's name",
       off,
       "P-7~A~C-6~A~~~Other\n",
       "P-7~A~C-6~A~~~Other\n",
       {"The item [C-6] is found and UPDATE ITEMS is off: the values of Name are ignored!",
        "The revision [C-6 / A] is found and UPDATE REVS is off: the values of Name are "
        "ignored!"},
       "P-7",
       {"none"},
       {"C-6:"},
       "C-6",
       "old",
       "oldr",
       "old",
       "oldr"},
      {"updates on",
       on,
       "P-6~A~C-5~A~X~Y~\n",
       "",
       {},
       "P-6",
       {"C-5:"},
       {"C-5:"},
       "C-5",
       "X",
       "Y",
       "X",
       "Y"},
      /* a repeated child is updated again with the values of its own line */
      {"same-child line, updates on",
       on,
       "P-8~A~C-7~A~X~Y~\nP-8~A~C-7~A~Z~Y~\n",
       "",
       {},
       "P-8",
       {"C-7:", "C-7:"},
       {"C-7:", "C-7:"},
       "C-7",
       "Z",
       "Y",
       "Z",
       "Y"},
  };
  auto values_of = [this](const char *item_id) {
    read_store();
    tag_t item = NULLTAG, rev = NULLTAG;
    EXPECT_EQ(ITEM_find_item(item_id, &item), 0);
    EXPECT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
    std::pair<std::string, std::string> values = {text_value(item, "gov_classification"),
                                                  text_value(rev, "gov_classification")};
    ITK_exit_module(TRUE);
    return values;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write("held.txt", c.options + header + c.lines);
    ASSERT_EQ(run(std::string("-i=held.txt ") + kBomAddArgs), 0) << out << err;
    std::string log = read("held.log");
    for (const std::string &error : c.errors) EXPECT_TRUE(contains(log, error)) << log;
    EXPECT_EQ(count_of(log, "are ignored!"), c.errors.size()) << log;
    EXPECT_EQ(read("held.rep"), c.repeated.empty() ? "" : header + c.repeated) << out;
    EXPECT_EQ(contains(out, "VALUES IGNORED (UPDATE ITEMS is OFF)"), !c.errors.empty()) << out;
    EXPECT_EQ(structure_of(c.parent), c.structure) << out;
    EXPECT_EQ(values_of(c.object),
              std::make_pair(std::string(c.item_value), std::string(c.rev_value)));
    if (c.repeated.empty()) continue;

    write("again.txt", on + header + c.repeated);
    ASSERT_EQ(run(std::string("-i=again.txt ") + kBomAddArgs), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_EQ(structure_of(c.parent), c.structure_fed_back) << out;
    EXPECT_EQ(values_of(c.object),
              std::make_pair(std::string(c.item_fed_back), std::string(c.rev_fed_back)));
  }
}

/* No step of the BOM modes brings a revision to another sequence: a
** RevSeqID cell is held to the revision the line's columns are (the
** child's on a line with a child, the parent's on a line that names only
** the parent), found or made. One at another sequence refuses the line,
** naming the revision and the column: what the line made goes again,
** nothing is added, no sequence is made. An equal or empty cell asks for
** nothing. */
TEST_F(BomUpload, ARevSeqIDCellIsHeldToTheRevisionOfTheLine) {
  write("items.txt",
        "CREATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID\n"
        "F-1~A~2\nQ-1~A~\nQ-2~A~\nQ-3~A~\nQ-4~A~\nQ-5~A~\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  ASSERT_EQ(read("items.rep"), "") << out;
  const std::string header = "CREATE ITEMS = ON\n!~ItemID~RevID~ChildID~RevSeqID\n";
  const std::string found = "] is found and left as it is: the values of RevSeqID are ignored!";
  const std::string made = "] is made and left as it is: the values of RevSeqID are ignored!";
  struct {
    const char *name, *lines, *repeated; /* repeated: "" for none */
    std::string error;                   /* "" for none */
    const char *note, *parent;
    std::vector<std::string> children; /* of the parent; {"gone"}: the line took it back */
  } cases[] = {
      {"new child", "N-1~A~N-2~7\n", "N-1~A~N-2~7\n", "The revision [N-2 / A" + made,
       "VALUES IGNORED (CHILD MADE)", "N-1", {"gone"}},
      {"new parent of no child", "N-3~A~~7\n", "N-3~A~~7\n", "The revision [N-3 / A" + made,
       "VALUES IGNORED (PARENT MADE)", "N-3", {"gone"}},
      {"found parent of no child", "Q-1~A~~2\n", "Q-1~A~~2\n", "The revision [Q-1 / A" + found,
       "VALUES IGNORED (PARENT FOUND)", "Q-1", {}},
      {"found child", "Q-2~A~F-1~1\n", "Q-2~A~F-1~1\n", "The revision [F-1 / A" + found,
       "VALUES IGNORED (CHILD FOUND)", "Q-2", {}},
      {"same child, new child at its sequence", "Q-3~A~F-1~2\nQ-3~A~F-1~3\nQ-3~A~N-4~1\n",
       "Q-3~A~F-1~3\n", "The revision [F-1 / A" + found, "VALUES IGNORED (CHILD FOUND)", "Q-3",
       {"F-1", "N-4"}},
      {"same parent of no child", "Q-4~A~F-1~2\nQ-4~A~~3\nQ-4~A~~1\n", "Q-4~A~~3\n",
       "The revision [Q-4 / A" + found, "VALUES IGNORED (PARENT FOUND)", "Q-4", {"F-1"}},
      {"empty cell", "Q-5~A~F-1~\n", "", "", "", "Q-5", {"F-1"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    write("seq.txt", header + c.lines);
    ASSERT_EQ(run(std::string("-i=seq.txt ") + kBomArgs), 0) << out << err;
    const std::string log = read("seq.log");
    EXPECT_EQ(count_of(log, "the values of RevSeqID are ignored!"), c.error.empty() ? 0u : 1u)
        << log;
    if (!c.error.empty()) {
      EXPECT_EQ(count_of(log, c.error), 1u) << log;
      EXPECT_EQ(count_of(out, c.note), 1u) << out;
    }
    EXPECT_EQ(read("seq.rep"), *c.repeated ? header.substr(header.find('!')) + c.repeated : "")
        << out;
    EXPECT_EQ(contains(out, "Finished Successfully."), c.error.empty()) << out;
    read_store();
    if (c.children == std::vector<std::string>{"gone"}) {
      EXPECT_EQ(item_of_id(c.parent), NULLTAG) << out;
    } else {
      std::vector<std::string> children;
      for (tag_t occ : structure_occurrences(c.parent, "view"))
        children.push_back(item_id_of(tag_value(occ, "child_item")));
      EXPECT_EQ(children, c.children) << out;
    }
    for (const char *id : {"N-2", "N-3"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
    /* no sequence is made */
    for (const char *id : {"F-1", "Q-1", "Q-2", "Q-3", "Q-4", "Q-5"}) {
      int sequence = 0;
      EXPECT_EQ(AOM_ask_value_int(latest_rev_of(item_of_id(id)), "sequence_id", &sequence), 0);
      EXPECT_EQ(sequence, std::string(id) == "F-1" ? 2 : 1) << id;
    }
    ITK_exit_module(TRUE);
  }

  /* the update modes match a stored line by its child, which is held to the
  ** cell all the same */
  const std::string update =
      "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
      "!~ItemID~RevID~ChildID~RevSeqID~SeqNo\n";
  write("upd.txt", update + "Q-5~A~F-1~3~20\nQ-5~A~F-1~2~30\n");
  ASSERT_EQ(run(std::string("-i=upd.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(read("upd.rep"), update.substr(update.find('!')) + "Q-5~A~F-1~3~20\n") << out;
  EXPECT_EQ(count_of(read("upd.log"), "The revision [F-1 / A" + found), 1u) << out;
  read_store();
  std::vector<tag_t> occs = structure_occurrences("Q-5", "view");
  ASSERT_EQ(occs.size(), 1u);
  EXPECT_EQ(text_value(occs[0], "seq_no"), "30");
  ITK_exit_module(TRUE);
}

/* In the update modes the lines of a stored structure are matched by their
** child's ids, and the child is not looked up for that; a line that gives
** cells of the child's own item and revision columns has its stored child
** looked up all the same. Left as it is (UPDATE ITEMS and UPDATE REVS off)
** and not holding them, the child refuses the line before the matched
** occurrence changes: an error naming the columns, the note of the option,
** a repeat line. Equal or empty cells ask for nothing. A child revision the
** line names that is not there is looked up as the add modes look it up:
** not made while CREATE REVS is off, the line refused. A refused line counts
** as the occurrence update it would have made. Fed back with the updates on
** (and the child's revision made), the child takes the values and the
** occurrence its sequence number, once. */
TEST_F(BomUpload, UpdateModesHoldTheStoredChildToTheLineValues) {
  write("items.txt",
        "!~ItemID~RevID~I:gov_classification~R:gov_classification\n"
        "P-1~A~~\nP-2~A~~\nP-3~A~~\nP-4~A~~\nP-5~A~~\n"
        "C-1~A~old~oldr\nC-2~A~old~oldr\nC-3~A~old~oldr\nC-4~A~old~oldr\nC-5~A~old~oldr\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt",
        "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo\n"
        "P-1~A~C-1~A~10\nP-2~A~C-2~A~10\nP-3~A~C-3~A~10\nP-4~A~C-4~A~10\nP-5~A~C-5~A~10\n");
  ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const std::string header =
      "!~ParentID~ParentRev~ChildID~ChildRev~I:gov_classification~R:gov_classification~Name~"
      "SeqNo\n";
  const std::string off = "UPDATE ITEMS = OFF\nUPDATE REVS = OFF\n";
  const std::string on = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  const std::string first = "BOM UPDATE OPTION = UPDATE OCCURRENCES\nUPDATE BOMS = ON\n";
  const std::string all = "BOM UPDATE OPTION = UPDATE ALL OCCURRENCES\nUPDATE BOMS = ON\n";
  struct Case {
    const char *name;
    std::string mode, options, line;
    bool refused;
    std::vector<std::string> errors; /* in the output log */
    const char *child;
    Structure structure; /* of the child's parent after the run */
    /* the child's item and revision values after the run, and fed back */
    const char *item_value, *rev_value, *item_fed_back, *rev_fed_back;
    std::string fed_back_options = ""; /* beside the updates on */
  } cases[] = {
      {"child's I: and R: cells",
       first,
       off,
       "P-1~A~C-1~A~X~Y~~20\n",
       true,
       {"The item [C-1] is found and UPDATE ITEMS is off: the values of I:gov_classification "
        "are ignored!",
        "The revision [C-1 / A] is found and UPDATE REVS is off: the values of "
        "R:gov_classification are ignored!"},
       "C-1",
       {"C-1:10"},
       "old",
       "oldr",
       "X",
       "Y"},
      {"child's name, every match",
       all,
       off,
       "P-2~A~C-2~A~~~Other~20\n",
       true,
       {"The item [C-2] is found and UPDATE ITEMS is off: the values of Name are ignored!",
        "The revision [C-2 / A] is found and UPDATE REVS is off: the values of Name are "
        "ignored!"},
       "C-2",
       {"C-2:10"},
       "old",
       "oldr",
       "old",
       "oldr"},
      {"equal and empty cells", first, off, "P-3~A~C-3~A~old~~~20\n", false, {}, "C-3",
       {"C-3:20"}, "old", "oldr", "old", "oldr"},
      {"updates on", all, on, "P-4~A~C-4~A~X~Y~~20\n", false, {}, "C-4", {"C-4:20"}, "X", "Y",
       "X", "Y"},
      /* the values are those of the child's item and of a revision that
      ** is not there: fed back, the revision is made with them */
      {"child revision not stored",
       first,
       off,
       "P-5~A~C-5~B~X~Y~~20\n",
       true,
       {"The item [C-5] is found and UPDATE ITEMS is off: the values of I:gov_classification "
        "are ignored!"},
       "C-5",
       {"C-5:10"},
       "old",
       "oldr",
       "X",
       "Y",
       "CREATE REVS = CHILD\n"},
  };
  auto values_of = [this](const char *item_id) {
    read_store();
    tag_t item = NULLTAG, rev = NULLTAG;
    EXPECT_EQ(ITEM_find_item(item_id, &item), 0);
    EXPECT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
    std::pair<std::string, std::string> values = {text_value(item, "gov_classification"),
                                                  text_value(rev, "gov_classification")};
    ITK_exit_module(TRUE);
    return values;
  };
  auto structure_of = [this](const char *child_id) {
    read_store();
    Structure occurrences = structure(("P-" + std::string(child_id + 2)).c_str());
    ITK_exit_module(TRUE);
    return occurrences;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write("held.txt", c.mode + c.options + header + c.line);
    ASSERT_EQ(run(std::string("-i=held.txt ") + kBomArgs), 0) << out << err;
    std::string log = read("held.log");
    for (const std::string &error : c.errors) EXPECT_TRUE(contains(log, error)) << log;
    EXPECT_EQ(count_of(log, "are ignored!"), count_of(joined(c.errors), "are ignored!")) << log;
    EXPECT_EQ(read("held.rep"), c.refused ? header + c.line : "") << out;
    EXPECT_EQ(contains(out, "VALUES IGNORED (UPDATE ITEMS is OFF)"),
              contains(joined(c.errors), "UPDATE ITEMS is off"))
        << out;
    EXPECT_EQ(contains(out, "OCCURRENCE UPDATED"), !c.refused) << out;
    EXPECT_EQ(summary_row(out, "Occs", "UPDATED"),
              std::string("Occs UPDATED - Successfully: [") + (c.refused ? "0" : "1") +
                  "], Failed: [" + (c.refused ? "1" : "0") + "]")
        << out;
    EXPECT_EQ(summary_row(out, "Occs", "CREATED"), "") << out;
    EXPECT_EQ(structure_of(c.child), c.structure) << out;
    EXPECT_EQ(values_of(c.child),
              std::make_pair(std::string(c.item_value), std::string(c.rev_value)));
    if (!c.refused) continue;

    write("again.txt", c.mode + on + c.fed_back_options + header + c.line);
    ASSERT_EQ(run(std::string("-i=again.txt ") + kBomArgs), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_EQ(structure_of(c.child), (Structure{std::string(c.child) + ":20"})) << out;
    EXPECT_EQ(values_of(c.child),
              std::make_pair(std::string(c.item_fed_back), std::string(c.rev_fed_back)));
  }
}

/* The owner, group, dates and last modifier columns of a line are its
** child's as well (the parent's on a line that names no child), except
** where the BOM view the line makes for its parent takes them. A child
** found and left as it is (UPDATE ITEMS and UPDATE REVS off) that does not
** hold them refuses the line before its occurrence is added, naming the
** columns; equal cells ask for nothing. Fed back with the updates on, the
** refused lines go through: the objects take the values, once. */
TEST_F(BomUpload, AFoundChildLeftAsItIsRefusesOwnerAndDatesItDoesNotHold) {
  write("items.txt",
        "!~ItemID~RevID\nP-1~A\nP-2~A\nP-3~A\nP-4~A\nP-5~A\nC-1~A\nC-2~A\nC-3~A\nC-4~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt",
        "!~ParentID~ParentRev~ChildID~ChildRev\nP-1~A~C-1~A\nP-2~A~C-2~A\nP-4~A~C-4~A\n");
  ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const std::string header = "!~ParentID~ParentRev~ChildID~ChildRev~Owner~CreateDate\n";
  const std::string off = "UPDATE ITEMS = OFF\nUPDATE REVS = OFF\n";
  const std::string on = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  struct Case {
    const char *name;
    std::string line;
    std::vector<std::string> errors; /* in the output log; none: the line is done */
    const char *parent;
    Structure structure, structure_fed_back;
    const char *object, *owner, *owner_fed_back; /* the object's owner after the run, fed back */
  } cases[] = {
      {"child's owner",
       "P-1~A~C-1~A~alice~\n",
       {"The item [C-1] is found and UPDATE ITEMS is off: the values of Owner are ignored!",
        "The revision [C-1 / A] is found and UPDATE REVS is off: the values of Owner are "
        "ignored!"},
       "P-1",
       {"C-1:"},
       {"C-1:", "C-1:"},
       "C-1",
       "admin",
       "alice"},
      {"child's creation date",
       "P-2~A~C-2~A~~01-Jan-2020 10:00\n",
       {"The item [C-2] is found and UPDATE ITEMS is off: the values of CreateDate are ignored!",
        "The revision [C-2 / A] is found and UPDATE REVS is off: the values of CreateDate are "
        "ignored!"},
       "P-2",
       {"C-2:"},
       {"C-2:", "C-2:"},
       "C-2",
       "admin",
       "admin"},
      /* the new view of the parent takes the owner: the child is not asked */
      {"line that makes the parent's view", "P-3~A~C-3~A~alice~\n", {}, "P-3", {"C-3:"}, {"C-3:"},
       "C-3", "admin", "admin"},
      {"equal cells", "P-4~A~C-4~A~admin~\n", {}, "P-4", {"C-4:", "C-4:"}, {"C-4:", "C-4:"},
       "C-4", "admin", "admin"},
      {"parent-only line",
       "P-5~A~~~alice~\n",
       {"The item [P-5] is found and UPDATE ITEMS is off: the values of Owner are ignored!",
        "The revision [P-5 / A] is found and UPDATE REVS is off: the values of Owner are "
        "ignored!"},
       "P-5",
       {"none"},
       {"none"},
       "P-5",
       "admin",
       "alice"},
  };
  auto owner_of = [this](const char *item_id) {
    read_store();
    std::string owner = shown_value(item_of_id(item_id), "owning_user");
    ITK_exit_module(TRUE);
    return owner;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bool refused = !c.errors.empty();
    write("held.txt", off + header + c.line);
    ASSERT_EQ(run(std::string("-i=held.txt ") + kBomAddArgs), 0) << out << err;
    std::string log = read("held.log");
    for (const std::string &error : c.errors) EXPECT_TRUE(contains(log, error)) << log;
    EXPECT_EQ(count_of(log, "are ignored!"), c.errors.size()) << log;
    EXPECT_EQ(read("held.rep"), refused ? header + c.line : "") << out;
    EXPECT_EQ(contains(out, "VALUES IGNORED (UPDATE ITEMS is OFF)"), refused) << out;
    EXPECT_EQ(structure_of(c.parent), c.structure) << out;
    EXPECT_EQ(owner_of(c.object), c.owner);
    if (!refused) continue;

    write("again.txt", on + header + c.line);
    ASSERT_EQ(run(std::string("-i=again.txt ") + kBomAddArgs), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_EQ(structure_of(c.parent), c.structure_fed_back) << out;
    EXPECT_EQ(owner_of(c.object), c.owner_fed_back);
  }
}

/* A later line of a parent's group that names only the parent and makes a
** variant option gives the parent's values as well, as it would as the
** group's first line: with the updates on the parent takes them; left as
** it is and not holding them, the parent refuses the line before its option
** is made, and the line fed back with the updates on makes it once. */
TEST_F(BomUpload, ALaterOptionLineOfAParentGivesTheParentItsValues) {
  write("items.txt",
        "!~ItemID~RevID~I:gov_classification\n"
        "P-1~A~\nP-2~A~\nP-3~A~\nP-4~A~\nC-1~A~\nC-2~A~\nC-3~A~\nC-4~A~\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string off = "UPDATE ITEMS = OFF\nUPDATE REVS = OFF\n";
  const std::string on = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  struct Case {
    const char *name;
    std::string options, child_line, option_line;
    bool refused;
    const char *parent;
    std::string column = "I:gov_classification"; /* the item's column, by code or class */
  } cases[] = {
      {"updates on", on, "P-1~A~C-1~A~~~\n", "P-1~A~~~X~Color~red\n", false, "P-1"},
      {"left as it is", off, "P-2~A~C-2~A~~~\n", "P-2~A~~~X~Color~red\n", true, "P-2"},
      {"updates on, the column named by the item's class", on, "P-3~A~C-3~A~~~\n",
       "P-3~A~~~X~Color~red\n", false, "P-3", "Item:gov_classification"},
      {"updates on, the column named by a class in brackets", on, "P-4~A~C-4~A~~~\n",
       "P-4~A~~~X~Color~red\n", false, "P-4", "(Item):gov_classification"},
  };
  /* the parent's value and whether its option is there */
  auto parent_of = [this](const char *item_id) {
    read_store();
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(item_id, &item), 0);
    std::pair<std::string, bool> state = {text_value(item, "gov_classification"),
                                          find_legacy_option(item_id, "Color") == 0};
    ITK_exit_module(TRUE);
    return state;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string header =
        "!~ParentID~ParentRev~ChildID~ChildRev~" + c.column + "~LVarOptName~LVarOptVal\n";
    write("later.txt", c.options + header + c.child_line + c.option_line);
    ASSERT_EQ(run(std::string("-i=later.txt ") + kBomAddArgs), 0) << out << err;
    std::string log = read("later.log");
    EXPECT_EQ(read("later.rep"), c.refused ? header + c.option_line : "") << out;
    EXPECT_EQ(contains(log, "The item [" + std::string(c.parent) +
                                "] is found and UPDATE ITEMS is off: the values of " +
                                c.column + " are ignored!"),
              c.refused)
        << log;
    EXPECT_EQ(parent_of(c.parent), std::make_pair(std::string(c.refused ? "" : "X"), !c.refused))
        << out;
    if (!c.refused) continue;

    write("again.txt", on + header + c.option_line);
    ASSERT_EQ(run(std::string("-i=again.txt ") + kBomAddArgs), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_EQ(parent_of(c.parent), std::make_pair(std::string("X"), true)) << out;
  }
}

/* In the update modes a line refused before its match (ids that do not
** fit, a found child that refuses the line's values) says in its row and
** its count what it would have done to the structure: the update or delete
** of the occurrence it matches, failed, or the occurrence it would add, not
** added. Nothing of the structure changes, and the counts say so. */
TEST_F(BomUpload, UpdateLinesRefusedBeforeTheirMatchSayWhatTheyWouldHaveDone) {
  make("P-1~A\nC-1~A\n", "P-1~A~C-1~A~10\n");
  const std::string too_long(140, 'X');
  const std::string header = "BOM UPDATE OPTION = UPDATE OCCURRENCES\nUPDATE BOMS = ON\n"
                             "UPDATE ITEMS = OFF\nUPDATE REVS = OFF\n"
                             "BOM UPDATE DELETE FIELD = DelFlag\nBOM UPDATE DELETE VALUE = DEL\n"
                             "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo~Name~DelFlag\n";
  struct Case {
    const char *name;
    std::string line;
    const char *word, *counted, *error;
  } cases[] = {
      {"child revision too long", "P-1~A~C-1~" + too_long + "~20~~\n", "OCCURRENCE UPDATE Failed",
       "Occs UPDATED - Successfully: [0], Failed: [1]", "Rev ID is longer than 128 characters"},
      {"child revision too long, delete", "P-1~A~C-1~" + too_long + "~~~DEL\n",
       "OCCURRENCE DELETE Failed", "Occs DELETED - Successfully: [0], Failed: [1]",
       "Rev ID is longer than 128 characters"},
      {"child id too long", "P-1~A~" + too_long + "~A~20~~\n", "NOT ADDING",
       "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       "Item ID is longer than 128 characters"},
      {"child refuses the name", "P-1~A~C-1~A~20~Other~\n", "OCCURRENCE UPDATE Failed",
       "Occs UPDATED - Successfully: [0], Failed: [1]",
       "The item [C-1] is found and UPDATE ITEMS is off: the values of Name are ignored!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write("upd.txt", header + c.line);
    ASSERT_EQ(run(std::string("-i=upd.txt ") + kBomArgs), 0) << out << err;
    EXPECT_EQ(read("upd.rep"), "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo~Name~DelFlag\n" +
                                   c.line)
        << out;
    EXPECT_TRUE(contains(read("upd.log"), c.error)) << read("upd.log");
    std::vector<std::string> rows = result_rows(out);
    ASSERT_EQ(rows.size(), 2u) << out;
    EXPECT_TRUE(contains(rows[1], c.word)) << out;
    EXPECT_FALSE(contains(rows[1], "NOT ADDING") && std::string(c.word) != "NOT ADDING") << out;
    /* the one occurrence count the line makes is its own */
    int counts = 0;
    for (const char *action : {"CREATED", "UPDATED", "DELETED"}) {
      std::string row = summary_row(out, "Occs", action);
      if (row.empty()) continue;
      counts++;
      EXPECT_EQ(row, c.counted) << out;
    }
    EXPECT_EQ(counts, 1) << out;
    EXPECT_EQ(structure_of("P-1"), Structure{"C-1:10"}) << out;
  }
}

/* An option line that names only its parent gives its owner to the BOM
** view it makes for the parent; where the parent's view is already there,
** the line makes none, so the owner is the parent's: left as it is, the
** parent refuses the line before its option is made, and the line fed back
** with the updates on gives the parent (and so its views) its owner and
** makes the option. */
TEST_F(BomUpload, AnOptionLineWhoseParentHasItsViewGivesTheOwnerToTheParent) {
  make("P-1~A\nP-2~A\nC-2~A\n", "P-2~A~C-2~A~\n");
  const std::string header =
      "!~ParentID~ParentRev~ChildID~ChildRev~Owner~LVarOptName~LVarOptVal\n";
  const std::string off = "UPDATE ITEMS = OFF\nUPDATE REVS = OFF\n";
  const std::string on = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  /* the owners of the parent item and of its view revision, and whether
  ** its option is there */
  auto parent_of = [this](const char *item_id) {
    read_store();
    tag_t rev = latest_rev_of(item_of_id(item_id));
    int count = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(rev, &count, &bvrs), 0);
    std::string view_owner = count == 1 ? shown_value(bvrs[0], "owning_user") : "no view";
    MEM_free(bvrs);
    std::string state = shown_value(item_of_id(item_id), "owning_user") + "/" + view_owner + "/" +
                        (find_legacy_option(item_id, "Color") == 0 ? "option" : "none");
    ITK_exit_module(TRUE);
    return state;
  };
  struct Case {
    const char *name, *parent, *line;
    bool refused;
    const char *after, *fed_back;
  } cases[] = {
      {"view made by the line", "P-1", "P-1~A~~~alice~Color~red\n", false, "admin/alice/option",
       nullptr},
      /* fed back, the updated revision gives its views its owner too */
      {"view already there", "P-2", "P-2~A~~~alice~Color~red\n", true, "admin/admin/none",
       "alice/alice/option"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write("opt.txt", off + header + c.line);
    ASSERT_EQ(run(std::string("-i=opt.txt ") + kBomAddArgs), 0) << out << err;
    std::string log = read("opt.log");
    EXPECT_EQ(read("opt.rep"), c.refused ? header + c.line : "") << out;
    EXPECT_EQ(contains(log, "The item [P-2] is found and UPDATE ITEMS is off: the values of "
                            "Owner are ignored!"),
              c.refused)
        << log;
    EXPECT_EQ(contains(out, "NOTHING DONE"), c.refused) << out;
    EXPECT_EQ(parent_of(c.parent), c.after) << out;
    if (!c.refused) continue;

    write("again.txt", on + header + c.line);
    ASSERT_EQ(run(std::string("-i=again.txt ") + kBomAddArgs), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_EQ(parent_of(c.parent), c.fed_back) << out;
  }
}

/* A line of the update modes whose child revision is not stored yet looks
** its child up only in its change step, which files the child under the
** change. A child left as it is that refuses the line's values there has
** its row, with the note of the option, beside its error, and the row says
** the update of its match failed; the line keeps
** nothing of its match or change, and fed back with the updates on it
** goes through once. */
TEST_F(BomUpload, AChildRefusedInTheChangeStepHasItsRow) {
  write("items.txt", "!~ItemID~RevID~I:gov_classification\nP-1~A~\nC-1~A~old\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt", "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo\nP-1~A~C-1~A~10\n");
  ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
  const std::string options =
      "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nEC TYPE = StdChange\n"
      "CREATE EC ITEMS = ON\nCREATE REVS = CHILD\n";
  const std::string data =
      "!~ParentID~ParentRev~ChildID~ChildRev~I:gov_classification~SeqNo~ECID~ECRev\n"
      "P-1~A~C-1~B~X~20~EC-1~A\n";
  auto child_and_structure = [this]() {
    read_store();
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item("C-1", &item), 0);
    std::pair<std::string, Structure> state = {text_value(item, "gov_classification"),
                                               structure("P-1")};
    ITK_exit_module(TRUE);
    return state;
  };

  write("late.txt", options + "UPDATE ITEMS = OFF\n" + data);
  ASSERT_EQ(run(std::string("-i=late.txt ") + kBomArgs), 0) << out << err;
  std::string log = read("late.log");
  EXPECT_EQ(count_of(log, "The item [C-1] is found and UPDATE ITEMS is off: the values of "
                          "I:gov_classification are ignored!"),
            1u)
      << log;
  bool noted = false;
  for (const std::string &row : result_rows(out))
    noted = noted || (contains(row, "C-1 / B OCCURRENCE UPDATE Failed") &&
                      contains(row, "VALUES IGNORED (UPDATE ITEMS is OFF)"));
  EXPECT_TRUE(noted) << out;
  EXPECT_EQ(read("late.rep"), data) << out;
  EXPECT_EQ(child_and_structure(), std::make_pair(std::string("old"), Structure{"C-1:10"}));

  write("again.txt", options + "UPDATE ITEMS = ON\n" + data);
  ASSERT_EQ(run(std::string("-i=again.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_EQ(child_and_structure(), std::make_pair(std::string("X"), Structure{"C-1:20"}));
}

/* In the update modes a child line refused whole before its parent is
** looked up (variant data beside its child, change columns without a
** change, option values without their name) asks to update or delete the
** occurrence it matches: its row and its count say that update or delete
** failed, where the group's parent is in hand to match it as where the
** mode alone tells (a delete, or no adding of what matches nothing). */
TEST_F(BomUpload, UpdateLinesRefusedBeforeTheirParentSayWhatTheyAsked) {
  make("P-1~A\nC-1~A\nC-2~A\n", "P-1~A~C-1~A~10\n");
  const std::string head = "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo~DelFlag~LVarOptName~"
                           "LVarOptVal~ECType\n";
  const std::string update = "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
                             "BOM UPDATE DELETE FIELD = DelFlag\nBOM UPDATE DELETE VALUE = DEL\n";
  const std::string no_add = "BOM UPDATE ADD OCCURRENCES = NO\n";
  /* the line before, of the same parent, puts the parent in hand */
  const std::string before = "P-1~A~C-1~A~10~~~~\n";
  /* the line before updates its match */
  const std::string updated = "|Occs UPDATED - Successfully: [0], Failed: [1]";
  const std::string updated_after = "|Occs UPDATED - Successfully: [1], Failed: [1]";
  const std::string deleted_after =
      "|Occs UPDATED - Successfully: [1], Failed: [0]|Occs DELETED - Successfully: [0], Failed: [1]";
  const std::string deleted = "|Occs DELETED - Successfully: [0], Failed: [1]";
  const std::string variant_error = "Variant option or rule given on a line with a child";
  const std::string change_error =
      "No engineering change given (ECID and ECRev): the values of ECType are ignored!";
  const std::string value_error = "No LVarOptName given: the values of LVarOptVal are ignored!";
  struct Case {
    const char *name;
    std::string options, lines, refused, word, counted, error;
  } cases[] = {
      {"option on an update line, parent in hand", update, before, "P-1~A~C-1~A~10~~Size~S,M~\n",
       "OCCURRENCE UPDATE Failed", updated_after, variant_error},
      {"change type on a delete line, parent in hand", update, before,
       "P-1~A~C-1~A~10~DEL~~~ECO\n", "OCCURRENCE DELETE Failed", deleted_after, change_error},
      {"option value on an update line, parent in hand", update, before,
       "P-1~A~C-1~A~10~~~S,M~\n", "OCCURRENCE UPDATE Failed", updated_after, value_error},
      {"option on a delete line, first of its parent", update, "", "P-1~A~C-1~A~10~DEL~Size~S~\n",
       "OCCURRENCE DELETE Failed", deleted, variant_error},
      {"change type on an update line that adds nothing, first of its parent", update + no_add,
       "", "P-1~A~C-1~A~10~~~~ECO\n", "OCCURRENCE UPDATE Failed", updated, change_error},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write("upd.txt", c.options + head + c.lines + c.refused);
    ASSERT_EQ(run(std::string("-i=upd.txt ") + kBomArgs), 0) << out << err;
    EXPECT_EQ(read("upd.rep"), head + c.refused) << out;
    EXPECT_TRUE(contains(read("upd.log"), c.error)) << read("upd.log");
    std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_TRUE(contains(rows.back(), c.word)) << out;
    EXPECT_FALSE(contains(rows.back(), "NOT ADDING")) << out;
    EXPECT_EQ(occs_rows(), c.counted) << out;
    EXPECT_EQ(parent_state("P-1"), "admin/admin/imprecise/C-1/none") << out;
  }
}

/* In the update modes a line whose only values for its child are in
** colon columns named by the class of the child's item or revision
** ("Item:", "ItemRevision:") or by a class below it that the child is of
** ("ZItem:") gives its child values
** as one with "I:" or "R:" does: left as it is, the child refuses the line
** (the note and the error name the column), and fed back with the updates
** on the child takes the value; the match is updated once. */
TEST_F(BomUpload, AnUpdateLineGivesItsChildTheValuesOfItsKindsClassColumns) {
  load_schema(fixture_path("bom/item_class_below.txt"));
  write("items.txt", "!~ItemID~RevID~ItemType\nP-1~A~Item\nC-1~A~Item\nC-2~A~ZItem\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt",
        "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo\nP-1~A~C-1~A~10\nP-1~A~C-2~A~20\n");
  ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const std::string update = "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n";
  const std::string off = "UPDATE ITEMS = OFF\nUPDATE REVS = OFF\n";
  const std::string on = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  struct Case {
    const char *column, *line;
    bool rev; /* the column is the revision's */
    const char *note, *error;
  } cases[] = {
      {"Item:object_desc", "P-1~A~C-1~A~10~newdesc\n", false,
       "VALUES IGNORED (UPDATE ITEMS is OFF)",
       "The item [C-1] is found and UPDATE ITEMS is off: the values of Item:object_desc are "
       "ignored!"},
      {"ItemRevision:object_desc", "P-1~A~C-1~A~10~newdesc\n", true,
       "VALUES IGNORED (UPDATE REVS is OFF)",
       "The revision [C-1 / A] is found and UPDATE REVS is off: the values of "
       "ItemRevision:object_desc are ignored!"},
      {"ZItem:object_desc", "P-1~A~C-2~A~20~newdesc\n", false,
       "VALUES IGNORED (UPDATE ITEMS is OFF)",
       "The item [C-2] is found and UPDATE ITEMS is off: the values of ZItem:object_desc are "
       "ignored!"},
  };
  auto desc_of = [this](const std::string &line, bool rev) {
    read_store();
    tag_t item = item_of_id(line.substr(6, 3).c_str());
    std::string desc = text_value(rev ? latest_rev_of(item) : item, "object_desc");
    ITK_exit_module(TRUE);
    return desc;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.column);
    const std::string header =
        "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo~" + std::string(c.column) + "\n";
    write("upd.txt", update + off + header + c.line);
    ASSERT_EQ(run(std::string("-i=upd.txt ") + kBomArgs), 0) << out << err;
    EXPECT_EQ(read("upd.rep"), header + c.line) << out;
    EXPECT_EQ(count_of(read("upd.log"), c.error), 1u) << read("upd.log");
    std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_TRUE(contains(rows.back(), "OCCURRENCE UPDATE Failed") && contains(rows.back(), c.note))
        << out;
    EXPECT_EQ(occs_rows(), "|Occs UPDATED - Successfully: [0], Failed: [1]") << out;
    EXPECT_EQ(desc_of(c.line, c.rev), "") << out;

    write("again.txt", update + on + read("upd.rep"));
    ASSERT_EQ(run(std::string("-i=again.txt ") + kBomArgs), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_EQ(occs_rows(), "|Occs UPDATED - Successfully: [1], Failed: [0]") << out;
    EXPECT_EQ(desc_of(c.line, c.rev), "newdesc") << out;
    EXPECT_EQ(structure_of("P-1"), (Structure{"C-1:10", "C-2:20"})) << out;
  }
}

/* Where the line's parent is not in hand and the line would add what it
** matches nothing, only the parent's structure tells whether it updates or
** adds: the refused line stays counted as the occurrence not added. */
TEST_F(BomUpload, UpdateLineRefusedBeforeAnUnknownParentStaysAnAddNotMade) {
  make("P-1~A\nC-1~A\n", "P-1~A~C-1~A~10\n");
  const std::string head = "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo~ECType\n";
  write("upd.txt", "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n" + head +
                       "P-1~A~C-2~A~20~ECO\n");
  ASSERT_EQ(run(std::string("-i=upd.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(read("upd.rep"), head + "P-1~A~C-2~A~20~ECO\n") << out;
  EXPECT_EQ(occs_rows(), "|Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]") << out;
  EXPECT_EQ(parent_state("P-1"), "admin/admin/imprecise/C-1/none") << out;
}

/* A later option line of a group whose first line got no view gives the
** parent its owner as the group's first line would, where the options
** update the parent, instead of leaving the cell to a view it does not
** make: the parent item takes it, and its views with an updated revision. */
TEST_F(BomUpload, ALaterOptionLineGivesTheOwnerToTheParentItUpdates) {
  make("P-2~A\nP-3~A\nC-2~A\n", "P-2~A~C-2~A~\nP-3~A~C-2~A~\n");
  const std::string header =
      "!~ParentID~ParentRev~ChildID~ChildRev~Owner~LVarOptName~LVarOptVal\n";
  struct Case {
    const char *name, *parent, *options, *after;
  } cases[] = {
      {"items and revisions updated", "P-2", "UPDATE ITEMS = ON\nUPDATE REVS = ON\n",
       "alice/alice/imprecise/C-2/option"},
      {"items updated", "P-3", "UPDATE ITEMS = ON\nUPDATE REVS = OFF\n",
       "alice/admin/imprecise/C-2/option"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = c.parent;
    write("opt.txt", c.options + header + p + "~A~~~~~\n" + p + "~A~~~alice~Color~red\n");
    ASSERT_EQ(run(std::string("-i=opt.txt ") + kBomAddArgs), 0) << out << err;
    EXPECT_EQ(read("opt.rep"), "") << out;
    EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    EXPECT_EQ(parent_state(c.parent), c.after) << out;
  }
}

/* SET BOMS PRECISE switches the found view of an option line's parent when
** the line gets it: a line refused after that (the parent left as it is
** does not hold its owner) keeps nothing of it, and its rows say the switch
** was taken back. The group's next line gets the view as it would alone,
** switched again; the refused line fed back with the updates on goes
** through. */
TEST_F(BomUpload, ARefusedOptionLineKeepsNoPrecisionSwitch) {
  make("P-5~A\nC-2~A\nC-3~A\n", "P-5~A~C-2~A~\n");
  const std::string header =
      "!~ParentID~ParentRev~ChildID~ChildRev~Owner~LVarOptName~LVarOptVal\n";
  const std::string precise = "SET BOMS PRECISE = ON\n";
  const std::string refused = "P-5~A~~~alice~Color~red\n";
  write("opt.txt", precise + "UPDATE ITEMS = OFF\nUPDATE REVS = OFF\n" + header + refused);
  ASSERT_EQ(run(std::string("-i=opt.txt ") + kBomAddArgs), 0) << out << err;
  EXPECT_EQ(read("opt.rep"), header + refused) << out;
  EXPECT_TRUE(contains(read("opt.log"), "The item [P-5] is found and UPDATE ITEMS is off: the "
                                        "values of Owner are ignored!"))
      << read("opt.log");
  std::vector<std::string> rows = result_rows(out);
  ASSERT_FALSE(rows.empty()) << out;
  EXPECT_EQ(rows.back(), "ItemRevision P-5 / A UPDATE UNDONE - BVR NOW PRECISE") << out;
  EXPECT_EQ(parent_state("P-5"), "admin/admin/imprecise/C-2/none") << out;

  /* the next line of the group finds the view as a line alone would */
  write("next.txt", precise + "UPDATE ITEMS = OFF\nUPDATE REVS = OFF\n" + header + refused +
                        "P-5~A~C-3~A~~~\n");
  ASSERT_EQ(run(std::string("-i=next.txt ") + kBomAddArgs), 0) << out << err;
  EXPECT_EQ(read("next.rep"), header + refused) << out;
  EXPECT_EQ(parent_state("P-5"), "admin/admin/precise/C-2,C-3/none") << out;

  write("again.txt", precise + "UPDATE ITEMS = ON\nUPDATE REVS = ON\n" + header + refused);
  ASSERT_EQ(run(std::string("-i=again.txt ") + kBomAddArgs), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_EQ(parent_state("P-5"), "alice/alice/precise/C-2,C-3/option") << out;
}
/* An option line whose rule fails keeps nothing of what it did to its
** parent: the update of the parent it found, on the group's first line as
** on a later one, in BOM_ADD as under REPLACE ALL OCCURRENCES (whose group
** puts back the structure it emptied), and also where the line made the
** parent's view (taken away in a row of its own), is taken back with its
** option, in a row of its own, and counts as failed. The line fed back with
** a rule that holds goes through once. An option line that a later line of
** its group takes back under REPLACE ALL OCCURRENCES keeps nothing either. */
TEST_F(BomUpload, AFailedOptionLineKeepsNoUpdateOfItsParent) {
  make("P-2~A\nP-3~A\nP-4~A\nP-5~A\nP-6~A\nP-7~A\nC-2~A\n",
       "P-2~A~C-2~A~\nP-3~A~C-2~A~\nP-5~A~C-2~A~\nP-6~A~C-2~A~\nP-7~A~C-2~A~\n");
  const std::string header = "!~ParentID~ParentRev~ChildID~ChildRev~Owner~LVarOptName~LVarOptVal~"
                             "LVarRuleName~LVarRuleOptSet\n";
  const std::string updates = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  const std::string replace = "UPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\n";
  const std::vector<std::string> undone = {"UPDATE UNDONE -"};
  /* each undone in the order the line did it */
  const std::vector<std::string> restored = {"UPDATE UNDONE -",
                                             "OCCS DELETE UNDONE - [1] Occs Restored"};
  struct Case {
    const char *name, *parent;
    std::string options;
    bool later; /* a line naming only the parent comes first */
    std::vector<std::string> last_rows; /* the parent's rows, after "ItemRevision P-n / A " */
    const char *fixed_state;
  } cases[] = {
      {"first line of its parent", "P-2", "", false, undone, "alice/alice/imprecise/C-2/option"},
      {"later line of its parent", "P-3", "", true, undone, "alice/alice/imprecise/C-2/option"},
      {"replacing, first line of its parent", "P-5", replace, false, restored,
       "alice/alice/imprecise//option"},
      {"replacing, later line of its parent", "P-6", replace, true, restored,
       "alice/alice/imprecise//option"},
      {"view made by the line", "P-4", "", false, {"UPDATE UNDONE -", "BVR REMOVED -"},
       "alice/alice/imprecise//option"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = c.parent;
    const std::string before = c.later ? p + "~A~~~~~~~\n" : "";
    const std::string failed = p + "~A~~~alice~Color~red~R1~[" + p + "]Color = blue\n";
    const char *args = c.options.empty() ? kBomAddArgs : kBomArgs;
    write("opt.txt", updates + c.options + header + before + failed);
    ASSERT_EQ(run(std::string("-i=opt.txt ") + args), 0) << out << err;
    EXPECT_EQ(read("opt.rep"), header + failed) << out;
    EXPECT_TRUE(contains(read("opt.log"), "Value 'blue' not found for option 'Color'"))
        << read("opt.log");
    std::vector<std::string> rows = result_rows(out);
    ASSERT_GE(rows.size(), c.last_rows.size()) << out;
    for (size_t i = 0; i < c.last_rows.size(); i++) {
      const std::string &row = rows[rows.size() - c.last_rows.size() + i];
      const std::string &word = c.last_rows[i];
      /* the view's own row names it without its type */
      EXPECT_EQ(row, (word == "BVR REMOVED -" ? "" : "ItemRevision ") + p + " / A " + word) << out;
    }
    EXPECT_EQ(summary_row(out, "Items", "UPDATED"),
              std::string("Items UPDATED - Successfully: [") + (c.later ? "1" : "0") +
                  "], Failed: [1]")
        << out;
    if (p == "P-4") {
      EXPECT_EQ(summary_row(out, "BVRs", "CREATED"), "BVRs CREATED - Successfully: [0], Failed: [1]")
          << out;
    }
    EXPECT_EQ(parent_state(c.parent),
              p == "P-4" ? "admin/no view/none" : "admin/admin/imprecise/C-2/none")
        << out;

    std::string fixed = failed;
    fixed.replace(fixed.find("= blue"), 6, "= red");
    write("again.txt", updates + c.options + header + fixed);
    ASSERT_EQ(run(std::string("-i=again.txt ") + args), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_EQ(parent_state(c.parent), c.fixed_state) << out;
  }

  /* a later line of the group that fails under REPLACE ALL OCCURRENCES
  ** takes back the option line done before it whole, its parent's update
  ** with it */
  const std::string group = "P-7~A~~~alice~Color~red~~\nP-7~A~C-9~A~~~~~\n";
  write("group.txt", updates + replace + header + group);
  ASSERT_EQ(run(std::string("-i=group.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(read("group.rep"), header + group) << out;
  EXPECT_TRUE(contains(out, "LINE UNDONE")) << out;
  EXPECT_EQ(summary_row(out, "Items", "UPDATED"), "Items UPDATED - Successfully: [0], Failed: [1]")
      << out;
  EXPECT_EQ(parent_state("P-7"), "admin/admin/imprecise/C-2/none") << out;
}

/* An option line whose parent's view cannot be had (there already in BOM
** mode, missing where views are not made) is refused with the view's
** error, and keeps no update of the parent it found: taken back in a row of
** its own, counted as failed. */
TEST_F(BomUpload, AnOptionLineRefusedAtItsViewKeepsNoUpdateOfItsParent) {
  make("P-2~A\nP-4~A\nC-2~A\n", "P-2~A~C-2~A~\n");
  const std::string header = "!~ParentID~ParentRev~ChildID~ChildRev~Owner~LVarOptName~LVarOptVal\n";
  const std::string updates = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  struct Case {
    const char *parent, *args;
    std::string options;
    const char *word, *error, *state;
  } cases[] = {
      {"P-2", kBomArgs, "", "BVR EXISTS",
       "The Item Rev \"P-2/A\" already has a Bom View Revision of type \"view\"",
       "admin/admin/imprecise/C-2/none"},
      {"P-4", kBomAddArgs, "CREATE BOMS = OFF\n", "BVR NOT FOUND",
       "The Item Rev \"P-4/A\" does not have a Bom View Revision of type \"view\"",
       "admin/no view/none"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.parent);
    const std::string line = std::string(c.parent) + "~A~~~alice~Color~red\n";
    write("opt.txt", updates + c.options + header + line);
    ASSERT_EQ(run(std::string("-i=opt.txt ") + c.args), 0) << out << err;
    EXPECT_EQ(read("opt.rep"), header + line) << out;
    EXPECT_TRUE(contains(read("opt.log"), c.error)) << read("opt.log");
    std::vector<std::string> rows = result_rows(out);
    EXPECT_EQ(rows.size(), 2u) << out;
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_TRUE(contains(rows.front(), c.word)) << out;
    EXPECT_EQ(rows.back(), "ItemRevision " + std::string(c.parent) + " / A UPDATE UNDONE -") << out;
    EXPECT_EQ(summary_row(out, "Items", "UPDATED"), "Items UPDATED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(parent_state(c.parent), c.state) << out;
  }
}

/* A child line that updates the child it finds (UPDATE ITEMS and UPDATE
** REVS on) and then fails in a later step of the line: the new structure's
** save refused after the occurrence was made, a predecessor of the match
** that is not there, a change of an unknown type after a new revision of
** the child was made, the same as the second line of a replaced structure.
** The child's item and revision keep their names, each update taken back
** in a row UPDATE UNDONE and counted as failed, the structure is as it
** was, and the line is repeated. Fed back without the fault, the line
** updates the child and adds it once. */
TEST_F(BomUpload, AFailedChildLineKeepsNoUpdateOfItsChild) {
  make("X-1~A\nX-2~A\nX-3~A\nX-4~A\nP-1~A\nP-2~A\nP-3~A\nP-4~A\nC-2~A\n",
       "X-2~A~P-2~A~10\nX-4~A~C-2~A~20\n");
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~ItemName~RevName~Qty~SeqNo~Predecessor~ECID~ECRev~ECType\n";
  const std::string updates = "UPDATE ITEMS = ON\nUPDATE REVS = ON\nCREATE EC ITEMS = ON\n";
  struct Case {
    const char *name, *parent, *child;
    std::string options, before; /* a line of the parent done first */
    const char *failed, *fail_call, *wrong, *right;
    std::vector<std::string> undone; /* the rows that take the update back */
    Structure structure_before, structure_fixed;
    int updates_failed = 1; /* the found children updated, the earlier line's too */
  } cases[] = {
      {"structure's save refused", "X-1", "P-1", "", "", "X-1~A~P-1~A~NewName~NewRev~1~10~~~~",
       "AOM_save#6", "", "", {"Item P-1 UPDATE UNDONE -", "ItemRevision P-1 / A UPDATE UNDONE -"},
       {"none"}, {"P-1:10"}},
      {"match's predecessor not there", "X-2", "P-2",
       "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n", "",
       "X-2~A~P-2~A~NewName~NewRev~1~10~NOPE~~~", "", "NOPE", "",
       {"Item P-2 UPDATE UNDONE -", "ItemRevision P-2 / A UPDATE UNDONE -"}, {"P-2:10"},
       {"P-2:10"}},
      {"change of an unknown type after a new revision", "X-3", "P-3", "CREATE REVS = ON\n", "",
       "X-3~A~P-3~B~NewName~NewRev~1~10~~EC-3~A~NoSuchType", "", "NoSuchType", "StdChange",
       {"Item P-3 UPDATE UNDONE -"}, {"none"}, {"P-3:10"}},
      {"second line of a replaced structure", "X-4", "P-4",
       "UPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\n",
       "X-4~A~C-2~A~~~1~20~~~~\n", "X-4~A~P-4~A~NewName~NewRev~1~10~~EC-4~A~NoSuchType", "",
       "NoSuchType", "StdChange",
       {"Item P-4 UPDATE UNDONE -", "ItemRevision P-4 / A UPDATE UNDONE -"}, {"C-2:20"},
       {"C-2:20", "P-4:10"}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string names_before = names_of(c.child);
    const std::string data = updates + c.options + header + c.before + c.failed + "\n";
    write("child.txt", data);
    std::string fault = *c.fail_call ? std::string("VELMORA_FAIL_CALL='") + c.fail_call + "'" : "";
    ASSERT_EQ(run(std::string("-i=child.txt ") + kBomArgs, fault), 0) << out << err;
    /* the lines of a replaced structure are repeated together */
    EXPECT_EQ(read("child.rep"), header + c.before + c.failed + "\n") << out;
    std::vector<std::string> lines = {c.failed};
    if (!c.before.empty()) lines.insert(lines.begin(), c.before.substr(0, c.before.size() - 1));
    std::vector<std::string> faults =
        line_accounting_faults("BOM", data, out, read("child.log"), read("child.rep"), lines);
    EXPECT_TRUE(faults.empty()) << joined(faults) << out;
    std::vector<std::string> rows = result_rows(out);
    for (const std::string &row : c.undone)
      EXPECT_EQ(std::count(rows.begin(), rows.end(), row), 1) << row << "\n" << out;
    EXPECT_EQ(count_of(out, "UPDATE UNDONE"), c.undone.size()) << out;
    EXPECT_EQ(summary_row(out, "Items", "UPDATED"),
              "Items UPDATED - Successfully: [0], Failed: [" + std::to_string(c.updates_failed) +
                  "]")
        << out;
    if (*c.fail_call) {
      /* the occurrence the save dropped is one not created */
      EXPECT_TRUE(contains(out, "ADD OCCURRENCE,  Failed")) << out;
      EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
                "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]")
          << out;
    }
    EXPECT_EQ(names_of(c.child), names_before) << out;
    EXPECT_EQ(structure_of(c.parent), c.structure_before) << out;

    std::string fixed = read("child.rep");
    if (*c.wrong) fixed.replace(fixed.find(c.wrong), std::strlen(c.wrong), c.right);
    write("again.txt", updates + c.options + fixed);
    ASSERT_EQ(run(std::string("-i=again.txt ") + kBomArgs), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_FALSE(contains(out, "UNDONE")) << out;
    EXPECT_EQ(names_of(c.child), "NewName/NewRev") << out;
    EXPECT_EQ(structure_of(c.parent), c.structure_fixed) << out;
  }
}

/* A step of a line refused by the store: the row of the object whose
** step failed says so with the step's own word, and names its object.
** The item's update of a found child or parent (the row is the
** revision's: the item's word goes with it; a parent's update taken back
** says so in the row that follows it), the revision search of a
** child and of an items line, the parent's shared window, the parent's
** precision read, the save after an occurrence's alternates, the line of
** a matched occurrence whose substitutes it replaces. The line is
** repeated with its error, the store keeps nothing of it, and fed back
** without the fault it goes through. */
TEST_F(BomUpload, AStepTheStoreRefusesIsNamedInItsRow) {
  make("X-1~A\nX-2~A\nX-3~A\nX-5~A\nX-6~A\nX-7~A\nX-8~A\nX-9~A\nX-10~A\nX-11~A\n"
       "P-1~A\nP-3~A\nP-4~A\nP-5~A\nP-6~A\nP-7~A\nP-8~A\nC-5~A\nC-6~A\nC-7~A\nC-8~A\n",
       "X-5~A~C-5~A~10\nX-6~A~C-6~A~10\nX-7~A~C-7~A~10\nX-8~A~C-8~A~10\n");
  const std::string updates = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  const std::string names = "!~ItemID~RevID~ChildID~ChildRev~ItemName~RevName\n";
  const std::string plain = "!~ItemID~RevID~ChildID~ChildRev\n";
  struct Case {
    const char *name, *arguments;
    std::string options, header, line;
    const char *fail_call;
    const char *row;    /* the row that says what failed, up to its notes */
    const char *named;  /* the item whose names the line leaves; "" none */
    const char *parent; /* the structure the line leaves as it was; "" none */
    const char *undone = ""; /* the row right after it that takes an update back; "" none */
    std::string before = ""; /* a line of the same parent done first; "" none */
  } cases[] = {
      {"child's item update", kBomAddArgs, updates, names, "X-1~A~P-1~A~NewName~NewRev",
       "ITEM_save_item#1",
       "ItemRevision P-1 / A REV FOUND, ITEM UPDATE Failed, REV UPDATED, ADD OCCURRENCE -", "P-1",
       "X-1"},
      {"parent's item update", kBomAddArgs, updates, names, "X-2~A~~~NewName~NewRev",
       "ITEM_save_item#1", "ItemRevision X-2 / A REV FOUND, ITEM UPDATE Failed, REV UPDATED -",
       "X-2", "X-2", "ItemRevision X-2 / A UPDATE UNDONE -"},
      {"parent's revision update", kBomAddArgs, updates, names, "X-9~A~~~NewName~NewRev",
       "AOM_save#1", "ItemRevision X-9 / A REV FOUND, REV UPDATE Failed -", "X-9", "X-9",
       "Item X-9 UPDATE UNDONE -"},
      {"option line's parent update", kBomAddArgs, updates,
       "!~ItemID~RevID~ChildID~ChildRev~ItemName~RevName~LVarOptName~LVarOptVal\n",
       "X-10~A~~~NewName~NewRev~Color~red", "ITEM_save_item#1",
       "ItemRevision X-10 / A REV FOUND, ITEM UPDATE Failed, REV UPDATED, BVR CREATED -", "X-10",
       "X-10", "ItemRevision X-10 / A UPDATE UNDONE -"},
      {"later option line's parent update", kBomAddArgs, updates,
       "!~ItemID~RevID~ChildID~ChildRev~ItemName~RevName~LVarOptName~LVarOptVal\n",
       "X-11~A~~~NewName~NewRev~Color~red", "ITEM_save_item#2",
       "ItemRevision X-11 / A REV FOUND, ITEM UPDATE Failed, REV UPDATED -", "X-11", "",
       "ItemRevision X-11 / A UPDATE UNDONE -", "X-11~A~C-5~A~~~~\n"},
      {"child's revision search", kBomAddArgs, "", plain, "X-3~A~P-3~A", "POM_execute_enquiry#2",
       "(...Revision) P-3 / A REV SEARCH FAILED -", "", "X-3"},
      {"items line's revision search", "", updates, "!~ItemID~RevID~ItemName\n", "P-4~A~NewName",
       "POM_execute_enquiry#2", "(...Revision) P-4 / A REV SEARCH FAILED -", "P-4", ""},
      {"parent's window", kBomAddArgs, "", plain, "X-5~A~P-5~A", "BOM_create_window#1",
       "ItemRevision X-5 / A REV FOUND, OPEN BOM WINDOW Failed -", "", "X-5"},
      {"parent's precision", kBomAddArgs, "", plain, "X-6~A~P-6~A", "PS_ask_is_bvr_precise#1",
       "ItemRevision X-6 / A REV FOUND, BVR PRECISE CHECK Failed -", "", "X-6"},
      {"save after the alternates", kBomAddArgs, "",
       "!~ItemID~RevID~ChildID~ChildRev~OccQty~Alternates\n", "X-7~A~P-7~A~2~P-8", "AOM_save#3",
       "X-7 / A SAVE BVR Failed -", "", "X-7"},
      {"matched line's substitutes", kBomArgs,
       "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n",
       "!~ItemID~RevID~ChildID~ChildRev~Qty~Alternates\n", "X-8~A~C-8~A~3~P-8",
       "BOM_line_ask_child_lines#2", "C-8 / A ALT REMOVE Failed -", "", "X-8"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string names_before = *c.named ? names_of(c.named) : "";
    const Structure structure_before = *c.parent ? structure_of(c.parent) : Structure{};
    const std::string data = c.options + c.header + c.before + c.line + "\n";
    write("step.txt", data);
    ASSERT_EQ(run(std::string("-i=step.txt ") + c.arguments,
                  std::string("VELMORA_FAIL_CALL='") + c.fail_call + "'"),
              0)
        << out << err;
    EXPECT_EQ(read("step.rep"), c.header + c.line + "\n") << out;
    std::vector<std::string> faults = line_accounting_faults(
        *c.arguments ? "BOM" : "ITEMS", data, out, read("step.log"), read("step.rep"), {c.line});
    EXPECT_TRUE(faults.empty()) << joined(faults) << out;
    std::vector<std::string> rows = result_rows(out);
    const std::string row = c.row;
    auto starts_row = [&row](const std::string &r) { return r.rfind(row, 0) == 0; };
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), starts_row), 1) << row << "\n" << out;
    auto failed_row = std::find_if(rows.begin(), rows.end(), starts_row);
    if (*c.undone) {
      EXPECT_TRUE(failed_row != rows.end() && failed_row + 1 != rows.end() &&
                  failed_row[1] == c.undone)
          << out;
      EXPECT_EQ(count_of(out, "UPDATE UNDONE"), 1u) << out;
    }
    if (*c.named) {
      EXPECT_EQ(names_of(c.named), names_before) << out;
    }
    if (*c.parent) {
      EXPECT_EQ(structure_of(c.parent), structure_before) << out;
    }

    write("again.txt", c.options + read("step.rep"));
    ASSERT_EQ(run(std::string("-i=again.txt ") + c.arguments), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
  }
}

/* A colon column whose code names a class none of the line's objects (the
** parent, the child, their views, the BOM line) is of, such as a class
** above the item's named alone, would be ignored: the line is refused
** naming the columns, noted in its row and repeated, and what it made (the
** child, the occurrence, a parent it made with its view, the option it
** made) goes with it; a later line of the group leaves the group's earlier
** work as it is. So on a line without a child too: its option goes, and
** the parent and view it made. A column of the parent's own class is
** taken there. */
TEST_F(BomUpload, ColumnsOfNoObjectOfTheLineRefuseTheLine) {
  const struct {
    const char *name, *lines, *repeated, *items, *occs, *bvrs;
    const char *stored[3], *gone[2];
    Structure structure; /* of W-1 */
    const char *column = "WorkspaceObject:object_desc";
  } cases[] = {
      {"first line", "W-1~A~W-2~A~10~y~~\n", "W-1~A~W-2~A~10~y~~\n",
       "Items CREATED - Successfully: [0], Failed: [2], Errors: [0]",
       "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       "BVRs CREATED - Successfully: [0], Failed: [1]",
       {},
       {"W-1", "W-2"},
       {}},
      {"later line", "W-1~A~W-2~A~10~~~\nW-1~A~W-3~A~20~y~~\n", "W-1~A~W-3~A~20~y~~\n",
       "Items CREATED - Successfully: [2], Failed: [1], Errors: [0]",
       "Occs CREATED - Successfully: [1], Failed: [1], Errors: [0]",
       "BVRs CREATED - Successfully: [1], Failed: [0]",
       {"W-1", "W-2"},
       {"W-3"},
       {"W-2:10"}},
      {"option line making its parent", "W-1~A~~~~y~Color~red\n", "W-1~A~~~~y~Color~red\n",
       "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]", "",
       "BVRs CREATED - Successfully: [0], Failed: [1]",
       {},
       {"W-1"},
       {}},
      {"line naming only the parent it makes", "W-1~A~~~~y~~\n", "W-1~A~~~~y~~\n",
       "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]", "", "",
       {},
       {"W-1"},
       {}},
      {"later option line", "W-1~A~W-2~A~10~~~\nW-1~A~~~~y~Color~red\n",
       "W-1~A~~~~y~Color~red\n", "Items CREATED - Successfully: [2], Failed: [0], Errors: [0]",
       "Occs CREATED - Successfully: [1], Failed: [0], Errors: [0]",
       "BVRs CREATED - Successfully: [1], Failed: [0]",
       {"W-1", "W-2"},
       {},
       {"W-2:10"}},
      {"later line naming only the parent", "W-1~A~W-2~A~10~~~\nW-1~A~~~~y~~\n",
       "W-1~A~~~~y~~\n", "Items CREATED - Successfully: [2], Failed: [0], Errors: [0]",
       "Occs CREATED - Successfully: [1], Failed: [0], Errors: [0]",
       "BVRs CREATED - Successfully: [1], Failed: [0]",
       {"W-1", "W-2"},
       {},
       {"W-2:10"}},
      {"option line, the column of the parent's class", "W-1~A~~~~y~Color~red\n", "",
       "Items CREATED - Successfully: [1], Failed: [0], Errors: [0]", "",
       "BVRs CREATED - Successfully: [1], Failed: [0]",
       {"W-1"},
       {},
       {},
       "Item:object_desc"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_store();
    const std::string header = std::string("!~ItemID~RevID~ChildID~ChildRev~SeqNo~") + c.column +
                               "~LVarOptName~LVarOptVal\n";
    write("bom.txt", "CREATE ITEMS = ON\n" + header + c.lines);
    ASSERT_EQ(run(std::string("-i=bom.txt ") + kBomAddArgs), 0) << out << err;
    const bool refused = *c.repeated != '\0';
    if (refused) {
      expect_values_refused("bom", {"VALUES IGNORED (NO OBJECT OF THEIR KIND)"},
                            {"No object of the line is of their kind: the values of " +
                             std::string(c.column) + " are ignored!"},
                            header + c.repeated);
    } else {
      EXPECT_EQ(read("bom.rep"), "") << out;
      EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    }
    EXPECT_EQ(summary_row(out, "Items", "CREATED"), c.items) << out;
    EXPECT_EQ(summary_row(out, "Occs", "CREATED"), c.occs) << out;
    EXPECT_EQ(summary_row(out, "BVRs", "CREATED"), c.bvrs) << out;
    read_store();
    for (const char *id : c.stored) {
      if (id != nullptr) {
        EXPECT_NE(item_of_id(id), NULLTAG) << id;
      }
    }
    for (const char *id : c.gone) {
      if (id != nullptr) {
        EXPECT_EQ(item_of_id(id), NULLTAG) << id;
      }
    }
    if (!c.structure.empty()) {
      EXPECT_EQ(structure("W-1"), c.structure) << out;
    }
    if (item_of_id("W-1") != NULLTAG) {
      /* the option only where the line was taken whole, the parent's value
      ** with it */
      EXPECT_EQ(find_legacy_option("W-1", "Color") == 0, !refused) << out;
      EXPECT_EQ(text_value(item_of_id("W-1"), "object_desc"), refused ? "" : "y") << out;
    }
    ITK_exit_module(TRUE);
  }
}

/* A colon column whose code names no kind of object, class or type stops
** the run at the header, naming it, and nothing is made. */
TEST_F(BomUpload, AColonCodeOfNothingStopsTheRunAtTheHeader) {
  write("bom.txt",
        "CREATE ITEMS = ON\n!~ItemID~RevID~ChildID~ChildRev~Zz:object_desc~"
        "WorkspaceObject:object_desc\nZ-1~A~Z-2~A~x~y\n");
  ASSERT_EQ(run(std::string("-i=bom.txt ") + kBomArgs), 2) << out << err;
  EXPECT_TRUE(contains(out + read("bom.log"),
                       "The column 'Zz:object_desc' at position 5 is not used in the BOM mode"))
      << out;
  read_store();
  EXPECT_EQ(item_of_id("Z-1"), NULLTAG);
  EXPECT_EQ(item_of_id("Z-2"), NULLTAG);
}

/* Only an item that a line makes, its parent or its child, goes into the
** line's folder: a Folder cell on a line that makes neither is refused with
** FOLDER IGNORED and an error naming the column, what the line added (its
** occurrence, the parent's view) is taken away again, and the line is
** repeated; a line whose parent or child sits in that folder already asks
** for nothing. A line that names only its parent is held to it alike. */
TEST_F(BomUpload, AFolderCellOnALineThatMakesNoItemIsRefused) {
  write("items.txt", "!~ItemID~RevID~Folder\nD-1~A~\nC-1~A~\nC-2~A~\nP-1~A~FX\nK-1~A~FX\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ParentID~ParentRev~ChildID~ChildRev~Qty~Folder\n";
  const std::string ignored = " and not filed by this line: the value of Folder is ignored!";
  write("bom.txt", "CREATE ITEMS = ON\n" + header +
                       "D-1~A~C-1~A~1~FX\n" /* both found, in no such folder */
                       "P-1~A~C-1~A~1~FX\n" /* the parent is in it */
                       "D-1~A~K-1~A~1~FX\n" /* the child is in it */
                       "N-1~A~C-1~A~1~FX\n" /* the parent is made */
                       "C-2~A~N-2~A~1~FX\n" /* the child is made */
                       "C-2~A~C-1~A~1~\n"   /* no folder named */
                       "C-2~A~~~~FY\n"      /* a later line of the group naming its parent */
                       "C-1~A~~~~FX\n");    /* a line naming only its parent */
  ASSERT_EQ(run(std::string("-i=bom.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(read("bom.rep"), header + "D-1~A~C-1~A~1~FX\nC-2~A~~~~FY\nC-1~A~~~~FX\n") << out;
  const std::string log = read("bom.log");
  for (const std::string &error :
       {"[3, 2] The child item [C-1] is found, as is its parent," + ignored,
        "[9, 3] The parent item [C-2] is found" + ignored,
        "[10, 4] The parent item [C-1] is found" + ignored}) {
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  }
  EXPECT_EQ(count_of(out, "FOLDER IGNORED"), 3u) << out;
  EXPECT_TRUE(contains(out, "Finished with [3] error(s)!")) << out;
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [5], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(summary_row(out, "BVRs", "CREATED"), "BVRs CREATED - Successfully: [4], Failed: [1]")
      << out;
  /* D-1's view went with its line: the later line made it anew */
  EXPECT_EQ(structure_of("D-1"), Structure{"K-1:"});
  EXPECT_EQ(structure_of("C-2"), (Structure{"N-2:", "C-1:"}));
  read_store();
  const std::vector<tag_t> fx = objects_named("FX", "Folder");
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(folder_contents(fx[0]), (std::vector<tag_t>{item_of_id("P-1"), item_of_id("K-1"),
                                                        item_of_id("N-1"), item_of_id("N-2")}));
  EXPECT_TRUE(objects_named("FY", "Folder").empty());
}

/* FolderType and FolderDesc cells shape only the folder an item the line
** makes goes into: on a line that makes neither its parent nor its child
** they are refused (FOLDER IGNORED, an error naming the columns, the
** line's occurrence taken away, the line repeated) unless the folder its
** Folder cell names holds the parent or child and is what they say. The
** later lines of a group whose first line made and filed the parent repeat
** that line's cells and ask for nothing; other cells are refused. */
TEST_F(BomUpload, FolderValuesOnALineThatMakesNoItemAreRefused) {
  write("items.txt", "!~ItemID~RevID~Folder\nD-1~A~\nC-1~A~\nK-1~A~\nP-1~A~FX\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ParentID~ParentRev~ChildID~ChildRev~Qty~Folder~FolderDesc\n";
  const std::string ignored =
      " and not filed by this line: the values of FolderDesc are ignored!";
  write("bom.txt", "CREATE ITEMS = ON\n" + header +
                       "D-1~A~C-1~A~1~~x\n"                  /* both found, no folder */
                       "P-1~A~C-1~A~1~FX~Data Import Folder\n" /* what FX is */
                       "P-1~A~K-1~A~1~FX~x\n"                 /* not what FX is */
                       "N-1~A~C-1~A~1~FX~Data Import Folder\n" /* the parent is made */
                       "N-1~A~K-1~A~1~FX~Data Import Folder\n" /* its group, the same cells */
                       "N-1~A~~~~FX~y\n");                    /* its group, other cells */
  ASSERT_EQ(run(std::string("-i=bom.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(read("bom.rep"), header + "D-1~A~C-1~A~1~~x\nP-1~A~K-1~A~1~FX~x\nN-1~A~~~~FX~y\n")
      << out;
  const std::string log = read("bom.log");
  for (const std::string &error : {"The child item [C-1] is found, as is its parent," + ignored,
                                   "The child item [K-1] is found, as is its parent," + ignored,
                                   "The parent item [N-1] is found" + ignored}) {
    EXPECT_EQ(count_of(log, error), 1u) << error << "\n" << log;
  }
  EXPECT_EQ(count_of(out, "FOLDER IGNORED"), 3u) << out;
  EXPECT_TRUE(contains(out, "Finished with [3] error(s)!")) << out;
  EXPECT_EQ(structure_of("D-1"), Structure{"none"}); /* its view went with its line */
  EXPECT_EQ(structure_of("P-1"), Structure{"C-1:"});
  EXPECT_EQ(structure_of("N-1"), (Structure{"C-1:", "K-1:"}));
  read_store();
  const std::vector<tag_t> fx = objects_named("FX", "Folder");
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(text_value(fx[0], "object_desc"), "Data Import Folder");
  EXPECT_EQ(folder_contents(fx[0]), (std::vector<tag_t>{item_of_id("P-1"), item_of_id("N-1")}));
}
