/*
** VRULE_: saved variant rules. A rule is a VariantRule object
** (62_variants.txt) whose options and option_values lists hold, place by
** place, an option and the value it is set to. VRULE_set_from_bom reads the
** window's variant rule (bom_variants.cpp) through bom_internal.h; the
** rule's own changes are stored by its save like any workspace object's.
*/
#include "velmora/vrule.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bom_internal.h"
#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

// Makes rules, fills them from a window's current settings and hands their pairs back to callers.
// The setter and the reader both start with rule_values, which checks the object and turns its two
// stored lists into parallel vectors. The setter edits those vectors in memory and then writes
// both lists back, so the pairing by place has to survive every edit. The window gives only a
// value index for an option, which option_value_text turns into text, so a rule holds texts and
// not indexes.
int VRULE_create(const char *name, const char *desc, tag_t *vrule) {
  if (vrule) *vrule = NULLTAG;
  if (int status = need_store()) return status;
  if (vrule == nullptr || name == nullptr || *name == '\0') return store_fail(VM_invalid_argument);
  // The limits count bytes without the terminator, so a name of exactly WSO_name_size_c bytes
  // still passes.
  if (std::strlen(name) > WSO_name_size_c || (desc != nullptr && std::strlen(desc) > WSO_desc_size_c))
    return store_fail(VM_value_too_long);
  tag_t created = NULLTAG;
  int status = store_create_instance(store_find_class("VariantRule"), &created);
  if (status == 0)
    status = set_values(created, {{"object_name", value_of_text(name)},
                                  {"object_desc", value_of_text(desc != nullptr ? desc : "")},
                                  {"object_type", value_of_text("VariantRule")}});
  if (status != 0) {
    // Drops the half-filled instance; created is still NULLTAG when making it was what failed.
    if (created != NULLTAG) store_unload(created);
    return store_fail(status);
  }
  *vrule = created;
  return 0;
}

/* The rule's options and values, place by place. */
static int rule_values(tag_t vrule, std::vector<tag_t> *options, std::vector<std::string> *values) {
  options->clear();
  values->clear();
  if (!object_is_a(vrule, "VariantRule")) return VM_invalid_tag;
  StoreValues stored_options, stored_values;
  if (int status = store_get_by_name(vrule, "options", &stored_options)) return status;
  if (int status = store_get_by_name(vrule, "option_values", &stored_values)) return status;
  // Stops at the shorter list, so three options with two values give two pairs. VRULE_set_from_bom
  // writes back what it got here, which also drops the surplus entry from the rule.
  for (size_t i = 0; i < stored_options.size() && i < stored_values.size(); i++) {
    options->push_back((tag_t)stored_options[i].number);
    values->push_back(stored_values[i].text);
  }
  return 0;
}

/* The value at an index of the option's revision; false when none. */
static bool option_value_text(tag_t option, int index, std::string *text) {
  std::vector<tag_t> revs;
  StoreValues values;
  if (find_all_by_ref("VariantOptionRev", "option", option, &revs) != 0 || revs.empty() ||
      store_get_by_name(revs[0], "values", &values) != 0 || index < 0 || (size_t)index >= values.size() ||
      values[(size_t)index].is_null)
    return false;
  *text = values[(size_t)index].text;
  return true;
}

int VRULE_set_from_bom(tag_t vrule, tag_t window, logical update_only, int n, const tag_t *options) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("VRULE_set_from_bom")) return status;
  // A count of 0 needs no array: it empties the rule without update_only and leaves its pairs as
  // they are with it.
  if (n < 0 || (n > 0 && options == nullptr)) return store_fail(VM_invalid_argument);
  std::vector<tag_t> rule_options;
  std::vector<std::string> rule_texts;
  if (int status = rule_values(vrule, &rule_options, &rule_texts)) return store_fail(status);
  if (int status = need_changeable(vrule)) return store_fail(status);
  std::map<tag_t, int> window_values;
  if (int status = bom_window_rule_values(window, &window_values)) return store_fail(status);
  // Without update_only the old pairs go, and the rule ends up with just the listed options that
  // have a value in the window, in the caller's order.
  if (!update_only) {
    rule_options.clear();
    rule_texts.clear();
  }
  for (int i = 0; i < n; i++) {
    // A place equal to the list's size means the rule does not hold the option yet.
    size_t place = 0;
    while (place < rule_options.size() && rule_options[place] != options[i]) place++;
    std::string text;
    auto set = window_values.find(options[i]);
    bool has_value = set != window_values.end() && option_value_text(options[i], set->second, &text);
    // Example with update_only: the rule holds A=red, B=big, the window sets A to blue and C to
    // oak, and the caller lists A, B, C. A is overwritten in place, B has no window value and is
    // removed, C is appended, leaving A=blue, C=oak.
    if (place < rule_options.size() && has_value) rule_texts[place] = text;
    else if (place < rule_options.size()) {
      // Both vectors lose the same place; erasing from one alone would shift every later option
      // onto another option's value.
      rule_options.erase(rule_options.begin() + (long)place);
      rule_texts.erase(rule_texts.begin() + (long)place);
    } else if (has_value) {
      rule_options.push_back(options[i]);
      rule_texts.push_back(text);
    }
  }
  StoreValues stored_options, stored_values;
  for (size_t i = 0; i < rule_options.size(); i++) {
    stored_options.push_back(value_of_number(rule_options[i]));
    stored_values.push_back(value_of_text(rule_texts[i]));
  }
  tag_t class_id = store_find_class("VariantRule");
  int status = store_set(vrule, store_find_attr(class_id, "options"), stored_options);
  if (status == 0) status = store_set(vrule, store_find_attr(class_id, "option_values"), stored_values);
  return status == 0 ? 0 : store_fail(status);
}

int VRULE_ask_option_values(tag_t vrule, int *n, tag_t **options, char ***values) {
  // The outputs are cleared before any check, so a failing call leaves a count of 0 and null
  // arrays.
  if (n) *n = 0;
  if (options) *options = nullptr;
  if (values) *values = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || options == nullptr || values == nullptr) return store_fail(VM_invalid_argument);
  std::vector<tag_t> rule_options;
  std::vector<std::string> rule_texts;
  if (int status = rule_values(vrule, &rule_options, &rule_texts)) return store_fail(status);
  *n = (int)rule_options.size();
  *options = mem_array(rule_options);
  *values = mem_text_array(rule_texts);
  return 0;
}
