/*
** The status words of result rows (see qor_upl_status_words.h).
**
** The table is read only. Words without "*" are found through an index
** built on first use; the few patterns are tried in table order after it.
** What a row's columns come to is kept per text of the columns (a run
** writes the same few status texts row after row); only
** QOR_UPL_row_not_done_word writes that memo.
*/
#include "qor_upl_status_words.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#define DONE QOR_UPL_WORD_DONE, 0
#define NOT_DONE QOR_UPL_WORD_NOT_DONE, 0
#define MISSED QOR_UPL_WORD_NOT_DONE, 1 /* a look-up that missed */
#define SKIP QOR_UPL_WORD_SKIP, 0
#define NOTE QOR_UPL_WORD_NOTE, 0

/* Every status and note word of a row, by the object family it reports. */
const QOR_UPL_status_word_t gaStatusWords[] = {
    /* items and revisions */
    {"ITEM FOUND", DONE},
    {"ITEM EXISTS", DONE},
    {"Item already exists as type '*'!", NOTE}, /* the line names another type */
    {"ITEM CREATED", DONE},
    {"ITEM UPDATED", DONE},
    {"ITEM Errors", NOT_DONE},
    {"ITEM ACCESS DENIED", NOT_DONE},
    {"SAME ITEM", DONE},
    {"SAME REV", DONE},
    {"ITEM NOT FOUND", MISSED},
    {"NO ITEMS FOUND", MISSED},
    {"ITEM SEARCH FAILED", NOT_DONE},
    {"ITEM CREATE FAILED", NOT_DONE},
    {"ITEM (*) CREATED", DONE}, /* an item made with the revision id its line names */
    {"ITEM (*) CREATE FAILED", NOT_DONE},
    {"USING DUPLICATE ITEM", DONE},
    {"ITEM UPDATE FAILED", NOT_DONE},
    {"ITEM UPDATE Failed", NOT_DONE},
    {"DUPLICATE ITEM FOUND", NOT_DONE},
    {"NO ITEM ID!", NOT_DONE},
    {"NO ITEM ID GENERATED!", NOT_DONE},
    {"NO BASIC ITEM ID GENERATED!", NOT_DONE},
    {"SET ITEM PROPS Error(s)", NOT_DONE},
    {"SET REV PROPS Error(s)", NOT_DONE},
    {"IM UPDATED", DONE}, /* the item's master form */
    {"IM UPDATE ERRORED", NOT_DONE},
    {"RM UPDATED", DONE}, /* the revision's master form */
    {"RM UPDATE ERRORED", NOT_DONE},
    {"ID -> [*]", DONE},
    {"REV ID -> [*]", DONE},
    {"Error changing ID!", NOT_DONE},
    {"Item [*]", DONE}, /* the status the item was given */
    {"Rev [*]", DONE},
    {"LATEST Rev [*]", DONE},
    {"ALL Revs [*]", DONE},
    {"Error setting *!", NOT_DONE}, /* a step of a found item or revision that failed */
    {"New Item [*]", NOTE},         /* the item a Save As made */
    {"New Rev [*]", NOTE},          /* the revision a Revise made */
    {"REL * of *", NOTE},
    {"[*] DUPLICATES FOUND", NOTE},
    {"Deleted * of * options", NOTE},
    {"UPDATE is OFF for '*'!", NOTE},
    {"BO Item [*]", DONE},          /* the status the based-on item was given */
    {"BO Rev [*]", DONE},
    {"Error copying item!", NOT_DONE},
    {"Error copying revision!", NOT_DONE},
    {"REV SEQ -> * OK", DONE},
    {"ITEM REMOVED", NOT_DONE}, /* a new item of a failed line, deleted again */
    {"REV REMOVED", NOT_DONE},  /* a new revision of a failed line, deleted again */
    {"REV FOUND", DONE},
    {"REV EXISTS", DONE},
    {"REV CREATED", DONE},
    {"REV UPDATED", DONE},
    {"REV NOT FOUND", MISSED},
    {"NO REV FOUND", MISSED},
    {"LATEST REV NOT FOUND", MISSED},
    {"REV SEARCH FAILED", NOT_DONE}, /* the revision search itself failed */
    {"REV CREATE Failed", NOT_DONE},
    {"REV UPDATE FAILED", NOT_DONE},
    {"REV UPDATE Failed", NOT_DONE},
    {"REV Errors", NOT_DONE},
    {"REV ACCESS DENIED", NOT_DONE},
    {"REVISED", DONE},
    {"REVISE FAILED", NOT_DONE},
    {"SEQ ID '*' NOT CREATED (Create Seq ID id off)", NOT_DONE},
    {"SEQ ID '*' NOT UPDATED (Update Seq ID id off)", NOT_DONE},
    {"SEQ ID '*' INVALID", NOT_DONE},
    {"SEQ ID '*' ERROR", NOT_DONE},
    {"REV SEQ -> * FAILED", NOT_DONE},
    {"SET PREV SEQ ID '*' IMMUNE FAILED!", NOT_DONE},
    {"NO WRITE ACCESS", NOT_DONE},
    {QOR_UPL_WORD_NAME_FAILED, NOT_DONE},
    {QOR_UPL_WORD_ITEM_NAME_FAILED, NOT_DONE},
    {QOR_UPL_WORD_REV_NAME_FAILED, NOT_DONE},
    {"UPDATE FAILED", NOT_DONE},
    {"UPDATE Failed", NOT_DONE},
    {"CREATE FAILED", NOT_DONE},
    {"CREATE Failed", NOT_DONE},
    {"SAVE Failed", NOT_DONE},
    {"Failed", NOT_DONE},
    {"NOT FOUND", MISSED},
    {"Not Found", MISSED},
    {"NOT STORED", NOT_DONE},
    {"NOTHING DONE", NOT_DONE},
    {"CREATED WITH ERRORS", NOT_DONE},
    {"INSUFFICIENT DATA", NOT_DONE},
    {"TYPE NOT FOUND", NOT_DONE},
    {"ID TOO LONG", NOT_DONE},
    {"NAME TOO LONG", NOT_DONE},
    {"VALUE TOO LONG", NOT_DONE},
    {"NO FIELDS TO SET", SKIP}, /* a line of keys alone: found, nothing more asked */
    {"CREATE FAILED - NO FIELDS TO SET", NOT_DONE},
    {"SAME AS PREVIOUS *", SKIP}, /* the line repeats the previous one's object */
    {"NAME -> [*]", DONE},
    {"ITEM NAME -> [*]", DONE},
    {"REV NAME -> [*]", DONE},
    {"UNKNOWN USER '*'", NOT_DONE},

    /* BOM views, occurrences, alternates, links */
    {"BVR FOUND", DONE},
    {"BVR EXISTS", DONE},
    {"BVR CREATED", DONE},
    {"BVR UPDATED", DONE},
    {"BVR NOT FOUND", MISSED},
    {"BVR UPDATE Failed", NOT_DONE},
    {"BVR PRECISE CHECK Failed", NOT_DONE}, /* whether it is precise cannot be read */
    {"OPEN BOM WINDOW Failed", NOT_DONE},   /* the parent's shared window */
    {"CREATE BV Failed", NOT_DONE},
    {"CREATE BVR Failed", NOT_DONE},
    {"SAVE BVR Failed", NOT_DONE},
    {"BVR REMOVED", NOT_DONE}, /* a new view revision of a failed line, deleted again */
    {"BVR NOW PRECISE", DONE}, /* a found view revision switched as SET BOMS PRECISE asks */
    {"BVR NOW IMPRECISE", DONE},
    {"REMOVE OCCS Failed", NOT_DONE},
    {"OCCS DELETE UNDONE", NOT_DONE}, /* a structure a failed group emptied, whole again */
    {"[*] Occs Restored", NOTE},
    {"LINE UNDONE", NOT_DONE},  /* a line done of a group that failed, taken back with it */
    {"Data line *", NOTE},      /* the line it was */
    {"GROUP FAILED", NOT_DONE}, /* a later line of a group that failed, refused */
    {"BAD PARENT", NOT_DONE},
    {"SAME BAD PARENT", NOT_DONE},
    {"SAME PARENT", DONE},
    {"NOTHING TO DO", SKIP},
    {"PARENT NOT FOUND", MISSED},
    {"CHILD NOT FOUND", MISSED},
    {"SAME CHILD", DONE},
    {"ADD OCCURRENCE", DONE},
    {"ADD OCCURRENCE *", DONE},       /* the further occurrences of a quantity */
    {"OCCURRENCE REMOVED", NOT_DONE}, /* a new occurrence of a failed line, deleted again */
    {"OCCURRENCE UPDATED", DONE},
    {"OCCURRENCE UPDATE Failed", NOT_DONE},
    {"OCCURRENCE DELETE Failed", NOT_DONE},
    {"OCCURRENCE DELETED", DONE},
    {"OCCURRENCE UPDATE UNDONE", NOT_DONE}, /* a match of a failed line, its change taken back */
    {"OCCURRENCE DELETE UNDONE", NOT_DONE}, /* a match of a failed line, its delete taken back */
    {"[*] Occs Deleted", DONE},
    {"[*] failed", NOT_DONE}, /* occurrences a pre-delete could not remove */
    {"OCC NOT FOUND", MISSED},
    {"OCC MATCH Failed", NOT_DONE}, /* a child line whose values could not be read */
    {"Could not delete", NOT_DONE},
    {"NOT ADDING", NOT_DONE},
    {"(Add Occ is OFF)", SKIP},
    {"OCC DELETED", DONE},
    {"OCC DELETE Failed", NOT_DONE},
    {"[*] Occs NOT Deleted", NOT_DONE},
    {"BAD OCC TYPE", NOT_DONE},
    {"NO OCC TYPE", NOT_DONE},
    {"ADD ALTERNATE", DONE},
    {"ADD ALTERNATE Failed", NOT_DONE},
    {"ADD ALTERNATE - ITEM ID TOO LONG", NOT_DONE},
    {"ADD ALTERNATE - ITEM SEARCH Failed", NOT_DONE},
    {"ADD ALTERNATE - ITEM NOT FOUND", NOT_DONE},
    {"ADD ALTERNATE - REV SEARCH Failed", NOT_DONE},
    {"ADD ALTERNATE - REV NOT FOUND", NOT_DONE},
    {"ADD ALTERNATE - LISTED TWICE", NOT_DONE},
    {"ADD ALTERNATE - NO ITEM", NOT_DONE},
    {"ALT REMOVED", DONE},
    {"ALT REMOVE Failed", NOT_DONE},
    {"INCTXT OCC FOUND", DONE},
    {"INCTXT OCC NOT FOUND", NOT_DONE},
    {"INCTXT OCC LOOKUP FAILED", NOT_DONE},
    {"INCTXT ITEM NOT FOUND", NOT_DONE},
    {"INCTXT ITEM LOOKUP FAILED", NOT_DONE},
    {"INCTXT REV '*' NOT FOUND", NOT_DONE},
    {"INCTXT BOM FAILED", NOT_DONE},
    {"OPEN INCTXT BOM FAILED", NOT_DONE},
    {"NO INCTXT ITEM BV/BVR", NOT_DONE},
    {"OCC ABSOCCID SET", DONE},
    {"ABSOCCID ALREADY SET", DONE},
    {"FAILED TO SET ABSOCCID", NOT_DONE},
    {"BLCTXT PROPS SET", DONE},
    {"BLCTXT PROPS Failed", NOT_DONE},
    {"RELATION PASTED", DONE},
    {"RELATION EXISTS", DONE},
    {"RELATION REMOVED", NOT_DONE}, /* a relation a failed line attached, deleted again */
    {"ATTACH Failed", NOT_DONE},
    {"ATTACH FAILED", NOT_DONE},
    {"NO ATTACH OBJECTS FOUND", NOT_DONE},
    {"PL EXISTS", DONE},
    {"PL CREATED", DONE},
    {"PL PUBLISH FAILED", NOT_DONE},
    {"CREATE PL BOM WINDOW FAILED", NOT_DONE},
    {"PL TARGET PARENT: ID TOO LONG", NOT_DONE},
    {"PL CHILD BL NOT FOUND", NOT_DONE},
    {"PL CHILD BL LOOKUP FAILED", NOT_DONE},
    {"BL NOT FOUND", NOT_DONE},
    {"SUBST ITEM NOT FOUND", NOT_DONE},
    {"SUBST REV NOT FOUND", NOT_DONE},
    {"SUBST ITEM Failed", NOT_DONE},
    {"SUBST REV Failed", NOT_DONE},
    {"EFF '*' NOT FOUND (CREATE IS OFF)", NOT_DONE},
    {"EFF '*' CREATE FAILED", NOT_DONE},
    {"EFF '*' LOOKUP FAILED", NOT_DONE},
    {"EFF ATTACH FAILED", NOT_DONE},
    {"EFF NOT CREATED (ATTACH IS OFF)", NOT_DONE},
    {"EFF '*' ALREADY EXISTS", DONE},
    {"EFF '*' CREATED", DONE},
    {"EFF ATTACHED", DONE},
    {"EFF REMOVED", NOT_DONE}, /* a new effectivity of a failed line, deleted again */
    {"* EFF(S) ALREADY ATTACHED (MULTIPLES OFF)", SKIP},
    {"SUBST ITEM OK (*)", DONE},
    {"SUBST REV OK (*)", DONE},
    {"CHILD REVISE OK", DONE},
    {"CHILD SAVEAS OK", DONE},
    {"SUBST ITEM = CHILD!", NOT_DONE},
    {"SUBST REV = CHILD REV!", NOT_DONE},
    {"SUBST ITEM EXISTS", NOT_DONE},
    {"SUBST REV EXISTS", NOT_DONE},
    {"EFF '*' ALREADY ATTACHED", DONE},
    {"PL TARGET PARENT: *", NOT_DONE}, /* the target parent's look-up word after it */
    {"PREDECESSOR '*' NOT FOUND", NOT_DONE},
    {"PREDECESSOR LOOKUP FAILED", NOT_DONE},
    {"PRE DELETE NOT RUN", NOT_DONE},

    /* change objects */
    {"EC FOUND", DONE},
    {QOR_UPL_WORD_EC_ITEM_CREATED, DONE},
    {QOR_UPL_WORD_EC_ITEM_CREATE_FAILED, NOT_DONE},
    {QOR_UPL_WORD_EC_REV_CREATED, DONE},
    {QOR_UPL_WORD_EC_REV_CREATE_FAILED, NOT_DONE},
    {"EC RELEASE ERROR", NOT_DONE},
    {"FORM ERRORS", NOT_DONE}, /* the change type's form types cannot be listed */
    {"EC NOT FOUND", NOT_DONE},
    {"EC REV NOT FOUND", NOT_DONE},
    {"NO EC TYPE", NOT_DONE},
    {"BAD/UNKNOWN EC TYPE", NOT_DONE},
    {"EC FOLDER NOT FOUND", NOT_DONE},
    {"EC REMOVED", NOT_DONE}, /* a new change whose type could not be set, deleted again */
    {"ERROR GETTING FLDR LIST", NOT_DONE}, /* the change folders cannot be had */
    {"FORM ATTACH ERROR", NOT_DONE},       /* a change form not related, removed again */
    {"EC ADD PROBLEM ITEM FAILED", NOT_DONE},
    {"EC PROCESS FAILED", NOT_DONE},
    {"NO EC REV - FORMS, RELEASE AND WORKFLOW SKIPPED", NOT_DONE},

    /* variants: options, conditions, rules (patterns that another one
    ** would take in come before it) */
    {"L Option '*' on item '*' not found", NOT_DONE},
    {"L Option '*' not found", NOT_DONE},
    {"L Option '*' not found.", NOT_DONE},
    {"L Option '*' not found. Create not allowed for [ID]OpName format!", NOT_DONE},
    {"L Option item '*' not found", NOT_DONE},
    {"L Option '*' lookup failed", NOT_DONE},
    {"L Option '*' delete failed", NOT_DONE},
    {"L Option '*' created", DONE},
    {"L Option '*' updated", DONE},
    {"L Option '*' deleted", DONE},
    {"L Option '*' removed", NOT_DONE},
    {"L Option '*' update undone", NOT_DONE}, /* a found option of a failed line, as it was */
    {"L Option '*' delete undone", NOT_DONE},
    {"L Option '*' found.", DONE},
    {"L Option '*' found. Update Options is off.", SKIP},
    {"L Option '*' keeps its description", NOT_DONE}, /* another description refused */
    {"L Option '*' - Deleted * of * values", DONE},
    {"L Option '*' ignored (not delete action)", SKIP},
    {"L Option '*' ignored (update off)", SKIP},
    {"L Option Item ID is blank", NOT_DONE},
    {"L Option name is blank", NOT_DONE},
    {"L Option default/rules set", DONE},
    {"Error setting L Option default/rules", NOT_DONE},
    {"M Option '*' created", DONE},
    {"M Option '*' updated", DONE},
    {"M Option '*' deleted", DONE},
    {"M Option '*' removed", NOT_DONE}, /* a new option of a failed line, deleted again */
    {"M Option '*' update undone", NOT_DONE}, /* a found option of a failed line, as it was */
    {"M Option '*' delete undone", NOT_DONE},
    {"M Option '*' already exists", DONE},
    {"M Option '*' errored", NOT_DONE},
    {"M Option '*' delete failed", NOT_DONE},
    {"M Option '*' lookup failed", NOT_DONE},
    {"M Option '*' ignored (not delete action)", SKIP},
    {"M Option '*' ignored (update off)", SKIP},
    {"M Option '*' not found", NOT_DONE},
    {"OPTION ITEM NOT FOUND", NOT_DONE},
    {"OPTION REV NOT FOUND", NOT_DONE},
    {"VRULE CREATED", DONE},
    {"VRULE FOUND", DONE},
    {"VRULE UPDATED", DONE},
    {"VRULE ATTACHED", DONE},
    {"VRULE NOT FOUND", MISSED},
    {"RULE NOT FOUND", MISSED},
    {"VRULE CREATE FAILED", NOT_DONE},
    {"VRULE UPDATE FAILED", NOT_DONE},
    {"VRULE ATTACH FAILED", NOT_DONE},
    {"NO VRULE ITEM BV/BVR", NOT_DONE},
    {"OPEN VRULE BOM FAILED", NOT_DONE},

    /* manufacturing */
    {"PROCESS CREATED", DONE},
    {"PROCESS FOUND", DONE},
    {"SAME PROCESS/REV", DONE},
    {"SAME OP/REV", DONE},
    {"SAME WORKAREA/REV", DONE},
    {"PROCESS UPDATED", DONE},
    {"OP CREATED", DONE},
    {"OP FOUND", DONE},
    {"OP UPDATED", DONE},
    {"OP REV FOUND", DONE},
    {"WORKAREA FOUND", DONE},
    {"WORKAREA UPDATED", DONE},
    {"REV CREATE FAILED", NOT_DONE},
    {"ACTIVITY FOUND", DONE},
    {"OCCURRENCE FOUND", DONE},
    {"WORKAREA CREATED", DONE},
    {"PROCESS OCC NOT FOUND", NOT_DONE},
    {"TARGET OCC NOT FOUND", NOT_DONE},
    {"PROCESS OCC LOOKUP FAILED", NOT_DONE},
    {"TARGET OCC LOOKUP FAILED", NOT_DONE},
    {"CONSUMED OCC EXISTS", DONE},
    {"CONSUMED OCC OK", DONE},
    {"CONSUME OCC FAILED", NOT_DONE},
    {"CONSUMED OCC REMOVED", NOT_DONE}, /* a consumption of a failed line, deleted again */
    {"TARGET NOT FOUND", NOT_DONE},
    {"MULTIPLE TARGET LINKS EXIST", NOT_DONE},
    {"LINK FOUND", DONE},
    {"LINKED", DONE},
    {"LINK FAILED", NOT_DONE},
    {"LINK REMOVED", NOT_DONE}, /* a root link of a failed line, deleted again */
    {"NOT LINKED (LINK * TO PROCESS is OFF)", NOT_DONE}, /* a root no switch may link */
    {"BAD/UNKNOWN TYPE", NOT_DONE},
    {"SAME BAD OP/REV", NOT_DONE},
    {"SAME BAD ACTIVITY", NOT_DONE},
    {"SAME ACTIVITY", DONE},
    {"ACTIVITY NOT FOUND", MISSED},
    {"NO ACTIVITY ROOT!", NOT_DONE},
    {"FIND FAILED", NOT_DONE}, /* the activities of the operation cannot be listed */
    {"NO ACTIVITY FORM TYPE", NOT_DONE},
    {"NO ACTIVITY DATASET TYPE", NOT_DONE},
    {"ATTACHED TO ACTIVITY", DONE},
    {"ATTACH TO ACTIVITY FAILED", NOT_DONE},
    {"NOT ATTACHED TO ACTIVITY", NOT_DONE}, /* the dataset of the line before, another activity's */
    {"ACTIVITY REMOVED", NOT_DONE}, /* a new activity that could not be placed, deleted again */
    {"NO MEOP!", NOT_DONE},
    {"NO PROCESS REV", NOT_DONE},
    {"BOP FAILED", NOT_DONE},
    {"PROCESS BOM FAILED", NOT_DONE},
    {"TARGET BOM FAILED", NOT_DONE},
    {"CC FOUND", DONE},
    {"SAME CC", DONE},
    {"CC CREATED", DONE},
    {"CC UPDATED", DONE},
    {"[*] CCs FOUND!", DONE}, /* the first of several serves, with a warning */
    {"CC NOT FOUND", MISSED},
    {"CC CREATE FAILED", NOT_DONE},
    {"CC UPDATE FAILED", NOT_DONE},
    {"EMPTY CC", NOT_DONE},
    {"CC CONTENTS LOOKUP FAILED", NOT_DONE}, /* the structure contexts could not be listed */
    {"INVALID CC NAME", NOT_DONE},
    {"INVALID CC TYPE", NOT_DONE},
    {"SC FOUND", DONE},
    {"SC CREATED", DONE},
    {"SC ATTACHED", DONE},
    {"SC UPDATED", DONE},
    {"SC * FOUND", DONE}, /* each structure context of a context in turn */
    {"SC * UPDATED", DONE},
    {"SC * UPDATE FAILED", NOT_DONE},
    {"SC NOT FOUND", MISSED},
    {"SC CREATE FAILED", NOT_DONE},
    {"SC UPDATE FAILED", NOT_DONE},
    {"SC ATTACH FAILED", NOT_DONE},
    {"CC REMOVED", NOT_DONE}, /* a new collaboration context whose details failed, deleted again */
    {"SC REMOVED", NOT_DONE},
    {"CFG REMOVED", NOT_DONE},
    {"VRULE REMOVED", NOT_DONE}, /* a new rule made with errors, or with its context, deleted again */
    {"INVALID SC TYPE", NOT_DONE},
    {"ATT OBJECT ALREADY ATTACHED", DONE},
    {"* ATTACHED TO SC", DONE},
    {"ATT OBJECT WRONG TYPE", NOT_DONE},
    {"ATT OBJECT NOT ATTACHED", NOT_DONE}, /* content no structure switch may put in */
    {"* ATTACH TO SC FAILED", NOT_DONE},
    {"CFG CREATED", DONE},
    {"CFG UPDATED", DONE},
    {"CFG FOUND", DONE},
    {"VRULE ALREADY ATTACHED", DONE},
    {"REV RULE ALREADY ATTACHED", SKIP}, /* the rule attached before stays */
    {"CC CFG ATTACHED", DONE},
    {"SC CFG ATTACHED", DONE},
    {"SOS PRODUCT NOT FOUND", NOT_DONE},
    {"CFG NOT FOUND", MISSED},
    {"CFG CREATE FAILED", NOT_DONE},
    {"CFG UPDATE FAILED", NOT_DONE},
    {"CC CFG ATTACH FAILED", NOT_DONE},
    {"SC CFG ATTACH FAILED", NOT_DONE},
    {"INVALID CFG CONTEXT TYPE", NOT_DONE},
    {"SET REV RULE", DONE},
    {"SET REV RULE FAILED", NOT_DONE},
    {"BAD REV RULE", NOT_DONE},
    {"OP REV UPDATE Failed", NOT_DONE},

    /* datasets, files, forms */
    {"CREATED", DONE},
    {"UPDATED", DONE},
    {"FOUND", DONE},
    {"ALREADY EXISTS", DONE},
    {"SAME DATASET", DONE},
    {"IMPORTED", DONE},
    {"ADD REF", DONE},
    {"REM REF", DONE},
    {"REM REF(*)", DONE},
    {"REM REFS(*)", DONE},
    {"ADD REF Failed", NOT_DONE},
    {"NEW VER", DONE},
    {"NEW VER(*)", DONE},
    {"REF FOUND", DONE},
    {"REF ALREADY EXISTS", DONE},
    {"REF NOT FOUND", NOT_DONE},
    {"REM REF Failed", NOT_DONE},
    {"IMPORT Failed", NOT_DONE},
    {"IMPORT Failed (BAD REF)", NOT_DONE},
    {"DATASET REMOVED", NOT_DONE},
    {"CICO FAILED", NOT_DONE}, /* the dataset could not be checked in or out as the run asks */
    {"REMOVE Failed", NOT_DONE},
    {"BAD DS TYPE", NOT_DONE},
    {"NO DATASET NAME", NOT_DONE},
    {"NO DATASET TYPE", NOT_DONE},
    {"VOL NOT SET", NOT_DONE},
    {"Bad Dataset", NOT_DONE},
    {"DUPLICATE DATASETS IS ON", SKIP},
    {"NO PARENT, DATASET SKIPPED", NOT_DONE},
    {"NOT CREATED (PASTE RELATIONS is OFF)", NOT_DONE}, /* a new dataset or form would hang loose */
    {"CREATED+Error", NOT_DONE}, /* a new dataset whose details failed */
    {"FILE NOT IMPORTED (UPDATE DATASET is OFF)", NOT_DONE},
    {"VALUES IGNORED (UPDATE * is OFF)", NOT_DONE}, /* values a found object does not take */
    {"VALUES IGNORED (ALLOW REPEAT ITEM AND REV LINES is OFF)", NOT_DONE}, /* a repeat's own values */
    {"VALUES IGNORED (UNRELEASE REVS is OFF)", NOT_DONE}, /* an UNRELEASE no status step takes */
    {"VALUES IGNORED (NOT RELEASED)", NOT_DONE}, /* a release date no release of the line took */
    {"VALUES IGNORED (FOLDER FOUND)", NOT_DONE}, /* values a found folder lacks */
    {"VALUES IGNORED (EC FOUND)", NOT_DONE}, /* a name or description a found change lacks */
    {"VALUES IGNORED (WF PROCESS FOUND)", NOT_DONE}, /* a template a found process is not of */
    {"VALUES IGNORED (IDENTIFIER FOUND)", NOT_DONE}, /* a type a found identifier is not of */
    {"VALUES IGNORED (PARENT FOUND)", NOT_DONE}, /* item values a parent a relation found lacks */
    {"VALUES IGNORED (CHILD FOUND)", NOT_DONE},  /* item values a child a relation found lacks */
    {"VALUES IGNORED (PARENT MADE)", NOT_DONE},  /* item values a parent a relation made lacks */
    {"VALUES IGNORED (CHILD MADE)", NOT_DONE},   /* item values a child a relation made lacks */
    {"VALUES IGNORED (PROCESS FOUND)", NOT_DONE},  /* a sequence the process revision is not at */
    {"VALUES IGNORED (PROCESS MADE)", NOT_DONE},
    {"VALUES IGNORED (OP FOUND)", NOT_DONE},       /* ... the operation revision */
    {"VALUES IGNORED (OP MADE)", NOT_DONE},
    {"VALUES IGNORED (WORKAREA FOUND)", NOT_DONE}, /* ... the work-area revision */
    {"VALUES IGNORED (WORKAREA MADE)", NOT_DONE},
    {"VALUES IGNORED (SOS PRODUCT FOUND)", NOT_DONE}, /* ... a saved option set's product */
    /* colon columns no object of a relations line belongs to */
    {"VALUES IGNORED (NO OBJECT OF THEIR KIND)", NOT_DONE},
    /* system columns of a POM line none of whose objects is a workspace object */
    {"VALUES IGNORED (NO WORKSPACE OBJECT)", NOT_DONE},
    /* search cells of a relations line that its searches did not use */
    {"VALUES IGNORED (NOT SEARCHED BY)", NOT_DONE},
    /* an id mapping beside an item id the line names, which is not generated */
    {"VALUES IGNORED (ID NOT GENERATED)", NOT_DONE},
    /* project or workflow values beside an empty ProjID or WFProcessName */
    {"VALUES IGNORED (NO PROJECT ID)", NOT_DONE},
    {"VALUES IGNORED (NO WF PROCESS NAME)", NOT_DONE},
    {"FORM NOT ADDED (UPDATE DATASET is OFF)", NOT_DONE},
    {"FORM CREATED", DONE},
    {"FORM UPDATED", DONE},
    {"FORM FOUND", DONE},
    {"FORM CREATED (+Errors)", NOT_DONE},
    {"FORM NOT FOUND", MISSED},
    {"FORM CREATE FAILED", NOT_DONE},
    {"FORM CREATE Failed", NOT_DONE},
    {"FORM UPDATE FAILED", NOT_DONE},
    {"FORM UPDATE Failed", NOT_DONE},
    {"FORM UPDATE UNDONE", NOT_DONE}, /* a found form of a failed line, as it was */
    {"FORM REMOVED", NOT_DONE},
    {"FOLDER IGNORED", NOT_DONE}, /* a Folder cell of a form the line does not file */
    {"NO FORM NAME", NOT_DONE},
    {"[*] FORMS FOUND!", NOT_DONE}, /* several forms of the name and type: none is taken */
    {"ERROR: Unknown Form Type", NOT_DONE},
    {"NO PARENT, FORM SKIPPED", NOT_DONE},
    {"ERROR: Form Name too long", NOT_DONE},
    {"RELATION TYPE NOT FOUND", NOT_DONE},

    /* relations, folders, workflow, projects, classification, identifiers */
    {"RELATION UPDATED", DONE},
    {"RELATION CUT", DONE},
    {"RELATION CUT UNDONE", NOT_DONE}, /* a move whose paste failed, its cut taken back */
    {"CUT FROM FOLDER", DONE},
    {"INSERTED", DONE},
    {"RELATION UPDATE FAILED", NOT_DONE},
    {"RELATION CUT Failed", NOT_DONE},
    {"RELATION DOES NOT EXIST", NOT_DONE},
    {"RELATION NAME TOO LONG", NOT_DONE},
    {"NEW RELATION NOT FOUND", NOT_DONE},
    {"INVALID RELATION", NOT_DONE},
    {"INVALID RELATION *", NOT_DONE},
    {"BAD GRM TYPE", NOT_DONE},
    {"Wrong class", NOT_DONE},
    {"NO RELATIONS FOUND", NOT_DONE},
    {"NO SECONDARY OBJECTS FOUND", NOT_DONE},
    {"NO PARENTS FOUND", NOT_DONE},
    {"PARENT ITEM FOUND", DONE},
    {"PARENT ITEM NOT FOUND", MISSED},
    {"CHILD ITEM FOUND", DONE},
    {"CHILD ITEM NOT FOUND", MISSED},
    {"PARENT REV NOT FOUND", MISSED},
    {"CHILD REV NOT FOUND", MISSED},
    {"ALREADY IN FOLDER", DONE},
    {"PASTED TO FOLDER", DONE},
    {"CONTENTS FOLDER FOUND (*)", DONE},
    {"STOP ON CHILD 1 of *", SKIP},
    {"TOO MANY SECONDARY OBJECTS [*]", NOT_DONE},
    {"TOO MANY RELATIONS [*]", NOT_DONE}, /* a cut that may take one child found several */
    {"SAME PARENT ITEM", DONE},
    {"NO FOLDER PATH", NOT_DONE},
    {"FOLDER REMOVED", NOT_DONE},
    {"CONTENTS FOLDER NOT FOUND", NOT_DONE},
    {"EMPTY CONTENTS FOLDER", NOT_DONE},
    {"FOLDER PASTE FAILED", NOT_DONE},
    {"INSERT FAILED", NOT_DONE},
    {"INSERT Failed", NOT_DONE},
    {"Insert Failed", NOT_DONE},
    {"CUT FROM FOLDER Failed", NOT_DONE},
    {"NOT IN FOLDER", NOT_DONE},
    {"NO PROCESS NAME!", NOT_DONE},
    {"SAME WF PROCESS", DONE},
    {"WF PROCESS FOUND", DONE},
    {"WF UPDATED", DONE},
    {"[*] PROCESSs FOUND!", DONE}, /* the first is taken, with a warning of the line */
    {"ADD TARGET FAILED", NOT_DONE},
    {"ADD REFERENCE FAILED", NOT_DONE},
    {"ALREADY A TARGET", DONE},
    {"ALREADY A REFERENCE", DONE},
    {"NOT ATTACHED AS A *", NOT_DONE}, /* the process holds the object as the other type */
    {"NO OBJECT TO ATTACH", NOT_DONE},
    {"NEW WF PROCESS Pending", DONE},
    {"WF PROCESS CREATED", DONE},
    {"WF PROCESS REMOVED", NOT_DONE}, /* a new process whose details failed, deleted again */
    {"WF PROCESS NOT FOUND", MISSED},
    {"WF TEMPLATE NOT FOUND", NOT_DONE},
    {"ERROR FINDING TEMPLATE", NOT_DONE}, /* the template's look-up failed */
    {"NO WF TEMPLATE DEFINED", NOT_DONE},
    {"WF PROCESS CREATE FAILED", NOT_DONE},
    {"WF PROCESS NOT CREATED", NOT_DONE},
    {"WF UPDATE FAILED", NOT_DONE},
    {"UPDATE WF PROCESS is OFF", SKIP},
    {"NO PROJECT ID!", NOT_DONE},
    {"PROJ CREATED", DONE},
    {"PROJ UPDATED", DONE},
    {"REV ASSIGNED", DONE},
    {"SAME PROJECT", DONE},
    {"ITEM ASSIGNED", DONE},
    {"TEAM ASSIGNED", DONE},
    {"PROJECT FOUND", DONE},
    {"MEMBERS ADDED", DONE},
    {"PRIV MEMBERS ADDED", DONE},
    {"PROJECT NOT FOUND", MISSED},
    {"SAME BAD PROJECT", NOT_DONE},
    {"PROJ CREATE Failed", NOT_DONE},
    {"PROJ UPDATE Failed", NOT_DONE},
    {"PROJ REMOVED", NOT_DONE}, /* a new project of a failed line, deleted again */
    {"TEAM ASSIGN Failed", NOT_DONE},
    {"MEMBER ADD Failed", NOT_DONE},
    {"MEMBER SAVE Failed", NOT_DONE},
    {"PRIV MEMBER ADD Failed", NOT_DONE},
    {"PRIV MEMBER SAVE Failed", NOT_DONE},
    {"* ASSIGN Failed", NOT_DONE},
    {"* ALREADY ASSIGNED", DONE}, /* in the project before the line: not counted again */
    {"* ASSIGNED", DONE}, /* ITEM, REV or any other text of PROJECT ASSIGN TO TYPE as written */
    {"NO * TO ASSIGN", NOT_DONE},
    {"CLASS NOT FOUND", NOT_DONE},
    {"ICO CREATED", DONE},
    {"ATTR SET", DONE},
    {"ITEM CLASSIFIED", DONE},
    {"SAME BAD CLASS", NOT_DONE},
    {"NOT CLASSIFIED", MISSED},
    {"Can't classify as class UNCLASSIFY!", SKIP},
    {"ICO NOT FOUND", MISSED},
    {"NO ICOS FOUND", MISSED},
    {"ICO CREATE Failed", NOT_DONE},
    {"ICO DELETE FAILED", NOT_DONE},
    {"ICO DELETE Failed!", NOT_DONE},
    {"CLASSIFY Failed", NOT_DONE},
    {"CLASSIFY * Failed", NOT_DONE},
    {"* not found to classify", NOT_DONE}, /* the item or revision the line names */
    {"No RevID supplied for rev classification!", NOT_DONE},
    {"* UNCLASSIFY Failed", NOT_DONE},
    {"* ICO UPDATES Failed", NOT_DONE},
    {"BLANK IcoPUID!", NOT_DONE},
    {"BLANK IcoID!", NOT_DONE},
    {"NO KIVRA ID!", NOT_DONE},
    {"* ALREADY CLASSIFIED", SKIP}, /* the options let the line change nothing */
    {"Turn on Update to Unclassify!", NOT_DONE}, /* the classification asked off stays */
    {"REV CLASSIFIED", DONE},
    {"* UNCLASSIFIED", DONE},
    {"SAME CLASS", DONE},
    {"SAME ICO FOUND", DONE},
    {"ICO FOUND", DONE}, /* a standalone ICO named by PUID, left as it is, holding the line */
    {"ICO NOT CREATED (KIVRA CREATE ICO is OFF)", NOT_DONE},
    {"VALUES IGNORED (KIVRA UPDATE ICO is OFF)", NOT_DONE}, /* values an ICO left as it is lacks */
    {"ICO UPDATED", DONE},
    {"SINGLE ICO UPDATED", DONE},
    {"FIRST ICO UPDATED", DONE},
    {"* ICOs UPDATED", DONE},
    {"MORE THAN 1 ICO", NOT_DONE},
    {"ICO DELETED", DONE},
    {"ICO DELETED!", NOT_DONE}, /* a new ICO whose values were refused, removed again */
    {"ID CONTEXT NOT FOUND!", NOT_DONE},
    {"NO IDCONTEXT!", NOT_DONE},
    {"NO ALTERNATE ID!", NOT_DONE},
    {"NO ALTERNATE REV ID!", NOT_DONE},
    {"ID CONTEXT LONGER THAN 128 CHARACTERS!", NOT_DONE},
    {"ALTERNATE ID LONGER THAN 128 CHARACTERS!", NOT_DONE},
    {"ALTERNATE REV ID LONGER THAN 128 CHARACTERS!", NOT_DONE},
    {"ALTERNATE ID TYPE LONGER THAN 32 CHARACTERS!", NOT_DONE},
    {"SAME IDENTIFIER", DONE},
    {"FOUND IDENTIFIER", DONE},
    {"FOUND IDFR REV", DONE},
    {"UPDATED IDFR REV", DONE},
    {"REVISED IDENTIFIER", DONE},
    {"REVISED IDENTIFIER WITH ERRORS!", NOT_DONE},
    {"IDENTIFIER REMOVED", NOT_DONE}, /* new identifiers whose details failed, deleted again */
    {"IDENTIFIER REV NOT FOUND", MISSED},
    {"IDENTIFIER SEARCH FAILED", NOT_DONE},
    {"UPDATED IDENTIFIER", DONE},
    {"FAILED UPDATE IDENTIFIER", NOT_DONE},
    {"FAILED UPDATE IDFR REV", NOT_DONE},
    {"SAME BAD IDENTIFIER", NOT_DONE},
    {"SAME BAD OBJECT", NOT_DONE},
    {"ATTACHMENT UPDATED", DONE},
    {"ATTACHMENT UPDATE FAILED", NOT_DONE},
    {"SET ATTR Failed", NOT_DONE},
    /* persistent objects */
    {"ATTACHED FOUND", DONE},
    {"ATTACHED", DONE},
    {"REPLACE", DONE},         /* a field whose values are replaced */
    {"ATTR Errors", NOT_DONE}, /* attributes of a found object that were refused */
    {"EXISTING", DONE},
    {"LEAVE EXISTING '*'!", SKIP},
    {"STOP ON OBJECT 1 of *", SKIP},
    {"TOO MANY OBJECTS [*]", NOT_DONE},
    {"TOO MANY PARENTS [*]", NOT_DONE},
    {"TOO MANY ATTACH OBJECTS [*]", NOT_DONE},
    {"STOP ON PARENT 1 of *", SKIP},
    {"STOP ON ATTACH OBJECT 1 of *", SKIP},
    {"OBJECT REMOVED", NOT_DONE}, /* a new object that could not be kept, deleted again */
    {"UPDATE UNDONE", NOT_DONE},  /* an update of a failed line, taken back with it */

    /* the found words of the finder, by the kind of object it looks for
    ** ("PARENT", "CHILD", "REV", ...) */
    {"* ITEM FOUND", DONE},
    {"* REV FOUND", DONE},
    /* the revision a BOM line names to attach, which is found and never
    ** made: its miss stays, also when its item is attached in its place */
    {"ATTACH REV NOT FOUND", NOT_DONE},
    {"* ITEM CREATED", DONE}, /* an item the finder's look-up made (CREATE ITEMS) */
    {"* REV CREATED", DONE},
    {"SAME * ITEM", DONE},
    {"SAME * REV", DONE},

    /* notes beside the words: values the row shows, settings that explain
    ** a word, counts; they say nothing about the line's outcome */
    {"*(Current SeqID *)", NOTE},
    {"REV '*'", NOTE},
    {"SEQ ID '*'", NOTE},
    {"PARENT IS *", NOTE},
    {"CHILD IS *", NOTE},
    {"PARENT REL = *", NOTE},
    {"No Name change required", NOTE},
    {"* is off", NOTE},
    {"* is OFF", NOTE},
    {"* is ON", NOTE},
    {"Name -> *", NOTE},
    {"DS Name -> *", NOTE}, /* the dataset's new name (NewDsetName) */
    {"DEFAULT REV (*)", NOTE},
    {"LATEST REV '*'", NOTE},
    {"ITEM is not Classified", NOTE},
    {"ITEM now has * ICOs", NOTE},
    {"* ICOs Removed", NOTE},
    {"Found [*] object", NOTE},
    {"Found [*] objects", NOTE},
    {"[*] FOUND!", NOTE},
    {"-> *", NOTE},
    {"CC CFG -> *", NOTE},
    {"SC CFG -> *", NOTE},
    {"(*) -> *", NOTE},
    {"*(Rev)", NOTE},
    {"*(Item)", NOTE},
    {"* (PASTE)", NOTE},
    {"* (RE-PASTE)", NOTE},
    {"* (CUT)", NOTE},
    {"(*)", NOTE},
    {"[*] = [*]", NOTE},
    {"[*] Occurrences.  Pre deleting...", NOTE},
    {"CTXT PARENT [*]", NOTE},
    {"Consumed:*", NOTE},
    {"PL:'*'", NOTE},
    {"ID [*]", NOTE},
    {"BY '*'", NOTE},
    {"Item */*", NOTE},
    {"SET VOL (BY USER) = *", NOTE},
    {"SET VOL (BY DATA FILE) = *", NOTE}, /* the line's Volume cell */
    {"Parent attr '*'", NOTE},
    {"Duplicate ID '*'", NOTE},
    {"ITEM has * ICOs!", NOTE},
    {"REV is not Classified", NOTE},
    {"Nothing of this line was stored", NOTE},
    {"Error setting details", NOTE},     /* beside "CREATED WITH ERRORS" */
    {"Delete old file(s) Failed", NOTE}, /* the references were replaced all the same */
    {"Delete old form(s) Failed", NOTE},
    {"Ignore non WSOM", NOTE},
    {"Ignore Item", NOTE},
    {"Ignore Rev", NOTE},
    {"LATEST ALT REV", NOTE},
};

