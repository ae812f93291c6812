/* The named properties of BOM windows and what a window edits for a
** context: free line properties kept for the occurrence as seen from the
** context's top, stored only by the window's save and with write access to
** the context revision, and read back only through a window on it. */
#include <string>
#include <tuple>
#include <vector>

#include "bom_line_reads.h"
#include "store_fixture.h"
#include "velmora/velmora.h"

using qor_test::BomViewSet;
using qor_test::BuilderStoreTest;
using qor_test::ItemSet;
using qor_test::line_attr_id;

namespace {

/* The first child line of a line. */
tag_t first_child(tag_t line) {
  std::vector<tag_t> lines = qor_test::child_lines(line);
  return lines.empty() ? NULLTAG : lines[0];
}

std::string note_of(tag_t line) {
  char *text = nullptr;
  EXPECT_EQ(BOM_line_ask_attribute_string(line, line_attr_id("bl_occ_note"), &text), 0);
  std::string out = text != nullptr ? text : "";
  MEM_free(text);
  return out;
}

/* TOP/A holds SUB/A, which holds C1/A; all alice's. */
class BomContextTest : public BuilderStoreTest {
 protected:
  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    store.user("bob", "Sales", "Clerk");
    top = store.item("alice", "TOP", "A");
    sub = store.item("alice", "SUB", "A");
    part = store.item("alice", "C1", "A");
    top_bom = store.bom_view("alice", top, "TOP");
    sub_bom = store.bom_view("alice", sub, "SUB");
    ASSERT_EQ(store.login("alice"), 0);
    for (auto [parent, bom, child] :
         {std::tuple{top, top_bom, sub}, std::tuple{sub, sub_bom, part}}) {
      tag_t window = open(parent, bom), line = NULLTAG;
      ASSERT_EQ(BOM_line_add(top_line, child.item, child.rev, NULLTAG, &line), 0);
      ASSERT_EQ(BOM_save_window(window), 0);
      ASSERT_EQ(BOM_close_window(window), 0);
    }
  }

  /* A window on the assembly; its top line in top_line. */
  tag_t open(const ItemSet &assembly, const BomViewSet &bom) {
    tag_t window = NULLTAG;
    EXPECT_EQ(BOM_create_window(&window), 0);
    EXPECT_EQ(BOM_set_window_top_line(window, NULLTAG, assembly.rev, bom.view, &top_line), 0);
    return window;
  }

  /* A window on TOP editing for TOP, the note written on C1's line. */
  tag_t write_in_context(const char *note) {
    tag_t window = open(top, top_bom);
    EXPECT_EQ(AOM_set_value_logical(window, "absocc_specific_edit_mode", TRUE), 0);
    EXPECT_EQ(AOM_set_value_tag(window, "absocc_ctxtline", top_line), 0);
    tag_t c1 = first_child(first_child(top_line));
    EXPECT_EQ(BOM_line_set_attribute_string(c1, line_attr_id("bl_occ_note"), note), 0);
    EXPECT_EQ(note_of(c1), note) << "the window sees its own pending value";
    return window;
  }

  /* The note C1's line shows through a window on TOP and on SUB. */
  std::string seen_from_top() {
    tag_t window = open(top, top_bom);
    std::string note = note_of(first_child(first_child(top_line)));
    EXPECT_EQ(BOM_close_window(window), 0);
    return note;
  }
  std::string seen_from_sub() {
    tag_t window = open(sub, sub_bom);
    std::string note = note_of(first_child(top_line));
    EXPECT_EQ(BOM_close_window(window), 0);
    return note;
  }

  ItemSet top, sub, part;
  BomViewSet top_bom, sub_bom;
  tag_t top_line = NULLTAG;
};

}  // namespace

