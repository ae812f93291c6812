/*
** Preferences.
**
** Settings that neither the command line nor the configuration gives can
** come from the platform's preferences: read_preferences fills the core
** settings that are still empty from the QOR_IMP_ preferences when the
** header line is met. Preferences are read after the option files and
** before the late arguments; the option parser never calls in here.
*/
#ifndef QOR_UPL_PREFS_H
#define QOR_UPL_PREFS_H

/* Reads the string preference into *ppszValue (a platform-allocated text,
** null when the preference is unset); a missing preference leaves no error
** on the platform's error stack. */
void get_pref(const char *pszPref, char **ppszValue);
/* Fills the still-empty core settings from the QOR_IMP_ preferences, then
** runs every module's read_preferences. */
void read_preferences(void);

#endif
