/*
** The details of one occurrence and the save of the parent's structure.
**
** QOR_UPL_bom_set_occ_details runs the steps of saOccSteps in their order
** on the occurrence that the line has just added or matched: occurrence
** data, BOM line properties, publish link, predecessor, absolute occurrence
** id, in-context properties, variant condition, occurrence effectivity and
** the save. A failing step is counted once and the next step runs all the
** same; each step records its own failures for the line. The update of a
** stored occurrence applies the steps alone (QOR_UPL_bom_apply_occ_details)
** and saves only when none failed. The in-context properties wait in their
** own window, which is ended after the structure is saved (or its changes
** dropped), so that it neither stores nor drops the structure's edits: it
** is saved only when no detail of the occurrence and not the structure's
** save failed (qor_upl_bom_store_context_props). Effectivities
** and load-if conditions are stored by their steps at once; a line that
** fails takes them back (qor_upl_bom_remove_line_details), or, when the
** store went back to before them, reports them gone
** (qor_upl_bom_line_details_rolled_back).
**
** The variant condition goes to the modular condition
** (upload_boms_modular.cpp) or, with the shared window, to the legacy
** condition builder of the options-and-variants code.
**
** A save that fails is an error of the line and drops the structure's
** unsaved changes, so that no later save of the same BOM view revision
** stores them for another line; gBomState.iSaveFailed tells the caller.
**
** A parent-only line's variant option and rule run after a mark point of
** the store (sVariantLine, written here only, from the line's start of
** them to its end): a line that fails keeps none of them, also not an
** option it found and changed before its rule failed.
*/
#include <cstdio>
#include <vector>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "workflow/upload_workflow_engine.h"

/* The columns of a BOM line: its child, occurrence, substitutes,
** alternates, predecessors, links and absolute occurrences, its change and
** the legacy and modular variant options and rules. The columns the BOM
** modes share with the items mode (Folder, Status, ReleaseDate, the
** effectivities, the check-out, the id mapping) are not among them. */
static const int *const sapiBomLineColumns[] = {
    &fld_pos.ChildID, &fld_pos.ChildRev, &fld_pos.Qty, &fld_pos.SeqNo, &fld_pos.OccQty,
    &fld_pos.OccType, &fld_pos.Alternates, &fld_pos.AlternateRevIDs, &fld_pos.SubstChildID,
    &fld_pos.SubstChildRev, &fld_pos.Predecessor, &fld_pos.PredSeqNo, &fld_pos.AbsOccID,
    &fld_pos.ContextItemID, &fld_pos.ContextItemRevID, &fld_pos.ContextAbsOccID,
    &fld_pos.ContextParentAbsOccID, &fld_pos.TargetParentID, &fld_pos.TargetParentRev,
    &fld_pos.TargetChildID, &fld_pos.PublishLinkType, &fld_pos.PublishLinkName,
    /* its change */
    &fld_pos.ECID, &fld_pos.ECRev, &fld_pos.ECName, &fld_pos.ECDesc, &fld_pos.ECType,
    /* legacy and modular variant options and rules */
    &fld_pos.LVarOptName, &fld_pos.LVarOptDesc, &fld_pos.LVarOptVal, &fld_pos.LVarOptDefVal,
    &fld_pos.LVarOptSetIfVal, &fld_pos.LVarOptSetIfCond, &fld_pos.LVarOptErrorIfMsg,
    &fld_pos.LVarOptErrorIfCond, &fld_pos.LVarOptCondition, &fld_pos.LVarOptAction,
    &fld_pos.LVarOptValAction, &fld_pos.LVarRuleName, &fld_pos.LVarRuleDesc,
    &fld_pos.LVarRuleOptSet, &fld_pos.MVarOptName, &fld_pos.MVarOptDesc, &fld_pos.MVarOptVis,
    &fld_pos.MVarOptValType, &fld_pos.MVarOptVal, &fld_pos.MVarOptDefVal, &fld_pos.MVarOptCond,
    &fld_pos.MVarOptAction};

