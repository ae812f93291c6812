/*
** Items and revisions: a found item or revision that the line leaves as it
** is (UPDATE ITEMS or UPDATE REVS off) takes none of the line's values, so
** a cell it does not hold is refused instead of dropped without a word.
**
** Each detail column has the objects whose update writes it: the item
** alone (Uom, I: and IM: columns, Name and Desc beside RevName and
** RevDesc, Status while RELEASE ITEM or UNRELEASE ITEMS is on), the
** revision alone (RevName, RevDesc, R: and RM: columns, Status otherwise;
** ReleaseDate goes with Status, held when it is the object's release date),
** or both (Name, Desc, Owner, Group, dates, LastModBy); ProjID is the
** project the update of the object PROJECT ASSIGN TO TYPE names assigns
** it to, held when it is in that project. A NewItemID or
** NewRevID that makes no copy is a new id of the object left as it is,
** held when it is its id. A column an updated
** object of the line writes is taken; one whose writers are all left as
** they are must be held by each of them. An empty cell, or one the object
** holds, asks for nothing.
**
** The items mode's line flow asks this, of a found item or revision and
** of a Save As or Revise copy the line leaves as it is; in other modes the same columns
** may be the mode's own object's, which takes them (in the workflow mode
** the process takes the dates and the last modifier; the other plain
** columns are the item's; in the kivra mode all of them are; in the BOM
** modes, whose lookups name the object the line's columns mean, all of
** them are but those a new BOM view of the line's parent takes, the
** owner, group, last modifier and dates, and the status, a change's).
** Only the object's own
** values are read: the item and revision are loaded by their lookups, a
** master form is read only when the line has master columns. Nothing is
** written. The one state kept is the list of plain columns a mode's own
** object takes, which the mode says once its header is read, or for each
** line (QOR_UPL_ITEMS_plain_columns_taken_by_mode: the datasets, forms and
** identifiers modes, whose objects take some item columns, the others
** staying the item's; the BOM modes).
*/
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "projects/upload_projects_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_status_functions.h"
#include "upload_items_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/mem.h"

/* The objects a column's update writes. */
#define HELD_BY_ITEM 1
#define HELD_BY_REV 2

/* One detail column of the line's item and revision. */
typedef struct {
  int iPosition;
  QOR_UPL_ask_text_fn_t pfnAsk; /* null: a date in DATE FORMAT */
  const char *pszProperty;
  int iWriters;
  bool bCopied; /* a copy takes the value from the object it copies */
} items_held_column_t;

/* The cell of a column, or null when the header lacks it or it is empty. */
static const char *cell_of(int iPosition) {
  if (iPosition <= 0 || gaszFields[iPosition][0] == '\0') return nullptr;
  return gaszFields[iPosition];
}

/* The number of detail columns (detail_columns). */
#define DETAIL_COLUMN_COUNT 11

/* The system and attribute columns of the line with their writers: a
** table made in place on each call, no allocation. */
static std::array<items_held_column_t, DETAIL_COLUMN_COUNT> detail_columns(void) {
  /* a Name or Desc column names the revision too, unless a RevName or
  ** RevDesc column stands beside it */
  bool bNameShared = rev_pos.Name == 0 || rev_pos.Name == item_pos.Name;
  bool bDescShared = rev_pos.Desc == 0 || rev_pos.Desc == item_pos.Desc;
  const int iBoth = HELD_BY_ITEM | HELD_BY_REV;
  return {{
      {item_pos.Name, AOM_ask_value_string, "object_name", bNameShared ? iBoth : HELD_BY_ITEM, true},
      {bNameShared ? 0 : rev_pos.Name, AOM_ask_value_string, "object_name", HELD_BY_REV, true},
      {item_pos.Desc, AOM_ask_value_string, "object_desc", bDescShared ? iBoth : HELD_BY_ITEM, true},
      {bDescShared ? 0 : rev_pos.Desc, AOM_ask_value_string, "object_desc", HELD_BY_REV, true},
      /* a copy's owner, dates and ids are its own */
      {item_pos.Owner, AOM_UIF_ask_value, "owning_user", iBoth, false},
      {item_pos.Group, AOM_UIF_ask_value, "owning_group", iBoth, false},
      {item_pos.LastModBy, AOM_UIF_ask_value, "last_mod_user", iBoth, false},
      {item_pos.CrtDate, nullptr, "creation_date", iBoth, false},
      {item_pos.ModDate, nullptr, "last_mod_date", iBoth, false},
      /* a new id of an object left as it is: held when it is its id */
      {item_pos.NewID, AOM_ask_value_string, "item_id", HELD_BY_ITEM, false},
      {rev_pos.NewID, AOM_ask_value_string, "item_revision_id", HELD_BY_REV, false},
  }};
}

/* Detail columns picked for a check, in place: at most every one. */
typedef struct {
  QOR_UPL_held_column_t aColumns[DETAIL_COLUMN_COUNT];
  int iCount;
} held_columns_t;

