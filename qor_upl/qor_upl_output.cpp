/*
** Output lines and result rows.
**
** A store touches only the fixed 1,024-byte column, and a row is formatted
** once into a fixed buffer and written from there: nothing is allocated
** per store or per row. Every text that goes into a column or a row is cut
** at the buffer's size, so nothing is ever written beyond it.
*/
#include "qor_upl_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_batch.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_result_files.h"
#include "qor_upl_status_words.h"

QOR_LST_ptr_list_t gplOutputLines = {0, 0, nullptr};
int giCurrentOutputLine = 0;
int giOutputLineCount = 0;
QOR_UPL_output_line_t *gpolOutputLine = nullptr;
char *gpszOutputColumns[QOR_UPL_COLUMN_COUNT] = {nullptr};
int *gpiLineErrorCount = nullptr;
int *gpiLineWarningCount = nullptr;
char *gpaszErrorMessages[QOR_UPL_MAX_MESSAGES] = {nullptr};
char *gpaszWarningMessages[QOR_UPL_MAX_MESSAGES] = {nullptr};
char *gpaszErrorMessagesCSV[QOR_UPL_MAX_MESSAGES] = {nullptr};
int giDisableStoreValue = 0;
char gszLastStoredValue[QOR_UPL_COLUMN_SIZE] = "";

int giOutputDisabled = 0;
int giIndentResetOnNewLine = 1;
int giOutputRowCount = 1;
char gszLastRowObjName[QOR_UPL_COLUMN_SIZE] = "";

/* The data-file line number of the last row written; 0 before the first. */
static int siLastRowLineNumber = 0;

/* The start-up line: where errors recorded before output line 0 is made
** current land (a failed login). */
static QOR_UPL_output_line_t sStartupLine;

/* The function's own holder of QOR_UPL_write_line_store. */
static char **sppszStoredValues = nullptr;

/* Points every current-line reference at the record. */
static void point_at_line(QOR_UPL_output_line_t *polLine) {
  gpolOutputLine = polLine;
  for (int i = 0; i < QOR_UPL_COLUMN_COUNT; i++) gpszOutputColumns[i] = polLine->aszColumns[i];
  gpiLineErrorCount = &polLine->iErrorCount;
  gpiLineWarningCount = &polLine->iWarningCount;
  for (int i = 0; i < QOR_UPL_MAX_MESSAGES; i++) {
    gpaszErrorMessages[i] = polLine->aszErrorMessages[i];
    gpaszWarningMessages[i] = polLine->aszWarningMessages[i];
    gpaszErrorMessagesCSV[i] = polLine->aszErrorMessagesCSV[i];
  }
}

void QOR_UPL_init_output_lines(void) {
  if (gplOutputLines.list != nullptr) QOR_LST_ptr_free(&gplOutputLines);
  giCurrentOutputLine = 0;
  giOutputLineCount = 0;
  siLastRowLineNumber = 0;
  std::memset(&sStartupLine, 0, sizeof sStartupLine);
  point_at_line(&sStartupLine);
}

/* The references are valid from the start of the process. */
[[maybe_unused]] static const int siStartupSet = (QOR_UPL_init_output_lines(), 1);

void QOR_UPL_set_output_line(int n) {
  QOR_TRACE("QOR_UPL_set_output_line( %d )\n", n);
  if (n < 0 || n > gplOutputLines.count) {
    QOR_TRACE("QOR_UPL_set_output_line: no line [%d] to make current (lines = %d)\n", n,
              gplOutputLines.count);
    return;
  }
  giCurrentOutputLine = n;
  if (n == 0 && gplOutputLines.count == 0) {
    QOR_LST_ptr_init(&gplOutputLines, (int)sizeof(QOR_UPL_output_line_t));
  }
  QOR_UPL_output_line_t *polLines;
  if (gplOutputLines.count < n + 1) {
    QOR_LST_ptr_add(&gplOutputLines);
    polLines = static_cast<QOR_UPL_output_line_t *>(gplOutputLines.list);
    std::memset(&polLines[n], 0, sizeof polLines[n]);
  }
  if (giOutputLineCount < n + 1) {
    giOutputLineCount++;
    QOR_TRACE("giOutputLineCount = [%d]\n", giOutputLineCount);
  }
  polLines = static_cast<QOR_UPL_output_line_t *>(gplOutputLines.list);
  point_at_line(&polLines[n]);
}

