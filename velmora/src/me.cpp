/*
** ME_: manufacturing items with their revisions, master forms and root
** activities, and activities with their contents and predecessors.
**
** The three kinds of item differ only by their classes, whether a revision
** has a root activity, and whether a new item is stored at once; the table
** kinds below says which. A new process or operation joins the unsaved
** sets of item_internal.h, so that its save stores item, revision, master
** forms and root activity together.
*/
#include "velmora/me.h"

#include <cstring>
#include <string>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* One kind of manufacturing item. */
struct MeKind {
  // Limits the type a new item may have, and is the class find_kind_item searches for an existing
  // id.
  const char *item_class;
  // The storage class of the item type's revision type must be this class or one under it, else
  // make_revision refuses.
  const char *rev_class;
  bool root_activity;  /* each revision holds its own root activity */
  bool stored_at_once; /* a new item is stored by its creation */
};

// With both flags false, a new process waits in memory as an unsaved set and its revisions get no
// root activity.
static const MeKind kProcess = {"MEProcess", "MEProcessRevision", false, false};
static const MeKind kOperation = {"MEOP", "MEOPRevision", true, false};
static const MeKind kWorkarea = {"MEWorkarea", "MEWorkareaRevision", false, true};

/* The revision id of a new item whose creation names none. */
static const char kFirstRevId[] = "A";

/* A new object of the class (or of the type's storage class) with the
** values, recorded in made; a store status. */
static int make_object(tag_t class_id, const std::vector<std::pair<const char *, StoreValue>> &values,
                       std::vector<tag_t> *made, tag_t *object) {
  *object = NULLTAG;
  if (int status = store_create_instance(class_id, object)) return status;
  // Recorded before the values are set: when a value is refused, the object is already in made and
  // the caller's discard unloads it.
  made->push_back(*object);
  return set_values(*object, values);
}

/* A master form of the form type named by the item type's attribute,
** related to its owner through the relation type. */
static int make_master_form(tag_t item, tag_t owner, const char *form_attr, const char *relation_name,
                            const std::string &form_name, std::vector<tag_t> *made) {
  // For an item's own form, item and owner are the same tag; for a revision's form, the item still
  // supplies the form type while the revision is the owner.
  tag_t form_type = NULLTAG, form_class = NULLTAG, relation_type = NULLTAG, form = NULLTAG, relation = NULLTAG;
  if (int status = item_type_part(item, form_attr, &form_type, &form_class)) return status;
  if (int status = find_business_type(relation_name, &relation_type)) return status;
  // The lookup can succeed and still find nothing. Testing that here, before the form is made,
  // means a missing relation type leaves no new object behind from this call.
  if (relation_type == NULLTAG) return ITEM_unknown_type;
  int status = make_object(
      form_class,
      {{"object_type", value_of_text(text_attr(form_type, "name"))}, {"object_name", value_of_text(form_name)}}, made,
      &form);
  // The relation needs the form's tag, so it comes second. If it fails, the form stays in made and
  // is dropped by the caller together with everything else.
  if (status == 0)
    status = make_object(store_find_class("ZanoRelation"),
                         {{"primary_object", value_of_number(owner)},
                          {"secondary_object", value_of_number(form)},
                          {"relation_type", value_of_number(relation_type)}},
                         made, &relation);
  return status;
}

/* A root activity for an operation revision, named like the revision. */
static int make_root_activity(tag_t rev, const std::string &name, std::vector<tag_t> *made) {
  tag_t activity = NULLTAG;
  // The time starts as a real zero, not as null.
  int status = make_object(store_find_class("MEActivity"),
                           {{"object_type", value_of_text("MEActivity")},
                            {"object_name", value_of_text(name)},
                            {"time", StoreValue{false, 0, 0.0, ""}}},
                           made, &activity);
  // The link is set on the revision, which is still unsaved at this point, so revision and
  // activity must be saved together.
  if (status == 0) status = set_values(rev, {{"root_activity", value_of_number(activity)}});
  return status;
}

