/*
** The form engine: one form lookup under a parent or among the forms under
** no parent, its creation, its details, its attach or filing, and the
** line's row and counters; and the form settings (form_pos,
** gpszFormType, giCreateForms), which the forms module's callbacks in
** upload_forms.cpp write.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "folders/upload_folders_engine.h"
#include "qor_upl_data_file.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "upload_forms_internal.h"
#include "velmora/aom.h"
#include "velmora/form.h"
#include "velmora/grm.h"
#include "velmora/mem.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* ---- the form settings (written by the forms module's callbacks) ---- */

QOR_UPL_form_pos_t form_pos;
char *gpszFormType = nullptr;
int giCreateForms = 1;

/* The line's cell at a position, or null when the header lacks the column
** or the cell is empty. */
static const char *line_cell(int iPosition) {
  if (iPosition <= 0 || gaszFields[iPosition][0] == '\0') return nullptr;
  return gaszFields[iPosition];
}

void QOR_UPL_FORM_add_form_columns_given(std::vector<int> *pviGiven, bool bAnyLine) {
  for (int iPosition : {form_pos.FormName, form_pos.FormDesc, form_pos.FormType, form_pos.FormOwner,
                        form_pos.FormGroup, form_pos.FormCrtDate, form_pos.FormModDate,
                        form_pos.FormModBy, form_pos.FormStatus})
    if (iPosition > 0 && (bAnyLine || gaszFields[iPosition][0] != '\0'))
      pviGiven->push_back(iPosition);
}

void QOR_UPL_FORM_init_form_data(QOR_UPL_form_data_t *pformData) {
  pformData->iCreateForm = giCreateForms;
  pformData->iUpdateForm = giUpdateForms;
  pformData->iFormCreated = 0;
  pformData->iErrorsCounted = 0;
  pformData->iMoveFound = 0;
  pformData->iFoundChanged = 0;
  pformData->szFormName[0] = '\0';
  pformData->pszFormType = nullptr;
  pformData->pszRelName = nullptr;
  pformData->tForm = NULLTAG;
  pformData->tParent = NULLTAG;
  pformData->pszUpdateOption = nullptr;
  pformData->iFolderCellIsForm = 0;
  pformData->iOnlyTryRemove = 0;
  pformData->iRemoveRefused = 0;
}

/* ---- the unattached search ---- */

int QOR_UPL_FORM_form_search(QOR_UPL_form_data_t *pformData, char *pszMessage) {
  QOR_TRACE_ENTER("QOR_UPL_FORM_form_search");
  WSOM_search_criteria_t wsoData;
  WSOM_clear_search_criteria(&wsoData);
  std::snprintf(wsoData.name, sizeof wsoData.name, "%.128s", pformData->szFormName);
  std::snprintf(wsoData.object_type, sizeof wsoData.object_type, "%.128s", pformData->pszFormType);
  int iCount = 0;
  tag_t *ptTags = nullptr;
  int iStatus = QOR_CALL(WSOM_search(wsoData, &iCount, &ptTags));
  if (iStatus != 0) {
    /* A failed search is not "no form": nothing may be created for it. */
    QOR_UPL_store_itk_errors(iStatus, "WSOM_search failed!", __FILE__, __LINE__);
    MEM_free(ptTags);
    QOR_TRACE_LEAVE("QOR_UPL_FORM_form_search( Search failed )");
    return iStatus;
  }
  int iResult = 0;
  if (iCount > 1) {
    std::snprintf(pszMessage, QOR_UPL_FORM_MESSAGE_SIZE, "[%d] FORMS FOUND!", iCount);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszMessage, QOR_UPL_STORE_LIST);
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Found [%d] forms with the name [%s] and of type [%s]!", iCount,
                  pformData->szFormName, pformData->pszFormType);
    QOR_UPL_store_error(gszErrorText);
    iResult = -1;
  } else if (iCount == 1) {
    pformData->tForm = ptTags[0];
  }
  MEM_free(ptTags);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---- the details step ---- */

/* The form column when the header has it, else the general one. */
static int form_or_general(int iFormPosition, int iGeneralPosition) {
  return iFormPosition != 0 ? iFormPosition : iGeneralPosition;
}

