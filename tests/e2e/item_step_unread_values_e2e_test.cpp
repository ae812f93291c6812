/* The values that the item step of a line in another mode than the items
** mode would take nowhere: project values beside an empty ProjID, workflow
** values beside an empty WFProcessName, an id mapping beside a named
** ItemID. Each mode whose lines run the item step refuses such a line
** before anything of it is looked up: a row naming nothing done, an error
** naming the columns, one repeat copy, nothing made. A line after it
** without such values is done as usual, whatever the refused line was. */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "upload_run.h"
#include "velmora/item.h"
#include "velmora/itk.h"

using namespace qor_test;

namespace {

class ItemStepUnreadValues : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }
  /* A fresh store with an identifier context, a classification class and
  ** a default volume for admin's imports (in the folder "vol", kept). */
  void fresh_store_of_every_mode() {
    ITK_exit_module(TRUE);
    fresh_store();
    write("schema.txt",
          "object IdContext | name=ERP\n"
          "object ClassificationClass | class_id=BRK | class_name=Brackets | attr_ids=[1100]\n");
    load_schema(dir.file("schema.txt"));
    mkdir(dir.file("vol").c_str(), 0700);
    for (std::string command : {"add-volume vol '" + dir.file("vol") + "'",
                                std::string("default-volume user admin vol")}) {
      std::string output, error;
      ASSERT_EQ(run_program("velmora/velmora_admin", command, store, dir, &output, &error), 0)
          << command << error;
    }
  }
};

const char kNoProject[] = "VALUES IGNORED (NO PROJECT ID)";
const char kNoProcess[] = "VALUES IGNORED (NO WF PROCESS NAME)";
const char kProjNameIgnored[] = "The line names no project: the values of ProjName are ignored!";
const char kDescIgnored[] =
    "The line names no workflow process: the values of WFProcessDesc are ignored!";
const char kDatasetOptions[] =
    "CREATE ITEMS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\nFILE REF NAME = TextData\n";

