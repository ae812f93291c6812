/*
** Datasets: the settings and columns of the datasets mode, the action flags
** of a dataset line, and the dataset driver (QOR_UPL_FILES_get_dataset)
** that finds, creates, updates or versions a line's dataset under its
** parent and imports the line's file and form as references; the datasets
** mode, the items layer's per-object step and the manufacturing mode run
** it.
**
** State written here, process-wide for the run: the option settings and
** file_pos (defined here, filled by the module's callbacks in
** upload_files.cpp), gdaDSActions (set per request), giSameDataset and
** giImportFiles (per request), and the memory of the last request's
** dataset (sReuse), which lines with the same keys reuse, forgotten at the
** start of a run with the other companions' memories
** (QOR_UPL_FILES_reset_run_state); per line, the datasets mode's line
** state (sDatasetsLine): what the search for items by name made for the
** line's datasets, taken away again when the line fails.
*/
#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/upload_files_internal.h"
#include "folders/upload_folders_engine.h"
#include "items/upload_items_engine.h"
#include "qor_lib_pom_searches.h"
#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_batch.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "velmora/ae.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/grm.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/wsom.h"

QOR_UPL_file_pos_t file_pos;
QOR_UPL_FILES_ds_actions_t gdaDSActions = {1, 0, 0, 0, 1, 0, 1, 0, 0};

int giCreateDataset = 0;
int giCreateNewDatasetVersion = 0;
char *gpszDatasetType = nullptr;
int giDuplicateDatasetNames = 0;
int giDatasetCheckIn = 0;
int giDatasetCheckOut = 0;
int giDatasetCancelCheckOut = 0;
char *gpszDatasetCheckInOutReason = nullptr;
char *gpszFileRefName = nullptr;
char *gpszFormRefName = nullptr;
char *gpszUpdateFileRefName = nullptr;
int giUpdateFileRefName = 0;
char *gpszUpdateFormRefName = nullptr;
int giUpdateFormRefName = 0;
char *gpszFileRefReplaceOption = nullptr;
char *gpszFormRefReplaceOption = nullptr;

int giSameDataset = 0;
int giImportFiles = 0;

void QOR_UPL_FILES_init_dataset_data(QOR_UPL_FILES_dataset_data_t *pRequest) {
  pRequest->CreateDataset = giCreateDataset;
  pRequest->UpdateDataset = giUpdateDataset;
  pRequest->DatasetCreated = 0;
  pRequest->pszDatasetName = nullptr;
  pRequest->pszDatasetType = nullptr;
  pRequest->tDataset = NULLTAG;
  pRequest->tParent = NULLTAG;
  pRequest->pszUpdateOption = nullptr;
  pRequest->iMarkWork = 0;
  pRequest->iLastObjectOfLine = 0;
  pRequest->iFormColumnsOfLine = 0;
  pRequest->iFolderCellIsDataset = 0;
  pRequest->iOnlyTryRemove = 0;
  pRequest->iRemoveRefused = 0;
}

/* ---- reference actions ---- */

/* What each reference update code asks of a reference step: remove the
** old references, add the new one, keep an existing one of the name. Each
** step starts from its own code, so that one step's choice never carries
** over to the next. */
typedef struct ref_action_s {
  int iCode;
  int iRemoveRef, iAddRef, iLeaveRef;
} ref_action_t;

static const ref_action_t saRefActions[] = {
    {0, 0, 1, 0},
    {QOR_UPL_NEW_REF, 0, 1, 1},
    {QOR_UPL_ADD_REF, 0, 1, 0},
    {QOR_UPL_REPLACE_REF, 1, 1, 0},
};

static void qor_upl_files_trace_ref_option(void) {
  QOR_TRACE("CreateDataset = [%d]\n", gdaDSActions.CreateDataset);
  QOR_TRACE("UpdateDataset = [%d]\n", gdaDSActions.UpdateDataset);
  QOR_TRACE("ReviseDataset = [%d]\n", gdaDSActions.ReviseDataset);
  QOR_TRACE("AttachDataset = [%d]\n", gdaDSActions.AttachDataset);
  QOR_TRACE("NewDataset    = [%d]\n", gdaDSActions.NewDataset);
  QOR_TRACE("NewVersion    = [%d]\n", gdaDSActions.NewVersion);
  QOR_TRACE("RemoveRef     = [%d]\n", gdaDSActions.RemoveRef);
  QOR_TRACE("AddRef        = [%d]\n", gdaDSActions.AddRef);
  QOR_TRACE("LeaveRef      = [%d]\n", gdaDSActions.LeaveRef);
}

void qor_upl_files_check_ref_option(int iOption) {
  const ref_action_t *pAction = &saRefActions[0];
  for (const ref_action_t &action : saRefActions)
    if (action.iCode == iOption) pAction = &action;
  gdaDSActions.RemoveRef = pAction->iRemoveRef;
  gdaDSActions.AddRef = pAction->iAddRef;
  gdaDSActions.LeaveRef = pAction->iLeaveRef;
  /* a new dataset has nothing to replace; one that may not be updated
  ** gets nothing */
  if (gdaDSActions.NewDataset == 1) {
    gdaDSActions.RemoveRef = 0;
    gdaDSActions.AddRef = 1;
  } else if (giUpdateDataset == 0) {
    gdaDSActions.RemoveRef = 0;
    gdaDSActions.AddRef = 0;
  }
  qor_upl_files_trace_ref_option();
}

/* ---- the dataset driver ---- */

/* The last dataset request: its keys, and the dataset its find gave
** (NULLTAG: none) or that the find failed. Lines whose keys are the same
** reuse it. And whether the request's new dataset without parent could be
** put into no folder (it is then removed again). */
typedef struct dataset_reuse_s {
  char szLastDatasetName[QOR_UPL_REL_NAME_MAX + 1];
  char szLastDatasetType[QOR_UPL_REL_NAME_MAX + 1];
  char szLastRelType[QOR_UPL_REL_NAME_MAX + 1];
  tag_t tLastParent;
  tag_t tLastDataset;
  int iLastFindFailed;
  int iNotFiled;
  int iMoveFound; /* found under the line's relation by a line that moves it */
  char szLastItemCell[QOR_UPL_REL_NAME_MAX + 1]; /* its line's ItemID cell */
} dataset_reuse_t;

static dataset_reuse_t sReuse;

void QOR_UPL_FILES_reset_run_state(void) {
  std::memset(&sReuse, 0, sizeof sReuse);
  QOR_UPL_FILES_forget_made_parents();
  QOR_UPL_FILES_type_reset();
  QOR_UPL_FILES_import_reset();
}

/* Writes the current row one level deeper than the dataset's. */
static void write_deeper_line(void) {
  gpolOutputLine->iIndent++;
  QOR_UPL_write_line();
  gpolOutputLine->iIndent--;
}

/* The line's relation: its RelationName cell, else RELATION NAME, else the
** run's default relation. A name longer than a relation name may be is
** refused (an error of the line). */
static int line_relation(char *pszRelType) {
  const char *pszCell = rel_pos.RelationName > 0 ? gaszFields[rel_pos.RelationName] : "";
  const char *pszName = pszCell[0] != '\0'           ? pszCell
                        : !qor_is_empty(gpszRelName) ? gpszRelName
                                                     : "ZANO_specification";
  if (std::strlen(pszName) <= QOR_UPL_REL_NAME_MAX) {
    qor_copy_text(pszRelType, QOR_UPL_REL_NAME_MAX + 1, pszName);
    return 0;
  }
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The relation name '%.60s...' is longer than %d characters!", pszName,
                QOR_UPL_REL_NAME_MAX);
  QOR_UPL_store_error(gszErrorText);
  return -1;
}

