/*
** The search driver of the general object finder: which way the record's
** columns and the line's cells ask for (an item or revision, a context, the
** type and name below an owning object, or a workspace search), and the
** parent and child searches that fill a record from the relation options
** and the header before they run it; and the kinds of the line's parent
** and child. It stands above the datasets, forms and manufacturing
** engines, whose columns and context lookup it reads
** (finder/upload_finder_engine.h).
**
** The searches change only the record and the current output row; UPDATE
** LATEST REV is back to its run value when the parent and child searches
** return. QOR_UPL_REL_set_attachment_types writes the two kinds and the
** dataset and form name columns of rel_pos.
*/
#include <cstdio>
#include <cstring>

#include "files/upload_files_engine.h"
#include "finder/upload_finder_engine.h"
#include "forms/upload_forms_engine.h"
#include "mfg/upload_mfg_cc.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/mem.h"

/* ---- the kinds of the line's parent and child ---- */

/* The kind of the line's child: the first rule that holds. */
static QOR_UPL_REL_object_type_t child_kind(void) {
  if (rel_pos.ChildDatasetName != 0) return QOR_UPL_REL_DATASET;
  if (rel_pos.ChildFormName != 0) return QOR_UPL_REL_FORM;
  if (rel_pos.ChildName != 0) return QOR_UPL_REL_OTHER;
  if (fld_pos.ChildID != 0) {
    bool bRev = fld_pos.ChildRev != 0 ||
                (gpszRelChildType != nullptr && std::strcmp(gpszRelChildType, "REV") == 0);
    return bRev ? QOR_UPL_REL_REV : QOR_UPL_REL_ITEM;
  }
  return QOR_UPL_REL_NONE;
}

/* The kind RELATION PARENT TYPE names: only ITEM and REV, exactly, give
** one. */
static QOR_UPL_REL_object_type_t parent_kind_of_option(void) {
  if (qor_is_empty(gpszRelParentType)) return QOR_UPL_REL_NONE;
  if (std::strcmp(gpszRelParentType, "ITEM") == 0) return QOR_UPL_REL_ITEM;
  if (std::strcmp(gpszRelParentType, "REV") == 0) return QOR_UPL_REL_REV;
  return QOR_UPL_REL_NONE;
}

/* The kind of the line's parent: RELATION PARENT TYPE when given, else the
** header's ItemID and RevID. */
static QOR_UPL_REL_object_type_t parent_kind(void) {
  if (qor_is_empty(gpszRelParentType)) {
    if (item_pos.ID == 0) return QOR_UPL_REL_OTHER;
    return rev_pos.ID != 0 ? QOR_UPL_REL_REV : QOR_UPL_REL_ITEM;
  }
  return parent_kind_of_option();
}

void QOR_UPL_REL_set_parent_kind_of_option(void) { rel_pos.otParentType = parent_kind_of_option(); }

void QOR_UPL_REL_set_attachment_types(void) {
  QOR_TRACE_ENTER("QOR_UPL_REL_set_attachment_types");
  rel_pos.ChildDatasetName = file_pos.DsetName;
  rel_pos.ChildFormName = form_pos.FormName;
  rel_pos.otChildType = child_kind();
  rel_pos.otParentType = parent_kind();
  QOR_TRACE("Child kind = [%d], parent kind = [%d]\n", rel_pos.otChildType, rel_pos.otParentType);
  QOR_TRACE_LEAVE();
}

/* ---- the general search ---- */

/* A non-empty cell of the column; null for none. */
static const char *filled_cell(int iColumn) {
  return iColumn > 0 && gaszFields[iColumn][0] != '\0' ? gaszFields[iColumn] : nullptr;
}

/* Refuses a text longer than the room it goes into: an error of the
** line. */
static bool text_fits(const char *pszText, size_t iSize, const char *pszWhat) {
  if (pszText == nullptr || std::strlen(pszText) < iSize) return true;
  char szError[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szError, sizeof szError, "%s '%.64s...' is longer than %d characters!", pszWhat,
                pszText, (int)iSize - 1);
  QOR_UPL_store_error(szError);
  return false;
}

