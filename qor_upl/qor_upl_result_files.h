/*
** Result files: the field validation report, the CSV log and the delimited
** log, and the error and warning blocks that follow a data line's rows.
**
** The files are opened beside the output log when the data file's header
** line is met (QOR_UPL_open_extra_output_files): the field report when data
** validation is on, otherwise the CSV and delimited logs that LOG FILE
** FORMATS names. Values written into the CSV log are quoted with inner
** quotes doubled; in the delimited log a separator or line end inside a
** value becomes a blank, so that every row keeps its columns.
*/
#ifndef QOR_UPL_RESULT_FILES_H
#define QOR_UPL_RESULT_FILES_H

#include <cstddef>
#include <cstdio>

#include "qor_upl_paths.h"

/* The result files' names: the output log's path, without its extension,
** followed by these. */
#define QOR_UPL_CSV_LOG_SUFFIX "_out.csv"
#define QOR_UPL_DELIM_LOG_SUFFIX "_out.txt"
#define QOR_UPL_FIELD_REPORT_SUFFIX "_field_report.txt"
/* The messages when a result file cannot be opened. */
#define QOR_UPL_MSG_CANNOT_WRITE_RESULT_FILE \
  "\n** ERROR: Could not open file '%s' for writing - exiting **\n\n"
#define QOR_UPL_MSG_CANNOT_WRITE_FIELD_REPORT \
  "\n** ERROR: Could not open field validation report file '%s' for writing - exiting **\n\n"

extern FILE *gfpValidation;                        /* the field validation report */
extern char gpszValidationFile[QOR_UPL_PATH_SIZE]; /* its path; empty when not opened */
extern int giCSVLogOpen;                           /* 1 once the CSV log is open */
extern FILE *gfpCSVLog;
extern char gpszCSVLogFile[QOR_UPL_PATH_SIZE];
extern int giDelimLogOpen; /* 1 once the delimited log is open */
extern FILE *gfpDelimLog;
extern char gpszDelimLogFile[QOR_UPL_PATH_SIZE];

/* Opens the result files that validation and LOG FILE FORMATS ask for; a
** file that cannot be opened ends the process with exit code 1. */
void QOR_UPL_open_extra_output_files(void);
/* Closes every output file of the run still open: the repeat file, the
** output log, the CSV, delimited and validation files, the report file and
** the new-item-ids log, each checked for lost writes (see
** QOR_UPL_close_output_file). Gives 0 when every file was written whole. */
int QOR_UPL_close_output_files(void);
/* Writes the current output line's errors, then its warnings, and sets
** both of its counts to 0. */
void QOR_UPL_write_line_errors(void);
/* Writes one error block: the errors (with their CSV texts, empty for
** none) and warnings, where QOR_UPL_write_line_errors writes them; the CSV
** log names pszLastRowObjName as the row's object. */
void QOR_UPL_write_error_block(int iErrors, const char *const *ppszErrors,
                               const char *const *ppszErrorsCSV, int iWarnings,
                               const char *const *ppszWarnings, const char *pszLastRowObjName);
/* Writes the listing of the current data line (gszLine) to the field
** validation report. */
void QOR_UPL_write_validation_report(void);

/* True while the CSV log is open. */
bool QOR_UPL_csv_log_is_open(void);
/* Copies the text with every double quote doubled, as it stands inside a
** quoted CSV field; cut whole characters short when it does not fit. */
void QOR_UPL_csv_escape(const char *pszText, char *pszOut, size_t iOutSize);
/* The first line of the CSV and delimited logs, before the first row. */
void QOR_UPL_write_result_files_heading(void);
/* One result row in the CSV and delimited logs. */
void QOR_UPL_write_result_files_row(const char *pszLineLabel, int iCounterDigits, int iCounter,
                                    const char *pszType, const char *pszName, const char *pszStatus,
                                    const char *pszNotes);

#endif
