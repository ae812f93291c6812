/* The option parser: option lines to settings and echo lines, the
** configuration file, include files and the options that stop the run. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qor_data_upload.h"
#include "qor_upl_args.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "test_support.h"
#include "velmora_fixture.h"

using qor_test::read_file;
using qor_test::StoreFixture;
using qor_test::TempDir;
using qor_test::write_file;

namespace {

/* The echo of one setting: "[tag] name  =  [value]" with the name padded
** to 34 characters. */
std::string echo(const char *pszTag, const char *pszName, const char *pszValue) {
  char szLine[512];
  std::snprintf(szLine, sizeof szLine, "[%s] %-*s  =  [%s]\n", pszTag, 34, pszName, pszValue);
  return szLine;
}

std::string unknown(const char *pszTag, const char *pszName) {
  return std::string("[") + pszTag + "] Unknown config option [" + pszName + "]\n";
}

/* Settings shown as one text, so that a case names what it expects. */
std::string ints(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
  return text;
}
std::string text(const char *pszValue) { return pszValue != nullptr ? pszValue : "(null)"; }

/* Hands one line to the parser as the readers do (the parser writes into
** the line) and gives what it printed. */
std::string set_option(const char *pszLine, int iSource) {
  std::vector<char> line(pszLine, pszLine + std::strlen(pszLine) + 1);
  testing::internal::CaptureStdout();
  QOR_UPL_set_cfg_option(line.data(), iSource);
  return testing::internal::GetCapturedStdout();
}

/* One option line, the state it starts from, the settings it leaves and
** what it prints. */
struct OptionCase {
  const char *pszLine;
  int iSource;
  std::function<void()> before;
  std::function<std::string()> settings;
  std::string sSettings;
  std::string sOutput;
};

}  // namespace

