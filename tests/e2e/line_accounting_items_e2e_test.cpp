/* Line accounting of items, revisions, their details and status: cases whose rows show the family's
** "not done" words, each held to its error and repeat line
** (line_accounting_cases.h). */
#include <string>

#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gItemsAccountingCases = {
    /* revision sequences that may not be made or updated, or are no number */
    {"UPDATE_FULL", "", "CREATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID\nS-3~A~2\n", "UPDATE_FULL",
     "!~ItemID~RevID~RevSeqID~Name\nS-1~A~7~x\nS-2~A~0~x\nS-3~A~1~x\nS-2~A~~y\n",
     {"S-1~A~7~x", "S-2~A~0~x", "S-3~A~1~x"},
     {"SEQ ID '7' NOT CREATED (Create Seq ID id off)", "SEQ ID '0' INVALID",
      "SEQ ID '1' NOT UPDATED (Update Seq ID id off)"}},
    /* a search by name without a match, creating off */
    {"ITEMS", "", "", "",
     "CREATE ITEMS = OFF\nSEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name\n~~NoSuchName\n~~Part\n",
     {"~~NoSuchName"},
     {"NO ITEMS FOUND"}},
    /* an occurrence quantity that is no number */
    {"BOM", "-bf=parent_child", "", "",
     "!~ItemID~RevID~ChildID~ChildRev~OccQty\nS-1~A~S-2~A~-2\nS-1~A~S-3~A~1\n",
     {"S-1~A~S-2~A~-2"},
     {"Failed"}},
    /* a line of empty cells, an id and a name too long to be kept whole */
    {"MFG", "-bf=parent_child", "", "",
     "!~ProcID~ProcRevID~ProcName~OpID~OpRevID~OpType\nPR-1~A~~OP-1~A~\n~~~~~\n" +
         std::string(200, 'P') + "~A~~~~\nPR-2~A~" + std::string(200, 'N') + "~~~\n",
     {"~~~~~", std::string(200, 'P') + "~A~~~~", "PR-2~A~" + std::string(200, 'N') + "~~~"},
     {"NOTHING DONE", "ID TOO LONG", "NAME TOO LONG"}},
    /* persistent objects: a value of the wrong kind beside a good one; no
    ** key and no value */
    {"POM", "", "CREATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY\nP-1\n", "POM",
     "CREATE POM OBJECTS = PomPart\nUPDATE POM OBJECTS = PomPart\n"
     "!~PomPart:part_code.KEY~PomPart:part_weight~PomPart:part_count\n"
     "P-1~heavy~3\n~~\nP-2~1~1\n",
     {"P-1~heavy~3", "~~"},
     {"UPDATE FAILED", "CREATE FAILED - NO FIELDS TO SET"}},
    /* a line of keys alone finds its object and has nothing more to do: done */
    {"POM", "", "CREATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY\nP-1\n", "POM",
     "UPDATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY\nP-1\n",
     {},
     {}},
    /* persistent objects that are not there, creating off */
    {"POM", "", "", "",
     "UPDATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY~PomPart:part_weight\nP-9~1\n",
     {"P-9~1"},
     {"NOT FOUND"}},
    /* a dataset name too long; a dataset not there, creating off, and the
    ** line repeating it */
    {"DATASETS", "", "", "",
     "DATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~" + std::string(300, 'D') +
         "\nS-2~A~nods\nS-2~A~nods\n",
     {"S-1~A~" + std::string(300, 'D'), "S-2~A~nods", "S-2~A~nods"},
     {"VALUE TOO LONG", "Not Found"}},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gItemsWordsWithoutFixture = {
    "ITEM Errors",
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
    "REV SEQ -> * FAILED",
    "SET PREV SEQ ID '*' IMMUNE FAILED!",
    "NO WRITE ACCESS",
    "NAME -> FAILED",
    "UPDATE Failed",
    "CREATE Failed",
    "SAVE Failed",
    "CREATE FAILED",
    "NOT STORED",
    "TYPE NOT FOUND",
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Items, LineAccounting, ::testing::ValuesIn(gItemsAccountingCases),
                         accounting_case_name);

}  // namespace
