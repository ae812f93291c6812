/*
** BOM_: legacy options and their values, clause lists, variant expressions
** and expression blocks.
**
** Options, option revisions, expressions and blocks are store objects
** (62_variants.txt): an option and its option revision are stored by the
** call that makes or changes them; expressions and blocks are new objects
** of the session until AOM_save stores them. A clause list is a runtime
** object kept in the table below by its tag: entries of clauses and of the
** closing brackets that each bracket group adds. Joining a list copies its
** entries into a condition expression as parallel lists.
*/
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bom_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

/* The kinds of variant expressions. */
enum VariantExprKind {
  EXPR_CONDITION = 1,
  EXPR_LOAD_IF = 2,
  EXPR_DEFAULT = 3,
  EXPR_SET_IF = 4,
  EXPR_ERROR_IF = 5,
  EXPR_DECLARE = 6
};

/* The most characters of a clause value and of an option name. */
static const size_t kValueMax = 128;
static const size_t kOptionNameMax = 32;

/* One entry of a clause list: a clause with the number of brackets that
** open in front of it, or (brackets -1) a closing bracket. */
struct ClauseEntry {
  int join = 0;
  tag_t option = NULLTAG;
  int op = 0;
  std::string value;
  int brackets = 0;
};

struct ClauseList {
  tag_t window = NULLTAG;
  std::vector<ClauseEntry> entries;
};

static std::map<tag_t, ClauseList> g_clause_lists;

/* The clause list of a tag of this session; null for any other tag (an
** entry left from an earlier session is dropped). */
static ClauseList *find_clause_list(tag_t tag) {
  auto found = g_clause_lists.find(tag);
  if (found == g_clause_lists.end()) return nullptr;
  tag_t class_id = NULLTAG;
  if (store_class_of(tag, &class_id) != 0 || class_id != store_find_class("VariantClauseList")) {
    g_clause_lists.erase(found);
    return nullptr;
  }
  return &found->second;
}

/* The operators by code, with their text. */
struct OperatorText {
  int op;
  const char *text;
};
static const OperatorText kOperators[] = {
    {BOM_variant_equal, "="}, {BOM_variant_not_equal, "!="},     {BOM_variant_greater, ">"},
    {BOM_variant_less, "<"},  {BOM_variant_greater_equal, ">="}, {BOM_variant_less_equal, "<="},
};

static const char *operator_text(int op) {
  for (const OperatorText &entry : kOperators)
    if (entry.op == op) return entry.text;
  return nullptr;
}

/* A new unsaved object of the class with the values by attribute name; the
** object is discarded when a value is refused. */
static int new_object(const char *class_name, const std::vector<std::pair<const char *, StoreValues>> &values,
                      tag_t *object) {
  *object = NULLTAG;
  tag_t class_id = store_find_class(class_name);
  tag_t made = NULLTAG;
  if (int status = store_create_instance(class_id, &made)) return status;
  for (const auto &value : values) {
    int status = store_set(made, store_find_attr(class_id, value.first), value.second);
    if (status == 0) continue;
    store_unload(made);
    return status;
  }
  *object = made;
  return 0;
}

/* A stored block taken with the modify lock, so that its expressions can
** change (WRITE access needed); a new or held one as it is. */
static int hold_block(tag_t block) {
  StoreLoadState load = store_load_state(block);
  if (load.is_new || load.locked) return 0;
  if (!session_may_write(block)) return VM_no_privilege;
  return store_load(block, store_find_class("VariantExprBlock"), POM_modify_lock);
}

/* The block's expressions (the block held), after checking both tags. */
static int block_exprs(tag_t block, tag_t expr, StoreValues *values) {
  values->clear();
  if (!object_is_a(block, "VariantExprBlock") || !object_is_a(expr, "VariantExpression")) return VM_invalid_tag;
  if (int status = hold_block(block)) return status;
  return store_get_by_name(block, "expressions", values);
}

static int put_block_exprs(tag_t block, const StoreValues &values) {
  return store_set(block, store_find_attr(store_find_class("VariantExprBlock"), "expressions"), values);
}

/* A block as it was before a call that held it and then failed: a lock
** the call took is given back with the change it made, and a block held or
** new before gets back the expressions it had (when the call changed them). */
static void give_back_block(tag_t block, const StoreLoadState &before, const StoreValues *exprs_before) {
  if (block == NULLTAG) return;
  if (before.is_new || before.locked) {
    if (exprs_before != nullptr) put_block_exprs(block, *exprs_before);
  } else if (before.loaded) {
    store_refresh(block, store_find_class("VariantExprBlock"), POM_no_lock);
  } else {
    store_unload(block);
  }
}

/* Appends an expression the block does not hold yet. */
static int add_to_block(tag_t block, tag_t expr) {
  StoreValues values;
  if (int status = block_exprs(block, expr, &values)) return status;
  for (const StoreValue &value : values)
    if (!value.is_null && (tag_t)value.number == expr) return VM_already_in_block;
  values.push_back(value_of_number(expr));
  return put_block_exprs(block, values);
}

