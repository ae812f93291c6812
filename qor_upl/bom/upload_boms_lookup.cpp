/*
** The parent and the child of a BOM line, found, created or updated through
** the item logic with create options of their own: the parent's and the
** child's, each filled once from the run's switches at its first lookup
** (gBomState), with the outcome of the last child lookup.
**
** A child whose key cells (and ChildRev cell) repeat the last child looked
** up is not looked up again: a found one still in the record is reused
** ("SAME CHILD"), a failed one fails again with the same error, so that no
** line goes on with an empty record unreported; a record emptied since is
** looked up afresh. The cells of the child columns are stored as
** their previous values before every child lookup, here and nowhere else
** in the BOM modes. With them the test of a line's cell that the BOM steps
** share (qor_upl_bom_cell_is_set).
**
** The line's item and revision columns are the child's on a line with a
** child, the parent's on a line that names only the parent. That object,
** found and left as it is (UPDATE ITEMS or UPDATE REVS off), takes none of
** them: a cell it does not hold refuses the line before anything of it is
** made, also where the child repeats the last one (a repeated child the
** options update is updated again where it does not hold the line's
** cells). The refusal's row
** names the object, "NOT ADDING" or "NOTHING DONE", with the note of each
** option that leaves it as it is; a refused record is emptied, so that the
** next line looks it up afresh. No step of these modes brings a revision
** to another sequence: the object's revision, found or made, holds the
** line's RevSeqID cell only at the sequence it names, whatever the options.
** Where a mode's own line callback runs the
** BOM driver (the manufacturing mode), the columns are that mode's.
*/
#include <cstdio>
#include <cstring>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"

int qor_upl_bom_cell_is_set(int iPosition) {
  return iPosition > 0 && gaszFields[iPosition][0] != '\0';
}

/* Whether the line's item columns are the looked-up object's: in the BOM
** modes, not where a mode's own line callback runs the driver. */
static int line_columns_are_items(void) { return gfnCreate == nullptr ? 1 : 0; }

/* The row of a line refused for values its parent or child does not hold:
** the object's ids, the word, the notes of the refusal (its errors are
** recorded); the record is emptied, so that the next line looks it up
** afresh instead of going on with what a refusal may have left half
** filled. */
static void refused_lookup_row(QOR_UPL_item_data_t *pidItem, const char *pszWord, int iRefused) {
  QOR_UPL_clear_line();
  QOR_UPL_ITEMS_store_values_for_rev(pidItem);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
  QOR_UPL_ITEMS_note_values_refused(iRefused);
  init_item_data(pidItem);
}

/* No step of the BOM modes brings a revision to another sequence: the
** revision the line's columns are (pidItem, found or made as pMade says)
** holds the RevSeqID cell only when it is at the sequence the cell names.
** One at another sequence refuses the line with a row as above, the error
** naming the column and the note of the object (pszLabel "PARENT" or
** "CHILD"); an equal or empty cell asks for nothing. True when refused. */
static bool refuse_rev_seq_of_lookup(QOR_UPL_item_data_t *pidItem,
                                     const QOR_UPL_items_made_t *pMade, const char *pszLabel,
                                     const char *pszWord) {
  if (!QOR_UPL_ITEMS_rev_seq_not_held(pidItem)) return false;
  QOR_UPL_clear_line();
  QOR_UPL_ITEMS_store_values_for_rev(pidItem);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
  QOR_UPL_ITEMS_refuse_rev_seq_left_as_is(pidItem, pMade, pszLabel);
  /* a made one keeps its ids for the row of its removal */
  if (pMade->tItem == NULLTAG && pMade->tRev == NULLTAG) init_item_data(pidItem);
  return true;
}

/* Fills the parent's create options at the first lookup of the run. */
static void fill_parent_options(void) {
  QOR_UPL_create_options_t *pco = &gBomState.coParentOptions;
  QOR_UPL_ITEMS_init_create_options(pco);
  pco->CreateItems = giCreateParentItems;
  pco->CreateRevs = giCreateParentRevs;
  pco->UseLatestRev = 1;
  pco->ItemIDField = item_pos.ID;
  pco->RevIDField = rev_pos.ID;
  pco->RevSeqIDField = 0;
  gBomState.iParentOptionsSet = 1;
}