/* The system data of a form from the Form columns, else the general ones;
** with neither status column the position is 0, not "no status". */
static int set_form_system_data(tag_t tForm) {
  QOR_UPL_sys_data_t sysDetails;
  init_object_system_data(&sysDetails);
  sysDetails.OwnerFld = form_or_general(form_pos.FormOwner, item_pos.Owner);
  sysDetails.GroupFld = form_or_general(form_pos.FormGroup, item_pos.Group);
  sysDetails.CrtDateFld = form_or_general(form_pos.FormCrtDate, item_pos.CrtDate);
  sysDetails.ModDateFld = form_or_general(form_pos.FormModDate, item_pos.ModDate);
  sysDetails.ModByFld = form_or_general(form_pos.FormModBy, item_pos.LastModBy);
  sysDetails.StatusFld = form_or_general(form_pos.FormStatus, fld_pos.Status);
  int iFieldsSet = 0;
  return set_object_system_data(tForm, &sysDetails, &iFieldsSet);
}

/* The parent's owner and group go to the form only when nothing on the
** line set an owner: no Owner or Group column, no FormOwner or FormGroup
** value, and no owner given by the system-data step. */
static bool takes_parent_owner(tag_t tParent) {
  return tParent != NULLTAG && item_pos.Owner == 0 && item_pos.Group == 0 &&
         line_cell(form_pos.FormOwner) == nullptr && line_cell(form_pos.FormGroup) == nullptr &&
         giOwnerSet == 0;
}

int QOR_UPL_FORM_set_details(tag_t tForm, tag_t tParent) {
  QOR_TRACE_ENTER("QOR_UPL_FORM_set_details");
  QOR_lock_scope_t lock(tForm);
  int iStatus = QOR_UPL_refresh_object(tForm, TRUE, &lock.tSite);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Lock Form failed", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_FORM_set_details( Lock failed )");
    return iStatus;
  }
  lock.lLocked = TRUE;
  int iFailed = 0;
  if (QOR_UPL_CICO_set_details(tForm) != 0) iFailed++;
  if (line_cell(form_pos.FormDesc) != nullptr &&
      QOR_UPL_set_object_property(tForm, NULLTAG, "object_desc", "", form_pos.FormDesc) != 0)
    iFailed++; /* the setter recorded its failure */
  if (qor_upload_form_fill_form(tForm, nullptr) != 0) iFailed++;
  /* the colon columns of the form's kind, type or class ("FORM:", "Form:") */
  if (QOR_UPL_process_general_properties("FORM", tForm, tParent, 0) > 0) iFailed++;
  if (QOR_UPL_save_form(tForm, NULLTAG) != 0) iFailed++;
  giOwnerSet = 0;
  int iSysFailed = set_form_system_data(tForm) != 0 ? 1 : 0;
  if (takes_parent_owner(tParent)) set_owner_by_object(tParent, tForm);
  iFailed += iSysFailed;
  /* The second save gives the kept owning site back. */
  int iSaveFailed = QOR_UPL_save_form(tForm, lock.tSite);
  lock.tSite = NULLTAG;
  if (iSaveFailed != 0) {
    QOR_UPL_store_error("Save Form failed");
    iFailed++;
  }
  lock.release();
  iFailed += iSysFailed; /* a failed system-data step counts twice */
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* ---- the lookup ---- */

/* Ends a lookup that found no usable type or relation: the error, the
** counter, the status word (appended or replacing) and the row. */
static int refuse_lookup(const char *pszError, const char *pszStatus, int iKind) {
  QOR_UPL_store_error(pszError);
  giFormsBadType++;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, iKind);
  QOR_UPL_write_line();
  return -1;
}

/* The relation under the parent: the RelationName cell, else RELATION NAME. */
static const char *lookup_relation_name(void) {
  const char *pszCell = line_cell(rel_pos.RelationName);
  return pszCell != nullptr ? pszCell : gpszRelName;
}

