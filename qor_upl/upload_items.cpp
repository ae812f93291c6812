/*
** The items modes: the help text and the items mode's line entry
** (create_item_no_bom), which runs the item engine's per-line logic for the
** line's item and revision, or, under SEARCH FOR ITEMS BY, the line of the
** search for items by name (QOR_UPL_ITEMS_process_multi_items, which the
** datasets mode runs too): every item found is updated with its revision
** and handed to the mode's per-object step, and the line's item is
** created when none matched.
**
** State written here, process-wide for the run: the items mode's own
** item-fields record (sItemsMode, reset on the first data line).
*/

#include "upload_items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/upload_files_engine.h"
#include "folders/upload_folders_engine.h"
#include "forms/upload_forms_engine.h"
#include "items/upload_items_internal.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_lists.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_summary.h"
#include "upload_other_columns.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"
#include "workflow/upload_workflow_engine.h"

/* The help text of the items modes, line by line. */
static const char *const sapszItemsUsage[] = {
    "\n",
    "       ITEMS\n",
    "       =====\n",
    "\n",
    "       [ -t=ItemType       ],  where ItemType   = ZANO Item Type for new items\n",
    "            ZANO PREF          QOR_IMP_Item_Type\n",
    "\n",
    "       [ -d=DefaultRev     ],  default          = \"A\"\n",
    "            ZANO PREF          QOR_IMP_Default_Rev\n",
    "\n",
    "       [ -df=DateFormat    ],  e.g. 04/06/97    = %d/%m/%y\n",
    "            ZANO PREF          QOR_IMP_Date_Format\n",
    "\n",
    "       [ -folder=FolderName],  where FolderName = Name of Folder to put new items in\n",
    "            ZANO PREF          QOR_IMP_Folder_Name\n",
    "\n",
    "       [ -update_latest],      No value required.\n",
};

void usage_items(void) {
  for (const char *pszLine : sapszItemsUsage) std::fputs(pszLine, stdout);
}

/* ================= the search for items by name: the line ================= */

/* Whether the line's mode has a step of its own on each object that the
** search found or created: only the datasets mode has one, its datasets
** under the item or revision. */
static bool mode_has_object_step(void) {
  return gpszMode != nullptr && std::strcmp(gpszMode, "DATASETS") == 0;
}

/* The mode's step on one object. What the step leaves unwritten in the
** current row (the words of a dataset's relation, which have a row of
** their own only in verbose output) is no row of the line, and no word of
** the row written next. */
int QOR_UPL_ITEMS_process_module_for_object(QOR_UPL_item_data_t *pidItem, int iKind) {
  QOR_TRACE("Per-object step of mode [%s] on [%s], kind %d\n", gpszMode != nullptr ? gpszMode : "",
            pidItem->ItemID, iKind);
  if (!mode_has_object_step()) return 0;
  QOR_UPL_FILES_process_dataset(pidItem, iKind);
  QOR_UPL_clear_line();
  return 0;
}

/* One failed step of the line: counted, and an error of the line when the
** step recorded none, so that the line lands in the repeat file. */
static void count_failure(int *piFailures, const char *pszWord) {
  (*piFailures)++;
  if (!giLineRepeated) QOR_UPL_store_error(pszWord);
}

/* Whether the item's status step releases the item with the line's
** status name, and so takes its release date and effectivities: it is
** asked (RELEASE ITEM or UNRELEASE ITEMS), the name is not empty, and no
** un-release, which takes neither. */
static bool item_takes_release_details(void) {
  return (giReleaseItem || giUnreleaseItems) && gszReleaseStatus[0] != '\0' &&
         std::strcmp(gszReleaseStatus, "UNRELEASE") != 0 &&
         QOR_STATUS_item_form_takes(gszReleaseStatus);
}

/* The revision's own columns whose cell the line gives: RevName and
** RevDesc (a Name or Desc column names the item too), R: and RM: columns,
** a Status the item's status step does not take, and the release date and
** effectivities when the item's status step releases nothing. */
static std::vector<int> revision_column_positions_given(void) {
  std::vector<int> viGiven;
  if (!QOR_UPL_ITEMS_item_takes_status_cell()) viGiven.push_back(fld_pos.Status);
  if (!item_takes_release_details())
    viGiven.insert(viGiven.end(), {fld_pos.ReleaseDate, fld_pos.EffStartDate, fld_pos.EffEndDate,
                                   fld_pos.UnitStart, fld_pos.UnitEnd, fld_pos.EffID,
                                   fld_pos.EffEndItem});
  for (int iColumn : {rev_pos.Name, rev_pos.Desc})
    if (iColumn > 0 && iColumn != item_pos.Name && iColumn != item_pos.Desc) viGiven.push_back(iColumn);
  int iCount = 0;
  int *piColumns = nullptr;
  QOR_UPL_find_fields("R", nullptr, nullptr, &iCount, &piColumns);
  viGiven.insert(viGiven.end(), piColumns, piColumns + iCount);
  MEM_free(piColumns);
  for (int i = 0; i < giRevMasterAttCount; i++) viGiven.push_back(gaRevMasterAtt[i].pos);
  std::vector<int> viSet;
  for (int iColumn : viGiven)
    if (iColumn > 0 && gaszFields[iColumn][0] != '\0') viSet.push_back(iColumn);
  return viSet;
}

