/*
** The registry of the mode modules.
*/
#include "qor_register_modules.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_options.h"
#include "upload_boms.h"
#include "upload_files.h"
#include "upload_folders.h"
#include "upload_forms.h"
#include "upload_identifiers.h"
#include "upload_items.h"
#include "upload_kivra.h"
#include "upload_mfg.h"
#include "upload_pom_objects.h"
#include "upload_projects.h"
#include "upload_relations.h"
#include "upload_workflow.h"

/* ---- the tables ----
** A module adds its rows here: its record to the module table, its mode
** words to the mode table and its family's help printer to the usage
** table, each in the order of the other rows. */

/* The mode families and their help printers. */
static const std::vector<QOR_UPL_usage_t> saUsageTable = {
    {"ITEMS", usage_items},    {"BOM", usage_bom},           {"FOLDERS", usage_folders},
    {"DATASETS", usage_files}, {"FORMS", usage_form},        {"RELATIONS", usage_rel},
    {"KIVRA", usage_kivra},    {"PROJECTS", usage_projects}, {"IDENTIFIERS", usage_identifiers},
    {"MFG", usage_mfg},        {"WORKFLOW", usage_workflow}, {"POM", usage_pom},
};

/* The modules, in the order in which the fan-outs call them: the forms
** module first, so that the form columns are always its own. A slot whose
** callback comes with its mode's line handling holds QOR_UPL_module_no_step
** (QOR_UPL_module_no_create for create) until then. */
static const std::vector<QOR_UPL_module_t> saModuleTable = {
    {"Forms", check_args_form, form_read_preferences, record_settings_form, check_fields_form,
     read_cfg_form, process_fld_form, create_form, print_summary_form, set_defaults_form,
     QOR_UPL_module_no_init},
    {"Folders", check_args_folders, folders_read_preferences, record_settings_folders,
     check_fields_folders, read_cfg_folders, process_fld_folders, create_folders,
     print_summary_folders, set_defaults_folders, QOR_UPL_module_no_init},
    {"Datasets", check_args_files, files_read_preferences, record_settings_files,
     check_fields_files, read_cfg_files, process_fld_files, create_files, print_summary_files,
     set_defaults_files, QOR_UPL_module_no_init},
    {"Relations", check_args_rel, rel_read_preferences, record_settings_rel, check_fields_rel,
     read_cfg_rel, process_fld_rel, create_rel, print_summary_rel, set_defaults_rel,
     init_relations},
    {"Projects", check_args_projects, projects_read_preferences, record_settings_projects,
     check_fields_projects, read_cfg_projects, process_fld_projects, create_projects,
     print_summary_projects, set_defaults_projects, init_projects},
    {"Kivra", check_args_kivra, kivra_read_preferences, record_settings_kivra, check_fields_kivra,
     read_cfg_kivra, process_fld_kivra, create_kivra, print_summary_kivra, set_defaults_kivra,
     init_kivra},
    {"Identifiers", check_args_identifiers, identifiers_read_preferences,
     record_settings_identifiers, check_fields_identifiers, read_cfg_identifiers,
     process_fld_identifiers, create_identifiers, print_summary_identifiers,
     set_defaults_identifiers, init_identifiers},
    {"Mfg", check_args_mfg, mfg_read_preferences, record_settings_mfg, check_fields_mfg,
     read_cfg_mfg, process_fld_mfg, create_mfg, print_summary_mfg, set_defaults_mfg, init_mfg},
    {"Workflow", check_args_workflow, workflow_read_preferences, record_settings_workflow,
     check_fields_workflow, read_cfg_workflow, process_fld_workflow, create_workflow,
     print_summary_workflow, set_defaults_workflow, init_workflow},
    {"Pom", check_args_pom, pom_read_preferences, record_settings_pom, check_fields_pom,
     read_cfg_pom, process_fld_pom, create_pom, print_summary_pom, set_defaults_pom, init_pom},
};

