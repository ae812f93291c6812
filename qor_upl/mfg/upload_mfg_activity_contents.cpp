/*
** The contents of a manufacturing activity: the one form and the one
** dataset a line names (FormName, FormType and the F: columns; DsetName,
** DsetType), found, created or updated by the forms and datasets engines
** and put into the line's activity, with the fall-back to the user's
** Newstuff folder when that fails and PUT FAILS IN NEWSTUFF is on.
**
** Nothing is remembered between lines: the activity's form and dataset are
** looked up among its contents on every line (what the steps made for the
** current line is kept in the mode's line state, gMfgLineState); a dataset not there, under
** PUT FAILS IN NEWSTUFF, in the user's Newstuff folder, where an earlier
** line that could not put it into the activity left it. Process-wide values changed
** here: the relations record's parent kind (rel_pos.otParentType: none
** before the form engine, "other object" before the dataset engine, left
** so afterwards) and the row-writing switch, off only during an engine
** call (for the dataset engine only without VERBOSE OUTPUT). Counters: the
** Act Forms and Act Dsets rows and "Added To" "Newstuff". A new form or
** dataset whose delete the store refuses while the line's mark is open is
** left to that mark, its row written once the mark ended.
*/
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/upload_files_engine.h"
#include "folders/upload_folders_engine.h"
#include "forms/upload_forms_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "upload_mfg_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/fl.h"
#include "velmora/me.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/wsom.h"

/* Where an object goes among the activity's contents: after the last. */
#define MFG_CONTENT_APPEND 9999

/* Deletes a form or dataset the content steps made for the line: 0, or
** the delete's status (recorded; only tried with bOnlyTry, as the forms
** and datasets engines try a delete). */
typedef int (*remove_made_fn_t)(tag_t tObject, bool bOnlyTry);
static int remove_made_form(tag_t tForm, bool bOnlyTry);
static int remove_made_dataset(tag_t tDataset, bool bOnlyTry);
/* The removal of one left to the line's mark that the mark kept. */
static void remove_kept_form(const tag_t *ptObjects);
static void remove_kept_dataset(const tag_t *ptObjects);

/* What tells the form step and the dataset step apart. */
typedef struct mfg_content_kind_s {
  const char *pszKind;        /* type column of a refused line */
  int *piNamePos, *piTypePos; /* the line's columns */
  char **ppszDefaultType;     /* ACTIVITY FORM / DATASET TYPE */
  const char *pszNoType;      /* status word without a type */
  const char *pszAttached, *pszAttachFailed;
  const char *pszAttachMessage; /* recorded when the insertion fails */
  const char *pszRemoved;       /* a new object that could not be inserted, deleted */
  int *piAttached, *piAttachedFailed;
  int iNotesActivity; /* 1: an attached object's notes name the activity */
  tag_t *ptMade;      /* where a new object put into the activity is kept (line state) */
  remove_made_fn_t fnRemoveMade;
  QOR_UPL_mfg_remove_kept_fn pfnRemoveKept;
  char (QOR_UPL_mfg_data_t::*pName)[QOR_UPL_MFG_TEXT_SIZE];
  char (QOR_UPL_mfg_data_t::*pType)[QOR_UPL_MFG_TEXT_SIZE];
} mfg_content_kind_t;

static const mfg_content_kind_t skForm = {"Form",
                                          &form_pos.FormName,
                                          &form_pos.FormType,
                                          &gpszMEActivityFormType,
                                          "NO ACTIVITY FORM TYPE",
                                          "ATTACHED",
                                          "ATTACH Failed",
                                          "Attach form to activity failed!",
                                          "FORM REMOVED",
                                          &giActFormsAttached,
                                          &giActFormsAttachedFailed,
                                          0,
                                          &gMfgLineState.tNewForm,
                                          remove_made_form,
                                          remove_kept_form,
                                          &QOR_UPL_mfg_data_t::sz_activity_form_name,
                                          &QOR_UPL_mfg_data_t::sz_activity_form_type};

