/*
** User messages, the settings echo and the summary rows.
**
** A caller formats a message into gszMsg (with snprintf, so it never runs
** over) and then calls write_msg (standard output and the output log) or
** write_log_msg (the output log only); write_msgf and write_log_msgf do both
** steps in one call. Every writer copies the text into the trace. The text
** is always written with "%s": data in a message is never a format.
*/
#ifndef QOR_UPL_MESSAGES_H
#define QOR_UPL_MESSAGES_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#define QOR_UPL_MSG_SIZE 1024

/* Width of the setting's name in the settings echo. */
#define QOR_UPL_CFG_LABEL_WIDTH 34

extern char gszMsg[QOR_UPL_MSG_SIZE]; /* the message buffer of every caller */
extern FILE *gfpLog;                  /* the output log, once start-up has opened it */
extern int giLogOpen;                 /* 1 while the output log is in use */

/* Writes gszMsg to standard output, the output log and the trace. */
void write_msg(void);
/* Writes gszMsg to the output log and the trace. */
void write_log_msg(void);
/* Writes a text to standard output only (and the trace), held with the
** rows of the line as write_msg's texts are: it shows in its place, after
** the rows before it, and again after the row of a stop within the line. */
void write_screen_msg(const char *pszText);

/* Format and write in one call: the message is formatted into gszMsg, cut
** at its size (never run over), then written as write_msg or write_log_msg
** write it. The compiler checks the format against the arguments; an
** argument may be gszMsg itself. Data never goes in the format: write it
** with "%s". */
void write_msgf(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
void write_log_msgf(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
/* Formats into gszMsg only, cut at its size: for a helper that takes a
** format and arguments of its own (marked with the format attribute, so
** that its callers' formats are checked too) and writes the message itself. */
void vformat_msg(const char *pszFormat, va_list vaArgs) __attribute__((format(printf, 1, 0)));

/* The local date and time as the log's first and last lines show them,
** "Sat Dec 12 09:05:01 2026" and a newline; empty when it does not fit. */
void QOR_UPL_local_time_text(char *pszText, size_t iSize);

/* Echoes one setting with its source tag ("CLA" command line, "DEF"
** default, "CFG" configuration file, "DAT" data file, "PRF" preference) on
** standard output; only "CLA" lines also reach the output log, and an empty
** value is not echoed. An empty tag writes a line of the settings report
** into the output log instead. */
void QOR_UPL_write_cfg_option(const char *pszTag, const char *pszLabel, const char *pszValue);

/* One row of the summary table: a figure below 0 is one the row does not
** have (second < 0: failures only; third < 0: successes and failures). */
void print_summary(const char *pszLabel, const char *pszAction, int iFirst, int iSecond,
                   int iThird);

#endif
