/* Line accounting of datasets, files and forms: cases whose rows show the family's
** "not done" words, each held to its error and repeat line
** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gDocsAccountingCases = {
    /* a dataset that exists and may not be updated takes no file, on its
    ** first line or on the lines that reuse it */
    {"DATASETS", "", "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~notes\n",
     "DATASETS",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~File~FileRef\n"
     "S-1~A~notes~f1.txt~TextData\nS-1~A~notes~f1.txt~TextData\nS-1~A~notes~~\n",
     {"S-1~A~notes~f1.txt~TextData", "S-1~A~notes~f1.txt~TextData"},
     {"FILE NOT IMPORTED (UPDATE DATASET is OFF)"}},
    /* a dataset whose parent revision is not named is made nowhere */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~d1\nS-2~~d2\n",
     {"S-2~~d2"},
     {"NO PARENT, DATASET SKIPPED"}},
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\nRELATION PARENT TYPE = REV\n"
     "!~ItemID~DsetName\nS-1~d3\n",
     {"S-1~d3"},
     {"NO PARENT, DATASET SKIPPED"}},
    /* a form under a parent needs its name */
    {"CREATE_FORMS", "", "", "",
     "FORM TYPE = Form\n!~ItemID~RevID~FormName\nS-1~A~F1\nS-2~A~\n",
     {"S-2~A~"},
     {"NO FORM NAME"}},
};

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
