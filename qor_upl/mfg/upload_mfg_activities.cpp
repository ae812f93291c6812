/*
** Activities of the MFG mode. Every operation revision holds a root
** activity; the operation's activities are its children, and an activity
** may name a sibling as its flow predecessor. A line's activity (ActName)
** is found among those children, or created and placed there, or updated,
** as CREATE ACTIVITIES and UPDATE ACTIVITIES allow; it gets the one
** predecessor the line names (ActPreds, added once, never removed); then
** its form and dataset are handled one indent level deeper
** (upload_mfg_activity_contents.cpp).
**
** State (process-wide, for the whole run, written only here): the repeat
** memory, the key of the last line that reached the lookup (activity name,
** operation id and revision id), the ActType, ActDesc, ActTime and
** ActPreds values of that line, and the activity that line got, NULLTAG
** when it got none. A line of the same key reuses that activity without a
** lookup, update or predecessor and only runs the form and dataset steps,
** so that several lines give one activity several forms and datasets; the
** other values it gives for the activity are taken by no step, an error of
** the line naming them. An activity only found (UPDATE ACTIVITIES off)
** takes no form or dataset on a line of its key either, as on its own. An activity whose line failed on it is not kept:
** the next line naming it looks it up as it would alone.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "mfg/upload_mfg_engine.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "qor_upl_status_words.h"
#include "qor_upl_summary.h"
#include "upload_mfg_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/fl.h"
#include "velmora/me.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* Where a new activity goes among the root's children: after the last. */
#define MFG_ACTIVITY_APPEND 9999

/* The activity values of a line besides its key. */
static int *const sapiActivityValues[] = {&mfg_pos.ActType, &mfg_pos.ActDesc, &mfg_pos.ActTime,
                                          &mfg_pos.ActPreds};
#define MFG_ACTIVITY_VALUES ((int)(sizeof sapiActivityValues / sizeof sapiActivityValues[0]))

/* The key of the last line that reached the lookup, its other activity
** values and its activity. */
typedef struct mfg_activity_memory_s {
  char szActName[QOR_UPL_MFG_TEXT_SIZE];
  char szOpId[QOR_UPL_MFG_TEXT_SIZE];
  char szOpRevId[QOR_UPL_MFG_TEXT_SIZE];
  std::string asValues[MFG_ACTIVITY_VALUES]; /* as sapiActivityValues */
  tag_t tActivity;
  int iOnlyFound; /* 1: found and left as it is (UPDATE ACTIVITIES off) */
} mfg_activity_memory_t;

static mfg_activity_memory_t ssLastActivity;

static void store_status(const char *pszWord, int iKind) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, iKind);
}

/* The row, and the result the step gives with it. */
static int write_row(int iResult) {
  QOR_UPL_write_line();
  return iResult;
}

/* The form step and then the dataset step, each one indent level deeper
** than the activity's row: the dataset step's result. */
static int run_contents(QOR_UPL_mfg_data_t *ppdMfg) {
  gpolOutputLine->iIndent++;
  QOR_UPL_mfg_add_form_to_activity(ppdMfg);
  gpolOutputLine->iIndent--;
  gpolOutputLine->iIndent++;
  int iResult = QOR_UPL_mfg_activity_add_dataset(ppdMfg);
  gpolOutputLine->iIndent--;
  return iResult;
}

/* The name of an object into a buffer of WSO_name_size_c + 1; 0 when it
** could be read. A name that cannot be read matches nothing, and its error
** does not stay on the platform's stack. An object that was not in memory
** is not kept there: a scan of many children does not load them all. */
static int name_of(tag_t tObject, char *pszName) {
  logical lLoaded = TRUE;
  POM_is_loaded(tObject, &lLoaded);
  int iStatus = QOR_CALL(WSOM_ask_name(tObject, pszName));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  if (!lLoaded) QOR_UPL_unload_object(tObject);
  return iStatus;
}

int QOR_UPL_mfg_activity_find(tag_t tMEOpRootActivityTag, const char *pszName, tag_t *ptActivity) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_activity_find");
  if (tMEOpRootActivityTag == NULLTAG) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_find( No root )");
    return 0;
  }
  int iCount = 0;
  tag_t *ptChildren = nullptr;
  int iStatus =
      QOR_CALL(ME_activity_list_activity_children(tMEOpRootActivityTag, &iCount, &ptChildren));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ME_activity_list_activity_children failed!", __FILE__,
                             __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_find( Listing failed )");
    return iStatus;
  }
  for (int i = 0; i < iCount; i++) {
    char szName[WSO_name_size_c + 1] = "";
    if (name_of(ptChildren[i], szName) == 0 && std::strcmp(szName, pszName) == 0) {
      *ptActivity = ptChildren[i];
      break;
    }
  }
  MEM_free(ptChildren);
  QOR_TRACE_LEAVE();
  return 0;
}

