/* BOM services: the BOM arguments and help, BOM views and BOM view revisions
** found by view type, created, emptied and switched precise, and the shared
** BOM window, on a fresh store. */
#include "upload_boms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "boms_fixture.h"
#include "item_line_fixture.h"
#include "qor_register_modules.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "test_support.h"
#include "velmora_fixture.h"

using qor_test::attr_of;

using qor_test::Boms;
using qor_test::column;
using qor_test::lock_of;

namespace {

/* One settings echo line. */
std::string echo(const std::string &tag, const std::string &label, const std::string &value) {
  return "[" + tag + "] " + label + std::string(34 - label.size(), ' ') + "  =  [" + value + "]\n";
}

}  // namespace

/* -bf= and -vt= are echoed with the labels "Bom Format" and "VIEW TYPE";
** -h=BOM prints the BOM help and -h=ITEMS the items help. */
TEST(BomArguments, EchoLabelsAndHelp) {
  static char argv0[] = "qor_data_upload", bf[] = "-bf=parent_child", vt[] = "-vt=Assembly";
  char *argv[] = {argv0, bf, vt};
  ITK__store_command_line(3, argv);
  testing::internal::CaptureStdout();
  check_args_bom();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            echo("CLA", "Bom Format", "parent_child") + echo("CLA", "VIEW TYPE", "Assembly"));
  EXPECT_STREQ(gpszBomFormat, "parent_child");
  EXPECT_STREQ(gpszViewType, "Assembly");

  QOR_UPL_register_functions();
  testing::internal::CaptureStdout();
  QOR_UPL_module_usage("BOM");
  std::string bom = testing::internal::GetCapturedStdout();
  EXPECT_EQ(bom.rfind("\n       BOMS\n       ====\n\n (bom)   -bf=BomFormat      ,", 0), 0u) << bom;
  EXPECT_NE(bom.find("            CFG OPTION         VIEW TYPE\n"), std::string::npos);
  EXPECT_NE(bom.find(" (bom)      CFG OPTION         SET BOMS PRECISE, to upload precise BOMS\n"),
            std::string::npos);
  EXPECT_EQ(bom.find("ITEMS"), std::string::npos);
  testing::internal::CaptureStdout();
  QOR_UPL_module_usage("ITEMS");
  std::string items = testing::internal::GetCapturedStdout();
  EXPECT_EQ(items.rfind("\n       ITEMS\n       =====\n", 0), 0u) << items;
  EXPECT_NE(items.find("default          = \"A\"\n"), std::string::npos);
  EXPECT_NE(items.find("e.g. 04/06/97    = %d/%m/%y\n"), std::string::npos);
  EXPECT_NE(items.find("       [ -update_latest],      No value required.\n"), std::string::npos);
}

/* A new assembly gets its BOM view and BOM view revision; a second revision
** of it reuses the BOM view. Everything locked on the way is released. */
TEST_F(Boms, BomViewRevisionsAreCreatedAndFound) {
  assembly();
  EXPECT_NE(parent.BvTag, NULLTAG);
  EXPECT_NE(parent.BvrTag, NULLTAG);
  EXPECT_EQ(giBvsCreated, 1);
  EXPECT_EQ(giBvrsCreated, 1);
  EXPECT_EQ(giParentBvrsCreated, 1);
  EXPECT_EQ(giNewBvr, 1);
  EXPECT_FALSE(parent.BvrIsPrecise);
  for (tag_t object : {parent.ItemTag, parent.RevTag, parent.BvTag, parent.BvrTag})
    EXPECT_NE(lock_of(object), POM_modify_lock);

  /* Found again from a reset record; a second revision B reuses the view. */
  QOR_UPL_item_data_t found;
  init_item_data(&found);
  found.RevTag = parent.RevTag;
  ASSERT_EQ(qor_upl_bom_find_bvr(&found), 0);
  EXPECT_EQ(found.BvTag, parent.BvTag);
  EXPECT_EQ(found.BvrTag, parent.BvrTag);
  EXPECT_STREQ(found.ViewType, "view");

  QOR_UPL_item_data_t rev_b = parent;
  std::snprintf(rev_b.RevID, sizeof rev_b.RevID, "%s", "B");
  ASSERT_EQ(create_new_rev(&rev_b), 0);
  giNewBvr = 0;
  new_line();
  ASSERT_EQ(create_bv(&rev_b), 0);
  EXPECT_EQ(rev_b.BvTag, parent.BvTag);
  EXPECT_NE(rev_b.BvrTag, parent.BvrTag);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "BVR CREATED");
  EXPECT_EQ(giBvsCreated, 1);
  EXPECT_EQ(giParentBvrsCreated, 1);
  EXPECT_EQ(giBvrsCreated, 2);
  EXPECT_EQ(giErrorCount, 0);
}

