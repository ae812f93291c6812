/*
** The dataset-data record of a line, the dataset type with its memory of
** the last type found, the dataset id and revision, the details step of a
** dataset or of a form that a dataset holds, and the comparison of the
** line's detail columns with what a found dataset holds.
*/
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/upload_forms_engine.h"
#include "items/upload_items_engine.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_status_functions.h"
#include "relations/upload_relations_engine.h"
#include "upload_files_internal.h"
#include "velmora/ae.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"

/* True for a null text or one of blanks and tabs only. */
static bool is_blank(const char *pszText) {
  if (pszText == nullptr) return true;
  for (const char *p = pszText; *p != '\0'; p++)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

/* The line's cell of a column, "" when the header lacks it. */
static const char *cell_of(int iPosition) { return iPosition > 0 ? gaszFields[iPosition] : ""; }

/* Copies a value into its field; a value that does not fit is refused as an
** error of the line that names where it came from. */
static int take_value(char *pszField, size_t uSize, const char *pszValue, const char *pszSource) {
  size_t uLength = std::strlen(pszValue);
  if (uLength < uSize) {
    std::memcpy(pszField, pszValue, uLength + 1);
    return 0;
  }
  pszField[0] = '\0';
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The value of [%s] '%.40s...' is longer than %d characters!", pszSource, pszValue,
                (int)uSize - 1);
  QOR_UPL_store_error(gszErrorText);
  return -1;
}

/* One text of the record: its column, the option that stands in for a
** blank or missing cell (null: none), whether the cell is taken as it is,
** blank or not, and the most characters the value may have when that is
** fewer than the field holds (0: what the field holds). */
typedef struct data_field_s {
  const char *pszColumn;
  char *pszField;
  size_t uSize;
  int iPosition;
  const char *pszOptionName;
  const char *pszOption;
  int iTakeAsIs;
  size_t uMaxLength;
} data_field_t;

int qor_upl_files_get_dataset_data(QOR_DS_dataset_data_t *pdd) {
  QOR_TRACE_ENTER("qor_upl_files_get_dataset_data");
  const data_field_t aFields[] = {
      {"DsetID", pdd->DatasetID, sizeof pdd->DatasetID, file_pos.DsetID, nullptr, nullptr, 1, 0},
      {"DsetRev", pdd->DatasetRev, sizeof pdd->DatasetRev, file_pos.DsetRev, nullptr, nullptr, 1, 0},
      {"DsetName", pdd->DatasetName, sizeof pdd->DatasetName, file_pos.DsetName, nullptr, nullptr,
       1, 0},
      {"DsetType", pdd->DatasetType, sizeof pdd->DatasetType, file_pos.DsetType, nullptr, nullptr,
       1, 0},
      {"DsetDesc", pdd->DatasetDesc, sizeof pdd->DatasetDesc, file_pos.DsetDesc, nullptr, nullptr,
       0, 0},
      /* a reference name is refused when the dataset cannot hold it, so
      ** that nothing is made for a reference that cannot be added */
      {"FileRef", pdd->FileRefName, sizeof pdd->FileRefName, file_pos.FileRefName, "FILE REF NAME",
       gpszFileRefName, 0, AE_reference_size_c},
      {"FormRef", pdd->FormRefName, sizeof pdd->FormRefName, file_pos.FormRefName, "FORM REF NAME",
       gpszFormRefName, 0, AE_reference_size_c},
      {"File", pdd->FileName, sizeof pdd->FileName, file_pos.File, nullptr, nullptr, 0, 0},
      {"FormType", pdd->FormType, sizeof pdd->FormType, form_pos.FormType, "FORM TYPE",
       gpszFormType, 0, 0},
      {"FormName", pdd->FormName, sizeof pdd->FormName, form_pos.FormName, nullptr, nullptr, 0, 0},
      {"FormDesc", pdd->FormDesc, sizeof pdd->FormDesc, form_pos.FormDesc, nullptr, nullptr, 0, 0},
  };
  int iResult = 0;
  for (const data_field_t &field : aFields) {
    const char *pszCell = cell_of(field.iPosition);
    const char *pszValue = pszCell, *pszSource = field.pszColumn;
    if (!field.iTakeAsIs && (field.iPosition == 0 || is_blank(pszCell))) {
      pszValue = qor_text_or_empty(field.pszOption);
      pszSource = field.pszOptionName;
    }
    size_t uSize = field.uMaxLength != 0 && field.uMaxLength < field.uSize ? field.uMaxLength + 1
                                                                           : field.uSize;
    if (take_value(field.pszField, uSize, pszValue, pszSource) != 0) iResult = -1;
  }
  QOR_TRACE_LEAVE();
  return iResult;
}

