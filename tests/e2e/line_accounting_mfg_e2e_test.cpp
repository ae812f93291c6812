/* Line accounting of manufacturing processes, operations, activities and contexts: cases whose rows
 *show the family's
 ** "not done" words, each held to its error and repeat line
 ** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gMfgAccountingCases = {};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gMfgWordsWithoutFixture = {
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
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Mfg, LineAccounting, ::testing::ValuesIn(gMfgAccountingCases),
                         accounting_case_name);

}  // namespace
