/*
** Consumption of product and plant occurrences under process occurrences.
**
** QOR_UPL_mfg_bop_add_occ_types consumes, for one side of a line (product
** or plant), the target occurrence the line names under the process
** occurrence it names: it opens a bill-of-process window on the line's
** process revision and a BOM window on the target revision, finds both
** occurrences, assigns the target line under the process line with the
** line's occurrence type, links it to the target's appearance path and
** saves (only a linked consumption is saved); a consumption the process
** line already holds for that path and type is reported and not made
** again. Both windows live only for the call and are closed on every way
** out. It fills one row, which the line driver writes unless the result is
** 99 (nothing to report). A consumption made is noted in the line's state
** (gMfgLineState) with the BOM view revision and BOM view made for it;
** QOR_UPL_mfg_remove_made_consumptions deletes them again when the line
** fails.
**
** The search matches lines by the run's BOM update match list (the names
** and column positions the BOM matcher reads). It fills that list with the
** pairs of its side that BOM UPDATE ID FIELDS names, and points the BOM
** columns of those names at the side's columns; QOR_UPL_mfg_match_scope_t
** saves the list, its attribute-id cache and those columns before a
** consumption step and puts them back after it, so that later lines, and
** the structure step of LINK OP TO PROCESS, match by the header's own
** columns.
**
** No state of its own beyond the scope the caller holds.
*/
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "bom_lines/upload_bom_lines_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_pom_searches.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_lib_lock_scope.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_mfg_internal.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/bop.h"
#include "velmora/cfm.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/me.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/ps.h"

/* ---------- the match list of a search ---------- */

/* A match pair: the side's column, the name it is matched by and the BOM
** column of that name. */
typedef struct mfg_match_pair_s {
  int *piColumn;
  const char *pszName;
  int *piBomColumn;
} mfg_match_pair_t;

static const mfg_match_pair_t saTargetPairs[] = {
    {&mfg_pos.TargetChildID, "ChildID", &fld_pos.ChildID},
    {&mfg_pos.TargetChildSeqNo, "SeqNo", &fld_pos.SeqNo},
    {&mfg_pos.TargetChildAbsOccID, "AbsOccID", &fld_pos.AbsOccID},
};
static const mfg_match_pair_t saProcessPairs[] = {
    {&mfg_pos.ProcChildID, "ChildID", &fld_pos.ChildID},
};

/* The pairs of a side (0 product, 1 plant, 2 process) and its id column. */
typedef struct mfg_match_side_s {
  const mfg_match_pair_t *pPairs;
  int iPairCount;
  int *piIdColumn;
} mfg_match_side_t;

static const mfg_match_side_t saMatchSides[] = {
    {saTargetPairs, 3, &mfg_pos.TargetChildID},
    {saTargetPairs, 3, &mfg_pos.TargetChildID},
    {saProcessPairs, 1, &mfg_pos.ProcChildID},
};

/* The BOM columns a search may point elsewhere. */
static int *const sapiMatchBomColumns[QOR_UPL_MFG_MATCH_BOM_COLUMNS] = {
    &fld_pos.ChildID, &fld_pos.SeqNo, &fld_pos.AbsOccID};

/* Empties the shared list and its attribute-id cache. */
static void empty_match_list(void) {
  qor_free_string_array(giBomUpdateFieldCount, gaszBomUpdateFieldNames);
  gaszBomUpdateFieldNames = nullptr;
  giBomUpdateFieldCount = 0;
  std::memset(gaiBomUpdateAttrIds, 0, sizeof gaiBomUpdateAttrIds);
}

void QOR_UPL_mfg_save_match_list(QOR_UPL_mfg_match_list_t *pSaved) {
  pSaved->iCount = giBomUpdateFieldCount;
  pSaved->ppszNames = gaszBomUpdateFieldNames;
  std::memcpy(pSaved->aiPositions, gaiBomUpdateFieldIDs, sizeof pSaved->aiPositions);
  std::memcpy(pSaved->aiAttrIds, gaiBomUpdateAttrIds, sizeof pSaved->aiAttrIds);
  for (int i = 0; i < QOR_UPL_MFG_MATCH_BOM_COLUMNS; i++)
    pSaved->aiBomColumns[i] = *sapiMatchBomColumns[i];
  /* the list now belongs to the saved record */
  gaszBomUpdateFieldNames = nullptr;
  giBomUpdateFieldCount = 0;
}

