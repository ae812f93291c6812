/*
** Links between the occurrences that BOM lines show: predecessors among the
** child lines of one parent, and publish links from a line to lines of
** another structure.
**
** A predecessor is data of the successor's occurrence (class Occurrence,
** attribute "predecessors"): adding one is a pending change of its BOM view
** revision, stored by BOM_save_window and dropped by BOM_close_window. A
** publish link is a stored object of its own (class PublishLink), made at
** once; publishing again from the same source with the same name and type
** adds only the targets the link lacks. A link from a new occurrence, not
** stored yet, waits for it: it is stored when the window of its source line
** stores that occurrence, and dropped with it.
**
** Works only through the public line calls and the pending occurrences of
** ps_internal.h. State: the links waiting for their source, by window
** (g_waiting_links).
*/
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bom_internal.h"
#include "ps_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/bom.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"

namespace {

/* Publish links from new occurrences, by the window of their source line. */
std::map<tag_t, std::vector<tag_t>> g_waiting_links;

/* A tag attribute of a line through the public attribute calls. */
int line_tag(tag_t line, const char *attr_name, tag_t *value) {
  *value = NULLTAG;
  int attr_id = 0;
  int code = BOM_line_look_up_attribute(attr_name, &attr_id);
  return code == 0 ? BOM_line_ask_attribute_tag(line, attr_id, value) : code;
}

/* The occurrence and the parent line of a child line; a top line is
** refused. */
int child_line(tag_t line, tag_t *occurrence, tag_t *parent) {
  int code = line_tag(line, "bl_occurrence", occurrence);
  if (code == 0) code = line_tag(line, "bl_parent", parent);
  if (code == 0 && (*occurrence == NULLTAG || *parent == NULLTAG)) code = VM_invalid_tag;
  return code;
}

int read_tags(tag_t object, const char *attr_name, std::vector<tag_t> *tags) {
  tags->clear();
  StoreValues values;
  int code = store_get_by_name(object, attr_name, &values);
  for (const StoreValue &value : values)
    if (!value.is_null) tags->push_back((tag_t)value.number);
  return code;
}

StoreValues tag_values(const std::vector<tag_t> &tags) {
  StoreValues values;
  for (tag_t tag : tags) values.push_back(value_of_number(tag));
  return values;
}

bool holds(const std::vector<tag_t> &tags, tag_t tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

/* The publish link of the source occurrence with that name and type,
** stored or waiting for its source; NULLTAG when none. */
int existing_link(tag_t source, const std::string &name, const std::string &type, tag_t *link) {
  *link = NULLTAG;
  for (const auto &waiting : g_waiting_links)
    for (tag_t candidate : waiting.second)
      if (tag_attr(candidate, "source") == source && text_attr(candidate, "object_name") == name &&
          text_attr(candidate, "object_type") == type)
        *link = candidate;
  if (*link != NULLTAG) return 0;
  tag_t class_id = store_find_class("PublishLink");
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, "source");
  condition.value = value_of_number(source);
  std::vector<tag_t> found;
  if (int code = store_query(class_id, {condition}, 0, 0, &found)) return code;
  for (tag_t candidate : found)
    if (text_attr(candidate, "object_name") == name && text_attr(candidate, "object_type") == type) *link = candidate;
  return 0;
}

/* A publish link type: a business type stored as a PublishLink. */
bool publish_link_type(const char *type) {
  tag_t business_type = NULLTAG;
  if (type == nullptr || find_business_type(type, &business_type) != 0 || business_type == NULLTAG) return false;
  return text_attr(business_type, "storage_class") == "PublishLink";
}

/* Writes the values into the link's copy and stores it, unless it waits
** for its source; a failure leaves the store as it was. */
int store_link(tag_t link, const std::vector<std::pair<const char *, StoreValues>> &values, bool waits) {
  tag_t class_id = store_find_class("PublishLink");
  int code = 0;
  for (size_t i = 0; code == 0 && i < values.size(); i++)
    code = store_set(link, store_find_attr(class_id, values[i].first), values[i].second);
  if (code == 0 && !waits) code = store_save(link, false);
  if (code != 0 && !waits) store_unload(link);
  return code;
}

/* Whether the link is one waiting for its source. */
bool is_waiting(tag_t link) {
  for (const auto &waiting : g_waiting_links)
    if (holds(waiting.second, link)) return true;
  return false;
}

}  // namespace

/* ---------- predecessors ---------- */

int BOM_line_list_predecessors(tag_t line, int *n, tag_t **pred_lines) {
  if (n) *n = 0;
  if (pred_lines) *pred_lines = nullptr;
  if (int code = need_store()) return code;
  if (n == nullptr || pred_lines == nullptr) return store_fail(VM_invalid_argument);
  tag_t occurrence = NULLTAG, parent = NULLTAG;
  if (int code = child_line(line, &occurrence, &parent)) return store_fail(code);
  std::vector<tag_t> predecessors;
  if (int code = read_tags(occurrence, "predecessors", &predecessors)) return store_fail(code);
  int count = 0;
  tag_t *siblings = nullptr;
  if (int code = BOM_line_ask_child_lines(parent, &count, &siblings)) return code;
  std::vector<tag_t> found;
  int code = 0;
  for (int i = 0; code == 0 && i < count; i++) {
    tag_t sibling_occurrence = NULLTAG;
    code = line_tag(siblings[i], "bl_occurrence", &sibling_occurrence);
    if (code == 0 && holds(predecessors, sibling_occurrence)) found.push_back(siblings[i]);
  }
  MEM_free(siblings);
  if (code != 0) return code;
  *n = (int)found.size();
  *pred_lines = found.empty() ? nullptr : mem_array(found);
  return 0;
}

