/*
** Processes, operations and work areas of the MFG mode: one algorithm for
** the three kinds, and a table of what tells them apart.
**
** A line names the item by its id and, optionally, its revision id. The
** getter checks the line's type, takes the line's name, serves a line that
** names the object of the previous line of its kind from memory, else
** searches the item and revision (a found item must be of the kind's
** class and of the line's type: a stored object's type cannot change),
** then updates, creates or only reports them as the create and update
** options of the kind allow (values a found object only reported does not
** hold are an error of the line), writes the kind's row and counts the
** outcome. An item or revision it made whose
** details then failed is deleted again with what was made with it, so that
** the line fed back makes it whole instead of finding it without them; so
** is one made on a line that fails later (the driver asks at its end; the
** made ones are noted in the line state). A delete the store refuses while
** the line's mark is open leaves the object to that mark, its row written
** once the mark ended.
**
** State (process-wide, for the whole run): the remembered object of each
** kind, with the type, name and description cells of the line that
** searched it, written only here. It always describes the object of the
** last line that was searched; a failed search, a bad type or name and a
** repeated line leave it alone. A good object whose line failed on it is
** not kept: the next line naming it looks it up as it would alone. A
** repeated line's other values are an error of that line: no step takes
** them.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "folders/upload_folders_engine.h"
#include "items/upload_items_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_pom_searches.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_mfg_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/me.h"
#include "velmora/pom.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* The object a kind handled last. */
typedef struct mfg_last_s {
  char szId[QOR_UPL_MFG_TEXT_SIZE];
  char szRevId[QOR_UPL_MFG_TEXT_SIZE]; /* as the line gave it, or as created */
  tag_t tItem;
  tag_t tRev;
  int iBad; /* 1: that object ended without a usable item and revision */
  /* the type, name and description cells of the line that searched it */
  std::string asValues[3];
} mfg_last_t;

typedef char mfg_text_t[QOR_UPL_MFG_TEXT_SIZE];
typedef int (*mfg_create_fn_t)(const char *, const char *, const char *, const char *, const char *,
                               tag_t *);
typedef int (*mfg_create_rev_fn_t)(const char *, const char *, tag_t *);

/* The summary counters of an item or of its revisions; those of a new
** one together, as a removal left to the line's mark keeps them. */
typedef struct mfg_counters_s {
  QOR_UPL_made_counts_t made;
  int *piUpdated, *piUpdatedFailed, *piNotFound;
} mfg_counters_t;

/* Everything in which the three kinds differ. */
typedef struct mfg_kind_s {
  const char *pszClass;                   /* of the type check */
  int *piTypePos, *piNamePos, *piDescPos; /* mfg_pos members */
  int *piCreateItems, *piUpdateItems, *piCreateRevs, *piUpdateRevs;
  char **ppszDefaultType;
  mfg_text_t QOR_UPL_mfg_data_t::*pId;
  mfg_text_t QOR_UPL_mfg_data_t::*pRevId;
  mfg_text_t QOR_UPL_mfg_data_t::*pType;
  mfg_text_t QOR_UPL_mfg_data_t::*pName;
  tag_t QOR_UPL_mfg_data_t::*pItem;
  tag_t QOR_UPL_mfg_data_t::*pRev;
  mfg_counters_t items, revs;
  mfg_create_fn_t create;
  mfg_create_rev_fn_t create_rev;
  int iSaveNewItem;       /* 1: the new item is stored by its save */
  int iFileNewItem;       /* 1: the new item goes into the line's folder */
  const char *pszSame;    /* repeated good object */
  int iSameShownByOthers; /* 1: that row is left out when the line's process or activity shows the
                             line */
  const char *pszSameBad; /* repeated bad object */
  const char *pszItemUpdated, *pszItemFound, *pszRevLockFailed, *pszRevUpdated, *pszRevFound;
  int iRevCreateFailedKind; /* store kind of "REV CREATE FAILED" */
  const char *pszItemCreated;
  const char *pszLockItem, *pszLockRev, *pszCreateRev, *pszCreateItem, *pszSaveItem;
  const char *pszLockNewItem, *pszLockNewRev;
  const char *pszSearch; /* the kind's word in a failed search's message */
  const char *pszUpdateItems; /* the option word of piUpdateItems */
  const char *pszUpdateRevs;  /* the option word of piUpdateRevs */
  const char *pszLabel;       /* the kind's word in the note of a value its revision lacks */
} mfg_kind_t;

static const mfg_kind_t skProcess = {
    "MEProcess",
    &mfg_pos.ProcType,
    &mfg_pos.ProcName,
    &mfg_pos.ProcDesc,
    &giCreateProcesses,
    &giUpdateProcesses,
    &giCreateProcessRevs,
    &giUpdateProcessRevs,
    &gpszMEProcessType,
    &QOR_UPL_mfg_data_t::sz_process_id,
    &QOR_UPL_mfg_data_t::sz_process_rev_id,
    &QOR_UPL_mfg_data_t::sz_process_type,
    &QOR_UPL_mfg_data_t::sz_process_name,
    &QOR_UPL_mfg_data_t::tProcessTag,
    &QOR_UPL_mfg_data_t::tProcessRevTag,
    {&giProcessesCreated, &giProcessesCreatedFailed, &giProcessesCreatedErrors, &giProcessesUpdated,
     &giProcessesUpdatedFailed, &giProcessesNotFound},
    {&giProcRevsCreated, &giProcRevsCreatedFailed, &giProcRevsCreatedErrors, &giProcRevsUpdated,
     &giProcRevsUpdatedFailed, &giProcRevsNotFound},
    ME_create_process,
    ME_create_processrevision,
    1,
    1,
    "SAME PROCESS/REV",
    0,
    "SAME PROCESS/REV",
    "PROCESS UPDATED",
    "PROCESS FOUND",
    "REV UPDATE FAILED",
    "REV UPDATED",
    "REV FOUND",
    QOR_UPL_STORE_REPLACE,
    "PROCESS CREATED",
    "AOM_refresh failed on Process!",
    "AOM_refresh failed on Process Revision!",
    "ME_create_process failed!",
    "ME_create_process failed!",
    "AOM_save_with_extensions on new process tag failed!",
    "AOM_refresh failed on Process!",
    "AOM_refresh failed on Process Rev!",
    "Process",
    "UPDATE PROCESSES",
    "UPDATE PROCESS REVS",
    "PROCESS"};

