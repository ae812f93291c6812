/*
** Forms held as dataset references: the forms a dataset holds under the
** line's form reference name, found, replaced, created or updated, and a
** new form added as a reference. The dataset driver writes the row that
** these steps fill.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/upload_forms_engine.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "upload_files_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/form.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"

/* Removes the forms found under the reference name before a new one is
** made: with ALL REFS every reference of the name, else those holding a
** form of the line's type; the removed forms are deleted. The number
** removed. */
static int remove_form_refs(QOR_DS_dataset_data_t *pdd) {
  bool bAll = std::strcmp(qor_text_or_empty(gpszFormRefReplaceOption), "ALL REFS") == 0;
  int iRemoved = 0;
  tag_t tMatched = NULLTAG;
  int iStatus = QOR_DS_remove_refs(pdd->DSTag, pdd->FormRefName, bAll ? "" : "OBJECT",
                                   bAll ? "" : pdd->FormType, 1, &iRemoved, &tMatched);
  if (iStatus == FORM_delete_error || iStatus == POM_inst_referenced) {
    EMH_clear_last_error(iStatus); /* the references are gone; the form stays */
  } else if (iStatus != 0 && iStatus != -1) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_DS_remove_refs failed!", __FILE__, __LINE__);
  }
  if (iRemoved > 0) gdaDSActions.AddRef = 1;
  char szStatus[32];
  std::snprintf(szStatus, sizeof szStatus, "REM REF(%d),", iRemoved);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, szStatus, QOR_UPL_STORE_APPEND);
  return iRemoved;
}

/* A form this step made that the dataset could not take as a reference is
** deleted again, so that the line fed back makes one form, not one more;
** it leaves the counts of forms made. iErrors: made with errors, counted. */
static void remove_unreferenced_form(QOR_DS_dataset_data_t *pdd, int iErrors) {
  static const QOR_UPL_made_counts_t kFormCounts = {&giFormsCreated, &giFormsCreatedFailed,
                                                    &giFormsCreatedErrors};
  int iStatus = QOR_UPL_remove_new_object(pdd->FormTag, "AOM_delete of the new form failed!",
                                          &kFormCounts, iErrors);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "FORM REMOVED" : "REMOVE Failed",
                       QOR_UPL_STORE_LIST);
  if (iStatus == 0) pdd->FormTag = NULLTAG;
}

int qor_upl_files_import_form(QOR_DS_dataset_data_t *pdd) {
  QOR_TRACE_ENTER("qor_upl_files_import_form");
  pdd->FormTag = NULLTAG;
  if (gdaDSActions.RemoveRef) {
    int iCount = 0;
    tag_t *ptRefs = nullptr;
    int iStatus =
        QOR_DS_find_refs(pdd->DSTag, pdd->FormRefName, "OBJECT", pdd->FormType, &iCount, &ptRefs);
    if (iStatus != 0 && iStatus != -1) {
      /* A search that failed is not "no form": no second form is made. */
      QOR_UPL_store_itk_errors(iStatus, "QOR_DS_find_ref failed!", __FILE__, __LINE__);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, " Failed", QOR_UPL_STORE_APPEND);
      MEM_free(ptRefs);
      QOR_TRACE_LEAVE("qor_upl_files_import_form( Search failed )");
      return iStatus;
    }
    if (iCount == 1) {
      pdd->FormTag = ptRefs[0];
      gdaDSActions.AddRef = 0;
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REF FOUND", QOR_UPL_STORE_LIST);
    } else if (iCount > 1) {
      remove_form_refs(pdd);
    }
    MEM_free(ptRefs);
  }
  bool bNewForm = pdd->FormTag == NULLTAG;
  int iErrorsBefore = giFormsCreatedErrors;
  int iStatus = qor_upl_files_create_form(pdd);
  if (pdd->FormTag == NULLTAG) {
    QOR_TRACE_LEAVE("qor_upl_files_import_form( No form )");
    return iStatus;
  }
  if (gdaDSActions.AddRef) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, ",ADD REF", QOR_UPL_STORE_APPEND);
    iStatus = qor_upl_files_add_ref(pdd->DSTag, pdd->FormRefName, pdd->FormTag);
    if (iStatus != 0 && bNewForm)
      remove_unreferenced_form(pdd, giFormsCreatedErrors - iErrorsBefore);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---- creating or updating the form ---- */

