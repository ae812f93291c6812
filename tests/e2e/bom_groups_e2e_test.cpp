/* What a parent group of BOM lines leaves in the store when its lines go
** well and when one of them fails, as the real program runs it on a fresh
** store: a structure made for a line that defines only a variant option is
** kept, and a group whose structure is replaced whole by its lines either
** stands whole or leaves the structure as it was, so that its repeat file
** fed back builds it. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "line_accounting.h"
#include "test_support.h"
#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

using namespace qor_test;

namespace {

const char kBomArgs[] = "-m=BOM -bf=parent_child -vt=view";
const char kHeader[] = "!~ItemID~RevID~ChildID~ChildRev\n";

class BomGroups : public UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    write("items.txt", "!~ItemID~RevID\nS-1~A\nS-2~A\nS-3~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Runs a BOM file of that name and text; the exit code. */
  int bom(const std::string &name, const std::string &text, const std::string &more = "") {
    write(name + ".txt", text);
    return run("-i=" + name + ".txt " + kBomArgs + more);
  }

  /* The number of BOM view revisions of the item's latest revision. */
  static int view_revisions(const char *item_id) {
    int count = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(latest_rev_of(item_of_id(item_id)), &count, &bvrs), 0);
    MEM_free(bvrs);
    return count;
  }

  /* The child item ids of every structure of the item's latest revision,
  ** in creation order, joined by blanks. */
  static std::string all_children(const char *item_id) {
    int count = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(latest_rev_of(item_of_id(item_id)), &count, &bvrs), 0);
    std::string text;
    for (int i = 0; i < count; i++) {
      int occ_count = 0;
      tag_t *occs = nullptr;
      EXPECT_EQ(PS_list_occurrences_of_bvr(bvrs[i], &occ_count, &occs), 0);
      for (int j = 0; j < occ_count; j++)
        text += (text.empty() ? "" : " ") + item_id_of(tag_value(occs[j], "child_item"));
      MEM_free(occs);
    }
    MEM_free(bvrs);
    return text;
  }

  /* The result rows of the run that take something back: "... REMOVED"
  ** or "REMOVE Failed". */
  std::vector<std::string> removal_rows() const {
    std::vector<std::string> rows;
    for (const std::string &row : result_rows(out))
      if (contains(row, "REMOVE")) rows.push_back(row);
    return rows;
  }

  /* The child item ids of the item's structure, in creation order, joined
  ** by blanks. */
  static std::string children(const char *item_id) {
    std::string text;
    for (tag_t occ : structure_occurrences(item_id, "view"))
      text += (text.empty() ? "" : " ") + item_id_of(tag_value(occ, "child_item"));
    return text;
  }
};

}  // namespace

/* A line that only defines a legacy option of its parent gets the parent's
** structure made for it, and the structure stays: the row that says it was
** made, the summary and the store agree, and nothing is repeated. */
TEST_F(BomGroups, StructureMadeForAnOptionLineIsKept) {
  ASSERT_EQ(bom("option", "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal\n"
                          "S-1~A~~~Color~red\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(out, "BVR CREATED")) << out;
  EXPECT_FALSE(contains(out, "BVR REMOVED")) << out;
  EXPECT_EQ(read("option.rep"), "") << out;
  EXPECT_EQ(summary_row(out, "BVRs", "CREATED"), "BVRs CREATED - Successfully: [1], Failed: [0]") << out;
  read_store();
  EXPECT_EQ(view_revisions("S-1"), 1);
  EXPECT_EQ(find_legacy_option("S-1", "Color"), 0);
}

/* A failed line that made its parent and the parent's view, whose own
** delete of the view the store refuses: the view goes with the parent
** all the same, and the counts follow the store: the view and its
** revision count as not made, a row says the view revision went, and the
** store holds nothing of the line. */
TEST_F(BomGroups, AViewThatWentWithItsParentIsNotCountedAsMade) {
  const std::string header = "CREATE ITEMS = ON\n!~ItemID~RevID~ChildID~ChildRev~Name\n";
  const std::string line = "N-1~A~S-2~A~Other\n";
  write("view.txt", header + line);
  ASSERT_EQ(run(std::string("-i=view.txt ") + kBomArgs, "VELMORA_FAIL_CALL=AOM_delete"), 0)
      << out << err;
  std::vector<std::string> broken = line_accounting_faults(
      "BOM", header + line, out, read("view.log"), read("view.rep"), text_lines(line));
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  std::vector<std::string> removed = removal_rows();
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{"Item N-1 ITEM REMOVED -", "N-1 / A BVR REMOVED -"}))
      << out;
  EXPECT_EQ(summary_row(out, "BVs", "CREATED"), "BVs CREATED - Successfully: [0], Failed: [1]")
      << out;
  EXPECT_EQ(summary_row(out, "BVRs", "CREATED"), "BVRs CREATED - Successfully: [0], Failed: [1]")
      << out;
  read_store();
  EXPECT_EQ(item_of_id("N-1"), NULLTAG);
}

