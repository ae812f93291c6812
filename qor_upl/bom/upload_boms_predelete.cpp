/*
** Pre-deletion of occurrences: in the update modes, before a parent
** group's lines are applied, the parent's existing child lines whose BOM
** UPDATE PRE DELETE ATTR holds BOM UPDATE PRE DELETE VALUE ("*" any value,
** "NULL" none, else that value) are removed, all or none: they are cut and
** saved together only when every child line could be read and cut. The
** parent's pending row gets the number of child lines and is written, each
** matching line gets a row of its own, and the next pending row the totals.
**
** The parent's BOM view revision is locked for the call and released on
** every way out (a lock scope); a window the call opens is closed on every
** way out, and so is any window left holding a cut that was not saved, so
** that no later save stores it.
**
** State kept for the run: the attribute id of BOM UPDATE PRE DELETE ATTR
** (the option does not change once the header is read).
*/
#include <cstdio>
#include <string>
#include <vector>

#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"
#include "velmora/bom.h"
#include "velmora/mem.h"

static int s_iPreDeleteAttr = 0;

/* The shared window while the call works in it: closed at the end when the
** call opened it, or when it holds a cut that was not saved. */
struct window_scope_t {
  bool bOpened = false;     /* this call opened the shared window */
  bool bUnsavedCut = false; /* a cut in it was not saved */
  ~window_scope_t() {
    if (bOpened || bUnsavedCut) qor_upl_bom_close_window();
  }
};

/* The counts of one call. */
typedef struct pre_delete_counts_s {
  int iRemoved;
  int iFailed;
} pre_delete_counts_t;

/* A matching line that is cut: the texts of its row. */
typedef struct pre_delete_cut_s {
  std::string sName;  /* its "bl_line_name", "" when unreadable */
  std::string sMatch; /* "[attr] = [value]" */
} pre_delete_cut_t;

/* The "bl_line_name" of a line, "" when it cannot be read. */
static std::string line_name(tag_t tLine, int *piNameAttr) {
  std::string sName;
  if (qor_upl_bom_line_attr("bl_line_name", piNameAttr) != 0) return sName;
  char *pszName = nullptr;
  if (QOR_CALL(BOM_line_ask_attribute_string(tLine, *piNameAttr, &pszName)) == 0)
    sName = qor_text_or_empty(pszName);
  MEM_free(pszName);
  return sName;
}

/* Examines the listed child lines in order and cuts those that match,
** keeping the texts of their rows (a cut refused among them); a line whose
** attribute cannot be read counts as failed. Nothing is saved here. The
** number of refused cuts. */
static int cut_matching_lines(std::vector<pre_delete_cut_t> *pvCuts, pre_delete_counts_t *pCounts) {
  int iRefused = 0;
  /* a copy: reading and cutting lines may list them again */
  std::vector<tag_t> vLines;
  for (int i = 0; i < gBomState.sgiOccurrenceCount; i++)
    vLines.push_back(gBomState.psgtOccurrenceTags[i]);
  int iNameAttr = 0;
  for (tag_t tLine : vLines) {
    char *pszValue = nullptr;
    if (qor_upl_bom_get_occ_value(tLine, gpszBomUpdatePreDeleteAttr, &s_iPreDeleteAttr,
                                  &pszValue) != 0) {
      pCounts->iFailed++;
      MEM_free(pszValue);
      continue;
    }
    int iMatches =
        qor_upl_bom_occ_value_matches(gpszBomUpdatePreDeleteValue, pszValue, s_iPreDeleteAttr);
    pre_delete_cut_t cut;
    if (iMatches) {
      std::snprintf(gszMsg, sizeof gszMsg, "[%s] = [%s]", gpszBomUpdatePreDeleteAttr,
                    qor_text_or_empty(pszValue));
      cut.sMatch = gszMsg;
    }
    MEM_free(pszValue);
    if (!iMatches) continue;
    cut.sName = line_name(tLine, &iNameAttr);
    int iStatus = QOR_CALL(BOM_line_cut(tLine));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "BOM_line_cut failed!", __FILE__, __LINE__);
      iRefused++;
    }
    pvCuts->push_back(cut);
  }
  return iRefused;
}