/* ---------- legacy options ---------- */

/* The item's option of that name; NULLTAG when none. */
static int option_of_item(tag_t item, const char *name, tag_t *option) {
  *option = NULLTAG;
  std::vector<tag_t> options;
  if (int status = find_all_by_ref("VariantOption", "item", item, &options)) return status;
  for (tag_t found : options) {
    if (text_attr(found, "name") != name) continue;
    *option = found;
    break;
  }
  return 0;
}

/* The option revision of an option; NULLTAG when none. */
static int option_rev_of(tag_t option, tag_t *option_rev) {
  *option_rev = NULLTAG;
  std::vector<tag_t> revs;
  if (int status = find_all_by_ref("VariantOptionRev", "option", option, &revs)) return status;
  if (!revs.empty()) *option_rev = revs[0];
  return 0;
}

/* The option revision's value places, after checking the tag. */
static int option_rev_values(tag_t option_rev, StoreValues *values) {
  values->clear();
  if (!object_is_a(option_rev, "VariantOptionRev")) return VM_invalid_tag;
  return store_get_by_name(option_rev, "values", values);
}

static bool holds_value_at(const StoreValues &values, int index) {
  return index >= 0 && (size_t)index < values.size() && !values[(size_t)index].is_null;
}

int BOM_window_find_option(tag_t window, tag_t item, const char *name, tag_t *option, tag_t *option_rev) {
  if (option) *option = NULLTAG;
  if (option_rev) *option_rev = NULLTAG;
  if (int status = need_store()) return status;
  if (!bom_window_exists(window)) return store_fail(VM_invalid_tag);
  if (name == nullptr || option == nullptr || option_rev == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(item, "Item")) return store_fail(VM_invalid_tag);
  if (!bom_window_shows_item(window, item)) return store_fail(VM_option_not_shown);
  tag_t found = NULLTAG, found_rev = NULLTAG;
  if (int status = option_of_item(item, name, &found)) return store_fail(status);
  if (found == NULLTAG) return store_fail(BOM_variant_cant_find);
  if (int status = option_rev_of(found, &found_rev)) return store_fail(status);
  *option = found;
  *option_rev = found_rev;
  return 0;
}

int BOM_new_option(tag_t rev, const char *name, const char *desc, int mode, tag_t *option, tag_t *option_rev,
                   tag_t *var_expr, tag_t *expr_block) {
  for (tag_t *out : {option, option_rev, var_expr, expr_block})
    if (out) *out = NULLTAG;
  if (int status = need_store()) return status;
  if (option == nullptr || option_rev == nullptr || var_expr == nullptr || expr_block == nullptr || name == nullptr ||
      *name == '\0' || mode != 1)
    return store_fail(VM_invalid_argument);
  if (!object_is_a(rev, "ItemRevision")) return store_fail(VM_invalid_tag);
  if (std::string(name).size() > kOptionNameMax || (desc && std::string(desc).size() > 240))
    return store_fail(VM_value_too_long);
  if (tag_attr(rev, "owning_site") != NULLTAG) return store_fail(AOM_save_at_other_site);
  if (!session_may_write(rev)) return store_fail(VM_no_privilege);
  tag_t item = tag_attr(rev, "items_tag"), taken = NULLTAG;
  if (int status = option_of_item(item, name, &taken)) return store_fail(status);
  if (taken != NULLTAG) return store_fail(VM_option_name_taken);

  /* what the call changes beside the objects it makes is checked first: the
  ** block the revision has must be held by this session, a revision without
  ** one must not be another session's to change */
  tag_t block = tag_attr(rev, "variant_expression_block");
  const StoreLoadState block_before = block != NULLTAG ? store_load_state(block) : StoreLoadState();
  StoreValues exprs_before;
  int status = block != NULLTAG ? hold_block(block) : store_locked_elsewhere(rev);
  if (status == 0 && block != NULLTAG) status = store_get_by_name(block, "expressions", &exprs_before);
  if (status != 0) {
    give_back_block(block, block_before, nullptr);
    return store_fail(status);
  }

  /* the option, its revision and its declaration reach the store together
  ** or not at all: a block the revision has is left locked with the
  ** declaration pending, for the caller to save; a new one is stored with
  ** it and set on the revision, last */
  tag_t option_class = store_find_class("VariantOption"), rev_class = store_find_class("VariantOptionRev");
  tag_t made = NULLTAG, made_rev = NULLTAG, declare = NULLTAG, new_block = NULLTAG;
  {
    StoreTransaction tx;
    status = tx.ok() ? 0 : VM_store_error;
    if (status == 0)
      status =
          store_insert_object(option_class,
                              {{store_find_attr(option_class, "item"), {value_of_number(item)}},
                               {store_find_attr(option_class, "name"), {value_of_text(name)}},
                               {store_find_attr(option_class, "description"), {value_of_text(desc ? desc : "")}}},
                              &made);
    if (status == 0)
      status =
          store_insert_object(rev_class, {{store_find_attr(rev_class, "option"), {value_of_number(made)}}}, &made_rev);
    if (status == 0)
      status = new_object("VariantExpression",
                          {{"kind", {value_of_number(EXPR_DECLARE)}}, {"option", {value_of_number(made)}}}, &declare);
    if (status == 0 && block != NULLTAG) status = add_to_block(block, declare);
    if (status == 0 && block == NULLTAG) {
      status = new_object("VariantExprBlock", {{"expressions", {value_of_number(declare)}}}, &new_block);
      if (status == 0) status = store_save_objects({declare, new_block}, false);
      if (status == 0) status = store_put_committed(rev, "variant_expression_block", {value_of_number(new_block)});
    }
    if (status == 0) status = tx.commit();
  }
  if (status != 0) {
    /* nothing of the call stays: its objects were rolled back with it */
    for (tag_t object : {declare, new_block})
      if (object != NULLTAG) store_unload(object);
    give_back_block(block, block_before, &exprs_before);
    return store_fail(status);
  }
  *option = made;
  *option_rev = made_rev;
  *var_expr = declare;
  *expr_block = block != NULLTAG ? block : new_block;
  return 0;
}

