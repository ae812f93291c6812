/*
** Items and revisions: the per-line item logic (qor_upl_get_item_data)
** that the items mode and other modes run for the item and revision a data
** line names: the record filled from the line's cells, a missing id
** generated, the same-item tests against the previous line, the item and
** revision found or created, copied, updated and renamed, a workflow
** started, and the two rows written.
**
** State written here, process-wide for the run: the logic's memory of the
** last item and revision handled and of the last line's failures
** (sItemLogic, shared by every caller), and giCheckSameItem (switched
** off by the BOM line driver around its lookups). A copy the line makes
** travels with the note of what the line made, so that a later line that
** removes the copy takes it back.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "folders/upload_folders_engine.h"
#include "items/upload_items_internal.h"
#include "projects/upload_projects_engine.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_status_words.h"
#include "qor_upl_summary.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/nr.h"
#include "velmora/pom.h"
#include "velmora/wsom.h"
#include "workflow/upload_workflow_engine.h"

int giCheckSameItem = 1;

/* State of the per-line item logic, shared by every caller of
** qor_upl_get_item_data and kept from line to line for the run. */
static struct {
  int iLineErrorCount; /* failures of the last processed line: the result */
  tag_t tLastItem;     /* item and revision of the last line that had both */
  tag_t tLastRev;
  char szLastItemID[QOR_UPL_ITEM_TEXT_SIZE];
  char szLastActualRevID[QOR_UPL_ITEM_TEXT_SIZE]; /* the revision id really found */
  /* the copy the last line made and still holds: its create mode (0 none) */
  int iCopyMode;
  /* the new item or revision of the current line whose removal a failed
  ** step tried already, taken away or refused (NULLTAG: none): it is not
  ** tried again, nor its refusal reported twice */
  tag_t tRemovalTried;
  /* the found objects whose values the current call refused (a mask) */
  int iValuesRefused;
  /* the current line made its item or revision with a workflow process
  ** that holds it and then failed: they go back with the line's mark
  ** (QOR_UPL_ITEMS_leave_made_to_found_work) */
  bool bMadeLeftToMark;
  /* the last line's copy was taken back (QOR_UPL_ITEMS_note_copy_taken_back):
  ** the next line is no repeat of it */
  bool bCopyTakenBack;
  /* the workflow process, the old item id and the project (assigned by
  ** the item's or revision's update) of the last line that went on to the
  ** steps of its item and revision ("": none asked): a repeat of that line
  ** that goes no further asks for them again, not for others */
  std::string sLastProcess, sLastOldItemID, sLastProject;
} sItemLogic;

/* A result row set aside while another is built; one never brought back
** is dropped with the scope. */
struct row_aside_t {
  char **ppszColumns = nullptr;
  row_aside_t() = default;
  row_aside_t(const row_aside_t &) = delete;
  row_aside_t &operator=(const row_aside_t &) = delete;
  ~row_aside_t() { drop(); }
  void drop() { QOR_UPL_free_line_store(&ppszColumns); }
  void set_aside() {
    drop();
    QOR_UPL_write_line_store(&ppszColumns, 1);
  }
  bool held() const { return ppszColumns != nullptr; }
  void bring_back() {
    if (ppszColumns == nullptr) return;
    QOR_UPL_write_line_store(&ppszColumns, 0);
    ppszColumns = nullptr;
  }
};

/* What one call of the logic carries from step to step. */
typedef struct {
  QOR_UPL_item_data_t *pidItem;
  QOR_UPL_create_options_t *pcoOptions;
  char *pszStatus;
  int iSameItem;
  int iLastCopyMode; /* the copy the line before made and holds (0: none) */
  int iUpdateItem;
  int iUpdateRev;
  tag_t tSeqRev; /* the revision of the line's RevSeqID, or NULLTAG */
  /* errors counted for the line's new item and new revision as made with
  ** errors: a new object with any is removed again */
  int iNewItemErrors;
  int iNewRevErrors;
  /* the line's Save As or Revise made a copy, and the errors of its
  ** item's and revision's details, counted as made with errors: a copy
  ** with any is removed again */
  bool bCopyMade;
  int iCopyItemErrors;
  int iCopyRevErrors;
  row_aside_t rowItem;
  row_aside_t rowRev;
} item_line_t;

static void set_status_text(char *pszStatus, const char *pszText) {
  qor_copy_text(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, pszText);
}

/* Stores a status word in the status column (replacing) and the text. */
static void line_status(item_line_t *pil, const char *pszWord) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_REPLACE);
  set_status_text(pil->pszStatus, pszWord);
}

/* Resets the record and fills it from the line's cells; a cell too long
** for the record is an error of the line (-1). */
static int fill_from_line(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions) {
  init_item_data(pidItem);
  int iItemField = pcoOptions->ItemIDField > 0 ? pcoOptions->ItemIDField : 0;
  int iRevField = pcoOptions->RevIDField > 0 ? pcoOptions->RevIDField : 0;
  return initialise_item_data_values(pidItem, iItemField, iRevField);
}

/* The line's key, item id and revision id cells become the previous
** line's, which the next line is compared with. */
static void remember_line_ids(const QOR_UPL_create_options_t *pco) {
  if (pco->iKeyFieldsCount > 0) QOR_UPL_store_field_values(pco->iKeyFieldsCount, pco->piKeyFieldIDs);
  if (pco->ItemIDField > 0) QOR_UPL_store_field_value(pco->ItemIDField);
  if (pco->RevIDField > 0) QOR_UPL_store_field_value(pco->RevIDField);
}

/* Ids, previous values and keys of the line into the row. */
static void note_name_and_keys(item_line_t *pil) {
  QOR_UPL_create_options_t *pco = pil->pcoOptions;
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pil->pidItem->ItemID, QOR_UPL_STORE_REPLACE);
  if (pco->iKeyFieldsCount > 0)
    QOR_UPL_write_fields_to_output(pco->iKeyFieldsCount, pco->piKeyFieldIDs);
  remember_line_ids(pco);
}

/* The longest part of a refused id that a row shows. */
#define ITEMS_SHOWN_ID_SIZE 40

/* A line whose cells cannot name an item, or whose revision id is too long
** for the record: its row (naming the revision in the second case, the id
** cut for display) and one failure. The last item is forgotten and the
** line's ids become the previous line's: a repeat of the line is not taken
** for the item before it, and a line of that earlier item is not taken for
** a repeat of this one. */
static int refuse_line(item_line_t *pil) {
  int iRevField = pil->pcoOptions->RevIDField;
  if (pil->pidItem->ItemID[0] != '\0' && iRevField > 0 &&
      std::strlen(gaszFields[iRevField]) >= QOR_UPL_ITEM_TEXT_SIZE) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s / %.*s...", pil->pidItem->ItemID, ITEMS_SHOWN_ID_SIZE,
                  gaszFields[iRevField]);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(...Revision)", QOR_UPL_STORE_REPLACE);
    line_status(pil, "REV NOT FOUND");
  } else {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(Item)", QOR_UPL_STORE_REPLACE);
    line_status(pil, "ITEM NOT FOUND");
  }
  sItemLogic.tLastItem = NULLTAG;
  sItemLogic.tLastRev = NULLTAG;
  sItemLogic.iLineErrorCount = 1;
  remember_line_ids(pil->pcoOptions);
  QOR_UPL_write_line();
  return sItemLogic.iLineErrorCount;
}

/* Writes one line of the new-item-ids log when it is open. */
static void log_id_failure(const char *pszText) {
  if (fNewItemIDsFile != nullptr) std::fputs(pszText, fNewItemIDsFile);
}

/* A generated item id failed: the row and the log say so. */
static int report_no_generated_id(item_line_t *pil, const char *pszWord, const char *pszLog) {
  set_status_text(pil->pszStatus, pszWord);
  QOR_UPL_store_error(pszWord);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
  log_id_failure(pszLog);
  return 0;
}

/* The line has no item id: "NO ITEM ID!", or an id generated by the naming
** rule or the user exit. 1 when the line ends here (*piResult its result). */
static int handle_missing_id(item_line_t *pil, int *piResult) {
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  *piResult = 0;
  if (!giAutoGenerateItemId) {
    if (gpszMode == nullptr || std::strcmp(gpszMode, "DATASETS") != 0)
      QOR_UPL_store_error("NO ITEM ID!");
    line_status(pil, "NO ITEM ID!");
    QOR_UPL_write_line();
    return 1;
  }
  char *pszNewID = nullptr;
  if (!giAutoGenerateBasicItemId) {
    giLastRetCode = QOR_CALL(NR_next_value(pidItem->ItemType, "item_id", NULLTAG, "", "", "",
                                           NULLTAG, "", " ", &pszNewID));
    if (giLastRetCode != 0 || pszNewID == nullptr) {
      MEM_free(pszNewID);
      QOR_UPL_store_error("NR_next_value failed!");
      *piResult =
          report_no_generated_id(pil, "NO ITEM ID GENERATED!", "ITEM ID GENERATION FAILED\n");
      return 1;
    }
  } else {
    giLastRetCode = QOR_UPL_ITEMS_generate_basic_item_id(pidItem->ItemType, &pszNewID);
    if (giLastRetCode != 0 || pszNewID == nullptr) {
      MEM_free(pszNewID);
      *piResult = report_no_generated_id(pil, "NO BASIC ITEM ID GENERATED!",
                                         "ITEM BASIC ID GENERATION FAILED\n");
      return 1;
    }
  }
  int iStatus = QOR_UPL_ITEMS_copy_id(pidItem->ItemID, pszNewID, "Generated item ID");
  if (iStatus == 0 && item_pos.ID != 0)
    qor_copy_text(gaszFields[item_pos.ID], sizeof gaszFields[item_pos.ID], pszNewID);
  if (iStatus == 0) {
    std::string text = std::string("AUTO: ") + pidItem->ItemID;
    if (pidItem->RevID[0] != '\0') text = text + " / " + pidItem->RevID;
    set_status_text(pil->pszStatus, text.c_str()); /* a display text, cut at the buffer */
    QOR_UPL_ITEMS_log_new_item_id(pszNewID);
  }
  MEM_free(pszNewID);
  if (iStatus != 0) *piResult = refuse_line(pil);
  return iStatus != 0;
}

