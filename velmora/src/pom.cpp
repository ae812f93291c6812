/*
** POM_: persistent objects over the object store: classes and attributes,
** instances, typed values, enquiries and the session's users.
**
** Every call clears its out-values first, pushes an error on the error stack
** when it fails and returns the same code.
*/
#include "velmora/pom.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ae_internal.h"
#include "bom_internal.h"
#include "imf_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"

/* ---------- helpers shared by the calls ---------- */

/* Fails with the code (pushed on the error stack) unless it is 0. */
static int check(int status) { return status == 0 ? 0 : store_fail(status); }

/* The attribute, when it exists and has one of the value types. */
static int typed_attr(tag_t attr_id, std::initializer_list<int> types, const StoreAttr **attr) {
  *attr = store_attr(attr_id);
  // Failures are pushed here, so callers return the code without another store_fail. After success
  // *attr is not null and may be read at once.
  if (*attr == nullptr) return store_fail(VM_no_such_attribute);
  for (int type : types)
    if ((*attr)->type == type) return 0;
  return store_fail(VM_wrong_attr_type);
}

static bool is_reference(int type) { return type == POM_typed_reference || type == POM_untyped_reference; }

/* ---------- classes and attributes ---------- */

int POM_class_id_of_class(const char *class_name, tag_t *class_id) {
  if (class_id) *class_id = NULLTAG;
  if (int status = need_store()) return status;
  if (class_name == nullptr || class_id == nullptr) return store_fail(VM_invalid_argument);
  *class_id = class_named(class_name);
  // An unknown name is an error here, whereas POM_does_class_exist answers FALSE for it and
  // succeeds.
  return *class_id == NULLTAG ? store_fail(VM_no_such_class) : 0;
}

int POM_class_of_instance(tag_t object, tag_t *class_id) {
  if (class_id) *class_id = NULLTAG;
  if (int status = need_store()) return status;
  if (class_id == nullptr) return store_fail(VM_invalid_argument);
  return check(store_class_of(object, class_id));
}

int POM_name_of_class(tag_t class_id, char **class_name) {
  if (class_name) *class_name = nullptr;
  if (int status = need_store()) return status;
  const StoreClass *cls = store_class(class_id);
  // A missing out-pointer is reported with the same code as an unknown class.
  if (cls == nullptr || class_name == nullptr) return store_fail(VM_no_such_class);
  *class_name = mem_text(cls->name);
  return 0;
}

int POM_is_descendant(tag_t ancestor, tag_t descendant, logical *answer) {
  if (answer) *answer = FALSE;
  if (int status = need_store()) return status;
  // Both classes must exist; an unknown one is an error and not the answer FALSE. Mind the order
  // below: store_class_is_a takes the descendant first, the reverse of this call's parameters.
  if (answer == nullptr || store_class(ancestor) == nullptr || store_class(descendant) == nullptr)
    return store_fail(VM_no_such_class);
  *answer = store_class_is_a(descendant, ancestor) ? TRUE : FALSE;
  return 0;
}

int POM_superclasses_of_class(tag_t class_id, int *n_classes, tag_t **classes) {
  if (n_classes) *n_classes = 0;
  if (classes) *classes = nullptr;
  if (int status = need_store()) return status;
  const StoreClass *cls = store_class(class_id);
  if (cls == nullptr || n_classes == nullptr || classes == nullptr) return store_fail(VM_no_such_class);
  // Climbs from the parent to the root, so the nearest superclass comes first and the class itself
  // is not in the list. A class without a parent gives a count of 0.
  std::vector<tag_t> chain;
  for (const StoreClass *up = store_class(cls->parent); up != nullptr; up = store_class(up->parent))
    chain.push_back(up->id);
  *n_classes = (int)chain.size();
  *classes = mem_array(chain);
  return 0;
}

int POM_describe_class(tag_t class_id, char **application_name, int *descriptor, int *n_attrs, tag_t **attr_ids) {
  if (application_name) *application_name = nullptr;
  if (descriptor) *descriptor = 0;
  if (n_attrs) *n_attrs = 0;
  if (attr_ids) *attr_ids = nullptr;
  if (int status = need_store()) return status;
  // All four out-pointers are required. The descriptor is not filled in further down, so it keeps
  // the 0 set above.
  if (store_class(class_id) == nullptr || application_name == nullptr || descriptor == nullptr || n_attrs == nullptr ||
      attr_ids == nullptr)
    return store_fail(VM_no_such_class);
  std::vector<tag_t> attrs = store_class_all_attrs(class_id);
  *application_name = mem_text("Velmora");
  *n_attrs = (int)attrs.size();
  *attr_ids = mem_array(attrs);
  return 0;
}

int POM_does_class_exist(const char *class_name, logical *exists) {
  if (exists) *exists = FALSE;
  if (int status = need_store()) return status;
  if (exists == nullptr) return store_fail(VM_invalid_argument);
  // Runtime classes are answered as not existing, though they are known to the store. An unknown
  // name is a normal FALSE.
  const StoreClass *cls = store_class(class_named(class_name));
  *exists = cls != nullptr && !cls->runtime ? TRUE : FALSE;
  return 0;
}

int POM_attr_id_of_attr(const char *attr_name, const char *class_name, tag_t *attr_id) {
  if (attr_id) *attr_id = NULLTAG;
  if (int status = need_store()) return status;
  if (attr_id == nullptr) return store_fail(VM_invalid_argument);
  // The class is resolved before the attribute, so a wrong class name and a wrong attribute name
  // give different codes.
  tag_t class_id = class_named(class_name);
  if (class_id == NULLTAG) return store_fail(VM_no_such_class);
  *attr_id = store_find_attr(class_id, attr_name);
  return *attr_id == NULLTAG ? store_fail(VM_no_such_attribute) : 0;
}

int POM_type_of_att(tag_t class_id, tag_t attr_id, int *type) {
  if (type) *type = 0;
  if (int status = need_store()) return status;
  const StoreAttr *attr = store_attr(attr_id);
  // The attribute may be declared on a superclass: what counts is that class_id is a kind of the
  // class that declares it.
  if (type == nullptr || attr == nullptr || !store_class_is_a(class_id, attr->class_id))
    return store_fail(VM_no_such_attribute);
  *type = attr->type;
  return 0;
}

