/*
** Object details: the hand-off of a line's release-status request to the
** release engine. set_object_status collects the line's status details
** (get_status_details), copies the run's status options into the engine's
** update record once (get_status_options), decides whether there is
** anything to do, calls the engine and keeps the engine's account of what
** it did in gpszReleaseStatusMsg, which the modes show in the result row.
**
** State for the whole run, written here only: the update record (the engine
** keeps its status lists in it from one call to the next), the request
** counter, the object of the previous request, the first-call flag and
** whether both UPDATE STATUS and CREATE STATUS were off at the first
** request. gpszReleaseStatusMsg is also written by the status operations
** that un-release. The details record lives for one request.
**
** The hand-off and the release engine call each other: set_object_status
** calls the engine's walk, and the engine's status columns
** (qor_upl_status_functions_columns.cpp) release an object through
** set_object_status. So the hand-off stands here, in status/, with the
** walk: the circle stays inside this folder. It is part of the object
** details all the same (declared in qor_upl_set_details.h).
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/mem.h"

char *gpszReleaseStatusMsg = nullptr;
QOR_UPL_release_engine_fn gfnReleaseStatusEngine = QOR_STATUS_update_object_status;

static QOR_STATUS_update_data_t sudData = {};
/* The revision relation list composed for the record, when it was. */
static char *spszComposedRevRelations = nullptr;
/* The request counter: the engine is called only while it is at least 1. */
static int siUpdateStat = 1;
static int siStatusFirstCall = 1;
/* Both UPDATE STATUS "OFF" and CREATE STATUS off: no request is handed on. */
static int siStatusOff = 0;
static tag_t stPreviousObject = NULLTAG;

void QOR_UPL_status_reset(void) {
  QOR_FREE(sudData.pszActionMessage);
  QOR_FREE(spszComposedRevRelations);
  QOR_STATUS_init_update_data(&sudData);
  siUpdateStat = 1;
  siStatusFirstCall = 1;
  siStatusOff = 0;
  stPreviousObject = NULLTAG;
  QOR_FREE(gpszReleaseStatusMsg);
}

/* The revision relations the engine walks: REV RELEASE RELATIONS, else
** RELEASE RELATIONS with the BOM views, else the built-in list. */
static char *rev_relation_list(void) {
  if (gpszRevReleaseRelations != nullptr) return gpszRevReleaseRelations;
  QOR_FREE(spszComposedRevRelations);
  spszComposedRevRelations = gpszReleaseRelations != nullptr
                                 ? qor_strcat_new(gpszReleaseRelations, ",BOMVIEW")
                                 : qor_strdup("BOMVIEW,ZANO_specification,Specification");
  return spszComposedRevRelations;
}

/* The options' texts and switches as the record holds them, for the trace. */
static void trace_status_options(const QOR_STATUS_update_data_t *pud) {
  QOR_TRACE("get_status_options()...\n");
  const struct {
    const char *pszName;
    const char *pszValue;
  } texts[] = {
      {"pszNewStatusName", pud->pszNewStatusName},
      {"pszOldStatusName", pud->pszOldStatusName},
      {"pszObjectTypeList", pud->pszObjectTypeList},
      {"pszItemRelationTypeList", pud->pszItemRelationTypeList},
      {"pszRevRelationTypeList", pud->pszRevRelationTypeList},
      {"pszDatasetRelationTypeList", pud->pszDatasetRelationTypeList},
      {"pszUpdateStatusOption", pud->pszUpdateStatusOption},
  };
  for (const auto &text : texts)
    QOR_TRACE("%-26s = [%s]\n", text.pszName, qor_text_or_null(text.pszValue));
  const struct {
    const char *pszName;
    int iValue;
  } switches[] = {
      {"iCreateStatus", pud->iCreateStatus},
      {"iUseParentStatus", pud->iUseParentStatus},
      {"iClearStatus", pud->iClearStatus},
      {"iKeepLastStatus", pud->iKeepLastStatus},
      {"iUpdateItems", pud->iUpdateItems},
      {"iUpdateItemsRels", pud->iUpdateItemsRels},
      {"iUpdateRevs", pud->iUpdateRevs},
      {"iUpdateRevRels", pud->iUpdateRevRels},
      {"iUpdateDatasets", pud->iUpdateDatasets},
      {"iUpdateDatasetsRefs", pud->iUpdateDatasetsRefs},
      {"iUpdateDatasetsRels", pud->iUpdateDatasetsRels},
      {"iUpdateForms", pud->iUpdateForms},
  };
  for (const auto &sw : switches) QOR_TRACE("%-26s = [%d]\n", sw.pszName, sw.iValue);
}

