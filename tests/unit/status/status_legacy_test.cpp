/* The legacy un-release of an item or a revision and the objects below it:
** all statuses or all but the latest, the form references of related
** datasets, which statuses are deleted, and the first failure as result. */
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
#include "velmora/ps.h"

using qor_test::attr_of;
using qor_test::list_statuses;
using qor_test::saved_status;
using qor_test::status_names;

namespace {

const date_t kRelease = {2026, 3, 15, 12, 30, 0};

/* alice's item L-1 and its revision A, its master forms, a BOM view
** revision of A, a dataset related to A over "ZANO_specification" with a
** form as named reference; each holds two statuses of its own (x1, x2:
** x2 the latest) and a release date. */
class LegacyUnrelease : public qor_test::BuilderStoreTest {
 protected:
  qor_test::ItemSet part;
  tag_t bvr = NULLTAG, dataset = NULLTAG, form = NULLTAG;
  std::vector<std::pair<std::string, tag_t>> objects;
  std::vector<tag_t> rev_statuses, item_statuses, dataset_statuses;

  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    part = store.item("alice", "L-1");
    dataset = store.dataset("alice", "doc", "TextDoc", part.rev, "ZANO_specification");
    qor_data_upload_init();
    QOR_UPL_set_output_line(0);
    ASSERT_EQ(store.login("alice"), 0);
    tag_t view_type = NULLTAG, bom_view = NULLTAG;
    ASSERT_EQ(PS_ask_default_view_type(&view_type), 0);
    ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
    ASSERT_EQ(PS_create_bom_view(view_type, "", "", part.item, &bom_view), 0);
    ASSERT_EQ(AOM_save(bom_view), 0);
    ASSERT_EQ(AOM_refresh(part.item, FALSE), 0);
    ASSERT_EQ(AOM_refresh(part.rev, TRUE), 0);
    ASSERT_EQ(PS_create_bvr(bom_view, "", "", FALSE, part.rev, &bvr), 0);
    ASSERT_EQ(AOM_save(bvr), 0);
    ASSERT_EQ(AOM_refresh(part.rev, FALSE), 0);
    tag_t form_class = NULLTAG;
    ASSERT_EQ(POM_class_id_of_class("Form", &form_class), 0);
    ASSERT_EQ(POM_create_instance(form_class, &form), 0);
    ASSERT_EQ(AOM_save(form), 0);
    ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
    ASSERT_EQ(AE_add_dataset_named_ref(dataset, "FormData", AE_ref_type_object, form), 0);
    ASSERT_EQ(AE_save_myself(dataset), 0);
    ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
    objects = {{"item", part.item}, {"item master", part.item_master},
               {"rev", part.rev},   {"rev master", part.rev_master},
               {"bvr", bvr},        {"dataset", dataset},
               {"form", form}};
    QOR_STATUS_revision_relations("ZANO_specification");
  }
  void TearDown() override {
    QOR_STATUS_reset_run_state();
    giUnReleaseNamedRefs = 1;
  }

  /* Every object gets fresh statuses "<name>1" and "<name>2" and the date. */
  void release_all() {
    for (const auto &[name, object] : objects) {
      std::vector<tag_t> statuses = {saved_status((name + "1").c_str()),
                                     saved_status((name + "2").c_str())};
      list_statuses(object, statuses);
      ASSERT_EQ(QOR_STATUS_set_object_release_date(object, kRelease, nullptr), 0);
      if (object == part.rev) rev_statuses = statuses;
      if (object == part.item) item_statuses = statuses;
      if (object == dataset) dataset_statuses = statuses;
    }
  }
  /* Which of the statuses still exist, as "1", "2", "12" or "". */
  static std::string existing(const std::vector<tag_t> &statuses) {
    std::string text;
    for (size_t i = 0; i < statuses.size(); i++) {
      logical valid = FALSE;
      EXPECT_EQ(POM_is_tag_valid(statuses[i], &valid), 0);
      if (valid) text += std::to_string(i + 1);
    }
    return text;
  }
};

}  // namespace

