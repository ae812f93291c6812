/*
** ITEM_: items and revisions over the object store, and the unsaved sets
** of compound creates (item_internal.h).
*/
#include "velmora/item.h"

#include <cctype>
#include <string>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"
#include "velmora/grm.h"
#include "velmora/mem.h"

/* The new objects of each compound create not yet saved, root first. */
static std::vector<std::vector<tag_t>> g_unsaved_sets;

/* 0 when the object exists and is of the class or below. */
static int check_class(tag_t object, const char *class_name) {
  tag_t class_id = NULLTAG;
  if (store_class_of(object, &class_id) != 0) return VM_invalid_tag;
  return store_class_is_a(class_id, store_find_class(class_name)) ? 0 : VM_wrong_class;
}

/* The one value of a single attribute of an object of the class. */
static int ask_value(tag_t object, const char *class_name, const char *attr_name, StoreValue *value) {
  *value = StoreValue();
  if (int status = need_store()) return status;
  if (int status = check_class(object, class_name)) return store_fail(status);
  StoreValues values;
  if (int status = store_get_by_name(object, attr_name, &values)) return store_fail(status);
  if (!values.empty()) *value = values[0];
  return 0;
}

/* A text attribute into the caller's buffer of an id's size; a text that
** would not fit is refused, never cut. */
static int ask_id_text(tag_t object, const char *class_name, const char *attr_name, char *buffer) {
  if (buffer != nullptr) buffer[0] = '\0';
  StoreValue value;
  if (int status = ask_value(object, class_name, attr_name, &value)) return status;
  if (buffer == nullptr) return store_fail(VM_invalid_argument);
  return copy_to_buffer(value.text, buffer, ITEM_id_size_c + 1) ? 0 : store_fail(VM_value_too_long);
}

int ITEM_ask_id(tag_t item, char id[ITEM_id_size_c + 1]) { return ask_id_text(item, "Item", "item_id", id); }

int ITEM_ask_rev_id(tag_t rev, char rev_id[ITEM_id_size_c + 1]) {
  return ask_id_text(rev, "ItemRevision", "item_revision_id", rev_id);
}

int ITEM_ask_item_of_rev(tag_t rev, tag_t *item) {
  if (item) *item = NULLTAG;
  StoreValue value;
  if (int status = ask_value(rev, "ItemRevision", "items_tag", &value)) return status;
  if (item == nullptr) return store_fail(VM_invalid_argument);
  if (!value.is_null) *item = (tag_t)value.number;
  return 0;
}

/* Forgets the sets whose root is no longer a new object of this session:
** stored by another path, discarded, or left from an earlier session. */
static void prune_unsaved_sets() {
  for (size_t i = g_unsaved_sets.size(); i-- > 0;)
    if (!store_load_state(g_unsaved_sets[i][0]).is_new) g_unsaved_sets.erase(g_unsaved_sets.begin() + i);
}

void item_add_unsaved_set(const std::vector<tag_t> &objects) {
  prune_unsaved_sets();
  if (!objects.empty()) g_unsaved_sets.push_back(objects);
}

int item_save(tag_t object) {
  prune_unsaved_sets();
  for (size_t i = 0; i < g_unsaved_sets.size(); i++) {
    const std::vector<tag_t> &set = g_unsaved_sets[i];
    bool member = false;
    for (tag_t tag : set) member = member || tag == object;
    if (!member) continue;
    std::vector<tag_t> unsaved;
    for (tag_t tag : set)
      if (store_load_state(tag).is_new) unsaved.push_back(tag);
    /* Stored whole, or discarded whole: a set whose save failed leaves no
    ** new object behind to hold its item id or be saved later in part. */
    int status = store_save_objects(unsaved, false);
    if (status != 0)
      for (tag_t tag : unsaved) store_unload(tag);
    g_unsaved_sets.erase(g_unsaved_sets.begin() + (long)i);
    return status;
  }
  return store_save(object, false);
}

/* Equality of two ids without regard to letter case (ASCII letters, as the
** store's index compares them). */
static bool same_id(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

/* Stored items whose id equals item_id without regard to letter case. */
static int query_items_nocase(const char *item_id, std::vector<tag_t> *found) {
  tag_t class_id = store_find_class("Item");
  StoreCondition condition;
  condition.kind = StoreCondition::ATTR_EQUALS_NOCASE;
  condition.attr = store_find_attr(class_id, "item_id");
  condition.value.is_null = false;
  condition.value.text = item_id;
  return store_query(class_id, {condition}, 0, 0, found);
}

int item_id_in_use(const char *item_id, bool *in_use) {
  *in_use = false;
  std::vector<tag_t> found;
  if (int status = query_items_nocase(item_id, &found)) return status;
  *in_use = !found.empty();
  prune_unsaved_sets();
  for (const std::vector<tag_t> &set : g_unsaved_sets)
    for (tag_t tag : set)
      if (object_is_a(tag, "Item") && same_id(text_attr(tag, "item_id"), item_id)) *in_use = true;
  return 0;
}

int ITEM_find_item(const char *item_id, tag_t *item) {
  if (item) *item = NULLTAG;
  if (int status = need_store()) return status;
  if (item_id == nullptr || item == nullptr) return store_fail(VM_invalid_argument);
  std::vector<tag_t> found;
  if (int status = query_items_nocase(item_id, &found)) return store_fail(status);
  if (found.size() > 1) return store_fail(ITEM_multiple_items);
  if (!found.empty()) *item = found[0];
  return 0;
}

/* A revision counts as current unless its "active_seq" is 0. */
static bool is_current_sequence(tag_t rev) {
  StoreValues values;
  if (store_get_by_name(rev, "active_seq", &values) != 0 || values.empty() || values[0].is_null) return true;
  return values[0].number != 0;
}

int ITEM_ask_latest_rev(tag_t item, tag_t *rev) {
  if (rev) *rev = NULLTAG;
  if (int status = need_store()) return status;
  if (rev == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(item, "Item")) return store_fail(status);

  /* A revision made unsaved in this session is newer than any stored one. */
  prune_unsaved_sets();
  for (const std::vector<tag_t> &set : g_unsaved_sets)
    for (tag_t tag : set)
      if (object_is_a(tag, "ItemRevision") && tag_attr(tag, "items_tag") == item) *rev = tag;
  if (*rev != NULLTAG) return 0;

  tag_t class_id = store_find_class("ItemRevision");
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, "items_tag");
  condition.value.is_null = false;
  condition.value.number = item;
  std::vector<tag_t> found;
  if (int status = store_query(class_id, {condition}, 0, 0, &found)) return store_fail(status);
  for (tag_t tag : found)
    if (is_current_sequence(tag)) *rev = tag;
  return 0;
}

