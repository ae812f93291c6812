/* The release entry and the walk by class: which objects below a released
** folder end with which statuses, the release objects filter, shared parent
** statuses, walks that meet an object again, and the purge of old dataset
** versions. */
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qor_data_upload.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_defaults.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "status_fixture.h"
#include "store_fixture.h"
#include "velmora/ae.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/ps.h"

using qor_test::attr_of;
using qor_test::status_names;

namespace {

const date_t kRelease = {2026, 3, 15, 12, 30, 0};

/* A saved object of the class, named, owned by the session's user. */
tag_t saved_object(const char *class_name, const char *name) {
  tag_t class_id = NULLTAG, object = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0);
  EXPECT_EQ(POM_create_instance(class_id, &object), 0);
  EXPECT_EQ(AOM_set_value_string(object, "object_name", name), 0);
  EXPECT_EQ(AOM_save(object), 0);
  EXPECT_EQ(AOM_refresh(object, FALSE), 0);
  return object;
}

/* Makes the folder hold exactly the objects, in order. */
void fill_folder(tag_t folder, const std::vector<tag_t> &contents) {
  EXPECT_EQ(AOM_refresh(folder, TRUE), 0);
  EXPECT_EQ(POM_set_attr_tags(1, &folder, attr_of("contents", "Folder"), 0, (int)contents.size(),
                              contents.data()),
            0);
  EXPECT_EQ(AOM_save(folder), 0);
  EXPECT_EQ(AOM_refresh(folder, FALSE), 0);
}

/* alice's folder F holding the item W-1 and F itself; W-1 has revisions A
** and B, a BOM view with a BOM view revision for each revision, and
** revision A a dataset over "ZANO_specification" whose named references
** are a form and nothing else. */
class StatusWalk : public qor_test::BuilderStoreTest {
 protected:
  qor_test::ItemSet part;
  tag_t rev_b = NULLTAG, bom_view = NULLTAG, bvr_a = NULLTAG, bvr_b = NULLTAG;
  tag_t dataset = NULLTAG, form = NULLTAG, folder = NULLTAG;
  QOR_STATUS_details_t details;
  QOR_STATUS_update_data_t update;

  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    part = store.item("alice", "W-1");
    dataset = store.dataset("alice", "doc", "TextDoc", part.rev, "ZANO_specification");
    qor_data_upload_init();
    QOR_UPL_set_output_line(0);
    ASSERT_EQ(store.login("alice"), 0);

    ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
    ASSERT_EQ(ITEM_create_rev(part.item, "B", &rev_b), 0);
    ASSERT_EQ(ITEM_save_rev(rev_b), 0);
    tag_t view_type = NULLTAG;
    ASSERT_EQ(PS_ask_default_view_type(&view_type), 0);
    ASSERT_EQ(PS_create_bom_view(view_type, "", "", part.item, &bom_view), 0);
    ASSERT_EQ(AOM_save(bom_view), 0);
    ASSERT_EQ(AOM_refresh(part.item, FALSE), 0);
    for (auto [rev, bvr] : {std::pair{part.rev, &bvr_a}, {rev_b, &bvr_b}}) {
      ASSERT_EQ(AOM_refresh(rev, TRUE), 0);
      ASSERT_EQ(PS_create_bvr(bom_view, "", "", FALSE, rev, bvr), 0);
      ASSERT_EQ(AOM_save(*bvr), 0);
      ASSERT_EQ(AOM_refresh(rev, FALSE), 0);
    }
    form = saved_object("Form", "spec sheet");
    ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
    ASSERT_EQ(AE_add_dataset_named_ref(dataset, "FormData", AE_ref_type_object, form), 0);
    ASSERT_EQ(AE_save_myself(dataset), 0);
    ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
    folder = saved_object("Folder", "F");
    fill_folder(folder, {part.item, folder});

    QOR_STATUS_init_details(&details);
    QOR_STATUS_init_update_data(&update);
    update.psdDetails = &details;
    update.pszUpdateStatusOption = "LAST";
    update.iCreateStatus = 1;
    update.iUpdateDatasetsRefs = 1;
    update.pszItemRelationTypeList = "Revisions";
    update.pszRevRelationTypeList = const_cast<char *>("ZANO_specification,BOMVIEW");
    request("R");
  }
  void TearDown() override {
    QOR_STATUS_clear_details(&details);
    QOR_FREE(update.ptStatusList);
    QOR_FREE(update.ptParentStatusList);
    QOR_FREE(update.pszActionMessage);
    QOR_STATUS_reset_run_state();
    giPurgeDatasetVersionsOnRelease = 0;
  }

  void request(const char *name) {
    QOR_FREE(details.Name);
    details.Name = qor_strdup(name);
    details.iSetName = 1;
    details.ReleaseDate = kRelease;
    update.pszNewStatusName = name;
    QOR_FREE(update.pszActionMessage);
  }
  /* Every object of the fixture by name. */
  std::map<std::string, tag_t> objects() const {
    return {{"folder", folder},
            {"item", part.item},
            {"rev A", part.rev},
            {"rev B", rev_b},
            {"bom view", bom_view},
            {"bvr A", bvr_a},
            {"bvr B", bvr_b},
            {"dataset", dataset},
            {"form", form},
            {"item master", part.item_master},
            {"rev master", part.rev_master}};
  }
};

}  // namespace

