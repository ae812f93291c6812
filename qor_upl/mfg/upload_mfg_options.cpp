/*
** Mfg module: the option words, their start values, the type checks of the
** type options, the counters zeroed at the header, the MANUFACTURING
** settings block and the MFG help section.
**
** Every option word is taken in every mode. A switch is on for an on word
** and off for anything else; a checked type option keeps a copy of its
** value and stops the run at once when the platform has no such type under
** the option's class; the other type options keep any text.
*/
#include <cstdio>
#include <cstring>

#include "qor_trace.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_summary.h"
#include "qor_upl_usage.h"
#include "upload_mfg.h"
#include "upload_mfg_cc_internal.h"
#include "velmora/vxtype.h"

// The module's options live in these globals, and the static tables below hold their addresses, so
// the hooks further down work by looping over tables instead of naming each variable. init_mfg
// puts in the start values, read_cfg_mfg then lets one configuration word at a time replace them
// and checks some of the type names, set_defaults_mfg zeroes the line counters at the header, and
// record_settings_mfg and usage_mfg write the settings block and the help. That order matters:
// running init_mfg after the configuration has been read would throw the configured values away. A
// new switch needs its global and rows in the option, start value and settings tables.
int giCreateProcesses = 1, giUpdateProcesses = 0, giCreateProcessRevs = 1, giUpdateProcessRevs = 0;
// Starts off, so operations are not linked under a process unless LINK OP TO PROCESS asks for it;
// the help text describes the objects as then created independently, with no BOM.
int giLinkOpToProcess = 0;
int giCreateOperations = 1, giUpdateOperations = 0, giCreateOperationRevs = 1;
// The word of this switch is spelled the same way in the option table, the settings block and the
// help. Change all three together, or the printed word will differ from the one read_cfg_mfg
// accepts, and existing configuration files will stop matching.
int giUpdateOperationRevs = 0;
int giCreateActivities = 1, giUpdateActivities = 0;
int giCreateWorkAreas = 1, giUpdateWorkAreas = 0, giCreateWorkAreaRevs = 1,
    giUpdateWorkAreaRevs = 0;
int giCreateActivityForms = 1, giUpdateActivityForms = 0;
int giCreateActivityDatasets = 1, giUpdateActivityDatasets = 0;
// Both links start off, so a run attaches no product or plant root unless it is configured to.
int giLinkProductToProcess = 0, giLinkPlantToProcess = 0;
// These initial values repeat the ones in saMfgSwitchStarts. init_mfg writes the table's values
// over them, so a changed default has to be changed in the table to take effect, and here as well
// to keep the two in step.
int giCreateCC = 1, giCreateCCAlways = 0, giUpdateCC = 0, giCreateSC = 1, giUpdateSC = 0;
int giCreateCfgContext = 1, giUpdateCfgContext = 0;
int giCreateCCStructure = 1, giUpdateCCStructure = 0, giCreateSCStructure = 1;
int giUpdateSCStructure = 0;
// The type names are null until init_mfg gives them their start text. From then on they are
// changed through the module text helpers and the option reader, so do not point them at other
// storage by hand.
char *gpszMEProcessType = nullptr, *gpszMEOpType = nullptr, *gpszMEActivityType = nullptr;
char *gpszMEWorkAreaType = nullptr;
// These two are still null after init_mfg, unlike the other type names, so code that uses them
// must allow for a type that was never configured.
char *gpszMEActivityFormType = nullptr, *gpszMEActivityDatasetType = nullptr;
char *gpszCCDefaultType = nullptr, *gpszSCDefaultType = nullptr;
char *gpszCfgContextDefaultType = nullptr;
// Set by LOGICAL ASSIGNMENT DEFAULT TYPE and, like the three default types above, not listed in
// saMfgCheckedTypes, so whatever text is configured is kept without a lookup.
char *gpszLogicalAssignDefaultType = nullptr;

// Gives the row count as an int, the total size divided by the size of one row: ten rows of two
// 8-byte pointers are 160 / 16 = 10. It works only where the array itself is in sight; on a
// pointer, such as an array passed as a parameter, it would give a wrong number.
#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