/* The revision of the line's RevSeqID, when the line names one: 0, or -1
** when it was not found, could not be reached, or may not be made or
** updated. */
static int follow_rev_seq(item_line_t *pil) {
  int iField = pil->pcoOptions->RevSeqIDField;
  tag_t tRev = pil->pidItem->RevTag;
  if (iField <= 0 || gaszFields[iField][0] == '\0' || tRev == NULLTAG) return 0;
  if (QOR_UPL_ITEMS_SEQ_get_rev_seq(tRev, &pil->tSeqRev) != 0 || pil->tSeqRev == NULLTAG) return -1;
  return 0;
}

/* A failed update counted for the line; a failure that no step recorded
** still gets an error, so that the line lands in the repeat file. */
static void count_update_failure(const char *pszWord) {
  sItemLogic.iLineErrorCount++;
  if (!giLineRepeated) QOR_UPL_store_error(pszWord);
}

/* The access check before an update: 0 granted; refused counts a failure. */
static int check_update_access(item_line_t *pil, tag_t tObject, QOR_UPL_access_data_t *pAccess,
                               const char *pszKind, int *piFailedCounter) {
  int iResult = QOR_UPL_get_access_data(tObject, pAccess);
  if (iResult == 0) return 0;
  sItemLogic.iLineErrorCount++;
  (*piFailedCounter)++;
  QOR_UPL_ITEMS_access_refused(iResult, pAccess, pszKind, pil->pszStatus);
  return iResult;
}

/* Stores an update's closing word (kind 3) unless verbose rows carry it. */
static void update_word(item_line_t *pil, const char *pszWord) {
  if (giVerboseOutput || pszWord == nullptr) return;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
  set_status_text(pil->pszStatus, pszWord);
}

/* The update of an item or revision the line made (a new one, or the copy
** of a Save As or Revise) is part of its making: the store holds no object
** that was changed, so a success is no update (no word, no count) and a
** failure counts the object as made with errors, which its removal takes
** back. Only an object found before the line is updated. */
static void update_item(item_line_t *pil, int *piIdChanged) {
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  if (check_update_access(pil, pidItem->ItemTag, &pidItem->ItemAccessData, "ITEM",
                          &giItemsUpdatedFailed) != 0)
    return;
  /* before the Revise, a copy in hand is the Save As's new item */
  bool bMade = giNewItem || pil->bCopyMade;
  int iFailed = qor_upl_set_item_details(pidItem, pil->pszStatus, piIdChanged) != 0;
  if (!bMade) QOR_UPL_ITEMS_note_found_change(pidItem->ItemTag, !iFailed);
  if (iFailed) {
    count_update_failure(bMade ? "ITEM Errors" : "ITEM UPDATE Failed");
    if (bMade) giItemsCreatedErrors++;
    else giItemsUpdatedFailed++;
    if (pil->bCopyMade) pil->iCopyItemErrors++;
    else if (giNewItem) pil->iNewItemErrors++;
    update_word(pil, bMade ? "ITEM Errors" : "ITEM UPDATE Failed");
  } else if (!bMade) {
    giItemsUpdated++;
    update_word(pil, "ITEM UPDATED");
  }
}

static void update_rev(item_line_t *pil, int *piIdChanged) {
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  if (check_update_access(pil, pidItem->RevTag, &pidItem->RevAccessData, "REV",
                          &giRevsUpdatedFailed) != 0)
    return;
  bool bNew = giNewRev || giNewItem || pil->bCopyMade;
  int iFailed = qor_upl_set_rev_details(pidItem, pil->pszStatus, piIdChanged) > 0;
  if (!bNew) QOR_UPL_ITEMS_note_found_change(pidItem->RevTag, !iFailed);
  if (iFailed) {
    count_update_failure(bNew ? "REV Errors" : "REV UPDATE Failed");
    if (bNew) giRevsCreatedErrors++;
    else giRevsUpdatedFailed++;
    if (pil->bCopyMade) pil->iCopyRevErrors++;
    else if (bNew) pil->iNewRevErrors++;
    update_word(pil, bNew ? "REV Errors" : "REV UPDATE Failed");
  } else if (!bNew) {
    giRevsUpdated++;
    update_word(pil, "REV UPDATED");
  }
}

/* A new item or new revision whose details failed is removed again, so
** that the line fed back from the repeat file makes it whole instead of
** finding it without them (an update mode would then write the details,
** the items mode would not). Its counts move from made to failed, and the
** line's memory forgets it: a later line of it is a line of a bad object.
** One whose delete the store refuses while a mark of the line's work is
** open is left to that mark (QOR_UPL_remove_new_item_or_leave): the line
** goes on with it as with one kept. 1 when it was removed. */
static int remove_failed_new_object(item_line_t *pil) {
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  bool bItem = giNewItem && (pil->iNewItemErrors > 0 || pil->iNewRevErrors > 0);
  bool bRev = !giNewItem && giNewRev && pil->iNewRevErrors > 0;
  if (!bItem && !bRev) return 0;
  if (bItem) {
    /* the errors of the item's first revision are counted apart: the
    ** revision is no revision made of its own */
    giRevsCreatedErrors -= pil->iNewRevErrors;
    sItemLogic.tRemovalTried = pidItem->ItemTag;
    if (QOR_UPL_remove_new_item_or_leave(pidItem->ItemTag,
                                         "The new item could not be removed again!",
                                         &gmcItemsMade, pil->iNewItemErrors, nullptr) != 0) {
      giRevsCreatedErrors += pil->iNewRevErrors;
      return 0;
    }
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ITEM REMOVED", QOR_UPL_STORE_LIST);
    pidItem->ItemTag = NULLTAG;
    sItemLogic.tLastItem = NULLTAG;
  } else {
    sItemLogic.tRemovalTried = pidItem->RevTag;
    if (QOR_UPL_remove_new_item_or_leave(pidItem->RevTag,
                                         "The new revision could not be removed again!",
                                         &gmcRevsMade, pil->iNewRevErrors, nullptr) != 0)
      return 0;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV REMOVED", QOR_UPL_STORE_LIST);
  }
  pidItem->RevTag = NULLTAG;
  pidItem->MadeAndRemoved = 1;
  sItemLogic.tLastRev = NULLTAG;
  return 1;
}

/* The line's copy is gone: the item logic holds no copy of the line. */
static void forget_copy(void) { sItemLogic.iCopyMode = 0; }

/* Notes the objects of the call that refuse the line's values: those with
** columns not held. */
static void note_refused(const std::string &sItemColumns, const std::string &sRevColumns) {
  sItemLogic.iValuesRefused = (sItemColumns.empty() ? 0 : QOR_UPL_ITEMS_REFUSED_ITEM) |
                              (sRevColumns.empty() ? 0 : QOR_UPL_ITEMS_REFUSED_REV);
}

/* The line's copy was removed again: the line ends with its row, and
** its memory forgets the copy, so that a later line of it is a line of a
** bad object. */
static int end_line_without_copy(item_line_t *pil) {
  if (pil->pidItem->ItemTag == NULLTAG) sItemLogic.tLastItem = NULLTAG;
  sItemLogic.tLastRev = NULLTAG;
  QOR_UPL_write_line();
  return sItemLogic.iLineErrorCount;
}

/* A Save As or Revise copy that the line's options leave as it is takes
** none of the line's values, as a found object left as it is: a cell the
** copy does not hold (it holds what it copied, with the platform's owner,
** dates and no status) refuses the line, named in the current row with
** the ids of what was copied, and the copy goes again, so that the line
** fed back with the update on makes it whole. 1 when refused; the caller
** ends the line. */
static int refuse_values_of_copy(item_line_t *pil, int iCreateMode) {
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  if (geMode != QOR_UPL_MODE_ITEMS || pidItem->RevTag == NULLTAG) return 0;
  bool bItemUpdated = pil->iUpdateItem > 0;
  bool bRevUpdated = pil->iUpdateRev > 0;
  std::string sItemColumns =
      iCreateMode == 2 && !bItemUpdated
          ? QOR_UPL_ITEMS_item_columns_not_held(pidItem, QOR_UPL_ITEMS_HELD_ALL, bRevUpdated)
          : "";
  std::string sRevColumns =
      bRevUpdated ? "" : QOR_UPL_ITEMS_rev_columns_not_held(pidItem, bItemUpdated);
  if (sItemColumns.empty() && sRevColumns.empty()) return 0;
  note_refused(sItemColumns, sRevColumns);
  if (!sItemColumns.empty())
    QOR_UPL_ITEMS_refuse_values_not_held(pidItem->OldItemID, nullptr, sItemColumns);
  if (!sRevColumns.empty())
    QOR_UPL_ITEMS_refuse_values_not_held(pidItem->OldItemID, pidItem->OldRevID, sRevColumns);
  sItemLogic.iLineErrorCount++;
  if (QOR_UPL_ITEMS_remove_copy(pidItem, iCreateMode, 0, nullptr)) forget_copy();
  return 1;
}

/* The revision row's type and "item id / revision id" columns, and the
** record's RevType, from the revision in hand: its own id (the record's
** may already name the copy a Revise is about to make), and for an item
** taken over in another letter case the stored ids of both. */
static void label_revision_row(QOR_UPL_item_data_t *pidItem) {
  if (pidItem->DuplicateItem) {
    QOR_UPL_object_data_t odRev;
    odRev.tObject = pidItem->RevTag;
    QOR_UPL_init_object_data(&odRev);
    QOR_UPL_get_object_data(&odRev, 1);
    qor_copy_text(pidItem->RevType, QOR_UPL_ITEM_TEXT_SIZE, odRev.szType);
    return;
  }
  char szType[WSO_name_size_c + 1] = "";
  if (QOR_CALL(WSOM_ask_object_type(pidItem->RevTag, szType)) == 0) {
    qor_copy_text(pidItem->RevType, QOR_UPL_ITEM_TEXT_SIZE, szType);
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType, QOR_UPL_STORE_REPLACE);
  }
  char szRevID[ITEM_id_size_c + 1] = "";
  if (QOR_CALL(ITEM_ask_rev_id(pidItem->RevTag, szRevID)) != 0)
    qor_copy_text(szRevID, sizeof szRevID, pidItem->RevID);
  qor_join_texts(gszMsg, sizeof gszMsg, {pidItem->ItemID, " / ", szRevID});
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
}

