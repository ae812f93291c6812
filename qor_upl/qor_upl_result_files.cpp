/*
** Result files: the field validation report, the CSV log and the delimited
** log, and the error and warning blocks after a data line's rows.
**
** This file is the one home of the formats of these files: the row writer
** (QOR_UPL_write_line) hands each row and the table heading to the two
** writers at the end of this file.
*/
#include "qor_upl_result_files.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_arg_values.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/itk.h"

FILE *gfpValidation = nullptr;
char gpszValidationFile[QOR_UPL_PATH_SIZE] = "";
int giCSVLogOpen = 0;
FILE *gfpCSVLog = nullptr;
char gpszCSVLogFile[QOR_UPL_PATH_SIZE] = "";
int giDelimLogOpen = 0;
FILE *gfpDelimLog = nullptr;
char gpszDelimLogFile[QOR_UPL_PATH_SIZE] = "";

/* The frame around a block of messages in the output log, and the rule
** that closes a listing in the validation report. */
#define LOG_FRAME "\t--------------------------------------------------\n"
#define REPORT_RULE "----------------------------------------------------------------------\n"

static bool log_is_open(void) { return giLogOpen == 1 && gfpLog != nullptr; }
bool QOR_UPL_csv_log_is_open(void) { return giCSVLogOpen == 1 && gfpCSVLog != nullptr; }
static bool delim_log_is_open(void) { return giDelimLogOpen == 1 && gfpDelimLog != nullptr; }

/* The delimited log's separator: DELIM FORMAT SEP, else the data file's
** field separator. */
static const char *delim_separator(void) {
  if (gpszDelimFormatSep != nullptr && *gpszDelimFormatSep != '\0') return gpszDelimFormatSep;
  return gszFieldSeparator;
}

void QOR_UPL_csv_escape(const char *pszText, char *pszOut, size_t iOutSize) {
  if (iOutSize == 0) return;
  size_t iUsed = 0;
  for (const char *p = pszText != nullptr ? pszText : ""; *p != '\0'; p++) {
    size_t iNeed = *p == '"' ? 2 : 1;
    if (iUsed + iNeed + 1 > iOutSize) break;
    pszOut[iUsed++] = *p;
    if (*p == '"') pszOut[iUsed++] = '"';
  }
  pszOut[iUsed] = '\0';
}

/* One quoted CSV field, inner quotes doubled. */
static void write_csv_field(FILE *fp, const char *pszText) {
  std::fputc('"', fp);
  for (const char *p = pszText != nullptr ? pszText : ""; *p != '\0'; p++) {
    if (*p == '"') std::fputc('"', fp);
    std::fputc(*p, fp);
  }
  std::fputc('"', fp);
}

/* One value of the delimited log: every separator and line end inside it
** becomes a blank. */
static void write_delim_value(FILE *fp, const char *pszText) {
  const char *pszSeparator = delim_separator();
  size_t iSeparator = std::strlen(pszSeparator);
  const char *p = pszText != nullptr ? pszText : "";
  while (*p != '\0') {
    if (iSeparator > 0 && std::strncmp(p, pszSeparator, iSeparator) == 0) {
      std::fputc(' ', fp);
      p += iSeparator;
    } else {
      std::fputc(*p == '\n' || *p == '\r' ? ' ' : *p, fp);
      p++;
    }
  }
}

/* A result file's name: the output log's path without its extension,
** followed by the suffix. A name that does not fit in the path buffer is
** shown cut and is refused when the file is opened. Gives 0 when it fits. */
static int result_file_name(const char *pszSuffix, char *pszName) {
  if (QOR_UPL_derive_path(gpszOutputFile, pszSuffix, pszName, QOR_UPL_PATH_SIZE) == 0) return 0;
  std::string sName = std::string(gpszOutputFile != nullptr ? gpszOutputFile : "") + pszSuffix;
  std::snprintf(pszName, QOR_UPL_PATH_SIZE, "%s", sName.c_str());
  return -1;
}

/* Opens a result file; one that cannot be opened ends the run, with a
** message that names the kind of file (pszWhat) and its path. */
static FILE *open_result_file(int iNameFits, const char *pszName, const char *pszWhat) {
  FILE *fp = iNameFits == 0 ? QOR_UPL_open_output_file(pszName) : nullptr;
  if (fp == nullptr) {
    std::printf("\n** ERROR: Could not open %s '%s' for writing - exiting **\n\n", pszWhat,
                pszName);
    ITK_exit_module(TRUE); /* the session ends cleanly: nothing was written, no log left beside the store */
    std::exit(1);
  }
  return fp;
}

