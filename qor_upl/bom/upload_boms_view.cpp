/*
** The run's view type, and the BOM views and BOM view revisions of
** assemblies: created, emptied, and made precise or imprecise. Their lookup
** by view type is the item engine's (qor_upl_bom_find_bvr).
**
** Every step that locks an object releases it again: after its save, and
** on every failure, when the pending change is dropped so that no later
** save stores half of it. Emptying is all or nothing.
*/
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "bom/upload_boms_engine.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_summary.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/ps.h"
#include "workflow/upload_workflow_engine.h"

tag_t gtViewType = NULLTAG;
int giParentBvrsCreated = 0, giParentBvrErrors = 0, giParentBvrChanges = 0;
int giNewBvr = 0;

/* ---------- view type ---------- */

/* The name when the default type's name cannot be read: it matches no BOM
** view, where an unset name would count as "no view type given". */
static char sszUnreadableName[] = "";

/* A named view type keeps its name exactly as given, so that later
** comparisons of BOM view types use the user's spelling. The default
** type's name is the platform's text, kept for the run. */
void get_view_type(void) {
  QOR_TRACE_ENTER("get_view_type");
  gtViewType = NULLTAG;
  if (gpszViewType != nullptr && *gpszViewType != '\0') {
    if (QOR_CALL(PS_find_view_type(gpszViewType, &gtViewType)) != 0 || gtViewType == NULLTAG) {
      std::snprintf(gszMsg, sizeof gszMsg, "\nERROR: Cannot find View Type [%s]!\n\n",
                    gpszViewType);
      write_msg();
      QOR_TRACE_LEAVE("get_view_type( View type not found )");
      QOR_UPL_logout_and_exit();
    }
    QOR_TRACE("View Type = [%s]\n", gpszViewType);
    QOR_TRACE_LEAVE();
    return;
  }
  if (QOR_CALL(PS_ask_default_view_type(&gtViewType)) != 0 || gtViewType == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s", "ERROR: Failed to get default view type!\n");
    write_msg();
    QOR_TRACE_LEAVE("get_view_type( No default view type )");
    QOR_UPL_logout_and_exit();
  }
  char *pszName = nullptr;
  gpszViewType =
      QOR_CALL(PS_ask_view_type_name(gtViewType, &pszName)) == 0 ? pszName : sszUnreadableName;
  QOR_TRACE("Default View Type = [%s]\n", gpszViewType);
  QOR_TRACE_LEAVE();
}

/* ---------- helpers ---------- */

/* Gives a step up: the line goes to the repeat file with an error counted
** (when it has none yet), and the status is the caller's result. */
static int abandon(int iStatus, const char *pszFunction) {
  QOR_UPL_check_status(iStatus, pszFunction, "abandoned", __FILE__, __LINE__);
  return iStatus;
}

/* Releases the locks taken, newest first, dropping unsaved changes; a BOM
** view made here and never stored is discarded. Failures show in the trace
** only. */
static void release(tag_t tFirst, tag_t tSecond = NULLTAG, tag_t tThird = NULLTAG,
                    tag_t tFourth = NULLTAG) {
  for (tag_t tObject : {tFourth, tThird, tSecond, tFirst})
    if (tObject != NULLTAG) QOR_UPL_refresh(tObject, 0);
}

/* Records the failed save of a BOM view revision. */
static void report_failed_save(int iStatus, const char *pszText) {
  QOR_UPL_store_itk_errors(iStatus, pszText, __FILE__, __LINE__);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAVE BVR Failed", QOR_UPL_STORE_LIST);
}

/* ---------- emptying ---------- */

