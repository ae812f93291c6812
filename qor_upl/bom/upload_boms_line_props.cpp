/*
** BOM line properties: the header's "BL:" columns written to the line of
** the occurrence that a data line adds or matches, and its "BLCTXT:"
** columns written to the same occurrence as seen from a higher assembly,
** the context named by ContextItemID and ContextItemRevID.
**
** The general property setter writes both codes' columns, one line
** attribute by name, through QOR_UPL_bom_set_occ_gen_prop, which stands
** with the object details (set_details/qor_upl_set_details_bom_line.cpp). The
** three attachment columns of a code (gapszBomAttachColumns:
** AttachRelationName, AttachItemID, AttachRevID) are not attributes; the
** writer skips them and they belong to the attach step here.
**
** The in-context step opens a window of its own on the context assembly,
** finds the occurrence's line in it, switches the window to editing for
** that context and writes the BLCTXT columns; the window and the locks that
** opening it took are given back on every exit, and a window whose columns
** failed is closed without a save. Every window the step opened is kept
** open (s_vContextWindows) until the line's structure is saved or its
** changes dropped: saving a window stores, and closing one drops, the
** pending edits of every structure that it shows, the line's occurrence
** among them. qor_upl_bom_store_context_props then saves a window whose
** columns were written when all the occurrence's details went well, and
** closes the others unsaved.
**
** The attach step relates workspace objects to what the top line of the
** line's window stands for, through attachment windows over that window:
** the relation of the code's AttachRelationName cell (else the run's
** relation; a name that is no relation type attaches nothing), the objects
** that the general object finder gives for the AttachItemID and
** AttachRevID cells (else the line's child), its words labelled "ATTACH".
** Every attachment window is closed when its object is done, whichever
** way. Without the code's AttachRelationName column nothing is attached,
** so a header that has the code's AttachItemID or AttachRevID column
** without it is refused (qor_upl_bom_check_attach_columns).
**
** A pasted relation counts in the summary row "Relations" / "PASTED"; the
** relations the current line pasted are kept (s_vLineRelations, emptied
** by the driver at the start of each line), so that a line that fails
** takes them away again and its repeat line pastes them once.
**
** State (process-wide, for the run): the two code switches and the two
** attach records, filled from the header on first use; the line's pasted
** relations; the context windows that wait for the structure's save.
*/
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "finder/upload_finder_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "upload_boms_internal.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/grm.h"
#include "velmora/me_attach.h"
#include "velmora/mem.h"

QOR_UPL_bom_attach_data_t oadBLAttachData = {-1, -1, -1, NULLTAG, NULLTAG, NULLTAG};
QOR_UPL_bom_attach_data_t oadBLCTXTAttachData = {-1, -1, -1, NULLTAG, NULLTAG, NULLTAG};

/* -1 until the first call of the run; then 1 when the header has a colon
** column of the code, else 0. */
static int iGotBLFields = -1;
static int iGotBLCTXTFields = -1;

/* The code's switch and attach record; false for any other code. */
static bool code_state(const char *pszCode, int **ppiGot, QOR_UPL_bom_attach_data_t **ppoad) {
  if (std::strcmp(pszCode, "BL") == 0) {
    *ppiGot = &iGotBLFields;
    *ppoad = &oadBLAttachData;
    return true;
  }
  if (std::strcmp(pszCode, "BLCTXT") == 0) {
    *ppiGot = &iGotBLCTXTFields;
    *ppoad = &oadBLCTXTAttachData;
    return true;
  }
  return false;
}

/* The first call of the run reads the header: which codes it has, and
** resets both attach records. */
static void read_codes_once(void) {
  if (iGotBLFields >= 0) return;
  iGotBLFields = QOR_UPL_general_prop_code_exists("BL") ? 1 : 0;
  iGotBLCTXTFields = QOR_UPL_general_prop_code_exists("BLCTXT") ? 1 : 0;
  for (QOR_UPL_bom_attach_data_t *poad : {&oadBLAttachData, &oadBLCTXTAttachData}) {
    poad->iWsomRelationField = poad->iWsomItemIDField = poad->iWsomRevIDField = -1;
    poad->tParentOcc = NULLTAG;
  }
}

