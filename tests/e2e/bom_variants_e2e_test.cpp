/* Options and variants through the BOM mode as the real program runs it:
** a modular option defined by a parent line, legacy load-if conditions and
** a modular condition on the occurrences of child lines, and the lines
** that fail, checked against the repeat file, the log and what the store
** holds afterwards. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/velmora.h"

using namespace qor_test;

namespace {

class BomVariantsUpload : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* A legacy option of the item's latest revision with its values. */
  void legacy_option(const char *item_id, const char *name, std::vector<const char *> values) {
    tag_t item = NULLTAG, opt = NULLTAG, opt_rev = NULLTAG, expr = NULLTAG, block = NULLTAG;
    ASSERT_EQ(ITEM_find_item(item_id, &item), 0);
    ASSERT_EQ(BOM_new_option(latest_rev_of(item), name, "", 1, &opt, &opt_rev, &expr, &block), 0);
    for (const char *value : values) {
      int index = -1;
      ASSERT_EQ(BOM_add_option_rev_value(opt_rev, value, &index), 0);
    }
  }

  /* The legacy options and option revisions of the store, as the
  ** administration command prints them. */
  std::string legacy_options() {
    std::string text;
    for (const char *cls : {"VariantOption", "VariantOptionRev"}) {
      std::string output, error;
      EXPECT_EQ(run_program("velmora/velmora_admin", std::string("print ") + cls, store, dir,
                            &output, &error),
                0)
          << error;
      text += output;
    }
    return text;
  }

  /* The occurrences of P1's structure: the child id, then the legacy
  ** condition and the modular condition when there are any. */
  std::vector<std::string> conditions() {
    tag_t item = NULLTAG, *bvrs = nullptr, *occs = nullptr;
    int n = 0;
    EXPECT_EQ(ITEM_find_item("P1", &item), 0);
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(latest_rev_of(item), &n, &bvrs), 0);
    EXPECT_EQ(n, 1);
    std::vector<std::string> found;
    if (n != 1) return found;
    EXPECT_EQ(PS_list_occurrences_of_bvr(bvrs[0], &n, &occs), 0);
    for (int i = 0; i < n; i++) {
      std::string text = item_id_of(tag_value(occs[i], "child_item"));
      tag_t block = tag_value(occs[i], "variant_condition");
      if (block != NULLTAG) {
        int count = 0;
        tag_t *exprs = nullptr;
        char *expr_text = nullptr;
        EXPECT_EQ(BOM_ask_variant_e_block(block, &count, &exprs), 0);
        EXPECT_EQ(count, 1);
        if (count == 1) {
          EXPECT_EQ(BOM_variant_expression_as_text(exprs[0], &expr_text), 0);
        }
        text += std::string(" ") + (expr_text ? expr_text : "");
        MEM_free(expr_text);
        MEM_free(exprs);
      }
      std::string modular = text_value(occs[i], "mvl_condition");
      if (!modular.empty()) text += " MVL " + modular;
      found.push_back(text);
    }
    MEM_free(occs);
    MEM_free(bvrs);
    return found;
  }
};

/* The definitions of the modular options of an item, as a window on it
** lists them. */
std::vector<std::string> modular_options_of(const char *item_id) {
  std::vector<std::string> found;
  tag_t item = NULLTAG, window = NULLTAG, top = NULLTAG;
  EXPECT_EQ(ITEM_find_item(item_id, &item), 0);
  EXPECT_EQ(BOM_create_window(&window), 0);
  EXPECT_EQ(BOM_set_window_top_line(window, item, NULLTAG, NULLTAG, &top), 0);
  int n = 0, *handles = nullptr;
  EXPECT_EQ(BOM_module_list_options(window, item_id, &n, &handles), 0);
  for (int i = 0; i < n; i++) {
    char *text = nullptr;
    EXPECT_EQ(BOM_module_ask_option_text(handles[i], &text), 0);
    found.push_back(text != nullptr ? text : "");
    MEM_free(text);
  }
  MEM_free(handles);
  BOM_close_window(window);
  return found;
}

const char kHeader[] =
    "!~ItemID~RevID~ChildID~ChildRev~LVarOptCondition~MVarOptName~MVarOptVis~MVarOptValType~"
    "MVarOptDesc~"
    "MVarOptVal~MVarOptCondition\n";

}  // namespace

