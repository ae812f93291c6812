/*
** Items and revisions: the create mode of a line (Revise or Save As, from
** the CREATE ITEMS and CREATE REVS switches and the NewItemID and NewRevID
** columns), the Save As that copies the line's revision to a new item, the
** Revise that copies it to a new revision of its item, the deep copy that
** follows both, and the release status of the based-on objects.
**
** State: the create mode lives in the caller's create options and is set
** only by QOR_UPL_ITEMS_choose_create_mode; the based-on tags live in the
** caller's item record; what the last deep copy made (sDeepCopy) lives
** here, for the removal of its copy. Counters raised here: giItemsCreated
** and giRevsCreated for a copy made, giItemsCreatedFailed,
** giRevsCreatedFailed and giRevsCreatedErrors (and the made counts of a
** copy removed again).
*/
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "folders/upload_folders_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_summary.h"
#include "upload_items_internal.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

/* ---- the create mode ---- */

/* Refuses a NewItemID or NewRevID value too long for the record: an error
** of the line, never a cut id. Checked before the rule changes anything. */
static int new_id_fits(int iPosition, const char *pszWhat) {
  char szScratch[QOR_UPL_ITEM_TEXT_SIZE];
  return QOR_UPL_ITEMS_copy_id(szScratch, gaszFields[iPosition], pszWhat) == 0;
}

/* Copies a column's value into a record id; new_id_fits has refused a
** value that would not fit. */
static void take_column_value(char *pszField, int iPosition) {
  QOR_UPL_ITEMS_copy_id(pszField, gaszFields[iPosition], "New ID");
}

int QOR_UPL_ITEMS_create_mode_of_line(const QOR_UPL_item_data_t *pidItem,
                                      const QOR_UPL_create_options_t *pcoOptions) {
  const char *pszNewItemID = gaszFields[item_pos.NewID];
  bool bNewItemColumn = giCreateItems && item_pos.NewID != 0;
  int iMode = pcoOptions->CreateMode;
  if (bNewItemColumn)
    iMode = !giCreateRevs || std::strcmp(pszNewItemID, pidItem->ItemID) != 0 ? 2 : 1;
  if ((giCreateRevs || iMode == 1) && rev_pos.NewID != 0) {
    iMode = 1;
    if (bNewItemColumn && pszNewItemID[0] != '\0' &&
        std::strcmp(pszNewItemID, pidItem->ItemID) != 0)
      iMode = 2;
  }
  return iMode;
}

int QOR_UPL_ITEMS_choose_create_mode(QOR_UPL_item_data_t *pidItem,
                                     QOR_UPL_create_options_t *pcoOptions) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_choose_create_mode");
  const char *pszNewItemID = gaszFields[item_pos.NewID];
  bool bNewItemColumn = giCreateItems && item_pos.NewID != 0;
  bool bNewRevTaken = giCreateRevs || bNewItemColumn || pcoOptions->CreateMode == 1;
  if ((bNewItemColumn && !new_id_fits(item_pos.NewID, "New Item ID")) ||
      (bNewRevTaken && !new_id_fits(rev_pos.NewID, "New Rev ID"))) {
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_choose_create_mode( new id too long )");
    return -1;
  }
  qor_copy_text(pidItem->OldItemID, QOR_UPL_ITEM_TEXT_SIZE, pidItem->ItemID);
  qor_copy_text(pidItem->OldRevID, QOR_UPL_ITEM_TEXT_SIZE, pidItem->RevID);

  /* A NewItemID column with CREATE ITEMS: Save As, unless CREATE REVS is on
  ** and the line keeps the item's id. */
  if (bNewItemColumn) {
    if (!giCreateRevs || std::strcmp(pszNewItemID, pidItem->ItemID) != 0) {
      pcoOptions->CreateMode = 2;
      take_column_value(pidItem->ItemID, item_pos.NewID);
      if (rev_pos.NewID != 0) take_column_value(pidItem->RevID, rev_pos.NewID);
    } else {
      pcoOptions->CreateMode = 1;
    }
  }
  /* A NewRevID column with CREATE REVS (or a Revise already chosen): Revise
  ** to that id, unless a new, non-empty item id makes it a Save As. */
  if ((giCreateRevs || pcoOptions->CreateMode == 1) && rev_pos.NewID != 0) {
    take_column_value(pidItem->RevID, rev_pos.NewID);
    pcoOptions->CreateMode = 1;
    if (bNewItemColumn && pszNewItemID[0] != '\0' &&
        std::strcmp(pszNewItemID, pidItem->OldItemID) != 0)
      pcoOptions->CreateMode = 2;
  }
  /* A Revise keeps the item it revises, also when an empty NewItemID value
  ** was taken over above. */
  if (pcoOptions->CreateMode == 1)
    qor_copy_text(pidItem->ItemID, QOR_UPL_ITEM_TEXT_SIZE, pidItem->OldItemID);
  QOR_TRACE("Create mode = [%d], ItemID = [%s], RevID = [%s]\n", pcoOptions->CreateMode,
            pidItem->ItemID, pidItem->RevID);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- release status of the based-on objects ---- */

