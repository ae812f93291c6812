/*
** Files of deleted and of discarded objects, shared by the families that
** delete, unload and log out (POM_, AOM_, ITK_); nothing outside
** velmora/src includes this.
*/
#ifndef VELMORA_IMF_INTERNAL_H
#define VELMORA_IMF_INTERNAL_H

#include <vector>

#include "velmora/types.h"

/* Deletes the objects in one transaction (store_delete) and then removes
** the volume file of every stored file among them. The store's status, or
** VM_file_not_deletable when the objects are deleted but a file could not
** be removed from its volume. */
int imf_delete_objects(const std::vector<tag_t> &objects);
/* Called before an object is discarded unsaved: when it is a file imported
** in this session and never saved, its volume file is removed. */
void imf_discard_file(tag_t object);
/* Called at logout: removes the volume files of the files imported in this
** session and never saved. */
void imf_end_session();

#endif