/* The mode words that select a module. */
static const std::vector<QOR_UPL_mode_t> saModeTable = {
    {"FOLDER_CREATE", "Folders"},
    {"FOLDER_INSERT", "Folders"},
    {"CREATE_FORMS", "Forms"},
    {"UPDATE_FORMS", "Forms"},
    {"FORMS", "Forms"},
    {"DATASETS", "Datasets"},
    {"RELATIONS", "Relations"},
    {"KIVRA", "Kivra"},
    {"PROJECTS", "Projects"},
    {"IDENTIFIERS", "Identifiers"},
    {"MFG", "Mfg"},
    {"WORKFLOW", "Workflow"},
    {"POM", "Pom"},
};

/* The modules whose settings the settings report of a module's mode also
** shows, after the module's own, because the module uses their code. */
typedef struct extra_settings_s {
  const char *pszModuleName;
  const char *apszAlsoShown[3]; /* module names, null after the last */
} extra_settings_t;

static const extra_settings_t saExtraSettings[] = {
    {"Datasets", {"Forms", "Relations", nullptr}},
    {"Forms", {"Relations", nullptr, nullptr}},
    {"Mfg", {"Datasets", "Forms", "Relations"}},
};

/* ---- the registry state ---- */

const QOR_UPL_usage_t *gpUsageTable = nullptr;
int giUsageCount = 0;
const QOR_UPL_module_t *gpModuleTable = nullptr;
int giModuleCount = 0;
const QOR_UPL_mode_t *gpModeTable = nullptr;
int giModeCount = 0;

const char *gpszCurrentModule = nullptr;
QOR_UPL_module_fn_t gfnCheckArgs = nullptr;
QOR_UPL_module_fn_t gfnReadPreferences = nullptr;
QOR_UPL_module_fn_t gfnRecordSettings = nullptr;
QOR_UPL_module_fn_t gfnCheckFields = nullptr;
QOR_UPL_read_cfg_fn_t gfnReadCfg = nullptr;
QOR_UPL_process_fld_fn_t gfnProcessFld = nullptr;
QOR_UPL_module_fn_t gfnCreate = nullptr;
QOR_UPL_module_fn_t gfnPrintSummary = nullptr;
QOR_UPL_module_fn_t gfnSetDefaults = nullptr;

int QOR_UPL_module_no_init(void) {
  QOR_TRACE_ENTER("QOR_UPL_module_no_init");
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_module_no_step(void) { return 0; }

/* Until a module's mode can handle a line, its line is refused as an error
** of the line (and so copied into the repeat file), never reported as
** done. */
int QOR_UPL_module_no_create(void) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s mode is not available in this build - line not processed",
                gpszMode != nullptr ? gpszMode : "");
  QOR_UPL_store_error(gszErrorText);
  return 0;
}

/* Empties the nine current-callback slots. */
static void clear_current_callbacks(void) {
  gfnCheckArgs = nullptr;
  gfnReadPreferences = nullptr;
  gfnRecordSettings = nullptr;
  gfnCheckFields = nullptr;
  gfnReadCfg = nullptr;
  gfnProcessFld = nullptr;
  gfnCreate = nullptr;
  gfnPrintSummary = nullptr;
  gfnSetDefaults = nullptr;
}

void QOR_UPL_register_functions(void) {
  QOR_TRACE_ENTER("QOR_UPL_register_functions");
  gpUsageTable = nullptr;
  gpModuleTable = nullptr;
  gpModeTable = nullptr;
  clear_current_callbacks();

  gpUsageTable = saUsageTable.data();
  giUsageCount = (int)saUsageTable.size();
  gpModuleTable = saModuleTable.data();
  giModuleCount = (int)saModuleTable.size();
  gpModeTable = saModeTable.data();
  giModeCount = (int)saModeTable.size();
  QOR_TRACE("Number of Usage functions registered = [%d]\n", giUsageCount);
  QOR_TRACE("Number of Module functions registered = [%d]\n", giModuleCount);
  QOR_TRACE("Number of Module modes registered = [%d]\n", giModeCount);
  QOR_TRACE_LEAVE();
}

/* The first row of the mode table with exactly the word; null when none. */
static const QOR_UPL_mode_t *find_mode_row(const char *pszMode) {
  if (pszMode == nullptr) return nullptr;
  for (int i = 0; i < giModeCount; i++) {
    if (std::strcmp(gpModeTable[i].pszModeName, pszMode) == 0) return &gpModeTable[i];
  }
  return nullptr;
}

