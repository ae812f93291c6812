/* Errors and warnings of a data line, and the repeat file. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "qor_data_upload.h"
#include "run_start.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_output.h"
#include "test_support.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"

using qor_test::read_file;
using qor_test::TempDir;

namespace {
/* Closes the log and the repeat file a test opened as its run's, so that
** no later test writes into them. */
void close_run_files() {
  std::fclose(gfpRepeat);
  gfpRepeat = nullptr;
  giRepFile = 0;
  std::fclose(gfpLog);
  gfpLog = nullptr;
  giLogOpen = 0;
}

/* A run's start; the files the test opens are closed after it. */
class StartupErrors : public qor_test::RunStart {
 protected:
  void TearDown() override { close_run_files(); }
};

/* A run's start, an open output log and a repeat file holding the header
** line, with output line 0 current: the state of a run at its first data
** line. */
class RunErrors : public qor_test::RunStart {
 protected:
  TempDir dir;
  std::string log_path = dir.file("parts.log");
  std::string repeat_path = dir.file("parts.rep");

  void SetUp() override {
    RunStart::SetUp();
    gfpLog = std::fopen(log_path.c_str(), "w");
    giLogOpen = 1;
    gfpRepeat = std::fopen(repeat_path.c_str(), "w");
    std::setvbuf(gfpRepeat, nullptr, _IONBF, 0);
    giRepFile = 1;
    std::fputs("!~ItemID~Name\n", gfpRepeat);
    QOR_UPL_set_output_line(0);
    EMH_clear_errors();
  }
  void TearDown() override {
    EMH_clear_errors();
    close_run_files();
  }

  /* The next data line, as the main loop hands it over. */
  void data_line(int line_number, const char *text) {
    giLineCount = line_number;
    std::snprintf(gszLine, sizeof gszLine, "%s", text);
    giLineRepeated = 0;
    *gpiLineErrorCount = 0;
    *gpiLineWarningCount = 0;
  }
  std::string message(int i) { return gpaszErrorMessages[i]; }
};

/* A traced function that ends on a failed status through CHECK. */
int step_with_check(int iStatus, int *piReached) {
  QOR_TRACE_ENTER("step_with_check");
  int retcode = iStatus;
  CHECK(retcode);
  *piReached = 1;
  QOR_TRACE_LEAVE();
  return 0;
}

/* A call with a side effect: counts how often it runs. */
int counted_call(int iStatus, int *piCalls) {
  (*piCalls)++;
  return iStatus;
}

/* A traced function whose CHECK holds the call itself. */
int step_checking_a_call(int iStatus, int *piCalls) {
  QOR_TRACE_ENTER("step_checking_a_call");
  CHECK(counted_call(iStatus, piCalls));
  QOR_TRACE_LEAVE();
  return 0;
}
}  // namespace

namespace {
int siBeforeCopyCalls = 0;
void count_before_copy(void) { siBeforeCopyCalls++; }
}  // namespace

/* What an earlier run in this process asked to go before a repeat copy (a
** line group still open when it ended) is not written by the next run. */
TEST_F(RunErrors, ARunStartForgetsWhatAnEarlierRunPutBeforeARepeatCopy) {
  QOR_UPL_set_before_repeat_copy(count_before_copy);
  qor_data_upload_init();
  giRepFile = 1;
  QOR_UPL_set_output_line(0);
  siBeforeCopyCalls = 0;
  data_line(4, "P-1~first");
  QOR_UPL_store_error("no owner");
  EXPECT_EQ(siBeforeCopyCalls, 0);
  EXPECT_EQ(read_file(repeat_path), "!~ItemID~Name\nP-1~first\n");
  QOR_UPL_set_before_repeat_copy(nullptr);
}

/* Three errors on one line: the line stands once in the repeat file and its
** messages carry consecutive error numbers and the same repeat-file line. */
TEST_F(RunErrors, ThreeErrorsCopyTheLineOnce) {
  data_line(4, "P-1~first");
  QOR_UPL_store_error("no owner");
  QOR_UPL_store_error("no group %s");
  QOR_UPL_store_error("no site");
  EXPECT_EQ(giErrorCount, 3);
  EXPECT_EQ(giRepeatLineCount, 2);
  ASSERT_EQ(*gpiLineErrorCount, 3);
  EXPECT_EQ(message(0), "ERROR (1): [4, 2] no owner");
  EXPECT_EQ(message(1), "ERROR (2): [4, 2] no group %s");
  EXPECT_EQ(message(2), "ERROR (3): [4, 2] no site");

  data_line(5, "P-2~second");
  QOR_UPL_store_error("bad date");
  EXPECT_EQ(giRepeatLineCount, 3);
  EXPECT_EQ(message(0), "ERROR (4): [5, 3] bad date");
  EXPECT_EQ(read_file(repeat_path), "!~ItemID~Name\nP-1~first\nP-2~second\n");
}

