/*
** What the occurrence effectivity calls (occ_eff.cpp) need of the
** effectivity ranges that wsom_eff.cpp keeps; nothing outside velmora/src
** includes this.
*/
#ifndef VELMORA_EFF_INTERNAL_H
#define VELMORA_EFF_INTERNAL_H

#include <functional>

#include "velmora/types.h"
#include "velmora/wsom.h"

/* Runs change() on the effectivity's copy: a new one is changed in place
** (stored by its save); a stored one is locked for the session, changed and
** stored, and left as it was when the change or the save fails. */
int eff_change(tag_t eff, const std::function<int()> &change);
/* Replaces (append false) or extends the effectivity's ranges by one date
** or unit range, checked as WSOM_eff_set_dates/_units check theirs, through
** eff_change. */
int eff_put_dates(tag_t eff, int n_dates, const date_t *dates, WSOM_open_ended_status_t open_ended, bool append);
int eff_put_units(tag_t eff, int n_units, const int *units, WSOM_open_ended_status_t open_ended, bool append);

#endif
