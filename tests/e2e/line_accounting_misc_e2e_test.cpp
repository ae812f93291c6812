/* Line accounting of relations, folders, workflow and projects: cases
** whose rows show the family's "not done" words, each held to its error
** and repeat line (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

/* Another site's item, for assignments that the store refuses. */
static const char kRemoteItem[] =
    "object Site | name=Remote1 | site_id=2\n"
    "object Item | item_id=R-1 | object_name=remote | owning_site=@Site:name=Remote1\n";
/* A relation type of its own class, whose approver holds 32 characters. */
static const char kApprovalRelation[] =
    "class Approval ZanoRelation\n"
    "attr Approval approver string max=32\n"
    "object BusinessType | name=Approval | kind=relation | storage_class=Approval\n";
/* A top folder of another site, which takes no new entry. */
static const char kRemoteFolder[] =
    "object Site | name=Remote1 | site_id=2\n"
    "object Folder | object_name=Far | object_type=Folder | object_desc=far | "
    "owning_user=@User:user_id=admin | owning_group=@Group:name=dba | "
    "owning_site=@Site:name=Remote1\n";
/* A description one character past what a project holds. */
static const std::string kLongDesc(241, 'd');

const std::vector<AccountingCase> gMiscAccountingCases = {
    /* workflow: a line without a template, another user's process, a
    ** repeated name alone */
    {"WORKFLOW", "", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-6~Review~S-1~A\n", "WORKFLOW",
     "UPDATE WF PROCESS = ON\n!~WFProcessName~WFProcessTpl~ItemID~RevID\n"
     "W-5~~S-1~A\nW-6~Review~S-2~A\nW-7~Review~S-3~A\nW-7~Review~~\n",
     {"W-5~~S-1~A", "W-6~Review~S-2~A"},
     {"NO WF TEMPLATE DEFINED", "WF UPDATE FAILED"},
     "",
     "alice"},
    /* workflow: a process updated, whose root task another site owns, takes
    ** no target here */
    {"WORKFLOW", "", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-16~Review~S-1~A\n", "WORKFLOW",
     "UPDATE WF PROCESS = ON\n!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-16~Review~S-2~A\n",
     {"W-16~Review~S-2~A"},
     {"ADD TARGET FAILED"},
     "",
     "admin",
     "",
     "WorkflowTask object_name=W-16"},
    {"WORKFLOW", "", "TOP FOLDER = Imports\n!~Folder\nEmpty\n", "FOLDER_CREATE",
     "TOP FOLDER = Imports\n!~WFProcessName~WFProcessTpl~FolderContents\n"
     "W-9~Review~Empty\nW-10~Review~Nope\n",
     {"W-9~Review~Empty", "W-10~Review~Nope"},
     {"EMPTY CONTENTS FOLDER", "CONTENTS FOLDER NOT FOUND"}},
    {"WORKFLOW", "", "", "",
     "CREATE WF PROCESS = OFF\n!~WFProcessName~ItemID~RevID\nW-8~S-1~A\n",
     {"W-8~S-1~A"},
     {"WF PROCESS NOT FOUND"}},
    /* workflow: a new process whose responsible party is no user, deleted
    ** again */
    {"WORKFLOW", "", "", "",
     "UPDATE WF PROCESS = ON\n!~WFProcessName~WFProcessTpl~WFProcessOwner~ItemID~RevID\n"
     "W-11~Review~nobody~S-1~A\nW-12~Review~admin~S-2~A\n",
     {"W-11~Review~nobody~S-1~A"},
     {"WF PROCESS REMOVED"}},
    /* workflow: a template that cannot be looked up makes no process; the
    ** line fed back makes it */
    {"WORKFLOW", "", "", "", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-13~Review~S-1~A\n",
     {"W-13~Review~S-1~A"}, {"ERROR FINDING TEMPLATE"}, "", "admin", "", "",
     "EPM_find_process_template"},
    /* workflow: a found item left as it is that does not hold the line's
    ** name gives its process nothing */
    {"WORKFLOW", "", "", "",
     "!~WFProcessName~WFProcessTpl~ItemID~RevID~Name\n"
     "W-14~Review~S-1~A~Other\nW-15~Review~S-2~A~Part\n",
     {"W-14~Review~S-1~A~Other"},
     {"VALUES IGNORED (UPDATE REVS is OFF)"}},
    /* workflow: a process found takes no line of another template */
    {"WORKFLOW", "", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-17~Review~S-1~A\n", "WORKFLOW",
     "UPDATE WF PROCESS = ON\n!~WFProcessName~WFProcessTpl~ItemID~RevID\n"
     "W-17~BasicReview~S-2~A\nW-17~Review~S-3~A\n",
     {"W-17~BasicReview~S-2~A"},
     {"VALUES IGNORED (WF PROCESS FOUND)"}},
    /* projects: not found and not to be made, values the store refuses,
    ** team members that do not exist, objects that cannot be assigned */
    {"PROJECTS", "", "", "",
     "!~ProjID~ItemID~RevID\nPRJ-9~S-1~A\nPRJ-9~S-2~A\n",
     {"PRJ-9~S-1~A", "PRJ-9~S-2~A"},
     {"PROJECT NOT FOUND", "SAME BAD PROJECT"}},
    {"PROJECTS", "", "CREATE PROJECTS = ON\n!~ProjID\nPRJ-2\n", "PROJECTS",
     "CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\n!~ProjID~ProjDesc~ProjMemberUser\n"
     "PRJ-2~" + kLongDesc + "~\nPRJ-3~" + kLongDesc + "~\nPRJ-4~~nobody\nPRJ-2~~nobody\n",
     {"PRJ-2~" + kLongDesc + "~", "PRJ-3~" + kLongDesc + "~", "PRJ-4~~nobody", "PRJ-2~~nobody"},
     {"PROJ UPDATE Failed", "PROJ CREATE Failed", "TEAM ASSIGN Failed"}},
    {"PROJECTS", "", "CREATE PROJECTS = ON\n!~ProjID\nPRJ-6\n", "PROJECTS",
     "UPDATE PROJECTS = ON\nPROJECT APPEND MEMBERS = ON\nPROJECT ASSIGN TO TYPE = REV\n"
     "!~ProjID~ProjMemberUser~ItemID~RevID\nPRJ-6~nobody~~\nPRJ-6~~S-1~\n",
     {"PRJ-6~nobody~~", "PRJ-6~~S-1~"},
     {"MEMBER ADD Failed", "NO REV TO ASSIGN"}},
    {"PROJECTS", "", "", "",
     "CREATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = ITEM\n!~ProjID~ItemID~RevID\nPRJ-7~R-1~\n",
     {"PRJ-7~R-1~"},
     {"ITEM ASSIGN Failed", "PROJ REMOVED"},
     kRemoteItem},
    /* projects: an administrator or privileged users without a member,
    ** which the team would not take, and an administrator for a project
    ** whose members are appended to */
    {"PROJECTS", "",
     "CREATE PROJECTS = ON\n!~ProjID~ProjMemberGroup~ProjAdminUser\nPRJ-13~dba~admin\n",
     "PROJECTS",
     "CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\n"
     "!~ProjID~ProjMemberGroup~ProjAdminUser~ProjPrivUser\nPRJ-11~~admin~\nPRJ-12~~~admin\n"
     "PRJ-13~~admin~\n",
     {"PRJ-11~~admin~", "PRJ-12~~~admin", "PRJ-13~~admin~"},
     {"PROJ CREATE Failed", "TEAM ASSIGN Failed"}},
    {"PROJECTS", "",
     "CREATE PROJECTS = ON\n!~ProjID~ProjMemberGroup~ProjAdminUser\nPRJ-14~dba~admin\n"
     "PRJ-15~dba~admin\n",
     "PROJECTS",
     "UPDATE PROJECTS = ON\nPROJECT APPEND MEMBERS = ON\n"
     "!~ProjID~ProjMemberGroup~ProjAdminUser\nPRJ-14~dba~admin\nPRJ-15~dba~alice\n",
     {"PRJ-15~dba~alice"},
     {"MEMBER ADD Failed"}},
    /* relations and folders: cuts of what is not there, another user's
    ** relations and folders, moves to relations that do not exist */
    {"RELATIONS", "", "!~ItemID~ChildID\nS-1~S-2\n", "RELATIONS",
     "CUT RELATIONS = ON\n!~ItemID~ChildID\nS-1~S-2\nS-2~S-3\n",
     {"S-1~S-2", "S-2~S-3"},
     {"RELATION CUT Failed", "RELATION DOES NOT EXIST"},
     "",
     "alice"},
    {"RELATIONS", "", "!~ItemID~ChildID\nS-1~S-2\nS-2~S-3\n", "RELATIONS",
     "!~ItemID~ChildType~ChildName~NewRelation\nS-1~Item~Part~NoSuchRel\nS-2~Item~Part~\n"
     "S-3~Item~Part~\n",
     {"S-1~Item~Part~NoSuchRel", "S-2~Item~Part~", "S-3~Item~Part~"},
     {"INVALID RELATION NoSuchRel", "INVALID RELATION", "NO RELATIONS FOUND"}},
    {"RELATIONS", "", "TOP FOLDER = Imports\n!~ItemID~Folder\nS-1~Bins\n", "FOLDER_INSERT",
     "!~ParentType~ParentName~ChildID\nFolder~Bins~S-2\n",
     {"Folder~Bins~S-2"},
     {"FOLDER PASTE FAILED"},
     "",
     "alice"},
    {"RELATIONS", "", "TOP FOLDER = Imports\n!~ItemID~Folder\nS-1~Bins\n", "FOLDER_INSERT",
     "CUT RELATIONS = ON\n!~ParentType~ParentName~ChildID\nFolder~Bins~S-1\n",
     {"Folder~Bins~S-1"},
     {"CUT FROM FOLDER Failed"},
     "",
     "alice"},
    {"RELATIONS", "", "TOP FOLDER = Imports\n!~ItemID~Folder\nS-1~Bins\n", "FOLDER_INSERT",
     "CUT RELATIONS = ON\n!~ParentType~ParentName~ChildID\nFolder~Bins~S-1\nFolder~Bins~S-3\n",
     {"Folder~Bins~S-3"},
     {"NOT IN FOLDER"}},
    {"RELATIONS", "", "", "",
     "RELATION NAME = Approval\n!~ItemID~ChildID~Approval:approver\nS-1~S-2~dave\n"
     "S-2~S-3~" + std::string(40, 'e') + "\n",
     {"S-2~S-3~" + std::string(40, 'e')},
     {"RELATION UPDATE FAILED"},
     kApprovalRelation},
    {"FOLDER_CREATE", "", "", "",
     "TOP FOLDER = Far\n!~Folder\nShelf\n",
     {"Shelf"},
     {"FOLDER REMOVED", "Insert Failed"},
     kRemoteFolder},
    {"FOLDER_INSERT", "", "", "",
     "TOP FOLDER = Far\n!~ItemID~Folder\nS-1~Far\n",
     {"S-1~Far"},
     {"INSERT Failed"},
     kRemoteFolder},
    {"MFG", "-bf=parent_child", "", "",
     "!~CCName~SCName~ItemID~RevID~SCAttObjClass~RelationName\nPress~Drive~S-1~A~REV~NoSuchRel\n",
     {"Press~Drive~S-1~A~REV~NoSuchRel"},
     {"BAD GRM TYPE"}},
    {"CREATE_FORMS", "", "", "",
     "FORM TYPE = Form\n!~ItemID~RevID~FormName~NewRelation\nS-1~A~F9~NoSuchRel\n",
     {"S-1~A~F9~NoSuchRel"},
     {"NEW RELATION NOT FOUND"}},
    {"DATASETS", "", "", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName~RelationName\n"
     "S-1~A~doc~" + std::string(129, 'r') + "\n",
     {"S-1~A~doc~" + std::string(129, 'r')},
     {"RELATION NAME TOO LONG"}},
    /* store faults: a team that cannot be saved or take its privileged
    ** users */
    {"PROJECTS", "", "CREATE PROJECTS = ON\n!~ProjID\nPRJ-8\nPRJ-9\nPRJ-10\n", "PROJECTS",
     "UPDATE PROJECTS = ON\nPROJECT APPEND MEMBERS = ON\n"
     "!~ProjID~ProjMemberGroup~ProjPrivUser\nPRJ-8~dba~admin\nPRJ-9~dba~admin\n"
     "PRJ-10~dba~admin\n",
     {"PRJ-8~dba~admin", "PRJ-9~dba~admin", "PRJ-10~dba~admin"},
     {"MEMBER SAVE Failed", "PRIV MEMBER ADD Failed", "PRIV MEMBER SAVE Failed"}, "", "admin", "",
     "", "AOM_save#1,PROJ_add_author_members#1,AOM_save#4"},
    /* store faults: an activity that cannot be placed under its operation,
    ** deleted again */
    {"MFG", "-bf=parent_child", "!~OpID~OpRevID\nOP-1~A\n", "MFG -bf=parent_child",
     "!~OpID~OpRevID~ActName\nOP-1~A~Cut\nOP-1~A~Saw\n",
     {"OP-1~A~Cut"},
     {"INSERT FAILED", "ACTIVITY REMOVED"}, "", "admin", "", "", "FL_insert#1"},
    /* several parents or children where the line may take only one (every
    ** seeded item is named Part), and revisions that are not there */
    /* item cells a found parent or child does not hold (a made parent
    ** takes them) */
    {"RELATIONS", "", "", "",
     "CREATE ITEMS = ON\n!~ItemID~Name~ChildID\nS-1~Other~S-2\nN-1~New~S-2\n",
     {"S-1~Other~S-2", "N-1~New~S-2"},
     {"VALUES IGNORED (PARENT FOUND)", "VALUES IGNORED (CHILD FOUND)"}},
    /* (a parent found by type and name is held to them as well) */
    {"RELATIONS", "", "!~ItemID~RevID~Name~Desc\nH-1~A~Holder~Nd\n", "ITEMS",
     "CREATE ITEMS = ON\n!~ParentType~ParentName~ItemID~Desc~ChildID\nItem~Part~~~N-1\n"
     "~~N-2~Nd~S-1\nItem~Holder~~Nd~N-3\nItem~Part~~Nd~S-2\n",
     {"~~N-2~Nd~S-1", "Item~Holder~~Nd~N-3", "Item~Part~~Nd~S-2"},
     {"VALUES IGNORED (PARENT MADE)", "VALUES IGNORED (CHILD MADE)",
      "VALUES IGNORED (PARENT FOUND)"}},
    /* a colon column of a kind no object of the line is (an empty cell asks
    ** for nothing) */
    {"RELATIONS", "", "", "",
     "!~ItemID~ChildID~Folder:object_desc\nS-1~S-2~x\nS-1~S-3~\n",
     {"S-1~S-2~x"},
     {"VALUES IGNORED (NO OBJECT OF THEIR KIND)"}},
    /* a name with no type to search it by, and an owner where no workspace
    ** is searched */
    {"RELATIONS", "", "", "",
     "!~ItemID~ChildID~ChildType~ChildName~ChildOwner\nS-1~S-2~~Part~\nS-1~S-3~~~admin\n",
     {"S-1~S-2~~Part~", "S-1~S-3~~~admin"},
     {"VALUES IGNORED (NOT SEARCHED BY)"}},
    {"RELATIONS", "", "", "",
     "RELATION MULTI PARENT OPTION = NONE\n!~ParentType~ParentName~ChildID\nItem~Part~S-1\n",
     {"Item~Part~S-1"},
     {"TOO MANY PARENTS [3]"}},
    {"RELATIONS", "", "", "",
     "RELATION MULTI CHILD OPTION = NONE\n!~ItemID~ChildType~ChildName\nS-1~Item~Part\n",
     {"S-1~Item~Part"},
     {"TOO MANY SECONDARY OBJECTS [3]"}},
    {"RELATIONS", "", "!~ItemID~ChildID\nS-1~S-2\nS-1~S-3\n", "RELATIONS",
     "CUT RELATIONS = ON\nRELATION MULTI CHILD OPTION = NONE\n!~ItemID~ChildType~ChildName\n"
     "S-1~Item~Part\n",
     {"S-1~Item~Part"},
     {"TOO MANY RELATIONS [2]"}},
    {"RELATIONS", "", "", "",
     "!~ItemID~RevID~ChildID~ChildRev\nS-1~Z~S-2~A\nS-1~A~S-2~Z\n",
     {"S-1~Z~S-2~A", "S-1~A~S-2~Z"},
     {"PARENT REV NOT FOUND", "CHILD REV NOT FOUND"}},
    /* a BOM line whose attach finds several objects where it may take one */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "RELATION MULTI CHILD OPTION = NONE\n"
     "!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~ChildType~ChildName\n"
     "S-1~A~S-3~A~ZANO_reference~~Item~Part\n",
     {"S-1~A~S-3~A~ZANO_reference~~Item~Part"},
     {"TOO MANY ATTACH OBJECTS [3]"}},
    /* a reference that a process whose root task another site owns does
    ** not take here */
    {"WORKFLOW", "", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-6~Review~S-1~A\n", "WORKFLOW",
     "UPDATE WF PROCESS = ON\nWORKFLOW ATTACH TYPE = REFERENCE\n"
     "!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-6~Review~S-2~A\n",
     {"W-6~Review~S-2~A"},
     {"ADD REFERENCE FAILED"},
     "",
     "admin",
     "",
     "WorkflowTask object_name=W-6"},
    /* an object the process holds as a target, asked for as a reference */
    {"WORKFLOW", "", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-7~Review~S-1~A\n", "WORKFLOW",
     "UPDATE WF PROCESS = ON\nWORKFLOW ATTACH TYPE = REFERENCE\n"
     "!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-7~Review~S-1~A\n",
     {"W-7~Review~S-1~A"},
     {"NOT ATTACHED AS A REFERENCE"}},
    /* a move whose paste fails takes its cut back: fed back, the line
    ** finds the link it had and moves it */
    {"RELATIONS", "", "!~ItemID~ChildID\nS-1~S-2\n", "RELATIONS",
     "NEW RELATION NAME = ZANO_reference\n!~ItemID~ChildID\nS-1~S-2\n",
     {"S-1~S-2"},
     {"ATTACH Failed", "RELATION CUT UNDONE"}, "", "admin", "", "", "GRM_create_relation#1"},
    /* a change found takes no other name of a line */
    {"BOM_ADD", "-bf=parent_child",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECName\nS-1~A~S-2~A~EC-1~A~Bracket\n",
     "BOM_ADD -bf=parent_child",
     "EC TYPE = StdChange\n!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECName\n"
     "S-1~A~S-3~A~EC-1~A~Clamp\nS-2~A~S-3~A~EC-1~A~Bracket\n",
     {"S-1~A~S-3~A~EC-1~A~Clamp"},
     {"VALUES IGNORED (EC FOUND)"}},
    /* a parent named by PUID whose class is not the one the line names */
    {"RELATIONS", "", "", "",
     "!~ParentPUID~ParentClass~ChildID\n{PUID}~Folder~S-2\n{PUID}~Item~S-3\n",
     {"{PUID}~Folder~S-2"},
     {"Wrong class"}, "", "admin", "Item:item_id=S-1"},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gMiscWordsWithoutFixture = {};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Misc, LineAccounting, ::testing::ValuesIn(gMiscAccountingCases),
                         accounting_case_name);

}  // namespace