/* The datasets of the name and type under the parent over the relation;
** the last match is taken. 0, or the status of a listing or type that
** failed (an error of the line). */
/* The parent's secondary objects over the relation, for the search below:
** with nothing traced, only the datasets of the line's name and type among
** them (found through an index, so that a parent holding thousands of
** datasets is not read whole for each line); traced, the whole listing,
** whose calls the trace shows object by object. */
static int list_candidates(QOR_DS_dataset_data_t *pdd, const char *pszRelationType, int *piCount,
                           tag_t **pptObjects) {
  bool bTraced = giTraceOn != 0 || giTraceFunctions != 0 || giTraceITK != 0;
  if (bTraced || qor_is_empty(pdd->DatasetName) || qor_is_empty(pdd->DatasetType))
    return QOR_REL_get_relations(pdd->ParentTag, pszRelationType, NULLTAG, piCount, pptObjects);
  return QOR_REL_get_named_relations(pdd->ParentTag, pszRelationType, "Dataset", pdd->DatasetType,
                                     pdd->DatasetName, piCount, pptObjects);
}

int qor_find_dataset(QOR_DS_dataset_data_t *pdd, const char *pszRelationType, tag_t *ptDatasetTag) {
  QOR_TRACE_ENTER("qor_find_dataset");
  int iCount = 0, iMatches = 0;
  tag_t *ptObjects = nullptr;
  int iStatus = list_candidates(pdd, pszRelationType, &iCount, &ptObjects);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_REL_get_relations failed!", __FILE__, __LINE__);
    MEM_free(ptObjects);
    QOR_TRACE_LEAVE("qor_find_dataset( Listing failed )");
    return iStatus;
  }
  for (int i = 0; i < iCount; i++) {
    if (!QOR_UPL_is_descended_from(ptObjects[i], "Dataset")) {
      QOR_UPL_unload_object(ptObjects[i]);
      continue;
    }
    char szType[WSO_name_size_c + 1] = "", szName[WSO_name_size_c + 1] = "";
    iStatus = QOR_CALL(WSOM_ask_object_type(ptObjects[i], szType));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Invalid Object Type !", __FILE__, __LINE__);
      MEM_free(ptObjects);
      QOR_TRACE_LEAVE("qor_find_dataset( Type failed )");
      return iStatus;
    }
    if (QOR_CALL(WSOM_ask_name(ptObjects[i], szName)) != 0) continue;
    if (std::strcmp(szType, pdd->DatasetType) != 0 || std::strcmp(szName, pdd->DatasetName) != 0)
      continue;
    iMatches++;
    *ptDatasetTag = ptObjects[i];
    /* the line's relation property columns onto the relation to it */
    QOR_REL_set_relation_attrs(NULLTAG, pdd->ParentTag, ptObjects[i], NULLTAG, pszRelationType);
  }
  MEM_free(ptObjects);
  if (iMatches > 1) {
    char szNote[64];
    std::snprintf(szNote, sizeof szNote, "[%d] DUPLICATES FOUND", iMatches);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_APPEND);
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* Whether the dataset is the current version of its series: 0 with the
** answer, or the failing status (an error of the line). */
static int is_current_version(tag_t tDataset, bool *pbCurrent) {
  tag_t tAnchor = NULLTAG;
  int iIndex = -1;
  int iStatus = QOR_CALL(AE_ask_dataset_anchor(tDataset, &tAnchor));
  if (iStatus == 0) iStatus = QOR_CALL(AE_ask_anchor_rev_index(tAnchor, tDataset, &iIndex));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Dataset version query failed!", __FILE__, __LINE__);
  *pbCurrent = iIndex == 0;
  return iStatus;
}

/* The current dataset of the name and type among all datasets: 0 with the
** candidate (or none), -1 for several, or a failing status. */
static int find_unattached_dataset(QOR_DS_dataset_data_t *pdd, tag_t *ptCandidate) {
  int iCount = 0, iCurrent = 0;
  tag_t *ptFound = nullptr;
  int iStatus = QOR_PSRCH_find_datasets(pdd->DatasetName, pdd->DatasetType, &iCount, &ptFound);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_PSRCH_find_datasets failed!", __FILE__, __LINE__);
    MEM_free(ptFound);
    return iStatus;
  }
  /* the search also gives the older versions */
  for (int i = 0; i < iCount && iStatus == 0; i++) {
    bool bCurrent = false;
    iStatus = is_current_version(ptFound[i], &bCurrent);
    if (iStatus == 0 && bCurrent && iCurrent++ == 0) *ptCandidate = ptFound[i];
  }
  MEM_free(ptFound);
  if (iStatus != 0) {
    *ptCandidate = NULLTAG;
    return iStatus;
  }
  if (iCurrent <= 1) return 0;
  char szStatus[64];
  std::snprintf(szStatus, sizeof szStatus, "[%d] FOUND!", iCurrent);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, szStatus, QOR_UPL_STORE_LIST);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "Found [%d] datasets with the name [%s] and of type [%s]\n", iCurrent,
                pdd->DatasetName, pdd->DatasetType);
  QOR_UPL_store_error(gszErrorText);
  *ptCandidate = NULLTAG;
  return -1;
}

/* A new dataset whose details could not all be set is made, but not as the
** line asked: it is deleted again before anything else refers to it, so
** that the line fed back makes it whole instead of finding it without
** them. 0 when it went (counted as failed to make, not as made with
** errors); else it stays, as made with errors. */
static int remove_unfinished_dataset(QOR_DS_dataset_data_t *pdd) {
  static const QOR_UPL_made_counts_t kDatasetCounts = {&giDatasetsCreated, &giDatasetsCreatedFailed,
                                                       &giDatasetsCreatedErrors};
  int iStatus = QOR_UPL_remove_new_object(pdd->DSTag, "AOM_delete failed!", &kDatasetCounts, 1);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "DATASET REMOVED" : "REMOVE Failed",
                       QOR_UPL_STORE_LIST);
  if (iStatus != 0) return iStatus;
  pdd->DSTag = NULLTAG;
  pdd->DSCreated = 0;
  giImportFiles = 0;
  return 0;
}

/* A new dataset under an item or revision cannot be attached to it while
** PASTE RELATIONS is off: it would stand under no parent and in no folder.
** The line says so and fails; nothing is made. 1 when it was so. */
static int refuse_unattached_dataset(QOR_DS_dataset_data_t *pdd) {
  bool bParentKind =
      rel_pos.otParentType == QOR_UPL_REL_ITEM || rel_pos.otParentType == QOR_UPL_REL_REV;
  if (giPasteRelations || pdd->ParentTag == NULLTAG || !bParentKind) return 0;
  giDatasetsNotFound++;
  giImportFiles = 0;
  gdaDSActions.AttachDataset = 0;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOT CREATED (PASTE RELATIONS is OFF)",
                       QOR_UPL_STORE_LIST);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The dataset [%.200s] cannot be attached to its parent with PASTE RELATIONS OFF: "
                "it was not made!",
                pdd->DatasetName);
  QOR_UPL_store_error(gszErrorText);
  pdd->DSTag = NULLTAG;
  return 1;
}

