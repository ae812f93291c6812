/*
** USER_: user exits of the platform, the substitute's own versions.
*/
#include "velmora/user_exits.h"

#include <cstdio>
#include <random>
#include <string>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* Longest parts of a generated file name, so that the whole stays within
** the 128 characters of a stored name. */
#define NAME_PART_MAX 40
#define REF_PART_MAX 32
#define EXT_PART_MAX 16

/* The text cut to at most max characters, every character but letters,
** digits, "_" and "-" turned into "_". */
static std::string name_part(const char *text, size_t max) {
  std::string out;
  for (const char *c = text != nullptr ? text : ""; *c != '\0' && out.size() < max; c++) {
    bool plain =
        (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_' || *c == '-';
    out += plain ? *c : '_';
  }
  return out;
}

char *USER_new_file_name(const char *dataset_name, const char *ref_name, const char *ext, int seq) {
  (void)seq;
  std::random_device random;
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%08x%08x", (unsigned)random(), (unsigned)random());
  std::string name = name_part(dataset_name, NAME_PART_MAX);
  if (name.empty()) name = "file";
  std::string ref = name_part(ref_name, REF_PART_MAX);
  if (!ref.empty()) name += "_" + ref;
  name += "_";
  name += suffix;
  std::string extension = name_part(ext, EXT_PART_MAX);
  if (!extension.empty()) name += "." + extension;
  return mem_text(name);
}

/* The counter named after the item type when there is one, else "basic". */
int USER_new_item_id(tag_t old_item, tag_t item_type, logical *modifiable, char **new_id) {
  (void)old_item;
  if (modifiable) *modifiable = FALSE;
  if (new_id) *new_id = nullptr;
  if (int status = need_store()) return status;
  if (int status = injected_failure("USER_new_item_id")) return status;
  if (new_id == nullptr) return store_fail(VM_invalid_argument);
  tag_t counter = NULLTAG;
  if (item_type != NULLTAG && object_is_a(item_type, "BusinessType")) {
    if (int status = find_first_by_text("ItemIdCounter", "name", text_attr(item_type, "name").c_str(), &counter))
      return store_fail(status);
  }
  if (counter == NULLTAG) {
    if (int status = find_first_by_text("ItemIdCounter", "name", "basic", &counter)) return store_fail(status);
  }
  if (counter == NULLTAG) return store_fail(NR_no_rule);
  std::string id;
  if (int status = next_counter_id(counter, &id)) return store_fail(status);
  if (modifiable) *modifiable = TRUE;
  *new_id = mem_text(id);
  return 0;
}
