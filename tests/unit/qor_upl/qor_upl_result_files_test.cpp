/* Result files: field validation report, CSV and delimited logs, and the
** error and warning blocks. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qor_data_upload.h"
#include "qor_upl_args.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_result_files.h"
#include "run_start.h"
#include "test_support.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"

using qor_test::file_exists;
using qor_test::read_file;
using qor_test::TempDir;
using qor_test::write_file;

namespace {
/* Settings texts the tests point the run's settings at. */
char szOutputFile[QOR_UPL_PATH_SIZE];
// The settings are pointers, so the text has to sit in static storage that outlives the helper;
// each call overwrites the text of the one before.
char szFormats[64];

// Copies the path because callers pass temporaries such as dir.file(...), which are gone when the
// run reads the setting.
void use_output_log(const std::string &path) {
  std::snprintf(szOutputFile, sizeof szOutputFile, "%s", path.c_str());
  gpszOutputFile = szOutputFile;
}
void use_log_file_formats(const char *formats) {
  std::snprintf(szFormats, sizeof szFormats, "%s", formats);
  gpszLogFileFormats = szFormats;
}
/* Closes whatever result files are open, as at the start of a run. */
void close_result_files() {
  // Addresses of the global handles, so the loop can clear the globals themselves and a second
  // call closes nothing twice.
  FILE **files[] = {&gfpValidation, &gfpCSVLog, &gfpDelimLog};
  for (FILE **fp : files) {
    if (*fp != nullptr) std::fclose(*fp);
    *fp = nullptr;
  }
  // Flags and names are cleared with the handles, so nothing from one case can pass for the result
  // of the next.
  giCSVLogOpen = giDelimLogOpen = 0;
  gpszValidationFile[0] = gpszCSVLogFile[0] = gpszDelimLogFile[0] = '\0';
}

/* A field line of the validation listing: "[%3d] %-30s : ..." */
std::string field(int i, const std::string &name, const std::string &shown) {
  // The number is set right in three places and the name is filled to 30: field(1, "ItemID",
  // "'P-1'") starts "[  1] ItemID" and adds 24 blanks. Keep i at 999 or below and the name within
  // 30 characters, since the unsigned differences would otherwise wrap.
  std::string number = std::to_string(i);
  return "[" + std::string(3 - number.size(), ' ') + number + "] " + name +
         std::string(30 - name.size(), ' ') + " : " + shown + "\n";
}
const std::string kRule70(70, '-');
class ResultFiles : public qor_test::RunStart {};
}  // namespace

// Each case derives its file names from the log's name: the extension goes, then _out.csv,
// _out.txt or _field_report.txt is added. Format names count in capitals only, so "csv,delim"
// opens nothing.
TEST_F(ResultFiles, WhichFilesAreOpened) {
  TempDir dir;
  // The folder has to exist before the "v1.0/run" case, whose CSV log is created inside it.
  ASSERT_EQ(mkdir(dir.file("v1.0").c_str(), 0700), 0);
  struct Case {
    std::string log;
    // The value of giDataValidation before the open; both -1 and 0 are expected to end as 0, and 1
    // stays 1.
    int validation;
    const char *formats;
    // Where a CSV log is expected its name comes first, because the label check below reads
    // opened[0].
    std::vector<std::string> opened;
  } cases[] = {
      {"p1.log", -1, "CSV,DELIM", {"p1_out.csv", "p1_out.txt"}},
      {"p2.log", -1, "csv,delim", {}},
      {"p3.log", 0, "DELIM", {"p3_out.txt"}},
      {"p4.log", 1, "CSV", {"p4_field_report.txt"}}, /* validation: the report only */
      {"a.b.log", -1, "CSV", {"a.b_out.csv"}},       /* only the last extension goes */
      {"v1.0/run", -1, "CSV", {"v1.0/run_out.csv"}}, /* a dot in a folder is no extension */
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.log + " " + c.formats);
    // Handles left from the last case would be counted in this one's total.
    close_result_files();
    use_output_log(dir.file(c.log));
    use_log_file_formats(c.formats);
    giDataValidation = c.validation;
    testing::internal::CaptureStdout();
    QOR_UPL_open_extra_output_files();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(giDataValidation, c.validation == 1 ? 1 : 0);
    for (const std::string &name : c.opened) EXPECT_TRUE(file_exists(dir.file(name))) << name;
    // The names above prove only that the listed files exist; the count of open handles shows that
    // no further one was opened, which is all that tests the empty list of p2.log.
    EXPECT_EQ((gfpValidation != nullptr) + (gfpCSVLog != nullptr) + (gfpDelimLog != nullptr),
              (int)c.opened.size());
    if (gfpCSVLog != nullptr) {
      // This label has 17 characters, so 17 blanks fill it to the 34 of the settings column.
      std::string label = "Output file - CSV";
      EXPECT_NE(out.find("[DEF] " + label + std::string(34 - label.size(), ' ') + "  =  [" +
                         dir.file(c.opened[0]) + "]\n"),
                std::string::npos);
    }
  }
}

