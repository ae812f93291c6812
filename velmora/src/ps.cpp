/*
** PS_: product structure.
**
** A view type is a stored object of the class ViewType, found by its name;
** the site's default is the one whose site_default is set (the default
** schema marks "view").
*/
#include "velmora/ps.h"

#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

#define PS_VIEW_TYPE_CLASS "ViewType"


/* The stored view types whose attribute holds the value, oldest first. */
static int query_view_types(const char *attr_name, const StoreValue &value,
                            std::vector<tag_t> *found) {
  tag_t class_id = store_find_class(PS_VIEW_TYPE_CLASS);
  if (class_id == NULLTAG) return VM_no_such_class;
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  condition.value = value;
  return store_query(class_id, {condition}, 0, 0, found);
}

int PS_find_view_type(const char *name, tag_t *view_type) {
  if (view_type) *view_type = NULLTAG;
  if (int status = need_store()) return status;
  if (name == nullptr || view_type == nullptr) return store_fail(VM_invalid_argument);
  if (int status = find_first_by_text(PS_VIEW_TYPE_CLASS, "name", name, view_type)) return store_fail(status);
  return 0;
}

int PS_ask_default_view_type(tag_t *view_type) {
  if (view_type) *view_type = NULLTAG;
  if (int status = need_store()) return status;
  if (view_type == nullptr) return store_fail(VM_invalid_argument);
  std::vector<tag_t> found;
  if (int status = query_view_types("site_default", value_of_number(1), &found))
    return store_fail(status);
  if (found.empty()) return store_fail(VM_no_default_view_type);
  *view_type = found[0];
  return 0;
}

int PS_ask_view_type_name(tag_t view_type, char **name) {
  if (name) *name = nullptr;
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(view_type, PS_VIEW_TYPE_CLASS)) return store_fail(VM_invalid_tag);
  *name = mem_text(text_attr(view_type, "name"));
  return 0;
}