void QOR_UPL_mfg_restore_match_list(QOR_UPL_mfg_match_list_t *pSaved) {
  empty_match_list();
  giBomUpdateFieldCount = pSaved->iCount;
  gaszBomUpdateFieldNames = pSaved->ppszNames;
  std::memcpy(gaiBomUpdateFieldIDs, pSaved->aiPositions, sizeof pSaved->aiPositions);
  std::memcpy(gaiBomUpdateAttrIds, pSaved->aiAttrIds, sizeof pSaved->aiAttrIds);
  for (int i = 0; i < QOR_UPL_MFG_MATCH_BOM_COLUMNS; i++)
    *sapiMatchBomColumns[i] = pSaved->aiBomColumns[i];
  pSaved->ppszNames = nullptr;
  pSaved->iCount = 0;
}

/* Fills the shared list with the side's pairs that the header has and
** BOM UPDATE ID FIELDS names (a plain substring test), each BOM column of
** a used name pointed at the side's column. */
static void set_match_list(const mfg_match_side_t *pSide) {
  empty_match_list();
  const char *pszIdFields = qor_text_or_empty(gpszBomUpdateIdFields);
  for (int i = 0; i < pSide->iPairCount; i++) {
    const mfg_match_pair_t *pPair = &pSide->pPairs[i];
    if (*pPair->piColumn == 0 || std::strstr(pszIdFields, pPair->pszName) == nullptr) continue;
    gaiBomUpdateFieldIDs[giBomUpdateFieldCount] = *pPair->piColumn;
    *pPair->piBomColumn = *pPair->piColumn;
    QOR_STR_ITK_array_add_string(&gaszBomUpdateFieldNames, &giBomUpdateFieldCount, pPair->pszName,
                                 nullptr);
  }
  QOR_TRACE("Match list of the search: [%d] pairs\n", giBomUpdateFieldCount);
}

/* ---------- the search ---------- */

/* The line attributes the walk reads, looked up once. */
static int siHasChildrenAttr = 0, siRevisionAttr = 0;

/* Whether the line has child lines, into *pbHasChildren: 0, or the failed
** look-up's or read's status, recorded for the line (a line whose children
** cannot be told is no line without children). */
static int line_has_children(tag_t tLine, bool *pbHasChildren) {
  logical lHasChildren = FALSE;
  *pbHasChildren = false;
  int iStatus = qor_upl_bom_line_attr("bl_has_children", &siHasChildrenAttr);
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_line_ask_attribute_logical(tLine, siHasChildrenAttr, &lHasChildren));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Could not tell whether a BOM line has child lines!",
                             __FILE__, __LINE__);
    return iStatus;
  }
  *pbHasChildren = lHasChildren != FALSE;
  return 0;
}

/* The line's revision into *ptRev: 0, or the failed look-up's or read's
** status, recorded for the line. */
static int line_revision(tag_t tLine, tag_t *ptRev) {
  *ptRev = NULLTAG;
  int iStatus = qor_upl_bom_line_attr("bl_revision", &siRevisionAttr);
  if (iStatus == 0) iStatus = QOR_CALL(BOM_line_ask_attribute_tag(tLine, siRevisionAttr, ptRev));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Could not read the revision of a BOM line!", __FILE__,
                             __LINE__);
  return iStatus;
}

/* One level of the walk: the child lines of a line and the next to test. */
typedef struct mfg_walk_level_s {
  tag_t *ptChildren; /* MEM */
  int iCount;
  int iNext;
  tag_t tRev; /* the revision of the line whose children these are */
} mfg_walk_level_t;

