/*
** The registry of the mode modules.
**
** Every mode other than the items and BOM modes is served by a module, a
** record of callbacks that run control calls at fixed points of the run.
** The registry offers each module the option lines that no core option
** takes. No module is registered yet: the fan-outs below reach nobody.
*/
#ifndef QOR_REGISTER_MODULES_H
#define QOR_REGISTER_MODULES_H

/* Offers an option line that no core option took to the read_cfg callback
** of every module in table order, until one takes it; *piUsed (preset to 0
** by the caller) is then non-zero. The name is trimmed and upper-cased, the
** value trimmed and as written, the tag "CFG" or "DAT". */
void QOR_UPL_modules_read_cfg(const char *pszName, const char *pszValue, const char *pszTag,
                              int *piUsed);

#endif
