/*
** Absolute occurrence ids: the id of one use of an occurrence as seen from
** a higher assembly. AbsOccID writes it on the line's occurrence as seen
** from the shared window's top line; ContextItemID, ContextItemRevID and
** ContextAbsOccID (with ContextParentAbsOccID to tell uses apart) write it
** on the use of the line's occurrence below another assembly, found depth
** first in a window of its own.
**
** State: none; the context window lives for one line and is closed on
** every way out of the step. The ICxtAbsOcc counters of qor_upl_summary.h
** are raised here.
*/
#include <cstdio>
#include <cstring>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/cfm.h"
#include "velmora/emh.h"
#include "velmora/mem.h"

int qor_upl_bom_set_absoccid(tag_t tBOMWindowTag, tag_t tContextTopBOMLineTag,
                             const char *pszAbsOccID, tag_t tChildTag) {
  if (pszAbsOccID == nullptr || pszAbsOccID[0] == '\0') return 0;
  QOR_TRACE_ENTER("qor_upl_bom_set_absoccid");
  /* the window keeps what is written next for the use seen from the
  ** context line; a failure here shows in the write */
  if (QOR_CALL(AOM_set_value_logical(tBOMWindowTag, "absocc_specific_edit_mode", TRUE)) != 0 ||
                                     QOR_CALL(AOM_set_value_tag(tBOMWindowTag, "absocc_ctxtline", tContextTopBOMLineTag)) != 0)
    EMH_clear_errors();
  static int siAbsOccAttr = 0;
  int iStatus = qor_upl_bom_line_attr("bl_abs_occ_id", &siAbsOccAttr);
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_line_set_attribute_string(tChildTag, siAbsOccAttr, pszAbsOccID));
  /* the window goes back to editing the occurrences themselves: what a
  ** later line writes in it is that line's own occurrence data */
  if (QOR_CALL(AOM_set_value_logical(tBOMWindowTag, "absocc_specific_edit_mode", FALSE)) != 0 ||
      QOR_CALL(AOM_set_value_tag(tBOMWindowTag, "absocc_ctxtline", NULLTAG)) != 0)
    EMH_clear_errors();
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Error setting AbdOccID '%s'!", pszAbsOccID);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- the depth-first search ---------- */

/* The line attributes the search reads, looked up once. */
static struct { int iOccurrence, iAbsOccID, iParent, iHasChildren, iRevision; } sAttrs;

static int look_up_search_attrs(void) {
  int iStatus = qor_upl_bom_line_attr("bl_occurrence", &sAttrs.iOccurrence);
  if (iStatus == 0) iStatus = qor_upl_bom_line_attr("bl_abs_occ_id", &sAttrs.iAbsOccID);
  if (iStatus == 0) iStatus = qor_upl_bom_line_attr("bl_parent", &sAttrs.iParent);
  if (iStatus == 0) iStatus = qor_upl_bom_line_attr("bl_has_children", &sAttrs.iHasChildren);
  if (iStatus == 0) iStatus = qor_upl_bom_line_attr("bl_revision", &sAttrs.iRevision);
  return iStatus;
}

/* Whether the line's absolute occurrence id is the text; none, or one that
** cannot be read, counts as empty. */
static bool abs_occ_id_is(tag_t tLine, const char *pszExpected) {
  char *pszID = nullptr;
  if (tLine == NULLTAG ||
      QOR_CALL(BOM_line_ask_attribute_string(tLine, sAttrs.iAbsOccID, &pszID)) != 0) {
    EMH_clear_errors();
    return pszExpected[0] == '\0';
  }
  bool bSame = std::strcmp(pszID != nullptr ? pszID : "", pszExpected) == 0;
  MEM_free(pszID);
  return bSame;
}

/* Whether a line that shows the occurrence is the use sought: under the
** parent that bears ContextParentAbsOccID when the line gives one, else
** one without an id of its own or with the id the line asks for (a line
** loaded again finds the use it gave the id), any with the tag-only
** flag. */
static bool accept_use(tag_t tLine, int iTagOnly) {
  if (qor_upl_bom_cell_is_set(fld_pos.ContextParentAbsOccID)) {
    tag_t tParent = NULLTAG;
    if (QOR_CALL(BOM_line_ask_attribute_tag(tLine, sAttrs.iParent, &tParent)) != 0)
      EMH_clear_errors();
    return abs_occ_id_is(tParent, gaszFields[fld_pos.ContextParentAbsOccID]);
  }
  return abs_occ_id_is(tLine, "") || iTagOnly != 0 ||
         (fld_pos.ContextAbsOccID != 0 &&
          abs_occ_id_is(tLine, gaszFields[fld_pos.ContextAbsOccID]));
}

