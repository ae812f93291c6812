/*
** The general object finder: the record through which the relations, pom,
** BOM attachment and manufacturing code find any object a data line names,
** the kinds of found objects, the walk over them, the item and revision
** lookups by cells and by .KEY columns, the workspace search and the two
** PUID lookups: the low part of the finder, below the engines that use it.
** The search driver and the parent and child searches are in
** finder/upload_finder_search.cpp, above the engines whose columns they
** read.
**
** A record belongs to its user; the operations here change only the record
** they are given and, when its iBuildLine is set, the current output row.
** Failures are recorded as errors of the line, never as "nothing found".
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "qor_lib_lists.h"
#include "qor_lib_pom_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "relations/upload_relations_engine.h"
#include "upload_relations_internal.h"
#include "velmora/ae.h"
#include "velmora/mem.h"
#include "velmora/sa.h"
#include "velmora/wsom.h"

/* ---- the record ---- */

void QOR_UPL_OBJ_init_structure(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData) {
  QOR_TRACE_ENTER("QOR_UPL_OBJ_init_structure");
  QOR_UPL_OBJ_gen_obj_data_t *pgen = pgenObjData;
  pgen->iItemIDField = pgen->iRevIDField = pgen->iTypeField = pgen->iNameField = 0;
  pgen->iCCNameField = pgen->iSCNameField = pgen->iOwnerField = pgen->iGroupField = 0;
  pgen->szType[0] = pgen->szName[0] = pgen->szItemID[0] = pgen->szRevID[0] = '\0';
  pgen->iObjectIndex = 0;
  pgen->iObjectCount = -1;
  pgen->ptObjects = nullptr;
  pgen->bListLinks = false;
  pgen->ptLinks = nullptr;
  pgen->szOwningRelationType[0] = '\0';
  pgen->tOwningRelationType = pgen->tOwningObject = NULLTAG;
  init_item_data(&pgen->idItem);
  pgen->otParentType = QOR_UPL_REL_NONE;
  pgen->tObject = NULLTAG;
  pgen->szObjectType[0] = pgen->szObjectName[0] = '\0';
  pgen->otRequiredType = pgen->otObjectType = QOR_UPL_REL_NONE;
  pgen->szStatus[0] = '\0';
  pgen->iBuildLine = 1;
  pgen->szOwner[0] = pgen->szGroup[0] = '\0';
  pgen->madeItem.tItem = pgen->madeItem.tRev = NULLTAG;
  QOR_UPL_item_fields_data_t *pifd = &pgen->ifdItemFieldsData;
  QOR_UPL_ITEMS_init_item_fields_data(pifd);
  pifd->pidItem = &pgen->idItem;
  pifd->coOptions.iKeyFieldsCount = pifd->iKeyFieldsCount;
  pifd->coOptions.piKeyFieldIDs = pifd->piKeyFieldIDs;
  QOR_TRACE_LEAVE();
}

/* The classes that give a kind, tested in this order: the first the
** object's class is or descends from wins. */
static const struct {
  const char *pszClass;
  QOR_UPL_REL_object_type_t otKind;
} saObjectKinds[] = {
    {"Item", QOR_UPL_REL_ITEM}, {"ItemRevision", QOR_UPL_REL_REV}, {"Dataset", QOR_UPL_REL_DATASET},
    {"Form", QOR_UPL_REL_FORM}, {"Folder", QOR_UPL_REL_FOLDER},
};

void QOR_UPL_REL_set_object_type_enum(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData) {
  pgenObjData->otObjectType = QOR_UPL_REL_OTHER;
  if (pgenObjData->tObject != NULLTAG) {
    for (const auto &kind : saObjectKinds) {
      if (QOR_UPL_is_descended_from(pgenObjData->tObject, kind.pszClass)) {
        QOR_TRACE("QOR_UPL_REL_set_object_type_enum: %s\n", kind.pszClass);
        pgenObjData->otObjectType = kind.otKind;
        return;
      }
    }
  }
  QOR_TRACE("QOR_UPL_REL_set_object_type_enum: Other\n");
}

/* ---- the walk over the found objects ---- */

