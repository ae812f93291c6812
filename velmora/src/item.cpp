/*
** ITEM_: items and revisions over the object store, and the unsaved sets
** of compound creates (item_internal.h).
*/
#include "velmora/item.h"

#include <cctype>
#include <cstdio>
#include <cstring>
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

// Gives a bare status, VM_invalid_tag for a tag whose class the store cannot tell and
// VM_wrong_class for an object of another class. It does not go through store_fail itself, so that
// callers can wrap it, or, like the attachment functions, try a second class when the first does
// not match.
int check_class(tag_t object, const char *class_name) {
  tag_t class_id = NULLTAG;
  if (store_class_of(object, &class_id) != 0) return VM_invalid_tag;
  return store_class_is_a(class_id, class_named(class_name)) ? 0 : VM_wrong_class;
}

/* The one value of a single attribute of an object of the class. */
static int ask_value(tag_t object, const char *class_name, const char *attr_name, StoreValue *value) {
  *value = StoreValue();
  // The store is checked before the tag, and the tag's class before its attribute, so the caller
  // gets the status of the first thing that is wrong. The status of need_store is passed on as it
  // is; the later ones go through store_fail.
  if (int status = need_store()) return status;
  if (int status = check_class(object, class_name)) return store_fail(status);
  if (int status = store_get_first_by_name(object, attr_name, value)) return store_fail(status);
  return 0;
}

/* A text attribute into the caller's buffer of an id's size; a text that
** would not fit is refused, never cut. */
static int ask_id_text(tag_t object, const char *class_name, const char *attr_name, char *buffer) {
  // The buffer is emptied before anything can fail, so a caller that ignores the status reads an
  // empty text and not leftover bytes. A null buffer is refused only after the value was read, so
  // a bad tag is reported ahead of it.
  if (buffer != nullptr) buffer[0] = '\0';
  StoreValue value;
  if (int status = ask_value(object, class_name, attr_name, &value)) return status;
  if (buffer == nullptr) return store_fail(VM_invalid_argument);
  // The size passed on counts the terminator: a text of exactly ITEM_id_size_c bytes still fits,
  // one byte more gives VM_value_too_long.
  return copy_to_buffer(value.text, buffer, ITEM_id_size_c + 1) ? 0 : store_fail(VM_value_too_long);
}

int ITEM_ask_id(tag_t item, char id[ITEM_id_size_c + 1]) { return ask_id_text(item, "Item", "item_id", id); }

int ITEM_ask_rev_id(tag_t rev, char rev_id[ITEM_id_size_c + 1]) {
  return ask_id_text(rev, "ItemRevision", "item_revision_id", rev_id);
}

int ITEM_ask_rev_name(tag_t rev, char name[ITEM_id_size_c + 1]) {
  return ask_id_text(rev, "ItemRevision", "object_name", name);
}

int ITEM_ask_item_of_rev(tag_t rev, tag_t *item) {
  if (item) *item = NULLTAG;
  StoreValue value;
  if (int status = ask_value(rev, "ItemRevision", "items_tag", &value)) return status;
  if (item == nullptr) return store_fail(VM_invalid_argument);
  // A revision whose items_tag is null is no error: the call returns 0 and leaves NULLTAG in the
  // result.
  if (!value.is_null) *item = (tag_t)value.number;
  return 0;
}

/* Forgets the sets whose root is no longer a new object of this session:
** stored by another path, discarded, or left from an earlier session. */
static void prune_unsaved_sets() {
  // Walks from the back, because an erase shifts only the sets behind it, which were already
  // looked at. Reading element 0 is valid since item_add_unsaved_set never stores an empty set.
  // The root alone decides: once it is no longer new, the whole set is forgotten.
  for (size_t i = g_unsaved_sets.size(); i-- > 0;)
    if (!store_load_state(g_unsaved_sets[i][0]).is_new) g_unsaved_sets.erase(g_unsaved_sets.begin() + i);
}

// The first object must be the root of the compound create, since pruning judges a set by its
// first element. An empty list is dropped, as it would have no root to read.
void item_add_unsaved_set(const std::vector<tag_t> &objects) {
  prune_unsaved_sets();
  if (!objects.empty()) g_unsaved_sets.push_back(objects);
}