/* A failed child line of a parent it found, which made the parent's view
** revision for it, and whose delete of that view revision the store
** refuses: going back to the line's mark takes it, with its view, and one
** row says so; no REMOVE Failed, no error of the delete. The counts follow
** the store, which holds no structure of the parent; the line is repeated,
** and the next line of the parent makes the view anew for itself. */
TEST_F(BomGroups, AViewTheStoreKeepsGoesWithTheFailedLinesMark) {
  const struct {
    const char *name, *line, *error;
  } cases[] = {
      {"child values ignored", "S-1~A~S-2~A~Other\n", "the values of Name are ignored"},
      {"child not found", "S-1~A~NOPE~A~\n", "CHILD ITEM 'NOPE' does not exist"},
  };
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Name\n";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    write("kept.txt", header + c.line);
    ASSERT_EQ(run(std::string("-i=kept.txt ") + kBomArgs, "VELMORA_FAIL_CALL=AOM_delete"), 0)
        << out << err;
    const std::string log = read("kept.log");
    std::vector<std::string> broken = line_accounting_faults("BOM", header + c.line, out, log,
                                                             read("kept.rep"), text_lines(c.line));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_TRUE(contains(log, c.error)) << log;
    EXPECT_FALSE(contains(log, "could not be removed")) << log;
    std::vector<std::string> removed = removal_rows();
    EXPECT_EQ(removed, std::vector<std::string>{"S-1 / A BVR REMOVED -"}) << out;
    EXPECT_EQ(summary_row(out, "BVs", "CREATED"), "BVs CREATED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(summary_row(out, "BVRs", "CREATED"),
              "BVRs CREATED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_EQ(view_revisions("S-1"), 0);
    ITK_exit_module(TRUE);
  }
  /* a line after the failed one gets the parent's view as a first line would */
  write("next.txt", header + "S-1~A~NOPE~A~\nS-1~A~S-2~A~\n");
  ASSERT_EQ(run(std::string("-i=next.txt ") + kBomArgs, "VELMORA_FAIL_CALL=AOM_delete"), 0)
      << out << err;
  EXPECT_EQ(read("next.rep"), header + "S-1~A~NOPE~A~\n") << out;
  EXPECT_EQ(summary_row(out, "BVRs", "CREATED"), "BVRs CREATED - Successfully: [1], Failed: [1]")
      << out;
  read_store();
  EXPECT_EQ(view_revisions("S-1"), 1);
  EXPECT_EQ(children("S-1"), "S-2");
}

