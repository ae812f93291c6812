/* Line accounting of manufacturing processes, operations, activities and contexts: cases whose rows
 *show the family's
 ** "not done" words, each held to its error and repeat line
 ** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

const std::vector<AccountingCase> gMfgAccountingCases = {
    /* consumption: an operation not under the process, an occurrence not
    ** in the product, no occurrence type, no process */
    {"MFG", "-bf=parent_child",
     "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-70~A\n",
     "MFG -bf=parent_child",
     "BOM UPDATE ID FIELDS = ChildID\n"
     "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~OccType\n"
     "PR-1~A~OP-99~S-1~A~S-2~Consumed\n"
     "PR-1~A~OP-70~S-1~A~S-2~Consumed\n"
     "PR-1~A~OP-70~S-1~A~S-2~\n"
     "~~OP-70~S-1~A~S-2~Consumed\n",
     {"PR-1~A~OP-99~S-1~A~S-2~Consumed", "PR-1~A~OP-70~S-1~A~S-2~Consumed",
      "PR-1~A~OP-70~S-1~A~S-2~", "~~OP-70~S-1~A~S-2~Consumed"},
     {"PROCESS OCC NOT FOUND", "TARGET OCC NOT FOUND", "NO PROCESS REV"}},
    /* a consumption of a line that fails in a later step goes again */
    {"MFG", "-bf=parent_child",
     "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-70~A\n"
     "PR-2~A~OP-80~A\n",
     "MFG -bf=parent_child",
     "BOM UPDATE ID FIELDS = ChildID\n"
     "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~OccType~"
     "CCName~CCType\n"
     "PR-1~A~OP-70~PR-2~A~OP-80~Consumed~Bad~StructureContext\n",
     {"PR-1~A~OP-70~PR-2~A~OP-80~Consumed~Bad~StructureContext"},
     {"CONSUMED OCC REMOVED", "INVALID CC TYPE"}},
    /* a root link of a line that fails in a later step goes again */
    {"MFG", "-bf=parent_child", "!~ProcID~ProcRevID\nPR-1~A\nPR-2~A\n", "MFG -bf=parent_child",
     "LINK PRODUCT TO PROCESS = ON\n!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID~CCName~"
     "CCType\n"
     "PR-1~A~PR-2~A~Bad~StructureContext\n",
     {"PR-1~A~PR-2~A~Bad~StructureContext"},
     {"LINK REMOVED", "INVALID CC TYPE"}},
    /* roots that LINK PRODUCT TO PROCESS and LINK PLANT TO PROCESS, both
    ** off, leave out: linked already they are done; not linked, the line is
    ** refused and keeps nothing it made; a root id without its revision */
    {"MFG", "-bf=parent_child",
     "LINK PRODUCT TO PROCESS = ON\n!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID\n"
     "PR-1~A~S-1~A\n",
     "MFG -bf=parent_child",
     "!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID~PlantTargetID~PlantTargetRevID\n"
     "PR-1~A~S-1~A~~\n"
     "PR-2~A~S-1~A~~\n"
     "PR-1~A~~~S-2~A\n"
     "PR-1~A~~A~~\n",
     {"PR-2~A~S-1~A~~", "PR-1~A~~~S-2~A", "PR-1~A~~A~~"},
     {"NOT LINKED (LINK PRODUCT TO PROCESS is OFF)", "NOT LINKED (LINK PLANT TO PROCESS is OFF)",
      "OBJECT REMOVED"}},
    /* root links: a second product root, a root that is not there */
    {"MFG", "-bf=parent_child",
     "LINK PRODUCT TO PROCESS = ON\n!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID\n"
     "PR-1~A~S-1~A\n",
     "MFG -bf=parent_child",
     "LINK PRODUCT TO PROCESS = ON\n!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID\n"
     "PR-1~A~S-1~A\n"
     "PR-1~A~S-2~A\n"
     "PR-1~A~NOPE~A\n",
     {"PR-1~A~S-2~A", "PR-1~A~NOPE~A"},
     {"MULTIPLE TARGET LINKS EXIST", "TARGET NOT FOUND"}},
    /* contexts: a structure context not made, a context left without
    ** structure, a configuration context not made */
    {"MFG", "-bf=parent_child", "!~CCName\nHub\n", "MFG -bf=parent_child",
     "CREATE SC = OFF\nCREATE CC STRUCTURE = OFF\nCREATE CFG CONTEXT = OFF\n"
     "!~CCName~SCName~CCCfgContext\n"
     "Hub~Drive~\n"
     "Press~~Cfg-East\n"
     "Hub~~\n",
     {"Hub~Drive~", "Press~~Cfg-East"},
     {"EMPTY CC", "CFG NOT FOUND"}},
    {"MFG", "-bf=parent_child", "!~CCName~SCName\nHub~Frame\n", "MFG -bf=parent_child",
     "CREATE SC = OFF\n!~CCName~SCName\nHub~Drive\nHub~Frame\n",
     {"Hub~Drive"},
     {"SC NOT FOUND"}},
    /* activities: contents without a type, an activity not found and its
    ** key again */
    {"MFG", "-bf=parent_child", "!~OpID~OpRevID~ActName\nOP-1~A~Cut\n", "MFG -bf=parent_child",
     "CREATE ACTIVITIES = OFF\nUPDATE ACTIVITIES = ON\n!~OpID~OpRevID~ActName~FormName~DsetName\n"
     "OP-1~A~Cut~~\n"
     "OP-1~A~Cut~Sheet~\n"
     "OP-1~A~Cut~~Drawing\n"
     "OP-1~A~Saw~~\n"
     "OP-1~A~Saw~~\n",
     {"OP-1~A~Cut~Sheet~", "OP-1~A~Cut~~Drawing", "OP-1~A~Saw~~", "OP-1~A~Saw~~"},
     {"NO ACTIVITY FORM TYPE", "NO ACTIVITY DATASET TYPE", "ACTIVITY NOT FOUND",
      "SAME BAD ACTIVITY"}},
    /* an activity's form or dataset on a line without an activity */
    {"MFG", "-bf=parent_child", "", "",
     "!~OpID~OpRevID~ActName~FormName~DsetName\nOP-1~A~~Sheet~\n~~~~Drw\n",
     {"OP-1~A~~Sheet~", "~~~~Drw"}, {"OBJECT REMOVED", "NOTHING DONE"}},
    /* operations: one not found and its key again, a revision of another
    ** site that cannot be updated */
    {"MFG", "-bf=parent_child", "!~OpID~OpRevID\nOP-1~A\n", "MFG -bf=parent_child",
     "CREATE OPERATIONS = OFF\nUPDATE OEPRATION REVS = ON\n!~OpID~OpRevID~OpDesc\n"
     "OP-9~A~\n"
     "OP-9~A~\n"
     "OP-1~A~x\n",
     {"OP-9~A~", "OP-9~A~", "OP-1~A~x"},
     {"SAME BAD OP/REV", "OP REV UPDATE Failed"},
     "",
     "admin",
     "",
     "MEOPRevision item_revision_id=A"},
    /* configuration contexts: a rule and a product not found */
    {"MFG", "-bf=parent_child", "", "",
     "UPDATE CFG CONTEXT = ON\n!~CCName~CCCfgContext~CCRevRule~CCSOSName~ItemID~RevID\n"
     "Press~Cfg-East~Nope~~~\n"
     "Lathe~Cfg-West~~Sport~NOPE~A\n",
     {"Press~Cfg-East~Nope~~~", "Lathe~Cfg-West~~Sport~NOPE~A"},
     {"SOS PRODUCT NOT FOUND"}},
    /* contexts that cannot be: types of other classes, a name too long */
    {"MFG", "-bf=parent_child", "", "",
     "!~CCName~CCType~SCName~SCType~SCCfgContext~CfgContextType\n"
     "Bad~StructureContext~~~~\n"
     "Hub~~SC1~BogusSC~~\n"
     "Press~~Drive~~Cfg-South~Item\n" +
         std::string(129, 'C') + "~~~~~\n",
     {"Bad~StructureContext~~~~", "Hub~~SC1~BogusSC~~", "Press~~Drive~~Cfg-South~Item",
      std::string(129, 'C') + "~~~~~"},
     {"INVALID CC TYPE", "INVALID SC TYPE", "INVALID CFG CONTEXT TYPE"}},
    /* values of a structure context on a line that names none: the context
    ** made for the line goes again */
    {"MFG", "-bf=parent_child", "", "", "!~CCName~SCName~SCCfgContext~SCDesc\nLathe~~Cfg-3~\nPress~~~d\n",
     {"Lathe~~Cfg-3~", "Press~~~d"}, {"CC REMOVED"}},
    /* a rule or saved option set without the configuration context that
    ** would take it */
    {"MFG", "-bf=parent_child", "", "",
     "!~CCName~SCName~CCRevRule~SCSOSName\nDrill~~Latest Working~\nMill~Gear~~Opts\n",
     {"Drill~~Latest Working~", "Mill~Gear~~Opts"}, {"CC REMOVED", "SC REMOVED"}},
    /* a product that no step of the line looks up, content under SCName
    ** "*", which puts none into the structure contexts */
    {"MFG", "-bf=parent_child", "", "",
     "!~CCName~SCName~SCAttObjClass~ItemID~RevID\nBore7~~~S-1~A\nMill~Gear~~S-2~A\n"
     "Hub~*~ITEM~S-1~A\n",
     {"Bore7~~~S-1~A", "Mill~Gear~~S-2~A", "Hub~*~ITEM~S-1~A"}, {"CC REMOVED", "SC REMOVED"}},
    /* content that CREATE SC STRUCTURE and UPDATE SC STRUCTURE, both off,
    ** leave out: held already it is done; not held, the line is refused and
    ** what it made goes again */
    {"MFG", "-bf=parent_child", "!~CCName~SCName~SCAttObjClass~ItemID~RevID\nHub~Frame~ITEM~S-1~A\n",
     "MFG -bf=parent_child",
     "CREATE SC STRUCTURE = OFF\nUPDATE SC STRUCTURE = OFF\n"
     "!~CCName~SCName~SCAttObjClass~ItemID~RevID\n"
     "Hub~Frame~ITEM~S-1~A\n"
     "Mill~Gear~ITEM~S-2~A\n"
     "Hub~Frame~ITEM~S-2~A\n",
     {"Mill~Gear~ITEM~S-2~A", "Hub~Frame~ITEM~S-2~A"},
     {"ATT OBJECT NOT ATTACHED", "SC REMOVED", "CC REMOVED"}},
    /* activities naming a predecessor that is not one of the operation's:
    ** a new one is not made, a found one not updated */
    {"MFG", "-bf=parent_child", "!~OpID~OpRevID~ActName\nOP-1~A~Cut\n", "MFG -bf=parent_child",
     "UPDATE ACTIVITIES = ON\n!~OpID~OpRevID~ActName~ActPreds\n"
     "OP-1~A~Saw~Nope\n"
     "OP-1~A~Cut~Nope\n"
     "OP-1~A~Drill~Cut\n",
     {"OP-1~A~Saw~Nope", "OP-1~A~Cut~Nope"},
     {"PREDECESSOR 'Nope' NOT FOUND"}},
    {"MFG", "-bf=parent_child", "", "", "CREATE CC = OFF\n!~CCName\nGhost\n", {"Ghost"},
     {"CC NOT FOUND"}},
    /* contexts of another site: not updated, taking no structure context,
    ** configuration context or content; what a line made for them is
    ** deleted again */
    {"MFG", "-bf=parent_child",
     "!~CCName~SCName~CCCfgContext~SCCfgContext\nHub~Frame~Cfg-H~Cfg-F\nLathe~Bare~~\n",
     "MFG -bf=parent_child",
     "UPDATE CC = ON\nUPDATE SC = ON\nUPDATE CFG CONTEXT = ON\n"
     "!~CCName~CCDesc~SCName~SCDesc~CCCfgContext~CCRevRule~SCCfgContext~SCAttObjClass~ItemID~"
     "RevID\n"
     "Hub~new~~~~~~~~\n"
     "Hub~~Frame~d2~~~~~~\n"
     "Lathe~~Drive~~~~~~~\n"
     "Hub~~~~Cfg-H~Latest Working~~~~\n"
     "Lathe~~~~Cfg-L~~~~~\n"
     "Lathe~~Bare~~~~Cfg-B~~~\n"
     "Lathe~~Bare~~~~~ITEM~S-1~A\n",
     {"Hub~new~~~~~~~~", "Hub~~Frame~d2~~~~~~", "Lathe~~Drive~~~~~~~",
      "Hub~~~~Cfg-H~Latest Working~~~~", "Lathe~~~~Cfg-L~~~~~", "Lathe~~Bare~~~~Cfg-B~~~",
      "Lathe~~Bare~~~~~ITEM~S-1~A"},
     {"CC UPDATE FAILED", "SC UPDATE FAILED", "SC ATTACH FAILED", "SC REMOVED", "CFG UPDATE FAILED",
      "SET REV RULE FAILED", "CC CFG ATTACH FAILED", "SC CFG ATTACH FAILED", "CFG REMOVED",
      "ITEM ATTACH TO SC FAILED"},
     "",
     "admin",
     "",
     "CCObject object_name=Hub;StructureContext object_name=Frame;ConfigurationContext "
     "object_name=Cfg-H;CCObject object_name=Lathe;StructureContext object_name=Bare"},
    /* contexts whose values the store does not take */
    {"MFG", "-bf=parent_child", "", "",
     "!~CCName~CCDesc~SCName~SCDesc~CCCfgContext\n"
     "H1~" + std::string(300, 'x') + "~~~\n"
     "H2~~S2~" + std::string(300, 'x') + "~\n"
     "H3~~~~" + std::string(200, 'c') + "\n",
     {"H1~" + std::string(300, 'x') + "~~~", "H2~~S2~" + std::string(300, 'x') + "~",
      "H3~~~~" + std::string(200, 'c')},
     {"CC CREATE FAILED", "SC CREATE FAILED", "CFG CREATE FAILED"}},
    /* an operation made by the items mode has no root activity */
    {"MFG", "-bf=parent_child", "!~ItemID~RevID~ItemType\nOP-7~A~MEOP\n", "ITEMS",
     "!~OpID~OpRevID~ActName\nOP-7~A~Cut\n", {"OP-7~A~Cut"}, {"NO ACTIVITY ROOT!"}},
    /* another site's activity, only found, takes no dataset (also on the
    ** line after one of its key), another site's operation no consumption
    ** (of the process's own operation line) */
    {"MFG", "-bf=parent_child",
     "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n!~ProcID~ProcRevID~OpID~OpRevID~ActName\n"
     "PR-1~A~OP-70~A~Cut\n",
     "MFG -bf=parent_child",
     "BOM UPDATE ID FIELDS = ChildID\n"
     "!~ProcID~ProcRevID~OpID~OpRevID~ActName~DsetName~DsetType~ProcChildID~ProductTargetID~"
     "ProductTargetRevID~TargetChildID~OccType\n"
     "~~OP-70~A~Cut~~~~~~~\n"
     "~~OP-70~A~Cut~Drawing~TextDoc~~~~~\n"
     "PR-1~A~~~~~~OP-70~PR-1~A~OP-70~Consumed\n",
     {"~~OP-70~A~Cut~Drawing~TextDoc~~~~~", "PR-1~A~~~~~~OP-70~PR-1~A~OP-70~Consumed"},
     {"CONSUME OCC FAILED"},
     "",
     "admin",
     "",
     "MEActivity object_name=Cut;MEOPRevision item_revision_id=A"},
    /* the structure contexts of a context that cannot be listed */
    {"MFG", "-bf=parent_child", "!~CCName\nHub\n", "MFG -bf=parent_child", "!~CCName\nHub\nHub\n",
     {"Hub"}, {"CC CONTENTS LOOKUP FAILED"}, "", "admin", "", "",
     "COLLABCTX_ask_structure_contexts#1"},
    /* the activities of an operation that cannot be listed */
    {"MFG", "-bf=parent_child", "!~OpID~OpRevID~ActName\nOP-8~A~Cut\n", "MFG -bf=parent_child",
     "!~OpID~OpRevID~ActName\nOP-8~A~Saw\n", {"OP-8~A~Saw"}, {"FIND FAILED"}, "", "admin", "", "",
     "ME_activity_list_activity_children"},
    /* a workflow line's collaboration context named longer than a context
    ** name may be */
    {"WORKFLOW", "", "", "",
     "!~WFProcessName~WFProcessTpl~CCName\nW-CC~Review~" + std::string(129, 'c') + "\n",
     {"W-CC~Review~" + std::string(129, 'c')},
     {"INVALID CC NAME"}},
    /* store faults: a root link that cannot be made, or saved (the line
    ** after it makes it); a consumption whose rule, process structure,
    ** bill-of-process window or target window cannot be had (a line each),
    ** done by its repeat line fed back */
    {"MFG", "-bf=parent_child", "!~ProcID~ProcRevID\nPR-1~A\n", "MFG -bf=parent_child",
     "LINK PRODUCT TO PROCESS = ON\n!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID\n"
     "PR-1~A~S-1~A\n"
     "PR-1~A~S-1~A\n"
     "PR-1~A~S-1~A\n",
     {"PR-1~A~S-1~A", "PR-1~A~S-1~A"},
     {"LINK FAILED"}, "", "admin", "", "", "GRM_create_relation#1,AOM_save#1"},
    {"MFG", "-bf=parent_child",
     "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-70~A\n"
     "PR-2~A~OP-80~A\n",
     "MFG -bf=parent_child",
     "BOM UPDATE ID FIELDS = ChildID\n"
     "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~OccType\n"
     "PR-1~A~OP-70~PR-2~A~OP-80~Consumed\n"
     "PR-1~A~OP-70~PR-2~A~OP-80~Consumed\n"
     "PR-1~A~OP-70~PR-2~A~OP-80~Consumed\n"
     "PR-1~A~OP-70~PR-2~A~OP-80~Consumed\n",
     {"PR-1~A~OP-70~PR-2~A~OP-80~Consumed", "PR-1~A~OP-70~PR-2~A~OP-80~Consumed",
      "PR-1~A~OP-70~PR-2~A~OP-80~Consumed", "PR-1~A~OP-70~PR-2~A~OP-80~Consumed"},
     {"BAD REV RULE", "PROCESS BOM FAILED", "BOP FAILED", "TARGET BOM FAILED"}, "", "admin", "",
     "", "CFM_find#1,BOM_set_window_top_line#1,ME_create_bop_window#2,BOM_create_window#3"},
    /* configuration contexts made on a line whose revision rule cannot be
    ** read: deleted again with the option set made on them; the line fed
    ** back makes them whole */
    {"MFG", "-bf=parent_child", "", "",
     "!~CCName~SCName~CCCfgContext~CCRevRule~CCSOSName~SCCfgContext~SCRevRule\n"
     "Press~Drive~Cfg-P~Latest Working~Sport~Cfg-D~Latest Working\n",
     {"Press~Drive~Cfg-P~Latest Working~Sport~Cfg-D~Latest Working"},
     {"SET REV RULE FAILED", "CFG REMOVED", "VRULE REMOVED"}, "", "admin", "", "", "CFM_find"},
    /* new processes, operations and work areas whose default owner cannot
    ** be set: deleted again with what was made with them; the line fed back
    ** makes them whole */
    {"MFG", "-bf=parent_child", "", "",
     "DEFAULT OWNER = alice\n!~ProcID~ProcRevID~OpID~OpRevID~WorkID~WorkRevID\nPR-1~A~OP-1~A~WA-1~A\n",
     {"PR-1~A~OP-1~A~WA-1~A"}, {"OBJECT REMOVED"}, "", "admin", "", "", "AOM_set_ownership"},
    /* lines that repeat the activity or the contexts of the line before
    ** (each gets its row), and context columns without a context */
    {"MFG", "-bf=parent_child", "", "",
     "UPDATE CC = ON\nUPDATE SC = ON\n!~CCName~CCDesc~SCName~SCDesc~OpID~OpRevID~ActName\n"
     "~~~~OP-8~A~Saw\n~~~~OP-8~A~Saw\n"
     "Hub~new~~~~~\nHub~new~~~~~\n"
     "Hub~new~Frame~d2~~~\nHub~new~Frame~d2~~~\nHub~new~Frame~d2~~~\nHub~new~~~~~\n"
     "~~Drive~d3~~~\n",
     {"~~Drive~d3~~~"},
     {}},
    /* new contexts whose owner cannot be set: deleted again; the lines fed
    ** back make them whole */
    {"MFG", "-bf=parent_child", "", "",
     "!~CCName~CCOwner~SCName~SCOwner\nHub~alice~~\nPress~~Drive~alice\n",
     {"Hub~alice~~", "Press~~Drive~alice"}, {"CC REMOVED", "SC REMOVED"}, "", "admin", "", "",
     "AOM_set_ownership"},
    /* a saved option set that is not there and may not be made: the new
    ** configuration context made for it goes again */
    {"MFG", "-bf=parent_child", "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n",
     "BOM -bf=parent_child",
     "CREATE LEGACY VRULE = OFF\n!~CCName~CCCfgContext~CCSOSName~ItemID~RevID\n"
     "Lathe~Cfg-L~Sport~S-1~A\n",
     {"Lathe~Cfg-L~Sport~S-1~A"}, {"VRULE NOT FOUND", "CFG REMOVED"}},
    /* a saved option set beside a sequence its product revision is not at:
    ** no rule is made, the contexts made for it go again */
    {"MFG", "-bf=parent_child", "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n",
     "BOM -bf=parent_child",
     "!~CCName~CCCfgContext~CCSOSName~ItemID~RevID~RevSeqID\nLathe~Cfg-L~Sport~S-1~A~7\n",
     {"Lathe~Cfg-L~Sport~S-1~A~7"}, {"VALUES IGNORED (SOS PRODUCT FOUND)"}},
    /* new contexts whose configuration context cannot be attached, or
    ** whose product cannot be put in: deleted again; the lines fed back
    ** make them whole */
    {"MFG", "-bf=parent_child", "", "",
     "!~CCName~CCCfgContext~SCName~SCAttObjClass~ItemID~RevID\nHub~Cfg-H~~~~\n"
     "Press~~Drive~ITEM~S-1~A\n",
     {"Hub~Cfg-H~~~~", "Press~~Drive~ITEM~S-1~A"},
     {"CC CFG ATTACH FAILED", "CC REMOVED", "ITEM ATTACH TO SC FAILED", "SC REMOVED"}, "", "admin",
     "", "", "COLLABCTX_ccobj_set_config_context,COLLABCTX_context_add_content"},
    /* a new activity whose dataset cannot be put into it: deleted again
    ** with the form put into it; the line fed back makes them whole */
    {"MFG", "-bf=parent_child", "!~OpID~OpRevID\nOP-1~A\n", "MFG -bf=parent_child",
     "!~OpID~OpRevID~ActName~FormName~FormType~DsetName~DsetType\n"
     "OP-1~A~Cut~Sheet~Form~Drawing~TextDoc\n",
     {"OP-1~A~Cut~Sheet~Form~Drawing~TextDoc"},
     {"ATTACH TO ACTIVITY FAILED", "DATASET REMOVED", "ACTIVITY REMOVED", "FORM REMOVED"}, "",
     "admin", "", "", "FL_insert#3"},
    /* found objects whose update is off, and values other than theirs */
    {"MFG", "-bf=parent_child", "!~ProcID~ProcRevID~ProcDesc~CCName~CCDesc\nPR-1~A~p~Hub~c\n",
     "MFG -bf=parent_child",
     "!~ProcID~ProcRevID~ProcDesc~CCName~CCDesc\nPR-1~A~p2~~\n~~~Hub~c2\n",
     {"PR-1~A~p2~~", "~~~Hub~c2"},
     {"VALUES IGNORED (UPDATE PROCESSES is OFF)", "VALUES IGNORED (UPDATE CC is OFF)"}},
    /* a revision of another site's process cannot be made */
    {"MFG", "-bf=parent_child", "!~ProcID~ProcRevID\nPR-1~A\n", "MFG -bf=parent_child",
     "!~ProcID~ProcRevID\nPR-1~B\n", {"PR-1~B"}, {"REV CREATE FAILED"}, "", "admin", "",
     "MEProcess item_id=PR-1"},
    /* found objects and contexts updated, each structure context of a
    ** context in turn: every line done */
    {"MFG", "-bf=parent_child",
     "!~ProcID~ProcRevID~WorkID~WorkRevID~CCName~SCName~CCCfgContext~CCRevRule\n"
     "PR-1~A~WA-1~A~Hub~Frame~Cfg-H~Latest Working\n",
     "MFG -bf=parent_child",
     "UPDATE PROCESSES = ON\nUPDATE CC = ON\nUPDATE SC = ON\nUPDATE CFG CONTEXT = ON\n"
     "!~ProcID~ProcRevID~ProcDesc~WorkID~WorkRevID~CCName~CCDesc~SCName~CCCfgContext~CCRevRule\n"
     "PR-1~A~d~WA-1~A~Hub~d~*~Cfg-H~Precise Only\n",
     {},
     {}},
    /* content of another type than the line asks for; a structure context
    ** of another site that cannot be updated */
    {"MFG", "-bf=parent_child", "!~CCName~SCName\nHub~Frame\n", "MFG -bf=parent_child",
     "UPDATE SC = ON\n!~CCName~SCName~SCDesc~SCAttObjClass~SCAttObjType~ItemID~RevID\n"
     "Press~Drive~~ITEM~Document~S-1~A\n"
     "Hub~*~d~~~~\n",
     {"Press~Drive~~ITEM~Document~S-1~A", "Hub~*~d~~~~"},
     {"ATT OBJECT WRONG TYPE", "SC 1 UPDATE FAILED"}, "", "admin", "",
     "StructureContext object_name=Frame"},
    /* found objects of another class or type than the line names: a
    ** stored object's type cannot change */
    {"MFG", "-bf=parent_child", "!~ProcID~ProcRevID~OpID~OpRevID~ActName\nPR-1~A~OP-1~A~Cut\n",
     "MFG -bf=parent_child",
     "!~ProcID~ProcRevID~ProcType~OpID~OpRevID~ActName~ActType\n"
     "PR-1~A~MEProcess~OP-1~A~Cut~MEActivity\n"
     "S-1~A~~~~~\n"
     "PR-1~A~PlantProcess~~~~\n"
     "~~~OP-1~A~Saw~\n"
     "~~~OP-1~A~Cut~WeldStep\n",
     {"S-1~A~~~~~", "PR-1~A~PlantProcess~~~~", "~~~OP-1~A~Cut~WeldStep"},
     {"BAD/UNKNOWN TYPE"},
     "object BusinessType | name=PlantProcess | kind=item | storage_class=MEProcess | "
     "parent_type=@BusinessType:name=MEProcess | revision_type=MEProcessRevision | "
     "master_form_type=MEProcessMaster | rev_master_form_type=MEProcessRevisionMaster\n"
     "object BusinessType | name=WeldStep | kind=other | storage_class=MEActivity | "
     "parent_type=@BusinessType:name=MEActivity\n"},
    /* lines repeating the process and activity of the line before: colon
    ** values other than the objects hold are taken by no step */
    {"MFG", "-bf=parent_child", "", "",
     "!~ProcID~ProcRevID~MEPR:object_desc~OpID~OpRevID~ActName~ACT:object_desc\n"
     "PR-1~A~p~OP-1~A~Cut~a\n"
     "PR-1~A~p~OP-1~A~Cut~a\n"
     "PR-1~A~p2~OP-1~A~Cut~\n"
     "~~~OP-1~A~Cut~a2\n",
     {"PR-1~A~p2~OP-1~A~Cut~", "~~~OP-1~A~Cut~a2"},
     {}},
    /* lines repeating a line that failed on its found process, operation
    ** or configuration context: each fails as it would alone */
    {"MFG", "-bf=parent_child",
     "!~ProcID~ProcRevID~ProcDesc~OpID~OpRevID~OpDesc~CCName~CCCfgContext\n"
     "PR-1~A~p~OP-1~A~o~Hub~Cfg-H\n",
     "MFG -bf=parent_child",
     "!~ProcID~ProcRevID~ProcDesc~OpID~OpRevID~OpDesc~CCName~CCCfgContext~CCRevRule\n"
     "PR-1~A~p2~~~~~~\n"
     "PR-1~A~p2~~~~~~\n"
     "~~~OP-1~A~o2~~~\n"
     "~~~OP-1~A~o2~~~\n"
     "~~~~~~Hub~Cfg-H~Latest Working\n"
     "~~~~~~Hub~Cfg-H~Latest Working\n",
     {"PR-1~A~p2~~~~~~", "PR-1~A~p2~~~~~~", "~~~OP-1~A~o2~~~", "~~~OP-1~A~o2~~~",
      "~~~~~~Hub~Cfg-H~Latest Working", "~~~~~~Hub~Cfg-H~Latest Working"},
     {"VALUES IGNORED (UPDATE PROCESSES is OFF)", "VALUES IGNORED (UPDATE OPERATIONS is OFF)",
      "VALUES IGNORED (UPDATE CFG CONTEXT is OFF)"}},
    /* the dataset of the line before, named for another activity, which
    ** does not receive it (fed back, the dataset is not there to be made) */
    {"MFG", "-bf=parent_child",
     "!~OpID~OpRevID~ActName~DsetName~DsetType\nOP-1~A~Cut~Drawing~TextDoc\n",
     "MFG -bf=parent_child",
     "UPDATE ACTIVITIES = ON\nCREATE ACTIVITY DATASETS = OFF\n"
     "!~OpID~OpRevID~ActName~DsetName~DsetType\n"
     "OP-1~A~Cut~Drawing~TextDoc\n"
     "OP-1~A~Saw~Drawing~TextDoc\n",
     {"OP-1~A~Saw~Drawing~TextDoc"},
     {"NOT ATTACHED TO ACTIVITY"}},
    /* a found configuration context that UPDATE CFG CONTEXT leaves as it
    ** is takes no revision rule or saved option set */
    {"MFG", "-bf=parent_child", "!~CCName~CCCfgContext\nHub~Cfg-H\n", "MFG -bf=parent_child",
     "!~CCName~CCCfgContext~CCRevRule~CCSOSName\nHub~Cfg-H~Latest Working~\nHub~Cfg-H~~Sport\n",
     {"Hub~Cfg-H~Latest Working~", "Hub~Cfg-H~~Sport"},
     {"VALUES IGNORED (UPDATE CFG CONTEXT is OFF)"}},
    /* found objects left as they are: a colon column with a modifier, and
    ** the activity's dataset, given values they do not hold */
    {"MFG", "-bf=parent_child",
     "!~ProcID~ProcRevID~MEPR:object_desc.UPPER~OpID~OpRevID~ActName~DsetName~DsetType\n"
     "PR-1~A~p~OP-1~A~Cut~Drawing~TextDoc\n",
     "MFG -bf=parent_child",
     "UPDATE ACTIVITIES = ON\n"
     "!~ProcID~ProcRevID~MEPR:object_desc.UPPER~OpID~OpRevID~ActName~DsetName~DsetType~DsetDesc\n"
     "PR-1~A~q~~~~~~\n"
     "~~~OP-1~A~Cut~Drawing~TextDoc~d\n",
     {"PR-1~A~q~~~~~~", "~~~OP-1~A~Cut~Drawing~TextDoc~d"},
     {"VALUES IGNORED (UPDATE PROCESSES is OFF)",
      "VALUES IGNORED (UPDATE ACTIVITY DATASETS is OFF)"}},
    /* a sequence that the revisions found or made are not at */
    {"MFG", "-bf=parent_child",
     "!~ProcID~ProcRevID~OpID~OpRevID~WorkID~WorkRevID\nPR-1~A~OP-1~A~WA-1~A\n",
     "MFG -bf=parent_child",
     "!~ProcID~ProcRevID~RevSeqID~OpID~OpRevID~WorkID~WorkRevID\n"
     "PR-1~A~7~OP-1~A~WA-1~A\n"
     "PR-2~A~2~OP-2~A~WA-2~A\n"
     "PR-1~A~1~OP-1~A~WA-1~A\n",
     {"PR-1~A~7~OP-1~A~WA-1~A", "PR-2~A~2~OP-2~A~WA-2~A"},
     {"VALUES IGNORED (PROCESS FOUND)", "VALUES IGNORED (OP FOUND)",
      "VALUES IGNORED (WORKAREA FOUND)", "VALUES IGNORED (PROCESS MADE)",
      "VALUES IGNORED (OP MADE)", "VALUES IGNORED (WORKAREA MADE)"}},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gMfgWordsWithoutFixture = {};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Mfg, LineAccounting, ::testing::ValuesIn(gMfgAccountingCases),
                         accounting_case_name);

}  // namespace
