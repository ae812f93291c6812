/*
** The registry of the mode modules.
*/
#include "qor_register_modules.h"

#include <cstdio>
#include <cstring>

#include "qor_trace.h"
#include "qor_upl_messages.h"

/* With no module registered nobody takes the option: *piUsed stays 0. */
void QOR_UPL_modules_read_cfg(const char *pszName, const char *pszValue, const char *pszTag,
                              int *piUsed) {
  QOR_TRACE_ENTER("QOR_UPL_modules_read_cfg");
  (void)pszName;
  (void)pszValue;
  (void)pszTag;
  (void)piUsed;
  QOR_TRACE("[%d] read_cfg functions to run\n", 0);
  QOR_TRACE_LEAVE();
}

/* ---- The mode table, the usage table and the current module ---- */

/* One mode family of the help text and its printer (null until the
** family's module registers it). */
typedef struct QOR_UPL_usage_s {
  const char *pszModeName;
  QOR_UPL_module_fn_t usage;
} QOR_UPL_usage_t;

static const QOR_UPL_usage_t saUsageTable[] = {
    {"ITEMS", nullptr},    {"BOM", nullptr},      {"FORMS", nullptr},       {"RELATIONS", nullptr},
    {"FOLDERS", nullptr},  {"DATASETS", nullptr}, {"KIVRA", nullptr},       {"PROJECTS", nullptr},
    {"IDENTIFIERS", nullptr}, {"MFG", nullptr},   {"WORKFLOW", nullptr},    {"POM", nullptr},
};

const char *gpszCurrentModule = nullptr;
QOR_UPL_module_fn_t gfnCheckArgs = nullptr;

static const QOR_UPL_usage_t *gpUsageTable = nullptr;
static int giUsageCount = 0;
static int giModuleCount = 0;
static int giModeCount = 0;

void QOR_UPL_register_functions(void) {
  QOR_TRACE_ENTER("QOR_UPL_register_functions");
  gpszCurrentModule = nullptr;
  gfnCheckArgs = nullptr;
  gpUsageTable = saUsageTable;
  giUsageCount = (int)(sizeof saUsageTable / sizeof saUsageTable[0]);
  giModuleCount = 0;
  giModeCount = 0;
  QOR_TRACE("Number of Usage functions registered = [%d]\n", giUsageCount);
  QOR_TRACE("Number of Module functions registered = [%d]\n", giModuleCount);
  QOR_TRACE("Number of Module modes registered = [%d]\n", giModeCount);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_modules_init(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_init");
  QOR_TRACE("[%d] module init functions to run\n", giModuleCount);
  QOR_TRACE_LEAVE();
}

/* No mode of the mode table yet: every word that is not built in is unknown. */
int QOR_UPL_find_mode(const char *pszMode) {
  QOR_TRACE_ENTER("QOR_UPL_find_mode");
  (void)pszMode;
  gpszCurrentModule = nullptr;
  QOR_TRACE_LEAVE();
  return 1;
}

void QOR_UPL_get_functions(const char *pszMode) {
  QOR_TRACE_ENTER("QOR_UPL_get_functions");
  gpszCurrentModule = nullptr;
  QOR_TRACE("NO MODULE Found for mode [%s]\n", pszMode != nullptr ? pszMode : "NULL");
  QOR_TRACE_LEAVE();
}

/* The family names are matched by a case-sensitive substring search. */
void QOR_UPL_module_usage(const char *pszText) {
  QOR_TRACE_ENTER("QOR_UPL_module_usage");
  int iMatched = 0;
  for (int i = 0; i < giUsageCount; i++) {
    if (pszText != nullptr && std::strstr(gpUsageTable[i].pszModeName, pszText) == nullptr) continue;
    if (gpUsageTable[i].usage != nullptr) gpUsageTable[i].usage();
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

void QOR_UPL_modules_read_prefs(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_read_prefs");
  QOR_TRACE("[%d] read prefs functions to run\n", giModuleCount);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_modules_set_defaults(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_set_defaults");
  QOR_TRACE("[%d] set defaults functions to run\n", giModuleCount);
  QOR_TRACE_LEAVE();
}
