/*
** Stand-ins for the create-mode rule, Save As and Revise until their own
** source lands beside this one; that source replaces this file. Weak, so
** that the real definitions win: no create mode is chosen, and a line asks
** no copy.
*/
#include "upload_items.h"

#include <cstdio>

__attribute__((weak)) int QOR_UPL_ITEMS_choose_create_mode(QOR_UPL_item_data_t *pidItem,
                                                           QOR_UPL_create_options_t *pcoOptions) {
  (void)pcoOptions;
  std::snprintf(pidItem->OldItemID, QOR_UPL_ITEM_TEXT_SIZE, "%s", pidItem->ItemID);
  std::snprintf(pidItem->OldRevID, QOR_UPL_ITEM_TEXT_SIZE, "%s", pidItem->RevID);
  return 0;
}

__attribute__((weak)) int qor_upl_saveas_item(QOR_UPL_item_data_t *pidItem,
                                              QOR_UPL_create_options_t *pcoOptions) {
  (void)pidItem;
  (void)pcoOptions;
  return 0;
}

__attribute__((weak)) int qor_upl_revise_item(QOR_UPL_item_data_t *pidItem,
                                              QOR_UPL_create_options_t *pcoOptions) {
  (void)pidItem;
  (void)pcoOptions;
  return 0;
}
