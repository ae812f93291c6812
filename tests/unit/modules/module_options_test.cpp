/* The modules' option lines, arguments and start values: each option's
** value reaches its setting through the registry's fan-out, on/off words
** are whole words, the reference-update words set their codes, the
** default-attribute lines collect their texts by class, and report mode
** switches the modules' create and update settings off. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "module_setup.h"
#include "qor_register_modules.h"
#include "qor_upl_args.h"
#include "qor_upl_options.h"
#include "test_support.h"
#include "upload_files.h"
#include "upload_folders.h"
#include "upload_forms.h"
#include "upload_pom_objects.h"
#include "upload_relations.h"

using qor_test::cfg_echo;
using qor_test::contains;
using qor_test::run_in_child;

namespace {

void start_run() { qor_test::start_modules(); }

int offer(const char *name, const char *value, std::string *printed = nullptr,
          const char *tag = "CFG") {
  return qor_test::offer_option(name, value, printed, tag);
}

std::string text(const char *value) { return qor_test::text_or_null(value); }

}  // namespace

/* Each option line, in turn, and the switch it leaves: CUT and PASTE
** RELATIONS keep their value for a word that is neither on nor off; the
** other switches are off for anything but an on word. Words are whole
** words of any letter case. */
TEST(ModuleOptions, OnOffWordsReachTheirSwitches) {
  start_run();
  const struct {
    const char *name, *value;
    int *flag;
    int expected;
  } steps[] = {
      {"CUT RELATIONS", "ON", &giCutRelations, 1},
      {"CUT RELATIONS", "maybe", &giCutRelations, 1},
      {"CUT RELATIONS", "n", &giCutRelations, 0},
      {"CUT RELATIONS", "TRUE", &giCutRelations, 0},
      {"CUT RELATIONS", " yes ", &giCutRelations, 1},
      {"PASTE RELATIONS", "NO", &giPasteRelations, 0},
      {"PASTE RELATIONS", "O", &giPasteRelations, 0},
      {"PASTE RELATIONS", "1", &giPasteRelations, 1},
      {"PASTE RELATIONS", "ONLY", &giPasteRelations, 1},
      {"RELATION ORVEN OVERRIDE", "Y", &giRelOrvenOverride, 1},
      {"RELATION ORVEN OVERRIDE", "TRUE", &giRelOrvenOverride, 0},
      {"CREATE DATASET", "yes", &giCreateDataset, 1},
      {"UPDATE DATASET", "on", &giUpdateDataset, 1},
      {"UPDATE DATASET", "ES", &giUpdateDataset, 0},
      {"CREATE NEW DATASET VERSION", "1", &giCreateNewDatasetVersion, 1},
      {"DUPLICATE DATASET NAMES", "ON", &giDuplicateDatasetNames, 1},
      {"DATASET CANCEL CHECK-OUT", "ON", &giDatasetCancelCheckOut, 1},
      {"CREATE FORMS", "OFF", &giCreateForms, 0},
      {"UPDATE FORMS", "maybe", &giUpdateForms, 0},
      {"FIND POM OBJECTS IF NOT IN PARENT", "YES", &iFindPomObjsIfNotInParent, 1},
  };
  for (const auto &s : steps) {
    std::string printed;
    EXPECT_EQ(offer(s.name, s.value, &printed), 1) << s.name;
    EXPECT_EQ(*s.flag, s.expected) << s.name << " = " << s.value;
    EXPECT_EQ(printed, cfg_echo("CFG", s.name, s.value)) << s.name;
  }
}

