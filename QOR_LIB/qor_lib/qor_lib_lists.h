/*
** Growable lists over the platform allocator: string lists, pointer lists
** of equal-sized elements, stores of named pointer lists, and the append of
** object tags without repeats.
**
** A list never keeps spare room: every add reallocates its block to exactly
** the new count. Searches are linear and exact (case and spacing count);
** the first match wins. Nothing here reports an error.
*/
#ifndef QOR_LIB_LISTS_H
#define QOR_LIB_LISTS_H

#include "velmora/types.h"

/* Separately allocated string copies; the list owns the array, the caller
** frees the strings. */
typedef struct QOR_LST_string_list_s {
  int count;
  char **list;
} QOR_LST_string_list_t;

/* One block of count elements of size bytes each; element i starts at byte
** i * size. The list owns the block, never what its elements point to. */
typedef struct QOR_LST_ptr_list_s {
  int count;
  int size;
  void *list;
} QOR_LST_ptr_list_t;

/* One entry of a named store: its own copy of the name and its list. */
typedef struct QOR_LST_named_list_s {
  char *name;
  QOR_LST_ptr_list_t ptr_list;
} QOR_LST_named_list_t;

/* A pointer list whose elements are whole named-list entries. An entry
** pointer stays valid until the next new entry is stored. */
typedef QOR_LST_ptr_list_t QOR_LST_named_store_t;

void QOR_LST_string_init(QOR_LST_string_list_t *pslList);
/* Appends a copy of the text; a null or empty text adds nothing. */
void QOR_LST_string_add(QOR_LST_string_list_t *pslList, const char *pszText);
/* Position (from 1) of the first string equal to the text, else 0. */
int QOR_LST_string_search(QOR_LST_string_list_t *pslList, const char *pszText);
/* Frees the array (not the strings) and empties the list. */
void QOR_LST_string_free(QOR_LST_string_list_t *pslList);

void QOR_LST_ptr_init(QOR_LST_ptr_list_t *pplList, int iSize);
/* One more element at the end; the caller fills element count - 1. */
void QOR_LST_ptr_add(QOR_LST_ptr_list_t *pplList);
/* n more elements at the end; the caller fills them. */
void QOR_LST_ptr_add_count(QOR_LST_ptr_list_t *pplList, int n);
/* For a list of string pointers: position (from 1) of the first element
** equal to the text, else 0. */
int QOR_LST_ptr_string_search(QOR_LST_ptr_list_t *pplList, const char *pszText);
/* Frees the block and empties the list; the element size stays. */
void QOR_LST_ptr_free(QOR_LST_ptr_list_t *pplList);

void QOR_LST_NAMED_init(QOR_LST_named_store_t *pnsStore);
/* One more element in the entry's list; the caller fills the last one. */
void QOR_LST_NAMED_add_to_stored_list(QOR_LST_named_list_t *pnlNamedList);
/* The first entry of that name, or null. */
void QOR_LST_NAMED_get(QOR_LST_named_store_t *pnsStore, const char *pszName, QOR_LST_named_list_t **ppnlNamedList);
/* Frees the entry's name and its list's block. */
void QOR_LST_NAMED_free(QOR_LST_named_list_t *pnlNamedList);
/* The entry of that name, added when there is none: it takes over the
** given list's block, or starts an empty list of the element size. An
** existing entry is returned unchanged. */
QOR_LST_named_list_t *QOR_LST_NAMED_store(QOR_LST_named_store_t *pnsStore, const char *pszName,
                                          QOR_LST_ptr_list_t *pplList, int iSize);

/* Appends each of the n tags that the caller's array does not hold yet
** (tags repeated within the call are added once). Always 0, also written
** to giLastRetCode. */
int QOR_LST_add_unique_tag(const tag_t *ptTags, int n, tag_t **pptArray, int *piCount);

#endif