/* Adds the level below the line; 0, or the status of a failed listing
** (recorded; no level is added). */
static int push_level(std::vector<mfg_walk_level_t> *pStack, tag_t tLine, tag_t tRev) {
  mfg_walk_level_t level = {nullptr, 0, 0, tRev};
  int iStatus = QOR_CALL(BOM_line_ask_child_lines(tLine, &level.iCount, &level.ptChildren));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_ask_child_lines failed!", __FILE__, __LINE__);
    MEM_free(level.ptChildren);
    return iStatus;
  }
  pStack->push_back(level);
  return 0;
}

int QOR_UPL_mfg_find_bom_target(tag_t tTopBOMLineTag, int iSide, tag_t *ptFoundLine) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_find_bom_target");
  const mfg_match_side_t *pSide = &saMatchSides[iSide >= 0 && iSide <= 2 ? iSide : 2];
  set_match_list(pSide);
  if (gaszFields[*pSide->piIdColumn][0] == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_find_bom_target(no id)");
    return 0;
  }

  /* Depth first, each line tested before the lines below it; a line whose
  ** revision is already on the path above it is not walked into again. */
  std::vector<mfg_walk_level_t> stack;
  std::unordered_set<tag_t> pathRevs;
  tag_t tTopRev = NULLTAG;
  /* a level that cannot be listed or a line that cannot be read ends the
  ** walk unread: what it would have shown is unknown, so it is no miss */
  int iResult = line_revision(tTopBOMLineTag, &tTopRev) != 0 ||
                        push_level(&stack, tTopBOMLineTag, tTopRev) != 0
                    ? QOR_UPL_MFG_TARGET_UNREAD
                    : -1;
  if (tTopRev != NULLTAG) pathRevs.insert(tTopRev);
  while (!stack.empty() && iResult == -1) {
    mfg_walk_level_t &level = stack.back();
    if (level.iNext >= level.iCount) {
      if (level.tRev != NULLTAG) pathRevs.erase(level.tRev);
      MEM_free(level.ptChildren);
      stack.pop_back();
      continue;
    }
    tag_t tChild = level.ptChildren[level.iNext++];
    int iMatch = qor_upl_bom_check_occ(tChild, &giBomUpdateFieldCount, &gaszBomUpdateFieldNames,
                                       gaiBomUpdateFieldIDs, gaiBomUpdateAttrIds);
    if (iMatch == QOR_UPL_BOM_MATCH_UNREAD) {
      iResult = QOR_UPL_MFG_TARGET_UNREAD;
      continue;
    }
    if (iMatch == 1) {
      *ptFoundLine = tChild;
      iResult = 0;
      continue;
    }
    bool bHasChildren = false;
    tag_t tRev = NULLTAG;
    if (line_has_children(tChild, &bHasChildren) != 0 ||
        (bHasChildren && line_revision(tChild, &tRev) != 0)) {
      iResult = QOR_UPL_MFG_TARGET_UNREAD;
      continue;
    }
    if (!bHasChildren) continue;
    if (tRev != NULLTAG && !pathRevs.insert(tRev).second) {
      QOR_TRACE("Line [%d] repeats a revision of its path: not walked into\n", tChild);
      continue;
    }
    if (push_level(&stack, tChild, tRev) != 0) iResult = QOR_UPL_MFG_TARGET_UNREAD;
  }
  for (mfg_walk_level_t &level : stack) MEM_free(level.ptChildren);
  QOR_TRACE("Found line [%d], result [%d]\n", iResult == 0 ? *ptFoundLine : NULLTAG, iResult);
  return iResult;
}
/* ---------- the consumption step ---------- */

/* The columns of a side's target structure. */
typedef struct mfg_target_side_s {
  int *piIdColumn, *piRevIdColumn;
} mfg_target_side_t;

static const mfg_target_side_t saTargetSides[] = {
    {&mfg_pos.ProductTargetID, &mfg_pos.ProductTargetRevID},
    {&mfg_pos.PlantTargetID, &mfg_pos.PlantTargetRevID},
};

