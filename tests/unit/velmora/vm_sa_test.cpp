/* Volumes with their access lists and the session's current volume, the
** default volumes of users and groups, the change of the session's group,
** dataset ids and named references by name, and dataset version series. */
#include <sys/stat.h>

#include <string>
#include <vector>

#include "velmora_fixture.h"

using qor_test::StoreFixture;

namespace {

/* Volumes "open" (anyone), "design" (group Design), "bob" (user bob) and
** "alice" (alice's default); users bob (Design) and carol (Sales); alice
** and admin are also in Design. */
class Volumes : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    for (const char *name : {"open", "design", "bob", "alice"}) {
      ASSERT_EQ(mkdir(dir.file(name).c_str(), 0700), 0);
      ASSERT_EQ(VELMORA_add_volume(name, dir.file(name).c_str()), 0);
    }
    ASSERT_EQ(VELMORA_add_user("bob", "Bob", qor_test::fixture_password("bob").c_str(), "Design",
                               nullptr, 0, nullptr),
              0);
    ASSERT_EQ(VELMORA_add_user("carol", "Carol", qor_test::fixture_password("carol").c_str(),
                               "Sales", nullptr, 0, nullptr),
              0);
    ASSERT_EQ(VELMORA_add_member("alice", "Design", nullptr), 0);
    ASSERT_EQ(VELMORA_add_member("admin", "Design", nullptr), 0);
    ASSERT_EQ(VELMORA_grant_volume_access("design", "group", "Design"), 0);
    ASSERT_EQ(VELMORA_grant_volume_access("bob", "user", "bob"), 0);
    ASSERT_EQ(VELMORA_set_default_volume("user", "alice", "alice"), 0);
    ASSERT_EQ(VELMORA_set_default_volume("group", "Design", "design"), 0);
    EXPECT_NE(VELMORA_grant_volume_access("nowhere", "user", "bob"), 0);
    EXPECT_NE(VELMORA_set_default_volume("user", "nobody", "open"), 0);
    EMH_clear_errors();
    VELMORA_close_store();
  }
  tag_t find(const char *class_name, const char *attr, const char *value) {
    tag_t object = NULLTAG;
    EXPECT_EQ(VELMORA_find_object(class_name, attr, value, &object), 0);
    return object;
  }
  /* The volume folder a new import of the session lands in, once its file
  ** object is stored; the object is deleted again, and its file with it. */
  std::string import_lands_in() {
    qor_test::write_file(dir.file("source.txt"), "text\n");
    tag_t file = NULLTAG;
    IMF_file_t fd = nullptr;
    EXPECT_EQ(IMF_import_file(dir.file("source.txt").c_str(), "probe.txt", IMF_file_kind_text,
                              &file, &fd),
              0);
    EXPECT_EQ(AOM_save(file), 0);
    std::string landed;
    for (const char *name : {"open", "design", "bob", "alice"})
      if (qor_test::file_exists(dir.file(std::string(name) + "/probe.txt"))) landed = name;
    EXPECT_EQ(POM_delete_instances(1, &file), 0);
    return landed;
  }
};

