/*
** PROP_: property handles. A handle is a runtime object of the session
** that names one attribute of one object.
*/
#include "velmora/prop.h"

#include <map>
#include <utility>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

// Resolves an object and an attribute name to a handle tag, and later turns that tag back into the
// pair to answer a value or a name. This map is the state the calls share: new_handle fills it,
// and find_handle reads it and drops an entry once the store no longer knows the handle's tag. A
// tag that did not come from new_handle is therefore refused.
static std::map<tag_t, std::pair<tag_t, tag_t>> g_handles; /* handle -> (object, attribute) */

static int new_handle(tag_t object, tag_t attr_id, tag_t *handle) {
  int status = store_create_runtime("PropertyHandle", handle);
  if (status != 0) return store_fail(status);
  g_handles[*handle] = {object, attr_id};
  return 0;
}

/* The object and attribute of a live handle of this session. */
static bool find_handle(tag_t handle, tag_t *object, tag_t *attr_id) {
  auto found = g_handles.find(handle);
  if (found == g_handles.end()) return false;
  if (!store_tag_exists(handle)) {
    g_handles.erase(found);
    return false;
  }
  *object = found->second.first;
  *attr_id = found->second.second;
  return true;
}

// The map is not searched for an earlier handle of the same pair, so each successful call
// registers one of its own.
int PROP_ask_property_by_name(tag_t object, const char *property, tag_t *property_tag) {
  if (property_tag) *property_tag = NULLTAG;
  if (int status = need_store()) return status;
  tag_t class_id = NULLTAG;
  if (property_tag == nullptr || property == nullptr) return store_fail(VM_invalid_argument);
  if (store_class_of(object, &class_id) != 0) return store_fail(VM_invalid_tag);
  tag_t attr_id = store_find_attr(class_id, property);
  if (attr_id == NULLTAG) return store_fail(VM_no_such_attribute);
  return new_handle(object, attr_id, property_tag);
}

int PROP_UIF_ask_value(tag_t property_tag, char **text) {
  if (text) *text = nullptr;
  tag_t object = NULLTAG, attr_id = NULLTAG;
  if (text == nullptr) return store_fail(VM_invalid_argument);
  if (!find_handle(property_tag, &object, &attr_id)) return store_fail(VM_invalid_tag);
  // find_handle vouches only for the handle's own tag; the object it names may have gone since, so
  // it is checked separately.
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  *text = mem_text(display_text(object, attr_id));
  return 0;
}

int PROP_list_properties(tag_t object, int *n_properties, tag_t **properties) {
  if (n_properties) *n_properties = 0;
  if (properties) *properties = nullptr;
  if (int status = need_store()) return status;
  tag_t class_id = NULLTAG;
  if (n_properties == nullptr || properties == nullptr) return store_fail(VM_invalid_argument);
  if (store_class_of(object, &class_id) != 0) return store_fail(VM_invalid_tag);
  std::vector<tag_t> handles;
  for (tag_t attr_id : store_class_all_attrs(class_id)) {
    if (store_attr(attr_id)->name == "password_hash") continue; /* never shown */
    tag_t handle = NULLTAG;
    // new_handle has already put its error on the stack, so the status is passed on without
    // store_fail. The outputs are filled only after the loop, so a failure here leaves the count 0
    // and the array null.
    if (int status = new_handle(object, attr_id, &handle)) return status;
    handles.push_back(handle);
  }
  *n_properties = (int)handles.size();
  *properties = mem_array(handles);
  return 0;
}

int PROP_ask_name(tag_t property_tag, char **name) {
  if (name) *name = nullptr;
  tag_t object = NULLTAG, attr_id = NULLTAG;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  // The object is fetched but not checked: the name comes from the attribute alone.
  if (!find_handle(property_tag, &object, &attr_id)) return store_fail(VM_invalid_tag);
  *name = mem_text(store_attr(attr_id)->name);
  return 0;
}
