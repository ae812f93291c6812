/* Line accounting of datasets, files and forms: cases whose rows show the family's
** "not done" words, each held to its error and repeat line
** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gDocsAccountingCases = {
    /* a new dataset given a new name: its note, no failure */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~NewDsetName\n"
     "S-1~A~draft~notes\n",
     {},
     {}},
    /* a dataset that exists and may not be updated takes no file, on its
    ** first line or on the lines that reuse it, and no form */
    {"DATASETS",
     "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~notes\n",
     "DATASETS",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\nUPDATE FORM REF NAME = NEW REF\n"
     "!~ItemID~RevID~DsetName~File~FileRef~FormRef~FormType\n"
     "S-1~A~notes~f1.txt~TextData~~\nS-1~A~notes~f1.txt~TextData~~\nS-1~A~notes~~~~\n"
     "S-1~A~notes~~~FormData~Form\n",
     {"S-1~A~notes~f1.txt~TextData~~", "S-1~A~notes~f1.txt~TextData~~",
      "S-1~A~notes~~~FormData~Form"},
     {"FILE NOT IMPORTED (UPDATE DATASET is OFF)", "REF NOT FOUND"}},
    /* the same, when the line that finds the dataset names a form */
    {"DATASETS",
     "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~notes\n",
     "DATASETS",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\nUPDATE FORM REF NAME = NEW REF\n"
     "!~ItemID~RevID~DsetName~FormRef~FormType\nS-1~A~notes~FormData~Form\n",
     {"S-1~A~notes~FormData~Form"},
     {"FORM NOT ADDED (UPDATE DATASET is OFF)"}},
    /* a found revision left as it is, given a description it does not
    ** hold, on a line of its own and on one that searches its items by
    ** name: refused before any dataset is made; equal and empty cells are
    ** no error */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~Name~RevDesc~DsetName\n"
     "S-1~A~Part~nr~DS2\nS-2~A~Part~~DS3\n",
     {"S-1~A~Part~nr~DS2"},
     {"VALUES IGNORED (UPDATE REVS is OFF)"}},
    {"DATASETS", "-update_latest", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\nSEARCH FOR ITEMS BY = NAME:Name\n"
     "!~ItemID~RevID~Name~RevDesc~DsetName\n~~Part~nr~DS1\n~~Part~~DS1\n",
     {"~~Part~nr~DS1"},
     {"VALUES IGNORED (UPDATE REVS is OFF)"}},
    /* lines whose dataset cannot be looked for */
    {"DATASETS",
     "",
     "",
     "",
     "CREATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType~RelationName\n"
     "~~d1~NoSuchType~\n~~d2~~\nS-1~A~d3~TextDoc~NoSuchRelation\n~~d4~TextDoc~\n",
     {"~~d1~NoSuchType~", "~~d2~~", "S-1~A~d3~TextDoc~NoSuchRelation"},
     {"BAD DS TYPE", "NO DATASET TYPE", "RELATION TYPE NOT FOUND"}},
    /* a name two current datasets share: the line that finds both and
    ** the line that reuses its find */
    {"DATASETS",
     "",
     "CREATE DATASET = ON\nDUPLICATE DATASET NAMES = ON\nDATASET TYPE = TextDoc\n"
     "!~ItemID~DsetName\n~twin\n~twin\n",
     "DATASETS",
     "DATASET TYPE = TextDoc\n!~ItemID~DsetName\n~twin\n~twin\n",
     {"~twin", "~twin"},
     {"Bad Dataset"}},
    /* a new dataset whose file is not imported (no volume, a reference
    ** its type does not have) is removed again */
    {"DATASETS",
     "",
     "",
     "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~File~FileRef\n"
     "S-1~A~d5~f.txt~TextData\nS-1~A~d6~f.txt~NoSuchRef\nS-1~A~d7~~\n",
     {"S-1~A~d5~f.txt~TextData", "S-1~A~d6~f.txt~NoSuchRef"},
     {"VOL NOT SET", "IMPORT Failed", "DATASET REMOVED"}},
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~File~FileRef\n"
     "S-1~A~d6~f.txt~NoSuchRef\nS-1~A~d7~f.txt~TextData\n",
     {"S-1~A~d6~f.txt~NoSuchRef"},
     {"IMPORT Failed (BAD REF)", "DATASET REMOVED"}, "", "admin", "", "", "", 0, "f.txt"},
    /* a file whose volume cannot be set is not imported elsewhere: the new
    ** dataset goes with it */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~File~FileRef\n"
     "S-1~A~v1~f.txt~TextData\nS-1~A~v2~f.txt~TextData\n",
     {"S-1~A~v1~f.txt~TextData"},
     {"IMPORT Failed", "DATASET REMOVED"}, "", "admin", "", "", "VM_set_current_volume#1", 0,
     "f.txt"},
    /* a form the dataset cannot take as a reference goes again, with the
    ** new dataset */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~FormRef~FormType\n"
     "S-1~A~fr1~FormData~Form\nS-1~A~fr2~FormData~Form\n",
     {"S-1~A~fr1~FormData~Form"},
     {"FORM REMOVED", "DATASET REMOVED"}, "", "admin", "", "", "AE_add_dataset_named_ref#1"},
    /* a dataset's form of a type that does not exist: the new dataset
    ** goes with it, so that the line fed back fails again */
    {"DATASETS",
     "",
     "",
     "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~FormRef~FormType\n"
     "S-1~A~d8~FormData~NoSuchForm\nS-1~A~d9~FormData~Form\n",
     {"S-1~A~d8~FormData~NoSuchForm"},
     {"FORM CREATE Failed"}},
    /* a dataset's form given an owner who does not exist */
    {"DATASETS",
     "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~FormRef~FormType\n"
     "S-1~A~fdoc~FormData~Form\n",
     "DATASETS",
     "UPDATE DATASET = ON\nDATASET TYPE = TextDoc\nUPDATE FORM REF NAME = REPLACE REF\n"
     "!~ItemID~RevID~DsetName~FormRef~FormType~DsetOwner\nS-1~A~fdoc~FormData~Form~nobody\n",
     {"S-1~A~fdoc~FormData~Form~nobody"},
     {"FORM UPDATE Failed"}},
    /* a dataset whose parent revision is not named is made nowhere */
    {"DATASETS",
     "",
     "",
     "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\nRELATION PARENT TYPE = REV\n"
     "!~ItemID~DsetName\nS-1~d3\n",
     {"S-1~d3"},
     {"NO PARENT, DATASET SKIPPED"}},
    /* forms whose owner is nobody (refused before anything is made) or
    ** whose creation fails, and a name too long */
    {"FORMS",
     "",
     "",
     "",
     "FORM TYPE = Form\n!~FormName~FormDesc~FormOwner\nFX~x~nobody\nFX~x~nobody\n"
     "FY~" +
         std::string(300, 'd') + "~\n" + std::string(140, 'n') + "~x~\nFZ~z~\n",
     {"FX~x~nobody", "FX~x~nobody", "FY~" + std::string(300, 'd') + "~",
      std::string(140, 'n') + "~x~"},
     {"FORM CREATE FAILED", "ERROR: Form Name too long"}},
    /* a form whose owner the store cannot set: a found one fails its
    ** update and is as it was, a new one is removed again */
    {"FORMS",
     "",
     "FORM TYPE = Form\n!~FormName\nFW\n",
     "FORMS",
     "FORM TYPE = Form\n!~FormName~FormDesc~FormOwner\nFW~w~alice\nFX~x~alice\n",
     {"FW~w~alice", "FX~x~alice"},
     {"FORM UPDATE FAILED", "FORM UPDATE UNDONE", "FORM CREATED (+Errors)", "FORM REMOVED"},
     "",
     "admin",
     "",
     "",
     "AOM_set_ownership"},
    /* a form name two forms of the type share, and a type that is not there */
    {"FORMS", "", "FORM TYPE = Form\n!~ItemID~RevID~FormName\nS-1~A~Twin\nS-2~A~Twin\n",
     "CREATE_FORMS",
     "FORM TYPE = Form\n!~FormName~FormType\nTwin~\nOdd~NoSuchForm\n",
     {"Twin~", "Odd~NoSuchForm"},
     {"[2] FORMS FOUND!", "ERROR: Unknown Form Type"}},
    /* a found form named with a folder it is not in; the folder it is in
    ** is no error */
    {"FORMS", "", "FORM TYPE = Form\n!~FormName~Folder\nFU~Specs\n", "FORMS",
     "FORM TYPE = Form\n!~FormName~Folder\nFU~Specs\nFU~Other\n",
     {"FU~Other"},
     {"FOLDER IGNORED"}},
    /* a found form left as it is, given a description it does not hold;
    ** the same values again are no error */
    {"CREATE_FORMS", "", "FORM TYPE = Form\n!~FormName~FormDesc\nFV~v\n", "CREATE_FORMS",
     "FORM TYPE = Form\n!~FormName~FormDesc\nFV~w\nFV~v\nFV~\n",
     {"FV~w"},
     {"VALUES IGNORED (UPDATE FORMS is OFF)"}},
    /* a new form that may not be attached to another user's revision */
    {"CREATE_FORMS",
     "",
     "",
     "",
     "FORM TYPE = Form\n!~ItemID~RevID~FormName\nS-1~A~FA\n",
     {"S-1~A~FA"},
     {"FORM REMOVED"},
     "",
     "alice"},
    /* a file to replace a dataset's file whose old reference cannot be
    ** removed: the new file is not kept beside the old one */
    {"DATASETS", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~File~FileRef\n"
     "S-1~A~notes~f0.txt~TextData\n",
     "DATASETS",
     "UPDATE DATASET = ON\nDATASET TYPE = TextDoc\nUPDATE FILE REF NAME = REPLACE REF\n"
     "!~ItemID~RevID~DsetName~File~FileRef\nS-1~A~notes~f0.txt~TextData\n",
     {"S-1~A~notes~f0.txt~TextData"},
     {"REM REF Failed"}, "", "admin", "", "", "AE_remove_dataset_named_ref_by_tag", 0, "f0.txt"},
    /* a new dataset that cannot be attached, and then not deleted either:
    ** it stays, counted as made with errors */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~d1\nS-2~A~d2\n",
     {"S-1~A~d1"},
     {"REMOVE Failed"}, "", "admin", "", "", "GRM_create_relation#1,POM_delete_instances#1"},
    /* a file imported whose reference the store refuses to add */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~File~FileRef\n"
     "S-1~A~d5~f1.txt~TextData\n",
     {"S-1~A~d5~f1.txt~TextData"},
     {"ADD REF Failed"}, "", "admin", "", "", "AE_add_dataset_named_ref#1", 0, "f1.txt"},
    /* a new dataset or form that could not be attached to its parent is
    ** not made; one without parent is */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\nPASTE RELATIONS = OFF\n"
     "!~ItemID~RevID~DsetName\nS-1~A~pdoc\n~~free\n",
     {"S-1~A~pdoc"},
     {"NOT CREATED (PASTE RELATIONS is OFF)"}},
    {"CREATE_FORMS", "", "", "",
     "FORM TYPE = Form\nPASTE RELATIONS = OFF\n!~ItemID~RevID~FormName\nS-1~A~pform\n",
     {"S-1~A~pform"},
     {"NOT CREATED (PASTE RELATIONS is OFF)"}},
    /* a new dataset that cannot be checked out as the run asks: the row
    ** names the failed step, and the dataset goes again */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nUPDATE DATASET = ON\nCREATE CICO = ON\nDATASET TYPE = TextDoc\n"
     "!~ItemID~RevID~DsetName\nS-1~A~co1\nS-1~A~co2\n",
     {"S-1~A~co1"},
     {"CICO FAILED", "DATASET REMOVED"}, "", "admin", "", "", "RES_checkout#1"},
    /* a new dataset whose owner the store cannot set is removed again */
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~DsetOwner\n"
     "S-1~A~odoc~alice\n",
     {"S-1~A~odoc~alice"},
     {"CREATED+Error", "DATASET REMOVED"}, "", "admin", "", "", "AOM_set_ownership"},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gDocsWordsWithoutFixture = {};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Docs, LineAccounting, ::testing::ValuesIn(gDocsAccountingCases),
                         accounting_case_name);

}  // namespace
