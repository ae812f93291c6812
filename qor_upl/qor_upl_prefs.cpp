/*
** Preferences and include files.
*/
#include "qor_upl_prefs.h"

#include <sys/stat.h>

#include <strings.h>

#include <cstdarg>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_register_modules.h"
#include "qor_trace.h"
#include "qor_upl_args.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "qor_upl_paths.h"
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
  int *piGiven;  /* null: read while the setting is empty */
  int iBomOnly;  /* 1: only in the BOM-like modes */
  int iEcho;     /* 1: a value is echoed with the tag "PRF" */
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
    bool bWanted = pRow->piGiven != nullptr ? *pRow->piGiven == 0 : qor_is_empty(*pRow->ppszSetting);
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

/* True when the value, trimmed of blanks and compared without letter case,
** is one of the words: whole words only, so "O" or "|" matches nothing. */
static bool is_one_of_words(const char *pszValue, const char *const *apszWords, int iWordCount) {
  if (pszValue == nullptr) return false;
  while (*pszValue == ' ' || *pszValue == '\t') pszValue++;
  size_t iLength = std::strlen(pszValue);
  while (iLength > 0 && (pszValue[iLength - 1] == ' ' || pszValue[iLength - 1] == '\t')) iLength--;
  for (int i = 0; i < iWordCount; i++) {
    if (std::strlen(apszWords[i]) == iLength && strncasecmp(pszValue, apszWords[i], iLength) == 0) return true;
  }
  return false;
}

/* Found in "ON|YES|1": ON, YES, Y or 1. */
void QOR_UPL_is_on_value(const char *pszValue, int *piFlag) {
  static const char *const apszOnWords[] = {"ON", "YES", "Y", "1"};
  *piFlag = is_one_of_words(pszValue, apszOnWords, 4) ? 1 : 0;
}

/* Found in "OFF|NO|0": OFF, NO, N or 0; for the options that also switch off. */
void QOR_UPL_is_off_value(const char *pszValue, int *piFlag) {
  static const char *const apszOffWords[] = {"OFF", "NO", "N", "0"};
  *piFlag = is_one_of_words(pszValue, apszOffWords, 4) ? 1 : 0;
}

/* ---- Include files ---- */

/* The identity of a file: the same file whatever the path's spelling. */
typedef struct file_id_s {
  dev_t dev;
  ino_t ino;
} file_id_t;

/* The include files being read, outermost first. */
static file_id_t saIncludeChain[QOR_UPL_MAX_INCLUDE_DEPTH];
static int siIncludeDepth = 0;

/* The folder of the -cfg= file (without its last separator), found once,
** and the separator that ended it. */
static int siConfigFolderKnown = 0;
static char sszConfigFolder[QOR_UPL_PATH_SIZE] = "";
static char scConfigSeparator = '/';

static bool has_separator(const char *pszPath) {
  return std::strchr(pszPath, '/') != nullptr || std::strchr(pszPath, '\\') != nullptr;
}

/* The folder of the configuration file: everything before the last "/" or
** "\" of the -cfg= path; empty when it has none or no -cfg= was given. */
static void find_config_folder(void) {
  const char *pszConfig = gpszConfigFile != nullptr ? gpszConfigFile : "";
  const char *pszLast = nullptr;
  for (const char *p = pszConfig; *p != '\0'; p++) {
    if (*p == '/' || *p == '\\') pszLast = p;
  }
  sszConfigFolder[0] = '\0';
  if (pszLast != nullptr && (size_t)(pszLast - pszConfig) < sizeof sszConfigFolder) {
    std::memcpy(sszConfigFolder, pszConfig, (size_t)(pszLast - pszConfig));
    sszConfigFolder[pszLast - pszConfig] = '\0';
    scConfigSeparator = *pszLast;
  }
  siConfigFolderKnown = 1;
  QOR_TRACE("Global Config Path = '%s'\n", sszConfigFolder);
}

/* The full path of an include file; -1 when it does not fit. */
static int include_path(const char *pszFileName, char *pszPath, size_t iSize) {
  int iWritten;
  if (has_separator(pszFileName)) {
    iWritten = std::snprintf(pszPath, iSize, "%s", pszFileName);
  } else {
    if (siConfigFolderKnown == 0) find_config_folder();
    if (sszConfigFolder[0] == '\0') {
      iWritten = std::snprintf(pszPath, iSize, "%s", pszFileName);
    } else {
      iWritten = std::snprintf(pszPath, iSize, "%s%c%s", sszConfigFolder, scConfigSeparator,
                               pszFileName);
    }
  }
  return iWritten >= 0 && (size_t)iWritten < iSize ? 0 : -1;
}

/* True when the file is already being read: an include file of the chain,
** or the configuration file while it is being read. */
static bool in_include_chain(const file_id_t *pId) {
  for (int i = 0; i < siIncludeDepth; i++) {
    if (saIncludeChain[i].dev == pId->dev && saIncludeChain[i].ino == pId->ino) return true;
  }
  struct stat stConfig;
  if (gfpConfig != nullptr && fstat(fileno(gfpConfig), &stConfig) == 0) {
    return stConfig.st_dev == pId->dev && stConfig.st_ino == pId->ino;
  }
  return false;
}

/* Ends the run on an include file that cannot be read. */
[[noreturn, gnu::format(printf, 1, 2)]] static void include_failed(const char *pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vformat_msg(pszFormat, vaArgs);
  va_end(vaArgs);
  write_msg();
  QOR_UPL_logout_and_exit();
}

/* The file name may stand in the line buffer that the include file is read
** into, so the path is built before the first line is read. */
void QOR_UPL_read_include_config_file(const char *pszFileName) {
  QOR_TRACE_ENTER("QOR_UPL_read_include_config_file");
  QOR_TRACE("Read cfg include file '%s'...\n", pszFileName != nullptr ? pszFileName : "NULL");
  if (pszFileName == nullptr) {
    QOR_TRACE("No include config file specified.");
    QOR_TRACE_LEAVE();
    return;
  }
  char szPath[QOR_UPL_PATH_SIZE];
  int iFits = include_path(pszFileName, szPath, sizeof szPath);
  QOR_TRACE("Include Config Full Path = '%s'\n", szPath);

  FILE *fp = iFits == 0 ? std::fopen(szPath, "r") : nullptr;
  if (fp == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_read_include_config_file(Cannot open)");
    include_failed("\n** ERROR: Cannot open include config file %s for reading - exiting **\n\n",
                   szPath);
  }
  struct stat stFile;
  file_id_t fiFile = {0, 0};
  if (fstat(fileno(fp), &stFile) == 0) fiFile = {stFile.st_dev, stFile.st_ino};
  if (in_include_chain(&fiFile)) {
    std::fclose(fp);
    QOR_TRACE_LEAVE("QOR_UPL_read_include_config_file(Include cycle)");
    include_failed("\n** ERROR: Include config file %s is already being read - exiting **\n\n",
                   szPath);
  }
  if (siIncludeDepth >= QOR_UPL_MAX_INCLUDE_DEPTH) {
    std::fclose(fp);
    QOR_TRACE_LEAVE("QOR_UPL_read_include_config_file(Too deep)");
    include_failed(
        "\n** ERROR: Include config files nested more than 16 deep at %s - exiting **\n\n",
        szPath);
  }

  saIncludeChain[siIncludeDepth++] = fiFile;
  QOR_UPL_read_cfg_lines(fp, szPath);
  siIncludeDepth--;
  std::fclose(fp);
  QOR_TRACE_LEAVE();
}
