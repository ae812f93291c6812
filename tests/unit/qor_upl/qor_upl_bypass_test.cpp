/* Bypass: asked for by the header or SET BYPASS, granted to system
** administrators only. */
#include "qor_upl_bypass.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "child_process.h"
#include "qor_upl_args.h"
#include "qor_upl_defaults.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "test_support.h"
#include "velmora_fixture.h"

using qor_test::ChildResult;
using qor_test::read_file;
using qor_test::run_in_child;

namespace {
char szMode[] = "ITEMS";
char szUser[16];

const std::string kRefused =
    "\n** ERROR: Unable to activate bypass for ITEMS (Set Owner.Set Mod Date.).\n"
    "          Run program as user with SA/DBA privelage - exiting **\n\n";

/* A run in the items mode after its header line, with its output log. */
class Bypass : public qor_test::StoreFixture {
 protected:
  std::string log_path;

  void start(const char *user) {
    if (user != nullptr) {
      ASSERT_EQ(login(user), 0);
    }
    qor_data_upload_init();
    gpszMode = szMode;
    std::snprintf(szUser, sizeof szUser, "%s", user != nullptr ? user : "");
    gpszUser = szUser;
    log_path = dir.file("parts.log");
    gfpLog = std::fopen(log_path.c_str(), "w");
    ASSERT_NE(gfpLog, nullptr);
    giLogOpen = 1;
  }
  std::string log() {
    std::fflush(gfpLog);
    return read_file(log_path);
  }
};
}  // namespace

/* Nobody asked and SET BYPASS was not given: nothing is written or
** switched. */
TEST_F(Bypass, NotRequired) {
  start("alice");
  testing::internal::CaptureStdout();
  QOR_UPL_set_bypass();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(giBypassRequired, 0);
  EXPECT_EQ(log(), "");
}

/* A user who is not a system administrator is refused, whether the header
** or SET BYPASS asked; the run logs out and stops as a fatal error. The
** same holds when the rights cannot be asked at all. */
TEST_F(Bypass, RefusedForAnOrdinaryUser) {
  struct Case {
    const char *user;
    int cfg_flag;
    std::string expected_start;
  } cases[] = {
      {"alice", 0, kRefused + "Logging out...\n"},
      {"alice", 1, "Bypass turned ON in config file!\n\n" + kRefused + "Logging out...\n"},
      {nullptr, 0, kRefused},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cfg_flag);
    ChildResult result = run_in_child([&] {
      start(c.user);
      QOR_UPL_request_bypass("Set Owner.");
      QOR_UPL_request_bypass("Set Mod Date.");
      giSetBypassCfgFlag = c.cfg_flag;
      QOR_UPL_set_bypass();
      std::printf("returned\n");
    });
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out.find(c.expected_start), 0u);
    EXPECT_NE(result.out.find("and Exiting...\n"), std::string::npos);
    EXPECT_EQ(result.out.find("returned"), std::string::npos);
    EXPECT_EQ(read_file(log_path).find("Turning on bypass"), std::string::npos);
  }
}

/* SET BYPASS OFF wins over every request, also over a later quiet call. */
TEST_F(Bypass, OffWinsOverRequests) {
  start("alice");
  QOR_UPL_request_bypass("Folder Load requires bypass.");
  giSetBypassCfgFlag = 2;
  testing::internal::CaptureStdout();
  QOR_UPL_set_bypass();
  giSetBypassCfgFlag = 3;
  QOR_UPL_set_bypass();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bypass turned OFF in config file!\n\n");
  EXPECT_EQ(giBypassRequired, 0);
  EXPECT_EQ(log(), "Bypass turned OFF in config file!\n\n");
}

/* An administrator gets the bypass, announced in the log only; a quiet
** call switches it on again without a second line. */
TEST_F(Bypass, GrantedToAnAdministrator) {
  start("admin");
  QOR_UPL_request_bypass("Set Owner.");
  testing::internal::CaptureStdout();
  QOR_UPL_set_bypass();
  giSetBypassCfgFlag = 3;
  QOR_UPL_set_bypass();
  giSetPomAttrCallbacks = 0;
  QOR_UPL_set_bypass();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(giBypassRequired, 1);
  EXPECT_EQ(log(), "Turning on bypass for ITEMS and Set Owner.... (for user admin)\n\n");
}

/* The reasons text never runs over its buffer. */
TEST(BypassReasons, LongReasonsAreCut) {
  std::string reason(100, 'r');
  for (int i = 0; i < 4; i++) QOR_UPL_request_bypass(reason.c_str());
  EXPECT_EQ(std::strlen(gszBypassReason), (size_t)QOR_UPL_BYPASS_REASON_SIZE - 1);
  EXPECT_EQ(giBypassRequired, 1);
}
