/*
** The calls into the mode modules: the record of a module's ten callbacks,
** the tables that the registry installs at start-up, the callbacks of the
** current module, and the fan-outs that offer an option line, a header
** field or a step of the run to every module in table order.
**
** This file knows no module: it reads the tables through gpModuleTable,
** gpModeTable and gpUsageTable, which only QOR_UPL_register_functions
** (qor_register_modules.cpp) writes; before that the tables are empty and
** every fan-out does nothing. The current-callback slots and
** gpszCurrentModule are written by QOR_UPL_get_functions here (and emptied
** by the registry when it installs the tables). The option parser, the
** preference reader, the header reader and the main loop reach the modules
** only through this file, so that none of them stands above the modes.
*/
#ifndef QOR_UPL_MODULE_CALLS_H
#define QOR_UPL_MODULE_CALLS_H

/* A callback without arguments; its result is ignored. */
typedef int (*QOR_UPL_module_fn_t)(void);
/* read_cfg: non-zero when the module took the option (it stores and echoes
** it itself, with the tag given), 0 when the option is not the module's. */
typedef int (*QOR_UPL_read_cfg_fn_t)(const char *pszName, const char *pszValue, const char *pszTag);
/* process_fld: sets *piClaimed to 1 when the module records the field's
** position, leaves it untouched otherwise. */
typedef void (*QOR_UPL_process_fld_fn_t)(const char *pszFieldName, int iPosition, int *piClaimed);
/* A mode family's help printer. */
typedef void (*QOR_UPL_usage_fn_t)(void);

/* One module: its name and its ten callbacks, in slot order. Every slot
** holds a function; a module with nothing to do in a slot gives one that
** does nothing (a read_cfg that returns 0). */
typedef struct QOR_UPL_module_s {
  const char *pszModuleName;
  QOR_UPL_module_fn_t check_args;       /* the module's own arguments */
  QOR_UPL_module_fn_t read_preferences; /* the module's preferences */
  QOR_UPL_module_fn_t record_settings;  /* its settings into the settings report */
  QOR_UPL_module_fn_t check_fields;     /* the header's fields, after the header */
  QOR_UPL_read_cfg_fn_t read_cfg;       /* an option line */
  QOR_UPL_process_fld_fn_t process_fld; /* a header field */
  QOR_UPL_module_fn_t create;           /* one data line */
  QOR_UPL_module_fn_t print_summary;    /* never called */
  QOR_UPL_module_fn_t set_defaults;     /* the module's defaults at the header */
  QOR_UPL_module_fn_t init;             /* the module's start values */
} QOR_UPL_module_t;

/* One mode word (upper case) and the name of the module that serves it. */
typedef struct QOR_UPL_mode_s {
  const char *pszModeName;
  const char *pszModuleName;
} QOR_UPL_mode_t;

/* One mode family (upper case) and the printer of its help text. */
typedef struct QOR_UPL_usage_s {
  const char *pszModeName;
  QOR_UPL_usage_fn_t usage;
} QOR_UPL_usage_t;

/* The installed tables: first row and row count of each. */
extern const QOR_UPL_usage_t *gpUsageTable;
extern int giUsageCount;
extern const QOR_UPL_module_t *gpModuleTable;
extern int giModuleCount;
extern const QOR_UPL_mode_t *gpModeTable;
extern int giModeCount;

/* The module of the current mode; null for the built-in modes. */
extern const char *gpszCurrentModule;
/* The current module's callbacks (all but init); null without a module.
** Run control calls the current module through gfnCheckArgs (late
** arguments), gfnCheckFields (after the header) and gfnCreate (each data
** line) only. */
extern QOR_UPL_module_fn_t gfnCheckArgs;
extern QOR_UPL_module_fn_t gfnReadPreferences;
extern QOR_UPL_module_fn_t gfnRecordSettings;
extern QOR_UPL_module_fn_t gfnCheckFields;
extern QOR_UPL_read_cfg_fn_t gfnReadCfg;
extern QOR_UPL_process_fld_fn_t gfnProcessFld;
extern QOR_UPL_module_fn_t gfnCreate;
extern QOR_UPL_module_fn_t gfnPrintSummary;
extern QOR_UPL_module_fn_t gfnSetDefaults;

/* The init of the modules that have no start values of their own. */
int QOR_UPL_module_no_init(void);
/* A slot whose callback is not built yet: does nothing. */
int QOR_UPL_module_no_step(void);
/* A create slot whose mode cannot handle lines yet: the line gets the
** error "The <mode> mode is not available in this build". */
int QOR_UPL_module_no_create(void);

/* 0 when a row of the mode table has exactly the word (letter case
** counts), else 1; gpszCurrentModule becomes the row's module, or null. */
int QOR_UPL_find_mode(const char *pszMode);
/* Installs the callbacks of the module that serves the mode word; a word
** without a module (the built-in modes) leaves the slots as they are. */
void QOR_UPL_get_functions(const char *pszMode);
/* Prints the help of every mode family whose name contains the text (all
** for null); a text that matches none, other than "ARGS", gives the HELP
** ERROR lines with the list of families. */
void QOR_UPL_module_usage(const char *pszText);

/* ---- the fan-outs, in table order ---- */

/* Runs every module's read_preferences. */
void QOR_UPL_modules_read_prefs(void);
/* Runs every module's set_defaults. */
void QOR_UPL_modules_set_defaults(void);
/* Offers an option line that no core option took to the modules' read_cfg
** until one takes it; *piUsed (preset to 0 by the caller) holds the last
** answer. The name is trimmed and upper-cased, the value trimmed and as
** written, the tag "CFG" or "DAT". */
void QOR_UPL_modules_read_cfg(const char *pszName, const char *pszValue, const char *pszTag,
                              int *piUsed);
/* Offers a header field that run control does not know to the modules'
** process_fld until *piClaimed (preset to 0 by the caller) is non-zero. */
void QOR_UPL_modules_process_fld(const char *pszFieldName, int iPosition, int *piClaimed);
/* Runs the current module's record_settings; the datasets, forms and mfg
** modules also show the settings of the modules whose code they use.
** Nothing in the built-in modes. */
void QOR_UPL_modules_record_settings(void);

#endif
