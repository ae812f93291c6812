/* Output lines and result rows. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "output_log.h"
#include "qor_data_upload.h"
#include "run_start.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "test_support.h"

using qor_test::OutputLog;
using qor_test::read_file;
using qor_test::TempDir;

namespace {

// Checks how column values and messages gather in the current output line and how that line turns
// into a row on stdout and in the log. A test first makes a line current, then stores columns and
// messages in it, and finally writes it. These steps work on shared globals, among them the
// current line, its message counts, the input line number and the row number, so their order
// matters. Both fixtures build on RunStart and differ only in which half they group: filling a
// line, or printing it.
class OutputLines : public qor_test::RunStart {};
class ResultRows : public qor_test::RunStart {};
// Copies the text into a string, so comparisons go by content and not by pointer, and a copy
// already taken survives a later change of the column.
std::string column(int i) { return gpszOutputColumns[i]; }
}  // namespace

TEST_F(OutputLines, StoreKinds) {
  struct Case {
    const char *before;
    const char *text;
    int kind;
    const char *after;
  } cases[] = {
      {"", "ITEM CREATE", 0, "ITEM CREATE"},
      {"old", "new", 0, "new"},
      {"old", "new", 1, "old"}, /* fill only when empty */
      {"", "new", 1, "new"},
      {"old", "new", 2, "oldnew"},
      {"", "one", 3, "one"}, /* no ", " before the first word */
      {"one", "two", 3, "one, two"},
      {"old", "new", 4, "newold"}, /* prepend, nothing between */
      {"old", "new", 7, "oldnew"}, /* an unknown kind appends */
  };
  QOR_UPL_set_output_line(0);
  for (const Case &c : cases) {
    // Kind 0 overwrites, so it seeds the column afresh and no case depends on what the one before
    // it left.
    QOR_UPL_store_column(3, c.before, 0);
    QOR_UPL_store_column(3, c.text, c.kind);
    EXPECT_EQ(column(3), c.after) << "kind " << c.kind << " on '" << c.before << "'";
    // The last stored value is the text handed in, not the resulting column: "new" with kind 1 on
    // "old" leaves the column "old" but the last value "new".
    EXPECT_STREQ(gszLastStoredValue, c.text);
  }
}

TEST_F(OutputLines, DisabledStoringChangesNoColumnButKeepsTheLastValue) {
  QOR_UPL_set_output_line(0);
  QOR_UPL_store_column(0, "Item", 0);
  QOR_UPL_store_column(2, "ITEM EXISTS", 0);
  giDisableStoreValue = 1;
  QOR_UPL_store_column(2, "REV NOT FOUND", 0);
  EXPECT_EQ(column(2), "ITEM EXISTS");
  EXPECT_STREQ(gszLastStoredValue, "REV NOT FOUND");
  // Clearing obeys the same switch as storing, so the columns keep their text here.
  QOR_UPL_clear_line();
  EXPECT_EQ(column(0), "Item");
  EXPECT_EQ(column(2), "ITEM EXISTS");

  // Storing has to be on again before the clear, or the columns would stay filled as they did
  // above.
  giDisableStoreValue = 0;
  QOR_UPL_clear_line();
  for (int i = 0; i < 6; i++) EXPECT_EQ(column(i), "") << "column " << i;
  EXPECT_STREQ(gszLastStoredValue, "");
}