static const mfg_kind_t skOperation = {
    "MEOP",
    &mfg_pos.OpType,
    &mfg_pos.OpName,
    &mfg_pos.OpDesc,
    &giCreateOperations,
    &giUpdateOperations,
    &giCreateOperationRevs,
    &giUpdateOperationRevs,
    &gpszMEOpType,
    &QOR_UPL_mfg_data_t::sz_op_id,
    &QOR_UPL_mfg_data_t::sz_op_rev_id,
    &QOR_UPL_mfg_data_t::sz_op_type,
    &QOR_UPL_mfg_data_t::sz_op_name,
    &QOR_UPL_mfg_data_t::tOpTag,
    &QOR_UPL_mfg_data_t::tOpRevTag,
    {&giMEOPsCreated, &giMEOPsCreatedFailed, &giMEOPsCreatedErrors, &giMEOPsUpdated,
     &giMEOPsUpdatedFailed, &giMEOPsNotFound},
    {&giMEOPRevsCreated, &giMEOPRevsCreatedFailed, &giMEOPRevsCreatedErrors, &giMEOPRevsUpdated,
     &giMEOPRevsUpdatedFailed, &giMEOPRevsNotFound},
    ME_create_operation,
    ME_create_operationrevision,
    1,
    0,
    "SAME OP/REV",
    1,
    "SAME BAD OP/REV",
    "OP UPDATED",
    "OP FOUND",
    "OP REV UPDATE Failed",
    "OP UPDATED",
    "OP REV FOUND",
    QOR_UPL_STORE_LIST,
    "OP CREATED",
    "AOM_refresh failed on operation!",
    "AOM_refresh failed on Operation Revision!",
    "ME_create_operationrevision failed!",
    "ME_create_operation failed!",
    "AOM_save_with_extensions on new op tag failed!",
    "AOM_refresh failed on Operation!",
    "AOM_refresh failed on Operation Rev!",
    "Operation",
    "UPDATE OPERATIONS",
    "UPDATE OEPRATION REVS",
    "OP"};

static const mfg_kind_t skWorkArea = {
    "MEWorkarea",
    &mfg_pos.WorkType,
    &mfg_pos.WorkName,
    &mfg_pos.WorkDesc,
    &giCreateWorkAreas,
    &giUpdateWorkAreas,
    &giCreateWorkAreaRevs,
    &giUpdateWorkAreaRevs,
    &gpszMEWorkAreaType,
    &QOR_UPL_mfg_data_t::sz_workarea_id,
    &QOR_UPL_mfg_data_t::sz_workarea_rev_id,
    &QOR_UPL_mfg_data_t::sz_workarea_type,
    &QOR_UPL_mfg_data_t::sz_workarea_name,
    &QOR_UPL_mfg_data_t::tWorkAreaTag,
    &QOR_UPL_mfg_data_t::tWorkAreaRevTag,
    {&giWorkAreasCreated, &giWorkAreasCreatedFailed, &giWorkAreasCreatedErrors, &giWorkAreasUpdated,
     &giWorkAreasUpdatedFailed, &giWorkAreasNotFound},
    {&giWorkAreaRevsCreated, &giWorkAreaRevsCreatedFailed, &giWorkAreaRevsCreatedErrors,
     &giWorkAreaRevsUpdated, &giWorkAreaRevsUpdatedFailed, &giWorkAreaRevsNotFound},
    ME_create_workarea,
    ME_create_workarearevision,
    0,
    0,
    "SAME WORKAREA/REV",
    0,
    "SAME WORKAREA/REV",
    "WORKAREA UPDATED",
    "WORKAREA FOUND",
    "REV UPDATE FAILED",
    "REV UPDATED",
    "REV FOUND",
    QOR_UPL_STORE_REPLACE,
    "WORKAREA CREATED",
    "AOM_refresh failed on WorkArea!",
    "AOM_refresh failed on WorkArea Revision!",
    "ME_create_workarea failed!",
    "ME_create_workarea failed!",
    nullptr,
    "AOM_refresh failed on WorkArea!",
    "AOM_refresh failed on WorkArea Rev!",
    "WorkArea",
    "UPDATE WORKAREAS",
    "UPDATE WORKAREA REVS",
    "WORKAREA"};

static mfg_last_t ssLastProcess, ssLastOperation, ssLastWorkArea;

/* The kinds by the number the line state notes them with, and what each
** remembers. */
static const mfg_kind_t *const skKinds[] = {&skProcess, &skOperation, &skWorkArea};
static mfg_last_t *const spLasts[] = {&ssLastProcess, &ssLastOperation, &ssLastWorkArea};
#define MFG_KIND_COUNT ((int)(sizeof skKinds / sizeof skKinds[0]))

/* The kind's place in skKinds. */
static int kind_index(const mfg_kind_t *pKind) {
  int iKind = 0;
  while (iKind < MFG_KIND_COUNT - 1 && skKinds[iKind] != pKind) iKind++;
  return iKind;
}

/* Notes the item (bItem) or revision the kind made on this line, at the
** level of the kind's row. */
static void note_made(const mfg_kind_t *pKind, bool bItem, tag_t tObject) {
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  if (pState->iMadeCount >= QOR_UPL_MFG_MADE_MAX) return;
  pState->aMade[pState->iMadeCount++] = {kind_index(pKind), bItem ? 1 : 0, tObject,
                                         gpolOutputLine->iIndent};
}

void QOR_UPL_mfg_forget_found_object(int iKind) {
  if (iKind < 0 || iKind >= MFG_KIND_COUNT) return;
  mfg_last_t *pLast = spLasts[iKind];
  pLast->szId[0] = pLast->szRevId[0] = '\0';
  pLast->iBad = 0;
}

/* A mark of its own within the line's, so that a failed update can be
** told apart from one that saved nothing. */
int QOR_UPL_mfg_found_update_starts(void) {
  const QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  if (!pState->iLineOpen || !pState->iLineMarked) return 0;
  int iMark = 0;
  if (QOR_CALL(POM_place_markpoint(&iMark)) != 0) {
    EMH_clear_errors(); /* traced: the update counts as having saved */
    return 0;
  }
  return iMark;
}

/* The current row names the found object whose update has ended. */
void QOR_UPL_mfg_note_found_update(int iKind, int iStartMark, bool bDone) {
  QOR_UPL_mfg_note_found_update_of(iKind, gpszOutputColumns[QOR_UPL_COL_TYPE],
                                   gpszOutputColumns[QOR_UPL_COL_NAME], iStartMark, bDone);
}

