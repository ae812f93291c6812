/* The manufacturing module's set-up seen from outside: its option lines
** and columns in the items mode, the MANUFACTURING block of an MFG run's
** log (also in report mode), a type that does not exist, the bypass that
** every MFG run needs, and the MFG help section. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "upload_run.h"
#include "velmora/item.h"

using namespace qor_test;

namespace {

class MfgSetup : public UploadRun {};

/* The MANUFACTURING block with the start values; the activity form and
** dataset types only when given; OFF for the create and update switches
** when asked. */
std::string mfg_block(const char *form_type, const char *dataset_type, bool report_mode) {
  const char *on = report_mode ? "OFF" : "ON";
  std::vector<std::pair<std::string, std::string>> rows = {
      {"PROCESS TYPE", "MEProcess"},
      {"CREATE PROCESSES", on},
      {"UPDATE PROCESSES", "OFF"},
      {"CREATE PROCESS REVS", on},
      {"UPDATE PROCESS REVS", "OFF"},
      {"OPERATION TYPE", "MEOP"},
      {"CREATE OPERATIONS", on},
      {"UPDATE OPERATIONS", "OFF"},
      {"CREATE OPERATION REVS", on},
      {"UPDATE OEPRATION REVS", "OFF"},
      {"LINK OP TO PROCESS", "OFF"},
      {"WORKAREA TYPE", "MEWorkarea"},
      {"CREATE WORKAREAS", on},
      {"UPDATE WORKAREAS", "OFF"},
      {"CREATE WORKAREA REVS", on},
      {"UPDATE WORKAREA REVS", "OFF"},
      {"ACTIVITY TYPE", "MEActivity"},
      {"CREATE ACTIVITIES", on},
      {"UPDATE ACTIVITIES", "OFF"},
      {"LINK PRODUCT TO PROCESS", "OFF"},
      {"LINK PLANT TO PROCESS", "OFF"},
      {"ACTIVITY FORM TYPE", form_type != nullptr ? form_type : ""},
      {"CREATE ACTIVITY FORMS", "ON"},
      {"UPDATE ACTIVITY FORMS", "OFF"},
      {"ACTIVITY DATASET TYPE", dataset_type != nullptr ? dataset_type : ""},
      {"CREATE ACTIVITY DATASETS", "ON"},
      {"UPDATE ACTIVITY DATASETS", "OFF"},
      {"CREATE CC", on},
      {"CREATE CC ALWAYS", "OFF"},
      {"UPDATE CC", "OFF"},
      {"CREATE SC", on},
      {"UPDATE SC", "OFF"},
      {"CREATE CFG CONTEXT", on},
      {"UPDATE CFG CONTEXT", "OFF"},
      {"CREATE CC STRUCTURE", on},
      {"UPDATE CC STRUCTURE", "OFF"},
      {"CREATE SC STRUCTURE", on},
      {"UPDATE SC STRUCTURE", "OFF"},
      {"CC DEFAULT TYPE", "CCObject"},
      {"SC DEFAULT TYPE", "StructureContext"},
      {"CFG CONTEXT DEFAULT TYPE", "ConfigurationContext"},
  };
  std::string block = "  << MANUFACTURING Settings >>\n\n";
  for (const auto &row : rows) {
    if (!row.second.empty()) block += settings_row(row.first, row.second);
  }
  return block + "\n";
}