/* The option words, each with its setting. "UPDATE OEPRATION REVS" is the
** word of the operation revision update switch as administrators write it
** in their files. */
static const QOR_UPL_module_option_t saMfgOptions[] = {
    {"CREATE PROCESSES", QOR_MODULE_ON, nullptr, &giCreateProcesses},
    {"UPDATE PROCESSES", QOR_MODULE_ON, nullptr, &giUpdateProcesses},
    {"PROCESS TYPE", QOR_MODULE_TEXT, &gpszMEProcessType, nullptr},
    {"CREATE PROCESS REVS", QOR_MODULE_ON, nullptr, &giCreateProcessRevs},
    {"UPDATE PROCESS REVS", QOR_MODULE_ON, nullptr, &giUpdateProcessRevs},
    {"LINK OP TO PROCESS", QOR_MODULE_ON, nullptr, &giLinkOpToProcess},
    {"CREATE OPERATIONS", QOR_MODULE_ON, nullptr, &giCreateOperations},
    {"UPDATE OPERATIONS", QOR_MODULE_ON, nullptr, &giUpdateOperations},
    {"CREATE OPERATION REVS", QOR_MODULE_ON, nullptr, &giCreateOperationRevs},
    {"UPDATE OEPRATION REVS", QOR_MODULE_ON, nullptr, &giUpdateOperationRevs},
    {"OPERATION TYPE", QOR_MODULE_TEXT, &gpszMEOpType, nullptr},
    {"CREATE ACTIVITIES", QOR_MODULE_ON, nullptr, &giCreateActivities},
    {"UPDATE ACTIVITIES", QOR_MODULE_ON, nullptr, &giUpdateActivities},
    {"ACTIVITY TYPE", QOR_MODULE_TEXT, &gpszMEActivityType, nullptr},
    {"CREATE WORKAREAS", QOR_MODULE_ON, nullptr, &giCreateWorkAreas},
    {"UPDATE WORKAREAS", QOR_MODULE_ON, nullptr, &giUpdateWorkAreas},
    {"CREATE WORKAREA REVS", QOR_MODULE_ON, nullptr, &giCreateWorkAreaRevs},
    {"UPDATE WORKAREA REVS", QOR_MODULE_ON, nullptr, &giUpdateWorkAreaRevs},
    {"WORKAREA TYPE", QOR_MODULE_TEXT, &gpszMEWorkAreaType, nullptr},
    {"ACTIVITY FORM TYPE", QOR_MODULE_TEXT, &gpszMEActivityFormType, nullptr},
    {"CREATE ACTIVITY FORMS", QOR_MODULE_ON, nullptr, &giCreateActivityForms},
    {"UPDATE ACTIVITY FORMS", QOR_MODULE_ON, nullptr, &giUpdateActivityForms},
    {"CREATE ACTIVITY DATASETS", QOR_MODULE_ON, nullptr, &giCreateActivityDatasets},
    {"UPDATE ACTIVITY DATASETS", QOR_MODULE_ON, nullptr, &giUpdateActivityDatasets},
    {"ACTIVITY DATASET TYPE", QOR_MODULE_TEXT, &gpszMEActivityDatasetType, nullptr},
    {"LINK PRODUCT TO PROCESS", QOR_MODULE_ON, nullptr, &giLinkProductToProcess},
    {"LINK PLANT TO PROCESS", QOR_MODULE_ON, nullptr, &giLinkPlantToProcess},
    {"CREATE CC", QOR_MODULE_ON, nullptr, &giCreateCC},
    {"CREATE CC ALWAYS", QOR_MODULE_ON, nullptr, &giCreateCCAlways},
    {"UPDATE CC", QOR_MODULE_ON, nullptr, &giUpdateCC},
    {"CREATE SC", QOR_MODULE_ON, nullptr, &giCreateSC},
    {"UPDATE SC", QOR_MODULE_ON, nullptr, &giUpdateSC},
    {"CREATE CFG CONTEXT", QOR_MODULE_ON, nullptr, &giCreateCfgContext},
    {"UPDATE CFG CONTEXT", QOR_MODULE_ON, nullptr, &giUpdateCfgContext},
    {"CREATE CC STRUCTURE", QOR_MODULE_ON, nullptr, &giCreateCCStructure},
    {"UPDATE CC STRUCTURE", QOR_MODULE_ON, nullptr, &giUpdateCCStructure},
    {"CREATE SC STRUCTURE", QOR_MODULE_ON, nullptr, &giCreateSCStructure},
    {"UPDATE SC STRUCTURE", QOR_MODULE_ON, nullptr, &giUpdateSCStructure},
    {"CC DEFAULT TYPE", QOR_MODULE_TEXT, &gpszCCDefaultType, nullptr},
    {"SC DEFAULT TYPE", QOR_MODULE_TEXT, &gpszSCDefaultType, nullptr},
    {"CFG CONTEXT DEFAULT TYPE", QOR_MODULE_TEXT, &gpszCfgContextDefaultType, nullptr},
    {"LOGICAL ASSIGNMENT DEFAULT TYPE", QOR_MODULE_TEXT, &gpszLogicalAssignDefaultType, nullptr},
};

