/* The set-up of the identifiers, kivra, projects and workflow modules, in
** every run: start values, option lines to their settings and echoes, the
** words of the kivra options, header columns to their positions (kivra's
** attribute columns too), the defaults at the header by mode word, the
** header checks with their bypass requests and the settings blocks. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "module_setup.h"
#include "output_log.h"
#include "qor_register_modules.h"
#include "qor_upl_bypass.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_summary.h"
#include "test_support.h"
#include "upload_identifiers.h"
#include "upload_kivra.h"
#include "upload_projects.h"
#include "upload_workflow.h"
#include "velmora_fixture.h"

using qor_test::cfg_echo;
using qor_test::contains;
using qor_test::run_in_child;
using qor_test::settings_row;

namespace {

// Settings, column positions and counters are globals, so a test begins here, before it changes or
// reads them. The counter test depends on this call putting the workflow counters back to 0, which
// the defaults at the header do not do.
void start_run() { qor_test::start_modules(); }

// Gives 1 when a module took the option line and 0 when the name is no module's. The result says
// nothing about the value: an on/off option given "junk" is still taken. What was printed is
// handed back only when the caller passes a string for it.
int offer(const char *name, const char *value, std::string *printed = nullptr,
          const char *tag = "DAT") {
  return qor_test::offer_option(name, value, printed, tag);
}

// The flag starts at 0 and the modules only report a claim through it, so 0 means that no module
// knows the name. A claim also has a lasting effect, as it writes the position into the module's
// global.
int claim(const char *name, int position) {
  int claimed = 0;
  QOR_UPL_modules_process_fld(name, position, &claimed);
  return claimed;
}

// A setting that was never given reads as "(null)", which keeps it apart from one given as an
// empty text and lets a failed comparison print it.
std::string text(const char *value) { return qor_test::text_or_null(value); }

/* The run's mode word, for the callbacks that compare it. */
std::string gMode;
// The global keeps a bare pointer into the string's buffer, so the string has to outlive the
// callbacks that read it, and the pointer is taken anew after each assignment because the buffer
// may have moved. Tests that use this put the pointer back to null at their end.
void set_mode(const char *mode) {
  gMode = mode;
  gpszMode = gMode.data();
}

/* The defaults at the header look relation types up: a logged-in store. */
class ModeSetupAtHeader : public qor_test::StoreFixture {
 protected:
  // The base fixture comes first, as the login needs its store. A failed login is a fatal failure
  // in the set-up, so the test body does not run without a session.
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
  }
};

}  // namespace