TEST_F(RunErrors, PlatformFailureStoresTheStatusAndTheStackNewestFirst) {
  data_line(9, "P-9~x");
  EMH_store_error(EMH_severity_error, VM_no_such_class);
  EMH_store_error(EMH_severity_error, VM_not_locked);
  QOR_UPL_store_itk_errors(VM_not_locked, "AOM_refresh failed!", "src/qor_upl/items.cpp", 120);

  ASSERT_EQ(*gpiLineErrorCount, 3);
  EXPECT_EQ(giErrorCount, 1);
  EXPECT_EQ(message(0),
            "ERROR (1)[ITK 910006]: [9, 2] AOM_refresh failed! line [120], file [items.cpp]");
  EXPECT_EQ(message(1),
            "ERROR (1)[ITK(1) 910006]: The object is neither new nor locked for modification.");
  EXPECT_EQ(message(2), "ERROR (1)[ITK(0) 910002]: The class does not exist.");
  EXPECT_EQ(qor_test::error_stack_size(), 0);

  /* An empty stack: the platform's text for the status, ending in a line end. */
  QOR_UPL_store_itk_errors(VM_not_logged_in, "Login failed!", "login.cpp", 7);
  ASSERT_EQ(*gpiLineErrorCount, 5);
  EXPECT_EQ(message(4), "ERROR (2)[ITK(1) 910010]: No user is logged in.\n");
  EXPECT_EQ(giRepeatLineCount, 2);
}

TEST_F(RunErrors, CallStoreRecordsOnlyAFailure) {
  data_line(3, "P-3~x");
  EXPECT_EQ(QOR_CALL_STORE(EMH_clear_errors(), "clear failed!"), 0);
  EXPECT_EQ(giErrorCount, 0);
  testing::internal::CaptureStderr();
  int status = QOR_CALL_STORE(EMH_store_error(EMH_severity_error, VM_store_error), "store failed!");
  std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, VM_store_error);
  EXPECT_EQ(giLastRetCode, VM_store_error);
  EXPECT_NE(trace.find("Function: EMH_store_error(EMH_severity_error, VM_store_error)"),
            std::string::npos);
  ASSERT_EQ(*gpiLineErrorCount, 2);
  EXPECT_NE(message(0).find("[ITK 910008]: [3, 2] store failed! line ["), std::string::npos);
}

/* A failed CHECK that is the first to copy its line records an error for it,
** so no line stands in the repeat file without one. A later failed CHECK of
** the same line adds nothing. */
TEST_F(RunErrors, FailedCheckCopiesTheLineAndCountsAnError) {
  int reached = 0;
  data_line(6, "P-6~x");
  EXPECT_EQ(step_with_check(0, &reached), 0);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(giErrorCount, 0);

  reached = 0;
  EXPECT_EQ(step_with_check(515001, &reached), 515001);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(giErrorCount, 1);
  EXPECT_EQ(giRepeatLineCount, 2);
  EXPECT_NE(std::string(gszErrorText).find("[515001] in [step_with_check] line ["),
            std::string::npos);
  ASSERT_EQ(*gpiLineErrorCount, 1);
  EXPECT_EQ(message(0), std::string("ERROR (1): [6, 2] ") + gszErrorText);

  EXPECT_EQ(step_with_check(7027, &reached), 7027);
  EXPECT_EQ(giErrorCount, 1);
  EXPECT_EQ(read_file(repeat_path), "!~ItemID~Name\nP-6~x\n");
}

/* CHECK runs the call it is given once, whether it succeeds or fails, and
** returns the status that call gave. */
TEST_F(RunErrors, CheckRunsItsCallOnce) {
  data_line(7, "P-7~x");
  for (int status : {0, 515001}) {
    int calls = 0;
    EXPECT_EQ(step_checking_a_call(status, &calls), status);
    EXPECT_EQ(calls, 1) << "status " << status;
  }
  EXPECT_EQ(giErrorCount, 1);
}

TEST_F(RunErrors, WarningsAreCountedApartAndNeverCopyTheLine) {
  data_line(8, "P-8~x");
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The item ID '%s' was not found using case sensitive search.", "p-8");
  QOR_STORE_WARNING(gszErrorText);
  EXPECT_EQ(giWarningCount, 1);
  EXPECT_EQ(giErrorCount, 0);
  EXPECT_EQ(*gpiLineWarningCount, 1);
  EXPECT_STREQ(gpaszWarningMessages[0],
               "WARNING (1): [8] The item ID 'p-8' was not found using case sensitive search.");
  EXPECT_EQ(giRepeatLineCount, 1);
  EXPECT_EQ(read_file(repeat_path), "!~ItemID~Name\n");
}

/* Errors before the first data line (a failed login) land in the start-up
** line and copy no empty line into the repeat file. */
TEST_F(StartupErrors, ErrorBeforeTheFirstDataLineCopiesNothing) {
  TempDir dir;
  std::string repeat_path = dir.file("parts.rep");
  gfpRepeat = std::fopen(repeat_path.c_str(), "w");
  std::setvbuf(gfpRepeat, nullptr, _IONBF, 0);
  giRepFile = 1;
  gfpLog = std::fopen(dir.file("parts.log").c_str(), "w");
  giLogOpen = 1;
  QOR_UPL_store_itk_errors(VM_login_failed, "Login failed!", "login.cpp", 1);
  EXPECT_EQ(*gpiLineErrorCount, 2);
  EXPECT_EQ(giRepeatLineCount, 1);
  EXPECT_EQ(giLineRepeated, 0);
  EXPECT_EQ(read_file(repeat_path), "");
}
