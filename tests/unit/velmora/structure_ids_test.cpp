/* Revisions made on a locked item, revision rules, BOM views, BOM view
** revisions and their occurrences, BOM windows, identifiers and new item
** ids through the ITEM_, CFM_, PS_, BOM_, IDFR_, NR_ and USER_ families. */
#include <string>
#include <vector>

#include "velmora_fixture.h"

using qor_test::property_text;
using qor_test::StoreFixture;

using qor_test::attr_of;

namespace {

/* A new object of the class, not yet saved. */
tag_t new_object(const char *class_name) {
  tag_t class_id = NULLTAG, object = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0);
  EXPECT_EQ(POM_create_instance(class_id, &object), 0);
  return object;
}

/* A stored item of type "Item" with one revision. */
struct ItemAndRev {
  tag_t item = NULLTAG, rev = NULLTAG;
};

ItemAndRev stored_item(const char *id, const char *rev_id) {
  ItemAndRev out;
  out.item = new_object("Item");
  EXPECT_EQ(POM_set_attr_string(1, &out.item, attr_of("item_id", "Item"), id), 0);
  EXPECT_EQ(POM_set_attr_string(1, &out.item, attr_of("object_type", "Item"), "Item"), 0);
  EXPECT_EQ(POM_set_attr_string(1, &out.item, attr_of("object_name", "Item"), id), 0);
  EXPECT_EQ(AOM_save(out.item), 0);
  out.rev = new_object("ItemRevision");
  EXPECT_EQ(POM_set_attr_string(1, &out.rev, attr_of("item_revision_id", "ItemRevision"), rev_id),
            0);
  EXPECT_EQ(POM_set_attr_tag(1, &out.rev, attr_of("items_tag", "ItemRevision"), out.item), 0);
  EXPECT_EQ(AOM_save(out.rev), 0);
  return out;
}

std::string rev_id_of(tag_t rev) {
  char rev_id[ITEM_id_size_c + 1];
  EXPECT_EQ(ITEM_ask_rev_id(rev, rev_id), 0);
  return rev_id;
}

/* A stored occurrence of the BOM view revision naming the child. */
tag_t stored_occurrence(tag_t bvr, tag_t child_item, tag_t child_rev) {
  tag_t occ = new_object("Occurrence");
  EXPECT_EQ(POM_set_attr_tag(1, &occ, attr_of("parent_bvr", "Occurrence"), bvr), 0);
  EXPECT_EQ(POM_set_attr_tag(1, &occ, attr_of("child_item", "Occurrence"), child_item), 0);
  EXPECT_EQ(POM_set_attr_tag(1, &occ, attr_of("child_rev", "Occurrence"), child_rev), 0);
  EXPECT_EQ(AOM_save(occ), 0);
  return occ;
}

std::vector<tag_t> listed(int n, tag_t *tags) {
  std::vector<tag_t> out(tags, tags + n);
  MEM_free(tags);
  return out;
}

/* The assembly P1/A with a BOM view of the default type and its stored
** BOM view revision, imprecise. */
struct Assembly {
  ItemAndRev parent;
  tag_t view_type = NULLTAG, bv = NULLTAG, bvr = NULLTAG;
};

Assembly stored_assembly() {
  Assembly out;
  out.parent = stored_item("P1", "A");
  EXPECT_EQ(PS_ask_default_view_type(&out.view_type), 0);
  EXPECT_EQ(AOM_refresh(out.parent.item, TRUE), 0);
  EXPECT_EQ(PS_create_bom_view(out.view_type, "", "", out.parent.item, &out.bv), 0);
  EXPECT_EQ(AOM_save(out.bv), 0);
  EXPECT_EQ(AOM_refresh(out.parent.rev, TRUE), 0);
  EXPECT_EQ(PS_create_bvr(out.bv, "", "", FALSE, out.parent.rev, &out.bvr), 0);
  EXPECT_EQ(AOM_save(out.bvr), 0);
  return out;
}

}  // namespace

