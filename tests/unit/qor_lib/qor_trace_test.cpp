/* The trace facility: set-up, ENTER/LEAVE lines with the function lists, trace lines,
** QOR_FREE, the call wrappers. Expected traces name this file's lines: layout kept. */
#include <gtest/gtest.h>
// clang-format off
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

#include "qor_trace.h"
#include "test_support.h"
#include "velmora_fixture.h"
#include "velmora/error_codes.h"
#include "velmora/itk.h"

using qor_test::read_file;
using qor_test::TempDir;
using qor_test::write_file;

namespace {

// Every variable that a test sets has to be in this list, because set_command_line removes these
// and no others. One left out would carry over from one test into the next.
const char *const kDebugVariables[] = {
    "DEBUG_FUNCTIONS",     "DEBUG_TRACE",        "DEBUG_TIME",          "DEBUG_SPY",
    "DEBUG_TRACE_ITK",     "DEBUG_TRACE_UF",     "DEBUG_MAX",           "DEBUG_FILE_NAME",
    "DEBUG_FILE_REPLACE",  "DEBUG_FUNCTIONS_ON", "DEBUG_FUNCTIONS_OFF", "DEBUG_FUNCTION_LISTS",
    "DEBUG_OBJECT_MAX",    "DEBUG_OBJECT_PROPS"};

/* A clean environment and the given command line (without program name). */
void set_command_line(const std::vector<std::string> &arguments) {
  // The variables are removed here, so a test has to call this before its setenv calls; the other
  // way round its own settings would be lost. QOR_TRACE_setup comes last, when both are in place.
  for (const char *name : kDebugVariables) unsetenv(name);
  std::vector<char *> argv;
  std::string program = "qor_data_upload";
  argv.push_back(program.data());
  // argv needs writable characters, so the constant arguments are copied. All copies are made
  // before the first pointer is taken, because a vector that grows may move its strings and leave
  // the pointers dangling.
  std::vector<std::string> copies = arguments;
  for (std::string &argument : copies) argv.push_back(argument.data());
  ITK__store_command_line((int)argv.size(), argv.data());
}

std::string format(const char *fmt, ...) {
  // A text longer than 511 characters would be cut without notice, so longer expectations are put
  // together from several calls.
  char buffer[512];
  va_list args;
  va_start(args, fmt);
  vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

std::string indent(int units) { return std::string(2 * units, ' '); }

// The trace names the source file without its folders, so this text has to follow if the file is
// renamed.
const char kFile[] = "qor_trace_test.cpp";
const char kLogStarted[] = "** TRACE_ON() - Log started **\n\n";

/* The ENTER and LEAVE lines as the trace writes them. */
std::string enter_line(int depth, const char *name, int line) {
  // The line starts with a newline, is indented two blanks per level and ends with a blank line.
  // At depth 2 the arrow follows four blanks and the number is written as (02).
  return "\n" + indent(depth) +
         format("--> (%02d) ENTER Function \"%s()\"  { %s [%d]\n\n", depth, name, kFile, line);
}
std::string enter_on_line(int depth, const char *name, int line) {
  return "\n" + indent(depth) +
         format("--> (%02d) ENTER Function \"%s()\"  { %s [%d]  -  TURNED ON!\n\n", depth, name,
                kFile, line);
}
// Unlike the other ENTER lines this one ends with a single newline, and the matching leave_on_line
// has no newline in front. The two therefore stand directly under each other, with nothing from
// the silenced function between them.
std::string enter_off_line(int depth, const char *name, int line) {
  return "\n" + indent(depth) +
         format("--> (%02d) ENTER Function \"%s()\"  { %s [%d]  -  TURNED OFF!\n", depth, name,
                kFile, line);
}
std::string leave_line(int depth, const char *name) {
  return "\n" + indent(depth) + format("<-- (%02d) LEAVE Function \"%s()\"  }\n\n", depth, name);
}
// The note tells what leaving does to the trace: a function that switched it on turns it off again
// when it returns. leave_on_line is the reverse, for a function that had silenced it.
std::string leave_off_line(int depth, const char *name) {
  return "\n" + indent(depth) +
         format("<-- (%02d) LEAVE Function \"%s()\"  }  -  TURNED OFF!\n\n", depth, name);
}
std::string leave_on_line(int depth, const char *name) {
  return indent(depth) +
         format("<-- (%02d) LEAVE Function \"%s()\"  }  -  TURNED ON!\n\n", depth, name);
}
// Trace lines stand one level deeper than the ENTER line of their function, so at depth 0 they
// still have two blanks in front.
std::string trace_line(int depth, const std::string &text) { return indent(depth + 1) + text; }

/* A small call tree: caller -> login -> helper, then caller -> after. */
int g_helper_line, g_login_line, g_after_line, g_caller_line;

void helper() {
  // __LINE__ has to stay on the same source line as the macro, because the ENTER line reports that
  // number. The same holds for the functions below.
  QOR_TRACE_ENTER("helper"); g_helper_line = __LINE__;
  QOR_TRACE("in helper %d\n", 3);
  QOR_TRACE_LEAVE("helper");
}

int login() {
  QOR_TRACE_ENTER("login"); g_login_line = __LINE__;
  QOR_TRACE("in login\n");
  helper();
  // The text given here is written as it stands, so the LEAVE line can carry a remark and differ
  // from the name in the ENTER line.
  QOR_TRACE_LEAVE("login(Login failed!)");
  return 1;
}

/* Returns without QOR_TRACE_LEAVE: the scope writes the LEAVE line. */
void after() {
  QOR_TRACE_ENTER("after"); g_after_line = __LINE__;
  QOR_TRACE("in after\n");
}

void caller() {
  QOR_TRACE_ENTER("caller"); g_caller_line = __LINE__;
  QOR_TRACE("before login\n");
  login();
  after();
  // Without an argument the LEAVE line takes the name given at ENTER, so "caller" is expected.
  QOR_TRACE_LEAVE();
}

int succeed() { return 0; }
// The error is put on the stack and its code is returned as the status, which is how a failing
// platform call looks to the wrappers under test.
int fail_with(int code) { return EMH_store_error(EMH_severity_error, code); }

std::string error_text(int code) {
  char *text = nullptr;
  EMH_ask_error_text(code, &text);
  // The text belongs to the caller, so it is copied before being freed.
  std::string copy = text;
  MEM_free(text);
  return copy;
}

}  // namespace

TEST(TraceSetup, DebugLevelDecodesBitsAndReportsFlags) {
  struct Case {
    const char *argument;
    int value, functions, on, time, spy, itk, uf;
  };
  // The value is a sum of bits from 1 to 32, and MAX stands for all six, 63. For example 33 is 32
  // + 1, functions and UF, and 12 is 8 + 4, spy and time. 64 has none of these bits but turns
  // everything on, and a negative value turns nothing on. The word MAX counts in capitals only:
  // "max" is read as 0.
  const Case cases[] = {
      {"-debug=MAX", 63, 1, 1, 1, 1, 1, 1}, {"-debug=max", 0, 0, 0, 0, 0, 0, 0},
      {"-debug=48", 48, 0, 0, 0, 0, 1, 1},  {"-debug=33", 33, 1, 0, 0, 0, 0, 1},
      {"-debug=3", 3, 1, 1, 0, 0, 0, 0},    {"-debug=64", 64, 1, 1, 1, 1, 1, 1},
      {"-debug=-5", -5, 0, 0, 0, 0, 0, 0},  {"-debug=12abc", 12, 0, 0, 1, 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.argument);
    // Another argument stands in front, so the setting has to be found by its text and not by its
    // position.
    set_command_line({"-i=data.txt", c.argument});
    testing::internal::CaptureStdout();
    QOR_TRACE_setup();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(giTraceFunctions, c.functions);
    EXPECT_EQ(giTraceOn, c.on);
    EXPECT_EQ(giTraceTime, c.time);
    EXPECT_EQ(giTraceSpy, c.spy);
    EXPECT_EQ(giTraceITK, c.itk);
    EXPECT_EQ(giTraceUF, c.uf);
    std::string expected = format("DEBUG is ON (%d)\n", c.value);
    // With the value 0 the first line and the flag list are still printed, but the TRACE_ON line
    // is left out. The list has no entry for UF, so that flag is checked by its variable alone.
    if (c.value != 0) expected += format("TRACE_ON(%d)\n", c.value);
    expected += format(
        "  Debug Functions(1) = %d\n  Debug Trace    (2) = %d\n  Debug Time     (4) = %d\n"
        "  Debug Spy      (8) = %d\n  Debug Trace ITK(16)= %d\n\n",
        c.functions, c.on, c.time, c.spy, c.itk);
    EXPECT_EQ(out, expected);
  }
}

TEST(TraceSetup, EnvironmentOnlySwitchesOnAndReportShowsResult) {
  /* Without -debug= nothing is printed, whatever the variables say. */
  set_command_line({});
  setenv("DEBUG_TRACE_UF", "", 1);
  setenv("DEBUG_TIME", "0", 1);
  testing::internal::CaptureStdout();
  QOR_TRACE_setup();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(giTraceUF, 1);
  // Trace lines are on although DEBUG_TRACE is not set: the switches given here bring them along.
  EXPECT_EQ(giTraceOn, 1);
  EXPECT_EQ(giTraceTime, 1); /* presence counts, not the value */
  EXPECT_EQ(giTraceFunctions, 0);
  // No trace file is named, so the trace goes to standard error.
  EXPECT_EQ(gfpTrace, stderr);

  /* The report shows the flags after the variables; the ON list silences
  ** bits 1 and 2 until a listed function runs. */
  set_command_line({"-debug=3"});
  setenv("DEBUG_TRACE_ITK", "1", 1);
  // Because of this list the report shows 0 for functions and trace although -debug=3 asked for
  // both. The ITK flag comes from its variable and is not held back by the list.
  setenv("DEBUG_FUNCTIONS_ON", "login", 1);
  testing::internal::CaptureStdout();
  QOR_TRACE_setup();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "DEBUG is ON (3)\nTRACE_ON(3)\n  Debug Functions(1) = 0\n  Debug Trace    (2) = 0\n"
            "  Debug Time     (4) = 0\n  Debug Spy      (8) = 0\n  Debug Trace ITK(16)= 1\n\n");
  EXPECT_EQ(giTraceLists, 1);
  // Level 0 is the state outside any function. It is off, so nothing is traced until a listed
  // function is entered.
  EXPECT_EQ(giTraceStates[0], 0);
}

