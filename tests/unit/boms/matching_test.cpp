/* Matching existing occurrences by header columns and by field names, and
** the ways out of the update and pre-delete steps: the BOM view revision's
** lock released and no window of theirs left open, on a fresh store. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bom/upload_boms_internal.h"
#include "boms_fixture.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "store_fixture.h"

using qor_test::Boms;
using qor_test::column;
using qor_test::lock_of;

namespace {

void cell(int position, const char *text) {
  std::snprintf(gaszFields[position], sizeof gaszFields[position], "%s", text);
}

/* The header columns of the tests, by position from 1: the column text
** and, for a colon column, its code and property. */
struct Column {
  const char *text, *code, *prop;
};
const Column kColumns[] = {
    {"ChildID", nullptr, "ChildID"},
    {"I:item_id", "I", "item_id"},
    {"R:item_revision_id", "R", "item_revision_id"},
    {"BL:bl_sequence_no", "BL", "bl_sequence_no"},
    {"DSET:object_name", "DSET", "object_name"},
    {"Qty", nullptr, "Qty"},
};
QOR_UPL_colon_field_t saColonFields[std::size(kColumns)];

/* An assembly with one occurrence of C1 (quantity 2, find number 10) in
** the shared window. */
class Matching : public Boms {
 protected:
  QOR_UPL_item_data_t child;
  tag_t line = NULLTAG;

  void SetUp() override {
    Boms::SetUp();
    assembly();
    child = item("C1");
    ASSERT_EQ(qor_upl_bom_create_window_main(&parent), 0);
    tag_t occ = NULLTAG;
    ASSERT_EQ(create_occurrence_with_bom_window(&parent, &child, &occ), 0);
    ASSERT_EQ(PS_set_occurrence_qty(parent.BvrTag, occ, 2.0), 0);
    ASSERT_EQ(PS_set_seq_no(parent.BvrTag, occ, "10"), 0);
    ASSERT_EQ(BOM_save_window(gBomState.sgtBOMWindow), 0);
    line = child.tBomLineOccTag;
    for (size_t i = 0; i < std::size(kColumns); i++) {
      int p = (int)i + 1;
      QOR_UPL_field_data_t *field = &gfdFieldData[p];
      std::memset(field, 0, sizeof *field);
      std::snprintf(gaszFieldNames[p], sizeof gaszFieldNames[p], "%s", kColumns[i].text);
      std::snprintf(field->szPropName, sizeof field->szPropName, "%s", kColumns[i].prop);
      if (kColumns[i].code != nullptr) {
        std::snprintf(saColonFields[i].obj_type_code, sizeof saColonFields[i].obj_type_code, "%s",
                      kColumns[i].code);
        std::snprintf(saColonFields[i].prop_name, sizeof saColonFields[i].prop_name, "%s",
                      kColumns[i].prop);
        saColonFields[i].pos = p;
        field->patColonField = &saColonFields[i];
      }
    }
    new_line();
  }
  void TearDown() override {
    qor_upl_bom_close_window();
    for (size_t i = 0; i < std::size(kColumns); i++)
      std::memset(&gfdFieldData[i + 1], 0, sizeof gfdFieldData[i + 1]);
    std::memset(&fld_pos, 0, sizeof fld_pos);
    for (auto &field : gaszFields) field[0] = '\0';
    gpszBomUpdatePreDeleteAttr = gpszBomUpdatePreDeleteValue = nullptr;
    Boms::TearDown();
  }
};

}  // namespace

/* Each column reads its value by its code: none or BL a line attribute, I
** the item's property, R the revision's, any other code nothing. "*"
** matches a value, "NULL" none; case counts; a quantity is a number. */
TEST_F(Matching, ColumnsReadByTheirCode) {
  struct Case {
    int column;
    const char *cell;
    int matches;
  } cases[] = {
      {1, "C1", 1},   {1, "c1", 0}, {1, "*", 1},    {1, "NULL", 0}, {1, "", 0},   {2, "C1", 1},
      {2, "NULL", 0}, {3, "A", 1},  {3, "B", 0},    {3, "*", 1},    {4, "10", 1}, {4, "10 ", 0},
      {4, "NULL", 0}, {5, "", 1},   {5, "NULL", 1}, {5, "*", 0},    {5, "C1", 0}, {6, "2", 1},
      {6, "2.0", 1},  {6, "3", 0},  {6, "NULL", 0},
  };
  for (const Case &c : cases) {
    cell(c.column, c.cell);
    int columns[] = {c.column};
    EXPECT_EQ(qor_upl_bom_check_occ_by_fields(line, 1, columns), c.matches)
        << kColumns[c.column - 1].text << " '" << c.cell << "'";
  }
  /* every column of the list, in its order; an empty list matches */
  int both[] = {1, 4};
  cell(1, "C1");
  cell(4, "10");
  EXPECT_EQ(qor_upl_bom_check_occ_by_fields(line, 2, both), 1);
  cell(4, "11");
  EXPECT_EQ(qor_upl_bom_check_occ_by_fields(line, 2, both), 0);
  EXPECT_EQ(qor_upl_bom_check_occ_by_fields(line, 0, both), 1);
  EXPECT_EQ(*gpiLineErrorCount, 0);
}

