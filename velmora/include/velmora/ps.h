/*
** PS_: product structure. So far the BOM view types: found by name, the
** site's default, and a type's name.
*/
#ifndef VELMORA_PS_H
#define VELMORA_PS_H

#include "velmora/types.h"

/* The view type of exactly that name (letter case counts); NULLTAG, with
** status 0 and nothing on the error stack, when there is none. */
int PS_find_view_type(const char *name, tag_t *view_type);
/* The site's default view type; refused with VM_no_default_view_type when
** the site has none. */
int PS_ask_default_view_type(tag_t *view_type);
/* The name of a view type (a MEM text). */
int PS_ask_view_type_name(tag_t view_type, char **name);

#endif
