/*
** AOM_: application objects: loading, locking with access and site checks,
** saving, and values by property name.
*/
#include "velmora/aom.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ae_internal.h"
#include "bom_internal.h"
#include "imf_internal.h"
#include "item_internal.h"
#include "ps_internal.h"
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

/* Drops the loaded copy; a new object is discarded, an imported file's
** volume file with it, a BOM view revision's pending occurrences with it. */
int AOM_unload(tag_t object) {
  if (int status = need_store()) return status;
  imf_discard_file(object);
  if (object_is_a(object, "PSBOMViewRevision")) ps_drop_pending(object);
  int status = store_unload(object);
  return status == 0 ? 0 : store_fail(status);
}

/* With lock: reload and take the modify lock, refused for an object owned
** by another site, without WRITE access, checked out by another user, or
** (for anyone but an
** administrator) of the organisation's classes and registries. Without:
** reload and release, dropping unsaved changes. Either way a BOM view revision's pending
** occurrences are dropped. */
int AOM_refresh(tag_t object, logical lock) {
  if (int status = need_store()) return status;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  if (lock) {
    if (tag_attr(object, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
    if (!session_may_write(object)) return store_fail(VM_no_privilege);
    if (int status = reservation_refuses(object)) return store_fail(status);
  }
  int status = store_refresh(object, NULLTAG, lock ? POM_modify_lock : POM_no_lock);
  if (status == 0 && object_is_a(object, "PSBOMViewRevision")) ps_drop_pending(object);
  return status == 0 ? 0 : store_fail(status);
}

/* Stores and commits; the object stays loaded and locked. A new object of a
** compound create is stored with the rest of its set; a BOM view revision
** with its pending occurrences. */
int AOM_save(tag_t object) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("AOM_save")) return status;
  /* a legacy option is deleted at once: its save has nothing to store */
  if (variant_option_deleted(object)) return 0;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  if (tag_attr(object, "owning_site") != NULLTAG) return store_fail(AOM_save_at_other_site);
  if (int status = reservation_refuses(object)) return store_fail(status);
  /* A stored dataset that the session holds locked gets its next version.
  ** A stored BOM view or BOM view revision without a change of its own or
  ** of its structure has nothing to store: its save succeeds, locked or
  ** not, as structures are saved after every change made through them;
  ** so do legacy options and option revisions, which the calls that
  ** change them store, and expression blocks, which the block calls take
  ** locked when they change them. */
  int status = 0;
  bool structure =
      object_is_any(object, {"PSBOMViewRevision", "PSBOMView", "VariantOption", "VariantOptionRev", "VariantExprBlock"});
  if (structure && object_is_a(object, "PSBOMViewRevision") && ps_has_pending(object))
    status = ps_store_structure(object, {});
  else if (structure && !store_load_state(object).dirty) status = 0;
  else if (ae_is_versioned_save(object)) status = ae_save_new_version(object);
  else if (ae_is_first_save(object)) status = ae_save_first_version(object, false);
  else status = item_save(object);
  return status == 0 ? 0 : store_fail(status);
}

int AOM_save_with_extensions(tag_t object) { return AOM_save(object); }

/* A new object is dropped; a stored one is deleted at once, with WRITE
** access, on this site, and only while nothing refers to it. */
int AOM_delete(tag_t object) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("AOM_delete")) return status;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  if (store_load_state(object).is_new) return store_unload(object) == 0 ? 0 : store_fail(VM_invalid_tag);
  if (tag_attr(object, "owning_site") != NULLTAG) return store_fail(AOM_save_at_other_site);
  if (!session_may_write(object)) return store_fail(VM_no_privilege);
  /* A dataset's version series goes with its last version. */
  std::vector<tag_t> deleting = {object}, series;
  if (int status = ae_series_deleted_with(deleting, &series)) return store_fail(status);
  deleting.insert(deleting.end(), series.begin(), series.end());
  int status = variant_delete_takes_parts(deleting) ? variant_delete_with_parts(deleting) : store_delete(deleting);
  return status == 0 ? 0 : store_fail(status);
}

int AOM_tag_to_string(tag_t object, char **text) { return POM_tag_to_string(object, text); }

