/* Identifiers of the substitute: alternate identifiers of items in id
** contexts and their supplemental identifiers of revisions, written by one
** session and read back by the next. */
#include <string>
#include <vector>

#include "store_fixture.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using qor_test::BuilderStoreTest;
using qor_test::ItemSet;

std::vector<tag_t> listed(int n, tag_t *tags) {
  std::vector<tag_t> out(tags, tags + n);
  MEM_free(tags);
  return out;
}

std::string id_of(tag_t identifier) {
  char *id = nullptr;
  EXPECT_EQ(IDFR_ask_id(identifier, &id), 0);
  std::string text = id != nullptr ? id : "";
  MEM_free(id);
  return text;
}

tag_t context_of(tag_t identifier) {
  tag_t context = NULLTAG;
  EXPECT_EQ(IDFR_ask_idcontext(identifier, &context), 0);
  return context;
}

class Identifiers : public BuilderStoreTest {
 protected:
  ItemSet part;
  tag_t rev_b = NULLTAG, erp = NULLTAG, legacy = NULLTAG;

  void SetUp() override {
    store.user("alice", "Engineering", "Designer").user("bob", "Purchasing", "Buyer");
    part = store.item("alice", "P100", "A");
    ASSERT_EQ(store.login("alice"), 0);
    ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
    ASSERT_EQ(ITEM_create_rev(part.item, "B", &rev_b), 0);
    ASSERT_EQ(AOM_refresh(part.item, FALSE), 0);
    ASSERT_EQ(VELMORA_load_schema_text("object IdContext | name=ERP\n"
                                       "object IdContext | name=Legacy\n"),
              0);
    ASSERT_EQ(IDCXT_find_idcontext("ERP", &erp), 0);
    ASSERT_EQ(IDCXT_find_idcontext("Legacy", &legacy), 0);
    ASSERT_NE(erp, NULLTAG);
  }

  /* A stored pair: the alternate identifier of the part in the context and
  ** its supplemental identifier for the revision. */
  std::pair<tag_t, tag_t> stored_pair(tag_t context, const char *id, tag_t rev,
                                      const char *rev_id) {
    tag_t altid = NULLTAG, suppl = NULLTAG;
    EXPECT_EQ(IDFR_create_altid("Identifier", part.item, rev, context, &altid, &suppl), 0);
    EXPECT_EQ(IDFR_set_id(altid, id), 0);
    EXPECT_EQ(IDFR_set_id(suppl, rev_id), 0);
    EXPECT_EQ(AOM_save(suppl), 0); /* stores both */
    return {altid, suppl};
  }

  std::vector<tag_t> altids(const char *id, tag_t context = NULLTAG) {
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(IDFR_idfbl_find_altids(part.item, id, context, &n, &found), 0);
    return listed(n, found);
  }
  std::vector<tag_t> suppls(tag_t altid) {
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(IDFR_list_suppl_identifiers(altid, &n, &found), 0);
    return listed(n, found);
  }
  std::vector<tag_t> holders(const char *id) {
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(IDFR_find_identifiers(id, NULLTAG, &n, &found), 0);
    return listed(n, found);
  }
};

