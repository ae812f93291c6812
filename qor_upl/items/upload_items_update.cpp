/*
** Item and revision updates: the line's details onto a found or created
** item and revision, in a fixed order of steps, and the update operations
** that check access first and count the outcome.
**
** Locks: the item is locked for its details (a new item comes locked from
** its creation) and released at the unlock step; a failed save, or any
** other early end, releases it too and throws away the unsaved change. The
** revision is locked for its details and released right after its save,
** so that the revision step never leaves a lock behind.
**
** State written here: the summary counters of item and revision updates,
** the attachment records' system data (filled once per run from the
** header) and, for the length of a details step, VERBOSE OUTPUT while
** result rows are switched off; for a line, or an item step, that may
** change what it finds, its mark, the found items and revisions it
** changed and whether it changed the workflow process it found
** (sFoundWork), and whether the caller of the item step holds a mark of
** its own.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "items/upload_items_engine.h"
#include "projects/upload_projects_engine.h"
#include "qor_upl_data_file.h"
#include "qor_lib_lock_scope.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_lib_strings.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_summary.h"
#include "upload_items_internal.h"
#include "velmora/item.h"
#include "workflow/upload_workflow_engine.h"

/* The verbose switch of a details step: off while result rows are off,
** given back on every way out. */
struct verbose_scope_t {
  int iSaved;
  verbose_scope_t() : iSaved(giVerboseOutput) {}
  ~verbose_scope_t() { giVerboseOutput = iSaved; }
  void rows_checked() {
    if (giOutputDisabled) giVerboseOutput = 0;
  }
};

/* Stores a status word in the status column and the status text. */
static void status_word(char *pszStatus, const char *pszWord) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
  std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", pszWord);
}

/* A note "<prefix>[<value>]" into the status text and the notes column. */
static void status_note(char *pszStatus, const char *pszPrefix, const char *pszValue) {
  std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s[%s]", pszPrefix, pszValue);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszStatus, QOR_UPL_STORE_LIST);
}

/* An error that is also a note of the row. */
static void error_note(const char *pszText) {
  QOR_UPL_store_error(pszText);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszText, QOR_UPL_STORE_LIST);
}

/* The object's row with verbose output, written before the master-form,
** attachment, BOM-view and status steps, whose rows stand under it. Its
** outcome is known only after them: the row carries a failure word when
** the object already failed; otherwise the word comes in a closing row of
** the object once those steps are done, so that no row reports an object
** updated that a later step failed. */
struct verbose_object_row_t {
  bool bOpen = false;  /* written without its outcome word */
  std::string strType; /* the object's type and name columns */
  std::string strName;

  void write(const char *pszFailedWord) {
    if (pszFailedWord != nullptr) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszFailedWord, QOR_UPL_STORE_LIST);
    } else {
      bOpen = true;
      strType = gpszOutputColumns[QOR_UPL_COL_TYPE];
      strName = gpszOutputColumns[QOR_UPL_COL_NAME];
    }
    QOR_UPL_write_line();
    if (!giOutputDisabled) gpolOutputLine->iIndent++;
  }
  /* The closing row: the object's word (none for a new object that went
  ** well), with the notes the steps after the object row left. */
  void close(const char *pszWord) {
    if (!bOpen || pszWord == nullptr) return;
    bOpen = false;
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, strType.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, strName.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
  }
};

/* The master-form step: -1 nothing, 0 done, else failed (recorded). */
static int master_step(int iResult, const char *pszError, const char *pszDone,
                       const char *pszFailed, int *piCollected) {
  if (iResult < 0) return iResult;
  if (iResult == 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszDone, QOR_UPL_STORE_LIST);
  } else {
    QOR_UPL_store_error(pszError);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszFailed, QOR_UPL_STORE_LIST);
    *piCollected = iResult;
  }
  if (giVerboseOutput) QOR_UPL_write_line();
  return iResult;
}

