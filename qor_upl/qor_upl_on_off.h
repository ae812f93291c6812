/*
** The on and off words of option values (ON, YES, Y, 1 and OFF, NO, N, 0).
**
** Owns no state. The option parser of run control and the option rows of
** the modules (qor_upl_module_settings.cpp) both test a value here, so
** that neither has to reach the other for it.
*/
#ifndef QOR_UPL_ON_OFF_H
#define QOR_UPL_ON_OFF_H

/* *piFlag = 1 when the value is an ON word (ON, YES, Y or 1, any letter
** case, blanks around it ignored), else 0. The modules' option readers use
** it too. */
void QOR_UPL_is_on_value(const char *pszValue, int *piFlag);
/* *piFlag = 1 when the value is an OFF word (OFF, NO, N or 0, any letter
** case, blanks and tabs around it ignored), else 0; the counterpart of
** QOR_UPL_is_on_value for the options that also switch off. */
void QOR_UPL_is_off_value(const char *pszValue, int *piFlag);
#endif
