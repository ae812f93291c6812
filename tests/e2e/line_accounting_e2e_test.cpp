/* Every mode accounts for every data line: on a fresh store, a small file
** of lines that do their work and lines that cannot (a missing object, the
** repeat of a failed line, an empty key cell, a line naming only a
** parent, blanks and tabs around a line) is run, and what the run wrote is
** held to the rules of tests/support/line_accounting.h: each line done
** with its row, or failed with its error and in the repeat file once, as
** written; the end of the run and the summary agree with the repeat file.
** Feeding the repeat file back fails the same lines again. */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "line_accounting.h"
#include "qor_upl_status_words.h"
#include "test_support.h"
#include "upload_run.h"

using namespace qor_test;

namespace {

struct AccountingCase {
  const char *mode;      /* the -m= word, also the test's name */
  const char *arguments; /* further arguments of the run */
  const char *seed;      /* a data file run first in the mode of seed_mode; "" for none */
  const char *seed_mode;
  std::string data;                 /* the data file: options, header, lines */
  std::vector<std::string> failing; /* its lines that must fail, as written */
  std::vector<std::string> not_done; /* "not done" status words its rows show */
};

/* Items S-1, S-2 and S-3 (revision A, named Part) are in every store. */
const AccountingCase kCases[] = {
    {"ITEMS", "", "", "",
     "CREATE ITEMS = OFF\n!~ItemID~RevID\n"
     "S-1~A\nNOPE-1~A\nNOPE-1~A\n\tNOPE-2~A \n# a comment\n\nS-2~A\n~A\n",
     {"NOPE-1~A", "NOPE-1~A", "\tNOPE-2~A ", "~A"},
     {"ITEM NOT FOUND", "SAME BAD OBJECT", "NO ITEM ID!"}},
    {"CREATE", "", "", "",
     "!~ItemID~RevID~ItemType\nC-1~A~Item\nC-1~A~Item\nC-2~A~NoSuchType\n  ~A~Item\nC-3~A~Item\n",
     {"C-2~A~NoSuchType", "  ~A~Item"},
     {"ITEM CREATE FAILED", "NO ITEM ID!"}},
    {"UPDATE", "", "", "",
     "!~ItemID~RevID~RevName\nS-1~A~new name\nNOPE-3~A~x\nS-2~Z~x\n",
     {"NOPE-3~A~x", "S-2~Z~x"},
     {"ITEM NOT FOUND", "REV NOT FOUND"}},
    {"UPDATE_FULL", "", "", "",
     "!~ItemID~RevID~Name~Owner\nS-1~A~renamed~alice\nNOPE-4~A~x~\nS-2~A~x~nobody\n",
     {"NOPE-4~A~x~", "S-2~A~x~nobody"},
     {"ITEM NOT FOUND", "ITEM UPDATE Failed"}},
    {"UPDATE_CREATE", "", "", "",
     "!~ItemID~RevID~Name~Owner\nU-1~A~new~\nS-1~A~x~nobody\nS-2~A~y~\n",
     {"S-1~A~x~nobody"},
     {"ITEM UPDATE Failed"}},
    {"BOM", "-bf=parent_child", "", "",
     "CREATE ITEMS = OFF\n!~ItemID~RevID~ChildID~ChildRev~OccQty\n"
     "S-1~A~S-2~A~1\nS-1~A~NOPE-5~A~1\nS-1~A\nS-3~A~S-2~A~1\n",
     {"S-1~A~NOPE-5~A~1"},
     {"ITEM NOT FOUND"}},
    {"BOM_ADD", "-bf=parent_child", "", "",
     "CREATE ITEMS = OFF\n!~ItemID~RevID~ChildID~ChildRev~OccQty\n"
     "S-1~A~S-2~A~1\nS-1~A~NOPE-6~A~1\nNOPE-7~A~S-2~A~1\n",
     {"S-1~A~NOPE-6~A~1", "NOPE-7~A~S-2~A~1"},
     {"ITEM NOT FOUND", "BAD PARENT"}},
    {"MFG", "-bf=parent_child", "", "",
     "!~ProcID~ProcRevID~OpID~OpRevID~OpType\n"
     "PR-1~A~OP-1~A~\nPR-1~A~OP-2~A~NoSuchType\n~A~~~\nPR-1~A~OP-1~A~\n",
     {"PR-1~A~OP-2~A~NoSuchType", "~A~~~"},
     {"BAD/UNKNOWN TYPE"}},
    {"FOLDER_CREATE", "", "", "",
     "TOP FOLDER = Top\n!~Folder\nA\nA/B\n~x\n\t~y\n",
     {"~x", "\t~y"},
     {"NO FOLDER PATH"}},
    {"FOLDER_INSERT", "", "", "",
     "TOP FOLDER = Imports\n!~ItemID~Folder\nS-1~Bins\nNOPE-8~Bins\nS-2~Bins\n",
     {"NOPE-8~Bins"},
     {"ITEM NOT FOUND"}},
    {"CREATE_FORMS", "", "", "",
     "FORM TYPE = Form\n!~ItemID~RevID~FormName\nS-1~A~F1\nNOPE-9~A~F2\nS-2~~F3\n",
     {"NOPE-9~A~F2", "S-2~~F3"},
     {"ITEM NOT FOUND", "NO PARENT, FORM SKIPPED"}},
    {"UPDATE_FORMS", "", "FORM TYPE = Form\n!~FormName\nF1\n", "CREATE_FORMS",
     "FORM TYPE = Form\n!~FormName~FormDesc\nF1~new desc\nNOFORM~x\n",
     {"NOFORM~x"},
     {"FORM NOT FOUND"}},
    {"FORMS", "", "", "",
     "FORM TYPE = Form\n!~FormName~FormDesc\nFA~a form\n~no name\nFA~again\n",
     {"~no name"},
     {"NO FORM NAME"}},
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\nCREATE ITEMS = OFF\n!~ItemID~RevID~DsetName\n"
     "S-1~A~doc\nNOPE-10~A~doc\nS-2~A~\nS-2~Z~doc\n",
     {"NOPE-10~A~doc", "S-2~A~", "S-2~Z~doc"},
     {"ITEM NOT FOUND", "INSUFFICIENT DATA", "NO DATASET NAME", "REV NOT FOUND"}},
    {"RELATIONS", "", "", "",
     "!~ItemID~ChildID\nS-1~S-2\nS-1~NOPE-11\nNOPE-12~S-2\n",
     {"S-1~NOPE-11", "NOPE-12~S-2"},
     {"CHILD ITEM NOT FOUND", "NO SECONDARY OBJECTS FOUND", "PARENT ITEM NOT FOUND", "NO PARENTS FOUND"}},
    {"KIVRA", "", "", "",
     "CREATE ITEMS = OFF\n!~ItemID~RevID~IcsClassID~IcsAttr:1000\n"
     "S-1~A~C100~x\nNOPE-13~A~C100~x\nS-2~A~C999~x\nS-3~A~C999~x\n",
     {"NOPE-13~A~C100~x", "S-2~A~C999~x", "S-3~A~C999~x"},
     {"ITEM NOT FOUND", "CLASS NOT FOUND", "SAME BAD CLASS"}},
    {"PROJECTS", "", "", "",
     "CREATE PROJECTS = ON\nCREATE ITEMS = OFF\n!~ProjID~ItemID~RevID\n"
     "PRJ-1~S-1~A\nPRJ-1~NOPE-14~A\n~S-2~A\n",
     {"PRJ-1~NOPE-14~A", "~S-2~A"},
     {"ITEM NOT FOUND", "NO PROJECT ID!"}},
    {"IDENTIFIERS", "", "", "",
     "ALTERNATE ID CONTEXT = ERP\nCREATE ITEMS = OFF\n"
     "!~ItemID~RevID~AlternateID~AlternateRevID\n"
     "S-1~A~Z-1~01\nS-2~A~~01\nNOPE-15~A~Z-2~01\n",
     {"S-2~A~~01", "NOPE-15~A~Z-2~01"},
     {"NO ALTERNATE ID!", "ITEM NOT FOUND"}},
    {"WORKFLOW", "", "", "",
     "CREATE ITEMS = OFF\nUPDATE WF PROCESS = ON\n"
     "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFInitiate\n"
     "W-1~Review~S-1~A\n~Review~S-1~A\nW-2~Nowhere~S-2~A\nW-3~Review~NOPE-16~A\n"
     "W-4~Review~S-3~A~NO\n",
     {"~Review~S-1~A", "W-2~Nowhere~S-2~A", "W-3~Review~NOPE-16~A", "W-4~Review~S-3~A~NO"},
     {"NO PROCESS NAME!", "WF TEMPLATE NOT FOUND", "WF PROCESS CREATE FAILED", "ITEM NOT FOUND",
      "WF PROCESS NOT CREATED"}},
    {"POM", "", "", "",
     "CREATE POM OBJECTS = PomPart\nUPDATE POM OBJECTS = PomPart\n"
     "!~PomPart:part_code.KEY~PomPart:part_weight\nP-1~2.5\nP-2~heavy\nP-1~2.5\nP-3~1\n",
     {"P-2~heavy"},
     {"CREATED WITH ERRORS"}},
};

