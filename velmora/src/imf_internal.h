/*
** Files of deleted and of discarded objects, shared by the families that
** delete, unload and log out (POM_, AOM_, ITK_); nothing outside
** velmora/src includes this.
*/
#ifndef VELMORA_IMF_INTERNAL_H
#define VELMORA_IMF_INTERNAL_H

#include <vector>

#include "velmora/types.h"

/* Deletes the objects (store_delete) and removes the volume file of every
** stored file among them once the store holds the deletion: at once when
** the delete commits on its own, else at the end of the line, batch or
** mark that holds it. The store's status, or VM_file_not_deletable when
** the objects are deleted on their own but a file could not be removed
** from its volume. */
int imf_delete_objects(const std::vector<tag_t> &objects);
/* Called before an object is discarded unsaved: when it is a file imported
** in this session and never saved, its volume file is removed. */
void imf_discard_file(tag_t object);
/* Called at logout: removes the volume files of the files imported in this
** session and never saved. */
void imf_end_session();
/* Called at login: the names that killed processes left in the store's
** volumes are put right (imported files get their stored names, files
** whose deletion was stored are removed). */
void imf_begin_session();
/* Every stored file of the store is in its volume: 0, or VM_store_damaged
** (pushed, naming the file and the volume) for the first one that is not. */
int imf_check_volume_files();

#endif