/* Fills the child's create options and finds its key columns (ChildID
** columns, then columns flagged KEY and CHILD) at the first lookup. */
static void fill_child_options(void) {
  QOR_UPL_create_options_t *pco = &gBomState.coCreateOptions;
  QOR_UPL_ITEMS_init_create_options(pco);
  pco->CreateItems = giCreateChildItems;
  pco->CreateRevs = giCreateChildRevs;
  pco->UpdateItems = giUpdateItems != 0 ? 1 : 0;
  pco->UpdateRevs = giUpdateRevs != 0 ? 1 : 0;
  pco->UseLatestRev = giBomUpdateAddOccurrences == 2 ? 2 : 1;
  pco->ItemIDField = fld_pos.ChildID;
  pco->RevIDField = fld_pos.ChildRev;
  pco->RevSeqIDField = 0;
  pco->iKeyFieldsCount = -1;
  pco->piKeyFieldIDs = nullptr;
  QOR_UPL_find_fields(nullptr, "ChildID", nullptr, &pco->iKeyFieldsCount, &pco->piKeyFieldIDs);
  QOR_UPL_find_fields(nullptr, nullptr, "KEY,CHILD", &pco->iKeyFieldsCount, &pco->piKeyFieldIDs);
  pco->HoldFound = line_columns_are_items();
  gBomState.iChildOptionsSet = 1;
}

/* The error of a lookup that failed, by what went missing on the way. */
static void lookup_error(const char *pszWho, const QOR_UPL_item_data_t *pidItem, int iItemsNotFound,
                         int iRevsNotFound, char *pszError, size_t iSize) {
  if (giItemsNotFound > iItemsNotFound)
    std::snprintf(pszError, iSize, "%s ITEM '%s' does not exist!", pszWho, pidItem->ItemID);
  else if (giRevsNotFound > iRevsNotFound)
    std::snprintf(pszError, iSize, "%s REV  '%s / %s' does not exist!", pszWho, pidItem->ItemID,
                  pidItem->RevID);
  else
    std::snprintf(pszError, iSize, "%s ERROR with '%s / %s'!", pszWho, pidItem->ItemID,
                  pidItem->RevID);
}

static bool found_whole(const QOR_UPL_item_data_t *pidItem) {
  return pidItem->ItemTag != NULLTAG && pidItem->RevTag != NULLTAG;
}

int qor_upl_bom_get_parent(QOR_UPL_item_data_t *pidParent, int iKeyFieldsCount, int *piKeyFields) {
  QOR_TRACE_ENTER("qor_upl_bom_get_parent");
  int iItemsNotFound = giItemsNotFound, iRevsNotFound = giRevsNotFound;
  if (gBomState.iParentOptionsSet == 0) fill_parent_options();
  QOR_UPL_create_options_t *pco = &gBomState.coParentOptions;
  pco->iKeyFieldsCount = iKeyFieldsCount;
  pco->piKeyFieldIDs = piKeyFields;
  /* only a line that names no child updates the parent */
  bool bParentOnly = gaszFields[fld_pos.ChildID][0] == '\0';
  pco->UpdateItems = bParentOnly && giUpdateItems != 0 ? 1 : 0;
  pco->UpdateRevs = bParentOnly && giUpdateRevs != 0 ? 1 : 0;
  /* the line's columns are the parent's only where it names no child */
  pco->HoldFound = bParentOnly ? line_columns_are_items() : 0;
  pco->pfnBeforeMaking = gBomState.pfnBeforeMakingItem;
  gBomState.iParentRefused = 0;
  init_item_data(pidParent);
  char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
  int iStatus = qor_upl_get_item_data(pidParent, pco, szStatus);
  QOR_UPL_ITEMS_note_made(pidParent, &gBomState.madeParent);
  if (int iRefused = QOR_UPL_ITEMS_values_refused()) {
    refused_lookup_row(pidParent, "NOTHING DONE", iRefused);
    gBomState.iParentRefused = 1;
    return iStatus != 0 ? iStatus : -1;
  }
  if (iStatus == 0 || found_whole(pidParent)) {
    if (pco->HoldFound &&
        refuse_rev_seq_of_lookup(pidParent, &gBomState.madeParent, "PARENT", "NOTHING DONE")) {
      gBomState.iParentRefused = 1;
      return -1;
    }
    return 0;
  }
  char szError[QOR_UPL_MESSAGE_SIZE];
  lookup_error("PARENT", pidParent, iItemsNotFound, iRevsNotFound, szError, sizeof szError);
  QOR_UPL_store_error(szError);
  QOR_TRACE("Parent lookup failed: [%d]\n", iStatus);
  return iStatus;
}