static const mfg_content_kind_t skDataset = {"Dataset",
                                             &file_pos.DsetName,
                                             &file_pos.DsetType,
                                             &gpszMEActivityDatasetType,
                                             "NO ACTIVITY DATASET TYPE",
                                             "ATTACHED TO ACTIVITY",
                                             "ATTACH TO ACTIVITY FAILED",
                                             "Attach dataset to activity failed!",
                                             "DATASET REMOVED",
                                             &giActDsetsAttached,
                                             &giActDsetsAttachedFailed,
                                             1,
                                             &gMfgLineState.tNewDataset,
                                             remove_made_dataset,
                                             remove_kept_dataset,
                                             &QOR_UPL_mfg_data_t::sz_activity_dataset_name,
                                             &QOR_UPL_mfg_data_t::sz_activity_dataset_type};

static int write_row(int iResult) {
  QOR_UPL_write_line();
  return iResult;
}

/* The line's name and type of the kind into the record: 1 when the line
** names no object (nothing written), 0 when both are there, else -1 with
** the row written: no type ("NO ACTIVITY ... TYPE"), or a name or type
** over 128 characters (an error of the line; never cut). */
static int take_name_and_type(const mfg_content_kind_t *pKind, QOR_UPL_mfg_data_t *ppdMfg) {
  if (!QOR_UPL_mfg_is_given(*pKind->piNamePos)) return 1;
  const char *pszName = gaszFields[*pKind->piNamePos];
  const char *pszType = QOR_UPL_mfg_is_given(*pKind->piTypePos)
                            ? gaszFields[*pKind->piTypePos]
                            : qor_text_or_empty(*pKind->ppszDefaultType);
  for (const char *pszValue : {pszName, pszType}) {
    if (std::strlen(pszValue) <= QOR_UPL_MFG_TEXT_MAX) continue;
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pKind->pszKind, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pszValue, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "VALUE TOO LONG", QOR_UPL_STORE_LIST);
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The activity %s name or type [%.40s...] is longer than %d characters!",
                  pKind->pszKind, pszValue, QOR_UPL_MFG_TEXT_MAX);
    QOR_UPL_store_error(gszErrorText);
    return write_row(-1);
  }
  qor_copy_text(ppdMfg->*pKind->pName, QOR_UPL_MFG_TEXT_SIZE, pszName);
  qor_copy_text(ppdMfg->*pKind->pType, QOR_UPL_MFG_TEXT_SIZE, pszType);
  if (pszType[0] != '\0') return 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pKind->pszKind, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pKind->pszNoType, QOR_UPL_STORE_LIST);
  return write_row(-1);
}

int QOR_UPL_mfg_activity_insert_object(tag_t tActivity, tag_t tObject, int iNewstuff) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_activity_insert_object");
  int iStatus = QOR_CALL(FL_insert(tActivity, tObject, MFG_CONTENT_APPEND));
  if (iStatus == FL_already_in_folder) {
    giLastRetCode = 0;
    EMH_clear_last_error(iStatus);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_insert_object( Already in the activity )");
    return -1;
  }
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "FL_insert to Activity failed!", __FILE__, __LINE__);
  } else {
    iStatus = QOR_CALL(AOM_save(tActivity));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "AOM_save after FL_insert failed!", __FILE__, __LINE__);
  }
  if (iStatus > 0 && iNewstuff != 0 && giPutFailsInNewstuff != 0 &&
      QOR_UPL_FL_newstuff_status(QOR_CALL(FL_user_update_newstuff_folder(tObject))) == 0)
    giAddedToNewstuff++;
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* Deletes the object the engine made for the line (pNew: its lookup
** record), recorded or only tried: 0, or the delete's status. */
typedef int (*remove_new_fn_t)(void *pNew, bool bOnlyTry);

static int remove_new_form(void *pNew, bool bOnlyTry) {
  QOR_UPL_form_data_t *pformData = static_cast<QOR_UPL_form_data_t *>(pNew);
  return bOnlyTry ? QOR_UPL_FORM_try_remove_new_form(pformData)
                  : QOR_UPL_FORM_remove_new_form(pformData);
}

static int remove_new_dataset(void *pNew, bool bOnlyTry) {
  QOR_UPL_FILES_dataset_data_t *pRequest = static_cast<QOR_UPL_FILES_dataset_data_t *>(pNew);
  return bOnlyTry ? QOR_UPL_FILES_try_remove_new_dataset(pRequest)
                  : QOR_UPL_FILES_remove_new_dataset(pRequest);
}

