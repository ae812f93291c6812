/*
** The general properties of one object: the colon columns that belong to
** it, written through the general property setter, with the object locked
** before and saved and unlocked after when the caller asks.
**
** A column belongs to the object by the caller's code ("I:", "R:", "DSET:"
** ...), by the object's type name, by its class name, or, written as
** "(Class):", by the class and every class below it. The class of the
** caller's kind ("Item" for "I:", "Dataset" for "DSET:", the one a
** manufacturing caller names) also names, alone, an object of a class below
** it, as an object of that class is one of the kind. Each column is tried
** once; a failure is counted once, whichever step it came from.
**
** The one state kept: the colon columns an object of the current data line
** took (belonged to it, written or held), noted by every lookup below and
** by the create inputs, and forgotten when the next data line starts. A
** mode whose objects all pass through here refuses, at the line's end, the
** columns of no object of the line, whose values would otherwise be
** dropped; its header refuses codes that name nothing at all.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_lock_scope.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/vxtype.h"

/* The colon columns that an object of the data line iLine took. */
static struct {
  int iLine;
  bool abTaken[QOR_UPL_MAX_FIELDS];
} sTakenColumns = {-1, {}};

void QOR_UPL_note_colon_column_taken(int iPosition) {
  if (sTakenColumns.iLine != giDataLineCount) {
    std::memset(sTakenColumns.abTaken, 0, sizeof sTakenColumns.abTaken);
    sTakenColumns.iLine = giDataLineCount;
  }
  if (iPosition > 0 && iPosition < QOR_UPL_MAX_FIELDS) sTakenColumns.abTaken[iPosition] = true;
}

/* Whether an object of the current data line took the column. */
static bool colon_column_taken(int iPosition) {
  return sTakenColumns.iLine == giDataLineCount && iPosition > 0 &&
         iPosition < QOR_UPL_MAX_FIELDS && sTakenColumns.abTaken[iPosition];
}

/* Locks the object for the writes; 0, or the failure (recorded). */
static int lock_for_properties(const QOR_UPL_object_data_t *podData, tag_t *ptSite) {
  if (podData->adAccessData.iWriteAccess == 0) {
    QOR_TRACE("NO WRITE ACCESS...\n");
    QOR_UPL_GEN_PROP_format_msg("ACCESS DENIED on %s '%s'!", podData->szType, podData->szName);
    QOR_UPL_store_error(gszMsg);
    if (podData->adAccessData.iSiteID != 0) {
      QOR_UPL_GEN_PROP_format_msg("OWNING SITE = '%s'", podData->adAccessData.szSiteName);
      QOR_UPL_store_error(gszMsg);
    }
    return 1;
  }
  int iStatus = QOR_UPL_refresh_this(podData->tObject, TRUE, ptSite);
  if (iStatus != 0) {
    QOR_UPL_GEN_PROP_format_msg(
        "Error refreshing object of class '%s' to set '%s' general properties!",
        podData->szClassName, podData->szType);
    QOR_UPL_store_error(gszMsg);
    return iStatus;
  }
  return 0;
}

