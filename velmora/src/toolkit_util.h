/*
** Small helpers shared by the toolkit families: MEM_ copies of texts and
** arrays, and property values as display text.
*/
#ifndef VELMORA_TOOLKIT_UTIL_H
#define VELMORA_TOOLKIT_UTIL_H

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "store/store.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"

/* A test's way to make a toolkit call fail as a store fault would (a save,
** lock, search or delete the store refused). The environment variable
** VELMORA_FAIL_CALL lists calls, comma separated, each "NAME" (every call
** of that name fails) or "NAME#N" (only the N-th call of that name in this
** process, counted from 1). A call that checks its name here fails at its
** start, changes nothing, and pushes VM_injected_failure naming itself.
** Without the variable the check costs one test of a flag. */
int injected_failure(const char *call_name);
/* Reads VELMORA_FAIL_CALL again and restarts the counts (for tests that
** change the variable within one process). */
void injected_failures_reload();

/* The check every toolkit call makes first: 0 while a store is open, else
** VM_store_unavailable, also pushed on the error stack. */
inline int need_store() { return store_is_open() ? 0 : store_fail(VM_store_unavailable); }

/* The checks of a call that works for a user: a store and a logged-in
** session (VM_not_logged_in), pushed on the error stack. */
inline int need_session() {
  if (int status = need_store()) return status;
  return store_session().user != NULLTAG ? 0 : store_fail(VM_not_logged_in);
}

