/* What the POM_ family lets a session do: the organisation's and the
** registries' objects are an administrator's, a password hash is out of
** reach, locks need WRITE access, and a reference takes only an object of
** its class. */
#include <string>

#include "velmora_fixture.h"

using qor_test::attr_of;
using qor_test::class_of;
using qor_test::property_text;
using qor_test::StoreFixture;

namespace {

tag_t user_of(const char *user_id) {
  tag_t user = NULLTAG;
  EXPECT_EQ(SA_find_user(user_id, &user), 0);
  return user;
}

}  // namespace

/* Only an administrator makes instances of these classes (a subclass
** counts as its class); anyone else is refused and nothing is made. */
TEST_F(StoreFixture, OrganisationAndRegistryClassesAreAnAdministratorsToMake) {
  const char *classes[] = {"User",        "Group",      "GroupMember",  "Role",
                           "Site",        "Volume",     "Preference",   "BusinessType",
                           "DatasetType", "StoredFile", "DatasetAnchor"};
  for (const char *user : {"alice", "admin"}) {
    ASSERT_EQ(login(user), 0);
    for (const char *name : classes) {
      SCOPED_TRACE(std::string(user) + " " + name);
      tag_t made = NULLTAG;
      int status = POM_create_instance(class_of(name), &made);
      if (std::string(user) == "admin") {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(POM_unload_instances(1, &made), 0);
      } else {
        EXPECT_EQ(status, VM_no_privilege);
        EXPECT_EQ(made, NULLTAG);
      }
    }
    ITK_exit_module(TRUE);
  }
  /* Other classes stay open to everyone. */
  ASSERT_EQ(login("alice"), 0);
  tag_t item = NULLTAG;
  EXPECT_EQ(POM_create_instance(class_of("Item"), &item), 0);
}

/* A user object, which no one owns, is locked, changed, saved and deleted
** only by an administrator. */
TEST_F(StoreFixture, UsersAreChangedOnlyByAnAdministrator) {
  ASSERT_EQ(login("admin"), 0);
  tag_t made = NULLTAG;
  ASSERT_EQ(POM_create_instance(class_of("Role"), &made), 0);
  ASSERT_EQ(POM_set_attr_string(1, &made, attr_of("name", "Role"), "Auditor"), 0);
  ASSERT_EQ(POM_save_instances(1, &made, TRUE), 0);
  new_session("alice");
  tag_t alice = user_of("alice");
  EXPECT_EQ(POM_refresh_instances_any_class(1, &alice, POM_modify_lock), VM_no_privilege);
  EXPECT_EQ(POM_load_instances(1, &alice, class_of("User"), POM_modify_lock), VM_no_privilege);
  EXPECT_EQ(POM_set_attr_string(1, &alice, attr_of("user_name", "User"), "Mallory"),
            VM_no_privilege);
  EXPECT_EQ(POM_delete_instances(1, &made), VM_no_privilege);

  new_session("admin");
  ASSERT_EQ(POM_refresh_instances_any_class(1, &alice, POM_modify_lock), 0);
  ASSERT_EQ(POM_set_attr_string(1, &alice, attr_of("user_name", "User"), "Alice B"), 0);
  ASSERT_EQ(POM_save_instances(1, &alice, TRUE), 0);
  EXPECT_EQ(POM_delete_instances(1, &made), 0);
  new_session("alice");
  EXPECT_EQ(property_text(alice, "user_name"), "Alice B");
}

/* No one reads, writes or searches a password hash through these calls;
** the login still works with the password. */
TEST_F(StoreFixture, PasswordHashesAreOutOfReach) {
  ASSERT_EQ(login("admin"), 0);
  tag_t alice = user_of("alice");
  tag_t hash_attr = attr_of("password_hash", "User");
  char *value = nullptr;
  logical is_null = FALSE, is_empty = FALSE;
  EXPECT_EQ(POM_ask_attr_string(alice, hash_attr, &value, &is_null, &is_empty), VM_no_privilege);
  EXPECT_EQ(value, nullptr);
  char **values = nullptr;
  logical *nulls = nullptr, *empties = nullptr;
  EXPECT_EQ(POM_ask_attr_strings(alice, hash_attr, 0, 1, &values, &nulls, &empties),
            VM_no_privilege);
  ASSERT_EQ(POM_refresh_instances_any_class(1, &alice, POM_modify_lock), 0);
  EXPECT_EQ(POM_set_attr_string(1, &alice, hash_attr, "forged"), VM_no_privilege);
  EXPECT_EQ(POM_set_attr_null(1, &alice, hash_attr), VM_no_privilege);
  ASSERT_EQ(POM_save_instances(1, &alice, TRUE), 0);
  char *pattern = const_cast<char *>("*");
  tag_t enquiry = NULLTAG;
  EXPECT_EQ(
      POM_create_enquiry_on_string(class_of("User"), hash_attr, POM_is_like, &pattern, &enquiry),
      VM_no_privilege);
  ITK_exit_module(TRUE);
  EXPECT_EQ(login("alice"), 0);
}

