/*
** Item lookup and the same-item tests.
**
** The finder takes the line's item by its id, by its id and the header's
** .KEY columns, or by a key string written into the ItemID cell ("=" in the
** value): the names of a key string are checked by the platform against
** the item class and its values are compared there, never turned into a
** query text here. When a key search finds several items they are narrowed
** to the line's item type, unless the search itself names object_type.
** qor_upl_find_item writes the item's status words and creates a missing
** item when the create options allow; an item it can neither find nor
** create is an error of the line. The find-only entries serve modes that
** only read items, and report a missing item or revision themselves.
**
** State: none of its own. The previous values that the same-item tests
** compare are the field model's, stored by the callers after each line.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "items/upload_items_engine.h"
#include "qor_lib_pom_searches.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_summary.h"
#include "upload_items_internal.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"

/* The line's type filter: the ItemType cell, else ITEM TYPE. */
static const char *line_item_type(void) {
  if (item_pos.Type != 0 && gaszFields[item_pos.Type][0] != '\0') return gaszFields[item_pos.Type];
  return gpszItemType != nullptr ? gpszItemType : "";
}

/* The object type of an item into the buffer; a failure is traced only and
** leaves the buffer empty. */
static int ask_item_type(tag_t tItem, char szType[WSO_name_size_c + 1]) {
  szType[0] = '\0';
  int iStatus = QOR_CALL(WSOM_ask_object_type(tItem, szType));
  if (iStatus != 0) szType[0] = '\0';
  return iStatus;
}

int QOR_UPL_ITEMS_filter_list_by_type(int iCountIn, const tag_t *ptTagsIn,
                                      const char *pszTypeFilter, int *piCountOut,
                                      tag_t **pptTagsOut) {
  *piCountOut = 0;
  *pptTagsOut = nullptr;
  for (int i = 0; i < iCountIn; i++) {
    char szType[WSO_name_size_c + 1];
    if (ask_item_type(ptTagsIn[i], szType) != 0) {
      QOR_TRACE("Type of tag [%d] not read, left out\n", (int)ptTagsIn[i]);
      continue;
    }
    if (std::strcmp(szType, pszTypeFilter) != 0) continue;
    *pptTagsOut =
        static_cast<tag_t *>(MEM_realloc(*pptTagsOut, (int)sizeof(tag_t) * (*piCountOut + 1)));
    (*pptTagsOut)[(*piCountOut)++] = ptTagsIn[i];
  }
  return 0;
}

int QOR_UPL_ITEMS_find_items_by_keys(const char *pszItemID, int iKeyCount, const int *piKeyFields,
                                     int *piCount, tag_t **pptItems, char *pcObjectTypeFlag) {
  *piCount = 0;
  *pptItems = nullptr;
  *pcObjectTypeFlag = 0;
  /* names and values stay paired: an empty id is searched as an empty value */
  std::vector<const char *> names{"item_id"};
  std::vector<const char *> values{pszItemID};
  for (int i = 0; i < iKeyCount && piKeyFields != nullptr; i++) {
    const QOR_UPL_field_props_t *pfp = gfdFieldData[piKeyFields[i]].pfpFieldProps;
    if (pfp == nullptr) continue;
    if (pfp->pszAttrName != nullptr && std::strcmp(pfp->pszAttrName, "object_type") == 0)
      *pcObjectTypeFlag = 1;
    const char *pszValue = gaszFields[piKeyFields[i]];
    if (pfp->iKeyField == 0 || pszValue[0] == '\0' || pfp->pszAttrName == nullptr) continue;
    names.push_back(pfp->pszAttrName);
    values.push_back(pszValue);
  }
  int iStatus = QOR_CALL(ITEM_find_items_by_key_attributes((int)names.size(), names.data(),
                                                           values.data(), piCount, pptItems));
  if (iStatus != 0) {
    *piCount = 0;
    MEM_free(*pptItems);
    *pptItems = nullptr;
  }
  return iStatus;
}