/* The delete of a form the line made, recorded or only tried (the counts
** taken back when it is gone): 0, or the delete's status. */
static int remove_form_made(QOR_UPL_form_data_t *pformData, bool bOnlyTry) {
  static const QOR_UPL_made_counts_t kFormCounts = {&giFormsCreated, &giFormsCreatedFailed,
                                                    &giFormsCreatedErrors};
  /* out of the folder it was filed in first: a filed form cannot be deleted */
  int iStatus =
      bOnlyTry ? QOR_UPL_try_remove_new_objects(1, &pformData->tForm, &kFormCounts,
                                                pformData->iErrorsCounted)
               : QOR_UPL_remove_new_objects(1, &pformData->tForm, "AOM_delete failed!",
                                            &kFormCounts, pformData->iErrorsCounted);
  if (iStatus != 0) return iStatus; /* it stays, as a created form with errors */
  pformData->tForm = NULLTAG;
  return 0;
}

int QOR_UPL_FORM_remove_new_form(QOR_UPL_form_data_t *pformData) {
  return remove_form_made(pformData, false);
}

int QOR_UPL_FORM_try_remove_new_form(QOR_UPL_form_data_t *pformData) {
  return remove_form_made(pformData, true);
}

/* The lookup's own delete of a form it made and cannot keep, as the
** request asks it (iOnlyTryRemove), with its word: FORM REMOVED, or REMOVE
** Failed for a recorded refusal; none for one left to the caller. */
static void remove_unkept_form(QOR_UPL_form_data_t *pformData) {
  const int iStatus = remove_form_made(pformData, pformData->iOnlyTryRemove != 0);
  if (iStatus != 0 && pformData->iOnlyTryRemove) {
    pformData->iRemoveRefused = 1;
    return;
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "FORM REMOVED" : "REMOVE Failed",
                       QOR_UPL_STORE_LIST);
}

/* A form this lookup created and could not attach to its parent or put
** into its folder is deleted again, so that feeding the repeat file back
** makes no second one. */
static void discard_unattached_form(QOR_UPL_form_data_t *pformData, const char *pszError) {
  if (!giLineRepeated) QOR_UPL_store_error(pszError);
  remove_unkept_form(pformData);
}

/* Deletes the relations from the parent to a form the line made (a
** related form cannot be deleted); those the line counted as pasted count
** as failed. 0 (also without parent), or the failed step's status, recorded. */
static int unrelate_new_form(tag_t tParent, tag_t tForm) {
  if (tParent == NULLTAG) return 0;
  int iCount = 0;
  GRM_relation_t *pRelations = nullptr;
  int iStatus = QOR_CALL(GRM_list_secondary_objects(tParent, NULLTAG, &iCount, &pRelations));
  for (int i = 0; iStatus == 0 && i < iCount; i++) {
    if (pRelations[i].secondary != tForm) continue;
    iStatus = QOR_REL_delete_listed_relation(tParent, tForm, pRelations[i].relation_type,
                                             pRelations[i].the_relation);
    if (iStatus != 0) break;
    QOR_UPL_take_back_counted_link(pRelations[i].the_relation, NULLTAG);
  }
  if (pRelations != nullptr) MEM_free(pRelations);
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Deleting the relation of the new form failed!", __FILE__,
                             __LINE__);
  return iStatus;
}

