/*
** What the BOM_ variant calls (bom_variants.cpp) need of the windows and
** lines that bom.cpp keeps; nothing outside velmora/src includes this.
*/
#ifndef VELMORA_BOM_INTERNAL_H
#define VELMORA_BOM_INTERNAL_H

#include <map>
#include <string>
#include <vector>

#include "velmora/types.h"

/* True when the tag is an open window of this session. */
bool bom_window_exists(tag_t window);
/* True when the window shows the item: its top line's item, or the item of
** a line the window has listed. */
bool bom_window_shows_item(tag_t window, tag_t item);
/* The items the window's lines show, each once, the top line's first;
** false for a tag that is no open window. */
bool bom_window_items(tag_t window, std::vector<tag_t> *items);
/* The option values set in the window's variant rule (option -> value
** index); a status for a tag that is no open window. */
int bom_window_rule_values(tag_t window, std::map<tag_t, int> *values);

/* Deleting legacy options and expression blocks (POM_delete_instances,
** AOM_delete): true when the objects hold one. */
bool variant_delete_takes_parts(const std::vector<tag_t> &objects);
/* Deletes the objects in one change with what belongs to them (an option's
** revision, declaration and rules, a block's expressions, each with its
** condition), taking them out of the blocks and revisions that stay (WRITE
** access to those). Refused (store status, not pushed) while anything
** else refers to them, such as a condition that names the option. */
int variant_delete_with_parts(const std::vector<tag_t> &objects);
/* True for an option that this session deleted. */
bool variant_option_deleted(tag_t object);

/* The window of a line; NULLTAG for a tag that is no line. */
tag_t bom_line_window(tag_t line);
/* The revision of from_line and the occurrences from it (not included) down
** to the line; VM_line_not_in_context when the line is not below it. */
int bom_line_path(tag_t from_line, tag_t line, tag_t *from_rev, std::vector<tag_t> *path);

/* ---- publish links waiting for their source (bom_links.cpp) ---- */

/* Stores the window's publish links whose new source occurrence is stored
** now, and drops those whose source was dropped; a status of
** error_codes.h, not pushed. */
int bom_links_store_waiting(tag_t window);
/* Drops the window's publish links still waiting for their source. */
void bom_links_drop_waiting(tag_t window);

/* ---- window properties and in-context overrides (bom_context.cpp) ---- */

/* The named properties of a window: "icm_flag", "absocc_specific_edit_mode"
** (logical), "incr_change_rev", "absocc_ctxtline" (tag). The calls push
** their own failure. */
int bom_window_set_logical(tag_t window, const char *name, logical value);
int bom_window_set_tag(tag_t window, const char *name, tag_t value);
int bom_window_ask_logical(tag_t window, const char *name, logical *value);
int bom_window_ask_tag(tag_t window, const char *name, tag_t *value);
/* The context line while the window edits for a context (both properties
** set), else NULLTAG. */
tag_t bom_window_context_line(tag_t window);
/* A pending override of the line's attribute as seen from the context
** line; a status of error_codes.h, not pushed. */
int bom_context_write(tag_t window, tag_t context_line, tag_t line, const std::string &name, const std::string &value);
/* The override of the attribute the line shows from the context line:
** pending in the window, else stored; *found false when there is none. */
int bom_context_read(tag_t window, tag_t context_line, tag_t line, const std::string &name, bool *found,
                     std::string *value);
/* Stores the window's pending overrides (WRITE access to each context
** revision, at this site) in one transaction; not pushed. */
int bom_context_save(tag_t window);
/* Forgets the window's properties and pending overrides. */
void bom_context_drop(tag_t window);

/* ---- bill-of-process windows ---- */

/* Marks an open window as a bill-of-process window: its top line must be a
** process revision, and it keeps the consumptions of me_bop.cpp. */
void bom_window_set_bill_of_process(tag_t window);
bool bom_window_is_bill_of_process(tag_t window);
/* The window's top line; NULLTAG when the tag is no open window or the
** window has none. */
tag_t bom_window_top_line(tag_t window);

/* What a line shows now. */
struct BomLineShows {
  tag_t window = NULLTAG;
  bool top = false, substitute = false;
  tag_t occurrence = NULLTAG; /* NULLTAG on the top line */
  tag_t item = NULLTAG, rev = NULLTAG, bom_view = NULLTAG;
};
/* A status of error_codes.h, not pushed (VM_line_gone for a line whose
** occurrence left its window). */
int bom_line_shows(tag_t line, BomLineShows *shows);
/* The BOM view revision of the revision and BOM view, from now on one the
** window shows (saved and dropped with it); NULLTAG when there is none. */
int bom_window_show_structure(tag_t window, tag_t rev, tag_t bom_view, tag_t *bvr);
/* The child line of the parent line for one of the occurrences of the
** parent's structure, made once. */
int bom_line_child_for(tag_t parent_line, tag_t occurrence, tag_t *line);
/* The save of a window's structures, options and in-context overrides,
** each structure in its own change; a status, not pushed. */
int bom_store_window_edits(tag_t window);

/* (me_bop.cpp) True for a revision a bill-of-process window may show. */
bool bop_is_process_revision(tag_t rev);
/* (me_bop.cpp) BOM_save_window of a bill-of-process window: what its
** consumptions made and linked and every structure edit, in one
** transaction; the failure pushed. */
int bop_save_window(tag_t window);
/* (me_bop.cpp) Drops what the window made for its consumptions and did not
** store; called when the window closes. */
void bop_drop_window(tag_t window);

#endif
