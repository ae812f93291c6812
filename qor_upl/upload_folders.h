/*
** The folders module: the entry points that the registry calls (the module's
** callbacks and its line driver, defined in upload_folders.cpp). Everything
** that other modes use, records and shared state included, is in the engine
** header folders/upload_folders_engine.h, which this header includes.
*/
#ifndef UPLOAD_FOLDERS_H
#define UPLOAD_FOLDERS_H

#include "folders/upload_folders_engine.h"

int check_args_folders(void);
int folders_read_preferences(void);
int record_settings_folders(void);
int check_fields_folders(void);
int read_cfg_folders(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_folders(const char *pszFieldName, int iPosition, int *piClaimed);
int create_folders(void);
int print_summary_folders(void);
int set_defaults_folders(void);
/* At start-up, before every run: the folder engine forgets an earlier run. */
int init_folders(void);
void usage_folders(void);

#endif
