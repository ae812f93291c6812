/* Organisation lookups, access, ownership, system attributes and owning
** sites of the substitute, as the object-details layer relies on them. */
#include <string>

#include "child_process.h"
#include "store_fixture.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using qor_test::BuilderStoreTest;
using qor_test::tag_value;

// Each test starts from this fixture: SetUp fills a store with users, a site, a unit and items of
// two owners, and the test then logs in as one user after another and checks what each may find,
// lock or change. The users differ in just the ways the access rules ask about: owner, fellow
// member of the owning group, outsider and administrator.
class Organisation : public BuilderStoreTest {
 protected:
  qor_test::ItemSet admins, alices, bobs;
  void SetUp() override {
    // Bob shares Engineering with alice, so he reaches her objects through their owning group;
    // carol in Sales has neither tie and stands for the refused user.
    store.user("alice", "Engineering", "Designer")
        .user("bob", "Engineering")
        .user("carol", "Sales");
    store.site("Remote1", 101).unit("kg");
    admins = store.item("admin", "A-1");
    alices = store.item("alice", "B-1");
  }
  // Gives the expected tag by a general lookup on class and attribute, apart from the SA and UOM
  // functions under test. Its callers log in first.
  tag_t find(const char *class_name, const char *attr, const char *value) {
    tag_t object = NULLTAG;
    EXPECT_EQ(VELMORA_find_object(class_name, attr, value, &object), 0);
    return object;
  }
};

// A name that matches nothing, be it empty or in another letter case, returns 0 with NULLTAG; a
// null name is an error.
TEST_F(Organisation, LookupsFindExactNamesAndNothingIsNoError) {
  ASSERT_EQ(store.login("alice"), 0);
  // The class and key attribute of a row serve find(), which supplies the expected tag for the
  // rows marked as found.
  struct Case {
    int (*find)(const char *, tag_t *);
    const char *name, *class_name, *key;
    bool found;
  } cases[] = {
      {SA_find_user, "alice", "User", "user_id", true},
      {SA_find_user, "Alice", "User", "user_id", false},
      {SA_find_user, "", "User", "user_id", false},
      {SA_find_group, "Engineering", "Group", "name", true},
      {SA_find_group, "engineering", "Group", "name", false},
      {SA_find_role, "Designer", "Role", "name", true},
      {SA_find_site, "Remote1", "Site", "name", true},
      {SA_find_site, "LOCAL", "Site", "name", false},
      {UOM_find_by_symbol, "kg", "UnitOfMeasure", "symbol", true},
      {UOM_find_by_symbol, "KG", "UnitOfMeasure", "symbol", false},
  };
  for (const Case &c : cases) {
    // Starting from a tag that is not NULLTAG shows that a lookup without a match writes NULLTAG
    // itself: "KG" must turn 42 into NULLTAG.
    tag_t found = 42;
    EXPECT_EQ(c.find(c.name, &found), 0) << c.name;
    EXPECT_EQ(found, c.found ? find(c.class_name, c.key, c.name) : NULLTAG) << c.name;
  }
  // Asked before the refused calls further down, so the empty error stack speaks for the lookups
  // above, misses included. The -1 shows that the count is really written.
  int n = -1, *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EMH_ask_errors(&n, &severities, &codes, &texts);
  EXPECT_EQ(n, 0);

  tag_t alice = find("User", "user_id", "alice"), group = NULLTAG;
  char id[SA_user_size_c + 1], site_name[SA_site_name_size_c + 1];
  int site_id = 0;
  ASSERT_EQ(SA_ask_user_identifier(alice, id), 0);
  EXPECT_STREQ(id, "alice");
  ASSERT_EQ(SA_ask_user_login_group(alice, &group), 0);
  EXPECT_EQ(group, find("Group", "name", "Engineering"));
  ASSERT_EQ(SA_ask_site_info(find("Site", "name", "Remote1"), site_name, &site_id), 0);
  EXPECT_STREQ(site_name, "Remote1");
  EXPECT_EQ(site_id, 101);
  EXPECT_NE(SA_ask_site_info(alice, site_name, &site_id), 0); /* not a site */
  EXPECT_NE(SA_find_user(nullptr, &group), 0);
}

