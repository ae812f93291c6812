/*
** BOM_: BOM windows and lines, runtime objects of the session kept in the
** two tables below by their tags.
**
** A line holds no copy of the structure: a child line stands for one
** occurrence and reads its item, revision and data from the store (or the
** session's pending state) on every call, so that a line whose objects
** were unloaded reads them again. Edits made through a window (lines
** added, cut or replaced, attributes written) are pending changes of the
** occurrences of the BOM view revisions the window shows (ps_internal.h):
** BOM_save_window stores them, BOM_close_window drops them. A cut line's
** occurrence leaves the window at once and the store at the save.
*/
#include "velmora/bom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bom_internal.h"
#include "ps_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/cfm.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/ps.h"

enum BomLineKind { BOM_TOP_LINE, BOM_CHILD_LINE, BOM_SUBSTITUTE_LINE };

/* A line resolved against the store: what it shows now. */
struct LineView {
  int kind = BOM_TOP_LINE;
  tag_t window = NULLTAG;
  tag_t parent = NULLTAG;
  tag_t occurrence = NULLTAG;
  tag_t item = NULLTAG;
  tag_t rev = NULLTAG;
  tag_t bom_view = NULLTAG;
};

struct BomWindow {
  tag_t top_line = NULLTAG;
  tag_t rule = NULLTAG;
  bool pack_all = true;
  bool hide_substitutes = false;
  bool bill_of_process = false;                   /* a process structure with its consumptions (me_bop.cpp) */
  std::vector<tag_t> lines;                       /* every line of the window, the top line first */
  std::map<std::pair<tag_t, tag_t>, tag_t> known; /* (parent line or occurrence, occurrence or
                                                  ** substitute) -> its line */
  std::set<tag_t> shown_bvrs;                     /* BOM view revisions the window shows or edited */
  std::set<tag_t> cut;                            /* occurrences cut, deleted at the save */
  std::set<tag_t> option_edits;                   /* modular options defined or redefined, stored at the save */
  std::set<tag_t> option_deletes;                 /* stored modular options deleted at the save */
  /* What lines resolved to, kept while the session's view of the store
  ** stands (resolved_at), the rule stays and the window cuts nothing more,
  ** so that a walk down a structure resolves each line once: what a line
  ** shows, and the BOM view alone of a line resolved for a line below it. */
  std::unordered_map<tag_t, LineView> resolved_lines;
  std::unordered_map<tag_t, tag_t> resolved_views;
  uint64_t resolved_at = 0;
};

struct BomLine {
  int kind = BOM_TOP_LINE;
  tag_t window = NULLTAG;
  tag_t parent = NULLTAG;     /* NULLTAG for the top line */
  tag_t occurrence = NULLTAG; /* the occurrence a child or substitute line belongs to */
  tag_t item = NULLTAG;       /* top line: its item, revision and BOM view */
  tag_t rev = NULLTAG;
  tag_t bom_view = NULLTAG;
  tag_t substitute = NULLTAG; /* substitute line: the substitute item or revision */
};

static std::map<tag_t, BomWindow> g_windows;
static std::map<tag_t, BomLine> g_lines;

static BomWindow *find_window(tag_t window) { return find_runtime(g_windows, window, "BOMWindow"); }
static BomLine *find_line(tag_t line) { return find_runtime(g_lines, line, "BOMLine"); }

/* Drops every line of the window. */
/* Drops what the window's lines resolved to. */
static void forget_resolved(BomWindow *window) {
  window->resolved_lines.clear();
  window->resolved_views.clear();
}

static void drop_lines(BomWindow *window) {
  for (tag_t line : window->lines) {
    g_lines.erase(line);
    store_delete_runtime(line);
  }
  window->lines.clear();
  window->known.clear();
  forget_resolved(window);
  window->top_line = NULLTAG;
}

int BOM_create_window(tag_t *window) {
  if (window) *window = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("BOM_create_window")) return status;
  if (window == nullptr) return store_fail(VM_invalid_argument);
  BomWindow entry;
  if (int status = find_first_by_text("RevisionRule", "name", "Latest Working", &entry.rule)) return store_fail(status);
  tag_t tag = NULLTAG;
  if (int status = store_create_runtime("BOMWindow", &tag)) return store_fail(status);
  g_windows[tag] = entry;
  *window = tag;
  return 0;
}

