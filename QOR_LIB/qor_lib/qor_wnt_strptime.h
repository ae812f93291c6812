/*
** qor_wnt_strptime: a date text in a platform date format (for example
** "%d-%b-%Y %H:%M") read through the toolkit's own date parser into a
** calendar time record of the runtime library.
**
** The C library has a strptime of its own with other rules; this one carries
** its source's name so that no call can reach the library's by mistake (a
** sanitizer runtime, for one, binds the plain name to the library's).
*/
#ifndef QOR_WNT_STRPTIME_H
#define QOR_WNT_STRPTIME_H

#include <ctime>

int qor_wnt_strptime(const char *cszDate, const char *cszFormat, struct tm *ptmDate);

#endif /* QOR_WNT_STRPTIME_H */
