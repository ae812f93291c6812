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
**
** New occurrences and changes of occurrence data are pending in the
** session (ps_internal.h) until their BOM view revision is stored.
*/
#include "velmora/ps.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ps_internal.h"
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
  if (int status = injected_failure("PS_create_bom_view")) return status;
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
  if (int status = injected_failure("PS_create_bvr")) return status;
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
  if (int status = injected_failure("PS_ask_is_bvr_precise")) return status;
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

int PS_set_bvr_precise(tag_t bvr) {
  if (int status = injected_failure("PS_set_bvr_precise")) return status;
  return set_precise(bvr, true);
}

int PS_set_bvr_imprecise(tag_t bvr) {
  if (int status = injected_failure("PS_set_bvr_imprecise")) return status;
  return set_precise(bvr, false);
}

int PS_list_occurrences_of_bvr(tag_t bvr, int *n, tag_t **occurrences) {
  if (n) *n = 0;
  if (occurrences) *occurrences = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || occurrences == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(bvr, "PSBOMViewRevision")) return store_fail(VM_invalid_tag);
  std::vector<tag_t> found;
  if (int status = ps_occurrences_of(bvr, &found)) return store_fail(status);
  *n = (int)found.size();
  *occurrences = mem_array(found);
  return 0;
}

/* Deleting commits at once, and takes along the absolute occurrences that
** hang on the occurrence: in every context, those whose path of occurrences
** runs through it. An occurrence that another object still refers to, or
** that another session holds locked (it or one of its absolute
** occurrences), stays with all of them. A new occurrence of the session is
** dropped. */
int PS_delete_occurrence(tag_t bvr, tag_t occurrence) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("PS_delete_occurrence")) return status;
  if (!object_is_a(bvr, "PSBOMViewRevision") || !object_is_a(occurrence, "Occurrence"))
    return store_fail(VM_invalid_tag);
  if (int status = need_changeable(bvr)) return store_fail(status);
  if (tag_attr(occurrence, "parent_bvr") != bvr) return store_fail(VM_invalid_argument);
  if (store_load_state(occurrence).is_new) return store_unload(occurrence) == 0 ? 0 : store_fail(VM_invalid_tag);
  std::vector<tag_t> deleting;
  int status = ps_with_abs_occurrences({occurrence}, &deleting);
  if (status == 0) status = store_delete(deleting);
  return status == 0 ? 0 : store_fail(status);
}

int ps_with_abs_occurrences(const std::vector<tag_t> &occurrences, std::vector<tag_t> *deleting) {
  *deleting = occurrences;
  for (tag_t occurrence : occurrences) {
    std::vector<tag_t> hanging;
    if (int status = find_all_by_ref("AbsOccurrence", "occ_path", occurrence, &hanging)) return status;
    std::vector<tag_t> links;
    if (int status = find_all_by_ref("PublishLink", "source", occurrence, &links)) return status;
    hanging.insert(hanging.end(), links.begin(), links.end());
    for (tag_t abs_occ : hanging)
      if (!tag_list_holds(*deleting, abs_occ)) deleting->push_back(abs_occ);
  }
  return 0;
}

/* ---------- occurrences and their pending changes ---------- */

/* The occurrences of each BOM view revision that the session made or
** changed and has not stored yet. An entry is checked on use: one that was
** stored, unloaded or dropped meanwhile no longer counts. */
static std::map<tag_t, std::set<tag_t>> g_pending;

static bool still_pending(tag_t bvr, tag_t occurrence) {
  StoreLoadState state = store_load_state(occurrence);
  if (!state.loaded || !(state.is_new || state.dirty)) return false;
  return object_is_a(occurrence, "Occurrence") && tag_attr(occurrence, "parent_bvr") == bvr;
}

/* The pending occurrences of the BOM view revision, in creation order;
** forgets the entries that no longer count. */
static std::vector<tag_t> pending_of(tag_t bvr) {
  std::vector<tag_t> found;
  auto entry = g_pending.find(bvr);
  if (entry == g_pending.end()) return found;
  for (tag_t occurrence : entry->second)
    if (still_pending(bvr, occurrence)) found.push_back(occurrence);
  entry->second = std::set<tag_t>(found.begin(), found.end());
  if (found.empty()) g_pending.erase(entry);
  return found;
}

