/* The module registry: tables, mode lookup, fan-outs and the order of the
** module callbacks over a run, with test modules that record their calls. */
#include "qor_register_modules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "qor_upl_args.h"
#include "qor_upl_defaults.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_setup.h"
#include "velmora_fixture.h"

namespace {
/* Every callback of a test module appends "<module> <slot>". */
std::vector<std::string> calls;
const char *const kNames[] = {"Alpha", "Beta", "Datasets", "Forms", "Relations", "Mfg"};
/* The option each module takes, and the field each claims. */
const char *const kOptions[] = {"ALPHA OPTION", "BETA OPTION", "", "", "", ""};
const char *const kFields[] = {"AlphaField", "BetaField", "", "", "", ""};

void record(int n, const char *slot) { calls.push_back(std::string(kNames[n]) + " " + slot); }

/* The callbacks without arguments, by slot. */
const char *const kSlots[] = {"check_args", "read_preferences", "record_settings", "check_fields",
                              "create",     "print_summary",    "set_defaults",    "init"};
template <int N, int S>
int slot_t() {
  record(N, kSlots[S]);
  return 0;
}
template <int N>
int read_cfg_t(const char *name, const char *value, const char *tag) {
  record(N, "read_cfg");
  return std::string(name) == kOptions[N] && std::string(value) == "ON" &&
         std::string(tag) == "CFG";
}
template <int N>
void process_fld_t(const char *field, int position, int *claimed) {
  record(N, "process_fld");
  if (std::string(field) == kFields[N] && position > 0) *claimed = 1;
}

template <int N>
QOR_UPL_module_t module() {
  return {kNames[N],        slot_t<N, 0>, slot_t<N, 1>, slot_t<N, 2>, slot_t<N, 3>, read_cfg_t<N>,
          process_fld_t<N>, slot_t<N, 4>, slot_t<N, 5>, slot_t<N, 6>, slot_t<N, 7>};
}

const QOR_UPL_module_t kModules[] = {module<0>(), module<1>(), module<2>(),
                                     module<3>(), module<4>(), module<5>()};
const QOR_UPL_mode_t kModes[] = {
    {"ALPHA_MODE", "Alpha"},  {"ALPHA_TOO", "Alpha"},   {"BETA_MODE", "Beta"},
    {"DATASETS", "Datasets"}, {"FORMS", "Forms"},       {"RELATIONS", "Relations"},
    {"MFG", "Mfg"},           {"LOST", "NoSuchModule"},
};

void usage_items() { std::printf("<items>"); }
void usage_bom() { std::printf("<bom>"); }
void usage_pom() { std::printf("<pom>"); }
const QOR_UPL_usage_t kUsage[] = {{"ITEMS", usage_items}, {"BOM", usage_bom}, {"POM", usage_pom}};

/* The test tables in place of the registered ones; iModules rows of the
** module table. */
void install(int iModules = 2) {
  QOR_UPL_register_functions();
  gpModuleTable = kModules;
  giModuleCount = iModules;
  gpModeTable = kModes;
  giModeCount = (int)(sizeof kModes / sizeof kModes[0]);
  gpUsageTable = kUsage;
  giUsageCount = 3;
  calls.clear();
}

char szMode[32];
void select(const char *pszMode) {
  std::snprintf(szMode, sizeof szMode, "%s", pszMode);
  gpszMode = szMode;
  giModeSelected = 0;
  QOR_UPL_set_mode();
}

std::string usage_of(const char *pszText) {
  testing::internal::CaptureStdout();
  QOR_UPL_module_usage(pszText);
  return testing::internal::GetCapturedStdout();
}
}  // namespace

