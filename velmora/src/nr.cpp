/*
** NR_: naming rules (NamingRule objects of the store).
*/
#include "velmora/nr.h"

#include <string>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

// Looks up rules by type name and property alone; the remaining inputs are accepted but have no
// influence on the id. When several rules match, the first of the query result is the one used.
int NR_next_value(const char *type_name, const char *property, tag_t item, const char *item_id, const char *rev_id,
                  const char *name, tag_t parent, const char *pattern, const char *extra, char **next_id) {
  (void)item, (void)item_id, (void)rev_id, (void)name, (void)parent, (void)pattern, (void)extra;
  // Cleared ahead of the first check, so a caller that ignores the code sees null and not an old
  // pointer.
  if (next_id) *next_id = nullptr;
  if (int status = need_store()) return status;
  if (type_name == nullptr || property == nullptr || next_id == nullptr) return store_fail(VM_invalid_argument);
  tag_t class_id = store_find_class("NamingRule");
  StoreCondition by_type, by_property;
  by_type.attr = store_find_attr(class_id, "type_name");
  by_type.value = value_of_text(type_name);
  by_property.attr = store_find_attr(class_id, "property");
  by_property.value = value_of_text(property);
  std::vector<tag_t> rules;
  if (int status = store_query(class_id, {by_type, by_property}, 0, 0, &rules)) return store_fail(status);
  // Having no rule is an error with its own code; this test also guards rules[0] below.
  if (rules.empty()) return store_fail(NR_no_rule);
  std::string id;
  if (int status = next_counter_id(rules[0], &id)) return store_fail(status);
  *next_id = mem_text(id);
  return 0;
}
