/* Line accounting of variant options, conditions and rules, and change objects: cases whose rows
 *show the family's
 ** "not done" words, each held to its error and repeat line
 ** (line_accounting_cases.h). */
#include "line_accounting_cases.h"

namespace qor_test {

/* The headers of the option, rule and condition lines. */
#define OPTION_HEADER "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarRuleName\n"
#define RULE_HEADER \
  "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarRuleName~LVarRuleOptSet\n"
/* The seed's mode, with the BOM format its run needs. */
#define SEED_BOM "BOM -bf=parent_child"
#define CHANGE_HEADER "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~ECType\n"
#define SOS_HEADER "!~CCName~CCCfgContext~CCSOSName~ItemID~RevID\n"
/* S-1's legacy option Color, the options that update it, a line deleting all */
#define COLOR_SEED \
  "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal\nS-1~A~~~Color~red,blue\n"
#define LEGACY_UPDATE "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n"
#define DELETE_ALL "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptAction\nS-1~A~~~*~delete\n"

const std::vector<AccountingCase> gVariantsAccountingCases = {
    /* the legacy options of a window that cannot be listed, or of a
    ** revision whose variant expression block cannot be read: none
    ** deleted; a rule of such a revision gets no second block */
    {"BOM", "-bf=parent_child", COLOR_SEED, SEED_BOM, LEGACY_UPDATE DELETE_ALL,
     {"S-1~A~~~*~delete"},
     {"L Option '*' lookup failed"}, "", "admin", "", "", "BOM_window_ask_options#1"},
    {"BOM", "-bf=parent_child", COLOR_SEED, SEED_BOM, LEGACY_UPDATE DELETE_ALL,
     {"S-1~A~~~*~delete"},
     {"L Option '*' lookup failed"}, "", "admin", "", "", "AOM_ask_value_tag#1"},
    {"BOM", "-bf=parent_child", COLOR_SEED, SEED_BOM,
     LEGACY_UPDATE "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptDefVal\nS-1~A~~~Color~red\n",
     {"S-1~A~~~Color~red"},
     {"Error setting L Option default/rules"}, "", "admin", "", "", "AOM_ask_value_tag#1"},
    /* options and rules that are missing while creating them is off; an
    ** option of another item that is missing or whose item is */
    {"BOM", "-bf=parent_child", "", "",
     "UPDATE BOMS = ON\nCREATE LEGACY VARIANT OPTION = OFF\nCREATE LEGACY VRULE = OFF\n"
     OPTION_HEADER "S-1~A~~~Color~red~\nS-1~A~~~[NOPE-1]Color~red~\nS-1~A~~~[S-2]Size~x~\n"
     "S-1~A~~~~~R9\n",
     {"S-1~A~~~Color~red~", "S-1~A~~~[NOPE-1]Color~red~", "S-1~A~~~[S-2]Size~x~", "S-1~A~~~~~R9"},
     {"L Option 'Color' not found", "L Option item 'NOPE-1' not found",
      "L Option '[NOPE-1]Color' not found.", "L Option 'Size' on item 'S-2' not found",
      "VRULE NOT FOUND"}},
    /* another item's option is never made; an option line of an assembly
    ** without a BOM view revision while creating one is off */
    {"BOM", "-bf=parent_child", "", "",
     "UPDATE BOMS = ON\n" OPTION_HEADER "S-1~A~~~Color~red~\nS-1~A~~~[S-2]Size~x~\n",
     {"S-1~A~~~[S-2]Size~x~"},
     {"L Option '[S-2]Size' not found. Create not allowed for [ID]OpName format!"}},
    {"BOM", "-bf=parent_child", "", "",
     "CREATE BOMS = OFF\n" OPTION_HEADER "S-1~A~~~Color~red~\n",
     {"S-1~A~~~Color~red~"},
     {}},
    /* a new option whose value cannot be added goes again: fed back, the
    ** line makes it again and fails again, not found without its value */
    {"BOM", "-bf=parent_child", "", "",
     OPTION_HEADER "S-1~A~~~Color~red," + std::string(300, 'v') + "~\n",
     {"S-1~A~~~Color~red," + std::string(300, 'v') + "~"},
     {"L Option 'Color' removed"}},
    /* lines that remove values: of a found option that names none, and of
    ** an option the line makes; each row shows what its line did */
    {"BOM", "-bf=parent_child", COLOR_SEED, SEED_BOM,
     LEGACY_UPDATE "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptValAction\n"
                   "S-1~A~~~Color~green~\nS-1~A~~~Color~~delete\nS-1~A~~~Size~~delete\n",
     {},
     {}},
    /* a found option given another description than the one it keeps */
    {"BOM", "-bf=parent_child", COLOR_SEED, SEED_BOM,
     LEGACY_UPDATE "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptDesc~LVarOptVal\n"
                   "S-1~A~~~Color~Paint~green\n",
     {"S-1~A~~~Color~Paint~green"},
     {"L Option 'Color' keeps its description"}},
    /* another item's option named without the item or without the name */
    {"BOM", "-bf=parent_child", "", "",
     "UPDATE BOMS = ON\n" OPTION_HEADER "S-1~A~~~[]Color~red~\nS-1~A~~~[S-2]~red~\n",
     {"S-1~A~~~[]Color~red~", "S-1~A~~~[S-2]~red~"},
     {"L Option Item ID is blank", "L Option name is blank"}},
    /* a modular option whose cells would end its definition early */
    {"BOM", "-bf=parent_child", "", "",
     "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptDesc\nS-1~A~~~Trim~the \"best\" trim\n",
     {"S-1~A~~~Trim~the \"best\" trim"},
     {"M Option 'Trim' errored"}},
    /* a new modular option goes again with its line's saved rule that
    ** fails: fed back, the line makes it again and fails again */
    {"BOM", "-bf=parent_child", "", "",
     "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVal~LVarRuleName~LVarRuleOptSet\n"
     "S-1~A~~~Trim~a, b~R1~[S-1]Nope = x\n",
     {"S-1~A~~~Trim~a, b~R1~[S-1]Nope = x"},
     {"M Option 'Trim' removed", "VRULE CREATE FAILED"}},
    /* found options that their lines changed or deleted before their
    ** saved rules failed are as they were: fed back, each line changes its
    ** option again and fails again */
    {"BOM", "-bf=parent_child",
     "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVal\nS-1~A~~~Trim~a, b\n"
     "S-1~A~~~Gear~1, 2\n",
     SEED_BOM,
     "UPDATE BOMS = ON\nUPDATE MODULAR VARIANT OPTION = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVal~MVarOptAction~LVarRuleName~"
     "LVarRuleOptSet\n"
     "S-1~A~~~Trim~~delete~R1~[S-1]Nope = x\nS-1~A~~~Gear~3~~R2~[S-1]Nope = x\n",
     {"S-1~A~~~Trim~~delete~R1~[S-1]Nope = x", "S-1~A~~~Gear~3~~R2~[S-1]Nope = x"},
     {"M Option 'Trim' delete undone", "M Option 'Gear' update undone", "VRULE CREATE FAILED"}},
    {"BOM", "-bf=parent_child", COLOR_SEED, SEED_BOM,
     LEGACY_UPDATE
     "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptAction~LVarRuleName~"
     "LVarRuleOptSet\n"
     "S-1~A~~~Color~green~~R1~[S-1]Nope = x\nS-1~A~~~Color~~delete~R2~[S-1]Nope = x\n",
     {"S-1~A~~~Color~green~~R1~[S-1]Nope = x", "S-1~A~~~Color~~delete~R2~[S-1]Nope = x"},
     {"L Option 'Color' update undone", "L Option 'Color' delete undone", "VRULE CREATE FAILED"}},
    /* a modular option whose delete the store refuses */
    {"BOM", "-bf=parent_child",
     "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVal\nS-1~A~~~Trim~a, b\n", SEED_BOM,
     "UPDATE BOMS = ON\nUPDATE MODULAR VARIANT OPTION = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptAction\nS-1~A~~~Trim~delete\n",
     {"S-1~A~~~Trim~delete"},
     {"M Option 'Trim' delete failed"}, "", "admin", "", "", "BOM_line_delete_option#1"},
    /* modular options that cannot be looked up, by name or all of them:
    ** nothing is defined or deleted in their place */
    {"BOM", "-bf=parent_child",
     "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVal\nS-1~A~~~Trim~a, b\n", SEED_BOM,
     "UPDATE BOMS = ON\nUPDATE MODULAR VARIANT OPTION = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVal~MVarOptAction\n"
     "S-1~A~~~Trim~c, d~\nS-1~A~~~*~~delete\n",
     {"S-1~A~~~Trim~c, d~", "S-1~A~~~*~~delete"},
     {"M Option 'Trim' lookup failed", "M Option '*' lookup failed"}, "", "admin", "", "",
     "BOM_module_ask_option_handle#1,BOM_module_list_options#1"},
    /* an option that an occurrence's condition names cannot be deleted; a
    ** modular option to delete that is not there */
    {"BOM", "-bf=parent_child",
     "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptCondition\n"
     "S-1~A~~~Color~red,blue~\nS-1~A~S-2~A~~~[S-1]Color = red\n",
     SEED_BOM,
     "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptAction~MVarOptName~MVarOptAction\n"
     "S-1~A~~~Color~delete~~\nS-1~A~~~~~Gone~delete\n",
     {"S-1~A~~~Color~delete~~", "S-1~A~~~~~Gone~delete"},
     {"L Option 'Color' delete failed", "M Option 'Gone' not found"}},
    /* a child line giving a legacy condition beside its modular one */
    {"BOM", "-bf=parent_child",
     "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVal~LVarOptName~LVarOptVal\n"
     "S-1~A~~~Trim~a, b~~\nS-1~A~~~~~Color~red,blue\n",
     SEED_BOM,
     "UPDATE BOMS = ON\n!~ItemID~RevID~ChildID~ChildRev~LVarOptCondition~MVarOptCondition\n"
     "S-1~A~S-2~A~[S-1]Color = red~Trim = \"a\"\n",
     {"S-1~A~S-2~A~[S-1]Color = red~Trim = \"a\""},
     {"NOT ADDING"}},
    /* conditions naming an option of an item or a revision that is not there */
    {"BOM", "-bf=parent_child", "", "",
     "UPDATE BOMS = ON\n!~ItemID~RevID~ChildID~ChildRev~LVarOptCondition\n"
     "S-1~A~S-2~A~[NOPE-2]Color = red\nS-1~A~S-3~A~[S-2/Z]Color = red\n",
     {"S-1~A~S-2~A~[NOPE-2]Color = red", "S-1~A~S-3~A~[S-2/Z]Color = red"},
     {"OPTION ITEM NOT FOUND", "OPTION REV NOT FOUND"}},
    /* saved rules whose option set cannot be taken: one found, one new */
    {"BOM", "-bf=parent_child",
     RULE_HEADER "S-1~A~~~Color~red,blue~~\nS-1~A~~~~~R1~[S-1]Color = red\n", SEED_BOM,
     "UPDATE BOMS = ON\nUPDATE LEGACY VRULE = ON\n" RULE_HEADER
     "S-1~A~~~~~R1~[S-1]Color = BOGUS\nS-1~A~~~~~R2~[S-1]Nope = x\n",
     {"S-1~A~~~~~R1~[S-1]Color = BOGUS", "S-1~A~~~~~R2~[S-1]Nope = x"},
     {"VRULE UPDATE FAILED", "VRULE CREATE FAILED"}},
    /* changes that cannot be had: missing while creating is off, of an
    ** unknown type, of no type */
    {"BOM_ADD", "-bf=parent_child", "", "",
     CHANGE_HEADER "S-1~A~S-2~A~EC1~A~StdChange\nS-1~A~S-3~A~EC1~A~NoSuchChange\nS-1~A~S-2~A~EC1~A~\n",
     {"S-1~A~S-2~A~EC1~A~StdChange", "S-1~A~S-3~A~EC1~A~NoSuchChange", "S-1~A~S-2~A~EC1~A~"},
     {"EC NOT FOUND", "BAD/UNKNOWN EC TYPE", "NO EC TYPE",
      "NO EC REV - FORMS, RELEASE AND WORKFLOW SKIPPED"}},
    /* a missing change revision while creating one is off; a child that
    ** cannot be filed under another user's change */
    {"BOM_ADD", "-bf=parent_child",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n" CHANGE_HEADER "S-1~A~S-2~A~EC1~A~\n",
     "BOM_ADD -bf=parent_child",
     "CREATE ITEMS = ON\nEC TYPE = StdChange\nCREATE EC REVS = OFF\nADD CHILD TO EC FOLDER = ProblemItems\n"
     CHANGE_HEADER "AP~A~S-2~A~EC1~B~\nAP~A~S-3~A~EC1~A~\n",
     {"AP~A~S-2~A~EC1~B~", "AP~A~S-3~A~EC1~A~"},
     {"EC REV NOT FOUND", "EC ADD PROBLEM ITEM FAILED"},
     "", "alice"},
    /* a change folder the site does not have; a workflow process whose
    ** template the site does not have */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "EC TYPE = GhostChange\nCREATE EC ITEMS = ON\nEC PROCESS AUTO INIT = ON\n"
     "EC PROCESS TEMPLATE = Ghost\nADD CHILD TO EC FOLDER = Nowhere\n" CHANGE_HEADER
     "S-1~A~S-2~A~EC2~A~\nS-1~A~S-3~A~EC3~A~StdChange\n",
     {"S-1~A~S-2~A~EC2~A~", "S-1~A~S-3~A~EC3~A~StdChange"},
     {"EC PROCESS FAILED", "EC FOLDER NOT FOUND"},
     "object ChangeType | name=GhostChange | process_templates=[BasicReview,Ghost]\n"},
    /* store faults while a change is made: its item, its revision, the
    ** form types of its type; a status name its revision cannot take */
    {"BOM_ADD", "-bf=parent_child", "", "",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n" CHANGE_HEADER "S-1~A~S-2~A~EC4~A~\n",
     {"S-1~A~S-2~A~EC4~A~"},
     {"EC ITEM CREATE FAILED"}, "", "admin", "", "", "ECM_create_ec_item#1"},
    {"BOM_ADD", "-bf=parent_child",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n" CHANGE_HEADER "S-1~A~S-2~A~EC5~A~\n",
     "BOM_ADD -bf=parent_child",
     "EC TYPE = StdChange\nCREATE EC REVS = ON\n" CHANGE_HEADER "S-1~A~S-3~A~EC5~B~\n",
     {"S-1~A~S-3~A~EC5~B~"},
     {"EC REV CREATE REV FAILED"}, "", "admin", "", "", "ITEM_create_rev#1"},
    {"BOM_ADD", "-bf=parent_child", "", "",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nEC FORMS LIST TO ADD = Form\n" CHANGE_HEADER
     "S-1~A~S-2~A~EC6~A~\n",
     {"S-1~A~S-2~A~EC6~A~"},
     {"FORM ERRORS"}, "object Preference | name=ECM_form_relation | values=[ZANO_reference]\n",
     "admin", "", "", "ECM_ask_formtypes_of_type#1"},
    {"BOM_ADD", "-bf=parent_child", "", "",
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Status\nS-1~A~S-2~A~EC7~A~" +
         std::string(40, 'S') + "\n",
     {"S-1~A~S-2~A~EC7~A~" + std::string(40, 'S')},
     {"EC RELEASE ERROR"}},
    /* a configuration context's revision rule that is not there; a saved
    ** option set of a product without a BOM view revision */
    /* another user's assembly: its window cannot be opened for the option */
    {"BOM", "-bf=parent_child", "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n", SEED_BOM,
     "UPDATE BOMS = ON\n" OPTION_HEADER "S-1~A~~~Color~red~\n",
     {"S-1~A~~~Color~red~"},
     {"L Option 'Color' lookup failed"},
     "", "alice"},
    {"MFG", "-bf=parent_child", "", "",
     "UPDATE CFG CONTEXT = ON\n!~CCName~CCCfgContext~CCRevRule~CCSOSName~ItemID~RevID\n"
     "Press~Cfg-East~Nope~~~\nLathe~Cfg-West~~Base~S-1~A\n",
     {"Press~Cfg-East~Nope~~~", "Lathe~Cfg-West~~Base~S-1~A"},
     {"RULE NOT FOUND", "NO VRULE ITEM BV/BVR"}},
    /* store faults on a product's saved option set: its window does not
    ** open; the new rule cannot be attached to the configuration */
    {"MFG", "-bf=parent_child", "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n", SEED_BOM,
     "UPDATE CFG CONTEXT = ON\n" SOS_HEADER "Lathe~Cfg-West~Base~S-1~A\n",
     {"Lathe~Cfg-West~Base~S-1~A"},
     {"OPEN VRULE BOM FAILED"}, "", "admin", "", "", "BOM_create_window#1"},
    {"MFG", "-bf=parent_child", "!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n", SEED_BOM,
     "UPDATE CFG CONTEXT = ON\n" SOS_HEADER "Lathe~Cfg-West~Base~S-1~A\n",
     {"Lathe~Cfg-West~Base~S-1~A"},
     {"VRULE ATTACH FAILED"}, "", "admin", "", "", "COLLABCTX_configuration_set_variantrule#1"},
};

