/*
** The date functions of the date and time module: date texts in three forms,
** validation, formatting, second counts, moving a date by seconds, and the
** current local date.
**
** The module keeps no state and writes no trace output. Second counts are
** computed on the proleptic Gregorian calendar in 64 bits and only then cut
** to the 32 bits of the interface, so every date of the record's range
** converts and moves exactly, century years included.
*/
#include "qor_lib_clock.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "velmora/mem.h"

namespace {

/* Month names, English whatever the locale; parsing and printing share it. */
const char *const kClockMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const int kClockMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const long long kSecondsPerDay = 86400;

bool clock_is_leap_year(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

/* Days of month 0 to 11 in the year. */
int clock_month_length(long long year, int month) {
  if (month == 1 && clock_is_leap_year(year)) return 29;
  return kClockMonthLengths[month];
}

/* Days from 1 January 1970 to the date (month 1 to 12), negative before it. */
long long clock_days_from_civil(long long year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long year_of_era = year - era * 400;
  const long long day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

/* The date (month 1 to 12) of a day count from 1 January 1970. */
void clock_civil_from_days(long long days, long long *year, int *month, int *day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long day_of_era = days - era * 146097;
  const long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long long shifted_month = (5 * day_of_year + 2) / 153;
  *day = (int)(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  *month = (int)(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  *year = year_of_era + era * 400 + (*month <= 2 ? 1 : 0);
}

/* Seconds of a valid date since 1 January 1970 00:00:00, in 64 bits. */
long long clock_seconds_of(const date_t *pdDate) {
  long long days = clock_days_from_civil(pdDate->year, pdDate->month + 1, pdDate->day);
  return ((days * 24 + pdDate->hour) * 60 + pdDate->minute) * 60 + pdDate->second;
}

/* The date of a second count since 1970, in 64 bits. False when its year
** does not fit the record. */
bool clock_date_of(long long seconds, date_t *pdDate) {
  long long days = seconds / kSecondsPerDay;
  long long rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    days--;
  }
  long long year = 0;
  int month = 0, day = 0;
  clock_civil_from_days(days, &year, &month, &day);
  if (year < INT16_MIN || year > INT16_MAX) return false;
  pdDate->year = (int16_t)year;
  pdDate->month = (uint8_t)(month - 1);
  pdDate->day = (uint8_t)day;
  pdDate->hour = (uint8_t)(rest / 3600);
  pdDate->minute = (uint8_t)(rest / 60 % 60);
  pdDate->second = (uint8_t)(rest % 60);
  return true;
}

/* The 32-bit form of a second count: its low 32 bits, as a signed number. */
int clock_low_32_bits(long long seconds) { return (int)(int32_t)(uint32_t)(uint64_t)seconds; }

/*
** A small reader with the rules of scanf for the conversions that the date
** forms use: "%d" (white space skipped, optional sign, digits), "%3s" (white
** space skipped, one to three characters that are not white space), "%c"
** (any one character), a blank (any run of white space, none included) and
** any other character (itself). Numbers are read wide and kept, never cut,
** so that a number too large for its field is seen as such.
*/
struct ClockScanItem {
  long long llNumber;
  char szWord[4];
};

const long long kClockNumberCap = 1000000000000LL; /* beyond every field's range */

int clock_scan(const char *pszText, const char *pszFormat, ClockScanItem *psItems, int iMaxItems) {
  const char *at = pszText;
  int iItems = 0;
  for (const char *f = pszFormat; *f != '\0'; f++) {
    if (*f == ' ') {
      while (std::isspace((unsigned char)*at)) at++;
      continue;
    }
    if (*f != '%') {
      if (*at != *f) return iItems;
      at++;
      continue;
    }
    if (iItems >= iMaxItems) return iItems;
    f++;
    if (*f == 'c') {
      if (*at == '\0') return iItems;
      psItems[iItems].szWord[0] = *at++;
      psItems[iItems].szWord[1] = '\0';
      iItems++;
      continue;
    }
    while (std::isspace((unsigned char)*at)) at++;
    if (*f == '3' && f[1] == 's') {
      f++;
      int n = 0;
      while (n < 3 && *at != '\0' && !std::isspace((unsigned char)*at)) psItems[iItems].szWord[n++] = *at++;
      if (n == 0) return iItems;
      psItems[iItems].szWord[n] = '\0';
      iItems++;
      continue;
    }
    /* "%d" */
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    if (!std::isdigit((unsigned char)*at)) return iItems;
    long long number = 0;
    while (std::isdigit((unsigned char)*at)) {
      if (number < kClockNumberCap) number = number * 10 + (*at - '0');
      at++;
    }
    psItems[iItems].llNumber = negative ? -number : number;
    iItems++;
  }
  return iItems;
}

/* The fields of a date as read, before they are checked and narrowed. */
struct ClockWideDate {
  long long year, month, day, hour, minute, second; /* month 0 to 11 */
};

bool clock_wide_date_is_valid(const ClockWideDate &d) {
  if (d.year == 0 || d.year < INT16_MIN || d.year > INT16_MAX) return false;
  if (d.month < 0 || d.month > 11) return false;
  if (d.day < 1 || d.day > clock_month_length(d.year, (int)d.month)) return false;
  return d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 && d.second >= 0 && d.second <= 59;
}

/* Takes the numbers of a form into the wide date; absent items are 0. */
void clock_take_numbers(ClockWideDate *pd, long long year, long long month_from_1, long long day,
                        const ClockScanItem *psTime, int iTimeItems) {
  pd->year = year;
  pd->month = month_from_1 - 1;
  pd->day = day;
  pd->hour = iTimeItems > 0 ? psTime[0].llNumber : 0;
  pd->minute = iTimeItems > 1 ? psTime[1].llNumber : 0;
  pd->second = iTimeItems > 2 ? psTime[2].llNumber : 0;
}

}  // namespace

/*
** Reads a date text in one of three forms: "year/month/day", "day-Mon-year"
** (month name without regard to letter case) and "year month day", each with
** an optional time. Returns 0 for a valid date, written to the record; 1 when
** the text was read but names no valid date; 2 when the text has none of the
** forms. With 1 or 2 the record is left as it was. Every number is checked
** against its field's range before it is narrowed into the record.
*/
int CLOCK_string_to_date(const char *pszText, date_t *pdDate) {
  if (pszText == nullptr || pdDate == nullptr) return CLOCK_DATE_UNRECOGNISED;
  const size_t iLength = std::strlen(pszText);
  ClockScanItem asItems[7] = {};
  ClockWideDate wide = {};

  int n = clock_scan(pszText, "%d/%d/%d %d:%d:%d%c", asItems, 7);
  if (n >= 2) {
    if (n == 2 || n == 4 || n == 7) return CLOCK_DATE_UNRECOGNISED;
    if (n == 3 && iLength > 11) return CLOCK_DATE_UNRECOGNISED;
    clock_take_numbers(&wide, asItems[0].llNumber, asItems[1].llNumber, asItems[2].llNumber, asItems + 3, n - 3);
  } else {
    n = clock_scan(pszText, "%d-%3s-%d %d:%d:%d%c", asItems, 7);
    if (n >= 2) {
      if (n == 2 || n == 4) return CLOCK_DATE_UNRECOGNISED;
      if (n == 3 && iLength > 12) return CLOCK_DATE_UNRECOGNISED;
      int iMonth = -1;
      for (int i = 0; i < 12 && iMonth < 0; i++)
        if (CLOCK_strcasecmp(asItems[1].szWord, kClockMonthNames[i]) == 0) iMonth = i;
      if (iMonth < 0) return CLOCK_DATE_UNRECOGNISED;
      clock_take_numbers(&wide, asItems[2].llNumber, iMonth + 1, asItems[0].llNumber, asItems + 3, n >= 6 ? 3 : n - 3);
    } else {
      n = clock_scan(pszText, "%d %d %d %d %d %d", asItems, 6);
      if (n < 3 || iLength >= 20) return CLOCK_DATE_UNRECOGNISED;
      clock_take_numbers(&wide, asItems[0].llNumber, asItems[1].llNumber, asItems[2].llNumber, asItems + 3, n - 3);
    }
  }

  if (wide.year >= 0 && wide.year <= 99) wide.year = CLOCK_expand_year((int)wide.year);
  if (!clock_wide_date_is_valid(wide)) return CLOCK_DATE_INVALID;
  pdDate->year = (int16_t)wide.year;
  pdDate->month = (uint8_t)wide.month;
  pdDate->day = (uint8_t)wide.day;
  pdDate->hour = (uint8_t)wide.hour;
  pdDate->minute = (uint8_t)wide.minute;
  pdDate->second = (uint8_t)wide.second;
  return CLOCK_DATE_OK;
}

/*
** Writes a valid date as text into a buffer of CLOCK_DATE_STRING_SIZE bytes:
** the long form "2024/03/05 14:07:09" or the short form " 5-Mar-2024
** 14:07:09". Returns 1, leaving the buffer alone, for an invalid date or one
** whose year is too wide for the buffer; else 0.
*/
int CLOCK_get_date_string(const date_t *pdDate, logical lLongForm, char *pszBuffer) {
  if (pdDate == nullptr || pszBuffer == nullptr || !CLOCK_is_valid_date(pdDate)) return 1;
  char szText[64];
  int iLength;
  if (lLongForm) {
    iLength = std::snprintf(szText, sizeof szText, "%04d/%02d/%02d %02d:%02d:%02d", pdDate->year, pdDate->month + 1,
                            pdDate->day, pdDate->hour, pdDate->minute, pdDate->second);
  } else {
    iLength =
        std::snprintf(szText, sizeof szText, "%2d-%.3s-%04d %02d:%02d:%02d", pdDate->day,
                      kClockMonthNames[pdDate->month], pdDate->year, pdDate->hour, pdDate->minute, pdDate->second);
  }
  if (iLength < 0 || iLength >= CLOCK_DATE_STRING_SIZE) return 1;
  std::memcpy(pszBuffer, szText, (size_t)iLength + 1);
  return 0;
}

/*
** Formats a date by a time code and a date code into a new text of
** CLOCK_FORMAT_DATE_SIZE bytes from the platform allocator, owned by the
** caller. Code 12 in either place gives the ISO form; both codes 1 give the
** runtime's full date and time ("%c"); otherwise the date part and the time
** part of the codes, joined by a blank. Both codes 0 give "".
*/
char *CLOCK_format_date(const date_t *pdDate, int iTimeCode, int iDateCode) {
  char *pszText = static_cast<char *>(MEM_alloc(CLOCK_FORMAT_DATE_SIZE));
  pszText[0] = '\0';
  if (pdDate == nullptr) return pszText;

  struct tm tmDate = {};
  tmDate.tm_sec = pdDate->second;
  tmDate.tm_min = pdDate->minute;
  tmDate.tm_hour = pdDate->hour;
  tmDate.tm_mday = pdDate->day;
  tmDate.tm_mon = pdDate->month;
  tmDate.tm_year = pdDate->year - 1900;
  tmDate.tm_wday = 0;
  tmDate.tm_yday = 0;
  tmDate.tm_isdst = -1;

  /* The month name goes into the format as text: it holds no "%". */
  const char *pszMonth = pdDate->month < 12 ? kClockMonthNames[pdDate->month] : "?\?\?";
  char szFormat[64] = "";
  if (iTimeCode == 12 || iDateCode == 12) {
    std::snprintf(szFormat, sizeof szFormat, "%s", "%Y-%m-%dT%H:%M:%S");
  } else if (iTimeCode == 1 && iDateCode == 1) {
    struct tm tmNormal = tmDate;
    time_t tTime = std::mktime(&tmNormal);
    if (tTime != (time_t)-1) {
      struct tm tmLocal = {};
      localtime_r(&tTime, &tmLocal);
      tmNormal.tm_wday = tmLocal.tm_wday;
      tmNormal.tm_yday = tmLocal.tm_yday;
      tmDate = tmNormal;
    }
    std::snprintf(szFormat, sizeof szFormat, "%s", "%c");
  } else {
    char szDatePart[32] = "";
    switch (iDateCode) {
      case 0: break;
      case 5: std::snprintf(szDatePart, sizeof szDatePart, "%s", "%m/%d/%y"); break;
      case 6: std::snprintf(szDatePart, sizeof szDatePart, "%%d-%s-%%y", pszMonth); break;
      case 7: std::snprintf(szDatePart, sizeof szDatePart, "%s", "%m/%d/%Y"); break;
      case 8: std::snprintf(szDatePart, sizeof szDatePart, "%%d-%s-%%Y", pszMonth); break;
      case 9: std::snprintf(szDatePart, sizeof szDatePart, "%s", "%Y/%m/%d"); break;
      case 10: std::snprintf(szDatePart, sizeof szDatePart, "%s", "%m--%d--%y"); break;
      case 11: std::snprintf(szDatePart, sizeof szDatePart, "%s", "%m--%d--%Y"); break;
      case 13: std::snprintf(szDatePart, sizeof szDatePart, "%s", "%Y-%m-%d"); break;
      default: std::snprintf(szDatePart, sizeof szDatePart, "%s", "%x"); break;
    }
    const char *pszTimePart;
    switch (iTimeCode) {
      case 0: pszTimePart = ""; break;
      case 2: pszTimePart = "%H:%M"; break;
      case 3: pszTimePart = "%I:%M %p"; break;
      case 4:
      case 14: pszTimePart = "%H:%M:%S"; break;
      default: pszTimePart = "%X"; break;
    }
    std::snprintf(szFormat, sizeof szFormat, "%s%s%s", szDatePart, iDateCode != 0 && iTimeCode != 0 ? " " : "",
                  pszTimePart);
  }

  /* The format is assembled above from this function's own fixed formats
  ** and the month names, which hold no "%". */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  if (szFormat[0] != '\0' && std::strftime(pszText, CLOCK_FORMAT_DATE_SIZE, szFormat, &tmDate) == 0) pszText[0] = '\0';
#pragma GCC diagnostic pop
  return pszText;
}

/* True when the record is a real calendar date and time. */
logical CLOCK_is_valid_date(const date_t *pdDate) {
  if (pdDate == nullptr || pdDate->year == 0 || pdDate->month > 11) return FALSE;
  if (pdDate->day < 1 || pdDate->day > clock_month_length(pdDate->year, pdDate->month)) return FALSE;
  return pdDate->hour <= 23 && pdDate->minute <= 59 && pdDate->second <= 59 ? TRUE : FALSE;
}

/*
** Gives a two-digit year its century: the year ending in those digits within
** the window of 49 years before and 50 years after the current local year.
** A negative year gives the current year.
*/
int CLOCK_expand_year(int iYear) {
  date_t dNow;
  CLOCK_get_current_date(&dNow);
  const int iCurrent = dNow.year;
  if (iYear < 0) return iCurrent;
  const int iRest = iCurrent % 100;
  const int iCentury = iCurrent / 100;
  if (iRest < 50) return iYear <= iRest + 50 ? 100 * iCentury + iYear : 100 * (iCentury - 1) + iYear;
  return iYear <= iRest - 50 ? 100 * (iCentury + 1) + iYear : 100 * iCentury + iYear;
}

/* Seconds of a valid date since 1 January 1970 00:00:00, cut to 32 bits
** (negative before 1970); 0 for an invalid date. */
int CLOCK_date_to_seconds(const date_t *pdDate) {
  if (!CLOCK_is_valid_date(pdDate)) return 0;
  return clock_low_32_bits(clock_seconds_of(pdDate));
}

/* The date of an unsigned second count since 1970 (1970 to 2106). */
date_t CLOCK_seconds_to_date(uint32_t uiSeconds) {
  date_t dDate = {};
  clock_date_of((long long)uiSeconds, &dDate);
  return dDate;
}

/*
** Moves a valid date by a number of seconds, forward or back, on the
** Gregorian calendar. A move of 0 seconds, an invalid record, and a move that
** would leave the record's year range, leave the record alone.
*/
void CLOCK_add_seconds(date_t *pdDate, int32_t iSeconds) {
  if (iSeconds == 0 || !CLOCK_is_valid_date(pdDate)) return;
  date_t dMoved = {};
  if (clock_date_of(clock_seconds_of(pdDate) + iSeconds, &dMoved)) *pdDate = dMoved;
}

/* 1 when a is later than b, -1 when earlier, 0 when equal. */
int CLOCK_compare_dates(const date_t *pdA, const date_t *pdB) {
  if (pdA->year != pdB->year) return pdA->year > pdB->year ? 1 : -1;
  const int aiA[5] = {pdA->month, pdA->day, pdA->hour, pdA->minute, pdA->second};
  const int aiB[5] = {pdB->month, pdB->day, pdB->hour, pdB->minute, pdB->second};
  for (int i = 0; i < 5; i++)
    if (aiA[i] != aiB[i]) return aiA[i] > aiB[i] ? 1 : -1;
  return 0;
}

/* The current local date and time. */
void CLOCK_get_current_date(date_t *pdDate) {
  time_t tNow = std::time(nullptr);
  struct tm tmNow = {};
  localtime_r(&tNow, &tmNow);
  pdDate->year = (int16_t)(tmNow.tm_year + 1900);
  pdDate->month = (uint8_t)tmNow.tm_mon;
  pdDate->day = (uint8_t)tmNow.tm_mday;
  pdDate->hour = (uint8_t)tmNow.tm_hour;
  pdDate->minute = (uint8_t)tmNow.tm_min;
  pdDate->second = (uint8_t)(tmNow.tm_sec > 59 ? 59 : tmNow.tm_sec);
}

/* The current time as seconds since 1970 (UTC), its low 32 bits. */
int CLOCK_get_current_seconds(void) { return clock_low_32_bits((long long)std::time(nullptr)); }

/*
** Minutes that local time is ahead of UTC (negative west of Greenwich). The
** local time is read before and after the UTC time until both readings fall
** in the same second.
*/
int CLOCK_get_utc_offset(void) {
  int iLocal1, iLocal2, iUtc;
  do {
    date_t dNow;
    CLOCK_get_current_date(&dNow);
    iLocal1 = CLOCK_date_to_seconds(&dNow);
    iUtc = CLOCK_get_current_seconds();
    CLOCK_get_current_date(&dNow);
    iLocal2 = CLOCK_date_to_seconds(&dNow);
  } while (iLocal1 != iLocal2);
  const int iDifference = (int)(int32_t)((uint32_t)iLocal1 - (uint32_t)iUtc);
  return iDifference / 60;
}

/*
** Compares two texts without regard to letter case, as far as b reaches:
** at the first difference the difference of the upper-cased characters;
** when b ends, a's character there (0 when a ends too). A null text counts
** as empty.
*/
int CLOCK_strcasecmp(const char *pszA, const char *pszB) {
  if (pszA == nullptr) pszA = "";
  if (pszB == nullptr) pszB = "";
  for (; *pszB != '\0'; pszA++, pszB++) {
    const signed char cA = (signed char)std::toupper((unsigned char)*pszA);
    const signed char cB = (signed char)std::toupper((unsigned char)*pszB);
    if (cA != cB) return cA - cB;
  }
  return (signed char)*pszA;
}