/* Deletes every listed occurrence, all or none: the deletes run after a
** mark point and are rolled back to it when one is refused, so that the
** structure stays whole. The refusal's reason is recorded for the line.
** 0, or the status of the refused delete (or of a mark point that could
** not be placed or rolled back to). */
static int delete_all_occurrences(tag_t tBvr, int iCount, const tag_t *ptOccs) {
  int iMark = 0;
  int iStatus = QOR_CALL(POM_place_markpoint(&iMark));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "POM_place_markpoint failed!", __FILE__, __LINE__);
    return iStatus;
  }
  for (int i = 0; i < iCount && iStatus == 0; i++) {
    iStatus = QOR_CALL(PS_delete_occurrence(tBvr, ptOccs[i]));
    if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, "PS_delete_occurrence failed!", __FILE__, __LINE__);
  }
  return QOR_UPL_end_markpoint(iMark, iStatus);
}

int qor_upl_bom_remove_occurrences(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("qor_upl_bom_remove_occurrences");
  int iStatus = QOR_UPL_refresh(pidItem->BvrTag, 1);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("qor_upl_bom_remove_occurrences( not locked )");
    return abandon(iStatus, "qor_upl_bom_remove_occurrences");
  }
  int iCount = 0;
  tag_t *ptOccs = nullptr;
  iStatus = QOR_CALL(PS_list_occurrences_of_bvr(pidItem->BvrTag, &iCount, &ptOccs));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "PS_list_occurrences_of_bvr failed!", __FILE__, __LINE__);
    release(pidItem->BvrTag);
    QOR_TRACE_LEAVE("qor_upl_bom_remove_occurrences( listing failed )");
    return abandon(iStatus, "qor_upl_bom_remove_occurrences");
  }
  int bAllDeleted = delete_all_occurrences(pidItem->BvrTag, iCount, ptOccs) == 0;
  MEM_free(ptOccs);
  if (bAllDeleted) {
    iStatus = QOR_CALL(AOM_save(pidItem->BvrTag));
    if (iStatus != 0) {
      report_failed_save(iStatus, "AOM_save failed!");
      release(pidItem->BvrTag);
      QOR_TRACE_LEAVE("qor_upl_bom_remove_occurrences( save failed )");
      return abandon(iStatus, "qor_upl_bom_remove_occurrences");
    }
  }
  release(pidItem->BvrTag);

  /* the structure keeps every occurrence or none */
  int iResult = 0;
  if (!bAllDeleted) {
    giOccsDeletedFailed += iCount;
    std::snprintf(gszMsg, sizeof gszMsg, "[%d] Occs NOT Deleted", iCount);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    giParentBvrErrors++;
    iResult = -1;
  } else {
    giOccsDeleted += iCount;
    giParentBvrChanges++;
    if (iCount > 0) {
      std::snprintf(gszMsg, sizeof gszMsg, "[%d] Occs Deleted", iCount);
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    }
  }
  QOR_TRACE("Occurrences deleted = [%d]\n", bAllDeleted ? iCount : 0);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---------- creating ---------- */

/* The item's first BOM view of the run's view type into BvTag; a failed
** listing is an error of the line. */
static int find_item_bom_view(QOR_UPL_item_data_t *pidItem) {
  int iCount = 0;
  tag_t *ptBvs = nullptr;
  int iStatus = QOR_CALL(ITEM_list_bom_views(pidItem->ItemTag, &iCount, &ptBvs));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ITEM_list_bom_views failed!", __FILE__, __LINE__);
    return iStatus;
  }
  for (int i = 0; i < iCount && pidItem->BvTag == NULLTAG; i++)
    if (qor_upl_bom_is_view_of_run_type(ptBvs[i], nullptr)) pidItem->BvTag = ptBvs[i];
  MEM_free(ptBvs);
  return 0;
}

/* Drops what create_bv made and did not store, and every lock it took. */
static void undo_create_bv(QOR_UPL_item_data_t *pidItem, int bBvCreated) {
  if (pidItem->BvrTag != NULLTAG) QOR_CALL(AOM_unload(pidItem->BvrTag));
  release(pidItem->ItemTag, bBvCreated ? NULLTAG : pidItem->BvTag, pidItem->RevTag);
  if (bBvCreated && pidItem->BvTag != NULLTAG) {
    QOR_CALL(AOM_unload(pidItem->BvTag));
    pidItem->BvTag = NULLTAG;
  }
  pidItem->BvrTag = NULLTAG;
}