/* The dataset created, its details, and its place: the parent's owning
** site, or the line's folder without a parent (a dataset that is in no
** folder then is noted for removal). 0 or the create's status. */
static int create_dataset(QOR_DS_dataset_data_t *pdd) {
  /* an owner or group that is not there would leave the new dataset
  ** without it: refused before anything is made, with the error */
  int iStatus =
      QOR_UPL_check_owner_names(file_pos.DsetOwner != 0 ? file_pos.DsetOwner : item_pos.Owner,
                                file_pos.DsetGroup != 0 ? file_pos.DsetGroup : item_pos.Group);
  if (iStatus == 0) {
    iStatus = QOR_DS_create_dataset(pdd);
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "QOR_DS_create_dataset failed!", __FILE__, __LINE__);
      QOR_UPL_unload_object(pdd->DSTag); /* a dataset whose first save failed is discarded */
      pdd->DSTag = NULLTAG;
    }
  }
  if (iStatus != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CREATE Failed", QOR_UPL_STORE_LIST);
    giDatasetsCreatedFailed++;
    giImportFiles = 0;
    return iStatus;
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CREATED", QOR_UPL_STORE_LIST);
  giDatasetsCreated++;
  gdaDSActions.NewDataset = 1;
  gdaDSActions.AttachDataset = 1;
  gdaDSActions.ReviseDataset = 0;
  gdaDSActions.LeaveRef = 0;
  int iFieldsSet = 0;
  if (qor_upl_files_set_sys_details(pdd->ParentTag, pdd->DSTag, NULLTAG, &iFieldsSet) != 0) {
    QOR_UPL_store_error("Error setting system details");
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "+Error", QOR_UPL_STORE_APPEND);
    giDatasetsCreatedErrors++;
    if (remove_unfinished_dataset(pdd) == 0) return -1;
  }
  if (pdd->ParentTag == NULLTAG)
    sReuse.iNotFiled = QOR_UPL_FL_file_new_object(pdd->DSTag, &gpszLineFolderName) != 0;
  else set_site_by_object(pdd->ParentTag, pdd->DSTag);
  return 0;
}

/* The line's details onto a dataset that exists, with its row's word
** ("UPDATED" when a field was set, "UPDATE Failed"): 0, or -1 without
** write access (nothing set). The owning site stays blanked as UPDATE
** REMOTE OBJECTS asks, for the caller to put back. */
static int update_details(QOR_DS_dataset_data_t *pdd) {
  QOR_UPL_access_data_t adAccess;
  std::memset(&adAccess, 0, sizeof adAccess);
  QOR_UPL_get_access_data(pdd->DSTag, &adAccess);
  if (!adAccess.iWriteAccess) {
    giDatasetsUpdatedFailed++;
    std::snprintf(gszErrorText, sizeof gszErrorText, "ACCESS DENIED on %s '%s'!", pdd->DatasetType,
                  pdd->DatasetName);
    QOR_UPL_store_error(gszErrorText);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO WRITE ACCESS", QOR_UPL_STORE_LIST);
    if (adAccess.iSiteID != 0) {
      std::snprintf(gszErrorText, sizeof gszErrorText, "OWNING SITE = '%s'", adAccess.szSiteName);
      QOR_UPL_store_error(gszErrorText);
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszErrorText, QOR_UPL_STORE_LIST);
    }
    return -1;
  }
  QOR_UPL_get_or_set_site(pdd->DSTag, 1);
  int iFieldsSet = 0;
  if (qor_upl_files_set_sys_details(pdd->ParentTag, pdd->DSTag, NULLTAG, &iFieldsSet) != 0) {
    QOR_UPL_store_error("Error setting system details");
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "UPDATE Failed", QOR_UPL_STORE_LIST);
    giDatasetsUpdatedFailed++;
  } else if (iFieldsSet != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "UPDATED", QOR_UPL_STORE_LIST);
    giDatasetsUpdated++;
  }
  return 0;
}

/* The found dataset updated and, when asked, given its next version: 0,
** -1 without write access, or the new version's status. */
static int update_dataset(QOR_DS_dataset_data_t *pdd, tag_t tCandidate) {
  if (update_details(pdd) != 0) return -1;
  if (gdaDSActions.ReviseDataset) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, ", NEW VER", QOR_UPL_STORE_APPEND);
    int iStatus = QOR_DS_revise_dataset(tCandidate, &pdd->DSTag);
    if (iStatus != 0) {
      giDatasetsRevisedFailed++;
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, " Failed", QOR_UPL_STORE_APPEND);
      giImportFiles = 0;
      QOR_UPL_store_itk_errors(iStatus, "AOM_save failed!", __FILE__, __LINE__);
      QOR_UPL_get_or_set_site(NULLTAG, 0);
      return iStatus;
    }
    tag_t tAnchor = NULLTAG;
    int iHighest = 0;
    int iAsk = QOR_CALL(AE_ask_dataset_anchor(pdd->DSTag, &tAnchor));
    if (iAsk == 0) iAsk = QOR_CALL(AE_ask_anchor_highest_revision(tAnchor, &iHighest));
    if (iAsk != 0) {
      QOR_UPL_store_itk_errors(iAsk, "Dataset version query failed!", __FILE__, __LINE__);
    } else {
      char szVersion[32];
      std::snprintf(szVersion, sizeof szVersion, "(%d)", iHighest);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, szVersion, QOR_UPL_STORE_APPEND);
    }
    giDatasetsRevised++;
  }
  QOR_UPL_get_or_set_site(NULLTAG, 0);
  return 0;
}

/* No file of a line goes into a dataset that existed before it while
** UPDATE DATASET is off. A file the line names is then not imported, which
** the row says (a "not done" word, so the line fails), on the line that
** found the dataset and on each line that reuses it. */
static void note_file_not_imported(void) {
  if (giImportFiles && file_pos.File > 0 && gaszFields[file_pos.File][0] != '\0')
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "FILE NOT IMPORTED (UPDATE DATASET is OFF)",
                         QOR_UPL_STORE_LIST);
}

/* Whether the line asks for a form of its dataset: it has a form reference
** name and type, and names the reference or gives a form column itself. */
static bool line_asks_for_form(const QOR_DS_dataset_data_t *pdd) {
  if (pdd->FormRefName[0] == '\0' || pdd->FormType[0] == '\0') return false;
  if (file_pos.FormRefName > 0 && gaszFields[file_pos.FormRefName][0] != '\0') return true;
  std::vector<int> viGiven;
  qor_upl_files_form_columns_given(&viGiven);
  return !viGiven.empty();
}

/* Nor does a form: the one the line asks for is not added, which the row
** says, on the line that found the dataset and on each line that reuses
** it (the form step then adds nothing). */
static void note_form_not_added(const QOR_DS_dataset_data_t *pdd) {
  if (line_asks_for_form(pdd))
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "FORM NOT ADDED (UPDATE DATASET is OFF)",
                         QOR_UPL_STORE_LIST);
}

/* The current request's option that leaves a found dataset as it is;
** null when its caller holds found datasets to its own rules. Set by each
** request of the driver. */
static const char *spszUpdateOption = nullptr;

/* A dataset that exists while the request's UPDATE option is off takes
** none of the line's details: a line giving values the dataset does not
** hold is refused with an error naming those columns (an empty or equal
** cell asks for nothing). 1 when refused. */
static int refuse_details_not_held(const QOR_DS_dataset_data_t *pdd) {
  if (spszUpdateOption == nullptr) return 0;
  std::string sNames;
  qor_upl_files_details_not_held(pdd->DSTag, &sNames);
  if (sNames.empty()) return 0;
  QOR_UPL_refuse_values_of_found("dataset", pdd->DatasetName, spszUpdateOption, sNames.c_str());
  return 1;
}

/* A line reusing the dataset of an earlier line gives it its details as
** a line finding it in the store would: with UPDATE DATASET on the
** values it does not hold yet are set (no new version: that is made once
** per dataset), with it off they are refused. 0, or -1 when the line
** cannot give them (refused, or no write access): it then adds nothing
** to the dataset, and its row says why. */
static int details_of_reuse_line(QOR_DS_dataset_data_t *pdd) {
  if (spszUpdateOption == nullptr) return 0;
  if (!gdaDSActions.UpdateDataset) return refuse_details_not_held(pdd) != 0 ? -1 : 0;
  std::string sNames;
  qor_upl_files_details_not_held(pdd->DSTag, &sNames);
  if (sNames.empty()) return 0;
  int iResult = update_details(pdd);
  QOR_UPL_get_or_set_site(NULLTAG, 0);
  return iResult;
}

