/*
** Object details: what a found object holds of the line's detail columns
** (see qor_upl_set_details_held.h).
*/
#include "qor_upl_set_details_held.h"

#include <algorithm>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_header.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_functions.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

bool QOR_UPL_holds_text_as(QOR_UPL_ask_text_fn_t pfnAsk, tag_t tObject, const char *pszProperty,
                           const char *pszText) {
  char *pszValue = nullptr;
  int iStatus = QOR_CALL(pfnAsk(tObject, pszProperty, &pszValue));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  bool bHolds = iStatus == 0 && std::strcmp(qor_text_or_empty(pszValue), pszText) == 0;
  MEM_free(pszValue);
  return bHolds;
}

bool QOR_UPL_holds_column_date(tag_t tObject, const char *pszProperty, int iPosition) {
  date_t dCell, dStored;
  std::memset(&dCell, 0, sizeof dCell);
  std::memset(&dStored, 0, sizeof dStored);
  if (read_date_field(iPosition, &dCell) != 0) return false;
  int iStatus = QOR_CALL(AOM_ask_value_date(tObject, pszProperty, &dStored));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && dCell.year == dStored.year && dCell.month == dStored.month &&
         dCell.day == dStored.day && dCell.hour == dStored.hour && dCell.minute == dStored.minute &&
         dCell.second == dStored.second;
}

bool QOR_UPL_holds_status(tag_t tObject, const char *pszCell) {
  int iCount = 0;
  tag_t *ptStatuses = nullptr;
  bool bUnrelease = std::strcmp(pszCell, "UNRELEASE") == 0;
  int iStatus = bUnrelease
                    ? QOR_STATUS_get_object_status(tObject, &iCount, &ptStatuses)
                    : QOR_STATUS_get_object_status_by_name(tObject, pszCell, &iCount, &ptStatuses);
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  MEM_free(ptStatuses);
  return iStatus == 0 && (bUnrelease ? iCount == 0 : iCount > 0);
}

bool QOR_UPL_new_object_holds_text(const char *pszProperty, const char *pszText) {
  const char *pszOfMember = std::strcmp(pszProperty, "owning_group") == 0 ? "group"
                            : std::strcmp(pszProperty, "owning_user") == 0 ||
                                    std::strcmp(pszProperty, "last_mod_user") == 0
                                ? "user"
                                : nullptr;
  if (pszOfMember == nullptr) return false;
  tag_t tMember = NULLTAG;
  int iStatus = QOR_CALL(POM_ask_member(&tMember));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && tMember != NULLTAG &&
         QOR_UPL_holds_text_as(AOM_UIF_ask_value, tMember, pszOfMember, pszText);
}

/* Whether a column's property reads as the object's own text, which
** several columns of one object read together. */
static bool reads_own_text(const QOR_UPL_held_column_t &column) {
  return column.pfnAsk == AOM_ask_value_string && column.iPosition > 0 &&
         gaszFields[column.iPosition][0] != '\0';
}

/* The texts of the columns of the table that read as the object's own
** texts (reads_own_text), in table order, read with one call; false when
** there are fewer than two or the call failed (each is then read alone, so
** that one that cannot be read is the only one not held). */
static bool read_own_texts(tag_t tObject, const QOR_UPL_held_column_t *paColumns, int iCount,
                           std::vector<char *> *pvpszTexts) {
  std::vector<const char *> vpszProperties;
  for (int i = 0; i < iCount; i++)
    if (reads_own_text(paColumns[i])) vpszProperties.push_back(paColumns[i].pszProperty);
  if (vpszProperties.size() < 2) return false;
  char **ppszTexts = nullptr;
  int iStatus = QOR_CALL(AOM_ask_string_values(tObject, (int)vpszProperties.size(),
                                               vpszProperties.data(), &ppszTexts));
  if (iStatus != 0) {
    EMH_clear_last_error(iStatus);
    return false;
  }
  pvpszTexts->assign(ppszTexts, ppszTexts + vpszProperties.size());
  MEM_free(ppszTexts);
  return true;
}

void QOR_UPL_add_columns_not_held(tag_t tObject, const QOR_UPL_held_column_t *paColumns, int iCount,
                                  std::vector<int> *pvPositions) {
  std::vector<char *> vpszTexts;
  bool bTogether = read_own_texts(tObject, paColumns, iCount, &vpszTexts);
  size_t iText = 0;
  for (int i = 0; i < iCount; i++) {
    const QOR_UPL_held_column_t &column = paColumns[i];
    if (column.iPosition <= 0 || gaszFields[column.iPosition][0] == '\0') continue;
    const char *pszCell = gaszFields[column.iPosition];
    bool bHolds;
    if (bTogether && reads_own_text(column))
      bHolds = std::strcmp(qor_text_or_empty(vpszTexts[iText++]), pszCell) == 0;
    else if (column.pfnAsk != nullptr)
      bHolds = QOR_UPL_holds_text_as(column.pfnAsk, tObject, column.pszProperty, pszCell);
    else
      bHolds = QOR_UPL_holds_column_date(tObject, column.pszProperty, column.iPosition);
    if (!bHolds) pvPositions->push_back(column.iPosition);
  }
  for (char *pszText : vpszTexts) MEM_free(pszText);
}

std::string QOR_UPL_held_column_names(std::vector<int> viPositions) {
  std::sort(viPositions.begin(), viPositions.end());
  viPositions.erase(std::unique(viPositions.begin(), viPositions.end()), viPositions.end());
  std::string sColumns;
  for (int iPosition : viPositions)
    sColumns += (sColumns.empty() ? "" : ", ") + std::string(gaszFieldNames[iPosition]);
  return sColumns;
}
