/*
** String copies over the platform allocator and the plain string functions
** that work in place.
*/
#include "qor_lib_strings.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "velmora/mem.h"

const char *qor_text_or_empty(const char *pszText) { return pszText != nullptr ? pszText : ""; }

const char *qor_text_or_null(const char *pszText) { return pszText != nullptr ? pszText : "NULL"; }

bool qor_is_empty(const char *pszText) { return pszText == nullptr || *pszText == '\0'; }

int qor_leading_int(const char *pszText) {
  long lValue = std::strtol(pszText, nullptr, 10);
  if (lValue > INT_MAX) return INT_MAX;
  if (lValue < INT_MIN) return INT_MIN;
  return (int)lValue;
}

const char *qor_path_file_name(const char *pszPath) {
  if (pszPath == nullptr) return "";
  const char *pszName = pszPath;
  for (const char *p = pszPath; *p != '\0'; p++) {
    if (*p == '/' || *p == '\\') pszName = p + 1;
  }
  return pszName;
}

void qor_free_string_array(int iCount, char **ppszArray) {
  if (ppszArray == nullptr) return;
  for (int i = 0; i < iCount; i++) MEM_free(ppszArray[i]);
  MEM_free(ppszArray);
}

/* A block for a text of the given length and its terminator. The platform
** allocator takes 32-bit sizes; a longer text cannot be held, which ends the
** process as running out of memory does. */
static char *string_block(size_t uLength) {
  if (uLength >= (size_t)INT_MAX) {
    std::fputs("qor_lib: text too long for the platform allocator\n", stderr);
    std::abort();
  }
  return static_cast<char *>(MEM_alloc((int)uLength + 1));
}

char *qor_strdup(const char *pszText) {
  if (pszText == nullptr) pszText = "";
  size_t uLength = std::strlen(pszText);
  char *pszCopy = string_block(uLength);
  std::memcpy(pszCopy, pszText, uLength + 1);
  return pszCopy;
}

/* The block has n + 1 bytes, so a caller may fill it up to n characters. */
void qor_copy_text(char *pszBuffer, size_t uSize, const char *pszText) {
  if (pszBuffer == nullptr || uSize == 0) return;
  if (pszText == nullptr) pszText = "";
  size_t uLength = strnlen(pszText, uSize - 1);
  std::memmove(pszBuffer, pszText, uLength);
  pszBuffer[uLength] = '\0';
}

void qor_join_texts(char *pszBuffer, size_t uSize, std::initializer_list<const char *> texts) {
  if (pszBuffer == nullptr || uSize == 0) return;
  size_t uAt = 0;
  for (const char *pszText : texts) {
    if (pszText == nullptr) continue;
    size_t uLength = strnlen(pszText, uSize - 1 - uAt);
    std::memcpy(pszBuffer + uAt, pszText, uLength);
    uAt += uLength;
  }
  pszBuffer[uAt] = '\0';
}

char *qor_strndup(const char *pszText, int n) {
  if (pszText == nullptr || n <= 0) return qor_strdup("");
  size_t uLength = strnlen(pszText, (size_t)n);
  char *pszCopy = string_block((size_t)n);
  std::memcpy(pszCopy, pszText, uLength);
  pszCopy[uLength] = '\0';
  return pszCopy;
}

char *qor_strcat_new(const char *pszA, const char *pszB) { return qor_strncat_new(pszA, pszB, INT_MAX); }

char *qor_strncat_new(const char *pszA, const char *pszB, int n) {
  if (pszA == nullptr) pszA = "";
  if (pszB == nullptr || n < 0) pszB = "";
  size_t uLengthA = std::strlen(pszA);
  size_t uLengthB = strnlen(pszB, (size_t)(n < 0 ? 0 : n));
  char *pszNew = string_block(uLengthA + uLengthB);
  std::memcpy(pszNew, pszA, uLengthA);
  std::memcpy(pszNew + uLengthA, pszB, uLengthB);
  pszNew[uLengthA + uLengthB] = '\0';
  return pszNew;
}

void *qor_alloc(int iSize) { return MEM_alloc(iSize); }

void *qor_realloc(void *pBlock, int iSize) { return MEM_realloc(pBlock, iSize); }

void qor_free(void *pBlock) { MEM_free(pBlock); }

static bool is_trailing_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

/* A carriage return is not removed: it is data to this function. */
int QOR_STR_trim_right(char *pszText) {
  int iLast = (int)std::strlen(pszText) - 1;
  while (iLast >= 0 && is_trailing_blank(pszText[iLast])) iLast--;
  if (pszText[iLast + 1] != '\0') pszText[iLast + 1] = '\0';
  return iLast;
}

void QOR_STR_to_upper(char *pszText) {
  if (pszText == nullptr) return;
  for (char *p = pszText; *p != '\0'; p++) *p = (char)std::toupper((unsigned char)*p);
}

void QOR_STR_to_lower(char *pszText) {
  if (pszText == nullptr) return;
  for (char *p = pszText; *p != '\0'; p++) *p = (char)std::tolower((unsigned char)*p);
}

int QOR_STR_replace_char(const char *pszText, const char *pszFrom, const char *pszTo, char *pszOut) {
  if (pszText == nullptr || pszOut == nullptr) return 0;
  char cFrom = pszFrom != nullptr ? pszFrom[0] : '\0';
  char cTo = pszTo != nullptr ? pszTo[0] : '\0';
  int iReplaced = 0;
  size_t i = 0;
  for (; pszText[i] != '\0'; i++) {
    if (pszText[i] == cFrom) {
      pszOut[i] = cTo;
      iReplaced++;
    } else {
      pszOut[i] = pszText[i];
    }
  }
  pszOut[i] = '\0';
  return iReplaced;
}

/* Leading blanks and tabs are skipped, not removed; a leading newline is
** kept. */
char *QOR_STR_trim(char *pszText) {
  if (pszText == nullptr) return nullptr;
  QOR_STR_trim_right(pszText);
  while (*pszText == ' ' || *pszText == '\t') pszText++;
  return pszText;
}

/* The text an exhausted cursor rests on; never written. */
static char s_szEndOfTokens[1] = {'\0'};

/* A separator of several characters is skipped whole, so that the next
** token starts after it. An empty separator is never found. */
char *QOR_STR_next_token(char **ppszCursor, const char *pszSeparator) {
  char *pszToken = *ppszCursor;
  if (pszToken == nullptr) pszToken = s_szEndOfTokens;
  char *pszFound = nullptr;
  if (pszSeparator != nullptr && *pszSeparator != '\0') pszFound = std::strstr(pszToken, pszSeparator);
  if (pszFound != nullptr) {
    *pszFound = '\0';
    *ppszCursor = pszFound + std::strlen(pszSeparator);
  } else {
    *ppszCursor = s_szEndOfTokens;
  }
  if (pszToken == s_szEndOfTokens) return pszToken;
  return QOR_STR_trim(pszToken);
}
