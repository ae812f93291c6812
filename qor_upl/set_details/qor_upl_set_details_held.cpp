/*
** Object details: what a found object holds of the line's detail columns
** (see qor_upl_set_details_held.h).
*/
#include "qor_upl_set_details_held.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_status_functions.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/wsom.h"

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

/* The cell at the position, "" when the header lacks the column. */
static const char *effectivity_cell(int iPosition) {
  return iPosition > 0 ? gaszFields[iPosition] : "";
}

static bool same_date(const date_t &dOne, const date_t &dOther) {
  return dOne.year == dOther.year && dOne.month == dOther.month && dOne.day == dOther.day &&
         dOne.hour == dOther.hour && dOne.minute == dOther.minute &&
         dOne.second == dOther.second;
}

/* A unit cell read as the status step reads it: a whole number from 0. */
static bool read_unit_cell(const char *pszCell, int *piUnit) {
  char *pszEnd = nullptr;
  long lUnit = std::strtol(pszCell, &pszEnd, 10);
  if (pszEnd == pszCell || *pszEnd != '\0' || lUnit < 0 || lUnit > 2147483647L) return false;
  *piUnit = static_cast<int>(lUnit);
  return true;
}

/* The attribute id of an effectivity's attribute. */
static tag_t effectivity_attr(const char *pszName) {
  tag_t tAttr = NULLTAG;
  int iStatus = QOR_CALL(POM_attr_id_of_attr(pszName, "Effectivity", &tAttr));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return tAttr;
}

/* Whether the effectivity has the id and the end item the line gives. */
static bool effectivity_has_line_names(tag_t tEff) {
  const char *pszId = effectivity_cell(fld_pos.EffID);
  if (pszId[0] != '\0' && !QOR_UPL_holds_text_as(AOM_ask_value_string, tEff, "effectivity_id",
                                                  pszId))
    return false;
  const char *pszEndItem = effectivity_cell(fld_pos.EffEndItem);
  if (pszEndItem[0] == '\0') return true;
  tag_t tEndItem = NULLTAG;
  int iStatus = QOR_CALL(AOM_ask_value_tag(tEff, "end_item", &tEndItem));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && tEndItem != NULLTAG &&
         QOR_UPL_holds_text_as(AOM_ask_value_string, tEndItem, "item_id", pszEndItem);
}

/* The range the line's effectivity cells ask for: by dates when the
** EffStartDate cell is given, else by units when the UnitStart cell is;
** an empty end cell leaves it open upwards. bReadable false: a cell that
** is no date or unit, which nothing holds. */
typedef struct {
  bool bAsked, bDates, bOpen, bReadable;
  date_t adLine[2];
  int aiLine[2];
} line_range_t;

static line_range_t line_range(void) {
  line_range_t range = {};
  range.bDates = effectivity_cell(fld_pos.EffStartDate)[0] != '\0';
  const bool bUnits = !range.bDates && effectivity_cell(fld_pos.UnitStart)[0] != '\0';
  range.bAsked = range.bDates || bUnits;
  range.bReadable = true;
  if (!range.bAsked) return range;
  const int iEndColumn = range.bDates ? fld_pos.EffEndDate : fld_pos.UnitEnd;
  range.bOpen = effectivity_cell(iEndColumn)[0] == '\0';
  if (range.bDates)
    range.bReadable = read_date_field(fld_pos.EffStartDate, &range.adLine[0]) == 0 &&
                      (range.bOpen || read_date_field(iEndColumn, &range.adLine[1]) == 0);
  else
    range.bReadable = read_unit_cell(effectivity_cell(fld_pos.UnitStart), &range.aiLine[0]) &&
                      (range.bOpen || read_unit_cell(effectivity_cell(iEndColumn), &range.aiLine[1]));
  return range;
}

