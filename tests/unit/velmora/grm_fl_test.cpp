/* Relations and relation types; folder contents. */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "toolkit_util.h"
#include "velmora_fixture.h"

using qor_test::attr_of;
using qor_test::folder_contents;
using qor_test::property_text;
using qor_test::saved_item;
using qor_test::secondaries;
using qor_test::StoreFixture;

namespace {

tag_t relation_type(const char *name) {
  tag_t type = NULLTAG;
  EXPECT_EQ(GRM_find_relation_type(name, &type), 0);
  return type;
}

}  // namespace

TEST_F(StoreFixture, RelationTypesAreFoundByTheirExactNameOnly) {
  ASSERT_EQ(login(), 0);
  for (const char *name : {"ZANO_specification", "ZANO_manifestation", "ZANO_reference",
                           "ZANO_requirement", "ZANO_based_on", "ZANO_master_form"}) {
    tag_t type = relation_type(name);
    ASSERT_NE(type, NULLTAG) << name;
    char type_name[VXTYPE_name_size_c + 1];
    ASSERT_EQ(VXTYPE_ask_name(type, type_name), 0);
    EXPECT_STREQ(type_name, name);
  }
  /* Another letter case, a short name, a business type of another kind and
  ** a keyword are no relation types: 0 and NULLTAG, nothing on the stack. */
  for (const char *name : {"zano_specification", "SPEC", "Item", "Specification", ""}) {
    EXPECT_EQ(relation_type(name), NULLTAG) << name;
  }
  int n_errors = 0;
  EMH_ask_errors(&n_errors, nullptr, nullptr, nullptr);
  EXPECT_EQ(n_errors, 0);
}

TEST_F(StoreFixture, RelationsAreStoredBySaveListedInCreationOrderAndDeleted) {
  ASSERT_EQ(login(), 0);
  tag_t parent = saved_item("P-1"), first = saved_item("C-1"), second = saved_item("C-2");
  tag_t spec = relation_type("ZANO_specification"), ref = relation_type("ZANO_reference");

  tag_t relation = NULLTAG, found = NULLTAG;
  ASSERT_EQ(GRM_create_relation(parent, second, spec, NULLTAG, &relation), 0);
  ASSERT_NE(relation, NULLTAG);
  ASSERT_EQ(GRM_find_relation(parent, second, spec, &found), 0);
  EXPECT_EQ(found, NULLTAG); /* not stored before its save */
  ASSERT_EQ(AOM_save(relation), 0);
  ASSERT_EQ(GRM_find_relation(parent, second, spec, &found), 0);
  EXPECT_EQ(found, relation);

  tag_t other = NULLTAG;
  EXPECT_EQ(GRM_create_relation(parent, second, spec, NULLTAG, &other), VM_relation_exists);
  EXPECT_EQ(other, NULLTAG);
  ASSERT_EQ(GRM_create_relation(parent, first, spec, NULLTAG, &other), 0);
  ASSERT_EQ(AOM_save(other), 0);
  ASSERT_EQ(GRM_create_relation(parent, first, ref, NULLTAG, &other), 0);
  ASSERT_EQ(AOM_save(other), 0);

  new_session();
  EXPECT_EQ(secondaries(parent, spec), (std::vector<tag_t>{second, first}));
  EXPECT_EQ(secondaries(parent, ref), (std::vector<tag_t>{first}));
  EXPECT_EQ(secondaries(parent, NULLTAG), (std::vector<tag_t>{second, first, first}));
  EXPECT_TRUE(secondaries(first, spec).empty());

  ASSERT_EQ(GRM_delete_relation(relation), 0);
  new_session();
  ASSERT_EQ(GRM_find_relation(parent, second, spec, &found), 0);
  EXPECT_EQ(found, NULLTAG);
  EXPECT_EQ(secondaries(parent, spec), (std::vector<tag_t>{first}));
}