/* Appends the text to the column, cut at the column's size. */
static void append_to_column(char *pszColumn, const char *pszText) {
  size_t iUsed = strnlen(pszColumn, QOR_UPL_COLUMN_SIZE - 1);
  size_t iRoom = QOR_UPL_COLUMN_SIZE - 1 - iUsed;
  size_t iText = strnlen(pszText, iRoom);
  std::memcpy(pszColumn + iUsed, pszText, iText);
  pszColumn[iUsed + iText] = '\0';
}

/* Puts the text in front of the column's content, cut at the column's size. */
static void insert_into_column(char *pszColumn, const char *pszText) {
  char szOld[QOR_UPL_COLUMN_SIZE];
  qor_copy_text(szOld, sizeof szOld, pszColumn);
  qor_copy_text(pszColumn, QOR_UPL_COLUMN_SIZE, pszText);
  append_to_column(pszColumn, szOld);
}

void QOR_UPL_store_column(int iColumn, const char *pszText, int iKind) {
  if (pszText == nullptr) pszText = "";
  qor_copy_text(gszLastStoredValue, sizeof gszLastStoredValue, pszText);
  if (giDisableStoreValue) {
    QOR_TRACE("STORE DISABLED: Col [%d] = [%s]\n", iColumn, pszText);
    return;
  }
  if (iColumn < 0 || iColumn >= QOR_UPL_COLUMN_COUNT || gpszOutputColumns[iColumn] == nullptr) {
    QOR_TRACE("STORE REFUSED: no column [%d]\n", iColumn);
    return;
  }
  QOR_TRACE("STORE LINE [%d] - ", giCurrentOutputLine);
  char *pszColumn = gpszOutputColumns[iColumn];
  switch (iKind) {
    case QOR_UPL_STORE_REPLACE:
      qor_copy_text(pszColumn, QOR_UPL_COLUMN_SIZE, pszText);
      QOR_TRACE("STORE NEW: Col [%d] = [%s]\n", iColumn, pszColumn);
      break;
    case QOR_UPL_STORE_IF_EMPTY:
      if (pszColumn[0] == '\0') {
        qor_copy_text(pszColumn, QOR_UPL_COLUMN_SIZE, pszText);
        QOR_TRACE("STORE FROM NULL: Col [%d] = [%s]\n", iColumn, pszColumn);
      }
      break;
    case QOR_UPL_STORE_LIST:
      if (pszColumn[0] != '\0') append_to_column(pszColumn, ", ");
      append_to_column(pszColumn, pszText);
      QOR_TRACE("STORE ADD: Col [%d] = [%s]\n", iColumn, pszColumn);
      break;
    case QOR_UPL_STORE_INSERT:
      insert_into_column(pszColumn, pszText);
      QOR_TRACE("STORE INSERT: Col [%d] = [%s]\n", iColumn, pszColumn);
      break;
    default: /* kind 2, and any unknown kind */
      append_to_column(pszColumn, pszText);
      QOR_TRACE("STORE ADD: Col [%d] = [%s]\n", iColumn, pszColumn);
      break;
  }
}

/* Columns 5, 4, 0, 1, 2, 3 in this order, through the store: while storing
** is switched off, clearing does nothing either. Without trace lines the
** stores are done in place: each empties its column and the last stored
** value. */
void QOR_UPL_clear_line(void) {
  QOR_TRACE_ENTER("QOR_UPL_clear_line");
  static const int aiOrder[QOR_UPL_COLUMN_COUNT] = {5, 4, 0, 1, 2, 3};
  if (giTraceOn == 1) {
    for (int iColumn : aiOrder) QOR_UPL_store_column(iColumn, "", QOR_UPL_STORE_REPLACE);
  } else {
    gszLastStoredValue[0] = '\0';
    for (int iColumn = 0; iColumn < QOR_UPL_COLUMN_COUNT && !giDisableStoreValue; iColumn++)
      if (gpszOutputColumns[iColumn] != nullptr) gpszOutputColumns[iColumn][0] = '\0';
  }
  QOR_TRACE_LEAVE();
}

