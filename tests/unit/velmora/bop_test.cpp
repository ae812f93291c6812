/* Bill-of-process windows on a process structure, consumptions of product
** lines under its operation lines, and appearance path nodes: what a
** window's save stores is read back in a new session, a window closed
** unsaved leaves the store as it was, and refusals leave an error on the
** stack. */
#include <string>
#include <vector>

#include "bom_line_reads.h"
#include "store/store.h"
#include "store_fixture.h"
#include "velmora/velmora.h"
#include "velmora_fixture.h"

using qor_test::BomViewSet;
using qor_test::BuilderStoreTest;
using qor_test::child_lines;
using qor_test::ItemSet;
using qor_test::line_text;

namespace {

/* The newest error code on the stack; 0 when it is empty. */
int newest_error() {
  int n = 0;
  int *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EXPECT_EQ(EMH_ask_errors(&n, &severities, &codes, &texts), 0);
  return n > 0 ? codes[n - 1] : 0;
}

int stored_objects_of(const char *class_name) {
  std::vector<tag_t> found;
  EXPECT_EQ(store_query(store_find_class(class_name), {}, 0, 0, &found), 0);
  return (int)found.size();
}

/* The process PR-1/A holds the operations OP-1/A and OP-2/A; the product
** TOP/A holds SUB/A, which holds PART/A. All alice's, stored. */
class BopTest : public BuilderStoreTest {
 protected:
  void SetUp() override {
    store.user("alice", "Engineering", "Planner");
    process = store.item("alice", "PR-1", "A", "Line", "MEProcess");
    op1 = store.item("alice", "OP-1", "A", "Drill", "MEOP");
    op2 = store.item("alice", "OP-2", "A", "Fit", "MEOP");
    top = store.item("alice", "TOP", "A");
    sub = store.item("alice", "SUB", "A");
    part = store.item("alice", "PART", "A");
    BomViewSet process_bom = store.bom_view("alice", process, "PR-1");
    BomViewSet top_bom = store.bom_view("alice", top, "TOP");
    BomViewSet sub_bom = store.bom_view("alice", sub, "SUB");
    ASSERT_EQ(store.login("alice"), 0);
    struct Link {
      const ItemSet &parent;
      const BomViewSet &bom;
      std::vector<const ItemSet *> children;
    };
    for (const Link &link : {Link{process, process_bom, {&op1, &op2}}, Link{top, top_bom, {&sub}},
                             Link{sub, sub_bom, {&part}}}) {
      tag_t window = NULLTAG, line = NULLTAG, added = NULLTAG;
      ASSERT_EQ(BOM_create_window(&window), 0);
      ASSERT_EQ(BOM_set_window_top_line(window, NULLTAG, link.parent.rev, link.bom.view, &line), 0);
      for (const ItemSet *child : link.children)
        ASSERT_EQ(BOM_line_add(line, child->item, child->rev, NULLTAG, &added), 0);
      ASSERT_EQ(BOM_save_window(window), 0);
      ASSERT_EQ(BOM_close_window(window), 0);
    }
    ASSERT_EQ(store.login("alice"), 0);
  }

  /* Configures a window as the consumption step does: the rule, no
  ** packing, no substitutes, the top line from the revision. */
  static tag_t configure(tag_t window, tag_t rev) {
    tag_t rule = NULLTAG, top_line = NULLTAG;
    EXPECT_EQ(CFM_find("Latest Working", &rule), 0);
    EXPECT_EQ(BOM_set_window_config_rule(window, rule), 0);
    EXPECT_EQ(BOM_set_window_pack_all(window, FALSE), 0);
    EXPECT_EQ(BOM_window_hide_substitutes(window), 0);
    EXPECT_EQ(BOM_set_window_top_line(window, NULLTAG, rev, NULLTAG, &top_line), 0);
    return top_line;
  }

  /* Opens both windows, consumes PART's line under OP-2's line with the
  ** type "Consumed" and links it to PART's node; the windows stay open. */
  void consume(tag_t *bop_window, tag_t *product_window, tag_t *node) {
    ASSERT_EQ(ME_create_bop_window(bop_window), 0);
    std::vector<tag_t> operations = child_lines(configure(*bop_window, process.rev));
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(line_text(operations[1], "bl_item_item_id"), "OP-2");
    ASSERT_EQ(BOM_create_window(product_window), 0);
    std::vector<tag_t> subs = child_lines(configure(*product_window, top.rev));
    ASSERT_EQ(subs.size(), 1u);
    std::vector<tag_t> parts = child_lines(subs[0]);
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(ME_get_meapprpathnode_from_bomline(parts[0], node), 0);
    ASSERT_NE(*node, NULLTAG);
    tag_t consumption = NULLTAG;
    ASSERT_EQ(BOM_line_assign_child_line(operations[1], parts[0], "Consumed", &consumption), 0);
    ASSERT_NE(consumption, NULLTAG);
    EXPECT_EQ(line_text(consumption, "bl_item_item_id"), "PART");
    EXPECT_EQ(line_text(consumption, "bl_occ_type"), "Consumed");
    ASSERT_EQ(BOP_line_link_to_appearance(consumption, *node, TRUE), 0);
  }