/* Adds a detail column to those picked. */
static void add_held(held_columns_t *pHeld, const items_held_column_t &column) {
  if (pHeld->iCount < DETAIL_COLUMN_COUNT)
    pHeld->aColumns[pHeld->iCount++] = {column.iPosition, column.pfnAsk, column.pszProperty};
}

bool QOR_UPL_ITEMS_item_takes_status_cell(void) {
  const char *pszStatus = cell_of(fld_pos.Status);
  return (giReleaseItem || giUnreleaseItems) && pszStatus != nullptr &&
         QOR_STATUS_item_form_takes(pszStatus);
}

/* The objects the Status column's update writes. */
static int status_writers(void) {
  return (QOR_UPL_ITEMS_item_takes_status_cell() ? HELD_BY_ITEM : 0) | HELD_BY_REV;
}

/* The object the ProjID column's update writes: the one PROJECT ASSIGN TO
** TYPE names, the item for ITEM, else the revision. */
static int project_writers(void) {
  return std::strcmp(qor_text_or_empty(gpszProjectsAssignToType), "ITEM") == 0 ? HELD_BY_ITEM
                                                                               : HELD_BY_REV;
}

/* Whether the item's unit of measure is the symbol of the cell. */
static bool holds_uom(tag_t tItem, const char *pszCell) {
  tag_t tUom = NULLTAG;
  int iStatus = QOR_CALL(AOM_ask_value_tag(tItem, "uom_tag", &tUom));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && tUom != NULLTAG &&
         QOR_UPL_holds_text_as(AOM_ask_value_string, tUom, "symbol", pszCell);
}

/* The master-form columns the object's first master form does not hold. */
static void add_master_columns_not_held(tag_t tObject, const QOR_UPL_master_attr_field_t *paAttrs,
                                        int iCount, std::vector<int> *pviNotHeld) {
  tag_t tForm = NULLTAG;
  bool bRead = false;
  for (int i = 0; i < iCount; i++) {
    const QOR_UPL_master_attr_field_t &attr = paAttrs[i];
    if (cell_of(attr.pos) == nullptr) continue;
    if (!bRead) {
      int iForms = 0;
      tag_t *ptForms = nullptr;
      int iStatus =
          QOR_CALL(ITEM_list_attachs_of_type(tObject, ITEM_item_master_atth, &iForms, &ptForms));
      if (iStatus != 0) EMH_clear_last_error(iStatus);
      if (iStatus == 0 && iForms > 0) tForm = ptForms[0];
      MEM_free(ptForms);
      bRead = true;
    }
    bool bHolds = tForm != NULLTAG &&
                  (attr.is_date == 1
                       ? QOR_UPL_holds_column_date(tForm, attr.name, attr.pos)
                       : QOR_UPL_property_holds_cell(tForm, NULLTAG, attr.name, "", attr.pos));
    if (!bHolds) pviNotHeld->push_back(attr.pos);
  }
}

/* The plain columns the mode's own object of each line takes as well, as
** its mode said once the header was read (bSaid: it said). Written only by
** QOR_UPL_ITEMS_plain_columns_taken_by_mode. */
static struct {
  bool bSaid;
  std::vector<int> viTaken;
} sModeObjectColumns;

void QOR_UPL_ITEMS_plain_columns_taken_by_mode(const int *piPositions, int iCount) {
  sModeObjectColumns.bSaid = true;
  sModeObjectColumns.viTaken.clear();
  for (int i = 0; i < iCount; i++)
    if (piPositions[i] > 0) sModeObjectColumns.viTaken.push_back(piPositions[i]);
}

void QOR_UPL_ITEMS_plain_columns_taken_in_place(const int (*paaiPairs)[2], int iPairs) {
  std::vector<int> viTaken;
  for (int i = 0; i < iPairs; i++) {
    int iOwn = paaiPairs[i][0], iItem = paaiPairs[i][1];
    if (iItem > 0 && (iOwn == 0 || iOwn == iItem)) viTaken.push_back(iItem);
  }
  QOR_UPL_ITEMS_plain_columns_taken_by_mode(viTaken.data(), (int)viTaken.size());
}

/* Whether a plain column (no I:, R: or master prefix) is the line's item's
** or revision's: every one in the items mode, in the kivra mode, whose
** classification objects take no plain column, and in the projects mode,
** whose projects take only their own Proj columns; every one but those its
** own objects take in a mode that said which (the datasets mode once: its
** dataset takes the description, owner, group, dates and last modifier
** when the header has no dataset column of its own for them, and the
** status; the BOM modes for each line: a new BOM view of the parent takes
** the owner, group, dates and last modifier of the line that makes it, and
** the status is a change's; the identifiers mode once: its identifiers
** take the name and description columns they read for want of their own,
** the owner and group likewise, the dates, the last modifier and, under a
** release switch, the status); in the workflow mode every one but the
** dates and the last modifier, which the line's process takes as its own;
** none in the other modes, where a plain column may be the mode's own
** object's. */
static bool plain_column_of_item(int iPosition) {
  if (geMode == QOR_UPL_MODE_ITEMS || geMode == QOR_UPL_MODE_KIVRA ||
      geMode == QOR_UPL_MODE_PROJECTS)
    return true;
  if (sModeObjectColumns.bSaid) {
    const std::vector<int> &viTaken = sModeObjectColumns.viTaken;
    return std::find(viTaken.begin(), viTaken.end(), iPosition) == viTaken.end();
  }
  if (geMode != QOR_UPL_MODE_WORKFLOW) return false;
  return iPosition != item_pos.CrtDate && iPosition != item_pos.ModDate &&
         iPosition != item_pos.LastModBy;
}