/* The index of the value among the option revision's values; -1 when it
** has none. */
static int index_of_value(tag_t option_rev, const char *value, StoreValues *values, int *index) {
  *index = -1;
  if (int status = store_get_by_name(option_rev, "values", values)) return status;
  for (size_t i = 0; i < values->size(); i++) {
    if ((*values)[i].is_null || (*values)[i].text != value) continue;
    *index = (int)i;
    break;
  }
  return 0;
}

int BOM_ask_index_of_opt_rev_value(tag_t option_rev, const char *value, int *index) {
  if (index) *index = -1;
  if (int status = injected_failure("BOM_ask_index_of_opt_rev_value")) return status;
  if (int status = need_store()) return status;
  if (value == nullptr || index == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(option_rev, "VariantOptionRev")) return store_fail(VM_invalid_tag);
  StoreValues values;
  int status = index_of_value(option_rev, value, &values, index);
  return status == 0 ? 0 : store_fail(status);
}

int BOM_add_option_rev_value(tag_t option_rev, const char *value, int *index) {
  if (index) *index = -1;
  if (int status = need_store()) return status;
  if (value == nullptr || index == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(option_rev, "VariantOptionRev")) return store_fail(VM_invalid_tag);
  if (std::string(value).size() > kValueMax) return store_fail(VM_value_too_long);
  tag_t item = tag_attr(tag_attr(option_rev, "option"), "item");
  if (!session_may_write(item)) return store_fail(VM_no_privilege);
  StoreValues values;
  if (int status = index_of_value(option_rev, value, &values, index)) return store_fail(status);
  if (*index >= 0) return store_fail(BOM_duplicate_variant_value);
  values.push_back(value_of_text(value));
  if (int status = store_put_committed(option_rev, "values", values)) return store_fail(status);
  *index = (int)values.size() - 1;
  return 0;
}

int BOM_ask_option_data(tag_t option, tag_t *owner_item, char **name, char **desc) {
  if (owner_item) *owner_item = NULLTAG;
  if (name) *name = nullptr;
  if (desc) *desc = nullptr;
  if (int status = need_store()) return status;
  if (owner_item == nullptr || name == nullptr || desc == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(option, "VariantOption")) return store_fail(VM_invalid_tag);
  *owner_item = tag_attr(option, "item");
  *name = mem_text(text_attr(option, "name"));
  *desc = mem_text(text_attr(option, "description"));
  return 0;
}

/* ---------- clause lists ---------- */

int BOM_variant_new_clause_list(tag_t window, tag_t *clause_list) {
  if (clause_list) *clause_list = NULLTAG;
  if (int status = need_store()) return status;
  if (clause_list == nullptr) return store_fail(VM_invalid_argument);
  if (!bom_window_exists(window)) return store_fail(VM_invalid_tag);
  tag_t tag = NULLTAG;
  if (int status = store_create_runtime("VariantClauseList", &tag)) return store_fail(status);
  /* a fresh list: a tag of an earlier session may have left an entry */
  ClauseList fresh;
  fresh.window = window;
  g_clause_lists[tag] = fresh;
  *clause_list = tag;
  return 0;
}