void get_status_options(QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("get_status_options");
  QOR_STATUS_init_update_data(pudData);
  pudData->pszOldStatusName = gpszUpdateStatusName;
  pudData->pszObjectTypeList = gpszReleaseObjectsFilter;
  pudData->pszItemRelationTypeList = gpszItemReleaseRelations;
  pudData->pszRevRelationTypeList = rev_relation_list();
  pudData->pszDatasetRelationTypeList = gpszDatasetReleaseRelations;
  pudData->pszUpdateStatusOption = gpszUpdateStatus;
  pudData->iCreateStatus = giCreateStatus;
  pudData->iUseParentStatus = giUseParentStatus;
  pudData->iClearStatus = 0;
  pudData->iKeepLastStatus = giUnreleaseKeepLast;
  pudData->iUpdateItems = giUpdateItems;
  pudData->iUpdateItemsRels = giUpdateItemAttachments;
  pudData->iUpdateRevs = giUpdateRevs;
  pudData->iUpdateRevRels = giUpdateRevAttachments;
  pudData->iUpdateDatasets = giUpdateDataset;
  pudData->iUpdateDatasetsRefs = giReleaseNamedRefs;
  pudData->iUpdateDatasetsRels = giReleaseDatasetRelations;
  pudData->iUpdateForms = giUpdateForms;
  trace_status_options(pudData);
  QOR_TRACE_LEAVE();
}

/* An effectivity date column: the date, its set-flag and, for a value, a
** copy of the text. The status of a value that is no date (recorded). */
static int read_eff_date(int iPos, date_t *pdDate, int *piSet, char **ppszText,
                         const char *pszLabel) {
  int iStatus = read_date_field(iPos, pdDate);
  *piSet = 1;
  const char *pszValue = gaszFields[iPos];
  if (pszValue[0] != '\0') {
    QOR_FREE(*ppszText);
    *ppszText = qor_strdup(pszValue);
  }
  QOR_TRACE("%s = [%s]\n", pszLabel, pszValue);
  return iStatus;
}

/* The end item of the EffEndItem column. An item that is not there is an
** error of the line and the request goes on without an end item; a lookup
** that failed is the result. */
static int read_end_item(QOR_STATUS_details_t *psDetails) {
  const char *pszValue = gaszFields[fld_pos.EffEndItem];
  QOR_TRACE("End Item = [%s]\n", pszValue);
  tag_t tItem = NULLTAG;
  int iStatus = QOR_CALL(ITEM_find_item(pszValue, &tItem));
  QOR_TRACE("ITEM_find_item returned [%d]\n", iStatus);
  psDetails->EffEndItemTag = iStatus == 0 ? tItem : NULLTAG;
  psDetails->iSetEndItem = psDetails->EffEndItemTag != NULLTAG ? 1 : 0;
  QOR_TRACE("End Item [%s] Tag = [%u]\n", pszValue, (unsigned)psDetails->EffEndItemTag);
  if (psDetails->iSetEndItem) return 0;
  std::string text = std::string("End Item '") + pszValue + "' not found!";
  std::snprintf(gszMsg, sizeof gszMsg, "%s", text.c_str());
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  else QOR_UPL_store_error(gszMsg);
  return iStatus;
}

