/*
** BOM_: BOM windows and lines, runtime objects of the session kept in the
** two tables below by their tags.
*/
#include "velmora/bom.h"

#include <map>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/cfm.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

struct BomWindow {
  tag_t top_line = NULLTAG;
  tag_t rule = NULLTAG;
  bool pack_all = true;
  bool hide_substitutes = false;
  std::vector<tag_t> lines; /* every line of the window, the top line first */
};

struct BomLine {
  tag_t window = NULLTAG;
  tag_t parent = NULLTAG;     /* NULLTAG for the top line */
  tag_t occurrence = NULLTAG; /* the occurrence a child line shows */
  tag_t item = NULLTAG;
  tag_t rev = NULLTAG;
  tag_t bom_view = NULLTAG;
};

static std::map<tag_t, BomWindow> g_windows;
static std::map<tag_t, BomLine> g_lines;

/* The entry of a runtime tag of this session; null for any other tag (an
** entry left from an earlier session is dropped). */
template <typename T>
static T *find_runtime(std::map<tag_t, T> &table, tag_t tag, const char *class_name) {
  auto found = table.find(tag);
  if (found == table.end()) return nullptr;
  tag_t class_id = NULLTAG;
  if (store_class_of(tag, &class_id) != 0 || class_id != store_find_class(class_name)) {
    table.erase(found);
    return nullptr;
  }
  return &found->second;
}

static BomWindow *find_window(tag_t window) { return find_runtime(g_windows, window, "BOMWindow"); }
static BomLine *find_line(tag_t line) { return find_runtime(g_lines, line, "BOMLine"); }

/* Drops every line of the window. */
static void drop_lines(BomWindow *window) {
  for (tag_t line : window->lines) {
    g_lines.erase(line);
    store_delete_runtime(line);
  }
  window->lines.clear();
  window->top_line = NULLTAG;
}

int BOM_create_window(tag_t *window) {
  if (window) *window = NULLTAG;
  if (int status = need_store()) return status;
  if (window == nullptr) return store_fail(VM_invalid_argument);
  BomWindow entry;
  if (int status = find_first_by_text("RevisionRule", "name", "Latest Working", &entry.rule)) return store_fail(status);
  tag_t tag = NULLTAG;
  if (int status = store_create_runtime("BOMWindow", &tag)) return store_fail(status);
  g_windows[tag] = entry;
  *window = tag;
  return 0;
}

int BOM_close_window(tag_t window) {
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  drop_lines(entry);
  g_windows.erase(window);
  store_delete_runtime(window);
  return 0;
}

int BOM_set_window_pack_all(tag_t window, logical pack) {
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  entry->pack_all = pack != 0;
  return 0;
}

int BOM_window_hide_substitutes(tag_t window) {
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  entry->hide_substitutes = true;
  return 0;
}

int BOM_set_window_config_rule(tag_t window, tag_t rule) {
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr || !object_is_a(rule, "RevisionRule")) return store_fail(VM_invalid_tag);
  entry->rule = rule;
  return 0;
}

int BOM_ask_window_config_rule(tag_t window, tag_t *rule) {
  if (rule) *rule = NULLTAG;
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr || rule == nullptr) return store_fail(entry == nullptr ? VM_invalid_tag : VM_invalid_argument);
  *rule = entry->rule;
  return 0;
}

/* The revision of the item that the rule configures; the latest revision
** without a rule. */
static int configured_rev(tag_t rule, tag_t item, tag_t *rev) {
  if (rule == NULLTAG) return ITEM_ask_latest_rev(item, rev);
  char *how = nullptr;
  int status = CFM_item_ask_configured(rule, item, rev, &how);
  MEM_free(how);
  return status;
}

/* The item's first BOM view of the view type; NULLTAG when none. */
static int bom_view_of_type(tag_t item, tag_t view_type, tag_t *bom_view) {
  *bom_view = NULLTAG;
  std::vector<tag_t> views;
  if (int status = find_all_by_ref("PSBOMView", "item", item, &views)) return status;
  for (tag_t view : views) {
    if (tag_attr(view, "view_type") != view_type) continue;
    *bom_view = view;
    break;
  }
  return 0;
}

static int new_line(tag_t window, const BomLine &line, tag_t *tag) {
  if (int status = store_create_runtime("BOMLine", tag)) return status;
  g_lines[*tag] = line;
  g_windows[window].lines.push_back(*tag);
  return 0;
}

