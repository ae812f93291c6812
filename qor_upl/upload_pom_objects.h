/*
** Pom module: the settings of the mode that finds, creates and updates
** persistent objects of any class, and the stores of its class lists.
**
** init_pom runs at start-up and set_defaults_pom at the header in every
** run; run control offers every option line that nothing before takes to
** read_cfg_pom; record_settings_pom runs in the POM mode only.
**
** State written here (process-wide, for the whole run): the option
** settings below (option lines; CREATE and UPDATE POM OBJECTS cleared by
** report mode), the six stores (created empty by init_pom, never emptied;
** gnsPomDefAttrTexts filled by POM DEFAULT ATTRS FOR CLASS lines) and the
** pom summary counters (zeroed by init_pom).
*/
#ifndef UPLOAD_POM_OBJECTS_H
#define UPLOAD_POM_OBJECTS_H

#include "qor_lib_lists.h"

/* The option that gives a class default attribute values: this text, one
** blank and the class. */
#define QOR_UPL_POM_DEF_ATTRS_OPTION "POM DEFAULT ATTRS FOR CLASS"

extern char *gpszCreatePomObjects;         /* CREATE POM OBJECTS: classes, or "OFF" */
extern char *gpszCreatePomObjectsAlways;   /* CREATE POM OBJECTS ALWAYS */
extern char *gpszUpdatePomObjects;         /* UPDATE POM OBJECTS */
extern char *gpszPomPrimaryClass;          /* POM PRIMARY CLASS */
extern int iFindPomObjsIfNotInParent;      /* FIND POM OBJECTS IF NOT IN PARENT */
extern char *gpszUpdateMultiPomObjsOption; /* UPDATE MULTI POM OBJECTS OPTION as written */
extern int giUpdateMultiPomObjsOption;     /* 0 NONE, 1 FIRST, 2 ALL */

/* Named lists by class: key and standard fields, their attribute records,
** the default attribute records, and (by upper-case class) the attr=value
** texts of POM DEFAULT ATTRS FOR CLASS. */
extern QOR_LST_named_store_t gnsPomKeyFields;
extern QOR_LST_named_store_t gnsPomStdFields;
extern QOR_LST_named_store_t gnsPomKeyFieldAttrs;
extern QOR_LST_named_store_t gnsPomStdFieldAttrs;
extern QOR_LST_named_store_t gnsPomDefFieldAttrs;
extern QOR_LST_named_store_t gnsPomDefAttrTexts;

/* ---- module callbacks ---- */
int init_pom(void);
int check_args_pom(void);
int pom_read_preferences(void);
int record_settings_pom(void);
int check_fields_pom(void);
int read_cfg_pom(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_pom(const char *pszFieldName, int iPosition, int *piClaimed);
int print_summary_pom(void);
int set_defaults_pom(void);
void usage_pom(void);

#endif
