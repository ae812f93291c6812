/*
** NR_: naming rules, which give out the ids of new objects of a type.
*/
#ifndef VELMORA_NR_H
#define VELMORA_NR_H

#include "velmora/types.h"

/* The next id of the naming rule for the type's property (a MEM text): the
** rule's prefix and its next value with at least its number of digits; a
** value is given out once, and one whose id an item holds is passed over.
** A type without a rule is refused with NR_no_rule. The other arguments
** are not used. */
int NR_next_value(const char *type_name, const char *property, tag_t item, const char *item_id, const char *rev_id,
                  const char *name, tag_t parent, const char *pattern, const char *extra, char **next_id);

#endif