/* A new revision of the item with its master form (and root activity). */
static int make_revision(const MeKind &kind, tag_t item, const char *rev_id, std::vector<tag_t> *made, tag_t *rev) {
  tag_t rev_type = NULLTAG, rev_class = NULLTAG;
  if (int status = item_type_part(item, "revision_type", &rev_type, &rev_class)) return status;
  // Checked before anything is created: an operation, for example, whose item type names a
  // revision type outside MEOPRevision is refused with made unchanged.
  if (!store_class_is_a(rev_class, store_find_class(kind.rev_class))) return VM_not_a_type_of_class;
  std::string item_id = text_attr(item, "item_id"), name = text_attr(item, "object_name");
  // A new revision is its own first sequence. active_seq 1 sets it apart from the frozen copies of
  // later check-ins, which carry 0.
  int status = make_object(rev_class,
                           {{"items_tag", value_of_number(item)},
                            {"item_revision_id", value_of_text(rev_id)},
                            {"object_type", value_of_text(text_attr(rev_type, "name"))},
                            {"object_name", value_of_text(name)},
                            {"sequence_id", value_of_number(1)},
                            {"active_seq", value_of_number(1)}},
                           made, rev);
  // The form is named from both ids: item P100 with revision A gives "P100/A".
  if (status == 0)
    status = make_master_form(item, *rev, "rev_master_form_type", "ZANO_master_form_rev", item_id + "/" + rev_id, made);
  if (status == 0 && kind.root_activity) status = make_root_activity(*rev, name, made);
  return status;
}

/* Drops the new objects of a failed creation. */
static int discard(const std::vector<tag_t> &made, int status) {
  // These objects were never stored, so unloading them is what discards them. The status is pushed
  // here, which lets callers return the result of discard directly.
  for (tag_t tag : made) store_unload(tag);
  return store_fail(status);
}

/* Forms, relations and root activities are not held by the caller: they
** are not kept loaded once stored. */
static void unload_parts(const std::vector<tag_t> &made) {
  // The item and its revision are in made too, but match none of these classes and so stay loaded
  // for the caller.
  for (tag_t tag : made)
    if (object_is_a(tag, "Form") || object_is_a(tag, "ZanoRelation") || object_is_a(tag, "MEActivity"))
      store_unload(tag);
}

// Null passes, because callers hand over optional texts unchecked. A text of exactly the limit is
// accepted, and strlen counts bytes, so a multi-byte character uses up more than one.
static bool too_long(const char *text, size_t limit) { return text != nullptr && std::strlen(text) > limit; }

// Shared path of the three item creations. The argument, type and id checks come first, while
// there is nothing to undo; then item, forms, relations and revision are built in memory and
// collected in made; last, made is either stored or registered as an unsaved set. The caller's tag
// is filled in only after all of that has succeeded.
static int create_item(const MeKind &kind, const char *id, const char *rev_id, const char *type, const char *name,
                       const char *desc, tag_t *item) {
  if (item) *item = NULLTAG;
  if (int status = need_store()) return status;
  if (item == nullptr || id == nullptr || *id == '\0') return store_fail(VM_invalid_argument);
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  if (too_long(id, ITEM_id_size_c) || too_long(rev_id, ITEM_id_size_c) || too_long(name, WSO_name_size_c) ||
      too_long(desc, WSO_desc_size_c))
    return store_fail(VM_value_too_long);
  tag_t item_type = NULLTAG, item_class = NULLTAG;
  if (int status = business_type_of_class(type, kind.item_class, "item", &item_type, &item_class))
    return store_fail(status);
  bool in_use = false;
  if (int status = item_id_in_use(id, &in_use)) return store_fail(status);
  if (in_use) return store_fail(ITEM_duplicate_id);
  std::vector<tag_t> identifiers;
  // An id must be free among identifiers as well as among items, and each clash has its own error
  // code.
  if (int status = identifiers_holding(id, NULLTAG, &identifiers)) return store_fail(status);
  if (!identifiers.empty()) return store_fail(IDFR_id_in_use);

  std::vector<tag_t> made;
  tag_t new_item = NULLTAG, rev = NULLTAG;
  // The item has to come first: its form and revision look up their types through it, and the
  // revision copies its name.
  int status = make_object(item_class,
                           {{"item_id", value_of_text(id)},
                            {"object_type", value_of_text(type)},
                            {"object_name", value_of_text(name != nullptr ? name : "")},
                            {"object_desc", value_of_text(desc != nullptr ? desc : "")}},
                           &made, &new_item);
  if (status == 0) status = make_master_form(new_item, new_item, "master_form_type", "ZANO_master_form", id, &made);
  // A null or empty revision id falls back to the default, so item OP7 without one gets revision A
  // and the revision form "OP7/A".
  if (status == 0)
    status = make_revision(kind, new_item, rev_id != nullptr && *rev_id != '\0' ? rev_id : kFirstRevId, &made, &rev);
  if (status == 0 && kind.stored_at_once) {
    // One call saves the whole set. The parts are unloaded only after it succeeds, since unloading
    // an unsaved object would lose it.
    status = store_save_objects(made, false);
    if (status == 0) unload_parts(made);
  } else if (status == 0) {
    // Nothing is unloaded on this path: the forms, relations and any root activity exist only in
    // memory until the set is saved.
    item_add_unsaved_set(made);
  }
  // A failed save arrives here too, and the caller's tag is still NULLTAG from the top.
  if (status != 0) return discard(made, status);
  *item = new_item;
  return 0;
}