static int remove_made_form(tag_t tForm, bool bOnlyTry) {
  QOR_UPL_form_data_t formData;
  QOR_UPL_FORM_init_form_data(&formData);
  formData.tForm = tForm;
  return remove_new_form(&formData, bOnlyTry);
}

static int remove_made_dataset(tag_t tDataset, bool bOnlyTry) {
  QOR_UPL_FILES_dataset_data_t request;
  QOR_UPL_FILES_init_dataset_data(&request);
  request.tDataset = tDataset;
  return remove_new_dataset(&request, bOnlyTry);
}

/* A new content left to the line's mark: the row its removal gets once the
** mark ended stands at iIndent with the content's type and name as they
** read now; the current row stays as it is. */
static void leave_content(const mfg_content_kind_t *pKind, tag_t tObject, int iIndent) {
  const int aiColumns[3] = {QOR_UPL_COL_TYPE, QOR_UPL_COL_NAME, QOR_UPL_COL_NOTES};
  std::string asRow[3];
  for (int i = 0; i < 3; i++) asRow[i] = gpszOutputColumns[aiColumns[i]];
  const int iRowIndent = gpolOutputLine->iIndent;
  QOR_UPL_object_data_t odObject = {};
  odObject.tObject = tObject;
  QOR_UPL_init_object_data(&odObject);
  QOR_UPL_get_object_data(&odObject, 0);
  QOR_UPL_store_object_columns(&odObject);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "", QOR_UPL_STORE_REPLACE);
  gpolOutputLine->iIndent = iIndent;
  const tag_t atObjects[3] = {tObject, NULLTAG, NULLTAG};
  const char *const apszWords[3] = {pKind->pszRemoved, nullptr, nullptr};
  QOR_UPL_mfg_leave_to_mark(atObjects, apszWords, pKind->pfnRemoveKept);
  for (int i = 0; i < 3; i++)
    QOR_UPL_store_column(aiColumns[i], asRow[i].c_str(), QOR_UPL_STORE_REPLACE);
  gpolOutputLine->iIndent = iRowIndent;
}

/* What became of a new content's delete. */
enum content_removal_e { CONTENT_GONE, CONTENT_LEFT, CONTENT_STAYS };

/* The end of a new content's delete (iStatus; bOnlyTry: only tried, as it
** is while the line's mark is open): gone, its word in the current row; a
** refusal of a delete only tried left to the mark (leave_content at
** iIndent), no word; else "REMOVE Failed" (the error recorded by the
** delete). */
static content_removal_e settle_removal(const mfg_content_kind_t *pKind, tag_t tObject,
                                        int iStatus, bool bOnlyTry, int iIndent) {
  if (iStatus != 0 && bOnlyTry) {
    leave_content(pKind, tObject, iIndent);
    return CONTENT_LEFT;
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? pKind->pszRemoved : "REMOVE Failed",
                       QOR_UPL_STORE_LIST);
  return iStatus == 0 ? CONTENT_GONE : CONTENT_STAYS;
}

/* Deletes the content the step made (recorded, or only tried while the
** line's mark is open) and settles it in the current row: true when it is
** gone or left to the mark. */
static bool remove_content(const mfg_content_kind_t *pKind, tag_t tObject, remove_new_fn_t fnRemove,
                           void *pNew) {
  const bool bOnlyTry = QOR_UPL_mfg_line_mark_open();
  return settle_removal(pKind, tObject, fnRemove(pNew, bOnlyTry), bOnlyTry,
                        gpolOutputLine->iIndent) != CONTENT_STAYS;
}

/* A content that went into the activity counts as attached no more. */
static void take_back_attached(const mfg_content_kind_t *pKind) {
  (*pKind->piAttached)--; /* the activity that held it is gone */
  (*pKind->piAttachedFailed)++;
  *pKind->ptMade = NULLTAG;
}

/* One left to the line's mark that the mark kept: deleted now, in its
** row; one that went into the activity counts as attached no more. */
static void remove_kept_content(const mfg_content_kind_t *pKind, tag_t tObject) {
  if (settle_removal(pKind, tObject, pKind->fnRemoveMade(tObject, false), false, 0) ==
          CONTENT_GONE &&
      *pKind->ptMade == tObject)
    take_back_attached(pKind);
}