int BOM_variant_clause_append(tag_t clause_list, int join, tag_t option, int op, const char *value) {
  if (int status = need_store()) return status;
  ClauseList *list = find_clause_list(clause_list);
  if (list == nullptr || !object_is_a(option, "VariantOption")) return store_fail(VM_invalid_tag);
  if ((join != BOM_variant_and && join != BOM_variant_or) || operator_text(op) == nullptr || value == nullptr ||
      std::string(value).size() > kValueMax)
    return store_fail(VM_bad_clause);
  ClauseEntry entry;
  entry.join = join;
  entry.option = option;
  entry.op = op;
  entry.value = value;
  list->entries.push_back(entry);
  return 0;
}

int BOM_variant_clause_toggle_brackets(tag_t clause_list, int n, const int *clause_ids) {
  if (int status = need_store()) return status;
  ClauseList *list = find_clause_list(clause_list);
  if (list == nullptr) return store_fail(VM_invalid_tag);
  if (n < 1 || clause_ids == nullptr) return store_fail(VM_bad_bracket_group);
  const int size = (int)list->entries.size();
  for (int i = 0; i < n; i++) {
    if (clause_ids[i] < 0 || clause_ids[i] >= size) return store_fail(VM_bad_bracket_group);
    if (i > 0 && clause_ids[i] != clause_ids[i - 1] + 1) return store_fail(VM_bad_bracket_group);
  }
  ClauseEntry &first = list->entries[clause_ids[0]];
  if (first.brackets < 0) return store_fail(VM_bad_bracket_group);
  first.brackets++;
  ClauseEntry close;
  close.brackets = -1;
  list->entries.insert(list->entries.begin() + clause_ids[n - 1] + 1, close);
  return 0;
}

int BOM_variant_join_clause_list(tag_t clause_list, tag_t *condition) {
  if (condition) *condition = NULLTAG;
  if (int status = need_store()) return status;
  if (condition == nullptr) return store_fail(VM_invalid_argument);
  ClauseList *list = find_clause_list(clause_list);
  if (list == nullptr) return store_fail(VM_invalid_tag);
  if (list->entries.empty()) return store_fail(VM_empty_clause_list);
  StoreValues joins, options, operators, values, brackets;
  for (const ClauseEntry &entry : list->entries) {
    joins.push_back(value_of_number(entry.join));
    StoreValue option;
    if (entry.option != NULLTAG) option = value_of_number(entry.option);
    options.push_back(option);
    operators.push_back(value_of_number(entry.op));
    values.push_back(value_of_text(entry.value));
    brackets.push_back(value_of_number(entry.brackets));
  }
  int status = new_object("VariantExpression",
                          {{"kind", {value_of_number(EXPR_CONDITION)}},
                           {"clause_joins", joins},
                           {"clause_options", options},
                           {"clause_operators", operators},
                           {"clause_values", values},
                           {"clause_brackets", brackets}},
                          condition);
  return status == 0 ? 0 : store_fail(status);
}

int BOM_variant_delete_clause_list(tag_t clause_list) {
  if (int status = need_store()) return status;
  if (find_clause_list(clause_list) == nullptr) return store_fail(VM_invalid_tag);
  g_clause_lists.erase(clause_list);
  store_delete_runtime(clause_list);
  return 0;
}

/* ---------- expressions and blocks ---------- */

static bool is_expression_of_kind(tag_t expr, int kind) {
  if (!object_is_a(expr, "VariantExpression")) return false;
  StoreValues values;
  return store_get_by_name(expr, "kind", &values) == 0 && !values.empty() && values[0].number == kind;
}

int BOM_variant_expr_load_if(tag_t condition, tag_t *expr) {
  if (expr) *expr = NULLTAG;
  if (int status = need_store()) return status;
  if (expr == nullptr) return store_fail(VM_invalid_argument);
  if (!is_expression_of_kind(condition, EXPR_CONDITION)) return store_fail(VM_invalid_tag);
  int status =
      new_object("VariantExpression",
                 {{"kind", {value_of_number(EXPR_LOAD_IF)}}, {"condition_expr", {value_of_number(condition)}}}, expr);
  return status == 0 ? 0 : store_fail(status);
}

/* An option as the data file names it: "[<item id>]<name>", the name in
** double quotes when it holds a blank. */
static std::string option_as_text(tag_t option) {
  std::string name = text_attr(option, "name");
  if (name.find(' ') != std::string::npos) name = "\"" + name + "\"";
  return "[" + text_attr(tag_attr(option, "item"), "item_id") + "]" + name;
}

/* The clauses of a condition expression in the data file's syntax. */
static int condition_as_text(tag_t condition, std::string *text) {
  text->clear();
  StoreValues joins, options, operators, values, brackets;
  for (auto read : {std::make_pair("clause_joins", &joins), std::make_pair("clause_options", &options),
                    std::make_pair("clause_operators", &operators), std::make_pair("clause_values", &values),
                    std::make_pair("clause_brackets", &brackets)}) {
    if (int status = store_get_by_name(condition, read.first, read.second)) return status;
  }
  bool first = true;
  for (size_t i = 0; i < brackets.size(); i++) {
    if (brackets[i].number < 0) {
      *text += ")";
      continue;
    }
    if (!first) *text += joins[i].number == BOM_variant_or ? " | " : " & ";
    first = false;
    text->append((size_t)brackets[i].number, '(');
    const char *op = operator_text((int)operators[i].number);
    *text += option_as_text((tag_t)options[i].number) + " " + (op ? op : "?") + " " + values[i].text;
  }
  return 0;
}

