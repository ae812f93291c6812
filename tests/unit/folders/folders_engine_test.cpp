/* The folder engine: the contents lookup (the folder a FolderContents path
** names is only looked up, never created, linked or cached when a level is
** missing, and the folder action is back afterwards), the last-folder
** memory, levels past the cache and over-long names. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "folders/upload_folders_internal.h"
#include "item_line_fixture.h"
#include "qor_register_modules.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_folders.h"
#include "velmora/admin.h"
#include "velmora/aom.h"
#include "velmora/error_codes.h"
#include "velmora/fl.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/sa.h"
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

/* A logged-in line in insert mode below the top folder "Top". */
class FolderLine : public qor_test::ItemLineFixture {
 protected:
  void SetUp() override {
    ItemLineFixture::SetUp();
    QOR_UPL_register_functions();
    QOR_UPL_modules_init(); /* the run's start */
    gpszTopFolder = szTop;
    gpszFolderSeparator = szSeparator;
    gpszFolderType = szFolderType;
    gpszTopFolderType = szTopType;
    giFolderAction = QOR_UPL_FOLDER_INSERT;
  }
  /* The columns a test names by hand stand in for its header's: gone with
  ** the test, as a header of the next run would leave them. */
  void TearDown() override {
    fld_pos = QOR_UPL_fld_pos_t{};
    folder_pos = QOR_UPL_folder_pos_t{};
    ItemLineFixture::TearDown();
  }
  void cell(int position, const char *value) {
    std::snprintf(gaszFields[position], QOR_UPL_LINE_SIZE, "%s", value);
  }
};