/* WRITE: the owner, a member of the owning group, an administrator, the
** bypass; nobody else, through any lock. */
TEST_F(Organisation, WriteAccessDecidesEveryLock) {
  struct Case {
    const char *user;
    bool write;
  } cases[] = {{"alice", true}, {"bob", true}, {"carol", false}, {"admin", true}};
  for (const Case &c : cases) {
    ASSERT_EQ(store.login(c.user), 0);
    // Starts as the opposite of the expected answer, so a call that returned 0 without writing it
    // would fail the next check.
    logical granted = !c.write;
    ASSERT_EQ(AM_check_privilege(alices.item, "WRITE", &granted), 0);
    EXPECT_EQ(granted != 0, c.write) << c.user;
    // For carol the flag is still FALSE from the WRITE question, so reading must be granted to her
    // expressly.
    ASSERT_EQ(AM_check_privilege(alices.item, "READ", &granted), 0);
    EXPECT_TRUE(granted);
    // The four ways to lock each take a different object of alice's, so no lock taken here can
    // make a later one succeed. Comparing success with c.write checks grants and refusals alike.
    EXPECT_EQ(AOM_refresh(alices.item, TRUE) == 0, c.write) << c.user;
    EXPECT_EQ(AOM_lock(alices.rev) == 0, c.write) << c.user;
    EXPECT_EQ(POM_refresh_instances_any_class(1, &alices.item_master, POM_modify_lock) == 0,
              c.write)
        << c.user;
    EXPECT_EQ(POM_load_instances_any_class(1, &alices.rev_master, POM_modify_lock) == 0, c.write)
        << c.user;
  }
  ASSERT_EQ(store.login("carol"), 0);
  EXPECT_NE(ITK_set_bypass(TRUE), 0); /* the bypass is an administrator's */
  // Starts TRUE because the refused question must also clear the answer.
  logical granted = TRUE;
  EXPECT_NE(AM_check_privilege(alices.item, "DELETE", &granted), 0);
  EXPECT_FALSE(granted);
}

