/*
** Mfg module: the manufacturing columns of the header (mfg_pos), taken in
** every mode, and the MFG mode's check after the header.
**
** Names are matched exactly, letter case included; a name given twice
** keeps the later column. The form columns are the forms module's: it is
** asked first and records them in form_pos, so the entries here only
** record what that module would.
*/
#include <cstring>

#include "forms/upload_forms_engine.h"
#include "qor_trace.h"
#include "qor_upl_bypass.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "upload_mfg.h"

QOR_UPL_mfg_pos_t mfg_pos;

/* One column: its exact name, its member and the text of its trace line. */
typedef struct mfg_field_s {
  const char *pszName;
  int *piPosition;
  const char *pszLabel; /* the words of its trace line */
} mfg_field_t;

/* The columns of the processes, operations, activities, work areas and
** consumed occurrences. */
static const mfg_field_t saMfgObjectFields[] = {
    {"ProcID", &mfg_pos.ProcID, "Process ID"},
    {"ProcRevID", &mfg_pos.ProcRevID, "Process Rev ID"},
    {"ProcType", &mfg_pos.ProcType, "Process Type"},
    {"ProcName", &mfg_pos.ProcName, "Process Name"},
    {"ProcDesc", &mfg_pos.ProcDesc, "Process Desc"},
    {"OpID", &mfg_pos.OpID, "Operation ID"},
    {"OpRevID", &mfg_pos.OpRevID, "Operation Rev ID"},
    {"OpType", &mfg_pos.OpType, "Operation Type"},
    {"OpName", &mfg_pos.OpName, "Operation Name"},
    {"OpDesc", &mfg_pos.OpDesc, "Operation Desc"},
    {"WorkID", &mfg_pos.WorkID, "WorkArea ID"},
    {"WorkRevID", &mfg_pos.WorkRevID, "WorkArea Rev ID"},
    {"WorkType", &mfg_pos.WorkType, "WorkArea Type"},
    {"WorkName", &mfg_pos.WorkName, "WorkArea Name"},
    {"WorkDesc", &mfg_pos.WorkDesc, "WorkArea Desc"},
    {"ActName", &mfg_pos.ActName, "Activity Name"},
    {"ActDesc", &mfg_pos.ActDesc, "Activity Desc"},
    {"ActType", &mfg_pos.ActType, "Activity Type"},
    {"ActTime", &mfg_pos.ActTime, "Activity Time"},
    {"ActPreds", &mfg_pos.ActPreds, "Activity Predecessor"},
    {"ProductTargetID", &mfg_pos.ProductTargetID, "Product Target ID"},
    {"ProductTargetRevID", &mfg_pos.ProductTargetRevID, "Product Target Rev ID"},
    {"PlantTargetID", &mfg_pos.PlantTargetID, "Plant Target ID"},
    {"PlantTargetRevID", &mfg_pos.PlantTargetRevID, "Plant Target Rev ID"},
    {"TargetChildID", &mfg_pos.TargetChildID, "Target Child ID"},
    {"TargetChildRev", &mfg_pos.TargetChildRev, "Target Child Rev"},
    {"TargetChildSeqNo", &mfg_pos.TargetChildSeqNo, "Target Child SeqNo"},
    {"TargetChildAbsOccID", &mfg_pos.TargetChildAbsOccID, "Target Child AbsOccID"},
    {"ProcChildID", &mfg_pos.ProcChildID, "Process Child ID"},
    {"ProcChildRev", &mfg_pos.ProcChildRev, "Process Child Rev"},
};