/* The object's own texts among the columns, given by the line, read with
** its type in one read when there are at least iLeast of them: the reads
** of each that follow answer from it while the store has not changed
** since. A failure leaves each to its own read. */
static void read_texts_with_type(tag_t tObject, const held_columns_t &held, int iLeast) {
  const char *apszProperties[DETAIL_COLUMN_COUNT + 1];
  int iProperties = 0;
  for (int i = 0; i < held.iCount; i++) {
    const QOR_UPL_held_column_t &column = held.aColumns[i];
    if (column.pfnAsk == AOM_ask_value_string && cell_of(column.iPosition) != nullptr)
      apszProperties[iProperties++] = column.pszProperty;
  }
  if (iProperties == 0 || iProperties < iLeast) return;
  apszProperties[iProperties++] = "object_type";
  int iStatus = AOM_read_values(tObject, iProperties, apszProperties);
  if (iStatus != 0) EMH_clear_last_error(iStatus);
}

/* A revision's row shows its type right after its check: when the check
** reads several of the revision's own texts, the type is read with them. */
static void read_rev_texts_with_type(tag_t tRev, const held_columns_t &held) {
  read_texts_with_type(tRev, held, 2);
}

void QOR_UPL_ITEMS_read_item_texts_with_type(tag_t tItem) {
  held_columns_t held;
  held.iCount = 0;
  for (const items_held_column_t &column : detail_columns())
    if ((column.iWriters & HELD_BY_ITEM) != 0 && plain_column_of_item(column.iPosition))
      add_held(&held, column);
  read_texts_with_type(tItem, held, 1);
}

/* Of the columns a copy gets of its own, those whose cell the copy the
** session is about to make would not hold: its owner, group and last
** modifier are the session's, its dates those of its making, which no cell
** names beforehand; its new id is its own. */
template <typename Wanted>
static void add_columns_copy_gets_not_held(const Wanted &wanted, std::vector<int> *pviNotHeld) {
  for (const items_held_column_t &column : detail_columns()) {
    if (column.bCopied || cell_of(column.iPosition) == nullptr || !wanted(column.iWriters) ||
        !plain_column_of_item(column.iPosition) || column.iPosition == item_pos.NewID ||
        column.iPosition == rev_pos.NewID)
      continue;
    if (column.pfnAsk == nullptr ||
        !QOR_UPL_new_object_holds_text(column.pszProperty, cell_of(column.iPosition)))
      pviNotHeld->push_back(column.iPosition);
  }
}

/* Whether the object, a revision left as it is, is at the sequence the
** RevSeqID cell names: the step that brings a revision to another
** sequence is the items line's, which leaves it no other. An object that
** has no sequence, or a cell that names none, is not. The read is quiet. */
static bool holds_rev_seq(tag_t tObject, const char *pszCell) {
  int iSeqID = 0, iCurrentSeqID = 0;
  if (QOR_UPL_ITEMS_SEQ_read_seq_id(pszCell, &iSeqID) != 0 || iSeqID < 1) return false;
  int iMark = QOR_error_mark();
  bool bHolds =
      QOR_UPL_ITEM_SEQ_get_current_seq_id(tObject, &iCurrentSeqID) == 0 && iCurrentSeqID == iSeqID;
  QOR_drop_errors_since(iMark);
  return bHolds;
}

/* Appends the RevSeqID column when its cell is the item's and the object
** left as it is does not hold it. */
static void add_rev_seq_not_held(tag_t tObject, std::vector<int> *pviNotHeld) {
  const char *pszCell = cell_of(rev_pos.RevSeqID);
  if (pszCell != nullptr && plain_column_of_item(rev_pos.RevSeqID) &&
      !holds_rev_seq(tObject, pszCell))
    pviNotHeld->push_back(rev_pos.RevSeqID);
}

std::vector<int> QOR_UPL_ITEMS_search_key_columns(void) {
  int iCount = -1;
  int *piColumns = nullptr;
  QOR_UPL_find_fields(nullptr, nullptr, "KEY,PARENT", &iCount, &piColumns);
  QOR_UPL_find_fields(nullptr, nullptr, "KEY,CHILD", &iCount, &piColumns);
  std::vector<int> viColumns;
  if (piColumns != nullptr) viColumns.assign(piColumns, piColumns + std::max(iCount, 0));
  MEM_free(piColumns);
  return viColumns;
}

