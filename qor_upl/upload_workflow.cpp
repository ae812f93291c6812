/*
** Workflow module: the callbacks that read the settings and workflow
** columns (their values are the engine's, in
** workflow/upload_workflow_engine.cpp) and the header check; the workflow
** mode's line (the process engine, with the process service of the items
** code, is in workflow/).
**
** State: the mode's driver record, written by the line driver from line to
** line and reset, with the engine's run state, by init_workflow at the
** start of every run; the current line's collaboration context record,
** emptied at the start of each line.
*/
#include "upload_workflow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "folders/upload_folders_engine.h"
#include "items/upload_items_engine.h"
#include "mfg/upload_mfg_cc.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_arg_values.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "qor_upl_usage.h"
#include "upload_other_columns.h"
#include "workflow/upload_workflow_internal.h"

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

/* The workflow mode's driver record: its process record and the last
** process name, kept from line to line, reset by init (the items code's is
** the engine's, in workflow/upload_workflow_engine.cpp). */
static wf_driver_t sModeDriver;
/* The current line's collaboration context record: what the context
** services found or made for it, emptied at the start of each line. */
static QOR_UPL_CC_cc_data_t sLineCC;

int init_workflow(void) {
  QOR_TRACE_ENTER("init_workflow");
  std::memset(&wf_pos, 0, sizeof wf_pos);
  giCreateWFProcess = giInitiateWF = giWFIndividualProcesses = 1;
  giCreateWFProcessAlways = giUpdateWFProcess = 0;
  QOR_UPL_clear_module_text(&gpszWFProcessTpl);
  gpszWFAttachType = sszAttachTarget;
  gpszWFAttachObject = sszAttachRev;
  for (int *piCounter : sapiWfCounters) *piCounter = 0;
  /* nothing of an earlier run in this process carries over */
  QOR_UPL_WF_reset_driver(&sModeDriver);
  QOR_UPL_WF_reset_run_state();
  sLineCC = QOR_UPL_CC_cc_data_t();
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
  QOR_UPL_narrow_mode("WORKFLOW", QOR_UPL_MODE_WORKFLOW);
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

static void stop_at_columns_of_no_object(void);

int check_fields_workflow(void) {
  QOR_TRACE_ENTER("check_fields_workflow");
  QOR_UPL_run_module_checks(saWfChecks, COUNT_OF(saWfChecks));
  stop_at_columns_of_no_object();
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

/* ---- the line driver ---- */

static const char *cell(int iPosition) { return iPosition > 0 ? gaszFields[iPosition] : ""; }

/* The line's collaboration context, found or made by the context
** services with their rows switched off, its words left for this row; it
** becomes the object attached. */
static int attach_collaboration_context(QOR_UPL_WF_data_t *pwfData) {
  QOR_UPL_CC_cc_data_t &ccData = sLineCC;
  int iWasDisabled = giOutputDisabled;
  giOutputDisabled = 1;
  QOR_UPL_CC_init_cc_data(&ccData);
  int iStatus = QOR_UPL_CC_get_cc(&ccData);
  giOutputDisabled = iWasDisabled;
  if (iStatus == 0 && ccData.tCC == NULLTAG) QOR_UPL_CC_not_found_error(&ccData);
  if (iStatus != 0 || ccData.tCC == NULLTAG) {
    QOR_UPL_write_line();
    return iStatus;
  }
  /* a context made now goes again with a line held for a process that is
  ** then not made (with the configuration context made with it) */
  if (ccData.iCreated) {
    tag_t atWith[QOR_UPL_WF_MADE_WITH] = {};
    QOR_UPL_CC_made_with(&ccData, atWith);
    QOR_UPL_WF_note_line_object(&sModeDriver, ccData.tCC, atWith, QOR_UPL_CC_remove_made_earlier);
  }
  pwfData->tAttachObject = ccData.tCC;
  iStatus = QOR_UPL_WF_attach_object(pwfData);
  QOR_UPL_write_line();
  return iStatus;
}

/* The line's item or revision, found or made by the items code with its
** rows switched off, its columns left for this row, at the indent of this
** row (the items code's own nesting of a repeated item does not count).
** An item step that fails the line (a value the item left as it is does
** not hold, a detail that could not be set) gives no process anything. */
static int attach_item(QOR_UPL_WF_data_t *pwfData) {
  set_default_item_create_options();
  QOR_UPL_item_data_t idItem;
  init_item_data(&idItem);
  char szMessage[240] = "";
  int iWasDisabled = giOutputDisabled;
  int iIndent = gpolOutputLine->iIndent;
  int iRepeatedBefore = giLineRepeated;
  giOutputDisabled = 1;
  /* the object step's mark is the item step's too (end_object_work) */
  QOR_UPL_ITEMS_hold_found_work(1);
  qor_upl_get_item_data(&idItem, &coOptions, szMessage);
  QOR_UPL_ITEMS_hold_found_work(0);
  bool bItemStepFailed = giLineRepeated != 0 && iRepeatedBefore == 0;
  QOR_UPL_items_made_t made;
  QOR_UPL_ITEMS_note_made(&idItem, &made);
  /* a Folder cell files only an item the step makes */
  if (!bItemStepFailed && QOR_UPL_ITEMS_refuse_folder_of_found(&idItem, &made) != 0)
    bItemStepFailed = true;
  QOR_UPL_WF_note_line_made(&sModeDriver, &idItem, &made, QOR_UPL_ITEMS_remove_made_earlier);
  giOutputDisabled = iWasDisabled;
  gpolOutputLine->iIndent = iIndent;
  pwfData->tAttachObject = QOR_UPL_WF_item_object(pwfData, idItem.ItemTag, idItem.RevTag);
  /* a line failed already gives a process still to be made nothing either */
  bool bGivesNothing = bItemStepFailed || QOR_UPL_WF_line_failed_for_pending(pwfData);
  int iStatus = bGivesNothing ? 0 : QOR_UPL_WF_attach_object(pwfData);
  QOR_UPL_write_line();
  return iStatus;
}

/* A line that names a revision but not its item: nothing can be found to
** attach, the line's request is not carried out. */
static int refuse_revision_without_item(QOR_UPL_WF_data_t *pwfData) {
  bool bItem = std::strcmp(pwfData->szWFAttachObject, "ITEM") == 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, bItem ? "Item" : "ItemRevision", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO ITEM ID!", QOR_UPL_STORE_LIST);
  char szText[QOR_UPL_WF_NAME_MAX + 160];
  std::snprintf(szText, sizeof szText,
                "NO ITEM ID! Revision '%.32s' names no item: nothing is attached to WF process "
                "'%s'!",
                cell(rev_pos.ID), pwfData->szWFProcessName);
  QOR_UPL_store_error(szText);
  QOR_UPL_write_line();
  return -1;
}

/* Each object of the contents folder, in the folder's order; with
** individual processes each gets a process of its own. */
static int attach_folder_contents(QOR_UPL_WF_data_t *pwfData) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE,
                       cell(folder_pos.FolderType)[0] != '\0' ? cell(folder_pos.FolderType)
                                                              : qor_text_or_empty(gpszFolderType),
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, cell(folder_pos.FolderContents), QOR_UPL_STORE_REPLACE);
  int iStatus =
      QOR_UPL_FL_get_folder_contents(&pwfData->iAttachObjectCount, &pwfData->ptAttachObjects);
  bool bObjectRows = giVerboseOutput != 0 || pwfData->iIndividualProcesses != 0;
  if (bObjectRows) {
    QOR_UPL_write_line();
    gpolOutputLine->iIndent++;
  }
  for (int i = 0; pwfData->ptAttachObjects != nullptr && i < pwfData->iAttachObjectCount; i++) {
    pwfData->tAttachObject = pwfData->ptAttachObjects[i];
    if (bObjectRows) {
      QOR_UPL_object_data_t odObject;
      QOR_UPL_init_object_data(&odObject);
      odObject.tObject = pwfData->tAttachObject;
      QOR_UPL_get_object_data(&odObject, 1);
    }
    int iAttach = QOR_UPL_WF_attach_object(pwfData);
    if (iAttach != 0) iStatus = iAttach;
    if (pwfData->iIndividualProcesses != 0) {
      pwfData->iInitiated = 0;
      QOR_UPL_write_line();
      gpolOutputLine->iIndent++;
      int iInitiate = QOR_UPL_WF_initiate_wf(pwfData);
      if (iInitiate != 0) iStatus = iInitiate;
      QOR_UPL_write_line();
      gpolOutputLine->iIndent--;
      QOR_UPL_WF_forget_process(pwfData);
    }
    if (giVerboseOutput != 0) QOR_UPL_write_line();
  }
  if (bObjectRows) gpolOutputLine->iIndent--;
  QOR_UPL_write_line();
  QOR_FREE(pwfData->ptAttachObjects);
  pwfData->iAttachObjectCount = 0;
  return iStatus;
}