bool ps_has_pending(tag_t bvr) { return !pending_of(bvr).empty(); }

bool ps_bvr_is_precise(tag_t bvr) {
  /* a single value, asked for every BOM line resolved: read without a list */
  StoreValue value;
  return store_get_first_by_name(bvr, "precise", &value) == 0 && !value.is_null && value.number != 0;
}

int ps_bvr_of(tag_t rev, tag_t bom_view, tag_t *bvr) {
  *bvr = NULLTAG;
  if (rev == NULLTAG || bom_view == NULLTAG) return 0;
  std::vector<tag_t> bvrs;
  if (int status = find_all_by_ref("PSBOMViewRevision", "revision", rev, &bvrs)) return status;
  for (tag_t candidate : bvrs)
    if (tag_attr(candidate, "bom_view") == bom_view) *bvr = candidate;
  if (*bvr == NULLTAG) {
    /* a BOM view revision made in this session and not stored yet */
    for (tag_t candidate : store_new_objects_of(store_find_class("PSBOMViewRevision")))
      if (tag_attr(candidate, "revision") == rev && tag_attr(candidate, "bom_view") == bom_view) *bvr = candidate;
  }
  return 0;
}

int ps_occurrences_of(tag_t bvr, std::vector<tag_t> *found) {
  found->clear();
  if (int status = find_all_by_ref("Occurrence", "parent_bvr", bvr, found)) return status;
  for (tag_t occurrence : pending_of(bvr))
    if (store_load_state(occurrence).is_new) found->push_back(occurrence);
  std::sort(found->begin(), found->end());
  return 0;
}

int ps_begin_change(tag_t occurrence) {
  if (!object_is_a(occurrence, "Occurrence")) return VM_invalid_tag;
  StoreLoadState state = store_load_state(occurrence);
  if (!state.is_new && !state.locked) {
    if (int status = store_load(occurrence, NULLTAG, POM_modify_lock)) return status;
  }
  g_pending[tag_attr(occurrence, "parent_bvr")].insert(occurrence);
  return 0;
}

int ps_set_occurrence_values(tag_t occurrence, const char *attr_name, const StoreValues &values) {
  tag_t class_id = store_find_class("Occurrence");
  tag_t attr_id = store_find_attr(class_id, attr_name);
  if (attr_id == NULLTAG) return VM_no_such_attribute;
  return store_set(occurrence, attr_id, values);
}

/* The BOM view revisions of a revision, stored or made in this session. */
static int bvrs_of_rev(tag_t rev, std::vector<tag_t> *found) {
  if (int status = find_all_by_ref("PSBOMViewRevision", "revision", rev, found)) return status;
  for (tag_t candidate : store_new_objects_of(store_find_class("PSBOMViewRevision")))
    if (tag_attr(candidate, "revision") == rev && !tag_list_holds(*found, candidate)) found->push_back(candidate);
  return 0;
}

/* The items that the structures of the item use directly: the children of
** the occurrences, stored or pending, of every BOM view revision of every
** revision of it. */
static int items_used_by(tag_t item, std::vector<tag_t> *used) {
  used->clear();
  std::vector<tag_t> revs;
  if (int status = find_all_by_ref("ItemRevision", "items_tag", item, &revs)) return status;
  for (tag_t rev : revs) {
    std::vector<tag_t> bvrs;
    if (int status = bvrs_of_rev(rev, &bvrs)) return status;
    for (tag_t bvr : bvrs) {
      std::vector<tag_t> occurrences;
      if (int status = ps_occurrences_of(bvr, &occurrences)) return status;
      for (tag_t occurrence : occurrences) used->push_back(tag_attr(occurrence, "child_item"));
    }
  }
  return 0;
}

