/* The modules at the header line: the columns each module takes, the kinds
** of a line's parent and child, the defaults of every run, the header
** checks of the modes and the settings blocks in the output log. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "module_setup.h"
#include "output_log.h"
#include "qor_register_modules.h"
#include "qor_upl_bypass.h"
#include "qor_upl_defaults.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "qor_upl_summary.h"
#include "test_support.h"
#include "upload_files.h"
#include "upload_folders.h"
#include "upload_forms.h"
#include "upload_pom_objects.h"
#include "upload_relations.h"
#include "velmora_fixture.h"

using qor_test::contains;
using qor_test::run_in_child;
using qor_test::settings_row;

namespace {

void start_run() {
  QOR_UPL_register_functions();
  QOR_UPL_modules_init();
}

/* The header's core columns and the module columns all empty. */
void empty_header() {
  std::memset(&item_pos, 0, sizeof item_pos);
  std::memset(&rev_pos, 0, sizeof rev_pos);
  std::memset(&fld_pos, 0, sizeof fld_pos);
  std::memset(&folder_pos, 0, sizeof folder_pos);
  std::memset(&file_pos, 0, sizeof file_pos);
  std::memset(&form_pos, 0, sizeof form_pos);
  std::memset(&rel_pos, 0, sizeof rel_pos);
}

}  // namespace

/* Each module column lands in its member, whoever asks first; a name that
** no module knows is left unclaimed; the later of two columns for one field
** stands. */
TEST(ModuleColumns, HeaderFieldsToPositions) {
  start_run();
  const struct {
    const char *name;
    int *member;
  } fields[] = {
      {"FormName", &form_pos.FormName},
      {"FormDesc", &form_pos.FormDesc},
      {"FormType", &form_pos.FormType},
      {"FormOwner", &form_pos.FormOwner},
      {"FormGroup", &form_pos.FormGroup},
      {"FormCrtDate", &form_pos.FormCrtDate},
      {"FormModDate", &form_pos.FormModDate},
      {"FormModBy", &form_pos.FormModBy},
      {"FormStatus", &form_pos.FormStatus},
      {"FolderContents", &folder_pos.FolderContents},
      {"File", &file_pos.File},
      {"DsetID", &file_pos.DsetID},
      {"DsetRev", &file_pos.DsetRev},
      {"DsetName", &file_pos.DsetName},
      {"NewDsetName", &file_pos.NewDsetName},
      {"DsetDesc", &file_pos.DsetDesc},
      {"DsetType", &file_pos.DsetType},
      {"FileRef", &file_pos.FileRefName},
      {"FormRef", &file_pos.FormRefName},
      {"DsetOwner", &file_pos.DsetOwner},
      {"DsetGroup", &file_pos.DsetGroup},
      {"DsetCrtDate", &file_pos.DsetCrtDate},
      {"DsetModDate", &file_pos.DsetModDate},
      {"DsetModBy", &file_pos.DsetModBy},
      {"Volume", &file_pos.Volume},
      {"RelationName", &rel_pos.RelationName},
      {"NewRelation", &rel_pos.NewRelation},
      {"ChildType", &rel_pos.ChildType},
      {"RelChildType", &rel_pos.ChildType},
      {"ChildName", &rel_pos.ChildName},
      {"RelChildName", &rel_pos.ChildName},
      {"ParentType", &rel_pos.ParentType},
      {"ParentName", &rel_pos.ParentName},
      {"ChildRelation", &rel_pos.ChildRelation},
      {"ParentRelation", &rel_pos.ParentRelation},
      {"ChildOwner", &rel_pos.ChildOwner},
      {"ChildGroup", &rel_pos.ChildGroup},
      {"ChildPUID", &rel_pos.ChildPUID},
      {"ChildClass", &rel_pos.ChildClass},
      {"ParentOwner", &rel_pos.ParentOwner},
      {"ParentGroup", &rel_pos.ParentGroup},
      {"ParentPUID", &rel_pos.ParentPUID},
      {"ParentClass", &rel_pos.ParentClass},
  };
  int position = 1;
  for (const auto &f : fields) {
    int claimed = 0;
    QOR_UPL_modules_process_fld(f.name, ++position, &claimed);
    EXPECT_EQ(claimed, 1) << f.name;
    EXPECT_EQ(*f.member, position) << f.name;
  }
  EXPECT_EQ(giNewRelation, 1); /* a NewRelation column moves relations */
  for (const char *name : {"formname", "Dset", "Thing:Code", "RelationNames", "FolderPathX"}) {
    int claimed = 0;
    QOR_UPL_modules_process_fld(name, 90, &claimed);
    EXPECT_EQ(claimed, 0) << name;
  }
  EXPECT_EQ(rel_pos.otChildType, 0); /* kinds are not columns */
  EXPECT_EQ(rel_pos.otParentType, 0);
}

