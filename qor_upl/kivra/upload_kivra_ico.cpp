/*
** The kivra line's steps on ICOs: create with the line's values and
** classify, set values, update by PUID or by the object's list, list an
** object's ICOs, unclassify, delete by PUID. Each step writes its status
** words and notes into the current row, records its errors and counts its
** outcome for the summary.
*/
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "qor_lib_pom_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_kivra_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/grm.h"
#include "velmora/ics.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

/* The relation from an object to its ICOs, once found. */
static tag_t tClassificationRelType = NULLTAG;

static const char kszClassificationRelation[] = "ZANO_classification";
/* The class of the platform's classification objects. */
static const char kszIcoClass[] = "ClassificationObject";

static void add_status(const char *pszText) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszText, QOR_UPL_STORE_LIST);
}
static void set_status(const char *pszText) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszText, QOR_UPL_STORE_REPLACE);
}

const char *QOR_UPL_kivra_object_word(void) {
  return qor_text_or_empty(gpszKivraICOClassifyObject);
}

/* Keeps the type and name of the current row, the ICO row: the row that
** says the line's ICO work was taken back names what it names. */
static void keep_ico_row(QOR_UPL_kivra_data_t *picsdKivra) {
  picsdKivra->sIcoRowType = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_TYPE]);
  picsdKivra->sIcoRowName = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_NAME]);
}

/* The line changed an ICO or a classification that was there before it:
** a line that then fails goes back to its mark. */
static void note_found_changed(QOR_UPL_kivra_data_t *picsdKivra) {
  picsdKivra->bIcoChanged = true;
  keep_ico_row(picsdKivra);
}