/* Whether the current request's Folder cell is its dataset's alone
** (iFolderCellIsDataset). Set by each request of the driver. */
static int siFolderCellIsDataset = 0;

/* The line's folder cells file only a dataset the line makes without a
** parent: a new one under a parent is attached instead, and a found one
** is not filed again. Such a line is refused before the dataset is made
** or changed, naming the columns, unless the found dataset sits in the
** folder of its Folder cell already and that folder is what its FolderType
** and FolderDesc cells say (tCandidate: the found dataset, NULLTAG for a
** new one). 1 when refused. */
static int refuse_folder_not_filed(const QOR_DS_dataset_data_t *pdd, tag_t tCandidate) {
  if (!siFolderCellIsDataset) return 0;
  if (tCandidate == NULLTAG && pdd->ParentTag == NULLTAG) return 0;
  return QOR_UPL_FL_refuse_folder_cells_of(
             tCandidate, "dataset", pdd->DatasetName,
             tCandidate != NULLTAG ? "found" : "attached to its parent")
             ? 1
             : 0;
}

int qor_upl_files_find_dataset(QOR_DS_dataset_data_t *pdd, const char *pszRelType) {
  QOR_TRACE_ENTER("qor_upl_files_find_dataset");
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pdd->DatasetName, QOR_UPL_STORE_REPLACE);
  tag_t tCandidate = NULLTAG;
  int iStatus = 0;
  if (rel_pos.otParentType == QOR_UPL_REL_OTHER) {
    tCandidate = pdd->DSTag; /* the caller's own dataset */
  } else if (gdaDSActions.CreateDataset && giDuplicateDatasetNames) {
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "DUPLICATE DATASETS IS ON", QOR_UPL_STORE_LIST);
  } else if (rel_pos.otParentType != QOR_UPL_REL_NONE && pdd->ParentTag != NULLTAG) {
    iStatus = qor_find_dataset(pdd, pszRelType, &tCandidate);
    /* a dataset the line made earlier stands under the relation it was
    ** moved to; one still under the line's relation is moved there */
    char szMoveRel[QOR_UPL_REL_NAME_MAX + 1];
    tag_t tMoveType = NULLTAG;
    if (iStatus == 0 && QOR_UPL_REL_line_move_relation(szMoveRel, &tMoveType) == 0 &&
        tMoveType != NULLTAG) {
      if (tCandidate != NULLTAG) sReuse.iMoveFound = 1;
      else iStatus = qor_find_dataset(pdd, szMoveRel, &tCandidate);
    }
  } else {
    iStatus = find_unattached_dataset(pdd, &tCandidate);
  }
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("qor_upl_files_find_dataset( Search failed )");
    return iStatus; /* a failed search creates nothing */
  }
  if (tCandidate == NULLTAG && !gdaDSActions.CreateDataset) {
    giDatasetsNotFound++;
    giImportFiles = 0;
    gdaDSActions.AttachDataset = 0;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOT FOUND", QOR_UPL_STORE_LIST);
    /* the line's dataset is neither there nor made: its work is not done */
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Could not find dataset [%.200s] and CREATE DATASET is OFF!", pdd->DatasetName);
    QOR_UPL_store_error(gszErrorText);
    pdd->DSTag = NULLTAG;
    QOR_TRACE_LEAVE("qor_upl_files_find_dataset( Not found )");
    return 0;
  }
  if (tCandidate == NULLTAG && refuse_unattached_dataset(pdd)) {
    QOR_TRACE_LEAVE("qor_upl_files_find_dataset( Not attachable )");
    return 0;
  }
  if (refuse_folder_not_filed(pdd, tCandidate)) {
    QOR_TRACE_LEAVE("qor_upl_files_find_dataset( Folder not taken )");
    return -1;
  }
  if (tCandidate == NULLTAG) {
    iStatus = pdd->DSTypeTag != NULLTAG ? create_dataset(pdd) : 0;
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  gdaDSActions.AttachDataset = 0;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, gdaDSActions.CreateDataset ? "ALREADY EXISTS" : "FOUND",
                       QOR_UPL_STORE_LIST);
  pdd->DSTag = tCandidate;
  if (!gdaDSActions.UpdateDataset) {
    note_file_not_imported();
    if (giImportFiles) note_form_not_added(pdd);
    refuse_details_not_held(pdd);
    giImportFiles = 0;
    QOR_TRACE("Update Datasets is OFF.  Unset Import File flag.\n");
    QOR_TRACE_LEAVE();
    return 0;
  }
  iStatus = update_dataset(pdd, tCandidate);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* Whether the line's dataset is the previous line's: the same name, type,
** relation and parent, unless every line may create a dataset of a name
** that exists. */
static bool reuses_last_dataset(const QOR_DS_dataset_data_t *pdd, const char *pszRelType) {
  return std::strcmp(pdd->DatasetName, sReuse.szLastDatasetName) == 0 &&
         std::strcmp(pdd->DatasetType, sReuse.szLastDatasetType) == 0 &&
         std::strcmp(pszRelType, sReuse.szLastRelType) == 0 &&
         pdd->ParentTag == sReuse.tLastParent &&
         !(gdaDSActions.CreateDataset && giDuplicateDatasetNames);
}

/* The row's type and name columns show the line's dataset, "<null>" for
** what the line lacks, never the parent's columns that the row held. */
static const char *shown_dataset_type(const QOR_DS_dataset_data_t *pdd) {
  return pdd->DatasetType[0] != '\0'      ? pdd->DatasetType
         : !qor_is_empty(gpszDatasetType) ? gpszDatasetType
                                          : "<null>";
}
static const char *shown_dataset_name(const QOR_DS_dataset_data_t *pdd) {
  return pdd->DatasetName[0] != '\0' ? pdd->DatasetName : "<null>";
}
static void show_dataset(const QOR_DS_dataset_data_t *pdd) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, shown_dataset_type(pdd), QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, shown_dataset_name(pdd), QOR_UPL_STORE_REPLACE);
}

/* Ends a line the driver cannot work on: its row (an empty status adds no
** word), and an error when the line has none yet, so that it reaches the
** repeat file. */
static int refuse_line(const char *pszStatus, const char *pszError, int iResult) {
  if (pszStatus[0] != '\0') QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
  if (pszError != nullptr && !giLineRepeated) QOR_UPL_store_error(pszError);
  QOR_UPL_write_line();
  return iResult;
}

/* The line's form columns go only to the form its dataset holds under the
** form reference name: a line without one (or without a form type) has no
** form to take the FormName, FormDesc or FormType it gives, whatever its
** dataset, so it is refused naming them before anything is made. 1 when
** refused (its row written). */
static int refuse_form_values_of_no_form(const QOR_UPL_FILES_dataset_data_t *pRequest,
                                         const QOR_DS_dataset_data_t *pdd) {
  if (!pRequest->iFormColumnsOfLine || (pdd->FormRefName[0] != '\0' && pdd->FormType[0] != '\0'))
    return 0;
  std::vector<int> viGiven;
  qor_upl_files_form_columns_given(&viGiven);
  if (viGiven.empty()) return 0;
  show_dataset(pdd);
  QOR_UPL_refuse_values_of_no_object(std::move(viGiven));
  QOR_UPL_write_line();
  return 1;
}

/* The FileRef and Volume cells name the reference of the file the line
** imports and the volume it goes into: a line without a File has no file
** to take them, whatever its dataset, so it is refused naming the columns
** before anything is made (FILE REF NAME alone asks for nothing). 1 when
** refused (its row written). */
static int refuse_file_values_of_no_file(const QOR_DS_dataset_data_t *pdd) {
  const std::vector<int> viGiven = qor_upl_files_file_columns_given();
  if (pdd->FileName[0] != '\0' || viGiven.empty()) return 0;
  show_dataset(pdd);
  QOR_UPL_refuse_values_of_no_object(viGiven);
  QOR_UPL_write_line();
  return 1;
}

