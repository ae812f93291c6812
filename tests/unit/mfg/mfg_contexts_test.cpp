/* The silent lookup of a line's collaboration context and structure
** context for other modes: whatever way it returns, it stores no column,
** writes no row and leaves both output switches as it found them, while
** its result and the context it found tell the caller what happened. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "item_line_fixture.h"
#include "qor_upl_header.h"
#include "qor_upl_output.h"
#include "upload_mfg.h"
#include "upload_mfg_cc.h"
#include "velmora/collabctx.h"
#include "velmora/pom.h"

namespace {

class MfgContextLookup : public qor_test::ItemLineFixture {
 protected:
  void SetUp() override {
    ItemLineFixture::SetUp();
    init_mfg();
    mfg_pos = QOR_UPL_mfg_pos_t{};
  }
  void TearDown() override {
    mfg_pos = QOR_UPL_mfg_pos_t{};
    init_mfg();
    ItemLineFixture::TearDown();
  }
  /* The line's cells: CCName, CCType, SCName (a null value: no column). */
  static void line(const char *cc_name, const char *cc_type, const char *sc_name) {
    const char *values[] = {cc_name, cc_type, sc_name};
    int *members[] = {&mfg_pos.CCName, &mfg_pos.CCType, &mfg_pos.SCName};
    for (int i = 0; i < 3; i++) {
      *members[i] = values[i] != nullptr ? i + 1 : 0;
      std::snprintf(gaszFields[i + 1], sizeof gaszFields[i + 1], "%s",
                    values[i] != nullptr ? values[i] : "");
    }
  }
  static bool row_is_empty() {
    for (int i = 0; i < QOR_UPL_COLUMN_COUNT; i++)
      if (gpszOutputColumns[i][0] != '\0') return false;
    return true;
  }
};

}  // namespace

/* Every way out of the lookup, with the output switches off before the
** call and with row writing already off: the result and the contexts found
** are those of the case, the row stays empty, no row is written and both
** switches are back as they were. */
TEST_F(MfgContextLookup, SilentOnEveryWayOut) {
  tag_t cc = NULLTAG, sc = NULLTAG;
  ASSERT_EQ(COLLABCTX_create_ccobject("CCObject", "Press", "", &cc), 0);
  ASSERT_EQ(COLLABCTX_create_structure_context("StructureContext", "Drive", "", &sc), 0);
  ASSERT_EQ(COLLABCTX_add_structure_context(cc, sc), 0);
  struct Case {
    const char *why, *cc_name, *cc_type, *sc_name;
    int create_cc, create_sc;
    int result;
    bool found_cc, found_sc;
    int errors;
  } cases[] = {
      {"type of another class", "Press", "StructureContext", "Drive", 1, 1, -1, false, false, 1},
      {"no structure context named", "Press", nullptr, nullptr, 1, 1, 0, true, false, 0},
      {"structure context found", "Press", nullptr, "Drive", 1, 1, 0, true, true, 0},
      {"structure context missing", "Press", nullptr, "Frame", 1, 0, 0, true, false, 0},
      {"collaboration context missing", "Ghost", nullptr, "Drive", 0, 0, 0, false, false, 0},
  };
  for (int iWasDisabled : {0, 1}) {
    for (const Case &c : cases) {
      new_line();
      line(c.cc_name, c.cc_type, c.sc_name);
      giCreateCC = c.create_cc;
      giCreateSC = c.create_sc;
      giOutputDisabled = iWasDisabled;
      int rows = giOutputRowCount;
      QOR_UPL_CC_cc_data_t ccData = QOR_UPL_CC_cc_data_t();
      EXPECT_EQ(QOR_UPL_CC_find_cc_and_sc(&ccData, 0), c.result) << c.why;
      EXPECT_EQ(ccData.tCC, c.found_cc ? cc : NULLTAG) << c.why;
      EXPECT_EQ(ccData.scData.tSC, c.found_sc ? sc : NULLTAG) << c.why;
      EXPECT_EQ(*gpiLineErrorCount, c.errors) << c.why;
      EXPECT_EQ(giDisableStoreValue, 0) << c.why;
      EXPECT_EQ(giOutputDisabled, iWasDisabled) << c.why;
      EXPECT_EQ(giOutputRowCount, rows) << c.why;
      EXPECT_TRUE(row_is_empty()) << c.why;
      QOR_UPL_CC_free_cc_data(&ccData);
    }
  }
  giOutputDisabled = 0;
  /* nothing was made on the way: CREATE CC and CREATE SC were off where
  ** the contexts were missing */
  WSOM_search_criteria_t criteria;
  ASSERT_EQ(WSOM_clear_search_criteria(&criteria), 0);
  std::snprintf(criteria.class_name, sizeof criteria.class_name, "%s", "WorkspaceObject");
  std::snprintf(criteria.name, sizeof criteria.name, "%s", "Ghost");
  int n = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(WSOM_search(criteria, &n, &found), 0);
  EXPECT_EQ(n, 0);
  MEM_free(found);
}

/* A refill takes the line's cells, the default types where a type column
** is missing or empty, leaves the names of absent columns null, and
** unloads the contexts the record held first. */
TEST_F(MfgContextLookup, RefillTakesTheLineAndUnloadsWhatItHeld) {
  tag_t cc = NULLTAG, sc = NULLTAG, cfg = NULLTAG;
  ASSERT_EQ(COLLABCTX_create_ccobject("CCObject", "Press", "", &cc), 0);
  ASSERT_EQ(COLLABCTX_create_structure_context("StructureContext", "Drive", "", &sc), 0);
  ASSERT_EQ(COLLABCTX_create_configuration_context("ConfigurationContext", "Cfg", "Cfg", &cfg), 0);
  QOR_UPL_CC_cc_data_t ccData = QOR_UPL_CC_cc_data_t();
  ccData.tCC = cc;
  ccData.scData.tSC = sc;
  ccData.cfgData.tCfgContext = cfg;
  line("Lathe", "", "Frame");
  mfg_pos.SCCfgContext = 4;
  std::snprintf(gaszFields[4], sizeof gaszFields[4], "%s", "$SC_NAME");
  mfg_pos.CCRevRule = 5;
  gaszFields[5][0] = '\0';
  QOR_UPL_CC_init_cc_data(&ccData);
  for (tag_t held : {cc, sc, cfg}) {
    logical loaded = TRUE;
    ASSERT_EQ(POM_is_loaded(held, &loaded), 0);
    EXPECT_FALSE(loaded) << held;
  }
  EXPECT_EQ(ccData.tCC, NULLTAG);
  EXPECT_EQ(ccData.scData.tSC, NULLTAG);
  EXPECT_EQ(ccData.cfgData.tCfgContext, NULLTAG);
  EXPECT_STREQ(ccData.pszCCName, "Lathe");
  EXPECT_STREQ(ccData.pszCCType, "CCObject");
  EXPECT_EQ(ccData.pszCCNewName, nullptr);
  EXPECT_STREQ(ccData.scData.pszSCName, "Frame");
  EXPECT_STREQ(ccData.scData.pszSCType, "StructureContext");
  EXPECT_STREQ(ccData.scData.cfgData.pszCfgContextName, "$SC_NAME");
  EXPECT_STREQ(ccData.scData.cfgData.pszCfgContextType, "ConfigurationContext");
  EXPECT_EQ(ccData.cfgData.pszCfgContextName, nullptr);
  EXPECT_EQ(ccData.cfgData.pszRevRuleName, nullptr) << "an empty cell names nothing";
  EXPECT_EQ(ccData.cfgData.iSOSParent, -1);
  QOR_UPL_CC_free_cc_data(&ccData);
}