int POM_describe_attrs(tag_t class_id, int n_attrs, const tag_t *attr_ids, char ***names, int **types,
                       int **max_string_lengths, tag_t **referenced_classes, int **lengths, int **descriptors,
                       int **failures) {
  char ***texts = names;
  if (texts) *texts = nullptr;
  for (int **out : {types, max_string_lengths, lengths, descriptors, failures})
    if (out) *out = nullptr;
  if (referenced_classes) *referenced_classes = nullptr;
  if (int status = need_store()) return status;
  if (store_class(class_id) == nullptr) return store_fail(VM_no_such_class);
  if (n_attrs <= 0 || attr_ids == nullptr || !names || !types || !max_string_lengths || !referenced_classes ||
      !lengths || !descriptors || !failures)
    return store_fail(VM_invalid_argument);
  // Results are gathered in local lists first and copied out after every id has passed. If the
  // third of four ids is wrong, the out-values are still null and the caller has nothing to free.
  std::vector<int> type_list, max_list, length_list, descriptor_list, failure_list;
  std::vector<tag_t> ref_list;
  std::vector<std::string> name_list;
  for (int i = 0; i < n_attrs; i++) {
    const StoreAttr *attr = store_attr(attr_ids[i]);
    if (attr == nullptr || !store_class_is_a(class_id, attr->class_id)) return store_fail(VM_no_such_attribute);
    name_list.push_back(attr->name);
    type_list.push_back(attr->type);
    max_list.push_back(attr->max_length);
    ref_list.push_back(attr->ref_class);
    length_list.push_back(attr->length);
    // The descriptor tells just whether the attribute is indexed. The failure entries are 0
    // throughout, since one bad attribute ends the whole call.
    descriptor_list.push_back(attr->indexed ? 1 : 0);
    failure_list.push_back(0);
  }
  *names = static_cast<char **>(MEM_alloc((int)(name_list.size() * sizeof(char *))));
  // Each name is a text of its own, made by mem_text, besides the array that holds the pointers.
  for (size_t i = 0; i < name_list.size(); i++) (*names)[i] = mem_text(name_list[i]);
  *types = mem_array(type_list);
  *max_string_lengths = mem_array(max_list);
  *referenced_classes = mem_array(ref_list);
  *lengths = mem_array(length_list);
  *descriptors = mem_array(descriptor_list);
  *failures = mem_array(failure_list);
  return 0;
}

/* ---------- instances ---------- */

int POM_create_instance(tag_t class_id, tag_t *object) {
  if (object) *object = NULLTAG;
  if (int status = need_store()) return status;
  if (object == nullptr) return store_fail(VM_invalid_argument);
  // An unknown class skips the privilege test, so that store_create_instance reports it with its
  // own code and not as a missing privilege.
  if (store_class(class_id) != nullptr && session_may_change_class(class_id, NULLTAG) != 0)
    return store_fail(VM_no_privilege);
  return check(store_create_instance(class_id, object));
}

/* Runs one store operation on each of n objects; stops at the first
** failure and returns it. */
static int each_object(int n, const tag_t *objects, const std::function<int(tag_t)> &operation) {
  // The operation returns a bare code, which is pushed once here. Nothing is undone on failure: if
  // the third of five objects fails, the first two keep their change and the last two are not
  // visited. With n of 0 a null array is fine.
  if (int status = need_store()) return status;
  if (n < 0 || (n > 0 && objects == nullptr)) return store_fail(VM_invalid_argument);
  for (int i = 0; i < n; i++) {
    int status = operation(objects[i]);
    if (status != 0) return store_fail(status);
  }
  return 0;
}

/* A modify lock needs WRITE access and no check-out by another user (the
** persistent-object layer does not look at the owning site). */
static int lock_allowed(tag_t object, int lock) {
  // Other locks pass without a test. An unknown tag passes too, leaving the store call that
  // follows to report it.
  if (lock != POM_modify_lock || !store_tag_exists(object)) return 0;
  if (!session_may_write(object)) return VM_no_privilege;
  return reservation_refuses(object);
}

int POM_load_instances(int n, const tag_t *objects, tag_t class_id, int lock) {
  // The class is judged only while the store is open; with a closed one, each_object reports that
  // instead of a missing class.
  if (store_is_open() && store_class(class_id) == nullptr) return store_fail(VM_no_such_class);
  return each_object(n, objects, [&](tag_t object) {
    // Rights are checked per object just before its load, so objects ahead of a refused one are
    // already loaded.
    int status = lock_allowed(object, lock);
    return status != 0 ? status : store_load(object, class_id, lock);
  });
}

int POM_load_instances_any_class(int n, const tag_t *objects, int lock) {
  return each_object(n, objects, [&](tag_t object) {
    int status = lock_allowed(object, lock);
    // NULLTAG takes the place of the class here, so no class is demanded of the objects.
    return status != 0 ? status : store_load(object, NULLTAG, lock);
  });
}

int POM_loaded_class_of_instance(tag_t object, tag_t *class_id) {
  if (class_id) *class_id = NULLTAG;
  if (int status = need_store()) return status;
  StoreLoadState state = store_load_state(object);
  // An object that is not loaded is an error, not a NULLTAG answer. The class comes from the load
  // state, while POM_class_of_instance asks the store for the object's class.
  if (!state.loaded || class_id == nullptr) return store_fail(VM_not_loaded);
  *class_id = state.loaded_as;
  return 0;
}

int POM_is_loaded(tag_t object, logical *loaded) {
  if (loaded) *loaded = FALSE;
  if (int status = need_store()) return status;
  // A tag the store does not know is an error, so FALSE means an existing object that is not
  // loaded.
  if (loaded == nullptr || !store_tag_exists(object)) return store_fail(VM_invalid_tag);
  *loaded = store_load_state(object).loaded ? TRUE : FALSE;
  return 0;
}

int POM_refresh_instances(int n, const tag_t *objects, tag_t class_id, int lock) {
  if (store_is_open() && store_class(class_id) == nullptr) return store_fail(VM_no_such_class);
  return each_object(n, objects, [&](tag_t object) {
    // Refreshing with a modify lock asks for the same rights as loading with one; without these
    // tests a refresh would be a way round them.
    int status = lock_allowed(object, lock);
    return status != 0 ? status : store_refresh(object, class_id, lock);
  });
}

int POM_refresh_instances_any_class(int n, const tag_t *objects, int lock) {
  return each_object(n, objects, [&](tag_t object) {
    int status = lock_allowed(object, lock);
    // Same path as POM_refresh_instances, with NULLTAG for the class.
    return status != 0 ? status : store_refresh(object, NULLTAG, lock);
  });
}

int POM_save_instances(int n, const tag_t *objects, logical discard) {
  return each_object(n, objects, [&](tag_t object) {
    // Both refusals come before the save, so a refused object is left unsaved. Objects earlier in
    // the array have been saved by then.
    if (int status = session_may_change_object(object)) return status;
    if (int status = reservation_refuses(object)) return status;
    // A first save recognised by ae_is_first_save takes its own route, which makes the first
    // version; everything else is a plain store_save. Both get the same discard choice.
    return ae_is_first_save(object) ? ae_save_first_version(object, discard != 0) : store_save(object, discard != 0);
  });
}

int POM_save_required(tag_t object, logical *required) {
  if (required) *required = FALSE;
  if (int status = need_store()) return status;
  if (required == nullptr || !store_tag_exists(object)) return store_fail(VM_invalid_tag);
  // A new object counts as needing a save even if no value was changed since it was created.
  StoreLoadState state = store_load_state(object);
  *required = state.dirty || state.is_new ? TRUE : FALSE;
  return 0;
}