TEST_F(OutputLines, SetOutputLineCreatesOneRecordAtATime) {
  /* Before line 0 is current the counts point at the start-up line. */
  (*gpiLineErrorCount)++;
  EXPECT_EQ(gplOutputLines.count, 0);

  QOR_UPL_set_output_line(0);
  EXPECT_EQ(gplOutputLines.count, 1);
  EXPECT_EQ(giOutputLineCount, 1);
  EXPECT_EQ(gpolOutputLine->iIndent, 0);
  EXPECT_EQ(*gpiLineErrorCount, 0);
  EXPECT_EQ(*gpiLineWarningCount, 0);

  *gpiLineWarningCount = 2;
  // Selecting the line that is already current neither adds a record nor resets its counts, so the
  // 2 warnings remain.
  QOR_UPL_set_output_line(0);
  EXPECT_EQ(gplOutputLines.count, 1);
  EXPECT_EQ(*gpiLineWarningCount, 2);

  // An index equal to the number of records adds one: with one record, index 1 makes the second,
  // with empty columns and zero counts.
  QOR_UPL_set_output_line(1);
  EXPECT_EQ(gplOutputLines.count, 2);
  EXPECT_EQ(giOutputLineCount, 2);
  EXPECT_EQ(giCurrentOutputLine, 1);
  EXPECT_EQ(*gpiLineWarningCount, 0);
  EXPECT_EQ(column(0), "");

  /* A line beyond the next one does not exist: nothing changes. */
  QOR_UPL_set_output_line(5);
  EXPECT_EQ(gplOutputLines.count, 2);
  EXPECT_EQ(giCurrentOutputLine, 1);
}

TEST_F(OutputLines, SaveAndRestoreTheColumns) {
  QOR_UPL_set_output_line(0);
  const char *values[] = {"Item", "P-1", "ITEM CREATE", "notes", "action", "(0003)"};
  for (int i = 0; i < 6; i++) QOR_UPL_store_column(i, values[i], 0);

  char **ppszHolder = nullptr;
  // With 1 the columns move into the holder and the line is cleared; with 0 they come back and the
  // holder is null again.
  QOR_UPL_write_line_store(&ppszHolder, 1);
  ASSERT_NE(ppszHolder, nullptr);
  for (int i = 0; i < 6; i++) EXPECT_EQ(column(i), "");
  // Text stored between save and restore is lost, because the restore overwrites the column.
  QOR_UPL_store_column(1, "nested", 0);
  QOR_UPL_write_line_store(&ppszHolder, 0);
  EXPECT_EQ(ppszHolder, nullptr);
  for (int i = 0; i < 6; i++) EXPECT_EQ(column(i), values[i]);

  /* The function's own holder; a second restore finds nothing. */
  QOR_UPL_write_line_store(nullptr, 1);
  QOR_UPL_store_column(2, "REV CREATE", 0);
  QOR_UPL_write_line_store(nullptr, 0);
  EXPECT_EQ(column(2), "ITEM CREATE");
  // The holder was used up by the restore above, so "kept" must survive the next one.
  QOR_UPL_store_column(2, "kept", 0);
  QOR_UPL_write_line_store(nullptr, 0);
  EXPECT_EQ(column(2), "kept");
}