  /* The occurrences of the revision's structures, stored ones only. */
  static std::vector<tag_t> stored_occurrences(tag_t rev) {
    int n = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(rev, &n, &bvrs), 0);
    std::vector<tag_t> out;
    for (int i = 0; i < n; i++) {
      int count = 0;
      tag_t *occurrences = nullptr;
      EXPECT_EQ(PS_list_occurrences_of_bvr(bvrs[i], &count, &occurrences), 0);
      out.insert(out.end(), occurrences, occurrences + count);
      MEM_free(occurrences);
    }
    MEM_free(bvrs);
    return out;
  }

  ItemSet process, op1, op2, top, sub, part;
};

}  // namespace

/* The saved consumption is one occurrence of OP-2's new structure, with its
** type, consumed revision and node; a new window shows it under OP-2, and
** PART's path gives the same node again in a later session. */
TEST_F(BopTest, SavedConsumptionIsStoredWithTypeObjectAndNode) {
  tag_t bop_window = NULLTAG, product_window = NULLTAG, node = NULLTAG;
  consume(&bop_window, &product_window, &node);
  ASSERT_EQ(BOM_save_window(bop_window), 0);
  EXPECT_EQ(ME_close_bop_window(bop_window), 0);
  EXPECT_EQ(BOM_close_window(product_window), 0);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_TRUE(stored_occurrences(op1.rev).empty());
  std::vector<tag_t> consumed = stored_occurrences(op2.rev);
  ASSERT_EQ(consumed.size(), 1u);
  char *type = nullptr;
  ASSERT_EQ(AOM_ask_value_string(consumed[0], "occ_type", &type), 0);
  EXPECT_STREQ(type, "Consumed");
  MEM_free(type);
  tag_t object = NULLTAG, linked = NULLTAG;
  ASSERT_EQ(AOM_ask_value_tag(consumed[0], "consumed_object", &object), 0);
  EXPECT_EQ(object, part.rev);
  ASSERT_EQ(AOM_ask_value_tag(consumed[0], "appearance", &linked), 0);
  EXPECT_EQ(linked, node);

  ASSERT_EQ(ME_create_bop_window(&bop_window), 0);
  std::vector<tag_t> operations = child_lines(configure(bop_window, process.rev));
  ASSERT_EQ(operations.size(), 2u);
  EXPECT_TRUE(child_lines(operations[0]).empty());
  std::vector<tag_t> under_op2 = child_lines(operations[1]);
  ASSERT_EQ(under_op2.size(), 1u);
  EXPECT_EQ(line_text(under_op2[0], "bl_item_item_id"), "PART");
  EXPECT_EQ(ME_close_bop_window(bop_window), 0);

  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(BOM_create_window(&product_window), 0);
  tag_t sub_line = child_lines(configure(product_window, top.rev)).at(0);
  tag_t again = NULLTAG, of_sub = NULLTAG;
  ASSERT_EQ(ME_get_meapprpathnode_from_bomline(child_lines(sub_line).at(0), &again), 0);
  EXPECT_EQ(again, node);
  ASSERT_EQ(ME_get_meapprpathnode_from_bomline(sub_line, &of_sub), 0);
  EXPECT_NE(of_sub, node) << "another path, another node";
  EXPECT_EQ(BOM_close_window(product_window), 0);
}

/* The same steps with both windows closed unsaved store nothing: no
** structure for OP-2, no node. Until then, the unstored node is the node
** of PART's path in another window too. */
TEST_F(BopTest, ClosedUnsavedWindowsChangeNothing) {
  tag_t bop_window = NULLTAG, product_window = NULLTAG, node = NULLTAG;
  consume(&bop_window, &product_window, &node);
  tag_t other_window = NULLTAG, again = NULLTAG;
  ASSERT_EQ(BOM_create_window(&other_window), 0);
  tag_t sub_line = child_lines(configure(other_window, top.rev)).at(0);
  ASSERT_EQ(ME_get_meapprpathnode_from_bomline(child_lines(sub_line).at(0), &again), 0);
  EXPECT_EQ(again, node);
  EXPECT_EQ(BOM_close_window(other_window), 0);
  EXPECT_EQ(ME_close_bop_window(bop_window), 0);
  EXPECT_EQ(BOM_close_window(product_window), 0);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_TRUE(stored_occurrences(op2.rev).empty());
  int n = 0;
  tag_t *bvrs = nullptr;
  ASSERT_EQ(ITEM_rev_list_bom_view_revs(op2.rev, &n, &bvrs), 0);
  EXPECT_EQ(n, 0);
  MEM_free(bvrs);
  EXPECT_EQ(stored_objects_of("AppearanceNode"), 0);
}

