/* The upload program at its header line and at its end: the settings
** report, the bypass that a column asks for, and the summary report. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora_fixture.h"

using namespace qor_test;

namespace {

class RunSetup : public UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    /* an Owner column changes system data: the run asks for bypass */
    write("data.txt", "!~ItemID~RevID~Owner\nP-1~A~alice\n");
  }
  int upload_as(const std::string &user, const std::string &data = "data.txt") {
    return run_as(user, "-i=" + data);
  }
  std::string log() { return read("data.log"); }
};

}  // namespace

/* An ordinary user cannot have the bypass: the run stops before any data
** line, as a fatal error, after the settings report was written. */
TEST_F(RunSetup, BypassRefusedForAnOrdinaryUser) {
  EXPECT_EQ(upload_as("alice"), 2);
  EXPECT_TRUE(contains(out,
                       "\n** ERROR: Unable to activate bypass for ITEMS (Set Owner.).\n"
                       "          Run program as user with SA/DBA privelage - exiting **\n\n"
                       "Logging out...\nLogged out.\nand Exiting...\n"));
  EXPECT_FALSE(contains(out, "Summary Report"));
  std::string text = log();
  EXPECT_TRUE(contains(text, "\nConfiguration settings:\n\n  << GENERAL Settings >>\n\n"));
  EXPECT_FALSE(contains(text, "Turning on bypass"));
}

/* SET BYPASS = OFF wins over the column's request: the run goes on. */
TEST_F(RunSetup, BypassTurnedOffByAnOptionLine) {
  write("off.txt", "SET BYPASS = OFF\n!~ItemID~RevID~Owner\nP-1~A~alice\n");
  EXPECT_EQ(upload_as("alice", "off.txt"), 0);
  EXPECT_TRUE(contains(out, "Bypass turned OFF in config file!\n\n"));
  EXPECT_TRUE(contains(read("off.log"), "     SET BYPASS (ON|OFF)                 =  [OFF]\n"));
}

/* An administrator gets it, announced in the log; the run ends with the
** summary report on standard output and in the log. */
TEST_F(RunSetup, BypassForAnAdministratorAndTheSummary) {
  EXPECT_EQ(upload_as("admin"), 0);
  std::string text = log();
  EXPECT_TRUE(contains(text, "Turning on bypass for ITEMS and Set Owner.... (for user admin)\n\n"));
  EXPECT_FALSE(contains(out, "Turning on bypass"));
  /* the items mode's create rows are printed whatever their counts */
  for (const std::string &report : {out, text}) {
    size_t heading = report.find("\nSummary Report\n==============\n");
    size_t items = report.find("\nItems            CREATED          - Successfully: [", heading);
    size_t revs = report.find("\nRevs             CREATED          - Successfully: [", items);
    EXPECT_NE(heading, std::string::npos);
    EXPECT_NE(items, std::string::npos);
    EXPECT_NE(revs, std::string::npos);
  }
}