void QOR_UPL_open_extra_output_files(void) {
  QOR_TRACE_ENTER("QOR_UPL_open_extra_output_files");
  if (giDataValidation == -1) giDataValidation = 0;
  QOR_TRACE("giDataValidation = [%d]\n", giDataValidation);

  if (giDataValidation != 0) {
    int iFits = result_file_name(QOR_UPL_FIELD_REPORT_SUFFIX, gpszValidationFile);
    gfpValidation = open_result_file(iFits, gpszValidationFile, "field validation report file");
    QOR_TRACE("Validation file name = [%s]\n", gpszValidationFile);
  } else if (gpszLogFileFormats != nullptr && *gpszLogFileFormats != '\0') {
    char szBase[QOR_UPL_PATH_SIZE];
    giCSVLogOpen = 0;
    result_file_name("_out", szBase);
    QOR_TRACE("Base file name = [%s]\n", szBase);
    if (std::strstr(gpszLogFileFormats, "CSV") != nullptr) {
      int iFits = result_file_name(QOR_UPL_CSV_LOG_SUFFIX, gpszCSVLogFile);
      QOR_UPL_write_cfg_option("DEF", "Output file - CSV", gpszCSVLogFile);
      giCSVLogOpen = 1;
      gfpCSVLog = open_result_file(iFits, gpszCSVLogFile, "file");
    }
    if (std::strstr(gpszLogFileFormats, "DELIM") != nullptr) {
      int iFits = result_file_name(QOR_UPL_DELIM_LOG_SUFFIX, gpszDelimLogFile);
      QOR_UPL_write_cfg_option("DEF", "Output file - DELIM", gpszDelimLogFile);
      giDelimLogOpen = 1;
      gfpDelimLog = open_result_file(iFits, gpszDelimLogFile, "file");
    }
  }
  QOR_TRACE_LEAVE();
}

