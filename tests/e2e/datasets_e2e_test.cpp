/* The datasets mode as the real program runs it on a fresh store with a
** volume: datasets found, created, updated and versioned under items and
** revisions or under no parent, files and forms added as references, the
** rows, the summary and the repeat file, and what the store holds. */
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora_fixture.h"
#include "velmora/proj.h"
#include "velmora/velmora.h"

namespace {

using qor_test::contains;
using qor_test::count_of;
using qor_test::summary_row;

class DatasetsUpload : public qor_test::UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    std::string output, error;
    mkdir(dir.file("vol").c_str(), 0700);
    for (std::string command :
         {"add-volume vol '" + dir.file("vol") + "'", std::string("default-volume user admin vol")})
      ASSERT_EQ(
          qor_test::run_program("velmora/velmora_admin", command, store, dir, &output, &error), 0)
          << error;
    write("a.txt", "first file\n");
    write("b.txt", "second file\n");
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Runs the datasets mode on the data text. */
  int upload(const std::string &data) {
    write("data.txt", data);
    return run("-m=DATASETS -i=data.txt");
  }
  /* The datasets of the name, current and older versions. */
  std::vector<tag_t> datasets_named(const char *name) {
    return qor_test::objects_named(name, "TextDoc");
  }
  /* The dataset's references: the file's name or the object's type. */
  std::vector<std::string> refs(tag_t dataset) {
    std::vector<std::string> names;
    int n = 0;
    EXPECT_EQ(AE_ask_dataset_ref_count(dataset, &n), 0);
    for (int i = 0; i < n; i++) {
      char name[AE_reference_size_c + 1] = "", info[IMF_filename_size_c + 1] = "";
      int type = 0;
      tag_t object = NULLTAG;
      EXPECT_EQ(AE_find_dataset_named_ref(dataset, i, name, &type, &object), 0);
      if (IMF_ask_original_file_name(object, info) != 0) {
        EMH_clear_errors();
        WSOM_ask_object_type(object, info);
      }
      names.push_back(std::string(name) + ":" + info);
    }
    return names;
  }
  size_t volume_files() {
    size_t n = 0;
    DIR *d = opendir(dir.file("vol").c_str());
    while (dirent *entry = d != nullptr ? readdir(d) : nullptr) n += entry->d_type == DT_REG;
    if (d != nullptr) closedir(d);
    return n;
  }
  std::string repeat_file() { return read("data.rep"); }
  /* The repeat file fed back under the options: every line done, and the
  ** item's latest revision holds the one dataset of the name. */
  void feed_back_makes_one(const std::string &options, const std::string &what, const char *item,
                           const char *dataset) {
    write("data.txt", options + repeat_file());
    ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << what << out << err;
    EXPECT_EQ(repeat_file(), "") << what << out;
    read_store();
    std::vector<tag_t> held = qor_test::related_to_latest_rev(item, "ZANO_specification");
    ASSERT_EQ(held.size(), 1u) << what << out;
    EXPECT_EQ(datasets_named(dataset), held) << what;
    ITK_exit_module(TRUE);
  }
  /* The dataset "kept" of R-1/A holds a.txt; the line replacing its file
  ** by b.txt runs with the call made to fail. */
  const std::string found_options =
      "CREATE DATASET = ON\nUPDATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  const std::string replace_options =
      "UPDATE FILE REF NAME = REPLACE REF\nFILE REF REPLACE OPTION = MATCH REF TYPE\n";
  const std::string found_header = "!~ItemID~RevID~DsetName~File~FileRef\n";
  const std::string replacing_line = "R-1~A~kept~b.txt~TextData\n";
  void replace_found_file_failing(const char *fail_call) {
    write("items.txt", "!~ItemID~RevID\nR-1~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out;
    ASSERT_EQ(upload(found_options + found_header + "R-1~A~kept~a.txt~TextData\n"), 0)
        << out << err;
    write("data.txt", found_options + replace_options + found_header + replacing_line);
    ASSERT_EQ(run("-m=DATASETS -i=data.txt", std::string("VELMORA_FAIL_CALL=") + fail_call), 0)
        << out << err;
  }
  /* After that run: the import counted failed, the line in the repeat
  ** file, the dataset with its old file alone; fed back without the fault,
  ** the line replaces the file once. */
  void found_file_kept_then_replaced_once() {
    EXPECT_EQ(summary_row(out, "Files", "IMPORTED"),
              "Files IMPORTED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(repeat_file(), found_header + replacing_line) << out;
    read_store();
    std::vector<tag_t> held = qor_test::related_to_latest_rev("R-1", "ZANO_specification");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(refs(held[0]), std::vector<std::string>{"TextData:a.txt"});
    EXPECT_EQ(datasets_named("kept"), held);
    ITK_exit_module(TRUE);
    EXPECT_EQ(volume_files(), 1u);

    write("data.txt", found_options + replace_options + repeat_file());
    ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
    EXPECT_EQ(repeat_file(), "") << out;
    read_store();
    held = qor_test::related_to_latest_rev("R-1", "ZANO_specification");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(refs(held[0]), std::vector<std::string>{"TextData:b.txt"});
  }
  /* alice's new files go into the test's volume. */
  void give_alice_the_volume() {
    std::string output, error;
    for (std::string command : {"default-volume user alice vol", "grant-volume vol user alice"})
      ASSERT_EQ(
          qor_test::run_program("velmora/velmora_admin", command, store, dir, &output, &error), 0)
          << error;
  }
};

TEST_F(DatasetsUpload, CreatedUnderRevisionsAndItemsWithReuseLines) {
  ASSERT_EQ(upload("CREATE ITEMS = ON\nCREATE DATASET = ON\n"
                   "!~ItemID~RevID~DsetName~DsetType~File~FileRef\n"
                   "P-1~A~doc~TextDoc~a.txt~TextData\n"
                   "P-1~A~doc~TextDoc~b.txt~TextData\n"),
            0)
      << out << err;
  EXPECT_EQ(count_of(out, "SAME DATASET"), 1u) << out;
  EXPECT_EQ(count_of(out, "IMPORTED, ADD REF"), 2u) << out;
  EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
            "Datasets CREATED - Successfully: [1], Failed: [0], Errors: [0]");
  EXPECT_EQ(summary_row(out, "Files", "IMPORTED"),
            "Files IMPORTED - Successfully: [2], Failed: [0], Errors: [0]");
  EXPECT_EQ(summary_row(out, "Refs", "CREATED"), "Refs CREATED - Successfully: [2], Failed: [0]");
  EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;

  ASSERT_EQ(upload("CREATE ITEMS = ON\nCREATE DATASET = ON\nRELATION PARENT TYPE = ITEM\n"
                   "!~ItemID~DsetName~DsetType~File~FileRef\n"
                   "P-2~doc~TextDoc~a.txt~TextData\n"),
            0)
      << out << err;
  read_store();
  std::vector<tag_t> under_rev = qor_test::related_objects(
      qor_test::latest_rev_of(qor_test::item_of_id("P-1")), "ZANO_specification");
  ASSERT_EQ(under_rev.size(), 1u);
  EXPECT_EQ(refs(under_rev[0]), (std::vector<std::string>{"TextData:a.txt", "TextData:b.txt"}));
  std::vector<tag_t> under_item =
      qor_test::related_objects(qor_test::item_of_id("P-2"), "ZANO_specification");
  ASSERT_EQ(under_item.size(), 1u);
  EXPECT_EQ(refs(under_item[0]), std::vector<std::string>{"TextData:a.txt"});
  EXPECT_EQ(volume_files(), 3u);
  EXPECT_EQ(repeat_file(), "");
}

/* The same file again: found and left alone, updated, then versioned. */
TEST_F(DatasetsUpload, FoundUpdatedAndVersioned) {
  const std::string line =
      "!~ItemID~RevID~DsetName~DsetType~DsetDesc~File~FileRef\nP-1~A~doc~TextDoc~text~a.txt~"
      "TextData\n";
  ASSERT_EQ(upload("CREATE ITEMS = ON\nCREATE DATASET = ON\n" + line), 0) << out;
  ASSERT_EQ(upload(line), 0) << out;
  EXPECT_TRUE(contains(out, "FOUND")) << out;
  /* the file is not imported into it, which the row says, and the line is repeated */
  EXPECT_FALSE(contains(out, "IMPORTED, ADD REF")) << out;
  EXPECT_TRUE(contains(out, "FILE NOT IMPORTED (UPDATE DATASET is OFF)")) << out;
  EXPECT_EQ(repeat_file(), line);
  ASSERT_EQ(upload("UPDATE DATASET = ON\n" + line), 0) << out;
  EXPECT_TRUE(contains(out, "FOUND, UPDATED")) << out;
  EXPECT_EQ(summary_row(out, "Datasets", "UPDATED"),
            "Datasets UPDATED - Successfully: [1], Failed: [0]");
  ASSERT_EQ(upload("UPDATE DATASET = ON\nCREATE NEW DATASET VERSION = ON\n" + line), 0) << out;
  EXPECT_TRUE(contains(out, "FOUND, UPDATED, NEW VER(2)")) << out;
  EXPECT_EQ(summary_row(out, "Datasets", "REVISED"),
            "Datasets REVISED - Successfully: [1], Failed: [0]");
  EXPECT_EQ(repeat_file(), "");
  read_store();
  std::vector<tag_t> all = datasets_named("doc");
  EXPECT_EQ(all.size(), 2u); /* the current version and one older */
  std::vector<tag_t> held = qor_test::related_objects(
      qor_test::latest_rev_of(qor_test::item_of_id("P-1")), "ZANO_specification");
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(refs(held[0]).size(), 3u); /* the first line's file, the update's and the version's */
}

/* A line whose dataset an earlier line of the run found or made gives it
** its values as it would give them to the dataset found in the store: set
** with UPDATE DATASET on, refused with an error while it is off (a line
** giving the values the dataset holds asks for nothing). A refused line
** adds nothing to the dataset. */
TEST_F(DatasetsUpload, AReuseLineGivesItsValuesAsAFoundLineWould) {
  write("item.txt", "!~ItemID~RevID\nS-1~A\n");
  ASSERT_EQ(run("-i=item.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~DsetName~File~FileRef~DsetDesc\n";
  const std::string type = "DATASET TYPE = TextDoc\n";
  auto description = [this]() {
    read_store();
    std::vector<tag_t> held = qor_test::related_to_latest_rev("S-1", "ZANO_specification");
    EXPECT_EQ(held.size(), 1u);
    std::string text = held.empty() ? "" : qor_test::text_value(held[0], "object_desc");
    size_t count = held.empty() ? 0 : refs(held[0]).size();
    ITK_exit_module(TRUE);
    return text + " with " + std::to_string(count) + " refs";
  };

  ASSERT_EQ(upload("CREATE DATASET = ON\nUPDATE DATASET = ON\n" + type + header +
                   "S-1~A~notes~a.txt~TextData~a\nS-1~A~notes~b.txt~TextData~b\n"),
            0)
      << out << err;
  EXPECT_EQ(count_of(out, "SAME DATASET, UPDATED"), 1u) << out;
  EXPECT_EQ(summary_row(out, "Datasets", "UPDATED"),
            "Datasets UPDATED - Successfully: [1], Failed: [0]");
  EXPECT_EQ(repeat_file(), "");
  EXPECT_EQ(description(), "b with 2 refs");

  /* UPDATE DATASET off: the values the dataset holds pass, others are
  ** refused, on a line that reuses it and on one that finds it */
  const std::string reuse_refused = "S-1~A~notes~a.txt~TextData~c\n";
  ASSERT_EQ(upload(type + header + "S-1~A~notes~~~b\n" + reuse_refused), 0) << out;
  EXPECT_EQ(repeat_file(), header + reuse_refused) << out;
  const std::string error =
      "The dataset [notes] is found and UPDATE DATASET is off: the values of DsetDesc are ignored!";
  EXPECT_EQ(count_of(read("data.log"), error), 1u) << read("data.log");
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE DATASET is OFF)"), 1u) << out;
  const std::string found_refused = "S-1~A~notes~~~d\n";
  ASSERT_EQ(upload(type + header + found_refused), 0) << out;
  EXPECT_EQ(repeat_file(), header + found_refused) << out;
  EXPECT_EQ(count_of(read("data.log"), error), 1u) << read("data.log");
  EXPECT_EQ(description(), "b with 2 refs");
}

/* The form columns of a datasets line (FormName, FormDesc, FormType) go
** only to the form its dataset takes under a form reference name: a line
** without one has no object to take them, whatever becomes of its dataset,
** and a found dataset that may not be updated takes no form, on the line
** that finds it and on each line that reuses it. Such a line is refused
** with its error and its repeat line, and nothing is made or changed. */
TEST_F(DatasetsUpload, FormValuesThatNoFormTakesRefuseTheLine) {
  write("items.txt", "!~ItemID~RevID~Name\nF-1~A~Gear\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  ASSERT_EQ(upload("CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~DsetDesc\n"
                   "F-1~A~notes~d0\n"),
            0)
      << out;
  const std::string no_form = "No object of the line is of their kind: the values of ";
  const std::string not_added =
      "FORM NOT ADDED (UPDATE DATASET is OFF): the line's request was not carried out";
  struct Case {
    const char *what, *options, *header, *lines;
    std::string note, error; /* each line's */
    const char *dataset;     /* a dataset the line would make: none afterwards */
  } cases[] = {
      {"found, UPDATE DATASET off", "", "!~ItemID~RevID~DsetName~DsetType~FormName\n",
       "F-1~A~notes~TextDoc~fm\n", "VALUES IGNORED (NO OBJECT OF THEIR KIND)",
       no_form + "FormName are ignored!", nullptr},
      {"found, UPDATE DATASET on", "UPDATE DATASET = ON\n",
       "!~ItemID~RevID~DsetName~DsetType~DsetDesc~FormName~FormDesc\n",
       "F-1~A~notes~TextDoc~d1~fm~fd\n", "VALUES IGNORED (NO OBJECT OF THEIR KIND)",
       no_form + "FormName, FormDesc are ignored!", nullptr},
      {"new dataset", "CREATE DATASET = ON\n", "!~ItemID~RevID~DsetName~DsetType~FormType\n",
       "F-1~A~fresh~TextDoc~Form\n", "VALUES IGNORED (NO OBJECT OF THEIR KIND)",
       no_form + "FormType are ignored!", "fresh"},
      {"search by name, new dataset",
       "SEARCH FOR ITEMS BY = NAME:Name\nUPDATE LATEST REV = ON\nCREATE DATASET = ON\n",
       "!~ItemID~RevID~Name~DsetName~DsetType~FormName\n", "~~Gear~found2~TextDoc~fm\n",
       "VALUES IGNORED (NO OBJECT OF THEIR KIND)", no_form + "FormName are ignored!", "found2"},
      {"found with FORM REF NAME, UPDATE DATASET off, and reused", "FORM REF NAME = FormData\n",
       "!~ItemID~RevID~DsetName~DsetType~FormName~FormType\n",
       "F-1~A~notes~TextDoc~fm~Form\nF-1~A~notes~TextDoc~fm~Form\n",
       "FORM NOT ADDED (UPDATE DATASET is OFF)", not_added, nullptr},
      {"found with FormRef, UPDATE DATASET off, and reused", "",
       "!~ItemID~RevID~DsetName~DsetType~FormRef~FormType\n",
       "F-1~A~notes~TextDoc~FormData~Form\nF-1~A~notes~TextDoc~FormData~Form\n",
       "FORM NOT ADDED (UPDATE DATASET is OFF)", not_added, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = std::string(c.header) + c.lines;
    ASSERT_EQ(upload(c.options + data), 0) << out << err;
    const size_t lines = count_of(c.lines, "\n");
    EXPECT_EQ(count_of(out, c.note), lines) << out;
    EXPECT_EQ(count_of(read("data.log"), c.error), lines) << read("data.log");
    EXPECT_EQ(repeat_file(), data) << out;
    EXPECT_TRUE(contains(out, "Finished with [" + std::to_string(lines) + "] error(s)!")) << out;
    for (const char *counted : {"CREATED", "UPDATED"}) {
      EXPECT_EQ(summary_row(out, "Datasets", counted), "") << out;
      EXPECT_EQ(summary_row(out, "Forms", counted), "") << out;
    }
    EXPECT_EQ(summary_row(out, "Refs", "CREATED"), "") << out;
    read_store();
    const std::vector<tag_t> held = qor_test::related_to_latest_rev("F-1", "ZANO_specification");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held, datasets_named("notes"));
    EXPECT_EQ(qor_test::text_value(held[0], "object_desc"), "d0");
    EXPECT_TRUE(refs(held[0]).empty());
    if (c.dataset != nullptr) {
      EXPECT_TRUE(datasets_named(c.dataset).empty());
    }
    ITK_exit_module(TRUE);
  }
}

/* Form attribute columns belong to the forms and manufacturing modes: a
** datasets header naming one would have its values ignored, so the run
** stops at the header, naming it, before anything is made. */
TEST_F(DatasetsUpload, FormAttributeColumnsStopTheRun) {
  for (const char *column : {"F:note", "FD:due"}) {
    const std::string header =
        std::string("!~DsetName~File~FileRef~FormRef~FormType~") + column + "\n";
    EXPECT_NE(upload("CREATE DATASET = ON\nDATASET TYPE = TextDoc\n" + header +
                     "free~a.txt~TextData~FormData~Form~x\n"),
              0)
        << column << out;
    EXPECT_TRUE(contains(out, std::string("The column '") + column +
                                  "' at position 6 is not used in the DATASETS mode"))
        << column << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << column << out;
    read_store();
    EXPECT_TRUE(datasets_named("free").empty()) << column;
    ITK_exit_module(TRUE);
  }
}

TEST_F(DatasetsUpload, NotFoundThenNotFoundAgainOnTheReuseLine) {
  /* an item of its own: a failed line takes away an item it made */
  write("item.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=item.txt"), 0) << out << err;
  ASSERT_EQ(upload("!~ItemID~RevID~DsetName~DsetType~File\n"
                   "P-1~A~doc~TextDoc~a.txt\nP-1~A~doc~TextDoc~b.txt\n"),
            0);
  EXPECT_TRUE(contains(out, "NOT FOUND")) << out;
  EXPECT_TRUE(contains(out, "SAME DATASET")) << out;
  EXPECT_TRUE(contains(out, "Not Found")) << out;
  EXPECT_EQ(summary_row(out, "Datasets", "NOT"), "Datasets NOT FOUND - Failed: [1]");
  read_store();
  EXPECT_TRUE(datasets_named("doc").empty());
  EXPECT_EQ(volume_files(), 0u);
}