/* A failed child line's new child item, made under the mark of the new
** view of the parent it found, whose delete the store refuses, goes back
** with that mark: one row ITEM REMOVED after the view's BVR REMOVED, with
** no REMOVE Failed and no error of the delete; the item counts as not
** made and the store holds neither it nor the view. */
TEST_F(BomGroups, ANewChildTheStoreKeepsGoesWithTheViewsMark) {
  const std::string text = "CREATE ITEMS = ON\n!~ItemID~RevID~ChildID~ChildRev~Qty\n";
  write("child.txt", text + "S-1~A~C-9~A~abc\n");
  ASSERT_EQ(run(std::string("-i=child.txt ") + kBomArgs,
                "VELMORA_FAIL_CALL=AOM_delete,POM_delete_instances"),
            0)
      << out << err;
  const std::string log = read("child.log");
  EXPECT_TRUE(contains(log, "invalid quantity 'abc'")) << log;
  EXPECT_FALSE(contains(log, "could not be removed")) << log;
  EXPECT_TRUE(contains(log, "Finished with [1] error(s)!")) << log;
  std::vector<std::string> removed = removal_rows();
  EXPECT_EQ(removed, (std::vector<std::string>{"S-1 / A BVR REMOVED -", "Item C-9 ITEM REMOVED -"}))
      << out;
  EXPECT_EQ(read("child.rep"), "!~ItemID~RevID~ChildID~ChildRev~Qty\nS-1~A~C-9~A~abc\n") << out;
  EXPECT_EQ(summary_row(out, "Items", "CREATED"),
            "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  read_store();
  EXPECT_TRUE(objects_named("C-9", "").empty());
  EXPECT_EQ(view_revisions("S-1"), 0);
}

/* A failed line's new parent, view revision or child whose delete the
** store refuses goes back with the mark of the line's work placed just
** before the line made the first of them: one row "... REMOVED" each
** (the view's, the child's, then the parent's), no REMOVE Failed and no
** error of the deletes; the counts and the store hold none of them. A
** line that makes nothing of its own keeps the view it found. */
TEST_F(BomGroups, WhatAFailedLineMadeGoesWithItsMark) {
  const struct {
    const char *name, *options, *setup, *mode, *line;
    std::vector<std::string> removed;
    std::vector<std::string> counts; /* summary rows */
    std::vector<std::string> gone;
    const char *parent, *children; /* the parent that stays, with its children */
  } cases[] = {
      {"new parent, view and child",
       "CREATE ITEMS = ON\n",
       "",
       kBomArgs,
       "N-1~A~C-8~A~abc",
       {"N-1 / A BVR REMOVED -", "Item C-8 ITEM REMOVED -", "Item N-1 ITEM REMOVED -"},
       {"Items CREATED - Successfully: [0], Failed: [2], Errors: [0]",
        "BVRs CREATED - Successfully: [0], Failed: [1]"},
       {"N-1", "C-8"},
       nullptr,
       nullptr},
      {"child of a found view",
       "CREATE ITEMS = ON\n",
       "S-3~A~S-2~A\n",
       "-m=BOM_ADD -bf=parent_child -vt=view",
       "S-3~A~C-9~A~abc",
       {"Item C-9 ITEM REMOVED -"},
       {"Items CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
       {"C-9"},
       "S-3",
       "S-2"},
      {"new revision of a found parent",
       "CREATE REVS = ON\n",
       "",
       kBomArgs,
       "S-1~B~S-2~A~abc",
       {"S-1 / B BVR REMOVED -", "ItemRevision S-1 / B REV REMOVED -"},
       {"Revs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "BVRs CREATED - Successfully: [0], Failed: [1]"},
       {},
       "S-1",
       ""},
  };
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Qty\n";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setup[0] != '\0') {
      ASSERT_EQ(bom("setup", "!~ItemID~RevID~ChildID~ChildRev\n" + std::string(c.setup)), 0)
          << out << err;
      ITK_exit_module(TRUE);
    }
    const std::string line = std::string(c.line) + "\n", options = c.options;
    write("made.txt", options + header + line);
    ASSERT_EQ(run(std::string("-i=made.txt ") + c.mode,
                  "VELMORA_FAIL_CALL=AOM_delete,POM_delete_instances"),
              0)
        << out << err;
    const std::string log = read("made.log");
    std::vector<std::string> broken = line_accounting_faults(
        "BOM", options + header + line, out, log, read("made.rep"), text_lines(line));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_TRUE(contains(log, "invalid quantity 'abc'")) << log;
    EXPECT_FALSE(contains(log, "could not be removed")) << log;
    EXPECT_TRUE(contains(log, "Finished with [1] error(s)!")) << log;
    std::vector<std::string> removed = removal_rows();
    EXPECT_EQ(removed, c.removed) << out;
    EXPECT_EQ(read("made.rep"), header + line) << out;
    for (const std::string &row : c.counts)
      EXPECT_EQ(summary_row(out, row.substr(0, row.find(' ')), "CREATED"), row) << out;
    read_store();
    for (const std::string &id : c.gone) EXPECT_TRUE(objects_named(id.c_str(), "").empty()) << id;
    if (c.parent != nullptr) {
      EXPECT_EQ(children(c.parent), c.children);
    }
    ITK_exit_module(TRUE);
  }
}

/* An occurrence a failed line added under the mark of its work (placed
** where it made the child or the parent), whose delete the store refuses,
** goes back with that mark: a row OCCURRENCE REMOVED, no REMOVE Failed and
** no error of the delete; the occurrence and its substitute count as not
** made, the parent's found view as not updated. The next line of the
** parent adds its child through a window opened afresh. */
TEST_F(BomGroups, AnOccurrenceTheStoreKeepsGoesWithTheLinesMark) {
  const struct {
    const char *name, *lines;
    std::vector<std::string> removed;
    const char *occs, *bvrs_updated;
    std::vector<std::string> gone;
    const char *parent, *children; /* the parent that stays, with its children */
  } cases[] = {
      {"new child in a found view", "S-3~A~C-9~A~NOPE\n",
       {"C-9 OCCURRENCE REMOVED -", "Item C-9 ITEM REMOVED -"},
       "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]", "", {"C-9"}, "S-3", "S-2"},
      {"and a next line", "S-3~A~C-9~A~NOPE\nS-3~A~S-1~A~\n",
       {"C-9 OCCURRENCE REMOVED -", "Item C-9 ITEM REMOVED -"},
       "Occs CREATED - Successfully: [1], Failed: [1], Errors: [0]",
       "BVRs UPDATED - Successfully: [1], Failed: [0]", {"C-9"}, "S-3", "S-2 S-1"},
      {"new parent", "N-2~A~C-7~A~NOPE\n",
       {"C-7 OCCURRENCE REMOVED -", "N-2 / A BVR REMOVED -", "Item C-7 ITEM REMOVED -",
        "Item N-2 ITEM REMOVED -"},
       "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]", "", {"N-2", "C-7"}, nullptr,
       nullptr},
  };
  const std::string head = "CREATE ITEMS = ON\n!~ItemID~RevID~ChildID~ChildRev~Alternates\n";
  ASSERT_EQ(bom("setup", std::string(kHeader) + "S-3~A~S-2~A\n"), 0) << out << err;
  ITK_exit_module(TRUE);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    write("occ.txt", head + c.lines);
    ASSERT_EQ(run("-i=occ.txt -m=BOM_ADD -bf=parent_child -vt=view",
                  "VELMORA_FAIL_CALL=AOM_delete,POM_delete_instances,PS_delete_occurrence"),
              0)
        << out << err;
    const std::string log = read("occ.log");
    const std::string failed = text_lines(c.lines)[0];
    std::vector<std::string> broken =
        line_accounting_faults("BOM", head + c.lines, out, log, read("occ.rep"), {failed});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_TRUE(contains(log, "Could not find alternate item [NOPE]!")) << log;
    EXPECT_FALSE(contains(log, "PS_delete_occurrence")) << log;
    EXPECT_FALSE(contains(log, "could not be removed")) << log;
    EXPECT_TRUE(contains(log, "Finished with [1] error(s)!")) << log;
    EXPECT_EQ(removal_rows(), c.removed) << out;
    EXPECT_EQ(read("occ.rep"), head.substr(head.find('!')) + failed + "\n") << out;
    EXPECT_EQ(summary_row(out, "Occs", "CREATED"), c.occs) << out;
    EXPECT_EQ(summary_row(out, "Alts", "ADDED"), "Alts ADDED - Successfully: [0], Failed: [1]") << out;
    EXPECT_EQ(summary_row(out, "BVRs", "UPDATED"), c.bvrs_updated) << out;
    read_store();
    for (const std::string &id : c.gone) EXPECT_TRUE(objects_named(id.c_str(), "").empty()) << id;
    if (c.parent != nullptr) {
      EXPECT_EQ(children(c.parent), c.children);
    }
    ITK_exit_module(TRUE);
  }
}

