/* Line accounting of classification, identifiers, status lists,
** attributes and persistent objects: cases whose rows show the family's
** "not done" words, each held to its error and repeat line
** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gClassAccountingCases = {};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gClassWordsWithoutFixture = {
    "NOT CLASSIFIED",
    "ICO NOT FOUND",
    "NO ICOS FOUND",
    "ICO CREATE Failed",
    "ICO DELETE FAILED",
    "ICO DELETE Failed!",
    "CLASSIFY Failed",
    "CLASSIFY * Failed",
    "* UNCLASSIFY Failed",
    "* ICO UPDATES Failed",
    "BLANK IcoPUID!",
    "BLANK IcoID!",
    "NO KIVRA ID!",
    "ID CONTEXT NOT FOUND",
    "ID CONTEXT NOT FOUND!",
    "NO IDCONTEXT!",
    "NO ALTERNATE REV ID!",
    "IDENTIFIER REV NOT FOUND",
    "IDENTIFIER SEARCH FAILED",
    "FAILED UPDATE IDENTIFIER",
    "FAILED UPDATE IDFR REV",
    "SAME BAD IDENTIFIER",
    "ATTACHMENT UPDATE FAILED",
    "NO NAME DEFINED",
    "NO STATUS LIST STORED!",
    "SET ATTR Failed",
    "NO SET",
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Class, LineAccounting, ::testing::ValuesIn(gClassAccountingCases),
                         accounting_case_name);

}  // namespace
