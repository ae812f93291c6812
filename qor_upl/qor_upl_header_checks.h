/*
** The checks of the header line (qor_upl_header_checks.cpp): called by the
** main loop once the first header line has filled the field model. They
** weigh the header's columns and their modifiers against the run's mode and
** options, before the first data line.
*/
#ifndef QOR_UPL_HEADER_CHECKS_H
#define QOR_UPL_HEADER_CHECKS_H

/* Runs every check of the header against the mode and the options: the
** mode module's own check of its columns (else the items and BOM modes'
** ItemID and ChildID), then the stops at a column, a modifier or an option
** that no line of the run could take. A check that fails stops the run
** (exit code 2) with a message that names the column and the mode; it
** comes back only when every check passes. */
void QOR_UPL_check_header(void);

#endif
