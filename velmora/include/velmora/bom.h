/*
** BOM_: BOM windows and their lines.
**
** A window is a runtime object of the session showing one product
** structure: a top line for a revision and its BOM view, and below each
** line one child line per occurrence of the line's BOM view revision (the
** revision's BOM view revision of the line's BOM view), in the order the
** occurrences were made; substitutes are never child lines. An imprecise
** occurrence shows the revision of its child item that the window's
** revision rule configures, a precise one its own child revision. Windows
** read the store and the session's pending changes as they are, so direct
** changes through PS_ show at once.
**
** Edits through a window (lines added, cut, replaced, attributes written)
** are pending changes of the occurrences (see ps.h): BOM_save_window
** stores them, which needs WRITE access to each BOM view revision changed;
** BOM_close_window drops the unsaved ones. A line added makes its
** occurrence at once, seen by PS_ calls. Windows and lines die with the
** session.
*/
#ifndef VELMORA_BOM_H
#define VELMORA_BOM_H

#include "velmora/types.h"

/* Value types of line attributes (BOM_line_ask_attribute_mode); any other
** value would be read as text. */
#define BOM_attribute_mode_string 1
#define BOM_attribute_mode_logical 2
#define BOM_attribute_mode_int 3
#define BOM_attribute_mode_tag 4
#define BOM_attribute_mode_double 5

/* A new window: no top line, revision rule "Latest Working", lines packed,
** substitutes shown. */
int BOM_create_window(tag_t *window);
/* Destroys the window and its lines, dropping its unsaved edits. */
int BOM_close_window(tag_t window);
int BOM_set_window_pack_all(tag_t window, logical pack);
int BOM_window_hide_substitutes(tag_t window);
/* The top line of the window, replacing any earlier one: a revision (the
** item, when given, must be the revision's) or an item alone, whose
** revision the window's rule picks; the BOM view must be one of the item's
** (NULLTAG: the item's BOM view of the site's default view type, if any). */
int BOM_set_window_top_line(tag_t window, tag_t item, tag_t rev, tag_t bom_view, tag_t *top_line);
int BOM_set_window_config_rule(tag_t window, tag_t rule);
int BOM_ask_window_config_rule(tag_t window, tag_t *rule);
/* Stores the window's pending edits, one BOM view revision at a time; the
** first refusal ends the save. */
int BOM_save_window(tag_t window);
/* Forgets lines whose occurrence no longer exists; edits stay pending. */
int BOM_refresh_window(tag_t window);

/* The child lines of a line (MEM array); the same occurrence gives the
** same line while the window is open. */
int BOM_line_ask_child_lines(tag_t line, int *n, tag_t **children);
/* The lines of a child line's substitutes (MEM array); cutting one removes
** that substitute. */
int BOM_line_list_substitutes(tag_t line, int *n, tag_t **substitute_lines);
/* A new child line, and with it a new occurrence of the parent line's BOM
** view revision: a revision in a precise one, an item in an imprecise one
** (a revision given there stands for its item); the BOM view is the
** child's or NULLTAG. */
int BOM_line_add(tag_t parent, tag_t item, tag_t rev, tag_t bom_view, tag_t *new_line);
/* Removes a child line's occurrence (a substitute line's substitute). */
int BOM_line_cut(tag_t line);
/* The child line's occurrence names another child, keeping its data. */
int BOM_line_replace(tag_t line, tag_t item, tag_t rev, tag_t bom_view);

/* Line attributes by name; an unknown name is refused. The derived ones
** (bl_occurrence, bl_item, bl_revision, bl_parent, bl_has_children,
** bl_item_item_id, bl_item_object_name, bl_rev_item_revision_id,
** bl_rev_object_type, bl_line_name) are read-only; bl_quantity,
** bl_sequence_no, bl_occ_type and bl_abs_occ_id are the occurrence's data. */
int BOM_line_look_up_attribute(const char *name, int *attr_id);
int BOM_line_ask_attribute_mode(int attr_id, int *mode);
/* Any attribute as text: objects by display name, logicals "1"/"0",
** numbers in their shortest form, "" for no quantity. */
int BOM_line_ask_attribute_string(tag_t line, int attr_id, char **text);
/* The typed reads refuse an attribute of another mode. */
int BOM_line_ask_attribute_int(tag_t line, int attr_id, int *number);
int BOM_line_ask_attribute_double(tag_t line, int attr_id, double *number);
int BOM_line_ask_attribute_logical(tag_t line, int attr_id, logical *flag);
int BOM_line_ask_attribute_tag(tag_t line, int attr_id, tag_t *tag);
/* Pending writes of a child line's occurrence data; a number as a whole
** decimal text ("" no quantity), an occurrence type by its name. */
int BOM_line_set_attribute_string(tag_t line, int attr_id, const char *text);
int BOM_line_set_attribute_tag(tag_t line, int attr_id, tag_t value);

/* Lets open windows catch up with direct changes to the BOM view revision;
** windows here read the store live, so it only checks its argument. */
int BOM_update_pse(tag_t bvr);

#endif