TEST(TraceOutput, Debug3WritesEnterLeaveAndTraceLinesIntoReplacedFile) {
  TempDir dir;
  std::string path = dir.file("trace.log");
  // The old text has to be gone at the end, which shows that DEBUG_FILE_REPLACE starts the file
  // afresh. Like DEBUG_TIME above, the variable works by being present, even when empty.
  write_file(path, "old trace\n");
  set_command_line({"-debug=3"});
  setenv("DEBUG_FILE_NAME", path.c_str(), 1);
  setenv("DEBUG_FILE_REPLACE", "", 1);
  testing::internal::CaptureStdout();
  QOR_TRACE_setup();
  // The report on standard output is captured just to keep it out of the test log; its text is
  // checked in the set-up tests.
  testing::internal::GetCapturedStdout();
  caller();
  EXPECT_EQ(giTraceDepth, 0);

  // The expected trace follows the calls of the small tree. after() writes its LEAVE line from the
  // scope, and the functions that call QOR_TRACE_LEAVE themselves get one such line and not two.
  std::string expected = std::string(kLogStarted) + enter_line(1, "caller", g_caller_line) +
                         trace_line(1, "before login\n") +
                         enter_line(2, "login", g_login_line) + trace_line(2, "in login\n") +
                         enter_line(3, "helper", g_helper_line) + trace_line(3, "in helper 3\n") +
                         leave_line(3, "helper") + leave_line(2, "login(Login failed!)") +
                         enter_line(2, "after", g_after_line) + trace_line(2, "in after\n") +
                         leave_line(2, "after") + leave_line(1, "caller");
  EXPECT_EQ(read_file(path), expected);
}