/* Removes the matching lines all or none: they are cut, then saved in one
** window save when every line could be read and cut; a failed read, cut
** or save keeps them all (the window is closed unsaved). Writes one row
** per matching line. 0, or the status of a failed save, which ends the
** call. */
static int remove_matching_lines(window_scope_t *pWindow, pre_delete_counts_t *pCounts) {
  std::vector<pre_delete_cut_t> vCuts;
  int iRefused = cut_matching_lines(&vCuts, pCounts);
  int iStatus = 0;
  if (pCounts->iFailed == 0 && iRefused == 0 && !vCuts.empty()) {
    iStatus = QOR_CALL(BOM_save_window(gBomState.sgtBOMWindow));
    if (iStatus != 0) {
      giParentBvrErrors++;
      QOR_UPL_store_itk_errors(iStatus, "BOM_save_window failed!", __FILE__, __LINE__);
    }
  }
  int bRemoved = pCounts->iFailed == 0 && iRefused == 0 && iStatus == 0;
  if (!bRemoved) {
    /* every matching line stays, and every unreadable one: each counted once */
    if (!vCuts.empty()) pWindow->bUnsavedCut = true;
    pCounts->iFailed = (int)vCuts.size() + pCounts->iFailed;
    giOccsDeletedFailed += pCounts->iFailed;
  } else {
    pCounts->iRemoved = (int)vCuts.size();
    giOccsDeleted += pCounts->iRemoved;
    giParentBvrChanges += pCounts->iRemoved;
  }
  for (const pre_delete_cut_t &cut : vCuts) {
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, cut.sMatch.c_str(), QOR_UPL_STORE_REPLACE);
    if (!cut.sName.empty())
      QOR_UPL_store_column(QOR_UPL_COL_NAME, cut.sName.c_str(), QOR_UPL_STORE_APPEND);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, bRemoved ? "OCC DELETED" : "OCC DELETE Failed",
                         QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
  }
  return iStatus;
}

int qor_upl_bom_pre_delete_occurrences(QOR_UPL_item_data_t *pidParent) {
  if (gpszBomUpdatePreDeleteAttr == nullptr || gpszBomUpdatePreDeleteAttr[0] == '\0' ||
      gpszBomUpdatePreDeleteValue == nullptr || gpszBomUpdatePreDeleteValue[0] == '\0')
    return 0;
  QOR_TRACE_ENTER("qor_upl_bom_pre_delete_occurrences");
  /* declared first, released last: after the window is closed */
  QOR_lock_scope_t lock(pidParent->BvrTag);
  int iStatus = QOR_UPL_refresh(pidParent->BvrTag, TRUE);
  if (iStatus != 0) {
    QOR_UPL_check_status(iStatus, __func__, "QOR_UPL_refresh", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_bom_pre_delete_occurrences(Lock failed)");
    return iStatus;
  }
  lock.lLocked = TRUE;

  window_scope_t window;
  if (gBomState.sgtBOMWindow == NULLTAG) {
    iStatus = qor_upl_bom_create_window_main(pidParent);
    window.bOpened = gBomState.sgtBOMWindow != NULLTAG;
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "qor_upl_bom_create_window_main failed!", __FILE__,
                               __LINE__);
      QOR_TRACE_LEAVE("qor_upl_bom_pre_delete_occurrences(No window)");
      return iStatus;
    }
  }
  iStatus = qor_upl_bom_get_children(pidParent);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "qor_upl_bom_get_children failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_bom_pre_delete_occurrences(No listing)");
    return iStatus;
  }
  std::snprintf(gszMsg, sizeof gszMsg, "[%d] Occurrences.  Pre deleting...",
                gBomState.sgiOccurrenceCount);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();

  pre_delete_counts_t counts = {0, 0};
  iStatus = remove_matching_lines(&window, &counts);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("qor_upl_bom_pre_delete_occurrences(Save failed)");
    return iStatus;
  }
  if (window.bUnsavedCut) {
    /* the cuts kept go with the window, before the lock is released */
    qor_upl_bom_close_window();
    window.bOpened = window.bUnsavedCut = false;
  } else if (window.bOpened) {
    iStatus = qor_upl_bom_save_window(pidParent);
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "qor_upl_bom_save_window failed!", __FILE__, __LINE__);
    qor_upl_bom_close_window();
    window.bOpened = false;
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("qor_upl_bom_pre_delete_occurrences(Window save failed)");
      return iStatus;
    }
  }
  lock.release();

  std::snprintf(gszMsg, sizeof gszMsg, "[%d] Occs Deleted", counts.iRemoved);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_REPLACE);
  if (counts.iFailed != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "[%d] failed", counts.iFailed);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_LIST);
    giParentBvrErrors++;
  } else if (counts.iRemoved > 0) {
    /* a view revision none of whose lines went is not changed */
    giParentBvrChanges++;
  }
  QOR_TRACE("Removed = [%d], failed = [%d]\n", counts.iRemoved, counts.iFailed);
  QOR_TRACE_LEAVE();
  return counts.iFailed;
}
