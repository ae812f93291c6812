/*
** Item creation and generated item ids.
**
** A missing item is created with its first revision and both master forms
** in one compound create through create inputs; the line's property columns
** of item and revision are then written and the item saved. When the
** platform refuses the id as taken, the item that holds it in another
** letter case is used instead when USE ITEMS WITH DIFF CASE allows (as a
** found item, not a new one); an id that an identifier holds fails the
** line. A new item that its property columns, its save or its folder
** fails is removed again: the creation fails.
*/
#include <cstdio>
#include <cstring>

#include "folders/upload_folders_engine.h"
#include "items/upload_items_engine.h"
#include "qor_lib_strings.h"
#include "qor_lib_vxtype_create_objects.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_summary.h"
#include "upload_items_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/idfr.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/user_exits.h"
#include "velmora/vxtype.h"

/* The codes with which the compound create refuses an item. */
#define ITEMS_UNKNOWN_TYPE 48033
#define ITEMS_ID_TAKEN 48043
#define ITEMS_ID_HELD_BY_IDENTIFIER 203020

/* The action text of a creation: "ITEM CREATE", or "ITEM (<rev>) CREATE"
** when the revision id is the default. */
#define ITEMS_ACTION_SIZE (QOR_UPL_ITEM_TEXT_SIZE + 16)

/* Fills a blank revision id with DEFAULT REV and makes the action text; a
** default too long for the record is an error of the line (-1). */
static int prepare_revision_id(QOR_UPL_item_data_t *pidItem, char *pszAction) {
  if (pidItem->RevID[0] != '\0') {
    qor_copy_text(pszAction, ITEMS_ACTION_SIZE, "ITEM CREATE");
    std::snprintf(gszMsg, sizeof gszMsg, "REV '%s'", pidItem->RevID);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    return 0;
  }
  const char *pszDefault = gpszDefaultRev != nullptr ? gpszDefaultRev : "";
  if (std::strlen(pszDefault) >= QOR_UPL_ITEM_TEXT_SIZE) {
    std::snprintf(gszMsg, sizeof gszMsg, "DEFAULT REV is longer than %d characters!",
                  QOR_UPL_ITEM_TEXT_SIZE - 1);
    QOR_UPL_store_error(gszMsg);
    qor_copy_text(pszAction, ITEMS_ACTION_SIZE, "ITEM CREATE");
    return -1;
  }
  std::snprintf(pidItem->RevID, QOR_UPL_ITEM_TEXT_SIZE, "%s", pszDefault);
  std::snprintf(pszAction, ITEMS_ACTION_SIZE, "ITEM (%s) CREATE", pidItem->RevID);
  return 0;
}

int QOR_UPL_ITEMS_create_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                              char *pszStatus) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_create_item");
  char szAction[ITEMS_ACTION_SIZE];
  int iStatus = prepare_revision_id(pidItem, szAction);
  /* an owner or group that is not there would leave the new item without
  ** it, and the line fed back would find the item and not set it */
  if (iStatus == 0) iStatus = QOR_UPL_check_owner_names(item_pos.Owner, item_pos.Group);
  if (iStatus == 0 && pcoOptions->pfnBeforeMaking != nullptr)
    iStatus = pcoOptions->pfnBeforeMaking();
  if (iStatus == 0) iStatus = create_new_item(pidItem);

  if (iStatus != 0) {
    if (pidItem->DuplicateItem)
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "DUPLICATE ITEM FOUND", QOR_UPL_STORE_REPLACE);
    giItemsCreatedFailed++;
    std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s FAILED", szAction);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_create_item( failed )");
    return iStatus;
  }
  if (pidItem->DuplicateItem) {
    qor_copy_text(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "USING DUPLICATE ITEM");
  } else {
    std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%sD", szAction);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
  /* an item taken over in another letter case existed before the line: it
  ** is a found item, whose details are written only as an update would */
  giNewItem = pidItem->DuplicateItem ? 0 : 1;
  QOR_TRACE_LEAVE();
  return 0;
}