/* Saves the object by its class and unlocks it, also after a failed save;
** the number of failures counted (the save's; the unlock's is left in
** giLastRetCode). */
static int save_and_unlock(const QOR_UPL_object_data_t *podData, tag_t tSite) {
  tag_t tObject = podData->tObject;
  int iFailures = 0, iStatus = 0;
  if (QOR_UPL_is_descended_from_class(podData->szClassName, "Dataset")) {
    iStatus = QOR_UPL_save_dataset(tObject, tSite);
  } else if (QOR_UPL_is_descended_from_class(podData->szClassName, "Form")) {
    iStatus = QOR_UPL_save_object(tObject, tSite);
  } else {
    iStatus = QOR_UPL_save(tObject);
  }
  if (iStatus != 0) {
    QOR_UPL_GEN_PROP_format_msg("Error saving object of class '%s' to set '%s' general properties!",
                                podData->szClassName, podData->szType);
    QOR_UPL_store_error(gszMsg);
    iFailures++;
  }
  if (std::strcmp(podData->szClassName, "Form") != 0 && giUpdateRemoteObjects == 1) {
    QOR_TRACE("Using POM for [%s]\n", podData->szClassName);
    if (QOR_CALL(POM_refresh_instances_any_class(1, &tObject, POM_no_lock)) == 0)
      QOR_CALL(POM_unload_instances(1, &tObject));
  } else {
    QOR_TRACE("Using AOM for [%s]\n", podData->szClassName);
    QOR_CALL(AOM_refresh(tObject, FALSE));
  }
  if (giLastRetCode != 0) EMH_clear_errors(); /* traced, counted by the caller */
  return iFailures;
}

const char *QOR_UPL_kind_class_of_code(const char *pszObjTypeCode) {
  static const struct {
    const char *pszCode, *pszClass;
  } saCodeKinds[] = {{"I", "Item"}, {"R", "ItemRevision"}, {"DSET", "Dataset"}, {"FORM", "Form"}};
  if (pszObjTypeCode == nullptr) return nullptr;
  for (const auto &kind : saCodeKinds)
    if (std::strcmp(kind.pszCode, pszObjTypeCode) == 0) return kind.pszClass;
  return nullptr;
}

/* The code to hand the setter when the colon column belongs to the object;
** null when it does not. pszKindClass is the class of the caller's kind,
** which the object's class is or is below; null: the class of the code's
** kind, if it has one. */
static const char *matching_code(const QOR_UPL_colon_field_t *pcfField, const char *pszObjTypeCode,
                                 const char *pszKindClass, const QOR_UPL_object_data_t *podData) {
  const char *pszCode = pcfField->obj_type_code;
  if (pszCode[0] == '(') {
    char *pszPrefix = nullptr, *pszClass = nullptr;
    QOR_STR_ITK_extract_bracket_value(pszCode, &pszPrefix, &pszClass);
    bool bMatch = false;
    if (pszClass == nullptr || *pszClass == '\0') {
      QOR_TRACE("Bracket value is blank.\n");
    } else {
      bMatch = podData->tObject != NULLTAG && QOR_UPL_is_descended_from(podData->tObject, pszClass);
    }
    QOR_FREE(pszPrefix);
    QOR_FREE(pszClass);
    return bMatch ? podData->szClassName : nullptr;
  }
  if (pszObjTypeCode != nullptr && *pszObjTypeCode != '\0' &&
      std::strcmp(pszCode, pszObjTypeCode) == 0) {
    QOR_TRACE("Set prop by Code\n");
    return pszObjTypeCode;
  }
  if (std::strcmp(pszCode, podData->szType) == 0) {
    QOR_TRACE("Set prop by Type\n");
    return podData->szType;
  }
  if (std::strcmp(pszCode, podData->szClassName) == 0) {
    QOR_TRACE("Set prop by Class\n");
    return podData->szClassName;
  }
  if (pszKindClass == nullptr) pszKindClass = QOR_UPL_kind_class_of_code(pszObjTypeCode);
  if (pszKindClass != nullptr && std::strcmp(pszCode, pszKindClass) == 0 &&
      QOR_UPL_is_descended_from_class(podData->szClassName, pszKindClass)) {
    QOR_TRACE("Set prop by the class of the kind\n");
    return podData->szClassName;
  }
  return nullptr;
}

/* The colon column belongs to an object made already: it takes the value,
** unless the column is a key, which goes only into a new object's create
** input (the property setter leaves it out). */
static void note_column_taken_by_made_object(int iPosition) {
  const QOR_UPL_field_props_t *pfp = gapfpFieldProps[iPosition];
  if (pfp == nullptr || pfp->iKeyField == 0) QOR_UPL_note_colon_column_taken(iPosition);
}