int BOM_line_add_predecessor(tag_t successor, tag_t predecessor) {
  if (int code = need_store()) return code;
  tag_t occurrence = NULLTAG, parent = NULLTAG, pred_occurrence = NULLTAG, pred_parent = NULLTAG;
  int code = child_line(successor, &occurrence, &parent);
  if (code == 0) code = child_line(predecessor, &pred_occurrence, &pred_parent);
  if (code != 0) return store_fail(code);
  if (parent != pred_parent || occurrence == pred_occurrence) return store_fail(VM_not_sibling_lines);
  std::vector<tag_t> predecessors;
  if (int failed = read_tags(occurrence, "predecessors", &predecessors)) return store_fail(failed);
  if (holds(predecessors, pred_occurrence)) return 0;
  predecessors.push_back(pred_occurrence);
  code = ps_begin_change(occurrence);
  if (code == 0) code = ps_set_occurrence_values(occurrence, "predecessors", tag_values(predecessors));
  return code == 0 ? 0 : store_fail(code);
}

/* ---------- publish links ---------- */

int BOM_publish_data(tag_t source_line, int n, const tag_t *target_lines, int flags, const char *link_name,
                     const char *link_type, tag_t *link) {
  if (link) *link = NULLTAG;
  if (int code = need_store()) return code;
  if (int code = injected_failure("BOM_publish_data")) return code;
  if (link == nullptr || target_lines == nullptr || n < 1 || flags < 0 || flags > 3 || link_name == nullptr ||
      link_name[0] == '\0' || std::string(link_name).size() > 128 || !publish_link_type(link_type))
    return store_fail(VM_bad_publish_link);
  tag_t source = NULLTAG, parent = NULLTAG;
  if (int code = child_line(source_line, &source, &parent)) return store_fail(code);
  std::vector<tag_t> targets;
  for (int i = 0; i < n; i++) {
    tag_t target = NULLTAG, target_parent = NULLTAG;
    if (int code = child_line(target_lines[i], &target, &target_parent)) return store_fail(code);
    if (target == source) return store_fail(VM_bad_publish_link);
    if (!holds(targets, target)) targets.push_back(target);
  }
  tag_t found = NULLTAG;
  if (int code = existing_link(source, link_name, link_type, &found)) return store_fail(code);
  if (found != NULLTAG) {
    std::vector<tag_t> linked;
    if (int code = read_tags(found, "targets", &linked)) return store_fail(code);
    size_t before = linked.size();
    for (tag_t target : targets)
      if (!holds(linked, target)) linked.push_back(target);
    if (linked.size() != before) {
      bool waits = is_waiting(found);
      if (!waits)
        if (int code = store_load(found, NULLTAG, POM_modify_lock)) return store_fail(code);
      if (int code = store_link(found, {{"targets", tag_values(linked)}}, waits)) return store_fail(code);
    }
    *link = found;
    return 0;
  }
  tag_t created = NULLTAG;
  if (int code = store_create_instance(store_find_class("PublishLink"), &created)) return store_fail(code);
  /* a new source occurrence is stored by its window: the link waits for it */
  bool waits = store_load_state(source).is_new;
  int code = store_link(created,
                        {{"object_name", {value_of_text(link_name)}},
                         {"object_type", {value_of_text(link_type)}},
                         {"source", {value_of_number(source)}},
                         {"targets", tag_values(targets)},
                         {"data_flags", {value_of_number(flags)}}},
                        waits);
  if (code != 0) {
    if (waits) store_unload(created);
    return store_fail(code);
  }
  if (waits) g_waiting_links[bom_line_window(source_line)].push_back(created);
  *link = created;
  return 0;
}

int bom_links_store_waiting(tag_t window) {
  auto entry = g_waiting_links.find(window);
  if (entry == g_waiting_links.end()) return 0;
  std::vector<tag_t> still;
  for (tag_t link : entry->second) {
    tag_t source = tag_attr(link, "source");
    if (!store_tag_exists(source)) {
      store_unload(link); /* its occurrence was dropped */
      continue;
    }
    if (store_load_state(source).is_new) {
      still.push_back(link);
      continue;
    }
    if (int code = store_save(link, false)) {
      /* this link and the ones after it wait on */
      still.insert(still.end(), std::find(entry->second.begin(), entry->second.end(), link),
                   entry->second.end());
      entry->second = still;
      return code;
    }
  }
  if (still.empty()) g_waiting_links.erase(entry);
  else entry->second = still;
  return 0;
}

void bom_links_drop_waiting(tag_t window) {
  auto entry = g_waiting_links.find(window);
  if (entry == g_waiting_links.end()) return;
  for (tag_t link : entry->second) store_unload(link);
  g_waiting_links.erase(entry);
}

int BOM_line_find_publish_link(tag_t source_line, const char *link_name, const char *link_type, tag_t *link) {
  if (link) *link = NULLTAG;
  if (int code = need_store()) return code;
  if (link == nullptr || link_name == nullptr || link_type == nullptr) return store_fail(VM_invalid_argument);
  tag_t source = NULLTAG, parent = NULLTAG;
  if (int code = child_line(source_line, &source, &parent)) return store_fail(code);
  if (int code = existing_link(source, link_name, link_type, link)) return store_fail(code);
  return 0;
}