/* Creates the missing form, saves it, attaches it to the parent (or puts
** it into the line's folder) and writes its details. A form whose creation
** or first save fails is counted as a failed creation and goes no further;
** one that cannot be attached or filed is deleted again before its details
** give it away. *piAttach: the attach's status (0 without parent). */
static int create_missing_form(QOR_UPL_form_data_t *pformData, int *piAttach) {
  const char *pszDesc = form_pos.FormDesc != 0 ? gaszFields[form_pos.FormDesc] : "";
  if (pformData->tParent != NULLTAG && !giPasteRelations) {
    /* it could not be attached: it would stand under no parent and in no
    ** folder. The line says so and fails; nothing is made. */
    giFormsNotFound++;
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pformData->szFormName, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOT CREATED (PASTE RELATIONS is OFF)",
                         QOR_UPL_STORE_LIST);
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The form [%s] cannot be attached to its parent with PASTE RELATIONS OFF: it "
                  "was not made!",
                  pformData->szFormName);
    QOR_UPL_store_error(gszErrorText);
    return -1;
  }
  pformData->iFormCreated = 1;
  /* an owner or group that is not there would leave the new form without it */
  int iStatus = QOR_UPL_check_owner_names(form_or_general(form_pos.FormOwner, item_pos.Owner),
                                          form_or_general(form_pos.FormGroup, item_pos.Group));
  if (iStatus != 0) {
    giFormsCreatedFailed++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FORM CREATE FAILED", QOR_UPL_STORE_LIST);
    return iStatus;
  }
  iStatus = QOR_CALL(
      FORM_create(pformData->szFormName, pszDesc, pformData->pszFormType, &pformData->tForm));
  if (iStatus == 0 && QOR_UPL_save_form(pformData->tForm, NULLTAG) != 0) {
    QOR_UPL_unload_object(pformData->tForm); /* discards the unsaved form */
    pformData->tForm = NULLTAG;
    iStatus = -1;
  } else if (iStatus != 0) {
    pformData->tForm = NULLTAG;
    QOR_UPL_store_itk_errors(iStatus, "FORM Create failed!", __FILE__, __LINE__);
  }
  if (iStatus != 0) {
    giFormsCreatedFailed++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FORM CREATE FAILED", QOR_UPL_STORE_LIST);
    return iStatus;
  }
  giFormsCreated++;
  if (pformData->tParent != NULLTAG) {
    *piAttach = rel_attach_new_object(pformData->tParent, pformData->tForm, gszMsg);
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pformData->pszFormType, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pformData->szFormName, QOR_UPL_STORE_REPLACE);
    if (*piAttach != 0) {
      discard_unattached_form(pformData, "The new form could not be attached!");
      return *piAttach;
    }
  } else {
    iStatus = QOR_UPL_FL_file_new_object(pformData->tForm, &gpszLineFolderName);
    if (iStatus != 0) {
      discard_unattached_form(pformData, "The new form could not be put into its folder!");
      return iStatus;
    }
  }
  int iResult = QOR_UPL_FORM_set_details(pformData->tForm, pformData->tParent);
  if (iResult != 0) {
    giFormsCreatedErrors++;
    pformData->iErrorsCounted = 1;
  }
  /* a form whose details failed is made, but not as the line asked: kept,
  ** the line fed back would find it and leave it so; it goes again */
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iResult != 0 ? "FORM CREATED (+Errors)" : "FORM CREATED",
                       QOR_UPL_STORE_LIST);
  if (iResult != 0) {
    if (unrelate_new_form(pformData->tParent, pformData->tForm) == 0)
      remove_unkept_form(pformData);
    else
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REMOVE Failed", QOR_UPL_STORE_LIST);
  }
  return iResult;
}

/* A found form left as it is takes no value of the line: each column the
** details step would write (description, owner, group, last modifier,
** dates, status, F: and FD: attributes, the colon columns of its kind,
** type or class) whose cell the form does not hold
** is an error naming the columns in header order, with the note in the
** row (an empty or equal cell asks for nothing). 0, or -1 when refused. */
static int refuse_values_of_found_form(const QOR_UPL_form_data_t *pformData) {
  if (pformData->pszUpdateOption == nullptr) return 0;
  tag_t tForm = pformData->tForm;
  const QOR_UPL_held_column_t aColumns[] = {
      {form_pos.FormDesc, AOM_ask_value_string, "object_desc"},
      {form_or_general(form_pos.FormOwner, item_pos.Owner), AOM_UIF_ask_value, "owning_user"},
      {form_or_general(form_pos.FormGroup, item_pos.Group), AOM_UIF_ask_value, "owning_group"},
      {form_or_general(form_pos.FormModBy, item_pos.LastModBy), AOM_UIF_ask_value,
       "last_mod_user"},
      {form_or_general(form_pos.FormCrtDate, item_pos.CrtDate), nullptr, "creation_date"},
      {form_or_general(form_pos.FormModDate, item_pos.ModDate), nullptr, "last_mod_date"},
  };
  std::vector<int> aiNotHeld;
  QOR_UPL_add_columns_not_held(tForm, aColumns, (int)(sizeof aColumns / sizeof aColumns[0]),
                               &aiNotHeld);
  const char *pszStatus = line_cell(form_or_general(form_pos.FormStatus, fld_pos.Status));
  if (pszStatus != nullptr && !QOR_UPL_holds_status(tForm, pszStatus))
    aiNotHeld.push_back(form_or_general(form_pos.FormStatus, fld_pos.Status));
  qor_upload_form_add_not_held(tForm, &aiNotHeld);
  int aiDiffering[QOR_UPL_MAX_FIELDS];
  int iDiffering =
      QOR_UPL_differing_general_properties("FORM", tForm, aiDiffering, QOR_UPL_MAX_FIELDS);
  aiNotHeld.insert(aiNotHeld.end(), aiDiffering, aiDiffering + iDiffering);
  if (aiNotHeld.empty()) return 0;
  std::string sIgnored = QOR_UPL_held_column_names(std::move(aiNotHeld));
  QOR_UPL_refuse_values_of_found("form", pformData->szFormName, pformData->pszUpdateOption,
                                 sIgnored.c_str());
  return -1;
}

