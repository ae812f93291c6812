/*
** The workflow process engine: find, decide, attach, initiate, create and
** details of one process record; the steps the line drivers share and
** the process service of the items code (QOR_UPL_WF_create_wf_for_object,
** with its driver record); and the workflow settings and wf_pos, which the
** workflow module's callbacks in upload_workflow.cpp write. It calls no
** item code: what a held line made goes through the step that the code
** which made it handed over (QOR_UPL_WF_note_line_made,
** QOR_UPL_WF_hand_over_item_made).
*/
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "qor_lib_lists.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_arg_values.h"
#include "qor_upl_batch.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "qor_upl_result_files.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_summary.h"
#include "qor_upl_sys_data.h"
#include "upload_workflow_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/epm.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/sa.h"
#include "velmora/wsom.h"
#include "workflow/upload_workflow_engine.h"

/* ---- the workflow settings (written by the workflow module's callbacks) ---- */

QOR_UPL_wf_pos_t wf_pos;

int giCreateWFProcess = 1;
int giCreateWFProcessAlways = 0;
int giUpdateWFProcess = 0;
int giInitiateWF = 1;
int giWFIndividualProcesses = 1;
char *gpszWFProcessTpl = nullptr;
char *gpszWFAttachType = nullptr;
char *gpszWFAttachObject = nullptr;

/* The result row that last received an attachment note: an attachment's
** words go into a row once. */
static int siNoteRow = 0;

static const char *cell(int iPosition) { return iPosition > 0 ? gaszFields[iPosition] : ""; }

/* The line's value of the column, else the option's text (none: ""). */
static const char *cell_or_option(int iPosition, const char *pszOption) {
  const char *pszCell = cell(iPosition);
  return pszCell[0] != '\0' ? pszCell : qor_text_or_empty(pszOption);
}

static void add_status(const char *pszText) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszText, QOR_UPL_STORE_LIST);
}
static void add_note(const char *pszText) {
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszText, QOR_UPL_STORE_LIST);
}

/* Room for a message naming a process, template, user or group. */
#define WF_TEXT_SIZE (QOR_UPL_WF_NAME_MAX + 128)

/* A failed platform call as an error of the line, its text formatted. */
#define WF_RECORD_CALL(iStatus, ...)                                   \
  do {                                                                 \
    char szCallText[WF_TEXT_SIZE];                                     \
    std::snprintf(szCallText, sizeof szCallText, __VA_ARGS__);         \
    QOR_UPL_store_itk_errors(iStatus, szCallText, __FILE__, __LINE__); \
  } while (0)

/* The texts that name or describe a process, each with its limit and the
** status word of a line whose text is over it. */
typedef struct wf_line_text_s {
  const char *pszLabel;
  int *piColumn;
  char **ppszOption; /* the option that stands in for an empty cell, or null */
  size_t uMax;
  const char *pszTooLong;
} wf_line_text_t;

static const wf_line_text_t saLineTexts[] = {
    {"WFProcessName", &wf_pos.WFProcessName, nullptr, QOR_UPL_WF_NAME_MAX, "NAME TOO LONG"},
    {"WFProcessTpl", &wf_pos.WFProcessTpl, &gpszWFProcessTpl, QOR_UPL_WF_NAME_MAX,
     "NAME TOO LONG"},
    {"WFProcessDesc", &wf_pos.WFProcessDesc, nullptr, QOR_UPL_WF_DESC_MAX, "VALUE TOO LONG"},
};

int QOR_UPL_WF_check_line_texts(void) {
  for (const wf_line_text_t &text : saLineTexts) {
    const char *pszValue = text.ppszOption != nullptr
                               ? cell_or_option(*text.piColumn, *text.ppszOption)
                               : cell(*text.piColumn);
    if (std::strlen(pszValue) <= text.uMax) continue;
    char szText[WF_TEXT_SIZE];
    std::snprintf(szText, sizeof szText, "%s '%.*s...' is longer than %d characters!",
                  text.pszLabel, QOR_UPL_WF_NAME_MAX, pszValue, (int)text.uMax);
    QOR_UPL_store_error(szText);
    /* the line's row: the column and the word, in the table */
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, text.pszLabel, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, text.pszTooLong, QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
    return -1;
  }
  return 0;
}

/* The texts and the initiate choice of the current line. */
static void take_line(QOR_UPL_WF_data_t *pwfData) {
  qor_copy_text(pwfData->szWFProcessName, sizeof pwfData->szWFProcessName,
                cell(wf_pos.WFProcessName));
  qor_copy_text(pwfData->szWFProcessDesc, sizeof pwfData->szWFProcessDesc,
                cell(wf_pos.WFProcessDesc));
  qor_copy_text(pwfData->szWFProcessTpl, sizeof pwfData->szWFProcessTpl,
                cell_or_option(wf_pos.WFProcessTpl, gpszWFProcessTpl));
  qor_copy_text(pwfData->szWFAttachType, sizeof pwfData->szWFAttachType,
                cell_or_option(wf_pos.WFAttachType, gpszWFAttachType));
  qor_copy_text(pwfData->szWFAttachObject, sizeof pwfData->szWFAttachObject,
                cell_or_option(wf_pos.WFAttachObject, gpszWFAttachObject));
  const char *pszInitiate = cell(wf_pos.WFInitiate);
  pwfData->iInitiateWF =
      pszInitiate[0] != '\0' ? std::strcmp(pszInitiate, "YES") == 0 : giInitiateWF;
}