/* "id{inner}" is searched as "item_id=id,inner", "{inner}" as "inner", a
** text without "{" as it stands; the caller's text is not changed. */
int QOR_UPL_ITEMS_find_items_by_key_string(const char *pszItemIDString, int *piCount,
                                           tag_t **pptItems) {
  *piCount = 0;
  *pptItems = nullptr;
  std::string text(pszItemIDString);
  std::string search = text;
  size_t iOpen = text.find('{');
  if (iOpen != std::string::npos) {
    size_t iClose = text.find('}', iOpen + 1);
    std::string inner = text.substr(
        iOpen + 1, iClose == std::string::npos ? std::string::npos : iClose - iOpen - 1);
    std::string id = text.substr(0, iOpen);
    search = id.empty() ? inner : "item_id=" + id + "," + inner;
  }
  QOR_TRACE("Key search string = [%s]\n", search.c_str());
  int iStatus = QOR_CALL(ITEM_find_items_by_string(search.c_str(), piCount, pptItems));
  if (iStatus != 0) {
    *piCount = 0;
    MEM_free(*pptItems);
    *pptItems = nullptr;
  }
  return iStatus;
}

/* The error for several items left by a key search. */
static void report_several_items(int iCount, bool bKeyString, bool bFiltered, const char *pszType,
                                 const char *pszItemID) {
  if (bKeyString && bFiltered) {
    std::snprintf(gszMsg, sizeof gszMsg, "Found %d items of type '%s' with key search string '%s'!",
                  iCount, pszType, pszItemID);
  } else if (bKeyString) {
    std::snprintf(gszMsg, sizeof gszMsg, "Found %d items with key search string '%s'!", iCount,
                  pszItemID);
  } else if (bFiltered && giKeyFieldsUsed) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Found %d items of type '%s' with item ID '%s' and using supplied item .KEY "
                  "fields!",
                  iCount, pszType, pszItemID);
  } else if (bFiltered) {
    std::snprintf(gszMsg, sizeof gszMsg, "Found %d items of type '%s' with item ID '%s'!", iCount,
                  pszType, pszItemID);
  } else {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Found %d items with item ID '%s' and using supplied item .KEY fields!", iCount,
                  pszItemID);
  }
  QOR_UPL_store_error(gszMsg);
}

/* The item a look at whether it is stored found, held for the search
** that follows at once (QOR_UPL_ITEMS_item_is_stored): its id and key
** columns, as asked. */
static struct {
  bool bHeld;
  std::string sItemID;
  int iKeyCount;
  const int *piKeyFields;
  tag_t tItem;
} sHeldItem = {false, std::string(), 0, nullptr, NULLTAG};

void QOR_UPL_ITEMS_drop_held_item(void) { sHeldItem.bHeld = false; }

/* Takes the held item when the search asks for it, dropping it either
** way: true when it was taken. */
static bool take_held_item(const char *pszItemID, int iKeyCount, const int *piKeyFields,
                           tag_t *ptItem) {
  if (!sHeldItem.bHeld) return false;
  sHeldItem.bHeld = false;
  if (sHeldItem.sItemID != pszItemID || sHeldItem.iKeyCount != iKeyCount ||
      sHeldItem.piKeyFields != piKeyFields)
    return false;
  *ptItem = sHeldItem.tItem;
  return true;
}

int QOR_UPL_ITEMS_find_item(const char *pszItemID, int iKeyCount, const int *piKeyFields,
                            tag_t *ptItem) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_find_item");
  *ptItem = NULLTAG;
  if (take_held_item(pszItemID, iKeyCount, piKeyFields, ptItem)) {
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_find_item( held )");
    return 0;
  }
  const char *pszType = line_item_type();
  bool bKeyString = std::strchr(pszItemID, '=') != nullptr;

  if (!bKeyString && iKeyCount == 0) {
    int iStatus = QOR_CALL(QOR_PSRCH_find_item(pszItemID, ptItem));
    if (iStatus == ITEM_multiple_items)
      QOR_UPL_store_error(
          "Multiple items found!  If using MultiField Keys then specify some .KEY fields to "
          "identify a unique item!");
    QOR_TRACE_LEAVE();
    return iStatus;
  }

  int iCount = 0;
  tag_t *ptItems = nullptr;
  char cTyped = 0;
  int iStatus = 0;
  if (bKeyString) {
    iStatus = QOR_UPL_ITEMS_find_items_by_key_string(pszItemID, &iCount, &ptItems);
    cTyped = std::strstr(pszItemID, "object_type=") != nullptr;
  } else {
    iStatus = QOR_UPL_ITEMS_find_items_by_keys(pszItemID, iKeyCount, piKeyFields, &iCount, &ptItems,
                                               &cTyped);
  }
  if (iCount == 1) {
    *ptItem = ptItems[0];
    MEM_free(ptItems);
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  bool bFiltered = pszType[0] != '\0' && !cTyped;
  if (bFiltered) {
    int iLeft = 0;
    tag_t *ptLeft = nullptr;
    QOR_UPL_ITEMS_filter_list_by_type(iCount, ptItems, pszType, &iLeft, &ptLeft);
    MEM_free(ptItems);
    ptItems = ptLeft;
    iCount = iLeft;
    if (iCount == 1) *ptItem = ptItems[0];
  }
  if (iCount > 1) {
    report_several_items(iCount, bKeyString, bFiltered, pszType, pszItemID);
    iStatus = ITEM_multiple_items;
  }
  MEM_free(ptItems);
  QOR_TRACE_LEAVE();
  return iStatus;
}