/* The revision row of a copy: a Save As's names the copy's revision (as
** label_revision_row does on RevTag), a Revise's row of its own is
** relabelled so. The lookup's word, of the revision copied, gives way to
** what the line did to the copy's revision: made with a Save As's new item
** (no word, as the first revision of a new item), or made by a Revise
** ("REV CREATED"). A revision without a word of its own (it came with the
** line's new item, or the row was opened for the copy) gives way the same.
** Words of later steps stay as they are. */
static void label_copy_row(QOR_UPL_item_data_t *pidItem, int iCreateMode) {
  const char *pszStatus = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS]);
  bool bLookupWord =
      std::strcmp(pszStatus, "REV FOUND") == 0 || std::strcmp(pszStatus, "REV EXISTS") == 0;
  bool bNoWord = pszStatus[0] == '\0';
  if (iCreateMode == 2 || bLookupWord || bNoWord) label_revision_row(pidItem);
  if (bLookupWord || (bNoWord && iCreateMode == 1))
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, iCreateMode == 1 ? "REV CREATED" : "",
                         QOR_UPL_STORE_REPLACE);
}

/* A line that repeats the item and revision of the line before and copies
** them again: its single row, of the revision it repeats, is written with
** the words about that revision and its item, and the copy's revision gets
** a row of its own, as on a line of its own, so that each row names the
** object its words are about. */
static void write_repeated_row_apart_from_copy(void) {
  QOR_UPL_write_line();
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "", QOR_UPL_STORE_REPLACE);
}

/* Whether the update of the item (iUpdateItem) or of the revision
** (iUpdateRev) the line runs assigns the object PROJECT ASSIGN TO TYPE
** names to the line's project: the item's for ITEM, the revision's for
** any other value; never in the projects mode, which assigns its own. */
static bool update_assigns_project(int iUpdateItem, int iUpdateRev) {
  if (project_pos.ProjID == 0 || geMode == QOR_UPL_MODE_PROJECTS) return false;
  bool bItem = std::strcmp(qor_text_or_empty(gpszProjectsAssignToType), "ITEM") == 0;
  return bItem ? iUpdateItem > 0 : iUpdateRev > 0;
}

/* The item and revision in hand: copies, updates, id changes, workflow and
** the two rows. */
/* The removal of what the failed line made (QOR_UPL_ITEMS_remove_made),
** the record pidItem lasting to the line's end. While a mark of the
** line's work is open the delete is only tried: one the store refuses is
** left to the mark, which goes back with the failed line and then writes
** its row, with no error of the refused delete. */
static void remove_or_leave_to_mark(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade) {
  if (pMade->iCopyMode == 0 && QOR_UPL_line_mark_open()) {
    sItemLogic.tRemovalTried = pMade->tItem != NULLTAG ? pMade->tItem : pMade->tRev;
    if (QOR_UPL_ITEMS_try_remove_made(pidItem, pMade) == 0) return;
    if (QOR_UPL_ITEMS_leave_made_to_found_work(pidItem, pMade)) {
      sItemLogic.bMadeLeftToMark = true;
      return;
    }
  }
  QOR_UPL_ITEMS_remove_made(pidItem, pMade);
}

/* Whether the row being built has a status word or a note. */
static bool row_has_words(void) {
  return qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS])[0] != '\0' ||
         qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_NOTES])[0] != '\0';
}

static int process_item_and_rev_steps(item_line_t *pil) {
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  QOR_UPL_create_options_t *pco = pil->pcoOptions;
  sItemLogic.tLastItem = pidItem->ItemTag;
  sItemLogic.tLastRev = pidItem->RevTag;
  qor_copy_text(sItemLogic.szLastItemID, sizeof sItemLogic.szLastItemID, pidItem->ItemID);
  /* also for a revision that came with its new item: the next line may
  ** repeat it */
  if (pidItem->RevTag != NULLTAG)
    qor_copy_text(sItemLogic.szLastActualRevID, sizeof sItemLogic.szLastActualRevID,
                  pidItem->RevID);
  qor_copy_text(pidItem->OldItemID, QOR_UPL_ITEM_TEXT_SIZE, pidItem->ItemID);
  qor_copy_text(pidItem->OldRevID, QOR_UPL_ITEM_TEXT_SIZE, pidItem->RevID);
  sItemLogic.sLastProcess.clear();
  sItemLogic.sLastOldItemID.clear();
  sItemLogic.sLastProject.clear();
  const int iRepeatedAtStart = giLineRepeated;
  if (pil->tSeqRev != NULLTAG) pidItem->RevTag = pil->tSeqRev;
  pil->rowItem.bring_back();
  /* A new id the record cannot hold ends the line before anything is made
  ** or changed; the error is recorded. */
  if (QOR_UPL_ITEMS_choose_create_mode(pidItem, pco) != 0) {
    QOR_UPL_write_line();
    return -1;
  }

  int iResult = qor_upl_saveas_item(pidItem, pco);
  if (iResult > 0) {
    QOR_UPL_write_line();
    return iResult;
  }
  if (iResult < 0) sItemLogic.iLineErrorCount++;
  if (pidItem->MadeAndRemoved) return end_line_without_copy(pil);
  pil->bCopyMade = pco->CreateMode == 2;
  if (pil->bCopyMade) sItemLogic.iCopyMode = 2;
  if (pil->bCopyMade && refuse_values_of_copy(pil, 2)) return end_line_without_copy(pil);

  int iItemIdChanged = 0;
  if (pil->iUpdateItem > 0) update_item(pil, &iItemIdChanged);
  bool bIdUpdateRan = false;
  if (pco->CreateMode == 0) {
    if (iItemIdChanged) {
      bIdUpdateRan = true;
    } else if (item_pos.OldID != 0) {
      bIdUpdateRan = true;
      if (QOR_UPL_ITEMS_copy_id(pidItem->OldItemID, gaszFields[item_pos.OldID], "Old Item ID") != 0)
        sItemLogic.iLineErrorCount++;
    }
    int iRepeatedBefore = giLineRepeated;
    if (bIdUpdateRan) QOR_UPL_item_id_update(pidItem); /* its errors are the line's */
    /* the old id carried into the names, for a repeat of the line */
    if (bIdUpdateRan && !iItemIdChanged && giLineRepeated == iRepeatedBefore)
      sItemLogic.sLastOldItemID = gaszFields[item_pos.OldID];
  }
  if (!bIdUpdateRan && giVerboseOutput) QOR_UPL_write_line();
  if (!pil->iSameItem) QOR_UPL_write_line();

  if (pidItem->RevTag != NULLTAG) {
    if (pil->iSameItem && pco->CreateMode != 0 && !giOutputDisabled)
      write_repeated_row_apart_from_copy();
    gpolOutputLine->iIndent = 1;
    /* with rows switched off the item's row is not written: the revision's
    ** row, which the caller writes, says what of the item failed */
    char szItemFailed[QOR_UPL_MESSAGE_SIZE / 2] = "";
    if (giOutputDisabled && pil->rowRev.held())
      QOR_UPL_row_not_done_word(qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS]), "",
                                szItemFailed, sizeof szItemFailed);
    pil->rowRev.bring_back();
    if (pil->bCopyMade) label_copy_row(pidItem, 2);
    else label_revision_row(pidItem);
    if (szItemFailed[0] != '\0')
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, szItemFailed, QOR_UPL_STORE_LIST);
  }
  iResult = qor_upl_revise_item(pidItem, pco);
  if (iResult > 0) {
    QOR_UPL_write_line();
    return iResult;
  }
  if (iResult < 0) sItemLogic.iLineErrorCount++;
  if (pidItem->MadeAndRemoved) return end_line_without_copy(pil);
  if (pco->CreateMode == 1) {
    pil->bCopyMade = true;
    sItemLogic.iCopyMode = 1;
    if (pidItem->RevTag != NULLTAG) label_copy_row(pidItem, 1);
    if (refuse_values_of_copy(pil, 1)) return end_line_without_copy(pil);
  }

  int iRevIdChanged = 0;
  if (pil->iUpdateRev > 0 && pidItem->RevTag != NULLTAG) update_rev(pil, &iRevIdChanged);
  if (remove_failed_new_object(pil)) {
    QOR_UPL_write_line();
    return sItemLogic.iLineErrorCount;
  }
  /* a copy whose details failed goes like a new object, its errors as
  ** made taken back with it */
  if (pil->bCopyMade && pil->iCopyItemErrors + pil->iCopyRevErrors > 0 &&
      QOR_UPL_ITEMS_remove_copy(pidItem, pco->CreateMode, 0, nullptr)) {
    giItemsCreatedErrors -= pil->iCopyItemErrors;
    giRevsCreatedErrors -= pil->iCopyRevErrors;
    forget_copy();
    return end_line_without_copy(pil);
  }
  if (pco->CreateMode == 0 && iRevIdChanged) QOR_UPL_rev_id_update(pidItem);
  /* the project the update of the item or revision assigned them to */
  if (update_assigns_project(pil->iUpdateItem, pil->iUpdateRev) &&
      giLineRepeated == iRepeatedAtStart)
    sItemLogic.sLastProject = gaszFields[project_pos.ProjID];

  int iWfField = QOR_UPL_find_field("WFProcessName");
  if (geMode != QOR_UPL_MODE_WORKFLOW && iWfField != 0 && gaszFields[iWfField][0] != '\0') {
    /* the process takes the heading of the revision's row: words the
    ** revision's steps gave it go out first in that row, so that the
    ** process row shows only the process's own */
    if (row_has_words()) QOR_UPL_write_line();
    if (giVerboseOutput) gpolOutputLine->iIndent++;
    int iRepeatedBefore = giLineRepeated;
    /* a line held for a process never made takes it away later */
    QOR_UPL_items_made_t made;
    QOR_UPL_ITEMS_note_made(pidItem, &made);
    QOR_UPL_WF_hand_over_item_made(&made, QOR_UPL_ITEMS_remove_made_earlier);
    const QOR_UPL_WF_process_counts_t processCounts = QOR_UPL_WF_process_counts();
    /* a caller that writes the line's row itself (output off here) gets
    ** one row, the item's: the process step's words join it, its heading
    ** does not replace the item's */
    const bool bCallersRow = giOutputDisabled != 0;
    const std::string sType = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_TYPE]),
                      sName = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_NAME]);
    /* a new process whose details fail goes with the line's mark, when
    ** one is held */
    QOR_UPL_WF_mark_takes_process(QOR_UPL_ITEMS_found_work_held());
    QOR_UPL_WF_create_wf_for_object(pidItem, NULLTAG);
    if (bCallersRow) {
      QOR_UPL_store_column(QOR_UPL_COL_TYPE, sType.c_str(), QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_column(QOR_UPL_COL_NAME, sName.c_str(), QOR_UPL_STORE_REPLACE);
    }
    if (QOR_UPL_WF_found_process_changed_since(&processCounts))
      QOR_UPL_ITEMS_note_found_process_change();
    if (giVerboseOutput) gpolOutputLine->iIndent--;
    /* the process the line's objects went to, for a repeat of the line */
    if (giLineRepeated == iRepeatedBefore) sItemLogic.sLastProcess = gaszFields[iWfField];
    /* the process step failed the line: what the line made goes; while
    ** the process it made still holds it, with the line's mark, which goes
    ** back for that process (its own delete would be refused) */
    if (giLineRepeated && !iRepeatedBefore) {
      QOR_UPL_ITEMS_note_made(pidItem, &made);
      if (made.tItem != NULLTAG || made.tRev != NULLTAG) {
        QOR_UPL_write_line();
        sItemLogic.bMadeLeftToMark = QOR_UPL_WF_process_made_since(&processCounts) &&
                                     QOR_UPL_ITEMS_leave_made_to_found_work(pidItem, &made);
        if (!sItemLogic.bMadeLeftToMark) remove_or_leave_to_mark(pidItem, &made);
        return sItemLogic.iLineErrorCount;
      }
    }
  }
  if (pidItem->RevTag != NULLTAG) QOR_UPL_unload_object(pidItem->RevTag);
  if (pidItem->ItemTag != NULLTAG) QOR_UPL_unload_object(pidItem->ItemTag);
  QOR_UPL_write_line();
  return sItemLogic.iLineErrorCount;
}

