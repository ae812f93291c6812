/*
** String arrays and text functions over the platform allocator: splitting,
** appending, joining, bracket values, pattern comparison, and the text
** utilities on string arrays (filter by identifier, substrings and fields,
** odometer increment, masks, error texts, substitution, arithmetic).
*/
#include "qor_lib_strings_itk.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "qor_trace.h"
#include "velmora/mem.h"

/* Appends a string (which the array takes over) by growing the block by
** exactly one slot. When the block cannot grow, the string is freed and the
** array and its count stay as they were. */
static void array_append(char ***pppszArray, int *piCount, char *pszString) {
  if ((size_t)*piCount + 1 > (size_t)INT_MAX / sizeof(char *)) {
    MEM_free(pszString);
    return;
  }
  int iSize = (int)((size_t)(*piCount + 1) * sizeof(char *));
  char **ppszGrown = static_cast<char **>(qor_realloc(*pppszArray, iSize));
  if (ppszGrown == nullptr) {
    MEM_free(pszString);
    return;
  }
  ppszGrown[*piCount] = pszString;
  *pppszArray = ppszGrown;
  (*piCount)++;
}

/* A separator of several characters is skipped whole; an empty one is never
** found, so the whole text is one field. */
void QOR_split_string(const char *pszInString, const char *pszSeparator, int *piCount, char ***pppszArray) {
  QOR_TRACE_ENTER("QOR_split_string");
  *piCount = 0;
  QOR_TRACE("InString = [%s], Seperator = [%s]\n", qor_text_or_null(pszInString), qor_text_or_null(pszSeparator));
  if (pszInString == nullptr || *pszInString == '\0') {
    QOR_TRACE("%s\n", "NULL input string - skipping");
    QOR_TRACE_LEAVE();
    return;
  }

  size_t uSeparatorLength = pszSeparator != nullptr ? std::strlen(pszSeparator) : 0;
  char **ppszArray = nullptr;
  int iCount = 0;
  const char *pszRest = pszInString;
  for (int iPass = 1;; iPass++) {
    QOR_TRACE("Count = [%d]: String being searched = [%s]\n", iPass, pszRest);
    const char *pszFound = uSeparatorLength > 0 ? std::strstr(pszRest, pszSeparator) : nullptr;
    char *pszField = nullptr;
    if (pszFound != nullptr) {
      int iLength = (int)(pszFound - pszRest);
      QOR_TRACE("Found seperator. Substring length = [%d]\n", iLength);
      pszField = qor_strndup(pszRest, iLength);
      pszRest = pszFound + uSeparatorLength;
    } else if (*pszRest != '\0') {
      pszField = qor_strdup(pszRest);
    }
    if (pszField != nullptr) {
      QOR_TRACE("Copied string = [%s]\n", pszField);
      array_append(&ppszArray, &iCount, pszField);
    }
    if (pszFound == nullptr) break;
  }
  *pppszArray = ppszArray;
  *piCount = iCount;
  QOR_TRACE_LEAVE();
}

/* With an end pointer the copy runs from start to end, both included; a
** negative span adds nothing. Without one an empty text adds nothing. */
void QOR_STR_ITK_array_add_string(char ***pppszArray, int *piCount, const char *pszStart, const char *pszEnd) {
  QOR_TRACE_ENTER("QOR_STR_ITK_array_add_string");
  QOR_TRACE("Current list count   = [%d]\n", *piCount);
  QOR_TRACE("String at start      = [%s]\n", qor_text_or_null(pszStart));
  QOR_TRACE("String at end        = [%s]\n", qor_text_or_null(pszEnd));
  if (pszStart == nullptr) {
    QOR_TRACE("%s\n", "Start string is NULL!");
    QOR_TRACE_LEAVE("QOR_STR_ITK_array_add_string(Nothing to add)");
    return;
  }

  char *pszCopy = nullptr;
  if (pszEnd != nullptr) {
    long lLength = (long)(pszEnd - pszStart) + 1;
    QOR_TRACE("Length of string to add = [%ld]\n", lLength);
    if (lLength >= 1 && lLength < INT_MAX) pszCopy = qor_strndup(pszStart, (int)lLength);
  } else if (*pszStart != '\0') {
    pszCopy = qor_strdup(pszStart);
  }
  if (pszCopy != nullptr) {
    QOR_TRACE("Copied string        = [%s]\n", pszCopy);
    array_append(pppszArray, piCount, pszCopy);
  }
  QOR_TRACE("List Count now       = [%d]\n", *piCount);
  QOR_TRACE_LEAVE();
}

