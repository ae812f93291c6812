/*
** The batch of data lines and the held output files (see qor_upl_batch.h).
**
** A held output is a stream of its own (fopencookie) over the file's
** stream: its writes go into the held bytes while a batch is open (or,
** when the store gives no batch, while a line's transaction is), and
** straight to the file otherwise. The commit writes the held bytes to
** the file in one write call, so that a killed process leaves whole line
** groups in it; a write that fails leaves its error on the file's
** stream, and the close of the held output reports it as every output
** file's close does. The stream the program writes to never changes, so no caller
** needs to know about the batch.
*/
#include "qor_upl_batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_output.h"
#include "qor_upl_result_files.h"
#include "velmora/batch.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"

/* Where a data line's output lies in a held output's bytes. */
struct held_range_t {
  int iLineNumber = 0;
  size_t iStart = 0;
  size_t iEnd = std::string::npos; /* npos while the line goes on */
};

/* An output file held while a batch is open. */
struct held_output_t {
  FILE *fpFile = nullptr;            /* the file's own stream */
  FILE *fpHeld = nullptr;            /* the stream the program writes to */
  std::string sHeld;                 /* written since the batch opened, not yet in the file */
  std::vector<held_range_t> vRanges; /* the output of each line of the batch, in order */
};

/* A data line of the open batch, as it is copied into the repeat file. */
struct batch_line_t {
  int iLineNumber = 0;      /* giLineCount of the line */
  int iRepeatLineCount = 0; /* giRepeatLineCount when it started */
  int iOutputRowCount = 0;  /* giOutputRowCount when it started */
  int iErrorCount = 0;      /* giErrorCount when it started */
  int iWarningCount = 0;    /* giWarningCount when it started */
  int iLastRowLine = 0;     /* the line of the last row written when it started */
  std::string sText;        /* gszLine when it started */
};

/* The batch: open, its lines, and when it opened (steady clock, ms). */
static struct {
  bool bOpen = false;
  bool bHolding = false;
  bool bGroupGoesOn = false;         /* the last line's store transaction goes on into this one */
  bool bCommitBetweenGroups = false; /* commits only where a new group starts */
  bool bLineMarked = false;          /* the current line has a mark of the store open */
  int iGroupFirstLine = 0;           /* the lines of the open line group */
  std::vector<batch_line_t> vLines;
  long lOpenedMs = 0;
  int iLineInProgress = 0;  /* the data line being handled; 0 between lines */
  std::string sLineMessages; /* the messages it wrote (bounded) */
  std::string sLastMessage;  /* the last of them that holds a word */
  std::vector<std::string> vLineErrors; /* the errors it recorded (bounded) */
} sBatch;

/* The messages of a line kept for a stop: more are not kept. */
#define QOR_UPL_LINE_MESSAGES_SIZE (8 * 1024)

/* The first data line of the run that was not stored (0: none yet): a
** stop stores no line after it. */
static int siFirstUnstoredLine = 0;

/* Notes that line iLine and every later line of the run are not stored. */
static void note_unstored_from(int iLine) {
  if (siFirstUnstoredLine == 0 || iLine < siFirstUnstoredLine) siFirstUnstoredLine = iLine;
}

/* Every held output that is open. Never destroyed: an output still open
** when the process exits stays reachable until the very end. */
static std::vector<held_output_t *> &svHeld = *new std::vector<held_output_t *>;