/* The value an expression's index names in its option's revision; "" when
** that value has been removed since. */
static std::string rule_value_text(tag_t expr) {
  tag_t option_rev = NULLTAG;
  StoreValues index, values;
  if (option_rev_of(tag_attr(expr, "option"), &option_rev) != 0 ||
      store_get_by_name(expr, "value_index", &index) != 0 || index.empty() ||
      option_rev_values(option_rev, &values) != 0 || !holds_value_at(values, (int)index[0].number))
    return "";
  return values[(size_t)index[0].number].text;
}

/* The text of an expression by its kind. */
static int expression_text(tag_t expr, std::string *text) {
  text->clear();
  StoreValues kind;
  if (!object_is_a(expr, "VariantExpression") || store_get_by_name(expr, "kind", &kind) != 0 || kind.empty())
    return VM_invalid_tag;
  std::string condition;
  tag_t condition_expr = tag_attr(expr, "condition_expr");
  if (condition_expr != NULLTAG)
    if (int status = condition_as_text(condition_expr, &condition)) return status;
  switch ((int)kind[0].number) {
    case EXPR_CONDITION: return condition_as_text(expr, text);
    case EXPR_LOAD_IF: *text = "LOAD IF " + condition; return 0;
    case EXPR_DECLARE: *text = "DECLARE " + option_as_text(tag_attr(expr, "option")); return 0;
    case EXPR_DEFAULT:
      *text = "DEFAULT " + option_as_text(tag_attr(expr, "option")) + " TO " + rule_value_text(expr);
      return 0;
    case EXPR_SET_IF:
      *text = "SET " + option_as_text(tag_attr(expr, "option")) + " TO " + rule_value_text(expr) + " IF " + condition;
      return 0;
    case EXPR_ERROR_IF: *text = "ERROR " + text_attr(expr, "message") + " IF " + condition; return 0;
    default: return VM_invalid_tag;
  }
}

int BOM_variant_expression_as_text(tag_t expr, char **text) {
  if (text) *text = nullptr;
  if (int status = injected_failure("BOM_variant_expression_as_text")) return status;
  if (int status = need_store()) return status;
  if (text == nullptr) return store_fail(VM_invalid_argument);
  std::string result;
  if (int status = expression_text(expr, &result)) return store_fail(status);
  *text = mem_text(result);
  return 0;
}

int BOM_new_variant_e_block(tag_t *block) {
  if (block) *block = NULLTAG;
  if (int status = need_store()) return status;
  if (block == nullptr) return store_fail(VM_invalid_argument);
  int status = new_object("VariantExprBlock", {}, block);
  return status == 0 ? 0 : store_fail(status);
}

int BOM_set_variant_e_block(tag_t block, int n, const tag_t *exprs) {
  if (int status = need_store()) return status;
  if (!object_is_a(block, "VariantExprBlock")) return store_fail(VM_invalid_tag);
  if (n < 0 || (n > 0 && exprs == nullptr)) return store_fail(VM_invalid_argument);
  StoreValues values;
  for (int i = 0; i < n; i++) {
    if (!object_is_a(exprs[i], "VariantExpression")) return store_fail(VM_invalid_tag);
    values.push_back(value_of_number(exprs[i]));
  }
  tag_t attr = store_find_attr(store_find_class("VariantExprBlock"), "expressions");
  int status = store_set(block, attr, values);
  return status == 0 ? 0 : store_fail(status);
}

int BOM_ask_variant_e_block(tag_t block, int *n, tag_t **exprs) {
  if (n) *n = 0;
  if (exprs) *exprs = nullptr;
  if (int status = injected_failure("BOM_ask_variant_e_block")) return status;
  if (int status = need_store()) return status;
  if (n == nullptr || exprs == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(block, "VariantExprBlock")) return store_fail(VM_invalid_tag);
  StoreValues values;
  if (int status = store_get_by_name(block, "expressions", &values)) return store_fail(status);
  std::vector<tag_t> found;
  for (const StoreValue &value : values)
    if (!value.is_null) found.push_back((tag_t)value.number);
  *n = (int)found.size();
  *exprs = mem_array(found);
  return 0;
}

/* ---------- values of an option revision ---------- */