int QOR_UPL_OBJ_get_next_object(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData) {
  QOR_UPL_OBJ_gen_obj_data_t *pgen = pgenObjData;
  pgen->iObjectIndex++;
  QOR_TRACE("Current index = [%d] of [%d]\n", pgen->iObjectIndex + 1, pgen->iObjectCount);
  if (pgen->iObjectIndex + 1 > pgen->iObjectCount || pgen->iObjectIndex < 0) {
    QOR_TRACE("Gone past last object [%d]\n", pgen->iObjectIndex);
    pgen->tObject = NULLTAG;
    pgen->odData.tObject = NULLTAG;
    QOR_UPL_init_object_data(&pgen->odData);
  } else {
    pgen->tObject = pgen->ptObjects[pgen->iObjectIndex];
    pgen->odData.tObject = pgen->tObject;
    QOR_UPL_init_object_data(&pgen->odData);
    QOR_UPL_get_object_data(&pgen->odData, pgen->iBuildLine);
    qor_copy_text(pgen->szObjectType, sizeof pgen->szObjectType, pgen->odData.szType);
    qor_copy_text(pgen->szObjectName, sizeof pgen->szObjectName, pgen->odData.szName);
    qor_copy_text(pgen->szItemID, sizeof pgen->szItemID, pgen->odData.szItemID);
    qor_copy_text(pgen->szRevID, sizeof pgen->szRevID, pgen->odData.szRevID);
  }
  QOR_UPL_REL_set_object_type_enum(pgen);
  return 0;
}

int QOR_UPL_OBJ_get_first_object(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData) {
  pgenObjData->iObjectIndex = -1;
  return QOR_UPL_OBJ_get_next_object(pgenObjData);
}

int QOR_UPL_OBJ_get_object_by_index(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData, int iIndex) {
  pgenObjData->iObjectIndex = iIndex - 1;
  return QOR_UPL_OBJ_get_next_object(pgenObjData);
}

/* ---- items and revisions ---- */

/* What the item lookups write into the row: the type, the name and the
** status words, each replacing the last. */
static void store_item_row(const QOR_UPL_item_data_t *pidItem, const char *pszItemWord,
                           const char *pszRevWord, const char *pszRevNotFound,
                           const char *pszItemNotFound) {
  if (pidItem->ItemTag == NULLTAG) {
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pidItem->ItemID, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszItemNotFound, QOR_UPL_STORE_REPLACE);
    return;
  }
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pidItem->ItemType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszItemWord, QOR_UPL_STORE_REPLACE);
  if (pidItem->RevTag == NULLTAG && pidItem->RevID[0] == '\0') {
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pidItem->ItemID, QOR_UPL_STORE_REPLACE);
    return;
  }
  char szName[2 * QOR_UPL_ITEM_TEXT_SIZE + 4];
  std::snprintf(szName, sizeof szName, "%s / %s", pidItem->ItemID, pidItem->RevID);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, szName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pidItem->RevTag != NULLTAG ? pszRevWord : pszRevNotFound,
                       QOR_UPL_STORE_REPLACE);
}

/* A word of the item search's row with the record's label in it: the
** text before, the label and the word, each non-empty one after a blank
** ("SAME PARENT ITEM", "CHILD REV FOUND"); an empty label leaves the word
** as it stands ("SAME ITEM", "REV FOUND"). */
static void labelled_word(char *pszWord, size_t iSize, const char *pszBefore,
                          const char *pszLabel, const char *pszWordText) {
  std::string sWord;
  for (const char *pszPart : {pszBefore, pszLabel, pszWordText}) {
    if (pszPart[0] == '\0') continue;
    if (!sWord.empty()) sWord += ' ';
    sWord += pszPart;
  }
  qor_copy_text(pszWord, iSize, sWord.c_str());
}

/* The cell of the column, "" for none; a cell longer than iMax characters
** is an error of the line and gives null. */
static const char *bounded_cell(int iColumn, size_t iMax, const char *pszWhat) {
  if (iColumn <= 0) return "";
  const char *pszCell = gaszFields[iColumn];
  if (std::strlen(pszCell) <= iMax) return pszCell;
  char szError[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szError, sizeof szError, "%s '%.64s...' is longer than %d characters!", pszWhat,
                pszCell, (int)iMax);
  QOR_UPL_store_error(szError);
  return nullptr;
}

