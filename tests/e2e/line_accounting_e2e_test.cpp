/* Every mode accounts for every data line: on a fresh store, a small file
** of lines that do their work and lines that cannot (a missing object, the
** repeat of a failed line, an empty key cell, a line naming only a
** parent, blanks and tabs around a line) is run, and what the run wrote is
** held to the rules of tests/support/line_accounting.h: each line done
** with its row, or failed with its error and in the repeat file once, as
** written; the end of the run and the summary agree with the repeat file.
** Feeding the repeat file back fails the same lines again. */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "line_accounting_cases.h"
#include "mfg_store.h"
#include "qor_upl_status_words.h"
#include "test_support.h"
#include "upload_run.h"

using namespace qor_test;

namespace qor_test {

/* One case per mode: the plain look-ups and empty cells. */
const std::vector<AccountingCase> gCoreAccountingCases = {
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
     "TOP FOLDER = Top\n!~Folder~FolderDesc\nA\nA/B\n~x\n\t~y\n",
     {"~x", "\t~y"},
     {"NO FOLDER PATH"}},
    /* A folder found, not made, takes no cell it does not hold: a description
    ** or owner it lacks is refused, whether its level is looked up or
    ** cached; the same values, empty cells, and a folder the line makes are
    ** done. */
    {"FOLDER_CREATE", "", "TOP FOLDER = Top\n!~Folder~FolderDesc\nA/B~d1\n", "FOLDER_CREATE",
     "TOP FOLDER = Top\n!~Folder~FolderDesc~Owner\nA/B~d1~\nA/B~d2~\nA/B~~admin\nA/B~~alice\n"
     "A/C~d3~alice\nA/C~d3~alice\nA/C/D~~\nA/C~~admin\n",
     {"A/B~d2~", "A/B~~alice", "A/C~~admin"},
     {"VALUES IGNORED (FOLDER FOUND)"}},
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
      "WF PROCESS NOT CREATED", "NO OBJECT TO ATTACH"}},
    {"POM", "", "", "",
     "CREATE POM OBJECTS = PomPart\nUPDATE POM OBJECTS = PomPart\n"
     "!~PomPart:part_code.KEY~PomPart:part_weight\nP-1~2.5\nP-2~heavy\nP-1~2.5\nP-3~1\n",
     {"P-2~heavy"},
     {"CREATE FAILED"}},
    /* a new object whose owner the store cannot set is removed again */
    {"POM", "", "", "",
     "CREATE POM OBJECTS = PomDoc\n!~PomDoc:doc_code.KEY~PomDoc:Owner\nD-1~alice\n",
     {"D-1~alice"}, {"CREATED WITH ERRORS", "OBJECT REMOVED"}, "", "admin", "", "",
     "AOM_set_ownership"},
};

}  // namespace qor_test

namespace {

TEST_P(LineAccounting, EveryDataLineIsDoneOrRepeatedOnce) {
  const AccountingCase c = case_to_run();
  if (c.seed[0] != '\0') {
    write("seed.txt", c.seed);
    ASSERT_EQ(run(std::string("-i=seed.txt -m=") + c.seed_mode), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }
  std::string remote = c.remote;
  for (size_t at = 0; at < remote.size();) {
    size_t end = remote.find(';', at);
    if (end == std::string::npos) end = remote.size();
    std::string selector = remote.substr(at, end - at), output, error;
    if (at == 0) {
      own_by_remote_site(store, dir, selector); /* the site is added with the first */
    } else {
      ASSERT_EQ(run_program("velmora/velmora_admin", "set-site " + selector + " Remote1", store,
                            dir, &output, &error),
                0)
          << error;
    }
    at = end + 1;
  }
  std::vector<std::string> broken =
      run_and_account("data", c.data, c.failing, c.fail_calls, c.exit_code);
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  broken = not_done_row_faults(c.mode, out, read("data.log"), c.not_done);
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;

  /* fed back, the repeat file's lines fail again, each once; those that
  ** failed on a store fault now succeed */
  std::string repeat = read("data.rep");
  if (repeat.empty()) return;
  std::string options = c.data.substr(0, c.data.find('!'));
  std::vector<std::string> failing_again;
  if (c.fail_calls[0] == '\0') failing_again = c.failing;
  broken = run_and_account("again", options + repeat, failing_again);
  EXPECT_TRUE(broken.empty()) << "fed back:\n" << joined(broken) << out;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, LineAccounting, ::testing::ValuesIn(gCoreAccountingCases),
                         accounting_case_name);

/* The "not done" words that the table keeps though no row of a run can
** show them: each says why. */
const std::vector<WordNoRowShows> gWordsNoRowShows = {
    {"NO MEOP!",
     "the activity step runs only for an operation obtained with its revision; the word "
     "stands for an operation revision that another session removes in between"},
    {"NO ICOS FOUND",
     "the update of the ICOs runs only for an object the check found classified, and the "
     "listing that follows reads the same relations (its failure is \"UPDATE Failed\"); "
     "the word stands for a classification that another session removes in between"},
};

/* Every "not done" word of the status table is shown by a fixture (and so
** held to its error and repeat line by the test above), or stands in the
** list of words still without one, or in the list of words no row can
** show, with its reason. */
TEST(LineAccountingTable, EveryNotDoneWordHasAFixture) {
  std::set<const QOR_UPL_status_word_t *> shown;
  for (const AccountingCase *c : all_accounting_cases()) {
    for (const std::string &word : c->not_done) {
      const QOR_UPL_status_word_t *entry = QOR_UPL_find_status_word(word.c_str(), word.size());
      ASSERT_NE(entry, nullptr) << c->mode << ": \"" << word << "\" is not in the status table";
      EXPECT_EQ(entry->iKind, QOR_UPL_WORD_NOT_DONE) << c->mode << ": " << word;
      shown.insert(entry);
    }
  }
  std::vector<std::string> listed_words = all_words_without_fixture();
  std::set<std::string> without(listed_words.begin(), listed_words.end());
  for (const WordNoRowShows &unshown : gWordsNoRowShows) {
    const QOR_UPL_status_word_t *entry =
        QOR_UPL_find_status_word(unshown.word, std::strlen(unshown.word));
    ASSERT_NE(entry, nullptr) << "\"" << unshown.word << "\" is not in the status table";
    EXPECT_EQ(entry->iKind, QOR_UPL_WORD_NOT_DONE) << unshown.word;
    EXPECT_EQ(shown.count(entry), 0u) << "\"" << unshown.word << "\" is shown by a fixture";
    EXPECT_TRUE(without.insert(unshown.word).second) << unshown.word << " is listed twice";
  }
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
