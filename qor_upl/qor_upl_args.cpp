/*
** The command line and the start-up files.
**
** Paths given on the command line are used as given; the paths that the
** program derives or keeps (output log, repeat file, new-item-ids log) live
** in fixed path buffers, and a path that does not fit is refused like a
** file that cannot be opened. No output file is ever the data file or the
** configuration file.
*/
#include "qor_upl_args.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "qor_lib_strings.h"
#include "qor_register_modules.h"
#include "qor_trace.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "qor_upl_paths.h"
#include "qor_upl_usage.h"
#include "velmora/itk.h"

char *gpszUser = nullptr;
char *gpszPassword = nullptr;
char *gpszGroup = nullptr;
char *gpszInputFile = nullptr;
FILE *gfpInput = nullptr;
char *gpszOutputFile = nullptr;
char *gpszConfigFile = nullptr;
FILE *gfpConfig = nullptr;
char *gpszReportFile = nullptr;
FILE *gfpReport = nullptr;
int giReportMode = 0;
char *gpszNewItemIDsFile = nullptr;
char *gpszNoAutoLogin = nullptr;

/* The path buffers of the output log, the repeat file and the new-item-ids
** log. */
static char sszOutputFile[QOR_UPL_PATH_SIZE] = "";
static char sszRepeatFile[QOR_UPL_PATH_SIZE] = "";
static char sszNewItemIDsFile[QOR_UPL_PATH_SIZE] = "";

/* The group when -g= is absent. */
static char sszNoGroup[] = "";

/* Copies a path into a path buffer; -1 (and an empty buffer) when it does
** not fit. */
static int copy_path(const char *pszPath, char *pszBuffer) {
  if (std::strlen(pszPath) >= QOR_UPL_PATH_SIZE) {
    pszBuffer[0] = '\0';
    return -1;
  }
  std::memcpy(pszBuffer, pszPath, std::strlen(pszPath) + 1);
  return 0;
}

/* Ends the run on a start-up file that cannot be opened. The message goes
** to standard output, and also to the log (bToLog) for the files opened
** once the log is: the configuration file and the report file. */
[[noreturn, gnu::format(printf, 2, 3)]] static void open_failed(bool bToLog, const char *pszFormat,
                                                                ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vformat_msg(pszFormat, vaArgs);
  va_end(vaArgs);
  if (bToLog) {
    write_msg();
  } else {
    std::fputs(gszMsg, stdout);
  }
  std::exit(1);
}

/* Opens the data file; a folder or a file that cannot be read ends the run. */
static void open_data_file(void) {
  gfpInput = std::fopen(gpszInputFile, "r");
  struct stat stData;
  if (gfpInput != nullptr && (fstat(fileno(gfpInput), &stData) != 0 || S_ISDIR(stData.st_mode))) {
    std::fclose(gfpInput);
    gfpInput = nullptr;
  }
  if (gfpInput == nullptr) {
    open_failed(false, "\n** ERROR: Cannot open %s for reading - exiting **\n\n", gpszInputFile);
  }
}

/* The output log: -o=, else the data file's path with ".log". */
static void open_output_log(void) {
  const char *pszGiven = ITK_ask_cli_argument("-o=");
  int iFits;
  if (pszGiven != nullptr) {
    iFits = copy_path(pszGiven, sszOutputFile);
    QOR_UPL_write_cfg_option("CLA", "-o=<Output file>", pszGiven);
  } else {
    iFits = QOR_UPL_derive_path(gpszInputFile, ".log", sszOutputFile, sizeof sszOutputFile);
    QOR_UPL_write_cfg_option("DEF", "Output file", sszOutputFile);
  }
  gpszOutputFile = sszOutputFile;
  giLogOpen = 1;
  gfpLog = iFits == 0 ? QOR_UPL_open_output_file(sszOutputFile) : nullptr;
  if (gfpLog == nullptr) {
    giLogOpen = 0;
    open_failed(false, "\n** ERROR: Could not open file %s for writing - exiting **\n\n",
                pszGiven != nullptr ? pszGiven : sszOutputFile);
  }
}