/* The attribute of a property name on the object's class; a password hash
** is no property anyone may read or write. */
static int property_attr(tag_t object, const char *property, const StoreAttr **attr) {
  *attr = nullptr;
  if (int status = need_store()) return status;
  tag_t class_id = NULLTAG;
  if (property == nullptr) return store_fail(VM_invalid_argument);
  if (store_class_of(object, &class_id) != 0) return store_fail(VM_invalid_tag);
  *attr = store_attr(store_find_attr(class_id, property));
  if (*attr == nullptr) return store_fail(VM_no_such_attribute);
  if (attr_is_secret(**attr)) {
    *attr = nullptr;
    return store_fail(VM_no_privilege);
  }
  return 0;
}

/* The single value of a property of one of the types. */
static int property_value(tag_t object, const char *property, std::initializer_list<int> types, StoreValue *value) {
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  bool type_ok = false;
  for (int type : types) type_ok = type_ok || attr->type == type;
  if (!type_ok || attr->length != 1) return store_fail(VM_wrong_attr_type);
  if (kept_read_value(object, attr->id, value)) return 0;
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

/* The display text of an object for messages: "id-name" for an item,
** "id/rev-name" for a revision, the name of another workspace object, else
** the object's display name. */
static std::string object_string(tag_t object) {
  if (object_is_a(object, "Item") || object_is_a(object, "ItemRevision"))
    return display_name(object) + "-" + text_attr(object, "object_name");
  if (object_is_a(object, "WorkspaceObject")) return text_attr(object, "object_name");
  return display_name(object);
}

int AOM_ask_value_string(tag_t object, const char *property, char **value) {
  if (value) *value = nullptr;
  if (property != nullptr && std::strcmp(property, "object_string") == 0) {
    if (int status = need_store()) return status;
    if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
    std::string text = object_string(object);
    if (value && !text.empty()) *value = mem_text(text);
    return 0;
  }
  StoreValue stored;
  int status = property_value(object, property, {POM_string}, &stored);
  if (status == 0 && value && !stored.is_null && !stored.text.empty()) *value = mem_text(stored.text);
  return status;
}

/* Several string properties of one object at once, each as
** AOM_ask_value_string gives it: a stored object's values are read
** together (store_get_singles). Every property is checked first; one that
** the object lacks, hides or holds as another type fails the whole call. */
int AOM_ask_string_values(tag_t object, int n, const char *const *properties, char ***values) {
  if (values) *values = nullptr;
  if (n < 0 || values == nullptr || (n > 0 && properties == nullptr)) return store_fail(VM_invalid_argument);
  std::vector<tag_t> attr_ids;
  for (int i = 0; i < n; i++) {
    if (properties[i] != nullptr && std::strcmp(properties[i], "object_string") == 0)
      return store_fail(VM_wrong_attr_type); /* a display text, not a value */
    const StoreAttr *attr = nullptr;
    if (int status = property_attr(object, properties[i], &attr)) return status;
    if (attr->type != POM_string || attr->length != 1) return store_fail(VM_wrong_attr_type);
    attr_ids.push_back(attr->id);
  }
  StoreValues stored(attr_ids.size());
  bool kept = true;
  for (size_t i = 0; i < attr_ids.size() && kept; i++) kept = kept_read_value(object, attr_ids[i], &stored[i]);
  if (!kept)
    if (int status = store_get_singles(object, attr_ids, &stored)) return store_fail(status);
  if (n == 0) return 0;
  char **texts = static_cast<char **>(MEM_alloc((int)(n * sizeof(char *))));
  for (int i = 0; i < n; i++)
    texts[i] = stored[i].is_null || stored[i].text.empty() ? nullptr : mem_text(stored[i].text);
  *values = texts;
  return 0;
}

/* Several single properties of a stored object read with one statement
** (store_get_singles) and kept for the calls that ask them next
** (keep_read_values): a caller about to ask an object's values one by one
** pays one read for them. The properties are checked as a read of each
** checks them; a failure keeps nothing. */
int AOM_read_values(tag_t object, int n, const char *const *properties) {
  if (n < 0 || (n > 0 && properties == nullptr)) return store_fail(VM_invalid_argument);
  std::vector<tag_t> attr_ids;
  for (int i = 0; i < n; i++) {
    const StoreAttr *attr = nullptr;
    if (int status = property_attr(object, properties[i], &attr)) return status;
    if (attr->length != 1) return store_fail(VM_wrong_attr_type);
    attr_ids.push_back(attr->id);
  }
  uint64_t view = store_view_version();
  StoreValues stored;
  if (int status = store_get_singles(object, attr_ids, &stored)) return store_fail(status);
  keep_read_values(object, attr_ids, stored, view);
  return 0;
}

int AOM_ask_value_tag(tag_t object, const char *property, tag_t *value) {
  if (value) *value = NULLTAG;
  if (int status = injected_failure("AOM_ask_value_tag")) return status;
  if (bom_window_exists(object)) return bom_window_ask_tag(object, property, value);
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
  if (int status = reservation_refuses(object)) return store_fail(status);
  int status = store_load(object, NULLTAG, POM_modify_lock);
  return status == 0 ? 0 : store_fail(status);
}

/* Only the bypass, an administrator or the current owner may give an
** object away; the change is stored by the object's next save. */
int AOM_set_ownership(tag_t object, tag_t user, tag_t group) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("AOM_set_ownership")) return status;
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