/* Every cell the search takes fits its text: the type, name, owner and
** group, and the item and revision ids. */
static bool search_cells_fit(const QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  const QOR_UPL_create_options_t &co = pgen->ifdItemFieldsData.coOptions;
  bool bItem = filled_cell(pgen->iItemIDField) != nullptr;
  bool bFit = text_fits(filled_cell(pgen->iTypeField), sizeof pgen->szType, "Type");
  bFit = text_fits(filled_cell(pgen->iNameField), sizeof pgen->szName, "Name") && bFit;
  bFit = text_fits(filled_cell(pgen->iOwnerField), sizeof pgen->szOwner, "Owner") && bFit;
  bFit = text_fits(filled_cell(pgen->iGroupField), sizeof pgen->szGroup, "Group") && bFit;
  if (bItem) {
    bFit = text_fits(filled_cell(co.ItemIDField), QOR_UPL_ITEM_TEXT_SIZE, "Item ID") && bFit;
    bFit = text_fits(filled_cell(co.RevIDField), QOR_UPL_ITEM_TEXT_SIZE, "Revision ID") && bFit;
  }
  return bFit;
}

/* A non-empty cell replaces the record's text; an empty one leaves it. */
static void take_cell(char *pszText, size_t iSize, int iColumn) {
  const char *pszCell = filled_cell(iColumn);
  if (pszCell != nullptr) qor_copy_text(pszText, iSize, pszCell);
}

/* A context column counts from position 2 on. */
static const char *context_cell(int iColumn) {
  return iColumn >= 2 ? filled_cell(iColumn) : nullptr;
}

/* Makes the object the only found one and the current one. */
static void found_only(QOR_UPL_OBJ_gen_obj_data_t *pgen, tag_t tObject) {
  pgen->ptObjects = static_cast<tag_t *>(MEM_alloc((int)sizeof(tag_t)));
  pgen->ptObjects[0] = tObject;
  pgen->iObjectCount = 1;
  pgen->tObject = tObject;
}

/* The collaboration context of the line and, among its structure
** contexts, the named one, looked up without output of their own; the
** structure context becomes the only object found. The lookup's status. */
static int find_contexts(QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  QOR_UPL_CC_cc_data_t ccData = QOR_UPL_CC_cc_data_t();
  int iStatus = QOR_UPL_CC_find_cc_and_sc(&ccData, 0);
  QOR_FREE(ccData.ptContents);
  if (pgen->iBuildLine) {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, qor_text_or_empty(ccData.pszCCType),
                         QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, qor_text_or_empty(ccData.pszCCName),
                         QOR_UPL_STORE_REPLACE);
  }
  if (pgen->tOwningObject == NULLTAG) pgen->tOwningObject = ccData.tCC;
  if (ccData.tCC == NULLTAG) {
    if (pgen->iBuildLine)
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CC NOT FOUND", QOR_UPL_STORE_LIST);
    return iStatus;
  }
  if (pgen->iBuildLine) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CC FOUND", QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
    gpolOutputLine->iIndent++;
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, qor_text_or_empty(ccData.scData.pszSCType),
                         QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, qor_text_or_empty(ccData.scData.pszSCName),
                         QOR_UPL_STORE_REPLACE);
  }
  if (ccData.scData.tSC == NULLTAG) {
    if (pgen->iBuildLine)
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SC NOT FOUND", QOR_UPL_STORE_LIST);
  } else {
    if (pgen->iBuildLine) QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SC FOUND", QOR_UPL_STORE_LIST);
    found_only(pgen, ccData.scData.tSC);
  }
  return iStatus;
}