/* A revision is made only on an item the session holds locked, which only a
** user who may write the item gets; it is stored at once with its master
** form and becomes the latest. */
TEST_F(StoreFixture, RevisionsAreMadeOnALockedItem) {
  ASSERT_EQ(login("admin"), 0);
  ItemAndRev admins = stored_item("ADM-1", "A");
  new_session("alice");
  tag_t rev = 42;
  EXPECT_NE(AOM_refresh(admins.item, TRUE), 0);
  EXPECT_EQ(ITEM_create_rev(admins.item, "B", &rev), VM_not_locked);
  EXPECT_EQ(rev, NULLTAG);

  ItemAndRev own = stored_item("P1", "A");
  ASSERT_EQ(AOM_refresh(own.item, FALSE), 0);
  EXPECT_EQ(ITEM_create_rev(own.item, "B", &rev), VM_not_locked);
  ASSERT_EQ(AOM_refresh(own.item, TRUE), 0);
  EXPECT_EQ(ITEM_create_rev(own.item, "A", &rev), VM_duplicate_name);
  EXPECT_EQ(ITEM_create_rev(own.item, std::string(129, 'r').c_str(), &rev), VM_value_too_long);
  ASSERT_EQ(ITEM_create_rev(own.item, "B", &rev), 0);
  ASSERT_EQ(ITEM_save_rev(rev), 0);
  ASSERT_EQ(AOM_refresh(own.item, FALSE), 0);

  new_session("alice");
  tag_t latest = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(own.item, &latest), 0);
  EXPECT_EQ(latest, rev);
  EXPECT_EQ(rev_id_of(latest), "B");
  EXPECT_EQ(property_text(rev, "object_type"), "ItemRevision");
  EXPECT_EQ(property_text(rev, "object_name"), "P1");
  char type[ITEM_id_size_c + 1];
  ASSERT_EQ(ITEM_ask_type(own.item, type), 0);
  EXPECT_STREQ(type, "Item");
}

/* "Latest Working" configures the latest revision not released, and none
** when every revision is released. */
TEST_F(StoreFixture, RuleConfiguresLatestWorkingRevision) {
  ASSERT_EQ(login(), 0);
  ItemAndRev item = stored_item("P1", "A");
  tag_t rev_b = NULLTAG, rev_c = NULLTAG, rule = NULLTAG;
  ASSERT_EQ(AOM_refresh(item.item, TRUE), 0);
  ASSERT_EQ(ITEM_create_rev(item.item, "B", &rev_b), 0);
  ASSERT_EQ(ITEM_create_rev(item.item, "C", &rev_c), 0);
  ASSERT_EQ(CFM_find("Latest Working", &rule), 0);

  date_t released = {2024, 0, 1, 0, 0, 0};
  tag_t released_attr = attr_of("date_released", "ItemRevision");
  ASSERT_EQ(POM_set_attr_date(1, &rev_c, released_attr, released), 0);
  ASSERT_EQ(AOM_save(rev_c), 0);

  tag_t configured = NULLTAG;
  char *how = nullptr;
  ASSERT_EQ(CFM_item_ask_configured(rule, item.item, &configured, &how), 0);
  EXPECT_EQ(configured, rev_b);
  EXPECT_NE(how, nullptr);
  MEM_free(how);

  for (tag_t rev : {item.rev, rev_b}) {
    ASSERT_EQ(AOM_refresh(rev, TRUE), 0);
    ASSERT_EQ(POM_set_attr_date(1, &rev, released_attr, released), 0);
    ASSERT_EQ(AOM_save(rev), 0);
  }
  ASSERT_EQ(CFM_item_ask_configured(rule, item.item, &configured, &how), 0);
  EXPECT_EQ(configured, NULLTAG);
  EXPECT_EQ(how, nullptr);
}