/* An effectivity a failed line made for its occurrence under the mark of
** its work (placed where it made the parent's view or its child), whose
** delete the store refuses, goes back with that mark: a row EFF REMOVED
** after the occurrence's, no REMOVE Failed and no error of the delete; it
** counts as neither made nor attached, and the store holds none of it. */
TEST_F(BomGroups, AnEffectivityTheStoreKeepsGoesWithTheLinesMark) {
  const struct {
    const char *name, *line;
    std::vector<std::string> removed;
    const char *eff_id, *parent, *children; /* the parent with its children afterwards */
  } cases[] = {
      {"the view of a found parent", "S-1~A~S-2~A~E1~01-Jan-2020 00:00~NOPE",
       {"S-2 OCCURRENCE REMOVED -", "E1 EFF REMOVED -", "S-1 / A BVR REMOVED -"}, "E1", "S-1",
       ""},
      {"a new child in a found view", "S-3~A~C-5~A~E2~01-Jan-2020 00:00~NOPE",
       {"C-5 OCCURRENCE REMOVED -", "E2 EFF REMOVED -", "Item C-5 ITEM REMOVED -"}, "E2", "S-3",
       "S-2"},
  };
  const std::string head =
      "CREATE ITEMS = ON\n!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate~Alternates\n";
  ASSERT_EQ(bom("setup", std::string(kHeader) + "S-3~A~S-2~A\n"), 0) << out << err;
  ITK_exit_module(TRUE);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = std::string(c.line) + "\n";
    write("eff.txt", head + line);
    ASSERT_EQ(run("-i=eff.txt -m=BOM_ADD -bf=parent_child -vt=view",
                  "VELMORA_FAIL_CALL=AOM_delete,POM_delete_instances,PS_delete_occurrence"),
              0)
        << out << err;
    const std::string log = read("eff.log");
    std::vector<std::string> broken =
        line_accounting_faults("BOM", head + line, out, log, read("eff.rep"), {c.line});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_TRUE(contains(log, "Could not find alternate item [NOPE]!")) << log;
    EXPECT_FALSE(contains(log, "Could not delete")) << log;
    EXPECT_TRUE(contains(log, "Finished with [1] error(s)!")) << log;
    EXPECT_EQ(removal_rows(), c.removed) << out;
    EXPECT_EQ(read("eff.rep"), head.substr(head.find('!')) + line) << out;
    EXPECT_EQ(summary_row(out, "OCC EFF", "CREATED"),
              "OCC EFF CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "OCC EFF", "ATTACHED"),
              "OCC EFF ATTACHED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_TRUE(objects_with_value("Effectivity", "effectivity_id", c.eff_id).empty());
    EXPECT_EQ(children(c.parent), c.children);
    ITK_exit_module(TRUE);
  }
}

