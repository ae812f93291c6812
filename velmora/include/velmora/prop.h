/*
** PROP_: property handles. A handle is a runtime object naming one property
** (an attribute) of one object.
*/
#ifndef VELMORA_PROP_H
#define VELMORA_PROP_H

#include "velmora/types.h"

int PROP_ask_property_by_name(tag_t object, const char *property, tag_t *property_tag);
int PROP_UIF_ask_value(tag_t property_tag, char **text);
int PROP_list_properties(tag_t object, int *n_properties, tag_t **properties);
int PROP_ask_name(tag_t property_tag, char **name);

#endif
