/* Line accounting of items, revisions, their details and status: cases whose rows show the family's
** "not done" words, each held to its error and repeat line
** (line_accounting_cases.h). */
#include <string>

#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gItemsAccountingCases = {
    /* an item found with another type than its line names: a note, no
    ** failure */
    {"ITEMS", "", "", "", "!~ItemID~RevID~ItemType\nS-1~A~Nope\n", {}, {}},
    /* an id mapping beside an item id the line names, which is not generated */
    {"ITEMS", "", "", "",
     "AUTO GENERATE ITEM ID = ON\nAUTO GENERATE BASIC ITEM ID = ON\n"
     "!~ItemID~RevID~AutoItemIDMapping\nAM-1~A~SRC-1\n~A~SRC-2\n",
     {"AM-1~A~SRC-1"},
     {"VALUES IGNORED (ID NOT GENERATED)"}},
    /* project or workflow values beside an empty ProjID or WFProcessName */
    {"ITEMS", "", "", "", "!~ItemID~RevID~ProjID~ProjName\nPJ-1~A~~Proj two\n", {"PJ-1~A~~Proj two"},
     {"VALUES IGNORED (NO PROJECT ID)"}},
    {"ITEMS", "", "", "", "!~ItemID~RevID~WFProcessName~WFProcessDesc\nWF-1~A~~desc only\n",
     {"WF-1~A~~desc only"},
     {"VALUES IGNORED (NO WF PROCESS NAME)"}},
    /* revision sequences that may not be made or updated, or are no number */
    {"UPDATE_FULL", "", "CREATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID\nS-3~A~2\n", "UPDATE_FULL",
     "!~ItemID~RevID~RevSeqID~Name\nS-1~A~7~x\nS-2~A~0~x\nS-3~A~1~x\nS-2~A~~y\n",
     {"S-1~A~7~x", "S-2~A~0~x", "S-3~A~1~x"},
     {"SEQ ID '7' NOT CREATED (Create Seq ID id off)", "SEQ ID '0' INVALID",
      "SEQ ID '1' NOT UPDATED (Update Seq ID id off)"}},
    /* an UNRELEASE of a released revision while UNRELEASE REVS is off, which
    ** the item does not take either; one of a revision without a status
    ** asks for nothing the store lacks */
    {"UPDATE_FULL", "", "!~ItemID~RevID~Status\nS-1~A~Released\n", "UPDATE_FULL",
     "UNRELEASE REVS = OFF\n!~ItemID~RevID~Status\nS-1~A~UNRELEASE\nS-2~A~UNRELEASE\n",
     {"S-1~A~UNRELEASE"},
     {"VALUES IGNORED (UNRELEASE REVS is OFF)"}},
    /* a release date on a revision the line does not release (no status
    ** name, the revision without statuses) */
    {"UPDATE_FULL", "", "", "",
     "DATE FORMAT = %Y-%m-%d\n!~ItemID~RevID~Status~ReleaseDate\nS-1~A~~2024-01-01\n",
     {"S-1~A~~2024-01-01"},
     {"VALUES IGNORED (NOT RELEASED)"}},
    /* alice may not make a revision of admin's item, nor check its revision out */
    {"UPDATE_CREATE", "", "", "",
     "CREATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID~Name\nS-1~B~~x\nS-2~A~3~x\nAL-1~A~~mine\n",
     {"S-1~B~~x", "S-2~A~3~x"},
     {"REV CREATE Failed", "REV SEQ -> 3 FAILED", "SEQ ID '3' ERROR"}, "", "alice"},
    /* new items whose owner is nobody (refused before anything is made),
    ** whose item or revision property cannot be set, and a revision value
    ** too long for its attribute */
    {"UPDATE_CREATE", "", "", "",
     "!~ItemID~RevID~Name~Owner~I:gov_classification~R:gov_classification\n"
     "N-1~A~x~nobody~~\nN-2~A~x~~" + std::string(40, 'G') + "~\nN-3~A~x~~~" +
         std::string(40, 'G') + "\nS-2~A~x~~~" + std::string(40, 'G') + "\nN-4~A~x~~~\n",
     {"N-1~A~x~nobody~~", "N-2~A~x~~" + std::string(40, 'G') + "~",
      "N-3~A~x~~~" + std::string(40, 'G'), "S-2~A~x~~~" + std::string(40, 'G')},
     {"ITEM CREATE FAILED", "SET ITEM PROPS Error(s)", "SET REV PROPS Error(s)",
      "REV UPDATE Failed"}},
    /* a new item and revision whose owner the store cannot set */
    {"UPDATE_CREATE", "", "", "", "!~ItemID~RevID~Name~Owner\nN-5~A~x~alice\n", {"N-5~A~x~alice"},
     {"ITEM Errors", "REV Errors"}, "", "admin", "", "", "AOM_set_ownership"},
    /* a new item, and a new revision of a stored one, whose owner the
    ** store cannot set, and a new change whose type it cannot set: each
    ** removed again */
    {"ITEMS", "", "", "", "!~ItemID~RevID~Name~Owner\nN-6~A~x~alice\nN-7~A~y~\n",
     {"N-6~A~x~alice"}, {"ITEM Errors", "ITEM REMOVED"}, "", "admin", "", "", "AOM_set_ownership#1"},
    {"ITEMS", "", "", "", "!~ItemID~RevID~Owner\nS-1~B~alice\n", {"S-1~B~alice"},
     {"REV Errors", "REV REMOVED"}, "", "admin", "", "", "AOM_set_ownership"},
    {"BOM_ADD", "-bf=parent_child", "", "",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nS-1~A~S-2~A~EC-T~A\n",
     {"S-1~A~S-2~A~EC-T~A"}, {"EC REMOVED"}, "", "admin", "", "", "ECM_set_ec_type"},
    /* a Save As and a Revise whose deep copy fails, and a Save As whose
    ** copy cannot be given its owner: each copy removed again */
    {"ITEMS", "", "", "", "CREATE ITEMS = ON\n!~ItemID~RevID~NewItemID\nS-1~A~C-1\nS-2~A~C-2\n",
     {"S-1~A~C-1"}, {"ITEM REMOVED"}, "", "admin", "", "", "ITEM_perform_deepcopy#1"},
    {"UPDATE_FULL", "", "", "", "CREATE REVS = ON\n!~ItemID~RevID~NewRevID\nS-1~A~B\nS-2~A~B\n",
     {"S-2~A~B"}, {"REV REMOVED"}, "", "admin", "", "", "ITEM_perform_deepcopy#2"},
    {"UPDATE_FULL", "", "", "", "CREATE ITEMS = ON\n!~ItemID~RevID~NewItemID~Owner\nS-1~A~C-1~alice\n",
     {"S-1~A~C-1~alice"}, {"ITEM Errors", "ITEM REMOVED"}, "", "admin", "", "",
     "AOM_set_ownership#1"},
    /* a Save As to an item id and a Revise to a revision id that are taken */
    {"ITEMS", "", "", "",
     "CREATE ITEMS = ON\nCREATE REVS = ON\n!~ItemID~RevID~NewItemID~NewRevID\nS-1~A~S-2~B\n"
     "S-2~A~S-2~A\nS-3~A~S-3~B\n",
     {"S-1~A~S-2~B", "S-2~A~S-2~A"}, {"Error copying item!", "Error copying revision!"}},
    /* store faults in the update of a found item and revision: the saves
    ** of their master forms, their id changes, the item's release */
    {"UPDATE_FULL", "", "", "",
     "!~ItemID~RevID~IM:object_desc~RM:object_desc\nS-1~A~x~y\nS-2~A~x~y\n", {"S-1~A~x~y"},
     {"IM UPDATE ERRORED", "RM UPDATE ERRORED"}, "", "admin", "", "", "AOM_save#1,AOM_save#3"},
    {"UPDATE_FULL", "", "", "", "!~ItemID~RevID~NewItemID~NewRevID\nS-1~A~N-1~B\nS-2~A~N-2~B\n",
     {"S-1~A~N-1~B"}, {"Error changing ID!"}, "", "admin", "", "",
     "ITEM_set_id#1,ITEM_set_rev_id#1"},
    {"UPDATE_FULL", "", "", "", "RELEASE ITEM = ON\n!~ItemID~RevID~Status\nS-1~A~Released\nS-2~A~Released\n",
     {"S-1~A~Released"}, {"Error setting Item status!"}, "", "admin", "", "", "POM_set_attr_tags#1"},
    /* a found item and revision left as they are (UPDATE ITEMS and UPDATE
    ** REVS off): a name, status or unit they do not hold is refused, with
    ** the revision the line names not made; values they hold are done */
    {"ITEMS", "", "", "",
     "!~ItemID~RevID~Name~Status~Uom\nS-1~A~Other~~\nS-2~A~Part~~\nS-3~A~~Released~\n"
     "S-2~B~Part~~kg\n",
     {"S-1~A~Other~~", "S-3~A~~Released~", "S-2~B~Part~~kg"},
     {"VALUES IGNORED (UPDATE ITEMS is OFF)", "VALUES IGNORED (UPDATE REVS is OFF)"}},
    /* a line that repeats the item and revision of the line before and
    ** goes no further: a name they do not hold is refused in its row */
    {"ITEMS", "", "", "", "!~ItemID~RevID~Name\nS-1~A~Part\nS-1~A~Other\nS-2~A~Part\n",
     {"S-1~A~Other"}, {"VALUES IGNORED (ALLOW REPEAT ITEM AND REV LINES is OFF)"}},
    /* revision values on a line that takes no revision: no step takes
    ** them, colon columns of the revision as well */
    {"ITEMS", "", "", "", "!~ItemID~RevID~R:gov_classification\nS-1~~x\nS-2~~\n", {"S-1~~x"}, {}},
    /* a new identifier whose owner the store cannot set: removed again */
    {"IDENTIFIERS", "", "", "",
     "ALTERNATE ID CONTEXT = ERP\n!~ItemID~RevID~AlternateID~AlternateRevID~AltIDOwner\n"
     "S-1~A~X-7~01~alice\n",
     {"S-1~A~X-7~01~alice"}, {"IDENTIFIER REMOVED"}, "", "admin", "", "", "AOM_set_ownership#1"},
    /* the same in verbose rows */
    {"UPDATE_FULL", "", "", "",
     "VERBOSE OUTPUT = ON\n!~ItemID~RevID~Name~Owner~R:gov_classification\nS-2~A~x~nobody~\n"
     "S-3~A~x~~" + std::string(40, 'G') + "\nS-1~A~x~~\n",
     {"S-2~A~x~nobody~", "S-3~A~x~~" + std::string(40, 'G')},
     {"ITEM UPDATE FAILED", "REV UPDATE FAILED", "UNKNOWN USER 'nobody'"}},
    /* alice may not change admin's item */
    {"UPDATE_FULL", "", "", "",
     "!~ItemID~RevID~Name\nS-1~A~x\n",
     {"S-1~A~x"},
     {"ITEM ACCESS DENIED", "REV ACCESS DENIED"}, "", "alice"},
    /* an item id the store has no rule to generate */
    {"ITEMS", "", "", "",
     "AUTO GENERATE ITEM ID = ON\n!~ItemID~RevID~Name\n~A~x\nS-1~A~Part\n",
     {"~A~x"},
     {"NO ITEM ID GENERATED!"}},
    /* alice may not make admin's older sequence immune */
    {"UPDATE_FULL", "", "CREATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID\nS-3~A~2\n", "UPDATE_FULL",
     "SET PREV REV SEQ IMMUNE = ON\n!~ItemID~RevID~RevSeqID\nS-3~A~2\n",
     {"S-3~A~2"},
     {"SET PREV SEQ ID '1' IMMUNE FAILED!"}, "", "alice"},
    /* alice may not update admin's dataset */
    {"DATASETS", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~doc1\n",
     "DATASETS",
     "UPDATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~DsetDesc\n"
     "S-1~A~doc1~d\n",
     {"S-1~A~doc1~d"},
     {"NO WRITE ACCESS"}, "", "alice"},
    /* a revision rule that configures no revision of a released item */
    {"UPDATE", "", "RELEASE ITEM = ON\n!~ItemID~RevID~Status\nS-1~A~Released\n", "UPDATE_FULL",
     "ITEM REV RULE = Latest Working\n!~ItemID~Name\nS-1~x\nS-2~y\n",
     {"S-1~x"},
     {"NO REV FOUND"}},
    /* a folder type the store does not know: the top folder the line made
    ** goes again, the next line makes it anew */
    {"FOLDER_CREATE", "", "", "",
     "TOP FOLDER = Top\n!~Folder~FolderType\nA~NoSuchType\nB~\n",
     {"A~NoSuchType"},
     {"TYPE NOT FOUND", "FOLDER REMOVED"}},
    /* a new item whose project team names no group: the folder its line
    ** made for it goes with it, the next line makes it anew */
    {"ITEMS", "", "", "",
     "CREATE PROJECTS = ON\n!~ItemID~RevID~Folder~ProjID~ProjMemberGroup\n"
     "FL-1~A~Shelf~PJ-1~NoSuch\nFL-2~A~Shelf~~\n",
     {"FL-1~A~Shelf~PJ-1~NoSuch"},
     {"ITEM REMOVED", "FOLDER REMOVED"}},
    /* an item id that differs from a stored one only in letter case, with
    ** its revision or the default one */
    {"ITEMS", "", "", "",
     "USE ITEMS WITH DIFF CASE = OFF\n!~ItemID~RevID\ns-1~A\ns-3~\nS-2~A\n",
     {"s-1~A", "s-3~"},
     {"DUPLICATE ITEM FOUND", "ITEM (A) CREATE FAILED"}},
    /* a dataset owner the store does not know */
    {"DATASETS", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~doc1\n",
     "DATASETS",
     "UPDATE DATASET = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n"
     "!~ItemID~RevID~DsetName~DsetOwner\nS-1~A~doc1~nobody\nS-2~A~doc2~\n",
     {"S-1~A~doc1~nobody"},
     {"UPDATE Failed"}},
    /* a search by name without a match, creating off */
    {"ITEMS", "", "", "",
     "CREATE ITEMS = OFF\nSEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name\n~~NoSuchName\n~~Part\n",
     {"~~NoSuchName"},
     {"NO ITEMS FOUND"}},
    /* an occurrence quantity below zero */
    {"BOM", "-bf=parent_child", "", "",
     "!~ItemID~RevID~ChildID~ChildRev~OccQty\nS-1~A~S-2~A~-2\nS-1~A~S-3~A~1\n",
     {"S-1~A~S-2~A~-2"},
     {"Failed"}},
    /* a line of empty cells, an id and a name too long to be kept whole */
    {"MFG", "-bf=parent_child", "", "",
     "!~ProcID~ProcRevID~ProcName~OpID~OpRevID~OpType\nPR-1~A~~OP-1~A~\n~~~~~\n" +
         std::string(200, 'P') + "~A~~~~\nPR-2~A~" + std::string(200, 'N') + "~~~\n",
     {"~~~~~", std::string(200, 'P') + "~A~~~~", "PR-2~A~" + std::string(200, 'N') + "~~~"},
     {"NOTHING DONE", "ID TOO LONG", "NAME TOO LONG"}},
    /* persistent objects: a value of the wrong kind beside a good one, a key
    ** too long for its attribute, no key and no value */
    {"POM", "", "CREATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY\nP-1\n", "POM",
     "CREATE POM OBJECTS = PomPart\nUPDATE POM OBJECTS = PomPart\n"
     "!~PomPart:part_code.KEY~PomPart:part_weight~PomPart:part_count\n"
     "P-1~heavy~3\n" + std::string(40, 'K') + "~1~1\n~~\nP-2~1~1\n",
     {"P-1~heavy~3", std::string(40, 'K') + "~1~1", "~~"},
     {"UPDATE FAILED", "CREATE FAILED", "CREATE FAILED - NO FIELDS TO SET", "ATTR Errors"}},
    /* the save of a found object's new values fails in the store */
    {"POM", "", "CREATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY\nP-1\nP-2\n", "POM",
     "UPDATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY~PomPart:part_weight\nP-1~2\nP-2~3\n",
     {"P-1~2"},
     {"SAVE Failed"}, "", "admin", "", "", "AOM_save#1"},
    /* a line of keys alone finds its object and has nothing more to do: done */
    {"POM", "", "CREATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY\nP-1\n", "POM",
     "UPDATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY\nP-1\n",
     {},
     {}},
    /* persistent objects that are not there, creating off */
    {"POM", "", "", "",
     "UPDATE POM OBJECTS = PomPart\n!~PomPart:part_code.KEY~PomPart:part_weight\nP-9~1\n",
     {"P-9~1"},
     {"NOT FOUND"}},
    /* a dataset name too long; a dataset not there, creating off, and the
    ** line repeating it */
    {"DATASETS", "", "", "",
     "DATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~" + std::string(300, 'D') +
         "\nS-2~A~nods\nS-2~A~nods\n",
     {"S-1~A~" + std::string(300, 'D'), "S-2~A~nods", "S-2~A~nods"},
     {"VALUE TOO LONG", "Not Found"}},
    /* store faults: a search by name, an id from the user exit, the latest
    ** revision, a new dataset, the revise of an identifier, the rename of an
    ** attachment after an item id change */
    {"ITEMS", "", "", "", "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name\n~~Part\n",
     {"~~Part"},
     {"ITEM SEARCH FAILED"}, "", "admin", "", "", "POM_execute_enquiry#1"},
    {"ITEMS", "", "", "",
     "AUTO GENERATE ITEM ID = ON\nAUTO GENERATE BASIC ITEM ID = ON\n!~ItemID~RevID~Name\n~A~x\n"
     "~A~y\n",
     {"~A~y"},
     {"NO BASIC ITEM ID GENERATED!"}, "", "admin", "", "", "USER_new_item_id#2"},
    {"UPDATE", "", "", "", "UPDATE LATEST REV = ON\n!~ItemID~Name\nS-1~x\nS-2~y\n",
     {"S-2~y"},
     {"LATEST REV NOT FOUND"}, "", "admin", "", "", "ITEM_ask_latest_rev#2"},
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\nS-1~A~d1\nS-2~A~d2\n",
     {"S-2~A~d2"},
     {"CREATE Failed"}, "", "admin", "", "", "AE_create_dataset_with_id#2"},
    {"IDENTIFIERS", "", "", "",
     "ALTERNATE ID CONTEXT = ERP\nCREATE ITEMS = ON\nCREATE REVS = ON\n"
     "!~ItemID~RevID~AlternateID~AlternateRevID\nI-1~A~X-1~01\nI-1~B~X-1~02\n",
     {"I-1~B~X-1~02"},
     {"REVISE FAILED"}, "", "admin", "", "", "IDFR_revise_altid#1"},
    {"UPDATE_FULL", "", "FORM TYPE = Form\n!~ItemID~RevID~FormName\nS-1~A~OLD-1/A\nS-2~A~OLD-2/A\n",
     "CREATE_FORMS",
     "VERBOSE OUTPUT = ON\n!~ItemID~RevID~OldItemID\nS-1~A~OLD-1\nS-2~A~OLD-2\n",
     {"S-1~A~OLD-1"},
     {"NAME -> FAILED"}, "", "admin", "", "", "WSOM_set_name#1"},
    /* the item's own name, then the revision's, that cannot be renamed to
    ** the item id (the item, its master form and its revision are renamed
    ** in that order on each line) */
    {"UPDATE_FULL", "", "!~ItemID~RevID~Name\nR-3~A~OLD-3\nR-4~A~OLD-4\n", "ITEMS",
     "VERBOSE OUTPUT = ON\n!~ItemID~RevID~OldItemID\nR-3~A~OLD-3\nR-4~A~OLD-4\n",
     {"R-3~A~OLD-3", "R-4~A~OLD-4"},
     {"ITEM NAME -> FAILED", "REV NAME -> FAILED"}, "", "admin", "", "",
     "WSOM_set_name#1,WSOM_set_name#6"},
    /* a line whose changes the store refuses to commit stops the run: its
    ** row says nothing of it was stored */
    {"ITEMS", "", "", "", "!~ItemID~RevID~Name\nU-1~A~x\nU-2~A~y\n",
     {"U-2~A~y"},
     {"NOT STORED"}, "", "admin", "", "", "VELMORA_end_line#2", 2},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gItemsWordsWithoutFixture = {};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Items, LineAccounting, ::testing::ValuesIn(gItemsAccountingCases),
                         accounting_case_name);