/* A second run in one process walks its paths below its own top folder. */
TEST_F(FolderLine, SecondRunWalksBelowItsOwnTopFolder) {
  giFolderAction = QOR_UPL_FOLDER_CREATE;
  tag_t first = NULLTAG, second = NULLTAG;
  ASSERT_EQ(QOR_UPL_process_folder_path("A/B", &first), 0);
  ASSERT_NE(first, NULLTAG);
  QOR_UPL_modules_init(); /* the next run's start, with another top folder */
  static char szOtherTop[] = "Other";
  gpszTopFolder = szOtherTop;
  giFolderAction = QOR_UPL_FOLDER_CREATE;
  ASSERT_EQ(QOR_UPL_process_folder_path("A/B", &second), 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(folders_named("Other"), 1);
}

class FolderContents : public FolderLine {
 protected:
  tag_t item = NULLTAG;

  void SetUp() override {
    FolderLine::SetUp();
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
  void contents_cell(const char *path) { cell(4, path); }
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

/* The folder of an object's line is remembered by name and type: the same
** name with another FolderType is another folder. */
TEST_F(FolderLine, LastFolderIsRememberedByNameAndType) {
  ITK_exit_module(TRUE);
  ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
  ASSERT_EQ(VELMORA_load_schema_text("object BusinessType | name=Binder | kind=folder | "
                                     "storage_class=Folder\n"),
            0);
  VELMORA_close_store();
  ASSERT_EQ(login(), 0);
  fld_pos.Folder = 2;
  folder_pos.FolderType = 3;
  struct Line {
    const char *item, *type;
  } lines[] = {{"S-1", ""}, {"S-2", "Binder"}, {"S-3", "Binder"}, {"S-4", ""}};
  std::vector<tag_t> items;
  for (const Line &line : lines) {
    new_line();
    cell(2, "Solo");
    cell(3, line.type);
    items.push_back(qor_test::saved_item(line.item));
    char *pszUsed = nullptr;
    EXPECT_EQ(QOR_UPL_FL_add_object_to_folder(items.back(), &pszUsed), 0) << line.item;
    EXPECT_EQ(pszUsed, gaszFields[2]);
    EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_NOTES], "-> Solo");
  }
  EXPECT_EQ(folders_named("Solo"), 2);
  EXPECT_EQ(giFoldersCreated, 2);
  EXPECT_EQ(giItemsInserted, 4);
  /* the last line's folder is the first line's */
  int n = 0;
  tag_t *held = nullptr;
  ASSERT_EQ(FL_ask_references(gtLastFolder, FL_fsc_as_ordered, &n, &held), 0);
  EXPECT_EQ(std::vector<tag_t>(held, held + n), (std::vector<tag_t>{items[0], items[3]}));
  MEM_free(held);
  /* neither the creation nor the insertions left the folder locked */
  EXPECT_EQ(FL_insert(gtLastFolder, items[1], QOR_UPL_FOLDER_APPEND), VM_not_locked);
}

/* Levels past the thirtieth are not cached: walking the same deep path
** again looks up exactly those levels again (found, and put into their
** parents again, which they already are). */
TEST_F(FolderLine, LevelsPastTheCacheAreLookedUpAgain) {
  std::string path;
  for (int i = 0; i < QOR_UPL_FOLDER_LEVELS + 2; i++) path += "L" + std::to_string(i) + "/";
  tag_t first = NULLTAG, second = NULLTAG;
  ASSERT_EQ(QOR_UPL_process_folder_path(path.c_str(), &first), 0);
  EXPECT_EQ(giFoldersCreated, QOR_UPL_FOLDER_LEVELS + 3); /* the top folder too */
  EXPECT_EQ(giAlreadyInserted, 0);
  ASSERT_EQ(QOR_UPL_process_folder_path(path.c_str(), &second), 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(giFoldersCreated, QOR_UPL_FOLDER_LEVELS + 3);
  EXPECT_EQ(giAlreadyInserted, 2);
}

/* A level whose new folder cannot be saved fails the walk and is kept
** nowhere: the next walk looks it up (and creates it) again, while the
** levels above it still come from the cache. */
TEST_F(FolderLine, AFailedLevelIsLookedUpAgainAtTheNextWalk) {
  tag_t folder = NULLTAG;
  ASSERT_EQ(QOR_UPL_process_folder_path("A", &folder), 0);
  ASSERT_EQ(giFoldersCreated, 2); /* the top folder and A */
  {
    qor_test::RefusedInserts refused(store_path);
    tag_t untouched = 42;
    EXPECT_NE(QOR_UPL_process_folder_path("A/B/C", &untouched), 0);
    EXPECT_EQ(untouched, 42);
  }
  EXPECT_EQ(giFoldersCreatedFailed, 1);
  ASSERT_GT(*gpiLineErrorCount, 0);
  EXPECT_NE(std::string(gpaszErrorMessages[0])
                .find("AOM_save after FL_create & WSOM_set_object_type failed!"),
            std::string::npos)
      << gpaszErrorMessages[0];
  EXPECT_STREQ(gflFolderLevels[1].szName, "");

  new_line();
  ASSERT_EQ(QOR_UPL_process_folder_path("A/B/C", &folder), 0);
  EXPECT_NE(folder, NULLTAG);
  EXPECT_EQ(giFoldersCreated, 4);
  EXPECT_EQ(giAlreadyInserted, 0); /* A was not looked up again */
  EXPECT_EQ(folders_named("B"), 1);
}

/* An unknown folder type fails the lookup; with PUT FAILS IN NEWSTUFF the
** placing step alone puts the object into the Newstuff folder, which the
** Newstuff counter (of failed insertions) does not count. */
TEST_F(FolderLine, UnknownTypeSendsTheObjectToNewstuff) {
  fld_pos.Folder = 2;
  folder_pos.FolderType = 3;
  cell(2, "Solo");
  cell(3, "NoSuchType");
  giPutFailsInNewstuff = 1;
  tag_t item = qor_test::saved_item("U-1");
  char *pszUsed = nullptr;
  int errors = giErrorCount;
  testing::internal::CaptureStdout();
  EXPECT_EQ(QOR_UPL_FL_add_object_to_folder(item, &pszUsed), -1);
  std::string written = testing::internal::GetCapturedStdout(); /* the row is written at once */
  EXPECT_EQ(pszUsed, gaszFields[2]);
  EXPECT_EQ(giFoldersCreatedFailed, 1);
  EXPECT_EQ(giAddedToNewstuff, 0);
  EXPECT_EQ(giItemsInsertedFailed, 0);
  EXPECT_EQ(giErrorCount, errors + 1);
  EXPECT_NE(written.find("Folder                    Solo"), std::string::npos) << written;
  EXPECT_NE(written.find("- TYPE NOT FOUND (Errno 1)"), std::string::npos) << written;
  EXPECT_EQ(folders_named("Solo"), 0);
  tag_t newstuff = NULLTAG, user = NULLTAG;
  ASSERT_EQ(SA_find_user("alice", &user), 0);
  ASSERT_EQ(AOM_ask_value_tag(user, "newstuff_folder", &newstuff), 0);
  int n = 0;
  tag_t *held = nullptr;
  ASSERT_EQ(FL_ask_references(newstuff, FL_fsc_as_ordered, &n, &held), 0);
  EXPECT_EQ(std::vector<tag_t>(held, held + n), std::vector<tag_t>{item});
  MEM_free(held);
}

/* Names and descriptions longer than the engine holds are refused for the
** line, never cut; a name the engine holds but the platform does not is
** the platform's refusal. Nothing is created either way. */
TEST_F(FolderLine, OverLongNamesAndDescriptionsAreRefused) {
  folder_pos.FolderDesc = 5;
  struct Case {
    std::string path, desc, error;
  } cases[] = {
      {"A/" + std::string(132, 'n'), "",
       "The folder name '" + std::string(60, 'n') + "...' is longer than 131 characters!"},
      {"A/" + std::string(131, 'n'), "", "AOM_save after FL_create & WSOM_set_object_type failed!"},
      {"A/B", std::string(256, 'd'),
       "The folder description '" + std::string(60, 'd') + "...' is longer than 255 characters!"},
  };
  tag_t folder = NULLTAG;
  ASSERT_EQ(QOR_UPL_process_folder_path("A", &folder), 0); /* the top folder and A */
  int created = giFoldersCreated;
  for (const Case &c : cases) {
    new_line();
    cell(5, c.desc.c_str());
    tag_t untouched = 42;
    EXPECT_NE(QOR_UPL_process_folder_path(c.path.c_str(), &untouched), 0) << c.error;
    EXPECT_EQ(untouched, 42);
    ASSERT_GT(*gpiLineErrorCount, 0) << c.error;
    std::string first = gpaszErrorMessages[0];
    EXPECT_NE(first.find(c.error), std::string::npos) << first;
  }
  EXPECT_EQ(giFoldersCreated, created);
  EXPECT_EQ(folders_named("B"), 0);
}

}  // namespace
