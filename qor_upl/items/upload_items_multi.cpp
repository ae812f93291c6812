/*
** The search for items by name (SEARCH FOR ITEMS BY = NAME:<column>): a
** data line names a value, and every item whose name equals it is updated,
** handed to the mode's per-object step and given its revision lookup and
** update; when none has the name (or, with MATCH ITEM BY NAME AND ID, none
** has it as its id too), one item is created from the line's ItemID.
**
** State written here (sSearch, process-wide): the option's search type and
** parameters and the named column's position, read at the first search of
** the run and kept; QOR_UPL_ITEMS_reset_search_state forgets them.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "files/upload_files_engine.h"
#include "qor_lib_pom_searches.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "upload_items_internal.h"
#include "velmora/wsom.h"

#define SEARCH_OPTION "SEARCH FOR ITEMS BY"

static struct {
  int iParsed;           /* the option was split at the first search */
  std::string strType;   /* the text before the first ":" */
  std::string strParams; /* the text after it */
  int iNameField;        /* the named column's position; 0 until found */
} sSearch;

void QOR_UPL_ITEMS_reset_search_state(void) {
  sSearch.iParsed = 0;
  sSearch.strType.clear();
  sSearch.strParams.clear();
  sSearch.iNameField = 0;
}

static const char *search_option_value(void) {
  return gpszSearchForItemsBy != nullptr ? gpszSearchForItemsBy : "";
}

int QOR_UPL_ITEMS_find_items_by_name(int *piCount, tag_t **pptItems, const char *pszFieldName) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_find_items_by_name");
  if (pszFieldName == nullptr || *pszFieldName == '\0') {
    write_msgf(
        "\n** ERROR: No field named defined in the option '%s = %s'!\n"
        "   Option value should contain 'NAME:<field_name>'.\n\n",
        SEARCH_OPTION, search_option_value());
    QOR_UPL_logout_and_exit();
  }
  if (sSearch.iNameField == 0) {
    sSearch.iNameField = QOR_UPL_find_field(pszFieldName);
    if (sSearch.iNameField == 0) {
      write_msgf(
          "\n** ERROR: Could not find the field '%s' as defined in the option '%s = %s'!\n\n",
          pszFieldName, SEARCH_OPTION, search_option_value());
      QOR_UPL_logout_and_exit();
    }
  }
  const char *pszName = gaszFields[sSearch.iNameField];
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Item", QOR_UPL_STORE_REPLACE);
  if (pszName[0] == '\0') {
    /* an empty cell names no item: it would match every unnamed one */
    std::snprintf(gszMsg, sizeof gszMsg, "No value to search items by in the field '%s'!",
                  pszFieldName);
    QOR_UPL_store_error(gszMsg);
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_find_items_by_name( empty value )");
    return QOR_UPL_ITEMS_NO_SEARCH_VALUE;
  }
  int iStatus = QOR_PSRCH_find_items_by_name(pszName, piCount, pptItems);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The searches by type; the only one is by name. */
typedef int (*item_search_t)(int *piCount, tag_t **pptItems, const char *pszParams);
static const struct {
  const char *pszType;
  item_search_t pfSearch;
} saItemSearches[] = {
    {"NAME", QOR_UPL_ITEMS_find_items_by_name},
};

int QOR_UPL_ITEMS_find_items(int *piCount, tag_t **pptItems) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_find_items");
  *piCount = 0;
  *pptItems = nullptr;
  if (!sSearch.iParsed) {
    std::string strValue = search_option_value();
    size_t colon = strValue.find(':');
    sSearch.strType = strValue.substr(0, colon);
    sSearch.strParams = colon == std::string::npos ? "" : strValue.substr(colon + 1);
    sSearch.iParsed = 1;
  }
  for (const auto &search : saItemSearches) {
    if (sSearch.strType == search.pszType) {
      int iStatus = search.pfSearch(piCount, pptItems, sSearch.strParams.c_str());
      QOR_TRACE_LEAVE();
      return iStatus;
    }
  }
  write_msgf("\n** ERROR: Unknown item search type '%s'!\n\n", sSearch.strType.c_str());
  QOR_UPL_logout_and_exit();
}

/* The mode's work on each object that the search found or created: only
** the datasets mode has one, its datasets under the item or revision. */
int QOR_UPL_ITEMS_process_module_for_object(QOR_UPL_item_data_t *pidItem, int iKind) {
  QOR_TRACE("Per-object step of mode [%s] on [%s], kind %d\n", gpszMode != nullptr ? gpszMode : "",
            pidItem->ItemID, iKind);
  if (gpszMode != nullptr && std::strcmp(gpszMode, "DATASETS") == 0)
    QOR_UPL_FILES_process_dataset(pidItem, iKind);
  return 0;
}

/* One failed step of the line: counted, and an error of the line when the
** step recorded none, so that the line lands in the repeat file. */
static void count_failure(int *piFailures, const char *pszWord) {
  (*piFailures)++;
  if (!giLineRepeated) QOR_UPL_store_error(pszWord);
}

/* One item the search found: its row, then its revision's row one level
** deeper. *piUpdateRev is the line's revision update switch, which the
** revision lookup may change; *pbMatched is set when the item's id is its
** name and MATCH ITEM BY NAME AND ID is on. The failures of its steps. */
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
  QOR_UPL_ITEMS_process_module_for_object(pidItem, 1);

  gpolOutputLine->iIndent++;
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
  QOR_UPL_write_line();
  QOR_UPL_ITEMS_process_module_for_object(pidItem, 2);
  gpolOutputLine->iIndent--;
  return iFailures;
}

/* The line's new item, when the search found none to use: created from the
** ItemID column, then updated with its first revision. Its failures. */
static int create_line_item(QOR_UPL_create_options_t *pco, char *pszMsg) {
  QOR_UPL_item_data_t idNew;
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
    return iFailures;
  }
  if (giNewItem) {
    if (QOR_UPL_ITEMS_update_item(&idNew, pszMsg) != 0) count_failure(&iFailures, "ITEM Errors");
    QOR_UPL_ITEMS_process_module_for_object(&idNew, 1);
    if (QOR_UPL_ITEMS_update_rev(&idNew, pszMsg) != 0) count_failure(&iFailures, "REV Errors");
    QOR_UPL_ITEMS_process_module_for_object(&idNew, 2);
  } else if (idNew.DuplicateItem && pco->UpdateItems) {
    /* the item that holds the id in another letter case: updated as found */
    if (QOR_UPL_ITEMS_update_item(&idNew, pszMsg) != 0)
      count_failure(&iFailures, "ITEM UPDATE Failed");
    QOR_UPL_ITEMS_process_module_for_object(&idNew, 1);
  }
  return iFailures;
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
  for (int i = 0; i < *piCount; i++) {
    gpolOutputLine->iIndent = iBaseIndent;
    giNewItem = 0;
    giNewRev = 0; /* a revision made for the item before is not this one's */
    QOR_UPL_clear_line();
    std::snprintf(gszMsg, sizeof gszMsg, "Item %d/%d", i + 1, *piCount);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_REPLACE);
    if (i == 0) {
      std::snprintf(gszMsg, sizeof gszMsg, "BY '%s'", search_option_value());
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
  if (bCreate) {
    gpolOutputLine->iIndent = iBaseIndent;
    iFailures += create_line_item(pco, pszMsg);
  } else if (*piCount == 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO ITEMS FOUND", QOR_UPL_STORE_LIST);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "CREATE ITEMS is OFF", QOR_UPL_STORE_LIST);
  }
  QOR_UPL_write_line();
  QOR_TRACE_LEAVE();
  return iFailures;
}