int BOM_list_option_rev_values(tag_t option_rev, int *n, int **indexes) {
  if (n) *n = 0;
  if (indexes) *indexes = nullptr;
  if (int status = injected_failure("BOM_list_option_rev_values")) return status;
  if (int status = need_store()) return status;
  if (n == nullptr || indexes == nullptr) return store_fail(VM_invalid_argument);
  StoreValues values;
  if (int status = option_rev_values(option_rev, &values)) return store_fail(status);
  std::vector<int> held;
  for (size_t i = 0; i < values.size(); i++)
    if (!values[i].is_null) held.push_back((int)i);
  *n = (int)held.size();
  *indexes = mem_array(held);
  return 0;
}

int BOM_ask_option_rev_value(tag_t option_rev, int index, char **value) {
  if (value) *value = nullptr;
  if (int status = need_store()) return status;
  if (value == nullptr) return store_fail(VM_invalid_argument);
  StoreValues values;
  if (int status = option_rev_values(option_rev, &values)) return store_fail(status);
  if (!holds_value_at(values, index)) return store_fail(VM_no_such_option_value);
  *value = mem_text(values[(size_t)index].text);
  return 0;
}

int BOM_remove_option_rev_value(tag_t option_rev, int index) {
  if (int status = need_store()) return status;
  StoreValues values;
  if (int status = option_rev_values(option_rev, &values)) return store_fail(status);
  if (!holds_value_at(values, index)) return store_fail(VM_no_such_option_value);
  tag_t item = tag_attr(tag_attr(option_rev, "option"), "item");
  if (!session_may_write(item)) return store_fail(VM_no_privilege);
  /* the place stays, empty, so that the other values keep their indexes */
  values[(size_t)index] = StoreValue();
  int status = store_put_committed(option_rev, "values", values);
  return status == 0 ? 0 : store_fail(status);
}

/* ---------- the options and the variant rule of a window ---------- */

int BOM_window_ask_options(tag_t window, int *n, tag_t **options, tag_t **option_revs) {
  if (n) *n = 0;
  if (options) *options = nullptr;
  if (option_revs) *option_revs = nullptr;
  if (int status = injected_failure("BOM_window_ask_options")) return status;
  if (int status = need_store()) return status;
  if (n == nullptr || options == nullptr || option_revs == nullptr) return store_fail(VM_invalid_argument);
  std::vector<tag_t> items;
  if (!bom_window_items(window, &items)) return store_fail(VM_invalid_tag);
  std::vector<tag_t> found, found_revs;
  for (tag_t item : items) {
    std::vector<tag_t> of_item;
    if (int status = find_all_by_ref("VariantOption", "item", item, &of_item)) return store_fail(status);
    for (tag_t option : of_item) {
      tag_t option_rev = NULLTAG;
      if (int status = option_rev_of(option, &option_rev)) return store_fail(status);
      found.push_back(option);
      found_revs.push_back(option_rev);
    }
  }
  *n = (int)found.size();
  *options = mem_array(found);
  *option_revs = mem_array(found_revs);
  return 0;
}

/* A window's variant rule: the value index of each option set in it. */
struct WindowRule {
  tag_t window = NULLTAG;
  std::map<tag_t, int> values;
};
static std::map<tag_t, WindowRule> g_window_rules;

/* The rule of a tag of this session whose window is still open; null for
** any other tag. */
static WindowRule *find_window_rule(tag_t vrule) {
  auto found = g_window_rules.find(vrule);
  if (found == g_window_rules.end()) return nullptr;
  tag_t class_id = NULLTAG;
  if (store_class_of(vrule, &class_id) != 0 || class_id != store_find_class("BOMVariantRule") ||
      !bom_window_exists(found->second.window)) {
    if (class_id == store_find_class("BOMVariantRule")) store_delete_runtime(vrule);
    g_window_rules.erase(found);
    return nullptr;
  }
  return &found->second;
}

/* The rule of an open window; made at the first call. */
static int rule_of_window(tag_t window, tag_t *vrule) {
  *vrule = NULLTAG;
  if (!bom_window_exists(window)) return VM_invalid_tag;
  for (auto &entry : std::map<tag_t, WindowRule>(g_window_rules)) {
    if (entry.second.window != window || find_window_rule(entry.first) == nullptr) continue;
    *vrule = entry.first;
    return 0;
  }
  tag_t made = NULLTAG;
  if (int status = store_create_runtime("BOMVariantRule", &made)) return status;
  WindowRule fresh;
  fresh.window = window;
  g_window_rules[made] = fresh;
  *vrule = made;
  return 0;
}

int BOM_window_ask_variant_rule(tag_t window, tag_t *vrule) {
  if (vrule) *vrule = NULLTAG;
  if (int status = injected_failure("BOM_window_ask_variant_rule")) return status;
  if (int status = need_store()) return status;
  if (vrule == nullptr) return store_fail(VM_invalid_argument);
  int status = rule_of_window(window, vrule);
  return status == 0 ? 0 : store_fail(status);
}

