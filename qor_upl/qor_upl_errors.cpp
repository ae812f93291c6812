/*
** Errors and warnings of a data line, and the repeat file.
**
** Messages name the error by the run's error total E after its raise, the
** data-file line L (giLineCount) and the line's place R in the repeat file
** (giRepeatLineCount). An output line keeps at most 40 messages of each
** kind; later ones are still counted in the totals but dropped from the
** line.
*/
#include "qor_upl_errors.h"

#include <cstring>

#include "qor_lib_strings.h"
#include "qor_upl_data_file.h"
#include "qor_upl_messages.h"
#include "qor_upl_output.h"
#include "qor_upl_result_files.h"
#include "velmora/emh.h"

int giErrorCount = 0;
int giWarningCount = 0;
int giRepFile = 0;
FILE *gfpRepeat = nullptr;
char *gpszRepeatFile = nullptr;
int giRepeatLineCount = 1;
int giLineRepeated = 0;
char gszErrorText[QOR_UPL_ERROR_TEXT_SIZE] = "";

/* Room for a caller's text inside a CSV message, so that the closing quote
** and the fields after it always fit in the slot. */
#define CSV_TEXT_SIZE 384

/* The program's own status codes and their texts: the platform's table
** does not know them, and a recorded failure shows its own text. */
static const struct {
  int iCode;
  const char *pszText;
} saOwnCodes[] = {
    {10005, "The group was not found."},
    {10011, "The user was not found."},
    {10017, "The site was not found."},
    {10031, "The unit is not a whole number from 0 up."},
    {10032, "The release walk goes deeper than it may."},
    {10033, "The status name is longer than 32 characters."},
    {39014, "The context type is not valid."},
    {45001, "The unit of measure was not found."},
    {71528, "The classification class was not found."},
    {515001, "No write access to the object, or no bypass."},
    {515177, "The object is owned by another site and UPDATE REMOTE OBJECTS is off."},
    {913001, "The value is not a number."},
};

/* The text of a status: the program's own for its codes, else the
** platform's (to be freed by the caller). */
static char *status_text(int iStatus) {
  for (const auto &own : saOwnCodes)
    if (own.iCode == iStatus) return qor_strdup(own.pszText);
  char *pszText = nullptr;
  EMH_get_error_string(NULLTAG, iStatus, &pszText);
  return pszText;
}

/* Appends one line, as the data file holds it, to the repeat file and
** counts it; false when there is no repeat file or nothing to copy. */
static bool append_to_repeat_file(const char *pszLineAsRead) {
  if (giRepFile != 1 || gfpRepeat == nullptr || pszLineAsRead == nullptr ||
      pszLineAsRead[0] == '\0')
    return false;
  std::fprintf(gfpRepeat, "%s\n", pszLineAsRead);
  giRepeatLineCount++;
  return true;
}

/* What goes into the repeat file before the current line (see the header). */
static QOR_UPL_before_repeat_copy_t spfnBeforeRepeatCopy = nullptr;

QOR_UPL_before_repeat_copy_t QOR_UPL_set_before_repeat_copy(QOR_UPL_before_repeat_copy_t pfnBefore) {
  QOR_UPL_before_repeat_copy_t pfnBeforeNow = spfnBeforeRepeatCopy;
  spfnBeforeRepeatCopy = pfnBefore;
  return pfnBeforeNow;
}

/* Copies the current data line into the repeat file once per line, as the
** data file holds it, so that it reads the same when fed back. Gives 1
** when this call copied it. An empty line buffer (errors before the first
** data line, such as a failed login) copies nothing. */
static int copy_line_to_repeat_file(const char *pszTrace) {
  if (giLineRepeated != 0 || gszLine[0] == '\0') return 0;
  if (spfnBeforeRepeatCopy != nullptr) spfnBeforeRepeatCopy();
  if (!append_to_repeat_file(gszDataLineAsRead[0] != '\0' ? gszDataLineAsRead : gszLine)) return 0;
  QOR_TRACE("%s\n", pszTrace);
  giLineRepeated = 1;
  return 1;
}

/* Puts one error message (log and CSV wording) into the current line's
** next slot; dropped when the line's slots are full. */
static void add_line_error(const char *pszLogText, const char *pszCSVText) {
  int i = *gpiLineErrorCount;
  if (i < 0 || i >= QOR_UPL_MAX_MESSAGES) {
    QOR_TRACE("Error message dropped from the line (slots full): %s\n", pszLogText);
    return;
  }
  std::snprintf(gpaszErrorMessages[i], QOR_UPL_MESSAGE_SIZE, "%s", pszLogText);
  std::snprintf(gpaszErrorMessagesCSV[i], QOR_UPL_MESSAGE_SIZE, "%s",
                QOR_UPL_csv_log_is_open() ? pszCSVText : "");
  (*gpiLineErrorCount)++;
}