/* What a based-on status step shows, by kind of object. */
typedef struct {
  const char *pszError; /* a failed status: error of the line and status column */
  const char *pszLabel; /* in front of the status message in the notes */
  int (*pfnSetStatus)(tag_t tObject, int iBasedOn);
} based_on_status_t;

static const based_on_status_t sBasedOnItem = {"Error setting BO Item status!", "BO Item",
                                               set_item_status};
static const based_on_status_t sBasedOnRev = {"Error setting BO Rev status!", "BO Rev",
                                              set_rev_status};

/* Gives a based-on object the line's based-on status. The status changes
** the object, so the user needs write access to it (and it must be this
** site's, or UPDATE REMOTE OBJECTS on): a refusal fails the step. 1 when
** it failed (recorded), else 0. */
static int set_based_on_status(tag_t tObject, const based_on_status_t *psKind) {
  QOR_UPL_access_data_t adAccess;
  int iResult = QOR_UPL_get_access_data(tObject, &adAccess);
  if (iResult != 0) QOR_TRACE("No write access to the based-on object: [%d]\n", iResult);
  else iResult = psKind->pfnSetStatus(tObject, 1);
  if (iResult > 0) {
    QOR_UPL_store_error(psKind->pszError);
    /* a word of its own: glued to the word before it, the row could not be
    ** read word by word */
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, psKind->pszError, QOR_UPL_STORE_LIST);
    return 1;
  }
  if (iResult == 0 && gpszReleaseStatusMsg != nullptr && gpszReleaseStatusMsg[0] != '\0') {
    std::snprintf(gszMsg, sizeof gszMsg, "%s [%s]", psKind->pszLabel, gpszReleaseStatusMsg);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  }
  return 0;
}

/* The based-on statuses of a copy made whole: the item's (a Save As with
** RELEASE BASED ON ITEM), then the revision's. Both run; when either
** fails, what the other gave is taken back (the store rolled back to a
** mark point before them), since the copy then goes again and the line
** fed back gives them anew. 0, or 1 when one failed. */
static int set_based_on_statuses(const QOR_UPL_item_data_t *pidItem, bool bSaveAs) {
  if (gszBOReleaseStatus[0] == '\0') return 0;
  int iMark = 0;
  int iStatus = QOR_CALL(POM_place_markpoint(&iMark));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "POM_place_markpoint failed!", __FILE__, __LINE__);
    return 1;
  }
  int iFailed = 0;
  if (bSaveAs && giReleaseBasedOnItem) iFailed += set_based_on_status(pidItem->BOItemTag, &sBasedOnItem);
  iFailed += set_based_on_status(pidItem->BORevTag, &sBasedOnRev);
  QOR_UPL_end_markpoint(iMark, iFailed);
  return iFailed != 0;
}

/* ---- copies ---- */

/* Reads an id the platform chose into the record's field; a failure leaves
** the field empty and records nothing. */
static void read_back_id(int (*pfnAskId)(tag_t, char *), tag_t tObject, char *pszField) {
  char szID[ITEM_id_size_c + 1] = "";
  int iMark = QOR_error_mark();
  if (QOR_CALL(pfnAskId(tObject, szID)) != 0) QOR_drop_errors_since(iMark);
  qor_copy_text(pszField, QOR_UPL_ITEM_TEXT_SIZE, szID);
}

/* A failed copy: the platform's errors with the text, the failure in the
** status column and its counter. */
static void copy_failed(int iStatus, const char *pszCall, const char *pszStatusText,
                        int *piCounter) {
  QOR_UPL_store_itk_errors(iStatus, pszCall, __FILE__, __LINE__);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatusText, QOR_UPL_STORE_LIST);
  (*piCounter)++;
}

/* What the last deep copy made for its new revision: the copies of related
** objects, not the objects it only related to the new revision too, so
** that removing the copy takes them with it. Reset by every deep copy;
** read only for the revision it names. */
static struct {
  tag_t tNewRev;
  std::vector<tag_t> made;
} sDeepCopy;

