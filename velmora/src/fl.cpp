/*
** FL_: folders, whose contents are a list of references kept in the order
** they were put in.
*/
#include "velmora/fl.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* Fails unless the tag is a folder: VM_invalid_tag for no object,
** VM_wrong_class for an object of another class. */
static int need_folder(tag_t folder) {
  if (object_is_a(folder, "Folder")) return 0;
  return store_fail(store_tag_exists(folder) ? VM_wrong_class : VM_invalid_tag);
}

/* The same for the containers FL_insert fills and FL_remove empties:
** folders and activities. */
static int need_container(tag_t container) {
  if (object_is_a(container, "MEActivity")) return 0;
  return need_folder(container);
}

int FL_ask_references(tag_t folder, int sort, int *n, tag_t **objects) {
  if (n) *n = 0;
  if (objects) *objects = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || objects == nullptr || sort != FL_fsc_as_ordered) return store_fail(VM_invalid_argument);
  if (int status = need_folder(folder)) return status;
  std::vector<tag_t> contents;
  if (int status = ref_list_of(folder, "contents", &contents)) return store_fail(status);
  *n = (int)contents.size();
  *objects = mem_array(contents);
  return 0;
}

int FL_create(const char *name, const char *desc, tag_t *folder) {
  if (folder) *folder = NULLTAG;
  if (int status = need_store()) return status;
  if (folder == nullptr || name == nullptr || *name == '\0') return store_fail(VM_invalid_argument);
  if (std::strlen(name) > WSO_name_size_c || (desc != nullptr && std::strlen(desc) > WSO_desc_size_c))
    return store_fail(VM_value_too_long);
  tag_t created = NULLTAG;
  int status = store_create_instance(store_find_class("Folder"), &created);
  if (status == 0)
    status = set_values(created, {{"object_name", value_of_text(name)},
                                  {"object_desc", value_of_text(desc != nullptr ? desc : "")},
                                  {"object_type", value_of_text("Folder")}});
  if (status != 0) {
    if (created != NULLTAG) store_unload(created); /* discards the new object */
    return store_fail(status);
  }
  *folder = created;
  return 0;
}

/* The positions callers pass to append, whatever the folder holds. */
static const int kAppendPositions[] = {9999, 99999};

/* Where an insertion at the position goes: the end for an append position
** or one past the end, else the position. */
static size_t insert_position(int position) {
  for (int append : kAppendPositions)
    if (position == append) return SIZE_MAX;
  return (size_t)position;
}

int FL_insert(tag_t folder, tag_t object, int position) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("FL_insert")) return status;
  if (int status = need_container(folder)) return status;
  if (!store_tag_exists(object) || position < 0 || object == folder) return store_fail(VM_invalid_argument);
  if (int status = need_changeable(folder)) return store_fail(status);
  /* Found and inserted in place: a folder of many entries is not copied
  ** for one more, and its save writes only the entries that moved. */
  tag_t class_id = NULLTAG;
  if (int status = store_class_of(folder, &class_id)) return store_fail(status);
  tag_t contents = store_find_attr(class_id, "contents");
  bool held = false;
  if (int status = store_list_holds(folder, contents, value_of_number(object), &held)) return store_fail(status);
  if (held) return store_fail(FL_already_in_folder);
  int status = store_insert_value(folder, contents, insert_position(position), value_of_number(object));
  return status == 0 ? 0 : store_fail(status);
}

int FL_remove(tag_t folder, tag_t object) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("FL_remove")) return status;
  if (int status = need_container(folder)) return status;
  if (int status = need_changeable(folder)) return store_fail(status);
  tag_t class_id = NULLTAG;
  if (int status = store_class_of(folder, &class_id)) return store_fail(status);
  tag_t contents_attr = store_find_attr(class_id, "contents");
  int held_at = -1;
  if (int status = store_find_value(folder, contents_attr, value_of_number(object), &held_at))
    return store_fail(status);
  if (held_at < 0) return -1;
  StoreValues contents;
  if (int status = store_get(folder, contents_attr, &contents)) return store_fail(status);
  contents.erase(contents.begin() + held_at);
  int status = store_set(folder, contents_attr, contents);
  return status == 0 ? 0 : store_fail(status);
}

int FL_user_update_newstuff_folder(tag_t object) {
  if (int status = need_store()) return status;
  tag_t user = store_session().user;
  if (user == NULLTAG) return store_fail(VM_not_logged_in);
  if (!store_tag_exists(object) || store_load_state(object).is_new) return store_fail(VM_invalid_argument);
  tag_t newstuff = tag_attr(user, "newstuff_folder");
  if (newstuff == NULLTAG) return store_fail(VM_no_newstuff_folder);
  tag_t class_id = NULLTAG;
  if (int status = store_class_of(newstuff, &class_id)) return store_fail(status);
  bool held = false;
  if (int status = store_list_holds(newstuff, store_find_attr(class_id, "contents"), value_of_number(object), &held))
    return store_fail(status);
  if (held) return store_fail(FL_already_in_folder);
  /* Stored at once: another session changing the folder keeps it. */
  if (int status = store_locked_elsewhere(newstuff)) return store_fail(status);
  int status = store_append_committed(newstuff, "contents", {value_of_number(object)}, nullptr);
  return status == 0 ? 0 : store_fail(status);
}