/* The line's data checks: a name, and a type from the line or DATASET
** TYPE. 1 when the line lacks one (its row written, an error recorded). */
static int lacks_dataset_data(const QOR_DS_dataset_data_t *pdd) {
  bool bNoName = pdd->DatasetName[0] == '\0';
  bool bNoType = pdd->DatasetType[0] == '\0' && qor_is_empty(gpszDatasetType);
  if (!bNoName && !bNoType) return 0;
  show_dataset(pdd);
  if (bNoName) QOR_UPL_store_column(QOR_UPL_COL_NOTES, "NO DATASET NAME", QOR_UPL_STORE_LIST);
  if (bNoType) QOR_UPL_store_column(QOR_UPL_COL_NOTES, "NO DATASET TYPE", QOR_UPL_STORE_LIST);
  refuse_line("INSUFFICIENT DATA",
              bNoName ? "INSUFFICIENT DATA: NO DATASET NAME" : "INSUFFICIENT DATA: NO DATASET TYPE",
              0);
  return 1;
}

/* The file step: the line's file as a reference, unless an existing one of
** the name is to be kept. -1 when the import or the add failed. */
static int file_reference_step(QOR_DS_dataset_data_t *pdd) {
  int iResult = 0;
  qor_upl_files_check_ref_option(giUpdateFileRefName);
  int iRefType = 0;
  tag_t tRef = NULLTAG;
  if (gdaDSActions.LeaveRef &&
      QOR_CALL(AE_ask_dataset_named_ref(pdd->DSTag, pdd->FileRefName, &iRefType, &tRef)) == 0 &&
                                        tRef != NULLTAG) {
    gdaDSActions.RemoveRef = gdaDSActions.AddRef = 0;
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pdd->FileRefName, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REF ALREADY EXISTS", QOR_UPL_STORE_LIST);
  }
  if (gdaDSActions.AddRef) {
    if (qor_upl_files_import_file(pdd) == 0) {
      giFilesImported++;
      /* a new dataset taken away again takes its file with it */
      QOR_UPL_note_counted_link(pdd->DSTag, NULLTAG, &giFilesImported, &giFilesImportedFailed);
    } else {
      giFilesImportedFailed++;
      iResult = -1;
    }
  }
  write_deeper_line();
  return iResult;
}

/* The form step: the line's form as a reference, unless an existing one of
** the name is to be kept. -1 when the form could not be made or added. */
static int form_reference_step(QOR_DS_dataset_data_t *pdd) {
  int iResult = 0;
  qor_upl_files_check_ref_option(giUpdateFormRefName);
  if (gdaDSActions.LeaveRef) {
    int iRefType = 0;
    tag_t tRef = NULLTAG;
    QOR_CALL(AE_ask_dataset_named_ref(pdd->DSTag, pdd->FormRefName, &iRefType, &tRef));
    if (tRef != NULLTAG) {
      gdaDSActions.RemoveRef = gdaDSActions.AddRef = 0;
      QOR_UPL_store_column(QOR_UPL_COL_TYPE, pdd->FormRefName, QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REF ALREADY EXISTS", QOR_UPL_STORE_LIST);
    } else if (!gdaDSActions.AddRef) {
      QOR_UPL_store_column(QOR_UPL_COL_TYPE, pdd->FormRefName, QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REF NOT FOUND", QOR_UPL_STORE_LIST);
    }
  }
  if (gdaDSActions.AddRef && qor_upl_files_import_form(pdd) != 0) iResult = -1;
  /* a dataset that existed before the line and may not be updated takes
  ** no form, also on a line that reuses it */
  if (!gdaDSActions.AddRef && !gdaDSActions.LeaveRef && !gdaDSActions.NewDataset &&
      !gdaDSActions.UpdateDataset)
    note_form_not_added(pdd);
  write_deeper_line();
  return iResult;
}

/* A failed step of a new dataset's delete: an error of the line under the
** text, or, for a delete only tried, cleared (the caller's mark takes the
** dataset away). */
static void note_removal_step_failed(bool bOnlyTry, int iStatus, const char *pszText) {
  if (bOnlyTry) EMH_clear_errors();
  else QOR_UPL_store_itk_errors(iStatus, pszText, __FILE__, __LINE__);
}

/* Deletes a dataset the line created and could not finish, with what the
** line gave it: its relation to the parent (*ptUnrelated names the
** relation that went, NULLTAG when there was none), then its references
** and the files and forms they hold (their volume files with them), then
** the dataset, out of the folder the line filed it in and with the
** check-out the line gave it. 0, or the first failing status (recorded,
** unless bOnlyTry). */
static int delete_new_dataset(tag_t tParent, tag_t tDataset, bool bOnlyTry, tag_t *ptUnrelated) {
  int iStatus = 0;
  *ptUnrelated = NULLTAG;
  if (tParent != NULLTAG) {
    tag_t tRelType = NULLTAG, tRelation = NULLTAG;
    iStatus = get_rel_type("", &tRelType);
    if (iStatus == 0) iStatus = QOR_CALL(GRM_find_relation(tParent, tDataset, tRelType, &tRelation));
    if (iStatus == 0) iStatus = QOR_REL_delete_listed_relation(tParent, tDataset, tRelType, tRelation);
    if (iStatus == 0) *ptUnrelated = tRelation;
    if (iStatus == -1) iStatus = 0; /* it was never related */
    if (iStatus != 0) note_removal_step_failed(bOnlyTry, iStatus, "QOR_REL_delete_relation failed!");
  }
  if (iStatus == 0) {
    int iRemoved = 0;
    tag_t tMatched = NULLTAG;
    iStatus = QOR_DS_remove_refs(tDataset, "", "", "", 1, &iRemoved, &tMatched);
    if (iStatus == -1) iStatus = 0; /* it held none */
    if (iStatus != 0) note_removal_step_failed(bOnlyTry, iStatus, "QOR_DS_remove_refs failed!");
  }
  if (iStatus == 0) {
    int iMade = 1, iNotKept = 0; /* the caller counts the dataset */
    const QOR_UPL_made_counts_t mcOwn = {&iMade, &iNotKept, nullptr};
    iStatus = bOnlyTry ? QOR_UPL_try_remove_new_objects(1, &tDataset, &mcOwn, 0)
                       : QOR_UPL_remove_new_objects(1, &tDataset, "AOM_delete failed!", &mcOwn, 0);
  }
  return iStatus;
}

/* QOR_UPL_FILES_remove_new_dataset, or only tried: a refusal then leaves
** the counts as they are, and later lines find no dataset to reuse (the
** caller's mark takes it away). */
static int remove_dataset_made(QOR_UPL_FILES_dataset_data_t *pRequest, bool bOnlyTry) {
  tag_t tUnrelated = NULLTAG;
  int iStatus = delete_new_dataset(pRequest->tParent, pRequest->tDataset, bOnlyTry, &tUnrelated);
  /* the relation the line pasted is gone again: counted as pasted, it
  ** counts as failed now (one whose paste failed counted so already) */
  if (tUnrelated != NULLTAG) QOR_UPL_take_back_counted_link(tUnrelated, NULLTAG);
  if (iStatus != 0 && !bOnlyTry) { /* it stays, as a created dataset with errors */
    giDatasetsCreatedErrors++;
    return iStatus;
  }
  if (iStatus == 0) {
    giDatasetsCreated--;
    giDatasetsCreatedFailed++;
    pRequest->tDataset = NULLTAG;
  }
  sReuse.tLastDataset = NULLTAG;
  sReuse.iLastFindFailed = 1;
  return iStatus;
}

int QOR_UPL_FILES_remove_new_dataset(QOR_UPL_FILES_dataset_data_t *pRequest) {
  return remove_dataset_made(pRequest, false);
}

int QOR_UPL_FILES_try_remove_new_dataset(QOR_UPL_FILES_dataset_data_t *pRequest) {
  return remove_dataset_made(pRequest, true);
}

/* A dataset this line created and could not attach, file or give its file
** is taken away again, so that feeding the repeat file back makes no
** second one. Its row says what became of it; one whose delete, only tried
** as the request asks, the store refused has no word (iRemoveRefused set,
** the dataset left in tDataset for the caller's mark). */
static void discard_new_dataset(QOR_UPL_FILES_dataset_data_t *pRequest,
                                QOR_DS_dataset_data_t *pdd) {
  if (!giLineRepeated) QOR_UPL_store_error("The new dataset could not be completed!");
  pRequest->tDataset = pdd->DSTag;
  int iStatus = remove_dataset_made(pRequest, pRequest->iOnlyTryRemove != 0);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pdd->DatasetType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pdd->DatasetName, QOR_UPL_STORE_REPLACE);
  if (iStatus != 0 && pRequest->iOnlyTryRemove) pRequest->iRemoveRefused = 1;
  else
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "DATASET REMOVED" : "REMOVE Failed",
                         QOR_UPL_STORE_LIST);
  write_deeper_line();
  if (iStatus == 0) pdd->DSTag = pdd->FileTag = pdd->FormTag = NULLTAG;
}

