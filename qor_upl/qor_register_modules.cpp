/*
** The registry of the mode modules.
*/
#include "qor_register_modules.h"

#include <vector>

#include "qor_trace.h"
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
     print_summary_folders, set_defaults_folders, init_folders},
    {"Datasets", check_args_files, files_read_preferences, record_settings_files,
     check_fields_files, read_cfg_files, process_fld_files, create_files, print_summary_files,
     set_defaults_files, init_files},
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