/* The kinds of a line's child and parent: the child by the first rule that
** holds (a dataset name, a form name, a child name, a child id with or
** without revision), the parent by RELATION PARENT TYPE (exactly ITEM or
** REV) or else by the ItemID and RevID columns. */
TEST(ModuleColumns, KindsOfChildAndParent) {
  const struct {
    const char *label;
    int dset, form, child_name, child_id, child_rev, item_id, rev_id;
    const char *child_type, *parent_type;
    int child_kind, parent_kind;
  } cases[] = {
      {"dataset and form", 3, 4, 0, 0, 0, 1, 2, nullptr, nullptr, 3, 2},
      {"form", 0, 4, 5, 6, 0, 1, 0, nullptr, nullptr, 4, 1},
      {"child name and id", 0, 0, 5, 6, 0, 0, 0, nullptr, nullptr, 6, 6},
      {"child id and rev", 0, 0, 0, 6, 7, 1, 0, nullptr, "ITEM", 2, 1},
      {"child id, REV", 0, 0, 0, 6, 0, 1, 2, "REV", "ITEM", 2, 1},
      {"child id, rev", 0, 0, 0, 6, 0, 1, 2, "rev", "REV", 1, 2},
      {"nothing", 0, 0, 0, 0, 0, 0, 0, nullptr, "REV", 0, 2},
      {"lower-case item", 0, 0, 0, 0, 0, 1, 2, nullptr, "item", 0, 0},
      {"empty parent type", 0, 0, 0, 0, 0, 0, 2, nullptr, "", 0, 6},
  };
  for (const auto &c : cases) {
    empty_header();
    file_pos.DsetName = c.dset;
    form_pos.FormName = c.form;
    rel_pos.ChildName = c.child_name;
    fld_pos.ChildID = c.child_id;
    fld_pos.ChildRev = c.child_rev;
    item_pos.ID = c.item_id;
    rev_pos.ID = c.rev_id;
    std::string child_type = c.child_type ? c.child_type : "";
    std::string parent_type = c.parent_type ? c.parent_type : "";
    gpszRelChildType = c.child_type ? child_type.data() : nullptr;
    gpszRelParentType = c.parent_type ? parent_type.data() : nullptr;
    rel_pos.otChildType = rel_pos.otParentType = 9;
    QOR_UPL_REL_set_attachment_types();
    EXPECT_EQ(rel_pos.otChildType, c.child_kind) << c.label;
    EXPECT_EQ(rel_pos.otParentType, c.parent_kind) << c.label;
    EXPECT_EQ(rel_pos.ChildDatasetName, c.dset) << c.label;
    EXPECT_EQ(rel_pos.ChildFormName, c.form) << c.label;
  }
  gpszRelChildType = gpszRelParentType = nullptr;
}

/* Every run's defaults at the header: the folder action and, in the folder
** modes, their widths; the forms switches by the mode word; the reference
** replace options; the mode number; the counters start at 0. */
/* The relation settings are looked up in the store: the run is logged
** in when the header is met. */
class ModuleDefaults : public qor_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
  }
};

