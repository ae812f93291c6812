/*
** IDCXT_: identifier contexts, the named spaces in which identifiers hold
** their ids. Contexts are stored objects of the class IdContext, made by
** the administrator (schema data); a name is looked up exactly.
*/
#ifndef VELMORA_IDCXT_H
#define VELMORA_IDCXT_H

#include "velmora/types.h"

/* Most characters of a context's name. */
#define IDCXT_name_size_c 128

/* The context of exactly that name (the first made, should several share
** it); 0 and NULLTAG when there is none. */
int IDCXT_find_idcontext(const char *name, tag_t *context);
/* The name of a context (a MEM text). */
int IDCXT_ask_name(tag_t context, char **name);

#endif