/* The windows of one step, closed unsaved (unless saved before) however
** the step ends, and the match list put back. */
typedef struct mfg_bop_scope_s {
  tag_t tProcessWindow = NULLTAG;
  tag_t tTargetWindow = NULLTAG;
  QOR_UPL_mfg_match_list_t saved{};
  mfg_bop_scope_s() { QOR_UPL_mfg_save_match_list(&saved); }
  ~mfg_bop_scope_s() {
    if (tProcessWindow != NULLTAG) QOR_CALL(ME_close_bop_window(tProcessWindow));
    if (tTargetWindow != NULLTAG) QOR_CALL(BOM_close_window(tTargetWindow));
    QOR_UPL_mfg_restore_match_list(&saved);
  }
  mfg_bop_scope_s(const mfg_bop_scope_s &) = delete;
  mfg_bop_scope_s &operator=(const mfg_bop_scope_s &) = delete;
} mfg_bop_scope_t;

/* A failure of the step with a status word: the word, one failed
** consumption, the result. */
static int consume_failed(const char *pszStatus, int iResult) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_REPLACE);
  giOccsCreatedFailed++;
  return iResult;
}

/* The rule, packing and substitute settings of a window; each failure is
** recorded and the step goes on. */
static void configure_window(tag_t tWindow, tag_t tRule) {
  static const char *const kTexts[] = {"BOM_set_window_config_rule failed!",
                                       "BOM_set_window_pack_all failed!",
                                       "BOM_window_hide_substitutes failed!"};
  int aiStatus[] = {QOR_CALL(BOM_set_window_config_rule(tWindow, tRule)),
                             QOR_CALL(BOM_set_window_pack_all(tWindow, FALSE)),
                                      QOR_CALL(BOM_window_hide_substitutes(tWindow))};
  for (int i = 0; i < 3; i++)
    if (aiStatus[i] != 0) QOR_UPL_store_itk_errors(aiStatus[i], kTexts[i], __FILE__, __LINE__);
}

/* The line attribute of a child line's occurrence, looked up once. */
static int siOccurrenceAttr = 0;

/* Whether the process line already holds a consumption linked to the
** node with the occurrence type, so that a line loaded again makes none a
** second time. 0 with *pbHeld set, or the status of a child line that
** could not be read (never taken as "none"). */
static int consumption_held(tag_t tProcessLine, tag_t tNode, const char *pszOccType, bool *pbHeld) {
  *pbHeld = false;
  if (tNode == NULLTAG) return 0; /* no node: nothing can be linked to it */
  int iCount = 0;
  tag_t *ptLines = nullptr;
  int iStatus = QOR_CALL(BOM_line_ask_child_lines(tProcessLine, &iCount, &ptLines));
  for (int i = 0; i < iCount && iStatus == 0 && !*pbHeld; i++) {
    tag_t tOcc = NULLTAG, tNodeHeld = NULLTAG;
    char *pszType = nullptr;
    iStatus = qor_upl_bom_line_attr("bl_occurrence", &siOccurrenceAttr);
    if (iStatus == 0)
      iStatus = QOR_CALL(BOM_line_ask_attribute_tag(ptLines[i], siOccurrenceAttr, &tOcc));
    if (iStatus == 0 && tOcc != NULLTAG)
      iStatus = QOR_CALL(AOM_ask_value_tag(tOcc, "appearance", &tNodeHeld));
    if (iStatus == 0 && tNodeHeld == tNode) {
      iStatus = QOR_CALL(AOM_ask_value_string(tOcc, "occ_type", &pszType));
      *pbHeld = iStatus == 0 && std::strcmp(qor_text_or_empty(pszType), pszOccType) == 0;
    }
    MEM_free(pszType);
  }
  MEM_free(ptLines);
  return iStatus;
}

/* The BOM views of a revision's item and the BOM view revisions of the
** revision. */
typedef struct mfg_structure_s {
  std::vector<tag_t> bvs, bvrs;
} mfg_structure_t;

