/* PROJ_: projects created and found, their teams replaced or extended, and
** workspace objects assigned to them and taken out again, read back from a
** new session. */
#include <string>
#include <vector>

#include "store_fixture.h"
#include "velmora/velmora.h"

namespace {

using qor_test::BuilderStoreTest;
using qor_test::tag_values;

class Projects : public BuilderStoreTest {
 protected:
  qor_test::ItemSet part;
  void SetUp() override {
    // Alice is a Designer in Engineering. Bob belongs to Sales and is also a Reviewer in
    // Engineering, so tests can look up one group member by that role or log him in under a chosen
    // group.
    store.user("alice", "Engineering", "Designer")
        .user("bob", "Sales")
        .member("bob", "Engineering", "Reviewer");
    part = store.item("alice", "P-1", "A", "Bracket");
  }
  // An unknown id isn't an error: PROJ_find answers 0 with NULLTAG. Tests therefore use this
  // helper to show that a project doesn't exist as well as to fetch one.
  tag_t project(const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(PROJ_find(id, &found), 0);
    return found;
  }
  // Needs a login first. The project is in the store and unlocked when this returns, so a test
  // must take the lock with AOM_refresh before it changes the name or the team.
  tag_t created(const char *id, const char *name = "Name", const char *desc = "") {
    tag_t made = NULLTAG;
    EXPECT_EQ(PROJ_create_project(id, name, desc, &made), 0) << id;
    return made;
  }
  tag_t user(const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(SA_find_user(id, &found), 0);
    return found;
  }
  tag_t group(const char *name) {
    tag_t found = NULLTAG;
    EXPECT_EQ(SA_find_group(name, &found), 0);
    return found;
  }
};

TEST_F(Projects, CreatedProjectsAreStoredAtOnceAndFoundByTheirExactId) {
  ASSERT_EQ(store.login("alice"), 0);
  // Starts at a value other than NULLTAG, so the check below shows that a search without a hit
  // clears it.
  tag_t none = 1;
  EXPECT_EQ(PROJ_find("PRJ-1", &none), 0);
  EXPECT_EQ(none, NULLTAG);
  tag_t made = created("PRJ-1", "Wing", "Outer wing");
  ASSERT_NE(made, NULLTAG);

  ASSERT_EQ(store.login("alice"), 0); /* a new session: nothing was left to save */
  tag_t found = project("PRJ-1");
  EXPECT_EQ(found, made);
  EXPECT_EQ(project("prj-1"), NULLTAG);
  // The size constant doesn't count the terminating zero, hence the extra byte.
  char name[PROJ_name_size_c + 1] = "x";
  ASSERT_EQ(PROJ_ask_name(found, name), 0);
  EXPECT_STREQ(name, "Wing");
  EXPECT_EQ(qor_test::text_value(found, "project_desc"), "Outer wing");
  EXPECT_EQ(qor_test::text_value(found, "object_string"), "PRJ-1");
  /* not locked by its creation: another session may lock it */
  EXPECT_EQ(AOM_refresh(found, TRUE), 0);
  EXPECT_EQ(AOM_refresh(found, FALSE), 0);
}

TEST_F(Projects, CreationRefusesTakenIdsEmptyPartsAndOverLongValues) {
  ASSERT_EQ(store.login("alice"), 0);
  created("PRJ-1");
  // Each text has the greatest length accepted: 64, 32 and 240 characters. Three cases below add
  // one character to a single text and are refused; the last case uses all three at full length
  // and succeeds, which fixes the limits from both sides.
  const std::string id64(64, 'i'), name32(32, 'n'), desc240(240, 'd');
  struct Case {
    std::string id, name, desc;
    int status;
  } cases[] = {
      {"PRJ-1", "Other", "", VM_project_id_in_use},
      {"", "Name", "", VM_invalid_argument},
      {"PRJ-2", "", "", VM_invalid_argument},
      {id64 + "i", "Name", "", VM_value_too_long},
      {"PRJ-3", name32 + "n", "", VM_value_too_long},
      {"PRJ-4", "Name", desc240 + "d", VM_value_too_long},
      {id64, name32, desc240, 0},
  };
  for (const Case &c : cases) {
    tag_t made = 1;
    EXPECT_EQ(PROJ_create_project(c.id.c_str(), c.name.c_str(), c.desc.c_str(), &made), c.status)
        << c.id;
    // A tag comes back exactly when the call succeeds: made starts at 1, so a refused creation
    // must set it to NULLTAG.
    EXPECT_EQ(made != NULLTAG, c.status == 0) << c.id;
    EMH_clear_errors();
  }
  /* nothing of a refused creation was stored */
  ASSERT_EQ(store.login("alice"), 0);
  // PRJ-1 is left out because it was created before the cases ran; a refused second creation with
  // its id must not count as a failure here.
  for (const char *id : {"PRJ-2", "PRJ-3", "PRJ-4"}) EXPECT_EQ(project(id), NULLTAG) << id;
  char name[PROJ_name_size_c + 1];
  ASSERT_EQ(PROJ_ask_name(project(id64.c_str()), name), 0);
  EXPECT_EQ(name, name32);
}

TEST_F(Projects, NameAndDescriptionAreSetUnderLockAndStoredBySave) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t made = created("PRJ-1", "Old");
  EXPECT_EQ(AOM_set_value_string(made, "project_name", "New"), VM_not_locked);
  ASSERT_EQ(AOM_refresh(made, TRUE), 0);
  // 33 characters are one more than a project name takes, the same limit that creation applies.
  EXPECT_EQ(AOM_set_value_string(made, "project_name", std::string(33, 'n').c_str()),
            VM_value_too_long);
  ASSERT_EQ(AOM_set_value_string(made, "project_name", "New"), 0);
  ASSERT_EQ(AOM_set_value_string(made, "project_desc", "Described"), 0);
  ASSERT_EQ(AOM_save(made), 0);
  ASSERT_EQ(AOM_refresh(made, FALSE), 0);
  ASSERT_EQ(store.login("alice"), 0);
  char name[PROJ_name_size_c + 1];
  ASSERT_EQ(PROJ_ask_name(made, name), 0);
  EXPECT_STREQ(name, "New");
  EXPECT_EQ(qor_test::text_value(made, "project_desc"), "Described");
}