/* The type options whose value must name a type of their class, and the
** kind that the message of a type that does not exist names. */
typedef struct mfg_checked_type_s {
  // Address of the global that holds the name, not the name itself. It serves two purposes:
  // check_type_option compares it with the option row's address to find the right entry, and reads
  // the newly stored value through it.
  char **ppszType;
  // The class passed to the type lookup. A type that exists only under some other class does not
  // satisfy the check.
  const char *pszClass;
  // Kept apart from the class because the two can differ: the operation row looks under MEOP but
  // reports an MEOperation Type, and the form row looks under Form but reports an MEActivity Form
  // Type.
  const char *pszKind; /* the words of its message before "Type" */
} mfg_checked_type_t;

// Each global appears once, since the check stops at the first matching row. A text option left
// out of this table is accepted unchecked, so adding a row here is all it takes to have another
// type option verified.
static const mfg_checked_type_t saMfgCheckedTypes[] = {
    {&gpszMEProcessType, "MEProcess", "MEProcess"},
    {&gpszMEOpType, "MEOP", "MEOperation"},
    {&gpszMEActivityType, "MEActivity", "MEActivity"},
    {&gpszMEWorkAreaType, "MEWorkarea", "MEWorkArea"},
    {&gpszMEActivityFormType, "Form", "MEActivity Form"},
    {&gpszMEActivityDatasetType, "Dataset", "MEActivity Dataset"},
};

/* The start values of the type options (the activity form and dataset
** types start unset). */
typedef struct mfg_type_start_s {
  // Address of the type name that init_mfg sets or clears.
  char **ppszType;
  // Null means that the option has no default and is to be cleared; it is not an empty type name.
  const char *pszStart;
} mfg_type_start_t;

// Every text option of saMfgOptions has a row here, including those without a default, so a
// repeated init_mfg also clears a form or dataset type left from before. The start names are not
// looked up on the platform; a lookup happens only when a configuration line sets the option.
static const mfg_type_start_t saMfgTypeStarts[] = {
    {&gpszMEProcessType, "MEProcess"},
    {&gpszMEOpType, "MEOP"},
    {&gpszMEActivityType, "MEActivity"},
    {&gpszMEWorkAreaType, "MEWorkarea"},
    {&gpszMEActivityFormType, nullptr},
    {&gpszMEActivityDatasetType, nullptr},
    {&gpszCCDefaultType, "CCObject"},
    {&gpszSCDefaultType, "StructureContext"},
    {&gpszCfgContextDefaultType, "ConfigurationContext"},
    {&gpszLogicalAssignDefaultType, "MeConsummed"},
};

/* The switches and their start values. */
typedef struct mfg_switch_start_s {
  // Address of the live switch, so the loop in init_mfg writes straight to the global that the
  // rest of the module reads.
  int *piSwitch;
  // 1 for on, 0 for off.
  int iStart;
} mfg_switch_start_t;

// Holds one row for each of the 32 switch options in saMfgOptions. In this table the switches that
// create start on, except CREATE CC ALWAYS, while those that update or link start off, so an
// unconfigured run creates what is absent but leaves existing objects as they are.
static const mfg_switch_start_t saMfgSwitchStarts[] = {
    {&giCreateProcesses, 1},
    {&giUpdateProcesses, 0},
    {&giCreateProcessRevs, 1},
    {&giUpdateProcessRevs, 0},
    {&giLinkOpToProcess, 0},
    {&giCreateOperations, 1},
    {&giUpdateOperations, 0},
    {&giCreateOperationRevs, 1},
    {&giUpdateOperationRevs, 0},
    {&giCreateActivities, 1},
    {&giUpdateActivities, 0},
    {&giCreateWorkAreas, 1},
    {&giUpdateWorkAreas, 0},
    {&giCreateWorkAreaRevs, 1},
    {&giUpdateWorkAreaRevs, 0},
    {&giCreateActivityForms, 1},
    {&giUpdateActivityForms, 0},
    {&giCreateActivityDatasets, 1},
    {&giUpdateActivityDatasets, 0},
    {&giLinkProductToProcess, 0},
    {&giLinkPlantToProcess, 0},
    {&giCreateCC, 1},
    {&giCreateCCAlways, 0},
    {&giUpdateCC, 0},
    {&giCreateSC, 1},
    {&giUpdateSC, 0},
    {&giCreateCfgContext, 1},
    {&giUpdateCfgContext, 0},
    {&giCreateCCStructure, 1},
    {&giUpdateCCStructure, 0},
    {&giCreateSCStructure, 1},
    {&giUpdateSCStructure, 0},
};