int POM_unload_instances(int n, const tag_t *objects) {
  return each_object(n, objects, [&](tag_t object) {
    // The file side is let go before the instance, while the tag still refers to a loaded object.
    // Its outcome is not looked at; the code comes from store_unload.
    imf_discard_file(object);
    return store_unload(object);
  });
}

int POM_delete_instances(int n, const tag_t *objects) {
  if (int status = need_store()) return status;
  // A nonzero code from this hook ends the call before anything is checked or deleted.
  if (int status = injected_failure("POM_delete_instances")) return status;
  if (n < 0 || (n > 0 && objects == nullptr)) return store_fail(VM_invalid_argument);
  /* The volume files of deleted file objects go with them, and the parts
  ** of legacy options and expression blocks with those. */
  /* Deleting a stored object needs the right to change it; a new one is
  ** only dropped. */
  for (int i = 0; i < n; i++) {
    // Every object is checked before the first is deleted, so one refusal stops the whole call
    // with nothing removed. That differs from each_object, which would have dealt with the earlier
    // ones.
    if (int status = session_may_change_object(objects[i])) return store_fail(status);
    if (store_tag_exists(objects[i]) && !store_load_state(objects[i]).is_new && !session_may_write(objects[i]))
      return store_fail(VM_no_privilege);
  }
  // The extra series are looked up from the full list, since whether a version is the last one
  // depends on what else is deleted in the same call.
  std::vector<tag_t> deleting(objects, objects + n), series;
  /* A dataset's version series goes with its last version. */
  if (int status = ae_series_deleted_with(deleting, &series)) return store_fail(status);
  deleting.insert(deleting.end(), series.begin(), series.end());
  // The complete list, series included, goes down exactly one of the two routes: the variant one
  // if it has parts to take along, otherwise the one that handles file objects.
  if (variant_delete_takes_parts(deleting)) return check(variant_delete_with_parts(deleting));
  return check(imf_delete_objects(deleting));
}

int POM_ask_instance_state(tag_t object, int *state) {
  if (state) *state = 0;
  if (int status = need_store()) return status;
  if (state == nullptr || !store_tag_exists(object)) return store_fail(VM_invalid_tag);
  StoreLoadState load = store_load_state(object);
  // The order of the tests decides: new wins over locked, and changed is told apart only under a
  // lock. A loaded, locked and dirty object gives POM_inst_locked_changed; the same one while
  // still new gives POM_inst_is_new.
  if (!load.loaded) *state = POM_inst_not_loaded;
  else if (load.is_new) *state = POM_inst_is_new;
  else if (load.locked) *state = load.dirty ? POM_inst_locked_changed : POM_inst_locked;
  else *state = POM_inst_loaded;
  return 0;
}

int POM_ask_instance_lock(tag_t object, int *lock) {
  if (lock) *lock = POM_no_lock;
  if (int status = need_store()) return status;
  if (lock == nullptr || !store_tag_exists(object)) return store_fail(VM_invalid_tag);
  // A new object is answered as holding a modify lock, even when its load state has no lock set.
  StoreLoadState load = store_load_state(object);
  *lock = load.locked || load.is_new ? POM_modify_lock : POM_no_lock;
  return 0;
}

int POM_is_tag_valid(tag_t object, logical *valid) {
  if (valid) *valid = FALSE;
  if (int status = need_store()) return status;
  // An unknown tag is an answer here and not an error, so this call can test a doubtful tag
  // without filling the error stack.
  if (valid == nullptr) return store_fail(VM_invalid_argument);
  *valid = object != NULLTAG && store_tag_exists(object) ? TRUE : FALSE;
  return 0;
}

int POM_tag_to_string(tag_t object, char **text) {
  if (text) *text = nullptr;
  if (int status = need_store()) return status;
  // NULLTAG and unknown tags are refused, so a text is given only for an object the store has.
  if (text == nullptr || object == NULLTAG || !store_tag_exists(object)) return store_fail(VM_invalid_tag);
  *text = mem_text(puid_of_tag(object));
  return 0;
}

int POM_string_to_tag(const char *text, tag_t *object) {
  if (object) *object = NULLTAG;
  if (int status = need_store()) return status;
  // Text that puid_to_tag does not accept gives VM_invalid_puid, and so does a missing
  // out-pointer.
  if (object == nullptr || !puid_to_tag(text, object)) return store_fail(VM_invalid_puid);
  return 0;
}

/* ---------- values ---------- */

/* Writes values produced for each object into attribute attr_id, checking
** first that the attribute has one of the types and, for a system
** attribute, that the session may write it. */
static int set_each(int n, const tag_t *objects, tag_t attr_id, std::initializer_list<int> types,
                    const std::function<int(tag_t, const StoreAttr &, StoreValues *)> &produce) {
  // The attribute is checked once, then each object goes through the right to change it, the rule
  // for system attributes, produce and the write. produce only fills in the values, or refuses
  // with a bare code; it must not write by itself, as store_set follows.
  if (int status = need_store()) return status;
  const StoreAttr *attr = nullptr;
  if (int status = typed_attr(attr_id, types, &attr)) return status;
  // Secret attributes are refused for writing as they are for reading, before any object is
  // touched.
  if (attr_is_secret(*attr)) return store_fail(VM_no_privilege);
  return each_object(n, objects, [&](tag_t object) {
    StoreValues values;
    int status = session_may_change_object(object);
    if (status == 0) status = system_attr_write_allowed(object, *attr);
    if (status == 0) status = produce(object, *attr, &values);
    return status != 0 ? status : store_set(object, attr_id, values);
  });
}

/* A single value for a single attribute. */
static int set_single(int n, const tag_t *objects, tag_t attr_id, std::initializer_list<int> types,
                      const StoreValue &value) {
  return set_each(n, objects, attr_id, types, [&](tag_t, const StoreAttr &attr, StoreValues *values) {
    // A length of 1 marks a single attribute. VM_not_an_array stands for a mismatch of shape in
    // both directions: here an array given one value, in POM_append_attr_tags a single attribute
    // given a list.
    if (attr.length != 1) return VM_not_an_array;
    *values = StoreValues{value};
    return 0;
  });
}

// Integers, logicals, packed dates and references all travel in the number field; strings and
// doubles have fields of their own.
static StoreValue number_value(int64_t number) {
  StoreValue value;
  value.is_null = false;
  value.number = number;
  return value;
}

static StoreValue date_value(const date_t &date) {
  // The null date is stored as a null value and not as a packed number, so is_null tells the truth
  // when it is read back.
  if (store_is_null_date(date)) return StoreValue();
  return number_value(store_pack_date(date));
}

// NULLTAG becomes a null value, which lets a reference be cleared through the ordinary set calls.
static StoreValue tag_value(tag_t tag) { return tag == NULLTAG ? StoreValue() : number_value(tag); }

int POM_set_attr_string(int n, const tag_t *objects, tag_t attr_id, const char *value) {
  StoreValue text;
  // A null pointer stores null, while "" stores a text that is not null. On reading, is_null
  // separates the two; is_empty is TRUE for both.
  if (value != nullptr) {
    text.is_null = false;
    text.text = value;
  }
  return set_single(n, objects, attr_id, {POM_string}, text);
}