int BOM_variant_rule_set_option_value(tag_t vrule, tag_t option, int value_index) {
  if (int status = need_store()) return status;
  WindowRule *rule = find_window_rule(vrule);
  if (rule == nullptr || !object_is_a(option, "VariantOption")) return store_fail(VM_invalid_tag);
  tag_t option_rev = NULLTAG;
  StoreValues values;
  if (int status = option_rev_of(option, &option_rev)) return store_fail(status);
  if (int status = option_rev_values(option_rev, &values)) return store_fail(status);
  if (!holds_value_at(values, value_index)) return store_fail(VM_no_such_option_value);
  rule->values[option] = value_index;
  return 0;
}

int BOM_variant_rule_ask_option_value(tag_t vrule, tag_t option, int *value_index) {
  if (value_index) *value_index = -1;
  if (int status = need_store()) return status;
  if (value_index == nullptr) return store_fail(VM_invalid_argument);
  WindowRule *rule = find_window_rule(vrule);
  if (rule == nullptr) return store_fail(VM_invalid_tag);
  auto found = rule->values.find(option);
  if (found != rule->values.end()) *value_index = found->second;
  return 0;
}

int BOM_window_unset_option_value(tag_t window, tag_t option) {
  if (int status = need_store()) return status;
  if (!object_is_a(option, "VariantOption")) return store_fail(VM_invalid_tag);
  tag_t vrule = NULLTAG;
  if (int status = rule_of_window(window, &vrule)) return store_fail(status);
  g_window_rules[vrule].values.erase(option);
  return 0;
}

int bom_window_rule_values(tag_t window, std::map<tag_t, int> *values) {
  values->clear();
  tag_t vrule = NULLTAG;
  if (int status = rule_of_window(window, &vrule)) return status;
  *values = g_window_rules[vrule].values;
  return 0;
}

/* ---------- option rules ---------- */

/* A new rule expression of the option; the value index must be held. */
static int option_rule(int kind, tag_t condition, tag_t option, int value_index, tag_t *expr) {
  if (!object_is_a(option, "VariantOption")) return VM_invalid_tag;
  if (condition != NULLTAG && !is_expression_of_kind(condition, EXPR_CONDITION)) return VM_invalid_tag;
  tag_t option_rev = NULLTAG;
  StoreValues values;
  if (int status = option_rev_of(option, &option_rev)) return status;
  if (int status = option_rev_values(option_rev, &values)) return status;
  if (!holds_value_at(values, value_index)) return VM_no_such_option_value;
  std::vector<std::pair<const char *, StoreValues>> fields = {{"kind", {value_of_number(kind)}},
                                                              {"option", {value_of_number(option)}},
                                                              {"value_index", {value_of_number(value_index)}}};
  if (condition != NULLTAG) fields.push_back({"condition_expr", {value_of_number(condition)}});
  return new_object("VariantExpression", fields, expr);
}

int BOM_variant_expr_default(tag_t option, int value_index, tag_t *expr) {
  if (expr) *expr = NULLTAG;
  if (int status = need_store()) return status;
  if (expr == nullptr) return store_fail(VM_invalid_argument);
  int status = option_rule(EXPR_DEFAULT, NULLTAG, option, value_index, expr);
  return status == 0 ? 0 : store_fail(status);
}

int BOM_variant_expr_set_if(tag_t condition, tag_t option, int value_index, tag_t *expr, tag_t *assign) {
  if (expr) *expr = NULLTAG;
  if (assign) *assign = NULLTAG;
  if (int status = need_store()) return status;
  if (expr == nullptr || assign == nullptr) return store_fail(VM_invalid_argument);
  if (condition == NULLTAG) return store_fail(VM_invalid_tag);
  int status = option_rule(EXPR_SET_IF, condition, option, value_index, expr);
  if (status != 0) return store_fail(status);
  *assign = *expr;
  return 0;
}

int BOM_variant_expr_error_if(tag_t condition, const char *message, tag_t *expr) {
  if (expr) *expr = NULLTAG;
  if (int status = need_store()) return status;
  if (expr == nullptr || message == nullptr) return store_fail(VM_invalid_argument);
  if (!is_expression_of_kind(condition, EXPR_CONDITION)) return store_fail(VM_invalid_tag);
  if (std::string(message).size() > 240) return store_fail(VM_value_too_long);
  int status = new_object("VariantExpression",
                          {{"kind", {value_of_number(EXPR_ERROR_IF)}},
                           {"condition_expr", {value_of_number(condition)}},
                           {"message", {value_of_text(message)}}},
                          expr);
  return status == 0 ? 0 : store_fail(status);
}

/* ---------- blocks: one expression in or out ---------- */

int BOM_variant_e_block_add(tag_t block, tag_t expr) {
  if (int status = injected_failure("BOM_variant_e_block_add")) return status;
  if (int status = need_store()) return status;
  int status = add_to_block(block, expr);
  return status == 0 ? 0 : store_fail(status);
}