TEST_F(StoreFixture, RelationCallsRefuseWhatIsNoRelationType) {
  ASSERT_EQ(login(), 0);
  tag_t parent = saved_item("P-2"), child = saved_item("C-3");
  tag_t item_type = NULLTAG, relation = NULLTAG;
  ASSERT_EQ(VXTYPE_find_type("Item", nullptr, &item_type), 0);
  ASSERT_NE(item_type, NULLTAG);
  EXPECT_NE(GRM_create_relation(parent, child, item_type, NULLTAG, &relation), 0);
  EXPECT_NE(GRM_create_relation(parent, child, NULLTAG, NULLTAG, &relation), 0);
  EXPECT_NE(GRM_find_relation(parent, child, NULLTAG, &relation), 0);
  EXPECT_EQ(relation, NULLTAG);
  int n = -1;
  tag_t *found = nullptr;
  EXPECT_NE(GRM_list_secondary_objects_only(parent, item_type, &n, &found), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(GRM_delete_relation(parent), VM_invalid_tag);
}

TEST_F(StoreFixture, FolderContentsComeInStoredOrder) {
  ASSERT_EQ(login(), 0);
  tag_t a = saved_item("F-1"), b = saved_item("F-2");
  tag_t folder_class = NULLTAG, folder = NULLTAG;
  ASSERT_EQ(POM_class_id_of_class("Folder", &folder_class), 0);
  ASSERT_EQ(POM_create_instance(folder_class, &folder), 0);
  const tag_t contents[] = {b, a};
  ASSERT_EQ(POM_set_attr_tags(1, &folder, attr_of("contents", "Folder"), 0, 2, contents), 0);
  ASSERT_EQ(AOM_save(folder), 0);

  int n = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(FL_ask_references(folder, FL_fsc_as_ordered, &n, &found), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(found[0], b);
  EXPECT_EQ(found[1], a);
  MEM_free(found);

  tag_t empty = NULLTAG;
  ASSERT_EQ(POM_create_instance(folder_class, &empty), 0);
  ASSERT_EQ(FL_ask_references(empty, FL_fsc_as_ordered, &n, &found), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(FL_ask_references(a, FL_fsc_as_ordered, &n, &found), VM_wrong_class);
}

namespace {

/* The folders a workspace search finds for a name, type and owner. */
std::vector<tag_t> folders_named(const char *name, const char *type, tag_t owner) {
  WSOM_search_criteria_t criteria;
  EXPECT_EQ(WSOM_clear_search_criteria(&criteria), 0);
  std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
  std::snprintf(criteria.object_type, sizeof criteria.object_type, "%s", type);
  criteria.owner = owner;
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(WSOM_search(criteria, &n, &found), 0);
  std::vector<tag_t> out(found, found + n);
  MEM_free(found);
  return out;
}

tag_t user_named(const char *user_id) {
  tag_t user = NULLTAG;
  EXPECT_EQ(SA_find_user(user_id, &user), 0);
  return user;
}

}  // namespace

/* A new folder is found by the workspace search once saved, under its
** type and owner only; objects go in at a position, once each, and reach
** the store with the folder's save. */
TEST_F(StoreFixture, FoldersAreCreatedTypedSearchedAndFilled) {
  ASSERT_EQ(login(), 0);
  tag_t alice = user_named("alice"), admin = user_named("admin");
  tag_t first = saved_item("F-1"), second = saved_item("F-2");
  tag_t folder = NULLTAG;
  ASSERT_EQ(FL_create("Parts", "desc", &folder), 0);
  EXPECT_EQ(property_text(folder, "object_type"), "Folder");
  EXPECT_TRUE(folders_named("Parts", "Folder", NULLTAG).empty()); /* nothing stored yet */
  EXPECT_EQ(WSOM_set_object_type(folder, "Item"), VM_not_a_type_of_class);
  EXPECT_EQ(WSOM_set_object_type(folder, "NoSuchType"), VM_not_a_type_of_class);
  ASSERT_EQ(WSOM_set_object_type(folder, "Folder"), 0);
  ASSERT_EQ(FL_insert(folder, first, 9999), 0);
  ASSERT_EQ(FL_insert(folder, second, 0), 0);
  EXPECT_EQ(FL_insert(folder, first, 9999), FL_already_in_folder);
  ASSERT_EQ(AOM_save(folder), 0);
  EMH_clear_errors();

  EXPECT_EQ(folders_named("Parts", "Folder", alice), std::vector<tag_t>{folder});
  EXPECT_EQ(folders_named("Parts", "Folder", NULLTAG), std::vector<tag_t>{folder});
  EXPECT_TRUE(folders_named("Parts", "Folder", admin).empty());
  EXPECT_TRUE(folders_named("Parts", "Binder", NULLTAG).empty());
  EXPECT_TRUE(folders_named("parts", "Folder", NULLTAG).empty()); /* names compare exactly */

  new_session();
  EXPECT_EQ(folder_contents(folder), (std::vector<tag_t>{second, first}));
  /* A stored folder takes objects only under the session's lock. */
  EXPECT_EQ(FL_insert(folder, saved_item("F-3"), 9999), VM_not_locked);
  WSOM_search_criteria_t criteria;
  WSOM_clear_search_criteria(&criteria);
  std::snprintf(criteria.class_name, sizeof criteria.class_name, "NoSuchClass");
  int n = -1;
  tag_t *found = nullptr;
  EXPECT_EQ(WSOM_search(criteria, &n, &found), VM_no_such_class);
  EXPECT_EQ(n, 0);
}

/* Every user has a Home folder holding a Newstuff folder; an object put
** into Newstuff is committed at once, and a second time is refused with
** the already-there code. */
TEST_F(StoreFixture, EveryUserHasHomeAndNewstuffAndNewstuffCommitsAtOnce) {
  ASSERT_EQ(login(), 0);
  tag_t alice = user_named("alice");
  std::vector<tag_t> homes = folders_named("Home", "Folder", alice);
  std::vector<tag_t> newstuffs = folders_named("Newstuff", "Folder", alice);
  ASSERT_EQ(homes.size(), 1u);
  ASSERT_EQ(newstuffs.size(), 1u);
  EXPECT_EQ(folder_contents(homes[0]), newstuffs);
  EXPECT_EQ(folders_named("Home", "Folder", user_named("admin")).size(), 1u);

  tag_t member = NULLTAG, member_user = NULLTAG;
  ASSERT_EQ(POM_ask_member(&member), 0);
  ASSERT_EQ(SA_ask_groupmember_user(member, &member_user), 0);
  EXPECT_EQ(member_user, alice);

  tag_t item = saved_item("N-1");
  ASSERT_EQ(FL_user_update_newstuff_folder(item), 0);
  EXPECT_EQ(FL_user_update_newstuff_folder(item), FL_already_in_folder);
  tag_t unsaved = NULLTAG;
  ASSERT_EQ(FL_create("Loose", "", &unsaved), 0);
  EXPECT_EQ(FL_user_update_newstuff_folder(unsaved), VM_invalid_argument);
  new_session();
  EXPECT_EQ(folder_contents(newstuffs[0]), std::vector<tag_t>{item});
}

/* Newstuff is stored at once, so nothing is put into it while another
** session holds it locked for its own change. */
TEST_F(StoreFixture, NewstuffLockedByAnotherSessionTakesNothing) {
  ASSERT_EQ(login(), 0);
  tag_t newstuff = folders_named("Newstuff", "Folder", user_named("alice"))[0];
  tag_t item = saved_item("N-2");
  ITK_exit_module(TRUE);
  {
    qor_test::OtherSession other([&] { return login() == 0 && AOM_refresh(newstuff, TRUE) == 0; });
    ASSERT_TRUE(other.held());
    ASSERT_EQ(login(), 0);
    EXPECT_EQ(FL_user_update_newstuff_folder(item), VM_locked_elsewhere);
    ITK_exit_module(TRUE);
  }
  ASSERT_EQ(login(), 0);
  EXPECT_TRUE(folder_contents(newstuff).empty());
  ASSERT_EQ(FL_user_update_newstuff_folder(item), 0);
  EXPECT_EQ(folder_contents(newstuff), std::vector<tag_t>{item});
}

/* A relation answers its type, also before it is saved; what is no relation
** is refused. */
TEST_F(StoreFixture, RelationsAnswerTheirType) {
  ASSERT_EQ(login(), 0);
  tag_t parent = saved_item("T-1"), child = saved_item("T-2");
  tag_t ref = relation_type("ZANO_reference"), relation = NULLTAG, type = NULLTAG;
  ASSERT_EQ(GRM_create_relation(parent, child, ref, NULLTAG, &relation), 0);
  ASSERT_EQ(GRM_ask_relation_type(relation, &type), 0);
  EXPECT_EQ(type, ref);
  ASSERT_EQ(AOM_save(relation), 0);
  new_session();
  type = NULLTAG;
  ASSERT_EQ(GRM_ask_relation_type(relation, &type), 0);
  EXPECT_EQ(type, ref);
  EXPECT_EQ(GRM_ask_relation_type(parent, &type), VM_invalid_tag);
  EXPECT_EQ(type, NULLTAG);
  EXPECT_EQ(GRM_ask_relation_type(NULLTAG, &type), VM_invalid_tag);
}

/* An object leaves a locked folder's contents (the others keep their
** order) and is gone once the folder is saved; an object the folder does
** not hold gives -1 and changes nothing; an unlocked folder is refused. */
TEST_F(StoreFixture, FolderContentsLoseAnObjectUnderTheLock) {
  ASSERT_EQ(login(), 0);
  tag_t a = saved_item("R-1"), b = saved_item("R-2"), c = saved_item("R-3"), d = saved_item("R-4");
  tag_t folder = NULLTAG;
  ASSERT_EQ(FL_create("Bin", "", &folder), 0);
  for (tag_t object : {a, b, c}) ASSERT_EQ(FL_insert(folder, object, 99999), 0);
  ASSERT_EQ(AOM_save(folder), 0);
  new_session();

  EXPECT_EQ(FL_remove(folder, b), VM_not_locked);
  EMH_clear_errors();
  ASSERT_EQ(AOM_refresh(folder, TRUE), 0);
  ASSERT_EQ(FL_remove(folder, b), 0);
  EXPECT_EQ(FL_remove(folder, b), -1);
  EXPECT_EQ(FL_remove(folder, d), -1);
  int n_errors = 0;
  EMH_ask_errors(&n_errors, nullptr, nullptr, nullptr);
  EXPECT_EQ(n_errors, 0); /* "not in the folder" is no error */
  EXPECT_EQ(folder_contents(folder), (std::vector<tag_t>{a, c}));
  ASSERT_EQ(AOM_save(folder), 0);
  ASSERT_EQ(AOM_refresh(folder, FALSE), 0);
  new_session();
  EXPECT_EQ(folder_contents(folder), (std::vector<tag_t>{a, c}));
  EXPECT_EQ(FL_remove(a, c), VM_wrong_class);
}

/* A relation's delete and a folder's removal of an object can be made to
** fail as a store fault would (VELMORA_FAIL_CALL): the call gives the
** injected failure with its error on the stack and changes nothing; the
** next call of the name works. */
TEST_F(StoreFixture, ARelationDeleteOrAFolderRemovalMadeToFailChangesNothing) {
  struct FailCalls {
    FailCalls() {
      setenv("VELMORA_FAIL_CALL", "GRM_delete_relation#1,FL_remove#1", 1);
      injected_failures_reload();
    }
    ~FailCalls() {
      unsetenv("VELMORA_FAIL_CALL");
      injected_failures_reload();
    }
  };
  ASSERT_EQ(login(), 0);
  tag_t parent = saved_item("J-1"), child = saved_item("J-2");
  tag_t relation = NULLTAG, folder = NULLTAG, found = NULLTAG;
  ASSERT_EQ(GRM_create_relation(parent, child, relation_type("ZANO_reference"), NULLTAG, &relation),
            0);
  ASSERT_EQ(AOM_save(relation), 0);
  ASSERT_EQ(FL_create("Held", "", &folder), 0);
  ASSERT_EQ(FL_insert(folder, child, 99999), 0);
  ASSERT_EQ(AOM_save(folder), 0);
  FailCalls fail;
  EXPECT_EQ(GRM_delete_relation(relation), VM_injected_failure);
  EXPECT_EQ(FL_remove(folder, child), VM_injected_failure);
  int n_errors = 0;
  EMH_ask_errors(&n_errors, nullptr, nullptr, nullptr);
  EXPECT_EQ(n_errors, 2);
  EMH_clear_errors();
  ASSERT_EQ(GRM_find_relation(parent, child, relation_type("ZANO_reference"), &found), 0);
  EXPECT_EQ(found, relation);
  EXPECT_EQ(folder_contents(folder), std::vector<tag_t>{child});
  EXPECT_EQ(GRM_delete_relation(relation), 0);
  EXPECT_EQ(FL_remove(folder, child), 0);
  EXPECT_TRUE(folder_contents(folder).empty());
}
