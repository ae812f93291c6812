/*
** Object details: date columns. Dates come as text in DATE FORMAT and are
** parsed with the platform's date functions, and written back as text in
** VX DATE FORMAT where a text is wanted.
**
** The creation and modification dates of a line are each remembered per
** line and column: every object of the line that names the same column
** gets the date read once, and an object that names another date column
** (a dataset's own column beside the item's) gets that column's date.
*/
#include <cstdio>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_bypass.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details.h"
#include "velmora/date.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

static const char *text_of(const char *pszText) { return pszText != nullptr ? pszText : ""; }

/* A converted text that does not fit the 32-byte buffer is a failed
** conversion, never cut. */
int QOR_UPL_reformat_date_string(const char *pszOldDateStr, char szNewDate[QOR_UPL_DATE_TEXT_SIZE],
                                 date_t *pdDate) {
  QOR_TRACE_ENTER("QOR_UPL_reformat_date_string");
  int iMonth = 0, iDay = 0, iYear = 0, iHour = 0, iMinute = 0, iSecond = 0;
  int iStatus = QOR_CALL(DATE_string_to_date(pszOldDateStr, gpszDateInFormat, &iMonth, &iDay, &iYear,
                                             &iHour, &iMinute, &iSecond));
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Error formatting date!  The date '%s' does not match the format '%s'!",
                  text_of(pszOldDateStr), text_of(gpszDateInFormat));
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_reformat_date_string( bad date )");
    return iStatus;
  }
  pdDate->year = (int16_t)iYear;
  pdDate->month = (uint8_t)iMonth;
  pdDate->day = (uint8_t)iDay;
  pdDate->hour = (uint8_t)iHour;
  pdDate->minute = (uint8_t)iMinute;
  pdDate->second = (uint8_t)iSecond;

  char *pszTmpDate = nullptr;
  iStatus = QOR_CALL(DATE_date_to_string(*pdDate, gpszVxDateFormat, &pszTmpDate));
  if (iStatus == 0 && std::strlen(text_of(pszTmpDate)) >= QOR_UPL_DATE_TEXT_SIZE) iStatus = -1;
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Error re-formatting date to Vx format '%s'!",
                  text_of(gpszVxDateFormat));
    if (iStatus > 0) {
      QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    } else {
      QOR_UPL_store_error(gszMsg);
    }
    QOR_FREE(pszTmpDate);
    QOR_TRACE_LEAVE("QOR_UPL_reformat_date_string( no Vx text )");
    return iStatus;
  }
  std::snprintf(szNewDate, QOR_UPL_DATE_TEXT_SIZE, "%s", text_of(pszTmpDate));
  QOR_FREE(pszTmpDate);
  QOR_TRACE("Date [%s] -> [%s]\n", text_of(pszOldDateStr), szNewDate);
  QOR_TRACE_LEAVE();
  return 0;
}