/* The object's details that its colon columns are matched against. */
static void read_object_details(tag_t tObject, QOR_UPL_object_data_t *podData) {
  std::memset(podData, 0, sizeof *podData);
  podData->tObject = tObject;
  QOR_UPL_get_object_data(podData, 0);
}

int QOR_UPL_process_general_properties(const char *pszObjTypeCode, tag_t tObject, tag_t tParent,
                                       int iLockAndSave) {
  return QOR_UPL_process_kind_properties(pszObjTypeCode, nullptr, tObject, tParent, iLockAndSave);
}

/* QOR_UPL_process_kind_properties on the object's details when the caller
** read them (podRead; null: read here). */
static int process_properties(const char *pszObjTypeCode, const char *pszKindClass, tag_t tObject,
                              const QOR_UPL_object_data_t *podRead, tag_t tParent,
                              int iLockAndSave) {
  QOR_TRACE_ENTER("QOR_UPL_process_general_properties");
  if (gplColonFieldsList.count == 0) {
    QOR_TRACE_LEAVE("QOR_UPL_process_general_properties(No colon fields)!");
    return 0;
  }
  QOR_TRACE("Looking for properties for object type code [%s]\n",
            pszObjTypeCode != nullptr ? pszObjTypeCode : "");
  QOR_TRACE("There are [%d] property fields defined.\n", gplColonFieldsList.count);
  QOR_UPL_object_data_t odData;
  if (podRead != nullptr) odData = *podRead;
  else read_object_details(tObject, &odData);
  QOR_TRACE("Object class = [%s]\n", odData.szClassName);
  QOR_TRACE("Object type  = [%s]\n", odData.szType);

  /* Whatever way the call ends, a lock it took is released and a site it
  ** took off is put back; the save and the unlock below normally do both. */
  QOR_lock_scope_t lock(tObject);
  if (iLockAndSave) {
    int iStatus = lock_for_properties(&odData, &lock.tSite);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE(iStatus == 1 && odData.adAccessData.iWriteAccess == 0
                          ? "QOR_UPL_process_general_properties( No write access )"
                          : "QOR_UPL_process_general_properties( Refresh object failed )");
      return iStatus;
    }
    lock.lLocked = TRUE;
  }

  int iFailures = 0;
  int iLastCounted = 0; /* the last matched column failed and was counted */
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    /* Copied: the setter may not move the list, but the record stays ours. */
    QOR_UPL_colon_field_t cfField =
        static_cast<QOR_UPL_colon_field_t *>(gplColonFieldsList.list)[i];
    QOR_TRACE("Field [%d] = [%s][%s] at pos [%d]\n", i + 1, cfField.obj_type_code,
              cfField.prop_name, cfField.pos);
    const char *pszCode = matching_code(&cfField, pszObjTypeCode, pszKindClass, &odData);
    if (pszCode == nullptr) continue;
    note_column_taken_by_made_object(cfField.pos);
    iLastCounted =
        QOR_UPL_set_object_property(tObject, tParent, cfField.prop_name, pszCode, cfField.pos) != 0;
    iFailures += iLastCounted;
  }

  if (iLockAndSave) {
    iFailures += save_and_unlock(&odData, lock.tSite);
    lock.tSite = NULLTAG; /* the save put it back */
    lock.lLocked = FALSE;
    iLastCounted = 0; /* giLastRetCode is now the unlock's */
  }
  /* A failure the last step left unreported, counted once. */
  if (giLastRetCode != 0 && !iLastCounted) iFailures++;
  QOR_TRACE("Failures = [%d]\n", iFailures);
  QOR_TRACE_LEAVE();
  return iFailures;
}

int QOR_UPL_process_kind_properties(const char *pszObjTypeCode, const char *pszKindClass,
                                    tag_t tObject, tag_t tParent, int iLockAndSave) {
  return process_properties(pszObjTypeCode, pszKindClass, tObject, nullptr, tParent, iLockAndSave);
}

