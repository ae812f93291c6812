/*
** The projects module: the entry points that the registry calls (the
** module's callbacks and its line driver, defined in upload_projects.cpp).
** Everything that other modes use,
** records and shared state included, is in the engine header
** projects/upload_projects_engine.h, which this header includes.
*/
#ifndef UPLOAD_PROJECTS_H
#define UPLOAD_PROJECTS_H

#include "projects/upload_projects_engine.h"

int check_args_projects(void);
int projects_read_preferences(void);
int record_settings_projects(void);
int check_fields_projects(void);
int read_cfg_projects(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_projects(const char *pszFieldName, int iPosition, int *piClaimed);
/* The PROJECTS mode's data line. */
int create_projects(void);
int print_summary_projects(void);
int set_defaults_projects(void);
void usage_projects(void);
int init_projects(void);

#endif