void QOR_UPL_ITEMS_note_other_item_type(tag_t tItem, const char *pszLineType, bool bShowType) {
  if (item_pos.Type == 0 || gaszFields[item_pos.Type][0] == '\0' || !giCreateItems) return;
  char szType[WSO_name_size_c + 1];
  if (ask_item_type(tItem, szType) != 0) return;
  if (bShowType) QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType, QOR_UPL_STORE_REPLACE);
  if (std::strcmp(szType, pszLineType) != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Item already exists as type '%s'!", szType);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  }
}

int QOR_UPL_ITEMS_refuse_other_item_type(tag_t tItem, const char *pszItemID) {
  if (tItem == NULLTAG || item_pos.Type == 0 || gaszFields[item_pos.Type][0] == '\0') return 0;
  char szType[WSO_name_size_c + 1];
  if (ask_item_type(tItem, szType) != 0 || std::strcmp(szType, gaszFields[item_pos.Type]) == 0)
    return 0;
  /* the search that found it may have noted it already */
  std::snprintf(gszMsg, sizeof gszMsg, "Item already exists as type '%s'!", szType);
  const char *pszNotes = gpszOutputColumns[QOR_UPL_COL_NOTES];
  if (pszNotes == nullptr || std::strstr(pszNotes, gszMsg) == nullptr)
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  std::snprintf(gszMsg, sizeof gszMsg, "The item [%.128s] already exists as a [%s] item",
                pszItemID, szType);
  QOR_UPL_store_error(gszMsg);
  return -1;
}

/* Found: "ITEM EXISTS" or "ITEM FOUND", and a note when the line names
** another type than the item has. */
static void note_found_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions) {
  bool bExists = giNewItem == 0 && pcoOptions->CreateItems && !pcoOptions->UpdateItems;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, bExists ? "ITEM EXISTS" : "ITEM FOUND",
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_ITEMS_note_other_item_type(pidItem->ItemTag, pidItem->ItemType, true);
}

/* The line's item found, or created when the options allow. A line that
** asks for its item (bNeeded) fails when it is missing: the error is the
** line's, so that it lands in the repeat file; the find-only entries leave
** a missing item to their callers. */
static int find_line_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                          char *pszStatus, int *piUpdateItem, int *piUpdateRev, bool bNeeded) {
  QOR_TRACE_ENTER("qor_upl_find_item");
  if (pcoOptions->ItemIDField != -1 &&
      QOR_UPL_ITEMS_copy_id(pidItem->ItemID, gaszFields[pcoOptions->ItemIDField], "Item ID") != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ITEM NOT FOUND", QOR_UPL_STORE_REPLACE);
    std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", "ITEM NOT FOUND");
    QOR_TRACE_LEAVE("qor_upl_find_item( id too long )");
    return -1;
  }
  int iStatus = QOR_UPL_ITEMS_find_item(pidItem->ItemID, pcoOptions->iKeyFieldsCount,
                                        pcoOptions->piKeyFieldIDs, &pidItem->ItemTag);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ITEM_find_item failed!", __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ITEM NOT FOUND", QOR_UPL_STORE_REPLACE);
    std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", "ITEM NOT FOUND");
    QOR_TRACE_LEAVE("qor_upl_find_item( search failed )");
    return iStatus;
  }
  if (pidItem->ItemTag != NULLTAG) {
    note_found_item(pidItem, pcoOptions);
    QOR_TRACE_LEAVE();
    return 0;
  }
  if (pcoOptions->CreateItems) {
    iStatus = QOR_UPL_ITEMS_create_item(pidItem, pcoOptions, pszStatus);
    if (giNewItem) {
      if (*piUpdateItem == 0) *piUpdateItem = 1;
      if (*piUpdateRev == 0) *piUpdateRev = 1;
    }
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  if (bNeeded || pcoOptions->UpdateItems || pcoOptions->UpdateRevs) {
    std::snprintf(gszMsg, sizeof gszMsg, "Item '%s' does not exist!", pidItem->ItemID);
    QOR_UPL_store_error(gszMsg);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ITEM NOT FOUND", QOR_UPL_STORE_REPLACE);
  std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", "ITEM NOT FOUND");
  giItemsNotFound++;
  QOR_TRACE_LEAVE("qor_upl_find_item( not found )");
  return -1;
}

int qor_upl_find_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                      char *pszStatus, int *piUpdateItem, int *piUpdateRev) {
  return find_line_item(pidItem, pcoOptions, pszStatus, piUpdateItem, piUpdateRev, true);
}

