/* The test store builder: what it makes is what the toolkit then finds. */
#include <string>

#include "store_fixture.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using qor_test::BuilderStoreTest;

tag_t owner_of(tag_t object) {
  tag_t owner = NULLTAG;
  EXPECT_EQ(AOM_ask_value_tag(object, "owning_user", &owner), 0);
  return owner;
}

// Finding nothing must also return status 0: the "KG" lookup below expects NULLTAG from a call
// that succeeded.
tag_t find(const char *class_name, const char *attr, const char *value) {
  tag_t object = NULLTAG;
  EXPECT_EQ(VELMORA_find_object(class_name, attr, value, &object), 0);
  return object;
}

TEST_F(BuilderStoreTest, MakesOwnedItemsDatasetsSitesAndUnits) {
  store.user("alice", "Engineering", "Designer").site("Remote1", 101).unit("kg", "kilogram");
  qor_test::ItemSet part = store.item("alice", "1000", "B", "Bracket", "Design");
  // The dataset goes to admin although alice owns the revision it hangs on, so the owner checks
  // can tell the two apart.
  tag_t doc = store.dataset("admin", "notes", "TextDoc", part.rev);
  store.owning_site(part.rev, "Remote1");
  ASSERT_EQ(store.login("alice"), 0);

  tag_t alice = find("User", "user_id", "alice"), admin = find("User", "user_id", "admin");
  tag_t found = NULLTAG;
  ASSERT_EQ(ITEM_find_item("1000", &found), 0);
  EXPECT_EQ(found, part.item);
  char rev_id[ITEM_id_size_c + 1];
  ASSERT_EQ(ITEM_ask_rev_id(part.rev, rev_id), 0);
  EXPECT_STREQ(rev_id, "B");
  for (tag_t object : {part.item, part.rev, part.item_master, part.rev_master}) {
    ASSERT_NE(object, NULLTAG);
    EXPECT_EQ(owner_of(object), alice);
    // Starts as TRUE so that a call leaving it untouched fails the check below.
    logical loaded = TRUE;
    ASSERT_EQ(POM_is_loaded(object, &loaded), 0);
    EXPECT_FALSE(loaded); /* the builder's sessions are over */
  }
  EXPECT_EQ(owner_of(doc), admin);
  tag_t spec = NULLTAG, *attached = nullptr;
  int n = 0;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);
  ASSERT_EQ(GRM_list_secondary_objects_only(part.rev, spec, &n, &attached), 0);
  // Stops the test unless there is exactly one attachment, because attached[0] is read next.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(attached[0], doc);
  MEM_free(attached);

  tag_t site = NULLTAG;
  ASSERT_EQ(AOM_ask_value_tag(part.rev, "owning_site", &site), 0);
  EXPECT_EQ(site, find("Site", "name", "Remote1"));
  // Only the revision was given a site, so its item must read NULLTAG; site still holds Remote1
  // here, and the call has to overwrite it.
  ASSERT_EQ(AOM_ask_value_tag(part.item, "owning_site", &site), 0);
  EXPECT_EQ(site, NULLTAG);
  EXPECT_NE(find("UnitOfMeasure", "symbol", "kg"), NULLTAG);
  // Symbols match with letter case counting: "kg" was stored, so "KG" finds nothing.
  EXPECT_EQ(find("UnitOfMeasure", "symbol", "KG"), NULLTAG);
}

}  // namespace