/* ---------- property values: descriptions, lists, display texts, languages ---------- */

/* The attribute behind a property with every out-value of the caller
** already cleared; a list attribute answers through the list calls. */
static int list_or_single(tag_t object, const char *property, bool list, std::initializer_list<int> types,
                          const StoreAttr **attr) {
  if (int status = property_attr(object, property, attr)) return status;
  bool type_ok = false;
  for (int type : types) type_ok = type_ok || (*attr)->type == type;
  if (!type_ok) return store_fail(VM_wrong_attr_type);
  if ((*attr)->length < 0 && !list) return store_fail(VM_wrong_attr_type);
  if ((*attr)->length > 0 && list) return store_fail(VM_not_an_array);
  return 0;
}

static const std::initializer_list<int> kReferenceTypes = {POM_typed_reference, POM_untyped_reference};

int AOM_ask_value_type(tag_t object, const char *property, int *type_code, char **type_text) {
  if (type_code) *type_code = 0;
  if (type_text) *type_text = nullptr;
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  static const struct {
    int type;
    const char *text;
  } kTypeTexts[] = {{POM_string, "String"},
                    {POM_int, "Integer"},
                    {POM_double, "Double"},
                    {POM_logical, "Logical"},
                    {POM_date, "Date"},
                    {POM_typed_reference, "Typed_Reference"},
                    {POM_untyped_reference, "Untyped_Reference"}};
  for (const auto &entry : kTypeTexts) {
    if (entry.type != attr->type) continue;
    if (type_code) *type_code = attr->type;
    if (type_text) *type_text = mem_text(entry.text);
    return 0;
  }
  return store_fail(VM_wrong_attr_type);
}

int AOM_ask_max_num_elements(tag_t object, const char *property, int *max_elements) {
  if (max_elements) *max_elements = 0;
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  if (max_elements == nullptr) return store_fail(VM_invalid_argument);
  *max_elements = attr->length;
  return 0;
}

int AOM_ask_max_string_length(tag_t object, const char *property, int *max_length) {
  if (max_length) *max_length = 0;
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  if (max_length == nullptr) return store_fail(VM_invalid_argument);
  if (attr->type == POM_string) *max_length = attr->max_length;
  return 0;
}

/* The list of values attached to the property for the nearest class at or
** above the object's class. */
static int find_lov(tag_t object, const char *property, tag_t *lov) {
  *lov = NULLTAG;
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  tag_t class_id = NULLTAG, attachment_class = class_named("LOVAttachment");
  store_class_of(object, &class_id);
  StoreCondition by_property;
  by_property.attr = store_find_attr(attachment_class, "property");
  by_property.value = value_of_text(property);
  std::vector<tag_t> attachments;
  if (int status = store_query(attachment_class, {by_property}, 0, 0, &attachments)) return store_fail(status);
  tag_t nearest_class = NULLTAG;
  for (tag_t attachment : attachments) {
    tag_t attached_to = store_find_class(text_attr(attachment, "class_name").c_str());
    if (attached_to == NULLTAG || !store_class_is_a(class_id, attached_to)) continue;
    if (nearest_class != NULLTAG && !store_class_is_a(attached_to, nearest_class)) continue;
    nearest_class = attached_to;
    *lov = tag_attr(attachment, "lov");
  }
  return 0;
}