int QOR_UPL_kivra_set_details(QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_set_details");
  int iStatus = QOR_CALL(ICS_set_values_for_classification_obj(picsdKivra->t_ico_tag, giKivraAttrCount, gppszKivraAttrNames,
                                                               gppszKivraAttrValues));
  if (iStatus != 0) {
    add_status("SET ATTR Failed");
    QOR_UPL_store_itk_errors(iStatus, "ICS_set_values_for_classification_obj failed!", __FILE__,
                             __LINE__);
  } else {
    add_status("ATTR SET");
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* A new ICO whose values were refused, or that could not classify its
** object, is deleted again; the line keeps the failure, pszStep naming the
** step that failed ("setting attributes"). */
static void remove_new_ico(QOR_UPL_kivra_data_t *picsdKivra, const char *pszStep) {
  int iStatus = QOR_CALL(ICS_delete_reference_to_ico(picsdKivra->t_ico_tag));
  if (iStatus == 0) iStatus = QOR_CALL(ICS_delete_classification_object(picsdKivra->t_ico_tag));
  if (iStatus == 0) {
    picsdKivra->t_made_ico = NULLTAG;
    add_status("ICO DELETED!");
    giKivraICOCreated--;
    std::snprintf(gszMsg, sizeof gszMsg, "ICO Deleted due to errors %s!", pszStep);
    QOR_UPL_store_error(gszMsg);
  } else {
    add_status("ICO DELETE Failed!");
    giKivraICOCreatedErrors++;
    std::snprintf(gszMsg, sizeof gszMsg, "Could not Delete ICO after errors %s!", pszStep);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  }
  picsdKivra->t_ico_tag = NULLTAG;
  if (picsdKivra->t_wso_tag == NULLTAG) return; /* a standalone ICO: no object to reload */
  iStatus = QOR_CALL(AOM_refresh(picsdKivra->t_wso_tag, FALSE));
  if (iStatus != 0) EMH_clear_last_error(iStatus); /* traced only */
}

int QOR_UPL_kivra_create_ico(QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_create_ico");
  int iStatus = QOR_CALL(ICS_create_classification_object(picsdKivra->t_wso_tag, qor_text_or_empty(picsdKivra->psz_ico_id),
                                                          picsdKivra->t_ics_class_tag, &picsdKivra->t_ico_tag));
  if (iStatus != 0) {
    add_status("ICO CREATE Failed");
    giKivraICOCreatedFailed++;
    QOR_UPL_store_itk_errors(iStatus, "ICS_create_classification_object failed!", __FILE__,
                             __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_kivra_create_ico( create failed )");
    return iStatus;
  }
  add_status("ICO CREATED");
  giKivraICOCreated++;
  picsdKivra->t_made_ico = picsdKivra->t_ico_tag;
  keep_ico_row(picsdKivra);
  iStatus = QOR_UPL_kivra_set_details(picsdKivra);
  if (iStatus != 0) {
    remove_new_ico(picsdKivra, "setting attributes");
    QOR_TRACE_LEAVE("QOR_UPL_kivra_create_ico( values refused )");
    return iStatus;
  }
  if (picsdKivra->t_wso_tag != NULLTAG) {
    iStatus = QOR_CALL(ICS_classify_wsobject(picsdKivra->t_wso_tag, picsdKivra->t_ico_tag));
    if (iStatus != 0) {
      std::snprintf(gszMsg, sizeof gszMsg, "CLASSIFY %s Failed", QOR_UPL_kivra_object_word());
      add_status(gszMsg);
      giKivraICOObjsClassifiedFailed++;
      QOR_UPL_store_itk_errors(iStatus, "ICS_classify_wsobject failed!", __FILE__, __LINE__);
      remove_new_ico(picsdKivra, "classifying the object");
      QOR_TRACE_LEAVE("QOR_UPL_kivra_create_ico( classify failed )");
      return iStatus;
    }
    std::snprintf(gszMsg, sizeof gszMsg, "%s CLASSIFIED", QOR_UPL_kivra_object_word());
    add_status(gszMsg);
    giKivraICOObjsClassified++;
  }
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_kivra_get_object_icos(QOR_UPL_kivra_data_t *picsdKivra, int *piIcoCount,
                                  tag_t **pptICOs) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_get_object_icos");
  *piIcoCount = 0;
  *pptICOs = nullptr;
  if (tClassificationRelType == NULLTAG) {
    int iStatus =
        QOR_CALL(GRM_find_relation_type(kszClassificationRelation, &tClassificationRelType));
    if (iStatus != 0 || tClassificationRelType == NULLTAG) {
      if (iStatus != 0)
        QOR_UPL_store_itk_errors(iStatus, "Relation type ZANO_Classification not found!", __FILE__,
                                 __LINE__);
      else QOR_UPL_store_error("Relation type ZANO_Classification not found!");
      QOR_TRACE_LEAVE("QOR_UPL_kivra_get_object_icos( no relation type )");
      return iStatus;
    }
  }
  int iStatus = QOR_CALL(AOM_refresh(picsdKivra->t_wso_tag, FALSE));
  if (iStatus != 0) EMH_clear_last_error(iStatus); /* traced only */
  /* A failed listing is no empty list: the line fails on it. */
  iStatus = QOR_CALL(GRM_list_secondary_objects_only(picsdKivra->t_wso_tag, tClassificationRelType, piIcoCount, pptICOs));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "GRM_list_secondary_objects_only failed!", __FILE__,
                             __LINE__);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The ICO id the line's IcoID cell names; null when it names none (the
** ICO is then known by its object, or its PUID). */
static const char *line_ico_id(void) {
  if (kivra_pos.IcoID == 0 || qor_is_empty(gaszFields[kivra_pos.IcoID])) return nullptr;
  return gaszFields[kivra_pos.IcoID];
}

/* Whether the ICO's id is another than the one the line's IcoID cell
** names: an update or a find by the object's list would otherwise take
** an ICO of another id for the line's. 0 with the answer, or the reading's
** failing status (recorded). */
static int ico_of_other_id(tag_t tICO, bool *pbOther) {
  *pbOther = false;
  const char *pszWanted = line_ico_id();
  if (pszWanted == nullptr) return 0;
  char *pszHeld = nullptr;
  int iStatus = QOR_CALL(AOM_ask_value_string(tICO, "ico_id", &pszHeld));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AOM_ask_value_string failed!", __FILE__, __LINE__);
    return iStatus;
  }
  *pbOther = std::strcmp(qor_text_or_empty(pszHeld), pszWanted) != 0;
  QOR_FREE(pszHeld);
  return 0;
}

/* The columns of the line whose values the ICO does not hold
** ("IcsClassID" first when it is of another class than tClass, NULLTAG
** asking for no class; then "IcoID" when the line names another id; then
** the attribute columns in header order); with bEmptyAsksNothing a cell
** left empty asks for nothing. 0 with the columns, or the reading's
** failing status (recorded). */
static int line_values_not_held(tag_t tICO, tag_t tClass, bool bEmptyAsksNothing,
                                std::string *psColumns) {
  psColumns->clear();
  bool bOtherId = false;
  if (int iIdStatus = ico_of_other_id(tICO, &bOtherId); iIdStatus != 0) return iIdStatus;
  tag_t tIcoClass = NULLTAG;
  int iCount = 0;
  char **ppszIds = nullptr, **ppszValues = nullptr;
  int iStatus = QOR_CALL(ICS_ask_classification_obj_values(tICO, &tIcoClass, &iCount, &ppszIds,
                                                           &ppszValues));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ICS_ask_classification_obj_values failed!", __FILE__,
                             __LINE__);
    return iStatus;
  }
  auto add_column = [psColumns](const std::string &sColumn) {
    if (!psColumns->empty()) *psColumns += ", ";
    *psColumns += sColumn;
  };
  if (tClass != NULLTAG && tIcoClass != tClass) add_column("IcsClassID");
  if (bOtherId) add_column("IcoID");
  for (int i = 0; i < giKivraAttrCount; i++) {
    const char *pszWanted = gppszKivraAttrValues[i];
    if (bEmptyAsksNothing && qor_is_empty(pszWanted)) continue;
    const char *pszHeld = "";
    for (int j = 0; j < iCount; j++)
      if (std::strcmp(ppszIds[j], gppszKivraAttrNames[i]) == 0) pszHeld = ppszValues[j];
    if (std::strcmp(pszHeld, pszWanted) != 0)
      add_column(std::string("IcsAttr:") + gppszKivraAttrNames[i]);
  }
  qor_free_string_array(iCount, ppszIds);
  qor_free_string_array(iCount, ppszValues);
  return 0;
}