/* Kept once per object (an item and its revision share their row), for
** the row that says the update went back; a failed update keeps the span
** of its work, closed by a mark here. */
void QOR_UPL_mfg_note_found_update_of(int iKind, const char *pszType, const char *pszName,
                                      int iStartMark, bool bDone) {
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  if (!pState->iLineOpen) return;
  QOR_UPL_mfg_found_update_t update = {};
  qor_copy_text(update.szType, sizeof update.szType, qor_text_or_empty(pszType));
  qor_copy_text(update.szName, sizeof update.szName, qor_text_or_empty(pszName));
  update.iIndent = gpolOutputLine->iIndent;
  update.iKind = iKind;
  size_t iUpdate = 0;
  while (iUpdate < pState->vFoundUpdates.size()) {
    const QOR_UPL_mfg_found_update_t &noted = pState->vFoundUpdates[iUpdate];
    if (noted.iKind == iKind && std::strcmp(noted.szType, update.szType) == 0 &&
        std::strcmp(noted.szName, update.szName) == 0)
      break;
    iUpdate++;
  }
  if (iUpdate == pState->vFoundUpdates.size()) pState->vFoundUpdates.push_back(update);
  QOR_UPL_mfg_found_update_t *pUpdate = &pState->vFoundUpdates[iUpdate];
  if (bDone) {
    pUpdate->bDone = 1;
    return;
  }
  int iEndMark = 0;
  if (iStartMark == 0 || QOR_CALL(POM_place_markpoint(&iEndMark)) != 0) {
    EMH_clear_errors();
    pUpdate->bChanged = 1; /* no span to go back over: taken as saved */
    return;
  }
  pState->vUpdateSpans.push_back({iUpdate, iStartMark, iEndMark});
}

/* Kept with its type and name as its row shows them now: once the store
** went back to the line's mark the object can no longer be read. */
void QOR_UPL_mfg_note_made_under_found(int iKind, tag_t tObject) {
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  if (!pState->iLineOpen || tObject == NULLTAG) return;
  QOR_UPL_mfg_made_under_found_t made = {};
  made.odObject.tObject = tObject;
  QOR_UPL_init_object_data(&made.odObject);
  QOR_UPL_get_object_data(&made.odObject, 0);
  made.iIndent = gpolOutputLine->iIndent;
  made.iKind = iKind;
  pState->vMadeUnderFound.push_back(made);
}

/* The delete of QOR_UPL_mfg_remove_or_leave, bOnlyTry as
** QOR_UPL_try_remove_new_object tries it (a refusal noted for the line's
** mark, no error). */
static int remove_made(tag_t tObject, bool bWhole, bool bOnlyTry, const char *pszFailText,
                       const QOR_UPL_made_counts_t *pCounts, int iErrors) {
  if (!bOnlyTry && bWhole) return QOR_UPL_remove_new_item(tObject, pszFailText, pCounts, iErrors);
  if (!bOnlyTry) return QOR_UPL_remove_new_object(tObject, pszFailText, pCounts, iErrors);
  if (!bWhole) return QOR_UPL_try_remove_new_object(tObject, pCounts, iErrors);
  int iStatus = QOR_UPL_try_remove_new_objects(1, &tObject, pCounts, iErrors);
  if (iStatus != 0) QOR_UPL_leave_removal_to_line_mark(tObject);
  return iStatus;
}

/* Notes the object and what went with it (the left record's delete as
** given) for the line's mark, with the current row's type, name, notes and
** level: its row waits for the mark's end. */
static void leave_to_mark(QOR_UPL_mfg_left_removal_t *pLeft, const tag_t atObjects[3],
                          const char *const apszWords[3]) {
  QOR_UPL_leave_removal_to_line_mark(atObjects[0]);
  for (int i = 0; i < 3; i++) {
    pLeft->atObjects[i] = atObjects[i];
    pLeft->apszWords[i] = apszWords[i];
  }
  const int aiColumns[3] = {QOR_UPL_COL_TYPE, QOR_UPL_COL_NAME, QOR_UPL_COL_NOTES};
  for (int i = 0; i < 3; i++) pLeft->asColumns[i] = gpszOutputColumns[aiColumns[i]];
  pLeft->iIndent = gpolOutputLine->iIndent;
  gMfgLineState.vLeftRemovals.push_back(*pLeft);
}

int QOR_UPL_mfg_remove_or_leave(const tag_t atObjects[3], const char *const apszWords[3],
                                QOR_UPL_mfg_remove_kept_fn pfnRemoveKept, bool bWhole,
                                const char *pszFailText, const QOR_UPL_made_counts_t *pCounts,
                                int iErrors, bool *pbLeft) {
  *pbLeft = false;
  const bool bMarked = QOR_UPL_mfg_line_mark_open();
  int iStatus = remove_made(atObjects[0], bWhole, bMarked, pszFailText, pCounts, iErrors);
  if (iStatus == 0 || !bMarked) return iStatus;
  QOR_UPL_mfg_left_removal_t left{};
  left.pfnRemoveKept = pfnRemoveKept;
  left.bWhole = bWhole;
  left.sFailText = pszFailText;
  left.pCounts = pCounts;
  leave_to_mark(&left, atObjects, apszWords);
  *pbLeft = true;
  return 0;
}

bool QOR_UPL_mfg_line_mark_open(void) {
  return QOR_UPL_line_mark_open() && gMfgLineState.iLineOpen;
}

bool QOR_UPL_mfg_leave_to_mark(const tag_t atObjects[3], const char *const apszWords[3],
                               QOR_UPL_mfg_remove_kept_fn pfnRemoveKept) {
  if (!QOR_UPL_mfg_line_mark_open()) return false;
  EMH_clear_errors(); /* the refusal is the mark's to settle */
  QOR_UPL_mfg_left_removal_t left{};
  left.pfnRemoveKept = pfnRemoveKept;
  leave_to_mark(&left, atObjects, apszWords);
  return true;
}

void QOR_UPL_mfg_settle_left_removals(void) {
  std::vector<QOR_UPL_mfg_left_removal_t> vLeft;
  vLeft.swap(gMfgLineState.vLeftRemovals);
  const int iIndent = gpolOutputLine->iIndent;
  const int aiColumns[3] = {QOR_UPL_COL_TYPE, QOR_UPL_COL_NAME, QOR_UPL_COL_NOTES};
  for (const QOR_UPL_mfg_left_removal_t &left : vLeft) {
    QOR_UPL_clear_line();
    gpolOutputLine->iIndent = left.iIndent;
    for (int i = 0; i < 3; i++)
      QOR_UPL_store_column(aiColumns[i], left.asColumns[i].c_str(), QOR_UPL_STORE_REPLACE);
    if (QOR_UPL_object_gone(left.atObjects[0])) {
      /* an object without a word goes with the first unnamed */
      for (int i = 0; i < 3; i++)
        if (left.apszWords[i] != nullptr && (i == 0 || QOR_UPL_object_gone(left.atObjects[i])))
          QOR_UPL_store_column(QOR_UPL_COL_STATUS, left.apszWords[i], QOR_UPL_STORE_LIST);
    } else if (left.pfnRemoveKept != nullptr) {
      left.pfnRemoveKept(left.atObjects);
    } else {
      const bool bGone = remove_made(left.atObjects[0], left.bWhole, false,
                                     left.sFailText.c_str(), left.pCounts, 0) == 0;
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, bGone ? left.apszWords[0] : "REMOVE Failed",
                           QOR_UPL_STORE_LIST);
    }
    QOR_UPL_write_line();
  }
  gpolOutputLine->iIndent = iIndent;
}

