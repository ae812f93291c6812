/*
** Dataset versions, shared by the families that save datasets (AE_, AOM_);
** nothing outside velmora/src includes this.
*/
#ifndef VELMORA_AE_INTERNAL_H
#define VELMORA_AE_INTERNAL_H

#include <vector>

#include "velmora/types.h"

/* Whether a save of the object writes a new dataset version: a stored
** dataset that this session holds locked. */
bool ae_is_versioned_save(tag_t object);
/* Saves such a dataset as its next version: the state stored so far becomes
** an older version of the series, the dataset's tag the current one; all in
** one transaction. The store's status. */
int ae_save_new_version(tag_t dataset);

/* Whether a save of the object is a dataset's first: a new dataset. */
bool ae_is_first_save(tag_t object);
/* Stores a new dataset together with its version series, which holds it as
** its first and current version; all in one transaction. The store's
** status. */
int ae_save_first_version(tag_t dataset, bool discard);
/* The objects to delete with the given ones: the version series of the
** datasets among them whose every version is among them. */
int ae_series_deleted_with(const std::vector<tag_t> &objects, std::vector<tag_t> *series);

#endif
