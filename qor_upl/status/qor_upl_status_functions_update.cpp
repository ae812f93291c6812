/*
** UPDATE STATUS on an object that already carries statuses: leave them,
** add one, rewrite the latest or those of a name, replace them all, or take
** them off; and the action message that tells the line what was done.
**
** To rewrite a status is to write the line's details into it (the status
** keeps its place in the object's list). The two run-wide memories of this
** file tie data lines together: the status that LAST last rewrote (a later
** line reaching it again only adds its effectivity) and the BY NAME list
** (each status is rewritten once per run). Only a rewrite that succeeded
** enters them, so a failed one is tried again by the next line.
**
** A status is deleted only after the object's list no longer holds it, and
** never while another object lists it (the platform refuses that).
** REPLACE ALL writes the object's new list, the new status in the old
** ones' place, in one save before any old status is deleted: a failure
** leaves the object with the statuses it had.
*/
#include <cstring>

#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_status_internal.h"
#include "velmora/aom.h"
#include "velmora/pom.h"

/* The status LAST last handled, or ADD UNIQUE last rewrote. */
static tag_t stLastUpdatedStatus = NULLTAG;
/* The statuses BY NAME has rewritten during the run. */
static tag_t *sptByNameStatusList = nullptr;
static int siByNameStatusCount = 0;

void QOR_STATUS_update_reset(void) {
  stLastUpdatedStatus = NULLTAG;
  QOR_FREE(sptByNameStatusList);
  siByNameStatusCount = 0;
}

/* Sets the action message when the release has none yet: the text, or
** "<first> -> <text>" with a first part. */
static void set_action_message(QOR_STATUS_update_data_t *pudData, const char *pszFirst,
                               const char *pszText) {
  if (pudData->pszActionMessage != nullptr) return;
  if (pszFirst == nullptr) {
    pudData->pszActionMessage = qor_strdup(pszText);
    return;
  }
  char *pszHead = qor_strcat_new(pszFirst, " -> ");
  pudData->pszActionMessage = qor_strcat_new(pszHead, pszText);
  MEM_free(pszHead);
}

static bool details_hold_name(const QOR_STATUS_details_t *psDetails) {
  return psDetails != nullptr && !qor_is_empty(psDetails->Name);
}

/* Writes the line's details into an existing status. */
static int rewrite_status(tag_t tStatus, QOR_STATUS_update_data_t *pudData) {
  return QOR_STATUS_set_status_details(tStatus, pudData->psdDetails, TRUE);
}

/* The same rewrite with the status' own name kept. */
static int rewrite_status_keeping_name(tag_t tStatus, QOR_STATUS_update_data_t *pudData) {
  int iSetName = pudData->psdDetails->iSetName;
  pudData->psdDetails->iSetName = 0;
  int iStatus = rewrite_status(tStatus, pudData);
  pudData->psdDetails->iSetName = iSetName;
  return iStatus;
}

static int write_release_date(tag_t tObject, const QOR_STATUS_update_data_t *pudData) {
  return QOR_STATUS_set_object_release_date(tObject, pudData->psdDetails->ReleaseDate,
                                            pudData->psdDetails->ReleaseDateStr);
}

/* True when UPDATE STATUS NAME is set and the latest status does not carry
** exactly that name: ADD and LAST then do nothing. */
static bool latest_is_not_named(QOR_STATUS_update_data_t *pudData) {
  return pudData->pszOldStatusName != nullptr &&
         !QOR_STATUS_check_last_status_name(pudData, pudData->pszOldStatusName);
}

static tag_t latest_status(const QOR_STATUS_update_data_t *pudData) {
  return pudData->iStatusCount > 0 ? pudData->ptStatusList[pudData->iStatusCount - 1] : NULLTAG;
}