TEST_F(ModuleDefaults, ByModeWord) {
  const struct {
    const char *mode;
    int folder_action, name_width, status_width, create_forms, update_forms, mode_number;
  } cases[] = {
      {"ITEMS", QOR_UPL_FOLDER_INSERT, 30, 40, 1, 0, 0},
      {"FOLDER_CREATE", QOR_UPL_FOLDER_CREATE, 25, 15, 1, 0, 9},
      {"FOLDER_INSERT", QOR_UPL_FOLDER_INSERT, 20, 45, 1, 0, 9},
      {"CREATE_FORMS", QOR_UPL_FOLDER_INSERT, 30, 40, 1, 0, 7},
      {"UPDATE_FORMS", QOR_UPL_FOLDER_INSERT, 30, 40, 0, 1, 7},
      {"FORMS", QOR_UPL_FOLDER_INSERT, 30, 40, 1, 0, 0},
      {"DATASETS", QOR_UPL_FOLDER_INSERT, 30, 40, 1, 0, 9},
  };
  for (const auto &c : cases) {
    start_run();
    std::string mode = c.mode;
    gpszMode = mode.data();
    geMode = 0;
    giFolderAction = QOR_UPL_FOLDER_FIND;
    giOutputColSizes[1] = 30;
    giOutputColSizes[2] = 40;
    giUpdateForms = 0; /* as an UPDATE FORMS = OFF line leaves it */
    gpszFileRefReplaceOption = nullptr;
    for (int *counter : {&giFoldersCreated, &giAddedToNewstuff, &giDatasetsNotFound,
                         &giRefsRemovedFailed, &giFormsCreated, &giFormsBadType}) {
      *counter = 5;
    }
    QOR_UPL_modules_set_defaults();
    EXPECT_EQ(giFolderAction, c.folder_action) << c.mode;
    EXPECT_EQ(giOutputColSizes[1], c.name_width) << c.mode;
    EXPECT_EQ(giOutputColSizes[2], c.status_width) << c.mode;
    EXPECT_EQ(giCreateForms, c.create_forms) << c.mode;
    EXPECT_EQ(giUpdateForms, c.update_forms) << c.mode;
    EXPECT_EQ(geMode, c.mode_number) << c.mode;
    EXPECT_STREQ(gpszFileRefReplaceOption, "MATCH FILE NAME") << c.mode;
    EXPECT_STREQ(gpszFormRefReplaceOption, "MATCH FORM TYPE") << c.mode;
    for (int counter : {giFoldersCreated, giAddedToNewstuff, giDatasetsNotFound,
                        giRefsRemovedFailed, giFormsCreated, giFormsBadType}) {
      EXPECT_EQ(counter, 0) << c.mode;
    }
  }
  gpszMode = nullptr;
}

/* The forms modes' header check: the item's name and description columns
** stand in for missing form columns, and without ItemID and RevID the
** forms have no parent. */
TEST(ModuleHeaderChecks, FormsTakeTheItemColumns) {
  empty_header();
  item_pos.Name = 3;
  item_pos.Desc = 4;
  static char form_type[] = "ItemMaster";
  gpszFormType = form_type;
  rel_pos.otParentType = QOR_UPL_REL_ITEM;
  check_fields_form();
  EXPECT_EQ(form_pos.FormName, 3);
  EXPECT_EQ(form_pos.FormDesc, 4);
  EXPECT_EQ(rel_pos.otParentType, QOR_UPL_REL_NONE);

  form_pos.FormName = 5;
  rel_pos.otParentType = QOR_UPL_REL_ITEM;
  rev_pos.ID = 2;
  check_fields_form();
  EXPECT_EQ(form_pos.FormName, 5);
  EXPECT_EQ(rel_pos.otParentType, QOR_UPL_REL_ITEM);
}

