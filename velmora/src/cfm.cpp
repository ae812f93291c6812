/*
** CFM_: revision rules.
**
** A revision rule is a stored object of the class RevisionRule, found by
** its name; the default schema holds "Latest Working".
*/
#include "velmora/cfm.h"

#include <vector>

#include "store/store.h"
#include "velmora/error_codes.h"

int CFM_find(const char *rule_name, tag_t *rule) {
  if (rule) *rule = NULLTAG;
  if (!store_is_open()) return store_fail(VM_store_unavailable);
  if (rule_name == nullptr || rule == nullptr) return store_fail(VM_invalid_argument);
  tag_t class_id = store_find_class("RevisionRule");
  StoreCondition by_name;
  by_name.attr = store_find_attr(class_id, "name");
  by_name.value.is_null = false;
  by_name.value.text = rule_name;
  std::vector<tag_t> found;
  if (int status = store_query(class_id, {by_name}, 0, 0, &found)) return store_fail(status);
  if (!found.empty()) *rule = found[0];
  return 0;
}