/* A FolderContents column names a folder whose contents only the workflow
** mode reads, and a FolderPath column beside a Folder column names no
** line's folder (the Folder cell does): in every other mode, and in every
** mode, the header stops the run with exit code 2, naming the column and
** the mode, before any line is loaded. So do the Level, VariantOption,
** OptionDesc and OptionValues columns, which no mode reads, the
** CheckOutID and CheckOutReason columns of a run without CREATE CICO,
** which checks nothing out, and the RelationName column of the projects,
** workflow, items, identifiers and kivra modes, which relate no objects. */
TEST_F(RunSetup, ColumnTheModeDoesNotReadStopsTheRun) {
  const struct {
    const char *mode, *data, *message;
  } cases[] = {
      {"ITEMS", "!~ItemID~RevID~FolderContents\nFC-1~A~Stuff\n",
       "The column 'FolderContents' at position 3 is not used in the ITEMS mode"},
      {"MFG", "!~ProcID~ProcRevID~FolderContents\nFC-2~A~Stuff\n",
       "The column 'FolderContents' at position 3 is not used in the MFG mode"},
      {"FOLDER_INSERT", "TOP FOLDER = Imports\n!~ItemID~Folder~FolderContents\nFC-3~Bins~Stuff\n",
       "The column 'FolderContents' at position 3 is not used in the FOLDER_INSERT mode"},
      {"RELATIONS", "!~ItemID~ChildID~RelationName~FolderContents\nFC-4~FC-5~ZANO_reference~S\n",
       "The column 'FolderContents' at position 4 is not used in the RELATIONS mode"},
      {"ITEMS", "!~ItemID~RevID~Folder~FolderPath\nFP-1~A~FX~FY/FZ\n",
       "The column 'FolderPath' at position 4 is not used in the ITEMS mode: its values would be "
       "ignored (the Folder column names the line's folder)"},
      {"BOM", "!~ParentID~ParentRev~ChildID~ChildRev~FolderPath~Folder\nFP-2~A~FP-3~A~FY~FX\n",
       "The column 'FolderPath' at position 5 is not used in the BOM mode"},
      {"MFG", "!~ProcID~ProcRevID~Folder~FolderPath\nFP-4~A~FX~FY\n",
       "The column 'FolderPath' at position 4 is not used in the MFG mode"},
      {"ITEMS", "!~ItemID~RevID~Level\nLV-1~A~2\n",
       "The column 'Level' at position 3 is not used in the ITEMS mode: its values would be "
       "ignored (no mode reads it)"},
      {"BOM", "!~ParentID~ParentRev~ChildID~ChildRev~VariantOption\nLV-2~A~LV-3~A~Size\n",
       "The column 'VariantOption' at position 5 is not used in the BOM mode: its values would "
       "be ignored (no mode reads it)"},
      {"FORMS", "FORM TYPE = Form\n!~FormName~FormDesc~OptionDesc\nLV-4~d~x\n",
       "The column 'OptionDesc' at position 3 is not used in the FORMS mode"},
      {"WORKFLOW",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~OptionValues\nLV-5~BasicReview~LV-6~A~S\n",
       "The column 'OptionValues' at position 5 is not used in the WORKFLOW mode"},
      {"ITEMS", "!~ItemID~RevID~CheckOutReason\nCO-1~A~why\n",
       "The column 'CheckOutReason' at position 3 is not used in the ITEMS mode: its values would "
       "be ignored (CREATE CICO is OFF: no object of the run is checked out)"},
      {"BOM",
       "CREATE CICO = OFF\n!~ParentID~ParentRev~ChildID~ChildRev~CheckOutReason~CheckOutID\n"
       "CO-2~A~CO-3~A~why~C1\n",
       "The column 'CheckOutReason' at position 5 is not used in the BOM mode"},
      /* only a generated item id is logged with its mapping */
      {"ITEMS", "!~ItemID~RevID~AutoItemIDMapping\nAM-3~A~SRC-3\n",
       "The column 'AutoItemIDMapping' at position 3 is not used in the ITEMS mode: its values "
       "would be ignored (AUTO GENERATE ITEM ID is OFF: no item id of the run is generated)"},
      {"BOM", "!~ParentID~ParentRev~ChildID~ChildRev~AutoItemIDMapping\nAM-4~A~AM-5~A~S\n",
       "The column 'AutoItemIDMapping' at position 5 is not used in the BOM mode"},
      /* no step of the manufacturing mode releases anything */
      {"MFG", "!~ProcID~ProcRevID~Status\nRS-1~A~Released\n",
       "The column 'Status' at position 3 is not used in the MFG mode: its values would be "
       "ignored (no object of the mode is released by it"},
      {"MFG", "!~ProcID~ProcRevID~OpID~OpRevID~ReleaseDate\nRS-2~A~RS-3~A~01-Jan-2024 00:00\n",
       "The column 'ReleaseDate' at position 5 is not used in the MFG mode"},
      {"MFG", "!~ProcID~ProcRevID~EffEndItem~UnitStart\nRS-4~A~RS-5~3\n",
       "The column 'UnitStart' at position 4 is not used in the MFG mode"},
      /* no manufacturing line runs the item step, which assigns projects
      ** and starts workflow processes */
      {"MFG", "CREATE PROJECTS = ON\n!~ProcID~ProcRevID~ProjID~ProjName\nPJ-M1~A~PRJ-M~M\n",
       "The column 'ProjID' at position 3 is not used in the MFG mode: its values would be "
       "ignored (no line of the mode runs the item step"},
      {"MFG", "!~ProcID~ProcRevID~OpID~OpRevID~WFProcessName~WFProcessTpl\n"
              "WF-M1~A~WF-M2~A~Check~BasicReview\n",
       "The column 'WFProcessName' at position 5 is not used in the MFG mode"},
      /* a project takes its items by assignment, a process its objects as
      ** attachments: no relation is made */
      {"PROJECTS", "CREATE PROJECTS = ON\n!~ProjID~RelationName\nRN-P1~ZANO_reference\n",
       "The column 'RelationName' at position 2 is not used in the PROJECTS mode: its values "
       "would be ignored (no step of the mode relates objects: a project takes its items by "
       "assignment)"},
      {"PROJECTS",
       "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n!~ProjID~ItemID~RevID~RelationName\n"
       "RN-P2~RN-2~A~ZANO_reference\n",
       "The column 'RelationName' at position 4 is not used in the PROJECTS mode"},
      {"WORKFLOW",
       "CREATE ITEMS = ON\n!~WFProcessName~WFProcessTpl~ItemID~RevID~RelationName\n"
       "RN-W1~BasicReview~RN-3~A~ZANO_reference\n",
       "The column 'RelationName' at position 5 is not used in the WORKFLOW mode: its values "
       "would be ignored (no step of the mode relates objects: a process holds its objects as "
       "attachments)"},
      /* an item line makes and updates items and revisions; an identifier
      ** goes with its item in its context, a classification with its
      ** object: none of these modes relates objects by a line's relation */
      {"ITEMS", "CREATE ITEMS = ON\n!~ItemID~RelationName\nRN-I1~ZANO_reference\n",
       "The column 'RelationName' at position 2 is not used in the ITEMS mode: its values would "
       "be ignored (no step of the mode relates objects: a line makes and updates items and "
       "revisions)"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~RelationName\nRN-I2~A~n~ZANO_reference\n",
       "The column 'RelationName' at position 4 is not used in the ITEMS mode"},
      {"UPDATE_CREATE", "!~ItemID~RelationName~Name\nRN-I3~ZANO_reference~n\n",
       "The column 'RelationName' at position 2 is not used in the ITEMS mode"},
      {"IDENTIFIERS",
       "CREATE ITEMS = ON\n"
       "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~RelationName\n"
       "RN-D1~A~Y-1~01~ERP~ZANO_reference\n",
       "The column 'RelationName' at position 6 is not used in the IDENTIFIERS mode: its values "
       "would be ignored (no step of the mode relates objects: an identifier goes with its item "
       "in its context)"},
      {"KIVRA", "CREATE ITEMS = ON\n!~ItemID~RevID~IcsClassID~RelationName\nRN-K1~A~C100~R\n",
       "The column 'RelationName' at position 4 is not used in the KIVRA mode: its values would "
       "be ignored (no step of the mode relates objects: a classification goes with its object "
       "over the classification relation)"},
  };
  for (const auto &c : cases) {
    write("contents.txt", c.data);
    EXPECT_EQ(run(std::string("-i=contents.txt -bf=parent_child -m=") + c.mode), 2)
        << c.mode << out << err;
    EXPECT_TRUE(contains(out, c.message)) << c.mode << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << c.mode << out;
    EXPECT_EQ(count_of(out, "CREATED"), 0u) << c.mode << out;
    EXPECT_TRUE(result_rows(out).empty()) << c.mode << out;
  }
}

