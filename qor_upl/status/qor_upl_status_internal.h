/*
** Private to the release-status engine's companions (qor_upl/status/):
** the run state each companion keeps, and the shared list helpers.
*/
#ifndef QOR_UPL_STATUS_INTERNAL_H
#define QOR_UPL_STATUS_INTERNAL_H

#include "qor_upl_status_functions.h"

#include <vector>

#include "qor_trace.h"
#include "velmora/emh.h"

/* A lookup whose failure is only traced: its error leaves the stack. */
inline int QOR_STATUS_traced_only(int iStatus) {
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus;
}
/* A later step does not hide an earlier failure. */
inline void QOR_STATUS_keep_first_failure(int *piResult, int iStatus) {
  if (*piResult == 0) *piResult = iStatus;
}
/* The dataset's named references that are forms, in their order; a count
** or a reference that cannot be read gives none. */
std::vector<tag_t> QOR_STATUS_form_references(tag_t tDataset);

/* Each back to its start; QOR_STATUS_reset_run_state calls them all. */
void QOR_STATUS_update_reset(void);  /* last LAST status, BY NAME list */
void QOR_STATUS_walk_reset(void);    /* relation-name cache, path */
void QOR_STATUS_legacy_reset(void);  /* kept relation list, cursor, kept statuses */
void QOR_STATUS_columns_reset(void); /* last item, last release date */
void QOR_STATUS_details_reset(void); /* the store's effectivity mode */

/* Deletes each status on its own, so that one still listed by another
** object (and kept) does not keep the others. */
void QOR_STATUS_delete_each_status(int iStatusCount, const tag_t *ptStatusList);
/* 0 when the session may delete every one of the statuses (it may write
** them), else the refusal of the first it may not: taking a status off an
** object deletes it, so nothing is taken off before this is asked. */
int QOR_STATUS_check_delete_access(int iStatusCount, const tag_t *ptStatusList);
/* 1 when the tag is among the n tags. */
int QOR_STATUS_list_has(int iCount, const tag_t *ptList, tag_t tTag);
/* Appends tags to a platform-allocated list, growing it in place. */
void QOR_STATUS_list_add(tag_t **pptList, int *piCount, int iAdd, const tag_t *ptAdd);

#endif
