/* The folder modes and the folder placement of the items mode as the real
** program runs them on a fresh store: the result rows, the summary, the
** repeat file and the folder trees read back from the store. */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/aom.h"
#include "velmora/batch.h"
#include "velmora/fl.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/sa.h"
#include "velmora/wsom.h"

namespace {

using qor_test::item_of_id;
using qor_test::result_rows;

class FoldersUpload : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* A second folder type of the Folder class. */
  void add_binder_type() {
    ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
    ASSERT_EQ(
        VELMORA_load_schema_text("object BusinessType | name=Binder | kind=folder | "
                                 "storage_class=Folder | parent_type=@BusinessType:name=Folder\n"),
        0);
    VELMORA_close_store();
  }
  /* A folder type whose objects are of a class of their own below Folder,
  ** with a property of its own: a folder made as a Folder cannot take it. */
  void add_binder_class() {
    ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text(
                  "class Binder Folder\nattr Binder shelf string max=32\n"
                  "object BusinessType | name=Binder | kind=folder | storage_class=Binder | "
                  "parent_type=@BusinessType:name=Folder\n"),
              0);
    VELMORA_close_store();
  }
  /* Runs the lines in the mode below the top folder Imports of the type
  ** Binder, the header giving a Binder:object_desc column, and checks a run
  ** whose failing lines are refused for that column: the rows, the error in
  ** the log, the repeat file, no success; then, the store open, that the
  ** top folder kept the description "x" its first line gave it. */
  void expect_top_type_column_run(const char *mode, const std::string &header,
                                  const char *lines, const char *failing,
                                  const std::vector<std::string> &rows) {
    write("top.txt", "TOP FOLDER = Imports\nTOP FOLDER TYPE = Binder\n" + header + lines);
    ASSERT_EQ(run(std::string("-i=top.txt -m=") + mode), 0) << out << err;
    EXPECT_EQ(result_rows(out), rows) << out;
    EXPECT_TRUE(has(read("top.log"), "No object of the line is of their kind: the values of "
                                     "Binder:object_desc are ignored!"))
        << read("top.log");
    EXPECT_EQ(read("top.rep"), header + failing);
    EXPECT_FALSE(has(out, "Finished Successfully")) << out;
    read_store();
    char *desc = nullptr;
    ASSERT_EQ(AOM_ask_value_string(folder_of("admin", "Imports"), "object_desc", &desc), 0);
    EXPECT_STREQ(desc, "x");
    MEM_free(desc);
  }
  /* Two stored items holding the same id, which the item search cannot
  ** tell apart. */
  void add_twin_items(const char *id) {
    read_store();
    tag_t item_class = NULLTAG, id_attr = NULLTAG, type_attr = NULLTAG;
    ASSERT_EQ(POM_class_id_of_class("Item", &item_class), 0);
    ASSERT_EQ(POM_attr_id_of_attr("item_id", "Item", &id_attr), 0);
    ASSERT_EQ(POM_attr_id_of_attr("object_type", "Item", &type_attr), 0);
    for (int i = 0; i < 2; i++) {
      tag_t item = NULLTAG;
      ASSERT_EQ(POM_create_instance(item_class, &item), 0);
      ASSERT_EQ(POM_set_attr_string(1, &item, id_attr, id), 0);
      ASSERT_EQ(POM_set_attr_string(1, &item, type_attr, "Item"), 0);
      ASSERT_EQ(POM_save_instances(1, &item, TRUE), 0);
    }
    ITK_exit_module(TRUE);
  }
  /* The first folder of the name owned by the user (any type). */
  tag_t folder_of(const char *user_id, const char *name) {
    tag_t user = NULLTAG;
    EXPECT_EQ(SA_find_user(user_id, &user), 0);
    WSOM_search_criteria_t criteria;
    WSOM_clear_search_criteria(&criteria);
    std::snprintf(criteria.class_name, sizeof criteria.class_name, "Folder");
    std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
    criteria.owner = user;
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(WSOM_search(criteria, &n, &found), 0);
    tag_t folder = n > 0 ? found[0] : NULLTAG;
    MEM_free(found);
    return folder;
  }
  /* The tree below a folder: each object by its display id, a type other
  ** than Folder in brackets, a folder's contents in parentheses. */
  std::string tree(tag_t folder) {
    int n = 0;
    tag_t *contents = nullptr;
    EXPECT_EQ(FL_ask_references(folder, FL_fsc_as_ordered, &n, &contents), 0);
    std::string text;
    for (int i = 0; i < n; i++) {
      char *id = nullptr;
      char type[WSO_name_size_c + 1] = "";
      EXPECT_EQ(WSOM_ask_object_id_string(contents[i], &id), 0);
      EXPECT_EQ(WSOM_ask_object_type(contents[i], type), 0);
      text += (i > 0 ? "," : "") + std::string(id);
      MEM_free(id);
      if (std::string(type) == "Folder" || std::string(type) == "Binder") {
        if (std::string(type) == "Binder") text += "[Binder]";
        std::string below = tree(contents[i]);
        if (!below.empty()) text += "(" + below + ")";
      } else {
        text += "[" + std::string(type) + "]";
      }
    }
    MEM_free(contents);
    return text;
  }
  bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
  }
  /* Runs the data file in the mode and expects the header to stop the run
  ** (exit code 2) naming the column at its position. */
  void expect_header_stop(const char *mode, const char *data, const char *column, int position) {
    SCOPED_TRACE(data);
    write("stop.txt", data);
    EXPECT_EQ(run(std::string("-i=stop.txt -m=") + mode), 2) << out << err;
    EXPECT_TRUE(has(out, std::string("The column '") + column + "' at position " +
                             std::to_string(position) + " is not used in the " + mode +
                             " mode: its values would be ignored"))
        << out;
  }
};

/* Paths sharing their first levels get rows only for the levels not
** cached; separators at the ends and blanks around names change nothing; a
** doubled separator ends the path; "Home" is made but linked nowhere; a
** child of another type is a second folder of the name. */
TEST_F(FoldersUpload, FolderCreateWalksPathsBelowTheTopFolder) {
  add_binder_type();
  write("tree.txt",
        "TOP FOLDER = Imports\n"
        "!~Folder~FolderType\n"
        "A/B/C~\n"
        "A/B/D~\n"
        "/A/E/~\n"
        " A / B / C ~\n"
        "A//Z~\n"
        "Home~\n"
        "Shelf~\n"
        "Shelf~Binder\n");
  ASSERT_EQ(run("-i=tree.txt -m=FOLDER_CREATE"), 0) << out << err;
  EXPECT_EQ(result_rows(out), (std::vector<std::string>{
                                  "A/B/C -",
                                  "Imports CREATED - -> Newstuff",
                                  "..A CREATED - -> Parent",
                                  "....B CREATED - -> Parent",
                                  "......C CREATED - -> Parent",
                                  "A/B/D -",
                                  "......D CREATED - -> Parent",
                                  "/A/E/ -",
                                  "....E CREATED - -> Parent",
                                  "A / B / C -",
                                  "....B FOUND -",
                                  "......C FOUND -",
                                  "A//Z -",
                                  "Home -",
                                  "..Home CREATED -",
                                  "Shelf -",
                                  "..Shelf CREATED - -> Parent",
                                  "Shelf -",
                                  "..Shelf CREATED - -> Parent",
                              }))
      << out;
  EXPECT_TRUE(
      has(out, "Folders          CREATED          - Successfully: [9], \tFailed: [0], Errors: [0]"))
      << out;
  EXPECT_TRUE(has(out, "Folders          INSERTED         - Successfully: [7], \tFailed: [0]"))
      << out;
  EXPECT_TRUE(has(out, "Already          INSERTED         - Successfully: [2], \tFailed: [0]"))
      << out;
  EXPECT_TRUE(has(out, "\nFinished Successfully.\n")) << out;
  EXPECT_EQ(read("tree.rep"), "");

  /* With only a FolderPath column the cell is the line's path. */
  write("paths.txt", "TOP FOLDER = Imports\n!~FolderPath\nA/Q\n");
  ASSERT_EQ(run("-i=paths.txt -m=FOLDER_CREATE"), 0) << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{"A/Q -", "Imports FOUND - -> Newstuff", "..A FOUND -",
                                      "....Q CREATED - -> Parent"}))
      << out;

  read_store();
  tag_t imports = folder_of("admin", "Imports");
  ASSERT_NE(imports, NULLTAG);
  EXPECT_EQ(tree(imports), "A(B(C,D),E,Q),Shelf,Shelf[Binder]");
  EXPECT_EQ(tree(folder_of("admin", "Newstuff")), "Imports(A(B(C,D),E,Q),Shelf,Shelf[Binder])");
}

