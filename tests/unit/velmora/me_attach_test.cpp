/* Attachment windows over BOM windows: a root line stands for a BOM line's
** revision, and what is added under it is related to that revision and
** stored at once; unknown relation types, lines of other windows, closed
** windows and users without write access are refused and relate nothing. */
#include <vector>

#include "store_fixture.h"
#include "velmora/velmora.h"

using qor_test::BomViewSet;
using qor_test::BuilderStoreTest;
using qor_test::ItemSet;
using qor_test::related_objects;

namespace {

/* Alice's assembly P1/A with one child C1/A, and a dataset of hers. */
class AttachWindowTest : public BuilderStoreTest {
 protected:
  void SetUp() override {
    store.user("alice", "Engineering", "Designer").user("bob", "Sales", "Clerk");
    assembly = store.item("alice", "P1", "A");
    bom = store.bom_view("alice", assembly, "P1", false);
    part = store.item("alice", "C1", "A");
    doc = store.dataset("alice", "notes");
  }

  /* A BOM window on the assembly with its top line and the child line. */
  void open(tag_t *window, tag_t *top, tag_t *child) {
    ASSERT_EQ(BOM_create_window(window), 0);
    ASSERT_EQ(BOM_set_window_top_line(*window, NULLTAG, assembly.rev, bom.view, top), 0);
    ASSERT_EQ(BOM_line_add(*top, part.item, NULLTAG, NULLTAG, child), 0);
  }

  ItemSet assembly, part;
  BomViewSet bom;
  tag_t doc = NULLTAG;
};

}  // namespace

/* Objects added under a root line are related to the line's revision by
** the named type, once, and stay after the attachment window and the BOM
** window are closed unsaved; a child line stands for its own revision. */
TEST_F(AttachWindowTest, AddedObjectsAreRelatedToTheLinesRevision) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t window = NULLTAG, top = NULLTAG, child = NULLTAG, rule = NULLTAG;
  open(&window, &top, &child);
  ASSERT_EQ(BOM_ask_window_config_rule(window, &rule), 0);
  tag_t att = NULLTAG, root = NULLTAG, child_root = NULLTAG, line = NULLTAG, again = NULLTAG;
  ASSERT_EQ(ME_create_attachment_window(rule, window, &att), 0);
  ASSERT_EQ(ME_window_create_root_line(att, top, &root), 0);
  ASSERT_EQ(ME_line_add(root, doc, "ZANO_reference", &line), 0);
  EXPECT_NE(line, NULLTAG);
  ASSERT_EQ(ME_line_add(root, doc, "ZANO_reference", &again), 0);
  EXPECT_NE(again, NULLTAG);
  ASSERT_EQ(ME_window_create_root_line(att, child, &child_root), 0);
  ASSERT_EQ(ME_line_add(child_root, doc, "ZANO_manifestation", &line), 0);
  ASSERT_EQ(ME_close_attachment_window(att), 0);
  EXPECT_EQ(ME_line_add(root, doc, "ZANO_requirement", &line), VM_invalid_tag);
  EXPECT_EQ(line, NULLTAG);
  ASSERT_EQ(BOM_close_window(window), 0);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(related_objects(assembly.rev, "ZANO_reference"), std::vector<tag_t>{doc});
  EXPECT_TRUE(related_objects(assembly.rev, "ZANO_requirement").empty());
  EXPECT_EQ(related_objects(part.rev, "ZANO_manifestation"), std::vector<tag_t>{doc});
}

/* What is refused relates nothing: a relation type name that names none, a
** line of another BOM window, a user who may not write the revision. */
TEST_F(AttachWindowTest, RefusalsRelateNothing) {
  ASSERT_EQ(store.login("bob"), 0);
  tag_t window = NULLTAG, top = NULLTAG, child = NULLTAG, other = NULLTAG, other_top = NULLTAG;
  open(&window, &top, &child);
  ASSERT_EQ(BOM_create_window(&other), 0);
  ASSERT_EQ(BOM_set_window_top_line(other, NULLTAG, assembly.rev, bom.view, &other_top), 0);
  tag_t att = NULLTAG, root = NULLTAG, line = NULLTAG;
  ASSERT_EQ(ME_create_attachment_window(NULLTAG, window, &att), 0);
  EXPECT_EQ(ME_window_create_root_line(att, other_top, &root), VM_line_not_in_window);
  EXPECT_EQ(root, NULLTAG);
  ASSERT_EQ(ME_window_create_root_line(att, top, &root), 0);
  EXPECT_EQ(ME_line_add(root, doc, "NoSuchRelation", &line), VM_no_such_relation_type);
  EXPECT_EQ(ME_line_add(root, doc, "ZANO_reference", &line), VM_no_privilege);
  EXPECT_EQ(line, NULLTAG);
  ASSERT_EQ(ME_close_attachment_window(att), 0);
  EXPECT_EQ(ME_close_attachment_window(att), VM_invalid_tag);
  ASSERT_EQ(BOM_close_window(other), 0);
  ASSERT_EQ(BOM_close_window(window), 0);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_TRUE(related_objects(assembly.rev, "ZANO_reference").empty());
}