int POM_set_attr_int(int n, const tag_t *objects, tag_t attr_id, int value) {
  return set_single(n, objects, attr_id, {POM_int}, number_value(value));
}

int POM_set_attr_double(int n, const tag_t *objects, tag_t attr_id, double value) {
  StoreValue real;
  real.is_null = false;
  real.real = value;
  return set_single(n, objects, attr_id, {POM_double}, real);
}

int POM_set_attr_logical(int n, const tag_t *objects, tag_t attr_id, logical value) {
  // Every nonzero value is stored as 1, so stored logicals compare equal whatever the caller used
  // for true.
  return set_single(n, objects, attr_id, {POM_logical}, number_value(value ? 1 : 0));
}

int POM_set_attr_date(int n, const tag_t *objects, tag_t attr_id, date_t value) {
  return set_single(n, objects, attr_id, {POM_date}, date_value(value));
}

int POM_set_attr_tag(int n, const tag_t *objects, tag_t attr_id, tag_t value) {
  // The store check is repeated ahead of the hook, so a closed store is reported first. Both kinds
  // of reference are accepted.
  if (int status = need_store()) return status;
  if (int status = injected_failure("POM_set_attr_tag")) return status;
  return set_single(n, objects, attr_id, {POM_typed_reference, POM_untyped_reference}, tag_value(value));
}

/* Writes count values from position start: from 0 the attribute becomes
** exactly these values; from a later position they replace or extend the
** list, which must already reach that position. */
static int set_range(int n, const tag_t *objects, tag_t attr_id, std::initializer_list<int> types, int start, int count,
                     const std::function<StoreValue(int)> &value_at) {
  // Negative positions are refused first, because they are cast to size_t later on, where -1 would
  // become a huge number.
  if (start < 0 || count < 0) return store_fail(VM_index_out_of_range);
  return set_each(n, objects, attr_id, types, [&](tag_t object, const StoreAttr &attr, StoreValues *values) {
    // A single attribute can be written through the array calls too, as long as exactly one value
    // goes to position 0.
    if (attr.length == 1) {
      if (start != 0 || count != 1) return VM_index_out_of_range;
      *values = StoreValues{value_at(0)};
      return 0;
    }
    // The present list is needed only for a later start. With three values stored, a start of 3
    // adds behind them and a start of 4 fails, because it would leave a gap.
    if (start > 0) {
      int status = store_get(object, attr_id, values);
      if (status != 0) return status;
      if ((size_t)start > values->size()) return VM_index_out_of_range;
    }
    values->resize((size_t)start);
    for (int i = 0; i < count; i++) values->push_back(value_at(i));
    return 0;
  });
}

int POM_set_attr_strings(int n, const tag_t *objects, tag_t attr_id, int start, int count, char *const *values) {
  // A null array is allowed with a count of 0; from start 0 that empties an array attribute.
  if (count > 0 && values == nullptr) return store_fail(VM_invalid_argument);
  return set_range(n, objects, attr_id, {POM_string}, start, count, [&](int i) {
    StoreValue text;
    // A null pointer in the array becomes a null entry and keeps its position, so later strings do
    // not move up.
    if (values[i] != nullptr) {
      text.is_null = false;
      text.text = values[i];
    }
    return text;
  });
}

int POM_set_attr_ints(int n, const tag_t *objects, tag_t attr_id, int start, int count, const int *values) {
  if (count > 0 && values == nullptr) return store_fail(VM_invalid_argument);
  // The lambda reads the caller's array while set_range runs, once for each object, so the array
  // must stay unchanged until the call returns.
  return set_range(n, objects, attr_id, {POM_int}, start, count, [&](int i) { return number_value(values[i]); });
}

int POM_set_attr_doubles(int n, const tag_t *objects, tag_t attr_id, int start, int count, const double *values) {
  if (count > 0 && values == nullptr) return store_fail(VM_invalid_argument);
  return set_range(n, objects, attr_id, {POM_double}, start, count, [&](int i) {
    StoreValue real;
    real.is_null = false;
    real.real = values[i];
    return real;
  });
}

int POM_set_attr_logicals(int n, const tag_t *objects, tag_t attr_id, int start, int count, const logical *values) {
  if (count > 0 && values == nullptr) return store_fail(VM_invalid_argument);
  // Normalised to 0 or 1 like the single form.
  return set_range(n, objects, attr_id, {POM_logical}, start, count,
                   [&](int i) { return number_value(values[i] ? 1 : 0); });
}

int POM_set_attr_dates(int n, const tag_t *objects, tag_t attr_id, int start, int count, const date_t *values) {
  if (count > 0 && values == nullptr) return store_fail(VM_invalid_argument);
  // Null dates within the array become null entries, through the same conversion as the single
  // form.
  return set_range(n, objects, attr_id, {POM_date}, start, count, [&](int i) { return date_value(values[i]); });
}

int POM_set_attr_tags(int n, const tag_t *objects, tag_t attr_id, int start, int count, const tag_t *values) {
  // The hook comes before the argument checks, so a code from it is returned even if the array is
  // missing.
  if (int status = need_store()) return status;
  if (int status = injected_failure("POM_set_attr_tags")) return status;
  if (count > 0 && values == nullptr) return store_fail(VM_invalid_argument);
  return set_range(n, objects, attr_id, {POM_typed_reference, POM_untyped_reference}, start, count,
                   [&](int i) { return tag_value(values[i]); });
}

// Accepts all the value types. A list of open length, marked by a negative length, becomes empty;
// otherwise one null value is written.
int POM_set_attr_null(int n, const tag_t *objects, tag_t attr_id) {
  return set_each(n, objects, attr_id,
                  {POM_string, POM_int, POM_double, POM_logical, POM_date, POM_typed_reference, POM_untyped_reference},
                  [&](tag_t, const StoreAttr &attr, StoreValues *values) {
                    *values = attr.length < 0 ? StoreValues() : StoreValues(1);
                    return 0;
                  });
}

int POM_append_attr_tags(int n, const tag_t *objects, tag_t attr_id, int count, const tag_t *values) {
  if (count < 0 || (count > 0 && values == nullptr)) return store_fail(VM_invalid_argument);
  return set_each(n, objects, attr_id, {POM_typed_reference, POM_untyped_reference},
                  [&](tag_t object, const StoreAttr &attr, StoreValues *list) {
                    // Only lists of open length can grow; a length of 0 or more is refused.
                    if (attr.length >= 0) return VM_not_an_array;
                    int status = store_get(object, attr_id, list);
                    // The new tags go behind the stored ones, NULLTAG as a null entry. After a
                    // failed read the loop does not run and the code is returned, so the stored
                    // list is not overwritten by a partial one.
                    for (int i = 0; status == 0 && i < count; i++) list->push_back(tag_value(values[i]));
                    return status;
                  });
}