/* Whether the trace writes nothing at all: no trace lines, no function
** lines, no per-function switching that could turn them on. */
static bool trace_silent(void) { return giTraceOn != 1 && giTraceFunctions == 0 && giTraceLists == 0; }

/* With the trace silent, what the clear and the stores of a restore leave
** is made in place, without either: every column the line has holds its
** value (none while storing is switched off), and the last stored value is
** the last column's. */
static void restore_columns_in_place(char *const *ppszValuesHeld) {
  const char *pszLast = "";
  for (int i = 0; i < QOR_UPL_COLUMN_COUNT; i++) {
    pszLast = ppszValuesHeld[i] != nullptr ? ppszValuesHeld[i] : "";
    if (!giDisableStoreValue && gpszOutputColumns[i] != nullptr)
      qor_copy_text(gpszOutputColumns[i], QOR_UPL_COLUMN_SIZE, pszLast);
  }
  qor_copy_text(gszLastStoredValue, sizeof gszLastStoredValue, pszLast);
}

void QOR_UPL_free_line_store(char ***ppszValues) {
  /* the texts live in the holder's block */
  if (*ppszValues != nullptr) QOR_FREE(*ppszValues);
  *ppszValues = nullptr;
}

void QOR_UPL_write_line_store(char ***ppszValues, int iStore) {
  QOR_TRACE_ENTER("QOR_UPL_write_line_store");
  if (iStore != 0) {
    QOR_TRACE("Storing output values...\n");
    /* the texts go into the holder's own block, after its pointers: one
    ** allocation a row set aside (each column is under QOR_UPL_COLUMN_SIZE) */
    size_t aiBytes[QOR_UPL_COLUMN_COUNT];
    size_t iTotal = QOR_UPL_COLUMN_COUNT * sizeof(char *);
    for (int i = 0; i < QOR_UPL_COLUMN_COUNT; i++) {
      aiBytes[i] = gpszOutputColumns[i] != nullptr ? std::strlen(gpszOutputColumns[i]) + 1 : 1;
      iTotal += aiBytes[i];
    }
    char **ppszHolder = static_cast<char **>(qor_alloc((int)iTotal));
    char *pszText = reinterpret_cast<char *>(ppszHolder + QOR_UPL_COLUMN_COUNT);
    for (int i = 0; i < QOR_UPL_COLUMN_COUNT; i++) {
      const char *pszColumn = gpszOutputColumns[i] != nullptr ? gpszOutputColumns[i] : "";
      QOR_TRACE("Store [%d] = [%s]\n", i, pszColumn);
      std::memcpy(pszText, pszColumn, aiBytes[i]);
      ppszHolder[i] = pszText;
      pszText += aiBytes[i];
    }
    QOR_UPL_clear_line();
    if (ppszValues != nullptr) {
      QOR_TRACE("Using supplied array.\n");
      *ppszValues = ppszHolder;
    } else {
      QOR_TRACE("Using own stored array.\n");
      QOR_UPL_free_line_store(&sppszStoredValues);
      sppszStoredValues = ppszHolder;
    }
    QOR_TRACE_LEAVE();
    return;
  }

  QOR_TRACE("Re-storing output values...\n");
  char ***pppszHolder = &sppszStoredValues;
  if (ppszValues != nullptr) {
    QOR_TRACE("Using supplied array.\n");
    pppszHolder = ppszValues;
  } else {
    QOR_TRACE("Using own stored array.\n");
  }
  if (*pppszHolder == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_write_line_store( Nothing to restore! )");
    return;
  }
  char **ppszValuesHeld = *pppszHolder;
  bool bInPlace = trace_silent();
  if (bInPlace) restore_columns_in_place(ppszValuesHeld);
  else QOR_UPL_clear_line();
  for (int i = 0; i < QOR_UPL_COLUMN_COUNT && !bInPlace; i++)
    QOR_UPL_store_column(i, ppszValuesHeld[i] != nullptr ? ppszValuesHeld[i] : "",
                         QOR_UPL_STORE_REPLACE);
  QOR_UPL_free_line_store(pppszHolder);
  QOR_TRACE_LEAVE();
}

