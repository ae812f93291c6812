/*
** Occurrences: a child added under the parent's line in the shared BOM
** window, the data of an occurrence from the data line (quantity or As
** Required, occurrence type, sequence number, notes), and the note types
** of the header's "ON:" columns.
**
** The quantity cell is read by the rule table saQtyRules, first match
** wins. Every failed step records its error for the line; the next step
** runs all the same. State kept for the run: the id of the line attribute
** "bl_occurrence" (gBomState).
*/
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bom_lines/upload_bom_lines_engine.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_functions.h"
#include "velmora/bom.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

bool qor_upl_bom_is_precise(const QOR_UPL_item_data_t *pidParent) {
  return giPreciseBomFlag == 1 || pidParent->BvrIsPrecise;
}

int qor_upl_bom_line_attr(const char *pszName, int *piAttr) {
  if (*piAttr != 0) return 0;
  int iAttr = 0;
  int iStatus = QOR_CALL(BOM_line_look_up_attribute(pszName, &iAttr));
  if (iStatus == 0) *piAttr = iAttr;
  return iStatus;
}

int create_occurrence_with_bom_window(QOR_UPL_item_data_t *idParent, QOR_UPL_item_data_t *idChild,
                                      tag_t *ptOccTag) {
  QOR_TRACE_ENTER("create_occurrence_with_bom_window");
  *ptOccTag = NULLTAG;
  bool bPrecise = qor_upl_bom_is_precise(idParent);
  tag_t tLine = NULLTAG;
  int iStatus =
      QOR_CALL(BOM_line_add(idParent->tBomLineOccTag, bPrecise ? NULLTAG : idChild->ItemTag,
                                      bPrecise ? idChild->RevTag : NULLTAG, idChild->BvTag, &tLine));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_add failed!", __FILE__, __LINE__);
    return iStatus;
  }
  /* a line whose occurrence cannot be read is a failed add: the line is
  ** cut again, so that no occurrence is saved that the line never had */
  tag_t tOcc = NULLTAG;
  iStatus = qor_upl_bom_line_attr("bl_occurrence", &gBomState.iBlOccurrenceAttr);
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_line_ask_attribute_tag(tLine, gBomState.iBlOccurrenceAttr, &tOcc));
  if (iStatus != 0 || tOcc == NULLTAG) {
    QOR_UPL_store_itk_errors(iStatus, "Could not read the occurrence of the new BOM line!",
                             __FILE__, __LINE__);
    QOR_CALL(BOM_line_cut(tLine));
    return iStatus != 0 ? iStatus : -1;
  }
  idChild->tBomLineOccTag = tLine;
  idChild->tOccTag = tOcc;
  *ptOccTag = tOcc;
  QOR_TRACE("Line = [%d], occurrence = [%d]\n", tLine, tOcc);
  return 0;
}

/* ---------- quantity ---------- */

typedef enum { QTY_KEEP, QTY_AS_REQUIRED, QTY_CLEAR, QTY_NUMBER, QTY_INVALID } qty_action_t;

typedef struct qty_rule_s {
  bool (*pfMatches)(const char *pszCell);
  qty_action_t eAction;
} qty_rule_t;

/* The decimal number a text starts with, after leading white space: an
** optional sign, digits with an optional decimal point. False when the
** text does not start with one. */
static bool leading_number(const char *pszCell, double *pdValue) {
  const char *p = pszCell;
  while (std::isspace((unsigned char)*p)) p++;
  std::string sNumber;
  if (*p == '+' || *p == '-') sNumber += *p++;
  bool bDigits = false;
  for (; std::isdigit((unsigned char)*p); p++, bDigits = true) sNumber += *p;
  if (*p == '.') {
    sNumber += *p++;
    for (; std::isdigit((unsigned char)*p); p++, bDigits = true) sNumber += *p;
  }
  if (!bDigits) return false;
  *pdValue = std::strtod(sNumber.c_str(), nullptr);
  return true;
}

/* A capital "A" first: A, AR, As Required. */
static bool qty_is_as_required(const char *pszCell) { return pszCell[0] == 'A'; }
static bool qty_is_zero_as_required(const char *pszCell) {
  return giBomSet0QtyToAsReq == 1 && std::strcmp(pszCell, "0") == 0;
}
static bool qty_is_empty(const char *pszCell) { return pszCell[0] == '\0'; }
static bool qty_is_null(const char *pszCell) { return std::strcmp(pszCell, "NULL") == 0; }
static bool qty_is_number(const char *pszCell) {
  double dValue = 0.0;
  return leading_number(pszCell, &dValue);
}
static bool qty_any(const char *) { return true; }