TEST_F(LegacyUnrelease, ARevisionAndTheObjectsBelowItLoseTheirStatuses) {
  const struct {
    const char *label;
    int keep;
    int named_refs;
    /* what item, item master, rev, rev master, bvr, dataset and form list */
    std::vector<std::string> listed;
    const char *rev_left; /* which of the revision's statuses still exist */
  } cases[] = {
      {"all statuses",
       0,
       1,
       {"item1,item2", "item master1,item master2", "", "rev master1,rev master2", "", "", ""},
       ""},
      {"keep the latest",
       1,
       1,
       {"item1,item2", "item master1,item master2", "rev2", "rev master1,rev master2", "bvr2",
        "dataset2", "form2"},
       "2"},
      {"form references left alone",
       0,
       0,
       {"item1,item2", "item master1,item master2", "", "rev master1,rev master2", "", "",
        "form1,form2"},
       ""},
  };
  for (const auto &k : cases) {
    release_all();
    giUnReleaseNamedRefs = k.named_refs;
    EXPECT_EQ(QOR_STATUS_clear_status_from_rev(part.rev, k.keep), 0) << k.label;
    ASSERT_EQ(store.login("alice"), 0);
    for (size_t i = 0; i < objects.size(); i++) {
      const auto &[name, object] = objects[i];
      EXPECT_EQ(qor_test::listed_names(object), k.listed[i]) << k.label << ": " << name;
      bool touched = k.listed[i].find('1') == std::string::npos;
      EXPECT_EQ(qor_test::release_day(object), touched ? 0 : 15) << k.label << ": " << name;
    }
    EXPECT_EQ(existing(rev_statuses), k.rev_left) << k.label;
    /* statuses only the objects below held are taken off, not deleted */
    EXPECT_EQ(existing(dataset_statuses), "12") << k.label;
  }
}

TEST_F(LegacyUnrelease, AnItemLosesItsStatusesAndThoseOfItsMasterForms) {
  for (int keep : {1, 0}) {
    release_all();
    EXPECT_EQ(QOR_STATUS_clear_status_from_item(part.item, keep), 0);
    ASSERT_EQ(store.login("alice"), 0);
    EXPECT_EQ(qor_test::listed_names(part.item), keep ? "item2" : "");
    EXPECT_EQ(qor_test::listed_names(part.item_master), keep ? "item master2" : "");
    EXPECT_EQ(qor_test::listed_names(part.rev), "rev1,rev2");
    EXPECT_EQ(qor_test::release_day(part.item), 0);
    EXPECT_EQ(qor_test::release_day(part.rev), 15);
    EXPECT_EQ(existing(item_statuses), keep ? "2" : "");
  }
  /* any other object through the same walk: only its own statuses */
  release_all();
  EXPECT_EQ(QOR_STATUS_clear_status_from_item(dataset, 0), 0);
  EXPECT_EQ(qor_test::listed_names(dataset), "");
  EXPECT_EQ(qor_test::listed_names(form), "form1,form2");
  EXPECT_EQ(existing(dataset_statuses), "");
}

TEST_F(LegacyUnrelease, AnObjectThatCannotBeLockedIsTheResultAndTheWalkGoesOn) {
  release_all();
  tag_t admins = store.dataset("admin", "locked away", "TextDoc");
  ASSERT_EQ(store.login("admin"), 0);
  tag_t status = saved_status("theirs");
  list_statuses(admins, {status});
  ASSERT_EQ(store.login("alice"), 0);
  tag_t rel_type = NULLTAG, relation = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &rel_type), 0);
  ASSERT_EQ(GRM_create_relation(part.rev, admins, rel_type, NULLTAG, &relation), 0);
  ASSERT_EQ(AOM_save(relation), 0);
  EXPECT_NE(QOR_STATUS_clear_status_from_rev(part.rev, 0), 0);
  EXPECT_EQ(qor_test::listed_names(admins), "theirs");
  for (tag_t object : {part.rev, bvr, dataset, form}) EXPECT_EQ(qor_test::listed_names(object), "");
  EXPECT_EQ(existing(rev_statuses), "");
}

TEST_F(LegacyUnrelease, TheRelationListIsKeptUntilAnotherIsGiven) {
  EXPECT_STREQ(QOR_STATUS_revision_relations(""), "ZANO_specification");
  EXPECT_STREQ(QOR_STATUS_revision_relations(nullptr), "ZANO_specification");
  /* a blank after the comma belongs to the name, which names no type */
  EXPECT_STREQ(QOR_STATUS_revision_relations("ZANO_specification, ZANO_specification"),
               "ZANO_specification, ZANO_specification");
  int count = 0;
  tag_t first = NULLTAG, second = NULLTAG;
  QOR_STATUS_revision_relations_find(nullptr, 0, &count, &first);
  QOR_STATUS_revision_relations_find(nullptr, 1, &count, &second);
  EXPECT_EQ(count, 2);
  EXPECT_NE(first, NULLTAG);
  EXPECT_EQ(second, NULLTAG);
  /* every walk hands the types out from the first */
  for (int walk = 0; walk < 2; walk++) {
    tag_t type = NULLTAG;
    int handed = 0;
    while (QOR_STATUS_get_next_relation(&type)) handed++;
    EXPECT_EQ(handed, 2);
  }
}