static void remove_kept_form(const tag_t *ptObjects) { remove_kept_content(&skForm, ptObjects[0]); }

static void remove_kept_dataset(const tag_t *ptObjects) {
  remove_kept_content(&skDataset, ptObjects[0]);
}

void QOR_UPL_mfg_remove_new_contents(void) {
  const bool bOnlyTry = QOR_UPL_mfg_line_mark_open();
  for (const mfg_content_kind_t *pKind : {&skForm, &skDataset}) {
    const tag_t tMade = *pKind->ptMade;
    if (tMade == NULLTAG) continue;
    /* the contents' rows stand one below the activity's */
    if (settle_removal(pKind, tMade, pKind->fnRemoveMade(tMade, bOnlyTry), bOnlyTry,
                       gpolOutputLine->iIndent + 1) == CONTENT_GONE)
      take_back_attached(pKind);
  }
}

/* What the engine made for the line: its lookup record and the delete of
** it (null when the engine made nothing), and whether the engine's own
** delete of it, only tried, was refused (the content goes to the line's
** mark then, not tried again). */
typedef struct content_made_s {
  remove_new_fn_t fnRemove;
  void *pNew;
  bool bRemoveRefused;
} content_made_t;

/* A new object the engine made with errors (recorded for the line), for
** an activity that was there before the line: deleted again, since kept
** the line fed back would find it and never mend it (an activity made on
** the line goes whole with its contents). Its words and row; the engine's
** status, or -1. */
static int remove_made_with_errors(const mfg_content_kind_t *pKind, tag_t *ptObject,
                                   int iEngineStatus, const content_made_t *pMade) {
  if (remove_content(pKind, *ptObject, pMade->fnRemove, pMade->pNew)) *ptObject = NULLTAG;
  return write_row(iEngineStatus != 0 ? iEngineStatus : -1);
}

/* Puts the object the engine gave into the activity, unless it was found
** there: its words, counters and row. The engine's status, else the
** insertion's; an object already there is no failure. An object the
** engine made for this line (fnRemove set) with errors, or that can go
** neither into the activity nor into the Newstuff folder, is deleted
** again, so that a repeated line makes no second one; *ptObject is then
** emptied. */
static int attach_content(const mfg_content_kind_t *pKind, QOR_UPL_mfg_data_t *ppdMfg,
                          tag_t *ptObject, tag_t tFoundInActivity, int iEngineStatus,
                          int iEngineErrors, const content_made_t *pMade) {
  tag_t tObject = *ptObject;
  if (tObject == NULLTAG || tObject == tFoundInActivity) return write_row(iEngineStatus);
  const remove_new_fn_t fnRemove = pMade->fnRemove;
  if (fnRemove != nullptr && pMade->bRemoveRefused) {
    /* the engine could not take it back: the line's mark does */
    leave_content(pKind, tObject, gpolOutputLine->iIndent);
    *ptObject = NULLTAG;
    return write_row(iEngineStatus != 0 ? iEngineStatus : -1);
  }
  if (fnRemove != nullptr && iEngineErrors > 0 && !gMfgLineState.iActivityMade)
    return remove_made_with_errors(pKind, ptObject, iEngineStatus, pMade);
  int iStatus = 0;
  int iInNewstuff = giAddedToNewstuff; /* the insertion's fall-back counts here */
  {
    QOR_lock_scope_t lock(ppdMfg->tActivityTag);
    if (QOR_CALL(AOM_lock(ppdMfg->tActivityTag)) == 0) lock.lLocked = TRUE;
    iStatus = QOR_UPL_mfg_activity_insert_object(ppdMfg->tActivityTag, tObject, 1);
  } /* the activity's lock goes, and a failed insertion with it */
  if (iStatus == -1) return write_row(iEngineStatus); /* it was there already */
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, pKind->pszAttachMessage, __FILE__, __LINE__);
    (*pKind->piAttachedFailed)++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, pKind->pszAttachFailed, QOR_UPL_STORE_LIST);
    if (fnRemove != nullptr && giAddedToNewstuff == iInNewstuff &&
        remove_content(pKind, tObject, fnRemove, pMade->pNew))
      *ptObject = NULLTAG;
    return write_row(iStatus);
  }
  (*pKind->piAttached)++;
  if (fnRemove != nullptr) *pKind->ptMade = tObject;
  /* put into an activity the line did not make: it goes with a failed line
  ** in a row of its own (an activity made on the line goes with it whole) */
  if (fnRemove != nullptr && !gMfgLineState.iActivityMade)
    QOR_UPL_mfg_note_made_under_found(QOR_UPL_MFG_KIND_ACTIVITY, tObject);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pKind->pszAttached, QOR_UPL_STORE_LIST);
  if (pKind->iNotesActivity) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "-> %.128s", gaszFields[mfg_pos.ActName]);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszErrorText, QOR_UPL_STORE_LIST);
  }
  return write_row(iEngineStatus);
}

