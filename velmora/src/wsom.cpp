/*
** WSOM_: workspace objects: names, types, id strings and descriptions.
*/
#include "velmora/wsom.h"

#include <cstring>
#include <utility>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* A workspace object's text attribute, failing for other objects. */
static int wso_text(tag_t object, const char *attr_name, std::string *text) {
  // Cleared first, so the text is empty after any failure; WSOM_describe relies on this for the
  // reads whose status it ignores.
  text->clear();
  if (int status = need_store()) return status;
  tag_t class_id = NULLTAG;
  // A tag without a class is reported as invalid, while a real object outside WorkspaceObject gets
  // VM_wrong_class.
  if (store_class_of(object, &class_id) != 0) return store_fail(VM_invalid_tag);
  if (!store_class_is_a(class_id, class_named("WorkspaceObject"))) return store_fail(VM_wrong_class);
  StoreValue value;
  // The kept value is tried first, and the store is asked only when there is none. A null value
  // succeeds with an empty text on both paths, so callers cannot tell null from empty.
  if (kept_read_value_named(object, class_id, attr_name, &value)) {
    if (!value.is_null) *text = std::move(value.text);
    return 0;
  }
  if (int status = store_get_first_by_name(object, attr_name, &value)) return store_fail(status);
  if (!value.is_null) *text = std::move(value.text);
  return 0;
}

/* Reads a text attribute into a caller's buffer; a text that would not fit
** is refused rather than cut. */
static int ask_into(tag_t object, const char *attr_name, char *buffer, size_t size) {
  if (buffer != nullptr) buffer[0] = '\0';
  std::string text;
  // wso_text has already passed its failure through store_fail, so the status goes back as it is.
  if (int status = wso_text(object, attr_name, &text)) return status;
  return copy_to_buffer(text, buffer, size) ? 0 : store_fail(VM_value_too_long);
}

// The caller's buffer needs one byte beyond WSO_name_size_c for the terminator.
int WSOM_ask_name(tag_t object, char name[WSO_name_size_c + 1]) {
  return ask_into(object, "object_name", name, WSO_name_size_c + 1);
}

/* Sets a text attribute of a locked or new workspace object, whole or not
** at all: a text over the limit is refused, never cut. */
static int set_wso_text(tag_t object, const char *attr_name, const char *text, size_t max, bool may_be_empty) {
  // The read is made for its checks of store, tag and class; the current text itself plays no part
  // in the change.
  std::string current;
  if (int status = wso_text(object, attr_name, &current)) return status;
  if (text == nullptr || (!may_be_empty && *text == '\0')) return store_fail(VM_invalid_argument);
  // A text of exactly max bytes is accepted.
  if (std::strlen(text) > max) return store_fail(VM_value_too_long);
  // Comes after the text checks, so a bad text is reported as such even when the object is not
  // locked.
  if (int status = need_changeable(object)) return store_fail(status);
  tag_t class_id = NULLTAG;
  store_class_of(object, &class_id);
  int status = store_set(object, store_find_attr(class_id, attr_name), StoreValues{value_of_text(text)});
  return status == 0 ? 0 : store_fail(status);
}

/* A new name goes only onto an object the session has locked (or made),
** and never empty. */
int WSOM_set_name(tag_t object, const char *name) {
  if (int status = injected_failure("WSOM_set_name")) return status;
  return set_wso_text(object, "object_name", name, WSO_name_size_c, false);
}

// An empty description is allowed and blanks the old one, but a null pointer is refused.
int WSOM_set_description(tag_t object, const char *desc) {
  return set_wso_text(object, "object_desc", desc, WSO_desc_size_c, true);
}

/* The type must be a business type whose storage class the object's class
** is or descends from. */
int WSOM_set_object_type(tag_t object, const char *type_name) {
  std::string current;
  if (int status = wso_text(object, "object_type", &current)) return status;
  if (type_name == nullptr || *type_name == '\0') return store_fail(VM_invalid_argument);
  tag_t type = NULLTAG, class_id = NULLTAG;
  if (int status = find_business_type(type_name, &type)) return store_fail(status);
  store_class_of(object, &class_id);
  // An unknown type name leaves type at NULLTAG and so storage too; it then fails below with the
  // same code as a type meant for another class.
  tag_t storage = type != NULLTAG ? store_find_class(text_attr(type, "storage_class").c_str()) : NULLTAG;
  if (storage == NULLTAG || !store_class_is_a(class_id, storage)) return store_fail(VM_not_a_type_of_class);
  if (int status = need_changeable(object)) return store_fail(status);
  // The object keeps the type's name as text, not a reference to the type object.
  int status = store_set(object, store_find_attr(class_id, "object_type"), StoreValues{value_of_text(type_name)});
  return status == 0 ? 0 : store_fail(status);
}

