/*
** Workflow module: settings, workflow columns and the header check; the
** process service of the items code.
*/
#include "upload_workflow.h"

#include <cstdio>
#include <cstring>

#include "qor_data_upload.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_summary.h"
#include "qor_upl_usage.h"

QOR_UPL_wf_pos_t wf_pos;

int giCreateWFProcess = 1;
int giCreateWFProcessAlways = 0;
int giUpdateWFProcess = 0;
int giInitiateWF = 1;
int giWFIndividualProcesses = 1;
char *gpszWFProcessTpl = nullptr;
char *gpszWFAttachType = nullptr;
char *gpszWFAttachObject = nullptr;

/* The start texts, each in an array of its own. */
static char sszAttachTarget[] = "TARGET";
static char sszAttachRev[] = "REV";

static const QOR_UPL_module_option_t saWfOptions[] = {
    {"CREATE WF PROCESS", QOR_MODULE_ON, nullptr, &giCreateWFProcess},
    {"CREATE WF PROCESS ALWAYS", QOR_MODULE_ON, nullptr, &giCreateWFProcessAlways},
    {"UPDATE WF PROCESS", QOR_MODULE_ON, nullptr, &giUpdateWFProcess},
    {"WORKFLOW INITIATE PROCESS", QOR_MODULE_ON, nullptr, &giInitiateWF},
    {"WORKFLOW INDIVIDUAL PROCESSES", QOR_MODULE_ON, nullptr, &giWFIndividualProcesses},
    {"WORKFLOW TEMPLATE", QOR_MODULE_TEXT, &gpszWFProcessTpl, nullptr},
    {"WORKFLOW ATTACH TYPE", QOR_MODULE_TEXT, &gpszWFAttachType, nullptr},
    {"WORKFLOW ATTACH OBJECT", QOR_MODULE_TEXT, &gpszWFAttachObject, nullptr},
};

static const QOR_UPL_module_field_t saWfFields[] = {
    {"WFProcessName", &wf_pos.WFProcessName},   {"WFProcessDesc", &wf_pos.WFProcessDesc},
    {"WFProcessTpl", &wf_pos.WFProcessTpl},     {"WFProcessOwner", &wf_pos.WFProcessOwner},
    {"WFProcessGroup", &wf_pos.WFProcessGroup}, {"WFAttachType", &wf_pos.WFAttachType},
    {"WFAttachObject", &wf_pos.WFAttachObject}, {"WFInitiate", &wf_pos.WFInitiate},
};

static const QOR_UPL_settings_row_t saWfSettings[] = {
    {QOR_SETTING_FLAG, "CREATE WF PROCESS", nullptr, &giCreateWFProcess, nullptr},
    {QOR_SETTING_FLAG, "CREATE WF PROCESS ALWAYS", nullptr, &giCreateWFProcessAlways, nullptr},
    {QOR_SETTING_FLAG, "UPDATE WF PROCESS", nullptr, &giUpdateWFProcess, nullptr},
    {QOR_SETTING_FLAG, "WORKFLOW INITIATE PROCESS", nullptr, &giInitiateWF, nullptr},
    {QOR_SETTING_FLAG, "WORKFLOW INDIVIDUAL PROCESSES", nullptr, &giWFIndividualProcesses, nullptr},
    {QOR_SETTING_TEXT, "WORKFLOW TEMPLATE", &gpszWFProcessTpl, nullptr, nullptr},
    {QOR_SETTING_TEXT, "WORKFLOW ATTACH TYPE", &gpszWFAttachType, nullptr, nullptr},
    {QOR_SETTING_TEXT, "WORKFLOW ATTACH OBJECT", &gpszWFAttachObject, nullptr, nullptr},
};

/* The counters of the process summary rows, zeroed at start-up. */
static int *const sapiWfCounters[] = {
    &giWFProcessCreated,           &giWFProcessCreatedFailed, &giWFProcessCreatedErrors,
    &giWFProcessUpdated,           &giWFProcessUpdatedFailed, &giWFProcessAttachments,
    &giWFProcessAttachmentsFailed, &giWFProcessNotFound,
};

static bool no_process_name(void) { return wf_pos.WFProcessName == 0; }
/* New processes need a template from the header or the options. */
static bool no_template(void) {
  return giCreateWFProcess != 0 && wf_pos.WFProcessTpl == 0 && qor_is_empty(gpszWFProcessTpl);
}

/* The header checks, in order. */
static const QOR_UPL_module_check_t saWfChecks[] = {
    {no_process_name, "\nHEADER ERROR\n\n", "No WFProcessName field defined\n",
     "\nThe input file must include a 'WFProcessName' field!\n\n"},
    {no_template, "\nHEADER ERROR\n\n",
     "No WFProcessTpl field defined with CREATE WF PROCESS = ON\n",
     "\nThe input file must include a 'WFProcessTpl' field or be set in CFG with the WORKFLOW "
     "TEMPLATE option!\n\n"},
};

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

