/*
** The workflow module: the entry points that the registry calls (the
** module's callbacks and its line driver, defined in upload_workflow.cpp).
** Everything that other modes use, records and shared state included, is in
** the engine header workflow/upload_workflow_engine.h, which this header
** includes.
*/
#ifndef UPLOAD_WORKFLOW_H
#define UPLOAD_WORKFLOW_H

#include "workflow/upload_workflow_engine.h"

int check_args_workflow(void);
int workflow_read_preferences(void);
int record_settings_workflow(void);
int check_fields_workflow(void);
int read_cfg_workflow(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_workflow(const char *pszFieldName, int iPosition, int *piClaimed);
int create_workflow(void);
int print_summary_workflow(void);
int set_defaults_workflow(void);
void usage_workflow(void);
int init_workflow(void);

#endif