const size_t giStatusWordCount = sizeof gaStatusWords / sizeof gaStatusWords[0];

/* Whether the text from t on matches the pattern from p on. A "*" stands
** for any run of characters (none included), but for a comma only where
** it stands in quotes ('*'): a value may hold commas, a run of words never
** becomes one word through it ("ITEM NOT FOUND, REV FOUND" is no "* REV
** FOUND"). The patterns hold three stars at most. */
static bool pattern_matches_at(const char *pszPattern, size_t p, size_t iPattern,
                               const char *pszText, size_t t, size_t iLength) {
  while (p < iPattern && pszPattern[p] != '*') {
    if (t >= iLength || pszPattern[p] != pszText[t]) return false;
    p++;
    t++;
  }
  if (p == iPattern) return t == iLength;
  bool bQuoted = p > 0 && pszPattern[p - 1] == '\'';
  for (size_t k = t;; k++) {
    if (pattern_matches_at(pszPattern, p + 1, iPattern, pszText, k, iLength)) return true;
    if (k >= iLength || (pszText[k] == ',' && !bQuoted)) return false;
  }
}

static bool pattern_matches(const char *pszPattern, const char *pszText, size_t iLength) {
  return pattern_matches_at(pszPattern, 0, std::strlen(pszPattern), pszText, 0, iLength);
}

