/*
** Helpers shared by the toolkit families: display texts of property values
** (PROP_, AOM_, WSOM_), attribute values by name, business types by name and
** the text ids of tags.
*/
#include "toolkit_util.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "velmora/date.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/pref.h"

std::string text_attr(tag_t object, const char *attr_name) {
  StoreValue value;
  if (store_get_first_by_name(object, attr_name, &value) != 0 || value.is_null) return "";
  return std::move(value.text);
}

tag_t tag_attr(tag_t object, const char *attr_name) {
  StoreValue value;
  if (store_get_first_by_name(object, attr_name, &value) != 0 || value.is_null) return NULLTAG;
  return (tag_t)value.number;
}

int find_first_by_text(const char *class_name, const char *attr_name, const char *value, tag_t *object) {
  *object = NULLTAG;
  tag_t class_id = class_named(class_name);
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  if (condition.attr == NULLTAG) return VM_no_such_class;
  condition.value = value_of_text(value != nullptr ? value : "");
  std::vector<tag_t> found;
  int status = store_query(class_id, {condition}, 0, 0, &found);
  if (status == 0 && !found.empty()) *object = found[0];
  return status;
}

int find_all_by_ref(const char *class_name, const char *attr_name, tag_t object, std::vector<tag_t> *found) {
  found->clear();
  tag_t class_id = class_named(class_name);
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  if (condition.attr == NULLTAG) return VM_no_such_class;
  condition.value = value_of_number(object);
  return store_query(class_id, {condition}, 0, 0, found);
}

/* Asked several times for each object a line changes: the owner is read
** first, the group and the administrator's flag only when someone else
** owns it. */
bool session_may_write(tag_t object) {
  const StoreSession &session = store_session();
  if (session.bypass) return true;
  if (session_may_change_object(object) != 0) return false; /* the organisation's and registries' */
  /* an object checked for writing is about to be loaded or locked, its
  ** owner and site asked: it is read once */
  store_read_whole(object);
  tag_t owner = tag_attr(object, "owning_user");
  if (owner != NULLTAG && owner == session.user) return true;
  tag_t group = tag_attr(object, "owning_group");
  if (owner == NULLTAG && group == NULLTAG) return true;
  if (store_session_is_admin()) return true;
  return group != NULLTAG && session.user != NULLTAG && find_group_member(session.user, group) != NULLTAG;
}

int reservation_refuses(tag_t object) {
  const StoreSession &session = store_session();
  if (session.bypass) return 0;
  tag_t class_id = class_named("Reservation");
  if (class_id == NULLTAG || store_query_finds_none(class_id)) return 0; /* mostly nothing is reserved */
  if (!store_tag_exists(object) || store_load_state(object).is_new) return 0;
  StoreCondition names;
  names.attr = store_find_attr(class_id, "object");
  names.value = value_of_number(object);
  std::vector<tag_t> found;
  if (store_query(class_id, {names}, 0, 0, &found) != 0 || found.empty()) return 0;
  return tag_attr(found[0], "user") != session.user ? VM_reserved_by_other : 0;
}

static const struct {
  const char *name;
  bool owned; /* its owner may change an existing one */
} kAdminOnlyClasses[] = {{"User", false},        {"Group", false},         {"GroupMember", false},
                         {"Role", false},        {"Site", false},          {"Volume", false},
                         {"Preference", false},  {"BusinessType", false},  {"StoreSetting", false},
                         {"NamingRule", false},  {"ItemIdCounter", false}, {"StoredFile", true},
                         {"DatasetAnchor", true}};

/* True when the class or one of its ancestors has the name (class names
** are unique without letter case). */
static bool lineage_names(const std::vector<const StoreClass *> &lineage, const char *name) {
  for (const StoreClass *cls : lineage)
    if (strcasecmp(cls->name.c_str(), name) == 0) return true;
  return false;
}

/* The first admin-only class that is the class or one of its ancestors,
** as its place in kAdminOnlyClasses; -1 when there is none. Asked for
** every object a line changes: worked out once per class while the schema
** stands, the class's ancestors walked once and each admin-only class
** found among them by name. */
static int admin_only_entry(tag_t class_id) {
  static std::unordered_map<tag_t, int> known;
  static uint64_t known_at = 0;
  if (known_at != store_schema_version()) {
    known.clear();
    known_at = store_schema_version();
  }
  auto found = known.find(class_id);
  if (found != known.end()) return found->second;
  std::vector<const StoreClass *> lineage;
  for (const StoreClass *cls = store_class(class_id); cls != nullptr; cls = store_class(cls->parent))
    lineage.push_back(cls);
  int entry = -1;
  for (size_t i = 0; entry < 0 && i < sizeof kAdminOnlyClasses / sizeof kAdminOnlyClasses[0]; i++)
    if (lineage_names(lineage, kAdminOnlyClasses[i].name)) entry = (int)i;
  known.emplace(class_id, entry);
  return entry;
}