/* Deletes the new item or revision the line's item step made (pMade, as
** noted with the record pidSource then), after a later step failed the
** line, unless a step tried that already, left it to the line's mark, or a
** copy made from it stays:
** the line fed back makes it whole instead of finding it. */
static void remove_made_of_failed_line(item_line_t *pil, QOR_UPL_item_data_t *pidSource,
                                       QOR_UPL_items_made_t *pMade) {
  tag_t tMade = pMade->tItem != NULLTAG ? pMade->tItem : pMade->tRev;
  if (tMade == NULLTAG || tMade == sItemLogic.tRemovalTried || sItemLogic.iCopyMode != 0 ||
      sItemLogic.bMadeLeftToMark)
    return;
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  /* the line's own record holds it still: it is emptied with it, its ids
  ** first brought back to those of what it holds (a copy that failed left
  ** there the ids asked for the copy), so that the row names what goes */
  bool bInRecord = pMade->tItem != NULLTAG ? pidItem->ItemTag == pMade->tItem
                                           : pidItem->RevTag == pMade->tRev;
  if (bInRecord) {
    qor_copy_text(pidItem->ItemID, QOR_UPL_ITEM_TEXT_SIZE, pidSource->ItemID);
    qor_copy_text(pidItem->RevID, QOR_UPL_ITEM_TEXT_SIZE, pidSource->RevID);
  }
  if (bInRecord) remove_or_leave_to_mark(pidItem, pMade);
  else QOR_UPL_ITEMS_remove_made(pidSource, pMade);
}

/* The steps of the item and revision in hand; a line they fail takes away
** what its item step made. */
static int process_item_and_rev(item_line_t *pil) {
  QOR_UPL_item_data_t idSource = *pil->pidItem;
  QOR_UPL_items_made_t made;
  QOR_UPL_ITEMS_note_made(&idSource, &made);
  int iRepeatedBefore = giLineRepeated;
  int iResult = process_item_and_rev_steps(pil);
  if (giLineRepeated && !iRepeatedBefore) {
    remove_made_of_failed_line(pil, &idSource, &made);
    if (iResult == 0) iResult = sItemLogic.iLineErrorCount != 0 ? sItemLogic.iLineErrorCount : 1;
  }
  return iResult;
}

/* The line's revision sequence failed: what the line made for it goes
** (its rows written first). -1. */
static int fail_sequence_step(item_line_t *pil) {
  QOR_UPL_items_made_t made;
  QOR_UPL_ITEMS_note_made(pil->pidItem, &made);
  QOR_UPL_ITEMS_remove_made(pil->pidItem, &made);
  return -1;
}

/* The item step's own mark of its work on what it finds: wanted for a
** line that may change what it finds when no mark is in force already,
** placed once the step holds an item that was there before the line (a
** line that makes its item places none). */
static struct {
  bool bWanted;
  bool bPlaced;
} sStepMark;

/* Places the step's mark when wanted and not placed yet: from here the
** step may change the item in hand, its revisions and their objects. 0,
** or the failure to place it (an error of the line). */
static int mark_before_found_changes(void) {
  if (!sStepMark.bWanted || sStepMark.bPlaced) return 0;
  int iStatus = QOR_UPL_ITEMS_start_found_work();
  sStepMark.bPlaced = iStatus == 0;
  return iStatus;
}

static int refuse_values_of_repeated_line(item_line_t *pil);
static int refuse_values_of_skipped_line(item_line_t *pil);
static int refused_line_result(item_line_t *pil);

/* Whether the line's Folder cell asks the items mode for what it does
** not do: only an item the line makes (a new item, a Save As copy) goes
** into the line's folder, so a cell on an item that was there before, or
** that an earlier line made, is not taken, unless the item sits in that
** folder already. The folder is only looked up; nothing is made. */
static bool folder_cell_not_taken(const item_line_t *pil) {
  const QOR_UPL_item_data_t *pidItem = pil->pidItem;
  return geMode == QOR_UPL_MODE_ITEMS && QOR_UPL_FL_given_folder_column() != 0 && !giNewItem &&
         pidItem->ItemTag != NULLTAG &&
         QOR_UPL_ITEMS_create_mode_of_line(pidItem, pil->pcoOptions) != 2 &&
         !QOR_UPL_FL_folder_cell_holds(pidItem->ItemTag);
}

/* Refuses the line whose Folder cell is not taken (folder_cell_not_taken)
** before anything is changed: the error naming the column and the word
** FOLDER IGNORED in the row, which is written. 1 when refused. */
static int refuse_folder_of_found_item(item_line_t *pil) {
  if (folder_cell_not_taken(pil)) {
    QOR_UPL_FL_refuse_folder_cell("item", pil->pidItem->ItemID, "found");
    QOR_UPL_write_line();
    return 1;
  }
  if (geMode != QOR_UPL_MODE_ITEMS || giNewItem || pil->pidItem->ItemTag == NULLTAG ||
      QOR_UPL_ITEMS_create_mode_of_line(pil->pidItem, pil->pcoOptions) == 2)
    return 0;
  /* the folder cells of a found item, which no folder of this line takes */
  if (!QOR_UPL_FL_refuse_folder_values("item", pil->pidItem->ItemID, "found")) return 0;
  QOR_UPL_write_line();
  return 1;
}

/* The item row's type: a new item's is the type it was made as; an item
** that was there before shows the type the store holds, which its lookup
** by id did not choose. */
static void store_item_row_type(const QOR_UPL_item_data_t *pidItem) {
  char szType[WSO_name_size_c + 1] = "";
  if (giNewItem || QOR_CALL(WSOM_ask_object_type(pidItem->ItemTag, szType)) != 0)
    qor_copy_text(szType, sizeof szType, pidItem->ItemType);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType, QOR_UPL_STORE_REPLACE);
}

/* An ItemType cell on an items line that makes no item (CREATE ITEMS off)
** names only the type of the item the line finds; an item of another type
** is not changed into it, so no step takes the cell: the line is refused
** before anything is changed, with the error naming the item's type. With
** CREATE ITEMS on the other type is a note of the row. Other modes' lines
** may find several items (a parent and its child) by one cell. 1 when
** refused. */
static int refuse_type_of_found_item(item_line_t *pil) {
  if (geMode != QOR_UPL_MODE_ITEMS || giNewItem || giCreateItems) return 0;
  if (QOR_UPL_ITEMS_refuse_other_item_type(pil->pidItem->ItemTag, pil->pidItem->ItemID) == 0)
    return 0;
  QOR_UPL_write_line();
  return 1;
}