/* The same, as the names joined by ", ". */
static std::string revision_columns_given(void) {
  return QOR_UPL_held_column_names(revision_column_positions_given());
}

/* The error of revision values on a line that takes no revision: no step
** takes them. */
static void refuse_values_without_revision(const std::string &sColumns) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No revision for the line: the values of %.200s are ignored!", sColumns.c_str());
  QOR_UPL_store_error(gszErrorText);
}

/* What a found item and the revision the line would take on it refuse of
** the line: the item's columns it does not hold while UPDATE ITEMS is off;
** the columns of that revision, left as it is by UPDATE REVS off, that it
** does not hold. The revision is only looked up when it can refuse
** something: the item is left as it is too, so that the revision must hold
** the columns both write as well as its own, or the item is updated and
** the line gives cells that only the revision takes (bRevCells). Either is
** known before the mode's step runs on any object the search found. */
typedef struct {
  std::string sItem, sRev;
  tag_t tRev;
} found_item_refusal_t;

static found_item_refusal_t values_refused_by_found_item(tag_t tItem,
                                                         const QOR_UPL_create_options_t *pco,
                                                         bool bRevCells) {
  found_item_refusal_t refusal;
  refusal.tRev = NULLTAG;
  QOR_UPL_item_data_t idItem;
  init_item_data(&idItem);
  idItem.ItemTag = tItem;
  if (!pco->UpdateItems)
    refusal.sItem =
        QOR_UPL_ITEMS_item_columns_not_held(&idItem, QOR_UPL_ITEMS_HELD_ALL, pco->UpdateRevs != 0);
  bool bLookUpRev = !pco->UpdateRevs && (!pco->UpdateItems || bRevCells);
  if (!bLookUpRev) return refusal;
  bool bRevMade = false;
  QOR_UPL_ITEMS_find_rev_only(&idItem, pco, &refusal.tRev, &bRevMade);
  if (refusal.tRev == NULLTAG) return refusal;
  idItem.RevTag = refusal.tRev;
  refusal.sRev = QOR_UPL_ITEMS_rev_columns_not_held(&idItem, pco->UpdateItems != 0);
  return refusal;
}

/* Whether the line gives a cell that only the revision takes (its own
** columns, a Status the item's status step does not take, a NewRevID). */
static bool line_gives_revision_cells(void) {
  if (!revision_columns_given().empty()) return true;
  return rev_pos.NewID > 0 && gaszFields[rev_pos.NewID][0] != '\0';
}

/* The revision row of a found item's refusal, one level deeper. */
static void write_refused_rev_row(const char *pszItemID, tag_t tRev, const std::string &sColumns,
                                  int iIndent) {
  gpolOutputLine->iIndent = iIndent;
  char szRevID[ITEM_id_size_c + 1] = "";
  char szType[WSO_name_size_c + 1] = "";
  if (QOR_CALL(ITEM_ask_rev_id(tRev, szRevID)) != 0) szRevID[0] = '\0';
  if (QOR_CALL(WSOM_ask_object_type(tRev, szType)) != 0) szType[0] = '\0';
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType[0] != '\0' ? szType : "Revision",
                       QOR_UPL_STORE_REPLACE);
  qor_join_texts(gszMsg, sizeof gszMsg, {pszItemID, " / ", szRevID});
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV FOUND", QOR_UPL_STORE_LIST);
  QOR_UPL_ITEMS_refuse_values_not_held(pszItemID, szRevID, sColumns);
  QOR_UPL_write_line();
}

/* Whether the line's Folder cell asks a found item of the items mode to
** go into the line's folder, which only the item the line makes does: a
** found item not in that folder already. */
static bool folder_cell_not_taken_by(tag_t tItem) {
  return geMode == QOR_UPL_MODE_ITEMS && QOR_UPL_FL_given_folder_column() != 0 &&
         !QOR_UPL_FL_folder_cell_holds(tItem);
}

