/* Dates and date texts of the date and time module. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "qor_lib_clock.h"
#include "test_support.h"
#include "velmora/mem.h"

using qor_test::make_date;

namespace {

// Turns a date into text so that two records can be compared field by field with EXPECT_EQ and a
// failure prints both. The month is shown as stored, counted from 0: 5 March 2024 at midnight
// gives "2024/2/5 0:0:0".
std::string show(const date_t &d) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d/%d %d:%d:%d", d.year, d.month, d.day, d.hour, d.minute,
                d.second);
  return text;
}

/* A record no parser writes, to see whether a failed parse left it alone. */
const date_t kUntouched = make_date(1111, 1, 1, 1, 1, 1);

// The year in local time, from which the two-digit year test works out its expected window.
// tm_year counts from 1900, hence the addition.
int current_year() {
  time_t now = std::time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

// Result 0 means read and valid, 1 means read but not a possible date, 2 means the text has none
// of the accepted forms. The date record is written for result 0 alone.
TEST(ClockStringToDate, ThreeFormsWithAndWithoutTime) {
  struct Case {
    const char *text;
    int result;
    date_t date;
  };
  // The expected months count from 0, so "2024/3/5" is make_date(2024, 2, 5). The forms differ in
  // strictness: a trailing Z is refused after a slash date but accepted after a month-name date,
  // and an hour without minutes is accepted in the blank-separated form alone. That form also
  // stops at a colon: "2024 01 15 10:30:00" keeps hour 10 and loses the 30 minutes.
  const Case cases[] = {
      {"2024/3/5", 0, make_date(2024, 2, 5)},
      {"2024/03/05 14:07", 0, make_date(2024, 2, 5, 14, 7, 0)},
      {"2024/03/05 14:07:09", 0, make_date(2024, 2, 5, 14, 7, 9)},
      {"2024/03/05 14:07:09Z", 2, kUntouched},
      {"2024/03/05 14:07:09 ", 2, kUntouched},
      {"2024/03/05 x", 2, kUntouched},
      {"2024/03/05 14", 2, kUntouched},
      {"2024/03", 2, kUntouched},
      {"5-mar-2024", 0, make_date(2024, 2, 5)},
      {"5-MAR-2024", 0, make_date(2024, 2, 5)},
      {"05-Mar-2024", 0, make_date(2024, 2, 5)},
      {"15-Jan-2024", 0, make_date(2024, 0, 15)},
      {"31-dEc-1999 23:59", 0, make_date(1999, 11, 31, 23, 59, 0)},
      {"5-Mar-2024 14:07:09Z", 0, make_date(2024, 2, 5, 14, 7, 9)},
      {"5-March-2024", 2, kUntouched},
      {"5-Xyz-2024", 2, kUntouched},
      {"5-Ma-2024", 2, kUntouched},
      {"2024-01-15", 2, kUntouched},
      {"5-Mar-2024 14", 2, kUntouched},
      {"2024 3 5", 0, make_date(2024, 2, 5)},
      {"2024 3 5 14", 0, make_date(2024, 2, 5, 14, 0, 0)},
      {"2024 3 5 14 7", 0, make_date(2024, 2, 5, 14, 7, 0)},
      {"2024 3 5 14 7 9", 0, make_date(2024, 2, 5, 14, 7, 9)},
      {"2024 01 15 10:30:00", 0, make_date(2024, 0, 15, 10, 0, 0)},
      {"2024 3", 2, kUntouched},
      {"2024  03  05  14  07", 2, kUntouched}, /* 20 characters */
      {"", 2, kUntouched},
      {"abc", 2, kUntouched},
      /* Read, but no valid date. */
      {"2023/2/29", 1, kUntouched},
      {"2024/2/29", 0, make_date(2024, 1, 29)},
      {"2100/2/29", 1, kUntouched},
      {"2000/2/29", 0, make_date(2000, 1, 29)},
      {"2024/13/1", 1, kUntouched},
      {"2024/0/1", 1, kUntouched},
      {"2024/1/1 24:00", 1, kUntouched},
      {"2024/1/1 23:60", 1, kUntouched},
      {"2024/1/1 23:59:60", 1, kUntouched},
      {"2024/4/31", 1, kUntouched},
      {"2024/-3/5", 1, kUntouched},
      /* Numbers too large for their field are invalid, not cut. */
      {"2024/1/257", 1, kUntouched},
      {"2024/257/1", 1, kUntouched},
      {"2024/1/1 280:00", 1, kUntouched},
      {"32768/1/1", 1, kUntouched},
      {"99999999999999999999/1/1 0:0", 1, kUntouched},
      {"4294969320/1/1 0:0", 1, kUntouched},    /* 2024 + 2^32 */
      {"2024/1/4294967297 0:0", 1, kUntouched}, /* 1 + 2^32 */
      {"32767/12/31", 0, make_date(32767, 11, 31)},
      {"-5/3/5", 0, make_date(-5, 2, 5)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    // Each case starts from the marker date again, so a parse that fails after writing some of the
    // fields shows up in the comparison below.
    date_t date = kUntouched;
    EXPECT_EQ(CLOCK_string_to_date(c.text, &date), c.result);
    EXPECT_EQ(show(date), show(c.date));
  }
}

TEST(ClockStringToDate, TwoDigitYearsFallInTheWindowAroundThisYear) {
  const int now = current_year();
  // The window holds 100 consecutive years, so each two-digit ending occurs in it exactly once.
  // With 2024 as this year it runs from 1975 to 2074: 75 becomes 1975 and 74 becomes 2074.
  const int oldest = now - 49, newest = now + 50;
  const int years[] = {oldest, oldest + 1, now - 1, now, now + 1, newest - 1, newest};
  for (int year : years) {
    const int two_digits = year % 100;
    SCOPED_TRACE(two_digits);
    EXPECT_EQ(CLOCK_expand_year(two_digits), year);
    char text[32];
    // Written without padding, so a year ending in 05 is tested as "5/1/1" here and as "1-Jan-05"
    // in the month-name form below.
    std::snprintf(text, sizeof text, "%d/1/1", two_digits);
    date_t date = kUntouched;
    ASSERT_EQ(CLOCK_string_to_date(text, &date), 0);
    EXPECT_EQ(date.year, year);
    std::snprintf(text, sizeof text, "1-Jan-%02d", two_digits);
    ASSERT_EQ(CLOCK_string_to_date(text, &date), 0);
    EXPECT_EQ(date.year, year);
  }
  // A negative number is no two-digit year; the current year comes back for it.
  EXPECT_EQ(CLOCK_expand_year(-1), now);
  /* Year 0 means the year of the window that ends in 00. */
  date_t date = kUntouched;
  // The exact year depends on when the test runs, so the checks ask for an ending of 00 inside the
  // window. In 2024 that is 2000.
  ASSERT_EQ(CLOCK_string_to_date("0/1/1", &date), 0);
  EXPECT_EQ(date.year % 100, 0);
  EXPECT_GE(date.year, oldest);
  EXPECT_LE(date.year, newest);
}

TEST(ClockValidDate, FieldRangesAndLeapYears) {
  EXPECT_TRUE(CLOCK_is_valid_date(&kUntouched));
  const date_t leap_day = make_date(2000, 1, 29, 23, 59, 59);
  EXPECT_TRUE(CLOCK_is_valid_date(&leap_day));
  // One field is out of range in nearly every entry: year 0, month 12 (the last valid one is 11),
  // day 0, 29 February 1900, 31 November, hour 24, minute 60, second 60. The all-zero record fails
  // on both its year and its day.
  const date_t invalid[] = {
      make_date(0, 0, 1),           make_date(2024, 12, 1),          make_date(2024, 0, 0),
      make_date(1900, 1, 29),       make_date(2024, 10, 31),         make_date(2024, 0, 1, 24),
      make_date(2024, 0, 1, 0, 60), make_date(2024, 0, 1, 0, 0, 60), date_t{},
  };
  for (const date_t &date : invalid) {
    SCOPED_TRACE(show(date));
    EXPECT_FALSE(CLOCK_is_valid_date(&date));
  }
}

// The count starts at 1970-01-01 00:00:00 and applies no time zone. It is returned as a signed
// 32-bit number but read back as an unsigned one, so dates before 1970 do not survive the round
// trip: 1969-12-31 23:59:59 gives -1, and the same bits read back as 4294967295 are a moment in
// 2106.
TEST(ClockSeconds, DateToSecondsAndBack) {
  struct Case {
    date_t date;
    int seconds;
  };
  // 1 March 2100 is 4107542400 seconds, which becomes 4107542400 - 4294967296 = -187424896. An
  // invalid date gives 0, the same result as the start of 1970, so a caller that must tell them
  // apart has to test validity first.
  const Case cases[] = {
      {make_date(1970, 0, 1), 0},
      {make_date(2000, 1, 29), 951782400},
      {make_date(1969, 11, 31, 23, 59, 59), -1},
      {make_date(1901, 11, 13, 20, 45, 52), INT32_MIN},
      {make_date(2038, 0, 19, 3, 14, 7), INT32_MAX},
      /* Past 2038 the count wraps: its low 32 bits. */
      {make_date(2038, 0, 19, 3, 14, 8), INT32_MIN},
      {make_date(2100, 2, 1), (int)(int32_t)(uint32_t)4107542400u},
      {make_date(2024, 12, 1), 0}, /* invalid */
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(show(c.date));
    EXPECT_EQ(CLOCK_date_to_seconds(&c.date), c.seconds);
  }

  struct Back {
    uint32_t seconds;
    date_t date;
  };
  // 2096 has a 29 February and 2100 has none, so these entries check the leap rule on both sides
  // of the century. The last entry is the largest count 32 bits can hold.
  const Back backs[] = {
      {0, make_date(1970, 0, 1)},
      {951782400u, make_date(2000, 1, 29)},
      {951782399u, make_date(2000, 1, 28, 23, 59, 59)},
      {3981312000u, make_date(2096, 1, 29)},
      {4107542400u, make_date(2100, 2, 1)},
      {4294967295u, make_date(2106, 1, 7, 6, 28, 15)},
  };
  for (const Back &b : backs) {
    SCOPED_TRACE(b.seconds);
    EXPECT_EQ(show(CLOCK_seconds_to_date(b.seconds)), show(b.date));
  }
}

// The starting years run from 1 to 9999, far outside what a 32-bit count from 1970 can express, so
// the move must not go through the wrapped count of CLOCK_date_to_seconds. The leap rule shows in
// the one-day steps: back from 1 March gives 29 February in 2024 but 28 February in 2023.
TEST(ClockAddSeconds, MovesAcrossMonthYearAndCenturyBoundaries) {
  struct Case {
    date_t from;
    int32_t seconds;
    date_t to;
  };
  const Case cases[] = {
      {make_date(2024, 11, 31, 23, 59, 30), 60, make_date(2025, 0, 1, 0, 0, 30)},
      {make_date(2024, 2, 1), -86400, make_date(2024, 1, 29)},
      {make_date(2023, 2, 1), -86400, make_date(2023, 1, 28)},
      {make_date(2024, 0, 31, 12), 86400, make_date(2024, 1, 1, 12)},
      {make_date(2100, 1, 28), 86400, make_date(2100, 2, 1)},
      {make_date(2100, 2, 1, 12), -86400, make_date(2100, 1, 28, 12)},
      {make_date(1900, 1, 28), 86400, make_date(1900, 2, 1)},
      {make_date(2000, 1, 28), 86400, make_date(2000, 1, 29)},
      {make_date(2400, 1, 28), 86400, make_date(2400, 1, 29)},
      {make_date(1700, 2, 1), -1, make_date(1700, 1, 28, 23, 59, 59)},
      /* Moves of decades that pass a century year without 29 February. */
      {make_date(2069, 5, 1, 12), 2000000000, make_date(2132, 9, 17, 15, 33, 20)},
      {make_date(2133, 11, 31), -2000000000, make_date(2070, 7, 14, 20, 26, 40)},
      {make_date(1899, 11, 31, 23, 59, 59), INT32_MAX, make_date(1968, 0, 20, 3, 14, 6)},
      {make_date(9999, 11, 31, 23, 59, 59), INT32_MIN, make_date(9931, 11, 13, 20, 45, 51)},
      {make_date(1, 0, 1), INT32_MAX, make_date(69, 0, 19, 3, 14, 7)},
      /* Successive release dates one minute apart. */
      {make_date(2024, 2, 5, 14, 59, 30), 60, make_date(2024, 2, 5, 15, 0, 30)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(show(c.from) + " + " + std::to_string(c.seconds));
    // The function changes the record in place, so it gets a copy and the case keeps its start
    // date.
    date_t date = c.from;
    CLOCK_add_seconds(&date, c.seconds);
    EXPECT_EQ(show(date), show(c.to));
  }

  /* No move, an invalid record and a year beyond the record's range leave
  ** the record alone. */
  date_t invalid = make_date(2024, 12, 40, 99);
  CLOCK_add_seconds(&invalid, 0);
  EXPECT_EQ(show(invalid), show(make_date(2024, 12, 40, 99)));
  CLOCK_add_seconds(&invalid, 60);
  EXPECT_EQ(show(invalid), show(make_date(2024, 12, 40, 99)));
  // The last second of the largest year the parser accepts; one second more would need year 32768.
  date_t last = make_date(32767, 11, 31, 23, 59, 59);
  CLOCK_add_seconds(&last, 1);
  EXPECT_EQ(show(last), show(make_date(32767, 11, 31, 23, 59, 59)));
}

TEST(ClockDateString, LongAndShortForms) {
  const date_t date = make_date(2024, 2, 5, 14, 7, 9);
  // The eight bytes beyond the documented size let the refusal check below also notice a write
  // past the end of the normal buffer.
  char buffer[CLOCK_DATE_STRING_SIZE + 8];
  ASSERT_EQ(CLOCK_get_date_string(&date, FALSE, buffer), 0);
  // The long form pads the day with a blank, not a zero, and so has a fixed length: 20 characters
  // and the terminator fill the 21 bytes.
  EXPECT_STREQ(buffer, " 5-Mar-2024 14:07:09");
  ASSERT_EQ(CLOCK_get_date_string(&date, TRUE, buffer), 0);
  EXPECT_STREQ(buffer, "2024/03/05 14:07:09");
  const date_t december = make_date(987, 11, 31, 23, 59, 59);
  ASSERT_EQ(CLOCK_get_date_string(&december, FALSE, buffer), 0);
  EXPECT_STREQ(buffer, "31-Dec-0987 23:59:59");

  /* An invalid date, or a year too wide for the 21-byte buffer, leaves the
  ** buffer alone. */
  const date_t refused[] = {make_date(2024, 12, 5), make_date(2023, 1, 29), make_date(10000, 0, 1)};
  for (const date_t &bad : refused) {
    SCOPED_TRACE(show(bad));
    // A known filling makes a partial write visible. The last byte is set to the terminator so
    // that the buffer can be compared as a string.
    std::memset(buffer, 'x', sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    EXPECT_EQ(CLOCK_get_date_string(&bad, FALSE, buffer), 1);
    EXPECT_EQ(std::string(buffer), std::string(sizeof buffer - 1, 'x'));
  }
  // The same year is accepted in the short form, whose text is one character shorter: "10000/01/01
  // 00:00:00" has 20 characters and just fits, while the long form would need 21 and the
  // terminator.
  const date_t five_digits = make_date(10000, 0, 1);
  ASSERT_EQ(CLOCK_get_date_string(&five_digits, TRUE, buffer), 0);
  EXPECT_STREQ(buffer, "10000/01/01 00:00:00");
}

TEST(ClockFormatDate, TimeAndDateCodes) {
  const date_t date = make_date(2024, 2, 5, 14, 7, 9);
  struct Case {
    int time_code, date_code;
    const char *expected;
  };
  // Code 0 leaves its part out, and 0 for both gives an empty text, not a null pointer. Otherwise
  // the date comes first, then a blank and the time. Code 12 in either place gives the whole date
  // and time joined by T, whatever the other code says.
  const Case cases[] = {
      {12, 0, "2024-03-05T14:07:09"},
      {12, 9, "2024-03-05T14:07:09"},
      {0, 12, "2024-03-05T14:07:09"},
      {0, 9, "2024/03/05"},
      {2, 6, "05-Mar-24 14:07"},
      {0, 5, "03/05/24"},
      {0, 7, "03/05/2024"},
      {4, 8, "05-Mar-2024 14:07:09"},
      {14, 10, "03--05--24 14:07:09"},
      {0, 11, "03--05--2024"},
      {3, 13, "2024-03-05 02:07 PM"},
      {0, 2, "03/05/24"},
      {7, 0, "14:07:09"},
      {2, 0, "14:07"},
      {1, 1, "Tue Mar  5 14:07:09 2024"},
      {0, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.time_code) + "/" + std::to_string(c.date_code));
    char *text = CLOCK_format_date(&date, c.time_code, c.date_code);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.expected);
    // The text is allocated for the caller, who releases it with MEM_free.
    MEM_free(text);
  }
  /* No validity test: a month beyond the table still gives a text. */
  const date_t bad_month = make_date(2024, 200, 5);
  char *text = CLOCK_format_date(&bad_month, 0, 8);
  EXPECT_STREQ(text, "05-?\?\?-2024");
  MEM_free(text);
}

TEST(ClockCompare, FirstDifferingFieldDecides) {
  const date_t base = make_date(2024, 2, 5, 14, 7, 9);
  EXPECT_EQ(CLOCK_compare_dates(&base, &base), 0);
  const date_t later_second = make_date(2024, 2, 5, 14, 7, 10);
  EXPECT_EQ(CLOCK_compare_dates(&later_second, &base), 1);
  EXPECT_EQ(CLOCK_compare_dates(&base, &later_second), -1);
  // Month, day and time are all larger than in the base date, yet the smaller year decides.
  const date_t earlier_year_later_month = make_date(2023, 11, 31, 23, 59, 59);
  EXPECT_EQ(CLOCK_compare_dates(&earlier_year_later_month, &base), -1);
  // The year has to be compared as a signed number; taken as unsigned, -5 would come out later
  // than 2024.
  const date_t negative_year = make_date(-5, 2, 5);
  EXPECT_EQ(CLOCK_compare_dates(&negative_year, &base), -1);
  const date_t later_month = make_date(2024, 3, 1);
  EXPECT_EQ(CLOCK_compare_dates(&later_month, &base), 1);
}

// The result is a character difference, not just a sign. Differing letters are subtracted in upper
// case, and a first text that ends early counts as 0 minus the other's upper-case letter. When the
// second text ends first, the next character of the first comes back as written, hence the
// lower-case 'r'.
TEST(ClockStrcasecmp, ComparesAsFarAsTheSecondTextReaches) {
  EXPECT_EQ(CLOCK_strcasecmp("mar", "MAR"), 0);
  EXPECT_EQ(CLOCK_strcasecmp("abc", "abd"), 'C' - 'D');
  EXPECT_EQ(CLOCK_strcasecmp("Ma", "Mar"), -'R');
  EXPECT_EQ(CLOCK_strcasecmp("Mar", "Ma"), 'r');
  EXPECT_EQ(CLOCK_strcasecmp("", ""), 0);
}

TEST(ClockCurrent, LocalDateAndUtcOffsetFollowTheTimeZone) {
  // In a TZ value the sign counts westward, so XYZ-5:30 lies five and a half hours east of UTC,
  // and the offset is +330 minutes. tzset makes the C library take up the changed variable.
  ASSERT_EQ(setenv("TZ", "XYZ-5:30", 1), 0);
  tzset();
  EXPECT_EQ(CLOCK_get_utc_offset(), 330);

  date_t now;
  CLOCK_get_current_date(&now);
  EXPECT_TRUE(CLOCK_is_valid_date(&now));
  const int local = CLOCK_date_to_seconds(&now);
  const int utc = CLOCK_get_current_seconds();
  // Both counts may have wrapped past 2038. Subtracting them as unsigned numbers cancels the wrap,
  // and the cast back to signed gives the true difference, here about 19800 seconds. The tolerance
  // covers the time between the two clock readings.
  const int difference = (int)(int32_t)((uint32_t)local - (uint32_t)utc);
  EXPECT_NEAR(difference, 330 * 60, 5);
  EXPECT_NEAR((double)(uint32_t)utc, (double)(uint32_t)(uint64_t)std::time(nullptr), 5);

  ASSERT_EQ(setenv("TZ", "XYZ+3", 1), 0);
  tzset();
  EXPECT_EQ(CLOCK_get_utc_offset(), -180);
  CLOCK_time_zone_t zone = {};
  CLOCK_time_of_day_t time_of_day = {};
  EXPECT_EQ(CLOCK_get_time_of_day(&time_of_day, &zone), 0);
  // Minutes west has the opposite sign of the UTC offset: +180 here against -180 above.
  EXPECT_EQ(zone.iMinutesWest, 180);
  EXPECT_EQ(zone.iDstFlag, 0);
  // The microseconds come in whole milliseconds, so the last three digits are zero.
  EXPECT_EQ(time_of_day.iMicroseconds % 1000, 0);
  EXPECT_LT(time_of_day.iMicroseconds, 1000000);
}
