/*
** Reading the lines of a text file of the run.
*/
#include "qor_upl_line_reader.h"

#include <cstring>

/* The UTF-8 byte-order mark some editors put before the first line. */
static const unsigned char UTF8_BOM[] = {0xEF, 0xBB, 0xBF};

/* Before the first line, at the very start of the file, takes a byte-order
** mark out of the file; anything else is left as it was. */
static void skip_byte_order_mark(FILE *fp, QOR_UPL_line_reader_t *pReader) {
  if (pReader->iStarted != 0) return;
  pReader->iStarted = 1;
  if (std::ftell(fp) != 0) return;
  int c = std::getc(fp);
  if (c == EOF) return;
  if ((unsigned char)c != UTF8_BOM[0]) {
    std::ungetc(c, fp);
    return;
  }
  unsigned char aBytes[2];
  size_t iGot = std::fread(aBytes, 1, 2, fp);
  if (iGot == 2 && aBytes[0] == UTF8_BOM[1] && aBytes[1] == UTF8_BOM[2]) return;
  /* Not a mark: read the file again from its start. */
  std::clearerr(fp);
  std::fseek(fp, 0, SEEK_SET);
}

int QOR_UPL_read_line(FILE *fp, char *pszLine, size_t iSize, QOR_UPL_line_reader_t *pReader) {
  skip_byte_order_mark(fp, pReader);
  size_t iLength = 0;
  int c = EOF;
  /* the program reads its files from one thread: no lock per character */
  while (iLength + 1 < iSize && (c = getc_unlocked(fp)) != EOF) {
    pszLine[iLength++] = (char)c;
    if (c == '\n') break;
  }
  pszLine[iLength] = '\0';
  pReader->iLength = iLength;
  if (iLength == 0) return QOR_UPL_LINE_NONE;
  int iWhole =
      std::memchr(pszLine, '\0', iLength) != nullptr ? QOR_UPL_LINE_HAS_NUL : QOR_UPL_LINE_WHOLE;
  if (c == '\n' || c == EOF) return iWhole;
  /* The buffer is full: the line fits when its line end comes next. */
  c = std::fgetc(fp);
  if (c == EOF || c == '\n') return iWhole;
  if (c == '\r') {
    int cNext = std::fgetc(fp);
    if (cNext == EOF || cNext == '\n') return iWhole;
    /* The carriage return is part of the rest of the line. */
    std::ungetc(cNext, fp);
    pReader->iPendingCarriageReturn = 1;
    return QOR_UPL_LINE_TOO_LONG;
  }
  std::ungetc(c, fp);
  return QOR_UPL_LINE_TOO_LONG;
}

/* Reads the rest of an over-long line, handing each character kept to
** put (a held carriage return is kept only when the line goes on after it). */
template <typename Put>
static void read_rest_of_line(FILE *fp, QOR_UPL_line_reader_t *pReader, Put put) {
  int iHeldCarriageReturn = pReader->iPendingCarriageReturn;
  pReader->iPendingCarriageReturn = 0;
  int c;
  while ((c = std::getc(fp)) != EOF && c != '\n') {
    if (iHeldCarriageReturn != 0) put('\r');
    iHeldCarriageReturn = c == '\r';
    if (iHeldCarriageReturn == 0) put(c);
  }
  if (c == EOF && iHeldCarriageReturn != 0) put('\r');
}

void QOR_UPL_finish_long_line(FILE *fp, FILE *fpCopy, QOR_UPL_line_reader_t *pReader) {
  read_rest_of_line(fp, pReader, [fpCopy](int c) {
    if (fpCopy != nullptr) std::fputc(c, fpCopy);
  });
}

void QOR_UPL_finish_long_line_into(FILE *fp, std::string *psCopy, QOR_UPL_line_reader_t *pReader) {
  read_rest_of_line(fp, pReader, [psCopy](int c) { psCopy->push_back((char)c); });
}