int QOR_UPL_bom_set_occ_gen_props(QOR_UPL_item_data_t *pidChild, const char *pszCode, tag_t tBvrTag,
                                  tag_t tWindow, tag_t tParentLine, tag_t tBomLine, int iFlag) {
  (void)tBvrTag;
  QOR_TRACE_ENTER("QOR_UPL_bom_set_occ_gen_props");
  read_codes_once();
  int *piGot = nullptr;
  QOR_UPL_bom_attach_data_t *poad = nullptr;
  if (!code_state(pszCode, &piGot, &poad) || *piGot < 1) {
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_occ_gen_props( no columns )");
    return 0;
  }
  if (poad->iWsomRelationField < 0) {
    poad->iWsomRelationField = QOR_UPL_find_general_property_field(pszCode, gapszBomAttachColumns[0]);
    poad->iWsomItemIDField = QOR_UPL_find_general_property_field(pszCode, gapszBomAttachColumns[1]);
    poad->iWsomRevIDField = QOR_UPL_find_general_property_field(pszCode, gapszBomAttachColumns[2]);
  }
  int iFailed = 0;
  if (QOR_UPL_process_general_properties(pszCode, NULLTAG, tBomLine, iFlag) != 0) iFailed++;
  if (poad->iWsomRelationField > 0) {
    poad->tBOMWindow = tWindow;
    poad->tParentLine = tParentLine;
    poad->tParentOcc = tBomLine;
    if (QOR_UPL_bom_occ_attach_object(pidChild, poad) != 0) iFailed++;
  }
  QOR_TRACE("Failed steps = [%d]\n", iFailed);
  QOR_TRACE_LEAVE();
  return iFailed;
}

int qor_upl_bom_check_attach_columns(void) {
  int iErrors = 0;
  for (const char *pszCode : {"BL", "BLCTXT"}) {
    if (QOR_UPL_find_general_property_field(pszCode, gapszBomAttachColumns[0]) > 0) continue;
    for (int i = 1; i <= 2; i++) {
      if (QOR_UPL_find_general_property_field(pszCode, gapszBomAttachColumns[i]) == 0) continue;
      write_msgf("\n** ERROR: The header has the column %s:%s but no %s:%s column, without which "
                 "nothing is attached **\n\n",
                 pszCode, gapszBomAttachColumns[i], pszCode, gapszBomAttachColumns[0]);
      iErrors++;
    }
  }
  return iErrors;
}

/* ---------- in the context of another assembly ---------- */

/* Closes a context window and gives back the locks that opening it took
** on the context's revision and BOM view. */
static void close_context_window(tag_t tWindow, tag_t tRev, tag_t tBv) {
  if (QOR_CALL(BOM_close_window(tWindow)) != 0) EMH_clear_errors(); /* traced only */
  QOR_CALL(AOM_refresh(tRev, FALSE));
  QOR_CALL(AOM_refresh(tBv, FALSE));
}

/* A context window waiting for the line's structure to be saved or
** dropped, with the context's revision and BOM view it locked; bWritten
** when the line's BLCTXT columns were written in it. */
typedef struct pending_context_s {
  tag_t tWindow, tRev, tBv;
  bool bWritten;
} pending_context_t;
static std::vector<pending_context_t> s_vContextWindows;

/* The context window the step opened: handed on, whichever way the step
** ends, to wait for the structure's save (written when bWritten is set). */
struct context_window_t {
  QOR_UPL_item_data_t *pidContext;
  tag_t tWindow;
  bool bWritten;
  ~context_window_t() {
    if (tWindow != NULLTAG)
      s_vContextWindows.push_back({tWindow, pidContext->RevTag, pidContext->BvTag, bWritten});
  }
};

