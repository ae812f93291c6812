/* Line accounting of manufacturing processes, operations, activities and contexts: cases whose rows
 *show the family's
 ** "not done" words, each held to its error and repeat line
 ** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gMfgAccountingCases = {
    /* consumption: an operation not under the process, an occurrence not
    ** in the product, no occurrence type, no process */
    {"MFG", "-bf=parent_child",
     "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-70~A\n",
     "MFG -bf=parent_child",
     "BOM UPDATE ID FIELDS = ChildID\n"
     "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~OccType\n"
     "PR-1~A~OP-99~S-1~A~S-2~Consumed\n"
     "PR-1~A~OP-70~S-1~A~S-2~Consumed\n"
     "PR-1~A~OP-70~S-1~A~S-2~\n"
     "~~OP-70~S-1~A~S-2~Consumed\n",
     {"PR-1~A~OP-99~S-1~A~S-2~Consumed", "PR-1~A~OP-70~S-1~A~S-2~Consumed",
      "PR-1~A~OP-70~S-1~A~S-2~", "~~OP-70~S-1~A~S-2~Consumed"},
     {"PROCESS OCC NOT FOUND", "TARGET OCC NOT FOUND", "NO PROCESS REV"}},
    /* root links: a second product root, a root that is not there */
    {"MFG", "-bf=parent_child",
     "LINK PRODUCT TO PROCESS = ON\n!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID\n"
     "PR-1~A~S-1~A\n",
     "MFG -bf=parent_child",
     "LINK PRODUCT TO PROCESS = ON\n!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID\n"
     "PR-1~A~S-1~A\n"
     "PR-1~A~S-2~A\n"
     "PR-1~A~NOPE~A\n",
     {"PR-1~A~S-2~A", "PR-1~A~NOPE~A"},
     {"MULTIPLE TARGET LINKS EXIST", "TARGET NOT FOUND"}},
    /* contexts: a structure context not made, a context left without
    ** structure, a configuration context not made */
    {"MFG", "-bf=parent_child", "!~CCName\nHub\n", "MFG -bf=parent_child",
     "CREATE SC = OFF\nCREATE CC STRUCTURE = OFF\nCREATE CFG CONTEXT = OFF\n"
     "!~CCName~SCName~CCCfgContext\n"
     "Hub~Drive~\n"
     "Press~~Cfg-East\n"
     "Hub~~\n",
     {"Hub~Drive~", "Press~~Cfg-East"},
     {"EMPTY CC", "CFG NOT FOUND"}},
    {"MFG", "-bf=parent_child", "!~CCName~SCName\nHub~Frame\n", "MFG -bf=parent_child",
     "CREATE SC = OFF\n!~CCName~SCName\nHub~Drive\nHub~Frame\n",
     {"Hub~Drive"},
     {"SC NOT FOUND"}},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gMfgWordsWithoutFixture = {
    "CONSUME OCC FAILED",
    "LINK FAILED",
    "SAME BAD OP/REV",
    "SAME BAD ACTIVITY",
    "ACTIVITY NOT FOUND",
    "NO ACTIVITY ROOT!",
    "NO ACTIVITY FORM TYPE",
    "NO ACTIVITY DATASET TYPE",
    "ATTACH TO ACTIVITY FAILED",
    "NO MEOP!",
    "BOP FAILED",
    "PROCESS BOM FAILED",
    "TARGET BOM FAILED",
    "CC NOT FOUND",
    "CC CREATE FAILED",
    "CC UPDATE FAILED",
    "INVALID CC NAME",
    "INVALID CC TYPE",
    "SC CREATE FAILED",
    "SC UPDATE FAILED",
    "SC ATTACH FAILED",
    "INVALID SC TYPE",
    "* ATTACH TO SC FAILED",
    "CFG CREATE FAILED",
    "CFG UPDATE FAILED",
    "CC CFG ATTACH FAILED",
    "SC CFG ATTACH FAILED",
    "INVALID CFG CONTEXT TYPE",
    "SET REV RULE FAILED",
    "BAD REV RULE",
    "REV RULE '*' NOT FOUND",
    "OP REV UPDATE Failed",
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Mfg, LineAccounting, ::testing::ValuesIn(gMfgAccountingCases),
                         accounting_case_name);

}  // namespace