/* Text options keep a copy of the value as written; NEW RELATION NAME also
** switches to moving relations. A later line replaces the earlier value. */
TEST(ModuleOptions, TextOptionsKeepTheValueAsWritten) {
  start_run();
  const struct {
    const char *name, *value;
    char **setting;
  } steps[] = {
      {"RELATION NAME", "ZANO_reference", &gpszRelName},
      {"RELATION NAME", "spec", &gpszRelName},
      {"NEW RELATION NAME", "ZANO_manifestation", &gpszNewRelName},
      {"RELATION PARENT TYPE", "rev", &gpszRelParentType},
      {"RELATION CHILD TYPE", "REV", &gpszRelChildType},
      {"RELATION PARENT RELATION", "ZANO_reference", &gpszParentRelationName},
      {"RELATION CHILD RELATION", "ZANO_reference", &gpszChildRelationName},
      {"RELATION MULTI PARENT OPTION", "all", &gpszRelMultiParentOption},
      {"RELATION MULTI CHILD OPTION", "NONE", &gpszRelMultiChildOption},
      {"RELATION PARENT WSOM TYPE", "Design", &gpszRelParentWsomType},
      {"RELATION CHILD WSOM TYPE", "TextDoc", &gpszRelChildWsomType},
      {"DATASET TYPE", "TextDoc", &gpszDatasetType},
      {"DATASET CHECK-IN-OUT REASON", "Loaded", &gpszDatasetCheckInOutReason},
      {"FILE REF NAME", "TextData", &gpszFileRefName},
      {"FORM REF NAME", "FormData", &gpszFormRefName},
      {"FILE REF REPLACE OPTION", "anything", &gpszFileRefReplaceOption},
      {"FORM REF REPLACE OPTION", "ALL REFS", &gpszFormRefReplaceOption},
      {"CREATE POM OBJECTS", "Thing,Other", &gpszCreatePomObjects},
      {"CREATE POM OBJECTS ALWAYS", "OFF", &gpszCreatePomObjectsAlways},
      {"UPDATE POM OBJECTS", "Thing", &gpszUpdatePomObjects},
      {"POM PRIMARY CLASS", "Thing", &gpszPomPrimaryClass},
      {"UPDATE MULTI POM OBJECTS OPTION", "all", &gpszUpdateMultiPomObjsOption},
  };
  EXPECT_EQ(giNewRelation, 0);
  for (const auto &s : steps) {
    EXPECT_EQ(offer(s.name, s.value), 1) << s.name;
    EXPECT_EQ(text(*s.setting), s.value) << s.name;
  }
  EXPECT_EQ(giNewRelation, 1);
  /* the multi options keep their numbers until the header */
  EXPECT_EQ(giRelMultiParentOption, 1);
  EXPECT_EQ(giRelMultiChildOption, 1);
  EXPECT_EQ(offer("RELATION", "x"), 0);
  EXPECT_EQ(offer("relation name", "x"), 0);
  EXPECT_STREQ(gpszRelName, "spec");
}

/* The words of UPDATE FILE REF NAME and UPDATE FORM REF NAME, exact and in
** upper case; NEW VERSION also replaces by file name and makes versions. A
** word that is none of them is not the module's: its code stays. */
TEST(ModuleOptions, ReferenceUpdateWordsSetTheirCodes) {
  start_run();
  const struct {
    const char *name, *value;
    int used;
    int *code;
    int expected;
  } steps[] = {
      {"UPDATE FILE REF NAME", "add ref", 0, &giUpdateFileRefName, 0},
      {"UPDATE FILE REF NAME", "ADD REF", 1, &giUpdateFileRefName, QOR_UPL_ADD_REF},
      {"UPDATE FILE REF NAME", "NEW REF", 1, &giUpdateFileRefName, QOR_UPL_NEW_REF},
      {"UPDATE FILE REF NAME", "REPLACE", 0, &giUpdateFileRefName, QOR_UPL_NEW_REF},
      {"UPDATE FILE REF NAME", "REPLACE REF", 1, &giUpdateFileRefName, QOR_UPL_REPLACE_REF},
      {"UPDATE FORM REF NAME", "NEW REF", 1, &giUpdateFormRefName, QOR_UPL_NEW_REF},
  };
  for (const auto &s : steps) {
    std::string printed;
    EXPECT_EQ(offer(s.name, s.value, &printed), s.used) << s.value;
    EXPECT_EQ(*s.code, s.expected) << s.value;
    EXPECT_TRUE(contains(printed, cfg_echo("CFG", s.name, s.value))) << printed;
    EXPECT_EQ(contains(printed, std::string("Unknown option for [") + s.name + "]\n"), s.used == 0)
        << printed;
  }
  EXPECT_STREQ(gpszUpdateFileRefName, "REPLACE REF");
  EXPECT_EQ(giCreateNewDatasetVersion, 0);
  EXPECT_EQ(gpszFileRefReplaceOption, nullptr);

  EXPECT_EQ(offer("UPDATE FILE REF NAME", "NEW VERSION"), 1);
  EXPECT_EQ(giUpdateFileRefName, QOR_UPL_REPLACE_REF);
  EXPECT_STREQ(gpszFileRefReplaceOption, "MATCH FILE NAME");
  EXPECT_EQ(giCreateNewDatasetVersion, 1);
  /* later lines override what NEW VERSION set */
  EXPECT_EQ(offer("FILE REF REPLACE OPTION", "ALL REFS"), 1);
  EXPECT_EQ(offer("CREATE NEW DATASET VERSION", "OFF"), 1);
  EXPECT_STREQ(gpszFileRefReplaceOption, "ALL REFS");
  EXPECT_EQ(giCreateNewDatasetVersion, 0);
  /* for forms NEW VERSION leaves the file-name match too */
  EXPECT_EQ(offer("UPDATE FORM REF NAME", "NEW VERSION"), 1);
  EXPECT_EQ(giUpdateFormRefName, QOR_UPL_REPLACE_REF);
  EXPECT_STREQ(gpszFormRefReplaceOption, "MATCH FILE NAME");
}