int qor_upl_bom_store_context_props(bool bSave) {
  int iFailed = 0;
  for (const pending_context_t &pending : s_vContextWindows) {
    if (bSave && pending.bWritten) {
      int iStatus = QOR_CALL(BOM_save_window(pending.tWindow));
      if (iStatus != 0) {
        QOR_UPL_store_itk_errors(iStatus, "BOM_save_window failed!", __FILE__, __LINE__);
        QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BLCTXT PROPS Failed", QOR_UPL_STORE_LIST);
        iFailed++;
      }
    }
    close_context_window(pending.tWindow, pending.tRev, pending.tBv);
  }
  s_vContextWindows.clear();
  return iFailed;
}

/* Records the failure of a context step: status, error. */
static int context_failure(const char *pszStatus, const char *pszError) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_error(pszError);
  return -1;
}

/* The context item and revision of the line, found only; a cell too long
** for the record is refused. */
static int find_context(QOR_UPL_item_data_t *pidContext) {
  init_item_data(pidContext);
  const char *pszItemID = gaszFields[fld_pos.ContextItemID];
  const char *pszRevID = gaszFields[fld_pos.ContextItemRevID];
  size_t iItemLength = std::strlen(pszItemID), iRevLength = std::strlen(pszRevID);
  if (iItemLength >= sizeof pidContext->ItemID || iRevLength >= sizeof pidContext->RevID) {
    QOR_UPL_store_error("ContextItemID or ContextItemRevID is too long!");
    return -1;
  }
  std::memcpy(pidContext->ItemID, pszItemID, iItemLength + 1);
  std::memcpy(pidContext->RevID, pszRevID, iRevLength + 1);
  char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
  qor_upl_bom_not_found_kept_t kept;
  return QOR_UPL_get_existing_item_data(pidContext, nullptr, szStatus);
}

