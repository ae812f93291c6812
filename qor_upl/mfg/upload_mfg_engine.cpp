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

#include "qor_upl_header.h"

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
