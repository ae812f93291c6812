/*
** UOM_: units of measure, found by their symbol.
*/
#ifndef VELMORA_UOM_H
#define VELMORA_UOM_H

#include "velmora/types.h"

/* The unit whose symbol is exactly the text; none: 0 and NULLTAG. */
int UOM_find_by_symbol(const char *symbol, tag_t *uom);

#endif