int session_may_change_class(tag_t class_id, tag_t object) {
  int entry = admin_only_entry(class_id);
  if (entry < 0 || store_session_is_admin()) return 0;
  bool owner = object != NULLTAG && tag_attr(object, "owning_user") == store_session().user;
  return kAdminOnlyClasses[entry].owned && owner ? 0 : VM_no_privilege;
}

int session_may_change_object(tag_t object) {
  tag_t class_id = NULLTAG;
  if (store_class_of(object, &class_id) != 0) return 0;
  return session_may_change_class(class_id, object);
}

bool attr_is_secret(const StoreAttr &attr) {
  static const std::string kSecret = "password_hash"; /* compared by length first */
  return attr.name == kSecret;
}

int system_attr_write_allowed(tag_t object, const StoreAttr &attr) {
  const StoreSession &session = store_session();
  const std::string &name = attr.name;
  bool allowed = true;
  if (name == "creation_date" || name == "last_mod_date" || name == "last_mod_user") {
    allowed = session.bypass;
  } else if (name == "owning_site") {
    allowed = session.bypass || store_session_is_admin();
  } else if (name == "owning_user" || name == "owning_group") {
    allowed = session.bypass || store_session_is_admin() || tag_attr(object, "owning_user") == session.user;
  }
  return allowed ? 0 : VM_no_privilege;
}

/* Types are asked for by name many times per data line; the answer is kept
** while no business type changed (store_class_data_version). */
int find_business_type(const char *name, tag_t *type) {
  struct Known {
    tag_t type;
    uint64_t version;
  };
  static std::unordered_map<std::string, Known> known;
  uint64_t version = store_class_data_version(class_named("BusinessType"));
  std::string key = name != nullptr ? name : "";
  auto found = known.find(key);
  if (version != 0 && found != known.end() && found->second.version == version) {
    *type = found->second.type;
    return 0;
  }
  int status = find_first_by_text("BusinessType", "name", name, type);
  if (status == 0 && version != 0) {
    if (known.size() >= 256) known.clear(); /* bounded: names come from data files */
    known[key] = Known{*type, version};
  }
  return status;
}

/* Business types are read many times per data line and seldom change: the
** texts read of a stored type are kept while no business type changed
** (store_class_data_version). A loaded type, whose copy may hold unsaved
** changes, and any other object are read each time. */
std::string type_text(tag_t type, const char *attr_name) {
  struct Known {
    uint64_t version = 0;
    std::vector<std::pair<std::string, std::string>> texts; /* by attribute */
  };
  static std::unordered_map<tag_t, Known> known;
  tag_t type_class = class_named("BusinessType");
  uint64_t version = store_class_data_version(type_class);
  if (version == 0 || store_load_state(type).loaded) return text_attr(type, attr_name);
  auto found = known.find(type);
  if (found == known.end() || found->second.version != version) {
    /* kept only for stored business types, checked once per version */
    tag_t class_id = NULLTAG;
    if (store_class_of(type, &class_id) != 0 || !store_class_is_a(class_id, type_class))
      return text_attr(type, attr_name);
    if (found == known.end()) {
      if (known.size() >= 256) known.clear(); /* bounded */
      found = known.emplace(type, Known()).first;
    }
    found->second.version = version;
    found->second.texts.clear();
  }
  Known &entry = found->second;
  for (const auto &text : entry.texts)
    if (text.first == attr_name) return text.second;
  StoreValues values;
  if (store_get_by_name(type, attr_name, &values) != 0) return "";
  std::string text = values.empty() || values[0].is_null ? "" : values[0].text;
  entry.texts.emplace_back(attr_name, text);
  return text;
}

int business_type_of_class(const char *type_name, const char *class_name, const char *kind, tag_t *type,
                           tag_t *storage) {
  *type = *storage = NULLTAG;
  if (type_name == nullptr || *type_name == '\0') return VM_not_a_type_of_class;
  if (int status = find_business_type(type_name, type)) return status;
  if (*type == NULLTAG || type_text(*type, "kind") != kind) return VM_not_a_type_of_class;
  *storage = store_find_class(type_text(*type, "storage_class").c_str());
  if (*storage == NULLTAG || !store_class_is_a(*storage, class_named(class_name))) return VM_not_a_type_of_class;
  return 0;
}

