/*
** Adding the child of a line to the parent's BOM view revision: as many
** occurrences as the OccQty cell asks, each through the shared window when
** it is open and directly on the BOM view revision otherwise, each with
** its details, its result row and the line's alternates.
**
** Writes gBomState.sgtOccTag (the line's last new occurrence, NULLTAG after
** a failed one) for the driver, and the summary counters of the "Occs" /
** "CREATED" and "Bad" / "CHILDREN" rows. An occurrence whose save failed
** is not in the store: it counts as failed, never as created.
**
** The occurrences the current line made are kept in s_vLineOccs (emptied
** by the driver at the start of each line), so that a line that fails
** after them takes them away again (qor_upl_bom_remove_line_occs), with
** the counts of the publish links and in-context ids noted for them
** (QOR_UPL_note_counted_link), which the store deletes with them: its
** repeat line fed back then adds them once, not a second time. One whose
** delete the store refuses while the driver's mark of the line's work is
** open is left to that mark (s_vLeftOccs), its row written once the mark
** ended (qor_upl_bom_settle_left_occs).
*/
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/ps.h"
#include "workflow/upload_workflow_engine.h"

/* An occurrence the current line made and how it was counted. */
typedef struct line_occ_s {
  tag_t tOcc;
  bool bErrors; /* counted as created with errors */
} line_occ_t;

static std::vector<line_occ_t> s_vLineOccs;
/* The occurrences of the current line whose delete the store refused,
** left to the mark of the line's work. */
static std::vector<line_occ_t> s_vLeftOccs;

/* The number of occurrences the OccQty cell asks for: after leading white
** space an optional sign and the digits up to the first other character
** ("2.9" gives 2); no digits, 0 or no OccQty column give 1. False for a
** negative number or one too large to count. */
bool qor_upl_bom_occurrences_asked(int *piCount) {
  *piCount = 1;
  if (fld_pos.OccQty == 0) return true;
  const char *p = gaszFields[fld_pos.OccQty];
  while (std::isspace((unsigned char)*p)) p++;
  bool bNegative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  long lCount = 0;
  for (; std::isdigit((unsigned char)*p); p++) {
    lCount = lCount * 10 + (*p - '0');
    if (lCount > INT_MAX) return false;
  }
  if (bNegative && lCount > 0) return false;
  if (lCount > 0) *piCount = (int)lCount;
  return true;
}

/* The child's objects and the occurrence are not kept loaded. */
static void unload_child(QOR_UPL_item_data_t *pidChild, tag_t tOcc) {
  tag_t atObjects[] = {pidChild->ItemTag, pidChild->RevTag, pidChild->BvTag, pidChild->BvrTag,
                       tOcc};
  QOR_UPL_unload_objects(5, atObjects);
}

/* An occurrence that is not in the store after all: " Failed" in the
** status, the error, the failure count and the row. */
static void occurrence_failed(int iStatus, QOR_UPL_item_data_t *pidParent,
                              QOR_UPL_item_data_t *pidChild) {
  giOccsCreatedFailed++;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, " Failed", QOR_UPL_STORE_LIST);
  std::snprintf(gszMsg, sizeof gszMsg, "Could not create occurrence for [%s] in [%s/%s]",
                pidChild->ItemID, pidParent->ItemID, pidParent->RevID);
  QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  QOR_UPL_write_line();
}

int create_occurrence(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                      tag_t *ptOccTag) {
  QOR_TRACE_ENTER("create_occurrence");
  *ptOccTag = NULLTAG;
  tag_t tChild = qor_upl_bom_is_precise(pidParent) ? pidChild->RevTag : pidChild->ItemTag;
  tag_t *ptOccs = nullptr;
  int iStatus =
      QOR_CALL(PS_create_occurrences(pidParent->BvrTag, tChild, pidChild->BvTag, 1, &ptOccs));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "PS_create_occurrences failed!", __FILE__, __LINE__);
    return iStatus;
  }
  pidChild->tOccTag = ptOccs[0];
  pidChild->tBomLineOccTag = NULLTAG; /* no window: the occurrence has no line */
  *ptOccTag = ptOccs[0];
  MEM_free(ptOccs);
  return 0;
}

