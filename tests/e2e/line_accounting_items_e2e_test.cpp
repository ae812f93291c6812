/* Line accounting of items, revisions, their details and status: cases whose rows show the family's
** "not done" words, each held to its error and repeat line
** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gItemsAccountingCases = {};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gItemsWordsWithoutFixture = {
    "ITEM CREATED WITH ERRORS",
    "ITEM Errors",
    "NO ITEMS FOUND",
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
    "SEQ ID '*' NOT CREATED (Create Seq ID id off)",
    "SEQ ID '*' NOT UPDATED (Update Seq ID id off)",
    "SEQ ID '*' INVALID",
    "REV SEQ -> * FAILED",
    "SET PREV SEQ ID '*' IMMUNE FAILED!",
    "NO WRITE ACCESS",
    "NAME -> FAILED",
    "UPDATE FAILED",
    "UPDATE Failed",
    "CREATE FAILED",
    "CREATE Failed",
    "SAVE Failed",
    "FAILED",
    "Failed",
    "NOT FOUND",
    "Not Found",
    "NOT STORED",
    "NOTHING DONE",
    "TYPE NOT FOUND",
    "BAD TYPE",
    "ID TOO LONG",
    "NAME TOO LONG",
    "VALUE TOO LONG",
    "NO FIELDS TO SET",
    "CREATE FAILED - NO FIELDS TO SET",
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Items, LineAccounting, ::testing::ValuesIn(gItemsAccountingCases),
                         accounting_case_name);

}  // namespace