// The entries are fixed but the switches they point to can be written, so code walking this table
// can both read and set them. It is a subset of the switches: the three link switches and the
// activity form and dataset switches are not in it. A const array has internal linkage in C++
// unless an extern declaration comes before it, so other source files can reach it only if an
// included header declares it.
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
// Goes with the array because its size cannot be taken from an extern declaration without a bound.
// It is worked out from the table, 25 entries at present, so adding or removing a row needs no
// change here. Being const, it also needs an earlier extern declaration to be visible to other
// source files.
const int giMfgReportModeSwitchCount = COUNT_OF(gapiMfgReportModeSwitches);

/* The counters zeroed at start-up: the context rows. */
static int *const sapiMfgContextCounters[] = {
    &giCCCreated,
    &giCCCreatedFailed,
    &giCCCreatedErrors,
    &giCCUpdated,
    &giCCUpdatedFailed,
    &giCCNotFound,
    &giSCCreated,
    &giSCCreatedFailed,
    &giSCCreatedErrors,
    &giSCUpdated,
    &giSCUpdatedFailed,
    &giSCNotFound,
    &giCCToSCAttach,
    &giCCToSCAttachFailed,
    &giSCToObjAttach,
    &giSCToObjAttachFailed,
    &giCfgContextCreated,
    &giCfgContextCreatedFailed,
    &giCfgContextCreatedErrors,
    &giCfgContextUpdated,
    &giCfgContextUpdatedFailed,
    &giCCToCfgAttach,
    &giCCToCfgAttachFailed,
    &giSCToCfgAttach,
    &giSCToCfgAttachFailed,
};

/* The counters zeroed at the header: the manufacturing rows and the
** occurrence rows that the consumption step shares with the BOM modes. */
static int *const sapiMfgLineCounters[] = {
    &giProcessesCreated,
    &giProcessesCreatedFailed,
    &giProcessesCreatedErrors,
    &giProcessesUpdated,
    &giProcessesUpdatedFailed,
    &giProcessesNotFound,
    &giProcRevsCreated,
    &giProcRevsCreatedFailed,
    &giProcRevsCreatedErrors,
    &giProcRevsUpdated,
    &giProcRevsUpdatedFailed,
    &giProcRevsNotFound,
    &giMEOPsCreated,
    &giMEOPsCreatedFailed,
    &giMEOPsCreatedErrors,
    &giMEOPsUpdated,
    &giMEOPsUpdatedFailed,
    &giMEOPsNotFound,
    &giMEOPRevsCreated,
    &giMEOPRevsCreatedFailed,
    &giMEOPRevsCreatedErrors,
    &giMEOPRevsUpdated,
    &giMEOPRevsUpdatedFailed,
    &giMEOPRevsNotFound,
    &giActivitiesCreated,
    &giActivitiesCreatedFailed,
    &giActivitiesCreatedErrors,
    &giActivitiesUpdated,
    &giActivitiesUpdatedFailed,
    &giActivitiesNotFound,
    &giActivitiesInserted,
    &giActivitiesInsertedFailed,
    &giActFormsAttached,
    &giActFormsAttachedFailed,
    &giActDsetsAttached,
    &giActDsetsAttachedFailed,
    &giWorkAreasCreated,
    &giWorkAreasCreatedFailed,
    &giWorkAreasCreatedErrors,
    &giWorkAreasUpdated,
    &giWorkAreasUpdatedFailed,
    &giWorkAreasNotFound,
    &giWorkAreaRevsCreated,
    &giWorkAreaRevsCreatedFailed,
    &giWorkAreaRevsCreatedErrors,
    &giWorkAreaRevsUpdated,
    &giWorkAreaRevsUpdatedFailed,
    &giWorkAreaRevsNotFound,
    &giMfgTargetLinkRoot,
    &giMfgTargetLinkRootFailed,
    &giMfgTargetNotFound,
    &giOccsCreated,
    &giOccsCreatedFailed,
    &giOccsNotFound,
};