/* The sources of a line's objects, in the order in which the first one the
** line has decides: a collaboration context, an item or revision, or the
** contents of a folder; a revision without its item names an object that
** cannot be had. */
typedef struct wf_source_s {
  int (*pfnColumn)(void);
  int (*pfnAttach)(QOR_UPL_WF_data_t *pwfData);
} wf_source_t;

static int cc_column(void) { return QOR_UPL_find_field("CCName"); }
static int item_column(void) { return item_pos.ID; }
static int folder_column(void) { return folder_pos.FolderContents; }
static int rev_column(void) { return rev_pos.ID; }

static const wf_source_t saSources[] = {
    {cc_column, attach_collaboration_context},
    {item_column, attach_item},
    {folder_column, attach_folder_contents},
    {rev_column, refuse_revision_without_item},
};

/* The source the line names, or null when it names no object. */
static const wf_source_t *line_source(void) {
  for (const wf_source_t &source : saSources)
    if (cell(source.pfnColumn())[0] != '\0') return &source;
  return nullptr;
}

/* The columns that go only to an object of a source the header lacks
** would be ignored on every line: without a CCName column a collaboration
** context's columns; without an ItemID column the item's and revision's
** values, RevID, the item step's columns and the folder cells only a new
** item takes (FolderType is the contents folder's too; where no line may
** name a folder, FolderType and FolderDesc are left to the stop of folder
** values); without any source the attach type and object as well. The
** header stops the run at the first, naming them all. */
static void stop_at_columns_of_no_object(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "WORKFLOW";
  std::vector<int> viContext;
  if (cc_column() == 0) QOR_UPL_MFG_add_context_columns_of_header(&viContext);
  QOR_UPL_stop_at_first_of_columns(
      std::move(viContext), pszMode,
      "the header has no CCName column: no line attaches a collaboration context");
  if (item_column() != 0) return;
  const bool bNoSource = cc_column() == 0 && folder_column() == 0;
  std::vector<int> viAlso = {fld_pos.Folder, folder_pos.FolderPath};
  if (QOR_UPL_FL_run_may_name_a_folder()) {
    viAlso.push_back(folder_pos.FolderDesc);
    if (folder_column() == 0) viAlso.push_back(folder_pos.FolderType);
  }
  if (bNoSource) viAlso.insert(viAlso.end(), {wf_pos.WFAttachType, wf_pos.WFAttachObject});
  QOR_UPL_ITEMS_stop_at_item_columns_of_no_item(
      pszMode, viAlso,
      bNoSource ? "the header has no ItemID, CCName or FolderContents column: no line names an "
                  "object to attach to its process"
                : "the header has no ItemID column: no line attaches an item or revision");
}

