/*
** The structure and the root links of a line's process.
**
** The process-to-operation structure: the BOM mode's line driver reads the
** line as a parent-child line whose parent is the process and whose child
** is the operation. For that call only, QOR_UPL_mfg_structure_mapping
** points the driver's item, revision and child columns at the process and
** operation columns and switches off every item and revision creation and
** update; QOR_UPL_mfg_build_structure saves each of those settings before
** and puts it back after the call, so that the steps after it, on this
** line and on later lines, read the header's own columns and switches.
** Under the BOM update option "add" the step matches as "UPDATE
** OCCURRENCES" does, so that a line loaded again finds its operation under
** the process revision instead of adding it a second time; the other
** options keep their meaning.
** Every line names its own process: no parent group of the driver spans
** two lines of this mode.
**
** The root links: a process revision is related to the root revision of
** its product structure ("ZANO_METarget") and of its plant structure
** ("ZANO_MEWorkArea"), at most one root of each kind. Each call searches
** the root and asks the store whether the relation exists; nothing is
** remembered between calls.
**
** No state of its own; writes the summary counters of the "Mfg Target"
** rows.
*/
#include <cstdio>
#include <cstring>

#include "mfg/upload_mfg_engine.h"
#include "qor_lib_pom_searches.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_boms.h"
#include "upload_mfg_internal.h"
#include "velmora/grm.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

/* ---------- the process-to-operation structure ---------- */

/* A manufacturing column and the driver's position that takes it. */
typedef struct mfg_column_map_s {
  int *piFrom, *piTo;
} mfg_column_map_t;

static const mfg_column_map_t saStructureColumns[QOR_UPL_MFG_MAPPED_POSITIONS] = {
    {&mfg_pos.ProcID, &item_pos.ID},     {&mfg_pos.ProcName, &item_pos.Name},
    {&mfg_pos.ProcDesc, &item_pos.Desc}, {&mfg_pos.ProcRevID, &rev_pos.ID},
    {&mfg_pos.OpID, &fld_pos.ChildID},   {&mfg_pos.OpRevID, &fld_pos.ChildRev},
};

/* The switches that would let the driver create or update items and
** revisions. */
static int *const sapiStructureSwitches[QOR_UPL_MFG_MAPPED_SWITCHES] = {
    &giCreateItems,       &giCreateRevs,       &giUpdateItems,      &giUpdateRevs,
    &giCreateParentItems, &giCreateChildItems, &giCreateParentRevs, &giCreateChildRevs,
};

/* The run settings besides positions and switches that the mapping sets. */
static int *const sapiStructureModes[QOR_UPL_MFG_MAPPED_MODES] = {&geMode, &giBomLikeMode,
                                                                  &gBomState.iParentKeyFieldsCount};

void QOR_UPL_mfg_save_structure_settings(QOR_UPL_mfg_structure_settings_t *pSaved) {
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_POSITIONS; i++)
    pSaved->aiPositions[i] = *saStructureColumns[i].piTo;
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_SWITCHES; i++)
    pSaved->aiSwitches[i] = *sapiStructureSwitches[i];
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_MODES; i++) pSaved->aiModes[i] = *sapiStructureModes[i];
}

void QOR_UPL_mfg_restore_structure_settings(const QOR_UPL_mfg_structure_settings_t *pSaved) {
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_POSITIONS; i++)
    *saStructureColumns[i].piTo = pSaved->aiPositions[i];
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_SWITCHES; i++)
    *sapiStructureSwitches[i] = pSaved->aiSwitches[i];
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_MODES; i++) *sapiStructureModes[i] = pSaved->aiModes[i];
}

int QOR_UPL_mfg_structure_mapping(QOR_UPL_mfg_data_t *ppdMfg) {
  (void)ppdMfg;
  geMode = 1;
  giBomLikeMode = 1;
  /* no parent key columns: each line is a parent of its own */
  gBomState.iParentKeyFieldsCount = 0;
  for (const mfg_column_map_t &map : saStructureColumns)
    if (*map.piFrom != 0) *map.piTo = *map.piFrom;
  for (int *piSwitch : sapiStructureSwitches) *piSwitch = 0;
  QOR_TRACE("Building Process/Operation Structure!\n");
  return 0;
}

/* Puts the saved settings, the BOM update option and the row indent back
** when the structure step ends, however it ends: the BOM driver lays its
** rows out by its own levels, the line's later rows keep the driver's. */
typedef struct mfg_structure_scope_s {
  QOR_UPL_mfg_structure_settings_t saved;
  int iIndent, iBomUpdateMode;
  mfg_structure_scope_s() : iIndent(gpolOutputLine->iIndent), iBomUpdateMode(geBomUpdateMode) {
    QOR_UPL_mfg_save_structure_settings(&saved);
  }
  ~mfg_structure_scope_s() {
    QOR_UPL_mfg_restore_structure_settings(&saved);
    geBomUpdateMode = iBomUpdateMode;
    gpolOutputLine->iIndent = iIndent;
  }
  mfg_structure_scope_s(const mfg_structure_scope_s &) = delete;
  mfg_structure_scope_s &operator=(const mfg_structure_scope_s &) = delete;
} mfg_structure_scope_t;