/* Every kind of value: text, number, on, on/off, one-byte on, words, lists,
** the parent and child switches, the check-in choice, options taken only
** while unset, options of the BOM-like modes, and lines that do nothing. */
TEST(OptionParser, LinesToSettingsAndEcho) {
  const std::vector<OptionCase> cases = {
      /* text: the name is trimmed and upper-cased, the value kept as written */
      {"  item type\t=  My Part Type ", 1, [] {}, [] { return text(gpszItemType); }, "My Part Type",
       echo("CFG", "ITEM TYPE", "My Part Type")},
      {"ITEM TYPE = a=b = c", 0, [] {}, [] { return text(gpszItemType); }, "a=b = c",
       echo("DAT", "ITEM TYPE", "a=b = c")},
      {"ITEM TYPE =   \t", 1, [] {}, [] { return text(gpszItemType); }, "a=b = c", ""},
      {"DATE FORMAT = %Y-%m-%d", 1, [] { giDateInFormat = 0; },
       [] { return text(gpszDateInFormat) + " " + std::to_string(giDateInFormat); }, "%Y-%m-%d 1",
       echo("CFG", "DATE FORMAT", "%Y-%m-%d")},
      {"DEFAULT LANGUAGE STATUS = approved", 1, [] {},
       [] { return text(gpszDefaultLanguageStatus); }, "APPROVED",
       echo("CFG", "DEFAULT LANGUAGE STATUS", "approved")},
      {"PUBLISH LINK DATA FLAGS = abc", 1, [] {}, [] { return text(gpszPublishLinkDataFlags); },
       "ABC", echo("CFG", "PUBLISH LINK DATA FLAGS", "ABC")},
      {"REPORT FILE FORMAT = csv", 1, [] {}, [] { return std::string(); }, "",
       echo("CFG", "REPORT FILE FORMAT", "csv")},
      /* number */
      {"OUTPUT COL SIZE NAME = 40 wide", 1, [] {}, [] { return ints({giOutputColSizes[1]}); }, "40",
       echo("CFG", "OUTPUT COL SIZE NAME", "40 wide")},
      {"OUTPUT COL SIZE STATUS = wide", 1, [] {}, [] { return ints({giOutputColSizes[2]}); }, "0",
       echo("CFG", "OUTPUT COL SIZE STATUS", "wide")},
      /* on: the on words as whole words in any case; anything else is off */
      {"CREATE BOMS = on", 1, [] { giCreateBoms = 0; }, [] { return ints({giCreateBoms}); }, "1",
       echo("CFG", "CREATE BOMS", "on")},
      {"CREATE BOMS = TRUE", 1, [] { giCreateBoms = 1; }, [] { return ints({giCreateBoms}); }, "0",
       echo("CFG", "CREATE BOMS", "TRUE")},
      {"CREATE BOMS = ON|YES", 1, [] { giCreateBoms = 1; }, [] { return ints({giCreateBoms}); },
       "0", echo("CFG", "CREATE BOMS", "ON|YES")},
      {"VERBOSE OUTPUT = y", 1, [] { giVerboseOutput = 0; }, [] { return ints({giVerboseOutput}); },
       "1", echo("CFG", "VERBOSE OUTPUT", "y")},
      /* on/off: an unknown value keeps the switch */
      {"UPDATE ITEMS = maybe", 1, [] { giUpdateItems = 1; }, [] { return ints({giUpdateItems}); },
       "1", echo("CFG", "UPDATE ITEMS", "maybe")},
      {"UPDATE ITEMS = no", 1, [] { giUpdateItems = 1; }, [] { return ints({giUpdateItems}); }, "0",
       echo("CFG", "UPDATE ITEMS", "no")},
      {"UNRELEASE REVS = N", 1, [] { giUnreleaseRevs = 1; }, [] { return ints({giUnreleaseRevs}); },
       "0", echo("CFG", "UNRELEASE REVS", "N")},
      {"UPDATE ITEMS = Yes", 1, [] { giUpdateItems = 0; }, [] { return ints({giUpdateItems}); },
       "1", echo("CFG", "UPDATE ITEMS", "Yes")},
      /* one-byte on */
      {"PUT FAILS IN NEWSTUFF = YES", 1, [] { giPutFailsInNewstuff = 0; },
       [] { return ints({giPutFailsInNewstuff}); }, "1",
       echo("CFG", "PUT FAILS IN NEWSTUFF", "YES")},
      {"PUT FAILS IN NEWSTUFF = 2", 1, [] { giPutFailsInNewstuff = 1; },
       [] { return ints({giPutFailsInNewstuff}); }, "0", echo("CFG", "PUT FAILS IN NEWSTUFF", "2")},
      /* words: exact, case counting */
      {"BOM UPDATE OPTION = replace all occurrences", 1, [] { geBomUpdateMode = 3; },
       [] { return ints({geBomUpdateMode}); }, "0",
       echo("CFG", "BOM UPDATE OPTION", "replace all occurrences")},
      {"BOM UPDATE OPTION = REPLACE ALL OCCURRENCES", 1, [] {},
       [] { return ints({geBomUpdateMode}); }, "1",
       echo("CFG", "BOM UPDATE OPTION", "REPLACE ALL OCCURRENCES")},
      {"BOM UPDATE OPTION = UPDATE ALL OCCURRENCES", 1, [] {},
       [] { return ints({geBomUpdateMode}); }, "3",
       echo("CFG", "BOM UPDATE OPTION", "UPDATE ALL OCCURRENCES")},
      {"BOM UPDATE ADD OCCURRENCES = LATEST REV", 1, [] {},
       [] { return ints({giBomUpdateAddOccurrences}); }, "2",
       echo("CFG", "BOM UPDATE ADD OCCURRENCES", "LATEST REV")},
      {"BOM UPDATE ADD OCCURRENCES = NO", 1, [] {},
       [] { return ints({giBomUpdateAddOccurrences}); }, "0",
       echo("CFG", "BOM UPDATE ADD OCCURRENCES", "NO")},
      {"BOM UPDATE ADD OCCURRENCES = YES", 1, [] {},
       [] { return ints({giBomUpdateAddOccurrences}); }, "1",
       echo("CFG", "BOM UPDATE ADD OCCURRENCES", "YES")},
      {"EFFECTIVITY UPDATE OPTION = ADD", 1, [] {},
       [] { return text(gpszEffUpdateOption) + " " + std::to_string(geuoEffUpdateOption); },
       "ADD 0", echo("CFG", "EFFECTIVITY UPDATE OPTION", "ADD")},
      {"UPDATE LATEST REV = ONLY", 1, [] {},
       [] { return text(gpszUpdateLatestRev) + " " + std::to_string(giUpdateLatestRev); }, "ONLY 2",
       echo("CFG", "UPDATE LATEST REV", "ONLY")},
      {"UPDATE LATEST REV = only", 1, [] {}, [] { return ints({giUpdateLatestRev}); }, "0",
       echo("CFG", "UPDATE LATEST REV", "only")},
      {"UPDATE LATEST REV = 1", 1, [] {}, [] { return ints({giUpdateLatestRev}); }, "1",
       echo("CFG", "UPDATE LATEST REV", "1")},
      {"SET BYPASS = ON", 1, [] {}, [] { return ints({giSetBypassCfgFlag}); }, "1",
       echo("CFG", "SET BYPASS", "ON")},
      {"SET BYPASS = later", 1, [] {},
       [] { return text(gpszSetBypass) + " " + std::to_string(giSetBypassCfgFlag); }, "later 2",
       echo("CFG", "SET BYPASS", "later")},
      /* lists */
      {"SET COLON PROPS WITH POM = a,b,,c,", 1, [] {},
       [] {
         std::string shown =
             text(gpszSetColonPropsWithPom) + " " + std::to_string(giColonPropsWithPomCount);
         for (int i = 0; i < giColonPropsWithPomCount; i++)
           shown += std::string(" <") + gppszColonPropsWithPom[i] + ">";
         return shown;
       },
       "a,b,,c, 4 <a> <b> <> <c>", echo("CFG", "SET COLON PROPS WITH POM", "a,b,,c,")},
      {"SET COLON PROPS WITH POM = ALL", 0, [] {},
       [] { return ints({giColonPropsWithPomCount}) + " " + gppszColonPropsWithPom[0]; }, "1 ALL",
       echo("DAT", "SET COLON PROPS WITH POM", "ALL")},
      {"UPDATE ITEM ATTACHMENT RELATIONS = All", 1, [] {},
       [] {
         return ints({gattItemAttData.iRelationTypeCount}) + " " +
                gattItemAttData.ppszRelationTypeNames[0] + " " +
                (gattItemAttData.ptRelationTypesList == nullptr ? "no types" : "types");
       },
       "1 All no types", echo("CFG", "UPDATE ITEM ATTACHMENT RELATIONS", "All")},
      /* parent and child switches */
      {"CREATE ITEMS = PARENT", 1, [] { giCreateItems = 1, giCreateChildItems = 1; },
       [] {
         return ints({giCreateItems, giCreateParentItems, giCreateChildItems});
       },
       "1 1 0", echo("CFG", "CREATE ITEMS", "PARENT")},
      {"CREATE ITEMS = ON,CHILD", 1, [] { giCreateItems = 0, giCreateParentItems = 1; },
       [] {
         return ints({giCreateItems, giCreateParentItems, giCreateChildItems});
       },
       "0 0 1", echo("CFG", "CREATE ITEMS", "ON,CHILD")},
      {"CREATE REVS = yes", 1, [] { giCreateRevs = 0; },
       [] {
         return ints({giCreateRevs, giCreateParentRevs, giCreateChildRevs});
       },
       "1 1 1", echo("CFG", "CREATE REVS", "yes")},
      {"CREATE REVS = OFF", 1, [] {},
       [] {
         return ints({giCreateRevs, giCreateParentRevs, giCreateChildRevs});
       },
       "0 0 0", echo("CFG", "CREATE REVS", "OFF")},
      /* the check-in choice */
      {"UPDATE CICO = CHECK", 1, [] { giUpdateCICO = 0; }, [] { return ints({giUpdateCICO}); }, "1",
       echo("CFG", "UPDATE CICO", "CHECK")},
      {"UPDATE CICO = NO", 1, [] {}, [] { return ints({giUpdateCICO}); }, "0",
       echo("CFG", "UPDATE CICO", "NO")},
      {"UPDATE CICO = LATER", 1, [] { giUpdateCICO = 1; },
       [] { return text(gpszUpdateCICO) + " " + std::to_string(giUpdateCICO); }, "LATER 1",
       echo("CFG", "UPDATE CICO", "LATER")},
      /* taken only while the command line has not set them */
      {"DATA VALIDATION = ON", 1, [] { giDataValidation = 0; },
       [] { return ints({giDataValidation}); }, "0", ""},
      {"DATA VALIDATION IMPORT = ON", 1, [] { giDataValidationImport = -1; },
       [] { return ints({giDataValidationImport}); }, "1",
       echo("CFG", "DATA VALIDATION IMPORT", "ON")},
      {"DATA VALIDATION IMPORT = OFF", 0, [] {}, [] { return ints({giDataValidationImport}); }, "0",
       echo("DAT", "DATA VALIDATION IMPORT", "OFF")},
      {"DATA VALIDATION LINE COUNT = 5", 1, [] { giDataValidationLineCount = 1; },
       [] { return ints({giDataValidationLineCount}); }, "1", ""},
      {"DATA VALIDATION LINE COUNT = 5", 1, [] { giDataValidationLineCount = 0; },
       [] { return ints({giDataValidationLineCount}); }, "5",
       echo("CFG", "DATA VALIDATION LINE COUNT", "5")},
      /* BOM-like modes only */
      {"VIEW TYPE = view", 1, [] { giBomLikeMode = 0; }, [] { return text(gpszViewType); },
       "(null)", ""},
      {"VIEW TYPE = view", 1, [] { giBomLikeMode = 1; }, [] { return text(gpszViewType); }, "view",
       echo("CFG", "VIEW TYPE", "view")},
      /* lines that do nothing, and names that nothing takes */
      {"MODE = BOM", 1, [] {}, [] { return std::string(); }, "", ""},
      {"ITEM TYPE Part", 1, [] {}, [] { return text(gpszItemType); }, "a=b = c", ""},
      {"UPDATE  ITEMS = ON", 1, [] {}, [] { return std::string(); }, "",
       unknown("CFG", "UPDATE  ITEMS")},
      {"no such option = 1", 0, [] {}, [] { return std::string(); }, "",
       unknown("DAT", "NO SUCH OPTION")},
      {"no such option =", 0, [] {}, [] { return std::string(); }, "", ""},
  };
  for (const OptionCase &c : cases) {
    c.before();
    std::string output = set_option(c.pszLine, c.iSource);
    EXPECT_EQ(c.settings(), c.sSettings) << c.pszLine;
    EXPECT_EQ(output, c.sOutput) << c.pszLine;
  }
}