tag_t find_group_member(tag_t user, tag_t group) {
  tag_t class_id = class_named("GroupMember");
  StoreCondition by_user, by_group;
  by_user.attr = store_find_attr(class_id, "user");
  by_user.value = value_of_number(user);
  by_group.attr = store_find_attr(class_id, "group");
  by_group.value = value_of_number(group);
  std::vector<tag_t> found;
  if (store_query(class_id, {by_user, by_group}, 0, 0, &found) != 0 || found.empty()) return NULLTAG;
  return found[0];
}

/* Families ask for the same few classes by fixed names many times per data
** line. The class found for a name is remembered by the name's address
** while the schema stands (another store or a schema change moves its
** version). A name that is a literal (store_text_is_fixed) is the same at
** its address for good; any other is checked against the class's own name
** on every use, so that a reused address never gives a wrong class (class
** names are unique without letter case). */
/* The names remembered, by a hash of their address. */
static struct {
  const char *name;
  bool fixed; /* a literal: the address says the text */
  uint64_t schema_version;
  const StoreClass *cls;
} g_known_classes[256];

static size_t known_class_slot(const char *name) {
  return (reinterpret_cast<uintptr_t>(name) * UINT64_C(0x9E3779B97F4A7C15)) >> 56;
}

/* class_named for a name that is not a literal its slot remembers: the name
** is compared, or the class found and remembered; kept out of line, so that
** the common answer makes no more than its one call. */
[[gnu::noinline]] static tag_t class_named_compared(const char *name) {
  auto &slot = g_known_classes[known_class_slot(name)];
  if (slot.name == name && slot.schema_version == store_schema_version() &&
      (slot.fixed || std::strcmp(slot.cls->name.c_str(), name) == 0 || strcasecmp(slot.cls->name.c_str(), name) == 0))
    return slot.cls->id;
  tag_t class_id = store_find_class(name);
  const StoreClass *cls = class_id != NULLTAG ? store_class(class_id) : nullptr;
  slot = {cls != nullptr ? name : nullptr, cls != nullptr && store_text_is_fixed(name), store_schema_version(), cls};
  return class_id;
}

tag_t class_named(const char *name) {
  if (name == nullptr) return NULLTAG;
  const auto &slot = g_known_classes[known_class_slot(name)];
  if (slot.name == name && slot.fixed && slot.schema_version == store_schema_version()) return slot.cls->id;
  return class_named_compared(name);
}

bool object_is_a(tag_t object, const char *class_name) {
  tag_t class_id = NULLTAG, wanted = class_named(class_name);
  return object != NULLTAG && wanted != NULLTAG && store_class_of(object, &class_id) == 0 &&
         store_class_is_a(class_id, wanted);
}

/* The class's ancestors are walked once for all the names (object_is_a
** walks them once per name). */
bool object_is_any(tag_t object, std::initializer_list<const char *> class_names) {
  tag_t class_id = NULLTAG;
  if (object == NULLTAG || store_class_of(object, &class_id) != 0) return false;
  tag_t lineage[16];
  size_t depth = 0;
  const StoreClass *cls = store_class(class_id);
  for (; cls != nullptr && depth < 16; cls = store_class(cls->parent)) lineage[depth++] = cls->id;
  for (const char *name : class_names) {
    tag_t wanted = class_named(name);
    if (wanted == NULLTAG) continue;
    for (size_t i = 0; i < depth; i++)
      if (lineage[i] == wanted) return true;
    if (cls != nullptr && store_class_is_a(cls->id, wanted)) return true; /* deeper than the walk */
  }
  return false;
}

StoreValue value_of_number(int64_t number) {
  StoreValue value;
  value.is_null = false;
  value.number = number;
  return value;
}

StoreValue value_of_text(const std::string &text) {
  StoreValue value;
  value.is_null = false;
  value.text = text;
  return value;
}

int ref_list_of(tag_t object, const char *attr_name, std::vector<tag_t> *tags) {
  tags->clear();
  StoreValues values;
  if (int status = store_get_by_name(object, attr_name, &values)) return status;
  for (const StoreValue &value : values)
    if (!value.is_null) tags->push_back((tag_t)value.number);
  return 0;
}

StoreValues values_of_tags(const std::vector<tag_t> &tags) {
  StoreValues values;
  for (tag_t tag : tags) values.push_back(value_of_number(tag));
  return values;
}

