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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_upl_batch.h"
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
    {10034, "An effectivity end or end item is given without its start or ID."},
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

/* Appends one line, as the data file holds it (NULs kept), to the repeat
** file and counts it; false when there is no repeat file or nothing to copy. */
static bool append_to_repeat_file(const std::string &sLineAsRead) {
  if (giRepFile != 1 || gfpRepeat == nullptr || sLineAsRead.empty()) return false;
  std::fwrite(sLineAsRead.data(), 1, sLineAsRead.size(), gfpRepeat);
  std::fputc('\n', gfpRepeat);
  giRepeatLineCount++;
  return true;
}

/* ---- copies bound late (see the header) ----
** A message naming a copy that waits holds, in place of its repeat line, a
** mark: the data line's number between two unit separators. It is
** replaced by the copy's line once the copy is written. */

#define WAIT_MARK '\x1f'

/* A copy that waits, or one written late while a data line was handled
** (iWrittenAt) whose output the store does not hold for good yet. */
struct waiting_copy_t {
  int iLineNumber = 0;
  std::string sLineAsRead;
  int iWrittenAt = 0;
};

/* An error block held back, or written late while a data line was handled. */
struct waiting_block_t {
  std::vector<std::string> vErrors, vErrorsCSV, vWarnings;
  std::string sLastRowObjName;
  int iHeldAt = 0;    /* the data line handled when it was held back */
  int iWrittenAt = 0; /* 0 while it waits */
};

static struct {
  QOR_UPL_first_unsettled_line_t pfnFirstUnsettled = nullptr;
  std::vector<waiting_copy_t> vCopies;  /* waiting, in input order */
  std::vector<waiting_copy_t> vWritten; /* written late, not stored for good yet */
  std::map<int, int> mRepeatLines;      /* data line -> its line in the repeat file */
  std::vector<waiting_block_t> vBlocks; /* waiting, then written late, in order */
} sWaiting;

static int first_unsettled_line(void) {
  return sWaiting.pfnFirstUnsettled != nullptr ? sWaiting.pfnFirstUnsettled() : 0;
}

/* Whether the copy of data line iLineNumber waits for an earlier held line. */
static bool copy_waits(int iLineNumber) {
  for (const waiting_copy_t &copy : sWaiting.vCopies)
    if (copy.iLineNumber == iLineNumber) return true;
  return false;
}

/* The repeat line that a message of data line iLineNumber names: the
** mark while its copy waits, else its line (iRepeatLine unless the copy
** was written late). */
static std::string repeat_line_text(int iLineNumber, int iRepeatLine) {
  if (copy_waits(iLineNumber))
    return std::string(1, WAIT_MARK) + std::to_string(iLineNumber) + WAIT_MARK;
  auto found = sWaiting.mRepeatLines.find(iLineNumber);
  return std::to_string(found != sWaiting.mRepeatLines.end() ? found->second : iRepeatLine);
}

/* The text with each mark replaced by its copy's repeat line; false when a
** copy it names is not written yet. */
static bool bind_marks(const std::string &sText, std::string *psBound) {
  psBound->clear();
  for (size_t i = 0; i < sText.size(); i++) {
    if (sText[i] != WAIT_MARK) {
      *psBound += sText[i];
      continue;
    }
    size_t iEnd = sText.find(WAIT_MARK, i + 1);
    if (iEnd == std::string::npos) return false;
    auto found = sWaiting.mRepeatLines.find(std::atoi(sText.c_str() + i + 1));
    if (found == sWaiting.mRepeatLines.end()) return false;
    *psBound += std::to_string(found->second);
    i = iEnd;
  }
  return true;
}

/* Writes one block of texts kept apart from an output line. */
static void write_block_texts(const std::vector<std::string> &vErrors,
                              const std::vector<std::string> &vErrorsCSV,
                              const std::vector<std::string> &vWarnings,
                              const std::string &sLastRowObjName) {
  std::vector<const char *> vpszErrors, vpszCSV, vpszWarnings;
  for (const std::string &sError : vErrors) vpszErrors.push_back(sError.c_str());
  for (const std::string &sCSV : vErrorsCSV) vpszCSV.push_back(sCSV.c_str());
  for (const std::string &sWarning : vWarnings) vpszWarnings.push_back(sWarning.c_str());
  QOR_UPL_write_error_block((int)vpszErrors.size(), vpszErrors.data(), vpszCSV.data(),
                            (int)vpszWarnings.size(), vpszWarnings.data(), sLastRowObjName.c_str());
}

