/* Line accounting of BOM views, occurrences, alternates and links: cases whose rows show the
 *family's
 ** "not done" words, each held to its error and repeat line
 ** (line_accounting_cases.h). */
#include "line_accounting_cases.h"
#include "velmora/item.h"

namespace qor_test {

/* A seed: the structure S-1 -> S-2, made by admin. */
static const char kSeedS1[] =
    "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n";

/* A seed: the structure S-3 -> S-1, a context for S-1's lines. */
static const char kSeedS3[] =
    "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-1~A\n";
/* S-2 added below S-1 with an absolute occurrence id seen from S-3. */
static const char kContextAbsOcc[] =
    "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n"
    "S-1~A~S-2~A~S-3~A~X1\n";

const std::vector<AccountingCase> gBomAccountingCases = {
    /* the update modes: a pre-delete that selects nothing is done, also on
    ** a later "*" line of the parent; a predecessor that is no sibling and
    ** a delete that matches nothing are not */
    {"BOM",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\nS-1~A~S-3~A\n",
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "BOM UPDATE PRE DELETE ATTR = ChildID\nBOM UPDATE PRE DELETE VALUE = NOPE\n"
     "BOM UPDATE DELETE FIELD = Qty\nBOM UPDATE DELETE VALUE = DELETE\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty~Predecessor\n"
     "S-1~A~*~~~\nS-1~A~*~~~\nS-1~A~S-3~A~~S-2\nS-1~A~S-2~A~~NOPE\nS-1~A~NOPE-1~A~DELETE~\n",
     {"S-1~A~S-2~A~~NOPE", "S-1~A~NOPE-1~A~DELETE~"},
     {"PREDECESSOR 'NOPE' NOT FOUND", "OCCURRENCE UPDATE Failed", "OCC NOT FOUND",
      "Could not delete"}},
    /* the add modes remove nothing for a "*" line and list no sibling to
    ** link a predecessor to */
    {"BOM_ADD",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n",
     "BOM",
     "BOM UPDATE PRE DELETE ATTR = ChildID\nBOM UPDATE PRE DELETE VALUE = S-2\n"
     "!~ItemID~RevID~ChildID~ChildRev~Predecessor\n"
     "S-1~A~*~~\nS-1~A~S-3~A~\nS-1~A~S-3~A~S-2\n",
     {"S-1~A~*~~", "S-1~A~S-3~A~S-2"},
     {"PRE DELETE NOT RUN", "PREDECESSOR 'S-2' NOT FOUND"}},
    /* an occurrence whose line then fails to attach is taken away again */
    {"BOM_ADD",
     "-bf=parent_child",
     kSeedS1,
     "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID\n"
     "S-1~A~S-3~A~ZANO_reference~NODOC~A\n",
     {"S-1~A~S-3~A~ZANO_reference~NODOC~A"},
     {"NO ATTACH OBJECTS FOUND", "OCCURRENCE REMOVED"}},
    /* a revision to attach that is not there: its item is not attached
    ** in its place */
    {"BOM_ADD",
     "-bf=parent_child",
     "",
     "",
     "!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID\n"
     "S-1~A~S-3~A~ZANO_reference~S-2~Z\nS-1~A~S-2~A~ZANO_reference~S-3~A\n",
     {"S-1~A~S-3~A~ZANO_reference~S-2~Z"},
     {"ATTACH REV NOT FOUND", "RELATION REMOVED"}},
    /* an update that fails after its attach step takes the relation away */
    {"BOM",
     "-bf=parent_child",
     kSeedS1,
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Predecessor~BL:AttachRelationName~BL:AttachItemID"
     "~BL:AttachRevID\nS-1~A~S-2~A~NOPE~ZANO_reference~S-3~A\n",
     {"S-1~A~S-2~A~NOPE~ZANO_reference~S-3~A"},
     {"PREDECESSOR 'NOPE' NOT FOUND", "RELATION REMOVED"}},
    /* an update that fails after its effectivity step takes the new
    ** effectivity away */
    {"BOM",
     "-bf=parent_child",
     kSeedS1,
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Predecessor~EffID~EffStartDate\n"
     "S-1~A~S-2~A~NOPE~E-7~01-Jan-2030 00:00\n",
     {"S-1~A~S-2~A~NOPE~E-7~01-Jan-2030 00:00"},
     {"PREDECESSOR 'NOPE' NOT FOUND", "EFF REMOVED"}},
    /* the same where the structure is replaced: the failed line's
    ** occurrence is taken away, the parent's line done before it is taken
    ** back and repeated with it, the line after it is refused, and the
    ** structure keeps what it had, so that the repeat fed back replaces the
    ** structure with all three */
    {"BOM",
     "-bf=parent_child",
     kSeedS1,
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID\n"
     "S-1~A~S-3~A~ZANO_reference~S-2~A\nS-1~A~S-2~A~ZANO_reference~NODOC~A\n"
     "S-1~A~S-2~A~ZANO_reference~S-3~A\n",
     {"S-1~A~S-3~A~ZANO_reference~S-2~A", "S-1~A~S-2~A~ZANO_reference~NODOC~A",
      "S-1~A~S-2~A~ZANO_reference~S-3~A"},
     {"NO ATTACH OBJECTS FOUND", "OCCURRENCE REMOVED", "LINE UNDONE", "OCCS DELETE UNDONE",
      "GROUP FAILED"}},
    /* another user's structure cannot be locked, so neither updated nor
    ** emptied; every later line of the parent is refused with it */
    {"BOM",
     "-bf=parent_child",
     kSeedS1,
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty\nS-1~A~S-2~A~5\nS-1~A~S-3~A~1\n",
     {"S-1~A~S-2~A~5", "S-1~A~S-3~A~1"},
     {"BVR UPDATE Failed", "SAME BAD PARENT"},
     "",
     "alice"},
    {"BOM",
     "-bf=parent_child",
     kSeedS1,
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-3~A\n",
     {"S-1~A~S-3~A"},
     {"REMOVE OCCS Failed"},
     "",
     "alice"},
    /* matches refused: nothing matched while adding is off, a substitute
    ** child or revision that is not there; a structure that is not there
    ** while creating them is off */
    {"BOM",
     "-bf=parent_child",
     kSeedS1,
     "BOM",
     "UPDATE BOMS = ON\nCREATE BOMS = OFF\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "BOM UPDATE ADD OCCURRENCES = OFF\n"
     "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~SubstChildRev\n"
     "S-1~A~S-3~A~~\nS-1~A~S-2~A~NOPE-2~\nS-1~A~S-2~A~S-3~Z\nS-2~A~S-3~A~~\n",
     {"S-1~A~S-3~A~~", "S-1~A~S-2~A~NOPE-2~", "S-1~A~S-2~A~S-3~Z", "S-2~A~S-3~A~~"},
     {"NOT ADDING", "SUBST ITEM NOT FOUND", "SUBST REV NOT FOUND", "BVR NOT FOUND"}},
    /* in the context of another assembly: one not there, a revision not
    ** there, one without a structure, one that does not use the line's
    ** occurrence */
    {"BOM",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-1~A\n",
     "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n"
     "S-1~A~S-2~A~NOPE-3~A~X1\nS-1~A~S-2~A~S-3~Z~X2\nS-1~A~S-2~A~S-2~A~X3\n",
     {"S-1~A~S-2~A~NOPE-3~A~X1", "S-1~A~S-2~A~S-3~Z~X2", "S-1~A~S-2~A~S-2~A~X3"},
     {"INCTXT ITEM NOT FOUND", "INCTXT REV 'Z' NOT FOUND", "NO INCTXT ITEM BV/BVR"}},
    /* the line's properties seen from an assembly that does not use the
    ** occurrence; an object to attach that is not there */
    {"BOM_ADD",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-2~A\n",
     "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~BLCTXT:bl_occ_note"
     "~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID\n"
     "S-1~A~S-2~A~S-3~A~seen~~~\nS-3~A~S-1~A~~~~ZANO_reference~NOPE-4~A\n",
     {"S-1~A~S-2~A~S-3~A~seen~~~", "S-3~A~S-1~A~~~~ZANO_reference~NOPE-4~A"},
     {"INCTXT OCC NOT FOUND", "NO ATTACH OBJECTS FOUND"}},
    /* publish links: a target id too long, a target child not there, a
    ** target assembly not there */
    {"BOM_ADD",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-2~A\n",
     "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~TargetParentID~TargetParentRev~TargetChildID\n"
     "S-1~A~S-2~A~"
     "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"
     "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT~A~S-2\nS-1~A~S-2~A~S-3~A~NOPE-5\n"
     "S-1~A~S-2~A~NOPE-6~A~S-2\n",
     {"S-1~A~S-2~A~"
      "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"
      "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT~A~S-2",
      "S-1~A~S-2~A~S-3~A~NOPE-5", "S-1~A~S-2~A~NOPE-6~A~S-2"},
     {"PL TARGET PARENT: ID TOO LONG", "PL CHILD BL NOT FOUND", "BL NOT FOUND",
      "PL TARGET PARENT: ITEM NOT FOUND"}},
    /* in that context, an id longer than the store takes and a property
    ** value it cannot take */
    {"BOM_ADD",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-1~A\n",
     "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID"
     "~BLCTXT:bl_quantity\n"
     "S-1~A~S-2~A~S-3~A~"
     "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
     "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
     "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
     "XXXXXXXXXXXXXXXXXXXXX~\nS-1~A~S-2~A~S-3~A~~abc\n",
     {"S-1~A~S-2~A~S-3~A~"
      "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
      "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
      "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
      "XXXXXXXXXXXXXXXXXXXXXXXX~",
      "S-1~A~S-2~A~S-3~A~~abc"},
     {"FAILED TO SET ABSOCCID", "BLCTXT PROPS Failed"}},
    /* a second effectivity on an occurrence, added while multiples are
    ** off */
    {"BOM",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\n"
     "S-1~A~S-2~A~E-1~01-Jan-2030 00:00\n",
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nOCC EFF ATTACH OPTION = ADD\n"
     "!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\nS-1~A~S-2~A~E-2~01-Jan-2031 00:00\n",
     {"S-1~A~S-2~A~E-2~01-Jan-2031 00:00"},
     {"EFF NOT CREATED (ATTACH IS OFF)"}},
    /* an effectivity that is in the store, given to a new occurrence: done,
    ** though its single count stands in the summary's Failed column */
    {"BOM_ADD",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\n"
     "S-1~A~S-2~A~E-1~01-Jan-2030 00:00\n",
     "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\nS-1~A~S-3~A~E-1~01-Jan-2030 00:00\n",
     {},
     {}},
    /* relations by an object's id: a child, a parent that is not there */
    {"RELATIONS",
     "",
     "",
     "",
     "!~ItemID~ChildPUID\nS-1~NOPE-PUID\n",
     {"S-1~NOPE-PUID"},
     {"CHILD NOT FOUND"}},
    {"RELATIONS",
     "",
     "",
     "",
     "!~ParentPUID~ChildID\nNOPE-PUID~S-2\n",
     {"NOPE-PUID~S-2"},
     {"PARENT NOT FOUND"}},
    /* a process occurrence consuming a product occurrence: no type, a
    ** type that is not there */
    {"MFG",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-1~A\n",
     "MFG",
     "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~OccType\n"
     "PR-1~A~OP-1~S-1~A~S-2~\nPR-1~A~OP-1~S-1~A~S-2~NoSuchType\n",
     {"PR-1~A~OP-1~S-1~A~S-2~", "PR-1~A~OP-1~S-1~A~S-2~NoSuchType"},
     {"NO OCC TYPE", "BAD OCC TYPE"}},
    /* lines of a structure that cannot be read are no misses: the
    ** process occurrence, then the product occurrence, of a consumption */
    {"MFG", "-bf=parent_child", kSeedS1, "BOM",
     "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\nBOM UPDATE ID FIELDS = ChildID\n"
     "!~ProcID~ProcRevID~OpID~OpRevID~ProcChildID~ProductTargetID~ProductTargetRevID"
     "~TargetChildID~OccType\n"
     "PR-1~A~OP-1~A~~~~~\nPR-1~A~~~OP-1~S-1~A~S-2~Consumed\nPR-1~A~~~OP-1~S-1~A~*~Consumed\n",
     {"PR-1~A~~~OP-1~S-1~A~S-2~Consumed", "PR-1~A~~~OP-1~S-1~A~*~Consumed"},
     {"PROCESS OCC LOOKUP FAILED", "TARGET OCC LOOKUP FAILED"}, "", "admin", "", "",
     "BOM_line_ask_attribute_string#1,BOM_line_ask_attribute_string#3"},
    /* nor a line of the product structure whose child lines cannot be told */
    {"MFG", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\nS-2~A~S-3~A\n",
     "BOM",
     "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\nBOM UPDATE ID FIELDS = ChildID\n"
     "!~ProcID~ProcRevID~OpID~OpRevID~ProcChildID~ProductTargetID~ProductTargetRevID"
     "~TargetChildID~OccType\n"
     "PR-1~A~OP-1~A~~~~~\nPR-1~A~~~OP-1~S-1~A~S-3~Consumed\n",
     {"PR-1~A~~~OP-1~S-1~A~S-3~Consumed"},
     {"TARGET OCC LOOKUP FAILED"}, "", "admin", "", "", "BOM_line_ask_attribute_logical"},
    /* nor for a publish link (its target child lines; its target assembly,
    ** whose id the item search cannot take) or a predecessor */
    {"BOM_ADD", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-2~A\n", "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~TargetParentID~TargetParentRev~TargetChildID\n"
     "S-1~A~S-2~A~S-3~A~S-2\n",
     {"S-1~A~S-2~A~S-3~A~S-2"},
     {"PL CHILD BL LOOKUP FAILED"}, "", "admin", "", "", "BOM_line_ask_attribute_string#1"},
    {"BOM_ADD", "-bf=parent_child", "", "",
     "!~ItemID~RevID~ChildID~ChildRev~TargetParentID~TargetParentRev~TargetChildID\n"
     "S-1~A~S-2~A~no_such_attr=1~A~S-2\n",
     {"S-1~A~S-2~A~no_such_attr=1~A~S-2"},
     {"PL TARGET PARENT: LOOKUP FAILED"}},
    {"BOM", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\nS-1~A~S-3~A\n",
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Predecessor\nS-1~A~S-3~A~S-2\n",
     {"S-1~A~S-3~A~S-2"},
     {"PREDECESSOR LOOKUP FAILED"}, "", "admin", "", "", "BOM_line_ask_attribute_string#5"},
    /* a structure whose kind (precise or not) cannot be read is not used */
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-3~A\n",
     {"S-1~A~S-3~A"},
     {"BAD PARENT"}, "", "admin", "", "", "PS_ask_is_bvr_precise"},
    /* the context assembly's lines that cannot be listed, a line of it
    ** whose child lines cannot be told, a use whose absolute occurrence id
    ** cannot be read: the use is not missed, for the absolute occurrence
    ** id and for the line's properties */
    {"BOM_ADD", "-bf=parent_child", kSeedS3, "BOM", kContextAbsOcc,
     {"S-1~A~S-2~A~S-3~A~X1"},
     {"INCTXT OCC LOOKUP FAILED"}, "", "admin", "", "", "BOM_line_ask_child_lines#1"},
    {"BOM_ADD", "-bf=parent_child", kSeedS3, "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~BLCTXT:bl_occ_note\n"
     "S-1~A~S-2~A~S-3~A~seen\n",
     {"S-1~A~S-2~A~S-3~A~seen"},
     {"INCTXT OCC LOOKUP FAILED"}, "", "admin", "", "", "BOM_line_ask_child_lines#1"},
    {"BOM_ADD", "-bf=parent_child", kSeedS3, "BOM", kContextAbsOcc,
     {"S-1~A~S-2~A~S-3~A~X1"},
     {"INCTXT OCC LOOKUP FAILED"}, "", "admin", "", "", "BOM_line_ask_attribute_logical"},
    {"BOM_ADD", "-bf=parent_child", kSeedS3, "BOM", kContextAbsOcc,
     {"S-1~A~S-2~A~S-3~A~X1"},
     {"INCTXT OCC LOOKUP FAILED"}, "", "admin", "", "", "BOM_line_ask_attribute_string#1"},
    {"BOM_ADD", "-bf=parent_child", kSeedS3, "BOM", kContextAbsOcc,
     {"S-1~A~S-2~A~S-3~A~X1"},
     {"INCTXT OCC LOOKUP FAILED"}, "", "admin", "", "", "BOM_line_ask_attribute_string#2"},
    /* a change line whose release fails takes away the occurrence and the
    ** new BOM view revision it made, also in an update mode */
    {"BOM", "-bf=parent_child", "", "",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nUPDATE BOMS = ON\n"
     "BOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Status\nS-1~A~S-2~A~EC-R~A~" +
         std::string(40, 'S') + "\n",
     {"S-1~A~S-2~A~EC-R~A~" + std::string(40, 'S')},
     {"EC RELEASE ERROR", "OCCURRENCE REMOVED", "BVR REMOVED"}},
    /* a matched occurrence whose line's change then fails is taken back */
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty~ECID~ECRev\nS-1~A~S-2~A~7~EC-R~A\n",
     {"S-1~A~S-2~A~7~EC-R~A"},
     {"NO EC TYPE", "OCCURRENCE UPDATE UNDONE"}},
    /* a publish link into another user's assembly, whose window cannot be
    ** had */
    {"BOM_ADD",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-2~A\n",
     "BOM",
     "CREATE ITEMS = PARENT\n"
     "!~ItemID~RevID~ChildID~ChildRev~TargetParentID~TargetParentRev~TargetChildID\n"
     "A-1~A~S-2~A~S-3~A~S-2\n",
     {"A-1~A~S-2~A~S-3~A~S-2"},
     {"CREATE PL BOM WINDOW FAILED"},
     "",
     "alice"},
    /* an effectivity that is not there while creating them is off, and
    ** one whose id is too long to be looked up */
    {"BOM_ADD",
     "-bf=parent_child",
     "",
     "",
     "OCC EFF CREATE = OFF\n!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\n"
     "S-1~A~S-2~A~~\nS-1~A~S-3~A~E-NOPE~01-Jan-2030 "
     "00:00\nS-1~A~S-3~A~"
     "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"
     "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE~\n",
     {"S-1~A~S-3~A~E-NOPE~01-Jan-2030 00:00",
      "S-1~A~S-3~A~"
      "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"
      "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE~"},
     {"EFF 'E-NOPE' NOT FOUND (CREATE IS OFF)",
      "EFF "
      "'EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"
      "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE' LOOKUP FAILED"}},
    /* a change revision not there while creating them is off, and a
    ** change folder the site does not have */
    {"BOM_ADD",
     "-bf=parent_child",
     "BOM FORMAT = parent_child\nEC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
     "CREATE EC REVS = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nS-3~A~S-1~A~EC-1~A\n",
     "BOM_ADD",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nADD CHILD TO EC FOLDER = NoSuchFolder\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nS-1~A~S-2~A~EC-1~B\nS-1~A~S-2~A~EC-1~A\n",
     {"S-1~A~S-2~A~EC-1~B", "S-1~A~S-2~A~EC-1~A"},
     {}},
    /* a change form left unrelated (PASTE RELATIONS off), and change
    ** folders that cannot be listed */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "EC TYPE = FormChange\nCREATE EC ITEMS = ON\nEC FORMS LIST TO ADD = EcoForm\n"
     "PASTE RELATIONS = OFF\n!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nS-1~A~S-2~A~EC-F~A\n",
     {"S-1~A~S-2~A~EC-F~A"},
     {"FORM ATTACH ERROR"},
     "object BusinessType | name=EcoForm | kind=form | storage_class=Form | "
     "parent_type=@BusinessType:name=Form\n"
     "object ChangeType | name=FormChange | form_types=[EcoForm]\n"},
    {"BOM_ADD", "-bf=parent_child", "", "",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nADD CHILD TO EC FOLDER = ProblemItems\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nS-1~A~S-2~A~EC-G~A\n",
     {"S-1~A~S-2~A~EC-G~A"},
     {"ERROR GETTING FLDR LIST"},
     "",
     "admin",
     "",
     "",
     "ECM_get_ec_pseudofolder_names"},
    /* store faults: a new BOM view, then a new BOM view revision, that
    ** cannot be made */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\nS-2~A~S-3~A\n",
     {"S-1~A~S-2~A", "S-2~A~S-3~A"},
     {"CREATE BV Failed", "CREATE BVR Failed"}, "", "admin", "", "",
     "PS_create_bom_view#1,PS_create_bvr#1"},
    /* the new BOM view of a structure that cannot be saved */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n",
     {"S-1~A~S-2~A"},
     {"SAVE BVR Failed"}, "", "admin", "", "", "AOM_save#1"},
    /* an occurrence whose delete the store refuses */
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "BOM UPDATE DELETE FIELD = Qty\nBOM UPDATE DELETE VALUE = DELETE\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty\nS-1~A~S-2~A~DELETE\n",
     {"S-1~A~S-2~A~DELETE"},
     {"OCCURRENCE DELETE Failed"}, "", "admin", "", "", "PS_delete_occurrence#1"},
    /* the second delete of UPDATE ALL OCCURRENCES refused: the first comes back */
    {"BOM", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\nS-1~A~S-2~A\n",
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE ALL OCCURRENCES\n"
     "BOM UPDATE DELETE FIELD = Qty\nBOM UPDATE DELETE VALUE = DELETE\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty\nS-1~A~S-2~A~DELETE\n",
     {"S-1~A~S-2~A~DELETE"},
     {"OCCURRENCE DELETE Failed", "OCCURRENCE DELETE UNDONE"}, "", "admin", "", "",
     "PS_delete_occurrence#2"},
    /* substitutes replaced, then alternates not there or too long: the
    ** update and the old substitutes come back */
    {"BOM", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev~Alternates\nS-1~A~S-2~A~S-3\n",
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty~Alternates\nS-1~A~S-2~A~3~S-1,NOPE," +
         std::string(129, 'L') + "\n",
     {"S-1~A~S-2~A~3~S-1,NOPE," + std::string(129, 'L')},
     {"ADD ALTERNATE - ITEM NOT FOUND", "ADD ALTERNATE - ITEM ID TOO LONG",
      "OCCURRENCE UPDATE UNDONE"}},
    /* a precise structure's alternate revision that is not there */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "SET BOMS PRECISE = ON\n!~ItemID~RevID~ChildID~ChildRev~Alternates~AlternateRevIDs\n"
     "S-1~A~S-2~A~S-3~Z\n",
     {"S-1~A~S-2~A~S-3~Z"},
     {"ADD ALTERNATE - REV NOT FOUND", "OCCURRENCE REMOVED"}},
    /* a precise structure's alternate listed twice, and a revision id
    ** beyond the last alternate item */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "SET BOMS PRECISE = ON\n!~ItemID~RevID~ChildID~ChildRev~Alternates~AlternateRevIDs\n"
     "S-1~A~S-2~A~S-3,S-3~A,A,B\n",
     {"S-1~A~S-2~A~S-3,S-3~A,A,B"},
     {"ADD ALTERNATE - LISTED TWICE", "ADD ALTERNATE - NO ITEM", "OCCURRENCE REMOVED"}},
    /* an alternate the store refuses to add */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "!~ItemID~RevID~ChildID~ChildRev~Alternates\nS-1~A~S-2~A~S-3\n",
     {"S-1~A~S-2~A~S-3"},
     {"ADD ALTERNATE Failed", "OCCURRENCE REMOVED"}, "", "admin", "", "", "PS_add_substitute#1"},
    /* a pre-delete whose cut the store refuses */
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "BOM UPDATE PRE DELETE ATTR = ChildID\nBOM UPDATE PRE DELETE VALUE = S-2\n"
     "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~*~\nS-1~A~S-3~A\n",
     {"S-1~A~*~", "S-1~A~S-3~A"},
     {"OCC DELETE Failed", "[1] failed"}, "", "admin", "", "", "BOM_line_cut#1"},
    /* a structure to replace whose occurrences cannot be deleted */
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-3~A\n",
     {"S-1~A~S-3~A"},
     {"[1] Occs NOT Deleted"}, "", "admin", "", "", "PS_delete_occurrence#1"},
    /* a substitute of a matched occurrence that cannot be removed */
    {"BOM", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev~Alternates\nS-1~A~S-2~A~S-3\n",
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Alternates\nS-1~A~S-2~A~NULL\n",
     {"S-1~A~S-2~A~NULL"},
     {"ALT REMOVE Failed"}, "", "admin", "", "", "BOM_line_cut#1"},
    /* a substitute added to a matched occurrence whose save then fails:
    ** not stored, so not reported as added */
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Alternates\nS-1~A~S-2~A~S-3\n",
     {"S-1~A~S-2~A~S-3"},
     {"SAVE BVR Failed"}, "", "admin", "", "", "AOM_save#3"},
    /* a child that cannot be put in the matched occurrence's place, by
    ** item and by revision (each line an occurrence of its own: fed back,
    ** the first line's substitute leaves the second its match) */
    {"BOM", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\nS-1~A~S-2~A\n",
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nBOM SUBST CHILD OPTION = SUBST\n"
     "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~SubstChildRev\n"
     "S-1~A~S-2~A~S-3~\nS-1~A~S-2~A~S-3~A\n",
     {"S-1~A~S-2~A~S-3~", "S-1~A~S-2~A~S-3~A"},
     {"SUBST ITEM Failed", "SUBST REV Failed"}, "", "admin", "", "", "BOM_line_replace"},
    /* replacements refused: the child itself, by item and by revision, and
    ** (the REVISE way, using what exists off) another item or revision
    ** that is already there */
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nBOM SUBST CHILD OPTION = SUBST\n"
     "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~SubstChildRev\nS-1~A~S-2~A~S-2~\n",
     {"S-1~A~S-2~A~S-2~"},
     {"SUBST ITEM = CHILD!"}},
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nBOM SUBST CHILD OPTION = REVISE\n"
     "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~SubstChildRev\n"
     "S-1~A~S-2~A~S-2~A\nS-1~A~S-2~A~S-3~\nS-1~A~S-2~A~S-3~A\n",
     {"S-1~A~S-2~A~S-2~A", "S-1~A~S-2~A~S-3~", "S-1~A~S-2~A~S-3~A"},
     {"SUBST REV = CHILD REV!", "SUBST ITEM EXISTS", "SUBST REV EXISTS"}},
    /* a matched line whose name cannot be read (the third line attribute
    ** the run looks up) is not updated */
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty\nS-1~A~S-2~A~5\n",
     {"S-1~A~S-2~A~5"},
     {"OCCURRENCE UPDATE Failed"}, "", "admin", "", "", "BOM_line_look_up_attribute#3"},
    /* a child line whose quantity, a match value, cannot be read is
    ** neither matched nor added */
    {"BOM", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev~Qty\nS-1~A~S-2~A~2\n", "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "BOM UPDATE ID FIELDS = ChildID,Qty\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo\nS-1~A~S-2~A~2~20\n",
     {"S-1~A~S-2~A~2~20"},
     {"OCC MATCH Failed"}, "", "admin", "", "", "BOM_line_ask_attribute_double"},
    /* an object to attach that the store refuses to take */
    {"BOM_ADD", "-bf=parent_child", kSeedS1, "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID\n"
     "S-1~A~S-3~A~ZANO_reference~S-2~A\n",
     {"S-1~A~S-3~A~ZANO_reference~S-2~A"},
     {"ATTACH Failed", "OCCURRENCE REMOVED"}, "", "admin", "", "", "ME_line_add"},
    /* a publish link the store refuses */
    {"BOM", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-2~A\nS-1~A~S-2~A\n",
     "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~TargetParentID~TargetParentRev~TargetChildID\n"
     "S-1~A~S-2~A~S-3~A~S-2\n",
     {"S-1~A~S-2~A~S-3~A~S-2"},
     {"PL PUBLISH FAILED"}, "", "admin", "", "", "BOM_publish_data"},
    /* in the context of another assembly: an id the item search cannot
    ** take, a context window the store cannot open, for the absolute
    ** occurrence id and for the line's properties */
    {"BOM_ADD", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-1~A\n", "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n"
     "S-1~A~S-2~A~no_such_attr=1~A~X1\n",
     {"S-1~A~S-2~A~no_such_attr=1~A~X1"},
     {"INCTXT ITEM LOOKUP FAILED", "OCCURRENCE REMOVED"}},
    {"BOM_ADD", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-1~A\n", "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n"
     "S-1~A~S-2~A~S-3~A~X1\n",
     {"S-1~A~S-2~A~S-3~A~X1"},
     {"INCTXT BOM FAILED"}, "", "admin", "", "", "BOM_set_window_top_line#2"},
    {"BOM_ADD", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-1~A\n", "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~BLCTXT:bl_occ_note\n"
     "S-1~A~S-2~A~S-3~A~seen\n",
     {"S-1~A~S-2~A~S-3~A~seen"},
     {"OPEN INCTXT BOM FAILED"}, "", "admin", "", "", "BOM_create_window#2"},
    /* a change line whose child cannot be filed under the change: the
    ** change and process it made go with its occurrence */
    {"BOM_ADD", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\nS-3~A~S-1~A\n",
     "BOM",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nEC PROCESS AUTO INIT = ON\n"
     "EC PROCESS TEMPLATE = BasicReview\nADD CHILD TO EC FOLDER = NoSuchFolder\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nS-1~A~S-2~A~EC-1~A\n",
     {"S-1~A~S-2~A~EC-1~A"},
     {"EC FOLDER NOT FOUND", "EC REMOVED", "WF PROCESS REMOVED", "OCCURRENCE REMOVED"}},
    /* legacy effectivities the store refuses to make or to attach */
    {"BOM_ADD", "-bf=parent_child",
     "BOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\n"
     "S-1~A~S-2~A~E-2~01-Jan-2030 00:00\n",
     "BOM",
     "!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\n"
     "S-1~A~S-3~A~E-1~01-Jan-2030 00:00\nS-2~A~S-3~A~E-2~01-Jan-2030 00:00\n",
     {"S-1~A~S-3~A~E-1~01-Jan-2030 00:00", "S-2~A~S-3~A~E-2~01-Jan-2030 00:00"},
     {"EFF 'E-1' CREATE FAILED", "EFF ATTACH FAILED"},
     "object Preference | name=CFMOccEffMode | values=[legacy]\n", "admin", "", "",
     "CFM_effectivity_create#1,CFM_occ_set_effectivity#1"},
    /* a nested persistent object that cannot be hung on its parent */
    {"POM", "", "", "",
     "CREATE POM OBJECTS = PomPart,PomGrade\n"
     "!~PomPart:part_code.KEY~PomPart:grade.CLASS~PomGrade:grade_code.KEY\nP-1~PomGrade~G-1\n",
     {"P-1~PomGrade~G-1"},
     {"ATTACH FAILED"}, "", "admin", "", "", "POM_set_attr_tag,POM_set_attr_tags"},
    /* a found child, or the parent of a line without a child, left as it is
    ** (UPDATE ITEMS off) that does not hold the line's item cell: the line
    ** adds nothing, also where it repeats the child or the parent before it */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "UPDATE ITEMS = OFF\n!~ItemID~RevID~ChildID~ChildRev~I:gov_classification\n"
     "S-1~A~S-2~A~X\nS-1~A~S-3~A~\nS-1~A~S-3~A~X\nS-1~A~~~X\nS-2~A~~~X\n",
     {"S-1~A~S-2~A~X", "S-1~A~S-3~A~X", "S-1~A~~~X", "S-2~A~~~X"},
     {"VALUES IGNORED (UPDATE ITEMS is OFF)", "NOT ADDING", "NOTHING DONE"}},
    /* a child line whose parent's structure cannot be listed is neither
    ** matched nor added */
    {"BOM", "-bf=parent_child", kSeedS1, "BOM",
     "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "!~ItemID~RevID~ChildID~ChildRev~Qty\nS-1~A~S-2~A~5\n",
     {"S-1~A~S-2~A~5"},
     {"OCC MATCH Failed"}, "", "admin", "", "", "BOM_line_ask_child_lines"},
    /* a child whose revision search the store refuses */
    {"BOM_ADD", "-bf=parent_child", "", "", "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n",
     {"S-1~A~S-2~A"},
     {"REV SEARCH FAILED"}, "", "admin", "", "", "POM_execute_enquiry#2"},
    /* a parent whose structure cannot be opened, or read for its precision */
    {"BOM_ADD", "-bf=parent_child", kSeedS1, "BOM",
     "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-3~A\n",
     {"S-1~A~S-3~A"},
     {"OPEN BOM WINDOW Failed", "BAD PARENT"}, "", "admin", "", "", "BOM_create_window#1"},
    {"BOM_ADD", "-bf=parent_child", kSeedS1, "BOM",
     "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-3~A\n",
     {"S-1~A~S-3~A"},
     {"BVR PRECISE CHECK Failed", "BAD PARENT"}, "", "admin", "", "", "PS_ask_is_bvr_precise#1"},
    /* a structure whose switch to precise, or to imprecise, the store
    ** refuses: the line's occurrence is not kept */
    {"BOM_ADD", "-bf=parent_child", kSeedS1, "BOM",
     "SET BOMS PRECISE = ON\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-3~A\n",
     {"S-1~A~S-3~A"},
     {"BVR UPDATE Failed", "OCCURRENCE REMOVED"}, "", "admin", "", "", "PS_set_bvr_precise#1"},
    {"BOM_ADD", "-bf=parent_child",
     "SET BOMS PRECISE = ON\nBOM FORMAT = parent_child\n!~ItemID~RevID~ChildID~ChildRev\n"
     "S-1~A~S-2~A\n",
     "BOM", "SET BOMS PRECISE = OFF\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-3~A\n",
     {"S-1~A~S-3~A"},
     {"BVR UPDATE Failed", "OCCURRENCE REMOVED"}, "", "admin", "", "", "PS_set_bvr_imprecise#1"},
    /* a structure of admin's that alice may not switch precise, nor open */
    {"BOM_ADD", "-bf=parent_child", kSeedS1, "BOM",
     "SET BOMS PRECISE = ON\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-3~A\n",
     {"S-1~A~S-3~A"},
     {"BVR UPDATE Failed", "OPEN BOM WINDOW Failed", "BAD PARENT"}, "", "alice"},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gBomWordsWithoutFixture = {
    /* only a store fault in the search shows them, and the search is the
    ** one every lookup of the line makes */
    "ADD ALTERNATE - ITEM SEARCH Failed",
    "ADD ALTERNATE - REV SEARCH Failed",
};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Bom, LineAccounting, ::testing::ValuesIn(gBomAccountingCases),
                         accounting_case_name);

