/*
** The registry of the mode modules.
*/
#include "qor_register_modules.h"

#include "qor_trace.h"

/* With no module registered nobody takes the option: *piUsed stays 0. */
void QOR_UPL_modules_read_cfg(const char *pszName, const char *pszValue, const char *pszTag,
                              int *piUsed) {
  QOR_TRACE_ENTER("QOR_UPL_modules_read_cfg");
  (void)pszName;
  (void)pszValue;
  (void)pszTag;
  (void)piUsed;
  QOR_TRACE("[%d] read_cfg functions to run\n", 0);
  QOR_TRACE_LEAVE();
}