int QOR_UPL_mfg_activity_form_find(QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_activity_form_find");
  if (ppdMfg->tActivityTag == NULLTAG) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_form_find( No activity )");
    return 0;
  }
  int iCount = 0;
  tag_t *ptContents = nullptr;
  int iStatus = QOR_CALL(ME_activity_list_all_children(ppdMfg->tActivityTag, &iCount, &ptContents));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ME_activity_list_all_children failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_form_find( Listing failed )");
    return iStatus;
  }
  /* the last content of the name and type is the activity's form */
  for (int i = 0; i < iCount && iStatus == 0; i++) {
    char szType[WSO_name_size_c + 1] = "", szName[WSO_name_size_c + 1] = "";
    iStatus = QOR_CALL(WSOM_ask_object_type(ptContents[i], szType));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "WSOM_ask_object_type failed!", __FILE__, __LINE__);
    } else if (std::strcmp(szType, ppdMfg->sz_activity_form_type) == 0) {
      iStatus = QOR_CALL(WSOM_ask_name(ptContents[i], szName));
      if (iStatus != 0)
        QOR_UPL_store_itk_errors(iStatus, "WSOM_ask_name failed!", __FILE__, __LINE__);
      else if (std::strcmp(szName, ppdMfg->sz_activity_form_name) == 0)
        ppdMfg->tActivityFormTag = ptContents[i];
    }
  }
  MEM_free(ptContents);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The first of the objects with the type and name into *ptObject
** (unchanged when none has them); one that cannot be read is recorded and
** passed over. */
static void first_of_type_and_name(const tag_t *ptObjects, int iCount, const char *pszType,
                                   const char *pszName, tag_t *ptObject) {
  for (int i = 0; i < iCount; i++) {
    char szType[WSO_name_size_c + 1] = "", szName[WSO_name_size_c + 1] = "";
    int iAsk = QOR_CALL(WSOM_ask_object_type(ptObjects[i], szType));
    if (iAsk != 0) {
      QOR_UPL_store_itk_errors(iAsk, "WSOM_ask_object_type failed!", __FILE__, __LINE__);
      continue;
    }
    if (std::strcmp(szType, pszType) != 0) continue;
    iAsk = QOR_CALL(WSOM_ask_name(ptObjects[i], szName));
    if (iAsk != 0) {
      QOR_UPL_store_itk_errors(iAsk, "WSOM_ask_name failed!", __FILE__, __LINE__);
      continue;
    }
    if (std::strcmp(szName, pszName) == 0) {
      *ptObject = ptObjects[i];
      return;
    }
  }
}

int QOR_UPL_mfg_activity_find_attachment(tag_t tActivity, const char *pszType, const char *pszName,
                                         tag_t *ptObject) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_activity_find_attachment");
  int iCount = 0;
  tag_t *ptContents = nullptr;
  int iStatus = QOR_CALL(ME_activity_list_all_children(tActivity, &iCount, &ptContents));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ME_activity_list_all_children failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_find_attachment( Listing failed )");
    return iStatus;
  }
  first_of_type_and_name(ptContents, iCount, pszType, pszName, ptObject);
  MEM_free(ptContents);
  QOR_TRACE_LEAVE();
  return 0;
}