/* The error of the key cells that a found item (pszWhat "item") or its
** revision ("revision") does not hold: the search finds items by name,
** and a key goes only into an object made. */
static void refuse_keys_not_searched_by(const char *pszWhat, const char *pszName,
                                        const std::string &sColumns) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s [%.260s] is found by name, not by its keys: the values of %.600s are "
                "ignored!",
                pszWhat, pszName, sColumns.c_str());
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "VALUES IGNORED (NOT SEARCHED BY)", QOR_UPL_STORE_LIST);
}

/* Found items that do not hold the line's values refuse the line before
** any found item is touched: a row for each of them with the error naming
** the columns (the revision's in a row of its own). So does every found
** item when the line takes no revision but gives revision values, which
** no step would take, and every found item that does not hold the line's
** item keys, which the search does not use. A column the line's revision
** update takes is no refusal of the item, nor is a Folder cell, which only
** the line's new item takes, on a found item already in that folder, nor
** are FolderType and FolderDesc cells that this folder is. The number of
** items refused. */
static int refuse_values_of_found_items(int iCount, const tag_t *ptItems,
                                        const QOR_UPL_create_options_t *pco, int iBaseIndent) {
  if (!QOR_UPL_ITEMS_checks_values_held()) return 0;
  QOR_UPL_item_data_t idLine;
  init_item_data(&idLine);
  std::string sNoRevColumns =
      geMode == QOR_UPL_MODE_ITEMS && QOR_UPL_ITEMS_line_takes_no_rev(&idLine, pco)
          ? revision_columns_given()
          : "";
  bool bRevCells = pco->UpdateItems && !pco->UpdateRevs && line_gives_revision_cells();
  /* FolderType and FolderDesc cells that no folder of the line takes */
  const bool bFolderValues =
      geMode == QOR_UPL_MODE_ITEMS && !QOR_UPL_FL_folder_values_not_taken().empty();
  int iRefused = 0;
  for (int i = 0; i < iCount; i++) {
    found_item_refusal_t refusal = values_refused_by_found_item(ptItems[i], pco, bRevCells);
    bool bFolder = folder_cell_not_taken_by(ptItems[i]);
    std::string sKeys = QOR_UPL_ITEMS_keys_not_held(ptItems[i], "I");
    if (refusal.sItem.empty() && refusal.sRev.empty() && sNoRevColumns.empty() && !bFolder &&
        !bFolderValues && sKeys.empty())
      continue;
    gpolOutputLine->iIndent = iBaseIndent;
    QOR_UPL_clear_line();
    std::snprintf(gszMsg, sizeof gszMsg, "Item %d/%d", i + 1, iCount);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_REPLACE);
    QOR_UPL_object_data_t odItem;
    odItem.tObject = ptItems[i];
    QOR_UPL_init_object_data(&odItem);
    QOR_UPL_get_object_data(&odItem, 1);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ITEM FOUND", QOR_UPL_STORE_LIST);
    if (!refusal.sItem.empty())
      QOR_UPL_ITEMS_refuse_values_not_held(odItem.szItemID, nullptr, refusal.sItem);
    if (!sNoRevColumns.empty()) refuse_values_without_revision(sNoRevColumns);
    if (bFolder) QOR_UPL_FL_refuse_folder_cell("item", odItem.szItemID, "found");
    else if (bFolderValues) QOR_UPL_FL_refuse_folder_values("item", odItem.szItemID, "found");
    if (!sKeys.empty()) refuse_keys_not_searched_by("item", odItem.szItemID, sKeys);
    QOR_UPL_write_line();
    if (!refusal.sRev.empty())
      write_refused_rev_row(odItem.szItemID, refusal.tRev, refusal.sRev, iBaseIndent + 1);
    iRefused++;
  }
  return iRefused;
}

/* A found revision that UPDATE REVS off leaves as it is and that does not
** hold the line's values: the error naming the columns in its row. 1 when
** refused. */
static int refuse_values_of_found_rev(const QOR_UPL_item_data_t *pidItem, int iUpdateRev,
                                      const QOR_UPL_create_options_t *pco) {
  if (!QOR_UPL_ITEMS_checks_values_held() || iUpdateRev || pidItem->RevTag == NULLTAG ||
      giNewRev || giNewItem)
    return 0;
  std::string sColumns = QOR_UPL_ITEMS_rev_columns_not_held(pidItem, pco->UpdateItems != 0);
  if (sColumns.empty()) return 0;
  QOR_UPL_ITEMS_refuse_values_not_held(pidItem->ItemID, pidItem->RevID, sColumns);
  return 1;
}

