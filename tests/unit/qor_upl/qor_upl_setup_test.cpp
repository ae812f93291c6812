/* The set-up at the header line: the settings report and the view type. */
#include "qor_upl_setup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "qor_register_modules.h"
#include "qor_upl_args.h"
#include "qor_upl_defaults.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "test_support.h"
#include "upload_boms.h"
#include "velmora_fixture.h"

using qor_test::ChildResult;
using qor_test::command_line;
using qor_test::read_file;
using qor_test::run_in_child;

namespace {
// Labels fill 34 places. A longer one, such as the UPDATE CICO label, stays whole; without the
// test the unsigned difference would wrap.
std::string pad(const std::string &label) {
  return label + std::string(label.size() < 34 ? 34 - label.size() : 0, ' ');
}
/* The three forms of a report row. */
std::string row(const std::string &label, const std::string &value) {
  return "     " + pad(label) + "  =  [" + value + "]\n";
}
// The filling blanks stay at the end of the line even with no value, so they are part of what is
// compared.
std::string label_only(const std::string &label) { return "     " + pad(label) + "\n"; }
// The five blanks after the column are as wide as "  =  ", which puts the bracket right under that
// of the value above.
std::string continuation(const std::string &text) {
  return "     " + std::string(34, ' ') + "     [" + text + "]\n";
}

char szMode[32];
// Four slots, so that several settings can hold different texts at once; the settings point into
// them, and they outlive the test body.
char szText[4][64];

/* A logged-in run at its header line, with its output log open. */
class Setup : public qor_test::StoreFixture {
 protected:
  // The run's output file setting points into this string, so it must not be changed after SetUp.
  std::string log_path;
  std::string out;

  // The base fixture comes first, then the login and the run's own set-up. The log is opened here
  // and handed over through gfpLog and giLogOpen, since these tests do not open it by way of the
  // run.
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
    qor_data_upload_init();
    QOR_UPL_register_functions();
    QOR_UPL_modules_init();
    log_path = dir.file("parts.log");
    gpszOutputFile = log_path.data();
    gfpLog = std::fopen(log_path.c_str(), "w");
    ASSERT_NE(gfpLog, nullptr);
    giLogOpen = 1;
  }
  void mode(const char *pszMode) {
    std::snprintf(szMode, sizeof szMode, "%s", pszMode);
    gpszMode = szMode;
    // Cleared before the call so that a mode chosen earlier does not count as the selection for
    // this text.
    giModeSelected = 0;
    QOR_UPL_set_mode();
  }
  // Settings in use at the same time need different slots from 0 to 3: filling a slot again also
  // changes the text of the setting that still points at it.
  static char *text(int i, const char *pszValue) {
    std::snprintf(szText[i], sizeof szText[i], "%s", pszValue);
    return szText[i];
  }
  /* Runs the set-up; its standard output goes to out, the log is returned. */
  std::string setup() {
    testing::internal::CaptureStdout();
    QOR_UPL_setup();
    out = testing::internal::GetCapturedStdout();
    // The log stays open while it is read by its path, so buffered text has to be written out
    // first. The whole file is returned, not just what this call added.
    std::fflush(gfpLog);
    return read_file(log_path);
  }
};
}  // namespace

/* The report goes to the log only, framed by its headings; unset texts show
** their label alone, on/off settings ON or OFF, and the items mode has no
** BOM section. */
TEST_F(Setup, SettingsReportOfTheItemsMode) {
  // "create" is reported as ITEMS; in this mode the create settings show ON and the update
  // settings OFF.
  mode("create");
  giUpdateLatestRev = 2;
  gpszUpdateLatestRev = text(0, "ONLY");
  gpszDefaultOwner = text(1, "alice");
  std::string log = setup();

  EXPECT_EQ(out.find("Configuration settings"), std::string::npos);
  // Found at position 0, so nothing is written to the log ahead of the report.
  EXPECT_EQ(log.find("\nConfiguration settings:\n\n  << GENERAL Settings >>\n\n" +
                     row("Program Mode   (-m=)", "ITEMS") + label_only("Config File    (-cfg=)")),
            0u);
  EXPECT_NE(log.find(row("Output File    (-o=)", log_path)), std::string::npos);
  // The rows are joined into one text, so the search also checks their order and that no other row
  // stands between them.
  EXPECT_NE(
      log.find(label_only("Report File    (-report_file=)") +
               label_only("Auto Login     (-noautologin)") + row("Verbose Output (-v)", "OFF") +
               label_only("LOG FILE FORMATS (CSV[,DELIM])") + label_only("SET BYPASS (ON|OFF)") +
               row("ITEM TYPE", "Item") + row("DEFAULT REV", "A") + label_only("FOLDER NAME") +
               row("GLOBAL FOLDER SEARCH", "OFF") + row("DEFAULT OWNER", "alice")),
      std::string::npos);
  EXPECT_NE(log.find(row("UPDATE CICO (CHECK IN|CHECK OUT|CANCEL CHECK OUT|OFF)", "OFF")),
            std::string::npos);
  EXPECT_NE(
      log.find(label_only("New in 8.1.0... (VALIDATION)") + row("DATA VALIDATION", "OFF") +
               row("DATA VALIDATION IMPORT", "ON") + label_only("DATA VALIDATION IMPORT FOLDER") +
               row("DATA VALIDATION LINE COUNT", "1") + label_only("Field validation report file")),
      std::string::npos);
  EXPECT_NE(log.find("\n  << ITEM Settings >>\n\n" + row("CREATE ITEMS", "ON") +
                     row("CREATE REVS", "ON") + row("UPDATE ITEMS", "OFF") +
                     row("UPDATE REVS", "OFF") + row("UPDATE LATEST REV", "ONLY") +
                     continuation("= ON | OFF | ONLY") + label_only("ITEM REV RULE")),
            std::string::npos);
  EXPECT_EQ(log.find("<< BOM Settings >>"), std::string::npos);
  std::string end = row("SET PREV REV SEQ IMMUNE", "OFF") + "\n";
  // Guards the subtraction below, which would wrap if the log were shorter than the expected end.
  ASSERT_GE(log.size(), end.size());
  EXPECT_EQ(log.substr(log.size() - end.size()), end);
}

