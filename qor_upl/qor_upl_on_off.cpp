/*
** The on and off words of option values.
*/
#include "qor_upl_on_off.h"

#include <strings.h>

#include <cstring>

/* True when the value, trimmed of blanks and compared without letter case,
** is one of the words: whole words only, so "O" or "|" matches nothing. */
static bool is_one_of_words(const char *pszValue, const char *const *apszWords, int iWordCount) {
  if (pszValue == nullptr) return false;
  while (*pszValue == ' ' || *pszValue == '\t') pszValue++;
  size_t iLength = std::strlen(pszValue);
  while (iLength > 0 && (pszValue[iLength - 1] == ' ' || pszValue[iLength - 1] == '\t')) iLength--;
  for (int i = 0; i < iWordCount; i++) {
    if (std::strlen(apszWords[i]) == iLength && strncasecmp(pszValue, apszWords[i], iLength) == 0)
      return true;
  }
  return false;
}

/* Found in "ON|YES|1": ON, YES, Y or 1. */
void QOR_UPL_is_on_value(const char *pszValue, int *piFlag) {
  static const char *const apszOnWords[] = {"ON", "YES", "Y", "1"};
  *piFlag = is_one_of_words(pszValue, apszOnWords, 4) ? 1 : 0;
}

/* Found in "OFF|NO|0": OFF, NO, N or 0; for the options that also switch off. */
void QOR_UPL_is_off_value(const char *pszValue, int *piFlag) {
  static const char *const apszOffWords[] = {"OFF", "NO", "N", "0"};
  *piFlag = is_one_of_words(pszValue, apszOffWords, 4) ? 1 : 0;
}
