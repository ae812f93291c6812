/* The update modes of BOM as the real program runs them on a fresh store:
** matching existing occurrences by their match columns, updating and
** deleting the matches, adding or refusing what matches nothing, and
** pre-deleting a parent's occurrences before its lines are loaded again;
** each run read back from the store. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bom_line_reads.h"
#include "line_accounting.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

using namespace qor_test;

namespace {

const char kItems[] =
    "!~ItemID~RevID\n"
    "P1~A\nP2~A\nP3~A\nC1~A\nC2~A\nC3~A\nC4~A\n";

const char kBomArgs[] = "-m=BOM -bf=parent_child -vt=view";

/* The options of an update run; the mode words as the option takes them. */
std::string update_options(const std::string &mode) {
  return "UPDATE BOMS = ON\nBOM UPDATE OPTION = " + mode + "\n";
}

using Structure = std::vector<std::string>;

class BomUpdate : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The items, then the structures of the seed file (BOM mode). */
  void seed(const std::string &structures) {
    write("items.txt", kItems);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt", structures);
    ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }

  /* Runs the update file in BOM mode; the exit code. */
  int load(const std::string &name, const std::string &text) {
    write(name, text);
    return run("-i=" + name + " " + kBomArgs);
  }

  /* The structure of the item's latest revision (its only BOM view
  ** revision, of the run's view type "view"): per
  ** occurrence in creation order "child id:seq no", with a quantity
  ** ":quantity" as a whole number, and "+item id" per substitute. */
  Structure structure(const char *item_id) {
    tag_t rev = latest_rev_of(item_of_id(item_id));
    int count = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(rev, &count, &bvrs), 0);
    EXPECT_EQ(count, 1) << item_id;
    tag_t bvr = count > 0 ? bvrs[0] : NULLTAG;
    MEM_free(bvrs);
    Structure occurrences;
    tag_t *occs = nullptr;
    EXPECT_EQ(PS_list_occurrences_of_bvr(bvr, &count, &occs), 0);
    for (int i = 0; i < count; i++) {
      std::string text =
          item_id_of(tag_value(occs[i], "child_item")) + ":" + text_value(occs[i], "seq_no");
      double qty = PS_no_quantity;
      EXPECT_EQ(AOM_ask_value_double(occs[i], "qty", &qty), 0);
      if (qty != PS_no_quantity) text += ":" + std::to_string((int)qty);
      occurrences.push_back(text + substitute_ids(occs[i]));
    }
    MEM_free(occs);
    return occurrences;
  }
};

/* Each parent: C1 (quantity 2, find number 10), C2 (neither), C3 (quantity
** 4, find number 30). */
const char kThreeChildren[] =
    "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo\n"
    "P1~A~C1~A~2~10\nP1~A~C2~A~~\nP1~A~C3~A~4~30\n"
    "P2~A~C1~A~2~10\nP2~A~C2~A~~\nP2~A~C3~A~4~30\n"
    "P3~A~C1~A~2~10\nP3~A~C2~A~~\nP3~A~C3~A~4~30\n";

}  // namespace

/* Matching by the BOM UPDATE ID FIELDS columns: "*" matches any value,
** "NULL" no value, letter case counts, a quantity compares as a number.
** A matched line takes the line's find number; with adding off, a line
** that matches nothing changes nothing, and is an error of its own (its
** occurrence is not there and may not be added). */
TEST_F(BomUpdate, MatchColumnsOfTheLine) {
  seed(kThreeChildren);
  struct Case {
    const char *line;
    bool matches;
  } cases[] = {
      {"P1~A~C1~*~2~11", true},     /* any revision, 2 against 2.0 */
      {"P1~A~C2~A~NULL~21", true},  /* no quantity */
      {"P1~A~c3~A~4~31", false},    /* the id in another case */
      {"P1~A~C3~NULL~4~32", false}, /* C3 has a revision */
      {"P1~A~C3~A~4.0~33", true},   /* 4.0 against 4 */
      {"P1~A~C1~A~2.5~12", false},  /* another quantity */
      {"P1~A~C2~A~*~22", false},    /* C2 has no quantity */
      {"P1~A~C2~a~NULL~23", false}, /* the revision in another case */
  };
  std::string file = update_options("UPDATE OCCURRENCES") +
                     "BOM UPDATE ID FIELDS = ChildID,ChildRev,Qty\n"
                     "BOM UPDATE ADD OCCURRENCES = OFF\n"
                     "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo\n";
  size_t matched = 0;
  std::string unmatched = "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo\n";
  for (const Case &c : cases) {
    file += std::string(c.line) + "\n";
    matched += c.matches ? 1 : 0;
    if (!c.matches) unmatched += std::string(c.line) + "\n";
  }
  ASSERT_EQ(load("match.txt", file), 0) << out << err;
  EXPECT_EQ(count_of(out, "OCCURRENCE UPDATED"), matched) << out;
  EXPECT_EQ(count_of(out, "OCC NOT FOUND, NOT ADDING"), std::size(cases) - matched) << out;
  EXPECT_EQ(count_of(out, "(Add Occ is OFF)"), std::size(cases) - matched) << out;
  EXPECT_EQ(read("match.rep"), unmatched) << out;

  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C1:11:2", "C2:21", "C3:33:4"}));
}

/* The quantity and find number of matched lines: UPDATE ALL OCCURRENCES
** updates every occurrence of the child (the second row numbered),
** UPDATE OCCURRENCES only the first; a child that matches nothing is
** added. */
TEST_F(BomUpdate, QuantityAndFindNumberOfMatches) {
  seed(
      "!~ItemID~RevID~ChildID~ChildRev~OccQty~SeqNo\n"
      "P1~A~C1~A~2~10\nP1~A~C2~A~~20\n"
      "P2~A~C1~A~2~10\nP2~A~C2~A~~20\n");
  const std::string lines =
      "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo\n"
      "PX~A~C1~A~5~15\n"
      "PX~A~C3~A~1~40\n";
  struct Case {
    const char *parent, *mode;
    Structure expected;
  } cases[] = {
      {"P1", "UPDATE ALL OCCURRENCES", {"C1:15:5", "C1:15:5", "C2:20", "C3:40:1"}},
      {"P2", "UPDATE OCCURRENCES", {"C1:15:5", "C1:10", "C2:20", "C3:40:1"}},
  };
  for (const Case &c : cases) {
    std::string file = update_options(c.mode) + lines;
    for (size_t at = file.find("PX"); at != std::string::npos; at = file.find("PX"))
      file.replace(at, 2, c.parent);
    ASSERT_EQ(load("update.txt", file), 0) << out << err;
    bool all = std::string(c.mode) == "UPDATE ALL OCCURRENCES";
    EXPECT_EQ(count_of(out, "OCCURRENCE UPDATED"), all ? 2u : 1u) << c.mode << out;
    EXPECT_EQ(count_of(out, "(2)"), all ? 1u : 0u) << c.mode << out;
    EXPECT_EQ(count_of(out, "OCC NOT FOUND"), 1u) << c.mode << out;
    EXPECT_EQ(count_of(out, "ADD OCCURRENCE"), 1u) << c.mode << out;
    EXPECT_TRUE(contains(out, std::string("Occs             UPDATED          - Successfully: [") +
                                  (all ? "2" : "1") + "], \tFailed: [0]\n"))
        << out;
    EXPECT_EQ(read("update.rep"), "") << out;
  }
  read_store();
  for (const Case &c : cases) EXPECT_EQ(structure(c.parent), c.expected) << c.parent;
}

