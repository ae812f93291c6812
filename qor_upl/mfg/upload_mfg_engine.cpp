/*
** The engine state of manufacturing: the option values, the header's
** manufacturing columns (mfg_pos) with the test of a column's cell, the
** list of the given columns' names and the comparison of a found object's
** stored values with the line's cells, and the switches that report mode
** turns off, which the MFG driver's companions, the context engine and the
** relations code read (mfg/upload_mfg_engine.h).
**
** Written by the mfg module's callbacks in upload_mfg.cpp (init_mfg, the
** option lines, the header's columns) and, for the switches, by run
** control's report mode and the relations mode; nothing here writes them.
*/
#include "mfg/upload_mfg_engine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/vxtype.h"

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

/* The columns of the manufacturing mode's own objects: processes,
** operations, activities, work areas, targets, structure contexts and
** assignments. */
static const int *const sapiMfgColumns[] = {
    &mfg_pos.ProcID, &mfg_pos.ProcRevID, &mfg_pos.ProcType, &mfg_pos.ProcName, &mfg_pos.ProcDesc,
    &mfg_pos.OpID, &mfg_pos.OpRevID, &mfg_pos.OpType, &mfg_pos.OpName, &mfg_pos.OpDesc,
    &mfg_pos.ActName, &mfg_pos.ActDesc, &mfg_pos.ActType, &mfg_pos.ActTime, &mfg_pos.ActPreds,
    &mfg_pos.WorkID, &mfg_pos.WorkRevID, &mfg_pos.WorkType, &mfg_pos.WorkName, &mfg_pos.WorkDesc,
    &mfg_pos.ProductTargetID, &mfg_pos.ProductTargetRevID, &mfg_pos.PlantTargetID,
    &mfg_pos.PlantTargetRevID, &mfg_pos.TargetChildID, &mfg_pos.TargetChildRev,
    &mfg_pos.TargetChildSeqNo, &mfg_pos.TargetChildAbsOccID, &mfg_pos.ProcChildID,
    &mfg_pos.ProcChildRev, &mfg_pos.SCName, &mfg_pos.NewSCName, &mfg_pos.SCType, &mfg_pos.SCDesc,
    &mfg_pos.SCOwner, &mfg_pos.SCGroup, &mfg_pos.SCStatus, &mfg_pos.SCCfgContext,
    &mfg_pos.SCRevRule, &mfg_pos.SCSOSName, &mfg_pos.SCSOSDesc, &mfg_pos.SCSOSOptSet,
    &mfg_pos.SCAttObjClass, &mfg_pos.SCAttObjType, &mfg_pos.LgAssignName, &mfg_pos.LgAssignDesc,
    &mfg_pos.LgAssignType, &mfg_pos.LgAssignUsage, &mfg_pos.LgAssignPosition};

/* The columns of a collaboration context with its configuration context:
** what the context services read when they find, make or update one (the
** workflow mode attaches such a context). */
static const int *const sapiContextColumns[] = {
    &mfg_pos.CCName,      &mfg_pos.NewCCName, &mfg_pos.CCType,    &mfg_pos.CCDesc,
    &mfg_pos.CCOwner,     &mfg_pos.CCGroup,   &mfg_pos.CCStatus,  &mfg_pos.CCCfgContext,
    &mfg_pos.CCRevRule,   &mfg_pos.CCSOSName, &mfg_pos.CCSOSDesc, &mfg_pos.CCSOSOptSet,
    &mfg_pos.CfgContextType};

/* Appends the positions of the listed columns whose cell the line gives,
** or with bAnyLine those the header has. */
static void add_columns_given(const int *const *apiColumns, int iCount,
                              std::vector<int> *pviGiven, bool bAnyLine = false) {
  for (int i = 0; i < iCount; i++)
    if (*apiColumns[i] > 0 && (bAnyLine || gaszFields[*apiColumns[i]][0] != '\0'))
      pviGiven->push_back(*apiColumns[i]);
}

void QOR_UPL_MFG_add_mfg_columns_given(std::vector<int> *pviGiven, bool bAnyLine) {
  add_columns_given(sapiMfgColumns, COUNT_OF(sapiMfgColumns), pviGiven, bAnyLine);
}

void QOR_UPL_MFG_add_context_columns_given(std::vector<int> *pviGiven, bool bAnyLine) {
  add_columns_given(sapiContextColumns, COUNT_OF(sapiContextColumns), pviGiven, bAnyLine);
}

void QOR_UPL_MFG_add_context_columns_of_header(std::vector<int> *pviColumns) {
  add_columns_given(sapiContextColumns, COUNT_OF(sapiContextColumns), pviColumns, true);
}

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

bool QOR_UPL_mfg_code_only_of_class(const char *pszCode, const char *pszClass) {
  std::string sName = pszCode;
  if (pszCode[0] == '(') {
    char *pszPrefix = nullptr, *pszBracketed = nullptr;
    QOR_STR_ITK_extract_bracket_value(pszCode, &pszPrefix, &pszBracketed);
    sName = pszBracketed != nullptr ? pszBracketed : "";
    QOR_FREE(pszPrefix);
    QOR_FREE(pszBracketed);
    /* "(class)" names the objects of that class and below it */
    return !sName.empty() && QOR_UPL_is_descended_from_class(sName.c_str(), pszClass);
  }
  if (sName.empty()) return false;
  if (QOR_UPL_is_descended_from_class(sName.c_str(), pszClass)) return true;
  tag_t tType = NULLTAG;
  int iMark = QOR_error_mark();
  if (QOR_CALL(VXTYPE_find_type(sName.c_str(), pszClass, &tType)) != 0) tType = NULLTAG;
  QOR_drop_errors_since(iMark);
  return tType != NULLTAG;
}