/* The id is taken: the item that holds it in another letter case is used
** when USE ITEMS WITH DIFF CASE is on. */
static int take_over_item_with_other_case(QOR_UPL_item_data_t *pidItem) {
  tag_t tItemTmp = NULLTAG;
  int iStatus = QOR_CALL(ITEM_find_item(pidItem->ItemID, &tItemTmp));
  if (iStatus != 0 || tItemTmp == NULLTAG) {
    QOR_UPL_store_itk_errors(iStatus != 0 ? iStatus : ITEMS_ID_TAKEN,
                             "ITEM_create_item failed due to duplicate item ID with diff case!",
                             __FILE__, __LINE__);
    return iStatus != 0 ? iStatus : ITEMS_ID_TAKEN;
  }
  char szExistingID[ITEM_id_size_c + 1] = "";
  iStatus = QOR_CALL(ITEM_ask_id(tItemTmp, szExistingID));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ITEM_ask_id failed!", __FILE__, __LINE__);
    return iStatus;
  }
  pidItem->DuplicateItem = 1;
  std::snprintf(gszMsg, sizeof gszMsg, "Duplicate ID '%s'", szExistingID);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  std::snprintf(gszMsg, sizeof gszMsg,
                "The item ID '%s' was not found using case sensitive search.", pidItem->ItemID);
  QOR_STORE_WARNING(gszMsg);
  std::snprintf(gszMsg, sizeof gszMsg, "Actual existing item ID = '%s'.", szExistingID);
  QOR_STORE_WARNING(gszMsg);
  if (giUseItemsWithDiffCase == 0) {
    QOR_UPL_store_error("Not continuing with this item!  Item ID case does not match!");
    QOR_UPL_store_error(
        "NOTE: Set CFG option USE ITEMS WITH DIFF CASE = ON to use items with diff case IDs.");
    return ITEMS_ID_TAKEN;
  }
  QOR_STORE_WARNING("Continuing with this item!");
  pidItem->ItemTag = tItemTmp;
  return 0;
}

/* The id is held by an identifier: the line fails, naming it. */
static int report_identifier_clash(QOR_UPL_item_data_t *pidItem) {
  int iIdCount = 0;
  tag_t *ptIdentifiers = nullptr;
  int iStatus =
      QOR_CALL(IDFR_find_identifiers(pidItem->ItemID, NULLTAG, &iIdCount, &ptIdentifiers));
  if (iStatus != 0 || iIdCount == 0) {
    MEM_free(ptIdentifiers);
    QOR_UPL_store_itk_errors(iStatus != 0 ? iStatus : ITEMS_ID_HELD_BY_IDENTIFIER,
                             "ITEM_create_item failed due to duplicate identifier with diff case!",
                             __FILE__, __LINE__);
    return iStatus != 0 ? iStatus : ITEMS_ID_HELD_BY_IDENTIFIER;
  }
  char *pszExistingID = nullptr;
  iStatus = QOR_CALL(IDFR_ask_id(ptIdentifiers[0], &pszExistingID));
  MEM_free(ptIdentifiers);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "IDFR_ask_id failed!", __FILE__, __LINE__);
    return iStatus;
  }
  pidItem->DuplicateItem = 1;
  std::snprintf(gszMsg, sizeof gszMsg, "Duplicate Identifier ID '%s'", pszExistingID);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  std::snprintf(gszMsg, sizeof gszMsg,
                "The item ID '%s' was not found using case sensitive search.", pidItem->ItemID);
  QOR_UPL_store_error(gszMsg);
  std::snprintf(gszMsg, sizeof gszMsg, "Due to existing Identifier ID = '%s'.", pszExistingID);
  QOR_UPL_store_error(gszMsg);
  QOR_UPL_store_error("Can't continue with this item!");
  MEM_free(pszExistingID);
  return ITEMS_ID_HELD_BY_IDENTIFIER;
}

/* A new item whose properties could not all be set or saved, or that could
** not be put into its folder, is removed again with its revision and
** master forms, so that the line fed back from the repeat file makes it
** whole instead of finding it without them. The
** caller counts the failed creation; an item that cannot be removed stays
** without the line's properties, which the notes column says, unless it
** is left to an open mark of the line's work, which takes it back. */
static void remove_unfinished_item(QOR_UPL_item_data_t *pidItem) {
  /* the unsaved property values are dropped, so no later save stores half of them */
  QOR_CALL(AOM_refresh(pidItem->ItemTag, FALSE));
  if (pidItem->RevTag != NULLTAG) QOR_CALL(AOM_refresh(pidItem->RevTag, FALSE));
  int iMade = 1, iNotKept = 0;
  const QOR_UPL_made_counts_t mcOwn = {&iMade, &iNotKept, nullptr};
  bool bLeft = false;
  if (QOR_UPL_remove_new_item_or_leave(pidItem->ItemTag, "The new item could not be removed again!",
                                       &mcOwn, 0, &bLeft) != 0) {
    if (bLeft) return;
    std::snprintf(gszMsg, sizeof gszMsg, "ITEM '%s' EXISTS WITHOUT THE LINE'S PROPERTIES",
                  pidItem->ItemID);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    return;
  }
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "ITEM REMOVED", QOR_UPL_STORE_LIST);
  pidItem->ItemTag = NULLTAG;
  pidItem->RevTag = NULLTAG;
}

