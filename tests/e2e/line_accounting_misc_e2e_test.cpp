/* Line accounting of relations, folders, workflow and projects: cases
** whose rows show the family's "not done" words, each held to its error
** and repeat line (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gMiscAccountingCases = {};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gMiscWordsWithoutFixture = {
    "RELATION UPDATE FAILED",
    "RELATION CREATION FAILED!",
    "RELATION CUT FAILED!",
    "RELATION CUT Failed",
    "RELATION DOES NOT EXIST",
    "RELATION NAME TOO LONG",
    "NEW RELATION NOT FOUND",
    "INVALID RELATION",
    "INVALID RELATION *",
    "BAD GRM TYPE",
    "Wrong class",
    "NO RELATIONS FOUND",
    "CONTENTS FOLDER NOT FOUND",
    "EMPTY CONTENTS FOLDER",
    "FOLDER PASTE FAILED",
    "INSERT FAILED",
    "INSERT Failed",
    "Insert Failed",
    "CUT FROM FOLDER FAILED!",
    "CUT FROM FOLDER Failed",
    "NOT IN FOLDER",
    "WF PROCESS NOT FOUND",
    "NO WF TEMPLATE DEFINED",
    "WF UPDATE FAILED",
    "PROJECT NOT FOUND",
    "SAME BAD PROJECT",
    "PROJ CREATE Failed",
    "PROJ UPDATE Failed",
    "TEAM ASSIGN Failed",
    "MEMBER ADD Failed",
    "MEMBER SAVE Failed",
    "PRIV MEMBER ADD Failed",
    "PRIV MEMBER SAVE Failed",
    "* ASSIGN Failed",
    "NO * TO ASSIGN",
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Misc, LineAccounting, ::testing::ValuesIn(gMiscAccountingCases),
                         accounting_case_name);

}  // namespace