/* One line of the search's path: its revision and its child lines, the
** next one to look at. */
typedef struct search_level_s {
  tag_t tRev;
  std::vector<tag_t> vChildren;
  size_t iNext;
} search_level_t;

/* The revision a line shows; NULLTAG when it cannot be read. */
static tag_t line_revision(tag_t tLine) {
  tag_t tRev = NULLTAG;
  if (QOR_CALL(BOM_line_ask_attribute_tag(tLine, sAttrs.iRevision, &tRev)) != 0) {
    EMH_clear_errors();
    return NULLTAG;
  }
  return tRev;
}

/* The child lines of a line onto the path; false after a failed listing
** (recorded). */
static bool enter_line(std::vector<search_level_t> *pvPath, tag_t tLine) {
  int iCount = 0;
  tag_t *ptChildren = nullptr;
  int iStatus = QOR_CALL(BOM_line_ask_child_lines(tLine, &iCount, &ptChildren));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_ask_child_lines failed!", __FILE__, __LINE__);
    return false;
  }
  pvPath->push_back({line_revision(tLine), std::vector<tag_t>(ptChildren, ptChildren + iCount), 0});
  MEM_free(ptChildren);
  return true;
}

/* Whether the revision is already on the path: a structure that contains
** itself is not entered again. */
static bool on_path(const std::vector<search_level_t> &vPath, tag_t tRev) {
  if (tRev == NULLTAG) return false;
  for (const search_level_t &level : vPath)
    if (level.tRev == tRev) return true;
  return false;
}

/* Depth first, without recursion: the first line in the order of the
** structure that shows the occurrence and is the use sought. */
static int find_below(tag_t tTopBOMLineTag, tag_t tOccTag, tag_t *ptFound, int iTagOnly) {
  std::vector<search_level_t> vPath;
  if (!enter_line(&vPath, tTopBOMLineTag)) return QOR_UPL_BOM_FIND_OCC_UNREAD;
  while (!vPath.empty()) {
    search_level_t *pLevel = &vPath.back();
    if (pLevel->iNext >= pLevel->vChildren.size()) {
      vPath.pop_back();
      continue;
    }
    tag_t tLine = pLevel->vChildren[pLevel->iNext++];
    tag_t tLineOcc = NULLTAG;
    int iStatus = QOR_CALL(BOM_line_ask_attribute_tag(tLine, sAttrs.iOccurrence, &tLineOcc));
    if (iStatus != 0) {
      /* a line that cannot be read might be the one sought: no miss */
      QOR_UPL_store_itk_errors(iStatus, "Could not read the occurrence of a BOM line!", __FILE__,
                               __LINE__);
      return QOR_UPL_BOM_FIND_OCC_UNREAD;
    }
    if (tLineOcc == tOccTag && accept_use(tLine, iTagOnly)) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "INCTXT OCC FOUND", QOR_UPL_STORE_REPLACE);
      *ptFound = tLine;
      return 0;
    }
    /* a line whose children cannot be told is searched */
    logical bHasChildren = TRUE;
    if (QOR_CALL(BOM_line_ask_attribute_logical(tLine, sAttrs.iHasChildren, &bHasChildren)) != 0)
      EMH_clear_errors();
    if (bHasChildren && !on_path(vPath, line_revision(tLine)) && !enter_line(&vPath, tLine))
      return QOR_UPL_BOM_FIND_OCC_UNREAD;
  }
  return -1;
}

int QOR_UPL_bom_find_occ(tag_t tTopBOMLineTag, tag_t tOccTag, tag_t *ptFound, int iTagOnly) {
  QOR_TRACE_ENTER("QOR_UPL_bom_find_occ");
  *ptFound = NULLTAG;
  int iStatus = look_up_search_attrs();
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_look_up_attribute failed", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_bom_find_occ( no attributes )");
    return -1;
  }
  int iResult = find_below(tTopBOMLineTag, tOccTag, ptFound, iTagOnly);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---------- in the context of another assembly ---------- */