TEST(TraceOutput, TraceFileIsAppendedWithoutReplaceAndSilentWithoutFlags) {
  TempDir dir;
  std::string path = dir.file("trace.log");
  write_file(path, "old trace\n");
  set_command_line({});
  setenv("DEBUG_FILE_NAME", path.c_str(), 1);
  QOR_TRACE_setup();
  caller();
  EXPECT_EQ(giTraceDepth, 0);
  // The start line is written even when no flag is on, while the calls of caller() add nothing.
  // The old text stays in front of it.
  EXPECT_EQ(read_file(path), std::string("old trace\n") + kLogStarted);
}

TEST(TraceOutput, UnopenableTraceFileFallsBackToStandardError) {
  TempDir dir;
  set_command_line({});
  // The folder does not exist, so opening the file fails, and the set-up has to fall back instead
  // of leaving the trace without a target.
  setenv("DEBUG_FILE_NAME", dir.file("no/such/folder/trace.log").c_str(), 1);
  QOR_TRACE_setup();
  EXPECT_EQ(gfpTrace, stderr);
}

TEST(TraceLists, OnListTracesOnlyInsideTheListedFunction) {
  TempDir dir;
  std::string path = dir.file("trace.log");
  set_command_line({});
  setenv("DEBUG_FILE_NAME", path.c_str(), 1);
  setenv("DEBUG_FUNCTIONS_ON", "login", 1);
  QOR_TRACE_setup();
  caller();
  EXPECT_EQ(giTraceDepth, 0);
  // The flags that login switched on are off again after its return, so after() wrote nothing.
  EXPECT_EQ(giTraceOn, 0);
  EXPECT_EQ(giTraceFunctions, 0);

  // caller() is silent but still counted, so login appears at depth 2. helper is not in the list
  // and is traced because it runs inside login.
  std::string expected = std::string(kLogStarted) + enter_on_line(2, "login", g_login_line) +
                         trace_line(2, "in login\n") + enter_line(3, "helper", g_helper_line) +
                         trace_line(3, "in helper 3\n") + leave_line(3, "helper") +
                         leave_off_line(2, "login(Login failed!)");
  EXPECT_EQ(read_file(path), expected);
}

