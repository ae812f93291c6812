/* qor_wnt_strptime over the toolkit's date parser. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "qor_trace.h"
#include "qor_wnt_strptime.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"

namespace {

/* Sends the trace into a temporary file for the life of the object. */
struct TraceCapture {
  TraceCapture() {
    // Trace file and switch are globals, so one capture at a time may live; a test declares it
    // before the call whose lines it reads.
    gfpTrace = std::tmpfile();
    giTraceOn = 1;
  }
  ~TraceCapture() {
    // Closing a tmpfile stream also deletes the file.
    std::fclose(gfpTrace);
    gfpTrace = nullptr;
    giTraceOn = 0;
  }
  std::string text() const {
    // A stream must be flushed or repositioned between writing and reading. The read then runs to
    // end of file, so later trace lines are appended.
    std::fflush(gfpTrace);
    std::rewind(gfpTrace);
    std::string out;
    char chunk[512];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, gfpTrace)) > 0) out.append(chunk, n);
    return out;
  }
};

// TZ belongs to the whole process and stays set after a test, so each test picks its zone before
// it converts a date.
void use_time_zone(const char *zone) {
  ASSERT_EQ(setenv("TZ", zone, 1), 0);
  tzset();
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(QorWntStrptime, FillsTheTimeRecordAndTraces) {
  use_time_zone("UTC0");
  TraceCapture trace;
  struct tm record = {};
  ASSERT_EQ(qor_wnt_strptime("05-mar-2024 14:07", "%d-%b-%Y %H:%M", &record), 0);
  EXPECT_EQ(giLastRetCode, 0);
  // tm_year counts from 1900: 2024 - 1900 = 124.
  EXPECT_EQ(record.tm_year, 124);
  EXPECT_EQ(record.tm_mon, 2);
  EXPECT_EQ(record.tm_mday, 5);
  EXPECT_EQ(record.tm_hour, 14);
  EXPECT_EQ(record.tm_min, 7);
  EXPECT_EQ(record.tm_sec, 0);
  EXPECT_EQ(record.tm_wday, 2); /* a Tuesday: mktime normalised the record */
  // Counted from 0 in a leap year: 31 + 29 + 5 = day 65, so index 64.
  EXPECT_EQ(record.tm_yday, 64);

  const std::string lines = trace.text();
  EXPECT_TRUE(contains(lines, "Date = [05-mar-2024 14:07], Format = [%d-%b-%Y %H:%M]\n"));
  // The month is traced counting from 0, the year before 1900 is taken off.
  EXPECT_TRUE(contains(lines, "Month = [2], Day = [5], Year = [2024]\n"));
  EXPECT_TRUE(contains(lines, "Hour = [14], Minute = [7], Second = [0]\n"));
  EXPECT_TRUE(contains(lines, "Year reset to [124]\n"));
}

TEST(QorWntStrptime, PassesTheParserFailureOnAndLeavesTheRecord) {
  use_time_zone("UTC0");
  TraceCapture trace;
  EMH_clear_errors();
  struct tm record = {};
  // Non-zero marks show that a failed call writes nothing into the record.
  record.tm_year = 77;
  record.tm_mday = 9;
  EXPECT_EQ(qor_wnt_strptime("05-Xyz-2024 14:07", "%d-%b-%Y %H:%M", &record), VM_invalid_date_text);
  EXPECT_EQ(giLastRetCode, VM_invalid_date_text);
  EXPECT_EQ(record.tm_year, 77);
  EXPECT_EQ(record.tm_mday, 9);
  EXPECT_EQ(record.tm_mon, 0);

  /* The wrapper wrote the two error lines; no date was traced. */
  const std::string lines = trace.text();
  EXPECT_TRUE(contains(lines, "ERROR: 910019 ERROR MSG:"));
  EXPECT_TRUE(contains(lines, "Function: DATE_string_to_date("));
  EXPECT_FALSE(contains(lines, "Month = ["));

  // Text left over after the format is used up fails like an unknown month.
  EXPECT_EQ(qor_wnt_strptime("05-Mar-2024 14:07 and more", "%d-%b-%Y %H:%M", &record),
            VM_invalid_date_text);
  EXPECT_EQ(giLastRetCode, VM_invalid_date_text);
  EXPECT_EQ(record.tm_year, 77);
  EMH_clear_errors();
}

TEST(QorWntStrptime, YearsUpToNineteenHundredAndSummerDates) {
  // One hour ahead of UTC, with summer time from the last Sunday in March to the last in October.
  use_time_zone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct tm record = {};
  ASSERT_EQ(qor_wnt_strptime("01-Jul-1850 10:00", "%d-%b-%Y %H:%M", &record), 0);
  EXPECT_EQ(record.tm_year, -50);
  EXPECT_EQ(record.tm_mon, 6);

  /* A date in summer time keeps the hour of its text. */
  ASSERT_EQ(qor_wnt_strptime("05-Jul-2024 14:07", "%d-%b-%Y %H:%M", &record), 0);
  // mktime given a tm_isdst of 0 for this date would move the hour to 15.
  EXPECT_EQ(record.tm_hour, 14);
  EXPECT_EQ(record.tm_mday, 5);
  EXPECT_GT(record.tm_isdst, 0);
  // The record still holds the summer flag from the July call, which must not shift the winter
  // hour to 13.
  ASSERT_EQ(qor_wnt_strptime("05-Jan-2024 14:07", "%d-%b-%Y %H:%M", &record), 0);
  EXPECT_EQ(record.tm_hour, 14);
  EXPECT_EQ(record.tm_isdst, 0);
}
