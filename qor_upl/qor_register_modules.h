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

/* ---- The mode table, the usage table and the current module ----
** Until the modules are registered the mode table is empty, so only the
** built-in modes (ITEMS and its aliases, BOM, BOM_ADD) can be selected, and
** the usage table names the twelve mode families without their printers. */

/* A callback of a module that takes no arguments. */
typedef void (*QOR_UPL_module_fn_t)(void);

/* The module of the current mode; null for the built-in modes. */
extern const char *gpszCurrentModule;
/* The current module's check_args callback; null when it has none. */
extern QOR_UPL_module_fn_t gfnCheckArgs;

/* Installs the registry tables and empties the current module's slots. */
void QOR_UPL_register_functions(void);
/* Runs the init callback of every module. */
void QOR_UPL_modules_init(void);
/* 0 when the mode word is a mode of the mode table (exact), else 1. */
int QOR_UPL_find_mode(const char *pszMode);
/* Installs the callbacks of the module that serves the mode, if any. */
void QOR_UPL_get_functions(const char *pszMode);
/* Prints the usage of every mode family whose name contains the text (all
** for null); a text that matches none, other than "ARGS", gives the HELP
** ERROR lines with the list of families. */
void QOR_UPL_module_usage(const char *pszText);
/* Runs the read_preferences callback of every module. */
void QOR_UPL_modules_read_prefs(void);
/* Runs the set_defaults callback of every module. */
void QOR_UPL_modules_set_defaults(void);

#endif