void QOR_UPL_BOM_add_bom_columns_given(std::vector<int> *pviGiven, bool bAnyLine) {
  auto given = [bAnyLine](int iPosition) {
    return iPosition > 0 && (bAnyLine || gaszFields[iPosition][0] != '\0');
  };
  for (const int *piColumn : sapiBomLineColumns)
    if (given(*piColumn)) pviGiven->push_back(*piColumn);
  /* the occurrence notes */
  for (int i = 0; i < giOccNotesAttCount; i++)
    if (given(gaOccNotesAtt[i].pos)) pviGiven->push_back(gaOccNotesAtt[i].pos);
}

/* ---------- the steps of an occurrence ---------- */

typedef int (*occ_step_fn)(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild);

static int step_occ_data(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  return qor_upl_bom_set_occ_data(pidParent->BvrTag, pidChild->tOccTag);
}

static int step_line_props(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  return QOR_UPL_bom_set_occ_gen_props(pidChild, "BL", pidParent->BvrTag, gBomState.sgtBOMWindow,
                                       gBomState.sgtParentLine, pidChild->tBomLineOccTag, 0);
}

/* A new link goes with its source occurrence: the line's removal of an
** occurrence it added takes back the link's count with it. */
static int step_publish_link(QOR_UPL_item_data_t *, QOR_UPL_item_data_t *pidChild) {
  int iCreatedBefore = giBomLinksCreated;
  int iStatus = QOR_UPL_bom_set_publish_link(pidChild->tBomLineOccTag);
  if (giBomLinksCreated > iCreatedBefore)
    QOR_UPL_note_counted_link(pidChild->tOccTag, NULLTAG, &giBomLinksCreated,
                              &giBomLinksCreatedFailed);
  return iStatus;
}

static int step_predecessor(QOR_UPL_item_data_t *, QOR_UPL_item_data_t *pidChild) {
  return qor_upl_bom_set_predecessor(gaszFields[fld_pos.Predecessor], pidChild->tBomLineOccTag);
}

static int step_abs_occ_id(QOR_UPL_item_data_t *, QOR_UPL_item_data_t *pidChild) {
  return qor_upl_bom_set_absoccid(gBomState.sgtBOMWindow, gBomState.sgtParentLine,
                                  gaszFields[fld_pos.AbsOccID], pidChild->tBomLineOccTag);
}

static int step_in_context(QOR_UPL_item_data_t *, QOR_UPL_item_data_t *pidChild) {
  return QOR_UPL_bom_set_in_context_props(pidChild);
}

/* Only a line with a variant condition has the step. */
static int step_condition(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  if (!qor_upl_bom_cell_is_set(fld_pos.MVarOptCond) &&
      !qor_upl_bom_cell_is_set(fld_pos.LVarOptCondition))
    return 0;
  int iStatus = QOR_UPL_bom_set_variant_condition(pidParent, pidChild);
  if (iStatus != 0) QOR_UPL_store_error("Could not set variant condition!");
  return iStatus;
}

static int step_effectivity(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  return QOR_UPL_bom_set_occ_effectivity(pidParent->BvrTag, pidChild);
}

static int step_save(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *) {
  return qor_upl_bom_save_window(pidParent);
}

/* The details of an occurrence, in the order they are applied; the save
** of the structure follows them. */
static const occ_step_fn saOccSteps[] = {
    step_occ_data,   step_line_props, step_publish_link, step_predecessor,
    step_abs_occ_id, step_in_context, step_condition,    step_effectivity,
};

int QOR_UPL_bom_apply_occ_details(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  QOR_TRACE_ENTER("QOR_UPL_bom_apply_occ_details");
  int iFailed = 0;
  for (occ_step_fn fnStep : saOccSteps)
    if (fnStep(pidParent, pidChild) != 0) iFailed++;
  QOR_TRACE("Failed steps = [%d]\n", iFailed);
  return iFailed;
}

int QOR_UPL_bom_set_occ_details(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  QOR_TRACE_ENTER("QOR_UPL_bom_set_occ_details");
  int iErrorsBefore = giErrorCount;
  int iFailed = QOR_UPL_bom_apply_occ_details(pidParent, pidChild);
  if (step_save(pidParent, pidChild) != 0) iFailed++;
  /* what the line gives the occurrence as seen from another assembly is
  ** stored only when all its details and the save went well (none failed,
  ** or recorded an error of the line without counting itself) */
  if (qor_upl_bom_store_context_props(iFailed == 0 && giErrorCount == iErrorsBefore) != 0)
    iFailed++;
  QOR_TRACE("Failed steps = [%d]\n", iFailed);
  return iFailed;
}