/* The attachment step of an item or revision: the record's system data
** from the header once per run, then the update of its attachments. */
static int attachments_step(QOR_UPL_att_data_t *pattData, int *piFirstCall, tag_t tParent) {
  QOR_UPL_obj_prop_info_t *popi = &pattData->opiObjPropInfo;
  if (*piFirstCall) {
    *piFirstCall = 0;
    init_object_system_data(&popi->sysDetails);
    popi->sysDetails.OwnerFld = item_pos.Owner;
    popi->sysDetails.GroupFld = item_pos.Group;
    popi->sysDetails.CrtDateFld = item_pos.CrtDate;
    popi->sysDetails.ModDateFld = item_pos.ModDate;
    popi->sysDetails.ModByFld = item_pos.LastModBy;
    popi->sysDetails.StatusFld = -1;
    popi->sysDetails.NameFld = 0;
    popi->sysDetails.DescFld = 0;
  }
  popi->lLockAndSave = 1;
  std::snprintf(popi->szObjTypeCode, sizeof popi->szObjTypeCode, "%s", "ATTACHMENT");
  popi->tParent = tParent;
  return QOR_UPL_update_attachments(pattData);
}

/* The BOM-view step: its result; verbose off, a failure is an error and a
** note. The indent the object row raised comes back down. */
static int bom_view_step(tag_t *ptObject, const char *pszError) {
  int iResult = set_bom_data(ptObject);
  if (!giVerboseOutput && iResult != 0) error_note(pszError);
  if (giVerboseOutput && !giOutputDisabled) gpolOutputLine->iIndent--;
  return iResult;
}

/* The status step: positive a failure (recorded), 0 with a message noted. */
static int status_step(int iResult, const char *pszError, const char *pszNotePrefix,
                       char *pszStatus, int *piCollected) {
  if (iResult > 0) {
    error_note(pszError);
    *piCollected = iResult;
  } else if (iResult == 0 && gpszReleaseStatusMsg != nullptr && *gpszReleaseStatusMsg != '\0') {
    status_note(pszStatus, pszNotePrefix, gpszReleaseStatusMsg);
  }
  return iResult;
}

/* The item's save: another site's item, with UPDATE REMOTE OBJECTS on,
** through the general save, which keeps its site; any other through the
** item save, which also stores a new item's companions. */
static int save_item(tag_t tItem) {
  tag_t tSite = NULLTAG;
  if (giUpdateRemoteObjects != 0) QOR_UPL_ask_object_site(tItem, &tSite);
  if (tSite != NULLTAG) return QOR_UPL_save(tItem);
  int iStatus = QOR_CALL(ITEM_save_item(tItem));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "ITEM_save_item to save item failed!", __FILE__, __LINE__);
  return iStatus;
}

/* The owning-site step, the last of an object's steps: once the object is
** another site's, no save of this session may follow. Positive a failure
** (recorded by the step). */
static int site_step(tag_t tObject, int *piCollected) {
  int iResult = set_owning_site(&tObject);
  if (iResult > 0) *piCollected = iResult;
  return iResult;
}

/* The last closing step's result unless an earlier step failed. */
static int details_result(int iCollected, int iClosing) {
  return iCollected > 0 ? iCollected : iClosing;
}

/* Whether the mode's lines give their items no status name: the projects,
** workflow and kivra lines hold their items to the Status column, but no
** status step of theirs reads it, so an item or revision they update or
** make is never released by it. */
static bool line_status_goes_to_no_step(void) {
  return geMode == QOR_UPL_MODE_PROJECTS || geMode == QOR_UPL_MODE_WORKFLOW ||
         geMode == QOR_UPL_MODE_KIVRA;
}

/* Whether the line gives a ReleaseDate cell that the revision, once its
** status step has run, does not hold: only a release of the revision
** writes the date (a status made or rewritten); a step that made none (no
** status name, CREATE STATUS or UPDATE STATUS off, an un-release) took
** no date. The items mode's, and that of the modes whose status steps get
** no name from the line: in other modes the line's status and its date may
** be the mode's own object's (a dataset's, a change's). */
static bool release_date_not_held(tag_t tRev) {
  if (geMode != QOR_UPL_MODE_ITEMS && !line_status_goes_to_no_step()) return false;
  if (fld_pos.ReleaseDate <= 0 || gaszFields[fld_pos.ReleaseDate][0] == '\0') return false;
  return !QOR_UPL_holds_column_date(tRev, "date_released", fld_pos.ReleaseDate);
}