void QOR_UPL_mfg_tell_failed_updates_apart(void) {
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  for (size_t i = pState->vUpdateSpans.size(); i-- > 0;) {
    const QOR_UPL_mfg_update_span_t &span = pState->vUpdateSpans[i];
    logical lAfter = FALSE, lWithin = FALSE;
    /* a mark a step's own roll back took away: that step undid the span */
    if (QOR_CALL(POM_roll_to_markpoint(span.iEndMark, &lAfter)) != 0 ||
        QOR_CALL(POM_roll_to_markpoint(span.iStartMark, &lWithin)) != 0) {
      EMH_clear_errors();
      continue;
    }
    if (lWithin) pState->vFoundUpdates[span.iUpdate].bChanged = 1;
  }
  pState->vUpdateSpans.clear();
}

/* The column of a kind's value that a repeated key cannot take, in the
** order of mfg_last_t's asValues. */
static int kind_value_position(const mfg_kind_t *pKind, int i) {
  const int *const apiPositions[] = {pKind->piTypePos, pKind->piNamePos, pKind->piDescPos};
  return *apiPositions[i];
}

/* Keeps the line's values of the kind with the object it searched. */
static void keep_line_values(const mfg_kind_t *pKind, mfg_last_t *pLast) {
  for (int i = 0; i < 3; i++) pLast->asValues[i] = gaszFields[kind_value_position(pKind, i)];
}

/* A line repeating the key of an earlier line reuses its object without a
** search or update: the values it gives other than that line's, and colon
** columns the item or revision does not hold, are set by no step, an
** error of the line naming them (an empty cell asks for nothing). 1 when
** there were such values. */
static int refuse_changed_values(const mfg_kind_t *pKind, const mfg_last_t *pLast,
                                 const char *pszId) {
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  for (int i = 0; i < 3; i++) {
    int iPosition = kind_value_position(pKind, i);
    if (QOR_UPL_mfg_is_given(iPosition) && pLast->asValues[i] != gaszFields[iPosition])
      QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, iPosition);
  }
  QOR_UPL_mfg_add_differing_colon_columns(pLast->tItem, szIgnored, sizeof szIgnored);
  QOR_UPL_mfg_add_differing_colon_columns(pLast->tRev, szIgnored, sizeof szIgnored);
  if (szIgnored[0] == '\0') return 0;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s [%.128s] is the one of an earlier line: the values of %.200s are "
                "ignored!",
                pKind->pszSearch, pszId, szIgnored);
  QOR_UPL_store_error(gszErrorText);
  return 1;
}

static void store_status(const char *pszWord, int iKind) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, iKind);
}

/* The row, and the result the getter gives with it. */
static int write_row(int iResult) {
  QOR_UPL_write_line();
  return iResult;
}

/* A platform failure of the line: the message, the row, the status. */
static int fail_with_row(int iStatus, const char *pszMessage) {
  QOR_UPL_store_itk_errors(iStatus, pszMessage, __FILE__, __LINE__);
  return write_row(iStatus);
}

/* Steps 2 and 3: the type of the line (its column, else the option's
** type) and the name (its column, else the id). A type that is no type of
** the class gives -4, a name over the limit -5; both with the row written
** and nothing else changed. */
static int take_type_and_name(const mfg_kind_t *pKind, QOR_UPL_mfg_data_t *ppdMfg) {
  char *pszType = ppdMfg->*pKind->pType;
  if (QOR_UPL_mfg_is_given(*pKind->piTypePos)) {
    const char *pszLineType = gaszFields[*pKind->piTypePos];
    tag_t tType = NULLTAG;
    QOR_CALL(VXTYPE_find_type(pszLineType, pKind->pszClass, &tType));
    if (tType == NULLTAG) {
      store_status("BAD/UNKNOWN TYPE", QOR_UPL_STORE_LIST);
      QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszLineType, QOR_UPL_STORE_REPLACE);
      (*pKind->items.made.piCreatedFailed)++;
      std::snprintf(gszErrorText, sizeof gszErrorText,
                    "'%.200s' is no type of %s: %s '%.200s' not done!", pszLineType,
                    pKind->pszClass, pKind->pszSearch, ppdMfg->*pKind->pId);
      QOR_UPL_store_error(gszErrorText);
      return write_row(-4);
    }
    qor_copy_text(pszType, QOR_UPL_MFG_TEXT_SIZE, pszLineType);
  } else {
    qor_copy_text(pszType, QOR_UPL_MFG_TEXT_SIZE, *pKind->ppszDefaultType);
  }
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszType, QOR_UPL_STORE_REPLACE);

  const char *pszName =
      QOR_UPL_mfg_is_given(*pKind->piNamePos) ? gaszFields[*pKind->piNamePos] : ppdMfg->*pKind->pId;
  if (std::strlen(pszName) > QOR_UPL_MFG_TEXT_MAX) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "The %s name is longer than %d characters!",
                  pKind->pszSearch, QOR_UPL_MFG_TEXT_MAX);
    QOR_UPL_store_error(gszErrorText);
    store_status("NAME TOO LONG", QOR_UPL_STORE_LIST);
    return write_row(-5);
  }
  qor_copy_text(ppdMfg->*pKind->pName, QOR_UPL_MFG_TEXT_SIZE, pszName);
  return 0;
}

/* An object the line names that is not there and may not be created: its
** work is not done, an error of the line. */
static void not_found_error(const mfg_kind_t *pKind, const char *pszWhat, const char *pszId) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "%s%s%s '%.200s' not found and its creation is off!", pKind->pszSearch,
                pszWhat[0] != '\0' ? " " : "", pszWhat, pszId);
  QOR_UPL_store_error(gszErrorText);
}

/* Step 5: the item, and its revision (the line's, else the latest when
** UPDATE LATEST REV is on). A failed search is an error of the line, never
** "not found". */
static int search(const mfg_kind_t *pKind, QOR_UPL_mfg_data_t *ppdMfg, const char *pszLineRevId) {
  tag_t *ptItem = &(ppdMfg->*pKind->pItem), *ptRev = &(ppdMfg->*pKind->pRev);
  int iStatus = QOR_CALL(QOR_PSRCH_find_item(ppdMfg->*pKind->pId, ptItem));
  if (iStatus == 0 && *ptItem != NULLTAG && pszLineRevId[0] != '\0') {
    iStatus = QOR_CALL(QOR_PSRCH_find_revision(*ptItem, pszLineRevId, ptRev));
  } else if (iStatus == 0 && *ptItem != NULLTAG && giUpdateLatestRev != 0) {
    iStatus = QOR_CALL(ITEM_ask_latest_rev(*ptItem, ptRev));
  }
  if (iStatus != 0) {
    *ptItem = *ptRev = NULLTAG;
    std::snprintf(gszErrorText, sizeof gszErrorText, "The search for %s '%s' failed!",
                  pKind->pszSearch, ppdMfg->*pKind->pId);
    return fail_with_row(iStatus, gszErrorText);
  }
  return 0;
}