/* The columns of the collaboration, structure and configuration contexts
** and of the logical assignments. */
static const mfg_field_t saMfgContextFields[] = {
    {"CCName", &mfg_pos.CCName, "CC Name"},
    {"NewCCName", &mfg_pos.NewCCName, "New CC Name"},
    {"CCType", &mfg_pos.CCType, "CC Type"},
    {"CCDesc", &mfg_pos.CCDesc, "CC Desc"},
    {"CCOwner", &mfg_pos.CCOwner, "CC Owner"},
    {"CCGroup", &mfg_pos.CCGroup, "CC Group"},
    {"CCStatus", &mfg_pos.CCStatus, "CC Status"},
    {"CCCfgContext", &mfg_pos.CCCfgContext, "CC Cfg Context"},
    {"CCRevRule", &mfg_pos.CCRevRule, "CC Rev Rule"},
    {"CCSOSName", &mfg_pos.CCSOSName, "CC SOS Name"},
    {"CCSOSDesc", &mfg_pos.CCSOSDesc, "CC SOS Desc"},
    {"CCSOSOptSet", &mfg_pos.CCSOSOptSet, "CC SOS Opt Set"},
    {"SCName", &mfg_pos.SCName, "SC Name"},
    {"NewSCName", &mfg_pos.NewSCName, "New SC Name"},
    {"SCType", &mfg_pos.SCType, "SC Type"},
    {"SCDesc", &mfg_pos.SCDesc, "SC Desc"},
    {"SCOwner", &mfg_pos.SCOwner, "SC Owner"},
    {"SCGroup", &mfg_pos.SCGroup, "SC Group"},
    {"SCStatus", &mfg_pos.SCStatus, "SC Status"},
    {"SCCfgContext", &mfg_pos.SCCfgContext, "SC Cfg Context"},
    {"SCRevRule", &mfg_pos.SCRevRule, "SC Rev Rule"},
    {"SCSOSName", &mfg_pos.SCSOSName, "SC SOS Name"},
    {"SCSOSDesc", &mfg_pos.SCSOSDesc, "SC SOS Desc"},
    {"SCSOSOptSet", &mfg_pos.SCSOSOptSet, "SC SOS Opt Set"},
    {"CfgContextType", &mfg_pos.CfgContextType, "Cfg Context Type"},
    {"SCAttObjClass", &mfg_pos.SCAttObjClass, "SC Att Obj Class"},
    {"SCAttObjType", &mfg_pos.SCAttObjType, "SC Att Obj Type"},
    {"LgAssignName", &mfg_pos.LgAssignName, "Logical Assignment Name"},
    {"LgAssignDesc", &mfg_pos.LgAssignDesc, "Logical Assignment Desc"},
    {"LgAssignType", &mfg_pos.LgAssignType, "Logical Assignment Type"},
    {"LgAssignUsage", &mfg_pos.LgAssignUsage, "Logical Assignment Usage"},
    {"LgAssignPosition", &mfg_pos.LgAssignPosition, "Logical Assignment Pos"},
};

/* The form columns, when the forms module has not taken them. */
static const mfg_field_t saMfgFormFields[] = {
    {"FormName", &form_pos.FormName, "Form Name"},
    {"FormDesc", &form_pos.FormDesc, "Form Desc"},
    {"FormType", &form_pos.FormType, "Form Type"},
};

/* The row of exactly the name; null when none. */
static const mfg_field_t *find_field(const mfg_field_t *paRows, int iCount,
                                     const char *pszFieldName) {
  for (int i = 0; i < iCount; i++) {
    if (std::strcmp(paRows[i].pszName, pszFieldName) == 0) return &paRows[i];
  }
  return nullptr;
}

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

void process_fld_mfg(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_mfg");
  const mfg_field_t *pField = nullptr;
  if ((pField = find_field(saMfgObjectFields, COUNT_OF(saMfgObjectFields), pszFieldName)) !=
      nullptr) {
    *pField->piPosition = iPosition;
    QOR_TRACE("        %s at position: \t\t[%d]\n", pField->pszLabel, iPosition);
    *piClaimed = 1;
  } else if ((pField = find_field(saMfgContextFields, COUNT_OF(saMfgContextFields),
                                  pszFieldName)) != nullptr) {
    QOR_UPL_set_field_position(iPosition, pField->piPosition, pField->pszLabel, piClaimed);
  } else if ((pField = find_field(saMfgFormFields, COUNT_OF(saMfgFormFields), pszFieldName)) !=
             nullptr) {
    *pField->piPosition = iPosition;
    QOR_TRACE("        %s position: \t\t[%d]\n", pField->pszLabel, iPosition);
    *piClaimed = 1;
  }
  QOR_TRACE_LEAVE();
}

/* Every MFG run loads with bypass. The header parser takes TargetChildID
** for the BOM columns; the consumption step reads it from here. */
int check_fields_mfg(void) {
  QOR_TRACE_ENTER("check_fields_mfg");
  QOR_TRACE("MFG Load requires bypass.\n");
  QOR_UPL_request_bypass("MFG Load requires bypass.");
  if (mfg_pos.TargetChildID == 0 && fld_pos.TargetChildID != 0) {
    mfg_pos.TargetChildID = fld_pos.TargetChildID;
    QOR_TRACE("        Target Child ID at position: \t\t[%d]\n", mfg_pos.TargetChildID);
  }
  QOR_TRACE_LEAVE();
  return 0;
}