void QOR_UPL_WF_init_workflow_data(QOR_UPL_WF_data_t *pwfData) {
  QOR_TRACE_ENTER("QOR_UPL_WF_init_workflow_data");
  QOR_FREE(pwfData->ptTargets);
  QOR_FREE(pwfData->ptReferences);
  QOR_FREE(pwfData->ptAttachObjects);
  std::memset(pwfData, 0, sizeof *pwfData);
  pwfData->iCreateWFProcess = giCreateWFProcess;
  pwfData->iUpdateWFProcess = giUpdateWFProcess;
  pwfData->iIndividualProcesses = giWFIndividualProcesses;
  take_line(pwfData);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_WF_update_workflow_data(QOR_UPL_WF_data_t *pwfData) { take_line(pwfData); }

void QOR_UPL_WF_forget_process(QOR_UPL_WF_data_t *pwfData) {
  pwfData->tWFProcess = pwfData->tOwnTplOf = NULLTAG;
  pwfData->tRootTask = NULLTAG;
  QOR_FREE(pwfData->ptTargets);
  QOR_FREE(pwfData->ptReferences);
  pwfData->iTargetsAdded = pwfData->iRefsAdded = 0;
}

tag_t QOR_UPL_WF_item_object(const QOR_UPL_WF_data_t *pwfData, tag_t tItem, tag_t tRev) {
  return std::strcmp(pwfData->szWFAttachObject, "ITEM") == 0 ? tItem : tRev;
}

/* A search that fails is an error of the line, never "none": the caller
** must not make a second process because the search could not look. */
int QOR_UPL_WF_find_wf_process(QOR_UPL_WF_data_t *pwfData) {
  QOR_TRACE_ENTER("QOR_UPL_WF_find_wf_process");
  WSOM_search_criteria_t criteria;
  WSOM_clear_search_criteria(&criteria);
  qor_copy_text(criteria.class_name, sizeof criteria.class_name, "Job");
  qor_copy_text(criteria.name, sizeof criteria.name, pwfData->szWFProcessName);
  int iCount = 0;
  tag_t *ptFound = nullptr;
  pwfData->tWFProcess = NULLTAG;
  int iStatus = QOR_CALL(WSOM_search(criteria, &iCount, &ptFound));
  if (iStatus != 0) {
    WF_RECORD_CALL(iStatus, "Could not search for WF process '%s'!", pwfData->szWFProcessName);
    QOR_TRACE_LEAVE("QOR_UPL_WF_find_wf_process( Search failed )");
    return iStatus;
  }
  if (iCount > 0) pwfData->tWFProcess = ptFound[0];
  QOR_FREE(ptFound);
  if (iCount == 1) add_status("WF PROCESS FOUND");
  if (iCount > 1) {
    char szText[WF_TEXT_SIZE];
    std::snprintf(szText, sizeof szText, "[%d] PROCESSs FOUND!", iCount);
    add_status(szText);
    std::snprintf(szText, sizeof szText,
                  "There were %d WF PROCESSs found with the name '%s'.  Using first found!", iCount,
                  pwfData->szWFProcessName);
    QOR_STORE_WARNING(szText);
  }
  if (pwfData->tWFProcess != NULLTAG) {
    tag_t tTask = NULLTAG;
    if (QOR_CALL(EPM_ask_root_task(pwfData->tWFProcess, &tTask)) == 0) pwfData->tRootTask = tTask;
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* The template name of the process, read from the store into pszName. 0,
** or the failed read's status. */
static int ask_process_template(tag_t tProcess, char *pszName, size_t uSize) {
  pszName[0] = '\0';
  tag_t tTemplate = NULLTAG;
  int iStatus = QOR_CALL(AOM_ask_value_tag(tProcess, "template", &tTemplate));
  if (iStatus != 0 || tTemplate == NULLTAG) return iStatus;
  char *pszTemplate = nullptr;
  iStatus = QOR_CALL(AOM_ask_value_string(tTemplate, "template_name", &pszTemplate));
  if (iStatus == 0) qor_copy_text(pszName, uSize, qor_text_or_empty(pszTemplate));
  MEM_free(pszTemplate);
  return iStatus;
}

bool QOR_UPL_WF_refuse_other_template(QOR_UPL_WF_data_t *pwfData) {
  const char *pszLineTemplate = cell(wf_pos.WFProcessTpl);
  if (pwfData->tWFProcess == NULLTAG || pszLineTemplate[0] == '\0') return false;
  const char *pszOwn = pwfData->szOwnTpl;
  int iStatus = 0;
  if (pwfData->tOwnTplOf != pwfData->tWFProcess) {
    iStatus = ask_process_template(pwfData->tWFProcess, pwfData->szOwnTpl,
                                   sizeof pwfData->szOwnTpl);
    pwfData->tOwnTplOf = iStatus == 0 ? pwfData->tWFProcess : NULLTAG;
  }
  if (iStatus != 0) {
    WF_RECORD_CALL(iStatus, "Could not read the template of WF process '%s'!",
                   pwfData->szWFProcessName);
  } else {
    if (std::strcmp(pszOwn, pszLineTemplate) == 0) return false;
    char szText[WF_TEXT_SIZE + QOR_UPL_WF_NAME_MAX];
    std::snprintf(szText, sizeof szText,
                  "The WF process [%s] is found, made from template [%s]: the value of "
                  "WFProcessTpl is ignored!",
                  pwfData->szWFProcessName, pszOwn);
    QOR_UPL_store_error(szText);
    add_note("VALUES IGNORED (WF PROCESS FOUND)");
    /* the rows of the line show the process as it is (the next line takes
    ** its own template again) */
    qor_copy_text(pwfData->szWFProcessTpl, sizeof pwfData->szWFProcessTpl, pszOwn);
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszOwn, QOR_UPL_STORE_REPLACE);
  }
  /* the line may not change the process: the next line decides anew */
  pwfData->iOtherTemplate = 1;
  return true;
}

bool QOR_UPL_WF_line_gives_process_nothing(const QOR_UPL_WF_data_t *pwfData) {
  return pwfData->iUpdateFailed != 0 || pwfData->iOtherTemplate != 0;
}

int QOR_UPL_WF_get_wf_process(QOR_UPL_WF_data_t *pwfData) {
  QOR_TRACE_ENTER("QOR_UPL_WF_get_wf_process");
  int iStatus = 0;
  if (giCreateWFProcessAlways == 0) {
    int iSearch = QOR_UPL_WF_find_wf_process(pwfData);
    if (iSearch != 0) {
      QOR_TRACE_LEAVE("QOR_UPL_WF_get_wf_process( Search failed )");
      return iSearch;
    }
    if (QOR_UPL_WF_refuse_other_template(pwfData)) {
      QOR_TRACE_LEAVE("QOR_UPL_WF_get_wf_process( Other template )");
      return -1;
    }
  } else {
    pwfData->tWFProcess = NULLTAG;
    add_status("ALWAYS CREATE is ON");
  }
  if (pwfData->tWFProcess != NULLTAG) {
    if (pwfData->iUpdateWFProcess != 0) {
      iStatus = QOR_UPL_WF_update_process(pwfData);
    } else if (giReportMode == 0) {
      add_note("UPDATE WF PROCESS is OFF");
    }
  } else if (pwfData->iCreateWFProcess != 0) {
    pwfData->iProcessPending = 1;
    if (geMode == QOR_UPL_MODE_WORKFLOW || pwfData->iInitiateWF == 0) add_status("NEW WF PROCESS Pending");
  } else {
    /* nothing can be attached: the line is repeated once the process is there */
    add_status("WF PROCESS NOT FOUND");
    if (giReportMode == 0) add_note("CREATE WF PROCESS is OFF");
    giWFProcessNotFound++;
    char szText[WF_TEXT_SIZE];
    std::snprintf(szText, sizeof szText, "Could not find WF process '%s'!",
                  pwfData->szWFProcessName);
    QOR_UPL_store_error(szText);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_WF_update_process(QOR_UPL_WF_data_t *pwfData) {
  int iStatus = QOR_UPL_WF_set_details(pwfData);
  add_status(iStatus == 0 ? "WF UPDATED" : "WF UPDATE FAILED");
  (iStatus == 0 ? giWFProcessUpdated : giWFProcessUpdatedFailed)++;
  /* a process this line could not update is not the next line's to take
  ** as it stands: that line finds it and updates it as it would alone */
  if (iStatus != 0) pwfData->iUpdateFailed = 1;
  return iStatus;
}

/* Whether the root task's responsible party is the one the line names:
** its user, else its group (no such user or group: held by nothing). */
static bool holds_responsible_party(const QOR_UPL_WF_data_t *pwfData) {
  const char *pszOwner = cell(wf_pos.WFProcessOwner);
  const char *pszGroup = cell(wf_pos.WFProcessGroup);
  if (pszOwner[0] == '\0' && pszGroup[0] == '\0') return true;
  tag_t tNamed = NULLTAG, tParty = NULLTAG;
  int iStatus = pszOwner[0] != '\0' ? QOR_CALL(SA_find_user(pszOwner, &tNamed))
                                     : QOR_CALL(SA_find_group(pszGroup, &tNamed));
  if (iStatus == 0 && pwfData->tRootTask != NULLTAG)
    iStatus = QOR_CALL(EPM_ask_responsible_party(pwfData->tRootTask, &tParty));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && tNamed != NULLTAG && tParty == tNamed;
}

/* The detail columns whose cells the line gives and the process does not
** hold (its responsible party and its own colon columns, WFPROC: or its
** class, included), named in header order, joined by ", "; empty when it
** holds them all. */
static std::string details_not_held(const QOR_UPL_WF_data_t *pwfData) {
  const QOR_UPL_held_column_t aColumns[] = {
      {wf_pos.WFProcessDesc, AOM_ask_value_string, "object_desc"},
      {wf_pos.WFProcessOwner, AOM_UIF_ask_value, "owning_user"},
      {wf_pos.WFProcessGroup, AOM_UIF_ask_value, "owning_group"},
      {item_pos.LastModBy, AOM_UIF_ask_value, "last_mod_user"},
      {item_pos.CrtDate, nullptr, "creation_date"},
      {item_pos.ModDate, nullptr, "last_mod_date"},
  };
  std::vector<int> aiNotHeld;
  QOR_UPL_add_columns_not_held(pwfData->tWFProcess, aColumns,
                               (int)(sizeof aColumns / sizeof aColumns[0]), &aiNotHeld);
  if (!holds_responsible_party(pwfData)) {
    int iParty = cell(wf_pos.WFProcessOwner)[0] != '\0' ? wf_pos.WFProcessOwner
                                                         : wf_pos.WFProcessGroup;
    if (std::find(aiNotHeld.begin(), aiNotHeld.end(), iParty) == aiNotHeld.end())
      aiNotHeld.push_back(iParty);
  }
  int aiDiffering[QOR_UPL_MAX_FIELDS];
  int iDiffering = QOR_UPL_differing_general_properties("WFPROC", pwfData->tWFProcess,
                                                        aiDiffering, QOR_UPL_MAX_FIELDS);
  aiNotHeld.insert(aiNotHeld.end(), aiDiffering, aiDiffering + iDiffering);
  return QOR_UPL_held_column_names(std::move(aiNotHeld));
}

bool QOR_UPL_WF_repeated_line_updates(const QOR_UPL_WF_data_t *pwfData) {
  if (pwfData->tWFProcess == NULLTAG || pwfData->iUpdateWFProcess == 0) return false;
  return !details_not_held(pwfData).empty();
}

bool QOR_UPL_WF_refuse_details_not_held(const QOR_UPL_WF_data_t *pwfData) {
  if (pwfData->tWFProcess == NULLTAG || QOR_UPL_WF_takes_objects(pwfData)) return false;
  std::string sColumns = details_not_held(pwfData);
  if (sColumns.empty()) return false;
  QOR_UPL_refuse_values_of_found("WF process", pwfData->szWFProcessName, "UPDATE WF PROCESS",
                                 sColumns.c_str());
  return true;
}

/* A responsible party that cannot be had: the failed search with its
** status, or, when the search found no such user or group, the error
** alone (no platform status to show). */
static void record_missing_party(int iStatus, const char *pszKind, const char *pszName) {
  char szText[WF_TEXT_SIZE];
  std::snprintf(szText, sizeof szText, "Could not find %s '%.128s' to set responsible party to!",
                pszKind, pszName);
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, szText, __FILE__, __LINE__);
  else QOR_UPL_store_error(szText);
}

/* The user of WFProcessOwner, else the group of WFProcessGroup, becomes
** the responsible party of the root task; failures are the line's errors
** and leave the step's result alone. */
static void set_responsible_party(QOR_UPL_WF_data_t *pwfData) {
  const char *pszOwner = cell(wf_pos.WFProcessOwner);
  const char *pszGroup = cell(wf_pos.WFProcessGroup);
  tag_t tParty = NULLTAG;
  if (pszOwner[0] != '\0') {
    int iStatus = QOR_CALL(SA_find_user(pszOwner, &tParty));
    if (iStatus != 0 || tParty == NULLTAG) {
      record_missing_party(iStatus, "user", pszOwner);
      return;
    }
    iStatus = QOR_CALL(EPM_assign_responsible_party(pwfData->tRootTask, tParty));
    if (iStatus != 0)
      WF_RECORD_CALL(iStatus, "Failed to set responsible party to user '%.128s'", pszOwner);
  } else if (pszGroup[0] != '\0') {
    int iStatus = QOR_CALL(SA_find_group(pszGroup, &tParty));
    if (iStatus != 0 || tParty == NULLTAG) {
      record_missing_party(iStatus, "group", pszGroup);
      return;
    }
    iStatus = QOR_CALL(EPM_assign_responsible_party(pwfData->tRootTask, tParty));
    if (iStatus != 0)
      WF_RECORD_CALL(iStatus, "Failed to set responsible party to group '%.128s'", pszGroup);
  }
}

/* One lock for the whole update, taken here and given back on every way
** out: a refusal is one error of the line that names the process (the
** details below never try a lock of their own); the details and the
** responsible party are written under it and saved once. */
int QOR_UPL_WF_set_details(QOR_UPL_WF_data_t *pwfData) {
  QOR_TRACE_ENTER("QOR_UPL_WF_set_details");
  QOR_lock_scope_t lock(pwfData->tWFProcess);
  int iStatus = QOR_CALL(AOM_refresh(pwfData->tWFProcess, TRUE));
  if (iStatus != 0) {
    WF_RECORD_CALL(iStatus, "Could not lock WF process '%s'!", pwfData->szWFProcessName);
    QOR_TRACE_LEAVE("QOR_UPL_WF_set_details( Lock failed )");
    return iStatus;
  }
  lock.lLocked = TRUE;
  QOR_UPL_object_data_t odProcess;
  QOR_UPL_init_object_data(&odProcess);
  odProcess.tObject = pwfData->tWFProcess;
  QOR_UPL_get_object_data(&odProcess, 0);
  QOR_UPL_obj_prop_info_t opiProcess;
  std::memset(&opiProcess, 0, sizeof opiProcess);
  opiProcess.podObjData = &odProcess;
  init_object_system_data(&opiProcess.sysDetails);
  opiProcess.sysDetails.OwnerFld = wf_pos.WFProcessOwner;
  opiProcess.sysDetails.GroupFld = wf_pos.WFProcessGroup;
  opiProcess.sysDetails.CrtDateFld = item_pos.CrtDate;
  opiProcess.sysDetails.ModDateFld = item_pos.ModDate;
  opiProcess.sysDetails.ModByFld = item_pos.LastModBy;
  opiProcess.sysDetails.StatusFld = -1;
  opiProcess.sysDetails.NameFld = wf_pos.WFProcessName;
  opiProcess.sysDetails.DescFld = wf_pos.WFProcessDesc;
  opiProcess.lLockAndSave = 0; /* held here, saved below */
  qor_copy_text(opiProcess.szObjTypeCode, sizeof opiProcess.szObjTypeCode, "WFPROC");
  opiProcess.tParent = NULLTAG;
  int iResult = QOR_UPL_update_object_data(&opiProcess);
  if (pwfData->tRootTask != NULLTAG) set_responsible_party(pwfData);
  iStatus = QOR_UPL_save_in_scope(&lock);
  if (iStatus != 0) {
    WF_RECORD_CALL(iStatus, "Could not save WF process '%s'!", pwfData->szWFProcessName);
    QOR_TRACE_LEAVE("QOR_UPL_WF_set_details( Save failed )");
    return iStatus;
  }
  QOR_TRACE_LEAVE();
  return iResult;
}

/* An attachment type: its code and its word. */
static int attach_type(const QOR_UPL_WF_data_t *pwfData, const char **ppszWord) {
  bool bReference = std::strcmp(pwfData->szWFAttachType, "REFERENCE") == 0;
  *ppszWord = bReference ? "REFERENCE" : "TARGET";
  return bReference ? EPM_reference_attachment : EPM_target_attachment;
}

static bool attached_to_process(const QOR_UPL_WF_data_t *pwfData, tag_t tObject);

/* An object the process holds already. Held as the attachment type the
** line asks for, that is done: "ALREADY A <type>". Held as the other type,
** the row says what the process holds, and the type the line asks for is
** not given: the word NOT ATTACHED AS A <type> and an error naming it;
** -1 then, else 0. */
static int note_attached_already(const QOR_UPL_WF_data_t *pwfData, const char *pszWord,
                                 bool bWords) {
  char szText[64];
  if (attached_to_process(pwfData, pwfData->tAttachObject)) {
    std::snprintf(szText, sizeof szText, "ALREADY A %s", pszWord);
    if (bWords) add_status(szText);
    return 0;
  }
  const char *pszHeld = std::strcmp(pszWord, "TARGET") == 0 ? "REFERENCE" : "TARGET";
  std::snprintf(szText, sizeof szText, "ALREADY A %s", pszHeld);
  if (bWords) add_status(szText);
  std::snprintf(szText, sizeof szText, "NOT ATTACHED AS A %s", pszWord);
  if (bWords) add_status(szText);
  char szError[WF_TEXT_SIZE];
  std::snprintf(szError, sizeof szError, "%s: the object is a %s of WF process '%s' already!",
                szText, pszHeld, pwfData->szWFProcessName);
  QOR_UPL_store_error(szError);
  return -1;
}

int QOR_UPL_WF_attach_object(QOR_UPL_WF_data_t *pwfData) {
  QOR_TRACE_ENTER("QOR_UPL_WF_attach_object");
  const char *pszWord = nullptr;
  int iType = attach_type(pwfData, &pszWord);
  if (pwfData->tAttachObject == NULLTAG) {
    QOR_TRACE_LEAVE("QOR_UPL_WF_attach_object( No object )");
    return 0;
  }
  bool bWords = giOutputRowCount != siNoteRow;
  char szText[64];
  int iResult = 0;
  if (pwfData->tWFProcess == NULLTAG) {
    bool bReference = iType == EPM_reference_attachment;
    QOR_LST_add_unique_tag(&pwfData->tAttachObject, 1,
                           bReference ? &pwfData->ptReferences : &pwfData->ptTargets,
                           bReference ? &pwfData->iRefsAdded : &pwfData->iTargetsAdded);
    std::snprintf(szText, sizeof szText, "-> %s", pszWord);
    if (bWords && geMode == QOR_UPL_MODE_WORKFLOW) add_note(szText);
  } else {
    int iStatus =
        QOR_CALL(EPM_add_attachments(pwfData->tRootTask, 1, &pwfData->tAttachObject, &iType));
    if (iStatus == EPM_already_attached) {
      EMH_clear_last_error(iStatus);
      iResult = note_attached_already(pwfData, pszWord, bWords);
    } else if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "EPM_add_attachments failed", __FILE__, __LINE__);
      std::snprintf(szText, sizeof szText, "ADD %s FAILED", pszWord);
      if (bWords) add_status(szText);
      giWFProcessAttachmentsFailed++;
      iResult = iStatus;
    } else {
      giWFProcessAttachments++;
      std::snprintf(szText, sizeof szText, "-> %s", pszWord);
      if (bWords && geMode == QOR_UPL_MODE_WORKFLOW) {
        add_note(szText);
        add_status("ATTACHED");
      }
      (iType == EPM_reference_attachment ? pwfData->iRefsAdded : pwfData->iTargetsAdded)++;
    }
  }
  siNoteRow = giOutputRowCount;
  QOR_TRACE_LEAVE();
  return iResult;
}

static int create_before_held_lines_fail(QOR_UPL_WF_data_t *pwfData);

static void build_attachments(const QOR_UPL_WF_data_t *pwfData, std::vector<tag_t> *pvObjects,
                              std::vector<int> *pvTypes);

/* A new process whose details failed is deleted again with its root task,
** so that its line fed back makes it whole: its objects were the lines'
** that now fail with it. A delete that fails leaves it made with errors,
** unless a mark of the line's work takes it back with the line: it is left
** to that mark then, and its refused delete is no error of the line. */
static void remove_new_process(QOR_UPL_WF_data_t *pwfData) {
  static const QOR_UPL_made_counts_t mcProcesses = {&giWFProcessCreated, &giWFProcessCreatedFailed,
                                                    &giWFProcessCreatedErrors};
  tag_t atProcess[2] = {pwfData->tWFProcess, pwfData->tRootTask};
  int iCount = pwfData->tRootTask != NULLTAG ? 2 : 1;
  if (pwfData->iMarkTakesMade != 0) {
    if (QOR_UPL_try_remove_new_objects(iCount, atProcess, &mcProcesses, 1) != 0) {
      pwfData->iLeftToMark = 1;
      return;
    }
  } else if (QOR_UPL_remove_new_objects(iCount, atProcess, "Could not delete the new WF process!",
                                        &mcProcesses, 1) != 0) {
    return;
  }
  add_status("WF PROCESS REMOVED");
  std::vector<tag_t> vObjects;
  std::vector<int> vTypes;
  build_attachments(pwfData, &vObjects, &vTypes);
  giWFProcessAttachments -= (int)vObjects.size();
  giWFProcessAttachmentsFailed += (int)vObjects.size();
  QOR_UPL_WF_forget_process(pwfData);
  pwfData->iInitiated = 0;
}

bool QOR_UPL_WF_take_back_left_process(QOR_UPL_WF_data_t *pwfData) {
  if (pwfData->iLeftToMark == 0) return false;
  pwfData->iLeftToMark = pwfData->iMarkTakesMade = 0;
  QOR_UPL_clear_line();
  QOR_UPL_WF_process_row_head(pwfData);
  if (QOR_UPL_object_gone(pwfData->tWFProcess)) {
    /* its counts went back with the mark */
    add_status("OBJECT REMOVED");
    QOR_UPL_WF_forget_process(pwfData);
    pwfData->iInitiated = 0;
  } else {
    remove_new_process(pwfData);
  }
  QOR_UPL_write_line();
  return true;
}

int QOR_UPL_WF_initiate_wf(QOR_UPL_WF_data_t *pwfData) {
  if (pwfData->iInitiateWF == 0 || pwfData->iInitiated == 1 || pwfData->tWFProcess != NULLTAG)
    return 0;
  QOR_TRACE_ENTER("QOR_UPL_WF_initiate_wf");
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pwfData->szWFProcessTpl, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pwfData->szWFProcessName, QOR_UPL_STORE_REPLACE);
  int iResult = create_before_held_lines_fail(pwfData);
  if (iResult != 0) {
    add_status("WF PROCESS CREATE FAILED");
    giWFProcessCreatedFailed++;
    /* the objects collected for it belong to lines that now fail: a later
    ** line of the name starts a process of its own objects */
    QOR_UPL_WF_forget_process(pwfData);
  } else {
    add_status("WF PROCESS CREATED");
    giWFProcessCreated++;
    pwfData->iInitiated = 1;
    char szText[64];
    if (pwfData->iTargetsAdded != 0) {
      std::snprintf(szText, sizeof szText, "(%d) -> TARGET", pwfData->iTargetsAdded);
      add_note(szText);
    }
    if (pwfData->iRefsAdded != 0) {
      std::snprintf(szText, sizeof szText, "(%d) -> REFERENCE", pwfData->iRefsAdded);
      add_note(szText);
    }
    iResult = QOR_UPL_WF_set_details(pwfData);
    if (iResult != 0) {
      giWFProcessCreatedErrors++;
      remove_new_process(pwfData);
    }
  }
  pwfData->iProcessPending = 0;
  QOR_TRACE_LEAVE();
  return iResult;
}