/* The UPDATE STATUS words under which the status step of an object that
** carries statuses writes the line's effectivity into one of them, or
** takes them all off; under any other (OFF, ADD UNIQUE, a text of no
** meaning) it may leave them as they are. */
static const char *const sapszStatusWritingUpdates[] = {"ADD",       "LAST",      "REPLACE ALL",
                                                        "BY NAME",   "UNRELEASE", "REMOVE"};

/* Whether the revision's status step may have left its statuses as they
** were: the mode's status steps get no name from the line, or UPDATE
** STATUS is no word that writes them. */
static bool status_step_may_leave_statuses(void) {
  if (line_status_goes_to_no_step()) return true;
  for (const char *pszWord : sapszStatusWritingUpdates)
    if (gpszUpdateStatus != nullptr && std::strcmp(gpszUpdateStatus, pszWord) == 0) return false;
  return true;
}

/* The effectivity cells the line gives (dates, units, id, end item) that
** the revision, once its status step has run, does not hold: they go onto
** the status a release makes or rewrites, and the revision carries none,
** or its step left its statuses as they were and none of them carries the
** line's effectivity. The items mode's only, as the release date. */
static std::vector<int> effectivity_cells_not_held(tag_t tRev) {
  std::vector<int> viGiven;
  if (geMode != QOR_UPL_MODE_ITEMS && !line_status_goes_to_no_step()) return viGiven;
  viGiven = QOR_UPL_effectivity_columns_given();
  if (viGiven.empty()) return viGiven;
  /* the statuses "UNRELEASE" asks for: none */
  if (QOR_UPL_holds_status(tRev, "UNRELEASE")) return viGiven;
  if (status_step_may_leave_statuses() && !QOR_UPL_holds_line_effectivity(tRev)) return viGiven;
  viGiven.clear();
  return viGiven;
}

/* Records that the line does not release the object named (kind "item" or
** "revision") by the values of the columns: the error naming them and the
** note VALUES IGNORED (NOT RELEASED). */
static void refuse_not_released(const char *pszWhat, const char *pszName, const char *pszColumns) {
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The %s [%.260s] is not released by the line: the values of %.200s are ignored!",
                pszWhat, pszName, pszColumns);
  QOR_UPL_store_error(szText);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "VALUES IGNORED (NOT RELEASED)", QOR_UPL_STORE_LIST);
}

/* Whether the line's Status cell names a release that the object's status
** step, which may have left its statuses as they were, did not give it:
** each object a release reaches must hold the status afterwards, the item
** no less than the revision. An un-release does not go by UPDATE STATUS. */
static bool status_cell_left_out(tag_t tObject) {
  const char *pszCell = fld_pos.Status > 0 ? gaszFields[fld_pos.Status] : "";
  return pszCell[0] != '\0' && std::strcmp(pszCell, "UNRELEASE") != 0 &&
         status_step_may_leave_statuses() && !QOR_UPL_holds_status(tObject, pszCell);
}

/* The item's Status cell, when its status step took it (its result not a
** failure) and left the item without that status: the line is an error
** naming the column. */
static void item_status_cell_not_taken(const QOR_UPL_item_data_t *pidItem, tag_t tItem,
                                       int *piCollected) {
  if (line_status_goes_to_no_step() || !QOR_UPL_ITEMS_item_takes_status_cell() ||
      !status_cell_left_out(tItem))
    return;
  refuse_not_released("item", pidItem->ItemID, gaszFieldNames[fld_pos.Status]);
  *piCollected = 1;
}

