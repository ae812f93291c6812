/* Lines of the projects, kivra, identifiers, datasets and workflow modes whose object
** is not found (and may not be made), or that repeat a key an earlier line
** failed on: each keeps its status word, is an error of its own line and
** lands in the repeat file, and the run does not finish successfully; the
** store is read back to show that nothing was made or assigned for them. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "line_accounting.h"
#include "mfg_store.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

using namespace qor_test;

namespace {

class LinesNotDone : public UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text("object IdContext | name=ERP\n"), 0);
    ASSERT_EQ(VELMORA_load_schema_text(read_file(fixture_path("pom/classes.txt")).c_str()), 0);
    VELMORA_close_store();
    /* an item, and an identifier pair on it that a later line may update */
    write("seed.txt",
          "CREATE ITEMS = ON\nALTERNATE ID CONTEXT = ERP\n"
          "!~ItemID~RevID~AlternateID~AlternateRevID\nD-1~A~Z-2~01\n");
    ASSERT_EQ(run("-i=seed.txt -m=IDENTIFIERS"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  static tag_t item(const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &found), 0) << id;
    return found;
  }
  /* The ids of the supplemental identifiers of the item's alternate
  ** identifier of the id, in stored order. */
  static std::vector<std::string> suppl_ids(const char *item_id, const char *id) {
    std::vector<std::string> ids;
    int n = 0, m = 0;
    tag_t *found = nullptr, *suppl = nullptr;
    EXPECT_EQ(IDFR_idfbl_find_altids(item(item_id), id, NULLTAG, &n, &found), 0);
    if (n == 1) {
      EXPECT_EQ(IDFR_list_suppl_identifiers(found[0], &m, &suppl), 0);
    }
    for (int i = 0; i < m; i++) {
      char *text = nullptr;
      EXPECT_EQ(IDFR_ask_id(suppl[i], &text), 0);
      ids.push_back(text != nullptr ? text : "");
      MEM_free(text);
    }
    MEM_free(suppl);
    MEM_free(found);
    return ids;
  }
  /* How many alternate identifiers of the id the item has. */
  static int altids(const char *item_id, const char *id) {
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(IDFR_idfbl_find_altids(item(item_id), id, NULLTAG, &n, &found), 0);
    MEM_free(found);
    return n;
  }
};

/* The row of the run that holds the text, "" for none. */
std::string row_with(const std::string &out, const std::string &text) {
  for (const std::string &row : result_rows(out))
    if (contains(row, text)) return row;
  return "";
}