/* Owner and group (from the parent with SET OWNER BY PARENT, else from the
** line's item columns), owning site (with UPDATE REMOTE OBJECTS), last
** modifier and dates of the new BOM view and then the BOM view revision.
** Each setter records its own errors; none stops the creation. */
static void set_new_bv_details(QOR_UPL_item_data_t *pidItem) {
  struct {
    tag_t *ptObject;
    tag_t tParent;
  } aNew[] = {{&pidItem->BvTag, pidItem->ItemTag}, {&pidItem->BvrTag, pidItem->RevTag}};
  for (const auto &entry : aNew) {
    if (giSetOwnerByParent) set_owner_by_object(entry.tParent, *entry.ptObject);
    else set_owner(entry.ptObject, item_pos.Owner, item_pos.Group);
  }
  if (giUpdateRemoteObjects)
    for (const auto &entry : aNew) set_site_by_object(entry.tParent, *entry.ptObject);
  for (const auto &entry : aNew) {
    set_last_mod_user(entry.ptObject, item_pos.LastModBy);
    set_create_date(entry.ptObject, item_pos.CrtDate);
    set_mod_date(entry.ptObject, item_pos.ModDate);
  }
}

/* Check-in and check-out of the BOM view and then the BOM view revision,
** once both are stored: a reservation names a stored object. Each records
** its own errors. */
static void set_new_bv_reservations(QOR_UPL_item_data_t *pidItem) {
  for (tag_t tObject : {pidItem->BvTag, pidItem->BvrTag}) QOR_UPL_CICO_set_details(tObject);
}

/* Saves the BOM view, the BOM view revision, the revision and, when the BOM
** view is new, the item, in that order, up to the first save that fails;
** *piSaved is the number saved. 0 or the failing status. */
static int save_new_bv(QOR_UPL_item_data_t *pidItem, int bBvCreated, int *piSaved) {
  tag_t atObjects[] = {pidItem->BvTag, pidItem->BvrTag, pidItem->RevTag,
                       bBvCreated ? pidItem->ItemTag : NULLTAG};
  *piSaved = 0;
  for (tag_t tObject : atObjects) {
    if (tObject == NULLTAG) continue;
    int iStatus = QOR_UPL_save(tObject);
    if (iStatus != 0) return iStatus;
    (*piSaved)++;
  }
  return 0;
}

/* Deletes a stored object this line made, under its lock; 0 or the status. */
static int delete_new_object(tag_t tObject) {
  int iStatus = QOR_CALL(AOM_refresh(tObject, TRUE));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_delete(tObject));
  return iStatus;
}

/* After a failed save of create_bv: the new BOM view revision, and the new
** BOM view, that were stored before it are deleted again, so that the
** store holds no structure the row reports as not made and the line's
** repeat makes it once. A delete that fails is traced only. */
static void delete_saved_new_bv(QOR_UPL_item_data_t *pidItem, int bBvCreated, int iSaved) {
  if (iSaved >= 2 && delete_new_object(pidItem->BvrTag) == 0) pidItem->BvrTag = NULLTAG;
  if (bBvCreated && iSaved >= 1 && delete_new_object(pidItem->BvTag) == 0)
    pidItem->BvTag = NULLTAG;
  EMH_clear_errors(); /* the failed save is what the line reports */
}

