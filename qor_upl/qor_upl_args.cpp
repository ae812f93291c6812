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

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "qor_lib_strings.h"
#include "qor_register_modules.h"
#include "qor_trace.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "qor_upl_paths.h"
#include "qor_upl_result_files.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_usage.h"
#include "upload_boms.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

/* The path buffers of the output log, the repeat file and the new-item-ids
** log. */
static char sszOutputFile[QOR_UPL_PATH_SIZE] = "";
static char sszRepeatFile[QOR_UPL_PATH_SIZE] = "";
static char sszNewItemIDsFile[QOR_UPL_PATH_SIZE] = "";

/* Whether each name fits its path buffer (0) or not (-1), and whether the
** repeat file's default name was the data file's own. */
static int siOutputFits = -1;
static int siRepeatFits = -1;
static int siRepeatIsInputName = 0;
static int siNewItemIDsFits = -1;

/* What a file the run writes is, for the message that refuses it. */
enum written_file_e {
  WRITES_OUTPUT = 1,  /* the trace, the output log, the repeat file */
  WRITES_REPORT,      /* -report_file= */
  WRITES_NEW_IDS,     /* the new-item-ids log */
  WRITES_LOGOUT_FLAG, /* the logout flag file */
  WRITES_RESULT_FILE, /* the CSV and delimited logs */
  WRITES_FIELD_REPORT /* the field validation report */
};

/* The messages of the start-up files that cannot be opened. */
#define MSG_CANNOT_READ "\n** ERROR: Cannot open %s for reading - exiting **\n\n"
#define MSG_CANNOT_READ_CONFIG "\n** ERROR: Cannot open config file %s for reading - exiting **\n\n"
#define MSG_CANNOT_READ_INCLUDE \
  "\n** ERROR: Cannot open include config file %s for reading - exiting **\n\n"
#define MSG_CANNOT_WRITE "\n** ERROR: Could not open file %s for writing - exiting **\n\n"
#define MSG_CANNOT_WRITE_REPORT \
  "\n** ERROR: Cannot open report file %s for writing - exiting **\n\n"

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

/* Opens the data file; anything but a regular file that can be read ends
** the run. */
static void open_data_file(void) {
  gfpInput = QOR_UPL_open_input_file(gpszInputFile);
  if (gfpInput == nullptr) {
    open_failed(false, MSG_CANNOT_READ, gpszInputFile);
  }
}

