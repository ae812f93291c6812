/* The search for a line's occurrence below a top line: by the columns BOM
** UPDATE ID FIELDS names, depth first with each line before the lines
** below it, the top line never a candidate; a deep chain walked without
** running out of stack, also when its occurrences name no child view; the shared match list as it was once the step's
** saved list is put back. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "item_line_fixture.h"
#include "mfg/upload_mfg_internal.h"
#include "qor_lib_strings_itk.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "upload_mfg.h"
#include "velmora/batch.h"
#include "velmora/bom.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

using qor_test::attr_of;

namespace {

/* A stored item with revision A, and its BOM view and BOM view revision
** once it gets a child. */
struct Part {
  tag_t item = NULLTAG, rev = NULLTAG, bv = NULLTAG, bvr = NULLTAG;
};

tag_t new_object(const char *class_name) {
  tag_t class_id = NULLTAG, object = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0);
  EXPECT_EQ(POM_create_instance(class_id, &object), 0);
  return object;
}

Part part(const std::string &id) {
  Part out;
  out.item = new_object("Item");
  EXPECT_EQ(POM_set_attr_string(1, &out.item, attr_of("item_id", "Item"), id.c_str()), 0);
  EXPECT_EQ(POM_set_attr_string(1, &out.item, attr_of("object_type", "Item"), "Item"), 0);
  EXPECT_EQ(POM_set_attr_string(1, &out.item, attr_of("object_name", "Item"), id.c_str()), 0);
  EXPECT_EQ(AOM_save(out.item), 0);
  out.rev = new_object("ItemRevision");
  EXPECT_EQ(POM_set_attr_string(1, &out.rev, attr_of("item_revision_id", "ItemRevision"), "A"), 0);
  EXPECT_EQ(POM_set_attr_tag(1, &out.rev, attr_of("items_tag", "ItemRevision"), out.item), 0);
  EXPECT_EQ(AOM_save(out.rev), 0);
  return out;
}

/* Adds the child (with its BOM view when it has one: a child is given its
** own children first) under the parent with the sequence number, the
** parent's BOM view and BOM view revision made on its first child. */
void add_child(Part *parent, const Part &child, const char *seq_no) {
  if (parent->bvr == NULLTAG) {
    tag_t view_type = NULLTAG;
    EXPECT_EQ(PS_ask_default_view_type(&view_type), 0);
    EXPECT_EQ(AOM_refresh(parent->item, TRUE), 0);
    EXPECT_EQ(PS_create_bom_view(view_type, "", "", parent->item, &parent->bv), 0);
    EXPECT_EQ(AOM_save(parent->bv), 0);
    EXPECT_EQ(AOM_refresh(parent->rev, TRUE), 0);
    EXPECT_EQ(PS_create_bvr(parent->bv, "", "", FALSE, parent->rev, &parent->bvr), 0);
    EXPECT_EQ(AOM_save(parent->bvr), 0);
  }
  EXPECT_EQ(AOM_refresh(parent->bvr, TRUE), 0);
  tag_t *made = nullptr;
  EXPECT_EQ(PS_create_occurrences(parent->bvr, child.item, child.bv, 1, &made), 0);
  if (made == nullptr) return;
  EXPECT_EQ(PS_set_seq_no(parent->bvr, made[0], seq_no), 0);
  MEM_free(made);
  EXPECT_EQ(AOM_save(parent->bvr), 0);
}

std::string line_text(tag_t line, const char *name) {
  int attr = 0;
  char *text = nullptr;
  EXPECT_EQ(BOM_line_look_up_attribute(name, &attr), 0);
  EXPECT_EQ(BOM_line_ask_attribute_string(line, attr, &text), 0);
  std::string out = text != nullptr ? text : "";
  MEM_free(text);
  return out;
}

class MfgTargetSearch : public qor_test::ItemLineFixture {
 protected:
  tag_t window = NULLTAG, top = NULLTAG;

