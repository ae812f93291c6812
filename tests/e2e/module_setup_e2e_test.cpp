/* The modules' set-up in every run, seen from outside in the items mode:
** the option lines of the forms, folders, datasets, relations and pom
** modules, the form, dataset, folder and relation columns of a header, and
** the option lines that stop the run as soon as they are read. */
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "upload_run.h"

using namespace qor_test;

namespace {

class ModuleSetup : public UploadRun {};

}  // namespace

/* Every module's option line is taken and echoed with the tag of its
** source; none is unknown. The modules' settings blocks belong to their own
** modes: the items mode's log has none of them. */
TEST_F(ModuleSetup, OptionLinesOfEveryModuleAreTakenAndEchoed) {
  write("run.cfg",
        "RELATION NAME = ZANO_reference\n"
        "CUT RELATIONS = yes\n"
        "CREATE DATASET = ON\n"
        "FORM TYPE = ItemMaster\n"
        "TOP FOLDER = Imports\n"
        "POM PRIMARY CLASS = Thing\n"
        "POM DEFAULT ATTRS FOR CLASS Thing = a=1, b = 2\n");
  write("data.txt",
        "PASTE RELATIONS = NO\n"
        "UPDATE FORMS = OFF\n"
        "DATASET TYPE = TextDoc\n"
        "UPDATE FILE REF NAME = NEW VERSION\n"
        "UPDATE POM OBJECTS = Thing\n"
        "RELATION MULTI PARENT OPTION = all\n"
        "!~ItemID~RevID\n");
  ASSERT_EQ(run("-i=data.txt -cfg=run.cfg"), 0) << out;
  const struct {
    const char *tag, *label, *value;
  } echoes[] = {
      {"CFG", "RELATION NAME", "ZANO_reference"},
      {"CFG", "CUT RELATIONS", "yes"},
      {"CFG", "CREATE DATASET", "ON"},
      {"CFG", "FORM TYPE", "ItemMaster"},
      {"CFG", "TOP FOLDER", "Imports"},
      {"CFG", "POM PRIMARY CLASS", "Thing"},
      {"CFG", "POM DEFAULT ATTRS FOR CLASS THING", "a=1, b = 2"},
      {"DAT", "PASTE RELATIONS", "NO"},
      {"DAT", "UPDATE FORMS", "OFF"},
      {"DAT", "DATASET TYPE", "TextDoc"},
      {"DAT", "UPDATE FILE REF NAME", "NEW VERSION"},
      {"DAT", "UPDATE POM OBJECTS", "Thing"},
      {"DAT", "RELATION MULTI PARENT OPTION", "all"},
  };
  for (const auto &e : echoes) {
    EXPECT_TRUE(contains(out, cfg_echo(e.tag, e.label, e.value))) << e.label << "\n" << out;
  }
  EXPECT_FALSE(contains(out, "Unknown config option")) << out;
  EXPECT_FALSE(contains(out, "Unknown option for")) << out;

  std::string log = read("data.log");
  for (const char *block :
       {"<< FORM Settings >>", "<< FOLDER Settings >>", "<< DATASET Settings >>",
        "<< RELATIONS Settings >>", "<< POM OBJECTS Settings >>"}) {
    EXPECT_FALSE(contains(log, block)) << block;
    EXPECT_FALSE(contains(out, block)) << block;
  }
}

/* The form, dataset and relation columns of an items header are the
** modules' own: none is an unknown identifier. No step of the items mode
** reads them, so the header stops the run at the first the mode leaves
** unread, naming it and the mode. */
TEST_F(ModuleSetup, ModuleColumnsOfAnItemsHeaderAreTaken) {
  write("data.txt",
        "!~ItemID~RevID~FormName~FormType~FormStatus~DsetName~DsetType~FileRef~Volume"
        "~RelationName~NewRelation~RelChildName~ParentClass\n");
  ASSERT_EQ(run("-i=data.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "The column 'RelationName' at position 10 is not used in the ITEMS "
                            "mode"))
      << out;
  EXPECT_FALSE(contains(out, "Unknown identifier")) << out;
  EXPECT_FALSE(contains(out, "problems in header line")) << out;

  /* a column that no one knows still is one */
  write("bad.txt", "!~ItemID~RevID~FormNam\n");
  EXPECT_EQ(run("-i=bad.txt"), 2) << out;
  EXPECT_TRUE(contains(out, "Unknown identifier 'FormNam' in header at position 3")) << out;
}

/* An option line that cannot be applied stops the run as soon as it is
** read, from the configuration file or the data file: a FORM TYPE that is
** no form type, a default-attribute line that names no class. The lines
** after it are never read. */
TEST_F(ModuleSetup, UnusableOptionLinesStopTheRunWhenRead) {
  const struct {
    const char *line, *message;
  } cases[] = {
      {"FORM TYPE = Item\n", "\n\nERROR: The Form Type [Item] does not exist!\n\n"},
      {"FORM TYPE = NoSuchForm\n", "\n\nERROR: The Form Type [NoSuchForm] does not exist!\n\n"},
      {"POM DEFAULT ATTRS FOR CLASS = a=1\n",
       "Config option [POM DEFAULT ATTRS FOR CLASS] must name a class"},
      {"MY POM DEFAULT ATTRS FOR CLASS Thing = a=1\n",
       "Config option [MY POM DEFAULT ATTRS FOR CLASS THING] must name a class"},
  };
  for (const auto &c : cases) {
    write("data.txt", std::string(c.line) + "DATASET TYPE = TextDoc\n!~ItemID~RevID\nP-1~A\n");
    EXPECT_EQ(run("-i=data.txt"), 2) << c.line << out;
    EXPECT_TRUE(contains(out, c.message)) << c.line << out;
    EXPECT_TRUE(contains(out, "and Exiting...\n")) << out;
    EXPECT_FALSE(contains(out, "DATASET TYPE")) << out;

    write("run.cfg", c.line);
    write("data.txt", "!~ItemID~RevID\nP-1~A\n");
    EXPECT_EQ(run("-i=data.txt -cfg=run.cfg"), 2) << c.line << out;
    EXPECT_TRUE(contains(out, c.message)) << c.line << out;
    EXPECT_FALSE(contains(read("data.log"), "Configuration settings:")) << c.line;
  }
}