/* The found, created or reused dataset: attached when new, its file and
** form, its owning site back, its check-in state. -1 when a step failed;
** a dataset the line created is then deleted again. */
static int finish_dataset(QOR_UPL_FILES_dataset_data_t *pRequest, QOR_DS_dataset_data_t *pdd) {
  bool bNew = pdd->DSCreated != 0;
  int iFailed = 0;
  if (bNew && sReuse.iNotFiled) {
    discard_new_dataset(pRequest, pdd);
    return -1;
  }
  if (gdaDSActions.AttachDataset && pRequest->tParent != NULLTAG) {
    int iAttach = bNew ? rel_attach_new_object(pRequest->tParent, pdd->DSTag, gszMsg)
                       : rel_attach_objects(pRequest->tParent, pdd->DSTag, gszMsg);
    if (iAttach != 0) iFailed = 1;
    if (giVerboseOutput) QOR_UPL_write_line();
  }
  if (bNew && iFailed) {
    QOR_UPL_write_line(); /* the attach's row; no file goes into it */
    discard_new_dataset(pRequest, pdd);
    return -1;
  }
  /* a found dataset still under the line's relation goes under the new
  ** relation the line names, in rows of its own */
  if (!bNew && sReuse.iMoveFound && pRequest->tParent != NULLTAG) {
    sReuse.iMoveFound = 0;
    if (rel_attach_objects(pRequest->tParent, pdd->DSTag, gszMsg) != 0) iFailed = 1;
    QOR_UPL_write_line();
  }
  QOR_UPL_get_or_set_site(pdd->DSTag, 1);
  bool bFormFailed = false;
  if (giImportFiles) {
    if (pdd->FileName[0] != '\0' && file_reference_step(pdd) != 0) iFailed = 1;
    if (pdd->FormRefName[0] != '\0' && pdd->FormType[0] != '\0')
      bFormFailed = form_reference_step(pdd) != 0;
  }
  if (giUpdateRemoteObjects) QOR_UPL_get_or_set_site(NULLTAG, 0);
  /* a failed form fails the line by its row; a new dataset goes with it,
  ** so that the line fed back makes the dataset and its form again */
  if (bNew && (iFailed || bFormFailed)) {
    discard_new_dataset(pRequest, pdd);
    return -1;
  }
  if (QOR_UPL_CICO_set_details(pdd->DSTag) != 0) {
    /* the failure is recorded: a new dataset not checked in or out as the
    ** run asks goes too, as one whose file failed */
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CICO FAILED", QOR_UPL_STORE_LIST);
    if (bNew) {
      discard_new_dataset(pRequest, pdd);
      return -1;
    }
    /* a found or reused dataset keeps its row of the failure */
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pdd->DatasetType, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pdd->DatasetName, QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
    iFailed = 1;
  }
  return iFailed ? -1 : 0;
}

/* Colon values that no object of the line took, once the request's
** dataset is the line's last object and the line has not failed: the line
** is refused in a row of the dataset naming them, and the dataset work
** then goes back with it. -1 then, else 0. */
static int refuse_colon_values_of_no_object(const QOR_UPL_FILES_dataset_data_t *pRequest,
                                            const QOR_DS_dataset_data_t *pdd) {
  if (!pRequest->iLastObjectOfLine) return 0;
  /* what the dataset's steps left in the row is written first */
  const QOR_UPL_refusal_row_t row = {true, -1, -1, shown_dataset_type(pdd), shown_dataset_name(pdd),
                                     true};
  return QOR_UPL_refuse_line_values_of_no_object(nullptr, false, &row);
}

/* A request's dataset work: the mark placed before it (none when the
** request asks for none) and the versions made until then. */
typedef struct dataset_work_s {
  QOR_UPL_line_mark_t mark;
  int iRevisedBefore; /* giDatasetsRevised at the mark */
} dataset_work_t;

/* Places the mark before the request's dataset work, when the request asks
** for one: 0, or the failure to place it (an error of the line). */
static int start_dataset_work(const QOR_UPL_FILES_dataset_data_t *pRequest, dataset_work_t *pWork) {
  pWork->iRevisedBefore = giDatasetsRevised;
  return pRequest->iMarkWork ? QOR_UPL_mark_line_work(&pWork->mark) : 0;
}

/* The end of a request's dataset work (no mark placed: nothing to end). A
** failed line goes back to the mark when it still holds the dataset the
** request made (its delete refused), or when it found or reused one: the
** new dataset goes with its relation, references, files and forms whatever
** the delete answered, and the found one is as it was (a version the line
** made goes, and later lines of the dataset find none). What the work
** counted as done counts as failed. When going back undid work (a change
** of the store, or something counted as done), a row of the dataset's own
** says so; a line that only tried keeps the rows of its failure. Any other
** line keeps its work. */
static void end_dataset_work(dataset_work_t *pWork, QOR_UPL_FILES_dataset_data_t *pRequest,
                             QOR_DS_dataset_data_t *pdd) {
  bool bHeld = pdd->DSCreated && pdd->DSTag != NULLTAG;
  bool bFound = !pdd->DSCreated && pdd->DSTag != NULLTAG;
  bool bRevised = giDatasetsRevised != pWork->iRevisedBefore;
  if (!QOR_UPL_end_line_work(&pWork->mark, giLineRepeated && (bHeld || bFound))) return;
  pdd->FileTag = pdd->FormTag = NULLTAG;
  if (bHeld || bRevised) {
    pdd->DSTag = NULLTAG;
    pRequest->tDataset = sReuse.tLastDataset = NULLTAG;
    sReuse.iLastFindFailed = 1;
  }
  if (!pWork->mark.bWorkUndone) return;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pdd->DatasetType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pdd->DatasetName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, bHeld ? "OBJECT REMOVED" : "UPDATE UNDONE",
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "", QOR_UPL_STORE_REPLACE);
  write_deeper_line();
}

