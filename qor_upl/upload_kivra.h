/*
** Kivra module: the settings of the classification mode (classification
** objects, ICOs, created, updated, deleted and classifying items or
** revisions), the header's kivra columns and its attribute columns.
**
** The module's set-up runs in every run, whatever the mode: init at
** start-up; every option line and header column that nothing before this
** module takes reaches read_cfg_kivra and process_fld_kivra (attribute
** columns "IcsAttr:<id>" included, before run control's own colon-field
** handling); set_defaults_kivra at the header, before the header is
** parsed. The settings block, the bypass request and the data lines belong
** to the KIVRA mode only.
**
** State written here (process-wide, for the whole run): the options below
** (start values by init, then option lines; a word outside its list stops
** the run as it is read), kivra_pos and the attribute arrays (emptied by
** set_defaults_kivra, filled from the header; the values array belongs to
** the kivra line) and the kivra summary counters (zeroed at the header).
*/
#ifndef UPLOAD_KIVRA_H
#define UPLOAD_KIVRA_H

#include <vector>

/* Most characters of a classification attribute id: a longer one in the
** header stops the run. */
#define QOR_UPL_KIVRA_ATTR_ID_MAX 32

/* The fixed kivra columns of the header (0: no such column). */
typedef struct QOR_UPL_kivra_pos_s {
  int IcsClassID; /* the class; "UNCLASSIFY" and "DELETE" are special */
  int IcoID;      /* the id of the ICO to create */
  int IcoPUID;    /* the persistent id of an existing ICO */
} QOR_UPL_kivra_pos_t;

extern QOR_UPL_kivra_pos_t kivra_pos;

/* Which ICOs of an object an update touches. */
#define QOR_UPL_KIVRA_SINGLE_ICO_ONLY 0
#define QOR_UPL_KIVRA_FIRST_ICO 1
#define QOR_UPL_KIVRA_ALL_ICOS 2
/* Which object of the line is classified. */
#define QOR_UPL_KIVRA_CLASSIFY_ITEM 0
#define QOR_UPL_KIVRA_CLASSIFY_REV 1

/* ---- settings ---- */
extern int giKivraCreateICO;             /* KIVRA CREATE ICO */
extern int giKivraUpdateICO;             /* KIVRA UPDATE ICO */
extern char *gpszKivraUpdateICOOption;   /* KIVRA UPDATE ICO OPTION as written */
extern int giuoKivraUpdateICOOption;     /* its code, QOR_UPL_KIVRA_SINGLE_ICO_ONLY ... */
extern char *gpszKivraDefaultClassID;    /* KIVRA DEFAULT CLASS ID; null until given */
extern char *gpszKivraICOClassifyObject; /* KIVRA ICO CLASSIFY OBJECT as written */
extern int gicKivraICOClassifyType;      /* its code, QOR_UPL_KIVRA_CLASSIFY_ITEM or _REV */
extern int giAllowMultiClassification;   /* KIVRA ALLOW MULTIPLE CLASSIFICATION */

/* The attribute columns in header order, duplicates kept: their number,
** their attribute ids (the columns' property names, owned copies), their
** positions, and the current line's values (filled by the kivra line). */
extern int giKivraAttrCount;
extern char **gppszKivraAttrNames;
extern int *gpiKivraAttrPositions;
extern char **gppszKivraAttrValues;

/* ---- module callbacks ---- */
/* Appends to *pviGiven the positions of the classification columns
** (IcsClassID, IcoID, IcoPUID) whose cell the line gives: a mode whose
** lines classify nothing takes none of them. With bAnyLine, the columns
** the header has, whatever the line's cells hold. */
void QOR_UPL_KIVRA_add_classification_columns_given(std::vector<int> *pviGiven,
                                                    bool bAnyLine = false);

int init_kivra(void);
int check_args_kivra(void);
int kivra_read_preferences(void);
int record_settings_kivra(void);
int check_fields_kivra(void);
int read_cfg_kivra(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_kivra(const char *pszFieldName, int iPosition, int *piClaimed);
int print_summary_kivra(void);
int set_defaults_kivra(void);
/* One data line of the KIVRA mode (the classification line of
** kivra/upload_kivra_line.cpp): 0. */
int create_kivra(void);
void usage_kivra(void);

#endif
