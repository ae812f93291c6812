/*
** PS_: product structure: BOM view types, BOM views of items, BOM view
** revisions of revisions and their occurrences.
**
** Creating a BOM view needs the item, creating a BOM view revision the
** revision, and switching or emptying a BOM view revision that BOM view
** revision, to be new or locked by the session (a lock that only a user
** with write access, at the owning site, gets). New BOM views and BOM view
** revisions are stored by AOM_save; deleting an occurrence commits at once.
*/
#ifndef VELMORA_PS_H
#define VELMORA_PS_H

#include "velmora/types.h"

/* The view type of exactly that name (letter case counts); NULLTAG, with
** status 0 and nothing on the error stack, when there is none. */
int PS_find_view_type(const char *name, tag_t *view_type);
/* The site's default view type; refused with VM_no_default_view_type when
** the site has none. */
int PS_ask_default_view_type(tag_t *view_type);
/* The name of a view type (a MEM text). */
int PS_ask_view_type_name(tag_t view_type, char **name);

/* The BOM view of a BOM view revision, and the view type of a BOM view. */
int PS_ask_bom_view_of_bvr(tag_t bvr, tag_t *bom_view);
int PS_ask_bom_view_type(tag_t bom_view, tag_t *view_type);
/* A new BOM view of the view type for the item. */
int PS_create_bom_view(tag_t view_type, const char *name, const char *desc, tag_t item, tag_t *bom_view);
/* A new BOM view revision of the BOM view (of the revision's item) for the
** revision; a revision holds one per BOM view. */
int PS_create_bvr(tag_t bom_view, const char *name, const char *desc, logical precise, tag_t rev, tag_t *bvr);
int PS_ask_is_bvr_precise(tag_t bvr, logical *precise);
int PS_set_bvr_precise(tag_t bvr);
int PS_set_bvr_imprecise(tag_t bvr);
/* The stored occurrences of a BOM view revision in creation order (MEM). */
int PS_list_occurrences_of_bvr(tag_t bvr, int *n, tag_t **occurrences);
/* Deletes one occurrence of the BOM view revision; refused with
** POM_inst_referenced while another object refers to it. */
int PS_delete_occurrence(tag_t bvr, tag_t occurrence);

#endif
