/*
** Mode selection.
**
** The mode says what kind of data the run uploads. Its text comes from -m=
** or -mode=; QOR_UPL_set_mode upper-cases it, maps the item-mode aliases
** (CREATE, UPDATE, UPDATE_FULL, UPDATE_CREATE) onto the items mode with the
** four item switches, recognises the built-in BOM modes and otherwise looks
** the mode up in the registry's mode table. The selection is made once per
** run.
*/
#ifndef QOR_UPL_MODE_H
#define QOR_UPL_MODE_H

/* The mode numbers of geMode: the items and BOM modes', and those a
** module narrows its mode to; every other module's mode is
** QOR_UPL_MODE_MODULE (the datasets, folders, relations, pom and FORMS
** modes among them). */
typedef enum {
  QOR_UPL_MODE_ITEMS = 0,
  QOR_UPL_MODE_BOM = 1,
  QOR_UPL_MODE_BOM_ADD = 2,
  QOR_UPL_MODE_FORMS_CREATE_UPDATE = 7, /* CREATE_FORMS and UPDATE_FORMS */
  QOR_UPL_MODE_MODULE = 9,
  QOR_UPL_MODE_PROJECTS = 10,
  QOR_UPL_MODE_KIVRA = 11,
  QOR_UPL_MODE_IDENTIFIERS = 12,
  QOR_UPL_MODE_MFG = 13,
  QOR_UPL_MODE_WORKFLOW = 14
} QOR_UPL_mode_number_t;

extern char *gpszMode;     /* the mode text, upper case once selected */
extern int geMode;         /* one of the mode numbers below */
extern int giBomLikeMode;  /* 1 in the modes BOM, BOM_ADD and MFG */
extern int giModeSelected; /* 1 once the run's mode has been selected */

/* Selects the run's mode from gpszMode (ITEMS when none was given); an
** unknown mode ends the run with the usage hint. Only the first call of a
** run selects; later calls change nothing. */
void QOR_UPL_set_mode(void);

#endif