/* Replaces the record's status list by a copy of the tags. */
static void set_record_list(QOR_STATUS_update_data_t *pudData, int iCount, const tag_t *ptTags) {
  tag_t *ptCopy = nullptr;
  int iCopied = 0;
  QOR_STATUS_list_add(&ptCopy, &iCopied, iCount, ptTags);
  QOR_FREE(pudData->ptStatusList);
  pudData->ptStatusList = ptCopy;
  pudData->iStatusCount = iCopied;
}

/* ---------- the values ---------- */

static int update_add(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  if (latest_is_not_named(pudData)) return 0;
  return QOR_STATUS_create_status_on_object(tObject, pudData);
}

static int update_add_unique(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  int iMatches = 0;
  tag_t *ptMatches = nullptr;
  int iResult = QOR_STATUS_get_object_status_by_name(tObject, pudData->pszNewStatusName, &iMatches,
                                                     &ptMatches);
  QOR_TRACE("Found [%d] statuses.\n", iMatches);
  if (iMatches > 0) {
    tag_t tLatestOfName = ptMatches[iMatches - 1];
    if (tLatestOfName == stLastUpdatedStatus) {
      QOR_TRACE("Got same LAST status!  Do not update!\n");
    } else {
      iResult = rewrite_status_keeping_name(tLatestOfName, pudData);
      if (iResult == 0) stLastUpdatedStatus = tLatestOfName;
    }
    if (iResult == 0 && pudData->psdDetails->iSetReleaseDate)
      iResult = write_release_date(tObject, pudData);
  } else if (!latest_is_not_named(pudData)) {
    iResult = QOR_STATUS_create_status_on_object(tObject, pudData);
  }
  QOR_FREE(ptMatches);
  return iResult;
}

/* REPLACE ALL. The new status (or the parent statuses) is made first; the
** object's list then becomes the kept latest status (UNRELEASE KEEP LAST)
** and the new one in one write with the release date; only then are the
** statuses it no longer lists deleted. Without anything to put in their
** place (no name, no parent statuses) it is the plain un-release. */
static int update_replace_all(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  bool bParents = pudData->iUseParentStatus && pudData->iParentStatusCount != 0;
  if (!bParents && qor_is_empty(pudData->pszNewStatusName))
    return QOR_STATUS_unrelease_object(tObject, pudData);
  QOR_STATUS_details_t *psDetails = pudData->psdDetails;

  /* The old statuses the new list will not hold are deleted: the session
  ** must be allowed to, before anything is made or written. */
  tag_t tKept = pudData->iKeepLastStatus && pudData->iStatusCount > 0 && !bParents
                    ? latest_status(pudData)
                    : NULLTAG;
  for (int i = 0; i < pudData->iStatusCount; i++) {
    tag_t tOld = pudData->ptStatusList[i];
    if (tOld == tKept || (bParents && QOR_STATUS_list_has(pudData->iParentStatusCount,
                                                          pudData->ptParentStatusList, tOld)))
      continue;
    int iStatus = QOR_STATUS_check_delete_access(1, &tOld);
    if (iStatus != 0) return iStatus;
  }

  tag_t tNewStatus = NULLTAG;
  tag_t *ptNewList = nullptr;
  int iNewCount = 0;
  if (bParents) {
    QOR_TRACE("Using parent status!");
    QOR_STATUS_list_add(&ptNewList, &iNewCount, pudData->iParentStatusCount,
                        pudData->ptParentStatusList);
  } else {
    int iStatus = QOR_STATUS_create_status(psDetails, &tNewStatus);
    if (iStatus != 0) return iStatus;
    if (tKept != NULLTAG) QOR_STATUS_list_add(&ptNewList, &iNewCount, 1, &tKept);
    QOR_STATUS_list_add(&ptNewList, &iNewCount, 1, &tNewStatus);
  }
  int iStatus = QOR_STATUS_attach_status_list_to_object(tObject, iNewCount, ptNewList,
                                                        psDetails->ReleaseDate);
  if (iStatus != 0) {
    if (tNewStatus != NULLTAG) QOR_STATUS_delete_status_list(1, &tNewStatus);
    QOR_FREE(ptNewList);
    return iStatus;
  }
  /* The old statuses that the object no longer lists. */
  tag_t *ptGone = nullptr;
  int iGone = 0;
  for (int i = 0; i < pudData->iStatusCount; i++)
    if (!QOR_STATUS_list_has(iNewCount, ptNewList, pudData->ptStatusList[i]))
      QOR_STATUS_list_add(&ptGone, &iGone, 1, &pudData->ptStatusList[i]);
  QOR_STATUS_delete_each_status(iGone, ptGone);
  QOR_FREE(ptGone);

  QOR_FREE(pudData->ptStatusList);
  pudData->ptStatusList = ptNewList;
  pudData->iStatusCount = iNewCount;
  if (tNewStatus != NULLTAG) pudData->tNewStatus = tNewStatus;
  set_action_message(pudData, nullptr, psDetails->Name);
  return 0;
}

