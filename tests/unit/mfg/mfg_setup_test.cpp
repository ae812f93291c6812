/* The manufacturing module's set-up: its option words (exact, the
** operation revision word as administrators spell it), its switch values
** (whole on words), its type options, its header columns in every mode,
** the MFG check after the header, the counters and the mode number at the
** header, and what report mode switches off. */
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "qor_register_modules.h"
#include "qor_upl_args.h"
#include "qor_upl_bypass.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "qor_upl_summary.h"
#include "test_support.h"
#include "upload_forms.h"
#include "upload_mfg.h"

using qor_test::cfg_echo;
using qor_test::contains;
using qor_test::run_in_child;

namespace {

void start_run() {
  QOR_UPL_register_functions();
  QOR_UPL_modules_init();
  mfg_pos = QOR_UPL_mfg_pos_t{};
}

int offer(const char *name, const char *value, std::string *printed = nullptr) {
  int used = 0;
  testing::internal::CaptureStdout();
  QOR_UPL_modules_read_cfg(name, value, "DAT", &used);
  std::string out = testing::internal::GetCapturedStdout();
  if (printed != nullptr) *printed = out;
  return used;
}

/* Offers a header field to the modules; gives whether one claimed it. */
int offer_field(const char *name, int position) {
  int claimed = 0;
  QOR_UPL_modules_process_fld(name, position, &claimed);
  return claimed;
}

}  // namespace

/* The words are taken exactly as written: the operation revision update
** word with OEP, not with OPE, and no lower-case word. */
TEST(MfgSetup, OptionWordsAreExact) {
  const struct {
    const char *name;
    int taken;
  } cases[] = {
      {"UPDATE OEPRATION REVS", 1},
      {"UPDATE OPERATION REVS", 0},
      {"update processes", 0},
      {"CREATE PROCESSES ", 0},
      {"LINK OP TO PROCESS", 1},
      {"CREATE CC ALWAYS", 1},
      {"LOGICAL ASSIGNMENT DEFAULT TYPE", 1},
  };
  for (const auto &c : cases) {
    start_run();
    std::string printed;
    EXPECT_EQ(offer(c.name, "ON", &printed), c.taken) << c.name;
    EXPECT_EQ(printed, c.taken ? cfg_echo("DAT", c.name, "ON") : "") << c.name;
  }
  start_run();
  offer("UPDATE OPERATION REVS", "ON");
  EXPECT_EQ(giUpdateOperationRevs, 0);
  offer("UPDATE OEPRATION REVS", "ON");
  EXPECT_EQ(giUpdateOperationRevs, 1);
}

/* A switch is on for the whole on words only, whatever its start value. */
TEST(MfgSetup, SwitchValuesAreWholeWords) {
  const struct {
    const char *value;
    int expected;
  } cases[] = {{"ON", 1}, {"on", 1}, {"Y", 1},   {"1", 1},    {" yes ", 1}, {"ES", 0},
               {"N", 0},  {"", 0},   {"OFF", 0}, {"TRUE", 0}, {"S|1", 0}};
  for (const auto &c : cases) {
    for (const char *name : {"CREATE PROCESSES", "UPDATE SC"}) {
      start_run();
      std::string printed;
      ASSERT_EQ(offer(name, c.value, &printed), 1);
      int value = std::string(name) == "UPDATE SC" ? giUpdateSC : giCreateProcesses;
      EXPECT_EQ(value, c.expected) << name << " = [" << c.value << "]";
    }
  }
}

/* Start values of the types; the unchecked types keep any text, a later
** line replacing the earlier one. */
TEST(MfgSetup, TypeOptionsStartAndUncheckedTypesKeepTheirText) {
  start_run();
  const struct {
    char **setting;
    const char *start;
  } starts[] = {{&gpszMEProcessType, "MEProcess"},
                {&gpszMEOpType, "MEOP"},
                {&gpszMEActivityType, "MEActivity"},
                {&gpszMEWorkAreaType, "MEWorkarea"},
                {&gpszCCDefaultType, "CCObject"},
                {&gpszSCDefaultType, "StructureContext"},
                {&gpszCfgContextDefaultType, "ConfigurationContext"},
                {&gpszLogicalAssignDefaultType, "MeConsummed"}};
  for (const auto &s : starts) EXPECT_STREQ(*s.setting, s.start);
  EXPECT_EQ(gpszMEActivityFormType, nullptr);
  EXPECT_EQ(gpszMEActivityDatasetType, nullptr);

  ASSERT_EQ(offer("CC DEFAULT TYPE", "NoSuchType"), 1);
  ASSERT_EQ(offer("CC DEFAULT TYPE", "Other"), 1);
  ASSERT_EQ(offer("SC DEFAULT TYPE", "x y"), 1);
  EXPECT_STREQ(gpszCCDefaultType, "Other");
  EXPECT_STREQ(gpszSCDefaultType, "x y");
}