/* A run logged in to a fresh store, for the options that ask the platform
** and for the stops, which log out. */
class OptionParserStore : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
  }
};

/* Relation-type lists become relation types at once: a name given twice
** is kept once, and a later line replaces the record. */
TEST_F(OptionParserStore, AttachmentListsAreResolved) {
  EXPECT_EQ(set_option("UPDATE REV ATTACHMENT RELATIONS = ZANO_specification,ZANO_reference,"
                       "ZANO_specification",
                       1),
            echo("CFG", "UPDATE REV ATTACHMENT RELATIONS",
                 "ZANO_specification,ZANO_reference,ZANO_specification"));
  ASSERT_EQ(gattRevAttData.iRelationTypeCount, 2);
  EXPECT_STREQ(gattRevAttData.ppszRelationTypeNames[0], "ZANO_specification");
  EXPECT_STREQ(gattRevAttData.ppszRelationTypeNames[1], "ZANO_reference");
  tag_t tSpec = NULLTAG, tRef = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &tSpec), 0);
  ASSERT_EQ(GRM_find_relation_type("ZANO_reference", &tRef), 0);
  EXPECT_EQ(gattRevAttData.ptRelationTypesList[0], tSpec);
  EXPECT_EQ(gattRevAttData.ptRelationTypesList[1], tRef);

  set_option("UPDATE REV ATTACHMENT RELATIONS = ZANO_manifestation", 0);
  ASSERT_EQ(gattRevAttData.iRelationTypeCount, 1);
  EXPECT_STREQ(gattRevAttData.ppszRelationTypeNames[0], "ZANO_manifestation");
  EXPECT_NE(gattRevAttData.ptRelationTypesList[0], NULLTAG);
  EXPECT_STREQ(gpszUpdateRevAttachmentRelations, "ZANO_manifestation");

  /* the dataset list is checked and kept nowhere */
  EXPECT_EQ(set_option("UPDATE DSET ATTACHMENT RELATIONS = ZANO_reference", 1),
            echo("CFG", "UPDATE DSET ATTACHMENT RELATIONS", "ZANO_reference"));
}