// EXPECT_EXIT runs the call in a child process, so the exit with code 1 does not end the test and
// the settings made here hold for the next check.
TEST_F(ResultFiles, AFileThatCannotBeOpenedEndsTheRun) {
  TempDir dir;
  use_log_file_formats("CSV");
  giDataValidation = 0;
  use_output_log(dir.file("missing/parts.log"));
  EXPECT_EXIT(QOR_UPL_open_extra_output_files(), testing::ExitedWithCode(1), "");

  /* A result file that would be the data file is never opened. */
  std::string data = dir.file("parts_out.csv");
  // "parts.log" leads to "parts_out.csv", the very name given to the data file here. Opening it
  // for writing would empty it, so its text is read back afterwards.
  write_file(data, "!~ItemID\nP-1\n");
  gpszInputFile = data.data();
  use_output_log(dir.file("parts.log"));
  EXPECT_EXIT(QOR_UPL_open_extra_output_files(), testing::ExitedWithCode(1), "");
  EXPECT_EQ(read_file(data), "!~ItemID\nP-1\n");

  // With validation on it is the field report that cannot be created, as the folder "missing" does
  // not exist; the exit code is the same.
  giDataValidation = 1;
  use_output_log(dir.file("missing/parts.log"));
  EXPECT_EXIT(QOR_UPL_open_extra_output_files(), testing::ExitedWithCode(1), "");
}

/* A value holding a comma, a quote, the separator and a line end: quoted
** with inner quotes doubled in the CSV log, blanked in the delimited log.
** Errors follow the row in both logs; the warning in neither. */
TEST_F(ResultFiles, CsvAndDelimitedLogs) {
  TempDir dir;
  use_output_log(dir.file("parts.log"));
  use_log_file_formats("CSV,DELIM");
  giDataValidation = -1;
  std::snprintf(gszFieldSeparator, sizeof gszFieldSeparator, "~");
  testing::internal::CaptureStdout();
  QOR_UPL_open_extra_output_files();
  ASSERT_EQ(giCSVLogOpen, 1);
  ASSERT_EQ(giDelimLogOpen, 1);

  giLineCount = 3;
  QOR_UPL_set_output_line(0);
  QOR_UPL_store_column(0, "Item", 0);
  QOR_UPL_store_column(1, "P,1 \"big\"~x", 0);
  QOR_UPL_store_column(2, "ITEM CREATE", 0);
  QOR_UPL_store_column(3, "line1\nline2", 0);
  QOR_UPL_store_error("bad \"value\", here");
  // One call gives two lines, the caller's text with code line and file name without its folder,
  // then the store's own text for the code. Both carry number 2, so the notes say "Errno 2" and
  // not 3.
  QOR_UPL_store_itk_errors(VM_not_locked, "AOM_refresh failed!", "src/items.cpp", 12);
  QOR_STORE_WARNING("check");
  QOR_UPL_write_line();
  testing::internal::GetCapturedStdout();
  // Closing writes out what is still buffered; the files are read only after that.
  close_result_files();

  // Error rows leave three cells empty so that the name falls under "Obj Name" again, and the
  // error number comes in the seventh cell, after "Notes".
  EXPECT_EQ(read_file(dir.file("parts_out.csv")),
            "\"Line\",\"Action\",\"Obj Type\",\"Obj Name\",\"Status\",\"Notes\",\"Error ID\","
            "\"ITK ID;Error Code\",\"Data Line;Rpt Line\",\"Message\",\"Code Line\",\"Code File\"\n"
            "\"(0003)\",\"0001\",\"Item\",\"P,1 \"\"big\"\"~x\",\"ITEM CREATE\","
            "\"line1\nline2 (Errno 2) (Warning 1)\"\n"
            ",,,\"P,1 \"\"big\"\"~x\",,,ERROR 1,,\"3;1\",\"bad \"\"value\"\", here\"\n"
            ",,,\"P,1 \"\"big\"\"~x\",,,ERROR 2,ITK 910006,\"3;1\",\"AOM_refresh failed!\",12,"
            "\"items.cpp\"\n"
            ",,,\"P,1 \"\"big\"\"~x\",,,ERROR 2,ITK(1); 910006],,"
            "\"The object is neither new nor locked for modification.\"\n\n");
  // The name's "~" and the line end in the notes each become one blank, while quotes and commas
  // stay as they are. Six separators put the error text behind the last named column.
  EXPECT_EQ(read_file(dir.file("parts_out.txt")),
            "Line~Action~Obj Type~Obj Name~Status~Notes\n"
            "(0003)~0001~Item~P,1 \"big\" x~ITEM CREATE~line1 line2 (Errno 2) (Warning 1)\n"
            "~~~~~~ERROR (1): [3, 1] bad \"value\", here\n"
            "~~~~~~ERROR (2)[ITK 910006]: [3, 1] AOM_refresh failed! line [12], file [items.cpp]\n"
            "~~~~~~ERROR (2)[ITK(1) 910006]: The object is neither new nor locked for "
            "modification. \n");
}

