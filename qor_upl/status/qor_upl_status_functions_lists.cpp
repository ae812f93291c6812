/*
** Status creation and status lists on objects: a new status with the
** line's details, the status list and release date written onto an object
** (a new status appended, or the parent statuses of the release walk), the
** leading entries of a list taken off, statuses deleted, and an object's
** release date set or cleared.
**
** An object is changed in one lock and save through the object-details
** layer, so that a form or dataset owned by another site is saved with its
** owning site given back. The lock scope gives the lock (and a site still
** held) back on every way out; a failure is never saved and is the result.
*/
#include <cstring>

#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_status_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/pom.h"

// Makes statuses and writes them onto objects, mostly in two stages: a tag list is built in
// memory, then stored on the object in one save. QOR_STATUS_create_status_on_object runs both,
// filling the list in the caller's update record before handing it to the attach step. The
// functions that write an object share one order: refresh with a lock, mark the scope locked,
// change attributes, save, then clear the scope's site. Lists run from oldest to latest, so
// additions go at the end and removals start at index 0. Access checks report failures and belong
// before a list change; deletions come after it and swallow theirs.
int QOR_STATUS_create_status(QOR_STATUS_details_t *psDetails, tag_t *ptStatusTag) {
  QOR_TRACE_ENTER("QOR_STATUS_create_status");
  static tag_t stStatusClass = NULLTAG;
  QOR_TRACE("Status Name = [%s]\n", qor_text_or_null(psDetails->Name));
  if (stStatusClass == NULLTAG) {
    QOR_CALL(POM_class_id_of_class(QOR_STATUS_CLASS_REL_STATUS, &stStatusClass));
    QOR_TRACE("Release Status Class ID = [%d]\n", stStatusClass);
  }
  // Without a name nothing is created and *ptStatusTag keeps the caller's value; the result is
  // giLastRetCode as it stands.
  if (qor_is_empty(psDetails->Name)) return giLastRetCode;
  // Set in the caller's own record, and still set there after the return.
  psDetails->iSetAll = 1;
  tag_t tNewStatus = NULLTAG;
  int iStatus = QOR_CALL(POM_create_instance(stStatusClass, &tNewStatus));
  if (iStatus != 0) return iStatus;
  QOR_TRACE("Status object tag = [%d]\n", tNewStatus);
  *ptStatusTag = tNewStatus;
  iStatus = QOR_STATUS_set_status_details(tNewStatus, psDetails, FALSE);
  if (iStatus != 0) {
    /* No half-written status stays behind. */
    int iDeleted = POM_delete_instances(1, &tNewStatus);
    // Takes only the clean-up's error off, so that the failure to write the details remains the
    // one reported.
    if (iDeleted != 0) EMH_clear_last_error(iDeleted);
    giLastRetCode = iStatus;
    *ptStatusTag = NULLTAG;
  }
  return iStatus;
}

// Appends iAdd tags to a list the caller owns. The list may start as null with a count of 0. With
// 2 tags held and 3 added, room is made for 5, the copy starts at index 2 and the count becomes 5.
// The block may move, so ptAdd must not point into the same list.
void QOR_STATUS_list_add(tag_t **pptList, int *piCount, int iAdd, const tag_t *ptAdd) {
  // An empty addition leaves list and count untouched; set_record_list relies on this when it
  // passes 0 and null.
  if (iAdd <= 0) return;
  *pptList = static_cast<tag_t *>(qor_realloc(*pptList, (int)sizeof(tag_t) * (*piCount + iAdd)));
  std::memcpy(*pptList + *piCount, ptAdd, sizeof(tag_t) * (size_t)iAdd);
  *piCount += iAdd;
}

int QOR_STATUS_list_has(int iCount, const tag_t *ptList, tag_t tTag) {
  for (int i = 0; i < iCount; i++)
    if (ptList[i] == tTag) return 1;
  return 0;
}