/* 1 when one of the activity's predecessors carries the name, 0 when none
** does; the status of a listing that failed (recorded), which adds
** nothing. */
static int has_predecessor(tag_t tActivity, const char *pszName, int *piHas) {
  *piHas = 0;
  int iCount = 0;
  tag_t *ptPredecessors = nullptr;
  int iStatus = QOR_CALL(ME_activity_list_predecessors(tActivity, &iCount, &ptPredecessors));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ME_activity_list_predecessors failed!", __FILE__, __LINE__);
    return iStatus;
  }
  for (int i = 0; i < iCount && *piHas == 0; i++) {
    char szName[WSO_name_size_c + 1] = "";
    if (name_of(ptPredecessors[i], szName) == 0 && std::strcmp(szName, pszName) == 0) *piHas = 1;
  }
  MEM_free(ptPredecessors);
  return 0;
}

/* The predecessor the line names is no activity of the operation: it
** cannot be linked, so the line's request is not carried out. Its word in
** the row, an error of the line; -2. */
static int refuse_missing_predecessor(const char *pszPredName, const QOR_UPL_mfg_data_t *ppdMfg) {
  char szWord[QOR_UPL_MFG_TEXT_SIZE + 32];
  std::snprintf(szWord, sizeof szWord, "PREDECESSOR '%.128s' NOT FOUND", pszPredName);
  store_status(szWord, QOR_UPL_STORE_LIST);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "Predecessor activity '%.128s' not found under operation '%.128s': Activity "
                "'%.128s' not given it!",
                pszPredName, ppdMfg->sz_op_name, gaszFields[mfg_pos.ActName]);
  QOR_UPL_store_error(gszErrorText);
  return -2;
}

int QOR_UPL_mfg_add_activity_flow(const char *pszPredName, tag_t tMEOpRootActivityTag,
                                  QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_add_activity_flow");
  if (tMEOpRootActivityTag == NULLTAG) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_add_activity_flow( No root )");
    return -1;
  }
  if (mfg_pos.ActPreds == 0 || pszPredName == nullptr || pszPredName[0] == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_add_activity_flow( No predecessor )");
    return 0;
  }
  tag_t tPredecessor = NULLTAG;
  int iStatus = QOR_UPL_mfg_activity_find(tMEOpRootActivityTag, pszPredName, &tPredecessor);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_add_activity_flow( Listing failed )");
    return iStatus;
  }
  if (tPredecessor == NULLTAG) {
    int iResult = refuse_missing_predecessor(pszPredName, ppdMfg);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_add_activity_flow( No such sibling )");
    return iResult;
  }
  int iHas = 0;
  iStatus = has_predecessor(ppdMfg->tActivityTag, pszPredName, &iHas);
  if (iStatus != 0 || iHas) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_add_activity_flow( Listed failed or already there )");
    return iStatus;
  }
  iStatus = QOR_CALL(ME_activity_add_predecessor(ppdMfg->tActivityTag, tPredecessor));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "ME_activity_add_predecessor failed!", __FILE__, __LINE__);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The line's ActPreds value, "" when the header has no such column. */
static const char *line_predecessor(void) { return gaszFields[mfg_pos.ActPreds]; }

/* The type and name columns of a repeated key's own row: the line's
** ActType when given, else ACTIVITY TYPE. */
static void store_repeat_columns(const char *pszName) {
  const char *pszType = QOR_UPL_mfg_is_given(mfg_pos.ActType)
                            ? gaszFields[mfg_pos.ActType]
                            : qor_text_or_empty(gpszMEActivityType);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_APPEND);
}