TEST_F(DatasetsUpload, DuplicateNamesMakeOneDatasetPerLine) {
  ASSERT_EQ(upload("CREATE ITEMS = ON\nCREATE DATASET = ON\nDUPLICATE DATASET NAMES = ON\n"
                   "!~ItemID~RevID~DsetName~DsetType~File~FileRef\n"
                   "P-1~A~doc~TextDoc~a.txt~TextData\nP-1~A~doc~TextDoc~b.txt~TextData\n"),
            0)
      << out;
  EXPECT_EQ(count_of(out, "DUPLICATE DATASETS IS ON"), 2u) << out;
  read_store();
  std::vector<tag_t> held = qor_test::related_objects(
      qor_test::latest_rev_of(qor_test::item_of_id("P-1")), "ZANO_specification");
  EXPECT_EQ(held.size(), 2u);
}

/* Without a parent only current versions count: a versioned dataset is
** found once; two current ones of the name are an error and no third. */
TEST_F(DatasetsUpload, WithoutParentOnlyCurrentVersionsCount) {
  const std::string header = "!~ItemID~DsetName~DsetType~File~FileRef\n";
  ASSERT_EQ(upload("CREATE DATASET = ON\n" + header + "~lone~TextDoc~a.txt~TextData\n"), 0) << out;
  ASSERT_EQ(upload("UPDATE DATASET = ON\nCREATE NEW DATASET VERSION = ON\n" + header +
                   "~lone~TextDoc~~\n"),
            0)
      << out;
  EXPECT_TRUE(contains(out, "NEW VER(2)")) << out;
  ASSERT_EQ(upload("CREATE DATASET = ON\n" + header + "~lone~TextDoc~~\n"), 0) << out;
  EXPECT_TRUE(contains(out, "ALREADY EXISTS")) << out;
  EXPECT_FALSE(contains(out, "FOUND!")) << out;
  EXPECT_EQ(repeat_file(), "");

  ASSERT_EQ(upload("CREATE DATASET = ON\nDUPLICATE DATASET NAMES = ON\n" + header +
                   "~twin~TextDoc~~\n~twin~TextDoc~~\n"),
            0);
  ASSERT_EQ(upload("CREATE DATASET = ON\n" + header + "~twin~TextDoc~b.txt~TextData\n"), 0) << out;
  EXPECT_TRUE(contains(out, "[2] FOUND!")) << out;
  EXPECT_TRUE(
      contains(read("data.log"), "Found [2] datasets with the name [twin] and of type [TextDoc]"));
  EXPECT_EQ(repeat_file(), header + "~twin~TextDoc~b.txt~TextData\n");
  read_store();
  EXPECT_EQ(datasets_named("lone").size(), 2u);
  EXPECT_EQ(datasets_named("twin").size(), 2u);
}

/* A line without an ItemID makes its dataset without a parent: item or
** revision values it gives have no object to go to, so the line is refused
** in a row "NO ITEM ID!" naming them and no dataset or file is made; a
** line without them makes its dataset. */
TEST_F(DatasetsUpload, ItemValuesOfALineWithoutItemIdAreRefused) {
  const std::string header = "!~ItemID~RevID~Name~I:object_desc~DsetName~DsetType~File\n";
  const struct Case {
    const char *line, *column;
  } cases[] = {
      {"~A~~~d1~TextDoc~a.txt", "RevID"},
      {"~~nm~~d2~TextDoc~a.txt", "Name"},
      {"~~~desc~d3~TextDoc~a.txt", "I:object_desc"},
  };
  std::string refused;
  for (const Case &c : cases) (refused += c.line) += "\n";
  ASSERT_EQ(upload("CREATE DATASET = ON\nFILE REF NAME = TextData\n" + header + refused +
                   "~~~~d4~TextDoc~a.txt\n"),
            0)
      << out;
  std::vector<std::string> rows = qor_test::result_rows(out);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_TRUE(contains(read("data.log"), std::string("the values of ") + c.column +
                                               " are ignored!"))
        << read("data.log");
  }
  EXPECT_EQ(std::count(rows.begin(), rows.end(),
                       "Item NO ITEM ID! - VALUES IGNORED (NO OBJECT OF THEIR KIND) (Errno " +
                           std::string("1)")),
            1)
      << out;
  EXPECT_EQ(count_of(out, "NO ITEM ID!"), 3u) << out;
  EXPECT_EQ(repeat_file(), header + refused);
  read_store();
  for (const char *name : {"d1", "d2", "d3"}) EXPECT_TRUE(datasets_named(name).empty()) << name;
  EXPECT_EQ(datasets_named("d4").size(), 1u);
  EXPECT_EQ(volume_files(), 1u);
}

/* Beside an empty ItemID cell the line's dataset has no parent, and no
** item step runs: the item's type and old id, the project and workflow
** process of its item step and the relation to the parent go to nothing.
** The line is refused in a row "NO ITEM ID!" whose error names every such
** column it gives, in header order, and is repeated once; no dataset, file
** or project is made and nothing is counted as created. The line after it
** with an empty cell and none of them makes its dataset. */
TEST_F(DatasetsUpload, ItemStepValuesBesideAnEmptyItemIdAreRefused) {
  const struct {
    const char *columns, *cells, *named;
  } cases[] = {
      {"ItemType", "Item", "ItemType"},
      {"OldItemID", "O-1", "OldItemID"},
      {"WFProcessName~WFProcessTpl", "Check~Review", "WFProcessName, WFProcessTpl"},
      {"RelationName", "ZANO_reference", "RelationName"},
      {"ProjID~ProjName", "PR-1~Hatch", "ProjID, ProjName"},
      {"ItemType~Name~OldItemID~RelationName", "Item~nm~O-2~ZANO_reference",
       "ItemType, Name, OldItemID, RelationName"},
  };
  int made = 0;
  for (const auto &c : cases) {
    const std::string n = std::to_string(++made);
    const std::string header = std::string("!~ItemID~DsetName~DsetType~File~") + c.columns + "\n";
    std::string empty(std::count(c.columns, c.columns + std::strlen(c.columns), '~'), '~');
    const std::string refused = "~refused" + n + "~TextDoc~a.txt~" + c.cells + "\n";
    const std::string data = header + refused + "~kept" + n + "~TextDoc~a.txt~" + empty + "\n";
    SCOPED_TRACE(data);
    ASSERT_EQ(upload("CREATE DATASET = ON\nCREATE PROJECTS = ON\nFILE REF NAME = TextData\n" +
                     data),
              0)
        << out << err;
    const std::vector<std::string> rows = qor_test::result_rows(out);
    ASSERT_EQ(rows.size(), 3u) << out; /* the refusal, the kept dataset and its file */
    EXPECT_EQ(rows[0], "Item NO ITEM ID! - VALUES IGNORED (NO OBJECT OF THEIR KIND) (Errno 1)")
        << out;
    EXPECT_EQ(rows[1].rfind("TextDoc kept" + n + " CREATED", 0), 0u) << out;
    EXPECT_EQ(rows[2].rfind("TextData <Import file> IMPORTED", 0), 0u) << out;
    EXPECT_EQ(count_of(read("data.log"), std::string("No object of the line is of their kind: "
                                                     "the values of ") +
                                             c.named + " are ignored!"),
              1u)
        << read("data.log");
    EXPECT_EQ(repeat_file(), header + refused);
    EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
              "Datasets CREATED - Successfully: [1], Failed: [0], Errors: [0]")
        << out;
    EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
    EXPECT_FALSE(contains(out, "PROJ CREATED")) << out;
    EXPECT_FALSE(contains(out, "WF PROCESS")) << out;
    read_store();
    EXPECT_TRUE(datasets_named(("refused" + n).c_str()).empty());
    EXPECT_EQ(datasets_named(("kept" + n).c_str()).size(), 1u);
    tag_t project = NULLTAG;
    EXPECT_EQ(PROJ_find("PR-1", &project), 0);
    EXPECT_EQ(project, NULLTAG);
    ITK_exit_module(TRUE);
  }
  /* one file for each dataset kept */
  EXPECT_EQ(volume_files(), (size_t)made);
}

