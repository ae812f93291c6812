/*
** BOM windows: a window on a parent revision and its BOM view, the run's
** shared window of the current parent, and the child lines of its top
** line.
**
** Opening a window locks the parent revision and its BOM view. For the
** shared window the run state remembers them and releases them when the
** window is closed or moves on to another parent; a caller of
** qor_upl_bom_create_window with a window of its own releases them itself.
** A window that cannot be opened is an error of the line and is never left
** half made: it is closed and the caller's tag is NULLTAG. Closing the
** shared window also forgets the child lines listed in it and ends the
** change context that the window was put in.
*/
#include <cstdio>

#include "bom_lines/upload_bom_lines_engine.h"
#include "qor_trace.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

QOR_UPL_bom_state_t gBomState = {
    NULLTAG, NULLTAG, 0,       nullptr, NULLTAG, 0,  0, -1, nullptr, 1,  1, {},
    {},      NULLTAG, NULLTAG, 0,       0,       {}, 0, {}, 0,       "", 0, 0, 0, {}, {}, 0, 0,
    nullptr,
};

/* The steps of opening a window; the first failing step ends the opening.
** *pbRecorded tells whether the failure was already recorded for the line. */
static int open_window_steps(QOR_UPL_item_data_t *pidParent, tag_t *ptWindow, int bNewWindow,
                             bool *pbRecorded) {
  *pbRecorded = false;
  int iStatus = 0;
  if (bNewWindow) {
    iStatus = QOR_CALL(BOM_create_window(ptWindow));
    if (iStatus == 0) iStatus = QOR_CALL(BOM_set_window_pack_all(*ptWindow, FALSE));
    if (iStatus == 0) iStatus = QOR_CALL(BOM_window_hide_substitutes(*ptWindow));
    if (iStatus != 0) return iStatus;
  }
  iStatus = QOR_CALL(AOM_refresh(pidParent->RevTag, TRUE));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_refresh(pidParent->BvTag, TRUE));
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_set_window_top_line(*ptWindow, NULLTAG, pidParent->RevTag, pidParent->BvTag,
                                               &pidParent->tBomLineOccTag));
  if (iStatus != 0) return iStatus;
  if (gtRevRule != NULLTAG) {
    iStatus = QOR_CALL(BOM_set_window_config_rule(*ptWindow, gtRevRule));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "BOM_set_window_config_rule failed!", __FILE__, __LINE__);
      *pbRecorded = true;
    }
  }
  return iStatus;
}

int qor_upl_bom_create_window(QOR_UPL_item_data_t *pidParent, tag_t *ptBOMWindow) {
  QOR_TRACE_ENTER("qor_upl_bom_create_window");
  tag_t tWindow = *ptBOMWindow;
  bool bRecorded = false;
  int iStatus = open_window_steps(pidParent, &tWindow, tWindow == NULLTAG, &bRecorded);
  if (iStatus != 0) {
    if (tWindow != NULLTAG) QOR_CALL(BOM_close_window(tWindow));
    /* the parent revision and view stay as they were: unlocked */
    if (pidParent->RevTag != NULLTAG) QOR_CALL(AOM_refresh(pidParent->RevTag, FALSE));
    if (pidParent->BvTag != NULLTAG) QOR_CALL(AOM_refresh(pidParent->BvTag, FALSE));
    tWindow = NULLTAG;
    pidParent->tBomLineOccTag = NULLTAG;
    if (!bRecorded) {
      std::snprintf(gszMsg, sizeof gszMsg, "Could not open BOM window for \"%s/%s\"",
                    pidParent->ItemID, pidParent->RevID);
      QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    }
  }
  *ptBOMWindow = tWindow;
  QOR_TRACE("Window = [%d], top line = [%d], status = [%d]\n", tWindow, pidParent->tBomLineOccTag,
            iStatus);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* Releases the parent revision and BOM view that the shared window locked. */
static void release_window_locks(void) {
  if (gBomState.tLockedBv != NULLTAG) QOR_CALL(AOM_refresh(gBomState.tLockedBv, FALSE));
  if (gBomState.tLockedRev != NULLTAG) QOR_CALL(AOM_refresh(gBomState.tLockedRev, FALSE));
  gBomState.tLockedBv = NULLTAG;
  gBomState.tLockedRev = NULLTAG;
}

int qor_upl_bom_create_window_main(QOR_UPL_item_data_t *pidParent) {
  QOR_TRACE_ENTER("qor_upl_bom_create_window_main");
  if (gBomState.tLockedRev != pidParent->RevTag || gBomState.tLockedBv != pidParent->BvTag)
    release_window_locks();
  int iStatus = qor_upl_bom_create_window(pidParent, &gBomState.sgtBOMWindow);
  gBomState.sgtParentLine = pidParent->tBomLineOccTag;
  if (iStatus == 0) {
    gBomState.tLockedRev = pidParent->RevTag;
    gBomState.tLockedBv = pidParent->BvTag;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* Forgets the child lines listed in the shared window: they die with it. */
static void drop_child_lines(void) {
  MEM_free(gBomState.psgtOccurrenceTags);
  gBomState.psgtOccurrenceTags = nullptr;
  gBomState.sgiOccurrenceCount = 0;
}

int qor_upl_bom_close_window(void) {
  QOR_TRACE_ENTER("qor_upl_bom_close_window");
  if (gBomState.sgtBOMWindow != NULLTAG) {
    QOR_CALL(BOM_close_window(gBomState.sgtBOMWindow));
    gBomState.sgtBOMWindow = NULLTAG;
    gBomState.sgtParentLine = NULLTAG;
  }
  drop_child_lines();
  release_window_locks();
  /* a change's context ends with the window that worked in it */
  if (gBomState.iInIcContext) {
    QOR_CALL(ITK_set_in_ic_context(FALSE));
    gBomState.iInIcContext = 0;
  }
  QOR_TRACE_LEAVE();
  return 0;
}

int qor_upl_bom_get_children(QOR_UPL_item_data_t *pidParent) {
  QOR_TRACE_ENTER("qor_upl_bom_get_children");
  if (gBomState.psgtOccurrenceTags != nullptr) {
    MEM_free(gBomState.psgtOccurrenceTags);
    gBomState.psgtOccurrenceTags = nullptr;
  }
  gBomState.sgiOccurrenceCount = 0;
  int iStatus = QOR_CALL(BOM_line_ask_child_lines(pidParent->tBomLineOccTag, &gBomState.sgiOccurrenceCount,
                                                  &gBomState.psgtOccurrenceTags));
  QOR_TRACE("Child lines = [%d]\n", gBomState.sgiOccurrenceCount);
  QOR_TRACE_LEAVE();
  return iStatus;
}