  void SetUp() override {
    ItemLineFixture::SetUp();
    mfg_pos = QOR_UPL_mfg_pos_t{};
    fld_pos = QOR_UPL_fld_pos_t{};
    const struct {
      int *member;
      int position;
    } columns[] = {
        {&mfg_pos.TargetChildID, 1}, {&mfg_pos.TargetChildSeqNo, 2}, {&mfg_pos.ProcChildID, 3}};
    for (const auto &c : columns) *c.member = c.position;
  }
  void TearDown() override {
    if (window != NULLTAG) BOM_close_window(window);
    QOR_UPL_mfg_match_list_t empty{};
    QOR_UPL_mfg_restore_match_list(&empty);
    gpszBomUpdateIdFields = nullptr;
    mfg_pos = QOR_UPL_mfg_pos_t{};
    fld_pos = QOR_UPL_fld_pos_t{};
    ItemLineFixture::TearDown();
  }
  void open_on(const Part &top_part) {
    ASSERT_EQ(BOM_create_window(&window), 0);
    ASSERT_EQ(BOM_set_window_top_line(window, NULLTAG, top_part.rev, NULLTAG, &top), 0);
  }
  static void cells(const char *child_id, const char *seq_no, const char *proc_child = "") {
    std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", child_id);
    std::snprintf(gaszFields[2], sizeof gaszFields[2], "%s", seq_no);
    std::snprintf(gaszFields[3], sizeof gaszFields[3], "%s", proc_child);
  }
  /* "item id:seq no" of the line the search finds, "none" for -1. */
  std::string found(int side) {
    tag_t line = NULLTAG;
    int result = QOR_UPL_mfg_find_bom_target(top, side, &line);
    if (result == -1) return "none";
    EXPECT_EQ(result, 0);
    if (line == NULLTAG) return "untouched";
    return line_text(line, "bl_item_item_id") + ":" + line_text(line, "bl_sequence_no");
  }
};

}  // namespace

/* FRAME-1 holds SUB-1 (10), BOLT-5 (20) and BOLT-5 (30); SUB-1 holds
** BOLT-5 (10) and NUT-2 (20). The walk order is SUB-1, its BOLT-5 and NUT-2,
** then the two BOLT-5 of FRAME-1: the first line that matches every named
** column wins; the top line is never taken; without named columns the
** search compares against the ChildID column, which this header lacks. */
TEST_F(MfgTargetSearch, FirstMatchInDepthFirstOrder) {
  Part frame = part("FRAME-1"), sub = part("SUB-1"), bolt = part("BOLT-5"), nut = part("NUT-2");
  add_child(&sub, bolt, "10");
  add_child(&sub, nut, "20");
  add_child(&frame, sub, "10");
  add_child(&frame, bolt, "20");
  add_child(&frame, bolt, "30");
  open_on(frame);

  const struct {
    const char *id_fields, *child_id, *seq_no;
    int side;
    const char *expected;
  } cases[] = {
      {"ChildID", "BOLT-5", "", 0, "BOLT-5:10"},
      {"ChildID,SeqNo", "BOLT-5", "30", 0, "BOLT-5:30"},
      {"ChildID,SeqNo", "BOLT-5", "20", 1, "BOLT-5:20"},
      {"SeqNo", "BOLT-5", "20", 0, "NUT-2:20"},
      {"ChildID", "*", "", 0, "SUB-1:10"},
      {"ChildID", "NUT-2", "", 1, "NUT-2:20"},
      {"ChildID", "FRAME-1", "", 0, "none"},
      {"ChildID", "NOPE", "", 0, "none"},
      {nullptr, "BOLT-5", "", 0, "none"},
      {"ChildID", "", "", 0, "untouched"},
  };
  for (const auto &c : cases) {
    /* each case as a step of its own: the columns as the header left them */
    QOR_UPL_mfg_match_list_t saved;
    QOR_UPL_mfg_save_match_list(&saved);
    gpszBomUpdateIdFields = const_cast<char *>(c.id_fields);
    cells(c.child_id, c.seq_no);
    EXPECT_EQ(found(c.side), c.expected)
        << (c.id_fields ? c.id_fields : "unset") << " " << c.child_id << " " << c.seq_no;
    QOR_UPL_mfg_restore_match_list(&saved);
  }
  /* the process side matches ProcChildID only */
  gpszBomUpdateIdFields = const_cast<char *>("ChildID,SeqNo");
  cells("BOLT-5", "30", "NUT-2");
  EXPECT_EQ(found(2), "NUT-2:20");
}