static long now_ms(void) {
  return (long)std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/* ---------- held outputs ---------- */

/* Writes bytes to the file's stream; false when not all of them went. */
static bool write_to_file(held_output_t *phoOutput, const char *pszData, size_t iSize) {
  if (iSize == 0) return true;
  return std::fwrite(pszData, 1, iSize, phoOutput->fpFile) == iSize;
}

/* Writes the released bytes of a commit to the file in one write call, so
** that a process killed at any point leaves all of them in the file or
** none (they name whole line groups; a stream would pass a long text on
** in pieces). What the file's stream still buffers goes first. What the
** system does not take (a full disk, a file that is no file) is written
** through the stream, which keeps the error for the close to report. */
static bool write_released(held_output_t *phoOutput, const char *pszData, size_t iSize) {
  if (iSize == 0) return true;
  if (std::fflush(phoOutput->fpFile) != 0) return false;
  int iFile = fileno(phoOutput->fpFile);
  size_t iDone = 0;
  while (iFile >= 0 && iDone < iSize) {
    ssize_t iWritten = write(iFile, pszData + iDone, iSize - iDone);
    if (iWritten < 0 && errno == EINTR) continue;
    if (iWritten <= 0) break;
    iDone += (size_t)iWritten;
  }
  return write_to_file(phoOutput, pszData + iDone, iSize - iDone);
}

static ssize_t held_write(void *pvCookie, const char *pszData, size_t iSize) {
  held_output_t *phoOutput = static_cast<held_output_t *>(pvCookie);
  if (sBatch.bHolding) {
    phoOutput->sHeld.append(pszData, iSize);
    return (ssize_t)iSize;
  }
  return write_to_file(phoOutput, pszData, iSize) ? (ssize_t)iSize : -1;
}

/* Writes what is held, then closes the file; EOF when a write or the close
** failed, or a write failed before. */
static int held_close(void *pvCookie) {
  held_output_t *phoOutput = static_cast<held_output_t *>(pvCookie);
  bool bFailed = !write_to_file(phoOutput, phoOutput->sHeld.data(), phoOutput->sHeld.size());
  if (std::ferror(phoOutput->fpFile) != 0) bFailed = true;
  if (std::fclose(phoOutput->fpFile) != 0) bFailed = true;
  for (size_t i = 0; i < svHeld.size(); i++) {
    if (svHeld[i] == phoOutput) {
      svHeld.erase(svHeld.begin() + (long)i);
      break;
    }
  }
  delete phoOutput;
  return bFailed ? EOF : 0;
}

FILE *QOR_UPL_hold_output(FILE *fp) {
  if (fp == nullptr) return nullptr;
  held_output_t *phoOutput = new held_output_t;
  phoOutput->fpFile = fp;
  cookie_io_functions_t ioFunctions = {nullptr, held_write, nullptr, held_close};
  FILE *fpHeld = fopencookie(phoOutput, "w", ioFunctions);
  if (fpHeld == nullptr) {
    delete phoOutput;
    return fp;
  }
  std::setvbuf(fpHeld, nullptr, _IONBF, 0);
  phoOutput->fpHeld = fpHeld;
  svHeld.push_back(phoOutput);
  return fpHeld;
}

FILE *QOR_UPL_console(void) {
  static FILE *sfpConsole = QOR_UPL_hold_output(stdout);
  return sfpConsole;
}

FILE *QOR_UPL_real_output(FILE *fp) {
  for (held_output_t *phoOutput : svHeld)
    if (phoOutput->fpHeld == fp) return phoOutput->fpFile;
  return fp;
}

/* Where the current line's output starts in a held output: all of it
** when no line goes on. */
static size_t current_line_start(const held_output_t *phoOutput) {
  const std::vector<held_range_t> &vRanges = phoOutput->vRanges;
  if (!vRanges.empty() && vRanges.back().iEnd == std::string::npos) return vRanges.back().iStart;
  return phoOutput->sHeld.size();
}

/* Writes the held bytes of every output up to the current line's start
** (all of them when bWhole), keeping the current line's output held. The
** streams are flushed: what the store holds is shown at once (standard
** output is buffered when it is not a terminal). */
static void write_held(bool bWhole) {
  for (held_output_t *phoOutput : svHeld) {
    size_t iUpTo = bWhole ? phoOutput->sHeld.size() : current_line_start(phoOutput);
    write_released(phoOutput, phoOutput->sHeld.data(), iUpTo);
    std::fflush(phoOutput->fpFile);
    phoOutput->sHeld.erase(0, iUpTo);
    if (bWhole) {
      phoOutput->vRanges.clear();
      continue;
    }
    std::vector<held_range_t> vKept;
    for (held_range_t hrRange : phoOutput->vRanges) {
      /* written: every line but the current one (lines that wrote nothing
      ** into this output too, or an empty output would keep them all) */
      if (hrRange.iStart < iUpTo || hrRange.iEnd != std::string::npos) continue;
      hrRange.iStart -= iUpTo;
      vKept.push_back(hrRange);
    }
    phoOutput->vRanges.swap(vKept);
  }
}

/* A line's output starts (bStart) or ends in every held output. */
static void mark_line(int iLineNumber, bool bStart) {
  for (held_output_t *phoOutput : svHeld) {
    std::vector<held_range_t> &vRanges = phoOutput->vRanges;
    if (bStart) {
      held_range_t hrRange;
      hrRange.iLineNumber = iLineNumber;
      hrRange.iStart = phoOutput->sHeld.size();
      vRanges.push_back(hrRange);
    } else if (!vRanges.empty() && vRanges.back().iEnd == std::string::npos) {
      vRanges.back().iEnd = phoOutput->sHeld.size();
    }
  }
}

/* The held output of the line, in an output that has one for it. */
static const held_range_t *range_of(const held_output_t *phoOutput, int iLineNumber) {
  for (const held_range_t &hrRange : phoOutput->vRanges)
    if (hrRange.iLineNumber == iLineNumber) return &hrRange;
  return nullptr;
}

/* ---------- the batch ---------- */

/* The run's counts go back to where the line began: the rows, repeat
** copies, errors and warnings of dropped output are not counted, so that
** the error numbers shown and the totals name only what the run shows. */
static void counts_back_to(const batch_line_t &blLine) {
  giRepeatLineCount = blLine.iRepeatLineCount;
  giOutputRowCount = blLine.iOutputRowCount;
  giErrorCount = blLine.iErrorCount;
  giWarningCount = blLine.iWarningCount;
  QOR_UPL_set_last_row_line(blLine.iLastRowLine);
}

/* Closes the batch's books: nothing is held any more. */
static void close_batch(void) {
  sBatch.bOpen = false;
  sBatch.bHolding = false;
  sBatch.vLines.clear();
}

/* The first output row, empty and without messages. */
static void empty_output_line(void) {
  QOR_UPL_set_output_line(0);
  QOR_UPL_clear_line();
  *gpiLineErrorCount = 0;
  *gpiLineWarningCount = 0;
}

/* Writes the row and error block of a line whose changes were not stored,
** and copies the line into the repeat file: the error is the platform's
** for iStatus, or pszError alone when iStatus is 0, after the errors the
** line recorded that its dropped rows held (vLineErrors). */
static void write_unstored_row(const batch_line_t &blLine, int iStatus,
                               const char *pszError = nullptr, int iRepeated = 0,
                               const std::vector<std::string> &vLineErrors = {}) {
  /* the lines a mode held that were stored before this one end first, so
  ** that the rows and the repeat file keep the order of the input */
  empty_output_line();
  QOR_UPL_end_held_lines();
  giLineCount = blLine.iLineNumber;
  std::snprintf(gszLine, sizeof gszLine, "%s", blLine.sText.c_str());
  std::snprintf(gszDataLineAsRead, sizeof gszDataLineAsRead, "%s", blLine.sText.c_str());
  empty_output_line();
  giLineRepeated = iRepeated;
  gpolOutputLine->iIndent = 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(Line)", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOT STORED", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "Nothing of this line was stored", QOR_UPL_STORE_REPLACE);
  for (const std::string &sError : vLineErrors) QOR_UPL_store_error(sError.c_str());
  if (iStatus == 0) {
    QOR_UPL_store_error(pszError);
  } else {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The changes of data line %d could not be stored", blLine.iLineNumber);
    QOR_UPL_store_itk_errors(iStatus, gszErrorText, __FILE__, __LINE__);
  }
  QOR_UPL_write_line(); /* with the line's error block */
}