/* The template of the record: 0 with its tag, or the failure (the line's
** error and status words). */
static int find_template(QOR_UPL_WF_data_t *pwfData, tag_t *ptTemplate) {
  *ptTemplate = NULLTAG;
  if (pwfData->szWFProcessTpl[0] == '\0') {
    add_status("NO WF TEMPLATE DEFINED");
    QOR_UPL_store_error("No Workflow Process Template defined in data file of config file!");
    return -1;
  }
  int iStatus = QOR_CALL(EPM_find_process_template(pwfData->szWFProcessTpl, ptTemplate));
  if (iStatus != 0) {
    add_status("ERROR FINDING TEMPLATE");
    WF_RECORD_CALL(iStatus, "Error finding Workflow Process Template '%s'!",
                   pwfData->szWFProcessTpl);
    return iStatus;
  }
  if (*ptTemplate == NULLTAG) {
    add_status("WF TEMPLATE NOT FOUND");
    char szText[WF_TEXT_SIZE];
    std::snprintf(szText, sizeof szText, "Could not find Workflow Process Template '%s'!",
                  pwfData->szWFProcessTpl);
    QOR_UPL_store_error(szText);
    return -1;
  }
  return 0;
}

/* The pending targets, then the pending references not among them; with
** nothing pending, the line's object with the line's attachment type. */
static void build_attachments(const QOR_UPL_WF_data_t *pwfData, std::vector<tag_t> *pvObjects,
                              std::vector<int> *pvTypes) {
  for (int i = 0; pwfData->ptTargets != nullptr && i < pwfData->iTargetsAdded; i++) {
    pvObjects->push_back(pwfData->ptTargets[i]);
    pvTypes->push_back(EPM_target_attachment);
  }
  for (int i = 0; pwfData->ptReferences != nullptr && i < pwfData->iRefsAdded; i++) {
    tag_t tObject = pwfData->ptReferences[i];
    bool bListed = false;
    for (tag_t tListed : *pvObjects) bListed = bListed || tListed == tObject;
    if (bListed) continue;
    pvObjects->push_back(tObject);
    pvTypes->push_back(EPM_reference_attachment);
  }
  if (pvObjects->empty() && pwfData->tAttachObject != NULLTAG) {
    const char *pszWord = nullptr;
    pvObjects->push_back(pwfData->tAttachObject);
    pvTypes->push_back(attach_type(pwfData, &pszWord));
  }
}

