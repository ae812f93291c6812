/*
** DATE_: date texts read and written by a strftime-style format.
**
** Conversions understood, both ways:
**   %d  day, two digits           %e  day, blank-padded
**   %m  month number 01 to 12     %b %h %B  month name (English)
**   %y  two-digit year            %Y  year
**   %H  hour 00 to 23             %M  minute        %S  second
**   %T  same as %H:%M:%S          %R  same as %H:%M
**   %%  a percent sign
** When reading, numbers may stand without their leading zeros, a blank in
** the format matches any run of white space (none included), a month name
** matches without regard to letter case (the three-letter abbreviation or
** the full name), a two-digit year means 1969 to 2068, and the whole text
** must be used up (white space at its end aside). A field that the format
** does not name reads as 0 (day 1 and January for the date). The date read
** must exist on the calendar.
*/
#include "velmora/date.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"

namespace {

const char *const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

bool is_leap_year(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

/* Days of month 0 to 11 in the year. */
int month_length(long year, int month) {
  static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 1 && is_leap_year(year)) return 29;
  return kLengths[month];
}

/* The fields of a date while it is read, wide enough for any number read. */
struct DateFields {
  long year = 0;
  long month = 1; /* 1 to 12 while reading */
  long day = 1;
  long hour = 0;
  long minute = 0;
  long second = 0;
};

/* Reads an unsigned number of 1 to max_digits digits after optional white
** space. Returns false when no digit stands there. */
bool read_number(const char *&at, int max_digits, long *value) {
  while (std::isspace((unsigned char)*at)) at++;
  int digits = 0;
  long number = 0;
  while (digits < max_digits && std::isdigit((unsigned char)*at)) {
    number = number * 10 + (*at - '0');
    at++;
    digits++;
  }
  if (digits == 0) return false;
  *value = number;
  return true;
}

/* True when text starts with word, compared without letter case. */
bool starts_with_nocase(const char *text, const char *word, size_t length) {
  for (size_t i = 0; i < length; i++) {
    if (text[i] == '\0') return false;
    if (std::toupper((unsigned char)text[i]) != std::toupper((unsigned char)word[i])) return false;
  }
  return true;
}

/* Reads a month name, the full name or its first three letters, without
** regard to letter case. The full name is tried first so that "March" is not
** read as "Mar" followed by "ch". */
bool read_month_name(const char *&at, long *month) {
  for (int i = 0; i < 12; i++) {
    size_t length = std::strlen(kMonthNames[i]);
    if (starts_with_nocase(at, kMonthNames[i], length)) {
      at += length;
      *month = i + 1;
      return true;
    }
  }
  for (int i = 0; i < 12; i++) {
    if (starts_with_nocase(at, kMonthNames[i], 3)) {
      at += 3;
      *month = i + 1;
      return true;
    }
  }
  return false;
}

enum ParseResult { PARSE_OK, PARSE_MISMATCH, PARSE_BAD_FORMAT };

/* Reads the text by the format into the fields; the text pointer moves past
** what was read. */
ParseResult parse_by_format(const char *&at, const char *format, DateFields *fields) {
  for (const char *f = format; *f != '\0'; f++) {
    if (std::isspace((unsigned char)*f)) {
      while (std::isspace((unsigned char)*at)) at++;
      continue;
    }
    if (*f != '%') {
      if (*at != *f) return PARSE_MISMATCH;
      at++;
      continue;
    }
    f++;
    bool ok = true;
    switch (*f) {
      case 'd':
      case 'e': ok = read_number(at, 2, &fields->day); break;
      case 'm': ok = read_number(at, 2, &fields->month); break;
      case 'b':
      case 'h':
      case 'B':
        while (std::isspace((unsigned char)*at)) at++;
        ok = read_month_name(at, &fields->month);
        break;
      case 'y':
        ok = read_number(at, 2, &fields->year);
        if (ok) fields->year += fields->year < 69 ? 2000 : 1900;
        break;
      case 'Y': {
        while (std::isspace((unsigned char)*at)) at++;
        bool negative = *at == '-';
        if (negative) at++;
        ok = read_number(at, 4, &fields->year);
        if (negative) fields->year = -fields->year;
        break;
      }
      case 'H': ok = read_number(at, 2, &fields->hour); break;
      case 'M': ok = read_number(at, 2, &fields->minute); break;
      case 'S': ok = read_number(at, 2, &fields->second); break;
      case 'T':
      case 'R': {
        ParseResult inner = parse_by_format(at, *f == 'T' ? "%H:%M:%S" : "%H:%M", fields);
        if (inner != PARSE_OK) return inner;
        break;
      }
      case '%':
        ok = *at == '%';
        if (ok) at++;
        break;
      default: return PARSE_BAD_FORMAT;
    }
    if (!ok) return PARSE_MISMATCH;
  }
  return PARSE_OK;
}

bool fields_make_a_date(const DateFields &d) {
  if (d.year == 0 || d.year < -32768 || d.year > 32767) return false;
  if (d.month < 1 || d.month > 12) return false;
  if (d.day < 1 || d.day > month_length(d.year, (int)d.month - 1)) return false;
  return d.hour <= 23 && d.minute <= 59 && d.second <= 59;
}

bool is_null_date(const date_t &date) {
  return date.year == 0 && date.month == 0 && date.day == 0 && date.hour == 0 && date.minute == 0 && date.second == 0;
}

bool is_real_date(const date_t &date) {
  if (date.year == 0 || date.month > 11) return false;
  if (date.day < 1 || date.day > month_length(date.year, date.month)) return false;
  return date.hour <= 23 && date.minute <= 59 && date.second <= 59;
}

/* Appends a number at least width characters wide, padded with zeros or,
** when zero_pad is false, with blanks. */
void append_number(std::string *out, int width, bool zero_pad, int value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, zero_pad ? "%0*d" : "%*d", width, value);
  out->append(digits);
}