int AOM_ask_lov(tag_t object, const char *property, tag_t *lov) {
  if (lov) *lov = NULLTAG;
  if (lov == nullptr) return store_fail(VM_invalid_argument);
  return find_lov(object, property, lov);
}

int AOM_ask_value_double(tag_t object, const char *property, double *value) {
  if (value) *value = 0.0;
  StoreValue stored;
  int status = property_value(object, property, {POM_double}, &stored);
  if (status == 0 && value && !stored.is_null) *value = stored.real;
  return status;
}

int AOM_ask_value_logical(tag_t object, const char *property, logical *value) {
  if (value) *value = FALSE;
  if (bom_window_exists(object)) return bom_window_ask_logical(object, property, value);
  StoreValue stored;
  int status = property_value(object, property, {POM_logical}, &stored);
  if (status == 0 && value) *value = stored.number != 0 ? TRUE : FALSE;
  return status;
}

int AOM_ask_value_date(tag_t object, const char *property, date_t *value) {
  if (value) *value = date_t{};
  StoreValue stored;
  int status = property_value(object, property, {POM_date}, &stored);
  if (status == 0 && value && !stored.is_null) *value = store_unpack_date(stored.number);
  return status;
}

/* Every value of a list property. */
static int list_values(tag_t object, const char *property, std::initializer_list<int> types, StoreValues *values) {
  const StoreAttr *attr = nullptr;
  if (int status = list_or_single(object, property, true, types, &attr)) return status;
  if (int status = store_get(object, attr->id, values)) return store_fail(status);
  return 0;
}

int AOM_ask_value_strings(tag_t object, const char *property, int *n, char ***values) {
  if (n) *n = 0;
  if (values) *values = nullptr;
  if (n == nullptr || values == nullptr) return store_fail(VM_invalid_argument);
  StoreValues stored;
  if (int status = list_values(object, property, {POM_string}, &stored)) return status;
  std::vector<std::string> texts;
  for (const StoreValue &value : stored) texts.push_back(value.is_null ? "" : value.text);
  *n = (int)texts.size();
  *values = mem_text_array(texts);
  return 0;
}

int AOM_ask_value_tags(tag_t object, const char *property, int *n, tag_t **values) {
  if (n) *n = 0;
  if (values) *values = nullptr;
  if (n == nullptr || values == nullptr) return store_fail(VM_invalid_argument);
  StoreValues stored;
  if (int status = list_values(object, property, kReferenceTypes, &stored)) return status;
  std::vector<tag_t> tags;
  for (const StoreValue &value : stored) tags.push_back(value.is_null ? NULLTAG : (tag_t)value.number);
  *n = (int)tags.size();
  *values = mem_array(tags);
  return 0;
}

/* Replaces the values of the property after the type checks. */
static int set_values(tag_t object, const char *property, bool list, std::initializer_list<int> types,
                      const StoreValues &values) {
  const StoreAttr *attr = nullptr;
  if (int status = list_or_single(object, property, list, types, &attr)) return status;
  int status = store_set(object, attr->id, values);
  return status == 0 ? 0 : store_fail(status);
}

static StoreValue reference_value(tag_t tag) { return tag == NULLTAG ? StoreValue() : value_of_number(tag); }

int AOM_set_value_string(tag_t object, const char *property, const char *value) {
  return set_values(object, property, false, {POM_string}, {value_of_text(value != nullptr ? value : "")});
}

int AOM_set_value_strings(tag_t object, const char *property, int n, const char *const *values) {
  if (n < 0 || (n > 0 && values == nullptr)) return store_fail(VM_invalid_argument);
  StoreValues list;
  for (int i = 0; i < n; i++) list.push_back(value_of_text(values[i] != nullptr ? values[i] : ""));
  return set_values(object, property, true, {POM_string}, list);
}