/* The index of the words without "*", built on first use. */
static const std::unordered_map<std::string_view, const QOR_UPL_status_word_t *> &plain_words(
    void) {
  static const auto *spIndex = [] {
    auto *pIndex = new std::unordered_map<std::string_view, const QOR_UPL_status_word_t *>();
    for (size_t i = 0; i < giStatusWordCount; i++)
      if (std::strchr(gaStatusWords[i].pszWord, '*') == nullptr)
        pIndex->emplace(gaStatusWords[i].pszWord, &gaStatusWords[i]);
    return pIndex;
  }();
  return *spIndex;
}

/* A word with "*" and the literal text before its first "*" and after its
** last: a text that does not start and end with them cannot match, which
** is checked before the pattern is walked. */
typedef struct pattern_word_s {
  const QOR_UPL_status_word_t *pEntry;
  size_t iLength; /* of the whole word */
  size_t iHead;
  size_t iTail;
} pattern_word_t;

/* The words with "*", in table order, listed on first use: every word of
** every row that the index misses is tried against them, so the whole
** table is not walked for it. */
static const std::vector<pattern_word_t> &pattern_words(void) {
  static const auto *spPatterns = [] {
    auto *pPatterns = new std::vector<pattern_word_t>();
    for (size_t i = 0; i < giStatusWordCount; i++) {
      const char *pszWord = gaStatusWords[i].pszWord;
      const char *pszFirstStar = std::strchr(pszWord, '*');
      if (pszFirstStar == nullptr) continue;
      const char *pszLastStar = std::strrchr(pszWord, '*');
      pPatterns->push_back({&gaStatusWords[i], std::strlen(pszWord),
                            (size_t)(pszFirstStar - pszWord), std::strlen(pszLastStar + 1)});
    }
    return pPatterns;
  }();
  return *spPatterns;
}

