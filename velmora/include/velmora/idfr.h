/*
** IDFR_: identifiers, objects that hold an id of an item in an id context.
**
** No item may be created with an id that an identifier holds, letter case
** aside (VXTYPE_create_object refuses it with IDFR_id_in_use).
*/
#ifndef VELMORA_IDFR_H
#define VELMORA_IDFR_H

#include "velmora/types.h"

/* The stored identifiers whose id equals the id without regard to letter
** case, in the context (NULLTAG: any), in creation order (MEM array). */
int IDFR_find_identifiers(const char *id, tag_t context, int *n, tag_t **identifiers);
/* The id of an identifier (a MEM text). */
int IDFR_ask_id(tag_t identifier, char **id);

#endif
