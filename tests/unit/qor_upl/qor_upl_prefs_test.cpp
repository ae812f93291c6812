/* Preferences, include files and the on-value test. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

#include "child_process.h"
#include "qor_data_upload.h"
#include "qor_upl_args.h"
#include "qor_upl_defaults.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "qor_upl_prefs.h"
#include "run_start.h"
#include "test_support.h"
#include "velmora_fixture.h"

using qor_test::ChildResult;
using qor_test::read_file;
using qor_test::run_in_child;
using qor_test::TempDir;
using qor_test::write_file;

namespace {
std::string echo(const std::string &tag, const std::string &label, const std::string &value) {
  return "[" + tag + "] " + label + std::string(34 - label.size(), ' ') + "  =  [" + value + "]\n";
}

class Preferences : public qor_test::StoreFixture {
 protected:
  void set_preference(const char *name, const char *value) {
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_set_preference(name, 1, &value), 0);
    VELMORA_close_store();
  }
};

/* Paths kept for the run's settings. */
std::string config_path, data_path;

/* Reads an include file as an INCLUDE line of the given configuration
** file would; gives what was printed. */
std::string include(const std::string &name) {
  testing::internal::CaptureStdout();
  QOR_UPL_read_include_config_file(name.c_str());
  return testing::internal::GetCapturedStdout();
}
/* Each include test starts as a run does; the configuration file and the
** working folder a test sets are left again at its end. */
class IncludeFiles : public qor_test::RunStart {
 protected:
  char start_folder[4096] = "";
  void SetUp() override {
    RunStart::SetUp();
    ASSERT_NE(getcwd(start_folder, sizeof start_folder), nullptr);
  }
  void TearDown() override {
    gpszConfigFile = nullptr; /* the test's path is gone with its folder */
    ASSERT_EQ(chdir(start_folder), 0);
  }
};
}  // namespace

TEST_F(Preferences, GetPrefLeavesNoErrorForAnUnsetPreference) {
  set_preference("QOR_IMP_Item_Type", "Part");
  ASSERT_EQ(login(), 0);
  char *value = nullptr;
  get_pref("QOR_IMP_Item_Type", &value);
  EXPECT_STREQ(value, "Part");
  MEM_free(value);
  get_pref("QOR_IMP_Form_Type", &value);
  EXPECT_EQ(value, nullptr);
  int count = -1;
  EMH_ask_errors(&count, nullptr, nullptr, nullptr);
  EXPECT_EQ(count, 0);
}

/* Preferences fill only what is still empty; BOM FORMAT is never echoed
** and the BOM preferences count only in the BOM-like modes. */
TEST_F(Preferences, ReadPreferencesFillsEmptySettings) {
  set_preference("QOR_IMP_Default_Rev", "B");
  set_preference("QOR_IMP_Item_Type", "Part");
  set_preference("QOR_IMP_Date_Format", "%Y-%m-%d");
  set_preference("QOR_IMP_Folder_Name", "Loads");
  set_preference("QOR_IMP_Bom_Format", "parent_child");
  set_preference("QOR_IMP_View_Type", "view");
  ASSERT_EQ(login(), 0);
  static char szGiven[] = "Given";
  gpszItemType = szGiven;

  testing::internal::CaptureStdout();
  read_preferences();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            echo("PRF", "QOR_IMP_Default_Rev", "B") +
                echo("PRF", "QOR_IMP_Date_Format", "%Y-%m-%d") +
                echo("PRF", "QOR_IMP_Folder_Name", "Loads"));
  EXPECT_STREQ(gpszItemType, "Given");
  EXPECT_STREQ(gpszDefaultRev, "B");
  EXPECT_EQ(giDateInFormat, 1);
  EXPECT_EQ(giFolderName, 1);
  EXPECT_EQ(gpszBomFormat, nullptr);
  EXPECT_EQ(gpszViewType, nullptr);

  giBomLikeMode = 1;
  static char szDate[] = "%d.%m.%Y";
  gpszDateInFormat = szDate; /* DATE FORMAT given: the preference is not read */
  testing::internal::CaptureStdout();
  read_preferences();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), echo("PRF", "QOR_IMP_View_Type", "view"));
  EXPECT_STREQ(gpszBomFormat, "parent_child");
  EXPECT_STREQ(gpszViewType, "view");
  EXPECT_STREQ(gpszDateInFormat, "%d.%m.%Y");
}

/* Whole words, any letter case: a part of "ON|YES|1" is not on. */
TEST(OnValue, WholeWordsOnly) {
  struct Case {
    const char *value;
    int on;
  } cases[] = {{"ON", 1}, {"on", 1},     {"Yes", 1}, {" y\t", 1}, {"1", 1}, {"O", 0},
               {"|", 0},  {"ON|YES", 0}, {"0", 0},   {"TRUE", 0}, {"", 0},  {nullptr, 0}};
  for (const Case &c : cases) {
    int flag = -1;
    QOR_UPL_is_on_value(c.value, &flag);
    EXPECT_EQ(flag, c.on) << (c.value != nullptr ? c.value : "(null)");
  }
}

