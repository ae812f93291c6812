/*
** The datasets module: the entry points that the registry calls (the
** module's callbacks and its line driver, defined in upload_files.cpp).
** Everything that other modes use, records and shared state included, is in
** the engine header files/upload_files_engine.h, which this header includes.
*/
#ifndef UPLOAD_FILES_H
#define UPLOAD_FILES_H

#include "files/upload_files_engine.h"

int check_args_files(void);
int files_read_preferences(void);
int record_settings_files(void);
int check_fields_files(void);
int read_cfg_files(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_files(const char *pszFieldName, int iPosition, int *piClaimed);
/* The module's create callback: the line's parent item or revision through
** the items layer (or every item SEARCH FOR ITEMS BY finds), then the
** dataset request under it. Always 0. */
int create_files(void);
int print_summary_files(void);
int set_defaults_files(void);
/* At start-up, before every run: the dataset steps forget an earlier run. */
int init_files(void);
void usage_files(void);

#endif
