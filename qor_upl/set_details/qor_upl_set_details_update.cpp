/*
** Object details: the system data of an object and the object update
** sequence that every item, revision, attachment and workflow process of a
** line goes through. See qor_upl_set_details_update.h.
**
** The system-data step works on the persistent-object layer: it locks the
** object only when it is neither new nor locked already, saves once after
** its fields, and leaves the object in the lock state it found. The update
** sequence locks (when its record asks), saves after each step that
** changed the object, and releases and unloads it at the end; its lock is
** held in a lock scope, so that no way out leaves it locked.
*/
#include "qor_upl_set_details_update.h"

#include <cstring>

#include "qor_lib_lock_scope.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_status_functions.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/pom.h"

int giNewItem = 0;
int giNewRev = 0;

/* A platform failure that is only traced leaves nothing on the error stack
** for a later error of the line to repeat. */
static int traced_only(int iStatus) {
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus;
}

static bool has_text(const char *pszText) { return pszText != nullptr && *pszText != '\0'; }

/* ---- system data ---- */

/* True when the line and the options give the object no system data. */
static bool no_system_data(const QOR_UPL_sys_data_t *psd) {
  return psd->OwnerFld == 0 && psd->GroupFld == 0 && psd->CrtDateFld == 0 && psd->ModDateFld == 0 &&
         psd->ModByFld == 0 && psd->NameFld == 0 && psd->DescFld == 0 && psd->StatusFld == -1 &&
         !has_text(gpszDefaultOwningSite) && !has_text(gpszDefaultOwner) &&
         !has_text(gpszDefaultGroup) && !has_text(gpszDefReleaseStatus) && giUseParentStatus == 0 &&
         giSetOwnerByParent == 0;
}

/* True when the line or the options name a status for the object: a
** status column, RELEASE STATUS or USE PARENT STATUS. Without one the
** status step has nothing to write, and its 0 is no field set. */
static bool status_asked(const QOR_UPL_sys_data_t *psd) {
  return psd->StatusFld > 0 || fld_pos.Status > 0 || has_text(gpszDefReleaseStatus) ||
         giUseParentStatus != 0;
}

/* True when the object is new or modify-locked by this session. */
static bool is_held(tag_t tObject) {
  int iState = 0;
  traced_only(QOR_CALL(POM_ask_instance_state(tObject, &iState)));
  return iState == POM_inst_is_new || iState == POM_inst_locked ||
         iState == POM_inst_locked_changed;
}

/* Puts the object back into the lock state it had on entry; an object
** already in that state is left alone. */
static int restore_lock_state(tag_t tObject, bool bHeldOnEntry) {
  if (is_held(tObject) == bHeldOnEntry) return 0;
  QOR_TRACE(bHeldOnEntry ? "Resetting original locked status.\n"
                         : "Resetting original unlocked status.\n");
  return traced_only(QOR_CALL(
      POM_refresh_instances_any_class(1, &tObject, bHeldOnEntry ? POM_modify_lock : POM_no_lock)));
}

static int set_name_step(tag_t *ptObject, const QOR_UPL_sys_data_t *psd) {
  return QOR_UPL_set_object_property_inc_create_input(*ptObject, NULLTAG, NULLTAG, "object_name",
                                                      "", psd->NameFld);
}
static int set_desc_step(tag_t *ptObject, const QOR_UPL_sys_data_t *psd) {
  return QOR_UPL_set_object_property_inc_create_input(*ptObject, NULLTAG, NULLTAG, "object_desc",
                                                      "", psd->DescFld);
}
static int set_create_date_step(tag_t *ptObject, const QOR_UPL_sys_data_t *psd) {
  return set_create_date(ptObject, psd->CrtDateFld);
}
static int set_mod_date_step(tag_t *ptObject, const QOR_UPL_sys_data_t *psd) {
  return set_mod_date(ptObject, psd->ModDateFld);
}
static int set_mod_user_step(tag_t *ptObject, const QOR_UPL_sys_data_t *psd) {
  return set_last_mod_user(ptObject, psd->ModByFld);
}
static int set_owner_step(tag_t *ptObject, const QOR_UPL_sys_data_t *psd) {
  return set_owner(ptObject, psd->OwnerFld, psd->GroupFld);
}

/* The field steps in their order, each with the test of whether the line
** asks for it. */
static const struct {
  bool (*pfnWanted)(const QOR_UPL_sys_data_t *psd);
  int (*pfnStep)(tag_t *ptObject, const QOR_UPL_sys_data_t *psd);
} saFieldSteps[] = {
    {[](const QOR_UPL_sys_data_t *psd) { return psd->NameFld != 0; }, set_name_step},
    {[](const QOR_UPL_sys_data_t *psd) { return psd->DescFld != 0; }, set_desc_step},
    {[](const QOR_UPL_sys_data_t *psd) { return psd->CrtDateFld != 0; }, set_create_date_step},
    {[](const QOR_UPL_sys_data_t *psd) { return psd->ModDateFld != 0; }, set_mod_date_step},
    {[](const QOR_UPL_sys_data_t *psd) { return psd->ModByFld != 0; }, set_mod_user_step},
    {[](const QOR_UPL_sys_data_t *psd) {
       return psd->OwnerFld != 0 || psd->GroupFld != 0 || has_text(gpszDefaultOwner) ||
              has_text(gpszDefaultGroup);
     },
     set_owner_step},
};

