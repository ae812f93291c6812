/* Lines whose request was not carried out, or that got no row at all: each
** is an error of its own line, lands in the repeat file once and keeps the
** run from finishing successfully, while the lines around it are done with
** their rows (the rules of tests/support/line_accounting.h). The store is
** read back to show what was and was not made. A header that names a field
** twice is refused before any line, a value beyond the header's columns
** refuses its line, and a repeat file that could not be written is not
** reported as written. */
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "line_accounting.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/ae.h"
#include "velmora/imf.h"

using namespace qor_test;

namespace {

struct NotDoneCase {
  const char *name;                 /* the test's name */
  const char *arguments;            /* the mode and further arguments */
  std::string data;                 /* options, header, lines */
  std::vector<std::string> failing; /* its lines that must fail, as written */
  const char *row_word;             /* a word a result row must show ("" for none) */
};

/* Items S-1, S-2 and S-3 (revision A, named Part) are in every store. */
const NotDoneCase kCases[] = {
    /* the same item on the next line without a revision id is the item's
    ** own line: found (and updated) with its row, never left without one;
    ** the line after it repeats it and goes no further, so the name it
    ** gives, which the item does not hold, is refused */
    {"SameItemNoRevUpdateFull",
     "-m=UPDATE_FULL",
     "!~ItemID~RevID~Name\nS-3~A~first\nS-3~~second\nS-3~~third\n",
     {"S-3~~third"},
     "ITEM UPDATED"},
    {"SameItemNoRevUpdateCreate",
     "-m=UPDATE_CREATE",
     "!~ItemID~RevID~Name\nS-3~A~first\nS-3~~second\nS-3~~third\n",
     {"S-3~~third"},
     "ITEM UPDATED"},
    {"SameItemNoRevItems",
     "-m=ITEMS",
     "!~ItemID~RevID~Name\nS-3~A~Part\nS-3~~Part\n",
     {},
     "ITEM EXISTS"},
    /* a revision value on a line that names no revision is taken by no
    ** step: an error of its line, not an item found and done */
    {"UpdateOtherRevThenNoRev",
     "-m=UPDATE",
     "!~ItemID~RevID~RevName\nS-2~Z~x\nS-2~~x\n",
     {"S-2~Z~x", "S-2~~x"},
     "REV NOT FOUND"},
    /* a line of empty cells got no row at all */
    {"MfgLineOfEmptyCells",
     "-m=MFG -bf=parent_child",
     "!~ProcID~ProcRevID~OpID~OpRevID~OpType\nPR-1~A~OP-1~A~\n~~~~\n",
     {"~~~~"},
     "NOTHING DONE"},
    /* a search by name without a match, and creating off */
    {"SearchByNameFindsNothing",
     "",
     "CREATE ITEMS = OFF\nSEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name\n~~NoSuchName\n",
     {"~~NoSuchName"},
     "NO ITEMS FOUND"},
    /* a revision sequence the line asks for that may not be made */
    {"RevSeqNotCreated",
     "-m=UPDATE_FULL",
     "!~ItemID~RevID~RevSeqID~Name\nS-2~A~7~x\nS-1~A~~y\n",
     {"S-2~A~7~x"},
     "SEQ ID '7' NOT CREATED"},
    /* un-releasing on, releasing off, and a status named: the status step
    ** has nothing to do, which fails nothing */
    {"StatusStepAskedNothing",
     "-m=UPDATE_FULL",
     "UNRELEASE ITEMS = ON\n!~ItemID~RevID~Name~Status\nS-1~A~n1~Released\n",
     {},
     "ITEM UPDATED"},
    /* a dataset whose parent revision the line does not name */
    {"DatasetWithoutParentRevision",
     "-m=DATASETS",
     "CREATE DATASET = ON\nDATASET TYPE = "
     "TextDoc\n!~ItemID~RevID~DsetName\nS-1~~doc1\nS-2~A~doc2\n",
     {"S-1~~doc1"},
     "NO PARENT, DATASET SKIPPED"},
    /* a form line with a parent but no form name */
    {"FormWithParentNoName",
     "-m=CREATE_FORMS",
     "FORM TYPE = Form\n!~ItemID~RevID~FormName\nS-1~A~\nS-2~A~F1\n",
     {"S-1~A~"},
     "NO FORM NAME"},
};

class RowsNotDone : public UploadRun, public ::testing::WithParamInterface<NotDoneCase> {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    write("setup.txt", "object WorkflowTemplate | template_name=Review\n");
    std::string output, error;
    ASSERT_EQ(run_program("velmora/velmora_admin", "load-schema '" + dir.file("setup.txt") + "'",
                          store, dir, &output, &error),
              0)
        << error;
    write("items.txt", "!~ItemID~RevID~Name\nS-1~A~Part\nS-2~A~Part\nS-3~A~Part\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    ASSERT_EQ(read("items.rep"), "") << out;
  }
  void TearDown() override { ITK_exit_module(TRUE); }
};

TEST_P(RowsNotDone, LineIsDoneWithItsRowOrAnErrorAndRepeated) {
  const NotDoneCase &c = GetParam();
  write("data.txt", c.data);
  ASSERT_EQ(run("-i=data.txt " + std::string(c.arguments)), 0) << out << err;
  std::vector<std::string> broken = line_accounting_faults(
      c.arguments, c.data, out, read("data.log"), read("data.rep"), c.failing);
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  EXPECT_TRUE(contains(out, c.row_word)) << out;
}

INSTANTIATE_TEST_SUITE_P(Cases, RowsNotDone, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NotDoneCase> &case_info) {
                           return std::string(case_info.param.name);
                         });

