/*
** PS_: product structure: BOM view types, BOM views of items, BOM view
** revisions of revisions and their occurrences.
**
** Creating a BOM view needs the item, creating a BOM view revision the
** revision, and switching or emptying a BOM view revision that BOM view
** revision, to be new or locked by the session (a lock that only a user
** with write access, at the owning site, gets). New BOM views and BOM view
** revisions are stored by AOM_save; deleting an occurrence commits at once.
**
** Occurrences and their data are the content of their BOM view revision.
** Making an occurrence and changing its data (quantity, type, sequence
** number, notes, substitutes) are pending changes of the session, seen at
** once by every PS_ and BOM_ call of the session; AOM_save of the BOM view
** revision (or BOM_save_window of a window showing it) stores them, which
** needs WRITE access to the BOM view revision at its owning site.
** AOM_refresh or AOM_unload of the BOM view revision, and closing such a
** window, drop them. A stored occurrence being changed is held locked
** against other sessions until then.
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
/* n new occurrences of the child (a revision for a precise BOM view
** revision, an item for an imprecise one; the child's BOM view or NULLTAG),
** as a MEM array; no quantity, no type. */
int PS_create_occurrences(tag_t bvr, tag_t child, tag_t child_bv, int n, tag_t **occurrences);
/* Deletes one occurrence of the BOM view revision; refused with
** POM_inst_referenced while another object refers to it. */
int PS_delete_occurrence(tag_t bvr, tag_t occurrence);

/* ---- occurrence data ---- */

/* The flag of PS_set_occurrence_flag that marks the quantity As Required. */
#define PS_qty_as_required 1
/* The quantity of an occurrence that has none. */
#define PS_no_quantity (-1.0)

/* Sets the quantity (PS_no_quantity: none; no other negative value), which
** ends an As Required marking. */
int PS_set_occurrence_qty(tag_t bvr, tag_t occurrence, double qty);
/* Marks the quantity As Required (PS_qty_as_required, the only flag). */
int PS_set_occurrence_flag(tag_t bvr, tag_t occurrence, int flag);
/* The occurrence type of exactly that name; NULLTAG and 0 when none. */
int PS_find_occurrence_type(const char *name, tag_t *occ_type);
/* Its name (a MEM text). */
int PS_ask_occurrence_type_name(tag_t occ_type, char **name);
/* Sets the occurrence type by its name; "" clears it. */
int PS_set_occurrence_type(tag_t bvr, tag_t occurrence, const char *name);
/* Sets the sequence number; "" clears it. */
int PS_set_seq_no(tag_t bvr, tag_t occurrence, const char *seq_no);
/* The note type of exactly that name; PS_note_type_not_found when none. */
int PS_find_note_type(const char *name, tag_t *note_type);
/* Sets the occurrence's note of the type, making or replacing it. */
int PS_set_occurrence_note_text(tag_t bvr, tag_t occurrence, tag_t note_type, const char *text);
/* Removes it; PS_occurrence_note_not_found when the occurrence has none. */
int PS_delete_occurrence_note(tag_t bvr, tag_t occurrence, tag_t note_type);
/* Adds an item or revision (bom_view NULLTAG) as a substitute of the
** occurrence; one already there stays once. */
int PS_add_substitute(tag_t bvr, tag_t occurrence, tag_t substitute, tag_t bom_view);
/* Sets an expression block as the occurrence's legacy variant condition
** (NULLTAG removes it); a pending change of the BOM view revision. */
int PS_set_variant_data(tag_t bvr, tag_t occurrence, tag_t expr_block);

/* ---- unified occurrence effectivities ----
** An occurrence may carry several effectivities, each with an id of its
** own; these calls work only while the preference CFMOccEffMode is not
** "legacy" (see cfm.h for the legacy calls). Attaching is a pending change
** of the BOM view revision; the effectivity objects themselves are stored
** by their own save (a stored one is changed at once). */
/* The effectivities attached to the occurrence, in attach order (MEM). */
int PS_occ_eff_ask_effs(tag_t bvr, tag_t occurrence, int *n, tag_t **effs);
/* The id of an effectivity attached to the occurrence (MEM text). */
int PS_occ_eff_ask_id(tag_t bvr, tag_t occurrence, tag_t eff, char **id);
/* A new effectivity without id or range, attached to the occurrence at
** once; unsaved until AOM_save. */
int PS_occ_eff_create(tag_t bvr, tag_t occurrence, tag_t *eff);
/* Sets the id of an effectivity attached to the occurrence. */
int PS_occ_eff_set_id(tag_t bvr, tag_t occurrence, tag_t eff, const char *id);
/* One date range of an attached effectivity: the start alone with
** open_ended 1, start and end with 0; replaces its ranges unless append. */
int PS_occ_eff_set_dates(tag_t bvr, tag_t occurrence, tag_t eff, int n, const date_t *dates, int open_ended,
                         logical append);
/* The same with units. */
int PS_occ_eff_set_units(tag_t bvr, tag_t occurrence, tag_t eff, int n, const int *units, int open_ended,
                         logical append);
/* Attaches a stored effectivity to the occurrence; one already attached
** stays once. */
int PS_occ_eff_add_eff(tag_t bvr, tag_t occurrence, tag_t eff);
/* Detaches an effectivity from the occurrence (a pending change, as
** attaching is); the effectivity itself stays, for AOM_delete to remove. */
int PS_occ_eff_remove_eff(tag_t bvr, tag_t occurrence, tag_t eff);

#endif
