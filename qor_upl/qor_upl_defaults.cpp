/*
** Run defaults.
*/
#include "qor_upl_defaults.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_batch.h"
#include "qor_upl_bypass.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_result_files.h"
#include "qor_upl_summary.h"
#include "qor_upl_usage.h"
#include "velmora/cfm.h"
#include "velmora/mem.h"
#include "velmora/pref.h"

int giProcessID = 0;
int giFolderType = 0;
tag_t gtItemRevRule = NULLTAG;
int giBomFormat = 0;
tag_t gtRevRule = NULLTAG;

/* The copies of defaults this run put into its settings, with the setting
** each went to: freed at the next run's start while the setting still
** holds it. */
typedef struct default_copy_s {
  char **ppszSetting;
  char *pszCopy;
} default_copy_t;
static std::vector<default_copy_t> svDefaultCopies;

/* Puts a copy of the text into the setting and remembers it. */
static void set_default_copy(char **ppszSetting, const char *pszText) {
  *ppszSetting = qor_strdup(pszText);
  svDefaultCopies.push_back({ppszSetting, *ppszSetting});
}

static void free_default_copies(void) {
  for (const default_copy_t &copy : svDefaultCopies) {
    if (*copy.ppszSetting != copy.pszCopy) continue;
    MEM_free(copy.pszCopy);
    *copy.ppszSetting = nullptr;
  }
  svDefaultCopies.clear();
}

/* The run's own state, and every core option's setting at its start value
** again: nothing of an earlier run in this process carries over. */
void qor_data_upload_init(void) {
  free_default_copies();
  QOR_UPL_reset_cfg_options();
  giProcessID = (int)getpid();
  giLineCount = 0;
  giDataLineCount = 0;
  giHeaderFound = 0;
  giHeaderParsed = 0;
  gszLine[0] = '\0';
  gszDataLineAsRead[0] = '\0';
  gszFieldSeparator[0] = '\0';
  giErrorCount = 0;
  giWarningCount = 0;
  giRepeatLineCount = 1;
  giLineRepeated = 0;
  giRepFile = 0; /* no line is copied before this run opens its repeat file */
  giOutputRowCount = 1;
  giIndentResetOnNewLine = 1;
  giOutputDisabled = 0;
  giDisableStoreValue = 0;
  gszLastStoredValue[0] = '\0';
  gszLastRowObjName[0] = '\0';
  gpszValidationFile[0] = '\0';
  QOR_UPL_init_output_lines();
  gpszMode = nullptr;
  geMode = 0;
  giBomLikeMode = 0;
  giModeSelected = 0;
  gpszCurrentModule = nullptr;
  gfnCheckArgs = nullptr;
  gpszLogoutFlagFile = nullptr;
  giFolderType = 0;
  gtItemRevRule = NULLTAG;
  giBomFormat = 0;
  gtRevRule = NULLTAG;
  QOR_UPL_reset_summary_counts();
  QOR_UPL_batch_reset_run_state();
  /* no line group of an earlier run goes before this run's repeat copies */
  QOR_UPL_set_before_repeat_copy(nullptr);
  /* no step of this run has asked for the bypass yet */
  giBypassRequired = 0;
  gszBypassReason[0] = '\0';
}

/* Fills an empty text setting with a copy of the default, echoed with the
** tag "DEF" when a label is given. */
static void default_text(char **ppszSetting, const char *pszDefault, const char *pszLabel) {
  if (!qor_is_empty(*ppszSetting)) return;
  set_default_copy(ppszSetting, pszDefault);
  if (pszLabel != nullptr) QOR_UPL_write_cfg_option("DEF", pszLabel, *ppszSetting);
}

/* Looks a revision rule up by name; NULLTAG when the platform has none. */
static tag_t find_rev_rule(const char *pszName) {
  tag_t tRule = NULLTAG;
  if (QOR_CALL(CFM_find(pszName, &tRule)) != 0) tRule = NULLTAG;
  return tRule;
}

