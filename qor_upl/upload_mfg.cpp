/*
** Mfg module: the line driver of the MFG mode.
*/
#include "upload_mfg.h"

#include "qor_register_modules.h"

/* Lines are refused as not available until the steps of a line exist. */
int create_mfg(void) { return QOR_UPL_module_no_create(); }
