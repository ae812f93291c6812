/*
** Hooks for services that the item steps call and that are not built yet
** (projects); declared in upload_items_internal.h.
** A hook does nothing where the service would have nothing to do; where
** the line asks for what only the service can do, the line gets an error
** saying so, so that it lands in the repeat file instead of passing as done.
*/
#include <cstdio>
#include <cstring>

#include "qor_data_upload.h"
#include "qor_lib_clock.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details.h"
#include "upload_items_internal.h"
#include "velmora/item.h"
#include "velmora/mem.h"

/* Records that the line asks for a service this build lacks. */
static int not_available(const char *pszWhat) {
  std::snprintf(gszMsg, sizeof gszMsg, "%s is not available in this build", pszWhat);
  QOR_UPL_store_error(gszMsg);
  return 1;
}

static bool cell_is_set(int iPosition) { return iPosition > 0 && gaszFields[iPosition][0] != '\0'; }

int QOR_UPL_ITEMS_project_hook(QOR_UPL_item_data_t *pidItem, const char *pszClassWord) {
  (void)pidItem;
  if (std::strcmp(pszClassWord, "ITEM") != 0 || !cell_is_set(QOR_UPL_find_field("ProjID")))
    return 0;
  return not_available("Project assignment");
}