/* A wildcard character the platform takes is kept and echoed. */
TEST_F(OptionParserStore, WildcardTakenByThePlatform) {
  EXPECT_EQ(set_option("WILDCARD CHAR SINGLE = ?", 1), echo("CFG", "WILDCARD CHAR SINGLE", "?"));
  EXPECT_STREQ(gpszWildCardCharSingle, "?");
}

/* The new-item-ids log is created afresh by every AUTO GENERATE ITEM ID
** that is on; any other value switches the ids off and leaves the log. */
TEST(OptionParserIdsLog, CreatesTheLogAfresh) {
  TempDir dir;
  std::string path = dir.file("parts_new_ids.log");
  write_file(path, "old ids\n");
  char szPath[256];
  std::snprintf(szPath, sizeof szPath, "%s", path.c_str());
  gpszNewItemIDsFile = szPath;

  EXPECT_EQ(set_option("AUTO GENERATE ITEM ID = ON", 1),
            echo("CFG", "AUTO GENERATE ITEM ID", "ON"));
  EXPECT_EQ(giAutoGenerateItemId, 1);
  ASSERT_NE(fNewItemIDsFile, nullptr);
  EXPECT_EQ(read_file(path), "");
  std::fputs("P-1\n", fNewItemIDsFile); /* unbuffered: in the file at once */
  EXPECT_EQ(read_file(path), "P-1\n");

  set_option("AUTO GENERATE ITEM ID = ON", 0);
  EXPECT_EQ(read_file(path), "");
  set_option("AUTO GENERATE ITEM ID = later", 0);
  EXPECT_EQ(giAutoGenerateItemId, 0);
  EXPECT_NE(fNewItemIDsFile, nullptr);
  std::fclose(fNewItemIDsFile);
  fNewItemIDsFile = nullptr;
  gpszNewItemIDsFile = nullptr;
}