/* What a Qty cell does; the first rule that matches decides. */
static const qty_rule_t saQtyRules[] = {
    {qty_is_as_required, QTY_AS_REQUIRED},
    {qty_is_zero_as_required, QTY_AS_REQUIRED},
    {qty_is_empty, QTY_KEEP},
    {qty_is_null, QTY_CLEAR},
    {qty_is_number, QTY_NUMBER},
    {qty_any, QTY_INVALID},
};

/* What the Qty cell does: the first rule that matches. */
static qty_action_t quantity_action(const char *pszCell) {
  for (const qty_rule_t &rule : saQtyRules)
    if (rule.pfMatches(pszCell)) return rule.eAction;
  return QTY_INVALID;
}

/* The error of a Qty cell that is no quantity. */
static void report_invalid_quantity(const char *pszCell) {
  std::snprintf(gszMsg, sizeof gszMsg, "invalid quantity '%s'", pszCell);
  QOR_UPL_store_error(gszMsg);
}

/* Step 1: 0, or 1 when the step failed. */
static int set_quantity(tag_t tBvrTag, tag_t tOccTag, const char *pszCell) {
  qty_action_t eAction = quantity_action(pszCell);
  int iStatus = 0;
  double dValue = PS_no_quantity;
  switch (eAction) {
    case QTY_KEEP: return 0;
    case QTY_INVALID:
      /* the quantity stays as it was */
      report_invalid_quantity(pszCell);
      return 1;
    case QTY_AS_REQUIRED:
      iStatus = QOR_CALL(PS_set_occurrence_flag(tBvrTag, tOccTag, PS_qty_as_required));
      if (iStatus != 0)
        QOR_UPL_store_itk_errors(iStatus, "PS_set_occurrence_flag failed!", __FILE__, __LINE__);
      break;
    case QTY_NUMBER: leading_number(pszCell, &dValue); /* fall through */
    case QTY_CLEAR:
      iStatus = QOR_CALL(PS_set_occurrence_qty(tBvrTag, tOccTag, dValue));
      if (iStatus != 0)
        QOR_UPL_store_itk_errors(iStatus, "PS_set_occurrence_qty failed!", __FILE__, __LINE__);
      break;
  }
  return iStatus != 0 ? 1 : 0;
}

/* ---------- type, sequence number, notes ---------- */

/* The registered occurrence type the OccType cell names into *ptType; 0,
** or 1 with the error recorded when it cannot be found. */
static int find_occ_type(const char *pszCell, tag_t *ptType) {
  *ptType = NULLTAG;
  int iStatus = QOR_CALL(PS_find_occurrence_type(pszCell, ptType));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "PS_find_occurrence_type Failed!", __FILE__, __LINE__);
    return 1;
  }
  if (*ptType == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "Occurrence type '%.128s' not found!", pszCell);
    QOR_UPL_store_error(gszMsg);
    return 1;
  }
  return 0;
}

/* Step 2: a known type is set by the name the platform gives it. */
static int set_occ_type(tag_t tBvrTag, tag_t tOccTag, const char *pszCell) {
  if (pszCell[0] == '\0') return 0;
  int iStatus = 0;
  if (std::strcmp(pszCell, "NULL") == 0) {
    iStatus = QOR_CALL(PS_set_occurrence_type(tBvrTag, tOccTag, ""));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "PS_set_occurrence_type failed!", __FILE__, __LINE__);
    return iStatus != 0 ? 1 : 0;
  }
  tag_t tType = NULLTAG;
  if (find_occ_type(pszCell, &tType) != 0) return 1;
  char *pszName = nullptr;
  iStatus = QOR_CALL(PS_ask_occurrence_type_name(tType, &pszName));
  if (iStatus != 0 || pszName == nullptr) {
    QOR_UPL_store_itk_errors(iStatus, "PS_ask_occurrence_type_name Failed!", __FILE__, __LINE__);
    MEM_free(pszName);
    return 1;
  }
  iStatus = QOR_CALL(PS_set_occurrence_type(tBvrTag, tOccTag, pszName));
  MEM_free(pszName);
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "PS_set_occurrence_type failed!", __FILE__, __LINE__);
  return iStatus != 0 ? 1 : 0;
}