/* Puts the new item into the line's folder (or, failing that, the Newstuff
** folder as PUT FAILS IN NEWSTUFF asks): 0, or the placing's status when
** it is in no folder (an error of the line, recorded by the placing or
** here). */
static int place_new_item(QOR_UPL_item_data_t *pidItem) {
  int iErrors = giErrorCount;
  int iStatus = QOR_UPL_FL_file_new_object(pidItem->ItemTag, &gpszLineFolderName);
  if (iStatus != 0 && giErrorCount == iErrors)
    QOR_UPL_store_error("The new item could not be put into its folder!");
  return iStatus;
}

/* The line's general property columns onto the new item and revision, the
** save, then the line's folder: a new item that fails one of them goes
** again. */
static int complete_new_item(QOR_UPL_item_data_t *pidItem) {
  int iStatus = 0;
  if (QOR_UPL_process_general_properties("I", pidItem->ItemTag, NULLTAG, 0) != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SET ITEM PROPS Error(s)", QOR_UPL_STORE_APPEND);
    iStatus = -1;
  }
  if (QOR_UPL_process_general_properties("R", pidItem->RevTag, NULLTAG, 0) != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SET REV PROPS Error(s)", QOR_UPL_STORE_APPEND);
    iStatus = -1;
  }
  if (iStatus == 0) {
    iStatus = QOR_CALL(ITEM_save_item(pidItem->ItemTag));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "ITEM_save_item failed!", __FILE__, __LINE__);
  }
  if (iStatus == 0) iStatus = place_new_item(pidItem);
  if (iStatus != 0) {
    remove_unfinished_item(pidItem);
    return iStatus;
  }
  giItemsCreated++;
  return 0;
}

int create_new_item(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("create_new_item");
  tag_t tItemType = NULLTAG;
  int iStatus = QOR_CALL(VXTYPE_find_type(pidItem->ItemType, "Item", &tItemType));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "VXTYPE_find_type failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("create_new_item( type lookup failed )");
    return iStatus;
  }
  if (tItemType == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "Invalid Item Type [%s]!", pidItem->ItemType);
    QOR_UPL_store_error(gszMsg);
    QOR_TRACE_LEAVE("create_new_item( invalid item type )");
    return ITEMS_UNKNOWN_TYPE;
  }

  iStatus = QOR_UPL_ITEMS_create_new_item_object(pidItem);
  switch (iStatus) {
    case 0: iStatus = complete_new_item(pidItem); break;
    case ITEMS_UNKNOWN_TYPE:
      QOR_UPL_store_itk_errors(iStatus, "QOR_UPL_ITEMS_create_new_item_object failed!", __FILE__,
                               __LINE__);
      std::snprintf(gszMsg, sizeof gszMsg, "Invalid Item Type [%s]!", pidItem->ItemType);
      QOR_UPL_store_error(gszMsg);
      break;
    case ITEMS_ID_TAKEN: iStatus = take_over_item_with_other_case(pidItem); break;
    case ITEMS_ID_HELD_BY_IDENTIFIER: iStatus = report_identifier_clash(pidItem); break;
    default:
      QOR_UPL_store_itk_errors(iStatus, "QOR_UPL_ITEMS_create_new_item_object failed!", __FILE__,
                               __LINE__);
      break;
  }
  QOR_TRACE("create_new_item status = [%d]\n", iStatus);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The mandatory property columns of the four create inputs, in order; the
