/*
** The named properties of BOM windows and the overrides a window writes for
** a context.
**
** A window keeps four properties: "icm_flag" and "incr_change_rev" (its
** edits belong to that change revision), "absocc_specific_edit_mode" and
** "absocc_ctxtline". With the last two set, a line attribute written
** through the window is not written into the occurrence but kept as an
** override of the occurrence as seen from the context line: an
** AbsOccurrence of the context line's revision and the path of occurrences
** from it down to the line. The overrides are pending until BOM_save_window
** stores them and dropped by BOM_close_window. A window whose top line
** shows that revision reads them back through its lines; any other window
** shows the occurrence's own values.
**
** State: one entry per window in g_contexts, written only by the calls
** below and by bom.cpp's close and save.
*/
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bom_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"
#include "velmora/pom.h"

/* The overrides of one occurrence path, by attribute name. */
typedef std::map<std::string, std::string> Overrides;
typedef std::pair<tag_t, std::vector<tag_t>> ContextKey; /* context revision, occurrence path */

struct WindowContext {
  bool icm_flag = false;
  tag_t incr_change_rev = NULLTAG;
  bool absocc_mode = false;
  tag_t context_line = NULLTAG;
  std::map<ContextKey, Overrides> pending;
};

static std::map<tag_t, WindowContext> g_contexts;

/* The window's entry; null (the failure pushed) for a tag that is no open
** window. */
static WindowContext *context_of(tag_t window) {
  if (int status = need_store()) return (void)status, nullptr;
  if (!bom_window_exists(window)) {
    g_contexts.erase(window);
    store_fail(VM_invalid_tag);
    return nullptr;
  }
  return &g_contexts[window];
}

int bom_window_set_logical(tag_t window, const char *name, logical value) {
  WindowContext *entry = context_of(window);
  if (entry == nullptr) return VM_invalid_tag;
  std::string property = name != nullptr ? name : "";
  if (property == "icm_flag") {
    entry->icm_flag = value != 0;
  } else if (property == "absocc_specific_edit_mode") {
    entry->absocc_mode = value != 0;
  } else {
    return store_fail(VM_no_such_window_property);
  }
  return 0;
}

int bom_window_set_tag(tag_t window, const char *name, tag_t value) {
  WindowContext *entry = context_of(window);
  if (entry == nullptr) return VM_invalid_tag;
  std::string property = name != nullptr ? name : "";
  if (property == "incr_change_rev") {
    if (value != NULLTAG && !object_is_a(value, "ItemRevision")) return store_fail(VM_invalid_tag);
    entry->incr_change_rev = value;
  } else if (property == "absocc_ctxtline") {
    /* the context line must be a line of this window */
    if (value != NULLTAG && bom_line_window(value) != window) return store_fail(VM_invalid_tag);
    entry->context_line = value;
  } else {
    return store_fail(VM_no_such_window_property);
  }
  return 0;
}

int bom_window_ask_logical(tag_t window, const char *name, logical *value) {
  if (value) *value = FALSE;
  WindowContext *entry = context_of(window);
  if (entry == nullptr) return VM_invalid_tag;
  std::string property = name != nullptr ? name : "";
  if (value == nullptr) return store_fail(VM_invalid_argument);
  if (property == "icm_flag") {
    *value = entry->icm_flag ? TRUE : FALSE;
  } else if (property == "absocc_specific_edit_mode") {
    *value = entry->absocc_mode ? TRUE : FALSE;
  } else {
    return store_fail(VM_no_such_window_property);
  }
  return 0;
}

int bom_window_ask_tag(tag_t window, const char *name, tag_t *value) {
  if (value) *value = NULLTAG;
  WindowContext *entry = context_of(window);
  if (entry == nullptr) return VM_invalid_tag;
  std::string property = name != nullptr ? name : "";
  if (value == nullptr) return store_fail(VM_invalid_argument);
  if (property == "incr_change_rev") {
    *value = entry->incr_change_rev;
  } else if (property == "absocc_ctxtline") {
    *value = entry->context_line;
  } else {
    return store_fail(VM_no_such_window_property);
  }
  return 0;
}

tag_t bom_window_context_line(tag_t window) {
  auto found = g_contexts.find(window);
  if (found == g_contexts.end() || !found->second.absocc_mode) return NULLTAG;
  return found->second.context_line;
}

/* The stored AbsOccurrence of the key; NULLTAG when none. */
static int stored_context(const ContextKey &key, tag_t *abs_occ) {
  *abs_occ = NULLTAG;
  std::vector<tag_t> candidates;
  if (int status = find_all_by_ref("AbsOccurrence", "context_rev", key.first, &candidates)) return status;
  for (tag_t candidate : candidates) {
    StoreValues path;
    if (int status = store_get_by_name(candidate, "occ_path", &path)) return status;
    if (path.size() != key.second.size()) continue;
    bool same = true;
    for (size_t i = 0; i < path.size() && same; i++) same = !path[i].is_null && (tag_t)path[i].number == key.second[i];
    if (!same) continue;
    *abs_occ = candidate;
    return 0;
  }
  return 0;
}