/* The output log: -o=, else the data file's path with ".log" (the name is
** found by name_run_files). */
static void open_output_log(void) {
  const char *pszGiven = ITK_ask_cli_argument("-o=");
  if (pszGiven != nullptr) {
    QOR_UPL_write_cfg_option("CLA", "-o=<Output file>", pszGiven);
  } else {
    QOR_UPL_write_cfg_option("DEF", "Output file", sszOutputFile);
  }
  gpszOutputFile = sszOutputFile;
  giLogOpen = 1;
  gfpLog = siOutputFits == 0 ? QOR_UPL_open_output_file(sszOutputFile) : nullptr;
  if (gfpLog == nullptr) {
    giLogOpen = 0;
    open_failed(false, MSG_CANNOT_WRITE, pszGiven != nullptr ? pszGiven : sszOutputFile);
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
                gszCompileDate, gszCompileTime);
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

/* The repeat file: -r=, else the data file's path with ".rep" (the name is
** found by name_run_files). */
static void open_repeat_file(void) {
  const char *pszGiven = ITK_ask_cli_argument("-r=");
  if (pszGiven != nullptr) {
    QOR_UPL_write_cfg_option("CLA", "-r=<Repeat file>", pszGiven);
  } else {
    if (siRepeatIsInputName != 0)
      QOR_TRACE("Got repeat file as input file, so add extra .rep...\n");
    QOR_UPL_write_cfg_option("DEF", "Repeat file", sszRepeatFile);
  }
  gpszRepeatFile = sszRepeatFile;
  giRepFile = 1;
  gfpRepeat = siRepeatFits == 0 ? QOR_UPL_open_output_file(sszRepeatFile) : nullptr;
  if (gfpRepeat == nullptr) {
    giRepFile = 0;
    open_failed(false, MSG_CANNOT_WRITE, pszGiven != nullptr ? pszGiven : sszRepeatFile);
  }
}

/* The names of the files the run writes, as the steps below open them: the
** output log, the repeat file (".rep" once more when that would be the data
** file or the configuration file) and the new-item-ids log. A name that
** does not fit its path buffer is refused when its file is opened. */
static void name_run_files(void) {
  const char *pszGiven = ITK_ask_cli_argument("-o=");
  siOutputFits = pszGiven != nullptr ? copy_path(pszGiven, sszOutputFile)
                                     : QOR_UPL_derive_path(gpszInputFile, ".log", sszOutputFile,
                                                           sizeof sszOutputFile);

  pszGiven = ITK_ask_cli_argument("-r=");
  siRepeatIsInputName = 0;
  if (pszGiven != nullptr) {
    siRepeatFits = copy_path(pszGiven, sszRepeatFile);
  } else {
    siRepeatFits = QOR_UPL_derive_path(gpszInputFile, ".rep", sszRepeatFile, sizeof sszRepeatFile);
    if (siRepeatFits == 0 &&
        (std::strcmp(sszRepeatFile, gpszInputFile) == 0 || QOR_UPL_is_input_file(sszRepeatFile))) {
      siRepeatIsInputName = 1;
      size_t iLength = std::strlen(sszRepeatFile);
      siRepeatFits = iLength + 4 < sizeof sszRepeatFile ? 0 : -1;
      if (siRepeatFits == 0) std::memcpy(sszRepeatFile + iLength, ".rep", 5);
    }
  }

  pszGiven = ITK_ask_cli_argument("-new_items_ids_log=");
  siNewItemIDsFits = pszGiven != nullptr
                         ? copy_path(pszGiven, sszNewItemIDsFile)
                         : QOR_UPL_derive_path(gpszInputFile, "_new_ids.log", sszNewItemIDsFile,
                                               sizeof sszNewItemIDsFile);
}

/* The files opened at start-up after the data file, checked before the
** first of them is opened, in the order they are opened: a run refused
** for one of them has not touched the others. */
static void check_start_up_files(void) {
  const char *pszGiven = ITK_ask_cli_argument("-o=");
  if (siOutputFits != 0 || !QOR_UPL_output_can_be_opened(sszOutputFile)) {
    open_failed(false, MSG_CANNOT_WRITE, pszGiven != nullptr ? pszGiven : sszOutputFile);
  }
  if (gpszConfigFile != nullptr) {
    FILE *fp = QOR_UPL_open_input_file(gpszConfigFile);
    if (fp == nullptr) open_failed(false, MSG_CANNOT_READ_CONFIG, gpszConfigFile);
    std::fclose(fp);
  }
  pszGiven = ITK_ask_cli_argument("-r=");
  if (siRepeatFits != 0 || !QOR_UPL_output_can_be_opened(sszRepeatFile)) {
    open_failed(false, MSG_CANNOT_WRITE, pszGiven != nullptr ? pszGiven : sszRepeatFile);
  }
  pszGiven = ITK_ask_cli_argument("-report_file=");
  if (pszGiven != nullptr && !QOR_UPL_output_can_be_opened(pszGiven)) {
    open_failed(false, MSG_CANNOT_WRITE_REPORT, pszGiven);
  }
}

/* Every file of the run, the files read first, then the files written in
** the order the run opens them; a written file that is a file before it
** ends the run before anything is written, with the message of the file
** that cannot be opened. The result files opened at the header line are
** named beside the output log already, and the logout flag file beside the
** data file. The include files are known here already, so none of them is
** ever opened for writing, and every output is checked before the first
** is opened. */
static void check_run_files(void) {
  QOR_UPL_clear_run_files();
  QOR_UPL_add_run_file(gpszInputFile, QOR_UPL_READ_ONLY);
  QOR_UPL_add_run_file(gpszConfigFile, QOR_UPL_READ_ONLY);
  int iStoreFiles = 0;
  char **ppszStoreFiles = nullptr;
  if (ITK__ask_store_files(&iStoreFiles, &ppszStoreFiles) == 0) {
    for (int i = 0; i < iStoreFiles; i++)
      QOR_UPL_add_run_file(ppszStoreFiles[i], QOR_UPL_READ_ONLY);
  }
  for (int i = 0; i < iStoreFiles; i++) MEM_free(ppszStoreFiles[i]);
  MEM_free(ppszStoreFiles);
  std::string sUnopened;
  int iIncludes = QOR_UPL_add_include_run_files(&sUnopened);

  char szLogout[QOR_UPL_PATH_SIZE] = "", szCSV[QOR_UPL_PATH_SIZE] = "";
  char szDelim[QOR_UPL_PATH_SIZE] = "", szReport[QOR_UPL_PATH_SIZE] = "";
  QOR_UPL_derive_path(gpszInputFile, QOR_UPL_LOGOUT_FLAG_SUFFIX, szLogout, sizeof szLogout);
  QOR_UPL_derive_path(sszOutputFile, QOR_UPL_CSV_LOG_SUFFIX, szCSV, sizeof szCSV);
  QOR_UPL_derive_path(sszOutputFile, QOR_UPL_DELIM_LOG_SUFFIX, szDelim, sizeof szDelim);
  QOR_UPL_derive_path(sszOutputFile, QOR_UPL_FIELD_REPORT_SUFFIX, szReport, sizeof szReport);

  QOR_UPL_add_run_file(std::getenv("DEBUG_FILE_NAME"), WRITES_OUTPUT);
  QOR_UPL_add_run_file(std::getenv("QOR_UPL_ROW_WORDS"), WRITES_OUTPUT);
  QOR_UPL_add_run_file(sszOutputFile, WRITES_OUTPUT);
  QOR_UPL_add_run_file(sszRepeatFile, WRITES_OUTPUT);
  QOR_UPL_add_run_file(ITK_ask_cli_argument("-report_file="), WRITES_REPORT);
  QOR_UPL_add_run_file(sszNewItemIDsFile, WRITES_NEW_IDS);
  QOR_UPL_add_run_file(szLogout, WRITES_LOGOUT_FLAG);
  QOR_UPL_add_run_file(szCSV, WRITES_RESULT_FILE);
  QOR_UPL_add_run_file(szDelim, WRITES_RESULT_FILE);
  QOR_UPL_add_run_file(szReport, WRITES_FIELD_REPORT);

  const char *pszPath = nullptr;
  switch (QOR_UPL_find_run_file_clash(&pszPath)) {
    case QOR_UPL_READ_ONLY: break;
    case WRITES_OUTPUT: open_failed(false, MSG_CANNOT_WRITE, pszPath);
    case WRITES_REPORT: open_failed(false, MSG_CANNOT_WRITE_REPORT, pszPath);
    case WRITES_NEW_IDS: open_failed(false, QOR_UPL_MSG_CANNOT_WRITE_NEW_IDS, pszPath);
    case WRITES_LOGOUT_FLAG: open_failed(false, QOR_UPL_MSG_CANNOT_WRITE_LOGOUT_FLAG, pszPath);
    case WRITES_RESULT_FILE: open_failed(false, QOR_UPL_MSG_CANNOT_WRITE_RESULT_FILE, pszPath);
    default: open_failed(false, QOR_UPL_MSG_CANNOT_WRITE_FIELD_REPORT, pszPath);
  }
  /* A data file that cannot be read is refused when it is opened. */
  FILE *fpData = QOR_UPL_open_input_file(gpszInputFile);
  if (fpData == nullptr) return;
  std::fclose(fpData);
  if (iIncludes != 0) open_failed(false, MSG_CANNOT_READ_INCLUDE, sUnopened.c_str());
  check_start_up_files();
}

/* Reads the arguments and opens the start-up files, in the order the
** program has always used: the trace first, the banner, the registry, then
** help, credentials, data file, log, mode, configuration, repeat file and
** the rest. */
void check_args(void) {
  gpszInputFile = ITK_ask_cli_argument("-i=");
  gpszConfigFile = ITK_ask_cli_argument("-cfg=");
  bool bHelp = ITK_ask_cli_argument("-h=") != nullptr || ITK_ask_cli_argument("-h") != nullptr;
  if (gpszInputFile != nullptr && !bHelp) {
    name_run_files();
    check_run_files();
  }
  QOR_TRACE_setup();
  QOR_TRACE_ENTER("check_args (after setting debug)");
  QOR_UPL_print_banner();
  QOR_UPL_register_functions();
  QOR_UPL_modules_init();
  QOR_STATUS_reset_run_state(); /* the status engine's memory of an earlier run */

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
    gfpConfig = QOR_UPL_open_input_file(gpszConfigFile);
    if (gfpConfig == nullptr) {
      open_failed(true, MSG_CANNOT_READ_CONFIG, gpszConfigFile);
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
    gfpReport = QOR_UPL_open_output_file(gpszReportFile);
    if (gfpReport == nullptr) open_failed(true, MSG_CANNOT_WRITE_REPORT, gpszReportFile);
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
  if (pszIdsLog != nullptr) {
    QOR_UPL_write_cfg_option("CLA", "-new_items_ids_log=<New Item IDs file>", pszIdsLog);
  } else {
    QOR_UPL_write_cfg_option("DEF", "New Item IDs file", sszNewItemIDsFile);
  }
  gpszNewItemIDsFile = siNewItemIDsFits == 0 ? sszNewItemIDsFile : nullptr;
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
  std::snprintf(gszMsg, sizeof gszMsg, "%s",
                "*** All CREATE and UPDATE options have been turned OFF!!\n");
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "%s", "***\n");
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "%s\n", szStars);
  write_msg();

  int *apiSwitches[] = {
      &giCreateStatus,
      &giCreateItems,
      &giCreateParentItems,
      &giCreateChildItems,
      &giCreateRevs,
      &giCreateParentRevs,
      &giCreateChildRevs,
      &giUpdateItems,
      &giUpdateRevs,
      &giUpdateItemAttachments,
      &giUpdateRevAttachments,
      &giCreateEcItems,
      &giUpdateECItems,
      &giCreateEcRevs,
      &giUpdateECRevs,
      &giEcProcessAutoInit,
      &giCreateCICO,
      &giUpdateCICO,
      &giCreateBoms,
      &giUpdateBoms,
      &giCreateModularVariantOption,
      &giUpdateModularVariantOption,
      &giCreateLegacyVariantOption,
      &giUpdateLegacyVariantOption,
  };
  for (int *piSwitch : apiSwitches) *piSwitch = 0;
  QOR_UPL_modules_report_mode();
  /* The defaults have set UPDATE CICO to a copy of "OFF" already when
  ** nothing else set it; that copy is kept, not dropped. */
  static char sszOff[] = "OFF";
  if (gpszUpdateCICO == nullptr || std::strcmp(gpszUpdateCICO, "OFF") != 0) gpszUpdateCICO = sszOff;
  QOR_TRACE_LEAVE();
}