int create_bv(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("create_bv");
  int iStatus = QOR_UPL_refresh(pidItem->ItemTag, 1);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("create_bv( item not locked )");
    return abandon(iStatus, "create_bv");
  }
  pidItem->BvTag = NULLTAG;
  pidItem->BvrTag = NULLTAG;
  if ((iStatus = find_item_bom_view(pidItem)) != 0) {
    release(pidItem->ItemTag);
    QOR_TRACE_LEAVE("create_bv( BOM views not listed )");
    return iStatus;
  }
  int bBvCreated = pidItem->BvTag == NULLTAG;
  if (!bBvCreated && (iStatus = QOR_UPL_refresh(pidItem->BvTag, 1)) != 0) {
    release(pidItem->ItemTag);
    QOR_TRACE_LEAVE("create_bv( BOM view not locked )");
    return abandon(iStatus, "create_bv");
  }
  if (bBvCreated) {
    iStatus = QOR_CALL(PS_create_bom_view(gtViewType, "", "", pidItem->ItemTag, &pidItem->BvTag));
    if (iStatus != 0) {
      giBvsCreatedFailed++;
      std::snprintf(gszMsg, sizeof gszMsg, "Failed to create BV for \"%s/%s\"", pidItem->ItemID,
                    pidItem->RevID);
      QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CREATE BV Failed", QOR_UPL_STORE_LIST);
      pidItem->BvTag = NULLTAG;
      release(pidItem->ItemTag);
      QOR_TRACE_LEAVE("create_bv( BOM view not created )");
      return iStatus;
    }
  }
  if ((iStatus = QOR_UPL_refresh(pidItem->RevTag, 1)) != 0) {
    undo_create_bv(pidItem, bBvCreated);
    QOR_TRACE_LEAVE("create_bv( revision not locked )");
    return abandon(iStatus, "create_bv");
  }
  logical lPrecise = giPreciseBomFlag > 0 ? TRUE : FALSE;
  iStatus =
      QOR_CALL(PS_create_bvr(pidItem->BvTag, "", "", lPrecise, pidItem->RevTag, &pidItem->BvrTag));
  if (iStatus != 0) {
    giBvrsCreatedFailed++;
    std::snprintf(gszMsg, sizeof gszMsg, "Failed to create BVR for \"%s/%s\"", pidItem->ItemID,
                  pidItem->RevID);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CREATE BVR Failed", QOR_UPL_STORE_LIST);
    undo_create_bv(pidItem, bBvCreated);
    QOR_TRACE_LEAVE("create_bv( BVR not created )");
    return iStatus;
  }

  set_new_bv_details(pidItem);
  int iSaved = 0;
  iStatus = save_new_bv(pidItem, bBvCreated, &iSaved);
  if (iStatus != 0) {
    if (bBvCreated) giBvsCreatedFailed++;
    giBvrsCreatedFailed++;
    std::snprintf(gszMsg, sizeof gszMsg, "Failed to save BVR for assembly \"%s/%s\"",
                  pidItem->ItemID, pidItem->RevID);
    report_failed_save(iStatus, gszMsg);
    delete_saved_new_bv(pidItem, bBvCreated, iSaved);
    undo_create_bv(pidItem, bBvCreated);
    QOR_TRACE_LEAVE("create_bv( save failed )");
    return iStatus;
  }
  set_new_bv_reservations(pidItem);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BVR CREATED", QOR_UPL_STORE_LIST);
  if (bBvCreated) {
    giBvsCreated++;
    giParentBvrsCreated++;
  }
  giBvrsCreated++;
  giNewBvr = 1;
  pidItem->BvrIsPrecise = lPrecise;
  std::snprintf(pidItem->ViewType, QOR_UPL_ITEM_TEXT_SIZE, "%s",
                gpszViewType != nullptr ? gpszViewType : "");
  release(pidItem->ItemTag, pidItem->BvTag, pidItem->RevTag, pidItem->BvrTag);
  QOR_TRACE_LEAVE();
  return 0;
}

