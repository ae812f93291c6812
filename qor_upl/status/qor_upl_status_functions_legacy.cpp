/*
** The legacy un-release: statuses taken straight off the status lists of
** an item or a revision and of the objects below it, their release dates
** cleared, and then the statuses the item or revision itself held deleted.
**
**   item (or any object)  the object and, for items and revisions, their
**                         master forms;
**   revision              the revision, the objects related to it over the
**                         RELEASE RELATIONS types, the form references of
**                         related datasets (UNRELEASE NAMED REFERENCES),
**                         its BOM view revisions.
**
** With UNRELEASE KEEP LAST each object keeps its latest status; a kept
** status is never deleted, nor one that another object still lists. The
** result of a walk is its first failure; a failed lock leaves that object
** as it was and the walk goes on.
**
** State for the run, written here only: the kept RELEASE RELATIONS text,
** its names and relation types, the cursor that hands them out, and the
** statuses kept between the start and the end of one walk (walks do not
** nest).
**
** The release walk calls itself across three files of status/: the walk
** by class (qor_upl_status_functions_walk.cpp) resets and uses the legacy
** steps (qor_upl_status_functions_legacy.cpp) and the column steps
** (qor_upl_status_functions_columns.cpp); the legacy steps call back into
** the walk for a dataset's named references (QOR_STATUS_form_references),
** and the column steps clear statuses through the legacy steps. This
** circle stays inside status/.
*/
#include <cstring>

#include "qor_lib_lock_scope.h"
#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_status_internal.h"
#include "velmora/ae.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/pom.h"

/* The kept relation list and what it resolved to. */
static char *spszStoredList = nullptr;
static char **spaszRelList = nullptr;
static tag_t *sptRelTypes = nullptr;
static int siRelCount = 0;
/* The cursor of QOR_STATUS_get_next_relation. */
static int siNextRelation = 0;
/* The statuses of the item or revision whose walk is under way. */
static tag_t *sptStoredStatuses = nullptr;
static int siStoredCount = 0;
static int siStored = 0;

static void free_resolved_list(void) {
  for (int i = 0; i < siRelCount; i++) MEM_free(spaszRelList[i]);
  QOR_FREE(spaszRelList);
  QOR_FREE(sptRelTypes);
  siRelCount = 0;
}

void QOR_STATUS_legacy_reset(void) {
  free_resolved_list();
  QOR_FREE(spszStoredList);
  siNextRelation = 0;
  QOR_FREE(sptStoredStatuses);
  siStoredCount = 0;
  siStored = 0;
}

/* ---------- the relation list ---------- */

const char *QOR_STATUS_revision_relations(const char *pszRelationList) {
  QOR_TRACE_ENTER("QOR_STATUS_revision_relations");
  if (!qor_is_empty(pszRelationList)) {
    QOR_FREE(spszStoredList);
    spszStoredList = qor_strdup(pszRelationList);
    QOR_TRACE("Newly stored relation list = [%s]\n", spszStoredList);
    QOR_STATUS_revision_relations_find(spszStoredList, 0, nullptr, nullptr);
  } else {
    QOR_TRACE("Current stored relation list = [%s]\n", qor_text_or_null(spszStoredList));
  }
  return spszStoredList;
}