/* A FOLDER_CREATE line whose Folder cell names no level creates nothing:
** it says so in a row, records an error and is repeated. */
/* An Owner that names no user makes no folder of the line: its level reads
** "CREATE FAILED" with the error naming the user, and the line is
** repeated; fed back, it makes nothing it would then only find. The run's
** top folder, made for the first line, is the run's and not refused: it is
** kept, created with errors. */
TEST_F(FoldersUpload, FolderWhoseOwnerIsUnknownIsNotCreated) {
  write("own.txt", "TOP FOLDER = Imports\n!~Folder~Owner\nShelf~nobody\n");
  ASSERT_EQ(run("-i=own.txt -m=FOLDER_CREATE"), 0) << out << err;
  const std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_TRUE(qor_test::contains(rows[1], "Imports FOLDER REMOVED")) << out;
  EXPECT_TRUE(qor_test::contains(read("own.log"), "Cannot find user [nobody]")) << read("own.log");
  EXPECT_EQ(qor_test::summary_row(out, "Folders", "CREATED"),
            "Folders CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  EXPECT_EQ(read("own.rep"), "!~Folder~Owner\nShelf~nobody\n");
  EXPECT_FALSE(qor_test::contains(out, "Finished Successfully.")) << out;
  read_store();
  EXPECT_EQ(folder_of("admin", "Shelf"), NULLTAG);
  EXPECT_EQ(folder_of("admin", "Imports"), NULLTAG);
}

/* The top folder takes the owner of the line whose path first needs it: a
** new top folder whose owner the store refuses to set goes again with that
** line's failure (the levels below it are not made), instead of staying
** with another owner where the line fed back would find it and never give
** it its owner. The next line makes it anew with its own owner; fed back,
** the failed line's levels go below it. */
TEST_F(FoldersUpload, TopFolderWhoseOwnerCannotBeSetGoesWithItsLine) {
  write("top.txt", "TOP FOLDER = Imports\n!~FolderPath~Owner\nA/B~alice\nC~alice\n");
  ASSERT_EQ(run("-i=top.txt -m=FOLDER_CREATE", "VELMORA_FAIL_CALL='AOM_set_ownership#1'"), 0)
      << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{"A/B -",
                                      "Imports FOLDER REMOVED - Error setting details (Errno 1)",
                                      "C -", "Imports CREATED - -> Newstuff",
                                      "..C CREATED - -> Parent"}))
      << out;
  EXPECT_EQ(qor_test::summary_row(out, "Folders", "CREATED"),
            "Folders CREATED - Successfully: [2], Failed: [1], Errors: [0]");
  EXPECT_EQ(read("top.rep"), "!~FolderPath~Owner\nA/B~alice\n");
  write("top.txt", "TOP FOLDER = Imports\n" + read("top.rep"));
  ASSERT_EQ(run("-i=top.txt -m=FOLDER_CREATE"), 0) << out << err;
  EXPECT_EQ(read("top.rep"), "") << out;
  read_store();
  EXPECT_EQ(folder_of("admin", "Imports"), NULLTAG);
  EXPECT_EQ(tree(folder_of("alice", "Imports")), "C,A(B)");
}

/* A path that fails below levels its line made takes them away again, the
** top folder too when the line made it, in rows of their own: nothing the
** failed line made stays to be found when it is fed back, the counts say
** what the store holds, and the next line makes what it needs anew. A top
** folder an earlier line made stays. */
TEST_F(FoldersUpload, AFailedPathLeavesNoFolderItMade) {
  const std::string long_desc(256, 'd');
  struct Case {
    const char *what, *top;
    std::string header, lines, failing;
    std::vector<std::string> rows;
    const char *created, *inserted;
    const char *newstuff; /* the tree of the Newstuff folder after the case */
  } cases[] = {
      /* the line made its top folder, then its first level's type is unknown */
      {"unknown type", "Imports", "!~Folder~FolderType\n", "A/B~Nope\nC~\n", "A/B~Nope\n",
       {"A/B -", "Imports CREATED - -> Newstuff", "Folder A - TYPE NOT FOUND (Errno 1)",
        "Imports FOLDER REMOVED -", "C -", "Imports CREATED - -> Newstuff",
        "..C CREATED - -> Parent"},
       "Folders CREATED - Successfully: [2], Failed: [2], Errors: [0]",
       "Folders INSERTED - Successfully: [1], Failed: [0]", "Imports(C)"},
      /* the top folder is an earlier line's; the line made its upper level,
      ** then its last level's description is refused */
      {"description too long", "Stock", "!~Folder~FolderDesc\n",
       "X~\nA/B~" + long_desc + "\nA~\n", "A/B~" + long_desc + "\n",
       {"X -", "Stock CREATED - -> Newstuff", "..X CREATED - -> Parent", "A/B -",
        "..A CREATED - -> Parent", "..A FOLDER REMOVED - (Errno 1)", "A -",
        "..A CREATED - -> Parent"},
       "Folders CREATED - Successfully: [3], Failed: [1], Errors: [0]",
       "Folders INSERTED - Successfully: [2], Failed: [1]", "Imports(C),Stock(X,A)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string top = std::string("TOP FOLDER = ") + c.top + "\n";
    write("path.txt", top + c.header + c.lines);
    ASSERT_EQ(run("-i=path.txt -m=FOLDER_CREATE"), 0) << out << err;
    EXPECT_EQ(result_rows(out), c.rows) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Folders", "CREATED"), c.created) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Folders", "INSERTED"), c.inserted) << out;
    EXPECT_EQ(read("path.rep"), c.header + c.failing);
    read_store();
    EXPECT_EQ(tree(folder_of("admin", "Newstuff")), c.newstuff);
    ITK_exit_module(TRUE);
    /* fed back as it is, the line fails again and finds no level it made */
    write("path.txt", top + read("path.rep"));
    ASSERT_EQ(run("-i=path.txt -m=FOLDER_CREATE"), 0) << out << err;
    EXPECT_FALSE(has(out, "..A FOUND")) << out;
    EXPECT_EQ(read("path.rep"), c.header + c.failing);
    read_store();
    EXPECT_EQ(tree(folder_of("admin", "Newstuff")), c.newstuff);
    ITK_exit_module(TRUE);
  }
}