/* Whether the ICO is of the class and holds every value of the line: 0
** with the answer, or the reading's failing status (recorded). */
static int ico_holds_line(tag_t tICO, tag_t tClass, bool *pbSame) {
  std::string sColumns;
  int iStatus = line_values_not_held(tICO, tClass, false, &sColumns);
  *pbSame = iStatus == 0 && sColumns.empty();
  return iStatus;
}

int QOR_UPL_kivra_find_same_ico(QOR_UPL_kivra_data_t *picsdKivra, tag_t *ptICO) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_find_same_ico");
  *ptICO = NULLTAG;
  int iIcoCount = 0;
  tag_t *ptICOs = nullptr;
  int iStatus = QOR_UPL_kivra_get_object_icos(picsdKivra, &iIcoCount, &ptICOs);
  for (int i = 0; iStatus == 0 && i < iIcoCount && *ptICO == NULLTAG; i++) {
    bool bSame = false;
    iStatus = ico_holds_line(ptICOs[i], picsdKivra->t_ics_class_tag, &bSame);
    if (bSame) *ptICO = ptICOs[i];
  }
  QOR_FREE(ptICOs);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---- update ---- */

/* The ICO a PUID names: NULLTAG unless it is a stored classification
** object, so that no other object is ever changed or deleted for it. */
static tag_t ico_of_puid(const char *pszPUID) {
  tag_t tObject = NULLTAG;
  char *pszClassName = nullptr;
  int iMark = QOR_error_mark();
  if (QOR_POM_get_object_from_puid(pszPUID, &tObject, &pszClassName) != 0) tObject = NULLTAG;
  QOR_drop_errors_since(iMark); /* traced only: an unknown PUID names no ICO */
  QOR_FREE(pszClassName);
  return tObject != NULLTAG && QOR_POM_is_descended_from(tObject, kszIcoClass) ? tObject : NULLTAG;
}

/* The values into one ICO of the update, counted: the setting's status.
** Each ICO's update stands on its own: when one of several fails, those
** set before and after it keep their values and count as updated. */
static int update_one(QOR_UPL_kivra_data_t *picsdKivra, tag_t tICO) {
  picsdKivra->t_ico_tag = tICO;
  int iStatus = QOR_UPL_kivra_set_details(picsdKivra);
  if (iStatus != 0)
    giKivraICOUpdatedFailed++;
  else
    giKivraICOUpdated++;
  return iStatus;
}