int QOR_UPL_bom_set_in_context_props(QOR_UPL_item_data_t *pidChild) {
  static int iGotContextFields = -1;
  if (iGotContextFields < 0) iGotContextFields = QOR_UPL_general_prop_code_exists("BLCTXT") ? 1 : 0;
  if (!qor_upl_bom_cell_is_set(fld_pos.ContextItemID) || iGotContextFields < 1) return 0;
  QOR_TRACE_ENTER("QOR_UPL_bom_set_in_context_props");

  QOR_UPL_item_data_t idContextItem;
  int iStatus = find_context(&idContextItem);
  if (iStatus != 0 && idContextItem.ItemID[0] == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_in_context_props( refused )");
    return iStatus;
  }
  if (idContextItem.RevTag != NULLTAG) qor_upl_bom_find_bvr(&idContextItem);
  if (idContextItem.BvTag == NULLTAG || idContextItem.BvrTag == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "No BVR found for In Context Parent '%s / %s'",
                  idContextItem.ItemID, idContextItem.RevID);
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_in_context_props( no BVR )");
    return context_failure("NO INCTXT ITEM BV/BVR", gszMsg);
  }
  context_window_t cw = {&idContextItem, NULLTAG, false};
  if (qor_upl_bom_create_window(&idContextItem, &cw.tWindow) != 0) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Could not open BOM Window for In Context Parent '%s / %s'", idContextItem.ItemID,
                  idContextItem.RevID);
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_in_context_props( no window )");
    return context_failure("OPEN INCTXT BOM FAILED", gszMsg);
  }
  tag_t tContextTopBOMLineTag = idContextItem.tBomLineOccTag;
  tag_t tContextBOMLineTag = NULLTAG;
  /* any use of the occurrence, one with an id of its own too */
  iStatus = QOR_UPL_bom_find_occ(tContextTopBOMLineTag, pidChild->tOccTag, &tContextBOMLineTag, 1);
  if (iStatus == QOR_UPL_BOM_FIND_OCC_UNREAD) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Could not search for '%s / %s' in Context Parent '%s / %s'", pidChild->ItemID,
                  pidChild->RevID, idContextItem.ItemID, idContextItem.RevID);
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_in_context_props( unread )");
    return context_failure("INCTXT OCC LOOKUP FAILED", gszMsg);
  }
  if (iStatus != 0 || tContextBOMLineTag == NULLTAG) {
    EMH_clear_errors();
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Could not find occ for '%s / %s' in Context Parent '%s / %s'", pidChild->ItemID,
                  pidChild->RevID, idContextItem.ItemID, idContextItem.RevID);
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_in_context_props( no line )");
    return context_failure("INCTXT OCC NOT FOUND", gszMsg);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "INCTXT OCC FOUND", QOR_UPL_STORE_REPLACE);

  /* the properties written next are kept for the occurrence as seen from
  ** the context's top */
  iStatus = QOR_CALL(AOM_set_value_logical(cw.tWindow, "absocc_specific_edit_mode", TRUE));
  if (iStatus == 0)
    iStatus = QOR_CALL(AOM_set_value_tag(cw.tWindow, "absocc_ctxtline", tContextTopBOMLineTag));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Could not edit the BOM window for its context!", __FILE__,
                             __LINE__);
  } else if (QOR_UPL_bom_set_occ_gen_props(nullptr, "BLCTXT", NULLTAG, cw.tWindow,
                                           tContextTopBOMLineTag, tContextBOMLineTag, 0) != 0) {
    QOR_UPL_store_error("Error setting BLCTXT properties!");
    iStatus = -1;
  } else {
    /* saved after the structure, once the occurrence's other details are done */
    cw.bWritten = true;
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS,
                       iStatus == 0 ? "BLCTXT PROPS SET" : "BLCTXT PROPS Failed",
                       QOR_UPL_STORE_REPLACE);
  std::snprintf(gszMsg, sizeof gszMsg, "CTXT PARENT [%s/%s]", idContextItem.ItemID,
                idContextItem.RevID);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_REPLACE);
  QOR_TRACE("Status = [%d]\n", iStatus);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- attaching objects ---------- */

/* One attachment window over the BOM window, closed on every way out. */
struct attach_window_t {
  tag_t tWindow = NULLTAG;
  ~attach_window_t() {
    if (tWindow != NULLTAG && QOR_CALL(ME_close_attachment_window(tWindow)) != 0)
      EMH_clear_errors(); /* traced only */
  }
};

/* Records a failed attach of the current object: the platform errors under
** the call's text, "ATTACH Failed", one failed paste. */
static void attach_failed(int iStatus, const char *pszText) {
  QOR_UPL_store_itk_errors(iStatus, pszText, __FILE__, __LINE__);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ATTACH Failed", QOR_UPL_STORE_LIST);
  giRelationsPastedFailed++;
}

/* The relation under which the parent line's revision holds the object;
** NULLTAG when it holds none or the look-up fails (the attach that follows
** reports the failure). */
static tag_t attached_relation(tag_t tParentLine, tag_t tObject, const char *pszRelTypeName) {
  static int siRevisionAttr = 0;
  int iMark = QOR_error_mark();
  tag_t tRev = NULLTAG, tType = NULLTAG, tRelation = NULLTAG;
  if (qor_upl_bom_line_attr("bl_revision", &siRevisionAttr) == 0 &&
      QOR_CALL(BOM_line_ask_attribute_tag(tParentLine, siRevisionAttr, &tRev)) == 0 &&
      tRev != NULLTAG && QOR_CALL(GRM_find_relation_type(pszRelTypeName, &tType)) == 0 &&
      tType != NULLTAG)
    QOR_CALL(GRM_find_relation(tRev, tObject, tType, &tRelation));
  QOR_drop_errors_since(iMark);
  return tRelation;
}