/* Writes the held-back blocks whose marks are all bound, in the order held,
** up to the first that still waits. */
static void write_bound_blocks(void) {
  for (waiting_block_t &block : sWaiting.vBlocks) {
    if (block.iWrittenAt != 0) continue;
    std::vector<std::string> vErrors(block.vErrors.size()), vCSV(block.vErrorsCSV.size());
    bool bBound = true;
    for (size_t i = 0; bBound && i < vErrors.size(); i++)
      bBound =
          bind_marks(block.vErrors[i], &vErrors[i]) && bind_marks(block.vErrorsCSV[i], &vCSV[i]);
    if (!bBound) return;
    write_block_texts(vErrors, vCSV, block.vWarnings, block.sLastRowObjName);
    /* a block written between lines is the file's for good */
    block.iWrittenAt = QOR_UPL_batch_line_in_progress();
    if (block.iWrittenAt == 0) block.iWrittenAt = -1;
  }
}

/* Writes the waiting copies of the lines before iBefore (0: all), in input
** order, each bound to its repeat line; then the blocks now bound. */
static void write_copies_before(int iBefore) {
  std::vector<waiting_copy_t> vStill;
  for (waiting_copy_t &copy : sWaiting.vCopies) {
    if (iBefore != 0 && copy.iLineNumber >= iBefore) {
      vStill.push_back(copy);
      continue;
    }
    if (!append_to_repeat_file(copy.sLineAsRead)) continue;
    QOR_TRACE("Line %d written to repeat file as line %d\n", copy.iLineNumber, giRepeatLineCount);
    sWaiting.mRepeatLines[copy.iLineNumber] = giRepeatLineCount;
    copy.iWrittenAt = QOR_UPL_batch_line_in_progress();
    if (copy.iWrittenAt != 0) sWaiting.vWritten.push_back(copy);
  }
  sWaiting.vCopies.swap(vStill);
  write_bound_blocks();
}

/* What was written late for lines the store now holds for good is settled. */
static void forget_stored(void) {
  const int iFirstNotStored = QOR_UPL_first_line_not_stored();
  std::vector<waiting_copy_t> vWritten;
  for (const waiting_copy_t &copy : sWaiting.vWritten)
    if (copy.iWrittenAt >= iFirstNotStored) vWritten.push_back(copy);
  sWaiting.vWritten.swap(vWritten);
  std::vector<waiting_block_t> vBlocks;
  for (waiting_block_t &block : sWaiting.vBlocks)
    if (block.iWrittenAt == 0 || block.iWrittenAt >= iFirstNotStored)
      vBlocks.push_back(std::move(block));
  sWaiting.vBlocks.swap(vBlocks);
}

bool QOR_UPL_repeat_copy_waits(int iLineNumber) {
  int iFirstUnsettled = first_unsettled_line();
  return iFirstUnsettled != 0 && iFirstUnsettled < iLineNumber;
}

bool QOR_UPL_copy_line_in_input_order(int iLineNumber, const std::string &sLineAsRead) {
  if (giRepFile != 1 || gfpRepeat == nullptr || sLineAsRead.empty()) return false;
  if (QOR_UPL_repeat_copy_waits(iLineNumber)) {
    waiting_copy_t copy;
    copy.iLineNumber = iLineNumber;
    copy.sLineAsRead = sLineAsRead;
    auto at = sWaiting.vCopies.begin();
    while (at != sWaiting.vCopies.end() && at->iLineNumber < iLineNumber) ++at;
    sWaiting.vCopies.insert(at, copy);
    QOR_TRACE("Line %d waits for held line %d before the repeat file\n", iLineNumber,
              first_unsettled_line());
    return true;
  }
  if (!sWaiting.vCopies.empty()) write_copies_before(iLineNumber);
  return append_to_repeat_file(sLineAsRead);
}

void QOR_UPL_set_first_unsettled_line_query(QOR_UPL_first_unsettled_line_t pfnQuery) {
  sWaiting.pfnFirstUnsettled = pfnQuery;
}

void QOR_UPL_write_waiting_copies(void) {
  if (sWaiting.vCopies.empty() && sWaiting.vBlocks.empty() && sWaiting.vWritten.empty()) return;
  forget_stored();
  write_copies_before(first_unsettled_line());
}

