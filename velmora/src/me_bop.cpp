/*
** The bill of process: bill-of-process windows, consumptions and
** appearance path nodes.
**
** A bill-of-process window is a BOM window (bom.cpp) whose top line is a
** process, operation or work area revision; its child lines are the
** occurrences of the process structure, configured, packed and filtered as
** in any BOM window. BOM_line_assign_child_line makes a consumption under a
** line of it: a pending occurrence of that line's structure (made, with
** its BOM view, when the line's revision has none) whose child is what the
** consumed line shows, with the occurrence type and the consumed object.
** BOP_line_link_to_appearance points the consumption at the appearance
** path node of the consumed line: the node of a window's top revision and
** the occurrences down to the line, one node per path, made on the first
** ask and stored with the first consumption that links it. BOM_save_window
** stores all of a bill-of-process window's edits in one transaction;
** closing the window unsaved drops them.
**
** State: g_bop, per open bill-of-process window, the structures its
** consumptions made or changed and the nodes they link; written by the
** calls below, dropped by bom.cpp when the window closes. A save that
** fails after it began to write drops the window's consumptions.
*/
#include "velmora/bop.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "bom_internal.h"
#include "item_internal.h"
#include "ps_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/me.h"
#include "velmora/ps.h"

/* A structure a consumption made: the BOM view revision, and the BOM view
** when that was made too (else NULLTAG). */
struct MadeStructure {
  tag_t bom_view = NULLTAG;
  tag_t bvr = NULLTAG;
};

struct BopEdits {
  std::vector<MadeStructure> made;
  std::set<tag_t> structures; /* BOM view revisions the window's consumptions changed */
  std::set<tag_t> nodes;      /* appearance path nodes they link */
};

static std::map<tag_t, BopEdits> g_bop;

/* The nodes made in this session and not stored yet, by path key; an entry
** counts only while its node is still such a node of that key. */
static std::map<std::string, tag_t> g_new_nodes;

/* The revisions a bill-of-process window shows from. */
static const char *const kProcessRevisionClasses[] = {"MEProcessRevision", "MEOPRevision", "MEWorkareaRevision"};

bool bop_is_process_revision(tag_t rev) {
  for (const char *class_name : kProcessRevisionClasses)
    if (object_is_a(rev, class_name)) return true;
  return false;
}

/* ---------- windows ---------- */

int ME_create_bop_window(tag_t *window) {
  if (int status = injected_failure("ME_create_bop_window")) return status;
  if (int status = BOM_create_window(window)) return status;
  bom_window_set_bill_of_process(*window);
  g_bop[*window] = BopEdits();
  return 0;
}

int ME_close_bop_window(tag_t window) {
  if (int status = need_store()) return status;
  if (!bom_window_is_bill_of_process(window)) return store_fail(VM_not_a_bop_window);
  return BOM_close_window(window);
}

/* Drops the window's consumptions: their pending occurrences, the
** structures made for them and, given, the objects saved with them. */
static void drop_consumptions(BopEdits *edits, const std::vector<tag_t> &saved) {
  for (tag_t bvr : edits->structures) ps_drop_pending(bvr);
  for (const MadeStructure &made : edits->made) {
    for (tag_t object : {made.bvr, made.bom_view})
      if (object != NULLTAG && store_load_state(object).is_new) store_unload(object);
  }
  for (tag_t object : saved) store_unload(object);
  *edits = BopEdits();
}

int bop_save_window(tag_t window) {
  BopEdits &edits = g_bop[window];
  /* what the occurrences refer to is stored first */
  std::vector<tag_t> first;
  for (const MadeStructure &made : edits.made)
    if (made.bom_view != NULLTAG && store_load_state(made.bom_view).is_new && ps_has_pending(made.bvr))
      first.push_back(made.bom_view);
  for (tag_t node : edits.nodes)
    if (store_load_state(node).is_new) first.push_back(node);
  StoreTransaction tx;
  if (!tx.ok()) return store_fail(VM_store_error);
  int status = first.empty() ? 0 : store_save_objects(first, false);
  if (status != 0) return store_fail(status); /* nothing written: all stays pending */
  status = bom_store_window_edits(window);
  if (status == 0) status = tx.commit();
  if (status != 0) {
    /* rolled back: the copies saved first are no longer what the store
    ** holds, so the consumptions that need them go too */
    drop_consumptions(&edits, first);
    return store_fail(status);
  }
  std::vector<MadeStructure> pending;
  for (const MadeStructure &made : edits.made)
    if (store_load_state(made.bvr).is_new) pending.push_back(made);
  edits.made = pending;
  edits.structures.clear();
  edits.nodes.clear();
  return 0;
}

