/*
** Items and revisions, private to the items subsystem: what its companions
** in this folder call of each other. The records and the entry points that
** other subsystems call are in upload_items.h.
**
** Companions: upload_items_create.cpp (item creation, generated ids),
** upload_items_revs.cpp (revision creation), upload_items_hooks.cpp
** (services of other layers not yet built; each hook does nothing and
** answers 0, "nothing to do", what the service answers for a header
** without the columns it handles, and goes when its service lands).
*/
#ifndef UPLOAD_ITEMS_INTERNAL_H
#define UPLOAD_ITEMS_INTERNAL_H

#include "upload_items.h"
#include "velmora/types.h"

/* ---- item creation and generated ids ---- */

int create_new_item(QOR_UPL_item_data_t *pidItem);
int QOR_UPL_ITEMS_create_new_item_object(QOR_UPL_item_data_t *pidItem);
/* A basic item id from the platform's user exit (a MEM text for the
** caller, or null). */
int QOR_UPL_ITEMS_generate_basic_item_id(const char *pszItemType, char **ppszNewID);
/* One line of the new-item-ids log for a generated id: the id, then, when
** the header has an AutoItemIDMapping column, the field separator and that
** column's value; nothing but a trace note while the log is not open. */
void QOR_UPL_ITEMS_log_new_item_id(const char *pszNewID);

/* ---- hooks ---- */

/* add_to_folder: the line's folder for a new item. */
int QOR_UPL_ITEMS_add_to_folder_hook(QOR_UPL_item_data_t *pidItem);

#endif