/* Each line of a batch that could not be committed becomes an error of its
** own: what it wrote is dropped, a row says that nothing of it was stored,
** and the line is copied into the repeat file, at its place among what
** was written between the lines (a header line met within the batch). The
** repeat and row counts go on from where the batch began. */
static void report_unstored_lines(int iStatus) {
  std::vector<batch_line_t> vLines;
  vLines.swap(sBatch.vLines);
  sBatch.iLineInProgress = 0; /* its row is among these */
  sBatch.bOpen = false;
  sBatch.bHolding = false; /* the rows below go straight to the files */
  if (!vLines.empty()) {
    note_unstored_from(vLines.front().iLineNumber);
    int iLineCount = giLineCount;
    std::string sLine = gszLine, sLineAsRead = gszDataLineAsRead;
    counts_back_to(vLines.front());
    std::vector<size_t> vCursors(svHeld.size(), 0);
    for (const batch_line_t &blLine : vLines) {
      for (size_t i = 0; i < svHeld.size(); i++) {
        const held_range_t *phrRange = range_of(svHeld[i], blLine.iLineNumber);
        if (phrRange == nullptr || phrRange->iStart < vCursors[i]) continue;
        write_to_file(svHeld[i], svHeld[i]->sHeld.data() + vCursors[i],
                      phrRange->iStart - vCursors[i]);
        vCursors[i] =
            phrRange->iEnd == std::string::npos ? svHeld[i]->sHeld.size() : phrRange->iEnd;
      }
      write_unstored_row(blLine, iStatus);
    }
    for (size_t i = 0; i < svHeld.size(); i++)
      write_to_file(svHeld[i], svHeld[i]->sHeld.data() + vCursors[i],
                    svHeld[i]->sHeld.size() - vCursors[i]);
    giLineCount = iLineCount;
    std::snprintf(gszLine, sizeof gszLine, "%s", sLine.c_str());
    std::snprintf(gszDataLineAsRead, sizeof gszDataLineAsRead, "%s", sLineAsRead.c_str());
    std::snprintf(
        gszMsg, sizeof gszMsg,
        "\n** ERROR: The changes of data lines %d to %d could not be stored!  Stopping!\n\n",
        vLines.front().iLineNumber, vLines.back().iLineNumber);
    write_msg();
  }
  for (held_output_t *phoOutput : svHeld) {
    phoOutput->sHeld.clear();
    phoOutput->vRanges.clear();
  }
}