/* A pair saved by one session is found by the next: the alternate
** identifiers of an item by exact id in any context, in creation order, and
** the supplemental ones of each, with their ids, contexts and revisions. */
TEST_F(Identifiers, APairIsStoredAndFoundAgain) {
  auto in_erp = stored_pair(erp, "X-1", part.rev, "01");
  auto in_legacy = stored_pair(legacy, "X-1", part.rev, "A");
  store.login("alice");

  EXPECT_EQ(altids("X-1"), (std::vector<tag_t>{in_erp.first, in_legacy.first}));
  EXPECT_EQ(altids("X-1", legacy), (std::vector<tag_t>{in_legacy.first}));
  EXPECT_TRUE(altids("x-1").empty()); /* the item's identifiers by exact id */
  EXPECT_EQ(suppls(in_erp.first), (std::vector<tag_t>{in_erp.second}));
  EXPECT_EQ(id_of(in_erp.second), "01");
  EXPECT_EQ(context_of(in_erp.first), erp);
  EXPECT_EQ(context_of(in_erp.second), erp);
  EXPECT_EQ(qor_test::tag_value(in_erp.second, "revision"), part.rev);
  EXPECT_EQ(qor_test::text_value(in_erp.first, "object_type"), "Identifier");

  /* the id holders of an item id: alternate identifiers only, case aside */
  EXPECT_EQ(holders("x-1"), (std::vector<tag_t>{in_erp.first, in_legacy.first}));
  EXPECT_TRUE(holders("a").empty());
  EXPECT_EQ(IDFR_list_suppl_identifiers(in_erp.second, nullptr, nullptr), VM_invalid_argument);
  int n = 5;
  tag_t *found = nullptr;
  EXPECT_EQ(IDFR_list_suppl_identifiers(in_erp.second, &n, &found), VM_wrong_class);
  EXPECT_EQ(n, 0);
}

/* A revise makes a further supplemental identifier for another revision
** of the item, unsaved until its save; the list grows in creation order. */
TEST_F(Identifiers, AReviseAddsASupplementalIdentifierForAnotherRevision) {
  auto pair = stored_pair(erp, "X-2", part.rev, "01");
  ASSERT_EQ(AOM_set_value_string(pair.second, "object_name", "first"), 0);
  ASSERT_EQ(AOM_save(pair.second), 0);
  store.login("alice");
  tag_t next = NULLTAG;
  ASSERT_EQ(IDFR_revise_altid(pair.second, rev_b, &next), 0);
  EXPECT_EQ(suppls(pair.first), (std::vector<tag_t>{pair.second})); /* not saved yet */
  EXPECT_EQ(id_of(next), "01");
  ASSERT_EQ(IDFR_set_id(next, "02"), 0);
  ASSERT_EQ(AOM_save(next), 0);
  store.login("alice");
  EXPECT_EQ(suppls(pair.first), (std::vector<tag_t>{pair.second, next}));
  EXPECT_EQ(id_of(next), "02");
  EXPECT_EQ(qor_test::text_value(next, "object_name"), "first");
  EXPECT_EQ(qor_test::tag_value(next, "revision"), rev_b);
  EXPECT_EQ(context_of(next), erp);
}

/* Refusals create nothing and clear the out-values: a type that is no
** alternate identifier type, a missing or wrong item, revision or context,
** a revision of another item, and an item the session may not write. */
TEST_F(Identifiers, RefusedCreatesMakeNothing) {
  ItemSet other = store.item("bob", "P200", "A");
  store.login("alice");
  struct Case {
    const char *type;
    tag_t item, rev, context;
    int status;
  } cases[] = {
      {"IdentifierRev", part.item, part.rev, erp, VM_not_an_identifier_type},
      {"Item", part.item, part.rev, erp, VM_not_an_identifier_type},
      {"NoSuchType", part.item, part.rev, erp, VM_not_an_identifier_type},
      {"Identifier", NULLTAG, part.rev, erp, VM_invalid_tag},
      {"Identifier", part.item, NULLTAG, erp, VM_invalid_tag},
      {"Identifier", part.item, part.rev, NULLTAG, VM_invalid_tag},
      {"Identifier", part.rev, part.rev, erp, VM_wrong_class},
      {"Identifier", part.item, part.rev, part.item, VM_wrong_class},
      {"Identifier", part.item, other.rev, erp, VM_revision_of_other_item},
      {"Identifier", other.item, other.rev, erp, VM_no_privilege},
  };
  for (const Case &c : cases) {
    tag_t altid = 7, suppl = 7;
    EXPECT_EQ(IDFR_create_altid(c.type, c.item, c.rev, c.context, &altid, &suppl), c.status)
        << c.type;
    EXPECT_EQ(altid, NULLTAG);
    EXPECT_EQ(suppl, NULLTAG);
  }
  tag_t next = 7;
  auto pair = stored_pair(erp, "X-3", part.rev, "01");
  EXPECT_EQ(IDFR_revise_altid(pair.second, other.rev, &next), VM_revision_of_other_item);
  EXPECT_EQ(IDFR_revise_altid(pair.first, rev_b, &next), VM_wrong_class);
  EXPECT_EQ(next, NULLTAG);
  store.login("alice");
  EXPECT_EQ(altids("X-3").size(), 1u);
  EXPECT_EQ(suppls(pair.first).size(), 1u);
}