/* Ownership changes by the owner or an administrator; dates and the last
** modifier under the bypass only, kept by the save; the owning site by an
** administrator, committed at once. */
TEST_F(Organisation, OwnershipSystemAttributesAndSites) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t carol = find("User", "user_id", "carol");
  tag_t sales = find("Group", "name", "Sales"), site = find("Site", "name", "Remote1");
  // A date well in the past, so that a save stamping the current time over it would show in the
  // year read back at the end.
  date_t date = {2019, 4, 17, 8, 30, 0};
  // With the lock held, a missing lock cannot be the reason for the refusals that follow.
  ASSERT_EQ(AOM_lock(alices.item), 0);
  EXPECT_NE(POM_set_creation_date(alices.item, date), 0);
  EXPECT_NE(POM_set_modification_date(alices.item, date), 0);
  EXPECT_NE(POM_set_modification_user(alices.item, carol), 0);
  EXPECT_NE(POM_set_instance_location(alices.item, site), 0);
  /* nor through the general setters */
  tag_t site_attr = NULLTAG, created_attr = NULLTAG, user_attr = NULLTAG;
  ASSERT_EQ(POM_attr_id_of_attr("owning_site", "POM_object", &site_attr), 0);
  ASSERT_EQ(POM_attr_id_of_attr("creation_date", "POM_object", &created_attr), 0);
  ASSERT_EQ(POM_attr_id_of_attr("owning_user", "POM_object", &user_attr), 0);
  EXPECT_EQ(POM_set_attr_tag(1, &alices.item, site_attr, site), VM_no_privilege);
  EXPECT_EQ(POM_set_attr_date(1, &alices.item, created_attr, date), VM_no_privilege);
  EXPECT_EQ(POM_set_attr_tag(1, &alices.item, user_attr, find("User", "user_id", "alice")),
            0);                                               /* hers */
  EXPECT_EQ(AOM_set_ownership(alices.item, carol, sales), 0); /* hers to give away */
  ASSERT_EQ(AOM_save(alices.item), 0);
  tag_t user = NULLTAG, group = NULLTAG;
  ASSERT_EQ(POM_ask_owner(alices.item, &user, &group), 0);
  EXPECT_EQ(user, carol);
  EXPECT_EQ(group, sales);
  // Ownership is kept per object: the item now belongs to carol, yet alice can still lock its
  // revision, and lock it again through a refresh.
  ASSERT_EQ(AOM_lock(alices.rev), 0);
  ASSERT_EQ(AOM_refresh(alices.rev, TRUE), 0);
  EXPECT_NE(AOM_set_ownership(admins.item, carol, sales), 0); /* not hers */

  ASSERT_EQ(store.login("admin"), 0);
  // The bypass has to be on before the dates and the modifier are set.
  ASSERT_EQ(ITK_set_bypass(TRUE), 0);
  ASSERT_EQ(AOM_refresh(alices.rev, TRUE), 0);
  ASSERT_EQ(POM_set_creation_date(alices.rev, date), 0);
  ASSERT_EQ(POM_set_modification_date(alices.rev, date), 0);
  ASSERT_EQ(POM_set_modification_user(alices.rev, carol), 0);
  ASSERT_EQ(AOM_save(alices.rev), 0);
  // The site comes last, after the save: once the revision belongs to Remote1, even an
  // administrator under the bypass can no longer lock it here.
  ASSERT_EQ(POM_set_instance_location(alices.rev, site), 0);
  EXPECT_EQ(AOM_refresh(alices.rev, TRUE), AOM_object_at_other_site);

  ASSERT_EQ(store.login("alice"), 0);
  tag_t created = NULLTAG, modified = NULLTAG;
  ASSERT_EQ(POM_attr_id_of_attr("creation_date", "POM_object", &created), 0);
  ASSERT_EQ(POM_attr_id_of_attr("last_mod_date", "POM_object", &modified), 0);
  for (tag_t attr : {created, modified}) {
    date_t stored = {};
    logical is_null = TRUE, is_empty = TRUE;
    ASSERT_EQ(POM_ask_attr_date(alices.rev, attr, &stored, &is_null, &is_empty), 0);
    EXPECT_EQ(stored.year, 2019);
    EXPECT_EQ(stored.day, 17);
  }
  // The administrator did the save, so finding carol here shows that it kept the modifier set by
  // hand.
  EXPECT_EQ(tag_value(alices.rev, "last_mod_user"), carol);
  EXPECT_EQ(tag_value(alices.rev, "owning_site"), site);
}

/* The owning site is stored at once, so it is not given while another
** session holds the object locked for its own change; once it lets go it
** is. */
TEST_F(Organisation, OwningSiteIsNotGivenUnderAnotherSessionsLock) {
  tag_t site = NULLTAG;
  {
    // The other session logs in as alice and keeps her item locked until this block ends.
    qor_test::OtherSession other([&] { return store.login("alice") == 0 && AOM_refresh(alices.item, TRUE) == 0; });
    ASSERT_TRUE(other.held());
    ASSERT_EQ(store.login("admin"), 0);
    site = find("Site", "name", "Remote1");
    // The administrator has the right to give the site, so the refusal comes from the other
    // session's lock alone.
    EXPECT_EQ(POM_set_instance_location(alices.item, site), VM_locked_elsewhere);
    ITK_exit_module(TRUE);
  }
  ASSERT_EQ(store.login("admin"), 0);
  // The refused call must have stored nothing.
  EXPECT_EQ(tag_value(alices.item, "owning_site"), NULLTAG);
  // The same call now succeeds without a bypass, and the value is read back with no save in
  // between.
  ASSERT_EQ(POM_set_instance_location(alices.item, site), 0);
  EXPECT_EQ(tag_value(alices.item, "owning_site"), site);
}

}  // namespace
