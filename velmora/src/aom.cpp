/*
** AOM_: application objects: loading, locking with access and site checks,
** saving, and values by property name.
*/
#include "velmora/aom.h"

#include <vector>

#include "ae_internal.h"
#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"
#include "velmora/pom.h"

int AOM_load(tag_t object) {
  if (int status = need_store()) return status;
  if (store_load_state(object).loaded) return 0;
  int status = store_load(object, NULLTAG, POM_no_lock);
  return status == 0 ? 0 : store_fail(status);
}

int AOM_unload(tag_t object) {
  if (int status = need_store()) return status;
  int status = store_unload(object);
  return status == 0 ? 0 : store_fail(status);
}

/* With lock: reload and take the modify lock, refused for an object owned
** by another site or without WRITE access. Without: reload and release,
** dropping unsaved changes. */
int AOM_refresh(tag_t object, logical lock) {
  if (int status = need_store()) return status;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  if (lock) {
    if (tag_attr(object, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
    if (!session_may_write(object)) return store_fail(VM_no_privilege);
  }
  int status = store_refresh(object, NULLTAG, lock ? POM_modify_lock : POM_no_lock);
  return status == 0 ? 0 : store_fail(status);
}

/* Stores and commits; the object stays loaded and locked. A new object of a
** compound create is stored with the rest of its set. */
int AOM_save(tag_t object) {
  if (int status = need_store()) return status;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  if (tag_attr(object, "owning_site") != NULLTAG) return store_fail(AOM_save_at_other_site);
  /* A stored dataset that the session holds locked gets its next version. */
  int status = ae_is_versioned_save(object) ? ae_save_new_version(object) : item_save(object);
  return status == 0 ? 0 : store_fail(status);
}

int AOM_tag_to_string(tag_t object, char **text) { return POM_tag_to_string(object, text); }

/* The attribute of a property name on the object's class. */
static int property_attr(tag_t object, const char *property, const StoreAttr **attr) {
  *attr = nullptr;
  if (int status = need_store()) return status;
  tag_t class_id = NULLTAG;
  if (property == nullptr) return store_fail(VM_invalid_argument);
  if (store_class_of(object, &class_id) != 0) return store_fail(VM_invalid_tag);
  *attr = store_attr(store_find_attr(class_id, property));
  return *attr == nullptr ? store_fail(VM_no_such_attribute) : 0;
}

/* The single value of a property of one of the types. */
static int property_value(tag_t object, const char *property, std::initializer_list<int> types, StoreValue *value) {
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  bool type_ok = false;
  for (int type : types) type_ok = type_ok || attr->type == type;
  if (!type_ok || attr->length != 1) return store_fail(VM_wrong_attr_type);
  StoreValues values;
  if (int status = store_get(object, attr->id, &values)) return store_fail(status);
  *value = values.empty() ? StoreValue() : values[0];
  return 0;
}

int AOM_ask_value_int(tag_t object, const char *property, int *value) {
  if (value) *value = 0;
  StoreValue stored;
  int status = property_value(object, property, {POM_int, POM_logical}, &stored);
  if (status == 0 && value) *value = (int)stored.number;
  return status;
}

int AOM_ask_value_string(tag_t object, const char *property, char **value) {
  if (value) *value = nullptr;
  StoreValue stored;
  int status = property_value(object, property, {POM_string}, &stored);
  if (status == 0 && value && !stored.is_null && !stored.text.empty()) *value = mem_text(stored.text);
  return status;
}

int AOM_ask_value_tag(tag_t object, const char *property, tag_t *value) {
  if (value) *value = NULLTAG;
  StoreValue stored;
  int status = property_value(object, property, {POM_typed_reference, POM_untyped_reference}, &stored);
  if (status == 0 && value && !stored.is_null) *value = (tag_t)stored.number;
  return status;
}

/* ---- locks and ownership ---- */

/* Takes the modify lock and keeps the loaded copy with its changes; the
** same refusals as a locking AOM_refresh. */
int AOM_lock(tag_t object) {
  if (int status = need_store()) return status;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  if (tag_attr(object, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
  if (!session_may_write(object)) return store_fail(VM_no_privilege);
  int status = store_load(object, NULLTAG, POM_modify_lock);
  return status == 0 ? 0 : store_fail(status);
}

/* Only the bypass, an administrator or the current owner may give an
** object away; the change is stored by the object's next save. */
int AOM_set_ownership(tag_t object, tag_t user, tag_t group) {
  if (int status = need_store()) return status;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  if (!object_is_a(user, "User") || (group != NULLTAG && !object_is_a(group, "Group")))
    return store_fail(VM_invalid_argument);
  const StoreSession &session = store_session();
  if (!session.bypass && !store_session_is_admin() && tag_attr(object, "owning_user") != session.user)
    return store_fail(VM_no_privilege);
  tag_t class_id = NULLTAG;
  store_class_of(object, &class_id);
  StoreValue group_value = group != NULLTAG ? value_of_number(group) : StoreValue();
  int status = store_set(object, store_find_attr(class_id, "owning_user"), {value_of_number(user)});
  if (status == 0) status = store_set(object, store_find_attr(class_id, "owning_group"), {group_value});
  return status == 0 ? 0 : store_fail(status);
}

int AOM_ask_owner(tag_t object, tag_t *user) { return AOM_ask_value_tag(object, "owning_user", user); }

int AOM_ask_group(tag_t object, tag_t *group) { return AOM_ask_value_tag(object, "owning_group", group); }
