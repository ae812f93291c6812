/*
** Reading the lines of a text file of the run: the data file, the
** configuration file and the files it includes.
**
** A line is read into the caller's buffer one character at a time, so a
** NUL character inside it never hides where it ends, and a line that does
** not fit is told apart from one that does (its rest stays in the file).
** A UTF-8 byte-order mark at the very start of a file is not part of its
** first line. The reader keeps no state of its own: the caller's record
** holds what one read tells the next.
*/
#ifndef QOR_UPL_LINE_READER_H
#define QOR_UPL_LINE_READER_H

#include <cstddef>
#include <cstdio>
#include <string>

/* How a read left the line. */
enum QOR_UPL_line_read_e {
  QOR_UPL_LINE_NONE,     /* the end of the file: nothing was read */
  QOR_UPL_LINE_WHOLE,    /* a whole line, its line end included when it had one */
  QOR_UPL_LINE_TOO_LONG, /* the first part of a line that does not fit */
  QOR_UPL_LINE_HAS_NUL   /* a whole line that holds a NUL character */
};

/* What the reader knows of the file between two reads. */
typedef struct QOR_UPL_line_reader_s {
  size_t iLength;             /* characters the last read put in the buffer, NULs included */
  int iPendingCarriageReturn; /* 1: a carriage return of an over-long line's rest was taken */
  int iStarted;               /* 1 once the first line has been read */
} QOR_UPL_line_reader_t;

/* Reads the next line of fp into the buffer (at most iSize - 1 characters,
** always terminated) and tells how the read left it. The record starts
** zeroed for each file. */
int QOR_UPL_read_line(FILE *fp, char *pszLine, size_t iSize, QOR_UPL_line_reader_t *pReader);

/* Reads the rest of an over-long line up to and without its line end, and
** copies it to fpCopy when one is given. A carriage return just before the
** line end belongs to the line end. */
void QOR_UPL_finish_long_line(FILE *fp, FILE *fpCopy, QOR_UPL_line_reader_t *pReader);
/* The same, the rest appended to *psCopy (a copy that cannot be written
** yet). */
void QOR_UPL_finish_long_line_into(FILE *fp, std::string *psCopy, QOR_UPL_line_reader_t *pReader);

#endif
