/*
** PREF_: preferences kept in the store; VX_: the platform's texts.
*/
#include "velmora/pref.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"

/* The value at index of a preference, as a MEM copy. An unset preference
** answers 0 with a null value and leaves error 1700 on the stack. */
int PREF_ask_char_value(const char *name, int index, char **value) {
  if (value) *value = nullptr;
  if (int status = need_store()) return status;
  if (name == nullptr || value == nullptr || index < 0) return store_fail(VM_invalid_argument);
  tag_t preference = NULLTAG;
  if (int status = find_first_by_text("Preference", "name", name, &preference)) return store_fail(status);
  StoreValues values;
  if (preference != NULLTAG) {
    if (int status = store_get_by_name(preference, "values", &values)) return store_fail(status);
  }
  if ((size_t)index >= values.size() || values[(size_t)index].is_null) {
    EMH_store_error(EMH_severity_error, PREF_not_set);
    return 0;
  }
  const std::string &text = values[(size_t)index].text;
  *value = static_cast<char *>(MEM_alloc((int)text.size() + 1));
  std::memcpy(*value, text.c_str(), text.size() + 1);
  return 0;
}

/* A platform text by key, kept for the session; null when the store has no
** such text. The answer belongs to the toolkit. */
char *VX_text(const char *key) {
  static std::map<std::string, std::string> texts;
  if (key == nullptr || !store_is_open()) return nullptr;
  tag_t entry = NULLTAG;
  if (find_first_by_text("PlatformText", "name", key, &entry) != 0 || entry == NULLTAG) return nullptr;
  StoreValues values;
  if (store_get_by_name(entry, "text", &values) != 0 || values.empty() || values[0].is_null) return nullptr;
  std::string &kept = texts[key];
  kept = values[0].text;
  return kept.data();
}