/* A restore leaves the same columns and last stored value whether the
** trace writes nothing, trace lines or function lines, also while storing
** is switched off (the columns then keep what they hold); function lines
** show the clear of the line as before. */
TEST_F(OutputLines, RestoreLeavesTheSameWhateverTheTraceWrites) {
  TempDir dir;
  const char *values[] = {"Item", "P-1", "ITEM FOUND", "", "action", "(0003)"};
  struct Seen {
    std::string columns[6];
    std::string last;
    std::string trace;
  };
  for (int iDisabled = 0; iDisabled <= 1; iDisabled++) {
    Seen seen[3];
    for (int iTrace = 0; iTrace <= 2; iTrace++) {
      qor_data_upload_init();
      // Mode "w" empties the file, so each pass reads back only its own trace.
      FILE *fpTrace = std::fopen((dir.path + "/trace.txt").c_str(), "w");
      gfpTrace = fpTrace;
      QOR_UPL_set_output_line(0);
      for (int i = 0; i < 6; i++) QOR_UPL_store_column(i, values[i], 0);
      char **ppszHolder = nullptr;
      QOR_UPL_write_line_store(&ppszHolder, 1);
      QOR_UPL_store_column(2, "between", 0);
      // Tracing and the storing switch are set only now, after the save, so the trace covers the
      // restore alone and the columns were filled normally in every pass.
      giTraceOn = iTrace == 1;
      giTraceFunctions = iTrace == 2;
      giDisableStoreValue = iDisabled;
      QOR_UPL_write_line_store(&ppszHolder, 0);
      // The trace switches go off and the global handle is dropped before the file is closed, so
      // nothing can write to a closed stream.
      giTraceOn = giTraceFunctions = giDisableStoreValue = 0;
      gfpTrace = nullptr;
      // Closing flushes the buffered output, which the read of the file further down relies on.
      std::fclose(fpTrace);
      EXPECT_EQ(ppszHolder, nullptr);
      for (int i = 0; i < 6; i++) seen[iTrace].columns[i] = column(i);
      seen[iTrace].last = gszLastStoredValue;
      seen[iTrace].trace = read_file(dir.path + "/trace.txt");
    }
    for (int iTrace = 1; iTrace <= 2; iTrace++) {
      for (int i = 0; i < 6; i++)
        EXPECT_EQ(seen[0].columns[i], seen[iTrace].columns[i]) << "column " << i << ", trace " << iTrace;
      EXPECT_EQ(seen[0].last, seen[iTrace].last) << "trace " << iTrace << ", disabled " << iDisabled;
    }
    // With storing off the restore cannot write. The save had already cleared the line and
    // "between" went into column 2, so that column holds "between" and the others are empty.
    for (int i = 0; i < 6; i++)
      EXPECT_EQ(seen[0].columns[i], iDisabled ? (i == 2 ? "between" : "") : values[i]) << "column " << i;
    EXPECT_EQ(seen[0].last, "(0003)");
    EXPECT_EQ(seen[0].trace, "");
    EXPECT_NE(seen[2].trace.find("QOR_UPL_clear_line"), std::string::npos) << seen[2].trace;
  }
}

/* Values of 20,000 bytes in every column and message stay within the fixed
** buffers (run under the sanitizers). */
TEST_F(OutputLines, HugeValuesAreCutAtTheBufferSizes) {
  OutputLog log;
  std::string huge(20000, 'x');
  giLineCount = 3;
  QOR_UPL_set_output_line(0);
  // Kind 0 fills each column to 1023 characters, plus the terminating null; the later kinds then
  // meet a full column and must not make it longer.
  for (int kind = 0; kind <= 4; kind++) {
    for (int i = 0; i < 6; i++) {
      QOR_UPL_store_column(i, huge.c_str(), kind);
      EXPECT_EQ(column(i).size(), 1023u);
    }
  }
  EXPECT_EQ(std::string(gszLastStoredValue).size(), 1023u);
  // 45 messages exceed the 40 a line keeps. The run totals go on counting, and the ITK error below
  // makes 46 errors, while the line's counts stop at 40.
  for (int i = 0; i < 45; i++) {
    QOR_UPL_store_error(huge.c_str());
    QOR_STORE_WARNING(huge.c_str());
  }
  QOR_UPL_store_itk_errors(910011, huge.c_str(), huge.c_str(), 1);
  EXPECT_EQ(giErrorCount, 46);
  EXPECT_EQ(giWarningCount, 45);
  EXPECT_EQ(*gpiLineErrorCount, 40);
  EXPECT_EQ(*gpiLineWarningCount, 40);
  EXPECT_EQ(std::string(gpaszErrorMessages[39]).size(), 511u);

  gpolOutputLine->iIndent = 5000;
  giIndentResetOnNewLine = 0;
  testing::internal::CaptureStdout();
  QOR_UPL_write_line();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("(0003)[0001] "), std::string::npos);
  // The object name is remembered with its indent, so an indent of 5000 must be cut as well.
  EXPECT_EQ(std::string(gszLastRowObjName).size(), 1023u);
  EXPECT_EQ(*gpiLineErrorCount, 0);
  std::string text = log.close();
  EXPECT_NE(text.find("\tERROR (40): [3, 1] xxx"), std::string::npos);
}

