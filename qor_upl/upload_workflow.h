/*
** Workflow processes: the service through which the items logic starts
** the line's workflow process on its item or revision.
**
** This build has no workflow mode yet: upload_workflow.cpp holds the
** entry point, which tells the line that it cannot start the process.
*/
#ifndef UPLOAD_WORKFLOW_H
#define UPLOAD_WORKFLOW_H

#include "upload_items.h"
#include "velmora/types.h"

/* Starts or continues the line's workflow process (WFProcessName) on the
** record's item or revision, or on tObject without a record; 0. */
int QOR_UPL_WF_create_wf_for_object(QOR_UPL_item_data_t *pidItem, tag_t tObject);

#endif