/* The latest status that LAST reaches again only gets the line's
** effectivity once more; what that gives changes nothing of the result. */
static void add_effectivity_again(tag_t tStatus, QOR_STATUS_details_t *psDetails) {
  QOR_lock_scope_t lock(tStatus);
  if (QOR_CALL(AOM_refresh(tStatus, 1)) != 0) return;
  lock.lLocked = TRUE;
  QOR_STATUS_EFF_get_effectivities(tStatus, psDetails);
  if (QOR_STATUS_EFF_create_effectivity(tStatus, psDetails) == 0)
    QOR_CALL(POM_save_instances(1, &tStatus, 0));
}

static int update_last(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  if (latest_is_not_named(pudData)) {
    QOR_TRACE("Last status name on object does not match update name [%s]\n",
              pudData->pszOldStatusName);
    return 0;
  }
  QOR_STATUS_details_t *psDetails = pudData->psdDetails;
  tag_t tLatest = latest_status(pudData);
  int iResult = 0;
  if (tLatest != stLastUpdatedStatus) {
    iResult = rewrite_status(tLatest, pudData);
    QOR_TRACE("pudData->psdDetails->Name = [%s]\n", qor_text_or_null(psDetails->Name));
    if (iResult == 0) {
      stLastUpdatedStatus = tLatest;
      if (details_hold_name(psDetails))
        set_action_message(pudData, pudData->pszOldStatusName, psDetails->Name);
    }
  } else {
    QOR_TRACE("Got same last status!");
    add_effectivity_again(tLatest, psDetails);
  }
  /* The release date is written whatever the rewrite gave; the first
  ** failure is the result. */
  if (psDetails->iSetReleaseDate)
    QOR_STATUS_keep_first_failure(&iResult, write_release_date(tObject, pudData));
  return iResult;
}

static int update_unrelease(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  int iResult = QOR_STATUS_unrelease_object(tObject, pudData);
  if (iResult == 0) set_action_message(pudData, nullptr, "UNRELEASED");
  return iResult;
}