/* Counts one error of data line iLineNumber and puts its message, naming
** that line and its place in the repeat file, into the current line. */
static void record_error(int iLineNumber, const char *pszText) {
  char szLog[QOR_UPL_MESSAGE_SIZE];
  char szCSV[QOR_UPL_MESSAGE_SIZE] = "";
  char szQuoted[CSV_TEXT_SIZE];

  giErrorCount++;
  QOR_TRACE("QOR_UPL_store_error: ERROR (%d): [%d, %d] %s\n", giErrorCount, iLineNumber,
            giRepeatLineCount, pszText);
  std::snprintf(szLog, sizeof szLog, "ERROR (%d): [%d, %d] %s", giErrorCount, iLineNumber,
                giRepeatLineCount, pszText);
  if (QOR_UPL_csv_log_is_open()) {
    QOR_UPL_csv_escape(pszText, szQuoted, sizeof szQuoted);
    std::snprintf(szCSV, sizeof szCSV, "ERROR %d,,\"%d;%d\",\"%s\"", giErrorCount, iLineNumber,
                  giRepeatLineCount, szQuoted);
    QOR_TRACE("QOR_UPL_store_error: gpaszErrorMessagesCSV[%d] = [%s]\n", *gpiLineErrorCount, szCSV);
  }
  add_line_error(szLog, szCSV);
}

void QOR_UPL_store_error(const char *pszText) {
  if (pszText == nullptr) pszText = "";
  copy_line_to_repeat_file("QOR_UPL_store_error: Line written to repeat file");
  record_error(giLineCount, pszText);
}

void QOR_UPL_refuse_values_of_found(const char *pszWhat, const char *pszName,
                                    const char *pszOption, const char *pszColumns) {
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The %s [%.128s] is found and %s is off: the values of %.200s are ignored!",
                pszWhat, pszName, pszOption, pszColumns);
  QOR_UPL_store_error(szText);
  std::snprintf(szText, sizeof szText, "VALUES IGNORED (%s is OFF)", pszOption);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, szText, QOR_UPL_STORE_LIST);
}

void QOR_UPL_store_error_of_held_line(const char *pszLineAsRead, int iLineNumber,
                                      const char *pszText) {
  if (pszText == nullptr) pszText = "";
  if (append_to_repeat_file(pszLineAsRead))
    QOR_TRACE("QOR_UPL_store_error_of_held_line: Line %d written to repeat file\n", iLineNumber);
  record_error(iLineNumber, pszText);
}

/* Counts one failed platform call of data line iLineNumber, whose copy is
** line iRepeatLine of the repeat file, and puts its messages (the call's,
** then the platform's error stack) into the current line. */
static void record_itk_errors(int iLineNumber, int iRepeatLine, int iStatus, const char *pszText,
                              const char *pszFile, int iLine) {
  char szLog[QOR_UPL_MESSAGE_SIZE];
  char szCSV[QOR_UPL_MESSAGE_SIZE] = "";
  char szQuoted[CSV_TEXT_SIZE];
  const char *pszSource = qor_path_file_name(pszFile);
  bool bCSV = QOR_UPL_csv_log_is_open();

  giErrorCount++;
  QOR_TRACE("QOR_UPL_store_itk_errors: gpiLineErrorCount = [%d]\n", *gpiLineErrorCount);

  std::snprintf(szLog, sizeof szLog, "ERROR (%d)[ITK %d]: [%d, %d] %s line [%d], file [%s]",
                giErrorCount, iStatus, iLineNumber, iRepeatLine, pszText, iLine, pszSource);
  if (bCSV) {
    QOR_UPL_csv_escape(pszText, szQuoted, sizeof szQuoted);
    std::snprintf(szCSV, sizeof szCSV, "ERROR %d,ITK %d,\"%d;%d\",\"%s\",%d,\"%s\"", giErrorCount,
                  iStatus, iLineNumber, iRepeatLine, szQuoted, iLine, pszSource);
    QOR_TRACE("QOR_UPL_store_itk_errors: gpaszErrorMessagesCSV[%d] = [%s]\n", *gpiLineErrorCount,
              szCSV);
  }
  add_line_error(szLog, szCSV);
  QOR_TRACE("QOR_UPL_store_itk_errors: [MSG][%d]%s\n", *gpiLineErrorCount, szLog);

  int iCount = 0;
  int *piSeverities = nullptr;
  int *piCodes = nullptr;
  char **ppszTexts = nullptr;
  EMH_ask_errors(&iCount, &piSeverities, &piCodes, &ppszTexts);
  QOR_TRACE("QOR_UPL_store_itk_errors: There are [%d] errors on the stack\n", iCount);

  if (iCount > 0) {
    for (int i = iCount - 1; i >= 0; i--) {
      const char *pszStackText = ppszTexts[i] != nullptr ? ppszTexts[i] : "";
      QOR_TRACE("QOR_UPL_store_itk_errors: ERROR (%d)[ITK(%d) %d]: %s\n", giErrorCount, i,
                piCodes[i], pszStackText);
      std::snprintf(szLog, sizeof szLog, "ERROR (%d)[ITK(%d) %d]: %s", giErrorCount, i, piCodes[i],
                    pszStackText);
      szCSV[0] = '\0';
      if (bCSV) {
        QOR_UPL_csv_escape(pszStackText, szQuoted, sizeof szQuoted);
        std::snprintf(szCSV, sizeof szCSV, "ERROR %d,ITK(%d); %d,,\"%s\"", giErrorCount, i,
                      piCodes[i], szQuoted);
      }
      add_line_error(szLog, szCSV);
    }
  } else {
    char *pszStatusText = status_text(iStatus);
    const char *pszShown = pszStatusText != nullptr ? pszStatusText : "";
    QOR_TRACE("QOR_UPL_store_itk_errors: ERROR (%d)[ITK(1) %d]: %s\n", giErrorCount, iStatus,
              pszShown);
    std::snprintf(szLog, sizeof szLog, "ERROR (%d)[ITK(1) %d]: %s\n", giErrorCount, iStatus,
                  pszShown);
    szCSV[0] = '\0';
    if (bCSV) {
      QOR_UPL_csv_escape(pszShown, szQuoted, sizeof szQuoted);
      std::snprintf(szCSV, sizeof szCSV, "ERROR %d,ITK(1); %d],,\"%s\"\n", giErrorCount, iStatus,
                    szQuoted);
    }
    add_line_error(szLog, szCSV);
    QOR_FREE(pszStatusText);
  }
  EMH_clear_errors();
}

