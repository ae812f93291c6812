/* The store's administration command and the start-up code, run as
** programs. */
#include <gtest/gtest.h>

#include "test_support.h"

using namespace qor_test;

TEST(AdminCommand, CreatesAStoreAndListsItsUsersWithoutSecrets) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string output, error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print User", store, dir, &output, &error), 0) << error;
  EXPECT_NE(output.find("user_id=\"admin\""), std::string::npos) << output;
  EXPECT_NE(output.find("default_group=Group:Engineering"), std::string::npos) << output;
  EXPECT_NE(output.find("system_admin=1"), std::string::npos) << output;
  EXPECT_EQ(output.find(store.password), std::string::npos);
  EXPECT_EQ(output.find("pbkdf2"), std::string::npos);
  EXPECT_EQ(read_file(store.path).find(store.password), std::string::npos);
}

TEST(AdminCommand, RefusesAPasswordlessUserAndAnExistingStore) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string output;
  std::string admin = "VELMORA_STORE='" + store.path + "' '" + built_program("velmora/velmora_admin") + "'";
  EXPECT_NE(run_command(admin + " add-user bob </dev/null", &output, true), 0);
  EXPECT_NE(run_command("VELMORA_PASSWORD=x " + admin + " create admin2", &output, true), 0);
  EXPECT_NE(run_command(admin + " print NoSuchClass", &output, true), 0);
}

TEST(StartUp, TheProgramRunsAndEndsWithItsEntrysStatus) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string output, error;
  EXPECT_EQ(run_program("qor_upl/qor_data_upload", "-h", store, dir, &output, &error), 0);
  EXPECT_FALSE(file_exists(dir.file("velmora_error.log")));
}