/* A found item's revision that does not hold the line's revision keys,
** which the search does not use (its update writes no key): the error
** naming the columns in its row. 1 when refused. */
static int refuse_keys_of_found_rev(const QOR_UPL_item_data_t *pidItem) {
  if (pidItem->RevTag == NULLTAG || giNewRev || giNewItem) return 0;
  std::string sKeys = QOR_UPL_ITEMS_keys_not_held(pidItem->RevTag, "R");
  if (sKeys.empty()) return 0;
  char szName[2 * QOR_UPL_ITEM_TEXT_SIZE + 4];
  qor_join_texts(szName, sizeof szName, {pidItem->ItemID, " / ", pidItem->RevID});
  refuse_keys_not_searched_by("revision", szName, sKeys);
  return 1;
}

/* One item the search found: its row, then its revision's row one level
** deeper. What its steps change goes back with the line that failed: the
** mode's line entry holds a mark for the whole line when the line may
** change what it finds. *piUpdateRev
** is the line's revision update switch, which the revision lookup may
** change; *pbMatched is set when the item's id is its name and MATCH ITEM
** BY NAME AND ID is on. The failures of its steps. */
static int process_found_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pco,
                              char *pszMsg, int *piUpdateRev, bool *pbMatched) {
  int iFailures = 0;
  QOR_UPL_object_data_t odItem;
  odItem.tObject = pidItem->ItemTag;
  QOR_UPL_init_object_data(&odItem);
  QOR_UPL_get_object_data(&odItem, 1);
  std::snprintf(pidItem->ItemID, QOR_UPL_ITEM_TEXT_SIZE, "%s", odItem.szItemID);
  std::snprintf(pidItem->ItemType, QOR_UPL_ITEM_TEXT_SIZE, "%s", odItem.szType);
  if (giMatchItemByNameAndId && std::strcmp(odItem.szItemID, odItem.szName) == 0) *pbMatched = true;

  if (pco->UpdateItems) {
    if (QOR_UPL_ITEMS_update_item(pidItem, pszMsg) != 0)
      count_failure(&iFailures, "ITEM UPDATE Failed");
  } else {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ITEM FOUND", QOR_UPL_STORE_LIST);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "UPDATE ITEMS is OFF", QOR_UPL_STORE_LIST);
  }
  QOR_UPL_write_line();
  const int iItemIndent = gpolOutputLine->iIndent;
  QOR_UPL_ITEMS_process_module_for_object(pidItem, 1);

  /* the revision's rows one level below the item's, whatever the mode's
  ** step under the item left */
  gpolOutputLine->iIndent = iItemIndent + 1;
  qor_upl_find_rev(pidItem, pco, pszMsg, piUpdateRev); /* a missing revision is its error */
  std::snprintf(gszMsg, sizeof gszMsg, "%s / %s", pidItem->ItemID, pidItem->RevID);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  char szType[WSO_name_size_c + 1] = "";
  if (pidItem->RevTag != NULLTAG && QOR_CALL(WSOM_ask_object_type(pidItem->RevTag, szType)) == 0)
    std::snprintf(pidItem->RevType, QOR_UPL_ITEM_TEXT_SIZE, "%s", szType);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE,
                       pidItem->RevType[0] != '\0' ? pidItem->RevType : "Revision",
                       QOR_UPL_STORE_REPLACE);
  if (*piUpdateRev && pidItem->RevTag != NULLTAG && QOR_UPL_ITEMS_update_rev(pidItem, pszMsg) != 0)
    count_failure(&iFailures, "REV UPDATE Failed");
  iFailures += refuse_values_of_found_rev(pidItem, *piUpdateRev, pco);
  iFailures += refuse_keys_of_found_rev(pidItem);
  QOR_UPL_write_line();
  QOR_UPL_ITEMS_process_module_for_object(pidItem, 2);
  gpolOutputLine->iIndent = iItemIndent;
  return iFailures;
}

/* Removes the line's new item (with its first revision) after its details
** failed: counted as not made, its errors taken back, and a row of its own
** saying so. 1 when removed; 0 when the delete failed (its error
** recorded, the item kept with errors). */
static int remove_failed_new_item(QOR_UPL_item_data_t *pidNew, int iItemErrors, int iRevErrors) {
  if (QOR_UPL_remove_new_item(pidNew->ItemTag, "The new item could not be removed again!",
                              &gmcItemsMade, iItemErrors) != 0)
    return 0;
  giRevsCreatedErrors -= iRevErrors; /* the item's first revision is no revision made of its own */
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pidNew->ItemType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pidNew->ItemID, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ITEM REMOVED", QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  pidNew->ItemTag = pidNew->RevTag = NULLTAG;
  return 1;
}

