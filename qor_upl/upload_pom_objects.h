/*
** The pom module: the entry points that the registry calls (the module's
** callbacks and its line driver, defined in upload_pom_objects.cpp and
** pom/upload_pom_engine.cpp). Everything that other modes use, records and
** shared state included, is in the engine header pom/upload_pom_engine.h,
** which this header includes.
*/
#ifndef UPLOAD_POM_OBJECTS_H
#define UPLOAD_POM_OBJECTS_H

#include "pom/upload_pom_engine.h"

int check_args_pom(void);
int pom_read_preferences(void);
int record_settings_pom(void);
int check_fields_pom(void);
int read_cfg_pom(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_pom(const char *pszFieldName, int iPosition, int *piClaimed);
/* One data line of the POM mode: its parents, then the primary class
** found, created or updated (with its nested objects) under each parent,
** or once without parents; the rows written. 0. */
int create_pom(void);
int print_summary_pom(void);
int set_defaults_pom(void);
void usage_pom(void);
int init_pom(void);

#endif