int QOR_UPL_ITEMS_is_same_item(int iItemIDFieldID, int iKeyFieldIDCount, const int *piKeyFieldIDs) {
  if (iItemIDFieldID <= 0 || gaszFields[iItemIDFieldID][0] == '\0') return 0;
  if (!QOR_UPL_is_same_field_value(iItemIDFieldID)) return 0;
  if (iKeyFieldIDCount > 0 && piKeyFieldIDs != nullptr)
    return QOR_UPL_are_same_field_values(iKeyFieldIDCount, piKeyFieldIDs);
  return 1;
}

int QOR_UPL_ITEMS_is_same_item_and_rev(QOR_UPL_item_fields_data_t *pifdItemFieldsData) {
  QOR_UPL_item_fields_data_t *pifd = pifdItemFieldsData;
  QOR_UPL_item_data_t *pidItem = pifd->pidItem;
  pifd->iSameItem = 0;
  pifd->iSameRev = 0;
  if (pidItem->ItemTag == NULLTAG) return 0;
  pifd->iSameItem = QOR_UPL_ITEMS_is_same_item(pifd->coOptions.ItemIDField, pifd->iKeyFieldsCount,
                                               pifd->piKeyFieldIDs);
  if (!pifd->iSameItem) {
    init_item_data(pidItem);
    initialise_item_data_values(pidItem, pifd->coOptions.ItemIDField, pifd->coOptions.RevIDField);
  } else {
    if (pidItem->RevTag != NULLTAG && pifd->coOptions.RevIDField != 0)
      pifd->iSameRev = QOR_UPL_is_same_field_value(pifd->coOptions.RevIDField);
    if (!pifd->iSameRev) {
      /* the same item with another revision, or one the last line did not
      ** find: the revision this line names is looked up */
      pidItem->RevTag = NULLTAG;
      pidItem->BvTag = NULLTAG;
      pidItem->BvrTag = NULLTAG;
      pidItem->RevID[0] = '\0';
      if (pifd->coOptions.RevIDField != 0)
        QOR_UPL_ITEMS_copy_id(pidItem->RevID, gaszFields[pifd->coOptions.RevIDField], "Rev ID");
    }
  }
  QOR_UPL_ITEMS_look_for_status_field();
  return pifd->iSameRev;
}

/* The BOM view revision of the found revision for the view type, which
** stands in for VIEW TYPE during the search. */
static int find_view_revision(QOR_UPL_item_data_t *pidItem, const char *pszViewType,
                              char *pszStatus, size_t iStatusSize) {
  char *pszSavedViewType = gpszViewType;
  gpszViewType = const_cast<char *>(pszViewType);
  int iStatus = qor_upl_bom_find_bvr(pidItem);
  gpszViewType = pszSavedViewType;
  std::snprintf(pszStatus, iStatusSize, "%s",
                pidItem->BvrTag != NULLTAG ? "BVR FOUND" : "BVR NOT FOUND");
  return iStatus;
}

/* Reads the found item's real type into the record; a failure is traced. */
static void take_real_item_type(QOR_UPL_item_data_t *pidItem) {
  char szType[WSO_name_size_c + 1];
  if (ask_item_type(pidItem->ItemTag, szType) == 0)
    std::snprintf(pidItem->ItemType, QOR_UPL_ITEM_TEXT_SIZE, "%s", szType);
}

bool QOR_UPL_ITEMS_item_is_stored(const QOR_UPL_item_data_t *pidItem,
                                  const QOR_UPL_create_options_t *pcoOptions, bool bHold) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_item_is_stored");
  tag_t tItem = NULLTAG;
  int iStatus = QOR_UPL_ITEMS_find_item(pidItem->ItemID, pcoOptions->iKeyFieldsCount,
                                        pcoOptions->piKeyFieldIDs, &tItem);
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  if (bHold && iStatus == 0 && tItem != NULLTAG) {
    sHeldItem.bHeld = true;
    sHeldItem.sItemID = pidItem->ItemID;
    sHeldItem.iKeyCount = pcoOptions->iKeyFieldsCount;
    sHeldItem.piKeyFields = pcoOptions->piKeyFieldIDs;
    sHeldItem.tItem = tItem;
  }
  QOR_TRACE_LEAVE();
  return tItem != NULLTAG;
}