// Saving any member of an unsaved set, not just its root, saves every member that is still new.
// The sets are pruned first, so an object whose set has already been stored falls through to the
// plain save at the end.
int item_save(tag_t object) {
  prune_unsaved_sets();
  for (size_t i = 0; i < g_unsaved_sets.size(); i++) {
    const std::vector<tag_t> &set = g_unsaved_sets[i];
    bool member = false;
    for (tag_t tag : set) member = member || tag == object;
    if (!member) continue;
    // Members may have been saved or discarded one by one since the set was registered, so only
    // those still new are handed to the store and unloaded afterwards.
    std::vector<tag_t> unsaved;
    for (tag_t tag : set)
      if (store_load_state(tag).is_new) unsaved.push_back(tag);
    /* Stored whole, or discarded whole: a set whose save failed leaves no
    ** new object behind to hold its item id or be saved later in part. The
    ** set's relations, master forms and root activities, which no caller
    ** holds, are not kept
    ** loaded: whoever writes a form later loads and locks it again. */
    int status = store_save_objects(unsaved, false);
    // After a failure every object of the list is unloaded; after a success only relations, forms
    // and activities are, so the items and revisions the caller holds tags for stay loaded.
    for (tag_t tag : unsaved)
      if (status != 0 || object_is_any(tag, {"ZanoRelation", "Form", "MEActivity"}))
        store_unload(tag);
    // The set is forgotten whether the save worked or not, since none of its members is left to be
    // saved with it. The loop must end here: the erase invalidates the reference to the set and
    // shifts the ones behind it.
    g_unsaved_sets.erase(g_unsaved_sets.begin() + (long)i);
    return status;
  }
  // An object in no unsaved set, such as a stored item that was changed, is saved alone.
  return store_save(object, false);
}

/* Equality of two ids without regard to letter case (ASCII letters, as the
** store's index compares them). */
static bool same_id(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  // The casts to unsigned char are needed because std::tolower is undefined for negative values,
  // which bytes above 127 can be where char is signed.
  for (size_t i = 0; i < a.size(); i++)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

/* Stored items whose id equals item_id without regard to letter case. */
static int query_items_nocase(const char *item_id, std::vector<tag_t> *found) {
  tag_t class_id = class_named("Item");
  StoreCondition condition;
  condition.kind = StoreCondition::ATTR_EQUALS_NOCASE;
  condition.attr = store_find_attr(class_id, "item_id");
  condition.value.is_null = false;
  condition.value.text = item_id;
  return store_query(class_id, {condition}, 0, 0, found);
}

// Looks in two places, because the query finds stored items only: an item made in this session but
// not yet saved holds its id just as firmly. Without the second pass two unsaved items could take
// the same id, and the clash would show only when they are saved. The status is returned bare, for
// the callers to wrap.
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

// Finds stored items only; one still waiting in an unsaved set is not seen here, though
// item_id_in_use counts its id as taken. No match is no error: the result is 0 with NULLTAG in
// item.
int ITEM_find_item(const char *item_id, tag_t *item) {
  if (item) *item = NULLTAG;
  if (int status = need_store()) return status;
  if (item_id == nullptr || item == nullptr) return store_fail(VM_invalid_argument);
  std::vector<tag_t> found;
  if (int status = query_items_nocase(item_id, &found)) return store_fail(status);
  // Ids are compared without regard to case, so "ab1" and "AB1" in the store both match either
  // spelling. Rather than pick one of them, the call refuses and leaves item at NULLTAG.
  if (found.size() > 1) return store_fail(ITEM_multiple_items);
  if (!found.empty()) *item = found[0];
  return 0;
}

// Only an active_seq that is present and 0 marks a revision as superseded. An object without the
// attribute, or with a null or empty value, counts as current, so revisions that never had the
// value set still appear in the lists.
bool is_current_sequence(tag_t rev) {
  StoreValues values;
  if (store_get_by_name(rev, "active_seq", &values) != 0 || values.empty() || values[0].is_null) return true;
  return values[0].number != 0;
}

/* The item's current revisions: the stored ones in creation order, then
** those made unsaved in this session (newer than any stored one). */
static int current_revs(tag_t item, std::vector<tag_t> *revs) {
  tag_t class_id = class_named("ItemRevision");
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, "items_tag");
  condition.value.is_null = false;
  condition.value.number = item;
  std::vector<tag_t> found;
  if (int status = store_query(class_id, {condition}, 0, 0, &found)) return status;
  for (tag_t tag : found)
    if (is_current_sequence(tag)) revs->push_back(tag);
  // Pruning comes before the sets are read, so that a set whose root is already stored does not
  // add revisions the query above has found. The order of the two passes matters:
  // ITEM_ask_latest_rev takes the last element as the newest.
  prune_unsaved_sets();
  for (const std::vector<tag_t> &set : g_unsaved_sets)
    for (tag_t tag : set)
      if (object_is_a(tag, "ItemRevision") && tag_attr(tag, "items_tag") == item) revs->push_back(tag);
  return 0;
}

