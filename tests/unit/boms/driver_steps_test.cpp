/* The steps of a BOM line on a fresh store: the parent's BOM view revision
** as the options allow it, and adding the child as often as OccQty asks,
** with the shared window and without it. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bom/upload_boms_internal.h"
#include "boms_fixture.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "store_fixture.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

using qor_test::Boms;
using qor_test::column;

namespace {

/* The number of stored occurrences of the BOM view revision. */
int stored_occurrences(tag_t bvr) {
  int count = 0;
  tag_t *occs = nullptr;
  EXPECT_EQ(PS_list_occurrences_of_bvr(bvr, &count, &occs), 0);
  MEM_free(occs);
  return count;
}

class DriverSteps : public Boms {
 protected:
  int saved_create = giCreateBoms, saved_update = giUpdateBoms, saved_mode = geBomUpdateMode;
  int saved_ps = giUsePSCreateOcc;

  void TearDown() override {
    qor_upl_bom_close_window();
    giCreateBoms = saved_create;
    giUpdateBoms = saved_update;
    geBomUpdateMode = saved_mode;
    giUsePSCreateOcc = saved_ps;
    std::memset(&fld_pos, 0, sizeof fld_pos);
    for (auto &field : gaszFields) field[0] = '\0';
    Boms::TearDown();
  }
};

/* The step run before a view is made: counts its calls and gives the
** status the test sets. */
int made_view_hook_calls = 0;
int made_view_hook_status = 0;
int before_making_view() {
  made_view_hook_calls++;
  return made_view_hook_status;
}

}  // namespace

/* An existing BOM view revision is refused while UPDATE BOMS is off (an
** error only when CREATE BOMS asked for a new one) and used in the add
** mode; a missing one is created, or refused with CREATE BOMS off (an
** error only when UPDATE BOMS asked for it). The step before making runs
** only where a view is made. */
TEST_F(DriverSteps, ParentBomViewRevisionByTheOptions) {
  assembly();
  QOR_UPL_item_data_t bare = item("BARE");
  struct Case {
    bool exists;
    int create, update;
    int result; /* 0 ready, else refused */
    const char *status;
    bool error;
  } cases[] = {
      {true, 1, 0, -1, "BVR EXISTS", true},
      {true, 0, 0, -1, "BVR EXISTS", false},
      {true, 1, 1, 0, "", false},
      {false, 0, 1, -1, "BVR NOT FOUND", true},
      {false, 0, 0, -1, "BVR NOT FOUND", false},
      {false, 1, 0, 0, "BVR CREATED", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.exists ? "exists" : "missing") + " create " +
                 std::to_string(c.create) + " update " + std::to_string(c.update));
    giCreateBoms = c.create;
    giUpdateBoms = c.update;
    geBomUpdateMode = 0;
    QOR_UPL_item_data_t record = c.exists ? parent : bare;
    record.BvTag = record.BvrTag = NULLTAG;
    new_line();
    made_view_hook_calls = 0;
    int result = qor_upl_bom_get_bvr(&record, before_making_view);
    EXPECT_EQ(made_view_hook_calls, !c.exists && c.create ? 1 : 0);
    EXPECT_EQ(result != 0, c.result != 0);
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.status);
    EXPECT_EQ(*gpiLineErrorCount > 0, c.error);
    EXPECT_EQ(record.BvrTag != NULLTAG, c.exists || c.result == 0); /* found or made */
    if (!c.exists && c.result == 0) bare = record;                  /* it exists from now on */
  }
}

/* A step before making that fails stops the view: nothing is made, and its
** status is the lookup's. */
TEST_F(DriverSteps, AViewIsNotMadeWhenTheStepBeforeFails) {
  QOR_UPL_item_data_t record = item("NOVIEW");
  giCreateBoms = 1;
  giUpdateBoms = 0;
  geBomUpdateMode = 0;
  new_line();
  made_view_hook_status = 7;
  int result = qor_upl_bom_get_bvr(&record, before_making_view);
  made_view_hook_status = 0;
  EXPECT_EQ(result, 7);
  EXPECT_EQ(record.BvrTag, NULLTAG);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "");
  record.BvTag = NULLTAG;
  EXPECT_EQ(qor_upl_bom_find_bvr(&record), 0);
  EXPECT_EQ(record.BvrTag, NULLTAG);
}