/* A line repeating the key of an earlier line reuses its activity: the
** values it gives other than that line's, and colon columns the activity
** does not hold, are not set on it, an error of the line naming them (an
** empty cell asks for nothing). 1 when there were such values. */
static int refuse_changed_values(const char *pszName) {
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  for (int i = 0; i < MFG_ACTIVITY_VALUES; i++) {
    int iPosition = *sapiActivityValues[i];
    if (QOR_UPL_mfg_is_given(iPosition) && ssLastActivity.asValues[i] != gaszFields[iPosition])
      QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, iPosition);
  }
  QOR_UPL_mfg_add_differing_colon_columns(ssLastActivity.tActivity, szIgnored, sizeof szIgnored);
  if (szIgnored[0] == '\0') return 0;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The Activity [%.128s] is the one of an earlier line: the values of %.200s are "
                "ignored!",
                pszName, szIgnored);
  QOR_UPL_store_error(gszErrorText);
  return 1;
}

/* A repeated key: the remembered activity's form and dataset (refused for
** an activity only found), and when they wrote nothing (the line names
** neither), the activity's row "SAME ACTIVITY" with its own type, so that
** the line has its row (also beside the error of values or contents it
** gives in vain); or, for a key that got no
** activity, its own row "SAME BAD ACTIVITY" with an error of the line
** (nothing of the line is done) and -2. */
static int repeat_activity(QOR_UPL_mfg_data_t *ppdMfg, const char *pszName) {
  ppdMfg->tActivityTag = ssLastActivity.tActivity;
  if (ssLastActivity.tActivity == NULLTAG) {
    store_repeat_columns(pszName);
    store_status("SAME BAD ACTIVITY", QOR_UPL_STORE_LIST);
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The Activity [%s] failed on an earlier line: nothing done for it!", pszName);
    QOR_UPL_store_error(gszErrorText);
    return write_row(-2);
  }
  int iRefused = refuse_changed_values(pszName);
  /* an activity only found takes no form or dataset, as on its own line */
  if (ssLastActivity.iOnlyFound) {
    int iRunErrors = giErrorCount;
    QOR_UPL_mfg_refuse_contents_of_found_activity(pszName);
    iRefused = iRefused || giErrorCount > iRunErrors;
  } else {
    run_contents(ppdMfg);
  }
  if (QOR_UPL_line_unaccounted() || (iRefused && !QOR_UPL_line_has_row())) {
    char szType[WSO_name_size_c + 1] = "";
    if (QOR_CALL(WSOM_ask_object_type(ssLastActivity.tActivity, szType)) != 0) szType[0] = '\0';
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_APPEND);
    store_status("SAME ACTIVITY", QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
  }
  return 0;
}

/* The type of the line: its ActType when that is an activity type, else
** ACTIVITY TYPE; into the record and the type column. -4 with the row
** written for an ActType that is no activity type. */
static int take_activity_type(QOR_UPL_mfg_data_t *ppdMfg) {
  const char *pszType = qor_text_or_empty(gpszMEActivityType);
  if (QOR_UPL_mfg_is_given(mfg_pos.ActType)) {
    pszType = gaszFields[mfg_pos.ActType];
    tag_t tType = NULLTAG;
    int iStatus = QOR_CALL(VXTYPE_find_type(pszType, "MEActivity", &tType));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "VXTYPE_find_type failed!", __FILE__, __LINE__);
    if (tType == NULLTAG) {
      store_status("BAD/UNKNOWN TYPE", QOR_UPL_STORE_LIST);
      QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszType, QOR_UPL_STORE_REPLACE);
      giActivitiesCreatedFailed++;
      std::snprintf(gszErrorText, sizeof gszErrorText,
                    "'%.200s' is no type of MEActivity: Activity '%.200s' not done!", pszType,
                    gaszFields[mfg_pos.ActName]);
      QOR_UPL_store_error(gszErrorText);
      return write_row(-4);
    }
  }
  qor_copy_text(ppdMfg->sz_activity_type, QOR_UPL_MFG_TEXT_SIZE, pszType);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, ppdMfg->sz_activity_type, QOR_UPL_STORE_REPLACE);
  return 0;
}