/* The line repeats the previous line's item and revision. */
static int same_item_and_rev(item_line_t *pil) {
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  /* the last line's item and revision as its lookup found them, when it
  ** had them: a line that found none leaves the line's own ids, never an
  ** older line's; the copy the last line made of them is not what this
  ** line names, nor the ids a copy that failed left in the record */
  if ((pidItem->ItemTag == NULLTAG || pil->iLastCopyMode != 0 ||
       pidItem->ItemTag == sItemLogic.tLastItem) &&
      sItemLogic.tLastItem != NULLTAG) {
    pidItem->ItemTag = sItemLogic.tLastItem;
    pidItem->RevTag = sItemLogic.tLastRev;
    qor_copy_text(pidItem->ItemID, QOR_UPL_ITEM_TEXT_SIZE, sItemLogic.szLastItemID);
    if (sItemLogic.tLastRev != NULLTAG)
      qor_copy_text(pidItem->RevID, QOR_UPL_ITEM_TEXT_SIZE, sItemLogic.szLastActualRevID);
  }
  if (pidItem->RevID[0] != '\0') {
    std::snprintf(gszMsg, sizeof gszMsg, "%s / %s", pidItem->ItemID, pidItem->RevID);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  }
  if (pidItem->RevID[0] != '\0' && pidItem->RevTag != NULLTAG) {
    char szType[WSO_name_size_c + 1] = "";
    giLastRetCode = QOR_CALL(WSOM_ask_object_type(pidItem->RevTag, szType));
    if (giLastRetCode == 0) {
      qor_copy_text(pidItem->RevType, QOR_UPL_ITEM_TEXT_SIZE, szType);
      if (szType[0] != '\0') QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType, QOR_UPL_STORE_REPLACE);
    }
  }
  bool bNewIdCopies = item_pos.NewID != 0 && giCreateItems;
  bool bAgain = giAllowRepeatedItemAndRevLines || bNewIdCopies;
  if (pidItem->ItemTag == NULLTAG ||
      (!giAllowRepeatedItemAndRevLines && sItemLogic.iLineErrorCount != 0)) {
    /* the line it repeats failed: never processed again */
    QOR_UPL_store_error("SAME BAD OBJECT");
    line_status(pil, "SAME BAD OBJECT");
    QOR_UPL_write_line();
    return sItemLogic.iLineErrorCount != 0 ? sItemLogic.iLineErrorCount : 1;
  }
  if (mark_before_found_changes() != 0) {
    QOR_UPL_write_line();
    return 1;
  }
  /* the line alone would find the item and say that it has another type */
  if (giAllowRepeatedItemAndRevLines || geMode == QOR_UPL_MODE_ITEMS)
    QOR_UPL_ITEMS_note_other_item_type(pidItem->ItemTag,
                                       item_pos.Type != 0 ? gaszFields[item_pos.Type] : "", false);
  bool bWriteRow = false;
  if (giAllowRepeatedItemAndRevLines) {
    line_status(pil, "SAME ITEM AND REV");
  } else if (geMode == QOR_UPL_MODE_ITEMS) {
    line_status(pil, "SAME AS PREVIOUS Item and Rev");
    if (!bAgain && refuse_values_of_skipped_line(pil)) return 1;
    /* the line repeats the item and revision: the object the option names */
    const char *pszAssignTo = qor_text_or_empty(gpszProjectsAssignToType);
    if (set_item_rev_project(pidItem, pszAssignTo) != 0) {
      std::snprintf(gszMsg, sizeof gszMsg, "Error assigning %.400s project!", pszAssignTo);
      QOR_UPL_store_error(gszMsg);
    }
    bWriteRow = !bNewIdCopies;
  } else if (geMode == QOR_UPL_MODE_WORKFLOW) {
    line_status(pil, "SAME ITEM AND REV");
  } else if (geMode == QOR_UPL_MODE_IDENTIFIERS) {
    line_status(pil, "SAME AS PREVIOUS Item and Rev"); /* the row the mode writes itself */
  }
  if (bAgain) {
    sItemLogic.iLineErrorCount = 0;
    pil->iUpdateItem = pil->pcoOptions->UpdateItems;
    pil->iUpdateRev = pil->pcoOptions->UpdateRevs;
    /* refused before anything changed: the item and revision stay good
    ** for the repeats after it, each held to its own values */
    if (refuse_folder_of_found_item(pil) || refuse_values_of_repeated_line(pil)) return 1;
    if (follow_rev_seq(pil) != 0) {
      QOR_UPL_write_line();
      return -1;
    }
    return process_item_and_rev(pil);
  }
  /* the line goes on with the item and revision of the line before: it
  ** gives them its values no more than the line alone would, and, not
  ** processed again, none at all, whatever the update options; the state
  ** of the line before stays, so that a later repeat is held to its own */
  if (geMode != QOR_UPL_MODE_ITEMS &&
      (refuse_values_of_repeated_line(pil) || refuse_values_of_skipped_line(pil)))
    return 1;
  /* the row is written after the sequence step, so that it carries its notes */
  int iSeqResult = follow_rev_seq(pil);
  if (bWriteRow) QOR_UPL_write_line();
  if (iSeqResult != 0) return -1;
  if (pil->tSeqRev != NULLTAG) pidItem->RevTag = pil->tSeqRev;
  return sItemLogic.iLineErrorCount;
}

bool QOR_UPL_ITEMS_checks_values_held(void) {
  return geMode == QOR_UPL_MODE_ITEMS || !giBomLikeMode;
}

/* Whether the line flow holds the found item, or revision, that the
** line's options leave as they are to the line's values. A Save As gives
** the line's values to its copy, not to the item and revision it copies;
** a Revise gives them to its copy of the revision. */
static bool item_left_as_is(const item_line_t *pil) {
  return (pil->pcoOptions->HoldFound || QOR_UPL_ITEMS_checks_values_held()) &&
         !pil->pcoOptions->UpdateItems && !giNewItem && pil->pidItem->ItemTag != NULLTAG &&
         QOR_UPL_ITEMS_create_mode_of_line(pil->pidItem, pil->pcoOptions) != 2;
}
static bool rev_left_as_is(const item_line_t *pil) {
  return (pil->pcoOptions->HoldFound || QOR_UPL_ITEMS_checks_values_held()) &&
         !pil->pcoOptions->UpdateRevs && !giNewItem && !giNewRev &&
         pil->pidItem->RevTag != NULLTAG &&
         QOR_UPL_ITEMS_create_mode_of_line(pil->pidItem, pil->pcoOptions) == 0;
}

/* A line of the item of the line before updates the item again only when
** the item does not hold the line's values: the line run alone would
** update it, and an item that holds them asks for nothing, so a repeat
** stays the cheap way through. */
static bool same_item_needs_update(const item_line_t *pil) {
  return pil->pcoOptions->UpdateItems > 0 &&
         !QOR_UPL_ITEMS_item_columns_not_held(pil->pidItem, QOR_UPL_ITEMS_HELD_ALL, false).empty();
}

/* A line refused for values its found item or revision does not hold: one
** failure; the item stays the last item, so that a later line of it goes
** on with it, and a repeat of this line is a repeat of a bad line. */
static int refused_line_result(item_line_t *pil) {
  sItemLogic.iLineErrorCount++;
  sItemLogic.tLastItem = pil->pidItem->ItemTag;
  sItemLogic.tLastRev = NULLTAG;
  qor_copy_text(sItemLogic.szLastItemID, sizeof sItemLogic.szLastItemID, pil->pidItem->ItemID);
  return sItemLogic.iLineErrorCount;
}

/* The line's revision sequence failed: the item row set aside and the
** revision row with the sequence's notes are written, so that the line's
** outcome stands beside its errors. */
static void write_rows_of_failed_sequence(item_line_t *pil) {
  pil->rowRev.set_aside();
  if (pil->rowItem.ppszColumns != nullptr) {
    pil->rowItem.bring_back();
    QOR_UPL_write_line();
  }
  pil->rowRev.bring_back();
  label_revision_row(pil->pidItem);
  if (!pil->iSameItem) gpolOutputLine->iIndent++;
  QOR_UPL_write_line();
}

/* The objects of the copy a line makes of its found item and revision
** that the line's options leave as they are (QOR_UPL_ITEMS_REFUSED_ITEM
** and _REV): a Save As copies both, a Revise the revision; 0 for a line
** that makes no copy of found objects. */
static int copy_left_as_is(const item_line_t *pil) {
  const QOR_UPL_item_data_t *pidItem = pil->pidItem;
  if (!(pil->pcoOptions->HoldFound || QOR_UPL_ITEMS_checks_values_held()) ||
      pidItem->RevTag == NULLTAG || giNewRev || giNewItem)
    return 0;
  int iMode = QOR_UPL_ITEMS_create_mode_of_line(pidItem, pil->pcoOptions);
  if (iMode != 1 && iMode != 2) return 0;
  return (iMode == 2 && pil->iUpdateItem <= 0 ? QOR_UPL_ITEMS_REFUSED_ITEM : 0) |
         (pil->iUpdateRev <= 0 ? QOR_UPL_ITEMS_REFUSED_REV : 0);
}

/* The line's record with the revision that the line works on and copies:
** the older sequence of the found revision that its RevSeqID names, so
** that what the line is held to is what that sequence holds. */
static QOR_UPL_item_data_t record_of_worked_rev(const item_line_t *pil) {
  QOR_UPL_item_data_t idWorked = *pil->pidItem;
  if (pil->pcoOptions->RevSeqIDField > 0)
    idWorked.RevTag = QOR_UPL_ITEMS_SEQ_rev_named(idWorked.RevTag);
  return idWorked;
}

/* The copy's revision left as it is: the columns it would not hold, so
** that the line is refused for them before the copy is made ("" for any
** other line). */
static std::string copy_columns_not_held(const item_line_t *pil, bool bItemUpdated) {
  if ((copy_left_as_is(pil) & QOR_UPL_ITEMS_REFUSED_REV) == 0) return "";
  QOR_UPL_item_data_t idCopied = record_of_worked_rev(pil);
  return QOR_UPL_ITEMS_copied_rev_columns_not_held(&idCopied, bItemUpdated);
}

/* The line's columns that its item (when bItemLeft, in the scope) and
** revision, or the copy it makes of them, left as they are, do not hold:
** false when there are none. */
static bool columns_left_not_held(item_line_t *pil, bool bItemLeft,
                                  QOR_UPL_ITEMS_held_scope_t eItemScope, std::string *psItemColumns,
                                  std::string *psRevColumns) {
  bool bRevLeft = rev_left_as_is(pil);
  int iCopyLeft = copy_left_as_is(pil);
  if (!bItemLeft && !bRevLeft && iCopyLeft == 0) return false;
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  bool bItemUpdated = giNewItem || pil->iUpdateItem > 0;
  bool bRevUpdated = pidItem->RevTag != NULLTAG && (giNewRev || giNewItem || pil->iUpdateRev > 0);
  QOR_UPL_ITEMS_left_t left = {bItemLeft, bRevLeft, bItemUpdated, bRevUpdated, eItemScope};
  QOR_UPL_item_data_t idWorked = record_of_worked_rev(pil);
  QOR_UPL_ITEMS_not_held_t notHeld = QOR_UPL_ITEMS_found_columns_not_held(&idWorked, &left);
  *psItemColumns = bItemLeft ? notHeld.sItem
                   : (iCopyLeft & QOR_UPL_ITEMS_REFUSED_ITEM) != 0
                       ? QOR_UPL_ITEMS_copied_item_columns_not_held(pidItem, bRevUpdated)
                       : "";
  *psRevColumns = bRevLeft ? notHeld.sRev : copy_columns_not_held(pil, bItemUpdated);
  return !psItemColumns->empty() || !psRevColumns->empty();
}