int set_object_system_data(tag_t tObject, QOR_UPL_sys_data_t *psdSysData, int *piFieldsSet) {
  QOR_TRACE_ENTER("set_object_system_data");
  if (no_system_data(psdSysData)) {
    QOR_TRACE_LEAVE("set_object_system_data(Nothing to do)");
    return 0;
  }
  giLastRetCode = 0; /* the steps below see only their own calls' statuses */
  const bool bHeldOnEntry = is_held(tObject);
  int iLastStatus = 0; /* of this step's own lock and save only */
  if (bHeldOnEntry) {
    QOR_TRACE("Object already locked or is new.\n");
  } else {
    iLastStatus =
        traced_only(QOR_CALL(POM_refresh_instances_any_class(1, &tObject, POM_modify_lock)));
  }

  int iErrors = 0;
  for (const auto &step : saFieldSteps) {
    if (!step.pfnWanted(psdSysData)) continue;
    int iResult = step.pfnStep(&tObject, psdSysData);
    if (iResult == 0) (*piFieldsSet)++;
    if (iResult > 0) iErrors++;
  }

  if (*piFieldsSet > 0)
    iLastStatus =
        QOR_CALL_STORE(POM_save_instances(1, &tObject, FALSE), "POM_save_instances failed!");
  /* Also throws away what a failed save left unsaved. */
  restore_lock_state(tObject, bHeldOnEntry);
  if (iLastStatus != 0) {
    QOR_TRACE_LEAVE("set_object_system_data(lock or save failed)");
    return iLastStatus;
  }

  if (psdSysData->StatusFld >= 0) {
    int iResult = set_object_status_by_field(tObject, psdSysData->StatusFld);
    if (iResult < 0) QOR_UPL_store_error("Error setting object status!");
    if (iResult != 0) iErrors++;
    if (iResult == 0 && status_asked(psdSysData)) (*piFieldsSet)++;
    if (iResult == 0 && has_text(gpszReleaseStatusMsg))
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, gpszReleaseStatusMsg, QOR_UPL_STORE_LIST);
    restore_lock_state(tObject, bHeldOnEntry);
  }
  QOR_TRACE("Errors = [%d]\n", iErrors);
  QOR_TRACE_LEAVE();
  return iErrors;
}

/* ---- the update sequence ---- */

/* The general-property code of an object from its class, or null when its
** general properties are not applied again (the item or revision was
** created on this line with them). */
static const char *code_from_class(const char *pszClassName) {
  if (QOR_UPL_is_descended_from_class(pszClassName, "Dataset")) return "DSET";
  if (QOR_UPL_is_descended_from_class(pszClassName, "Form")) return "FORM";
  if (QOR_UPL_is_descended_from_class(pszClassName, "Item")) {
    if (!giNewItem) return "I";
    QOR_TRACE("Not re-applying ITEM gen props for a new item!\n");
    return nullptr;
  }
  if (QOR_UPL_is_descended_from_class(pszClassName, "ItemRevision")) {
    if (giNewItem) {
      QOR_TRACE("Not re-applying REV gen props for a new item!\n");
      return nullptr;
    }
    if (giNewRev) {
      QOR_TRACE("Not re-applying REV gen props for a new rev!\n");
      return nullptr;
    }
    return "R";
  }
  return "";
}

/* Counts a step's result: above 0 one failure; 0 a save when the sequence
** saves (a failed save one failure); below 0 nothing. The saves keep a
** remote object local: its site goes back once, when the steps are done,
** so that no save after the first finds it remote again. */
static int count_step(int iResult, const QOR_UPL_obj_prop_info_t *popi, tag_t tObject) {
  if (iResult > 0) return 1;
  if (iResult == 0 && popi->lLockAndSave == 1)
    return QOR_UPL_save_this(tObject, NULLTAG) != 0 ? 1 : 0;
  return 0;
}

/* Puts back the site the lock took off, once; 1 when that failed. */
static int put_site_back_once(QOR_lock_scope_t *pLock) {
  if (pLock->tSite == NULLTAG) return 0;
  QOR_TRACE("Reset Owning Site on object\n");
  int iStatus = set_owning_site_on_object(pLock->tObject, pLock->tSite);
  pLock->tSite = NULLTAG;
  return iStatus != 0 ? 1 : 0;
}

