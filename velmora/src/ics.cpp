/*
** ICS_: classification over the store's ClassificationClass and
** ClassificationObject objects. An ICO that classifies an object names it
** in classified_object, and the object has a ZANO_classification relation
** to the ICO; every call that links or unlinks writes both in one
** transaction, so the two never disagree. Writes are stored at once. No
** state of its own.
*/
#include "velmora/ics.h"

#include <string>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/grm.h"

static const char kClassClass[] = "ClassificationClass";
static const char kIcoClass[] = "ClassificationObject";
static const char kRelationClass[] = "ZanoRelation";
static const char kClassificationRelation[] = "ZANO_classification";

/* The modify lock of an object, held for one change: taken through the
** application layer (refused at another site, without WRITE access, or
** while another session holds it) unless the session holds the object
** locked or new already, and given back when the scope ends, with whatever
** the change did not store; an object that was not loaded before is
** unloaded again, so that a long run keeps no copies it did not ask for. */
struct HeldForChange {
  tag_t object = NULLTAG;
  bool taken = false;
  bool was_loaded = false;
  HeldForChange() = default;
  HeldForChange(const HeldForChange &) = delete;
  HeldForChange &operator=(const HeldForChange &) = delete;
  ~HeldForChange() {
    if (!taken) return;
    if (was_loaded) store_refresh(object, NULLTAG, POM_no_lock);
    else store_unload(object);
  }
  int take(tag_t target) {
    object = target;
    StoreLoadState state = store_load_state(target);
    if (state.is_new || state.locked) return session_may_write(target) ? 0 : store_fail(VM_no_privilege);
    was_loaded = state.loaded;
    int status = AOM_refresh(target, TRUE);
    taken = status == 0;
    return status;
  }
};

/* True when the tag names a stored object of the class or below it. */
static bool is_stored(tag_t object, const char *class_name) {
  return object != NULLTAG && object_is_a(object, class_name) && !store_load_state(object).is_new;
}

/* The relation type that links an object to its ICOs; a store failure or a
** schema without it is a status. */
static int classification_type(tag_t *type) {
  int status = find_business_type(kClassificationRelation, type);
  if (status == 0 && *type == NULLTAG) status = VM_no_such_class;
  return status;
}

/* The stored classification relations from the object (NULLTAG: any) to the
** ICO (NULLTAG: any), oldest first. */
static int classification_links(tag_t wso, tag_t ico, std::vector<tag_t> *links) {
  links->clear();
  tag_t type = NULLTAG;
  if (int status = classification_type(&type)) return status;
  tag_t class_id = store_find_class(kRelationClass);
  /* The object or the ICO drives the lookup; the type only narrows it. */
  std::vector<StoreCondition> conditions;
  if (wso != NULLTAG) conditions.push_back(condition_equals(class_id, "primary_object", value_of_number(wso)));
  if (ico != NULLTAG) conditions.push_back(condition_equals(class_id, "secondary_object", value_of_number(ico)));
  conditions.push_back(condition_equals(class_id, "relation_type", value_of_number(type)));
  return store_query(class_id, conditions, 0, 0, links);
}

/* Sets one attribute of a loaded ICO by name. */
static int set_ico_attr(tag_t ico, const char *attr_name, const StoreValues &values) {
  return store_set(ico, store_find_attr(store_find_class(kIcoClass), attr_name), values);
}

/* The checks of a call on an ICO: a session, and a stored ICO. */
static int need_ico(tag_t ico) {
  if (int status = need_session()) return status;
  return is_stored(ico, kIcoClass) ? 0 : store_fail(VM_ics_not_an_ico);
}

int ICS_find_class(const char *class_id, tag_t *ics_class) {
  if (ics_class) *ics_class = NULLTAG;
  if (int status = need_session()) return status;
  if (class_id == nullptr || ics_class == nullptr) return store_fail(VM_invalid_argument);
  tag_t class_class = store_find_class(kClassClass);
  StoreCondition condition = condition_equals(class_class, "class_id", value_of_text(class_id));
  if (condition.attr == NULLTAG) return store_fail(VM_no_such_class);
  if (condition.value.text.size() > (size_t)store_attr(condition.attr)->max_length)
    return store_fail(VM_value_too_long);
  std::vector<tag_t> found;
  if (int status = store_query(class_class, {condition}, 0, 0, &found)) return store_fail(status);
  if (found.size() > 1) return EMH_store_error_s1(EMH_severity_error, VM_ics_class_id_not_unique, class_id);
  if (!found.empty()) *ics_class = found[0];
  return 0;
}