/* Whether the line's collaboration context takes the line's item and
** revision: the product whose BOM holds the options of the saved option
** set of the context's configuration. */
static bool context_takes_product(void) {
  return cell(QOR_UPL_find_field("CCCfgContext"))[0] != '\0' &&
         cell(QOR_UPL_find_field("CCSOSName"))[0] != '\0';
}

/* The objects of the sources after the one that decides would be attached
** to no process, and so would the item's and revision's values of a line
** whose objects are no item (a context, a folder's contents, or none), and
** its folder cells, which only a new item takes (the type of a folder's
** contents excepted), and a collaboration context's own values on a line
** that attaches none, and the attach type and object of a line that names
** no object, and a context's configuration values without its
** configuration context: the line is refused before anything of it is
** done, an error naming their columns. True when refused. */
static bool refuse_sources_not_taken(void) {
  const wf_source_t *pSource = line_source();
  const bool bCfgRefused = pSource != nullptr && pSource->pfnColumn == cc_column &&
                           QOR_UPL_CC_refuse_cc_cfg_values_without_cfg();
  std::vector<int> viIgnored;
  if (pSource == nullptr || pSource->pfnColumn == cc_column ||
      pSource->pfnColumn == folder_column) {
    viIgnored = QOR_UPL_ITEMS_values_without_item();
    const bool bContents = pSource != nullptr && pSource->pfnColumn == folder_column;
    for (int iPosition : QOR_UPL_FL_given_folder_cells(!bContents)) viIgnored.push_back(iPosition);
  }
  if (pSource == nullptr || pSource->pfnColumn != cc_column)
    QOR_UPL_MFG_add_context_columns_given(&viIgnored);
  if (pSource == nullptr) {
    /* how the line's objects are attached, on a line that names none */
    for (int iPosition : {wf_pos.WFAttachType, wf_pos.WFAttachObject})
      if (cell(iPosition)[0] != '\0') viIgnored.push_back(iPosition);
    if (viIgnored.empty()) return false;
    QOR_UPL_refuse_values_of_no_object(std::move(viIgnored));
    return true;
  }
  for (const wf_source_t *pLater = pSource + 1; pLater < saSources + COUNT_OF(saSources);
       pLater++) {
    int iPosition = pLater->pfnColumn();
    if (cell(iPosition)[0] == '\0') continue;
    if (pSource->pfnColumn == cc_column &&
        (pLater->pfnColumn == item_column || pLater->pfnColumn == rev_column) &&
        context_takes_product())
      continue;
    if (pSource->pfnColumn == item_column && pLater->pfnColumn == rev_column) continue;
    viIgnored.push_back(iPosition);
  }
  if (viIgnored.empty()) return bCfgRefused;
  std::sort(viIgnored.begin(), viIgnored.end()); /* named in header order */
  std::string sIgnored;
  for (int iPosition : viIgnored)
    sIgnored += (sIgnored.empty() ? "" : ", ") + std::string(gaszFieldNames[iPosition]);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The line's %.64s names what is attached: the values of %.200s are ignored!",
                gaszFieldNames[pSource->pfnColumn()], sIgnored.c_str());
  QOR_UPL_store_error(gszErrorText);
  return true;
}