/* The MANUFACTURING block, in its order; unset activity types show no
** line. */
static const QOR_UPL_settings_row_t saMfgSettings[] = {
    {QOR_SETTING_SET_TEXT, "PROCESS TYPE", &gpszMEProcessType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE PROCESSES", nullptr, &giCreateProcesses, nullptr},
    {QOR_SETTING_FLAG, "UPDATE PROCESSES", nullptr, &giUpdateProcesses, nullptr},
    {QOR_SETTING_FLAG, "CREATE PROCESS REVS", nullptr, &giCreateProcessRevs, nullptr},
    {QOR_SETTING_FLAG, "UPDATE PROCESS REVS", nullptr, &giUpdateProcessRevs, nullptr},
    {QOR_SETTING_SET_TEXT, "OPERATION TYPE", &gpszMEOpType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE OPERATIONS", nullptr, &giCreateOperations, nullptr},
    {QOR_SETTING_FLAG, "UPDATE OPERATIONS", nullptr, &giUpdateOperations, nullptr},
    {QOR_SETTING_FLAG, "CREATE OPERATION REVS", nullptr, &giCreateOperationRevs, nullptr},
    {QOR_SETTING_FLAG, "UPDATE OEPRATION REVS", nullptr, &giUpdateOperationRevs, nullptr},
    {QOR_SETTING_FLAG, "LINK OP TO PROCESS", nullptr, &giLinkOpToProcess, nullptr},
    {QOR_SETTING_SET_TEXT, "WORKAREA TYPE", &gpszMEWorkAreaType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE WORKAREAS", nullptr, &giCreateWorkAreas, nullptr},
    {QOR_SETTING_FLAG, "UPDATE WORKAREAS", nullptr, &giUpdateWorkAreas, nullptr},
    {QOR_SETTING_FLAG, "CREATE WORKAREA REVS", nullptr, &giCreateWorkAreaRevs, nullptr},
    {QOR_SETTING_FLAG, "UPDATE WORKAREA REVS", nullptr, &giUpdateWorkAreaRevs, nullptr},
    {QOR_SETTING_SET_TEXT, "ACTIVITY TYPE", &gpszMEActivityType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE ACTIVITIES", nullptr, &giCreateActivities, nullptr},
    {QOR_SETTING_FLAG, "UPDATE ACTIVITIES", nullptr, &giUpdateActivities, nullptr},
    {QOR_SETTING_FLAG, "LINK PRODUCT TO PROCESS", nullptr, &giLinkProductToProcess, nullptr},
    {QOR_SETTING_FLAG, "LINK PLANT TO PROCESS", nullptr, &giLinkPlantToProcess, nullptr},
    {QOR_SETTING_SET_TEXT, "ACTIVITY FORM TYPE", &gpszMEActivityFormType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE ACTIVITY FORMS", nullptr, &giCreateActivityForms, nullptr},
    {QOR_SETTING_FLAG, "UPDATE ACTIVITY FORMS", nullptr, &giUpdateActivityForms, nullptr},
    {QOR_SETTING_SET_TEXT, "ACTIVITY DATASET TYPE", &gpszMEActivityDatasetType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE ACTIVITY DATASETS", nullptr, &giCreateActivityDatasets, nullptr},
    {QOR_SETTING_FLAG, "UPDATE ACTIVITY DATASETS", nullptr, &giUpdateActivityDatasets, nullptr},
    {QOR_SETTING_FLAG, "CREATE CC", nullptr, &giCreateCC, nullptr},
    {QOR_SETTING_FLAG, "CREATE CC ALWAYS", nullptr, &giCreateCCAlways, nullptr},
    {QOR_SETTING_FLAG, "UPDATE CC", nullptr, &giUpdateCC, nullptr},
    {QOR_SETTING_FLAG, "CREATE SC", nullptr, &giCreateSC, nullptr},
    {QOR_SETTING_FLAG, "UPDATE SC", nullptr, &giUpdateSC, nullptr},
    {QOR_SETTING_FLAG, "CREATE CFG CONTEXT", nullptr, &giCreateCfgContext, nullptr},
    {QOR_SETTING_FLAG, "UPDATE CFG CONTEXT", nullptr, &giUpdateCfgContext, nullptr},
    {QOR_SETTING_FLAG, "CREATE CC STRUCTURE", nullptr, &giCreateCCStructure, nullptr},
    {QOR_SETTING_FLAG, "UPDATE CC STRUCTURE", nullptr, &giUpdateCCStructure, nullptr},
    {QOR_SETTING_FLAG, "CREATE SC STRUCTURE", nullptr, &giCreateSCStructure, nullptr},
    {QOR_SETTING_FLAG, "UPDATE SC STRUCTURE", nullptr, &giUpdateSCStructure, nullptr},
    {QOR_SETTING_SET_TEXT, "CC DEFAULT TYPE", &gpszCCDefaultType, nullptr, nullptr},
    {QOR_SETTING_SET_TEXT, "SC DEFAULT TYPE", &gpszSCDefaultType, nullptr, nullptr},
    {QOR_SETTING_SET_TEXT, "CFG CONTEXT DEFAULT TYPE", &gpszCfgContextDefaultType, nullptr,
     nullptr},
};

// Brings the module to its start state: switches, type names and context counters. The line
// counters are left to set_defaults_mfg. It can be run again with the same result, since each
// value is assigned outright and none depends on the one before.
int init_mfg(void) {
  QOR_TRACE_ENTER("init_mfg");
  for (const mfg_switch_start_t &start : saMfgSwitchStarts) *start.piSwitch = start.iStart;
  for (const mfg_type_start_t &start : saMfgTypeStarts) {
    if (start.pszStart != nullptr) {
      // Goes through the helper instead of storing the literal's address, because the same pointer
      // is later replaced by configured text and must be held in the same way in both cases.
      QOR_UPL_set_module_text(start.ppszType, start.pszStart);
    } else {
      // Clearing, rather than skipping the row, makes sure that no earlier value survives.
      QOR_UPL_clear_module_text(start.ppszType);
    }
  }
  // Done here and not with the line counters, so a later call to set_defaults_mfg does not wipe
  // context counts that have already been collected.
  for (int *piCounter : sapiMfgContextCounters) *piCounter = 0;
  QOR_TRACE_LEAVE();
  return 0;
}

// The module has no command line arguments of its own to check, so this hook just returns the same
// 0 as the other hooks that finish normally.
int check_args_mfg(void) { return 0; }
// Reads no preferences; the module's settings come from the start tables and the configuration
// words alone.
int mfg_read_preferences(void) { return 0; }
/* The end of the run: the context driver's record kept from line to line
** is given back (its objects unloaded, its list freed). */
int print_summary_mfg(void) {
  // Call this only after the last input line has been handled, because the record it gives back is
  // the one carried from line to line. No totals are printed here.
  QOR_UPL_CC_end_run();
  return 0;
}

/* A checked type option whose type the platform does not know under its
** class ends the run, in any mode; a failed lookup counts as unknown. */
static void check_type_option(const QOR_UPL_module_option_t *pRow) {
  // The entry is found by comparing addresses, not option words, so renaming a word does not
  // disturb the check. For OPERATION TYPE with the value MyOp, the row holds the address of
  // gpszMEOpType, which matches the second entry, and MyOp is looked up under MEOP. An option such
  // as CC DEFAULT TYPE matches nothing and the loop simply ends.
  for (const mfg_checked_type_t &checked : saMfgCheckedTypes) {
    if (checked.ppszType != pRow->ppszText) continue;
    // Must start as NULLTAG: if the lookup fails without writing a tag, this value is what marks
    // the type as unknown.
    tag_t tType = NULLTAG;
    int iStatus = VXTYPE_find_type(*checked.ppszType, checked.pszClass, &tType);
    // The status goes to the trace only; the decision below rests on the tag.
    QOR_TRACE("VXTYPE_find_type [%s] under [%s]: status [%d]\n", *checked.ppszType,
              checked.pszClass, iStatus);
    // For the value MyOp under MEOP the message reads: The MEOperation Type [MyOp] does not exist!
    // It is written before the logout so that the reason is on record when the run ends.
    if (tType == NULLTAG) {
      write_msgf("\n\nERROR: The %s Type [%s] does not exist!\n\n", checked.pszKind,
                 *checked.ppszType);
      QOR_UPL_logout_and_exit();
    }
    // The entry has been found and its type exists, so the remaining rows need not be compared.
    return;
  }
}

// Handles one configuration word. The result is 1 when the word belongs to this module and 0 when
// no row matched, so the caller can tell whether the word was taken. A type option that fails its
// check does not come back with a result at all, as the run ends inside the check.
int read_cfg_mfg(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_mfg");
  const QOR_UPL_module_option_t *pRow =
      QOR_UPL_apply_module_option(saMfgOptions, COUNT_OF(saMfgOptions), pszName, pszValue, pszTag);
  // The check comes after the option has been applied, because it reads the new value from the
  // global and not from pszValue. Switch rows need none: they carry no type name, and their text
  // pointer is null.
  if (pRow != nullptr && pRow->eKind == QOR_MODULE_TEXT) check_type_option(pRow);
  QOR_TRACE_LEAVE();
  return pRow != nullptr ? 1 : 0;
}

/* The mode number is the MFG mode's own only from the header on. */
int set_defaults_mfg(void) {
  QOR_TRACE_ENTER("set_defaults_mfg");
  // The null test has to come first, as strcmp may not be given a null pointer. The comparison is
  // exact and case-sensitive, so any other mode text leaves geMode as it was.
  if (gpszMode != nullptr && std::strcmp(gpszMode, "MFG") == 0) geMode = 13;
  // Outside the mode test, so the counters are zeroed whatever the mode is. The table includes the
  // occurrence counters shared with the BOM modes, so this must run before any line is counted, or
  // those counts are lost.
  for (int *piCounter : sapiMfgLineCounters) *piCounter = 0;
  QOR_TRACE_LEAVE();
  return 0;
}

// The table holds addresses, so the block shows the values in force at the time of this call. Call
// it after the configuration has been read, or it will show the start values instead.
int record_settings_mfg(void) {
  QOR_TRACE_ENTER("record_settings_mfg");
  QOR_UPL_write_settings_block("  << MANUFACTURING Settings >>\n\n", saMfgSettings,
                               COUNT_OF(saMfgSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- the help section ---- */

typedef struct mfg_usage_option_s {
  // One help entry: the option word, its permitted values and up to three lines of text. The text
  // is wrapped by hand, so a sentence may run from one line into the next, and an unused line is
  // null.
  const char *pszOption, *pszValues, *pszLine1, *pszLine2, *pszLine3;
} mfg_usage_option_t;

// These rows are plain text with no tie to saMfgOptions, so a renamed option or a changed meaning
// has to be carried over by hand. The order here is the order in which the help prints them.
static const mfg_usage_option_t saMfgUsageOptions[] = {
    {"CREATE PROCESSES", "ON|OFF", "Controls if MEProcess objects should be created if",
     "they do not exist.", nullptr},
    {"UPDATE PROCESSES", "ON|OFF", "Controls if MEProcess objects should be updated if",
     "they already exist.", nullptr},
    {"CREATE PROCESS REVS", "ON|OFF", "Controls if MEProcess Revisions should be created if",
     "they do not exist.", nullptr},
    {"UPDATE PROCESS REVS", "ON|OFF", "Controls if MEProcess Revisions should be updated if",
     "they already exist.", nullptr},
    {"CREATE OPERATIONS", "ON|OFF", "Controls if MEOP objects should be created if",
     "they do not exist.", nullptr},
    {"UPDATE OPERATIONS", "ON|OFF", "Controls if MEOP objects should be updated if",
     "they already exist.", nullptr},
    {"CREATE OPERATION REVS", "ON|OFF", "Controls if MEOP Revisions should be created if",
     "they do not exist.", nullptr},
    {"UPDATE OEPRATION REVS", "ON|OFF", "Controls if MEOP Revisions should be updated if",
     "they already exist.", nullptr},
    {"CREATE WORKAREAS", "ON|OFF", "Controls if MEWorkArea objects should be created if",
     "they do not exist.", nullptr},
    {"UPDATE WORKAREAS", "ON|OFF", "Controls if MEWorkArea objects should be updated if",
     "they already exist.", nullptr},
    {"CREATE WORKAREA REVS", "ON|OFF", "Controls if MEWorkArea Revisions should be created if",
     "they do not exist.", nullptr},
    {"UPDATE WORKAREA REVS", "ON|OFF", "Controls if MEWorkArea Revisions should be updated if",
     "they already exist.", nullptr},
    {"CREATE ACTIVITIES", "ON|OFF", "Controls if MEActivity objects should be created if",
     "they do not exist.", nullptr},
    {"UPDATE ACTIVITIES", "ON|OFF", "Controls if MEActivity objects should be updated if",
     "they already exist.", nullptr},
    {"CREATE ACTIVITY FORMS", "ON|OFF", "Controls if Form objects should be created if",
     "they do not exist against the MEActivity.", nullptr},
    {"UPDATE ACTIVITY FORMS", "ON|OFF", "Controls if Form objects should be updated if",
     "they already exist against the MEActivity.", nullptr},
    {"LINK OP TO PROCESS", "ON|OFF", "Controls if Process BOM (MEProcess<--MEOP(s) should",
     "be created and/or updated for the Process.",
     "If OFF, objects created independently, no BOM!"},
    {"LINK PRODUCT TO PROCESS", "ON|OFF", "Controls if Product Root should be attached to the",
     "Process Root.", "If OFF, no attachment is attempted."},
    {"LINK PLANT TO PROCESS", "ON|OFF", "Controls if Plant Root should be attached to the",
     "Process Root.", "If OFF, no attachment is attempted."},
    {"PROCESS TYPE", "MEProcess class Type", "Name of Valid MEProcess Type to use.", nullptr,
     nullptr},
    {"OPERATION TYPE", "MEOP class Type", "Name of Valid MEOP Type to use.", nullptr, nullptr},
    {"WORKAREA TYPE", "MEWorkArea class Type", "Name of Valid MEWorkArea Type to use.", nullptr,
     nullptr},
    {"ACTIVITY TYPE", "MEActivity class Type", "Name of Valid MEActivity Type to use.", nullptr,
     nullptr},
    {"ACTIVITY FORM TYPE", "MEActivity Form Type", "Name of Valid Form Type to use.", nullptr,
     nullptr},
};

typedef struct mfg_usage_field_s {
  // The input field name and up to two lines of description; the second is null when one line is
  // enough.
  const char *pszField, *pszLine1, *pszLine2;
} mfg_usage_field_t;

// Used only to print the help; nothing in this table takes part in reading input, so adding a row
// does not make a field known to the loader. The F: and FD: rows show a prefix followed by a
// placeholder for the attribute name, with FD: meant for date attributes.
static const mfg_usage_field_t saMfgUsageFields[] = {
    {"ProcID", "MEProcess ID", nullptr},
    {"ProcRevID", "MEProcess Revision ID", nullptr},
    {"ProcType", "MEProcess class Type", nullptr},
    {"ProcName", "MEProcess Name", nullptr},
    {"ProcDesc", "MEProcess Description", nullptr},
    {"OpID", "MEOP ID", nullptr},
    {"OpRevID", "MEOP Revision ID", nullptr},
    {"OpType", "MEOP class Type", nullptr},
    {"OpName", "MEOP Name", nullptr},
    {"OpDesc", "MEOP Description", nullptr},
    {"WorkID", "MEWorkArea ID", nullptr},
    {"WorkRevID", "MEWorkArea Revision ID", nullptr},
    {"WorkType", "MEWorkArea class Type", nullptr},
    {"WorkName", "MEWorkArea Name", nullptr},
    {"WorkDesc", "MEWorkArea Description", nullptr},
    {"ActType", "MEActivity class Type", nullptr},
    {"ActName", "MEActivity Name", nullptr},
    {"ActDesc", "MEActivity Description", nullptr},
    {"ActTime", "MEActivity time (Duration)", nullptr},
    {"ActPreds", "MEActivity Flow Predecessor", nullptr},
    {"FormType", "MEActivity Form Type", nullptr},
    {"FormName", "MEActivity Form Name", nullptr},
    {"FormDesc", "MEActivity Form Description", nullptr},
    {"F:<attribute_name>", "MEActivity Form attribute to populate", nullptr},
    {"FD:<attribute_name>", "MEActivity Form Date attribute to populate", nullptr},
    {"ProductTargetID", "Product ID", nullptr},
    {"ProductTargetRevID", "Product Rev ID", nullptr},
    {"PlantTargetID", "Plant ID", nullptr},
    {"PlantTargetRevID", "Plant Rev ID", nullptr},
    {"TargetChildID", "Product/Plant Child ID", "(Product/Plant structure Occurrence)"},
    {"TargetChildRev", "Product/Plant Child Rev ID", "(Product/Plant structure Occurrence)"},
    {"TargetChildSeqNo", "Product/Plant Child Sequence No", "(Product/Plant structure Occurrence)"},
    {"TargetChildAbsOccID", "Product/Plnat Child Absolute Occurrence ID (In Context)",
     "(Product/Plant structure Occurrence)"},
    {"ProcChildID", "Process Child ID", "(Process structure Occurrence)"},
    {"ProcChildRev", "Process Child Rev ID", "(Process structure Occurrence)"},
};

// Prints the section from top to bottom: title, options, fields, then the note on the BOM module.
// It reads only constant tables and no setting, so it can be called before init_mfg and prints the
// same text each time.
void usage_mfg(void) {
  std::printf("\n");
  std::printf("       MANUFACTURING\n");
  std::printf("       =============\n");
  std::printf("\n");
  std::printf("       Used to create/update V9+ VxManufacturing objects.\n");
  std::printf("\n");
  std::printf("       Configuration Options...\n");
  for (const mfg_usage_option_t &o : saMfgUsageOptions) {
    // Null text lines are handed on as they are, so the shared helper has to accept them; the
    // three type rows with a single line of text depend on this, as do the two-line switch rows.
    QOR_UPL_usage_option(o.pszOption, o.pszValues, o.pszLine1, o.pszLine2, o.pszLine3);
  }
  std::printf("\n       Field Options...\n");
  for (const mfg_usage_field_t &f : saMfgUsageFields) {
    // The last argument is a further text line, which field rows in this module do not have, hence
    // the fixed null.
    QOR_UPL_usage_field(f.pszField, f.pszLine1, f.pszLine2, nullptr);
  }
  std::printf("\n");
  std::printf("       NOTE:\n       =====\n\n");
  std::printf("       The MFG module uses these additional modules:\n\n");
  std::printf("         * BOM - All CFG options and input fields are also valid.\n\n");
  std::printf("       Please refer to the QUICK_DOCS for further information\n");
  std::printf("       on all valid settings/input options for dependency modules.\n");
}