bool tag_list_holds(const std::vector<tag_t> &tags, tag_t tag) {
  for (tag_t held : tags)
    if (held == tag) return true;
  return false;
}

StoreCondition condition_equals(tag_t class_id, const char *attr_name, const StoreValue &value) {
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  condition.value = value;
  return condition;
}

char **mem_text_array(const std::vector<std::string> &texts) {
  std::vector<char *> copies;
  for (const std::string &text : texts) copies.push_back(mem_text(text));
  return mem_array(copies);
}

int value_from_display_text(const StoreAttr &attr, const std::string &text, StoreValue *value) {
  *value = StoreValue();
  if (attr.type == POM_string) {
    *value = value_of_text(text);
    return 0;
  }
  if (text.empty()) return 0;
  char *end = nullptr;
  errno = 0;
  switch (attr.type) {
    case POM_int: {
      long number = std::strtol(text.c_str(), &end, 10);
      if (*end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX) return VM_invalid_argument;
      *value = value_of_number(number);
      return 0;
    }
    case POM_double: {
      double real = std::strtod(text.c_str(), &end);
      if (*end != '\0' || errno != 0) return VM_invalid_argument;
      value->is_null = false;
      value->real = real;
      return 0;
    }
    case POM_logical: {
      std::string word;
      for (char c : text) word += (char)std::tolower((unsigned char)c);
      if (word == "true" || word == "1") *value = value_of_number(1);
      else if (word == "false" || word == "0") *value = value_of_number(0);
      else return VM_invalid_argument;
      return 0;
    }
    case POM_date: {
      const char *format = VX_text("DefaultDateFormat");
      int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
      int status = DATE_string_to_date(text.c_str(), format, &month, &day, &year, &hour, &minute, &second);
      if (status != 0) {
        EMH_clear_last_error(status); /* pushed once, by the caller */
        return status;
      }
      date_t date = {(int16_t)year, (uint8_t)month, (uint8_t)day, (uint8_t)hour, (uint8_t)minute, (uint8_t)second};
      if (!store_is_null_date(date)) *value = value_of_number(store_pack_date(date));
      return 0;
    }
    default: return VM_wrong_attr_type;
  }
}

std::string display_name(tag_t object) {
  tag_t class_id = NULLTAG;
  if (store_class_of(object, &class_id) != 0) return "";
  if (store_find_attr(class_id, "user_id") != NULLTAG) return text_attr(object, "user_id");
  if (store_find_attr(class_id, "item_revision_id") != NULLTAG) {
    StoreValues item;
    std::string item_id;
    if (store_get_by_name(object, "items_tag", &item) == 0 && !item.empty() && !item[0].is_null)
      item_id = text_attr((tag_t)item[0].number, "item_id");
    return item_id + "/" + text_attr(object, "item_revision_id");
  }
  if (store_find_attr(class_id, "item_id") != NULLTAG) return text_attr(object, "item_id");
  if (store_find_attr(class_id, "project_id") != NULLTAG) return text_attr(object, "project_id");
  if (store_find_attr(class_id, "object_name") != NULLTAG) return text_attr(object, "object_name");
  if (store_find_attr(class_id, "name") != NULLTAG) return text_attr(object, "name");
  return "";
}

static std::string value_display(const StoreAttr &attr, const StoreValue &value) {
  if (value.is_null) return "";
  char buffer[64];
  switch (attr.type) {
    case POM_string: return value.text;
    case POM_logical: return value.number != 0 ? "True" : "False";
    case POM_double: std::snprintf(buffer, sizeof buffer, "%g", value.real); return buffer;
    case POM_date: {
      const char *format = VX_text("DefaultDateFormat");
      char *text = nullptr;
      if (DATE_date_to_string(store_unpack_date(value.number), format != nullptr ? format : "%d-%b-%Y %H:%M", &text) !=
          0)
        return "";
      std::string out = text != nullptr ? text : "";
      MEM_free(text);
      return out;
    }
    case POM_typed_reference:
    case POM_untyped_reference: return display_name((tag_t)value.number);
    default: return std::to_string(value.number);
  }
}

std::string display_text(tag_t object, tag_t attr_id) {
  const StoreAttr *attr = store_attr(attr_id);
  StoreValue kept;
  if (attr != nullptr && attr->length == 1 && kept_read_value(object, attr_id, &kept)) return value_display(*attr, kept);
  StoreValues values;
  if (attr == nullptr || store_get(object, attr_id, &values) != 0) return "";
  std::string out;
  for (size_t i = 0; i < values.size(); i++) out += (i ? "," : "") + value_display(*attr, values[i]);
  return out;
}