/* Refuses the line when its found item or revision, or the copy the line
** makes of them, left as it is, does not hold the line's values, once the
** revision is known and before a sequence, copy or update touches
** anything: each refusal in its object's row (the copy's in the row of
** what it copies), the item row and the revision row (when there is a
** revision) written. 1 when refused. */
static int refuse_values_of_found_objects(item_line_t *pil) {
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  std::string sItemColumns, sRevColumns;
  if (!columns_left_not_held(pil, !pil->iSameItem && item_left_as_is(pil),
                             QOR_UPL_ITEMS_HELD_SHARED, &sItemColumns, &sRevColumns))
    return 0;
  note_refused(sItemColumns, sRevColumns);
  pil->rowRev.set_aside();
  pil->rowItem.bring_back();
  if (!sItemColumns.empty())
    QOR_UPL_ITEMS_refuse_values_not_held(pidItem->ItemID, nullptr, sItemColumns);
  QOR_UPL_write_line();
  if (pidItem->RevTag == NULLTAG) return 1;
  pil->rowRev.bring_back();
  if (!sRevColumns.empty())
    QOR_UPL_ITEMS_refuse_values_not_held(pidItem->ItemID, pidItem->RevID, sRevColumns);
  label_revision_row(pidItem);
  if (!pil->iSameItem) gpolOutputLine->iIndent++;
  QOR_UPL_write_line();
  return 1;
}

/* A line processed again on the item and revision of the line before
** takes no value into what its options leave as it is, as a line of its
** own: the columns they, or its copy, do not hold refuse it in its one
** row, before anything is changed. 1 when refused. */
static int refuse_values_of_repeated_line(item_line_t *pil) {
  std::string sItemColumns, sRevColumns;
  if (!columns_left_not_held(pil, item_left_as_is(pil), QOR_UPL_ITEMS_HELD_ALL, &sItemColumns,
                             &sRevColumns))
    return 0;
  note_refused(sItemColumns, sRevColumns);
  const QOR_UPL_item_data_t *pidItem = pil->pidItem;
  if (!sItemColumns.empty())
    QOR_UPL_ITEMS_refuse_values_not_held(pidItem->ItemID, nullptr, sItemColumns);
  if (!sRevColumns.empty())
    QOR_UPL_ITEMS_refuse_values_not_held(pidItem->ItemID, pidItem->RevID, sRevColumns);
  QOR_UPL_write_line();
  return 1;
}

/* The cells of a repeat that goes no further asking for a step that only
** a line going on to its item's steps takes: a workflow process (the
** workflow mode's processes are its own), an old item id to carry into
** the names, or, outside the items mode (whose repeat assigns it), a
** project the line's updates would assign, other than those the line it
** repeats asked for; an old item id that is the item's id asks for
** nothing. In the items mode a Folder cell too, unless the item sits in
** that folder (folder_cell_not_taken). Their positions. */
static std::vector<int> steps_a_skipped_repeat_drops(const item_line_t *pil) {
  std::vector<int> viDropped;
  int iWfField = QOR_UPL_find_field("WFProcessName");
  if (geMode != QOR_UPL_MODE_WORKFLOW && iWfField != 0 && gaszFields[iWfField][0] != '\0' &&
      sItemLogic.sLastProcess != gaszFields[iWfField])
    viDropped.push_back(iWfField);
  const char *pszOldID = item_pos.OldID != 0 ? gaszFields[item_pos.OldID] : "";
  if (pszOldID[0] != '\0' && std::strcmp(pszOldID, pil->pidItem->ItemID) != 0 &&
      sItemLogic.sLastOldItemID != pszOldID)
    viDropped.push_back(item_pos.OldID);
  const QOR_UPL_create_options_t *pco = pil->pcoOptions;
  if (geMode != QOR_UPL_MODE_ITEMS && update_assigns_project(pco->UpdateItems, pco->UpdateRevs) &&
      gaszFields[project_pos.ProjID][0] != '\0' &&
      sItemLogic.sLastProject != gaszFields[project_pos.ProjID])
    viDropped.push_back(project_pos.ProjID);
  if (folder_cell_not_taken(pil)) viDropped.push_back(QOR_UPL_FL_given_folder_column());
  return viDropped;
}

/* A line that repeats the item and revision of the line before and goes
** no further (in the items mode it keeps its row and its word) takes none
** of its values: a cell that they, as they stand, do not hold is refused
** in that row, whatever the options would update, with the line's repeat
** copy; equal or empty cells ask for nothing. The state of the line before
** stays. 1 when refused, the row written. */
static int refuse_values_of_skipped_line(item_line_t *pil) {
  const QOR_UPL_item_data_t *pidItem = pil->pidItem;
  QOR_UPL_item_data_t idWorked = record_of_worked_rev(pil);
  std::string sColumns = QOR_UPL_ITEMS_columns_not_held_as_they_stand(&idWorked);
  std::string sSteps = QOR_UPL_held_column_names(steps_a_skipped_repeat_drops(pil));
  if (!sSteps.empty()) sColumns += (sColumns.empty() ? "" : ", ") + sSteps;
  if (sColumns.empty()) return 0;
  char szName[2 * QOR_UPL_ITEM_TEXT_SIZE + 4];
  if (pidItem->RevTag != NULLTAG)
    qor_join_texts(szName, sizeof szName, {pidItem->ItemID, " / ", pidItem->RevID});
  else
    qor_copy_text(szName, sizeof szName, pidItem->ItemID);
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The line repeats [%.260s] of the line before and ALLOW REPEAT ITEM AND REV "
                "LINES is off: the values of %.1500s are ignored!",
                szName, sColumns.c_str());
  QOR_UPL_store_error(szText);
  QOR_UPL_note_values_ignored("ALLOW REPEAT ITEM AND REV LINES");
  QOR_UPL_write_line();
  return 1;
}

/* The refusal of a line whose found item, left as it is, does not hold
** its own columns names every column the line would be refused for, so
** that it is mended at once: the item's shared columns too, and those of
** the revision the line would take when that is left as it is. The
** revision is only looked up, nothing is made; its refusal goes into a
** revision row of its own, written after the item's row. */
static void refuse_values_of_rev_to_take(item_line_t *pil, std::string *psItemColumns) {
  QOR_UPL_item_data_t *pidItem = pil->pidItem;
  tag_t tRev = NULLTAG;
  bool bRevMade = false;
  QOR_UPL_ITEMS_find_rev_only(pidItem, pil->pcoOptions, &tRev, &bRevMade);
  bool bRevUpdated = bRevMade || (tRev != NULLTAG && pil->iUpdateRev > 0);
  *psItemColumns = QOR_UPL_ITEMS_item_columns_not_held(pidItem, QOR_UPL_ITEMS_HELD_ALL, bRevUpdated);
  QOR_UPL_ITEMS_refuse_values_not_held(pidItem->ItemID, nullptr, *psItemColumns);
  sItemLogic.iValuesRefused = QOR_UPL_ITEMS_REFUSED_ITEM;
  QOR_UPL_write_line();
  if (tRev == NULLTAG || bRevUpdated || pil->pcoOptions->UpdateRevs) return;
  pidItem->RevTag = tRev;
  /* a Revise leaves the revision as it is: its copy takes the line's values */
  QOR_UPL_item_data_t idWorked = record_of_worked_rev(pil);
  std::string sRevColumns = QOR_UPL_ITEMS_create_mode_of_line(pidItem, pil->pcoOptions) == 0
                                ? QOR_UPL_ITEMS_rev_columns_not_held(&idWorked, false)
                                : copy_columns_not_held(pil, false);
  if (!sRevColumns.empty()) {
    char szRevID[ITEM_id_size_c + 1] = "";
    if (QOR_CALL(ITEM_ask_rev_id(tRev, szRevID)) != 0) szRevID[0] = '\0';
    if (!pil->iSameItem) gpolOutputLine->iIndent++;
    label_revision_row(pidItem);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV FOUND", QOR_UPL_STORE_REPLACE);
    QOR_UPL_ITEMS_refuse_values_not_held(pidItem->ItemID, szRevID, sRevColumns);
    QOR_UPL_write_line();
    sItemLogic.iValuesRefused |= QOR_UPL_ITEMS_REFUSED_REV;
  }
  pidItem->RevTag = NULLTAG;
}

/* A found item left as it is whose own columns (those its revision does
** not write) it does not hold refuses the line before its revision is
** sought or made: the error and the item's row, with every other column
** of the line not held named as well. 1 when refused. */
static int refuse_values_of_found_item(item_line_t *pil) {
  if (!item_left_as_is(pil)) return 0;
  std::string sColumns =
      QOR_UPL_ITEMS_item_columns_not_held(pil->pidItem, QOR_UPL_ITEMS_HELD_OWN, false);
  if (sColumns.empty()) return 0;
  refuse_values_of_rev_to_take(pil, &sColumns);
  return 1;
}