void bop_drop_window(tag_t window) {
  auto entry = g_bop.find(window);
  if (entry == g_bop.end()) return;
  drop_consumptions(&entry->second, {});
  g_bop.erase(entry);
}

/* ---------- consumptions ---------- */

/* The view type of the window's process structure: its top line's, else
** the site's default; the failure pushed. */
static int structure_view_type(tag_t window, tag_t *view_type) {
  *view_type = NULLTAG;
  BomLineShows top;
  if (bom_line_shows(bom_window_top_line(window), &top) == 0 && top.bom_view != NULLTAG)
    *view_type = tag_attr(top.bom_view, "view_type");
  return *view_type != NULLTAG ? 0 : PS_ask_default_view_type(view_type);
}

/* A new object of the class with the values, recorded in the window's made
** structures by the caller; discarded when a value is refused. */
static int make_object(const char *class_name, const std::vector<std::pair<const char *, StoreValue>> &values,
                       tag_t *object) {
  int status = store_create_instance(store_find_class(class_name), object);
  if (status == 0) status = set_values(*object, values);
  if (status != 0 && *object != NULLTAG) {
    store_unload(*object);
    *object = NULLTAG;
  }
  return status;
}

/* The structure the line's consumptions go into: its revision's BOM view
** revision, made (unsaved, with its BOM view when the item has none of the
** process structure's view type) when there is none; WRITE access to the
** revision, at this site, is needed for that. The failure pushed. */
static int consuming_structure(const BomLineShows &line, tag_t *bvr) {
  *bvr = NULLTAG;
  if (line.rev == NULLTAG) return store_fail(VM_no_top_line);
  if (int status = bom_window_show_structure(line.window, line.rev, line.bom_view, bvr)) return store_fail(status);
  if (*bvr != NULLTAG) return 0;
  if (tag_attr(line.rev, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
  if (!session_may_write(line.rev)) return store_fail(VM_no_privilege);
  MadeStructure made;
  std::string item_id = text_attr(line.item, "item_id");
  tag_t bom_view = line.bom_view;
  if (bom_view == NULLTAG) {
    tag_t view_type = NULLTAG;
    if (int status = structure_view_type(line.window, &view_type)) return status;
    int status = make_object("PSBOMView",
                             {{"item", value_of_number(line.item)},
                              {"view_type", value_of_number(view_type)},
                              {"object_type", value_of_text("PSBOMView")},
                              {"object_name", value_of_text(item_id)}},
                             &made.bom_view);
    if (status != 0) return store_fail(status);
    bom_view = made.bom_view;
  }
  int status = make_object("PSBOMViewRevision",
                           {{"bom_view", value_of_number(bom_view)},
                            {"revision", value_of_number(line.rev)},
                            {"precise", value_of_number(0)},
                            {"object_type", value_of_text("PSBOMViewRevision")},
                            {"object_name", value_of_text(item_id + "/" + text_attr(line.rev, "item_revision_id"))}},
                           &made.bvr);
  if (status == 0) status = bom_window_show_structure(line.window, line.rev, bom_view, bvr);
  if (status == 0 && *bvr != made.bvr) status = VM_store_error;
  if (status != 0) {
    for (tag_t object : {made.bvr, made.bom_view})
      if (object != NULLTAG) store_unload(object);
    *bvr = NULLTAG;
    return store_fail(status);
  }
  g_bop[line.window].made.push_back(made);
  return 0;
}

int BOM_line_assign_child_line(tag_t parent_line, tag_t source_line, const char *occ_type, tag_t *new_line) {
  if (new_line) *new_line = NULLTAG;
  if (int status = need_store()) return status;
  if (new_line == nullptr) return store_fail(VM_invalid_argument);
  BomLineShows parent, source;
  if (int status = bom_line_shows(parent_line, &parent)) return store_fail(status);
  if (int status = bom_line_shows(source_line, &source)) return store_fail(status);
  if (!bom_window_is_bill_of_process(parent.window)) return store_fail(VM_not_a_bop_window);
  if (parent.substitute || source.substitute || source.item == NULLTAG) return store_fail(VM_invalid_argument);
  tag_t type = NULLTAG;
  if (occ_type != nullptr && *occ_type != '\0') {
    if (int status = PS_find_occurrence_type(occ_type, &type)) return status;
  }
  if (type == NULLTAG) return store_fail(VM_unknown_occurrence_type);

  tag_t bvr = NULLTAG;
  if (int status = consuming_structure(parent, &bvr)) return status;
  tag_t occurrence = NULLTAG;
  tag_t consumed = source.rev != NULLTAG ? source.rev : source.item;
  int status = ps_new_occurrence(bvr, source.item, source.rev, NULLTAG, &occurrence);
  if (status == 0) status = ps_set_occurrence_values(occurrence, "occ_type", {value_of_text(occ_type)});
  if (status == 0) status = ps_set_occurrence_values(occurrence, "consumed_object", {value_of_number(consumed)});
  if (status == 0) status = bom_line_child_for(parent_line, occurrence, new_line);
  if (status != 0) {
    if (occurrence != NULLTAG) store_unload(occurrence);
    *new_line = NULLTAG;
    return store_fail(status);
  }
  g_bop[parent.window].structures.insert(bvr);
  return 0;
}

/* ---------- appearance path nodes ---------- */

/* The text that names a path: the context revision's tag and the
** occurrences' tags, which stay the same across sessions. */
static std::string path_key(tag_t context_rev, const std::vector<tag_t> &path) {
  std::string key = std::to_string(context_rev) + ":";
  for (size_t i = 0; i < path.size(); i++) key += (i > 0 ? "/" : "") + std::to_string(path[i]);
  return key;
}

/* The node of the path: stored, or made in this session and not stored
** yet; NULLTAG when there is none. */
static int find_node(const std::string &key, tag_t *node) {
  if (int status = find_first_by_text("AppearanceNode", "path_key", key.c_str(), node)) return status;
  if (*node != NULLTAG) return 0;
  auto made = g_new_nodes.find(key);
  if (made == g_new_nodes.end()) return 0;
  if (store_load_state(made->second).is_new && object_is_a(made->second, "AppearanceNode") &&
      text_attr(made->second, "path_key") == key) {
    *node = made->second;
  } else {
    g_new_nodes.erase(made); /* stored, dropped or gone with its session */
  }
  return 0;
}

int ME_get_meapprpathnode_from_bomline(tag_t line, tag_t *apn) {
  if (apn) *apn = NULLTAG;
  if (int status = need_store()) return status;
  if (apn == nullptr) return store_fail(VM_invalid_argument);
  tag_t window = bom_line_window(line);
  if (window == NULLTAG) return store_fail(VM_invalid_tag);
  tag_t context_rev = NULLTAG;
  std::vector<tag_t> path;
  if (int status = bom_line_path(bom_window_top_line(window), line, &context_rev, &path)) return store_fail(status);
  std::string key = path_key(context_rev, path);
  tag_t node = NULLTAG;
  if (int status = find_node(key, &node)) return store_fail(status);
  if (node == NULLTAG) {
    int status = make_object("AppearanceNode",
                             {{"context_rev", value_of_number(context_rev)}, {"path_key", value_of_text(key)}}, &node);
    if (status == 0)
      status = store_set(node, store_find_attr(store_find_class("AppearanceNode"), "occ_path"), values_of_tags(path));
    if (status != 0) {
      if (node != NULLTAG) store_unload(node);
      return store_fail(status);
    }
    g_new_nodes[key] = node;
  }
  *apn = node;
  return 0;
}

int BOP_line_link_to_appearance(tag_t bop_line, tag_t apn, logical flag) {
  (void)flag; /* the link is always made */
  if (int status = need_store()) return status;
  if (int status = injected_failure("BOP_line_link_to_appearance")) return status;
  BomLineShows line;
  if (int status = bom_line_shows(bop_line, &line)) return store_fail(status);
  if (!bom_window_is_bill_of_process(line.window)) return store_fail(VM_not_a_bop_window);
  if (line.top || line.substitute) return store_fail(VM_invalid_argument);
  if (!object_is_a(apn, "AppearanceNode")) return store_fail(VM_invalid_tag);
  int status = ps_begin_change(line.occurrence);
  if (status == 0) status = ps_set_occurrence_values(line.occurrence, "appearance", {value_of_number(apn)});
  if (status != 0) return store_fail(status);
  g_bop[line.window].structures.insert(tag_attr(line.occurrence, "parent_bvr"));
  g_bop[line.window].nodes.insert(apn);
  return 0;
}
