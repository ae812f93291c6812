/* Legacy options found through windows that show their item, clause lists
** with bracket groups joined into condition expressions, and modular
** options defined through a window: stored by its save, dropped with it,
** only with write access. */
#include <string>
#include <vector>

#include "child_process.h"
#include "store_fixture.h"
#include "velmora/velmora.h"

using qor_test::BomViewSet;
using qor_test::BuilderStoreTest;
using qor_test::ItemSet;

namespace {

std::string text_of(tag_t expr) {
  char *text = nullptr;
  EXPECT_EQ(BOM_variant_expression_as_text(expr, &text), 0);
  std::string out = text != nullptr ? text : "";
  MEM_free(text);
  return out;
}

/* Alice's assembly P1 with an imprecise structure and two items, each with
** revision A; the test logs in itself. */
class VariantsTest : public BuilderStoreTest {
 protected:
  void SetUp() override {
    store.user("alice", "Engineering", "Designer").user("bob", "Sales", "Clerk");
    assembly = store.item("alice", "P1", "A", "Frame");
    bom = store.bom_view("alice", assembly, "P1", false);
    part = store.item("alice", "C1", "A");
    other = store.item("alice", "C2", "A");
  }
  /* A window whose top line is the assembly. */
  tag_t window_on(const ItemSet &set, tag_t *top = nullptr) {
    tag_t window = NULLTAG, line = NULLTAG;
    EXPECT_EQ(BOM_create_window(&window), 0);
    EXPECT_EQ(BOM_set_window_top_line(window, NULLTAG, set.rev, NULLTAG, &line), 0);
    if (top) *top = line;
    return window;
  }
  /* A new option of the revision's item; its option revision. */
  tag_t option(tag_t rev, const char *name, tag_t *opt_rev = nullptr) {
    tag_t opt = NULLTAG, orev = NULLTAG, expr = NULLTAG, block = NULLTAG;
    EXPECT_EQ(BOM_new_option(rev, name, "desc", 1, &opt, &orev, &expr, &block), 0) << name;
    if (opt_rev) *opt_rev = orev;
    return opt;
  }
  ItemSet assembly, part, other;
  BomViewSet bom;
};

}  // namespace