int QOR_UPL_process_read_properties(const char *pszObjTypeCode, const QOR_UPL_object_data_t *podData,
                                    tag_t tParent, int iLockAndSave) {
  return process_properties(pszObjTypeCode, nullptr, podData->tObject, podData, tParent,
                            iLockAndSave);
}

/* The colon columns that belong to the object, their positions recorded
** in paiPositions when given (at most iMax); with bDifferingOnly only
** those whose value, modifiers applied, it does not hold. */
static int belonging_columns_of(const char *pszObjTypeCode, const char *pszKindClass,
                                const QOR_UPL_object_data_t *podData, int *paiPositions, int iMax,
                                bool bDifferingOnly) {
  if (gplColonFieldsList.count == 0) return 0;
  const QOR_UPL_object_data_t &odData = *podData;
  const tag_t tObject = odData.tObject;
  int iCount = 0;
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const QOR_UPL_colon_field_t *pcfField =
        &static_cast<QOR_UPL_colon_field_t *>(gplColonFieldsList.list)[i];
    const char *pszCode = matching_code(pcfField, pszObjTypeCode, pszKindClass, &odData);
    if (pszCode == nullptr) continue;
    note_column_taken_by_made_object(pcfField->pos);
    if (paiPositions != nullptr) {
      if (iCount >= iMax ||
          (bDifferingOnly && QOR_UPL_property_holds_cell(tObject, NULLTAG, pcfField->prop_name,
                                                         pszCode, pcfField->pos)))
        continue;
      paiPositions[iCount] = pcfField->pos;
    }
    iCount++;
  }
  return iCount;
}

/* The same, the object's details read first. */
static int belonging_columns(const char *pszObjTypeCode, const char *pszKindClass, tag_t tObject,
                             int *paiPositions, int iMax, bool bDifferingOnly) {
  if (gplColonFieldsList.count == 0) return 0;
  QOR_UPL_object_data_t odData;
  read_object_details(tObject, &odData);
  return belonging_columns_of(pszObjTypeCode, pszKindClass, &odData, paiPositions, iMax,
                              bDifferingOnly);
}

void QOR_UPL_read_properties_object(tag_t tObject, QOR_UPL_object_data_t *podData) {
  if (gplColonFieldsList.count == 0) {
    std::memset(podData, 0, sizeof *podData);
    podData->tObject = tObject;
    return;
  }
  read_object_details(tObject, podData);
}

int QOR_UPL_count_read_properties(const char *pszObjTypeCode, const QOR_UPL_object_data_t *podData) {
  return belonging_columns_of(pszObjTypeCode, nullptr, podData, nullptr, 0, false);
}

int QOR_UPL_differing_read_properties(const char *pszObjTypeCode,
                                      const QOR_UPL_object_data_t *podData, int *paiPositions,
                                      int iMax) {
  return belonging_columns_of(pszObjTypeCode, nullptr, podData, paiPositions, iMax, true);
}

int QOR_UPL_count_general_properties(const char *pszObjTypeCode, tag_t tObject) {
  return belonging_columns(pszObjTypeCode, nullptr, tObject, nullptr, 0, false);
}

int QOR_UPL_belonging_general_properties(const char *pszObjTypeCode, tag_t tObject,
                                         int *paiPositions, int iMax) {
  return belonging_columns(pszObjTypeCode, nullptr, tObject, paiPositions, iMax, false);
}

int QOR_UPL_differing_general_properties(const char *pszObjTypeCode, tag_t tObject,
                                         int *paiPositions, int iMax) {
  return belonging_columns(pszObjTypeCode, nullptr, tObject, paiPositions, iMax, true);
}

int QOR_UPL_differing_kind_properties(const char *pszObjTypeCode, const char *pszKindClass,
                                      tag_t tObject, int *paiPositions, int iMax) {
  return belonging_columns(pszObjTypeCode, pszKindClass, tObject, paiPositions, iMax, true);
}