TEST_F(ResultFiles, DelimitedLogUsesTheDelimFormatSep) {
  TempDir dir;
  use_output_log(dir.file("parts.log"));
  use_log_file_formats("DELIM");
  giDataValidation = 0;
  // Set to something other than the log's own separator, to show which of the two is used: "~" has
  // to survive in the value.
  std::snprintf(gszFieldSeparator, sizeof gszFieldSeparator, "~");
  static char szSep[] = "||";
  gpszDelimFormatSep = szSep;
  testing::internal::CaptureStdout();
  QOR_UPL_open_extra_output_files();
  giLineCount = 2;
  QOR_UPL_set_output_line(0);
  // The two-character separator inside the value turns into a single blank, giving "a b~c"; the
  // columns not stored leave separators side by side.
  QOR_UPL_store_column(1, "a||b~c", 0);
  QOR_UPL_write_line();
  testing::internal::GetCapturedStdout();
  close_result_files();
  EXPECT_EQ(read_file(dir.file("parts_out.txt")),
            "Line||Action||Obj Type||Obj Name||Status||Notes\n(0002)||0001||||a b~c||||\n");
}

TEST_F(ResultFiles, ValidationListing) {
  TempDir dir;
  use_output_log(dir.file("parts.log"));
  // Asks for a CSV log as well, to show that validation opens the report in its place.
  use_log_file_formats("CSV");
  giDataValidation = 1;
  std::snprintf(gszFieldSeparator, sizeof gszFieldSeparator, "~");
  std::snprintf(gszValidationHeader, sizeof gszValidationHeader, "ItemID~Name~Desc");
  testing::internal::CaptureStdout();
  QOR_UPL_open_extra_output_files();
  EXPECT_EQ(gfpCSVLog, nullptr);
  ASSERT_NE(gfpValidation, nullptr);

  // Against three header names these lines have too few values, two too many, and empty ones.
  const char *lines[] = {"P-1~Bolt", "P-2~Nut~d~extra1~extra2", "P-3~~"};
  for (int i = 0; i < 3; i++) {
    giDataLineCount = i + 1;
    giLineCount = i + 2;
    std::snprintf(gszLine, sizeof gszLine, "%s", lines[i]);
    QOR_UPL_write_validation_report();
  }
  QOR_UPL_set_output_line(0);
  QOR_UPL_store_column(0, "Item", 0);
  QOR_UPL_store_error("bad");
  QOR_UPL_write_line();
  std::string out = testing::internal::GetCapturedStdout();
  std::string report = read_file(gpszValidationFile);

  std::string expected =
      "HEADER LINE\nItemID~Name~Desc\n\n" + kRule70 +
      "\nDATA LINE 1\nP-1~Bolt\n\nFIELD VALUES\n\n" + field(1, "ItemID", "'P-1'") +
      field(2, "Name", "'Bolt'") + field(3, "Desc", "NULL") + "\nFIELDS WITH NO VALUES (1)...\n\n" +
      field(3, "Desc", "NULL") + "\n" + kRule70 + "\n" + kRule70 +
      "\nDATA LINE 2\nP-2~Nut~d~extra1~extra2\n\nFIELD VALUES\n\n" + field(1, "ItemID", "'P-2'") +
      field(2, "Name", "'Nut'") + field(3, "Desc", "'d'") + "\nVALUES WITH NO FIELDS (2)...\n\n" +
      field(4, " ", "'extra1'") + field(5, " ", "'extra2'") + "\n" + kRule70 + "\n" + kRule70 +
      "\nDATA LINE 3\nP-3~~\n\nFIELD VALUES\n\n" + field(1, "ItemID", "'P-3'") +
      field(2, "Name", "''") + field(3, "Desc", "NULL") + "\nFIELDS WITH NO VALUES (1)...\n\n" +
      field(3, "Desc", "NULL") + "\n" + kRule70 + "\n";
  // Stops the test on a difference, as the rest of the report is cut off at this length next.
  ASSERT_EQ(report.substr(0, expected.size()), expected);
  /* The row follows in the console format, then the line's errors. */
  std::string rows = report.substr(expected.size());
  EXPECT_EQ(rows.find("Line  Action Obj Type"), 0u);
  EXPECT_NE(rows.find("\n(0004)[0001] Item "), std::string::npos);
  // Compared to the very end of the report, so the closing rule has to be the last thing written.
  EXPECT_EQ(rows.substr(rows.find("\tERROR")), "\tERROR (1): [4, 1] bad\n" + kRule70 + "\n");
  EXPECT_NE(out.find("(0004)[0001] Item "), std::string::npos);
}
