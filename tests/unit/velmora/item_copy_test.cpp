/* Copies of items and revisions (save-as, revise) and the deep copy of a
** revision's related objects by the store's rules, read back from the store
** in a new session. */
#include <string>
#include <utility>
#include <vector>

#include "store_fixture.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using qor_test::item_id_of;
using qor_test::ItemSet;
using qor_test::latest_rev_of;
using qor_test::related_objects;
using qor_test::rev_id_of;
using qor_test::text_value;

tag_t find_item(const char *id) {
  tag_t item = NULLTAG;
  EXPECT_EQ(ITEM_find_item(id, &item), 0);
  return item;
}

/* The master forms of an item or revision. */
std::vector<tag_t> masters_of(tag_t object) {
  int n = 0;
  tag_t *forms = nullptr;
  EXPECT_EQ(ITEM_list_attachs_of_type(object, ITEM_item_master_atth, &n, &forms), 0);
  std::vector<tag_t> out(forms, forms + n);
  MEM_free(forms);
  return out;
}

class ItemCopy : public qor_test::BuilderStoreTest {
 protected:
  ItemSet part; /* alice's P1/A "Bracket" */
  void SetUp() override {
    store.user("alice", "Engineering", "Designer")
        .user("bob", "Sales", "Designer")
        .site("Remote1", 101);
    part = store.item("alice", "P1", "A", "Bracket");
  }
};

/* A save-as makes a new item with one revision, both copied from the
** revision's item and the revision, owned by whoever copied them, with
** master forms of their own; the source is left as it was. */
TEST_F(ItemCopy, SaveAsMakesAnItemOfItsOwn) {
  ASSERT_EQ(store.login("bob"), 0);
  tag_t item = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(ITEM_copy_item(part.rev, "P2", "", &item, &rev), 0);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(find_item("P2"), item);
  EXPECT_EQ(latest_rev_of(item), rev);
  EXPECT_EQ(rev_id_of(rev), "A");
  tag_t owner = NULLTAG;
  ASSERT_EQ(AOM_ask_owner(rev, &owner), 0);
  EXPECT_EQ(qor_test::text_value(owner, "user_id"), "bob");
  for (tag_t object : {item, rev}) {
    EXPECT_EQ(text_value(object, "object_name"), "Bracket");
    ASSERT_EQ(masters_of(object).size(), 1u);
  }
  EXPECT_EQ(text_value(item, "object_type"), "Item");
  EXPECT_EQ(text_value(masters_of(item)[0], "object_name"), "P2");
  EXPECT_EQ(text_value(masters_of(rev)[0], "object_name"), "P2/A");
  EXPECT_NE(masters_of(rev)[0], part.rev_master);
  EXPECT_EQ(masters_of(part.rev), std::vector<tag_t>{part.rev_master});
  EXPECT_EQ(latest_rev_of(part.item), part.rev);
}

/* Ids of a save-as: given ones are checked, empty ones chosen. */
TEST_F(ItemCopy, SaveAsIds) {
  store.item("alice", "N1", "07", "Numbered");
  ASSERT_EQ(store.login("alice"), 0);
  tag_t numbered = latest_rev_of(find_item("N1"));
  const struct {
    tag_t from;
    std::string new_id, new_rev_id;
    int status;
    const char *rev_id; /* of the new item's revision */
  } cases[] = {
      {part.rev, "P3", "X", 0, "X"},
      {numbered, "N2", "", 0, "01"}, /* the first id, as wide as the based-on one */
      {part.rev, "p1", "A", ITEM_duplicate_id, nullptr},
      {part.rev, "P3", "A", ITEM_duplicate_id, nullptr},
      {part.rev, std::string(129, 'x'), "A", VM_value_too_long, nullptr},
      {part.rev, "P4", std::string(129, 'r'), VM_value_too_long, nullptr},
      {part.item, "P5", "A", VM_wrong_class, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.new_id.substr(0, 8) + "/" + c.new_rev_id.substr(0, 8));
    tag_t item = 42, rev = 42;
    ASSERT_EQ(ITEM_copy_item(c.from, c.new_id.c_str(), c.new_rev_id.c_str(), &item, &rev),
              c.status);
    if (c.status != 0) {
      EXPECT_EQ(item, NULLTAG);
      EXPECT_EQ(rev, NULLTAG);
      continue;
    }
    EXPECT_EQ(rev_id_of(rev), c.rev_id);
  }
  /* An empty id is the next generated one, never one an item holds. */
  tag_t item = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(ITEM_copy_item(part.rev, "", "", &item, &rev), 0);
  std::string generated = item_id_of(item);
  EXPECT_FALSE(generated.empty());
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(find_item(generated.c_str()), item);
  EXPECT_EQ(find_item("P4"), NULLTAG);
  EXPECT_EQ(find_item("P5"), NULLTAG);
}