int QOR_UPL_WF_get_attach_object(QOR_UPL_WF_data_t *pwfData) {
  QOR_TRACE_ENTER("QOR_UPL_WF_get_attach_object");
  QOR_FREE(pwfData->ptAttachObjects);
  pwfData->iAttachObjectCount = 0;
  pwfData->tAttachObject = NULLTAG; /* an earlier line's object is not this line's */
  const wf_source_t *pSource = line_source();
  int iStatus = pSource != nullptr ? pSource->pfnAttach(pwfData) : 0;
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The objects the line names, looked up only (nothing is made, no row
** written): for a process that takes none of them, whether they are
** attached to it already. */
static QOR_UPL_WF_line_objects_t line_objects_found(const QOR_UPL_WF_data_t *pwfData) {
  QOR_UPL_WF_line_objects_t loObjects;
  const wf_source_t *pSource = line_source();
  loObjects.bNamed = pSource != nullptr;
  if (pSource == nullptr) return loObjects;
  int iWasDisabled = giOutputDisabled;
  giOutputDisabled = 1;
  if (pSource->pfnColumn == cc_column) {
    QOR_UPL_CC_cc_data_t ccData = QOR_UPL_CC_cc_data_t();
    QOR_UPL_CC_init_cc_data(&ccData);
    tag_t tCC = QOR_UPL_CC_look_up_cc(&ccData);
    if (tCC != NULLTAG) loObjects.vObjects.push_back(tCC);
    QOR_UPL_CC_free_cc_data(&ccData);
    loObjects.bAllFound = !loObjects.vObjects.empty();
  } else if (pSource->pfnColumn == item_column) {
    QOR_UPL_item_data_t idItem;
    init_item_data(&idItem);
    char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
    if (initialise_item_data_values(&idItem, item_pos.ID, rev_pos.ID) == 0 &&
        QOR_UPL_get_existing_item_data(&idItem, nullptr, szStatus) == 0) {
      tag_t tObject = QOR_UPL_WF_item_object(pwfData, idItem.ItemTag, idItem.RevTag);
      if (tObject != NULLTAG) loObjects.vObjects.push_back(tObject);
    }
    loObjects.bAllFound = !loObjects.vObjects.empty();
  } else if (pSource->pfnColumn == folder_column) {
    int iCount = 0;
    tag_t *ptContents = nullptr;
    if (QOR_UPL_FL_get_folder_contents(&iCount, &ptContents) == 0 && iCount > 0) {
      loObjects.vObjects.assign(ptContents, ptContents + iCount);
      loObjects.bAllFound = true;
    }
    MEM_free(ptContents);
  }
  giOutputDisabled = iWasDisabled;
  return loObjects;
}

/* A process that exists and may not be updated takes none of the line's
** objects nor details: the line is done when its objects are attached to
** it already and it asks for no detail the process does not hold, else an
** error. */
static void left_out_of_process(const QOR_UPL_WF_data_t *pwfData) {
  if (QOR_UPL_WF_takes_objects(pwfData) || pwfData->tWFProcess == NULLTAG ||
      QOR_UPL_WF_line_gives_process_nothing(pwfData))
    return;
  QOR_UPL_WF_refuse_details_not_held(pwfData);
  QOR_UPL_WF_line_objects_t loObjects = line_objects_found(pwfData);
  QOR_UPL_WF_left_out_of_process(pwfData, &loObjects);
}

/* A line without a process name: its row says so, and the line, which
** asks for a process, is an error. The record and the last name stay. */
static void refuse_nameless_line(void) {
  const char *pszTemplate = cell(wf_pos.WFProcessTpl);
  if (pszTemplate[0] == '\0') pszTemplate = qor_text_or_empty(gpszWFProcessTpl);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszTemplate, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO PROCESS NAME!", QOR_UPL_STORE_LIST);
  QOR_UPL_store_error("No WF process name supplied!");
  QOR_UPL_write_line();
}

/* The row of a line refused before anything is looked up: its process's
** template and name as the line gives them. */
static void store_process_heading(void) {
  const char *pszTemplate = cell(wf_pos.WFProcessTpl);
  if (pszTemplate[0] == '\0') pszTemplate = qor_text_or_empty(gpszWFProcessTpl);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszTemplate, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, cell(wf_pos.WFProcessName), QOR_UPL_STORE_REPLACE);
}