/* A MEM_ copy of a text. */
inline char *mem_text(const std::string &text) {
  char *copy = static_cast<char *>(MEM_alloc((int)text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

/* A MEM_ copy of an array; null for an empty one. */
template <typename T>
inline T *mem_array(const std::vector<T> &values) {
  if (values.empty()) return nullptr;
  T *array = static_cast<T *>(MEM_alloc((int)(values.size() * sizeof(T))));
  for (size_t i = 0; i < values.size(); i++) array[i] = values[i];
  return array;
}

/* Copies a text into a caller's buffer of size bytes; fails (no copy) when
** it does not fit, so that nothing is ever cut. */
inline bool copy_to_buffer(const std::string &text, char *buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  if (text.size() >= size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

/* The class of the name, as store_find_class gives it for any name; for
** the fixed names of the code it is found once, not on every call. */
tag_t class_named(const char *name);

/* The entry of a runtime tag of this session in a family's table; null for
** any other tag (an entry left from an earlier session is dropped). */
template <typename T>
inline T *find_runtime(std::map<tag_t, T> &table, tag_t tag, const char *class_name) {
  auto found = table.find(tag);
  if (found == table.end()) return nullptr;
  tag_t class_id = NULLTAG;
  if (store_class_of(tag, &class_id) != 0 || class_id != class_named(class_name)) {
    table.erase(found);
    return nullptr;
  }
  return &found->second;
}

/* Single values of one stored object that a caller read together
** (AOM_read_values), kept for the calls that ask them next: those answer
** from here while nothing the session reads may have changed since
** (store_view_version) and the schema stands; after any change they read
** the store again. Only the last object read together is kept. view is the
** store_view_version taken before the read (0: nothing is kept). */
void keep_read_values(tag_t object, const std::vector<tag_t> &attr_ids, const StoreValues &values, uint64_t view);
/* The kept value of a single attribute of the object; false when none is
** kept or it may no longer be what the store holds. */
bool kept_read_value(tag_t object, tag_t attr_id, StoreValue *value);
/* The same by attribute name on the object's class; the name is only
** looked up for the object whose values are kept. */
bool kept_read_value_named(tag_t object, tag_t class_id, const char *attr_name, StoreValue *value);

/* The first text value of the named attribute of an object; "" when it is
** null or the class has no such attribute. */
std::string text_attr(tag_t object, const char *attr_name);
/* The first reference value of the named attribute; NULLTAG when null or
** missing. */
tag_t tag_attr(tag_t object, const char *attr_name);
/* The first stored object (in creation order) of the class whose string
** attribute equals the value; NULLTAG and 0 when there is none, a status
** when the store fails. */
int find_first_by_text(const char *class_name, const char *attr_name, const char *value, tag_t *object);
/* The stored objects of the class (or a descendant) whose reference
** attribute holds the object, in creation order. */
int find_all_by_ref(const char *class_name, const char *attr_name, tag_t object, std::vector<tag_t> *found);
/* The group membership of the user in the group; NULLTAG when none (or when
** the store fails: the callers refuse in both cases). */
tag_t find_group_member(tag_t user, tag_t group);
/* WRITE access of the session to a stored or new object: bypass, an
** administrator, the owner, or a member of the owning group. An object
** nobody owns may be written by anyone, except the organisation's and the
** registries' objects (session_may_change_class). */
bool session_may_write(tag_t object);
/* A stored object checked out by another user than the session's takes no
** lock for change and no save (the bypass excepted): VM_reserved_by_other
** then, else 0. */
int reservation_refuses(tag_t object);
/* The organisation's classes (users, groups, members, roles, sites,
** volumes, preferences, types) and the store's registries (settings,
** naming rules, id counters): only an administrator makes their instances
** or locks, changes or deletes them through the general calls; a stored
** file or version series stays changeable by its owner, whose imports made
** it. VM_no_privilege when refused (object NULLTAG: making one), else 0. */
int session_may_change_class(tag_t class_id, tag_t object);
/* The same for an existing object; 0 for a tag of no class (the call
** itself refuses the tag). */
int session_may_change_object(tag_t object);
/* A password hash is neither read, written nor searched through the
** general calls, whoever asks. */
bool attr_is_secret(const StoreAttr &attr);
/* Whether the session may write the attribute through a general setter:
** the system attributes need the bypass (dates and the last modifier), the
** bypass or an administrator (the owning site), or the bypass, an
** administrator or the current owner (owning user and group); every other
** attribute 0. VM_no_privilege when refused. */
int system_attr_write_allowed(tag_t object, const StoreAttr &attr);
/* The business type of exactly that name; NULLTAG when there is none. A
** store failure is a status, never "none". */
int find_business_type(const char *name, tag_t *type);
/* A text attribute of a business type, as text_attr reads it; kept while
** no business type changed. */
std::string type_text(tag_t type, const char *attr_name);
/* The business type of that name, of the kind, whose objects are stored in
** the class or below, with that storage class; VM_not_a_type_of_class
** (not pushed) when there is none, a store status when the store fails. */
int business_type_of_class(const char *type_name, const char *class_name, const char *kind, tag_t *type,
                           tag_t *storage);
/* True when the tag names an object (stored, new or runtime) whose class is
** the named class or below it. */
bool object_is_a(tag_t object, const char *class_name);
/* True when the object's class is any of the named classes or below one. */
bool object_is_any(tag_t object, std::initializer_list<const char *> class_names);
/* A StoreValue holding a number (a reference, an int or a logical). */
StoreValue value_of_number(int64_t number);
/* A StoreValue holding a text. */
StoreValue value_of_text(const std::string &text);
/* The non-null references of a list attribute (by name), in stored order:
** the loaded copy's when loaded, else the store's. A store status. */
int ref_list_of(tag_t object, const char *attr_name, std::vector<tag_t> *tags);
/* The tags as reference values of a list attribute. */
StoreValues values_of_tags(const std::vector<tag_t> &tags);
/* Whether the list holds the tag. */
bool tag_list_holds(const std::vector<tag_t> &tags, tag_t tag);
/* The query condition "the attribute of the class, by name, equals the
** value"; its attribute is NULLTAG when the class has none of that name. */
StoreCondition condition_equals(tag_t class_id, const char *attr_name, const StoreValue &value);
/* MEM_ copies of texts: the array and each text separately; null for none. */
char **mem_text_array(const std::vector<std::string> &texts);

/* The text id (PUID) of a tag: "V", eight hex digits and a two-digit check,
** so that a mistyped id is refused instead of naming another object. */
std::string puid_of_tag(tag_t object);
/* The tag of a PUID text: false for a malformed text; true with NULLTAG for
** a well-formed text that names no object of the store or the session. */
bool puid_to_tag(const char *text, tag_t *object);

/* The display text of an attribute value of an object: texts as they are,
** numbers in decimal, logicals "True"/"False", dates in the platform's
** default date format, references by the referenced object's display name,
** and lists joined by ",". Empty for null. */
std::string display_text(tag_t object, tag_t attr_id);
/* Converts a display text into a value of a string, int, double, logical
** or date attribute: a string as it is; numbers and logicals ("true",
** "false", "1", "0" in any case) as whole texts; dates in the platform's
** default date format. An empty text is the null value of a non-string
** attribute. References are the caller's business (VM_wrong_attr_type). */
int value_from_display_text(const StoreAttr &attr, const std::string &text, StoreValue *value);
/* The display name of an object: a user's id, a group's or other named
** object's name, an item's id, a revision's "id/rev", a project's id, else
** its object name. */
std::string display_name(tag_t object);

#endif
