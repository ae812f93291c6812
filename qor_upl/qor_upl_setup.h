/*
** The run's set-up when the data file's header line is met.
**
** By then the command line, the configuration file and the option lines
** above the header have been read. QOR_UPL_setup completes the settings
** (preferences, late arguments, defaults and the modules' defaults),
** resolves the BOM view type, opens the extra result files, applies the
** report mode and writes the configuration report, the complete list of the
** settings in force, into the output log. It runs once, before the header
** is parsed; each step either succeeds or ends the run.
*/
#ifndef QOR_UPL_SETUP_H
#define QOR_UPL_SETUP_H

void QOR_UPL_setup(void);
/* The configuration report: every setting in force, into the output log
** only (nothing when the log is not open). */
void QOR_UPL_write_settings_report(void);

#endif