/* A line that gives values in the columns of another mode's object (a BOM
** line, a manufacturing object other than the collaboration context it
** attaches, a form, a dataset, an alternate identifier, a classification):
** the workflow mode's lines make processes and attach the objects they
** name, so no step of theirs reads them. The line is refused before its
** process or objects are looked up, in a row of its process naming them.
** True then. */
static bool refuse_values_of_other_modes(void) {
  std::vector<int> viGiven = QOR_UPL_other_modes_columns_given("WORKFLOW");
  if (viGiven.empty()) return false;
  store_process_heading();
  return QOR_UPL_refuse_line_of_values_of_no_object(std::move(viGiven)) != 0;
}

/* A line whose item step would take none of its values (project values
** beside an empty ProjID, an id mapping beside a named ItemID) is refused
** the same way, before its process or objects are looked up. True then. */
static bool refuse_values_no_item_step_takes(void) {
  std::string sError;
  const char *pszNote = nullptr;
  if (!QOR_UPL_ITEMS_values_no_step_takes(item_pos.ID, &sError, &pszNote)) return false;
  store_process_heading();
  QOR_UPL_refuse_line_with(sError.c_str(), pszNote);
  return true;
}

/* A line repeating the name of a process that may not be updated: its row
** says so, and the objects the line names are left out of it (done only
** when they are attached to it already). */
static void same_process_left_alone(const QOR_UPL_WF_data_t *pwfData) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME WF PROCESS", QOR_UPL_STORE_LIST);
  if (giReportMode == 0)
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "UPDATE WF PROCESS is OFF", QOR_UPL_STORE_LIST);
  left_out_of_process(pwfData);
}