int POM_remove_from_attr(int n, const tag_t *objects, tag_t attr_id, int start, int count) {
  return set_each(n, objects, attr_id,
                  {POM_string, POM_int, POM_double, POM_logical, POM_date, POM_typed_reference, POM_untyped_reference},
                  [&](tag_t object, const StoreAttr &attr, StoreValues *list) {
                    if (attr.length >= 0) return VM_not_an_array;
                    int status = store_get(object, attr_id, list);
                    if (status != 0) return status;
                    // Negative values are tested first, then the sum is formed in size_t, where
                    // two ints cannot overflow. With five values, start 3 and count 2 is allowed;
                    // count 3 is not.
                    if (start < 0 || count < 0 || (size_t)start + (size_t)count > list->size())
                      return VM_index_out_of_range;
                    // Later values move down: removing 2 from position 1 of five leaves the old
                    // positions 0, 3 and 4.
                    list->erase(list->begin() + start, list->begin() + start + count);
                    return 0;
                  });
}

int POM_length_of_attr(tag_t object, tag_t attr_id, int *length) {
  if (length) *length = 0;
  if (int status = need_store()) return status;
  StoreValues values;
  int status = store_get(object, attr_id, &values);
  // A failed read takes precedence over a missing out-pointer when the code is chosen. Below, an
  // open list answers how many values it holds, while the rest answer their declared length, so a
  // single attribute gives 1 even when its value is null.
  if (status != 0 || length == nullptr) return store_fail(status != 0 ? status : VM_invalid_argument);
  const StoreAttr *attr = store_attr(attr_id);
  *length = attr->length < 0 ? (int)values.size() : attr->length;
  return 0;
}

/* Reads the one value of a single attribute of one of the types. */
static int ask_single(tag_t object, tag_t attr_id, std::initializer_list<int> types, StoreValue *value,
                      logical *is_null, logical *is_empty) {
  // Both flags are optional and stay FALSE on failure, so they mean something only after a code of
  // 0.
  if (is_null) *is_null = FALSE;
  if (is_empty) *is_empty = FALSE;
  if (int status = need_store()) return status;
  const StoreAttr *attr = nullptr;
  if (int status = typed_attr(attr_id, types, &attr)) return status;
  // Refused before the store is read, so neither the value nor its flags reach the caller.
  if (attr_is_secret(*attr)) return store_fail(VM_no_privilege);
  StoreValues values;
  if (int status = store_get(object, attr_id, &values)) return store_fail(status);
  // The second test guards values[0] below against an attribute without a value.
  if (attr->length != 1 || values.empty()) return store_fail(VM_not_an_array);
  *value = values[0];
  if (is_null) *is_null = value->is_null ? TRUE : FALSE;
  // Null implies empty, and a text of no characters is empty without being null. Thus null gives
  // TRUE and TRUE, "" gives FALSE and TRUE, and the number 0 gives FALSE for both.
  if (is_empty) *is_empty = value->is_null || (attr->type == POM_string && value->text.empty()) ? TRUE : FALSE;
  return 0;
}

int POM_ask_attr_string(tag_t object, tag_t attr_id, char **value, logical *is_null, logical *is_empty) {
  if (value) *value = nullptr;
  StoreValue stored;
  int status = ask_single(object, attr_id, {POM_string}, &stored, is_null, is_empty);
  // A stored null still gives a text and not a null pointer, so is_null is the way to recognise
  // it. A caller that wants just the flags may pass null for value.
  if (status == 0 && value) *value = mem_text(stored.text);
  return status;
}

int POM_ask_attr_int(tag_t object, tag_t attr_id, int *value, logical *is_null, logical *is_empty) {
  if (value) *value = 0;
  StoreValue stored;
  int status = ask_single(object, attr_id, {POM_int}, &stored, is_null, is_empty);
  // The store keeps a wider number; the cast back is to the type POM_set_attr_int took in.
  if (status == 0 && value) *value = (int)stored.number;
  return status;
}

int POM_ask_attr_double(tag_t object, tag_t attr_id, double *value, logical *is_null, logical *is_empty) {
  if (value) *value = 0.0;
  StoreValue stored;
  int status = ask_single(object, attr_id, {POM_double}, &stored, is_null, is_empty);
  if (status == 0 && value) *value = stored.real;
  return status;
}

int POM_ask_attr_logical(tag_t object, tag_t attr_id, logical *value, logical *is_null, logical *is_empty) {
  if (value) *value = FALSE;
  StoreValue stored;
  int status = ask_single(object, attr_id, {POM_logical}, &stored, is_null, is_empty);
  if (status == 0 && value) *value = stored.number != 0 ? TRUE : FALSE;
  return status;
}

int POM_ask_attr_date(tag_t object, tag_t attr_id, date_t *value, logical *is_null, logical *is_empty) {
  if (value) *value = POM_null_date();
  StoreValue stored;
  int status = ask_single(object, attr_id, {POM_date}, &stored, is_null, is_empty);
  // For a null value the null date set above stays, since there is no packed number to unpack.
  if (status == 0 && value && !stored.is_null) *value = store_unpack_date(stored.number);
  return status;
}

int POM_ask_attr_tag(tag_t object, tag_t attr_id, tag_t *value, logical *is_null, logical *is_empty) {
  if (value) *value = NULLTAG;
  StoreValue stored;
  int status = ask_single(object, attr_id, {POM_typed_reference, POM_untyped_reference}, &stored, is_null, is_empty);
  // A null reference leaves NULLTAG in place and the call still succeeds.
  if (status == 0 && value && !stored.is_null) *value = (tag_t)stored.number;
  return status;
}

/* Reads count values from position start, with their null and empty flags
** as MEM arrays. */
static int ask_range(tag_t object, tag_t attr_id, std::initializer_list<int> types, int start, int count,
                     StoreValues *values, logical **is_null, logical **is_empty) {
  if (is_null) *is_null = nullptr;
  if (is_empty) *is_empty = nullptr;
  if (int status = need_store()) return status;
  const StoreAttr *attr = nullptr;
  if (int status = typed_attr(attr_id, types, &attr)) return status;
  if (attr_is_secret(*attr)) return store_fail(VM_no_privilege);
  StoreValues all;
  if (int status = store_get(object, attr_id, &all)) return store_fail(status);
  // The range must lie wholly inside the stored values; nothing is cut to fit. With four values,
  // start 2 and count 2 passes and count 3 fails. A count of 0 at the very end is allowed.
  if (start < 0 || count < 0 || (size_t)start + (size_t)count > all.size()) return store_fail(VM_index_out_of_range);
  values->assign(all.begin() + start, all.begin() + start + count);
  std::vector<logical> nulls, empties;
  for (const StoreValue &value : *values) {
    nulls.push_back(value.is_null ? TRUE : FALSE);
    empties.push_back(value.is_null || (attr->type == POM_string && value.text.empty()) ? TRUE : FALSE);
  }
  // The flag arrays are made after the last check, so a failing call leaves them null and the
  // caller has nothing to free.
  if (is_null) *is_null = mem_array(nulls);
  if (is_empty) *is_empty = mem_array(empties);
  return 0;
}

