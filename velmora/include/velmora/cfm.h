/*
** CFM_: revision rules.
*/
#ifndef VELMORA_CFM_H
#define VELMORA_CFM_H

#include "velmora/types.h"

/* The revision rule of exactly that name (letter case counts); NULLTAG,
** with status 0 and nothing on the error stack, when there is none. */
int CFM_find(const char *rule_name, tag_t *rule);

/* The revision of the item that the rule configures ("Latest Working": the
** latest revision not released), NULLTAG when none, and a MEM text saying
** how it was configured. */
int CFM_item_ask_configured(tag_t rule, tag_t item, tag_t *rev, char **how);

/* ---- effectivities by id, and the legacy occurrence effectivity ----
** An effectivity id has 1 to 128 characters; any other id is refused, also
** by the searches. Occurrence effectivities are data of the occurrence: a
** change is pending until its BOM view revision is stored (see ps.h). The
** legacy calls here work only while the preference CFMOccEffMode is
** "legacy"; the occurrence then carries at most one effectivity. */
/* The first effectivity with that id; NULLTAG (status 0) when none. */
int CFM_effectivity_find(const char *id, tag_t *eff);
/* Every effectivity with that id, oldest first (MEM array), and, when
** start_dates is not null, the first start date of each (MEM array; the
** null date for one without dates). */
int CFM_find_effectivities(const char *id, int *n, tag_t **effs, date_t **start_dates);
/* A new effectivity with the id, unsaved until AOM_save. */
int CFM_effectivity_create(const char *id, tag_t *eff);
/* Gives the effectivity one date range (n_ranges must be 1): the start and
** the end, or from the start on when the end is the null date. */
int CFM_effectivity_set_date_ranges(tag_t eff, int n_ranges, const date_t *starts, const date_t *ends);
/* The same with units; an end below 0 leaves the range open. */
int CFM_effectivity_set_unit_ranges(tag_t eff, int n_ranges, const int *starts, const int *ends);
/* The effectivity of the occurrence of the BOM view revision; NULLTAG when
** it has none. */
int CFM_occ_ask_effectivity(tag_t bvr, tag_t occurrence, tag_t *eff);
/* Attaches a stored effectivity to the occurrence, replacing its own. */
int CFM_occ_set_effectivity(tag_t bvr, tag_t occurrence, tag_t eff);

#endif