/* Locks the object for its update and applies the details; the lock is
** given back on every way out. *piDetails gets the details' result; the
** lock's status is the result. */
static int update_locked(tag_t tObject, QOR_UPL_mfg_data_t *ppdMfg, int *piDetails) {
  QOR_lock_scope_t lock(tObject);
  int iStatus = QOR_CALL(AOM_refresh(tObject, TRUE));
  if (iStatus != 0) return iStatus;
  lock.lLocked = TRUE;
  *piDetails = QOR_UPL_mfg_set_details(tObject, ppdMfg);
  return 0;
}

/* The kind (its place in skKinds) of a new item or revision; -1 for none.
** *pbItem tells which. */
static int kind_of_made(tag_t tObject, bool *pbItem) {
  for (int iKind = 0; iKind < MFG_KIND_COUNT; iKind++) {
    const std::string sClass = skKinds[iKind]->pszClass;
    for (bool bItem : {true, false}) {
      if (QOR_UPL_is_descended_from(tObject, (bItem ? sClass : sClass + "Revision").c_str())) {
        *pbItem = bItem;
        return iKind;
      }
    }
  }
  return -1;
}

/* The root activity of a new operation revision goes with it: the
** revision's delete leaves it. Its failure is an error of the line. */
static void remove_root_activity(tag_t tRoot) {
  if (tRoot == NULLTAG) return;
  int iStatus = QOR_CALL(AOM_delete(tRoot));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "The root activity of the new revision could not be removed!",
                             __FILE__, __LINE__);
}

/* A new item or revision left to the line's mark that the mark kept,
** with the root activity of an operation revision: removed now by its own
** delete, in its row ("REMOVE Failed" and the error when refused again). */
static void remove_kept_object(const tag_t *ptObjects) {
  bool bItem = false;
  const int iKind = kind_of_made(ptObjects[0], &bItem);
  bool bGone = false;
  if (iKind >= 0) {
    const mfg_kind_t *pKind = skKinds[iKind];
    char szFailed[QOR_UPL_ERROR_TEXT_SIZE];
    std::snprintf(szFailed, sizeof szFailed, "The new %s%s '%.128s' could not be removed!",
                  pKind->pszSearch, bItem ? "" : " revision", gpszOutputColumns[QOR_UPL_COL_NAME]);
    bGone = QOR_UPL_remove_new_item(ptObjects[0], szFailed,
                                    bItem ? &pKind->items.made : &pKind->revs.made, 0) == 0;
  }
  if (bGone) remove_root_activity(ptObjects[1]);
  store_status(bGone ? "OBJECT REMOVED" : "REMOVE Failed", QOR_UPL_STORE_LIST);
}

/* The new item (bItem) or new revision of the line, whose details or
** line failed, deleted again with its revisions, master forms and
** relations and, for an operation, the root activity of its revision:
** "OBJECT REMOVED", counted as a failed creation (iErrors: the errors it
** was counted with as made); or "REMOVE Failed" with the error when it
** stays. A delete refused while the line's mark is open leaves it to the
** mark with the root activity: no word, no error, its row "OBJECT
** REMOVED" written once the mark ended (*pbLeft set, when asked). Either
** way the remembered object is bad. True when it is gone or left. */
static bool remove_new(const mfg_kind_t *pKind, mfg_last_t *pLast, QOR_UPL_mfg_data_t *ppdMfg,
                       bool bItem, int iErrors, bool *pbLeft = nullptr) {
  static const char *const apszWords[3] = {"OBJECT REMOVED", nullptr, nullptr};
  tag_t *ptItem = &(ppdMfg->*pKind->pItem), *ptRev = &(ppdMfg->*pKind->pRev);
  tag_t tRoot = NULLTAG;
  if (*ptRev != NULLTAG && QOR_UPL_is_descended_from(*ptRev, "MEOPRevision") &&
      QOR_CALL(AOM_ask_value_tag(*ptRev, "root_activity", &tRoot)) != 0)
    tRoot = NULLTAG;
  char szFailed[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szFailed, sizeof szFailed, "The new %s%s '%.128s' could not be removed!",
                pKind->pszSearch, bItem ? "" : " revision", ppdMfg->*pKind->pId);
  pLast->iBad = 1;
  const tag_t atMade[3] = {bItem ? *ptItem : *ptRev, tRoot, NULLTAG};
  bool bLeft = false;
  if (QOR_UPL_mfg_remove_or_leave(atMade, apszWords, remove_kept_object, true, szFailed,
                                  bItem ? &pKind->items.made : &pKind->revs.made, iErrors,
                                  &bLeft) != 0) {
    store_status("REMOVE Failed", QOR_UPL_STORE_LIST);
    return false;
  }
  if (!bLeft) {
    remove_root_activity(tRoot);
    store_status("OBJECT REMOVED", QOR_UPL_STORE_LIST);
  }
  if (pbLeft != nullptr) *pbLeft = bLeft;
  if (bItem) *ptItem = pLast->tItem = NULLTAG;
  *ptRev = pLast->tRev = NULLTAG;
  return true;
}

/* A found item or revision its UPDATE option (pszOption) leaves as it is:
** the line's details it does not hold are an error of the line. */
static void refuse_details_not_updated(const mfg_kind_t *pKind, QOR_UPL_mfg_data_t *ppdMfg,
                                       tag_t tObject, const char *pszOption) {
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  QOR_UPL_mfg_add_differing_details(tObject, szIgnored, sizeof szIgnored);
  QOR_UPL_mfg_refuse_values_not_updated(pKind->pszSearch, ppdMfg->*pKind->pId, pszOption,
                                        szIgnored);
}