/* The items whose structures use the item directly: the owners of the BOM
** view revisions that hold an occurrence of it, stored or pending. */
static int items_using(tag_t item, std::vector<tag_t> *users) {
  users->clear();
  std::vector<tag_t> occurrences;
  if (int status = find_all_by_ref("Occurrence", "child_item", item, &occurrences)) return status;
  std::vector<tag_t> bvrs;
  for (const auto &entry : g_pending) bvrs.push_back(entry.first);
  for (tag_t bvr : bvrs)
    for (tag_t occurrence : pending_of(bvr)) occurrences.push_back(occurrence);
  for (tag_t occurrence : occurrences)
    if (tag_attr(occurrence, "child_item") == item)
      users->push_back(tag_attr(tag_attr(tag_attr(occurrence, "parent_bvr"), "revision"), "items_tag"));
  return 0;
}

/* Whether the child item's structure uses the parent item at any depth (or
** is it), at the level of items. Searched from both ends by turns, down
** from the child and up from the parent, so that the search ends as soon as
** one side has nothing left: a new parent or a new child costs a step or
** two however deep the other side is. Each item is entered once per side,
** so a store that already holds a loop ends the search too. 0 and *loop,
** or the status of a failed read. */
static int structure_uses(tag_t child_item, tag_t parent_item, bool *loop) {
  *loop = child_item == parent_item;
  std::set<tag_t> below_seen = {child_item}, above_seen = {parent_item};
  std::vector<tag_t> below = {child_item}, above = {parent_item}, next;
  while (!*loop && !below.empty() && !above.empty()) {
    tag_t item = below.back();
    below.pop_back();
    if (int status = items_used_by(item, &next)) return status;
    for (tag_t found : next) {
      if (found == NULLTAG) continue;
      if (above_seen.count(found) != 0) *loop = true;
      if (below_seen.insert(found).second) below.push_back(found);
    }
    if (*loop || below.empty()) break;
    item = above.back();
    above.pop_back();
    if (int status = items_using(item, &next)) return status;
    for (tag_t found : next) {
      if (found == NULLTAG) continue;
      if (below_seen.count(found) != 0) *loop = true;
      if (above_seen.insert(found).second) above.push_back(found);
    }
  }
  return 0;
}

/* The child values of an occurrence of the BOM view revision: the item, and
** in a precise one the revision, with the BOM view; checked. A child whose
** structure uses the parent's item, at any depth and in any revision, is
** refused: no structure contains itself. */
static int child_values(tag_t bvr, tag_t item, tag_t rev, tag_t bom_view, tag_t *child_item, tag_t *child_rev) {
  bool precise = ps_bvr_is_precise(bvr);
  if (rev != NULLTAG) {
    if (!object_is_a(rev, "ItemRevision")) return VM_invalid_tag;
    tag_t rev_item = tag_attr(rev, "items_tag");
    if (item != NULLTAG && item != rev_item) return VM_invalid_argument;
    item = rev_item;
  } else if (item == NULLTAG || precise) {
    return item == NULLTAG ? VM_invalid_tag : VM_invalid_argument;
  } else if (!object_is_a(item, "Item")) {
    return VM_invalid_tag;
  }
  if (bom_view != NULLTAG) {
    if (!object_is_a(bom_view, "PSBOMView")) return VM_invalid_tag;
    if (tag_attr(bom_view, "item") != item) return VM_wrong_view_type;
  }
  bool loop = false;
  tag_t parent_item = tag_attr(tag_attr(bvr, "revision"), "items_tag");
  if (int status = structure_uses(item, parent_item, &loop)) return status;
  if (loop) return VM_cyclic_structure;
  *child_item = item;
  *child_rev = precise ? rev : NULLTAG;
  return 0;
}

static StoreValue reference_or_null(tag_t tag) { return tag == NULLTAG ? StoreValue() : value_of_number(tag); }

/* Writes the child of the occurrence. */
static int set_child(tag_t occurrence, tag_t item, tag_t rev, tag_t bom_view) {
  int status = ps_set_occurrence_values(occurrence, "child_item", {reference_or_null(item)});
  if (status == 0) status = ps_set_occurrence_values(occurrence, "child_rev", {reference_or_null(rev)});
  if (status == 0) status = ps_set_occurrence_values(occurrence, "child_bv", {reference_or_null(bom_view)});
  return status;
}

