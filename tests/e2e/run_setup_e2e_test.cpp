/* The upload program at its header line and at its end: the settings
** report, the bypass that a column asks for, and the summary report. */
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace qor_test;

namespace {

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

class RunSetup : public ::testing::Test {
 protected:
  TempDir dir;
  E2eStore store;
  std::string out, err;

  void SetUp() override {
    store = make_e2e_store(dir);
    /* an Owner column changes system data: the run asks for bypass */
    write_file(dir.file("data.txt"), "!~ItemID~RevID~Owner\nP-1~A~alice\n");
  }
  int run_as(const std::string &user, const std::string &data = "data.txt") {
    return run_program("qor_upl/qor_data_upload",
                       "-u=" + user + " -p='" + store.password + "' -i=" + data, store, dir, &out,
                       &err);
  }
  std::string log() { return read_file(dir.file("data.log")); }
};

}  // namespace

/* An ordinary user cannot have the bypass: the run stops before any data
** line, as a fatal error, after the settings report was written. */
TEST_F(RunSetup, BypassRefusedForAnOrdinaryUser) {
  EXPECT_EQ(run_as("alice"), 2);
  EXPECT_TRUE(has(out,
                  "\n** ERROR: Unable to activate bypass for ITEMS (Set Owner.).\n"
                  "          Run program as user with SA/DBA privelage - exiting **\n\n"
                  "Logging out...\nLogged out.\nand Exiting...\n"));
  EXPECT_FALSE(has(out, "Summary Report"));
  std::string text = log();
  EXPECT_TRUE(has(text, "\nConfiguration settings:\n\n  << GENERAL Settings >>\n\n"));
  EXPECT_FALSE(has(text, "Turning on bypass"));
}

/* SET BYPASS = OFF wins over the column's request: the run goes on. */
TEST_F(RunSetup, BypassTurnedOffByAnOptionLine) {
  write_file(dir.file("off.txt"), "SET BYPASS = OFF\n!~ItemID~RevID~Owner\nP-1~A~alice\n");
  EXPECT_EQ(run_as("alice", "off.txt"), 0);
  EXPECT_TRUE(has(out, "Bypass turned OFF in config file!\n\n"));
  EXPECT_TRUE(
      has(read_file(dir.file("off.log")), "     SET BYPASS (ON|OFF)                 =  [OFF]\n"));
}

/* An administrator gets it, announced in the log; the run ends with the
** summary report on standard output and in the log. */
TEST_F(RunSetup, BypassForAnAdministratorAndTheSummary) {
  EXPECT_EQ(run_as("admin"), 0);
  std::string text = log();
  EXPECT_TRUE(has(text, "Turning on bypass for ITEMS and Set Owner.... (for user admin)\n\n"));
  EXPECT_FALSE(has(out, "Turning on bypass"));
  /* the items mode's create rows are printed whatever their counts */
  for (const std::string &report : {out, text}) {
    size_t heading = report.find("\nSummary Report\n==============\n");
    size_t items = report.find("\nItems            CREATED          - Successfully: [", heading);
    size_t revs = report.find("\nRevs             CREATED          - Successfully: [", items);
    EXPECT_NE(heading, std::string::npos);
    EXPECT_NE(items, std::string::npos);
    EXPECT_NE(revs, std::string::npos);
  }
}