int QOR_UPL_WF_create_wf_process(QOR_UPL_WF_data_t *pwfData) {
  QOR_TRACE_ENTER("QOR_UPL_WF_create_wf_process");
  tag_t tTemplate = NULLTAG;
  int iStatus = find_template(pwfData, &tTemplate);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_WF_create_wf_process( No template )");
    return iStatus;
  }
  std::vector<tag_t> vObjects;
  std::vector<int> vTypes;
  build_attachments(pwfData, &vObjects, &vTypes);
  int iCount = (int)vObjects.size();

  int iMark = 0;
  bool bMarked = QOR_CALL(POM_place_markpoint(&iMark)) == 0;
  iStatus =
      QOR_CALL(EPM_create_process(pwfData->szWFProcessName, pwfData->szWFProcessDesc,
                                        tTemplate, iCount, vObjects.data(), vTypes.data(),
                                        &pwfData->tWFProcess));
  if (iStatus != 0) {
    pwfData->tWFProcess = NULLTAG;
    QOR_UPL_store_itk_errors(iStatus, "EPM_create_process failed!", __FILE__, __LINE__);
    logical lChanged = FALSE;
    int iRoll = bMarked ? QOR_CALL(POM_roll_to_markpoint(iMark, &lChanged)) : 0;
    if (iRoll != 0)
      QOR_UPL_store_itk_errors(iRoll, "POM_roll_to_markpoint failed!", __FILE__, __LINE__);
    giWFProcessAttachmentsFailed += iCount;
    QOR_TRACE_LEAVE("QOR_UPL_WF_create_wf_process( Creation failed )");
    return iStatus;
  }
  if (bMarked) QOR_CALL(POM_forget_markpoint(iMark));
  tag_t tTask = NULLTAG;
  if (QOR_CALL(EPM_ask_root_task(pwfData->tWFProcess, &tTask)) == 0) pwfData->tRootTask = tTask;
  giWFProcessAttachments += iCount;
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- the drivers' shared steps and the items code's process ----
** The workflow mode's driver (upload_workflow.cpp) and the items code of
** the other modes each keep a driver record: the process record and the
** last process name, from line to line. The items code's is here. */

static wf_driver_t sItemsDriver;

/* The current line made no object other than an item (yet). */
static void forget_line_object(wf_driver_t *pDriver) {
  QOR_UPL_WF_note_line_object(pDriver, NULLTAG, nullptr, nullptr);
}