/* The registered modules, in the order of the fan-outs, every slot a
** function, and the thirteen mode words that select them. A module's
** option and field are still taken. */
TEST(Registry, RegisteredModulesAndTheirModeWords) {
  QOR_UPL_register_functions();
  std::vector<std::string> names;
  for (int i = 0; i < giModuleCount; i++) {
    const QOR_UPL_module_t &m = gpModuleTable[i];
    names.push_back(m.pszModuleName);
    for (QOR_UPL_module_fn_t fn :
         {m.check_args, m.read_preferences, m.record_settings, m.check_fields, m.create,
          m.print_summary, m.set_defaults, m.init})
      EXPECT_NE(fn, nullptr) << m.pszModuleName;
    EXPECT_NE(m.read_cfg, nullptr);
    EXPECT_NE(m.process_fld, nullptr);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"Forms", "Folders", "Datasets", "Relations", "Projects",
                                      "Kivra", "Identifiers", "Mfg", "Workflow", "Pom"}));
  std::vector<std::string> modes;
  for (int i = 0; i < giModeCount; i++)
    modes.push_back(std::string(gpModeTable[i].pszModeName) + ">" + gpModeTable[i].pszModuleName);
  EXPECT_EQ(modes, (std::vector<std::string>{
                       "FOLDER_CREATE>Folders", "FOLDER_INSERT>Folders", "CREATE_FORMS>Forms",
                       "UPDATE_FORMS>Forms", "FORMS>Forms", "DATASETS>Datasets",
                       "RELATIONS>Relations", "KIVRA>Kivra", "PROJECTS>Projects",
                       "IDENTIFIERS>Identifiers", "MFG>Mfg", "WORKFLOW>Workflow", "POM>Pom"}));
  for (int i = 0; i < giUsageCount; i++) EXPECT_NE(gpUsageTable[i].usage, nullptr);
  EXPECT_EQ(QOR_UPL_find_mode("NO_SUCH_MODE"), 1);
  EXPECT_EQ(QOR_UPL_find_mode("forms"), 1);
  EXPECT_EQ(QOR_UPL_find_mode("DATASETS"), 0);
  EXPECT_STREQ(gpszCurrentModule, "Datasets");
  EXPECT_EQ(QOR_UPL_find_mode("FORMS"), 0);
  EXPECT_STREQ(gpszCurrentModule, "Forms");
  EXPECT_EQ(QOR_UPL_find_mode("FOLDER_INSERT"), 0);
  EXPECT_STREQ(gpszCurrentModule, "Folders");
  int used = 0, claimed = 0;
  QOR_UPL_modules_init();
  testing::internal::CaptureStdout();
  QOR_UPL_modules_read_cfg("CREATE FORMS", "OFF", "CFG", &used);
  testing::internal::GetCapturedStdout();
  QOR_UPL_modules_process_fld("FormName", 2, &claimed);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(claimed, 1);
  used = claimed = 0;
  QOR_UPL_modules_read_cfg("NO SUCH OPTION", "x", "CFG", &used);
  QOR_UPL_modules_process_fld("NoSuchField", 3, &claimed);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(claimed, 0);
}

/* The mode table names the module; the match is exact, and the current
** module comes with its callbacks. */
TEST(Registry, ModeWordsSelectTheirModule) {
  install();
  EXPECT_EQ(QOR_UPL_find_mode("ALPHA_TOO"), 0);
  EXPECT_STREQ(gpszCurrentModule, "Alpha");
  EXPECT_EQ(QOR_UPL_find_mode("alpha_mode"), 1);
  EXPECT_EQ(gpszCurrentModule, nullptr);

  qor_data_upload_init();
  install();
  select("beta_mode");
  EXPECT_EQ(geMode, 9);
  EXPECT_STREQ(gpszCurrentModule, "Beta");
  ASSERT_NE(gfnCreate, nullptr);
  gfnCheckArgs();
  gfnCheckFields();
  gfnCreate();
  gfnReadPreferences();
  gfnRecordSettings();
  gfnSetDefaults();
  gfnPrintSummary();
  EXPECT_EQ(gfnReadCfg("BETA OPTION", "ON", "CFG"), 1);
  int claimed = 0;
  gfnProcessFld("BetaField", 4, &claimed);
  EXPECT_EQ(claimed, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"Beta check_args", "Beta check_fields", "Beta create",
                                             "Beta read_preferences", "Beta record_settings",
                                             "Beta set_defaults", "Beta print_summary",
                                             "Beta read_cfg", "Beta process_fld"}));

  /* a built-in mode has no module: the slots stay empty */
  qor_data_upload_init();
  install();
  select("bom");
  EXPECT_EQ(gpszCurrentModule, nullptr);
  EXPECT_EQ(gfnCheckArgs, nullptr);
  EXPECT_EQ(gfnCheckFields, nullptr);
  EXPECT_EQ(gfnCreate, nullptr);

  /* MFG is a BOM-like mode and its module's mode at once */
  qor_data_upload_init();
  install(6);
  select("mfg");
  EXPECT_EQ(giBomLikeMode, 1);
  EXPECT_EQ(geMode, 0);
  EXPECT_STREQ(gpszCurrentModule, "Mfg");

  /* a mode row whose module is missing installs nothing */
  install();
  QOR_UPL_get_functions("LOST");
  EXPECT_EQ(gpszCurrentModule, nullptr);
  EXPECT_EQ(gfnCreate, nullptr);
}

