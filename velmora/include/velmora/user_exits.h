/*
** USER_: the platform's user exits.
*/
#ifndef VELMORA_USER_EXITS_H
#define VELMORA_USER_EXITS_H

#include "velmora/types.h"

/* A new stored name for a file imported into a dataset (a MEM text, never
** null): the dataset name and the reference name, each cut short and with
** every character but letters, digits, "_" and "-" turned into "_", a
** random suffix that makes the name unique, then "." and the extension
** treated alike (no "." when it is empty). The name holds no separator and
** no "..", and is at most 128 characters. The sequence number is not used. */
char *USER_new_file_name(const char *dataset_name, const char *ref_name, const char *ext, int seq);

/* A new item id for the item type (a MEM text): the prefix and next value of
** the id counter named after the type, else of the counter "basic". Each
** value is given out once, also across runs, and a value whose id an item
** already holds is passed over. The old item is not used. */
int USER_new_item_id(tag_t old_item, tag_t item_type, logical *modifiable, char **new_id);

#endif
