/* Absolute occurrence ids in the context of another assembly, as the real
** program sets them on a fresh store: the use of the line's occurrence two
** levels below the context is found and gets the id, read back through a
** window on the context; a context that does not use the occurrence
** reports "OCC NOT FOUND". */
#include <gtest/gtest.h>

#include <string>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/bom.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

using namespace qor_test;

namespace {

class BomAbsOcc : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }
};

/* The first child line of a line. */
tag_t first_child(tag_t line) {
  int n = 0;
  tag_t *children = nullptr;
  EXPECT_EQ(BOM_line_ask_child_lines(line, &n, &children), 0);
  tag_t child = n > 0 ? children[0] : NULLTAG;
  MEM_free(children);
  return child;
}

std::string abs_occ_id(tag_t line) {
  int attr = 0;
  EXPECT_EQ(BOM_line_look_up_attribute("bl_abs_occ_id", &attr), 0);
  char *text = nullptr;
  EXPECT_EQ(BOM_line_ask_attribute_string(line, attr, &text), 0);
  std::string id = text != nullptr ? text : "";
  MEM_free(text);
  return id;
}

}  // namespace

TEST_F(BomAbsOcc, FoundTwoLevelsDownAndNotFound) {
  write("items.txt", "!~ItemID~RevID\nTOP~A\nMID~A\nOTHER~A\nC1~A\nC2~A\nC3~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt", "!~ItemID~RevID~ChildID~ChildRev\nTOP~A~MID~A\nOTHER~A~C3~A\n");
  ASSERT_EQ(run("-i=seed.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  write("ctx.txt",
        "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n"
        "MID~A~C1~A~TOP~A~X1\n"
        "MID~A~C2~A~OTHER~A~X2\n");
  ASSERT_EQ(run("-i=ctx.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(count_of(out, "OCC ABSOCCID SET"), 1u) << out;
  EXPECT_TRUE(contains(out, "ID [X1]")) << out;
  EXPECT_EQ(count_of(out, "OCC NOT FOUND"), 1u) << out;
  EXPECT_TRUE(contains(out, "(OTHER)C2")) << out;

  read_store();
  tag_t window = NULLTAG, top = NULLTAG;
  ASSERT_EQ(BOM_create_window(&window), 0);
  ASSERT_EQ(
      BOM_set_window_top_line(window, NULLTAG, latest_rev_of(item_of_id("TOP")), NULLTAG, &top), 0);
  tag_t c1 = first_child(first_child(top));
  ASSERT_NE(c1, NULLTAG);
  EXPECT_EQ(abs_occ_id(c1), "X1");
  ASSERT_EQ(BOM_close_window(window), 0);
  /* the occurrence itself keeps no id: only its use below TOP has one */
  EXPECT_EQ(text_value(structure_occurrences("MID", "view")[0], "abs_occ_id"), "");
}

/* The assemblies a line looks up besides its own parent and child (an
** in-context assembly, an object to attach) are not the line's items: a
** miss is the line's error, never an "Items/Revs NOT FOUND" of the
** summary. A line loaded again finds the use that it gave its id: done,
** with nothing written. */
TEST_F(BomAbsOcc, OtherAssembliesLookedUpAndALineLoadedAgain) {
  write("items.txt", "!~ItemID~RevID\nTOP~A\nMID~A\nC1~A\nC2~A\nC3~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt", "!~ItemID~RevID~ChildID~ChildRev\nTOP~A~MID~A\n");
  ASSERT_EQ(run("-i=seed.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n";
  write("ctx.txt", header + "MID~A~C1~A~TOP~A~X1\nMID~A~C2~A~NOPE~A~X2\nMID~A~C3~A~TOP~Z~X3\n");
  ASSERT_EQ(run("-i=ctx.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("ctx.rep"), header + "MID~A~C2~A~NOPE~A~X2\nMID~A~C3~A~TOP~Z~X3\n") << out;
  EXPECT_TRUE(contains(out, "ICxtAbsOcc       SET DATA         - Successfully: [1], \tFailed: [2]"))
      << out;
  const std::string attach_header =
      "!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID\n";
  write("attach.txt", attach_header + "MID~A~C1~A~ZANO_reference~NODOC~A\n");
  ASSERT_EQ(run("-i=attach.txt -m=BOM_ADD -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_TRUE(contains(out, "NO ATTACH OBJECTS FOUND")) << out;
  EXPECT_EQ(read("attach.rep"), attach_header + "MID~A~C1~A~ZANO_reference~NODOC~A\n") << out;
  for (const char *run_file : {"ctx.log", "attach.log"}) {
    EXPECT_FALSE(contains(read(run_file), "Items            NOT FOUND")) << read(run_file);
    EXPECT_FALSE(contains(read(run_file), "Revs             NOT FOUND")) << read(run_file);
  }

  write("again.txt", "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n" + header +
                         "MID~A~C1~A~TOP~A~X1\n");
  ASSERT_EQ(run("-i=again.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_TRUE(contains(out, "ABSOCCID ALREADY SET")) << out;
  EXPECT_FALSE(contains(out, "OCC NOT FOUND")) << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_FALSE(contains(out, "ICxtAbsOcc       SET DATA")) << out;

  /* the store holds what the summaries counted: MID's occurrence of the
  ** line that loaded (the failed lines took theirs away again), one use
  ** below TOP with its id */
  read_store();
  EXPECT_EQ(structure_occurrences("MID", "view").size(), 1u);
  tag_t window = NULLTAG, top = NULLTAG;
  ASSERT_EQ(BOM_create_window(&window), 0);
  ASSERT_EQ(
      BOM_set_window_top_line(window, NULLTAG, latest_rev_of(item_of_id("TOP")), NULLTAG, &top), 0);
  EXPECT_EQ(abs_occ_id(first_child(first_child(top))), "X1");
  ASSERT_EQ(BOM_close_window(window), 0);
}

namespace {

/* A line of the add mode that fails after its occurrence was added, and
** how its cause is fixed: the items, and a structure, to make. */
typedef struct failed_add_case_s {
  const char *header;
  const char *line;
  const char *fix_items;
  const char *fix_bom; /* may be null */
} failed_add_case_t;

class BomFailedAdd : public BomAbsOcc {
 protected:
  /* The line fails, and its repeat line fed back fails twice more, with no
  ** occurrence left by any of them; fed back after the fix, it adds its
  ** occurrence once. P1 already uses C0. */
  void fails_then_loads_once(const failed_add_case_t &c) {
    const std::string args = " -m=BOM_ADD -bf=parent_child -vt=view";
    write("items.txt", "!~ItemID~RevID\nP1~A\nC0~A\nC1~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt", "!~ItemID~RevID~ChildID~ChildRev\nP1~A~C0~A\n");
    ASSERT_EQ(run("-i=seed.txt" + args), 0) << out << err;

    const std::string data = std::string(c.header) + c.line;
    write("add.txt", data);
    ASSERT_EQ(run("-i=add.txt" + args), 0) << out << err;
    EXPECT_TRUE(contains(out, "ADD OCCURRENCE")) << out;
    /* the store holds no occurrence of the line: none counted as created */
    EXPECT_TRUE(
        contains(out, "Occs             CREATED          - Successfully: [0], \tFailed: [1]"))
        << out;
    EXPECT_FALSE(contains(out, "\nFinished Successfully.\n")) << out;
    EXPECT_EQ(read("add.rep"), data) << out;
    std::string repeat = read("add.rep");
    for (const std::string again : {"again1", "again2"}) {
      write(again + ".txt", repeat);
      ASSERT_EQ(run("-i=" + again + ".txt" + args), 0) << out << err;
      repeat = read(again + ".rep");
      EXPECT_EQ(repeat, data) << out;
    }
    read_store();
    EXPECT_EQ(structure_occurrences("P1", "view").size(), 1u); /* C0 only */
    ITK_exit_module(TRUE);

    write("fix.txt", c.fix_items);
    ASSERT_EQ(run("-i=fix.txt"), 0) << out << err;
    if (c.fix_bom != nullptr) {
      write("fixbom.txt", c.fix_bom);
      ASSERT_EQ(run("-i=fixbom.txt" + args), 0) << out << err;
    }
    write("fixed.txt", repeat);
    ASSERT_EQ(run("-i=fixed.txt" + args), 0) << out << err;
    EXPECT_EQ(read("fixed.rep"), "") << out;
    read_store();
    EXPECT_EQ(structure_occurrences("P1", "view").size(), 2u); /* C0, and C1 once */
  }
};

}  // namespace

TEST_F(BomFailedAdd, MissingObjectToAttachLeavesNoOccurrence) {
  fails_then_loads_once(
      {"!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID\n",
       "P1~A~C1~A~ZANO_reference~NODOC~A\n", "!~ItemID~RevID\nNODOC~A\n", nullptr});
}

TEST_F(BomFailedAdd, MissingContextAssemblyLeavesNoOccurrence) {
  fails_then_loads_once(
      {"!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n",
       "P1~A~C1~A~NOPE~A~X1\n", "!~ItemID~RevID\nNOPE~A\n",
       "!~ItemID~RevID~ChildID~ChildRev\nNOPE~A~P1~A\n"});
}
