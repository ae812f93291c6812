/*
** Items and revisions: the item record, the create options and the
** item-fields record with their resets and fills, the header's .KEY
** columns, the line's release status names and the labels of a revision's
** row: what every mode uses to hold the item and revision a line names.
**
** State written here, process-wide for the run: coOptions (filled from the
** run's switches and the .KEY columns), the key-column array it points at,
** and gszReleaseStatus and gszBOReleaseStatus (the line's status names,
** defined with the release statuses in qor_upl_status_functions.cpp).
*/
#include <cstdio>
#include <cstring>

#include "items/upload_items_internal.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/mem.h"

QOR_UPL_create_options_t coOptions = {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, nullptr, 0, nullptr};
/* giNewItem and giNewRev are defined with the object-details update, which
** reads them; the item steps here set them. */

void init_item_data(QOR_UPL_item_data_t *pidItem) {
  pidItem->ItemTag = NULLTAG;
  pidItem->RevTag = NULLTAG;
  pidItem->BvTag = NULLTAG;
  pidItem->BvrTag = NULLTAG;
  pidItem->ItemID[0] = '\0';
  pidItem->RevID[0] = '\0';
  pidItem->OldItemID[0] = '\0';
  pidItem->OldRevID[0] = '\0';
  pidItem->ItemType[0] = '\0';
  pidItem->RevType[0] = '\0';
  pidItem->ViewType[0] = '\0';
  pidItem->BvrIsPrecise = 0;
  pidItem->BOItemTag = NULLTAG;
  pidItem->BORevTag = NULLTAG;
  pidItem->tBomLineOccTag = NULLTAG;
  pidItem->tOccTag = NULLTAG;
  pidItem->DuplicateItem = 0;
  pidItem->MadeAndRemoved = 0;
}

int QOR_UPL_ITEMS_copy_id(char *pszField, const char *pszValue, const char *pszWhat) {
  if (std::strlen(pszValue) < QOR_UPL_ITEM_TEXT_SIZE) {
    std::memcpy(pszField, pszValue, std::strlen(pszValue) + 1);
    return 0;
  }
  pszField[0] = '\0';
  std::snprintf(gszMsg, sizeof gszMsg, "%s is longer than %d characters: '%.40s...'", pszWhat,
                QOR_UPL_ITEM_TEXT_SIZE - 1, pszValue);
  QOR_UPL_store_error(gszMsg);
  return -1;
}

int initialise_item_data_values(QOR_UPL_item_data_t *pidItem, int iItemIDField, int iRevIDField) {
  QOR_TRACE_ENTER("initialise_item_data_values");
  int iStatus = QOR_UPL_ITEMS_copy_id(pidItem->ItemID, gaszFields[iItemIDField], "Item ID");
  if (iRevIDField != 0 &&
      QOR_UPL_ITEMS_copy_id(pidItem->RevID, gaszFields[iRevIDField], "Rev ID") != 0)
    iStatus = -1;
  const char *pszType = gpszItemType != nullptr ? gpszItemType : "";
  if (item_pos.Type != 0 && gaszFields[item_pos.Type][0] != '\0')
    pszType = gaszFields[item_pos.Type];
  if (QOR_UPL_ITEMS_copy_id(pidItem->ItemType, pszType, "Item Type") != 0) iStatus = -1;
  QOR_TRACE("ItemID = [%s], RevID = [%s], ItemType = [%s]\n", pidItem->ItemID, pidItem->RevID,
            pidItem->ItemType);
  QOR_TRACE_LEAVE();
  return iStatus;
}

void QOR_UPL_ITEMS_init_create_options(QOR_UPL_create_options_t *pcoOptions) {
  pcoOptions->CreateItems = giCreateItems;
  pcoOptions->CreateRevs = giCreateRevs;
  pcoOptions->UpdateItems = giUpdateItems;
  pcoOptions->UpdateRevs = giUpdateRevs;
  pcoOptions->UseLatestRev = giUpdateLatestRev;
  pcoOptions->ItemIDField = item_pos.ID;
  pcoOptions->RevIDField = rev_pos.ID;
  pcoOptions->RevSeqIDField = rev_pos.RevSeqID;
  pcoOptions->CreateMode = 0;
  pcoOptions->iKeyFieldsCount = -1;
  pcoOptions->piKeyFieldIDs = nullptr;
  pcoOptions->HoldFound = 0;
  pcoOptions->pfnBeforeMaking = nullptr;
}

/* The key-column array of the header reader is not freed here: it lives for
** the run and other records may point at it. */
void set_default_item_create_options(void) {
  QOR_UPL_ITEMS_init_create_options(&coOptions);
  coOptions.iKeyFieldsCount = 0;
}