int QOR_UPL_mfg_build_structure(QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_build_structure");
  int iStatus = 0;
  {
    mfg_structure_scope_t scope;
    QOR_UPL_mfg_structure_mapping(ppdMfg);
    /* the structure is built or updated: an operation already under the
    ** process revision is matched (by its id) and not added again */
    if (geBomUpdateMode == 0) geBomUpdateMode = 2;
    iStatus = create_bom_parent_child();
  }
  QOR_TRACE("create_bom_parent_child returned [%d]\n", iStatus);
  return iStatus;
}

/* ---------- the product and plant root links ---------- */

/* What a root mode takes. */
typedef struct mfg_root_kind_s {
  int *piIdPos, *piRevIdPos;
  const char *pszRelationType;
  const char *pszObjectType;
} mfg_root_kind_t;

static const mfg_root_kind_t saRootKinds[] = {
    {&mfg_pos.ProductTargetID, &mfg_pos.ProductTargetRevID, DEFAULT_PRODUCT_TARGET_RELATION_TYPE,
     "Link Product"},
    {&mfg_pos.PlantTargetID, &mfg_pos.PlantTargetRevID, DEFAULT_PLANT_TARGET_RELATION_TYPE,
     "Link Plant"},
};

/* The ends of a root link that show in its row. */
typedef enum {
  ROOT_TARGET_NOT_FOUND,
  ROOT_LINK_FOUND,
  ROOT_MULTIPLE_LINKS,
  ROOT_LINK_FAILED,
  ROOT_LINKED,
  ROOT_ID_TOO_LONG,
} mfg_root_outcome_e;

/* Each end: its status word, the counter it raises and the result. */
typedef struct mfg_root_outcome_s {
  const char *pszStatus;
  int *piCounter;
  int iResult;
} mfg_root_outcome_t;

static const mfg_root_outcome_t saRootOutcomes[] = {
    /* ROOT_TARGET_NOT_FOUND */ {"TARGET NOT FOUND", &giMfgTargetNotFound, 0},
    /* ROOT_LINK_FOUND */ {"LINK FOUND", nullptr, 0},
    /* ROOT_MULTIPLE_LINKS */ {"MULTIPLE TARGET LINKS EXIST", &giMfgTargetNotFound, -1},
    /* ROOT_LINK_FAILED */ {"LINK FAILED", &giMfgTargetLinkRootFailed, 0},
    /* ROOT_LINKED */ {"LINKED", &giMfgTargetLinkRoot, 0},
    /* ROOT_ID_TOO_LONG */ {"ID TOO LONG", nullptr, -1},
};

/* Appends the end's status word, writes the row, counts it. */
static int finish_root_link(mfg_root_outcome_e eOutcome) {
  const mfg_root_outcome_t *pOutcome = &saRootOutcomes[eOutcome];
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pOutcome->pszStatus, QOR_UPL_STORE_APPEND);
  QOR_UPL_write_line();
  if (pOutcome->piCounter != nullptr) (*pOutcome->piCounter)++;
  return pOutcome->iResult;
}

/* A search that failed: an error of the line, never "not found". */
static int search_failed(int iStatus, const char *pszText, mfg_root_outcome_e eOutcome) {
  QOR_UPL_store_itk_errors(iStatus, pszText, __FILE__, __LINE__);
  return finish_root_link(eOutcome);
}

/* The root item revision of the line: ROOT_LINKED when found (*ptRootRev
** set), else the end of the link. */
static mfg_root_outcome_e find_root(const char *pszId, const char *pszRevId, tag_t *ptRootRev,
                                    int *piStatus) {
  tag_t tItem = NULLTAG;
  *ptRootRev = NULLTAG;
  *piStatus = QOR_CALL(QOR_PSRCH_find_item(pszId, &tItem));
  if (*piStatus != 0 || tItem == NULLTAG) return ROOT_TARGET_NOT_FOUND;
  *piStatus = QOR_CALL(QOR_PSRCH_find_revision(tItem, pszRevId, ptRootRev));
  if (*piStatus != 0 || *ptRootRev == NULLTAG) return ROOT_TARGET_NOT_FOUND;
  return ROOT_LINKED;
}

/* The class name of a listed object, for the trace only. */
static void trace_class_of(tag_t tObject) {
  if (giTraceOn != 1) return;
  tag_t tClass = NULLTAG;
  char *pszClass = nullptr;
  if (QOR_CALL(POM_class_of_instance(tObject, &tClass)) == 0 &&
                                     QOR_CALL(POM_name_of_class(tClass, &pszClass)) == 0)
    QOR_TRACE("Related object [%d] of class [%s]\n", tObject, pszClass);
  QOR_FREE(pszClass);
}

