/*
** GRM_: relations between objects and their types.
*/
#ifndef VELMORA_GRM_H
#define VELMORA_GRM_H

#include "velmora/types.h"

/* The relation type of exactly that name (letter case counts); NULLTAG,
** with status 0 and nothing on the error stack, when there is none. */
int GRM_find_relation_type(const char *name, tag_t *rel_type);

#endif