void QOR_UPL_mfg_add_given_code_columns(char *pszNames, size_t iSize,
                                        const QOR_UPL_mfg_codes_t *pCodes) {
  std::vector<const char *> vpszCodes;
  for (const char *pszCode : pCodes->apszCodes)
    if (pszCode != nullptr) vpszCodes.push_back(pszCode);
  if (pCodes->piTypePos != nullptr && QOR_UPL_mfg_is_given(*pCodes->piTypePos))
    vpszCodes.push_back(gaszFields[*pCodes->piTypePos]);
  else if (pCodes->ppszTypeOption != nullptr && *pCodes->ppszTypeOption != nullptr)
    vpszCodes.push_back(*pCodes->ppszTypeOption);
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    bool bOfKind = pCodes->pszClass != nullptr &&
                   QOR_UPL_mfg_code_only_of_class(pacfFields[i].obj_type_code, pCodes->pszClass);
    for (const char *pszCode : vpszCodes)
      if (pszCode[0] != '\0' && std::strcmp(pacfFields[i].obj_type_code, pszCode) == 0) bOfKind = true;
    if (bOfKind) QOR_UPL_mfg_add_given_column(pszNames, iSize, pacfFields[i].pos);
  }
}

int QOR_UPL_mfg_read_time(const char *pszValue, double *pdTime) {
  char *pszEnd = nullptr;
  errno = 0;
  double dTime = std::strtod(pszValue, &pszEnd);
  while (pszEnd != nullptr && (*pszEnd == ' ' || *pszEnd == '\t')) pszEnd++;
  if (pszEnd == pszValue || pszEnd == nullptr || *pszEnd != '\0' || errno != 0 ||
      !std::isfinite(dTime)) {
    *pdTime = 0.0;
    return -1;
  }
  *pdTime = dTime;
  return 0;
}

bool QOR_UPL_mfg_holds_text(tag_t tObject, const char *pszProperty, const char *pszCell) {
  return QOR_UPL_holds_text_as(AOM_ask_value_string, tObject, pszProperty, pszCell);
}

bool QOR_UPL_mfg_holds_display(tag_t tObject, const char *pszProperty, const char *pszCell) {
  return QOR_UPL_holds_text_as(AOM_UIF_ask_value, tObject, pszProperty, pszCell);
}

bool QOR_UPL_mfg_holds_time(tag_t tObject, const char *pszProperty, const char *pszCell) {
  double dCell = 0.0, dStored = 0.0;
  if (QOR_UPL_mfg_read_time(pszCell, &dCell) != 0) return false;
  int iStatus = QOR_CALL(AOM_ask_value_double(tObject, pszProperty, &dStored));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && dStored == dCell;
}

/* The tags of a list property; false when it cannot be read (its error
** does not stay on the platform's stack). */
static bool listed_tags(tag_t tObject, const char *pszProperty, std::vector<tag_t> *pvTags) {
  int iCount = 0;
  tag_t *ptTags = nullptr;
  int iStatus = QOR_CALL(AOM_ask_value_tags(tObject, pszProperty, &iCount, &ptTags));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  if (iStatus == 0) pvTags->assign(ptTags, ptTags + iCount);
  MEM_free(ptTags);
  return iStatus == 0;
}

bool QOR_UPL_mfg_holds_status(tag_t tObject, const char *pszProperty, const char *pszCell) {
  (void)pszProperty; /* the release statuses are read as every mode reads them */
  return QOR_UPL_holds_status(tObject, pszCell);
}

bool QOR_UPL_mfg_holds_named(tag_t tObject, const char *pszProperty, const char *pszCell) {
  std::vector<tag_t> vListed;
  if (!listed_tags(tObject, pszProperty, &vListed)) return false;
  for (tag_t tListed : vListed)
    if (QOR_UPL_mfg_holds_text(tListed, "object_name", pszCell)) return true;
  return false;
}

void QOR_UPL_mfg_add_differing_columns(char *pszNames, size_t iSize, tag_t tObject,
                                       const QOR_UPL_mfg_compared_t *paColumns, int iCount,
                                       const char *pszColonCode, const char *pszKindClass) {
  for (int i = 0; i < iCount; i++) {
    if (paColumns[i].piPosition == nullptr) continue;
    int iPosition = *paColumns[i].piPosition;
    if (QOR_UPL_mfg_is_given(iPosition) &&
        !paColumns[i].fnHolds(tObject, paColumns[i].pszProperty, gaszFields[iPosition]))
      QOR_UPL_mfg_add_given_column(pszNames, iSize, iPosition);
  }
  if (pszColonCode == nullptr) return;
  int aiDiffering[QOR_UPL_MAX_FIELDS];
  int iDiffering =
      QOR_UPL_differing_kind_properties(pszColonCode, pszKindClass, tObject, aiDiffering,
                                        QOR_UPL_MAX_FIELDS);
  for (int i = 0; i < iDiffering; i++)
    QOR_UPL_mfg_add_given_column(pszNames, iSize, aiDiffering[i]);
}

void QOR_UPL_mfg_refuse_values_not_updated(const char *pszWhat, const char *pszName,
                                           const char *pszOption, const char *pszIgnored) {
  /* other modes only find the contexts a line names for other ends */
  if (pszIgnored[0] == '\0' || gpszMode == nullptr || std::strcmp(gpszMode, "MFG") != 0) return;
  QOR_UPL_refuse_values_of_found(pszWhat, pszName, pszOption, pszIgnored);
}
