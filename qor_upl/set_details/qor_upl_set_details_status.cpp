/*
** Object details: the hand-off of a line's release-status request to the
** release engine. set_object_status decides whether there is anything to
** do, calls the engine and keeps the engine's account of what it did in
** gpszReleaseStatusMsg, which the modes show in the result row.
**
** State for the whole run, written here only: the request counter, the
** first-call flag and whether both UPDATE STATUS and CREATE STATUS were off
** at the first request. gpszReleaseStatusMsg is also written by the status
** operations that un-release.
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
QOR_UPL_release_engine_fn gfnReleaseStatusEngine = nullptr;

/* The request counter: the engine is called only while it is at least 1. */
static int siUpdateStat = 1;
static int siStatusFirstCall = 1;
/* Both UPDATE STATUS "OFF" and CREATE STATUS off: no request is handed on. */
static int siStatusOff = 0;

void QOR_UPL_status_reset(void) {
  siUpdateStat = 1;
  siStatusFirstCall = 1;
  siStatusOff = 0;
  QOR_FREE(gpszReleaseStatusMsg);
}

/* The update options that make every detail column count as a request. */
static const char *const sapszCountingOptions[] = {"ADD", "LAST", "REPLACE ALL", "BY NAME"};

static bool update_status_is(const char *const *ppszTexts, int iCount) {
  for (int i = 0; i < iCount; i++)
    if (gpszUpdateStatus != nullptr && std::strcmp(gpszUpdateStatus, ppszTexts[i]) == 0)
      return true;
  return false;
}

/* The end item of the EffEndItem column: 1 when found; an item that is not
** found (or a failed lookup) is an error of the line. */
static int end_item_found(void) {
  const char *pszValue = gaszFields[fld_pos.EffEndItem];
  tag_t tItem = NULLTAG;
  int iStatus = QOR_CALL(ITEM_find_item(pszValue, &tItem));
  if (iStatus == 0 && tItem != NULLTAG) return 1;
  std::string text = std::string("End Item '") + pszValue + "' not found!";
  std::snprintf(gszMsg, sizeof gszMsg, "%s", text.c_str());
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  else QOR_UPL_store_error(gszMsg);
  return 0;
}

/* How many status details the line gives: the Status and ReleaseDate
** columns by their presence, the effectivity dates and units by theirs and
** the end item when it is found. */
static int status_detail_count(void) {
  int iCount = (fld_pos.Status != 0) + (fld_pos.ReleaseDate != 0);
  bool bEffectivity = fld_pos.EffStartDate != 0 || fld_pos.EffEndDate != 0 ||
                      fld_pos.UnitStart != 0 || fld_pos.UnitEnd != 0 || fld_pos.EffEndItem != 0 ||
                      fld_pos.EffID != 0;
  if (!bEffectivity) return iCount;
  QOR_TRACE("Need to set additional status parameters\n");
  iCount += (fld_pos.EffStartDate != 0) + (fld_pos.EffEndDate != 0) + (fld_pos.UnitStart != 0) +
            (fld_pos.UnitEnd != 0);
  if (fld_pos.EffEndItem != 0) iCount += end_item_found();
  return iCount;
}

/* The first request of the run fixes how requests are counted. */
static void first_status_request(int iDetailCount, const char *pszStatusName) {
  static const char *const apszRemoving[] = {"UNRELEASE", "REMOVE"};
  static const char *const apszOff[] = {"OFF"};
  if (update_status_is(apszRemoving, 2) && giCreateStatus) {
    giCreateStatus = 0;
    std::snprintf(gszMsg, sizeof gszMsg, "Turned off CREATE STATUS for Update Option '%s'\n",
                  gpszUpdateStatus);
    QOR_STORE_WARNING(gszMsg);
  }
  if (update_status_is(sapszCountingOptions, 4) || giCreateStatus) {
    siUpdateStat = iDetailCount + (pszStatusName[0] != '\0' ? 1 : 0);
    QOR_TRACE("iUpdateStat (Field check)  = [%d]\n", siUpdateStat);
    if (siUpdateStat == 0) QOR_TRACE("Status setting has been turned OFF as nothing to do!\n");
  } else if (update_status_is(apszOff, 1)) {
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

int set_object_status(tag_t tObject, const char *pszStatusName, date_t dReleaseDate) {
  QOR_TRACE_ENTER("set_object_status");
  const char *pszName = pszStatusName != nullptr ? pszStatusName : "";
  QOR_TRACE("Status = [%s]\n", pszName);
  int iDetailCount = status_detail_count();
  if (siStatusFirstCall) {
    siStatusFirstCall = 0;
    first_status_request(iDetailCount, pszName);
  }
  /* Both options off: no request of the run reaches the engine. */
  if (pszName[0] != '\0' && !siStatusOff) siUpdateStat++;
  QOR_TRACE("iUpdateStat (Status check) = [%d]\n", siUpdateStat);

  if (siUpdateStat < 1 || gfnReleaseStatusEngine == nullptr) {
    if (siUpdateStat < 1) QOR_TRACE("Nothing to DO!\n");
    else QOR_TRACE("No release engine!\n");
    set_status_message("");
    QOR_TRACE_LEAVE();
    return 0;
  }
  char *pszActionMessage = nullptr;
  int iResult = gfnReleaseStatusEngine(tObject, pszName, dReleaseDate, &pszActionMessage);
  set_status_message(pszActionMessage);
  QOR_FREE(pszActionMessage);
  QOR_TRACE("Status Action Message = [%s]\n", gpszReleaseStatusMsg);
  QOR_TRACE_LEAVE();
  return iResult;
}
