/*
** The command line and the start-up files.
**
** check_args reads the arguments before the login and opens the data file,
** the output log, the configuration file, the repeat file and the report
** file; the late arguments are read when the data file's header line is met
** (QOR_UPL_check_optional_args). Every argument is fetched with
** ITK_ask_cli_argument. The password of -p= is kept for the login and is
** never echoed, traced or written anywhere.
**
** check_args stands above the modes: it installs the registry's tables and
** runs the modules' start-up and argument callbacks. The values it reads
** are declared in qor_upl_arg_values.h, below every mode, for the rest of
** the program.
*/
#ifndef QOR_UPL_ARGS_H
#define QOR_UPL_ARGS_H

#include "qor_upl_arg_values.h"

/* Reads the arguments and opens the start-up files; returns with all of
** them open or ends the process (exit code 1 for a file that cannot be
** opened, 2 without -i=, 0 after -h). */
void check_args(void);
/* The late arguments at the header line (-t=, -d=, -df=, -folder=,
** -update_latest, -nt=), the BOM arguments in the BOM-like modes and the
** current module's own arguments. */
void QOR_UPL_check_optional_args(void);
/* With -report_file=, switches every create and update setting off. */
void QOR_UPL_report_mode_setup(void);

#endif