/* OccQty: absent, empty, 0 or no number give one occurrence; "2.9" two, a
** leading blank before 4 four; each occurrence is stored and has its row.
** A negative number is an error of the line and adds nothing. Through the
** shared window and, with USE PS CREATE OCC and no window, directly. */
TEST_F(DriverSteps, OccurrencesAsOccQtyAsks) {
  assembly();
  QOR_UPL_item_data_t child = item("C1");
  struct Case {
    bool column;
    const char *cell;
    int added;
  } cases[] = {{false, "", 1}, {true, "", 1},    {true, "0", 1},  {true, "abc", 1},
               {true, "3", 3}, {true, "2.9", 2}, {true, " 4", 4}, {true, "-2", 0}};
  for (bool window : {true, false}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(window ? "window " : "direct ") + "'" + c.cell + "'");
      if (window && gBomState.sgtBOMWindow == NULLTAG) {
        ASSERT_EQ(qor_upl_bom_create_window_main(&parent), 0);
      } else if (!window) {
        qor_upl_bom_close_window();
      }
      fld_pos.OccQty = c.column ? 1 : 0;
      std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", c.cell);
      new_line();
      int before = stored_occurrences(parent.BvrTag), rows = giOutputRowCount;
      int created = giOccsCreated, failed = giOccsCreatedFailed, errors = giErrorCount;
      int result = qor_upl_bom_add_child(&parent, &child);
      EXPECT_EQ(stored_occurrences(parent.BvrTag) - before, c.added);
      EXPECT_EQ(giOccsCreated - created, c.added);
      if (c.added > 0) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(giOutputRowCount - rows, c.added);
        EXPECT_EQ(giErrorCount, errors);
      } else {
        EXPECT_NE(result, 0);
        EXPECT_EQ(giOccsCreatedFailed - failed, 1);
        EXPECT_EQ(giErrorCount - errors, 1);
      }
    }
  }
}

/* A save of the structure that fails is the line's error and its status
** stays the result, also in UPDATE OCCURRENCES mode, where the window is
** opened afresh after it; the occurrence not stored is dropped, so the
** next save stores nothing of it. */
TEST_F(DriverSteps, FailedSaveKeepsItsStatusAndDropsTheChange) {
  assembly();
  QOR_UPL_item_data_t child = item("C1");
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    geBomUpdateMode = mode;
    ASSERT_EQ(qor_upl_bom_create_window_main(&parent), 0);
    tag_t occ = NULLTAG;
    ASSERT_EQ(create_occurrence_with_bom_window(&parent, &child, &occ), 0);
    new_line();
    int errors = giErrorCount;
    {
      qor_test::RefusedInserts refused(store_path);
      EXPECT_NE(qor_upl_bom_save_window(&parent), 0);
    }
    EXPECT_EQ(gBomState.iSaveFailed, 1);
    EXPECT_GT(giErrorCount, errors);
    EXPECT_NE(gBomState.sgtBOMWindow, NULLTAG); /* reopened in mode 2, kept in 0 */
    EXPECT_EQ(qor_upl_bom_save_window(&parent), 0);
    EXPECT_EQ(gBomState.iSaveFailed, 0);
    EXPECT_EQ(stored_occurrences(parent.BvrTag), 0);
    qor_upl_bom_close_window();
  }
}

/* Without the shared window an occurrence of an imprecise structure
** references the child item, one of a precise structure the child
** revision: the same kinds the window makes. */
TEST_F(DriverSteps, OccurrencesWithoutAWindowArePreciseAsTheStructure) {
  assembly();
  QOR_UPL_item_data_t child = item("C1");
  for (bool precise : {false, true}) {
    SCOPED_TRACE(precise ? "precise" : "imprecise");
    if (precise) {
      ASSERT_EQ(AOM_refresh(parent.BvrTag, TRUE), 0);
      ASSERT_EQ(PS_set_bvr_precise(parent.BvrTag), 0);
      ASSERT_EQ(AOM_save(parent.BvrTag), 0);
      ASSERT_EQ(AOM_refresh(parent.BvrTag, FALSE), 0);
      parent.BvrIsPrecise = TRUE;
    }
    tag_t occ = NULLTAG;
    ASSERT_EQ(create_occurrence(&parent, &child, &occ), 0);
    EXPECT_EQ(child.tOccTag, occ);
    EXPECT_EQ(qor_test::tag_value(occ, "child_item"), child.ItemTag);
    EXPECT_EQ(qor_test::tag_value(occ, "child_rev") == child.RevTag, precise);
    ASSERT_EQ(AOM_save(parent.BvrTag), 0);
  }
  EXPECT_EQ(stored_occurrences(parent.BvrTag), 2);
}

/* A change's context that the shared window was put in ends when the
** window closes; a window closed without one leaves the context alone. */
TEST_F(DriverSteps, ChangeContextEndsWithTheWindow) {
  assembly();
  for (bool entered : {true, false}) {
    SCOPED_TRACE(entered ? "entered" : "not entered");
    ASSERT_EQ(qor_upl_bom_create_window_main(&parent), 0);
    ASSERT_EQ(ITK_set_in_ic_context(TRUE), 0);
    gBomState.iInIcContext = entered ? 1 : 0;
    qor_upl_bom_close_window();
    logical on = FALSE;
    ASSERT_EQ(ITK_ask_in_ic_context(&on), 0);
    EXPECT_EQ(on != 0, !entered);
    EXPECT_EQ(gBomState.iInIcContext, 0);
    ASSERT_EQ(ITK_set_in_ic_context(FALSE), 0);
  }
}