const QOR_UPL_status_word_t *QOR_UPL_find_status_word(const char *pszText, size_t iLength) {
  while (iLength > 0 && (*pszText == ' ' || *pszText == '\t')) pszText++, iLength--;
  while (iLength > 0 && (pszText[iLength - 1] == ' ' || pszText[iLength - 1] == '\t')) iLength--;
  if (iLength == 0) return nullptr;
  const auto &index = plain_words();
  auto found = index.find(std::string_view(pszText, iLength));
  if (found != index.end()) return found->second;
  for (const pattern_word_t &pattern : pattern_words()) {
    const char *pszWord = pattern.pEntry->pszWord;
    if (iLength < pattern.iHead + pattern.iTail ||
        std::memcmp(pszText, pszWord, pattern.iHead) != 0 ||
        std::memcmp(pszText + iLength - pattern.iTail, pszWord + pattern.iLength - pattern.iTail,
                    pattern.iTail) != 0)
      continue;
    if (pattern_matches(pszWord, pszText, iLength)) return pattern.pEntry;
  }
  return nullptr;
}

/* What the words of a row said so far: the first "not done" word that
** stays, and the first missed look-up not yet made good. */
typedef struct row_outcome_s {
  const QOR_UPL_status_word_t *pNotDone;
  const char *pszNotDoneAt;
  size_t iNotDoneLength;
  int iNotDoneColumn; /* 0 status, 1 notes */
  const QOR_UPL_status_word_t *pMissed;
  const char *pszMissedAt;
  size_t iMissedLength;
  int iMissedColumn;
} row_outcome_t;