/* Writes one line of the console format to standard output, the output
** log, the field report and the trace. A line that fits a row's buffer
** goes out with its line end in one write to each. */
static void write_console_line(const char *pszText) {
  size_t iLength = std::strlen(pszText);
  char szLine[QOR_UPL_ROW_SIZE + 1];
  bool bJoined = iLength < QOR_UPL_ROW_SIZE;
  if (bJoined) {
    std::memcpy(szLine, pszText, iLength);
    szLine[iLength] = '\n';
  }
  FILE *afpOutputs[] = {QOR_UPL_console(), giLogOpen == 1 ? gfpLog : nullptr, gfpValidation};
  for (FILE *fp : afpOutputs) {
    if (fp == nullptr) continue;
    if (bJoined) {
      std::fwrite(szLine, 1, iLength + 1, fp);
      continue;
    }
    std::fwrite(pszText, 1, iLength, fp);
    std::fputc('\n', fp);
  }
  QOR_TRACE("[MSG] %s\n", pszText);
}

/* The heading row and the rule of "=" before the first row of the run. */
static void write_table_heading(void) {
  char szText[QOR_UPL_ROW_SIZE];
  const int *w = giOutputColSizes;
  std::snprintf(szText, sizeof szText, "%-*s%-*s %-*s %-*s %-*s - %s", w[5], "Line", w[4], "Action",
                w[0], "Obj Type", w[1], "Obj Name", w[2], "Status", "Notes");
  write_console_line(szText);
  long lRule = (long)w[4] + w[5] + w[0] + w[1] + w[2] + 12;
  if (lRule < 0) lRule = 0;
  if (lRule > (long)sizeof szText - 1) lRule = (long)sizeof szText - 1;
  std::memset(szText, '=', (size_t)lRule);
  szText[lRule] = '\0';
  write_console_line(szText);
  QOR_UPL_write_result_files_heading();
}

/* With QOR_UPL_ROW_WORDS naming a file, each row's data-line number and
** its status and notes columns, as the status-word reader sees them, are
** appended to it: "<line> <status length> <notes length>\n", the two
** columns' bytes and "\n". Tests read it to hold every row to the status
** table without switching on a result file that shows in the settings. */
static void record_row_words(void) {
  static FILE *sfpRowWords = nullptr;
  static bool sbTried = false;
  if (!sbTried) {
    sbTried = true;
    const char *pszPath = std::getenv("QOR_UPL_ROW_WORDS");
    if (pszPath != nullptr && pszPath[0] != '\0') sfpRowWords = std::fopen(pszPath, "a");
  }
  if (sfpRowWords == nullptr) return;
  const char *pszStatus = gpszOutputColumns[QOR_UPL_COL_STATUS];
  const char *pszNotes = gpszOutputColumns[QOR_UPL_COL_NOTES];
  std::fprintf(sfpRowWords, "%d %zu %zu\n%s%s\n", giLineCount, std::strlen(pszStatus),
               std::strlen(pszNotes), pszStatus, pszNotes);
  std::fflush(sfpRowWords);
}

/* A row whose outcome is a "not done" word makes its data line an error
** that names the word, and so a repeat line, unless the line has an error
** already (see qor_upl_status_words.h). */
static void account_for_row_outcome(void) {
  char szWord[QOR_UPL_MESSAGE_SIZE / 2];
  int iNotDone =
      QOR_UPL_row_not_done_word(gpszOutputColumns[QOR_UPL_COL_STATUS],
                                gpszOutputColumns[QOR_UPL_COL_NOTES], szWord, sizeof szWord);
  if (!iNotDone || gszLine[0] == '\0') return;
  if (giLineRepeated != 0 || *gpiLineErrorCount != 0) return;
  char szError[QOR_UPL_MESSAGE_SIZE];
  std::snprintf(szError, sizeof szError, "%s: the line's request was not carried out", szWord);
  QOR_UPL_store_error(szError);
}