/* 'Weight(kg)' gives "Weight" and "kg"; the value loses its last character
** whatever it is, so 'a(b)c' gives "a" and "b)". */
int QOR_STR_ITK_extract_bracket_value(const char *pszInString, char **ppszPrefix, char **ppszValue) {
  QOR_TRACE_ENTER("QOR_STR_ITK_extract_bracket_value");
  *ppszPrefix = nullptr;
  *ppszValue = nullptr;
  QOR_TRACE("InString = [%s]\n", qor_text_or_null(pszInString));
  const char *pszBracket = pszInString != nullptr ? std::strchr(pszInString, '(') : nullptr;
  if (pszBracket == nullptr) {
    QOR_TRACE("Returning Prefix = [%s], Value = [%s], Found = [%d]\n", "NULL", "NULL", 0);
    QOR_TRACE_LEAVE();
    return 0;
  }

  QOR_TRACE("%s\n", "Found a bracket");
  *ppszPrefix = qor_strndup(pszInString, (int)(pszBracket - pszInString));
  QOR_TRACE("Prefix Value = [%s]\n", *ppszPrefix);
  const char *pszInside = pszBracket + 1;
  QOR_TRACE("Pos = [%s], Bracket Value = [%s]\n", pszBracket, pszInside);
  size_t uInside = std::strlen(pszInside);
  *ppszValue = qor_strndup(pszInside, uInside > 0 ? (int)uInside - 1 : 0);
  QOR_TRACE("Value = [%s]\n", *ppszValue);
  QOR_TRACE("Returning Prefix = [%s], Value = [%s], Found = [%d]\n", *ppszPrefix, *ppszValue, 1);
  QOR_TRACE_LEAVE();
  return 1;
}

/* A text already in the out argument is not freed: it stays the caller's. */
void QOR_STR_ITK_join_array(int n, char **ppszArray, const char *pszSeparator, char **ppszOutString) {
  QOR_TRACE_ENTER("QOR_STR_ITK_join_array");
  if (*ppszOutString != nullptr) QOR_TRACE("%s\n", "ppszOutString not null");
  QOR_TRACE("Elements = [%d], Seperator = [%s]\n", n, qor_text_or_null(pszSeparator));
  std::string sJoined;
  for (int i = 0; i < n && ppszArray != nullptr; i++) {
    if (i > 0 && pszSeparator != nullptr) sJoined += pszSeparator;
    QOR_TRACE("String [%d] of [%d] - [%s]\n", i + 1, n, qor_text_or_null(ppszArray[i]));
    if (ppszArray[i] != nullptr) sJoined += ppszArray[i];
  }
  *ppszOutString = qor_strdup(sJoined.c_str());
  QOR_TRACE("Returning [%s]\n", *ppszOutString);
  QOR_TRACE_LEAVE();
}