/* The head of the output log, written to the log only. */
static void write_log_head(void) {
  char szTime[64] = "";
  QOR_UPL_local_time_text(szTime, sizeof szTime);
  std::snprintf(gszMsg, sizeof gszMsg, "Log file for user '%s' started on %s\n",
                gpszUser != nullptr ? gpszUser : "NULL", szTime);
  write_log_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "%s\n", QOR_UPL_TITLE);
  write_log_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "  VERSION   %s   (Compiled %s %s)\n\n", QOR_UPL_VERSION,
                __DATE__, __TIME__);
  write_log_msg();
  char *pszVersion = nullptr;
  QOR_CALL(ITK_ask_version_string(&pszVersion));
  std::snprintf(gszMsg, sizeof gszMsg, "Velmora Version: %s (64bit)\n",
                pszVersion != nullptr ? pszVersion : "NULL");
  write_log_msg();
  QOR_FREE(pszVersion);
  std::snprintf(gszMsg, sizeof gszMsg, "Process PID: %d\n", giProcessID);
  write_log_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "%s", "\nCommand Line Settings:\n\n");
  write_log_msg();
}

/* -m=, or else -mode=: the mode is selected at once. */
static void select_mode(void) {
  const char *pszLabel = "-m=<Program Mode>";
  char *pszMode = ITK_ask_cli_argument("-m=");
  if (pszMode == nullptr) {
    pszLabel = "-mode=<Program Mode>";
    pszMode = ITK_ask_cli_argument("-mode=");
  }
  if (pszMode == nullptr) return;
  gpszMode = pszMode;
  QOR_UPL_set_mode();
  QOR_UPL_write_cfg_option("CLA", pszLabel, gpszMode);
}

/* The repeat file: -r=, else the data file's path with ".rep", and ".rep"
** once more when that would be the data file (or the configuration file). */
static void open_repeat_file(void) {
  const char *pszGiven = ITK_ask_cli_argument("-r=");
  int iFits;
  if (pszGiven != nullptr) {
    QOR_UPL_write_cfg_option("CLA", "-r=<Repeat file>", pszGiven);
    iFits = copy_path(pszGiven, sszRepeatFile);
  } else {
    iFits = QOR_UPL_derive_path(gpszInputFile, ".rep", sszRepeatFile, sizeof sszRepeatFile);
    if (iFits == 0 && (std::strcmp(sszRepeatFile, gpszInputFile) == 0 ||
                       QOR_UPL_is_input_file(sszRepeatFile))) {
      QOR_TRACE("Got repeat file as input file, so add extra .rep...\n");
      size_t iLength = std::strlen(sszRepeatFile);
      iFits = iLength + 4 < sizeof sszRepeatFile ? 0 : -1;
      if (iFits == 0) std::memcpy(sszRepeatFile + iLength, ".rep", 5);
    }
    QOR_UPL_write_cfg_option("DEF", "Repeat file", sszRepeatFile);
  }
  gpszRepeatFile = sszRepeatFile;
  giRepFile = 1;
  /* The output log is open already: a repeat file that is the log would
  ** empty it and mix the two. */
  if (iFits == 0 && QOR_UPL_is_same_file(sszRepeatFile, sszOutputFile)) iFits = -1;
  gfpRepeat = iFits == 0 ? QOR_UPL_open_output_file(sszRepeatFile) : nullptr;
  if (gfpRepeat == nullptr) {
    giRepFile = 0;
    open_failed(false, "\n** ERROR: Could not open file %s for writing - exiting **\n\n",
                pszGiven != nullptr ? pszGiven : sszRepeatFile);
  }
}