TEST(TraceLists, OffListSilencesTheFunctionAndItsCallees) {
  TempDir dir;
  std::string path = dir.file("trace.log");
  set_command_line({"-debug=3"});
  setenv("DEBUG_FILE_NAME", path.c_str(), 1);
  setenv("DEBUG_FUNCTIONS_OFF", "login", 1);
  testing::internal::CaptureStdout();
  QOR_TRACE_setup();
  testing::internal::GetCapturedStdout();
  caller();
  EXPECT_EQ(giTraceDepth, 0);

  // Within login neither its own trace line nor anything of helper appears. The state from before
  // login comes back at its LEAVE, so after() and the end of caller() are traced as usual.
  std::string expected = std::string(kLogStarted) + enter_line(1, "caller", g_caller_line) +
                         trace_line(1, "before login\n") +
                         enter_off_line(2, "login", g_login_line) +
                         leave_on_line(2, "login(Login failed!)") +
                         enter_line(2, "after", g_after_line) + trace_line(2, "in after\n") +
                         leave_line(2, "after") + leave_line(1, "caller");
  EXPECT_EQ(read_file(path), expected);
}

TEST(TraceLists, FunctionInBothListsIsOffAndListTestIsSubstring) {
  TempDir dir;
  std::string path = dir.file("trace.log");
  set_command_line({});
  setenv("DEBUG_FILE_NAME", path.c_str(), 1);
  /* "helperX" holds "helper": the list test is a substring test. */
  setenv("DEBUG_FUNCTIONS_ON", "login,helperX", 1);
  setenv("DEBUG_FUNCTIONS_OFF", "helperX", 1);
  QOR_TRACE_setup();
  caller();
  EXPECT_EQ(giTraceDepth, 0);

  // login switches the trace on, helper is in both lists and switches it off, and its return
  // brings back the state of login. When login returns, the trace is off again as it was in
  // caller.
  std::string expected = std::string(kLogStarted) + enter_on_line(2, "login", g_login_line) +
                         trace_line(2, "in login\n") + enter_off_line(3, "helper", g_helper_line) +
                         leave_on_line(3, "helper") + leave_off_line(2, "login(Login failed!)");
  EXPECT_EQ(read_file(path), expected);
}

TEST(TraceLists, ListStatesAreEchoedWithDebugFunctionLists) {
  TempDir dir;
  std::string path = dir.file("trace.log");
  set_command_line({});
  setenv("DEBUG_FILE_NAME", path.c_str(), 1);
  setenv("DEBUG_FUNCTIONS_ON", "helper", 1);
  setenv("DEBUG_FUNCTION_LISTS", "", 1);
  QOR_TRACE_setup();
  // login() is called directly, without caller(), so it is at depth 1 and helper at depth 2.
  login();

  // The echo is written even while the trace is off, which is why the unlisted login shows up at
  // all. It lists the state of every level from 0 to the current one: 0 for off, and 2 at the
  // level where helper was found in the ON list. These lines are indented by their depth, without
  // the extra step of trace lines.
  std::string expected = std::string(kLogStarted) + indent(1) +
                         "Previous level [0] is off [0]\n" + indent(1) +
                         "ENTER (login) LEVEL (1): flag[0] = 0\n" + indent(1) +
                         "ENTER (login) LEVEL (1): flag[1] = 0\n" + indent(2) +
                         "Previous level [1] is off [0]\n" + indent(2) +
                         "Found params in ON list\n" + indent(2) +
                         "ENTER (helper) LEVEL (2): flag[0] = 0\n" + indent(2) +
                         "ENTER (helper) LEVEL (2): flag[1] = 0\n" + indent(2) +
                         "ENTER (helper) LEVEL (2): flag[2] = 2\n" +
                         enter_on_line(2, "helper", g_helper_line) +
                         trace_line(2, "in helper 3\n") + indent(2) +
                         "LEAVE (helper) LEVEL (2): flag[2] = 2\n" +
                         leave_off_line(2, "helper") + indent(1) +
                         "LEAVE (login(Login failed!)) LEVEL (1): flag[1] = 0\n";
  EXPECT_EQ(read_file(path), expected);
}