/* The overrides an AbsOccurrence keeps: its free properties and, under
** "bl_abs_occ_id", its own absolute occurrence id. */
static int stored_overrides(tag_t abs_occ, Overrides *overrides) {
  overrides->clear();
  StoreValues names, values, id;
  if (int status = store_get_by_name(abs_occ, "prop_names", &names)) return status;
  if (int status = store_get_by_name(abs_occ, "prop_values", &values)) return status;
  if (int status = store_get_by_name(abs_occ, "abs_occ_id", &id)) return status;
  for (size_t i = 0; i < names.size() && i < values.size(); i++)
    if (!names[i].is_null) (*overrides)[names[i].text] = values[i].text;
  if (!id.empty() && !id[0].is_null && !id[0].text.empty()) (*overrides)["bl_abs_occ_id"] = id[0].text;
  return 0;
}

int bom_context_write(tag_t window, tag_t context_line, tag_t line, const std::string &name, const std::string &value) {
  ContextKey key;
  if (int status = bom_line_path(context_line, line, &key.first, &key.second)) return status;
  if (key.second.empty()) return VM_read_only_line_attribute; /* the context line itself */
  g_contexts[window].pending[key][name] = value;
  return 0;
}

int bom_context_read(tag_t window, tag_t context_line, tag_t line, const std::string &name, bool *found,
                     std::string *value) {
  *found = false;
  value->clear();
  ContextKey key;
  if (bom_line_path(context_line, line, &key.first, &key.second) != 0 || key.second.empty()) return 0;
  auto entry = g_contexts.find(window);
  if (entry != g_contexts.end()) {
    auto pending = entry->second.pending.find(key);
    if (pending != entry->second.pending.end() && pending->second.count(name) != 0) {
      *found = true;
      *value = pending->second[name];
      return 0;
    }
  }
  tag_t abs_occ = NULLTAG;
  if (int status = stored_context(key, &abs_occ)) return status;
  if (abs_occ == NULLTAG) return 0;
  Overrides overrides;
  if (int status = stored_overrides(abs_occ, &overrides)) return status;
  auto stored = overrides.find(name);
  if (stored == overrides.end()) return 0;
  *found = true;
  *value = stored->second;
  return 0;
}

/* Writes the overrides into the AbsOccurrence's loaded copy ("" removes
** one). */
static int set_overrides(tag_t abs_occ, const Overrides &overrides) {
  tag_t class_id = store_find_class("AbsOccurrence");
  StoreValues names, values, id;
  for (const auto &entry : overrides) {
    if (entry.first == "bl_abs_occ_id") {
      id.push_back(value_of_text(entry.second));
    } else if (!entry.second.empty()) {
      names.push_back(value_of_text(entry.first));
      values.push_back(value_of_text(entry.second));
    }
  }
  int status = store_set(abs_occ, store_find_attr(class_id, "prop_names"), names);
  if (status == 0) status = store_set(abs_occ, store_find_attr(class_id, "prop_values"), values);
  if (status == 0 && !id.empty()) status = store_set(abs_occ, store_find_attr(class_id, "abs_occ_id"), id);
  return status;
}

/* The AbsOccurrence of the key loaded for a change: the stored one locked
** (its overrides merged under the new ones), or a new one. */
static int load_for_change(const ContextKey &key, Overrides *overrides, tag_t *abs_occ) {
  if (int status = stored_context(key, abs_occ)) return status;
  tag_t class_id = store_find_class("AbsOccurrence");
  if (*abs_occ != NULLTAG) {
    Overrides stored;
    if (int status = stored_overrides(*abs_occ, &stored)) return status;
    for (const auto &entry : stored) overrides->insert(entry);
    return store_load(*abs_occ, NULLTAG, POM_modify_lock);
  }
  int status = store_create_instance(class_id, abs_occ);
  if (status == 0) status = store_set(*abs_occ, store_find_attr(class_id, "context_rev"), {value_of_number(key.first)});
  StoreValues path;
  for (tag_t occurrence : key.second) path.push_back(value_of_number(occurrence));
  if (status == 0) status = store_set(*abs_occ, store_find_attr(class_id, "occ_path"), path);
  return status;
}

int bom_context_save(tag_t window) {
  auto entry = g_contexts.find(window);
  if (entry == g_contexts.end() || entry->second.pending.empty()) return 0;
  for (const auto &pending : entry->second.pending) {
    tag_t context_rev = pending.first.first;
    if (tag_attr(context_rev, "owning_site") != NULLTAG) return AOM_save_at_other_site;
    if (!session_may_write(context_rev)) return VM_no_privilege;
  }
  std::vector<tag_t> changed;
  int status = 0;
  for (const auto &pending : entry->second.pending) {
    Overrides overrides = pending.second;
    tag_t abs_occ = NULLTAG;
    status = load_for_change(pending.first, &overrides, &abs_occ);
    if (abs_occ != NULLTAG) changed.push_back(abs_occ);
    if (status == 0) status = set_overrides(abs_occ, overrides);
    if (status != 0) break;
  }
  if (status == 0) status = store_save_objects(changed, true);
  if (status != 0) {
    for (tag_t abs_occ : changed) store_unload(abs_occ);
    return status;
  }
  entry->second.pending.clear();
  return 0;
}

void bom_context_drop(tag_t window) { g_contexts.erase(window); }