/* The line's Status, ReleaseDate and effectivity cells that the revision's
** status step (its result iClosing, not a failure) took no way: a Status
** when the step answered "nothing asked" (UNRELEASE while UNRELEASE REVS is
** off), unless the item's status step took it, or when the step may have
** left the statuses as they were, whether or not the item took it, unless
** the revision already holds it (in the modes whose steps get no status
** name the item takes none either); a ReleaseDate the revision does not
** hold; effectivities that no status of the revision carries. The line is
** an error naming them. */
static void status_cells_not_taken(const QOR_UPL_item_data_t *pidItem, tag_t tRev, int iClosing,
                                   int *piCollected) {
  const bool bUnreleaseOff = iClosing == -1;
  const bool bNoStep = line_status_goes_to_no_step();
  bool bStatus = bUnreleaseOff ? fld_pos.Status > 0 && gaszFields[fld_pos.Status][0] != '\0' &&
                                     (bNoStep || !QOR_UPL_ITEMS_item_takes_status_cell()) &&
                                     !QOR_UPL_holds_status(tRev, gaszFields[fld_pos.Status])
                               : status_cell_left_out(tRev);
  bool bDate = release_date_not_held(tRev);
  std::vector<int> viEffectivities = effectivity_cells_not_held(tRev);
  if (!bStatus && !bDate && viEffectivities.empty()) return;
  std::vector<int> viColumns = std::move(viEffectivities);
  if (bStatus) viColumns.push_back(fld_pos.Status);
  if (bDate) viColumns.push_back(fld_pos.ReleaseDate);
  std::string sColumns = QOR_UPL_held_column_names(std::move(viColumns));
  char szName[2 * QOR_UPL_ITEM_TEXT_SIZE + 4];
  qor_join_texts(szName, sizeof szName, {pidItem->ItemID, " / ", pidItem->RevID});
  if (bStatus && bUnreleaseOff) {
    QOR_UPL_refuse_values_of_found("revision", szName, "UNRELEASE REVS", sColumns.c_str());
  } else {
    refuse_not_released("revision", szName, sColumns.c_str());
  }
  *piCollected = 1;
}

static int siItemAttFirstCall = 1;
static int siRevAttFirstCall = 1;

int qor_upl_set_item_details(QOR_UPL_item_data_t *pidItem, char *pszStatus, int *piIdChanged) {
  QOR_TRACE_ENTER("qor_upl_set_item_details");
  tag_t tItem = pidItem->ItemTag;
  verbose_scope_t verbose;
  QOR_lock_scope_t lock(tItem);
  if (!giNewItem) CHECK(QOR_UPL_refresh(tItem, TRUE));
  lock.lLocked = TRUE; /* a new item comes locked from its creation */
  int iCollected = 0;

  const char *pszNewID = gaszFields[item_pos.NewID];
  if (item_pos.NewID != 0 && giUpdateItems && !giCreateItems && pszNewID[0] != '\0' &&
      std::strcmp(pszNewID, gaszFields[item_pos.ID]) != 0) {
    int iStatus = QOR_CALL(ITEM_set_id(tItem, pszNewID));
    if (iStatus == 0) {
      status_note(pszStatus, "ID -> ", pszNewID);
      *piIdChanged = 1;
    } else {
      QOR_UPL_store_itk_errors(iStatus, "ITEM_set_id failed!", __FILE__, __LINE__);
      error_note("Error changing ID!");
      iCollected = iStatus; /* the item is not what the line asks for */
    }
  }
  int iStatus = set_uom(tItem);
  if (iStatus != 0) iCollected = iStatus;
  iStatus = set_item_attributes(tItem);
  if (iStatus > 0) iCollected = iStatus;

  iStatus = save_item(tItem);
  if (iStatus != 0) {
    if (giVerboseOutput) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, giNewItem ? "ITEM Errors" : "ITEM UPDATE FAILED",
                           QOR_UPL_STORE_LIST);
      QOR_UPL_write_line();
    }
    QOR_TRACE_LEAVE("qor_upl_set_item_details( save failed )");
    return iStatus; /* the lock scope drops the unsaved change and the lock */
  }
  if (geMode != QOR_UPL_MODE_PROJECTS && set_item_rev_project(pidItem, "ITEM") != 0) {
    QOR_UPL_store_error("Error assigning Item project!");
    iCollected = 1;
  }
  verbose.rows_checked();
  const char *pszFailedWord = giNewItem ? "ITEM Errors" : "ITEM UPDATE FAILED";
  verbose_object_row_t row;
  if (giVerboseOutput) row.write(iCollected != 0 ? pszFailedWord : nullptr);
  master_step(set_item_master_attributes(&tItem), "Error setting Item Master Fields!", "IM UPDATED",
              "IM UPDATE ERRORED", &iCollected);
  if (giUpdateItemAttachments) {
    iStatus = attachments_step(&gattItemAttData, &siItemAttFirstCall, tItem);
    if (iStatus != 0) iCollected = iStatus;
  }
  int iClosing = bom_view_step(&tItem, "Error setting Item BV data!");
  if (iClosing > 0 && iCollected == 0) iCollected = iClosing; /* a failed view fails the item */

  iStatus = lock.release();
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AOM_unlock failed!", __FILE__, __LINE__);
    row.close(pszFailedWord);
    QOR_TRACE_LEAVE("qor_upl_set_item_details( unlock failed )");
    return iStatus;
  }
  if (giReleaseItem || giUnreleaseItems) {
    /* -1: the options asked the status step for nothing, which fails nothing */
    iClosing = status_step(set_item_status(tItem, 0), "Error setting Item status!", "Item ",
                           pszStatus, &iCollected);
    if (iClosing == -1) iClosing = 0;
    if (iClosing == 0) item_status_cell_not_taken(pidItem, tItem, &iCollected);
  }
  site_step(tItem, &iCollected);
  int iResult = details_result(iCollected, iClosing);
  /* the item update fails on any result but 0 */
  row.close(iResult != 0 ? pszFailedWord : (giNewItem ? nullptr : "ITEM UPDATED"));
  QOR_TRACE_LEAVE();
  return iResult;
}