/* The line's folder cells file only a form the lookup makes without a
** parent: a form made under a parent is attached instead, and a found one
** is not filed again. Such a line is refused before anything is made,
** naming the columns, unless the found form sits in the folder of its
** Folder cell already and that folder is what its FolderType and FolderDesc
** cells say. 0, or -1 when refused. */
static int refuse_folder_not_filed(const QOR_UPL_form_data_t *pformData) {
  if (!pformData->iFolderCellIsForm) return 0;
  if (pformData->tForm == NULLTAG && pformData->tParent == NULLTAG) return 0;
  if (!QOR_UPL_FL_refuse_folder_cells_of(
          pformData->tForm, "form", pformData->szFormName,
          pformData->tForm != NULLTAG ? "found" : "attached to its parent"))
    return 0;
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pformData->szFormName, QOR_UPL_STORE_REPLACE);
  return -1;
}

/* Updates, reports or creates the form by the record's switches;
** *piAttach as for the creation. */
static int decide_form(QOR_UPL_form_data_t *pformData, int *piAttach) {
  /* a found form's row names it */
  if (pformData->tForm != NULLTAG)
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pformData->szFormName, QOR_UPL_STORE_REPLACE);
  if (refuse_folder_not_filed(pformData) != 0) return -1;
  if (pformData->tForm != NULLTAG && pformData->iUpdateForm) {
    pformData->iFoundChanged = 1;
    int iResult = QOR_UPL_FORM_set_details(pformData->tForm, pformData->tParent);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, iResult == 0 ? "FORM UPDATED" : "FORM UPDATE FAILED",
                         QOR_UPL_STORE_LIST);
    (iResult == 0 ? giFormsUpdated : giFormsUpdatedFailed)++;
    return iResult;
  }
  if (pformData->tForm != NULLTAG) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FORM FOUND", QOR_UPL_STORE_LIST);
    return refuse_values_of_found_form(pformData);
  }
  if (pformData->iCreateForm) return create_missing_form(pformData, piAttach);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FORM NOT FOUND", QOR_UPL_STORE_LIST);
  giFormsNotFound++;
  /* the line's form is neither there nor made: its work is not done */
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "Could not find form [%s] and may not create it!", pformData->szFormName);
  QOR_UPL_store_error(gszErrorText);
  return 0;
}