/* Project values go only to the project a line's ProjID names, workflow
** values only to the process its WFProcessName names. A header that has
** such a column without its key column can give them to no line: the run
** stops at the header with exit code 2, naming the column, the key and the
** mode, in every mode whose lines take these columns, before any line is
** loaded. */
TEST_F(RunSetup, ColumnsOfAKeyTheHeaderLacksStopTheRun) {
  const struct {
    const char *mode, *data, *column, *key;
  } cases[] = {
      {"ITEMS", "!~ItemID~RevID~Name~ProjName\nDK-1~A~n~Proj one\n", "'ProjName' at position 4",
       "ProjID"},
      {"ITEMS", "!~ItemID~RevID~ProjDesc~ProjName\nDK-2~A~d~p\n", "'ProjDesc' at position 3",
       "ProjID"},
      {"ITEMS", "!~ItemID~RevID~ProjMemberUser\nDK-9~A~admin\n", "'ProjMemberUser' at position 3",
       "ProjID"},
      {"ITEMS", "!~ItemID~RevID~WFProcessDesc\nDK-3~A~desc only\n",
       "'WFProcessDesc' at position 3", "WFProcessName"},
      {"BOM", "!~ParentID~ParentRev~ChildID~ChildRev~WFProcessTpl\nDK-4~A~DK-5~A~BasicReview\n",
       "'WFProcessTpl' at position 5", "WFProcessName"},
      {"DATASETS", "DATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~WFInitiate\nDK-6~A~Notes~YES\n",
       "'WFInitiate' at position 4", "WFProcessName"},
      {"PROJECTS", "!~ProjID~ItemID~RevID~WFProcessOwner\nDK-PRJ~DK-7~A~admin\n",
       "'WFProcessOwner' at position 4", "WFProcessName"},
      {"WORKFLOW", "!~WFProcessName~WFProcessTpl~ItemID~RevID~ProjDesc\nDK-PR~BasicReview~DK-8~A~d\n",
       "'ProjDesc' at position 5", "ProjID"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    write("keys.txt", c.data);
    EXPECT_EQ(run(std::string("-i=keys.txt -bf=parent_child -m=") + c.mode), 2) << out << err;
    EXPECT_TRUE(contains(out, std::string("The column ") + c.column + " is not used in the " +
                                  c.mode + " mode: its values would be ignored (the header has no " +
                                  c.key + " column"))
        << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    EXPECT_EQ(count_of(out, "CREATED"), 0u) << out;
  }
}

/* A dataset or a project stands without an item when its line names none:
** a datasets header without an ItemID column (and no SEARCH FOR ITEMS BY),
** or a projects header without one, names none on any line, so the columns
** only a line's item takes (its names, its class's colon columns, RevID,
** ItemType, OldItemID, the workflow columns of its item step, the
** dataset's relation to its parent, the folder cells of a project's new
** item) stop the run at the header with exit code 2, naming the first,
** all of them and the mode, before any line is loaded. A search for items
** names the dataset's parent: the run goes on. */
TEST_F(RunSetup, ItemColumnsOfAHeaderThatNamesNoItemStopTheRun) {
  const struct {
    const char *mode, *data, *column, *columns; /* column null: the run goes on */
  } cases[] = {
      {"DATASETS", "DATASET TYPE = TextDoc\n!~DsetName~Name~I:object_desc\nNI-1~n~d\n",
       "'Name' at position 2", "Name, I:object_desc"},
      {"DATASETS", "DATASET TYPE = TextDoc\n!~DsetName~RevID~ItemType~RelationName\nNI-2~A~Item~R\n",
       "'RevID' at position 2", "RevID, ItemType, RelationName"},
      {"DATASETS", "DATASET TYPE = TextDoc\n!~DsetName~WFProcessName~OldItemID\nNI-3~W~O\n",
       "'WFProcessName' at position 2", "WFProcessName, OldItemID"},
      {"DATASETS",
       "DATASET TYPE = TextDoc\nSEARCH FOR ITEMS BY = NAME:Name\n!~DsetName~Name\nNI-4~none\n",
       nullptr, nullptr},
      {"PROJECTS", "!~ProjID~ProjName~Desc~Folder\nNI-P5~p~d~F\n", "'Desc' at position 3",
       "Desc, Folder"},
      {"PROJECTS", "!~ProjID~WFProcessName~WFProcessTpl\nNI-P6~W~BasicReview\n",
       "'WFProcessName' at position 2", "WFProcessName, WFProcessTpl"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    write("noitem.txt", c.data);
    const int code = run(std::string("-i=noitem.txt -m=") + c.mode);
    if (c.column == nullptr) {
      EXPECT_NE(code, 2) << out << err;
      EXPECT_FALSE(contains(out, "is not used in the")) << out;
      continue;
    }
    EXPECT_EQ(code, 2) << out << err;
    EXPECT_TRUE(contains(out, std::string("The column ") + c.column + " is not used in the " +
                                  c.mode + " mode: its values would be ignored (the header has no "
                                           "ItemID column"))
        << out;
    EXPECT_TRUE(contains(out, std::string("so the values of ") + c.columns + " are never taken"))
        << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    EXPECT_EQ(count_of(out, "CREATED"), 0u) << out;
  }
}

/* FolderType and FolderDesc shape only the folder a line files into. A run
** with no Folder or FolderPath column, no FOLDER NAME and no TOP FOLDER
** files nothing, so those columns stop it at the header with exit code 2,
** naming them and the mode, before any line is loaded. Any source of a
** folder (a column, FOLDER NAME as option or argument, TOP FOLDER) lets the
** run go on and the new item go into that folder. */
TEST_F(RunSetup, FolderValuesWithNoFolderToFileIntoStopTheRun) {
  const struct {
    const char *mode;
    std::string data, args;
    std::string message; /* the stop; "" the run files N-7 into FB */
  } cases[] = {
      {"ITEMS", "!~ItemID~RevID~FolderDesc\nN-7~A~x\n", "",
       folder_values_stop("ITEMS", "FolderDesc", 3, "FolderDesc")},
      {"ITEMS", "!~ItemID~RevID~FolderDesc~FolderType\nN-7~A~x~Folder\n", "",
       folder_values_stop("ITEMS", "FolderDesc", 3, "FolderDesc, FolderType")},
      {"BOM", "!~ParentID~ParentRev~ChildID~ChildRev~FolderType\nN-7~A~N-8~A~Folder\n", "",
       folder_values_stop("BOM", "FolderType", 5, "FolderType")},
      {"MFG", "!~ProcID~ProcRevID~FolderDesc\nN-7~A~x\n", "",
       folder_values_stop("MFG", "FolderDesc", 3, "FolderDesc")},
      {"IDENTIFIERS",
       "CREATE ITEMS = ON\n!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~"
       "FolderDesc\nN-7~A~ERP-1~01~ERP~x\n",
       "", folder_values_stop("IDENTIFIERS", "FolderDesc", 6, "FolderDesc")},
      /* the contents folder is looked up by its type: only the description */
      {"WORKFLOW",
       "!~WFProcessName~WFProcessTpl~FolderContents~FolderType~FolderDesc\n"
       "Box review~BasicReview~Bins~Folder~x\n",
       "", folder_values_stop("WORKFLOW", "FolderDesc", 5, "FolderDesc")},
      {"ITEMS", "FOLDER NAME = FB\n!~ItemID~RevID~FolderType~FolderDesc\nN-7~A~Folder~x\n", "",
       ""},
      {"ITEMS", "TOP FOLDER = FB\n!~ItemID~RevID~FolderDesc\nN-7~A~x\n", "", ""},
      {"ITEMS", "!~ItemID~RevID~FolderDesc\nN-7~A~x\n", " -folder=FB", ""},
      {"ITEMS", "!~ItemID~RevID~Folder~FolderDesc\nN-7~A~FB~x\n", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data + c.args);
    fresh_store();
    write("folders.txt", c.data);
    const int code = run(std::string("-i=folders.txt -bf=parent_child -m=") + c.mode + c.args);
    if (!c.message.empty()) {
      EXPECT_EQ(code, 2) << out << err;
      EXPECT_EQ(count_of(out, c.message), 1u) << out;
      EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
      EXPECT_EQ(count_of(out, "CREATED"), 0u) << out;
      read_store();
      EXPECT_EQ(item_of_id("N-7"), NULLTAG);
      ITK_exit_module(TRUE);
      continue;
    }
    ASSERT_EQ(code, 0) << out << err;
    EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    EXPECT_EQ(read("folders.rep"), "") << out;
    read_store();
    const std::vector<tag_t> fb = objects_named("FB", "Folder");
    ASSERT_EQ(fb.size(), 1u);
    EXPECT_EQ(text_value(fb[0], "object_desc"), "x");
    EXPECT_EQ(folder_contents(fb[0]), std::vector<tag_t>{item_of_id("N-7")});
    ITK_exit_module(TRUE);
  }
}

/* SEARCH FOR ITEMS BY finds the lines' items by name in the items and
** datasets modes only; every other mode finds the item the ItemID cell
** names, so the option set there stops the run at the header with exit
** code 2, naming the option and the mode, before anything is stored. The
** items mode still searches by it. */
TEST_F(RunSetup, ItemSearchTheModeDoesNotReadStopsTheRun) {
  const std::string search = "SEARCH FOR ITEMS BY = NAME:Name\nCREATE ITEMS = ON\n";
  const struct {
    const char *mode, *data, *item;
    bool stops;
  } cases[] = {
      {"FORMS", "FORM TYPE = Form\n!~ItemID~RevID~Name~FormName\nQ-2~A~Old~F1\n", "Q-2", true},
      {"PROJECTS",
       "CREATE PROJECTS = ON\n!~ProjID~ProjName~ProjMemberGroup~ProjAdminUser~ItemID~RevID~Name\n"
       "PJ-1~Hatch~dba~admin~Q-3~A~Old\n",
       "Q-3", true},
      {"BOM", "!~ItemID~RevID~Name~ChildID\nQ-4~A~Old~Q-5\n", "Q-4", true},
      {"ITEMS", "!~ItemID~RevID~Name\nQ-6~A~Old\n", "Q-6", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    write("search.txt", search + c.data);
    EXPECT_EQ(run(std::string("-i=search.txt -bf=parent_child -m=") + c.mode), c.stops ? 2 : 0)
        << out << err;
    const std::string message = std::string("The option 'SEARCH FOR ITEMS BY = NAME:Name' is not "
                                            "used in the ") +
                                c.mode + " mode";
    EXPECT_EQ(contains(out, message), c.stops) << out;
    EXPECT_EQ(contains(out, "CREATED"), !c.stops) << out;
    read_store();
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(c.item, &item), 0);
    EXPECT_EQ(item != NULLTAG, !c.stops);
    ITK_exit_module(TRUE);
  }
}

/* The same option in a configuration file, which may serve the runs of
** every mode, is left without effect in a mode that does not search: the
** forms run goes on and files its form under the item its ItemID names. */
TEST_F(RunSetup, ItemSearchFromTheConfigurationFileIsLeftToTheModesThatSearch) {
  write("run.cfg", "SEARCH FOR ITEMS BY = NAME:Name\n");
  write("forms.txt", "CREATE ITEMS = ON\nFORM TYPE = Form\n!~ItemID~RevID~Name~FormName\nQ-7~A~Old~F7\n");
  EXPECT_EQ(run("-i=forms.txt -m=FORMS -cfg=run.cfg"), 0) << out << err;
  EXPECT_FALSE(contains(out, "is not used in the FORMS mode")) << out;
  EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
  read_store();
  tag_t item = NULLTAG;
  EXPECT_EQ(ITEM_find_item("Q-7", &item), 0);
  EXPECT_NE(item, NULLTAG);
  ITK_exit_module(TRUE);
}