/* The next word of a column, from *ppszAt on: its text and length, and
** its entry (nullptr when the table holds none); *ppszAt moves past it.
** A word runs to a comma or the end; one that holds commas of its own is
** found by trying the longest run first (up to four commas on), and a word
** the table does not hold runs to the first comma. Gives false at the
** column's end. The program's reading of a row and the tests' check that
** every word written is in the table both split columns here. */
static bool next_column_word(const char **ppszAt, const QOR_UPL_status_word_t **ppWord,
                             const char **ppszWord, size_t *piLength) {
  const char *pszAt = *ppszAt;
  while (*pszAt == ',' || *pszAt == ' ' || *pszAt == '\t') pszAt++;
  if (*pszAt == '\0') {
    *ppszAt = pszAt;
    return false;
  }
  const char *apszEnds[5];
  int iEnds = 0;
  for (const char *pszScan = pszAt; iEnds < 5; pszScan++) {
    if (*pszScan == ',' || *pszScan == '\0') apszEnds[iEnds++] = pszScan;
    if (*pszScan == '\0') break;
  }
  const QOR_UPL_status_word_t *pWord = nullptr;
  const char *pszEnd = apszEnds[0];
  for (int e = iEnds - 1; e >= 0 && pWord == nullptr; e--) {
    pWord = QOR_UPL_find_status_word(pszAt, (size_t)(apszEnds[e] - pszAt));
    if (pWord != nullptr) pszEnd = apszEnds[e];
  }
  size_t iLength = (size_t)(pszEnd - pszAt);
  while (iLength > 0 && (pszAt[iLength - 1] == ' ' || pszAt[iLength - 1] == '\t')) iLength--;
  *ppWord = pWord;
  *ppszWord = pszAt;
  *piLength = iLength;
  *ppszAt = pszEnd;
  return true;
}