/* Whether another item revision than the root is already related to the
** process revision by the type: ROOT_MULTIPLE_LINKS, ROOT_LINK_FAILED for a
** failed listing (nothing is linked on a listing that could not be read),
** else ROOT_LINKED. */
static mfg_root_outcome_e check_other_roots(tag_t tProcessRev, tag_t tRootRev, tag_t tRelType) {
  int iCount = 0;
  tag_t *ptRelated = nullptr;
  int iStatus =
      QOR_CALL(GRM_list_secondary_objects_only(tProcessRev, tRelType, &iCount, &ptRelated));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "GRM_list_secondary_objects_only failed!", __FILE__,
                             __LINE__);
    return ROOT_LINK_FAILED;
  }
  mfg_root_outcome_e eOutcome = ROOT_LINKED;
  for (int i = 0; i < iCount && eOutcome == ROOT_LINKED; i++) {
    trace_class_of(ptRelated[i]);
    if (QOR_UPL_is_descended_from(ptRelated[i], "ItemRevision") && ptRelated[i] != tRootRev)
      eOutcome = ROOT_MULTIPLE_LINKS;
  }
  MEM_free(ptRelated);
  return eOutcome;
}

/* Creates and saves the relation; ROOT_LINKED or ROOT_LINK_FAILED. */
static mfg_root_outcome_e make_root_link(tag_t tProcessRev, tag_t tRootRev, tag_t tRelType) {
  tag_t tRelation = NULLTAG;
  int iStatus = QOR_CALL(GRM_create_relation(tProcessRev, tRootRev, tRelType, NULLTAG, &tRelation));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "GRM_create_relation failed!", __FILE__, __LINE__);
    return ROOT_LINK_FAILED;
  }
  iStatus = QOR_CALL(GRM_save_relation(tRelation));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "GRM_save_relation failed!", __FILE__, __LINE__);
    return ROOT_LINK_FAILED;
  }
  return ROOT_LINKED;
}

int QOR_UPL_mfg_link_structure_roots(QOR_UPL_mfg_data_t *ppdMfg, int iRootMode) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_link_structure_roots");
  const mfg_root_kind_t *pKind = &saRootKinds[iRootMode == 0 ? 0 : 1];
  const char *pszId = gaszFields[*pKind->piIdPos];
  const char *pszRevId = gaszFields[*pKind->piRevIdPos];
  if (pszId[0] == '\0' || pszRevId[0] == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_link_structure_roots(no root)");
    return 0;
  }
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pKind->pszObjectType, QOR_UPL_STORE_REPLACE);
  std::snprintf(gszErrorText, sizeof gszErrorText, "%.128s / %.128s", pszId, pszRevId);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszErrorText, QOR_UPL_STORE_APPEND);

  /* an id is used whole or not at all */
  if (std::strlen(pszId) > QOR_UPL_MFG_TEXT_MAX || std::strlen(pszRevId) > QOR_UPL_MFG_TEXT_MAX) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The %s root id or revision id [%.40s...] is longer than %d characters!",
                  pKind->pszObjectType,
                  std::strlen(pszId) > QOR_UPL_MFG_TEXT_MAX ? pszId : pszRevId,
                  QOR_UPL_MFG_TEXT_MAX);
    QOR_UPL_store_error(gszErrorText);
    return finish_root_link(ROOT_ID_TOO_LONG);
  }

  tag_t tRootRev = NULLTAG;
  int iStatus = 0;
  if (find_root(pszId, pszRevId, &tRootRev, &iStatus) != ROOT_LINKED) {
    if (iStatus != 0)
      return search_failed(iStatus, "The search for the root item revision failed!",
                           ROOT_TARGET_NOT_FOUND);
    return finish_root_link(ROOT_TARGET_NOT_FOUND);
  }

  tag_t tRelType = NULLTAG;
  iStatus = QOR_CALL(GRM_find_relation_type(pKind->pszRelationType, &tRelType));
  if (iStatus != 0 || tRelType == NULLTAG) {
    /* no row: the error names the missing type */
    std::snprintf(gszErrorText, sizeof gszErrorText, "Relation Type '%s' does not exist. ",
                  pKind->pszRelationType);
    if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, gszErrorText, __FILE__, __LINE__);
    else QOR_UPL_store_error(gszErrorText);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_link_structure_roots(no relation type)");
    return -1;
  }

  tag_t tRelation = NULLTAG;
  iStatus = QOR_CALL(GRM_find_relation(ppdMfg->tProcessRevTag, tRootRev, tRelType, &tRelation));
  if (iStatus != 0) return search_failed(iStatus, "GRM_find_relation failed!", ROOT_LINK_FAILED);
  if (tRelation != NULLTAG) return finish_root_link(ROOT_LINK_FOUND);

  mfg_root_outcome_e eOutcome = check_other_roots(ppdMfg->tProcessRevTag, tRootRev, tRelType);
  if (eOutcome == ROOT_LINKED)
    eOutcome = make_root_link(ppdMfg->tProcessRevTag, tRootRev, tRelType);
  return finish_root_link(eOutcome);
}
