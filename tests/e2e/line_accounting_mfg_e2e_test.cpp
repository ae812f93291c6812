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
    /* activities: contents without a type, an activity not found and its
    ** key again */
    {"MFG", "-bf=parent_child", "!~OpID~OpRevID~ActName\nOP-1~A~Cut\n", "MFG -bf=parent_child",
     "CREATE ACTIVITIES = OFF\n!~OpID~OpRevID~ActName~FormName~DsetName\n"
     "OP-1~A~Cut~~\n"
     "OP-1~A~Cut~Sheet~\n"
     "OP-1~A~Cut~~Drawing\n"
     "OP-1~A~Saw~~\n"
     "OP-1~A~Saw~~\n",
     {"OP-1~A~Cut~Sheet~", "OP-1~A~Cut~~Drawing", "OP-1~A~Saw~~", "OP-1~A~Saw~~"},
     {"NO ACTIVITY FORM TYPE", "NO ACTIVITY DATASET TYPE", "ACTIVITY NOT FOUND",
      "SAME BAD ACTIVITY"}},
    /* operations: one not found and its key again, a revision of another
    ** site that cannot be updated */
    {"MFG", "-bf=parent_child", "!~OpID~OpRevID\nOP-1~A\n", "MFG -bf=parent_child",
     "CREATE OPERATIONS = OFF\nUPDATE OEPRATION REVS = ON\n!~OpID~OpRevID~OpDesc\n"
     "OP-9~A~\n"
     "OP-9~A~\n"
     "OP-1~A~x\n",
     {"OP-9~A~", "OP-9~A~", "OP-1~A~x"},
     {"SAME BAD OP/REV", "OP REV UPDATE Failed"},
     "",
     "admin",
     "",
     "MEOPRevision item_revision_id=A"},
    /* configuration contexts: a rule and a product not found */
    {"MFG", "-bf=parent_child", "", "",
     "UPDATE CFG CONTEXT = ON\n!~CCName~CCCfgContext~CCRevRule~CCSOSName~ItemID~RevID\n"
     "Press~Cfg-East~Nope~~~\n"
     "Lathe~Cfg-West~~Sport~NOPE~A\n",
     {"Press~Cfg-East~Nope~~~", "Lathe~Cfg-West~~Sport~NOPE~A"},
     {"SOS PRODUCT NOT FOUND"}},
    /* contexts that cannot be: types of other classes, a name too long */
    {"MFG", "-bf=parent_child", "", "",
     "!~CCName~CCType~SCName~SCType~SCCfgContext~CfgContextType\n"
     "Bad~StructureContext~~~~\n"
     "Hub~~SC1~BogusSC~~\n"
     "Press~~Drive~~Cfg-South~Item\n" +
         std::string(129, 'C') + "~~~~~\n",
     {"Bad~StructureContext~~~~", "Hub~~SC1~BogusSC~~", "Press~~Drive~~Cfg-South~Item",
      std::string(129, 'C') + "~~~~~"},
     {"INVALID CC TYPE", "INVALID SC TYPE", "INVALID CFG CONTEXT TYPE"}},
    {"MFG", "-bf=parent_child", "", "", "CREATE CC = OFF\n!~CCName\nGhost\n", {"Ghost"},
     {"CC NOT FOUND"}},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gMfgWordsWithoutFixture = {
    "CONSUME OCC FAILED",
    "LINK FAILED",
    "NO ACTIVITY ROOT!",
    "ATTACH TO ACTIVITY FAILED",
    "INVALID CC NAME",
    "NO MEOP!",
    "BOP FAILED",
    "PROCESS BOM FAILED",
    "TARGET BOM FAILED",
    "CC CREATE FAILED",
    "CC UPDATE FAILED",
    "SC CREATE FAILED",
    "SC UPDATE FAILED",
    "SC ATTACH FAILED",
    "* ATTACH TO SC FAILED",
    "CFG CREATE FAILED",
    "CFG UPDATE FAILED",
    "CC CFG ATTACH FAILED",
    "SC CFG ATTACH FAILED",
    "SET REV RULE FAILED",
    "BAD REV RULE",
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Mfg, LineAccounting, ::testing::ValuesIn(gMfgAccountingCases),
                         accounting_case_name);

}  // namespace