/* The options whose value cannot be used stop the run: exit code 2 after a
** logout, 1 for a new-item-ids log that cannot be created. What the run
** prints is sent to standard error here, where the death test sees it. */
struct StopCase {
  const char *pszLine;
  std::function<void()> before;
  int iExitCode;
  const char *pszOutput; /* a regular expression */
};

TEST_F(OptionParserStore, UnusableValuesStopTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static char szMissing[] = "no/such/folder/parts_new_ids.log";
  const std::vector<StopCase> cases = {
      {"EFFECTIVITY UPDATE OPTION = Replace", [] {}, 2,
       "EFFECTIVITY UPDATE OPTION  +=  \\[Replace\\].*"
       "\\*\\* ERROR: Unknown EFFECTIVITY UPDATE OPTION option 'Replace'\\.  Use REPLACE or ADD  "
       "\\*\\*.*Logging out.*and Exiting"},
      {"UPDATE ITEM ATTACHMENT RELATIONS = ZANO_reference,Bogus,All", [] {}, 2,
       "UPDATE ITEM ATTACHMENT RELATIONS +=  \\[ZANO_reference,Bogus,All\\].*"
       "ERROR: Invalid relation type 'Bogus' defined in option 'UPDATE ITEM ATTACHMENT "
       "RELATIONS'!.*ERROR: Invalid relation type 'All' defined in option.*and Exiting"},
      {"WILDCARD CHAR MULTI = \xC3\xA9", [] {}, 2,
       "WILDCARD CHAR MULTI +=  \\[.*LOGOUT_ON_ERROR: Logging out\\.\\.\\. and Exiting"},
      {"AUTO GENERATE ITEM ID = YES", [] { gpszNewItemIDsFile = szMissing; }, 1,
       "\\*\\* ERROR: Could not open new item IDs file no/such/folder/parts_new_ids\\.log for "
       "writing - exiting \\*\\*"},
  };
  for (const StopCase &c : cases) {
    EXPECT_EXIT(
        {
          c.before();
          std::fflush(stdout);
          dup2(fileno(stderr), fileno(stdout));
          std::vector<char> line(c.pszLine, c.pszLine + std::strlen(c.pszLine) + 1);
          QOR_UPL_set_cfg_option(line.data(), 1);
          std::exit(99);
        },
        testing::ExitedWithCode(c.iExitCode), c.pszOutput)
        << c.pszLine;
  }
}

