/* Line accounting of BOM views, occurrences, alternates and links: cases whose rows show the
 *family's
 ** "not done" words, each held to its error and repeat line
 ** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gBomAccountingCases = {
    /* the update modes: a pre-delete that selects nothing is done, also on
    ** a later "*" line of the parent; a predecessor that is no sibling and
    ** a delete that matches nothing are not */
    {"BOM",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\nS-1~A~S-3~A\n",
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "BOM UPDATE PRE DELETE ATTR = ChildID\nBOM UPDATE PRE DELETE VALUE = NOPE\n"
     "BOM UPDATE DELETE FIELD = Qty\nBOM UPDATE DELETE VALUE = DELETE\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty~Predecessor\n"
     "S-1~A~*~~~\nS-1~A~*~~~\nS-1~A~S-3~A~~S-2\nS-1~A~S-2~A~~NOPE\nS-1~A~NOPE-1~A~DELETE~\n",
     {"S-1~A~S-2~A~~NOPE", "S-1~A~NOPE-1~A~DELETE~"},
     {"PREDECESSOR 'NOPE' NOT FOUND", "OCC NOT FOUND", "Could not delete"}},
    /* the add modes remove nothing for a "*" line and list no sibling to
    ** link a predecessor to */
    {"BOM_ADD",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n",
     "BOM",
     "BOM UPDATE PRE DELETE ATTR = ChildID\nBOM UPDATE PRE DELETE VALUE = S-2\n"
     "!~ItemID~RevID~ChildID~ChildRev~Predecessor\n"
     "S-1~A~*~~\nS-1~A~S-3~A~\nS-1~A~S-3~A~S-2\n",
     {"S-1~A~*~~", "S-1~A~S-3~A~S-2"},
     {"PRE DELETE NOT RUN", "PREDECESSOR 'S-2' NOT FOUND"}},
    /* an effectivity that is not there while creating them is off */
    {"BOM_ADD",
     "-bf=parent_child",
     "",
     "",
     "OCC EFF CREATE = OFF\n!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\n"
     "S-1~A~S-2~A~~\nS-1~A~S-3~A~E-NOPE~01-Jan-2030 00:00\n",
     {"S-1~A~S-3~A~E-NOPE~01-Jan-2030 00:00"},
     {"EFF 'E-NOPE' NOT FOUND (CREATE IS OFF)"}},
    /* a change revision not there while creating them is off, and a
    ** change folder the site does not have */
    {"BOM_ADD",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\nEC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
     "CREATE EC REVS = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nS-3~A~S-1~A~EC-1~A\n",
     "BOM_ADD",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nADD CHILD TO EC FOLDER = NoSuchFolder\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nS-1~A~S-2~A~EC-1~B\nS-1~A~S-2~A~EC-1~A\n",
     {"S-1~A~S-2~A~EC-1~B", "S-1~A~S-2~A~EC-1~A"},
     {}},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gBomWordsWithoutFixture = {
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
    "EFF '*' CREATE FAILED",
    "EFF '*' LOOKUP FAILED",
    "EFF ATTACH FAILED",
    "EFF NOT CREATED (ATTACH IS OFF)",
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Bom, LineAccounting, ::testing::ValuesIn(gBomAccountingCases),
                         accounting_case_name);

}  // namespace