/* Whether the search handled the item on this line already. */
static bool found_on_line(tag_t tItem, int iCount, const tag_t *ptItems) {
  for (int i = 0; i < iCount; i++)
    if (ptItems[i] == tItem) return true;
  return false;
}

/* The line's new item, when the search found none to use: created from the
** ItemID column, then updated with its first revision. The item that holds
** the id in another letter case is used as one the search found, unless
** it is one of them (iFound, ptFound): that one has its rows already.
** *piUpdateRev is the line's revision update switch; *pidMade the new item
** when it stays (its ItemTag NULLTAG when none was made). Its failures. */
static int create_line_item(QOR_UPL_create_options_t *pco, char *pszMsg, int *piUpdateRev,
                            int iFound, const tag_t *ptFound, QOR_UPL_item_data_t *pidMade) {
  QOR_UPL_item_data_t &idNew = *pidMade;
  init_item_data(&idNew);
  if (initialise_item_data_values(&idNew, item_pos.ID, rev_pos.ID) != 0) {
    QOR_UPL_write_line(); /* the cell's error is recorded; nothing made */
    return 1;
  }
  QOR_UPL_store_column(QOR_UPL_COL_NAME, idNew.ItemID, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, idNew.ItemType, QOR_UPL_STORE_REPLACE);
  int iStatus = QOR_UPL_ITEMS_create_item(&idNew, pco, pszMsg);
  QOR_UPL_write_line();
  int iFailures = 0;
  if (iStatus != 0) {
    count_failure(&iFailures, "ITEM CREATE FAILED");
    idNew.ItemTag = idNew.RevTag = NULLTAG;
    return iFailures;
  }
  if (giNewItem) {
    int iItemErrors = 0, iRevErrors = 0;
    if (QOR_UPL_ITEMS_update_item(&idNew, pszMsg) != 0) {
      count_failure(&iFailures, "ITEM Errors");
      iItemErrors++;
    }
    if (QOR_UPL_ITEMS_update_rev(&idNew, pszMsg) != 0) {
      count_failure(&iFailures, "REV Errors");
      iRevErrors++;
    }
    /* a new item whose details failed goes again, so that the line fed
    ** back makes it whole instead of finding it without them; the mode's
    ** step has nothing to act on then */
    if (iFailures > 0 && remove_failed_new_item(&idNew, iItemErrors, iRevErrors)) return iFailures;
    QOR_UPL_write_line(); /* what the updates wrote, before the rows of the mode's step */
    QOR_UPL_ITEMS_process_module_for_object(&idNew, 1);
    QOR_UPL_ITEMS_process_module_for_object(&idNew, 2);
  } else if (idNew.DuplicateItem && !found_on_line(idNew.ItemTag, iFound, ptFound)) {
    bool bMatched = false;
    iFailures += process_found_item(&idNew, pco, pszMsg, piUpdateRev, &bMatched);
  }
  if (!giNewItem) idNew.ItemTag = idNew.RevTag = NULLTAG; /* found: none the line made */
  return iFailures;
}

/* Colon values that no object of the search line took (their code names a
** kind, class or type that none of the items found, their revisions, the
** new item or the mode's objects under them is of), once all of them are
** done and the line has not failed: the line is refused in a row of its
** search naming them, and the items mode takes its new item away again (a
** mode with a step of its own takes back what the line made at its end).
** 1 then, else 0. */
static int refuse_colon_values_of_search_line(int iBaseIndent, QOR_UPL_item_data_t *pidMade) {
  QOR_UPL_write_line(); /* what the last step left in the row, whose word may fail the line */
  const QOR_UPL_refusal_row_t row = {false, -1, iBaseIndent, "Item", QOR_UPL_ITEMS_search_value(),
                                     true};
  if (QOR_UPL_refuse_line_values_of_no_object(nullptr, false, &row) == 0) return 0;
  if (!mode_has_object_step() && pidMade->ItemTag != NULLTAG) remove_failed_new_item(pidMade, 0, 0);
  return 1;
}