/* A checked type that the platform cannot find ends the run after its
** echo, with exit code 2; a long value is shown whole in the message
** buffer's bounds. Without a store the lookup fails, which counts as
** unknown. */
TEST(MfgSetup, UnknownCheckedTypeStopsTheRun) {
  const struct {
    const char *name, *message;
  } cases[] = {
      {"PROCESS TYPE", "\n\nERROR: The MEProcess Type [T1] does not exist!\n\n"},
      {"OPERATION TYPE", "\n\nERROR: The MEOperation Type [T1] does not exist!\n\n"},
      {"ACTIVITY TYPE", "\n\nERROR: The MEActivity Type [T1] does not exist!\n\n"},
      {"WORKAREA TYPE", "\n\nERROR: The MEWorkArea Type [T1] does not exist!\n\n"},
      {"ACTIVITY FORM TYPE", "\n\nERROR: The MEActivity Form Type [T1] does not exist!\n\n"},
      {"ACTIVITY DATASET TYPE", "\n\nERROR: The MEActivity Dataset Type [T1] does not exist!\n\n"},
  };
  for (const auto &c : cases) {
    qor_test::ChildResult r = run_in_child([&] {
      start_run();
      int used = 0;
      QOR_UPL_modules_read_cfg(c.name, "T1", "CFG", &used);
    });
    EXPECT_EQ(r.code, 2) << c.name;
    EXPECT_TRUE(contains(r.out, cfg_echo("CFG", c.name, "T1") + c.message)) << r.out;
    EXPECT_TRUE(contains(r.out, "and Exiting...\n")) << r.out;
  }
  std::string long_type(3000, 'x');
  qor_test::ChildResult r = run_in_child([&] {
    start_run();
    int used = 0;
    QOR_UPL_modules_read_cfg("PROCESS TYPE", long_type.c_str(), "CFG", &used);
  });
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(contains(r.out, "ERROR: The MEProcess Type [xxx")) << r.out.size();
}

/* The manufacturing columns are claimed in any mode, by exact name; a name
** given twice keeps the later column; the form columns stay the forms
** module's; the two process-child columns without a header name stay 0. */
TEST(MfgSetup, HeaderColumnsAreClaimedByExactName) {
  start_run();
  const struct {
    const char *name;
    int *member;
  } claimed[] = {{"ProcID", &mfg_pos.ProcID},
                 {"OpDesc", &mfg_pos.OpDesc},
                 {"ActPreds", &mfg_pos.ActPreds},
                 {"WorkRevID", &mfg_pos.WorkRevID},
                 {"TargetChildAbsOccID", &mfg_pos.TargetChildAbsOccID},
                 {"ProcChildRev", &mfg_pos.ProcChildRev},
                 {"CCName", &mfg_pos.CCName},
                 {"SCSOSOptSet", &mfg_pos.SCSOSOptSet},
                 {"LgAssignPosition", &mfg_pos.LgAssignPosition}};
  int position = 2;
  for (const auto &c : claimed) {
    EXPECT_EQ(offer_field(c.name, position), 1) << c.name;
    EXPECT_EQ(*c.member, position) << c.name;
    position++;
  }
  for (const char *name : {"procid", "ProcId", "PROCID", "ProcChildSeqNo", "ProcChildAbsOccID"}) {
    EXPECT_EQ(offer_field(name, 30), 0) << name;
  }
  EXPECT_EQ(mfg_pos.ProcChildSeqNo, 0);
  EXPECT_EQ(mfg_pos.ProcChildAbsOccID, 0);
  EXPECT_EQ(offer_field("ProcID", 40), 1);
  EXPECT_EQ(mfg_pos.ProcID, 40);
  form_pos = QOR_UPL_form_pos_t{};
  EXPECT_EQ(offer_field("FormType", 41), 1);
  EXPECT_EQ(form_pos.FormType, 41);
}