/* A found activity of another type than the line's ActType: the type of a
** stored object cannot change, so the activity is not used (remembered as
** none). 1 with the row's words and the line's error, else 0. */
static int refuse_other_type(QOR_UPL_mfg_data_t *ppdMfg, const char *pszName) {
  if (!QOR_UPL_mfg_is_given(mfg_pos.ActType) ||
      QOR_UPL_mfg_holds_text(ppdMfg->tActivityTag, "object_type", ppdMfg->sz_activity_type))
    return 0;
  char szType[WSO_name_size_c + 1] = "";
  if (QOR_CALL(WSOM_ask_object_type(ppdMfg->tActivityTag, szType)) != 0) szType[0] = '\0';
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The Activity '%.128s' found is of type '%.128s', not '%.128s' as ActType: the "
                "type of a stored object cannot change!",
                pszName, szType, ppdMfg->sz_activity_type);
  QOR_UPL_store_error(gszErrorText);
  store_status("BAD/UNKNOWN TYPE", QOR_UPL_STORE_LIST);
  ppdMfg->tActivityTag = ssLastActivity.tActivity = NULLTAG;
  return 1;
}

/* The root activity of the line's operation revision, or a result with
** the row written: -3 without an operation revision, -1 without a root. */
static int take_root(QOR_UPL_mfg_data_t *ppdMfg, tag_t *ptRoot) {
  *ptRoot = NULLTAG;
  if (ppdMfg->tOpRevTag == NULLTAG) {
    store_status("NO MEOP!", QOR_UPL_STORE_LIST);
    giActivitiesCreatedFailed++;
    return write_row(-3);
  }
  int iStatus = QOR_CALL(AOM_ask_value_tag(ppdMfg->tOpRevTag, "root_activity", ptRoot));
  if (*ptRoot != NULLTAG) return 0;
  store_status("NO ACTIVITY ROOT!", QOR_UPL_STORE_LIST);
  std::snprintf(gszErrorText, sizeof gszErrorText, "No root activity found for operation '%.128s'",
                ppdMfg->sz_op_name);
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, gszErrorText, __FILE__, __LINE__);
  else QOR_UPL_store_error(gszErrorText);
  giActivitiesCreatedFailed++;
  return write_row(-1);
}

/* Before an activity is updated or made: the predecessor the line names
** is one of the operation's activities. 0 when it is, or none is named;
** else the failure (its word and error stored, the row not written), and
** nothing of the activity is changed or made. */
static int check_predecessor(QOR_UPL_mfg_data_t *ppdMfg, tag_t tRoot) {
  const char *pszPredName = line_predecessor();
  if (!QOR_UPL_mfg_is_given(mfg_pos.ActPreds)) return 0;
  tag_t tPredecessor = NULLTAG;
  int iStatus = QOR_UPL_mfg_activity_find(tRoot, pszPredName, &tPredecessor);
  if (iStatus != 0) {
    store_status("PREDECESSOR LOOKUP FAILED", QOR_UPL_STORE_LIST);
    return iStatus;
  }
  return tPredecessor != NULLTAG ? 0 : refuse_missing_predecessor(pszPredName, ppdMfg);
}

/* An update that failed (its message already recorded): its words, count
** and row. */
static int update_failed(int iResult) {
  store_status("UPDATE FAILED", QOR_UPL_STORE_LIST);
  giActivitiesUpdatedFailed++;
  return write_row(iResult);
}

/* The activity was found and may be updated: its details under its lock,
** then its predecessor; then its form and dataset. */
static int update_activity(QOR_UPL_mfg_data_t *ppdMfg, tag_t tRoot) {
  tag_t tActivity = ppdMfg->tActivityTag;
  /* the activity as its row names it, for the note of its update */
  const std::string sType = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_TYPE]),
                    sName = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_NAME]);
  int iStart = 0;
  {
    QOR_lock_scope_t lock(tActivity);
    int iStatus = QOR_CALL(AOM_refresh(tActivity, TRUE));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "AOM_refresh failed!", __FILE__, __LINE__);
      return update_failed(iStatus);
    }
    lock.lLocked = TRUE;
    /* its span starts here: details saved before a failed one, or before a
    ** failed predecessor, go back with a failed line */
    iStart = QOR_UPL_mfg_found_update_starts();
    int iDetails = QOR_UPL_mfg_set_details(tActivity, ppdMfg);
    if (iDetails != 0) {
      /* the details recorded each failed step with its platform status */
      QOR_UPL_store_error("QOR_UPL_mfg_set_details (Activity) failed!");
      QOR_UPL_mfg_note_found_update_of(QOR_UPL_MFG_KIND_ACTIVITY, sType.c_str(), sName.c_str(),
                                       iStart, false);
      return update_failed(iDetails);
    }
  }
  int iStatus = QOR_UPL_mfg_add_activity_flow(line_predecessor(), tRoot, ppdMfg);
  QOR_UPL_mfg_note_found_update_of(QOR_UPL_MFG_KIND_ACTIVITY, sType.c_str(), sName.c_str(), iStart,
                                   iStatus == 0);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_UPL_mfg_add_activity_flow failed!", __FILE__, __LINE__);
    return update_failed(iStatus);
  }
  store_status("UPDATED", QOR_UPL_STORE_LIST);
  giActivitiesUpdated++;
  QOR_UPL_write_line();
  return run_contents(ppdMfg);
}

