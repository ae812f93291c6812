/*
** FL_: folders, whose contents are a list of references kept in the order
** they were put in.
*/
#include "velmora/fl.h"

#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

int FL_ask_references(tag_t folder, int sort, int *n, tag_t **objects) {
  if (n) *n = 0;
  if (objects) *objects = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || objects == nullptr || sort != FL_fsc_as_ordered) return store_fail(VM_invalid_argument);
  if (!object_is_a(folder, "Folder")) return store_fail(store_tag_exists(folder) ? VM_wrong_class : VM_invalid_tag);
  StoreValues values;
  if (int status = store_get_by_name(folder, "contents", &values)) return store_fail(status);
  std::vector<tag_t> contents;
  for (const StoreValue &value : values)
    if (!value.is_null) contents.push_back((tag_t)value.number);
  *n = (int)contents.size();
  *objects = mem_array(contents);
  return 0;
}