/* ---------- what the details store apart from the structure ---------- */

void qor_upl_bom_forget_line_details(void) {
  qor_upl_bom_forget_line_effectivities();
  QOR_UPL_legacy_ov_forget_line_conditions();
  QOR_UPL_legacy_ov_forget_line_option();
  qor_upl_bom_forget_line_modular_option();
}

void qor_upl_bom_remove_line_details(bool bLeaveToMark) {
  qor_upl_bom_remove_line_effectivities(bLeaveToMark);
  QOR_UPL_legacy_ov_remove_line_conditions();
}

void qor_upl_bom_line_details_rolled_back(void) {
  qor_upl_bom_line_effectivities_rolled_back();
  QOR_UPL_legacy_ov_forget_line_conditions();
}

/* ---------- variant condition and option ---------- */

/* The legacy condition goes to the options-and-variants code with the
** shared window of the parent's lines. */
int QOR_UPL_bom_set_legacy_variant_condition(QOR_UPL_item_data_t *pidParent,
                                             QOR_UPL_item_data_t *pidChild) {
  return QOR_UPL_legacy_ov_build_variants(pidParent, pidChild, gBomState.sgtBOMWindow);
}

int QOR_UPL_bom_set_variant_condition(QOR_UPL_item_data_t *pidParent,
                                      QOR_UPL_item_data_t *pidChild) {
  if (qor_upl_bom_cell_is_set(fld_pos.MVarOptCond))
    return QOR_UPL_bom_set_modular_variant_condition(pidParent->BvrTag, pidChild->tBomLineOccTag);
  if (qor_upl_bom_cell_is_set(fld_pos.LVarOptCondition))
    return QOR_UPL_bom_set_legacy_variant_condition(pidParent, pidChild);
  return 0;
}

int QOR_UPL_bom_set_variant_option(QOR_UPL_item_data_t *pidParent) {
  QOR_TRACE_ENTER("QOR_UPL_bom_set_variant_option");
  int iStatus = qor_upl_bom_cell_is_set(fld_pos.MVarOptName)
                    ? QOR_UPL_bom_set_modular_variant_option(pidParent)
                    : QOR_UPL_bom_set_legacy_variant_option(pidParent, gBomState.sgtBOMWindow);
  if (iStatus != 0) return iStatus;
  iStatus = qor_upl_bom_save_window(pidParent);
  if (iStatus != 0 || gBomState.sgtBOMWindow == NULLTAG) return iStatus;
  iStatus = QOR_CALL(BOM_refresh_window(gBomState.sgtBOMWindow));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "BOM_refresh_window failed!", __FILE__, __LINE__);
  return iStatus;
}

/* The mark point of a parent-only line's option and rule, and the counts
** kept at it (no mark placed: iMark 0), with the workflow processes'
** counts there. */
static QOR_UPL_line_mark_t sVariantLine;
static QOR_UPL_WF_process_counts_t sVariantProcessCounts;
/* a process made after the mark went back with the line: its row and the
** process service's forgetting wait for the line's end */
static bool sbVariantProcessUndone = false;

/* A mark already placed (before the line got its parent's view) stays the
** line's mark. */
int qor_upl_bom_start_variant_line(void) {
  if (sVariantLine.iMark != 0) return 0;
  sVariantProcessCounts = QOR_UPL_WF_process_counts();
  return QOR_UPL_mark_line_work(&sVariantLine);
}

