/* Messages, the settings echo and the summary rows. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "output_log.h"
#include "qor_trace.h"
#include "qor_upl_messages.h"
#include "test_support.h"

using qor_test::OutputLog;
using qor_test::read_file;
using qor_test::TempDir;

namespace {

/* The label padded to the echo's width. */
std::string padded(const std::string &label) {
  // The size is unsigned, so without the test a label of 40 characters would ask for a huge number
  // of blanks instead of none. "-i=<Input File>" has 15 characters and gets 19 blanks.
  return label + std::string(label.size() < 34 ? 34 - label.size() : 0, ' ');
}
}  // namespace

TEST(Messages, WriteMsgAndWriteLogMsgPrintTheBufferAsIs) {
  OutputLog log;
  testing::internal::CaptureStdout();
  // Copied through "%s", so the buffer really holds the percent signs; a writer that used the
  // buffer as its format would read arguments that do not exist.
  std::snprintf(gszMsg, sizeof gszMsg, "%s", "no line end %s %n");
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "%s", "|log only\n");
  write_log_msg();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "no line end %s %n");
  EXPECT_EQ(log.close(), "no line end %s %n|log only\n");

  /* Before the log is open: standard output only, and the trace copy. */
  giTraceOn = 1;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::snprintf(gszMsg, sizeof gszMsg, "%s", "hello\n");
  write_msg();
  write_log_msg();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\n");
  // Both writers leave a trace copy, even write_log_msg, which has no log to write to here; the
  // copy from write_msg is indented two blanks deeper.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "    [MSG] hello\n  [MSG] hello\n");
  giTraceOn = 0; /* the tests after this one run without trace lines */
}

/* Formatting and writing in one call: the same places as the two writers,
** a message cut at the buffer's size, and gszMsg as one of its arguments. */
TEST(Messages, FormattedMessagesAreBoundedAndMayQuoteTheBuffer) {
  OutputLog log;
  testing::internal::CaptureStdout();
  write_msgf("Item '%s' line %d\n", "P-1%s", 7);
  // The buffer is argument and destination at once, so the text must be complete before the buffer
  // is overwritten. The quoted message keeps its line end, which puts the closing bracket on a
  // line of its own.
  write_log_msgf("[%s]\n", gszMsg);
  const std::string long_value(3000, 'x');
  write_msgf("%s|", long_value.c_str());
  // One byte is left for the terminating null, and the "|" after the long value is lost in the
  // cut.
  EXPECT_EQ(std::string(gszMsg), long_value.substr(0, QOR_UPL_MSG_SIZE - 1));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Item 'P-1%s' line 7\n" + long_value.substr(0, QOR_UPL_MSG_SIZE - 1));
  EXPECT_EQ(log.close(), "Item 'P-1%s' line 7\n[Item 'P-1%s' line 7\n]\n" +
                             long_value.substr(0, QOR_UPL_MSG_SIZE - 1));
}

TEST(SettingsEcho, EveryTagEchoesButOnlyCommandLineLinesReachTheLog) {
  OutputLog log;
  testing::internal::CaptureStdout();
  const char *tags[] = {"CLA", "DEF", "CFG", "DAT", "PRF"};
  std::string expected;
  for (const char *tag : tags) {
    QOR_UPL_write_cfg_option(tag, "-i=<Input File>", "data/parts%d.txt");
    expected +=
        std::string("[") + tag + "] " + padded("-i=<Input File>") + "  =  [data/parts%d.txt]\n";
  }
  // With a tag, an empty or null value gives no line at all, so these two calls add nothing to the
  // expected text.
  QOR_UPL_write_cfg_option("CLA", "-g=<Group>", "");
  QOR_UPL_write_cfg_option("DEF", "Output file", nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  EXPECT_EQ(log.close(), "[CLA] " + padded("-i=<Input File>") + "  =  [data/parts%d.txt]\n");
}

TEST(SettingsEcho, SettingsReportLinesGoToTheLogOnly) {
  OutputLog log;
  testing::internal::CaptureStdout();
  QOR_UPL_write_cfg_option("", "UPDATE ITEMS", "ON");
  // An empty name continues the setting above: five blanks stand where "  =  " would, so the
  // values line up.
  QOR_UPL_write_cfg_option("", "", "second value");
  // Without a tag, a setting that has no value still shows its name, but no equals sign.
  QOR_UPL_write_cfg_option("", "DATE FORMAT", "");
  QOR_UPL_write_cfg_option(nullptr, "FOLDER", nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(log.close(), "     " + padded("UPDATE ITEMS") + "  =  [ON]\n" + "     " + padded("") +
                             "     [second value]\n" + "     " + padded("DATE FORMAT") + "\n" +
                             "     " + padded("FOLDER") + "\n");
}

TEST(SummaryRows, RowShapeFollowsTheFiguresGiven) {
  OutputLog log;
  testing::internal::CaptureStdout();
  print_summary("Items", "UPDATED", 5, 2, -1);
  // A figure of -1 means not given. With only the first one given, it is shown as the failed count
  // and the success column stays blank.
  print_summary("Items", "NOT FOUND", 3, -1, -1);
  print_summary("Items", "CREATED", 4, 1, 2);
  // The label is longer than its column and is not cut; it pushes the rest of the row to the
  // right. A count of 0 is still printed, unlike -1.
  print_summary("A label of twenty chars", "X", 1, 0, -1);
  std::string expected =
      "Items            UPDATED          - Successfully: [5], \tFailed: [2]\n"
      "Items            NOT FOUND        -                    \tFailed: [3]\n"
      "Items            CREATED          - Successfully: [4], \tFailed: [1], Errors: [2]\n"
      "A label of twenty chars X                - Successfully: [1], \tFailed: [0]\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  EXPECT_EQ(log.close(), expected);
}
