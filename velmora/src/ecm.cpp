/*
** ECM_: engineering changes over the store's ChangeItem, ChangeType and
** ChangePseudoFolder objects. A change item is made through the ordinary
** create inputs of its item type, so that it is an item like any other; its
** revisions point at their change type. Creations, typings and additions
** to a pseudo-folder are stored at once. No state of its own.
*/
#include "velmora/ecm.h"

#include <cstring>
#include <string>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/aom.h"
#include "velmora/error_codes.h"
#include "velmora/item.h"
#include "velmora/vxtype.h"

// Finds, makes and types change items, reads the settings of their types, and files objects under
// a change revision. The calls clear their out-parameters first, then check session and arguments,
// and write only after the lookups they need have succeeded. ECM_create_ec_item takes no change
// type; ECM_set_ec_type gives the revision one in a second step, by name. ECM_add_contents turns a
// pseudo-folder's name into a relation type and records each addition as a relation of that type
// from the change revision.
static const char kChangeItemType[] = "ChangeItem";
static const char kChangeRevType[] = "ChangeItemRevision";

// A name that matches nothing is not an error: the status is 0 and the tag stays NULLTAG.
// ECM_set_ec_type relies on this and tests the tag after a zero status.
int ECM_find_change_type(const char *name, tag_t *change_type) {
  if (change_type) *change_type = NULLTAG;
  if (int status = need_session()) return status;
  if (name == nullptr || change_type == nullptr) return store_fail(VM_invalid_argument);
  int status = find_first_by_text("ChangeType", "name", name, change_type);
  return status == 0 ? 0 : store_fail(status);
}

// Goes from the item id to the item and from there to its revisions. An unknown item, an item of
// another class and an unknown revision id all give 0 with NULLTAG, so a caller must test the tag
// as well as the status.
int ECM_find_ec_revision(const char *item_id, const char *rev_id, tag_t *rev) {
  if (rev) *rev = NULLTAG;
  if (int status = need_session()) return status;
  if (item_id == nullptr || rev_id == nullptr || rev == nullptr) return store_fail(VM_invalid_argument);
  tag_t item = NULLTAG;
  if (int status = ITEM_find_item(item_id, &item)) return status;
  if (item == NULLTAG || !object_is_a(item, "ChangeItem")) return 0;
  std::vector<tag_t> revs;
  if (int status = find_all_by_ref("ChangeItemRevision", "items_tag", item, &revs)) return store_fail(status);
  // A matching id is not enough, the candidate must also pass is_current_sequence. The loop does
  // not stop at a match, so of several the last in the list is given.
  for (tag_t candidate : revs)
    if (is_current_sequence(candidate) && text_attr(candidate, "item_revision_id") == rev_id) *rev = candidate;
  return 0;
}

/* A create input of the type with the properties' display values. */
static int create_input(const char *type_name, const char *class_name,
                        const std::vector<std::pair<const char *, std::string>> &values, tag_t *input) {
  tag_t type = NULLTAG;
  if (int status = VXTYPE_find_type(type_name, class_name, &type)) return status;
  // The lookup itself succeeded here; a NULLTAG means that no such type exists, which becomes an
  // error of its own.
  if (type == NULLTAG) return store_fail(ITEM_unknown_type);
  if (int status = VXTYPE_construct_create_input(type, input)) return status;
  for (const auto &entry : values) {
    // The pointer borrows the entry's text, which outlives the call below. A single value is
    // passed as an array of one, hence the count 1 and the address of the pointer.
    const char *text = entry.second.c_str();
    if (int status = VXTYPE_set_create_display_value(*input, entry.first, 1, &text)) return status;
  }
  return 0;
}

// Both tags are handed out together at the end, so after a failure the caller sees NULLTAG in
// both. A null name or description counts as an empty text; the two ids must be given.
int ECM_create_ec_item(const char *item_id, const char *rev_id, const char *name, const char *desc, tag_t *item,
                       tag_t *rev) {
  if (item) *item = NULLTAG;
  if (rev) *rev = NULLTAG;
  if (int status = need_session()) return status;
  if (int status = injected_failure("ECM_create_ec_item")) return status;
  if (item_id == nullptr || rev_id == nullptr || item == nullptr || rev == nullptr)
    return store_fail(VM_invalid_argument);
  tag_t rev_input = NULLTAG, item_input = NULLTAG, made = NULLTAG;
  // The revision's input has to come first, because the item's input refers to it by the puid in
  // its "revision" property.
  int status = create_input(kChangeRevType, "Revision", {{"item_revision_id", rev_id}}, &rev_input);
  if (status == 0)
    status = create_input(kChangeItemType, "Item",
                          {{"item_id", item_id},
                           {"object_name", name != nullptr ? name : ""},
                           {"object_desc", desc != nullptr ? desc : ""},
                           {"revision", puid_of_tag(rev_input)}},
                          &item_input);
  // Only the item's input is passed on; there is no separate create call for the revision, which
  // is asked from the item once that is saved.
  if (status == 0) status = VXTYPE_create_object(item_input, &made);
  if (status == 0) status = AOM_save(made);
  tag_t first = NULLTAG;
  if (status == 0) status = ITEM_ask_latest_rev(made, &first);
  if (status != 0) return status;
  *item = made;
  *rev = first;
  return 0;
}

