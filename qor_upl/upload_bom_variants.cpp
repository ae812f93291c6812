/*
** Options and variants of the BOM modes: load-if conditions on occurrences.
**
** A data line that adds or matches an occurrence may carry a legacy variant
** condition in its LVarOptCondition cell. The condition is parsed into a
** clause list (bom_variants/upload_bom_variants_parser.cpp), bracketed,
** joined into one condition, made the load-if expression of a new
** expression block and set as the variant data of the occurrence. Either
** the whole condition is set or nothing is: a clause that fails leaves the
** occurrence as it was, and the expressions saved for a condition that
** could not be set are deleted again. The expressions are saved at once,
** the occurrence's condition with its structure: the blocks the current
** line set are kept (s_vLineConditions, emptied by the BOM driver at the
** start of each line), so that a line that fails deletes them again once
** its occurrences are gone or their changes dropped.
*/
#include "upload_bom_variants.h"

#include <vector>

#include "bom_variants/upload_bom_variants_internal.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/ps.h"

/* The expression blocks of the conditions the current line set. */
static std::vector<tag_t> s_vLineConditions;

void QOR_UPL_legacy_ov_forget_line_conditions(void) { s_vLineConditions.clear(); }

/* Deletes one saved part of a condition; a failure is recorded for the
** line. */
static void delete_condition_part(tag_t tPart) {
  int iStatus = QOR_CALL(AOM_delete(tPart));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Could not delete the new condition again!", __FILE__,
                             __LINE__);
}

/* Deletes what was saved of a condition that could not be set, given in
** the order saved (condition, load-if, block): the block takes its
** expressions along; without it, the load-if goes before the condition it
** stands on. */
static void delete_saved_condition(const std::vector<tag_t> &vSaved) {
  if (vSaved.size() == 3) {
    delete_condition_part(vSaved[2]);
    return;
  }
  for (size_t i = vSaved.size(); i-- > 0;) delete_condition_part(vSaved[i]);
}

void QOR_UPL_legacy_ov_remove_line_conditions(void) {
  for (tag_t tBlock : s_vLineConditions) delete_condition_part(tBlock);
  s_vLineConditions.clear();
}

/* Makes the parsed clause list the load-if condition of the child's
** occurrence: the expressions and their block are saved before the block
** is set on the occurrence, so that a failure sets nothing, and what was
** saved is then deleted again. The first failing call is recorded and its
** status returned. */
static int set_load_if_condition(QOR_UPL_legacy_condition_data_t *pcdConditionData,
                                 QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  tag_t tCondVE = NULLTAG, tLoadIfVE = NULLTAG, tVarEB = NULLTAG;
  int iStatus =
      QOR_CALL(BOM_variant_join_clause_list(pcdConditionData->cdClauseData.tClause, &tCondVE));
  if (iStatus == 0) iStatus = QOR_CALL(BOM_variant_expr_load_if(tCondVE, &tLoadIfVE));
  if (iStatus == 0) iStatus = QOR_CALL(BOM_new_variant_e_block(&tVarEB));
  if (iStatus == 0) iStatus = QOR_CALL(BOM_set_variant_e_block(tVarEB, 1, &tLoadIfVE));
  std::vector<tag_t> vSaved; /* in the order saved */
  for (tag_t tPart : {tCondVE, tLoadIfVE, tVarEB}) {
    if (iStatus != 0) break;
    iStatus = QOR_CALL(AOM_save(tPart));
    if (iStatus == 0) vSaved.push_back(tPart);
  }
  if (iStatus == 0)
    iStatus = QOR_CALL(PS_set_variant_data(pidParent->BvrTag, pidChild->tOccTag, tVarEB));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Create condition failed", __FILE__, __LINE__);
    delete_saved_condition(vSaved);
    return iStatus;
  }
  s_vLineConditions.push_back(tVarEB);
  return 0;
}

int QOR_UPL_legacy_ov_build_variants(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                                     tag_t tWindow) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_build_variants");
  QOR_UPL_legacy_condition_data_t cdConditionData;
  QOR_UPL_legacy_ov_init(&cdConditionData);
  cdConditionData.pszCondition = gaszFields[fld_pos.LVarOptCondition];
  cdConditionData.pidParent = pidParent;
  cdConditionData.tGlobalWindow = tWindow;

  /* a clause that failed has recorded its error; an option not found stops
  ** the appending but not the scan: either way nothing is set */
  int iStatus = QOR_UPL_legacy_ov_process_condition(&cdConditionData);
  if (iStatus == 0 && cdConditionData.iErrorCount != 0) iStatus = -1;
  if (iStatus == 0) iStatus = QOR_UPL_legacy_ov_toggle_brackets(&cdConditionData);
  if (iStatus == 0) iStatus = set_load_if_condition(&cdConditionData, pidParent, pidChild);

  QOR_UPL_legacy_ov_release(&cdConditionData);
  QOR_TRACE("Result = [%d]\n", iStatus);
  QOR_TRACE_LEAVE();
  return iStatus;
}