void qor_upl_files_form_columns_given(std::vector<int> *pviPositions) {
  pviPositions->clear();
  for (int iPosition : {form_pos.FormName, form_pos.FormDesc, form_pos.FormType})
    if (iPosition > 0 && !is_blank(gaszFields[iPosition])) pviPositions->push_back(iPosition);
}

void QOR_UPL_FILES_add_dataset_columns_given(std::vector<int> *pviGiven, bool bAnyLine) {
  for (int iPosition :
       {file_pos.File, file_pos.DsetID, file_pos.DsetRev, file_pos.DsetName, file_pos.NewDsetName,
        file_pos.DsetDesc, file_pos.DsetType, file_pos.FileRefName, file_pos.FormRefName,
        file_pos.DsetOwner, file_pos.DsetGroup, file_pos.DsetCrtDate, file_pos.DsetModDate,
        file_pos.DsetModBy, file_pos.Volume})
    if (iPosition > 0 && (bAnyLine || gaszFields[iPosition][0] != '\0'))
      pviGiven->push_back(iPosition);
}

std::vector<int> qor_upl_files_file_columns_given(void) {
  std::vector<int> viGiven;
  for (int iPosition : {file_pos.FileRefName, file_pos.Volume})
    if (iPosition > 0 && !is_blank(gaszFields[iPosition])) viGiven.push_back(iPosition);
  return viGiven;
}

/* ---- the dataset type ---- */

/* The last type found: its name, type, tool and format. Empty at first and
** after a failed lookup, so that every line of a type that does not exist
** gets the lookup's error. */
typedef struct type_memory_s {
  char szTypeName[sizeof(((QOR_DS_dataset_data_t *)nullptr)->DatasetType)];
  tag_t tType, tTool;
  char szToolFormat[sizeof(((QOR_DS_dataset_data_t *)nullptr)->ToolFormat)];
} type_memory_t;

static type_memory_t sLastType;

void QOR_UPL_FILES_type_reset(void) { std::memset(&sLastType, 0, sizeof sLastType); }

int qor_upl_files_get_datasettype(QOR_DS_dataset_data_t *pdd) {
  QOR_TRACE_ENTER("qor_upl_files_get_datasettype");
  if (is_blank(pdd->DatasetType)) {
    if (take_value(pdd->DatasetType, sizeof pdd->DatasetType, qor_text_or_empty(gpszDatasetType),
                   "DATASET TYPE") != 0) {
      QOR_TRACE_LEAVE("qor_upl_files_get_datasettype( Type too long )");
      return -1;
    }
  }
  if (sLastType.szTypeName[0] != '\0' && std::strcmp(pdd->DatasetType, sLastType.szTypeName) == 0) {
    pdd->DSTypeTag = sLastType.tType;
    pdd->DSToolTag = sLastType.tTool;
    std::memcpy(pdd->ToolFormat, sLastType.szToolFormat, sizeof pdd->ToolFormat);
    QOR_TRACE_LEAVE("qor_upl_files_get_datasettype( Same type )");
    return 0;
  }
  sLastType.szTypeName[0] = '\0';
  int iStatus = QOR_DS_find_datasettype(pdd);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_DS_find_datasettype failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_files_get_datasettype( Lookup failed )");
    return iStatus;
  }
  std::memcpy(sLastType.szTypeName, pdd->DatasetType, sizeof sLastType.szTypeName);
  sLastType.tType = pdd->DSTypeTag;
  sLastType.tTool = pdd->DSToolTag;
  std::memcpy(sLastType.szToolFormat, pdd->ToolFormat, sizeof sLastType.szToolFormat);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- the dataset id and revision ---- */