class LineAccounting : public UploadRun, public ::testing::WithParamInterface<AccountingCase> {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    write("setup.txt",
          "object IdContext | name=ERP\nobject WorkflowTemplate | template_name=Review\n");
    for (const std::string &schema :
         {dir.file("setup.txt"), fixture_path("kivra/classes.txt"), fixture_path("pom/classes.txt")}) {
      std::string output, error;
      ASSERT_EQ(run_program("velmora/velmora_admin", "load-schema '" + schema + "'", store, dir,
                            &output, &error),
                0)
          << schema << error;
    }
    write("items.txt", "!~ItemID~RevID~Name\nS-1~A~Part\nS-2~A~Part\nS-3~A~Part\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    ASSERT_EQ(read("items.rep"), "") << out;
  }

  /* Runs the mode on the file; the broken rules of the run. */
  std::vector<std::string> run_and_account(const std::string &file, const std::string &data,
                                           const std::vector<std::string> &failing) {
    const AccountingCase &c = GetParam();
    write(file + ".txt", data);
    EXPECT_EQ(run("-i=" + file + ".txt -m=" + c.mode + " " + c.arguments), 0) << out << err;
    return line_accounting_faults(c.mode, data, out, read(file + ".log"), read(file + ".rep"),
                                  failing);
  }
};