int ps_new_occurrence(tag_t bvr, tag_t item, tag_t rev, tag_t bom_view, tag_t *occurrence) {
  *occurrence = NULLTAG;
  if (!object_is_a(bvr, "PSBOMViewRevision")) return VM_invalid_tag;
  tag_t child_item = NULLTAG, child_rev = NULLTAG;
  if (int status = child_values(bvr, item, rev, bom_view, &child_item, &child_rev)) return status;
  tag_t made = NULLTAG;
  int status = store_create_instance(store_find_class("Occurrence"), &made);
  if (status == 0) status = ps_set_occurrence_values(made, "parent_bvr", {value_of_number(bvr)});
  if (status == 0) status = set_child(made, child_item, child_rev, bom_view);
  StoreValue none;
  none.is_null = false;
  none.real = PS_no_quantity;
  if (status == 0) status = ps_set_occurrence_values(made, "qty", {none});
  if (status == 0) status = ps_set_occurrence_values(made, "qty_as_required", {value_of_number(0)});
  if (status != 0) {
    if (made != NULLTAG) store_unload(made);
    return status;
  }
  g_pending[bvr].insert(made);
  *occurrence = made;
  return 0;
}

int ps_replace_child(tag_t occurrence, tag_t item, tag_t rev, tag_t bom_view) {
  tag_t bvr = tag_attr(occurrence, "parent_bvr");
  tag_t child_item = NULLTAG, child_rev = NULLTAG;
  if (int status = child_values(bvr, item, rev, bom_view, &child_item, &child_rev)) return status;
  if (int status = ps_begin_change(occurrence)) return status;
  return set_child(occurrence, child_item, child_rev, bom_view);
}

int ps_store_structure(tag_t bvr, const std::vector<tag_t> &deleted) {
  if (tag_attr(bvr, "owning_site") != NULLTAG) return AOM_save_at_other_site;
  if (!session_may_write(bvr)) return VM_no_privilege;
  std::vector<tag_t> objects;
  StoreLoadState own = store_load_state(bvr);
  if (own.is_new || (own.locked && own.dirty)) objects.push_back(bvr);
  for (tag_t occurrence : pending_of(bvr))
    if (std::find(deleted.begin(), deleted.end(), occurrence) == deleted.end()) objects.push_back(occurrence);
  std::vector<tag_t> stored_occurrences, stored_deletes;
  for (tag_t occurrence : deleted)
    if (!store_load_state(occurrence).is_new) stored_occurrences.push_back(occurrence);
  if (int status = ps_with_abs_occurrences(stored_occurrences, &stored_deletes)) return status;
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  /* the deletes first: a save keeps its loaded copies saved even when the
  ** transaction rolls back later */
  int status = stored_deletes.empty() ? 0 : store_delete(stored_deletes);
  if (status == 0 && !objects.empty()) status = store_save_objects(objects, false);
  if (status == 0) status = tx.commit();
  if (status != 0) return status;
  for (tag_t occurrence : deleted)
    if (store_load_state(occurrence).is_new) store_unload(occurrence);
  /* stored occurrences need not stay locked: they reload when read again */
  for (tag_t object : objects)
    if (object != bvr) store_unload(object);
  g_pending.erase(bvr);
  return 0;
}

void ps_drop_pending(tag_t bvr) {
  for (tag_t occurrence : pending_of(bvr)) store_unload(occurrence);
  g_pending.erase(bvr);
}

/* ---------- PS_ calls on occurrences ---------- */

/* Refused unless the occurrence is one of the BOM view revision's. */
static int check_occurrence(tag_t bvr, tag_t occurrence) {
  if (int status = need_store()) return status;
  if (!object_is_a(bvr, "PSBOMViewRevision") || !object_is_a(occurrence, "Occurrence"))
    return store_fail(VM_invalid_tag);
  if (tag_attr(occurrence, "parent_bvr") != bvr) return store_fail(VM_invalid_argument);
  return 0;
}

