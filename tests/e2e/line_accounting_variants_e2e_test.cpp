/* Line accounting of variant options, conditions and rules, and change objects: cases whose rows
 *show the family's
 ** "not done" words, each held to its error and repeat line
 ** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gVariantsAccountingCases = {};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gVariantsWordsWithoutFixture = {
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
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Variants, LineAccounting, ::testing::ValuesIn(gVariantsAccountingCases),
                         accounting_case_name);

}  // namespace