/* The default-attribute lines collect their attr=value items, trimmed, in
** one list per class (upper case, as run control passes the name): a second
** line for a class adds to the first, an empty item between commas stays. */
TEST(ModuleOptions, DefaultAttributeTextsByClass) {
  start_run();
  std::string printed;
  EXPECT_EQ(offer("POM DEFAULT ATTRS FOR CLASS THING", "a=1, b = 2", &printed), 1);
  EXPECT_EQ(printed, cfg_echo("CFG", "POM DEFAULT ATTRS FOR CLASS THING", "a=1, b = 2"));
  EXPECT_EQ(offer("POM DEFAULT ATTRS FOR CLASS THING", "c", nullptr, "DAT"), 1);
  EXPECT_EQ(offer("POM DEFAULT ATTRS FOR CLASS OTHER", " a==1,,b=2,", nullptr), 1);
  EXPECT_EQ(offer("POM DEFAULT ATTRS FOR CLASS  SPACED", "x=1"), 1);

  const struct {
    const char *key;
    std::vector<std::string> texts;
  } expected[] = {
      {"THING", {"a=1", "b = 2", "c"}},
      {"OTHER", {"a==1", "", "b=2"}},
      {" SPACED", {"x=1"}},
  };
  EXPECT_EQ(gnsPomDefAttrTexts.count, 3);
  for (const auto &e : expected) {
    QOR_LST_named_list_t *entry = nullptr;
    QOR_LST_NAMED_get(&gnsPomDefAttrTexts, e.key, &entry);
    ASSERT_NE(entry, nullptr) << e.key;
    std::vector<std::string> texts;
    char **items = static_cast<char **>(entry->ptr_list.list);
    for (int i = 0; i < entry->ptr_list.count; i++) texts.push_back(items[i]);
    EXPECT_EQ(texts, e.texts) << e.key;
  }
}

/* A default-attribute line that names no class after the option's text and
** a blank cannot be applied: the run stops there (exit code 2), no key is
** read past the name. */
TEST(ModuleOptions, DefaultAttributeLineWithoutAClassStops) {
  for (const char *name : {"POM DEFAULT ATTRS FOR CLASS", "POM DEFAULT ATTRS FOR CLASSX",
                           "X POM DEFAULT ATTRS FOR CLASS THING"}) {
    qor_test::ChildResult r = run_in_child([&] {
      start_run();
      int used = 0;
      QOR_UPL_modules_read_cfg(name, "a=1", "CFG", &used);
    });
    EXPECT_EQ(r.code, 2) << name;
    EXPECT_TRUE(contains(r.out, std::string("Config option [") + name + "] must name a class"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "and Exiting...\n")) << r.out;
  }
}

/* The multi options' words, exact and in upper case; any other text keeps
** the number. */
TEST(ModuleOptions, MultiOptionWords) {
  const struct {
    const char *text;
    int expected;
  } cases[] = {{"NONE", 0}, {"FIRST", 1}, {"ALL", 2}, {"all", 7}, {"", 7}, {nullptr, 7}};
  for (const auto &c : cases) {
    int number = 7;
    QOR_UPL_multi_option_number(c.text, &number);
    EXPECT_EQ(number, c.expected) << text(c.text);
  }
  start_run();
  EXPECT_EQ(offer("UPDATE MULTI POM OBJECTS OPTION", "ALL"), 1);
  set_defaults_pom();
  EXPECT_EQ(giUpdateMultiPomObjsOption, 2);
}