static int update_by_name(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  if (pudData->pszOldStatusName == nullptr) {
    QOR_TRACE("Update specific status - NO NAME SET!\n");
    return 0;
  }
  tag_t tLatest = latest_status(pudData);
  QOR_TRACE("Update specific status [%s]\n", pudData->pszOldStatusName);
  set_record_list(pudData, 0, nullptr);

  int iMatches = 0;
  tag_t *ptMatches = nullptr;
  int iResult = QOR_STATUS_get_object_status_by_name(tObject, pudData->pszOldStatusName, &iMatches,
                                                     &ptMatches);
  if (iMatches == 0) {
    QOR_FREE(ptMatches);
    return iResult;
  }
  set_record_list(pudData, iMatches, ptMatches);
  QOR_STATUS_details_t *psDetails = pudData->psdDetails;
  int iRewritten = 0;
  for (int i = 0; i < iMatches; i++) {
    if (QOR_STATUS_list_has(siByNameStatusCount, sptByNameStatusList, ptMatches[i])) continue;
    int iStatus = rewrite_status(ptMatches[i], pudData);
    QOR_STATUS_keep_first_failure(&iResult, iStatus);
    if (iStatus != 0) continue;
    iRewritten++;
    QOR_STATUS_list_add(&sptByNameStatusList, &siByNameStatusCount, 1, &ptMatches[i]);
    if (details_hold_name(psDetails))
      set_action_message(pudData, pudData->pszOldStatusName, psDetails->Name);
  }
  if (psDetails->iSetReleaseDate && QOR_STATUS_list_has(iMatches, ptMatches, tLatest)) {
    QOR_TRACE("Found last status on object, resetting it's release date!\n");
    QOR_STATUS_keep_first_failure(&iResult, write_release_date(tObject, pudData));
  }
  if (iRewritten > 0)
    QOR_TRACE("MEM_LIST_ADD_TAGS: Add [%d] objects to [%d] objects\n", iRewritten,
              siByNameStatusCount);
  else QOR_TRACE("Got same list of tags!");
  QOR_FREE(ptMatches);
  return iResult;
}

static int update_off(tag_t, QOR_STATUS_update_data_t *) { return 0; }

/* The values of UPDATE STATUS, compared as exact text. */
static const struct {
  const char *pszOption;
  int (*pfnUpdate)(tag_t, QOR_STATUS_update_data_t *);
} saUpdateOptions[] = {
    {"OFF", update_off},
    {"ADD", update_add},
    {"ADD UNIQUE", update_add_unique},
    {"REPLACE ALL", update_replace_all},
    {"LAST", update_last},
    {"UNRELEASE", update_unrelease},
    {"BY NAME", update_by_name},
};

int QOR_STATUS_update_status_on_object(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_update_status_on_object");
  const char *pszOption = pudData->pszUpdateStatusOption;
  if (pszOption == nullptr) {
    QOR_TRACE_LEAVE("QOR_STATUS_update_status_on_object( NULL )");
    return 0;
  }
  for (const auto &option : saUpdateOptions) {
    if (std::strcmp(pszOption, option.pszOption) != 0) continue;
    if (option.pfnUpdate != update_by_name) QOR_TRACE("Update option - [%s]\n", option.pszOption);
    if (option.pfnUpdate == update_off) {
      QOR_TRACE_LEAVE("QOR_STATUS_update_status_on_object( OFF )");
      return 0;
    }
    return option.pfnUpdate(tObject, pudData);
  }
  return 0;
}

int QOR_STATUS_unrelease_object(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_unrelease_object");
  QOR_TRACE("Status Count = [%d]\n", pudData->iStatusCount);
  QOR_TRACE("Keep Last = [%d]\n", pudData->iKeepLastStatus);
  int iKeep = pudData->iKeepLastStatus && pudData->iStatusCount > 0 ? 1 : 0;
  int iRemove = pudData->iStatusCount - iKeep;
  int iResult = QOR_STATUS_check_delete_access(iRemove, pudData->ptStatusList);
  if (iResult != 0) return iResult;
  iResult = QOR_STATUS_dettach_status_list_from_object(tObject, iRemove);
  if (iResult != 0) return iResult;
  QOR_STATUS_delete_each_status(iRemove, pudData->ptStatusList);
  if (!iKeep) {
    set_record_list(pudData, 0, nullptr);
    return QOR_STATUS_set_object_release_date(tObject, pudData->psdDetails->ReleaseDate, "CLEAR");
  }
  tag_t tKept = latest_status(pudData);
  set_record_list(pudData, 1, &tKept);
  pudData->tNewStatus = tKept;
  QOR_TRACE("MEM_LIST_ADD_TAG: New count = [%d]\n", 1);
  return 0;
}