int QOR_UPL_FILES_get_dataset(QOR_UPL_FILES_dataset_data_t *pRequest) {
  QOR_TRACE_ENTER("QOR_UPL_FILES_get_dataset");
  gdaDSActions.CreateDataset = pRequest->CreateDataset;
  gdaDSActions.UpdateDataset = pRequest->UpdateDataset;
  gdaDSActions.AttachDataset = 0;
  gdaDSActions.NewVersion = 0;
  gdaDSActions.ReviseDataset = giCreateNewDatasetVersion;
  spszUpdateOption = pRequest->pszUpdateOption;
  siFolderCellIsDataset = pRequest->iFolderCellIsDataset;

  QOR_DS_dataset_data_t dd;
  std::memset(&dd, 0, sizeof dd);
  if (qor_upl_files_get_dataset_data(&dd) != 0) {
    show_dataset(&dd);
    int iResult = refuse_line("VALUE TOO LONG", nullptr, -1);
    QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Value too long )");
    return iResult;
  }
  if (pRequest->pszDatasetName != nullptr)
    qor_copy_text(dd.DatasetName, sizeof dd.DatasetName, pRequest->pszDatasetName);
  if (pRequest->pszDatasetType != nullptr)
    qor_copy_text(dd.DatasetType, sizeof dd.DatasetType, pRequest->pszDatasetType);
  if (lacks_dataset_data(&dd)) {
    QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Insufficient data )");
    return 0;
  }
  dd.DSTag = pRequest->tDataset;
  dd.ParentTag = pRequest->tParent;
  int iStatus = qor_upl_files_get_datasettype(&dd);
  if (iStatus != 0) {
    giDatasetsNotFound++;
    giImportFiles = 0;
    show_dataset(&dd);
    refuse_line("BAD DS TYPE", nullptr, iStatus);
    QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Bad type )");
    return iStatus;
  }
  char szRelType[QOR_UPL_REL_NAME_MAX + 1] = "";
  if (line_relation(szRelType) != 0) {
    show_dataset(&dd);
    int iResult = refuse_line("RELATION NAME TOO LONG", nullptr, -1);
    QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Relation too long )");
    return iResult;
  }
  tag_t tRelType = NULLTAG;
  if (pRequest->tParent != NULLTAG && get_rel_type(szRelType, &tRelType) != 0) {
    giRelTypesNotFound++; /* the lookup recorded the error */
    show_dataset(&dd);
    int iResult = refuse_line("RELATION TYPE NOT FOUND", nullptr, -1);
    QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( No such relation type )");
    return iResult;
  }
  char szMoveRel[QOR_UPL_REL_NAME_MAX + 1];
  tag_t tMoveType = NULLTAG;
  if (pRequest->tParent != NULLTAG && QOR_UPL_REL_line_move_relation(szMoveRel, &tMoveType) != 0) {
    show_dataset(&dd); /* counted, with its word and error */
    int iResult = refuse_line("", nullptr, -1);
    QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( No such new relation type )");
    return iResult;
  }

  if (refuse_form_values_of_no_form(pRequest, &dd)) {
    QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Form values of no form )");
    return -1;
  }
  if (refuse_file_values_of_no_file(&dd)) {
    QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( File values of no file )");
    return -1;
  }

  dataset_work_t work = {{0, 0, 0}, 0}; /* the found, reused or new dataset's work */
  bool bReuse = reuses_last_dataset(&dd, szRelType);
  if (!bReuse) QOR_UPL_batch_group_starts(); /* a dataset's lines are stored together */
  giSameDataset = bReuse ? 1 : 0;
  if (bReuse) dd.DSTag = sReuse.tLastDataset;
  else gdaDSActions.NewDataset = 0;
  qor_copy_text(sReuse.szLastDatasetName, sizeof sReuse.szLastDatasetName, dd.DatasetName);
  qor_copy_text(sReuse.szLastDatasetType, sizeof sReuse.szLastDatasetType, dd.DatasetType);
  qor_copy_text(sReuse.szLastRelType, sizeof sReuse.szLastRelType, szRelType);
  sReuse.tLastParent = pRequest->tParent;
  qor_copy_text(sReuse.szLastItemCell, sizeof sReuse.szLastItemCell,
                item_pos.ID > 0 ? gaszFields[item_pos.ID] : "");
  giImportFiles = 1;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, dd.DatasetType, QOR_UPL_STORE_REPLACE);

  if (bReuse) {
    QOR_UPL_store_column(QOR_UPL_COL_NAME, dd.DatasetName, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME DATASET", QOR_UPL_STORE_LIST);
    if (sReuse.tLastDataset == NULLTAG || sReuse.iLastFindFailed) {
      bool bFailed = sReuse.iLastFindFailed != 0;
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, bFailed ? "Bad Dataset" : "Not Found",
                           QOR_UPL_STORE_LIST);
      if (bFailed) {
        QOR_UPL_store_error("Bad Dataset");
      } else {
        std::snprintf(gszErrorText, sizeof gszErrorText,
                      "Dataset [%.200s] was not found on an earlier line!", dd.DatasetName);
        QOR_UPL_store_error(gszErrorText);
      }
      QOR_UPL_write_line();
      QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Same dataset, none )");
      return 0;
    }
    if (refuse_folder_not_filed(&dd, dd.DSTag)) {
      QOR_UPL_write_line();
      QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Same dataset, folder not taken )");
      return -1;
    }
    pRequest->tDataset = dd.DSTag;
    /* the dataset work starts after a mark of the store (a mark that
    ** cannot be placed is the line's error: no dataset work then) */
    iStatus = start_dataset_work(pRequest, &work);
    if (iStatus != 0) {
      QOR_UPL_write_line();
      QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Same dataset, no mark )");
      return iStatus;
    }
    if (details_of_reuse_line(&dd) != 0) {
      QOR_UPL_write_line();
      end_dataset_work(&work, pRequest, &dd);
      QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Same dataset, details not given )");
      return -1;
    }
    if (!gdaDSActions.NewDataset && !giUpdateDataset) note_file_not_imported();
  } else {
    dd.DSCreated = 0;
    sReuse.iNotFiled = 0;
    sReuse.iMoveFound = 0;
    iStatus = start_dataset_work(pRequest, &work);
    if (iStatus == 0) iStatus = qor_upl_files_find_dataset(&dd, szRelType);
    sReuse.iLastFindFailed = iStatus != 0;
    if (iStatus != 0) {
      sReuse.tLastDataset = NULLTAG;
      QOR_UPL_end_line_work(&work.mark, FALSE);
      refuse_line("", "DATASET FIND Failed", iStatus);
      QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( Find failed )");
      return iStatus;
    }
    pRequest->DatasetCreated = dd.DSCreated;
    pRequest->tDataset = sReuse.tLastDataset = dd.DSTag;
    QOR_UPL_write_line();
    if (dd.DSTag == NULLTAG) {
      QOR_UPL_end_line_work(&work.mark, FALSE);
      QOR_TRACE_LEAVE("QOR_UPL_FILES_get_dataset( No dataset )");
      return 0;
    }
  }
  int iResult = finish_dataset(pRequest, &dd);
  /* a reused dataset's row is still unwritten when the line had no file */
  if (bReuse) QOR_UPL_write_line();
  if (iResult == 0) iResult = refuse_colon_values_of_no_object(pRequest, &dd);
  end_dataset_work(&work, pRequest, &dd);
  const tag_t atLoaded[] = {dd.FormTag, dd.DSTag, dd.FileTag, dd.ParentTag};
  QOR_UPL_unload_objects((int)(sizeof atLoaded / sizeof atLoaded[0]), atLoaded);
  QOR_TRACE_LEAVE();
  return iResult;
}

bool QOR_UPL_FILES_line_may_reuse_last_dataset(void) {
  const char *pszName = file_pos.DsetName > 0 ? gaszFields[file_pos.DsetName] : "";
  const char *pszItem = item_pos.ID > 0 ? gaszFields[item_pos.ID] : "";
  /* an id kept cut, or one the lookup may match in another case, may name
  ** the same item: only another id names another one */
  return std::strcmp(pszName, sReuse.szLastDatasetName) == 0 &&
         strncasecmp(pszItem, sReuse.szLastItemCell, sizeof sReuse.szLastItemCell - 1) == 0;
}