/* Whether the line's child repeats the last child looked up: its key cells
** and its ChildRev cell (when there is such a column) as before. */
static bool is_same_child(const QOR_UPL_create_options_t *pco) {
  if (!QOR_UPL_are_same_field_values(pco->iKeyFieldsCount, pco->piKeyFieldIDs)) return false;
  return fld_pos.ChildRev == 0 || QOR_UPL_is_same_field_value(fld_pos.ChildRev);
}

/* Whether the child the last line looked up, which the options update,
** must be updated again for this line: it does not hold the line's item
** or revision cells, as a line with the child alone would find. */
static bool same_child_needs_update(const QOR_UPL_item_data_t *pidChild,
                                    const QOR_UPL_create_options_t *pco) {
  return pco->HoldFound && (pco->UpdateItems || pco->UpdateRevs) && found_whole(pidChild) &&
         !QOR_UPL_ITEMS_record_holds_line(pidChild);
}

bool qor_upl_bom_child_item_is_stored(const QOR_UPL_item_data_t *pidChild, bool bHold) {
  if (gBomState.iChildOptionsSet == 0) fill_child_options();
  return QOR_UPL_ITEMS_item_is_stored(pidChild, &gBomState.coCreateOptions, bHold);
}

int qor_upl_bom_get_child(QOR_UPL_item_data_t *pidChild) {
  QOR_TRACE_ENTER("qor_upl_bom_get_child");
  int iItemsNotFound = giItemsNotFound, iRevsNotFound = giRevsNotFound;
  if (gBomState.iChildOptionsSet == 0) fill_child_options();
  QOR_UPL_create_options_t *pco = &gBomState.coCreateOptions;

  /* a record the caller emptied (the update modes keep only the ids) is
  ** looked up afresh unless the child failed before; so is one the options
  ** update that does not hold this line's values, which would be dropped */
  if (is_same_child(pco) && (pidChild->ItemTag != NULLTAG || gBomState.iLastChildStatus != 0) &&
      !same_child_needs_update(pidChild, pco)) {
    QOR_UPL_ITEMS_store_values_for_rev(pidChild);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME CHILD", QOR_UPL_STORE_LIST);
    if (gBomState.iLastChildStatus != 0 && !found_whole(pidChild)) {
      /* the child failed on the line it was looked up on: so does this one */
      QOR_UPL_store_error(gBomState.szLastChildError);
      return gBomState.iLastChildStatus;
    }
    /* the child in hand is held to this line's own values */
    if (pco->HoldFound && QOR_UPL_ITEMS_refuse_values_of_record(pidChild, pco) != 0) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOT ADDING", QOR_UPL_STORE_LIST);
      return -1;
    }
    const QOR_UPL_items_made_t madeBefore = {}; /* by an earlier line: found by this one */
    if (pco->HoldFound && refuse_rev_seq_of_lookup(pidChild, &madeBefore, "CHILD", "NOT ADDING"))
      return -1;
    return 0;
  }

  init_item_data(pidChild);
  if (fld_pos.ChildID != 0) QOR_UPL_store_field_value(fld_pos.ChildID);
  if (fld_pos.ChildRev != 0) QOR_UPL_store_field_value(fld_pos.ChildRev);
  QOR_UPL_store_field_values(pco->iKeyFieldsCount, pco->piKeyFieldIDs);
  gBomState.iLastChildStatus = 0;
  gBomState.szLastChildError[0] = '\0';

  char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
  pco->pfnBeforeMaking = gBomState.pfnBeforeMakingItem;
  giCheckSameItem = 0;
  int iStatus = qor_upl_get_item_data(pidChild, pco, szStatus);
  giCheckSameItem = 1;
  QOR_UPL_ITEMS_note_made(pidChild, &gBomState.madeChild);
  if (int iRefused = QOR_UPL_ITEMS_values_refused()) {
    refused_lookup_row(pidChild, "NOT ADDING", iRefused);
    return iStatus != 0 ? iStatus : -1;
  }
  if (iStatus == 0 || found_whole(pidChild)) {
    if (pco->HoldFound &&
        refuse_rev_seq_of_lookup(pidChild, &gBomState.madeChild, "CHILD", "NOT ADDING"))
      return -1;
    return 0;
  }
  lookup_error("CHILD", pidChild, iItemsNotFound, iRevsNotFound, gBomState.szLastChildError,
               sizeof gBomState.szLastChildError);
  gBomState.iLastChildStatus = iStatus;
  QOR_UPL_store_error(gBomState.szLastChildError);
  QOR_TRACE("Child lookup failed: [%d]\n", iStatus);
  return iStatus;
}