/* Appends the key columns of the code's object that no search read (none
** of viSearchKeys) and whose cell the object, found and left as it is,
** does not hold: a key goes only into an object being made. */
static void add_keys_not_held(tag_t tObject, const char *pszCode,
                              const std::vector<int> &viSearchKeys, std::vector<int> *pviNotHeld) {
  int aiColumns[QOR_UPL_MAX_FIELDS];
  int iColumns =
      QOR_UPL_belonging_general_properties(pszCode, tObject, aiColumns, QOR_UPL_MAX_FIELDS);
  for (int i = 0; i < iColumns; i++) {
    int iColumn = aiColumns[i];
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[iColumn];
    const QOR_UPL_colon_field_t *pcfField = gfdFieldData[iColumn].patColonField;
    if (pfp == nullptr || pfp->iKeyField == 0 || pcfField == nullptr ||
        cell_of(iColumn) == nullptr ||
        std::find(viSearchKeys.begin(), viSearchKeys.end(), iColumn) != viSearchKeys.end())
      continue;
    if (!QOR_UPL_key_property_holds_cell(tObject, pcfField->prop_name, pcfField->obj_type_code,
                                         iColumn))
      pviNotHeld->push_back(iColumn);
  }
}

/* The columns of one object left as it is (iObject HELD_BY_ITEM or
** HELD_BY_REV) in the scope that it does not hold, among those it writes
** and no updated object of the line (iUpdated) writes; bCopy: those a copy
** of it, left as it is, would not hold (the values it takes from the
** object, and those it gets of its own: the session's owner, new dates,
** no status). Their positions, in no order. */
static std::vector<int> positions_not_held(tag_t tObject, int iObject, int iUpdated,
                                           QOR_UPL_ITEMS_held_scope_t eScope, bool bCopy) {
  auto wanted = [&](int iWriters) {
    if ((iWriters & iObject) == 0 || (iWriters & iUpdated) != 0) return false;
    if (eScope == QOR_UPL_ITEMS_HELD_OWN) return iWriters == iObject;
    return eScope == QOR_UPL_ITEMS_HELD_ALL || iWriters != iObject;
  };
  /* the object's text columns are read together */
  held_columns_t held;
  held.iCount = 0;
  for (const items_held_column_t &column : detail_columns())
    if (column.iPosition > 0 && plain_column_of_item(column.iPosition) && wanted(column.iWriters) &&
        (column.bCopied || !bCopy))
      add_held(&held, column);
  if (iObject == HELD_BY_REV) read_rev_texts_with_type(tObject, held);
  std::vector<int> viNotHeld;
  QOR_UPL_add_columns_not_held(tObject, held.aColumns, held.iCount, &viNotHeld);
  if (bCopy) add_columns_copy_gets_not_held(wanted, &viNotHeld);
  /* a copy has no status */
  const char *pszStatus = cell_of(fld_pos.Status);
  if (pszStatus != nullptr && plain_column_of_item(fld_pos.Status) && wanted(status_writers()) &&
      (bCopy ? std::strcmp(pszStatus, "UNRELEASE") != 0 : !QOR_UPL_holds_status(tObject, pszStatus)))
    viNotHeld.push_back(fld_pos.Status);
  /* the release date goes with the status, onto the objects the status
  ** step releases; a copy has none */
  if (cell_of(fld_pos.ReleaseDate) != nullptr && plain_column_of_item(fld_pos.Status) &&
      wanted(status_writers()) &&
      (bCopy || !QOR_UPL_holds_column_date(tObject, "date_released", fld_pos.ReleaseDate)))
    viNotHeld.push_back(fld_pos.ReleaseDate);
  /* the project its update would assign it to (the projects mode assigns
  ** its own) */
  const char *pszProject = cell_of(project_pos.ProjID);
  if (pszProject != nullptr && !bCopy && geMode != QOR_UPL_MODE_PROJECTS &&
      wanted(project_writers()) && !QOR_UPL_project_id_holds_object(pszProject, tObject))
    viNotHeld.push_back(project_pos.ProjID);
  if (plain_column_of_item(item_pos.Uom) && iObject == HELD_BY_ITEM && wanted(HELD_BY_ITEM)) {
    const char *pszUom = cell_of(item_pos.Uom);
    if (pszUom != nullptr && !holds_uom(tObject, pszUom)) viNotHeld.push_back(item_pos.Uom);
  }
  /* colon and master-form columns belong to their one object */
  if (wanted(iObject)) {
    int aiProps[QOR_UPL_MAX_FIELDS];
    int iProps = QOR_UPL_differing_general_properties(iObject == HELD_BY_ITEM ? "I" : "R", tObject,
                                                      aiProps, QOR_UPL_MAX_FIELDS);
    viNotHeld.insert(viNotHeld.end(), aiProps, aiProps + iProps);
    if (iObject == HELD_BY_ITEM)
      add_master_columns_not_held(tObject, gaItemMasterAtt, giItemMasterAttCount, &viNotHeld);
    else
      add_master_columns_not_held(tObject, gaRevMasterAtt, giRevMasterAttCount, &viNotHeld);
  }
  return viNotHeld;
}