/* The BOM-like modes add the BOM section; a BOM update mode outside 0 to 3
** leaves its row out. */
TEST_F(Setup, SettingsReportOfTheBomSection) {
  struct Case {
    int update_mode;
    int add_occurrences;
    // Null where the report is to have no such row, as for mode 5.
    const char *update_option_row;
    const char *add_occurrences_value;
  } cases[] = {
      {2, 2, "UPDATE OCCURRENCES", "LATEST REV"},
      {5, 1, nullptr, "ON"},
  };
  for (const Case &c : cases) {
    // Each case runs in a child process, so its changes to the settings do not reach the next one.
    // The log text comes back by way of the child's standard output, printed after setup() has
    // stopped capturing it.
    ChildResult result = run_in_child([&] {
      mode("bom");
      gpszBomFormat = text(0, "parent_child");
      geBomUpdateMode = c.update_mode;
      giBomUpdateAddOccurrences = c.add_occurrences;
      std::string log = setup();
      std::printf("%s", log.c_str());
    });
    const std::string &log = result.out;
    SCOPED_TRACE(c.update_mode);
    EXPECT_NE(log.find("\n  << BOM Settings >>\n\n" + row("BOM FORMAT", "parent_child") +
                       row("VIEW TYPE", "view") + row("BOM REV RULE", "Latest Working") +
                       continuation("Revision Rule used for Absolute Occ Id only, unless "
                                    "explicitly set.")),
              std::string::npos);
    EXPECT_NE(log.find(row("The above 4 settings are set by",
                           "CREATE ITEMS, CREATE REVS, UPDATE ITEMS, UPDATE REVS") +
                       continuation("= ON | OFF | PARENT | CHILD | PARENT,CHILD")),
              std::string::npos);
    EXPECT_NE(log.find(row("BOM UPDATE ADD OCCURRENCES", c.add_occurrences_value) +
                       continuation("= ON | OFF | LATEST REV")),
              std::string::npos);
    // The rows before and after the option are searched as one text: mode 2 needs UPDATE
    // OCCURRENCES between them, while for mode 5 they have to touch, which proves the row is left
    // out.
    std::string before_subst = label_only("PRED UPDATE ID FIELDS");
    if (c.update_option_row != nullptr)
      before_subst += row("BOM UPDATE OPTION", c.update_option_row);
    EXPECT_NE(log.find(before_subst + row("BOM SUBST CHILD OPTION", "SUBST")), std::string::npos);
    std::string end = row("O&V CHECK FOR EXISTING RULE", "ON") + "\n";
    EXPECT_NE(log.find(label_only("New in 10.13.0...") + end), std::string::npos);
  }
}

/* Without a view type the site's default is used and named; a named type
** keeps the name as given; a name that names no type ends the run. */
TEST_F(Setup, ViewType) {
  mode("items");
  get_view_type();
  EXPECT_NE(gtViewType, NULLTAG);
  EXPECT_STREQ(gpszViewType, "view");

  // Adds a second view type to the store, so the named look-up can be told from the default
  // "view".
  ASSERT_EQ(VELMORA_load_schema_text("object ViewType | name=Assembly\n"), 0);
  MEM_free(gpszViewType); /* the default's name, kept by the run until now */
  gpszViewType = text(0, "Assembly");
  get_view_type();
  tag_t assembly = NULLTAG;
  ASSERT_EQ(PS_find_view_type("Assembly", &assembly), 0);
  EXPECT_EQ(gtViewType, assembly);
  // Compares pointers, not texts: the setting still points at the caller's buffer and was not
  // replaced by a copy.
  EXPECT_EQ(gpszViewType, szText[0]);

  // The set-up ends the process here, so it runs in a child and its exit code, 2, is checked from
  // outside.
  ChildResult unknown = run_in_child([&] {
    // Differs from the stored "Assembly" only in its first letter, which shows that the look-up
    // minds upper and lower case.
    command_line({"-vt=assembly"});
    mode("bom");
    // Slot 1, because gpszViewType was pointed at slot 0 above.
    gpszBomFormat = text(1, "parent_child");
    QOR_UPL_setup();
  });
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.out.find("\nERROR: Cannot find View Type [assembly]!\n\nLogging out...\n"),
            std::string::npos);
  // No heading in the log means that the view type is looked up before any of the report is
  // written.
  EXPECT_EQ(read_file(log_path).find("Configuration settings"), std::string::npos);
}