TEST_F(Projects, AnAssignedTeamReplacesTheOldOneAndSurvivesTheUnlock) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t made = created("PRJ-1");
  int n = 0;
  tag_t *members = nullptr;
  // With no user given, the search goes by role and group. Bob is the one Reviewer in Engineering,
  // as alice is a Designer there, so exactly one member is expected.
  ASSERT_EQ(SA_find_groupmember_by_rolename("Reviewer", "Engineering", nullptr, &n, &members), 0);
  ASSERT_EQ(n, 1);
  tag_t reviewer = members[0];
  MEM_free(members);
  tag_t engineering = group("Engineering"), alice = user("alice"), bob = user("bob");

  /* only a project the session holds locked */
  EXPECT_EQ(PROJ_assign_team(made, 1, &engineering, alice, 0, nullptr), VM_not_locked);
  ASSERT_EQ(AOM_refresh(made, TRUE), 0);
  /* a team member is a group or a group member; privileged ones are users */
  EXPECT_EQ(PROJ_assign_team(made, 1, &alice, NULLTAG, 0, nullptr), VM_wrong_class);
  // Each of the three refusals puts a tag of the wrong class in one place: a user as team member,
  // a group as privileged user, a group as administrator.
  EXPECT_EQ(PROJ_assign_team(made, 0, nullptr, NULLTAG, 1, &engineering), VM_wrong_class);
  EXPECT_EQ(PROJ_assign_team(made, 0, nullptr, engineering, 0, nullptr), VM_wrong_class);
  tag_t twice[] = {engineering, engineering};
  // Engineering is passed twice but is stored once, as the list read back below shows.
  ASSERT_EQ(PROJ_assign_team(made, 2, twice, alice, 1, &bob), 0);
  // There is no AOM_save before this unlock. A refresh drops unsaved changes, so the team can be
  // read afterwards because PROJ_assign_team has stored it itself.
  ASSERT_EQ(AOM_refresh(made, FALSE), 0);
  EXPECT_EQ(tag_values(made, "team_members"), std::vector<tag_t>({engineering}));
  EXPECT_EQ(qor_test::tag_value(made, "admin_user"), alice);
  EXPECT_EQ(tag_values(made, "privileged_users"), std::vector<tag_t>({bob}));

  ASSERT_EQ(AOM_refresh(made, TRUE), 0);
  // The call replaces the whole team, not just the members: NULLTAG clears the administrator
  // alice, and a count of zero empties the privileged users, so bob is gone too.
  ASSERT_EQ(PROJ_assign_team(made, 1, &reviewer, NULLTAG, 0, nullptr), 0);
  ASSERT_EQ(AOM_refresh(made, FALSE), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(tag_values(made, "team_members"), std::vector<tag_t>({reviewer}));
  EXPECT_EQ(qor_test::tag_value(made, "admin_user"), NULLTAG);
  EXPECT_EQ(tag_values(made, "privileged_users"), std::vector<tag_t>());
}