namespace {
/* Points the run at a configuration file, opened as the argument check
** opens it. */
void use_config_file(const std::string &path) {
  static char szPath[512];
  std::snprintf(szPath, sizeof szPath, "%s", path.c_str());
  gpszConfigFile = szPath;
  gfpConfig = std::fopen(szPath, "r");
  ASSERT_NE(gfpConfig, nullptr);
}
}  // namespace

/* The configuration file with carriage-return line ends, comments, a blank
** line, a "#" that is not in the first column, an include file and MODE;
** then an option line of the data file overrides the configuration. */
TEST(ConfigFile, ReadWithIncludeAndOverriddenByTheDataFile) {
  TempDir dir;
  std::string more = dir.file("more.cfg");
  write_file(more, "UPDATE ITEMS = ON\n# a comment\nfolder name = Imports\n");
  write_file(dir.file("site.cfg"),
             "# the site's settings\r\n"
             "ITEM TYPE = Cfg Type\r\n"
             "\r\n"
             "   # DEFAULT REV = B\r\n"
             "\tDEFAULT REV = 01 \t\r\n"
             "INCLUDE = " +
                 more +
                 "\r\n"
                 "MODE = BOM\r\n"
                 "CREATE BOMS = OFF");
  use_config_file(dir.file("site.cfg"));
  giUpdateItems = 0;

  testing::internal::CaptureStdout();
  read_config_file();
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, echo("CFG", "ITEM TYPE", "Cfg Type") + unknown("CFG", "# DEFAULT REV") +
                        echo("CFG", "DEFAULT REV", "01") + echo("CFG", "INCLUDE", more.c_str()) +
                        echo("CFG", "UPDATE ITEMS", "ON") + echo("CFG", "FOLDER NAME", "Imports") +
                        echo("CFG", "CREATE BOMS", "OFF"));
  EXPECT_STREQ(gpszItemType, "Cfg Type");
  EXPECT_STREQ(gpszDefaultRev, "01");
  EXPECT_EQ(giUpdateItems, 1);
  EXPECT_STREQ(gpszFolderName, "Imports");
  EXPECT_EQ(giFolderName, 1);
  EXPECT_EQ(giCreateBoms, 0);
  EXPECT_EQ(gfpConfig, nullptr);

  EXPECT_EQ(set_option("ITEM TYPE = Data Type", 0), echo("DAT", "ITEM TYPE", "Data Type"));
  EXPECT_STREQ(gpszItemType, "Data Type");
}

/* Without -cfg= there is nothing to read. */
TEST(ConfigFile, NoConfigFileGiven) {
  gpszConfigFile = nullptr;
  gfpConfig = nullptr;
  testing::internal::CaptureStdout();
  read_config_file();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

/* A line of exactly the longest length is read whole; one character more
** stops the run. */
TEST_F(OptionParserStore, OverLongConfigLineStopsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string value(QOR_UPL_CFG_LINE_MAX - std::strlen("ITEM TYPE = "), 'x');
  write_file(dir.file("longest.cfg"), "ITEM TYPE = " + value + "\nDEFAULT REV = B\n");
  use_config_file(dir.file("longest.cfg"));
  testing::internal::CaptureStdout();
  read_config_file();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::string(gpszItemType), value);
  EXPECT_STREQ(gpszDefaultRev, "B");

  write_file(dir.file("long.cfg"), "ITEM TYPE = " + value + "y\nDEFAULT REV = C\n");
  EXPECT_EXIT(
      {
        use_config_file(dir.file("long.cfg"));
        dup2(fileno(stderr), fileno(stdout));
        read_config_file();
        std::exit(99);
      },
      testing::ExitedWithCode(2),
      "\\*\\* ERROR: Line longer than 19999 characters in config file .*long\\.cfg - exiting "
      "\\*\\*.*and Exiting");
}
