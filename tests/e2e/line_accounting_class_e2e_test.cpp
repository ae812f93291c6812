/* Line accounting of classification, identifiers, status lists,
** attributes and persistent objects: cases whose rows show the family's
** "not done" words, each held to its error and repeat line
** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gClassAccountingCases = {
    /* Revision classification: an unclassified revision while ICOs may
    ** not be made, a line without its revision or class, values the class
    ** refuses. */
    {"KIVRA", "", "", "",
     "KIVRA CREATE ICO = OFF\nKIVRA ICO CLASSIFY OBJECT = REV\n"
     "!~ItemID~RevID~IcsClassID~IcsAttr:1000\n"
     "S-1~A~C100~x\nS-2~~C100~x\nS-3~A~~x\n",
     {"S-1~A~C100~x", "S-2~~C100~x", "S-3~A~~x"},
     {"NOT CLASSIFIED", "CLASSIFY Failed", "NO KIVRA ID!", "No RevID supplied for rev classification!"}},
    /* A classified item asked to be unclassified while ICOs may not be
    ** updated: its classification stays. */
    {"KIVRA", "", "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nS-1~A~C100~x\n", "KIVRA",
     "KIVRA UPDATE ICO = OFF\n!~ItemID~RevID~IcsClassID\nS-1~A~UNCLASSIFY\nS-1~A~C100\n",
     {"S-1~A~UNCLASSIFY"},
     {"Turn on Update to Unclassify!"}},
    /* An ICO for a line without its item id: nothing to classify. */
    {"KIVRA", "", "", "", "!~ItemID~RevID~IcsClassID~IcoID\n~B~C100~I-1\n", {"~B~C100~I-1"},
     {"NO ITEM ID!", "ITEM not found to classify"}},
    /* ICOs named by PUID: none stored under it, or none given. */
    {"KIVRA", "", "", "",
     "KIVRA UPDATE ICO = ON\n!~IcoPUID~IcsClassID~IcsAttr:1000\n"
     "V0000FFFF00~C100~x\n~C100~x\nV0000FFFE00~DELETE~\n",
     {"V0000FFFF00~C100~x", "~C100~x", "V0000FFFE00~DELETE~"},
     {"ICO NOT FOUND", "BLANK IcoPUID!"}},
    /* Standalone ICOs: one made, one without its id, one whose values the
    ** class refuses. */
    {"KIVRA", "", "", "",
     "KIVRA CREATE ICO = ON\n!~IcoID~IcsClassID~IcsAttr:1000\nICO-1~C100~x\n~C100~x\nICO-2~C200~x\n",
     {"~C100~x", "ICO-2~C200~x"},
     {"BLANK IcoID!", "SET ATTR Failed", "ICO DELETED!"}},
    /* An item of another site: no ICO is made for it. */
    {"KIVRA", "", "DEFAULT OWNING SITE = Remote1\n!~ItemID~RevID\nR-1~A\n", "ITEMS",
     "!~ItemID~RevID~IcsClassID\nR-1~A~C100\nS-1~A~C100\n",
     {"R-1~A~C100"},
     {"ICO CREATE Failed"},
     "object Site | name=Remote1 | site_id=101\n"},
    /* All ICOs of an item updated, one of a class without the attribute. */
    {"KIVRA", "",
     "KIVRA ALLOW MULTIPLE CLASSIFICATION = ON\nKIVRA UPDATE ICO = OFF\n"
     "!~ItemID~RevID~IcsClassID\nS-3~A~C100\nS-3~A~C200\n",
     "KIVRA",
     "KIVRA UPDATE ICO = ON\nKIVRA UPDATE ICO OPTION = ALL ICOS\n"
     "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nS-3~A~C100~y\n",
     {"S-3~A~C100~y"},
     {"1 ITEM ICO UPDATES Failed"}},
    /* One ICO of an item updated, when it has two. */
    {"KIVRA", "",
     "KIVRA ALLOW MULTIPLE CLASSIFICATION = ON\nKIVRA UPDATE ICO = OFF\n"
     "!~ItemID~RevID~IcsClassID\nS-3~A~C100\nS-3~A~C200\n",
     "KIVRA",
     "KIVRA UPDATE ICO OPTION = SINGLE ICO ONLY\n"
     "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nS-3~A~C100~y\nS-2~A~C100~y\n",
     {"S-3~A~C100~y"},
     {"MORE THAN 1 ICO"}},
    /* A classified item of another site: its classification stays. */
    {"KIVRA", "", "", "",
     "KIVRA UPDATE ICO = ON\n!~ItemID~IcsClassID\nR-2~UNCLASSIFY\n",
     {"R-2~UNCLASSIFY"},
     {"ITEM UNCLASSIFY Failed"},
     "object Site | name=Remote1 | site_id=101\n"
     "object Item | item_id=R-2 | object_name=Remote | object_type=Item | "
     "owning_site=@Site:name=Remote1\n"
     "object ClassificationObject | ico_id=R-2 | ics_class=@ClassificationClass:class_id=C100 | "
     "classified_object=@Item:item_id=R-2\n"
     "object ZanoRelation | primary_object=@Item:item_id=R-2 | "
     "secondary_object=@ClassificationObject:ico_id=R-2 | "
     "relation_type=@BusinessType:name=ZANO_classification\n"},
    /* An ICO of another site, named by its PUID: it is not deleted. */
    {"KIVRA", "", "", "",
     "KIVRA UPDATE ICO = ON\n!~IcoPUID~IcsClassID\n{PUID}~DELETE\n",
     {"{PUID}~DELETE"},
     {"ICO DELETE FAILED"},
     "object Site | name=Remote1 | site_id=101\n"
     "object ClassificationObject | ico_id=RX-1 | ics_class=@ClassificationClass:class_id=C100 | "
     "owning_site=@Site:name=Remote1\n",
     "admin",
     "ClassificationObject:ico_id=RX-1"},
    /* ICOs left as they are: a standalone ICO not to be made, a classified
    ** item whose ICO lacks the line's value or class (an empty cell asks for
    ** nothing), and an ICO named by PUID that lacks the line's value or is
    ** asked to go. */
    {"KIVRA", "", "", "",
     "KIVRA CREATE ICO = OFF\n!~IcoID~IcsClassID~IcsAttr:1000\nICO-9~C100~x\n",
     {"ICO-9~C100~x"},
     {"ICO NOT CREATED (KIVRA CREATE ICO is OFF)"}},
    {"KIVRA", "", "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nS-1~A~C100~x\n", "KIVRA",
     "KIVRA UPDATE ICO = OFF\nKIVRA ALLOW MULTIPLE CLASSIFICATION = OFF\n"
     "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nS-1~A~C100~x\nS-1~A~C100~\nS-1~A~C100~y\n"
     "S-1~A~C200~\n",
     {"S-1~A~C100~y", "S-1~A~C200~"},
     {"VALUES IGNORED (KIVRA UPDATE ICO is OFF)"}},
    {"KIVRA", "", "", "",
     "KIVRA UPDATE ICO = OFF\n!~IcoPUID~IcsClassID~IcsAttr:1000\n{PUID}~C100~x\n{PUID}~C100~y\n"
     "{PUID}~DELETE~\n",
     {"{PUID}~C100~y", "{PUID}~DELETE~"},
     {"VALUES IGNORED (KIVRA UPDATE ICO is OFF)"},
     "object ClassificationObject | ico_id=RX-2 | ics_class=@ClassificationClass:class_id=C100 | "
     "value_ids=[1000] | values=[x]\n",
     "admin",
     "ClassificationObject:ico_id=RX-2"},
    /* Identifiers found and left as they are: a line giving them another
    ** name is refused, one giving the names they hold is done. */
    {"IDENTIFIERS", "",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDName\n"
     "S-1~A~Z-5~01~ERP~n1\nS-2~A~Z-6~01~ERP~n1\n",
     "IDENTIFIERS",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDName\n"
     "S-1~A~Z-5~01~ERP~n1\nS-2~A~Z-6~01~ERP~n2\n",
     {"S-2~A~Z-6~01~ERP~n2"},
     {"VALUES IGNORED (UPDATE IDENTIFIERS is OFF)", "VALUES IGNORED (UPDATE IDFR REVS is OFF)"}},
    /* A found identifier keeps its type: a line naming its own type is
    ** done, one naming another is refused. */
    {"IDENTIFIERS", "",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\nS-1~A~Z-7~01~ERP\n",
     "IDENTIFIERS",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDType\n"
     "S-1~A~Z-7~01~ERP~Identifier\nS-1~A~Z-7~01~ERP~OtherType\n",
     {"S-1~A~Z-7~01~ERP~OtherType"},
     {"VALUES IGNORED (IDENTIFIER FOUND)"}},
    /* Identifiers: a revision not there and not to be made (and the same
    ** line again), an owner that is no user, and requests without context
    ** or revision id, or in a context not there. */
    {"IDENTIFIERS", "",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\nS-1~A~Z-1~01~ERP\n",
     "IDENTIFIERS",
     "CREATE IDFR REVS = OFF\nUPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\n"
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDOwner\n"
     "S-1~A~Z-1~02~ERP~\nS-1~A~Z-1~02~ERP~\nS-1~A~Z-1~01~ERP~nobody\nS-2~A~Z-2~01~~\n"
     "S-2~A~Z-2~~ERP~\nS-2~A~Z-2~01~Nowhere~\n",
     {"S-1~A~Z-1~02~ERP~", "S-1~A~Z-1~02~ERP~", "S-1~A~Z-1~01~ERP~nobody", "S-2~A~Z-2~01~~",
      "S-2~A~Z-2~~ERP~", "S-2~A~Z-2~01~Nowhere~"},
     {"IDENTIFIER REV NOT FOUND", "SAME BAD IDENTIFIER", "FAILED UPDATE IDENTIFIER",
      "FAILED UPDATE IDFR REV", "NO IDCONTEXT!", "NO ALTERNATE REV ID!", "ID CONTEXT NOT FOUND!"}},
    /* A new identifier revision whose owner the store cannot set: removed
    ** again, or, when the store refuses that too, kept with errors. */
    {"IDENTIFIERS", "",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\nS-1~A~Z-1~01~ERP\n",
     "IDENTIFIERS",
     "UPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\n"
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDOwner\n"
     "S-1~A~Z-1~02~ERP~alice\n",
     {"S-1~A~Z-1~02~ERP~alice"}, {"IDENTIFIER REMOVED"}, "", "admin", "", "",
     "AOM_set_ownership"},
    {"IDENTIFIERS", "",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\nS-1~A~Z-1~01~ERP\n",
     "IDENTIFIERS",
     "UPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\n"
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDOwner\n"
     "S-1~A~Z-1~02~ERP~alice\n",
     {"S-1~A~Z-1~02~ERP~alice"}, {"REVISED IDENTIFIER WITH ERRORS!"}, "", "admin", "", "",
     "AOM_set_ownership,POM_delete_instances"},
    /* A new identifier revision whose owner is no user (refused before it is
    ** made), and requests with ids, context or type longer than an
    ** identifier holds. */
    {"IDENTIFIERS", "",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\nS-1~A~Z-1~01~ERP\n",
     "IDENTIFIERS",
     "UPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\n"
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDType~AltIDOwner\n"
     "S-1~A~Z-1~02~ERP~~nobody\nS-2~A~" + std::string(129, 'L') + "~01~ERP~~\nS-2~A~Z-2~" +
         std::string(129, 'R') + "~ERP~~\nS-2~A~Z-2~01~" + std::string(129, 'C') +
         "~~\nS-2~A~Z-2~01~ERP~" + std::string(33, 'T') + "~\nS-3~A~Z-3~01~ERP~~\n",
     {"S-1~A~Z-1~02~ERP~~nobody", "S-2~A~" + std::string(129, 'L') + "~01~ERP~~",
      "S-2~A~Z-2~" + std::string(129, 'R') + "~ERP~~",
      "S-2~A~Z-2~01~" + std::string(129, 'C') + "~~", "S-2~A~Z-2~01~ERP~" + std::string(33, 'T') + "~"},
     {"REVISE FAILED", "ALTERNATE ID LONGER THAN 128 CHARACTERS!",
      "ALTERNATE REV ID LONGER THAN 128 CHARACTERS!", "ID CONTEXT LONGER THAN 128 CHARACTERS!",
      "ALTERNATE ID TYPE LONGER THAN 32 CHARACTERS!"}},
    /* Names and a description longer than an identifier holds, for a new
    ** pair and for a revise: refused before any identifier is made. */
    {"IDENTIFIERS", "",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\nS-1~A~Z-1~01~ERP\n",
     "IDENTIFIERS",
     "UPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\n"
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDName~AltIDDesc~"
     "AltRevIDName\nS-2~A~Z-2~01~ERP~" + std::string(129, 'N') + "~~\nS-2~A~Z-2~01~ERP~~" +
         std::string(241, 'D') + "~\nS-1~A~Z-1~02~ERP~~~" + std::string(129, 'R') +
         "\nS-3~A~Z-3~01~ERP~" + std::string(128, 'N') + "~~\n",
     {"S-2~A~Z-2~01~ERP~" + std::string(129, 'N') + "~~",
      "S-2~A~Z-2~01~ERP~~" + std::string(241, 'D') + "~",
      "S-1~A~Z-1~02~ERP~~~" + std::string(129, 'R')},
     {"VALUE TOO LONG"}},
    /* Persistent objects: a new one that cannot be related to another
    ** user's revision, removed again. */
    {"POM", "", "", "",
     "CREATE POM OBJECTS = PomGrade\nRELATION NAME = ZANO_reference\n"
     "!~ItemID~RevID~PomGrade:grade_code.KEY~PomGrade:grade_note\nS-1~A~AP1~hard\n",
     {"S-1~A~AP1~hard"},
     {"OBJECT REMOVED"},
     "",
     "alice"},
    /* Persistent objects under several parents: an update whose save
    ** fails under one of them takes back the updates made under the
    ** others. */
    {"POM", "",
     "CREATE POM OBJECTS = PomDoc\nRELATION MULTI PARENT OPTION = ALL\n"
     "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomDoc:doc_pages\nItem~Part~D-9~1\n",
     "POM",
     "UPDATE POM OBJECTS = PomDoc\nRELATION MULTI PARENT OPTION = ALL\n"
     "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomDoc:doc_pages\nItem~Part~D-9~2\n",
     {"Item~Part~D-9~2"},
     {"UPDATE UNDONE"}, "", "admin", "", "", "AOM_save#2"},
    /* Persistent objects under a parent revision whose id is longer than
    ** an id may be: the line that makes nothing shows its error. */
    {"POM", "", "", "",
     "CREATE POM OBJECTS = PomGrade\nRELATION NAME = ZANO_reference\n"
     "!~ItemID~RevID~PomGrade:grade_code.KEY~PomGrade:grade_note\nS-1~A~AP1~hard\nS-1~" +
         std::string(129, 'R') + "~AP2~soft\n",
     {"S-1~" + std::string(129, 'R') + "~AP2~soft"},
     {}},
    /* Persistent objects under a parent revision or item not there. */
    {"POM", "", "", "",
     "CREATE POM OBJECTS = PomGrade\nRELATION NAME = ZANO_reference\n"
     "!~ItemID~RevID~PomGrade:grade_code.KEY\nS-1~B~AP1\nN-1~A~AP2\n",
     {"S-1~B~AP1", "N-1~A~AP2"},
     {"REV NOT FOUND", "ITEM NOT FOUND"}},
    /* Two objects match where only one may be updated. */
    {"POM", "", "CREATE POM OBJECTS = PomGrade\n!~PomGrade:grade_code.KEY\nG-1\nG-2\n", "POM",
     "UPDATE POM OBJECTS = PomGrade\nUPDATE MULTI POM OBJECTS OPTION = NONE\n"
     "!~PomGrade:grade_code.KEY~PomGrade:grade_note\nG*~soft\nG-1~hard\n",
     {"G*~soft"},
     {"TOO MANY OBJECTS [2]"}},
    /* Persistent objects found and left as they are: a line giving one
    ** another label is refused, one giving what it holds is done. */
    {"POM", "", "CREATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY~PomPart:part_label\nP-1~One\n",
     "POM", "CREATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY~PomPart:part_label\nP-1~One\n"
     "P-1~Two\n",
     {"P-1~Two"},
     {"VALUES IGNORED (UPDATE POM OBJECTS is OFF)"}},
    /* An owner given on a persistent-object line: refused when no object
    ** of the line is a workspace object, done when a nested one is. */
    {"POM", "", "", "",
     "CREATE POM OBJECTS = PomBinder,PomDoc\n"
     "!~PomBinder:binder_code.KEY~PomBinder:doc.CLASS~PomDoc:doc_code.KEY~Owner\n"
     "B-1~~~alice\nB-2~PomDoc~D-2~alice\n",
     {"B-1~~~alice"},
     {"VALUES IGNORED (NO WORKSPACE OBJECT)"}},
    /* A description longer than an attachment holds. */
    {"UPDATE_FULL", "-v", "", "",
     "!~ItemID~RevID~ATTACHMENT:object_desc\nS-1~A~short\nS-2~A~" + std::string(241, 'd') + "\n",
     {"S-2~A~" + std::string(241, 'd')},
     {"ATTACHMENT UPDATE FAILED"}},
    /* store faults: an item that cannot be classified by its new ICO (the
    ** ICO is deleted again), a new ICO whose values and removal both fail
    ** (the line's work goes back, taking the ICO), an identifier search
    ** that fails */
    {"KIVRA", "", "", "",
     "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nS-1~A~C100~x\nS-2~A~C100~x\nS-3~A~C100~x\n",
     {"S-1~A~C100~x", "S-2~A~C100~x"},
     {"CLASSIFY ITEM Failed", "ICO DELETED!", "ICO DELETE Failed!", "OBJECT REMOVED"}, "", "admin",
     "", "",
     "ICS_classify_wsobject#1,ICS_set_values_for_classification_obj#2,"
     "ICS_delete_classification_object#2"},
    {"IDENTIFIERS", "", "", "",
     "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\nS-1~A~Z-1~01~ERP\n"
     "S-2~A~Z-2~01~ERP\n",
     {"S-1~A~Z-1~01~ERP"},
     {"IDENTIFIER SEARCH FAILED"}, "", "admin", "", "", "IDFR_idfbl_find_altids#1"},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gClassWordsWithoutFixture = {};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Class, LineAccounting, ::testing::ValuesIn(gClassAccountingCases),
                         accounting_case_name);

}  // namespace
