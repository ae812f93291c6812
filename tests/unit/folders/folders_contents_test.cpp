/* The contents lookup of the folder engine: the folder a FolderContents
** path names is only looked up, never created, linked or cached when a
** level is missing, and the folder action is back afterwards. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "folders/upload_folders_internal.h"
#include "item_line_fixture.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "upload_folders.h"
#include "velmora/fl.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"

namespace {

char szTop[] = "Top", szSeparator[] = "/", szFolderType[] = "Folder", szTopType[] = "Folder";

/* Folders of that name owned by anyone. */
int folders_named(const char *name) {
  WSOM_search_criteria_t criteria;
  WSOM_clear_search_criteria(&criteria);
  std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(WSOM_search(criteria, &n, &found), 0);
  MEM_free(found);
  return n;
}

std::string last_error() {
  if (*gpiLineErrorCount == 0) return "";
  std::string text = gpaszErrorMessages[*gpiLineErrorCount - 1];
  return text.substr(text.find("] ") + 2);
}

class FolderContents : public qor_test::ItemLineFixture {
 protected:
  tag_t item = NULLTAG;

  void SetUp() override {
    ItemLineFixture::SetUp();
    gpszTopFolder = szTop;
    gpszFolderSeparator = szSeparator;
    gpszFolderType = szFolderType;
    gpszTopFolderType = szTopType;
    giFolderAction = QOR_UPL_FOLDER_INSERT;
    /* Top/A/B holding one item, Top/A/C empty */
    tag_t b = NULLTAG, c = NULLTAG;
    ASSERT_EQ(QOR_UPL_process_folder_path("A/B", &b), 0);
    ASSERT_EQ(QOR_UPL_process_folder_path("A/C", &c), 0);
    ASSERT_NE(b, NULLTAG);
    ASSERT_NE(c, NULLTAG);
    item = qor_test::saved_item("I-1");
    ASSERT_EQ(QOR_UPL_folder_insert_object(b, item, 0), 0);
    folder_pos.FolderContents = 4;
    new_line();
  }
  void contents_cell(const char *path) {
    std::snprintf(gaszFields[4], QOR_UPL_LINE_SIZE, "%s", path);
  }
};

TEST_F(FolderContents, FoundEmptyAndMissingFolders) {
  struct Case {
    const char *path;
    int result;
    std::vector<tag_t> contents;
    const char *status;
    const char *error;
  };
  const Case cases[] = {
      {"A/B", 0, {item}, "CONTENTS FOLDER FOUND (1)", ""},
      {"/A/C/", 0, {}, "EMPTY CONTENTS FOLDER", ""},
      {"A/X/B", -1, {}, "CONTENTS FOLDER NOT FOUND", "The Contents Folder 'A/X/B' was not found!"},
      {"X", -1, {}, "CONTENTS FOLDER NOT FOUND", "The Contents Folder 'X' was not found!"},
  };
  for (const Case &c : cases) {
    new_line();
    contents_cell(c.path);
    int count = -1;
    tag_t *tags = nullptr;
    EXPECT_EQ(QOR_UPL_FL_get_folder_contents(&count, &tags), c.result) << c.path;
    EXPECT_EQ(std::vector<tag_t>(tags, tags + count), c.contents) << c.path;
    EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_STATUS], c.status) << c.path;
    EXPECT_EQ(last_error(), c.error) << c.path;
    EXPECT_EQ(giFolderAction, QOR_UPL_FOLDER_INSERT) << c.path;
    MEM_free(tags);
  }
  /* the missing level was neither created nor cached */
  EXPECT_EQ(folders_named("X"), 0);
  EXPECT_STRNE(gflFolderLevels[1].szName, "X");
  EXPECT_STRNE(gflFolderLevels[0].szName, "X");
}

/* No contents column or an empty cell asks for nothing; a top folder that
** does not exist makes every contents folder not found and is not made. */
TEST_F(FolderContents, NoCellAndNoTopFolder) {
  contents_cell("");
  int count = -1;
  tag_t *tags = nullptr;
  EXPECT_EQ(QOR_UPL_FL_get_folder_contents(&count, &tags), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tags, nullptr);
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_STATUS], "");

  static char szOtherTop[] = "Elsewhere";
  gpszTopFolder = szOtherTop;
  gtTopFolder = NULLTAG;
  contents_cell("A/B");
  EXPECT_EQ(QOR_UPL_FL_get_folder_contents(&count, &tags), -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(folders_named("Elsewhere"), 0);
  EXPECT_EQ(gtTopFolder, NULLTAG);
}

}  // namespace
