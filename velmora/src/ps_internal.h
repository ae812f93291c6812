/*
** Occurrences and their pending changes, shared by the families that make,
** change, store and drop them (PS_, BOM_, AOM_); nothing outside
** velmora/src includes this.
**
** An occurrence is an object of its own in the store, but it is the content
** of its BOM view revision: its creation and every change of its data stay
** pending in the session until the BOM view revision is stored (AOM_save
** of it, or BOM_save_window of a window that shows it), and are dropped
** with it (AOM_refresh, AOM_unload, closing such a window). The registry
** of pending occurrences lives here, per BOM view revision.
*/
#ifndef VELMORA_PS_INTERNAL_H
#define VELMORA_PS_INTERNAL_H

#include <vector>

#include "store/store.h"
#include "velmora/types.h"

/* True when the BOM view revision is precise. */
bool ps_bvr_is_precise(tag_t bvr);
/* The BOM view revision of a revision for its BOM view; NULLTAG when none. */
int ps_bvr_of(tag_t rev, tag_t bom_view, tag_t *bvr);
/* The occurrences of a BOM view revision, stored and the session's new
** ones, in creation order. */
int ps_occurrences_of(tag_t bvr, std::vector<tag_t> *found);
/* A new occurrence of the child in the BOM view revision: a revision in a
** precise one, an item in an imprecise one (a revision given there stands
** for its item), with the child's BOM view or NULLTAG; pending. */
int ps_new_occurrence(tag_t bvr, tag_t item, tag_t rev, tag_t bom_view, tag_t *occurrence);
/* Makes the occurrence's loaded copy changeable (new, or held locked
** against other sessions) and records it as pending. */
int ps_begin_change(tag_t occurrence);
/* Sets one attribute of an occurrence by name, after ps_begin_change. */
int ps_set_occurrence_values(tag_t occurrence, const char *attr_name, const StoreValues &values);
/* Points the occurrence at another child, checked as for a new one; its
** data stays. Pending. */
int ps_replace_child(tag_t occurrence, tag_t item, tag_t rev, tag_t bom_view);
/* Whether the BOM view revision has pending occurrences. */
bool ps_has_pending(tag_t bvr);
/* Stores the BOM view revision's pending occurrences (and itself, when the
** session holds it changed) and deletes the given occurrences with their
** absolute occurrences, in one transaction, after checking WRITE access to
** it at its site; nothing is stored when any of it fails. */
int ps_store_structure(tag_t bvr, const std::vector<tag_t> &deleted);
/* The stored occurrences and, after them, the absolute occurrences that
** hang on any of them (in every context) and the publish links from them:
** what deleting them removes. */
int ps_with_abs_occurrences(const std::vector<tag_t> &occurrences, std::vector<tag_t> *deleting);
/* Drops the BOM view revision's pending occurrences: new ones vanish,
** changed ones fall back to their stored state. */
void ps_drop_pending(tag_t bvr);

#endif
