/*
** The registry of the mode modules.
**
** The items, BOM and BOM_ADD modes are built into run control; every other
** mode is served by a module: a record of ten callbacks that run control
** calls at fixed points of the run. Three static tables describe them: the
** module table (one record per module), the mode table (each mode word and
** the module that serves it) and the usage table (each mode family and the
** printer of its help text). A module's rows join the tables with the
** module itself; a table holds no row whose functions do not exist.
**
** Over one run:
**   start-up     QOR_UPL_register_functions, then every module's init
**                (QOR_UPL_modules_init);
**   mode         QOR_UPL_get_functions copies the current module's
**                callbacks into the gfn slots (null for built-in modes);
**   options      every module's read_cfg, in table order, for an option
**                that no core option took, until one takes it;
**   header line  every module's read_preferences; the current module's
**                check_args; every module's set_defaults; the current
**                module's record_settings; every module's process_fld, in
**                table order, for a field that run control does not know,
**                until one claims it; the current module's check_fields;
**   data line    the current module's create.
** print_summary is never called: the summary report serves every mode.
**
** This file holds the three tables, their installation and the start
** values that modules share: it stands above every mode driver and is
** included by the start-up code alone. The record of a module, the
** installed tables and the fan-outs that read them are in
** qor_upl_module_calls.h, below every mode, for the rest of run control.
*/
#ifndef QOR_REGISTER_MODULES_H
#define QOR_REGISTER_MODULES_H

/* The record of a module, the installed tables, the current callbacks and
** the fan-outs that read the tables. */
#include "qor_upl_module_calls.h"

/* Installs the three tables and empties the current-callback slots. */
void QOR_UPL_register_functions(void);
/* Runs every module's init in table order, then sets the start values of
** the settings that modules share. */
void QOR_UPL_modules_init(void);
/* Report mode: switches off the modules' create and update settings. */
void QOR_UPL_modules_report_mode(void);

#endif