/* BOM views and BOM view revisions are made on locked objects, found through
** their item and revision, and switched between precise and imprecise only
** while locked; an occurrence that another object refers to is not
** deleted. */
TEST_F(StoreFixture, BomViewRevisionsAndTheirOccurrences) {
  ASSERT_EQ(login(), 0);
  ItemAndRev parent = stored_item("P1", "A");
  tag_t view_type = NULLTAG, bv = NULLTAG, bvr = NULLTAG;
  ASSERT_EQ(PS_ask_default_view_type(&view_type), 0);
  ASSERT_EQ(AOM_refresh(parent.item, FALSE), 0);
  EXPECT_EQ(PS_create_bom_view(view_type, "", "", parent.item, &bv), VM_not_locked);
  ASSERT_EQ(AOM_refresh(parent.item, TRUE), 0);
  ASSERT_EQ(PS_create_bom_view(view_type, "", "", parent.item, &bv), 0);
  ASSERT_EQ(AOM_save(bv), 0);
  ASSERT_EQ(AOM_refresh(parent.rev, TRUE), 0);
  ASSERT_EQ(PS_create_bvr(bv, "", "", TRUE, parent.rev, &bvr), 0);
  ASSERT_EQ(AOM_save(bvr), 0);
  tag_t second = NULLTAG;
  EXPECT_EQ(PS_create_bvr(bv, "", "", TRUE, parent.rev, &second), VM_duplicate_name);

  int n = 0;
  tag_t *tags = nullptr;
  ASSERT_EQ(ITEM_list_bom_views(parent.item, &n, &tags), 0);
  EXPECT_EQ(listed(n, tags), std::vector<tag_t>{bv});
  ASSERT_EQ(ITEM_rev_list_bom_view_revs(parent.rev, &n, &tags), 0);
  EXPECT_EQ(listed(n, tags), std::vector<tag_t>{bvr});
  tag_t found = NULLTAG;
  ASSERT_EQ(PS_ask_bom_view_of_bvr(bvr, &found), 0);
  EXPECT_EQ(found, bv);
  ASSERT_EQ(PS_ask_bom_view_type(bv, &found), 0);
  EXPECT_EQ(found, view_type);

  /* Switching needs the lock; the flag is read back after a new session. */
  ASSERT_EQ(AOM_refresh(bvr, FALSE), 0);
  EXPECT_EQ(PS_set_bvr_imprecise(bvr), VM_not_locked);
  ASSERT_EQ(AOM_refresh(bvr, TRUE), 0);
  ASSERT_EQ(PS_set_bvr_imprecise(bvr), 0);
  ASSERT_EQ(AOM_save(bvr), 0);

  ItemAndRev child = stored_item("C1", "A");
  tag_t first = stored_occurrence(bvr, child.item, child.rev);
  tag_t middle = stored_occurrence(bvr, child.item, child.rev);
  tag_t last = stored_occurrence(bvr, child.item, child.rev);
  ASSERT_EQ(POM_set_attr_tags(1, &last, attr_of("predecessors", "Occurrence"), 0, 1, &first), 0);
  ASSERT_EQ(AOM_save(last), 0);

  new_session();
  logical precise = TRUE;
  ASSERT_EQ(PS_ask_is_bvr_precise(bvr, &precise), 0);
  EXPECT_FALSE(precise);
  ASSERT_EQ(PS_list_occurrences_of_bvr(bvr, &n, &tags), 0);
  EXPECT_EQ(listed(n, tags), (std::vector<tag_t>{first, middle, last}));
  EXPECT_EQ(PS_delete_occurrence(bvr, middle), VM_not_locked);
  ASSERT_EQ(AOM_refresh(bvr, TRUE), 0);
  EXPECT_EQ(PS_delete_occurrence(bvr, first), POM_inst_referenced);
  EXPECT_EQ(PS_delete_occurrence(bvr, middle), 0);
  ASSERT_EQ(PS_list_occurrences_of_bvr(bvr, &n, &tags), 0);
  EXPECT_EQ(listed(n, tags), (std::vector<tag_t>{first, last}));
}