/* Reads the words of one column (0 status, 1 notes) into the outcome. */
static void read_column_words(const char *pszColumn, int iColumn, row_outcome_t *pOutcome) {
  if (pszColumn == nullptr) return;
  const char *pszAt = pszColumn, *pszWordAt = nullptr;
  const QOR_UPL_status_word_t *pWord = nullptr;
  size_t iLength = 0;
  while (next_column_word(&pszAt, &pWord, &pszWordAt, &iLength)) {
    if (pWord != nullptr &&
        (pWord->iKind == QOR_UPL_WORD_DONE || pWord->iKind == QOR_UPL_WORD_SKIP)) {
      pOutcome->pMissed = nullptr;
    } else if (pWord != nullptr && pWord->iKind == QOR_UPL_WORD_NOT_DONE) {
      if (pWord->iMissOnly && pOutcome->pMissed == nullptr) {
        pOutcome->pMissed = pWord;
        pOutcome->pszMissedAt = pszWordAt;
        pOutcome->iMissedLength = iLength;
        pOutcome->iMissedColumn = iColumn;
      } else if (!pWord->iMissOnly && pOutcome->pNotDone == nullptr) {
        pOutcome->pNotDone = pWord;
        pOutcome->pszNotDoneAt = pszWordAt;
        pOutcome->iNotDoneLength = iLength;
        pOutcome->iNotDoneColumn = iColumn;
      }
    }
  }
}

