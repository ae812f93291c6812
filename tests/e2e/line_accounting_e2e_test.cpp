/* Every mode accounts for every data line: on a fresh store, a small file
** of lines that do their work and lines that cannot (a missing object, the
** repeat of a failed line, an empty key cell, a line naming only a
** parent, blanks and tabs around a line) is run, and what the run wrote is
** held to the rules of tests/support/line_accounting.h: each line done
** with its row, or failed with its error and in the repeat file once, as
** written; the end of the run and the summary agree with the repeat file.
** Feeding the repeat file back fails the same lines again. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_accounting.h"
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
};

/* Items S-1, S-2 and S-3 (revision A, named Part) are in every store. */
const AccountingCase kCases[] = {
    {"ITEMS", "", "", "",
     "CREATE ITEMS = OFF\n!~ItemID~RevID\n"
     "S-1~A\nNOPE-1~A\nNOPE-1~A\n\tNOPE-2~A \n# a comment\n\nS-2~A\n~A\n",
     {"NOPE-1~A", "NOPE-1~A", "\tNOPE-2~A ", "~A"}},
    {"CREATE", "", "", "",
     "!~ItemID~RevID~ItemType\nC-1~A~Item\nC-1~A~Item\nC-2~A~NoSuchType\n  ~A~Item\nC-3~A~Item\n",
     {"C-2~A~NoSuchType", "  ~A~Item"}},
    {"UPDATE", "", "", "",
     "!~ItemID~RevID~RevName\nS-1~A~new name\nNOPE-3~A~x\nS-2~Z~x\n",
     {"NOPE-3~A~x", "S-2~Z~x"}},
    {"UPDATE_FULL", "", "", "",
     "!~ItemID~RevID~Name~Owner\nS-1~A~renamed~alice\nNOPE-4~A~x~\nS-2~A~x~nobody\n",
     {"NOPE-4~A~x~", "S-2~A~x~nobody"}},
    {"UPDATE_CREATE", "", "", "",
     "!~ItemID~RevID~Name~Owner\nU-1~A~new~\nS-1~A~x~nobody\nS-2~A~y~\n",
     {"S-1~A~x~nobody"}},
    {"BOM", "-bf=parent_child", "", "",
     "CREATE ITEMS = OFF\n!~ItemID~RevID~ChildID~ChildRev~OccQty\n"
     "S-1~A~S-2~A~1\nS-1~A~NOPE-5~A~1\nS-1~A\nS-3~A~S-2~A~1\n",
     {"S-1~A~NOPE-5~A~1"}},
    {"BOM_ADD", "-bf=parent_child", "", "",
     "CREATE ITEMS = OFF\n!~ItemID~RevID~ChildID~ChildRev~OccQty\n"
     "S-1~A~S-2~A~1\nS-1~A~NOPE-6~A~1\nNOPE-7~A~S-2~A~1\n",
     {"S-1~A~NOPE-6~A~1", "NOPE-7~A~S-2~A~1"}},
    {"MFG", "-bf=parent_child", "", "",
     "!~ProcID~ProcRevID~OpID~OpRevID~OpType\n"
     "PR-1~A~OP-1~A~\nPR-1~A~OP-2~A~NoSuchType\n~A~~~\nPR-1~A~OP-1~A~\n",
     {"PR-1~A~OP-2~A~NoSuchType", "~A~~~"}},
    {"FOLDER_CREATE", "", "", "",
     "TOP FOLDER = Top\n!~Folder\nA\nA/B\n~x\n\t~y\n",
     {"~x", "\t~y"}},
    {"FOLDER_INSERT", "", "", "",
     "TOP FOLDER = Imports\n!~ItemID~Folder\nS-1~Bins\nNOPE-8~Bins\nS-2~Bins\n",
     {"NOPE-8~Bins"}},
    {"CREATE_FORMS", "", "", "",
     "FORM TYPE = Form\n!~ItemID~RevID~FormName\nS-1~A~F1\nNOPE-9~A~F2\nS-2~~F3\n",
     {"NOPE-9~A~F2", "S-2~~F3"}},
    {"UPDATE_FORMS", "", "FORM TYPE = Form\n!~FormName\nF1\n", "CREATE_FORMS",
     "FORM TYPE = Form\n!~FormName~FormDesc\nF1~new desc\nNOFORM~x\n",
     {"NOFORM~x"}},
    {"FORMS", "", "", "",
     "FORM TYPE = Form\n!~FormName~FormDesc\nFA~a form\n~no name\nFA~again\n",
     {"~no name"}},
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\nCREATE ITEMS = OFF\n!~ItemID~RevID~DsetName\n"
     "S-1~A~doc\nNOPE-10~A~doc\nS-2~A~\nS-2~Z~doc\n",
     {"NOPE-10~A~doc", "S-2~A~", "S-2~Z~doc"}},
    {"RELATIONS", "", "", "",
     "!~ItemID~ChildID\nS-1~S-2\nS-1~NOPE-11\nNOPE-12~S-2\n",
     {"S-1~NOPE-11", "NOPE-12~S-2"}},
    {"KIVRA", "", "", "",
     "CREATE ITEMS = OFF\n!~ItemID~RevID~IcsClassID~IcsAttr:1000\n"
     "S-1~A~C100~x\nNOPE-13~A~C100~x\nS-2~A~C999~x\nS-3~A~C999~x\n",
     {"NOPE-13~A~C100~x", "S-2~A~C999~x", "S-3~A~C999~x"}},
    {"PROJECTS", "", "", "",
     "CREATE PROJECTS = ON\nCREATE ITEMS = OFF\n!~ProjID~ItemID~RevID\n"
     "PRJ-1~S-1~A\nPRJ-1~NOPE-14~A\n~S-2~A\n",
     {"PRJ-1~NOPE-14~A", "~S-2~A"}},
    {"IDENTIFIERS", "", "", "",
     "ALTERNATE ID CONTEXT = ERP\nCREATE ITEMS = OFF\n"
     "!~ItemID~RevID~AlternateID~AlternateRevID\n"
     "S-1~A~Z-1~01\nS-2~A~~01\nNOPE-15~A~Z-2~01\n",
     {"S-2~A~~01", "NOPE-15~A~Z-2~01"}},
    {"WORKFLOW", "", "", "",
     "CREATE ITEMS = OFF\nUPDATE WF PROCESS = ON\n!~WFProcessName~WFProcessTpl~ItemID~RevID\n"
     "W-1~Review~S-1~A\n~Review~S-1~A\nW-2~Nowhere~S-2~A\nW-3~Review~NOPE-16~A\n",
     {"~Review~S-1~A", "W-2~Nowhere~S-2~A", "W-3~Review~NOPE-16~A"}},
    {"POM", "", "", "",
     "CREATE POM OBJECTS = PomPart\nUPDATE POM OBJECTS = PomPart\n"
     "!~PomPart:part_code.KEY~PomPart:part_weight\nP-1~2.5\nP-2~heavy\nP-1~2.5\nP-3~1\n",
     {"P-2~heavy"}},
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

}  // namespace