TEST_F(LinesNotDone, NotFoundAndRepeatedBadKeysAreErrorsOfTheirLines) {
  const struct Case {
    const char *mode, *options, *header;
    std::vector<std::string> lines;
    /* each line's status word (a text of its row), in order, and the
    ** error it records: "" for a line that did its work, which has none
    ** and is not repeated */
    std::vector<std::string> words, errors;
    std::function<void()> stored; /* what the store holds afterwards */
  } cases[] = {
      {"PROJECTS",
       "CREATE PROJECTS = OFF\nCREATE ITEMS = ON\n",
       "!~ProjID~ItemID~RevID\n",
       {"NOPE~PJ-1~A", "NOPE~PJ-2~A"},
       {"PROJECT NOT FOUND", "SAME BAD PROJECT"},
       {"Could not find project [NOPE]!",
        "Project [NOPE] gave no usable project on an earlier line!"},
       [] {
         tag_t project = NULLTAG;
         EXPECT_EQ(PROJ_find("NOPE", &project), 0);
         EXPECT_EQ(project, NULLTAG);
         EXPECT_EQ(item("PJ-1"), NULLTAG); /* nothing made to assign */
         EXPECT_EQ(item("PJ-2"), NULLTAG);
       }},
      {"KIVRA",
       "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~IcsClassID~IcsAttr:1000\n",
       {"K-1~A~C999~x", "K-2~A~C999~x"},
       {"CLASS NOT FOUND", "SAME BAD CLASS"},
       {"Could not find class [C999]!", "Class [C999] was not found on an earlier line!"},
       [] {
         EXPECT_EQ(item("K-1"), NULLTAG);
         EXPECT_EQ(item("K-2"), NULLTAG);
       }},
      /* with CREATE IDFR REVS off a missing identifier is not made; the
      ** same one again is not tried */
      {"IDENTIFIERS",
       "CREATE IDFR REVS = OFF\nALTERNATE ID CONTEXT = ERP\n",
       "!~ItemID~RevID~AlternateID~AlternateRevID\n",
       {"D-1~A~X-8~01", "D-1~A~X-8~01"},
       {"NOT FOUND", "SAME BAD IDENTIFIER"},
       {"Identifier [X-8 - 01] not found and not created!",
        "Identifier [X-8 - 01] failed on an earlier line!"},
       [] { EXPECT_EQ(altids("D-1", "X-8"), 0); }},
      /* a failed update fails its own line only: the next line, with a
      ** valid owner, is worked on (both updates on: the owner columns are
      ** the supplemental identifier's too) */
      {"IDENTIFIERS",
       "UPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\nALTERNATE ID CONTEXT = ERP\n",
       "!~ItemID~RevID~AlternateID~AlternateRevID~AltIDOwner\n",
       {"D-1~A~Z-2~01~nobody", "D-1~A~Z-2~01~alice"},
       {"FAILED UPDATE IDENTIFIER", "UPDATED IDENTIFIER"},
       {"Cannot find user [nobody]", ""},
       [] {
         int n = 0;
         tag_t *found = nullptr;
         ASSERT_EQ(IDFR_idfbl_find_altids(item("D-1"), "Z-2", NULLTAG, &n, &found), 0);
         ASSERT_EQ(n, 1);
         EXPECT_EQ(text_value(tag_value(found[0], "owning_user"), "user_id"), "alice");
         MEM_free(found);
       }},
      /* a found identifier without the named revision, CREATE IDFR REVS
      ** off: the revision is not made, whatever else the line updates */
      {"IDENTIFIERS",
       "CREATE IDFR REVS = OFF\nUPDATE IDENTIFIERS = ON\nALTERNATE ID CONTEXT = ERP\n",
       "!~ItemID~RevID~AlternateID~AlternateRevID\n",
       {"D-1~A~Z-2~02", "D-1~A~Z-2~02"},
       {"IDENTIFIER REV NOT FOUND", "SAME BAD IDENTIFIER"},
       {"Identifier revision [Z-2 - 02] not found and not created!",
        "Identifier [Z-2 - 02] failed on an earlier line!"},
       [] { EXPECT_EQ(suppl_ids("D-1", "Z-2"), std::vector<std::string>{"01"}); }},
      /* the ProjID column of another mode names a missing project */
      {"ITEMS",
       "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~ProjID\n",
       {"PJ-3~A~NOPE", "PJ-4~A~NOPE"},
       {"PROJECT NOT FOUND", "SAME PROJECT"},
       {"Error assigning Item project!", "Error assigning Item project!"},
       [] {
         tag_t project = NULLTAG;
         EXPECT_EQ(PROJ_find("NOPE", &project), 0);
         EXPECT_EQ(project, NULLTAG);
       }},
      {"DATASETS",
       "CREATE DATASET = OFF\n",
       "!~ItemID~RevID~DsetName~DsetType\n",
       {"D-1~A~nope~TextDoc", "D-1~A~nope~TextDoc"},
       {"NOT FOUND", "SAME DATASET"},
       {"Could not find dataset [nope] and CREATE DATASET is OFF!",
        "Dataset [nope] was not found on an earlier line!"},
       [] { EXPECT_TRUE(objects_named("nope", "TextDoc").empty()); }},
      /* manufacturing objects of a type that is none, not found with their
      ** creation off, a repeat of a failed one, a context not found */
      {"MFG -bf=parent_child",
       "CREATE OPERATIONS = OFF\nCREATE PROCESS REVS = OFF\n",
       "!~ProcID~ProcRevID~OpID~OpRevID~OpType~ActName~ActType\n",
       {"PR-1~A~~~~~", "PR-1~B~~~~~", "PR-1~A~OP-9~A~~~", "PR-1~A~OP-9~A~~~",
        "PR-1~A~OP-8~A~NoOpType~~"},
       {"PR-1 / A PROCESS CREATED", "PR-1 / B REV NOT FOUND", "OP-9 / A NOT FOUND",
        "SAME BAD OP/REV", "OP-8 / A BAD/UNKNOWN TYPE"},
       {"", "Process revision 'B' not found and its creation is off!",
        "Operation 'OP-9' not found and its creation is off!",
        "The Operation [OP-9] failed on an earlier line: nothing done for it!",
        "'NoOpType' is no type of MEOP: Operation 'OP-8' not done!"},
       [] {
         EXPECT_EQ(item("OP-9"), NULLTAG);
         EXPECT_EQ(item("OP-8"), NULLTAG);
       }},
      {"MFG -bf=parent_child",
       "CREATE CC = OFF\n",
       "!~ProcID~ProcRevID~OpID~OpRevID~ActName~ActType~CCName\n",
       {"PR-2~A~OP-2~A~~~", "PR-2~A~OP-2~A~Cut~NoActType~", "~~~~~~NoCC"},
       {"OP-2 / A OP CREATED", "BAD/UNKNOWN TYPE", "NoCC CC NOT FOUND"},
       {"", "'NoActType' is no type of MEActivity: Activity 'Cut' not done!",
        "Could not find CC 'NoCC' and CREATE CC is off!"},
       [] {
         EXPECT_EQ(operation_activity("OP-2", "Cut"), NULLTAG);
         EXPECT_TRUE(objects_named("NoCC", "").empty());
       }},
      /* a form or a persistent object the line names, not there and not
      ** to be made */
      {"UPDATE_FORMS",
       "FORM TYPE = Form\n",
       "!~FormName~FormDesc\n",
       {"NOFORM~x"},
       {"FORM NOT FOUND"},
       {"Could not find form [NOFORM] and may not create it!"},
       [] { EXPECT_TRUE(objects_named("NOFORM", "Form").empty()); }},
      {"POM",
       "",
       "!~PomPart:part_code.KEY~PomPart:part_weight\n",
       {"NOPE~1.5"},
       {"NOT FOUND"},
       {"No 'PomPart' object matches the line's keys and CREATE is OFF!"},
       [] {}},
      {"WORKFLOW",
       "CREATE WF PROCESS = OFF\nUPDATE WF PROCESS = ON\n",
       "!~WFProcessName~ItemID~RevID\n",
       {"Nope review~D-1~A"},
       {"WF PROCESS NOT FOUND"},
       {"Could not find WF process 'Nope review'!"},
       [] { EXPECT_TRUE(objects_named("Nope review", "Job").empty()); }},
  };
  for (const Case &c : cases) {
    std::string data = std::string(c.options) + c.header, repeated = c.header;
    for (size_t i = 0; i < c.lines.size(); i++) {
      data += c.lines[i] + "\n";
      if (!c.errors[i].empty()) repeated += c.lines[i] + "\n";
    }
    write("data.txt", data);
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << c.mode << out << err;
    const std::string log = read("data.log");
    for (size_t i = 0; i < c.words.size(); i++) {
      std::string row = row_with(out, c.words[i]);
      EXPECT_NE(row, "") << c.mode << " " << c.words[i] << "\n" << out;
      EXPECT_EQ(contains(row, "(Errno "), !c.errors[i].empty())
          << c.mode << " " << c.words[i] << "\n" << out;
      EXPECT_TRUE(contains(log, c.errors[i])) << c.mode << " " << c.errors[i] << "\n" << log;
    }
    EXPECT_EQ(read("data.rep"), repeated) << c.mode << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << c.mode << out;
    read_store();
    c.stored();
    ITK_exit_module(TRUE);
  }
}