/* A top folder of another site takes no new folder: the folder the line
** made for it is deleted again, so that the repeat file fed back makes no
** second one, and nothing counts it as created. */
TEST_F(FoldersUpload, FolderThatCannotBeLinkedIsRemovedAgain) {
  ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
  ASSERT_EQ(VELMORA_load_schema_text(
                "object Site | name=Remote1 | site_id=2\n"
                "object Folder | object_name=Far | object_type=Folder | object_desc=far | "
                "owning_user=@User:user_id=admin | owning_group=@Group:name=dba | "
                "owning_site=@Site:name=Remote1\n"),
            0);
  VELMORA_close_store();
  write("far.txt", "TOP FOLDER = Far\n!~Folder\nShelf\n");
  for (int run_count = 0; run_count < 2; run_count++) {
    ASSERT_EQ(run("-i=far.txt -m=FOLDER_CREATE"), 0) << out << err;
    const std::vector<std::string> rows = result_rows(out);
    ASSERT_EQ(rows.size(), 3u) << out;
    EXPECT_EQ(rows[2], "..Shelf FOLDER REMOVED - Insert Failed (Errno 1)") << out;
    EXPECT_EQ(qor_test::summary_row(out, "Folders", "CREATED"),
              "Folders CREATED - Successfully: [0], Failed: [1], Errors: [0]");
    EXPECT_EQ(read("far.rep"), "!~Folder\nShelf\n");
    write("far.txt", "TOP FOLDER = Far\n" + read("far.rep"));
  }
  /* an owner that names nobody: refused before the folder is made, it
  ** counts as a failed creation only */
  write("own.txt", "TOP FOLDER = Far\n!~Folder~Owner\nShelf~nobody\n");
  ASSERT_EQ(run("-i=own.txt -m=FOLDER_CREATE"), 0) << out << err;
  EXPECT_EQ(result_rows(out).back(), "..Shelf CREATE FAILED - (Errno 1)") << out;
  EXPECT_EQ(qor_test::summary_row(out, "Folders", "CREATED"),
            "Folders CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  read_store();
  EXPECT_EQ(folder_of("admin", "Shelf"), NULLTAG);
}

/* A top folder made for another owner (DEFAULT OWNER, or the first line's
** Owner column) lies in the user's Newstuff folder: the same file run
** again finds it and its levels there instead of making a second tree. */
TEST_F(FoldersUpload, TopFolderOfAnotherOwnerIsFoundAgain) {
  const struct {
    const char *top, *data;
  } cases[] = {
      {"Given", "DEFAULT OWNER = alice\n!~Folder\nA\n"},
      {"Owned", "!~Folder~Owner\nA~alice\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    write("tree.txt", std::string("TOP FOLDER = ") + c.top + "\n" + c.data);
    ASSERT_EQ(run("-i=tree.txt -m=FOLDER_CREATE"), 0) << out << err;
    EXPECT_EQ(result_rows(out),
              (std::vector<std::string>{"A -", std::string(c.top) + " CREATED - -> Newstuff",
                                        "..A CREATED - -> Parent"}))
        << out;
    ASSERT_EQ(run("-i=tree.txt -m=FOLDER_CREATE"), 0) << out << err;
    EXPECT_EQ(result_rows(out), (std::vector<std::string>{
                                    "A -", std::string(c.top) + " FOUND - -> Newstuff", "..A FOUND -"}))
        << out;
    EXPECT_TRUE(has(out, "\nFinished Successfully.\n")) << out;
    read_store();
    EXPECT_EQ(tree(folder_of("alice", c.top)), "A");
    EXPECT_TRUE(has(tree(folder_of("admin", "Newstuff")), std::string(c.top) + "(A)"));
    EXPECT_FALSE(has(tree(folder_of("admin", "Newstuff")), std::string(c.top) + "(A)," + c.top));
    ITK_exit_module(TRUE);
  }
}

TEST_F(FoldersUpload, FolderCreateLineWithoutPathIsRepeated) {
  write("empty.txt", "TOP FOLDER = Top\n!~Folder~FolderDesc\nA\n~x\n\t~y\n");
  ASSERT_EQ(run("-i=empty.txt -m=FOLDER_CREATE"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 5u) << out;
  EXPECT_EQ(rows[3].rfind("NO FOLDER PATH -", 0), 0u) << out;
  EXPECT_EQ(rows[4].rfind("NO FOLDER PATH -", 0), 0u) << out;
  EXPECT_EQ(read("empty.rep"), "!~Folder~FolderDesc\n~x\n\t~y\n"); /* each line as the file holds it */
  EXPECT_FALSE(has(out, "Finished Successfully.")) << out;
}

/* A folder that FOLDER_CREATE finds stays as it is: the cells a new folder
** of the line would take and the found one does not hold are named in the
** line's error, and the folder keeps its values. */
TEST_F(FoldersUpload, FoundFolderKeepsItsValuesAndRefusesTheLines) {
  write("made.txt", "TOP FOLDER = Top\n!~Folder~FolderDesc\nA/B~first\n");
  ASSERT_EQ(run("-i=made.txt -m=FOLDER_CREATE"), 0) << out << err;
  write("again.txt",
        "TOP FOLDER = Top\n!~Folder~FolderDesc~Owner~FL:object_desc\nA/B~second~alice~\n"
        "A/B~first~admin~\nA/B~~~other\n");
  ASSERT_EQ(run("-i=again.txt -m=FOLDER_CREATE"), 0) << out << err;
  EXPECT_EQ(read("again.rep"),
            "!~Folder~FolderDesc~Owner~FL:object_desc\nA/B~second~alice~\nA/B~~~other\n");
  const std::string log = read("again.log");
  EXPECT_TRUE(has(log, "[3, 2] The folder [A/B] is found and left as it is: the values of "
                       "FolderDesc, Owner are ignored!"))
      << log;
  EXPECT_TRUE(has(log, "[5, 3] The folder [A/B] is found and left as it is: the values of "
                       "FL:object_desc are ignored!"))
      << log;
  read_store();
  tag_t folder = folder_of("admin", "B");
  ASSERT_NE(folder, NULLTAG);
  char *desc = nullptr;
  ASSERT_EQ(AOM_ask_value_string(folder, "object_desc", &desc), 0);
  EXPECT_STREQ(desc, "first");
  MEM_free(desc);
}

/* Items by id into the line's folder: a found item, the same item again
** (already there, no error), a missing id and an id matching two items. */
TEST_F(FoldersUpload, FolderInsertFilesFoundItems) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\nP-2~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  add_twin_items("DUP");
  const std::string long_id(129, 'L'); /* one more than an item id holds */
  write("insert.txt",
        "TOP FOLDER = Imports\n"
        "!~ItemID~Folder\n"
        "DUP~Bins/Left\n"
        "P-1~Bins/Left\n"
        "P-2~Bins/Left\n"
        "P-1~Bins/Left\n"
        "NOPE~Bins/Left\n" +
            long_id + "~Bins/Left\n");
  ASSERT_EQ(run("-i=insert.txt -m=FOLDER_INSERT"), 0) << out << err;
  EXPECT_EQ(result_rows(out), (std::vector<std::string>{
                                  "Item P-1 -> Bins/Left -",
                                  "Item P-2 -> Bins/Left -",
                                  "Item P-1 -> Bins/Left -",
                                  "---- NOPE - ITEM NOT FOUND (Errno 2)",
                                  "---- " + long_id + " - (Errno 3)",
                              }))
      << out;
  EXPECT_TRUE(has(out, "Items            NOT FOUND        -                    \tFailed: [2]"))
      << out;
  EXPECT_TRUE(has(out, "Items            INSERTED         - Successfully: [2], \tFailed: [0]"))
      << out;
  EXPECT_TRUE(has(out, "Already          INSERTED         - Successfully: [1], \tFailed: [0]"))
      << out;
  EXPECT_TRUE(has(out, "Finished with [3] error(s)!")) << out;
  std::string log = read("insert.log");
  EXPECT_TRUE(has(log, "QOR_PSRCH_find_item failed!")) << log;
  EXPECT_TRUE(has(log, "Item 'NOPE' does not exist!")) << log;
  EXPECT_TRUE(
      has(log, "The Item ID '" + long_id.substr(0, 60) + "...' is longer than 128 characters!"))
      << log;
  EXPECT_EQ(read("insert.rep"),
            "!~ItemID~Folder\nDUP~Bins/Left\nNOPE~Bins/Left\n" + long_id + "~Bins/Left\n");

  read_store();
  EXPECT_EQ(tree(folder_of("admin", "Imports")), "Bins(Left(P-1[Item],P-2[Item]))");
}

/* FOLDER_INSERT leaves a folder it finds as it is, as FOLDER_CREATE does:
** a line whose folder (its Folder cell, else TOP FOLDER) is there without
** the description, owner or FL: value the line gives is refused before its
** item is put in; a value the folder holds, or a folder the line makes,
** takes the item. */
TEST_F(FoldersUpload, FolderInsertRefusesValuesAFoundFolderDoesNotHold) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\nP-2~A\nP-3~A\nP-4~A\nP-5~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("made.txt", "TOP FOLDER = Top\n!~Folder~FolderDesc\nBins/Left~first\n");
  ASSERT_EQ(run("-i=made.txt -m=FOLDER_CREATE"), 0) << out << err;
  const std::string header = "!~ItemID~Folder~FolderDesc~Owner~FL:object_desc\n";
  const struct {
    const char *line, *columns; /* columns: "" when the item goes in */
    const char *folder = "Bins/Left";
  } cases[] = {
      {"P-1~Bins/Left~second~~", "FolderDesc"},
      {"P-1~Bins/Left~~alice~", "Owner"},
      {"P-1~Bins/Left~~~other", "FL:object_desc"},
      {"P-1~~first~~", "FolderDesc", "Top"},
      {"P-2~Bins/Left~first~admin~first", ""},
      {"P-3~Bins/Left~~~", ""},
      {"P-4~Bins/Right~third~~", ""},
      {"P-5~Bins/Right~third~~", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("insert.txt", "TOP FOLDER = Top\n" + header + c.line + "\n");
    ASSERT_EQ(run("-i=insert.txt -m=FOLDER_INSERT"), 0) << out << err;
    const bool bRefused = c.columns[0] != '\0';
    EXPECT_EQ(read("insert.rep"), bRefused ? header + c.line + "\n" : "") << out;
    EXPECT_EQ(qor_test::count_of(read("insert.log"), std::string("The folder [") + c.folder +
                                               "] is found and left as it is: the values of " +
                                               c.columns + " are ignored!"),
              bRefused ? 1u : 0u)
        << read("insert.log");
    EXPECT_EQ(qor_test::count_of(out, "VALUES IGNORED (FOLDER FOUND)"), bRefused ? 1u : 0u) << out;
    EXPECT_EQ(has(out, "Items            INSERTED         - Successfully: [1]"), !bRefused)
        << out;
    EXPECT_EQ(has(out, "Finished Successfully."), !bRefused) << out;
  }
  read_store();
  EXPECT_EQ(tree(folder_of("admin", "Top")),
            "Bins(Left(P-2[Item],P-3[Item]),Right(P-4[Item],P-5[Item]))");
  EXPECT_EQ(qor_test::text_value(folder_of("admin", "Left"), "object_desc"), "first");
}

/* FOLDER_INSERT into a folder of a type the store does not know: the
** folder is looked up, and fails, once: one TYPE NOT FOUND row, one error,
** one failed folder in the summary, the line repeated, nothing filed. */
TEST_F(FoldersUpload, FolderInsertOfAnUnknownFolderTypeFailsOnce) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ItemID~Folder~FolderType~FolderDesc\n";
  for (const char *line : {"P-1~Box~Nosuch~", "P-1~Box~Nosuch~d1"}) {
    SCOPED_TRACE(line);
    write("insert.txt", header + line + "\n");
    ASSERT_EQ(run("-i=insert.txt -m=FOLDER_INSERT"), 0) << out << err;
    EXPECT_EQ(qor_test::count_of(out, "TYPE NOT FOUND"), 1u) << out;
    EXPECT_EQ(qor_test::count_of(read("insert.log"), "ZANOTYPE_find_type on FolderType failed!"),
              1u)
        << read("insert.log");
    EXPECT_EQ(qor_test::summary_row(out, "Folders", "CREATED"),
              "Folders CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(read("insert.rep"), header + line + "\n") << out;
    EXPECT_TRUE(has(out, "Finished with [1] error(s)!")) << out;
  }
  read_store();
  EXPECT_EQ(folder_of("admin", "Box"), NULLTAG);
}

/* A folder that already holds 10,000 entries: items filed into it go after
** the last entry, in the order of their lines, and an item already there
** is "Already" "INSERTED" as in a short folder. */
TEST_F(FoldersUpload, FolderInsertAppendsBehindTenThousandEntries) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\nP-2~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("insert.txt", "TOP FOLDER = Imports\n!~ItemID~Folder\nP-1~Big\n");
  ASSERT_EQ(run("-i=insert.txt -m=FOLDER_INSERT"), 0) << out << err;

  /* 10,000 folders stored at once, then put into Big behind P-1 */
  read_store();
  tag_t big = folder_of("admin", "Big");
  ASSERT_NE(big, NULLTAG);
  std::vector<tag_t> contents = {item_of_id("P-1")};
  ASSERT_EQ(VELMORA_begin_line(), 0);
  for (int i = 0; i < 10000; i++) {
    tag_t made = NULLTAG;
    ASSERT_EQ(FL_create(("filler-" + std::to_string(i)).c_str(), "", &made), 0);
    ASSERT_EQ(AOM_save(made), 0);
    ASSERT_EQ(AOM_unload(made), 0);
    contents.push_back(made);
  }
  ASSERT_EQ(VELMORA_end_line(), 0);
  ASSERT_EQ(AOM_refresh(big, TRUE), 0);
  ASSERT_EQ(AOM_set_value_tags(big, "contents", (int)contents.size(), contents.data()), 0);
  ASSERT_EQ(AOM_save(big), 0);
  ITK_exit_module(TRUE);

  write("more.txt", "TOP FOLDER = Imports\n!~ItemID~Folder\nP-2~Big\nP-1~Big\n");
  ASSERT_EQ(run("-i=more.txt -m=FOLDER_INSERT"), 0) << out << err;
  EXPECT_TRUE(has(out, "Items            INSERTED         - Successfully: [1], \tFailed: [0]"))
      << out;
  EXPECT_TRUE(has(out, "Already          INSERTED         - Successfully: [1], \tFailed: [0]"))
      << out;
  read_store();
  contents.push_back(item_of_id("P-2"));
  int n = 0;
  tag_t *stored = nullptr;
  ASSERT_EQ(FL_ask_references(big, FL_fsc_as_ordered, &n, &stored), 0);
  EXPECT_EQ(std::vector<tag_t>(stored, stored + n), contents);
  MEM_free(stored);
}

/* The items mode puts new items into the line's folder; an insertion the
** platform refuses (another user's folder, found by the global search)
** lands in the user's Newstuff folder, as does the user's new folder. */
TEST_F(FoldersUpload, ItemsRunPlacesNewItemsAndFallsBackToNewstuff) {
  write("mine.txt", "!~ItemID~RevID~Folder\nA-1~A~Shared\n");
  ASSERT_EQ(run("-i=mine.txt"), 0) << out << err;
  EXPECT_TRUE(has(out, "-> Shared")) << out;
  write("theirs.txt",
        "PUT FAILS IN NEWSTUFF = ON\n"
        "GLOBAL FOLDER SEARCH = ON\n"
        "!~ItemID~RevID~Folder\n"
        "N-1~A~Shared\n"
        "N-2~A~Mine\n");
  ASSERT_EQ(run_as("alice", "-i=theirs.txt"), 0) << out << err;
  EXPECT_TRUE(has(out, "-> Shared")) << out; /* the folder was resolved, the insert refused */
  EXPECT_TRUE(has(out, "-> Mine")) << out;
  EXPECT_TRUE(has(out, "Items            INSERTED         - Successfully: [1], \tFailed: [1]"))
      << out;
  EXPECT_TRUE(has(out, "Added To         Newstuff         - Successfully: [1], \tFailed: [0]"))
      << out;
  std::string log = read("theirs.log");
  EXPECT_TRUE(has(log, "  ERROR: Insert failed!\n")) << log;
  EXPECT_TRUE(has(log, "  WARNING: Insert failed!  Inserting item into Newstuff\n")) << log;
  EXPECT_EQ(read("theirs.rep"), "!~ItemID~RevID~Folder\nN-1~A~Shared\n");

  read_store();
  EXPECT_EQ(tree(folder_of("admin", "Shared")), "A-1[Item]");
  /* the found folder of another user is linked to the Newstuff folder too */
  EXPECT_EQ(tree(folder_of("alice", "Newstuff")), "Shared(A-1[Item]),N-1[Item],Mine(N-2[Item])");
}

/* The items modes put only an item the line makes into the line's folder:
** a Folder cell on an item that was there before, or that an earlier line
** made, is refused with FOLDER IGNORED and an error naming the column,
** before anything is changed, and the line is repeated; an item already in
** that folder asks for nothing. */
TEST_F(FoldersUpload, AFolderCellOnAnItemTheLineDoesNotMakeIsRefused) {
  write("seed.txt", "!~ItemID~RevID~Desc~Folder\nD-1~A~d~\nF-1~A~d~FX\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~Desc~Folder\n";
  const std::string found = "The item [D-1] is found and not filed by this line: the value of "
                            "Folder is ignored!";
  struct Case {
    const char *what, *arguments;
    std::string options, lines, refused, error;
    size_t folder_ignored; /* rows with the word */
  } cases[] = {
      {"found, in the folder, new", "", "", "D-1~A~~FX\nF-1~A~~FX\nN-1~A~~FX\n", "D-1~A~~FX\n",
       "[2, 2] " + found, 1},
      {"a revision of an item an earlier line made", "", "",
       "N-2~A~~FX\nN-2~B~~FX\nN-2~C~~FY\n", "N-2~C~~FY\n",
       "[4, 2] The item [N-2] is found and not filed by this line: the value of Folder is "
       "ignored!",
       1},
      {"a repeat that goes no further", "", "", "N-3~A~~FX\nN-3~A~~FY\n", "N-3~A~~FY\n",
       "[3, 2] " + qor_test::repeat_values_ignored("N-3 / A", "Folder"), 0},
      {"a repeat processed again", "", "ALLOW REPEAT ITEM AND REV LINES = ON\n",
       "N-4~A~~FX\nN-4~A~~FY\n", "N-4~A~~FY\n",
       "[4, 2] The item [N-4] is found and not filed by this line: the value of Folder is "
       "ignored!",
       1},
      {"updated", " -m=UPDATE_FULL", "", "D-1~A~changed~FX\n", "D-1~A~changed~FX\n",
       "[2, 2] " + found, 1},
      {"updated or made", " -m=UPDATE_CREATE", "", "D-1~A~changed~FX\nN-5~A~~FX\n",
       "D-1~A~changed~FX\n", "[2, 2] " + found, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write("data.txt", c.options + header + c.lines);
    ASSERT_EQ(run(std::string("-i=data.txt") + c.arguments), 0) << out << err;
    EXPECT_EQ(read("data.rep"), header + c.refused) << out;
    EXPECT_TRUE(has(read("data.log"), c.error)) << read("data.log");
    EXPECT_TRUE(has(out, "Finished with [1] error(s)!")) << out;
    EXPECT_EQ(qor_test::count_of(out, "FOLDER IGNORED"), c.folder_ignored) << out;
  }
  /* items found by name: each one not in the folder is refused */
  const std::string by_name = "!~ItemID~RevID~Name~Folder\n";
  write("data.txt", "SEARCH FOR ITEMS BY = NAME:Name\n" + by_name + "~A~D-1~FX\n~A~F-1~FX\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), by_name + "~A~D-1~FX\n") << out;
  EXPECT_TRUE(has(read("data.log"), "[3, 2] " + found)) << read("data.log");
  EXPECT_EQ(qor_test::count_of(out, "FOLDER IGNORED"), 1u) << out;
  read_store();
  EXPECT_EQ(tree(folder_of("admin", "FX")), "F-1[Item],N-1[Item],N-2[Item],N-3[Item],N-4[Item],"
                                            "N-5[Item]");
  EXPECT_EQ(folder_of("admin", "FY"), NULLTAG);
  EXPECT_EQ(qor_test::text_value(item_of_id("D-1"), "object_desc"), "d");
  int revs = 0;
  tag_t *listed = nullptr;
  ASSERT_EQ(ITEM_list_all_revs(item_of_id("N-2"), &revs, &listed), 0);
  MEM_free(listed);
  EXPECT_EQ(revs, 2); /* B made, C refused before it was sought */
}

/* A new form that went into the Newstuff folder because its folder refused
** it, and that its line then takes away again (an attribute it cannot
** take), leaves the Newstuff folder as it was and is no longer counted as
** added there. */
TEST_F(FoldersUpload, ObjectTakenAwayAgainIsNotCountedInNewstuff) {
  write("mine.txt", "!~ItemID~RevID~Folder\nA-1~A~Shared\n");
  ASSERT_EQ(run("-i=mine.txt"), 0) << out << err;
  const std::string header = "!~FormName~Folder~F:nosuch\n";
  write("theirs.txt", "PUT FAILS IN NEWSTUFF = ON\nGLOBAL FOLDER SEARCH = ON\nFORM TYPE = Form\n" +
                          header + "F-1~Shared~x\n");
  ASSERT_EQ(run_as("alice", "-i=theirs.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(read("theirs.log"), "  WARNING: Insert failed!  Inserting item into Newstuff\n"))
      << read("theirs.log");
  EXPECT_TRUE(has(out, "FORM REMOVED")) << out;
  EXPECT_EQ(qor_test::summary_row(out, "Added To", "Newstuff"), "") << out;
  EXPECT_EQ(qor_test::summary_row(out, "Forms", "CREATED"),
            "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(read("theirs.rep"), header + "F-1~Shared~x\n");
  read_store();
  EXPECT_TRUE(qor_test::objects_named("F-1", "Form").empty());
  EXPECT_EQ(tree(folder_of("alice", "Newstuff")), "Shared(A-1[Item])");
}

/* A line that makes the folder of its new object and then fails. */
struct FailedLineCase {
  const char *name, *mode;
  std::string options_and_header, lines, failing;
  std::vector<std::string> folder_rows; /* the rows of type Folder, in order */
  const char *created;                  /* the summary row Folders CREATED */
  const char *newstuff;                 /* the Newstuff tree after the run */
  std::string bad, good;                /* the correction of the failing line */
  const char *fed_back;                 /* the Newstuff tree after it */
};

/* Tests name a case by its name. */
void PrintTo(const FailedLineCase &c, std::ostream *os) { *os << c.name; }

const std::string kItemsHeader = "!~ItemID~RevID~Name~Folder~ProjID~ProjMemberGroup\n";

const FailedLineCase kFailedLineCases[] = {
    /* a new item whose project team names no group; the next line makes
    ** the folder anew */
    {"Item",
     "ITEMS",
     "CREATE PROJECTS = ON\n" + kItemsHeader,
     "T-1~A~x~Shelf~PJ-1~NoSuch\nT-2~A~y~Shelf~~\n",
     "T-1~A~x~Shelf~PJ-1~NoSuch",
     {"Folder Shelf FOLDER REMOVED -"},
     "Folders CREATED - Successfully: [1], Failed: [1], Errors: [0]",
     "Shelf(T-2[Item])",
     "NoSuch",
     "dba",
     "Shelf(T-2[Item],T-1[Item])"},
    /* the same below the top folder: every level the line made, and the
    ** top folder it made, go, the deepest first */
    {"ItemInAPath",
     "ITEMS",
     "TOP FOLDER = Top\nCREATE PROJECTS = ON\n" + kItemsHeader,
     "T-1~A~x~A/B~PJ-1~NoSuch\nT-2~A~y~A/B~~\n",
     "T-1~A~x~A/B~PJ-1~NoSuch",
     {"Folder B FOLDER REMOVED -", "Folder A FOLDER REMOVED -", "Folder Top FOLDER REMOVED -"},
     "Folders CREATED - Successfully: [3], Failed: [3], Errors: [0]",
     "Top(A(B(T-2[Item])))",
     "NoSuch",
     "dba",
     "Top(A(B(T-2[Item],T-1[Item])))"},
    /* a folder an earlier line made, holding its item, stays */
    {"EarlierLinesFolder",
     "ITEMS",
     "CREATE PROJECTS = ON\n" + kItemsHeader,
     "T-2~A~y~Shelf~~\nT-1~A~x~Shelf~PJ-1~NoSuch\n",
     "T-1~A~x~Shelf~PJ-1~NoSuch",
     {},
     "Folders CREATED - Successfully: [1], Failed: [0], Errors: [0]",
     "Shelf(T-2[Item])",
     "NoSuch",
     "dba",
     "Shelf(T-2[Item],T-1[Item])"},
    /* a new item held for a workflow process that the next line cannot
    ** make: the held line's item goes at that line, and so does the
    ** folder the held line made for it */
    {"HeldItem",
     "ITEMS",
     "!~ItemID~RevID~Name~Folder~WFProcessName~WFProcessTpl~WFInitiate\n",
     "H-1~A~x~Shelf~Check~~NO\nH-2~A~y~~Check~NoSuch~YES\n",
     "H-1~A~x~Shelf~Check~~NO\nH-2~A~y~~Check~NoSuch~YES",
     {"Folder Shelf FOLDER REMOVED -"},
     "Folders CREATED - Successfully: [0], Failed: [1], Errors: [0]",
     "",
     "NoSuch",
     "BasicReview",
     "Shelf(H-1[Item])"},
    /* the same for a held line whose process no line starts: it fails at
    ** the end of the input, with the levels and the top folder it made */
    {"HeldItemAtTheEnd",
     "ITEMS",
     "TOP FOLDER = Top\n!~ItemID~RevID~Name~Folder~WFProcessName~WFProcessTpl~WFInitiate\n",
     "H-1~A~x~A/B~Check~BasicReview~NO\n",
     "H-1~A~x~A/B~Check~BasicReview~NO",
     {"Folder B FOLDER REMOVED -", "Folder A FOLDER REMOVED -", "Folder Top FOLDER REMOVED -"},
     "Folders CREATED - Successfully: [0], Failed: [3], Errors: [0]",
     "",
     "~NO",
     "~YES",
     "Top(A(B(H-1[Item])))"},
    /* a new dataset whose file cannot be read */
    {"Dataset",
     "DATASETS",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~DsetName~Folder~File~FileRef\n",
     "d-1~Shelf~f.txt~TextData\n",
     "d-1~Shelf~f.txt~TextData",
     {"Folder Shelf FOLDER REMOVED -"},
     "Folders CREATED - Successfully: [0], Failed: [1], Errors: [0]",
     "",
     "f.txt",
     "g.txt",
     "Shelf(d-1[TextDoc])"},
    /* a new process of a line whose activity has no operation: the process
    ** and work area the line made go, and so does their folder */
    {"Process", "MFG -bf=parent_child", "!~ProcID~Folder~WorkID~ActName\n", "PR-1~Shelf~WA-1~Saw\n",
     "PR-1~Shelf~WA-1~Saw", {"Folder Shelf FOLDER REMOVED -"},
     "Folders CREATED - Successfully: [0], Failed: [1], Errors: [0]", "", "~Saw", "",
     "Shelf(PR-1[MEProcess])"},
    /* a new form whose number is no number */
    {"Form",
     "CREATE_FORMS",
     "FORM TYPE = TestForm\n!~FormName~Folder~F:number_1\n",
     "F-1~Shelf~many\n",
     "F-1~Shelf~many",
     {"Folder Shelf FOLDER REMOVED -"},
     "Folders CREATED - Successfully: [0], Failed: [1], Errors: [0]",
     "",
     "many",
     "7",
     "Shelf(F-1[TestForm])"},
};

class FoldersOfAFailedLine : public FoldersUpload,
                             public ::testing::WithParamInterface<FailedLineCase> {
 protected:
  /* a form type with a number, and a volume for the datasets' files */
  void SetUp() override {
    FoldersUpload::SetUp();
    write("forms.txt",
          "class TestForm Form\nattr TestForm number_1 int\n"
          "object BusinessType | name=TestForm | kind=form | storage_class=TestForm\n");
    load_schema(dir.file("forms.txt"));
    add_admin_volume();
  }
};

/* The folders a line made to place its new object go with the line when a
** later step fails it and its object goes: the deepest first, each in a
** row of its own, counted as not made, and forgotten, so that the next
** line makes what it needs anew. A folder that an earlier line made, or
** that still holds something, is not the failed line's. Fed back
** corrected, the line makes its object and its folders once. */
TEST_P(FoldersOfAFailedLine, GoWithTheLineAndAreMadeOnceFedBack) {
  const FailedLineCase &c = GetParam();
  write("g.txt", "text\n");
  const std::string options = "PUT FAILS IN NEWSTUFF = ON\n";
  const std::string mode = std::string(" -m=") + c.mode;
  write("data.txt", options + c.options_and_header + c.lines);
  ASSERT_EQ(run("-i=data.txt" + mode), 0) << out << err;
  std::vector<std::string> folder_rows;
  for (const std::string &row : result_rows(out))
    if (row.rfind("Folder ", 0) == 0) folder_rows.push_back(row);
  EXPECT_EQ(folder_rows, c.folder_rows) << out;
  EXPECT_EQ(qor_test::summary_row(out, "Folders", "CREATED"), c.created) << out;
  const size_t header_at = c.options_and_header.find("!~");
  EXPECT_EQ(read("data.rep"), c.options_and_header.substr(header_at) + c.failing + "\n") << out;
  read_store();
  EXPECT_EQ(tree(folder_of("admin", "Newstuff")), c.newstuff);
  ITK_exit_module(TRUE);

  std::string corrected = read("data.rep");
  corrected.replace(corrected.find(c.bad), c.bad.size(), c.good);
  write("again.txt", options + c.options_and_header.substr(0, header_at) + corrected);
  ASSERT_EQ(run("-i=again.txt" + mode), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(tree(folder_of("admin", "Newstuff")), c.fed_back);
}

INSTANTIATE_TEST_SUITE_P(Cases, FoldersOfAFailedLine, ::testing::ValuesIn(kFailedLineCases),
                         [](const ::testing::TestParamInfo<FailedLineCase> &case_info) {
                           return std::string(case_info.param.name);
                         });

/* The Newstuff fall-back is stored at once: while another session holds
** the user's Newstuff folder locked for its own change, the item is not put
** there; the line says so and is repeated. */
TEST_F(FoldersUpload, NewstuffLockedByAnotherSessionTakesNothing) {
  write("mine.txt", "!~ItemID~RevID~Folder\nA-1~A~Shared\n");
  ASSERT_EQ(run("-i=mine.txt"), 0) << out << err;
  read_store();
  ITK_exit_module(TRUE);
  qor_test::OtherSession other([&] {
    setenv("VELMORA_STORE", store.path.c_str(), 1);
    if (ITK_init_module("alice", store.password.c_str(), nullptr) != 0) return false;
    tag_t newstuff = folder_of("alice", "Newstuff");
    return newstuff != NULLTAG && AOM_refresh(newstuff, TRUE) == 0;
  });
  ASSERT_TRUE(other.held());
  const std::string data =
      "PUT FAILS IN NEWSTUFF = ON\nGLOBAL FOLDER SEARCH = "
      "ON\n!~ItemID~RevID~Folder\nN-1~A~Shared\n";
  write("theirs.txt", data);
  ASSERT_EQ(run_as("alice", "-i=theirs.txt"), 0) << out << err;
  other.release();
  EXPECT_FALSE(has(out, "Added To")) << out;
  EXPECT_TRUE(has(out, "Items            INSERTED         - Successfully: [0], \tFailed: [1]")) << out;
  EXPECT_TRUE(has(read("theirs.log"), "The object is locked by another session.")) << read("theirs.log");
  EXPECT_EQ(read("theirs.rep"), "!~ItemID~RevID~Folder\nN-1~A~Shared\n");
  read_store();
  EXPECT_EQ(tree(folder_of("alice", "Newstuff")), "");
}

/* The stops: each ends the run with exit code 2 and its message, and leaves
** no folder behind. */
TEST_F(FoldersUpload, MissingSettingsAndRightsStopTheRun) {
  struct Case {
    const char *user, *mode, *data, *message;
  } cases[] = {
      {"admin", "FOLDER_CREATE", "!~Folder\nA/B\n", "\nThe config file must include TOP FOLDER!\n"},
      {"admin", "FOLDER_INSERT", "TOP FOLDER = T\n!~Folder\nA/B\n",
       "You must supply an Item ID in the data file for folder_insert!\n"},
      {"alice", "FOLDER_CREATE", "TOP FOLDER = T\n!~Folder\nA/B\n",
       "Unable to activate bypass for FOLDER_CREATE (Folder Load requires bypass.)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    write("stop.txt", c.data);
    EXPECT_EQ(run_as(c.user, std::string("-i=stop.txt -m=") + c.mode), 2) << out << err;
    EXPECT_TRUE(has(out, c.message)) << out;
  }
  read_store();
  EXPECT_EQ(folder_of("admin", "T"), NULLTAG);
  EXPECT_EQ(folder_of("admin", "A"), NULLTAG);
  EXPECT_EQ(folder_of("alice", "T"), NULLTAG);
}

/* A line of FOLDER_INSERT puts the item of its id into its folder and a
** line of FOLDER_CREATE finds or makes the folders of its path: any other
** plain column would be ignored on every line, so the header stops the
** run (exit code 2) naming it, before any item is filed or folder made. */
TEST_F(FoldersUpload, ColumnsNoLineReadsStopTheRunAtTheHeader) {
  write("items.txt", "!~ItemID~RevID~Name\nD-1~A~Original\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  struct Case {
    const char *mode, *data, *column;
    int position;
  } cases[] = {
      {"FOLDER_INSERT", "!~ItemID~Name~Folder\nD-1~Renamed~Fx\n", "Name", 2},
      {"FOLDER_INSERT", "!~ItemID~Folder~RevID\nD-1~Fx~A\n", "RevID", 3},
      {"FOLDER_INSERT", "!~ItemID~Folder~FolderPath\nD-1~Fx~Fy\n", "FolderPath", 3},
      {"FOLDER_INSERT", "!~ItemID~Folder~FolderContents\nD-1~Fx~Fy\n", "FolderContents", 3},
      {"FOLDER_CREATE", "TOP FOLDER = T\n!~Folder~ItemID\nFx~D-1\n", "ItemID", 2},
      {"FOLDER_CREATE", "TOP FOLDER = T\n!~Folder~FolderDesc~Desc\nFx~d~e\n", "Desc", 3},
      {"FOLDER_INSERT", "!~ItemID~Folder~Name.UPPER\nD-1~Fx~renamed\n", "Name.UPPER", 3},
      /* colon columns: only those that may name a folder are read */
      {"FOLDER_INSERT", "!~ItemID~Folder~I:object_desc\nD-1~Fx~changed\n", "I:object_desc", 3},
      {"FOLDER_INSERT", "!~ItemID~FL:object_desc~Folder~R:object_desc\nD-1~d~Fx~changed\n",
       "R:object_desc", 4},
      {"FOLDER_CREATE", "TOP FOLDER = T\n!~Folder~DSET:object_desc\nFx~changed\n",
       "DSET:object_desc", 2},
  };
  for (const Case &c : cases) {
    expect_header_stop(c.mode, c.data, c.column, c.position);
    EXPECT_FALSE(has(out, "INSERTED")) << out;
  }
  read_store();
  EXPECT_EQ(folder_of("admin", "Fx"), NULLTAG);
  EXPECT_EQ(folder_of("admin", "T"), NULLTAG);
  char *name = nullptr;
  ASSERT_EQ(AOM_ask_value_string(item_of_id("D-1"), "object_name", &name), 0);
  EXPECT_STREQ(name, "Original");
  MEM_free(name);
  char *desc = nullptr;
  ASSERT_EQ(AOM_ask_value_string(item_of_id("D-1"), "object_desc", &desc), 0);
  EXPECT_STRNE(desc, "changed");
  MEM_free(desc);
  ITK_exit_module(TRUE);

  /* a new folder of the line takes the FL: columns, by code or by class */
  write("fl.txt", "!~ItemID~Folder~FL:object_desc~(Folder):owning_group\nD-1~Fz~zdesc~\n");
  ASSERT_EQ(run("-i=fl.txt -m=FOLDER_INSERT"), 0) << out << err;
  EXPECT_EQ(read("fl.rep"), "") << out;
  read_store();
  ASSERT_EQ(AOM_ask_value_string(folder_of("admin", "Fz"), "object_desc", &desc), 0);
  EXPECT_STREQ(desc, "zdesc");
  MEM_free(desc);
  EXPECT_EQ(tree(folder_of("admin", "Fz")), "D-1[Item]");
  ITK_exit_module(TRUE);

  /* the columns a line reads: the item goes into its folder */
  write("insert.txt", "!~ItemID~Folder~FolderType~FolderDesc~Owner~Group\nD-1~Fx~Folder~d~~\n");
  ASSERT_EQ(run("-i=insert.txt -m=FOLDER_INSERT"), 0) << out << err;
  EXPECT_EQ(read("insert.rep"), "") << out;
  read_store();
  EXPECT_EQ(tree(folder_of("admin", "Fx")), "D-1[Item]");
}

}  // namespace

/* A folder class of its own with a property of its own: its colon columns
** name only folders of its type. Without a FolderType column every folder
** of the run is of FOLDER TYPE, so a column naming another folder type or
** class would be ignored on every line: the header stops the run (exit
** code 2) naming it, before any folder is made. With the column a line
** whose folders are not of the column's type is refused as a whole, while
** the others go on. */
TEST_F(FoldersUpload, ColonColumnsOfAnotherFolderType) {
  add_binder_class();
  write("items.txt", "!~ItemID~RevID~Name\nD-1~A~Original\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;

  struct Stop {
    const char *mode, *data, *column;
    int position;
  } stops[] = {
      {"FOLDER_CREATE",
       "TOP FOLDER = Imports\n!~FolderPath~Binder:shelf~(Binder):shelf\nA/B~x~\nC~~y\n",
       "Binder:shelf", 2},
      {"FOLDER_CREATE",
       "TOP FOLDER = Imports\n!~FolderPath~FL:object_desc~(Binder):shelf\nC~d~y\n",
       "(Binder):shelf", 3},
      {"FOLDER_INSERT", "TOP FOLDER = Imports\n!~ItemID~Folder~Binder:shelf\nD-1~C~x\n",
       "Binder:shelf", 3},
  };
  for (const Stop &c : stops) {
    expect_header_stop(c.mode, c.data, c.column, c.position);
    EXPECT_FALSE(has(out, "Finished Successfully")) << out;
  }
  read_store();
  EXPECT_EQ(folder_of("admin", "Imports"), NULLTAG);
  ITK_exit_module(TRUE);

  /* the type by line: a Folder line giving a Binder value is refused */
  write("typed.txt",
        "TOP FOLDER = Typed\n!~FolderPath~FolderType~Binder:shelf\nP~Folder~x\nR~Folder~\n");
  ASSERT_EQ(run("-i=typed.txt -m=FOLDER_CREATE"), 0) << out << err;
  EXPECT_EQ(read("typed.rep"), "!~FolderPath~FolderType~Binder:shelf\nP~Folder~x\n") << out;
  const std::string log = read("typed.log");
  EXPECT_TRUE(has(log, "No object of the line is of their kind: the values of Binder:shelf are "
                       "ignored!"))
      << log;
  EXPECT_TRUE(has(out, "VALUES IGNORED (NO OBJECT OF THEIR KIND)")) << out;
  EXPECT_FALSE(has(out, "Finished Successfully")) << out;
  read_store();
  EXPECT_EQ(tree(folder_of("admin", "Typed")), "R");
}

/* A new folder of a type whose objects are of another class than Folder is
** held by the store as a plain Folder: it is not the folder the line asked
** for. The line fails with an error naming both types, the folder goes
** again (the top folder with it when the line made it), nothing counts as
** created, the line is repeated once, and the value it gave the asked
** type goes nowhere unseen. A line of the Folder type beside it goes on. */
TEST_F(FoldersUpload, FolderMadeAsAnotherTypeThanAskedGoesAgain) {
  add_binder_class();
  struct Case {
    const char *what, *mode, *options, *header, *lines, *failing;
    std::vector<std::string> rows;
    const char *created, *error;
    const char *folder, *tree; /* a folder of the user afterwards and what it holds */
  } cases[] = {
      {"every folder of the run of FOLDER TYPE", "FOLDER_CREATE",
       "TOP FOLDER = Imports\nFOLDER TYPE = Binder\n", "!~FolderPath~Binder:shelf\n", "A~x\n",
       "A~x\n",
       {"A -", "Imports CREATED - -> Newstuff", "..A FOLDER REMOVED - (Errno 1)",
        "Imports FOLDER REMOVED -"},
       "Folders CREATED - Successfully: [0], Failed: [2], Errors: [0]",
       "The folder [A] of the type 'Binder' is made as a 'Folder': it cannot be of the type asked!",
       "Newstuff", ""},
      {"the type by line", "FOLDER_CREATE", "TOP FOLDER = Typed\n", "!~FolderPath~FolderType\n",
       "P~Folder\nQ~Binder\n", "Q~Binder\n",
       {"P -", "Typed CREATED - -> Newstuff", "..P CREATED - -> Parent", "Q -",
        "..Q FOLDER REMOVED - (Errno 1)"},
       "Folders CREATED - Successfully: [2], Failed: [1], Errors: [0]",
       "The folder [Q] of the type 'Binder' is made as a 'Folder': it cannot be of the type asked!",
       "Newstuff", "Typed(P)"},
      {"a new item's folder", "ITEMS", "", "!~ItemID~RevID~Folder~FolderType\n",
       "I-1~A~Box~Binder\nI-2~A~Box~\n", "I-1~A~Box~Binder\n",
       {"(Item) I-1 ITEM CREATE FAILED - REV 'A', Insert Failed, ITEM REMOVED (Errno 1)",
        "Item I-2 ITEM CREATED - REV 'A', -> Box", "ItemRevision I-2 / A -"},
       "Folders CREATED - Successfully: [1], Failed: [1], Errors: [0]",
       "The folder [Box] of the type 'Binder' is made as a 'Folder': it cannot be of the type "
       "asked!",
       "Box", "I-2[Item]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write("typed.txt", std::string(c.options) + c.header + c.lines);
    ASSERT_EQ(run(std::string("-i=typed.txt -m=") + c.mode), 0) << out << err;
    EXPECT_EQ(result_rows(out), c.rows) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Folders", "CREATED"), c.created) << out;
    EXPECT_TRUE(has(read("typed.log"), c.error)) << read("typed.log");
    EXPECT_EQ(read("typed.rep"), std::string(c.header) + c.failing);
    EXPECT_FALSE(has(out, "Finished Successfully")) << out;
    read_store();
    EXPECT_EQ(tree(folder_of("admin", c.folder)), c.tree);
    EXPECT_EQ(item_of_id("I-1"), NULLTAG);
    ITK_exit_module(TRUE);
  }
}

/* A top folder that cannot be found or made stops the run (exit code 2)
** within its first line, whose rows go with what it made: the line's row
** says that nothing of it was stored, and the error that the line
** recorded before the stop (why the top folder could not be made) is in
** its error block, ahead of the stop's, so that the log says why. */
TEST_F(FoldersUpload, TopFolderStopShowsTheErrorOfItsLine) {
  add_binder_class();
  struct Case {
    const char *what, *mode, *options, *header, *line, *error;
  } cases[] = {
      {"a top folder type of another class", "FOLDER_CREATE", "TOP FOLDER TYPE = Binder\n",
       "!~FolderPath\n", "A\n",
       "The folder [Imports] of the type 'Binder' is made as a 'Folder': it cannot be of the type "
       "asked!"},
      {"an unknown top folder type", "FOLDER_CREATE", "TOP FOLDER TYPE = Nosuch\n",
       "!~FolderPath\n", "A\n", "ZANOTYPE_find_type on FolderType failed!"},
      {"a new item's path below the top folder", "ITEMS", "TOP FOLDER TYPE = Binder\n",
       "!~ItemID~RevID~Folder\n", "I-1~A~Bins/Left\n",
       "The folder [Imports] of the type 'Binder' is made as a 'Folder': it cannot be of the type "
       "asked!"},
  };
  const std::string stop = "FATAL ERROR: Could not find/create the Top Folder [Imports]!";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write("top.txt", std::string("TOP FOLDER = Imports\n") + c.options + c.header + c.line);
    ASSERT_EQ(run(std::string("-i=top.txt -m=") + c.mode), 2) << out << err;
    const std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_EQ(rows[0], "(Line) NOT STORED - Nothing of this line was stored (Errno 2)") << out;
    EXPECT_EQ(qor_test::count_of(out, "NOT STORED"), 1u) << out;
    const std::string log = read("top.log");
    const std::string error = std::string("ERROR (1): [4, 2] ") + c.error;
    EXPECT_EQ(qor_test::count_of(log, error), 1u) << log;
    const std::string stopped = "ERROR (2): [4, 2] The run stopped while this line was handled (" +
                                stop + "): nothing of it was stored";
    EXPECT_EQ(qor_test::count_of(log, stopped), 1u) << log;
    EXPECT_LT(log.find(error), log.find(stopped)) << log;
    EXPECT_EQ(read("top.rep"), std::string(c.header) + c.line);
    EXPECT_FALSE(has(out, "Finished")) << out;
    read_store();
    EXPECT_EQ(folder_of("admin", "Imports"), NULLTAG);
    EXPECT_EQ(item_of_id("I-1"), NULLTAG);
    ITK_exit_module(TRUE);
  }
}

/* A colon column may name the top folder's type alone (TOP FOLDER TYPE):
** the line that makes the top folder gives it its value, but every other
** line's folders are of the line's type and take none. Such a line is
** refused after its walk, with an error naming the column, and the folder
** it made goes again; an empty cell asks for nothing. A top folder that is
** there already takes no value from any line. */
TEST_F(FoldersUpload, ColonColumnOfTheTopFolderTypeAloneRefusesLinesThatCannotGiveIt) {
  add_binder_type();
  struct Case {
    const char *what, *lines, *failing;
    std::vector<std::string> rows;
    const char *created, *tree;
  } cases[] = {
      {"the first line makes the top folder", "A~x\nB~y\nC~\n", "B~y\n",
       {"A -", "Imports CREATED - -> Newstuff", "..A CREATED - -> Parent", "B -",
        "..B CREATED - -> Parent", "Folder B - VALUES IGNORED (NO OBJECT OF THEIR KIND) (Errno 1)",
        "Folder B FOLDER REMOVED -", "C -", "..C CREATED - -> Parent"},
       "Folders CREATED - Successfully: [3], Failed: [1], Errors: [0]", "A,C"},
      {"the top folder is found", "D~z\n", "D~z\n",
       {"D -", "Imports FOUND - -> Newstuff", "..D CREATED - -> Parent",
        "Folder D - VALUES IGNORED (NO OBJECT OF THEIR KIND) (Errno 1)",
        "Folder D FOLDER REMOVED -"},
       "Folders CREATED - Successfully: [0], Failed: [1], Errors: [0]", "A,C"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    expect_top_type_column_run("FOLDER_CREATE", "!~FolderPath~Binder:object_desc\n", c.lines,
                               c.failing, c.rows);
    EXPECT_EQ(qor_test::summary_row(out, "Folders", "CREATED"), c.created) << out;
    EXPECT_EQ(tree(folder_of("admin", "Imports")), c.tree);
    ITK_exit_module(TRUE);
  }
}

/* FOLDER_INSERT: a colon column naming only the top folder's type gives
** its value to the top folder when the line's path makes it; the line's
** own folder is of the line's type, and a folder that is there takes no
** value. A line whose cell no folder takes is refused before its item is
** put in (an error naming the column), and repeated; nothing it names is
** made. An empty cell asks for nothing. */
TEST_F(FoldersUpload, FolderInsertRefusesColonValuesNoFolderTakes) {
  add_binder_type();
  write("items.txt", "!~ItemID~RevID~Name\nD-1~A~a\nD-2~A~b\nD-3~A~c\nD-4~A~d\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  struct Case {
    const char *what, *lines, *failing;
    std::vector<std::string> rows;
    const char *inserted;
  } cases[] = {
      {"the first line's path makes the top folder",
       "D-1~A/B~x\nD-2~A/C~y\nD-3~Box~z\nD-4~Box~\n", "D-2~A/C~y\nD-3~Box~z\n",
       {"Item D-1 -> A/B -", "Item D-2 - VALUES IGNORED (NO OBJECT OF THEIR KIND) (Errno 1)",
        "Item D-3 - VALUES IGNORED (NO OBJECT OF THEIR KIND) (Errno 2)", "Item D-4 -> Box -"},
       "Items INSERTED - Successfully: [2], Failed: [0]"},
      {"the top folder is found", "D-2~A/C~y\n", "D-2~A/C~y\n",
       {"Item D-2 - VALUES IGNORED (NO OBJECT OF THEIR KIND) (Errno 1)"}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    expect_top_type_column_run("FOLDER_INSERT", "!~ItemID~Folder~Binder:object_desc\n", c.lines,
                               c.failing, c.rows);
    EXPECT_EQ(qor_test::summary_row(out, "Items", "INSERTED"), c.inserted) << out;
    EXPECT_EQ(tree(folder_of("admin", "Imports")), "A(B(D-1[Item]))");
    EXPECT_EQ(tree(folder_of("admin", "Box")), "D-4[Item]");
    ITK_exit_module(TRUE);
  }
}

/* FOLDER_INSERT with no folder named (an empty Folder cell or none, no
** TOP FOLDER) files the item nowhere, so the line's FolderType and
** FolderDesc values go nowhere either: such a line is refused (FOLDER
** IGNORED, an error naming the columns) and repeated, and no folder takes
** the values. A line with no such value, or one naming its folder, files
** as before. */
TEST_F(FoldersUpload, FolderInsertNamingNoFolderRefusesFolderValues) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\nP-2~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const struct {
    const char *header, *line;
    const char *columns; /* "" when the line is not refused */
  } cases[] = {
      {"!~ItemID~Folder~FolderDesc\n", "P-1~~x\n", "FolderDesc"},
      {"!~ItemID~Folder~FolderType~FolderDesc\n", "P-1~~Folder~x\n", "FolderType, FolderDesc"},
      {"!~ItemID~Folder~FolderType~FolderDesc\n", "P-1~~Folder~\n", "FolderType"},
      {"!~ItemID~Folder~FolderDesc\n", "P-1~~\n", ""},
      {"!~ItemID~Folder~FolderDesc\n", "P-2~Box~x\n", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("insert.txt", std::string(c.header) + c.line);
    ASSERT_EQ(run("-i=insert.txt -m=FOLDER_INSERT"), 0) << out << err;
    const bool refused = c.columns[0] != '\0';
    EXPECT_EQ(read("insert.rep"), refused ? std::string(c.header) + c.line : "") << out;
    EXPECT_EQ(qor_test::count_of(read("insert.log"),
                                 std::string("The item [P-1] is found and not filed by this "
                                             "line: the values of ") +
                                     c.columns + " are ignored!"),
              refused ? 1u : 0u)
        << read("insert.log");
    EXPECT_EQ(qor_test::count_of(out, "FOLDER IGNORED"), refused ? 1u : 0u) << out;
    EXPECT_EQ(has(out, "Finished with [1] error(s)!"), refused) << out;
    EXPECT_EQ(has(out, "Finished Successfully."), !refused) << out;
  }
  read_store();
  EXPECT_EQ(tree(folder_of("admin", "Box")), "P-2[Item]");
  const std::vector<tag_t> described = qor_test::objects_with_value("Folder", "object_desc", "x");
  ASSERT_EQ(described.size(), 1u);
  EXPECT_EQ(described[0], folder_of("admin", "Box"));
}
