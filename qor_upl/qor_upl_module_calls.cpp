/*
** The calls into the mode modules: the installed tables, the current
** module's callbacks and the fan-outs over the module table.
*/
#include "qor_upl_module_calls.h"

#include <cstdio>
#include <cstring>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"

/* The modules whose settings the settings report of a module's mode also
** shows, after the module's own, because the module uses their code. */
typedef struct extra_settings_s {
  const char *pszModuleName;
  const char *apszAlsoShown[3]; /* module names, null after the last */
} extra_settings_t;

static const extra_settings_t saExtraSettings[] = {
    {"Datasets", {"Forms", "Relations", nullptr}},
    {"Forms", {"Relations", nullptr, nullptr}},
    {"Mfg", {"Datasets", "Forms", "Relations"}},
};

/* ---- the registry state ---- */

const QOR_UPL_usage_t *gpUsageTable = nullptr;
int giUsageCount = 0;
const QOR_UPL_module_t *gpModuleTable = nullptr;
int giModuleCount = 0;
const QOR_UPL_mode_t *gpModeTable = nullptr;
int giModeCount = 0;

const char *gpszCurrentModule = nullptr;
QOR_UPL_module_fn_t gfnCheckArgs = nullptr;
QOR_UPL_module_fn_t gfnReadPreferences = nullptr;
QOR_UPL_module_fn_t gfnRecordSettings = nullptr;
QOR_UPL_module_fn_t gfnCheckFields = nullptr;
QOR_UPL_read_cfg_fn_t gfnReadCfg = nullptr;
QOR_UPL_process_fld_fn_t gfnProcessFld = nullptr;
QOR_UPL_module_fn_t gfnCreate = nullptr;
QOR_UPL_module_fn_t gfnPrintSummary = nullptr;
QOR_UPL_module_fn_t gfnSetDefaults = nullptr;

int QOR_UPL_module_no_init(void) {
  QOR_TRACE_ENTER("QOR_UPL_module_no_init");
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_module_no_step(void) { return 0; }

/* Until a module's mode can handle a line, its line is refused as an error
** of the line (and so copied into the repeat file), never reported as
** done. */
int QOR_UPL_module_no_create(void) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s mode is not available in this build - line not processed",
                gpszMode != nullptr ? gpszMode : "");
  QOR_UPL_store_error(gszErrorText);
  return 0;
}

/* The first row of the mode table with exactly the word; null when none. */
static const QOR_UPL_mode_t *find_mode_row(const char *pszMode) {
  if (pszMode == nullptr) return nullptr;
  for (int i = 0; i < giModeCount; i++) {
    if (std::strcmp(gpModeTable[i].pszModeName, pszMode) == 0) return &gpModeTable[i];
  }
  return nullptr;
}

/* The first record of the module table with exactly the name; null when
** none. */
static const QOR_UPL_module_t *find_module(const char *pszModuleName) {
  if (pszModuleName == nullptr) return nullptr;
  for (int i = 0; i < giModuleCount; i++) {
    if (std::strcmp(gpModuleTable[i].pszModuleName, pszModuleName) == 0) return &gpModuleTable[i];
  }
  return nullptr;
}

int QOR_UPL_find_mode(const char *pszMode) {
  QOR_TRACE_ENTER("QOR_UPL_find_mode");
  const QOR_UPL_mode_t *pMode = find_mode_row(pszMode);
  gpszCurrentModule = pMode != nullptr ? pMode->pszModuleName : nullptr;
  QOR_TRACE("Mode [%s] module = [%s]\n", pszMode != nullptr ? pszMode : "NULL",
            gpszCurrentModule != nullptr ? gpszCurrentModule : "NULL");
  QOR_TRACE_LEAVE();
  return pMode != nullptr ? 0 : 1;
}

/* The current module is set only together with its callbacks, so that a
** current module always has them. */
void QOR_UPL_get_functions(const char *pszMode) {
  QOR_TRACE_ENTER("QOR_UPL_get_functions");
  gpszCurrentModule = nullptr;
  const QOR_UPL_mode_t *pMode = find_mode_row(pszMode);
  const QOR_UPL_module_t *pModule = pMode != nullptr ? find_module(pMode->pszModuleName) : nullptr;
  if (pModule == nullptr) {
    QOR_TRACE("NO MODULE Found for mode [%s]\n", pszMode != nullptr ? pszMode : "NULL");
    QOR_TRACE_LEAVE();
    return;
  }
  gpszCurrentModule = pModule->pszModuleName;
  gfnCheckArgs = pModule->check_args;
  gfnReadPreferences = pModule->read_preferences;
  gfnRecordSettings = pModule->record_settings;
  gfnCheckFields = pModule->check_fields;
  gfnReadCfg = pModule->read_cfg;
  gfnProcessFld = pModule->process_fld;
  gfnCreate = pModule->create;
  gfnPrintSummary = pModule->print_summary;
  gfnSetDefaults = pModule->set_defaults;
  QOR_TRACE("Module [%s] found for mode [%s]\n", gpszCurrentModule, pszMode);
  QOR_TRACE_LEAVE();
}