static unsigned puid_check(tag_t object) {
  unsigned value = (unsigned)object, check = 0x5a;
  for (int i = 0; i < 4; i++) check = (check * 31 + ((value >> (8 * i)) & 0xff)) & 0xff;
  return check;
}

std::string puid_of_tag(tag_t object) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "V%08X%02X", (unsigned)object, puid_check(object));
  return buffer;
}

bool puid_to_tag(const char *text, tag_t *object) {
  *object = NULLTAG;
  if (text == nullptr || std::strlen(text) != 11 || text[0] != 'V') return false;
  unsigned value = 0, check = 0;
  for (int i = 1; i < 11; i++) {
    char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = (unsigned)(c - '0');
    else if (c >= 'A' && c <= 'F') digit = (unsigned)(c - 'A' + 10);
    else return false;
    if (i <= 8) value = value * 16 + digit;
    else check = check * 16 + digit;
  }
  if (value == 0 || value > 0x7fffffff || check != puid_check((tag_t)value)) return false;
  if (store_tag_exists((tag_t)value)) *object = (tag_t)value;
  return true;
}

/* ---------- values read together ---------- */

/* The last object's values read together, with the view and schema they
** were read in. */
struct KeptReadValues {
  tag_t object = NULLTAG;
  uint64_t view = 0, schema = 0;
  std::vector<tag_t> attr_ids;
  StoreValues values;
};
static KeptReadValues g_kept_read;

void keep_read_values(tag_t object, const std::vector<tag_t> &attr_ids, const StoreValues &values, uint64_t view) {
  g_kept_read.object = NULLTAG;
  /* a view that moved during the read may have changed what was read */
  if (view == 0 || store_view_version() != view || attr_ids.size() != values.size()) return;
  g_kept_read.object = object;
  g_kept_read.view = view;
  g_kept_read.schema = store_schema_version();
  g_kept_read.attr_ids = attr_ids;
  g_kept_read.values = values;
}

bool kept_read_value(tag_t object, tag_t attr_id, StoreValue *value) {
  if (object == NULLTAG || object != g_kept_read.object) return false;
  if (store_view_version() != g_kept_read.view || store_schema_version() != g_kept_read.schema) {
    g_kept_read.object = NULLTAG;
    return false;
  }
  for (size_t i = 0; i < g_kept_read.attr_ids.size(); i++) {
    if (g_kept_read.attr_ids[i] != attr_id) continue;
    *value = g_kept_read.values[i];
    return true;
  }
  return false;
}

bool kept_read_value_named(tag_t object, tag_t class_id, const char *attr_name, StoreValue *value) {
  if (object == NULLTAG || object != g_kept_read.object) return false;
  return kept_read_value(object, store_find_attr(class_id, attr_name), value);
}

/* ---------- failures injected for tests ---------- */

/* One entry of VELMORA_FAIL_CALL: a call's name, the one call to fail (0:
** every call), and how many calls of that name were made. */
struct InjectedFailure {
  std::string call;
  long nth = 0;
  long calls = 0;
};

static bool g_failures_read = false;
static std::vector<InjectedFailure> g_failures;

/* Parses VELMORA_FAIL_CALL: "NAME" or "NAME#N", comma separated; an entry
** whose count is not a positive number fails no call. */
static void read_injected_failures() {
  g_failures.clear();
  g_failures_read = true;
  const char *listed = std::getenv("VELMORA_FAIL_CALL");
  if (listed == nullptr) return;
  std::string text = listed;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(at, end - at);
    at = end + 1;
    if (entry.empty()) continue;
    InjectedFailure failure;
    size_t hash = entry.find('#');
    failure.call = entry.substr(0, hash);
    if (hash != std::string::npos) {
      char *rest = nullptr;
      failure.nth = std::strtol(entry.c_str() + hash + 1, &rest, 10);
      if (failure.nth <= 0 || *rest != '\0') failure.nth = -1;
    }
    g_failures.push_back(failure);
  }
}

void injected_failures_reload() { read_injected_failures(); }

int injected_failure(const char *call_name) {
  if (!g_failures_read) read_injected_failures();
  if (g_failures.empty()) return 0;
  bool fails = false;
  for (InjectedFailure &failure : g_failures) {
    if (failure.call != call_name) continue;
    failure.calls++;
    if (failure.nth == 0 || failure.nth == failure.calls) fails = true;
  }
  return fails ? EMH_store_error_s1(EMH_severity_error, VM_injected_failure, call_name) : 0;
}