int init_workflow(void) {
  QOR_TRACE_ENTER("init_workflow");
  std::memset(&wf_pos, 0, sizeof wf_pos);
  giCreateWFProcess = giInitiateWF = giWFIndividualProcesses = 1;
  giCreateWFProcessAlways = giUpdateWFProcess = 0;
  QOR_UPL_clear_module_text(&gpszWFProcessTpl);
  gpszWFAttachType = sszAttachTarget;
  gpszWFAttachObject = sszAttachRev;
  for (int *piCounter : sapiWfCounters) *piCounter = 0;
  QOR_TRACE_LEAVE();
  return 0;
}

int check_args_workflow(void) { return 0; }
int workflow_read_preferences(void) { return 0; }
int print_summary_workflow(void) { return 0; }

/* The texts are kept as written: the engine compares them exactly. */
int read_cfg_workflow(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_workflow");
  int iTaken = QOR_UPL_apply_module_option(saWfOptions, COUNT_OF(saWfOptions), pszName, pszValue,
                                           pszTag) != nullptr;
  QOR_TRACE_LEAVE();
  return iTaken;
}

void process_fld_workflow(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_workflow");
  QOR_UPL_take_module_field(saWfFields, COUNT_OF(saWfFields), pszFieldName, iPosition, piClaimed);
  QOR_TRACE_LEAVE();
}

/* The counters are zeroed by init: the items code of any mode counts
** processes from the first line on. */
int set_defaults_workflow(void) {
  QOR_TRACE_ENTER("set_defaults_workflow");
  QOR_UPL_narrow_mode("WORKFLOW", 14);
  QOR_TRACE_LEAVE();
  return 0;
}

int record_settings_workflow(void) {
  QOR_TRACE_ENTER("record_settings_workflow");
  QOR_UPL_write_settings_block("  << WORKFLOW Settings >>\n\n", saWfSettings,
                               COUNT_OF(saWfSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

int check_fields_workflow(void) {
  QOR_TRACE_ENTER("check_fields_workflow");
  QOR_UPL_run_module_checks(saWfChecks, COUNT_OF(saWfChecks));
  QOR_TRACE_LEAVE();
  return 0;
}

/* The usage says "Default is OFF." for WORKFLOW INITIATE PROCESS, as it
** always has; the setting starts ON. */
void usage_workflow(void) {
  std::printf("\n");
  std::printf("       WORKFLOW\n");
  std::printf("       ========\n");
  std::printf("\n");
  std::printf("       Used to create and update workflow processes.\n");
  std::printf("\n");
  std::printf("       Configuration Options...\n");
  QOR_UPL_usage_option("CREATE WF PROCESS", "ON|OFF",
                       "Controls if a new process should be created.", "Default is ON.", nullptr);
  QOR_UPL_usage_option("CREATE WF PROCESS ALWAYS", "ON|OFF",
                       "Controls if a new process should always be created",
                       "even if one already exists with the same name.", "Default is OFF.");
  QOR_UPL_usage_option("UPDATE WF PROCESS", "ON|OFF",
                       "Controls if an existing process should be updated.", "Default is OFF.",
                       nullptr);
  QOR_UPL_usage_option("WORKFLOW INITIATE PROCESS", "ON|OFF",
                       "Controls if a new process should be initiated.", "Default is OFF.",
                       nullptr);
  QOR_UPL_usage_option("WORKFLOW TEMPLATE", "Workflow Process Template.",
                       "Specifies the WF Process Template for new processes.", nullptr, nullptr);
  QOR_UPL_usage_option(
      "WORKFLOW ATTACH OBJECT", "ITEM|REV", "Specifies whether the item or rev should be attached.",
      "Only relevant if ItemID field is specified in data file.", "Default is REV.");
  QOR_UPL_usage_option("WORKFLOW ATTACH TYPE", "TARGET|REFERENCE",
                       "Specifies whether an object should be attached",
                       "as a target or reference to the wf process.", "Default is TARGET.");
  std::printf("\n     Field Options...\n");
  QOR_UPL_usage_field("WFProcessName", "WF Process Name", nullptr, nullptr);
  QOR_UPL_usage_field("WFProcessDesc", "WF Process Description", nullptr, nullptr);
  QOR_UPL_usage_field("WFProcessTpl", "WF Process Template", nullptr, nullptr);
  QOR_UPL_usage_field("WFProcessOwner", "WF Process Owning User ID", nullptr, nullptr);
  QOR_UPL_usage_field("WFProcessGroup", "WF Process Owning Group", nullptr, nullptr);
  QOR_UPL_usage_field("WFAttachType", "Workflow attachment type", "Values are TARGET|REFERENCE",
                      nullptr);
  QOR_UPL_usage_field("WFAttachObject", "Object Type to attach to WF Process",
                      "Values are ITEM|REV", nullptr);
  QOR_UPL_usage_field("WFInitiate", "Initiate Workflow Process", "Values are YES|NO", nullptr);
  std::printf("\n");
}

int QOR_UPL_WF_create_wf_for_object(QOR_UPL_item_data_t *pidItem, tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_WF_create_wf_for_object");
  (void)tObject;
  std::snprintf(gszMsg, sizeof gszMsg,
                "Workflow processes are not available in this build - no process started for "
                "'%s'",
                pidItem != nullptr ? pidItem->ItemID : "");
  QOR_UPL_store_error(gszMsg);
  QOR_TRACE_LEAVE();
  return 0;
}