/* The first record of the module table with exactly the name; null when
** none. */
static const QOR_UPL_module_t *find_module(const char *pszModuleName) {
  if (pszModuleName == nullptr) return nullptr;
  for (int i = 0; i < giModuleCount; i++) {
    if (std::strcmp(gpModuleTable[i].pszModuleName, pszModuleName) == 0) return &gpModuleTable[i];
  }
  return nullptr;
}

int QOR_UPL_find_mode(const char *pszMode) {
  QOR_TRACE_ENTER("QOR_UPL_find_mode");
  const QOR_UPL_mode_t *pMode = find_mode_row(pszMode);
  gpszCurrentModule = pMode != nullptr ? pMode->pszModuleName : nullptr;
  QOR_TRACE("Mode [%s] module = [%s]\n", pszMode != nullptr ? pszMode : "NULL",
            gpszCurrentModule != nullptr ? gpszCurrentModule : "NULL");
  QOR_TRACE_LEAVE();
  return pMode != nullptr ? 0 : 1;
}

/* The current module is set only together with its callbacks, so that a
** current module always has them. */
void QOR_UPL_get_functions(const char *pszMode) {
  QOR_TRACE_ENTER("QOR_UPL_get_functions");
  gpszCurrentModule = nullptr;
  const QOR_UPL_mode_t *pMode = find_mode_row(pszMode);
  const QOR_UPL_module_t *pModule = pMode != nullptr ? find_module(pMode->pszModuleName) : nullptr;
  if (pModule == nullptr) {
    QOR_TRACE("NO MODULE Found for mode [%s]\n", pszMode != nullptr ? pszMode : "NULL");
    QOR_TRACE_LEAVE();
    return;
  }
  gpszCurrentModule = pModule->pszModuleName;
  gfnCheckArgs = pModule->check_args;
  gfnReadPreferences = pModule->read_preferences;
  gfnRecordSettings = pModule->record_settings;
  gfnCheckFields = pModule->check_fields;
  gfnReadCfg = pModule->read_cfg;
  gfnProcessFld = pModule->process_fld;
  gfnCreate = pModule->create;
  gfnPrintSummary = pModule->print_summary;
  gfnSetDefaults = pModule->set_defaults;
  QOR_TRACE("Module [%s] found for mode [%s]\n", gpszCurrentModule, pszMode);
  QOR_TRACE_LEAVE();
}

/* The family names are matched by a case-sensitive substring search, so
** "M" matches every family with an M in its name. */
void QOR_UPL_module_usage(const char *pszText) {
  QOR_TRACE_ENTER("QOR_UPL_module_usage");
  int iMatched = 0;
  for (int i = 0; i < giUsageCount; i++) {
    if (pszText != nullptr && std::strstr(gpUsageTable[i].pszModeName, pszText) == nullptr)
      continue;
    gpUsageTable[i].usage();
    iMatched = 1;
  }
  if (pszText != nullptr && std::strcmp(pszText, "ARGS") != 0 && iMatched == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "\nHELP ERROR: No specific help found for [%s]!\n",
                  pszText);
    write_msg();
    std::snprintf(gszMsg, sizeof gszMsg, "%s", "            Try one of the following...\n\n");
    write_msg();
    for (int i = 0; i < giUsageCount; i++) {
      std::snprintf(gszMsg, sizeof gszMsg, "\t\t%s\n", gpUsageTable[i].pszModeName);
      write_msg();
    }
  }
  QOR_TRACE_LEAVE();
}

/* ---- the fan-outs ---- */

/* The switches that modules share and their start values. */
typedef struct module_start_value_s {
  int *piSetting;
  int iValue;
} module_start_value_t;

static const module_start_value_t saModuleStartValues[] = {
    {&giCutRelations, 0},
    {&giPasteRelations, 1},
    {&giCreateForms, 1},
    {&giUpdateForms, 1},
    {&gdaDSActions.CreateDataset, 1},
    {&gdaDSActions.UpdateDataset, 0},
    {&gdaDSActions.ReviseDataset, 0},
    {&gdaDSActions.RemoveRef, 0},
    {&gdaDSActions.AddRef, 1},
    {&gdaDSActions.LeaveRef, 0},
    {&gdaDSActions.AttachDataset, 1},
    {&gdaDSActions.NewDataset, 0},
    {&gdaDSActions.NewVersion, 0},
    {&giDuplicateDatasetNames, 0},
};

