/*
** VRULE_: saved variant rules, workspace objects of the type "VariantRule"
** that keep a set of option values under a name.
*/
#ifndef VELMORA_VRULE_H
#define VELMORA_VRULE_H

#include "velmora/types.h"

/* A new saved variant rule of that name (not empty) and description
** (null for none), unsaved until AOM_save. */
int VRULE_create(const char *name, const char *desc, tag_t *vrule);
/* Copies the values that the window's variant rule sets for these options
** into the saved rule, which must be new or locked by the session: with
** update_only the rule keeps its other options, else it holds only these.
** An option the window's rule does not set is left out (and, when only
** updating, taken out of the saved rule). Stored by the rule's save. */
int VRULE_set_from_bom(tag_t vrule, tag_t window, logical update_only, int n, const tag_t *options);
/* The saved rule's options and the value each is set to (MEM arrays). */
int VRULE_ask_option_values(tag_t vrule, int *n, tag_t **options, char ***values);

#endif
