/* Login and logout, with the logout flag file. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "qor_upl_args.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "test_support.h"
#include "velmora_fixture.h"

using qor_test::ChildResult;
using qor_test::command_line;
using qor_test::file_exists;
using qor_test::fixture_password;
using qor_test::read_file;
using qor_test::run_in_child;
using qor_test::write_file;

namespace {
/* A store with its users, a data file beside it, and the start of a run.
** The program's login is ::login; the fixture's own login() logs in
** directly. */
class LoginTest : public qor_test::StoreFixture {
 protected:
  // Every run here takes its input from this path, so the files it writes stand beside it under
  // the same base name: parts.log, parts.rep and parts.LOGOUT.
  std::string data;

  void SetUp() override {
    StoreFixture::SetUp();
    data = dir.file("parts.txt");
    write_file(data, "!~ItemID\nP-1\n");
  }
  /* check_args with the data file and the given arguments. */
  void start(std::vector<std::string> arguments) {
    // Added last for every test, so a test passes only the arguments it is about; an empty list
    // still gives a run with a data file.
    arguments.push_back("-i=" + data);
    command_line(arguments);
    // The defaults go in before check_args takes the settings from the arguments; the other way
    // round they would overwrite them.
    qor_data_upload_init();
    // What check_args prints is dropped, so the texts compared later begin with the login or
    // logout. Google Test allows one capture of standard output at a time, so a test must call
    // start() before it begins its own.
    testing::internal::CaptureStdout();
    check_args();
    testing::internal::GetCapturedStdout();
  }
};
}  // namespace

/* A failed login is recorded like a data line's error: its platform texts
** reach standard output and the log; no empty line goes into the repeat
** file; exit code 1. */
TEST_F(LoginTest, FailedLoginEndsWithOne) {
  // The failed login ends the process, so it runs in a child; the files it leaves are read here
  // afterwards.
  ChildResult result = run_in_child([&] {
    start({"-u=alice", "-p=wrong"});
    ::login();
  });
  EXPECT_EQ(result.code, 1);
  // The source line number is matched as any digits, so that moving code in the source does not
  // break the test. The group is empty because no -g= was given.
  std::regex shown(
      "Logging in \\.\\.\\.\n\nERROR: Could not login for user 'alice' and group ''\n\n"
      "\tERROR \\(1\\)\\[ITK 910011\\]: \\[0, 1\\] Login failed! line \\[[0-9]+\\], file \\[qor_upl_logout.cpp\\]\n"
      "\tERROR \\(1\\)\\[ITK\\(0\\) 910011\\]: Invalid user, password or group.\n"
      "Exiting\\.\\.\\.\n\n");
  EXPECT_TRUE(std::regex_search(result.out, shown)) << result.out;
  EXPECT_EQ(result.out.find("Logged in."), std::string::npos);
  std::string log = read_file(dir.file("parts.log"));
  // Only the log sets the error between two dashed lines; on standard output the same two error
  // lines follow the message directly.
  std::string frame = "\t--------------------------------------------------\n";
  std::regex block(frame +
                   "\tERROR \\(1\\)\\[ITK 910011\\]: \\[0, 1\\] Login failed! line \\[[0-9]+\\], "
                   "file \\[qor_upl_logout.cpp\\]\n"
                   "\tERROR \\(1\\)\\[ITK\\(0\\) 910011\\]: Invalid user, password or group.\n" +
                   frame + "\n");
  EXPECT_TRUE(std::regex_search(log, block)) << log;
  EXPECT_EQ(read_file(dir.file("parts.rep")), "");
}

TEST_F(LoginTest, LoginWithoutAutoLoginAndLogoutRemovesTheFlagFile) {
  start({"-noautologin", "-u=alice", "-p=" + fixture_password("alice"), "-g=Engineering"});
  testing::internal::CaptureStdout();
  ::login();
  EXPECT_TRUE(ITK__is_logged_in());
  QOR_UPL_logout();
  // The whole output is compared, so a message about the flag file or a second line after the
  // login would fail here.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Logging in ...\nLogging out...\nLogged out.\n");
  EXPECT_FALSE(ITK__is_logged_in());
  EXPECT_FALSE(file_exists(dir.file("parts.LOGOUT")));
  EXPECT_EQ(gpszLogoutFlagFile, nullptr);
}