/* Deletes: with BOM UPDATE DELETE FIELD and VALUE both set, every match of
** a line whose delete cell holds the value is deleted, and such a line
** that matches nothing is reported ("Could not delete"), not added, and is
** an error of its own. The
** same file without the delete value deletes nothing: its lines update and
** add. A line whose delete cell is empty is never a delete. */
TEST_F(BomUpdate, DeleteNeedsFieldAndValue) {
  seed(
      "!~ItemID~RevID~ChildID~ChildRev~OccQty~SeqNo\n"
      "P1~A~C1~A~2~10\nP1~A~C3~A~~30\n"
      "P2~A~C1~A~2~10\nP2~A~C3~A~~30\n");
  struct Case {
    const char *parent, *value_option;
    Structure expected;
    size_t deleted, not_found;
  } cases[] = {
      {"P1", "BOM UPDATE DELETE VALUE = DEL\n", {"C3:31", "C4:40"}, 2, 1},
      {"P2", "", {"C1:11", "C1:11", "C3:31", "C2:20", "C4:40"}, 0, 0},
  };
  for (const Case &c : cases) {
    std::string parent = c.parent;
    std::string file = update_options("UPDATE ALL OCCURRENCES") +
                       "BOM UPDATE DELETE FIELD = DelFlag\n" + c.value_option +
                       "!~ItemID~RevID~ChildID~ChildRev~SeqNo~DelFlag\n" + parent +
                       "~A~C1~A~11~DEL\n" + parent + "~A~C2~A~20~DEL\n" + parent + "~A~C3~A~31~\n" +
                       parent + "~A~C4~A~40~\n";
    ASSERT_EQ(load("delete.txt", file), 0) << out << err;
    EXPECT_EQ(count_of(out, "OCCURRENCE DELETED"), c.deleted) << parent << out;
    EXPECT_EQ(count_of(out, "Could not delete"), c.not_found) << parent << out;
    /* the row is printed only with a count */
    EXPECT_EQ(contains(out, "Occs             DELETED          - Successfully: [" +
                                std::to_string(c.deleted) + "], \tFailed: [0]\n"),
              c.deleted > 0)
        << out;
    EXPECT_EQ(read("delete.rep"),
              c.not_found == 0
                  ? ""
                  : "!~ItemID~RevID~ChildID~ChildRev~SeqNo~DelFlag\n" + parent + "~A~C2~A~20~DEL\n")
        << out;
  }
  read_store();
  for (const Case &c : cases) EXPECT_EQ(structure(c.parent), c.expected) << c.parent;
}

/* A pre-delete line names only its parent: one that gives values of a
** child or its occurrence beside the "*" is refused whole, naming them, and
** removes nothing; so is one whose colon value no object of the line (its
** parent) takes; one whose pre-delete selects no line changes nothing,
** so its parent's view revision is not counted as updated. */
TEST_F(BomUpdate, APreDeleteLineNamesOnlyItsParent) {
  seed(kThreeChildren);
  const Structure three = {"C1:10:2", "C2:", "C3:30:4"};
  const std::string options = update_options("UPDATE OCCURRENCES") +
                              "BOM UPDATE PRE DELETE ATTR = ChildID\n";
  const std::string head = "!~ItemID~RevID~ChildID~ChildRev~SeqNo\n";
  const std::string colon_head = "!~ItemID~RevID~ChildID~ChildRev~WorkspaceObject:object_desc\n";
  struct Case {
    const char *value, *line, *error, *note;
    std::string header;
  } cases[] = {
      {"*", "P1~A~*~~70\n",
       "ChildID '*' only pre deletes the parent's marked occurrences: the values of SeqNo are "
       "ignored!",
       "NOTHING DONE", head},
      {"c1", "P2~A~*~~\n", nullptr, nullptr, head},
      {"*", "P3~A~*~~y\n",
       "No object of the line is of their kind: the values of WorkspaceObject:object_desc are "
       "ignored!",
       "VALUES IGNORED (NO OBJECT OF THEIR KIND)", colon_head},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(load("star.txt", options + "BOM UPDATE PRE DELETE VALUE = " + c.value + "\n" +
                                   c.header + c.line),
              0)
        << out << err;
    EXPECT_EQ(read("star.rep"), c.error != nullptr ? c.header + c.line : "") << out;
    if (c.error != nullptr) {
      EXPECT_EQ(count_of(read("star.log"), c.error), 1u) << read("star.log");
      EXPECT_EQ(count_of(out, c.note), 1u) << out;
      EXPECT_FALSE(contains(out, "Pre deleting...")) << out;
    } else {
      EXPECT_FALSE(contains(out, "NOTHING DONE")) << out;
    }
    /* nothing of the structure changed */
    EXPECT_EQ(summary_row(out, "BVRs", "UPDATED"), "") << out;
    EXPECT_EQ(summary_row(out, "Occs", "DELETED"), "") << out;
  }
  read_store();
  EXPECT_EQ(structure("P1"), three);
  EXPECT_EQ(structure("P2"), three);
  EXPECT_EQ(structure("P3"), three);
  EXPECT_EQ(text_value(item_of_id("P3"), "object_desc"), "");
}

/* Pre-deletion: the first line of a parent (ChildID "*") clears the child
** lines whose BOM UPDATE PRE DELETE ATTR holds BOM UPDATE PRE DELETE VALUE
** before the parent's lines load again: "*" every line with a value,
** "NULL" those without, any other value those equal to it, case counted. */
TEST_F(BomUpdate, PreDeleteBeforeReload) {
  seed(kThreeChildren);
  struct Case {
    const char *parent, *attr, *value;
    int removed;
    Structure expected;
  } cases[] = {
      {"P1", "ChildID", "*", 3, {"C4:40"}},
      {"P2", "SeqNo", "NULL", 1, {"C1:10:2", "C3:30:4", "C4:40"}},
      {"P3", "ChildID", "c1", 0, {"C1:10:2", "C2:", "C3:30:4", "C4:40"}},
  };
  for (const Case &c : cases) {
    std::string parent = c.parent;
    std::string file =
        update_options("UPDATE OCCURRENCES") + "BOM UPDATE PRE DELETE ATTR = " + c.attr + "\n" +
        "BOM UPDATE PRE DELETE VALUE = " + c.value + "\n" +
        "!~ItemID~RevID~ChildID~ChildRev~SeqNo\n" + parent + "~A~*~~\n" + parent + "~A~C4~A~40\n";
    ASSERT_EQ(load("reload.txt", file), 0) << out << err;
    EXPECT_TRUE(contains(out, "[3] Occurrences.  Pre deleting...")) << parent << out;
    EXPECT_TRUE(contains(out, "[" + std::to_string(c.removed) + "] Occs Deleted")) << out;
    EXPECT_EQ(count_of(out, "OCC DELETED"), (size_t)c.removed) << parent << out;
    EXPECT_EQ(count_of(out, "OCC NOT FOUND"), 1u) << parent << out;
    EXPECT_EQ(count_of(out, "ADD OCCURRENCE"), 1u) << parent << out;
    EXPECT_EQ(read("reload.rep"), "") << out;
  }
  read_store();
  for (const Case &c : cases) EXPECT_EQ(structure(c.parent), c.expected) << c.parent;
}