/* Re-reads the object without a lock (dropping what no save reached) and
** unloads it; 0 when the lock is gone. */
static int release_and_unload(tag_t tObject, const char *pszClassName) {
  int iStatus;
  if (std::strcmp(pszClassName, "Form") != 0 && giUpdateRemoteObjects != 0) {
    QOR_TRACE("Using POM for [%s]\n", pszClassName);
    iStatus = traced_only(QOR_CALL(POM_refresh_instances_any_class(1, &tObject, POM_no_lock)));
    traced_only(QOR_CALL(POM_unload_instances(1, &tObject)));
  } else {
    QOR_TRACE("Using AOM for [%s]\n", pszClassName);
    iStatus = traced_only(QOR_CALL(AOM_refresh(tObject, FALSE)));
  }
  QOR_UPL_unload_object(tObject);
  return iStatus;
}

int QOR_UPL_update_object_data(QOR_UPL_obj_prop_info_t *popiObjPropInfo) {
  QOR_TRACE_ENTER("QOR_UPL_update_object_data");
  QOR_UPL_obj_prop_info_t *popi = popiObjPropInfo;
  tag_t tObject = popi->podObjData->tObject;
  const char *pszClassName = popi->podObjData->szClassName;
  giLastRetCode = 0; /* the steps below see only their own calls' statuses */
  QOR_lock_scope_t lock(tObject);
  if (popi->lLockAndSave == 1) {
    int iStatus = QOR_UPL_lock_in_scope(&lock);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("QOR_UPL_update_object_data(lock failed)");
      return iStatus;
    }
  }

  int iFailures = 0;
  const char *pszCode =
      popi->szObjTypeCode[0] != '\0' ? popi->szObjTypeCode : code_from_class(pszClassName);
  if (pszCode != nullptr &&
      QOR_UPL_process_general_properties(pszCode, tObject, popi->tParent, 0) > 0)
    iFailures++;
  if (popi->lLockAndSave == 1 && QOR_UPL_save_this(tObject, NULLTAG) != 0) iFailures++;

  iFailures +=
      count_step(set_object_system_data(tObject, &popi->sysDetails, &popi->sysDetails.iFieldsSet),
                 popi, tObject);
  if (popi->sysDetails.OwnerFld == 0 && popi->sysDetails.GroupFld == 0 && giSetOwnerByParent != 0 &&
      popi->tParent != NULLTAG)
    iFailures += count_step(set_owner_by_object(popi->tParent, tObject), popi, tObject);
  iFailures += count_step(QOR_UPL_CICO_set_details(tObject), popi, tObject);
  iFailures += put_site_back_once(&lock);
  /* An object the caller holds and saves gets its site from the caller,
  ** after the caller's last save: a remote object takes no save. */
  if (popi->lLockAndSave == 1 && set_owning_site(&tObject) > 0) iFailures++;

  if (popi->lLockAndSave == 1) {
    lock.lLocked = release_and_unload(tObject, pszClassName) != 0 ? TRUE : FALSE;
  }
  QOR_TRACE("Failures = [%d]\n", iFailures);
  QOR_TRACE_LEAVE();
  return iFailures;
}

/* The sequence for the line's item or revision: the caller holds, saves and
** releases it; the status columns are set apart. */
static int update_line_object(tag_t tObject, int iNameFld, int iDescFld) {
  QOR_UPL_object_data_t odData;
  std::memset(&odData, 0, sizeof odData);
  odData.tObject = tObject;
  QOR_UPL_get_object_data(&odData, 0);
  QOR_UPL_obj_prop_info_t opi;
  std::memset(&opi, 0, sizeof opi);
  opi.podObjData = &odData;
  opi.tParent = NULLTAG;
  init_object_system_data(&opi.sysDetails);
  opi.sysDetails.OwnerFld = item_pos.Owner;
  opi.sysDetails.GroupFld = item_pos.Group;
  opi.sysDetails.CrtDateFld = item_pos.CrtDate;
  opi.sysDetails.ModDateFld = item_pos.ModDate;
  opi.sysDetails.ModByFld = item_pos.LastModBy;
  opi.sysDetails.NameFld = iNameFld;
  opi.sysDetails.DescFld = iDescFld;
  return QOR_UPL_update_object_data(&opi);
}

int set_item_attributes(tag_t tItem) {
  QOR_TRACE_ENTER("set_item_attributes");
  int iResult = update_line_object(tItem, item_pos.Name, item_pos.Desc);
  QOR_TRACE_LEAVE();
  return iResult;
}

int set_rev_attributes(tag_t tRev) {
  QOR_TRACE_ENTER("set_rev_attributes");
  int iResult = update_line_object(tRev, rev_pos.Name != 0 ? rev_pos.Name : item_pos.Name,
                                   rev_pos.Desc != 0 ? rev_pos.Desc : item_pos.Desc);
  QOR_TRACE_LEAVE();
  return iResult;
}