/* Copies the text (iLength characters) into the caller's buffer, cut at
** its size. */
static void copy_word(const char *pszText, size_t iLength, char *pszWord, size_t iSize) {
  if (iSize == 0) return;
  if (iLength > iSize - 1) iLength = iSize - 1;
  std::memcpy(pszWord, pszText, iLength);
  pszWord[iLength] = '\0';
}

/* What the columns of a row come to: whether a "not done" word stays,
** the column that holds it (0 status, 1 notes) and where it stands there. */
typedef struct row_verdict_s {
  bool bNotDone;
  int iColumn;
  size_t iAt;
  size_t iLength;
} row_verdict_t;

/* Reads the words of a row's columns, as QOR_UPL_row_not_done_word
** reports them. */
static row_verdict_t read_row_words(const char *pszStatus, const char *pszNotes) {
  row_outcome_t outcome = {};
  read_column_words(pszStatus, 0, &outcome);
  read_column_words(pszNotes, 1, &outcome);
  row_verdict_t verdict = {};
  if (outcome.pNotDone == nullptr && outcome.pMissed == nullptr) return verdict;
  bool bNotDone = outcome.pNotDone != nullptr;
  verdict.bNotDone = true;
  verdict.iColumn = bNotDone ? outcome.iNotDoneColumn : outcome.iMissedColumn;
  const char *pszAt = bNotDone ? outcome.pszNotDoneAt : outcome.pszMissedAt;
  verdict.iAt = (size_t)(pszAt - (verdict.iColumn == 0 ? pszStatus : pszNotes));
  verdict.iLength = bNotDone ? outcome.iNotDoneLength : outcome.iMissedLength;
  return verdict;
}