/* After the header the MFG check asks for the bypass and takes the
** TargetChildID column that the header parser keeps, unless the module
** has one already. */
TEST(MfgSetup, CheckFieldsAsksForBypassAndTakesTargetChild) {
  const struct { int own, parsed, expected; } cases[] = {{0, 0, 0}, {0, 5, 5}, {3, 5, 3}};
  for (const auto &c : cases) {
    start_run();
    giBypassRequired = 0;
    gszBypassReason[0] = '\0';
    mfg_pos.TargetChildID = c.own;
    fld_pos.TargetChildID = c.parsed;
    check_fields_mfg();
    EXPECT_EQ(mfg_pos.TargetChildID, c.expected);
    EXPECT_EQ(giBypassRequired, 1);
    EXPECT_STREQ(gszBypassReason, "MFG Load requires bypass.");
  }
  fld_pos.TargetChildID = 0;
}

/* The header makes the mode number 13 in the MFG mode only, and zeroes the
** manufacturing and occurrence counters; the context counters are zeroed
** at start-up. */
TEST(MfgSetup, SetDefaultsSetsTheModeNumberAndZeroesCounters) {
  char mfg[] = "MFG", items[] = "ITEMS";
  const struct {
    char *mode;
    int expected;
  } cases[] = {{mfg, 13}, {items, 0}};
  for (const auto &c : cases) {
    start_run();
    gpszMode = c.mode;
    geMode = 0;
    giProcessesCreated = giMEOPRevsNotFound = giOccsCreated = giOccsNotFound = 4;
    giWorkAreaRevsUpdated = giMfgTargetNotFound = giActDsetsAttached = 4;
    set_defaults_mfg();
    EXPECT_EQ(geMode, c.expected) << c.mode;
    for (int counter : {giProcessesCreated, giMEOPRevsNotFound, giOccsCreated, giOccsNotFound,
                        giWorkAreaRevsUpdated, giMfgTargetNotFound, giActDsetsAttached}) {
      EXPECT_EQ(counter, 0);
    }
  }
  gpszMode = nullptr;
  giCCCreated = giSCToCfgAttach = 3;
  init_mfg();
  EXPECT_EQ(giCCCreated, 0);
  EXPECT_EQ(giSCToCfgAttach, 0);
}

/* Report mode switches off every create and update switch but those of the
** activity forms and datasets; the LINK switches keep their values. */
TEST(MfgSetup, ReportModeSwitchesOffCreateAndUpdate) {
  start_run();
  const char *kept[] = {"CREATE ACTIVITY FORMS",    "UPDATE ACTIVITY FORMS",
                        "CREATE ACTIVITY DATASETS", "UPDATE ACTIVITY DATASETS",
                        "LINK OP TO PROCESS",       "LINK PRODUCT TO PROCESS",
                        "LINK PLANT TO PROCESS"};
  for (const char *name : kept) ASSERT_EQ(offer(name, "ON"), 1);
  const char *off[] = {
      "UPDATE PROCESSES",   "UPDATE PROCESS REVS", "UPDATE OPERATIONS",    "UPDATE OEPRATION REVS",
      "UPDATE ACTIVITIES",  "UPDATE WORKAREAS",    "UPDATE WORKAREA REVS", "CREATE CC ALWAYS",
      "UPDATE CC",          "UPDATE SC",           "UPDATE CFG CONTEXT",   "UPDATE CC STRUCTURE",
      "UPDATE SC STRUCTURE"};
  for (const char *name : off) ASSERT_EQ(offer(name, "ON"), 1);
  giReportMode = 1;
  testing::internal::CaptureStdout();
  QOR_UPL_report_mode_setup();
  testing::internal::GetCapturedStdout();
  giReportMode = 0;
  int *const switched[] = {&giCreateProcesses,
                           &giUpdateProcesses,
                           &giCreateProcessRevs,
                           &giUpdateProcessRevs,
                           &giCreateOperations,
                           &giUpdateOperations,
                           &giCreateOperationRevs,
                           &giUpdateOperationRevs,
                           &giCreateActivities,
                           &giUpdateActivities,
                           &giCreateWorkAreas,
                           &giUpdateWorkAreas,
                           &giCreateWorkAreaRevs,
                           &giUpdateWorkAreaRevs,
                           &giCreateCC,
                           &giCreateCCAlways,
                           &giUpdateCC,
                           &giCreateSC,
                           &giUpdateSC,
                           &giCreateCfgContext,
                           &giUpdateCfgContext,
                           &giCreateCCStructure,
                           &giUpdateCCStructure,
                           &giCreateSCStructure,
                           &giUpdateSCStructure};
  for (int *flag : switched) EXPECT_EQ(*flag, 0);
  for (int flag : {giCreateActivityForms, giUpdateActivityForms, giCreateActivityDatasets,
                   giUpdateActivityDatasets, giLinkOpToProcess, giLinkProductToProcess,
                   giLinkPlantToProcess}) {
    EXPECT_EQ(flag, 1);
  }
}
