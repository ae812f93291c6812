/*
** The state of the data file that the whole run shares, and the data
** file's reader.
*/
#include "qor_upl_data_file.h"

#include <cstdio>
#include <cstring>

#include "qor_upl_arg_values.h"
#include "qor_upl_errors.h"

char gszLine[QOR_UPL_LINE_SIZE] = "";
char gszDataLineAsRead[QOR_UPL_LINE_SIZE] = "";
int giLineCount = 0;
int giDataLineCount = 0;
int giHeaderFound = 0;
int giHeaderParsed = 0;
char *gpszLineFolderName = nullptr;
char gszFieldSeparator[2] = "";
char gszValidationHeader[QOR_UPL_LINE_SIZE] = "";
long gclkProgramStartClock = 0;
long gclkDataStartClock = 0;

const char QOR_UPL_END_OF_FILE_MARKER[12] = "END-OF-FILE";

/* The data file's reader; the main loop resets it when it starts. */
static QOR_UPL_line_reader_t srdInput;

QOR_UPL_line_reader_t *QOR_UPL_input_reader(void) { return &srdInput; }

/* The first character of the line after leading blanks and tabs. */
char QOR_UPL_first_character(const char *pszLine) {
  while (*pszLine == ' ' || *pszLine == '\t') pszLine++;
  return *pszLine;
}

/* Copies every data line not yet read into the repeat file, as read: the
** lines a stopped run never handled, so that feeding the repeat file back
** finishes the job. Empty, comment and header lines are no data lines, and
** END-OF-FILE ends the data. */
void QOR_UPL_repeat_unread_lines(void) {
  if (giRepFile != 1 || gfpRepeat == nullptr || gfpInput == nullptr) return;
  int iRead;
  while ((iRead = QOR_UPL_read_line(gfpInput, gszLine, sizeof gszLine, &srdInput)) !=
         QOR_UPL_LINE_NONE) {
    giLineCount++;
    if (std::strncmp(gszLine, QOR_UPL_END_OF_FILE_MARKER, sizeof QOR_UPL_END_OF_FILE_MARKER - 1) ==
        0)
      break;
    char cFirst = QOR_UPL_first_character(gszLine);
    bool bData =
        cFirst != '\0' && cFirst != '\n' && cFirst != '\r' && cFirst != '#' && cFirst != '!';
    size_t iLength = srdInput.iLength;
    if (iRead != QOR_UPL_LINE_TOO_LONG) {
      while (iLength > 0 && (gszLine[iLength - 1] == '\n' || gszLine[iLength - 1] == '\r'))
        iLength--;
    }
    if (bData) std::fwrite(gszLine, 1, iLength, gfpRepeat);
    if (iRead == QOR_UPL_LINE_TOO_LONG) {
      QOR_UPL_finish_long_line(gfpInput, bData ? gfpRepeat : nullptr, &srdInput);
    }
    if (bData) {
      std::fputc('\n', gfpRepeat);
      giRepeatLineCount++;
    }
  }
}