namespace {
int g_deepest = 0;
void recurse(int level, int levels) {
  QOR_TRACE_ENTER("recurse");
  // The depth is back at 0 when the recursion ends, so its highest value has to be recorded on the
  // way down.
  if (giTraceDepth > g_deepest) g_deepest = giTraceDepth;
  QOR_TRACE("level %d\n", level);
  // Called as recurse(1, n) it makes n nested calls. There is no QOR_TRACE_LEAVE, so all LEAVE
  // lines come from the scopes as the calls return.
  if (level < levels) recurse(level + 1, levels);
}
}  // namespace

TEST(TraceLists, NestingDeeperThanTheStateTableStaysBalanced) {
  TempDir dir;
  std::string path = dir.file("trace.log");
  set_command_line({});
  setenv("DEBUG_FILE_NAME", path.c_str(), 1);
  setenv("DEBUG_FUNCTIONS_ON", "recurse", 1);
  setenv("DEBUG_FUNCTION_LISTS", "", 1);
  QOR_TRACE_setup();
  // Going twice as deep as the table has levels makes half of the calls run where no state can be
  // kept for them; depth, flags and line counts still have to balance.
  recurse(1, 2 * QOR_TRACE_MAX_LEVELS);
  after(); /* outside the listed function: silent again */
  EXPECT_EQ(g_deepest, 2 * QOR_TRACE_MAX_LEVELS);
  EXPECT_EQ(giTraceDepth, 0);
  EXPECT_EQ(giTraceOn, 0);
  EXPECT_EQ(giTraceFunctions, 0);

  std::string trace = read_file(path);
  size_t enters = 0, leaves = 0;
  // The search position is assigned inside the condition, and the increment moves one character
  // past the start of each hit so that the same line is not found again.
  for (size_t at = 0; (at = trace.find("ENTER Function", at)) != std::string::npos; at++) enters++;
  for (size_t at = 0; (at = trace.find("LEAVE Function", at)) != std::string::npos; at++) leaves++;
  EXPECT_EQ(enters, (size_t)(2 * QOR_TRACE_MAX_LEVELS));
  EXPECT_EQ(leaves, (size_t)(2 * QOR_TRACE_MAX_LEVELS));
  // Trace lines deep in the recursion keep the indentation of their true depth: 202 blanks at
  // depth 100.
  EXPECT_NE(trace.find(trace_line(100, "level 100\n")), std::string::npos);
  EXPECT_EQ(trace.find("in after"), std::string::npos);
  /* The last function line is the outermost call's return; after it only
  ** the state echo of the silent call follows. */
  std::string last = leave_off_line(1, "recurse");
  size_t at = trace.rfind(last);
  ASSERT_NE(at, std::string::npos);
  // The whole rest of the file is compared, so a stray LEAVE line or a line from after() would
  // fail the test. The echo for after() shows level 0 and level 1 both off.
  EXPECT_EQ(trace.substr(at + last.size()),
            indent(1) + "Previous level [0] is off [0]\n" + indent(1) +
                "ENTER (after) LEVEL (1): flag[0] = 0\n" + indent(1) +
                "ENTER (after) LEVEL (1): flag[1] = 0\n" + indent(1) +
                "LEAVE (after) LEVEL (1): flag[1] = 0\n");
}

