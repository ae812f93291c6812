/*
** The forms module: the entry points that the registry calls (the module's
** callbacks and its line driver, defined in upload_forms.cpp). Everything
** that other modes use, records and shared state included, is in the engine
** header forms/upload_forms_engine.h, which this header includes.
*/
#ifndef UPLOAD_FORMS_H
#define UPLOAD_FORMS_H

#include "forms/upload_forms_engine.h"

int check_args_form(void);
int form_read_preferences(void);
int record_settings_form(void);
int check_fields_form(void);
int read_cfg_form(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_form(const char *pszFieldName, int iPosition, int *piClaimed);
int create_form(void);
int print_summary_form(void);
int set_defaults_form(void);
void usage_form(void);
int create_form2(void);

#endif
