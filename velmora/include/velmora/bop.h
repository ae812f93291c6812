/*
** BOP_: the bill of process: consumptions linked to the appearance path of
** what they consume (the windows and consumptions themselves: me.h, bom.h).
*/
#ifndef VELMORA_BOP_H
#define VELMORA_BOP_H

#include "velmora/types.h"

/* Links the consumption of a bill-of-process line to an appearance path
** node (ME_get_meapprpathnode_from_bomline): a pending edit of the line's
** window, stored by BOM_save_window and dropped when the window closes
** unsaved. A line that is no child line of a bill-of-process window, or a
** tag that is no appearance path node, is refused. The flag is not read:
** the link is always made. */
int BOP_line_link_to_appearance(tag_t bop_line, tag_t apn, logical flag);

#endif