/* An ICO of another class than the line's cannot become one of its class
** by an update: setting the line's values into it would drop the class
** the line names. It is refused with an error of the line naming the
** class, before anything is set, and counted as an update that failed;
** so is an ICO of another id than the one the line's IcoID cell names. 0
** for an ICO of the line's class (or a line that names none) and id, else
** -1 or the failing status of reading the ICO (recorded). */
static int refuse_other_class(const QOR_UPL_kivra_data_t *picsdKivra, tag_t tICO) {
  if (picsdKivra->t_ics_class_tag == NULLTAG) return 0;
  std::string sNotHeld;
  int iStatus = line_values_not_held(tICO, picsdKivra->t_ics_class_tag, true, &sNotHeld);
  if (iStatus == 0 && sNotHeld.rfind("IcsClassID", 0) == 0) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "The ICO is not of the line's class '%.128s': its values are not updated!",
                  qor_text_or_empty(picsdKivra->psz_ics_class_id));
    QOR_UPL_store_error(gszMsg);
    iStatus = -1;
  } else if (iStatus == 0 && sNotHeld.rfind("IcoID", 0) == 0) {
    /* nor does an update give an ICO the id the line names */
    std::snprintf(gszMsg, sizeof gszMsg,
                  "The ICO is not the line's ICO '%.128s': its values are not updated!",
                  line_ico_id());
    QOR_UPL_store_error(gszMsg);
    iStatus = -1;
  }
  if (iStatus != 0) giKivraICOUpdatedFailed++;
  return iStatus;
}

/* SINGLE ICO ONLY and FIRST ICO: one ICO, the status of its outcome. */
static int update_single(QOR_UPL_kivra_data_t *picsdKivra, int iIcoCount, const tag_t *ptICOs) {
  const char *pszWord = QOR_UPL_kivra_object_word();
  if (giuoKivraUpdateICOOption == QOR_UPL_KIVRA_SINGLE_ICO_ONLY && iIcoCount > 1) {
    set_status("MORE THAN 1 ICO");
    std::snprintf(gszMsg, sizeof gszMsg, "%s has %d ICOs!", pszWord, iIcoCount);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    QOR_UPL_store_error(gszMsg);
    giKivraICOUpdatedFailed++;
    return 0;
  }
  int iStatus = refuse_other_class(picsdKivra, ptICOs[0]);
  if (iStatus == 0) iStatus = update_one(picsdKivra, ptICOs[0]);
  const char *pszDone = giuoKivraUpdateICOOption == QOR_UPL_KIVRA_SINGLE_ICO_ONLY
                            ? "SINGLE ICO UPDATED"
                            : "FIRST ICO UPDATED";
  set_status(iStatus != 0 ? "UPDATE Failed" : pszDone);
  return iStatus;
}

/* ALL ICOS: every ICO in list order, a failure not stopping the rest. An
** ICO of another class than the line's is refused as in the other update
** options and counts as a failed update of the line. The first failure,
** else 0. */
static int update_all(QOR_UPL_kivra_data_t *picsdKivra, int iIcoCount, const tag_t *ptICOs) {
  const char *pszWord = QOR_UPL_kivra_object_word();
  int iFirstFailure = 0, iFailed = 0;
  for (int i = 0; i < iIcoCount; i++) {
    int iStatus = refuse_other_class(picsdKivra, ptICOs[i]);
    if (iStatus == 0) iStatus = update_one(picsdKivra, ptICOs[i]);
    if (iStatus == 0) continue;
    iFailed++;
    if (iFirstFailure == 0) iFirstFailure = iStatus;
  }
  if (iFailed > 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "%d %s ICO UPDATES Failed", iFailed, pszWord);
    set_status(gszMsg);
    std::snprintf(gszMsg, sizeof gszMsg, "%d %s ICOs UPDATED", iIcoCount - iFailed, pszWord);
    add_status(gszMsg);
  } else {
    std::snprintf(gszMsg, sizeof gszMsg, "%d %s ICOs UPDATED", iIcoCount, pszWord);
    set_status(gszMsg);
  }
  return iFirstFailure;
}

