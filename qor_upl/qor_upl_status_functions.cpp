/*
** The release-status engine's records and its attribute access: start
** values and clean-up of the details and update records, a status' name,
** an object's status list, the statuses of a name and the name of the
** latest status.
**
** Each operation keeps the attribute id it uses in a variable of its own,
** looked up on its first call that finds it unset and kept for the run.
** The line's status names (gszReleaseStatus, gszBOReleaseStatus) are
** defined here and written by the items code.
*/
#include "qor_upl_status_functions.h"

#include <cstring>

#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "velmora/aom.h"
#include "velmora/pom.h"

const date_t null_date = {};
char gszReleaseStatus[QOR_UPL_RELEASE_STATUS_SIZE] = "";
char gszBOReleaseStatus[QOR_UPL_RELEASE_STATUS_SIZE] = "";

/* ---------- records ---------- */

/* Start values of a details record; the value list is left as it is. */
void QOR_STATUS_init_details(QOR_STATUS_details_t *psDetails) {
  QOR_TRACE("Initialising status details structure...");
  psDetails->Name = nullptr;
  psDetails->UnitStart = -1;
  psDetails->UnitEnd = -1;
  psDetails->AuditFileTag = NULLTAG;
  psDetails->EffStartDate = null_date;
  psDetails->EffStartDateStr = nullptr;
  psDetails->EffEndDate = null_date;
  psDetails->EffEndDateStr = nullptr;
  psDetails->ReleaseDate = null_date;
  psDetails->ReleaseDateStr = nullptr;
  psDetails->NoOfRanges = 0;
  psDetails->wrtRangeType = EFFECTIVITY_range_none;
  psDetails->iSetName = 0;
  psDetails->iSetReleaseDate = 0;
  psDetails->iSetUnitStart = 0;
  psDetails->iSetUnitEnd = 0;
  psDetails->iSetAuditFile = 0;
  psDetails->iSetEffStartDate = 0;
  psDetails->iSetEffEndDate = 0;
  psDetails->iSetAll = 0;
  psDetails->iSetEndItem = 0;
  psDetails->EffEndItemTag = NULLTAG;
  psDetails->iEffCount = 0;
  psDetails->ptEffTags = nullptr;
  psDetails->euoEffUpdateOption = QOR_STATUS_EFF_UPDATE_REPLACE;
  psDetails->pszEffID = nullptr;
  psDetails->iNoOfValues = 0;
}

/* Frees what the record owns. The set-flags, the range members, the end
** item, the update option and the EffID pointer keep their values; the
** effectivity list read from a status is freed with the texts, so that a
** record cleared after every release leaks nothing. */
void QOR_STATUS_clear_details(QOR_STATUS_details_t *psDetails) {
  QOR_TRACE("Clearing status details structure...");
  if (psDetails->Name != nullptr) QOR_FREE(psDetails->Name);
  if (psDetails->ReleaseDateStr != nullptr) QOR_FREE(psDetails->ReleaseDateStr);
  if (psDetails->EffStartDateStr != nullptr) QOR_FREE(psDetails->EffStartDateStr);
  if (psDetails->EffEndDateStr != nullptr) QOR_FREE(psDetails->EffEndDateStr);
  if (psDetails->ptEffTags != nullptr) QOR_FREE(psDetails->ptEffTags);
  psDetails->iEffCount = 0;
  psDetails->UnitStart = 0;
  psDetails->UnitEnd = 0;
  psDetails->AuditFileTag = NULLTAG;
  psDetails->EffStartDate = null_date;
  psDetails->EffEndDate = null_date;
  psDetails->ReleaseDate = null_date;
}

int QOR_STATUS_init_update_data(QOR_STATUS_update_data_t *pudData) {
  std::memset(pudData, 0, sizeof *pudData);
  return 0;
}

/* ---------- attribute access ---------- */

