/* The upload program run as a process on a fresh store: the lines of the
** data file, the header, the totals and exit codes, and the command line,
** login, logout and configuration file as the real binary handles them.
**
** The items and BOM modes are built by later work: a data line handed to
** them is refused as an error of the line, which is what the totals and
** the repeat file show here. */
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "upload_run.h"

using namespace qor_test;

namespace {

/* The trace line of one value of a data line. */
std::string value_trace(int position, const std::string &value) {
  return "Array location: [" + std::to_string(position) + "] \tValue: [" + value + "]\n";
}

/* The trace without the indent at the start of its lines. */
std::string unindented(const std::string &trace) {
  std::string text;
  bool at_start = true;
  for (char c : trace) {
    if (at_start && c == ' ') continue;
    at_start = c == '\n';
    text += c;
  }
  return text;
}

/* One line of the settings echo: "[%s] %-34s  =  [%s]\n". */
std::string echo(const std::string &tag, const std::string &label, const std::string &value) {
  return "[" + tag + "] " + label + std::string(label.size() < 34 ? 34 - label.size() : 0, ' ') +
         "  =  [" + value + "]\n";
}

class Upload : public UploadRun {};

}  // namespace

TEST_F(Upload, OptionCommentEmptyAndDataLinesUpToEndOfFile) {
  write("data.txt",
        "# a comment\n"
        "\n"
        "ITEM TYPE = Part\n"
        "!~ItemID~RevID~Name\n"
        "a~~c\n"
        " a ~ b \r\n"
        "a~b~c~d\n"
        "x%#10;y~B~C\n"
        " END-OF-FILE\n"
        "END-OF-FILE and the rest\n"
        "never~read~line\n");
  ASSERT_EQ(run("-i=data.txt -debug=2"), 0) << out << err;
  err = unindented(err);

  EXPECT_TRUE(contains(out, echo("DAT", "ITEM TYPE", "Part"))) << out;
  EXPECT_TRUE(contains(out, "Logged in.\n")) << out;
  EXPECT_TRUE(contains(out, "Field seperator set to '~'\n\n")) << out;
  /* "a~~c" keeps its empty middle value; missing values are empty, extra
  ** ones dropped; blanks around values are cut; the newline token becomes
  ** a line feed. */
  EXPECT_TRUE(contains(err, value_trace(1, "a") + value_trace(2, "") + value_trace(3, "c"))) << err;
  EXPECT_TRUE(contains(err, value_trace(1, "a") + value_trace(2, "b") + value_trace(3, ""))) << err;
  EXPECT_TRUE(contains(err, value_trace(1, "a") + value_trace(2, "b") + value_trace(3, "c"))) << err;
  EXPECT_TRUE(contains(err, value_trace(1, "x\ny"))) << err;
  /* A blank before END-OF-FILE makes it a data line. */
  EXPECT_TRUE(contains(err, value_trace(1, "END-OF-FILE"))) << err;
  EXPECT_FALSE(contains(err, "never")) << err;

  EXPECT_TRUE(contains(out, "\nFound 'END-OF-FILE' marker!  Stopping processing on line 10!\n\n")) << out;
  EXPECT_TRUE(contains(out, "\n[10] total lines read\nTIMING: Total data lines read     : 5\n")) << out;
  EXPECT_TRUE(contains(out, "TIMING: Total seconds import time : ")) << out;
  EXPECT_TRUE(contains(out, "TIMING: Seconds per data line     : ")) << out;

  /* Every data line went to the items mode, which this build refuses. */
  EXPECT_EQ(read("data.rep"), "!~ItemID~RevID~Name\na~~c\na ~ b \na~b~c~d\nx%#10;y~B~C\nEND-OF-FILE\n");
  std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "ERROR (1): [5, 2] The items mode is not available in this build")) << log;
  EXPECT_TRUE(contains(log, "ERROR (5): [9, 6] ")) << log;
  EXPECT_TRUE(contains(out, "\nFinished with [5] error(s)!\nFinished with [0] warnings(s)!\n")) << out;
  EXPECT_FALSE(contains(out, "Finished Successfully")) << out;
  EXPECT_TRUE(contains(log, "\nLog file for user 'admin' finished on ")) << log;
  EXPECT_FALSE(file_exists(dir.file("velmora_error.log")));
}