/* Whether the effectivity lists the line's range: a start and, with an end
** cell, that end closed, else open upwards. No start cell: no range asked. */
static bool effectivity_has_line_range(tag_t tEff, const line_range_t &range) {
  if (!range.bAsked) return true;
  if (!range.bReadable) return false;
  const bool bDates = range.bDates, bOpen = range.bOpen;
  int iKind = 0;
  if (QOR_CALL(AOM_ask_value_int(tEff, "range_kind", &iKind)) != 0 || iKind != (bDates ? 2 : 1))
    return false;
  tag_t tValues = effectivity_attr(bDates ? "date_values" : "unit_values");
  tag_t tOpenEnds = effectivity_attr("open_ends");
  int iCount = 0;
  if (QOR_CALL(POM_length_of_attr(tEff, tOpenEnds, &iCount)) != 0 || iCount == 0) return false;
  char **ppszOpen = nullptr;
  int *piUnits = nullptr;
  date_t *pdDates = nullptr;
  logical *plNull = nullptr, *plEmpty = nullptr, *plNull2 = nullptr, *plEmpty2 = nullptr;
  int iStatus = QOR_CALL(POM_ask_attr_strings(tEff, tOpenEnds, 0, iCount, &ppszOpen, &plNull,
                                              &plEmpty));
  if (iStatus == 0)
    iStatus = bDates ? QOR_CALL(POM_ask_attr_dates(tEff, tValues, 0, 2 * iCount, &pdDates,
                                                   &plNull2, &plEmpty2))
                     : QOR_CALL(POM_ask_attr_ints(tEff, tValues, 0, 2 * iCount, &piUnits,
                                                  &plNull2, &plEmpty2));
  bool bHeld = false;
  for (int i = 0; iStatus == 0 && i < iCount && !bHeld; i++) {
    const char *pszOpen = qor_text_or_empty(ppszOpen[i]);
    bool bStart = bDates ? same_date(pdDates[2 * i], range.adLine[0])
                         : piUnits[2 * i] == range.aiLine[0];
    bool bEnd = bOpen ? std::strcmp(pszOpen, "UP") == 0
                      : pszOpen[0] == '\0' && (bDates ? same_date(pdDates[2 * i + 1], range.adLine[1])
                                                       : piUnits[2 * i + 1] == range.aiLine[1]);
    bHeld = bStart && bEnd;
  }
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  if (ppszOpen != nullptr)
    for (int i = 0; i < iCount; i++) MEM_free(ppszOpen[i]);
  for (void *pMemory : {static_cast<void *>(ppszOpen), static_cast<void *>(piUnits),
                        static_cast<void *>(pdDates), static_cast<void *>(plNull),
                        static_cast<void *>(plEmpty), static_cast<void *>(plNull2),
                        static_cast<void *>(plEmpty2)})
    MEM_free(pMemory);
  return bHeld;
}

/* Whether one of the status' effectivity objects has the line's range, id
** and end item: the form of the platform's v7 mode. */
static bool status_lists_line_effectivity(tag_t tStatus) {
  int iEffs = 0;
  tag_t *ptEffs = nullptr;
  int iStatus = QOR_CALL(WSOM_status_ask_effectivities(tStatus, &iEffs, &ptEffs));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  bool bHeld = false;
  const line_range_t range = iStatus == 0 && iEffs > 0 ? line_range() : line_range_t{};
  for (int j = 0; iStatus == 0 && j < iEffs && !bHeld; j++)
    bHeld = effectivity_has_line_range(ptEffs[j], range) && effectivity_has_line_names(ptEffs[j]);
  MEM_free(ptEffs);
  return bHeld;
}

/* One of the status' own effectivity attributes, as stored: an integer
** into piValue or a date into pdValue (the other null); a value never set
** reads as -1 or the empty date. False when it cannot be read. */
static bool read_status_attr(tag_t tStatus, const char *pszName, int *piValue, date_t *pdValue) {
  logical lNull = FALSE, lEmpty = FALSE;
  tag_t tAttr = NULLTAG;
  int iStatus = QOR_CALL(POM_attr_id_of_attr(pszName, QOR_STATUS_CLASS_REL_STATUS, &tAttr));
  if (iStatus == 0)
    iStatus = piValue != nullptr
                  ? QOR_CALL(POM_ask_attr_int(tStatus, tAttr, piValue, &lNull, &lEmpty))
                  : QOR_CALL(POM_ask_attr_date(tStatus, tAttr, pdValue, &lNull, &lEmpty));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  if (iStatus == 0 && lNull) {
    if (piValue != nullptr) *piValue = -1;
    else *pdValue = null_date;
  }
  return iStatus == 0;
}