/* Every run starts from these values, whatever the mode. */
TEST(ModeSetupStart, StartValues) {
  start_run();
  // The table copies the values when it is built, so it has to stand after the start of the run;
  // built earlier it would hold what the previous test left.
  const struct {
    const char *label;
    int value, expected;
  } flags[] = {
      {"CREATE IDENTIFIERS", giCreateIdentifiers, 1},
      {"UPDATE IDENTIFIERS", giUpdateIdentifiers, 0},
      {"CREATE IDFR REVS", giCreateIdfrRevs, 1},
      {"UPDATE IDFR REVS", giUpdateIdfrRevs, 0},
      {"RELEASE IDENTIFIERS", giReleaseIdentifiers, 0},
      {"RELEASE IDENTIFIER REVS", giReleaseIdentifierRevs, 1},
      {"context set", giAltIDContextSet, 0},
      {"KIVRA CREATE ICO", giKivraCreateICO, 1},
      {"KIVRA UPDATE ICO", giKivraUpdateICO, 1},
      {"update ICO code", giuoKivraUpdateICOOption, 0},
      {"classify code", gicKivraICOClassifyType, 0},
      {"KIVRA ALLOW MULTIPLE CLASSIFICATION", giAllowMultiClassification, 1},
      {"CREATE PROJECTS", giCreateProjects, 0},
      {"UPDATE PROJECTS", giUpdateProjects, 0},
      {"PROJECT APPEND MEMBERS", giProjectAppendMembers, 0},
      {"team columns", giProjectTeamFields, 0},
      {"CREATE WF PROCESS", giCreateWFProcess, 1},
      {"CREATE WF PROCESS ALWAYS", giCreateWFProcessAlways, 0},
      {"UPDATE WF PROCESS", giUpdateWFProcess, 0},
      {"WORKFLOW INITIATE PROCESS", giInitiateWF, 1},
      {"WORKFLOW INDIVIDUAL PROCESSES", giWFIndividualProcesses, 1},
  };
  // Non-fatal checks with the option's name as label, so one run shows every start value that has
  // moved.
  for (const auto &f : flags) EXPECT_EQ(f.value, f.expected) << f.label;
  // Here too the pointers are copied as they are now. "(null)" marks the three options that have
  // no text until a line gives one.
  const struct {
    const char *label, *value, *expected;
  } texts[] = {
      {"ALTERNATE ID CONTEXT", gpszAltIDContext, "(null)"},
      {"IDENTIFIER TYPE", gpszAltIDType, "Identifier"},
      {"KIVRA UPDATE ICO OPTION", gpszKivraUpdateICOOption, "SINGLE ICO ONLY"},
      {"KIVRA DEFAULT CLASS ID", gpszKivraDefaultClassID, "(null)"},
      {"KIVRA ICO CLASSIFY OBJECT", gpszKivraICOClassifyObject, "ITEM"},
      {"PROJECT ASSIGN TO TYPE", gpszProjectsAssignToType, "ITEM"},
      {"WORKFLOW TEMPLATE", gpszWFProcessTpl, "(null)"},
      {"WORKFLOW ATTACH TYPE", gpszWFAttachType, "TARGET"},
      {"WORKFLOW ATTACH OBJECT", gpszWFAttachObject, "REV"},
  };
  for (const auto &t : texts) EXPECT_EQ(text(t.value), t.expected) << t.label;
}

/* On/off options take whole words of any case (ON, YES, Y, 1 switch on);
** every other value, empty included, switches off. Each line is echoed with
** its tag, except an empty value. */
TEST(ModeSetupOptions, OnOffLinesToSwitchesAndEchoes) {
  start_run();
  const struct {
    const char *name;
    int *flag;
  } switches[] = {
      {"CREATE IDENTIFIERS", &giCreateIdentifiers},
      {"UPDATE IDENTIFIERS", &giUpdateIdentifiers},
      {"CREATE IDFR REVS", &giCreateIdfrRevs},
      {"UPDATE IDFR REVS", &giUpdateIdfrRevs},
      {"RELEASE IDENTIFIERS", &giReleaseIdentifiers},
      {"RELEASE IDENTIFIER REVS", &giReleaseIdentifierRevs},
      {"KIVRA CREATE ICO", &giKivraCreateICO},
      {"KIVRA UPDATE ICO", &giKivraUpdateICO},
      {"KIVRA ALLOW MULTIPLE CLASSIFICATION", &giAllowMultiClassification},
      {"CREATE PROJECTS", &giCreateProjects},
      {"UPDATE PROJECTS", &giUpdateProjects},
      {"PROJECT APPEND MEMBERS", &giProjectAppendMembers},
      {"CREATE WF PROCESS", &giCreateWFProcess},
      {"CREATE WF PROCESS ALWAYS", &giCreateWFProcessAlways},
      {"UPDATE WF PROCESS", &giUpdateWFProcess},
      {"WORKFLOW INITIATE PROCESS", &giInitiateWF},
      {"WORKFLOW INDIVIDUAL PROCESSES", &giWFIndividualProcesses},
  };
  // The expected results alternate 1, 0, 1, 0 down the list, so from the second value on the line
  // has to change the switch and a value that was ignored would show. "S" is a piece of "YES" and
  // must not count as the word.
  const struct {
    const char *value;
    int expected;
  } values[] = {{"ON", 1},   {"0", 0},   {"on", 1}, {"", 0},  {"Y", 1},
                {"junk", 0}, {"yes", 1}, {"S", 0},  {"1", 1}, {"OFF", 0}};
  // There is no new start between the values: each line acts on what the previous one left,
  // whatever the switch's start value was.
  for (const auto &s : switches) {
    for (const auto &v : values) {
      std::string printed;
      EXPECT_EQ(offer(s.name, v.value, &printed), 1) << s.name;
      EXPECT_EQ(*s.flag, v.expected) << s.name << " = [" << v.value << "]";
      // The value is echoed as written, so "yes" appears in lower case, and an empty value must
      // print nothing at all.
      EXPECT_EQ(printed, v.value[0] != '\0' ? cfg_echo("DAT", s.name, v.value) : "") << s.name;
    }
  }
}