void QOR_STATUS_revision_relations_find(const char *pszRelationList, int iIndex, int *piCount,
                                        tag_t *ptRelType) {
  QOR_TRACE_ENTER("QOR_STATUS_revision_relations_find");
  if (pszRelationList != nullptr) {
    free_resolved_list();
    QOR_split_string(pszRelationList, ",", &siRelCount, &spaszRelList);
    QOR_TRACE("List contains [%d] relations\n", siRelCount);
    sptRelTypes =
        static_cast<tag_t *>(qor_alloc((int)sizeof(tag_t) * (siRelCount > 0 ? siRelCount : 1)));
    for (int i = 0; i < siRelCount; i++) {
      sptRelTypes[i] = NULLTAG;
      /* A name that names no relation type stays NULLTAG and yields nothing. */
      int iFound = QOR_REL_find_relation_type(spaszRelList[i], &sptRelTypes[i]);
      if (iFound != 0) {
        if (iFound > 0) EMH_clear_last_error(iFound);
        sptRelTypes[i] = NULLTAG;
      }
    }
    return;
  }
  if (piCount != nullptr) *piCount = siRelCount;
  QOR_TRACE("Return list count of [%d]\n", siRelCount);
  if (ptRelType == nullptr) return;
  *ptRelType = NULLTAG;
  if (iIndex >= 0 && iIndex < siRelCount) {
    *ptRelType = sptRelTypes[iIndex];
    QOR_TRACE("Return rel at index [%d] = [%d][%s]\n", iIndex, sptRelTypes[iIndex],
              spaszRelList[iIndex]);
  }
}

int QOR_STATUS_get_next_relation(tag_t *ptRelType) {
  QOR_TRACE_ENTER("QOR_STATUS_get_next_relation");
  int iCount = 0;
  *ptRelType = NULLTAG;
  QOR_STATUS_revision_relations_find(nullptr, siNextRelation, &iCount, ptRelType);
  if (siNextRelation < iCount) {
    siNextRelation++;
    QOR_TRACE("Got relation tag [%d] of [%d]\n", siNextRelation, iCount);
    return 1;
  }
  siNextRelation = 0;
  QOR_TRACE_LEAVE("QOR_STATUS_get_next_relation( No more in list )");
  return 0;
}

/* ---------- one object ---------- */

static tag_t status_list_attr(void) {
  static tag_t stStatusListAttrID = NULLTAG;
  if (stStatusListAttrID == NULLTAG)
    QOR_CALL(POM_attr_id_of_attr(QOR_STATUS_WSO_ATTR_STATUS_LIST, QOR_CLASS_WORKSPACEOBJECT,
                                 &stStatusListAttrID));
  return stStatusListAttrID;
}

/* The object's statuses (the caller frees them); a failed read reads none. */
static int read_statuses(tag_t tObject, int *piCount, tag_t **pptStatuses) {
  *piCount = 0;
  *pptStatuses = nullptr;
  tag_t tAttr = status_list_attr();
  QOR_CALL(AOM_refresh(tObject, 0));
  int iCount = 0;
  int iStatus = QOR_CALL(POM_length_of_attr(tObject, tAttr, &iCount));
  QOR_TRACE("Statuses found = [%d]\n", iStatus == 0 ? iCount : 0);
  if (iStatus != 0 || iCount == 0) return iStatus;
  logical *plNulls = nullptr, *plEmpties = nullptr;
  iStatus =
      QOR_CALL(POM_ask_attr_tags(tObject, tAttr, 0, iCount, pptStatuses, &plNulls, &plEmpties));
  QOR_FREE(plNulls);
  QOR_FREE(plEmpties);
  if (iStatus == 0) *piCount = iCount;
  else QOR_FREE(*pptStatuses);
  return iStatus;
}

int QOR_STATUS_delete_status_objects(tag_t tObject, int iMode) {
  QOR_TRACE_ENTER("QOR_STATUS_delete_status_objects");
  if (iMode == 0) {
    QOR_FREE(sptStoredStatuses);
    siStoredCount = 0;
    int iStatus = read_statuses(tObject, &siStoredCount, &sptStoredStatuses);
    siStored = 1;
    return iStatus;
  }
  if (!siStored) {
    QOR_TRACE("NO STATUS LIST STORED!");
    return 0;
  }
  siStored = 0;
  if (siStoredCount == 0) {
    QOR_TRACE("No statuses to delete!");
    return 0;
  }
  /* Only the statuses the object no longer lists go; the platform keeps
  ** those another object still lists. */
  int iListed = 0;
  tag_t *ptListed = nullptr;
  int iRead = read_statuses(tObject, &iListed, &ptListed);
  tag_t *ptGone = nullptr;
  int iGone = 0;
  for (int i = 0; iRead == 0 && i < siStoredCount; i++)
    if (!QOR_STATUS_list_has(iListed, ptListed, sptStoredStatuses[i]))
      QOR_STATUS_list_add(&ptGone, &iGone, 1, &sptStoredStatuses[i]);
  if (iRead != 0) EMH_clear_last_error(iRead);
  QOR_STATUS_delete_each_status(iGone, ptGone);
  QOR_FREE(ptGone);
  QOR_FREE(ptListed);
  QOR_FREE(sptStoredStatuses);
  siStoredCount = 0;
  return 0;
}

