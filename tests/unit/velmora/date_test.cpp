/* Date texts read and written by a format. */
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "velmora/velmora.h"

using qor_test::last_error_code;
using qor_test::make_date;

namespace {

// One reading and its expected parts. The month counts from 0, so March is 2 and December is 11,
// while the day counts from 1. In rows with ok false the six numbers are 0, since a refused text
// must still set every output to 0.
struct ReadCase {
  const char *text;
  const char *format;
  bool ok;
  int year, month, day, hour, minute, second;
};

}  // namespace

TEST(Date, StringToDateByFormat) {
  // Parts the format does not name take the start of their range: "100%" read by "%Y%%" gives 1
  // January of the year 100, at 00:00:00. Two-digit years turn over between 68 and 69, giving 2068
  // and 1969. Month names match in any letter case, "%b" also takes the full name, and extra
  // blanks between parts or at the end are accepted.
  const ReadCase cases[] = {
      {"05-Mar-2024 14:07", "%d-%b-%Y %H:%M", true, 2024, 2, 5, 14, 7, 0},
      {"5-mar-2024 14:07", "%d-%b-%Y %H:%M", true, 2024, 2, 5, 14, 7, 0},
      {"31-DEC-1999 23:59", "%d-%b-%Y %H:%M", true, 1999, 11, 31, 23, 59, 0},
      {"05-March-2024 14:07", "%d-%b-%Y %H:%M", true, 2024, 2, 5, 14, 7, 0},
      {"2024/03/05 14:07:09", "%Y/%m/%d %H:%M:%S", true, 2024, 2, 5, 14, 7, 9},
      {"2024-03-05T14:07:09", "%Y-%m-%dT%T", true, 2024, 2, 5, 14, 7, 9},
      {"03/05/68", "%m/%d/%y", true, 2068, 2, 5, 0, 0, 0},
      {"03/05/69", "%m/%d/%y", true, 1969, 2, 5, 0, 0, 0},
      {"20240229", "%Y%m%d", true, 2024, 1, 29, 0, 0, 0},
      {"05-Mar-2024  14:07 ", "%d-%b-%Y %H:%M", true, 2024, 2, 5, 14, 7, 0},
      {"100%", "%Y%%", true, 100, 0, 1, 0, 0, 0},
      /* Texts that do not fit the format. */
      {"05-Mar-2024 14:07x", "%d-%b-%Y %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"05-Mar-2024", "%d-%b-%Y %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"05-Xyz-2024 14:07", "%d-%b-%Y %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"05/Mar/2024 14:07", "%d-%b-%Y %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"", "%d-%b-%Y %H:%M", false, 0, 0, 0, 0, 0, 0},
      /* Texts that fit but name no date. */
      {"29-Feb-2023 00:00", "%d-%b-%Y %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"29-Feb-2100 00:00", "%d-%b-%Y %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"31-Apr-2024 00:00", "%d-%b-%Y %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"00-Jan-2024 00:00", "%d-%b-%Y %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"2024/13/01", "%Y/%m/%d", false, 0, 0, 0, 0, 0, 0},
      {"2024/01/01 24:00", "%Y/%m/%d %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"2024/01/01 23:60", "%Y/%m/%d %H:%M", false, 0, 0, 0, 0, 0, 0},
      {"0000/01/01", "%Y/%m/%d", false, 0, 0, 0, 0, 0, 0},
  };
  for (const ReadCase &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " | " + c.format);
    // Without this, the code left by a refused row would still be on the stack when a later good
    // row expects 0.
    EMH_clear_errors();
    // No row expects -1, so an output the call leaves unwritten fails the comparisons below, for
    // refused texts too.
    int month = -1, day = -1, year = -1, hour = -1, minute = -1, second = -1;
    int status =
        DATE_string_to_date(c.text, c.format, &month, &day, &year, &hour, &minute, &second);
    if (!c.ok) {
      EXPECT_EQ(status, VM_invalid_date_text);
      EXPECT_EQ(last_error_code(), VM_invalid_date_text);
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(last_error_code(), 0);
    }
    // Compared for refused rows as well, where all six must be 0.
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(hour, c.hour);
    EXPECT_EQ(minute, c.minute);
    EXPECT_EQ(second, c.second);
  }
}