void QOR_UPL_end_waiting_copies(int iFirstUnstoredLine) {
  if (iFirstUnstoredLine != 0) {
    /* the unstored lines are copied with their rows; what was written late
    ** while one of them was handled went with its output */
    std::vector<waiting_copy_t> vCopies;
    for (const waiting_copy_t &copy : sWaiting.vCopies)
      if (copy.iLineNumber < iFirstUnstoredLine) vCopies.push_back(copy);
    for (waiting_copy_t copy : sWaiting.vWritten) {
      if (copy.iWrittenAt < iFirstUnstoredLine || copy.iLineNumber >= iFirstUnstoredLine) continue;
      sWaiting.mRepeatLines.erase(copy.iLineNumber);
      copy.iWrittenAt = 0;
      vCopies.push_back(copy);
    }
    std::stable_sort(vCopies.begin(), vCopies.end(),
                     [](const waiting_copy_t &a, const waiting_copy_t &b) {
                       return a.iLineNumber < b.iLineNumber;
                     });
    sWaiting.vCopies.swap(vCopies);
    sWaiting.vWritten.clear();
    std::vector<waiting_block_t> vBlocks;
    for (waiting_block_t &block : sWaiting.vBlocks) {
      if (block.iHeldAt >= iFirstUnstoredLine) continue;
      if (block.iWrittenAt > 0 && block.iWrittenAt >= iFirstUnstoredLine) block.iWrittenAt = 0;
      if (block.iWrittenAt == 0) vBlocks.push_back(std::move(block));
    }
    sWaiting.vBlocks.swap(vBlocks);
  }
  sWaiting.pfnFirstUnsettled = nullptr;
  write_copies_before(0);
  /* a block that names a copy never written (none is expected) is not lost */
  for (waiting_block_t &block : sWaiting.vBlocks) {
    if (block.iWrittenAt != 0) continue;
    write_block_texts(block.vErrors, block.vErrorsCSV, block.vWarnings, block.sLastRowObjName);
  }
  sWaiting.vBlocks.clear();
}

bool QOR_UPL_hold_error_block(const char *pszLastRowObjName) {
  int iErrors = *gpiLineErrorCount;
  if (iErrors > QOR_UPL_MAX_MESSAGES) iErrors = QOR_UPL_MAX_MESSAGES;
  bool bMarked = false;
  for (int i = 0; i < iErrors && !bMarked; i++)
    bMarked = std::strchr(gpaszErrorMessages[i], WAIT_MARK) != nullptr;
  /* a block after one held back waits too: the log keeps their order */
  bool bBlockWaits = false;
  for (const waiting_block_t &block : sWaiting.vBlocks)
    bBlockWaits = bBlockWaits || block.iWrittenAt == 0;
  if (!bMarked && !bBlockWaits) return false;
  waiting_block_t block;
  for (int i = 0; i < iErrors; i++) {
    block.vErrors.push_back(gpaszErrorMessages[i]);
    block.vErrorsCSV.push_back(gpaszErrorMessagesCSV[i]);
  }
  int iWarnings = *gpiLineWarningCount;
  if (iWarnings > QOR_UPL_MAX_MESSAGES) iWarnings = QOR_UPL_MAX_MESSAGES;
  for (int i = 0; i < iWarnings; i++) block.vWarnings.push_back(gpaszWarningMessages[i]);
  block.sLastRowObjName = pszLastRowObjName != nullptr ? pszLastRowObjName : "";
  block.iHeldAt = QOR_UPL_batch_line_in_progress();
  sWaiting.vBlocks.push_back(std::move(block));
  return true;
}

void QOR_UPL_reset_waiting_copies(void) {
  sWaiting.pfnFirstUnsettled = nullptr;
  sWaiting.vCopies.clear();
  sWaiting.vWritten.clear();
  sWaiting.mRepeatLines.clear();
  sWaiting.vBlocks.clear();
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
  if (!QOR_UPL_copy_line_in_input_order(giLineCount, gszDataLineAsRead[0] != '\0' ? gszDataLineAsRead
                                                                                  : gszLine))
    return 0;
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
  const std::string sRepeatLine = repeat_line_text(iLineNumber, giRepeatLineCount);
  QOR_TRACE("QOR_UPL_store_error: ERROR (%d): [%d, %s] %s\n", giErrorCount, iLineNumber,
            sRepeatLine.c_str(), pszText);
  std::snprintf(szLog, sizeof szLog, "ERROR (%d): [%d, %s] %s", giErrorCount, iLineNumber,
                sRepeatLine.c_str(), pszText);
  if (QOR_UPL_csv_log_is_open()) {
    QOR_UPL_csv_escape(pszText, szQuoted, sizeof szQuoted);
    std::snprintf(szCSV, sizeof szCSV, "ERROR %d,,\"%d;%s\",\"%s\"", giErrorCount, iLineNumber,
                  sRepeatLine.c_str(), szQuoted);
    QOR_TRACE("QOR_UPL_store_error: gpaszErrorMessagesCSV[%d] = [%s]\n", *gpiLineErrorCount, szCSV);
  }
  add_line_error(szLog, szCSV);
}