TEST(TraceCalls, FailedCallWritesTwoErrorLinesToStandardErrorWithoutDebug) {
  set_command_line({});
  QOR_TRACE_setup();
  testing::internal::CaptureStderr();
  // The line number is taken on the same source line as the call, because the second error line
  // reports it.
  int status = QOR_CALL(fail_with(ITEM_duplicate_id)); int line = __LINE__;
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, ITEM_duplicate_id);
  EXPECT_EQ(giLastRetCode, ITEM_duplicate_id);
  // The message quotes the call as written in the source, so the name of the constant appears and
  // not its number. No line about a freed text follows, because trace lines are off in this test.
  EXPECT_EQ(err, format("ERROR: %d ERROR MSG:%s.\n", ITEM_duplicate_id,
                        error_text(ITEM_duplicate_id).c_str()) +
                     format("Function: fail_with(ITEM_duplicate_id) FILE: %s, LINE: %d\n", kFile,
                            line));

  /* A call that succeeds writes nothing and clears the status. */
  testing::internal::CaptureStderr();
  EXPECT_EQ(QOR_CALL(succeed()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(giLastRetCode, 0);
}

TEST(TraceCalls, Debug16EchoesEachCallAndTraceShowsFreedErrorText) {
  // 18 is 16 + 2: calls are echoed and trace lines are on.
  set_command_line({"-debug=18"});
  testing::internal::CaptureStdout();
  QOR_TRACE_setup();
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStderr();
  QOR_CALL(succeed());
  QOR_CALL(fail_with(ITEM_unknown_type)); int line = __LINE__;
  std::string err = testing::internal::GetCapturedStderr();
  // The echo comes before the outcome of a call, for the successful one too. The last line shows
  // that the error text is released through QOR_FREE, which writes a trace line whenever these are
  // on.
  EXPECT_EQ(err, indent(1) + "  ****  succeed()\n" + indent(1) +
                     "  ****  fail_with(ITEM_unknown_type)\n" +
                     format("ERROR: %d ERROR MSG:%s.\n", ITEM_unknown_type,
                            error_text(ITEM_unknown_type).c_str()) +
                     format("Function: fail_with(ITEM_unknown_type) FILE: %s, LINE: %d\n", kFile,
                            line) +
                     indent(1) + "QOR_FREE: [err_str]\n");
}

TEST(TraceFree, FreesSetsNullAndTracesTheVariableName) {
  set_command_line({"-debug=2"});
  testing::internal::CaptureStdout();
  QOR_TRACE_setup();
  testing::internal::GetCapturedStdout();
  char *pszText = static_cast<char *>(MEM_alloc(8));
  char *pszNothing = nullptr;
  testing::internal::CaptureStderr();
  QOR_FREE(pszText);
  // Freeing a null pointer is traced as well, so the line tells that the macro ran and not that
  // there was memory to free. The third call, with the trace off, writes nothing.
  QOR_FREE(pszNothing);
  giTraceOn = 0;
  QOR_FREE(pszNothing);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            indent(1) + "QOR_FREE: [pszText]\n" + indent(1) + "QOR_FREE: [pszNothing]\n");
  EXPECT_EQ(pszText, nullptr);
}

TEST(TraceCalls, ExitOnErrorEndsTheRunWithCodeTwo) {
  TempDir dir;
  std::string out_path = dir.file("stdout.txt");
  set_command_line({});
  QOR_TRACE_setup();
  // On success the macro just passes the status on and the run continues.
  EXPECT_EQ(EXIT_ON_ERROR(succeed()), 0);
  // The block runs in a child process, so the exit does not end the test run. The pattern is
  // matched against standard error alone; standard output is therefore sent to a file that the
  // parent reads afterwards. Code 99 marks a failed redirection and cannot be mistaken for the
  // expected 2.
  EXPECT_EXIT(
      {
        if (freopen(out_path.c_str(), "w", stdout) == nullptr) std::exit(99);
        EXIT_ON_ERROR(fail_with(ITEM_duplicate_id));
      },
      testing::ExitedWithCode(2), "ERROR: 48043 ERROR MSG:.*\nFunction: fail_with\\(ITEM_duplicate_id\\) FILE: qor_trace_test.cpp");
  EXPECT_EQ(read_file(out_path), "EXIT_ON_ERROR: Exiting...\n\n");
}

namespace {
/* Registered in the dying process: tells whether the session ended. */
void report_session_at_exit() { std::printf("logged in at exit: %d\n", (int)ITK__is_logged_in()); }

using LogoutOnError = qor_test::StoreFixture;
}  // namespace