/* Text options keep an own copy of the value as written (a later line
** replaces it); the kivra words also set their codes, exactly as written. */
TEST(ModeSetupOptions, TextOptionsAndKivraWords) {
  start_run();
  // The order of the steps matters. The update code starts at 0 and goes 1, 2, 0, so the last word
  // has to set the code back and cannot pass on the start value; the classify code goes 1, 0 for
  // the same reason. Rows without a code hold null.
  const struct {
    const char *name, *value;
    char **setting;
    int *code;
    int expected_code;
  } steps[] = {
      {"KIVRA UPDATE ICO OPTION", "FIRST ICO", &gpszKivraUpdateICOOption, &giuoKivraUpdateICOOption,
       1},
      {"KIVRA UPDATE ICO OPTION", "ALL ICOS", &gpszKivraUpdateICOOption, &giuoKivraUpdateICOOption,
       2},
      {"KIVRA UPDATE ICO OPTION", "SINGLE ICO ONLY", &gpszKivraUpdateICOOption,
       &giuoKivraUpdateICOOption, 0},
      {"KIVRA ICO CLASSIFY OBJECT", "REV", &gpszKivraICOClassifyObject, &gicKivraICOClassifyType,
       1},
      {"KIVRA ICO CLASSIFY OBJECT", "ITEM", &gpszKivraICOClassifyObject, &gicKivraICOClassifyType,
       0},
      {"KIVRA DEFAULT CLASS ID", "Bolts", &gpszKivraDefaultClassID, nullptr, 0},
      {"KIVRA DEFAULT CLASS ID", "Nuts", &gpszKivraDefaultClassID, nullptr, 0},
      {"PROJECT ASSIGN TO TYPE", "rev", &gpszProjectsAssignToType, nullptr, 0},
      {"WORKFLOW TEMPLATE", "Quick Release", &gpszWFProcessTpl, nullptr, 0},
      {"WORKFLOW ATTACH TYPE", "reference", &gpszWFAttachType, nullptr, 0},
      {"WORKFLOW ATTACH OBJECT", "Item", &gpszWFAttachObject, nullptr, 0},
      {"WORKFLOW ATTACH OBJECT", "ITEM", &gpszWFAttachObject, nullptr, 0},
  };
  // One run serves all steps, so a repeated name tests replacement: after "Bolts" and then "Nuts"
  // only "Nuts" may be left, and "Item" is kept in its own letter case until "ITEM" replaces it.
  for (const auto &s : steps) {
    std::string printed;
    EXPECT_EQ(offer(s.name, s.value, &printed), 1) << s.name;
    EXPECT_EQ(text(*s.setting), s.value) << s.name;
    EXPECT_EQ(printed, cfg_echo("DAT", s.name, s.value)) << s.name;
    if (s.code != nullptr) {
      EXPECT_EQ(*s.code, s.expected_code) << s.name << " = " << s.value;
    }
  }
  // Names have to match as a whole: the first is only the beginning of real option names, the
  // second has one letter too many. Neither is taken.
  EXPECT_EQ(offer("KIVRA", "x"), 0);
  EXPECT_EQ(offer("WORKFLOW TEMPLATES", "x"), 0);
}