/* The objects related to the revision, into *pRelated: the status of the
** listing (recorded). */
static int list_related(tag_t tRev, std::vector<tag_t> *pRelated) {
  int iCount = 0;
  tag_t *ptRelated = nullptr;
  int iStatus = QOR_CALL(GRM_list_secondary_objects_only(tRev, NULLTAG, &iCount, &ptRelated));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "GRM_list_secondary_objects_only failed!", __FILE__,
                             __LINE__);
  pRelated->assign(ptRelated, ptRelated + iCount);
  MEM_free(ptRelated);
  return iStatus;
}

int qor_upl_perform_deepcopy(QOR_UPL_item_data_t *pidItem, const char *pszOp) {
  QOR_TRACE_ENTER("qor_upl_perform_deepcopy");
  sDeepCopy.tNewRev = pidItem->RevTag;
  sDeepCopy.made.clear();
  /* what the based-on revision holds already, to tell the deep copy's new
  ** objects from those it only refers to: read first, so that a deep copy
  ** is never made whose new objects could not be told */
  std::vector<tag_t> before;
  int iStatus = list_related(pidItem->BORevTag, &before);
  int iCount = 0;
  tag_t *ptCopied = nullptr;
  if (iStatus == 0) {
    iStatus = QOR_CALL(
        ITEM_perform_deepcopy(pidItem->RevTag, pszOp, pidItem->BORevTag, &iCount, &ptCopied));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "ITEM_perform_deepcopy failed!", __FILE__, __LINE__);
  }
  for (int i = 0; iStatus == 0 && i < iCount; i++)
    if (std::find(before.begin(), before.end(), ptCopied[i]) == before.end())
      sDeepCopy.made.push_back(ptCopied[i]);
  QOR_FREE(ptCopied);
  QOR_TRACE("Deep copy [%s]: status [%d], [%d] object(s), [%d] new\n", pszOp, iStatus, iCount,
            (int)sDeepCopy.made.size());
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* What removing a copy takes back, by create mode: the object that goes
** (the new item with its revisions, or the new revision), its counts
** (the copy counted as made: it becomes one not made) and word. */
typedef struct {
  tag_t QOR_UPL_item_data_t::*pCopy;
  const QOR_UPL_made_counts_t *pCounts;
  const char *pszFailText;
  const char *pszWord;
} copy_kind_t;

static const copy_kind_t kSaveAsCopy = {&QOR_UPL_item_data_t::ItemTag, &gmcItemsMade,
                                        "The new item could not be removed again!",
                                        "ITEM REMOVED"};
static const copy_kind_t kReviseCopy = {&QOR_UPL_item_data_t::RevTag, &gmcRevsMade,
                                        "The new revision could not be removed again!",
                                        "REV REMOVED"};

int QOR_UPL_ITEMS_remove_copy(QOR_UPL_item_data_t *pidItem, int iCreateMode, int iDeepCopyFailed,
                              const QOR_UPL_held_line_t *pHeldLine) {
  const copy_kind_t *pKind = iCreateMode == 2 ? &kSaveAsCopy : &kReviseCopy;
  tag_t tCopy = pidItem->*pKind->pCopy;
  if (iCreateMode < 1 || iCreateMode > 2 || tCopy == NULLTAG) return 0;
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_remove_copy");
  /* the copy with what its deep copy made, in one delete */
  std::vector<tag_t> going = {tCopy};
  if (sDeepCopy.tNewRev != NULLTAG && sDeepCopy.tNewRev == pidItem->RevTag)
    going.insert(going.end(), sDeepCopy.made.begin(), sDeepCopy.made.end());
  if (QOR_UPL_remove_new_objects_for(pHeldLine, (int)going.size(), going.data(),
                                     pKind->pszFailText, pKind->pCounts, 0) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_remove_copy( kept )");
    return 0;
  }
  /* its failed deep copy was counted as a revision made with errors */
  giRevsCreatedErrors -= iDeepCopyFailed;
  sDeepCopy.tNewRev = NULLTAG;
  sDeepCopy.made.clear();
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pKind->pszWord, QOR_UPL_STORE_LIST);
  if (iCreateMode == 2) pidItem->ItemTag = NULLTAG;
  pidItem->RevTag = NULLTAG;
  pidItem->MadeAndRemoved = 1;
  if (pHeldLine == nullptr) QOR_UPL_ITEMS_note_copy_taken_back();
  QOR_TRACE_LEAVE();
  return 1;
}