** first non-zero count ends the creation. */
static int write_mandatory_properties(QOR_VXO_item_create_data_t *pciidData) {
  struct {
    const char *pszCode;
    CREATE_INPUT_object_data_t *pciod;
    int iMasterForm;
  } aInputs[] = {{"I", &pciidData->ciodItemData, 0},
                 {"R", &pciidData->ciodRevData, 0},
                 {"IM", &pciidData->ciodItemMasterData, 1},
                 {"RM", &pciidData->ciodRevMasterData, 1}};
  for (const auto &input : aInputs) {
    if (input.iMasterForm && !pciidData->lMasterForms) continue;
    int iStatus = QOR_UPL_process_new_obj_mand_properties(input.pszCode, input.pciod->szTypeName,
                                                          input.pciod->szTypeName,
                                                          input.pciod->tCreateInput, NULLTAG);
    if (iStatus != 0) return iStatus;
  }
  return 0;
}

int QOR_UPL_ITEMS_create_new_item_object(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_create_new_item_object");
  QOR_VXO_item_create_data_t ciidData;
  std::memset(&ciidData, 0, sizeof ciidData);
  QOR_VXO_create_item_init(&ciidData, pidItem->ItemType); /* the type was checked before */
  /* the ids and the name (the Name cell, else the item id) go in first, so
  ** that a mandatory column of the name (or of another property) puts its
  ** own value in their place */
  const char *pszName = item_pos.Name != 0 ? gaszFields[item_pos.Name] : pidItem->ItemID;
  int iStatus = QOR_VXO_create_item_input_objects(&ciidData);
  if (iStatus == 0)
    iStatus = QOR_VXO_fill_item_inputs(&ciidData, pidItem->ItemID, pidItem->RevID, pszName, "");
  if (iStatus == 0) iStatus = write_mandatory_properties(&ciidData);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_create_new_item_object( inputs )");
    return iStatus;
  }
  iStatus = QOR_VXO_create_object(&ciidData.ciodItemData);
  if (iStatus == ITEMS_UNKNOWN_TYPE || iStatus == ITEMS_ID_TAKEN ||
      iStatus == ITEMS_ID_HELD_BY_IDENTIFIER) {
    /* refusals the caller reports in its own words */
    EMH_clear_last_error(iStatus);
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_create_new_item_object( refused )");
    return iStatus;
  }
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_UPL_ITEMS_create_new_item_object failed", __FILE__,
                             __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_create_new_item_object( create failed )");
    return iStatus;
  }
  pidItem->ItemTag = ciidData.ciodItemData.tNewObject;
  QOR_CALL(ITEM_ask_latest_rev(pidItem->ItemTag, &pidItem->RevTag));
  giNewItem = 1;
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_ITEMS_generate_basic_item_id(const char *pszItemType, char **ppszNewID) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_generate_basic_item_id");
  *ppszNewID = nullptr;
  tag_t tItemType = NULLTAG;
  QOR_CALL(VXTYPE_find_type(pszItemType != nullptr ? pszItemType : "", "Item", &tItemType));
  EMH_clear_errors(); /* a failed type lookup is not reported */
  logical lModifiableID = FALSE;
  int iStatus = QOR_CALL(USER_new_item_id(NULLTAG, tItemType, &lModifiableID, ppszNewID));
  if (iStatus != 0 || *ppszNewID == nullptr) {
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "new_item_id failed!", __FILE__, __LINE__);
    } else {
      QOR_UPL_store_error("new_item_id failed!");
    }
  }
  QOR_TRACE("New basic item id = [%s]\n", *ppszNewID != nullptr ? *ppszNewID : "NULL");
  QOR_TRACE_LEAVE();
  return iStatus;
}

void QOR_UPL_ITEMS_log_new_item_id(const char *pszNewID) {
  if (fNewItemIDsFile == nullptr) {
    QOR_TRACE("%s", "fNewItemIDsFile == NULL!\n");
    return;
  }
  if (fld_pos.AutoItemIDMapping != 0) {
    std::fprintf(fNewItemIDsFile, "%s%s%s\n", pszNewID, gszFieldSeparator,
                 gaszFields[fld_pos.AutoItemIDMapping]);
  } else {
    std::fprintf(fNewItemIDsFile, "%s\n", pszNewID);
  }
}

/* The folders engine's placement of an object, for the record's item. */
int add_to_folder(QOR_UPL_item_data_t *pidItem, char **ppszFolder) {
  return QOR_UPL_FL_add_object_to_folder(pidItem->ItemTag, ppszFolder);
}