/* The context window, closed on every way out. */
typedef struct context_window_s {
  tag_t tWindow;
  ~context_window_s() {
    if (tWindow != NULLTAG && QOR_CALL(BOM_close_window(tWindow)) != 0) EMH_clear_errors();
  }
} context_window_t;

/* A stop of the step: the status replaced, one failure counted. */
static int context_stop(const char *pszStatus, int *piCounter, int iResult) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_REPLACE);
  (*piCounter)++;
  return iResult;
}

/* The context item, revision, BOM view and BOM view revision; 0 when all
** were found, else the step's result with its status recorded. */
static int find_context(QOR_UPL_item_data_t *pidContext) {
  const char *pszItemID = gaszFields[fld_pos.ContextItemID];
  const char *pszRevID = gaszFields[fld_pos.ContextItemRevID];
  init_item_data(pidContext);
  if (std::strlen(pszItemID) >= sizeof pidContext->ItemID ||
      std::strlen(pszRevID) >= sizeof pidContext->RevID) {
    QOR_UPL_store_error("ContextItemID or ContextItemRevID is too long!");
    return context_stop("INCTXT ITEM NOT FOUND", &giICxtAbsOccSetDataFailed, -1);
  }
  qor_copy_text(pidContext->ItemID, sizeof pidContext->ItemID, pszItemID);
  qor_copy_text(pidContext->RevID, sizeof pidContext->RevID, pszRevID);
  char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
  int iStatus = 0;
  {
    qor_upl_bom_not_found_kept_t kept;
    iStatus = QOR_UPL_get_existing_item_data(pidContext, gpszViewType, szStatus);
  }
  /* -1 is the finder's "not found"; any other failure is a failed search,
  ** never taken for "not found" */
  if (iStatus != 0 && iStatus != -1) {
    std::snprintf(gszMsg, sizeof gszMsg, "Error finding In Context item '%.128s/%.128s': %.200s!",
                  pszItemID, pszRevID, szStatus);
    QOR_UPL_store_error(gszMsg);
    return context_stop("INCTXT ITEM LOOKUP FAILED", &giICxtAbsOccSetDataFailed, iStatus);
  }
  if (pidContext->ItemTag == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "In Context item '%.128s' not found!", pszItemID);
    QOR_UPL_store_error(gszMsg);
    return context_stop("INCTXT ITEM NOT FOUND", &giICxtAbsOccSetDataFailed, -1);
  }
  if (pidContext->RevTag == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "In Context revision '%.128s/%.128s' not found!",
                  pszItemID, pszRevID);
    QOR_UPL_store_error(gszMsg);
    std::snprintf(gszMsg, sizeof gszMsg, "INCTXT REV '%.128s' NOT FOUND", pszRevID);
    return context_stop(gszMsg, &giICxtAbsOccSetDataFailed, -1);
  }
  if (pidContext->BvTag == NULLTAG || pidContext->BvrTag == NULLTAG)
    return context_stop("NO INCTXT ITEM BV/BVR", &giICxtAbsOccSetDataFailed, -1);
  return 0;
}

/* The window settings, each failure recorded and passed over. */
static void configure_context_window(tag_t tWindow, tag_t tRule) {
  int iStatus = QOR_CALL(BOM_set_window_config_rule(tWindow, tRule));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "BOM_set_window_config_rule failed!", __FILE__, __LINE__);
  iStatus = QOR_CALL(BOM_set_window_pack_all(tWindow, FALSE));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "BOM_set_window_pack_all  failed!", __FILE__, __LINE__);
  iStatus = QOR_CALL(BOM_window_hide_substitutes(tWindow));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "BOM_window_hide_alternates  failed!", __FILE__, __LINE__);
}