// On success the returned item is still unsaved; the caller has to save it to keep it.
int ME_create_process(const char *id, const char *rev_id, const char *type, const char *name, const char *desc,
                      tag_t *item) {
  return create_item(kProcess, id, rev_id, type, name, desc, item);
}

// Unsaved on return like a process, but the waiting set also holds the first revision's root
// activity.
int ME_create_operation(const char *id, const char *rev_id, const char *type, const char *name, const char *desc,
                        tag_t *item) {
  return create_item(kOperation, id, rev_id, type, name, desc, item);
}

// Unlike the other two creations, the work area is already in the store when this returns.
int ME_create_workarea(const char *id, const char *rev_id, const char *type, const char *name, const char *desc,
                       tag_t *item) {
  return create_item(kWorkarea, id, rev_id, type, name, desc, item);
}

/* The stored item of the kind's class with exactly the id: none is
** VM_no_such_item, several ITEM_multiple_items. */
static int find_kind_item(const MeKind &kind, const char *item_id, tag_t *item) {
  *item = NULLTAG;
  // The search is confined to the kind's class, so the id of a work area is not found when a
  // process revision is asked for.
  tag_t class_id = store_find_class(kind.item_class);
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, "item_id");
  condition.value = value_of_text(item_id);
  std::vector<tag_t> found;
  if (int status = store_query(class_id, {condition}, 0, 0, &found)) return status;
  if (found.size() > 1) return ITEM_multiple_items;
  if (found.empty()) return VM_no_such_item;
  *item = found[0];
  return 0;
}