TEST_F(LogoutOnError, FailedCallLogsOutAndEndsTheRunWithCodeTwo) {
  std::string out_path = dir.file("stdout.txt");
  set_command_line({});
  QOR_TRACE_setup();
  ASSERT_EQ(login(), 0);
  // The session has to be open here, otherwise the 0 printed at exit would prove nothing about the
  // logout.
  ASSERT_TRUE(ITK__is_logged_in());
  EXPECT_EQ(LOGOUT_ON_ERROR(succeed()), 0);
  // The exit handler is registered in the child process alone and runs while that process ends.
  // Its line comes after the macro's message and shows 0, so the logout happened before the exit.
  EXPECT_EXIT(
      {
        if (freopen(out_path.c_str(), "w", stdout) == nullptr) std::exit(99);
        std::atexit(report_session_at_exit);
        LOGOUT_ON_ERROR(fail_with(ITEM_duplicate_id));
      },
      testing::ExitedWithCode(2),
      "ERROR: 48043 ERROR MSG:.*\nFunction: fail_with\\(ITEM_duplicate_id\\) FILE: "
      "qor_trace_test.cpp");
  EXPECT_EQ(read_file(out_path),
            "LOGOUT_ON_ERROR: Logging out... and Exiting...\n\nlogged in at exit: 0\n");
}

namespace {
/* A store with a saved item and its revision, and tracing into a file. */
class TraceObject : public qor_test::StoreFixture {
 protected:
  std::string trace_path;
  tag_t item = NULLTAG, rev = NULLTAG;

  // The objects are built attribute by attribute through the POM calls. The item is saved first
  // because the revision refers to it through items_tag.
  void SetUp() override {
    StoreFixture::SetUp();
    trace_path = dir.file("trace.log");
    ASSERT_EQ(login(), 0);
    tag_t item_class = NULLTAG, rev_class = NULLTAG;
    ASSERT_EQ(POM_class_id_of_class("Item", &item_class), 0);
    ASSERT_EQ(POM_class_id_of_class("ItemRevision", &rev_class), 0);
    ASSERT_EQ(POM_create_instance(item_class, &item), 0);
    set_text(item, "Item", "item_id", "W-3");
    set_text(item, "Item", "object_name", "Axle");
    set_text(item, "Item", "object_type", "Item");
    ASSERT_EQ(AOM_save(item), 0);
    ASSERT_EQ(POM_create_instance(rev_class, &rev), 0);
    tag_t attr = NULLTAG;
    ASSERT_EQ(POM_attr_id_of_attr("items_tag", "ItemRevision", &attr), 0);
    ASSERT_EQ(POM_set_attr_tag(1, &rev, attr, item), 0);
    set_text(rev, "ItemRevision", "item_revision_id", "A");
    set_text(rev, "ItemRevision", "object_name", "Axle");
    set_text(rev, "ItemRevision", "object_type", "ItemRevision");
    // The "%s" in the description checks that property values are written as data; used as a
    // format, the text would not come out unchanged.
    set_text(rev, "ItemRevision", "object_desc", "Front axle %s");
    ASSERT_EQ(AOM_save(rev), 0);
  }

  void set_text(tag_t object, const char *class_name, const char *attr_name, const char *value) {
    tag_t attr = NULLTAG;
    // An ASSERT in this helper returns from the helper alone. SetUp goes on after it, though the
    // test is already marked as failed.
    ASSERT_EQ(POM_attr_id_of_attr(attr_name, class_name, &attr), 0);
    ASSERT_EQ(POM_set_attr_string(1, &object, attr, value), 0);
  }

  /* Trace lines on (-debug=2) into the trace file; full dumps of the
  ** properties named in the filter when one is given. */
  void trace_into_file(const char *object_props = nullptr) {
    // This clears the debug variables, so the ones for the dump and the trace file are set after
    // it. Without a filter DEBUG_OBJECT_MAX stays unset and the dump is the short one.
    set_command_line({"-debug=2"});
    if (object_props != nullptr) {
      setenv("DEBUG_OBJECT_MAX", "", 1);
      setenv("DEBUG_OBJECT_PROPS", object_props, 1);
    }
    setenv("DEBUG_FILE_NAME", trace_path.c_str(), 1);
    setenv("DEBUG_FILE_REPLACE", "", 1);
    testing::internal::CaptureStdout();
    QOR_TRACE_setup();
    testing::internal::GetCapturedStdout();
  }
};

const std::string kDashes(50, '-');
}  // namespace