/* The occurrence of the BOM view revision, made changeable. */
static int occurrence_for_change(tag_t bvr, tag_t occurrence) {
  if (int status = check_occurrence(bvr, occurrence)) return status;
  if (int status = ps_begin_change(occurrence)) return store_fail(status);
  return 0;
}

/* Sets attributes of the occurrence, all or (on a refusal) none. */
static int set_occurrence(tag_t bvr, tag_t occurrence,
                          const std::vector<std::pair<const char *, StoreValues>> &values) {
  if (int status = occurrence_for_change(bvr, occurrence)) return status;
  std::vector<StoreValues> before(values.size());
  for (size_t i = 0; i < values.size(); i++) store_get_by_name(occurrence, values[i].first, &before[i]);
  for (size_t i = 0; i < values.size(); i++) {
    int status = ps_set_occurrence_values(occurrence, values[i].first, values[i].second);
    if (status == 0) continue;
    for (size_t j = 0; j < i; j++) ps_set_occurrence_values(occurrence, values[j].first, before[j]);
    return store_fail(status);
  }
  return 0;
}

int PS_create_occurrences(tag_t bvr, tag_t child, tag_t child_bv, int n, tag_t **occurrences) {
  if (occurrences) *occurrences = nullptr;
  if (int status = need_store()) return status;
  if (occurrences == nullptr || n < 1) return store_fail(VM_invalid_argument);
  bool is_rev = object_is_a(child, "ItemRevision");
  std::vector<tag_t> made;
  for (int i = 0; i < n; i++) {
    tag_t occurrence = NULLTAG;
    int status = ps_new_occurrence(bvr, is_rev ? NULLTAG : child, is_rev ? child : NULLTAG, child_bv, &occurrence);
    if (status != 0) {
      for (tag_t earlier : made) store_unload(earlier);
      return store_fail(status);
    }
    made.push_back(occurrence);
  }
  *occurrences = mem_array(made);
  return 0;
}

static StoreValue real_value(double number) {
  StoreValue value;
  value.is_null = false;
  value.real = number;
  return value;
}

int PS_set_occurrence_qty(tag_t bvr, tag_t occurrence, double qty) {
  if (qty < 0 && qty != PS_no_quantity) {
    if (int status = need_store()) return status;
    return store_fail(VM_invalid_argument);
  }
  return set_occurrence(bvr, occurrence, {{"qty", {real_value(qty)}}, {"qty_as_required", {value_of_number(0)}}});
}

int PS_set_occurrence_flag(tag_t bvr, tag_t occurrence, int flag) {
  if (flag != PS_qty_as_required) {
    if (int status = need_store()) return status;
    return store_fail(VM_invalid_argument);
  }
  return set_occurrence(bvr, occurrence, {{"qty_as_required", {value_of_number(1)}}});
}

/* A named object of the class by exact name; NULLTAG when none. */
static int find_named(const char *class_name, const char *name, tag_t *found) {
  if (found) *found = NULLTAG;
  if (int status = need_store()) return status;
  if (name == nullptr || found == nullptr) return store_fail(VM_invalid_argument);
  if (int status = find_first_by_text(class_name, "name", name, found)) return store_fail(status);
  return 0;
}

int PS_find_occurrence_type(const char *name, tag_t *occ_type) { return find_named("OccurrenceType", name, occ_type); }

int PS_ask_occurrence_type_name(tag_t occ_type, char **name) {
  if (name) *name = nullptr;
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(occ_type, "OccurrenceType")) return store_fail(VM_invalid_tag);
  *name = mem_text(text_attr(occ_type, "name"));
  return 0;
}

int PS_set_occurrence_type(tag_t bvr, tag_t occurrence, const char *name) {
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (*name != '\0') {
    tag_t occ_type = NULLTAG;
    if (int status = find_first_by_text("OccurrenceType", "name", name, &occ_type)) return store_fail(status);
    if (occ_type == NULLTAG) return store_fail(VM_unknown_occurrence_type);
  }
  return set_occurrence(bvr, occurrence, {{"occ_type", {value_of_text(name)}}});
}