/* A found item is of the kind's class, and of the type its line names:
** the class and type of a stored object cannot change. Otherwise its row
** says so with the type asked for, the line's error names the column, and
** the object is not used (remembered as bad): -4. */
static int check_found_type(const mfg_kind_t *pKind, mfg_last_t *pLast,
                            QOR_UPL_mfg_data_t *ppdMfg) {
  tag_t tItem = ppdMfg->*pKind->pItem;
  const char *pszAsked = ppdMfg->*pKind->pType;
  bool bTypeGiven = QOR_UPL_mfg_is_given(*pKind->piTypePos);
  if (QOR_UPL_is_descended_from(tItem, pKind->pszClass) &&
      (!bTypeGiven || QOR_UPL_mfg_holds_text(tItem, "object_type", pszAsked)))
    return 0;
  char szType[WSO_name_size_c + 1] = "";
  if (QOR_CALL(WSOM_ask_object_type(tItem, szType)) != 0) szType[0] = '\0';
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s '%.128s' found is of type '%.128s', not '%.128s'%s%s: the type of a "
                "stored object cannot change!",
                pKind->pszSearch, ppdMfg->*pKind->pId, szType, pszAsked,
                bTypeGiven ? " as " : "", bTypeGiven ? gaszFieldNames[*pKind->piTypePos] : "");
  QOR_UPL_store_error(gszErrorText);
  store_status("BAD/UNKNOWN TYPE", QOR_UPL_STORE_LIST);
  ppdMfg->*pKind->pItem = ppdMfg->*pKind->pRev = NULLTAG;
  pLast->tItem = pLast->tRev = NULLTAG;
  pLast->iBad = 1;
  return write_row(-4);
}

/* A RevSeqID cell names a sequence of the line's revision, and no step of
** the mode brings a revision to another: the kind's revision, found (or
** made, bMade) at another sequence, refuses the line in the kind's row,
** naming the revision and the column. Nonzero when refused. */
static int refuse_rev_seq_not_held(const mfg_kind_t *pKind, const QOR_UPL_mfg_data_t *ppdMfg,
                                   bool bMade) {
  QOR_UPL_item_data_t idRev = {};
  idRev.ItemTag = ppdMfg->*pKind->pItem;
  idRev.RevTag = ppdMfg->*pKind->pRev;
  qor_copy_text(idRev.ItemID, sizeof idRev.ItemID, ppdMfg->*pKind->pId);
  qor_copy_text(idRev.RevID, sizeof idRev.RevID, ppdMfg->*pKind->pRevId);
  QOR_UPL_items_made_t made = {};
  if (bMade) made.tRev = idRev.RevTag;
  return QOR_UPL_ITEMS_refuse_rev_seq_left_as_is(&idRev, &made, pKind->pszLabel);
}

/* Step 8: the item was found. */
static int item_found(const mfg_kind_t *pKind, mfg_last_t *pLast, QOR_UPL_mfg_data_t *ppdMfg,
                      int *piDetails) {
  tag_t tItem = ppdMfg->*pKind->pItem, *ptRev = &(ppdMfg->*pKind->pRev);
  if (*pKind->piUpdateItems) {
    int iDetails = 0;
    int iStart = QOR_UPL_mfg_found_update_starts();
    int iStatus = update_locked(tItem, ppdMfg, &iDetails);
    if (iStatus != 0) {
      pLast->iBad = 1;
      store_status("UPDATE FAILED", QOR_UPL_STORE_LIST);
      (*pKind->items.piUpdatedFailed)++;
      return fail_with_row(iStatus, pKind->pszLockItem);
    }
    /* noted whether or not every detail held: a failed one after others
    ** were saved goes back with the line too */
    QOR_UPL_mfg_note_found_update(kind_index(pKind), iStart, iDetails == 0);
    *piDetails = iDetails;
    store_status(iDetails > 0 ? "UPDATE FAILED" : pKind->pszItemUpdated, QOR_UPL_STORE_LIST);
    (*(iDetails > 0 ? pKind->items.piUpdatedFailed : pKind->items.piUpdated))++;
  } else {
    store_status(pKind->pszItemFound, QOR_UPL_STORE_LIST);
    refuse_details_not_updated(pKind, ppdMfg, tItem, pKind->pszUpdateItems);
    pLast->iBad = 0;
  }

  if (*ptRev != NULLTAG && *pKind->piUpdateRevs) {
    int iDetails = 0;
    int iStart = QOR_UPL_mfg_found_update_starts();
    int iStatus = update_locked(*ptRev, ppdMfg, &iDetails);
    if (iStatus != 0) {
      pLast->iBad = 1;
      store_status(pKind->pszRevLockFailed, QOR_UPL_STORE_LIST);
      (*pKind->revs.piUpdatedFailed)++;
      return fail_with_row(iStatus, pKind->pszLockRev);
    }
    QOR_UPL_mfg_note_found_update(kind_index(pKind), iStart, iDetails == 0);
    *piDetails = iDetails;
    store_status(iDetails > 0 ? "REV UPDATE FAILED" : pKind->pszRevUpdated, QOR_UPL_STORE_LIST);
    (*(iDetails > 0 ? pKind->revs.piUpdatedFailed : pKind->revs.piUpdated))++;
    pLast->iBad = 0;
  } else if (*ptRev != NULLTAG) {
    store_status(pKind->pszRevFound, QOR_UPL_STORE_LIST);
    refuse_details_not_updated(pKind, ppdMfg, *ptRev, pKind->pszUpdateRevs);
    pLast->iBad = 0;
  } else if (*pKind->piCreateRevs) {
    int iStatus = QOR_CALL(
        pKind->create_rev(ppdMfg->*pKind->pId, ppdMfg->*pKind->pRevId, ptRev));
    if (iStatus != 0) {
      store_status("REV CREATE FAILED", pKind->iRevCreateFailedKind);
      (*pKind->revs.made.piCreatedFailed)++;
      QOR_UPL_store_itk_errors(iStatus, pKind->pszCreateRev, __FILE__, __LINE__);
      pLast->iBad = 1;
      return write_row(iStatus); /* the row shows what the line did not get */
    }
    store_status("CREATED", QOR_UPL_STORE_REPLACE);
    (*pKind->revs.made.piCreated)++;
    pLast->tRev = *ptRev;
    int iDetails = 0;
    iStatus = update_locked(*ptRev, ppdMfg, &iDetails);
    if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, pKind->pszLockRev, __FILE__, __LINE__);
    if (iStatus != 0 || iDetails > 0) {
      (*pKind->revs.made.piCreatedErrors)++;
      remove_new(pKind, pLast, ppdMfg, false, 1);
      return write_row(iStatus != 0 ? iStatus : -3);
    }
    note_made(pKind, false, *ptRev);
    pLast->iBad = 0;
  } else {
    store_status("REV NOT FOUND", QOR_UPL_STORE_REPLACE);
    (*pKind->revs.piNotFound)++;
    not_found_error(pKind, "revision", ppdMfg->*pKind->pRevId);
    pLast->iBad = 1;
  }
  return 0;
}

