/*
** String arrays and text functions over the platform allocator.
**
** A string array is a count (int) kept beside a pointer to one block of
** string pointers; the empty array is count 0 and a null pointer. The block
** grows by exactly one slot per append and every element is its own copy.
** Every string and array handed out belongs to the caller, who frees each
** element and then the block with MEM_free (as a rule through QOR_FREE).
** Every function here is traced (qor_trace.h).
*/
#ifndef QOR_LIB_STRINGS_ITK_H
#define QOR_LIB_STRINGS_ITK_H

#include "qor_lib_strings.h"

/* Splits the text at the separator into a new array of copies. Empty
** fields between separators and an empty first field stay; an empty last
** field is dropped. A null or empty text gives count 0 and leaves the array
** argument as it was. */
void QOR_split_string(const char *pszInString, const char *pszSeparator, int *piCount, char ***pppszArray);

/* Appends a copy of start..end (end included; to the end of the text when
** end is null) to the array; an empty or null text adds nothing. */
void QOR_STR_ITK_array_add_string(char ***pppszArray, int *piCount, const char *pszStart, const char *pszEnd);

/* 'prefix(value)': new copies of the part before the first "(" and of the
** part after it without its last character. 1 when a "(" was found, else 0
** with both outputs null. */
int QOR_STR_ITK_extract_bracket_value(const char *pszInString, char **ppszPrefix, char **ppszValue);

/* A new string of the n elements joined by the separator (a null element
** adds nothing). */
void QOR_STR_ITK_join_array(int n, char **ppszArray, const char *pszSeparator, char **ppszOutString);

/* 0 when the text matches the pattern. A pattern with "*" matches when its
** part before the first "*" occurs anywhere in the text (an empty part
** matches everything); else a byte comparison giving -1, 0 or 1. */
int QOR_STR_ITK_strcmp(const char *pszString, const char *pszPattern);

/* Copies the elements that contain "identifier separator" to the sub
** array; with the modify flag the others replace the full array. */
void QOR_STR_ITK_find_values_by_ident(int *piFullCount, char ***ppaszFullArray, const char *pszIdent,
                                      const char *pszSeparator, int iModify, int *piSubCount, char ***ppaszSubArray);

/* The field of the text from position start (from 1) of at most length
** characters (to the end for 0 or no length); gives the 0-based offset, or
** 0 with a null field when there is nothing there. */
int QOR_STR_ITK_substr(const char *pszString, const char *pszStart, const char *pszLength, char **ppszField);

/* Field number N (from 1) of the text split at the separator, or null;
** gives a position computed from the fields before it, -1 on bad input. */
int QOR_STR_ITK_split(const char *pszString, const char *pszSeparator, const char *pszField, char **ppszField);

/* Counts the alphanumeric tail of the text up by one like an odometer
** ("A9" -> "B0", "ZZ" -> "AAA", "99" -> "100"); 1 when a new text was made. */
int QOR_STR_ITK_increment_string(const char *pszString, char **ppszOut);

/* Cuts the text into runs by a mask of letters A (letters), N (digits) and
** P (letters and punctuation). 0 done, 1 invalid mask letter, 2 mismatch. */
int QOR_STR_ITK_split_by_mask(const char *pszString, const char *pszMask, int *piCount, char ***paszStrings);

/* The second field of a "^"-separated message; 1 when there is one. */
int QOR_find_error_message(const char *pszString, char **ppszError);

/* A new copy of the text with every occurrence of the search text replaced;
** always -1. An empty search text is found nowhere. */
int QOR_STR_ITK_strsubst(const char *pszString, const char *pszSearch, const char *pszReplace, char **ppszField);

/* a + b, a - b, a / b or a * b of two numbers given as texts. */
void QOR_STR_ITK_strsum(const char *pszA, const char *pszB, const char *pszOperator, double *pdResult);

#endif