/* Saves the parent's BOM view revision after the alternates step, which
** added iAdded substitutes. */
static void save_after_alternates(QOR_UPL_item_data_t *pidParent, int iAdded) {
  int iStatus = QOR_CALL(AOM_save(pidParent->BvrTag));
  if (iStatus == 0) {
    giParentBvrChanges++;
    return;
  }
  QOR_UPL_store_itk_errors(iStatus, "AOM_save on BVR failed!", __FILE__, __LINE__);
  qor_upl_bom_alternates_not_saved(pidParent, iAdded);
  giParentBvrErrors++;
  /* the substitutes not stored are not left for a later save */
  QOR_CALL(AOM_refresh(pidParent->BvrTag, FALSE));
  EMH_clear_errors();
}

int add_occurrence(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  QOR_TRACE_ENTER("add_occurrence");
  tag_t tOcc = NULLTAG;
  int iStatus = gBomState.sgtBOMWindow != NULLTAG
                    ? create_occurrence_with_bom_window(pidParent, pidChild, &tOcc)
                    : create_occurrence(pidParent, pidChild, &tOcc);
  if (iStatus != 0) {
    occurrence_failed(iStatus, pidParent, pidChild);
    unload_child(pidChild, tOcc);
    gBomState.sgtOccTag = NULLTAG;
    return iStatus;
  }
  gBomState.sgtOccTag = tOcc;
  int iFailed = QOR_UPL_bom_set_occ_details(pidParent, pidChild);
  if (gBomState.iSaveFailed) {
    /* the save dropped the occurrence again */
    giOccsCreatedFailed++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, " Failed", QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
    unload_child(pidChild, NULLTAG);
    gBomState.sgtOccTag = NULLTAG;
    return iFailed;
  }
  giOccsCreated++;
  s_vLineOccs.push_back({tOcc, iFailed != 0});
  /* made, with a detail that failed: the failed step's own word and error
  ** say so in the row */
  if (iFailed != 0) giOccsCreatedErrors++;
  QOR_UPL_write_line();
  if (fld_pos.Alternates != 0) {
    int iAdded = 0;
    if (qor_upl_bom_cell_is_set(fld_pos.Alternates)) add_alternates(pidParent, tOcc, &iAdded);
    save_after_alternates(pidParent, iAdded);
  }
  unload_child(pidChild, tOcc);
  return iFailed;
}

/* Says in the pending row of an update line's failed child lookup what
** the line would have done, counted: the word in place of "NOT ADDING",
** else after the lookup's words. */
static void say_refused_match(QOR_UPL_item_data_t *pidMatchParent) {
  const char *pszWord = qor_upl_bom_count_line_refused_before_match(pidMatchParent);
  std::string sStatus = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS]);
  size_t iAt = sStatus.find("NOT ADDING");
  if (iAt != std::string::npos) sStatus.replace(iAt, std::strlen("NOT ADDING"), pszWord);
  else sStatus += std::string(sStatus.empty() ? "" : ", ") + pszWord;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, sStatus.c_str(), QOR_UPL_STORE_REPLACE);
}

/* The child lookup of both modes; pidMatchParent: the parent of an update
** line's match, null in the add modes. */
static int look_up_child(QOR_UPL_item_data_t *pidMatchParent, QOR_UPL_item_data_t *pidChild) {
  QOR_TRACE_ENTER("qor_upl_bom_look_up_child");
  /* the lookup's status words follow what the row's status already says */
  std::string sStatus = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS]);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "", QOR_UPL_STORE_REPLACE);
  giOutputDisabled = 1;
  int iStatus = qor_upl_bom_get_child(pidChild);
  giOutputDisabled = 0;
  if (!sStatus.empty()) {
    if (qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS])[0] != '\0') sStatus += ", ";
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, sStatus.c_str(), QOR_UPL_STORE_INSERT);
  }
  if (iStatus != 0 || pidChild->ItemTag == NULLTAG) {
    if (*gpiLineErrorCount == 0) QOR_UPL_store_error("CHILD NOT FOUND");
    if (pidMatchParent != nullptr) say_refused_match(pidMatchParent);
    QOR_UPL_write_line();
    giBadChildren++;
    return iStatus != 0 ? iStatus : -1;
  }
  if (gpszViewType != nullptr && gpszViewType[0] != '\0' && qor_upl_bom_find_bvr(pidChild) == 0 &&
      pidChild->BvTag != NULLTAG)
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gpszViewType, QOR_UPL_STORE_LIST);
  return 0;
}

int qor_upl_bom_look_up_child(QOR_UPL_item_data_t *pidChild) {
  return look_up_child(nullptr, pidChild);
}