int ICS_ask_id_name(tag_t ics_class, char **class_id, char **class_name) {
  if (class_id) *class_id = nullptr;
  if (class_name) *class_name = nullptr;
  if (int status = need_session()) return status;
  if (class_id == nullptr || class_name == nullptr) return store_fail(VM_invalid_argument);
  if (!is_stored(ics_class, kClassClass)) return store_fail(VM_ics_not_a_class);
  *class_id = mem_text(text_attr(ics_class, "class_id"));
  *class_name = mem_text(text_attr(ics_class, "class_name"));
  return 0;
}

int ICS_create_classification_object(tag_t wso, const char *ico_id, tag_t ics_class, tag_t *ico) {
  if (ico) *ico = NULLTAG;
  if (int status = need_session()) return status;
  if (ico_id == nullptr || ico == nullptr) return store_fail(VM_invalid_argument);
  if (!is_stored(ics_class, kClassClass)) return store_fail(VM_ics_not_a_class);
  HeldForChange held;
  if (wso != NULLTAG) {
    if (!is_stored(wso, "WorkspaceObject")) return store_fail(VM_ics_not_a_wsobject);
    if (int status = held.take(wso)) return status;
  }
  tag_t made = NULLTAG;
  int status = store_create_instance(store_find_class(kIcoClass), &made);
  if (status == 0) status = set_ico_attr(made, "ico_id", {value_of_text(ico_id)});
  if (status == 0) status = set_ico_attr(made, "ics_class", {value_of_number(ics_class)});
  if (status == 0) status = store_save(made, true);
  if (status != 0) {
    if (made != NULLTAG) store_unload(made); /* discards the new object */
    return store_fail(status);
  }
  *ico = made;
  return 0;
}

/* The text values of a list attribute of an object, nulls as "". */
static int text_list(tag_t object, const char *attr_name, StoreValues *values) {
  int status = store_get_by_name(object, attr_name, values);
  for (StoreValue &value : *values)
    if (value.is_null) value = value_of_text("");
  return status;
}

int ICS_set_values_for_classification_obj(tag_t ico, int n, const char *const *attr_ids, const char *const *values) {
  if (int status = need_ico(ico)) return status;
  if (int status = injected_failure("ICS_set_values_for_classification_obj")) return status;
  if (n < 0 || (n > 0 && (attr_ids == nullptr || values == nullptr))) return store_fail(VM_invalid_argument);
  StoreValues accepted, ids, texts;
  if (int status = text_list(tag_attr(ico, "ics_class"), "attr_ids", &accepted)) return store_fail(status);
  for (int i = 0; i < n; i++) {
    if (attr_ids[i] == nullptr || values[i] == nullptr) return store_fail(VM_invalid_argument);
    bool known = false;
    for (const StoreValue &id : accepted) known = known || id.text == attr_ids[i];
    if (!known) return EMH_store_error_s1(EMH_severity_error, VM_ics_unknown_attribute, attr_ids[i]);
  }

  HeldForChange held_object, held_ico;
  if (tag_t wso = tag_attr(ico, "classified_object"))
    if (int status = held_object.take(wso)) return status;
  if (int status = held_ico.take(ico)) return status;
  if (n == 0) return 0;
  int status = text_list(ico, "value_ids", &ids);
  if (status == 0) status = text_list(ico, "values", &texts);
  texts.resize(ids.size(), value_of_text(""));
  for (int i = 0; status == 0 && i < n; i++) {
    size_t at = 0;
    while (at < ids.size() && ids[at].text != attr_ids[i]) at++;
    if (at == ids.size()) {
      ids.push_back(value_of_text(attr_ids[i]));
      texts.push_back(value_of_text(""));
    }
    texts[at] = value_of_text(values[i]);
  }
  if (status == 0) status = set_ico_attr(ico, "value_ids", ids);
  if (status == 0) status = set_ico_attr(ico, "values", texts);
  if (status == 0) status = store_save(ico, false);
  return status == 0 ? 0 : store_fail(status); /* the scope drops what was not stored */
}

int ICS_classify_wsobject(tag_t wso, tag_t ico) {
  if (int status = need_ico(ico)) return status;
  if (int status = injected_failure("ICS_classify_wsobject")) return status;
  if (!is_stored(wso, "WorkspaceObject")) return store_fail(VM_ics_not_a_wsobject);
  if (tag_attr(ico, "classified_object") != NULLTAG) return store_fail(VM_ics_ico_in_use);
  tag_t type = NULLTAG;
  if (int status = classification_type(&type)) return store_fail(status);
  HeldForChange held_object, held_ico;
  if (int status = held_object.take(wso)) return status;
  if (int status = held_ico.take(ico)) return status;

  tag_t relation = NULLTAG;
  if (int status = GRM_create_relation(wso, ico, type, NULLTAG, &relation)) return status;
  int status = set_ico_attr(ico, "classified_object", {value_of_number(wso)});
  if (status == 0) status = store_save_objects({relation, ico}, false);
  store_unload(relation); /* stored with the ICO, or discarded */
  return status == 0 ? 0 : store_fail(status);
}