/* A kivra word outside its list stops the run after its echo: the value,
** the option and the allowed words, then the logout (exit code 2). */
TEST(ModeSetupOptions, KivraWordOutsideItsListStops) {
  // The expected text is a fragment of the output. The first one begins with the end of the echo,
  // "first ico]", which pins the error directly behind the echoed line with nothing between them.
  const struct {
    const char *name, *value, *expected;
  } cases[] = {
      {"KIVRA UPDATE ICO OPTION", "first ico",
       "first ico]\n"
       "\nCONFIG ERROR\n\n"
       "Unknown option 'first ico' for 'KIVRA UPDATE ICO OPTION'\n"
       "Allowable options are...\n\tSINGLE ICO ONLY\tFIRST ICO\tALL ICOS\n\n"},
      {"KIVRA ICO CLASSIFY OBJECT", "",
       "\nCONFIG ERROR\n\n"
       "Unknown option '' for 'KIVRA ICO CLASSIFY OBJECT'\n"
       "Allowable options are...\n\tITEM\tREV\n"},
      {"KIVRA ICO CLASSIFY OBJECT", "Rev",
       "Unknown option 'Rev' for 'KIVRA ICO CLASSIFY OBJECT'\n"},
  };
  for (const auto &c : cases) {
    // The stop ends the process, so each case needs a child of its own; in the test process it
    // would end the whole test run.
    qor_test::ChildResult r = run_in_child([&] {
      start_run();
      int used = 0;
      QOR_UPL_modules_read_cfg(c.name, c.value, "DAT", &used);
    });
    EXPECT_EQ(r.code, 2) << c.name << " = " << c.value;
    EXPECT_TRUE(contains(r.out, std::string(c.expected))) << r.out;
    /* echoed first, an empty value not at all */
    std::string echo = cfg_echo("DAT", c.name, c.value);
    // Position 0 means that the output begins with this text. With a value that is the echo; with
    // an empty value there is no echo, so the error heading itself has to come first.
    EXPECT_EQ(r.out.find(c.value[0] != '\0' ? echo : "\nCONFIG ERROR"), 0u) << r.out;
    EXPECT_TRUE(contains(r.out, "Logging out...")) << r.out;
  }
}

/* Each module's column lands in its member, in any mode; only a team
** column sets the team flag; a name in another letter case is no one's. */
TEST(ModeSetupColumns, HeaderFieldsToPositions) {
  start_run();
  const struct {
    const char *name;
    int *member;
  } fields[] = {
      {"AlternateID", &idfr_pos.AlternateID},
      {"AlternateRevID", &idfr_pos.AlternateRevID},
      {"AlternateIDContext", &idfr_pos.AlternateIDContext},
      {"AltIDName", &idfr_pos.AltIDName},
      {"AltIDDesc", &idfr_pos.AltIDDesc},
      {"AltRevIDName", &idfr_pos.AltRevIDName},
      {"AltRevIDDesc", &idfr_pos.AltRevIDDesc},
      {"AltIDOwner", &idfr_pos.AltIDOwner},
      {"AltIDGroup", &idfr_pos.AltIDGroup},
      {"AltIDType", &idfr_pos.AltIDType},
      {"IcsClassID", &kivra_pos.IcsClassID},
      {"IcoID", &kivra_pos.IcoID},
      {"IcoPUID", &kivra_pos.IcoPUID},
      {"ProjID", &project_pos.ProjID},
      {"ProjName", &project_pos.ProjName},
      {"ProjDesc", &project_pos.ProjDesc},
      {"WFProcessName", &wf_pos.WFProcessName},
      {"WFProcessDesc", &wf_pos.WFProcessDesc},
      {"WFProcessTpl", &wf_pos.WFProcessTpl},
      {"WFProcessOwner", &wf_pos.WFProcessOwner},
      {"WFProcessGroup", &wf_pos.WFProcessGroup},
      {"WFAttachType", &wf_pos.WFAttachType},
      {"WFAttachObject", &wf_pos.WFAttachObject},
      {"WFInitiate", &wf_pos.WFInitiate},
  };
  // Raised before each use, so the columns get 2, 3 and so on up to 25 for the last of the 24. No
  // two share a position, and a column stored in a neighbour's member would show.
  int position = 1;
  for (const auto &f : fields) {
    EXPECT_EQ(claim(f.name, ++position), 1) << f.name;
    EXPECT_EQ(*f.member, position) << f.name;
  }
  // The project's id, name and description were claimed in the loop above and must not count as
  // team columns.
  EXPECT_EQ(giProjectTeamFields, 0);
  // Near misses: other letter cases, the beginning of a longer name, and an attribute column with
  // a small "a". The last one must not enter the attribute arrays either, which the count after
  // the loop checks.
  for (const char *name : {"alternateID", "ICSCLASSID", "projid", "WFProcess", "Icsattr:1"}) {
    EXPECT_EQ(claim(name, 90), 0) << name;
  }
  EXPECT_EQ(giKivraAttrCount, 0);

  /* a later column of the same field stands */
  EXPECT_EQ(claim("ProjID", 60), 1);
  // The loop above had put this column at 15; the second claim moves it to 60.
  EXPECT_EQ(project_pos.ProjID, 60);

  const struct {
    const char *name;
    int *member;
  } team[] = {
      {"ProjMemberUser", &project_pos.ProjMemberUser},
      {"ProjMemberGroup", &project_pos.ProjMemberGroup},
      {"ProjMemberRole", &project_pos.ProjMemberRole},
      {"ProjAdminUser", &project_pos.ProjectAdminUser},
      {"ProjPrivUser", &project_pos.ProjPrivUser},
  };
  for (const auto &t : team) {
    // Cleared for each row, so every team column has to set the flag by itself and cannot lean on
    // the one before it.
    giProjectTeamFields = 0;
    EXPECT_EQ(claim(t.name, 70), 1) << t.name;
    EXPECT_EQ(*t.member, 70) << t.name;
    EXPECT_EQ(giProjectTeamFields, 1) << t.name;
  }
}