int ITEM_ask_latest_rev(tag_t item, tag_t *rev) {
  if (rev) *rev = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("ITEM_ask_latest_rev")) return status;
  if (rev == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(item, "Item")) return store_fail(status);
  std::vector<tag_t> revs;
  if (int status = current_revs(item, &revs)) return store_fail(status);
  // With stored revisions A and B and an unsaved C, the list is A, B, C and the answer is C. An
  // item with no current revision gives 0 and NULLTAG, so callers must test the tag as well as the
  // status.
  if (!revs.empty()) *rev = revs.back();
  return 0;
}

int ITEM_list_all_revs(tag_t item, int *n, tag_t **revs) {
  if (n) *n = 0;
  if (revs) *revs = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || revs == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(item, "Item")) return store_fail(status);
  std::vector<tag_t> found;
  if (int status = current_revs(item, &found)) return store_fail(status);
  *n = (int)found.size();
  *revs = mem_array(found);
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
  // A name that is unknown and a name of a type of another kind, for example a form type, are
  // refused alike.
  if (type == NULLTAG || type_text(type, "kind") != "item") return store_fail(ITEM_unknown_type);
  std::string name = type_text(type, attr_name);
  // For an item type "Part" that names no form type, the suffix "Master" gives "PartMaster" and
  // "RevisionMaster" gives "PartRevisionMaster". The result is not looked up, so a type of that
  // name need not exist.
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
  // Every participant is checked before the list is read, so a bad tag among them leaves the
  // object untouched. A count of 0 is allowed, with or without an array.
  if (int status = need_store()) return status;
  if (n < 0 || (n > 0 && participants == nullptr)) return store_fail(VM_invalid_argument);
  for (int i = 0; i < n; i++)
    if (!object_is_a(participants[i], "Participant")) return store_fail(VM_invalid_tag);
  // The attribute is looked up on the object's own class and no class is demanded, so any object
  // whose class has a participants attribute is accepted, not only item revisions.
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
  // Replacement goes by participant type. If the list holds two of type X and one of type Y, and
  // one new X is given, the result is the old Y followed by the new X. Types not among the new
  // participants are kept, so a call with n of 0 removes nobody.
  std::vector<tag_t> replaced_types;
  for (int i = 0; i < n; i++) replaced_types.push_back(tag_attr(participants[i], "participant_type"));
  StoreValues now;
  for (const StoreValue &value : old) {
    tag_t type = value.is_null ? NULLTAG : tag_attr((tag_t)value.number, "participant_type");
    bool replaced = false;
    for (tag_t replaced_type : replaced_types) replaced = replaced || replaced_type == type;
    // Null entries are dropped from the list along the way.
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
  // Appends without looking at types or duplicates: an object may end up with several participants
  // of one type, which ITEM_rev_set_participants would have replaced.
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
  // The master form type is the only kind this call accepts; any other value is an invalid
  // argument, not an empty result.
  if (n == nullptr || objects == nullptr || type != ITEM_item_master_atth) return store_fail(VM_invalid_argument);
  if (check_class(item_or_rev, "Item") != 0 && check_class(item_or_rev, "ItemRevision") != 0)
    return store_fail(VM_wrong_class);
  std::vector<tag_t> found;
  for (const char *name : {"ZANO_master_form", "ZANO_master_form_rev"}) {
    tag_t rel_type = NULLTAG;
    if (int status = GRM_find_relation_type(name, &rel_type)) return status;
    // A relation type the store does not have is no error: nothing can hang over it, and the other
    // name is still tried.
    if (rel_type == NULLTAG) continue;
    int count = 0;
    tag_t *forms = nullptr;
    if (int status = GRM_list_secondary_objects_only(item_or_rev, rel_type, &count, &forms)) return status;
    // The tags are copied before the GRM array is freed, since the lists of both relation types
    // are joined into one array for the caller.
    found.insert(found.end(), forms, forms + count);
    MEM_free(forms);
  }
  *n = (int)found.size();
  *objects = mem_array(found);
  return 0;
}

