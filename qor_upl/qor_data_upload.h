/*
** qor_data_upload: the entry of the upload program and the state of the
** data file that the whole run shares.
**
** gszLine is the one line buffer of the run: the readers of the data file,
** the configuration file and the include files all read into it, and the
** error store copies a failed data line from it into the repeat file. The
** main loop counts every line it reads in giLineCount.
*/
#ifndef QOR_DATA_UPLOAD_H
#define QOR_DATA_UPLOAD_H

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
extern int giLineCount;                 /* lines read from the data file, every kind */
extern int giDataLineCount;             /* data lines processed, from 1 */
extern int giHeaderFound;               /* 1 once the header line has been met */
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

/* The main loop over the data file: the configuration file, every line up
** to the end or END-OF-FILE, the timing lines, the repeat file and the
** summary. Stops of the run end the process from within. */
void qor_data_upload(void);
/* Sorts the line in gszLine (trimmed in place) into a comment, an option
** line, the header or a data line, and handles it. */
void evaluate_line(void);
/* Splits the data line in gszLine into gaszFields and hands it to the mode. */
void process_line(void);
/* Ends the transaction that a group of data lines kept open (the BOM
** modes' lines of one parent), storing the group's changes; with iReopen
** a new one is opened for the line being handled. Nothing without an open
** group. A group that cannot be stored stops the run. */
void QOR_UPL_end_line_group(int iReopen);
/* Copies every data line of the data file not yet read into the repeat
** file, as read: the lines a run that stops before their turn never
** handled, so that feeding the repeat file back finishes the job. */
void QOR_UPL_repeat_unread_lines(void);

#endif