/* Lines the driver refuses: an error row each, the repeat file, nothing
** made. A relation name on a line with no parent names no relation the
** line makes, however long. */
TEST_F(DatasetsUpload, RefusedLinesGoToTheRepeatFile) {
  const std::string long_relation(130, 'r');
  const std::string lines =
      "~d1~NoSuchType~a.txt~\n~d2~NoSuchType~a.txt~\n~~TextDoc~a.txt~\n~d3~TextDoc~a.txt~" +
      long_relation + "\n";
  const std::string header = "!~ItemID~DsetName~DsetType~File~RelationName\n";
  ASSERT_EQ(upload("CREATE DATASET = ON\n" + header + lines), 0) << out;
  EXPECT_EQ(count_of(out, "BAD DS TYPE"), 2u) << out;
  EXPECT_EQ(count_of(read("data.log"), "QOR_DS_find_datasettype failed!"), 2u) << read("data.log");
  EXPECT_TRUE(contains(out, "INSUFFICIENT DATA")) << out;
  EXPECT_TRUE(contains(out, "NO DATASET NAME")) << out;
  EXPECT_EQ(count_of(read("data.log"), "the values of RelationName are ignored!"), 1u)
      << read("data.log");
  EXPECT_EQ(repeat_file(), header + lines);
  EXPECT_TRUE(contains(out, "Finished with [")) << out;
  read_store();
  for (const char *name : {"d1", "d2", "d3"}) EXPECT_TRUE(datasets_named(name).empty()) << name;
  EXPECT_EQ(volume_files(), 0u);
}

/* Every line leaves its row: a line of the previous line's dataset with no
** file to add still says that it found the same dataset. */
TEST_F(DatasetsUpload, AReuseLineWithoutFileHasItsRow) {
  ASSERT_EQ(upload("CREATE DATASET = ON\nDATASET TYPE = TextDoc\n"
                   "!~ItemID~RevID~DsetName~File~FileRef\n~~DS x~~\n~~DS x~~\n"),
            0)
      << out << err;
  std::vector<std::string> rows = qor_test::result_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_EQ(rows[0].rfind("TextDoc DS x CREATED", 0), 0u) << out;
  EXPECT_EQ(rows[1].rfind("TextDoc DS x SAME DATASET", 0), 0u) << out;
  EXPECT_EQ(repeat_file(), "");
}

/* Refused lines under a revision: the row names the dataset (or <null>),
** never the revision, its status has no loose separator, the error and
** the repeat file tell the rest, and nothing is made. */
TEST_F(DatasetsUpload, RefusedRowsShowTheDatasetAndTheirOwnStatus) {
  ASSERT_EQ(upload("CREATE ITEMS = ON\nCREATE DATASET = ON\nDUPLICATE DATASET NAMES = ON\n"
                   "!~ItemID~RevID~DsetName~DsetType\nD-1~A~seed~TextDoc\n~~twin~TextDoc\n"
                   "~~twin~TextDoc\n"),
            0)
      << out << err;
  const std::string header = "!~ItemID~RevID~DsetName~DsetType~RelationName\n";
  const std::string long_name(200, 'n');
  struct Case {
    const char *what;
    std::string line, row, error;
  } cases[] = {
      {"relation type", "D-1~A~DS relx~TextDoc~BadRel", "TextDoc DS relx RELATION TYPE NOT FOUND",
       "Relation Type 'BadRel' does not exist."},
      {"value too long", "D-1~A~" + long_name + "~TextDoc~", "TextDoc <null> VALUE TOO LONG",
       "is longer than"},
      {"two found", "~~twin~TextDoc~", "TextDoc twin [2] FOUND! -", "Found [2] datasets"},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(upload("CREATE DATASET = ON\n" + header + c.line + "\n"), 0) << c.what << out;
    std::vector<std::string> rows = qor_test::result_rows(out);
    bool found = false;
    for (const std::string &row : rows) found = found || row.rfind(c.row, 0) == 0;
    EXPECT_TRUE(found) << c.what << out;
    EXPECT_FALSE(contains(out, ", -")) << c.what << out;
    EXPECT_TRUE(contains(read("data.log"), c.error)) << c.what << read("data.log");
    EXPECT_EQ(repeat_file(), header + c.line + "\n") << c.what;
  }
  read_store();
  EXPECT_TRUE(datasets_named("DS relx").empty());
  EXPECT_EQ(datasets_named("twin").size(), 2u);
}

/* The counts of a run follow what the store holds: a line whose new
** dataset was attached and then removed again (its file missing) counts
** neither the dataset nor its relation as made. */
TEST_F(DatasetsUpload, ARemovedDatasetsRelationIsNotCountedAsPasted) {
  const std::string header = "!~ItemID~RevID~DsetName~DsetType~File~FileRef\n";
  const std::string failing = "P-1~A~gone~TextDoc~missing.txt~TextData\n";
  ASSERT_EQ(upload("CREATE ITEMS = ON\nCREATE DATASET = ON\n" + header +
                   "P-1~A~kept1~TextDoc~a.txt~TextData\n" + failing +
                   "P-1~A~kept2~TextDoc~b.txt~TextData\n"),
            0)
      << out << err;
  EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
            "Datasets CREATED - Successfully: [2], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(summary_row(out, "Relations", "PASTED"),
            "Relations PASTED - Successfully: [2], Failed: [1]")
      << out;
  EXPECT_EQ(repeat_file(), header + failing);
  read_store();
  std::vector<tag_t> held = qor_test::related_objects(
      qor_test::latest_rev_of(qor_test::item_of_id("P-1")), "ZANO_specification");
  EXPECT_EQ(held.size(), 2u);
  EXPECT_TRUE(datasets_named("gone").empty());
}

/* A found dataset given another id or revision is updated, and its row
** and the count say so; the same id and revision again change nothing. */
TEST_F(DatasetsUpload, ANewDatasetIdOrRevisionIsAnUpdate) {
  const std::string header = "!~ItemID~RevID~DsetName~DsetType~DsetID~DsetRev\n";
  ASSERT_EQ(upload("CREATE ITEMS = ON\nCREATE DATASET = ON\n" + header +
                   "P-1~A~doc~TextDoc~ID-1~1\n"),
            0)
      << out << err;
  struct Case {
    const char *id, *rev, *row, *summary;
  } cases[] = {
      {"ID-2", "1", "TextDoc doc ALREADY EXISTS, UPDATED",
       "Datasets UPDATED - Successfully: [1], Failed: [0]"},
      {"ID-2", "2", "TextDoc doc ALREADY EXISTS, UPDATED",
       "Datasets UPDATED - Successfully: [1], Failed: [0]"},
      {"ID-2", "2", "TextDoc doc ALREADY EXISTS ", ""},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(upload("CREATE DATASET = ON\nUPDATE DATASET = ON\n" + header + "P-1~A~doc~TextDoc~" +
                     c.id + "~" + c.rev + "\n"),
              0)
        << out << err;
    std::vector<std::string> rows = qor_test::result_rows(out);
    ASSERT_EQ(rows.size(), 3u) << out;
    EXPECT_EQ(rows[2].rfind(c.row, 0), 0u) << c.id << c.rev << out;
    EXPECT_EQ(summary_row(out, "Datasets", "UPDATED"), c.summary) << out;
    EXPECT_EQ(repeat_file(), "");
    read_store();
    std::vector<tag_t> held = qor_test::related_objects(
        qor_test::latest_rev_of(qor_test::item_of_id("P-1")), "ZANO_specification");
    ASSERT_EQ(held.size(), 1u);
    char *id = nullptr, *rev = nullptr;
    ASSERT_EQ(AE_ask_dataset_id_rev(held[0], &id, &rev), 0);
    EXPECT_EQ(std::string(id) + "/" + rev, std::string(c.id) + "/" + c.rev);
    MEM_free(id);
    MEM_free(rev);
    ITK_exit_module(TRUE);
  }
}

/* A revision given without an id is written to no dataset: beside a found
** dataset left as it is, one it does not hold refuses the line (an error
** naming the column) and the line is repeated, whether the DsetID cell is
** empty or the header has none; the revision it holds asks for nothing. */
TEST_F(DatasetsUpload, ARevisionWithoutAnIdThatAFoundDatasetLacksIsRefused) {
  const std::string options = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  ASSERT_EQ(upload("CREATE ITEMS = ON\n" + options + "!~ItemID~RevID~DsetName~DsetID~DsetRev\n" +
                   "I1~A~DS1~ID-1~1\n"),
            0)
      << out << err;
  const struct {
    const char *header, *line;
    bool refused;
  } cases[] = {
      {"!~ItemID~RevID~DsetName~DsetID~DsetRev\n", "I1~A~DS1~~R9\n", true},
      {"!~ItemID~RevID~DsetName~DsetRev\n", "I1~A~DS1~R9\n", true},
      {"!~ItemID~RevID~DsetName~DsetID~DsetRev\n", "I1~A~DS1~~1\n", false},
      {"!~ItemID~RevID~DsetName~DsetRev\n", "I1~A~DS1~1\n", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(upload(options + c.header + c.line), 0) << out << err;
    EXPECT_EQ(repeat_file(), c.refused ? std::string(c.header) + c.line : "") << out;
    EXPECT_EQ(count_of(read("data.log"), "The dataset [DS1] is found and UPDATE DATASET is off: "
                                         "the values of DsetRev are ignored!"),
              c.refused ? 1u : 0u)
        << read("data.log");
    EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE DATASET is OFF)"), c.refused ? 1u : 0u)
        << out;
    EXPECT_EQ(contains(out, "Finished Successfully."), !c.refused) << out;
  }
  read_store();
  const std::vector<tag_t> held = datasets_named("DS1");
  ASSERT_EQ(held.size(), 1u);
  char *id = nullptr, *rev = nullptr;
  ASSERT_EQ(AE_ask_dataset_id_rev(held[0], &id, &rev), 0);
  EXPECT_EQ(std::string(id) + "/" + rev, "ID-1/1");
  MEM_free(id);
  MEM_free(rev);
}