/* What the store holds after the lines above: the item lines without a
** revision applied their values, and nothing was made for the lines that
** failed. */
class RowsNotDoneStore : public RowsNotDone {};

TEST_F(RowsNotDoneStore, StoreHoldsWhatTheRowsSay) {
  write("names.txt", "!~ItemID~RevID~Name\nS-3~A~first\nS-3~~second\nS-3~~third\n");
  ASSERT_EQ(run("-i=names.txt -m=UPDATE_FULL"), 0) << out << err;
  write("sets.txt",
        "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~~doc1\n");
  ASSERT_EQ(run("-i=sets.txt -m=DATASETS"), 0) << out << err;
  EXPECT_EQ(summary_row(out, "Datasets", "CREATED").find("Successfully: [1]"), std::string::npos)
      << out;
  read_store();
  /* the third line repeats the second: a skip its row names, its name refused */
  EXPECT_EQ(text_value(item_of_id("S-3"), "object_name"), "second");
  EXPECT_TRUE(objects_named("doc1", "TextDoc").empty());
}

/* A dataset that exists, with UPDATE DATASET off: a file the line names
** is not imported, and the line says so and fails. */
TEST_F(RowsNotDoneStore, FileOfAnExistingDatasetIsNotIgnoredSilently) {
  add_admin_volume();
  write("f0.txt", "first\n");
  write("f1.txt", "second\n");
  const std::string options = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  write("first.txt",
        options + "!~ItemID~RevID~DsetName~File~FileRef\nS-1~A~notes~f0.txt~TextData\n");
  ASSERT_EQ(run("-i=first.txt -m=DATASETS"), 0) << out << err;
  ASSERT_EQ(read("first.rep"), "") << out;
  const std::string data =
      options + "!~ItemID~RevID~DsetName~File~FileRef\nS-1~A~notes~f1.txt~TextData\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt -m=DATASETS"), 0) << out << err;
  std::vector<std::string> broken = line_accounting_faults(
      "DATASETS", data, out, read("data.log"), read("data.rep"), {"S-1~A~notes~f1.txt~TextData"});
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  EXPECT_TRUE(contains(out, "FILE NOT IMPORTED (UPDATE DATASET is OFF)")) << out;
  EXPECT_EQ(summary_row(out, "Files", "IMPORTED").find("Successfully: [1]"), std::string::npos)
      << out;
}