/* Commits the batch. On success the held output up to the current line
** (all of it when bWhole) is written; on failure the batch's lines are
** reported as not stored. 0, or the failure's status. */
static int commit_batch(bool bWhole) {
  if (!sBatch.bOpen) return 0;
  int iStatus = VELMORA_commit_batch();
  if (iStatus != 0) {
    report_unstored_lines(iStatus);
    return iStatus;
  }
  QOR_TRACE("Batch of %d line(s) committed\n", (int)sBatch.vLines.size());
  sBatch.bHolding = false;
  write_held(bWhole);
  if (bWhole) {
    close_batch();
  } else {
    /* the current line goes on into the next batch */
    batch_line_t blCurrent = sBatch.vLines.back();
    sBatch.vLines.assign(1, blCurrent);
    sBatch.bOpen = false;
  }
  return 0;
}

/* Whether the batch has reached its size or its age. */
static bool batch_is_due(void) {
  return (int)sBatch.vLines.size() >= QOR_UPL_BATCH_LINES ||
         now_ms() - sBatch.lOpenedMs >= QOR_UPL_BATCH_MS;
}

/* Opens the store's batch when none is open; the output is held from then
** on. A store that refuses it leaves each line to commit alone: the output
** is then held until the line's own transaction (or its line group's) has
** ended, so that a line the store does not keep shows nothing either. */
static int open_batch(void) {
  if (sBatch.bOpen) return 0;
  int iStatus = VELMORA_begin_batch();
  if (iStatus == VM_store_busy || iStatus == VM_store_damaged) return iStatus;
  sBatch.bHolding = true;
  if (iStatus != 0) {
    EMH_clear_last_error(iStatus); /* tolerated: the line commits alone */
    QOR_TRACE("%s\n", "No store batch: each line commits alone");
    return 0;
  }
  sBatch.bOpen = true;
  sBatch.lOpenedMs = now_ms();
  return 0;
}