/* Settings that several modules share get their start values here, after
** every init, so that no module's init can undo them. */
void QOR_UPL_modules_init(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_init");
  QOR_TRACE("[%d] module init functions to run\n", giModuleCount);
  for (int i = 0; i < giModuleCount; i++) gpModuleTable[i].init();
  for (const module_start_value_t &start : saModuleStartValues) *start.piSetting = start.iValue;
  QOR_TRACE_LEAVE();
}

/* The modules' create and update switches that report mode turns off. */
static int *const sapiModuleSwitches[] = {
    &giCutRelations, &giPasteRelations, &giCreateDataset,   &giUpdateDataset,
    &giCreateForms,  &giUpdateForms,    &giCreateWFProcess, &giUpdateWFProcess,
};
static char **const sappszModuleClassLists[] = {&gpszCreatePomObjects, &gpszUpdatePomObjects};

void QOR_UPL_modules_report_mode(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_report_mode");
  for (int *piSwitch : sapiModuleSwitches) *piSwitch = 0;
  for (int i = 0; i < giMfgReportModeSwitchCount; i++) *gapiMfgReportModeSwitches[i] = 0;
  for (char **ppszList : sappszModuleClassLists) QOR_UPL_clear_module_text(ppszList);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_modules_read_prefs(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_read_prefs");
  QOR_TRACE("[%d] read prefs functions to run\n", giModuleCount);
  for (int i = 0; i < giModuleCount; i++) gpModuleTable[i].read_preferences();
  QOR_TRACE_LEAVE();
}

void QOR_UPL_modules_set_defaults(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_set_defaults");
  QOR_TRACE("[%d] set defaults functions to run\n", giModuleCount);
  for (int i = 0; i < giModuleCount; i++) gpModuleTable[i].set_defaults();
  QOR_TRACE_LEAVE();
}

/* Modules are asked whatever the mode: an option of another mode's module
** is still taken and echoed. */
void QOR_UPL_modules_read_cfg(const char *pszName, const char *pszValue, const char *pszTag,
                              int *piUsed) {
  QOR_TRACE_ENTER("QOR_UPL_modules_read_cfg");
  QOR_TRACE("[%d] read_cfg functions to run\n", giModuleCount);
  for (int i = 0; i < giModuleCount; i++) {
    *piUsed = gpModuleTable[i].read_cfg(pszName, pszValue, pszTag);
    if (*piUsed != 0) {
      QOR_TRACE("Used.\n");
      break;
    }
  }
  QOR_TRACE_LEAVE();
}

void QOR_UPL_modules_process_fld(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("QOR_UPL_modules_process_fld");
  QOR_TRACE("[%d] process field functions to run\n", giModuleCount);
  for (int i = 0; i < giModuleCount && *piClaimed == 0; i++) {
    gpModuleTable[i].process_fld(pszFieldName, iPosition, piClaimed);
  }
  QOR_TRACE_LEAVE();
}

/* The current module's settings, then those of the modules whose code it
** uses, as far as those modules are in the table. */
void QOR_UPL_modules_record_settings(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_record_settings");
  QOR_TRACE("[%d] record settings functions to run\n", giModuleCount);
  if (gpszCurrentModule == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_modules_record_settings( No module )");
    return;
  }
  for (int i = 0; i < giModuleCount; i++) {
    if (std::strcmp(gpModuleTable[i].pszModuleName, gpszCurrentModule) == 0) {
      gpModuleTable[i].record_settings();
    }
  }
  for (const extra_settings_t &extra : saExtraSettings) {
    if (std::strcmp(extra.pszModuleName, gpszCurrentModule) != 0) continue;
    for (const char *pszOther : extra.apszAlsoShown) {
      const QOR_UPL_module_t *pOther = find_module(pszOther);
      if (pOther != nullptr) pOther->record_settings();
    }
  }
  QOR_TRACE_LEAVE();
}
