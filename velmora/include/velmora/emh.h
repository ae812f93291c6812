/*
** EMH_: the error stack. A failing toolkit call pushes one entry (severity,
** code, text) and returns the same code; entries stay until cleared.
*/
#ifndef VELMORA_EMH_H
#define VELMORA_EMH_H

#include "velmora/types.h"

int EMH_store_error(int severity, int code);
int EMH_store_error_s1(int severity, int code, const char *s1);
int EMH_ask_errors(int *n_errors, int **severities, int **codes, char ***texts);
int EMH_ask_error_text(int code, char **text);
int EMH_get_error_string(tag_t object, int code, char **text);
int EMH_clear_errors(void);
int EMH_clear_last_error(int code);

#endif