int get_status_details(QOR_STATUS_details_t *psDetails) {
  QOR_TRACE_ENTER("get_status_details");
  QOR_STATUS_init_details(psDetails);
  int iFirstFailure = 0;
  auto keep = [&iFirstFailure](int iStatus) {
    if (iFirstFailure == 0) iFirstFailure = iStatus;
  };
  if (fld_pos.EffStartDate != 0 || fld_pos.EffEndDate != 0 || fld_pos.UnitStart != 0 ||
      fld_pos.UnitEnd != 0 || fld_pos.EffEndItem != 0 || fld_pos.EffID != 0) {
    QOR_TRACE("Need to set additional status parameters\n");
    if (fld_pos.EffStartDate != 0)
      keep(read_eff_date(fld_pos.EffStartDate, &psDetails->EffStartDate,
                         &psDetails->iSetEffStartDate, &psDetails->EffStartDateStr, "EffStart"));
    if (fld_pos.EffEndDate != 0)
      keep(read_eff_date(fld_pos.EffEndDate, &psDetails->EffEndDate, &psDetails->iSetEffEndDate,
                         &psDetails->EffEndDateStr, "EffEnd"));
    if (fld_pos.UnitStart != 0)
      keep(QOR_STATUS_EFF_read_unit(gaszFields[fld_pos.UnitStart], "UnitStart",
                                    &psDetails->UnitStart, &psDetails->iSetUnitStart));
    if (fld_pos.UnitEnd != 0)
      keep(QOR_STATUS_EFF_read_unit(gaszFields[fld_pos.UnitEnd], "UnitEnd", &psDetails->UnitEnd,
                                    &psDetails->iSetUnitEnd));
    QOR_TRACE("UnitStart = [%d]\nUnitEnd = [%d]\n", psDetails->UnitStart, psDetails->UnitEnd);
    if (fld_pos.EffEndItem != 0) keep(read_end_item(psDetails));
    if (fld_pos.EffID != 0 && gaszFields[fld_pos.EffID][0] != '\0') {
      psDetails->pszEffID = gaszFields[fld_pos.EffID];
      QOR_TRACE("Eff ID = [%s]\n", psDetails->pszEffID);
    }
  }
  psDetails->iSetName = fld_pos.Status != 0 ? 1 : 0;
  psDetails->iSetReleaseDate = fld_pos.ReleaseDate != 0 ? 1 : 0;
  psDetails->euoEffUpdateOption = geuoEffUpdateOption == QOR_STATUS_EFF_UPDATE_ADD
                                      ? QOR_STATUS_EFF_UPDATE_ADD
                                      : QOR_STATUS_EFF_UPDATE_REPLACE;
  QOR_TRACE("geuoEffUpdateOption = [%d]\n", geuoEffUpdateOption);
  QOR_TRACE_LEAVE();
  return iFirstFailure;
}

/* The update options that make every detail of the line count as a request. */
static const char *const sapszCountingOptions[] = {"ADD", "LAST", "REPLACE ALL", "BY NAME"};
static const char *const sapszRemovingOptions[] = {"UNRELEASE", "REMOVE"};

static bool update_status_is(const char *const *ppszTexts, int iCount) {
  for (int i = 0; i < iCount; i++)
    if (gpszUpdateStatus != nullptr && std::strcmp(gpszUpdateStatus, ppszTexts[i]) == 0)
      return true;
  return false;
}

/* The details that the line gives: the seven set-flags. */
static int details_set(const QOR_STATUS_details_t *psDetails) {
  return psDetails->iSetName + psDetails->iSetReleaseDate + psDetails->iSetUnitStart +
         psDetails->iSetUnitEnd + psDetails->iSetEffStartDate + psDetails->iSetEffEndDate +
         psDetails->iSetEndItem;
}