/* Looks the form up under the parent or among the unattached forms: 0,
** or the result that ends the lookup (its row already written). */
static int find_form(QOR_UPL_form_data_t *pformData) {
  if (pformData->tParent == NULLTAG) {
    char szMessage[QOR_UPL_FORM_MESSAGE_SIZE] = "";
    int iStatus = QOR_UPL_FORM_form_search(pformData, szMessage);
    if (iStatus != 0) QOR_UPL_write_line();
    return iStatus;
  }
  pformData->pszRelName = lookup_relation_name();
  if (qor_is_empty(pformData->pszRelName))
    return refuse_lookup("No relation type specified to attach form!",
                         "ERROR: No relation specified", QOR_UPL_STORE_REPLACE);
  tag_t tRelType = NULLTAG;
  if (get_rel_type(pformData->pszRelName, &tRelType) != 0) {
    /* the lookup recorded the error; the row shows the form, not the parent */
    giRelTypesNotFound++;
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pformData->szFormName, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "RELATION TYPE NOT FOUND", QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
    return -1;
  }
  /* a move to a relation that is not there is refused before anything is made */
  char szMoveRel[QOR_UPL_REL_NAME_MAX + 1];
  tag_t tMoveType = NULLTAG;
  if (QOR_UPL_REL_line_move_relation(szMoveRel, &tMoveType) != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pformData->szFormName, QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
    return -1;
  }
  pformData->tForm = NULLTAG;
  int iStatus = qor_upl_find_relation(pformData->tParent, pformData->pszRelName, NULLTAG,
                                      pformData->pszFormType, pformData->szFormName, nullptr,
                                      nullptr, &pformData->tForm);
  /* a form the line made earlier stands under the relation it was moved
  ** to; one still under the line's relation is moved there */
  if (iStatus == 0 && pformData->tForm != NULLTAG && tMoveType != NULLTAG)
    pformData->iMoveFound = 1;
  else if (iStatus == 0 && pformData->tForm == NULLTAG && tMoveType != NULLTAG)
    iStatus = qor_upl_find_relation(pformData->tParent, szMoveRel, tMoveType,
                                    pformData->pszFormType, pformData->szFormName, nullptr,
                                    nullptr, &pformData->tForm);
  if (iStatus != 0) {
    /* A failed listing is not "no form": nothing may be created for it. */
    QOR_UPL_store_itk_errors(iStatus, "Listing the forms of the parent failed!", __FILE__,
                             __LINE__);
    QOR_UPL_write_line();
  }
  return iStatus;
}

int QOR_UPL_FORM_get_form(QOR_UPL_form_data_t *pformData) {
  QOR_TRACE_ENTER("QOR_UPL_FORM_get_form");
  if (pformData->pszFormType == nullptr) {
    const char *pszCell = line_cell(form_pos.FormType);
    pformData->pszFormType = pszCell != nullptr ? pszCell : gpszFormType;
  }
  QOR_UPL_store_column(QOR_UPL_COL_TYPE,
                       pformData->pszFormType != nullptr ? pformData->pszFormType : "NULL",
                       QOR_UPL_STORE_REPLACE);
  if (pformData->szFormName[0] == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_FORM_get_form( No form name )");
    return 0;
  }
  if (qor_is_empty(pformData->pszFormType)) {
    int iResult = refuse_lookup("No Form Type defined!", "ERROR: No Form Type", QOR_UPL_STORE_LIST);
    QOR_TRACE_LEAVE("QOR_UPL_FORM_get_form( No form type )");
    return iResult;
  }
  tag_t tFormType = NULLTAG;
  QOR_CALL(VXTYPE_find_type(pformData->pszFormType, "Form", &tFormType));
  if (tFormType == NULLTAG) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "The Form Type [%s] does not exist!",
                  pformData->pszFormType);
    int iResult = refuse_lookup(gszErrorText, "ERROR: Unknown Form Type", QOR_UPL_STORE_REPLACE);
    QOR_TRACE_LEAVE("QOR_UPL_FORM_get_form( Unknown form type )");
    return iResult;
  }
  int iResult = find_form(pformData);
  if (iResult != 0) {
    QOR_UPL_unload_object(pformData->tForm);
    QOR_TRACE_LEAVE("QOR_UPL_FORM_get_form( Lookup ended )");
    return iResult;
  }
  int iAttach = 0;
  iResult = decide_form(pformData, &iAttach);
  bool bNewForm = pformData->iFormCreated == 1 && pformData->tForm != NULLTAG;
  if (bNewForm && pformData->tParent != NULLTAG)
    iResult = iAttach; /* a new form under a parent ends with its attach */
  if (pformData->iMoveFound && pformData->tForm != NULLTAG) {
    /* the found form goes under the new relation, in rows of its own */
    QOR_UPL_write_line();
    if (rel_attach_objects(pformData->tParent, pformData->tForm, gszMsg) != 0) iResult = -1;
  }
  QOR_UPL_write_line();
  QOR_UPL_unload_object(pformData->tForm);
  QOR_TRACE_LEAVE();
  return iResult;
}