void QOR_UPL_FILES_get_parent_object(QOR_UPL_item_data_t *pidItem,
                                     QOR_UPL_FILES_dataset_data_t *pRequest) {
  if (rel_pos.otParentType == QOR_UPL_REL_ITEM) pRequest->tParent = pidItem->ItemTag;
  else if (rel_pos.otParentType == QOR_UPL_REL_REV) pRequest->tParent = pidItem->RevTag;
  if (pRequest->tParent == NULLTAG) return;
  char szType[WSO_name_size_c + 1] = "";
  if (QOR_CALL(WSOM_ask_object_type(pRequest->tParent, szType)) != 0)
    EMH_clear_last_error(giLastRetCode);
  QOR_TRACE("Parent object type = [%s]\n", szType);
}

int QOR_UPL_FILES_refuse_missing_parent(const QOR_UPL_FILES_dataset_data_t *pRequest) {
  bool bItem = rel_pos.otParentType == QOR_UPL_REL_ITEM;
  if (pRequest->tParent != NULLTAG || (!bItem && rel_pos.otParentType != QOR_UPL_REL_REV)) return 0;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO PARENT, DATASET SKIPPED", QOR_UPL_STORE_REPLACE);
  if (!giLineRepeated)
    QOR_UPL_store_error(bItem ? "No parent item for the dataset: the dataset was not made!"
                              : "No parent revision (RevID) for the dataset: the dataset was "
                                "not made!");
  QOR_UPL_write_line();
  return 1;
}

/* What the search for items by name made on this line (a new item, or a
** new revision of an item found), with the record that names it and
** whether the new dataset under it stayed. */
typedef struct made_parent_s {
  QOR_UPL_item_data_t idItem;
  QOR_UPL_items_made_t made;
  bool bDatasetKept;
} made_parent_t;

/* A dataset the hook made while the search line's mark was open: it goes
** back with the line when any of the line's steps fails. */
typedef struct dataset_under_mark_s {
  tag_t tDataset;
  char szType[WSO_name_size_c + 1];
  char szName[WSO_name_size_c + 1];
} dataset_under_mark_t;

/* The datasets mode's state of its current line, emptied first by the
** mode's line entry (QOR_UPL_FILES_forget_made_parents). */
typedef struct datasets_line_state_s {
  std::vector<made_parent_t> vMadeParents; /* what the search for items made */
  std::vector<dataset_under_mark_t> vMadeUnderMark;
} datasets_line_state_t;

static datasets_line_state_t sDatasetsLine;

/* The entry of what the items layer made for the object it hands over, new
** or updated with the record as it now stands; null when it made nothing. */
static made_parent_t *note_made_parent(const QOR_UPL_item_data_t *pidItem) {
  QOR_UPL_items_made_t made;
  QOR_UPL_ITEMS_note_made(pidItem, &made);
  if (made.tItem == NULLTAG && made.tRev == NULLTAG) return nullptr;
  for (made_parent_t &entry : sDatasetsLine.vMadeParents) {
    if (entry.made.tItem != made.tItem || entry.made.tRev != made.tRev) continue;
    entry.idItem = *pidItem;
    return &entry;
  }
  sDatasetsLine.vMadeParents.push_back({*pidItem, made, false});
  return &sDatasetsLine.vMadeParents.back();
}

void QOR_UPL_FILES_forget_made_parents(void) {
  sDatasetsLine.vMadeParents.clear();
  sDatasetsLine.vMadeUnderMark.clear();
}

void QOR_UPL_FILES_remove_made_parents(void) {
  std::vector<made_parent_t> &vMade = sDatasetsLine.vMadeParents;
  if (!giLineRepeated) {
    vMade.clear();
    return;
  }
  for (made_parent_t &entry : vMade)
    if (!entry.bDatasetKept) QOR_UPL_ITEMS_remove_made(&entry.idItem, &entry.made);
  /* those under a new dataset stay noted: going back to the line's mark
  ** takes them with it */
  vMade.erase(std::remove_if(vMade.begin(), vMade.end(),
                             [](const made_parent_t &entry) { return !entry.bDatasetKept; }),
              vMade.end());
}

bool QOR_UPL_FILES_works_under(int iKind) { return iKind == rel_pos.otParentType; }

/* The work a request counted as done on a dataset: what moves when a found
** dataset is changed (its details, a version, a file or reference, its
** relation). */
static int counted_dataset_work(void) {
  return giDatasetsUpdated + giDatasetsRevised + giFilesImported + giRefsCreated +
         giRelationsPasted + giFormsCreated + giFormsUpdated;
}

/* While the search line's mark is open, the request's dataset goes back
** with the line when any of its steps fails: noted as a change of the
** line's work on what it found (a found dataset whose change counted as
** done gets the row UPDATE UNDONE then), and a new one kept for its row. */
static void note_work_under_mark(const QOR_UPL_FILES_dataset_data_t *pRequest, bool bCounted) {
  if (pRequest->tDataset == NULLTAG || !QOR_UPL_ITEMS_found_work_held()) return;
  QOR_UPL_ITEMS_note_found_change(pRequest->tDataset, !pRequest->DatasetCreated && bCounted);
  if (!pRequest->DatasetCreated) return;
  dataset_under_mark_t made;
  made.tDataset = pRequest->tDataset;
  if (QOR_CALL(WSOM_ask_object_type(made.tDataset, made.szType)) != 0) made.szType[0] = '\0';
  if (QOR_CALL(WSOM_ask_name(made.tDataset, made.szName)) != 0) made.szName[0] = '\0';
  sDatasetsLine.vMadeUnderMark.push_back(made);
}

void QOR_UPL_FILES_end_work_under_mark(bool bWentBack) {
  std::vector<dataset_under_mark_t> made;
  made.swap(sDatasetsLine.vMadeUnderMark);
  if (!bWentBack) {
    sDatasetsLine.vMadeParents.clear();
    return;
  }
  for (const dataset_under_mark_t &dataset : made) {
    logical lValid = TRUE;
    if (QOR_CALL(POM_is_tag_valid(dataset.tDataset, &lValid)) != 0 || lValid) continue;
    /* later lines of the name find none */
    if (sReuse.tLastDataset == dataset.tDataset) {
      sReuse.tLastDataset = NULLTAG;
      sReuse.iLastFindFailed = 1;
    }
    QOR_UPL_clear_line();
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, dataset.szType, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, dataset.szName, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OBJECT REMOVED", QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
  }
  /* a new item or revision under a new dataset went back with it: its row
  ** after the dataset's, as a line of one item writes them */
  for (made_parent_t &entry : sDatasetsLine.vMadeParents)
    QOR_UPL_ITEMS_write_made_gone(&entry.idItem, &entry.made);
  sDatasetsLine.vMadeParents.clear();
}

int QOR_UPL_FILES_process_dataset(QOR_UPL_item_data_t *pidItem, int iKind) {
  made_parent_t *pMade = note_made_parent(pidItem);
  if (!QOR_UPL_FILES_works_under(iKind)) return 0;
  QOR_UPL_FILES_dataset_data_t request;
  QOR_UPL_FILES_init_dataset_data(&request);
  request.pszUpdateOption = "UPDATE DATASET";
  request.iMarkWork = 1;
  request.iFormColumnsOfLine = 1;
  /* a parent item the search made took the Folder cell: it is not the dataset's */
  request.iFolderCellIsDataset = pMade == nullptr || pMade->made.tItem == NULLTAG;
  QOR_UPL_FILES_get_parent_object(pidItem, &request);
  if (QOR_UPL_FILES_refuse_missing_parent(&request)) return -1;
  if (request.tParent != NULLTAG) gpolOutputLine->iIndent++;
  giIndentResetOnNewLine = 0;
  const int iCountedBefore = counted_dataset_work();
  int iStatus = QOR_UPL_FILES_get_dataset(&request);
  note_work_under_mark(&request, counted_dataset_work() != iCountedBefore);
  if (pMade != nullptr && request.DatasetCreated && request.tDataset != NULLTAG)
    pMade->bDatasetKept = true;
  return iStatus;
}
