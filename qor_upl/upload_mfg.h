/*
** The mfg module: the entry points that the registry calls (the module's
** callbacks and its line driver, defined in upload_mfg.cpp). Everything
** that other modes use, records and shared state included, is in the engine
** header mfg/upload_mfg_engine.h, which this header includes.
*/
#ifndef UPLOAD_MFG_H
#define UPLOAD_MFG_H

#include "mfg/upload_mfg_engine.h"

int check_args_mfg(void);
int mfg_read_preferences(void);
int record_settings_mfg(void);
int check_fields_mfg(void);
int read_cfg_mfg(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_mfg(const char *pszFieldName, int iPosition, int *piClaimed);
int create_mfg(void);
int print_summary_mfg(void);
int set_defaults_mfg(void);
void usage_mfg(void);
int init_mfg(void);

#endif