/* The attribute columns: any column whose name holds "IcsAttr", its id the
** column's property name, in header order, duplicates kept; the header's
** defaults empty the arrays first. */
TEST_F(ModeSetupAtHeader, KivraAttributeColumns) {
  start_run();
  // A mode other than kivra's own, which shows that the attribute columns are collected there too.
  // The mode word has to be set before the defaults run, as they compare it.
  set_mode("ITEMS");
  const struct {
    int position;
    const char *column, *name;
  } columns[] = {
      {3, "IcsAttr:1000", "IcsAttr:1000"},
      {4, "IcsAttr:1001", "IcsAttr:1001"},
      {5, "IcsAttr:1000", "IcsAttr:1000"},
      {6, "MyIcsAttr", "MyIcsAttr"},
  };
  // The second round finds the arrays filled by the first. If the defaults did not empty them, the
  // count would go on to 8 and the old ids would stand in front.
  for (int round = 0; round < 2; round++) {
    QOR_UPL_modules_set_defaults();
    EXPECT_EQ(giKivraAttrCount, 0);
    EXPECT_EQ(gppszKivraAttrNames, nullptr);
    EXPECT_EQ(gpiKivraAttrPositions, nullptr);
    for (const auto &c : columns) {
      // The test fills in the property name itself, as no header is parsed here: the part behind
      // the colon, so "IcsAttr:1000" gives "1000", or the whole name when there is no colon, as
      // for "MyIcsAttr". It has to be in place before the claim, which takes the id from it.
      std::snprintf(
          gfdFieldData[c.position].szPropName, sizeof gfdFieldData[c.position].szPropName, "%s",
          std::strchr(c.column, ':') != nullptr ? std::strchr(c.column, ':') + 1 : c.column);
      EXPECT_EQ(claim(c.name, c.position), 1) << c.name;
    }
    // Fatal, because the loop below reads four entries of both arrays and must not run past
    // shorter ones.
    ASSERT_EQ(giKivraAttrCount, 4);
    // The two arrays run in parallel: entry i of the names belongs to entry i of the positions.
    // The id "1000" therefore appears twice, once for position 3 and once for position 5.
    const char *ids[] = {"1000", "1001", "1000", "MyIcsAttr"};
    for (int i = 0; i < 4; i++) {
      EXPECT_STREQ(gppszKivraAttrNames[i], ids[i]) << i;
      EXPECT_EQ(gpiKivraAttrPositions[i], columns[i].position) << i;
    }
  }
  gpszMode = nullptr;
}