/* The NewRevID value of a line whose revision the line made, UPDATE REVS
** being off: the error naming the column and the note VALUES IGNORED
** (UPDATE REVS is OFF), as for a found revision. */
static void refuse_new_rev_id_of_made(const char *pszItemID, const char *pszRevID) {
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The revision [%.128s / %.128s] is made and UPDATE REVS is off: the values of "
                "%.64s are ignored!",
                pszItemID, pszRevID, gaszFieldNames[rev_pos.NewID]);
  QOR_UPL_store_error(szText);
  QOR_UPL_note_values_ignored("UPDATE REVS");
}

int qor_upl_set_rev_details(QOR_UPL_item_data_t *pidItem, char *pszStatus, int *piIdChanged) {
  QOR_TRACE_ENTER("qor_upl_set_rev_details");
  tag_t tRev = pidItem->RevTag;
  verbose_scope_t verbose;
  char szCurrentRev[ITEM_id_size_c + 1] = "";
  QOR_lock_scope_t lock(tRev);
  if (!giNewItem) CHECK(QOR_UPL_refresh(tRev, TRUE));
  lock.lLocked = TRUE; /* a revision of a new item comes locked from its creation */
  int iCollected = 0;

  if (QOR_CALL(ITEM_ask_rev_id(tRev, szCurrentRev)) != 0) szCurrentRev[0] = '\0';
  const char *pszNewRev = gaszFields[rev_pos.NewID];
  bool bNewIdAsked = rev_pos.NewID != 0 && !giCreateRevs && pszNewRev[0] != '\0' &&
                     std::strcmp(pszNewRev, szCurrentRev) != 0;
  if (bNewIdAsked && !giUpdateRevs && (giNewItem || giNewRev)) {
    /* a revision the line made takes its values, but its id changes only
    ** with UPDATE REVS: the line is refused rather than done without it */
    refuse_new_rev_id_of_made(pidItem->ItemID, szCurrentRev);
    iCollected = 1;
  } else if (bNewIdAsked && giUpdateRevs) {
    int iStatus = QOR_CALL(ITEM_set_rev_id(tRev, pszNewRev));
    if (iStatus == 0) {
      status_note(pszStatus, "REV ID -> ", pszNewRev);
      *piIdChanged = 1;
    } else {
      QOR_UPL_store_itk_errors(iStatus, "ITEM_set_rev_id failed!", __FILE__, __LINE__);
      error_note("Error changing ID!");
      iCollected = iStatus; /* the revision is not what the line asks for */
    }
  }
  int iStatus = set_rev_attributes(tRev);
  if (iStatus > 0) iCollected = iStatus;
  iStatus = QOR_UPL_save(tRev);
  if (iStatus != 0) {
    if (giVerboseOutput) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV UPDATE FAILED", QOR_UPL_STORE_LIST);
      QOR_UPL_write_line();
    }
    QOR_TRACE_LEAVE("qor_upl_set_rev_details( save failed )");
    return iStatus; /* the lock scope drops the unsaved change and the lock */
  }
  lock.release();

  bool bNew = giNewRev || giNewItem;
  if (geMode != QOR_UPL_MODE_PROJECTS && set_item_rev_project(pidItem, "REV") != 0) {
    QOR_UPL_store_error("Error assigning Rev project!");
    iCollected = 1;
  }
  verbose.rows_checked();
  const char *pszFailedWord = bNew ? "REV Errors" : "REV UPDATE FAILED";
  verbose_object_row_t row;
  if (giVerboseOutput) row.write(iCollected != 0 ? pszFailedWord : nullptr);
  master_step(set_rev_master_attributes(&tRev), "Error setting Rev Master Fields!", "RM UPDATED",
              "RM UPDATE ERRORED", &iCollected);
  if (giUpdateRevAttachments) {
    iStatus = attachments_step(&gattRevAttData, &siRevAttFirstCall, tRev);
    if (iStatus != 0) iCollected = iStatus;
  }
  int iClosing = bom_view_step(&tRev, "Error setting Rev BVR data!");
  if (iClosing > 0 && iCollected == 0) iCollected = iClosing; /* a failed view fails the revision */
  iClosing = status_step(set_rev_status(tRev, 0), "Error setting Rev status!", "Rev ", pszStatus,
                         &iCollected);
  if (iClosing <= 0) status_cells_not_taken(pidItem, tRev, iClosing, &iCollected);
  site_step(tRev, &iCollected);
  int iResult = details_result(iCollected, iClosing);
  /* the revision update fails on a positive result only */
  row.close(iResult > 0 ? pszFailedWord : (bNew ? nullptr : "REV UPDATED"));
  QOR_TRACE_LEAVE();
  return iResult;
}

