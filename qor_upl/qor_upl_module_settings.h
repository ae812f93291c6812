/*
** The set-up side that the mode modules share: their option rows, their
** command-line arguments, their header columns and their settings blocks,
** each described by a table of rows that the module owns.
**
** A module's read_cfg callback hands the option line to
** QOR_UPL_apply_module_option with its rows; the row of exactly that name
** takes the value and the line is echoed with its source tag. Its
** check_args callback hands its argument rows to
** QOR_UPL_take_module_arguments, its process_fld callback the header field
** to QOR_UPL_take_module_field, and its record_settings callback its block
** to QOR_UPL_write_settings_block (the output log only).
**
** Text settings: a value taken from an option line is a copy over the
** platform allocator; the copy a later option line or argument replaces is
** freed when this file made it, never a text that someone else set (a
** fixed start text, an argument, a preference).
*/
#ifndef QOR_UPL_MODULE_SETTINGS_H
#define QOR_UPL_MODULE_SETTINGS_H

/* How an option row applies its value. */
typedef enum QOR_UPL_module_option_kind_e {
  QOR_MODULE_TEXT,  /* a copy of the value; the flag, when given, becomes 1 */
  QOR_MODULE_ON,    /* 1 for an on word, else 0 */
  QOR_MODULE_ON_OFF /* 1 for an on word, 0 for an off word, else unchanged */
} QOR_UPL_module_option_kind_t;

/* One option of a module. */
typedef struct QOR_UPL_module_option_s {
  const char *pszName; /* upper case, compared exactly */
  QOR_UPL_module_option_kind_t eKind;
  char **ppszText; /* TEXT: the setting */
  int *piFlag;     /* ON, ON_OFF: the switch; TEXT: set to 1 when taken, or null */
} QOR_UPL_module_option_t;

/* One command-line argument of a module and the label of its echo. */
typedef struct QOR_UPL_module_argument_s {
  const char *pszArgument; /* "-rel=" */
  char **ppszSetting;
  const char *pszLabel;
} QOR_UPL_module_argument_t;

/* One header column of a module: its exact name and the position member. */
typedef struct QOR_UPL_module_field_s {
  const char *pszName;
  int *piPosition;
} QOR_UPL_module_field_t;

/* How a row of a settings block shows its value. */
typedef enum QOR_UPL_settings_row_kind_e {
  QOR_SETTING_TEXT,     /* the text; unset or empty shows the label alone */
  QOR_SETTING_SET_TEXT, /* the text; no line at all when unset or empty */
  QOR_SETTING_FLAG,     /* "ON" when the int is not 0, else "OFF" */
  QOR_SETTING_BYTE,     /* the same for a one-byte switch */
  QOR_SETTING_LABEL,    /* the label alone ("New in ...") */
  QOR_SETTING_NOTE      /* no label: the note in brackets under the values */
} QOR_UPL_settings_row_kind_t;

/* One row of a settings block. */
typedef struct QOR_UPL_settings_row_s {
  QOR_UPL_settings_row_kind_t eKind;
  const char *pszLabel; /* NOTE: the note's text */
  char *const *ppszText;
  const int *piFlag;
  const char *pcFlag;
} QOR_UPL_settings_row_t;

/* One check of a module's header or configuration: when stops() holds,
** the heading ("\nHEADER ERROR\n\n") and the line go to standard output,
** the message (no format) through write_msg, and the run ends. */
typedef struct QOR_UPL_module_check_s {
  bool (*stops)(void);
  const char *pszHeading;
  const char *pszLine;
  const char *pszMessage;
} QOR_UPL_module_check_t;

/* One word of an option with a fixed list of values and its code. */
typedef struct QOR_UPL_module_word_s {
  const char *pszWord; /* compared exactly, letter case included */
  int iCode;
} QOR_UPL_module_word_t;

/* The row of exactly the option's name, its value applied and the line
** echoed with the tag; null (nothing changed) when no row has the name. */
const QOR_UPL_module_option_t *QOR_UPL_apply_module_option(const QOR_UPL_module_option_t *paRows,
                                                           int iCount, const char *pszName,
                                                           const char *pszValue,
                                                           const char *pszTag);
/* Makes the setting a copy of the text, freeing the copy it held when this
** file made that one. */
void QOR_UPL_set_module_text(char **ppszSetting, const char *pszText);
/* Unsets the text setting, freeing the copy it held when this file made
** that one. */
void QOR_UPL_clear_module_text(char **ppszSetting);
/* Each argument given on the command line replaces its setting (the
** argument's own text) and is echoed with the tag "CLA"; an absent one
** changes nothing. */
void QOR_UPL_take_module_arguments(const QOR_UPL_module_argument_t *paRows, int iCount);
/* The first row of exactly the field's name takes its position and sets
** *piClaimed to 1; any other name leaves both alone. */
void QOR_UPL_take_module_field(const QOR_UPL_module_field_t *paRows, int iCount,
                               const char *pszFieldName, int iPosition, int *piClaimed);
/* Runs the checks in order: the first that stops ends the run through
** QOR_UPL_logout_and_exit; returns when none stops. */
void QOR_UPL_run_module_checks(const QOR_UPL_module_check_t *paRows, int iCount);
/* Sets *piCode to the code of the row whose word is exactly the text and
** gives 1; gives 0 and leaves *piCode alone when no row has it. */
int QOR_UPL_module_word_code(const QOR_UPL_module_word_t *paRows, int iCount, const char *pszText,
                             int *piCode);
/* Narrows geMode to the module's number when the run's mode word is
** exactly the module's; any other mode keeps its number. */
void QOR_UPL_narrow_mode(const char *pszModeWord, int iModeNumber);
/* The heading, then each row as a line of the settings report, then a line
** feed: all into the output log only, nothing when it is not open. */
void QOR_UPL_write_settings_block(const char *pszHeading, const QOR_UPL_settings_row_t *paRows,
                                  int iCount);

#endif