/* Without a batch, the line (or line group) whose transaction has just
** ended is stored: what it wrote is written, up to the current line's
** start when that line goes on (bWhole false). */
static void write_stored_without_batch(bool bWhole) {
  if (!sBatch.bHolding) return;
  write_held(bWhole);
  if (!bWhole && !sBatch.vLines.empty()) {
    batch_line_t blCurrent = sBatch.vLines.back();
    sBatch.vLines.assign(1, blCurrent);
    return;
  }
  sBatch.bHolding = false;
  sBatch.vLines.clear();
}

int QOR_UPL_batch_begin_line(void) {
  int iStatus = open_batch();
  batch_line_t blLine;
  blLine.iLineNumber = giLineCount;
  blLine.iRepeatLineCount = giRepeatLineCount;
  blLine.iOutputRowCount = giOutputRowCount;
  blLine.iErrorCount = giErrorCount;
  blLine.iWarningCount = giWarningCount;
  blLine.iLastRowLine = QOR_UPL_last_row_line();
  blLine.sText = gszDataLineAsRead[0] != '\0' ? gszDataLineAsRead : gszLine;
  sBatch.iLineInProgress = giLineCount;
  sBatch.bLineMarked = false;
  sBatch.sLineMessages.clear();
  sBatch.sLastMessage.clear();
  sBatch.vLineErrors.clear();
  /* without a batch, the lines of a line group that goes on stay held */
  if (!sBatch.bOpen && !sBatch.bGroupGoesOn) sBatch.vLines.clear();
  sBatch.vLines.push_back(std::move(blLine));
  if (!sBatch.bGroupGoesOn) sBatch.iGroupFirstLine = giLineCount;
  if (sBatch.bHolding) mark_line(giLineCount, true);
  return iStatus;
}

/* Drops the held output of the batch's lines numbered iFirst to iLast and
** the lines themselves, as if they had not been handled; what was written
** between lines stays. */
static void drop_lines(int iFirst, int iLast) {
  if (!sBatch.bHolding) return;
  for (held_output_t *phoOutput : svHeld) {
    const std::string &sHeld = phoOutput->sHeld;
    std::string sKept;
    std::vector<held_range_t> vKept;
    size_t iCursor = 0;
    for (const held_range_t &hrRange : phoOutput->vRanges) {
      size_t iEnd = hrRange.iEnd == std::string::npos ? sHeld.size() : hrRange.iEnd;
      sKept.append(sHeld, iCursor, hrRange.iStart - iCursor);
      iCursor = iEnd;
      if (hrRange.iLineNumber >= iFirst && hrRange.iLineNumber <= iLast) continue;
      held_range_t hrKept = hrRange;
      hrKept.iStart = sKept.size();
      sKept.append(sHeld, hrRange.iStart, iEnd - hrRange.iStart);
      if (hrRange.iEnd != std::string::npos) hrKept.iEnd = sKept.size();
      vKept.push_back(hrKept);
    }
    sKept.append(sHeld, iCursor, std::string::npos);
    phoOutput->sHeld.swap(sKept);
    phoOutput->vRanges.swap(vKept);
  }
  std::vector<batch_line_t> vKept;
  bool bCountsBack = false;
  for (batch_line_t &blLine : sBatch.vLines) {
    if (blLine.iLineNumber < iFirst || blLine.iLineNumber > iLast) {
      vKept.push_back(std::move(blLine));
    } else if (!bCountsBack) {
      counts_back_to(blLine);
      bCountsBack = true;
    }
  }
  sBatch.vLines.swap(vKept);
}

/* The line is not stored whether or not a batch holds it: its caller
** writes the row that says so and copies it into the repeat file. */
void QOR_UPL_batch_drop_line(void) {
  note_unstored_from(giLineCount);
  sBatch.iLineInProgress = 0; /* its caller accounts for it */
  if (!sBatch.bHolding || sBatch.vLines.empty()) return;
  drop_lines(sBatch.vLines.back().iLineNumber, sBatch.vLines.back().iLineNumber);
  giLineRepeated = 0; /* its copy in the repeat file went with it */
}

