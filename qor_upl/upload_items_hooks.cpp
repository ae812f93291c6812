/*
** Hooks for object-details and folder services not built yet.
*/
#include "upload_items_hooks.h"

#include "qor_trace.h"

// The three texts go into %s conversions, so a caller passes real strings; the two tags are only
// printed.
int QOR_UPL_ITEMS_mand_properties_hook(const char *pszCode, const char *pszClass, const char *pszType,
                                       tag_t tCreateInput, tag_t tParent) {
  QOR_TRACE("Mandatory properties of code [%s] (%s/%s) not set yet (input %d, parent %d)\n", pszCode, pszClass,
            pszType, tCreateInput, tParent);
  return 0;
}

// pidItem is read for the trace text, so it must point to a filled record although nothing is
// placed.
int QOR_UPL_ITEMS_add_to_folder_hook(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE("Folder placement of [%s] not done yet\n", pidItem->ItemID);
  return 0;
}

int QOR_UPL_ITEMS_cico_hook(tag_t tObject) {
  QOR_TRACE("Check-in and check-out of %d not handled yet\n", tObject);
  return 0;
}