int QOR_UPL_close_output_files(void) {
  QOR_TRACE_ENTER("QOR_UPL_close_output_files");
  int iFailed = 0;
  giRepFile = 0;
  if (QOR_UPL_close_output_file(&gfpRepeat, gpszRepeatFile) != 0) iFailed = 1;
  giLogOpen = 0;
  if (QOR_UPL_close_output_file(&gfpLog, gpszOutputFile) != 0) iFailed = 1;
  giCSVLogOpen = 0;
  if (QOR_UPL_close_output_file(&gfpCSVLog, gpszCSVLogFile) != 0) iFailed = 1;
  giDelimLogOpen = 0;
  if (QOR_UPL_close_output_file(&gfpDelimLog, gpszDelimLogFile) != 0) iFailed = 1;
  if (QOR_UPL_close_output_file(&gfpValidation, gpszValidationFile) != 0) iFailed = 1;
  if (QOR_UPL_close_output_file(&gfpReport, gpszReportFile) != 0) iFailed = 1;
  if (QOR_UPL_close_output_file(&fNewItemIDsFile, gpszNewItemIDsFile) != 0) iFailed = 1;
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* Errors go to the log (framed), the validation report, the CSV log (with
** the name of the last row written) and the delimited log; warnings to the
** log only. */
void QOR_UPL_write_error_block(int iErrors, const char *const *ppszErrors,
                               const char *const *ppszErrorsCSV, int iWarnings,
                               const char *const *ppszWarnings, const char *pszLastRowObjName) {
  if (iErrors > 0 && log_is_open()) std::fputs(LOG_FRAME, gfpLog);
  for (int i = 0; i < iErrors; i++) {
    QOR_TRACE("[ERR] %s\n", ppszErrors[i]);
    if (log_is_open()) std::fprintf(gfpLog, "\t%s\n", ppszErrors[i]);
    if (gfpValidation != nullptr) std::fprintf(gfpValidation, "\t%s\n", ppszErrors[i]);
    if (QOR_UPL_csv_log_is_open() && ppszErrorsCSV[i][0] != '\0') {
      std::fputs(",,,", gfpCSVLog);
      write_csv_field(gfpCSVLog, pszLastRowObjName);
      std::fprintf(gfpCSVLog, ",,,%s\n", ppszErrorsCSV[i]);
    }
    if (delim_log_is_open()) {
      for (int j = 0; j < 6; j++) std::fputs(delim_separator(), gfpDelimLog);
      write_delim_value(gfpDelimLog, ppszErrors[i]);
      std::fputc('\n', gfpDelimLog);
    }
  }
  if (iErrors > 0) {
    if (log_is_open()) std::fprintf(gfpLog, "%s\n", LOG_FRAME);
    if (gfpValidation != nullptr) std::fputs(REPORT_RULE, gfpValidation);
  }
  if (iWarnings > 0 && log_is_open()) std::fputs(LOG_FRAME, gfpLog);
  for (int i = 0; i < iWarnings; i++) {
    QOR_TRACE("[ERR] %s\n", ppszWarnings[i]);
    if (log_is_open()) std::fprintf(gfpLog, "\t%s\n", ppszWarnings[i]);
  }
  if (iWarnings > 0 && log_is_open()) std::fprintf(gfpLog, "%s\n", LOG_FRAME);
}

/* The current output line's block, unless it names a copy still waiting
** (then it is written with that copy). */
void QOR_UPL_write_line_errors(void) {
  QOR_TRACE_ENTER("QOR_UPL_write_line_errors");
  QOR_TRACE("There are [%d] errors and [%d] warnings...\n", *gpiLineErrorCount,
            *gpiLineWarningCount);
  if (!QOR_UPL_hold_error_block(gszLastRowObjName)) {
    int iErrors = *gpiLineErrorCount;
    if (iErrors > QOR_UPL_MAX_MESSAGES) iErrors = QOR_UPL_MAX_MESSAGES;
    int iWarnings = *gpiLineWarningCount;
    if (iWarnings > QOR_UPL_MAX_MESSAGES) iWarnings = QOR_UPL_MAX_MESSAGES;
    QOR_UPL_write_error_block(iErrors, gpaszErrorMessages, gpaszErrorMessagesCSV, iWarnings,
                              gpaszWarningMessages, gszLastRowObjName);
  }
  *gpiLineErrorCount = 0;
  *gpiLineWarningCount = 0;
  QOR_TRACE_LEAVE();
}

/* The header's names and the line's values are split afresh for every
** listing; a value slot past the last name is a value without a field. */
void QOR_UPL_write_validation_report(void) {
  QOR_TRACE_ENTER("QOR_UPL_write_validation_report");
  if (gfpValidation == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_write_validation_report(No report file)");
    return;
  }
  FILE *fp = gfpValidation;
  int iNames = 0, iValues = 0;
  char **ppszNames = nullptr, **ppszValues = nullptr;
  QOR_split_string(gszValidationHeader, gszFieldSeparator, &iNames, &ppszNames);
  QOR_split_string(gszLine, gszFieldSeparator, &iValues, &ppszValues);

  if (giDataLineCount == 1) std::fprintf(fp, "HEADER LINE\n%s\n\n", gszValidationHeader);
  std::fprintf(fp, "%sDATA LINE %d\n%s\n\nFIELD VALUES\n\n", REPORT_RULE, giDataLineCount, gszLine);
  int iMissing = 0;
  for (int i = 1; i <= iNames; i++) {
    if (i <= iValues) {
      std::fprintf(fp, "[%3d] %-30s : '%s'\n", i, ppszNames[i - 1], ppszValues[i - 1]);
    } else {
      std::fprintf(fp, "[%3d] %-30s : NULL\n", i, ppszNames[i - 1]);
      iMissing++;
    }
  }
  if (iMissing > 0) {
    std::fprintf(fp, "\nFIELDS WITH NO VALUES (%d)...\n\n", iMissing);
    for (int i = iValues + 1; i <= iNames; i++) {
      std::fprintf(fp, "[%3d] %-30s : NULL\n", i, ppszNames[i - 1]);
    }
  }
  if (iValues > iNames) {
    std::fprintf(fp, "\nVALUES WITH NO FIELDS (%d)...\n\n", iValues - iNames);
    for (int i = iNames + 1; i <= iValues; i++) {
      std::fprintf(fp, "[%3d] %-30s : '%s'\n", i, " ", ppszValues[i - 1]);
    }
  }
  std::fprintf(fp, "\n%s", REPORT_RULE);
  qor_free_string_array(iNames, ppszNames);
  qor_free_string_array(iValues, ppszValues);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_write_result_files_heading(void) {
  if (QOR_UPL_csv_log_is_open()) {
    std::fputs(
        "\"Line\",\"Action\",\"Obj Type\",\"Obj Name\",\"Status\",\"Notes\",\"Error ID\","
        "\"ITK ID;Error Code\",\"Data Line;Rpt Line\",\"Message\",\"Code Line\","
        "\"Code File\"\n",
        gfpCSVLog);
  }
  if (delim_log_is_open()) {
    const char *S = delim_separator();
    std::fprintf(gfpDelimLog, "Line%sAction%sObj Type%sObj Name%sStatus%sNotes\n", S, S, S, S, S);
  }
}

void QOR_UPL_write_result_files_row(const char *pszLineLabel, int iCounterDigits, int iCounter,
                                    const char *pszType, const char *pszName, const char *pszStatus,
                                    const char *pszNotes) {
  if (QOR_UPL_csv_log_is_open()) {
    FILE *fp = gfpCSVLog;
    write_csv_field(fp, pszLineLabel);
    std::fprintf(fp, ",\"%0*d\",", iCounterDigits, iCounter);
    write_csv_field(fp, pszType);
    std::fputc(',', fp);
    write_csv_field(fp, pszName);
    std::fputc(',', fp);
    write_csv_field(fp, pszStatus);
    std::fputc(',', fp);
    write_csv_field(fp, pszNotes);
    std::fputc('\n', fp);
  }
  if (delim_log_is_open()) {
    FILE *fp = gfpDelimLog;
    const char *S = delim_separator();
    write_delim_value(fp, pszLineLabel);
    std::fprintf(fp, "%s%0*d%s", S, iCounterDigits, iCounter, S);
    write_delim_value(fp, pszType);
    std::fputs(S, fp);
    write_delim_value(fp, pszName);
    std::fputs(S, fp);
    write_delim_value(fp, pszStatus);
    std::fputs(S, fp);
    write_delim_value(fp, pszNotes);
    std::fputc('\n', fp);
  }
}
