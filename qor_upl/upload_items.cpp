/*
** The items modes: the help text and the items mode's line entry
** (create_item_no_bom), which runs the item engine's per-line logic for the
** line's item and revision, or the search for items by name.
**
** State written here, process-wide for the run: the items mode's own
** item-fields record (sItemsMode, reset on the first data line).
*/

#include "upload_items.h"

#include <cstdio>

#include "items/upload_items_internal.h"
#include "qor_lib_lists.h"
#include "qor_trace.h"
#include "qor_upl_fields.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/mem.h"

/* The help text of the items modes, line by line. */
static const char *const sapszItemsUsage[] = {
    "\n",
    "       ITEMS\n",
    "       =====\n",
    "\n",
    "       [ -t=ItemType       ],  where ItemType   = ZANO Item Type for new items\n",
    "            ZANO PREF          QOR_IMP_Item_Type\n",
    "\n",
    "       [ -d=DefaultRev     ],  default          = \"A\"\n",
    "            ZANO PREF          QOR_IMP_Default_Rev\n",
    "\n",
    "       [ -df=DateFormat    ],  e.g. 04/06/97    = %d/%m/%y\n",
    "            ZANO PREF          QOR_IMP_Date_Format\n",
    "\n",
    "       [ -folder=FolderName],  where FolderName = Name of Folder to put new items in\n",
    "            ZANO PREF          QOR_IMP_Folder_Name\n",
    "\n",
    "       [ -update_latest],      No value required.\n",
};

void usage_items(void) {
  for (const char *pszLine : sapszItemsUsage) std::fputs(pszLine, stdout);
}

/* The items mode's own state: its item-fields record, kept for the run. */
static struct {
  int iFirstLineDone;
  QOR_UPL_item_fields_data_t ifd;
} sItemsMode;

int create_item_no_bom(void) {
  QOR_TRACE_ENTER("create_item_no_bom");
  QOR_UPL_item_fields_data_t *pifd = &sItemsMode.ifd;
  if (!sItemsMode.iFirstLineDone) {
    int *piOldKeys = pifd->piKeyFieldIDs;
    QOR_UPL_ITEMS_init_item_fields_data(pifd);
    MEM_free(piOldKeys);
    pifd->iKeyFieldsCount = 0;
    QOR_UPL_find_fields(nullptr, nullptr, "KEY", &pifd->iKeyFieldsCount, &pifd->piKeyFieldIDs);
    pifd->coOptions.iKeyFieldsCount = pifd->iKeyFieldsCount;
    pifd->coOptions.piKeyFieldIDs = pifd->piKeyFieldIDs;
    QOR_UPL_ITEMS_reset_rename_state();
    QOR_UPL_ITEMS_reset_search_state();
    sItemsMode.iFirstLineDone = 1;
  }
  QOR_UPL_ITEMS_look_for_status_field();
  QOR_UPL_clear_line();
  int iResult = 0;
  char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
  if (gpszSearchForItemsBy == nullptr || *gpszSearchForItemsBy == '\0') {
    QOR_UPL_create_options_t *pco = &pifd->coOptions;
    iResult = qor_upl_get_item_data(pifd->pidItem, pco, szStatus);
    if (pco->ItemIDField > 0) QOR_UPL_store_field_value(pco->ItemIDField);
    if (pco->RevIDField > 0) QOR_UPL_store_field_value(pco->RevIDField);
    if (pifd->iKeyFieldsCount > 0)
      QOR_UPL_store_field_values(pifd->iKeyFieldsCount, pifd->piKeyFieldIDs);
  } else {
    QOR_LST_ptr_list_t plItems;
    QOR_LST_ptr_init(&plItems, (int)sizeof(QOR_UPL_item_data_t));
    int iCount = 0;
    tag_t *ptItems = nullptr;
    iResult =
        QOR_UPL_ITEMS_process_multi_items(&plItems, &iCount, &ptItems, &pifd->coOptions, szStatus);
    MEM_free(ptItems);
    QOR_LST_ptr_free(&plItems);
  }
  QOR_TRACE_LEAVE();
  return iResult;
}