TEST_F(BomVariantsUpload, OptionsAndConditionsOfAStructure) {
  write("items.txt", "!~ItemID~RevID\nP1~A\nC1~A\nC2~A\nENG~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  read_store();
  legacy_option("P1", "Color", {"red", "blue", "green"});
  legacy_option("ENG", "Size", {"3", "4"});
  ITK_exit_module(TRUE);

  const std::string failing_condition =
      "P1~A~C1~A~[P1]Color = red & [ENG/A]Size = 3 & [ENG/A]Weight = 1~~~~~~\n";
  const std::string quoted_description = "P1~A~~~~Trim~public~string~the \"best\" trim~~\n";
  write("bom.txt", std::string(kHeader) + "P1~A~C1~A~[P1]Color = red | blue~~~~~~\n" +
                       "P1~A~~~~Engine~public~String~Engine type~petrol, diesel~\n" +
                       "P1~A~C2~A~[ENG/A]Size = 3 & [P1]Color = green~~~~~~\n" + failing_condition +
                       "P1~A~C2~A~~~~~~~Engine = \"petrol\"\n" + quoted_description);
  ASSERT_EQ(run("-i=bom.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;

  EXPECT_EQ(read("bom.rep"), std::string(kHeader) + failing_condition + quoted_description) << out;
  std::string log = read("bom.log");
  for (const char *error : {"Could not find option 'Weight'.", "Could not set variant condition!",
                            "M Option cell MVarOptDesc 'the \"best\" trim' holds a double quote"})
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  EXPECT_TRUE(contains(out, "M Option 'Engine' created")) << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

  read_store();
  /* the third clause of the fourth line failed: the occurrence it added
  ** is taken away again. An option of another item is named with its
  ** revision: without UPDATE LATEST REV an empty revision id finds none. */
  EXPECT_EQ(conditions(),
            (std::vector<std::string>{"C1 LOAD IF [P1]Color = red  | [P1]Color = blue",
                                      "C2 LOAD IF [ENG]Size = 3  & [P1]Color = green",
                                      "C2 MVL Engine = \"petrol\""}));
  EXPECT_EQ(modular_options_of("P1"),
            (std::vector<std::string>{"public 'Engine' string \"Engine type\" = petrol, diesel"}));
}

/* Variant data on a line of the wrong shape is refused whole: option or
** rule columns beside a child (options and rules are made only by lines
** without one), and a condition without a child, on a parent's first line
** as on a later one. Each such line is an error and repeated, and the
** store holds neither its occurrence nor its option or rule, nor a parent
** that a line with a child would have made. */
TEST_F(BomVariantsUpload, VariantDataOnALineOfTheWrongShapeIsRefused) {
  write("items.txt", "!~ItemID~RevID\nWP~A\nW1~A\nVQ~A\nVP~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  read_store();
  legacy_option("VP", "Size", {"S", "M"});
  ITK_exit_module(TRUE);

  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarRuleName~LVarOptCondition\n";
  const std::string refused =
      "WP~A~W1~A~Size~S,M~~\n"     /* a parent's first line: child and option */
      "WP~A~W1~A~~~R1~\n"          /* a later line: child and rule */
      "WN~A~W1~A~Size~S,M~~\n"     /* a parent not made yet */
      "VQ~A~~~~~~[VP]Size = M\n"   /* a parent's first line: condition only */
      "VQ~A~~~~~~[VP]Size = S\n";  /* a later line: condition only */
  write("bom.txt", "CREATE ITEMS = ON\n" + header + refused);
  ASSERT_EQ(run("-i=bom.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;

  EXPECT_EQ(read("bom.rep"), header + refused) << out;
  std::string log = read("bom.log");
  EXPECT_EQ(count_of(log, "Variant option or rule given on a line with a child"), 3u) << log;
  EXPECT_EQ(count_of(log, "Variant condition ignored: the line names no child!"), 2u) << log;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

  read_store();
  EXPECT_TRUE(structure_occurrences("WP", "view").empty());
  EXPECT_TRUE(structure_occurrences("VQ", "view").empty());
  EXPECT_EQ(item_of_id("WN"), NULLTAG);
  EXPECT_EQ(find_legacy_option("WP", "Size"), BOM_variant_cant_find);
  EXPECT_TRUE(objects_named("R1", "VariantRule").empty());
}

/* A child line that gives a modular and a legacy condition would get only
** the modular one: the line is refused whole before its child is added,
** naming the legacy column, and repeated; the group's other lines go on. */
TEST_F(BomVariantsUpload, ALegacyConditionBesideAModularOneIsRefused) {
  write("items.txt", "!~ItemID~RevID\nP1~A\nC1~A\nC2~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  read_store();
  legacy_option("P1", "Color", {"red", "blue"});
  ITK_exit_module(TRUE);

  const std::string both = "P1~A~C1~A~[P1]Color = red~~~~~~Engine = \"petrol\"\n";
  write("bom.txt", std::string(kHeader) + "P1~A~~~~Engine~public~String~Engine type~petrol, diesel~\n" +
                       both + "P1~A~C2~A~~~~~~~Engine = \"diesel\"\n");
  ASSERT_EQ(run("-i=bom.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;

  EXPECT_EQ(read("bom.rep"), std::string(kHeader) + both) << out;
  EXPECT_TRUE(contains(read("bom.log"),
                       "MVarOptCondition given: the values of LVarOptCondition are ignored!"))
      << read("bom.log");
  EXPECT_EQ(count_of(out, "NOT ADDING"), 1u) << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  read_store();
  EXPECT_EQ(conditions(), (std::vector<std::string>{"C2 MVL Engine = \"diesel\""}));
}

/* A line whose saved variant rule fails after the line created its
** modular option takes the option away again ("M Option '<name>'
** removed"), so that the line fed back, corrected, makes one option and
** one rule. An option the line found, and updated, keeps its state. */
TEST_F(BomVariantsUpload, ANewModularOptionGoesWithItsLinesFailedRule) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  read_store();
  legacy_option("P1", "Color", {"red", "blue"});
  ITK_exit_module(TRUE);

  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVis~MVarOptValType~MVarOptVal~"
      "LVarRuleName~LVarRuleOptSet\n";
  const std::string failing = "P1~A~~~Trim~public~string~a, b~R1~[P1]Nope = x\n";
  write("rule.txt", header + failing);
  ASSERT_EQ(run("-i=rule.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("rule.rep"), header + failing) << out;
  EXPECT_TRUE(contains(out, "VRULE CREATE FAILED")) << out;
  EXPECT_TRUE(contains(out, "M Option 'Trim' removed")) << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  read_store();
  EXPECT_TRUE(modular_options_of("P1").empty());
  EXPECT_TRUE(objects_named("R1", "VariantRule").empty());
  ITK_exit_module(TRUE);

  write("again.txt", header + "P1~A~~~Trim~public~string~a, b~R1~[P1]Color = red\n");
  ASSERT_EQ(run("-i=again.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(modular_options_of("P1"),
            (std::vector<std::string>{"public 'Trim' string \"\" = a, b"}));
  EXPECT_EQ(objects_named("R1", "VariantRule").size(), 1u);
  ITK_exit_module(TRUE);

  /* found and updated, then its rule fails: the option is as it was */
  write("found.txt", "UPDATE BOMS = ON\nUPDATE MODULAR VARIANT OPTION = ON\n" + header +
                         "P1~A~~~Trim~public~string~a, b, c~R2~[P1]Nope = x\n");
  ASSERT_EQ(run("-i=found.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_TRUE(contains(out, "M Option 'Trim' updated")) << out;
  EXPECT_TRUE(contains(out, "M Option 'Trim' update undone")) << out;
  EXPECT_FALSE(contains(out, "M Option 'Trim' removed")) << out;
  read_store();
  EXPECT_EQ(modular_options_of("P1"),
            (std::vector<std::string>{"public 'Trim' string \"\" = a, b"}));
  EXPECT_TRUE(objects_named("R2", "VariantRule").empty());
}

/* A line whose saved variant rule fails keeps nothing of what it did to an
** option it found, modular or legacy: an option it deleted or updated is as
** it was, and the row notes that the change was taken back. Fed back with
** the rule mended, every line does its change once, with one rule each. */
TEST_F(BomVariantsUpload, AFoundOptionIsAsItWasWhenItsLinesRuleFails) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVis~MVarOptValType~MVarOptVal~"
      "MVarOptAction~LVarOptName~LVarOptVal~LVarOptAction~LVarRuleName~LVarRuleOptSet\n";
  write("seed.txt", header +
                        "P1~A~~~Trim~public~string~a, b~~~~~~\n"
                        "P1~A~~~Gear~public~int~~~~~~~\n"
                        "P1~A~~~~~~~~Color~red,blue~~~\n"
                        "P1~A~~~~~~~~Size~s,m~~~\n");
  ASSERT_EQ(run("-i=seed.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const std::vector<std::string> modular{"public 'Trim' string \"\" = a, b",
                                         "public 'Gear' int \"\""};
  read_store();
  ASSERT_EQ(modular_options_of("P1"), modular);
  ITK_exit_module(TRUE);
  const std::string legacy = legacy_options();
  ASSERT_TRUE(contains(legacy, "VariantOption:Color values=[\"red\",\"blue\"]")) << legacy;
  ASSERT_TRUE(contains(legacy, "VariantOption:Size values=[\"s\",\"m\"]")) << legacy;

  struct {
    const char *line, *undone;
  } const cases[] = {
      {"P1~A~~~Trim~~~~delete~~~~R1~", "M Option 'Trim' delete undone"},
      {"P1~A~~~Gear~public~int~1, 2~~~~~R2~", "M Option 'Gear' update undone"},
      {"P1~A~~~~~~~~Color~green~~R3~", "L Option 'Color' update undone"},
      {"P1~A~~~~~~~~Size~~delete~R4~", "L Option 'Size' delete undone"},
  };
  const std::string options =
      "UPDATE BOMS = ON\nUPDATE MODULAR VARIANT OPTION = ON\nUPDATE LEGACY VARIANT OPTION = ON\n";
  std::string failing = header, mended = header;
  for (const auto &c : cases) {
    failing += std::string(c.line) + "[P1]Nope = x\n";
    mended += std::string(c.line) + "[P1]Color = red\n";
  }
  write("rule.txt", options + failing);
  ASSERT_EQ(run("-i=rule.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("rule.rep"), failing) << out;
  for (const auto &c : cases) EXPECT_TRUE(contains(out, c.undone)) << c.undone << "\n" << out;
  EXPECT_EQ(legacy_options(), legacy);
  read_store();
  EXPECT_EQ(modular_options_of("P1"), modular);
  for (const char *rule : {"R1", "R2", "R3", "R4"})
    EXPECT_TRUE(objects_named(rule, "VariantRule").empty()) << rule;
  ITK_exit_module(TRUE);

  write("again.txt", options + mended);
  ASSERT_EQ(run("-i=again.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  const std::string changed = legacy_options();
  EXPECT_TRUE(contains(changed, "VariantOption:Color values=[\"red\",\"blue\",\"green\"]"))
      << changed;
  EXPECT_FALSE(contains(changed, "Size")) << changed;
  read_store();
  EXPECT_EQ(modular_options_of("P1"), (std::vector<std::string>{"public 'Gear' int \"\" = 1, 2"}));
  for (const char *rule : {"R1", "R2", "R3", "R4"})
    EXPECT_EQ(objects_named(rule, "VariantRule").size(), 1u) << rule;
  ITK_exit_module(TRUE);

  /* every modular option deleted, then the rule fails: all of them stay */
  const std::string all = "P1~A~~~*~~~~delete~~~~R5~[P1]Nope = x\n";
  write("all.txt", options + header + all);
  ASSERT_EQ(run("-i=all.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("all.rep"), header + all) << out;
  EXPECT_TRUE(contains(out, "Deleted 1 of 1 options")) << out;
  EXPECT_TRUE(contains(out, "M Option '*' delete undone")) << out;
  read_store();
  EXPECT_EQ(modular_options_of("P1"), (std::vector<std::string>{"public 'Gear' int \"\" = 1, 2"}));
}

/* A modular option found while UPDATE MODULAR VARIANT OPTION is off is
** left as it is: a line that gives cells its definition does not hold, or
** asks to delete it, is refused with an error naming the columns and the
** note of the option, and repeated; equal or empty cells ask for nothing.
** The option keeps its definition. */
TEST_F(BomVariantsUpload, AFoundModularOptionLeftAsItIsRefusesWhatItDoesNotHold) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVis~MVarOptValType~MVarOptDesc~"
      "MVarOptVal~MVarOptDefVal~MVarOptAction\n";
  write("seed.txt", header + "P1~A~~~Trim~public~string~Trims~a, b~a~\n");
  ASSERT_EQ(run("-i=seed.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const std::vector<std::string> seeded{"public 'Trim' string \"Trims\" = a, b default \"a\""};
  read_store();
  ASSERT_EQ(modular_options_of("P1"), seeded);
  ITK_exit_module(TRUE);

  struct {
    const char *line, *columns; /* null: held, no error */
  } const cases[] = {
      {"P1~A~~~Trim~~~~~~", nullptr},
      {"P1~A~~~Trim~public~String~Trims~a, b~a~", nullptr},
      {"P1~A~~~Trim~~~~a, b, c~~", "MVarOptVal"},
      {"P1~A~~~Trim~private~~Other~~b~", "MVarOptVis, MVarOptDesc, MVarOptDefVal"},
      {"P1~A~~~Trim~~integer~~~~", "MVarOptValType"},
      {"P1~A~~~Trim~~~~~~Delete", "MVarOptAction"},
  };
  std::string data = header, repeat = header;
  for (const auto &c : cases) {
    data += std::string(c.line) + "\n";
    if (c.columns != nullptr) repeat += std::string(c.line) + "\n";
  }
  write("found.txt", "UPDATE BOMS = ON\n" + data);
  ASSERT_EQ(run("-i=found.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_EQ(read("found.rep"), repeat) << out;
  const std::string log = read("found.log");
  size_t refused = 0;
  for (const auto &c : cases) {
    if (c.columns == nullptr) continue;
    refused++;
    std::string error = std::string("The modular option [Trim] is found and UPDATE MODULAR "
                                    "VARIANT OPTION is off: the values of ") +
                        c.columns + " are ignored!";
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  }
  EXPECT_EQ(count_of(out, "M Option 'Trim' already exists"), std::size(cases)) << out;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE MODULAR VARIANT OPTION is OFF)"), refused)
      << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  read_store();
  EXPECT_EQ(modular_options_of("P1"), seeded);
}

/* Deleting every modular option is all or nothing: when one delete fails,
** none is deleted ("Deleted 0 of 3 options"), also where a later line of
** the parent saves the window, and the line is repeated; fed back, it
** deletes them all. */
TEST_F(BomVariantsUpload, DeletingEveryModularOptionIsAllOrNothing) {
  write("items.txt", "!~ItemID~RevID\nP1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~MVarOptName~MVarOptVis~MVarOptValType~MVarOptAction\n";
  write("seed.txt", header + "P1~A~~~A1~public~int~\nP1~A~~~A2~public~int~\nP1~A~~~A3~public~int~\n");
  ASSERT_EQ(run("-i=seed.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;

  write("run.cfg", "UPDATE BOMS = ON\nUPDATE MODULAR VARIANT OPTION = ON\n");
  const std::string all = "P1~A~~~*~~~delete\n";
  write("del.txt", header + all + "P1~A~~~Gears~public~int~\n");
  ASSERT_EQ(run("-i=del.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg",
                "VELMORA_FAIL_CALL='BOM_line_delete_option#3'"),
            0)
      << out << err;
  EXPECT_EQ(read("del.rep"), header + all) << out;
  EXPECT_TRUE(contains(out, "Deleted 0 of 3 options")) << out;
  EXPECT_TRUE(contains(read("del.log"), "M Option 'public 'A3' int \"\"' delete failed")) << out;
  read_store();
  EXPECT_EQ(modular_options_of("P1"),
            (std::vector<std::string>{"public 'A1' int \"\"", "public 'A2' int \"\"",
                                      "public 'A3' int \"\"", "public 'Gears' int \"\""}));
  ITK_exit_module(TRUE);

  write("again.txt", read("del.rep"));
  ASSERT_EQ(run("-i=again.txt -m=BOM -bf=parent_child -vt=view -cfg=run.cfg"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_TRUE(contains(out, "Deleted 4 of 4 options")) << out;
  read_store();
  EXPECT_TRUE(modular_options_of("P1").empty());
}