/* A line that names its object (a context, an item or a contents folder)
** and has none to give: a process made now would stay empty, and a
** repeated line would find it and attach nothing. The new process is not
** made on this line; the line is an error, so that it is repeated. */
static bool holds_back_empty_process(const QOR_UPL_WF_data_t *pwfData) {
  if (pwfData->iProcessPending == 0 || line_source() == nullptr ||
      pwfData->tAttachObject != NULLTAG)
    return false;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO OBJECT TO ATTACH", QOR_UPL_STORE_LIST);
  if (*gpiLineErrorCount == 0) {
    char szText[QOR_UPL_WF_NAME_MAX + 96];
    std::snprintf(szText, sizeof szText,
                  "The line names no object that exists: WF process '%s' is not created!",
                  pwfData->szWFProcessName);
    QOR_UPL_store_error(szText);
  }
  return true;
}

/* What the summary counted when the line's work started: the updates of
** the process and of found items, revisions and collaboration contexts
** (done or failed: a step that moves them changed, or tried to change, an
** object that was there before the line), and the processes made and the
** objects attached (something of the line a process holds). */
typedef struct wf_line_counts_s {
  int iProcessUpdates;
  int iFoundUpdates;
  int iHeldByProcess;
} wf_line_counts_t;

static wf_line_counts_t line_counts(void) {
  return {giWFProcessUpdated + giWFProcessUpdatedFailed,
          giItemsUpdated + giItemsUpdatedFailed + giRevsUpdated + giRevsUpdatedFailed +
              giCCUpdated + giCCUpdatedFailed,
          giWFProcessCreated + giWFProcessAttachments};
}

/* A line that failed (its process was not made, not found or not
** updated, or its item step failed while a process waits, which then
** takes nothing of it) and whose objects no process holds (bHeld false:
** no process made, no object attached since the line's work started): the
** item or revision its item step made goes again, in a row of its own, so
** that the line fed back makes it instead of finding it. bOnlyTry: a mark
** of the line's work is open that goes back when the store refuses a
** delete: a refused one is no error, leaves the object to that mark and
** writes no row (this is called again once the mark ended, for the rows of
** what went with it). True when an object was left so. */
static bool remove_made_of_failed_line(wf_driver_t *pDriver, bool bHeld, bool bOnlyTry) {
  QOR_UPL_items_made_t *pMade = &pDriver->lineMade;
  if (bHeld) return false;
  bool bLeft = false;
  /* so does the collaboration context it made (with the configuration
  ** context made with it) */
  if (sLineCC.iCreated && sLineCC.tCC != NULLTAG) {
    const std::string sType = qor_text_or_empty(sLineCC.pszCCType);
    const std::string sName = qor_text_or_empty(sLineCC.pszCCName);
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, sType.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, sName.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "", QOR_UPL_STORE_REPLACE);
    if (QOR_UPL_object_gone(sLineCC.tCC)) {
      /* gone with the line's mark, its counts with it */
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CC REMOVED", QOR_UPL_STORE_LIST);
      sLineCC.tCC = NULLTAG;
      sLineCC.iCreated = 0;
    } else if (bOnlyTry) {
      bLeft = QOR_UPL_CC_try_remove_new_cc(&sLineCC, 0) != 0;
    } else {
      QOR_UPL_CC_remove_new_cc(&sLineCC, 0);
    }
    if (bLeft) QOR_UPL_clear_line();
    else QOR_UPL_write_line();
  }
  if (pMade->tItem == NULLTAG && pMade->tRev == NULLTAG) return bLeft;
  const tag_t tMade = pMade->tItem != NULLTAG ? pMade->tItem : pMade->tRev;
  if (bOnlyTry && !QOR_UPL_object_gone(tMade)) {
    if (QOR_UPL_ITEMS_try_remove_made(&pDriver->idLineItem, pMade) != 0) {
      /* its row is this removal's, once the mark took it (also when the
      ** item step left it to the mark before) */
      QOR_UPL_leave_removal_to_line_mark(tMade);
      return true;
    }
  } else {
    /* one that went with the line's mark has its row only */
    QOR_UPL_ITEMS_take_back_made(&pDriver->idLineItem, pMade);
  }
  *pMade = QOR_UPL_items_made_t{};
  return bLeft;
}

/* The row of the line's object whose update went back with the line. */
static void write_object_undone_row(void) {
  const wf_source_t *pSource = line_source();
  if (pSource != nullptr && pSource->pfnColumn == cc_column)
    QOR_UPL_write_update_undone_row(qor_text_or_empty(sLineCC.pszCCType),
                                    qor_text_or_empty(sLineCC.pszCCName));
  else
    QOR_UPL_write_update_undone_row(sModeDriver.idLineItem.ItemType, sModeDriver.idLineItem.ItemID);
}