/* A commit that failed within the run's lines: every data line not yet
** read goes to the repeat file after the batch's lines, and the run stops. */
[[noreturn]] static void stop_unstored(void) {
  QOR_UPL_repeat_unread_lines();
  QOR_UPL_logout_and_exit();
}

void QOR_UPL_batch_end_line(bool bGroupOpen) {
  sBatch.iLineInProgress = 0;
  sBatch.bGroupGoesOn = bGroupOpen;
  if (sBatch.bHolding) mark_line(giLineCount, false);
  if (!sBatch.bOpen) {
    if (!bGroupOpen) write_stored_without_batch(true);
    return;
  }
  if (bGroupOpen || !batch_is_due()) return;
  if (sBatch.bCommitBetweenGroups && (int)sBatch.vLines.size() < QOR_UPL_BATCH_GROUP_LINES) return;
  if (commit_batch(true) != 0) stop_unstored();
}

void QOR_UPL_batch_commit_between_groups(void) { sBatch.bCommitBetweenGroups = true; }

void QOR_UPL_batch_line_marked(bool bMarked) { sBatch.bLineMarked = bMarked; }

void QOR_UPL_batch_group_starts(void) {
  /* ending the line's transaction would end the marks it holds open, to
  ** which a failed step could then not go back: the group starts within
  ** the batch */
  if (sBatch.bLineMarked) return;
  if (!sBatch.bCommitBetweenGroups || !sBatch.bOpen || !batch_is_due()) return;
  int iStatus = VELMORA_end_line(); /* the line's work so far stays in the batch */
  if (iStatus != 0) {
    /* nothing of the line is kept: the lines before it are stored, and it
    ** goes to the repeat file before every line not yet read */
    batch_line_t blCurrent = sBatch.vLines.back();
    QOR_UPL_batch_drop_line();
    QOR_UPL_commit_lines();
    write_unstored_row(blCurrent, iStatus);
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: The changes of data line %d could not be stored!  Stopping!\n\n",
                  blCurrent.iLineNumber);
    write_msg();
    stop_unstored();
  }
  QOR_UPL_batch_end_group();
  iStatus = VELMORA_begin_line();
  if (iStatus != 0) EMH_clear_last_error(iStatus); /* tolerated: each save commits alone */
}

void QOR_UPL_batch_end_group(void) {
  sBatch.iGroupFirstLine = giLineCount; /* the current line starts the next group */
  if (!sBatch.bOpen) {
    write_stored_without_batch(false);
    return;
  }
  if (!batch_is_due()) return;
  if (commit_batch(false) != 0) stop_unstored();
  /* without a new batch the current line's output stays held until its
  ** own transaction ends */
  open_batch();
}

int QOR_UPL_commit_lines(void) {
  int iStatus = VELMORA_end_line(); /* a line a stop left open keeps what it saved */
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  iStatus = commit_batch(true);
  if (iStatus != 0) return iStatus;
  close_batch();
  write_held(true);
  return 0;
}

/* ---- a stop within a data line ---- */

void QOR_UPL_batch_note_message(const char *pszText) {
  if (sBatch.iLineInProgress == 0 || pszText == nullptr) return;
  size_t iRoom = QOR_UPL_LINE_MESSAGES_SIZE - std::min(sBatch.sLineMessages.size(),
                                                       (size_t)QOR_UPL_LINE_MESSAGES_SIZE);
  sBatch.sLineMessages.append(pszText, strnlen(pszText, iRoom));
  if (pszText[std::strspn(pszText, " \t\r\n")] != '\0') sBatch.sLastMessage = pszText;
}

void QOR_UPL_batch_note_error(const char *pszText) {
  if (sBatch.iLineInProgress == 0 || pszText == nullptr) return;
  if (sBatch.vLineErrors.size() >= QOR_UPL_MAX_MESSAGES) return;
  sBatch.vLineErrors.emplace_back(pszText, strnlen(pszText, QOR_UPL_ERROR_TEXT_SIZE - 1));
}

