/* Line accounting of BOM views, occurrences, alternates and links: cases whose rows show the
 *family's
 ** "not done" words, each held to its error and repeat line
 ** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gBomAccountingCases = {};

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
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Bom, LineAccounting, ::testing::ValuesIn(gBomAccountingCases),
                         accounting_case_name);

}  // namespace
