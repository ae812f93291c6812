/*
** String copies over the platform allocator and the plain string functions.
**
** Every string a copy function returns is a block of the platform allocator
** (MEM_alloc) and belongs to the caller, who frees it with MEM_free (as a
** rule through QOR_FREE). The plain functions work in place on the caller's
** text and allocate nothing. Nothing here writes to the trace.
*/
#ifndef QOR_LIB_STRINGS_H
#define QOR_LIB_STRINGS_H

#include <cstddef>
#include <initializer_list>

/* Texts that may be null, as traces and messages show them: the text, or
** "" (qor_text_or_empty) or "NULL" (qor_text_or_null) for null. */
const char *qor_text_or_empty(const char *pszText);
const char *qor_text_or_null(const char *pszText);
/* True for a null or empty text. */
bool qor_is_empty(const char *pszText);
/* The text's leading decimal integer as atoi reads it (blanks and a sign
** first), held inside the range of an int; 0 when there is none. */
int qor_leading_int(const char *pszText);
/* The last component of a path: the text after its last "/" or "\" (both
** separate folders), the whole text without one, "" for null. */
const char *qor_path_file_name(const char *pszPath);
/* Frees a string array (of the splitter, or built by appending): each of
** its iCount strings, then the block; a null block is nothing to free. */
void qor_free_string_array(int iCount, char **ppszArray);

/* Copies the text into a buffer of uSize bytes, cut to fit and always
** ended, as snprintf with "%s" would but without formatting; a null text
** copies as "", and the text may overlap the buffer. */
void qor_copy_text(char *pszBuffer, size_t uSize, const char *pszText);
/* The texts one after another in a buffer of uSize bytes, cut to fit and
** always ended, as snprintf with "%s%s..." would but without formatting;
** a null text counts as "". No text may lie in the buffer. */
void qor_join_texts(char *pszBuffer, size_t uSize, std::initializer_list<const char *> texts);

/* A new copy of the text; a null text gives a new empty string. */
char *qor_strdup(const char *pszText);
/* A new string of the first min(n, length) characters; the block has
** n + 1 bytes. A null text or n <= 0 gives a new empty string. */
char *qor_strndup(const char *pszText, int n);
/* A new string a followed by b (null taken as empty). */
char *qor_strcat_new(const char *pszA, const char *pszB);
/* As qor_strcat_new, with at most n characters of b. */
char *qor_strncat_new(const char *pszA, const char *pszB, int n);
void *qor_alloc(int iSize);
void *qor_realloc(void *pBlock, int iSize);
void qor_free(void *pBlock);

/* Removes trailing blanks, tabs and newlines; gives the index of the last
** other character, -1 when none is left. */
int QOR_STR_trim_right(char *pszText);
void QOR_STR_to_upper(char *pszText);
void QOR_STR_to_lower(char *pszText);
/* Copies the text into out (length + 1 bytes at least) with every first
** character of from replaced by the first character of to; gives the
** number of characters replaced. */
int QOR_STR_replace_char(const char *pszText, const char *pszFrom, const char *pszTo, char *pszOut);
/* Trims the end in place and gives the text from its first character that
** is neither blank nor tab; null gives null. */
char *QOR_STR_trim(char *pszText);
/* The next token of the text at the cursor up to the separator, trimmed;
** the separator is cut off the text and the cursor moves past it. At the
** end the cursor rests on an empty text and every call gives "". */
char *QOR_STR_next_token(char **ppszCursor, const char *pszSeparator);

#endif
