/*
** qor_wnt_strptime over the toolkit's date parser (DATE_string_to_date).
*/
#include "qor_wnt_strptime.h"

#include "qor_trace.h"
#include "velmora/date.h"
#include "velmora/error_codes.h"

/*
** Reads the date text by the platform date format and fills the calendar
** time record: years count from 1900, months from 0, daylight-saving time as
** the local time zone has it on that date, the rest normalised by mktime.
** Returns 0, or the toolkit's status when it cannot read the text (also in
** giLastRetCode); the record is then left as it was.
*/
int qor_wnt_strptime(const char *cszDate, const char *cszFormat, struct tm *ptmDate) {
  QOR_TRACE_ENTER("qor_wnt_strptime");
  int iMonth = 0, iDay = 0, iYear = 0, iHour = 0, iMinute = 0, iSecond = 0;

  QOR_TRACE("Date = [%s], Format = [%s]\n", cszDate != nullptr ? cszDate : "", cszFormat != nullptr ? cszFormat : "");
  if (ptmDate == nullptr) {
    QOR_TRACE_LEAVE("qor_wnt_strptime(No time record)");
    return VM_invalid_argument;
  }
  if (QOR_CALL(DATE_string_to_date(cszDate, cszFormat, &iMonth, &iDay, &iYear, &iHour, &iMinute,
                                   &iSecond)) != 0) {
    QOR_TRACE_LEAVE("qor_wnt_strptime(Date not read)");
    return giLastRetCode;
  }
  QOR_TRACE("Month = [%d], Day = [%d], Year = [%d]\n", iMonth, iDay, iYear);
  QOR_TRACE("Hour = [%d], Minute = [%d], Second = [%d]\n", iHour, iMinute, iSecond);

  /* The toolkit gives the full year; the record counts from 1900, also for
  ** the years up to 1900. */
  iYear -= 1900;
  QOR_TRACE("Year reset to [%d]\n", iYear);

  ptmDate->tm_year = iYear;
  ptmDate->tm_mon = iMonth;
  ptmDate->tm_mday = iDay;
  ptmDate->tm_hour = iHour;
  ptmDate->tm_min = iMinute;
  ptmDate->tm_sec = iSecond;
  /* Left to mktime, so that a summer date keeps the hour its text gives. */
  ptmDate->tm_isdst = -1;
  std::mktime(ptmDate);

  QOR_TRACE_LEAVE();
  return 0;
}
