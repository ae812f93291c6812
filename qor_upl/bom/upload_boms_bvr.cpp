/*
** The parent's BOM view revision of a line: found by the run's view type
** and readied for the parent group as the options say. An existing one is
** refused (UPDATE BOMS off), emptied (REPLACE ALL OCCURRENCES), pruned
** (UPDATE OCCURRENCES, UPDATE ALL OCCURRENCES) or used (add); a missing one
** is created (CREATE BOMS on) or refused. A refusal appends its reason to
** the status column and, where the run asked for the work, records an
** error of the line; the driver then rejects the parent's lines.
**
** No state of its own. At a parent change the child lines still listed
** for the previous parent are dropped here: they belong to another BOM view
** revision and are never saved onto this one.
*/
#include <cstdio>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"
#include "velmora/mem.h"

/* The view type of the run, as named in the texts. */
static const char *view_type_name(void) { return gpszViewType != nullptr ? gpszViewType : ""; }

/* An existing BOM view revision in the update modes (option 2 or 3). */
static int prune_bvr(QOR_UPL_item_data_t *pidParent) {
  MEM_free(gBomState.psgtOccurrenceTags);
  gBomState.psgtOccurrenceTags = nullptr;
  gBomState.sgiOccurrenceCount = 0;
  if (qor_upl_bom_pre_delete_occurrences(pidParent) == 0) return 0;
  std::snprintf(gszMsg, sizeof gszMsg,
                "Could not pre delete some occurrences for Item Rev \"%s/%s\" BVR \"%s\"",
                pidParent->ItemID, pidParent->RevID, view_type_name());
  QOR_UPL_store_error(gszMsg);
  return -1;
}

/* A BOM view revision that exists. */
static int ready_existing_bvr(QOR_UPL_item_data_t *pidParent) {
  if (!giUpdateBoms) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BVR EXISTS", QOR_UPL_STORE_LIST);
    if (giCreateBoms) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "The Item Rev \"%s/%s\" already has a Bom View Revision of type \"%s\"",
                    pidParent->ItemID, pidParent->RevID, view_type_name());
      QOR_UPL_store_error(gszMsg);
      giBvrsCreatedFailed++;
    }
    return -1;
  }
  if (geBomUpdateMode == 1 && qor_upl_bom_remove_occurrences(pidParent) != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REMOVE OCCS Failed", QOR_UPL_STORE_LIST);
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Could not remove occurrences for Item Rev \"%s/%s\" BVR \"%s\"",
                  pidParent->ItemID, pidParent->RevID, view_type_name());
    QOR_UPL_store_error(gszMsg);
    return -1;
  }
  if ((geBomUpdateMode == 2 || geBomUpdateMode == 3) && prune_bvr(pidParent) != 0) return -1;
  return qor_upl_bom_check_if_bvr_is_precise(pidParent) != 0 ? -1 : 0;
}

/* A BOM view revision that is missing: made after pfnBeforeMaking, when
** given, let it. */
static int make_missing_bvr(QOR_UPL_item_data_t *pidParent, int (*pfnBeforeMaking)(void)) {
  if (giCreateBoms) {
    int iStatus = pfnBeforeMaking != nullptr ? pfnBeforeMaking() : 0;
    return iStatus != 0 ? iStatus : create_bv(pidParent);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BVR NOT FOUND", QOR_UPL_STORE_LIST);
  if (giUpdateBoms) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "The Item Rev \"%s/%s\" does not have a Bom View Revision of type \"%s\"",
                  pidParent->ItemID, pidParent->RevID, view_type_name());
    QOR_UPL_store_error(gszMsg);
    giParentBvrErrors++;
  }
  return -1;
}

int qor_upl_bom_get_bvr(QOR_UPL_item_data_t *pidParent, int (*pfnBeforeMaking)(void)) {
  QOR_TRACE_ENTER("qor_upl_bom_get_bvr");
  /* a failed search is the parent's error, never "no BOM view revision" */
  int iStatus = qor_upl_bom_find_bvr(pidParent);
  if (iStatus == 0)
    iStatus =
        pidParent->BvrTag != NULLTAG ? ready_existing_bvr(pidParent)
                                     : make_missing_bvr(pidParent, pfnBeforeMaking);
  QOR_TRACE("BvrTag = [%d], status = [%d]\n", pidParent->BvrTag, iStatus);
  return iStatus;
}