int POM_ask_attr_strings(tag_t object, tag_t attr_id, int start, int count, char ***values, logical **is_null,
                         logical **is_empty) {
  if (values) *values = nullptr;
  StoreValues stored;
  int status = ask_range(object, attr_id, {POM_string}, start, count, &stored, is_null, is_empty);
  // Without values the pointer stays null. The test is needed because MEM_alloc gives a block even
  // for a size of 0.
  if (status == 0 && values && !stored.empty()) {
    *values = static_cast<char **>(MEM_alloc((int)(stored.size() * sizeof(char *))));
    // The array and each of its strings are separate blocks, so a caller has to free the strings
    // before the array.
    for (size_t i = 0; i < stored.size(); i++) (*values)[i] = mem_text(stored[i].text);
  }
  return status;
}

int POM_ask_attr_ints(tag_t object, tag_t attr_id, int start, int count, int **values, logical **is_null,
                      logical **is_empty) {
  if (values) *values = nullptr;
  StoreValues stored;
  int status = ask_range(object, attr_id, {POM_int}, start, count, &stored, is_null, is_empty);
  std::vector<int> numbers;
  // ask_range fills stored only on success, so after a failure this loop has nothing to do and the
  // out-value keeps its null.
  for (const StoreValue &value : stored) numbers.push_back((int)value.number);
  if (status == 0 && values) *values = mem_array(numbers);
  return status;
}

int POM_ask_attr_tags(tag_t object, tag_t attr_id, int start, int count, tag_t **values, logical **is_null,
                      logical **is_empty) {
  if (values) *values = nullptr;
  StoreValues stored;
  int status = ask_range(object, attr_id, {POM_typed_reference, POM_untyped_reference}, start, count, &stored, is_null,
                         is_empty);
  std::vector<tag_t> tags;
  // Null entries turn into NULLTAG and are not skipped, so that position i still matches
  // is_null[i] and is_empty[i].
  for (const StoreValue &value : stored) tags.push_back(value.is_null ? NULLTAG : (tag_t)value.number);
  if (status == 0 && values) *values = mem_array(tags);
  return status;
}

int POM_ask_attr_dates(tag_t object, tag_t attr_id, int start, int count, date_t **values, logical **is_null,
                       logical **is_empty) {
  if (values) *values = nullptr;
  StoreValues stored;
  int status = ask_range(object, attr_id, {POM_date}, start, count, &stored, is_null, is_empty);
  std::vector<date_t> dates;
  // Each null entry becomes a null date, which keeps the dates in step with the flag arrays.
  for (const StoreValue &value : stored)
    dates.push_back(value.is_null ? POM_null_date() : store_unpack_date(value.number));
  if (status == 0 && values) *values = mem_array(dates);
  return status;
}

/* ---------- enquiries ---------- */

/* An enquiry of the session. A leaf compares one attribute with the value
** found at the caller's address when the enquiry runs; an ids enquiry
** holds a copy of its ids; a combined one joins two others with AND. */
struct Enquiry {
  // The kind decides which fields count: the slots and attr for leaves, ids for ON_IDS, left and
  // right for COMBINED. The others keep their defaults.
  enum Kind { ON_STRING, ON_TAG, ON_IDS, COMBINED } kind = ON_STRING;
  tag_t class_id = NULLTAG;
  tag_t attr = NULLTAG;
  int relation = POM_is_equal_to;
  // The slots are addresses in the caller's memory, read at every run. They must stay valid as
  // long as the enquiry is executed; changing the cell between runs changes the search.
  char **string_slot = nullptr;
  tag_t *tag_slot = nullptr;
  std::vector<tag_t> ids;
  // Held as tags and looked up again at each run, so a combined enquiry does not own its parts.
  // Once a part is deleted, running the combination fails with VM_unknown_enquiry.
  tag_t left = NULLTAG, right = NULLTAG;
};
// Keyed by the tag of a runtime object that stands for the enquiry in the store. Both must be
// removed together, as POM_delete_enquiries does.
static std::map<tag_t, Enquiry> g_enquiries;

static int new_enquiry(const Enquiry &enquiry, tag_t *tag) {
  // The runtime object comes first because its tag is the key; if it cannot be made, the map is
  // left as it was.
  int status = store_create_runtime("Enquiry", tag);
  if (status != 0) return store_fail(status);
  g_enquiries[*tag] = enquiry;
  return 0;
}

/* The enquiry of a tag, forgetting enquiries of an earlier session. */
static Enquiry *find_enquiry(tag_t tag) {
  auto found = g_enquiries.find(tag);
  if (found == g_enquiries.end()) return nullptr;
  tag_t class_id = NULLTAG;
  // An entry whose tag the store no longer knows is stale and is erased on sight. The pointer
  // returned otherwise stays good while other entries are added, until its own entry is erased.
  if (store_class_of(tag, &class_id) != 0) {
    g_enquiries.erase(found);
    return nullptr;
  }
  return &found->second;
}

int POM_create_enquiry_on_string(tag_t class_id, tag_t attr_id, int relation, char **value_slot, tag_t *enquiry) {
  if (enquiry) *enquiry = NULLTAG;
  if (int status = need_store()) return status;
  const StoreAttr *attr = store_attr(attr_id);
  // The pointer to the value cell must be there, but the cell itself may still be empty; its
  // content is looked at when the enquiry runs.
  if (enquiry == nullptr || value_slot == nullptr || (relation != POM_is_equal_to && relation != POM_is_like))
    return store_fail(VM_invalid_argument);
  if (store_class(class_id) == nullptr) return store_fail(VM_no_such_class);
  if (attr == nullptr || !store_class_is_a(class_id, attr->class_id)) return store_fail(VM_no_such_attribute);
  if (attr->type != POM_string) return store_fail(VM_wrong_attr_type);
  // Refused because the hits of a search would give away what the attribute holds.
  if (attr_is_secret(*attr)) return store_fail(VM_no_privilege);
  Enquiry leaf;
  leaf.kind = Enquiry::ON_STRING;
  leaf.class_id = class_id;
  leaf.attr = attr_id;
  leaf.relation = relation;
  leaf.string_slot = value_slot;
  return new_enquiry(leaf, enquiry);
}

int POM_create_enquiry_on_tag(tag_t class_id, tag_t attr_id, int relation, tag_t *value_slot, tag_t *enquiry) {
  if (enquiry) *enquiry = NULLTAG;
  if (int status = need_store()) return status;
  const StoreAttr *attr = store_attr(attr_id);
  // Equality is the one relation offered for references, so the leaf keeps the default relation.
  if (enquiry == nullptr || value_slot == nullptr || relation != POM_is_equal_to)
    return store_fail(VM_invalid_argument);
  if (store_class(class_id) == nullptr) return store_fail(VM_no_such_class);
  if (attr == nullptr || !store_class_is_a(class_id, attr->class_id)) return store_fail(VM_no_such_attribute);
  if (!is_reference(attr->type)) return store_fail(VM_wrong_attr_type);
  Enquiry leaf;
  leaf.kind = Enquiry::ON_TAG;
  leaf.class_id = class_id;
  leaf.attr = attr_id;
  leaf.tag_slot = value_slot;
  return new_enquiry(leaf, enquiry);
}

