/*
** Consumption of product and plant occurrences under process occurrences:
** the search for the occurrence a line names below a top line.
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
#include <cstring>
#include <unordered_set>
#include <vector>

#include "bom/upload_boms_internal.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "upload_mfg.h"
#include "upload_mfg_internal.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"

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

static bool line_has_children(tag_t tLine) {
  logical lHasChildren = FALSE;
  if (qor_upl_bom_line_attr("bl_has_children", &siHasChildrenAttr) != 0 ||
      QOR_CALL(BOM_line_ask_attribute_logical(tLine, siHasChildrenAttr, &lHasChildren)) != 0) {
    QOR_TRACE("bl_has_children not readable on line [%d]: taken as no children\n", tLine);
    EMH_clear_errors();
    return false;
  }
  return lHasChildren != FALSE;
}

/* The line's revision; NULLTAG when it cannot be read. */
static tag_t line_revision(tag_t tLine) {
  tag_t tRev = NULLTAG;
  if (qor_upl_bom_line_attr("bl_revision", &siRevisionAttr) != 0 ||
      QOR_CALL(BOM_line_ask_attribute_tag(tLine, siRevisionAttr, &tRev)) != 0) {
    EMH_clear_errors();
    return NULLTAG;
  }
  return tRev;
}

/* One level of the walk: the child lines of a line and the next to test. */
typedef struct mfg_walk_level_s {
  tag_t *ptChildren; /* MEM */
  int iCount;
  int iNext;
  tag_t tRev; /* the revision of the line whose children these are */
} mfg_walk_level_t;

/* Adds the level below the line; a failed listing is recorded and the
** level is empty. */
static void push_level(std::vector<mfg_walk_level_t> *pStack, tag_t tLine, tag_t tRev) {
  mfg_walk_level_t level = {nullptr, 0, 0, tRev};
  int iStatus = QOR_CALL(BOM_line_ask_child_lines(tLine, &level.iCount, &level.ptChildren));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_ask_child_lines failed!", __FILE__, __LINE__);
    level.iCount = 0;
  }
  pStack->push_back(level);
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
  tag_t tTopRev = line_revision(tTopBOMLineTag);
  if (tTopRev != NULLTAG) pathRevs.insert(tTopRev);
  push_level(&stack, tTopBOMLineTag, tTopRev);
  int iResult = -1;
  while (!stack.empty() && iResult != 0) {
    mfg_walk_level_t &level = stack.back();
    if (level.iNext >= level.iCount) {
      if (level.tRev != NULLTAG) pathRevs.erase(level.tRev);
      MEM_free(level.ptChildren);
      stack.pop_back();
      continue;
    }
    tag_t tChild = level.ptChildren[level.iNext++];
    if (qor_upl_bom_check_occ(tChild, &giBomUpdateFieldCount, &gaszBomUpdateFieldNames,
                              gaiBomUpdateFieldIDs, gaiBomUpdateAttrIds)) {
      *ptFoundLine = tChild;
      iResult = 0;
      continue;
    }
    if (!line_has_children(tChild)) continue;
    tag_t tRev = line_revision(tChild);
    if (tRev != NULLTAG && !pathRevs.insert(tRev).second) {
      QOR_TRACE("Line [%d] repeats a revision of its path: not walked into\n", tChild);
      continue;
    }
    push_level(&stack, tChild, tRev);
  }
  for (mfg_walk_level_t &level : stack) MEM_free(level.ptChildren);
  QOR_TRACE("Found line [%d], result [%d]\n", iResult == 0 ? *ptFoundLine : NULLTAG, iResult);
  return iResult;
}
