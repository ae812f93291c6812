/* The folder cells (Folder, FolderType, FolderDesc) of the modes that find
** or make objects through the item logic (items, identifiers, projects,
** workflow, kivra, pom) and of the MFG mode, as the real program runs them
** on a fresh store: only an object the line makes goes into the line's
** folder, so cells beside an object that was there before are refused
** unless that folder holds it and is what they say, the line's own work is
** not done (or taken back) and the line is repeated; a new object still
** takes them. Checked against the rows, the log, the repeat file and the
** folder read back from the store. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/itk.h"
#include "velmora_fixture.h"

namespace {

using namespace qor_test;

class FolderCellUpload : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }
  /* A fresh store with the schema lines (empty: none) and the schema
  ** fixture (null: none) loaded, and the items of the data uploaded in the
  ** items mode. */
  void fresh_store_with(const std::string &schema, const char *schema_file,
                        const std::string &items) {
    fresh_store();
    if (!schema.empty()) {
      write("schema.txt", schema);
      load_schema(dir.file("schema.txt"));
    }
    if (schema_file != nullptr) load_schema(fixture_path(schema_file));
    write("items.txt", items);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  }
  /* FX, read back from the store, still has its description and holds the
  ** items of the ids filed, in that order. */
  void expect_fx_holds(const std::vector<const char *> &filed) {
    read_store();
    const std::vector<tag_t> fx = objects_named("FX", "Folder");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(text_value(fx[0], "object_desc"), "Data Import Folder");
    std::vector<tag_t> items;
    for (const char *filed_id : filed) items.push_back(item_of_id(filed_id));
    EXPECT_EQ(folder_contents(fx[0]), items);
    ITK_exit_module(TRUE);
  }

  /* The run of data.txt refused the repeated line alone, for the folder
  ** columns beside the found item of the id; FX is as it was. */
  void expect_folder_values_refused(const std::string &repeated, const char *id,
                                    const char *columns, const std::vector<const char *> &filed) {
    EXPECT_EQ(read("data.rep"), repeated) << out;
    const std::string log = read("data.log");
    EXPECT_EQ(count_of(log, std::string("The item [") + id +
                                "] is found and not filed by this line: the values of " + columns +
                                " are ignored!"),
              1u)
        << log;
    EXPECT_EQ(count_of(out, "FOLDER IGNORED"), 1u) << out;
    EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
    expect_fx_holds(filed);
  }
  /* The run of the arguments stopped at the header with the message and
  ** loaded no line: FX is as it was. */
  void expect_header_stop(const std::string &args, const std::string &message,
                          const std::vector<const char *> &filed) {
    ASSERT_EQ(run(args), 2) << out << err;
    EXPECT_EQ(count_of(out, message), 1u) << out;
    EXPECT_FALSE(contains(out, "FOLDER IGNORED")) << out;
    EXPECT_EQ(count_of(out, "CREATED"), 0u) << out;
    expect_fx_holds(filed);
  }
};

/* A mode whose first line names F-1 (made before, in no folder) and whose
** second line makes N-1, both with the Folder cell FX. */
struct FolderCase {
  const char *mode;
  std::string schema; /* loaded into the fresh store first; empty: none */
  std::string options, header, found_line, new_line;
  /* the summary row of what the lines made, the refused line's work not
  ** counted as done */
  const char *label, *action, *row;
};

