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
#include <string>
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

/* The line's absolute occurrence id into *psID ("" for none, and for no
** line): 0, or the failed read's status, recorded for the line. An id that
** cannot be read is never taken for an empty one. */
static int read_abs_occ_id(tag_t tLine, std::string *psID) {
  psID->clear();
  if (tLine == NULLTAG) return 0;
  char *pszID = nullptr;
  int iStatus = QOR_CALL(BOM_line_ask_attribute_string(tLine, sAttrs.iAbsOccID, &pszID));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Could not read the absolute occurrence id of a BOM line!",
                             __FILE__, __LINE__);
    return iStatus;
  }
  *psID = qor_text_or_empty(pszID);
  MEM_free(pszID);
  return 0;
}

/* Whether the line's absolute occurrence id is the text: 1, 0, or
** QOR_UPL_BOM_FIND_OCC_UNREAD when it cannot be read (recorded). */
static int abs_occ_id_is(tag_t tLine, const char *pszExpected) {
  std::string sID;
  if (read_abs_occ_id(tLine, &sID) != 0) return QOR_UPL_BOM_FIND_OCC_UNREAD;
  return sID == pszExpected ? 1 : 0;
}

/* Whether a line that shows the occurrence is the use sought: under the
** parent that bears ContextParentAbsOccID when the line gives one, else
** any with the tag-only flag, else one without an id of its own or with
** the id the line asks for (a line loaded again finds the use it gave the
** id). 1, 0, or QOR_UPL_BOM_FIND_OCC_UNREAD when the parent or an id
** cannot be read (recorded). */
static int accept_use(tag_t tLine, int iTagOnly) {
  if (qor_upl_bom_cell_is_set(fld_pos.ContextParentAbsOccID)) {
    tag_t tParent = NULLTAG;
    int iStatus = QOR_CALL(BOM_line_ask_attribute_tag(tLine, sAttrs.iParent, &tParent));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Could not read the parent of a BOM line!", __FILE__,
                               __LINE__);
      return QOR_UPL_BOM_FIND_OCC_UNREAD;
    }
    return abs_occ_id_is(tParent, gaszFields[fld_pos.ContextParentAbsOccID]);
  }
  if (iTagOnly != 0) return 1;
  std::string sID;
  if (read_abs_occ_id(tLine, &sID) != 0) return QOR_UPL_BOM_FIND_OCC_UNREAD;
  return sID.empty() ||
         (fld_pos.ContextAbsOccID != 0 && sID == gaszFields[fld_pos.ContextAbsOccID]);
}

/* One line of the search's path: its revision and its child lines, the
** next one to look at. */
typedef struct search_level_s {
  tag_t tRev;
  std::vector<tag_t> vChildren;
  size_t iNext;
} search_level_t;

/* The revision a line shows into *ptRev: 0, or the failed read's status,
** recorded for the line. */
static int line_revision(tag_t tLine, tag_t *ptRev) {
  *ptRev = NULLTAG;
  int iStatus = QOR_CALL(BOM_line_ask_attribute_tag(tLine, sAttrs.iRevision, ptRev));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Could not read the revision of a BOM line!", __FILE__,
                             __LINE__);
  return iStatus;
}

/* The child lines of a line that shows the revision onto the path; false
** after a failed listing (recorded). */
static bool enter_line(std::vector<search_level_t> *pvPath, tag_t tLine, tag_t tRev) {
  int iCount = 0;
  tag_t *ptChildren = nullptr;
  int iStatus = QOR_CALL(BOM_line_ask_child_lines(tLine, &iCount, &ptChildren));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_ask_child_lines failed!", __FILE__, __LINE__);
    return false;
  }
  pvPath->push_back({tRev, std::vector<tag_t>(ptChildren, ptChildren + iCount), 0});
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
** structure that shows the occurrence and is the use sought. A line whose
** occurrence, id, revision or children cannot be read might lead to the
** one sought: the search fails, it never takes the read for a miss. */
static int find_below(tag_t tTopBOMLineTag, tag_t tOccTag, tag_t *ptFound, int iTagOnly) {
  std::vector<search_level_t> vPath;
  tag_t tTopRev = NULLTAG;
  if (line_revision(tTopBOMLineTag, &tTopRev) != 0 ||
      !enter_line(&vPath, tTopBOMLineTag, tTopRev))
    return QOR_UPL_BOM_FIND_OCC_UNREAD;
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
      QOR_UPL_store_itk_errors(iStatus, "Could not read the occurrence of a BOM line!", __FILE__,
                               __LINE__);
      return QOR_UPL_BOM_FIND_OCC_UNREAD;
    }
    int iAccepted = tLineOcc == tOccTag ? accept_use(tLine, iTagOnly) : 0;
    if (iAccepted == QOR_UPL_BOM_FIND_OCC_UNREAD) return iAccepted;
    if (iAccepted == 1) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "INCTXT OCC FOUND", QOR_UPL_STORE_REPLACE);
      *ptFound = tLine;
      return 0;
    }
    logical bHasChildren = FALSE;
    iStatus = QOR_CALL(BOM_line_ask_attribute_logical(tLine, sAttrs.iHasChildren, &bHasChildren));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Could not tell whether a BOM line has child lines!",
                               __FILE__, __LINE__);
      return QOR_UPL_BOM_FIND_OCC_UNREAD;
    }
    if (!bHasChildren) continue;
    tag_t tRev = NULLTAG;
    if (line_revision(tLine, &tRev) != 0) return QOR_UPL_BOM_FIND_OCC_UNREAD;
    if (!on_path(vPath, tRev) && !enter_line(&vPath, tLine, tRev))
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
  int iSame = abs_occ_id_is(tFound, pszContextAbsOccID);
  if (iSame == QOR_UPL_BOM_FIND_OCC_UNREAD) {
    QOR_TRACE_LEAVE("qor_upl_bom_set_incontext_absoccid( id unread )");
    return context_stop("INCTXT OCC LOOKUP FAILED", &giICxtAbsOccSetDataFailed, iSame);
  }
  if (iSame == 1) {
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
  /* the id goes with the occurrence when a failed line takes it away */
  QOR_UPL_note_counted_link(tOccTag, NULLTAG, &giICxtAbsOccSetData, &giICxtAbsOccSetDataFailed);
  QOR_TRACE_LEAVE();
  return 0;
}
