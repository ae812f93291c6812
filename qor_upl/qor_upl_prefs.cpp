/*
** Preferences: one preference read, and the QOR_IMP_ preferences that fill
** the settings still empty at the header line.
*/
#include "qor_upl_prefs.h"

#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/pref.h"

/* An unset preference is no error of the line: whatever the call left on
** the error stack for it is taken off again. */
void get_pref(const char *pszPref, char **ppszValue) {
  QOR_TRACE_ENTER("get_pref");
  QOR_TRACE("Reading Preference \"%s\"\n", pszPref);
  int iStatus = QOR_CALL(PREF_ask_char_value(pszPref, 0, ppszValue));
  QOR_TRACE("retcode = [%d]\n", iStatus);
  QOR_TRACE("Preference [%s] = [%s]\n", pszPref, *ppszValue != nullptr ? *ppszValue : "NULL");
  EMH_clear_last_error(iStatus != 0 ? iStatus : PREF_not_set);
  QOR_TRACE_LEAVE();
}

/* One preference that fills a core setting: read while the setting is
** empty, or, for a setting with a given-flag, while the flag is 0 (the flag
** then tells whether the preference gave a value). */
typedef struct pref_setting_s {
  const char *pszName;
  char **ppszSetting;
  int *piGiven; /* null: read while the setting is empty */
  int iBomOnly; /* 1: only in the BOM-like modes */
  int iEcho;    /* 1: a value is echoed with the tag "PRF" */
} pref_setting_t;

static const pref_setting_t saPrefSettings[] = {
    {"QOR_IMP_Default_Rev", &gpszDefaultRev, nullptr, 0, 1},
    {"QOR_IMP_Item_Type", &gpszItemType, nullptr, 0, 1},
    {"QOR_IMP_Date_Format", &gpszDateInFormat, &giDateInFormat, 0, 1},
    {"QOR_IMP_Folder_Name", &gpszFolderName, &giFolderName, 0, 1},
    {"QOR_IMP_Bom_Format", &gpszBomFormat, nullptr, 1, 0},
    {"QOR_IMP_View_Type", &gpszViewType, nullptr, 1, 1},
};

/* The texts the preferences gave, one per row, kept for the whole run
** (a later argument may take the setting's place). */
static char *sapszPrefValues[sizeof saPrefSettings / sizeof saPrefSettings[0]];

/* Runs after the configuration and the option lines and before the late
** arguments, so a preference fills only what those left empty and -t=,
** -d=, -df= and -folder= still override it. An empty preference leaves the
** setting as it is. */
void read_preferences(void) {
  QOR_TRACE_ENTER("read_preferences");
  int iRows = (int)(sizeof saPrefSettings / sizeof saPrefSettings[0]);
  for (int i = 0; i < iRows; i++) {
    const pref_setting_t *pRow = &saPrefSettings[i];
    if (pRow->iBomOnly && giBomLikeMode != 1) continue;
    bool bWanted =
        pRow->piGiven != nullptr ? *pRow->piGiven == 0 : qor_is_empty(*pRow->ppszSetting);
    if (!bWanted) continue;
    char *pszValue = nullptr;
    get_pref(pRow->pszName, &pszValue);
    if (pRow->piGiven != nullptr) *pRow->piGiven = qor_is_empty(pszValue) ? 0 : 1;
    if (qor_is_empty(pszValue)) {
      QOR_FREE(pszValue);
      continue;
    }
    if (sapszPrefValues[i] != nullptr && *pRow->ppszSetting != sapszPrefValues[i]) {
      QOR_FREE(sapszPrefValues[i]);
    }
    sapszPrefValues[i] = pszValue;
    *pRow->ppszSetting = pszValue;
    if (pRow->iEcho) QOR_UPL_write_cfg_option("PRF", pRow->pszName, pszValue);
  }
  QOR_UPL_modules_read_prefs();
  QOR_TRACE("Bom Format = [%s]\n", gpszBomFormat != nullptr ? gpszBomFormat : "NULL");
  QOR_TRACE_LEAVE();
}
