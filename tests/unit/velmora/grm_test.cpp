/* Relation types through the GRM_ family. */
#include <sqlite3.h>

#include <string>

#include "velmora_fixture.h"

using qor_test::StoreFixture;

using GrmTest = StoreFixture;

/* The default relation types are found by their exact name; any other name,
** a keyword or a name in another letter case finds nothing without an
** error. */
TEST_F(GrmTest, RelationTypesByExactName) {
  ASSERT_EQ(login(), 0);
  tag_t spec = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);
  EXPECT_NE(spec, NULLTAG);
  tag_t manif = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_manifestation", &manif), 0);
  EXPECT_NE(manif, NULLTAG);
  EXPECT_NE(manif, spec);

  for (const char *name : {"zano_specification", "All", "*", "BOMView", "Specification", ""}) {
    tag_t type = 99;
    EXPECT_EQ(GRM_find_relation_type(name, &type), 0) << name;
    EXPECT_EQ(type, NULLTAG) << name;
  }
  EXPECT_EQ(qor_test::error_stack_size(), 0);
}

/* Without a store the lookup fails and clears the answer. */
TEST(GrmNoStore, FailsWithoutStore) {
  tag_t type = 99;
  EXPECT_NE(GRM_find_relation_type("ZANO_specification", &type), 0);
  EXPECT_EQ(type, NULLTAG);
}

namespace {

/* A new, unsaved item. */
tag_t new_item(const char *id) {
  tag_t item = NULLTAG;
  EXPECT_EQ(POM_create_instance(qor_test::class_of("Item"), &item), 0);
  EXPECT_EQ(POM_set_attr_string(1, &item, qor_test::attr_of("item_id", "Item"), id), 0);
  return item;
}

tag_t saved_item(const char *id) {
  tag_t item = new_item(id);
  EXPECT_EQ(POM_save_instances(1, &item, FALSE), 0);
  return item;
}

}  // namespace

/* A relation to an object that is not in the store is refused when saved
** until the object is saved; the refused relation can be thrown away, and
** a relation left pointing at nothing can still be deleted. */
TEST_F(GrmTest, RelationsOnlyToStoredObjects) {
  ASSERT_EQ(login(), 0);
  tag_t spec = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);
  tag_t primary = saved_item("G-P");

  tag_t child = new_item("G-UNSAVED"), relation = NULLTAG;
  ASSERT_EQ(GRM_create_relation(primary, child, spec, NULLTAG, &relation), 0);
  EXPECT_EQ(POM_save_instances(1, &relation, FALSE), VM_reference_not_stored);
  EMH_clear_errors();
  ASSERT_EQ(POM_unload_instances(1, &child), 0);
  ASSERT_EQ(POM_unload_instances(1, &relation), 0);
  int n = -1;
  tag_t *secondaries = nullptr;
  ASSERT_EQ(GRM_list_secondary_objects_only(primary, spec, &n, &secondaries), 0);
  EXPECT_EQ(n, 0);
  MEM_free(secondaries);

  /* Once the child is saved, so is the relation. */
  child = new_item("G-LATER");
  ASSERT_EQ(GRM_create_relation(primary, child, spec, NULLTAG, &relation), 0);
  EXPECT_EQ(POM_save_instances(1, &relation, FALSE), VM_reference_not_stored);
  EMH_clear_errors();
  tag_t in_order[] = {child, relation};
  ASSERT_EQ(POM_save_instances(2, in_order, FALSE), 0);
  tag_t again = NULLTAG;
  ASSERT_EQ(GRM_find_relation(primary, child, spec, &again), 0);
  EXPECT_EQ(again, relation);

  /* A relation whose secondary went missing from the store (a damaged or
  ** older store) is deleted like any other. */
  tag_t lost = saved_item("G-LOST"), dangling = NULLTAG;
  ASSERT_EQ(GRM_create_relation(primary, lost, spec, NULLTAG, &dangling), 0);
  ASSERT_EQ(POM_save_instances(1, &dangling, TRUE), 0);
  ASSERT_EQ(POM_unload_instances(1, &lost), 0);
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(store_path.c_str(), &db), SQLITE_OK);
  std::string erase = "DELETE FROM vals WHERE obj = " + std::to_string(lost) +
                      "; DELETE FROM objects WHERE tag = " + std::to_string(lost) + ";";
  ASSERT_EQ(sqlite3_exec(db, erase.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(GRM_delete_relation(dangling), 0);
  logical valid = TRUE;
  EXPECT_EQ(POM_is_tag_valid(dangling, &valid), 0);
  EXPECT_FALSE(valid);
}

/* The same relation created twice in one session before either is saved:
** the second is a duplicate and refused; once the first is thrown away it
** can be made again. */
TEST_F(GrmTest, SameRelationTwiceInOneSessionIsRefused) {
  ASSERT_EQ(login(), 0);
  tag_t spec = NULLTAG, manif = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);
  ASSERT_EQ(GRM_find_relation_type("ZANO_manifestation", &manif), 0);
  tag_t primary = saved_item("S-P"), secondary = saved_item("S-S");
  tag_t first = NULLTAG, second = NULLTAG, other_type = NULLTAG;
  ASSERT_EQ(GRM_create_relation(primary, secondary, spec, NULLTAG, &first), 0);
  EXPECT_EQ(GRM_create_relation(primary, secondary, spec, NULLTAG, &second), VM_relation_exists);
  EXPECT_EQ(second, NULLTAG);
  EMH_clear_errors();
  EXPECT_EQ(GRM_create_relation(primary, secondary, manif, NULLTAG, &other_type),
            0); /* another type is fine */
  ASSERT_EQ(POM_unload_instances(1, &first), 0);
  ASSERT_EQ(GRM_create_relation(primary, secondary, spec, NULLTAG, &second), 0);
  ASSERT_EQ(POM_save_instances(1, &second, FALSE), 0);
  EXPECT_EQ(GRM_create_relation(primary, secondary, spec, NULLTAG, &first), VM_relation_exists);
}

/* A new relation saved through the relation call is in the store for the
** next session, with its type; saving anything that is not a relation is
** refused and stores nothing. */
TEST_F(GrmTest, SaveRelationStoresANewRelation) {
  ASSERT_EQ(login(), 0);
  tag_t target = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_METarget", &target), 0);
  ASSERT_NE(target, NULLTAG);
  tag_t process = saved_item("R-P"), root = saved_item("R-ROOT"), relation = NULLTAG;
  ASSERT_EQ(GRM_create_relation(process, root, target, NULLTAG, &relation), 0);
  ASSERT_EQ(GRM_save_relation(relation), 0);

  tag_t unsaved = new_item("R-NEW");
  EXPECT_EQ(GRM_save_relation(unsaved), VM_invalid_tag);
  EXPECT_EQ(GRM_save_relation(NULLTAG), VM_invalid_tag);
  EMH_clear_errors();

  new_session();
  tag_t found = NULLTAG, type = NULLTAG;
  ASSERT_EQ(GRM_find_relation(process, root, target, &found), 0);
  EXPECT_EQ(found, relation);
  ASSERT_EQ(GRM_ask_relation_type(found, &type), 0);
  EXPECT_EQ(type, target);
  tag_t item = NULLTAG;
  ASSERT_EQ(ITEM_find_item("R-NEW", &item), 0);
  EXPECT_EQ(item, NULLTAG);
}