int PS_set_seq_no(tag_t bvr, tag_t occurrence, const char *seq_no) {
  if (int status = need_store()) return status;
  if (seq_no == nullptr) return store_fail(VM_invalid_argument);
  return set_occurrence(bvr, occurrence, {{"seq_no", {value_of_text(seq_no)}}});
}

int PS_find_note_type(const char *name, tag_t *note_type) {
  if (int status = find_named("NoteType", name, note_type)) return status;
  return *note_type == NULLTAG ? store_fail(PS_note_type_not_found) : 0;
}

/* The occurrence's notes: the types and the texts, position by position. */
static int read_notes(tag_t occurrence, StoreValues *types, StoreValues *texts) {
  int status = store_get_by_name(occurrence, "note_types", types);
  if (status == 0) status = store_get_by_name(occurrence, "note_texts", texts);
  if (status == 0 && types->size() != texts->size()) status = VM_store_damaged;
  return status;
}

static size_t note_position(const StoreValues &types, tag_t note_type) {
  for (size_t i = 0; i < types.size(); i++)
    if (!types[i].is_null && types[i].number == note_type) return i;
  return types.size();
}

int PS_set_occurrence_note_text(tag_t bvr, tag_t occurrence, tag_t note_type, const char *text) {
  if (int status = need_store()) return status;
  if (text == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_occurrence(bvr, occurrence)) return status;
  if (!object_is_a(note_type, "NoteType")) return store_fail(VM_invalid_tag);
  StoreValues types, texts;
  if (int status = read_notes(occurrence, &types, &texts)) return store_fail(status);
  size_t at = note_position(types, note_type);
  if (at == types.size()) {
    types.push_back(value_of_number(note_type));
    texts.push_back(value_of_text(text));
  } else {
    texts[at] = value_of_text(text);
  }
  return set_occurrence(bvr, occurrence, {{"note_types", types}, {"note_texts", texts}});
}

int PS_delete_occurrence_note(tag_t bvr, tag_t occurrence, tag_t note_type) {
  if (int status = need_store()) return status;
  if (int status = check_occurrence(bvr, occurrence)) return status;
  if (!object_is_a(note_type, "NoteType")) return store_fail(VM_invalid_tag);
  StoreValues types, texts;
  if (int status = read_notes(occurrence, &types, &texts)) return store_fail(status);
  size_t at = note_position(types, note_type);
  if (at == types.size()) return store_fail(PS_occurrence_note_not_found);
  types.erase(types.begin() + (long)at);
  texts.erase(texts.begin() + (long)at);
  return set_occurrence(bvr, occurrence, {{"note_types", types}, {"note_texts", texts}});
}

int PS_add_substitute(tag_t bvr, tag_t occurrence, tag_t substitute, tag_t bom_view) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("PS_add_substitute")) return status;
  if (int status = check_occurrence(bvr, occurrence)) return status;
  if (bom_view != NULLTAG && !object_is_a(bom_view, "PSBOMView")) return store_fail(VM_invalid_tag);
  const char *kind = ps_bvr_is_precise(bvr) ? "ItemRevision" : "Item";
  if (!object_is_a(substitute, kind)) return store_fail(substitute == NULLTAG ? VM_invalid_tag : VM_wrong_class);
  StoreValues substitutes;
  if (int status = store_get_by_name(occurrence, "substitutes", &substitutes)) return store_fail(status);
  for (const StoreValue &known : substitutes)
    if (!known.is_null && known.number == substitute) return 0;
  substitutes.push_back(value_of_number(substitute));
  return set_occurrence(bvr, occurrence, {{"substitutes", substitutes}});
}

int PS_set_variant_data(tag_t bvr, tag_t occurrence, tag_t expr_block) {
  if (int status = need_store()) return status;
  if (expr_block != NULLTAG && !object_is_a(expr_block, "VariantExprBlock")) return store_fail(VM_invalid_tag);
  StoreValue block;
  if (expr_block != NULLTAG) block = value_of_number(expr_block);
  return set_occurrence(bvr, occurrence, {{"variant_condition", {block}}});
}