int AOM_set_value_tag(tag_t object, const char *property, tag_t value) {
  if (bom_window_exists(object)) return bom_window_set_tag(object, property, value);
  return set_values(object, property, false, kReferenceTypes, {reference_value(value)});
}

/* A logical property; on a BOM window one of its named properties. */
int AOM_set_value_logical(tag_t object, const char *property, logical value) {
  if (bom_window_exists(object)) return bom_window_set_logical(object, property, value);
  return set_values(object, property, false, {POM_logical}, {value_of_number(value != 0 ? 1 : 0)});
}

int AOM_set_value_double(tag_t object, const char *property, double value) {
  StoreValue stored;
  stored.is_null = false;
  stored.real = value;
  return set_values(object, property, false, {POM_double}, {stored});
}

int AOM_set_value_tags(tag_t object, const char *property, int n, const tag_t *values) {
  if (n < 0 || (n > 0 && values == nullptr)) return store_fail(VM_invalid_argument);
  StoreValues list;
  for (int i = 0; i < n; i++) list.push_back(reference_value(values[i]));
  return set_values(object, property, true, kReferenceTypes, list);
}

int AOM_UIF_ask_value(tag_t object, const char *property, char **text) {
  if (text) *text = nullptr;
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  if (text == nullptr) return store_fail(VM_invalid_argument);
  *text = mem_text(display_text(object, attr->id));
  return 0;
}

/* The object that a display text names for a reference property: a text
** id, a user's id or group's name where the property refers to users or
** groups (or to any object), or a display value of the property's list of
** values. */
static int reference_from_display_text(tag_t object, const char *property, const StoreAttr &attr,
                                       const std::string &text, StoreValue *value) {
  *value = StoreValue();
  if (text.empty()) return 0;
  tag_t found = NULLTAG;
  if (puid_to_tag(text.c_str(), &found)) {
    if (found == NULLTAG) return VM_invalid_tag;
    *value = value_of_number(found);
    return 0;
  }
  static const struct { const char *class_name, *key; } kNamedClasses[] = {{"User", "user_id"}, {"Group", "name"}};
  for (const auto &named : kNamedClasses) {
    tag_t class_id = store_find_class(named.class_name);
    if (attr.ref_class != NULLTAG && !store_class_is_a(attr.ref_class, class_id)) continue;
    if (int status = find_first_by_text(named.class_name, named.key, text.c_str(), &found)) return status;
    if (found != NULLTAG) {
      *value = value_of_number(found);
      return 0;
    }
  }
  tag_t lov = NULLTAG;
  if (int status = find_lov(object, property, &lov)) return status;
  StoreValues displays, targets;
  if (lov != NULLTAG && store_get_by_name(lov, "display_values", &displays) == 0 &&
      store_get_by_name(lov, "values", &targets) == 0) {
    for (size_t i = 0; i < displays.size() && i < targets.size(); i++) {
      if (displays[i].is_null || displays[i].text != text || targets[i].is_null) continue;
      *value = value_of_number(targets[i].number);
      return 0;
    }
  }
  return VM_invalid_argument;
}

