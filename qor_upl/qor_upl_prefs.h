/*
** Preferences and include files.
**
** Settings that neither the command line nor the configuration gives can
** come from the platform's preferences: read_preferences fills the core
** settings that are still empty from the QOR_IMP_ preferences when the
** header line is met. A configuration file pulls in further configuration
** files with INCLUDE lines, read by QOR_UPL_read_include_config_file; an
** include file that is already being read, or a nesting deeper than 16
** files, is a configuration error.
*/
#ifndef QOR_UPL_PREFS_H
#define QOR_UPL_PREFS_H

/* The deepest nesting of include files. */
#define QOR_UPL_MAX_INCLUDE_DEPTH 16

/* Reads the string preference into *ppszValue (a platform-allocated text,
** null when the preference is unset); a missing preference leaves no error
** on the platform's error stack. */
void get_pref(const char *pszPref, char **ppszValue);
/* Fills the still-empty core settings from the QOR_IMP_ preferences, then
** runs every module's read_preferences. */
void read_preferences(void);
/* Reads an INCLUDE file line by line into the option parser. A name with a
** path separator is opened as written, a bare name in the folder of the
** -cfg= file. */
void QOR_UPL_read_include_config_file(const char *pszFileName);
/* *piFlag = 1 when the value is an ON word (ON, YES, Y or 1, any letter
** case, blanks around it ignored), else 0. */
void QOR_UPL_is_on_value(const char *pszValue, int *piFlag);
/* *piFlag = 1 when the value is an OFF word (OFF, NO, N or 0, any letter
** case, blanks and tabs around it ignored), else 0; the counterpart of
** QOR_UPL_is_on_value for the options that also switch off. */
void QOR_UPL_is_off_value(const char *pszValue, int *piFlag);

#endif