/* The names of the objects under the item's revision A by the
** specification and by the reference relation. */
static std::string held_by(const char *item_id) {
  std::string held = "spec:";
  tag_t rev = latest_rev_of(item_of_id(item_id));
  for (tag_t object : related_objects(rev, "ZANO_specification"))
    held += text_value(object, "object_name") + ",";
  held += " ref:";
  for (tag_t object : related_objects(rev, "ZANO_reference"))
    held += text_value(object, "object_name") + ",";
  return held;
}

/* A dataset or form under a parent is attached where the line asks, or
** not made: a new one with PASTE RELATIONS off or an owning group that is
** not there fails its line and makes nothing; one found under the line's
** relation is moved to the new relation the line names; a found form's row
** names it. */
TEST_F(RowsNotDoneStore, DatasetsAndFormsStandWhereTheLineAsks) {
  const std::string dataset = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  const std::string form = "FORM TYPE = Form\n";
  struct Case {
    const char *what, *mode;
    std::string seed, data;
    std::vector<std::string> failing;
    const char *row;     /* the start of a result row of the data's run */
    const char *item_id; /* the item the lines name */
    const char *held;    /* held_by(item_id) afterwards */
  } cases[] = {
      {"dataset, no paste", "-m=DATASETS", "",
       dataset + "PASTE RELATIONS = OFF\n!~ItemID~RevID~DsetName\nS-1~A~pdoc\n",
       {"S-1~A~pdoc"}, "TextDoc pdoc NOT CREATED (PASTE RELATIONS is OFF)", "S-1", "spec: ref:"},
      {"form, no paste", "-m=CREATE_FORMS", "",
       form + "PASTE RELATIONS = OFF\n!~ItemID~RevID~FormName\nS-1~A~pform\n", {"S-1~A~pform"},
       "Form pform NOT CREATED (PASTE RELATIONS is OFF)", "S-1", "spec: ref:"},
      {"dataset, no such default group", "-m=DATASETS", "",
       dataset + "DUPLICATE DATASET NAMES = ON\nDEFAULT GROUP = nogroup\n"
                 "!~ItemID~RevID~DsetName\nS-1~A~gdoc\n",
       {"S-1~A~gdoc"}, "TextDoc gdoc CREATE Failed", "S-1", "spec: ref:"},
      {"dataset moved", "-m=DATASETS", dataset + "!~ItemID~RevID~DsetName\nS-2~A~mdoc\n",
       dataset + "!~ItemID~RevID~DsetName~NewRelation\nS-2~A~mdoc~ZANO_reference\n", {},
       "TextDoc mdoc RELATION PASTED", "S-2", "spec: ref:mdoc,"},
      {"form moved", "-m=FORMS", form + "!~ItemID~RevID~FormName\nS-3~A~mform\n",
       form + "!~ItemID~RevID~FormName~NewRelation\nS-3~A~mform~ZANO_reference\n", {},
       "Form mform RELATION PASTED", "S-3", "spec: ref:mform,"},
      {"form found", "-m=CREATE_FORMS", form + "!~ItemID~RevID~FormName\nS-1~A~fform\n",
       form + "!~ItemID~RevID~FormName\nS-1~A~fform\n", {}, "Form fform FORM FOUND",
       "S-1", "spec:fform, ref:"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.seed.empty()) {
      write("seed.txt", c.seed);
      ASSERT_EQ(run("-i=seed.txt " + std::string(c.mode)), 0) << out << err;
      ASSERT_EQ(read("seed.rep"), "") << out;
    }
    write("data.txt", c.data);
    ASSERT_EQ(run("-i=data.txt " + std::string(c.mode)), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(c.mode, c.data, out, read("data.log"),
                                                             read("data.rep"), c.failing);
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    bool shown = false;
    for (const std::string &row : result_rows(out)) shown = shown || row.rfind(c.row, 0) == 0;
    EXPECT_TRUE(shown) << out;
    read_store();
    EXPECT_EQ(held_by(c.item_id), c.held) << out;
    ITK_exit_module(TRUE);
  }
  /* the failed lines made nothing, under no parent either */
  read_store();
  EXPECT_TRUE(objects_named("pdoc", "TextDoc").empty());
  EXPECT_TRUE(objects_named("gdoc", "TextDoc").empty());
  EXPECT_TRUE(objects_named("pform", "Form").empty());
}

/* The original file names of the references of the one dataset of the
** name, in order. */
static std::vector<std::string> dataset_files(const char *name) {
  std::vector<tag_t> datasets = objects_named(name, "TextDoc");
  EXPECT_EQ(datasets.size(), 1u) << name;
  std::vector<std::string> files;
  int count = 0;
  if (datasets.size() != 1 || AE_ask_dataset_ref_count(datasets[0], &count) != 0) return files;
  for (int i = 0; i < count; i++) {
    char ref_name[AE_reference_size_c + 1] = "", file_name[IMF_filename_size_c + 1] = "";
    int ref_type = 0;
    tag_t ref = NULLTAG;
    EXPECT_EQ(AE_find_dataset_named_ref(datasets[0], i, ref_name, &ref_type, &ref), 0);
    EXPECT_EQ(IMF_ask_original_file_name(ref, file_name), 0);
    files.push_back(file_name);
  }
  return files;
}

/* A file that is to replace a dataset's file whose reference cannot be
** removed is not added beside it: the dataset keeps its old file alone,
** the import counts as failed, and the line fed back replaces the file. */
TEST_F(RowsNotDoneStore, ReplacementWhoseOldFileStaysAddsNoSecondFile) {
  add_admin_volume();
  write("f0.txt", "first\n");
  write("f1.txt", "second\n");
  write("first.txt",
        "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n"
        "!~ItemID~RevID~DsetName~File~FileRef\nS-1~A~notes~f0.txt~TextData\n");
  ASSERT_EQ(run("-i=first.txt -m=DATASETS"), 0) << out << err;
  ASSERT_EQ(read("first.rep"), "") << out;
  const std::string options =
      "UPDATE DATASET = ON\nDATASET TYPE = TextDoc\nUPDATE FILE REF NAME = REPLACE REF\n"
      "FILE REF REPLACE OPTION = MATCH REF TYPE\n";
  const std::string data =
      options + "!~ItemID~RevID~DsetName~File~FileRef\nS-1~A~notes~f1.txt~TextData\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt -m=DATASETS", "VELMORA_FAIL_CALL=AE_remove_dataset_named_ref_by_tag"),
            0)
      << out << err;
  std::vector<std::string> broken = line_accounting_faults(
      "DATASETS", data, out, read("data.log"), read("data.rep"), {"S-1~A~notes~f1.txt~TextData"});
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  EXPECT_NE(summary_row(out, "Files", "IMPORTED").find("Successfully: [0]"), std::string::npos)
      << out;
  read_store();
  EXPECT_EQ(dataset_files("notes"), std::vector<std::string>{"f0.txt"});

  write("again.txt", options + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt -m=DATASETS"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(dataset_files("notes"), std::vector<std::string>{"f1.txt"});
}