int AOM_UIF_set_value(tag_t object, const char *property, const char *text) {
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  std::string whole = text != nullptr ? text : "";
  std::vector<std::string> texts;
  if (attr->length > 0) {
    texts.push_back(whole);
  } else if (!whole.empty()) {
    for (size_t start = 0;;) {
      size_t comma = whole.find(',', start);
      texts.push_back(whole.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  StoreValues values;
  for (const std::string &entry : texts) {
    StoreValue value;
    bool reference = attr->type == POM_typed_reference || attr->type == POM_untyped_reference;
    int status = reference ? reference_from_display_text(object, property, *attr, entry, &value)
                           : value_from_display_text(*attr, entry, &value);
    if (status != 0) return store_fail(status);
    values.push_back(value);
  }
  int status = store_set(object, attr->id, values);
  return status == 0 ? 0 : store_fail(status);
}

/* The localized entries of an object: four lists of equal length. */
struct LocalizedEntries {
  StoreValues props, langs, statuses, texts;
};
static const char *const kLocalizedAttrs[] = {"localized_props", "localized_langs", "localized_statuses",
                                              "localized_values"};

static int read_localized(tag_t object, LocalizedEntries *entries) {
  StoreValues *lists[] = {&entries->props, &entries->langs, &entries->statuses, &entries->texts};
  for (int i = 0; i < 4; i++)
    if (int status = store_get_by_name(object, kLocalizedAttrs[i], lists[i])) return status;
  size_t n = entries->props.size();
  for (StoreValues *list : lists) n = std::min(n, list->size());
  for (StoreValues *list : lists) list->resize(n);
  return 0;
}

int AOM_UIF_set_localized_value_strings(tag_t object, const char *property, const char *language, int n,
                                        const char *const *texts, const char *statuses, logical master) {
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  if (language == nullptr || *language == '\0' || n < 0 || (n > 0 && (texts == nullptr || statuses == nullptr)))
    return store_fail(VM_invalid_argument);
  if (attr->type != POM_string) return store_fail(VM_wrong_attr_type);
  if (attr->length > 0 && n > attr->length) return store_fail(VM_invalid_argument);
  StoreValues wanted;
  for (int i = 0; i < n; i++) {
    if (texts[i] == nullptr) return store_fail(VM_invalid_argument);
    if (attr->max_length > 0 && std::strlen(texts[i]) > (size_t)attr->max_length) return store_fail(VM_value_too_long);
    wanted.push_back(value_of_text(texts[i]));
  }
  LocalizedEntries old, now;
  if (int status = read_localized(object, &old)) return store_fail(status);
  for (size_t i = 0; i < old.props.size(); i++) {
    if (old.props[i].text == property && old.langs[i].text == language) continue;
    now.props.push_back(old.props[i]);
    now.langs.push_back(old.langs[i]);
    now.statuses.push_back(old.statuses[i]);
    now.texts.push_back(old.texts[i]);
  }
  for (int i = 0; i < n; i++) {
    now.props.push_back(value_of_text(property));
    now.langs.push_back(value_of_text(language));
    now.statuses.push_back(value_of_text(std::string(1, statuses[i])));
    now.texts.push_back(wanted[(size_t)i]);
  }
  const StoreValues *lists[] = {&now.props, &now.langs, &now.statuses, &now.texts};
  tag_t class_id = NULLTAG;
  store_class_of(object, &class_id);
  for (int i = 0; i < 4; i++) {
    int status = store_set(object, store_find_attr(class_id, kLocalizedAttrs[i]), *lists[i]);
    if (status != 0) return store_fail(status);
  }
  if (!master) return 0;
  if (attr->length > 0) wanted.resize((size_t)attr->length);
  int status = store_set(object, attr->id, wanted);
  return status == 0 ? 0 : store_fail(status);
}

int AOM_UIF_set_localized_value_string(tag_t object, const char *property, const char *language, const char *text,
                                       char status, logical master) {
  const char *texts[] = {text != nullptr ? text : ""};
  return AOM_UIF_set_localized_value_strings(object, property, language, 1, texts, &status, master);
}

int AOM_UIF_ask_localized_value_strings(tag_t object, const char *property, const char *language, int *n, char ***texts,
                                        char **statuses) {
  if (n) *n = 0;
  if (texts) *texts = nullptr;
  if (statuses) *statuses = nullptr;
  const StoreAttr *attr = nullptr;
  if (int status = property_attr(object, property, &attr)) return status;
  if (n == nullptr || texts == nullptr || statuses == nullptr || language == nullptr)
    return store_fail(VM_invalid_argument);
  LocalizedEntries entries;
  if (int status = read_localized(object, &entries)) return store_fail(status);
  std::vector<std::string> found;
  std::string marks;
  for (size_t i = 0; i < entries.props.size(); i++) {
    if (entries.props[i].text != property || entries.langs[i].text != language) continue;
    found.push_back(entries.texts[i].text);
    marks += entries.statuses[i].text.empty() ? ' ' : entries.statuses[i].text[0];
  }
  if (found.empty()) return 0;
  *n = (int)found.size();
  *texts = mem_text_array(found);
  *statuses = mem_text(marks);
  return 0;
}
