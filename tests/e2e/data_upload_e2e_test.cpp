/* The upload program run as a process on a fresh store: the lines of the
** data file, the header, the totals and exit codes, and the command line,
** login, logout and configuration file as the real binary handles them.
**
** The items and BOM modes are built by later work: a data line handed to
** them is refused as an error of the line, which is what the totals and
** the repeat file show here. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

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
        "\t a ~ b \r\n"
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
  EXPECT_TRUE(contains(err, value_trace(1, "a") + value_trace(2, "b") + value_trace(3, "c")))
      << err;
  EXPECT_TRUE(contains(err, value_trace(1, "x\ny"))) << err;
  /* A blank before END-OF-FILE makes it a data line. */
  EXPECT_TRUE(contains(err, value_trace(1, "END-OF-FILE"))) << err;
  EXPECT_FALSE(contains(err, "never")) << err;

  EXPECT_TRUE(contains(out, "\nFound 'END-OF-FILE' marker!  Stopping processing on line 10!\n\n"))
      << out;
  EXPECT_TRUE(contains(out, "\n[10] total lines read\nTIMING: Total data lines read     : 5\n"))
      << out;
  EXPECT_TRUE(contains(out, "TIMING: Total seconds import time : ")) << out;
  EXPECT_TRUE(contains(out, "TIMING: Seconds per data line     : ")) << out;

  /* Every data line went to the items mode, which cannot create items of
  ** the unknown type Part; the lines naming the failed item "a" again are
  ** refused as the same bad object. The repeat file holds each line as the
  ** data file does (only its line end is its own), so that fed back it
  ** reads the same lines: " END-OF-FILE" stays a data line there. */
  const std::string repeated =
      "!~ItemID~RevID~Name\na~~c\n\t a ~ b \na~b~c~d\nx%#10;y~B~C\n END-OF-FILE\n";
  EXPECT_EQ(read("data.rep"), repeated);
  std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "ERROR (1): [5, 2] Invalid Item Type [Part]!")) << log;
  EXPECT_TRUE(contains(log, "ERROR (2): [6, 3] SAME BAD OBJECT")) << log;
  EXPECT_TRUE(contains(log, "ERROR (5): [9, 6] ")) << log;
  EXPECT_TRUE(contains(out, "\nFinished with [5] error(s)!\nFinished with [0] warnings(s)!\n"))
      << out;
  EXPECT_FALSE(contains(out, "Finished Successfully")) << out;
  EXPECT_TRUE(contains(log, "\nLog file for user 'admin' finished on ")) << log;
  EXPECT_FALSE(file_exists(dir.file("velmora_error.log")));

  write("again.txt", "ITEM TYPE = Part\n" + repeated);
  ASSERT_EQ(run("-i=again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), repeated) << out;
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
  EXPECT_TRUE(
      contains(out,
               "\n** ERROR: Read [51] lines. No header string found, unable to process rest "
               "of file - exiting **\nLogging out...\nLogged out.\nand Exiting...\n"))
      << out;
  EXPECT_FALSE(contains(out, "Finished")) << out;

  std::string options;
  for (int i = 0; i < 10; i++) options += "ITEM TYPE = Part\n";
  write("noheader.txt", options);
  EXPECT_EQ(run("-i=noheader.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "\n[10] total lines read\nTIMING: Total data lines read     : 0\n"))
      << out;
  EXPECT_TRUE(contains(out, "\n** ERROR: Read [10] lines. No header string found  **\n")) << out;
}

TEST_F(Upload, OverLongLinesAreRefusedWhole) {
  std::string too_long = "X~" + std::string(19999, 'y'); /* 20,001 characters */
  std::string longest = "W~" + std::string(19997, 'w');  /* 19,999 characters */
  write("long.txt", "!~ItemID~RevID\n" + too_long + "\n" + longest + "\r\nZ~A\n");
  ASSERT_EQ(run("-i=long.txt -t=Part"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\n[4] total lines read\nTIMING: Total data lines read     : 3\n"))
      << out;
  std::string log = read("long.log");
  EXPECT_TRUE(contains(log, "ERROR (1): [2, 2] Line longer than 19999 characters - not processed"))
      << log;
  /* The longest line that fits is a data line like any other (its revision
  ** id is too long for an item); Z fails as an item of the unknown type. */
  EXPECT_TRUE(contains(log, "ERROR (2): [3, 3] Rev ID is longer than 128 characters")) << log;
  EXPECT_TRUE(contains(log, "ERROR (3): [4, 4] Invalid Item Type [Part]!")) << log;
  EXPECT_EQ(read("long.rep"), "!~ItemID~RevID\n" + too_long + "\n" + longest + "\nZ~A\n");

  /* A NUL character does not hide the line end: the line is refused whole
  ** and the next line stays a line of its own. */
  std::string with_nul("N\0rest~x", 8);
  std::string long_with_nul = too_long + std::string("\0z\r", 3);
  write("nul.txt", "!~ItemID~RevID\n" + with_nul + "\r\n" + long_with_nul + "\r\nZ~A\n");
  ASSERT_EQ(run("-i=nul.txt -t=Part"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\n[4] total lines read\nTIMING: Total data lines read     : 3\n"))
      << out;
  log = read("nul.log");
  EXPECT_TRUE(contains(log, "ERROR (1): [2, 2] Line holds a NUL character - not processed")) << log;
  EXPECT_TRUE(contains(log, "ERROR (2): [3, 3] Line longer than 19999 characters - not processed"))
      << log;
  EXPECT_TRUE(contains(log, "ERROR (3): [4, 4] Invalid Item Type [Part]!")) << log;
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
  EXPECT_TRUE(contains(out,
                       "\n** ERROR: Unknown identifier 'NoSuchField' in header at position 2 - "
                       "ignored **\n\n"))
      << out;
  EXPECT_TRUE(
      contains(out, "\n** ERROR: Exiting due to problems in header line!\n\nLogging out...\n"))
      << out;

  write("noitem.txt", "!~RevID~Name\nA~B\n");
  EXPECT_EQ(run("-i=noitem.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "\nThe input file must include an 'ItemID' field !\n\n")) << out;
  EXPECT_FALSE(contains(read("noitem.log"), "must include")) << "standard output only";

  write("bom.txt", "!~ItemID~RevID\nA~B\n");
  EXPECT_EQ(run("-i=bom.txt -m=bom -bf=parent_child"), 2) << out;
  EXPECT_TRUE(
      contains(out, "\nThe input file must include a 'ChildID' field for PARENT_CHILD mode!\n\n"))
      << out;
}

TEST_F(Upload, DataValidation) {
  /* Without import: the lines are listed in the field report, nothing is
  ** dispatched, and the run ends after the validation line count. */
  write("check.txt", "DATA VALIDATION IMPORT = OFF\n!~ItemID~Name\nA~a\nB~b\nC~c\n");
  EXPECT_EQ(run("-i=check.txt -validation=2 -t=Part"), 0) << out;
  EXPECT_TRUE(contains(out, "\nVALIDATION: Validating field values without import!\n\n")) << out;
  EXPECT_TRUE(contains(out,
                       "\nVALIDATION: Reached max validation data line 2!  Stopping processing!\n\n"
                       "VALIDATION: See validation file 'check_field_report.txt'\n\n"))
      << out;
  EXPECT_TRUE(contains(out, "Logged out.\nand Exiting...\n")) << out;
  EXPECT_FALSE(contains(out, "Finished")) << out;
  std::string report = read("check_field_report.txt");
  EXPECT_TRUE(contains(report, "DATA LINE 2\nB~b\n")) << report;
  EXPECT_FALSE(contains(report, "C~c")) << report;
  EXPECT_FALSE(contains(read("check.log"), "Invalid Item Type")) << "no line was dispatched";

  /* With import (the default): the first lines are dispatched, then the
  ** input ends and the run finishes. */
  write("import.txt", "!~ItemID~Name\nA~a\nB~b\nC~c\n");
  EXPECT_EQ(run("-i=import.txt -validation=2 -t=Part"), 0) << out;
  EXPECT_TRUE(contains(out, "\nVALIDATION: Validating field values with import of 2 lines!\n\n"))
      << out;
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
  EXPECT_TRUE(contains(out,
                       "\nHELP ERROR: No specific help found for [XYZ]!\n"
                       "            Try one of the following...\n\n"))
      << out;

  EXPECT_EQ(run(""), 2);
  EXPECT_TRUE(contains(out, "\n** ERROR: No input file specified - exiting **\n\n")) << out;
  EXPECT_TRUE(contains(out, "Use the '-h' argument to display program usage.")) << out;

  EXPECT_EQ(run("-i=missing.txt"), 1);
  EXPECT_TRUE(contains(out, "\n** ERROR: Cannot open missing.txt for reading - exiting **\n\n"))
      << out;
  EXPECT_FALSE(contains(out, "Logging in")) << out;

  write("data.txt", "!~ItemID\nA\n");
  EXPECT_EQ(run("-i=data.txt -m=nosuch"), 2);
  EXPECT_TRUE(contains(out, "\nInvalid program mode 'NOSUCH'!\n\n")) << out;

  /* -r= naming the data file: refused, the data file stays as it was. */
  EXPECT_EQ(run("-i=data.txt -r=./data.txt"), 1);
  EXPECT_TRUE(contains(out, "Could not open file ./data.txt for writing - exiting")) << out;
  EXPECT_EQ(read("data.txt"), "!~ItemID\nA\n");

  EXPECT_EQ(run("-i=data.txt -cfg=missing.cfg"), 1);
  EXPECT_TRUE(
      contains(out, "\n** ERROR: Cannot open config file missing.cfg for reading - exiting **\n"))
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
    ASSERT_EQ(run("-i=" + c.data + " -t=Part"), 0) << out; /* the line fails: no such type */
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

/* A login the store refuses says why on standard output too, not only in
** the log: here the store named is no store at all. */
TEST_F(Upload, FailedLoginShowsItsReason) {
  write("data.txt", "!~ItemID\nA\n");
  write("notes.db", "not a store\n");
  EXPECT_EQ(run("-i=data.txt", "VELMORA_STORE='" + dir.file("notes.db") + "'"), 1);
  EXPECT_TRUE(contains(out, "\nERROR: Could not login for user 'admin' and group ''\n\n")) << out;
  EXPECT_TRUE(contains(out, "Login failed!")) << out;
  EXPECT_TRUE(contains(out, dir.file("notes.db") + " (not a database)")) << out;
  EXPECT_EQ(read("notes.db"), "not a store\n");
}

/* An output file refused once the run has logged in (a folder where the
** CSV log would be, named by the data file's options) ends the session
** before the exit: nothing is written, and no log of the store is left
** beside it. */
TEST_F(Upload, OutputRefusedAfterTheLoginLeavesTheStoreClosed) {
  write("data.txt", "LOG FILE FORMATS = CSV\n!~ItemID\nA\n");
  ASSERT_EQ(mkdir(dir.file("data_out.csv").c_str(), 0700), 0);
  EXPECT_EQ(run("-i=data.txt"), 1) << out;
  EXPECT_TRUE(contains(out, "Logged in.\n")) << out;
  EXPECT_TRUE(contains(out, "\n** ERROR: Could not open file 'data_out.csv' for writing - exiting **\n\n")) << out;
  for (const char *companion : {"-wal", "-shm"}) EXPECT_FALSE(file_exists(store.path + companion)) << companion;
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
  int status =
      run_command("bash '" + source_path("examples/run_example.sh") + "' '" + QOR_TEST_BIN_DIR +
                      "' '" + source_path("examples/items.txt") + "' '" + dir.file("out") + "'",
                  &output, true);
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(contains(output, "Logged in.\n")) << output;
  EXPECT_TRUE(contains(output, "Summary Report\n")) << output;
  EXPECT_TRUE(contains(output, "=== Output log: ")) << output;
  EXPECT_TRUE(contains(output, "Log file for user 'admin' finished on ")) << output;
  EXPECT_TRUE(file_exists(dir.file("out/example.db")));
  EXPECT_FALSE(contains(output, "-p=")) << output;
}

/* One example data file, with the arguments, the schema data and the
** first upload its comment names. */
struct ExampleCase {
  const char *file, *arguments, *first, *schema;
};
const ExampleCase kExamples[] = {
    {"items.txt", "", "", ""},
    {"boms.txt", "-m=BOM -bf=parent_child", "", ""},
    {"datasets.txt", "-m=DATASETS", "", ""},
    {"folders.txt", "-m=FOLDER_CREATE", "", ""},
    {"forms.txt", "-m=CREATE_FORMS", "", ""},
    {"pom.txt", "-m=POM", "", ""},
    {"mfg.txt", "-m=MFG -bf=parent_child", "", ""},
    {"projects.txt", "-m=PROJECTS", "", ""},
    {"relations.txt", "-m=RELATIONS", "items.txt", ""},
    {"workflow.txt", "-m=WORKFLOW", "items.txt", ""},
    {"kivra.txt", "-m=KIVRA", "", "kivra_setup.txt"},
    {"kivra_unclassify.txt", "-m=KIVRA", "", "kivra_setup.txt"},
    {"identifiers.txt", "-m=IDENTIFIERS", "", "identifiers_setup.txt"},
};

/* An example in the test list: its data file's name. */
void PrintTo(const ExampleCase &c, std::ostream *os) { *os << c.file; }

class EveryExample : public ::testing::TestWithParam<ExampleCase> {};

/* Every example runs to the end on a fresh store (each its own test, so
** that they run side by side). */
TEST_P(EveryExample, Finishes) {
  const ExampleCase &c = GetParam();
  TempDir dir;
  std::string vars;
  if (*c.first != '\0')
    vars += "EXAMPLE_FIRST='" + source_path(std::string("examples/") + c.first) + "' ";
  if (*c.schema != '\0')
    vars += "EXAMPLE_SCHEMA='" + source_path(std::string("examples/") + c.schema) + "' ";
  std::string output;
  int status = run_command(vars + "bash '" + source_path("examples/run_example.sh") + "' '" +
                               QOR_TEST_BIN_DIR + "' '" +
                               source_path(std::string("examples/") + c.file) + "' '" +
                               dir.file("out") + "' " + c.arguments,
                           &output, true);
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(contains(output, "\nFinished Successfully.\n")) << output;
}

INSTANTIATE_TEST_SUITE_P(ExampleScript, EveryExample, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<ExampleCase> &example) {
                           std::string name = example.param.file;
                           for (char &ch : name)
                             if (!std::isalnum((unsigned char)ch)) ch = '_';
                           return name;
                         });

/* No output of the run may be a file the run reads or another of its
** outputs: the data file would grow without end, the log would be emptied.
** Such a run stops before it writes anything. */
TEST_F(Upload, OutputsNeverOverwriteInputsOrEachOther) {
  const std::string data = "!~ItemID\nA\n";
  write("data.txt", data);
  EXPECT_EQ(run("-i=data.txt -debug=3", "DEBUG_FILE_NAME=data.txt"), 1) << out << err;
  EXPECT_TRUE(
      contains(out, "\n** ERROR: Could not open file data.txt for writing - exiting **\n\n"))
      << out;
  EXPECT_EQ(read("data.txt"), data);
  EXPECT_FALSE(contains(err, "ENTER Function")) << err; /* not even the trace began */

  EXPECT_EQ(run("-i=data.txt -o=same.txt -r=same.txt"), 1);
  EXPECT_TRUE(
      contains(out, "\n** ERROR: Could not open file same.txt for writing - exiting **\n\n"))
      << out;
  EXPECT_FALSE(file_exists(dir.file("same.txt")));

  EXPECT_EQ(run("-i=data.txt -report_file=data.log"), 1);
  EXPECT_TRUE(
      contains(out, "\n** ERROR: Cannot open report file data.log for writing - exiting **\n\n"))
      << out;
  EXPECT_EQ(read("data.txt"), data);
}

/* ---- The files of a run: files of the wrong kind, text files with a
** byte-order mark or a NUL character, a second header line, outputs that
** would share a file, lost writes, the password in the process list. ---- */

/* Only regular files are read, and nothing is written into a folder or a
** FIFO: each is refused at once as a file that cannot be opened, never
** read as an empty file and never waited on. */
TEST_F(Upload, FoldersAndFifosAreFilesThatCannotBeOpened) {
  write("data.txt", "!~ItemID\nA\n");
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
  struct Case {
    std::string arguments;
    int code;
    std::string message;
  } cases[] = {
      {"-i=pipe", 1, "\n** ERROR: Cannot open pipe for reading - exiting **\n\n"},
      {"-i=folder", 1, "\n** ERROR: Cannot open folder for reading - exiting **\n\n"},
      {"-i=data.txt -o=pipe", 1,
       "\n** ERROR: Could not open file pipe for writing - exiting **\n\n"},
      {"-i=data.txt -o=folder", 1,
       "\n** ERROR: Could not open file folder for writing - exiting **\n\n"},
      {"-i=data.txt -r=pipe", 1,
       "\n** ERROR: Could not open file pipe for writing - exiting **\n\n"},
      {"-i=data.txt -cfg=pipe", 1,
       "\n** ERROR: Cannot open config file pipe for reading - exiting **\n\n"},
      {"-i=data.txt -cfg=folder", 1,
       "\n** ERROR: Cannot open config file folder for reading - exiting **\n\n"},
      {"-i=data.txt -cfg=pipe.cfg", 1,
       "\n** ERROR: Cannot open include config file pipe for reading - exiting **\n\n"},
      {"-i=data.txt -cfg=folder.cfg", 1,
       "\n** ERROR: Cannot open include config file folder for reading - exiting **\n\n"},
  };
  write("pipe.cfg", "INCLUDE = pipe\n");
  write("folder.cfg", "INCLUDE = folder\n");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run(c.arguments), c.code) << out;
    EXPECT_TRUE(contains(out, c.message)) << out;
  }
  struct stat st;
  ASSERT_EQ(stat(dir.file("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

/* A UTF-8 byte-order mark before the first line of the data file or of the
** configuration file is not part of that line. */
TEST_F(Upload, ByteOrderMarkAtTheStartOfAFile) {
  const std::string mark = "\xEF\xBB\xBF";
  write("data.txt", mark + "!~ItemID~Name\n");
  write("options.txt", mark + "ITEM TYPE = Part\n!~ItemID\n");
  write("run.cfg", mark + "DEFAULT REV = 07\n");
  write("inner.txt", "!~ItemID~Name\nA~" + mark + "x\n");

  EXPECT_EQ(run("-i=data.txt"), 0) << out;
  EXPECT_TRUE(contains(out, "Field seperator set to '~'\n\n")) << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;

  EXPECT_EQ(run("-i=options.txt -cfg=run.cfg"), 0) << out;
  EXPECT_TRUE(contains(out, echo("DAT", "ITEM TYPE", "Part"))) << out;
  EXPECT_TRUE(contains(out, echo("CFG", "DEFAULT REV", "07"))) << out;
  EXPECT_FALSE(contains(out, "Unknown config option")) << out;

  /* Only at the very start: inside a line the bytes are data. */
  EXPECT_EQ(run("-i=inner.txt -t=Part"), 0) << out;
  EXPECT_EQ(read("inner.rep"), "!~ItemID~Name\nA~" + mark + "x\n");
}

/* A NUL character in a line of the configuration file or of an include
** file stops the run with its own reason; the value is never cut at it. */
TEST_F(Upload, NulCharacterInAnOptionFileLine) {
  write("data.txt", "!~ItemID\n");
  write("nul.cfg", std::string("ITEM TYPE = Pa\0rt\n", 18));
  write("outer.cfg", "INCLUDE = inner.cfg\n");
  write("inner.cfg", std::string("DEFAULT REV = A\nITEM TYPE = B\0\n", 31));
  struct Case {
    std::string config, file;
  } cases[] = {{"nul.cfg", "nul.cfg"}, {"outer.cfg", "inner.cfg"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.config);
    EXPECT_EQ(run("-i=data.txt -cfg=" + c.config), 2) << out;
    EXPECT_TRUE(contains(out, "\n** ERROR: Line holds a NUL character in config file " + c.file +
                                  " - exiting **\n\n"))
        << out;
    EXPECT_FALSE(contains(out, "longer than")) << out;
    EXPECT_FALSE(contains(out, echo("CFG", "ITEM TYPE", "Pa"))) << out;
    EXPECT_TRUE(contains(out, "Logged out.\nand Exiting...\n")) << out;
  }
}

/* A second header line is a warning of the run: counted in the totals and
** shown on standard output as well as in the log. */
TEST_F(Upload, SecondHeaderLineIsACountedWarning) {
  write("data.txt", "!~ItemID\n!~Other\n");
  EXPECT_EQ(run("-i=data.txt"), 0) << out;
  const std::string warning =
      "\n** WARNING: Additional header identifier found on line 2 - ignored **\n\n";
  EXPECT_TRUE(contains(out, warning)) << out;
  EXPECT_TRUE(contains(read("data.log"), warning));
  EXPECT_TRUE(contains(out, "\nFinished with [0] error(s)!\nFinished with [1] warnings(s)!\n"))
      << out;
  EXPECT_FALSE(contains(out, "Finished Successfully")) << out;
}

/* The banner and the head of the log show one build stamp. */
TEST_F(Upload, BannerAndLogShowOneBuildStamp) {
  write("data.txt", "!~ItemID\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out;
  size_t banner = out.find("(Compiled ");
  ASSERT_NE(banner, std::string::npos) << out;
  std::string stamp = out.substr(banner + 10, out.find(')', banner) - banner - 10);
  size_t comma = stamp.find(", ");
  ASSERT_NE(comma, std::string::npos) << stamp;
  /* The banner writes "date, time", the log head "date time". */
  std::string log_stamp = stamp.substr(0, comma) + " " + stamp.substr(comma + 2);
  EXPECT_TRUE(contains(read("data.log"), "  VERSION   11_2_0   (Compiled " + log_stamp + ")\n"))
      << read("data.log");
}

/* While the run goes on, the process list shows no password: the start-up
** code blanks it in the process's arguments once it has its own copy. */
TEST_F(Upload, PasswordIsNotInTheProcessList) {
  std::string lines = "!~ItemID~Name\n";
  for (int i = 0; i < 50; i++) lines += "P" + std::to_string(i) + "~name\n";
  write("data.txt", lines);
  std::string program = built_program("qor_upl/qor_data_upload");
  std::vector<std::string> arguments = {program, "-u=admin", "-p=" + store.password, "-i=data.txt",
                                        "-debug=MAX"};
  int trace[2];
  ASSERT_EQ(pipe(trace), 0);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path.c_str()) != 0) _exit(99);
    setenv("VELMORA_STORE", store.path.c_str(), 1);
    setenv("VELMORA_ERROR_LOG", dir.file("velmora_error.log").c_str(), 1);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(trace[1], 2);
    close(trace[0]);
    std::vector<char *> argv;
    for (std::string &argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(99);
  }
  close(trace[1]);
  /* The trace starts after the start-up code; the rest of it (far more
  ** than a pipe holds) keeps the program waiting until it is read. */
  char first = 0;
  ASSERT_EQ(::read(trace[0], &first, 1), 1);
  std::string command_line = read_file("/proc/" + std::to_string(pid) + "/cmdline");
  char buffer[4096];
  size_t trace_size = 1;
  ssize_t got;
  while ((got = ::read(trace[0], buffer, sizeof buffer)) > 0) trace_size += (size_t)got;
  close(trace[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(trace_size, 65536u) << "the program could have ended before its arguments were read";
  EXPECT_TRUE(contains(command_line, std::string("-u=admin\0-p=", 12))) << command_line;
  EXPECT_TRUE(contains(command_line, "-i=data.txt")) << command_line;
  EXPECT_FALSE(contains(command_line, store.password)) << command_line;
}

/* An output named like the object store, or one of the files the store
** keeps beside it, is refused before anything is written: the store stays
** byte for byte as it was, and the next run logs in as before. */
TEST_F(Upload, TheStoreIsNeverAnOutput) {
  write("data.txt", "!~ItemID\n");
  const std::string before = read_file(store.path);
  ASSERT_FALSE(before.empty());
  struct Case {
    std::string arguments, environment, message;
  } cases[] = {
      {"-o=store.db", "", "\n** ERROR: Could not open file store.db for writing - exiting **\n\n"},
      {"-r=" + store.path, "",
       "\n** ERROR: Could not open file " + store.path + " for writing - exiting **\n\n"},
      {"-report_file=./store.db", "",
       "\n** ERROR: Cannot open report file ./store.db for writing - exiting **\n\n"},
      {"-new_items_ids_log=store.db", "",
       "\n** ERROR: Could not open new item IDs file store.db for writing - exiting **\n\n"},
      {"-o=store.db-wal", "",
       "\n** ERROR: Could not open file store.db-wal for writing - exiting **\n\n"},
      {"", "DEBUG_FILE_NAME=store.db",
       "\n** ERROR: Could not open file store.db for writing - exiting **\n\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments + c.environment);
    EXPECT_EQ(run("-i=data.txt " + c.arguments, c.environment), 1) << out;
    EXPECT_TRUE(contains(out, c.message)) << out;
    EXPECT_FALSE(contains(out, "Logging in")) << out;
    EXPECT_EQ(read_file(store.path), before);
    EXPECT_FALSE(file_exists(dir.file("data.log")));
  }
  EXPECT_FALSE(file_exists(store.path + "-wal"));
  EXPECT_EQ(run("-i=data.txt"), 0) << out;
  EXPECT_TRUE(contains(out, "Logged in.\n")) << out;
}

/* Every pair of files of one run is checked before anything is written:
** outputs that would share a file are refused with the message of the file
** opened later, and no file is created. */
TEST_F(Upload, OutputsOfOneRunNeverShareAFile) {
  write("data.txt", "!~ItemID\nA\n");
  struct Case {
    std::string arguments, environment, message;
  } cases[] = {
      {"-r=data_out.csv", "",
       "\n** ERROR: Could not open file 'data_out.csv' for writing - exiting **\n\n"},
      {"-r=data_out.txt", "",
       "\n** ERROR: Could not open file 'data_out.txt' for writing - exiting **\n\n"},
      {"-r=data_field_report.txt", "",
       "\n** ERROR: Could not open field validation report file 'data_field_report.txt' for "
       "writing - "
       "exiting **\n\n"},
      {"-report_file=data_out.csv", "",
       "\n** ERROR: Could not open file 'data_out.csv' for writing - exiting **\n\n"},
      {"-new_items_ids_log=data.log", "",
       "\n** ERROR: Could not open new item IDs file data.log for writing - exiting **\n\n"},
      {"-new_items_ids_log=data.rep", "",
       "\n** ERROR: Could not open new item IDs file data.rep for writing - exiting **\n\n"},
      {"", "DEBUG_FILE_NAME=data.rep",
       "\n** ERROR: Could not open file data.rep for writing - exiting **\n\n"},
      {"", "DEBUG_FILE_NAME=data.log",
       "\n** ERROR: Could not open file data.log for writing - exiting **\n\n"},
      {"-o=x.log -r=./x.log", "",
       "\n** ERROR: Could not open file ./x.log for writing - exiting **\n\n"},
      {"-o=data.LOGOUT", "",
       "\n** ERROR: Could not open LOGOUT flag file 'data.LOGOUT' for writing! **\n\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments + c.environment);
    EXPECT_EQ(run("-i=data.txt " + c.arguments, c.environment), 1) << out;
    EXPECT_TRUE(contains(out, c.message)) << out;
    for (const char *name : {"data.log", "data.rep", "x.log", "data.LOGOUT"}) {
      EXPECT_FALSE(file_exists(dir.file(name))) << name;
    }
  }
  EXPECT_EQ(read("data.txt"), "!~ItemID\nA\n");

  /* A data file whose logout flag file would be the data file itself. */
  write("load.LOGOUT", "!~ItemID\nA\n");
  EXPECT_EQ(run("-i=load.LOGOUT"), 1) << out;
  EXPECT_TRUE(contains(
      out, "\n** ERROR: Could not open LOGOUT flag file 'load.LOGOUT' for writing! **\n\n"))
      << out;
  EXPECT_EQ(read("load.LOGOUT"), "!~ItemID\nA\n");

  /* An include file that would be an output of the run is never written. */
  write("log.cfg", "INCLUDE = data.log\n");
  write("data.log", "DEFAULT REV = A\n");
  EXPECT_EQ(run("-i=data.txt -cfg=log.cfg"), 1) << out;
  EXPECT_TRUE(
      contains(out, "\n** ERROR: Could not open file data.log for writing - exiting **\n\n"))
      << out;
  EXPECT_EQ(read("data.log"), "DEFAULT REV = A\n");
}

/* A write that does not reach its file is never silent: the file is named
** on standard error and the run ends with 1. A device given as the repeat
** file is written but never removed. The devices are reached through links
** in the test's folder, so that a run that removed its repeat file would
** remove a link, never a device of the machine. */
TEST_F(Upload, LostWritesEndTheRunWithOne) {
  ASSERT_EQ(symlink("/dev/full", dir.file("full").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", dir.file("null").c_str()), 0);
  write("data.txt", "!~ItemID\nA\nB\n");
  EXPECT_EQ(run("-i=data.txt -r=full -t=Part"), 1) << out << err;
  EXPECT_TRUE(contains(err, "Could not write to file full")) << err;
  EXPECT_TRUE(contains(out, "\nFinished with [2] error(s)!\n")) << out;
  /* the summary does not claim the lines reached the repeat file */
  EXPECT_TRUE(contains(out, "[2] lines could NOT be written to repeat file [full]")) << out;
  EXPECT_FALSE(contains(out, "lines written to repeat file")) << out;

  EXPECT_EQ(run("-i=data.txt -o=full -t=Part"), 1) << out << err;
  EXPECT_TRUE(contains(err, "Could not write to file full")) << err;

  write("clean.txt", "!~ItemID\n");
  EXPECT_EQ(run("-i=clean.txt -r=null"), 0) << out << err;
  EXPECT_EQ(err, "");
  struct stat st;
  for (const char *link : {"full", "null"}) {
    ASSERT_EQ(lstat(dir.file(link).c_str(), &st), 0) << link;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
}

/* Runs that lost memory under the sanitizer (which then ended them with 1):
** report mode, and a column with two .FIND modifiers. */
TEST_F(Upload, ReportModeAndRepeatedFindRunToTheEnd) {
  write("data.txt", "!~ItemID\n");
  EXPECT_EQ(run("-i=data.txt -report_file=report.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "*** Running in Report Mode.  Report file = 'report.txt'\n")) << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;

  write("find.txt", "!~ItemID~I:owning_item.FIND=Item,item_id.FIND=Item,object_name\n");
  EXPECT_EQ(run("-i=find.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
}
