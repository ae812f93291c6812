/*
** PREF_: preferences kept in the store; VX_: the platform's text server.
*/
#ifndef VELMORA_PREF_H
#define VELMORA_PREF_H

#include "velmora/types.h"

int PREF_ask_char_value(const char *name, int index, char **value);
/* A platform text by key ("DefaultDateFormat"); owned by the toolkit. */
char *VX_text(const char *key);

#endif