void QOR_UPL_store_error(const char *pszText) {
  if (pszText == nullptr) pszText = "";
  copy_line_to_repeat_file("QOR_UPL_store_error: Line written to repeat file");
  record_error(giLineCount, pszText);
  QOR_UPL_batch_note_error(pszText);
}

void QOR_UPL_refuse_values_of_found(const char *pszWhat, const char *pszName,
                                    const char *pszOption, const char *pszColumns) {
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The %s [%.128s] is found and %s is off: the values of %.200s are ignored!",
                pszWhat, pszName, pszOption, pszColumns);
  QOR_UPL_store_error(szText);
  QOR_UPL_note_values_ignored(pszOption);
}

void QOR_UPL_note_values_ignored(const char *pszOption) {
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText, "VALUES IGNORED (%s is OFF)", pszOption);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, szText, QOR_UPL_STORE_LIST);
}

void QOR_UPL_store_error_of_held_line(const char *pszLineAsRead, int iLineNumber,
                                      const char *pszText) {
  if (pszText == nullptr) pszText = "";
  if (pszLineAsRead != nullptr && QOR_UPL_copy_line_in_input_order(iLineNumber, pszLineAsRead))
    QOR_TRACE("QOR_UPL_store_error_of_held_line: Line %d written to repeat file\n", iLineNumber);
  record_error(iLineNumber, pszText);
}

/* Counts one failed platform call of data line iLineNumber, whose copy is
** line iRepeatLine of the repeat file, and puts its messages (the call's,
** then the platform's error stack) into the current line. */
static void record_itk_errors(int iLineNumber, int iRepeatLine, int iStatus, const char *pszText,
                              const char *pszFile, int iLine, bool bNote) {
  char szLog[QOR_UPL_MESSAGE_SIZE];
  char szCSV[QOR_UPL_MESSAGE_SIZE] = "";
  char szQuoted[CSV_TEXT_SIZE];
  const char *pszSource = qor_path_file_name(pszFile);
  bool bCSV = QOR_UPL_csv_log_is_open();

  giErrorCount++;
  QOR_TRACE("QOR_UPL_store_itk_errors: gpiLineErrorCount = [%d]\n", *gpiLineErrorCount);

  const std::string sRepeatLine = repeat_line_text(iLineNumber, iRepeatLine);
  std::snprintf(szLog, sizeof szLog, "ERROR (%d)[ITK %d]: [%d, %s] %s line [%d], file [%s]",
                giErrorCount, iStatus, iLineNumber, sRepeatLine.c_str(), pszText, iLine, pszSource);
  if (bCSV) {
    QOR_UPL_csv_escape(pszText, szQuoted, sizeof szQuoted);
    std::snprintf(szCSV, sizeof szCSV, "ERROR %d,ITK %d,\"%d;%s\",\"%s\",%d,\"%s\"", giErrorCount,
                  iStatus, iLineNumber, sRepeatLine.c_str(), szQuoted, iLine, pszSource);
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

  std::string sNoted = pszText; /* with the platform's texts, for a stop within the line */
  if (iCount > 0) {
    for (int i = iCount - 1; i >= 0; i--) {
      const char *pszStackText = ppszTexts[i] != nullptr ? ppszTexts[i] : "";
      sNoted += (i == iCount - 1 ? " (" : "; ") + std::string(pszStackText);
      if (i == 0) sNoted += ")";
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
    sNoted += std::string(" (") + pszShown + ")";
    QOR_FREE(pszStatusText);
  }
  EMH_clear_errors();
  if (bNote) QOR_UPL_batch_note_error(sNoted.c_str());
}

void QOR_UPL_store_itk_errors(int iStatus, const char *pszText, const char *pszFile, int iLine) {
  if (pszText == nullptr) pszText = "";
  QOR_TRACE("QOR_UPL_store_itk_errors(%d, %s)\n", iStatus, pszText);
  copy_line_to_repeat_file("QOR_UPL_store_itk_errors: Line written to repeat file");
  record_itk_errors(giLineCount, giRepeatLineCount, iStatus, pszText, pszFile, iLine, true);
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
                    iLine, false);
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