/* Deletes the new, empty BOM view revision and, when bBvCreated, its BOM
** view; 0 or the failing status. */
static int delete_empty_bvr(QOR_UPL_item_data_t *pidItem, bool bBvCreated) {
  int iCount = 0;
  tag_t *ptOccs = nullptr;
  int iStatus = QOR_CALL(PS_list_occurrences_of_bvr(pidItem->BvrTag, &iCount, &ptOccs));
  MEM_free(ptOccs);
  if (iStatus != 0 || iCount != 0) return iStatus != 0 ? iStatus : -1;
  if ((iStatus = delete_new_object(pidItem->BvrTag)) != 0) return iStatus;
  pidItem->BvrTag = NULLTAG;
  giBvrsCreated--;
  if (!bBvCreated) return 0;
  if ((iStatus = delete_new_object(pidItem->BvTag)) != 0) return iStatus;
  pidItem->BvTag = NULLTAG;
  giBvsCreated--;
  return 0;
}

/* Takes away the new BOM view revision tBvr (and the new BOM view
** ptWith[0], NULLTAG when it was there before) that an earlier line made,
** the line held for a workflow process that was never made, once the view
** revision holds no occurrence: its word in that line's row, "BVR REMOVED"
** (each counted as failed), or "REMOVE Failed" with that line's error. A
** window on it is closed, and the group that holds it gets it afresh. */
static int remove_held_line_bvr(tag_t tBvr, const tag_t *ptWith,
                                const QOR_UPL_held_line_t *pHeldLine) {
  static const QOR_UPL_made_counts_t kBvrs = {&giBvrsCreated, &giBvrsCreatedFailed, nullptr};
  static const QOR_UPL_made_counts_t kBvs = {&giBvsCreated, &giBvsCreatedFailed, nullptr};
  int iCount = 0;
  tag_t *ptOccs = nullptr;
  int iStatus = QOR_CALL(PS_list_occurrences_of_bvr(tBvr, &iCount, &ptOccs));
  MEM_free(ptOccs);
  if (iStatus != 0 || iCount != 0) {
    EMH_clear_errors();
    return 0; /* kept */
  }
  QOR_UPL_item_data_t *pidParent = &gBomState.idParent;
  const bool bOfGroup = pidParent->BvrTag == tBvr;
  if (bOfGroup) qor_upl_bom_close_window();
  iStatus = QOR_UPL_remove_new_objects_for(
      pHeldLine, 1, &tBvr, "The new BOM view revision could not be removed again!", &kBvrs, 0);
  if (iStatus == 0 && ptWith[0] != NULLTAG)
    iStatus = QOR_UPL_remove_new_objects_for(
        pHeldLine, 1, &ptWith[0], "The new BOM view could not be removed again!", &kBvs, 0);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "BVR REMOVED" : "REMOVE Failed",
                       QOR_UPL_STORE_LIST);
  if (iStatus == 0 && bOfGroup) {
    pidParent->BvrTag = NULLTAG;
    if (ptWith[0] != NULLTAG) pidParent->BvTag = NULLTAG;
    giNewBvr = 0;
    giParentBvrsCreated = giParentBvrErrors = giParentBvrChanges = 0;
  }
  return iStatus;
}

void qor_upl_bom_note_held_line_bvr(const QOR_UPL_item_data_t *pidItem, bool bBvMade) {
  const tag_t atWith[QOR_UPL_WF_MADE_WITH] = {bBvMade ? pidItem->BvTag : NULLTAG, NULLTAG};
  QOR_UPL_WF_note_held_line_object(pidItem->BvrTag, atWith, remove_held_line_bvr);
}

void qor_upl_bom_drop_empty_new_bvr(QOR_UPL_item_data_t *pidItem) {
  if (!giNewBvr || pidItem->BvrTag == NULLTAG) return;
  QOR_TRACE_ENTER("qor_upl_bom_drop_empty_new_bvr");
  int iStatus = delete_empty_bvr(pidItem, giParentBvrsCreated > 0);
  if (iStatus == 0) {
    /* as if the group had never made it */
    giParentBvrsCreated = giParentBvrErrors = giParentBvrChanges = 0;
    giNewBvr = 0;
  } else {
    if (pidItem->BvrTag != NULLTAG) QOR_UPL_refresh(pidItem->BvrTag, 0);
    if (pidItem->BvTag != NULLTAG) QOR_UPL_refresh(pidItem->BvTag, 0);
    EMH_clear_errors(); /* kept, traced only */
  }
  QOR_TRACE("Dropped = [%d]\n", iStatus == 0);
  QOR_TRACE_LEAVE();
}