/* The four named properties are read back as written; other names, a
** context line of another window and a non-revision change are refused. */
TEST_F(BomContextTest, WindowPropertiesReadBack) {
  tag_t other = open(sub, sub_bom), other_top = top_line;
  tag_t window = open(top, top_bom);
  logical flag = FALSE;
  tag_t value = NULLTAG;
  for (const char *name : {"icm_flag", "absocc_specific_edit_mode"}) {
    EXPECT_EQ(AOM_ask_value_logical(window, name, &flag), 0);
    EXPECT_FALSE(flag) << name;
    EXPECT_EQ(AOM_set_value_logical(window, name, TRUE), 0);
    EXPECT_EQ(AOM_ask_value_logical(window, name, &flag), 0);
    EXPECT_TRUE(flag) << name;
  }
  EXPECT_EQ(AOM_set_value_tag(window, "incr_change_rev", part.rev), 0);
  EXPECT_EQ(AOM_ask_value_tag(window, "incr_change_rev", &value), 0);
  EXPECT_EQ(value, part.rev);
  EXPECT_EQ(AOM_set_value_tag(window, "incr_change_rev", part.item), VM_invalid_tag);
  EXPECT_EQ(AOM_set_value_tag(window, "absocc_ctxtline", top_line), 0);
  EXPECT_EQ(AOM_ask_value_tag(window, "absocc_ctxtline", &value), 0);
  EXPECT_EQ(value, top_line);
  EXPECT_EQ(AOM_set_value_tag(window, "absocc_ctxtline", other_top), VM_invalid_tag);
  EXPECT_EQ(AOM_set_value_logical(window, "no_such_flag", TRUE), VM_no_such_window_property);
  EXPECT_EQ(AOM_ask_value_tag(window, "no_such_ref", &value), VM_no_such_window_property);
  EMH_clear_errors();
  EXPECT_EQ(BOM_close_window(window), 0);
  EXPECT_EQ(BOM_close_window(other), 0);
}

/* An override is seen only from its context and only once the window that
** wrote it was saved; a close drops it. Derived and occurrence-only
** attributes are refused in context mode. */
TEST_F(BomContextTest, OverridesBelongToTheirContext) {
  tag_t window = write_in_context("dropped");
  tag_t c1 = first_child(first_child(top_line));
  EXPECT_EQ(BOM_line_set_attribute_string(c1, line_attr_id("bl_item"), "x"),
            VM_read_only_line_attribute);
  EXPECT_EQ(BOM_line_set_attribute_string(c1, line_attr_id("bl_quantity"), "2"),
            VM_not_overridable_in_context);
  EMH_clear_errors();
  EXPECT_EQ(BOM_close_window(window), 0);
  EXPECT_EQ(seen_from_top(), "");

  window = write_in_context("from top");
  EXPECT_EQ(BOM_save_window(window), 0);
  EXPECT_EQ(BOM_close_window(window), 0);
  ASSERT_EQ(store.login("alice"), 0); /* a new session reads the store */
  EXPECT_EQ(seen_from_top(), "from top");
  EXPECT_EQ(seen_from_sub(), "");

  /* the occurrence's own value, seen from both */
  window = open(sub, sub_bom);
  EXPECT_EQ(
      BOM_line_set_attribute_string(first_child(top_line), line_attr_id("bl_occ_note"), "own"), 0);
  EXPECT_EQ(BOM_save_window(window), 0);
  EXPECT_EQ(BOM_close_window(window), 0);
  EXPECT_EQ(seen_from_sub(), "own");
  EXPECT_EQ(seen_from_top(), "from top");
}

/* A user without write access to the context revision cannot store an
** override; nothing is stored. */
TEST_F(BomContextTest, SavingAnOverrideNeedsWriteAccess) {
  ASSERT_EQ(store.login("bob"), 0);
  tag_t window = write_in_context("not mine");
  EXPECT_EQ(BOM_save_window(window), VM_no_privilege);
  EMH_clear_errors();
  EXPECT_EQ(BOM_close_window(window), 0);
  EXPECT_EQ(seen_from_top(), "");
}