/* Whether the dataset has the line's revision, and its id when the line
** gives one (a revision alone is compared by itself). */
static bool holds_id_rev(tag_t tDataset) {
  char *pszID = nullptr, *pszRev = nullptr;
  int iStatus = QOR_CALL(AE_ask_dataset_id_rev(tDataset, &pszID, &pszRev));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  const char *pszLineID = cell_of(file_pos.DsetID);
  bool bHolds = iStatus == 0 &&
                (pszLineID[0] == '\0' || std::strcmp(qor_text_or_empty(pszID), pszLineID) == 0) &&
                std::strcmp(qor_text_or_empty(pszRev), cell_of(file_pos.DsetRev)) == 0;
  MEM_free(pszID);
  MEM_free(pszRev);
  return bHolds;
}

int upl_files_set_dataset_id_rev(tag_t tDataset, int *piFieldsSet) {
  QOR_TRACE_ENTER("upl_files_set_dataset_id_rev");
  if (file_pos.DsetID == 0 || file_pos.DsetRev == 0 || gaszFields[file_pos.DsetID][0] == '\0') {
    /* a revision without an id is written nowhere: one the dataset lacks
    ** is refused (a new dataset was made with it) */
    if (cell_of(file_pos.DsetRev)[0] != '\0' && !holds_id_rev(tDataset)) {
      std::snprintf(gszErrorText, sizeof gszErrorText,
                    "No DsetID given: the value of DsetRev [%.128s] is ignored!",
                    cell_of(file_pos.DsetRev));
      QOR_UPL_store_error(gszErrorText);
      QOR_TRACE_LEAVE("upl_files_set_dataset_id_rev( Revision without id )");
      return -1;
    }
    QOR_TRACE_LEAVE("upl_files_set_dataset_id_rev( Nothing to set )");
    return 0;
  }
  const char *pszID = gaszFields[file_pos.DsetID], *pszRev = gaszFields[file_pos.DsetRev];
  if (pszRev[0] == '\0') {
    QOR_UPL_store_error("No Dataset Revision value specified");
    QOR_TRACE_LEAVE("upl_files_set_dataset_id_rev( No revision )");
    return -1;
  }
  char *pszCurrentID = nullptr, *pszCurrentRev = nullptr;
  int iAskStatus = QOR_CALL(AE_ask_dataset_id_rev(tDataset, &pszCurrentID, &pszCurrentRev));
  if (iAskStatus != 0)
    QOR_UPL_store_itk_errors(iAskStatus, "AE_ask_dataset_id_rev failed", __FILE__, __LINE__);
  bool bSame = std::strcmp(qor_text_or_empty(pszCurrentID), pszID) == 0 &&
               std::strcmp(qor_text_or_empty(pszCurrentRev), pszRev) == 0;
  MEM_free(pszCurrentID);
  MEM_free(pszCurrentRev);
  if (bSame) {
    QOR_TRACE_LEAVE("upl_files_set_dataset_id_rev( Same id and revision )");
    return 0;
  }
  int iSetStatus = QOR_CALL(AE_set_dataset_id_rev(tDataset, pszID, pszRev));
  if (iSetStatus != 0)
    QOR_UPL_store_itk_errors(iSetStatus, "AE_set_dataset_id_rev failed", __FILE__, __LINE__);
  else if (piFieldsSet != nullptr) (*piFieldsSet)++; /* a change the row and count report */
  QOR_TRACE_LEAVE();
  return iSetStatus != 0 ? iSetStatus : (iAskStatus != 0 ? -1 : 0);
}