/* The name of a type that an item type names in the attribute, or the item
** type's name followed by the suffix when it names none. */
static int ask_item_type_text(const char *item_type, const char *attr_name, const char *suffix, char **text) {
  if (text) *text = nullptr;
  if (int status = need_store()) return status;
  if (item_type == nullptr || text == nullptr) return store_fail(VM_invalid_argument);
  tag_t type = NULLTAG;
  if (int status = find_business_type(item_type, &type)) return store_fail(status);
  if (type == NULLTAG || text_attr(type, "kind") != "item") return store_fail(ITEM_unknown_type);
  std::string name = text_attr(type, attr_name);
  if (name.empty()) name = std::string(item_type) + suffix;
  *text = mem_text(name);
  return 0;
}

int ITEM_ask_master_form_type(const char *item_type, char **form_type) {
  return ask_item_type_text(item_type, "master_form_type", "Master", form_type);
}

int ITEM_ask_rev_master_form_type(const char *item_type, char **form_type) {
  return ask_item_type_text(item_type, "rev_master_form_type", "RevisionMaster", form_type);
}

/* ---------- workflow participants of an object ---------- */

/* The object's participants list, after the checks of the arguments. */
static int participants_of(tag_t object, int n, const tag_t *participants, tag_t *attr_id, StoreValues *values) {
  if (int status = need_store()) return status;
  if (n < 0 || (n > 0 && participants == nullptr)) return store_fail(VM_invalid_argument);
  for (int i = 0; i < n; i++)
    if (!object_is_a(participants[i], "Participant")) return store_fail(VM_invalid_tag);
  tag_t class_id = NULLTAG;
  if (store_class_of(object, &class_id) != 0) return store_fail(VM_invalid_tag);
  *attr_id = store_find_attr(class_id, "participants");
  if (*attr_id == NULLTAG) return store_fail(VM_no_such_attribute);
  int status = store_get(object, *attr_id, values);
  return status == 0 ? 0 : store_fail(status);
}

int ITEM_rev_set_participants(tag_t object, int n, const tag_t *participants) {
  tag_t attr_id = NULLTAG;
  StoreValues old;
  if (int status = participants_of(object, n, participants, &attr_id, &old)) return status;
  std::vector<tag_t> replaced_types;
  for (int i = 0; i < n; i++) replaced_types.push_back(tag_attr(participants[i], "participant_type"));
  StoreValues now;
  for (const StoreValue &value : old) {
    tag_t type = value.is_null ? NULLTAG : tag_attr((tag_t)value.number, "participant_type");
    bool replaced = false;
    for (tag_t replaced_type : replaced_types) replaced = replaced || replaced_type == type;
    if (!value.is_null && !replaced) now.push_back(value);
  }
  for (int i = 0; i < n; i++) now.push_back(value_of_number(participants[i]));
  int status = store_set(object, attr_id, now);
  return status == 0 ? 0 : store_fail(status);
}

int ITEM_rev_add_participant(tag_t object, tag_t participant) {
  tag_t attr_id = NULLTAG;
  StoreValues values;
  if (int status = participants_of(object, 1, &participant, &attr_id, &values)) return status;
  values.push_back(value_of_number(participant));
  int status = store_set(object, attr_id, values);
  return status == 0 ? 0 : store_fail(status);
}

/* Master forms hang below items over "ZANO_master_form" and below
** revisions over "ZANO_master_form_rev"; either list serves both. */
int ITEM_list_attachs_of_type(tag_t item_or_rev, int type, int *n, tag_t **objects) {
  if (n) *n = 0;
  if (objects) *objects = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || objects == nullptr || type != ITEM_item_master_atth) return store_fail(VM_invalid_argument);
  if (check_class(item_or_rev, "Item") != 0 && check_class(item_or_rev, "ItemRevision") != 0)
    return store_fail(VM_wrong_class);
  std::vector<tag_t> found;
  for (const char *name : {"ZANO_master_form", "ZANO_master_form_rev"}) {
    tag_t rel_type = NULLTAG;
    if (int status = GRM_find_relation_type(name, &rel_type)) return status;
    if (rel_type == NULLTAG) continue;
    int count = 0;
    tag_t *forms = nullptr;
    if (int status = GRM_list_secondary_objects_only(item_or_rev, rel_type, &count, &forms)) return status;
    found.insert(found.end(), forms, forms + count);
    MEM_free(forms);
  }
  *n = (int)found.size();
  *objects = mem_array(found);
  return 0;
}