/* The words of a message on one line: every run of blanks and line ends
** made one blank, cut at iMax characters. */
static std::string one_line(const std::string &sText, size_t iMax) {
  std::string sLine;
  for (char c : sText) {
    bool bBlank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (bBlank && (sLine.empty() || sLine.back() == ' ')) continue;
    sLine += bBlank ? ' ' : c;
  }
  while (!sLine.empty() && sLine.back() == ' ') sLine.pop_back();
  if (sLine.size() > iMax) sLine.resize(iMax);
  return sLine;
}

/* Writes the messages again, in pieces that the message buffer holds. */
static void write_messages(const std::string &sMessages) {
  for (size_t i = 0; i < sMessages.size(); i += QOR_UPL_MSG_SIZE - 1) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s", sMessages.substr(i, QOR_UPL_MSG_SIZE - 1).c_str());
    write_msg();
  }
}

int QOR_UPL_batch_stop_line(void) {
  int iStopped = sBatch.iLineInProgress;
  if (iStopped == 0) return 0;
  sBatch.iLineInProgress = 0;
  std::string sMessages, sWhy;
  sMessages.swap(sBatch.sLineMessages);
  std::vector<std::string> vLineErrors;
  vLineErrors.swap(sBatch.vLineErrors);
  if (!sBatch.sLastMessage.empty()) sWhy = " (" + one_line(sBatch.sLastMessage, 300) + ")";
  QOR_TRACE("The run stops within data line %d\n", iStopped);
  if (VELMORA_undo_line() != 0) {
    /* no line transaction: what the line saved stays, and it is shown as
    ** it is, with the stop as its error */
    QOR_UPL_commit_lines();
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The run stopped while this line was handled%s: it was not finished",
                  sWhy.c_str());
    QOR_UPL_store_error(gszErrorText);
    QOR_UPL_write_line_errors();
    QOR_UPL_end_held_lines();
    write_messages(sMessages);
    return 1;
  }
  /* undone: the stopped line and the lines of its group before it */
  int iFirst = sBatch.iGroupFirstLine > 0 && sBatch.iGroupFirstLine < iStopped
                   ? sBatch.iGroupFirstLine
                   : iStopped;
  std::vector<batch_line_t> vUndone;
  for (const batch_line_t &blLine : sBatch.vLines)
    if (blLine.iLineNumber >= iFirst && blLine.iLineNumber <= iStopped) vUndone.push_back(blLine);
  bool bDropped = sBatch.bHolding;
  int iRepeated = giLineRepeated;
  note_unstored_from(iFirst);
  drop_lines(iFirst, iStopped);
  QOR_UPL_set_line_group_open(false);
  QOR_UPL_commit_lines(); /* the lines before them */
  /* the lines a mode held end first: the rows and the repeat file keep
  ** the order of the input */
  QOR_UPL_end_held_lines();
  for (const batch_line_t &blLine : vUndone) {
    if (blLine.iLineNumber == iStopped) {
      std::snprintf(gszErrorText, sizeof gszErrorText,
                    "The run stopped while this line was handled%s: nothing of it was stored",
                    sWhy.c_str());
    } else {
      std::snprintf(gszErrorText, sizeof gszErrorText,
                    "The run stopped at data line %d, of this line's group: nothing of this "
                    "line was stored",
                    iStopped);
    }
    /* a line whose output was not held has its repeat copy already; the
    ** errors the stopped line recorded went with its dropped rows: its row
    ** shows them again, so that the log says why before the stop */
    const bool bStopped = blLine.iLineNumber == iStopped;
    write_unstored_row(blLine, 0, gszErrorText, !bDropped && bStopped ? iRepeated : 0,
                       bDropped && bStopped ? vLineErrors : std::vector<std::string>{});
  }
  write_messages(sMessages);
  return 1;
}

/* ---- lines held by a mode ---- */

/* The ends registered, in the order of registration; a slot is empty
** (null) once its end has run. */
#define QOR_UPL_HELD_LINE_ENDS 4
static QOR_UPL_held_lines_end_t sapfnHeldLinesEnds[QOR_UPL_HELD_LINE_ENDS];