/* Reads the arguments and opens the start-up files, in the order the
** program has always used: the trace first, the banner, the registry, then
** help, credentials, data file, log, mode, configuration, repeat file and
** the rest. */
void check_args(void) {
  QOR_TRACE_setup();
  QOR_TRACE_ENTER("check_args (after setting debug)");
  QOR_UPL_print_banner();
  QOR_UPL_register_functions();
  QOR_UPL_modules_init();

  char *pszHelp = ITK_ask_cli_argument("-h=");
  if (pszHelp != nullptr) {
    QOR_STR_to_upper(pszHelp);
    gpszMode = pszHelp;
    QOR_UPL_print_usage(pszHelp);
  }
  if (ITK_ask_cli_argument("-h") != nullptr) QOR_UPL_print_usage(nullptr);

  gpszUser = ITK_ask_cli_argument("-u=");
  gpszGroup = ITK_ask_cli_argument("-g=");
  if (gpszGroup == nullptr) gpszGroup = sszNoGroup;
  gpszPassword = ITK_ask_cli_argument("-p=");
  gpszConfigFile = ITK_ask_cli_argument("-cfg=");

  gpszInputFile = ITK_ask_cli_argument("-i=");
  if (gpszInputFile == nullptr) {
    std::printf("\n** ERROR: No input file specified - exiting **\n\n");
    QOR_TRACE_LEAVE("check_args(No input file)");
    QOR_UPL_exit_with_usage_hint();
  }
  open_data_file();
  open_output_log();
  write_log_head();

  QOR_UPL_write_cfg_option("CLA", "-i=<Input File>", gpszInputFile);
  if (ITK_ask_cli_argument("-v") != nullptr) {
    giVerboseOutput = 1;
    QOR_UPL_write_cfg_option("CLA", "-v (Verbose)", "ON");
  }
  QOR_UPL_write_cfg_option("CLA", "-u=<User>", gpszUser);
  QOR_UPL_write_cfg_option("CLA", "-g=<Group>", gpszGroup);

  select_mode();

  if (gpszConfigFile != nullptr) {
    gfpConfig = std::fopen(gpszConfigFile, "r");
    if (gfpConfig == nullptr) {
      open_failed(true, "\n** ERROR: Cannot open config file %s for reading - exiting **\n\n",
                  gpszConfigFile);
    }
    QOR_UPL_write_cfg_option("CLA", "-cfg=<Config File>", gpszConfigFile);
  } else {
    QOR_TRACE("%s\n", "No config file specified");
  }

  open_repeat_file();

  gpszNoAutoLogin = ITK_ask_cli_argument("-noautologin");
  if (gpszNoAutoLogin != nullptr) {
    QOR_UPL_write_cfg_option("CLA", "-noautologin (Auto login)", "ON");
  }

  gpszReportFile = ITK_ask_cli_argument("-report_file=");
  giReportMode = 0;
  if (gpszReportFile != nullptr) {
    giReportMode = 1;
    /* Nor may the report file be the log or the repeat file. */
    bool bTaken = QOR_UPL_is_same_file(gpszReportFile, sszOutputFile) ||
                  QOR_UPL_is_same_file(gpszReportFile, sszRepeatFile);
    gfpReport = bTaken ? nullptr : QOR_UPL_open_output_file(gpszReportFile);
    if (gfpReport == nullptr) {
      open_failed(true, "\n** ERROR: Cannot open report file %s for writing - exiting **\n\n",
                  gpszReportFile);
    }
    QOR_UPL_write_cfg_option("CLA", "-report_file=<ReportFile>", gpszReportFile);
  }

  const char *pszValidation = ITK_ask_cli_argument("-validation=");
  if (pszValidation != nullptr) {
    giDataValidationLineCount = qor_leading_int(pszValidation);
    if (giDataValidationLineCount < 1) {
      giDataValidation = 0;
      QOR_UPL_write_cfg_option("CLA", "-validation", "OFF");
    } else {
      giDataValidation = 1;
      QOR_UPL_write_cfg_option("CLA", "-validation", pszValidation);
    }
  }
  if (ITK_ask_cli_argument("-validation_import") != nullptr) {
    giDataValidationImport = 1;
    QOR_UPL_write_cfg_option("CLA", "-validation_import", "ON");
  }

  const char *pszIdsLog = ITK_ask_cli_argument("-new_items_ids_log=");
  int iFits;
  if (pszIdsLog != nullptr) {
    iFits = copy_path(pszIdsLog, sszNewItemIDsFile);
    QOR_UPL_write_cfg_option("CLA", "-new_items_ids_log=<New Item IDs file>", pszIdsLog);
  } else {
    iFits = QOR_UPL_derive_path(gpszInputFile, "_new_ids.log", sszNewItemIDsFile,
                                sizeof sszNewItemIDsFile);
    QOR_UPL_write_cfg_option("DEF", "New Item IDs file", sszNewItemIDsFile);
  }
  gpszNewItemIDsFile = iFits == 0 ? sszNewItemIDsFile : nullptr;
  fNewItemIDsFile = nullptr;

  std::printf("\n");
  QOR_TRACE_LEAVE();
}