int qor_upl_bom_end_variant_line(QOR_UPL_item_data_t *pidParent, bool bFailed,
                                 bool *pbWorkUndone) {
  if (pbWorkUndone != nullptr) *pbWorkUndone = false;
  if (sVariantLine.iMark == 0) return 0;
  if (!bFailed) {
    QOR_UPL_end_line_work(&sVariantLine, FALSE);
    return 0;
  }
  QOR_TRACE_ENTER("qor_upl_bom_end_variant_line");
  /* the window shows the options the line changed, and holds the edits of
  ** a step that failed: it goes, and comes back on the store as it was */
  bool bWindow = gBomState.sgtBOMWindow != NULLTAG;
  if (bWindow) qor_upl_bom_close_window();
  /* asked before going back, which moves the counts */
  const bool bProcessMade = QOR_UPL_WF_process_made_since(&sVariantProcessCounts);
  const int iRolledBack = QOR_UPL_end_line_work(&sVariantLine, TRUE);
  if (pbWorkUndone != nullptr) *pbWorkUndone = sVariantLine.bWorkUndone != 0;
  if (bWindow) qor_upl_bom_create_window_main(pidParent);
  if (iRolledBack) {
    qor_upl_bom_line_modular_option_rolled_back();
    QOR_UPL_legacy_ov_line_option_rolled_back();
    /* a process the parent step made went back too */
    if (bProcessMade) sbVariantProcessUndone = true;
  }
  QOR_TRACE_LEAVE();
  return iRolledBack;
}

void qor_upl_bom_end_variant_line_process(void) {
  if (!sbVariantProcessUndone) return;
  sbVariantProcessUndone = false;
  QOR_UPL_clear_line();
  int iIndent = gpolOutputLine->iIndent;
  gpolOutputLine->iIndent = 1;
  QOR_UPL_WF_forget_process_undone("");
  gpolOutputLine->iIndent = iIndent;
}

/* ---------- the save ---------- */

/* Drops the unsaved changes of the parent's structure after a failed save
** or a failed step of a line that changes stored occurrences: they are not
** stored for this line and must not be stored for another. The window
** keeps a refused edit pending, so the shared window is closed, which
** drops its edits, and opened afresh for the group's next lines. */
void qor_upl_bom_drop_unsaved(QOR_UPL_item_data_t *pidParent) {
  QOR_CALL(AOM_refresh(pidParent->BvrTag, FALSE));
  if (gBomState.sgtBOMWindow != NULLTAG) {
    qor_upl_bom_close_window();
    qor_upl_bom_create_window_main(pidParent);
  }
  EMH_clear_errors(); /* the failed save is what the line reports */
}

int qor_upl_bom_save_window(QOR_UPL_item_data_t *pidParent) {
  QOR_TRACE_ENTER("qor_upl_bom_save_window");
  int iFirstFailure = 0;
  gBomState.iSaveFailed = 0;
  int iStatus = QOR_CALL(AOM_save(pidParent->BvrTag));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AOM_save on BVR failed!", __FILE__, __LINE__);
    iFirstFailure = iStatus;
  }
  /* after a failed save nothing more is saved: the window's save would
  ** store the edits that the view revision's save refused */
  if (iFirstFailure == 0) {
    iStatus = QOR_CALL(AOM_save(pidParent->BvTag));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "AOM_save on BV failed!", __FILE__, __LINE__);
      iFirstFailure = iStatus;
    }
  }
  if (iFirstFailure == 0 && gBomState.sgtBOMWindow != NULLTAG) {
    if (QOR_CALL(BOM_update_pse(pidParent->BvrTag)) != 0) EMH_clear_errors(); /* traced only */
    iStatus = QOR_CALL(BOM_save_window(gBomState.sgtBOMWindow));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "BOM_save_window failed", __FILE__, __LINE__);
      iFirstFailure = iStatus;
    }
  }
  if (iFirstFailure != 0) {
    gBomState.iSaveFailed = 1;
    qor_upl_bom_drop_unsaved(pidParent);
  }
  /* UPDATE OCCURRENCES lists the structure afresh for the next line; the
  ** lines of the closed window are not used again */
  if (gBomState.sgtBOMWindow != NULLTAG && geBomUpdateMode == 2) {
    qor_upl_bom_close_window();
    iStatus = qor_upl_bom_create_window_main(pidParent);
    if (iFirstFailure == 0) iFirstFailure = iStatus;
  }
  QOR_TRACE("Save status = [%d]\n", iFirstFailure);
  return iFirstFailure;
}
