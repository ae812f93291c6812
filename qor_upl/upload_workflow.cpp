/*
** Workflow processes. The workflow mode is not part of this build: a line
** that names a workflow process gets an error saying so (and lands in the
** repeat file), so that no such line passes as done.
*/
#include "upload_workflow.h"

#include <cstdio>

#include "qor_data_upload.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"

int QOR_UPL_WF_create_wf_for_object(QOR_UPL_item_data_t *pidItem, tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_WF_create_wf_for_object");
  (void)tObject;
  std::snprintf(gszMsg, sizeof gszMsg,
                "Workflow processes are not available in this build - no process started for "
                "'%s'",
                pidItem != nullptr ? pidItem->ItemID : "");
  QOR_UPL_store_error(gszMsg);
  QOR_TRACE_LEAVE();
  return 0;
}