/* The structure of the process line's revision as it is before a
** consumption: 0, or the failing status (recorded; a structure not read
** is no empty one). */
static int structure_under(tag_t tProcessLine, mfg_structure_t *pStructure) {
  tag_t tRev = NULLTAG, tItem = NULLTAG, *ptBvs = nullptr, *ptBvrs = nullptr;
  int iBvs = 0, iBvrs = 0;
  int iStatus = line_revision(tProcessLine, &tRev);
  if (iStatus != 0) return iStatus; /* recorded */
  iStatus = QOR_CALL(ITEM_ask_item_of_rev(tRev, &tItem));
  if (iStatus == 0) iStatus = QOR_CALL(ITEM_list_bom_views(tItem, &iBvs, &ptBvs));
  if (iStatus == 0) iStatus = QOR_CALL(ITEM_rev_list_bom_view_revs(tRev, &iBvrs, &ptBvrs));
  if (iStatus == 0) {
    pStructure->bvs.assign(ptBvs, ptBvs + iBvs);
    pStructure->bvrs.assign(ptBvrs, ptBvrs + iBvrs);
  }
  MEM_free(ptBvs);
  MEM_free(ptBvrs);
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "The structure of the process occurrence could not be read!",
                             __FILE__, __LINE__);
  return iStatus;
}

static bool holds(const std::vector<tag_t> &tags, tag_t tTag) {
  return std::find(tags.begin(), tags.end(), tTag) != tags.end();
}

/* The new consumption's occurrence and the structure that holds it, and
** what of that structure is not in the one before: 0, or the failing
** status (recorded). */
static int what_consumption_made(tag_t tNewLine, const mfg_structure_t *pBefore,
                                 QOR_UPL_mfg_made_consumption_t *pMade) {
  tag_t tBv = NULLTAG;
  int iStatus = qor_upl_bom_line_attr("bl_occurrence", &siOccurrenceAttr);
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_line_ask_attribute_tag(tNewLine, siOccurrenceAttr, &pMade->tOcc));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_ask_value_tag(pMade->tOcc, "parent_bvr", &pMade->tBvr));
  if (iStatus == 0) iStatus = QOR_CALL(PS_ask_bom_view_of_bvr(pMade->tBvr, &tBv));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "The new consumption could not be read!", __FILE__, __LINE__);
    return iStatus;
  }
  if (!holds(pBefore->bvrs, pMade->tBvr)) pMade->tBvrMade = pMade->tBvr;
  if (!holds(pBefore->bvs, tBv)) pMade->tBvMade = tBv;
  return 0;
}

