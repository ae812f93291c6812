/*
** The engine state of manufacturing: the option values, the header's
** manufacturing columns (mfg_pos) with the test of a column's cell and the
** list of the given columns' names, and the switches that report mode
** turns off, which the MFG driver's companions, the context engine and the
** relations code read (mfg/upload_mfg_engine.h).
**
** Written by the mfg module's callbacks in upload_mfg.cpp (init_mfg, the
** option lines, the header's columns) and, for the switches, by run
** control's report mode and the relations mode; nothing here writes them.
*/
#include "mfg/upload_mfg_engine.h"

#include <cstdio>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_output.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

int giCreateProcesses = 1, giUpdateProcesses = 0, giCreateProcessRevs = 1, giUpdateProcessRevs = 0;
int giLinkOpToProcess = 0;
int giCreateOperations = 1, giUpdateOperations = 0, giCreateOperationRevs = 1;
int giUpdateOperationRevs = 0;
int giCreateActivities = 1, giUpdateActivities = 0;
int giCreateWorkAreas = 1, giUpdateWorkAreas = 0, giCreateWorkAreaRevs = 1,
    giUpdateWorkAreaRevs = 0;
int giCreateActivityForms = 1, giUpdateActivityForms = 0;
int giCreateActivityDatasets = 1, giUpdateActivityDatasets = 0;
int giLinkProductToProcess = 0, giLinkPlantToProcess = 0;
int giCreateCC = 1, giCreateCCAlways = 0, giUpdateCC = 0, giCreateSC = 1, giUpdateSC = 0;
int giCreateCfgContext = 1, giUpdateCfgContext = 0;
int giCreateCCStructure = 1, giUpdateCCStructure = 0, giCreateSCStructure = 1;
int giUpdateSCStructure = 0;
char *gpszMEProcessType = nullptr, *gpszMEOpType = nullptr, *gpszMEActivityType = nullptr;
char *gpszMEWorkAreaType = nullptr;
char *gpszMEActivityFormType = nullptr, *gpszMEActivityDatasetType = nullptr;
char *gpszCCDefaultType = nullptr, *gpszSCDefaultType = nullptr;
char *gpszCfgContextDefaultType = nullptr;
char *gpszLogicalAssignDefaultType = nullptr;

QOR_UPL_mfg_pos_t mfg_pos;

int *const gapiMfgReportModeSwitches[] = {
    &giCreateProcesses,
    &giUpdateProcesses,
    &giCreateProcessRevs,
    &giUpdateProcessRevs,
    &giCreateOperations,
    &giUpdateOperations,
    &giCreateOperationRevs,
    &giUpdateOperationRevs,
    &giCreateActivities,
    &giUpdateActivities,
    &giCreateWorkAreas,
    &giUpdateWorkAreas,
    &giCreateWorkAreaRevs,
    &giUpdateWorkAreaRevs,
    &giCreateCC,
    &giCreateCCAlways,
    &giUpdateCC,
    &giCreateSC,
    &giUpdateSC,
    &giCreateCfgContext,
    &giUpdateCfgContext,
    &giCreateCCStructure,
    &giUpdateCCStructure,
    &giCreateSCStructure,
    &giUpdateSCStructure,
};
const int giMfgReportModeSwitchCount = COUNT_OF(gapiMfgReportModeSwitches);

int QOR_UPL_mfg_is_given(int iPosition) {
  return iPosition != 0 && gaszFields[iPosition][0] != '\0';
}

void QOR_UPL_mfg_add_given_column(char *pszNames, size_t iSize, int iPosition) {
  if (iSize == 0 || !QOR_UPL_mfg_is_given(iPosition)) return;
  size_t iUsed = strnlen(pszNames, iSize - 1);
  std::snprintf(pszNames + iUsed, iSize - iUsed, "%s%s", iUsed > 0 ? ", " : "",
                gaszFieldNames[iPosition]);
}

void QOR_UPL_mfg_add_differing_column(char *pszNames, size_t iSize, int iPosition, tag_t tObject,
                                      const char *pszAttr) {
  if (!QOR_UPL_mfg_is_given(iPosition)) return;
  char *pszStored = nullptr;
  int iStatus = QOR_CALL(AOM_ask_value_string(tObject, pszAttr, &pszStored));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  bool bDiffers =
      iStatus != 0 || std::strcmp(qor_text_or_empty(pszStored), gaszFields[iPosition]) != 0;
  MEM_free(pszStored);
  if (bDiffers) QOR_UPL_mfg_add_given_column(pszNames, iSize, iPosition);
}

void QOR_UPL_mfg_refuse_values_not_updated(const char *pszWhat, const char *pszName,
                                           const char *pszOption, const char *pszIgnored) {
  /* other modes only find the contexts a line names for other ends */
  if (pszIgnored[0] == '\0' || gpszMode == nullptr || std::strcmp(gpszMode, "MFG") != 0) return;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s [%.128s] is found and %s is off: the values of %.200s are ignored!",
                pszWhat, pszName, pszOption, pszIgnored);
  QOR_UPL_store_error(gszErrorText);
  std::snprintf(gszErrorText, sizeof gszErrorText, "VALUES IGNORED (%s is OFF)", pszOption);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszErrorText, QOR_UPL_STORE_LIST);
}