void QOR_UPL_mfg_file_new_object(tag_t tObject) {
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  if (pState->iLineOpen && !pState->iFolderValuesRefused &&
      QOR_UPL_FL_refuse_folder_values_of_new_object()) {
    pState->iFolderValuesRefused = 1;
    return;
  }
  char *pszFolder = nullptr;
  QOR_UPL_FL_add_object_to_folder(tObject, &pszFolder);
}

/* Step 9: the item is missing. */
static int item_missing(const mfg_kind_t *pKind, mfg_last_t *pLast, QOR_UPL_mfg_data_t *ppdMfg,
                        int *piDetails) {
  char *pszId = ppdMfg->*pKind->pId, *pszRevId = ppdMfg->*pKind->pRevId;
  tag_t *ptItem = &(ppdMfg->*pKind->pItem), *ptRev = &(ppdMfg->*pKind->pRev);
  if (!*pKind->piCreateItems) {
    store_status("NOT FOUND", QOR_UPL_STORE_REPLACE);
    (*pKind->items.piNotFound)++;
    not_found_error(pKind, "", pszId);
    pLast->iBad = 1;
    return 0;
  }
  if (pszRevId[0] == '\0') {
    qor_copy_text(pszRevId, QOR_UPL_MFG_TEXT_SIZE,
                  gpszDefaultRev != nullptr ? gpszDefaultRev : "A");
    std::snprintf(gszErrorText, sizeof gszErrorText, "DEFAULT REV (%s)", pszRevId);
    store_status(gszErrorText, QOR_UPL_STORE_LIST);
  }
  const char *pszDesc = gaszFields[*pKind->piDescPos];
  int iStatus = QOR_CALL(pKind->create(pszId, pszRevId, ppdMfg->*pKind->pType,
                                       ppdMfg->*pKind->pName, pszDesc, ptItem));
  const char *pszFailure = pKind->pszCreateItem;
  if (iStatus == 0 && pKind->iSaveNewItem) {
    iStatus = QOR_CALL(AOM_save_with_extensions(*ptItem));
    pszFailure = pKind->pszSaveItem;
  }
  if (iStatus != 0) {
    store_status("CREATE FAILED", QOR_UPL_STORE_LIST);
    (*pKind->items.made.piCreatedFailed)++;
    QOR_UPL_store_itk_errors(iStatus, pszFailure, __FILE__, __LINE__);
    *ptItem = NULLTAG; /* a failed save discards the new objects */
    pLast->iBad = 1;
    return write_row(iStatus); /* the row shows what the line did not get */
  }
  store_status(pKind->pszItemCreated, QOR_UPL_STORE_LIST);
  (*pKind->items.made.piCreated)++;
  if (pKind->iFileNewItem) QOR_UPL_mfg_file_new_object(*ptItem);

  qor_copy_text(pLast->szId, sizeof pLast->szId, pszId);
  pLast->tItem = *ptItem;
  QOR_CALL(QOR_PSRCH_find_rev(pszId, pszRevId, ptRev));
  qor_copy_text(pLast->szRevId, sizeof pLast->szRevId, pszRevId);
  pLast->tRev = *ptRev;

  int iItemDetails = 0, iRevDetails = 0;
  const char *pszLockFailed = pKind->pszLockNewItem;
  iStatus = update_locked(*ptItem, ppdMfg, &iItemDetails);
  if (iStatus == 0) {
    pszLockFailed = pKind->pszLockNewRev;
    iStatus = update_locked(*ptRev, ppdMfg, &iRevDetails);
  }
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, pszLockFailed, __FILE__, __LINE__);
  if (iStatus != 0 || iItemDetails > 0 || iRevDetails > 0) {
    (*pKind->items.made.piCreatedErrors)++;
    remove_new(pKind, pLast, ppdMfg, true, 1);
    return write_row(iStatus != 0 ? iStatus : -3);
  }
  note_made(pKind, true, *ptItem);
  pLast->iBad = 0;
  *piDetails = 0;
  return 0;
}

/* The remembered item and revision are replaced: unless they stay, they
** are not kept in memory, so that a long file does not hold every object
** it named. */
static void forget_last(const mfg_last_t *pLast, tag_t tItem, tag_t tRev) {
  if (pLast->tRev != NULLTAG && pLast->tRev != tRev) QOR_UPL_unload_object(pLast->tRev);
  if (pLast->tItem != NULLTAG && pLast->tItem != tItem) QOR_UPL_unload_object(pLast->tItem);
}

/* Steps 5 to 10 of a line that is no repeat: search, remember, then
** update, create or report the object, and write the kind's row. */
static int search_and_take(const mfg_kind_t *pKind, mfg_last_t *pLast, QOR_UPL_mfg_data_t *ppdMfg,
                           const char *szLineRevId) {
  char *pszId = ppdMfg->*pKind->pId, *pszRevId = ppdMfg->*pKind->pRevId;
  if (int iStatus = search(pKind, ppdMfg, szLineRevId)) return iStatus;
  forget_last(pLast, ppdMfg->*pKind->pItem, ppdMfg->*pKind->pRev);
  qor_copy_text(pLast->szId, sizeof pLast->szId, pszId);
  qor_copy_text(pLast->szRevId, sizeof pLast->szRevId, szLineRevId);
  keep_line_values(pKind, pLast);
  pLast->tItem = ppdMfg->*pKind->pItem;
  pLast->tRev = ppdMfg->*pKind->pRev;

  if (szLineRevId[0] == '\0' && pLast->tRev != NULLTAG) {
    QOR_CALL(ITEM_ask_rev_id(pLast->tRev, pszRevId));
    std::snprintf(gszErrorText, sizeof gszErrorText, "%s / %s", pszId, pszRevId);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszErrorText, QOR_UPL_STORE_REPLACE);
    std::snprintf(gszErrorText, sizeof gszErrorText, "LATEST REV '%s'", pszRevId);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszErrorText, QOR_UPL_STORE_LIST);
  }

  if (ppdMfg->*pKind->pItem != NULLTAG) {
    if (int iRefused = check_found_type(pKind, pLast, ppdMfg)) return iRefused;
  }
  int iDetails = 0;
  const bool bRevBefore = ppdMfg->*pKind->pRev != NULLTAG;
  int iStatus = ppdMfg->*pKind->pItem != NULLTAG ? item_found(pKind, pLast, ppdMfg, &iDetails)
                                                 : item_missing(pKind, pLast, ppdMfg, &iDetails);
  if (iStatus != 0) return iStatus;
  if (!pLast->iBad) refuse_rev_seq_not_held(pKind, ppdMfg, !bRevBefore);
  return write_row(pLast->iBad ? -3 : iDetails);
}