/* The same, as the names joined by ", " in header order. */
static std::string columns_not_held(tag_t tObject, int iObject, int iUpdated,
                                    QOR_UPL_ITEMS_held_scope_t eScope, bool bCopy = false) {
  return QOR_UPL_held_column_names(positions_not_held(tObject, iObject, iUpdated, eScope, bCopy));
}

std::string QOR_UPL_ITEMS_item_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                                QOR_UPL_ITEMS_held_scope_t eScope,
                                                bool bRevUpdated) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_item_columns_not_held");
  std::string sColumns = columns_not_held(pidItem->ItemTag, HELD_BY_ITEM,
                                          bRevUpdated ? HELD_BY_REV : 0, eScope);
  QOR_TRACE_LEAVE();
  return sColumns;
}

std::string QOR_UPL_ITEMS_rev_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                               bool bItemUpdated) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_rev_columns_not_held");
  std::string sColumns = columns_not_held(pidItem->RevTag, HELD_BY_REV,
                                          bItemUpdated ? HELD_BY_ITEM : 0, QOR_UPL_ITEMS_HELD_ALL);
  QOR_TRACE_LEAVE();
  return sColumns;
}

std::string QOR_UPL_ITEMS_copied_item_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                                       bool bRevUpdated) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_copied_item_columns_not_held");
  std::string sColumns = columns_not_held(pidItem->ItemTag, HELD_BY_ITEM,
                                          bRevUpdated ? HELD_BY_REV : 0, QOR_UPL_ITEMS_HELD_ALL,
                                          true);
  QOR_TRACE_LEAVE();
  return sColumns;
}

std::string QOR_UPL_ITEMS_copied_rev_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                                      bool bItemUpdated) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_copied_rev_columns_not_held");
  std::string sColumns = columns_not_held(pidItem->RevTag, HELD_BY_REV,
                                          bItemUpdated ? HELD_BY_ITEM : 0, QOR_UPL_ITEMS_HELD_ALL,
                                          true);
  QOR_TRACE_LEAVE();
  return sColumns;
}

QOR_UPL_ITEMS_not_held_t QOR_UPL_ITEMS_found_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                                              const QOR_UPL_ITEMS_left_t *pLeft) {
  QOR_UPL_ITEMS_not_held_t notHeld;
  if (pLeft->bItemLeft)
    notHeld.sItem = columns_not_held(pidItem->ItemTag, HELD_BY_ITEM,
                                     pLeft->bRevUpdated ? HELD_BY_REV : 0, pLeft->eItemScope);
  if (pLeft->bRevLeft)
    notHeld.sRev = columns_not_held(pidItem->RevTag, HELD_BY_REV,
                                    pLeft->bItemUpdated ? HELD_BY_ITEM : 0, QOR_UPL_ITEMS_HELD_ALL);
  return notHeld;
}

std::vector<int> QOR_UPL_ITEMS_colon_columns_of_item(void) {
  std::vector<int> viColumns;
  for (int iColumn = 1; iColumn <= iFieldCount; iColumn++) {
    const QOR_UPL_colon_field_t *pcfField = gfdFieldData[iColumn].patColonField;
    if (pcfField == nullptr) continue;
    /* by the kind's code ("I:", "R:"), its class or one below ("Item:",
    ** "ZItem:"), a type of it, or a class in brackets ("(Item):") */
    for (const char *pszCode : {"I", "R"})
      if (QOR_UPL_code_may_name_kind(pcfField->obj_type_code, pszCode)) {
        viColumns.push_back(iColumn);
        break;
      }
  }
  return viColumns;
}

bool QOR_UPL_ITEMS_line_gives_values(const std::vector<int> &viItemColonColumns) {
  for (const items_held_column_t &column : detail_columns())
    if (plain_column_of_item(column.iPosition) && cell_of(column.iPosition) != nullptr) return true;
  for (int iPosition : {item_pos.Uom, fld_pos.Status, rev_pos.RevSeqID})
    if (plain_column_of_item(iPosition) && cell_of(iPosition) != nullptr) return true;
  for (int iColumn : viItemColonColumns)
    if (cell_of(iColumn) != nullptr) return true;
  for (int i = 0; i < giItemMasterAttCount; i++)
    if (cell_of(gaItemMasterAtt[i].pos) != nullptr) return true;
  for (int i = 0; i < giRevMasterAttCount; i++)
    if (cell_of(gaRevMasterAtt[i].pos) != nullptr) return true;
  return false;
}

/* Whether the line gives a value in the column: its cell holds one. */
static bool cell_given(int iPosition) { return cell_of(iPosition) != nullptr; }
/* Whether some line may give a value in the column: the header has it. */
static bool column_given(int iPosition) { return iPosition > 0; }