/* 'ZANO*' matches "ZANO_drawing" and also 'MyZANOType'; what follows
** the first "*" is ignored. */
int QOR_STR_ITK_strcmp(const char *pszString, const char *pszPattern) {
  QOR_TRACE_ENTER("QOR_STR_ITK_strcmp");
  if (pszString == nullptr) pszString = "";
  if (pszPattern == nullptr) pszPattern = "";
  const char *pszStar = std::strchr(pszPattern, '*');
  QOR_TRACE("String = [%s], Pattern = [%s], Star = [%s]\n", pszString, pszPattern, qor_text_or_null(pszStar));
  int iResult;
  if (pszStar != nullptr) {
    std::string_view svPart(pszPattern, (size_t)(pszStar - pszPattern));
    iResult = std::string_view(pszString).find(svPart) != std::string_view::npos ? 0 : 1;
  } else {
    int iCompare = std::strcmp(pszString, pszPattern); /* compares as unsigned char */
    iResult = iCompare < 0 ? -1 : iCompare > 0 ? 1 : 0;
  }
  QOR_TRACE("Returning [%d]\n", iResult);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* The compare text is identifier and separator ("NAME=") and may stand
** anywhere in an element. With the modify flag the full array is replaced
** by the reduced one, and its old elements and block are freed. */
void QOR_STR_ITK_find_values_by_ident(int *piFullCount, char ***ppaszFullArray, const char *pszIdent,
                                      const char *pszSeparator, int iModify, int *piSubCount, char ***ppaszSubArray) {
  QOR_TRACE_ENTER("QOR_STR_ITK_find_values_by_ident");
  QOR_TRACE("Ident = [%s], Separator = [%s], Modify = [%d], Count = [%d]\n", qor_text_or_null(pszIdent),
            qor_text_or_null(pszSeparator), iModify, *piFullCount);
  if (pszIdent == nullptr || *pszIdent == '\0' || pszSeparator == nullptr || *pszSeparator == '\0') {
    QOR_TRACE_LEAVE();
    return;
  }

  std::string sCompare = std::string(pszIdent) + pszSeparator;
  char **ppszReduced = nullptr;
  int iReducedCount = 0;
  for (int i = 0; i < *piFullCount; i++) {
    const char *pszElement = (*ppaszFullArray)[i] != nullptr ? (*ppaszFullArray)[i] : "";
    if (std::strstr(pszElement, sCompare.c_str()) != nullptr) {
      QOR_TRACE("%s\n", "Got one - Adding to sub array");
      QOR_STR_ITK_array_add_string(ppaszSubArray, piSubCount, pszElement, nullptr);
    } else if (iModify) {
      QOR_TRACE("%s\n", "Not got one - Adding to reduced array");
      QOR_STR_ITK_array_add_string(&ppszReduced, &iReducedCount, pszElement, nullptr);
    } else {
      QOR_TRACE("%s\n", "Not got one - continuing");
    }
  }
  if (iModify) {
    QOR_TRACE("%s\n", "Replacing original array with reduced one");
    qor_free_string_array(*piFullCount, *ppaszFullArray);
    *ppaszFullArray = ppszReduced;
    *piFullCount = iReducedCount;
  }
  QOR_TRACE_LEAVE();
}

/* Without a start text the field starts at the first character. A
** negative length is refused like a start outside the text. */
int QOR_STR_ITK_substr(const char *pszString, const char *pszStart, const char *pszLength, char **ppszField) {
  QOR_TRACE_ENTER("QOR_STR_ITK_substr");
  *ppszField = nullptr;
  QOR_TRACE("String = [%s], Start = [%s], Length = [%s]\n", qor_text_or_null(pszString), qor_text_or_null(pszStart),
            qor_text_or_null(pszLength));
  if (pszString == nullptr || *pszString == '\0') {
    QOR_TRACE_LEAVE();
    return 0;
  }

  long lOffset = (pszStart != nullptr && *pszStart != '\0') ? (long)qor_leading_int(pszStart) - 1 : 0;
  int iLength = (pszLength != nullptr && *pszLength != '\0') ? qor_leading_int(pszLength) : 0;
  size_t uTextLength = std::strlen(pszString);
  if (lOffset < 0 || (size_t)lOffset >= uTextLength || iLength < 0) {
    QOR_TRACE("Nothing at offset [%ld] of length [%d]\n", lOffset, iLength);
    QOR_TRACE_LEAVE();
    return 0;
  }
  size_t uRest = uTextLength - (size_t)lOffset;
  size_t uTake = (iLength == 0 || (size_t)iLength > uRest) ? uRest : (size_t)iLength;
  *ppszField = qor_strndup(pszString + lOffset, (int)uTake);
  QOR_TRACE("Field = [%s], Offset = [%ld]\n", *ppszField, lOffset);
  QOR_TRACE_LEAVE();
  return (int)lOffset;
}

/* For 'ab,cd' and "," field 2 gives 2 and field 1 gives -1; for "abc"
** field 1 gives 0. */
int QOR_STR_ITK_split(const char *pszString, const char *pszSeparator, const char *pszField, char **ppszField) {
  QOR_TRACE_ENTER("QOR_STR_ITK_split");
  *ppszField = nullptr;
  QOR_TRACE("String = [%s], Separator = [%s], Field = [%s]\n", qor_text_or_null(pszString),
            qor_text_or_null(pszSeparator), qor_text_or_null(pszField));
  if (pszString == nullptr || *pszString == '\0' || pszSeparator == nullptr || *pszSeparator == '\0' ||
      pszField == nullptr || *pszField == '\0' || qor_leading_int(pszField) < 1) {
    QOR_TRACE_LEAVE();
    return -1;
  }

  int iField = qor_leading_int(pszField);
  int iCount = 0;
  char **ppszFields = nullptr;
  QOR_split_string(pszString, pszSeparator, &iCount, &ppszFields);
  if (iField <= iCount) *ppszField = qor_strdup(ppszFields[iField - 1]);
  long lPosition = iCount == 1 ? 0 : -1;
  int iBefore = iField <= iCount ? iField - 1 : iCount;
  for (int i = 0; i < iBefore; i++) {
    lPosition += (long)(std::strlen(ppszFields[i]) + std::strlen(pszSeparator));
  }
  qor_free_string_array(iCount, ppszFields);
  QOR_TRACE("Returning field [%s], position [%ld]\n", qor_text_or_null(*ppszField), lPosition);
  QOR_TRACE_LEAVE();
  return (int)lPosition;
}

/* Works from the last character leftwards: a character that runs over
** ('9', 'Z', 'z') wraps to '0', 'A', 'a' and carries. A carry out of the
** first character lengthens the text: a letter repeats the last character
** ("ZZ" -> "AAA"), a digit becomes "1" with a "0" appended ("99" -> "100"). */
int QOR_STR_ITK_increment_string(const char *pszString, char **ppszOut) {
  QOR_TRACE_ENTER("QOR_STR_ITK_increment_string");
  *ppszOut = nullptr;
  QOR_TRACE("String = [%s]\n", qor_text_or_null(pszString));
  if (pszString == nullptr || *pszString == '\0') {
    QOR_TRACE_LEAVE();
    return 0;
  }

  std::string sWork = pszString;
  int iChanged = 0;
  for (size_t i = sWork.size(); i-- > 0;) {
    unsigned char c = (unsigned char)sWork[i];
    if (!std::isalnum(c)) {
      QOR_TRACE("%s\n", "Last character is not alphanumeric - skipping");
      break;
    }
    unsigned char cNext = (unsigned char)(c + 1);
    if (std::isalnum(cNext)) {
      sWork[i] = (char)cNext;
      iChanged = 1;
      break;
    }
    sWork[i] = std::isdigit(c) ? '0' : std::isupper(c) ? 'A' : 'a';
    if (i == 0) {
      if (std::isalpha((unsigned char)sWork[0])) {
        sWork += sWork.back();
      } else {
        sWork[0] = '1';
        sWork += '0';
      }
      iChanged = 1;
    }
  }
  if (iChanged) *ppszOut = qor_strdup(sWork.c_str());
  QOR_TRACE("Returning Changed = [%d], Out string = [%s]\n", iChanged, qor_text_or_null(*ppszOut));
  QOR_TRACE_LEAVE();
  return iChanged;
}

/* Whether a character belongs to the run of a mask letter. */
static bool mask_matches(char cMask, unsigned char c) {
  switch (cMask) {
    case 'A': return std::isalpha(c) != 0;
    case 'N': return std::isdigit(c) != 0;
    case 'P': return std::isalpha(c) != 0 || std::ispunct(c) != 0;
    default: return false;
  }
}

/* 'ABC123' with "AN" gives "ABC", "123"; a mask letter that finds no text
** left gives "" and ends the work; text left after the mask is ignored. On
** an error nothing is handed out. */
int QOR_STR_ITK_split_by_mask(const char *pszString, const char *pszMask, int *piCount, char ***paszStrings) {
  QOR_TRACE_ENTER("QOR_STR_ITK_split_by_mask");
  *piCount = 0;
  *paszStrings = nullptr;
  if (pszString == nullptr || *pszString == '\0' || pszMask == nullptr || *pszMask == '\0') {
    QOR_TRACE("%s\n", "NULL input string and Mask - skipping");
    QOR_TRACE_LEAVE();
    return 0;
  }

  int iError = 0;
  char **ppszRuns = nullptr;
  int iCount = 0;
  const char *pszAt = pszString;
  for (const char *pszLetter = pszMask; *pszLetter != '\0'; pszLetter++) {
    if (*pszAt == '\0') {
      QOR_TRACE("%s\n", "No characters available to match against mask - putting [] into array");
      array_append(&ppszRuns, &iCount, qor_strdup(""));
      break;
    }
    if (*pszLetter != 'A' && *pszLetter != 'N' && *pszLetter != 'P') {
      QOR_TRACE("Mask element [%c] is invalid - skipping\n", *pszLetter);
      iError = 1;
      break;
    }
    const char *pszEnd = pszAt;
    while (*pszEnd != '\0' && mask_matches(*pszLetter, (unsigned char)*pszEnd)) pszEnd++;
    if (pszEnd == pszAt) {
      QOR_TRACE("%s\n", "Mask does not match string - error");
      iError = 2;
      break;
    }
    array_append(&ppszRuns, &iCount, qor_strndup(pszAt, (int)(pszEnd - pszAt)));
    pszAt = pszEnd;
  }
  if (iError != 0) {
    QOR_TRACE("%s\n", "Had an error - cleaning up");
    qor_free_string_array(iCount, ppszRuns);
    ppszRuns = nullptr;
    iCount = 0;
  }
  *piCount = iCount;
  *paszStrings = ppszRuns;
  QOR_TRACE("Returning error = [%d], Elements found = [%d]\n", iError, iCount);
  QOR_TRACE_LEAVE();
  return iError;
}

/* 'E1^Item not found^x' gives "Item not found". */
int QOR_find_error_message(const char *pszString, char **ppszError) {
  QOR_TRACE_ENTER("QOR_find_error_message");
  *ppszError = nullptr;
  int iCount = 0;
  char **ppszFields = nullptr;
  QOR_split_string(pszString, "^", &iCount, &ppszFields);
  int iFound = 0;
  if (iCount >= 2 && ppszFields[1][0] != '\0') {
    *ppszError = qor_strdup(ppszFields[1]);
    iFound = 1;
  }
  qor_free_string_array(iCount, ppszFields);
  QOR_TRACE("Returning Found = [%d], Error = [%s]\n", iFound, qor_text_or_null(*ppszError));
  QOR_TRACE_LEAVE();
  return iFound;
}

/* Each occurrence is replaced whole and the scan goes on after it. An empty
** search text would be found at every position without end: it is found
** nowhere and the result is a copy of the text. */
int QOR_STR_ITK_strsubst(const char *pszString, const char *pszSearch, const char *pszReplace, char **ppszField) {
  QOR_TRACE_ENTER("QOR_STR_ITK_strsubst");
  *ppszField = nullptr;
  QOR_TRACE("String = [%s], Search = [%s], Replace = [%s]\n", qor_text_or_null(pszString), qor_text_or_null(pszSearch),
            qor_text_or_null(pszReplace));
  if (pszString == nullptr || *pszString == '\0') {
    QOR_TRACE_LEAVE();
    return -1;
  }

  std::string sResult;
  const char *pszRest = pszString;
  if (pszSearch == nullptr || *pszSearch == '\0') {
    QOR_TRACE("%s\n", "Empty search string - nothing to replace");
  } else {
    size_t uSearchLength = std::strlen(pszSearch);
    const char *pszFound;
    while ((pszFound = std::strstr(pszRest, pszSearch)) != nullptr) {
      sResult.append(pszRest, (size_t)(pszFound - pszRest));
      if (pszReplace != nullptr) sResult += pszReplace;
      pszRest = pszFound + uSearchLength;
    }
  }
  sResult += pszRest;
  *ppszField = qor_strdup(sResult.c_str());
  QOR_TRACE("Returning [%s]\n", *ppszField);
  QOR_TRACE_LEAVE();
  return -1;
}

/* Empty texts count as 0; a division by zero gives infinity or not-a-number.
** A missing or unknown operator, or a missing operand, gives 0. */
void QOR_STR_ITK_strsum(const char *pszA, const char *pszB, const char *pszOperator, double *pdResult) {
  QOR_TRACE_ENTER("QOR_STR_ITK_strsum");
  *pdResult = 0;
  char cOperator = '\0';
  if (pszOperator != nullptr && std::strlen(pszOperator) == 1 && std::strchr("+-/*", pszOperator[0]) != nullptr) {
    cOperator = pszOperator[0];
  }
  if (cOperator == '\0') {
    QOR_TRACE("Invalid Arithmetic Operator supplied = [%s]\n", qor_text_or_null(pszOperator));
    QOR_TRACE_LEAVE("QOR_STR_ITK_strsum(Invalid Operator!)");
    return;
  }
  if (pszA == nullptr) {
    QOR_TRACE("Invalid (Arg 1)\n");
    QOR_TRACE_LEAVE("QOR_STR_ITK_strsum(Invalid or NULL argument 1!)");
    return;
  }
  if (pszB == nullptr) {
    QOR_TRACE("Invalid (Arg 2)\n");
    QOR_TRACE_LEAVE("QOR_STR_ITK_strsum(Invalid or NULL argument 2!)");
    return;
  }

  double dA = std::atof(pszA);
  double dB = std::atof(pszB);
  switch (cOperator) {
    case '+': *pdResult = dA + dB; break;
    case '-': *pdResult = dA - dB; break;
    case '/': *pdResult = dA / dB; break;
    default: *pdResult = dA * dB; break;
  }
  QOR_TRACE("Result Returned = [%f]\n", *pdResult);
  QOR_TRACE_LEAVE();
}
