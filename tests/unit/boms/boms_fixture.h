/*
** The fixture of the BOM service tests: a fresh store with alice logged in,
** the run's view type "view", items made through the item logic and an
** assembly with a new BOM view revision.
*/
#ifndef QOR_BOMS_FIXTURE_H
#define QOR_BOMS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "item_line_fixture.h"
#include "qor_upl_output.h"
#include "upload_boms.h"
#include "velmora_fixture.h"

namespace qor_test {

/* The run's view type while a test runs. */
inline char szView[] = "view";

inline std::string column(int c) { return gpszOutputColumns[c]; }

/* The lock the session holds on the object: POM_modify_lock or not. */
inline int lock_of(tag_t object) {
  int lock = -1;
  EXPECT_EQ(POM_ask_instance_lock(object, &lock), 0);
  return lock;
}

class Boms : public qor_test::ItemLineFixture {
 protected:
  QOR_UPL_item_data_t parent;
  char status[QOR_UPL_ITEM_STATUS_SIZE] = "";

  void SetUp() override {
    ItemLineFixture::SetUp();
    gpszViewType = szView;
    ASSERT_EQ(PS_find_view_type("view", &gtViewType), 0);
  }

  /* A new item with revision A through the item logic, released. */
  QOR_UPL_item_data_t item(const char *id) {
    QOR_UPL_item_data_t record;
    init_item_data(&record);
    std::snprintf(record.ItemID, sizeof record.ItemID, "%s", id);
    std::snprintf(record.ItemType, sizeof record.ItemType, "%s", "Item");
    EXPECT_EQ(QOR_UPL_ITEMS_create_item(&record, &coOptions, status), 0);
    EXPECT_EQ(AOM_refresh(record.ItemTag, FALSE), 0);
    EXPECT_EQ(AOM_refresh(record.RevTag, FALSE), 0);
    new_line();
    return record;
  }

  /* A stored occurrence of the parent's BOM view revision for the child. */
  tag_t occurrence(const QOR_UPL_item_data_t &child) {
    tag_t class_id = NULLTAG, occ = NULLTAG;
    EXPECT_EQ(POM_class_id_of_class("Occurrence", &class_id), 0);
    EXPECT_EQ(POM_create_instance(class_id, &occ), 0);
    EXPECT_EQ(POM_set_attr_tag(1, &occ, attr_of("parent_bvr", "Occurrence"), parent.BvrTag), 0);
    EXPECT_EQ(POM_set_attr_tag(1, &occ, attr_of("child_item", "Occurrence"), child.ItemTag), 0);
    EXPECT_EQ(POM_set_attr_tag(1, &occ, attr_of("child_rev", "Occurrence"), child.RevTag), 0);
    EXPECT_EQ(AOM_save(occ), 0);
    EXPECT_EQ(AOM_refresh(occ, FALSE), 0);
    return occ;
  }

  /* The parent "ASM" with a new BOM view revision of the run's view type. */
  void assembly() {
    parent = item("ASM");
    ASSERT_EQ(create_bv(&parent), 0);
    new_line();
  }
};

}  // namespace qor_test

#endif