/* A window's top line lists one child line per occurrence, precise or
** imprecise, the same line each time; closing the window ends its lines. */
TEST_F(StoreFixture, WindowListsTheChildLinesOfItsTopLine) {
  ASSERT_EQ(login(), 0);
  Assembly assembly = stored_assembly();
  ItemAndRev child = stored_item("C1", "A");
  ASSERT_EQ(AOM_refresh(child.item, TRUE), 0);
  tag_t child_b = NULLTAG;
  ASSERT_EQ(ITEM_create_rev(child.item, "B", &child_b), 0); /* what the rule picks */
  stored_occurrence(assembly.bvr, child.item, child.rev);

  tag_t window = NULLTAG, top = NULLTAG;
  ASSERT_EQ(BOM_create_window(&window), 0);
  EXPECT_EQ(BOM_set_window_top_line(window, NULLTAG, NULLTAG, NULLTAG, &top), VM_no_top_line);
  ItemAndRev other = stored_item("X1", "A");
  EXPECT_EQ(BOM_set_window_top_line(window, NULLTAG, assembly.parent.rev, NULLTAG, &top), 0);
  tag_t other_bv = NULLTAG;
  ASSERT_EQ(PS_create_bom_view(assembly.view_type, "", "", other.item, &other_bv), 0);
  EXPECT_EQ(BOM_set_window_top_line(window, NULLTAG, assembly.parent.rev, other_bv, &top),
            VM_wrong_view_type);
  ASSERT_EQ(BOM_set_window_top_line(window, NULLTAG, assembly.parent.rev, assembly.bv, &top), 0);

  for (logical precise : {FALSE, TRUE}) {
    ASSERT_EQ(AOM_refresh(assembly.bvr, TRUE), 0);
    ASSERT_EQ(precise ? PS_set_bvr_precise(assembly.bvr) : PS_set_bvr_imprecise(assembly.bvr), 0);
    ASSERT_EQ(AOM_save(assembly.bvr), 0);
    ASSERT_EQ(BOM_update_pse(assembly.bvr), 0);
    ASSERT_EQ(BOM_set_window_top_line(window, NULLTAG, assembly.parent.rev, assembly.bv, &top), 0);
    int n = 0;
    tag_t *lines = nullptr;
    ASSERT_EQ(BOM_line_ask_child_lines(top, &n, &lines), 0);
    std::vector<tag_t> children = listed(n, lines);
    ASSERT_EQ(children.size(), 1u);
    int m = 0;
    ASSERT_EQ(BOM_line_ask_child_lines(top, &m, &lines), 0);
    EXPECT_EQ(listed(m, lines), children); /* the same lines again */
    /* the child line's own children: none, the child has no BOM view */
    ASSERT_EQ(BOM_line_ask_child_lines(children[0], &m, &lines), 0);
    EXPECT_EQ(m, 0);
    MEM_free(lines);
  }

  ASSERT_EQ(BOM_close_window(window), 0);
  int n = 0;
  tag_t *lines = nullptr;
  EXPECT_EQ(BOM_line_ask_child_lines(top, &n, &lines), VM_invalid_tag);
  EXPECT_EQ(BOM_close_window(window), VM_invalid_tag);
}