int qor_upl_bom_look_up_child_of_match(QOR_UPL_item_data_t *pidParent,
                                       QOR_UPL_item_data_t *pidChild) {
  return look_up_child(pidParent, pidChild);
}

int qor_upl_bom_add_child(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  QOR_TRACE_ENTER("qor_upl_bom_add_child");
  if (pidChild->ItemTag == NULLTAG) {
    int iStatus = qor_upl_bom_look_up_child(pidChild);
    if (iStatus != 0) {
      giOccsCreatedFailed++;
      return iStatus;
    }
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ADD OCCURRENCE", QOR_UPL_STORE_LIST);
  int iCount = 1;
  if (!qor_upl_bom_occurrences_asked(&iCount)) {
    giOccsCreatedFailed++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, " Failed", QOR_UPL_STORE_LIST);
    std::snprintf(gszMsg, sizeof gszMsg, "Invalid OccQty [%.64s] for [%s] in [%s/%s]!",
                  gaszFields[fld_pos.OccQty], pidChild->ItemID, pidParent->ItemID,
                  pidParent->RevID);
    QOR_UPL_store_error(gszMsg);
    QOR_UPL_write_line();
    return -1;
  }
  if (qor_upl_bom_check_occ_cells() != 0 || qor_upl_bom_check_predecessor() != 0 ||
      qor_upl_bom_check_new_occ_effectivity() != 0) {
    /* no occurrence is made for cells it could not take, nor for a
    ** predecessor or an effectivity it could not be given */
    giOccsCreatedFailed++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, " Failed", QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
    return -1;
  }
  for (int i = 1; i <= iCount; i++) {
    if (i > 1) {
      std::snprintf(gszMsg, sizeof gszMsg, "ADD OCCURRENCE %d", i);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_column(QOR_UPL_COL_NAME, pidChild->ItemID, QOR_UPL_STORE_APPEND);
      if (pidChild->RevID[0] != '\0') {
        QOR_UPL_store_column(QOR_UPL_COL_NAME, " / ", QOR_UPL_STORE_APPEND);
        QOR_UPL_store_column(QOR_UPL_COL_NAME, pidChild->RevID, QOR_UPL_STORE_APPEND);
      }
    }
    int iStatus = add_occurrence(pidParent, pidChild);
    if (iStatus != 0) return iStatus;
  }
  return 0;
}

/* Deletes one occurrence the line made, and the absolute occurrences made
** for it, and saves the BOM view revision; 0 or the failing status. The
** delete asks for the same right as the change that made it. With
** bLeaveToMark a delete the store refuses is no error: it is left to the
** open mark of the line's work (*pbLeft). */
static int remove_line_occ(QOR_UPL_item_data_t *pidParent, tag_t tOcc, bool bLeaveToMark,
                           bool *pbLeft) {
  *pbLeft = false;
  int iStatus = QOR_CALL(PS_delete_occurrence(pidParent->BvrTag, tOcc));
  if (iStatus != 0 && bLeaveToMark) {
    EMH_clear_errors(); /* the refusal is the mark's to settle */
    QOR_UPL_leave_removal_to_line_mark(tOcc);
    *pbLeft = true;
    return iStatus;
  }
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "PS_delete_occurrence!", __FILE__, __LINE__);
    return iStatus;
  }
  iStatus = QOR_CALL(AOM_save(pidParent->BvrTag));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AOM_save on BVR failed!", __FILE__, __LINE__);
    giParentBvrErrors++;
  }
  return iStatus;
}

void qor_upl_bom_forget_line_occs(void) {
  s_vLineOccs.clear();
  s_vLeftOccs.clear();
}

/* The substitutes an occurrence of the line holds: the line added them
** all, so they go with it when it is taken away again. */
static int substitutes_of(tag_t tOcc) {
  int iCount = 0;
  tag_t *ptSubstitutes = nullptr;
  if (QOR_CALL(AOM_ask_value_tags(tOcc, "substitutes", &iCount, &ptSubstitutes)) != 0) iCount = 0;
  MEM_free(ptSubstitutes);
  return iCount;
}

/* An occurrence the store no longer holds after all, with the iSubstitutes
** substitutes it carried: a failed occurrence, not a created one; the
** substitutes, publish links and in-context ids the store deleted with it
** were not made either. */
static void count_occ_taken_back(tag_t tOcc, int iSubstitutes) {
  giOccsCreated--;
  giOccsCreatedFailed++;
  giAltsAdded -= iSubstitutes;
  giAltsAddedFailed += iSubstitutes;
  while (QOR_UPL_take_back_counted_link(tOcc, NULLTAG) != 0) continue;
}