/* Sets a reference of a stored object and stores it: locked for the
** change unless the session holds it already, and given back after. */
static int set_and_store(tag_t object, const char *property, tag_t value) {
  // Read before the lock is taken. Afterwards the object would look locked in either case, and a
  // lock taken here could not be told from one the session held before.
  StoreLoadState state = store_load_state(object);
  bool held = state.is_new || state.locked;
  int status = held ? 0 : AOM_refresh(object, TRUE);
  if (status == 0) status = AOM_set_value_tag(object, property, value);
  if (status == 0) status = AOM_save(object);
  if (!held) AOM_refresh(object, FALSE); /* gives back the lock; drops what was not stored */
  return status;
}

// Refuses a wrong revision and an unknown type name with different codes, and does so before
// set_and_store takes any lock.
int ECM_set_ec_type(tag_t rev, const char *change_type) {
  if (int status = need_session()) return status;
  if (int status = injected_failure("ECM_set_ec_type")) return status;
  if (change_type == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(rev, "ChangeItemRevision")) return store_fail(VM_not_a_change_revision);
  tag_t type = NULLTAG;
  if (int status = ECM_find_change_type(change_type, &type)) return status;
  if (type == NULLTAG) return store_fail(VM_not_a_change_type);
  return set_and_store(rev, "change_type", type);
}

// A missing preference, an empty value list and a null or empty first value all give 0 with a null
// name. Only the first value counts. The text is made by mem_text because the values read here are
// gone on return.
int ECM_get_form_relation(char **relation_name) {
  if (relation_name) *relation_name = nullptr;
  if (int status = need_session()) return status;
  if (relation_name == nullptr) return store_fail(VM_invalid_argument);
  tag_t preference = NULLTAG;
  if (int status = find_first_by_text("Preference", "name", "ECM_form_relation", &preference))
    return store_fail(status);
  if (preference == NULLTAG) return 0;
  StoreValues values;
  if (int status = store_get_by_name(preference, "values", &values)) return store_fail(status);
  if (!values.empty() && !values[0].is_null && !values[0].text.empty()) *relation_name = mem_text(values[0].text);
  return 0;
}

/* The text values of a list attribute of a change type. */
static int change_type_list(tag_t change_type, const char *attr_name, std::vector<std::string> *texts) {
  // The session is checked here for both callers, which therefore test their own arguments before
  // it.
  if (int status = need_session()) return status;
  if (!object_is_a(change_type, "ChangeType")) return store_fail(VM_not_a_change_type);
  StoreValues values;
  if (int status = store_get_by_name(change_type, attr_name, &values)) return store_fail(status);
  for (const StoreValue &value : values)
    if (!value.is_null) texts->push_back(value.text);
  return 0;
}

int ECM_ask_formtypes_of_type(tag_t change_type, int *n, tag_t **form_types) {
  if (n) *n = 0;
  if (form_types) *form_types = nullptr;
  if (n == nullptr || form_types == nullptr) return store_fail(VM_invalid_argument);
  if (int status = injected_failure("ECM_ask_formtypes_of_type")) return status;
  std::vector<std::string> names;
  if (int status = change_type_list(change_type, "form_types", &names)) return status;
  std::vector<tag_t> types;
  // The result can be shorter than the stored list: three names of which one has no type any more
  // give two tags. A lookup that fails outright ends the call with the count still 0 and the array
  // null.
  for (const std::string &name : names) {
    tag_t type = NULLTAG;
    if (int status = find_business_type(name.c_str(), &type)) return store_fail(status);
    if (type != NULLTAG) types.push_back(type); /* a form type since removed is passed over */
  }
  *n = (int)types.size();
  *form_types = mem_array(types);
  return 0;
}

// Unlike the form types, the template names are given as they are stored, without looking up
// whether such a template exists.
int ECM_ask_processes_of_type(tag_t change_type, int *n, char ***template_names) {
  if (n) *n = 0;
  if (template_names) *template_names = nullptr;
  if (n == nullptr || template_names == nullptr) return store_fail(VM_invalid_argument);
  std::vector<std::string> names;
  if (int status = change_type_list(change_type, "process_templates", &names)) return status;
  *n = (int)names.size();
  *template_names = mem_text_array(names);
  return 0;
}

/* Every stored pseudo-folder, in creation order. */
static int all_pseudo_folders(std::vector<tag_t> *folders) {
  tag_t class_id = store_find_class("ChangePseudoFolder");
  return store_query(class_id, {}, 0, 0, folders);
}