int QOR_UPL_ITEMS_process_multi_items(QOR_LST_ptr_list_t *pplItems, int *piCount, tag_t **pptItems,
                                      QOR_UPL_create_options_t *pco, char *pszMsg) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_process_multi_items");
  int iBaseIndent = gpolOutputLine->iIndent;
  int iUpdateRev = pco->UpdateRevs;
  bool bMatched = false;
  int iFailures = 0;

  int iStatus = QOR_UPL_ITEMS_find_items(piCount, pptItems);
  if (iStatus == QOR_UPL_ITEMS_NO_SEARCH_VALUE) {
    /* the error is recorded: nothing found, updated or created */
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO ITEMS FOUND", QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_process_multi_items( no search value )");
    return 1;
  }
  if (iStatus != 0) {
    /* a failed search is no "none found": nothing is created, the line fails */
    QOR_UPL_store_itk_errors(iStatus, "Search for items by name failed!", __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ITEM SEARCH FAILED", QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_process_multi_items( search failed )");
    return iStatus;
  }
  int iRefused = refuse_values_of_found_items(*piCount, *pptItems, pco, iBaseIndent);
  if (iRefused > 0) {
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_process_multi_items( values not held )");
    return iRefused;
  }
  for (int i = 0; i < *piCount; i++) {
    gpolOutputLine->iIndent = iBaseIndent;
    giNewItem = 0;
    giNewRev = 0; /* a revision made for the item before is not this one's */
    QOR_UPL_clear_line();
    std::snprintf(gszMsg, sizeof gszMsg, "Item %d/%d", i + 1, *piCount);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_REPLACE);
    if (i == 0) {
      std::snprintf(gszMsg, sizeof gszMsg, "BY '%s'", qor_text_or_empty(gpszSearchForItemsBy));
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    }
    QOR_LST_ptr_add(pplItems);
    QOR_UPL_item_data_t *pidItem =
        static_cast<QOR_UPL_item_data_t *>(pplItems->list) + (pplItems->count - 1);
    init_item_data(pidItem);
    pidItem->ItemTag = (*pptItems)[i];
    iFailures += process_found_item(pidItem, pco, pszMsg, &iUpdateRev, &bMatched);
  }

  bool bCreate = pco->CreateItems && (*piCount == 0 || (giMatchItemByNameAndId && !bMatched));
  QOR_UPL_item_data_t idMade;
  init_item_data(&idMade);
  if (bCreate) {
    gpolOutputLine->iIndent = iBaseIndent;
    iFailures += create_line_item(pco, pszMsg, &iUpdateRev, *piCount, *pptItems, &idMade);
  } else if (*piCount == 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO ITEMS FOUND", QOR_UPL_STORE_LIST);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "CREATE ITEMS is OFF", QOR_UPL_STORE_LIST);
  }
  if (iFailures == 0) iFailures = refuse_colon_values_of_search_line(iBaseIndent, &idMade);
  QOR_UPL_write_line();
  QOR_TRACE_LEAVE();
  return iFailures;
}

/* Whether a line of one item would copy its item (CREATE ITEMS with a
** NewItemID column) or revise its revision (CREATE REVS with a NewRevID
** column), whatever the cell holds. */
static bool create_items_on(void) { return giCreateItems != 0; }
static bool create_revs_on(void) { return giCreateRevs != 0; }

/* The workflow columns of the header, which only the item step of a line
** of one item reads. */
static const int *const sapiWorkflowColumns[] = {
    &wf_pos.WFProcessName,  &wf_pos.WFProcessDesc, &wf_pos.WFProcessTpl,   &wf_pos.WFProcessOwner,
    &wf_pos.WFProcessGroup, &wf_pos.WFAttachType,  &wf_pos.WFAttachObject, &wf_pos.WFInitiate,
};

/* The other columns that a line of one item takes and no line of the
** search reads: the column, the switch under which it is unread (null:
** always), and what the search line does not do. */
static const struct {
  const int *piColumn;
  bool (*pfnUnread)(void);
  const char *pszNotDone;
} saColumnsSearchSkips[] = {
    {&item_pos.OldID, nullptr, "carries no id change into the names"},
    {&rev_pos.RevSeqID, nullptr, "brings no revision to another sequence"},
    {&item_pos.NewID, create_items_on, "saves no item as a new one (CREATE ITEMS is on)"},
    {&rev_pos.NewID, create_revs_on, "revises no revision (CREATE REVS is on)"},
};