int POM_create_enquiry_on_ids(int n, const tag_t *ids, tag_t *enquiry) {
  if (enquiry) *enquiry = NULLTAG;
  if (int status = need_store()) return status;
  // An empty list of ids is allowed and gives an enquiry with no ids to match.
  if (enquiry == nullptr || n < 0 || (n > 0 && ids == nullptr)) return store_fail(VM_invalid_argument);
  Enquiry leaf;
  leaf.kind = Enquiry::ON_IDS;
  leaf.ids.assign(ids, ids + n);
  return new_enquiry(leaf, enquiry);
}

int POM_combine_enquiries(tag_t enquiry1, int operation, tag_t enquiry2, tag_t *enquiry) {
  if (enquiry) *enquiry = NULLTAG;
  if (int status = need_store()) return status;
  if (enquiry == nullptr || operation != POM_and) return store_fail(VM_invalid_argument);
  // Both parts must be known now, though this does not keep them from being deleted later. Since
  // parts exist before their combination, an enquiry cannot contain itself.
  if (find_enquiry(enquiry1) == nullptr || find_enquiry(enquiry2) == nullptr) return store_fail(VM_unknown_enquiry);
  Enquiry combined;
  combined.kind = Enquiry::COMBINED;
  combined.left = enquiry1;
  combined.right = enquiry2;
  return new_enquiry(combined, enquiry);
}

/* Gathers the conditions of an enquiry tree as they stand now (reading the
** callers' value cells) and the class to search: the most derived class of
** its leaves. */
static int gather(tag_t tag, std::vector<StoreCondition> *conditions, tag_t *class_id, int depth) {
  Enquiry *enquiry = find_enquiry(tag);
  // The depth starts at 0, so parts nested down to depth 64 are still read; anything deeper is
  // reported like an unknown enquiry.
  if (enquiry == nullptr || depth > 64) return VM_unknown_enquiry;
  if (enquiry->kind == Enquiry::COMBINED) {
    // Both sides add to one flat list, which is enough because AND is the only way to combine. A
    // like leaf joined with an ids enquiry gives two conditions, ATTR_LIKE and then IN_IDS.
    int status = gather(enquiry->left, conditions, class_id, depth + 1);
    return status != 0 ? status : gather(enquiry->right, conditions, class_id, depth + 1);
  }
  StoreCondition condition;
  // Ids say nothing about a class, so this branch leaves class_id as it is and the attribute
  // leaves decide it.
  if (enquiry->kind == Enquiry::ON_IDS) {
    condition.kind = StoreCondition::IN_IDS;
    condition.ids = enquiry->ids;
    conditions->push_back(condition);
    return 0;
  }
  // Narrows the class as leaves are met. A leaf on a parent class followed by one on its subclass
  // ends at the subclass, and the reverse order does too, because the second test then keeps the
  // class already found.
  if (*class_id == NULLTAG || store_class_is_a(enquiry->class_id, *class_id)) {
    *class_id = enquiry->class_id;
  } else if (!store_class_is_a(*class_id, enquiry->class_id)) {
    return VM_wrong_class; /* leaves on unrelated classes find nothing in common */
  }
  condition.attr = enquiry->attr;
  condition.value.is_null = false;
  if (enquiry->kind == Enquiry::ON_STRING) {
    // A text must be in the cell by the time of the run. For references it is different: NULLTAG
    // in the cell is valid and searches for a null reference.
    if (*enquiry->string_slot == nullptr) return VM_invalid_argument;
    condition.kind = enquiry->relation == POM_is_like ? StoreCondition::ATTR_LIKE : StoreCondition::ATTR_EQUALS;
    condition.value.text = *enquiry->string_slot;
  } else {
    condition.value.number = *enquiry->tag_slot;
    condition.value.is_null = *enquiry->tag_slot == NULLTAG;
  }
  conditions->push_back(condition);
  return 0;
}

int POM_execute_enquiry(tag_t enquiry, int *n_found, tag_t **found) {
  if (n_found) *n_found = 0;
  if (found) *found = nullptr;
  if (int status = need_store()) return status;
  if (int status = injected_failure("POM_execute_enquiry")) return status;
  if (n_found == nullptr || found == nullptr) return store_fail(VM_invalid_argument);
  std::vector<StoreCondition> conditions;
  conditions.reserve(4); /* the enquiries of a run combine a few */
  tag_t class_id = NULLTAG;
  // The value cells are read here, so the conditions are a snapshot and the query does not look at
  // the caller's memory again.
  int status = gather(enquiry, &conditions, &class_id, 0);
  if (status != 0) return store_fail(status);
  // Left open when the enquiry has no attribute leaf, as with ids alone; the search then covers
  // the general class.
  if (class_id == NULLTAG) class_id = class_named("POM_object");
  std::vector<tag_t> objects;
  const StoreSession &session = store_session();
  // Like patterns are read with the wildcard characters set at this moment, not those in force
  // when the enquiry was created.
  status = store_query(class_id, conditions, session.wildcard_any, session.wildcard_one, &objects);
  if (status != 0) return store_fail(status);
  *n_found = (int)objects.size();
  *found = mem_array(objects);
  return 0;
}

int POM_delete_enquiries(int n, const tag_t *enquiries) {
  return each_object(n, enquiries, [](tag_t tag) {
    // The entry is tested first, which also keeps tags of other objects from reaching
    // store_delete_runtime. Parts of a combined enquiry are not deleted with it.
    if (find_enquiry(tag) == nullptr) return VM_unknown_enquiry;
    g_enquiries.erase(tag);
    store_delete_runtime(tag);
    return 0;
  });
}

/* ---------- session ---------- */

int POM_get_user(char **user_id, tag_t *user) {
  if (user_id) *user_id = nullptr;
  if (user) *user = NULLTAG;
  if (int status = need_store()) return status;
  // The user comes from the session, so no argument is needed, and either out-pointer may be null
  // if that answer is not wanted.
  tag_t logged_in = store_session().user;
  if (logged_in == NULLTAG) return store_fail(VM_not_logged_in);
  StoreValues id;
  if (int status = store_get_by_name(logged_in, "user_id", &id)) return store_fail(status);
  // A user without a stored id gives an empty text, so user_id is set after every success that
  // asked for it.
  if (user_id) *user_id = mem_text(id.empty() ? "" : id[0].text);
  if (user) *user = logged_in;
  return 0;
}

int POM_ask_member(tag_t *group_member) {
  if (group_member) *group_member = NULLTAG;
  if (int status = need_store()) return status;
  if (group_member == nullptr) return store_fail(VM_invalid_argument);
  // Being without a group member is reported as not logged in, not answered with NULLTAG.
  if (store_session().member == NULLTAG) return store_fail(VM_not_logged_in);
  *group_member = store_session().member;
  return 0;
}

