/* Run defaults: the late defaults at the header line. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "qor_upl_args.h"
#include "qor_upl_defaults.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "test_support.h"
#include "velmora_fixture.h"

using qor_test::ChildResult;
using qor_test::run_in_child;

namespace {
// Labels here may have at most 34 characters, as the blank count is an unsigned subtraction. The
// longest one used, "Revision Rule(For Abs Occ ID)", has 29 and gets 5 blanks.
std::string echo(const std::string &tag, const std::string &label, const std::string &value) {
  return "[" + tag + "] " + label + std::string(34 - label.size(), ' ') + "  =  [" + value + "]\n";
}
char szMode[32];
// One slot for each setting a test gives at the same time. The storage is static because the
// global settings keep pointing into it after the helper returns.
char szText[4][64];

/* A logged-in run in the given mode, as at its header line. */
class Defaults : public qor_test::StoreFixture {
 protected:
  // The base set-up goes first because login and dir depend on it. The path is kept in a member
  // because gpszInputFile points into its buffer, so data must not change or go away while a test
  // runs.
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
    qor_data_upload_init();
    data = dir.file("parts.txt");
    gpszInputFile = data.data();
  }
  std::string data;
  void mode(const char *pszMode) {
    std::snprintf(szMode, sizeof szMode, "%s", pszMode);
    // The name must be in place before QOR_UPL_set_mode, which takes no argument and reads the
    // global.
    gpszMode = szMode;
    QOR_UPL_set_mode();
  }
  /* A setting that an option line set. */
  static char *option(int i, const char *pszValue) {
    // Reusing a slot number overwrites the earlier setting, and a value is cut at 63 characters.
    std::snprintf(szText[i], sizeof szText[i], "%s", pszValue);
    return szText[i];
  }
  std::string set_defaults() {
    testing::internal::CaptureStdout();
    QOR_UPL_set_defaults();
    return testing::internal::GetCapturedStdout();
  }
};
}  // namespace

TEST_F(Defaults, EmptySettingsGetTheirDefaults) {
  mode("items");
  // The flag is set without its text setting, and the defaults must clear it again: the text
  // decides, not the flag left behind.
  giUpdateLatestRev = 1;
  std::string out = set_defaults();
  // An exact comparison: the date formats and the newline token also get defaults but must not be
  // announced.
  EXPECT_EQ(out, echo("DEF", "Item Type", "Item") + echo("DEF", "Default Rev", "A") +
                     echo("DEF", "Update CICO", "OFF"));
  EXPECT_STREQ(gpszVxDateFormat, "%d-%b-%Y %H:%M");
  EXPECT_STREQ(gpszDateInFormat, "%d-%b-%Y %H:%M");
  EXPECT_EQ(giDateInFormat, 1);
  EXPECT_EQ(giUpdateLatestRev, 0);
  EXPECT_STREQ(gpszNewlineTok, "%#10;");
  EXPECT_EQ(giUpdateCICO, 0);
  EXPECT_EQ(giFolderName, 0);
  EXPECT_EQ(giFolderType, 1); /* FOLDER TYPE starts as "Folder" */
  EXPECT_EQ(gtItemRevRule, NULLTAG);
}

TEST_F(Defaults, GivenSettingsSurvive) {
  mode("items");
  gpszItemType = option(0, "Part");
  gpszDateInFormat = option(1, "%Y-%m-%d");
  gpszUpdateLatestRev = option(2, "ON");
  giUpdateLatestRev = 1;
  gpszItemRevRule = option(3, "Latest Working");
  std::string out = set_defaults();
  EXPECT_EQ(out.find("Item Type"), std::string::npos);
  EXPECT_STREQ(gpszItemType, "Part");
  EXPECT_STREQ(gpszDateInFormat, "%Y-%m-%d");
  EXPECT_EQ(giUpdateLatestRev, 1);
  // The rule name is looked up in the store, and a tag other than NULLTAG shows that it was found.
  EXPECT_NE(gtItemRevRule, NULLTAG);
}

