/*
** Errors and warnings of a data line, and the repeat file.
**
** A failure while a data line is processed does not stop the run: it is
** recorded as an error of the line (a message in the current output line,
** written after the line's result row), counted in the run's totals, and
** the data line itself is copied once into the repeat file. The repeat file
** holds the header line and every data line that failed, in the data
** file's own format, so that the failed lines can be corrected and loaded
** again. Warnings are counted apart and never copy the line.
**
** Recorders: QOR_UPL_store_error (an error named by a text),
** QOR_UPL_store_itk_errors (a failed platform call with the platform's
** error stack), and the inline macros QOR_CALL_STORE (a platform call whose
** failure is recorded), CHECK (ends a function on a failed status) and
** QOR_STORE_WARNING (records a warning).
**
** A line copied into the repeat file always has an error counted: a CHECK
** that is the first to copy its line records an error for it.
*/
#ifndef QOR_UPL_ERRORS_H
#define QOR_UPL_ERRORS_H

#include <cstdio>
#include <string>

#include "qor_trace.h"

#define QOR_UPL_ERROR_TEXT_SIZE 2048

extern int giErrorCount;      /* errors recorded in the run */
extern int giWarningCount;    /* warnings recorded in the run */
extern int giRepFile;         /* 1 while the repeat file is open */
extern FILE *gfpRepeat;       /* the repeat file, unbuffered */
extern char *gpszRepeatFile;  /* its path */
extern int giRepeatLineCount; /* repeat-file line of the last copied line; 1 is the header */
extern int giLineRepeated;    /* 1 once the current data line has been copied */
/* Shared text buffer: CHECK formats its text here, callers of
** QOR_STORE_WARNING often format their warning here. */
extern char gszErrorText[QOR_UPL_ERROR_TEXT_SIZE];

/* Records one error of the current data line with the caller's text. */
void QOR_UPL_store_error(const char *pszText);
/* Refuses the values a line gives to an object that exists while the
** option that would update it (pszOption, such as "UPDATE DATASET") is
** off: the error "The <what> [<name>] is found and <option> is off: the
** values of <columns> are ignored!" and the note "VALUES IGNORED (<option>
** is OFF)" in the row. */
void QOR_UPL_refuse_values_of_found(const char *pszWhat, const char *pszName,
                                    const char *pszOption, const char *pszColumns);
/* The note "VALUES IGNORED (<option> is OFF)" alone, in the current row,
** for a row rebuilt after the refusal recorded its error. */
void QOR_UPL_note_values_ignored(const char *pszOption);
/* Records an error of an earlier data line whose outcome waited on a later
** line (a mode held it): the line, as read, is copied into the repeat file,
** and the message, put into the current output line, names the held
** line's number. The current line is neither copied nor marked. */
void QOR_UPL_store_error_of_held_line(const char *pszLineAsRead, int iLineNumber,
                                      const char *pszText);
/* An earlier data line that a mode held and that is in the repeat file
** already: an error found for it later (what it made cannot be taken away
** again) names it and its copy, not the current line. */
typedef struct QOR_UPL_held_line_s {
  int iLineNumber; /* its number in the data file */
  int iRepeatLine; /* its line in the repeat file */
} QOR_UPL_held_line_t;
/* Lines that go into the repeat file with the current data line, before
** it: a mode whose earlier lines are loaded again only together with a
** later one that fails (the child lines of a BOM parent whose structure is
** replaced whole) sets a function that records their errors through
** QOR_UPL_store_error_of_held_line. It is called when the current line is
** about to be copied for the first time; null sets none. The function set
** before is the result, so that a step may set its own for a while and
** call that one from it. */
typedef void (*QOR_UPL_before_repeat_copy_t)(void);
QOR_UPL_before_repeat_copy_t QOR_UPL_set_before_repeat_copy(QOR_UPL_before_repeat_copy_t pfnBefore);
/* ---- copies bound late ----
** A mode may hold data lines whose outcome waits on a later line
** (QOR_UPL_hold_lines_until_end). A held line that fails is copied when it
** settles; so that the repeat file keeps the input's order, the copy of
** every later line that fails while an earlier held line is unsettled
** waits, and with it each error block naming it (its messages name the
** copy's line in the repeat file, bound only once the copy is written).
** The waiting copies are written in input order, with their numbers and
** then their blocks, as soon as no unsettled held line comes before them. */