/* A module's arguments are read at the header and override its option
** lines; an absent argument changes nothing. */
TEST(ModuleOptions, ArgumentsOverrideOptionLines) {
  start_run();
  ASSERT_EQ(offer("RELATION NAME", "ZANO_reference"), 1);
  ASSERT_EQ(offer("DATASET TYPE", "TextDoc"), 1);
  qor_test::command_line(
      {"-i=x.txt", "-rel=spec", "-ct=REV", "-ft=DesignMaster", "-tf=Top", "-fs=|"});
  const struct {
    int (*check_args)(void);
    std::vector<std::string> echoes;
  } modules[] = {
      {check_args_rel, {cfg_echo("CLA", "Relation", "spec"), cfg_echo("CLA", "Child Type", "REV")}},
      {check_args_form, {cfg_echo("CLA", "Form Type", "DesignMaster")}},
      {check_args_folders,
       {cfg_echo("CLA", "Top Folder", "Top"), cfg_echo("CLA", "Folder Separator", "|")}},
      {check_args_files, {cfg_echo("CLA", "Relation", "spec")}},
  };
  for (const auto &m : modules) {
    testing::internal::CaptureStdout();
    m.check_args();
    std::string out = testing::internal::GetCapturedStdout();
    for (const std::string &echo : m.echoes) EXPECT_TRUE(contains(out, echo)) << out;
  }
  EXPECT_STREQ(gpszRelName, "spec");
  EXPECT_STREQ(gpszRelChildType, "REV");
  EXPECT_EQ(gpszRelParentType, nullptr);
  EXPECT_STREQ(gpszFormType, "DesignMaster");
  EXPECT_STREQ(gpszTopFolder, "Top");
  EXPECT_STREQ(gpszFolderSeparator, "|");
  EXPECT_STREQ(gpszDatasetType, "TextDoc");
}

/* At start-up the modules' settings have their start values; report mode
** then switches every create and update setting of the modules off, but
** not CREATE POM OBJECTS ALWAYS. */
TEST(ModuleOptions, StartValuesAndReportMode) {
  start_run();
  EXPECT_EQ(giCutRelations, 0);
  EXPECT_EQ(giPasteRelations, 1);
  EXPECT_EQ(giCreateForms, 1);
  EXPECT_EQ(giUpdateForms, 1);
  EXPECT_EQ(giDuplicateDatasetNames, 0);
  const int actions[] = {
      gdaDSActions.CreateDataset, gdaDSActions.UpdateDataset, gdaDSActions.ReviseDataset,
      gdaDSActions.RemoveRef,     gdaDSActions.AddRef,        gdaDSActions.LeaveRef,
      gdaDSActions.AttachDataset, gdaDSActions.NewDataset,    gdaDSActions.NewVersion};
  EXPECT_EQ(std::vector<int>(std::begin(actions), std::end(actions)),
            (std::vector<int>{1, 0, 0, 0, 1, 0, 1, 0, 0}));
  EXPECT_STREQ(gpszParentRelationName, "ZANO_specification");
  EXPECT_STREQ(gpszChildRelationName, "ZANO_specification");
  EXPECT_STREQ(gpszRelMultiParentOption, "FIRST");
  EXPECT_STREQ(gpszRelMultiChildOption, "FIRST");
  EXPECT_STREQ(gpszRelParentWsomType, "");
  EXPECT_EQ(gpszRelName, nullptr);
  EXPECT_STREQ(gpszUpdateMultiPomObjsOption, "FIRST");
  EXPECT_EQ(giUpdateMultiPomObjsOption, 1);
  EXPECT_EQ(gnsPomDefAttrTexts.count, 0);

  for (const char *name : {"CUT RELATIONS", "CREATE DATASET", "UPDATE DATASET"}) {
    ASSERT_EQ(offer(name, "ON"), 1);
  }
  for (const char *name :
       {"CREATE POM OBJECTS", "CREATE POM OBJECTS ALWAYS", "UPDATE POM OBJECTS"}) {
    ASSERT_EQ(offer(name, "Thing"), 1);
  }
  giReportMode = 1;
  testing::internal::CaptureStdout();
  QOR_UPL_report_mode_setup();
  testing::internal::GetCapturedStdout();
  for (int flag : {giCutRelations, giPasteRelations, giCreateDataset, giUpdateDataset,
                   giCreateForms, giUpdateForms}) {
    EXPECT_EQ(flag, 0);
  }
  EXPECT_EQ(gpszCreatePomObjects, nullptr);
  EXPECT_EQ(gpszUpdatePomObjects, nullptr);
  EXPECT_STREQ(gpszCreatePomObjectsAlways, "Thing");
}