int QOR_UPL_OBJ_find_item_rev(QOR_UPL_item_data_t *pidItem, int iItemIDField, int iRevIDField,
                              char *pszStatus, int iBuildLine) {
  QOR_TRACE_ENTER("QOR_UPL_OBJ_find_item_rev");
  if (iItemIDField == 0 || gaszFields[iItemIDField][0] == '\0') {
    QOR_TRACE("No Item ID Field or value!\n");
    QOR_TRACE_LEAVE();
    return 0;
  }
  const char *pszItemID = bounded_cell(iItemIDField, QOR_UPL_ITEM_TEXT_SIZE - 1, "Item ID");
  const char *pszRevID = bounded_cell(iRevIDField, QOR_UPL_ITEM_TEXT_SIZE - 1, "Revision ID");
  if (pszItemID == nullptr || pszRevID == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_OBJ_find_item_rev( Id too long )");
    return 0;
  }
  qor_copy_text(pidItem->ItemID, sizeof pidItem->ItemID, pszItemID);
  qor_copy_text(pidItem->RevID, sizeof pidItem->RevID, pszRevID);
  QOR_UPL_get_existing_item_data(pidItem, nullptr, pszStatus);
  QOR_TRACE("Status = [%s]\n", pszStatus);
  if (iBuildLine)
    store_item_row(pidItem, "ITEM FOUND", "REV FOUND", "REV NOT FOUND", "ITEM NOT FOUND");
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_OBJ_find_item_rev_inc_keys(QOR_UPL_item_fields_data_t *pifdItemFieldsData) {
  QOR_TRACE_ENTER("QOR_UPL_OBJ_find_item_rev_inc_keys");
  QOR_UPL_item_fields_data_t *pifd = pifdItemFieldsData;
  /* a record the last line found no item for holds no item to share, and
  ** may hold ids and a type its failed creation left: it starts from the
  ** line's own cells, as for another item */
  if (pifd->pidItem->ItemTag == NULLTAG) {
    init_item_data(pifd->pidItem);
    initialise_item_data_values(pifd->pidItem, pifd->coOptions.ItemIDField,
                                pifd->coOptions.RevIDField);
  }
  QOR_UPL_ITEMS_is_same_item_and_rev(pifd);
  /* what this lookup makes (CREATE ITEMS), and nothing an earlier one made */
  giNewItem = giNewRev = 0;
  if (!(pifd->iSameItem && pifd->iSameRev)) {
    QOR_UPL_get_existing_item_data_inc_keys(pifd, nullptr);
    QOR_TRACE("Status = [%s]\n", pifd->szStatus);
  }
  if (pifd->coOptions.ItemIDField > 0) QOR_UPL_store_field_value(pifd->coOptions.ItemIDField);
  if (pifd->coOptions.RevIDField > 0) QOR_UPL_store_field_value(pifd->coOptions.RevIDField);
  if (pifd->iStoreColumns) {
    char szItem[QOR_UPL_ITEM_KIND_SIZE + 16], szRev[QOR_UPL_ITEM_KIND_SIZE + 16];
    char szRevNotFound[QOR_UPL_ITEM_KIND_SIZE + 16], szItemNotFound[QOR_UPL_ITEM_KIND_SIZE + 16];
    /* a new item's row ends with the item's word: its first revision came with it */
    const char *pszItemKind = pifd->osfItem.szKind, *pszRevKind = pifd->osfRev.szKind;
    if (pifd->iSameItem)
      labelled_word(szItem, sizeof szItem, "SAME", pszItemKind, "ITEM");
    else if (giNewItem)
      labelled_word(szItem, sizeof szItem, "", pszItemKind, "ITEM CREATED");
    else
      labelled_word(szItem, sizeof szItem, "", pszItemKind, "ITEM FOUND");
    if (pifd->iSameRev)
      labelled_word(szRev, sizeof szRev, "SAME", pszRevKind, "REV");
    else if (giNewItem)
      qor_copy_text(szRev, sizeof szRev, szItem);
    else if (giNewRev)
      labelled_word(szRev, sizeof szRev, "", pszRevKind, "REV CREATED");
    else
      labelled_word(szRev, sizeof szRev, "", pszRevKind, "REV FOUND");
    labelled_word(szRevNotFound, sizeof szRevNotFound, "", pszRevKind, "REV NOT FOUND");
    labelled_word(szItemNotFound, sizeof szItemNotFound, "", pszItemKind, "ITEM NOT FOUND");
    store_item_row(pifd->pidItem, szItem, szRev, szRevNotFound, szItemNotFound);
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- the workspace search ---- */

/* The user (group) of a name as a search criterion; a name that gives none
** is an error of the line and a non-zero status. */
typedef int (*find_by_name_fn_t)(const char *pszName, tag_t *ptFound);

static int search_criterion(find_by_name_fn_t fnFind, const char *pszName, const char *pszWhat,
                            const char *pszPlatformText, int iNotFoundCode, tag_t *ptCriterion) {
  *ptCriterion = NULLTAG;
  int iStatus = QOR_CALL(fnFind(pszName, ptCriterion));
  if (iStatus == 0 && *ptCriterion != NULLTAG) return 0;
  char szError[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szError, sizeof szError, "Invalid owning %s name '%s'! ", pszWhat, pszName);
  QOR_UPL_store_error(szError);
  QOR_UPL_store_itk_errors(iStatus != 0 ? iStatus : iNotFoundCode, pszPlatformText, __FILE__,
                           __LINE__);
  return iStatus != 0 ? iStatus : iNotFoundCode;
}

/* Found datasets as their current versions, each once: several versions of
** one dataset are one object. The list stays when nothing repeats. */
static int collapse_dataset_versions(int *piCount, tag_t **pptObjects) {
  int iUnique = 0, iStatus = 0;
  tag_t *ptUnique = nullptr;
  for (int i = 0; i < *piCount && iStatus == 0; i++) {
    tag_t tCurrent = NULLTAG;
    iStatus = QOR_CALL(AE_ask_dataset_at((*pptObjects)[i], 0, &tCurrent));
    if (iStatus == 0) QOR_LST_add_unique_tag(&tCurrent, 1, &ptUnique, &iUnique);
  }
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AE_ask_dataset_at failed!", __FILE__, __LINE__);
    MEM_free(ptUnique);
    MEM_free(*pptObjects);
    *pptObjects = nullptr;
    *piCount = 0;
    return iStatus;
  }
  if (iUnique == *piCount) {
    MEM_free(ptUnique);
    return 0;
  }
  MEM_free(*pptObjects);
  *pptObjects = ptUnique;
  *piCount = iUnique;
  return 0;
}

/* A criterion text: "*" stands for any type or name, as in the listings
** under an owning object, and so restricts nothing. */
static const char *any_or_text(const char *pszText) {
  return pszText == nullptr || std::strcmp(pszText, "*") == 0 ? "" : pszText;
}

int QOR_UPL_OBJ_find_wsom_objects(const char *pszObjectType, const char *pszObjectName,
                                  const char *pszObjectOwner, const char *pszObjectGroup,
                                  int *piCount, tag_t **pptObjects) {
  QOR_TRACE_ENTER("QOR_UPL_OBJ_find_wsom_objects");
  *piCount = 0;
  *pptObjects = nullptr;
  WSOM_search_criteria_t wsoData;
  WSOM_clear_search_criteria(&wsoData);
  qor_copy_text(wsoData.object_type, sizeof wsoData.object_type, any_or_text(pszObjectType));
  qor_copy_text(wsoData.name, sizeof wsoData.name, any_or_text(pszObjectName));
  int iStatus = 0;
  if (!qor_is_empty(pszObjectOwner))
    iStatus = search_criterion(SA_find_user, pszObjectOwner, "user", "Invalid user name!",
                               QOR_UPL_USER_NOT_FOUND, &wsoData.owner);
  if (iStatus == 0 && !qor_is_empty(pszObjectGroup))
    iStatus = search_criterion(SA_find_group, pszObjectGroup, "group", "Invalid group name!",
                               QOR_UPL_GROUP_NOT_FOUND, &wsoData.group);
  if (iStatus != 0) {
    /* without the criterion, objects of anyone would be found */
    QOR_TRACE_LEAVE("QOR_UPL_OBJ_find_wsom_objects( Bad owner or group )");
    return iStatus;
  }
  iStatus = QOR_CALL(WSOM_search(wsoData, piCount, pptObjects));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "WSOM_search failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_OBJ_find_wsom_objects( Search failed )");
    return iStatus;
  }
  QOR_TRACE("Found [%d] objects.\n", *piCount);
  if (*piCount > 0 && QOR_UPL_is_descended_from((*pptObjects)[0], "Dataset"))
    iStatus = collapse_dataset_versions(piCount, pptObjects);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---- the two PUID lookups ---- */

/* What tells the parent lookup from the child lookup. */
typedef struct puid_lookup_s {
  const int *piPUIDColumn;
  const int *piClassColumn;
  const char *pszTypeShown; /* put in the type column at the start; null: none */
  const char *pszNoObject;  /* the PUID gives no object */
  const char *pszWhose;     /* "Parent", "Child": whose class does not match */
  int iFolderKind;          /* a folder, or none, becomes the current kind */
} puid_lookup_t;

static const puid_lookup_t spuParent = {
    &rel_pos.ParentPUID,
    &rel_pos.ParentClass,
    "???",
    "Failed to get object from parent PUID!",
    "Parent",
    1,
};
static const puid_lookup_t spuChild = {
    &rel_pos.ChildPUID,
    &rel_pos.ChildClass,
    nullptr,
    "Failed to get object from child PUID!",
    "Child",
    0,
};

/* The class cell's check of the object: "X..." X or below, "X" exactly X.
** A mismatch is an error of the line and "Wrong class"; 0 when it holds. */
static int check_puid_class(const puid_lookup_t *pLookup, tag_t tObject, const char *pszClass) {
  const char *pszCell = *pLookup->piClassColumn != 0 ? gaszFields[*pLookup->piClassColumn] : "";
  if (pszCell[0] == '\0') return 0;
  QOR_TRACE("Validate object class '%s' against supplied class '%s'\n", pszClass, pszCell);
  char szError[QOR_UPL_ERROR_TEXT_SIZE] = "";
  const char *pszDots = std::strstr(pszCell, "...");
  if (pszDots != nullptr) {
    std::string sBase(pszCell, (size_t)(pszDots - pszCell));
    if (!QOR_POM_is_descended_from(tObject, sBase.c_str()))
      std::snprintf(szError, sizeof szError, "%s's class is not descended from '%.128s'",
                    pLookup->pszWhose, sBase.c_str());
  } else if (std::strcmp(pszCell, pszClass) != 0) {
    std::snprintf(szError, sizeof szError, "%s is not of class '%.128s'", pLookup->pszWhose,
                  pszCell);
  }
  if (szError[0] == '\0') return 0;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "Wrong class", QOR_UPL_STORE_LIST);
  QOR_UPL_store_error(szError);
  return -1;
}