/* A line whose revision id is too long to name a revision is refused; the
** line after it that names the item of the line before it again is a line
** of its own, found and worked on, not a repeat of the refused line. Each
** mode that looks its item up per line. */
TEST_F(LinesNotDone, LineAfterARefusedIdIsNotTakenForItsRepeat) {
  const std::string long_rev(129, 'L');
  struct Case {
    const char *mode, *options, *header;
    std::vector<std::string> lines; /* the second one is refused */
    std::function<void()> stored;
  } cases[] = {
      {"IDENTIFIERS",
       "CREATE ITEMS = ON\nCREATE REVS = ON\nALTERNATE ID CONTEXT = ERP\n",
       "!~ItemID~RevID~AlternateID~AlternateRevID\n",
       {"G-1~A~G-11~01", "G-2~" + long_rev + "~G-21~01", "G-1~A~G-12~01"},
       [] { EXPECT_EQ(altids("G-1", "G-12"), 1); }},
      {"DATASETS",
       "CREATE ITEMS = ON\nCREATE DATASET = ON\n",
       "!~ItemID~RevID~DsetName~DsetType\n",
       {"G-3~A~first~TextDoc", "G-4~" + long_rev + "~second~TextDoc", "G-3~A~third~TextDoc"},
       [] {
         EXPECT_EQ(objects_named("third", "TextDoc").size(), 1u);
         EXPECT_TRUE(objects_named("second", "TextDoc").empty());
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    std::string data = std::string(c.options) + c.header;
    for (const std::string &line : c.lines) data += line + "\n";
    write("data.txt", data);
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    const std::string log = read("data.log"), repeat = read("data.rep");
    EXPECT_EQ(repeat, c.header + c.lines[1] + "\n") << out;
    std::vector<std::string> broken =
        line_accounting_faults(c.mode, data, out, log, repeat, {c.lines[1]});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_FALSE(contains(out, "SAME BAD OBJECT")) << out;
    read_store();
    c.stored();
    EXPECT_EQ(item_of_id("G-2"), NULLTAG);
    EXPECT_EQ(item_of_id("G-4"), NULLTAG);
    ITK_exit_module(TRUE);
  }
}

/* A mode whose lines make or find no object of a kind reads none of its
** columns: the items, projects, identifiers, kivra and datasets modes make
** no BOM line and no manufacturing object; the items, projects and
** datasets modes no alternate identifier and no classification, the
** identifiers and kivra modes none of each other's; the identifiers, kivra
** and projects modes no form or dataset; the items mode no collaboration
** context; the workflow mode none of these (it attaches collaboration
** contexts, no other manufacturing object) and no form or dataset; the
** forms modes, under each of their names, no dataset. A header with such
** a column (a quantity, a sequence number, an occurrence quantity, a
** child, a process, an operation, a work area, a structure context, an
** alternate id, a class, a form, a dataset) stops the run at the header
** with exit code 2, naming the column and the mode, before any line is
** read: no rows, nothing made. The same line under the header without the
** column is done. */
TEST_F(LinesNotDone, ColumnsOfOtherModesObjectsStopTheRun) {
  ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
  ASSERT_EQ(
      VELMORA_load_schema_text(
          "object ClassificationClass | class_id=C100 | class_name=Bolts | attr_ids=[1000]\n"),
      0);
  VELMORA_close_store();
  auto project = [](const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(PROJ_find(id, &found), 0) << id;
    return found;
  };
  const char *projects = "CREATE ITEMS = ON\nCREATE PROJECTS = ON\n";
  const char *identifiers = "CREATE ITEMS = ON\nALTERNATE ID CONTEXT = ERP\n";
  const char *datasets = "CREATE ITEMS = ON\nCREATE DATASET = ON\n";
  const char *forms = "CREATE ITEMS = ON\nFORM TYPE = Form\n";
  struct Case {
    const char *mode, *options, *columns; /* the header's last column takes the value */
    const char *cells, *value;
    const char *made, *project; /* the item (and project) the line makes without the column */
  } cases[] = {
      {"IDENTIFIERS", identifiers, "ItemID~RevID~AlternateID~AlternateRevID~DsetName",
       "V-1~A~Y-1~01~", "X", "V-1", nullptr},
      {"KIVRA", "CREATE ITEMS = ON\n", "ItemID~RevID~IcsClassID~IcsAttr:1000~FormName",
       "V-2~A~C100~M4~", "X", "V-2", nullptr},
      /* the other's columns: a classification's, an alternate identifier's */
      {"IDENTIFIERS", identifiers, "ItemID~RevID~AlternateID~AlternateRevID~IcsClassID",
       "V-4~A~Y-4~01~", "X", "V-4", nullptr},
      {"KIVRA", "CREATE ITEMS = ON\n", "ItemID~RevID~IcsClassID~IcsAttr:1000~AlternateID",
       "V-5~A~C100~M4~", "X", "V-5", nullptr},
      {"PROJECTS", projects, "ProjID~ItemID~RevID~ChildID", "VP-1~V-3~A~", "X", "V-3", "VP-1"},
      {"PROJECTS", projects, "ProjID~ItemID~RevID~Qty", "BP-1~B-1~A~", "2", "B-1", "BP-1"},
      {"PROJECTS", projects, "ProjID~ItemID~RevID~ProcID", "BP-2~B-2~A~", "P-7", "B-2", "BP-2"},
      {"IDENTIFIERS", identifiers, "ItemID~RevID~AlternateID~AlternateRevID~SeqNo", "B-3~A~Y-3~01~",
       "10", "B-3", nullptr},
      {"IDENTIFIERS", identifiers, "ItemID~RevID~AlternateID~AlternateRevID~OpID", "B-4~A~Y-4~01~",
       "O-1", "B-4", nullptr},
      {"KIVRA", "CREATE ITEMS = ON\n", "ItemID~RevID~IcsClassID~IcsAttr:1000~OccQty",
       "B-5~A~C100~M4~", "3", "B-5", nullptr},
      {"KIVRA", "CREATE ITEMS = ON\n", "ItemID~RevID~IcsClassID~IcsAttr:1000~WorkID",
       "B-6~A~C100~M4~", "W-1", "B-6", nullptr},
      {"ITEMS", "", "ItemID~RevID~AlternateID", "B-7~A~", "Y-7", "B-7", nullptr},
      {"ITEMS", "", "ItemID~RevID~IcsClassID", "B-8~A~", "C100", "B-8", nullptr},
      {"ITEMS", "", "ItemID~RevID~CCName", "B-11~A~", "Press", "B-11", nullptr},
      {"ITEMS", "", "ItemID~RevID~CCDesc", "B-12~A~", "Line one", "B-12", nullptr},
      {"UPDATE_CREATE", "", "ItemID~RevID~Qty", "B-13~A~", "2", "B-13", nullptr},
      {"PROJECTS", projects, "ProjID~ItemID~RevID~AlternateID", "BP-9~B-9~A~", "Y-9", "B-9",
       "BP-9"},
      {"PROJECTS", projects, "ProjID~ItemID~RevID~IcsClassID", "BP-10~B-10~A~", "C100", "B-10",
       "BP-10"},
      {"DATASETS", datasets, "ItemID~RevID~DsetName~DsetType~Qty", "DQ-1~A~D1~TextDoc~", "2",
       "DQ-1", nullptr},
      {"DATASETS", datasets, "ItemID~RevID~DsetName~DsetType~AlternateID", "DQ-2~A~D2~TextDoc~",
       "Y-2", "DQ-2", nullptr},
      {"DATASETS", datasets, "ItemID~RevID~DsetName~DsetType~IcsClassID", "DQ-3~A~D3~TextDoc~",
       "C100", "DQ-3", nullptr},
      {"WORKFLOW", "CREATE ITEMS = ON\n", "WFProcessName~WFProcessTpl~ItemID~RevID~Qty",
       "R-1~BasicReview~WQ-1~A~", "2", "WQ-1", nullptr},
      {"WORKFLOW", "CREATE ITEMS = ON\n", "WFProcessName~WFProcessTpl~ItemID~RevID~FormName",
       "R-2~BasicReview~WQ-2~A~", "F-2", "WQ-2", nullptr},
      {"WORKFLOW", "CREATE ITEMS = ON\n", "WFProcessName~WFProcessTpl~ItemID~RevID~DsetName",
       "R-3~BasicReview~WQ-3~A~", "D-3", "WQ-3", nullptr},
      {"WORKFLOW", "CREATE ITEMS = ON\n", "WFProcessName~WFProcessTpl~ItemID~RevID~AlternateID",
       "R-4~BasicReview~WQ-4~A~", "Y-4", "WQ-4", nullptr},
      {"WORKFLOW", "CREATE ITEMS = ON\n", "WFProcessName~WFProcessTpl~ItemID~RevID~IcsClassID",
       "R-5~BasicReview~WQ-5~A~", "C100", "WQ-5", nullptr},
      {"WORKFLOW", "CREATE ITEMS = ON\n", "WFProcessName~WFProcessTpl~ItemID~RevID~ProcID",
       "R-6~BasicReview~WQ-6~A~", "V9", "WQ-6", nullptr},
      {"WORKFLOW", "CREATE ITEMS = ON\n", "WFProcessName~WFProcessTpl~ItemID~RevID~SCName",
       "R-7~BasicReview~WQ-7~A~", "S-7", "WQ-7", nullptr},
      {"FORMS", forms, "ItemID~RevID~FormName~FormDesc~DsetName", "FQ-1~A~F1~d~", "D-1", "FQ-1",
       nullptr},
      {"CREATE_FORMS", forms, "ItemID~RevID~FormName~FormDesc~Qty", "FQ-2~A~F2~d~", "2", "FQ-2",
       nullptr},
  };
  for (const Case &c : cases) {
    const std::string columns = c.columns;
    const std::string column = columns.substr(columns.rfind('~') + 1);
    const size_t position = count_of(columns, "~") + 1;
    SCOPED_TRACE(std::string(c.mode) + " " + column);
    write("data.txt", std::string(c.options) + "!~" + columns + "\n" + c.cells + c.value + "\n");
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 2) << out << err;
    const std::string mode = std::string(c.mode) == "UPDATE_CREATE" ? "ITEMS" : c.mode;
    EXPECT_TRUE(contains(out, other_modes_columns_stop(mode, column, position, column))) << out;
    EXPECT_TRUE(result_rows(out).empty()) << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    read_store();
    EXPECT_EQ(item(c.made), NULLTAG);
    if (c.project != nullptr) {
      EXPECT_EQ(project(c.project), NULLTAG);
    }
    ITK_exit_module(TRUE);

    const std::string without = std::string(c.cells).substr(0, std::strlen(c.cells) - 1);
    write("data.txt", std::string(c.options) + "!~" + columns.substr(0, columns.rfind('~')) +
                          "\n" + without + "\n");
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    EXPECT_EQ(read("data.rep"), "") << out;
    read_store();
    EXPECT_NE(item(c.made), NULLTAG);
    if (c.project != nullptr) {
      EXPECT_NE(project(c.project), NULLTAG);
    }
    ITK_exit_module(TRUE);
  }
}

}  // namespace