void QOR_UPL_hold_lines_until_end(QOR_UPL_held_lines_end_t pfnEnd) {
  for (QOR_UPL_held_lines_end_t &pfnSlot : sapfnHeldLinesEnds) {
    if (pfnSlot == pfnEnd) return;
    if (pfnSlot == nullptr) {
      pfnSlot = pfnEnd;
      return;
    }
  }
  QOR_TRACE("%s\n", "No room to register the end of a mode's held lines");
}

/* Each end is taken out of its slot before it runs: a stop within it
** does not run it a second time. The copies that waited for the held
** lines follow them. */
void QOR_UPL_end_held_lines(void) {
  for (QOR_UPL_held_lines_end_t &pfnSlot : sapfnHeldLinesEnds) {
    QOR_UPL_held_lines_end_t pfnEnd = pfnSlot;
    pfnSlot = nullptr;
    if (pfnEnd != nullptr) pfnEnd(siFirstUnstoredLine);
  }
  QOR_UPL_end_waiting_copies(siFirstUnstoredLine);
}

int QOR_UPL_batch_line_in_progress(void) { return sBatch.iLineInProgress; }

int QOR_UPL_first_line_not_stored(void) {
  int iFirst = sBatch.vLines.empty() ? giLineCount + 1 : sBatch.vLines.front().iLineNumber;
  if (siFirstUnstoredLine != 0 && siFirstUnstoredLine < iFirst) iFirst = siFirstUnstoredLine;
  return iFirst;
}

/* ---- the line group ---- */

/* The line transaction is open and carries on into the next data line. */
static bool sbLineGroupOpen = false;

bool QOR_UPL_line_group_is_open(void) { return sbLineGroupOpen; }

void QOR_UPL_set_line_group_open(bool bOpen) { sbLineGroupOpen = bOpen; }

void QOR_UPL_batch_reset_run_state(void) {
  siFirstUnstoredLine = 0;
  QOR_UPL_reset_waiting_copies();
  for (QOR_UPL_held_lines_end_t &pfnSlot : sapfnHeldLinesEnds) pfnSlot = nullptr;
  sbLineGroupOpen = false;
}

/* A line group whose transaction could not be committed: nothing of its
** lines was stored, nor of the line being handled, which was to start the
** next group. The lines before the group are stored; each of these lines
** gets its own row saying so, with its error and repeat copy, before every
** line not yet read, and the run stops. */
[[noreturn]] static void stop_on_unstored_group(int iStatus) {
  std::vector<batch_line_t> vUnstored;
  for (const batch_line_t &blLine : sBatch.vLines)
    if (blLine.iLineNumber >= sBatch.iGroupFirstLine) vUnstored.push_back(blLine);
  /* a mode's held lines among them get nothing more: their rows follow */
  if (!vUnstored.empty()) note_unstored_from(vUnstored.front().iLineNumber);
  sBatch.iLineInProgress = 0; /* its row follows */
  drop_lines(sBatch.iGroupFirstLine, giLineCount);
  QOR_UPL_commit_lines();
  for (const batch_line_t &blLine : vUnstored) write_unstored_row(blLine, iStatus);
  std::snprintf(
      gszMsg, sizeof gszMsg,
      "\n** ERROR: The changes of data lines %d to %d could not be stored!  Stopping!\n\n",
      vUnstored.empty() ? giLineCount : vUnstored.front().iLineNumber,
      vUnstored.empty() ? giLineCount : vUnstored.back().iLineNumber);
  write_msg();
  stop_unstored();
}

void QOR_UPL_end_line_group(int iReopen) {
  if (!sbLineGroupOpen) return;
  sbLineGroupOpen = false;
  int iStatus = VELMORA_end_line();
  if (iStatus != 0) stop_on_unstored_group(iStatus);
  QOR_UPL_batch_end_group();
  if (!iReopen) return;
  iStatus = VELMORA_begin_line();
  if (iStatus != 0) {
    EMH_clear_last_error(iStatus); /* tolerated: each save commits alone */
    return;
  }
  sbLineGroupOpen = true;
}