TEST_F(StatusWalk, AFolderHoldingItselfReleasesEachObjectBelowItOnce) {
  const struct {
    const char *label;
    const char *filter;
    int use_parent;
    std::set<std::string> released; /* the objects that end with "R" */
    size_t distinct;                /* how many status objects they share */
  } cases[] = {
      {"every object below",
       nullptr,
       0,
       {"folder", "item", "rev A", "rev B", "bvr A", "bvr B", "dataset", "form"},
       8},
      {"revisions only, the rest still walked", "ItemRevision", 0, {"rev A", "rev B"}, 2},
      {"the folder's status shared below",
       nullptr,
       1,
       {"folder", "item", "rev A", "rev B", "bvr A", "bvr B", "dataset", "form"},
       1},
      {"a filter naming the form's type and a class",
       "Form, PSBOMViewRevision",
       0,
       {"bvr A", "bvr B", "form"},
       3},
  };
  for (const auto &k : cases) {
    for (const auto &[name, object] : objects()) qor_test::list_statuses(object, {});
    QOR_STATUS_reset_run_state();
    update.pszObjectTypeList = k.filter;
    update.iUseParentStatus = k.use_parent;
    request("R");
    EXPECT_EQ(QOR_STATUS_update_object_status(folder, &update), 0) << k.label;
    EXPECT_EQ(update.iStatusCount, 0) << k.label;
    EXPECT_EQ(update.iParentStatusCount, 0) << k.label;
    ASSERT_EQ(store.login("alice"), 0);
    std::set<tag_t> shared;
    for (const auto &[name, object] : objects()) {
      bool released = k.released.count(name) != 0;
      EXPECT_EQ(qor_test::listed_names(object), released ? "R" : "") << k.label << ": " << name;
      for (tag_t status : qor_test::listed_tags(object)) shared.insert(status);
    }
    EXPECT_EQ(shared.size(), k.distinct) << k.label;
  }
}

TEST_F(StatusWalk, AnObjectReachedAgainBelowItselfEndsTheWalk) {
  /* two datasets related to each other over a listed relation type */
  tag_t other = store.dataset("alice", "other", "TextDoc", dataset, "ZANO_specification");
  ASSERT_EQ(store.login("alice"), 0);
  tag_t rel_type = NULLTAG, relation = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &rel_type), 0);
  ASSERT_EQ(GRM_create_relation(other, dataset, rel_type, NULLTAG, &relation), 0);
  ASSERT_EQ(AOM_save(relation), 0);
  update.pszDatasetRelationTypeList = "ZANO_specification";
  EXPECT_EQ(QOR_STATUS_update_object_status(dataset, &update), 0);
  EXPECT_EQ(qor_test::listed_names(dataset), "R");
  EXPECT_EQ(qor_test::listed_names(other), "R");

  /* a chain of folders deeper than the walk goes fails, and says so */
  std::vector<tag_t> chain = {saved_object("Folder", "0")};
  for (int i = 1; i <= QOR_STATUS_MAX_WALK_DEPTH; i++) {
    chain.push_back(saved_object("Folder", std::to_string(i).c_str()));
    fill_folder(chain[i - 1], {chain[i]});
  }
  EXPECT_EQ(QOR_STATUS_update_object_status(chain[0], &update), QOR_STATUS_walk_too_deep);
  EXPECT_EQ(qor_test::listed_names(chain[QOR_STATUS_MAX_WALK_DEPTH - 1]), "R");
  EXPECT_EQ(qor_test::listed_names(chain[QOR_STATUS_MAX_WALK_DEPTH]), "");
}

TEST_F(StatusWalk, OldDatasetVersionsArePurgedOnlyAfterASuccessfulRelease) {
  for (int i = 0; i < 2; i++) { /* each locked save makes a new version */
    ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
    ASSERT_EQ(AOM_save(dataset), 0);
    ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
  }
  int versions = 0;
  ASSERT_EQ(AE_ask_dataset_num_revs(dataset, &versions), 0);
  ASSERT_EQ(versions, 3);
  giPurgeDatasetVersionsOnRelease = 1;
  {
    /* the status cannot be stored: the release fails, nothing is purged */
    qor_test::RefusedInserts refused(store.path);
    EXPECT_NE(QOR_STATUS_update_object_status(dataset, &update), 0);
  }
  ASSERT_EQ(AE_ask_dataset_num_revs(dataset, &versions), 0);
  EXPECT_EQ(versions, 3);

  EXPECT_EQ(QOR_STATUS_update_object_status(dataset, &update), 0);
  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(AE_ask_dataset_num_revs(dataset, &versions), 0);
  EXPECT_EQ(versions, 1);
  EXPECT_EQ(qor_test::listed_names(dataset), "R");
  EXPECT_EQ(qor_test::listed_names(form), "R");
}

TEST_F(StatusWalk, TheResultIsTheFirstFailureAndTheWalkGoesOn) {
  /* the administrator's dataset related to revision A cannot be released;
  ** revision B and the BOM view revisions still are */
  tag_t admins = store.dataset("admin", "locked away", "TextDoc");
  ASSERT_EQ(store.login("alice"), 0);
  tag_t rel_type = NULLTAG, relation = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &rel_type), 0);
  ASSERT_EQ(GRM_create_relation(part.rev, admins, rel_type, NULLTAG, &relation), 0);
  ASSERT_EQ(AOM_save(relation), 0);
  EXPECT_NE(QOR_STATUS_update_object_status(part.item, &update), 0);
  EXPECT_EQ(qor_test::listed_names(admins), "");
  for (tag_t object : {part.item, part.rev, rev_b, bvr_a, bvr_b, dataset, form})
    EXPECT_EQ(qor_test::listed_names(object), "R");
}