/* Every secondary object of the item's or revision's relations; those
** over the master-form relation types are its master forms. */
int ITEM_list_all_attachments(tag_t item_or_rev, int *n, ITEM_attachment_t **attachments) {
  if (n) *n = 0;
  if (attachments) *attachments = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || attachments == nullptr) return store_fail(VM_invalid_argument);
  if (check_class(item_or_rev, "Item") != 0 && check_class(item_or_rev, "ItemRevision") != 0)
    return store_fail(VM_wrong_class);
  tag_t master_types[2] = {NULLTAG, NULLTAG};
  GRM_find_relation_type("ZANO_master_form", &master_types[0]);
  GRM_find_relation_type("ZANO_master_form_rev", &master_types[1]);
  int count = 0;
  GRM_relation_t *relations = nullptr;
  if (int status = GRM_list_secondary_objects(item_or_rev, NULLTAG, &count, &relations)) return status;
  ITEM_attachment_t *list = count > 0 ? (ITEM_attachment_t *)MEM_alloc(count * (int)sizeof *list) : nullptr;
  for (int i = 0; i < count; i++) {
    tag_t type = relations[i].relation_type;
    // A master-form relation type that was not found stays NULLTAG in master_types. The test
    // against NULLTAG keeps a relation without a type from matching such an entry and being
    // reported as a master form.
    bool master = type != NULLTAG && (type == master_types[0] || type == master_types[1]);
    list[i].attachment = relations[i].secondary;
    list[i].attachment_type = master ? ITEM_item_master_atth : ITEM_other_atth;
  }
  MEM_free(relations);
  *n = count;
  *attachments = list;
  return 0;
}

// Differs from ITEM_list_all_attachments only in refusing items; the other argument checks are
// left to that function.
int ITEM_list_all_rev_attachments(tag_t rev, int *n, ITEM_attachment_t **attachments) {
  if (n) *n = 0;
  if (attachments) *attachments = nullptr;
  if (int status = need_store()) return status;
  if (check_class(rev, "ItemRevision") != 0) return store_fail(VM_wrong_class);
  return ITEM_list_all_attachments(rev, n, attachments);
}

int ITEM_ask_type(tag_t item, char type[ITEM_id_size_c + 1]) { return ask_id_text(item, "Item", "object_type", type); }

// A new object may be changed without a lock; a stored one must be locked in this session first.
int need_changeable(tag_t object) {
  StoreLoadState state = store_load_state(object);
  return state.is_new || state.locked ? 0 : VM_not_locked;
}

/* ---------- items by key attributes ---------- */

/* Longest attribute name a key may give. */
#define ITEM_KEY_NAME_MAX 128

/* Stored items whose attributes read, as display text, exactly the given
** values; an empty value matches an empty or null attribute. Every name
** must be an attribute of the Item class. Text values narrow the search
** through the store's index; the rest are compared item by item. */
static int find_items_by_keys(const std::vector<std::string> &names, const std::vector<std::string> &values,
                              std::vector<tag_t> *found) {
  found->clear();
  tag_t class_id = class_named("Item");
  std::vector<tag_t> attr_ids;
  std::vector<StoreCondition> conditions;
  for (size_t i = 0; i < names.size(); i++) {
    tag_t attr_id = store_find_attr(class_id, names[i].c_str());
    // All names are resolved before any query runs, so one unknown name fails the whole search
    // with VM_no_such_attribute.
    const StoreAttr *attr = store_attr(attr_id);
    if (attr_id == NULLTAG || attr == nullptr) return VM_no_such_attribute;
    attr_ids.push_back(attr_id);
    // Only a single string attribute with a non-empty value becomes a query condition. An empty
    // value cannot, because it must also match null attributes, which an equality with an empty
    // text would not promise. When no key qualifies, the query has no condition and every stored
    // item is compared below, which can be slow in a large store.
    if (attr->type == POM_string && attr->length == 1 && !values[i].empty()) {
      StoreCondition condition;
      condition.attr = attr_id;
      condition.value.is_null = false;
      condition.value.text = values[i];
      conditions.push_back(condition);
    }
  }
  std::vector<tag_t> candidates;
  if (int status = store_query(class_id, conditions, 0, 0, &candidates)) return status;
  for (tag_t item : candidates) {
    bool match = true;
    // All keys are compared again as display text, including those the query has used, so that the
    // match is exact. The comparison of an item stops at its first key that differs.
    for (size_t i = 0; match && i < attr_ids.size(); i++) match = display_text(item, attr_ids[i]) == values[i];
    if (match) found->push_back(item);
  }
  return 0;
}

