/*
** CFM_: revision rules.
*/
#ifndef VELMORA_CFM_H
#define VELMORA_CFM_H

#include "velmora/types.h"

/* The revision rule of exactly that name (letter case counts); NULLTAG,
** with status 0 and nothing on the error stack, when there is none. */
int CFM_find(const char *rule_name, tag_t *rule);

#endif