/* A revise adds a revision to the item, copied from the based-on one, that
** becomes the latest; an empty id is the one after the latest revision's
** that no revision holds. */
TEST_F(ItemCopy, ReviseIds) {
  const struct {
    const char *latest, *given, *made;
  } cases[] = {
      {"A", "", "B"},   {"Z", "", "AA"},     {"AZ", "", "BA"},  {"09", "", "10"}, {"A9", "", "A10"},
      {"az", "", "ba"}, {"1.9", "", "1.10"}, {"X-", "", "X-A"}, {"A", "C", "C"},
  };
  int n = 0;
  for (const auto &c : cases) {
    std::string id = "R" + std::to_string(n++);
    store.item("alice", id.c_str(), c.latest, "Revised");
    ASSERT_EQ(store.login("alice"), 0);
    tag_t item = find_item(id.c_str()), based_on = latest_rev_of(item), rev = NULLTAG;
    SCOPED_TRACE(c.latest);
    ASSERT_EQ(ITEM_copy_rev(based_on, c.given, &rev), 0);
    ASSERT_EQ(store.login("alice"), 0);
    EXPECT_EQ(latest_rev_of(item), rev);
    EXPECT_EQ(rev_id_of(rev), c.made);
    EXPECT_EQ(text_value(rev, "object_name"), "Revised");
    EXPECT_EQ(text_value(masters_of(rev)[0], "object_name"), id + "/" + c.made);
    store.logout();
  }
  /* The next id passes over ids taken: from A after B was made, C. */
  ASSERT_EQ(store.login("alice"), 0);
  tag_t b = NULLTAG, c = NULLTAG;
  ASSERT_EQ(ITEM_copy_rev(part.rev, "B", &b), 0);
  ASSERT_EQ(ITEM_copy_rev(part.rev, "", &c), 0);
  EXPECT_EQ(rev_id_of(c), "C");
}

/* A revision made on the locked item takes the latest revision's values
** but is named like the item and has a master form of its own. */
TEST_F(ItemCopy, NewRevisionTakesTheLatestRevisionsValues) {
  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(AOM_refresh(part.rev, TRUE), 0);
  ASSERT_EQ(AOM_set_value_string(part.rev, "object_desc", "Steel"), 0);
  ASSERT_EQ(AOM_set_value_string(part.rev, "object_name", "Bracket A"), 0);
  ASSERT_EQ(AOM_save(part.rev), 0);
  ASSERT_EQ(AOM_refresh(part.rev, FALSE), 0);
  ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
  tag_t rev = NULLTAG;
  ASSERT_EQ(ITEM_create_rev(part.item, "B", &rev), 0);
  ASSERT_EQ(AOM_refresh(part.item, FALSE), 0);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(latest_rev_of(part.item), rev);
  EXPECT_EQ(text_value(rev, "object_desc"), "Steel");
  EXPECT_EQ(text_value(rev, "object_name"), "Bracket");
  ASSERT_EQ(masters_of(rev).size(), 1u);
  EXPECT_NE(masters_of(rev)[0], part.rev_master);
}

/* A revise needs write access to the item, which must be this site's; an
** id the item has is refused. Nothing is made by a refused copy. */
TEST_F(ItemCopy, ReviseIsRefused) {
  ItemSet remote = store.item("alice", "P9");
  store.owning_site(remote.item, "Remote1");
  struct Case {
    const char *user;
    tag_t from;
    const char *rev_id;
    int status;
  } cases[] = {
      {"bob", part.rev, "B", VM_no_privilege},
      {"alice", remote.rev, "B", AOM_object_at_other_site},
      {"alice", part.rev, "A", VM_duplicate_name},
      {"alice", part.item, "B", VM_wrong_class},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.rev_id);
    ASSERT_EQ(store.login(c.user), 0);
    tag_t rev = 42;
    EXPECT_EQ(ITEM_copy_rev(c.from, c.rev_id, &rev), c.status);
    EXPECT_EQ(rev, NULLTAG);
  }
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(latest_rev_of(part.item), part.rev);
  EXPECT_EQ(latest_rev_of(remote.item), remote.rev);
}