void qor_upl_bom_remove_line_occs(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                                  bool bLeaveToMark) {
  QOR_TRACE_ENTER("qor_upl_bom_remove_line_occs");
  if (s_vLineOccs.empty()) return;
  QOR_lock_scope_t lock(pidParent->BvrTag);
  int iLocked = QOR_UPL_refresh(pidParent->BvrTag, TRUE);
  if (iLocked == 0) lock.lLocked = TRUE;
  for (const line_occ_t &occ : s_vLineOccs) {
    int iSubstitutes = substitutes_of(occ.tOcc);
    bool bLeft = false;
    int iStatus =
        iLocked != 0 ? iLocked : remove_line_occ(pidParent, occ.tOcc, bLeaveToMark, &bLeft);
    if (bLeft) {
      s_vLeftOccs.push_back(occ);
      continue;
    }
    if (iStatus == 0) {
      count_occ_taken_back(occ.tOcc, iSubstitutes);
      if (occ.bErrors) giOccsCreatedErrors--;
    }
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pidChild->ItemID, QOR_UPL_STORE_APPEND);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "OCCURRENCE REMOVED" : "REMOVE Failed",
                         QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
  }
  s_vLineOccs.clear();
  lock.release();
  /* the shared window still shows the removed lines: it is opened afresh */
  if (gBomState.sgtBOMWindow != NULLTAG) {
    qor_upl_bom_close_window();
    qor_upl_bom_create_window_main(pidParent);
  }
  EMH_clear_errors(); /* the line's own failure is what it reports */
}

void qor_upl_bom_settle_left_occs(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  if (s_vLeftOccs.empty()) return;
  std::vector<line_occ_t> vLeft;
  vLeft.swap(s_vLeftOccs);
  for (const line_occ_t &occ : vLeft) {
    /* one the mark kept goes by its own removal below */
    if (!QOR_UPL_object_gone(occ.tOcc)) {
      s_vLineOccs.push_back(occ);
      continue;
    }
    /* going back took it, with its counts */
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pidChild->ItemID, QOR_UPL_STORE_APPEND);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OCCURRENCE REMOVED", QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
  }
  qor_upl_bom_remove_line_occs(pidParent, pidChild, false);
}

/* Takes away an occurrence that an earlier line made in the view revision
** ptWith[0], the line held for a workflow process that was never made: its
** word in that line's row, "OCCURRENCE REMOVED" (counted as failed, as the
** links the store deleted with it), or "REMOVE Failed" with that line's
** error (it stays, counted as made). The shared window on that view
** revision is opened afresh. */
static int remove_held_line_occ(tag_t tOcc, const tag_t *ptWith,
                                const QOR_UPL_held_line_t *pHeldLine) {
  tag_t tBvr = ptWith[0];
  int iSubstitutes = substitutes_of(tOcc);
  int iStatus = 0;
  {
    QOR_lock_scope_t lock(tBvr);
    iStatus = QOR_UPL_refresh(tBvr, TRUE);
    if (iStatus == 0) {
      lock.lLocked = TRUE;
      iStatus = QOR_CALL(PS_delete_occurrence(tBvr, tOcc));
    }
    if (iStatus == 0) iStatus = QOR_CALL(AOM_save(tBvr));
  }
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors_for(pHeldLine, iStatus,
                                 "The new occurrence could not be removed again!", __FILE__,
                                 __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REMOVE Failed", QOR_UPL_STORE_LIST);
    return iStatus;
  }
  count_occ_taken_back(tOcc, iSubstitutes);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OCCURRENCE REMOVED", QOR_UPL_STORE_LIST);
  QOR_UPL_item_data_t *pidParent = &gBomState.idParent;
  if (gBomState.sgtBOMWindow != NULLTAG && pidParent->BvrTag == tBvr) {
    qor_upl_bom_close_window();
    qor_upl_bom_create_window_main(pidParent);
  }
  return 0;
}

void qor_upl_bom_note_held_line_occs(tag_t tBvr) {
  const tag_t atWith[QOR_UPL_WF_MADE_WITH] = {tBvr, NULLTAG};
  for (const line_occ_t &occ : s_vLineOccs)
    QOR_UPL_WF_note_held_line_object(occ.tOcc, atWith, remove_held_line_occ);
}