/* Matching by names: a count of 0 makes the caller's list ChildID at its
** column, written back and kept; a caller's own list is used as given. */
TEST_F(Matching, NamesOfTheCaller) {
  fld_pos.ChildID = 1;
  cell(1, "C1");
  int count = 0;
  char **names = nullptr;
  int positions[2] = {0, 0}, attrs[2] = {0, 0};
  EXPECT_EQ(qor_upl_bom_check_occ(line, &count, &names, positions, attrs), 1);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "ChildID");
  EXPECT_EQ(positions[0], 1);
  EXPECT_NE(attrs[0], 0);
  cell(1, "C2");
  EXPECT_EQ(qor_upl_bom_check_occ(line, &count, &names, positions, attrs), 0);
  EXPECT_EQ(count, 1);
  MEM_free(names[0]);
  MEM_free(names);

  char seq_no[] = "SeqNo", qty[] = "Qty";
  char *own[] = {seq_no, qty};
  char **list = own;
  int own_count = 2, own_positions[] = {4, 6}, own_attrs[] = {0, 0};
  cell(4, "10");
  cell(6, "2");
  EXPECT_EQ(qor_upl_bom_check_occ(line, &own_count, &list, own_positions, own_attrs), 1);
  cell(6, "4");
  EXPECT_EQ(qor_upl_bom_check_occ(line, &own_count, &list, own_positions, own_attrs), 0);
  EXPECT_EQ(own_count, 2);
}

/* Pre-deletion does nothing while either option is unset; a failed listing
** ends it with the BOM view revision released and a window it did not open
** still open; a completed call leaves no lock and no window of its own. */
TEST_F(Matching, PreDeleteWaysOut) {
  static char attr[] = "ChildID", any[] = "*";
  int rows = giOutputRowCount;
  gpszBomUpdatePreDeleteAttr = attr;
  EXPECT_EQ(qor_upl_bom_pre_delete_occurrences(&parent), 0);
  EXPECT_EQ(giOutputRowCount, rows);
  EXPECT_NE(lock_of(parent.BvrTag), POM_modify_lock);
  gpszBomUpdatePreDeleteValue = any;

  QOR_UPL_item_data_t broken = parent;
  broken.tBomLineOccTag = parent.BvrTag; /* no line: the listing fails */
  EXPECT_NE(qor_upl_bom_pre_delete_occurrences(&broken), 0);
  EXPECT_NE(std::string(gpaszErrorMessages[0]).find("qor_upl_bom_get_children failed!"),
            std::string::npos)
      << gpaszErrorMessages[0];
  EXPECT_NE(lock_of(parent.BvrTag), POM_modify_lock);
  EXPECT_NE(gBomState.sgtBOMWindow, NULLTAG);

  qor_upl_bom_close_window();
  new_line();
  int deleted = giOccsDeleted;
  EXPECT_EQ(qor_upl_bom_pre_delete_occurrences(&parent), 0);
  EXPECT_EQ(giOccsDeleted - deleted, 1);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "[1] Occs Deleted");
  EXPECT_EQ(gBomState.sgtBOMWindow, NULLTAG);
  EXPECT_NE(lock_of(parent.BvrTag), POM_modify_lock);
  int count = 0;
  tag_t *occs = nullptr;
  ASSERT_EQ(PS_list_occurrences_of_bvr(parent.BvrTag, &count, &occs), 0);
  MEM_free(occs);
  EXPECT_EQ(count, 0);
}

/* The update step releases the BOM view revision's lock when its listing
** fails, and after a handled line, also one whose end takes it back. */
TEST_F(Matching, UpdateReleasesTheLock) {
  int saved_mode = geBomUpdateMode;
  geBomUpdateMode = 2;
  fld_pos.ChildID = 1;
  cell(1, "C1");
  QOR_UPL_item_data_t broken = parent;
  broken.tBomLineOccTag = parent.BvrTag;
  QOR_UPL_item_data_t ids;
  init_item_data(&ids);
  std::snprintf(ids.ItemID, sizeof ids.ItemID, "%s", "C1");
  EXPECT_NE(qor_upl_bom_update_child(&broken, &ids), 0);
  EXPECT_NE(lock_of(parent.BvrTag), POM_modify_lock);

  new_line();
  int updated = giOccsUpdated;
  EXPECT_EQ(qor_upl_bom_update_child(&parent, &ids), 0);
  EXPECT_EQ(giOccsUpdated - updated, 1);
  EXPECT_NE(lock_of(parent.BvrTag), POM_modify_lock);
  EXPECT_EQ(qor_upl_bom_end_update_line(&parent, false), 0); /* the line's end, as the driver's */
  EXPECT_EQ(giOccsUpdated - updated, 1);

  /* a line whose later step failed: the store goes back to before its
  ** walk, which held the lock, and the lock is given back again */
  new_line();
  EXPECT_EQ(qor_upl_bom_update_child(&parent, &ids), 0);
  EXPECT_EQ(qor_upl_bom_end_update_line(&parent, true), 1);
  EXPECT_EQ(giOccsUpdated - updated, 1);
  EXPECT_NE(lock_of(parent.BvrTag), POM_modify_lock);
  geBomUpdateMode = saved_mode;
}