/* Every row of a group's later lines names its object: a line that makes
** the parent's structure again, after a failed line took away the one it
** had made, names the parent as the group's second line does; a later line
** that defines an option names the parent whose option it is. */
TEST_F(BomGroups, LaterLinesOfAGroupNameTheirParent) {
  ASSERT_EQ(bom("later",
                "!~ItemID~RevID~ChildID~ChildRev~Name~MVarOptName~MVarOptVis~MVarOptValType\n"
                "S-1~A~~~~~~\n"
                "S-1~A~S-2~A~Other~~~\n"
                "S-1~A~S-3~A~~~~\n"
                "S-1~A~~~~Trim~public~int\n"),
            0)
      << out << err;
  EXPECT_EQ(read("later.rep"),
            "!~ItemID~RevID~ChildID~ChildRev~Name~MVarOptName~MVarOptVis~MVarOptValType\n"
            "S-1~A~S-2~A~Other~~~\n")
      << out;
  const std::vector<std::string> rows = result_rows(out);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "S-1 / A BVR REMOVED -"), 1) << out;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "S-1 / A BVR CREATED - view"), 2) << out;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "ItemRevision S-1 / A - M Option 'Trim' created"),
            1)
      << out;
  read_store();
  EXPECT_EQ(children("S-1"), "S-3");
}