/* Lines whose changes the store refuses to commit stop the run: each gets
** its row saying that nothing of it was stored, no row of them says what
** they made, they are the repeat file's lines, and fed back they make it
** after all. A line of its own, and the lines of a BOM parent stored as one
** when the next parent starts. */
struct UnstoredCase {
  const char *name;
  const char *arguments;
  const char *options;
  const char *fail_call;
  std::string header, lines;
  std::vector<std::string> rows; /* the result rows, blanks collapsed */
  std::string repeat;            /* the repeat file's lines after its header */
  std::string made_when_fed_back;
};

class UnstoredLines : public UploadRun, public ::testing::WithParamInterface<UnstoredCase> {};

TEST_P(UnstoredLines, AreReportedNotStoredAndMadeWhenFedBack) {
  const UnstoredCase &c = GetParam();
  write("data.txt", c.options + c.header + c.lines);
  EXPECT_EQ(run("-i=data.txt " + std::string(c.arguments),
                "VELMORA_FAIL_CALL='" + std::string(c.fail_call) + "'"),
            2)
      << out;
  EXPECT_EQ(result_rows(out), c.rows) << out;
  for (const std::string &row : text_lines(out)) { /* each headed by its own data line */
    if (row.find("NOT STORED") != std::string::npos) {
      EXPECT_EQ(row[0], '(') << row;
    }
  }
  EXPECT_EQ(read("data.rep"), c.header + c.repeat);

  write("again.txt", c.options + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt " + std::string(c.arguments)), 0) << out;
  EXPECT_NE(out.find(c.made_when_fed_back), std::string::npos) << out;
  EXPECT_EQ(read("again.rep"), "");
}

#define NOTHING_STORED(n) "(Line) NOT STORED - Nothing of this line was stored (Errno " #n ")"

const std::vector<UnstoredCase> gUnstoredCases = {
    {"OwnLine", "", "", "VELMORA_end_line#2", "!~ItemID~RevID~Name\n", "U-1~A~x\nU-2~A~y\n",
     {"Item U-1 ITEM CREATED - REV 'A'", "ItemRevision U-1 / A -", NOTHING_STORED(1)},
     "U-2~A~y\n", "ITEM CREATED"},
    {"BomParentLines", "-m=BOM -bf=parent_child", "CREATE ITEMS = ON\n", "VELMORA_end_line#1",
     "!~ItemID~RevID~ChildID~ChildRev\n", "B-1~A~B-2~A\nB-3~A~B-2~A\n",
     {NOTHING_STORED(1), NOTHING_STORED(2)},
     "B-1~A~B-2~A\nB-3~A~B-2~A\n", "BVR CREATED"},
};

INSTANTIATE_TEST_SUITE_P(Items, UnstoredLines, ::testing::ValuesIn(gUnstoredCases),
                         [](const ::testing::TestParamInfo<UnstoredCase> &param) {
                           return std::string(param.param.name);
                         });

}  // namespace