TEST_F(FolderCellUpload, AFolderCellBesideAFoundItemIsRefused) {
  const FolderCase cases[] = {
      {"IDENTIFIERS", "object IdContext | name=ERP\n", "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~Folder\n",
       "F-1~A~ERP-1~01~ERP~FX\n", "N-1~A~ERP-2~01~ERP~FX\n", "Identifiers", "CREATED",
       "Identifiers CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
      {"PROJECTS", "", "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n",
       "!~ProjID~ProjName~ProjMemberGroup~ProjAdminUser~ItemID~RevID~Folder\n",
       "PR-1~Hatch~dba~admin~F-1~A~FX\n", "PR-2~Frame~dba~admin~N-1~A~FX\n", "Projects", "CREATED",
       "Projects CREATED - Successfully: [1], Failed: [1]"},
      {"WORKFLOW", "", "UPDATE WF PROCESS = ON\nCREATE ITEMS = ON\n",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFAttachType~Folder\n",
       "Review~BasicReview~F-1~A~TARGET~FX\n", "Review~BasicReview~N-1~A~TARGET~FX\n", "WFProcess",
       "ATTACHMENTS", "WFProcess ATTACHMENTS - Successfully: [1], Failed: [0]"},
      {"KIVRA", "object ClassificationClass | class_id=C100 | class_name=Bolts | attr_ids=[1000]\n",
       "KIVRA UPDATE ICO = OFF\nCREATE ITEMS = ON\n",
       "!~ItemID~RevID~IcsClassID~IcsAttr:1000~Folder\n", "F-1~A~C100~M4~FX\n",
       "N-1~A~C100~M5~FX\n", "KivraICO", "CREATED",
       "KivraICO CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
  };
  for (const FolderCase &c : cases) {
    SCOPED_TRACE(c.mode);
    fresh_store_with(c.schema, nullptr, "!~ItemID~RevID\nF-1~A\n");
    write("data.txt", c.options + c.header + c.found_line + c.new_line);
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    EXPECT_EQ(read("data.rep"), c.header + c.found_line) << out;
    const std::string log = read("data.log");
    EXPECT_TRUE(contains(log,
                         "The item [F-1] is found and not filed by this line: the value of "
                         "Folder is ignored!"))
        << log;
    EXPECT_EQ(count_of(out, "FOLDER IGNORED"), 1u) << out;
    EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
    EXPECT_EQ(summary_row(out, c.label, c.action), c.row) << out;
    read_store();
    const std::vector<tag_t> fx = objects_named("FX", "Folder");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(folder_contents(fx[0]), std::vector<tag_t>{item_of_id("N-1")});
    ITK_exit_module(TRUE);
  }
}

}  // namespace

/* The MFG mode files only a new process item and a new collaboration
** context. A second run names the objects of the first under another
** folder FY: a line whose process (or, without one, its context) was
** found and is not in FY is refused and repeated, what it made (a new
** operation) goes back, and a new process on the same run still goes into
** FY. */
struct MfgFolderCase {
  const char *what;
  std::string header, first_line, found_line, found_new_line, new_line;
  const char *found_text; /* the error of a refused line */
  const char *made_id;    /* made by the refused line and taken back; "" none */
  const char *filed_id;   /* the new process item FY holds; "" a context */
};

TEST_F(FolderCellUpload, MfgFolderCellBesideAFoundProcessOrContextIsRefused) {
  const MfgFolderCase cases[] = {
      {"process", "!~ProcID~ProcRevID~ProcDesc~OpID~OpRevID~Folder\n",
       "EX-PR-1~A~Bracket~EX-OP-1~A~FX\n", "EX-PR-1~A~Bracket~EX-OP-1~A~FY\n",
       "EX-PR-1~A~Bracket~EX-OP-2~A~FY\n", "EX-PR-2~A~Hook~EX-OP-3~A~FY\n",
       "The process [EX-PR-1] is found and not filed by this line: the value of Folder is "
       "ignored!",
       "EX-OP-2", "EX-PR-2"},
      {"context", "!~CCName~Folder\n", "Press~FX\n", "Press~FY\n", "Press~FY\n", "Lathe~FY\n",
       "The collaboration context [Press] is found and not filed by this line: the value of "
       "Folder is ignored!",
       "", ""},
  };
  for (const MfgFolderCase &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_store();
    write("first.txt", c.header + c.first_line);
    ASSERT_EQ(run("-i=first.txt -m=MFG -bf=parent_child"), 0) << out << err;
    ASSERT_FALSE(contains(out, "FOLDER IGNORED")) << out;
    write("data.txt", c.header + c.found_line + c.found_new_line + c.new_line);
    ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child"), 0) << out << err;
    EXPECT_EQ(read("data.rep"), c.header + c.found_line + c.found_new_line) << out;
    const std::string log = read("data.log");
    EXPECT_EQ(count_of(log, c.found_text), 2u) << log;
    EXPECT_EQ(count_of(out, "FOLDER IGNORED"), 2u) << out;
    EXPECT_TRUE(contains(out, "Finished with [2] error(s)!")) << out;
    read_store();
    if (c.made_id[0] != '\0') {
      EXPECT_EQ(item_of_id(c.made_id), NULLTAG);
    }
    const std::vector<tag_t> fx = objects_named("FX", "Folder");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(folder_contents(fx[0]).size(), 1u);
    const std::vector<tag_t> fy = objects_named("FY", "Folder");
    ASSERT_EQ(fy.size(), 1u);
    const tag_t filed =
        c.filed_id[0] != '\0' ? item_of_id(c.filed_id) : objects_named("Lathe", "CCObject").at(0);
    EXPECT_EQ(folder_contents(fy[0]), std::vector<tag_t>{filed});
    ITK_exit_module(TRUE);
  }
}

/* The items mode beside D-1, found in FX (made with DEFAULT FOLDER
** DESCRIPTION) by its id or by its name: FolderType and FolderDesc cells
** only shape a folder the line makes or names, so beside a found item, with
** no Folder cell, or a description FX does not have, they are refused and
** the line repeated; what FX already is passes. */
TEST_F(FolderCellUpload, FolderTypeAndDescBesideAFoundItem) {
  const std::string by_name = "SEARCH FOR ITEMS BY = NAME:Name\n";
  struct {
    std::string options, header, line;
    const char *columns; /* named by the error; "" the line passes */
    std::string stop;    /* no line names a folder: the header stops the run */
  } cases[] = {
      {"", "!~ItemID~RevID~Folder~FolderType~FolderDesc\n", "D-1~A~FX~Folder~x\n", "FolderDesc",
       ""},
      {"", "!~ItemID~RevID~FolderType~FolderDesc\n", "D-1~A~Binder~x\n",
       "FolderType, FolderDesc",
       folder_values_stop("ITEMS", "FolderType", 3, "FolderType, FolderDesc")},
      {"", "!~ItemID~RevID~FolderDesc\n", "D-1~A~Data Import Folder\n", "FolderDesc",
       folder_values_stop("ITEMS", "FolderDesc", 3, "FolderDesc")},
      {"", "!~ItemID~RevID~Folder~FolderType~FolderDesc\n",
       "D-1~A~FX~Folder~Data Import Folder\n", "", ""},
      {"", "!~ItemID~RevID~Folder~FolderType~FolderDesc\n", "D-1~A~FX~~\n", "", ""},
      {by_name, "!~ItemID~RevID~Name~FolderDesc\n", "~A~Disk~x\n", "FolderDesc",
       folder_values_stop("ITEMS", "FolderDesc", 4, "FolderDesc")},
      {by_name, "!~ItemID~RevID~Name~FolderType\n", "~A~Disk~Folder\n", "FolderType",
       folder_values_stop("ITEMS", "FolderType", 4, "FolderType")},
      {by_name, "!~ItemID~RevID~Name~Folder~FolderDesc\n", "~A~Disk~FX~x\n", "FolderDesc", ""},
      {by_name, "!~ItemID~RevID~Name~Folder~FolderDesc\n", "~A~Disk~FX~Data Import Folder\n",
       "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    fresh_store_with("", nullptr, "!~ItemID~RevID~Name~Folder\nD-1~A~Disk~FX\n");
    write("data.txt", c.options + c.header + c.line);
    if (!c.stop.empty()) {
      expect_header_stop("-i=data.txt", c.stop, {"D-1"});
      continue;
    }
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    if (c.columns[0] == '\0') {
      EXPECT_EQ(read("data.rep"), "") << out;
      EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
      continue;
    }
    expect_folder_values_refused(c.header + c.line, "D-1", c.columns, {"D-1"});
  }
}

/* A new item whose line leaves its Folder cell empty, with no FOLDER NAME
** and no TOP FOLDER, goes into no folder: its FolderType and FolderDesc
** values are refused, the line is repeated and the item goes again; a line
** of the same run with a Folder cell still files its item. */
TEST_F(FolderCellUpload, FolderValuesOfANewItemWithAnEmptyFolderCell) {
  const std::string header = "!~ItemID~RevID~Folder~FolderType~FolderDesc\n";
  const struct {
    std::string line;
    const char *columns; /* named by the error */
  } cases[] = {
      {"N-1~A~~~x\n", "FolderDesc"},
      {"N-1~A~~Folder~x\n", "FolderType, FolderDesc"},
      {"N-1~A~~Folder~\n", "FolderType"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    fresh_store_with("", nullptr, "!~ItemID~RevID~Folder\nD-1~A~FX\n");
    write("data.txt", header + c.line + "N-2~A~FX~~\n");
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    EXPECT_EQ(read("data.rep"), header + c.line) << out;
    EXPECT_EQ(count_of(read("data.log"), std::string("The line names no folder for its new "
                                                     "object: the values of ") +
                                             c.columns + " are ignored!"),
              1u)
        << read("data.log");
    EXPECT_EQ(count_of(out, "FOLDER IGNORED"), 1u) << out;
    EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
    read_store();
    EXPECT_EQ(item_of_id("N-1"), NULLTAG);
    ITK_exit_module(TRUE);
    expect_fx_holds({"D-1", "N-2"});
  }
}

/* The modes that find or make one item per line through the item logic
** (identifiers, projects, workflow, kivra, pom) beside F-1, found in FX
** (made with DEFAULT FOLDER DESCRIPTION): FolderType and FolderDesc cells
** only shape a folder that a new item goes into, so beside F-1, with no
** Folder cell or a description FX does not have, they are refused, the
** line is repeated and FX stays as it was. A new item filed into FX with
** the description FX holds is still filed. */
TEST_F(FolderCellUpload, FolderTypeAndDescBesideAFoundItemOfAMode) {
  struct {
    const char *mode;
    std::string schema, options, header, found_line;
    const char *columns;  /* named by the error */
    std::string new_line;    /* makes N-1 into FX; empty: none */
    const char *schema_file; /* a fixture loaded first; null: none */
    std::string stop;        /* no line names a folder: the header stops the run */
  } const cases[] = {
      {"IDENTIFIERS", "object IdContext | name=ERP\n", "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~FolderDesc\n",
       "F-1~A~ERP-1~01~ERP~x\n", "FolderDesc", "", nullptr,
       folder_values_stop("IDENTIFIERS", "FolderDesc", 6, "FolderDesc")},
      {"IDENTIFIERS", "object IdContext | name=ERP\n", "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~Folder~FolderDesc\n",
       "F-1~A~ERP-1~01~ERP~FX~x\n", "FolderDesc", "", nullptr, ""},
      {"PROJECTS", "", "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n",
       "!~ProjID~ProjName~ProjMemberGroup~ProjAdminUser~ItemID~RevID~Folder~FolderDesc\n",
       "PR-1~Hatch~dba~admin~F-1~A~FX~x\n", "FolderDesc", "PR-2~Frame~dba~admin~N-1~A~FX~Data Import Folder\n",
       nullptr, ""},
      {"WORKFLOW", "", "UPDATE WF PROCESS = ON\nCREATE ITEMS = ON\n",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFAttachType~FolderType~FolderDesc\n",
       "Review~BasicReview~F-1~A~TARGET~Folder~x\n", "FolderType, FolderDesc", "", nullptr,
       folder_values_stop("WORKFLOW", "FolderType", 6, "FolderType, FolderDesc")},
      {"WORKFLOW", "", "UPDATE WF PROCESS = ON\nCREATE ITEMS = ON\n",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFAttachType~Folder~FolderType~FolderDesc\n",
       "Review~BasicReview~F-1~A~TARGET~FX~Folder~x\n", "FolderDesc", "", nullptr, ""},
      {"KIVRA", "object ClassificationClass | class_id=C100 | class_name=Bolts | attr_ids=[1000]\n",
       "KIVRA UPDATE ICO = OFF\nCREATE ITEMS = ON\n",
       "!~ItemID~RevID~IcsClassID~IcsAttr:1000~Folder~FolderType~FolderDesc\n",
       "F-1~A~C100~M4~FX~Folder~x\n", "FolderDesc", "N-1~A~C100~M5~FX~Folder~Data Import Folder\n", nullptr, ""},
      {"POM", "", "CREATE ITEMS = ON\nCREATE POM OBJECTS = PomDoc\n",
       "!~ItemID~FolderType~PomDoc:doc_code.KEY\n", "F-1~Folder~D-1\n", "FolderType", "",
       "pom/classes.txt", folder_values_stop("POM", "FolderType", 2, "FolderType")},
      {"POM", "", "CREATE ITEMS = ON\nCREATE POM OBJECTS = PomDoc\n",
       "!~ItemID~Folder~FolderDesc~PomDoc:doc_code.KEY\n", "F-1~FX~x~D-1\n", "FolderDesc", "",
       "pom/classes.txt", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    fresh_store_with(c.schema, c.schema_file, "!~ItemID~RevID~Folder\nF-1~A~FX\n");
    write("data.txt", c.options + c.header + c.found_line + c.new_line);
    if (!c.stop.empty()) {
      expect_header_stop(std::string("-i=data.txt -m=") + c.mode, c.stop, {"F-1"});
      continue;
    }
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    std::vector<const char *> filed = {"F-1"};
    if (!c.new_line.empty()) filed.push_back("N-1");
    expect_folder_values_refused(c.header + c.found_line, "F-1", c.columns, filed);
  }
}

/* The MFG mode beside the process EX-PR-1 and the context Press, both in
** FX (made with DEFAULT FOLDER DESCRIPTION): a line that files neither
** takes no FolderType or FolderDesc cell that FX is not, and a line that
** names neither a process nor a context takes no folder cell at all. Each
** such line is refused and repeated, what it made goes back, FX stays as it
** was; a header that can name neither on any line stops the run. */
TEST_F(FolderCellUpload, MfgFolderCellsThatNoProcessOrContextTakes) {
  fresh_store();
  write("first.txt", "!~ProcID~ProcRevID~Folder\nEX-PR-1~A~FX\n");
  ASSERT_EQ(run("-i=first.txt -m=MFG -bf=parent_child"), 0) << out << err;
  write("second.txt", "!~CCName~Folder\nPress~FX\n");
  ASSERT_EQ(run("-i=second.txt -m=MFG -bf=parent_child"), 0) << out << err;
  ASSERT_EQ(read("first.rep") + read("second.rep"), "") << out;
  /* no line names a folder: the header stops the run */
  const std::string process_stop = folder_values_stop("MFG", "FolderDesc", 3, "FolderDesc");
  const std::string context_stop =
      folder_values_stop("MFG", "FolderType", 2, "FolderType, FolderDesc");
  struct {
    std::string header, line;
    const char *error; /* null: the line passes */
    int exit_code;
    const char *row; /* the refusal's row, the object it names; null: none */
  } const cases[] = {
      {"!~ProcID~ProcRevID~FolderDesc\n", "EX-PR-1~A~x\n", process_stop.c_str(), 2, nullptr},
      {"!~ProcID~ProcRevID~OpID~OpRevID~Folder~FolderDesc\n", "EX-PR-1~A~OP-1~A~FX~x\n",
       "The process [EX-PR-1] is found and not filed by this line: the values of FolderDesc "
       "are ignored!",
       0, "MEProcess EX-PR-1 FOLDER IGNORED -"},
      {"!~CCName~FolderType~FolderDesc\n", "Press~Folder~x\n", context_stop.c_str(), 2, nullptr},
      {"!~CCName~Folder~FolderType~FolderDesc\n", "Press~FX~Folder~x\n",
       "The collaboration context [Press] is found and not filed by this line: the values of "
       "FolderDesc are ignored!",
       0, "CCObject Press FOLDER IGNORED -"},
      {"!~ProcID~ProcRevID~OpID~OpRevID~Folder\n", "~~OP-2~A~FX\n",
       "No ProcID or CCName given: the values of Folder are ignored!", 0, nullptr},
      {"!~OpID~OpRevID~Folder\n", "OP-3~A~FX\n",
       "** ERROR: The column 'Folder' at position 3 is not used in the MFG mode: its values would "
       "be ignored (only a new process or collaboration context is put into a folder, and the "
       "header has no ProcID or CCName column).  Exiting! **",
       2, nullptr},
      {"!~ProcID~ProcRevID~Folder~FolderDesc\n", "EX-PR-1~A~FX~Data Import Folder\n", nullptr, 0,
       nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", c.header + c.line);
    ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child"), c.exit_code) << out << err;
    if (c.error == nullptr) {
      EXPECT_EQ(read("data.rep"), "") << out;
      EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
      continue;
    }
    if (c.exit_code == 0) {
      EXPECT_EQ(read("data.rep"), c.header + c.line) << out;
      EXPECT_EQ(count_of(read("data.log"), c.error), 1u) << read("data.log");
      EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
      size_t rows = 0;
      for (const std::string &row : result_rows(out))
        rows += c.row != nullptr && row.rfind(c.row, 0) == 0;
      EXPECT_EQ(rows, c.row != nullptr ? 1u : 0u) << out;
    } else {
      EXPECT_EQ(count_of(out, c.error), 1u) << out;
      EXPECT_FALSE(contains(out, "CREATED")) << out;
    }
  }
  read_store();
  for (const char *id : {"OP-1", "OP-2", "OP-3"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
  const std::vector<tag_t> fx = objects_named("FX", "Folder");
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(text_value(fx[0], "object_desc"), "Data Import Folder");
  EXPECT_EQ(folder_contents(fx[0]),
            (std::vector<tag_t>{item_of_id("EX-PR-1"), objects_named("Press", "CCObject").at(0)}));
}

/* Only a new item goes into the line's folder in the projects and workflow
** modes: a line that names no item (a project alone, a process of a
** collaboration context, of a folder's contents, or of nothing) takes no
** folder cell (the type of a contents folder excepted, which its lookup
** reads). The line is refused before anything of it is kept, an error
** naming the columns, and repeated; no folder is made. A workflow header
** without an ItemID column names no item on any line: it stops the run,
** naming the folder columns. */
TEST_F(FolderCellUpload, FolderCellsOfALineWithoutAnItemAreRefused) {
  const std::string none = "No object of the line is of their kind: the values of ";
  struct {
    const char *mode;
    std::string options, header, line, error;
    std::string stop; /* no line names a folder: the header stops the run */
  } const cases[] = {
      {"PROJECTS", "CREATE PROJECTS = ON\n",
       "!~ProjID~ProjName~ProjMemberGroup~ProjAdminUser~ItemID~Folder~FolderDesc\n",
       "PR-1~Hatch~dba~admin~~FX~x\n", none + "Folder, FolderDesc are ignored!", ""},
      {"PROJECTS", "CREATE PROJECTS = ON\n",
       "!~ProjID~ProjName~ProjMemberGroup~ProjAdminUser~ItemID~FolderType\n",
       "PR-2~Frame~dba~admin~~Folder\n", none + "FolderType are ignored!",
       folder_values_stop("PROJECTS", "FolderType", 6, "FolderType")},
      {"WORKFLOW", "", "!~WFProcessName~WFProcessTpl~ItemID~Folder~FolderDesc\n",
       "Loose review~BasicReview~~FX~x\n", none + "Folder, FolderDesc are ignored!", ""},
      {"WORKFLOW", "", "!~WFProcessName~WFProcessTpl~CCName~FolderType\n",
       "Hub review~BasicReview~Hub~Folder\n",
       "The line's CCName names what is attached: the values of FolderType are ignored!",
       folder_values_stop("WORKFLOW", "FolderType", 4, "FolderType")},
      {"WORKFLOW", "", "!~WFProcessName~WFProcessTpl~CCName~Folder~FolderType\n",
       "Hub review~BasicReview~Hub~FX~Folder\n", "",
       "The column 'Folder' at position 4 is not used in the WORKFLOW mode: its values would be "
       "ignored (the header has no ItemID column: no line attaches an item or revision, so the "
       "values of Folder, FolderType are never taken)"},
      {"WORKFLOW", "TOP FOLDER = Imports\n",
       "!~WFProcessName~WFProcessTpl~FolderContents~FolderType~FolderDesc\n",
       "Box review~BasicReview~Bins~Folder~x\n", "",
       "The column 'FolderDesc' at position 5 is not used in the WORKFLOW mode: its values would "
       "be ignored (the header has no ItemID column: no line attaches an item or revision, so the "
       "values of FolderDesc are never taken)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", c.options + c.header + c.line);
    if (!c.stop.empty()) {
      ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 2) << out << err;
      EXPECT_EQ(count_of(out, c.stop), 1u) << out;
      EXPECT_FALSE(contains(out, "CREATED")) << out;
      continue;
    }
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    EXPECT_EQ(read("data.rep"), c.header + c.line) << out;
    EXPECT_EQ(count_of(read("data.log"), c.error), 1u) << read("data.log");
    EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
    EXPECT_FALSE(contains(out, "WF PROCESS CREATED")) << out;
    /* a project the refused line made goes again */
    EXPECT_EQ(count_of(out, "PROJ REMOVED"), std::string(c.mode) == "PROJECTS" ? 1u : 0u) << out;
  }
  read_store();
  EXPECT_TRUE(objects_named("FX", "Folder").empty());
  EXPECT_TRUE(objects_named("Hub", "").empty());
}
