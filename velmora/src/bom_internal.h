/*
** What the BOM_ variant calls (bom_variants.cpp) need of the windows and
** lines that bom.cpp keeps; nothing outside velmora/src includes this.
*/
#ifndef VELMORA_BOM_INTERNAL_H
#define VELMORA_BOM_INTERNAL_H

#include "velmora/types.h"

/* True when the tag is an open window of this session. */
bool bom_window_exists(tag_t window);
/* True when the window shows the item: its top line's item, or the item of
** a line the window has listed. */
bool bom_window_shows_item(tag_t window, tag_t item);

#endif