TEST_F(Upload, CommaSeparatorAndACleanRun) {
  write("parts.txt", "!,ItemID,RevID\n# only a comment\n\n");
  ASSERT_EQ(run("-i=parts.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "Field seperator set to ','\n\n")) << out;
  EXPECT_TRUE(contains(out, "TIMING: Total data lines read     : 0\n")) << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  EXPECT_FALSE(contains(out, "Finished with")) << out;
  EXPECT_TRUE(contains(out, "Logged out.\n")) << out;
  /* No failed line: the repeat file is removed. */
  EXPECT_FALSE(file_exists(dir.file("parts.rep")));
  EXPECT_TRUE(contains(read("parts.log"), "\nFinished Successfully.\n"));

  write("values.txt", "!,ItemID,RevID\nP1, A\n");
  ASSERT_EQ(run("-i=values.txt -debug=2"), 0) << out << err;
  EXPECT_TRUE(contains(unindented(err), value_trace(1, "P1") + value_trace(2, "A"))) << err;
}

TEST_F(Upload, FiftyLinesBeforeTheHeader) {
  std::string comments;
  for (int i = 0; i < 50; i++) comments += "# comment " + std::to_string(i + 1) + "\n";
  write("fifty.txt", comments + "!~ItemID\n");
  EXPECT_EQ(run("-i=fifty.txt"), 0) << out;
  EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;

  std::string lines;
  for (int i = 0; i < 45; i++) lines += "#\n";
  for (int i = 0; i < 6; i++) lines += "ITEM TYPE = Part\n";
  write("late.txt", lines + "!~ItemID\n");
  EXPECT_EQ(run("-i=late.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "\n** ERROR: Read [51] lines. No header string found, unable to process rest "
                       "of file - exiting **\nLogging out...\nLogged out.\nand Exiting...\n"))
      << out;
  EXPECT_FALSE(contains(out, "Finished")) << out;

  std::string options;
  for (int i = 0; i < 10; i++) options += "ITEM TYPE = Part\n";
  write("noheader.txt", options);
  EXPECT_EQ(run("-i=noheader.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "\n[10] total lines read\nTIMING: Total data lines read     : 0\n")) << out;
  EXPECT_TRUE(contains(out, "\n** ERROR: Read [10] lines. No header string found  **\n")) << out;
}

TEST_F(Upload, OverLongLinesAreRefusedWhole) {
  std::string too_long = "X~" + std::string(19999, 'y');  /* 20,001 characters */
  std::string longest = "W~" + std::string(19997, 'w');   /* 19,999 characters */
  write("long.txt", "!~ItemID~RevID\n" + too_long + "\n" + longest + "\r\nZ~A\n");
  ASSERT_EQ(run("-i=long.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\n[4] total lines read\nTIMING: Total data lines read     : 3\n")) << out;
  std::string log = read("long.log");
  EXPECT_TRUE(contains(log, "ERROR (1): [2, 2] Line longer than 19999 characters - not processed")) << log;
  /* The longest line that fits is a data line like any other. */
  EXPECT_TRUE(contains(log, "ERROR (2): [3, 3] The items mode is not available")) << log;
  EXPECT_TRUE(contains(log, "ERROR (3): [4, 4] The items mode is not available")) << log;
  EXPECT_EQ(read("long.rep"), "!~ItemID~RevID\n" + too_long + "\n" + longest + "\nZ~A\n");

  /* A NUL character does not hide the line end: the line is refused whole
  ** and the next line stays a line of its own. */
  std::string with_nul("N\0rest~x", 8);
  std::string long_with_nul = too_long + std::string("\0z\r", 3);
  write("nul.txt", "!~ItemID~RevID\n" + with_nul + "\r\n" + long_with_nul + "\r\nZ~A\n");
  ASSERT_EQ(run("-i=nul.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\n[4] total lines read\nTIMING: Total data lines read     : 3\n")) << out;
  log = read("nul.log");
  EXPECT_TRUE(contains(log, "ERROR (1): [2, 2] Line holds a NUL character - not processed")) << log;
  EXPECT_TRUE(contains(log, "ERROR (2): [3, 3] Line longer than 19999 characters - not processed")) << log;
  EXPECT_TRUE(contains(log, "ERROR (3): [4, 4] The items mode is not available")) << log;
  EXPECT_EQ(read("nul.rep"), "!~ItemID~RevID\n" + with_nul + "\n" + long_with_nul + "\nZ~A\n");

  /* Before the header an over-long line stops the run. */
  write("longopt.txt", "ITEM TYPE = " + std::string(20000, 'P') + "\n!~ItemID\n");
  EXPECT_EQ(run("-i=longopt.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "Option line 1 is longer than 19999 characters - exiting")) << out;
  write("longhead.txt", "!~ItemID~" + std::string(20000, 'N') + "\n");
  EXPECT_EQ(run("-i=longhead.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "Header line 1 is longer than 19999 characters - exiting")) << out;
  write("nulhead.txt", std::string("!~ItemID\0~Name\n", 15) + "A~b\n");
  EXPECT_EQ(run("-i=nulhead.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "Header line 1 holds a NUL character - exiting")) << out;
}

TEST_F(Upload, HeaderErrorsStopTheRun) {
  write("unknown.txt", "!~ItemID~NoSuchField\nA~B\n");
  EXPECT_EQ(run("-i=unknown.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "\n** ERROR: Unknown identifier 'NoSuchField' in header at position 2 - "
                       "ignored **\n\n"))
      << out;
  EXPECT_TRUE(contains(out, "\n** ERROR: Exiting due to problems in header line!\n\nLogging out...\n"))
      << out;

  write("noitem.txt", "!~RevID~Name\nA~B\n");
  EXPECT_EQ(run("-i=noitem.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "\nThe input file must include an 'ItemID' field !\n\n")) << out;
  EXPECT_FALSE(contains(read("noitem.log"), "must include")) << "standard output only";

  write("bom.txt", "!~ItemID~RevID\nA~B\n");
  EXPECT_EQ(run("-i=bom.txt -m=bom -bf=parent_child"), 2) << out;
  EXPECT_TRUE(contains(out, "\nThe input file must include a 'ChildID' field for PARENT_CHILD mode!\n\n"))
      << out;
}

TEST_F(Upload, DataValidation) {
  /* Without import: the lines are listed in the field report, nothing is
  ** dispatched, and the run ends after the validation line count. */
  write("check.txt", "DATA VALIDATION IMPORT = OFF\n!~ItemID~Name\nA~a\nB~b\nC~c\n");
  EXPECT_EQ(run("-i=check.txt -validation=2"), 0) << out;
  EXPECT_TRUE(contains(out, "\nVALIDATION: Validating field values without import!\n\n")) << out;
  EXPECT_TRUE(contains(out, "\nVALIDATION: Reached max validation data line 2!  Stopping processing!\n\n"
                       "VALIDATION: See validation file 'check_field_report.txt'\n\n"))
      << out;
  EXPECT_TRUE(contains(out, "Logged out.\nand Exiting...\n")) << out;
  EXPECT_FALSE(contains(out, "Finished")) << out;
  std::string report = read("check_field_report.txt");
  EXPECT_TRUE(contains(report, "DATA LINE 2\nB~b\n")) << report;
  EXPECT_FALSE(contains(report, "C~c")) << report;
  EXPECT_FALSE(contains(read("check.log"), "not available")) << "no line was dispatched";

  /* With import (the default): the first lines are dispatched, then the
  ** input ends and the run finishes. */
  write("import.txt", "!~ItemID~Name\nA~a\nB~b\nC~c\n");
  EXPECT_EQ(run("-i=import.txt -validation=2"), 0) << out;
  EXPECT_TRUE(contains(out, "\nVALIDATION: Validating field values with import of 2 lines!\n\n")) << out;
  EXPECT_TRUE(contains(out, "\n[3] total lines read\n")) << out;
  EXPECT_TRUE(contains(out, "\nFinished with [2] error(s)!\n")) << out;
  EXPECT_EQ(read("import.rep"), "!~ItemID~Name\nA~a\nB~b\n");
}

TEST_F(Upload, HelpAndStartUpFailures) {
  EXPECT_EQ(run_bare("-h"), 0);
  EXPECT_TRUE(contains(out, "Usage:   -u=<user-id> -p=<password> -g=<group>")) << out;
  EXPECT_FALSE(contains(out, "Logging in")) << out;
  EXPECT_EQ(run_bare("-h=args"), 0);
  EXPECT_TRUE(contains(out, "-i=<data_file>")) << out;
  EXPECT_FALSE(contains(out, "HELP ERROR")) << out;
  EXPECT_EQ(run_bare("-h=xyz"), 0);
  EXPECT_TRUE(contains(out, "\nHELP ERROR: No specific help found for [XYZ]!\n"
                       "            Try one of the following...\n\n"))
      << out;

  EXPECT_EQ(run(""), 2);
  EXPECT_TRUE(contains(out, "\n** ERROR: No input file specified - exiting **\n\n")) << out;
  EXPECT_TRUE(contains(out, "Use the '-h' argument to display program usage.")) << out;

  EXPECT_EQ(run("-i=missing.txt"), 1);
  EXPECT_TRUE(contains(out, "\n** ERROR: Cannot open missing.txt for reading - exiting **\n\n")) << out;
  EXPECT_FALSE(contains(out, "Logging in")) << out;

  write("data.txt", "!~ItemID\nA\n");
  EXPECT_EQ(run("-i=data.txt -m=nosuch"), 2);
  EXPECT_TRUE(contains(out, "\nInvalid program mode 'NOSUCH'!\n\n")) << out;

  /* -r= naming the data file: refused, the data file stays as it was. */
  EXPECT_EQ(run("-i=data.txt -r=./data.txt"), 1);
  EXPECT_TRUE(contains(out, "Could not open file ./data.txt for writing - exiting")) << out;
  EXPECT_EQ(read("data.txt"), "!~ItemID\nA\n");

  EXPECT_EQ(run("-i=data.txt -cfg=missing.cfg"), 1);
  EXPECT_TRUE(contains(out, "\n** ERROR: Cannot open config file missing.cfg for reading - exiting **\n"))
      << out;
}

/* Derived names replace the extension of the last path component only;
** the data file itself is never written. */
TEST_F(Upload, DefaultOutputNames) {
  ASSERT_EQ(run_command("mkdir '" + dir.file("load.v2") + "'", nullptr), 0);
  struct Case {
    std::string data, log, repeat, ids;
  } cases[] = {
      {"parts.txt", "parts.log", "parts.rep", "parts_new_ids.log"},
      {"parts.v1.txt", "parts.v1.log", "parts.v1.rep", "parts.v1_new_ids.log"},
      {"load.v2/parts", "load.v2/parts.log", "load.v2/parts.rep", "load.v2/parts_new_ids.log"},
      {"parts.rep", "parts.log", "parts.rep.rep", "parts_new_ids.log"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.data);
    write(c.data, "!~ItemID\nA\n");
    ASSERT_EQ(run("-i=" + c.data), 0) << out;
    EXPECT_TRUE(contains(out, echo("DEF", "Output file", c.log))) << out;
    EXPECT_TRUE(contains(out, echo("DEF", "Repeat file", c.repeat))) << out;
    EXPECT_TRUE(contains(out, echo("DEF", "New Item IDs file", c.ids))) << out;
    EXPECT_TRUE(contains(read(c.log), "Log file for user 'admin' finished on "));
    EXPECT_EQ(read(c.repeat), "!~ItemID\nA\n");
    EXPECT_EQ(read(c.data), "!~ItemID\nA\n");
  }
}

TEST_F(Upload, FailedLoginEndsWithOne) {
  write("data.txt", "!~ItemID\nA\n");
  EXPECT_EQ(run_bare("-u=admin -p=wrong -i=data.txt"), 1);
  EXPECT_TRUE(contains(out, "\nERROR: Could not login for user 'admin' and group ''\n\n")) << out;
  EXPECT_FALSE(contains(out, "Logged in.")) << out;
  std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "ERROR (1)[ITK ")) << log;
  EXPECT_TRUE(contains(log, "Login failed!")) << log;
  EXPECT_FALSE(contains(out + err + log, "wrong"));
  /* The login's error copies no line into the repeat file. */
  EXPECT_EQ(read("data.rep"), "");
}

TEST_F(Upload, FullTraceKeepsThePasswordOut) {
  write("data.txt", "!~ItemID\nA\n");
  ASSERT_EQ(run("-i=data.txt -debug=MAX", "DEBUG_FILE_NAME=trace.txt"), 0) << out << err;
  std::string trace = read("trace.txt");
  EXPECT_TRUE(contains(trace, "ENTER Function \"qor_data_upload()\"")) << trace.substr(0, 2000);
  EXPECT_TRUE(contains(unindented(trace), value_trace(1, "A")));
  for (const std::string &text : {out, err, trace, read("data.log"), read("data.rep")}) {
    EXPECT_FALSE(contains(text, store.password));
  }
}

TEST_F(Upload, LogoutFlagFile) {
  write("data.txt", "!~ItemID\n");
  ASSERT_EQ(run("-i=data.txt -debug=2"), 0) << out;
  /* Written around the logout, removed once it succeeded. */
  EXPECT_TRUE(contains(err, "START LOGOUT=")) << err;
  EXPECT_TRUE(contains(out, "Logging out...\nLogged out.\n")) << out;
  EXPECT_FALSE(file_exists(dir.file("data.LOGOUT")));

  write("bypass.txt", "BYPASS LOGOUT = ON\n!~ItemID\n");
  ASSERT_EQ(run("-i=bypass.txt -debug=2"), 0) << out;
  EXPECT_TRUE(contains(out, "Logging out...\nBypassed ITK_exit_module.\n")) << out;
  EXPECT_FALSE(contains(err, "START LOGOUT=")) << err;
  EXPECT_FALSE(file_exists(dir.file("bypass.LOGOUT")));
  /* The start-up code logged out after the program returned. */
  EXPECT_TRUE(contains(read("velmora_error.log"), "returned without logging out"));
}

TEST_F(Upload, ConfigurationFileAndIncludeFiles) {
  write("run.cfg",
        "# settings of the run\n"
        "ITEM TYPE = Widget\n"
        "NEWLINE TOK = <br>\n"
        "INCLUDE = more.cfg\n"
        "NO SUCH OPTION = 1\n");
  write("more.cfg", "DEFAULT REV = 01\n");
  write("data.txt", "DEFAULT REV = 02\n!~ItemID~Name\nA~one<br>two\n");
  ASSERT_EQ(run("-i=data.txt -cfg=run.cfg -debug=2"), 0) << out << err;
  EXPECT_TRUE(contains(out, echo("CLA", "-cfg=<Config File>", "run.cfg"))) << out;
  EXPECT_TRUE(contains(out, echo("CFG", "ITEM TYPE", "Widget"))) << out;
  EXPECT_TRUE(contains(out, echo("CFG", "DEFAULT REV", "01"))) << out;
  EXPECT_TRUE(contains(out, "[CFG] Unknown config option [NO SUCH OPTION]\n")) << out;
  /* The data file's option line comes after the configuration file. */
  EXPECT_TRUE(contains(out, echo("DAT", "DEFAULT REV", "02"))) << out;
  std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "     " + echo("", "DEFAULT REV", "02").substr(3))) << log;
  EXPECT_TRUE(contains(log, "     " + echo("", "ITEM TYPE", "Widget").substr(3))) << log;
  EXPECT_TRUE(contains(unindented(err), value_trace(2, "one\ntwo"))) << err;

  write("self.cfg", "INCLUDE = self.cfg\n");
  EXPECT_EQ(run("-i=data.txt -cfg=self.cfg"), 2) << out;
  EXPECT_TRUE(contains(out, "Include config file self.cfg is already being read - exiting")) << out;
}

TEST(ExampleScript, RunsOnAFreshStore) {
  TempDir dir;
  std::string output;
  int status = run_command("bash '" + source_path("examples/run_example.sh") + "' '" +
                               QOR_TEST_BIN_DIR + "' '" + source_path("examples/items.txt") +
                               "' '" + dir.file("out") + "'",
                           &output, true);
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(contains(output, "Logged in.\n")) << output;
  EXPECT_TRUE(contains(output, "Summary Report\n")) << output;
  EXPECT_TRUE(contains(output, "=== Output log: ")) << output;
  EXPECT_TRUE(contains(output, "Log file for user 'admin' finished on ")) << output;
  EXPECT_TRUE(file_exists(dir.file("out/example.db")));
  EXPECT_FALSE(contains(output, "-p=")) << output;
}

/* No output of the run may be a file the run reads or another of its
** outputs: the data file would grow without end, the log would be emptied. */
TEST_F(Upload, OutputsNeverOverwriteInputsOrEachOther) {
  const std::string data = "!~ItemID\nA\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt -debug=3", "DEBUG_FILE_NAME=data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.txt"), data);
  EXPECT_TRUE(contains(err, "ENTER Function")); /* the trace went to standard error */

  EXPECT_EQ(run("-i=data.txt -o=same.txt -r=same.txt"), 1);
  EXPECT_TRUE(contains(out, "\n** ERROR: Could not open file same.txt for writing - exiting **\n\n")) << out;
  EXPECT_TRUE(contains(read("same.txt"), "Log file for user 'admin' started on ")); /* the log stays */

  EXPECT_EQ(run("-i=data.txt -report_file=data.log"), 1);
  EXPECT_TRUE(contains(out, "\n** ERROR: Cannot open report file data.log for writing - exiting **\n\n")) << out;
  EXPECT_EQ(read("data.txt"), data);
}