int read_date_field(int iPos, date_t *pdDate) {
  QOR_TRACE_ENTER("read_date_field");
  pdDate->day = 0;
  const char *pszValue = iPos > 0 && iPos < QOR_UPL_MAX_FIELDS ? gaszFields[iPos] : "";
  /* an empty cell and the word NULL both say "no date" */
  if (pszValue[0] == '\0' || std::strcmp(pszValue, "NULL") == 0) {
    QOR_TRACE("NULL DATE FIELD\n");
    QOR_TRACE_LEAVE();
    return 0;
  }
  char szDate[QOR_UPL_DATE_TEXT_SIZE];
  int iStatus = QOR_UPL_reformat_date_string(pszValue, szDate, pdDate);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_format_date_field(const char *pszDate, char **ppszNewDate) {
  QOR_TRACE_ENTER("QOR_UPL_format_date_field");
  if (pszDate == nullptr || pszDate[0] == '\0') {
    QOR_TRACE_LEAVE();
    return 0;
  }
  char szDate[QOR_UPL_DATE_TEXT_SIZE];
  date_t dDate = {};
  if (QOR_UPL_reformat_date_string(pszDate, szDate, &dDate) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_format_date_field( bad date )");
    return -1;
  }
  size_t iLength = std::strlen(szDate);
  char szFixed[QOR_UPL_DATE_TEXT_SIZE + 4];
  if (iLength > 0 && szDate[iLength - 1] == ':') {
    szDate[iLength - 1] = '\0';
    std::snprintf(szFixed, sizeof szFixed, "%s 0:0", szDate);
  } else {
    std::snprintf(szFixed, sizeof szFixed, "%s", szDate);
  }
  *ppszNewDate = qor_strdup(szFixed);
  QOR_TRACE_LEAVE();
  return 0;
}

/* The date of one kind (creation or modification) read from one column,
** and the line it was read on. */
typedef struct {
  date_t dDate;
  int iLineMark; /* giLineCount + 1 of the line it was read on; 0 none */
  int iStatus;   /* the read's status: not 0 when the cell is no date */
} line_date_t;

static line_date_t saCrtDates[QOR_UPL_MAX_FIELDS];
static line_date_t saModDates[QOR_UPL_MAX_FIELDS];

/* Reads the column once per line. A cell that is no date was reported at
** the first read; it sets nothing and fails every object that asks for it
** (*piFailed a positive status), not only the first. */
static const date_t *line_date(line_date_t *paMemory, int iPos, int *piFailed) {
  line_date_t *pdMemory = &paMemory[iPos];
  if (pdMemory->iLineMark != giLineCount + 1) {
    pdMemory->iStatus = read_date_field(iPos, &pdMemory->dDate);
    pdMemory->iLineMark = giLineCount + 1;
  }
  *piFailed = pdMemory->iStatus > 0 ? pdMemory->iStatus : pdMemory->iStatus != 0 ? 1 : 0;
  return pdMemory->iStatus != 0 || pdMemory->dDate.day == 0 ? nullptr : &pdMemory->dDate;
}

static bool has_value(int iPos) {
  return iPos > 0 && iPos < QOR_UPL_MAX_FIELDS && gaszFields[iPos][0] != '\0';
}

int set_create_date(tag_t *ptObject, int iPos) {
  QOR_TRACE_ENTER("set_create_date");
  int iFailed = 0;
  const date_t *pdDate = has_value(iPos) ? line_date(saCrtDates, iPos, &iFailed) : nullptr;
  if (pdDate == nullptr) {
    QOR_TRACE_LEAVE("set_create_date( nothing to set )");
    return iFailed != 0 ? iFailed : -1;
  }
  int iStatus =
      QOR_CALL_STORE(POM_set_creation_date(*ptObject, *pdDate), "POM_set_creation_date failed!");
  QOR_TRACE_LEAVE();
  return iStatus;
}

int set_mod_date(tag_t *ptObject, int iPos) {
  QOR_TRACE_ENTER("set_mod_date");
  if (!has_value(iPos)) {
    QOR_TRACE_LEAVE("set_mod_date( nothing to set )");
    return -1;
  }
  if (giBypassRequired == 0) {
    QOR_UPL_store_error("Cannot set Mod Date without bypass privilege");
    QOR_TRACE_LEAVE("set_mod_date( no bypass )");
    return QOR_UPL_NO_WRITE_ACCESS;
  }
  int iFailed = 0;
  const date_t *pdDate = line_date(saModDates, iPos, &iFailed);
  if (pdDate == nullptr) {
    QOR_TRACE_LEAVE("set_mod_date( no date )");
    return iFailed != 0 ? iFailed : -1;
  }
  int iStatus = QOR_CALL_STORE(POM_set_modification_date(*ptObject, *pdDate), "POM_set_modification_date failed!");
  QOR_TRACE_LEAVE();
  return iStatus;
}
