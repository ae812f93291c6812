/* The removal of an item or revision a data line made: what goes with it,
** what keeps it, and the counts. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "store_fixture.h"
#include "velmora/velmora.h"
#include "velmora_fixture.h"

using namespace qor_test;

namespace {

class RemoveNewItem : public BuilderStoreTest {
 protected:
  int created = 1, failed = 0, errors = 2;
  QOR_UPL_made_counts_t counts{&created, &failed, &errors};
  ItemSet other;

  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    other = store.item("admin", "KEEP-1");
  }
  /* Logs in as the user and starts a data line. */
  void start(const char *user) {
    ASSERT_EQ(store.login(user), 0);
    qor_data_upload_init();
    QOR_UPL_set_output_line(0);
    giLineRepeated = 0;
    *gpiLineErrorCount = 0;
  }
  /* A folder of the session's user holding the objects, saved. */
  static tag_t folder_with(const std::vector<tag_t> &objects) {
    tag_t folder = NULLTAG;
    EXPECT_EQ(FL_create("Line folder", "", &folder), 0);
    for (tag_t object : objects) EXPECT_EQ(FL_insert(folder, object, 999), 0);
    EXPECT_EQ(AOM_save(folder), 0);
    return folder;
  }
  /* A saved relation of the type from the primary to the secondary. */
  static void relate(tag_t primary, tag_t secondary, const char *type) {
    tag_t rel_type = NULLTAG, relation = NULLTAG;
    ASSERT_EQ(GRM_find_relation_type(type, &rel_type), 0);
    ASSERT_EQ(GRM_create_relation(primary, secondary, rel_type, NULLTAG, &relation), 0);
    ASSERT_EQ(GRM_save_relation(relation), 0);
  }
  /* The item as a child in a structure of the other item, saved. */
  void use_as_child(tag_t child) {
    BomViewSet parent = store.bom_view("admin", other, "uses", false);
    ASSERT_EQ(store.login("admin"), 0);
    tag_t *occs = nullptr;
    ASSERT_EQ(PS_create_occurrences(parent.view_rev, child, NULLTAG, 1, &occs), 0);
    MEM_free(occs);
    ASSERT_EQ(AOM_save(parent.view_rev), 0);
  }
  /* A saved release status given to the objects, each locked and saved. */
  static tag_t released(const std::vector<tag_t> &objects) {
    tag_t status_class = NULLTAG, status = NULLTAG;
    EXPECT_EQ(POM_class_id_of_class("ReleaseStatus", &status_class), 0);
    EXPECT_EQ(POM_create_instance(status_class, &status), 0);
    EXPECT_EQ(POM_save_instances(1, &status, FALSE), 0);
    for (tag_t object : objects) {
      EXPECT_EQ(AOM_lock(object), 0);
      EXPECT_EQ(AOM_set_value_tags(object, "release_status_list", 1, &status), 0);
      EXPECT_EQ(AOM_save(object), 0);
      EXPECT_EQ(AOM_refresh(object, FALSE), 0);
    }
    return status;
  }
  static bool stored(tag_t object) {
    logical valid = FALSE;
    EXPECT_EQ(POM_is_tag_valid(object, &valid), 0);
    return valid != 0;
  }
};

}  // namespace