/* An attribute id the platform cannot hold stops the run as a header
** error, never cut. */
TEST(ModeSetupColumns, OverLongAttributeIdStops) {
  qor_test::ChildResult r = run_in_child([] {
    start_run();
    // One character over the limit, the shortest id that has to be refused.
    std::string id(QOR_UPL_KIVRA_ATTR_ID_MAX + 1, '7');
    std::snprintf(gfdFieldData[4].szPropName, sizeof gfdFieldData[4].szPropName, "%s", id.c_str());
    claim(("IcsAttr:" + id).c_str(), 4);
  });
  EXPECT_EQ(r.code, 2);
  // The message shows the id only up to the limit, followed by dots, so one "7" fewer than was
  // given is expected here.
  EXPECT_TRUE(contains(r.out, "Kivra attribute ID '" + std::string(QOR_UPL_KIVRA_ATTR_ID_MAX, '7') +
                                  "...' in header at position 4 is longer than 32 characters"))
      << r.out;
}

/* At the header, in every mode: the counters of identifiers, kivra and
** projects are zeroed (workflow's only at start-up); the mode number is
** narrowed in the module's own mode only. */
TEST_F(ModeSetupAtHeader, CountersAndModeNumberByModeWord) {
  // "kivra" in small letters is not the mode word, so its number stays at the 9 it is given below,
  // while "KIVRA" goes from 9 to 11.
  const struct {
    const char *mode;
    int mode_number;
  } cases[] = {{"ITEMS", 0},     {"IDENTIFIERS", 12}, {"KIVRA", 11},
               {"PROJECTS", 10}, {"WORKFLOW", 14},    {"kivra", 9}};
  int *zeroed[] = {&giIdentifiersCreated, &giIdentifierRevsUpdatedFailed, &giIdentifiersNotFound,
                   &giKivraICOCreated,    &giKivraClassNotFound,          &giKivraICODeletedFailed,
                   &giProjectsCreated,    &giProjectsTeamAssignedFailed,  &giProjectsNotFound};
  for (const auto &c : cases) {
    start_run();
    set_mode(c.mode);
    // Set after the start of the run and before the defaults, which read it. "ITEMS" begins at 0
    // and has to stay there; the other words begin at 9, the number that the modules' own words
    // narrow.
    geMode = c.mode_number == 0 ? 0 : 9;
    // Any value but 0 would do: a counter that the defaults forget keeps its 4 and fails the
    // check.
    for (int *counter : zeroed) *counter = 4;
    giWFProcessCreated = giWFProcessNotFound = 4;
    QOR_UPL_modules_set_defaults();
    EXPECT_EQ(geMode, c.mode_number) << c.mode;
    for (int *counter : zeroed) EXPECT_EQ(*counter, 0) << c.mode;
    // The workflow counters must still hold their 4 here, in the workflow mode as well; the start
    // of a run after the loop is what zeroes them.
    EXPECT_EQ(giWFProcessCreated, 4) << c.mode;
    EXPECT_EQ(giWFProcessNotFound, 4) << c.mode;
  }
  start_run();
  EXPECT_EQ(giWFProcessCreated, 0);
  EXPECT_EQ(giWFProcessNotFound, 0);
  gpszMode = nullptr;
}

/* Report mode leaves no new or updated processes. */
TEST(ModeSetupDefaults, ReportModeSwitchesProcessesOff) {
  start_run();
  // This switch starts at 0, so it is turned on first; otherwise its keeping its value in report
  // mode could not be told from being switched off.
  giCreateWFProcessAlways = 1;
  QOR_UPL_modules_report_mode();
  EXPECT_EQ(giCreateWFProcess, 0);
  EXPECT_EQ(giUpdateWFProcess, 0);
  EXPECT_EQ(giCreateWFProcessAlways, 1);
  EXPECT_EQ(giInitiateWF, 1);
}