int QOR_UPL_get_existing_item_data(QOR_UPL_item_data_t *pidItem, const char *pszViewType,
                                   char *pszStatus) {
  QOR_TRACE_ENTER("QOR_UPL_get_existing_item_data");
  QOR_UPL_create_options_t coLocal;
  std::memset(&coLocal, 0, sizeof coLocal);
  coLocal.ItemIDField = -1;
  coLocal.RevIDField = -1;
  if (pidItem->RevID[0] == '\0') coLocal.UseLatestRev = giUpdateLatestRev;
  int iSavedNoStore = giDisableStoreValue;
  giDisableStoreValue = 1;
  int iStatus = find_line_item(pidItem, &coLocal, pszStatus, &coLocal.UpdateItems,
                               &coLocal.UpdateRevs, false);
  if (pidItem->ItemTag == NULLTAG) {
    std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", "ITEM NOT FOUND");
    giDisableStoreValue = iSavedNoStore;
    QOR_TRACE_LEAVE("QOR_UPL_get_existing_item_data( no item )");
    return iStatus;
  }
  take_real_item_type(pidItem);
  if (iStatus == 0)
    iStatus = QOR_UPL_ITEMS_find_rev(pidItem, &coLocal, pszStatus, &coLocal.UpdateRevs, false);
  if (pidItem->RevTag == NULLTAG) {
    std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", "REV NOT FOUND");
  } else if (iStatus == 0 && pszViewType != nullptr) {
    iStatus = find_view_revision(pidItem, pszViewType, pszStatus, QOR_UPL_ITEM_STATUS_SIZE);
  }
  giDisableStoreValue = iSavedNoStore;
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_get_existing_item_data_inc_keys(QOR_UPL_item_fields_data_t *pifdItemFieldsData,
                                            const char *pszViewType) {
  QOR_TRACE_ENTER("QOR_UPL_get_existing_item_data_inc_keys");
  QOR_UPL_item_fields_data_t *pifd = pifdItemFieldsData;
  QOR_UPL_item_data_t *pidItem = pifd->pidItem;
  QOR_UPL_create_options_t *pco = &pifd->coOptions;
  if (pidItem->RevID[0] == '\0') pco->UseLatestRev = giUpdateLatestRev;
  int iSame = pifd->iSameItem;
  if (pidItem->ItemTag != NULLTAG && iSame == 0)
    iSame =
        QOR_UPL_ITEMS_is_same_item(pco->ItemIDField, pifd->iKeyFieldsCount, pifd->piKeyFieldIDs);
  int iStatus = 0;
  if (!iSame) {
    int iUpdateItem = pco->UpdateItems;
    int iUpdateRev = pco->UpdateRevs;
    iStatus = find_line_item(pidItem, pco, pifd->szStatus, &iUpdateItem, &iUpdateRev, false);
    if (pidItem->ItemTag == NULLTAG) {
      std::snprintf(pifd->szStatus, sizeof pifd->szStatus, "%s NOT FOUND", pifd->osfItem.szKind);
      QOR_TRACE_LEAVE("QOR_UPL_get_existing_item_data_inc_keys( no item )");
      return iStatus;
    }
    take_real_item_type(pidItem);
  }
  if (pco->ItemIDField > 0) QOR_UPL_store_field_value(pco->ItemIDField);
  if (pco->iKeyFieldsCount > 0)
    QOR_UPL_store_field_values(pco->iKeyFieldsCount, pco->piKeyFieldIDs);
  int iUpdateRev = pco->UpdateRevs;
  if (iStatus == 0)
    iStatus = QOR_UPL_ITEMS_find_rev(pidItem, pco, pifd->szStatus, &iUpdateRev, false);
  if (pidItem->RevTag == NULLTAG) {
    std::snprintf(pifd->szStatus, sizeof pifd->szStatus, "%s NOT FOUND", pifd->osfRev.szKind);
  } else if (iStatus == 0 && pszViewType != nullptr) {
    iStatus = find_view_revision(pidItem, pszViewType, pifd->szStatus, sizeof pifd->szStatus);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}