/* An option goes to the modules in table order until one takes it; a field
** likewise until one claims it. Both are offered in every mode. */
TEST(Registry, OptionsAndFieldsAreOfferedInTableOrder) {
  install();
  int used = 0;
  QOR_UPL_modules_read_cfg("ALPHA OPTION", "ON", "CFG", &used);
  EXPECT_NE(used, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha read_cfg"}));

  calls.clear();
  used = 0;
  QOR_UPL_modules_read_cfg("BETA OPTION", "ON", "CFG", &used);
  EXPECT_NE(used, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha read_cfg", "Beta read_cfg"}));

  calls.clear();
  used = 0;
  QOR_UPL_modules_read_cfg("NOBODY'S OPTION", "ON", "DAT", &used);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha read_cfg", "Beta read_cfg"}));

  calls.clear();
  int claimed = 0;
  QOR_UPL_modules_process_fld("AlphaField", 3, &claimed);
  EXPECT_EQ(claimed, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha process_fld"}));

  calls.clear();
  claimed = 0;
  QOR_UPL_modules_process_fld("Unknown", 5, &claimed);
  EXPECT_EQ(claimed, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha process_fld", "Beta process_fld"}));
}

/* The settings report of the datasets, forms and mfg modes also shows the
** settings of the modules whose code they use; built-in modes show none. */
TEST(Registry, RecordSettingsOfTheCurrentModule) {
  struct Case {
    const char *mode;
    std::vector<std::string> expected;
  } cases[] = {
      {"DATASETS",
       {"Datasets record_settings", "Forms record_settings", "Relations record_settings"}},
      {"FORMS", {"Forms record_settings", "Relations record_settings"}},
      {"MFG",
       {"Mfg record_settings", "Datasets record_settings", "Forms record_settings",
        "Relations record_settings"}},
      {"RELATIONS", {"Relations record_settings"}},
      {"ITEMS", {}},
  };
  for (const Case &c : cases) {
    install(6);
    QOR_UPL_get_functions(c.mode);
    calls.clear();
    QOR_UPL_modules_record_settings();
    EXPECT_EQ(calls, c.expected) << c.mode;
  }
  /* a module that uses the code of modules not in the table shows its own */
  install(3);
  QOR_UPL_get_functions("DATASETS");
  calls.clear();
  QOR_UPL_modules_record_settings();
  EXPECT_EQ(calls, (std::vector<std::string>{"Datasets record_settings"}));
}

/* Help for the families whose name contains the text; a text that matches
** none, other than ARGS, lists the families. */
TEST(Registry, ModuleUsage) {
  install();
  EXPECT_EQ(usage_of(nullptr), "<items><bom><pom>");
  EXPECT_EQ(usage_of("M"), "<items><bom><pom>");
  EXPECT_EQ(usage_of("OM"), "<bom><pom>");
  EXPECT_EQ(usage_of("BOM"), "<bom>");
  EXPECT_EQ(usage_of("ARGS"), "");
  EXPECT_EQ(usage_of("bom"),
            "\nHELP ERROR: No specific help found for [bom]!\n"
            "            Try one of the following...\n\n\t\tITEMS\n\t\tBOM\n\t\tPOM\n");
}

namespace {
/* A logged-in run as at its header line, in the given mode. */
class RegistryRun : public qor_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
    qor_test::command_line({"-i=parts.txt"});
    qor_data_upload_init();
    install();
    QOR_UPL_modules_init();
  }
};
}  // namespace

/* Over a run in a module's mode: init of every module at start-up; at the
** header the preferences of every module, the current module's arguments,
** the defaults of every module and the current module's settings, in this
** order; then the header's fields for every module and the current module's
** field check; a data line goes to the current module only. */
TEST_F(RegistryRun, CallbackOrderOverARun) {
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha init", "Beta init"}));
  calls.clear();
  select("BETA_MODE");
  testing::internal::CaptureStdout();
  QOR_UPL_setup();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha read_preferences", "Beta read_preferences",
                                             "Beta check_args", "Alpha set_defaults",
                                             "Beta set_defaults", "Beta record_settings"}));
  calls.clear();
  int claimed = 0;
  QOR_UPL_modules_process_fld("BetaField", 2, &claimed);
  gfnCheckFields();
  gfnCreate();
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha process_fld", "Beta process_fld",
                                             "Beta check_fields", "Beta create"}));
}

/* In a built-in mode only the every-module callbacks run at the header. */
TEST_F(RegistryRun, BuiltInModeRunsNoCurrentModule) {
  calls.clear();
  select("ITEMS");
  testing::internal::CaptureStdout();
  QOR_UPL_setup();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha read_preferences", "Beta read_preferences",
                                             "Alpha set_defaults", "Beta set_defaults"}));
}