/* The columns of QOR_UPL_ITEMS_columns_of_missing_kind that pfnGiven says
** are given. */
static std::vector<int> columns_of_missing_kind(bool bItem, bool bRev, bool (*pfnGiven)(int)) {
  const int iPresent = (bItem ? HELD_BY_ITEM : 0) | (bRev ? HELD_BY_REV : 0);
  std::vector<int> viColumns;
  auto add_when_missing = [&](int iPosition, int iWriters) {
    if (pfnGiven(iPosition) && plain_column_of_item(iPosition) &&
        (iWriters & iPresent) == 0)
      viColumns.push_back(iPosition);
  };
  for (const items_held_column_t &column : detail_columns())
    add_when_missing(column.iPosition, column.iWriters);
  add_when_missing(fld_pos.Status, status_writers());
  /* the release date and effectivities go with the status, where it is the
  ** item's and revision's */
  if (plain_column_of_item(fld_pos.Status))
    for (int iPosition : {fld_pos.ReleaseDate, fld_pos.EffStartDate, fld_pos.EffEndDate,
                          fld_pos.UnitStart, fld_pos.UnitEnd, fld_pos.EffID, fld_pos.EffEndItem})
      add_when_missing(iPosition, status_writers());
  if (geMode != QOR_UPL_MODE_PROJECTS) add_when_missing(project_pos.ProjID, project_writers());
  add_when_missing(item_pos.Uom, HELD_BY_ITEM);
  add_when_missing(rev_pos.RevSeqID, HELD_BY_REV);
  /* master-form columns are their one object's, whatever the mode */
  for (int i = 0; i < giItemMasterAttCount; i++)
    if (!bItem && pfnGiven(gaItemMasterAtt[i].pos)) viColumns.push_back(gaItemMasterAtt[i].pos);
  for (int i = 0; i < giRevMasterAttCount; i++)
    if (!bRev && pfnGiven(gaRevMasterAtt[i].pos)) viColumns.push_back(gaRevMasterAtt[i].pos);
  return viColumns;
}

int QOR_UPL_ITEMS_columns_of_missing_kind(bool bItem, bool bRev, int *paiPositions, int iMax) {
  std::vector<int> viColumns = columns_of_missing_kind(bItem, bRev, cell_given);
  int iCount = std::min((int)viColumns.size(), iMax);
  std::copy(viColumns.begin(), viColumns.begin() + iCount, paiPositions);
  return iCount;
}

std::vector<int> QOR_UPL_ITEMS_values_without_item(bool bAnyLine) {
  bool (*pfnGiven)(int) = bAnyLine ? column_given : cell_given;
  std::vector<int> viGiven = columns_of_missing_kind(false, false, pfnGiven);
  if (gplColonFieldsList.count > 0)
    for (int iColumn : QOR_UPL_ITEMS_colon_columns_of_item())
      if (pfnGiven(iColumn)) viGiven.push_back(iColumn);
  return viGiven;
}

int QOR_UPL_ITEMS_refuse_values_without_item(const std::vector<int> &viAlso) {
  std::vector<int> viIgnored = QOR_UPL_ITEMS_values_without_item();
  for (int iPosition : QOR_UPL_ITEMS_item_step_columns(false)) viIgnored.push_back(iPosition);
  viIgnored.insert(viIgnored.end(), viAlso.begin(), viAlso.end());
  if (viIgnored.empty()) return 0;
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Item", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO ITEM ID!", QOR_UPL_STORE_LIST);
  QOR_UPL_refuse_values_of_no_object(std::move(viIgnored));
  QOR_UPL_write_line();
  return -1;
}

int QOR_UPL_ITEMS_refuse_values_of_record(const QOR_UPL_item_data_t *pidItem,
                                          const QOR_UPL_create_options_t *pcoOptions) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_refuse_values_of_record");
  QOR_UPL_ITEMS_left_t left;
  left.bItemLeft = !pcoOptions->UpdateItems && pidItem->ItemTag != NULLTAG;
  left.bRevLeft = !pcoOptions->UpdateRevs && pidItem->RevTag != NULLTAG;
  left.bItemUpdated = pcoOptions->UpdateItems != 0;
  left.bRevUpdated = pcoOptions->UpdateRevs && pidItem->RevTag != NULLTAG;
  left.eItemScope = QOR_UPL_ITEMS_HELD_ALL;
  QOR_UPL_ITEMS_not_held_t notHeld = QOR_UPL_ITEMS_found_columns_not_held(pidItem, &left);
  if (!notHeld.sItem.empty())
    QOR_UPL_ITEMS_refuse_values_not_held(pidItem->ItemID, nullptr, notHeld.sItem);
  if (!notHeld.sRev.empty())
    QOR_UPL_ITEMS_refuse_values_not_held(pidItem->ItemID, pidItem->RevID, notHeld.sRev);
  QOR_TRACE_LEAVE();
  return (notHeld.sItem.empty() ? 0 : QOR_UPL_ITEMS_REFUSED_ITEM) |
         (notHeld.sRev.empty() ? 0 : QOR_UPL_ITEMS_REFUSED_REV);
}

/* The error of one object left as it is (found, or made by a search that
** sets nothing more) that does not hold the columns. */
static void refuse_left_as_is(const char *pszWhat, const char *pszName, bool bMade,
                              const std::string &sColumns) {
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The %s [%.260s] is %s and left as it is: the values of %.200s are ignored!",
                pszWhat, pszName, bMade ? "made" : "found", sColumns.c_str());
  QOR_UPL_store_error(szText);
}

