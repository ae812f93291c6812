/*
** DATE_: conversions between date texts and date records, driven by a
** strftime-style format (%d %b %Y %H %M %S %m %y ...). Months count 0 to 11.
*/
#ifndef VELMORA_DATE_H
#define VELMORA_DATE_H

#include "velmora/types.h"

int DATE_string_to_date(const char *text, const char *format, int *month, int *day, int *year, int *hour, int *minute,
                        int *second);
int DATE_date_to_string(date_t date, const char *format, char **text);

#endif