/* ---- the details step ---- */

/* The dataset column when the header has it, else the item's. */
static int dataset_or_item(int iDatasetPosition, int iItemPosition) {
  return iDatasetPosition != 0 ? iDatasetPosition : iItemPosition;
}

/* Each pair: the dataset's own column, and the item column the details
** step reads when the header lacks it (the dataset has no Status column
** of its own). */
void qor_upl_files_tell_items_dataset_columns(void) {
  const int aaiPairs[][2] = {
      {file_pos.DsetDesc, item_pos.Desc},
      {file_pos.DsetOwner, item_pos.Owner},
      {file_pos.DsetGroup, item_pos.Group},
      {file_pos.DsetModBy, item_pos.LastModBy},
      {file_pos.DsetCrtDate, item_pos.CrtDate},
      {file_pos.DsetModDate, item_pos.ModDate},
      {0, fld_pos.Status},
  };
  QOR_UPL_ITEMS_plain_columns_taken_in_place(aaiPairs, (int)(sizeof aaiPairs / sizeof aaiPairs[0]));
}

/* A dataset saves in place, a form by its own save. */
static int save_in_place(tag_t tObject, tag_t tDataset) {
  return tDataset != NULLTAG ? QOR_CALL(AE_save_myself(tObject)) : QOR_CALL(AOM_save(tObject));
}

int qor_upl_files_set_sys_details(tag_t tParent, tag_t tDataset, tag_t tForm, int *piFieldsSet) {
  QOR_TRACE_ENTER("qor_upl_files_set_sys_details");
  tag_t tObject = tDataset != NULLTAG ? tDataset : tForm;
  QOR_UPL_sys_data_t sysData;
  init_object_system_data(&sysData);
  sysData.OwnerFld = dataset_or_item(file_pos.DsetOwner, item_pos.Owner);
  sysData.GroupFld = dataset_or_item(file_pos.DsetGroup, item_pos.Group);
  sysData.CrtDateFld = dataset_or_item(file_pos.DsetCrtDate, item_pos.CrtDate);
  sysData.ModDateFld = dataset_or_item(file_pos.DsetModDate, item_pos.ModDate);
  sysData.ModByFld = dataset_or_item(file_pos.DsetModBy, item_pos.LastModBy);
  sysData.StatusFld = fld_pos.Status;

  QOR_lock_scope_t lock(tObject);
  int iStatus = QOR_CALL(AOM_refresh(tObject, TRUE));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AOM_refresh with lock failed", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_files_set_sys_details( Lock failed )");
    return iStatus;
  }
  lock.lLocked = TRUE;
  int iFailed = 0;
  const char *pszDesc = cell_of(dataset_or_item(file_pos.DsetDesc, item_pos.Desc));
  if (pszDesc[0] != '\0') {
    if (QOR_CALL(WSOM_set_description(tObject, pszDesc)) != 0) {
      QOR_UPL_store_itk_errors(giLastRetCode, "WSOM_set_description failed", __FILE__, __LINE__);
      iFailed++;
    } else {
      (*piFieldsSet)++;
    }
  }
  const char *pszNewName = cell_of(file_pos.NewDsetName);
  if (pszNewName[0] != '\0') {
    if (QOR_CALL(WSOM_set_name(tObject, pszNewName)) != 0) {
      QOR_UPL_store_itk_errors(giLastRetCode, "WSOM_set_name failed", __FILE__, __LINE__);
      iFailed++;
    } else {
      (*piFieldsSet)++;
      char szNote[QOR_UPL_COLUMN_SIZE];
      std::snprintf(szNote, sizeof szNote, "DS Name -> %s", pszNewName);
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
    }
  }
  if (tDataset != NULLTAG && upl_files_set_dataset_id_rev(tObject, piFieldsSet) != 0) iFailed++;
  save_in_place(tObject, tDataset); /* what the later steps need stored; its failure shows below */
  if (set_object_system_data(tObject, &sysData, piFieldsSet) != 0) iFailed++;
  if (giOwnerSet == 0 && giSetOwnerByParent && tParent != NULLTAG &&
      rel_pos.otParentType != QOR_UPL_REL_NONE) {
    if (set_owner_by_object(tParent, tObject) != 0) iFailed++;
    else (*piFieldsSet)++;
  }
  const char *pszCode = tDataset != NULLTAG ? "DSET" : "FORM";
  if (QOR_UPL_process_general_properties(pszCode, tObject, tParent, 0) != 0) iFailed++;
  else *piFieldsSet += QOR_UPL_count_general_properties(pszCode, tObject); /* each column written */
  if (save_in_place(tObject, tDataset) != 0) {
    QOR_UPL_store_itk_errors(giLastRetCode, "AE_save_myself failed", __FILE__, __LINE__);
    iFailed++;
  }
  lock.release();
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* ---- the details a found dataset holds ---- */

