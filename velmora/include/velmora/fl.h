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

/* A new folder of the type "Folder", owned by the session's user and group
** once saved; nothing is stored before AOM_save. The name must not be
** empty; name and description are refused when over their limits. */
int FL_create(const char *name, const char *desc, tag_t *folder);

/* Puts the object into a folder (or an activity, me.h) that is new or
** locked by the session, at the position (from 0; at or past the end
** appends, and so do 9999 and 99999 however many entries the folder
** holds). An object already in the folder gives FL_already_in_folder and
** changes nothing. The contents are stored by the folder's save. */
int FL_insert(tag_t folder, tag_t object, int position);

/* Takes the object out of a folder (or an activity) that is new or locked
** by the session;
** -1 (nothing pushed, nothing changed) when the folder does not hold it.
** The contents are stored by the folder's save. */
int FL_remove(tag_t folder, tag_t object);

/* Appends the stored object to the session user's Newstuff folder and
** commits at once (no lock, no save); FL_already_in_folder when it is
** there already, VM_locked_elsewhere while another session holds the
** folder locked for its own change. */
int FL_user_update_newstuff_folder(tag_t object);

#endif