/* The row of the found process whose update went back with the line, at
** the level of the process row. */
static void write_process_undone_row(const QOR_UPL_WF_data_t *pwfData) {
  int iIndent = gpolOutputLine->iIndent;
  gpolOutputLine->iIndent = 0;
  QOR_UPL_write_update_undone_row(pwfData->szWFProcessTpl, pwfData->szWFProcessName);
  gpolOutputLine->iIndent = iIndent;
}

/* The end of the line's work, begun after a mark of the store. A line
** that failed and left nothing a process holds (no process made, no
** object attached) takes away what it made (its own removal, its own
** row), and goes back to the mark when its work changed the process it
** found (UPDATE WF PROCESS), the context or item it found (UPDATE CC,
** UPDATE ITEMS), or still holds an object it made whose delete the store
** refused, or a new process or an object it made whose delete the store
** refused (left to the mark: a process holds what the line made, which
** goes with it; a row each once the mark went back, the refused delete no
** error of the line): the line fed back finds them as they were and makes
** its objects once. What the work counted as done counts as failed; when
** going back undid work, each object says so in a row of its own (UPDATE
** UNDONE, OBJECT REMOVED). Any other line keeps its work. */
static void end_line_work(QOR_UPL_line_mark_t *pMark, const wf_line_counts_t *pAtStart,
                          bool bFailed) {
  const wf_line_counts_t now = line_counts();
  bool bProcessChanged = now.iProcessUpdates != pAtStart->iProcessUpdates;
  bool bFoundChanged = now.iFoundUpdates != pAtStart->iFoundUpdates;
  bool bHeld = now.iHeldByProcess != pAtStart->iHeldByProcess;
  /* a new process the store would not delete was left to the mark: it
  ** holds what the line made, which goes back with it */
  const bool bProcessLeft = sModeDriver.wfData.iLeftToMark != 0;
  /* the objects the line made go by their own deletes, only tried while
  ** the mark is open: one the store refuses is left to the mark */
  const bool bMadeLeftToMark =
      bFailed && remove_made_of_failed_line(&sModeDriver, bHeld, pMark->iMark != 0);
  bool bMadeLeft = QOR_UPL_removals_refused_since(pMark) > 0;
  bool bTakeBack = bProcessLeft || bMadeLeftToMark ||
                   (bFailed && !bHeld && (bProcessChanged || bFoundChanged || bMadeLeft));
  const bool bWentBack = QOR_UPL_end_line_work(pMark, bTakeBack) != 0;
  if (bProcessLeft) QOR_UPL_WF_take_back_left_process(&sModeDriver.wfData);
  if (bProcessLeft || bMadeLeftToMark) remove_made_of_failed_line(&sModeDriver, false, false);
  if (!bWentBack || !pMark->bWorkUndone) return;
  if (bProcessChanged) write_process_undone_row(&sModeDriver.wfData);
  if (bFoundChanged) write_object_undone_row();
  QOR_UPL_write_rows_of_removals_undone();
}