/* Whether the code names a type whose objects are of the class or below
** it (null: of any class); the look-up is quiet. */
static bool names_type_of_class(const char *pszCode, const char *pszClass) {
  tag_t tType = NULLTAG;
  int iMark = QOR_error_mark();
  if (QOR_CALL(VXTYPE_find_type(pszCode, pszClass, &tType)) != 0) tType = NULLTAG;
  QOR_drop_errors_since(iMark);
  return tType != NULLTAG;
}

bool QOR_UPL_code_names_class_or_type(const char *pszCode) {
  size_t iLength = std::strlen(pszCode);
  if (pszCode[0] == '(') {
    std::string sClass = iLength > 2 ? std::string(pszCode + 1, iLength - 2) : std::string();
    return !sClass.empty() && QOR_UPL_is_descended_from_class(sClass.c_str(), sClass.c_str());
  }
  if (QOR_UPL_is_descended_from_class(pszCode, pszCode)) return true;
  return names_type_of_class(pszCode, nullptr);
}

bool QOR_UPL_code_may_name_kind(const char *pszCode, const char *pszObjTypeCode) {
  if (std::strcmp(pszCode, pszObjTypeCode) == 0) return true;
  const char *pszKindClass = QOR_UPL_kind_class_of_code(pszObjTypeCode);
  return pszKindClass != nullptr && QOR_UPL_code_may_name_class(pszCode, pszKindClass);
}

bool QOR_UPL_code_may_name_class(const char *pszCode, const char *pszKindClass) {
  size_t iLength = std::strlen(pszCode);
  if (pszCode[0] == '(') {
    /* the class in brackets and those below it: every object of the kind
    ** when the kind's class is below it, some when it is below the kind's */
    std::string sClass = iLength > 2 ? std::string(pszCode + 1, iLength - 2) : std::string();
    return !sClass.empty() && (QOR_UPL_is_descended_from_class(pszKindClass, sClass.c_str()) ||
                               QOR_UPL_is_descended_from_class(sClass.c_str(), pszKindClass));
  }
  return QOR_UPL_is_descended_from_class(pszCode, pszKindClass) ||
         names_type_of_class(pszCode, pszKindClass);
}

bool QOR_UPL_code_names_type(const char *pszCode, const char *pszType) {
  if (std::strcmp(pszCode, pszType) == 0) return true;
  tag_t tType = NULLTAG;
  char *pszTypeClass = nullptr;
  int iMark = QOR_error_mark();
  bool bKnown = QOR_CALL(VXTYPE_find_type(pszType, nullptr, &tType)) == 0 && tType != NULLTAG &&
                QOR_CALL(VXTYPE_ask_class_name(tType, &pszTypeClass)) == 0 &&
                pszTypeClass != nullptr;
  QOR_drop_errors_since(iMark);
  std::string sTypeClass = bKnown ? pszTypeClass : "";
  QOR_FREE(pszTypeClass);
  if (!bKnown) return true; /* its objects fail on their own; nothing to tell here */
  size_t iLength = std::strlen(pszCode);
  if (pszCode[0] == '(') {
    std::string sClass = iLength > 2 ? std::string(pszCode + 1, iLength - 2) : std::string();
    return !sClass.empty() && QOR_UPL_is_descended_from_class(sTypeClass.c_str(), sClass.c_str());
  }
  return sTypeClass == pszCode;
}

/* The codes the modes hand the general properties for their objects. */
static const char *const sapszObjectCodes[] = {
    "I",  "R",     "DSET",   "FORM",       "BV",   "BVR",       "BL",   "BLCTXT",
    "VRULE", "FL", "IDENTIFIER", "IDENTIFIER_REV", "PROJECT", "WFPROC", "CC", "SC",
    "MEOP", "MEPR", "MEOPREV", "MEPRREV", "ACT", "ATTACHMENT",
};