/* Gives the number of the first held line not settled yet, 0 when none. */
typedef int (*QOR_UPL_first_unsettled_line_t)(void);
/* Whether the copy of data line iLineNumber waits: an earlier held line is
** not settled yet. */
bool QOR_UPL_repeat_copy_waits(int iLineNumber);
/* Copies data line iLineNumber, as read (NULs kept), into the repeat file
** at its place in the input: at once, after the waiting copies before it,
** or waiting itself (QOR_UPL_repeat_copy_waits). False when there is no
** repeat file or nothing to copy. The caller marks the line copied. */
bool QOR_UPL_copy_line_in_input_order(int iLineNumber, const std::string &sLineAsRead);
/* Registers the mode's query (null: no line is ever unsettled). */
void QOR_UPL_set_first_unsettled_line_query(QOR_UPL_first_unsettled_line_t pfnQuery);
/* Writes the waiting copies that no unsettled held line comes before, and
** then the error blocks whose every repeat line is bound. */
void QOR_UPL_write_waiting_copies(void);
/* The end of the run's lines (after the modes ended their held lines):
** the lines from iFirstUnstoredLine on (0: none) were not stored and are
** copied with their rows saying so; what waits for them goes, and what
** was written for earlier lines while such a line was handled (and went
** with its output) waits again; then everything waiting is written. */
void QOR_UPL_end_waiting_copies(int iFirstUnstoredLine);
/* Takes the current output line's error block (errors, their CSV texts,
** warnings) when one of its messages names a copy not written yet: the
** block is written once the copy is. False when it is to be written now. */
bool QOR_UPL_hold_error_block(const char *pszLastRowObjName);
/* Nothing waits (the start of a run). */
void QOR_UPL_reset_waiting_copies(void);

/* Records a failed platform call: one message for the status, then one per
** entry of the platform's error stack (newest first), or the platform's
** text for the status when the stack is empty; then clears the stack. */
void QOR_UPL_store_itk_errors(int iStatus, const char *pszText, const char *pszFile, int iLine);
/* The same for the held line (its messages go into the current output
** line, which is that line's row; neither it nor the current line is
** copied again), or for the current line when pHeldLine is null. */
void QOR_UPL_store_itk_errors_for(const QOR_UPL_held_line_t *pHeldLine, int iStatus,
                                  const char *pszText, const char *pszFile, int iLine);

/* The workers behind the macros; use the macros. */
int QOR_UPL_store_call_failure(int iStatus, const char *pszMessage, const char *pszFile, int iLine);
int QOR_UPL_check_status(int iStatus, const char *pszFunction, const char *pszStatusName,
                         const char *pszFile, int iLine);
void QOR_UPL_record_warning(const char *pszText);

/* A platform call as QOR_CALL; a non-zero status is also recorded for the
** current data line with the message. The value is the call's status. */
#define QOR_CALL_STORE(call, message)                                                          \
  QOR_UPL_store_call_failure(                                                                  \
      QOR_trace_call_status((QOR_TRACE_CALL_ECHO_(#call), (call)), #call, __FILE__, __LINE__), \
      (message), __FILE__, __LINE__)

/* In a traced function: a non-zero status copies the line to the repeat
** file and returns the status from the function. The argument is evaluated
** once, so CHECK(AOM_save(tag)) saves once. */
#define CHECK(status)                                                                        \
  do {                                                                                       \
    const int iCheckedStatus_ = (status);                                                    \
    if (QOR_UPL_check_status(iCheckedStatus_, __func__, #status, __FILE__, __LINE__) != 0) { \
      return iCheckedStatus_;                                                                \
    }                                                                                        \
  } while (0)

/* Records one warning of the current data line. */
#define QOR_STORE_WARNING(text) QOR_UPL_record_warning(text)

#endif
