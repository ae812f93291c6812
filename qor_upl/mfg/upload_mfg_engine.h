/*
** The engine of manufacturing: what other modes and run control use. No
** driver header is included here.
**
** Mfg module: the manufacturing settings, the manufacturing columns of the
** header and the line driver of the MFG mode (processes, operations and
** work areas with their revisions).
**
** The settings and columns exist in every run, whatever the mode: run
** control runs init_mfg at start-up and set_defaults_mfg at the header,
** and offers every option line and header column that the modules before
** this one leave to read_cfg_mfg and process_fld_mfg. record_settings_mfg,
** check_fields_mfg and create_mfg run in the MFG mode only.
**
** State written here (process-wide, for the whole run): the option
** settings below (init_mfg, option lines; report mode switches the create
** and update switches off), mfg_pos (header columns, once), and the
** manufacturing summary counters of qor_upl_summary.h (zeroed by init_mfg
** and set_defaults_mfg, raised by the line driver). The values are
** defined in mfg/upload_mfg_engine.cpp; the callbacks and the line driver
** that write them are in upload_mfg.cpp, the steps of a line in its
** companions in mfg/.
*/
#ifndef UPLOAD_MFG_ENGINE_H
#define UPLOAD_MFG_ENGINE_H

#include <cstddef>
#include <vector>

#include "velmora/types.h"

/* The manufacturing columns of the header (0: no such column). */
typedef struct QOR_UPL_mfg_pos_s {
  int ProcID, ProcRevID, ProcType, ProcName, ProcDesc;
  int OpID, OpRevID, OpType, OpName, OpDesc;
  int ActName, ActDesc, ActType, ActTime, ActPreds;
  int WorkID, WorkRevID, WorkType, WorkName, WorkDesc;
  int ProductTargetID, ProductTargetRevID, PlantTargetID, PlantTargetRevID;
  int TargetChildID, TargetChildRev, TargetChildSeqNo, TargetChildAbsOccID;
  int ProcChildID, ProcChildRev;
  int ProcChildSeqNo, ProcChildAbsOccID; /* no column sets them: always 0 */
  int CCName, NewCCName, CCType, CCDesc, CCOwner, CCGroup, CCStatus, CCCfgContext, CCRevRule;
  int CCSOSName, CCSOSDesc, CCSOSOptSet;
  int SCName, NewSCName, SCType, SCDesc, SCOwner, SCGroup, SCStatus, SCCfgContext, SCRevRule;
  int SCSOSName, SCSOSDesc, SCSOSOptSet;
  int CfgContextType, SCAttObjClass, SCAttObjType;
  int LgAssignName, LgAssignDesc, LgAssignType, LgAssignUsage, LgAssignPosition;
} QOR_UPL_mfg_pos_t;

extern QOR_UPL_mfg_pos_t mfg_pos;

/* 1 when the header has the column and the line's value is not empty. */
int QOR_UPL_mfg_is_given(int iPosition);
/* Adds the header name of the column to a list of column names (", "
** between two) when the line gives it a value: the columns a message says
** are ignored. The list is cut to fit iSize. */
void QOR_UPL_mfg_add_given_column(char *pszNames, size_t iSize, int iPosition);
/* Room for such a list of names. */
#define QOR_UPL_MFG_IGNORED_SIZE 1024
/* A kind of object's colon columns: its own code ("MEPR", "ACT" ...) or
** class name, and its type, the line's type column or else the type option
** (nulls: none); and the class its objects are stored in, whose name, the
** names of the classes below it and of the types stored in them, each
** alone or in brackets ("(MEProcess)"), name only objects of the kind. */
typedef struct QOR_UPL_mfg_codes_s {
  const char *apszCodes[3];
  int *piTypePos;
  char **ppszTypeOption;
  const char *pszClass;
} QOR_UPL_mfg_codes_t;
/* Whether a colon column's code names only objects stored in the class or
** below it: the name of that class or of a class below it, or of a type
** stored in them, or such a class in brackets. A class or type the store
** does not know names nothing. */
bool QOR_UPL_mfg_code_only_of_class(const char *pszCode, const char *pszClass);
/* Adds the header names of the colon columns the line gives whose code is
** one of the kind's, as QOR_UPL_mfg_add_given_column does. */
void QOR_UPL_mfg_add_given_code_columns(char *pszNames, size_t iSize,
                                        const QOR_UPL_mfg_codes_t *pCodes);
/* Reads an activity time: 0 with the number when the whole value (blanks
** around it allowed) is a finite number, else -1 with 0.0. */
int QOR_UPL_mfg_read_time(const char *pszValue, double *pdTime);

/* Whether a found object holds the cell's value in the property: the
** reader of one kind of column. A property that cannot be read holds
** nothing. */
typedef bool (*QOR_UPL_mfg_holds_fn_t)(tag_t tObject, const char *pszProperty,
                                       const char *pszCell);