int POM_is_user_sa(logical *is_sa) {
  if (is_sa) *is_sa = FALSE;
  if (int status = need_store()) return status;
  if (is_sa == nullptr) return store_fail(VM_invalid_argument);
  // Without a user the question has no answer, so it is an error and not FALSE.
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  *is_sa = store_session_is_admin() ? TRUE : FALSE;
  return 0;
}

/* ---- system attributes: owner, dates, last modifier, owning site ---- */

int POM_ask_owner(tag_t object, tag_t *user, tag_t *group) {
  if (user) *user = NULLTAG;
  if (group) *group = NULLTAG;
  if (int status = need_store()) return status;
  if (user == nullptr || group == nullptr) return store_fail(VM_invalid_argument);
  // The tag is checked here because the two reads below return plain tags and no code.
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  *user = tag_attr(object, "owning_user");
  *group = tag_attr(object, "owning_group");
  return 0;
}

/* Sets a system attribute of a new or locked object; bypass only. */
static int set_system_attr(tag_t object, const char *attr_name, const StoreValue &value) {
  if (int status = need_store()) return status;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  // Being an administrator is not enough: the bypass has to be switched on first through
  // POM_set_env_info.
  if (!store_session().bypass) return store_fail(VM_no_privilege);
  tag_t class_id = NULLTAG;
  store_class_of(object, &class_id);
  // The attribute is looked up on the object's own class. The write goes straight to store_set,
  // without the checks of set_each, which is why the bypass test above matters.
  return check(store_set(object, store_find_attr(class_id, attr_name), {value}));
}

int POM_set_creation_date(tag_t object, date_t date) {
  // A null date would be turned into a null value, so it is refused before the shared path.
  if (store_is_null_date(date)) return store_fail(VM_invalid_argument);
  return set_system_attr(object, "creation_date", date_value(date));
}

/* The next save keeps this date instead of stamping the time of the save. */
int POM_set_modification_date(tag_t object, date_t date) {
  if (store_is_null_date(date)) return store_fail(VM_invalid_argument);
  return set_system_attr(object, "last_mod_date", date_value(date));
}

int POM_set_modification_user(tag_t object, tag_t user) {
  // The class of the user is tested only with an open store, leaving a closed one to be reported
  // by set_system_attr.
  if (store_is_open() && !object_is_a(user, "User")) return store_fail(VM_invalid_argument);
  return set_system_attr(object, "last_mod_user", tag_value(user));
}

int POM_set_instance_location(tag_t object, tag_t site) {
  if (int status = need_store()) return status;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  // NULLTAG is a valid site and clears the attribute; anything else must be a Site.
  if (site != NULLTAG && !object_is_a(site, "Site")) return store_fail(VM_wrong_class);
  // Either the bypass or an administrator will do, a wider rule than that of set_system_attr.
  if (!store_session().bypass && !store_session_is_admin()) return store_fail(VM_no_privilege);
  StoreValues value{tag_value(site)};
  // A new object has nothing stored yet, so its site is set like an ordinary value and goes in
  // with the first save.
  if (store_load_state(object).is_new) {
    tag_t class_id = NULLTAG;
    store_class_of(object, &class_id);
    return check(store_set(object, store_find_attr(class_id, "owning_site"), value));
  }
  /* Stored at once: not under another session's lock for its own change. */
  if (int status = store_locked_elsewhere(object)) return store_fail(status);
  return check(store_put_committed(object, "owning_site", value));
}

/* Session switches. The bypass switches are for administrators only; the
** wildcard characters of like enquiries may be set by anyone. */
int POM_set_env_info(int what, logical lvalue, int ivalue, double dvalue, tag_t tvalue, const char *svalue) {
  (void)dvalue;
  (void)tvalue;
  (void)svalue;
  if (int status = need_store()) return status;
  StoreSession &session = store_session();
  switch (what) {
    case POM_bypass_access_check:
    case POM_bypass_attr_update:
      // Tested whatever lvalue is, so switching a bypass off needs an administrator as well.
      if (!store_session_is_admin()) return store_fail(VM_no_privilege);
      if (what == POM_bypass_access_check) session.bypass = lvalue != 0;
      else session.bypass_attr_update = lvalue != 0;
      return 0;
    // Accepted without effect, so that callers using this switch do not fail.
    case POM_enable_set_attr_callbacks: return 0;
    case POM_wildcard_character_any:
    case POM_wildcard_character_one:
      // The limit keeps the value in the positive range of a char, so the cast below does not
      // change it.
      if (ivalue < 0 || ivalue > 126) return store_fail(VM_invalid_argument);
      if (what == POM_wildcard_character_any) session.wildcard_any = (char)ivalue;
      else session.wildcard_one = (char)ivalue;
      return 0;
    default: return store_fail(VM_invalid_argument);
  }
}

/* ---------- dates ---------- */

date_t POM_null_date(void) {
  // Zeroes every field. The ask calls use this date as the answer for a null value.
  date_t date = {};
  return date;
}

/* Answers 1 when a is later than b, -1 when earlier, 0 when equal; the null
** date is earlier than every date. */
int POM_compare_dates(date_t a, date_t b, int *answer) {
  if (answer == nullptr) return store_fail(VM_invalid_argument);
  // Null dates take the smallest number, so two of them compare equal and no separate branch is
  // needed: a null date against a real one gives -1, the other way round 1.
  int64_t left = store_is_null_date(a) ? INT64_MIN : store_pack_date(a);
  int64_t right = store_is_null_date(b) ? INT64_MIN : store_pack_date(b);
  *answer = left > right ? 1 : left < right ? -1 : 0;
  return 0;
}

/* ---------- mark points ---------- */

int POM_place_markpoint(int *mark) {
  if (mark) *mark = 0;
  if (int status = need_store()) return status;
  if (mark == nullptr) return store_fail(VM_invalid_argument);
  // The mark number is written by the store itself; callers keep it for POM_roll_to_markpoint or
  // POM_forget_markpoint.
  int status = store_place_mark(mark);
  return status == 0 ? 0 : store_fail(status);
}

int POM_roll_to_markpoint(int mark, logical *state_changed) {
  if (state_changed) *state_changed = FALSE;
  if (int status = need_store()) return status;
  // The result goes through a local bool, as the store and this interface use different types.
  // state_changed is optional and stays FALSE when the roll fails.
  bool changed = false;
  int status = store_roll_to_mark(mark, &changed);
  if (status != 0) return store_fail(status);
  if (state_changed) *state_changed = changed ? TRUE : FALSE;
  return 0;
}

int POM_forget_markpoint(int mark) {
  if (int status = need_store()) return status;
  // Drops the mark without asking for a roll; a mark the store refuses is reported with the
  // store's code.
  int status = store_forget_mark(mark);
  return status == 0 ? 0 : store_fail(status);
}
