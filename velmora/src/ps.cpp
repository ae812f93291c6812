/*
** PS_: product structure.
**
** A view type is a stored object of the class ViewType, found by its name;
** the site's default is the one whose site_default is set (the default
** schema marks "view").
**
** A BOM view (PSBOMView) belongs to an item and has a view type; a BOM view
** revision (PSBOMViewRevision) belongs to a revision and one BOM view of
** its item, and is precise or imprecise. Its occurrences are Occurrence
** objects that point back at it, listed in creation order. An occurrence
** keeps its child item and, when made under a precise BOM view revision,
** its child revision: the precise flag says which of the two the structure
** follows, so switching it changes no occurrence.
*/
#include "velmora/ps.h"

#include <cstring>
#include <utility>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

#define PS_VIEW_TYPE_CLASS "ViewType"

/* The stored view types whose attribute holds the value, oldest first. */
static int query_view_types(const char *attr_name, const StoreValue &value, std::vector<tag_t> *found) {
  tag_t class_id = store_find_class(PS_VIEW_TYPE_CLASS);
  if (class_id == NULLTAG) return VM_no_such_class;
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  condition.value = value;
  return store_query(class_id, {condition}, 0, 0, found);
}

int PS_find_view_type(const char *name, tag_t *view_type) {
  if (view_type) *view_type = NULLTAG;
  if (int status = need_store()) return status;
  if (name == nullptr || view_type == nullptr) return store_fail(VM_invalid_argument);
  if (int status = find_first_by_text(PS_VIEW_TYPE_CLASS, "name", name, view_type)) return store_fail(status);
  return 0;
}

int PS_ask_default_view_type(tag_t *view_type) {
  if (view_type) *view_type = NULLTAG;
  if (int status = need_store()) return status;
  if (view_type == nullptr) return store_fail(VM_invalid_argument);
  std::vector<tag_t> found;
  if (int status = query_view_types("site_default", value_of_number(1), &found)) return store_fail(status);
  if (found.empty()) return store_fail(VM_no_default_view_type);
  *view_type = found[0];
  return 0;
}

int PS_ask_view_type_name(tag_t view_type, char **name) {
  if (name) *name = nullptr;
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(view_type, PS_VIEW_TYPE_CLASS)) return store_fail(VM_invalid_tag);
  *name = mem_text(text_attr(view_type, "name"));
  return 0;
}

/* ---------- BOM views and BOM view revisions ---------- */

/* Refused unless the session may change the object: new, or locked by the
** session (taking the lock checked access and site). */
static int need_changeable(tag_t object) {
  if (tag_attr(object, "owning_site") != NULLTAG) return AOM_object_at_other_site;
  StoreLoadState state = store_load_state(object);
  return state.is_new || state.locked ? 0 : VM_not_locked;
}

/* The one reference of an object of the class into *value. */
static int ask_ref(tag_t object, const char *class_name, const char *attr_name, tag_t *value) {
  if (value) *value = NULLTAG;
  if (int status = need_store()) return status;
  if (value == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(object, class_name)) return store_fail(VM_invalid_tag);
  *value = tag_attr(object, attr_name);
  return 0;
}

int PS_ask_bom_view_of_bvr(tag_t bvr, tag_t *bom_view) {
  return ask_ref(bvr, "PSBOMViewRevision", "bom_view", bom_view);
}

int PS_ask_bom_view_type(tag_t bom_view, tag_t *view_type) {
  return ask_ref(bom_view, "PSBOMView", "view_type", view_type);
}

/* A name and description within the workspace object's limits. */
static bool fits_name_and_desc(const char *name, const char *desc) {
  return (name == nullptr || std::strlen(name) <= WSO_name_size_c) &&
         (desc == nullptr || std::strlen(desc) <= WSO_desc_size_c);
}

/* A new object of the class with the values by name; discarded when a value
** is refused. */
static int create_with_values(const char *class_name, const std::vector<std::pair<const char *, StoreValue>> &values,
                              tag_t *object) {
  tag_t class_id = store_find_class(class_name);
  int status = store_create_instance(class_id, object);
  for (size_t i = 0; status == 0 && i < values.size(); i++) {
    tag_t attr_id = store_find_attr(class_id, values[i].first);
    status = attr_id == NULLTAG ? VM_no_such_attribute : store_set(*object, attr_id, StoreValues{values[i].second});
  }
  if (status != 0 && *object != NULLTAG) {
    store_unload(*object);
    *object = NULLTAG;
  }
  return status;
}