/* Only a BOM view of exactly the run's view type counts; none leaves a reset
** record's tags empty with result 0. */
TEST_F(Boms, OnlyTheRunsViewTypeCounts) {
  ASSERT_EQ(
      VELMORA_load_schema_text("object ViewType | name=View\nobject ViewType | name=Assembly\n"),
      0);
  parent = item("ASM");
  static char szAssembly[] = "Assembly", szCased[] = "View";
  gpszViewType = szAssembly;
  ASSERT_EQ(PS_find_view_type("Assembly", &gtViewType), 0);
  ASSERT_EQ(create_bv(&parent), 0);
  tag_t assembly_bvr = parent.BvrTag;

  struct {
    const char *view_type;
    tag_t bvr;
  } cases[] = {{"Assembly", assembly_bvr}, {"View", NULLTAG}, {"view", NULLTAG}};
  gpszViewType = szCased;
  for (const auto &c : cases) {
    gpszViewType = const_cast<char *>(c.view_type);
    QOR_UPL_item_data_t found;
    init_item_data(&found);
    found.RevTag = parent.RevTag;
    EXPECT_EQ(qor_upl_bom_find_bvr(&found), 0) << c.view_type;
    EXPECT_EQ(found.BvrTag, c.bvr) << c.view_type;
  }
}

/* Emptying is all or nothing: while an occurrence that another object
** refers to cannot be deleted, none is, and all are reported; an empty BOM
** view revision counts as a change. */
TEST_F(Boms, EmptyingReportsOccurrencesNotDeleted) {
  assembly();
  QOR_UPL_item_data_t child = item("C1");
  tag_t first = occurrence(child);
  occurrence(child);
  tag_t last = occurrence(child);
  ASSERT_EQ(AOM_refresh(last, TRUE), 0);
  ASSERT_EQ(POM_set_attr_tags(1, &last, attr_of("predecessors", "Occurrence"), 0, 1, &first), 0);
  ASSERT_EQ(AOM_save(last), 0);
  ASSERT_EQ(AOM_refresh(last, FALSE), 0);

  EXPECT_EQ(qor_upl_bom_remove_occurrences(&parent), -1);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "[3] Occs NOT Deleted");
  EXPECT_EQ(giOccsDeleted, 0);
  EXPECT_EQ(giOccsDeletedFailed, 3);
  EXPECT_EQ(giParentBvrErrors, 1);
  EXPECT_NE(lock_of(parent.BvrTag), POM_modify_lock);
  int n = 0;
  tag_t *left = nullptr;
  ASSERT_EQ(PS_list_occurrences_of_bvr(parent.BvrTag, &n, &left), 0);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(left[0], first);
  MEM_free(left);

  /* Without the reference, all of them go. */
  ASSERT_EQ(AOM_refresh(last, TRUE), 0);
  ASSERT_EQ(POM_set_attr_null(1, &last, attr_of("predecessors", "Occurrence")), 0);
  ASSERT_EQ(AOM_save(last), 0);
  ASSERT_EQ(AOM_refresh(last, FALSE), 0);
  new_line();
  EXPECT_EQ(qor_upl_bom_remove_occurrences(&parent), 0);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "[3] Occs Deleted");
  new_line();
  EXPECT_EQ(qor_upl_bom_remove_occurrences(&parent), 0);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "");
  EXPECT_EQ(giParentBvrChanges, 2);
  EXPECT_EQ(giErrorCount, 1); /* the refusal's reason, recorded for its line */
}

/* SET BOMS PRECISE: -1 leaves a BOM view revision as found, 1 makes it
** precise, 0 imprecise; new ones are precise only for 1. */
TEST_F(Boms, PreciseAndImprecise) {
  struct {
    int flag;
    bool before;
    bool after;
    const char *note;
  } cases[] = {
      {-1, false, false, ""}, {1, false, true, "BVR NOW PRECISE"},   {1, true, true, ""},
      {-1, true, true, ""},   {0, true, false, "BVR NOW IMPRECISE"}, {0, false, false, ""},
  };
  assembly();
  for (const auto &c : cases) {
    new_line();
    ASSERT_EQ(AOM_refresh(parent.BvrTag, TRUE), 0);
    ASSERT_EQ(c.before ? PS_set_bvr_precise(parent.BvrTag) : PS_set_bvr_imprecise(parent.BvrTag),
              0);
    ASSERT_EQ(AOM_save(parent.BvrTag), 0);
    ASSERT_EQ(AOM_refresh(parent.BvrTag, FALSE), 0);
    giPreciseBomFlag = c.flag;
    qor_upl_bom_check_if_bvr_is_precise(&parent);
    logical precise = FALSE;
    ASSERT_EQ(PS_ask_is_bvr_precise(parent.BvrTag, &precise), 0);
    EXPECT_EQ(precise != 0, c.after) << c.flag << c.before;
    EXPECT_EQ(parent.BvrIsPrecise != 0, c.after) << c.flag << c.before;
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), c.note) << c.flag << c.before;
    EXPECT_NE(lock_of(parent.BvrTag), POM_modify_lock);
  }
  giPreciseBomFlag = 1;
  QOR_UPL_item_data_t precise_one = item("ASM2");
  ASSERT_EQ(create_bv(&precise_one), 0);
  logical precise = FALSE;
  ASSERT_EQ(PS_ask_is_bvr_precise(precise_one.BvrTag, &precise), 0);
  EXPECT_TRUE(precise);
  EXPECT_EQ(giErrorCount, 0);
}

