/*
** The state of the data file that the whole run shares, and the data
** file's reader.
**
** gszLine is the one line buffer of the run: the readers of the data file,
** the configuration file and the include files all read into it, and the
** error store copies a failed data line from it into the repeat file. The
** main loop (qor_data_upload.cpp) counts every line it reads in
** giLineCount, sets the header's separator and the per-line values below,
** and reads the data file through QOR_UPL_input_reader; a stopping run
** copies the lines it never read into the repeat file through the same
** reader (QOR_UPL_repeat_unread_lines). Nothing here knows a mode.
*/
#ifndef QOR_UPL_DATA_FILE_H
#define QOR_UPL_DATA_FILE_H

#include "qor_upl_line_reader.h"

/* Size of the line buffer: a line holds at most 19,999 characters. */
#define QOR_UPL_LINE_SIZE 20000
/* Option lines of the data file are read only within its first lines. */
#define QOR_UPL_MAX_LINES_BEFORE_HEADER 50

extern char gszLine[QOR_UPL_LINE_SIZE]; /* the current line of the data file */
/* The current data line as the data file holds it, only its line end taken
** off (leading and trailing blanks and tabs kept): what the repeat file
** gets, so that a line fed back is read as it was. Empty outside a data
** line; the repeat file then takes gszLine. */
extern char gszDataLineAsRead[QOR_UPL_LINE_SIZE];
extern int giLineCount;     /* lines read from the data file, every kind */
extern int giDataLineCount; /* data lines processed, from 1 */
extern int giHeaderFound;   /* 1 once the header line has been met */
/* 1 once the header reader has built the field model of this run; a later
** header line only draws a warning. Both start at 0 with every run. */
extern int giHeaderParsed;
/* The folder the current data line's object was put in: the folder code
** points it at the cell or setting it used (never a copy of its own); it
** is emptied at the start of every data line. */
extern char *gpszLineFolderName;
/* The runtime clock (milliseconds) at entry, and once the header is handled. */
extern long gclkProgramStartClock;
extern long gclkDataStartClock;

/* The header's field separator: a one-character text (empty before the
** header line). */
extern char gszFieldSeparator[2];
/* The header's field names joined by the field separator, built by the
** header reader while data validation is on. */
extern char gszValidationHeader[QOR_UPL_LINE_SIZE];

/* The marker that ends the input, at the very start of a line. */
extern const char QOR_UPL_END_OF_FILE_MARKER[12];

/* The first character of the line after its leading blanks and tabs. */
char QOR_UPL_first_character(const char *pszLine);
/* The data file's reader state, shared by the main loop and
** QOR_UPL_repeat_unread_lines. */
QOR_UPL_line_reader_t *QOR_UPL_input_reader(void);
/* Copies every data line of the data file not yet read into the repeat
** file, as read: the lines a run that stops before their turn never
** handled, so that feeding the repeat file back finishes the job. */
void QOR_UPL_repeat_unread_lines(void);

#endif
