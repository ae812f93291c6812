/*
** Run defaults: the start values of the run (qor_data_upload_init, the
** first step of the entry) and the late defaults filled when the data
** file's header line is met (QOR_UPL_set_defaults).
*/
#ifndef QOR_UPL_DEFAULTS_H
#define QOR_UPL_DEFAULTS_H

extern int giProcessID; /* the process's id, taken at start-up */

/* Sets the start values of the run's settings and counters. */
void qor_data_upload_init(void);
/* Fills the settings still unset at the header line, resolves the revision
** rules and checks the BOM format; ends the run when one cannot be used. */
void QOR_UPL_set_defaults(void);

#endif