int ICS_is_wsobject_classified(tag_t wso, logical *classified) {
  if (classified) *classified = FALSE;
  if (int status = need_session()) return status;
  if (classified == nullptr) return store_fail(VM_invalid_argument);
  if (wso == NULLTAG || !store_tag_exists(wso)) return store_fail(VM_invalid_tag);
  std::vector<tag_t> links;
  if (int status = classification_links(wso, NULLTAG, &links)) return store_fail(status);
  *classified = links.empty() ? FALSE : TRUE;
  return 0;
}

/* Deletes the classification relation from the object to the ICO and clears
** the ICO's object, as one change, with both held for it. */
static int unlink_ico(tag_t wso, tag_t ico, tag_t relation) {
  HeldForChange held_object, held_ico;
  if (int status = held_object.take(wso)) return status;
  if (int status = held_ico.take(ico)) return status;
  StoreTransaction tx;
  if (!tx.ok()) return store_fail(VM_store_error);
  int status = store_delete({relation});
  if (status == 0) status = set_ico_attr(ico, "classified_object", {StoreValue()});
  if (status == 0) status = store_save(ico, false);
  if (status == 0) status = tx.commit();
  return status == 0 ? 0 : store_fail(status);
}

int ICS_remove_classification(tag_t wso) {
  if (int status = need_session()) return status;
  if (int status = injected_failure("ICS_remove_classification")) return status;
  if (!is_stored(wso, "WorkspaceObject")) return store_fail(VM_ics_not_a_wsobject);
  std::vector<tag_t> links;
  if (int status = classification_links(wso, NULLTAG, &links)) return store_fail(status);
  if (links.empty()) return store_fail(VM_ics_not_classified);
  return unlink_ico(wso, tag_attr(links[0], "secondary_object"), links[0]);
}

int ICS_ask_classification_obj_values(tag_t ico, tag_t *ics_class, int *n, char ***attr_ids,
                                      char ***values) {
  if (ics_class) *ics_class = NULLTAG;
  if (n) *n = 0;
  if (attr_ids) *attr_ids = nullptr;
  if (values) *values = nullptr;
  if (int status = need_ico(ico)) return status;
  if (ics_class == nullptr || n == nullptr || attr_ids == nullptr || values == nullptr)
    return store_fail(VM_invalid_argument);
  StoreValues ids, texts;
  int status = text_list(ico, "value_ids", &ids);
  if (status == 0) status = text_list(ico, "values", &texts);
  if (status != 0) return store_fail(status);
  std::vector<std::string> id_texts, value_texts;
  for (size_t i = 0; i < ids.size(); i++) {
    id_texts.push_back(ids[i].text);
    value_texts.push_back(i < texts.size() ? texts[i].text : "");
  }
  *ics_class = tag_attr(ico, "ics_class");
  *n = (int)id_texts.size();
  *attr_ids = mem_text_array(id_texts);
  *values = mem_text_array(value_texts);
  return 0;
}

int ICS_ask_classified_wsobject(tag_t ico, tag_t *wso) {
  if (wso) *wso = NULLTAG;
  if (int status = need_ico(ico)) return status;
  if (wso == nullptr) return store_fail(VM_invalid_argument);
  *wso = tag_attr(ico, "classified_object");
  return 0;
}

int ICS_delete_reference_to_ico(tag_t ico) {
  if (int status = need_ico(ico)) return status;
  tag_t wso = tag_attr(ico, "classified_object");
  if (wso == NULLTAG) return 0;
  std::vector<tag_t> links;
  if (int status = classification_links(wso, ico, &links)) return store_fail(status);
  if (links.empty()) return store_fail(VM_store_damaged); /* the ICO names an object without a link */
  return unlink_ico(wso, ico, links[0]);
}

int ICS_delete_classification_object(tag_t ico) {
  if (int status = need_ico(ico)) return status;
  if (int status = injected_failure("ICS_delete_classification_object")) return status;
  if (tag_attr(ico, "classified_object") != NULLTAG) return store_fail(VM_ics_ico_in_use);
  HeldForChange held;
  if (int status = held.take(ico)) return status;
  int status = store_delete({ico});
  if (status == 0) held.taken = false; /* the delete dropped the loaded copy and the lock */
  return status == 0 ? 0 : store_fail(status);
}