int QOR_UPL_mfg_bop_add_occ_types(QOR_UPL_mfg_data_t *ppdMfg, int iSide) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_bop_add_occ_types");
  const mfg_target_side_t *pTarget = &saTargetSides[iSide == 0 ? 0 : 1];
  QOR_UPL_clear_line();
  const char *pszTargetId = gaszFields[*pTarget->piIdColumn];
  if (pszTargetId[0] == '\0' || gaszFields[mfg_pos.TargetChildID][0] == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_bop_add_occ_types(nothing to consume)");
    return 99;
  }

  tag_t tTargetItem = NULLTAG, tTargetRev = NULLTAG;
  int iStatus = QOR_CALL(QOR_PSRCH_find_item(pszTargetId, &tTargetItem));
  if (tTargetItem == NULLTAG) {
    QOR_TRACE("Target item search status [%d]\n", iStatus);
    QOR_UPL_store_error("Target Item ID not Found");
    return 99;
  }
  iStatus = QOR_CALL(
      QOR_PSRCH_find_revision(tTargetItem, gaszFields[*pTarget->piRevIdColumn], &tTargetRev));
  if (tTargetRev == NULLTAG) {
    QOR_TRACE("Target revision search status [%d]\n", iStatus);
    QOR_UPL_store_error("Target Item Rev not Found");
    return 99;
  }

  const char *pszOccType = gaszFields[fld_pos.OccType];
  if (pszOccType[0] == '\0') {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, "???", QOR_UPL_STORE_REPLACE);
    return consume_failed("NO OCC TYPE", -1);
  }
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszOccType, QOR_UPL_STORE_REPLACE);
  tag_t tOccType = NULLTAG;
  iStatus = QOR_CALL(PS_find_occurrence_type(pszOccType, &tOccType));
  if (iStatus != 0 || tOccType == NULLTAG) {
    QOR_UPL_store_itk_errors(iStatus, "PS_find_occurrence_type Failed!", __FILE__, __LINE__);
    return consume_failed("BAD OCC TYPE", iStatus);
  }
  std::string sName =
      std::string("(") + gaszFields[mfg_pos.ProcID] + ")" + gaszFields[mfg_pos.ProcChildID];
  QOR_UPL_store_column(QOR_UPL_COL_NAME, sName.c_str(), QOR_UPL_STORE_REPLACE);
  if (ppdMfg->tProcessRevTag == NULLTAG) {
    /* no window is opened on nothing */
    QOR_UPL_store_error("The line has no process revision to consume under!");
    return consume_failed("NO PROCESS REV", -1);
  }

  const char *pszRule = qor_is_empty(gpszRevRule) ? "Latest Working" : gpszRevRule;
  tag_t tRule = NULLTAG;
  iStatus = QOR_CALL(CFM_find(pszRule, &tRule));
  if (iStatus != 0 || tRule == NULLTAG) {
    QOR_UPL_store_itk_errors(iStatus, "CFM_find failed on supplied Rev Rule!", __FILE__, __LINE__);
    return consume_failed("BAD REV RULE", 0);
  }

  mfg_bop_scope_t scope;
  iStatus = QOR_CALL(ME_create_bop_window(&scope.tProcessWindow));
  if (iStatus != 0 || scope.tProcessWindow == NULLTAG) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_create_window failed!", __FILE__, __LINE__);
    return consume_failed("BOP FAILED", -1);
  }
  configure_window(scope.tProcessWindow, tRule);
  tag_t tProcessTop = NULLTAG;
  iStatus = QOR_CALL(BOM_set_window_top_line(scope.tProcessWindow, NULLTAG, ppdMfg->tProcessRevTag,
                                             NULLTAG, &tProcessTop));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_set_window_top_line failed on Process!", __FILE__,
                             __LINE__);
    return consume_failed("PROCESS BOM FAILED", iStatus);
  }

  iStatus = QOR_CALL(BOM_create_window(&scope.tTargetWindow));
  if (iStatus != 0 || scope.tTargetWindow == NULLTAG) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_create_window failed!", __FILE__, __LINE__);
    return consume_failed("TARGET BOM FAILED", -1);
  }
  configure_window(scope.tTargetWindow, tRule);
  tag_t tTargetTop = NULLTAG;
  iStatus = QOR_CALL(
      BOM_set_window_top_line(scope.tTargetWindow, NULLTAG, tTargetRev, NULLTAG, &tTargetTop));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_set_window_top_line failed on Product/Plant!", __FILE__,
                             __LINE__);
    return consume_failed("TARGET BOM FAILED", iStatus);
  }

  tag_t tProcessLine = NULLTAG, tTargetLine = NULLTAG;
  int iFound = QOR_UPL_mfg_find_bom_target(tProcessTop, 2, &tProcessLine);
  if (iFound == QOR_UPL_MFG_TARGET_UNREAD)
    return consume_failed("PROCESS OCC LOOKUP FAILED", iFound);
  if (iFound != 0 || tProcessLine == NULLTAG) {
    giOccsNotFound++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "PROCESS OCC NOT FOUND", QOR_UPL_STORE_REPLACE);
    return iFound;
  }
  iFound = QOR_UPL_mfg_find_bom_target(tTargetTop, iSide, &tTargetLine);
  if (iFound == QOR_UPL_MFG_TARGET_UNREAD)
    return consume_failed("TARGET OCC LOOKUP FAILED", iFound);
  if (iFound != 0 || tTargetLine == NULLTAG) {
    giOccsNotFound++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "TARGET OCC NOT FOUND", QOR_UPL_STORE_REPLACE);
    return iFound;
  }
  std::string sNote =
      std::string("Consumed:(") + pszTargetId + ")" + gaszFields[mfg_pos.TargetChildID];
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, sNote.c_str(), QOR_UPL_STORE_REPLACE);

  tag_t tNode = NULLTAG, tNewLine = NULLTAG;
  if (QOR_CALL(ME_get_meapprpathnode_from_bomline(tTargetLine, &tNode)) != 0) EMH_clear_errors();
  bool bHeld = false;
  iStatus = consumption_held(tProcessLine, tNode, pszOccType, &bHeld);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus,
                             "The consumptions of the process occurrence could not be read!",
                             __FILE__, __LINE__);
    return consume_failed("CONSUME OCC FAILED", iStatus);
  }
  if (bHeld) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CONSUMED OCC EXISTS", QOR_UPL_STORE_REPLACE);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_bop_add_occ_types(already consumed)");
    return 0;
  }
  /* what the consumption makes is told from what was there before it, so
  ** that a failed line can take it away again */
  mfg_structure_t before;
  iStatus = structure_under(tProcessLine, &before);
  if (iStatus != 0) return consume_failed("CONSUME OCC FAILED", iStatus);
  iStatus = QOR_CALL(BOM_line_assign_child_line(tProcessLine, tTargetLine, pszOccType, &tNewLine));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_assign_child_line failed!", __FILE__, __LINE__);
    return consume_failed("CONSUME OCC FAILED", iStatus);
  }
  QOR_UPL_mfg_made_consumption_t made = {NULLTAG, NULLTAG, NULLTAG, NULLTAG, iSide};
  iStatus = what_consumption_made(tNewLine, &before, &made);
  if (iStatus != 0) return consume_failed("CONSUME OCC FAILED", iStatus);
  /* a failed link fails the line and the window closes unsaved: a
  ** consumption kept without its link would not be found as held, and the
  ** line's repeat would make a second one */
  iStatus = QOR_CALL(BOP_line_link_to_appearance(tNewLine, tNode, TRUE));
  if (iStatus != 0) {
    QOR_UPL_store_error("Failed to Create APN");
    QOR_UPL_store_itk_errors(iStatus, "BOP_line_link_to_appearance failed!", __FILE__, __LINE__);
    return consume_failed("CONSUME OCC FAILED", iStatus);
  }
  iStatus = QOR_CALL(BOM_save_window(scope.tProcessWindow));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_save_window failed!", __FILE__, __LINE__);
    return consume_failed("CONSUME OCC FAILED", iStatus);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CONSUMED OCC OK", QOR_UPL_STORE_REPLACE);
  giOccsCreated++;
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  if (pState->iConsumedCount < QOR_UPL_MFG_CONSUMED_MAX)
    pState->aConsumed[pState->iConsumedCount++] = made;
  return 0;
}