/* The header checks that stop a mode's run, each with its lines, through
** the logout (exit code 2); the folder modes ask for the bypass first. */
TEST(ModuleHeaderChecks, StopsOfTheModes) {
  const struct {
    const char *label, *mode;
    const char *form_type, *top_folder, *top_folder_type;
    int folder_type_set, folder_column;
    int (*check)(void);
    const char *expected;
  } cases[] = {
      {"no DsetName", "DATASETS", nullptr, nullptr, "Folder", 1, 1, check_fields_files,
       "\nHEADER ERROR\n\nNo Dataset Name field defined\n"
       "\nThe input file must include a 'DsetName' field !\n\n"},
      {"no form type", "FORMS", "*", nullptr, "Folder", 1, 1, check_fields_form,
       "ERROR: There is no form type defined!\n"
       "       A form type must be defined either in the CFG file or as a field header\n"},
      {"no folder", "FOLDER_INSERT", nullptr, nullptr, "Folder", 1, 0, check_fields_folders,
       "\nHEADER ERROR\n\nNo Folder or Folder Path field defined\n"
       "\nThe input file must include a 'Folder' or 'FolderPath' field or set in CFG!\n\n"},
      {"no top folder", "FOLDER_CREATE", nullptr, "", "Folder", 1, 1, check_fields_folders,
       "\nCONFIG ERROR\n\nA TOP FOLDER name must be specified\n"
       "\nThe config file must include TOP FOLDER!\n\n"},
      {"no top folder type", "FOLDER_CREATE", nullptr, "Top", "", 1, 1, check_fields_folders,
       "\nCONFIG ERROR\n\nA TOP FOLDER Type must be specified\n"
       "\nThe config file must include TOP FOLDER TYPE!\n\n"},
      {"no folder type", "FOLDER_INSERT", nullptr, nullptr, "Folder", 0, 1, check_fields_folders,
       "\nCONFIG ERROR\n\nNo Folder Type defined\n"
       "\nThe input file must include a 'FolderType' field or set in CFG!\n\n"},
  };
  for (const auto &c : cases) {
    qor_test::ChildResult r = run_in_child([&] {
      empty_header();
      std::string mode = c.mode, form_type = c.form_type ? c.form_type : "";
      std::string top = c.top_folder ? c.top_folder : "", top_type = c.top_folder_type;
      gpszMode = mode.data();
      gpszFormType = c.form_type ? form_type.data() : nullptr;
      gpszTopFolder = c.top_folder ? top.data() : nullptr;
      gpszTopFolderType = top_type.data();
      giFolderType = c.folder_type_set;
      fld_pos.Folder = c.folder_column;
      c.check();
    });
    EXPECT_EQ(r.code, 2) << c.label;
    EXPECT_TRUE(contains(r.out, std::string(c.expected) + "Logging out...")) << c.label << r.out;
  }

  /* with every check met, a folder mode's run goes on, with the bypass asked */
  empty_header();
  fld_pos.Folder = 1;
  giFolderType = 1;
  std::string mode = "FOLDER_INSERT";
  gpszMode = mode.data();
  gszBypassReason[0] = '\0';
  giBypassRequired = 0;
  check_fields_folders();
  EXPECT_EQ(giBypassRequired, 1);
  EXPECT_STREQ(gszBypassReason, "Folder Load requires bypass.");
  gpszMode = nullptr;
}