/* The family's "not done" words that no case shows yet. */
const std::vector<std::string> gVariantsWordsWithoutFixture = {};

}  // namespace qor_test

namespace {

using namespace qor_test;

INSTANTIATE_TEST_SUITE_P(Variants, LineAccounting, ::testing::ValuesIn(gVariantsAccountingCases),
                         accounting_case_name);

/* A saved option set made for a new configuration context that cannot take
** it is removed again: counted as a failed creation, and the line fed back
** makes the one rule the store then holds. */
class UnattachedOptionSet : public UploadRun {};

TEST_F(UnattachedOptionSet, IsRemovedAndMadeOnceWhenFedBack) {
  write("seed.txt", "CREATE ITEMS = ON\n!~ItemID~RevID~ChildID~ChildRev\nS-1~A~S-2~A\n");
  ASSERT_EQ(run("-i=seed.txt -m=BOM -bf=parent_child", ""), 0) << out;
  const std::string options = "CREATE ITEMS = OFF\nUPDATE CFG CONTEXT = ON\n";
  write("data.txt", options + SOS_HEADER "Lathe~Cfg-West~Base~S-1~A\n");
  ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child",
                "VELMORA_FAIL_CALL='COLLABCTX_configuration_set_variantrule#1'"),
            0)
      << out;
  EXPECT_EQ(summary_row(out, "L VRules", "CREATED"),
            "L VRules CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  write("again.txt", options + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt -m=MFG -bf=parent_child"), 0) << out;
  EXPECT_EQ(read("again.rep"), "");
  std::string rules, error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print VariantRule", store, dir, &rules, &error), 0)
      << error;
  size_t named = 0;
  for (size_t at = rules.find("Base"); at != std::string::npos; at = rules.find("Base", at + 1))
    named++;
  EXPECT_EQ(named, 1u) << rules;
}

}  // namespace