/* Rows that the memo of verdicts holds at most; it starts again when full,
** so that a run of rows that all differ keeps it small. */
#define QOR_UPL_ROW_VERDICTS_MAX 256

/* The verdict of a row's columns, from the memo when the same texts were
** read before (the table never changes, so neither does a verdict). */
static row_verdict_t row_verdict(const char *pszStatus, const char *pszNotes) {
  static std::unordered_map<std::string, row_verdict_t> sVerdicts;
  static std::string sKey;
  /* the two texts joined by a character neither can hold */
  sKey.assign(pszStatus != nullptr ? pszStatus : "");
  sKey.push_back('\0');
  sKey.append(pszNotes != nullptr ? pszNotes : "");
  auto found = sVerdicts.find(sKey);
  if (found != sVerdicts.end()) return found->second;
  row_verdict_t verdict = read_row_words(pszStatus, pszNotes);
  if (sVerdicts.size() >= QOR_UPL_ROW_VERDICTS_MAX) sVerdicts.clear();
  sVerdicts.emplace(sKey, verdict);
  return verdict;
}

int QOR_UPL_row_not_done_word(const char *pszStatus, const char *pszNotes, char *pszWord,
                              size_t iSize) {
  row_verdict_t verdict = row_verdict(pszStatus, pszNotes);
  if (iSize == 0) return verdict.bNotDone ? 1 : 0;
  if (!verdict.bNotDone) {
    pszWord[0] = '\0';
    return 0;
  }
  copy_word((verdict.iColumn == 0 ? pszStatus : pszNotes) + verdict.iAt, verdict.iLength, pszWord,
            iSize);
  return 1;
}

/* Whether the text is a name the row shows rather than a word: one run
** of characters without a blank that is not in capitals alone (a class,
** a relation or view type, "Item"), with a value in parentheses after it
** or not ("Item (V000009ED16)"). Status words are in capitals or hold
** blanks, so a new one is never taken for a name. */
static bool is_shown_name(const char *pszText, size_t iLength) {
  const char *pszParen = static_cast<const char *>(std::memchr(pszText, ' ', iLength));
  size_t iName = iLength;
  if (pszParen != nullptr) {
    iName = (size_t)(pszParen - pszText);
    if (iLength < iName + 3 || pszText[iName + 1] != '(' || pszText[iLength - 1] != ')' ||
        std::memchr(pszText + iName + 2, ' ', iLength - iName - 3) != nullptr)
      return false;
  }
  bool bLower = false;
  for (size_t i = 0; i < iName; i++) {
    if (pszText[i] == '\t' || pszText[i] == '(' || pszText[i] == '\'') return false;
    if (pszText[i] >= 'a' && pszText[i] <= 'z') bLower = true;
  }
  return iName > 0 && bLower;
}

int QOR_UPL_row_unknown_word(const char *pszStatus, const char *pszNotes, char *pszWord,
                             size_t iSize) {
  for (const char *pszColumn : {pszStatus, pszNotes}) {
    if (pszColumn == nullptr) continue;
    const char *pszAt = pszColumn, *pszWordAt = nullptr;
    const QOR_UPL_status_word_t *pWord = nullptr;
    size_t iLength = 0;
    while (next_column_word(&pszAt, &pWord, &pszWordAt, &iLength)) {
      if (pWord != nullptr || is_shown_name(pszWordAt, iLength)) continue;
      copy_word(pszWordAt, iLength, pszWord, iSize);
      return 1;
    }
  }
  if (iSize > 0) pszWord[0] = '\0';
  return 0;
}