TEST_F(Defaults, BomModes) {
  mode("bom_add");
  gpszBomFormat = option(0, "parent_child");
  // Both values start wrong for this mode, so the checks at the end prove that bom_add itself sets
  // them.
  giUpdateBoms = 0;
  geBomUpdateMode = 3;
  std::string out = set_defaults();
  EXPECT_NE(out.find(echo("DEF", "Revision Rule(For Abs Occ ID)", "Latest Working")),
            std::string::npos);
  EXPECT_EQ(gtRevRule, NULLTAG); /* the default rule is not looked up */
  EXPECT_EQ(giBomFormat, 0);
  EXPECT_EQ(giUpdateBoms, 1);
  EXPECT_EQ(geBomUpdateMode, 0);
}

// Three kinds of refusal: no format, a known but unavailable one, and an unknown one. PARENT_CHILD
// is unknown because the comparison is case-sensitive.
TEST_F(Defaults, UnusableBomFormatsStopWithTheUsageHint) {
  const char *hint = "\nUse the '-h' argument to display program usage.\n\n";
  struct Case {
    const char *format;
    std::string message;
  } cases[] = {
      {"", "\nERROR: You must specify a Bom Format ( -bf= ) when using \"BOM\" mode\n"},
      {"indented", "\nSORRY: The bom format [indented] is currently unavailable\n"},
      {"levels", "\nSORRY: The bom format [levels] is currently unavailable\n"},
      {"PARENT_CHILD", "\nERROR: Invalid bom format [PARENT_CHILD]\n"},
  };
  for (const Case &c : cases) {
    ChildResult result = run_in_child([&] {
      mode("bom");
      gpszBomFormat = option(0, c.format);
      QOR_UPL_set_defaults();
    });
    EXPECT_EQ(result.code, 2) << c.format;
    std::string tail = c.message + hint;
    // Guards the subtraction below: with output shorter than the expected tail, the start position
    // would wrap and substr would throw. Only the end is compared, since other text may come
    // before the message.
    ASSERT_GE(result.out.size(), tail.size()) << c.format;
    EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail) << c.format;
  }
}

TEST_F(Defaults, UnknownRevisionRulesAndNoDateFormatStopTheRun) {
  ChildResult item_rule = run_in_child([&] {
    mode("items");
    // Differs only in case from "Latest Working", which an earlier test finds, so rule names must
    // match exactly.
    gpszItemRevRule = option(0, "latest working");
    QOR_UPL_set_defaults();
  });
  EXPECT_EQ(item_rule.code, 2);
  EXPECT_NE(item_rule.out.find("\nItem rev rule 'latest working' not found!\n\nLogging out...\n"
                               "Logged out.\nand Exiting...\n"),
            std::string::npos);

  ChildResult bom_rule = run_in_child([&] {
    mode("bom");
    // A usable format is needed here, or the run would stop on the format instead of the rule.
    gpszBomFormat = option(0, "parent_child");
    gpszRevRule = option(1, "Nightly");
    QOR_UPL_set_defaults();
  });
  EXPECT_EQ(bom_rule.code, 2);
  EXPECT_NE(bom_rule.out.find("\nBOM rev rule 'Nightly' not found!\n\n"), std::string::npos);

  /* The platform gives no date format once logged out. */
  ChildResult no_format = run_in_child([&] {
    mode("items");
    // Logging out comes after the mode is set, so only the defaults step meets the missing
    // session.
    ITK_exit_module(TRUE);
    QOR_UPL_set_defaults();
  });
  EXPECT_EQ(no_format.code, 2);
  EXPECT_NE(no_format.out.find(
                "\n** ERROR: Could not read 'DefaultDateFormat' setting from "
                "timelocal_locale.xml. **\n          Try setting with cfg option VX DATE FORMAT "
                "= %d-%b-%Y %H:%M.\nLogging out...\n"),
            std::string::npos);
}