/* Destroys the window and its lines; its unsaved edits are dropped. */
int BOM_close_window(tag_t window) {
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  for (tag_t bvr : entry->shown_bvrs) ps_drop_pending(bvr);
  for (tag_t option : entry->option_edits) store_unload(option);
  bom_links_drop_waiting(window);
  bom_context_drop(window);
  if (entry->bill_of_process) bop_drop_window(window);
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
  forget_resolved(entry);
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

/* The item's first BOM view of the view type, stored or made in this
** session and not stored yet; NULLTAG when none. */
static int bom_view_of_type(tag_t item, tag_t view_type, tag_t *bom_view) {
  *bom_view = NULLTAG;
  std::vector<tag_t> views;
  if (int status = find_all_by_ref("PSBOMView", "item", item, &views)) return status;
  for (tag_t view : store_new_objects_of(store_find_class("PSBOMView")))
    if (tag_attr(view, "item") == item) views.push_back(view);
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

/* The line's window remembers the BOM view revision of the revision and
** BOM view, when there is one, as shown. */
static int show_bvr(tag_t window, tag_t rev, tag_t bom_view, tag_t *bvr) {
  if (int status = ps_bvr_of(rev, bom_view, bvr)) return status;
  if (*bvr != NULLTAG) g_windows[window].shown_bvrs.insert(*bvr);
  return 0;
}

int BOM_set_window_top_line(tag_t window, tag_t item, tag_t rev, tag_t bom_view, tag_t *top_line) {
  if (top_line) *top_line = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("BOM_set_window_top_line")) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  if (top_line == nullptr) return store_fail(VM_invalid_argument);
  if (entry->bill_of_process) {
    /* a process structure is shown from its revision, never from nothing */
    if (rev == NULLTAG) return store_fail(VM_no_top_line);
    if (!bop_is_process_revision(rev)) return store_fail(VM_not_a_process_revision);
  }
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
  tag_t tag = NULLTAG, bvr = NULLTAG;
  if (int status = new_line(window, line, &tag)) return store_fail(status);
  if (int status = show_bvr(window, rev, bom_view, &bvr)) return store_fail(status);
  g_windows[window].top_line = tag;
  *top_line = tag;
  return 0;
}

/* ---------- what a line shows ---------- */


/* Whether the occurrence still exists for the window: stored or new, and
** not cut in it. */
static bool occurrence_in_window(const BomWindow &window, tag_t occurrence) {
  return store_tag_exists(occurrence) && window.cut.count(occurrence) == 0;
}

static bool holds_substitute(tag_t occurrence, tag_t substitute) {
  StoreValues substitutes;
  if (store_get_by_name(occurrence, "substitutes", &substitutes) != 0) return false;
  for (const StoreValue &value : substitutes)
    if (!value.is_null && value.number == substitute) return true;
  return false;
}

/* The item (and revision) of an object that is an item or a revision; an
** item's revision is the one the rule configures. */
static int item_and_rev(tag_t rule, tag_t object, tag_t *item, tag_t *rev) {
  *item = *rev = NULLTAG;
  if (object_is_a(object, "ItemRevision")) {
    *rev = object;
    *item = tag_attr(object, "items_tag");
    return 0;
  }
  *item = object;
  return object == NULLTAG ? 0 : configured_rev(rule, object, rev);
}

/* What the line shows of its own: all but the BOM view of a child line
** whose occurrence names none, which comes from the view type of the line
** above it (*needs_above then). Without with_rev the revision is left out:
** a line above is resolved only for its BOM view. VM_line_gone once the
** line's occurrence (or substitute) left the window. */
static int resolve_own(tag_t line, bool with_rev, LineView *view, bool *needs_above) {
  *view = LineView();
  *needs_above = false;
  BomLine *entry = find_line(line);
  if (entry == nullptr) return VM_invalid_tag;
  const BomLine known = *entry;
  const BomWindow &window = g_windows[known.window];
  view->kind = known.kind;
  view->window = known.window;
  view->parent = known.parent;
  view->occurrence = known.occurrence;
  if (known.kind == BOM_TOP_LINE) {
    view->item = known.item;
    view->rev = known.rev;
    view->bom_view = known.bom_view;
    return 0;
  }
  if (!occurrence_in_window(window, known.occurrence)) return VM_line_gone;
  if (known.kind == BOM_SUBSTITUTE_LINE) {
    if (!holds_substitute(known.occurrence, known.substitute)) return VM_line_gone;
    if (!with_rev) return 0; /* a substitute line shows no BOM view */
    return item_and_rev(window.rule, known.substitute, &view->item, &view->rev);
  }
  view->item = tag_attr(known.occurrence, "child_item");
  if (with_rev && ps_bvr_is_precise(tag_attr(known.occurrence, "parent_bvr")))
    view->rev = tag_attr(known.occurrence, "child_rev");
  if (with_rev && view->rev == NULLTAG && view->item != NULLTAG) {
    /* imprecise, or precise while the occurrence names no revision (made
    ** before the structure was switched): the rule decides */
    if (int status = configured_rev(window.rule, view->item, &view->rev)) return status;
  }
  view->bom_view = tag_attr(known.occurrence, "child_bv");
  *needs_above = view->bom_view == NULLTAG && view->item != NULLTAG;
  return 0;
}

/* The window with what its lines resolved to, emptied first when the
** session's view of the store has moved since. */
static BomWindow &window_resolved(tag_t window) {
  BomWindow &entry = g_windows[window];
  uint64_t version = store_view_version();
  if (version == 0 || version != entry.resolved_at) forget_resolved(&entry);
  entry.resolved_at = version;
  return entry;
}

/* What the line shows now. A child line whose occurrence names no BOM view
** shows its item's view of the view type of the line above it: the lines
** above are walked up (not recursively) to the first whose view is known,
** then down again, each resolved once and kept for later calls. */
static int resolve_line(tag_t line, LineView *view) {
  *view = LineView();
  BomLine *entry = find_line(line);
  if (entry == nullptr) return VM_invalid_tag;
  BomWindow &window = window_resolved(entry->window);
  auto kept = window.resolved_lines.find(line);
  if (kept != window.resolved_lines.end()) {
    *view = kept->second;
    return 0;
  }
  bool needs_above = false;
  if (int status = resolve_own(line, true, view, &needs_above)) return status;
  /* the lines above whose views come from further up, nearest first, with their items */
  std::vector<std::pair<tag_t, tag_t>> between;
  tag_t above_view = NULLTAG;
  for (tag_t at = view->parent; needs_above;) {
    auto line_kept = window.resolved_lines.find(at);
    auto view_kept = window.resolved_views.find(at);
    if (line_kept != window.resolved_lines.end() || view_kept != window.resolved_views.end()) {
      above_view = line_kept != window.resolved_lines.end() ? line_kept->second.bom_view : view_kept->second;
      break;
    }
    LineView above;
    bool above_needs = false;
    if (int status = resolve_own(at, false, &above, &above_needs)) return status;
    if (!above_needs) {
      above_view = above.bom_view;
      break;
    }
    between.emplace_back(at, above.item);
    at = above.parent;
  }
  if (needs_above) {
    /* a view found by its type is of that type */
    tag_t view_type = tag_attr(above_view, "view_type");
    for (auto it = between.rbegin(); it != between.rend(); ++it) {
      tag_t found = NULLTAG;
      if (view_type != NULLTAG) {
        if (int status = bom_view_of_type(it->second, view_type, &found)) return status;
      }
      window.resolved_views[it->first] = found;
      if (found == NULLTAG) view_type = NULLTAG;
    }
    if (view_type != NULLTAG) {
      if (int status = bom_view_of_type(view->item, view_type, &view->bom_view)) return status;
    }
  }
  window.resolved_lines[line] = *view;
  return 0;
}

/* The line resolved for a call; the failure pushed. */
static int line_for_call(tag_t line, LineView *view) {
  if (int status = need_store()) return status;
  int status = resolve_line(line, view);
  return status == 0 ? 0 : store_fail(status);
}

/* The occurrences the line's structure has in its window. */
static int occurrences_below(const LineView &view, tag_t *bvr, std::vector<tag_t> *occurrences) {
  occurrences->clear();
  if (int status = show_bvr(view.window, view.rev, view.bom_view, bvr)) return status;
  if (*bvr == NULLTAG) return 0;
  std::vector<tag_t> all;
  if (int status = ps_occurrences_of(*bvr, &all)) return status;
  const BomWindow &window = g_windows[view.window];
  for (tag_t occurrence : all)
    if (window.cut.count(occurrence) == 0) occurrences->push_back(occurrence);
  return 0;
}

/* The line of the window for the key, made once. */
static int line_for(tag_t window, std::pair<tag_t, tag_t> key, const BomLine &line, tag_t *tag) {
  std::map<std::pair<tag_t, tag_t>, tag_t> &known = g_windows[window].known;
  auto found = known.find(key);
  if (found != known.end()) {
    *tag = found->second;
    return 0;
  }
  if (int status = new_line(window, line, tag)) return status;
  g_windows[window].known[key] = *tag;
  return 0;
}

int BOM_line_ask_child_lines(tag_t line, int *n, tag_t **children) {
  if (n) *n = 0;
  if (children) *children = nullptr;
  if (int status = injected_failure("BOM_line_ask_child_lines")) return status;
  LineView view;
  if (int status = line_for_call(line, &view)) return status;
  if (n == nullptr || children == nullptr) return store_fail(VM_invalid_argument);
  tag_t bvr = NULLTAG;
  std::vector<tag_t> occurrences;
  if (view.kind != BOM_SUBSTITUTE_LINE) {
    if (int status = occurrences_below(view, &bvr, &occurrences)) return store_fail(status);
  }
  std::vector<tag_t> found;
  for (tag_t occurrence : occurrences) {
    BomLine child;
    child.kind = BOM_CHILD_LINE;
    child.window = view.window;
    child.parent = line;
    child.occurrence = occurrence;
    tag_t tag = NULLTAG;
    if (int status = line_for(view.window, {line, occurrence}, child, &tag)) return store_fail(status);
    found.push_back(tag);
  }
  *n = (int)found.size();
  *children = mem_array(found);
  return 0;
}

int BOM_line_list_substitutes(tag_t line, int *n, tag_t **substitute_lines) {
  if (n) *n = 0;
  if (substitute_lines) *substitute_lines = nullptr;
  LineView view;
  if (int status = line_for_call(line, &view)) return status;
  if (n == nullptr || substitute_lines == nullptr) return store_fail(VM_invalid_argument);
  if (view.kind != BOM_CHILD_LINE) return store_fail(VM_invalid_argument);
  StoreValues substitutes;
  if (int status = store_get_by_name(view.occurrence, "substitutes", &substitutes)) return store_fail(status);
  std::vector<tag_t> found;
  for (const StoreValue &value : substitutes) {
    if (value.is_null) continue;
    BomLine entry;
    entry.kind = BOM_SUBSTITUTE_LINE;
    entry.window = view.window;
    entry.parent = view.parent;
    entry.occurrence = view.occurrence;
    entry.substitute = (tag_t)value.number;
    tag_t tag = NULLTAG;
    if (int status = line_for(view.window, {view.occurrence, entry.substitute}, entry, &tag)) return store_fail(status);
    found.push_back(tag);
  }
  *n = (int)found.size();
  *substitute_lines = mem_array(found);
  return 0;
}

/* ---------- edits ---------- */

int BOM_line_add(tag_t parent, tag_t item, tag_t rev, tag_t bom_view, tag_t *new_line_tag) {
  if (new_line_tag) *new_line_tag = NULLTAG;
  LineView view;
  if (int status = line_for_call(parent, &view)) return status;
  if (new_line_tag == nullptr || view.kind == BOM_SUBSTITUTE_LINE) return store_fail(VM_invalid_argument);
  tag_t bvr = NULLTAG;
  if (int status = show_bvr(view.window, view.rev, view.bom_view, &bvr)) return store_fail(status);
  if (bvr == NULLTAG) return store_fail(VM_no_structure);
  tag_t occurrence = NULLTAG;
  if (int status = ps_new_occurrence(bvr, item, rev, bom_view, &occurrence)) return store_fail(status);
  BomLine child;
  child.kind = BOM_CHILD_LINE;
  child.window = view.window;
  child.parent = parent;
  child.occurrence = occurrence;
  tag_t tag = NULLTAG;
  if (int status = line_for(view.window, {parent, occurrence}, child, &tag)) {
    store_unload(occurrence);
    return store_fail(status);
  }
  *new_line_tag = tag;
  return 0;
}

/* A child line's occurrence leaves the window (and at the save the store);
** a substitute line's substitute leaves its occurrence. */
int BOM_line_cut(tag_t line) {
  LineView view;
  if (int status = line_for_call(line, &view)) return status;
  if (int status = injected_failure("BOM_line_cut")) return status;
  if (view.kind == BOM_TOP_LINE) return store_fail(VM_invalid_argument);
  BomWindow &window = g_windows[view.window];
  tag_t bvr = tag_attr(view.occurrence, "parent_bvr");
  window.shown_bvrs.insert(bvr);
  if (view.kind == BOM_CHILD_LINE) {
    window.cut.insert(view.occurrence);
    forget_resolved(&window); /* lines below it are gone */
    return 0;
  }
  StoreValues substitutes, kept;
  if (int status = store_get_by_name(view.occurrence, "substitutes", &substitutes)) return store_fail(status);
  for (const StoreValue &value : substitutes)
    if (value.is_null || value.number != g_lines[line].substitute) kept.push_back(value);
  int status = ps_begin_change(view.occurrence);
  if (status == 0) status = ps_set_occurrence_values(view.occurrence, "substitutes", kept);
  return status == 0 ? 0 : store_fail(status);
}

/* The line's occurrence shows another child; its data stays. An item alone
** in a precise structure stands for the revision the window's rule
** configures. */
int BOM_line_replace(tag_t line, tag_t item, tag_t rev, tag_t bom_view) {
  LineView view;
  if (int status = line_for_call(line, &view)) return status;
  if (int status = injected_failure("BOM_line_replace")) return status;
  if (view.kind != BOM_CHILD_LINE) return store_fail(VM_invalid_argument);
  tag_t bvr = tag_attr(view.occurrence, "parent_bvr");
  g_windows[view.window].shown_bvrs.insert(bvr);
  if (rev == NULLTAG && ps_bvr_is_precise(bvr) && object_is_a(item, "Item")) {
    /* a precise structure takes the revision the window's rule configures */
    if (int status = configured_rev(g_windows[view.window].rule, item, &rev)) return store_fail(status);
    if (rev == NULLTAG) return store_fail(VM_invalid_argument);
  }
  int status = ps_replace_child(view.occurrence, item, rev, bom_view);
  return status == 0 ? 0 : store_fail(status);
}

/* Stores the window's modular option edits and deletes in one transaction;
** each needs WRITE access to the option's item at its own site. */
static int store_option_edits(BomWindow *window) {
  std::vector<tag_t> edits(window->option_edits.begin(), window->option_edits.end());
  std::vector<tag_t> deletes(window->option_deletes.begin(), window->option_deletes.end());
  if (edits.empty() && deletes.empty()) return 0;
  for (const std::vector<tag_t> *options : {&edits, &deletes}) {
    for (tag_t option : *options) {
      tag_t item = tag_attr(option, "item");
      if (tag_attr(item, "owning_site") != NULLTAG) return AOM_save_at_other_site;
      if (!session_may_write(item)) return VM_no_privilege;
    }
  }
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  int status = deletes.empty() ? 0 : store_delete(deletes);
  if (status == 0 && !edits.empty()) status = store_save_objects(edits, false);
  if (status == 0) status = tx.commit();
  if (status != 0) return status;
  for (tag_t option : edits) store_unload(option);
  window->option_edits.clear();
  window->option_deletes.clear();
  return 0;
}

int bom_store_window_edits(tag_t window) {
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return VM_invalid_tag;
  for (tag_t bvr : std::set<tag_t>(entry->shown_bvrs)) {
    std::vector<tag_t> cut;
    for (tag_t occurrence : entry->cut)
      if (tag_attr(occurrence, "parent_bvr") == bvr) cut.push_back(occurrence);
    if (cut.empty() && !ps_has_pending(bvr)) continue;
    if (int status = ps_store_structure(bvr, cut)) return status;
    for (tag_t occurrence : cut) entry->cut.erase(occurrence);
    forget_resolved(entry);
  }
  if (int status = store_option_edits(entry)) return status;
  if (int status = bom_links_store_waiting(window)) return status;
  return bom_context_save(window);
}

/* Stores every pending edit of the BOM view revisions the window shows;
** each needs WRITE access to its BOM view revision. The first refusal ends
** the save, leaving that structure's edits pending. A bill-of-process
** window stores all of its edits in one change (me_bop.cpp). */
int BOM_save_window(tag_t window) {
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  if (entry->bill_of_process) return bop_save_window(window);
  int status = bom_store_window_edits(window);
  return status == 0 ? 0 : store_fail(status);
}

/* Forgets the lines whose occurrence no longer exists; edits stay pending. */
int BOM_refresh_window(tag_t window) {
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  std::vector<tag_t> kept;
  for (tag_t line : entry->lines) {
    const BomLine &known = g_lines[line];
    if (known.kind == BOM_TOP_LINE || store_tag_exists(known.occurrence)) {
      kept.push_back(line);
      continue;
    }
    for (auto found = entry->known.begin(); found != entry->known.end();)
      found = found->second == line ? entry->known.erase(found) : std::next(found);
    g_lines.erase(line);
    store_delete_runtime(line);
  }
  entry->lines = kept;
  return 0;
}

/* ---------- line attributes ---------- */

/* The value of a line attribute, by its mode. */
struct LineValue {
  tag_t tag = NULLTAG;
  bool flag = false;
  double real = 0.0;
  std::string text;
};

typedef int (*LineReader)(const LineView &view, LineValue *value);
/* Checks and writes a text into the line's occurrence. */
typedef int (*LineWriter)(tag_t occurrence, const std::string &text);

struct LineAttr {
  const char *name;
  int mode; /* BOM_attribute_mode_* */
  LineReader read;
  LineWriter write; /* null: read-only */
};

static int read_occurrence(const LineView &view, LineValue *value) {
  value->tag = view.occurrence;
  return 0;
}
static int read_item(const LineView &view, LineValue *value) {
  value->tag = view.item;
  return 0;
}
static int read_revision(const LineView &view, LineValue *value) {
  value->tag = view.rev;
  return 0;
}
static int read_parent(const LineView &view, LineValue *value) {
  value->tag = view.parent;
  return 0;
}
static int read_has_children(const LineView &view, LineValue *value) {
  if (view.kind == BOM_SUBSTITUTE_LINE) return 0;
  tag_t bvr = NULLTAG;
  std::vector<tag_t> occurrences;
  if (int status = occurrences_below(view, &bvr, &occurrences)) return status;
  value->flag = !occurrences.empty();
  return 0;
}
static int read_item_id(const LineView &view, LineValue *value) {
  value->text = text_attr(view.item, "item_id");
  return 0;
}
static int read_item_name(const LineView &view, LineValue *value) {
  value->text = text_attr(view.item, "object_name");
  return 0;
}
static int read_rev_id(const LineView &view, LineValue *value) {
  value->text = text_attr(view.rev, "item_revision_id");
  return 0;
}
static int read_rev_type(const LineView &view, LineValue *value) {
  value->text = text_attr(view.rev, "object_type");
  return 0;
}
static int read_line_name(const LineView &view, LineValue *value) {
  value->text = display_name(view.rev != NULLTAG ? view.rev : view.item);
  return 0;
}

/* Occurrence data; a top line has none. */
static int read_quantity(const LineView &view, LineValue *value) {
  value->real = PS_no_quantity;
  if (view.occurrence == NULLTAG) return 0;
  StoreValues values;
  if (int status = store_get_by_name(view.occurrence, "qty", &values)) return status;
  if (!values.empty() && !values[0].is_null) value->real = values[0].real;
  return 0;
}
static int read_occurrence_text(const LineView &view, const char *attr_name, LineValue *value) {
  value->text = view.occurrence == NULLTAG ? "" : text_attr(view.occurrence, attr_name);
  return 0;
}
static int read_seq_no(const LineView &view, LineValue *value) { return read_occurrence_text(view, "seq_no", value); }
static int read_occ_type(const LineView &view, LineValue *value) {
  return read_occurrence_text(view, "occ_type", value);
}
static int read_abs_occ_id(const LineView &view, LineValue *value) {
  return read_occurrence_text(view, "abs_occ_id", value);
}

/* Writes one value into the occurrence's pending state. */
static int write_occurrence(tag_t occurrence, const char *attr_name, const StoreValues &values) {
  int status = ps_begin_change(occurrence);
  return status == 0 ? ps_set_occurrence_values(occurrence, attr_name, values) : status;
}

/* A whole decimal number, or "" for no quantity; a quantity ends As
** Required, as PS_set_occurrence_qty does. */
static int write_quantity(tag_t occurrence, const std::string &text) {
  StoreValue qty;
  qty.is_null = false;
  qty.real = PS_no_quantity;
  if (!text.empty()) {
    char *end = nullptr;
    qty.real = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || (qty.real < 0 && qty.real != PS_no_quantity)) return VM_invalid_argument;
  }
  int status = write_occurrence(occurrence, "qty", {qty});
  return status == 0 ? ps_set_occurrence_values(occurrence, "qty_as_required", {value_of_number(0)}) : status;
}
static int write_seq_no(tag_t occurrence, const std::string &text) {
  return write_occurrence(occurrence, "seq_no", {value_of_text(text)});
}
static int write_occ_type(tag_t occurrence, const std::string &text) {
  if (!text.empty()) {
    tag_t occ_type = NULLTAG;
    if (int status = find_first_by_text("OccurrenceType", "name", text.c_str(), &occ_type)) return status;
    if (occ_type == NULLTAG) return VM_unknown_occurrence_type;
  }
  return write_occurrence(occurrence, "occ_type", {value_of_text(text)});
}
static int write_abs_occ_id(tag_t occurrence, const std::string &text) {
  return write_occurrence(occurrence, "abs_occ_id", {value_of_text(text)});
}