int BOM_variant_e_block_remove(tag_t block, tag_t expr) {
  if (int status = injected_failure("BOM_variant_e_block_remove")) return status;
  if (int status = need_store()) return status;
  StoreValues values, kept;
  if (int status = block_exprs(block, expr, &values)) return store_fail(status);
  for (const StoreValue &value : values)
    if (value.is_null || (tag_t)value.number != expr) kept.push_back(value);
  if (kept.size() == values.size()) return store_fail(VM_not_in_block);
  int status = put_block_exprs(block, kept);
  return status == 0 ? 0 : store_fail(status);
}

/* ---------- deleting options and blocks ---------- */

/* Options deleted by this session: their save has nothing left to store. */
static std::set<tag_t> g_deleted_options;

bool variant_delete_takes_parts(const std::vector<tag_t> &objects) {
  for (tag_t object : objects)
    if (object_is_a(object, "VariantOption") || object_is_a(object, "VariantExprBlock")) return true;
  return false;
}

/* A tag that names an object again (of a store opened since) is no longer
** a deleted option. */
bool variant_option_deleted(tag_t object) { return g_deleted_options.count(object) != 0 && !store_tag_exists(object); }

/* Adds an expression and the condition it stands on to the list. */
static void add_expression(tag_t expr, std::vector<tag_t> *deleting) {
  for (tag_t part : {expr, tag_attr(expr, "condition_expr")})
    if (part != NULLTAG && std::find(deleting->begin(), deleting->end(), part) == deleting->end())
      deleting->push_back(part);
}

/* What goes with the objects: an option's revision and its declaration and
** rules, a block's expressions; each with the condition it stands on. */
static int parts_of(const std::vector<tag_t> &objects, std::vector<tag_t> *deleting) {
  *deleting = objects;
  for (tag_t object : objects) {
    std::vector<tag_t> found;
    if (object_is_a(object, "VariantOption")) {
      if (!session_may_write(tag_attr(object, "item"))) return VM_no_privilege;
      if (int status = find_all_by_ref("VariantOptionRev", "option", object, &found)) return status;
      deleting->insert(deleting->end(), found.begin(), found.end());
      if (int status = find_all_by_ref("VariantExpression", "option", object, &found)) return status;
    } else if (object_is_a(object, "VariantExprBlock")) {
      if (!session_may_write(object)) return VM_no_privilege;
      StoreValues exprs;
      if (int status = store_get_by_name(object, "expressions", &exprs)) return status;
      for (const StoreValue &expr : exprs)
        if (!expr.is_null) found.push_back((tag_t)expr.number);
    }
    for (tag_t expr : found) add_expression(expr, deleting);
  }
  return 0;
}

/* The references to the objects that go, taken out of the blocks and
** revisions that stay: the block lists without them, the revisions
** without their block. */
static int unlink_parts(const std::vector<tag_t> &deleting, std::vector<tag_t> *touched) {
  auto goes = [&deleting](tag_t tag) { return std::find(deleting.begin(), deleting.end(), tag) != deleting.end(); };
  for (tag_t object : deleting) {
    std::vector<tag_t> holders;
    const bool block = object_is_a(object, "VariantExprBlock");
    if (int status = find_all_by_ref(block ? "ItemRevision" : "VariantExprBlock",
                                     block ? "variant_expression_block" : "expressions", object, &holders))
      return status;
    for (tag_t holder : holders) {
      if (goes(holder)) continue;
      if (!session_may_write(holder)) return VM_no_privilege;
      StoreValues kept;
      if (!block) {
        StoreValues exprs;
        if (int status = store_get_by_name(holder, "expressions", &exprs)) return status;
        for (const StoreValue &expr : exprs)
          if (expr.is_null || !goes((tag_t)expr.number)) kept.push_back(expr);
      }
      int status = store_put_committed(holder, block ? "variant_expression_block" : "expressions",
                                       block ? StoreValues{StoreValue()} : kept);
      if (status != 0) return status;
      touched->push_back(holder);
    }
  }
  return 0;
}

int variant_delete_with_parts(const std::vector<tag_t> &objects) {
  std::vector<tag_t> deleting, touched, options;
  for (tag_t object : objects)
    if (object_is_a(object, "VariantOption")) options.push_back(object);
  if (int status = parts_of(objects, &deleting)) return status;
  int status = 0;
  {
    StoreTransaction tx;
    if (!tx.ok()) return VM_store_error;
    status = unlink_parts(deleting, &touched);
    if (status == 0) status = store_delete(deleting);
    if (status == 0) status = tx.commit();
  }
  if (status != 0) {
    /* the copies read the store again, which kept them as they were */
    for (tag_t holder : touched)
      if (!store_load_state(holder).dirty && !store_load_state(holder).locked) store_unload(holder);
    return status;
  }
  g_deleted_options.insert(options.begin(), options.end());
  return 0;
}