/* With UPDATE DATASET on, a revision given without an id is still written
** to no dataset: one the found dataset does not hold refuses the line (an
** error naming the column), which is repeated, and its other change (the
** description) goes back, whether the DsetID cell is empty or the header
** has none. The revision the dataset holds asks for nothing, and a new
** dataset is made with the revision given. */
TEST_F(DatasetsUpload, ARevisionWithoutAnIdThatAnUpdatedDatasetLacksIsRefused) {
  const std::string options = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  ASSERT_EQ(upload("CREATE ITEMS = ON\n" + options +
                   "!~ItemID~RevID~DsetName~DsetID~DsetRev~DsetDesc\nI1~A~DS1~ID-1~1~old\n"),
            0)
      << out << err;
  const char *with_id = "!~ItemID~RevID~DsetName~DsetID~DsetRev~DsetDesc\n";
  const char *without_id = "!~ItemID~RevID~DsetName~DsetRev~DsetDesc\n";
  const struct {
    const char *header, *line;
    bool refused;
    const char *dataset, *held; /* id/rev/description of the dataset afterwards */
  } cases[] = {
      {with_id, "I1~A~DS1~~R9~new\n", true, "DS1", "ID-1/1/old"},
      {without_id, "I1~A~DS1~R9~new\n", true, "DS1", "ID-1/1/old"},
      {with_id, "I1~A~DS1~~1~new\n", false, "DS1", "ID-1/1/new"},
      {without_id, "I1~A~DS2~R9~d2\n", false, "DS2", "/R9/d2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(upload(options + "UPDATE DATASET = ON\n" + c.header + c.line), 0) << out << err;
    EXPECT_EQ(repeat_file(), c.refused ? std::string(c.header) + c.line : "") << out;
    EXPECT_EQ(count_of(read("data.log"), "No DsetID given: the value of DsetRev [R9] is ignored!"),
              c.refused ? 1u : 0u)
        << read("data.log");
    EXPECT_EQ(contains(out, "Finished Successfully."), !c.refused) << out;
    read_store();
    std::vector<std::string> held; /* the revision's datasets of the name */
    for (tag_t dataset : qor_test::related_objects(
             qor_test::latest_rev_of(qor_test::item_of_id("I1")), "ZANO_specification")) {
      if (qor_test::text_value(dataset, "object_name") != c.dataset) continue;
      char *id = nullptr, *rev = nullptr;
      ASSERT_EQ(AE_ask_dataset_id_rev(dataset, &id, &rev), 0);
      held.push_back(std::string(id) + "/" + rev + "/" +
                     qor_test::text_value(dataset, "object_desc"));
      MEM_free(id);
      MEM_free(rev);
    }
    EXPECT_EQ(held, std::vector<std::string>{c.held});
    ITK_exit_module(TRUE);
  }
}

/* A dataset the line made and could not attach or give its file is
** deleted again with what it got: feeding the repeat file back twice
** leaves no dataset and no volume file behind. */
TEST_F(DatasetsUpload, ANewDatasetThatCannotBeCompletedIsRemovedAgain) {
  write("items.txt", "!~ItemID~RevID\nD-3~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  ASSERT_NO_FATAL_FAILURE(give_alice_the_volume());
  const std::string header = "!~ItemID~RevID~DsetName~File~FileRef\n";
  struct Case {
    const char *what, *user, *line, *failure, *name;
  } cases[] = {
      {"not attachable", "alice", "D-3~A~DS al~a.txt~TextData", "ATTACH Failed", "DS al"},
      {"no such file", "admin", "D-3~A~DS miss~missing.txt~TextData", "IMPORT Failed", "DS miss"},
      {"no such file, no parent", "admin", "~~DS lone~missing.txt~TextData", "IMPORT Failed",
       "DS lone"},
  };
  for (const Case &c : cases) {
    const std::string data = header + c.line + "\n";
    write("data.txt", "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n" + data);
    ASSERT_EQ(run_as(c.user, "-m=DATASETS -i=data.txt"), 0) << c.what << out << err;
    EXPECT_TRUE(contains(out, c.failure)) << c.what << out;
    EXPECT_TRUE(contains(out, "DATASET REMOVED")) << c.what << out;
    EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
              "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << c.what << out;
    EXPECT_EQ(repeat_file(), data) << c.what;
    for (int i = 0; i < 2; i++) {
      write("data.txt", "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n" + repeat_file());
      ASSERT_EQ(run_as(c.user, "-m=DATASETS -i=data.txt"), 0) << c.what << out << err;
      EXPECT_EQ(repeat_file(), data) << c.what;
    }
    read_store();
    EXPECT_TRUE(datasets_named(c.name).empty()) << c.what;
    ITK_exit_module(TRUE);
    EXPECT_EQ(volume_files(), 0u) << c.what;
  }
  read_store();
  EXPECT_TRUE(
      qor_test::related_objects(qor_test::latest_rev_of(qor_test::item_of_id("D-3")),
                                "ZANO_specification")
          .empty());
}

/* A new dataset that cannot be attached, or whose form cannot be added,
** while the store refuses its delete as well, is not left behind: the
** line's dataset work goes back whole (its form with it), a row of the
** dataset's own reads OBJECT REMOVED, the dataset counts as a failed
** creation and an item the line made goes too. Fed back without the
** fault, the line makes its one dataset under its parent. */
TEST_F(DatasetsUpload, AFailedLineLeavesNoDatasetWhateverItsDeleteAnswers) {
  write("items.txt", "!~ItemID~RevID\nS-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options = "CREATE ITEMS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  struct Case {
    const char *what, *header, *line, *fail_calls, *status, *item, *dataset;
    bool item_made; /* the line makes its parent item */
  } cases[] = {
      {"not attached", "!~ItemID~RevID~DsetName\n", "S-1~A~d1",
       "GRM_create_relation#1,POM_delete_instances#1", "REMOVE Failed", "S-1", "d1", false},
      {"form not added, new item", "!~ItemID~RevID~DsetName~FormRef~FormType\n",
       "S-2~A~d2~FormData~Form", "AE_add_dataset_named_ref#1,POM_delete_instances#1",
       "REMOVE Failed", "S-2", "d2", true},
  };
  for (const Case &c : cases) {
    const std::string data = std::string(c.header) + c.line + "\n";
    write("data.txt", options + data);
    ASSERT_EQ(run("-m=DATASETS -i=data.txt", std::string("VELMORA_FAIL_CALL='") + c.fail_calls + "'"),
              0)
        << c.what << out << err;
    EXPECT_TRUE(contains(out, c.status)) << c.what << out;
    EXPECT_TRUE(contains(out, "OBJECT REMOVED")) << c.what << out;
    EXPECT_TRUE(contains(read("data.log"), "AOM_delete failed!")) << c.what << read("data.log");
    EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
              "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << c.what << out;
    EXPECT_EQ(repeat_file(), data) << c.what << out;
    read_store();
    EXPECT_TRUE(datasets_named(c.dataset).empty()) << c.what;
    EXPECT_TRUE(qor_test::objects_named(c.dataset, "Form").empty()) << c.what;
    EXPECT_EQ(qor_test::item_of_id(c.item) == NULLTAG, c.item_made) << c.what;
    ITK_exit_module(TRUE);

    ASSERT_NO_FATAL_FAILURE(feed_back_makes_one(options, c.what, c.item, c.dataset));
  }
}

/* A found dataset that a failed line changed is as it was: its file
** replaced by one whose reference cannot be added keeps its old file, and
** a row of the dataset's own says UPDATE UNDONE. Fed back without the
** fault, the line replaces the file once. */
TEST_F(DatasetsUpload, AFoundDatasetThatAFailedLineChangedIsAsItWas) {
  ASSERT_NO_FATAL_FAILURE(replace_found_file_failing("AE_add_dataset_named_ref#1"));
  EXPECT_TRUE(contains(out, "UPDATE UNDONE")) << out;
  ASSERT_NO_FATAL_FAILURE(found_file_kept_then_replaced_once());
}

/* A found dataset that a failed line only tried to change keeps the row of
** the failure: the import that failed wrote nothing, so nothing is undone
** and no row says so. The line goes to the repeat file, the dataset keeps
** its file, and fed back the line replaces it once. */
TEST_F(DatasetsUpload, AFoundDatasetAFailedLineDidNotChangeIsNotCalledUndone) {
  ASSERT_NO_FATAL_FAILURE(replace_found_file_failing("IMF_import_file#1"));
  EXPECT_TRUE(contains(out, "IMPORT Failed")) << out;
  EXPECT_FALSE(contains(out, "UNDONE")) << out;
  EXPECT_EQ(count_of(read("data.log"), "QOR_DS_import_file failed!"), 1u) << read("data.log");
  ASSERT_NO_FATAL_FAILURE(found_file_kept_then_replaced_once());
}

/* The item's own columns (I:) of a datasets line go to its item only
** through an item update: with UPDATE ITEMS off, a value the found item
** does not hold is refused with the column named before any dataset is
** made, and one it holds is no error. Fed back with UPDATE ITEMS on, the
** item takes the value and the dataset is made. */
TEST_F(DatasetsUpload, AnItemColumnOfAnItemLeftAsItIsIsRefused) {
  write("items.txt", "!~ItemID~RevID~Desc\nS-3~A~d\nS-4~A~d\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  const std::string header = "!~ItemID~RevID~DsetName~I:object_desc\n";
  write("data.txt", options + header + "S-3~A~doc1~xx\nS-4~A~doc2~d\n");
  ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
  EXPECT_TRUE(contains(read("data.log"),
                       "The item [S-3] is found and UPDATE ITEMS is off: the values of "
                       "I:object_desc are ignored!"))
      << read("data.log");
  EXPECT_TRUE(contains(out, "VALUES IGNORED (UPDATE ITEMS is OFF)")) << out;
  EXPECT_EQ(repeat_file(), header + "S-3~A~doc1~xx\n");
  read_store();
  EXPECT_TRUE(datasets_named("doc1").empty());
  EXPECT_EQ(datasets_named("doc2").size(), 1u);
  EXPECT_EQ(qor_test::text_value(qor_test::item_of_id("S-3"), "object_desc"), "d");
  ITK_exit_module(TRUE);

  write("data.txt", options + "UPDATE ITEMS = ON\n" + repeat_file());
  ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
  EXPECT_EQ(repeat_file(), "") << out;
  read_store();
  EXPECT_EQ(datasets_named("doc1").size(), 1u);
  EXPECT_EQ(qor_test::text_value(qor_test::item_of_id("S-3"), "object_desc"), "xx");
}

/* The plain item and revision columns of a datasets line (names,
** descriptions, new ids, unit) go to the line's item or revision only
** through their update, as in the items mode: with UPDATE ITEMS or UPDATE
** REVS off, a value the found object does not hold is refused with the
** column named, before any dataset is made, also on a line that searches
** its items by name, or on a line that repeats the item and revision of
** the line before and goes on with them. A column the dataset takes as
** well (Desc without DsetDesc) is no refusal, nor are equal or empty cells.
** Fed back with the update on, the object takes the value and the dataset
** is made once. */
TEST_F(DatasetsUpload, PlainColumnsOfAParentLeftAsItIsAreRefused) {
  write("items.txt",
        "!~ItemID~RevID~Name~Desc~RevDesc\nS-1~A~Part~d~old\nS-2~A~Part~d~old\nS-3~A~Part~d~old\n"
        "S-4~A~Part~d~old\nS-5~A~Part~d~old\nS-6~A~Part~d~old\nG-1~A~Gear~d~old\nG-2~A~Gear~d~old\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  struct Case {
    std::string what, options, arguments, header, line;
    std::vector<std::string> errors; /* empty: the line is done */
    std::string update;              /* the option the line is fed back with */
    const char *id, *property, *value; /* what the item ("" rev: the revision) then holds */
    const char *dataset;
    size_t datasets; /* the datasets of the name then */
    const char *dataset_desc = ""; /* their description, when the line gives one */
    std::string refused = "";      /* the line refused, when not the only one */
  } cases[] = {
      {"revision description", "", "", "!~ItemID~RevID~Name~RevDesc~DsetName\n",
       "S-1~A~Part~nr~DS2",
       {"The revision [S-1 / A] is found and UPDATE REVS is off: the values of RevDesc are "
        "ignored!"},
       "UPDATE REVS = ON\n", "S-1", "rev object_desc", "nr", "DS2", 1},
      {"name of item and revision", "", "", "!~ItemID~RevID~Name~DsetName\n", "S-2~A~Bolt~DN",
       {"The item [S-2] is found and UPDATE ITEMS is off: the values of Name are ignored!",
        "The revision [S-2 / A] is found and UPDATE REVS is off: the values of Name are ignored!"},
       "UPDATE ITEMS = ON\n", "S-2", "object_name", "Bolt", "DN", 1},
      {"description beside DsetDesc", "", "", "!~ItemID~RevID~Desc~DsetDesc~DsetName\n",
       "S-3~A~nd~dd~DD",
       {"The item [S-3] is found and UPDATE ITEMS is off: the values of Desc are ignored!"},
       "UPDATE ITEMS = ON\n", "S-3", "object_desc", "nd", "DD", 1, "dd"},
      {"search by name", "SEARCH FOR ITEMS BY = NAME:Name\n", " -update_latest",
       "!~ItemID~RevID~Name~RevDesc~DsetName\n", "~~Gear~nr~DS1",
       {"The revision [G-1 / A] is found and UPDATE REVS is off: the values of RevDesc are "
        "ignored!",
        "The revision [G-2 / A] is found and UPDATE REVS is off: the values of RevDesc are "
        "ignored!"},
       "UPDATE REVS = ON\n", "G-2", "rev object_desc", "nr", "DS1", 2},
      {"equal cells", "", "", "!~ItemID~RevID~Name~RevDesc~DsetName\n", "S-4~A~Part~old~DE", {},
       "", "S-4", "rev object_desc", "old", "DE", 1},
      {"empty cells", "", "", "!~ItemID~RevID~Name~RevDesc~DsetName\n", "S-4~A~~~DF", {}, "",
       "S-4", "object_name", "Part", "DF", 1},
      {"description the dataset takes", "", "", "!~ItemID~RevID~Desc~DsetName\n", "S-4~A~dx~DX",
       {}, "", "S-4", "object_desc", "d", "DX", 1, "dx"},
      {"repeat of the item and revision", "", "", "!~ItemID~RevID~Name~RevDesc~DsetName\n",
       "S-5~A~Part~old~DB\nS-5~A~Part~nr~DS4",
       {"[5, 2] The revision [S-5 / A] is found and UPDATE REVS is off: the values of RevDesc "
        "are ignored!"},
       "UPDATE REVS = ON\n", "S-5", "rev object_desc", "nr", "DS4", 1, "", "S-5~A~Part~nr~DS4"},
      {"repeats processed again", "ALLOW REPEAT ITEM AND REV LINES = ON\n", "",
       "!~ItemID~RevID~Name~RevDesc~DsetName\n", "S-6~A~Part~old~DG\nS-6~A~Part~zz~DH\nS-6~A~Part~old~DI",
       {"[6, 2] The revision [S-6 / A] is found and UPDATE REVS is off: the values of RevDesc "
        "are ignored!"},
       "UPDATE REVS = ON\n", "S-6", "rev object_desc", "zz", "DH", 1, "", "S-6~A~Part~zz~DH"},
  };
  for (const Case &c : cases) {
    const std::string data = c.header + c.line + "\n";
    write("data.txt", options + c.options + data);
    ASSERT_EQ(run("-m=DATASETS -i=data.txt" + c.arguments), 0) << c.what << out << err;
    const std::string log = read("data.log");
    for (const std::string &error : c.errors)
      EXPECT_EQ(count_of(log, error), 1u) << c.what << log;
    read_store();
    if (c.errors.empty()) {
      EXPECT_EQ(repeat_file(), "") << c.what << out;
      EXPECT_EQ(datasets_named(c.dataset).size(), c.datasets) << c.what << out;
    } else {
      EXPECT_TRUE(contains(out, "VALUES IGNORED (UPDATE")) << c.what << out;
      EXPECT_EQ(repeat_file(), c.refused.empty() ? data : c.header + c.refused + "\n")
          << c.what << out;
      EXPECT_TRUE(datasets_named(c.dataset).empty()) << c.what << out;
      ITK_exit_module(TRUE);

      write("data.txt", options + c.options + c.update + repeat_file());
      ASSERT_EQ(run("-m=DATASETS -i=data.txt" + c.arguments), 0) << c.what << out << err;
      EXPECT_EQ(repeat_file(), "") << c.what << out;
      read_store();
      EXPECT_EQ(datasets_named(c.dataset).size(), c.datasets) << c.what << out;
      /* each line of the case attaches its one dataset */
      EXPECT_EQ(qor_test::related_to_latest_rev(c.id, "ZANO_specification").size(),
                count_of(c.line, "\n") + 1)
          << c.what;
    }
    std::string property = c.property;
    tag_t item = qor_test::item_of_id(c.id);
    tag_t holder = property.rfind("rev ", 0) == 0 ? qor_test::latest_rev_of(item) : item;
    if (holder != item) property = property.substr(4);
    EXPECT_EQ(qor_test::text_value(holder, property.c_str()), c.value) << c.what;
    if (c.dataset_desc[0] != '\0') {
      for (tag_t dataset : datasets_named(c.dataset))
        EXPECT_EQ(qor_test::text_value(dataset, "object_desc"), c.dataset_desc) << c.what;
    }
    ITK_exit_module(TRUE);
  }
}

/* A line that repeats the item and revision of the line before, with
** ALLOW REPEAT ITEM AND REV LINES off, goes on with them as they stand:
** whatever the update and create options, a value they do not hold (a
** revision description, a name of both, a new revision to make, a
** project the item's update would assign it to) is refused before the
** line's dataset is made, and nothing of the line is done. Fed back, the line runs alone and is done once. With the option on,
** the repeat is processed again and makes its own copy. */
TEST_F(DatasetsUpload, ARepeatThatGoesNoFurtherTakesNoValuesWhateverTheOptions) {
  write("items.txt",
        "!~ItemID~RevID~Name~RevDesc\nR-1~A~Part~old\nR-2~A~Part~old\nR-3~A~Part~old\n"
        "R-4~A~Part~old\nR-5~A~Part~old\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  auto revs_of = [](const char *id) {
    int n = 0;
    tag_t *revs = nullptr;
    EXPECT_EQ(ITEM_list_all_revs(qor_test::item_of_id(id), &n, &revs), 0);
    std::vector<std::string> ids;
    for (int i = 0; i < n; i++) ids.push_back(qor_test::rev_id_of(revs[i]));
    MEM_free(revs);
    return ids;
  };
  struct Case {
    std::string what, options, header, lines, refused; /* refused: "" for none */
    const char *columns, *id;
    std::vector<std::string> revs_before, revs_after; /* the item's revisions */
    /* what the item ("rev ": latest revision) holds while the line is
    ** refused and at last (project_list: the ids of its projects) */
    const char *property, *value_before, *value;
    const char *dataset; /* the repeat line's dataset, under the latest revision */
  } cases[] = {
      {"revision description, UPDATE REVS on", "UPDATE REVS = ON\n",
       "!~ItemID~RevID~Name~RevDesc~DsetName\n", "R-1~A~Part~old~DA\nR-1~A~Part~nr~DB\n",
       "R-1~A~Part~nr~DB", "RevDesc", "R-1", {"A"}, {"A"}, "rev object_desc", "old", "nr", "DB"},
      {"name of item and revision, updates on", "UPDATE ITEMS = ON\nUPDATE REVS = ON\n",
       "!~ItemID~RevID~Name~DsetName\n", "R-2~A~Part~DC\nR-2~A~Bolt~DD\n", "R-2~A~Bolt~DD",
       "Name", "R-2", {"A"}, {"A"}, "object_name", "Part", "Bolt", "DD"},
      {"a new revision, CREATE REVS on", "CREATE REVS = ON\n",
       "!~ItemID~RevID~NewRevID~DsetName\n", "R-3~A~B~DE\nR-3~A~C~DF\n", "R-3~A~C~DF",
       "NewRevID", "R-3", {"A", "B"}, {"A", "B", "C"}, "rev item_revision_id", "B", "C", "DF"},
      {"a new revision, repeats processed again",
       "CREATE REVS = ON\nALLOW REPEAT ITEM AND REV LINES = ON\n",
       "!~ItemID~RevID~NewRevID~DsetName\n", "R-4~A~B~DG\nR-4~A~C~DH\n", "", "", "R-4",
       {"A", "B", "C"}, {"A", "B", "C"}, "rev item_revision_id", "C", "C", "DH"},
      {"a project, UPDATE ITEMS on", "CREATE PROJECTS = ON\nUPDATE ITEMS = ON\n",
       "!~ItemID~RevID~ProjID~DsetName\n", "R-5~A~~DI\nR-5~A~PX~DJ\n", "R-5~A~PX~DJ", "ProjID",
       "R-5", {"A"}, {"A"}, "project_list", "", "PX", "DJ"},
  };
  auto value_of = [](const Case &c) {
    std::string property = c.property;
    tag_t item = qor_test::item_of_id(c.id);
    tag_t holder = property.rfind("rev ", 0) == 0 ? qor_test::latest_rev_of(item) : item;
    if (holder != item) property = property.substr(4);
    if (property != "project_list") return qor_test::text_value(holder, property.c_str());
    std::string ids;
    for (tag_t project : qor_test::tag_values(holder, "project_list"))
      ids += (ids.empty() ? "" : ",") + qor_test::text_value(project, "project_id");
    return ids;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write("data.txt", options + c.options + c.header + c.lines);
    ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
    const std::string log = read("data.log");
    read_store();
    EXPECT_EQ(revs_of(c.id), c.revs_before);
    if (c.refused.empty()) {
      EXPECT_EQ(repeat_file(), "") << out;
    } else {
      EXPECT_EQ(count_of(log, qor_test::repeat_values_ignored(std::string(c.id) + " / A",
                                                              c.columns)),
                1u)
          << log;
      EXPECT_EQ(count_of(log, "ERROR ("), 1u) << log;
      EXPECT_TRUE(contains(out, "VALUES IGNORED (ALLOW REPEAT ITEM AND REV LINES is OFF)")) << out;
      EXPECT_EQ(repeat_file(), c.header + c.refused + "\n") << out;
      EXPECT_TRUE(datasets_named(c.dataset).empty()) << out;
      EXPECT_EQ(value_of(c), c.value_before);
      ITK_exit_module(TRUE);
      write("data.txt", options + c.options + repeat_file());
      ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
      EXPECT_EQ(repeat_file(), "") << out;
      read_store();
      EXPECT_EQ(revs_of(c.id), c.revs_after);
    }
    EXPECT_EQ(value_of(c), c.value);
    std::vector<tag_t> under = qor_test::related_to_latest_rev(c.id, "ZANO_specification");
    EXPECT_EQ(datasets_named(c.dataset).size(), 1u) << out;
    EXPECT_EQ(std::count(under.begin(), under.end(),
                         datasets_named(c.dataset).empty() ? NULLTAG : datasets_named(c.dataset)[0]),
              1)
        << out;
    ITK_exit_module(TRUE);
  }
}

/* A line that made its parent item and then failed takes the item away
** again, with the new dataset it made: the item the search by name made
** for a dataset of no known type, and a new dataset whose check-out the
** store refuses (the item checked out with it goes too). Fed back as the
** store allows it, the line makes the item with its dataset once. */
TEST_F(DatasetsUpload, AFailedLineTakesAwayTheItemAndDatasetItMade) {
  const std::string search = "SEARCH FOR ITEMS BY = NAME:Name\n";
  const std::string checkout = "CREATE CICO = ON\nUPDATE DATASET = ON\n";
  struct Case {
    std::string what, options, header, line;
    const char *fail_call, *item, *dataset;
  } cases[] = {
      {"search, no such type", search, "!~ItemID~RevID~Name~DsetName~DsetType\n",
       "N-1~A~widget~d1~NoSuchType", "", "N-1", "d1"},
      {"search, check-out refused", search + checkout, "!~ItemID~RevID~Name~DsetName\n",
       "N-2~A~gadget~d2", "RES_checkout#3", "N-2", "d2"},
      {"line's item, check-out refused", checkout, "!~ItemID~RevID~DsetName\n", "N-3~A~d3",
       "RES_checkout#3", "N-3", "d3"},
  };
  for (const Case &c : cases) {
    const std::string options =
        "CREATE ITEMS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n" + c.options;
    const std::string data = c.header + c.line + "\n";
    write("data.txt", options + data);
    std::string environment =
        c.fail_call[0] != '\0' ? std::string("VELMORA_FAIL_CALL='") + c.fail_call + "'" : "";
    ASSERT_EQ(run("-m=DATASETS -i=data.txt", environment), 0) << c.what << out << err;
    EXPECT_EQ(repeat_file(), data) << c.what << out;
    EXPECT_TRUE(contains(out, "ITEM REMOVED")) << c.what << out;
    EXPECT_EQ(summary_row(out, "Items", "CREATED"),
              "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << c.what << out;
    read_store();
    EXPECT_EQ(qor_test::item_of_id(c.item), NULLTAG) << c.what;
    EXPECT_TRUE(datasets_named(c.dataset).empty()) << c.what;
    ITK_exit_module(TRUE);
    if (c.fail_call[0] == '\0') continue;

    ASSERT_NO_FATAL_FAILURE(feed_back_makes_one(options, c.what, c.item, c.dataset));
  }
}

/* A line whose dataset cannot take its form or its file as the line
** asks makes nothing: a form reference name longer than a dataset's
** reference can be is refused first; a form the dataset could not take
** as a reference, and a file whose volume cannot be set, go again with
** the new dataset. Each line's error names its repeat line, and fed back
** as the store allows it again, the line makes the dataset, its form or
** file once. */
TEST_F(DatasetsUpload, ALineWhoseFormOrVolumeCannotBeHadMakesNothing) {
  write("items.txt", "!~ItemID~RevID\nD-4~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  struct Case {
    const char *what, *header, *line, *fail_call, *error, *name;
    size_t forms_after, files_after; /* once fed back without the failure */
  } cases[] = {
      {"reference name too long", "!~ItemID~RevID~DsetName~FormRef~FormType\n",
       "D-4~A~DS long~FormDataFormDataFormDataFormData1~Form", "",
       "The value of [FormRef] 'FormDataFormDataFormDataFormData1...' is longer than 32", "DS long",
       0, 0},
      {"form not added", "!~ItemID~RevID~DsetName~FormRef~FormType\n",
       "D-4~A~DS form~FormData~Form", "AE_add_dataset_named_ref#1", "QOR_DS_add_ref failed!",
       "DS form", 1, 0},
      {"volume not set", "!~ItemID~RevID~DsetName~File~FileRef\n", "D-4~A~DS vol~a.txt~TextData",
       "VM_set_current_volume#1", "WARNING: Cannot set volume to [vol]", "DS vol", 0, 1},
  };
  for (const Case &c : cases) {
    const std::string data = std::string(c.header) + c.line + "\n";
    write("data.txt", options + data);
    std::string environment =
        c.fail_call[0] != '\0' ? std::string("VELMORA_FAIL_CALL='") + c.fail_call + "'" : "";
    ASSERT_EQ(run("-m=DATASETS -i=data.txt", environment), 0) << c.what << out << err;
    EXPECT_EQ(repeat_file(), data) << c.what << out;
    /* the error names data line 4 and its repeat line 2 */
    EXPECT_TRUE(contains(read("data.log"), std::string("[4, 2] ") + c.error)) << c.what << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << c.what << out;
    read_store();
    EXPECT_TRUE(datasets_named(c.name).empty()) << c.what;
    EXPECT_TRUE(qor_test::objects_named(c.name, "Form").empty()) << c.what;
    ITK_exit_module(TRUE);
    EXPECT_EQ(volume_files(), 0u) << c.what;
    if (c.fail_call[0] == '\0') continue;

    write("data.txt", options + repeat_file());
    ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << c.what << out << err;
    EXPECT_EQ(repeat_file(), "") << c.what << out;
    read_store();
    EXPECT_EQ(datasets_named(c.name).size(), 1u) << c.what;
    EXPECT_EQ(qor_test::objects_named(c.name, "Form").size(), c.forms_after) << c.what;
    ITK_exit_module(TRUE);
    EXPECT_EQ(volume_files(), c.files_after) << c.what;
  }
}

/* A NewRelation column moves a dataset's relation: a new dataset has none
** to move, so it is made under the new relation at once (under the line's
** relation when the cell is empty) and found there by the next run; a
** cell that names no relation type makes nothing. */
TEST_F(DatasetsUpload, NewDatasetsStandUnderTheRelationTheLineMovesTo) {
  write("items.txt", "!~ItemID~RevID\nM-1~A\nM-2~A\nM-3~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string header = "!~ItemID~RevID~DsetName~NewRelation\n";
  const std::string refused = "M-3~A~DS none~NoSuchRel\n";
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(upload("CREATE DATASET = ON\nDATASET TYPE = TextDoc\n" + header +
                     "M-1~A~DS moved~ZANO_reference\nM-2~A~DS kept~\n" + refused),
              0)
        << out << err;
    EXPECT_EQ(repeat_file(), header + refused) << i << out;
    EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
              i == 0 ? "Datasets CREATED - Successfully: [2], Failed: [0], Errors: [0]" : "")
        << i << out;
  }
  read_store();
  using qor_test::related_to_latest_rev;
  EXPECT_EQ(related_to_latest_rev("M-1", "ZANO_reference"), datasets_named("DS moved"));
  EXPECT_EQ(datasets_named("DS moved").size(), 1u);
  EXPECT_TRUE(related_to_latest_rev("M-1", "ZANO_specification").empty());
  EXPECT_EQ(related_to_latest_rev("M-2", "ZANO_specification"), datasets_named("DS kept"));
  EXPECT_EQ(datasets_named("DS kept").size(), 1u);
  EXPECT_TRUE(datasets_named("DS none").empty());
}

/* A new dataset without parent that cannot go into its folder (another
** user's, found by the global search) is removed again, its file with it;
** the row names no folder it is not in, and the repeat file fed back makes
** none. */
TEST_F(DatasetsUpload, ANewDatasetThatCannotBeFiledIsRemovedAgain) {
  write("items.txt", "!~ItemID~RevID~Folder\nQ-1~A~Quality\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  ASSERT_NO_FATAL_FAILURE(give_alice_the_volume());
  const std::string options =
      "CREATE DATASET = ON\nDATASET TYPE = TextDoc\nRELATION PARENT TYPE = NONE\n"
      "GLOBAL FOLDER SEARCH = ON\nPUT FAILS IN NEWSTUFF = OFF\n";
  const std::string data = "!~DsetName~File~FileRef~Folder\nDS q~a.txt~TextData~Quality\n";
  write("data.txt", options + data);
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(run_as("alice", "-m=DATASETS -i=data.txt"), 0) << out << err;
    EXPECT_TRUE(contains(out, "DATASET REMOVED")) << out;
    EXPECT_TRUE(contains(out, "Insert Failed")) << out;
    EXPECT_FALSE(contains(out, "-> Quality")) << out;
    EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
              "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(repeat_file(), data);
    write("data.txt", options + repeat_file());
  }
  read_store();
  EXPECT_TRUE(datasets_named("DS q").empty());
  ITK_exit_module(TRUE);
  EXPECT_EQ(volume_files(), 0u);
}

/* The Folder cell files only a dataset the line makes without a parent
** (a new parent item the line makes takes it too): a new dataset under a
** parent is attached instead, and a found or reused one is not filed
** again. Such a line is refused with FOLDER IGNORED and an error naming the
** column before its dataset is made or changed, and repeated; a found
** dataset already in that folder asks for nothing. */
TEST_F(DatasetsUpload, AFolderCellThatFilesNoDatasetIsRefused) {
  write("items.txt", "!~ItemID~RevID~Name\nD-1~A~Gear\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string header = "!~ItemID~RevID~DsetName~DsetType~DsetDesc~Folder\n";
  const std::string attached = "is attached to its parent and not filed by this line: the value of "
                               "Folder is ignored!";
  const std::string found = "is found and not filed by this line: the value of Folder is ignored!";
  struct Case {
    const char *what, *options, *lines, *refused;
    std::vector<std::string> errors;
    size_t folder_ignored; /* rows with the word (not the reuse of a line refused) */
    const char *own_header = nullptr; /* null: the header above */
  } cases[] = {
      {"new datasets", "CREATE DATASET = ON\nCREATE ITEMS = ON\n",
       "D-1~A~nfo~TextDoc~~FX\n"
       "D-1~A~nfo~TextDoc~~FX\n"
       "N-2~A~nfo2~TextDoc~~FX\n"
       "~~loose~TextDoc~~FX\n"
       "~~loose~TextDoc~~FX\n"
       "~~loose~TextDoc~~FY\n"
       "D-1~A~nfo3~TextDoc~d~\n",
       "D-1~A~nfo~TextDoc~~FX\nD-1~A~nfo~TextDoc~~FX\n~~loose~TextDoc~~FY\n",
       {"[4, 2] The dataset [nfo] " + attached, "[5, 3] Bad Dataset",
        "[9, 4] The dataset [loose] " + found},
       2},
      {"found datasets", "CREATE DATASET = ON\nUPDATE DATASET = ON\n",
       "D-1~A~nfo3~TextDoc~changed~FX\n~~loose~TextDoc~~FX\n~~loose~TextDoc~changed~FZ\n",
       "D-1~A~nfo3~TextDoc~changed~FX\n~~loose~TextDoc~changed~FZ\n",
       {"[4, 2] The dataset [nfo3] " + found, "[6, 3] The dataset [loose] " + found},
       2},
      {"items searched by name", "SEARCH FOR ITEMS BY = NAME:Name\nCREATE DATASET = ON\n",
       "~A~Gear~nfo~TextDoc~FX\n", "~A~Gear~nfo~TextDoc~FX\n",
       {"[4, 2] The dataset [nfo] " + attached}, 1,
       "!~ItemID~RevID~Name~DsetName~DsetType~Folder\n"},
      /* the type and description of a folder that no dataset of the line
      ** goes into: only what FX already is passes */
      {"folder values", "CREATE DATASET = ON\n",
       "~~loose~TextDoc~FX~Data Import Folder\n"
       "~~loose~TextDoc~FX~Loose files\n"
       "D-1~A~nfo4~TextDoc~~Loose files\n",
       "~~loose~TextDoc~FX~Loose files\nD-1~A~nfo4~TextDoc~~Loose files\n",
       {"The dataset [loose] is found and not filed by this line: the values of FolderDesc are "
        "ignored!",
        "The dataset [nfo4] is attached to its parent and not filed by this line: the values of "
        "FolderDesc are ignored!"},
       2, "!~ItemID~RevID~DsetName~DsetType~Folder~FolderDesc\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string head = c.own_header != nullptr ? c.own_header : header;
    ASSERT_EQ(upload(c.options + head + c.lines), 0) << out << err;
    EXPECT_EQ(repeat_file(), head + c.refused) << out;
    const std::string log = read("data.log");
    for (const std::string &error : c.errors) EXPECT_TRUE(contains(log, error)) << error << log;
    EXPECT_EQ(count_of(out, "FOLDER IGNORED"), c.folder_ignored) << out;
    EXPECT_TRUE(contains(out, "Finished with [" + std::to_string(c.errors.size()) + "] error(s)!"))
        << out;
    EXPECT_EQ(summary_row(out, "Datasets", "UPDATED"), "") << out;
  }
  read_store();
  EXPECT_TRUE(datasets_named("nfo").empty());
  EXPECT_TRUE(datasets_named("nfo4").empty());
  const std::vector<tag_t> fx = qor_test::objects_named("FX", "Folder");
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(qor_test::text_value(fx[0], "object_desc"), "Data Import Folder");
  EXPECT_EQ(qor_test::folder_contents(fx[0]),
            (std::vector<tag_t>{qor_test::item_of_id("N-2"), datasets_named("loose")[0]}));
  EXPECT_TRUE(qor_test::objects_named("FY", "Folder").empty());
  EXPECT_TRUE(qor_test::objects_named("FZ", "Folder").empty());
  EXPECT_EQ(qor_test::related_to_latest_rev("D-1", "ZANO_specification"), datasets_named("nfo3"));
  EXPECT_EQ(qor_test::text_value(datasets_named("nfo3")[0], "object_desc"), "d");
  EXPECT_EQ(qor_test::text_value(datasets_named("loose")[0], "object_desc"), "");
}

/* A form step that replaces leaves nothing behind for the next line's file
** step that only adds: the older file stays. */
TEST_F(DatasetsUpload, AddRefFileLineAfterReplaceFormLineKeepsOldFiles) {
  ASSERT_EQ(
      upload(
          "CREATE ITEMS = ON\nCREATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType~File~FileRef\n"
          "P-1~A~doc~TextDoc~a.txt~TextData\n"),
      0);
  ASSERT_EQ(upload("UPDATE DATASET = ON\nUPDATE FILE REF NAME = ADD REF\nUPDATE FORM REF NAME = "
                   "REPLACE REF\n"
                   "FILE REF REPLACE OPTION = MATCH REF TYPE\n"
                   "!~ItemID~RevID~DsetName~DsetType~File~FileRef~FormRef~FormType~FormName\n"
                   "P-1~A~doc~TextDoc~~~FormData~Form~sheet\n"
                   "P-1~A~doc~TextDoc~b.txt~TextData~~~\n"),
            0)
      << out;
  EXPECT_TRUE(contains(out, "FORM CREATED,ADD REF")) << out;
  EXPECT_EQ(repeat_file(), "");
  read_store();
  std::vector<tag_t> held = qor_test::related_objects(
      qor_test::latest_rev_of(qor_test::item_of_id("P-1")), "ZANO_specification");
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(refs(held[0]),
            (std::vector<std::string>{"TextData:a.txt", "FormData:Form", "TextData:b.txt"}));
}

/* The single form a found dataset holds under the reference name, with
** UPDATE FORMS off, is left as it is: a FormName or FormDesc the form
** does not hold refuses the line (an error naming the columns, one repeat
** copy) and the dataset update the line made goes back; cells the form
** holds, or empty ones, ask for nothing and the line is done. */
TEST_F(DatasetsUpload, AFormLeftAsItIsRefusesFormValuesItDoesNotHold) {
  ASSERT_EQ(upload("CREATE ITEMS = ON\nCREATE DATASET = ON\n"
                   "!~ItemID~RevID~DsetName~DsetType~DsetDesc~FormRef~FormType~FormName~FormDesc\n"
                   "P-1~A~doc~TextDoc~~FormData~Form~sheet~fd\n"),
            0)
      << out;
  const std::string options = "UPDATE FORMS = OFF\nUPDATE DATASET = ON\nUPDATE FORM REF NAME = "
                              "REPLACE REF\n";
  const std::string header =
      "!~ItemID~RevID~DsetName~DsetType~DsetDesc~FormRef~FormType~FormName~FormDesc\n";
  const struct {
    const char *line;
    const char *ignored; /* null: the line is done */
  } cases[] = {
      {"P-1~A~doc~TextDoc~changed~FormData~Form~sheet~other desc", "FormDesc"},
      {"P-1~A~doc~TextDoc~changed~FormData~Form~renamed~", "FormName"},
      {"P-1~A~doc~TextDoc~changed~FormData~Form~renamed~other desc", "FormName, FormDesc"},
      {"P-1~A~doc~TextDoc~~FormData~Form~sheet~fd", nullptr},
      {"P-1~A~doc~TextDoc~~FormData~Form~~", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(upload(options + header + c.line + "\n"), 0) << out << err;
    if (c.ignored != nullptr) {
      expect_values_refused("data", {"VALUES IGNORED (UPDATE FORMS is OFF)"},
                            {std::string("The form [sheet] is found and UPDATE FORMS is off: the "
                                         "values of ") +
                             c.ignored + " are ignored!"},
                            header + c.line + "\n");
      EXPECT_TRUE(contains(out, "UPDATE UNDONE")) << out;
      EXPECT_EQ(summary_row(out, "Datasets", "UPDATED"),
                "Datasets UPDATED - Successfully: [0], Failed: [1]")
          << out;
    } else {
      EXPECT_EQ(repeat_file(), "") << out;
      EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    }
    EXPECT_EQ(summary_row(out, "Forms", "UPDATED"), "") << out;
    read_store();
    std::vector<tag_t> held = qor_test::related_to_latest_rev("P-1", "ZANO_specification");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(qor_test::text_value(held[0], "object_desc"), "");
    EXPECT_EQ(refs(held[0]), std::vector<std::string>{"FormData:Form"});
    const std::vector<tag_t> forms = qor_test::objects_named("sheet", "Form");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(qor_test::text_value(forms[0], "object_desc"), "fd");
    EXPECT_TRUE(qor_test::objects_named("renamed", "Form").empty());
    ITK_exit_module(TRUE);
  }
}

/* SEARCH FOR ITEMS BY: the datasets go under each item's revision the
** search finds. */
TEST_F(DatasetsUpload, SearchForItemsByName) {
  write("items.txt",
        "CREATE ITEMS = ON\n!~ItemID~RevID~ItemName\nP-1~A~bracket\nP-2~A~bracket\nP-3~A~other\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  ASSERT_EQ(
      upload("CREATE DATASET = ON\nSEARCH FOR ITEMS BY = NAME:ItemName\nRELATION PARENT TYPE = "
             "REV\nUPDATE LATEST REV = ON\n"
             "!~ItemName~DsetName~DsetType~File~FileRef\nbracket~doc~TextDoc~a.txt~TextData\n"),
      0)
      << out;
  read_store();
  for (const char *id : {"P-1", "P-2"})
    EXPECT_EQ(qor_test::related_objects(qor_test::latest_rev_of(qor_test::item_of_id(id)),
                                        "ZANO_specification")
                  .size(),
              1u)
        << id;
  EXPECT_TRUE(qor_test::related_objects(qor_test::latest_rev_of(qor_test::item_of_id("P-3")),
                                        "ZANO_specification")
                  .empty());
  EXPECT_EQ(volume_files(), 2u);
}

/* SEARCH FOR ITEMS BY with UPDATE ITEMS on and item P-1 named Gear: the
** line's ItemID p-1 names P-1 in another letter case, which the line's
** item creation uses (USE ITEMS WITH DIFF CASE). That item is handled as
** one the search found: its update in a row of its own, before the rows
** of the dataset under it, and the dataset under the item or its revision
** as the parent kind asks. Found by the search already (MATCH ITEM BY NAME
** AND ID, its id not its name), it is not handled twice. Each case: one
** update of P-1 counted and stored, one dataset D1 under its parent, no
** repeat line. */
TEST_F(DatasetsUpload, SearchByNameUsesTheItemOfTheIdInAnotherCaseAsFound) {
  write("items.txt", "!~ItemID~RevID~Name\nP-1~A~Gear\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  struct Case {
    std::string what, options, name;
    bool under_item;
  } cases[] = {
      {"found by name, then by its id", "MATCH ITEM BY NAME AND ID = ON\nRELATION PARENT TYPE = ITEM\n",
       "Gear", true},
      {"by its id only, datasets under the item", "RELATION PARENT TYPE = ITEM\n", "Wheel", true},
      {"by its id only, datasets under the revision", "RELATION PARENT TYPE = REV\n", "Wheel", false},
  };
  const std::string options =
      "UPDATE ITEMS = ON\nCREATE ITEMS = ON\nUPDATE LATEST REV = ON\nCREATE DATASET = ON\n"
      "DATASET TYPE = TextDoc\nSEARCH FOR ITEMS BY = NAME:Name\n";
  int run_number = 0;
  for (const Case &c : cases) {
    const std::string desc = "desc " + std::to_string(++run_number);
    const std::string dataset = "D" + std::to_string(run_number);
    ASSERT_EQ(upload(options + c.options + "!~ItemID~RevID~Name~Desc~DsetName\np-1~~" + c.name +
                     "~" + desc + "~" + dataset + "\n"),
              0)
        << c.what << out;
    const std::vector<std::string> rows = qor_test::result_rows(out);
    size_t own_rows = 0;
    for (const std::string &row : rows) {
      /* the item's update word stands in no row of the dataset's */
      EXPECT_FALSE(row.rfind("TextDoc", 0) == 0 && contains(row, "ITEM UPDATED"))
          << c.what << ": " << row << out;
      own_rows += row.rfind("Item P-1 ITEM UPDATED -", 0) == 0;
    }
    EXPECT_EQ(own_rows, 1u) << c.what << out;
    EXPECT_EQ(summary_row(out, "Items", "UPDATED"), "Items UPDATED - Successfully: [1], Failed: [0]")
        << c.what << out;
    EXPECT_EQ(repeat_file(), "") << c.what << out;
    read_store();
    const tag_t item = qor_test::item_of_id("P-1");
    EXPECT_EQ(qor_test::text_value(item, "object_desc"), desc) << c.what;
    const tag_t parent = c.under_item ? item : qor_test::latest_rev_of(item);
    const std::vector<tag_t> held = qor_test::related_objects(parent, "ZANO_specification");
    const std::vector<tag_t> named = datasets_named(dataset.c_str());
    ASSERT_EQ(named.size(), 1u) << c.what << out;
    EXPECT_NE(std::find(held.begin(), held.end(), named[0]), held.end()) << c.what << out;
    ITK_exit_module(TRUE);
  }
}

/* A line's dataset made under an item it creates or finds, with no file,
** by a line of one item or one that searches its items by name: a row
** CREATED; its relation to the parent has no row of its own outside
** verbose output, and no row is left over at the line's end. Each case a
** dataset of its own. */
TEST_F(DatasetsUpload, DatasetRelationLeavesNoRowOver) {
  write("items.txt", "!~ItemID~RevID~Name\nP-1~A~Gear\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string search = "SEARCH FOR ITEMS BY = NAME:Name\n";
  struct Case {
    std::string what, options, line;
    const char *kind; /* the parent: the item or its revision */
  } cases[] = {
      {"search, a new item, the dataset under it", search + "RELATION PARENT TYPE = ITEM\n",
       "N-1~~Wheel~D1\n", "Item"},
      {"search, a new item, the dataset under its revision",
       search + "RELATION PARENT TYPE = REV\n", "N-2~~Axle~D2\n", "Rev"},
      {"search, a found item, the dataset under its revision",
       search + "RELATION PARENT TYPE = REV\n", "~~Gear~D3\n", "Rev"},
      {"one item, a new item, the dataset under it", "RELATION PARENT TYPE = ITEM\n",
       "N-4~A~Hub~D4\n", "Item"},
      {"one item, a new item, the dataset under its revision", "", "N-5~A~Rim~D5\n", "Rev"},
      {"one item, a found item, the dataset under it", "RELATION PARENT TYPE = ITEM\n",
       "P-1~A~Gear~D6\n", "Item"},
      {"one item, a found item, the dataset under its revision", "", "P-1~A~Gear~D7\n", "Rev"},
  };
  const std::string options =
      "CREATE ITEMS = ON\nUPDATE LATEST REV = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  for (const Case &c : cases) {
    ASSERT_EQ(upload(options + c.options + "!~ItemID~RevID~Name~DsetName\n" + c.line), 0)
        << c.what << out;
    const std::string dataset = c.line.substr(c.line.rfind('~') + 1, 2);
    const std::vector<std::string> rows = qor_test::result_rows(out);
    ASSERT_FALSE(rows.empty()) << c.what << out;
    /* the dataset's row ends the line */
    EXPECT_EQ(rows.back(), "TextDoc " + dataset + " CREATED -") << c.what << out;
    EXPECT_EQ(count_of(out, "RELATION PASTED"), 0u) << c.what << out;
    EXPECT_EQ(summary_row(out, "Relations", "PASTED"),
              "Relations PASTED - Successfully: [1], Failed: [0]")
        << c.what << out;
    EXPECT_EQ(repeat_file(), "") << c.what << out;
    read_store();
    const std::vector<tag_t> named = datasets_named(dataset.c_str());
    ASSERT_EQ(named.size(), 1u) << c.what << out;
    const std::string id = c.line.substr(0, c.line.find('~'));
    const tag_t item = qor_test::item_of_id(id.empty() ? "P-1" : id.c_str());
    const tag_t parent = std::string(c.kind) == "Item" ? item : qor_test::latest_rev_of(item);
    const std::vector<tag_t> held = qor_test::related_objects(parent, "ZANO_specification");
    EXPECT_EQ(std::count(held.begin(), held.end(), named[0]), 1) << c.what;
    ITK_exit_module(TRUE);
  }
}

/* A found dataset whose check-out the store refuses: a row of the
** dataset's own says so, by a line of one item or one that searches its
** items by name; the line has its error and its repeat copy, and the
** dataset stays as it was, not checked out. */
TEST_F(DatasetsUpload, AFoundDatasetWhoseCheckOutIsRefusedHasItsRow) {
  write("items.txt", "!~ItemID~RevID~Name\nP-1~A~Gear\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string header = "!~ItemID~RevID~Name~DsetName\n";
  const std::string options = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  ASSERT_EQ(upload(options + header + "P-1~A~Gear~D1\n"), 0) << out;
  struct Case {
    std::string what, options, line;
  } cases[] = {
      {"one item", "", "P-1~A~Gear~D1\n"},
      {"search", "SEARCH FOR ITEMS BY = NAME:Name\nUPDATE LATEST REV = ON\n", "~~Gear~D1\n"},
  };
  for (const Case &c : cases) {
    write("data.txt", options + "CREATE CICO = ON\nUPDATE DATASET = ON\n" + c.options + header +
                          c.line);
    ASSERT_EQ(run("-m=DATASETS -i=data.txt", "VELMORA_FAIL_CALL=RES_checkout#1"), 0)
        << c.what << out << err;
    const std::vector<std::string> rows = qor_test::result_rows(out);
    ASSERT_FALSE(rows.empty()) << c.what << out;
    EXPECT_EQ(rows.back().rfind("TextDoc D1 CICO FAILED -", 0), 0u) << c.what << out;
    EXPECT_EQ(count_of(out, "(Line)"), 0u) << c.what << out;
    EXPECT_TRUE(contains(read("data.log"), "RES_checkout failed!")) << c.what << read("data.log");
    EXPECT_EQ(repeat_file(), header + c.line) << c.what << out;
    read_store();
    const std::vector<tag_t> held = qor_test::related_to_latest_rev("P-1", "ZANO_specification");
    ASSERT_EQ(held.size(), 1u) << c.what;
    EXPECT_EQ(datasets_named("D1"), held) << c.what;
    logical checked_out = TRUE;
    EXPECT_EQ(RES_is_checked_out(held[0], &checked_out), 0);
    EXPECT_FALSE(checked_out) << c.what;
    ITK_exit_module(TRUE);
  }
}

/* A line that searches its items by name and fails for one of them goes
** back whole: every item it found, their revisions and the files it added
** to their datasets are as they were, each change in a row UPDATE UNDONE
** and counted as failed. Its repeat copy, which finds every item of the
** name again, adds each file once: fed back, the store holds what one good
** run makes. Each case seeds two items named as the case and a dataset D1
** under each, holding a.txt, under the parent kind of the case. */
TEST_F(DatasetsUpload, SearchByNameLineThatFailsForOneItemGoesBackForAll) {
  struct Case {
    std::string what, name, kind, options, header, line, fail_call;
    std::vector<std::string> undone; /* the rows UPDATE UNDONE, in order */
    std::vector<std::string> counts; /* summary rows of the failed run */
    std::string desc_after_feed_back;
  } cases[] = {
      /* saves: P-1's file, P-1/A, P-2's file, P-2/A */
      {"datasets under the items, the second revision's save refused", "Gear", "ITEM",
       "UPDATE ITEMS = ON\nUPDATE REVS = ON\n", "!~ItemID~RevID~Name~Desc~RevDesc~DsetName~File~FileRef\n",
       "~~Gear~d1~r1~D1~b.txt~TextData\n", "AOM_save#4",
       {"Item G-1 UPDATE UNDONE -", "Item G-2 UPDATE UNDONE -", "ItemRevision G-1 / A UPDATE UNDONE -",
        "TextDoc D1 UPDATE UNDONE -", "TextDoc D1 UPDATE UNDONE -"},
       {"Items UPDATED - Successfully: [0], Failed: [2]", "Revs UPDATED - Successfully: [0], Failed: [2]",
        "Files IMPORTED - Successfully: [0], Failed: [2], Errors: [0]"},
       "d1"},
      /* saves: W-1/A, W-1's file, W-2/A; W-2's dataset step then goes
      ** back at once, as its line has failed */
      {"datasets under the revisions, the second revision's save refused", "Wheel", "REV",
       "UPDATE ITEMS = ON\nUPDATE REVS = ON\n", "!~ItemID~RevID~Name~Desc~RevDesc~DsetName~File~FileRef\n",
       "~~Wheel~d1~r1~D1~b.txt~TextData\n", "AOM_save#3",
       {"TextDoc D1 UPDATE UNDONE -", "Item W-1 UPDATE UNDONE -", "Item W-2 UPDATE UNDONE -",
        "ItemRevision W-1 / A UPDATE UNDONE -", "TextDoc D1 UPDATE UNDONE -"},
       {"Items UPDATED - Successfully: [0], Failed: [2]", "Revs UPDATED - Successfully: [0], Failed: [2]",
        "Files IMPORTED - Successfully: [0], Failed: [2], Errors: [0]"},
       "d1"},
      /* no update: only the files change; saves: S-1's file, S-2's file */
      {"no updates, the second file's save refused", "Shaft", "ITEM", "",
       "!~ItemID~RevID~Name~DsetName~File~FileRef\n", "~~Shaft~D1~b.txt~TextData\n", "AOM_save#2",
       {"TextDoc D1 UPDATE UNDONE -"},
       {"Files IMPORTED - Successfully: [0], Failed: [2], Errors: [0]"},
       ""},
  };
  for (const Case &c : cases) {
    const std::string first = c.name.substr(0, 1);
    const std::string ids[] = {first + "-1", first + "-2"};
    const std::string kind = "RELATION PARENT TYPE = " + c.kind + "\n";
    write("items.txt", "!~ItemID~RevID~Name\n" + ids[0] + "~A~" + c.name + "\n" + ids[1] + "~A~" +
                           c.name + "\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << c.what << out;
    ASSERT_EQ(upload("CREATE DATASET = ON\nDATASET TYPE = TextDoc\n" + kind +
                     "!~ItemID~RevID~DsetName~File~FileRef\n" + ids[0] + "~A~D1~a.txt~TextData\n" +
                     ids[1] + "~A~D1~a.txt~TextData\n"),
              0)
        << c.what << out;
    const size_t seeded_files = volume_files();
    const std::string options = "UPDATE DATASET = ON\nUPDATE LATEST REV = ON\nDATASET TYPE = TextDoc\n"
                                "SEARCH FOR ITEMS BY = NAME:Name\n" +
                                kind + c.options;
    write("data.txt", options + c.header + c.line);
    ASSERT_EQ(run("-m=DATASETS -i=data.txt", "VELMORA_FAIL_CALL='" + c.fail_call + "'"), 0)
        << c.what << out << err;
    std::vector<std::string> undone;
    for (const std::string &row : qor_test::result_rows(out))
      if (contains(row, "UPDATE UNDONE")) undone.push_back(row);
    EXPECT_EQ(undone, c.undone) << c.what << out;
    EXPECT_TRUE(contains(read("data.log"), "The call AOM_save was made to fail")) << c.what << out;
    for (const std::string &count : c.counts) {
      const size_t space = count.find(' '), action = count.find(' ', space + 1);
      EXPECT_EQ(summary_row(out, count.substr(0, space), count.substr(space + 1, action - space - 1)),
                count)
          << c.what << out;
    }
    EXPECT_EQ(repeat_file(), c.header + c.line) << c.what << out;
    /* each item and each dataset as the seed left them */
    auto datasets_under = [&](const std::string &id) {
      const tag_t item = qor_test::item_of_id(id.c_str());
      const tag_t parent = c.kind == "ITEM" ? item : qor_test::latest_rev_of(item);
      return qor_test::related_objects(parent, "ZANO_specification");
    };
    read_store();
    for (const std::string &id : ids) {
      EXPECT_EQ(qor_test::text_value(qor_test::item_of_id(id.c_str()), "object_desc"), "")
          << c.what << " " << id;
      const std::vector<tag_t> held = datasets_under(id);
      ASSERT_EQ(held.size(), 1u) << c.what << " " << id;
      EXPECT_EQ(refs(held[0]), std::vector<std::string>{"TextData:a.txt"}) << c.what << " " << id;
    }
    EXPECT_EQ(volume_files(), seeded_files) << c.what;
    ITK_exit_module(TRUE);

    /* fed back: each file added once */
    write("data.txt", options + repeat_file());
    ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << c.what << out << err;
    EXPECT_EQ(repeat_file(), "") << c.what << out;
    EXPECT_EQ(summary_row(out, "Files", "IMPORTED"),
              "Files IMPORTED - Successfully: [2], Failed: [0], Errors: [0]")
        << c.what << out;
    read_store();
    for (const std::string &id : ids) {
      EXPECT_EQ(qor_test::text_value(qor_test::item_of_id(id.c_str()), "object_desc"),
                c.desc_after_feed_back)
          << c.what << " " << id;
      const std::vector<tag_t> held = datasets_under(id);
      ASSERT_EQ(held.size(), 1u) << c.what << " " << id;
      EXPECT_EQ(refs(held[0]), (std::vector<std::string>{"TextData:a.txt", "TextData:b.txt"}))
          << c.what << " " << id;
    }
    EXPECT_EQ(volume_files(), seeded_files + 2) << c.what;
    ITK_exit_module(TRUE);
  }
}

}  // namespace

namespace {

/* Without a DsetType column and DATASET TYPE the run stops at the first
** data line; the mode's help is the datasets usage. */
TEST_F(DatasetsUpload, NoDatasetTypeStopsTheRunAndTheHelpNamesTheMode) {
  EXPECT_EQ(upload("!~ItemID~DsetName\nP-1~doc\n"), 2) << out;
  EXPECT_TRUE(contains(out, "You must supply a 'Dataset Type' in the cfg or data file!\n")) << out;
  EXPECT_EQ(run("-h=DATASETS"), 0);
  EXPECT_TRUE(contains(out, "       DATASETS\n       ========\n")) << out;
  EXPECT_TRUE(contains(out, "(file)   -ds_type=DS_Type   ,  where DS_Type = Dataset Type\n"))
      << out;
}

}  // namespace

/* A revision holding several datasets of one name and type, one of another
** type and one of another name, while another revision holds one of the
** name too: the line finds the two of its own, notes the duplicates and
** adds the file to the one related last; traced or not, the rows are the same. */
TEST_F(DatasetsUpload, TheLastOfTheRevisionsDatasetsOfTheNameAndTypeIsFound) {
  const std::string header = "!~ItemID~RevID~DsetName~DsetType~File~FileRef\n";
  ASSERT_EQ(upload("CREATE ITEMS = ON\nCREATE DATASET = ON\nDUPLICATE DATASET NAMES = ON\n" + header +
                   "P-2~A~doc~TextDoc~a.txt~TextData\nP-1~A~doc~TextDoc~a.txt~TextData\n"
                   "P-1~A~note~TextDoc~a.txt~TextData\nP-1~A~doc~BinaryDoc~a.txt~BinaryData\n"
                   "P-1~A~doc~TextDoc~a.txt~TextData\n"),
            0)
      << out;
  read_store();
  std::vector<tag_t> held =
      qor_test::related_objects(qor_test::latest_rev_of(qor_test::item_of_id("P-1")), "ZANO_specification");
  ASSERT_EQ(held.size(), 4u);
  const tag_t last = held[3];
  ITK_exit_module(TRUE);

  const std::string update = "UPDATE DATASET = ON\n" + header + "P-1~A~doc~TextDoc~b.txt~TextData\n";
  ASSERT_EQ(upload(update), 0) << out;
  std::vector<std::string> rows = qor_test::result_rows(out);
  EXPECT_TRUE(contains(out, "[2] DUPLICATES FOUND")) << out;
  write("data.txt", update);
  ASSERT_EQ(run("-m=DATASETS -i=data.txt -debug=MAX", "DEBUG_FILE_NAME=trace.txt"), 0) << out;
  EXPECT_EQ(qor_test::result_rows(out), rows) << out;
  EXPECT_NE(read("trace.txt").find("QOR_REL_get_relations"), std::string::npos);
  EXPECT_EQ(repeat_file(), "");

  read_store();
  EXPECT_EQ(refs(last), (std::vector<std::string>{"TextData:a.txt", "TextData:b.txt", "TextData:b.txt"}));
  for (size_t i = 0; i < 3; i++) EXPECT_EQ(refs(held[i]).size(), 1u) << i;
}

namespace {

/* Without RELATION PARENT TYPE a header with ItemID and RevID hangs the
** dataset on the line's revision. A line that leaves its RevID empty names
** none: it is refused, and nothing is made, unless UPDATE LATEST REV is on,
** which gives the item's latest revision. */
TEST_F(DatasetsUpload, AnEmptyRevIdTakesTheLatestRevisionOnlyWithUpdateLatestRev) {
  write("items.txt", "!~ItemID~RevID\nS-1~A\nS-1~B\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string header = "!~ItemID~RevID~DsetName~DsetType~File~FileRef\n";
  ASSERT_EQ(upload("CREATE DATASET = ON\n" + header + "S-1~~d13~TextDoc~a.txt~TextData\n"), 0)
      << out;
  EXPECT_TRUE(contains(out, "NO PARENT, DATASET SKIPPED")) << out;
  EXPECT_EQ(repeat_file(), header + "S-1~~d13~TextDoc~a.txt~TextData\n");
  read_store();
  EXPECT_TRUE(datasets_named("d13").empty());
  ITK_exit_module(TRUE);

  ASSERT_EQ(upload("CREATE DATASET = ON\nUPDATE LATEST REV = ON\n" + header +
                   "S-1~~d13~TextDoc~a.txt~TextData\n"),
            0)
      << out;
  EXPECT_EQ(repeat_file(), "") << out;
  read_store();
  std::vector<tag_t> held = qor_test::related_objects(
      qor_test::latest_rev_of(qor_test::item_of_id("S-1")), "ZANO_specification");
  EXPECT_EQ(held, datasets_named("d13"));
  EXPECT_EQ(held.size(), 1u);
}

}  // namespace

/* A new dataset's relation to its parent made without its values (a value
** longer than the relation's attribute takes) is taken away again in a
** row of its own, RELATION REMOVED naming the relation, and the dataset
** and a parent the line made go with it: the line of one item and the line
** that searches its items by name. The paste and the creation count as
** failed, the line is repeated, and fed back with a value the relation
** takes, it makes the dataset under its relation once. */
TEST_F(DatasetsUpload, ADatasetRelationMadeWithoutItsValuesGoesWithTheLine) {
  write("approval.txt",
        "class Approval ZanoRelation\n"
        "attr Approval approver string max=32\n"
        "object BusinessType | name=Approval | kind=relation | storage_class=Approval\n");
  load_schema(dir.file("approval.txt"));
  write("items.txt", "!~ItemID~RevID~Name\nP-1~A~Gear\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string header = "!~ItemID~RevID~Name~DsetName~Approval:approver\n";
  const std::string too_long(40, 'x');
  struct Case {
    std::string what, options, line; /* the line without its value */
    const char *made;                /* the item the line makes, or none */
  } cases[] = {
      {"one item, found", "", "P-1~A~Gear~D1~", ""},
      {"one item, made", "CREATE ITEMS = ON\n", "N-1~A~Wheel~D2~", "N-1"},
      {"search, found", "SEARCH FOR ITEMS BY = NAME:Name\nUPDATE LATEST REV = ON\n", "~~Gear~D3~",
       ""},
      {"search, made", "SEARCH FOR ITEMS BY = NAME:Name\nUPDATE LATEST REV = ON\nCREATE ITEMS = ON\n",
       "N-4~~Axle~D4~",
       "N-4"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string options =
        "RELATION NAME = Approval\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n" + c.options;
    const std::string dataset = c.line.substr(c.line.size() - 3, 2);
    const std::string data = header + c.line + too_long + "\n";
    read_store();
    const size_t relations_before = qor_test::related_to_latest_rev("P-1", "Approval").size();
    ITK_exit_module(TRUE);
    ASSERT_EQ(upload(options + data), 0) << out << err;
    size_t removed_rows = 0;
    for (const std::string &row : qor_test::result_rows(out))
      removed_rows += row == "TextDoc " + dataset + " RELATION REMOVED - Approval";
    EXPECT_EQ(removed_rows, 1u) << out;
    EXPECT_EQ(count_of(out, "RELATION REMOVED"), 1u) << out;
    EXPECT_EQ(count_of(out, "DATASET REMOVED"), 1u) << out;
    EXPECT_EQ(count_of(out, "ITEM REMOVED"), c.made[0] != '\0' ? 1u : 0u) << out;
    EXPECT_TRUE(contains(read("data.log"), "is too long")) << read("data.log");
    EXPECT_EQ(repeat_file(), data) << out;
    EXPECT_EQ(summary_row(out, "Relations", "PASTED"),
              "Relations PASTED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
              "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    read_store();
    EXPECT_TRUE(datasets_named(dataset.c_str()).empty());
    EXPECT_EQ(qor_test::related_to_latest_rev("P-1", "Approval").size(), relations_before);
    if (c.made[0] != '\0') {
      EXPECT_EQ(qor_test::item_of_id(c.made), NULLTAG);
    }
    ITK_exit_module(TRUE);

    write("data.txt", options + header + c.line + "erin\n");
    ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
    EXPECT_EQ(repeat_file(), "") << out;
    read_store();
    const std::vector<tag_t> named = datasets_named(dataset.c_str());
    ASSERT_EQ(named.size(), 1u);
    const char *parent = c.made[0] != '\0' ? c.made : "P-1";
    const std::vector<tag_t> held = qor_test::related_to_latest_rev(parent, "Approval");
    ASSERT_EQ(std::count(held.begin(), held.end(), named[0]), 1);
    const tag_t rev = qor_test::latest_rev_of(qor_test::item_of_id(parent));
    EXPECT_EQ(qor_test::relation_text_value(rev, named[0], "Approval", "approver"), "erin");
    ITK_exit_module(TRUE);
  }
}

/* The FileRef cell names the reference of the line's file: a line with
** no File has nothing to take it, so it is refused with its error and its
** repeat line, and what it would make (its dataset, its new item) is not
** left behind. A line with a file beside it is done. */
TEST_F(DatasetsUpload, AFileRefWithoutFileRefusesTheLine) {
  write("items.txt", "!~ItemID~RevID~Name\nF-1~A~Gear\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options = "CREATE ITEMS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  const std::string header = "!~ItemID~RevID~DsetName~DsetType~File~FileRef\n";
  const std::string error =
      "No object of the line is of their kind: the values of FileRef are ignored!";
  struct Case {
    const char *what, *done, *refused; /* lines done first, then the refused ones */
    const char *item, *dataset;        /* the refused lines' new item and dataset */
    size_t refs;                       /* references the dataset holds afterwards */
  } cases[] = {
      {"found revision, new dataset", "", "F-1~A~fresh~~~TextData\n", nullptr, "fresh", 0},
      {"new item, new dataset", "", "N-1~A~fresh2~~~TextData\n", "N-1", "fresh2", 0},
      {"without parent", "", "~~fresh3~~~TextData\n", nullptr, "fresh3", 0},
      {"dataset of the previous line", "F-1~A~kept~~a.txt~TextData\n",
       "F-1~A~kept~~~TextData\n", nullptr, nullptr, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(upload(options + header + c.done + c.refused), 0) << out << err;
    const size_t refused = count_of(c.refused, "\n");
    EXPECT_EQ(count_of(out, "VALUES IGNORED (NO OBJECT OF THEIR KIND)"), refused) << out;
    EXPECT_EQ(count_of(read("data.log"), error), refused) << read("data.log");
    EXPECT_EQ(repeat_file(), header + c.refused) << out;
    EXPECT_TRUE(contains(out, "Finished with [" + std::to_string(refused) + "] error(s)!")) << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    read_store();
    if (c.item != nullptr) {
      EXPECT_EQ(qor_test::item_of_id(c.item), NULLTAG);
    }
    if (c.dataset != nullptr) {
      EXPECT_TRUE(datasets_named(c.dataset).empty());
    }
    if (c.refs != 0) {
      const std::vector<tag_t> kept = datasets_named("kept");
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(refs(kept[0]), std::vector<std::string>{"TextData:a.txt"});
    }
    ITK_exit_module(TRUE);
  }
}

/* The Volume cell names the volume the line's file goes into: a line with
** no File has no file to put there, so it is refused naming the column,
** with its repeat line, and the dataset it would make is not left behind;
** a found dataset stays as it was. A header with a Volume column and no
** File column stops the run at the header. */
TEST_F(DatasetsUpload, AVolumeWithoutFileRefusesTheLine) {
  write("items.txt", "!~ItemID~RevID~Name\nV-1~A~Gear\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options = "CREATE DATASET = ON\nUPDATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  ASSERT_EQ(upload(options + "!~ItemID~RevID~DsetName~File~FileRef\nV-1~A~kept~a.txt~TextData\n"),
            0)
      << out;
  const std::string header = "!~ItemID~RevID~DsetName~File~Volume\n";
  struct Case {
    const char *what, *line, *dataset; /* the dataset the line names */
    size_t datasets;                    /* datasets of that name afterwards */
  } cases[] = {
      {"new dataset", "V-1~A~fresh~~vol\n", "fresh", 0},
      {"found dataset", "V-1~A~kept~~vol\n", "kept", 1},
      {"without parent", "~~loose~~vol\n", "loose", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(upload(options + header + c.line), 0) << out << err;
    EXPECT_EQ(count_of(out, "VALUES IGNORED (NO OBJECT OF THEIR KIND)"), 1u) << out;
    EXPECT_TRUE(contains(read("data.log"),
                         "No object of the line is of their kind: the values of Volume are "
                         "ignored!"))
        << read("data.log");
    EXPECT_EQ(repeat_file(), header + c.line) << out;
    EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
    read_store();
    const std::vector<tag_t> held = datasets_named(c.dataset);
    EXPECT_EQ(held.size(), c.datasets);
    if (!held.empty()) {
      EXPECT_EQ(refs(held[0]), std::vector<std::string>{"TextData:a.txt"});
    }
    ITK_exit_module(TRUE);
  }
  /* with its file, the line is done and the file stored in that volume */
  ASSERT_EQ(upload(options + "FILE REF NAME = TextData\n" + header + "V-1~A~stored~a.txt~vol\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(out, "SET VOL (BY DATA FILE) = vol")) << out;
  EXPECT_EQ(repeat_file(), "") << out;

  EXPECT_EQ(upload(options + "!~ItemID~RevID~DsetName~Volume\nV-1~A~fresh~vol\n"), 2) << out;
  EXPECT_TRUE(contains(out, "The column 'Volume' at position 4 is not used in the DATASETS mode"))
      << out;
  read_store();
  EXPECT_TRUE(datasets_named("fresh").empty());
}

/* A header with a FileRef column and no File column gives no line a file
** to take its reference name: the run stops at the header, naming the
** column, before anything is made. */
TEST_F(DatasetsUpload, AFileRefColumnWithoutFileColumnStopsTheRun) {
  EXPECT_EQ(upload("CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~DsetName~DsetType~FileRef\n"
                   "free~~TextData\n"),
            2)
      << out;
  EXPECT_TRUE(contains(out, "The column 'FileRef' at position 3 is not used in the DATASETS mode"))
      << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  read_store();
  EXPECT_TRUE(datasets_named("free").empty());
}
