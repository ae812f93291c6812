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

extern char *gpszMode;     /* the mode text, upper case once selected */
extern int geMode;         /* 0 items, 1 BOM, 2 BOM_ADD, 9 a module's mode */
extern int giBomLikeMode;  /* 1 in the modes BOM, BOM_ADD and MFG */
extern int giModeSelected; /* 1 once the run's mode has been selected */

/* Selects the run's mode from gpszMode (ITEMS when none was given); an
** unknown mode ends the run with the usage hint. Only the first call of a
** run selects; later calls change nothing. */
void QOR_UPL_set_mode(void);

#endif