/* A search fills the shared list with its own pairs and points the BOM
** columns at them; the saved list comes back whole, names, positions,
** attribute ids and columns. */
TEST_F(MfgTargetSearch, SavedListComesBack) {
  Part frame = part("FRAME-1"), bolt = part("BOLT-5");
  add_child(&frame, bolt, "10");
  open_on(frame);
  QOR_STR_ITK_array_add_string(&gaszBomUpdateFieldNames, &giBomUpdateFieldCount, "Qty", nullptr);
  gaiBomUpdateFieldIDs[0] = 7;
  gaiBomUpdateAttrIds[0] = 99;
  fld_pos.ChildID = 8;
  fld_pos.SeqNo = 9;

  QOR_UPL_mfg_match_list_t saved;
  QOR_UPL_mfg_save_match_list(&saved);
  gpszBomUpdateIdFields = const_cast<char *>("ChildID,SeqNo");
  cells("BOLT-5", "10");
  EXPECT_EQ(found(0), "BOLT-5:10");
  ASSERT_EQ(giBomUpdateFieldCount, 2);
  EXPECT_STREQ(gaszBomUpdateFieldNames[1], "SeqNo");
  EXPECT_EQ(fld_pos.ChildID, 1);
  EXPECT_EQ(fld_pos.SeqNo, 2);

  QOR_UPL_mfg_restore_match_list(&saved);
  ASSERT_EQ(giBomUpdateFieldCount, 1);
  EXPECT_STREQ(gaszBomUpdateFieldNames[0], "Qty");
  EXPECT_EQ(gaiBomUpdateFieldIDs[0], 7);
  EXPECT_EQ(gaiBomUpdateAttrIds[0], 99);
  EXPECT_EQ(fld_pos.ChildID, 8);
  EXPECT_EQ(fld_pos.SeqNo, 9);
  EXPECT_EQ(fld_pos.AbsOccID, 0);
}

/* A chain 5,000 levels deep is walked to its last line without running
** out of stack; a structure that holds itself again further down is not
** walked into endlessly. */
TEST_F(MfgTargetSearch, DeepChain) {
  const int depth = 5000;
  ASSERT_EQ(VELMORA_begin_line(), 0);
  Part below = part("L-" + std::to_string(depth));
  for (int i = depth - 1; i >= 0; i--) {
    Part above = part("L-" + std::to_string(i));
    add_child(&above, below, "10");
    below = above;
  }
  ASSERT_EQ(VELMORA_end_line(), 0);
  const Part &top_part = below;
  open_on(top_part);
  gpszBomUpdateIdFields = const_cast<char *>("ChildID");
  cells(("L-" + std::to_string(depth)).c_str(), "");
  EXPECT_EQ(found(0), "L-" + std::to_string(depth) + ":10");
  if (window != NULLTAG) BOM_close_window(window);
  window = NULLTAG;

  /* a store that already holds a loop (no new occurrence may make one): B's
  ** occurrence of X is turned into one of A */
  Part a = part("CYC-A"), b = part("CYC-B"), x = part("CYC-X");
  add_child(&a, b, "10");
  add_child(&b, x, "10");
  int n = 0;
  tag_t *occs = nullptr;
  ASSERT_EQ(PS_list_occurrences_of_bvr(b.bvr, &n, &occs), 0);
  ASSERT_EQ(n, 1);
  ASSERT_EQ(AOM_refresh(occs[0], TRUE), 0);
  ASSERT_EQ(POM_set_attr_tag(1, &occs[0], attr_of("child_item", "Occurrence"), a.item), 0);
  ASSERT_EQ(AOM_save(occs[0]), 0);
  MEM_free(occs);
  open_on(a);
  cells("NOPE", "");
  EXPECT_EQ(found(0), "none");
  cells("CYC-A", "");
  EXPECT_EQ(found(0), "CYC-A:10");
}

/* A chain 1,000 levels deep whose occurrences name no child BOM view: each
** line's view is found by the view type of the line above it, and the
** search reaches the last line. */
TEST_F(MfgTargetSearch, DeepChainWithoutChildViews) {
  const int depth = 1000;
  ASSERT_EQ(VELMORA_begin_line(), 0);
  Part below = part("N-" + std::to_string(depth));
  for (int i = depth - 1; i >= 0; i--) {
    Part above = part("N-" + std::to_string(i));
    Part named = below;
    named.bv = NULLTAG; /* the occurrence names the item alone */
    add_child(&above, named, "10");
    below = above;
  }
  ASSERT_EQ(VELMORA_end_line(), 0);
  open_on(below);
  gpszBomUpdateIdFields = const_cast<char *>("ChildID");
  cells(("N-" + std::to_string(depth)).c_str(), "");
  EXPECT_EQ(found(0), "N-" + std::to_string(depth) + ":10");
  cells("NOPE", "");
  EXPECT_EQ(found(0), "none");
}