/* The object's name and type in the row (a failed query is traced and
** leaves its column), and its class and PUID in the notes. */
static void store_puid_row(tag_t tObject, const char *pszClass, const char *pszPUID) {
  char szText[WSO_name_size_c + 1] = "";
  if (QOR_CALL(WSOM_ask_name(tObject, szText)) == 0)
    QOR_UPL_store_column(QOR_UPL_COL_NAME, szText, QOR_UPL_STORE_REPLACE);
  szText[0] = '\0';
  if (QOR_CALL(WSOM_ask_object_type(tObject, szText)) == 0)
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, szText, QOR_UPL_STORE_REPLACE);
  char szNote[QOR_UPL_COLUMN_SIZE];
  std::snprintf(szNote, sizeof szNote, "%s (%.200s)", pszClass, pszPUID);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
}

static int find_object_by_puid(QOR_UPL_OBJ_gen_obj_data_t *pgen, const puid_lookup_t *pLookup) {
  const char *pszPUID = *pLookup->piPUIDColumn != 0 ? gaszFields[*pLookup->piPUIDColumn] : "";
  if (pgen->iBuildLine == 1) QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszPUID, QOR_UPL_STORE_REPLACE);
  if (pLookup->pszTypeShown != nullptr)
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pLookup->pszTypeShown, QOR_UPL_STORE_REPLACE);
  tag_t tObject = NULLTAG;
  char *pszClass = nullptr;
  int iStatus = QOR_POM_get_object_from_puid(pszPUID, &tObject, &pszClass);
  if (iStatus != 0 || tObject == NULLTAG) {
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, pLookup->pszNoObject, __FILE__, __LINE__);
    } else {
      QOR_UPL_store_error(pLookup->pszNoObject);
    }
    QOR_FREE(pszClass);
    return -1;
  }
  int iResult = check_puid_class(pLookup, tObject, qor_text_or_empty(pszClass));
  store_puid_row(tObject, qor_text_or_empty(pszClass), pszPUID);
  QOR_FREE(pszClass);
  if (iResult != 0) return -1;
  pgen->ptObjects = static_cast<tag_t *>(MEM_alloc((int)sizeof(tag_t)));
  pgen->ptObjects[0] = tObject;
  pgen->iObjectCount = 1;
  pgen->tObject = tObject;
  /* the parent's kind is this line's: a folder, or none (whatever an
  ** earlier line's parent was) */
  if (pLookup->iFolderKind)
    pgen->otObjectType =
        QOR_POM_is_descended_from(tObject, "Folder") ? QOR_UPL_REL_FOLDER : QOR_UPL_REL_NONE;
  return 0;
}

int QOR_UPL_OBJ_find_primary_object_by_puid(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData) {
  QOR_TRACE_ENTER("QOR_UPL_OBJ_find_primary_object_by_puid");
  int iResult = find_object_by_puid(pgenObjData, &spuParent);
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_OBJ_find_secondary_object_by_puid(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData) {
  QOR_TRACE_ENTER("QOR_UPL_OBJ_find_secondary_object_by_puid");
  int iResult = find_object_by_puid(pgenObjData, &spuChild);
  QOR_TRACE_LEAVE();
  return iResult;
}