// Adds a revision to an item already in the store. Unlike create_item it needs an explicit
// revision id, and it stores the result at once for each kind, without looking at stored_at_once.
static int create_revision(const MeKind &kind, const char *item_id, const char *rev_id, tag_t *rev) {
  if (rev) *rev = NULLTAG;
  if (int status = need_store()) return status;
  if (rev == nullptr || item_id == nullptr || rev_id == nullptr || *rev_id == '\0')
    return store_fail(VM_invalid_argument);
  if (too_long(item_id, ITEM_id_size_c) || too_long(rev_id, ITEM_id_size_c)) return store_fail(VM_value_too_long);
  tag_t item = NULLTAG;
  if (int status = find_kind_item(kind, item_id, &item)) return store_fail(status);
  // Site and write access are checked on the item, since the revision does not exist yet.
  if (tag_attr(item, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
  if (!session_may_write(item)) return store_fail(VM_no_privilege);
  std::vector<tag_t> revs;
  if (int status = find_all_by_ref("ItemRevision", "items_tag", item, &revs)) return store_fail(status);
  // Older sequences carry the same revision id as their current one, so they are passed over. The
  // comparison is exact: "a" does not clash with "A".
  for (tag_t other : revs)
    if (is_current_sequence(other) && text_attr(other, "item_revision_id") == rev_id)
      return store_fail(VM_duplicate_name);

  std::vector<tag_t> made;
  tag_t new_rev = NULLTAG;
  // The item itself is not put into made, so a discard after a failure drops the new revision and
  // its parts but leaves the item alone.
  int status = make_revision(kind, item, rev_id, &made, &new_rev);
  if (status == 0) status = store_save_objects(made, false);
  if (status != 0) return discard(made, status);
  unload_parts(made);
  *rev = new_rev;
  return 0;
}

int ME_create_processrevision(const char *item_id, const char *rev_id, tag_t *rev) {
  return create_revision(kProcess, item_id, rev_id, rev);
}

// The new revision gets a fresh root activity named after the item; nothing is copied from earlier
// revisions.
int ME_create_operationrevision(const char *item_id, const char *rev_id, tag_t *rev) {
  return create_revision(kOperation, item_id, rev_id, rev);
}

int ME_create_workarearevision(const char *item_id, const char *rev_id, tag_t *rev) {
  return create_revision(kWorkarea, item_id, rev_id, rev);
}

// Creates a free-standing activity and stores it at once; it is not linked to a revision or to
// another activity here. An empty name is accepted, a null one is not.
int ME_create_activity(const char *name, const char *type, const char *desc, double time, tag_t *activity) {
  if (activity) *activity = NULLTAG;
  if (int status = need_store()) return status;
  if (activity == nullptr || name == nullptr) return store_fail(VM_invalid_argument);
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  if (too_long(name, WSO_name_size_c) || too_long(desc, WSO_desc_size_c)) return store_fail(VM_value_too_long);
  tag_t activity_type = NULLTAG, storage = NULLTAG;
  if (int status = business_type_of_class(type, "MEActivity", "other", &activity_type, &storage))
    return store_fail(status);
  std::vector<tag_t> made;
  tag_t created = NULLTAG;
  // Built by hand because the time is a real number. Clearing is_null makes a time of 0.0 count as
  // a value.
  StoreValue time_value;
  time_value.is_null = false;
  time_value.real = time;
  int status = make_object(storage,
                           {{"object_type", value_of_text(type)},
                            {"object_name", value_of_text(name)},
                            {"object_desc", value_of_text(desc != nullptr ? desc : "")},
                            {"time", time_value}},
                           &made, &created);
  // made holds just the activity, and unload_parts is not called, so it stays loaded for the
  // caller.
  if (status == 0) status = store_save_objects(made, false);
  if (status != 0) return discard(made, status);
  *activity = created;
  return 0;
}

/* The references of a list attribute of an activity, in order. */
static int activity_list(tag_t activity, const char *attr_name, std::vector<tag_t> *tags) {
  tags->clear();
  // Tells an existing object of another class from a tag that names nothing. The status is
  // returned without being pushed; callers do that with store_fail.
  if (!object_is_a(activity, "MEActivity")) return store_tag_exists(activity) ? VM_wrong_class : VM_invalid_tag;
  return ref_list_of(activity, attr_name, tags);
}

/* Hands out the tags of the list that pass the filter (all without one);
** call_name is the toolkit call's, for a failure a test injects. */
static int give_list(const char *call_name, tag_t activity, const char *attr_name, const char *only_class,
                     int *n, tag_t **tags) {
  if (n) *n = 0;
  if (tags) *tags = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || tags == nullptr) return store_fail(VM_invalid_argument);
  if (int status = injected_failure(call_name)) return status;
  std::vector<tag_t> all, given;
  if (int status = activity_list(activity, attr_name, &all)) return store_fail(status);
  // Order is kept and the count follows the filter: contents of activity, item, activity give 2
  // with "MEActivity" and 3 without a filter.
  for (tag_t tag : all)
    if (only_class == nullptr || object_is_a(tag, only_class)) given.push_back(tag);
  *n = (int)given.size();
  *tags = mem_array(given);
  return 0;
}

int ME_activity_list_activity_children(tag_t activity, int *n, tag_t **children) {
  return give_list("ME_activity_list_activity_children", activity, "contents", "MEActivity", n, children);
}

int ME_activity_list_all_children(tag_t activity, int *n, tag_t **contents) {
  return give_list("ME_activity_list_all_children", activity, "contents", nullptr, n, contents);
}

int ME_activity_list_predecessors(tag_t activity, int *n, tag_t **predecessors) {
  return give_list("ME_activity_list_predecessors", activity, "predecessors", nullptr, n, predecessors);
}

// Appends to the stored predecessor list and commits straight away, so no later save of the
// activity is needed.
int ME_activity_add_predecessor(tag_t activity, tag_t predecessor) {
  if (int status = need_store()) return status;
  std::vector<tag_t> predecessors;
  if (int status = activity_list(activity, "predecessors", &predecessors)) return store_fail(status);
  if (!object_is_a(predecessor, "MEActivity") || predecessor == activity) return store_fail(VM_invalid_argument);
  // Both ends must already be stored, because the list is committed now and must not refer to an
  // object that exists only in memory.
  if (store_load_state(activity).is_new || store_load_state(predecessor).is_new) return store_fail(VM_invalid_argument);
  if (tag_attr(activity, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
  if (!session_may_write(activity)) return store_fail(VM_no_privilege);
  // Adding a predecessor twice succeeds without a write. The access checks come earlier, so a user
  // without write access is refused even then.
  if (tag_list_holds(predecessors, predecessor)) return 0;
  predecessors.push_back(predecessor);
  // Writes the whole list back with the new tag last: a, b plus c becomes a, b, c.
  int status = store_put_committed(activity, "predecessors", values_of_tags(predecessors));
  return status == 0 ? 0 : store_fail(status);
}