/* Puts the new item into the line's folder (or, failing that, the Newstuff
** folder as PUT FAILS IN NEWSTUFF asks): 0, or 1 when it is in no folder
** (an error of the line, recorded by the placing or here). */
static int place_copy_in_folder(QOR_UPL_item_data_t *pidItem) {
  int iErrors = giErrorCount;
  if (QOR_UPL_FL_file_new_object(pidItem->ItemTag, &gpszLineFolderName) == 0) return 0;
  if (giErrorCount == iErrors) QOR_UPL_store_error("The new item could not be put into its folder!");
  return 1;
}

int qor_upl_saveas_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions) {
  QOR_TRACE_ENTER("qor_upl_saveas_item");
  if (pcoOptions->CreateMode != 2) {
    QOR_TRACE_LEAVE();
    return 0;
  }
  pidItem->BOItemTag = pidItem->ItemTag;
  pidItem->BORevTag = pidItem->RevTag;
  tag_t tNewItem = NULLTAG, tNewRev = NULLTAG;
  int iStatus = QOR_CALL(ITEM_copy_item(pidItem->BORevTag, pidItem->ItemID, pidItem->RevID, &tNewItem, &tNewRev));
  if (iStatus != 0) {
    copy_failed(iStatus, "ITEM_copy_item failed!", "Error copying item!", &giItemsCreatedFailed);
    QOR_TRACE_LEAVE("qor_upl_saveas_item( copy failed )");
    return iStatus;
  }
  pidItem->ItemTag = tNewItem;
  pidItem->RevTag = tNewRev;
  giItemsCreated++; /* a removal of the copy moves it to the failures */
  if (pidItem->ItemID[0] == '\0') read_back_id(ITEM_ask_id, tNewItem, pidItem->ItemID);
  if (pidItem->RevID[0] == '\0') read_back_id(ITEM_ask_rev_id, tNewRev, pidItem->RevID);
  std::snprintf(gszMsg, sizeof gszMsg, "New Item [%s/%s]", pidItem->ItemID, pidItem->RevID);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);

  /* a step that fails takes the copy away again, so that the line fed back
  ** makes it anew: the based-on objects get their status only for a copy
  ** that stays */
  int iDeepCopyFailed = 0;
  bool bFailed = place_copy_in_folder(pidItem) != 0;
  if (!bFailed && qor_upl_perform_deepcopy(pidItem, "SaveAs") != 0) {
    giRevsCreatedErrors++;
    iDeepCopyFailed = 1;
    bFailed = true;
  }
  if (!bFailed) bFailed = set_based_on_statuses(pidItem, true) != 0;
  if (bFailed) QOR_UPL_ITEMS_remove_copy(pidItem, pcoOptions->CreateMode, iDeepCopyFailed, nullptr);
  QOR_TRACE_LEAVE();
  return bFailed ? -1 : 0;
}

int qor_upl_revise_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions) {
  QOR_TRACE_ENTER("qor_upl_revise_item");
  if (pcoOptions->CreateMode != 1) {
    QOR_TRACE_LEAVE();
    return 0;
  }
  pidItem->BORevTag = pidItem->RevTag;
  tag_t tNewRev = NULLTAG;
  int iStatus = QOR_CALL(ITEM_copy_rev(pidItem->BORevTag, pidItem->RevID, &tNewRev));
  if (iStatus != 0) {
    copy_failed(iStatus, "ITEM_copy_rev failed!", "Error copying revision!", &giRevsCreatedFailed);
    QOR_TRACE_LEAVE("qor_upl_revise_item( copy failed )");
    return iStatus;
  }
  pidItem->RevTag = tNewRev;
  giRevsCreated++; /* a removal of the copy moves it to the failures */
  if (pidItem->RevID[0] == '\0') read_back_id(ITEM_ask_rev_id, tNewRev, pidItem->RevID);
  std::snprintf(gszMsg, sizeof gszMsg, "New Rev [%s]", pidItem->RevID);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);

  int iDeepCopyFailed = 0;
  bool bFailed = false;
  if (qor_upl_perform_deepcopy(pidItem, "Revise") != 0) {
    giRevsCreatedErrors++;
    iDeepCopyFailed = 1;
    bFailed = true;
  }
  if (!bFailed) bFailed = set_based_on_statuses(pidItem, false) != 0;
  if (bFailed) QOR_UPL_ITEMS_remove_copy(pidItem, pcoOptions->CreateMode, iDeepCopyFailed, nullptr);
  QOR_TRACE_LEAVE();
  return bFailed ? -1 : 0;
}