/* Whether the status' own four effectivity attributes hold the line's
** range, the form outside the platform's v7 mode: its start and its end,
** an open end being the empty date or the unit -1. That form holds no id
** and no end item, so a line giving either is not held. */
static bool status_attrs_hold_line_effectivity(tag_t tStatus) {
  if (effectivity_cell(fld_pos.EffID)[0] != '\0' || effectivity_cell(fld_pos.EffEndItem)[0] != '\0')
    return false;
  const line_range_t range = line_range();
  if (!range.bAsked) return true;
  if (!range.bReadable) return false;
  if (range.bDates) {
    date_t adHeld[2] = {};
    return read_status_attr(tStatus, QOR_STATUS_RS_ATTR_START_DATE, nullptr, &adHeld[0]) &&
           read_status_attr(tStatus, QOR_STATUS_RS_ATTR_END_DATE, nullptr, &adHeld[1]) &&
           same_date(adHeld[0], range.adLine[0]) &&
           same_date(adHeld[1], range.bOpen ? null_date : range.adLine[1]);
  }
  int aiHeld[2] = {0, 0};
  return read_status_attr(tStatus, QOR_STATUS_RS_ATTR_SN_START, &aiHeld[0], nullptr) &&
         read_status_attr(tStatus, QOR_STATUS_RS_ATTR_SN_END, &aiHeld[1], nullptr) &&
         aiHeld[0] == range.aiLine[0] && aiHeld[1] == (range.bOpen ? -1 : range.aiLine[1]);
}

bool QOR_UPL_holds_line_effectivity(tag_t tObject) {
  int iStatuses = 0;
  tag_t *ptStatuses = nullptr;
  int iStatus = QOR_STATUS_get_object_status(tObject, &iStatuses, &ptStatuses);
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  const bool bObjects = QOR_STATUS_writes_v7_effectivity();
  bool bHeld = false;
  for (int i = 0; iStatus == 0 && i < iStatuses && !bHeld; i++)
    bHeld = bObjects ? status_lists_line_effectivity(ptStatuses[i])
                     : status_attrs_hold_line_effectivity(ptStatuses[i]);
  MEM_free(ptStatuses);
  return bHeld;
}

std::vector<int> QOR_UPL_effectivity_columns_given(void) {
  std::vector<int> viGiven;
  for (int iColumn : {fld_pos.EffStartDate, fld_pos.EffEndDate, fld_pos.UnitStart, fld_pos.UnitEnd,
                      fld_pos.EffID, fld_pos.EffEndItem})
    if (iColumn > 0 && gaszFields[iColumn][0] != '\0') viGiven.push_back(iColumn);
  return viGiven;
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
    const char *pszOwnText =
        bTogether && reads_own_text(column) ? qor_text_or_empty(vpszTexts[iText++]) : nullptr;
    bool bHolds;
    /* a column with modifiers holds the value the writer would make of it */
    if (gfdFieldData[column.iPosition].pfpFieldProps != nullptr && column.pfnAsk != nullptr)
      bHolds = QOR_UPL_property_holds_cell(tObject, NULLTAG, column.pszProperty, "",
                                           column.iPosition);
    else if (pszOwnText != nullptr)
      bHolds = std::strcmp(pszOwnText, pszCell) == 0;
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

void QOR_UPL_stop_at_first_of_columns(std::vector<int> viPositions, const char *pszMode,
                                      const std::string &sReason) {
  viPositions.erase(std::remove_if(viPositions.begin(), viPositions.end(),
                                   [](int iPosition) { return iPosition <= 0; }),
                    viPositions.end());
  if (viPositions.empty()) return;
  const int iFirst = *std::min_element(viPositions.begin(), viPositions.end());
  const std::string sWhy = sReason + ", so the values of " +
                           QOR_UPL_held_column_names(std::move(viPositions)) + " are never taken";
  QOR_UPL_stop_at_unused_column(gaszFieldNames[iFirst], iFirst, pszMode, sWhy.c_str());
}
