/*
** Hook for the folder service, not built yet; declared in
** upload_items_internal.h.
*/
#include "upload_items_internal.h"

#include "qor_trace.h"

int QOR_UPL_ITEMS_add_to_folder_hook(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE("Folder placement of [%s] not done yet\n", pidItem->ItemID);
  return 0;
}