void QOR_UPL_ITEMS_access_refused(int iResult, const QOR_UPL_access_data_t *pAccess,
                                  const char *pszKind, char *pszStatus) {
  char szDenied[64], szFailed[64];
  std::snprintf(szDenied, sizeof szDenied, "%s ACCESS DENIED", pszKind);
  std::snprintf(szFailed, sizeof szFailed, "%s UPDATE Failed", pszKind);
  if (iResult == QOR_UPL_NO_WRITE_ACCESS) {
    QOR_UPL_store_error(szDenied);
    status_word(pszStatus, szDenied);
  } else if (iResult == QOR_UPL_REMOTE_NOT_UPDATED) {
    status_word(pszStatus, szDenied);
    std::snprintf(gszMsg, sizeof gszMsg, "%s OWNING SITE = '%s'", pszKind, pAccess->szSiteName);
    error_note(gszMsg);
  } else {
    QOR_UPL_store_itk_errors(iResult, "QOR_UPL_get_access_data failed", __FILE__, __LINE__);
    status_word(pszStatus, szFailed);
  }
}

int QOR_UPL_ITEMS_update_item(QOR_UPL_item_data_t *pidItem, char *pszStatus) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_update_item");
  int iResult = QOR_UPL_get_access_data(pidItem->ItemTag, &pidItem->ItemAccessData);
  int iFailed = 1;
  if (iResult != 0 && giNewItem) {
    giItemsCreatedErrors++;
    if (!giVerboseOutput) status_word(pszStatus, "ITEM Errors");
  } else if (iResult != 0) {
    giItemsUpdatedFailed++;
    QOR_UPL_ITEMS_access_refused(iResult, &pidItem->ItemAccessData, "ITEM", pszStatus);
  } else {
    int iIdChanged = 0;
    /* the names and master form carry the id the item had before */
    std::snprintf(pidItem->OldItemID, QOR_UPL_ITEM_TEXT_SIZE, "%s", pidItem->ItemID);
    iFailed = qor_upl_set_item_details(pidItem, pszStatus, &iIdChanged) != 0;
    if (iIdChanged) QOR_UPL_item_id_update(pidItem); /* its errors are the line's */
    if (iFailed && giNewItem) giItemsCreatedErrors++;
    else if (iFailed) giItemsUpdatedFailed++;
    else if (!giNewItem) giItemsUpdated++;
    if (!giNewItem) QOR_UPL_ITEMS_note_found_change(pidItem->ItemTag, !iFailed);
    const char *pszWord = iFailed ? (giNewItem ? "ITEM Errors" : "ITEM UPDATE Failed")
                                  : (giNewItem ? nullptr : "ITEM UPDATED");
    if (!giVerboseOutput && pszWord != nullptr) status_word(pszStatus, pszWord);
  }
  QOR_TRACE_LEAVE();
  return iFailed;
}