/* The objects of the type and name below the owning object, or in the
** workspace; a failed listing is an error of the line. */
static int search_type_and_name(QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  int iStatus;
  if (pgen->tOwningObject != NULLTAG && pgen->otParentType == QOR_UPL_REL_FOLDER) {
    iStatus = QOR_REL_find_folder_contents(pgen->tOwningObject, NULLTAG, pgen->szType, pgen->szName,
                                           "", "", &pgen->iObjectCount, &pgen->ptObjects);
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "QOR_REL_find_folder_contents failed!", __FILE__, __LINE__);
  } else if (pgen->tOwningObject != NULLTAG && pgen->bListLinks &&
             pgen->tOwningRelationType != NULLTAG) {
    /* the relations listed serve the user's next step on them */
    MEM_free(pgen->ptLinks);
    pgen->ptLinks = nullptr;
    iStatus = QOR_REL_find_relation_links(pgen->tOwningObject, pgen->szOwningRelationType,
                                          pgen->tOwningRelationType, pgen->szType, pgen->szName,
                                          &pgen->iObjectCount, &pgen->ptObjects, &pgen->ptLinks);
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "QOR_REL_find_relations failed!", __FILE__, __LINE__);
  } else if (pgen->tOwningObject != NULLTAG) {
    iStatus = QOR_REL_find_relations(pgen->tOwningObject, pgen->szOwningRelationType,
                                     pgen->tOwningRelationType, pgen->szType, pgen->szName, "", "",
                                     &pgen->iObjectCount, &pgen->ptObjects);
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "QOR_REL_find_relations failed!", __FILE__, __LINE__);
  } else {
    iStatus = QOR_UPL_OBJ_find_wsom_objects(pgen->szType, pgen->szName, pgen->szOwner,
                                            pgen->szGroup, &pgen->iObjectCount, &pgen->ptObjects);
  }
  if (iStatus != 0) pgen->iObjectCount = 0;
  return iStatus;
}

/* Writes the owning object's row and starts a row below it for the type
** and name searched. */
static void start_owned_row(QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  char szNote[QOR_UPL_OBJ_TEXT_SIZE + 16];
  std::snprintf(szNote, sizeof szNote, "PARENT REL = %s", pgen->szOwningRelationType);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  gpolOutputLine->iIndent++;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pgen->szType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pgen->szName, QOR_UPL_STORE_REPLACE);
}

/* The item lookup of the record's cells. What it made (CREATE ITEMS) is
** added to the record's list of what it made; the creation marks of the
** caller's own item lookups are as they were before. */
static void find_item_of_record(QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  int iCallerNewItem = giNewItem, iCallerNewRev = giNewRev;
  QOR_UPL_OBJ_find_item_rev_inc_keys(&pgen->ifdItemFieldsData);
  QOR_UPL_items_made_t made;
  QOR_UPL_ITEMS_note_made(&pgen->idItem, &made);
  if (made.tItem != NULLTAG || made.tRev != NULLTAG) pgen->madeItem = made;
  giNewItem = iCallerNewItem;
  giNewRev = iCallerNewRev;
}