/* Puts the new activity last among the root's children and stores the
** root: 0, or the failing status with its message recorded. The root's
** lock goes on every way out, a failed insertion with it. */
static int place_activity(tag_t tRoot, tag_t tNew) {
  QOR_lock_scope_t lock(tRoot);
  if (QOR_CALL(AOM_lock(tRoot)) == 0) lock.lLocked = TRUE;
  const char *pszFailed = "FL_insert failed to insert Activity!";
  int iStatus = QOR_CALL(FL_insert(tRoot, tNew, MFG_ACTIVITY_APPEND));
  if (iStatus == 0) {
    pszFailed = "AOM_save of the root activity failed!";
    iStatus = QOR_CALL(AOM_save(tRoot));
  }
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, pszFailed, __FILE__, __LINE__);
  return iStatus;
}

/* A new activity that could not be placed under the root is deleted again,
** so that the line's repeat makes it once: "ACTIVITY REMOVED", counted as
** a failed creation; or "REMOVE Failed" with an error naming the activity
** left outside the operation, for whoever cleans up. A delete refused
** while the line's mark is open leaves it to the mark (its row follows
** once the mark ended): true then. */
static const QOR_UPL_made_counts_t kActivityCounts = {&giActivitiesCreated,
                                                      &giActivitiesCreatedFailed, nullptr};

/* A new activity left to the line's mark that the mark kept, with the
** form and dataset made for it: removed now by its own delete, in its
** row. */
static void remove_kept_activity(const tag_t *ptObjects) {
  const bool bGone = QOR_UPL_remove_new_object(ptObjects[0], "The new activity could not be removed!",
                                               &kActivityCounts, 0) == 0;
  store_status(bGone ? "ACTIVITY REMOVED" : "REMOVE Failed", QOR_UPL_STORE_LIST);
  if (bGone) QOR_UPL_mfg_remove_new_contents();
}

static bool remove_new_activity(QOR_UPL_mfg_data_t *ppdMfg, tag_t tNew) {
  static const char *const apszWords[3] = {"ACTIVITY REMOVED", "FORM REMOVED", "DATASET REMOVED"};
  char szLeft[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szLeft, sizeof szLeft,
                "The new activity '%.128s' of type '%.128s' is left outside operation '%.128s'.",
                gaszFields[mfg_pos.ActName], ppdMfg->sz_activity_type, ppdMfg->sz_op_name);
  /* the form and dataset made for it go with it */
  const tag_t atMade[3] = {tNew, gMfgLineState.tNewForm, gMfgLineState.tNewDataset};
  bool bLeft = false;
  if (QOR_UPL_mfg_remove_or_leave(atMade, apszWords, remove_kept_activity, false, szLeft,
                                  &kActivityCounts, 0, &bLeft) != 0) {
    store_status("REMOVE Failed", QOR_UPL_STORE_LIST);
    return false;
  }
  if (!bLeft) store_status("ACTIVITY REMOVED", QOR_UPL_STORE_LIST);
  return bLeft;
}

/* Takes the new activity out of the root under the root's lock and saves
** the root: 0, or the failing status (its error on the stack, not
** recorded). */
static int take_out_of_root(tag_t tRoot, tag_t tNew) {
  QOR_lock_scope_t lock(tRoot);
  int iStatus = QOR_CALL(AOM_lock(tRoot));
  if (iStatus == 0) lock.lLocked = TRUE;
  if (iStatus == 0) iStatus = QOR_CALL(FL_remove(tRoot, tNew));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_save(tRoot));
  return iStatus;
}

/* A new activity left to the line's mark in its root that the mark kept,
** with the form and dataset made for it: taken out of the root and removed
** now, in its row. */
static void remove_kept_placed_activity(const tag_t *ptObjects) {
  int iStatus = take_out_of_root(gMfgLineState.tActivityLeftInRoot, ptObjects[0]);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Taking the new activity out of the root failed!", __FILE__,
                             __LINE__);
    store_status("REMOVE Failed", QOR_UPL_STORE_LIST);
    return;
  }
  giActivitiesInserted--;
  giActivitiesInsertedFailed++;
  remove_kept_activity(ptObjects);
}