/* A new dataset that cannot be attached and then not deleted either does
** not stay in the store: the line's work goes back, and the dataset counts
** as a failed creation, never as a success. */
TEST_F(RowsNotDoneStore, NewDatasetThatCannotBeRemovedLeavesNothing) {
  const std::string data =
      "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~d1\nS-2~A~d2\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt -m=DATASETS",
                "VELMORA_FAIL_CALL='GRM_create_relation#1,POM_delete_instances#1'"),
            0)
      << out << err;
  std::vector<std::string> broken =
      line_accounting_faults("DATASETS", data, out, read("data.log"), read("data.rep"), {"S-1~A~d1"});
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
            "Datasets CREATED - Successfully: [1], Failed: [1], Errors: [0]")
      << out;
  read_store();
  EXPECT_TRUE(objects_named("d1", "TextDoc").empty());
  EXPECT_EQ(objects_named("d2", "TextDoc").size(), 1u);
}

/* A value in a cell beyond the header's columns belongs to no column: the
** line is refused whole (in the items mode, a mode of its own and a BOM
** mode) and nothing of it is stored, while empty cells there (separators
** a line ends with) change nothing. */
TEST_F(RowsNotDoneStore, ValueBeyondTheHeadersColumnsRefusesTheLine) {
  const struct {
    const char *arguments;
    std::string data;
    std::vector<std::string> failing;
  } cases[] = {
      {"", "!~ItemID~RevID~Name\nC-1~A~one\nC-2~A~two~stray\nC-3~A~three~\nC-4~A~four~~\n",
       {"C-2~A~two~stray"}},
      {"-m=CREATE_FORMS", "FORM TYPE = Form\n!~ItemID~RevID~FormName\nS-1~A~F1~\nS-2~A~F2~~x\n",
       {"S-2~A~F2~~x"}},
      {"-m=BOM -bf=parent_child -vt=view",
       "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\nS-1~A~S-3~A~1\n", {"S-1~A~S-3~A~1"}},
  };
  for (const auto &c : cases) {
    write("data.txt", c.data);
    ASSERT_EQ(run("-i=data.txt " + std::string(c.arguments)), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        c.arguments, c.data, out, read("data.log"), read("data.rep"), c.failing);
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_TRUE(contains(read("data.log"), "more cells than the header's")) << out;
  }
  read_store();
  for (const char *made : {"C-1", "C-3", "C-4"}) EXPECT_NE(item_of_id(made), NULLTAG) << made;
  EXPECT_EQ(item_of_id("C-2"), NULLTAG);
  EXPECT_EQ(objects_named("F1", "Form").size(), 1u);
  EXPECT_TRUE(objects_named("F2", "Form").empty());
  EXPECT_EQ(structure_occurrences("S-1", "view").size(), 1u);
}