int QOR_UPL_ITEMS_update_rev(QOR_UPL_item_data_t *pidItem, char *pszStatus) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_update_rev");
  int iResult = QOR_UPL_get_access_data(pidItem->RevTag, &pidItem->RevAccessData);
  int iFailed = 1;
  bool bNew = giNewRev || giNewItem;
  if (iResult != 0) {
    giRevsUpdatedFailed++;
    QOR_UPL_ITEMS_access_refused(iResult, &pidItem->RevAccessData, "REV", pszStatus);
  } else {
    int iIdChanged = 0;
    if (pidItem->OldItemID[0] == '\0')
      std::snprintf(pidItem->OldItemID, QOR_UPL_ITEM_TEXT_SIZE, "%s", pidItem->ItemID);
    std::snprintf(pidItem->OldRevID, QOR_UPL_ITEM_TEXT_SIZE, "%s", pidItem->RevID);
    iFailed = qor_upl_set_rev_details(pidItem, pszStatus, &iIdChanged) > 0;
    if (iIdChanged) QOR_UPL_rev_id_update(pidItem);
    if (iFailed && bNew) giRevsCreatedErrors++;
    else if (iFailed) giRevsUpdatedFailed++;
    else if (!bNew) giRevsUpdated++;
    if (!bNew) QOR_UPL_ITEMS_note_found_change(pidItem->RevTag, !iFailed);
    const char *pszWord =
        iFailed ? (bNew ? "REV Errors" : "REV UPDATE Failed") : (bNew ? nullptr : "REV UPDATED");
    if (!giVerboseOutput && pszWord != nullptr) status_word(pszStatus, pszWord);
  }
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* ---- the work of a line on what existed before it ---- */

/* A found item or revision the line changed; bDone: its update counted
** as done. */
typedef struct {
  tag_t tObject;
  bool bDone;
} found_change_t;

static struct {
  bool bOn;   /* a line's work is under way */
  bool bHeld; /* the caller of the item step holds a mark of its own */
  QOR_UPL_line_mark_t mark;
  std::vector<found_change_t> changes;
  bool bProcessChanged; /* the workflow process the line found */
  QOR_UPL_WF_process_counts_t processCounts; /* the processes' counts at the mark */
  /* what the line made, left to the mark by the failed process step that
  ** holds it (null: nothing) */
  QOR_UPL_item_data_t *pidMadeItem;
  QOR_UPL_items_made_t madeLeft;
} sFoundWork;

int QOR_UPL_ITEMS_start_found_work(void) {
  sFoundWork.changes.clear();
  sFoundWork.bProcessChanged = false;
  sFoundWork.bOn = false;
  sFoundWork.pidMadeItem = nullptr;
  sFoundWork.processCounts = QOR_UPL_WF_process_counts();
  int iStatus = QOR_UPL_mark_line_work(&sFoundWork.mark);
  sFoundWork.bOn = iStatus == 0;
  return iStatus;
}

void QOR_UPL_ITEMS_hold_found_work(int bHeld) { sFoundWork.bHeld = bHeld != 0; }

bool QOR_UPL_ITEMS_leave_made_to_found_work(QOR_UPL_item_data_t *pidItem,
                                            const QOR_UPL_items_made_t *pMade) {
  if (!sFoundWork.bOn) return false;
  sFoundWork.pidMadeItem = pidItem;
  sFoundWork.madeLeft = *pMade;
  return true;
}

bool QOR_UPL_ITEMS_found_work_held(void) { return sFoundWork.bOn || sFoundWork.bHeld; }

void QOR_UPL_ITEMS_note_found_change(tag_t tObject, bool bDone) {
  if (!sFoundWork.bOn || tObject == NULLTAG) return;
  for (found_change_t &change : sFoundWork.changes) {
    if (change.tObject != tObject) continue;
    change.bDone = change.bDone || bDone;
    return;
  }
  sFoundWork.changes.push_back({tObject, bDone});
}

