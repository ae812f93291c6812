/*
** Object details: lock, refresh and save, owning sites and the access
** decision. See qor_upl_set_details.h for the lock protocol.
**
** Objects owned by another site: the application layer refuses to lock
** (7027) or save (515193) them. With UPDATE REMOTE OBJECTS on, objects are
** locked and saved through the persistent-object layer instead, and forms
** and datasets are made local for the update: their site is taken off only
** once the lock is held, handed to the caller, and put back by the save (or
** by the caller's lock scope on any other way out).
*/
#include "qor_upl_set_details.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "qor_trace.h"
#include "qor_upl_bypass.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/ae.h"
#include "velmora/am.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/pom.h"
#include "velmora/sa.h"

static const char OWNED_BY_REMOTE_SITE[] = "OWNED BY REMOTE SITE";

/* A failure that is traced only leaves nothing on the platform's error
** stack, so that it never shows up with a later error of the line. */
static int traced_only(int iStatus) {
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus;
}

/* The platform's refusal of another site's object: an error of the line
** and a word in the status column. */
static void record_remote_refusal(int iStatus, const char *pszText) {
  EMH_clear_last_error(iStatus);
  QOR_UPL_store_error(pszText);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszText, QOR_UPL_STORE_LIST);
}

/* True while locks and saves go through the persistent-object layer. */
static bool pom_layer_in_use(void) { return giUpdateRemoteObjects != 0 || giBypassRequired == 1; }

/* ---- lock and unlock ---- */

static int pom_modify_lock(tag_t tObject) {
  return QOR_CALL_STORE(POM_refresh_instances_any_class(1, &tObject, POM_modify_lock),
                        "POM_refresh_instances_any_class failed!");
}

static int aom_lock(tag_t tObject) {
  int iStatus = QOR_CALL(AOM_refresh(tObject, TRUE));
  if (iStatus == AOM_object_at_other_site) {
    record_remote_refusal(iStatus, OWNED_BY_REMOTE_SITE);
  } else if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AOM_refresh failed!", __FILE__, __LINE__);
  }
  return iStatus;
}

/* An unlock also throws away what was changed and not saved. */
static int aom_unlock(tag_t tObject) { return traced_only(QOR_CALL(AOM_refresh(tObject, FALSE))); }

