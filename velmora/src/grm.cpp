/*
** GRM_: relations between objects and their types.
**
** A relation type is a business type of the kind "relation".
*/
#include "velmora/grm.h"

#include <vector>

#include "store/store.h"
#include "velmora/error_codes.h"

int GRM_find_relation_type(const char *name, tag_t *rel_type) {
  if (rel_type) *rel_type = NULLTAG;
  if (!store_is_open()) return store_fail(VM_store_unavailable);
  if (name == nullptr || rel_type == nullptr) return store_fail(VM_invalid_argument);
  tag_t class_id = store_find_class("BusinessType");
  StoreCondition by_name;
  by_name.attr = store_find_attr(class_id, "name");
  by_name.value.is_null = false;
  by_name.value.text = name;
  StoreCondition by_kind;
  by_kind.attr = store_find_attr(class_id, "kind");
  by_kind.value.is_null = false;
  by_kind.value.text = "relation";
  std::vector<tag_t> found;
  if (int status = store_query(class_id, {by_name, by_kind}, 0, 0, &found)) return store_fail(status);
  if (!found.empty()) *rel_type = found[0];
  return 0;
}