/* The item step's own steps (qor_upl_get_item_data without its mark). */
static int item_data_steps(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                           char *pszStatus) {
  QOR_TRACE_ENTER("item_data_steps");
  giNewItem = 0;
  giNewRev = 0;
  const int iLastCopyMode = sItemLogic.iCopyMode;
  const bool bLastCopyTakenBack = sItemLogic.bCopyTakenBack;
  sItemLogic.bCopyTakenBack = false;
  sItemLogic.iCopyMode = 0;
  sItemLogic.tRemovalTried = NULLTAG;
  sItemLogic.iValuesRefused = 0;
  sItemLogic.bMadeLeftToMark = false;
  item_line_t il;
  il.pidItem = pidItem;
  il.pcoOptions = pcoOptions;
  il.pszStatus = pszStatus;
  il.iSameItem = 0;
  il.iLastCopyMode = iLastCopyMode;
  il.iUpdateItem = pcoOptions->UpdateItems;
  il.iUpdateRev = pcoOptions->UpdateRevs;
  il.tSeqRev = NULLTAG;
  il.iNewItemErrors = 0;
  il.iNewRevErrors = 0;
  il.bCopyMade = false;
  il.iCopyItemErrors = 0;
  il.iCopyRevErrors = 0;
  int iResult = 0;

  /* values that no step of the line would take (an id mapping beside a
  ** named id, project or workflow values beside an empty key) refuse it
  ** before its item is looked up, whatever mode runs the step */
  if (QOR_UPL_ITEMS_refuse_values_no_step_takes(pcoOptions->ItemIDField)) {
    QOR_TRACE_LEAVE("item_data_steps( values no step takes )");
    return 1;
  }

  /* a blank ItemID cell is a line without id on every line, not only the first */
  bool bBlankCell = pcoOptions->ItemIDField > 0 && gaszFields[pcoOptions->ItemIDField][0] == '\0';
  if (pidItem->ItemID[0] == '\0' || bBlankCell) {
    if (fill_from_line(pidItem, pcoOptions) != 0) {
      QOR_TRACE_LEAVE("item_data_steps( bad cells )");
      return refuse_line(&il);
    }
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pidItem->ItemType, QOR_UPL_STORE_REPLACE);
  }
  if (pidItem->ItemID[0] == '\0' && handle_missing_id(&il, &iResult)) {
    QOR_TRACE_LEAVE("item_data_steps( no item id )");
    return iResult;
  }

  int iSameRev = 0;
  if (giCheckSameItem) {
    /* the copy the line before made was taken back: what it copied stands
    ** as it was, and this line finds it as a line of its own */
    il.iSameItem = !bLastCopyTakenBack &&
                   QOR_UPL_ITEMS_is_same_item(pcoOptions->ItemIDField, pcoOptions->iKeyFieldsCount,
                                              pcoOptions->piKeyFieldIDs);
    if (il.iSameItem && pcoOptions->RevIDField >= 0)
      iSameRev = QOR_UPL_is_same_field_value(pcoOptions->RevIDField);
    if (!il.iSameItem || !iSameRev) {
      if (fill_from_line(pidItem, pcoOptions) != 0) {
        QOR_TRACE_LEAVE("item_data_steps( bad cells )");
        return refuse_line(&il);
      }
    }
  }
  note_name_and_keys(&il);

  if (il.iSameItem && iSameRev) {
    iResult = same_item_and_rev(&il);
    QOR_TRACE_LEAVE();
    return iResult;
  }
  if (il.iSameItem && sItemLogic.tLastItem == NULLTAG) {
    /* the line before failed to find this item: no other item stands in */
    QOR_UPL_store_error("SAME BAD OBJECT");
    line_status(&il, "SAME BAD OBJECT");
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("item_data_steps( same bad item )");
    return sItemLogic.iLineErrorCount != 0 ? sItemLogic.iLineErrorCount : 1;
  }
  /* a line of the same item that names no revision is about the item
  ** alone: it is found and updated as a line of its own, so that it gets its
  ** row and its values are applied, not dropped */
  if (il.iSameItem && pidItem->RevID[0] == '\0') il.iSameItem = 0;
  sItemLogic.iLineErrorCount = 0;
  if (il.iSameItem) {
    pidItem->ItemTag = sItemLogic.tLastItem;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME ITEM", QOR_UPL_STORE_REPLACE);
    pidItem->RevTag = NULLTAG;
    il.iUpdateItem = same_item_needs_update(&il) ? pcoOptions->UpdateItems : 0;
    giIndentResetOnNewLine = 0;
    gpolOutputLine->iIndent++;
    if (refuse_folder_of_found_item(&il) || refuse_values_of_found_item(&il)) {
      iResult = refused_line_result(&il);
      QOR_TRACE_LEAVE("item_data_steps( values not held )");
      return iResult;
    }
  } else {
    pidItem->ItemTag = NULLTAG;
    pidItem->RevTag = NULLTAG;
    int iStatus =
        qor_upl_find_item(pidItem, pcoOptions, pszStatus, &il.iUpdateItem, &il.iUpdateRev);
    if (iStatus != 0 || pidItem->ItemTag == NULLTAG) {
      QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(Item)", QOR_UPL_STORE_REPLACE);
      sItemLogic.iLineErrorCount++;
      sItemLogic.tLastItem = NULLTAG;
      sItemLogic.tLastRev = NULLTAG;
      QOR_UPL_write_line();
      QOR_TRACE_LEAVE("item_data_steps( no item )");
      return sItemLogic.iLineErrorCount;
    }
    /* an item left as it is has its texts checked after its row's type is
    ** read: one read serves both (an item the line updates is read whole
    ** for its update instead) */
    if (item_left_as_is(&il)) QOR_UPL_ITEMS_read_item_texts_with_type(pidItem->ItemTag);
    store_item_row_type(pidItem);
    if (refuse_type_of_found_item(&il) || refuse_folder_of_found_item(&il) ||
        refuse_values_of_found_item(&il)) {
      iResult = refused_line_result(&il);
      QOR_TRACE_LEAVE("item_data_steps( values not held )");
      return iResult;
    }
    il.rowItem.set_aside();
    /* the item is the last item from here on, also when its revision then
    ** fails: a later line of another revision of it goes on with it */
    sItemLogic.tLastItem = pidItem->ItemTag;
    sItemLogic.tLastRev = NULLTAG;
    qor_copy_text(sItemLogic.szLastItemID, sizeof sItemLogic.szLastItemID, pidItem->ItemID);
  }

  /* an item that was there before the line: what follows may change it */
  if (!giNewItem && mark_before_found_changes() != 0) {
    il.rowItem.bring_back();
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("item_data_steps( no mark )");
    return 1;
  }
  if (pidItem->RevTag == NULLTAG) {
    int iStatus = qor_upl_find_rev(pidItem, pcoOptions, pszStatus, &il.iUpdateRev);
    if (iStatus != 0) {
      il.rowRev.set_aside();
      if (il.rowItem.ppszColumns != nullptr) {
        il.rowItem.bring_back();
        QOR_UPL_write_line();
      }
      il.rowRev.bring_back();
      QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(...Revision)", QOR_UPL_STORE_REPLACE);
      std::snprintf(gszMsg, sizeof gszMsg, "%s / %s", pidItem->ItemID, pidItem->RevID);
      QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
      if (!il.iSameItem) gpolOutputLine->iIndent++;
      sItemLogic.iLineErrorCount++;
      QOR_UPL_write_line();
      sItemLogic.tLastRev = pidItem->RevTag;
      QOR_TRACE_LEAVE("item_data_steps( no revision )");
      return sItemLogic.iLineErrorCount;
    }
    qor_copy_text(sItemLogic.szLastActualRevID, sizeof sItemLogic.szLastActualRevID,
                  pidItem->RevID);
    if (refuse_values_of_found_objects(&il)) {
      iResult = refused_line_result(&il);
      QOR_TRACE_LEAVE("item_data_steps( values not held )");
      return iResult;
    }
    if (follow_rev_seq(&il) != 0) {
      write_rows_of_failed_sequence(&il);
      QOR_TRACE_LEAVE("item_data_steps( no sequence )");
      return fail_sequence_step(&il);
    }
    il.rowRev.set_aside();
  } else if (giNewItem && pcoOptions->RevSeqIDField > 0 &&
             gaszFields[pcoOptions->RevSeqIDField][0] != '\0') {
    /* the revision that came with the new item is brought to the line's
    ** sequence too: the column is not left unread */
    if (follow_rev_seq(&il) != 0) {
      write_rows_of_failed_sequence(&il);
      QOR_TRACE_LEAVE("item_data_steps( no sequence )");
      return fail_sequence_step(&il);
    }
    il.rowRev.set_aside();
  }
  iResult = process_item_and_rev(&il);
  QOR_TRACE_LEAVE();
  return iResult;
}

bool QOR_UPL_ITEMS_line_may_change_found(const QOR_UPL_create_options_t *pco) {
  return pco->UpdateItems || pco->UpdateRevs ||
         (pco->RevSeqIDField > 0 && gaszFields[pco->RevSeqIDField][0] != '\0') ||
         QOR_UPL_WF_line_may_change_process();
}

void QOR_UPL_ITEMS_end_step_found_work(bool bFailed) {
  row_aside_t row;
  row.set_aside();
  const int iIndent = gpolOutputLine->iIndent, iDisabled = giOutputDisabled;
  giOutputDisabled = 0;
  QOR_UPL_ITEMS_end_found_work(bFailed);
  giOutputDisabled = iDisabled;
  gpolOutputLine->iIndent = iIndent;
  row.bring_back();
}