/* The ICO named by the line's PUID; NULLTAG when there is none, reported
** ("ICO NOT FOUND", the line's error) and counted. */
static tag_t ico_of_line_puid(void) {
  const char *pszPUID = gaszFields[kivra_pos.IcoPUID];
  tag_t tICO = ico_of_puid(pszPUID);
  if (tICO == NULLTAG) {
    set_status("ICO NOT FOUND");
    std::snprintf(gszMsg, sizeof gszMsg, "Could not find ICO with PUID = [%.900s]", pszPUID);
    QOR_UPL_store_error(gszMsg);
    giKivraICONotFound++;
  }
  return tICO;
}

int QOR_UPL_kivra_refuse_ico_of_other_object(const QOR_UPL_kivra_data_t *picsdKivra) {
  if (kivra_pos.IcoPUID == 0 || qor_is_empty(gaszFields[kivra_pos.IcoPUID])) return 0;
  QOR_TRACE_ENTER("QOR_UPL_kivra_refuse_ico_of_other_object");
  tag_t tICO = ico_of_line_puid();
  if (tICO == NULLTAG) {
    QOR_TRACE_LEAVE("QOR_UPL_kivra_refuse_ico_of_other_object( no ICO )");
    return -1;
  }
  tag_t tClassified = NULLTAG;
  int iStatus = QOR_CALL(ICS_ask_classified_wsobject(tICO, &tClassified));
  if (iStatus != 0) {
    add_status("CLASSIFY Failed");
    QOR_UPL_store_itk_errors(iStatus, "ICS_ask_classified_wsobject failed!", __FILE__, __LINE__);
  } else if (tClassified != picsdKivra->t_wso_tag) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The ICO with PUID = [%.600s] does not classify the line's %s: the values of "
                  "IcoPUID are ignored!",
                  gaszFields[kivra_pos.IcoPUID], QOR_UPL_kivra_object_word());
    QOR_UPL_store_error(gszErrorText);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "VALUES IGNORED (NO OBJECT OF THEIR KIND)",
                         QOR_UPL_STORE_LIST);
    iStatus = -1;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The update of the ICO named by the line's PUID. */
static int update_by_puid(QOR_UPL_kivra_data_t *picsdKivra) {
  tag_t tICO = ico_of_line_puid();
  if (tICO == NULLTAG) return -1;
  int iStatus = refuse_other_class(picsdKivra, tICO);
  if (iStatus == 0) iStatus = update_one(picsdKivra, tICO);
  set_status(iStatus != 0 ? "UPDATE Failed" : "ICO UPDATED");
  return iStatus;
}