/* Names that read no BOM line attribute stop an update run at its header
** with exit code 2, before any line: a BOM UPDATE ID FIELDS column, a
** .BOM_OCC_KEY column and BOM UPDATE PRE DELETE ATTR. Outside the update
** modes the names are not read and the run goes on. */
TEST_F(BomUpdate, UnknownMatchNamesStopAtTheHeader) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n");
  struct Case {
    std::string options, columns, unknown;
    int exit_code;
  } cases[] = {
      {update_options("UPDATE OCCURRENCES") + "BOM UPDATE ID FIELDS = ChildID,OccType\n",
       "~OccType", "OccType", 2},
      {update_options("UPDATE ALL OCCURRENCES"), "~BL:bl_no_such.BOM_OCC_KEY", "bl_no_such", 2},
      {update_options("UPDATE OCCURRENCES") +
           "BOM UPDATE PRE DELETE ATTR = NoSuchAttr\nBOM UPDATE PRE DELETE VALUE = *\n",
       "", "NoSuchAttr", 2},
      {"UPDATE BOMS = ON\nBOM UPDATE ID FIELDS = ChildID,OccType\n", "~OccType", "OccType", 0},
  };
  for (const Case &c : cases) {
    std::string file = c.options + "!~ItemID~RevID~ChildID~ChildRev" + c.columns + "\n" +
                       "P1~A~C2~A" + (c.columns.empty() ? "" : "~") + "\n";
    EXPECT_EQ(load("names.txt", file), c.exit_code) << c.options << out;
    bool stopped = c.exit_code == 2;
    EXPECT_EQ(contains(out, "\n** ERROR: Could not find BOM property [" + c.unknown + "] **\n"),
              stopped)
        << out;
    EXPECT_EQ(contains(out, "\n** ERROR: Exiting due to problems in header line!\n"), stopped)
        << out;
  }
  read_store();
  /* only the run that went on added its line */
  EXPECT_EQ(structure("P1"), (Structure{"C1:", "C2:"}));
}

/* A run that adds the occurrence of every child line (UPDATE BOMS off,
** BOM_ADD, or a BOM UPDATE OPTION that matches nothing) reads neither the
** substitute columns nor the delete column: the header stops it (exit code
** 2, naming the first such column and the mode) before a line adds the
** occurrence it asked to delete or drops its substitute; the same header
** in UPDATE OCCURRENCES matches, deletes and substitutes. */
TEST_F(BomUpdate, ColumnsOnlyAMatchReadsStopARunThatAddsAtTheHeader) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n");
  const std::string del = "BOM UPDATE DELETE FIELD = Del\nBOM UPDATE DELETE VALUE = D\n";
  const struct {
    std::string options, mode, header, line;
    const char *column; /* null: the run goes on */
    int position;
  } cases[] = {
      {del, "BOM", "!~ItemID~RevID~ChildID~ChildRev~Del", "P1~A~C1~A~D", "Del", 5},
      {"UPDATE BOMS = ON\n" + del, "BOM_ADD", "!~ItemID~RevID~ChildID~ChildRev~Del",
       "P1~A~C1~A~D", "Del", 5},
      {update_options("REPLACE ALL OCCURRENCES") + del,
       "BOM", "!~ItemID~RevID~ChildID~SubstChildID~ChildRev~Del", "P1~A~C1~~A~D",
       "SubstChildID", 4},
      {"BOM UPDATE OPTION = UPDATE OCCURRENCES\n", "BOM",
       "!~ItemID~RevID~ChildID~ChildRev~SubstChildRev", "P1~A~C1~A~B", "SubstChildRev", 5},
      {update_options("UPDATE OCCURRENCES") + del, "BOM",
       "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~Del", "P1~A~C1~A~C2~", nullptr, 0},
      {update_options("UPDATE OCCURRENCES") + del, "BOM",
       "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~Del", "P1~A~C2~A~~D", nullptr, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options + c.header);
    write("add.txt", c.options + c.header + "\n" + c.line + "\n");
    const int code = run("-i=add.txt -m=" + c.mode + " -bf=parent_child -vt=view");
    EXPECT_EQ(code, c.column != nullptr ? 2 : 0) << out << err;
    const std::string stop = c.column == nullptr
                                 ? std::string("is not used in the")
                                 : "The column '" + std::string(c.column) + "' at position " +
                                       std::to_string(c.position) + " is not used in the " +
                                       c.mode + " mode: its values would be ignored";
    EXPECT_EQ(contains(out, stop), c.column != nullptr) << out;
  }
  read_store();
  /* the stopped runs changed nothing; the update run put C2 in place of
  ** C1, and the delete of C2 then took it away */
  EXPECT_EQ(structure("P1"), Structure{});
}

/* In the update modes a line that asks to delete its occurrence, or to
** give its child a substitute, adds nothing where no occurrence matches:
** none of the parent's structure, or a structure the run made for a
** parent a line before (its children are added, not matched). The line
** is refused ("OCC NOT FOUND" with "Could not delete", or "NOT ADDING" and
** an error naming the substitute columns) and repeated; the structures
** keep only what the other lines added. */
TEST_F(BomUpdate, ALineOnlyAMatchServesAddsNothingWithoutOne) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n");
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~Del\n";
  const std::string refused = "P1~A~C2~A~C3~\nP2~A~C2~A~~D\nP2~A~C3~A~C4~\n";
  ASSERT_EQ(load("update.txt", update_options("UPDATE OCCURRENCES") +
                                   "BOM UPDATE DELETE FIELD = Del\n"
                                   "BOM UPDATE DELETE VALUE = D\n" +
                                   header + "P1~A~C2~A~C3~\nP2~A~C1~A~~\nP2~A~C2~A~~D\n"
                                            "P2~A~C3~A~C4~\n"),
            0)
      << out << err;
  EXPECT_EQ(read("update.rep"), header + refused) << out;
  const std::string log = read("update.log");
  EXPECT_EQ(count_of(log, "No occurrence of the line's child is there to take a substitute: the "
                          "values of SubstChildID are ignored!"),
            2u)
      << log;
  EXPECT_EQ(count_of(log, "] Could not delete"), 1u) << log;
  EXPECT_EQ(count_of(out, "OCC NOT FOUND, NOT ADDING"), 2u) << out;
  EXPECT_TRUE(contains(out, "Occs             NOT FOUND        -                    \tFailed: [1]"))
      << out;
  EXPECT_TRUE(contains(out, "Occs             CREATED          - Successfully: [1], \tFailed: [0]"))
      << out;
  EXPECT_TRUE(contains(out, "Finished with [3] error(s)!")) << out;
  read_store();
  EXPECT_EQ(structure("P1"), Structure{"C1:"});
  EXPECT_EQ(structure("P2"), Structure{"C1:"});
}

/* The Alternates cell of a matched line replaces the occurrence's
** substitutes, "NULL" removes them all and an empty cell keeps them; in
** UPDATE OCCURRENCES, whose save opens the window afresh, as in UPDATE ALL
** OCCURRENCES. */
TEST_F(BomUpdate, AlternatesOfMatches) {
  seed(
      "!~ItemID~RevID~ChildID~ChildRev~SeqNo~Alternates\n"
      "P1~A~C1~A~10~C2\nP1~A~C3~A~30~C2\nP1~A~C4~A~40~C2\n"
      "P2~A~C1~A~10~C2\nP2~A~C3~A~30~C2\nP2~A~C4~A~40~C2\n");
  struct Case {
    const char *parent, *mode;
  } cases[] = {{"P1", "UPDATE OCCURRENCES"}, {"P2", "UPDATE ALL OCCURRENCES"}};
  for (const Case &c : cases) {
    std::string parent = c.parent;
    std::string file = update_options(c.mode) +
                       "!~ItemID~RevID~ChildID~ChildRev~SeqNo~Alternates\n" + parent +
                       "~A~C1~A~11~C3\n" + parent + "~A~C3~A~31~NULL\n" + parent + "~A~C4~A~41~\n";
    ASSERT_EQ(load("alternates.txt", file), 0) << out << err;
    EXPECT_EQ(count_of(out, "ALT REMOVED"), 2u) << c.mode << out;
    EXPECT_EQ(count_of(out, "ADD ALTERNATE"), 1u) << c.mode << out;
    EXPECT_EQ(count_of(out, "OCCURRENCE UPDATED"), 3u) << c.mode << out;
    EXPECT_EQ(read("alternates.rep"), "") << out;
  }
  read_store();
  for (const Case &c : cases)
    EXPECT_EQ(structure(c.parent), (Structure{"C1:11+C3", "C3:31", "C4:41+C2"})) << c.parent;
}