/* A new activity whose details could not all be set is taken out of the
** root again and deleted, so that the line fed back makes it whole; it
** counts neither as made nor as inserted. Left in place when the root
** cannot give it up ("REMOVE Failed"), unless the line's mark is open:
** then the mark takes it out of the root and away with its form and
** dataset, its row once the mark ended. True when left to the line's mark
** (here or by remove_new_activity). */
static bool unplace_new_activity(QOR_UPL_mfg_data_t *ppdMfg, tag_t tRoot, tag_t tNew) {
  int iStatus = take_out_of_root(tRoot, tNew);
  if (iStatus != 0) {
    static const char *const apszWords[3] = {"ACTIVITY REMOVED", "FORM REMOVED",
                                             "DATASET REMOVED"};
    const tag_t atMade[3] = {tNew, gMfgLineState.tNewForm, gMfgLineState.tNewDataset};
    if (QOR_UPL_mfg_leave_to_mark(atMade, apszWords, remove_kept_placed_activity)) {
      gMfgLineState.tActivityLeftInRoot = tRoot;
      ppdMfg->tActivityTag = ssLastActivity.tActivity = NULLTAG;
      return true;
    }
    QOR_UPL_store_itk_errors(iStatus, "Taking the new activity out of the root failed!", __FILE__,
                             __LINE__);
    store_status("REMOVE Failed", QOR_UPL_STORE_LIST);
    return false;
  }
  giActivitiesInserted--;
  giActivitiesInsertedFailed++;
  ppdMfg->tActivityTag = ssLastActivity.tActivity = NULLTAG;
  return remove_new_activity(ppdMfg, tNew);
}

void QOR_UPL_mfg_remove_made_activity(QOR_UPL_mfg_data_t *ppdMfg) {
  tag_t tNew = ppdMfg->tActivityTag, tRoot = NULLTAG;
  if (!gMfgLineState.iActivityMade || tNew == NULLTAG) return;
  int iStatus = QOR_CALL(AOM_ask_value_tag(ppdMfg->tOpRevTag, "root_activity", &tRoot));
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, ppdMfg->sz_activity_type, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[mfg_pos.ActName], QOR_UPL_STORE_REPLACE);
  const int iIndent = gpolOutputLine->iIndent;
  gpolOutputLine->iIndent = gMfgLineState.iActivityIndent;
  bool bLeft = false;
  if (iStatus != 0 || tRoot == NULLTAG) {
    QOR_UPL_store_itk_errors(iStatus, "The root activity of the new activity could not be read!",
                             __FILE__, __LINE__);
    store_status("REMOVE Failed", QOR_UPL_STORE_LIST);
  } else {
    bLeft = unplace_new_activity(ppdMfg, tRoot, tNew);
  }
  if (ppdMfg->tActivityTag == NULLTAG) {
    if (!bLeft) QOR_UPL_mfg_remove_new_contents();
    ssLastActivity.szActName[0] = '\0'; /* a later line looks it up afresh */
  }
  /* one left to the line's mark has its row once the mark ended */
  if (bLeft) QOR_UPL_clear_line();
  else QOR_UPL_write_line();
  gpolOutputLine->iIndent = iIndent;
}