int QOR_UPL_OBJ_find_general_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData) {
  QOR_TRACE_ENTER("QOR_UPL_OBJ_find_general_objects");
  QOR_UPL_OBJ_gen_obj_data_t *pgen = pgenObjData;
  if (pgen->iItemIDField + pgen->iTypeField + pgen->iNameField + pgen->iCCNameField +
          pgen->iSCNameField ==
      0) {
    QOR_TRACE_LEAVE("QOR_UPL_OBJ_find_general_objects( No search fields )");
    return -2;
  }
  QOR_TRACE("ItemID [%d] RevID [%d] Type [%d] Name [%d] CC [%d] SC [%d]\n", pgen->iItemIDField,
            pgen->iRevIDField, pgen->iTypeField, pgen->iNameField, pgen->iCCNameField,
            pgen->iSCNameField);
  if (!search_cells_fit(pgen)) {
    QOR_TRACE_LEAVE("QOR_UPL_OBJ_find_general_objects( Cell too long )");
    return -1;
  }
  take_cell(pgen->szType, sizeof pgen->szType, pgen->iTypeField);
  take_cell(pgen->szName, sizeof pgen->szName, pgen->iNameField);
  take_cell(pgen->szOwner, sizeof pgen->szOwner, pgen->iOwnerField);
  take_cell(pgen->szGroup, sizeof pgen->szGroup, pgen->iGroupField);

  tag_t tCandidate = NULLTAG;
  if (filled_cell(pgen->iItemIDField) != nullptr) {
    find_item_of_record(pgen);
    tCandidate = pgen->idItem.RevTag != NULLTAG ? pgen->idItem.RevTag : pgen->idItem.ItemTag;
    if (pgen->otRequiredType == QOR_UPL_REL_REV && pgen->idItem.RevTag == NULLTAG) {
      if (pgen->iBuildLine)
        QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO REV FOUND", QOR_UPL_STORE_LIST);
      QOR_TRACE_LEAVE("QOR_UPL_OBJ_find_general_objects( No revision )");
      return -1;
    }
  }
  const char *pszCCName = context_cell(pgen->iCCNameField);
  const char *pszSCName = context_cell(pgen->iSCNameField);
  if (pszCCName != nullptr && pszSCName != nullptr) {
    int iStatus = find_contexts(pgen);
    QOR_TRACE_LEAVE("QOR_UPL_OBJ_find_general_objects( Contexts )");
    return iStatus;
  }

  int iStatus = 0;
  bool bNameSource = pszSCName != nullptr || pszCCName != nullptr || pgen->iNameField != 0;
  if (pgen->szType[0] == '\0' || !bNameSource) {
    if (tCandidate != NULLTAG) found_only(pgen, tCandidate);
  } else if (pgen->szName[0] == '\0') {
    qor_copy_text(pgen->szStatus, sizeof pgen->szStatus, "NO NAME DEFINED");
    QOR_TRACE_LEAVE("QOR_UPL_OBJ_find_general_objects( No name )");
    return -1;
  } else if (tCandidate == NULLTAG && filled_cell(pgen->iItemIDField) != nullptr) {
    /* the type and name are looked for below the item of the line's id:
    ** when no item has it, nothing is looked for elsewhere in its place */
    pgen->iObjectCount = 0;
  } else {
    if (tCandidate != NULLTAG) pgen->tOwningObject = tCandidate;
    if (pgen->iBuildLine) start_owned_row(pgen);
    iStatus = search_type_and_name(pgen);
    if (pgen->iObjectCount != 0) QOR_UPL_OBJ_get_first_object(pgen);
  }
  QOR_UPL_REL_set_object_type_enum(pgen);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---- the parent and child searches ---- */

/* What the parent and child searches take from the header and options. */
typedef struct owner_search_s {
  const int *piItemID, *piRevID, *piType, *piName, *piOwner, *piGroup, *piRelation;
  const QOR_UPL_REL_object_type_t *potRequired;
  bool bPresetsStay;             /* the caller's columns and owning relation stay */
  const char *pszItemNote;       /* when an item is required */
  char *const *ppszWsomType;     /* the default type */
  char *const *ppszRelationName; /* the owning relation's option */
  const tag_t *ptRelationType;
} owner_search_t;

static const owner_search_t sosParent = {
    &item_pos.ID,
    &rev_pos.ID,
    &rel_pos.ParentType,
    &rel_pos.ParentName,
    &rel_pos.ParentOwner,
    &rel_pos.ParentGroup,
    &rel_pos.ParentRelation,
    &rel_pos.otParentType,
    false,
    "PARENT IS ITEM",
    &gpszRelParentWsomType,
    &gpszParentRelationName,
    &gtParentRelType,
};
static const owner_search_t sosChild = {
    &fld_pos.ChildID,       &fld_pos.ChildRev,     &rel_pos.ChildType,
    &rel_pos.ChildName,     &rel_pos.ChildOwner,   &rel_pos.ChildGroup,
    &rel_pos.ChildRelation, &rel_pos.otChildType,  true,
    "CHILD IS ITEM",        &gpszRelChildWsomType, &gpszChildRelationName,
    &gtChildRelType,
};

/* A column of another mode that the child search takes, in this order,
** each overriding what came before when the header has it: the column it
** becomes, and the default type it brings (null: none). */
typedef struct child_column_s {
  const int *piColumn;
  int QOR_UPL_OBJ_gen_obj_data_t::*piField;
  char *const *ppszDefaultType;
} child_column_t;

static const child_column_t saChildColumns[] = {
    {&mfg_pos.SCType, &QOR_UPL_OBJ_gen_obj_data_t::iTypeField, nullptr},
    {&mfg_pos.CCType, &QOR_UPL_OBJ_gen_obj_data_t::iTypeField, nullptr},
    {&file_pos.DsetType, &QOR_UPL_OBJ_gen_obj_data_t::iTypeField, nullptr},
    {&form_pos.FormType, &QOR_UPL_OBJ_gen_obj_data_t::iTypeField, nullptr},
    {&file_pos.DsetName, &QOR_UPL_OBJ_gen_obj_data_t::iNameField, &gpszDatasetType},
    {&form_pos.FormName, &QOR_UPL_OBJ_gen_obj_data_t::iNameField, &gpszFormType},
    {&mfg_pos.SCName, &QOR_UPL_OBJ_gen_obj_data_t::iSCNameField, &gpszSCDefaultType},
    {&mfg_pos.CCName, &QOR_UPL_OBJ_gen_obj_data_t::iNameField, &gpszCCDefaultType},
    {&mfg_pos.CCName, &QOR_UPL_OBJ_gen_obj_data_t::iCCNameField, nullptr},
};

/* Copies an option's default type into the record's type; a text longer
** than the record's room is left out with an error of the line. */
static void take_default_type(QOR_UPL_OBJ_gen_obj_data_t *pgen, const char *pszType) {
  if (qor_is_empty(pszType) || !text_fits(pszType, sizeof pgen->szType, "Type")) return;
  qor_copy_text(pgen->szType, sizeof pgen->szType, pszType);
}

static void take_child_columns(QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  for (const child_column_t &column : saChildColumns) {
    if (*column.piColumn == 0) continue;
    pgen->*column.piField = *column.piColumn;
    if (column.ppszDefaultType != nullptr) take_default_type(pgen, *column.ppszDefaultType);
  }
}

/* Sets up the record for the parent or the child and runs the search. */
static int find_owner_objects(QOR_UPL_OBJ_gen_obj_data_t *pgen, const owner_search_t *pSearch) {
  int iSavedLatestRev = giUpdateLatestRev;
  if (pgen->iBuildLine == 1) QOR_UPL_clear_line();
  auto set_column = [pSearch](int *piField, const int *piFrom) {
    if (!pSearch->bPresetsStay || *piField == 0) *piField = *piFrom;
  };
  set_column(&pgen->iItemIDField, pSearch->piItemID);
  set_column(&pgen->iRevIDField, pSearch->piRevID);
  set_column(&pgen->iTypeField, pSearch->piType);
  set_column(&pgen->iNameField, pSearch->piName);
  pgen->iOwnerField = *pSearch->piOwner;
  pgen->iGroupField = *pSearch->piGroup;
  pgen->otRequiredType = *pSearch->potRequired;
  if (pgen->otRequiredType == QOR_UPL_REL_ITEM) {
    pgen->iRevIDField = 0;
    giUpdateLatestRev = 0;
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, pSearch->pszItemNote, QOR_UPL_STORE_REPLACE);
  }
  if (pgen->szType[0] == '\0') take_default_type(pgen, *pSearch->ppszWsomType);
  if (pSearch->bPresetsStay) take_child_columns(pgen);
  if (!pSearch->bPresetsStay || pgen->szOwningRelationType[0] == '\0') {
    int iStatus = QOR_UPL_REL_get_field_relation(
        *pSearch->piRelation, *pSearch->ppszRelationName, *pSearch->ptRelationType,
        pgen->szOwningRelationType, &pgen->tOwningRelationType);
    if (iStatus != 0) {
      giUpdateLatestRev = iSavedLatestRev;
      return iStatus;
    }
  }
  int iResult = QOR_UPL_OBJ_find_general_objects(pgen);
  giUpdateLatestRev = iSavedLatestRev;
  return iResult;
}

int QOR_UPL_OBJ_find_primary_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData) {
  QOR_TRACE_ENTER("QOR_UPL_OBJ_find_primary_objects");
  int iResult = find_owner_objects(pgenObjData, &sosParent);
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_OBJ_find_secondary_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData) {
  QOR_TRACE_ENTER("QOR_UPL_OBJ_find_secondary_objects");
  int iResult = find_owner_objects(pgenObjData, &sosChild);
  QOR_TRACE_LEAVE();
  return iResult;
}