/* The settings blocks go to the output log only, each row as the report
** lays it out, after the heading, with a line feed at the end. */
TEST(ModuleSettings, BlocksGoToTheLogOnly) {
  start_run();
  static char rel_name[] = "ZANO_specification", multi[] = "all", form_type[] = "ItemMaster";
  gpszRelName = rel_name;
  gpszRelMultiParentOption = multi;
  giCutRelations = 1;
  gpszFormType = form_type;
  giCreateForms = 0;
  gpszFileRefReplaceOption = nullptr;
  gpszFormRefReplaceOption = nullptr;
  std::string mode = "ITEMS";
  gpszMode = mode.data();
  set_defaults_files();

  const std::string rel_block =
      "  << RELATIONS Settings >>\n\n" + settings_row("RELATION NAME", "ZANO_specification") +
      settings_row("NEW RELATION NAME", "") + settings_row("RELATION PARENT TYPE", "") +
      settings_row("RELATION CHILD TYPE", "") + settings_row("CUT RELATIONS", "ON") +
      settings_row("PASTE RELATIONS", "ON") + settings_row("New in 8.0.0...", "") +
      settings_row("RELATION PARENT WSOM TYPE", "") + settings_row("RELATION CHILD WSOM TYPE", "") +
      settings_row("RELATION PARENT RELATION", "ZANO_specification") +
      settings_row("RELATION CHILD RELATION", "ZANO_specification") +
      settings_row("RELATION MULTI PARENT OPTION", "all") +
      settings_row("", "NONE | FIRST (default) | ALL") +
      settings_row("RELATION MULTI CHILD OPTION", "FIRST") +
      settings_row("", "NONE | FIRST (default) | ALL") + settings_row("New in 10.11.0...", "") +
      settings_row("RELATION ORVEN OVERRIDE", "OFF") + "\n";
  const std::string form_block =
      "  << FORM Settings >>\n\n" + settings_row("FORM TYPE", "ItemMaster") +
      settings_row("CREATE FORMS", "OFF") + settings_row("UPDATE FORMS", "ON") + "\n";
  const std::string folder_block =
      "  << FOLDER Settings >>\n\n" + settings_row("Top Folder", "") +
      settings_row("Folder Sep", "/") + settings_row("Put Fails in Newstuff", "OFF") +
      settings_row("Folder Type", "Folder") + settings_row("Top Folder Type", "Folder") + "\n";
  const std::string pom_block =
      "  << POM OBJECTS Settings >>\n\n" + settings_row("CREATE POM OBJECTS", "") +
      settings_row("CREATE POM OBJECTS ALWAYS", "") + settings_row("UPDATE POM OBJECTS", "") +
      settings_row("POM PRIMARY CLASS", "") +
      settings_row("UPDATE MULTI POM OBJECTS OPTION", "FIRST") +
      settings_row("", "NONE | FIRST (default) | ALL") +
      settings_row("FIND POM OBJECTS IF NOT IN PARENT", "OFF") + "\n";
  const std::string words = "= NEW REF | ADD REF | REPLACE REF | NEW VERSION";
  const std::string dataset_block =
      "  << DATASET Settings >>\n\n" + settings_row("CREATE DATASET", "OFF") +
      settings_row("UPDATE DATASET", "OFF") + settings_row("CREATE NEW DATASET VERSION", "OFF") +
      settings_row("DATASET TYPE", "") + settings_row("FILE REF NAME", "") +
      settings_row("FORM REF NAME", "") + settings_row("UPDATE FILE REF NAME", "") +
      settings_row("", words) + settings_row("FILE REF REPLACE OPTION", "MATCH FILE NAME") +
      settings_row("", "= MATCH FILE NAME (default) | MATCH REF TYPE | ALL REFS") +
      settings_row("UPDATE FORM REF NAME", "") + settings_row("", words) +
      settings_row("FORM REF REPLACE OPTION", "MATCH FORM TYPE") +
      settings_row("", "= MATCH FORM TYPE (default) | MATCH REF TYPE | ALL REFS") +
      settings_row("DATASET CHECK-IN", "OFF") + settings_row("DATASET CHECK-OUT", "OFF") +
      settings_row("DATASET CANCEL CHECK-OUT", "OFF") +
      settings_row("DATASET CHECK-IN-OUT REASON", "") + "\n";

  const struct {
    int (*record)(void);
    const std::string &block;
  } blocks[] = {{record_settings_rel, rel_block},
                {record_settings_form, form_block},
                {record_settings_folders, folder_block},
                {record_settings_pom, pom_block},
                {record_settings_files, dataset_block}};
  for (const auto &b : blocks) qor_test::expect_settings_block(b.record, b.block);
  gpszMode = nullptr;
}

/* The settings report of a module's mode shows the blocks of the modules
** whose code it uses, after its own. */
TEST(ModuleSettings, DatasetsModeShowsFormAndRelationBlocks) {
  start_run();
  gpszCurrentModule = "Datasets";
  qor_test::OutputLog log;
  QOR_UPL_modules_record_settings();
  std::string text = log.close();
  size_t datasets = text.find("  << DATASET Settings >>\n\n");
  size_t forms = text.find("  << FORM Settings >>\n\n");
  size_t relations = text.find("  << RELATIONS Settings >>\n\n");
  EXPECT_EQ(datasets, 0u);
  EXPECT_NE(forms, std::string::npos);
  EXPECT_NE(relations, std::string::npos);
  EXPECT_LT(forms, relations);
  EXPECT_FALSE(contains(text, "<< POM OBJECTS Settings >>"));
  gpszCurrentModule = nullptr;
}