/* An id is set on a new identifier or one the session holds locked, never
** empty and never cut; a saved change reads back. */
TEST_F(Identifiers, IdsAreSetOnNewOrLockedIdentifiersOnly) {
  auto pair = stored_pair(erp, "X-4", part.rev, "01");
  store.login("alice");
  EXPECT_EQ(IDFR_set_id(pair.first, "X-5"), VM_not_locked);
  ASSERT_EQ(AOM_refresh(pair.first, TRUE), 0);
  EXPECT_EQ(IDFR_set_id(pair.first, ""), VM_invalid_argument);
  EXPECT_EQ(IDFR_set_id(pair.first, std::string(129, 'x').c_str()), VM_value_too_long);
  EXPECT_EQ(IDFR_set_id(part.item, "X-5"), VM_wrong_class);
  ASSERT_EQ(IDFR_set_id(pair.first, std::string(128, 'x').c_str()), 0);
  ASSERT_EQ(AOM_save(pair.first), 0);
  ASSERT_EQ(AOM_refresh(pair.first, FALSE), 0);
  store.login("alice");
  EXPECT_TRUE(altids("X-4").empty());
  EXPECT_EQ(altids(std::string(128, 'x').c_str()), (std::vector<tag_t>{pair.first}));
}

/* A new item may not take an id an alternate identifier holds, letter case
** aside; a supplemental identifier's id does not hold item ids. */
TEST_F(Identifiers, ItemIdsHeldByAlternateIdentifiersAreRefused) {
  stored_pair(erp, "ALT-7", part.rev, "R-7");
  store.login("alice");
  tag_t item_type = NULLTAG, rev_type = NULLTAG;
  ASSERT_EQ(VXTYPE_find_type("Item", nullptr, &item_type), 0);
  ASSERT_EQ(VXTYPE_find_type("ItemRevision", nullptr, &rev_type), 0);
  struct Case {
    const char *id;
    int status;
  } cases[] = {{"alt-7", IDFR_id_in_use}, {"ALT-7", IDFR_id_in_use}, {"r-7", 0}};
  for (const Case &c : cases) {
    tag_t input = NULLTAG, rev_input = NULLTAG, item = NULLTAG;
    ASSERT_EQ(VXTYPE_construct_create_input(item_type, &input), 0);
    ASSERT_EQ(VXTYPE_construct_create_input(rev_type, &rev_input), 0);
    char *link = nullptr;
    ASSERT_EQ(AOM_tag_to_string(rev_input, &link), 0);
    ASSERT_EQ(VXTYPE_set_create_display_value(input, "revision", 1, &link), 0);
    MEM_free(link);
    const char *value = c.id;
    ASSERT_EQ(VXTYPE_set_create_display_value(input, "item_id", 1, &value), 0);
    value = "A";
    ASSERT_EQ(VXTYPE_set_create_display_value(rev_input, "item_revision_id", 1, &value), 0);
    EXPECT_EQ(VXTYPE_create_object(input, &item), c.status) << c.id;
    EXPECT_EQ(item != NULLTAG, c.status == 0) << c.id;
    EMH_clear_errors();
  }
}

}  // namespace