/* The first object of the type and name in the session user's Newstuff
** folder, where a failed insertion put it under PUT FAILS IN NEWSTUFF:
** *ptObject set when there is one (unchanged otherwise); 0, or the status
** of a folder that could not be read (recorded). */
static int find_in_newstuff(const char *pszType, const char *pszName, tag_t *ptObject) {
  char *pszUser = nullptr;
  tag_t tUser = NULLTAG, tNewstuff = NULLTAG;
  int iStatus = QOR_CALL(POM_get_user(&pszUser, &tUser));
  MEM_free(pszUser);
  if (iStatus == 0) iStatus = QOR_CALL(AOM_ask_value_tag(tUser, "newstuff_folder", &tNewstuff));
  int iCount = 0;
  tag_t *ptContents = nullptr;
  if (iStatus == 0 && tNewstuff != NULLTAG)
    iStatus = QOR_CALL(FL_ask_references(tNewstuff, FL_fsc_as_ordered, &iCount, &ptContents));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "The Newstuff folder could not be read!", __FILE__,
                             __LINE__);
    return iStatus;
  }
  first_of_type_and_name(ptContents, iCount, pszType, pszName, ptObject);
  MEM_free(ptContents);
  return 0;
}

void QOR_UPL_mfg_refuse_contents_of_found_activity(const char *pszActName) {
  std::string named;
  int iNamed = 0;
  for (const mfg_content_kind_t *pKind : {&skForm, &skDataset}) {
    if (!QOR_UPL_mfg_is_given(*pKind->piNamePos)) continue;
    named += std::string(iNamed++ == 0 ? "" : " and its ") + pKind->pszKind + " '" +
             std::string(gaszFields[*pKind->piNamePos]).substr(0, QOR_UPL_MFG_TEXT_MAX) + "'";
  }
  if (iNamed == 0) return;
  named += iNamed == 1 ? " is" : " are";
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The Activity '%.128s' is only found (UPDATE ACTIVITIES is off): its %s not "
                "handled!",
                pszActName, named.c_str());
  QOR_UPL_store_error(gszErrorText);
}

/* The start of the form or dataset step: 1 when the step goes on with the
** line's name and type in the record; else 0 with *piResult the step's
** result (no activity or no name: 0, nothing written). */
static int begin_content(const mfg_content_kind_t *pKind, QOR_UPL_mfg_data_t *ppdMfg,
                         int *piResult) {
  *piResult = 0;
  if (ppdMfg->tActivityTag == NULLTAG) return 0;
  QOR_UPL_clear_line();
  int iTaken = take_name_and_type(pKind, ppdMfg);
  if (iTaken < 0) *piResult = iTaken;
  return iTaken == 0;
}

/* A lookup among the activity's contents that failed (recorded) is not
** "not there": no second object is made. The row, and the status. */
static int lookup_failed(const mfg_content_kind_t *pKind, QOR_UPL_mfg_data_t *ppdMfg, int iStatus) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, ppdMfg->*pKind->pType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, ppdMfg->*pKind->pName, QOR_UPL_STORE_REPLACE);
  return write_row(iStatus);
}

/* A found form that UPDATE ACTIVITY FORMS leaves as it is: its description,
** attribute columns (F:, and FD: read as dates) and the colon columns of
** its kind (FORM:), type or class that it does not hold are an error of the
** line naming each once in header order, with the note in its row. */
static void refuse_form_values_not_updated(tag_t tForm, const char *pszName) {
  std::vector<int> vPositions;
  if (QOR_UPL_mfg_is_given(form_pos.FormDesc) &&
      !QOR_UPL_mfg_holds_text(tForm, "object_desc", gaszFields[form_pos.FormDesc]))
    vPositions.push_back(form_pos.FormDesc);
  /* a column of the form's type or class belongs to it under every code */
  for (const char *pszCode : {"F", "FD", "FORM"}) {
    int aiDiffering[QOR_UPL_MAX_FIELDS];
    int iDiffering =
        QOR_UPL_differing_general_properties(pszCode, tForm, aiDiffering, QOR_UPL_MAX_FIELDS);
    vPositions.insert(vPositions.end(), aiDiffering, aiDiffering + iDiffering);
  }
  std::sort(vPositions.begin(), vPositions.end());
  vPositions.erase(std::unique(vPositions.begin(), vPositions.end()), vPositions.end());
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  for (int iPosition : vPositions)
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, iPosition);
  QOR_UPL_mfg_refuse_values_not_updated("Form", pszName, "UPDATE ACTIVITY FORMS", szIgnored);
}