/* ---------- precise and imprecise ---------- */

/* The words of one direction of the switch. */
typedef struct precise_switch_s {
  const char *pszWord; /* "imprecise" or "precise" */
  int (*pfnSet)(tag_t);
  const char *pszNote;
  logical lNewValue;
} precise_switch_t;

static const precise_switch_t saSwitches[] = {
    {"imprecise", PS_set_bvr_imprecise, "BVR NOW IMPRECISE", FALSE},
    {"precise", PS_set_bvr_precise, "BVR NOW PRECISE", TRUE},
};

static void switch_precision(QOR_UPL_item_data_t *pidItem, const precise_switch_t *pSwitch) {
  int iStatus = QOR_UPL_refresh(pidItem->BvrTag, 1);
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Could not refresh BVR for '%s / %s' to set %s",
                  pidItem->ItemID, pidItem->RevID, pSwitch->pszWord);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BVR UPDATE Failed", QOR_UPL_STORE_LIST);
    return;
  }
  iStatus = QOR_CALL(pSwitch->pfnSet(pidItem->BvrTag));
  if (iStatus == 0) iStatus = QOR_CALL(BOM_update_pse(pidItem->BvrTag));
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Could not toggle BVR for '%s / %s' to %s",
                  pidItem->ItemID, pidItem->RevID, pSwitch->pszWord);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BVR UPDATE Failed", QOR_UPL_STORE_LIST);
    release(pidItem->BvrTag);
    return;
  }
  iStatus = QOR_CALL(AOM_save(pidItem->BvrTag));
  if (iStatus != 0) {
    report_failed_save(iStatus, "AOM_save failed!");
    release(pidItem->BvrTag);
    return;
  }
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pSwitch->pszNote, QOR_UPL_STORE_LIST);
  release(pidItem->BvrTag);
  pidItem->BvrIsPrecise = pSwitch->lNewValue;
}

int qor_upl_bom_check_if_bvr_is_precise(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("qor_upl_bom_check_if_bvr_is_precise");
  logical lPrecise = FALSE;
  int iStatus = QOR_CALL(PS_ask_is_bvr_precise(pidItem->BvrTag, &lPrecise));
  if (iStatus != 0) {
    /* a structure whose kind cannot be read is neither switched nor used:
    ** its new occurrences could name the wrong kind of child */
    QOR_UPL_store_itk_errors(iStatus, "Could not read whether the BVR is precise!", __FILE__,
                             __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BVR PRECISE CHECK Failed", QOR_UPL_STORE_LIST);
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  pidItem->BvrIsPrecise = lPrecise;
  if (pidItem->BvrIsPrecise && giPreciseBomFlag == 0) switch_precision(pidItem, &saSwitches[0]);
  else if (!pidItem->BvrIsPrecise && giPreciseBomFlag == 1)
    switch_precision(pidItem, &saSwitches[1]);
  QOR_TRACE("BvrIsPrecise = [%d]\n", (int)pidItem->BvrIsPrecise);
  QOR_TRACE_LEAVE();
  return 0;
}

bool qor_upl_bom_precision_taken_back(const QOR_UPL_item_data_t *pidItem) {
  logical lPrecise = FALSE;
  if (pidItem->BvrTag == NULLTAG ||
      QOR_CALL(PS_ask_is_bvr_precise(pidItem->BvrTag, &lPrecise)) != 0) {
    EMH_clear_errors();
    return false;
  }
  return (lPrecise ? 1 : 0) != (pidItem->BvrIsPrecise ? 1 : 0);
}
