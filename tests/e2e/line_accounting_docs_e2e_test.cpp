/* Line accounting of datasets, files and forms: cases whose rows show the family's
** "not done" words, each held to its error and repeat line
** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gDocsAccountingCases = {};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gDocsWordsWithoutFixture = {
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
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Docs, LineAccounting, ::testing::ValuesIn(gDocsAccountingCases),
                         accounting_case_name);

}  // namespace