/* A content the line found and whose UPDATE ACTIVITY option let its
** engine change it: noted with the activity's, so that a failed line
** takes the change back in a row of the content's own (iStartMark: placed
** before the engine ran; bDone: the engine's work counted as done). */
static void note_found_content_update(const mfg_content_kind_t *pKind, QOR_UPL_mfg_data_t *ppdMfg,
                                      tag_t tContent, bool bNew, int iUpdate, int iStartMark,
                                      bool bDone) {
  if (bNew || tContent == NULLTAG || !iUpdate) return;
  QOR_UPL_mfg_note_found_update_of(QOR_UPL_MFG_KIND_ACTIVITY, ppdMfg->*pKind->pType,
                                   ppdMfg->*pKind->pName, iStartMark, bDone);
}

int QOR_UPL_mfg_add_form_to_activity(QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_add_form_to_activity");
  int iResult = 0;
  if (!begin_content(&skForm, ppdMfg, &iResult)) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_add_form_to_activity( No form )");
    return iResult;
  }
  ppdMfg->tActivityFormTag = NULLTAG;
  int iStatus = QOR_UPL_mfg_activity_form_find(ppdMfg);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_add_form_to_activity( Lookup failed )");
    return lookup_failed(&skForm, ppdMfg, iStatus);
  }
  tag_t tInActivity = ppdMfg->tActivityFormTag;

  QOR_UPL_form_data_t formData;
  QOR_UPL_FORM_init_form_data(&formData);
  formData.iCreateForm = giCreateActivityForms;
  formData.iOnlyTryRemove = QOR_UPL_mfg_line_mark_open(); /* a refusal goes to the mark */
  formData.iUpdateForm = giUpdateActivityForms;
  formData.tForm = tInActivity;
  qor_copy_text(formData.szFormName, sizeof formData.szFormName, ppdMfg->sz_activity_form_name);
  formData.pszFormType = ppdMfg->sz_activity_form_type;
  rel_pos.otParentType = QOR_UPL_REL_NONE;
  QOR_UPL_store_column(QOR_UPL_COL_NAME, ppdMfg->sz_activity_form_name, QOR_UPL_STORE_REPLACE);

  int iWasDisabled = giOutputDisabled;
  giOutputDisabled = 1;
  int iErrorsBefore = giErrorCount;
  int iStart = giUpdateActivityForms ? QOR_UPL_mfg_found_update_starts() : 0;
  iStatus = QOR_UPL_FORM_get_form(&formData);
  giOutputDisabled = iWasDisabled;
  ppdMfg->tActivityFormTag = formData.tForm;

  bool bNew = formData.iFormCreated == 1 && formData.tForm != NULLTAG;
  if (!bNew && formData.tForm != NULLTAG && !giUpdateActivityForms)
    refuse_form_values_not_updated(formData.tForm, ppdMfg->sz_activity_form_name);
  note_found_content_update(&skForm, ppdMfg, formData.tForm, bNew, giUpdateActivityForms, iStart,
                            iStatus == 0);
  const content_made_t made = {bNew ? remove_new_form : nullptr, &formData,
                              formData.iRemoveRefused != 0};
  iResult = attach_content(&skForm, ppdMfg, &ppdMfg->tActivityFormTag, tInActivity, iStatus,
                           giErrorCount - iErrorsBefore, &made);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* The datasets engine served the dataset of its request before ("SAME
** DATASET"): that is the dataset of the line before, for another activity,
** and this activity does not receive it. An activity that holds a dataset
** of the name and type already keeps it, done; one that holds none does
** not get the dataset its line names: an error of the line. The row, and
** the engine's status (-1 for none with the error). */
static int refuse_dataset_of_line_before(QOR_UPL_mfg_data_t *ppdMfg, tag_t tInActivity,
                                         int iEngineStatus) {
  ppdMfg->tActivityDatasetTag = tInActivity;
  if (tInActivity != NULLTAG) return write_row(iEngineStatus);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The Dataset '%.128s' of type '%.128s' is the one of the line before: activity "
                "'%.128s' does not receive it!",
                ppdMfg->sz_activity_dataset_name, ppdMfg->sz_activity_dataset_type,
                gaszFields[mfg_pos.ActName]);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOT ATTACHED TO ACTIVITY", QOR_UPL_STORE_LIST);
  return write_row(iEngineStatus != 0 ? iEngineStatus : -1);
}