/* The same for the record's revision, named "<item id> / <rev id>". */
static void refuse_rev_left_as_is(const QOR_UPL_item_data_t *pidItem, bool bMade,
                                  const std::string &sColumns) {
  char szName[2 * QOR_UPL_ITEM_TEXT_SIZE + 4];
  qor_join_texts(szName, sizeof szName, {pidItem->ItemID, " / ", pidItem->RevID});
  refuse_left_as_is("revision", szName, bMade, sColumns);
}

/* The note of the objects refused, once per word: "VALUES IGNORED
** (<label> FOUND)" or "(<label> MADE)". */
static void note_left_as_is(const char *pszLabel, bool bFoundRefused, bool bMadeRefused) {
  char szNote[64];
  for (int iMade = 0; iMade < 2; iMade++) {
    if (!(iMade ? bMadeRefused : bFoundRefused)) continue;
    std::snprintf(szNote, sizeof szNote, "VALUES IGNORED (%.32s %s)", pszLabel,
                  iMade ? "MADE" : "FOUND");
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
  }
}

int QOR_UPL_ITEMS_refuse_values_left_as_is(const QOR_UPL_item_data_t *pidItem,
                                           const QOR_UPL_items_made_t *pMade,
                                           const char *pszLabel,
                                           const std::vector<int> &viSearchKeys) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_refuse_values_left_as_is");
  bool bItemMade = pMade->tItem != NULLTAG;
  bool bRevMade = bItemMade || pMade->tRev != NULLTAG; /* a new item comes with its revision */
  QOR_UPL_ITEMS_not_held_t notHeld;
  if (pidItem->ItemTag != NULLTAG) {
    std::vector<int> viItem =
        positions_not_held(pidItem->ItemTag, HELD_BY_ITEM, 0, QOR_UPL_ITEMS_HELD_ALL, false);
    if (!bItemMade) add_keys_not_held(pidItem->ItemTag, "I", viSearchKeys, &viItem);
    notHeld.sItem = QOR_UPL_held_column_names(std::move(viItem));
  }
  if (pidItem->RevTag != NULLTAG) {
    std::vector<int> viRev =
        positions_not_held(pidItem->RevTag, HELD_BY_REV, 0, QOR_UPL_ITEMS_HELD_ALL, false);
    add_rev_seq_not_held(pidItem->RevTag, &viRev);
    if (!bRevMade) add_keys_not_held(pidItem->RevTag, "R", viSearchKeys, &viRev);
    notHeld.sRev = QOR_UPL_held_column_names(std::move(viRev));
  }
  bool bItemRefused = !notHeld.sItem.empty(), bRevRefused = !notHeld.sRev.empty();
  if (bItemRefused) refuse_left_as_is("item", pidItem->ItemID, bItemMade, notHeld.sItem);
  if (bRevRefused) refuse_rev_left_as_is(pidItem, bRevMade, notHeld.sRev);
  note_left_as_is(pszLabel, (bItemRefused && !bItemMade) || (bRevRefused && !bRevMade),
                  (bItemRefused && bItemMade) || (bRevRefused && bRevMade));
  QOR_TRACE_LEAVE();
  return (bItemRefused ? QOR_UPL_ITEMS_REFUSED_ITEM : 0) |
         (bRevRefused ? QOR_UPL_ITEMS_REFUSED_REV : 0);
}

bool QOR_UPL_ITEMS_rev_seq_not_held(const QOR_UPL_item_data_t *pidItem) {
  /* the mode's header keeps the column the revision's: no object of the
  ** mode's own takes it */
  const char *pszCell = cell_of(rev_pos.RevSeqID);
  return pidItem->RevTag != NULLTAG && pszCell != nullptr &&
         !holds_rev_seq(pidItem->RevTag, pszCell);
}

int QOR_UPL_ITEMS_refuse_rev_seq_left_as_is(const QOR_UPL_item_data_t *pidItem,
                                            const QOR_UPL_items_made_t *pMade,
                                            const char *pszLabel) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_refuse_rev_seq_left_as_is");
  const bool bRevMade = pMade->tItem != NULLTAG || pMade->tRev != NULLTAG;
  const bool bRefused = QOR_UPL_ITEMS_rev_seq_not_held(pidItem);
  if (bRefused) {
    refuse_rev_left_as_is(pidItem, bRevMade, QOR_UPL_held_column_names({rev_pos.RevSeqID}));
    note_left_as_is(pszLabel, !bRevMade, bRevMade);
  }
  QOR_TRACE_LEAVE();
  return bRefused ? QOR_UPL_ITEMS_REFUSED_REV : 0;
}

std::string QOR_UPL_ITEMS_keys_not_held(tag_t tObject, const char *pszCode) {
  std::vector<int> viNotHeld;
  add_keys_not_held(tObject, pszCode, {}, &viNotHeld);
  return QOR_UPL_held_column_names(std::move(viNotHeld));
}

