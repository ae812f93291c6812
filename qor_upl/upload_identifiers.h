/*
** Identifiers module: the settings of the mode that gives items and
** revisions alternate identifiers (and supplemental identifiers at
** revisions) in an identifier context, and the header's identifier
** columns.
**
** The module's set-up runs in every run, whatever the mode: init at
** start-up; every option line and header column that nothing before this
** module takes reaches read_cfg_identifiers and process_fld_identifiers;
** set_defaults_identifiers at the header. The settings block, the header
** check with its bypass request and the data lines belong to the
** IDENTIFIERS mode only. The data lines are handled by the companions in
** identifiers/ (upload_identifiers_internal.h).
**
** State written here (process-wide, for the whole run): the options below
** (start values by init, then option lines; an ALTERNATE ID CONTEXT or
** IDENTIFIER TYPE the platform does not know stops the run as it is
** read), idfr_pos (header columns) and the identifier summary counters
** (zeroed at the header).
*/
#ifndef UPLOAD_IDENTIFIERS_H
#define UPLOAD_IDENTIFIERS_H

#include <vector>

/* The identifier columns of the header (0: no such column). */
typedef struct QOR_UPL_idfr_pos_s {
  int AlternateID;
  int AlternateRevID;
  int AlternateIDContext;
  int AltIDName;
  int AltIDDesc;
  int AltRevIDName;
  int AltRevIDDesc;
  int AltIDOwner;
  int AltIDGroup;
  int AltIDType;
} QOR_UPL_idfr_pos_t;

extern QOR_UPL_idfr_pos_t idfr_pos;

/* ---- settings ---- */
extern char *gpszAltIDContext;      /* ALTERNATE ID CONTEXT; null until given */
extern int giAltIDContextSet;       /* 1 once ALTERNATE ID CONTEXT was read */
extern int giCreateIdentifiers;     /* CREATE IDENTIFIERS */
extern int giUpdateIdentifiers;     /* UPDATE IDENTIFIERS */
extern int giCreateIdfrRevs;        /* CREATE IDFR REVS */
extern int giUpdateIdfrRevs;        /* UPDATE IDFR REVS */
extern char *gpszAltIDType;         /* IDENTIFIER TYPE, "Identifier" */
extern int giReleaseIdentifiers;    /* RELEASE IDENTIFIERS */
extern int giReleaseIdentifierRevs; /* RELEASE IDENTIFIER REVS */

/* Appends to *pviGiven the positions of the alternate identifier's and its
** revision's columns (AlternateID to AltIDType) whose cell the line gives:
** a mode whose lines make no identifier takes none of them. With
** bAnyLine, the columns the header has, whatever the line's cells hold. */
void QOR_UPL_IDFR_add_identifier_columns_given(std::vector<int> *pviGiven, bool bAnyLine = false);

/* ---- module callbacks ---- */
int init_identifiers(void);
int check_args_identifiers(void);
int identifiers_read_preferences(void);
int record_settings_identifiers(void);
int check_fields_identifiers(void);
int read_cfg_identifiers(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_identifiers(const char *pszFieldName, int iPosition, int *piClaimed);
int print_summary_identifiers(void);
int set_defaults_identifiers(void);
void usage_identifiers(void);
/* One data line of the IDENTIFIERS mode: the line's item row, then its
** identifier row (identifiers/upload_identifiers_line.cpp). */
int create_identifiers(void);

#endif