/* The relations the current line's attach steps pasted, so that a line
** that fails takes them away again (qor_upl_bom_remove_line_attachments). */
typedef struct line_relation_s {
  tag_t tRelation;
  std::string sTypeName; /* named in its removal's row */
} line_relation_t;
static std::vector<line_relation_t> s_vLineRelations;

void qor_upl_bom_forget_line_attachments(void) { s_vLineRelations.clear(); }

void qor_upl_bom_remove_line_attachments(void) {
  for (const line_relation_t &relation : s_vLineRelations) {
    int iStatus = QOR_CALL(GRM_delete_relation(relation.tRelation));
    if (iStatus == 0) {
      /* not in the store after all: a failed paste, not a pasted one */
      giRelationsPasted--;
      giRelationsPastedFailed++;
    } else {
      QOR_UPL_store_itk_errors(iStatus, "GRM_delete_relation failed!", __FILE__, __LINE__);
    }
    QOR_UPL_store_column(QOR_UPL_COL_NAME, relation.sTypeName.c_str(), QOR_UPL_STORE_APPEND);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "RELATION REMOVED" : "REMOVE Failed",
                         QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
  }
  s_vLineRelations.clear();
}

/* Attaches one object under the parent line through an attachment window
** of its own. An object the revision holds under the relation already is
** not attached again: "RELATION EXISTS", as the relation paste says of a
** relation it finds. */
static void attach_one_object(const QOR_UPL_bom_attach_data_t *poad, tag_t tObject,
                              const char *pszRelTypeName) {
  std::snprintf(gszMsg, sizeof gszMsg, "%s (PASTE)", pszRelTypeName);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  if (attached_relation(poad->tParentLine, tObject, pszRelTypeName) != NULLTAG) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "RELATION EXISTS", QOR_UPL_STORE_LIST);
    giRelationsExisting++;
    return;
  }
  tag_t tRevRule = NULLTAG;
  attach_window_t aw;
  QOR_CALL(BOM_ask_window_config_rule(poad->tBOMWindow, &tRevRule));
  QOR_CALL(ME_create_attachment_window(tRevRule, poad->tBOMWindow, &aw.tWindow));
  tag_t tRootLine = NULLTAG;
  int iStatus = QOR_CALL(ME_window_create_root_line(aw.tWindow, poad->tParentLine, &tRootLine));
  if (iStatus != 0 || tRootLine == NULLTAG) {
    attach_failed(iStatus, "ME_window_create_root_line Failed!");
    return;
  }
  tag_t tNewLine = NULLTAG;
  iStatus = QOR_CALL(ME_line_add(tRootLine, tObject, pszRelTypeName, &tNewLine));
  if (iStatus != 0 || tNewLine == NULLTAG) {
    attach_failed(iStatus, "ME_line_add Failed!");
    return;
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "RELATION PASTED", QOR_UPL_STORE_LIST);
  giRelationsPasted++;
  tag_t tRelation = attached_relation(poad->tParentLine, tObject, pszRelTypeName);
  if (tRelation != NULLTAG) s_vLineRelations.push_back({tRelation, pszRelTypeName});
}

/* The objects found for the line: one attached, or each of several as the
** option RELATION MULTI CHILD OPTION says (NONE: none, an error; FIRST:
** the first; ALL: every one). */
static void attach_found_objects(const QOR_UPL_bom_attach_data_t *poad,
                                 QOR_UPL_OBJ_gen_obj_data_t *pgen, const char *pszRelTypeName) {
  int iCount = pgen->iObjectCount;
  if (iCount > 1 && giRelMultiChildOption == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "TOO MANY ATTACH OBJECTS [%d]", iCount);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_LIST);
    std::snprintf(gszMsg, sizeof gszMsg, "TOO MANY ATTACH OBJECTS [%d].  Check option '%s'.",
                  iCount, "RELATION MULTI CHILD OPTION");
    QOR_UPL_store_error(gszMsg);
    return;
  }
  for (int i = 0; i < iCount; i++) {
    if (i > 0) QOR_UPL_OBJ_get_object_by_index(pgen, i);
    attach_one_object(poad, pgen->tObject, pszRelTypeName);
    if (iCount == 1) break;
    if (giRelMultiChildOption == 1) {
      std::snprintf(gszMsg, sizeof gszMsg, "STOP ON ATTACH OBJECT 1 of %d", iCount);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_LIST);
      break;
    }
    std::snprintf(gszMsg, sizeof gszMsg, "REL %d of %d", i + 1, iCount);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_LIST);
  }
}