/* Looks the attribute id up when it is still unset; a failed lookup leaves
** it unset for the next call to try again. */
static void look_up_attr(tag_t *ptAttrID, const char *pszAttr, const char *pszClass,
                         const char *pszTraceLabel) {
  if (*ptAttrID != NULLTAG) return;
  QOR_CALL(POM_attr_id_of_attr(pszAttr, pszClass, ptAttrID));
  QOR_TRACE("%s = [%d]\n", pszTraceLabel, *ptAttrID);
}

int QOR_STATUS_ask_status_name(tag_t tStatusObject, char **ppszName) {
  QOR_TRACE_ENTER("QOR_STATUS_ask_status_name");
  static tag_t stStatusNameAttrID = NULLTAG;
  char *pszName = nullptr;
  int iStatus = 0;
  QOR_TRACE("Status Object = [%d]\n", tStatusObject);
  look_up_attr(&stStatusNameAttrID, QOR_STATUS_RS_ATTR_NAME, QOR_STATUS_CLASS_REL_STATUS,
               "Status Name attrbute tag");
  if (tStatusObject != NULLTAG) {
    logical lPOMNull = FALSE, lPOMEmpty = FALSE;
    QOR_CALL(AOM_refresh(tStatusObject, 0));
    iStatus = QOR_CALL(
        POM_ask_attr_string(tStatusObject, stStatusNameAttrID, &pszName, &lPOMNull, &lPOMEmpty));
    QOR_TRACE("Status Name = [%s]\n", qor_text_or_null(pszName));
  }
  *ppszName = pszName;
  return iStatus;
}

/* Reads the whole status list of an object whose length is known; the
** flag arrays are freed at once. */
static int read_status_list(tag_t tObject, tag_t tAttrID, int iStatusCount,
                            tag_t **pptStatusListTags) {
  logical *plPOMNulls = nullptr, *plPOMEmpties = nullptr;
  int iStatus = QOR_CALL(POM_ask_attr_tags(tObject, tAttrID, 0, iStatusCount, pptStatusListTags,
                                           &plPOMNulls, &plPOMEmpties));
  QOR_FREE(plPOMNulls);
  QOR_FREE(plPOMEmpties);
  return iStatus;
}

int QOR_STATUS_get_object_status(tag_t tObject, int *piStatusCount, tag_t **pptStatusList) {
  QOR_TRACE_ENTER("QOR_STATUS_get_object_status");
  static tag_t stStatusListAttrID = NULLTAG;
  *piStatusCount = 0;
  *pptStatusList = nullptr;
  look_up_attr(&stStatusListAttrID, QOR_STATUS_WSO_ATTR_STATUS_LIST, QOR_CLASS_WORKSPACEOBJECT,
               "Status List Attribute tag");
  if (tObject == NULLTAG) return giLastRetCode;
  QOR_CALL(AOM_refresh(tObject, 0));
  int iStatusCount = 0;
  int iStatus = QOR_CALL(POM_length_of_attr(tObject, stStatusListAttrID, &iStatusCount));
  QOR_TRACE("Statuses found = [%d]\n", iStatusCount);
  if (iStatus != 0 || iStatusCount == 0) return iStatus;
  tag_t *ptStatusListTags = nullptr;
  iStatus = read_status_list(tObject, stStatusListAttrID, iStatusCount, &ptStatusListTags);
  if (iStatus != 0) {
    QOR_FREE(ptStatusListTags);
    return iStatus;
  }
  *piStatusCount = iStatusCount;
  *pptStatusList = ptStatusListTags;
  return 0;
}