void QOR_UPL_store_itk_errors(int iStatus, const char *pszText, const char *pszFile, int iLine) {
  if (pszText == nullptr) pszText = "";
  QOR_TRACE("QOR_UPL_store_itk_errors(%d, %s)\n", iStatus, pszText);
  copy_line_to_repeat_file("QOR_UPL_store_itk_errors: Line written to repeat file");
  record_itk_errors(giLineCount, giRepeatLineCount, iStatus, pszText, pszFile, iLine);
}

void QOR_UPL_store_itk_errors_for(const QOR_UPL_held_line_t *pHeldLine, int iStatus,
                                  const char *pszText, const char *pszFile, int iLine) {
  if (pHeldLine == nullptr) {
    QOR_UPL_store_itk_errors(iStatus, pszText, pszFile, iLine);
    return;
  }
  if (pszText == nullptr) pszText = "";
  QOR_TRACE("QOR_UPL_store_itk_errors_for(line %d: %d, %s)\n", pHeldLine->iLineNumber, iStatus,
            pszText);
  record_itk_errors(pHeldLine->iLineNumber, pHeldLine->iRepeatLine, iStatus, pszText, pszFile,
                    iLine);
}

/* QOR_CALL_STORE: the call has been made and reported; a failure is also
** recorded for the line. */
int QOR_UPL_store_call_failure(int iStatus, const char *pszMessage, const char *pszFile,
                               int iLine) {
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, pszMessage, pszFile, iLine);
  return iStatus;
}

/* CHECK: a failed step ends the function. The step has as a rule recorded
** its error already; when it has not (this check is the first to copy the
** line into the repeat file), the check's own text is recorded, so that no
** line stands in the repeat file without an error counted. */
int QOR_UPL_check_status(int iStatus, const char *pszFunction, const char *pszStatusName,
                         const char *pszFile, int iLine) {
  QOR_TRACE("CHECK: [%s] [%s]\n", pszFunction, pszStatusName);
  if (iStatus == 0) return 0;
  QOR_TRACE("CHECK: Status = [%d], giRepFile = [%d], giLineRepeated = [%d]\n", iStatus, giRepFile,
            giLineRepeated);
  int iCopied = copy_line_to_repeat_file("Line written to repeat file");
  std::snprintf(gszErrorText, sizeof gszErrorText, "[%d] in [%s] line [%d] file [%s]", iStatus,
                pszFunction, iLine, qor_path_file_name(pszFile));
  QOR_TRACE("\n** ITK_ERROR: [%d, %d] %s **\n\n", giLineCount, giRepeatLineCount, gszErrorText);
  if (iCopied) QOR_UPL_store_error(gszErrorText);
  return iStatus;
}

/* QOR_STORE_WARNING: counted apart from the errors; never copies the line. */
void QOR_UPL_record_warning(const char *pszText) {
  if (pszText == nullptr) pszText = "";
  giWarningCount++;
  QOR_TRACE("WARNING (%d): [%d] %s\n", giWarningCount, giLineCount, pszText);
  int i = *gpiLineWarningCount;
  if (i < 0 || i >= QOR_UPL_MAX_MESSAGES) {
    QOR_TRACE("Warning message dropped from the line (slots full): %s\n", pszText);
    return;
  }
  std::snprintf(gpaszWarningMessages[i], QOR_UPL_MESSAGE_SIZE, "WARNING (%d): [%d] %s",
                giWarningCount, giLineCount, pszText);
  (*gpiLineWarningCount)++;
}