int QOR_STATUS_create_status_on_object(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_create_status_on_object");
  QOR_TRACE("Use Parent Status   = [%d]\n", pudData->iUseParentStatus);
  QOR_TRACE("Parent Status Count = [%d]\n", pudData->iParentStatusCount);
  QOR_STATUS_details_t *psDetails = pudData->psdDetails;
  if (pudData->iUseParentStatus && pudData->iParentStatusCount != 0) {
    QOR_TRACE("Using parent status!");
    // The count restarts at 0 so that the parent statuses overwrite the record's list instead of
    // following it: 3 old and 2 parent statuses give a list of 2.
    pudData->iStatusCount = 0;
    QOR_TRACE("MEM_LIST_ADD_TAGS: Add [%d] objects to [%d] objects\n", pudData->iParentStatusCount,
              0);
    QOR_STATUS_list_add(&pudData->ptStatusList, &pudData->iStatusCount, pudData->iParentStatusCount,
                        pudData->ptParentStatusList);
  } else {
    if (qor_is_empty(pudData->pszNewStatusName)) {
      QOR_TRACE_LEAVE("QOR_STATUS_create_status_on_object(No status name!)");
      return 0;
    }
    int iStatus = QOR_STATUS_create_status(psDetails, &pudData->tNewStatus);
    if (iStatus != 0) return iStatus;
    QOR_TRACE("Current status count = [%d]\n", pudData->iStatusCount);
    // The attach below writes the whole list, so the record must already hold the object's present
    // statuses; one missing here would drop off the object. The new tag goes last, where
    // latest_status looks for it.
    QOR_STATUS_list_add(&pudData->ptStatusList, &pudData->iStatusCount, 1, &pudData->tNewStatus);
    QOR_TRACE("MEM_LIST_ADD_TAG: New count = [%d]\n", pudData->iStatusCount);
  }
  if (pudData->iStatusCount == 0) return 0;
  int iStatus = QOR_STATUS_attach_status_list_to_object(
      tObject, pudData->iStatusCount, pudData->ptStatusList,
      psDetails != nullptr ? psDetails->ReleaseDate : null_date);
  // A message set earlier is kept; only the first one counts.
  if (iStatus == 0 && pudData->pszActionMessage == nullptr)
    pudData->pszActionMessage = qor_strdup(psDetails != nullptr ? psDetails->Name : nullptr);
  return iStatus;
}

int QOR_STATUS_attach_status_list_to_object(tag_t tObject, int iStatusCount,
                                            const tag_t *ptStatusList, date_t sdRelDate) {
  QOR_TRACE_ENTER("QOR_STATUS_attach_status_list_to_object");
  static tag_t stStatusListAttrID = NULLTAG, stDateReleaseAttrID = NULLTAG;
  if (stStatusListAttrID == NULLTAG || stDateReleaseAttrID == NULLTAG) {
    QOR_CALL(POM_attr_id_of_attr(QOR_STATUS_WSO_ATTR_STATUS_LIST, QOR_CLASS_WORKSPACEOBJECT,
                                 &stStatusListAttrID));
    QOR_CALL(POM_attr_id_of_attr(QOR_STATUS_WSO_ATTR_RELEASEDATE, QOR_CLASS_WORKSPACEOBJECT,
                                 &stDateReleaseAttrID));
  }
  QOR_lock_scope_t lock(tObject);
  int iStatus = QOR_UPL_refresh_this(tObject, TRUE, &lock.tSite);
  if (iStatus != 0) return iStatus;
  // Set only once the refresh has succeeded, so the scope does not give back a lock it never got.
  lock.lLocked = TRUE;
  /* From index 0 the list becomes exactly the given statuses. */
  iStatus =
      QOR_CALL(POM_set_attr_tags(1, &tObject, stStatusListAttrID, 0, iStatusCount, ptStatusList));
  if (iStatus == 0)
    iStatus = QOR_CALL(POM_set_attr_date(1, &tObject, stDateReleaseAttrID, sdRelDate));
  if (iStatus != 0) return iStatus;
  QOR_STATUS_clear_access(1, &tObject);
  iStatus = QOR_UPL_save_this(tObject, lock.tSite);
  // The save deals with the site itself, so the scope must not give it back again, even when the
  // save failed.
  lock.tSite = NULLTAG;
  return iStatus;
}