/* Whether the code is one of the names, a null-ended list (may be null). */
static bool code_among(const char *pszCode, const char *const *papszNames) {
  for (; papszNames != nullptr && *papszNames != nullptr; papszNames++)
    if (std::strcmp(pszCode, *papszNames) == 0) return true;
  return false;
}

void QOR_UPL_stop_at_colon_codes_of_nothing(const char *pszMode, const char *const *papszOwnCodes) {
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const char *pszCode = pacfFields[i].obj_type_code;
    bool bKnown = code_among(pszCode, papszOwnCodes);
    for (const char *pszObjectCode : sapszObjectCodes)
      bKnown = bKnown || std::strcmp(pszCode, pszObjectCode) == 0;
    if (bKnown || QOR_UPL_code_names_class_or_type(pszCode)) continue;
    QOR_UPL_stop_at_unused_column(gaszFieldNames[pacfFields[i].pos], pacfFields[i].pos, pszMode,
                                  pszCode[0] == '('
                                      ? "the class in its brackets is not known"
                                      : "its code names no kind of object, class or type");
  }
}

void QOR_UPL_refuse_values_of_no_object(std::vector<int> viPositions) {
  std::string sColumns = QOR_UPL_held_column_names(std::move(viPositions));
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No object of the line is of their kind: the values of %.900s are ignored!",
                sColumns.c_str());
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "VALUES IGNORED (NO OBJECT OF THEIR KIND)",
                       QOR_UPL_STORE_LIST);
}

void QOR_UPL_refuse_line_with(const char *pszError, const char *pszNote) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOTHING DONE", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_error(pszError);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszNote, QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
}

int QOR_UPL_refuse_line_of_values_of_no_object(std::vector<int> viGiven) {
  if (viGiven.empty()) return 0;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOTHING DONE", QOR_UPL_STORE_REPLACE);
  QOR_UPL_refuse_values_of_no_object(std::move(viGiven));
  QOR_UPL_write_line();
  return 1;
}

std::vector<int> QOR_UPL_colon_columns_not_taken(const char *const *papszOwnCodes,
                                                 bool bKeyColumnsToo) {
  std::vector<int> viIgnored;
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const QOR_UPL_colon_field_t &field = pacfFields[i];
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[field.pos];
    bool bKey = pfp != nullptr && pfp->iKeyField != 0;
    if (gaszFields[field.pos][0] == '\0' || (bKey && !bKeyColumnsToo) ||
        colon_column_taken(field.pos) || code_among(field.obj_type_code, papszOwnCodes))
      continue;
    viIgnored.push_back(field.pos);
  }
  return viIgnored;
}

int QOR_UPL_refuse_line_values_of_no_object(const char *const *papszOwnCodes, bool bKeyColumnsToo,
                                            const QOR_UPL_refusal_row_t *prow) {
  if (giLineRepeated) return 0; /* a line that failed is not refused twice */
  std::vector<int> viIgnored = QOR_UPL_colon_columns_not_taken(papszOwnCodes, bKeyColumnsToo);
  if (viIgnored.empty()) return 0;
  if (prow->bWriteFirst) QOR_UPL_write_line();
  if (prow->iRow >= 0) {
    QOR_UPL_set_output_line(prow->iRow);
    gpolOutputLine->iIndent = prow->iRow;
  }
  if (prow->iIndent >= 0) gpolOutputLine->iIndent = prow->iIndent;
  if (prow->pszType != nullptr)
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, prow->pszType, QOR_UPL_STORE_REPLACE);
  if (prow->pszName != nullptr)
    QOR_UPL_store_column(QOR_UPL_COL_NAME, prow->pszName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_refuse_values_of_no_object(std::move(viIgnored));
  if (prow->bWriteAfter) QOR_UPL_write_line();
  return -1;
}