/* The header checks of the modes, in their order, each through the logout
** (exit code 2); identifiers, kivra and projects ask for the bypass first,
** workflow asks for none. */
TEST(ModeSetupChecks, HeaderChecksStopInOrder) {
  const struct {
    const char *label;
    int (*check)(void);
    // Column positions in the header, where 0 means that the column is absent; the last value is
    // the switch for creating processes, not a position.
    int alternate_id, alternate_rev_id, item_id, proj_id, wf_name, wf_tpl, create_wf;
    const char *tpl;
    // A row with several columns missing names only the first in the check's order: with all of
    // them absent the identifiers check stops at AlternateID and never comes to the item id. An
    // empty template option counts as no template, and with creation off neither the column nor
    // the option is needed.
    const char *expected; /* null: the check passes */
    const char *bypass;
  } cases[] = {
      {"all missing", check_fields_identifiers, 0, 0, 0, 0, 0, 0, 1, nullptr,
       "\nHEADER ERROR\n\nNo Alternate ID field defined\n"
       "\nThe input file must include a 'AlternateID' field!\n\n",
       "Alternate ID Load requires bypass."},
      {"no alternate rev id", check_fields_identifiers, 2, 0, 1, 0, 0, 0, 1, nullptr,
       "\nHEADER ERROR\n\nNo Alternate Rev ID field defined\n"
       "\nThe input file must include a 'AlternateRevID' field!\n\n",
       "Alternate ID Load requires bypass."},
      {"no item id", check_fields_identifiers, 2, 3, 0, 0, 0, 0, 1, nullptr,
       "\nHEADER ERROR\n\nNo Item ID field defined\n"
       "\nThe input file must include a 'ItemID' field!\n\n",
       "Alternate ID Load requires bypass."},
      {"identifiers pass", check_fields_identifiers, 2, 3, 1, 0, 0, 0, 1, nullptr, nullptr,
       "Alternate ID Load requires bypass."},
      {"no project id", check_fields_projects, 2, 3, 1, 0, 0, 0, 1, nullptr,
       "\nHEADER ERROR\n\nNo Project ID field defined\n"
       "\nThe input file must include a 'ProjID' field!\n\n",
       "Project Load requires bypass."},
      {"projects pass", check_fields_projects, 0, 0, 0, 4, 0, 0, 1, nullptr, nullptr,
       "Project Load requires bypass."},
      {"kivra asks only", check_fields_kivra, 0, 0, 0, 0, 0, 0, 1, nullptr, nullptr,
       "Kivra Load requires bypass."},
      {"no process name", check_fields_workflow, 0, 0, 1, 0, 0, 3, 0, nullptr,
       "\nHEADER ERROR\n\nNo WFProcessName field defined\n"
       "\nThe input file must include a 'WFProcessName' field!\n\n",
       ""},
      {"no template", check_fields_workflow, 0, 0, 1, 0, 2, 0, 1, "",
       "\nHEADER ERROR\n\nNo WFProcessTpl field defined with CREATE WF PROCESS = ON\n"
       "\nThe input file must include a 'WFProcessTpl' field or be set in CFG with the WORKFLOW "
       "TEMPLATE option!\n\n",
       ""},
      {"template option", check_fields_workflow, 0, 0, 0, 0, 2, 0, 1, "Quick", nullptr, ""},
      {"template column", check_fields_workflow, 0, 0, 0, 0, 2, 5, 1, nullptr, nullptr, ""},
      {"no creation", check_fields_workflow, 0, 0, 0, 0, 2, 0, 0, nullptr, nullptr, ""},
  };
  for (const auto &c : cases) {
    qor_test::ChildResult r = run_in_child([&] {
      // The start comes before the assignments, since it gives the create switch and the template
      // their start values and would undo what the row sets.
      start_run();
      idfr_pos.AlternateID = c.alternate_id;
      idfr_pos.AlternateRevID = c.alternate_rev_id;
      item_pos.ID = c.item_id;
      project_pos.ProjID = c.proj_id;
      wf_pos.WFProcessName = c.wf_name;
      wf_pos.WFProcessTpl = c.wf_tpl;
      giCreateWFProcess = c.create_wf;
      // The string gives the option a writable buffer and has to live as long as the pointer is in
      // use, which is until the child exits. Null and "" stay different cases: the option not
      // given, and given without text.
      std::string tpl = c.tpl != nullptr ? c.tpl : "";
      gpszWFProcessTpl = c.tpl != nullptr ? tpl.data() : nullptr;
      // Emptied so that the line printed below shows only what this check asked for.
      gszBypassReason[0] = '\0';
      giBypassRequired = 0;
      /* the mode as the run's set-up leaves it for its header checks */
      if (c.check == check_fields_workflow) geMode = QOR_UPL_MODE_WORKFLOW;
      c.check();
      // Reached only when the check returns; a check that stops ends the child before it. The line
      // carries the bypass state out, because the parent cannot see the child's globals.
      std::printf("[passed] bypass %d [%s]\n", giBypassRequired, gszBypassReason);
      // Leaves with 0, to be told from the 2 of a stopped run, and flushes the printed line on the
      // way out.
      std::exit(0);
    });
    if (c.expected != nullptr) {
      EXPECT_EQ(r.code, 2) << c.label;
      // The logout text is joined to the message, so nothing may be printed between the two.
      EXPECT_TRUE(contains(r.out, std::string(c.expected) + "Logging out...")) << c.label << r.out;
    } else {
      EXPECT_EQ(r.code, 0) << c.label << r.out;
      std::string asked = c.bypass[0] != '\0' ? "1" : "0";
      EXPECT_TRUE(contains(r.out, "[passed] bypass " + asked + " [" + c.bypass + "]"))
          << c.label << r.out;
    }
  }
}