int qor_upl_bom_set_incontext_absoccid(tag_t tOccTag) {
  if (!qor_upl_bom_cell_is_set(fld_pos.ContextItemID) ||
      !qor_upl_bom_cell_is_set(fld_pos.ContextItemRevID) ||
      !qor_upl_bom_cell_is_set(fld_pos.ContextAbsOccID))
    return 99;
  QOR_TRACE_ENTER("qor_upl_bom_set_incontext_absoccid");
  const char *pszContextAbsOccID = gaszFields[fld_pos.ContextAbsOccID];
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "InCtxt AbsOcc", QOR_UPL_STORE_REPLACE);
  std::snprintf(gszMsg, sizeof gszMsg, "(%.128s)%.128s", gaszFields[fld_pos.ContextItemID],
                fld_pos.ChildID != 0 ? gaszFields[fld_pos.ChildID] : "");
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);

  QOR_UPL_item_data_t idContextItem;
  int iResult = find_context(&idContextItem);
  if (iResult != 0) {
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( no context )");
    return iResult;
  }
  tag_t tRule = NULLTAG;
  int iStatus = QOR_CALL(CFM_find(gpszRevRule, &tRule));
  if (iStatus != 0 || tRule == NULLTAG) {
    QOR_UPL_store_itk_errors(iStatus, "CFM_find failed on supplied Rev Rule!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( bad rule )");
    return context_stop("BAD REV RULE", &giICxtAbsOccSetDataFailed, iStatus != 0 ? iStatus : -1);
  }
  context_window_t cw = {NULLTAG};
  iStatus = QOR_CALL(BOM_create_window(&cw.tWindow));
  if (iStatus != 0) {
    QOR_UPL_check_status(iStatus, __func__, "BOM_create_window", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( no window )");
    return iStatus;
  }
  if (cw.tWindow == NULLTAG) {
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( no window )");
    return context_stop("INCTXT BOM FAILED", &giICxtAbsOccSetDataFailed, -1);
  }
  configure_context_window(cw.tWindow, tRule);
  tag_t tBOMTopLineTag = NULLTAG;
  iStatus = QOR_CALL(
      BOM_set_window_top_line(cw.tWindow, NULLTAG, idContextItem.RevTag, NULLTAG, &tBOMTopLineTag));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_set_window_top_line  failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( no top line )");
    return context_stop("INCTXT BOM FAILED", &giICxtAbsOccSetDataFailed, iStatus);
  }
  tag_t tFound = NULLTAG;
  int iFound = QOR_UPL_bom_find_occ(tBOMTopLineTag, tOccTag, &tFound, 0);
  if (iFound == QOR_UPL_BOM_FIND_OCC_UNREAD) {
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( unread )");
    return context_stop("INCTXT OCC LOOKUP FAILED", &giICxtAbsOccSetDataFailed, iFound);
  }
  if (iFound != 0) {
    /* the id the line asks for is not set: an error of the line */
    std::snprintf(gszMsg, sizeof gszMsg, "In Context occurrence not found below '%.128s/%.128s'!",
                  idContextItem.ItemID, idContextItem.RevID);
    QOR_UPL_store_error(gszMsg);
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( not found )");
    return context_stop("OCC NOT FOUND", &giICxtAbsOccNotFound, -1);
  }
  if (abs_occ_id_is(tFound, pszContextAbsOccID)) {
    /* the use has the id already (the line was loaded before): nothing to
    ** write, nothing counted as set */
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ABSOCCID ALREADY SET", QOR_UPL_STORE_REPLACE);
    std::snprintf(gszMsg, sizeof gszMsg, "ID [%.512s]", pszContextAbsOccID);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_REPLACE);
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( already set )");
    return 0;
  }
  iStatus = qor_upl_bom_set_absoccid(cw.tWindow, tBOMTopLineTag, pszContextAbsOccID, tFound);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( not set )");
    return context_stop("FAILED TO SET ABSOCCID", &giICxtAbsOccSetDataFailed, iStatus);
  }
  iStatus = QOR_CALL(BOM_save_window(cw.tWindow));
  if (iStatus != 0) {
    /* an id that was not stored is not reported as set */
    QOR_UPL_store_itk_errors(iStatus, "BOM_save_window failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( not saved )");
    return context_stop("FAILED TO SET ABSOCCID", &giICxtAbsOccSetDataFailed, iStatus);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OCC ABSOCCID SET", QOR_UPL_STORE_REPLACE);
  std::snprintf(gszMsg, sizeof gszMsg, "ID [%.512s]", pszContextAbsOccID);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_REPLACE);
  giICxtAbsOccSetData++;
  QOR_TRACE_LEAVE();
  return 0;
}
