/* What the AOM_ family lets a session do with the organisation's and the
** registries' objects, which nobody owns: the same limits as the POM_
** calls, so neither family is a way round the other. */
#include <string>

#include "velmora_fixture.h"

using qor_test::attr_of;
using qor_test::class_of;
using qor_test::property_text;
using qor_test::StoreFixture;

namespace {

/* A stored object of the class with one text value, made by the session. */
tag_t stored_object(const char *class_name, const char *attr, const char *value) {
  tag_t made = NULLTAG;
  EXPECT_EQ(POM_create_instance(class_of(class_name), &made), 0);
  EXPECT_EQ(POM_set_attr_string(1, &made, attr_of(attr, class_name), value), 0);
  EXPECT_EQ(POM_save_instances(1, &made, TRUE), 0);
  return made;
}

}  // namespace

/* A user, a role and a store setting are locked, changed and deleted
** through the general calls only by an administrator. */
TEST_F(StoreFixture, OrganisationObjectsAreChangedOnlyByAnAdministrator) {
  ASSERT_EQ(login("admin"), 0);
  tag_t role = stored_object("Role", "name", "Auditor");
  tag_t setting = stored_object("StoreSetting", "name", "audit_mode");
  tag_t alice = NULLTAG;
  ASSERT_EQ(SA_find_user("alice", &alice), 0);

  new_session("alice");
  for (tag_t object : {alice, role, setting}) {
    EXPECT_EQ(AOM_lock(object), VM_no_privilege);
    EXPECT_EQ(AOM_refresh(object, TRUE), VM_no_privilege);
    EXPECT_EQ(AOM_delete(object), VM_no_privilege);
  }
  EXPECT_NE(AOM_set_value_string(alice, "user_name", "Mallory"), 0); /* not locked */
  EXPECT_EQ(property_text(alice, "user_name"), "Alice");             /* reading stays open */

  new_session("admin");
  ASSERT_EQ(AOM_lock(alice), 0);
  ASSERT_EQ(AOM_set_value_string(alice, "user_name", "Alice B"), 0);
  ASSERT_EQ(AOM_save(alice), 0);
  ASSERT_EQ(AOM_refresh(alice, FALSE), 0);
  EXPECT_EQ(AOM_delete(role), 0);
  new_session("alice");
  EXPECT_EQ(property_text(alice, "user_name"), "Alice B");
}

/* A password hash is no property: neither read nor written through the
** general calls, not even by an administrator; the login still works. */
TEST_F(StoreFixture, PasswordHashesAreNoProperty) {
  for (const char *who : {"alice", "admin"}) {
    SCOPED_TRACE(who);
    ASSERT_EQ(login(who), 0);
    tag_t alice = NULLTAG;
    ASSERT_EQ(SA_find_user("alice", &alice), 0);
    char *hash = nullptr;
    EXPECT_EQ(AOM_ask_value_string(alice, "password_hash", &hash), VM_no_privilege);
    EXPECT_EQ(hash, nullptr);
    EXPECT_EQ(AOM_UIF_ask_value(alice, "password_hash", &hash), VM_no_privilege);
    EXPECT_EQ(hash, nullptr);
    if (std::string(who) == "admin") {
      ASSERT_EQ(AOM_lock(alice), 0);
      EXPECT_EQ(AOM_set_value_string(alice, "password_hash", "x"), VM_no_privilege);
      ASSERT_EQ(AOM_refresh(alice, FALSE), 0);
    }
    ITK_exit_module(TRUE);
  }
  EXPECT_EQ(login("alice"), 0);
}