TEST_F(ResultRows, FirstRowHasTheHeadingAndFurtherRowsOfTheLineShowBlanks) {
  OutputLog log;
  giLineCount = 7;
  QOR_UPL_set_output_line(0);
  QOR_UPL_store_column(0, "Item", 0);
  QOR_UPL_store_column(1, "P-100", 0);
  QOR_UPL_store_column(2, "ITEM CREATE", 0);
  QOR_UPL_store_column(3, "created", 0);
  QOR_UPL_store_error("no owner");
  QOR_UPL_store_error("no group");
  testing::internal::CaptureStdout();
  QOR_UPL_write_line();

  // Writing a row clears the line. The notes are not stored again, and the second row indeed shows
  // none instead of "created".
  QOR_UPL_store_column(0, "ItemRevision", 0);
  QOR_UPL_store_column(1, "P-100/A", 0);
  QOR_UPL_store_column(2, "REV CREATE", 0);
  QOR_STORE_WARNING("check the name");
  QOR_UPL_write_line();

  giLineCount = 8;
  gpolOutputLine->iIndent = 2;
  QOR_UPL_store_column(0, "Item", 0);
  QOR_UPL_store_column(1, "P-101", 0);
  giIndentResetOnNewLine = 0;
  QOR_UPL_write_line();
  std::string out = testing::internal::GetCapturedStdout();

  std::string heading =
      "Line  Action Obj Type                  Obj Name                  Status                    "
      "- Notes\n"
      "============================================================================================"
      "=======\n";
  std::string row1 =
      "(0007)[0001] Item                      P-100                     ITEM CREATE               "
      "- created (Errno 2)\n";
  std::string row2 =
      "      [0002] ItemRevision              P-100/A                   REV CREATE                "
      "-  (Warning 1)\n";
  // Indent 2 puts four spaces before both the type and the name, inside their 25-wide fields. "
  // Item" leaves 17 blanks, then come one separator and the name's four, 22 in all, so the status
  // column does not shift.
  std::string row3 =
      "(0008)[0003]     Item                      P-101                                           "
      "- \n";
  EXPECT_EQ(out, heading + row1 + row2 + row3);
  // This is the number of the next row, starting at 1, so three rows leave it at 4.
  EXPECT_EQ(giOutputRowCount, 4);
  EXPECT_STREQ(gszLastRowObjName, "    P-101");

  /* The log has the rows and, after each, the row's messages. */
  std::string frame = "\t--------------------------------------------------\n";
  // Messages follow their own row between two frame lines; the third row has none and so gets no
  // frame.
  EXPECT_EQ(log.close(), heading + row1 + frame + "\tERROR (1): [7, 1] no owner\n" +
                             "\tERROR (2): [7, 1] no group\n" + frame + "\n" + row2 + frame +
                             "\tWARNING (1): [7] check the name\n" + frame + "\n" + row3);
}