/* Refusals, each with its code on the error stack: an unknown occurrence
** type, NULLTAG lines and nodes, a foreign node, a window on no revision
** or on a revision that is no process, and a BOM window closed as a
** bill-of-process window. */
TEST_F(BopTest, RefusalsLeaveTheirErrorOnTheStack) {
  tag_t bop_window = NULLTAG, product_window = NULLTAG, top_line = NULLTAG;
  ASSERT_EQ(ME_create_bop_window(&bop_window), 0);
  EXPECT_EQ(BOM_set_window_top_line(bop_window, NULLTAG, NULLTAG, NULLTAG, &top_line),
            VM_no_top_line);
  EXPECT_EQ(newest_error(), VM_no_top_line);
  EXPECT_EQ(top_line, NULLTAG);
  EXPECT_EQ(BOM_set_window_top_line(bop_window, NULLTAG, top.rev, NULLTAG, &top_line),
            VM_not_a_process_revision);
  EXPECT_EQ(newest_error(), VM_not_a_process_revision);

  tag_t operation = child_lines(configure(bop_window, process.rev)).at(1);
  ASSERT_EQ(BOM_create_window(&product_window), 0);
  tag_t sub_line = child_lines(configure(product_window, top.rev)).at(0);
  tag_t node = NULLTAG, made = NULLTAG;
  ASSERT_EQ(ME_get_meapprpathnode_from_bomline(sub_line, &node), 0);
  ASSERT_EQ(BOM_line_assign_child_line(operation, sub_line, "Consumed", &made), 0);
  EXPECT_EQ(EMH_clear_errors(), 0);

  struct Case {
    const char *what;
    int status;
    int expected;
  };
  tag_t out = NULLTAG;
  const Case cases[] = {
      {"unknown type", BOM_line_assign_child_line(operation, sub_line, "NoSuchType", &out),
       VM_unknown_occurrence_type},
      {"no type", BOM_line_assign_child_line(operation, sub_line, "", &out),
       VM_unknown_occurrence_type},
      {"NULLTAG process line", BOM_line_assign_child_line(NULLTAG, sub_line, "Consumed", &out),
       VM_invalid_tag},
      {"NULLTAG target line", BOM_line_assign_child_line(operation, NULLTAG, "Consumed", &out),
       VM_invalid_tag},
      {"process line of a BOM window",
       BOM_line_assign_child_line(sub_line, operation, "Consumed", &out), VM_not_a_bop_window},
      {"NULLTAG node", BOP_line_link_to_appearance(made, NULLTAG, TRUE), VM_invalid_tag},
      {"foreign node", BOP_line_link_to_appearance(made, part.rev, TRUE), VM_invalid_tag},
      {"line of a BOM window", BOP_line_link_to_appearance(sub_line, node, TRUE),
       VM_not_a_bop_window},
      {"node of no line", ME_get_meapprpathnode_from_bomline(NULLTAG, &out), VM_invalid_tag},
      {"BOM window closed as one", ME_close_bop_window(product_window), VM_not_a_bop_window},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.status, c.expected) << c.what;
    EXPECT_EQ(out, NULLTAG) << c.what;
  }
  int n = 0;
  int *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  ASSERT_EQ(EMH_ask_errors(&n, &severities, &codes, &texts), 0);
  ASSERT_EQ(n, (int)(sizeof cases / sizeof cases[0]));
  for (int i = 0; i < n; i++) EXPECT_EQ(codes[i], cases[i].expected) << cases[i].what;
  EXPECT_EQ(ME_close_bop_window(bop_window), 0);
  EXPECT_EQ(BOM_close_window(product_window), 0);
}

/* A save that the store refuses half-way (no occurrence may be inserted)
** stores nothing of the window, neither the structure made for OP-2 nor
** the node, and drops the window's consumption: a second save has nothing
** left to store. */
TEST_F(BopTest, RefusedSaveStoresNothing) {
  tag_t bop_window = NULLTAG, product_window = NULLTAG, node = NULLTAG;
  consume(&bop_window, &product_window, &node);
  {
    qor_test::RefusedInserts refused(store.path, "Occurrence");
    EXPECT_NE(BOM_save_window(bop_window), 0);
  }
  EXPECT_EQ(BOM_save_window(bop_window), 0);
  EXPECT_EQ(ME_close_bop_window(bop_window), 0);
  EXPECT_EQ(BOM_close_window(product_window), 0);

  ASSERT_EQ(store.login("alice"), 0);
  int n = 0;
  tag_t *bvrs = nullptr;
  ASSERT_EQ(ITEM_rev_list_bom_view_revs(op2.rev, &n, &bvrs), 0);
  EXPECT_EQ(n, 0);
  MEM_free(bvrs);
  EXPECT_EQ(stored_objects_of("PSBOMView"), 3) << "the process's, TOP's and SUB's only";
  EXPECT_EQ(stored_objects_of("AppearanceNode"), 0);
}