/* The family names are matched by a case-sensitive substring search, so
** "M" matches every family with an M in its name. */
void QOR_UPL_module_usage(const char *pszText) {
  QOR_TRACE_ENTER("QOR_UPL_module_usage");
  int iMatched = 0;
  for (int i = 0; i < giUsageCount; i++) {
    if (pszText != nullptr && std::strstr(gpUsageTable[i].pszModeName, pszText) == nullptr)
      continue;
    gpUsageTable[i].usage();
    iMatched = 1;
  }
  if (pszText != nullptr && std::strcmp(pszText, "ARGS") != 0 && iMatched == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "\nHELP ERROR: No specific help found for [%s]!\n",
                  pszText);
    write_msg();
    std::snprintf(gszMsg, sizeof gszMsg, "%s", "            Try one of the following...\n\n");
    write_msg();
    for (int i = 0; i < giUsageCount; i++) {
      std::snprintf(gszMsg, sizeof gszMsg, "\t\t%s\n", gpUsageTable[i].pszModeName);
      write_msg();
    }
  }
  QOR_TRACE_LEAVE();
}

/* ---- the fan-outs ---- */

void QOR_UPL_modules_read_prefs(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_read_prefs");
  QOR_TRACE("[%d] read prefs functions to run\n", giModuleCount);
  for (int i = 0; i < giModuleCount; i++) gpModuleTable[i].read_preferences();
  QOR_TRACE_LEAVE();
}

void QOR_UPL_modules_set_defaults(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_set_defaults");
  QOR_TRACE("[%d] set defaults functions to run\n", giModuleCount);
  for (int i = 0; i < giModuleCount; i++) gpModuleTable[i].set_defaults();
  QOR_TRACE_LEAVE();
}

/* Modules are asked whatever the mode: an option of another mode's module
** is still taken and echoed. */
void QOR_UPL_modules_read_cfg(const char *pszName, const char *pszValue, const char *pszTag,
                              int *piUsed) {
  QOR_TRACE_ENTER("QOR_UPL_modules_read_cfg");
  QOR_TRACE("[%d] read_cfg functions to run\n", giModuleCount);
  for (int i = 0; i < giModuleCount; i++) {
    *piUsed = gpModuleTable[i].read_cfg(pszName, pszValue, pszTag);
    if (*piUsed != 0) {
      QOR_TRACE("Used.\n");
      break;
    }
  }
  QOR_TRACE_LEAVE();
}

void QOR_UPL_modules_process_fld(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("QOR_UPL_modules_process_fld");
  QOR_TRACE("[%d] process field functions to run\n", giModuleCount);
  for (int i = 0; i < giModuleCount && *piClaimed == 0; i++) {
    gpModuleTable[i].process_fld(pszFieldName, iPosition, piClaimed);
  }
  QOR_TRACE_LEAVE();
}

/* The current module's settings, then those of the modules whose code it
** uses, as far as those modules are in the table. */
void QOR_UPL_modules_record_settings(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_record_settings");
  QOR_TRACE("[%d] record settings functions to run\n", giModuleCount);
  if (gpszCurrentModule == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_modules_record_settings( No module )");
    return;
  }
  for (int i = 0; i < giModuleCount; i++) {
    if (std::strcmp(gpModuleTable[i].pszModuleName, gpszCurrentModule) == 0) {
      gpModuleTable[i].record_settings();
    }
  }
  for (const extra_settings_t &extra : saExtraSettings) {
    if (std::strcmp(extra.pszModuleName, gpszCurrentModule) != 0) continue;
    for (const char *pszOther : extra.apszAlsoShown) {
      const QOR_UPL_module_t *pOther = find_module(pszOther);
      if (pOther != nullptr) pOther->record_settings();
    }
  }
  QOR_TRACE_LEAVE();
}