/* A lock of the persistent-object layer needs WRITE access as the
** application layer's does; without the lock nothing is saved. */
TEST_F(StoreFixture, PersistentLocksNeedWriteAccess) {
  ASSERT_EQ(login("admin"), 0);
  tag_t item = NULLTAG;
  ASSERT_EQ(POM_create_instance(class_of("Item"), &item), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, attr_of("item_id", "Item"), "W-1"), 0);
  ASSERT_EQ(POM_save_instances(1, &item, TRUE), 0);
  new_session("alice");
  EXPECT_EQ(POM_refresh_instances_any_class(1, &item, POM_modify_lock), VM_no_privilege);
  EXPECT_EQ(POM_refresh_instances(1, &item, class_of("Item"), POM_modify_lock), VM_no_privilege);
  EXPECT_EQ(POM_load_instances(1, &item, class_of("Item"), POM_no_lock), 0);
  EXPECT_NE(POM_set_attr_string(1, &item, attr_of("object_name", "Item"), "Taken"), 0);
  EXPECT_NE(POM_save_instances(1, &item, TRUE), 0);
  new_session("alice");
  EXPECT_EQ(property_text(item, "object_name"), "");
}

/* A typed reference takes an object of its class or below, nothing else. */
TEST_F(StoreFixture, ReferencesTakeOnlyTheirClassOrBelow) {
  ASSERT_EQ(login("admin"), 0);
  tag_t item = NULLTAG, change = NULLTAG, folder = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(POM_create_instance(class_of("Item"), &item), 0);
  ASSERT_EQ(POM_create_instance(class_of("ChangeItem"), &change), 0);
  ASSERT_EQ(POM_create_instance(class_of("Folder"), &folder), 0);
  ASSERT_EQ(POM_create_instance(class_of("ItemRevision"), &rev), 0);
  tag_t items_tag = attr_of("items_tag", "ItemRevision");
  EXPECT_EQ(POM_set_attr_tag(1, &rev, items_tag, folder), VM_wrong_class);
  EXPECT_EQ(POM_set_attr_tags(1, &rev, items_tag, 0, 1, &folder), VM_wrong_class);
  EXPECT_EQ(POM_set_attr_tag(1, &rev, items_tag, change), 0);
  EXPECT_EQ(POM_set_attr_tag(1, &rev, items_tag, item), 0);
  tag_t held = NULLTAG;
  logical is_null = TRUE, is_empty = TRUE;
  ASSERT_EQ(POM_ask_attr_tag(rev, items_tag, &held, &is_null, &is_empty), 0);
  EXPECT_EQ(held, item);
}

/* Deleting a stored object needs the right to change it: alice may not
** delete a release status the administrator made, which stays in the
** store; her own she deletes, and the administrator deletes his. */
TEST_F(StoreFixture, DeletingNeedsTheRightToWrite) {
  auto saved_status = [&](const char *name) {
    tag_t status = NULLTAG;
    EXPECT_EQ(POM_create_instance(class_of("ReleaseStatus"), &status), 0);
    EXPECT_EQ(POM_set_attr_string(1, &status, attr_of("name", "ReleaseStatus"), name), 0);
    EXPECT_EQ(POM_save_instances(1, &status, TRUE), 0);
    return status;
  };
  ASSERT_EQ(login("admin"), 0);
  tag_t admins = saved_status("Released");
  new_session("alice");
  tag_t alices = saved_status("Draft");
  logical valid = FALSE;
  EXPECT_EQ(POM_delete_instances(1, &admins), VM_no_privilege);
  EMH_clear_errors();
  /* a list with one refused object deletes none of them */
  tag_t both[] = {alices, admins};
  EXPECT_EQ(POM_delete_instances(2, both), VM_no_privilege);
  EMH_clear_errors();
  new_session("alice");
  EXPECT_EQ(POM_is_tag_valid(admins, &valid), 0);
  EXPECT_TRUE(valid);
  EXPECT_EQ(POM_is_tag_valid(alices, &valid), 0);
  EXPECT_TRUE(valid);
  EXPECT_EQ(POM_delete_instances(1, &alices), 0);
  new_session("admin");
  EXPECT_EQ(POM_delete_instances(1, &admins), 0);
  new_session("admin");
  for (tag_t status : {admins, alices}) {
    EXPECT_EQ(POM_is_tag_valid(status, &valid), 0);
    EXPECT_FALSE(valid);
  }
}
