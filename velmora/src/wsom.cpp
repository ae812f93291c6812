/*
** WSOM_: workspace objects: names, types, id strings and descriptions.
*/
#include "velmora/wsom.h"

#include <cstring>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* A workspace object's text attribute, failing for other objects. */
static int wso_text(tag_t object, const char *attr_name, std::string *text) {
  text->clear();
  if (int status = need_store()) return status;
  tag_t class_id = NULLTAG;
  if (store_class_of(object, &class_id) != 0) return store_fail(VM_invalid_tag);
  if (!store_class_is_a(class_id, store_find_class("WorkspaceObject"))) return store_fail(VM_wrong_class);
  StoreValues values;
  if (int status = store_get_by_name(object, attr_name, &values)) return store_fail(status);
  if (!values.empty() && !values[0].is_null) *text = values[0].text;
  return 0;
}

/* Reads a text attribute into a caller's buffer; a text that would not fit
** is refused rather than cut. */
static int ask_into(tag_t object, const char *attr_name, char *buffer, size_t size) {
  if (buffer != nullptr) buffer[0] = '\0';
  std::string text;
  if (int status = wso_text(object, attr_name, &text)) return status;
  return copy_to_buffer(text, buffer, size) ? 0 : store_fail(VM_value_too_long);
}

int WSOM_ask_name(tag_t object, char name[WSO_name_size_c + 1]) {
  return ask_into(object, "object_name", name, WSO_name_size_c + 1);
}

/* A new name goes only onto an object the session has locked (or made),
** and only whole: a name over the limit is refused, never cut. */
int WSOM_set_name(tag_t object, const char *name) {
  std::string current;
  if (int status = wso_text(object, "object_name", &current)) return status;
  if (name == nullptr || *name == '\0') return store_fail(VM_invalid_argument);
  if (std::strlen(name) > WSO_name_size_c) return store_fail(VM_value_too_long);
  if (int status = need_changeable(object)) return store_fail(status);
  tag_t class_id = NULLTAG;
  store_class_of(object, &class_id);
  int status = store_set(object, store_find_attr(class_id, "object_name"), StoreValues{value_of_text(name)});
  return status == 0 ? 0 : store_fail(status);
}

int WSOM_ask_object_type(tag_t object, char type[WSO_name_size_c + 1]) {
  return ask_into(object, "object_type", type, WSO_name_size_c + 1);
}

int WSOM_ask_object_id_string(tag_t object, char **text) {
  if (text) *text = nullptr;
  std::string name;
  if (int status = wso_text(object, "object_name", &name)) return status;
  if (text == nullptr) return store_fail(VM_invalid_argument);
  *text = mem_text(display_name(object));
  return 0;
}

int WSOM_describe(tag_t object, WSOM_description_t *description) {
  if (description == nullptr) return store_fail(VM_invalid_argument);
  *description = WSOM_description_t();
  std::string name, type, desc;
  if (int status = wso_text(object, "object_name", &name)) return status;
  wso_text(object, "object_type", &type);
  wso_text(object, "object_desc", &desc);
  StoreValues values;
  std::string revision_id, owner, group;
  if (store_get_by_name(object, "item_revision_id", &values) == 0 && !values.empty() && !values[0].is_null)
    revision_id = values[0].text;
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