/* Hands the found items to the caller as a MEM array. */
static int give_items(const std::vector<tag_t> &found, int *count, tag_t **items) {
  *count = (int)found.size();
  *items = mem_array(found);
  return 0;
}

int ITEM_find_items_by_key_attributes(int n, const char *const *attr_names, const char *const *values, int *count,
                                      tag_t **items) {
  if (count) *count = 0;
  if (items) *items = nullptr;
  if (int status = need_store()) return status;
  if (n <= 0 || attr_names == nullptr || values == nullptr || count == nullptr || items == nullptr)
    return store_fail(VM_invalid_argument);
  std::vector<std::string> names, texts;
  for (int i = 0; i < n; i++) {
    // An empty value is valid and searches for empty or null attributes, but a null pointer or an
    // empty name is refused.
    if (attr_names[i] == nullptr || attr_names[i][0] == '\0' || values[i] == nullptr)
      return store_fail(VM_invalid_argument);
    names.push_back(attr_names[i]);
    texts.push_back(values[i]);
  }
  std::vector<tag_t> found;
  if (int status = find_items_by_keys(names, texts, &found)) return store_fail(status);
  return give_items(found, count, items);
}

/* Splits "attr=value,attr=value" into its pairs: every pair needs a
** non-empty name before its first "=", and no name may come twice. A value
** runs to the next ","; it may be empty and may hold "=". */
static int parse_key_string(const char *keys, std::vector<std::string> *names, std::vector<std::string> *values) {
  std::string text(keys);
  size_t start = 0;
  // For "item_id=A=1,object_name=" the first round takes "item_id" with the value "A=1", split at
  // the first "=", and the second takes "object_name" with an empty value. A value cannot hold a
  // comma, as there is no escape for it. An empty string or a trailing comma leaves a pair without
  // "=", which is refused.
  for (;;) {
    size_t end = text.find(',', start);
    std::string pair = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0 || equals > ITEM_KEY_NAME_MAX) return VM_invalid_argument;
    std::string name = pair.substr(0, equals);
    // Names are compared with their case. A repeated name is refused because both values would
    // have to match the same attribute.
    for (const std::string &seen : *names)
      if (seen == name) return VM_invalid_argument;
    names->push_back(name);
    values->push_back(pair.substr(equals + 1));
    if (end == std::string::npos) return 0;
    start = end + 1;
  }
}

int ITEM_find_items_by_string(const char *keys, int *count, tag_t **items) {
  if (count) *count = 0;
  if (items) *items = nullptr;
  if (int status = need_store()) return status;
  if (keys == nullptr || count == nullptr || items == nullptr) return store_fail(VM_invalid_argument);
  std::vector<std::string> names, values;
  if (int status = parse_key_string(keys, &names, &values)) return store_fail(status);
  std::vector<tag_t> found;
  if (int status = find_items_by_keys(names, values, &found)) return store_fail(status);
  return give_items(found, count, items);
}

/* ---------- id changes ---------- */