int qor_upl_get_item_data(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                          char *pszStatus) {
  QOR_TRACE_ENTER("qor_upl_get_item_data");
  /* a line that may change what it finds does so after a mark of the
  ** store, unless its mode placed one for the whole line or holds its own
  ** (a mark that cannot be placed is the line's error) */
  sStepMark.bWanted = !QOR_UPL_ITEMS_found_work_held() && QOR_UPL_ITEMS_line_may_change_found(pcoOptions);
  sStepMark.bPlaced = false;
  const int iRepeatedBefore = giLineRepeated;
  int iResult = item_data_steps(pidItem, pcoOptions, pszStatus);
  /* the step failed the line, or a line failed before it */
  if (sStepMark.bPlaced) QOR_UPL_ITEMS_end_step_found_work(giLineRepeated && (!iRepeatedBefore || iResult != 0));
  sStepMark.bWanted = sStepMark.bPlaced = false;
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_ITEMS_values_refused(void) { return sItemLogic.iValuesRefused; }

void QOR_UPL_ITEMS_note_copy_taken_back(void) { sItemLogic.bCopyTakenBack = true; }

void QOR_UPL_ITEMS_note_made(const QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade) {
  pMade->iCopyMode = sItemLogic.iCopyMode;
  if (pMade->iCopyMode != 0) {
    pMade->tItem = pMade->iCopyMode == 2 ? pidItem->ItemTag : NULLTAG;
    pMade->tRev = pMade->iCopyMode == 1 ? pidItem->RevTag : NULLTAG;
    return;
  }
  pMade->tItem = giNewItem ? pidItem->ItemTag : NULLTAG;
  pMade->tRev = !giNewItem && giNewRev ? pidItem->RevTag : NULLTAG;
}

int QOR_UPL_ITEMS_refuse_folder_of_found(const QOR_UPL_item_data_t *pidItem,
                                         const QOR_UPL_items_made_t *pMade) {
  if (pidItem->ItemTag == NULLTAG || pMade->tItem != NULLTAG) return 0;
  return QOR_UPL_FL_refuse_folder_cells_of(pidItem->ItemTag, "item", pidItem->ItemID, "found") ? 1
                                                                                                : 0;
}

/* Deletes what a line made: a copy with what its deep copy made (its
** word stored by the removal), else the new item or revision with its
** word. pHeldLine: the earlier line that made it, whose error a failure
** is; null: the current line, whose memory forgets the copy. 0, or the failed delete's status (-1 for a copy). */
static int delete_made(QOR_UPL_item_data_t *pidItem, const QOR_UPL_items_made_t *pMade,
                       const QOR_UPL_held_line_t *pHeldLine) {
  bool bItem = pMade->tItem != NULLTAG;
  if (pMade->iCopyMode != 0) {
    if (!QOR_UPL_ITEMS_remove_copy(pidItem, pMade->iCopyMode, 0, pHeldLine)) return -1;
    if (pHeldLine == nullptr) forget_copy();
    return 0;
  }
  if (pHeldLine == nullptr) sItemLogic.tRemovalTried = bItem ? pMade->tItem : pMade->tRev;
  int iStatus = 0;
  if (bItem)
    iStatus = QOR_UPL_remove_new_objects_for(pHeldLine, 1, &pMade->tItem,
                                             "The new item could not be removed again!",
                                             &gmcItemsMade, 0);
  else
    iStatus = QOR_UPL_remove_new_objects_for(pHeldLine, 1, &pMade->tRev,
                                             "The new revision could not be removed again!",
                                             &gmcRevsMade, 0);
  if (iStatus == 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, bItem ? "ITEM REMOVED" : "REV REMOVED",
                         QOR_UPL_STORE_LIST);
  }
  return iStatus;
}

/* The delete of what a line made, its word in the status column ("REMOVE
** Failed" when it stays); the record's tags are emptied when it went. */
static int delete_made_of_line(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade,
                               const QOR_UPL_held_line_t *pHeldLine) {
  bool bItem = pMade->tItem != NULLTAG;
  int iStatus = delete_made(pidItem, pMade, pHeldLine);
  if (iStatus != 0) QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REMOVE Failed", QOR_UPL_STORE_LIST);
  pMade->tItem = pMade->tRev = NULLTAG;
  pMade->iCopyMode = 0;
  if (iStatus != 0) return iStatus;
  if (bItem) pidItem->ItemTag = NULLTAG;
  pidItem->RevTag = NULLTAG;
  pidItem->MadeAndRemoved = 1;
  return 0;
}

/* The type and name columns of the row of what the current line made, at
** its indent: the item's at the line's first, a revision's one deeper. */
static void store_made_columns(const QOR_UPL_item_data_t *pidItem, bool bItem) {
  gpolOutputLine->iIndent = bItem ? 0 : 1;
  if (bItem) {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pidItem->ItemType, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pidItem->ItemID, QOR_UPL_STORE_REPLACE);
  } else {
    qor_join_texts(gszMsg, sizeof gszMsg, {pidItem->ItemID, " / ", pidItem->RevID});
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pidItem->RevType, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  }
}

/* The row and the delete of what the current line made
** (QOR_UPL_ITEMS_remove_made). */
static int remove_made_of_line(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade) {
  int iIndent = gpolOutputLine->iIndent;
  store_made_columns(pidItem, pMade->tItem != NULLTAG);
  int iStatus = delete_made_of_line(pidItem, pMade, nullptr);
  QOR_UPL_write_line();
  gpolOutputLine->iIndent = iIndent;
  return iStatus;
}

/* What the line made is gone: the item logic forgets it, so that a later
** line of the same item and revision is a line of a bad object. */
static void forget_made_of_line(bool bItem) {
  if (bItem) sItemLogic.tLastItem = NULLTAG;
  sItemLogic.tLastRev = NULLTAG;
  sItemLogic.iLineErrorCount = 1;
}

int QOR_UPL_ITEMS_remove_made(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade) {
  bool bItem = pMade->tItem != NULLTAG;
  if (!bItem && pMade->tRev == NULLTAG) return 0;
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_remove_made");
  int iStatus = remove_made_of_line(pidItem, pMade);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_remove_made( failed )");
    return iStatus;
  }
  forget_made_of_line(bItem);
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_ITEMS_write_made_gone(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade) {
  bool bItem = pMade->tItem != NULLTAG;
  tag_t tMade = bItem ? pMade->tItem : pMade->tRev;
  /* taken back already, its row written (by the end of the line's mark) */
  if (tMade != NULLTAG && pidItem->MadeAndRemoved &&
      (bItem ? pidItem->ItemTag : pidItem->RevTag) != tMade) {
    pMade->tItem = pMade->tRev = NULLTAG;
    pMade->iCopyMode = 0;
    return 1;
  }
  logical lValid = TRUE;
  if (tMade == NULLTAG || QOR_CALL(POM_is_tag_valid(tMade, &lValid)) != 0 || lValid) return 0;
  /* a copy went with what it was counted as (going back moved its count
  ** as made to the failures): the item logic forgets it */
  if (pMade->iCopyMode != 0) {
    sItemLogic.iCopyMode = 0;
    sItemLogic.bCopyTakenBack = true;
    pMade->iCopyMode = 0;
  }
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_write_made_gone");
  int iIndent = gpolOutputLine->iIndent;
  QOR_UPL_clear_line();
  store_made_columns(pidItem, bItem);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, bItem ? "ITEM REMOVED" : "REV REMOVED",
                       QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  gpolOutputLine->iIndent = iIndent;
  pMade->tItem = pMade->tRev = NULLTAG;
  if (bItem) pidItem->ItemTag = NULLTAG;
  pidItem->RevTag = NULLTAG;
  pidItem->MadeAndRemoved = 1;
  forget_made_of_line(bItem);
  QOR_TRACE_LEAVE();
  return 1;
}

int QOR_UPL_ITEMS_take_back_made(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade) {
  if (QOR_UPL_ITEMS_write_made_gone(pidItem, pMade) == 1) return 0;
  return QOR_UPL_ITEMS_remove_made(pidItem, pMade);
}

int QOR_UPL_ITEMS_try_remove_made(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade) {
  bool bItem = pMade->tItem != NULLTAG;
  tag_t tMade = bItem ? pMade->tItem : pMade->tRev;
  /* a copy goes with what its deep copy made, by its own removal */
  if (tMade == NULLTAG || pMade->iCopyMode != 0) return QOR_UPL_ITEMS_remove_made(pidItem, pMade);
  int iStatus = QOR_UPL_try_remove_new_objects(1, &tMade, bItem ? &gmcItemsMade : &gmcRevsMade, 0);
  if (iStatus != 0) return iStatus;
  /* gone: the row and the record's memory as after going back */
  QOR_UPL_ITEMS_write_made_gone(pidItem, pMade);
  return 0;
}

int QOR_UPL_ITEMS_take_back_or_leave(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade,
                                     bool *pbLeft) {
  const tag_t tMade = pMade->tItem != NULLTAG ? pMade->tItem : pMade->tRev;
  if (!QOR_UPL_line_mark_open() || tMade == NULLTAG || pMade->iCopyMode != 0 ||
      QOR_UPL_ITEMS_write_made_gone(pidItem, pMade) == 1)
    return QOR_UPL_ITEMS_take_back_made(pidItem, pMade);
  if (QOR_UPL_ITEMS_try_remove_made(pidItem, pMade) == 0) return 0;
  /* its row is the caller's, also when the item step left it before */
  QOR_UPL_leave_removal_to_line_mark(tMade);
  *pbLeft = true;
  return 0;
}

int QOR_UPL_ITEMS_remove_made_earlier(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade,
                                      const QOR_UPL_held_line_t *pHeldLine) {
  tag_t tItem = pMade->tItem, tRev = pMade->tRev;
  if (tItem == NULLTAG && tRev == NULLTAG) return 0;
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_remove_made_earlier");
  /* the item of a revision that goes stays; a revision of an item that
  ** goes goes with it */
  tag_t tRevGone = tRev != NULLTAG ? tRev : pidItem->RevTag;
  int iStatus = delete_made_of_line(pidItem, pMade, pHeldLine);
  if (iStatus == 0) {
    if (tItem != NULLTAG && sItemLogic.tLastItem == tItem) sItemLogic.tLastItem = NULLTAG;
    if (sItemLogic.tLastRev == tRevGone || sItemLogic.tLastItem == NULLTAG)
      sItemLogic.tLastRev = NULLTAG;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

void QOR_UPL_ITEMS_set_line_create_options(void) {
  coOptions.CreateItems = giCreateItems;
  coOptions.CreateRevs = giCreateRevs;
  coOptions.UpdateItems = giUpdateItems;
  coOptions.UpdateRevs = giUpdateRevs;
  coOptions.UseLatestRev = giUpdateLatestRev;
  coOptions.ItemIDField = item_pos.ID;
  coOptions.RevIDField = rev_pos.ID;
}

int QOR_UPL_get_item_data_quick(QOR_UPL_item_data_t *pidItem) {
  QOR_UPL_ITEMS_set_line_create_options();
  return qor_upl_get_item_data(pidItem, &coOptions, gszMsg);
}