/* New item ids: each value given once, also after a new session, passing
** over ids that an item holds; a naming rule counts apart; an identifier's
** id cannot become an item id. */
TEST_F(StoreFixture, NewItemIdsAndIdentifiers) {
  ASSERT_EQ(login(), 0);
  stored_item("000002", "A");
  tag_t item_type = NULLTAG;
  ASSERT_EQ(VXTYPE_find_type("Item", nullptr, &item_type), 0);
  std::vector<std::string> ids;
  for (int i = 0; i < 2; i++) {
    logical modifiable = FALSE;
    char *id = nullptr;
    ASSERT_EQ(USER_new_item_id(NULLTAG, item_type, &modifiable, &id), 0);
    ids.push_back(id);
    MEM_free(id);
    new_session();
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"000001", "000003"}));

  char *next = nullptr;
  EXPECT_EQ(NR_next_value("Item", "item_id", NULLTAG, "", "", "", NULLTAG, "", " ", &next),
            NR_no_rule);
  EXPECT_EQ(next, nullptr);
  ASSERT_EQ(VELMORA_load_schema_text("object NamingRule | type_name=Item | property=item_id | "
                                     "prefix=NR- | digits=3 | next_value=7\n"),
            0);
  ASSERT_EQ(NR_next_value("Item", "item_id", NULLTAG, "", "", "", NULLTAG, "", " ", &next), 0);
  EXPECT_STREQ(next, "NR-007");
  MEM_free(next);

  ASSERT_EQ(VELMORA_load_schema_text("object Identifier | idfr_id=ALT-9 | object_name=alt\n"), 0);
  int n = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(IDFR_find_identifiers("alt-9", NULLTAG, &n, &found), 0);
  ASSERT_EQ(n, 1);
  char *id = nullptr;
  ASSERT_EQ(IDFR_ask_id(found[0], &id), 0);
  EXPECT_STREQ(id, "ALT-9");
  MEM_free(id);
  MEM_free(found);
  ASSERT_EQ(IDFR_find_identifiers("ALT-10", NULLTAG, &n, &found), 0);
  EXPECT_EQ(n, 0);

  tag_t input = NULLTAG, rev_input = NULLTAG, item = NULLTAG;
  ASSERT_EQ(VXTYPE_construct_create_input(item_type, &input), 0);
  const char *value = "alt-9";
  ASSERT_EQ(VXTYPE_set_create_display_value(input, "item_id", 1, &value), 0);
  tag_t rev_type = NULLTAG;
  ASSERT_EQ(VXTYPE_find_type("ItemRevision", nullptr, &rev_type), 0);
  ASSERT_EQ(VXTYPE_construct_create_input(rev_type, &rev_input), 0);
  char *link = nullptr;
  ASSERT_EQ(AOM_tag_to_string(rev_input, &link), 0);
  ASSERT_EQ(VXTYPE_set_create_display_value(input, "revision", 1, &link), 0);
  MEM_free(link);
  value = "A";
  ASSERT_EQ(VXTYPE_set_create_display_value(rev_input, "item_revision_id", 1, &value), 0);
  EXPECT_EQ(VXTYPE_create_object(input, &item), IDFR_id_in_use);
}

/* All current revisions of an item in the order they were made; only an
** item is asked. */
TEST_F(StoreFixture, AnItemsRevisionsAreListedInCreationOrder) {
  ASSERT_EQ(login("alice"), 0);
  ItemAndRev own = stored_item("P1", "A");
  tag_t rev_b = NULLTAG, rev_c = NULLTAG;
  ASSERT_EQ(AOM_refresh(own.item, TRUE), 0);
  ASSERT_EQ(ITEM_create_rev(own.item, "C", &rev_c), 0);
  ASSERT_EQ(ITEM_create_rev(own.item, "B", &rev_b), 0);
  ASSERT_EQ(AOM_refresh(own.item, FALSE), 0);
  new_session("alice");
  int n = 0;
  tag_t *revs = nullptr;
  ASSERT_EQ(ITEM_list_all_revs(own.item, &n, &revs), 0);
  EXPECT_EQ(listed(n, revs), (std::vector<tag_t>{own.rev, rev_c, rev_b}));
  EXPECT_EQ(ITEM_list_all_revs(own.rev, &n, &revs), VM_wrong_class);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(revs, nullptr);
}