TEST_F(Volumes, AccessListsAndDefaultVolumes) {
  ASSERT_EQ(login(), 0);
  tag_t missing = 1;
  EXPECT_EQ(VM_find("nowhere", &missing), 0);
  EXPECT_EQ(missing, NULLTAG);
  struct Case {
    const char *volume, *kind, *who;
    int allowed;
  } cases[] = {
      {"open", "User", "alice", 1},     {"open", "Group", "Sales", 1},
      {"design", "Group", "Design", 1}, {"design", "Group", "Engineering", 0},
      {"design", "User", "bob", 0},     {"bob", "User", "bob", 1},
      {"bob", "User", "alice", 0},      {"bob", "Group", "Design", 0},
  };
  for (const Case &c : cases) {
    tag_t volume = NULLTAG;
    ASSERT_EQ(VM_find(c.volume, &volume), 0);
    ASSERT_NE(volume, NULLTAG);
    tag_t who = std::string(c.kind) == "User" ? find("User", "user_id", c.who)
                                              : find("Group", "name", c.who);
    int allowed = -1;
    EXPECT_EQ(VM_check_access(volume, who, &allowed), 0);
    EXPECT_EQ(allowed, c.allowed) << c.volume << " " << c.who;
  }
  char name[SA_volume_name_size_c + 1] = "x";
  EXPECT_EQ(SA_ask_user_default_volume(find("User", "user_id", "alice"), name), 0);
  EXPECT_STREQ(name, "alice");
  EXPECT_EQ(SA_ask_user_default_volume(find("User", "user_id", "bob"), name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(SA_ask_group_volume_name(find("Group", "name", "Design"), name), 0);
  EXPECT_STREQ(name, "design");
  EXPECT_NE(SA_ask_group_volume_name(find("User", "user_id", "bob"), name), 0);
  EMH_clear_errors();
}

TEST_F(Volumes, CurrentVolumeSteersImportsWhereTheLoginMayWrite) {
  ASSERT_EQ(login(), 0); /* alice in Engineering */
  EXPECT_EQ(import_lands_in(), "alice");
  struct Case {
    const char *volume;
    int status;
    const char *landed;
  } cases[] = {
      {"open", 0, "open"},
      {"bob", VM_no_volume_access, "open"},    /* neither alice nor Engineering */
      {"design", VM_no_volume_access, "open"}, /* Engineering may not */
      {"nowhere", VM_no_such_volume, "open"},
      {"", 0, "alice"}, /* back to the user's own */
  };
  for (const Case &c : cases) {
    EXPECT_EQ(VM_set_current_volume(NULLTAG, c.volume), c.status) << c.volume;
    EXPECT_EQ(import_lands_in(), c.landed) << c.volume;
  }
  EMH_clear_errors();
  /* in the group Design its volume may be used */
  ASSERT_EQ(SA_change_group(find("Group", "name", "Design"), NULLTAG), 0);
  EXPECT_EQ(VM_set_current_volume(NULLTAG, "design"), 0);
  EXPECT_EQ(import_lands_in(), "design");
  /* a new session starts on the user's own volume */
  new_session();
  EXPECT_EQ(import_lands_in(), "alice");
}

TEST_F(Volumes, GroupChangeForMembersOnlyDropsTheBypass) {
  ASSERT_EQ(login("admin"), 0);
  ASSERT_EQ(ITK_set_bypass(TRUE), 0);
  EXPECT_EQ(SA_change_group(find("Group", "name", "Sales"), NULLTAG), SA_not_a_member);
  EXPECT_EQ(qor_test::last_error_code(), SA_not_a_member);
  EMH_clear_errors();
  EXPECT_EQ(qor_test::session_group_name(), "dba");
  ASSERT_EQ(SA_change_group(find("Group", "name", "Design"), NULLTAG), 0);
  EXPECT_EQ(qor_test::session_group_name(), "Design");
  /* without the bypass a creation date may not be written */
  tag_t type = NULLTAG, dataset = NULLTAG, attr = NULLTAG;
  ASSERT_EQ(AE_find_datasettype("TextDoc", &type), 0);
  ASSERT_EQ(AE_create_dataset_with_id(type, "d", "", "", "", &dataset), 0);
  ASSERT_EQ(POM_attr_id_of_attr("creation_date", "Dataset", &attr), 0);
  EXPECT_NE(POM_set_attr_date(1, &dataset, attr, qor_test::make_date(2020, 0, 1)), 0);
  EMH_clear_errors();
  ASSERT_EQ(ITK_set_bypass(TRUE), 0);
  EXPECT_EQ(POM_set_attr_date(1, &dataset, attr, qor_test::make_date(2020, 0, 1)), 0);
}

TEST_F(Volumes, DatasetIdAndNamedReferenceByName) {
  ASSERT_EQ(login(), 0);
  tag_t type = NULLTAG, dataset = NULLTAG;
  ASSERT_EQ(AE_find_datasettype("TextDoc", &type), 0);
  ASSERT_EQ(AE_create_dataset_with_id(type, "d", "", "ID-1", "A", &dataset), 0);
  ASSERT_EQ(AOM_save(dataset), 0);
  EXPECT_EQ(AE_set_dataset_id_rev(dataset, "ID-2", "B"), 0); /* locked by the first save */
  ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
  EXPECT_EQ(AE_set_dataset_id_rev(dataset, "ID-3", "C"), VM_not_locked);
  EMH_clear_errors();
  char *id = nullptr, *rev = nullptr;
  ASSERT_EQ(AE_ask_dataset_id_rev(dataset, &id, &rev), 0);
  EXPECT_STREQ(id, "ID-1"); /* the unsaved change went with the unlock */
  EXPECT_STREQ(rev, "A");
  MEM_free(id);
  MEM_free(rev);

  tag_t forms[2] = {NULLTAG, NULLTAG};
  for (tag_t &form : forms) {
    ASSERT_EQ(FORM_create("f", "", "Form", &form), 0);
    ASSERT_EQ(AOM_save(form), 0);
  }
  ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
  ASSERT_EQ(AE_add_dataset_named_ref(dataset, "FormData", AE_ref_type_object, forms[0]), 0);
  ASSERT_EQ(AE_add_dataset_named_ref(dataset, "FormData", AE_ref_type_object, forms[1]), 0);
  int ref_type = -1;
  tag_t object = NULLTAG;
  EXPECT_EQ(AE_ask_dataset_named_ref(dataset, "FormData", &ref_type, &object), 0);
  EXPECT_EQ(object, forms[0]);
  EXPECT_EQ(ref_type, AE_ref_type_object);
  EXPECT_EQ(AE_ask_dataset_named_ref(dataset, "TextData", &ref_type, &object), 0);
  EXPECT_EQ(object, NULLTAG);
  EXPECT_EQ(ref_type, 0);
  AOM_refresh(dataset, FALSE);
}

/* Every stored dataset has its series from the first save: the current
** version at index 0, older ones after it, the highest version number;
** deleting the last version takes the series along. */
TEST_F(Volumes, DatasetVersionSeriesFromTheFirstSave) {
  ASSERT_EQ(login(), 0);
  tag_t type = NULLTAG, dataset = NULLTAG, anchor = NULLTAG;
  ASSERT_EQ(AE_find_datasettype("TextDoc", &type), 0);
  ASSERT_EQ(AE_create_dataset_with_id(type, "d", "", "", "", &dataset), 0);
  EXPECT_EQ(AE_ask_dataset_anchor(dataset, &anchor), AE_no_version_series);
  EMH_clear_errors();
  ASSERT_EQ(AE_save_myself(dataset), 0);
  ASSERT_EQ(AE_ask_dataset_anchor(dataset, &anchor), 0);
  int index = -1, highest = 0;
  EXPECT_EQ(AE_ask_anchor_rev_index(anchor, dataset, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(AE_ask_anchor_highest_revision(anchor, &highest), 0);
  EXPECT_EQ(highest, 1);

  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
    ASSERT_EQ(AOM_save(dataset), 0); /* the next version */
    ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
  }
  new_session();
  tag_t again = NULLTAG;
  ASSERT_EQ(AE_ask_dataset_anchor(dataset, &again), 0);
  EXPECT_EQ(again, anchor);
  EXPECT_EQ(AE_ask_anchor_highest_revision(anchor, &highest), 0);
  EXPECT_EQ(highest, 3);
  int n = 0;
  ASSERT_EQ(AE_ask_dataset_num_revs(dataset, &n), 0);
  ASSERT_EQ(n, 3);
  tag_t versions_attr = NULLTAG, *versions = nullptr;
  logical *is_null = nullptr, *is_empty = nullptr;
  ASSERT_EQ(POM_attr_id_of_attr("versions", "DatasetAnchor", &versions_attr), 0);
  ASSERT_EQ(POM_ask_attr_tags(anchor, versions_attr, 0, 3, &versions, &is_null, &is_empty), 0);
  std::vector<tag_t> series(versions, versions + 3);
  MEM_free(versions);
  MEM_free(is_null);
  MEM_free(is_empty);
  EXPECT_EQ(series[0], dataset);
  for (int k = 0; k < 3; k++) {
    tag_t version = series[k];
    tag_t its_anchor = NULLTAG;
    ASSERT_EQ(AE_ask_dataset_anchor(version, &its_anchor), 0);
    EXPECT_EQ(its_anchor, anchor);
    EXPECT_EQ(AE_ask_anchor_rev_index(anchor, version, &index), 0);
    EXPECT_EQ(index, k);
  }

  /* a dataset alone in its series is deleted with it */
  tag_t single = NULLTAG, single_anchor = NULLTAG;
  ASSERT_EQ(AE_create_dataset_with_id(type, "s", "", "", "", &single), 0);
  ASSERT_EQ(AOM_save(single), 0);
  ASSERT_EQ(AE_ask_dataset_anchor(single, &single_anchor), 0);
  ASSERT_EQ(AOM_refresh(single, FALSE), 0);
  EXPECT_EQ(POM_delete_instances(1, &single), 0);
  logical valid = TRUE;
  EXPECT_EQ(POM_is_tag_valid(single_anchor, &valid), 0);
  EXPECT_FALSE(valid);
}

}  // namespace