/* The new form, saved once: 0, or the failing status with nothing left
** behind (FormTag NULLTAG). */
static int create_new_form(QOR_DS_dataset_data_t *pdd, const char *pszName, const char *pszDesc) {
  int iStatus = QOR_CALL(FORM_create(pszName, pszDesc, pdd->FormType, &pdd->FormTag));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_save(pdd->FormTag));
  if (iStatus == 0) return 0;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FORM CREATE Failed", QOR_UPL_STORE_LIST);
  giFormsCreatedFailed++;
  QOR_UPL_store_itk_errors(iStatus, "Form create failed!", __FILE__, __LINE__);
  QOR_UPL_unload_object(pdd->FormTag); /* an unsaved form is discarded */
  pdd->FormTag = NULLTAG;
  return iStatus;
}

/* The found form's details, name and description; the lock is left in the
** scope. 0 with *pbFailed telling whether a step failed, or the status of
** a lock that failed. */
static int update_found_form(QOR_DS_dataset_data_t *pdd, QOR_lock_scope_t *pLock, bool *pbFailed) {
  int iFieldsSet = 0;
  if (qor_upl_files_set_sys_details(pdd->DSTag, NULLTAG, pdd->FormTag, &iFieldsSet) != 0) {
    QOR_UPL_store_error("Form System Details Update failed!");
    *pbFailed = true;
  }
  int iStatus = QOR_CALL(AOM_refresh(pdd->FormTag, TRUE));
  if (iStatus != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FORM UPDATE Failed", QOR_UPL_STORE_LIST);
    giFormsUpdatedFailed++;
    QOR_UPL_store_itk_errors(iStatus, "AOM_refresh failed!", __FILE__, __LINE__);
    return iStatus;
  }
  pLock->lLocked = TRUE;
  if (pdd->FormName[0] != '\0' && QOR_CALL(WSOM_set_name(pdd->FormTag, pdd->FormName)) != 0) {
    QOR_UPL_store_itk_errors(giLastRetCode, "Set Form Name failed!", __FILE__, __LINE__);
    *pbFailed = true;
  }
  if (pdd->FormDesc[0] != '\0' &&
      QOR_CALL(WSOM_set_description(pdd->FormTag, pdd->FormDesc)) != 0) {
    QOR_UPL_store_itk_errors(giLastRetCode, "Set Form Description failed!", __FILE__, __LINE__);
    *pbFailed = true;
  }
  return 0;
}

/* The form found under the reference name while UPDATE FORMS is off is
** left as it is and takes none of the line's form values: a FormName,
** FormDesc, form attribute or form colon cell it does not hold refuses the
** line, naming the columns in header order (an empty or equal cell asks
** for nothing); the row shows the form as the store holds it. 0, or -1
** when refused. */
static int refuse_values_of_found_form(const QOR_DS_dataset_data_t *pdd) {
  const QOR_UPL_held_column_t aColumns[] = {
      {form_pos.FormName, AOM_ask_value_string, "object_name"},
      {form_pos.FormDesc, AOM_ask_value_string, "object_desc"},
  };
  std::vector<int> viNotHeld;
  QOR_UPL_add_columns_not_held(pdd->FormTag, aColumns, (int)(sizeof aColumns / sizeof aColumns[0]),
                               &viNotHeld);
  qor_upload_form_add_not_held(pdd->FormTag, &viNotHeld);
  int aiDiffering[QOR_UPL_MAX_FIELDS];
  int iDiffering = QOR_UPL_differing_general_properties("FORM", pdd->FormTag, aiDiffering,
                                                        QOR_UPL_MAX_FIELDS);
  viNotHeld.insert(viNotHeld.end(), aiDiffering, aiDiffering + iDiffering);
  if (viNotHeld.empty()) return 0;
  char *pszHeldName = nullptr;
  std::string sName = pdd->FormName;
  if (QOR_CALL(AOM_ask_value_string(pdd->FormTag, "object_name", &pszHeldName)) == 0)
    sName = qor_text_or_empty(pszHeldName);
  MEM_free(pszHeldName);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, sName.c_str(), QOR_UPL_STORE_REPLACE);
  std::string sIgnored = QOR_UPL_held_column_names(std::move(viNotHeld));
  QOR_UPL_refuse_values_of_found("form", sName.c_str(), "UPDATE FORMS", sIgnored.c_str());
  return -1;
}