/* The item goes with its revisions, their master forms and the relations
** from and to them, out of the folder that held it; what it was related to
** stays, and so do the folder and the other object in it. The counts move
** the item from made to failed and take its errors back. */
TEST_F(RemoveNewItem, GoesWithRevisionsFormsRelationsAndFolderPlace) {
  start("admin");
  ItemSet made = store.item("admin", "NEW-1");
  ASSERT_EQ(store.login("admin"), 0);
  tag_t second = NULLTAG;
  ASSERT_EQ(AOM_lock(made.item), 0);
  ASSERT_EQ(ITEM_create_rev(made.item, "B", &second), 0);
  relate(made.rev, other.rev, "ZANO_specification");
  relate(other.item, made.item, "ZANO_reference");
  tag_t folder = folder_with({other.item, made.item, made.rev});

  ASSERT_EQ(QOR_UPL_remove_new_item(made.item, "gone?", &counts, 1), 0);
  for (tag_t gone : {made.item, made.rev, second, made.item_master, made.rev_master})
    EXPECT_FALSE(stored(gone));
  EXPECT_TRUE(related_objects(other.item, "ZANO_reference").empty());
  EXPECT_EQ(item_of_id("NEW-1"), NULLTAG);
  for (tag_t kept : {other.item, other.rev, other.item_master, folder}) EXPECT_TRUE(stored(kept));
  EXPECT_EQ(folder_contents(folder), std::vector<tag_t>{other.item});
  EXPECT_EQ(created, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(*gpiLineErrorCount, 0);

  /* what the delete wrote, a new session reads */
  ASSERT_EQ(store.login("admin"), 0);
  EXPECT_EQ(item_of_id("NEW-1"), NULLTAG);
  EXPECT_EQ(folder_contents(folder), std::vector<tag_t>{other.item});
}

/* A new revision of an item that stays goes alone, with its master form. */
TEST_F(RemoveNewItem, RevisionGoesAloneItsItemStays) {
  start("admin");
  tag_t rev = NULLTAG;
  ASSERT_EQ(AOM_lock(other.item), 0);
  ASSERT_EQ(ITEM_create_rev(other.item, "B", &rev), 0);
  std::vector<tag_t> forms = related_objects(rev, "ZANO_master_form_rev");
  ASSERT_EQ(forms.size(), 1u);
  ASSERT_EQ(QOR_UPL_remove_new_item(rev, "gone?", &counts, 0), 0);
  EXPECT_FALSE(stored(rev));
  for (tag_t form : forms) EXPECT_FALSE(stored(form));
  for (tag_t kept : {other.item, other.rev, other.item_master, other.rev_master})
    EXPECT_TRUE(stored(kept));
  EXPECT_EQ(errors, 2);
}

/* An item that something else refers to, or that the user may not change,
** is kept whole, in its folder, counted as made; the refusal is an error of
** the line under the caller's text. */
TEST_F(RemoveNewItem, RefusedDeleteKeepsItemWhole) {
  struct Case {
    const char *name, *user;
    bool referenced;
  } cases[] = {{"still referenced", "admin", true}, {"no write right", "alice", false}};
  int number = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string id = "REF-" + std::to_string(++number);
    ItemSet made = store.item("admin", id.c_str());
    if (c.referenced) use_as_child(made.item);
    start(c.user);
    tag_t folder = folder_with({made.item});
    created = 1, failed = 0, errors = 2;
    EXPECT_NE(QOR_UPL_remove_new_item(made.item, "The new item stays!", &counts, 1), 0);
    EXPECT_EQ(*gpiLineErrorCount, 2); /* the text, then the store's reason */
    EXPECT_NE(std::string(gpaszErrorMessages[0]).find("The new item stays!"), std::string::npos);
    for (tag_t kept : {made.item, made.rev, made.item_master, made.rev_master})
      EXPECT_TRUE(stored(kept));
    EXPECT_EQ(folder_contents(folder), std::vector<tag_t>{made.item});
    EXPECT_EQ(created, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(errors, 2);
  }
}

/* What the line made with the item goes with it: its BOM view with the
** view revision and its occurrence, its identifiers, and the release
** status only its revision holds. A status another object shares stays,
** and so does the child the occurrence named. */
TEST_F(RemoveNewItem, GoesWithItsStructureIdentifiersAndOwnStatus) {
  store.schema("object IdContext | name=ERP\n");
  ItemSet made = store.item("admin", "NEW-2");
  BomViewSet view = store.bom_view("admin", made, "view", false);
  start("admin");
  tag_t *occs = nullptr;
  ASSERT_EQ(PS_create_occurrences(view.view_rev, other.item, NULLTAG, 1, &occs), 0);
  tag_t occ = occs[0];
  MEM_free(occs);
  ASSERT_EQ(AOM_save(view.view_rev), 0);
  tag_t context = NULLTAG, altid = NULLTAG, suppl = NULLTAG;
  ASSERT_EQ(IDCXT_find_idcontext("ERP", &context), 0);
  ASSERT_EQ(IDFR_create_altid("Identifier", made.item, made.rev, context, &altid, &suppl), 0);
  ASSERT_EQ(IDFR_set_id(altid, "X-2"), 0);
  ASSERT_EQ(IDFR_set_id(suppl, "01"), 0);
  ASSERT_EQ(AOM_save(suppl), 0);
  tag_t own = released({made.rev});
  tag_t shared = released({made.item, other.rev});

  ASSERT_EQ(QOR_UPL_remove_new_item(made.item, "gone?", &counts, 0), 0);
  for (tag_t gone : {made.item, made.rev, view.view, view.view_rev, occ, altid, suppl, own})
    EXPECT_FALSE(stored(gone));
  for (tag_t kept : {shared, other.item, other.rev}) EXPECT_TRUE(stored(kept));
  EXPECT_EQ(tag_values(other.rev, "release_status_list"), std::vector<tag_t>{shared});
  EXPECT_EQ(failed, 1);
}