int QOR_STATUS_get_object_status_by_name(tag_t tObject, const char *pszStatusName,
                                         int *piStatusCount, tag_t **pptStatusList) {
  QOR_TRACE_ENTER("QOR_STATUS_get_object_status_by_name");
  static tag_t stStatusListAttrID = NULLTAG;
  QOR_TRACE("Object tag = [%d], Status Name = [%s]\n", tObject, qor_text_or_null(pszStatusName));
  *piStatusCount = 0;
  *pptStatusList = nullptr;
  look_up_attr(&stStatusListAttrID, QOR_STATUS_WSO_ATTR_STATUS_LIST, QOR_CLASS_WORKSPACEOBJECT,
               "Status List Attribute tag");
  if (tObject == NULLTAG) return giLastRetCode;
  if (pszStatusName == nullptr) {
    QOR_TRACE_LEAVE("QOR_STATUS_get_object_status_by_name(No name!)");
    return 0;
  }
  int iStatusCount = 0;
  int iStatus = QOR_CALL(POM_length_of_attr(tObject, stStatusListAttrID, &iStatusCount));
  QOR_TRACE("Statuses found = [%d]\n", iStatusCount);
  if (iStatus != 0 || iStatusCount == 0) return iStatus;
  tag_t *ptStatusListTags = nullptr;
  iStatus = read_status_list(tObject, stStatusListAttrID, iStatusCount, &ptStatusListTags);
  if (iStatus != 0) {
    QOR_FREE(ptStatusListTags);
    return iStatus;
  }
  /* Only the last name read decides the result, so a failed read of an
  ** earlier status does not throw away the matches of the later ones. */
  tag_t *ptMatches = nullptr;
  int iMatches = 0;
  for (int i = 0; i < iStatusCount; i++) {
    QOR_TRACE("Checking Status [%d] of [%d] - [%d]\n", i + 1, iStatusCount, ptStatusListTags[i]);
    char *pszName = nullptr;
    iStatus = QOR_STATUS_ask_status_name(ptStatusListTags[i], &pszName);
    if (QOR_STR_ITK_strcmp(qor_text_or_empty(pszName), pszStatusName) == 0) {
      QOR_TRACE("Copying tag [%d]\n", ptStatusListTags[i]);
      ptMatches = static_cast<tag_t *>(qor_realloc(ptMatches, (int)sizeof(tag_t) * (iMatches + 1)));
      ptMatches[iMatches] = ptStatusListTags[i];
      QOR_TRACE("Placed tag [%d] at location [%d]\n", ptStatusListTags[i], iMatches);
      iMatches++;
    }
    QOR_FREE(pszName);
  }
  QOR_FREE(ptStatusListTags);
  if (iStatus == 0) {
    *piStatusCount = iMatches;
    *pptStatusList = ptMatches;
  } else {
    QOR_FREE(ptMatches);
  }
  QOR_TRACE("Returning retcode = [%d], Status Count = [%d]\n", iStatus, *piStatusCount);
  return iStatus;
}

int QOR_STATUS_check_last_status_name(QOR_STATUS_update_data_t *pudData, const char *pszName) {
  QOR_TRACE_ENTER("QOR_STATUS_check_last_status_name");
  QOR_TRACE("Look for latest status with name = [%s]\n", qor_text_or_null(pszName));
  if (pudData->iStatusCount < 1 || pudData->ptStatusList == nullptr || pszName == nullptr) return 0;
  char *pszLastStatus = nullptr;
  QOR_STATUS_ask_status_name(pudData->ptStatusList[pudData->iStatusCount - 1], &pszLastStatus);
  int iFound = 0;
  if (pszLastStatus != nullptr && std::strcmp(pszLastStatus, pszName) == 0) {
    QOR_TRACE("Got it!");
    iFound = 1;
  }
  QOR_FREE(pszLastStatus);
  return iFound;
}

int QOR_STATUS_clear_access(int iCount, const tag_t *ptTargets) {
  QOR_TRACE_ENTER("QOR_STATUS_clear_access");
  (void)ptTargets;
  QOR_TRACE("Targets to process = [%d]\n", iCount);
  QOR_TRACE_LEAVE("QOR_STATUS_clear_access (V7 - ignore AM stuff)");
  return 0;
}