/* With -debug=MAX and a trace file the password appears in no output. */
TEST_F(LoginTest, PasswordAppearsNowhere) {
  std::string trace = dir.file("trace.txt");
  // The right password goes through login and logout; the wrong one ends the child inside
  // ::login(), before the logout is reached.
  for (std::string password : {fixture_password("alice"), std::string("Wrong-Secret-99")}) {
    SCOPED_TRACE(password);
    ChildResult result = run_in_child([&] {
      // Set in the child, so the variable does not stay in the environment of the other tests.
      setenv("DEBUG_FILE_NAME", trace.c_str(), 1);
      start({"-debug=MAX", "-noautologin", "-u=alice", "-p=" + password});
      ::login();
      QOR_UPL_logout();
    });
    std::string trace_text = read_file(trace);
    // Shows that the trace did record the login call, with the names of its arguments in place of
    // their values. Without this check an empty trace would pass the search below.
    EXPECT_NE(trace_text.find("ITK_init_module(gpszUser, gpszPassword, gpszGroup)"),
              std::string::npos);
    for (const std::string &text :
         {result.out, result.err, trace_text, read_file(dir.file("parts.log")),
          read_file(dir.file("parts.rep"))}) {
      EXPECT_EQ(text.find(password), std::string::npos);
    }
  }
}

TEST_F(LoginTest, FlagFileHoldsTheProcessAndTheStartOfTheLogout) {
  start({});
  testing::internal::CaptureStdout();
  // Called directly, because QOR_UPL_logout() removes the file again before its content could be
  // read.
  QOR_UPL_create_logout_file();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_STREQ(gpszLogoutFlagFile, dir.file("parts.LOGOUT").c_str());
  // The day of the month may be padded with a blank, as in " 4", hence the blank in its first
  // character class. regex_match must cover the whole file, so extra lines fail.
  std::regex content("PID=" + std::to_string(getpid()) +
                     "\nSTART LOGOUT=[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                     "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n\n");
  EXPECT_TRUE(std::regex_match(read_file(dir.file("parts.LOGOUT")), content));

  /* A data file without an extension: the whole path with ".LOGOUT". */
  static char szNoDot[] = "/no/such/folder/parts";
  // The array is static because the global pointer still refers to it after the test body has
  // ended.
  gpszInputFile = szNoDot;
  testing::internal::CaptureStdout();
  QOR_UPL_create_logout_file();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n** ERROR: Could not open LOGOUT flag file '/no/such/folder/parts.LOGOUT' for "
            "writing! **\n\n");
  // A file that cannot be opened is reported and the call returns; the name is cleared, so no
  // later step takes the file for an existing one.
  EXPECT_EQ(gpszLogoutFlagFile, nullptr);
}

TEST_F(LoginTest, BypassLogoutWritesNoFlagFileAndStaysLoggedIn) {
  start({});
  ASSERT_EQ(StoreFixture::login(), 0);
  giBypassLogout = 1;
  testing::internal::CaptureStdout();
  QOR_UPL_logout();
  // The first line is printed before the bypass takes effect, and "Logged out." is missing because
  // the session stays open.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Logging out...\nBypassed ITK_exit_module.\n");
  EXPECT_FALSE(file_exists(dir.file("parts.LOGOUT")));
  EXPECT_TRUE(ITK__is_logged_in());
}

TEST_F(LoginTest, FatalStopAfterTheLoginLogsOutAndEndsWithTwo) {
  ChildResult result = run_in_child([&] {
    start({});
    // Code 9 keeps a failed preparation apart from the 2 that the test expects.
    if (StoreFixture::login() != 0) std::exit(9);
    QOR_UPL_logout_and_exit();
  });
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.out, "Logging out...\nLogged out.\nand Exiting...\n");
  EXPECT_FALSE(file_exists(dir.file("parts.LOGOUT")));
}