/* REPLACE ALL OCCURRENCES empties a parent's structure for its group of
** lines: when a line of the group fails (an object to attach not there, a
** child not there), the structure keeps the occurrences it had, the very
** same ones, and none of the group's; every line of the group goes into the
** repeat file. Fed back once the child is there, the repeat file replaces
** the structure whole. */
TEST_F(BomGroups, ReplacedStructureStaysWhenALineOfItsGroupFails) {
  ASSERT_EQ(bom("seed", std::string(kHeader) + "S-1~A~S-2~A\nS-3~A~S-2~A\n"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  read_store();
  const std::vector<tag_t> s1_before = structure_occurrences("S-1", "view");
  const std::vector<tag_t> s3_before = structure_occurrences("S-3", "view");
  ITK_exit_module(TRUE);
  write("run.cfg", "UPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\n");

  const std::string attach_header =
      "!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID\n";
  const struct {
    const char *parent;
    std::string data;
    std::vector<const char *> words;
  } cases[] = {
      {"S-1", attach_header + "S-1~A~S-2~A~ZANO_reference~NODOC~A\n",
       {"NO ATTACH OBJECTS FOUND", "OCCURRENCE REMOVED", "OCCS DELETE UNDONE", "[1] Occs Restored"}},
      {"S-3", std::string(kHeader) + "S-3~A~S-1~A\nS-3~A~NEW-1~A\nS-3~A~S-2~A\n",
       {"LINE UNDONE", "OCCS DELETE UNDONE", "GROUP FAILED"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    ASSERT_EQ(bom("replace", c.data, " -cfg=run.cfg"), 0) << out << err;
    EXPECT_EQ(read("replace.rep"), c.data) << out;
    for (const char *word : c.words) EXPECT_TRUE(contains(out, word)) << word << out;
    EXPECT_EQ(summary_row(out, "Occs", "DELETED"), "Occs DELETED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_EQ(structure_occurrences(c.parent, "view"),
              std::string(c.parent) == "S-1" ? s1_before : s3_before);
    EXPECT_EQ(children(c.parent), "S-2");
    ITK_exit_module(TRUE);
  }

  write("new.txt", "!~ItemID~RevID\nNEW-1~A\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  ASSERT_EQ(bom("again", read("replace.rep"), " -cfg=run.cfg"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(children("S-3"), "S-1 NEW-1 S-2");
}

/* The manufacturing mode builds a process's structure under the same
** option, each line a group of its own: a line that would replace the
** structure and fails, before its structure step (its work area not there
** while making one is off) or after it (its product root not there),
** leaves the process the operation it had, the operation it added taken
** away again, and is repeated. Fed back with the cell mended, the line
** replaces the structure. */
TEST_F(BomGroups, ReplacedProcessStructureStaysWhenItsLineFails) {
  const std::string mfg = " -m=MFG -bf=parent_child";
  write("seed.txt",
        "LINK OP TO PROCESS = ON\n!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-1~A\nPR-2~A~OP-2~A\n"
        "PR-3~A~OP-1~A\n");
  ASSERT_EQ(run("-i=seed.txt" + mfg), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  read_store();
  ASSERT_EQ(all_children("PR-1"), "OP-1");
  ITK_exit_module(TRUE);

  const std::string options =
      "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\n"
      "CREATE WORKAREAS = OFF\nLINK PRODUCT TO PROCESS = ON\n";
  const std::string header =
      "!~ProcID~ProcRevID~OpID~OpRevID~WorkID~WorkRevID~ProductTargetID~ProductTargetRevID\n";
  const struct {
    const char *process, *line, *mended;
    std::vector<const char *> words;
  } cases[] = {
      {"PR-1", "PR-1~A~OP-2~A~NOPE~A~~\n", "PR-1~A~OP-2~A~~~~\n", {"OCCS DELETE UNDONE"}},
      {"PR-3", "PR-3~A~OP-2~A~~~NOPROD~A\n", "PR-3~A~OP-2~A~~~S-1~A\n",
       {"TARGET NOT FOUND", "OP-2 OCCURRENCE REMOVED -",
        "MEProcessRevision PR-3 / A OCCS DELETE UNDONE - [1] Occs Restored"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("replace.txt", options + header + c.line);
    ASSERT_EQ(run("-i=replace.txt" + mfg), 0) << out << err;
    EXPECT_EQ(read("replace.rep"), header + c.line) << out;
    const std::vector<std::string> rows = result_rows(out);
    for (const char *word : c.words)
      EXPECT_TRUE(contains(out, word) ||
                  std::find(rows.begin(), rows.end(), std::string(word)) != rows.end())
          << word << out;
    EXPECT_EQ(summary_row(out, "Occs", "DELETED"), "Occs DELETED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_EQ(all_children(c.process), "OP-1");
    ITK_exit_module(TRUE);

    write("again.txt", options + header + c.mended);
    ASSERT_EQ(run("-i=again.txt" + mfg), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    EXPECT_EQ(all_children(c.process), "OP-2");
    ITK_exit_module(TRUE);
  }
}

/* The result rows of a run's last data line: the rows from the last row
** that opens a data line (its line number in brackets) to the line count,
** as result_rows gives them, without the run's error numbers. */
static std::vector<std::string> last_line_rows(const std::string &out) {
  size_t start = out.rfind("\n(");
  if (start == std::string::npos) return {};
  std::vector<std::string> rows = result_rows("Line  Action\n=====\n" + out.substr(start + 1));
  for (std::string &row : rows) {
    size_t mark = row.rfind(" (Errno ");
    if (mark != std::string::npos) row.erase(mark);
  }
  return rows;
}

/* Lines are independent: a later line of a parent whose line before was
** refused does what it does without that line, on a fresh store each
** time: the same rows, the refused line alone (with the later one where
** that fails too) in the repeat file, and the structure holding each
** child once. The manufacturing mode builds a process's structure a line
** at a time; without UPDATE BOMS its later line finds the structure the
** first one made and is refused, with the refused line before it or not. */
TEST_F(BomGroups, LineAfterARefusedLineOfItsParentDoesAsItWouldAlone) {
  const std::string mfg = " -m=MFG -bf=parent_child";
  const std::string bom_args = std::string(" ") + kBomArgs;
  const char *const kBomItems = "!~ItemID~RevID\nS-1~A\nS-2~A\nS-3~A\nS-4~A\n";
  const struct {
    const char *args_kind;
    const char *seed; /* an items mode file loaded first; null: none */
    const char *options, *header, *first, *refused, *later, *later_word, *parent, *children;
    bool later_fails;
  } cases[] = {
      {"MFG", nullptr, "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n",
       "!~ProcID~ProcRevID~OpID~OpRevID~OpDesc\n", "PR-1~A~OP-1~A~", "PR-1~A~OP-1~A~x",
       "PR-1~A~OP-2~A~", "ADD OCCURRENCE", "PR-1", "OP-1 OP-2", false},
      /* the refused line adds its found operation, then takes it away again */
      {"MFG", "ITEM TYPE = MEOP\nCREATE ITEMS = ON\n!~ItemID~RevID~Desc\nOP-1~A~o\n",
       "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n", "!~ProcID~ProcRevID~OpID~OpRevID~OpDesc\n",
       "PR-1~A~OP-0~A~", "PR-1~A~OP-1~A~x", "PR-1~A~OP-2~A~", "ADD OCCURRENCE", "PR-1",
       "OP-0 OP-2", false},
      {"MFG", nullptr, "LINK OP TO PROCESS = ON\nUPDATE BOMS = OFF\n",
       "!~ProcID~ProcRevID~OpID~OpRevID~OpDesc\n", "PR-1~A~OP-1~A~", "PR-1~A~OP-1~A~x",
       "PR-1~A~OP-2~A~", "BVR EXISTS", "PR-1", "OP-1", true},
      {"BOM", kBomItems, "", "!~ItemID~RevID~ChildID~ChildRev~Name\n", "S-1~A~S-2~A~",
       "S-1~A~S-3~A~Other",
       "S-1~A~S-4~A~", "ADD OCCURRENCE", "S-1", "S-2 S-4", false},
      {"BOM", kBomItems, "", "!~ItemID~RevID~ChildID~ChildRev~Name\n", "S-1~A~S-2~A~",
       "S-1~A~NOPE~A~",
       "S-1~A~S-4~A~", "ADD OCCURRENCE", "S-1", "S-2 S-4", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.args_kind) + " " + c.options + c.refused);
    const bool is_mfg = std::string(c.args_kind) == "MFG";
    const std::string args = is_mfg ? mfg : bom_args;
    std::vector<std::string> later_rows[2];
    for (int with_refused = 0; with_refused < 2; with_refused++) {
      fresh_store();
      if (c.seed != nullptr) {
        write("items.txt", c.seed);
        ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
        ASSERT_EQ(read("items.rep"), "") << out;
      }
      std::string lines = std::string(c.first) + "\n";
      if (with_refused) lines += std::string(c.refused) + "\n";
      lines += std::string(c.later) + "\n";
      write("three.txt", c.options + std::string(c.header) + lines);
      ASSERT_EQ(run("-i=three.txt" + args), 0) << out << err;
      later_rows[with_refused] = last_line_rows(out);
      std::string repeated = c.header;
      if (with_refused) repeated += std::string(c.refused) + "\n";
      if (c.later_fails) repeated += std::string(c.later) + "\n";
      EXPECT_EQ(read("three.rep"), with_refused || c.later_fails ? repeated : "") << out;
      EXPECT_TRUE(contains(joined(later_rows[with_refused]), c.later_word)) << out;
      EXPECT_EQ(contains(joined(later_rows[with_refused]), "BAD PARENT"), c.later_fails) << out;
      read_store();
      EXPECT_EQ(all_children(c.parent), c.children);
      ITK_exit_module(TRUE);
    }
    EXPECT_EQ(later_rows[1], later_rows[0]);
  }
}