int ECM_get_ec_pseudofolder_names(int *n, char ***folder_names, char ***relation_names) {
  if (n) *n = 0;
  if (folder_names) *folder_names = nullptr;
  if (relation_names) *relation_names = nullptr;
  if (int status = need_session()) return status;
  if (n == nullptr || folder_names == nullptr || relation_names == nullptr) return store_fail(VM_invalid_argument);
  if (int status = injected_failure("ECM_get_ec_pseudofolder_names")) return status;
  std::vector<tag_t> folders;
  if (int status = all_pseudo_folders(&folders)) return store_fail(status);
  std::vector<std::string> names, relations;
  // One round adds to both lists, so entry i of the relation names belongs to entry i of the
  // folder names, and one count serves both arrays.
  for (tag_t folder : folders) {
    names.push_back(text_attr(folder, "name"));
    relations.push_back(text_attr(folder, "relation_type"));
  }
  *n = (int)names.size();
  *folder_names = mem_text_array(names);
  *relation_names = mem_text_array(relations);
  return 0;
}

/* Whether a relation of the type from primary to secondary is stored. */
static int relation_exists(tag_t primary, tag_t secondary, tag_t type, bool *exists) {
  *exists = false;
  // The conditions hold tags as numbers, and all three must match the same relation. A caller has
  // to look at the status first, as a failed query also leaves the flag without meaning.
  tag_t class_id = store_find_class("ZanoRelation");
  StoreCondition from, to, of_type;
  from.attr = store_find_attr(class_id, "primary_object");
  from.value = value_of_number(primary);
  to.attr = store_find_attr(class_id, "secondary_object");
  to.value = value_of_number(secondary);
  of_type.attr = store_find_attr(class_id, "relation_type");
  of_type.value = value_of_number(type);
  std::vector<tag_t> found;
  int status = store_query(class_id, {from, to, of_type}, 0, 0, &found);
  *exists = !found.empty();
  return status;
}

// Works as all or nothing: the relations are first made in the session and then saved by one call.
// With n 0 nothing is added, but the revision and the folder must still be valid.
int ECM_add_contents(tag_t ec_rev, const char *pseudo_folder, int n, const tag_t *objects) {
  if (int status = need_session()) return status;
  if (pseudo_folder == nullptr || n < 0 || (n > 0 && objects == nullptr)) return store_fail(VM_invalid_argument);
  // A revision not yet stored is refused too, since the relations are stored at once and would
  // point at an object that the store does not have.
  if (!object_is_a(ec_rev, "ChangeItemRevision") || store_load_state(ec_rev).is_new)
    return store_fail(VM_not_a_change_revision);
  // The revision's own attributes stay as they are, yet adding contents to it asks for the right
  // to write it.
  if (!session_may_write(ec_rev)) return store_fail(VM_no_privilege);
  tag_t folder = NULLTAG, relation_type = NULLTAG;
  if (int status = find_first_by_text("ChangePseudoFolder", "name", pseudo_folder, &folder)) return store_fail(status);
  if (folder == NULLTAG) return store_fail(VM_no_such_pseudo_folder);
  // The folder holds the name of its relation type, not a tag, so a second lookup is needed. A
  // folder whose relation type does not exist is answered like a folder that does not exist.
  if (int status = find_business_type(text_attr(folder, "relation_type").c_str(), &relation_type))
    return store_fail(status);
  if (relation_type == NULLTAG) return store_fail(VM_no_such_pseudo_folder);

  std::vector<tag_t> made;
  int status = 0;
  for (int i = 0; status == 0 && i < n; i++) {
    // Objects are checked as the loop reaches them. If the third is bad, relations for the first
    // two may already be in made, and the failure branch below discards them.
    if (objects[i] == NULLTAG || !store_tag_exists(objects[i]) || store_load_state(objects[i]).is_new) {
      status = VM_invalid_tag;
      break;
    }
    bool exists = false;
    status = relation_exists(ec_rev, objects[i], relation_type, &exists);
    // After a failed query the loop head sees the status and ends the loop. For a relation already
    // stored the status is 0 and the next object follows, so adding an object again in a later
    // call is no error.
    if (status != 0 || exists) continue;
    tag_t relation = NULLTAG;
    status = store_create_instance(store_find_class("ZanoRelation"), &relation);
    if (status != 0) break;
    // Noted before its attributes are set, so that a failure in one of the settings still finds
    // the relation in the list to unload.
    made.push_back(relation);
    tag_t class_id = store_find_class("ZanoRelation");
    status = store_set(relation, store_find_attr(class_id, "primary_object"), {value_of_number(ec_rev)});
    if (status == 0)
      status = store_set(relation, store_find_attr(class_id, "secondary_object"), {value_of_number(objects[i])});
    if (status == 0)
      status = store_set(relation, store_find_attr(class_id, "relation_type"), {value_of_number(relation_type)});
  }
  // The list is empty when n is 0 or every object was related already; then there is nothing to
  // save.
  if (status == 0 && !made.empty()) status = store_save_objects(made, true);
  if (status != 0) {
    for (tag_t relation : made) store_unload(relation); /* discards the new relations */
    return store_fail(status);
  }
  return 0;
}
