/*
** BOM_: BOM windows and their lines.
**
** A window is a runtime object of the session showing one product
** structure: a top line for a revision and its BOM view, and below each
** line one child line per occurrence of the line's BOM view revision (the
** revision's BOM view revision of the line's BOM view). An imprecise
** occurrence shows the revision of its child item that the window's
** revision rule configures, a precise one its own child revision. Windows
** read the store as it is, so direct changes through PS_ show at once.
** Windows and lines die with the session.
*/
#ifndef VELMORA_BOM_H
#define VELMORA_BOM_H

#include "velmora/types.h"

/* A new window: no top line, revision rule "Latest Working", lines packed,
** substitutes shown. */
int BOM_create_window(tag_t *window);
/* Destroys the window and its lines. */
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
/* The child lines of a line, in the order of its occurrences (MEM array);
** the same occurrence gives the same line while the window is open. */
int BOM_line_ask_child_lines(tag_t line, int *n, tag_t **children);
/* Lets open windows catch up with direct changes to the BOM view revision;
** windows here read the store live, so it only checks its argument. */
int BOM_update_pse(tag_t bvr);

#endif
