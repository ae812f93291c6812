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