/* The shared window opens on the parent, lists its child lines, moves to
** another parent and closes, releasing what it locked; a window that cannot
** be opened is an error of the line and leaves no window. */
TEST_F(Boms, SharedWindow) {
  assembly();
  QOR_UPL_item_data_t child = item("C1");
  occurrence(child);
  occurrence(child);
  ASSERT_EQ(qor_upl_bom_create_window_main(&parent), 0);
  EXPECT_NE(gBomState.sgtBOMWindow, NULLTAG);
  EXPECT_EQ(gBomState.sgtParentLine, parent.tBomLineOccTag);
  EXPECT_EQ(lock_of(parent.RevTag), POM_modify_lock);
  ASSERT_EQ(qor_upl_bom_get_children(&parent), 0);
  EXPECT_EQ(gBomState.sgiOccurrenceCount, 2);
  ASSERT_EQ(qor_upl_bom_get_children(&parent), 0); /* a fresh listing, the old one freed */
  EXPECT_EQ(gBomState.sgiOccurrenceCount, 2);

  /* Another parent reuses the window and releases the first parent. */
  QOR_UPL_item_data_t second = item("ASM2");
  ASSERT_EQ(create_bv(&second), 0);
  tag_t window = gBomState.sgtBOMWindow;
  ASSERT_EQ(qor_upl_bom_create_window_main(&second), 0);
  EXPECT_EQ(gBomState.sgtBOMWindow, window);
  EXPECT_NE(lock_of(parent.RevTag), POM_modify_lock);
  ASSERT_EQ(qor_upl_bom_get_children(&second), 0);
  EXPECT_EQ(gBomState.sgiOccurrenceCount, 0);

  EXPECT_EQ(qor_upl_bom_close_window(), 0);
  EXPECT_EQ(gBomState.sgtBOMWindow, NULLTAG);
  EXPECT_NE(lock_of(second.RevTag), POM_modify_lock);
  EXPECT_NE(lock_of(second.BvTag), POM_modify_lock);
  EXPECT_EQ(qor_upl_bom_close_window(), 0); /* twice is harmless */
  EXPECT_EQ(giErrorCount, 0);

  /* A BOM view of another item cannot be the top line's view. */
  new_line();
  QOR_UPL_item_data_t wrong = parent;
  wrong.BvTag = second.BvTag;
  EXPECT_NE(qor_upl_bom_create_window_main(&wrong), 0);
  EXPECT_EQ(gBomState.sgtBOMWindow, NULLTAG);
  EXPECT_EQ(wrong.tBomLineOccTag, NULLTAG);
  EXPECT_GE(*gpiLineErrorCount, 1);
  EXPECT_NE(lock_of(parent.RevTag), POM_modify_lock);
  EXPECT_NE(lock_of(second.BvTag), POM_modify_lock);
  MEM_free(gBomState.psgtOccurrenceTags);
  gBomState.psgtOccurrenceTags = nullptr;
}

/* SET BOMS PRECISE takes the on and off words as whole words in any case;
** any other value leaves the setting as it was, with a warning. */
TEST(BomOptions, SetBomsPreciseWords) {
  struct {
    const char *line;
    int before, after;
    bool warned;
  } cases[] = {
      {"SET BOMS PRECISE = on", -1, 1, false},   {"SET BOMS PRECISE = Y", 0, 1, false},
      {"SET BOMS PRECISE = OFF", 1, 0, false},   {"SET BOMS PRECISE = no", -1, 0, false},
      {"SET BOMS PRECISE = ONLY", 1, 1, true},   {"SET BOMS PRECISE = maybe", -1, -1, true},
      {"SET BOMS PRECISE = ON|YES", 0, 0, true},
  };
  for (const auto &c : cases) {
    giPreciseBomFlag = c.before;
    int warnings = giWarningCount;
    std::vector<char> line(c.line, c.line + std::strlen(c.line) + 1);
    testing::internal::CaptureStdout();
    QOR_UPL_set_cfg_option(line.data(), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(giPreciseBomFlag, c.after) << c.line;
    EXPECT_EQ(out.find("WARNING") != std::string::npos, c.warned) << c.line << out;
    EXPECT_EQ(giWarningCount - warnings, c.warned ? 1 : 0) << c.line;
  }
}