int ITEM_set_id(tag_t item, const char *new_id) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("ITEM_set_id")) return status;
  if (new_id == nullptr || *new_id == '\0') return store_fail(VM_invalid_argument);
  // The length is counted in bytes, so a multi-byte character uses up more than one place.
  if (std::strlen(new_id) > ITEM_id_size_c) return store_fail(VM_value_too_long);
  if (int status = check_class(item, "Item")) return store_fail(status);
  if (int status = need_changeable(item)) return store_fail(status);
  // The search for a holder does not leave out the item itself. A change of case only, say from
  // "ab1" to "AB1", would therefore find the item's own id and be refused as a duplicate, so the
  // search is skipped for it.
  if (!same_id(text_attr(item, "item_id"), new_id)) {
    bool in_use = false;
    if (int status = item_id_in_use(new_id, &in_use)) return store_fail(status);
    if (in_use) return store_fail(ITEM_duplicate_id);
  }
  tag_t attr_id = NULLTAG, class_id = NULLTAG;
  store_class_of(item, &class_id);
  attr_id = store_find_attr(class_id, "item_id");
  int status = store_set(item, attr_id, StoreValues{value_of_text(new_id)});
  return status == 0 ? 0 : store_fail(status);
}

int ITEM_set_rev_id(tag_t rev, const char *new_rev_id) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("ITEM_set_rev_id")) return status;
  if (new_rev_id == nullptr || *new_rev_id == '\0') return store_fail(VM_invalid_argument);
  if (std::strlen(new_rev_id) > ITEM_id_size_c) return store_fail(VM_value_too_long);
  if (int status = check_class(rev, "ItemRevision")) return store_fail(status);
  if (int status = need_changeable(rev)) return store_fail(status);
  std::vector<tag_t> revs;
  if (int status = find_all_by_ref("ItemRevision", "items_tag", tag_attr(rev, "items_tag"), &revs))
    return store_fail(status);
  // The revision itself is left out, so setting the id it already has succeeds. Superseded
  // sequences do not block an id. Unlike item ids, revision ids are compared with their case: "a"
  // and "A" may stand side by side under one item.
  for (tag_t other : revs)
    if (other != rev && is_current_sequence(other) && text_attr(other, "item_revision_id") == new_rev_id)
      return store_fail(VM_duplicate_name);
  tag_t class_id = NULLTAG;
  store_class_of(rev, &class_id);
  int status = store_set(rev, store_find_attr(class_id, "item_revision_id"), StoreValues{value_of_text(new_rev_id)});
  return status == 0 ? 0 : store_fail(status);
}

// Follows a chain of names: the item's object_type names its business type, the given attribute of
// that type names a second type, and the storage_class of that one names the class to create
// instances of. A break in the chain gives ITEM_unknown_type. The type may already be filled in
// when the class is missing, so the results count only when the status is 0.
int item_type_part(tag_t item, const char *attr_name, tag_t *type, tag_t *storage) {
  *type = *storage = NULLTAG;
  tag_t item_type = NULLTAG;
  if (int status = find_business_type(text_attr(item, "object_type").c_str(), &item_type)) return status;
  if (item_type == NULLTAG) return ITEM_unknown_type;
  if (int status = find_business_type(type_text(item_type, attr_name).c_str(), type)) return status;
  if (*type == NULLTAG) return ITEM_unknown_type;
  *storage = store_find_class(type_text(*type, "storage_class").c_str());
  return *storage == NULLTAG ? ITEM_unknown_type : 0;
}

// Sets the values one after another and stops at the first failure, with the earlier ones already
// set. ITEM_create_rev relies on being able to discard the new objects in that case.
int set_values(tag_t object, const std::vector<std::pair<const char *, StoreValue>> &values) {
  tag_t class_id = NULLTAG;
  if (int status = store_class_of(object, &class_id)) return status;
  for (const auto &entry : values) {
    tag_t attr_id = store_find_attr(class_id, entry.first);
    if (attr_id == NULLTAG) return VM_no_such_attribute;
    if (int status = store_set(object, attr_id, StoreValues{entry.second})) return status;
  }
  return 0;
}

std::string rev_master_form_name(const std::string &item_id, const std::string &rev_id) {
  std::string name = item_id + "/" + rev_id;
  if (name.size() <= WSO_name_size_c) return name;
  // The cut must not split a UTF-8 character. When the first byte to be dropped is a continuation
  // byte (binary 10xxxxxx), the cut moves back to the character's lead byte and drops that
  // character whole, so the name can be up to three bytes shorter than the limit.
  size_t cut = WSO_name_size_c;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) cut--;
  return name.substr(0, cut);
}