int QOR_UPL_kivra_update_ico(QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_update_ico");
  if (kivra_pos.IcoPUID != 0 && !qor_is_empty(gaszFields[kivra_pos.IcoPUID])) {
    int iStatus = update_by_puid(picsdKivra);
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  int iIcoCount = 0;
  tag_t *ptICOs = nullptr;
  int iStatus = QOR_UPL_kivra_get_object_icos(picsdKivra, &iIcoCount, &ptICOs);
  if (iStatus != 0) {
    set_status("UPDATE Failed"); /* the failed listing is recorded: no "not found" */
    giKivraICOUpdatedFailed++;
  } else if (iIcoCount == 0) {
    set_status("NO ICOS FOUND");
    giKivraICONotFound++;
  } else if (giuoKivraUpdateICOOption == QOR_UPL_KIVRA_ALL_ICOS) {
    iStatus = update_all(picsdKivra, iIcoCount, ptICOs);
  } else {
    iStatus = update_single(picsdKivra, iIcoCount, ptICOs);
  }
  QOR_FREE(ptICOs);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---- ICOs left as they are ---- */

/* Refuses the line whose values the ICO left as it is does not take: its
** error names the columns, its note says which option left it; -1. */
static int refuse_values(const char *pszName, const std::string &sColumns) {
  QOR_UPL_refuse_values_of_found("ICO", pszName, "KIVRA UPDATE ICO", sColumns.c_str());
  return -1;
}

int QOR_UPL_kivra_check_values_held(QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_check_values_held");
  bool bByPuid = kivra_pos.IcoPUID != 0 && !qor_is_empty(gaszFields[kivra_pos.IcoPUID]);
  std::string sColumns;
  int iStatus = 0;
  if (bByPuid) {
    tag_t tICO = ico_of_line_puid();
    if (tICO == NULLTAG) {
      QOR_TRACE_LEAVE("QOR_UPL_kivra_check_values_held( no ICO )");
      return -1;
    }
    /* a delete asked of an ICO left as it is is not done either */
    if (std::strcmp(picsdKivra->psz_ics_class_id, QOR_UPL_KIVRA_DELETE) == 0) sColumns = "IcsClassID";
    else iStatus = line_values_not_held(tICO, picsdKivra->t_ics_class_tag, true, &sColumns);
    if (iStatus == 0 && sColumns.empty() && picsdKivra->t_wso_tag == NULLTAG) set_status("ICO FOUND");
    if (iStatus == 0 && !sColumns.empty()) iStatus = refuse_values(gaszFields[kivra_pos.IcoPUID], sColumns);
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  /* the object's ICOs: one that holds the line's class and values will do;
  ** else the columns that the first ICO of the class (or any ICO, when
  ** none is of it) does not hold are named */
  int iIcoCount = 0;
  tag_t *ptICOs = nullptr;
  iStatus = QOR_UPL_kivra_get_object_icos(picsdKivra, &iIcoCount, &ptICOs);
  bool bHeld = false;
  std::string sFirstOfClass = "";
  bool bAnyOfClass = false;
  for (int i = 0; iStatus == 0 && !bHeld && i < iIcoCount; i++) {
    std::string sNotHeld;
    iStatus = line_values_not_held(ptICOs[i], picsdKivra->t_ics_class_tag, true, &sNotHeld);
    bHeld = iStatus == 0 && sNotHeld.empty();
    if (iStatus == 0 && !bAnyOfClass && sNotHeld.rfind("IcsClassID", 0) != 0) {
      bAnyOfClass = true;
      sFirstOfClass = sNotHeld;
    }
    if (iStatus == 0 && i == 0) sColumns = sNotHeld;
  }
  QOR_FREE(ptICOs);
  if (bAnyOfClass) sColumns = sFirstOfClass;
  if (iStatus == 0 && !bHeld) iStatus = refuse_values(picsdKivra->psz_ico_id, sColumns);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---- unclassify and delete ---- */

/* Whether the line's IcoID cell names none of the object's ICOs: an
** unclassify then does not remove what the line asks for, and is refused
** (its IcoID value ignored, recorded). 0 with the answer, or the reading's
** failing status (recorded). */
static int ico_id_names_none_of(const tag_t *ptICOs, int iIcoCount, bool *pbNone) {
  *pbNone = false;
  if (line_ico_id() == nullptr) return 0;
  bool bOther = true;
  int iStatus = 0;
  for (int i = 0; iStatus == 0 && bOther && i < iIcoCount; i++)
    iStatus = ico_of_other_id(ptICOs[i], &bOther);
  *pbNone = iStatus == 0 && bOther;
  return iStatus;
}

int QOR_UPL_kivra_unclassify_wso(QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_unclassify_wso");
  int iIcoCount = 0;
  tag_t *ptICOs = nullptr;
  int iStatus = QOR_UPL_kivra_get_object_icos(picsdKivra, &iIcoCount, &ptICOs);
  bool bNoneNamed = false;
  if (iStatus == 0) iStatus = ico_id_names_none_of(ptICOs, iIcoCount, &bNoneNamed);
  QOR_FREE(ptICOs);
  if (bNoneNamed) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s UNCLASSIFY Failed", QOR_UPL_kivra_object_word());
    add_status(gszMsg);
    QOR_UPL_refuse_values_of_no_object({kivra_pos.IcoID});
    QOR_TRACE_LEAVE("QOR_UPL_kivra_unclassify_wso( IcoID of no ICO of the object )");
    return -1;
  }
  int iRemoveStatus = 0;
  for (int i = 0; iStatus == 0 && iRemoveStatus == 0 && i < iIcoCount; i++) {
    iRemoveStatus = QOR_CALL(ICS_remove_classification(picsdKivra->t_wso_tag));
    if (iRemoveStatus == 0) note_found_changed(picsdKivra);
  }
  const char *pszWord = QOR_UPL_kivra_object_word();
  if (iStatus == 0 && iRemoveStatus == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s UNCLASSIFIED", pszWord);
    add_status(gszMsg);
    if (iIcoCount > 1) {
      std::snprintf(gszMsg, sizeof gszMsg, "%d ICOs Removed", iIcoCount);
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    }
  } else {
    std::snprintf(gszMsg, sizeof gszMsg, "%s UNCLASSIFY Failed", pszWord);
    add_status(gszMsg);
    if (iRemoveStatus != 0)
      QOR_UPL_store_itk_errors(iRemoveStatus, "ICS_remove_classification failed!", __FILE__,
                               __LINE__);
  }
  QOR_TRACE_LEAVE();
  return iStatus != 0 ? iStatus : iRemoveStatus;
}

/* A delete that did not happen: its status, its error (the ICO's PUID or
** tag in the text) and its count; -1. Platform errors of the failed call
** stay in the trace. */
static int delete_not_done(int iMark, const char *pszStatus, int *piCounter, const char *pszFormat,
                           ...) __attribute__((format(printf, 4, 5)));
static int delete_not_done(int iMark, const char *pszStatus, int *piCounter, const char *pszFormat,
                           ...) {
  QOR_drop_errors_since(iMark);
  set_status(pszStatus);
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vformat_msg(pszFormat, vaArgs);
  va_end(vaArgs);
  QOR_UPL_store_error(gszMsg);
  (*piCounter)++;
  return -1;
}

int QOR_UPL_kivra_delete_ico(QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_delete_ico");
  const char *pszPUID = gaszFields[kivra_pos.IcoPUID];
  int iMark = QOR_error_mark();
  tag_t tObject = NULLTAG;
  if (QOR_CALL(POM_string_to_tag(pszPUID, &tObject)) != 0) tObject = NULLTAG;
  picsdKivra->t_ico_tag = tObject;
  int iStatus = 0;
  if (tObject == NULLTAG) {
    iStatus = delete_not_done(iMark, "ICO NOT FOUND", &giKivraICONotFound,
                              "Could not find ICO Tag with PUID = [%s]", pszPUID);
    QOR_TRACE_LEAVE("QOR_UPL_kivra_delete_ico( no tag )");
    return iStatus;
  }
  /* Only a stored classification object is deleted: any other tag is no ICO. */
  logical lValid = FALSE;
  if (QOR_CALL(POM_is_tag_valid(tObject, &lValid)) != 0) lValid = FALSE;
  if (!lValid || !QOR_POM_is_descended_from(tObject, kszIcoClass)) {
    iStatus = delete_not_done(iMark, "ICO NOT FOUND", &giKivraICONotFound,
                              "Could not find ICO with tag = [%d]", (int)tObject);
    QOR_TRACE_LEAVE("QOR_UPL_kivra_delete_ico( no ICO )");
    return iStatus;
  }
  QOR_drop_errors_since(iMark); /* the lookups' failures are traced only */
  /* an IcoID cell names the ICO the line deletes: another one's is refused */
  bool bOtherId = false;
  iStatus = ico_of_other_id(tObject, &bOtherId);
  if (iStatus != 0 || bOtherId) {
    set_status("ICO DELETE FAILED");
    if (bOtherId) QOR_UPL_refuse_values_of_no_object({kivra_pos.IcoID});
    giKivraICODeletedFailed++;
    QOR_TRACE_LEAVE("QOR_UPL_kivra_delete_ico( IcoID of another ICO )");
    return iStatus != 0 ? iStatus : -1;
  }
  tag_t tWso = NULLTAG;
  if (QOR_CALL(ICS_ask_classified_wsobject(tObject, &tWso)) != 0) {
    tWso = NULLTAG;
    QOR_drop_errors_since(iMark);
  }
  bool bReferenceKept = tWso != NULLTAG && QOR_CALL(ICS_delete_reference_to_ico(tObject)) != 0;
  if (tWso != NULLTAG && !bReferenceKept) note_found_changed(picsdKivra);
  if (bReferenceKept) {
    iStatus = delete_not_done(iMark, "ICO DELETE FAILED", &giKivraICODeletedFailed,
                              "Failed to delete references to ICO [%d]", (int)tObject);
  } else if (QOR_CALL(ICS_delete_classification_object(tObject)) != 0) {
    iStatus = delete_not_done(iMark, "ICO DELETE FAILED", &giKivraICODeletedFailed,
                              "Failed to delete ICO [%d]", (int)tObject);
  } else {
    set_status("ICO DELETED");
    giKivraICODeleted++;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}