/* A row is laid out as the formats "(%0*d)" (its line) and
** "%s[%0*d] %-*s %-*s %-*s - %s" lay it out, for any column widths the
** settings give: narrower than the text, none, negative (left-justified,
** no zeros) or wider than the column or the row. */
TEST_F(ResultRows, RowsKeepTheLayoutOfTheirFormatForAnyWidths) {
  struct Widths {
    int type, name, status, action, line;
  } cases[] = {{25, 25, 25, 6, 6},   {0, 0, 0, 0, 0},         {3, 2, 1, 2, 3},
               {-12, 8, -3, -4, -5}, {40, 7000, 9000, 8000, 1100}, {25, 25, 25, 1, 9}};
  int aiSaved[QOR_UPL_OUTPUT_COL_COUNT];
  // The widths are global, so they are saved here and put back after the last case for the tests
  // that follow.
  std::memcpy(aiSaved, giOutputColSizes, sizeof aiSaved);
  giIndentResetOnNewLine = 1;
  int iLine = 20;
  for (const Widths &c : cases) {
    giOutputColSizes[0] = c.type;
    giOutputColSizes[1] = c.name;
    giOutputColSizes[2] = c.status;
    giOutputColSizes[4] = c.action;
    giOutputColSizes[5] = c.line;
    // Each case takes a new line number, since a repeated one would print blanks in place of the
    // label.
    giLineCount = ++iLine;
    QOR_UPL_set_output_line(0);
    QOR_UPL_store_column(0, "ItemRevision", 0);
    QOR_UPL_store_column(1, "P-100 / A", 0);
    QOR_UPL_store_column(2, "REV FOUND, REV UPDATED", 0);
    QOR_UPL_store_column(3, "(Current SeqID 1)", 0);
    // The row number is read before the write, which moves it on.
    int iRow = giOutputRowCount;
    testing::internal::CaptureStdout();
    QOR_UPL_write_line();
    std::string out = testing::internal::GetCapturedStdout();
    static char szExpected[QOR_UPL_ROW_SIZE + 2];
    static char szLine[QOR_UPL_COLUMN_SIZE];
    std::snprintf(szLine, sizeof szLine, "(%0*d)", c.line - 2, iLine);
    std::snprintf(szExpected, QOR_UPL_ROW_SIZE, "%s[%0*d] %-*s %-*s %-*s - %s", szLine,
                  c.action - 2, iRow, c.type, "ItemRevision", c.name, "P-100 / A", c.status,
                  "REV FOUND, REV UPDATED", "(Current SeqID 1)");
    std::string expected = std::string(szExpected) + "\n";
    // Only the end of the output is compared, because a heading may come before the row. The size
    // check keeps the subtraction below from wrapping around.
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(out.substr(out.size() - expected.size()), expected)
        << c.type << " " << c.name << " " << c.status << " " << c.action << " " << c.line;
  }
  std::memcpy(giOutputColSizes, aiSaved, sizeof aiSaved);
}

TEST_F(ResultRows, BlankOrDisabledLinesWriteNothing) {
  giLineCount = 2;
  QOR_UPL_set_output_line(0);
  // Columns 4 and 5 alone do not make a line worth printing, so no row appears and no row number
  // is used.
  QOR_UPL_store_column(4, "action only", 0);
  QOR_UPL_store_column(5, "label", 0);
  testing::internal::CaptureStdout();
  QOR_UPL_write_line();
  QOR_UPL_store_column(0, "Item", 0);
  giOutputDisabled = 1;
  QOR_UPL_write_line();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(giOutputRowCount, 1);
  // With output disabled the line is not cleared either; its text stays in place.
  EXPECT_EQ(column(0), "Item");
}

TEST_F(ResultRows, StoredLinesWriteOnlyTheLinesFilledAgain) {
  giLineCount = 4;
  testing::internal::CaptureStdout();
  QOR_UPL_new_output_line();
  for (int n = 0; n < 3; n++) {
    QOR_UPL_set_output_line(n);
    QOR_UPL_store_column(1, ("obj" + std::to_string(n)).c_str(), 0);
  }
  QOR_UPL_write_stored_lines();
  giLineCount = 5;
  QOR_UPL_new_output_line();
  QOR_UPL_store_column(1, "again0", 0);
  QOR_UPL_set_output_line(1);
  QOR_UPL_store_column(1, "again1", 0);
  QOR_UPL_write_stored_lines();
  std::string out = testing::internal::GetCapturedStdout();
  // Three rows in the first round and two in the second make 6 the next number; the third line was
  // not filled again and prints nothing.
  EXPECT_EQ(giOutputRowCount, 6);
  EXPECT_EQ(giCurrentOutputLine, 2);
  // The type is empty, so 27 blanks precede the name: one separator, the 25-wide field and another
  // separator.
  EXPECT_NE(out.find("[0004]                           again0"), std::string::npos);
  EXPECT_NE(out.find("[0005]                           again1"), std::string::npos);
  EXPECT_EQ(out.find("[0006]"), std::string::npos);
}