/* Adds the column's name to the list. */
static void add_column_name(std::string *psNames, int iPosition) {
  *psNames += (psNames->empty() ? "" : ", ") + std::string(gaszFieldNames[iPosition]);
}

void qor_upl_files_details_not_held(tag_t tDataset, std::string *psNames) {
  QOR_TRACE_ENTER("qor_upl_files_details_not_held");
  /* the columns the details step writes, each with how its value is held */
  const QOR_UPL_held_column_t aColumns[] = {
      {dataset_or_item(file_pos.DsetDesc, item_pos.Desc), AOM_ask_value_string, "object_desc"},
      {file_pos.NewDsetName, AOM_ask_value_string, "object_name"},
      {dataset_or_item(file_pos.DsetOwner, item_pos.Owner), AOM_UIF_ask_value, "owning_user"},
      {dataset_or_item(file_pos.DsetGroup, item_pos.Group), AOM_UIF_ask_value, "owning_group"},
      {dataset_or_item(file_pos.DsetModBy, item_pos.LastModBy), AOM_UIF_ask_value,
       "last_mod_user"},
      {dataset_or_item(file_pos.DsetCrtDate, item_pos.CrtDate), nullptr, "creation_date"},
      {dataset_or_item(file_pos.DsetModDate, item_pos.ModDate), nullptr, "last_mod_date"},
  };
  std::vector<int> aiNotHeld;
  QOR_UPL_add_columns_not_held(tDataset, aColumns, (int)(sizeof aColumns / sizeof aColumns[0]),
                               &aiNotHeld);
  if (file_pos.DsetID != 0 && file_pos.DsetRev != 0 && cell_of(file_pos.DsetID)[0] != '\0' &&
      !holds_id_rev(tDataset)) {
    aiNotHeld.push_back(file_pos.DsetID);
    aiNotHeld.push_back(file_pos.DsetRev);
  }
  /* a revision without an id is written nowhere: one the dataset lacks is refused */
  if (cell_of(file_pos.DsetID)[0] == '\0' && cell_of(file_pos.DsetRev)[0] != '\0' &&
      !holds_id_rev(tDataset))
    aiNotHeld.push_back(file_pos.DsetRev);
  if (cell_of(fld_pos.Status)[0] != '\0' &&
      !QOR_UPL_holds_status(tDataset, cell_of(fld_pos.Status)))
    aiNotHeld.push_back(fld_pos.Status);
  int aiProps[QOR_UPL_MAX_FIELDS];
  int iProps = QOR_UPL_differing_general_properties("DSET", tDataset, aiProps, QOR_UPL_MAX_FIELDS);
  aiNotHeld.insert(aiNotHeld.end(), aiProps, aiProps + iProps);
  std::sort(aiNotHeld.begin(), aiNotHeld.end());
  aiNotHeld.erase(std::unique(aiNotHeld.begin(), aiNotHeld.end()), aiNotHeld.end());
  for (int iPosition : aiNotHeld) add_column_name(psNames, iPosition);
  QOR_TRACE_LEAVE();
}
