/*
** LOV_: lists of values. A list of values offers display texts, each
** standing for one object; it is attached to a property (AOM_ask_lov).
*/
#ifndef VELMORA_LOV_H
#define VELMORA_LOV_H

#include "velmora/types.h"

/* The display values and the object each stands for, in list order; usage
** is 0 (the texts are the only values offered). */
int LOV_ask_values_display_tag(tag_t lov, int *usage, int *n_values, char ***display_values, tag_t **value_tags);

#endif