/* The activity is missing and may be created: made, placed under the
** root, given its predecessor and details; then its form and dataset. */
static int create_activity(QOR_UPL_mfg_data_t *ppdMfg, tag_t tRoot) {
  /* a time that is no number would leave the new activity without it, and
  ** the line fed back would only find it: nothing is made */
  double dTime = 0.0;
  if (QOR_UPL_mfg_line_time(&dTime) != 0) {
    store_status("CREATE FAILED", QOR_UPL_STORE_LIST);
    giActivitiesCreatedFailed++;
    return write_row(-1);
  }
  tag_t tNew = NULLTAG;
  int iStatus = QOR_CALL(ME_create_activity(gaszFields[mfg_pos.ActName], ppdMfg->sz_activity_type,
                                            gaszFields[mfg_pos.ActDesc], dTime, &tNew));
  if (tNew == NULLTAG) {
    store_status("CREATE FAILED", QOR_UPL_STORE_LIST);
    giActivitiesCreatedFailed++;
    QOR_UPL_store_itk_errors(iStatus, "ME_create_activity failed!", __FILE__, __LINE__);
    return iStatus != 0 ? iStatus : -1; /* the row stays unwritten */
  }
  store_status("CREATED", QOR_UPL_STORE_LIST);
  giActivitiesCreated++;

  if (place_activity(tRoot, tNew) != 0) {
    store_status("INSERT FAILED", QOR_UPL_STORE_LIST);
    giActivitiesInsertedFailed++;
    remove_new_activity(ppdMfg, tNew);
    return write_row(-1); /* the row shows what became of the activity */
  }
  store_status("INSERTED", QOR_UPL_STORE_LIST);
  giActivitiesInserted++;
  ppdMfg->tActivityTag = ssLastActivity.tActivity = tNew;

  int iDetailFailures = 0;
  {
    QOR_lock_scope_t lock(tNew);
    if (QOR_CALL(AOM_lock(tNew)) == 0) lock.lLocked = TRUE;
    /* a predecessor not linked counts as a failed detail */
    if (QOR_UPL_mfg_add_activity_flow(line_predecessor(), tRoot, ppdMfg) != 0) iDetailFailures++;
    iStatus = QOR_CALL(AOM_refresh(tNew, TRUE));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "AOM_refresh failed!", __FILE__, __LINE__);
      return iStatus; /* the row stays unwritten */
    }
    lock.lLocked = TRUE;
    iDetailFailures += QOR_UPL_mfg_set_details(tNew, ppdMfg);
  }
  if (iDetailFailures > 0) { /* kept, the line fed back would find it without them */
    unplace_new_activity(ppdMfg, tRoot, tNew);
    return write_row(-1);
  }
  QOR_UPL_write_line();
  gMfgLineState.iActivityMade = 1;
  gMfgLineState.iActivityIndent = gpolOutputLine->iIndent;
  int iRunErrors = giErrorCount;
  int iResult = run_contents(ppdMfg);
  if (giErrorCount == iRunErrors) return iResult;
  /* kept without the form or dataset its line names, the activity would be
  ** only found by the line fed back, which could not give it them: it goes
  ** again, in a row of its own, with what was put into it */
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, ppdMfg->sz_activity_type, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[mfg_pos.ActName], QOR_UPL_STORE_REPLACE);
  if (unplace_new_activity(ppdMfg, tRoot, tNew)) {
    QOR_UPL_clear_line(); /* its row follows once the line's mark ended */
    return iResult != 0 ? iResult : -1;
  }
  if (ppdMfg->tActivityTag == NULLTAG) QOR_UPL_mfg_remove_new_contents();
  return write_row(iResult != 0 ? iResult : -1);
}

/* The update or creation of the line's activity, once the predecessor it
** names is there; else that failure, counted in *piFailed, with the row. */
static int with_predecessor_there(int (*step)(QOR_UPL_mfg_data_t *, tag_t),
                                  QOR_UPL_mfg_data_t *ppdMfg, tag_t tRoot, int *piFailed) {
  int iResult = check_predecessor(ppdMfg, tRoot);
  if (iResult == 0) return step(ppdMfg, tRoot);
  (*piFailed)++;
  return write_row(iResult);
}