int qor_upl_files_create_form(QOR_DS_dataset_data_t *pdd) {
  QOR_TRACE_ENTER("qor_upl_files_create_form");
  const char *pszName = pdd->FormName[0] != '\0' ? pdd->FormName : pdd->DatasetName;
  const char *pszDesc = pdd->FormDesc[0] != '\0' ? pdd->FormDesc : pdd->DatasetName;
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pdd->FormRefName, QOR_UPL_STORE_REPLACE);
  char szNote[QOR_UPL_COLUMN_SIZE];
  std::snprintf(szNote, sizeof szNote, "(%s)", pdd->FormType);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);

  bool bCreate = pdd->FormTag == NULLTAG;
  if (!bCreate && !giUpdateForms) {
    int iStatus = refuse_values_of_found_form(pdd);
    QOR_TRACE_LEAVE("qor_upl_files_create_form( Update forms is off )");
    return iStatus;
  }
  QOR_lock_scope_t lock(pdd->FormTag);
  bool bFailed = false;
  if (bCreate) {
    int iStatus = create_new_form(pdd, pszName, pszDesc);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("qor_upl_files_create_form( Create failed )");
      return iStatus;
    }
    lock.tObject = pdd->FormTag;
    giFormsCreated++;
    int iFieldsSet = 0;
    if (qor_upl_files_set_sys_details(pdd->DSTag, NULLTAG, pdd->FormTag, &iFieldsSet) != 0) {
      QOR_UPL_store_error("Set Form System Details failed!");
      bFailed = true;
    }
    if (QOR_CALL(AOM_refresh(pdd->FormTag, TRUE)) == 0) lock.lLocked = TRUE;
  } else {
    /* A form of another site is updated as a local one and given its own
    ** site back on every way out. */
    if (giUpdateRemoteObjects) {
      QOR_UPL_ask_object_site(pdd->FormTag, &lock.tSite);
      if (lock.tSite != NULLTAG) set_owning_site_on_object(pdd->FormTag, NULLTAG);
    }
    int iStatus = update_found_form(pdd, &lock, &bFailed);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("qor_upl_files_create_form( Lock failed )");
      return iStatus;
    }
  }

  /* the form attribute columns, when the run has any; a value that cannot
  ** be written fails the form (the setter recorded the error) */
  if (qor_upload_form_fill_form(pdd->FormTag, nullptr) != 0) bFailed = true;
  if (bCreate) {
    if (bFailed) giFormsCreatedErrors++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, bFailed ? "FORM CREATED (+Errors)" : "FORM CREATED",
                         QOR_UPL_STORE_LIST);
  }
  int iStatus = QOR_CALL(AOM_save(pdd->FormTag));
  if (iStatus != 0) {
    if (bCreate) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, ",Errors", QOR_UPL_STORE_APPEND);
      if (!bFailed) giFormsCreatedErrors++; /* a form counts once */
    } else {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FORM UPDATE Failed", QOR_UPL_STORE_LIST);
      giFormsUpdatedFailed++;
    }
    QOR_UPL_store_itk_errors(iStatus, "AOM_save failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_files_create_form( Save failed )");
    return iStatus;
  }
  lock.release();
  if (!bCreate && bFailed) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FORM UPDATE Failed", QOR_UPL_STORE_LIST);
    giFormsUpdatedFailed++;
    QOR_UPL_store_error("Form Update failed!");
  } else if (!bCreate) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FORM UPDATED", QOR_UPL_STORE_LIST);
    giFormsUpdated++;
  }
  /* A new form takes the dataset's owning site, kept by the driver. */
  if (bCreate && giUpdateRemoteObjects) QOR_UPL_get_or_set_site(pdd->FormTag, 0);
  QOR_TRACE_LEAVE();
  return 0;
}