/* ---------- a consumption of a line that failed ---------- */

/* The row of a consumption the line made, as the step filled it. */
static void store_consumption_columns(int iSide) {
  const mfg_target_side_t *pTarget = &saTargetSides[iSide == 0 ? 0 : 1];
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, gaszFields[fld_pos.OccType], QOR_UPL_STORE_REPLACE);
  std::string sName =
      std::string("(") + gaszFields[mfg_pos.ProcID] + ")" + gaszFields[mfg_pos.ProcChildID];
  QOR_UPL_store_column(QOR_UPL_COL_NAME, sName.c_str(), QOR_UPL_STORE_REPLACE);
  std::string sNote = std::string("Consumed:(") + gaszFields[*pTarget->piIdColumn] + ")" +
                      gaszFields[mfg_pos.TargetChildID];
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, sNote.c_str(), QOR_UPL_STORE_REPLACE);
}

static const char kConsumptionFailed[] = "The consumption of the failed line could not be removed!";

/* Deletes the consumed occurrence out of the structure that held it before
** the line. 0, or the failing status (its error on the stack, not
** recorded). */
static int delete_consumed_occ(tag_t tBvr, tag_t tOcc) {
  QOR_lock_scope_t lock(tBvr);
  int iStatus = QOR_CALL(AOM_refresh(tBvr, TRUE));
  if (iStatus == 0) {
    lock.lLocked = TRUE;
    iStatus = QOR_CALL(PS_delete_occurrence(tBvr, tOcc));
  }
  if (iStatus == 0) iStatus = QOR_CALL(AOM_save(tBvr));
  if (iStatus != 0) return iStatus;
  giOccsCreated--;
  giOccsCreatedFailed++;
  return 0;
}