int QOR_STATUS_clear_status(tag_t tObject, int iKeepLast) {
  QOR_TRACE_ENTER("QOR_STATUS_clear_status");
  QOR_TRACE("Object Tag = [%d], Keep last = [%d]\n", tObject, iKeepLast);
  tag_t tAttr = status_list_attr();
  QOR_TRACE("Status List Attribute tag = [%d]\n", tAttr);
  if (tObject == NULLTAG) return 0;
  QOR_CALL(AOM_refresh(tObject, 0));
  int iCount = 0;
  int iStatus = QOR_CALL(POM_length_of_attr(tObject, tAttr, &iCount));
  if (iStatus != 0) iCount = 0;
  QOR_TRACE("Statuses found = [%d]\n", iCount);
  int iKeep = iKeepLast < 0 ? 0 : (iKeepLast > iCount ? iCount : iKeepLast);
  QOR_TRACE("Using KeepLast value = [%d]\n", iKeep);
  if (iCount == 0) return iStatus;
  if (iCount > iKeep) {
    /* The statuses taken off are deleted: refused for one, none goes. */
    int iListed = 0;
    tag_t *ptListed = nullptr;
    iStatus = read_statuses(tObject, &iListed, &ptListed);
    if (iStatus == 0)
      iStatus = QOR_STATUS_check_delete_access(iListed < iCount - iKeep ? iListed : iCount - iKeep,
                                               ptListed);
    QOR_FREE(ptListed);
    if (iStatus != 0) return iStatus;
  }
  {
    QOR_lock_scope_t lock(tObject);
    iStatus = QOR_UPL_lock_in_scope(&lock);
    if (iStatus != 0) return iStatus;
    if (iCount > iKeep) {
      iStatus = QOR_CALL(POM_remove_from_attr(1, &tObject, tAttr, 0, iCount - iKeep));
      if (iStatus != 0) return iStatus; /* the scope drops the change */
      iStatus = QOR_UPL_save_in_scope(&lock);
      if (iStatus != 0) return iStatus;
    }
    iStatus = lock.release();
    if (iStatus != 0) return iStatus;
  }
  return QOR_STATUS_set_object_release_date(tObject, null_date, "CLEAR");
}

/* ---------- the walks ---------- */

/* The form references of a related dataset, un-released when UNRELEASE
** NAMED REFERENCES is on. */
static int clear_form_references(tag_t tDataset, int iKeepLast) {
  if (!giUnReleaseNamedRefs) {
    QOR_TRACE("giUnReleaseNamedRefs = [%d]\n", giUnReleaseNamedRefs);
    QOR_TRACE("Found a dataset, SKIPPING looking for Form attachments...");
    return 0;
  }
  QOR_TRACE("Found a dataset, looking for Form attachments...");
  int iResult = 0;
  for (tag_t tForm : QOR_STATUS_form_references(tDataset))
    QOR_STATUS_keep_first_failure(&iResult, QOR_STATUS_clear_status(tForm, iKeepLast));
  return iResult;
}