/* The settings blocks of the four modes: to the output log only, each row
** as the report lays it out. */
TEST(ModeSetupSettings, BlocksGoToTheLogOnly) {
  start_run();
  // Each of these lines moves a setting away from its start value, so the blocks have to show the
  // present settings: "Update Identifier Revs" reads ON although it starts off. The other rows
  // show start values.
  offer("UPDATE IDFR REVS", "ON");
  offer("KIVRA UPDATE ICO OPTION", "ALL ICOS");
  offer("KIVRA ICO CLASSIFY OBJECT", "REV");
  offer("PROJECT APPEND MEMBERS", "YES");
  offer("WORKFLOW INITIATE PROCESS", "OFF");
  offer("WORKFLOW ATTACH TYPE", "REFERENCE");
  // A text that was never set, such as the context here, gives a row with an empty value and not
  // "(null)". The order of the rows is part of the expectation, as the block is compared as one
  // text.
  const std::string idfr_block =
      "  << IDENTIFIER Settings >>\n\n" + settings_row("Create Identifier", "ON") +
      settings_row("Update Identifier", "OFF") + settings_row("Create Identifier Revs", "ON") +
      settings_row("Update Identifier Revs", "ON") + settings_row("Alternate ID Context", "") +
      "\n";
  const std::string kivra_block =
      "  << KIVRA Settings >>\n\n" + settings_row("Kivra Create ICO", "ON") +
      settings_row("Kivra Update ICO", "ON") + settings_row("Kivra Update ICO Option", "ALL ICOS") +
      settings_row("Kivra Default Class ID", "") + settings_row("Kivra ICO Classify Obj", "REV") +
      settings_row("Kivra Allow Multi Classification", "ON") + "\n";
  const std::string project_block =
      "  << PROJECT Settings >>\n\n" + settings_row("Create Project", "OFF") +
      settings_row("Update Project", "OFF") + settings_row("Project Assign To Type", "ITEM") +
      settings_row("Project Append Users", "ON") + "\n";
  const std::string wf_block =
      "  << WORKFLOW Settings >>\n\n" + settings_row("CREATE WF PROCESS", "ON") +
      settings_row("CREATE WF PROCESS ALWAYS", "OFF") + settings_row("UPDATE WF PROCESS", "OFF") +
      settings_row("WORKFLOW INITIATE PROCESS", "OFF") +
      settings_row("WORKFLOW INDIVIDUAL PROCESSES", "ON") + settings_row("WORKFLOW TEMPLATE", "") +
      settings_row("WORKFLOW ATTACH TYPE", "REFERENCE") +
      settings_row("WORKFLOW ATTACH OBJECT", "REV") + "\n";
  // The table holds references to the four texts above and does not copy them, so they have to
  // stay alive until the loop has run.
  const struct {
    int (*record)(void);
    const std::string &block;
  } blocks[] = {{record_settings_identifiers, idfr_block},
                {record_settings_kivra, kivra_block},
                {record_settings_projects, project_block},
                {record_settings_workflow, wf_block}};
  for (const auto &b : blocks) qor_test::expect_settings_block(b.record, b.block);
}