/* A consumption left to the line's mark that the mark kept (atObjects: the
** occurrence and its structure): deleted now, in its row. */
static void remove_kept_consumption(const tag_t *ptObjects) {
  int iStatus = delete_consumed_occ(ptObjects[1], ptObjects[0]);
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, kConsumptionFailed, __FILE__, __LINE__);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "CONSUMED OCC REMOVED" : "REMOVE Failed",
                       QOR_UPL_STORE_LIST);
}

/* Deletes the consumption: with the structure made for it when there is
** one (the occurrence goes with it), else out of the structure that held
** it before. 0, or the failing status (recorded). A delete the store
** refuses while the line's mark is open is left to the mark, its row
** written once the mark ended: *pbLeft set. */
static int delete_consumption(const QOR_UPL_mfg_made_consumption_t *pMade, bool *pbLeft) {
  static const QOR_UPL_made_counts_t kOccsMade = {&giOccsCreated, &giOccsCreatedFailed, nullptr};
  static const char *const apszWords[3] = {"CONSUMED OCC REMOVED", nullptr, nullptr};
  *pbLeft = false;
  tag_t tMade = pMade->tBvMade != NULLTAG ? pMade->tBvMade : pMade->tBvrMade;
  const tag_t atMade[3] = {tMade, NULLTAG, NULLTAG};
  if (tMade != NULLTAG)
    return QOR_UPL_mfg_remove_or_leave(atMade, apszWords, nullptr, true, kConsumptionFailed,
                                       &kOccsMade, 0, pbLeft);
  int iStatus = delete_consumed_occ(pMade->tBvr, pMade->tOcc);
  const tag_t atOcc[3] = {pMade->tOcc, pMade->tBvr, NULLTAG};
  if (iStatus == 0) return 0;
  *pbLeft = QOR_UPL_mfg_leave_to_mark(atOcc, apszWords, remove_kept_consumption);
  if (*pbLeft) return 0;
  QOR_UPL_store_itk_errors(iStatus, kConsumptionFailed, __FILE__, __LINE__);
  return iStatus;
}

int QOR_UPL_mfg_object_gone(tag_t tObject) {
  logical lThere = TRUE;
  if (QOR_CALL(POM_is_tag_valid(tObject, &lThere)) != 0) {
    EMH_clear_errors();
    return 0; /* not known to be gone: its removal is tried and says how it went */
  }
  return !lThere;
}

void QOR_UPL_mfg_remove_made_consumptions(void) {
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  /* the last first: an earlier one may have made the structure it is in */
  for (int i = pState->iConsumedCount - 1; i >= 0; i--) {
    const QOR_UPL_mfg_made_consumption_t *pMade = &pState->aConsumed[i];
    /* one that went when the store went back to before the structure step's
    ** change is gone and counted as not made already: only its row is left
    ** to write */
    QOR_UPL_clear_line();
    store_consumption_columns(pMade->iSide);
    bool bLeft = false;
    int iStatus = QOR_UPL_mfg_object_gone(pMade->tOcc) ? 0 : delete_consumption(pMade, &bLeft);
    if (bLeft) { /* its row follows once the line's mark ended */
      QOR_UPL_clear_line();
      continue;
    }
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "CONSUMED OCC REMOVED" : "REMOVE Failed",
                         QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
  }
  pState->iConsumedCount = 0;
}