TEST_F(Projects, AddedMembersAreKeptOnlyBySave) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t made = created("PRJ-1");
  tag_t engineering = group("Engineering"), sales = group("Sales"), bob = user("bob");
  ASSERT_EQ(AOM_refresh(made, TRUE), 0);
  // This base team needs no save. It is what the project falls back to when the additions below
  // are dropped.
  ASSERT_EQ(PROJ_assign_team(made, 1, &engineering, NULLTAG, 0, nullptr), 0);

  /* unsaved additions vanish with the unlock */
  ASSERT_EQ(PROJ_add_members(made, 1, &sales), 0);
  ASSERT_EQ(PROJ_add_author_members(made, 1, &bob), 0);
  ASSERT_EQ(AOM_refresh(made, FALSE), 0);
  EXPECT_EQ(tag_values(made, "team_members"), std::vector<tag_t>({engineering}));
  EXPECT_EQ(tag_values(made, "privileged_users"), std::vector<tag_t>());
  EXPECT_EQ(PROJ_add_members(made, 1, &sales), VM_not_locked);

  ASSERT_EQ(AOM_refresh(made, TRUE), 0);
  // Engineering is in the team and is skipped, sales is added behind it, so the saved list is
  // {engineering, sales} and not three entries.
  tag_t both[] = {engineering, sales};
  ASSERT_EQ(PROJ_add_members(made, 2, both), 0); /* engineering is there already */
  ASSERT_EQ(PROJ_add_author_members(made, 1, &bob), 0);
  // The refused group leaves the earlier additions in place: the save that follows still stores
  // sales as a member and bob as a privileged user.
  EXPECT_EQ(PROJ_add_author_members(made, 1, &sales), VM_wrong_class);
  ASSERT_EQ(AOM_save(made), 0);
  ASSERT_EQ(AOM_refresh(made, FALSE), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(tag_values(made, "team_members"), std::vector<tag_t>({engineering, sales}));
  EXPECT_EQ(tag_values(made, "privileged_users"), std::vector<tag_t>({bob}));
}

