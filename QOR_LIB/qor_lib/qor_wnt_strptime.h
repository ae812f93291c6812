/*
** strptime: a date text in a platform date format (for example
** "%d-%b-%Y %H:%M") read through the toolkit's own date parser into a
** calendar time record of the runtime library.
**
** It keeps the runtime's name and contract, so it stands in for the C
** library's strptime in this program: on success the record holds the date,
** normalised by mktime as local time, and the result points at the end of
** the text (the toolkit reads the whole text); on failure the result is null,
** the record is left as it was, and giLastRetCode holds the toolkit's status.
*/
#ifndef QOR_WNT_STRPTIME_H
#define QOR_WNT_STRPTIME_H

#include <ctime>

extern "C" char *strptime(const char *cszDate, const char *cszFormat, struct tm *ptmDate) noexcept;

#endif /* QOR_WNT_STRPTIME_H */