/* The first request of the run copies the options and fixes how requests
** are counted. */
static void first_status_request(const QOR_STATUS_details_t *psDetails, const char *pszStatusName) {
  get_status_options(&sudData);
  if (update_status_is(sapszRemovingOptions, 2) && giCreateStatus) {
    giCreateStatus = 0;
    sudData.iCreateStatus = 0;
    std::snprintf(gszMsg, sizeof gszMsg, "Turned off CREATE STATUS for Update Option '%s'\n",
                  gpszUpdateStatus);
    QOR_STORE_WARNING(gszMsg);
  }
  if (update_status_is(sapszCountingOptions, 4) || giCreateStatus) {
    siUpdateStat = details_set(psDetails) + (pszStatusName[0] != '\0' ? 1 : 0);
    QOR_TRACE("iUpdateStat (Field check)  = [%d]\n", siUpdateStat);
    if (siUpdateStat == 0) QOR_TRACE("Status setting has been turned OFF as nothing to do!\n");
  } else if (gpszUpdateStatus != nullptr && std::strcmp(gpszUpdateStatus, "OFF") == 0) {
    siUpdateStat = -1;
    siStatusOff = 1;
    QOR_TRACE("Both UPDATE and CREATE STATUS are OFF!!\n");
  }
}

/* Replaces the status message by a copy of the text ("" for none). */
static void set_status_message(const char *pszText) {
  QOR_FREE(gpszReleaseStatusMsg);
  gpszReleaseStatusMsg = qor_strdup(pszText != nullptr ? pszText : "");
}

/* Hands the request to the engine: its result; the message becomes the
** engine's account, or "" when it gave none. */
static int call_engine(tag_t tObject) {
  int iResult = gfnReleaseStatusEngine(tObject, &sudData);
  set_status_message(sudData.pszActionMessage);
  QOR_FREE(sudData.pszActionMessage);
  QOR_TRACE("Status Action Message = [%s]\n", gpszReleaseStatusMsg);
  return iResult;
}

int set_object_status(tag_t tObject, const char *pszStatusName, date_t dReleaseDate) {
  QOR_TRACE_ENTER("set_object_status");
  const char *pszName = pszStatusName != nullptr ? pszStatusName : "";
  QOR_TRACE("Status = [%s]\n", pszName);
  QOR_STATUS_details_t sDetails;
  /* A date or unit the line gives that could not be read (recorded) leaves
  ** the object's statuses as they are. */
  int iRefused = get_status_details(&sDetails);
  sDetails.Name = qor_strdup(pszName);
  sDetails.ReleaseDate = dReleaseDate;
  QOR_TRACE("sDetails.euoEffUpdateOption = [%d]\n", sDetails.euoEffUpdateOption);
  if (tObject == stPreviousObject && sDetails.euoEffUpdateOption != QOR_STATUS_EFF_UPDATE_ADD) {
    QOR_TRACE("Got same object.");
    QOR_TRACE("Changing Eff Update Option [%d] option to ADD.\n", sDetails.euoEffUpdateOption);
    sDetails.euoEffUpdateOption = QOR_STATUS_EFF_UPDATE_ADD;
  }
  stPreviousObject = tObject;
  if (siStatusFirstCall) {
    siStatusFirstCall = 0;
    first_status_request(&sDetails, pszName);
  }
  sudData.pszNewStatusName = pszName;
  sDetails.iSetName = pszName[0] != '\0' ? 1 : 0;
  /* Both options off: no request of the run reaches the engine. */
  if (sDetails.iSetName && !siStatusOff) siUpdateStat++;
  QOR_TRACE("iUpdateStat (Status check) = [%d]\n", siUpdateStat);
  sudData.psdDetails = &sDetails;

  int iResult = 0;
  if (siUpdateStat < 1 || iRefused != 0 || gfnReleaseStatusEngine == nullptr) {
    QOR_TRACE(siUpdateStat < 1 ? "Nothing to DO!\n"
              : iRefused != 0  ? "Status details refused!\n"
                               : "No release engine!\n");
    set_status_message("");
    iResult = siUpdateStat < 1 ? 0 : iRefused;
  } else {
    iResult = call_engine(tObject);
  }
  sudData.psdDetails = nullptr;
  sudData.pszNewStatusName = nullptr;
  QOR_STATUS_clear_details(&sDetails);
  QOR_TRACE_LEAVE();
  return iResult;
}
