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

#endif