TEST_F(Projects, ObjectsAreAssignedAndRemovedAtOnceWithoutLocks) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t one = created("PRJ-1"), two = created("PRJ-2");
  tag_t both[] = {one, two};
  ASSERT_EQ(PROJ_assign_objects(1, &one, 1, &part.item), 0);
  // The item is in PRJ-1 from the call before. This call leaves that entry alone and adds PRJ-2
  // behind it, so its list becomes {one, two}.
  ASSERT_EQ(PROJ_assign_objects(2, both, 1, &part.item), 0); /* PRJ-1 again counts as done */
  ASSERT_EQ(PROJ_assign_objects(1, &two, 1, &part.rev), 0);
  // The assignment changed the stored item although the test never locked it, and it must not
  // leave a modify lock behind either.
  int lock = -1;
  ASSERT_EQ(POM_ask_instance_lock(part.item, &lock), 0);
  EXPECT_NE(lock, POM_modify_lock);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(tag_values(part.item, "project_list"), std::vector<tag_t>({one, two}));
  EXPECT_EQ(tag_values(part.rev, "project_list"), std::vector<tag_t>({two}));
  ASSERT_EQ(PROJ_remove_objects(1, &one, 1, &part.item), 0);
  ASSERT_EQ(PROJ_remove_objects(1, &one, 1, &part.rev), 0); /* not in it: done */
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(tag_values(part.item, "project_list"), std::vector<tag_t>({two}));
  EXPECT_EQ(tag_values(part.rev, "project_list"), std::vector<tag_t>({two}));

  /* a locked object sees the change in its loaded copy, and its save keeps it */
  ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
  // The item's list is {two} here, since PRJ-1 was taken out above. Assigning it again puts it at
  // the end, so the order is now {two, one}, the reverse of the first time.
  ASSERT_EQ(PROJ_assign_objects(1, &one, 1, &part.item), 0);
  EXPECT_EQ(tag_values(part.item, "project_list"), std::vector<tag_t>({two, one}));
  ASSERT_EQ(AOM_save(part.item), 0);
  ASSERT_EQ(AOM_refresh(part.item, FALSE), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(tag_values(part.item, "project_list"), std::vector<tag_t>({two, one}));

  /* a new object keeps its projects in its loaded copy until its save */
  tag_t kept = NULLTAG, dropped = NULLTAG;
  // FL_create leaves both folders unsaved. Both get the project in their loaded copies, but just
  // one is saved before the next login ends the session and discards the other.
  ASSERT_EQ(FL_create("Kept", "", &kept), 0);
  ASSERT_EQ(FL_create("Dropped", "", &dropped), 0);
  tag_t news[] = {kept, dropped};
  ASSERT_EQ(PROJ_assign_objects(1, &one, 2, news), 0);
  EXPECT_EQ(tag_values(dropped, "project_list"), std::vector<tag_t>({one}));
  ASSERT_EQ(AOM_save(kept), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(tag_values(kept, "project_list"), std::vector<tag_t>({one}));
  logical valid = TRUE;
  ASSERT_EQ(POM_is_tag_valid(dropped, &valid), 0);
  EXPECT_FALSE(valid); /* never stored, so no project list either */
}

TEST_F(Projects, AssignmentsNeedWriteAccessOnThisSiteAndChangeNothingWhenRefused) {
  store.site("Remote1", 101);
  qor_test::ItemSet remote = store.item("alice", "R-1");
  // Makes the item one that another site owns. Assigning it is refused with a status of its own,
  // different from the one for a user without write access.
  store.owning_site(remote.item, "Remote1");
  ASSERT_EQ(store.login("alice"), 0);
  tag_t one = created("PRJ-1");
  qor_test::ItemSet sales_part = store.item("admin", "S-1");
  ASSERT_EQ(store.login("bob", "Sales"), 0);
  // Two objects go in one call so that a refusal can be checked for both: neither may have gained
  // the project when alice reads them in a new session.
  tag_t objects[] = {part.item, sales_part.item};
  EXPECT_EQ(PROJ_assign_objects(1, &one, 2, objects), VM_no_privilege);
  EXPECT_EQ(PROJ_assign_objects(1, &one, 1, &remote.item), AOM_object_at_other_site);
  // The classes are checked on both sides: an item can't stand in for the project, and a project
  // isn't an object that can be assigned to one.
  EXPECT_EQ(PROJ_assign_objects(1, &part.item, 1, &part.rev), VM_wrong_class);
  EXPECT_EQ(PROJ_assign_objects(1, &one, 1, &one), VM_wrong_class);
  EMH_clear_errors();
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(tag_values(part.item, "project_list"), std::vector<tag_t>());
  EXPECT_EQ(tag_values(sales_part.item, "project_list"), std::vector<tag_t>());
  /* the owner may, and so may an administrator */
  ASSERT_EQ(PROJ_assign_objects(1, &one, 1, &part.item), 0);
  EXPECT_EQ(tag_values(part.item, "project_list"), std::vector<tag_t>({one}));
  ASSERT_EQ(store.login("admin"), 0);
  ASSERT_EQ(PROJ_assign_objects(1, &one, 1, &sales_part.item), 0);
  EXPECT_EQ(tag_values(sales_part.item, "project_list"), std::vector<tag_t>({one}));
}

TEST_F(Projects, ObjectStringNamesItemsRevisionsAndOtherObjects) {
  ASSERT_EQ(store.login("alice"), 0);
  // An item joins its id and name with a hyphen: "P-1" and "Bracket" give "P-1-Bracket". A
  // revision puts its own id after a slash, giving "P-1/A-Bracket". The item master shows its
  // plain object_name and a user the user id.
  EXPECT_EQ(qor_test::text_value(part.item, "object_string"), "P-1-Bracket");
  EXPECT_EQ(qor_test::text_value(part.rev, "object_string"), "P-1/A-Bracket");
  EXPECT_EQ(qor_test::text_value(part.item_master, "object_string"),
            qor_test::text_value(part.item_master, "object_name"));
  EXPECT_EQ(qor_test::text_value(user("bob"), "object_string"), "bob");
  char *text = nullptr;
  // The number is a tag that belongs to no object. The call must fail with VM_invalid_tag and
  // leave no text behind for the caller to free.
  EXPECT_EQ(AOM_ask_value_string(987654, "object_string", &text), VM_invalid_tag);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