/* The rows of a line start at indent 0, its object rows one level under
** its process row, also when the process row is left out (a repeated name). */
int create_workflow(void) {
  QOR_TRACE_ENTER("create_workflow");
  QOR_UPL_clear_line();
  gpolOutputLine->iIndent = 0;
  QOR_UPL_CC_free_cc_data(&sLineCC);
  if (cell(wf_pos.WFProcessName)[0] == '\0') {
    refuse_nameless_line();
    QOR_TRACE_LEAVE("create_workflow( No process name )");
    return 0;
  }
  if (QOR_UPL_WF_check_line_texts() != 0) {
    QOR_TRACE_LEAVE("create_workflow( Text too long )");
    return 0;
  }
  /* a BOM line's, a form's, a dataset's, an alternate identifier's or a
  ** classification's cells: nothing of this mode takes them */
  if (refuse_values_of_other_modes() || refuse_values_no_item_step_takes()) {
    QOR_TRACE_LEAVE("create_workflow( values of no object )");
    return 0;
  }
  if (refuse_sources_not_taken()) {
    QOR_TRACE_LEAVE("create_workflow( Objects no process takes )");
    return 0;
  }
  int iIndentReset = giIndentResetOnNewLine;
  giIndentResetOnNewLine = 0;
  QOR_UPL_WF_data_t *pwfData = &sModeDriver.wfData;
  int iRepeatedBefore = giLineRepeated;
  QOR_UPL_WF_take_process_name(&sModeDriver);
  bool bSearch = pwfData->iProcessPending == 0 && pwfData->tWFProcess == NULLTAG;
  /* a process of another template than the line names takes nothing of it */
  bool bOtherTemplate = !bSearch && QOR_UPL_WF_refuse_other_template(pwfData);
  bool bLeftAlone = !bSearch && !bOtherTemplate && !QOR_UPL_WF_takes_objects(pwfData);
  bool bNoObjects = line_source() == nullptr;
  /* a repeated name whose line asks the process for details it does not
  ** hold updates it, as the line alone would after finding it */
  bool bUpdate =
      !bSearch && !bLeftAlone && !bOtherTemplate && QOR_UPL_WF_repeated_line_updates(pwfData);
  if (!sModeDriver.iSameName || bSearch || bLeftAlone || bNoObjects || bUpdate || bOtherTemplate)
    QOR_UPL_WF_process_row_head(pwfData);
  /* the line's work starts after a mark of the store: before the process
  ** step when that may update the process it finds, else before the object
  ** step (a mark that cannot be placed is the line's error: no step then) */
  QOR_UPL_line_mark_t lineMark = {};
  const wf_line_counts_t countsAtStart = line_counts();
  bool bMayUpdate = (bSearch && pwfData->iUpdateWFProcess != 0 && giCreateWFProcessAlways == 0) ||
                    bUpdate;
  if (bMayUpdate && QOR_UPL_mark_line_work(&lineMark) != 0) {
    bSearch = bUpdate = false;
  } else if (bSearch) {
    QOR_UPL_WF_get_wf_process(pwfData);
    left_out_of_process(pwfData);
  } else if (bLeftAlone) {
    same_process_left_alone(pwfData);
  } else if (bUpdate) {
    QOR_UPL_WF_update_process(pwfData);
  } else if (bOtherTemplate) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME WF PROCESS", QOR_UPL_STORE_LIST);
  } else if (bNoObjects && sModeDriver.iSameName) {
    /* the name alone, repeated: the process row is the line's only row */
    QOR_UPL_store_column(QOR_UPL_COL_STATUS,
                         pwfData->iProcessPending != 0 ? "NEW WF PROCESS Pending"
                                                       : "SAME WF PROCESS",
                         QOR_UPL_STORE_LIST);
  }
  QOR_UPL_write_line();
  /* a process this line could not update takes none of its objects: the
  ** line is repeated, and fed back it attaches them after the update; the
  ** object step starts after a mark of the store (a mark that cannot be
  ** placed is the line's error: no object step then) */
  if (QOR_UPL_WF_takes_objects(pwfData) && !QOR_UPL_WF_line_gives_process_nothing(pwfData) &&
      (lineMark.iMark != 0 || QOR_UPL_mark_line_work(&lineMark) == 0)) {
    gpolOutputLine->iIndent++;
    QOR_UPL_WF_get_attach_object(pwfData);
    if (!holds_back_empty_process(pwfData) && !QOR_UPL_WF_hold_back_failed_line(&sModeDriver)) {
      /* the line's mark takes back a new process the store will not delete */
      pwfData->iMarkTakesMade = lineMark.iMark != 0 ? 1 : 0;
      QOR_UPL_WF_initiate_wf(pwfData);
      pwfData->iMarkTakesMade = 0;
    }
    QOR_UPL_write_line();
  }
  end_line_work(&lineMark, &countsAtStart, giLineRepeated != 0 && iRepeatedBefore == 0);
  QOR_UPL_WF_settle_line(&sModeDriver);
  QOR_UPL_WF_report_dropped_lines(&sModeDriver);
  QOR_UPL_WF_unload_line_objects(pwfData);
  giIndentResetOnNewLine = iIndentReset;
  QOR_TRACE_LEAVE();
  return 0;
}
