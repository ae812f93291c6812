/* Legacy options, their values and rules, and saved variant rules through
** the BOM mode as the real program runs it, read back from the store. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/velmora.h"
#include "velmora/vrule.h"

using namespace qor_test;

namespace {

class BomLegacyOptionsUpload : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* P1's option revision of the name, found in a window on P1. */
  tag_t option_rev(const char *name, tag_t *option = nullptr) {
    tag_t item = NULLTAG, window = NULLTAG, top = NULLTAG, opt = NULLTAG, opt_rev = NULLTAG;
    EXPECT_EQ(ITEM_find_item("P1", &item), 0);
    EXPECT_EQ(BOM_create_window(&window), 0);
    EXPECT_EQ(BOM_set_window_top_line(window, item, NULLTAG, NULLTAG, &top), 0);
    EXPECT_EQ(BOM_window_find_option(window, item, name, &opt, &opt_rev), 0) << name;
    BOM_close_window(window);
    if (option) *option = opt;
    return opt_rev;
  }

  /* The values an option holds, in index order. */
  std::vector<std::string> values_of(const char *name) {
    tag_t opt_rev = option_rev(name);
    int n = 0, *indexes = nullptr;
    EXPECT_EQ(BOM_list_option_rev_values(opt_rev, &n, &indexes), 0);
    std::vector<std::string> values;
    for (int i = 0; i < n; i++) {
      char *value = nullptr;
      EXPECT_EQ(BOM_ask_option_rev_value(opt_rev, indexes[i], &value), 0);
      values.push_back(value ? value : "");
      MEM_free(value);
    }
    MEM_free(indexes);
    return values;
  }

  /* The rules in P1's expression block, as text. */
  std::vector<std::string> rules() { return rules_of("P1"); }

  /* The expression block of the item's latest revision; NULLTAG: none. */
  tag_t block_of(const char *item_id) {
    tag_t block = NULLTAG;
    EXPECT_EQ(AOM_ask_value_tag(latest_rev_of(item_of_id(item_id)), "variant_expression_block", &block),
              0);
    return block;
  }

  /* The texts of the expressions in the item's block (none without one):
  ** its rules, or (bDeclarations) the declarations of its options. */
  std::vector<std::string> block_texts(const char *item_id, bool declarations) {
    std::vector<std::string> found;
    tag_t block = block_of(item_id), *exprs = nullptr;
    if (block == NULLTAG) return found;
    int n = 0;
    EXPECT_EQ(BOM_ask_variant_e_block(block, &n, &exprs), 0);
    for (int i = 0; i < n; i++) {
      char *text = nullptr;
      EXPECT_EQ(BOM_variant_expression_as_text(exprs[i], &text), 0);
      std::string rule = text ? text : "";
      MEM_free(text);
      if ((rule.compare(0, 8, "DECLARE ") == 0) == declarations) found.push_back(rule);
    }
    MEM_free(exprs);
    return found;
  }
  std::vector<std::string> rules_of(const char *item_id) { return block_texts(item_id, false); }
  size_t declarations_of(const char *item_id) { return block_texts(item_id, true).size(); }

  /* The names of the item's options, in the window's order. */
  std::vector<std::string> option_names_of(const char *item_id) {
    tag_t item = item_of_id(item_id), window = NULLTAG, top = NULLTAG;
    EXPECT_EQ(BOM_create_window(&window), 0);
    EXPECT_EQ(BOM_set_window_top_line(window, item, NULLTAG, NULLTAG, &top), 0);
    int n = 0;
    tag_t *options = nullptr, *option_revs = nullptr;
    EXPECT_EQ(BOM_window_ask_options(window, &n, &options, &option_revs), 0);
    std::vector<std::string> names;
    for (int i = 0; i < n; i++) {
      tag_t owner = NULLTAG;
      char *name = nullptr, *desc = nullptr;
      EXPECT_EQ(BOM_ask_option_data(options[i], &owner, &name, &desc), 0);
      names.push_back(name ? name : "");
      MEM_free(name);
      MEM_free(desc);
    }
    MEM_free(options);
    MEM_free(option_revs);
    BOM_close_window(window);
    return names;
  }
};

const char kOptionHeader[] =
    "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptValAction~LVarOptDefVal~"
    "LVarOptSetIfVal~LVarOptSetIfCond~LVarOptErrorIfMsg~LVarOptErrorIfCond\n";

}  // namespace