/* A line that is no repeat: the key and values remembered, the activity
** looked up among the operation's, then reported, updated or created, and
** its row written. */
static int look_up_activity(QOR_UPL_mfg_data_t *ppdMfg, const char *pszName) {
  QOR_UPL_unload_object(ssLastActivity.tActivity); /* a long file keeps no old activity */
  qor_copy_text(ssLastActivity.szActName, QOR_UPL_MFG_TEXT_SIZE, pszName);
  qor_copy_text(ssLastActivity.szOpId, QOR_UPL_MFG_TEXT_SIZE, ppdMfg->sz_op_id);
  qor_copy_text(ssLastActivity.szOpRevId, QOR_UPL_MFG_TEXT_SIZE, ppdMfg->sz_op_rev_id);
  for (int i = 0; i < MFG_ACTIVITY_VALUES; i++)
    ssLastActivity.asValues[i] = gaszFields[*sapiActivityValues[i]];
  ssLastActivity.tActivity = NULLTAG;
  ssLastActivity.iOnlyFound = 0;
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_APPEND);

  tag_t tRoot = NULLTAG;
  int iResult = take_activity_type(ppdMfg);
  if (iResult == 0) iResult = take_root(ppdMfg, &tRoot);
  if (iResult != 0) return iResult;

  ppdMfg->tActivityTag = NULLTAG;
  int iStatus = QOR_UPL_mfg_activity_find(tRoot, pszName, &ppdMfg->tActivityTag);
  if (iStatus != 0) {
    /* a failed listing is not "not found": no second activity is made */
    store_status("FIND FAILED", QOR_UPL_STORE_LIST);
    return write_row(iStatus);
  }
  ssLastActivity.tActivity = ppdMfg->tActivityTag;

  if (ppdMfg->tActivityTag != NULLTAG && refuse_other_type(ppdMfg, pszName) != 0) {
    iResult = write_row(-4);
  } else if (ppdMfg->tActivityTag != NULLTAG && !giUpdateActivities) {
    store_status("ACTIVITY FOUND", QOR_UPL_STORE_LIST);
    ssLastActivity.iOnlyFound = 1;
    char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
    QOR_UPL_mfg_add_differing_details(ppdMfg->tActivityTag, szIgnored, sizeof szIgnored);
    static const QOR_UPL_mfg_compared_t kPredecessor = {&mfg_pos.ActPreds,
                                                        QOR_UPL_mfg_holds_named, "predecessors"};
    QOR_UPL_mfg_add_differing_columns(szIgnored, sizeof szIgnored, ppdMfg->tActivityTag,
                                      &kPredecessor, 1, nullptr);
    QOR_UPL_mfg_refuse_values_not_updated("Activity", pszName, "UPDATE ACTIVITIES", szIgnored);
    QOR_UPL_mfg_refuse_contents_of_found_activity(pszName);
    iResult = write_row(0);
  } else if (ppdMfg->tActivityTag != NULLTAG) {
    iResult = with_predecessor_there(update_activity, ppdMfg, tRoot, &giActivitiesUpdatedFailed);
  } else if (!giCreateActivities) {
    store_status("ACTIVITY NOT FOUND", QOR_UPL_STORE_REPLACE);
    giActivitiesNotFound++;
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Activity '%.200s' not found and its creation is off!", pszName);
    QOR_UPL_store_error(gszErrorText);
    iResult = write_row(-1);
  } else {
    iResult = with_predecessor_there(create_activity, ppdMfg, tRoot, &giActivitiesCreatedFailed);
  }
  QOR_UPL_unload_object(tRoot);
  return iResult;
}

int QOR_UPL_mfg_activity_get(QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_activity_get");
  QOR_UPL_clear_line();
  if (!QOR_UPL_mfg_is_given(mfg_pos.ActName)) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_get( No ActName )");
    return 0;
  }
  const char *pszName = gaszFields[mfg_pos.ActName];
  if (std::strlen(pszName) > QOR_UPL_MFG_TEXT_MAX) {
    /* a name is never cut: that would find or make another activity */
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, qor_text_or_empty(gpszMEActivityType),
                         QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_APPEND);
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The Activity name [%.40s...] is longer than %d characters!", pszName,
                  QOR_UPL_MFG_TEXT_MAX);
    QOR_UPL_store_error(gszErrorText);
    store_status("NAME TOO LONG", QOR_UPL_STORE_LIST);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_get( Name too long )");
    return write_row(-5);
  }

  if (std::strcmp(pszName, ssLastActivity.szActName) == 0 &&
      std::strcmp(ppdMfg->sz_op_id, ssLastActivity.szOpId) == 0 &&
      std::strcmp(ppdMfg->sz_op_rev_id, ssLastActivity.szOpRevId) == 0) {
    int iResult = repeat_activity(ppdMfg, pszName);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_get( Same activity )");
    return iResult;
  }
  int iRunErrors = giErrorCount;
  int iResult = look_up_activity(ppdMfg, pszName);
  /* an activity its line failed on (values it does not take, an update or
  ** contents that failed) is not served to the next line: that one looks it
  ** up as it would alone; a key that got none stays a bad key */
  if (giErrorCount > iRunErrors && ssLastActivity.tActivity != NULLTAG)
    ssLastActivity.szActName[0] = '\0';
  QOR_TRACE("QOR_UPL_mfg_activity_get result [%d]\n", iResult);
  QOR_TRACE_LEAVE();
  return iResult;
}

void QOR_UPL_mfg_forget_found_activity(void) { ssLastActivity.szActName[0] = '\0'; }