/* The held lines of the driver join its dropped ones: their process will
** not be made. */
static void move_held_to_dropped(wf_driver_t *pDriver) {
  pDriver->vDropped.insert(pDriver->vDropped.end(), pDriver->vHeld.begin(), pDriver->vHeld.end());
  pDriver->vHeld.clear();
}

/* The line's process name into the driver: a repeated name refreshes the
** record, a new one refills it. */
void QOR_UPL_WF_take_process_name(wf_driver_t *pDriver) {
  const char *pszName = cell(wf_pos.WFProcessName);
  pDriver->iSameName = std::strcmp(pszName, pDriver->szLastName) == 0;
  if (pDriver->iSameName) {
    QOR_UPL_WF_update_workflow_data(&pDriver->wfData);
  } else {
    /* the previous name's pending process is forgotten: its lines fail */
    move_held_to_dropped(pDriver);
    QOR_UPL_WF_init_workflow_data(&pDriver->wfData);
    pDriver->iGroupTargets = pDriver->iGroupRefs = 0; /* none pending for it before */
    qor_copy_text(pDriver->szLastName, sizeof pDriver->szLastName, pszName);
  }
  pDriver->iTargetsAtLineStart = pDriver->wfData.iTargetsAdded;
  pDriver->iRefsAtLineStart = pDriver->wfData.iRefsAdded;
}

bool QOR_UPL_WF_line_failed_for_pending(const QOR_UPL_WF_data_t *pwfData) {
  return giLineRepeated != 0 && pwfData->iProcessPending != 0 && pwfData->tWFProcess == NULLTAG;
}

/* Keeps the first iKeep entries of a pending list; an empty list is given
** back (a list of no entries is made anew). */
static void keep_first_entries(tag_t **pptList, int *piCount, int iKeep) {
  if (*piCount <= iKeep) return;
  *piCount = iKeep;
  if (iKeep == 0) QOR_FREE(*pptList);
}

bool QOR_UPL_WF_hold_back_failed_line(wf_driver_t *pDriver) {
  QOR_UPL_WF_data_t *pwfData = &pDriver->wfData;
  if (!QOR_UPL_WF_line_failed_for_pending(pwfData)) return false;
  keep_first_entries(&pwfData->ptTargets, &pwfData->iTargetsAdded, pDriver->iTargetsAtLineStart);
  keep_first_entries(&pwfData->ptReferences, &pwfData->iRefsAdded, pDriver->iRefsAtLineStart);
  if (pwfData->iInitiateWF != 0) {
    QOR_UPL_WF_process_row_head(pwfData);
    add_status("WF PROCESS NOT CREATED");
  }
  return true;
}

/* The drivers that hold or held lines in this run, whose held lines end
** with the run (the workflow mode's and the items code's: two at most). */
static std::vector<wf_driver_t *> svHoldingDrivers;

static void end_held_lines(int iFirstUnstoredLine);

void QOR_UPL_WF_reset_driver(wf_driver_t *pDriver) {
  QOR_FREE(pDriver->wfData.ptTargets);
  QOR_FREE(pDriver->wfData.ptReferences);
  QOR_FREE(pDriver->wfData.ptAttachObjects);
  std::memset(&pDriver->wfData, 0, sizeof pDriver->wfData);
  pDriver->szLastName[0] = '\0';
  pDriver->iSameName = 0;
  pDriver->vHeld.clear();
  pDriver->vDropped.clear();
  pDriver->vReported.clear();
  pDriver->lineMade = QOR_UPL_items_made_t{};
  pDriver->pfnRemoveMade = nullptr;
  forget_line_object(pDriver);
  pDriver->iTargetsAtLineStart = pDriver->iRefsAtLineStart = 0;
  pDriver->bSettleAtLineEnd = false;
  pDriver->iReleasedOnLine = 0;
  pDriver->iMadeOnLine = 0;
  pDriver->bMarkTakesMade = false;
  pDriver->bGroupOpen = false;
  pDriver->iGroupFirstLine = pDriver->iGroupTargets = pDriver->iGroupRefs = 0;
  pDriver->iGroupReleasedOnLine = 0;
  pDriver->vReleasedInGroup.clear();
}

void QOR_UPL_WF_note_line_object(wf_driver_t *pDriver, tag_t tObject, const tag_t *ptWith,
                                 QOR_UPL_WF_remove_object_t pfnRemove) {
  pDriver->tLineObject = tObject;
  for (int i = 0; i < QOR_UPL_WF_MADE_WITH; i++)
    pDriver->atLineObjectWith[i] = ptWith != nullptr ? ptWith[i] : NULLTAG;
  pDriver->pfnRemoveObject = pfnRemove;
}

void QOR_UPL_WF_note_held_line_object(tag_t tObject, const tag_t *ptWith,
                                      QOR_UPL_WF_remove_object_t pfnRemove) {
  std::vector<wf_held_line_t> &vHeld = sItemsDriver.vHeld;
  /* an object with no step to take it away is not noted: the line could
  ** not take it away when its process is never made */
  if (tObject == NULLTAG || pfnRemove == nullptr || vHeld.empty() ||
      vHeld.back().iLineNumber != giLineCount)
    return;
  wf_held_object_t object = {tObject, {}, pfnRemove};
  for (int i = 0; ptWith != nullptr && i < QOR_UPL_WF_MADE_WITH; i++) object.atWith[i] = ptWith[i];
  vHeld.back().vMadeObjects.push_back(object);
}

void QOR_UPL_WF_keep_made_of_held_lines(tag_t tItem, tag_t tRev) {
  for (std::vector<wf_held_line_t> *pvLines : {&sItemsDriver.vHeld, &sItemsDriver.vDropped})
    for (wf_held_line_t &held : *pvLines) {
      if (held.iLineNumber == giLineCount) continue;
      for (wf_held_made_t &made : held.vMade) {
        const bool bItem = tItem != NULLTAG && made.made.tItem == tItem;
        const bool bRev = tRev != NULLTAG && made.made.tRev == tRev;
        if (bItem || bRev) made.made = QOR_UPL_items_made_t{}; /* nothing of it goes */
      }
    }
}

void QOR_UPL_WF_note_line_made(wf_driver_t *pDriver, const QOR_UPL_item_data_t *pidItem,
                               const QOR_UPL_items_made_t *pMade,
                               QOR_UPL_items_remove_made_t pfnRemove) {
  pDriver->lineMade = *pMade;
  pDriver->idLineItem = *pidItem;
  pDriver->pfnRemoveMade = pfnRemove;
}

void QOR_UPL_WF_hand_over_item_made(const QOR_UPL_items_made_t *pMade,
                                    QOR_UPL_items_remove_made_t pfnRemove) {
  sItemsDriver.lineMade = *pMade;
  sItemsDriver.pfnRemoveMade = pfnRemove;
}

void QOR_UPL_WF_reset_run_state(void) {
  siNoteRow = 0;
  QOR_UPL_WF_reset_driver(&sItemsDriver);
  sItemsDriver.bSettleAtLineEnd = true;
  svHoldingDrivers.clear();
}

/* The first line held or dropped and not copied yet, of any driver: the
** copies of later lines wait for it (0: none). */
static int first_unsettled_line(void) {
  int iFirst = 0;
  for (const wf_driver_t *pDriver : svHoldingDrivers)
    for (const std::vector<wf_held_line_t> *pvLines :
         {&pDriver->vHeld, &pDriver->vDropped, &pDriver->vReleasedInGroup})
      for (const wf_held_line_t &held : *pvLines)
        if (!held.bRepeated && (iFirst == 0 || held.iLineNumber < iFirst))
          iFirst = held.iLineNumber;
  return iFirst;
}

/* The driver's lines are ended with the run; until each has settled, the
** copies of later lines wait. */
static void hold_until_end(wf_driver_t *pDriver) {
  bool bKnown = false;
  for (const wf_driver_t *pKnown : svHoldingDrivers) bKnown = bKnown || pKnown == pDriver;
  if (!bKnown) svHoldingDrivers.push_back(pDriver);
  QOR_UPL_hold_lines_until_end(end_held_lines);
  QOR_UPL_set_first_unsettled_line_query(first_unsettled_line);
}

/* The held lines are stored with the process made on line iLine: nothing
** of theirs goes any more. Inside a group of lines that may still go back
** whole, they are kept until the group ends. */
static void release_held_lines(wf_driver_t *pDriver, int iLine) {
  pDriver->iReleasedOnLine = 0;
  if (pDriver->bGroupOpen) {
    pDriver->vReleasedInGroup.insert(pDriver->vReleasedInGroup.end(), pDriver->vHeld.begin(),
                                     pDriver->vHeld.end());
    pDriver->vHeld.clear();
    pDriver->iGroupReleasedOnLine = iLine;
    return;
  }
  pDriver->vHeld.clear();
  QOR_UPL_release_kept_links_before(iLine);
}