int QOR_UPL_mfg_activity_add_dataset(QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_activity_add_dataset");
  int iResult = 0;
  if (!begin_content(&skDataset, ppdMfg, &iResult)) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_add_dataset( No dataset )");
    return iResult;
  }
  ppdMfg->tActivityDatasetTag = NULLTAG;
  int iStatus = QOR_UPL_mfg_activity_find_attachment(
      ppdMfg->tActivityTag, ppdMfg->sz_activity_dataset_type, ppdMfg->sz_activity_dataset_name,
      &ppdMfg->tActivityDatasetTag);
  tag_t tInActivity = ppdMfg->tActivityDatasetTag;
  /* not in the activity: one that an earlier line could not put there and
  ** left in the Newstuff folder is this line's dataset, not made again */
  if (iStatus == 0 && tInActivity == NULLTAG && giPutFailsInNewstuff != 0)
    iStatus = find_in_newstuff(ppdMfg->sz_activity_dataset_type, ppdMfg->sz_activity_dataset_name,
                               &ppdMfg->tActivityDatasetTag);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_add_dataset( Lookup failed )");
    return lookup_failed(&skDataset, ppdMfg, iStatus);
  }

  QOR_UPL_FILES_dataset_data_t request;
  QOR_UPL_FILES_init_dataset_data(&request);
  request.CreateDataset = giCreateActivityDatasets;
  request.iOnlyTryRemove = QOR_UPL_mfg_line_mark_open(); /* a refusal goes to the mark */
  request.UpdateDataset = giUpdateActivityDatasets;
  request.tDataset = ppdMfg->tActivityDatasetTag;
  request.pszDatasetName = ppdMfg->sz_activity_dataset_name;
  request.pszDatasetType = ppdMfg->sz_activity_dataset_type;
  request.pszUpdateOption = "UPDATE ACTIVITY DATASETS";
  rel_pos.otParentType = QOR_UPL_REL_OTHER;

  int iWasDisabled = giOutputDisabled;
  if (!giVerboseOutput) giOutputDisabled = 1;
  int iErrorsBefore = giErrorCount;
  tag_t tAsked = request.tDataset;
  int iStart = giUpdateActivityDatasets ? QOR_UPL_mfg_found_update_starts() : 0;
  iStatus = QOR_UPL_FILES_get_dataset(&request);
  giOutputDisabled = iWasDisabled;
  if (giSameDataset && request.DatasetCreated == 0 && request.tDataset != tAsked) {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_activity_add_dataset( The dataset of the line before )");
    return refuse_dataset_of_line_before(ppdMfg, tInActivity, iStatus);
  }
  ppdMfg->tActivityDatasetTag = request.tDataset;

  if (giVerboseOutput && request.tDataset != NULLTAG && request.tDataset != tInActivity) {
    /* the engine wrote its rows: the activity's row repeats what it is about */
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, ppdMfg->sz_activity_dataset_type, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, ppdMfg->sz_activity_dataset_name, QOR_UPL_STORE_REPLACE);
  }
  bool bNew = request.DatasetCreated != 0 && request.tDataset != NULLTAG;
  note_found_content_update(&skDataset, ppdMfg, request.tDataset, bNew, giUpdateActivityDatasets,
                            iStart, iStatus == 0);
  const content_made_t made = {bNew ? remove_new_dataset : nullptr, &request,
                              request.iRemoveRefused != 0};
  iResult = attach_content(&skDataset, ppdMfg, &ppdMfg->tActivityDatasetTag, tInActivity, iStatus,
                           giErrorCount - iErrorsBefore, &made);
  QOR_TRACE_LEAVE();
  return iResult;
}