/* A column no line of the search reads would be ignored on every line. */
void QOR_UPL_ITEMS_stop_at_columns_search_skips(const char *pszMode) {
  if (qor_is_empty(gpszSearchForItemsBy)) return;
  int iFirst = 0;
  const char *pszNotDone = nullptr;
  auto consider = [&](int iColumn, const char *pszColumnNotDone) {
    if (iColumn > 0 && (iFirst == 0 || iColumn < iFirst)) {
      iFirst = iColumn;
      pszNotDone = pszColumnNotDone;
    }
  };
  for (const int *piColumn : sapiWorkflowColumns) consider(*piColumn, "starts no workflow process");
  for (const auto &column : saColumnsSearchSkips)
    if (column.pfnUnread == nullptr || column.pfnUnread())
      consider(*column.piColumn, column.pszNotDone);
  if (iFirst == 0) return;
  std::string sWhy = std::string("a line that searches its items by name ") + pszNotDone +
                     ": only a line of one item does";
  QOR_UPL_stop_at_unused_column(gaszFieldNames[iFirst], iFirst, pszMode, sWhy.c_str());
}

/* The row of a line refused before its item is looked up: the item's id
** as the line gives it, and the status word. Not written. */
static void store_refused_line_row(const QOR_UPL_create_options_t *pco, const char *pszWord) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Item", QOR_UPL_STORE_REPLACE);
  if (pco->ItemIDField > 0) {
    char szName[QOR_UPL_ITEM_TEXT_SIZE];
    qor_copy_text(szName, sizeof szName, gaszFields[pco->ItemIDField]);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, szName, QOR_UPL_STORE_REPLACE);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_REPLACE);
}

/* A line whose Status cell can name no status (the error is recorded) is
** refused before its item is looked up, so that it makes no item or
** revision that the line fed back would find and leave without its status.
** The line's ids are not kept as the previous line's: the next line is
** compared with the line before this one. */
static void refuse_status_too_long(const QOR_UPL_create_options_t *pco) {
  store_refused_line_row(pco, "VALUE TOO LONG");
  QOR_UPL_write_line();
}

/* A line that gives values in the columns of another mode's object (a BOM
** line, a manufacturing object, a form, a dataset, an alternate
** identifier, a classification): the items mode's lines
** make and update items and revisions only, so no step of theirs reads
** them. The line is refused before its item is looked up, in a row of its
** own naming them. Its ids are not kept as the previous line's. 1 then,
** else 0. */
static int refuse_values_of_other_modes(const QOR_UPL_create_options_t *pco) {
  std::vector<int> viGiven = QOR_UPL_other_modes_columns_given("ITEMS");
  if (viGiven.empty()) return 0;
  store_refused_line_row(pco, "NOTHING DONE");
  return QOR_UPL_refuse_line_of_values_of_no_object(std::move(viGiven));
}

/* Revision values on a line whose item was found or made but that asks for
** no revision (no revision id, and neither the latest revision nor a
** revision rule): no step takes them, so the line names them in an error
** and is repeated; so are a ReleaseDate and effectivities that the item's
** status step did not give the item (UPDATE STATUS may leave its statuses
** as they are). 1 then, else 0. */
static int refuse_revision_values_without_revision(const QOR_UPL_item_data_t *pidItem) {
  if (pidItem->ItemTag == NULLTAG || pidItem->RevTag != NULLTAG) return 0;
  std::vector<int> viIgnored = revision_column_positions_given();
  if (item_takes_release_details() && fld_pos.ReleaseDate > 0 &&
      gaszFields[fld_pos.ReleaseDate][0] != '\0' &&
      !QOR_UPL_holds_column_date(pidItem->ItemTag, "date_released", fld_pos.ReleaseDate))
    viIgnored.push_back(fld_pos.ReleaseDate);
  if (item_takes_release_details()) {
    std::vector<int> viEffectivities = QOR_UPL_effectivity_columns_given();
    if (!viEffectivities.empty() && !QOR_UPL_holds_line_effectivity(pidItem->ItemTag))
      viIgnored.insert(viIgnored.end(), viEffectivities.begin(), viEffectivities.end());
  }
  std::string sIgnored = QOR_UPL_held_column_names(std::move(viIgnored));
  if (sIgnored.empty()) return 0;
  refuse_values_without_revision(sIgnored);
  return 1;
}

/* Colon values that no object of the line took (their code names a kind,
** class or type that none of the line's item, revision, views ... is of)
** on a line that has not failed: the line is refused in a row of the
** item's naming them. 1 then, else 0. */
static int refuse_colon_values_of_no_object(const QOR_UPL_item_data_t *pidItem) {
  const QOR_UPL_refusal_row_t row = {false, -1, 0, "Item", pidItem->ItemID, true};
  return QOR_UPL_refuse_line_values_of_no_object(nullptr, false, &row) != 0 ? 1 : 0;
}