TEST(Date, StringToDateRefusesBadArguments) {
  EMH_clear_errors();
  int month, day, year, hour, minute, second;
  // An unknown conversion such as "%Q" is a fault of the format, so it gives VM_invalid_argument
  // and not the VM_invalid_date_text of a text that does not fit.
  EXPECT_EQ(
      DATE_string_to_date("05-Mar-2024", "%d-%Q-%Y", &month, &day, &year, &hour, &minute, &second),
      VM_invalid_argument);
  EXPECT_EQ(DATE_string_to_date(nullptr, "%d", &month, &day, &year, &hour, &minute, &second),
            VM_invalid_argument);
  EXPECT_EQ(DATE_string_to_date("5", nullptr, &month, &day, &year, &hour, &minute, &second),
            VM_invalid_argument);
  EXPECT_EQ(last_error_code(), VM_invalid_argument);
  EMH_clear_errors();
}

TEST(Date, DateToStringByFormat) {
  struct Case {
    date_t date;
    const char *format;
    const char *expected;
  };
  const date_t march5 = make_date(2024, 2, 5, 14, 7, 9);
  // "%e" pads a one-digit day with a blank, "%h" writes the same short month as "%b", and "%Y"
  // fills up to four digits, so 987 becomes "0987". The zeroed date_t has day 0 and is still
  // accepted with status 0.
  const Case cases[] = {
      {march5, "%d-%b-%Y %H:%M", "05-Mar-2024 14:07"},
      {march5, "%Y/%m/%d %H:%M:%S", "2024/03/05 14:07:09"},
      {march5, "%e %B %y, %T", " 5 March 24, 14:07:09"},
      {march5, "%h %R 100%%", "Mar 14:07 100%"},
      {make_date(1905, 11, 31, 0, 0, 0), "%d.%m.%y", "31.12.05"},
      {make_date(987, 0, 1, 0, 0, 0), "%Y", "0987"},
      {date_t{}, "%d-%b-%Y %H:%M", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    char *text = nullptr;
    ASSERT_EQ(DATE_date_to_string(c.date, c.format, &text), 0);
    EXPECT_STREQ(text, c.expected);
    MEM_free(text);
  }
}

TEST(Date, DateToStringRefusesWhatItCannotWrite) {
  EMH_clear_errors();
  char *text = nullptr;
  // Month 12 is one past December, which is 11.
  EXPECT_EQ(DATE_date_to_string(make_date(2024, 12, 1, 0, 0, 0), "%d-%b-%Y", &text),
            VM_invalid_argument);
  EXPECT_EQ(text, nullptr);
  // Month 1 is February, so this is 30 February, a day that even the leap year 2024 lacks.
  EXPECT_EQ(DATE_date_to_string(make_date(2024, 1, 30, 0, 0, 0), "%d-%b-%Y", &text),
            VM_invalid_argument);
  // The date itself is valid here; the refusal comes from "%Q" alone, and no partial text is
  // handed out for the "%d" before it.
  EXPECT_EQ(DATE_date_to_string(make_date(2024, 1, 1, 0, 0, 0), "%d %Q", &text),
            VM_invalid_argument);
  EXPECT_EQ(text, nullptr);
  EMH_clear_errors();
}

TEST(Date, TextWrittenReadsBackToTheSameDate) {
  // Each format names all six parts with a four-digit year; a part left out would read back as its
  // default and not as the value written.
  const char *formats[] = {"%d-%b-%Y %H:%M:%S", "%Y/%m/%d %T", "%e %B %Y %H:%M:%S"};
  // This is 29 February 2096, a leap day, two seconds before midnight.
  const date_t date = make_date(2096, 1, 29, 23, 59, 58);
  for (const char *format : formats) {
    SCOPED_TRACE(format);
    char *text = nullptr;
    ASSERT_EQ(DATE_date_to_string(date, format, &text), 0);
    int month, day, year, hour, minute, second;
    ASSERT_EQ(DATE_string_to_date(text, format, &month, &day, &year, &hour, &minute, &second), 0);
    MEM_free(text);
    EXPECT_EQ(year, 2096);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 29);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 59);
    EXPECT_EQ(second, 58);
  }
}
