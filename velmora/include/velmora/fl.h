/*
** FL_: folders and their contents.
*/
#ifndef VELMORA_FL_H
#define VELMORA_FL_H

#include "velmora/types.h"

/* Sort criteria of FL_ask_references: the contents in their stored order. */
#define FL_fsc_as_ordered 0

/* The folder's contents in the order of the sort criteria (only
** FL_fsc_as_ordered is known); a MEM array, null when the folder is
** empty. */
int FL_ask_references(tag_t folder, int sort, int *n, tag_t **objects);

#endif