/* A known field, an object property or a column of a mode named twice in
** the header is a header error: nothing is read or made, and the run ends with 2. */
TEST_F(RowsNotDoneStore, FieldNamedTwiceInTheHeaderIsRefused) {
  load_schema(fixture_path("pom/classes.txt"));
  const struct {
    const char *arguments;
    const char *data;
    const char *message;
  } cases[] = {
      {"", "!~ItemID~RevID~Name~ItemID\nDH-2~A~second~DH-9\n",
       "Identifier 'ItemID' in header at position 4 is already at position 1"},
      {"", "!~ItemID~RevID~Item:object_desc~Item:object_desc\nDH-3~A~one~two\n",
       "Identifier 'Item:object_desc' in header at position 4 is already at position 3"},
      {"-m=POM",
       "CREATE POM OBJECTS = PomPart\n"
       "!~PomPart:part_code.KEY~PomPart:part_weight~PomPart:part_code.KEY\nP-1~2.5~P-9\n",
       "Identifier 'PomPart:part_code.KEY' in header at position 3 is already at position 1"},
      {"-m=MFG -bf=parent_child", "!~ProcID~ProcRevID~OpID~ProcRevID\nPR-1~A~OP-1~B\n",
       "Identifier 'ProcRevID' in header at position 4 is already at position 2"},
  };
  for (const auto &c : cases) {
    write("twice.txt", c.data);
    EXPECT_EQ(run("-i=twice.txt " + std::string(c.arguments)), 2) << out << err;
    EXPECT_TRUE(contains(out, c.message)) << out;
    EXPECT_TRUE(result_rows(out).empty()) << out;
  }
  read_store();
  for (const char *id : {"DH-2", "DH-3", "DH-9"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
}

}  // namespace