/* A new revision of a locked item: of the item type's revision type, with
** the values of the item's latest stored revision, named like the item,
** with its own master form named "<item id>/<rev id>", current and the
** item's latest. Revision, form and their relation are stored at once. */
int ITEM_create_rev(tag_t item, const char *rev_id, tag_t *rev) {
  if (rev) *rev = NULLTAG;
  if (int status = need_store()) return status;
  if (rev_id == nullptr || *rev_id == '\0' || rev == nullptr) return store_fail(VM_invalid_argument);
  if (std::strlen(rev_id) > ITEM_id_size_c) return store_fail(VM_value_too_long);
  if (int status = injected_failure("ITEM_create_rev")) return status;
  if (int status = check_class(item, "Item")) return store_fail(status);
  // A set owning_site means that another site owns the item, so no revision is added to it here;
  // this is checked ahead of the lock.
  if (tag_attr(item, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
  if (int status = need_changeable(item)) return store_fail(status);

  std::vector<tag_t> revs;
  if (int status = find_all_by_ref("ItemRevision", "items_tag", item, &revs)) return store_fail(status);
  for (tag_t other : revs)
    if (is_current_sequence(other) && text_attr(other, "item_revision_id") == rev_id)
      return store_fail(VM_duplicate_name);

  tag_t rev_type = NULLTAG, rev_class = NULLTAG, form_type = NULLTAG, form_class = NULLTAG, relation_type = NULLTAG;
  // All types and classes are resolved before the first object is created, so an incomplete type
  // definition fails with nothing to clean up. The steps run only while status is 0, and the first
  // failure is the one reported.
  int status = item_type_part(item, "revision_type", &rev_type, &rev_class);
  if (status == 0) status = item_type_part(item, "rev_master_form_type", &form_type, &form_class);
  if (status == 0) status = find_business_type("ZANO_master_form_rev", &relation_type);
  if (status == 0 && relation_type == NULLTAG) status = ITEM_unknown_type;
  if (status != 0) return store_fail(status);

  std::vector<tag_t> made;
  tag_t new_rev = NULLTAG, form = NULLTAG, relation = NULLTAG;
  status = store_create_instance(rev_class, &new_rev);
  // Each object enters the made list before the next one is created, so that after a failure at
  // any point the list holds exactly the objects to discard.
  if (status == 0) made.push_back(new_rev), status = store_create_instance(form_class, &form);
  if (status == 0) made.push_back(form), status = store_create_instance(class_named("ZanoRelation"), &relation);
  if (status == 0) made.push_back(relation);
  std::string item_id = text_attr(item, "item_id");
  // Keeps the last current revision of the list as the source of the values; superseded sequences
  // are passed over. It stays NULLTAG for an item without a current revision, and the new one then
  // starts with only the values set below.
  tag_t latest = NULLTAG;
  for (tag_t other : revs)
    if (is_current_sequence(other)) latest = other;
  // The copy must come before set_values, which then overwrites the identity taken over from the
  // older revision: its id, type, name and sequence. The other way round, the new revision would
  // end up with the old id.
  if (status == 0 && latest != NULLTAG) status = item_copy_values(latest, new_rev);
  if (status == 0)
    status = set_values(new_rev, {{"items_tag", value_of_number(item)},
                                  {"item_revision_id", value_of_text(rev_id)},
                                  {"object_type", value_of_text(text_attr(rev_type, "name"))},
                                  {"object_name", value_of_text(text_attr(item, "object_name"))},
                                  {"sequence_id", value_of_number(1)},
                                  {"active_seq", value_of_number(1)}});
  if (status == 0)
    status = set_values(form, {{"object_type", value_of_text(text_attr(form_type, "name"))},
                               {"object_name", value_of_text(rev_master_form_name(item_id, rev_id))}});
  if (status == 0)
    status = set_values(relation, {{"primary_object", value_of_number(new_rev)},
                                   {"secondary_object", value_of_number(form)},
                                   {"relation_type", value_of_number(relation_type)}});
  // One call stores all three, so the revision does not reach the store without its form and
  // relation.
  if (status == 0) status = store_save_objects(made, false);
  if (status != 0) {
    for (tag_t tag : made) store_unload(tag); /* discards the new objects */
    return store_fail(status);
  }
  store_unload(relation); /* no caller holds the relation or the form */
  store_unload(form);
  *rev = new_rev;
  return 0;
}

/* Saves an item or revision (with the rest of its compound create); an
** object owned by another site is refused. */
static int save_item_or_rev(tag_t object, const char *class_name) {
  if (int status = need_store()) return status;
  if (int status = check_class(object, class_name)) return store_fail(status);
  // Ownership is checked here and not in item_save, which knows nothing of sites; code that calls
  // item_save directly has to check it itself.
  if (tag_attr(object, "owning_site") != NULLTAG) return store_fail(AOM_save_at_other_site);
  if (int status = reservation_refuses(object)) return store_fail(status);
  int status = item_save(object);
  return status == 0 ? 0 : store_fail(status);
}

int ITEM_save_item(tag_t item) {
  if (int status = injected_failure("ITEM_save_item")) return status;
  return save_item_or_rev(item, "Item");
}

int ITEM_save_rev(tag_t rev) {
  if (int status = injected_failure("ITEM_save_rev")) return status;
  return save_item_or_rev(rev, "ItemRevision");
}

/* The stored objects of the class that point at the object of the owner's
** class through the attribute, as a MEM array. */
static int list_by_ref(tag_t owner, const char *owner_class, const char *class_name, const char *attr_name, int *n,
                       tag_t **objects) {
  if (n) *n = 0;
  if (objects) *objects = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || objects == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(owner, owner_class)) return store_fail(status);
  std::vector<tag_t> found;
  // Only stored objects are listed; ones created in this session and not yet saved are missing
  // from the result.
  if (int status = find_all_by_ref(class_name, attr_name, owner, &found)) return store_fail(status);
  *n = (int)found.size();
  *objects = mem_array(found);
  return 0;
}

int ITEM_list_bom_views(tag_t item, int *n, tag_t **bom_views) {
  return list_by_ref(item, "Item", "PSBOMView", "item", n, bom_views);
}

int ITEM_rev_list_bom_view_revs(tag_t rev, int *n, tag_t **bvrs) {
  return list_by_ref(rev, "ItemRevision", "PSBOMViewRevision", "revision", n, bvrs);
}

/* Values tried before a counter gives up finding an id no item holds. */
#define COUNTER_MAX_TRIES 100000

// Hands out the next free id of a counter. Reading the counter, testing candidates and storing the
// new next_value happen inside one transaction, and the id is given to the caller only after the
// commit, so on any failure it stays empty.
int next_counter_id(tag_t counter, std::string *id) {
  id->clear();
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  StoreValues next_values, digit_values;
  if (int status = store_get_by_name(counter, "next_value", &next_values)) return status;
  if (int status = store_get_by_name(counter, "digits", &digit_values)) return status;
  // A counter without a next value starts at 1, and one without digits gives numbers without
  // leading zeros.
  int64_t next = next_values.empty() || next_values[0].is_null ? 1 : next_values[0].number;
  int digits = digit_values.empty() || digit_values[0].is_null ? 0 : (int)digit_values[0].number;
  // The bound on digits also keeps the padded number within the buffer below, which has 32 bytes
  // to spare for a 64-bit number longer than the padding.
  if (next < 0 || digits < 0 || digits > ITEM_id_size_c) return VM_invalid_argument;
  std::string prefix = text_attr(counter, "prefix");
  // With prefix "P", digits 4 and next 7, the first candidate is "P0007". If an item holds it,
  // "P0008" is tried, and if that is free the counter is stored with 9. Numbers passed over are
  // not tried again.
  for (int tries = 0;; tries++, next++) {
    if (tries == COUNTER_MAX_TRIES) return VM_duplicate_name;
    char number[ITEM_id_size_c + 32];
    std::snprintf(number, sizeof number, "%0*lld", digits, (long long)next);
    std::string candidate = prefix + number;
    // Digits is a minimum width, not a limit: with 2 digits, 100 follows 99. The length of prefix
    // and number together is therefore checked for each candidate.
    if (candidate.size() > ITEM_id_size_c) return VM_value_too_long;
    bool in_use = false;
    if (int status = item_id_in_use(candidate.c_str(), &in_use)) return status;
    if (in_use) continue;
    if (int status = store_put_committed(counter, "next_value", StoreValues{value_of_number(next + 1)})) return status;
    if (int status = tx.commit()) return status;
    *id = candidate;
    return 0;
  }
}