void QOR_UPL_WF_settle_line(wf_driver_t *pDriver) {
  QOR_UPL_WF_data_t *pwfData = &pDriver->wfData;
  if (QOR_UPL_WF_line_gives_process_nothing(pwfData)) {
    pwfData->iUpdateFailed = pwfData->iOtherTemplate = 0;
    QOR_UPL_WF_forget_process(pwfData);
  }
  if (pwfData->iProcessPending != 0) {
    /* a line already in the repeat file is not held a second time; a
    ** line held by an earlier step of its own adds what this step made */
    const bool bHeldOnLine =
        !pDriver->vHeld.empty() && pDriver->vHeld.back().iLineNumber == giLineCount;
    if (giLineRepeated == 0 && bHeldOnLine) {
      pDriver->vHeld.back().vMade.push_back(
          {pDriver->lineMade, pDriver->idLineItem, pDriver->pfnRemoveMade});
    } else if (giLineRepeated == 0) {
      wf_held_line_t held = {gszDataLineAsRead[0] != '\0' ? gszDataLineAsRead : gszLine,
                             giLineCount, pwfData->szWFProcessName, pwfData->szWFProcessTpl,
                             {{pDriver->lineMade, pDriver->idLineItem, pDriver->pfnRemoveMade}},
                             {}};
      if (pDriver->tLineObject != NULLTAG && pDriver->pfnRemoveObject != nullptr) {
        wf_held_object_t object = {pDriver->tLineObject, {}, pDriver->pfnRemoveObject};
        std::copy(std::begin(pDriver->atLineObjectWith), std::end(pDriver->atLineObjectWith),
                  object.atWith);
        held.vMadeObjects.push_back(object);
      }
      pDriver->vHeld.push_back(held);
      hold_until_end(pDriver);
      QOR_UPL_keep_counted_links(); /* its objects may go on a later line */
    }
    pDriver->lineMade = QOR_UPL_items_made_t{};
    forget_line_object(pDriver);
    return;
  }
  pDriver->lineMade = QOR_UPL_items_made_t{};
  forget_line_object(pDriver);
  if (pwfData->iInitiated == 0) {
    move_held_to_dropped(pDriver);
  } else if (!pDriver->vHeld.empty()) {
    if (pDriver->bSettleAtLineEnd) pDriver->iReleasedOnLine = giLineCount;
    else release_held_lines(pDriver, giLineCount);
  }
}

/* A held line whose process is not made: its error, and its copy in the
** repeat file. */
static void repeat_held_line(wf_held_line_t &held) {
  char szText[WF_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "WF process '%s' was not created: the objects of this line are not attached!",
                held.sName.c_str());
  QOR_UPL_store_error_of_held_line(held.sLine.c_str(), held.iLineNumber, szText);
  held.bRepeated = true;
  held.iRepeatLine = giRepeatLineCount;
}

/* Deletes what the dropped line made (it is in the repeat file), through
** the step handed over with it: its word in the line's row, a failure an
** error of that line, not of the current one. */
static void remove_made_of_dropped_line(wf_held_line_t &held) {
  const QOR_UPL_held_line_t line = {held.iLineNumber, held.iRepeatLine};
  for (const wf_held_object_t &object : held.vMadeObjects)
    if (object.pfnRemove != nullptr) object.pfnRemove(object.tObject, object.atWith, &line);
  held.vMadeObjects.clear();
  for (wf_held_made_t &made : held.vMade)
    if (made.pfnRemoveMade != nullptr) made.pfnRemoveMade(&made.idItem, &made.made, &line);
  held.vMade.clear();
}

/* The driver whose process the current line creates, while its creation
** runs, and the function that was to run before the line's repeat copy. */
static wf_driver_t *spCreatingDriver = nullptr;
static QOR_UPL_before_repeat_copy_t spfnOuterBeforeCopy = nullptr;

/* The current line is about to be copied into the repeat file because the
** creation of its process failed: the lines held for that process go
** there first, in their order, so that the repeat file fed back collects
** their objects before the line that creates the process. */
static void repeat_held_lines_first(void) {
  if (spfnOuterBeforeCopy != nullptr) spfnOuterBeforeCopy();
  if (spCreatingDriver == nullptr) return;
  for (wf_held_line_t &held : spCreatingDriver->vHeld)
    if (!held.bRepeated) repeat_held_line(held);
}

/* Creates the pending process of the record; a failure copies the lines
** held for it into the repeat file before the current line. */
static int create_before_held_lines_fail(QOR_UPL_WF_data_t *pwfData) {
  wf_driver_t *pDriver = nullptr;
  for (wf_driver_t *pHolding : svHoldingDrivers)
    if (&pHolding->wfData == pwfData && !pHolding->vHeld.empty()) pDriver = pHolding;
  if (pDriver == nullptr) return QOR_UPL_WF_create_wf_process(pwfData);
  spCreatingDriver = pDriver;
  spfnOuterBeforeCopy = QOR_UPL_set_before_repeat_copy(repeat_held_lines_first);
  int iResult = QOR_UPL_WF_create_wf_process(pwfData);
  QOR_UPL_set_before_repeat_copy(spfnOuterBeforeCopy);
  spfnOuterBeforeCopy = nullptr;
  spCreatingDriver = nullptr;
  return iResult;
}

/* A dropped line's row, under the line's own number, with its error and
** its repeat copy (unless they came before the line that failed to create
** its process); what it made for the process goes (bRemoveMade), its word
** in the row. */
static void report_dropped_line(wf_held_line_t &held, bool bRemoveMade) {
  int iLineCount = giLineCount;
  giLineCount = held.iLineNumber;
  /* headed by its number also right after the line's own rows (-1: no
  ** line, but not the run's first row) */
  if (QOR_UPL_last_row_line() == held.iLineNumber) QOR_UPL_set_last_row_line(-1);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, held.sTpl.c_str(), QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, held.sName.c_str(), QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "WF PROCESS NOT CREATED", QOR_UPL_STORE_REPLACE);
  if (!held.bRepeated) repeat_held_line(held);
  if (bRemoveMade) remove_made_of_dropped_line(held);
  QOR_UPL_write_line();
  giLineCount = iLineCount;
}

/* The dropped lines' rows; bRemoveMade: what they made goes. The lines
** are settled: what was kept for them is let go. */
static void report_dropped(wf_driver_t *pDriver, bool bRemoveMade) {
  if (pDriver->vDropped.empty() || giOutputDisabled != 0) return;
  int iIndent = gpolOutputLine->iIndent;
  gpolOutputLine->iIndent = 0;
  int iLastLine = 0;
  for (wf_held_line_t &held : pDriver->vDropped) {
    report_dropped_line(held, bRemoveMade);
    iLastLine = std::max(iLastLine, held.iLineNumber);
  }
  pDriver->vDropped.clear();
  QOR_UPL_release_kept_links_before(iLastLine + 1);
  gpolOutputLine->iIndent = iIndent;
}

/* The dropped lines reported on lines that the store now holds can no
** longer come back at a stop: their records go. */
static void forget_reports_of_stored_lines(wf_driver_t *pDriver) {
  const int iFirstNotStored = QOR_UPL_first_line_not_stored();
  std::vector<wf_reported_line_t> &vReported = pDriver->vReported;
  vReported.erase(std::remove_if(vReported.begin(), vReported.end(),
                                 [iFirstNotStored](const wf_reported_line_t &reported) {
                                   return reported.iReportedAt < iFirstNotStored;
                                 }),
                  vReported.end());
}

/* On a data line: the dropped lines' rows, which are the current line's
** output, kept until the end of the run in case the current line is not
** stored. */
void QOR_UPL_WF_report_dropped_lines(wf_driver_t *pDriver) {
  if (!pDriver->vReported.empty()) forget_reports_of_stored_lines(pDriver);
  if (!pDriver->vDropped.empty() && giOutputDisabled == 0) {
    for (const wf_held_line_t &held : pDriver->vDropped)
      pDriver->vReported.push_back(
          {held.sLine, held.iLineNumber, held.sName, held.sTpl, giLineCount});
    report_dropped(pDriver, true);
  }
  /* the copies of lines that waited for settled ones follow them */
  QOR_UPL_write_waiting_copies();
}

/* The lines whose reports went with a line that was not stored
** (iFirstUnstoredLine and later), themselves stored before it: dropped
** again, to be reported as they stand now (what they made stays, as the
** undone line's delete of it was undone too). */
static void drop_again_lines_reported_unstored(wf_driver_t *pDriver, int iFirstUnstoredLine) {
  for (const wf_reported_line_t &reported : pDriver->vReported) {
    if (reported.iReportedAt < iFirstUnstoredLine || reported.iLineNumber >= iFirstUnstoredLine)
      continue;
    wf_held_line_t held{};
    held.sLine = reported.sLine;
    held.iLineNumber = reported.iLineNumber;
    held.sName = reported.sName;
    held.sTpl = reported.sTpl;
    pDriver->vDropped.push_back(held);
  }
  pDriver->vReported.clear();
  std::stable_sort(pDriver->vDropped.begin(), pDriver->vDropped.end(),
                   [](const wf_held_line_t &a, const wf_held_line_t &b) {
                     return a.iLineNumber < b.iLineNumber;
                   });
}