TEST_F(TraceObject, ShortDumpLoadsAndUnloadsAnObjectNotLoaded) {
  new_session(); /* the revision is no longer loaded */
  trace_into_file();
  // Starting from TRUE shows that the query really wrote FALSE, so the object is known not to be
  // loaded before the dump.
  logical loaded = TRUE;
  ASSERT_EQ(POM_is_loaded(rev, &loaded), 0);
  ASSERT_FALSE(loaded);
  QOR_TRACE_OBJECT(rev);
  ASSERT_EQ(POM_is_loaded(rev, &loaded), 0);
  // The dump had to load the revision to read its properties and leaves it as it found it,
  // unloaded.
  EXPECT_FALSE(loaded);

  std::string m = indent(1); /* margin at depth 0 */
  // The number after the dashes is the call depth, 0 outside any traced function. A revision is
  // identified as "item id/revision id", here W-3/A. The last line is the dump freeing its own id
  // text, and it is a plain trace line.
  std::string expected = std::string(kLogStarted) + "\n" + m + kDashes + "(0)\n" + "\n" + m +
                         format("| DEBUG OBJECT [%d]\n", rev) + m +
                         "| object_id_string         [W-3/A]\n" + m +
                         "| object_name              [Axle]\n" + m +
                         "| object_type              [ItemRevision]\n" + m +
                         "| id_string                [W-3/A]\n" + m +
                         "| revision_id              [A]\n" + m +
                         "| owners_name              [alice]\n" + m +
                         "| owning_group_name        [Engineering]\n" + m +
                         "| description              [Front axle %s]\n" + "\n" + m + kDashes +
                         "\n\n" + trace_line(0, "QOR_FREE: [pszIdString]\n");
  EXPECT_EQ(read_file(trace_path), expected);
}

TEST_F(TraceObject, FullDumpListsTheFilteredPropertiesOfALoadedObject) {
  trace_into_file("item_id");
  {
    // The block gives the dumps a depth of 1 and ends that scope before the file is read. No ENTER
    // or LEAVE line is expected, because -debug=2 turns on trace lines but not function lines.
    QOR_TRACE_ENTER("caller");
    QOR_TRACE_OBJECT(item);
    QOR_TRACE_OBJECT(NULLTAG);
  }
  std::string m = indent(2); /* margin at depth 1 */
  // The filter names item_id alone, yet the id line at the top is written as well. The dump of
  // NULLTAG has just a title between two rows of dashes and no text to free.
  std::string expected = std::string(kLogStarted) + "\n" + m + kDashes + "(1)\n" + m +
                         format("| DEBUG OBJECT [%d] MAX\n", item) + m +
                         "| object_id_string         [W-3]\n" + m +
                         "| item_id                  [W-3]\n" + m + kDashes + "\n\n" +
                         trace_line(1, "QOR_FREE: [pszIdString]\n") + m + kDashes + "\n" + m +
                         "| DEBUG OBJECT [NULLTAG]\n" + m + kDashes + "\n";
  EXPECT_EQ(read_file(trace_path), expected);

  /* Without trace lines the dump writes nothing. */
  giTraceOn = 0;
  // The file is compared with the same expected text as before, so any added character would show.
  QOR_TRACE_OBJECT(item);
  EXPECT_EQ(read_file(trace_path), expected);
}

/* Errors pushed after a mark go, newest first, and those before it stay. */
TEST(ErrorMark, DropsOnlyWhatWasPushedSinceTheMark) {
  EMH_clear_errors();
  EMH_store_error(EMH_severity_error, VM_invalid_tag);
  // The mark is the number of errors on the stack at this moment, so it is 1 after a single push.
  int iMark = QOR_error_mark();
  EXPECT_EQ(iMark, 1);
  // The same code is pushed on both sides of the mark, so an implementation that dropped errors by
  // code would also lose the first one.
  EMH_store_error(EMH_severity_error, VM_invalid_tag);
  EMH_store_error(EMH_severity_error, VM_no_such_class);
  QOR_drop_errors_since(iMark);
  int n = 0, *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EMH_ask_errors(&n, &severities, &codes, &texts);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(codes[0], VM_invalid_tag);
  // The stack holds one error, fewer than the mark of 5, so there is nothing above the mark to
  // drop.
  QOR_drop_errors_since(5); /* a mark above the stack drops nothing */
  EXPECT_EQ(QOR_error_mark(), 1);
  EMH_clear_errors();
}