int count_lines(const std::string &text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

/* In the items mode the manufacturing option lines are taken and echoed,
** a manufacturing column is no unknown identifier, no MANUFACTURING block
** is written. No step of the items mode reads those columns, nor a BOM
** line's TargetChildID: the header stops the run at the first, naming
** them all and the mode, and no item is made. */
TEST_F(MfgSetup, ItemsRunTakesMfgOptionsAndColumns) {
  write("data.txt",
        "UPDATE SC = YES\n"
        "CREATE ACTIVITIES = no\n"
        "CREATE CC = OFF\n"
        "!~ItemID~RevID~ProcID~TargetChildID\n"
        "MS-1~A~~\n");
  ASSERT_EQ(run("-i=data.txt"), 2) << out << err;
  EXPECT_TRUE(contains(out, qor_test::other_modes_columns_stop("ITEMS", "ProcID", 3,
                                                               "ProcID, TargetChildID")))
      << out;
  for (const auto &echo :
       {cfg_echo("DAT", "UPDATE SC", "YES"), cfg_echo("DAT", "CREATE ACTIVITIES", "no"),
        cfg_echo("DAT", "CREATE CC", "OFF")}) {
    EXPECT_TRUE(contains(out, echo)) << echo << out;
  }
  EXPECT_FALSE(contains(out, "Unknown config option")) << out;
  EXPECT_FALSE(contains(out, "Unknown identifier")) << out;
  EXPECT_FALSE(contains(read("data.log"), "MANUFACTURING")) << read("data.log");
  read_store();
  tag_t item = NULLTAG;
  ASSERT_EQ(ITEM_find_item("MS-1", &item), 0);
  EXPECT_EQ(item, NULLTAG);
}

/* The MFG log holds the block after the settings, with the start values:
** 39 settings, 41 with the activity form and dataset types; report mode
** shows the 25 create and update switches OFF. The operation revision word
** with OPE is unknown. */
TEST_F(MfgSetup, MfgLogHoldsTheManufacturingBlock) {
  const struct {
    const char *options, *form_type, *dataset_type, *arguments;
    bool report_mode;
    int settings;
  } cases[] = {
      {"", nullptr, nullptr, "", false, 39},
      {"ACTIVITY FORM TYPE = ItemMaster\nACTIVITY DATASET TYPE = TextDoc\n", "ItemMaster",
       "TextDoc", "", false, 41},
      {"UPDATE OPERATION REVS = ON\n", nullptr, nullptr, " -report_file=report.txt", true, 39},
  };
  for (const auto &c : cases) {
    write("data.txt", std::string(c.options) + "!~ProcID~OpID\n");
    ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child" + std::string(c.arguments)), 0)
        << out << err;
    std::string log = read("data.log");
    std::string block = mfg_block(c.form_type, c.dataset_type, c.report_mode);
    EXPECT_TRUE(contains(log, block + "  << DATASET Settings >>")) << log;
    EXPECT_EQ(count_lines(block), c.settings + 3);
    EXPECT_FALSE(contains(out, "MANUFACTURING Settings")) << out;
    EXPECT_EQ(contains(out, "Unknown config option [UPDATE OPERATION REVS]"), c.report_mode) << out;
  }
}

/* A work area type that the platform does not know ends the run before the
** first data line, with the message and exit code 2; the line is never
** processed. */
TEST_F(MfgSetup, UnknownWorkAreaTypeStopsBeforeTheFirstLine) {
  write("data.txt", "WORKAREA TYPE = NoSuchArea\n!~WorkID\nW-1\n");
  EXPECT_EQ(run("-i=data.txt -m=MFG -bf=parent_child"), 2) << out << err;
  EXPECT_TRUE(contains(out, cfg_echo("DAT", "WORKAREA TYPE", "NoSuchArea") +
                                "\n\nERROR: The MEWorkArea Type [NoSuchArea] does not exist!\n\n"))
      << out;
  EXPECT_TRUE(contains(out, "and Exiting...\n")) << out;
  EXPECT_FALSE(contains(out, "(0003)")) << out;
}

/* Every MFG run needs the bypass: another user than an administrator is
** refused before the first line. */
TEST_F(MfgSetup, NonAdministratorIsRefused) {
  write("data.txt", "!~ProcID\nP-1\n");
  EXPECT_EQ(run_as("alice", "-i=data.txt -m=MFG -bf=parent_child"), 2) << out << err;
  EXPECT_TRUE(contains(out, "MFG Load requires bypass.")) << out;
  EXPECT_FALSE(contains(out, "(0002)")) << out;
}

/* -h=MFG prints the MFG section: its heading, option and field entries and
** the note. */
TEST_F(MfgSetup, HelpPrintsTheMfgSection) {
  /* An entry's first line: ten blanks, the name in 24 characters, the rest. */
  auto entry = [](const std::string &name, const std::string &rest) {
    return "\n" + std::string(10, ' ') + name + std::string(24 - name.size(), ' ') + rest + "\n";
  };
  const std::string more(37, ' ');
  EXPECT_EQ(run_bare("-h=MFG"), 0) << out << err;
  for (const std::string &text :
       {std::string("       MANUFACTURING\n       =============\n\n"
                    "       Used to create/update V9+ VxManufacturing objects.\n\n"
                    "       Configuration Options...\n"),
        entry("CREATE PROCESSES", " = ON|OFF") + more +
            "Controls if MEProcess objects should be created if\n" + more + "they do not exist.\n",
        entry("UPDATE OEPRATION REVS", " = ON|OFF"),
        entry("ACTIVITY FORM TYPE", " = MEActivity Form Type") + more +
            "Name of Valid Form Type to use.\n",
        std::string("\n       Field Options...\n"), entry("ProcID", "   MEProcess ID"),
        entry("ProcChildRev", "   Process Child Rev ID") + more +
            "(Process structure Occurrence)\n",
        std::string("       NOTE:\n       =====\n\n"
                    "       The MFG module uses these additional modules:\n\n"
                    "         * BOM - All CFG options and input fields are also valid.\n\n")}) {
    EXPECT_TRUE(contains(out, text)) << text << "\n" << out;
  }
  EXPECT_FALSE(contains(out, "ACTIVITY DATASET TYPE")) << out;
}
