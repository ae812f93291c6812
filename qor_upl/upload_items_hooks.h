/*
** Hooks for services of the object-details layer and of the folder code
** that the item and BOM view steps call but that are not built yet. Each
** hook is named after the service it stands in for; when the service lands,
** its callers here switch to it and the hook goes.
**
** Each does nothing and answers 0 ("nothing to do"), which is what the
** service answers for a header without the columns it handles.
*/
#ifndef UPLOAD_ITEMS_HOOKS_H
#define UPLOAD_ITEMS_HOOKS_H

#include "upload_items.h"
#include "velmora/types.h"

/* add_to_folder: the line's folder for a new item. */
int QOR_UPL_ITEMS_add_to_folder_hook(QOR_UPL_item_data_t *pidItem);

#endif