/* The items mode's own state: its item-fields record, kept for the run. */
static struct {
  int iFirstLineDone;
  QOR_UPL_item_fields_data_t ifd;
} sItemsMode;

int create_item_no_bom(void) {
  QOR_TRACE_ENTER("create_item_no_bom");
  QOR_UPL_item_fields_data_t *pifd = &sItemsMode.ifd;
  if (!sItemsMode.iFirstLineDone) {
    int *piOldKeys = pifd->piKeyFieldIDs;
    QOR_UPL_ITEMS_init_item_fields_data(pifd);
    MEM_free(piOldKeys);
    pifd->iKeyFieldsCount = 0;
    QOR_UPL_find_fields(nullptr, nullptr, "KEY", &pifd->iKeyFieldsCount, &pifd->piKeyFieldIDs);
    pifd->coOptions.iKeyFieldsCount = pifd->iKeyFieldsCount;
    pifd->coOptions.piKeyFieldIDs = pifd->piKeyFieldIDs;
    QOR_UPL_ITEMS_reset_rename_state();
    QOR_UPL_ITEMS_reset_search_state();
    sItemsMode.iFirstLineDone = 1;
  }
  QOR_UPL_ITEMS_look_for_status_field();
  QOR_UPL_clear_line();
  if (QOR_STATUS_line_status_too_long()) {
    refuse_status_too_long(&pifd->coOptions);
    QOR_TRACE_LEAVE("create_item_no_bom( status too long )");
    return 1;
  }
  if (refuse_values_of_other_modes(&pifd->coOptions)) {
    QOR_TRACE_LEAVE("create_item_no_bom( values of another mode's object )");
    return 1;
  }
  /* an id mapping beside a named id, values beside an empty ProjID or
  ** WFProcessName: refused before the item is looked up, and the line's
  ** ids are not kept as the previous line's */
  if (QOR_UPL_ITEMS_refuse_values_no_step_takes(pifd->coOptions.ItemIDField)) {
    QOR_TRACE_LEAVE("create_item_no_bom( values no step takes )");
    return 1;
  }
  int iResult = 0;
  char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
  /* what a refused line made, taken back once its mark has ended */
  QOR_UPL_items_made_t madeRefused = {};
  bool bRefused = false;
  /* a line that may change what it finds (an update, a revision's
  ** sequences, the workflow process it names) starts after a mark of the
  ** store, to which it goes back when it fails (a mark that cannot be
  ** placed is the line's error: nothing is looked up then) */
  const bool bMayUpdate = pifd->coOptions.UpdateItems || pifd->coOptions.UpdateRevs ||
                          rev_pos.RevSeqID != 0 || QOR_UPL_WF_line_may_change_process();
  if (bMayUpdate && QOR_UPL_ITEMS_start_found_work() != 0) {
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("create_item_no_bom( no mark )");
    return 1;
  }
  if (gpszSearchForItemsBy == nullptr || *gpszSearchForItemsBy == '\0') {
    QOR_UPL_create_options_t *pco = &pifd->coOptions;
    iResult = qor_upl_get_item_data(pifd->pidItem, pco, szStatus);
    if (iResult == 0 && (refuse_revision_values_without_revision(pifd->pidItem) ||
                         refuse_colon_values_of_no_object(pifd->pidItem))) {
      /* a new item the line made goes with the refused line, after the
      ** line's mark (a process the line made holds it) */
      QOR_UPL_ITEMS_note_made(pifd->pidItem, &madeRefused);
      bRefused = true;
      iResult = 1;
    }
    if (pco->ItemIDField > 0) QOR_UPL_store_field_value(pco->ItemIDField);
    if (pco->RevIDField > 0) QOR_UPL_store_field_value(pco->RevIDField);
    if (pifd->iKeyFieldsCount > 0)
      QOR_UPL_store_field_values(pifd->iKeyFieldsCount, pifd->piKeyFieldIDs);
  } else {
    QOR_LST_ptr_list_t plItems;
    QOR_LST_ptr_init(&plItems, (int)sizeof(QOR_UPL_item_data_t));
    int iCount = 0;
    tag_t *ptItems = nullptr;
    iResult =
        QOR_UPL_ITEMS_process_multi_items(&plItems, &iCount, &ptItems, &pifd->coOptions, szStatus);
    MEM_free(ptItems);
    QOR_LST_ptr_free(&plItems);
  }
  if (bMayUpdate) QOR_UPL_ITEMS_end_found_work(giLineRepeated);
  if (bRefused) QOR_UPL_ITEMS_take_back_made(pifd->pidItem, &madeRefused);
  QOR_TRACE_LEAVE();
  return iResult;
}