int BOM_set_window_top_line(tag_t window, tag_t item, tag_t rev, tag_t bom_view, tag_t *top_line) {
  if (top_line) *top_line = NULLTAG;
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  if (top_line == nullptr) return store_fail(VM_invalid_argument);
  if (rev != NULLTAG) {
    if (!object_is_a(rev, "ItemRevision")) return store_fail(VM_invalid_tag);
    tag_t rev_item = tag_attr(rev, "items_tag");
    if (item != NULLTAG && item != rev_item) return store_fail(VM_invalid_argument);
    item = rev_item;
  } else if (item != NULLTAG) {
    if (!object_is_a(item, "Item")) return store_fail(VM_invalid_tag);
    if (int status = configured_rev(entry->rule, item, &rev)) return status;
  }
  if (rev == NULLTAG) return store_fail(VM_no_top_line);
  if (bom_view != NULLTAG) {
    if (!object_is_a(bom_view, "PSBOMView")) return store_fail(VM_invalid_tag);
    if (tag_attr(bom_view, "item") != item) return store_fail(VM_wrong_view_type);
  } else {
    tag_t view_type = NULLTAG;
    if (PS_ask_default_view_type(&view_type) != 0) EMH_clear_last_error(VM_no_default_view_type);
    if (int status = bom_view_of_type(item, view_type, &bom_view)) return store_fail(status);
  }
  drop_lines(entry);
  BomLine line;
  line.window = window;
  line.item = item;
  line.rev = rev;
  line.bom_view = bom_view;
  tag_t tag = NULLTAG;
  if (int status = new_line(window, line, &tag)) return store_fail(status);
  g_windows[window].top_line = tag;
  *top_line = tag;
  return 0;
}

/* The BOM view revision of the line: its revision's of its BOM view. */
static int bvr_of_line(const BomLine &line, tag_t *bvr) {
  *bvr = NULLTAG;
  if (line.bom_view == NULLTAG) return 0;
  std::vector<tag_t> bvrs;
  if (int status = find_all_by_ref("PSBOMViewRevision", "revision", line.rev, &bvrs)) return status;
  for (tag_t candidate : bvrs)
    if (tag_attr(candidate, "bom_view") == line.bom_view) *bvr = candidate;
  return 0;
}

int BOM_line_ask_child_lines(tag_t line, int *n, tag_t **children) {
  if (n) *n = 0;
  if (children) *children = nullptr;
  if (int status = need_store()) return status;
  BomLine *entry = find_line(line);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  if (n == nullptr || children == nullptr) return store_fail(VM_invalid_argument);
  const BomLine parent = *entry;
  const BomWindow &window = g_windows[parent.window];
  tag_t bvr = NULLTAG;
  std::vector<tag_t> occurrences;
  if (int status = bvr_of_line(parent, &bvr)) return store_fail(status);
  if (bvr != NULLTAG) {
    if (int status = find_all_by_ref("Occurrence", "parent_bvr", bvr, &occurrences)) return store_fail(status);
  }
  StoreValues precise;
  bool is_precise = bvr != NULLTAG && store_get_by_name(bvr, "precise", &precise) == 0 && !precise.empty() &&
                    !precise[0].is_null && precise[0].number != 0;
  tag_t view_type = tag_attr(parent.bom_view, "view_type");

  std::vector<tag_t> found;
  for (tag_t occurrence : occurrences) {
    tag_t existing = NULLTAG;
    for (tag_t other : window.lines) {
      const BomLine &known = g_lines[other];
      if (known.parent == line && known.occurrence == occurrence) existing = other;
    }
    if (existing != NULLTAG) {
      found.push_back(existing);
      continue;
    }
    BomLine child;
    child.window = parent.window;
    child.parent = line;
    child.occurrence = occurrence;
    child.item = tag_attr(occurrence, "child_item");
    child.rev = is_precise ? tag_attr(occurrence, "child_rev") : NULLTAG;
    if (child.item == NULLTAG && child.rev != NULLTAG) child.item = tag_attr(child.rev, "items_tag");
    if (child.rev == NULLTAG && child.item != NULLTAG) {
      if (int status = configured_rev(window.rule, child.item, &child.rev)) return status;
    }
    child.bom_view = tag_attr(occurrence, "child_bv");
    if (child.bom_view == NULLTAG && child.item != NULLTAG) {
      if (int status = bom_view_of_type(child.item, view_type, &child.bom_view)) return store_fail(status);
    }
    tag_t tag = NULLTAG;
    if (int status = new_line(parent.window, child, &tag)) return store_fail(status);
    found.push_back(tag);
  }
  *n = (int)found.size();
  *children = mem_array(found);
  return 0;
}

int BOM_update_pse(tag_t bvr) {
  if (int status = need_store()) return status;
  return object_is_a(bvr, "PSBOMViewRevision") ? 0 : store_fail(VM_invalid_tag);
}