/* Step 3. */
static int set_seq_no(tag_t tBvrTag, tag_t tOccTag, const char *pszCell) {
  if (pszCell[0] == '\0') return 0;
  int iStatus =
      QOR_CALL(PS_set_seq_no(tBvrTag, tOccTag, std::strcmp(pszCell, "NULL") == 0 ? "" : pszCell));
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, "PS_set_seq_no failed!", __FILE__, __LINE__);
  return iStatus != 0 ? 1 : 0;
}

/* One note of step 4; a note to remove that is not there counts as
** removed. */
static int set_note(tag_t tBvrTag, tag_t tOccTag, const QOR_UPL_occ_note_field_t *pNote) {
  const char *pszCell = gaszFields[pNote->pos];
  if (pszCell[0] == '\0') return 0;
  if (std::strcmp(pszCell, "NULL") != 0) {
    int iStatus = QOR_CALL(PS_set_occurrence_note_text(tBvrTag, tOccTag, pNote->attr_tag, pszCell));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "PS_set_occurrence_note_text failed!", __FILE__, __LINE__);
    return iStatus;
  }
  int iMark = QOR_error_mark();
  int iStatus = QOR_CALL(PS_delete_occurrence_note(tBvrTag, tOccTag, pNote->attr_tag));
  if (iStatus == PS_occurrence_note_not_found) {
    QOR_drop_errors_since(iMark);
    return 0;
  }
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "PS_delete_occurrence_note failed!", __FILE__, __LINE__);
  return iStatus;
}

/* The effectivity cells of a line that names an effectivity: a date or
** unit that cannot be read is an error (recorded by the reader); the
** number of such cells. */
static int check_eff_cells(void) {
  if (fld_pos.EffID == 0 || gaszFields[fld_pos.EffID][0] == '\0') return 0;
  int iBad = 0;
  for (int iPos : {fld_pos.EffStartDate, fld_pos.EffEndDate}) {
    date_t dDate = {};
    if (iPos != 0 && read_date_field(iPos, &dDate) != 0) iBad++;
  }
  const struct {
    int iPos;
    const char *pszColumn;
  } aUnits[] = {{fld_pos.UnitStart, "UnitStart"}, {fld_pos.UnitEnd, "UnitEnd"}};
  for (const auto &unit : aUnits) {
    int iUnit = 0, iSet = 0;
    if (unit.iPos != 0 && QOR_STATUS_EFF_read_unit(gaszFields[unit.iPos], unit.pszColumn, &iUnit, &iSet) != 0)
      iBad++;
  }
  return iBad;
}

int qor_upl_bom_check_occ_cells(void) {
  int iBad = check_eff_cells();
  if (fld_pos.Qty != 0 && quantity_action(gaszFields[fld_pos.Qty]) == QTY_INVALID) {
    report_invalid_quantity(gaszFields[fld_pos.Qty]);
    iBad++;
  }
  const char *pszType = fld_pos.OccType != 0 ? gaszFields[fld_pos.OccType] : "";
  tag_t tType = NULLTAG;
  if (pszType[0] != '\0' && std::strcmp(pszType, "NULL") != 0 && find_occ_type(pszType, &tType) != 0)
    iBad++;
  return iBad;
}

int qor_upl_bom_set_occ_data(tag_t tBvrTag, tag_t tOccTag) {
  QOR_TRACE_ENTER("qor_upl_bom_set_occ_data");
  int iFailed = 0;
  if (fld_pos.Qty != 0) iFailed += set_quantity(tBvrTag, tOccTag, gaszFields[fld_pos.Qty]);
  if (fld_pos.OccType != 0) iFailed += set_occ_type(tBvrTag, tOccTag, gaszFields[fld_pos.OccType]);
  if (fld_pos.SeqNo != 0) iFailed += set_seq_no(tBvrTag, tOccTag, gaszFields[fld_pos.SeqNo]);
  bool bNoteFailed = false;
  for (int i = 0; i < giOccNotesAttCount; i++)
    if (set_note(tBvrTag, tOccTag, &gaOccNotesAtt[i]) != 0) bNoteFailed = true;
  if (bNoteFailed) iFailed++;
  QOR_TRACE("Failed steps = [%d]\n", iFailed);
  return iFailed;
}

int find_occurrence_note(const char *pszField, tag_t *tOccNoteTag) {
  QOR_TRACE_ENTER("find_occurrence_note");
  int iStatus = QOR_CALL(PS_find_note_type(pszField, tOccNoteTag));
  if (iStatus == PS_note_type_not_found) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: Note type '%s' not found.  Use ORVEN to create it.\n", pszField);
    write_msg();
  } else if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "PS_find_note_type failed!", __FILE__, __LINE__);
  }
  return iStatus;
}