/* The stored text of the property, exactly. */
bool QOR_UPL_mfg_holds_text(tag_t tObject, const char *pszProperty, const char *pszCell);
/* The property as it is shown: a user's id, a group's name. */
bool QOR_UPL_mfg_holds_display(tag_t tObject, const char *pszProperty, const char *pszCell);
/* A time, read from the cell as the ActTime column is; a cell that is no
** number is never held. */
bool QOR_UPL_mfg_holds_time(tag_t tObject, const char *pszProperty, const char *pszCell);
/* A release status of that name among the object's statuses ("UNRELEASE":
** none at all), read by the shared reader of the object details (the
** property is not read). */
bool QOR_UPL_mfg_holds_status(tag_t tObject, const char *pszProperty, const char *pszCell);
/* An object of that name among the objects the property lists (an
** activity's predecessors). */
bool QOR_UPL_mfg_holds_named(tag_t tObject, const char *pszProperty, const char *pszCell);

/* One column a found object is held against: where the cell is (null:
** a row that does not apply), how the stored value is read and from which
** property. */
typedef struct QOR_UPL_mfg_compared_s {
  const int *piPosition;
  QOR_UPL_mfg_holds_fn_t fnHolds;
  const char *pszProperty;
} QOR_UPL_mfg_compared_t;

/* Adds to the list of names each column of the table whose cell the line
** gives and the object does not hold, and each colon column of the
** object's code (pszColonCode; null for none), or of the class of its
** kind (pszKindClass, as QOR_UPL_differing_kind_properties takes it),
** whose value it does not hold: the values an update would have given it.
** Empty cells ask for nothing. */
void QOR_UPL_mfg_add_differing_columns(char *pszNames, size_t iSize, tag_t tObject,
                                       const QOR_UPL_mfg_compared_t *paColumns, int iCount,
                                       const char *pszColonCode,
                                       const char *pszKindClass = nullptr);

/* A found object that its UPDATE option (pszOption) leaves as it is does
** not take the values of the columns named (pszIgnored, "" for none): the
** note "VALUES IGNORED (<option> is OFF)" and an error of the line naming
** them. Nothing for an empty list. */
void QOR_UPL_mfg_refuse_values_not_updated(const char *pszWhat, const char *pszName,
                                           const char *pszOption, const char *pszIgnored);

/* ---- the options (switches 0/1; types owned copies, null when unset) ---- */
extern int giCreateProcesses, giUpdateProcesses, giCreateProcessRevs, giUpdateProcessRevs;
extern int giLinkOpToProcess;
extern int giCreateOperations, giUpdateOperations, giCreateOperationRevs, giUpdateOperationRevs;
extern int giCreateActivities, giUpdateActivities;
extern int giCreateWorkAreas, giUpdateWorkAreas, giCreateWorkAreaRevs, giUpdateWorkAreaRevs;
extern int giCreateActivityForms, giUpdateActivityForms;
extern int giCreateActivityDatasets, giUpdateActivityDatasets;
extern int giLinkProductToProcess, giLinkPlantToProcess;
extern int giCreateCC, giCreateCCAlways, giUpdateCC, giCreateSC, giUpdateSC;
extern int giCreateCfgContext, giUpdateCfgContext;
extern int giCreateCCStructure, giUpdateCCStructure, giCreateSCStructure, giUpdateSCStructure;
extern char *gpszMEProcessType, *gpszMEOpType, *gpszMEActivityType, *gpszMEWorkAreaType;
extern char *gpszMEActivityFormType, *gpszMEActivityDatasetType;
extern char *gpszCCDefaultType, *gpszSCDefaultType, *gpszCfgContextDefaultType;
extern char *gpszLogicalAssignDefaultType;

/* The create and update switches that report mode turns off (the activity
** form and dataset switches and the LINK switches keep their values). */
extern int *const gapiMfgReportModeSwitches[];
extern const int giMfgReportModeSwitchCount;

/* Appends to *pviGiven the positions of the manufacturing columns
** (processes, operations, activities, work areas, targets, structure
** contexts, assignments) whose cell the line gives: a mode whose lines
** make no manufacturing object takes none of them. With bAnyLine, the
** columns the header has, whatever the line's cells hold. */
void QOR_UPL_MFG_add_mfg_columns_given(std::vector<int> *pviGiven, bool bAnyLine = false);
/* Likewise for the columns of a collaboration context and its
** configuration context (CCName ... CCSOSOptSet, CfgContextType), which
** only the manufacturing and workflow modes read. */
void QOR_UPL_MFG_add_context_columns_given(std::vector<int> *pviGiven, bool bAnyLine = false);
/* The same columns the header has, whatever the line's cells hold. */
void QOR_UPL_MFG_add_context_columns_of_header(std::vector<int> *pviColumns);

#endif