/* Points the setting at a late argument's text; echoes it when a label is
** given. */
static bool take_late_argument(const char *pszName, char **ppszSetting, const char *pszLabel) {
  char *pszValue = ITK_ask_cli_argument(pszName);
  if (pszValue == nullptr) return false;
  *ppszSetting = pszValue;
  if (pszLabel != nullptr) QOR_UPL_write_cfg_option("CLA", pszLabel, pszValue);
  return true;
}

/* Read at the header line, after the preferences: these arguments
** override the configuration, the option lines and the preferences. */
void QOR_UPL_check_optional_args(void) {
  QOR_TRACE_ENTER("QOR_UPL_check_optional_args");
  take_late_argument("-t=", &gpszItemType, "Item Type");
  take_late_argument("-d=", &gpszDefaultRev, "Default Rev");
  if (take_late_argument("-df=", &gpszDateInFormat, "Date In Format")) giDateInFormat = 1;
  if (take_late_argument("-folder=", &gpszFolderName, "Folder Name")) giFolderName = 1;
  take_late_argument("-update_latest", &gpszUpdateLatestRev, nullptr);
  take_late_argument("-nt=", &gpszNewlineTok, "Newline Token");
  if (giBomLikeMode == 1) check_args_bom();
  if (gfnCheckArgs != nullptr) {
    QOR_TRACE("Checking module arguments\n");
    gfnCheckArgs();
  } else {
    QOR_TRACE("No module argument defined\n");
  }
  QOR_TRACE_LEAVE();
}

/* The BOM arguments of the BOM-like modes. */
void check_args_bom(void) {
  QOR_TRACE_ENTER("check_args_bom");
  take_late_argument("-bf=", &gpszBomFormat, "-bf=<Bom Format>");
  take_late_argument("-vt=", &gpszViewType, "-vt=<View Type>");
  QOR_TRACE_LEAVE();
}

/* With a report file nothing is created or updated: every create and
** update setting of the core is switched off, after all defaults, so
** nothing set earlier can switch one on again. */
void QOR_UPL_report_mode_setup(void) {
  QOR_TRACE_ENTER("QOR_UPL_report_mode_setup");
  if (giReportMode != 1) {
    QOR_TRACE("No report file specified.");
    QOR_TRACE_LEAVE();
    return;
  }
  static const char szStars[] =
      "*********************************************************************";
  std::snprintf(gszMsg, sizeof gszMsg, "\n%s\n", szStars);
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "%s", "***\n");
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "*** Running in Report Mode.  Report file = '%s'\n",
                gpszReportFile != nullptr ? gpszReportFile : "");
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "%s", "*** All CREATE and UPDATE options have been turned OFF!!\n");
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "%s", "***\n");
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "%s\n", szStars);
  write_msg();

  int *apiSwitches[] = {
      &giCreateStatus,
      &giCreateItems, &giCreateParentItems, &giCreateChildItems,
      &giCreateRevs, &giCreateParentRevs, &giCreateChildRevs,
      &giUpdateItems, &giUpdateRevs,
      &giUpdateItemAttachments, &giUpdateRevAttachments,
      &giCreateEcItems, &giUpdateECItems, &giCreateEcRevs, &giUpdateECRevs,
      &giEcProcessAutoInit,
      &giCreateCICO, &giUpdateCICO,
      &giCreateBoms, &giUpdateBoms,
      &giCreateModularVariantOption, &giUpdateModularVariantOption,
      &giCreateLegacyVariantOption, &giUpdateLegacyVariantOption,
  };
  for (int *piSwitch : apiSwitches) *piSwitch = 0;
  static char sszOff[] = "OFF";
  gpszUpdateCICO = sszOff;
  QOR_TRACE_LEAVE();
}
