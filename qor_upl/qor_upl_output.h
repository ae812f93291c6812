/*
** Output lines and result rows.
**
** Every object that a mode finds, creates or updates is reported as one
** result row. The row is assembled in the current output line: six text
** columns, an indent level and the error and warning messages recorded for
** it. Modes fill the columns with QOR_UPL_store_column and hand the line to
** QOR_UPL_write_line, which prints the row on standard output, in the output
** log and in the open result files, empties the columns and writes the
** line's messages.
**
** Output lines are held in a list so that one data line can build several
** rows before any is written (QOR_UPL_set_output_line, then
** QOR_UPL_write_stored_lines). The list grows by one record at a time, which
** moves its storage, so no reference into a record survives a call that
** adds a line: the current-line references below are set again by every
** QOR_UPL_set_output_line.
**
** Before output line 0 is made current the references point at a start-up
** line of their own, so that errors recorded before the main loop (a failed
** login) are stored and written like a data line's.
*/
#ifndef QOR_UPL_OUTPUT_H
#define QOR_UPL_OUTPUT_H

#include "qor_lib_lists.h"

#define QOR_UPL_COLUMN_COUNT 6
#define QOR_UPL_COLUMN_SIZE 1024 /* a column holds at most 1,023 characters */
#define QOR_UPL_MAX_MESSAGES 40  /* messages of each kind kept per output line */
#define QOR_UPL_MESSAGE_SIZE 512 /* a message holds at most 511 characters */
#define QOR_UPL_ROW_SIZE 20000   /* the buffer a heading, rule or row is built in */

/* The columns, as every caller of QOR_UPL_store_column numbers them. */
#define QOR_UPL_COL_TYPE 0
#define QOR_UPL_COL_NAME 1
#define QOR_UPL_COL_STATUS 2
#define QOR_UPL_COL_NOTES 3
#define QOR_UPL_COL_ACTION 4 /* emptied with the others, never printed */
#define QOR_UPL_COL_LINE 5   /* filled by QOR_UPL_write_line itself */

/* The store kinds of QOR_UPL_store_column. */
#define QOR_UPL_STORE_REPLACE 0  /* the column becomes the text */
#define QOR_UPL_STORE_IF_EMPTY 1 /* only an empty column becomes the text */
#define QOR_UPL_STORE_APPEND 2   /* the text is appended (also any unknown kind) */
#define QOR_UPL_STORE_LIST 3     /* appended after ", " unless the column is empty */
#define QOR_UPL_STORE_INSERT 4   /* the text is put in front */

/* One output row. */
typedef struct QOR_UPL_output_line_s {
  int iIndent; /* two blanks per level before the type and the name */
  char aszColumns[QOR_UPL_COLUMN_COUNT][QOR_UPL_COLUMN_SIZE];
  int iErrorCount;   /* error slots 0 .. count-1 are filled */
  int iWarningCount; /* warning slots 0 .. count-1 are filled */
  char aszErrorMessages[QOR_UPL_MAX_MESSAGES][QOR_UPL_MESSAGE_SIZE];
  char aszWarningMessages[QOR_UPL_MAX_MESSAGES][QOR_UPL_MESSAGE_SIZE];
  char aszErrorMessagesCSV[QOR_UPL_MAX_MESSAGES][QOR_UPL_MESSAGE_SIZE];
} QOR_UPL_output_line_t;

extern QOR_LST_ptr_list_t gplOutputLines; /* element n is output line n */
extern int giCurrentOutputLine;           /* index of the current output line */
extern int giOutputLineCount;             /* lines made current so far; only raised */

/* References to the current output line (or to the start-up line). */
extern QOR_UPL_output_line_t *gpolOutputLine;
extern char *gpszOutputColumns[QOR_UPL_COLUMN_COUNT];
extern int *gpiLineErrorCount;
extern int *gpiLineWarningCount;
extern char *gpaszErrorMessages[QOR_UPL_MAX_MESSAGES];
extern char *gpaszWarningMessages[QOR_UPL_MAX_MESSAGES];
extern char *gpaszErrorMessagesCSV[QOR_UPL_MAX_MESSAGES];

extern int giDisableStoreValue; /* 1: QOR_UPL_store_column changes no column */
/* The text of the most recent QOR_UPL_store_column call, stored or not. */
extern char gszLastStoredValue[QOR_UPL_COLUMN_SIZE];

/* Result rows. */
extern int giOutputDisabled;       /* non-zero: QOR_UPL_write_line writes nothing */
extern int giIndentResetOnNewLine; /* non-zero: a new data-file line starts at indent 0 */
extern int giOutputRowCount;       /* the number of the next row, from 1 */
/* The name column of the last row written, as printed (indent included). */
extern char gszLastRowObjName[QOR_UPL_COLUMN_SIZE];

/* Points the current-line references at the start-up line, emptied; the
** run's output lines are dropped, and its first row gets the table heading
** again: the run's start. */
void QOR_UPL_init_output_lines(void);

/* Makes output line n current; n is an existing line or the next one. */
void QOR_UPL_set_output_line(int n);
/* Stores the text into a column of the current output line as the kind
** says; the column never grows past 1,023 characters. */
void QOR_UPL_store_column(int iColumn, const char *pszText, int iKind);
/* Empties the six columns of the current output line. */
void QOR_UPL_clear_line(void);
/* iStore non-zero: saves the six columns into a new holder (the caller's
** when ppszValues is given, else the function's own) and clears the line.
** iStore 0: restores the holder into the columns and releases it. The
** holder keeps its texts in its own block: a holder never restored is
** released by QOR_UPL_free_line_store alone. */
void QOR_UPL_write_line_store(char ***ppszValues, int iStore);
/* Releases a holder of QOR_UPL_write_line_store with its texts; null after. */
void QOR_UPL_free_line_store(char ***ppszValues);

/* Writes the current output line as one result row (with the table heading
** before the first row of the run), empties its columns and writes its
** messages. */
void QOR_UPL_write_line(void);
/* Writes the row of a found object whose update went back with its failed
** line: the object's type and name (each, when not null, in place of what
** the row holds), the status UPDATE UNDONE, at the current indent. Every
** mode writes that row through here. */
void QOR_UPL_write_update_undone_row(const char *pszType, const char *pszName);
/* The data line of the last result row written; 0 before the first row,
** whose table heading comes with it. The batch sets it back with the rows
** it drops of lines that were not stored, so that the next row is headed
** by its own line (qor_upl_batch.cpp). */
int QOR_UPL_last_row_line(void);
void QOR_UPL_set_last_row_line(int iLineNumber);
/* 1 when the current data line has, so far, neither a result row nor an
** error (and output is on): a step that ends such a line writes its row. */
int QOR_UPL_line_unaccounted(void);
/* Creates the list of output lines when it is empty; line 0 becomes current. */
void QOR_UPL_new_output_line(void);
/* Writes output lines 0 .. giOutputLineCount-1 in order. */
void QOR_UPL_write_stored_lines(void);

#endif