/* The one algorithm of the three getters; every way out writes the
** kind's row, but that of a repeated key which a process or activity row
** shows. */
static int get_object(const mfg_kind_t *pKind, mfg_last_t *pLast, QOR_UPL_mfg_data_t *ppdMfg) {
  char *pszId = ppdMfg->*pKind->pId, *pszRevId = ppdMfg->*pKind->pRevId;
  char szLineRevId[QOR_UPL_MFG_TEXT_SIZE];
  qor_copy_text(szLineRevId, sizeof szLineRevId, pszRevId);

  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszId, QOR_UPL_STORE_APPEND);
  if (szLineRevId[0] != '\0') {
    QOR_UPL_store_column(QOR_UPL_COL_NAME, " / ", QOR_UPL_STORE_APPEND);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, szLineRevId, QOR_UPL_STORE_APPEND);
  }
  if (int iRefused = take_type_and_name(pKind, ppdMfg)) return iRefused;

  if (std::strcmp(pszId, pLast->szId) == 0 && std::strcmp(szLineRevId, pLast->szRevId) == 0) {
    ppdMfg->*pKind->pItem = pLast->tItem;
    ppdMfg->*pKind->pRev = pLast->tRev;
    qor_copy_text(pszRevId, QOR_UPL_MFG_TEXT_SIZE, pLast->szRevId);
    int iResult = pLast->iBad ? -2 : 0;
    int iRefused = !pLast->iBad && refuse_changed_values(pKind, pLast, pszId);
    if (!pLast->iBad && !iRefused) iRefused = refuse_rev_seq_not_held(pKind, ppdMfg, false);
    /* the process step ran on the line, or its activity step runs: their
    ** rows show the line (unless its own values were refused) */
    if (!pLast->iBad && !iRefused && pKind->iSameShownByOthers &&
        (ppdMfg->sz_process_id[0] != '\0' || QOR_UPL_mfg_is_given(mfg_pos.ActName))) {
      QOR_UPL_clear_line();
      return 0;
    }
    store_status(pLast->iBad ? pKind->pszSameBad : pKind->pszSame, QOR_UPL_STORE_LIST);
    if (pLast->iBad) {
      /* the line repeats one that failed: nothing is tried again */
      std::snprintf(gszErrorText, sizeof gszErrorText,
                    "The %s [%.200s] failed on an earlier line: nothing done for it!",
                    pKind->pszSearch, pszId);
      QOR_UPL_store_error(gszErrorText);
    }
    return write_row(iResult);
  }

  int iRunErrors = giErrorCount;
  int iResult = search_and_take(pKind, pLast, ppdMfg, szLineRevId);
  /* an object its line failed on (values it does not take, an update that
  ** failed) is not served to the next line: that one looks it up as it
  ** would alone and fails or succeeds on its own */
  if (giErrorCount > iRunErrors && !pLast->iBad) pLast->szId[0] = pLast->szRevId[0] = '\0';
  return iResult;
}

void QOR_UPL_mfg_note_made_bom(tag_t tRev, int iBvs, int iBvrs, int iOccs) {
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  if (tRev == NULLTAG || (iBvs == 0 && iBvrs == 0 && iOccs == 0) ||
      pState->iMadeBomCount >= QOR_UPL_MFG_MADE_BOM_MAX)
    return;
  pState->aMadeBom[pState->iMadeBomCount++] = {tRev, iBvs, iBvrs, iOccs};
}

/* Moves a count of made objects that are gone again from made to failed. */
static void take_back_made(int *piCreated, int *piCreatedFailed, int *piCount) {
  *piCreated -= *piCount;
  *piCreatedFailed += *piCount;
  *piCount = 0;
}

/* The BOM objects counted as made under the removed revision go with it;
** a BOM view of its item only when the item went too. */
static void take_back_bom_under(tag_t tRemovedRev, bool bItem) {
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  for (int i = 0; i < pState->iMadeBomCount; i++) {
    QOR_UPL_mfg_made_bom_t *pMade = &pState->aMadeBom[i];
    if (pMade->tRev != tRemovedRev) continue;
    if (bItem) take_back_made(&giBvsCreated, &giBvsCreatedFailed, &pMade->iBvs);
    take_back_made(&giBvrsCreated, &giBvrsCreatedFailed, &pMade->iBvrs);
    take_back_made(&giOccsCreated, &giOccsCreatedFailed, &pMade->iOccs);
  }
}

/* One item or revision the failed line made, deleted again in a row of
** its own at the level of the row that showed it (an operation below its
** process); once gone, a later line naming it looks it up afresh. */
static void remove_made(const QOR_UPL_mfg_made_t *pMade, QOR_UPL_mfg_data_t *ppdMfg) {
  const mfg_kind_t *pKind = skKinds[pMade->iKind];
  mfg_last_t *pLast = spLasts[pMade->iKind];
  bool bItem = pMade->iItem != 0;
  tag_t tRev = ppdMfg->*pKind->pRev;
  if ((bItem ? ppdMfg->*pKind->pItem : tRev) != pMade->tObject) return; /* gone already */
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, ppdMfg->*pKind->pType, QOR_UPL_STORE_REPLACE);
  std::snprintf(gszErrorText, sizeof gszErrorText, "%.128s / %.128s", ppdMfg->*pKind->pId,
                ppdMfg->*pKind->pRevId);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszErrorText, QOR_UPL_STORE_REPLACE);
  const int iIndent = gpolOutputLine->iIndent;
  gpolOutputLine->iIndent = pMade->iIndent; /* also of a row left to the line's mark */
  bool bLeft = false;
  if (remove_new(pKind, pLast, ppdMfg, bItem, 0, &bLeft)) {
    take_back_bom_under(tRev, bItem);
    pLast->szId[0] = pLast->szRevId[0] = '\0';
    pLast->iBad = 0;
  }
  if (bLeft) QOR_UPL_clear_line(); /* its row follows once the line's mark ended */
  else QOR_UPL_write_line();
  gpolOutputLine->iIndent = iIndent;
}

void QOR_UPL_mfg_remove_made_objects(QOR_UPL_mfg_data_t *ppdMfg) {
  const QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  for (int iKind = 0; iKind < MFG_KIND_COUNT; iKind++)
    for (int i = 0; i < pState->iMadeCount; i++)
      if (pState->aMade[i].iKind == iKind) remove_made(&pState->aMade[i], ppdMfg);
}

int QOR_UPL_mfg_process_get(QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_process_get");
  int iResult = get_object(&skProcess, &ssLastProcess, ppdMfg);
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_mfg_operation_get(QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_operation_get");
  int iResult = get_object(&skOperation, &ssLastOperation, ppdMfg);
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_mfg_workarea_get(QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_workarea_get");
  int iResult = get_object(&skWorkArea, &ssLastWorkArea, ppdMfg);
  QOR_TRACE_LEAVE();
  return iResult;
}
