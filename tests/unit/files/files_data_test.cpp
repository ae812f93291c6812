/* The dataset-data record of a line (option fallbacks, values too long for
** their fields), the dataset type (a type that does not exist fails on
** every line), and the dataset id and revision step. */
#include "files_fixture.h"
#include "qor_upl_options.h"
#include "upload_forms.h"

namespace {

using qor_test::FilesLine;

TEST_F(FilesLine, RecordFromTheLineAndTheOptions) {
  start("alice");
  static char szFileRef[] = "TextData", szFormType[] = "Form";
  gpszFileRefName = szFileRef;
  gpszFormType = szFormType;
  file_pos = {};
  file_pos.DsetName = 1;
  file_pos.FileRefName = 2;
  file_pos.DsetDesc = 3;
  form_pos.FormType = 4;
  cell(1, "doc");
  cell(2, "  ");
  cell(3, "");
  cell(4, "");
  QOR_DS_dataset_data_t dd;
  std::memset(&dd, 0, sizeof dd);
  EXPECT_EQ(qor_upl_files_get_dataset_data(&dd), 0);
  EXPECT_STREQ(dd.DatasetName, "doc");
  EXPECT_STREQ(dd.FileRefName, "TextData"); /* blank cell: FILE REF NAME */
  EXPECT_STREQ(dd.FormType, "Form");        /* blank cell: FORM TYPE */
  EXPECT_STREQ(dd.FormRefName, "");         /* no column, no option */
  EXPECT_STREQ(dd.DatasetDesc, "");

  /* a name or a description longer than its field is refused, not cut */
  for (int position : {1, 3}) {
    new_line();
    cell(position, std::string(position == 1 ? 129 : 241, 'x').c_str());
    EXPECT_EQ(qor_upl_files_get_dataset_data(&dd), -1) << position;
    ASSERT_EQ(errors().size(), 1u) << position;
    EXPECT_NE(errors()[0].find(position == 1 ? "[DsetName]" : "[DsetDesc]"), std::string::npos);
    EXPECT_NE(errors()[0].find(position == 1 ? "longer than 128" : "longer than 240"),
              std::string::npos);
    cell(position, "ok");
  }
}

TEST_F(FilesLine, TypeThatDoesNotExistFailsOnEveryLine) {
  start("alice");
  file_pos = {};
  file_pos.DsetType = 1;
  for (int line = 0; line < 2; line++) {
    new_line();
    cell(1, "NoSuchType");
    QOR_DS_dataset_data_t dd;
    std::memset(&dd, 0, sizeof dd);
    std::snprintf(dd.DatasetType, sizeof dd.DatasetType, "%s", "NoSuchType");
    EXPECT_EQ(qor_upl_files_get_datasettype(&dd), AE_unknown_datasettype) << line;
    ASSERT_FALSE(errors().empty()) << line;
    EXPECT_NE(errors()[0].find("QOR_DS_find_datasettype failed!"), std::string::npos);
  }
  /* a blank cell takes DATASET TYPE; the same type again is remembered */
  static char szType[] = "TextDoc";
  gpszDatasetType = szType;
  cell(1, " ");
  for (int line = 0; line < 2; line++) {
    QOR_DS_dataset_data_t dd;
    std::memset(&dd, 0, sizeof dd);
    EXPECT_EQ(qor_upl_files_get_datasettype(&dd), 0);
    EXPECT_STREQ(dd.DatasetType, "TextDoc");
    EXPECT_STREQ(dd.ToolFormat, "TEXT");
    EXPECT_NE(dd.DSTypeTag, NULLTAG);
    EXPECT_NE(dd.DSToolTag, NULLTAG);
  }
}

TEST_F(FilesLine, IdAndRevisionWrittenOnlyWhenTheyDiffer) {
  tag_t dataset = store.dataset("alice", "doc"); /* id "doc", revision "A" */
  start("alice");
  file_pos = {};
  file_pos.DsetID = 1;
  file_pos.DsetRev = 2;
  ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
  struct Case {
    const char *id, *rev;
    int result;
    bool changed;
    const char *error;
  } cases[] = {
      {"doc", "A", 0, false, nullptr},
      {"", "A", 0, false, nullptr}, /* no id, the revision held: nothing to do */
      /* no id and another revision: written nowhere, refused */
      {"", "B", -1, false, "No DsetID given: the value of DsetRev [B] is ignored!"},
      {"doc", "", -1, false, "No Dataset Revision value specified"},
      {"doc", "B", 0, true, nullptr},
  };
  for (const Case &c : cases) {
    new_line();
    cell(1, c.id);
    cell(2, c.rev);
    EXPECT_EQ(upl_files_set_dataset_id_rev(dataset), c.result) << c.id << "/" << c.rev;
    logical required = FALSE;
    EXPECT_EQ(POM_save_required(dataset, &required), 0);
    EXPECT_EQ(required != 0, c.changed) << c.id << "/" << c.rev;
    EXPECT_EQ(errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
  }
  char *id = nullptr, *rev = nullptr;
  EXPECT_EQ(AE_ask_dataset_id_rev(dataset, &id, &rev), 0);
  EXPECT_STREQ(rev, "B");
  MEM_free(id);
  MEM_free(rev);
  AOM_refresh(dataset, FALSE);
}

}  // namespace

namespace {

/* Each reference step starts from its own code; a new dataset takes the
** reference, an existing one that may not be updated takes nothing. */
TEST(FilesRefActions, EachStepStartsFromItsOwnCode) {
  struct Case {
    int code, new_dataset, update;
    int remove, add, leave;
  } cases[] = {
      {0, 0, 1, 0, 1, 0},
      {QOR_UPL_NEW_REF, 0, 1, 0, 1, 1},
      {QOR_UPL_ADD_REF, 0, 1, 0, 1, 0},
      {QOR_UPL_REPLACE_REF, 0, 1, 1, 1, 0},
      {QOR_UPL_REPLACE_REF, 1, 1, 0, 1, 0},
      {QOR_UPL_REPLACE_REF, 0, 0, 0, 0, 0},
      {QOR_UPL_NEW_REF, 0, 0, 0, 0, 1},
  };
  for (const Case &c : cases) {
    /* what an earlier step left must not matter */
    for (int before : {0, 1}) {
      gdaDSActions.RemoveRef = gdaDSActions.AddRef = gdaDSActions.LeaveRef = before;
      gdaDSActions.NewDataset = c.new_dataset;
      giUpdateDataset = c.update;
      qor_upl_files_check_ref_option(c.code);
      EXPECT_EQ(gdaDSActions.RemoveRef, c.remove) << c.code << "/" << before;
      EXPECT_EQ(gdaDSActions.AddRef, c.add) << c.code << "/" << before;
      EXPECT_EQ(gdaDSActions.LeaveRef, c.leave) << c.code << "/" << before;
    }
  }
}

}  // namespace