/* Writes the date by the format; false when the format holds a conversion
** that is not understood. */
bool format_by_format(const date_t &date, const char *format, std::string *out) {
  for (const char *f = format; *f != '\0'; f++) {
    if (*f != '%') {
      out->push_back(*f);
      continue;
    }
    f++;
    switch (*f) {
      case 'd': append_number(out, 2, true, date.day); break;
      case 'e': append_number(out, 2, false, date.day); break;
      case 'm': append_number(out, 2, true, date.month + 1); break;
      case 'b':
      case 'h': out->append(kMonthNames[date.month], 3); break;
      case 'B': out->append(kMonthNames[date.month]); break;
      case 'y': append_number(out, 2, true, (date.year % 100 + 100) % 100); break;
      case 'Y': append_number(out, 4, true, date.year); break;
      case 'H': append_number(out, 2, true, date.hour); break;
      case 'M': append_number(out, 2, true, date.minute); break;
      case 'S': append_number(out, 2, true, date.second); break;
      case 'T': format_by_format(date, "%H:%M:%S", out); break;
      case 'R': format_by_format(date, "%H:%M", out); break;
      case '%': out->push_back('%'); break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

/* Reads a date text by the format into month (0 to 11), day, year, hour,
** minute and second. The six numbers are cleared first and stay 0 when the
** text does not fit. */
int DATE_string_to_date(const char *text, const char *format, int *month, int *day, int *year, int *hour, int *minute,
                        int *second) {
  int *outs[] = {month, day, year, hour, minute, second};
  for (int *out : outs)
    if (out != nullptr) *out = 0;
  for (int *out : outs)
    if (out == nullptr) return EMH_store_error(EMH_severity_error, VM_invalid_argument);
  if (text == nullptr || format == nullptr) return EMH_store_error(EMH_severity_error, VM_invalid_argument);

  DateFields fields;
  const char *at = text;
  ParseResult result = parse_by_format(at, format, &fields);
  if (result == PARSE_BAD_FORMAT) return EMH_store_error(EMH_severity_error, VM_invalid_argument);
  while (result == PARSE_OK && std::isspace((unsigned char)*at)) at++;
  if (result != PARSE_OK || *at != '\0' || !fields_make_a_date(fields))
    return EMH_store_error(EMH_severity_error, VM_invalid_date_text);

  *month = (int)fields.month - 1;
  *day = (int)fields.day;
  *year = (int)fields.year;
  *hour = (int)fields.hour;
  *minute = (int)fields.minute;
  *second = (int)fields.second;
  return 0;
}

/* Writes a date by the format into a new text. The null date gives "";
** another record that is no calendar date is refused. */
int DATE_date_to_string(date_t date, const char *format, char **text) {
  if (text == nullptr) return EMH_store_error(EMH_severity_error, VM_invalid_argument);
  *text = nullptr;
  if (format == nullptr) return EMH_store_error(EMH_severity_error, VM_invalid_argument);

  std::string out;
  if (!is_null_date(date)) {
    if (!is_real_date(date)) return EMH_store_error(EMH_severity_error, VM_invalid_argument);
    if (!format_by_format(date, format, &out)) return EMH_store_error(EMH_severity_error, VM_invalid_argument);
  }
  *text = static_cast<char *>(MEM_alloc((int)out.size() + 1));
  std::memcpy(*text, out.c_str(), out.size() + 1);
  return 0;
}