/* The end of the run, after its lines are committed (the end of the input
** or a stop): the lines still waiting for a process that no line will
** create fail. A line the stop left unstored shows that already and is in
** the repeat file: it gets nothing more. What the line being read when
** the run stopped had not written yet is written first, so that no held
** line's row takes it. */
static void end_held_lines(int iFirstUnstoredLine) {
  giOutputDisabled = 0;
  if (*gpiLineErrorCount != 0 || *gpiLineWarningCount != 0) QOR_UPL_write_line_errors();
  QOR_UPL_clear_line();
  for (wf_driver_t *pDriver : svHoldingDrivers) {
    pDriver->vReleasedInGroup.clear(); /* stored with their process */
    move_held_to_dropped(pDriver);
    if (iFirstUnstoredLine != 0) drop_again_lines_reported_unstored(pDriver, iFirstUnstoredLine);
    std::vector<wf_held_line_t> vStored;
    for (const wf_held_line_t &held : pDriver->vDropped)
      if (iFirstUnstoredLine == 0 || held.iLineNumber < iFirstUnstoredLine)
        vStored.push_back(held);
    pDriver->vDropped.swap(vStored);
    /* after a stop the store takes no more changes of this run: what the
    ** lines made stays */
    report_dropped(pDriver, iFirstUnstoredLine == 0);
    pDriver->vDropped.clear();
    pDriver->vReported.clear();
  }
  /* every line is settled: nothing is kept for one any more */
  QOR_UPL_release_kept_links_before(INT_MAX);
}

size_t QOR_UPL_WF_held_line_records(void) {
  size_t iRecords = 0;
  for (const wf_driver_t *pDriver : svHoldingDrivers)
    iRecords += pDriver->vHeld.size() + pDriver->vDropped.size() + pDriver->vReported.size() +
                pDriver->vReleasedInGroup.size();
  return iRecords;
}

/* The row of a process: its template as type, its name as name. */
void QOR_UPL_WF_process_row_head(const QOR_UPL_WF_data_t *pwfData) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pwfData->szWFProcessTpl, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pwfData->szWFProcessName, QOR_UPL_STORE_REPLACE);
}

/* The record keeps the tags; the objects leave memory at the line's end. */
void QOR_UPL_WF_unload_line_objects(const QOR_UPL_WF_data_t *pwfData) {
  QOR_UPL_unload_object(pwfData->tAttachObject);
  QOR_UPL_unload_object(pwfData->tRootTask);
  QOR_UPL_unload_object(pwfData->tWFProcess);
}

/* True when the line's objects go to the process: it exists and may be
** updated, or a new one waits for them. */
bool QOR_UPL_WF_takes_objects(const QOR_UPL_WF_data_t *pwfData) {
  return (pwfData->tWFProcess != NULLTAG && pwfData->iUpdateWFProcess != 0) ||
         pwfData->iProcessPending != 0;
}

/* Whether the object is attached to the record's process, as the
** attachment type the line asks for. */
static bool attached_to_process(const QOR_UPL_WF_data_t *pwfData, tag_t tObject) {
  const char *pszWord = nullptr;
  int iType = attach_type(pwfData, &pszWord);
  int iCount = 0;
  tag_t *ptAttached = nullptr;
  bool bAttached = false;
  if (pwfData->tRootTask != NULLTAG &&
      QOR_CALL(EPM_ask_attachments(pwfData->tRootTask, iType, &iCount, &ptAttached)) == 0)
    for (int i = 0; i < iCount && !bAttached; i++) bAttached = ptAttached[i] == tObject;
  MEM_free(ptAttached);
  return bAttached;
}

/* A process that exists and may not be updated takes no object of the
** line. When the line names objects, they are left out of it: the line's
** work is done only when every one of them is attached to it already (its
** row says so); otherwise, also for a process this run made for such
** objects, the line is an error, so that it is repeated. */
void QOR_UPL_WF_left_out_of_process(const QOR_UPL_WF_data_t *pwfData,
                                    const QOR_UPL_WF_line_objects_t *ploObjects) {
  if (!ploObjects->bNamed || pwfData->tWFProcess == NULLTAG || QOR_UPL_WF_takes_objects(pwfData))
    return;
  bool bAllAttached = ploObjects->bAllFound && !ploObjects->vObjects.empty();
  for (size_t i = 0; bAllAttached && i < ploObjects->vObjects.size(); i++)
    bAllAttached = attached_to_process(pwfData, ploObjects->vObjects[i]);
  if (bAllAttached) {
    const char *pszWord = nullptr;
    attach_type(pwfData, &pszWord);
    char szWord[64];
    std::snprintf(szWord, sizeof szWord, "ALREADY A %s", pszWord);
    add_status(szWord);
    return;
  }
  char szText[WF_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The objects of this line are not attached to WF process '%s': it exists and "
                "UPDATE WF PROCESS is OFF!",
                pwfData->szWFProcessName);
  QOR_UPL_store_error(szText);
}

int QOR_UPL_WF_create_wf_for_object(QOR_UPL_item_data_t *pidItem, tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_WF_create_wf_for_object");
  if (QOR_UPL_WF_check_line_texts() != 0) {
    sItemsDriver.lineMade = QOR_UPL_items_made_t{};
    QOR_TRACE_LEAVE("QOR_UPL_WF_create_wf_for_object( Text too long )");
    return -1;
  }
  QOR_UPL_WF_data_t *pwfData = &sItemsDriver.wfData;
  QOR_UPL_WF_take_process_name(&sItemsDriver);
  pwfData->iMarkTakesMade = sItemsDriver.bMarkTakesMade ? 1 : 0;
  sItemsDriver.bMarkTakesMade = false;
  bool bSameProcess = sItemsDriver.iSameName && pwfData->iProcessPending == 0;
  if (bSameProcess) QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME WF PROCESS", QOR_UPL_STORE_LIST);
  QOR_UPL_WF_process_row_head(pwfData);
  int iResult = 0;
  bool bSearch = pwfData->tWFProcess == NULLTAG;
  if (bSearch) iResult = QOR_UPL_WF_get_wf_process(pwfData);
  else if (QOR_UPL_WF_refuse_other_template(pwfData)) iResult = -1;
  else if (QOR_UPL_WF_repeated_line_updates(pwfData)) iResult = QOR_UPL_WF_update_process(pwfData);
  tag_t tLineObject = pidItem != nullptr
                          ? QOR_UPL_WF_item_object(pwfData, pidItem->ItemTag, pidItem->RevTag)
                          : tObject;
  if (pidItem != nullptr) sItemsDriver.idLineItem = *pidItem;
  /* a process an earlier step of this line made is the line's own: it
  ** takes the objects of the line's later steps, as one made on a line of
  ** a single object takes that object */
  const bool bOwnProcess = sItemsDriver.iSameName && pwfData->tWFProcess != NULLTAG &&
                           sItemsDriver.iMadeOnLine == giLineCount;
  const int iMadeBefore = giWFProcessCreated;
  if (QOR_UPL_WF_takes_objects(pwfData) || bOwnProcess) {
    /* a line failed already (its item step, or the update of its process)
    ** gives no process anything: one that exists takes none of its objects,
    ** one still to be made is held back */
    bool bFailedLine =
        (giLineRepeated != 0 && pwfData->tWFProcess != NULLTAG) ||
        QOR_UPL_WF_line_gives_process_nothing(pwfData);
    if (!bFailedLine && !QOR_UPL_WF_hold_back_failed_line(&sItemsDriver)) {
      pwfData->tAttachObject = tLineObject;
      QOR_UPL_WF_attach_object(pwfData);
      QOR_UPL_WF_initiate_wf(pwfData);
    }
  } else if (!QOR_UPL_WF_line_gives_process_nothing(pwfData)) {
    /* the search's own row says why; a repeated name says it here */
    if (!bSearch && pwfData->tWFProcess != NULLTAG && giReportMode == 0)
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, "UPDATE WF PROCESS is OFF", QOR_UPL_STORE_LIST);
    QOR_UPL_WF_refuse_details_not_held(pwfData);
    QOR_UPL_WF_line_objects_t loObjects;
    loObjects.bNamed = tLineObject != NULLTAG;
    loObjects.bAllFound = loObjects.bNamed;
    if (loObjects.bNamed) loObjects.vObjects.push_back(tLineObject);
    QOR_UPL_WF_left_out_of_process(pwfData, &loObjects);
  }
  if (giWFProcessCreated > iMadeBefore && pwfData->tWFProcess != NULLTAG)
    sItemsDriver.iMadeOnLine = giLineCount;
  QOR_UPL_write_line();
  QOR_UPL_WF_settle_line(&sItemsDriver);
  /* a line not failed gave its process the item it found: an earlier line
  ** dropped here that made it takes it back no more */
  if (pidItem != nullptr && giLineRepeated == 0)
    QOR_UPL_WF_keep_made_of_held_lines(pidItem->ItemTag, pidItem->RevTag);
  /* a BOM line may still build on what a dropped line made (the parent
  ** of its group): those lines go at the line's end (QOR_UPL_WF_end_line) */
  if (giBomLikeMode == 0) QOR_UPL_WF_report_dropped_lines(&sItemsDriver);
  QOR_UPL_WF_unload_line_objects(pwfData);
  pwfData->iMarkTakesMade = 0;
  QOR_TRACE_LEAVE();
  return iResult;
}