void QOR_UPL_ITEMS_note_found_process_change(void) {
  if (sFoundWork.bOn) sFoundWork.bProcessChanged = true;
}

/* The row of a found object whose update went back with its line: its
** type and name as the store holds them again (read once, into the
** record), an item at the line's first level, anything else one deeper. */
static void write_update_undone_row(const QOR_UPL_object_data_t *podObject) {
  QOR_UPL_clear_line();
  QOR_UPL_store_object_columns(podObject);
  gpolOutputLine->iIndent = podObject->lIsItem ? 0 : 1;
  QOR_UPL_write_update_undone_row(nullptr, nullptr);
}

/* The order of the rows: the items, then the revisions, then the objects
** of either whose names the line changed. */
static int undone_row_rank(const QOR_UPL_object_data_t *podObject) {
  return podObject->lIsItem ? 0 : podObject->lIsRev ? 1 : 2;
}

void QOR_UPL_ITEMS_end_found_work(int bFailed) {
  if (!sFoundWork.bOn) return;
  sFoundWork.bOn = false;
  std::vector<found_change_t> changes;
  changes.swap(sFoundWork.changes);
  const bool bProcessChanged = sFoundWork.bProcessChanged;
  sFoundWork.bProcessChanged = false;
  const bool bProcessMade = QOR_UPL_WF_process_made_since(&sFoundWork.processCounts);
  QOR_UPL_item_data_t *pidMadeItem = sFoundWork.pidMadeItem;
  sFoundWork.pidMadeItem = nullptr;
  /* an object the line made whose delete the store refused, or that was
  ** left to the mark, goes with it */
  const bool bMadeLeft = QOR_UPL_removals_refused_since(&sFoundWork.mark) > 0;
  if (!QOR_UPL_end_line_work(&sFoundWork.mark,
                             bFailed && (!changes.empty() || bProcessChanged || bProcessMade ||
                                         bMadeLeft || pidMadeItem != nullptr))) {
    /* a process left to the mark first: it holds what the line made */
    QOR_UPL_WF_take_back_left_items_process();
    if (pidMadeItem != nullptr) QOR_UPL_ITEMS_take_back_made(pidMadeItem, &sFoundWork.madeLeft);
    return;
  }
  /* each object whose change counted as done is read once, as the store
  ** holds it again; one the store no longer holds (made by the line after
  ** the mark) has no row */
  std::vector<QOR_UPL_object_data_t> undone;
  for (const found_change_t &change : changes) {
    if (!change.bDone) continue;
    undone.emplace_back();
    QOR_UPL_object_data_t &odObject = undone.back();
    odObject.tObject = change.tObject;
    QOR_UPL_get_object_data(&odObject, 0);
    if (odObject.szClassName[0] == '\0') undone.pop_back();
  }
  int iIndent = gpolOutputLine->iIndent;
  for (int iRank = 0; iRank <= 2; iRank++)
    for (const QOR_UPL_object_data_t &odObject : undone)
      if (undone_row_rank(&odObject) == iRank) write_update_undone_row(&odObject);
  /* the process, at the level of the row that updated it; one the line
  ** made (a BOM line's parent step made it, its child step attached to
  ** it) goes whole below */
  if (bProcessChanged && !bProcessMade) {
    QOR_UPL_clear_line();
    gpolOutputLine->iIndent = 1;
    QOR_UPL_WF_write_found_process_undone_row("");
  }
  /* a process the line made since the mark went with it: the process
  ** service forgets it, so that the next line of its name makes it anew */
  if (bProcessMade) {
    QOR_UPL_clear_line();
    gpolOutputLine->iIndent = 1;
    QOR_UPL_WF_forget_process_undone("");
  }
  /* an object the line made whose delete was refused went with it */
  QOR_UPL_write_rows_of_removals_undone();
  gpolOutputLine->iIndent = iIndent;
  /* what the line made, left to the mark, in the row of its own */
  if (pidMadeItem != nullptr) QOR_UPL_ITEMS_take_back_made(pidMadeItem, &sFoundWork.madeLeft);
}
