/*
** IDFR_: identifiers.
*/
#include "velmora/idfr.h"

#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

int identifiers_holding(const char *id, tag_t context, std::vector<tag_t> *found) {
  found->clear();
  tag_t class_id = store_find_class("Identifier");
  StoreCondition by_id;
  by_id.kind = StoreCondition::ATTR_EQUALS_NOCASE;
  by_id.attr = store_find_attr(class_id, "idfr_id");
  if (by_id.attr == NULLTAG) return VM_no_such_class;
  by_id.value = value_of_text(id);
  std::vector<StoreCondition> conditions{by_id};
  if (context != NULLTAG) {
    StoreCondition in_context;
    in_context.attr = store_find_attr(class_id, "idcontext");
    in_context.value = value_of_number(context);
    conditions.push_back(in_context);
  }
  return store_query(class_id, conditions, 0, 0, found);
}

int IDFR_find_identifiers(const char *id, tag_t context, int *n, tag_t **identifiers) {
  if (n) *n = 0;
  if (identifiers) *identifiers = nullptr;
  if (int status = need_store()) return status;
  if (id == nullptr || n == nullptr || identifiers == nullptr) return store_fail(VM_invalid_argument);
  std::vector<tag_t> found;
  if (int status = identifiers_holding(id, context, &found)) return store_fail(status);
  *n = (int)found.size();
  *identifiers = mem_array(found);
  return 0;
}

int IDFR_ask_id(tag_t identifier, char **id) {
  if (id) *id = nullptr;
  if (int status = need_store()) return status;
  if (id == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(identifier, "Identifier")) return store_fail(VM_invalid_tag);
  *id = mem_text(text_attr(identifier, "idfr_id"));
  return 0;
}