int QOR_UPL_refresh(tag_t tObject, logical lLock) {
  QOR_TRACE_ENTER("QOR_UPL_refresh");
  if (tObject == NULLTAG) {
    QOR_UPL_store_error("QOR_UPL_refresh received a NULLTAG!");
    QOR_TRACE_LEAVE("QOR_UPL_refresh(got a NULLTAG!)");
    return -1;
  }
  int iStatus;
  if (!lLock) {
    iStatus = aom_unlock(tObject);
  } else if (pom_layer_in_use()) {
    iStatus = pom_modify_lock(tObject);
  } else {
    iStatus = aom_lock(tObject);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The site is read whether or not the lock was taken, but it is taken off
** the object only under a lock that holds, and *ptSite names it only once
** it is off: a failed lock never leaves a remote object local, and the
** caller has a site to put back exactly when one was taken off. A site
** step that fails after a good lock gives the lock back (dropping what it
** changed): the caller takes the failure as no lock at all. */
int QOR_UPL_refresh_object(tag_t tObject, logical lLock, tag_t *ptSite) {
  QOR_TRACE_ENTER("QOR_UPL_refresh_object");
  int iStatus;
  if (!lLock) {
    iStatus = aom_unlock(tObject);
  } else if (giUpdateRemoteObjects != 0) {
    iStatus = pom_modify_lock(tObject);
    tag_t tSite = NULLTAG;
    int iSiteStatus = QOR_UPL_ask_object_site(tObject, &tSite);
    *ptSite = NULLTAG;
    if (iStatus == 0 && tSite != NULLTAG) {
      QOR_TRACE("Blank Owning Site on object\n");
      iSiteStatus = set_owning_site_on_object(tObject, NULLTAG);
      if (iSiteStatus == 0) *ptSite = tSite;
    }
    if (iStatus == 0 && iSiteStatus != 0) aom_unlock(tObject);
    if (iStatus == 0) iStatus = iSiteStatus;
  } else if (giBypassRequired == 1) {
    iStatus = pom_modify_lock(tObject);
  } else {
    iStatus = aom_lock(tObject);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The class name serves the trace only. */
static void trace_object_class(tag_t tObject) {
  if (giTraceOn != 1) return;
  tag_t tClass = NULLTAG;
  char *pszClass = nullptr;
  if (traced_only(POM_class_of_instance(tObject, &tClass)) == 0)
    traced_only(POM_name_of_class(tClass, &pszClass));
  QOR_TRACE("Object class = [%s]\n", pszClass != nullptr ? pszClass : "");
  QOR_FREE(pszClass);
}

int QOR_UPL_refresh_this(tag_t tObject, logical lLock, tag_t *ptSite) {
  QOR_TRACE_ENTER("QOR_UPL_refresh_this");
  trace_object_class(tObject);
  int iStatus;
  if (tObject != NULLTAG && (QOR_UPL_is_descended_from(tObject, "Form") ||
                             QOR_UPL_is_descended_from(tObject, "Dataset"))) {
    iStatus = QOR_UPL_refresh_object(tObject, lLock, ptSite);
  } else {
    iStatus = QOR_UPL_refresh(tObject, lLock);
  }
  giLastRetCode = iStatus;
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_lock_in_scope(QOR_lock_scope_t *pLock) {
  int iStatus = QOR_UPL_refresh_this(pLock->tObject, TRUE, &pLock->tSite);
  pLock->lLocked = iStatus == 0 ? TRUE : FALSE;
  return iStatus;
}

/* ---- saves ---- */

int QOR_UPL_save(tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_save");
  int iStatus;
  if (pom_layer_in_use()) {
    iStatus = QOR_CALL_STORE(POM_save_instances(1, &tObject, FALSE), "POM_save_instances failed!");
  } else {
    iStatus = QOR_CALL(AOM_save(tObject));
    if (iStatus == AOM_save_at_other_site) {
      record_remote_refusal(iStatus, OWNED_BY_REMOTE_SITE);
    } else if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "AOM_save failed!", __FILE__, __LINE__);
    }
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The application-layer save of a form or object, with its own text for
** another site's refusal. Counts 1 in *piFailedSteps for any other
** failure. */
static int aom_save_counted(tag_t tObject, const char *pszRemoteText, int *piFailedSteps) {
  int iStatus = QOR_CALL(AOM_save(tObject));
  if (iStatus == AOM_save_at_other_site) {
    record_remote_refusal(iStatus, pszRemoteText);
  } else if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AOM_save failed!", __FILE__, __LINE__);
    (*piFailedSteps)++;
  }
  return iStatus;
}

/* Puts a blanked site back, whatever the save gave. */
static int put_site_back(tag_t tObject, tag_t tSite, const char *pszTrace) {
  if (tSite == NULLTAG) return 0;
  QOR_TRACE("%s", pszTrace);
  return set_owning_site_on_object(tObject, tSite);
}

/* The result counts the failed steps: 1 more for an application-layer
** failure other than another site's refusal, and 1 when the save or the
** put-back failed; so a failed save is never answered 0 because the site
** went back well. */
int QOR_UPL_save_object(tag_t tObject, tag_t tSite) {
  QOR_TRACE_ENTER("QOR_UPL_save_object");
  int iFailedSteps = 0;
  int iSaveStatus;
  if (giBypassRequired == 1) {
    iSaveStatus =
        QOR_CALL_STORE(POM_save_instances(1, &tObject, FALSE), "POM_save_instances failed (Form)!");
  } else {
    iSaveStatus = aom_save_counted(tObject, OWNED_BY_REMOTE_SITE, &iFailedSteps);
  }
  int iSiteStatus = put_site_back(tObject, tSite, "Reset Owning Site on object\n");
  if (iSaveStatus != 0 || iSiteStatus != 0) iFailedSteps++;
  QOR_TRACE_LEAVE();
  return iFailedSteps;
}

int QOR_UPL_save_form(tag_t tObject, tag_t tSite) {
  QOR_TRACE_ENTER("QOR_UPL_save_form");
  int iFailedSteps = 0;
  int iSaveStatus = aom_save_counted(tObject, "FORM OWNED BY REMOTE SITE", &iFailedSteps);
  int iSiteStatus = put_site_back(tObject, tSite, "Reset Owning Site on form\n");
  if (iSaveStatus != 0 || iSiteStatus != 0) iFailedSteps++;
  QOR_TRACE_LEAVE();
  return iFailedSteps;
}

/* A failed dataset save may have dropped the bypass: SET BYPASS becomes 3
** for the rest of the run and the bypass is applied again, quietly. */
int QOR_UPL_save_dataset(tag_t tObject, tag_t tSite) {
  QOR_TRACE_ENTER("QOR_UPL_save_dataset");
  int iSaveStatus = QOR_CALL(AE_save_myself(tObject));
  if (iSaveStatus == AOM_save_at_other_site) {
    record_remote_refusal(iSaveStatus, OWNED_BY_REMOTE_SITE);
  } else if (iSaveStatus != 0) {
    QOR_UPL_store_itk_errors(iSaveStatus, "AE_save_myself failed!", __FILE__, __LINE__);
  }
  if (iSaveStatus != 0) {
    giSetBypassCfgFlag = 3;
    QOR_UPL_set_bypass();
  }
  int iSiteStatus = put_site_back(tObject, tSite, "Reset Owning Site on dataset\n");
  QOR_TRACE_LEAVE();
  return iSaveStatus != 0 ? iSaveStatus : iSiteStatus;
}

int QOR_UPL_save_this(tag_t tObject, tag_t tSite) {
  QOR_TRACE_ENTER("QOR_UPL_save_this");
  trace_object_class(tObject);
  int iStatus;
  if (QOR_UPL_is_descended_from(tObject, "Dataset")) {
    iStatus = QOR_UPL_save_dataset(tObject, tSite);
  } else if (QOR_UPL_is_descended_from(tObject, "Form")) {
    iStatus = QOR_UPL_save_form(tObject, tSite);
  } else {
    iStatus = QOR_UPL_save(tObject); /* the general lock never takes a site off */
  }
  if (iStatus != 0) QOR_TRACE("QOR_UPL_save_this: save failed [%d]\n", iStatus);
  giLastRetCode = iStatus;
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_save_in_scope(QOR_lock_scope_t *pLock) {
  int iStatus = QOR_UPL_save_this(pLock->tObject, pLock->tSite);
  pLock->tSite = NULLTAG;
  return iStatus;
}

/* ---- owning sites ---- */

int set_owning_site_on_object(tag_t tObject, tag_t tSite) {
  QOR_TRACE_ENTER("set_owning_site_on_object");
  int iStatus = QOR_CALL_STORE(POM_set_instance_location(tObject, tSite),
                               "POM_set_instance_location failed!");
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The attribute id of owning_site, looked up once per run. */
/* The objects made local by a remember step, each with its own site, until
** their put-back. */
static std::vector<std::pair<tag_t, tag_t>> svStoredSites;

/* Remember: the object's site is read into a cleared tag, and the object
** is made local and remembered only when it has a site, so that a failed
** read never puts one object's site onto another. An object remembered
** again before its put-back keeps the site it was remembered with.
** Put back: each remembered object gets its own site back and is
** forgotten; an object given that was not remembered (a new object made
** for the remembered one) first gets the site remembered last. */
int QOR_UPL_get_or_set_site(tag_t tObject, int lGet) {
  QOR_TRACE_ENTER("QOR_UPL_get_or_set_site");
  if (giUpdateRemoteObjects == 0) {
    QOR_TRACE_LEAVE();
    return 0;
  }
  if (lGet) {
    if (tObject == NULLTAG) {
      QOR_TRACE_LEAVE("QOR_UPL_get_or_set_site( sent NULLTAG )");
      return 0;
    }
    for (const auto &stored : svStoredSites) {
      if (stored.first == tObject) {
        QOR_TRACE_LEAVE();
        return 0;
      }
    }
    tag_t tSite = NULLTAG;
    QOR_UPL_ask_object_site(tObject, &tSite);
    if (tSite != NULLTAG) {
      QOR_TRACE("Blank Owning Site on object\n");
      if (set_owning_site_on_object(tObject, NULLTAG) == 0)
        svStoredSites.emplace_back(tObject, tSite);
    }
    QOR_TRACE_LEAVE();
    return 0;
  }

  if (svStoredSites.empty()) {
    QOR_TRACE("No stored site!\n");
    QOR_TRACE_LEAVE();
    return 0;
  }
  bool lGivenIsStored = false;
  for (const auto &stored : svStoredSites)
    lGivenIsStored = lGivenIsStored || stored.first == tObject;
  if (tObject != NULLTAG && !lGivenIsStored) {
    QOR_TRACE("Set Stored Owning Site on supplied object\n");
    set_owning_site_on_object(tObject, svStoredSites.back().second);
  }
  std::vector<std::pair<tag_t, tag_t>> vToRestore;
  vToRestore.swap(svStoredSites);
  for (const auto &stored : vToRestore) {
    QOR_TRACE("Reset Owning Site on stored object\n");
    set_owning_site_on_object(stored.first, stored.second);
  }
  QOR_TRACE_LEAVE();
  return 0;
}

int set_site_by_object(tag_t tSourceObject, tag_t tObject) {
  QOR_TRACE_ENTER("set_site_by_object");
  tag_t tSite = NULLTAG;
  QOR_UPL_ask_object_site(tSourceObject, &tSite);
  if (tSite != NULLTAG) set_owning_site_on_object(tObject, tSite);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- access ---- */

int QOR_UPL_check_object(QOR_UPL_object_data_t *podData, int lIgnoreItemRevs) {
  QOR_TRACE_ENTER("QOR_UPL_check_object");
  if (!podData->lIsWSOM) {
    QOR_TRACE("Ignore non WSOM object...\n");
    if (giVerboseOutput)
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, "Ignore non WSOM", QOR_UPL_STORE_REPLACE);
    QOR_TRACE_LEAVE();
    return 1;
  }
  if (lIgnoreItemRevs && (podData->lIsRev || podData->lIsItem)) {
    QOR_TRACE("Ignore Item and ItemRevisions...\n");
    if (giVerboseOutput) {
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, podData->lIsRev ? "Ignore Rev" : "Ignore Item",
                           QOR_UPL_STORE_LIST);
      QOR_UPL_write_line();
    }
    QOR_TRACE_LEAVE();
    return 2;
  }
  if (podData->adAccessData.iWriteAccess == 0) {
    QOR_TRACE("NO WRITE ACCESS...\n");
    std::snprintf(gszMsg, sizeof gszMsg, "ACCESS DENIED on %s '%s'!", podData->szType,
                  podData->szName);
    QOR_UPL_store_error(gszMsg);
    if (giVerboseOutput)
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO WRITE ACCESS", QOR_UPL_STORE_LIST);
    if (podData->adAccessData.iSiteID != 0) {
      std::snprintf(gszMsg, sizeof gszMsg, "OWNING SITE = '%s'", podData->adAccessData.szSiteName);
      QOR_UPL_store_error(gszMsg);
      if (giVerboseOutput) QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    }
    QOR_TRACE_LEAVE();
    return 3;
  }
  QOR_TRACE_LEAVE();
  return 0;
}
