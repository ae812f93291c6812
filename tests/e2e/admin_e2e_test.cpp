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

/* The listing line of the object whose text contains the key. */
static std::string line_with(const std::string &listing, const std::string &key) {
  size_t at = listing.find(key);
  if (at == std::string::npos) return "";
  size_t start = listing.rfind('\n', at), end = listing.find('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return listing.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(AdminCommand, AddsSitesAndUnitsAndSetsAnObjectsOwningSite) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string output, error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "add-site Remote1 101", store, dir, &output, &error), 0) << error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "add-unit kg kilogram", store, dir, &output, &error), 0) << error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "set-site Group name=Engineering Remote1", store, dir, &output,
                        &error), 0) << error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print Group", store, dir, &output, &error), 0) << error;
  EXPECT_NE(line_with(output, "name=\"Engineering\"").find("owning_site=Site:Remote1"), std::string::npos) << output;
  EXPECT_EQ(line_with(output, "name=\"dba\"").find("owning_site=Site:"), std::string::npos) << output;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print UnitOfMeasure", store, dir, &output, &error), 0);
  EXPECT_NE(output.find("symbol=\"kg\""), std::string::npos) << output;

  ASSERT_EQ(run_program("velmora/velmora_admin", "set-site Group name=Engineering LOCAL", store, dir, &output,
                        &error), 0) << error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print Group", store, dir, &output, &error), 0);
  EXPECT_EQ(output.find("Site:Remote1"), std::string::npos) << output;

  /* An unknown object or site, and a second unit of one symbol, are refused. */
  EXPECT_NE(run_program("velmora/velmora_admin", "set-site Group name=Nobody Remote1", store, dir, &output, &error), 0);
  EXPECT_NE(run_program("velmora/velmora_admin", "set-site Group name=dba Remote9", store, dir, &output, &error), 0);
  EXPECT_NE(run_program("velmora/velmora_admin", "add-unit kg", store, dir, &output, &error), 0);
}
