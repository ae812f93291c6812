/* The silent lookup of a line's collaboration context and structure
** context for other modes: whatever way it returns, it stores no column,
** writes no row and leaves both output switches as it found them, while
** its result and the context it found tell the caller what happened. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "item_line_fixture.h"
#include "mfg/upload_mfg_cc.h"
#include "mfg/upload_mfg_cc_internal.h"
#include "qor_lib_strings.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_functions.h"
#include "store_fixture.h"
#include "upload_mfg.h"
#include "velmora/aom.h"
#include "velmora/collabctx.h"
#include "velmora/mem.h"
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

/* The substitute's test hook: reads VELMORA_FAIL_CALL again. */
void injected_failures_reload();

/* With rows on, a context whose structure contexts cannot be listed gets a
** row of its own that says so, at the context's level, and the line its
** error; no structure context is found and the caller's rows stay at the
** level they had. */
TEST_F(MfgContextLookup, UnlistableContextSaysSoInItsRow) {
  tag_t cc = NULLTAG;
  ASSERT_EQ(COLLABCTX_create_ccobject("CCObject", "Press", "", &cc), 0);
  ASSERT_EQ(AOM_save(cc), 0);
  line("Press", nullptr, "Drive");
  int indent = gpolOutputLine->iIndent, errors = giErrorCount;
  setenv("VELMORA_FAIL_CALL", "COLLABCTX_ask_structure_contexts", 1);
  injected_failures_reload();
  QOR_UPL_CC_cc_data_t ccData = QOR_UPL_CC_cc_data_t();
  testing::internal::CaptureStdout();
  int result = QOR_UPL_CC_find_cc_and_sc(&ccData, 1);
  std::string written = testing::internal::GetCapturedStdout();
  unsetenv("VELMORA_FAIL_CALL");
  injected_failures_reload();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ccData.scData.tSC, NULLTAG);
  EXPECT_EQ(giErrorCount, errors + 1);
  EXPECT_EQ(gpolOutputLine->iIndent, indent);
  size_t failed = written.find("CC CONTENTS LOOKUP FAILED");
  ASSERT_NE(failed, std::string::npos) << written;
  std::string row = written.substr(written.rfind('\n', failed) + 1);
  row = row.substr(0, row.find('\n'));
  EXPECT_EQ(row.find("      [0002] CCObject"), 0u) << written;
  EXPECT_NE(row.find(" Press "), std::string::npos) << written;
  QOR_UPL_CC_free_cc_data(&ccData);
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

/* A configuration context or variant rule that can't be read (asked here of
** an object of another class) is a failure of the step, never "none":
** the error is the line's, the step's failure word is stored, and no
** configuration context or variant rule is made. */
TEST_F(MfgContextLookup, UnreadableConfigurationMakesNothing) {
  tag_t cc = NULLTAG;
  ASSERT_EQ(COLLABCTX_create_ccobject("CCObject", "Press", "", &cc), 0);
  ASSERT_EQ(AOM_save(cc), 0);
  int iWasCreateCfg = giCreateCfgContext, iWasCreateVrule = giCreateLegacyVrule;
  giCreateCfgContext = giCreateLegacyVrule = 1;

  QOR_UPL_CC_sc_data_t scData = QOR_UPL_CC_sc_data_t();
  scData.tSC = cc; /* no structure context: its configuration can't be read */
  scData.pszSCName = "Drive";
  scData.cfgData.pszCfgContextName = scData.cfgData.pszCfgContextNewName = "Cfg-North";
  scData.cfgData.pszCfgContextType = "ConfigurationContext";
  EXPECT_NE(QOR_UPL_CC_set_sc_cfg_context(&scData), 0);
  EXPECT_GT(*gpiLineErrorCount, 0);
  EXPECT_NE(std::string(gpszOutputColumns[QOR_UPL_COL_STATUS]).find("SC CFG ATTACH FAILED"),
            std::string::npos);
  EXPECT_EQ(scData.cfgData.tCfgContext, NULLTAG);

  new_line();
  QOR_UPL_CC_cfg_data_t cfgData = QOR_UPL_CC_cfg_data_t();
  cfgData.tCfgContext = cc; /* no configuration context: its rule can't be read */
  cfgData.pszCfgContextName = "Cfg-North";
  cfgData.pszSOSName = "Sport";
  cfgData.iSOSParent = 1;
  EXPECT_NE(QOR_UPL_CC_set_cfg_context_sos(&cfgData), 0);
  EXPECT_GT(*gpiLineErrorCount, 0);
  EXPECT_NE(std::string(gpszOutputColumns[QOR_UPL_COL_STATUS]).find("VRULE ATTACH FAILED"),
            std::string::npos);

  giCreateCfgContext = iWasCreateCfg;
  giCreateLegacyVrule = iWasCreateVrule;
  EXPECT_TRUE(qor_test::objects_named("Cfg-North", "").empty());
  EXPECT_TRUE(qor_test::objects_named("Sport", "").empty());
}

/* The engine's result for the next request. */
static int siEngineResult = 0;

/* A release engine that answers each request with siEngineResult. */
static int answering_engine(tag_t, QOR_STATUS_update_data_t *pudData) {
  pudData->pszActionMessage = qor_strdup("+ Released");
  return siEngineResult;
}

/* A context's release status: any non-zero result of the status step, -1
** included, is a failure recorded for the line without the step's note;
** 0 gives the note. */
TEST_F(MfgContextLookup, ReleaseStatusFailsOnAnyNonZeroResult) {
  tag_t cc = NULLTAG;
  ASSERT_EQ(COLLABCTX_create_ccobject("CCObject", "Press", "", &cc), 0);
  ASSERT_EQ(AOM_save(cc), 0);
  char szUpdate[] = "REPLACE ALL";
  char *pszWasUpdate = gpszUpdateStatus;
  gpszUpdateStatus = szUpdate;
  gfnReleaseStatusEngine = answering_engine;
  const struct {
    int engine, result;
    const char *notes;
  } cases[] = {{0, 0, "+ Released"}, {-1, 1, ""}, {7, 1, ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.engine);
    QOR_UPL_status_reset();
    new_line();
    std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", "Released");
    siEngineResult = c.engine;
    EXPECT_EQ(QOR_UPL_CC_release_status(cc, 1, "Set CC status failed"), c.result);
    EXPECT_EQ(*gpiLineErrorCount, c.result);
    EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_NOTES], c.notes);
  }
  gfnReleaseStatusEngine = nullptr;
  gpszUpdateStatus = pszWasUpdate;
  QOR_UPL_status_reset();
}