// Takes off the oldest iStatusCount entries and leaves the release date alone. For 4 statuses with
// the latest kept, QOR_STATUS_unrelease_object passes 3: indexes 0 to 2 go and the last stays.
int QOR_STATUS_dettach_status_list_from_object(tag_t tObject, int iStatusCount) {
  QOR_TRACE_ENTER("QOR_STATUS_dettach_status_list_from_object");
  static tag_t stStatusListAttrID = NULLTAG;
  QOR_TRACE("Status Count = [%d]\n", iStatusCount);
  if (stStatusListAttrID == NULLTAG)
    QOR_CALL(POM_attr_id_of_attr(QOR_STATUS_WSO_ATTR_STATUS_LIST, QOR_CLASS_WORKSPACEOBJECT,
                                 &stStatusListAttrID));
  QOR_lock_scope_t lock(tObject);
  int iStatus = QOR_UPL_refresh_this(tObject, TRUE, &lock.tSite);
  if (iStatus != 0) return iStatus;
  lock.lLocked = TRUE;
  // Reached with 0 when a single status is kept (1 - 1). The lock was still tried, so a failure to
  // get it is reported even then.
  if (iStatusCount <= 0) return 0;
  iStatus = QOR_CALL(POM_remove_from_attr(1, &tObject, stStatusListAttrID, 0, iStatusCount));
  if (iStatus != 0) return iStatus;
  iStatus = QOR_UPL_save_this(tObject, lock.tSite);
  lock.tSite = NULLTAG;
  return iStatus;
}

// The result is 0 even when the deletion is refused, as a status still listed by another object is
// expected to stay. The error is taken off the stack so that it does not surface later as a
// failure of the line.
int QOR_STATUS_delete_status_list(int iStatusCount, const tag_t *ptStatusList) {
  QOR_TRACE_ENTER("QOR_STATUS_delete_status_list");
  if (iStatusCount <= 0) {
    QOR_TRACE_LEAVE("QOR_STATUS_delete_status_list( 0 count! )");
    return 0;
  }
  int iStatus = POM_delete_instances(iStatusCount, ptStatusList);
  QOR_TRACE("POM_delete_instances returned [%d]\n", iStatus);
  if (iStatus != 0) {
    QOR_TRACE("Removing [%d] error from stack...", iStatus);
    EMH_clear_last_error(iStatus);
  }
  return 0;
}

// Stops at the first status that may not be deleted and returns its code. Callers ask before they
// change the list, so a refusal leaves the object as it was.
int QOR_STATUS_check_delete_access(int iStatusCount, const tag_t *ptStatusList) {
  for (int i = 0; i < iStatusCount; i++) {
    int iStatus = qor_upl_check_access(ptStatusList[i]);
    if (iStatus != 0) {
      QOR_TRACE("Status [%d] may not be deleted: [%d]\n", ptStatusList[i], iStatus);
      return iStatus;
    }
  }
  return 0;
}

// One call per status, so that a refusal for one does not hold back the others.
void QOR_STATUS_delete_each_status(int iStatusCount, const tag_t *ptStatusList) {
  for (int i = 0; i < iStatusCount; i++) QOR_STATUS_delete_status_list(1, &ptStatusList[i]);
}

int QOR_STATUS_set_object_release_date(tag_t tObject, date_t dReleaseDate,
                                       const char *pszReleaseDate) {
  QOR_TRACE_ENTER("QOR_STATUS_set_object_release_date");
  static tag_t stReleaseDateID = NULLTAG;
  QOR_TRACE("Object = [%d], Release Date = [%s]\n", tObject, qor_text_or_null(pszReleaseDate));
  QOR_TRACE("ReleaseDate   = [%d][%d][%d]\n", dReleaseDate.day, dReleaseDate.month,
            dReleaseDate.year);
  if (stReleaseDateID == NULLTAG) {
    QOR_CALL(POM_attr_id_of_attr(QOR_STATUS_WSO_ATTR_RELEASEDATE, QOR_CLASS_WORKSPACEOBJECT,
                                 &stReleaseDateID));
    QOR_TRACE("Release Date attribute tag = [%d]\n", stReleaseDateID);
  }
  if (tObject == NULLTAG) return giLastRetCode;
  QOR_lock_scope_t lock(tObject);
  int iStatus = QOR_UPL_refresh_this(tObject, TRUE, &lock.tSite);
  if (iStatus != 0) return iStatus;
  lock.lLocked = TRUE;
  // The exact text CLEAR wins over dReleaseDate, which is then ignored; null or other text writes
  // the date.
  if (pszReleaseDate != nullptr && std::strcmp(pszReleaseDate, "CLEAR") == 0)
    iStatus = QOR_CALL(POM_set_attr_null(1, &tObject, stReleaseDateID));
  else iStatus = QOR_CALL(POM_set_attr_date(1, &tObject, stReleaseDateID, dReleaseDate));
  if (iStatus != 0) return iStatus;
  iStatus = QOR_UPL_save_this(tObject, lock.tSite);
  lock.tSite = NULLTAG;
  if (iStatus != 0) return iStatus;
  // Released explicitly so that a failure to unlock becomes the result.
  return lock.release();
}