/* The default rules: a specification is copied, a reference is shared, a
** relation no rule names stays behind, and the master form is the copy's
** own; all of it read back in a new session. */
TEST_F(ItemCopy, DeepCopyFollowsTheRules) {
  tag_t spec = store.dataset("alice", "spec", "TextDoc", part.rev, "ZANO_specification");
  tag_t ref = store.dataset("alice", "ref", "TextDoc", part.rev, "ZANO_reference");
  tag_t basis = store.dataset("alice", "basis", "TextDoc", part.rev, "ZANO_based_on");
  for (const char *operation : {"SaveAs", "Revise"}) {
    SCOPED_TRACE(operation);
    ASSERT_EQ(store.login("alice"), 0);
    tag_t item = NULLTAG, rev = NULLTAG;
    if (std::string(operation) == "SaveAs")
      ASSERT_EQ(ITEM_copy_item(part.rev, "", "", &item, &rev), 0);
    else ASSERT_EQ(ITEM_copy_rev(part.rev, "", &rev), 0);
    int n = 0;
    tag_t *copied = nullptr;
    ASSERT_EQ(ITEM_perform_deepcopy(rev, operation, part.rev, &n, &copied), 0);
    ASSERT_EQ(n, 2);
    MEM_free(copied);

    ASSERT_EQ(store.login("alice"), 0);
    std::vector<tag_t> specs = related_objects(rev, "ZANO_specification");
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_NE(specs[0], spec);
    EXPECT_EQ(text_value(specs[0], "object_name"), "spec");
    EXPECT_EQ(text_value(specs[0], "object_type"), "TextDoc");
    EXPECT_EQ(related_objects(rev, "ZANO_reference"), std::vector<tag_t>{ref});
    EXPECT_TRUE(related_objects(rev, "ZANO_based_on").empty());
    EXPECT_EQ(masters_of(rev).size(), 1u);
    EXPECT_EQ(related_objects(part.rev, "ZANO_specification"), std::vector<tag_t>{spec});
    EXPECT_EQ(related_objects(part.rev, "ZANO_based_on"), std::vector<tag_t>{basis});
  }
}

/* Rules are read at every call: a rule added to the store takes effect,
** one naming an unknown action fails the whole deep copy (nothing of it is
** stored), and an operation without rules is refused. Only a user who may
** write the new revision may deep-copy to it. */
TEST_F(ItemCopy, DeepCopyRulesAreTheStores) {
  store.dataset("alice", "spec", "TextDoc", part.rev, "ZANO_specification");
  tag_t basis = store.dataset("alice", "basis", "TextDoc", part.rev, "ZANO_based_on");
  ASSERT_EQ(store.login("alice"), 0);
  tag_t b = NULLTAG, c = NULLTAG;
  ASSERT_EQ(ITEM_copy_rev(part.rev, "B", &b), 0);
  ASSERT_EQ(ITEM_copy_rev(part.rev, "C", &c), 0);
  ASSERT_EQ(VELMORA_load_schema_text(
                "object DeepCopyRule | operation=Revise | revision_type=ItemRevision | "
                "relation_type=ZANO_based_on | object_type=TextDoc | action=CopyAsReference\n"),
            0);
  int n = 0;
  tag_t *copied = nullptr;
  ASSERT_EQ(ITEM_perform_deepcopy(b, "Revise", part.rev, &n, &copied), 0);
  MEM_free(copied);
  EXPECT_EQ(related_objects(b, "ZANO_based_on"), std::vector<tag_t>{basis});

  ASSERT_EQ(VELMORA_load_schema_text(
                "object DeepCopyRule | operation=Clone | revision_type=* | "
                "relation_type=ZANO_specification | object_type=* | action=Explode\n"),
            0);
  const struct {
    const char *user, *operation;
    int status;
  } cases[] = {
      {"alice", "Clone", VM_bad_copy_rule},
      {"alice", "Mirror", VM_unknown_copy_operation},
      {"bob", "Revise", VM_no_privilege},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.operation);
    ASSERT_EQ(store.login(k.user), 0);
    n = 42;
    copied = nullptr;
    EXPECT_EQ(ITEM_perform_deepcopy(c, k.operation, part.rev, &n, &copied), k.status);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(copied, nullptr);
  }
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_TRUE(related_objects(c, "ZANO_specification").empty());
  EXPECT_TRUE(related_objects(c, "ZANO_based_on").empty());
}

}  // namespace