TEST_F(ItemStepUnreadValues, RefuseTheLineInEveryModeThatRunsTheItemStep) {
  struct Case {
    const char *mode;    /* the mode arguments */
    const char *seed;    /* an items-mode file run first, or "" */
    const char *options; /* the option lines above the header */
    const char *header;
    const char *refused; /* the lines refused, each of one note below */
    const char *plain;   /* a line without such values, done */
    std::vector<std::string> notes, log_texts;
    std::vector<const char *> absent; /* items the refused lines would have made */
    const char *made;                 /* an item the plain line made or found */
    const char *summary_label, *summary; /* the plain line's count alone */
  };
  const Case cases[] = {
      {"-m=DATASETS", "", kDatasetOptions,
       "!~ItemID~RevID~DsetName~File~ProjID~ProjName~WFProcessName~WFProcessDesc\n",
       "UV-D1~A~Notes~notes.txt~~Proj two~~\nUV-D2~A~Notes~notes.txt~~~~desc only\n",
       "UV-D3~A~Notes~notes.txt~~~~\n", {kNoProject, kNoProcess},
       {kProjNameIgnored, kDescIgnored}, {"UV-D1", "UV-D2"}, "UV-D3", "Datasets",
       "Datasets CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
      {"-m=DATASETS", "", "AUTO GENERATE ITEM ID = ON\nCREATE ITEMS = ON\nCREATE DATASET = ON\n"
                          "DATASET TYPE = TextDoc\nFILE REF NAME = TextData\n",
       "!~ItemID~RevID~DsetName~File~AutoItemIDMapping\n", "UV-A1~A~Notes~notes.txt~SRC-1\n",
       "UV-A2~A~Notes~notes.txt~\n", {"VALUES IGNORED (ID NOT GENERATED)"},
       {"The line names its item id, so none is generated: the value of AutoItemIDMapping is "
        "ignored!"},
       {"UV-A1"}, "UV-A2", "Datasets",
       "Datasets CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
      {"-m=IDENTIFIERS", "", "CREATE ITEMS = ON\nCREATE REVS = ON\nALTERNATE ID CONTEXT = ERP\n",
       "!~ItemID~RevID~AlternateID~AlternateRevID~ProjID~ProjName~WFProcessName~WFProcessDesc\n",
       "UV-I1~A~ERP-1~01~~Proj two~~\nUV-I2~A~ERP-2~01~~~~desc only\n", "UV-I3~A~ERP-3~01~~~~\n",
       {kNoProject, kNoProcess}, {kProjNameIgnored, kDescIgnored}, {"UV-I1", "UV-I2"}, "UV-I3",
       "Identifiers", "Identifiers CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
      {"-m=KIVRA", "", "CREATE ITEMS = ON\nCREATE REVS = ON\n",
       "!~ItemID~RevID~IcsClassID~ProjID~ProjName~WFProcessName~WFProcessDesc\n",
       "UV-K1~A~BRK~~Proj two~~\nUV-K2~A~BRK~~~~desc only\n", "UV-K3~A~BRK~~~~\n",
       {kNoProject, kNoProcess}, {kProjNameIgnored, kDescIgnored}, {"UV-K1", "UV-K2"}, "UV-K3",
       "KivraICO", "KivraICO CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
      {"-m=CREATE_FORMS", "!~ItemID~RevID\nUV-F1~A\nUV-F2~A\nUV-F3~A\n", "",
       "!~ItemID~RevID~FormName~FormType~ProjID~ProjName~WFProcessName~WFProcessDesc\n",
       "UV-F1~A~Form one~Form~~Proj two~~\nUV-F2~A~Form two~Form~~~~desc only\n",
       "UV-F3~A~Form three~Form~~~~\n", {kNoProject, kNoProcess},
       {kProjNameIgnored, kDescIgnored}, {}, "UV-F3", "Forms",
       "Forms CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
      /* a refused line of a parent leaves the parent's next line alone */
      {"-m=BOM -bf=parent_child", "", "CREATE ITEMS = ON\nCREATE REVS = ON\n",
       "!~ItemID~RevID~ChildID~ChildRev~Qty~ProjID~ProjName~WFProcessName~WFProcessDesc\n",
       "UV-B1~A~UV-B2~A~1~~Proj two~~\nUV-B4~A~UV-B5~A~1~~~~desc only\n",
       "UV-B1~A~UV-B3~A~1~~~~\n", {kNoProject, kNoProcess}, {kProjNameIgnored, kDescIgnored},
       {"UV-B2", "UV-B4", "UV-B5"}, "UV-B3", "Occs",
       "Occs CREATED - Successfully: [1], Failed: [2], Errors: [0]"},
      {"-m=PROJECTS", "", "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n",
       "!~ProjID~ItemID~RevID~WFProcessName~WFProcessDesc\n", "UV-PRJ~UV-P1~A~~desc only\n",
       "UV-PRJ~UV-P2~A~~\n", {kNoProcess}, {kDescIgnored}, {"UV-P1"}, "UV-P2", "Projects",
       "Projects CREATED - Successfully: [1], Failed: [0]"},
      {"-m=WORKFLOW", "!~ItemID~RevID\nUV-W1~A\nUV-W2~A\n", "UPDATE WF PROCESS = ON\n",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~ProjID~ProjName\n",
       "UV review~BasicReview~UV-W1~A~~Proj two\n", "UV other~BasicReview~UV-W2~A~~\n",
       {kNoProject}, {kProjNameIgnored}, {}, "UV-W2", "WFProcess",
       "WFProcess CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode + std::string(" ") + c.header);
    fresh_store_of_every_mode();
    write("notes.txt", "notes\n");
    if (c.seed[0] != '\0') {
      write("seed.txt", c.seed);
      ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
    }
    write("data.txt", std::string(c.options) + c.header + c.refused + c.plain);
    ASSERT_EQ(run(std::string("-i=data.txt ") + c.mode), 0) << out << err;
    expect_values_refused("data", c.notes, c.log_texts, std::string(c.header) + c.refused);
    EXPECT_EQ(summary_row(out, c.summary_label, "CREATED"), c.summary) << out;
    read_store();
    for (const char *id : c.absent) {
      tag_t item = NULLTAG;
      EXPECT_EQ(ITEM_find_item(id, &item), 0) << id;
      EXPECT_EQ(item, NULLTAG) << id;
    }
    tag_t made = NULLTAG;
    EXPECT_EQ(ITEM_find_item(c.made, &made), 0);
    EXPECT_NE(made, NULLTAG) << c.made << out;
  }
}

/* A BOM line generates an id only for a parent whose ItemID cell is empty
** (each such line starts a parent of its own); its child is the one the
** ChildID cell names. So an id mapping goes into the new-ids log beside
** the generated parent's id, child line or parent alone, while a line
** that names its parent has no id generated: its mapping refuses it,
** child line or parent alone, before anything is looked up (the note, an
** error naming the column, one repeat copy, nothing made). */
TEST_F(ItemStepUnreadValues, BomIdMappingOnlyBesideAGeneratedParent) {
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Qty~AutoItemIDMapping\n",
                    refused = "UV-M1~A~UV-M2~A~1~SRC-1\nUV-M3~A~~~~SRC-2\n";
  write("data.txt",
        "AUTO GENERATE ITEM ID = ON\nAUTO GENERATE BASIC ITEM ID = ON\nCREATE ITEMS = ON\n"
        "CREATE REVS = ON\n" +
            header + refused + "~A~UV-M4~A~1~SRC-3\n~A~~~~SRC-4\nUV-M5~A~UV-M6~A~1~\n");
  ASSERT_EQ(run("-i=data.txt -m=BOM -bf=parent_child"), 0) << out << err;
  const char kNote[] = "VALUES IGNORED (ID NOT GENERATED)";
  EXPECT_EQ(count_of(out, kNote), 2u) << out;
  expect_values_refused("data", {}, {}, header + refused);
  EXPECT_EQ(count_of(read("data.log"),
                     "The line names its item id, so none is generated: the value of "
                     "AutoItemIDMapping is ignored!"),
            2u)
      << read("data.log");
  EXPECT_EQ(read("data_new_ids.log"), "000001~SRC-3\n000002~SRC-4\n");
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [2], Failed: [1], Errors: [0]")
      << out;
  read_store();
  for (const char *id : {"UV-M1", "UV-M2", "UV-M3"}) {
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &item), 0) << id;
    EXPECT_EQ(item, NULLTAG) << id;
  }
  for (const char *id : {"000001", "000002", "UV-M4", "UV-M5", "UV-M6"}) {
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &item), 0) << id;
    EXPECT_NE(item, NULLTAG) << id << out;
  }
}

}  // namespace