/* Puts 2 x indent blanks in front of a column, within its size. */
static void indent_column(char *pszColumn, int iIndent) {
  if (iIndent <= 0) return;
  char szBlanks[QOR_UPL_COLUMN_SIZE];
  long lBlanks = 2L * iIndent;
  if (lBlanks > QOR_UPL_COLUMN_SIZE - 1) lBlanks = QOR_UPL_COLUMN_SIZE - 1;
  std::memset(szBlanks, ' ', (size_t)lBlanks);
  szBlanks[lBlanks] = '\0';
  insert_into_column(pszColumn, szBlanks);
}

/* A row being built in a fixed buffer: what does not fit is cut, as
** snprintf cuts. */
typedef struct row_builder_s {
  char *pszRow;
  size_t iSize; /* of the buffer, its end included */
  size_t iAt;
} row_builder_t;

static void row_put(row_builder_t *prb, const char *pszText, size_t iLength) {
  size_t iRoom = prb->iSize - 1 - prb->iAt;
  if (iLength > iRoom) iLength = iRoom;
  std::memcpy(prb->pszRow + prb->iAt, pszText, iLength);
  prb->iAt += iLength;
}

static void row_put_blanks(row_builder_t *prb, char cBlank, long lCount) {
  size_t iRoom = prb->iSize - 1 - prb->iAt;
  size_t iCount = lCount <= 0 ? 0 : (size_t)lCount > iRoom ? iRoom : (size_t)lCount;
  std::memset(prb->pszRow + prb->iAt, cBlank, iCount);
  prb->iAt += iCount;
}

/* The text in a field of the width, left-justified ("%-*s"; a negative
** width counts as its size). */
static void row_put_field(row_builder_t *prb, const char *pszText, int iWidth) {
  size_t iLength = std::strlen(pszText);
  row_put(prb, pszText, iLength);
  row_put_blanks(prb, ' ', std::labs((long)iWidth) - (long)iLength);
}

/* A count in a field of the width ("%0*d"): zeros in front, or blanks
** after it when the width is negative. */
static void row_put_count(row_builder_t *prb, int iCount, int iWidth) {
  char szDigits[16];
  char *pszDigits = szDigits + sizeof szDigits;
  long lValue = std::labs((long)iCount);
  do {
    *--pszDigits = (char)('0' + lValue % 10);
    lValue /= 10;
  } while (lValue != 0);
  size_t iDigits = (size_t)(szDigits + sizeof szDigits - pszDigits);
  long lPad = std::labs((long)iWidth) - (long)iDigits - (iCount < 0 ? 1 : 0);
  if (iCount < 0) row_put(prb, "-", 1);
  if (iWidth >= 0) row_put_blanks(prb, '0', lPad);
  row_put(prb, pszDigits, iDigits);
  if (iWidth < 0) row_put_blanks(prb, ' ', lPad);
}

/* The row "<line>[<row>] <type> <name> <status> - <notes>" in the column
** widths, built piece by piece: the same text as the format
** "%s[%0*d] %-*s %-*s %-*s - %s", at a fraction of its cost per row. */
static void format_row(char szRow[QOR_UPL_ROW_SIZE], char **col, const int *w) {
  row_builder_t rb = {szRow, QOR_UPL_ROW_SIZE, 0};
  row_put(&rb, col[5], std::strlen(col[5]));
  row_put(&rb, "[", 1);
  row_put_count(&rb, giOutputRowCount, w[4] - 2);
  row_put(&rb, "] ", 2);
  row_put_field(&rb, col[0], w[0]);
  row_put(&rb, " ", 1);
  row_put_field(&rb, col[1], w[1]);
  row_put(&rb, " ", 1);
  row_put_field(&rb, col[2], w[2]);
  row_put(&rb, " - ", 3);
  row_put(&rb, col[3], std::strlen(col[3]));
  szRow[rb.iAt] = '\0';
}