/* ---------- free properties ---------- */

/* The names of the free properties looked up in this process: a
** "bl_occ_" name the window does not derive, kept by its occurrence (or, in
** a context, by the absolute occurrence). Its attribute id follows the
** table's ids. */
static std::vector<std::string> g_free_attrs;

/* A free property's name: "bl_occ_", then lower-case letters, digits and
** "_", at most 64 characters in all. */
static bool is_free_attr_name(const std::string &name) {
  static const std::string prefix = "bl_occ_";
  if (name.size() <= prefix.size() || name.size() > 64 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

/* The value of a free property as its occurrence keeps it; "" when unset. */
static int occurrence_prop(tag_t occurrence, const std::string &name, std::string *value) {
  value->clear();
  StoreValues names, values;
  if (int status = store_get_by_name(occurrence, "prop_names", &names)) return status;
  if (int status = store_get_by_name(occurrence, "prop_values", &values)) return status;
  for (size_t i = 0; i < names.size() && i < values.size(); i++)
    if (!names[i].is_null && names[i].text == name) *value = values[i].text;
  return 0;
}

/* What a line shows for a writable attribute seen from its window's top:
** an override stored or pending for that context, else *value unchanged. */
static int context_value(tag_t line, const LineView &view, const std::string &name, std::string *value) {
  if (view.kind != BOM_CHILD_LINE) return 0;
  bool found = false;
  std::string override_value;
  if (int status = bom_context_read(view.window, g_windows[view.window].top_line, line, name, &found, &override_value))
    return status;
  if (found) *value = override_value;
  return 0;
}

static int read_free_attr(tag_t line, const LineView &view, const std::string &name, LineValue *value) {
  value->text.clear();
  if (view.kind != BOM_CHILD_LINE) return 0;
  if (int status = occurrence_prop(view.occurrence, name, &value->text)) return status;
  return context_value(line, view, name, &value->text);
}

/* Sets a free property in the occurrence's pending state ("" removes it). */
static int write_free_attr(tag_t occurrence, const std::string &name, const std::string &text) {
  StoreValues names, values, kept_names, kept_values;
  if (int status = store_get_by_name(occurrence, "prop_names", &names)) return status;
  if (int status = store_get_by_name(occurrence, "prop_values", &values)) return status;
  for (size_t i = 0; i < names.size() && i < values.size(); i++) {
    if (names[i].is_null || names[i].text == name) continue;
    kept_names.push_back(names[i]);
    kept_values.push_back(values[i]);
  }
  if (!text.empty()) {
    kept_names.push_back(value_of_text(name));
    kept_values.push_back(value_of_text(text));
  }
  int status = ps_begin_change(occurrence);
  if (status == 0) status = ps_set_occurrence_values(occurrence, "prop_names", kept_names);
  return status == 0 ? ps_set_occurrence_values(occurrence, "prop_values", kept_values) : status;
}

/* The line attributes by name; an attribute's id is its place here plus 1. */
static const LineAttr kLineAttrs[] = {
    {"bl_occurrence", BOM_attribute_mode_tag, read_occurrence, nullptr},
    {"bl_item", BOM_attribute_mode_tag, read_item, nullptr},
    {"bl_revision", BOM_attribute_mode_tag, read_revision, nullptr},
    {"bl_parent", BOM_attribute_mode_tag, read_parent, nullptr},
    {"bl_has_children", BOM_attribute_mode_logical, read_has_children, nullptr},
    {"bl_item_item_id", BOM_attribute_mode_string, read_item_id, nullptr},
    {"bl_item_object_name", BOM_attribute_mode_string, read_item_name, nullptr},
    {"bl_rev_item_revision_id", BOM_attribute_mode_string, read_rev_id, nullptr},
    {"bl_rev_object_type", BOM_attribute_mode_string, read_rev_type, nullptr},
    {"bl_line_name", BOM_attribute_mode_string, read_line_name, nullptr},
    {"bl_quantity", BOM_attribute_mode_double, read_quantity, write_quantity},
    {"bl_sequence_no", BOM_attribute_mode_string, read_seq_no, write_seq_no},
    {"bl_occ_type", BOM_attribute_mode_string, read_occ_type, write_occ_type},
    {"bl_abs_occ_id", BOM_attribute_mode_string, read_abs_occ_id, write_abs_occ_id},
};
static const int kLineAttrCount = (int)(sizeof kLineAttrs / sizeof kLineAttrs[0]);

static const LineAttr *line_attr(int attr_id) {
  return attr_id >= 1 && attr_id <= kLineAttrCount ? &kLineAttrs[attr_id - 1] : nullptr;
}

/* The free property of an attribute id; null for any other id. */
static const std::string *free_attr(int attr_id) {
  int index = attr_id - kLineAttrCount - 1;
  return index >= 0 && index < (int)g_free_attrs.size() ? &g_free_attrs[index] : nullptr;
}

/* The attributes a context may override: the free properties and the
** absolute occurrence id. */
static bool overridable(int attr_id) {
  const LineAttr *attr = line_attr(attr_id);
  return free_attr(attr_id) != nullptr || (attr != nullptr && std::string(attr->name) == "bl_abs_occ_id");
}

int BOM_line_look_up_attribute(const char *name, int *attr_id) {
  if (attr_id) *attr_id = 0;
  if (int status = need_store()) return status;
  if (int status = injected_failure("BOM_line_look_up_attribute")) return status;
  if (name == nullptr || attr_id == nullptr) return store_fail(VM_invalid_argument);
  for (int i = 0; i < kLineAttrCount; i++) {
    if (std::string(kLineAttrs[i].name) != name) continue;
    *attr_id = i + 1;
    return 0;
  }
  if (!is_free_attr_name(name)) return store_fail(VM_no_such_line_attribute);
  for (size_t i = 0; i < g_free_attrs.size(); i++) {
    if (g_free_attrs[i] != name) continue;
    *attr_id = kLineAttrCount + 1 + (int)i;
    return 0;
  }
  g_free_attrs.push_back(name);
  *attr_id = kLineAttrCount + (int)g_free_attrs.size();
  return 0;
}

int BOM_line_ask_attribute_mode(int attr_id, int *mode) {
  if (mode) *mode = 0;
  if (int status = need_store()) return status;
  const LineAttr *attr = line_attr(attr_id);
  if (attr == nullptr && free_attr(attr_id) == nullptr) return store_fail(VM_no_such_line_attribute);
  if (mode == nullptr) return store_fail(VM_invalid_argument);
  *mode = attr != nullptr ? attr->mode : BOM_attribute_mode_string;
  return 0;
}

/* Reads the attribute of the line; with a wanted mode, only an attribute
** of that mode (0: any). */
static int read_line_attr(tag_t line, int attr_id, int wanted_mode, int *mode, LineValue *value) {
  LineView view;
  if (int status = line_for_call(line, &view)) return status;
  const LineAttr *attr = line_attr(attr_id);
  const std::string *free_name = free_attr(attr_id);
  if (attr == nullptr && free_name == nullptr) return store_fail(VM_no_such_line_attribute);
  *mode = attr != nullptr ? attr->mode : BOM_attribute_mode_string;
  if (wanted_mode != 0 && *mode != wanted_mode) return store_fail(VM_wrong_attr_type);
  int status = free_name != nullptr ? read_free_attr(line, view, *free_name, value) : attr->read(view, value);
  if (status == 0 && free_name == nullptr && overridable(attr_id))
    status = context_value(line, view, attr->name, &value->text);
  return status == 0 ? 0 : store_fail(status);
}

/* The text of a value: tags by display name, logicals "1" or "0", numbers
** in their shortest form ("" for no quantity). */
static std::string value_as_text(int mode, const LineValue &value) {
  char buffer[64];
  switch (mode) {
    case BOM_attribute_mode_tag: return value.tag == NULLTAG ? "" : display_name(value.tag);
    case BOM_attribute_mode_logical: return value.flag ? "1" : "0";
    case BOM_attribute_mode_double:
      if (value.real == PS_no_quantity) return "";
      std::snprintf(buffer, sizeof buffer, "%.15g", value.real);
      return buffer;
    default: return value.text;
  }
}

/* The refusal of a call without its out argument. */
static int null_out() {
  int status = need_store();
  return status != 0 ? status : store_fail(VM_invalid_argument);
}

int BOM_line_ask_attribute_string(tag_t line, int attr_id, char **text) {
  if (text) *text = nullptr;
  if (int status = injected_failure("BOM_line_ask_attribute_string")) return status;
  if (text == nullptr) return null_out();
  int mode = 0;
  LineValue value;
  if (int status = read_line_attr(line, attr_id, 0, &mode, &value)) return status;
  *text = mem_text(value_as_text(mode, value));
  return 0;
}

int BOM_line_ask_attribute_int(tag_t line, int attr_id, int *number) {
  if (number) *number = 0;
  if (number == nullptr) return null_out();
  int mode = 0;
  LineValue value;
  if (int status = read_line_attr(line, attr_id, BOM_attribute_mode_int, &mode, &value)) return status;
  *number = (int)value.real;
  return 0;
}

int BOM_line_ask_attribute_double(tag_t line, int attr_id, double *number) {
  if (number) *number = 0.0;
  if (int status = injected_failure("BOM_line_ask_attribute_double")) return status;
  if (number == nullptr) return null_out();
  int mode = 0;
  LineValue value;
  if (int status = read_line_attr(line, attr_id, BOM_attribute_mode_double, &mode, &value)) return status;
  *number = value.real;
  return 0;
}

int BOM_line_ask_attribute_logical(tag_t line, int attr_id, logical *flag) {
  if (flag) *flag = FALSE;
  if (int status = injected_failure("BOM_line_ask_attribute_logical")) return status;
  if (flag == nullptr) return null_out();
  int mode = 0;
  LineValue value;
  if (int status = read_line_attr(line, attr_id, BOM_attribute_mode_logical, &mode, &value)) return status;
  *flag = value.flag ? TRUE : FALSE;
  return 0;
}

int BOM_line_ask_attribute_tag(tag_t line, int attr_id, tag_t *tag) {
  if (tag) *tag = NULLTAG;
  if (tag == nullptr) return null_out();
  int mode = 0;
  LineValue value;
  if (int status = read_line_attr(line, attr_id, BOM_attribute_mode_tag, &mode, &value)) return status;
  *tag = value.tag;
  return 0;
}

/* The occurrence of a child line whose attribute may be written: derived
** attributes refuse every write; while the window edits for a context
** (absocc_specific_edit_mode), only what a context may override. */
static int line_for_write(tag_t line, int attr_id, const LineAttr **attr, LineView *view) {
  if (int status = line_for_call(line, view)) return status;
  *attr = line_attr(attr_id);
  if (*attr == nullptr && free_attr(attr_id) == nullptr) return store_fail(VM_no_such_line_attribute);
  if ((*attr != nullptr && (*attr)->write == nullptr) || view->kind != BOM_CHILD_LINE)
    return store_fail(VM_read_only_line_attribute);
  if (bom_window_context_line(view->window) != NULLTAG && !overridable(attr_id))
    return store_fail(VM_not_overridable_in_context);
  return 0;
}

int BOM_line_set_attribute_string(tag_t line, int attr_id, const char *text) {
  const LineAttr *attr = nullptr;
  LineView view;
  if (int status = line_for_write(line, attr_id, &attr, &view)) return status;
  if (text == nullptr) return store_fail(VM_invalid_argument);
  std::string name = attr != nullptr ? attr->name : *free_attr(attr_id);
  tag_t context_line = bom_window_context_line(view.window);
  int status = 0;
  if (context_line != NULLTAG) {
    status = bom_context_write(view.window, context_line, line, name, text);
  } else {
    g_windows[view.window].shown_bvrs.insert(tag_attr(view.occurrence, "parent_bvr"));
    status = attr != nullptr ? attr->write(view.occurrence, text) : write_free_attr(view.occurrence, name, text);
  }
  return status == 0 ? 0 : store_fail(status);
}

/* No reference attribute of a line is written through it. */
int BOM_line_set_attribute_tag(tag_t line, int attr_id, tag_t value) {
  (void)value;
  const LineAttr *attr = nullptr;
  LineView view;
  if (int status = line_for_write(line, attr_id, &attr, &view)) return status;
  return store_fail(VM_wrong_attr_type);
}

int BOM_update_pse(tag_t bvr) {
  if (int status = need_store()) return status;
  return object_is_a(bvr, "PSBOMViewRevision") ? 0 : store_fail(VM_invalid_tag);
}

/* ---------- what other BOM_ calls ask of windows ---------- */

bool bom_window_exists(tag_t window) { return find_window(window) != nullptr; }

void bom_window_set_bill_of_process(tag_t window) {
  BomWindow *entry = find_window(window);
  if (entry != nullptr) entry->bill_of_process = true;
}

bool bom_window_is_bill_of_process(tag_t window) {
  BomWindow *entry = find_window(window);
  return entry != nullptr && entry->bill_of_process;
}

tag_t bom_window_top_line(tag_t window) {
  BomWindow *entry = find_window(window);
  return entry != nullptr ? entry->top_line : NULLTAG;
}

int bom_line_shows(tag_t line, BomLineShows *shows) {
  *shows = BomLineShows();
  LineView view;
  if (int status = resolve_line(line, &view)) return status;
  shows->window = view.window;
  shows->top = view.kind == BOM_TOP_LINE;
  shows->substitute = view.kind == BOM_SUBSTITUTE_LINE;
  shows->occurrence = view.occurrence;
  shows->item = view.item;
  shows->rev = view.rev;
  shows->bom_view = view.bom_view;
  return 0;
}

int bom_window_show_structure(tag_t window, tag_t rev, tag_t bom_view, tag_t *bvr) {
  *bvr = NULLTAG;
  if (find_window(window) == nullptr) return VM_invalid_tag;
  return show_bvr(window, rev, bom_view, bvr);
}

int bom_line_child_for(tag_t parent_line, tag_t occurrence, tag_t *line) {
  *line = NULLTAG;
  BomLine *parent = find_line(parent_line);
  if (parent == nullptr) return VM_invalid_tag;
  BomLine child;
  child.kind = BOM_CHILD_LINE;
  child.window = parent->window;
  child.parent = parent_line;
  child.occurrence = occurrence;
  return line_for(child.window, {parent_line, occurrence}, child, line);
}

tag_t bom_line_window(tag_t line) {
  BomLine *entry = find_line(line);
  return entry != nullptr ? entry->window : NULLTAG;
}

int bom_line_path(tag_t from_line, tag_t line, tag_t *from_rev, std::vector<tag_t> *path) {
  *from_rev = NULLTAG;
  path->clear();
  for (tag_t at = line; at != NULLTAG;) {
    LineView view;
    if (int status = resolve_line(at, &view)) return status;
    if (at == from_line) {
      *from_rev = view.rev;
      std::reverse(path->begin(), path->end());
      return 0;
    }
    if (view.kind != BOM_CHILD_LINE) break;
    path->push_back(view.occurrence);
    at = view.parent;
  }
  path->clear();
  return VM_line_not_in_context;
}

bool bom_window_shows_item(tag_t window, tag_t item) {
  BomWindow *entry = find_window(window);
  if (entry == nullptr || item == NULLTAG) return false;
  for (tag_t line : std::vector<tag_t>(entry->lines)) {
    LineView view;
    if (resolve_line(line, &view) == 0 && view.item == item) return true;
  }
  return false;
}

bool bom_window_items(tag_t window, std::vector<tag_t> *items) {
  items->clear();
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return false;
  for (tag_t line : std::vector<tag_t>(entry->lines)) {
    LineView view;
    if (resolve_line(line, &view) != 0 || view.item == NULLTAG) continue;
    if (std::find(items->begin(), items->end(), view.item) == items->end()) items->push_back(view.item);
  }
  return true;
}

/* ---------- modular options and conditions ---------- */

/* The option name of a definition text: the text between its first two
** single quotes. False for a text without one, with an unclosed single or
** double quote, or too long to keep. The text is data: nothing in it is
** evaluated. */
static bool option_name_of(const char *definition, std::string *name) {
  std::string text = definition;
  if (text.size() > 1024) return false;
  size_t open = text.find('\'');
  size_t close = open == std::string::npos ? open : text.find('\'', open + 1);
  if (close == std::string::npos || close == open + 1 || close - open - 1 > 32) return false;
  size_t double_quotes = 0;
  for (char c : text) double_quotes += c == '"';
  if (double_quotes % 2 != 0) return false;
  *name = text.substr(open + 1, close - open - 1);
  return true;
}

/* The modular options of the item as the window sees them: stored ones not
** deleted in it, then those it defined anew, oldest first. */
static int module_options(const BomWindow &window, tag_t item, std::vector<tag_t> *options) {
  options->clear();
  std::vector<tag_t> stored;
  if (int status = find_all_by_ref("ModularOption", "item", item, &stored)) return status;
  for (tag_t option : stored)
    if (window.option_deletes.count(option) == 0) options->push_back(option);
  for (tag_t option : window.option_edits)
    if (store_load_state(option).is_new && tag_attr(option, "item") == item) options->push_back(option);
  return 0;
}

/* The item of a module id, which the window must show. */
static int module_item(tag_t window, const char *module_item_id, tag_t *item) {
  *item = NULLTAG;
  if (module_item_id == nullptr) return VM_invalid_argument;
  if (int status = find_first_by_text("Item", "item_id", module_item_id, item)) return status;
  return bom_window_shows_item(window, *item) ? 0 : VM_option_not_shown;
}

int BOM_module_ask_option_handle(tag_t window, const char *module_item_id, const char *option, int *handle) {
  if (handle) *handle = 0;
  if (int status = injected_failure("BOM_module_ask_option_handle")) return status;
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  if (option == nullptr || handle == nullptr) return store_fail(VM_invalid_argument);
  tag_t item = NULLTAG;
  std::vector<tag_t> options;
  if (int status = module_item(window, module_item_id, &item)) return store_fail(status);
  if (int status = module_options(*entry, item, &options)) return store_fail(status);
  for (tag_t found : options) {
    if (text_attr(found, "name") != option) continue;
    *handle = (int)found;
    break;
  }
  return 0;
}

int BOM_module_list_options(tag_t window, const char *module_item_id, int *n, int **handles) {
  if (n) *n = 0;
  if (handles) *handles = nullptr;
  if (int status = injected_failure("BOM_module_list_options")) return status;
  if (int status = need_store()) return status;
  BomWindow *entry = find_window(window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  if (n == nullptr || handles == nullptr) return store_fail(VM_invalid_argument);
  tag_t item = NULLTAG;
  std::vector<tag_t> options;
  if (int status = module_item(window, module_item_id, &item)) return store_fail(status);
  if (int status = module_options(*entry, item, &options)) return store_fail(status);
  std::vector<int> found(options.begin(), options.end());
  *n = (int)found.size();
  *handles = mem_array(found);
  return 0;
}

int BOM_module_ask_option_text(int handle, char **text) {
  if (text) *text = nullptr;
  if (int status = need_store()) return status;
  if (text == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a((tag_t)handle, "ModularOption")) return store_fail(VM_invalid_tag);
  *text = mem_text(text_attr((tag_t)handle, "definition"));
  return 0;
}

int BOM_line_define_option(tag_t line, const char *definition) {
  LineView view;
  if (int status = line_for_call(line, &view)) return status;
  if (definition == nullptr || view.kind == BOM_SUBSTITUTE_LINE) return store_fail(VM_invalid_argument);
  std::string name;
  if (!option_name_of(definition, &name)) return store_fail(VM_bad_option_definition);
  BomWindow &window = g_windows[view.window];
  std::vector<tag_t> options;
  if (int status = module_options(window, view.item, &options)) return store_fail(status);
  tag_t option = NULLTAG;
  for (tag_t found : options)
    if (text_attr(found, "name") == name) option = found;
  tag_t class_id = store_find_class("ModularOption");
  int status = 0;
  if (option == NULLTAG) {
    status = store_create_instance(class_id, &option);
    if (status == 0) status = store_set(option, store_find_attr(class_id, "item"), {value_of_number(view.item)});
    if (status == 0) status = store_set(option, store_find_attr(class_id, "name"), {value_of_text(name)});
  } else if (!store_load_state(option).locked && !store_load_state(option).is_new) {
    status = store_load(option, NULLTAG, POM_modify_lock);
  }
  if (status == 0) status = store_set(option, store_find_attr(class_id, "definition"), {value_of_text(definition)});
  if (status != 0) {
    if (option != NULLTAG && window.option_edits.count(option) == 0) store_unload(option);
    return store_fail(status);
  }
  window.option_edits.insert(option);
  return 0;
}

int BOM_line_delete_option(tag_t line, int handle) {
  if (int status = injected_failure("BOM_line_delete_option")) return status;
  LineView view;
  if (int status = line_for_call(line, &view)) return status;
  tag_t option = (tag_t)handle;
  if (!object_is_a(option, "ModularOption") || tag_attr(option, "item") != view.item) return store_fail(VM_invalid_tag);
  BomWindow &window = g_windows[view.window];
  bool is_new = store_load_state(option).is_new;
  if (window.option_edits.erase(option) != 0 || is_new) store_unload(option);
  if (!is_new) window.option_deletes.insert(option);
  return 0;
}

int BOM_line_set_mvl_condition(tag_t line, const char *condition) {
  LineView view;
  if (int status = line_for_call(line, &view)) return status;
  if (condition == nullptr || view.kind != BOM_CHILD_LINE) return store_fail(VM_invalid_argument);
  g_windows[view.window].shown_bvrs.insert(tag_attr(view.occurrence, "parent_bvr"));
  int status = write_occurrence(view.occurrence, "mvl_condition", {value_of_text(condition)});
  return status == 0 ? 0 : store_fail(status);
}