int QOR_UPL_ITEMS_refuse_rev_seq_of_parent(const QOR_UPL_item_data_t *pidItem,
                                           const QOR_UPL_items_made_t *pMade,
                                           const char *pszLabel) {
  if (pidItem->ItemTag != NULLTAG && pidItem->RevTag == NULLTAG &&
      cell_of(rev_pos.RevSeqID) != nullptr) {
    QOR_UPL_refuse_values_of_no_object({rev_pos.RevSeqID});
    return QOR_UPL_ITEMS_REFUSED_REV;
  }
  return QOR_UPL_ITEMS_refuse_rev_seq_left_as_is(pidItem, pMade, pszLabel);
}

int QOR_UPL_ITEMS_refuse_values_of_other_object(tag_t tObject, const char *pszWhat,
                                               const char *pszName, const char *pszLabel,
                                               const std::vector<int> &viSearchKeys) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_refuse_values_of_other_object");
  /* every column the item's or the revision's update would write */
  std::vector<int> viNotHeld =
      positions_not_held(tObject, HELD_BY_ITEM, 0, QOR_UPL_ITEMS_HELD_ALL, false);
  std::vector<int> viRev = positions_not_held(tObject, HELD_BY_REV, 0, QOR_UPL_ITEMS_HELD_ALL, false);
  viNotHeld.insert(viNotHeld.end(), viRev.begin(), viRev.end());
  add_rev_seq_not_held(tObject, &viNotHeld);
  add_keys_not_held(tObject, "I", viSearchKeys, &viNotHeld);
  add_keys_not_held(tObject, "R", viSearchKeys, &viNotHeld);
  std::string sColumns = QOR_UPL_held_column_names(std::move(viNotHeld));
  if (!sColumns.empty()) {
    refuse_left_as_is(pszWhat, pszName, false, sColumns);
    note_left_as_is(pszLabel, true, false);
  }
  QOR_TRACE_LEAVE();
  return sColumns.empty() ? 0 : -1;
}

std::string QOR_UPL_ITEMS_columns_not_held_as_they_stand(const QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_columns_not_held_as_they_stand");
  std::vector<int> viNotHeld;
  if (pidItem->ItemTag != NULLTAG)
    viNotHeld = positions_not_held(pidItem->ItemTag, HELD_BY_ITEM, 0, QOR_UPL_ITEMS_HELD_ALL, false);
  if (pidItem->RevTag != NULLTAG) {
    std::vector<int> viRev =
        positions_not_held(pidItem->RevTag, HELD_BY_REV, 0, QOR_UPL_ITEMS_HELD_ALL, false);
    viNotHeld.insert(viNotHeld.end(), viRev.begin(), viRev.end());
  }
  /* a Status cell asks for a change only as the status options say (both
  ** off: none), which the line alone would follow: not held to it here */
  viNotHeld.erase(std::remove(viNotHeld.begin(), viNotHeld.end(), fld_pos.Status), viNotHeld.end());
  /* nor its release date, which goes with it */
  viNotHeld.erase(std::remove(viNotHeld.begin(), viNotHeld.end(), fld_pos.ReleaseDate),
                  viNotHeld.end());
  /* nor a ProjID: the project a repeat asks for is the one the line it
  ** repeats assigned, or the items mode's repeat assigns it */
  viNotHeld.erase(std::remove(viNotHeld.begin(), viNotHeld.end(), project_pos.ProjID),
                  viNotHeld.end());
  std::string sColumns = QOR_UPL_held_column_names(std::move(viNotHeld));
  QOR_TRACE_LEAVE();
  return sColumns;
}

bool QOR_UPL_ITEMS_record_holds_line(const QOR_UPL_item_data_t *pidItem) {
  return (pidItem->ItemTag == NULLTAG ||
          columns_not_held(pidItem->ItemTag, HELD_BY_ITEM, 0, QOR_UPL_ITEMS_HELD_ALL).empty()) &&
         (pidItem->RevTag == NULLTAG ||
          columns_not_held(pidItem->RevTag, HELD_BY_REV, 0, QOR_UPL_ITEMS_HELD_ALL).empty());
}

void QOR_UPL_ITEMS_note_values_refused(int iRefused) {
  if (iRefused & QOR_UPL_ITEMS_REFUSED_ITEM) QOR_UPL_note_values_ignored("UPDATE ITEMS");
  if (iRefused & QOR_UPL_ITEMS_REFUSED_REV) QOR_UPL_note_values_ignored("UPDATE REVS");
}

void QOR_UPL_ITEMS_refuse_values_not_held(const char *pszItemID, const char *pszRevID,
                                          const std::string &sColumns) {
  if (pszRevID == nullptr) {
    QOR_UPL_refuse_values_of_found("item", pszItemID, "UPDATE ITEMS", sColumns.c_str());
    return;
  }
  char szName[2 * QOR_UPL_ITEM_TEXT_SIZE + 4];
  qor_join_texts(szName, sizeof szName, {pszItemID, " / ", pszRevID});
  QOR_UPL_refuse_values_of_found("revision", szName, "UPDATE REVS", sColumns.c_str());
}