/* The header's .KEY column positions; records point at this array. */
static int *spiHeaderKeyFields = nullptr;

void QOR_UPL_ITEMS_take_key_fields(const int *paiKeyFields) {
  if (spiHeaderKeyFields != nullptr) MEM_free(spiHeaderKeyFields);
  spiHeaderKeyFields = nullptr;
  if (paiKeyFields[0] > 0) {
    spiHeaderKeyFields = static_cast<int *>(MEM_alloc((int)sizeof(int) * paiKeyFields[0]));
    std::memcpy(spiHeaderKeyFields, paiKeyFields + 1, sizeof(int) * (size_t)paiKeyFields[0]);
  }
  coOptions.iKeyFieldsCount = paiKeyFields[0];
  coOptions.piKeyFieldIDs = spiHeaderKeyFields;
}

void QOR_UPL_ITEMS_init_obj_status_flags(QOR_UPL_obj_status_flags_t *posfFlags) {
  posfFlags->szKind[0] = '\0';
}

void QOR_UPL_ITEMS_init_item_fields_data(QOR_UPL_item_fields_data_t *pifdItemFieldsData) {
  pifdItemFieldsData->piKeyFieldIDs = nullptr;
  pifdItemFieldsData->iSameItem = 0;
  pifdItemFieldsData->iSameRev = 0;
  pifdItemFieldsData->iKeyFieldsCount = -1;
  pifdItemFieldsData->iStoreColumns = 1;
  pifdItemFieldsData->szStatus[0] = '\0';
  init_item_data(&pifdItemFieldsData->idItem);
  pifdItemFieldsData->pidItem = &pifdItemFieldsData->idItem;
  QOR_UPL_ITEMS_init_create_options(&pifdItemFieldsData->coOptions);
  QOR_UPL_ITEMS_init_obj_status_flags(&pifdItemFieldsData->osfItem);
  QOR_UPL_ITEMS_init_obj_status_flags(&pifdItemFieldsData->osfRev);
  std::snprintf(pifdItemFieldsData->osfItem.szKind, QOR_UPL_ITEM_KIND_SIZE, "%s", "ITEM");
  std::snprintf(pifdItemFieldsData->osfRev.szKind, QOR_UPL_ITEM_KIND_SIZE, "%s", "REV");
}

/* A status name is at most 32 characters. A longer Status cell is refused
** for its line by the status steps, which read the cell itself. */
static void set_status_name(char *pszName, const char *pszValue) {
  std::snprintf(pszName, QOR_UPL_RELEASE_STATUS_SIZE, "%s", pszValue);
}

/* A status option longer than a status name is a configuration error: the
** run stops before any status is given. */
static void check_status_option(const char *pszOption, const char *pszValue) {
  if (pszValue == nullptr || std::strlen(pszValue) < QOR_UPL_RELEASE_STATUS_SIZE) return;
  write_msgf("\nERROR: %s '%s' is longer than %d characters!\n\n", pszOption, pszValue,
             QOR_UPL_RELEASE_STATUS_SIZE - 1);
  QOR_UPL_logout_and_exit();
}

void QOR_UPL_ITEMS_look_for_status_field(void) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_look_for_status_field");
  check_status_option("RELEASE STATUS", gpszDefReleaseStatus);
  check_status_option("BASED ON STATUS", gpszBasedOnStatus);
  if (fld_pos.Status != 0) {
    set_status_name(gszReleaseStatus, gaszFields[fld_pos.Status]);
  } else if (gpszDefReleaseStatus != nullptr && *gpszDefReleaseStatus != '\0') {
    set_status_name(gszReleaseStatus, gpszDefReleaseStatus);
  }
  if (gpszBasedOnStatus != nullptr && *gpszBasedOnStatus != '\0')
    set_status_name(gszBOReleaseStatus, gpszBasedOnStatus);
  QOR_TRACE("Release status = [%s], based-on status = [%s]\n", gszReleaseStatus,
            gszBOReleaseStatus);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_ITEMS_store_values_for_rev(QOR_UPL_item_data_t *pidItem) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE,
                       pidItem->RevType[0] != '\0' ? pidItem->RevType : pidItem->ItemType,
                       QOR_UPL_STORE_REPLACE);
  if (pidItem->RevID[0] == '\0') {
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pidItem->ItemID, QOR_UPL_STORE_REPLACE);
  } else {
    std::snprintf(gszMsg, sizeof gszMsg, "%s / %s", pidItem->ItemID, pidItem->RevID);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  }
}