// Call this before filling in criteria: WSOM_search takes an empty text or NULLTAG to mean no
// filter, so a field left uninitialised would act as one.
int WSOM_clear_search_criteria(WSOM_search_criteria_t *criteria) {
  if (criteria == nullptr) return store_fail(VM_invalid_argument);
  *criteria = WSOM_search_criteria_t();
  return 0;
}

/* One equality condition on a text attribute. */
static StoreCondition text_equals(tag_t class_id, const char *attr_name, const char *text) {
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  condition.value = value_of_text(text);
  return condition;
}

// References are compared by tag, which a StoreValue carries as a number.
static StoreCondition ref_equals(tag_t class_id, const char *attr_name, tag_t object) {
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  condition.value = value_of_number(object);
  return condition;
}

int WSOM_search(WSOM_search_criteria_t criteria, int *n, tag_t **objects) {
  if (n) *n = 0;
  if (objects) *objects = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || objects == nullptr) return store_fail(VM_invalid_argument);
  tag_t wso_class = class_named("WorkspaceObject");
  // Without a class name the search covers all workspace objects. A named class must be
  // WorkspaceObject or descend from it, otherwise the call fails instead of finding nothing.
  tag_t class_id = criteria.class_name[0] != '\0' ? store_find_class(criteria.class_name) : wso_class;
  if (class_id == NULLTAG || !store_class_is_a(class_id, wso_class)) return store_fail(VM_no_such_class);
  std::vector<StoreCondition> conditions;
  // Only filled fields add a condition. With just a name and an owner set, the query gets two
  // conditions; with nothing set it gets none and returns every object of the class.
  if (criteria.name[0] != '\0') conditions.push_back(text_equals(class_id, "object_name", criteria.name));
  if (criteria.object_type[0] != '\0') conditions.push_back(text_equals(class_id, "object_type", criteria.object_type));
  if (criteria.owner != NULLTAG) conditions.push_back(ref_equals(class_id, "owning_user", criteria.owner));
  if (criteria.group != NULLTAG) conditions.push_back(ref_equals(class_id, "owning_group", criteria.group));
  std::vector<tag_t> found;
  // Finding nothing is a success with a count of 0.
  if (int status = store_query(class_id, conditions, 0, 0, &found)) return store_fail(status);
  *n = (int)found.size();
  *objects = mem_array(found);
  return 0;
}

int WSOM_ask_object_type(tag_t object, char type[WSO_name_size_c + 1]) {
  return ask_into(object, "object_type", type, WSO_name_size_c + 1);
}

int WSOM_ask_object_id_string(tag_t object, char **text) {
  if (text) *text = nullptr;
  std::string name;
  // The name is read only to check that the object is a workspace object; the returned text comes
  // from display_name.
  if (int status = wso_text(object, "object_name", &name)) return status;
  if (text == nullptr) return store_fail(VM_invalid_argument);
  *text = mem_text(display_name(object));
  return 0;
}

int WSOM_describe(tag_t object, WSOM_description_t *description) {
  if (description == nullptr) return store_fail(VM_invalid_argument);
  *description = WSOM_description_t();
  std::string name, type, desc;
  // This read alone decides whether the call fails. Once it succeeds the object is known to be a
  // workspace object, and the remaining reads are optional: one that fails leaves its field empty.
  if (int status = wso_text(object, "object_name", &name)) return status;
  wso_text(object, "object_type", &type);
  wso_text(object, "object_desc", &desc);
  StoreValues values;
  std::string revision_id, owner, group;
  // Not every workspace object has a revision id, so a failed read, an empty list and a null value
  // all just leave the text empty.
  if (store_get_by_name(object, "item_revision_id", &values) == 0 && !values.empty() && !values[0].is_null)
    revision_id = values[0].text;
  // The owner is stored as a reference, so its number is turned back into a tag and described by
  // display_name; the group below works the same way.
  if (store_get_by_name(object, "owning_user", &values) == 0 && !values.empty() && !values[0].is_null)
    owner = display_name((tag_t)values[0].number);
  if (store_get_by_name(object, "owning_group", &values) == 0 && !values.empty() && !values[0].is_null)
    group = display_name((tag_t)values[0].number);
  /* Every field is at most its attribute's limit, so none is cut. */
  copy_to_buffer(name, description->object_name, sizeof description->object_name);
  copy_to_buffer(type, description->object_type, sizeof description->object_type);
  copy_to_buffer(display_name(object), description->id_string, sizeof description->id_string);
  copy_to_buffer(revision_id, description->revision_id, sizeof description->revision_id);
  copy_to_buffer(owner, description->owners_name, sizeof description->owners_name);
  copy_to_buffer(group, description->owning_group_name, sizeof description->owning_group_name);
  copy_to_buffer(desc, description->description, sizeof description->description);
  return 0;
}