/* Options with their values: a duplicate is added once, the first value
** can be removed by name; rules replace the rule they stand for, a rule
** whose condition is refused keeps the old one, and conditions that only
** share a beginning are different rules. */
TEST_F(BomLegacyOptionsUpload, OptionsValuesAndRules) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("run.cfg", "UPDATE LEGACY VARIANT OPTION = ON\n");
  const std::string refused_condition = "P1~A~~~Color~~~~~~Bad~[P1]Weight = 1\n";
  write("bom.txt", std::string(kOptionHeader) + "P1~A~~~Color~red,blue,red~~red~~~~\n" +
                       "P1~A~~~Size~1,10~~~~~~\n" + "P1~A~~~Color~red~delete~~~~~\n" +
                       "P1~A~~~Color~green~~blue~~~~\n" +
                       "P1~A~~~Color~~~~green~[P1]Size = 1~Too small~[P1]Size = 1\n" +
                       "P1~A~~~Color~~~~~~Too big~[P1]Size = 10\n" +
                       "P1~A~~~Color~~~~~~Far too small~[P1]Size = 1\n" + refused_condition);
  ASSERT_EQ(run("-i=bom.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;

  EXPECT_EQ(read("bom.rep"), std::string(kOptionHeader) + refused_condition) << out;
  for (const char *note : {"L Option 'Color' created", "L Option default/rules set",
                           "L Option 'Color' updated", "L Option 'Color' - Deleted 1 of 1 values"})
    EXPECT_TRUE(contains(out, note)) << note << "\n" << out;
  EXPECT_TRUE(contains(read("bom.log"), "Could not find option 'Weight'.")) << read("bom.log");

  read_store();
  EXPECT_EQ(values_of("Color"), (std::vector<std::string>{"blue", "green"}));
  EXPECT_EQ(values_of("Size"), (std::vector<std::string>{"1", "10"}));
  /* the default red went with its value; blue replaced it; the error on
  ** Size = 1 was replaced, the one on Size = 10 kept apart */
  EXPECT_EQ(rules(), (std::vector<std::string>{
                         "DEFAULT [P1]Color TO blue", "SET [P1]Color TO green IF [P1]Size = 1",
                         "ERROR Too big IF [P1]Size = 10", "ERROR Far too small IF [P1]Size = 1"}));
}

/* A saved variant rule is created with its option values and related to
** the parent revision; a second line finds it and, with updates on,
** replaces its values and description. */
TEST_F(BomLegacyOptionsUpload, SavedVariantRuleCreatedAndUpdated) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const char header[] =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarRuleName~LVarRuleDesc~"
      "LVarRuleOptSet\n";
  write("rule1.txt", std::string(header) + "P1~A~~~Color~red,blue~~~\nP1~A~~~Size~S,L~~~\n" +
                         "P1~A~~~~~Small red~first~[P1]Color = red & [P1]Size = S\n");
  ASSERT_EQ(run("-i=rule1.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_TRUE(contains(out, "VRULE CREATED")) << out;
  /* found again, with updates off: left as it is */
  write("rule2.txt", std::string(header) + "P1~A~~~~~Small red~second~[P1]Color = blue\n");
  write("run.cfg", "UPDATE BOMS = ON\n");
  ASSERT_EQ(run("-i=rule2.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_TRUE(contains(out, "VRULE FOUND")) << out;
  EXPECT_TRUE(contains(out, "UPDATE LEGACY VRULE is off")) << out;
  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VRULE = ON\n");
  write("rule3.txt", std::string(header) + "P1~A~~~~~Small red~second~P1;Color;=;blue\n");
  ASSERT_EQ(run("-i=rule3.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_TRUE(contains(out, "VRULE UPDATED")) << out;

  read_store();
  tag_t item = NULLTAG, color = NULLTAG, rel_type = NULLTAG, *rules = nullptr;
  ASSERT_EQ(ITEM_find_item("P1", &item), 0);
  option_rev("Color", &color);
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &rel_type), 0);
  int n = 0;
  ASSERT_EQ(GRM_list_secondary_objects_only(latest_rev_of(item), rel_type, &n, &rules), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(text_value(rules[0], "object_name"), "Small red");
  EXPECT_EQ(text_value(rules[0], "object_desc"), "second");
  tag_t *options = nullptr;
  char **values = nullptr;
  int count = 0;
  ASSERT_EQ(VRULE_ask_option_values(rules[0], &count, &options, &values), 0);
  /* replacing: the rule holds only the option of the second line */
  ASSERT_EQ(count, 1);
  EXPECT_EQ(options[0], color);
  EXPECT_STREQ(values[0], "blue");
  MEM_free(values[0]);
  MEM_free(values);
  MEM_free(options);
  MEM_free(rules);
}

/* A new saved variant rule whose option values the store refuses is not
** kept: it is deleted again and counted as a failed creation, not as made
** with errors, and the line fed back makes it whole with its values. */
TEST_F(BomLegacyOptionsUpload, NewSavedVariantRuleWhoseValuesFailIsRemoved) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarRuleName~LVarRuleOptSet\n";
  write("options.txt", header + "P1~A~~~Color~red,blue~~\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  const std::string line = "P1~A~~~~~Red~[P1]Color = red\n";
  write("run.cfg", "UPDATE BOMS = ON\n");
  write("rule.txt", header + line);
  ASSERT_EQ(run("-i=rule.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg",
                "VELMORA_FAIL_CALL='VRULE_set_from_bom'"),
            0)
      << out << err;
  EXPECT_TRUE(contains(out, "VRULE CREATED, VRULE REMOVED")) << out;
  EXPECT_EQ(read("rule.rep"), header + line) << out;
  EXPECT_EQ(summary_row(out, "L VRules", "CREATED"),
            "L VRules CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  read_store();
  EXPECT_TRUE(objects_named("Red", "").empty());
  ITK_exit_module(TRUE);

  ASSERT_EQ(run("-i=rule.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_TRUE(contains(out, "VRULE CREATED")) << out;
  EXPECT_EQ(read("rule.rep"), "") << out;
  read_store();
  std::vector<tag_t> rules = objects_named("Red", "");
  ASSERT_EQ(rules.size(), 1u);
  tag_t *options = nullptr;
  char **values = nullptr;
  int count = 0;
  ASSERT_EQ(VRULE_ask_option_values(rules[0], &count, &options, &values), 0);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(values[0], "red");
  MEM_free(values[0]);
  MEM_free(values);
  MEM_free(options);
}

/* Replacing an option's values and deleting every option are all or
** nothing: a new value that cannot be added keeps the old values, and an
** option whose deletion is refused (an occurrence's condition names it)
** keeps every option with its rules and the block. */
TEST_F(BomLegacyOptionsUpload, ReplacingAndDeletingOptionsAreAllOrNothing) {
  write("items.txt", "!~ItemID~RevID\nP1~A\nC1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptDefVal~LVarOptAction~"
      "LVarOptValAction~LVarOptCondition\n";
  write("options.txt", header + "P1~A~~~Color~red,blue~red~~~\nP1~A~~~Size~S,L~~~~\n" +
                           "P1~A~C1~A~~~~~~[P1]Color = red\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("options.rep"), "") << out;

  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n");
  const std::string lines =
      "P1~A~~~Size~" + std::string(300, 'v') + "~~~replace~\nP1~A~~~*~~~delete~~\n";
  write("change.txt", header + lines);
  ASSERT_EQ(run("-i=change.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_TRUE(contains(out, "Deleted 0 of 2 options")) << out;
  EXPECT_EQ(read("change.rep"), header + lines) << out;

  read_store();
  EXPECT_EQ(values_of("Size"), (std::vector<std::string>{"S", "L"}));
  EXPECT_EQ(values_of("Color"), (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(rules(), (std::vector<std::string>{"DEFAULT [P1]Color TO red"}));
}

/* A saved variant rule takes its option set whole or not at all: a new
** rule whose option set names no such option is not made (also when the
** line is fed back again), and an existing rule keeps its values and its
** description when a clause names a value its option lacks. */
TEST_F(BomLegacyOptionsUpload, SavedVariantRuleWithAnUnsettableOptionSet) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarRuleName~LVarRuleDesc~"
      "LVarRuleOptSet\n";
  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VRULE = ON\n");
  write("good.txt", header + "P1~A~~~Color~red,blue~~~\nP1~A~~~Size~S,L~~~\n" +
                        "P1~A~~~~~Small red~first~[P1]Color = red & [P1]Size = S\n");
  ASSERT_EQ(run("-i=good.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  const std::string bad =
      "P1~A~~~~~R4~~[P1]Nope = S\n"
      "P1~A~~~~~Small red~second~[P1]Size = BOGUS\n";
  write("bad.txt", header + bad);
  for (int run_number = 0; run_number < 3; run_number++) {
    ASSERT_EQ(run("-i=bad.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
    EXPECT_TRUE(contains(out, "VRULE CREATE FAILED")) << out;
    EXPECT_TRUE(contains(out, "VRULE UPDATE FAILED")) << out;
    EXPECT_FALSE(contains(out, "VRULE FOUND")) << out;
    EXPECT_EQ(read("bad.rep"), header + bad) << out;
    write("bad.txt", read("bad.rep"));
  }

  read_store();
  tag_t rel_type = NULLTAG, *rules = nullptr;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &rel_type), 0);
  int n = 0;
  ASSERT_EQ(GRM_list_secondary_objects_only(latest_rev_of(item_of_id("P1")), rel_type, &n, &rules), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(text_value(rules[0], "object_name"), "Small red");
  EXPECT_EQ(text_value(rules[0], "object_desc"), "first");
  tag_t *options = nullptr;
  char **values = nullptr;
  int count = 0;
  ASSERT_EQ(VRULE_ask_option_values(rules[0], &count, &options, &values), 0);
  std::vector<std::string> held;
  for (int i = 0; i < count; i++) {
    held.push_back(values[i]);
    MEM_free(values[i]);
  }
  EXPECT_EQ(held, (std::vector<std::string>{"red", "S"}));
  MEM_free(values);
  MEM_free(options);
  MEM_free(rules);
}

/* Deleting options: "*" only with UPDATE LEGACY VARIANT OPTION on and the
** action delete (in any case); one option goes with its rules, "*" takes
** every option of the window and the revision's block. */
TEST_F(BomLegacyOptionsUpload, OptionsDeleted) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const char header[] =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptDefVal~LVarOptAction\n";
  write("options.txt", std::string(header) + "P1~A~~~Color~red,blue~red~\nP1~A~~~Size~S,L~~\n" +
                           "P1~A~~~Trim~x~x~\nP1~A~~~*~~~delete\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_TRUE(contains(out, "L Option '*' ignored (update off)")) << out;

  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n");
  write("delete1.txt",
        std::string(header) + "P1~A~~~Trim~~~DELETE\nP1~A~~~Gone~~~delete\nP1~A~~~*~~~\n");
  ASSERT_EQ(run("-i=delete1.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  for (const char *note : {"L Option 'Trim' deleted", "L Option 'Gone' not found",
                           "L Option '*' ignored (not delete action)"})
    EXPECT_TRUE(contains(out, note)) << note << "\n" << out;
  read_store();
  EXPECT_EQ(rules(), (std::vector<std::string>{"DEFAULT [P1]Color TO red"}));
  ITK_exit_module(TRUE);

  write("delete2.txt", std::string(header) + "P1~A~~~*~~~Delete\n");
  ASSERT_EQ(run("-i=delete2.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_TRUE(contains(out, "Deleted 2 of 2 options")) << out;
  EXPECT_FALSE(contains(read("delete2.log"), "ERROR")) << read("delete2.log");
  read_store();
  tag_t item = NULLTAG, block = NULLTAG, window = NULLTAG, top = NULLTAG, opt = NULLTAG,
        opt_rev = NULLTAG;
  ASSERT_EQ(ITEM_find_item("P1", &item), 0);
  EXPECT_EQ(AOM_ask_value_tag(latest_rev_of(item), "variant_expression_block", &block), 0);
  EXPECT_EQ(block, NULLTAG);
  ASSERT_EQ(BOM_create_window(&window), 0);
  ASSERT_EQ(BOM_set_window_top_line(window, item, NULLTAG, NULLTAG, &top), 0);
  for (const char *name : {"Color", "Size", "Trim"})
    EXPECT_EQ(BOM_window_find_option(window, item, name, &opt, &opt_rev), BOM_variant_cant_find)
        << name;
}

/* "replace" empties the values before adding; another item's option,
** named [ItemID]Option, is found but never changed: only its rules go into
** the parent's block, under the name as written. */
TEST_F(BomLegacyOptionsUpload, ReplacedValuesAndAnotherItemsOption) {
  write("items.txt", "!~ItemID~RevID\nP1~A\nENG~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const char header[] =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptValAction~LVarOptDefVal\n";
  write("options.txt", std::string(header) + "ENG~A~~~Colour~red,blue~~\nP1~A~~~Size~1,2~~\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;

  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n");
  write("update.txt", std::string(header) + "ENG~A~~~Colour~Red,Blue~Replace~\n" +
                          "P1~A~~~[ENG]Colour~green~delete~Red\nP1~A~~~[]Colour~~~\n");
  ASSERT_EQ(run("-i=update.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  for (const char *note : {"L Option 'Colour' - Deleted 2 of 2 values, L Option 'Colour' updated",
                           "L Option '[ENG]Colour' found.",
                           "L Option Item ID is blank, L Option '[]Colour' not found. Create not "
                           "allowed for [ID]OpName format!"})
    EXPECT_TRUE(contains(out, note)) << note << "\n" << out;
  /* the option the last line names is not there and may not be made */
  EXPECT_EQ(read("update.rep"), std::string(header) + "P1~A~~~[]Colour~~~\n");

  read_store();
  tag_t item = NULLTAG, window = NULLTAG, top = NULLTAG, opt = NULLTAG, opt_rev = NULLTAG;
  ASSERT_EQ(ITEM_find_item("ENG", &item), 0);
  ASSERT_EQ(BOM_create_window(&window), 0);
  ASSERT_EQ(BOM_set_window_top_line(window, item, NULLTAG, NULLTAG, &top), 0);
  ASSERT_EQ(BOM_window_find_option(window, item, "Colour", &opt, &opt_rev), 0);
  int n = 0, *indexes = nullptr;
  ASSERT_EQ(BOM_list_option_rev_values(opt_rev, &n, &indexes), 0);
  std::vector<std::string> values;
  for (int i = 0; i < n; i++) {
    char *value = nullptr;
    EXPECT_EQ(BOM_ask_option_rev_value(opt_rev, indexes[i], &value), 0);
    values.push_back(value ? value : "");
    MEM_free(value);
  }
  MEM_free(indexes);
  EXPECT_EQ(values, (std::vector<std::string>{"Red", "Blue"}));
  EXPECT_EQ(rules(), (std::vector<std::string>{"DEFAULT [ENG]Colour TO Red"}));
}

/* Values of an option, or the window's variant rule, that the store cannot
** read are not values missing: the line fails with the read's own error,
** is repeated, and changes nothing (no rule written, replaced or made, no
** value removed). */
TEST_F(BomLegacyOptionsUpload, UnreadableValuesFailTheLineAndChangeNothing) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptValAction~LVarOptDefVal~"
      "LVarOptSetIfVal~LVarOptSetIfCond~LVarRuleName~LVarRuleOptSet\n";
  write("options.txt", header + "P1~A~~~Color~red,blue~~red~~~~\nP1~A~~~Size~S,L~~~~~~\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("options.rep"), "") << out;
  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n");

  const std::string values_unread = "Could not read the values of option 'Color'!";
  struct {
    const char *line, *fail_call, *error, *wrong_error;
  } const cases[] = {
      {"P1~A~~~Color~~~blue~~~~", "BOM_ask_index_of_opt_rev_value", values_unread.c_str(),
       "Default value 'blue' not found"},
      {"P1~A~~~Color~~~~blue~[P1]Size = L~~", "BOM_ask_index_of_opt_rev_value",
       values_unread.c_str(), "Set If value 'blue' not found"},
      {"P1~A~~~Color~red~delete~~~~~", "BOM_ask_index_of_opt_rev_value", values_unread.c_str(),
       "Deleted 0 of 1 values"},
      {"P1~A~~~Color~green~replace~~~~~", "BOM_list_option_rev_values", values_unread.c_str(),
       "L Option 'Color' updated"},
      {"P1~A~~~~~~~~~R1~[P1]Color = red", "BOM_ask_index_of_opt_rev_value",
       values_unread.c_str(), "Value 'red' not found"},
      {"P1~A~~~~~~~~~R1~[P1]Color = red", "BOM_window_ask_variant_rule",
       "Could not get the variant rule of the BOM window!", "Error setting option value"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.line) + " with " + c.fail_call);
    write("change.txt", header + c.line + "\n");
    ASSERT_EQ(run("-i=change.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg",
                  std::string("VELMORA_FAIL_CALL='") + c.fail_call + "'"),
              0)
        << out << err;
    EXPECT_EQ(read("change.rep"), header + c.line + "\n") << out;
    const std::string log = read("change.log");
    EXPECT_TRUE(contains(log, c.error)) << log;
    EXPECT_FALSE(contains(log, c.wrong_error)) << log;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

    read_store();
    EXPECT_EQ(values_of("Color"), (std::vector<std::string>{"red", "blue"}));
    EXPECT_EQ(rules(), (std::vector<std::string>{"DEFAULT [P1]Color TO red"}));
    EXPECT_TRUE(objects_named("R1", "").empty());
    ITK_exit_module(TRUE);
  }
}

/* A rule that replaces the option's rule of its kind does so whole or not
** at all: when the block, a rule's text, the old rule's removal or the new
** rule's addition fails, the line fails with that error and the block
** keeps its old rule alone (never the new one beside it, nor neither); fed
** back, the line replaces it. */
TEST_F(BomLegacyOptionsUpload, ARuleIsReplacedWholeOrNotAtAll) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("options.txt", std::string(kOptionHeader) + "P1~A~~~Size~S,L~~~~~~~\n" +
                           "P1~A~~~Color~red,blue~~red~blue~[P1]Size = L~~\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("options.rep"), "") << out;
  const std::vector<std::string> held = {"DEFAULT [P1]Color TO red",
                                         "SET [P1]Color TO blue IF [P1]Size = L"};
  read_store();
  ASSERT_EQ(rules(), held);
  ITK_exit_module(TRUE);

  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n");
  const std::string line = "P1~A~~~Color~~~blue~blue~[P1]Size = S~~\n";
  write("change.txt", std::string(kOptionHeader) + line);
  for (const char *fail_call : {"BOM_ask_variant_e_block", "BOM_variant_expression_as_text",
                                "BOM_variant_e_block_remove", "BOM_variant_e_block_add"}) {
    SCOPED_TRACE(fail_call);
    ASSERT_EQ(run("-i=change.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg",
                  std::string("VELMORA_FAIL_CALL='") + fail_call + "'"),
              0)
        << out << err;
    EXPECT_EQ(read("change.rep"), std::string(kOptionHeader) + line) << out;
    const std::string log = read("change.log");
    for (const char *error : {"The rules of option 'Color' could not be replaced!",
                              "Error setting Default value!", "Error setting Set If condition!"})
      EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
    read_store();
    EXPECT_EQ(rules(), held);
    ITK_exit_module(TRUE);
  }

  ASSERT_EQ(run("-i=change.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_EQ(read("change.rep"), "") << out;
  read_store();
  EXPECT_EQ(rules(), (std::vector<std::string>{"DEFAULT [P1]Color TO blue",
                                               "SET [P1]Color TO blue IF [P1]Size = S"}));
}

/* A new option whose values or rules fail is not kept: it is deleted again
** ("L Option '%s' removed"), with the block it brought, also when the rule
** that failed is a condition naming an option that is not there, so that
** the line fed back, corrected, makes it with its values and rules instead
** of finding it without them (creation on, updates off: a found option
** would be left as it is). */
TEST_F(BomLegacyOptionsUpload, ANewOptionOfAFailedLineIsRemoved) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptDefVal~LVarOptErrorIfMsg~"
      "LVarOptErrorIfCond\n";
  const std::string too_long(300, 'v');
  const std::vector<std::string> failing = {"P1~A~~~Color~red," + too_long + "~~~",
                                            "P1~A~~~Size~S,L~XL~~",
                                            "P1~A~~~Gear~g1~~Too big~[P1]Nope = 1"};
  for (const std::string &line : failing) {
    SCOPED_TRACE(line);
    write("bad.txt", header + line + "\n");
    ASSERT_EQ(run("-i=bad.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
    EXPECT_EQ(read("bad.rep"), header + line + "\n") << out;
    EXPECT_TRUE(contains(out, "removed")) << out;
    read_store();
    for (const char *name : {"Color", "Size", "Gear"})
      EXPECT_EQ(find_legacy_option("P1", name), BOM_variant_cant_find) << name;
    EXPECT_EQ(block_of("P1"), NULLTAG); /* nor the block the option brought */
    ITK_exit_module(TRUE);
  }

  write("good.txt", header + "P1~A~~~Color~red,green~red~~\nP1~A~~~Size~S,L~L~~\n" +
                        "P1~A~~~Gear~g1~~Too big~[P1]Size = L\n");
  ASSERT_EQ(run("-i=good.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("good.rep"), "") << out;
  read_store();
  EXPECT_EQ(values_of("Color"), (std::vector<std::string>{"red", "green"}));
  EXPECT_EQ(values_of("Size"), (std::vector<std::string>{"S", "L"}));
  EXPECT_EQ(values_of("Gear"), (std::vector<std::string>{"g1"}));
  EXPECT_EQ(rules(), (std::vector<std::string>{"DEFAULT [P1]Color TO red", "DEFAULT [P1]Size TO L",
                                               "ERROR Too big IF [P1]Size = L"}));
}

/* A step of an option line that the store refuses leaves the store as it
** was before the line and fails the line: a new option whose declaration
** or block cannot be saved is deleted again ("L Option '%s' removed"),
** whether the revision had a block or the option brought the first one; a
** revision without a block gets none when the new block cannot be stored;
** "*" deletes no option when the block cannot be deleted. Each line, fed
** back, then does its work whole. */
TEST_F(BomLegacyOptionsUpload, AStepTheStoreRefusesLeavesTheStoreAsItWas) {
  write("items.txt", "!~ItemID~RevID\nP1~A\nP2~A\nP3~A\nP4~A\nP5~A\nP6~A\nENG~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptDefVal~LVarOptAction\n";
  /* P3 and P4 have a block already, P6 an option with its default */
  write("options.txt", header + "P3~A~~~Size~S,L~S~\nP4~A~~~Size~S,L~S~\nP6~A~~~Trim~x,y~x~\n" +
                           "ENG~A~~~Colour~Red~~\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("options.rep"), "") << out;
  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n");

  /* the n-th save of the run is that of the new option's declaration (5)
  ** or of its block (6), or of the block a revision without one gets (5);
  ** P3 and P4 keep the structure made for their options, so their runs
  ** make none and save these first (1, 2) */
  const std::string not_saved = "Error saving VE block for new legacy option 'Color'!";
  const struct {
    const char *item, *line, *fail_call, *error, *note;
  } cases[] = {
      {"P1", "P1~A~~~Color~red,blue~red~", "AOM_save#5", not_saved.c_str(),
       "L Option 'Color' removed"},
      {"P2", "P2~A~~~Color~red,blue~red~", "AOM_save#6", not_saved.c_str(),
       "L Option 'Color' removed"},
      {"P3", "P3~A~~~Color~red,blue~red~", "AOM_save#1", not_saved.c_str(),
       "L Option 'Color' removed"},
      {"P4", "P4~A~~~Color~red,blue~red~", "AOM_save#2", not_saved.c_str(),
       "L Option 'Color' removed"},
      {"P5", "P5~A~~~[ENG]Colour~~Red~", "AOM_save#5",
       "Failed to attach new variant expression block on rev!",
       "Error setting L Option default/rules"},
      {"P6", "P6~A~~~*~~~delete", "AOM_delete",
       "The variant expression block of 'P6' could not be deleted: no option deleted!",
       "L Option '*' delete failed"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.line) + " with " + c.fail_call);
    read_store();
    const std::vector<std::string> rules_before = rules_of(c.item);
    const std::vector<std::string> options_before = option_names_of(c.item);
    const bool had_block = block_of(c.item) != NULLTAG;
    ITK_exit_module(TRUE);

    write("line.txt", header + c.line + "\n");
    ASSERT_EQ(run("-i=line.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg",
                  std::string("VELMORA_FAIL_CALL='") + c.fail_call + "'"),
              0)
        << out << err;
    EXPECT_EQ(read("line.rep"), header + c.line + "\n") << out;
    EXPECT_TRUE(contains(read("line.log"), c.error)) << read("line.log");
    EXPECT_TRUE(contains(out, c.note)) << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    read_store();
    EXPECT_EQ(option_names_of(c.item), options_before);
    EXPECT_EQ(rules_of(c.item), rules_before);
    EXPECT_EQ(block_of(c.item) != NULLTAG, had_block);
    if (had_block) {
      EXPECT_EQ(declarations_of(c.item), options_before.size());
    }
    ITK_exit_module(TRUE);

    /* fed back, the line does its work */
    write("again.txt", read("line.rep"));
    ASSERT_EQ(run("-i=again.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    if (std::string(c.line).find("~*~") != std::string::npos) {
      EXPECT_TRUE(option_names_of(c.item).empty());
      EXPECT_EQ(block_of(c.item), NULLTAG);
    } else {
      EXPECT_FALSE(rules_of(c.item).empty());
      EXPECT_EQ(declarations_of(c.item), option_names_of(c.item).size());
    }
    ITK_exit_module(TRUE);
  }
}

/* A new option whose declaration cannot go into the revision's block,
** which another session holds locked, is not made: the line fails with
** nothing of the option in the store, and fed back once the block is free
** it makes the option with its values (creation on, updates off: an option
** left behind would be found and left without them). */
TEST_F(BomLegacyOptionsUpload, ANewOptionIsNotMadeWhileAnotherSessionHoldsTheBlock) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal\n";
  write("color.txt", header + "P1~A~~~Color~red\n");
  ASSERT_EQ(run("-i=color.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("color.rep"), "") << out;
  read_store();
  const tag_t block = block_of("P1");
  ASSERT_NE(block, NULLTAG);
  ITK_exit_module(TRUE);

  write("run.cfg", "UPDATE BOMS = ON\n");
  const std::string line = "P1~A~~~Size~S,L";
  write("size.txt", header + line + "\n");
  {
    OtherSession holder([&] {
      return ITK_init_module("admin", store.password.c_str(), nullptr) == 0 &&
             AOM_refresh(block, TRUE) == 0;
    });
    ASSERT_TRUE(holder.held());
    ASSERT_EQ(run("-i=size.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  }
  EXPECT_EQ(read("size.rep"), header + line + "\n") << out;
  EXPECT_TRUE(contains(read("size.log"), "Create new legacy option 'Size' failed!")) << read("size.log");
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  read_store();
  EXPECT_EQ(find_legacy_option("P1", "Size"), BOM_variant_cant_find);
  EXPECT_EQ(option_names_of("P1"), (std::vector<std::string>{"Color"}));
  EXPECT_EQ(declarations_of("P1"), 1u);
  ITK_exit_module(TRUE);

  write("again.txt", "UPDATE BOMS = ON\n" + read("size.rep"));
  ASSERT_EQ(run("-i=again.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(option_names_of("P1"), (std::vector<std::string>{"Color", "Size"}));
  EXPECT_EQ(values_of("Size"), (std::vector<std::string>{"S", "L"}));
  EXPECT_EQ(declarations_of("P1"), 2u);
}

/* The rules of a line are kept whole or not at all: a line with a rule
** that fails (a condition naming an option that is not there, a set-if
** value without its condition) keeps none of its rules, so that fed back,
** even while old rules are not looked for, it leaves no second copy; once
** corrected it writes each rule once. */
TEST_F(BomLegacyOptionsUpload, ALineWhoseRuleFailsKeepsNoneOfItsRules) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("options.txt", std::string(kOptionHeader) + "P1~A~~~Size~S,L~~~~~~~\n" +
                           "P1~A~~~Color~red,blue~~~~~~~\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("options.rep"), "") << out;
  const std::string settings =
      "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\nO&V CHECK FOR EXISTING RULE = OFF\n";
  for (const char *line : {"P1~A~~~Color~~~blue~~~Too big~[P1]Weight = 1",
                           "P1~A~~~Color~~~blue~red~~Too big~[P1]Size = L"}) {
    SCOPED_TRACE(line);
    write("line.txt", settings + kOptionHeader + line + "\n");
    for (int run_count = 0; run_count < 2; run_count++) {
      ASSERT_EQ(run("-i=line.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
      EXPECT_EQ(read("line.rep"), std::string(kOptionHeader) + line + "\n") << out;
      EXPECT_TRUE(contains(out, "Error setting L Option default/rules")) << out;
      read_store();
      EXPECT_TRUE(rules().empty());
      ITK_exit_module(TRUE);
      write("line.txt", settings + read("line.rep"));
    }
  }
  write("fixed.txt", settings + kOptionHeader + "P1~A~~~Color~~~blue~~~Too big~[P1]Size = L\n");
  ASSERT_EQ(run("-i=fixed.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("fixed.rep"), "") << out;
  read_store();
  EXPECT_EQ(rules(), (std::vector<std::string>{"DEFAULT [P1]Color TO blue",
                                               "ERROR Too big IF [P1]Size = L"}));
}

/* A found option keeps the values it held when a rule of the line that
** adds or replaces them fails: the row notes the update taken back, and the
** line fed back with its rule mended changes the values once. */
TEST_F(BomLegacyOptionsUpload, AFoundOptionKeepsItsValuesWhenItsLinesRuleFails) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("options.txt", std::string(kOptionHeader) + "P1~A~~~Color~red,blue~~~~~~~\n" +
                           "P1~A~~~Size~1,10~~~~~~~\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("options.rep"), "") << out;
  const std::string settings = "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n";
  const std::string failing = std::string(kOptionHeader) +
                              "P1~A~~~Color~green~~~~~Bad~[P1]Weight = 1\n"
                              "P1~A~~~Color~white~replace~~~~Bad~[P1]Weight = 1\n";
  write("values.txt", settings + failing);
  ASSERT_EQ(run("-i=values.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("values.rep"), failing) << out;
  EXPECT_EQ(count_of(out, "L Option 'Color' update undone"), 2u) << out;
  read_store();
  EXPECT_EQ(values_of("Color"), (std::vector<std::string>{"red", "blue"}));
  EXPECT_TRUE(rules().empty());
  ITK_exit_module(TRUE);

  std::string mended = read("values.rep");
  for (size_t at = mended.find("Weight"); at != std::string::npos; at = mended.find("Weight"))
    mended.replace(at, 6, "Size");
  write("again.txt", settings + mended);
  ASSERT_EQ(run("-i=again.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(values_of("Color"), (std::vector<std::string>{"white"}));
  EXPECT_EQ(rules(), (std::vector<std::string>{"ERROR Bad IF [P1]Size = 1"}));
}

/* An option that exists keeps its description: a line that updates it and
** gives another description is refused before anything of it is done,
** naming the column, and repeated; the description the option holds, or
** none, asks for nothing and the line's values are added. */
TEST_F(BomLegacyOptionsUpload, AFoundOptionKeepsItsDescription) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptDesc~LVarOptVal~LVarOptDefVal\n";
  write("options.txt", header + "P1~A~~~Color~Paint~red,blue~red\n");
  ASSERT_EQ(run("-i=options.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("options.rep"), "") << out;

  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n");
  const std::string other = "P1~A~~~Color~Colour~green~green";
  write("update.txt", header + other + "\nP1~A~~~Color~Paint~white~\nP1~A~~~Color~~black~\n");
  ASSERT_EQ(run("-i=update.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_EQ(read("update.rep"), header + other + "\n") << out;
  EXPECT_TRUE(contains(read("update.log"),
                       "The legacy option 'Color' keeps its description: the value of "
                       "LVarOptDesc is ignored!"))
      << read("update.log");
  EXPECT_EQ(count_of(out, "L Option 'Color' updated"), 2u) << out;

  read_store();
  tag_t option = NULLTAG, owner = NULLTAG;
  option_rev("Color", &option);
  char *name = nullptr, *desc = nullptr;
  ASSERT_EQ(BOM_ask_option_data(option, &owner, &name, &desc), 0);
  EXPECT_STREQ(desc, "Paint");
  MEM_free(name);
  MEM_free(desc);
  EXPECT_EQ(values_of("Color"), (std::vector<std::string>{"red", "blue", "white", "black"}));
  EXPECT_EQ(rules(), (std::vector<std::string>{"DEFAULT [P1]Color TO red"}));
}

/* A found option left as it is (UPDATE LEGACY VARIANT OPTION off) takes
** none of the line's cells: a cell it does not hold already (another
** description, a value it lacks, values to replace, a delete, a rule its
** parent's block lacks) refuses the line before anything is done, naming
** the columns, and the line is repeated; equal or empty cells, values to
** delete that it lacks, and rules it has are no error. The option keeps
** its description, values and rules. */
TEST_F(BomLegacyOptionsUpload, AFoundOptionLeftAsItIsRefusesWhatItDoesNotHold) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptDesc~LVarOptVal~LVarOptDefVal~"
      "LVarOptErrorIfMsg~LVarOptErrorIfCond~LVarOptAction~LVarOptValAction\n";
  write("seed.txt", header + "P1~A~~~Size~Sizes~S,M~S~Too small~[P1]Size = S~~\n");
  ASSERT_EQ(run("-i=seed.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  read_store();
  const std::vector<std::string> seeded_rules = rules();
  ASSERT_EQ(seeded_rules, (std::vector<std::string>{"DEFAULT [P1]Size TO S",
                                                    "ERROR Too small IF [P1]Size = S"}));
  ITK_exit_module(TRUE);

  struct {
    const char *line, *columns; /* null: held, no error */
  } const cases[] = {
      {"P1~A~~~Size~~S,M~~~~~", nullptr},
      {"P1~A~~~Size~Sizes~S~S~Too small~[P1]Size = S~~", nullptr},
      {"P1~A~~~Size~~X~~~~~delete", nullptr},
      {"P1~A~~~Size~~M,S~~~~~replace", nullptr},
      {"P1~A~~~Size~~S,L~~~~~", "LVarOptVal"},
      {"P1~A~~~Size~Big sizes~~~~~~", "LVarOptDesc"},
      {"P1~A~~~Size~~~M~~~~", "LVarOptDefVal"},
      {"P1~A~~~Size~~~~Too big~[P1]Size = M~~", "LVarOptErrorIfMsg, LVarOptErrorIfCond"},
      {"P1~A~~~Size~~S~~~~~replace", "LVarOptVal, LVarOptValAction"},
      {"P1~A~~~Size~~M~~~~~delete", "LVarOptVal, LVarOptValAction"},
      {"P1~A~~~Size~~~~~~delete~", "LVarOptAction"},
  };
  std::string data = header, repeat = header;
  for (const auto &c : cases) {
    data += std::string(c.line) + "\n";
    if (c.columns != nullptr) repeat += std::string(c.line) + "\n";
  }
  write("found.txt", data);
  write("run.cfg", "UPDATE BOMS = ON\n");
  ASSERT_EQ(run("-i=found.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_EQ(read("found.rep"), repeat) << out;
  const std::string log = read("found.log");
  size_t refused = 0;
  for (const auto &c : cases) {
    if (c.columns == nullptr) continue;
    refused++;
    std::string error = std::string("The legacy option [Size] is found and UPDATE LEGACY VARIANT "
                                    "OPTION is off: the values of ") +
                        c.columns + " are ignored!";
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  }
  EXPECT_EQ(count_of(out, "L Option 'Size' found. Update Options is off."), std::size(cases))
      << out;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE LEGACY VARIANT OPTION is OFF)"), refused) << out;

  read_store();
  tag_t option = NULLTAG, owner = NULLTAG;
  option_rev("Size", &option);
  char *name = nullptr, *desc = nullptr;
  ASSERT_EQ(BOM_ask_option_data(option, &owner, &name, &desc), 0);
  EXPECT_STREQ(desc, "Sizes");
  MEM_free(name);
  MEM_free(desc);
  EXPECT_EQ(values_of("Size"), (std::vector<std::string>{"S", "M"}));
  EXPECT_EQ(rules(), seeded_rules);
}

/* A line that names a modular option defines only that one: the legacy
** option cells beside it are refused with the line, naming them, before
** the modular option is made; the line is repeated. */
TEST_F(BomLegacyOptionsUpload, LegacyOptionCellsBesideAModularOptionAreRefused) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVal~LVarOptName~LVarOptVal\n";
  const std::string both = "P1~A~~~Trim~a, b~Color~red,blue";
  write("both.txt", header + both + "\n");
  ASSERT_EQ(run("-i=both.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("both.rep"), header + both + "\n") << out;
  EXPECT_TRUE(contains(read("both.log"),
                       "MVarOptName given: the values of LVarOptName, LVarOptVal are ignored!"))
      << read("both.log");
  EXPECT_FALSE(contains(out, "M Option 'Trim'")) << out;
  read_store();
  EXPECT_TRUE(option_names_of("P1").empty());
  EXPECT_EQ(declarations_of("P1"), 0u);
  tag_t window = NULLTAG, top = NULLTAG;
  ASSERT_EQ(BOM_create_window(&window), 0);
  ASSERT_EQ(BOM_set_window_top_line(window, item_of_id("P1"), NULLTAG, NULLTAG, &top), 0);
  int modular = -1, *handles = nullptr;
  EXPECT_EQ(BOM_module_list_options(window, "P1", &modular, &handles), 0);
  EXPECT_EQ(modular, 0);
  MEM_free(handles);
  BOM_close_window(window);
}

/* A line whose option is refused (a found option left as it is that lacks
** the line's value) or not had (not found while creating options is off)
** makes nothing after it: its saved variant rule is not made. Fed back
** with the options that allow it, the line makes the option's values and
** the rule once. */
TEST_F(BomLegacyOptionsUpload, ARuleIsNotMadeAfterItsLinesOptionFailed) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarRuleName~LVarRuleOptSet\n";
  write("seed.txt", header + "P1~A~~~Size~S,M~~\n");
  ASSERT_EQ(run("-i=seed.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;

  struct {
    const char *line, *error;
  } const cases[] = {
      {"P1~A~~~Size~S,L~Small~[P1]Size = S",
       "The legacy option [Size] is found and UPDATE LEGACY VARIANT OPTION is off: the values "
       "of LVarOptVal are ignored!"},
      {"P1~A~~~Color~red~Plain~", "L Option 'Color' not found"},
  };
  std::string lines;
  for (const auto &c : cases) lines += std::string(c.line) + "\n";
  write("run.cfg", "UPDATE BOMS = ON\nCREATE LEGACY VARIANT OPTION = OFF\n");
  write("rule.txt", header + lines);
  ASSERT_EQ(run("-i=rule.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_EQ(read("rule.rep"), header + lines) << out;
  for (const auto &c : cases)
    EXPECT_TRUE(contains(read("rule.log"), c.error)) << c.error << "\n" << read("rule.log");
  EXPECT_FALSE(contains(out, "VRULE")) << out;
  read_store();
  EXPECT_TRUE(objects_named("Small", "VariantRule").empty());
  EXPECT_TRUE(objects_named("Plain", "VariantRule").empty());
  ITK_exit_module(TRUE);

  write("run.cfg", "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n");
  write("again.txt", read("rule.rep"));
  ASSERT_EQ(run("-i=again.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(values_of("Size"), (std::vector<std::string>{"S", "M", "L"}));
  EXPECT_EQ(values_of("Color"), (std::vector<std::string>{"red"}));
  EXPECT_EQ(objects_named("Small", "VariantRule").size(), 1u);
  EXPECT_EQ(objects_named("Plain", "VariantRule").size(), 1u);
}

/* A line whose saved variant rule fails after its option was created
** takes the option away again ("L Option '<name>' removed"), so that the
** line fed back, corrected, makes the option with its values and the rule
** once. */
TEST_F(BomLegacyOptionsUpload, ANewOptionGoesWithItsLinesFailedRule) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarRuleName~LVarRuleOptSet\n";
  const std::string line = "P1~A~~~Color~red~Blue~[P1]Color = blue\n";
  write("rule.txt", header + line);
  ASSERT_EQ(run("-i=rule.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("rule.rep"), header + line) << out;
  EXPECT_TRUE(contains(out, "VRULE CREATE FAILED")) << out;
  EXPECT_TRUE(contains(out, "L Option 'Color' removed")) << out;
  read_store();
  EXPECT_TRUE(option_names_of("P1").empty());
  EXPECT_EQ(declarations_of("P1"), 0u);
  ITK_exit_module(TRUE);

  write("again.txt", header + "P1~A~~~Color~red,blue~Blue~[P1]Color = blue\n");
  ASSERT_EQ(run("-i=again.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(option_names_of("P1"), (std::vector<std::string>{"Color"}));
  EXPECT_EQ(values_of("Color"), (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(objects_named("Blue", "VariantRule").size(), 1u);
}