void QOR_UPL_write_line(void) {
  QOR_TRACE_ENTER("QOR_UPL_write_line");
  if (giOutputDisabled != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_write_line(Output disabled)");
    return;
  }
  char **col = gpszOutputColumns;
  bool bBlank = col[0] == nullptr ||
                (col[0][0] == '\0' && col[1][0] == '\0' && col[2][0] == '\0' && col[3][0] == '\0');
  /* a blank row that carries the line's errors is written, so that they
  ** are not lost with it */
  if (bBlank && col[0] != nullptr && *gpiLineErrorCount != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(Line)", QOR_UPL_STORE_REPLACE);
    bBlank = false;
  }
  if (bBlank) {
    QOR_TRACE("Blank output line: nothing written.\n");
    QOR_TRACE_LEAVE("QOR_UPL_write_line(Blank line)");
    return;
  }
  record_row_words();
  account_for_row_outcome();
  if (siLastRowLineNumber == 0) write_table_heading();

  const int *w = giOutputColSizes;
  if (giLineCount != siLastRowLineNumber) {
    row_builder_t rbLine = {col[5], QOR_UPL_COLUMN_SIZE, 0}; /* "(%0*d)" */
    row_put(&rbLine, "(", 1);
    row_put_count(&rbLine, giLineCount, w[5] - 2);
    row_put(&rbLine, ")", 1);
    col[5][rbLine.iAt] = '\0';
    if (giIndentResetOnNewLine != 0) {
      gpolOutputLine->iIndent = 0;
      QOR_TRACE("Output Line Indent RESET!\n");
    }
  } else {
    int iBlanks = w[5] < 0 ? 0 : w[5] > QOR_UPL_COLUMN_SIZE - 1 ? QOR_UPL_COLUMN_SIZE - 1 : w[5];
    std::memset(col[5], ' ', (size_t)iBlanks);
    col[5][iBlanks] = '\0';
  }

  char szSuffix[64];
  if (*gpiLineErrorCount != 0) {
    std::snprintf(szSuffix, sizeof szSuffix, " (Errno %d)", giErrorCount);
    append_to_column(col[3], szSuffix);
  }
  if (*gpiLineWarningCount != 0) {
    std::snprintf(szSuffix, sizeof szSuffix, " (Warning %d)", giWarningCount);
    append_to_column(col[3], szSuffix);
  }
  indent_column(col[0], gpolOutputLine->iIndent);
  indent_column(col[1], gpolOutputLine->iIndent);

  char szRow[QOR_UPL_ROW_SIZE];
  format_row(szRow, col, w);
  QOR_UPL_write_result_files_row(col[5], w[4] - 2, giOutputRowCount, col[0], col[1], col[2],
                                 col[3]);
  giOutputRowCount++;
  write_console_line(szRow);

  siLastRowLineNumber = giLineCount;
  qor_copy_text(gszLastRowObjName, sizeof gszLastRowObjName, col[1]);
  QOR_UPL_clear_line();
  QOR_UPL_write_line_errors();
  QOR_TRACE_LEAVE();
}

void QOR_UPL_write_update_undone_row(const char *pszType, const char *pszName) {
  if (pszType != nullptr) QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszType, QOR_UPL_STORE_REPLACE);
  if (pszName != nullptr) QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "UPDATE UNDONE", QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
}

int QOR_UPL_last_row_line(void) { return siLastRowLineNumber; }

void QOR_UPL_set_last_row_line(int iLineNumber) { siLastRowLineNumber = iLineNumber; }

int QOR_UPL_line_has_row(void) { return giLineCount != 0 && siLastRowLineNumber == giLineCount; }

int QOR_UPL_line_unaccounted(void) {
  return giOutputDisabled == 0 && !QOR_UPL_line_has_row() && giLineRepeated == 0 &&
         *gpiLineErrorCount == 0;
}

void QOR_UPL_new_output_line(void) {
  QOR_TRACE_ENTER("QOR_UPL_new_output_line");
  QOR_UPL_set_output_line(0);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_write_stored_lines(void) {
  QOR_TRACE_ENTER("QOR_UPL_write_stored_lines");
  int iCount = giOutputLineCount;
  QOR_TRACE("There are [%d] output lines to write.\n", iCount);
  for (int n = 0; n < iCount; n++) {
    QOR_UPL_set_output_line(n);
    QOR_UPL_write_line();
  }
  QOR_TRACE_LEAVE();
}