/* In this order: item type and default revision, the platform's date
** format, the input date format, the folder and latest-revision flags, the
** item revision rule, the BOM format and BOM revision rule, BOM_ADD, the
** newline token and UPDATE CICO, then every module's defaults. */
void QOR_UPL_set_defaults(void) {
  QOR_TRACE_ENTER("QOR_UPL_set_defaults");
  default_text(&gpszItemType, "Item", "Item Type");
  default_text(&gpszDefaultRev, "A", "Default Rev");

  if (gpszVxDateFormat == nullptr) {
    const char *pszPlatformFormat = VX_text("DefaultDateFormat");
    if (qor_is_empty(pszPlatformFormat)) {
      write_msgf(
          "\n** ERROR: Could not read 'DefaultDateFormat' setting from "
          "timelocal_locale.xml. **\n          Try setting with cfg option %s = "
          "%%d-%%b-%%Y %%H:%%M.\n",
          "VX DATE FORMAT");
      QOR_TRACE_LEAVE("QOR_UPL_set_defaults( No date format )");
      QOR_UPL_logout_and_exit();
    }
    set_default_copy(&gpszVxDateFormat, pszPlatformFormat);
  }
  default_text(&gpszDateInFormat, gpszVxDateFormat, nullptr);
  giDateInFormat = 1;

  giFolderName = qor_is_empty(gpszFolderName) ? 0 : 1;
  giFolderType = qor_is_empty(gpszFolderType) ? 0 : 1;
  if (gpszUpdateLatestRev == nullptr) giUpdateLatestRev = 0;

  if (!qor_is_empty(gpszItemRevRule)) {
    gtItemRevRule = find_rev_rule(gpszItemRevRule);
    if (gtItemRevRule == NULLTAG) {
      write_msgf("\nItem rev rule '%s' not found!\n\n", gpszItemRevRule);
      QOR_TRACE_LEAVE("QOR_UPL_set_defaults( Item Rev Rule Not Found! )");
      QOR_UPL_logout_and_exit();
    }
  } else {
    QOR_TRACE("%s\n", "No item rev rule defined.");
  }

  if (giBomLikeMode == 1) {
    if (qor_is_empty(gpszBomFormat)) {
      /* A BOM format that cannot be used ends the run with the usage hint. */
      write_msgf("\nERROR: You must specify a Bom Format ( -bf= ) when using \"%s\" mode\n",
                 qor_text_or_empty(gpszMode));
      QOR_UPL_exit_with_usage_hint();
    }
    if (std::strcmp(gpszBomFormat, "parent_child") == 0) {
      giBomFormat = 0;
      if (!qor_is_empty(gpszRevRule)) {
        gtRevRule = find_rev_rule(gpszRevRule);
        if (gtRevRule == NULLTAG) {
          write_msgf("\nBOM rev rule '%s' not found!\n\n", gpszRevRule);
          QOR_TRACE_LEAVE("QOR_UPL_set_defaults( Supplied BOM Rev Rule Not Found! )");
          QOR_UPL_logout_and_exit();
        }
      } else {
        default_text(&gpszRevRule, "Latest Working", "Revision Rule(For Abs Occ ID)");
      }
    } else if (std::strcmp(gpszBomFormat, "indented") == 0 ||
               std::strcmp(gpszBomFormat, "levels") == 0) {
      giBomFormat = std::strcmp(gpszBomFormat, "indented") == 0 ? 1 : 2;
      write_msgf("\nSORRY: The bom format [%s] is currently unavailable\n", gpszBomFormat);
      QOR_UPL_exit_with_usage_hint();
    } else {
      write_msgf("\nERROR: Invalid bom format [%s]\n", gpszBomFormat);
      QOR_UPL_exit_with_usage_hint();
    }
  }

  if (gpszMode != nullptr && std::strcmp(gpszMode, "BOM_ADD") == 0) {
    QOR_TRACE("%s\n", "Mode is BOM_ADD!  Setting BOM update on in add_occs mode");
    giUpdateBoms = 1;
    geBomUpdateMode = 0;
  }

  default_text(&gpszNewlineTok, "%#10;", nullptr);
  if (qor_is_empty(gpszUpdateCICO)) {
    default_text(&gpszUpdateCICO, "OFF", "Update CICO");
    giUpdateCICO = 0;
  }
  QOR_UPL_modules_set_defaults();
  QOR_TRACE_LEAVE();
}