int PS_create_bom_view(tag_t view_type, const char *name, const char *desc, tag_t item, tag_t *bom_view) {
  if (bom_view) *bom_view = NULLTAG;
  if (int status = need_store()) return status;
  if (bom_view == nullptr || !fits_name_and_desc(name, desc)) return store_fail(VM_invalid_argument);
  if (!object_is_a(view_type, PS_VIEW_TYPE_CLASS) || !object_is_a(item, "Item")) return store_fail(VM_invalid_tag);
  if (int status = need_changeable(item)) return store_fail(status);
  int status = create_with_values("PSBOMView",
                                  {{"item", value_of_number(item)},
                                   {"view_type", value_of_number(view_type)},
                                   {"object_type", value_of_text("PSBOMView")},
                                   {"object_name", value_of_text(name != nullptr ? name : "")},
                                   {"object_desc", value_of_text(desc != nullptr ? desc : "")}},
                                  bom_view);
  return status == 0 ? 0 : store_fail(status);
}

int PS_create_bvr(tag_t bom_view, const char *name, const char *desc, logical precise, tag_t rev, tag_t *bvr) {
  if (bvr) *bvr = NULLTAG;
  if (int status = need_store()) return status;
  if (bvr == nullptr || !fits_name_and_desc(name, desc)) return store_fail(VM_invalid_argument);
  if (!object_is_a(bom_view, "PSBOMView") || !object_is_a(rev, "ItemRevision")) return store_fail(VM_invalid_tag);
  if (tag_attr(bom_view, "item") != tag_attr(rev, "items_tag")) return store_fail(VM_invalid_argument);
  if (int status = need_changeable(rev)) return store_fail(status);
  std::vector<tag_t> existing;
  if (int status = find_all_by_ref("PSBOMViewRevision", "revision", rev, &existing)) return store_fail(status);
  for (tag_t other : existing)
    if (tag_attr(other, "bom_view") == bom_view) return store_fail(VM_duplicate_name);
  int status = create_with_values("PSBOMViewRevision",
                                  {{"bom_view", value_of_number(bom_view)},
                                   {"revision", value_of_number(rev)},
                                   {"precise", value_of_number(precise ? 1 : 0)},
                                   {"object_type", value_of_text("PSBOMViewRevision")},
                                   {"object_name", value_of_text(name != nullptr ? name : "")},
                                   {"object_desc", value_of_text(desc != nullptr ? desc : "")}},
                                  bvr);
  return status == 0 ? 0 : store_fail(status);
}

int PS_ask_is_bvr_precise(tag_t bvr, logical *precise) {
  if (precise) *precise = FALSE;
  if (int status = need_store()) return status;
  if (precise == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(bvr, "PSBOMViewRevision")) return store_fail(VM_invalid_tag);
  StoreValues values;
  if (int status = store_get_by_name(bvr, "precise", &values)) return store_fail(status);
  *precise = !values.empty() && !values[0].is_null && values[0].number != 0 ? TRUE : FALSE;
  return 0;
}

static int set_precise(tag_t bvr, bool precise) {
  if (int status = need_store()) return status;
  if (!object_is_a(bvr, "PSBOMViewRevision")) return store_fail(VM_invalid_tag);
  if (int status = need_changeable(bvr)) return store_fail(status);
  tag_t class_id = NULLTAG;
  store_class_of(bvr, &class_id);
  int status = store_set(bvr, store_find_attr(class_id, "precise"), StoreValues{value_of_number(precise ? 1 : 0)});
  return status == 0 ? 0 : store_fail(status);
}

int PS_set_bvr_precise(tag_t bvr) { return set_precise(bvr, true); }

int PS_set_bvr_imprecise(tag_t bvr) { return set_precise(bvr, false); }

int PS_list_occurrences_of_bvr(tag_t bvr, int *n, tag_t **occurrences) {
  if (n) *n = 0;
  if (occurrences) *occurrences = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || occurrences == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(bvr, "PSBOMViewRevision")) return store_fail(VM_invalid_tag);
  std::vector<tag_t> found;
  if (int status = find_all_by_ref("Occurrence", "parent_bvr", bvr, &found)) return store_fail(status);
  *n = (int)found.size();
  *occurrences = mem_array(found);
  return 0;
}

/* Deleting commits at once. An occurrence that another object still
** refers to, or that another session holds locked, stays. */
int PS_delete_occurrence(tag_t bvr, tag_t occurrence) {
  if (int status = need_store()) return status;
  if (!object_is_a(bvr, "PSBOMViewRevision") || !object_is_a(occurrence, "Occurrence"))
    return store_fail(VM_invalid_tag);
  if (int status = need_changeable(bvr)) return store_fail(status);
  if (tag_attr(occurrence, "parent_bvr") != bvr) return store_fail(VM_invalid_argument);
  int status = store_delete({occurrence});
  return status == 0 ? 0 : store_fail(status);
}
