/*
** Run defaults: the start values of the run (qor_data_upload_init, the
** first step of the entry) and the late defaults filled when the data
** file's header line is met (QOR_UPL_set_defaults), after the
** configuration, the option lines, the preferences and the late arguments.
** The core options keep their own start values (qor_upl_options), which
** qor_data_upload_init puts back: a second run in one process starts as
** the first did.
*/
#ifndef QOR_UPL_DEFAULTS_H
#define QOR_UPL_DEFAULTS_H

#include "velmora/types.h"

extern int giProcessID;     /* the process's id, taken at start-up */
extern int giFolderType;    /* 1 when FOLDER TYPE is a non-empty text */
extern tag_t gtItemRevRule; /* the rule ITEM REV RULE names */
extern int giBomFormat;     /* BOM FORMAT: 0 parent_child, 1 indented, 2 levels */
extern tag_t gtRevRule;     /* the rule BOM REV RULE names; none for "Latest Working" */

/* Sets the start values of the run's own state, counters and core options
** and frees the defaults an earlier run filled in. */
void qor_data_upload_init(void);
/* Fills the settings still unset at the header line, resolves the revision
** rules and checks the BOM format; ends the run when one cannot be used. */
void QOR_UPL_set_defaults(void);

#endif
