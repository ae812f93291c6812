/*
** The steps of a BOM line that this build does not have yet: absolute
** occurrence ids and in-context absolute occurrence ids. Declared in
** upload_boms_internal.h.
**
** A step does nothing when the line does not ask for it. A line that asks
** for it (its column holds a value, or its option is set) gets an error
** saying the step is not available, so that the line lands in the repeat
** file instead of passing as done; the step then gives the failure result
** its caller counts. No state.
*/
#include <cstdio>
#include <cstring>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "upload_boms_internal.h"
#include "velmora/mem.h"

/* Records that the line asks for a step this build lacks; gives iResult. */
static int not_available(const char *pszWhat, int iResult) {
  std::snprintf(gszMsg, sizeof gszMsg, "%s is not available in this build", pszWhat);
  QOR_UPL_store_error(gszMsg);
  return iResult;
}

int qor_upl_bom_set_absoccid(tag_t tWindow, tag_t tTopLine, const char *pszAbsOccID,
                             tag_t tBomLine) {
  (void)tWindow, (void)tTopLine, (void)tBomLine;
  if (pszAbsOccID == nullptr || pszAbsOccID[0] == '\0') return 0;
  return not_available("Setting absolute occurrence ids (AbsOccID)", 1);
}

int qor_upl_bom_set_incontext_absoccid(tag_t tOccTag) {
  (void)tOccTag;
  if (!qor_upl_bom_cell_is_set(fld_pos.ContextItemID) ||
      !qor_upl_bom_cell_is_set(fld_pos.ContextItemRevID) ||
      !qor_upl_bom_cell_is_set(fld_pos.ContextAbsOccID))
    return 99;
  return not_available("Setting in-context absolute occurrence ids (ContextItemID)", -1);
}
