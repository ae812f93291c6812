/*
** The search for items by name (SEARCH FOR ITEMS BY = NAME:<column>): a
** data line names a value, and the search finds every item whose name
** equals it. What a line does with the items found (updates, the mode's
** per-object step, the item created when none matched) is the items
** mode's line, QOR_UPL_ITEMS_process_multi_items in upload_items.cpp.
**
** State written here (sSearch, process-wide): the option's search type and
** parameters and the named column's position, read at the first search of
** the run and kept; QOR_UPL_ITEMS_reset_search_state forgets them.
*/
#include <cstdio>
#include <cstring>
#include <string>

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

const char *QOR_UPL_ITEMS_search_value(void) {
  return sSearch.iNameField > 0 ? gaszFields[sSearch.iNameField] : "";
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