/* Each object of a listing, un-released. */
static int clear_each(int iCount, const tag_t *ptObjects, int iKeepLast) {
  int iResult = 0;
  for (int i = 0; i < iCount; i++) {
    QOR_TRACE("Attachment [%d] of [%d] - [%d]\n", i + 1, iCount, ptObjects[i]);
    QOR_STATUS_keep_first_failure(&iResult, QOR_STATUS_clear_status(ptObjects[i], iKeepLast));
  }
  return iResult;
}

int QOR_STATUS_clear_status_from_rev(tag_t tRev, int iKeepLast) {
  QOR_TRACE_ENTER("QOR_STATUS_clear_status_from_rev");
  QOR_TRACE("Rev Tag = [%d], Keep last = [%d]\n", tRev, iKeepLast);
  if (tRev == NULLTAG) return 0;
  int iResult = QOR_STATUS_delete_status_objects(tRev, 0);
  QOR_STATUS_keep_first_failure(&iResult, QOR_STATUS_clear_status(tRev, iKeepLast));

  tag_t tRelType = NULLTAG;
  while (QOR_STATUS_get_next_relation(&tRelType)) {
    if (tRelType == NULLTAG) continue;
    int iRelated = 0;
    tag_t *ptRelTags = nullptr;
    int iListed = QOR_REL_get_relations(tRev, nullptr, tRelType, &iRelated, &ptRelTags);
    if (iListed != 0) {
      if (iListed > 0) EMH_clear_last_error(iListed);
      iRelated = 0;
    }
    QOR_TRACE("Attachments Found = [%d]\n", iRelated);
    for (int i = 0; i < iRelated; i++) {
      QOR_TRACE("Attachment [%d] of [%d] - [%d]\n", i + 1, iRelated, ptRelTags[i]);
      QOR_STATUS_keep_first_failure(&iResult, QOR_STATUS_clear_status(ptRelTags[i], iKeepLast));
      if (QOR_UPL_is_descended_from(ptRelTags[i], "Dataset"))
        QOR_STATUS_keep_first_failure(&iResult, clear_form_references(ptRelTags[i], iKeepLast));
    }
    QOR_FREE(ptRelTags);
  }

  int iBVRs = 0;
  tag_t *ptBVRs = nullptr;
  QOR_STATUS_keep_first_failure(&iResult,
                                QOR_CALL(ITEM_rev_list_bom_view_revs(tRev, &iBVRs, &ptBVRs)));
  QOR_TRACE("BOM View Revisions found = [%d]\n", iBVRs);
  QOR_STATUS_keep_first_failure(&iResult, clear_each(iBVRs, ptBVRs, iKeepLast));
  QOR_FREE(ptBVRs);

  QOR_STATUS_delete_status_objects(tRev, 1);
  return iResult;
}

int QOR_STATUS_clear_status_from_item(tag_t tItem, int iKeepLast) {
  QOR_TRACE_ENTER("QOR_STATUS_clear_status_from_item");
  QOR_TRACE("Item Tag = [%d], Keep last = [%d]\n", tItem, iKeepLast);
  if (tItem == NULLTAG) return 0;
  int iResult = QOR_STATUS_delete_status_objects(tItem, 0);
  QOR_STATUS_keep_first_failure(&iResult, QOR_STATUS_clear_status(tItem, iKeepLast));
  /* Only items and revisions have master forms to ask for. */
  if (QOR_UPL_is_descended_from(tItem, "Item") ||
      QOR_UPL_is_descended_from(tItem, "ItemRevision")) {
    int iAttachments = 0;
    tag_t *ptAttachments = nullptr;
    QOR_STATUS_keep_first_failure(
        &iResult, QOR_CALL(ITEM_list_attachs_of_type(tItem, ITEM_item_master_atth,
                                                                    &iAttachments, &ptAttachments)));
    QOR_TRACE("Attachments Found = [%d]\n", iAttachments);
    QOR_STATUS_keep_first_failure(&iResult, clear_each(iAttachments, ptAttachments, iKeepLast));
    QOR_FREE(ptAttachments);
  }
  QOR_STATUS_delete_status_objects(tItem, 1);
  return iResult;
}