/* A bare name is read in the folder of the -cfg= file, a name with a path
** separator as written; a "#" in the first column marks a comment. */
TEST_F(IncludeFiles, NamesAreFoundBesideTheConfigurationFile) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("cfg").c_str(), 0700), 0);
  config_path = dir.file("cfg/run.cfg");
  write_file(config_path, "\n");
  gpszConfigFile = config_path.data();
  write_file(dir.file("cfg/types.cfg"),
             "# comment\n\nITEM TYPE = Part\r\n  DEFAULT REV = 01  \n # LATE = x\n");
  write_file(dir.file("other.cfg"), "FOLDER NAME = Loads\nINCLUDE = types.cfg\n");

  std::string out = include("types.cfg");
  EXPECT_STREQ(gpszItemType, "Part");
  EXPECT_STREQ(gpszDefaultRev, "01");
  EXPECT_EQ(out, echo("CFG", "ITEM TYPE", "Part") + echo("CFG", "DEFAULT REV", "01") +
                     "[CFG] Unknown config option [# LATE]\n");

  out = include(dir.file("other.cfg"));
  EXPECT_STREQ(gpszFolderName, "Loads");
  EXPECT_NE(out.find(echo("CFG", "INCLUDE", "types.cfg") + echo("CFG", "ITEM TYPE", "Part")),
            std::string::npos);
}

/* Without a -cfg= file a bare name is read in the working folder. */
TEST_F(IncludeFiles, WithoutConfigurationFileNamesAreRelativeToTheWorkingFolder) {
  TempDir dir;
  write_file(dir.file("types.cfg"), "ITEM TYPE = Bolt\n");
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  gpszConfigFile = nullptr;
  include("types.cfg");
  EXPECT_STREQ(gpszItemType, "Bolt");
}

/* Include cycles, nesting deeper than 16 files and files that cannot be
** opened stop the run after the logout: a configuration error ends with 2,
** a file that cannot be opened with 1. */
TEST_F(IncludeFiles, CyclesDepthAndMissingFilesStopTheRun) {
  TempDir dir;
  data_path = dir.file("parts.txt");
  gpszInputFile = data_path.data();
  config_path = dir.file("run.cfg");
  gpszConfigFile = config_path.data();
  write_file(config_path, "ITEM TYPE = Part\nINCLUDE = run.cfg\n");
  write_file(dir.file("self.cfg"), "INCLUDE = self.cfg\n");
  write_file(dir.file("a.cfg"), "INCLUDE = b.cfg\n");
  write_file(dir.file("b.cfg"), "INCLUDE = " + dir.file("a.cfg") + "\n");
  for (int i = 1; i <= 17; i++) {
    write_file(dir.file("n" + std::to_string(i) + ".cfg"),
               i < 17 ? "INCLUDE = n" + std::to_string(i + 1) + ".cfg\n" : "DEFAULT REV = Z\n");
  }
  write_file(dir.file("d1.cfg"), "INCLUDE = n3.cfg\n"); /* d1, n3 .. n17 */

  struct Case {
    std::function<void()> step;
    std::string message;
    int code;
  } cases[] = {
      {[] { QOR_UPL_read_include_config_file("self.cfg"); },
       "Include config file " + dir.file("self.cfg") + " is already being read - exiting", 2},
      {[] { QOR_UPL_read_include_config_file("a.cfg"); },
       "Include config file " + dir.file("a.cfg") + " is already being read - exiting", 2},
      {[] {
         gfpConfig = std::fopen(config_path.c_str(), "r");
         read_config_file();
       },
       "Include config file " + dir.file("run.cfg") + " is already being read - exiting", 2},
      {[] { QOR_UPL_read_include_config_file("n1.cfg"); },
       "Include config files nested more than 16 deep at " + dir.file("n17.cfg"), 2},
      {[] { QOR_UPL_read_include_config_file("none.cfg"); },
       "\n** ERROR: Cannot open include config file " + dir.file("none.cfg") +
           " for reading - exiting **\n\n",
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    ChildResult result = run_in_child([&] {
      qor_data_upload_init();
      c.step();
    });
    EXPECT_EQ(result.code, c.code);
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Logging out...\nLogged out.\nand Exiting...\n"), std::string::npos);
  }

  /* Sixteen files nested are read. */
  testing::internal::CaptureStdout();
  QOR_UPL_read_include_config_file("d1.cfg");
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(gpszDefaultRev, "Z");
}