/* The relation is the AttachRelationName cell, else the run's relation; a
** cell that names no relation type stops the attach (the resolver records
** the error), so nothing is ever attached under a name that is no type.
** The objects are found by the general object finder from the
** AttachItemID and AttachRevID columns (else the line's ChildID and
** ChildRev) and the relations module's child columns. */
int QOR_UPL_bom_occ_attach_object(QOR_UPL_item_data_t *pidChild,
                                  QOR_UPL_bom_attach_data_t *poadAttachData) {
  QOR_TRACE_ENTER("QOR_UPL_bom_occ_attach_object");
  (void)pidChild;
  QOR_UPL_OBJ_gen_obj_data_t genChildObjects;
  QOR_UPL_OBJ_init_structure(&genChildObjects);
  gpolOutputLine->iIndent++;
  char szRelTypeName[QOR_UPL_REL_NAME_MAX + 1] = "";
  tag_t tRelType = NULLTAG;
  if (QOR_UPL_REL_get_field_relation(poadAttachData->iWsomRelationField, gpszRelName, gtRelType,
                                     szRelTypeName, &tRelType) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_bom_occ_attach_object( No relation type )");
    return 0;
  }
  /* the item search reads its columns from the item-fields record: the
  ** attach columns, else the line's child */
  bool bAttachIds = poadAttachData->iWsomItemIDField > 0;
  genChildObjects.iItemIDField = poadAttachData->iWsomItemIDField;
  genChildObjects.iRevIDField = poadAttachData->iWsomRevIDField;
  QOR_UPL_create_options_t *pco = &genChildObjects.ifdItemFieldsData.coOptions;
  pco->ItemIDField = bAttachIds ? poadAttachData->iWsomItemIDField : fld_pos.ChildID;
  pco->RevIDField = bAttachIds ? poadAttachData->iWsomRevIDField : fld_pos.ChildRev;
  /* the objects to attach are found, never made or changed here */
  pco->CreateItems = pco->CreateRevs = pco->UpdateItems = pco->UpdateRevs = 0;
  /* the finder's words name what it found as the object to attach
  ** ("ATTACH REV FOUND") */
  QOR_UPL_item_fields_data_t *pifd = &genChildObjects.ifdItemFieldsData;
  qor_copy_text(pifd->osfItem.szKind, sizeof pifd->osfItem.szKind, "ATTACH");
  qor_copy_text(pifd->osfRev.szKind, sizeof pifd->osfRev.szKind, "ATTACH");
  std::string sType = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_TYPE]);
  std::string sName = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_NAME]);
  std::string sStatus = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS]);
  int iStatus = 0;
  {
    qor_upl_bom_not_found_kept_t kept;
    iStatus = QOR_UPL_OBJ_find_secondary_objects(&genChildObjects);
  }
  if (iStatus != 0 || genChildObjects.iObjectCount < 1) {
    /* the finder's own words and names do not stay: the row is the line's
    ** and says it once */
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, sType.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, sName.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, sStatus.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO ATTACH OBJECTS FOUND", QOR_UPL_STORE_LIST);
    QOR_UPL_store_error("NO ATTACH OBJECTS FOUND");
  } else {
    attach_found_objects(poadAttachData, &genChildObjects, szRelTypeName);
  }
  MEM_free(genChildObjects.ptObjects);
  QOR_TRACE_LEAVE();
  return 0;
}