TEST_P(LineAccounting, EveryDataLineIsDoneOrRepeatedOnce) {
  const AccountingCase &c = GetParam();
  if (c.seed[0] != '\0') {
    write("seed.txt", c.seed);
    ASSERT_EQ(run(std::string("-i=seed.txt -m=") + c.seed_mode), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }
  std::vector<std::string> broken = run_and_account("data", c.data, c.failing);
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  broken = not_done_row_faults(c.mode, out, read("data.log"), c.not_done);
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;

  /* fed back, the repeat file's lines fail again, each once */
  std::string repeat = read("data.rep");
  if (repeat.empty()) return;
  std::string options = c.data.substr(0, c.data.find('!'));
  broken = run_and_account("again", options + repeat, c.failing);
  EXPECT_TRUE(broken.empty()) << "fed back:\n" << joined(broken) << out;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, LineAccounting, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AccountingCase> &case_info) {
                           return std::string(case_info.param.mode);
                         });

/* "Not done" words of the status table that no fixture above shows yet.
** A word leaves this list when a fixture shows it; none may come in. */
const char *const kNotDoneWithoutFixture[] = {
    "ITEM CREATED WITH ERRORS",
    "ITEM Errors",
    "NO ITEMS FOUND",
    "ITEM SEARCH FAILED",
    "ITEM UPDATE FAILED",
    "DUPLICATE ITEM FOUND",
    "NO ITEM ID GENERATED!",
    "NO BASIC ITEM ID GENERATED!",
    "SET ITEM PROPS Error(s)",
    "SET REV PROPS Error(s)",
    "NO REV FOUND",
    "LATEST REV NOT FOUND",
    "REV CREATE Failed",
    "REV CREATE FAILED",
    "REV UPDATE FAILED",
    "REV UPDATE Failed",
    "REVISE FAILED",
    "SEQ ID '*' NOT CREATED (Create Seq ID id off)",
    "SEQ ID '*' NOT UPDATED (Update Seq ID id off)",
    "SEQ ID '*' INVALID",
    "REV SEQ -> * FAILED",
    "SET PREV SEQ ID '*' IMMUNE FAILED!",
    "NO WRITE ACCESS",
    "NAME -> FAILED",
    "UPDATE FAILED",
    "UPDATE Failed",
    "CREATE FAILED",
    "CREATE Failed",
    "SAVE Failed",
    "FAILED",
    "Failed",
    "NOT FOUND",
    "Not Found",
    "NOT STORED",
    "NOTHING DONE",
    "TYPE NOT FOUND",
    "BAD TYPE",
    "ID TOO LONG",
    "NAME TOO LONG",
    "VALUE TOO LONG",
    "NO FIELDS TO SET",
    "CREATE FAILED - NO FIELDS TO SET",
    "BVR NOT FOUND",
    "BVR UPDATE Failed",
    "CREATE BV Failed",
    "CREATE BVR Failed",
    "SAVE BVR Failed",
    "REMOVE OCCS Failed",
    "SAME BAD PARENT",
    "PARENT NOT FOUND",
    "PARENT SEARCH FAILED",
    "CHILD NOT FOUND",
    "OCCURRENCE UPDATE Failed",
    "OCCURRENCE DELETE Failed",
    "OCC NOT FOUND",
    "Could not delete",
    "NOT ADDING",
    "OCC DELETE Failed",
    "[*] Occs NOT Deleted",
    "BAD OCC TYPE",
    "NO OCC TYPE",
    "ALT REMOVE Failed",
    "INCTXT OCC NOT FOUND",
    "INCTXT ITEM NOT FOUND",
    "INCTXT ITEM LOOKUP FAILED",
    "INCTXT REV '*' NOT FOUND",
    "INCTXT BOM FAILED",
    "OPEN INCTXT BOM FAILED",
    "NO INCTXT ITEM BV/BVR",
    "FAILED TO SET ABSOCCID",
    "BLCTXT PROPS Failed",
    "ATTACH Failed",
    "ATTACH FAILED",
    "NO ATTACH OBJECTS FOUND",
    "PL PUBLISH FAILED",
    "CREATE PL BOM WINDOW FAILED",
    "PL TARGET PARENT: ID TOO LONG",
    "PL CHILD BL NOT FOUND",
    "BL NOT FOUND",
    "SUBST ITEM NOT FOUND",
    "SUBST REV NOT FOUND",
    "SUBST ITEM Failed",
    "SUBST REV Failed",
    "EFF '*' NOT FOUND (CREATE IS OFF)",
    "EFF '*' CREATE FAILED",
    "EFF '*' LOOKUP FAILED",
    "EFF ATTACH FAILED",
    "EFF NOT CREATED (ATTACH IS OFF)",
    "EC NOT FOUND",
    "EC REV NOT FOUND",
    "NO EC TYPE",
    "BAD/UNKNOWN EC TYPE",
    "EC FOLDER NOT FOUND",
    "EC ADD PROBLEM ITEM FAILED",
    "EC PROCESS FAILED",
    "NO EC REV - FORMS, RELEASE AND WORKFLOW SKIPPED",
    "L Option '*' not found",
    "L Option '*' not found.",
    "L Option '*' not found. Create not allowed for [ID]OpName format!",
    "L Option '*' on item '*' not found",
    "L Option item '*' not found",
    "L Option '*' lookup failed",
    "L Option '*' delete failed",
    "M Option '*' not found",
    "OPTION ITEM NOT FOUND",
    "OPTION REV NOT FOUND",
    "VRULE NOT FOUND",
    "RULE NOT FOUND",
    "VRULE CREATE FAILED",
    "VRULE UPDATE FAILED",
    "VRULE ATTACH FAILED",
    "NO VRULE ITEM BV/BVR",
    "OPEN VRULE BOM FAILED",
    "PROCESS OCC NOT FOUND",
    "TARGET OCC NOT FOUND",
    "CONSUME OCC FAILED",
    "TARGET NOT FOUND",
    "MULTIPLE TARGET LINKS EXIST",
    "LINK FAILED",
    "SAME BAD OP/REV",
    "SAME BAD ACTIVITY",
    "ACTIVITY NOT FOUND",
    "NO ACTIVITY ROOT!",
    "NO ACTIVITY FORM TYPE",
    "NO ACTIVITY DATASET TYPE",
    "ATTACH TO ACTIVITY FAILED",
    "NO MEOP!",
    "NO PROCESS REV",
    "BOP FAILED",
    "PROCESS BOM FAILED",
    "TARGET BOM FAILED",
    "CC NOT FOUND",
    "CC CREATE FAILED",
    "CC UPDATE FAILED",
    "EMPTY CC",
    "INVALID CC NAME",
    "INVALID CC TYPE",
    "SC NOT FOUND",
    "SC CREATE FAILED",
    "SC UPDATE FAILED",
    "SC ATTACH FAILED",
    "INVALID SC TYPE",
    "* ATTACH TO SC FAILED",
    "CFG NOT FOUND",
    "CFG CREATE FAILED",
    "CFG UPDATE FAILED",
    "CC CFG ATTACH FAILED",
    "SC CFG ATTACH FAILED",
    "INVALID CFG CONTEXT TYPE",
    "SET REV RULE FAILED",
    "BAD REV RULE",
    "REV RULE '*' NOT FOUND",
    "OP REV UPDATE Failed",
    "REF NOT FOUND",
    "REM REF Failed",
    "IMPORT Failed",
    "IMPORT Failed (BAD REF)",
    "DATASET REMOVED",
    "REMOVE Failed",
    "DATASET FIND Failed",
    "BAD DS TYPE",
    "NO DATASET TYPE",
    "INSUFFICIENT DATA: NO DATASET NAME",
    "INSUFFICIENT DATA: NO DATASET TYPE",
    "VOL NOT SET",
    "Bad Dataset",
    "NO PARENT, DATASET SKIPPED",
    "FILE NOT IMPORTED (UPDATE DATASET is OFF)",
    "FORM CREATED (+Errors)",
    "FORM CREATE FAILED",
    "FORM CREATE Failed",
    "FORM UPDATE FAILED",
    "FORM UPDATE Failed",
    "FORM REMOVED",
    "ERROR: Form Name too long",
    "RELATION TYPE NOT FOUND",
    "RELATION UPDATE FAILED",
    "RELATION CREATION FAILED!",
    "RELATION CUT FAILED!",
    "RELATION CUT Failed",
    "RELATION DOES NOT EXIST",
    "RELATION NAME TOO LONG",
    "NEW RELATION NOT FOUND",
    "INVALID RELATION",
    "INVALID RELATION *",
    "BAD GRM TYPE",
    "Wrong class",
    "NO RELATIONS FOUND",
    "CONTENTS FOLDER NOT FOUND",
    "EMPTY CONTENTS FOLDER",
    "FOLDER PASTE FAILED",
    "INSERT FAILED",
    "INSERT Failed",
    "Insert Failed",
    "CUT FROM FOLDER FAILED!",
    "CUT FROM FOLDER Failed",
    "NOT IN FOLDER",
    "WF PROCESS NOT FOUND",
    "NO WF TEMPLATE DEFINED",
    "WF UPDATE FAILED",
    "PROJECT NOT FOUND",
    "SAME BAD PROJECT",
    "PROJ CREATE Failed",
    "PROJ UPDATE Failed",
    "TEAM ASSIGN Failed",
    "MEMBER ADD Failed",
    "MEMBER SAVE Failed",
    "PRIV MEMBER ADD Failed",
    "PRIV MEMBER SAVE Failed",
    "* ASSIGN Failed",
    "NO * TO ASSIGN",
    "NOT CLASSIFIED",
    "ICO NOT FOUND",
    "NO ICOS FOUND",
    "ICO CREATE Failed",
    "ICO DELETE FAILED",
    "ICO DELETE Failed!",
    "CLASSIFY Failed",
    "CLASSIFY * Failed",
    "* UNCLASSIFY Failed",
    "* ICO UPDATES Failed",
    "BLANK IcoPUID!",
    "BLANK IcoID!",
    "NO KIVRA ID!",
    "ID CONTEXT NOT FOUND",
    "ID CONTEXT NOT FOUND!",
    "NO IDCONTEXT!",
    "NO ALTERNATE REV ID!",
    "IDENTIFIER REV NOT FOUND",
    "IDENTIFIER SEARCH FAILED",
    "FAILED UPDATE IDENTIFIER",
    "FAILED UPDATE IDFR REV",
    "SAME BAD IDENTIFIER",
    "ATTACHMENT UPDATE FAILED",
    "NO NAME DEFINED",
    "NO STATUS LIST STORED!",
    "SET ATTR Failed",
    "NO SET",
};

