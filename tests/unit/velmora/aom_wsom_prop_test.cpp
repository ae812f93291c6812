/* Application objects, workspace-object descriptions and property handles. */
#include <string>

#include "velmora_fixture.h"

using qor_test::StoreFixture;

using qor_test::attr_of;

namespace {

/* An item and its revision "A", saved. */
void make_item(const char *id, const char *name, tag_t *item, tag_t *rev) {
  // An ASSERT that fails here leaves only this helper, not the calling test, which then goes on
  // with whatever tags were set so far.
  tag_t item_class = NULLTAG, rev_class = NULLTAG;
  ASSERT_EQ(POM_class_id_of_class("Item", &item_class), 0);
  ASSERT_EQ(POM_class_id_of_class("ItemRevision", &rev_class), 0);
  ASSERT_EQ(POM_create_instance(item_class, item), 0);
  ASSERT_EQ(POM_set_attr_string(1, item, attr_of("item_id", "Item"), id), 0);
  ASSERT_EQ(POM_set_attr_string(1, item, attr_of("object_name", "Item"), name), 0);
  ASSERT_EQ(POM_set_attr_string(1, item, attr_of("object_type", "Item"), "Item"), 0);
  // The item is saved before the revision is made, so the revision's items_tag refers to a stored
  // object.
  ASSERT_EQ(AOM_save(*item), 0);
  ASSERT_EQ(POM_create_instance(rev_class, rev), 0);
  ASSERT_EQ(POM_set_attr_tag(1, rev, attr_of("items_tag", "ItemRevision"), *item), 0);
  ASSERT_EQ(POM_set_attr_string(1, rev, attr_of("item_revision_id", "ItemRevision"), "A"), 0);
  ASSERT_EQ(POM_set_attr_string(1, rev, attr_of("object_name", "ItemRevision"), name), 0);
  ASSERT_EQ(AOM_save(*rev), 0);
}

}  // namespace

TEST_F(StoreFixture, RefreshWithoutLockDropsChangesAndSaveNeedsTheLock) {
  ASSERT_EQ(login(), 0);
  tag_t item = NULLTAG, rev = NULLTAG;
  make_item("W-1", "Wheel", &item, &rev);
  // Gives up the lock, so the write that follows must be refused; the same write succeeds once the
  // lock is taken again.
  ASSERT_EQ(AOM_refresh(item, FALSE), 0);
  EXPECT_NE(POM_set_attr_string(1, &item, attr_of("object_name", "Item"), "x"), 0);
  ASSERT_EQ(AOM_refresh(item, TRUE), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, attr_of("object_name", "Item"), "Rim"), 0);
  ASSERT_EQ(AOM_refresh(item, FALSE), 0); /* discards */
  char *name = nullptr;
  ASSERT_EQ(AOM_ask_value_string(item, "object_name", &name), 0);
  EXPECT_STREQ(name, "Wheel");
  MEM_free(name);
  // The save is refused for the missing lock alone, as the refresh has already dropped the change.
  EXPECT_NE(AOM_save(item), 0); /* no longer locked */
  EXPECT_NE(AOM_ask_value_string(item, "no_such_property", &name), 0);
}

TEST_F(StoreFixture, OtherUsersObjectsCannotBeLockedWithoutBypass) {
  ASSERT_EQ(login("admin"), 0);
  tag_t item = NULLTAG, rev = NULLTAG;
  make_item("W-2", "Owned by the administrator", &item, &rev);
  new_session("alice");
  // The item belongs to the administrator who made it, so alice is refused the lock. A refresh
  // without the lock stays open to her.
  EXPECT_EQ(AOM_refresh(item, TRUE), VM_no_privilege);
  EXPECT_EQ(AOM_refresh(item, FALSE), 0);
}

TEST_F(StoreFixture, DescriptionsAndIdStringsOfItemsAndRevisions) {
  ASSERT_EQ(login(), 0);
  tag_t item = NULLTAG, rev = NULLTAG;
  make_item("W-3", "Axle", &item, &rev);
  char *id = nullptr;
  // The id string of a revision joins the id of its item, reached through items_tag, and its own
  // revision id with a slash.
  ASSERT_EQ(WSOM_ask_object_id_string(rev, &id), 0);
  EXPECT_STREQ(id, "W-3/A");
  MEM_free(id);
  // The caller provides these buffers, with one character more than the name size for the
  // terminating null. Nothing is freed afterwards, unlike the id string above.
  char name[WSO_name_size_c + 1], type[WSO_name_size_c + 1];
  ASSERT_EQ(WSOM_ask_name(item, name), 0);
  EXPECT_STREQ(name, "Axle");
  ASSERT_EQ(WSOM_ask_object_type(item, type), 0);
  EXPECT_STREQ(type, "Item");
  WSOM_description_t description;
  ASSERT_EQ(WSOM_describe(rev, &description), 0);
  EXPECT_STREQ(description.id_string, "W-3/A");
  EXPECT_STREQ(description.revision_id, "A");
  // Owner and group were never set by make_item; they come from the session that created the
  // revision.
  EXPECT_STREQ(description.owners_name, "alice");
  EXPECT_STREQ(description.owning_group_name, "Engineering");
}

TEST_F(StoreFixture, PropertyHandlesNameAndShowValues) {
  ASSERT_EQ(login(), 0);
  tag_t item = NULLTAG, rev = NULLTAG;
  make_item("W-4", "Hub", &item, &rev);
  tag_t handle = NULLTAG;
  // The handle stands for one property of one object, so the calls that take it need neither the
  // object nor the property name.
  ASSERT_EQ(PROP_ask_property_by_name(rev, "items_tag", &handle), 0);
  char *text = nullptr;
  ASSERT_EQ(PROP_UIF_ask_value(handle, &text), 0);
  EXPECT_STREQ(text, "W-4"); /* a reference shows its object's display name */
  MEM_free(text);

  int n = 0;
  tag_t *handles = nullptr;
  ASSERT_EQ(PROP_list_properties(item, &n, &handles), 0);
  bool saw_item_id = false;
  // The handles come in no order that the test relies on, so it looks through all of them for
  // item_id and frees each name as it goes.
  for (int i = 0; i < n; i++) {
    char *prop_name = nullptr;
    ASSERT_EQ(PROP_ask_name(handles[i], &prop_name), 0);
    saw_item_id = saw_item_id || std::string(prop_name) == "item_id";
    MEM_free(prop_name);
  }
  MEM_free(handles);
  EXPECT_TRUE(saw_item_id);
  EXPECT_NE(PROP_ask_property_by_name(item, "nope", &handle), 0);
}
