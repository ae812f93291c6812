/*
** The banner and the usage texts.
**
** Every run starts with the banner on standard output. -h prints the
** general usage and the usage of every mode family, -h=<text> the general
** usage and the families whose name contains the text ("args": the general
** usage alone); then the program ends. A run that lacks a required
** argument or names a wrong mode or BOM format ends with a short hint to
** use -h. The modes' own usage printers lay out their options and fields
** with QOR_UPL_usage_option and QOR_UPL_usage_field. All of this goes to
** standard output only.
*/
#ifndef QOR_UPL_USAGE_H
#define QOR_UPL_USAGE_H

/* The version text of the program. */
#define QOR_UPL_VERSION "11_2_0"
/* The program's title, as the banner and the log head show it. */
#define QOR_UPL_TITLE "Q O R   G E N E R I C   D A T A   U P L O A D"

/* The date and time this program was built, taken once for the banner and
** the log head alike. */
extern const char gszCompileDate[];
extern const char gszCompileTime[];

void QOR_UPL_print_banner(void);
/* The general usage, then the usage of the mode families for the text (all
** for null); ends the process with exit code 0. */
[[noreturn]] void QOR_UPL_print_usage(const char *pszMode);
/* The hint to use -h; ends the process with exit code 2 (a fatal stop). */
[[noreturn]] void QOR_UPL_exit_with_usage_hint(void);
/* One configuration option's help: its name, " = " and its values, with up
** to three description lines below (line 2 and 3 may be null). */
void QOR_UPL_usage_option(const char *pszOption, const char *pszValues, const char *pszLine1,
                          const char *pszLine2, const char *pszLine3);
/* One data field's help: its name beside the first description line, up to
** two more lines below (may be null). */
void QOR_UPL_usage_field(const char *pszField, const char *pszLine1, const char *pszLine2,
                         const char *pszLine3);

#endif