/* A store fault in a line leaves the store as the line's rows and the
** summary report it, and the line's repeat, fed back without the fault,
** makes what the line asked for once: a new structure whose revision
** cannot be saved keeps no BOM view, a structure whose window cannot be
** opened gets no occurrence, a refused pre-delete keeps its occurrence and
** counts it once; nor does a line whose error came before its child step,
** nor one whose match values cannot be read; the items a failed line
** made are taken away with it. */
class BomStoreFaults : public UploadRun {};

TEST_F(BomStoreFaults, FailedLinesLeaveWhatTheirRowsReport) {
  struct Case {
    const char *parent, *mode, *data, *fail_calls;
    int views_after_fault; /* BOM views of the parent's item; -1: not asked */
    size_t occs_after_fault, occs_after_repeat;
    const char *label, *action, *summary_after_fault;
  } cases[] = {
      {"P-1", "BOM_ADD", "!~ItemID~RevID~ChildID~ChildRev\nP-1~A~C-1~A\n", "AOM_save#3", 0, 0, 1,
       "BVRs", "CREATED", "BVRs CREATED - Successfully: [0], Failed: [1]"},
      {"P-2", "BOM_ADD", "!~ItemID~RevID~ChildID~ChildRev\nP-2~A~C-1~A\n",
       "BOM_set_window_top_line#1", -1, 0, 1, "Occs", "CREATED",
       "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
      {"P-3", "BOM",
       "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
       "BOM UPDATE PRE DELETE ATTR = ChildID\nBOM UPDATE PRE DELETE VALUE = C-1\n"
       "!~ItemID~RevID~ChildID~ChildRev\nP-3~A~*~\n",
       "BOM_line_cut#1", -1, 1, 0, "Occs", "DELETED",
       "Occs DELETED - Successfully: [0], Failed: [1]"},
      /* the line's new parent is made with an error (its owner not set),
      ** and removed again, before its child step adds the occurrence */
      {"P-4", "BOM_ADD",
       "CREATE ITEMS = PARENT\n!~ItemID~RevID~Owner~ChildID~ChildRev\nP-4~A~admin~C-1~A\n",
       "AOM_set_ownership#1", -1, 0, 1, "Occs", "CREATED",
       "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
      /* the quantity the occurrence is matched by cannot be read: no
      ** second occurrence is added beside it */
      {"P-5", "BOM",
       "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
       "BOM UPDATE ID FIELDS = ChildID,Qty\n"
       "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo\nP-5~A~C-1~A~2~20\n",
       "BOM_line_ask_attribute_double", -1, 1, 1, "Occs", "CREATED", ""},
      /* the line made its parent and its child, then failed to attach: both
      ** are taken away with its occurrence and counted as failed to make */
      /* a change line that made its parent's BOM view and view revision,
      ** in an update mode, and whose change then cannot be made: its
      ** occurrence goes, and its view and view revision with it */
      {"P-6", "BOM",
       "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nUPDATE BOMS = ON\n"
       "BOM UPDATE OPTION = UPDATE OCCURRENCES\n"
       "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nP-6~A~C-1~A~EC-6~A\n",
       "ECM_create_ec_item#1", 0, 0, 1, "BVRs", "CREATED",
       "BVRs CREATED - Successfully: [0], Failed: [1]"},
      {"N-1", "BOM_ADD",
       "CREATE ITEMS = ON\n"
       "!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID\n"
       "N-1~A~N-2~A~ZANO_reference~C-1~A\n",
       "ME_line_add", -1, 0, 1, "Items", "CREATED",
       "Items CREATED - Successfully: [0], Failed: [2], Errors: [0]"},
  };
  write("items.txt", "!~ItemID~RevID\nP-1~A\nP-2~A\nP-3~A\nP-5~A\nP-6~A\nC-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt", "!~ItemID~RevID~ChildID~ChildRev~Qty\nP-3~A~C-1~A~\nP-5~A~C-1~A~2\n");
  ASSERT_EQ(run("-i=seed.txt -m=BOM -bf=parent_child"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  for (const Case &c : cases) {
    std::string arguments = std::string(" -m=") + c.mode + " -bf=parent_child";
    write("fault.txt", c.data);
    std::string fault = std::string("VELMORA_FAIL_CALL='") + c.fail_calls + "'";
    ASSERT_EQ(run("-i=fault.txt" + arguments, fault), 0) << out << err;
    EXPECT_EQ(summary_row(out, c.label, c.action), c.summary_after_fault) << c.fail_calls << out;
    std::string repeat = read("fault.rep");
    read_store();
    if (c.views_after_fault >= 0) {
      int views = 0;
      tag_t *found = nullptr;
      EXPECT_EQ(ITEM_list_bom_views(item_of_id(c.parent), &views, &found), 0);
      MEM_free(found);
      EXPECT_EQ(views, c.views_after_fault) << c.fail_calls;
    }
    /* a parent the line made and removed again holds no structure */
    size_t occs =
        item_of_id(c.parent) != NULLTAG ? structure_occurrences(c.parent, "view").size() : 0;
    EXPECT_EQ(occs, c.occs_after_fault) << c.fail_calls;
    ITK_exit_module(TRUE);

    /* the repeat file starts at the header: the options go before it */
    std::string data = c.data;
    write("again.txt", data.substr(0, data.find('!')) + repeat);
    ASSERT_EQ(run("-i=again.txt" + arguments), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << c.fail_calls << out;
    read_store();
    EXPECT_EQ(structure_occurrences(c.parent, "view").size(), c.occs_after_repeat) << c.fail_calls;
    ITK_exit_module(TRUE);
  }
}

}  // namespace