/* Every "not done" word of the status table is shown by a fixture (and so
** held to its error and repeat line by the test above), or stands in the
** list of words still without one. */
TEST(LineAccountingTable, EveryNotDoneWordHasAFixture) {
  std::set<const QOR_UPL_status_word_t *> shown;
  for (const AccountingCase &c : kCases) {
    for (const std::string &word : c.not_done) {
      const QOR_UPL_status_word_t *entry = QOR_UPL_find_status_word(word.c_str(), word.size());
      ASSERT_NE(entry, nullptr) << c.mode << ": \"" << word << "\" is not in the status table";
      EXPECT_EQ(entry->iKind, QOR_UPL_WORD_NOT_DONE) << c.mode << ": " << word;
      shown.insert(entry);
    }
  }
  std::set<std::string> without(std::begin(kNotDoneWithoutFixture),
                                std::end(kNotDoneWithoutFixture));
  for (size_t i = 0; i < giStatusWordCount; i++) {
    const QOR_UPL_status_word_t &entry = gaStatusWords[i];
    if (entry.iKind != QOR_UPL_WORD_NOT_DONE) continue;
    bool listed = without.count(entry.pszWord) != 0;
    if (shown.count(&entry) != 0) {
      EXPECT_FALSE(listed) << "\"" << entry.pszWord << "\" has a fixture now: take it off the list";
    } else {
      EXPECT_TRUE(listed) << "\"" << entry.pszWord << "\" is shown by no fixture";
    }
  }
}

}  // namespace