/* An option is found by its item and name in a window that shows the item,
** with its option revision; a missing one is 46037; values are unique. */
TEST_F(VariantsTest, LegacyOptionsOfItems) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t color_rev = NULLTAG, color = option(assembly.rev, "Color", &color_rev);
  tag_t opt = NULLTAG, orev = NULLTAG, expr = NULLTAG, block = NULLTAG;
  EXPECT_EQ(BOM_new_option(assembly.rev, "Color", "", 1, &opt, &orev, &expr, &block),
            VM_option_name_taken);
  int index = -1;
  EXPECT_EQ(BOM_add_option_rev_value(color_rev, "red", &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(BOM_add_option_rev_value(color_rev, "blue", &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(BOM_add_option_rev_value(color_rev, "red", &index), BOM_duplicate_variant_value);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(BOM_ask_index_of_opt_rev_value(color_rev, "blue", &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(BOM_ask_index_of_opt_rev_value(color_rev, "green", &index), 0);
  EXPECT_EQ(index, -1);

  ASSERT_EQ(store.login("alice"), 0); /* a new session reads them from the store */
  tag_t window = window_on(assembly);
  EXPECT_EQ(BOM_window_find_option(window, assembly.item, "Color", &opt, &orev), 0);
  EXPECT_EQ(opt, color);
  EXPECT_EQ(orev, color_rev);
  EXPECT_EQ(BOM_window_find_option(window, assembly.item, "Weight", &opt, &orev),
            BOM_variant_cant_find);
  EXPECT_EQ(opt, NULLTAG);
  /* an item the window does not show */
  option(part.rev, "Size");
  EXPECT_EQ(BOM_window_find_option(window, part.item, "Size", &opt, &orev), VM_option_not_shown);
  EXPECT_EQ(BOM_window_find_option(window_on(part), part.item, "Size", &opt, &orev), 0);

  /* options of a revision only its writers may make */
  ASSERT_EQ(store.login("bob"), 0);
  EXPECT_EQ(BOM_new_option(other.rev, "Trim", "", 1, &opt, &orev, &expr, &block), VM_no_privilege);
}

/* Clauses joined with brackets: each group adds one entry after its last
** clause; the joined condition and a load-if over it are stored in a block
** and read back as text. */
TEST_F(VariantsTest, ClauseListsBecomeExpressions) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t color = option(assembly.rev, "Color"), finish = option(assembly.rev, "Paint Finish");
  tag_t window = window_on(assembly), list = NULLTAG, empty = NULLTAG, cond = NULLTAG;
  ASSERT_EQ(BOM_variant_new_clause_list(window, &list), 0);
  ASSERT_EQ(BOM_variant_new_clause_list(window, &empty), 0);
  EXPECT_EQ(BOM_variant_join_clause_list(empty, &cond), VM_empty_clause_list);
  EXPECT_EQ(BOM_variant_join_clause_list(NULLTAG, &cond), VM_invalid_tag);
  EXPECT_EQ(BOM_variant_clause_append(list, 12, color, BOM_variant_equal, "red"), VM_bad_clause);
  EXPECT_EQ(BOM_variant_clause_append(list, BOM_variant_and, color, 7, "red"), VM_bad_clause);
  ASSERT_EQ(BOM_variant_clause_append(list, BOM_variant_and, color, BOM_variant_equal, "red"), 0);
  ASSERT_EQ(BOM_variant_clause_append(list, BOM_variant_or, color, BOM_variant_not_equal, "blue"),
            0);
  ASSERT_EQ(
      BOM_variant_clause_append(list, BOM_variant_and, finish, BOM_variant_greater_equal, "matt"),
      0);
  const int first_two[] = {0, 1}, gap[] = {0, 2}, from_close[] = {2, 3};
  EXPECT_EQ(BOM_variant_clause_toggle_brackets(list, 2, gap), VM_bad_bracket_group);
  ASSERT_EQ(BOM_variant_clause_toggle_brackets(list, 2, first_two), 0);
  /* the group's closing entry is id 2: a group cannot start there */
  EXPECT_EQ(BOM_variant_clause_toggle_brackets(list, 2, from_close), VM_bad_bracket_group);
  ASSERT_EQ(BOM_variant_join_clause_list(list, &cond), 0);
  EXPECT_EQ(text_of(cond), "([P1]Color = red | [P1]Color != blue) & [P1]\"Paint Finish\" >= matt");

  tag_t load_if = NULLTAG, block = NULLTAG;
  ASSERT_EQ(BOM_variant_expr_load_if(cond, &load_if), 0);
  EXPECT_EQ(BOM_variant_expr_load_if(load_if, &block), VM_invalid_tag); /* over a condition only */
  ASSERT_EQ(BOM_new_variant_e_block(&block), 0);
  ASSERT_EQ(BOM_set_variant_e_block(block, 1, &load_if), 0);
  for (tag_t object : {cond, load_if, block}) ASSERT_EQ(AOM_save(object), 0);
  ASSERT_EQ(BOM_variant_delete_clause_list(list), 0);
  EXPECT_EQ(BOM_variant_delete_clause_list(list), VM_invalid_tag);

  ASSERT_EQ(store.login("alice"), 0);
  int n = 0;
  tag_t *exprs = nullptr;
  ASSERT_EQ(BOM_ask_variant_e_block(block, &n, &exprs), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(text_of(exprs[0]),
            "LOAD IF ([P1]Color = red | [P1]Color != blue) & [P1]\"Paint Finish\" >= matt");
  MEM_free(exprs);
}

/* Modular options defined through a line are the window's pending edits:
** seen by it at once, stored by its save with write access to the item,
** dropped when it closes; the definition text is read as data. */
TEST_F(VariantsTest, ModularOptionsThroughAWindow) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t top = NULLTAG, window = window_on(assembly, &top);
  for (const char *bad : {"public Engine string \"\"", "public 'Engine string", "public '' string",
                          "public 'Engine' string \"unclosed"})
    EXPECT_EQ(BOM_line_define_option(top, bad), VM_bad_option_definition) << bad;
  ASSERT_EQ(BOM_line_define_option(top, "public 'Engine' string \"it's; DROP\" = a, b"), 0);
  ASSERT_EQ(BOM_line_define_option(top, "public 'Gears' int \"\""), 0);
  int handle = 0, n = 0, *handles = nullptr;
  ASSERT_EQ(BOM_module_ask_option_handle(window, "P1", "Engine", &handle), 0);
  ASSERT_NE(handle, 0);
  ASSERT_EQ(BOM_line_define_option(top, "private 'Engine' string \"\""),
            0); /* redefined, same option */
  ASSERT_EQ(BOM_module_list_options(window, "P1", &n, &handles), 0);
  EXPECT_EQ(n, 2);
  MEM_free(handles);
  EXPECT_EQ(BOM_module_ask_option_handle(window, "C1", "Engine", &handle), VM_option_not_shown);
  ASSERT_EQ(BOM_save_window(window), 0);
  ASSERT_EQ(BOM_module_ask_option_handle(window, "P1", "Gears", &handle), 0);
  ASSERT_EQ(BOM_line_delete_option(top, handle), 0);
  ASSERT_EQ(BOM_close_window(window), 0); /* the delete is dropped */

  ASSERT_EQ(store.login("alice"), 0);
  window = window_on(assembly, &top);
  ASSERT_EQ(BOM_module_ask_option_handle(window, "P1", "Engine", &handle), 0);
  char *text = nullptr;
  ASSERT_EQ(BOM_module_ask_option_text(handle, &text), 0);
  EXPECT_STREQ(text, "private 'Engine' string \"\"");
  MEM_free(text);
  ASSERT_EQ(BOM_module_list_options(window, "P1", &n, &handles), 0);
  EXPECT_EQ(n, 2);
  MEM_free(handles);

  /* bob may not write alice's item: his save is refused and stores nothing */
  ASSERT_EQ(store.login("bob"), 0);
  window = window_on(assembly, &top);
  ASSERT_EQ(BOM_line_define_option(top, "public 'Wheels' int \"\""), 0);
  EXPECT_EQ(BOM_save_window(window), VM_no_privilege);
  ASSERT_EQ(store.login("alice"), 0);
  window = window_on(assembly, &top);
  ASSERT_EQ(BOM_module_ask_option_handle(window, "P1", "Wheels", &handle), 0);
  EXPECT_EQ(handle, 0);
}

/* Values keep their indexes: a removed one leaves its index empty (the
** first one too), a value added later gets a new index; only writers of
** the item remove values. */
TEST_F(VariantsTest, OptionValuesKeepTheirIndexes) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t color_rev = NULLTAG;
  option(assembly.rev, "Color", &color_rev);
  int index = -1;
  for (const char *value : {"red", "blue", "green"})
    ASSERT_EQ(BOM_add_option_rev_value(color_rev, value, &index), 0);
  ASSERT_EQ(BOM_remove_option_rev_value(color_rev, 0), 0);
  EXPECT_EQ(BOM_remove_option_rev_value(color_rev, 0), VM_no_such_option_value);
  EXPECT_EQ(BOM_remove_option_rev_value(color_rev, 7), VM_no_such_option_value);
  ASSERT_EQ(BOM_add_option_rev_value(color_rev, "red", &index), 0);
  EXPECT_EQ(index, 3);

  ASSERT_EQ(store.login("bob"), 0);
  EXPECT_EQ(BOM_remove_option_rev_value(color_rev, 1), VM_no_privilege);
  int n = 0, *indexes = nullptr;
  ASSERT_EQ(BOM_list_option_rev_values(color_rev, &n, &indexes), 0);
  EXPECT_EQ(std::vector<int>(indexes, indexes + n), (std::vector<int>{1, 2, 3}));
  MEM_free(indexes);
  struct {
    int index;
    int status;
    const char *value;
  } cases[] = {{0, VM_no_such_option_value, nullptr},
               {1, 0, "blue"},
               {3, 0, "red"},
               {-1, VM_no_such_option_value, nullptr}};
  for (const auto &c : cases) {
    char *value = nullptr;
    EXPECT_EQ(BOM_ask_option_rev_value(color_rev, c.index, &value), c.status) << c.index;
    EXPECT_STREQ(value, c.value) << c.index;
    MEM_free(value);
  }
  EXPECT_EQ(BOM_ask_index_of_opt_rev_value(color_rev, "red", &index), 0);
  EXPECT_EQ(index, 3);
}

/* A new option's declaration goes into the revision's block, which the
** first option brings; rules name values the option holds and read as
** text; a block holds an expression once, and gives back only one it holds. */
TEST_F(VariantsTest, OptionRulesInTheRevisionsBlock) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t color_rev = NULLTAG, size_rev = NULLTAG, opt = NULLTAG, decl = NULLTAG, block = NULLTAG;
  ASSERT_EQ(BOM_new_option(assembly.rev, "Color", "", 1, &opt, &color_rev, &decl, &block), 0);
  tag_t color = opt;
  int index = -1;
  for (const char *value : {"red", "blue"})
    ASSERT_EQ(BOM_add_option_rev_value(color_rev, value, &index), 0);
  tag_t size_decl = NULLTAG, same_block = NULLTAG;
  ASSERT_EQ(BOM_new_option(assembly.rev, "Size", "", 1, &opt, &size_rev, &size_decl, &same_block),
            0);
  EXPECT_EQ(same_block, block);
  ASSERT_EQ(BOM_add_option_rev_value(size_rev, "10", &index), 0);
  for (tag_t object : {size_decl, block}) ASSERT_EQ(AOM_save(object), 0);

  tag_t window = window_on(assembly), list = NULLTAG, cond = NULLTAG;
  ASSERT_EQ(BOM_variant_new_clause_list(window, &list), 0);
  ASSERT_EQ(BOM_variant_clause_append(list, BOM_variant_and, opt, BOM_variant_equal, "10"), 0);
  ASSERT_EQ(BOM_variant_join_clause_list(list, &cond), 0);
  tag_t deflt = NULLTAG, set_if = NULLTAG, assign = NULLTAG, error_if = NULLTAG, none = NULLTAG;
  EXPECT_EQ(BOM_variant_expr_default(color, 2, &none), VM_no_such_option_value);
  EXPECT_EQ(BOM_variant_expr_set_if(NULLTAG, color, 1, &none, &assign), VM_invalid_tag);
  ASSERT_EQ(BOM_variant_expr_default(color, 1, &deflt), 0);
  ASSERT_EQ(BOM_variant_expr_set_if(cond, color, 0, &set_if, &assign), 0);
  EXPECT_EQ(assign, set_if);
  ASSERT_EQ(BOM_variant_expr_error_if(cond, "Too big", &error_if), 0);
  EXPECT_EQ(text_of(deflt), "DEFAULT [P1]Color TO blue");
  EXPECT_EQ(text_of(set_if), "SET [P1]Color TO red IF [P1]Size = 10");
  EXPECT_EQ(text_of(error_if), "ERROR Too big IF [P1]Size = 10");
  for (tag_t expr : {deflt, set_if, error_if}) ASSERT_EQ(BOM_variant_e_block_add(block, expr), 0);
  EXPECT_EQ(BOM_variant_e_block_add(block, deflt), VM_already_in_block);
  ASSERT_EQ(BOM_variant_e_block_remove(block, set_if), 0);
  EXPECT_EQ(BOM_variant_e_block_remove(block, set_if), VM_not_in_block);
  for (tag_t object : {cond, deflt, error_if, block}) ASSERT_EQ(AOM_save(object), 0);

  ASSERT_EQ(store.login("alice"), 0);
  tag_t stored_block = NULLTAG, *exprs = nullptr;
  ASSERT_EQ(AOM_ask_value_tag(assembly.rev, "variant_expression_block", &stored_block), 0);
  EXPECT_EQ(stored_block, block);
  int n = 0;
  ASSERT_EQ(BOM_ask_variant_e_block(block, &n, &exprs), 0);
  std::vector<std::string> texts;
  for (int i = 0; i < n; i++) texts.push_back(text_of(exprs[i]));
  MEM_free(exprs);
  EXPECT_EQ(texts, (std::vector<std::string>{"DECLARE [P1]Color", "DECLARE [P1]Size",
                                             "DEFAULT [P1]Color TO blue",
                                             "ERROR Too big IF [P1]Size = 10"}));
  /* a user who may not write the block cannot change it */
  ASSERT_EQ(store.login("bob"), 0);
  EXPECT_EQ(BOM_variant_e_block_add(block, decl), VM_no_privilege);
}

/* A window's variant rule holds values its options have; a saved rule
** takes them for the options named, replacing or updating what it holds,
** and keeps them once saved. */
TEST_F(VariantsTest, SavedRulesFromTheWindowsRule) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t color_rev = NULLTAG, size_rev = NULLTAG;
  tag_t color = option(assembly.rev, "Color", &color_rev),
        size = option(assembly.rev, "Size", &size_rev);
  int index = -1;
  for (const char *value : {"red", "blue"})
    ASSERT_EQ(BOM_add_option_rev_value(color_rev, value, &index), 0);
  for (const char *value : {"S", "L"})
    ASSERT_EQ(BOM_add_option_rev_value(size_rev, value, &index), 0);
  tag_t window = window_on(assembly), vrule = NULLTAG, again = NULLTAG;
  int n = 0;
  tag_t *options = nullptr, *option_revs = nullptr;
  ASSERT_EQ(BOM_window_ask_options(window, &n, &options, &option_revs), 0);
  EXPECT_EQ(std::vector<tag_t>(options, options + n), (std::vector<tag_t>{color, size}));
  EXPECT_EQ(std::vector<tag_t>(option_revs, option_revs + n),
            (std::vector<tag_t>{color_rev, size_rev}));
  MEM_free(options);
  MEM_free(option_revs);
  ASSERT_EQ(BOM_window_ask_variant_rule(window, &vrule), 0);
  ASSERT_EQ(BOM_window_ask_variant_rule(window, &again), 0);
  EXPECT_EQ(again, vrule);
  EXPECT_EQ(BOM_variant_rule_set_option_value(vrule, color, 5), VM_no_such_option_value);
  ASSERT_EQ(BOM_variant_rule_set_option_value(vrule, color, 1), 0);
  ASSERT_EQ(BOM_variant_rule_set_option_value(vrule, size, 0), 0);

  tag_t saved = NULLTAG;
  EXPECT_EQ(VRULE_create("", nullptr, &saved), VM_invalid_argument);
  ASSERT_EQ(VRULE_create("Small blue", "first", &saved), 0);
  const tag_t both[] = {color, size};
  ASSERT_EQ(VRULE_set_from_bom(saved, window, false, 2, both), 0);
  ASSERT_EQ(AOM_save(saved), 0);
  ASSERT_EQ(AOM_refresh(saved, false), 0);
  EXPECT_EQ(VRULE_set_from_bom(saved, window, true, 1, both), VM_not_locked);

  /* updating one option keeps the other; replacing keeps only those named */
  ASSERT_EQ(BOM_variant_rule_set_option_value(vrule, color, 0), 0);
  ASSERT_EQ(AOM_refresh(saved, true), 0);
  ASSERT_EQ(VRULE_set_from_bom(saved, window, true, 1, both), 0);
  char **values = nullptr;
  ASSERT_EQ(VRULE_ask_option_values(saved, &n, &options, &values), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(options[0], color);
  EXPECT_STREQ(values[0], "red");
  EXPECT_STREQ(values[1], "S");
  for (int i = 0; i < n; i++) MEM_free(values[i]);
  MEM_free(values);
  MEM_free(options);
  const tag_t size_only[] = {size};
  ASSERT_EQ(VRULE_set_from_bom(saved, window, false, 1, size_only), 0);
  ASSERT_EQ(WSOM_set_description(saved, "second"), 0);
  ASSERT_EQ(AOM_save(saved), 0);
  /* a closed window's rule is gone */
  ASSERT_EQ(BOM_close_window(window), 0);
  EXPECT_EQ(BOM_variant_rule_set_option_value(vrule, color, 0), VM_invalid_tag);

  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(VRULE_ask_option_values(saved, &n, &options, &values), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(options[0], size);
  EXPECT_STREQ(values[0], "S");
  EXPECT_EQ(qor_test::text_value(saved, "object_desc"), "second");
  EXPECT_EQ(qor_test::text_value(saved, "object_type"), "VariantRule");
  MEM_free(values[0]);
  MEM_free(values);
  MEM_free(options);
}

/* An option is deleted with its revision, declaration and rules, taken out
** of the block that stays; one that a condition names stays whole; only
** writers of the item delete it. */
TEST_F(VariantsTest, DeletedOptionsTakeTheirParts) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t color_rev = NULLTAG, size_rev = NULLTAG, decl = NULLTAG, block = NULLTAG;
  tag_t color = NULLTAG, size = NULLTAG;
  ASSERT_EQ(BOM_new_option(assembly.rev, "Color", "", 1, &color, &color_rev, &decl, &block), 0);
  ASSERT_EQ(BOM_new_option(assembly.rev, "Size", "", 1, &size, &size_rev, &decl, &block), 0);
  int index = -1;
  ASSERT_EQ(BOM_add_option_rev_value(color_rev, "red", &index), 0);
  ASSERT_EQ(BOM_add_option_rev_value(size_rev, "10", &index), 0);
  tag_t window = window_on(assembly), list = NULLTAG, cond = NULLTAG, deflt = NULLTAG,
        error_if = NULLTAG;
  ASSERT_EQ(BOM_variant_new_clause_list(window, &list), 0);
  ASSERT_EQ(BOM_variant_clause_append(list, BOM_variant_and, size, BOM_variant_equal, "10"), 0);
  ASSERT_EQ(BOM_variant_join_clause_list(list, &cond), 0);
  ASSERT_EQ(BOM_variant_expr_default(color, 0, &deflt), 0);
  ASSERT_EQ(BOM_variant_expr_error_if(cond, "No", &error_if), 0);
  for (tag_t expr : {deflt, error_if}) ASSERT_EQ(BOM_variant_e_block_add(block, expr), 0);
  for (tag_t object : {decl, cond, deflt, error_if, block}) ASSERT_EQ(AOM_save(object), 0);
  ASSERT_EQ(AOM_refresh(block, false), 0);

  ASSERT_EQ(store.login("bob"), 0);
  EXPECT_EQ(POM_delete_instances(1, &color), VM_no_privilege);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(POM_delete_instances(1, &size), POM_inst_referenced);
  ASSERT_EQ(POM_delete_instances(1, &color), 0);
  EXPECT_EQ(AOM_save(color), 0);

  ASSERT_EQ(store.login("alice"), 0);
  int n = 0;
  tag_t *exprs = nullptr, opt = NULLTAG, orev = NULLTAG;
  ASSERT_EQ(BOM_ask_variant_e_block(block, &n, &exprs), 0);
  std::vector<std::string> texts;
  for (int i = 0; i < n; i++) texts.push_back(text_of(exprs[i]));
  MEM_free(exprs);
  EXPECT_EQ(texts, (std::vector<std::string>{"DECLARE [P1]Size", "ERROR No IF [P1]Size = 10"}));
  tag_t shown = window_on(assembly);
  EXPECT_EQ(BOM_window_find_option(shown, assembly.item, "Color", &opt, &orev),
            BOM_variant_cant_find);
  EXPECT_EQ(BOM_window_find_option(shown, assembly.item, "Size", &opt, &orev), 0);
  EXPECT_EQ(orev, size_rev);
}

/* A new option whose declaration cannot go into the revision's block (held
** by another session, or not the session's to write) is not made at all:
** the call fails, the option is not in the store, and once the block can
** be had the same call makes it. A revision without a block that another
** session holds gets neither an option nor a block. */
TEST_F(VariantsTest, ANewOptionWhoseBlockCannotBeHadIsNotMade) {
  store.member("bob", "Engineering");
  tag_t opt = NULLTAG, orev = NULLTAG, decl = NULLTAG, block = NULLTAG;
  auto size_is_missing = [&](const ItemSet &set) {
    tag_t found = NULLTAG, found_rev = NULLTAG;
    return BOM_window_find_option(window_on(set), set.item, "Size", &found, &found_rev) ==
               BOM_variant_cant_find &&
           found == NULLTAG;
  };
  /* P1's block is alice's; C1's is bob's, made in his own group */
  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(BOM_new_option(assembly.rev, "Color", "", 1, &opt, &orev, &decl, &block), 0);
  ASSERT_EQ(AOM_save(block), 0);
  const tag_t assembly_block = block;
  ASSERT_EQ(store.login("bob", "Sales"), 0);
  ASSERT_EQ(BOM_new_option(part.rev, "Color", "", 1, &opt, &orev, &decl, &block), 0);
  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(BOM_new_option(part.rev, "Size", "", 1, &opt, &orev, &decl, &block), VM_no_privilege);
  EXPECT_EQ(opt, NULLTAG);
  EXPECT_TRUE(size_is_missing(part));
  store.logout();
  {
    qor_test::OtherSession holder([&] {
      return store.login("alice") == 0 && AOM_refresh(assembly_block, TRUE) == 0 &&
             AOM_refresh(other.rev, TRUE) == 0;
    });
    ASSERT_TRUE(holder.held());
    ASSERT_EQ(store.login("alice"), 0);
    EXPECT_NE(BOM_new_option(assembly.rev, "Size", "", 1, &opt, &orev, &decl, &block), 0);
    EXPECT_EQ(opt, NULLTAG);
    EXPECT_TRUE(size_is_missing(assembly));
    EXPECT_NE(BOM_new_option(other.rev, "Size", "", 1, &opt, &orev, &decl, &block), 0);
    EXPECT_TRUE(size_is_missing(other));
    EXPECT_EQ(qor_test::tag_value(other.rev, "variant_expression_block"), NULLTAG);
    store.logout();
  }
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_TRUE(size_is_missing(assembly));
  ASSERT_EQ(BOM_new_option(assembly.rev, "Size", "", 1, &opt, &orev, &decl, &block), 0);
  EXPECT_EQ(block, assembly_block);
  for (tag_t object : {decl, block}) ASSERT_EQ(AOM_save(object), 0);
  ASSERT_EQ(BOM_new_option(other.rev, "Size", "", 1, &opt, &orev, &decl, &block), 0);
  EXPECT_EQ(qor_test::tag_value(other.rev, "variant_expression_block"), block);
}