/* REPLACE ALL OCCURRENCES empties a structure whatever its occurrences
** carry, and so does a delete of UPDATE OCCURRENCES: an absolute
** occurrence id set on the occurrence itself (P1's C2) or in the context
** of a higher assembly (P2's C1 and C2, as used below P3, set by the lines
** that make P2's structure). The ids go with their occurrences; the
** structures end as the files ask. */
TEST_F(BomUpdate, OccurrencesWithAbsoluteIdsAreRemoved) {
  seed(
      "!~ItemID~RevID~ChildID~ChildRev~Qty~AbsOccID\n"
      "P1~A~C1~A~1~\nP1~A~C2~A~2~ABS-2\nP1~A~C3~A~3~\nP3~A~P2~A~1~\n");
  ASSERT_EQ(load("context.txt",
                 "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n"
                 "P2~A~C1~A~P3~A~X1\nP2~A~C2~A~P3~A~X2\n"),
            0)
      << out << err;
  ASSERT_EQ(count_of(out, "OCC ABSOCCID SET"), 2u) << out;

  ASSERT_EQ(load("delete.txt", update_options("UPDATE OCCURRENCES") +
                                   "BOM UPDATE DELETE FIELD = Qty\n"
                                   "BOM UPDATE DELETE VALUE = DELETE\n"
                                   "!~ItemID~RevID~ChildID~ChildRev~Qty\nP2~A~C1~A~DELETE\n"),
            0)
      << out << err;
  EXPECT_EQ(count_of(out, "OCCURRENCE DELETED"), 1u) << out;
  EXPECT_EQ(read("delete.rep"), "") << out;

  ASSERT_EQ(load("replace.txt", update_options("REPLACE ALL OCCURRENCES") +
                                    "!~ItemID~RevID~ChildID~ChildRev~Qty\n"
                                    "P1~A~C1~A~10\nP1~A~C2~A~20\nP1~A~C4~A~40\n"
                                    "P2~A~C2~A~5\nP2~A~C4~A~6\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(out, "[3] Occs Deleted")) << out;
  EXPECT_TRUE(contains(out, "[1] Occs Deleted")) << out;
  EXPECT_FALSE(contains(out, "NOT Deleted")) << out;
  EXPECT_EQ(read("replace.rep"), "") << out;

  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C1::10", "C2::20", "C4::40"}));
  EXPECT_EQ(structure("P2"), (Structure{"C2::5", "C4::6"}));
  /* below P3, the new occurrences of P2 carry no id of the old ones */
  tag_t window = NULLTAG, top = NULLTAG;
  ASSERT_EQ(BOM_create_window(&window), 0);
  ASSERT_EQ(BOM_set_window_top_line(window, NULLTAG, latest_rev_of(item_of_id("P3")), NULLTAG, &top),
            0);
  std::vector<tag_t> p2_lines = child_lines(top);
  ASSERT_EQ(p2_lines.size(), 1u);
  std::vector<tag_t> leaves = child_lines(p2_lines[0]);
  ASSERT_EQ(leaves.size(), 2u);
  for (tag_t leaf : leaves) EXPECT_EQ(line_text(leaf, "bl_abs_occ_id"), "");
  ASSERT_EQ(BOM_close_window(window), 0);
}

/* Replacing a structure, or pre-deleting its lines, is all or nothing:
** while another session holds one of its occurrences locked, none is
** removed and none added, the line says why and the parent's lines are
** repeated. Fed back once the lock is gone, the repeat file does the work. */
TEST_F(BomUpdate, RemovalKeepsTheStructureWhenAnOccurrenceIsLocked) {
  seed(
      "!~ItemID~RevID~ChildID~ChildRev~Qty\n"
      "P1~A~C1~A~1\nP1~A~C2~A~2\nP1~A~C3~A~3\nP2~A~C1~A~1\nP2~A~C2~A~2\nP2~A~C3~A~3\n");
  struct Case {
    std::string parent, options, lines;
    std::vector<std::string> refused;
    Structure replaced;
  } cases[] = {
      {"P1", update_options("REPLACE ALL OCCURRENCES"), "P1~A~C1~A~10\nP1~A~C4~A~40\n",
       {"REMOVE OCCS Failed", "[3] Occs NOT Deleted"},
       {"C1::10", "C4::40"}},
      {"P2",
       update_options("UPDATE OCCURRENCES") +
           "BOM UPDATE PRE DELETE ATTR = ChildID\nBOM UPDATE PRE DELETE VALUE = *\n",
       "P2~A~*~~\nP2~A~C4~A~40\n",
       {"OCC DELETE Failed"},
       {"C4::40"}},
  };
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Qty\n";
  const std::string args = std::string(kBomArgs) + " -cfg=run.cfg";
  for (const Case &c : cases) {
    write("run.cfg", c.options);
    read_store();
    tag_t locked = structure_occurrences(c.parent.c_str(), "view")[1];
    ASSERT_EQ(AOM_refresh(locked, TRUE), 0);
    write("remove.txt", header + c.lines);
    ASSERT_EQ(run("-i=remove.txt " + args), 0) << out << err;
    ITK_exit_module(TRUE); /* the lock ends with the session */
    for (const std::string &text : c.refused) EXPECT_TRUE(contains(out, text)) << text << out;
    EXPECT_FALSE(contains(out, "OCC DELETED")) << out;
    EXPECT_TRUE(contains(read("remove.log"), "The object is locked by another session."))
        << read("remove.log");
    EXPECT_EQ(read("remove.rep"), header + c.lines) << out;
    read_store();
    EXPECT_EQ(structure(c.parent.c_str()), (Structure{"C1::1", "C2::2", "C3::3"})) << c.parent;
    ITK_exit_module(TRUE);

    write("again.txt", read("remove.rep"));
    ASSERT_EQ(run("-i=again.txt " + args), 0) << out << err;
    EXPECT_TRUE(contains(out, "[3] Occs Deleted")) << out;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    EXPECT_EQ(structure(c.parent.c_str()), c.replaced) << c.parent;
    ITK_exit_module(TRUE);
  }
}

/* A replaced structure is the whole of its parent's child lines: when one
** of them fails (a child not there; an occurrence type not there, after
** the occurrence was added), the structure keeps the occurrences it had
** and none of the group's, and every child line of the parent goes into
** the repeat file, in the input's order, each with its error, while a
** parent without a failed line is not repeated. Corrected and fed back,
** the repeat file replaces the structure whole. */
TEST_F(BomUpdate, ReplacedStructureIsRepeatedWholeWhenALineFails) {
  seed(kThreeChildren);
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Qty~OccType\n";
  const std::vector<std::string> p1_lines = {"P1~A~C1~A~10~", "P1~A~NOPE~A~20~",
                                             "P1~A~C2~A~25~BADTYPE", "P1~A~C4~A~40~"};
  std::string data = header;
  for (const std::string &line : p1_lines) data += line + "\n";
  data += "P2~A~C4~A~4~\n";
  write("run.cfg", update_options("REPLACE ALL OCCURRENCES"));
  const std::string args = std::string(kBomArgs) + " -cfg=run.cfg";
  write("replace.txt", data);
  ASSERT_EQ(run("-i=replace.txt " + args), 0) << out << err;
  std::vector<std::string> broken =
      line_accounting_faults("BOM", data, out, read("replace.log"), read("replace.rep"), p1_lines);
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  std::string repeat = read("replace.rep");
  EXPECT_EQ(repeat, header + p1_lines[0] + "\n" + p1_lines[1] + "\n" + p1_lines[2] + "\n" +
                        p1_lines[3] + "\n")
      << out;
  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C1:10:2", "C2:", "C3:30:4"}));
  EXPECT_EQ(structure("P2"), (Structure{"C4::4"}));
  ITK_exit_module(TRUE);

  write("nope.txt", "!~ItemID~RevID\nNOPE~A\n");
  ASSERT_EQ(run("-i=nope.txt"), 0) << out << err;
  std::string corrected = repeat;
  corrected.replace(corrected.find("BADTYPE"), 7, "");
  write("again.txt", corrected);
  ASSERT_EQ(run("-i=again.txt " + args), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C1::10", "NOPE::20", "C2::25", "C4::40"}));
}

/* An occurrence added in UPDATE OCCURRENCES whose save fails is not in the
** store: no later save of the structure stores it, so the next line does
** not find it, and the line fed back adds it once. */
TEST_F(BomUpdate, AnAddedOccurrenceWhoseSaveFailedIsNotStoredByALaterLine) {
  seed(kThreeChildren);
  const std::string options =
      update_options("UPDATE OCCURRENCES") + "BOM UPDATE ID FIELDS = ChildID,Qty\n";
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo\n";
  write("fail.txt", options + header + "P1~A~C4~A~5~40\nP1~A~C1~A~2~11\n");
  ASSERT_EQ(run("-i=fail.txt " + std::string(kBomArgs), "VELMORA_FAIL_CALL='AOM_save#1'"), 0)
      << out << err;
  EXPECT_EQ(read("fail.rep"), header + "P1~A~C4~A~5~40\n") << out;
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C1:11:2", "C2:", "C3:30:4"}));
  ITK_exit_module(TRUE);

  write("again.txt", options + read("fail.rep"));
  ASSERT_EQ(run("-i=again.txt " + std::string(kBomArgs)), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(structure("P1"), (Structure{"C1:11:2", "C2:", "C3:30:4", "C4:40:5"}));
}

/* The item ids of what the latest revision of the item holds under
** ZANO_reference, sorted. */
std::vector<std::string> references_of(const char *item_id) {
  tag_t type = NULLTAG;
  EXPECT_EQ(GRM_find_relation_type("ZANO_reference", &type), 0);
  int count = 0;
  tag_t *secondaries = nullptr;
  EXPECT_EQ(GRM_list_secondary_objects_only(latest_rev_of(item_of_id(item_id)), type, &count,
                                            &secondaries),
            0);
  std::vector<std::string> ids;
  for (int i = 0; i < count; i++)
    ids.push_back(item_id_of(tag_value(secondaries[i], "items_tag")));
  MEM_free(secondaries);
  std::sort(ids.begin(), ids.end());
  return ids;
}

/* A line of the update modes whose detail step fails is an error and keeps
** nothing: the matched occurrence keeps its stored values (no save of the
** quantity and find number the line gave with a predecessor that is no
** sibling, or with an object to attach that is not there), and an
** occurrence the line added goes again with the child and the parent that
** CREATE ITEMS made for it. The lines fed back, corrected, do it all. */
TEST_F(BomUpdate, AFailedDetailKeepsNothingOfTheLine) {
  seed(kThreeChildren);
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo~Predecessor~BL:AttachRelationName"
      "~BL:AttachItemID~BL:AttachRevID\n";
  struct Case {
    const char *mode, *parent, *new_parent, *new_child;
  } cases[] = {{"UPDATE OCCURRENCES", "P1", "PN2", "CN2"},
               {"UPDATE ALL OCCURRENCES", "P2", "PN3", "CN3"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string p = c.parent, pn = c.new_parent, cn = c.new_child;
    const std::vector<std::string> lines = {
        p + "~A~C1~A~5~11~NOPE~ZANO_reference~C3~A",
        p + "~A~C2~A~7~21~~ZANO_reference~NODOC~A",
        p + "~A~" + cn + "~A~3~40~~ZANO_reference~NODOC~A",
        pn + "~A~C1~A~1~10~~ZANO_reference~NODOC~A",
    };
    std::string data = update_options(c.mode) +
                       "CREATE ITEMS = ON\nBOM UPDATE ID FIELDS = ChildID\n" + header;
    for (const std::string &line : lines) data += line + "\n";
    ASSERT_EQ(load("fail.txt", data), 0) << out << err;
    std::vector<std::string> faults =
        line_accounting_faults("BOM", data, out, read("fail.log"), read("fail.rep"), lines);
    EXPECT_TRUE(faults.empty()) << joined(faults) << out;
    EXPECT_EQ(summary_row(out, "Occs", "UPDATED"), "Occs UPDATED - Successfully: [0], Failed: [2]")
        << out;
    read_store();
    EXPECT_EQ(structure(c.parent), (Structure{"C1:10:2", "C2:", "C3:30:4"}));
    EXPECT_EQ(item_of_id(c.new_child), NULLTAG);
    EXPECT_EQ(item_of_id(c.new_parent), NULLTAG);
    EXPECT_EQ(references_of(c.parent), std::vector<std::string>{});
    ITK_exit_module(TRUE);

    /* corrected: a predecessor that is a sibling, an object that is there */
    std::string again = read("fail.rep");
    for (const char *from : {"NOPE", "NODOC"})
      for (size_t at = again.find(from); at != std::string::npos; at = again.find(from, at))
        again.replace(at, std::strlen(from), "C3");
    ASSERT_EQ(load("again.txt", update_options(c.mode) +
                                    "CREATE ITEMS = ON\nBOM UPDATE ID FIELDS = ChildID\n" + again),
              0)
        << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    EXPECT_EQ(structure(c.parent), (Structure{"C1:11:5", "C2:21:7", "C3:30:4", cn + ":40:3"}));
    EXPECT_EQ(structure(c.new_parent), (Structure{"C1:10:1"}));
    EXPECT_EQ(references_of(c.parent), std::vector<std::string>{"C3"});
    ITK_exit_module(TRUE);
  }
}

namespace {

/* P1: C1/A (quantity 2, find number 10, substitute C3) and C2/A; P2: C4/A
** twice; P3: C1/A and C2/A. Precise, so that a line can put a revision in
** place of a child. */
const char kPreciseSeed[] =
    "SET BOMS PRECISE = ON\n"
    "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo~Alternates\n"
    "P1~A~C1~A~2~10~C3\nP1~A~C2~A~~20~\n"
    "P2~A~C4~A~~10~\nP2~A~C4~A~~20~\n"
    "P3~A~C1~A~~10~\nP3~A~C2~A~~20~\n";

/* The precise structure of the item's latest revision: per occurrence
** "item id/rev id:seq no", with ":quantity" as a whole number, and
** "+item id/rev id" per substitute. */
Structure precise_structure(const char *item_id) {
  auto rev_text = [](tag_t rev) {
    return item_id_of(tag_value(rev, "items_tag")) + "/" + rev_id_of(rev);
  };
  Structure occurrences;
  for (tag_t occ : structure_occurrences(item_id, "view")) {
    std::string text = rev_text(tag_value(occ, "child_rev")) + ":" + text_value(occ, "seq_no");
    double qty = PS_no_quantity;
    EXPECT_EQ(AOM_ask_value_double(occ, "qty", &qty), 0);
    if (qty != PS_no_quantity) text += ":" + std::to_string((int)qty);
    for (tag_t substitute : tag_values(occ, "substitutes")) text += "+" + rev_text(substitute);
    occurrences.push_back(text);
  }
  return occurrences;
}

/* The revision ids of the item, oldest first; none for an item that is
** not there. */
std::vector<std::string> revisions_of(const char *item_id) {
  std::vector<std::string> ids;
  tag_t item = item_of_id(item_id);
  if (item == NULLTAG) return ids;
  int count = 0;
  tag_t *revs = nullptr;
  EXPECT_EQ(ITEM_list_all_revs(item, &count, &revs), 0);
  for (int i = 0; i < count; i++) ids.push_back(rev_id_of(revs[i]));
  MEM_free(revs);
  return ids;
}

}  // namespace

/* A line of the update modes that fails keeps nothing it changed, whatever
** step had already stored its part: the revision or item its REVISE
** substitution made goes again, the matches of UPDATE ALL OCCURRENCES
** updated before the one that failed take their change back, and the
** substitutes an Alternates cell replaced before a later alternate failed
** come back; a line whose change step fails after its matches went well
** keeps neither them nor the change it made. The counts follow the store,
** and the lines fed back, as corrected, do it all once. */
TEST_F(BomUpdate, AFailedLineKeepsNoStepOfItsMatches) {
  write("items.txt", kItems);
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt", kPreciseSeed);
  ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;

  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo~SubstChildID~SubstChildRev~Predecessor~Alternates\n";
  struct Row {
    const char *label, *action, *failed, *again;
  };
  struct Case {
    const char *mode, *fed_back_options;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> corrections;
    std::vector<Row> rows;
    std::vector<std::pair<const char *, Structure>> failed, again;
    std::vector<std::pair<const char *, std::vector<std::string>>> revs_failed, revs_again;
    std::string more_columns = "", more_options = "";
  } cases[] = {
      /* a new revision and a new item, each followed by a predecessor that
      ** is no sibling; replaced substitutes followed by one not there */
      {"UPDATE OCCURRENCES",
       "",
       {"P3~A~C1~A~5~11~~B~NOPE~", "P3~A~C2~A~~21~N1~~NOPE2~", "P1~A~C1~A~5~11~~~~C4,NOPE"},
       {{"NOPE~", "C2~"}, {"NOPE2~", "C1~"}, {"C4,NOPE", "C4,C2"}},
       {{"Occs", "UPDATED", "Successfully: [0], Failed: [3]", "Successfully: [3], Failed: [0]"},
        {"Alts", "ADDED", "Successfully: [0], Failed: [2]", "Successfully: [2], Failed: [0]"},
        {"Alts", "REMOVED", "Successfully: [0], Failed: [1]", "Successfully: [1], Failed: [0]"}},
       {{"P1", {"C1/A:10:2+C3/A", "C2/A:20"}}, {"P3", {"C1/A:10", "C2/A:20"}}},
       {{"P1", {"C1/A:11:5+C4/A+C2/A", "C2/A:20"}}, {"P3", {"C1/B:11:5", "N1/A:21"}}},
       {{"C1", {"A"}}, {"N1", {}}},
       {{"C1", {"A", "B"}}, {"N1", {"A"}}}},
      /* the first match makes C4/B and takes it, the second finds it there
      ** while BOM REVISE CHILD USE EXISTING is off; fed back with it on */
      {"UPDATE ALL OCCURRENCES",
       "BOM REVISE CHILD USE EXISTING = ON\n",
       {"P2~A~C4~A~~~~B~~"},
       {},
       {{"Occs", "UPDATED", "Successfully: [0], Failed: [2]", "Successfully: [2], Failed: [0]"}},
       {{"P2", {"C4/A:10", "C4/A:20"}}},
       {{"P2", {"C4/B:10", "C4/B:20"}}},
       {{"C4", {"A"}}},
       {{"C4", {"A", "B"}}}},
      /* the match and its new revision went well, then the change made for
      ** the line cannot take the child into a folder the site does not
      ** have; fed back with one it has */
      {"UPDATE OCCURRENCES",
       "ADD CHILD TO EC FOLDER = ProblemItems\n",
       {"P1~A~C2~A~7~21~~B~~~EC-1~A"},
       {},
       {{"Occs", "UPDATED", "Successfully: [0], Failed: [1]", "Successfully: [1], Failed: [0]"},
        {"Items", "CREATED", "Successfully: [0], Failed: [1], Errors: [0]",
         "Successfully: [1], Failed: [0], Errors: [0]"}},
       {{"P1", {"C1/A:11:5+C4/A+C2/A", "C2/A:20"}}},
       {{"P1", {"C1/A:11:5+C4/A+C2/A", "C2/B:21:7"}}},
       {{"C2", {"A"}}, {"EC-1", {}}},
       {{"C2", {"A", "B"}}, {"EC-1", {"A"}}},
       "~ECID~ECRev",
       "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nADD CHILD TO EC FOLDER = NoSuchFolder\n"},
  };
  /* the summary rows (their failed or fed-back figures), the structures
  ** and the revisions the store holds after a run */
  using Structures = std::vector<std::pair<const char *, Structure>>;
  using Revisions = std::vector<std::pair<const char *, std::vector<std::string>>>;
  auto expect_run = [&](const std::vector<Row> &rows, bool fed_back, const Structures &structures,
                        const Revisions &revisions) {
    for (const Row &row : rows)
      EXPECT_EQ(summary_row(out, row.label, row.action),
                std::string(row.label) + " " + row.action + " - " +
                    (fed_back ? row.again : row.failed))
          << out;
    read_store();
    for (const auto &expected : structures)
      EXPECT_EQ(precise_structure(expected.first), expected.second) << expected.first;
    for (const auto &expected : revisions)
      EXPECT_EQ(revisions_of(expected.first), expected.second) << expected.first;
    ITK_exit_module(TRUE);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string options = "SET BOMS PRECISE = ON\n" + update_options(c.mode) +
                                "BOM UPDATE ID FIELDS = ChildID\nBOM SUBST CHILD OPTION = REVISE\n" +
                                c.more_options;
    std::string data = options + header.substr(0, header.size() - 1) + c.more_columns + "\n";
    for (const std::string &line : c.lines) data += line + "\n";
    ASSERT_EQ(load("fail.txt", data), 0) << out << err;
    std::vector<std::string> faults =
        line_accounting_faults("BOM", data, out, read("fail.log"), read("fail.rep"), c.lines);
    EXPECT_TRUE(faults.empty()) << joined(faults) << out;
    expect_run(c.rows, false, c.failed, c.revs_failed);

    std::string again = read("fail.rep");
    for (const auto &correction : c.corrections)
      for (size_t at = again.find(correction.first); at != std::string::npos;
           at = again.find(correction.first, at))
        again.replace(at, correction.first.size(), correction.second);
    ASSERT_EQ(load("again.txt", options + c.fed_back_options + again), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    expect_run(c.rows, true, c.again, c.revs_again);
  }
}

namespace {

/* TOP holds P1, P1 has the legacy option Color (red, blue) and holds C1,
** C2 and C3 as kThreeChildren gives them. */
const char kContextSeed[] =
    "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo~LVarOptName~LVarOptVal\n"
    "TOP~A~P1~A~~~~\nP1~A~~~~~Color~red,blue\nP1~A~C1~A~2~10~~\nP1~A~C2~A~~~~\n"
    "P1~A~C3~A~4~30~~\n";

/* What the store holds of the steps that save on their own, on P1's
** occurrences: the context values seen from TOP, the effectivity E-9,
** the load-if conditions that name Color, the publish links named TOP->P1
** and the change EC-9. */
struct SelfSaved {
  size_t context_records, effectivities, conditions, links = 0, changes = 0;
  bool operator==(const SelfSaved &other) const {
    return context_records == other.context_records && effectivities == other.effectivities &&
           conditions == other.conditions && links == other.links && changes == other.changes;
  }
};
std::ostream &operator<<(std::ostream &os, const SelfSaved &s) {
  return os << "{context " << s.context_records << ", effectivities " << s.effectivities
            << ", conditions " << s.conditions << ", links " << s.links << ", changes "
            << s.changes << "}";
}

SelfSaved self_saved() {
  SelfSaved saved{};
  saved.context_records =
      objects_referring("AbsOccurrence", "context_rev", latest_rev_of(item_of_id("TOP"))).size();
  saved.effectivities = objects_with_value("Effectivity", "effectivity_id", "E-9").size();
  tag_t item = item_of_id("P1"), window = NULLTAG, top = NULLTAG, option = NULLTAG,
        option_rev = NULLTAG;
  EXPECT_EQ(BOM_create_window(&window), 0);
  EXPECT_EQ(BOM_set_window_top_line(window, item, NULLTAG, NULLTAG, &top), 0);
  EXPECT_EQ(BOM_window_find_option(window, item, "Color", &option, &option_rev), 0);
  BOM_close_window(window);
  saved.conditions = objects_referring("VariantExpression", "clause_options", option).size();
  saved.links = objects_with_value("PublishLink", "object_name", "TOP->P1").size();
  saved.changes = item_of_id("EC-9") != NULLTAG ? 1 : 0;
  return saved;
}

}  // namespace

namespace {

/* One line whose steps store at once: its columns and values, what the
** store holds after the corrected line, and the cell that makes it fail
** (wrong) with the one the correction puts there (right). */
struct SelfSavedCase {
  const char *what;
  bool legacy_effectivities;
  const char *columns, *values;
  SelfSaved saved; /* after the corrected line */
  const char *attach = "NODOC", *wrong = "NODOC", *right = "C3";
};

/* The lines whose steps work in the context of another assembly. */
const SelfSavedCase kContextStepCases[] = {
    {"context properties", false, "~ContextItemID~ContextItemRevID~BLCTXT:bl_occ_note",
     "~TOP~A~seen from top", {1, 0, 0}},
    {"context absolute id", false, "~ContextItemID~ContextItemRevID~ContextAbsOccID",
     "~TOP~A~X1", {1, 0, 0}},
    {"context absolute id after the details", false,
     "~ContextItemID~ContextItemRevID~ContextAbsOccID", "~C2~A~X1", {1, 0, 0}, "C3", "~C2~A",
     "~TOP~A"},
    {"new effectivity, then a context absolute id", false,
     "~EffID~EffStartDate~ContextItemID~ContextItemRevID~ContextAbsOccID",
     "~E-9~01-Jan-2030 00:00~C2~A~X1", {1, 1, 0}, "C3", "~C2~A", "~TOP~A"},
    {"context property that cannot be written", false,
     "~ContextItemID~ContextItemRevID~BLCTXT:bl_nope", "~TOP~A~seen from top", {1, 0, 0}, "C3",
     "BLCTXT:bl_nope", "BLCTXT:bl_occ_note"},
    {"context absolute id, then a change", false,
     "~ContextItemID~ContextItemRevID~ContextAbsOccID~ECID~ECRev~ECType",
     "~TOP~A~X1~EC-9~A~NoSuchType", {1, 0, 0, 0, 1}, "C3", "NoSuchType", "StdChange"},
};

/* The lines whose steps store apart from any context: effectivities, the
** load-if condition, the publish link. */
const SelfSavedCase kOtherStepCases[] = {
    {"new effectivity", false, "~EffID~EffStartDate", "~E-9~01-Jan-2030 00:00", {0, 1, 0}},
    {"legacy effectivity", true, "~EffID~EffStartDate", "~E-9~01-Jan-2030 00:00", {0, 1, 0}},
    {"load-if condition", false, "~LVarOptCondition", "~[P1]Color = red", {0, 0, 1}},
    {"publish link", false, "~TargetParentID~TargetParentRev~TargetChildID", "~TOP~A~P1",
     {0, 0, 0, 1}},
};

class BomUpdateSelfSaved : public BomUpdate {
 protected:
  /* Each case in the mode ("ADD" for BOM_ADD, else the update option) on
  ** a fresh store: the failed line keeps nothing, the corrected line fed
  ** back stores each step once. */
  template <size_t N>
  void expect_failed_lines_keep_nothing(const char *mode, const SelfSavedCase (&cases)[N]) {
    const std::string attach_columns = "~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID";
    for (const SelfSavedCase &c : cases) {
      SCOPED_TRACE(std::string(mode) + ": " + c.what);
      ITK_exit_module(TRUE);
      for (const char *suffix : {"", "-wal", "-shm"}) std::remove((store.path + suffix).c_str());
      store = make_e2e_store(dir);
      write("items.txt", std::string(kItems) + "TOP~A\n");
      ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
      write("seed.txt", kContextSeed);
      ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
      ASSERT_EQ(read("seed.rep"), "") << out;
      if (c.legacy_effectivities) {
        write("pref.txt", "object Preference | name=CFMOccEffMode | values=[legacy]\n");
        load_schema(dir.file("pref.txt"));
      }
      bool update = std::string(mode) != "ADD";
      std::string arguments = update ? kBomArgs : "-m=BOM_ADD -bf=parent_child -vt=view";
      std::string options =
          std::string("CREATE EC ITEMS = ON\n") +
          (update ? update_options(mode) + "BOM UPDATE ID FIELDS = ChildID\n" : "");
      std::string header = "!~ItemID~RevID~ChildID~ChildRev~Qty" + std::string(c.columns) +
                           attach_columns + "\n";
      std::string child = update ? "C1" : "C4";
      std::string line = "P1~A~" + child + "~A~5" + c.values + "~ZANO_reference~" + c.attach + "~A";
      write("fail.txt", options + header + line + "\n");
      ASSERT_EQ(run("-i=fail.txt " + arguments), 0) << out << err;
      EXPECT_EQ(read("fail.rep"), header + line + "\n") << out;
      std::vector<std::string> faults = line_accounting_faults(
          "BOM", options + header + line + "\n", out, read("fail.log"), read("fail.rep"), {line});
      EXPECT_TRUE(faults.empty()) << joined(faults) << out;
      /* a new effectivity gone again has its row; a match reported updated
      ** before a later step failed has the row that takes it back; an
      ** occurrence the line added is taken away */
      EXPECT_EQ(contains(out, "EFF REMOVED"), c.saved.effectivities == 1) << out;
      bool fails_after_details =
          std::strcmp(c.attach, "C3") == 0 && std::strcmp(c.wrong, "BLCTXT:bl_nope") != 0;
      EXPECT_EQ(contains(out, "OCCURRENCE UPDATE UNDONE"), update && fails_after_details) << out;
      EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
      for (const char *label : {"Occs CREATED", "BOM Links CREATED", "OCC EFF CREATED",
                                "OCC EFF ATTACHED", "ICxtAbsOcc SET DATA", "Items CREATED"}) {
        std::string row = summary_row(out, label, "");
        EXPECT_TRUE(row.empty() || contains(row, "Successfully: [0]")) << label << "\n" << out;
      }
      read_store();
      EXPECT_EQ(structure("P1"), (Structure{"C1:10:2", "C2:", "C3:30:4"}));
      EXPECT_EQ(self_saved(), (SelfSaved{0, 0, 0}));
      ITK_exit_module(TRUE);

      std::string again = read("fail.rep");
      again.replace(again.find(c.wrong), std::strlen(c.wrong), c.right);
      write("again.txt", options + again);
      ASSERT_EQ(run("-i=again.txt " + arguments), 0) << out << err;
      EXPECT_EQ(read("again.rep"), "") << out;
      read_store();
      EXPECT_EQ(structure("P1"),
                update ? (Structure{"C1:10:5", "C2:", "C3:30:4"})
                       : (Structure{"C1:10:2", "C2:", "C3:30:4", "C4::5"}));
      EXPECT_EQ(self_saved(), c.saved);
      ITK_exit_module(TRUE);
    }
  }
};

}  // namespace

/* The steps of a line that store their work apart from the structure (the
** properties and the absolute occurrence id seen from another assembly, a
** new effectivity in either style, the load-if condition, a publish link,
** the change) keep nothing of a line that fails, whether the line updates
** a stored occurrence or adds one: here the object to attach is not there,
** a property seen from another assembly cannot be written, or, after the
** occurrence's details went well, the absolute occurrence id is asked for
** below an assembly that has no structure or the change's type is not
** known. The summary counts what the store holds, and an occurrence the
** failed line added is taken away whole. The lines fed back, corrected,
** store each once. */
TEST_F(BomUpdateSelfSaved, StepsThatStoreAtOnceKeepNothingOfAFailedUpdateLineInContext) {
  expect_failed_lines_keep_nothing("UPDATE OCCURRENCES", kContextStepCases);
}

TEST_F(BomUpdateSelfSaved, StepsThatStoreAtOnceKeepNothingOfAFailedUpdateLineOutOfContext) {
  expect_failed_lines_keep_nothing("UPDATE OCCURRENCES", kOtherStepCases);
}

TEST_F(BomUpdateSelfSaved, StepsThatStoreAtOnceKeepNothingOfAFailedAddLineInContext) {
  expect_failed_lines_keep_nothing("ADD", kContextStepCases);
}

TEST_F(BomUpdateSelfSaved, StepsThatStoreAtOnceKeepNothingOfAFailedAddLineOutOfContext) {
  expect_failed_lines_keep_nothing("ADD", kOtherStepCases);
}

namespace {

/* The occurrences of the item's latest revision's structure, in creation
** order: "child id" and "+item/rev" per substitute revision (a precise
** structure's substitutes are revisions). */
Structure precise_substitutes(const char *item_id) {
  Structure occurrences;
  for (tag_t occ : structure_occurrences(item_id, "view")) {
    std::string text = item_id_of(tag_value(occ, "child_item"));
    for (tag_t rev : tag_values(occ, "substitutes")) {
      tag_t item = NULLTAG;
      char rev_id[ITEM_id_size_c + 1] = "";
      EXPECT_EQ(ITEM_ask_item_of_rev(rev, &item), 0);
      EXPECT_EQ(ITEM_ask_rev_id(rev, rev_id), 0);
      text += "+" + item_id_of(item) + "/" + rev_id;
    }
    occurrences.push_back(text);
  }
  return occurrences;
}

const char kPreciseAltHeader[] = "!~ItemID~RevID~ChildID~ChildRev~Alternates~AlternateRevIDs\n";

}  // namespace

/* Substitutes that no step would add refuse their line in a precise
** structure, new or matched: a revision id beyond the last alternate item,
** one beside a "NULL" that only removes, one without any alternate item,
** and an item listed twice (it stays one substitute). Each is an error of
** the line, which is repeated and whose occurrence or update goes back;
** the summary counts what the store holds. */
TEST_F(BomUpdate, AlternatesNoStepAddsRefuseTheirLine) {
  seed(std::string("SET BOMS PRECISE = ON\n") + kPreciseAltHeader +
       "P1~A~C1~A~C2~A\nP1~A~C3~A~~\nP1~A~C4~A~~\n");
  const std::string precise = "SET BOMS PRECISE = ON\n";
  struct Case {
    const char *options, *line, *word, *error;
  } cases[] = {
      /* new occurrences */
      {"", "P2~A~C1~A~C2~A,A", "ADD ALTERNATE - NO ITEM",
       "Alternate revision [A] of AlternateRevIDs has no item in Alternates!"},
      {"", "P2~A~C3~A~C2,C2~", "ADD ALTERNATE - LISTED TWICE",
       "Alternate item [C2] is listed twice!"},
      {"", "P2~A~C4~A~~A", "NOT ADDING",
       "No Alternates given: the values of AlternateRevIDs are ignored!"},
      /* matches */
      {"UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n", "P1~A~C1~A~NULL~A",
       "ADD ALTERNATE - NO ITEM",
       "Alternate revision [A] of AlternateRevIDs has no item in Alternates!"},
      {"UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n", "P1~A~C3~A~C4,C4~",
       "ADD ALTERNATE - LISTED TWICE", "Alternate item [C4] is listed twice!"},
      {"UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n", "P1~A~C4~A~~A", "",
       "No Alternates given: the values of AlternateRevIDs are ignored!"},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(load("alternates.txt", precise + c.options + kPreciseAltHeader + c.line + "\n"), 0)
        << out << err;
    EXPECT_TRUE(contains(out, c.word)) << c.line << out;
    EXPECT_TRUE(contains(read("alternates.log"), c.error)) << c.line << out;
    EXPECT_EQ(read("alternates.rep"), std::string(kPreciseAltHeader) + c.line + "\n") << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << c.line << out;
    /* a substitute added before the refusal goes with its occurrence or
    ** update: none stays counted as added */
    EXPECT_EQ(contains(out, "Alts             ADDED"),
              contains(out, "Alts             ADDED            - Successfully: [0]"))
        << out;
  }
  read_store();
  EXPECT_EQ(precise_substitutes("P1"), (Structure{"C1+C2/A", "C3", "C4"}));
  EXPECT_EQ(structure_occurrences("P2", "view"), std::vector<tag_t>{});
}

/* OccQty on a line that matches: its matches stand for the occurrences
** the cell asks for. The creation line run again finds as many as it made
** and is done, changing nothing; a cell asking for more than the parent
** holds refuses the line before any match changes (its error names OccQty
** and both counts, the line is repeated), in either update mode, also
** where UPDATE ALL OCCURRENCES would update every match it has, and so
** does a cell that is no count; an empty cell or 1 updates as without the
** column. */
TEST_F(BomUpdate, OccQtyOfAMatchingLine) {
  const std::string seeded =
      "!~ItemID~RevID~ChildID~ChildRev~SeqNo~OccQty\n"
      "P1~A~C1~A~10~3\n"
      "P2~A~C1~A~10~\nP2~A~C2~A~20~2\n"
      "P3~A~C1~A~10~1\nP3~A~C2~A~20~\n";
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~SeqNo~Qty~OccQty\n";
  const std::vector<std::string> refused = {"P2~A~C1~A~11~5~3", "P2~A~C2~A~21~~3",
                                            "P1~A~C1~A~13~~-2"};
  const std::string data =
      header + "P1~A~C1~A~10~~3\n" + refused[0] + "\n" + refused[1] + "\n" + refused[2] + "\n" +
      "P3~A~C1~A~12~6~1\n"
      "P3~A~C2~A~22~~\n";
  struct Case {
    const char *mode, *updated;
  } cases[] = {
      {"UPDATE OCCURRENCES", "3"},     /* the first of P1's three, both of P3 */
      {"UPDATE ALL OCCURRENCES", "5"}, /* all of P1's three, both of P3 */
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    ITK_exit_module(TRUE);
    fresh_store();
    seed(seeded);
    write("run.cfg", update_options(c.mode));
    write("qty.txt", data);
    ASSERT_EQ(run("-i=qty.txt " + std::string(kBomArgs) + " -cfg=run.cfg"), 0) << out << err;
    std::vector<std::string> broken =
        line_accounting_faults("BOM", data, out, read("qty.log"), read("qty.rep"), refused);
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_EQ(read("qty.rep"), header + refused[0] + "\n" + refused[1] + "\n" + refused[2] + "\n")
        << out;
    const std::string log = read("qty.log");
    for (const char *error :
         {"OccQty asks for 3 occurrences of [C1] in [P2/A], which holds 1 that the line matches: "
          "the value of OccQty is ignored!",
          "OccQty asks for 3 occurrences of [C2] in [P2/A], which holds 2 that the line matches: "
          "the value of OccQty is ignored!",
          "Invalid OccQty [-2] for [C1] in [P1/A]!"})
      EXPECT_EQ(count_of(log, error), 1u) << error << "\n" << log;
    EXPECT_EQ(count_of(out, "OCCURRENCE UPDATE Failed"), 3u) << out;
    EXPECT_FALSE(contains(out, "ADD OCCURRENCE")) << out;
    EXPECT_EQ(summary_row(out, "Occs", "UPDATED"),
              std::string("Occs UPDATED - Successfully: [") + c.updated + "], Failed: [3]")
        << out;
    read_store();
    EXPECT_EQ(structure("P1"), (Structure{"C1:10", "C1:10", "C1:10"}));
    EXPECT_EQ(structure("P2"), (Structure{"C1:10", "C2:20", "C2:20"}));
    EXPECT_EQ(structure("P3"), (Structure{"C1:12:6", "C2:22"}));
  }
}
