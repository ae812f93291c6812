/*
** LOV_: lists of values over the store's ListOfValues objects: parallel
** lists of display texts and the objects they stand for.
*/
#include "velmora/lov.h"

#include <string>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

// Hands out the two parallel list attributes of a ListOfValues object as arrays of equal length,
// where the same index gives a display text and the object behind it. Outputs are cleared before
// the first check, so a refused call leaves zero and null in them. usage may be null and gets
// nothing but 0.
int LOV_ask_values_display_tag(tag_t lov, int *usage, int *n_values, char ***display_values, tag_t **value_tags) {
  if (usage) *usage = 0;
  if (n_values) *n_values = 0;
  if (display_values) *display_values = nullptr;
  if (value_tags) *value_tags = nullptr;
  if (int status = need_store()) return status;
  if (n_values == nullptr || display_values == nullptr || value_tags == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(lov, "ListOfValues")) return store_fail(VM_invalid_tag);
  StoreValues displays, targets;
  if (int status = store_get_by_name(lov, "display_values", &displays)) return store_fail(status);
  if (int status = store_get_by_name(lov, "values", &targets)) return store_fail(status);
  std::vector<std::string> texts;
  std::vector<tag_t> tags;
  // Stops at the shorter list: three texts and two targets give two pairs.
  for (size_t i = 0; i < displays.size() && i < targets.size(); i++) {
    texts.push_back(displays[i].is_null ? "" : displays[i].text);
    tags.push_back(targets[i].is_null ? NULLTAG : (tag_t)targets[i].number);
  }
  *n_values = (int)texts.size();
  *display_values = mem_text_array(texts);
  *value_tags = mem_array(tags);
  return 0;
}
