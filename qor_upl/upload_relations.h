/*
** The relations module: the entry points that the registry calls (the
** module's callbacks and its line driver, defined in upload_relations.cpp).
** Everything that other modes use,
** records and shared state included, is in the engine headers
** relations/upload_relations_engine.h and finder/upload_finder_engine.h,
** which this header includes.
*/
#ifndef UPLOAD_RELATIONS_H
#define UPLOAD_RELATIONS_H

#include "finder/upload_finder_engine.h"

int check_args_rel(void);
int rel_read_preferences(void);
int record_settings_rel(void);
int check_fields_rel(void);
int read_cfg_rel(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_rel(const char *pszFieldName, int iPosition, int *piClaimed);
/* One data line of the RELATIONS mode: create_rel2's result dropped. */
int create_rel(void);
int print_summary_rel(void);
int set_defaults_rel(void);
void usage_rel(void);
int init_relations(void);
/* Finds the line's parents (ParentPUID cell, else the parent search) and
** cuts (CUT RELATIONS or a new relation asked for) or pastes. -1 when the
** line failed before that, else the cut's or the paste's result. A header
** that names no parent (child) search column stops the run. */
int create_rel2(void);

#endif