void QOR_UPL_WF_mark_takes_process(bool bTakes) { sItemsDriver.bMarkTakesMade = bTakes; }

void QOR_UPL_WF_take_back_left_items_process(void) {
  QOR_UPL_WF_take_back_left_process(&sItemsDriver.wfData);
}

QOR_UPL_WF_process_counts_t QOR_UPL_WF_process_counts(void) {
  return {giWFProcessUpdated + giWFProcessAttachments, giWFProcessCreated,
          giWFProcessCreatedFailed};
}

bool QOR_UPL_WF_line_may_change_process(void) {
  int iWfField = QOR_UPL_find_field("WFProcessName");
  return geMode != QOR_UPL_MODE_WORKFLOW && iWfField != 0 && gaszFields[iWfField][0] != '\0';
}

bool QOR_UPL_WF_found_process_changed_since(const QOR_UPL_WF_process_counts_t *pAtStart) {
  const QOR_UPL_WF_process_counts_t now = QOR_UPL_WF_process_counts();
  return now.iMade == pAtStart->iMade && now.iMadeFailed == pAtStart->iMadeFailed &&
         now.iChanges != pAtStart->iChanges;
}

bool QOR_UPL_WF_process_made_since(const QOR_UPL_WF_process_counts_t *pAtStart) {
  return giWFProcessCreated > pAtStart->iMade;
}

/* The row of the items code's process whose work went back with its line. */
static void write_process_row_undone(const char *pszIndent, const char *pszWord) {
  QOR_UPL_WF_process_row_head(&sItemsDriver.wfData);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszIndent, QOR_UPL_STORE_INSERT);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszIndent, QOR_UPL_STORE_INSERT);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
}

/* The process went back: it is pending again, with the first iTargets
** and iRefs entries of its lists, those of the lines that wait for it. */
static void pend_process_again(wf_driver_t *pDriver, int iTargets, int iRefs) {
  QOR_UPL_WF_data_t *pwfData = &pDriver->wfData;
  pDriver->iReleasedOnLine = 0;
  pwfData->tWFProcess = pwfData->tRootTask = NULLTAG;
  pwfData->iProcessPending = 1;
  keep_first_entries(&pwfData->ptTargets, &pwfData->iTargetsAdded, iTargets);
  keep_first_entries(&pwfData->ptReferences, &pwfData->iRefsAdded, iRefs);
}

void QOR_UPL_WF_forget_process_undone(const char *pszIndent) {
  write_process_row_undone(pszIndent, "OBJECT REMOVED");
  wf_driver_t *pDriver = &sItemsDriver;
  pDriver->iMadeOnLine = 0;
  QOR_UPL_WF_data_t *pwfData = &pDriver->wfData;
  pwfData->iInitiated = 0;
  pwfData->iLeftToMark = 0; /* a process left to the mark went with it */
  /* made on an earlier line of a group that went back whole: the lines
  ** held for it before the group wait again, with the objects they gave
  ** it; the group's own lines are in the repeat file with the group */
  std::vector<wf_held_line_t> vBefore;
  for (const wf_held_line_t &held : pDriver->vReleasedInGroup)
    if (held.iLineNumber < pDriver->iGroupFirstLine) vBefore.push_back(held);
  /* with none before the group, the group's own are settled: they went
  ** with it */
  if (vBefore.empty() && !pDriver->vReleasedInGroup.empty())
    QOR_UPL_release_kept_links_before(pDriver->iGroupReleasedOnLine);
  pDriver->vReleasedInGroup.clear();
  pDriver->iGroupReleasedOnLine = 0;
  if (!vBefore.empty()) {
    pDriver->vHeld.insert(pDriver->vHeld.begin(), vBefore.begin(), vBefore.end());
    pend_process_again(pDriver, pDriver->iGroupTargets, pDriver->iGroupRefs);
    return;
  }
  if (pDriver->iReleasedOnLine == giLineCount) {
    /* the process carried the objects of lines held for it: they wait for
    ** it again, without this line's, and a later line of the name makes it
    ** (or, when none does, they fail at the end of the run) */
    pend_process_again(pDriver, pDriver->iTargetsAtLineStart, pDriver->iRefsAtLineStart);
    return;
  }
  QOR_UPL_WF_forget_process(pwfData);
  pDriver->szLastName[0] = '\0';
}

void QOR_UPL_WF_end_line(void) {
  wf_driver_t *pDriver = &sItemsDriver;
  if (giBomLikeMode != 0 && !pDriver->vDropped.empty()) QOR_UPL_WF_report_dropped_lines(pDriver);
  if (pDriver->iReleasedOnLine == 0) return;
  release_held_lines(pDriver, pDriver->iReleasedOnLine);
  /* the copies of lines that waited for them follow them */
  QOR_UPL_write_waiting_copies();
}

void QOR_UPL_WF_start_line_group(void) {
  wf_driver_t *pDriver = &sItemsDriver;
  QOR_UPL_WF_end_line_group();
  pDriver->bGroupOpen = true;
  pDriver->iGroupFirstLine = giLineCount;
  pDriver->iGroupTargets = pDriver->wfData.iTargetsAdded;
  pDriver->iGroupRefs = pDriver->wfData.iRefsAdded;
}

void QOR_UPL_WF_end_line_group(void) {
  wf_driver_t *pDriver = &sItemsDriver;
  pDriver->bGroupOpen = false;
  if (pDriver->vReleasedInGroup.empty()) return;
  pDriver->vReleasedInGroup.clear();
  QOR_UPL_release_kept_links_before(pDriver->iGroupReleasedOnLine);
  pDriver->iGroupReleasedOnLine = 0;
  /* the copies of lines that waited for them follow them */
  QOR_UPL_write_waiting_copies();
}

void QOR_UPL_WF_release_group_held_lines(void) {
  wf_driver_t *pDriver = &sItemsDriver;
  if (!pDriver->bGroupOpen) return;
  std::vector<wf_held_line_t> &vHeld = pDriver->vHeld;
  const int iFirst = pDriver->iGroupFirstLine;
  const auto itGroup =
      std::remove_if(vHeld.begin(), vHeld.end(),
                     [iFirst](const wf_held_line_t &held) { return held.iLineNumber >= iFirst; });
  if (itGroup == vHeld.end()) return;
  vHeld.erase(itGroup, vHeld.end());
  /* the entries the group's lines added lie beyond those of the lines before it */
  QOR_UPL_WF_data_t *pwfData = &pDriver->wfData;
  keep_first_entries(&pwfData->ptTargets, &pwfData->iTargetsAdded, pDriver->iGroupTargets);
  keep_first_entries(&pwfData->ptReferences, &pwfData->iRefsAdded, pDriver->iGroupRefs);
  if (vHeld.empty()) QOR_UPL_release_kept_links_before(giLineCount + 1);
  /* the copies of lines that waited for them follow them */
  QOR_UPL_write_waiting_copies();
}

void QOR_UPL_WF_write_found_process_undone_row(const char *pszIndent) {
  write_process_row_undone(pszIndent, "UPDATE UNDONE");
}

void QOR_UPL_WF_release_failed_line(void) {
  wf_driver_t *pDriver = &sItemsDriver;
  if (pDriver->vHeld.empty() || pDriver->vHeld.back().iLineNumber != giLineCount) return;
  pDriver->vHeld.pop_back();
  QOR_UPL_WF_data_t *pwfData = &pDriver->wfData;
  keep_first_entries(&pwfData->ptTargets, &pwfData->iTargetsAdded, pDriver->iTargetsAtLineStart);
  keep_first_entries(&pwfData->ptReferences, &pwfData->iRefsAdded, pDriver->iRefsAtLineStart);
}
