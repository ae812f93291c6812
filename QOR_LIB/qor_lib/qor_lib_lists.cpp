/*
** Growable lists over the platform allocator: string lists, pointer lists,
** stores of named pointer lists and the append of tags without repeats.
*/
#include "qor_lib_lists.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "velmora/mem.h"

/* Resizes a pointer list's block to count + n elements and raises the
** count. The platform allocator takes 32-bit sizes; a list that no longer
** fits ends the process as running out of memory does, rather than leave a
** count over a missing block. */
static void ptr_list_grow(QOR_LST_ptr_list_t *pplList, int n) {
  long long llCount = (long long)pplList->count + n;
  // Both figures are worked out in 64 bits so that the limit test below sees the true size:
  // 600,000,000 elements of size 4 grown by one need 2,400,000,004 bytes, which an int cannot
  // hold.
  long long llBytes = llCount * pplList->size;
  void *pGrown = nullptr;
  if (llCount <= INT_MAX && llBytes <= INT_MAX) pGrown = qor_realloc(pplList->list, (int)llBytes);
  // Null covers both cases: a size over the limit, where the allocator was never asked, and an
  // allocation that gave nothing. The list itself is still unchanged here.
  if (pGrown == nullptr) {
    std::fprintf(stderr, "QOR_LST: a list of [%lld] elements of size [%d] cannot be held\n", llCount, pplList->size);
    std::abort();
  }
  // The block may have moved, so element pointers taken before the call are stale and must be read
  // again from the list.
  pplList->list = pGrown;
  pplList->count = (int)llCount;
}

void QOR_LST_string_init(QOR_LST_string_list_t *pslList) {
  pslList->count = 0;
  pslList->list = nullptr;
}

void QOR_LST_string_add(QOR_LST_string_list_t *pslList, const char *pszText) {
  QOR_TRACE_ENTER("QOR_LST_string_add");
  // Count and array go in by address because the helper changes both, so the trace below already
  // shows the new count.
  QOR_STR_ITK_array_add_string(&pslList->list, &pslList->count, pszText, nullptr);
  QOR_TRACE("New Size = [%d], added [%s]\n", pslList->count, pszText != nullptr ? pszText : "NULL");
  QOR_TRACE_LEAVE();
}

int QOR_LST_string_search(QOR_LST_string_list_t *pslList, const char *pszText) {
  QOR_TRACE_ENTER("QOR_LST_string_search");
  QOR_TRACE("Looking for [%s]\n", pszText);
  for (int i = 0; i < pslList->count; i++) {
    // Null elements are stepped over, as strcmp needs a string on both sides; for the same reason
    // the text searched for must not be null.
    if (pslList->list[i] != nullptr && std::strcmp(pslList->list[i], pszText) == 0) {
      QOR_TRACE_LEAVE("QOR_LST_string_search (found)");
      // Positions start at 1 so that 0 is free to mean "not found": a hit in element 0 gives 1,
      // and the caller subtracts 1 to index the array.
      return i + 1;
    }
  }
  QOR_TRACE_LEAVE("QOR_LST_string_search (not found)");
  return 0;
}

// A caller that still has to free the strings does so before this call, because their pointers are
// read from this array.
void QOR_LST_string_free(QOR_LST_string_list_t *pslList) {
  QOR_TRACE_ENTER("QOR_LST_string_free");
  pslList->count = 0;
  QOR_FREE(pslList -> list);
  QOR_TRACE_LEAVE();
}

// For a new or already freed list: the pointer is overwritten without a free, so a block still
// held would be lost. Every later growth uses the size set here, which must match the type the
// caller casts the block to.
void QOR_LST_ptr_init(QOR_LST_ptr_list_t *pplList, int iSize) {
  QOR_TRACE("QOR_LST_ptr_init( Type size = [%d] )\n", iSize);
  pplList->count = 0;
  pplList->size = iSize;
  pplList->list = nullptr;
}

/* The new element's bytes are not cleared. */
void QOR_LST_ptr_add(QOR_LST_ptr_list_t *pplList) {
  QOR_TRACE_ENTER("QOR_LST_ptr_add");
  QOR_TRACE("Add size [%d] onto previous count of [%d]\n", pplList->size, pplList->count);
  ptr_list_grow(pplList, 1);
  QOR_TRACE("Now got [%d] elements of size [%d]\n", pplList->count, pplList->size);
  QOR_TRACE_LEAVE();
}

void QOR_LST_ptr_add_count(QOR_LST_ptr_list_t *pplList, int n) {
  QOR_TRACE_ENTER("QOR_LST_ptr_add_count");
  QOR_TRACE("Add size [%d] onto previous count of [%d]\n", pplList->size, pplList->count);
  // Without this test a negative n would shrink the list: a count of 5 and an n of -2 would give
  // 3.
  if (n > 0) ptr_list_grow(pplList, n);
  QOR_TRACE("Now got [%d] elements of size [%d]\n", pplList->count, pplList->size);
  QOR_TRACE_LEAVE();
}

int QOR_LST_ptr_string_search(QOR_LST_ptr_list_t *pplList, const char *pszText) {
  QOR_TRACE_ENTER("QOR_LST_ptr_string_search");
  QOR_TRACE("Looking for [%s]\n", pszText);
  // The cast holds only for a list initialised with the size of a char pointer; the element size
  // is not checked.
  char **ppszElements = static_cast<char **>(pplList->list);
  for (int i = 0; i < pplList->count; i++) {
    QOR_TRACE("Checking value [%d][%s]\n", i, ppszElements[i] != nullptr ? ppszElements[i] : "NULL");
    if (ppszElements[i] != nullptr && std::strcmp(ppszElements[i], pszText) == 0) {
      QOR_TRACE_LEAVE("QOR_LST_ptr_string_search (found)");
      return i + 1;
    }
  }
  QOR_TRACE_LEAVE("QOR_LST_ptr_string_search (not found)");
  return 0;
}

// On a named store this frees just the array of entries. Each entry's name and block must go
// through QOR_LST_NAMED_free first, while the entries can still be reached.
void QOR_LST_ptr_free(QOR_LST_ptr_list_t *pplList) {
  QOR_TRACE_ENTER("QOR_LST_ptr_free");
  QOR_TRACE("Freeing [%d] elements of size [%d]\n", pplList->count, pplList->size);
  pplList->count = 0;
  QOR_FREE(pplList -> list);
  QOR_TRACE_LEAVE();
}

// A store is an ordinary pointer list whose element size is one whole entry, which is what lets
// the functions below index its block as an array of entries.
void QOR_LST_NAMED_init(QOR_LST_named_store_t *pnsStore) {
  QOR_LST_ptr_init(pnsStore, (int)sizeof(QOR_LST_named_list_t));
}

void QOR_LST_NAMED_add_to_stored_list(QOR_LST_named_list_t *pnlNamedList) {
  QOR_TRACE_ENTER("QOR_LST_NAMED_add_to_stored_list");
  QOR_TRACE("No. of elements in list before = [%d]\n", pnlNamedList->ptr_list.count);
  QOR_LST_ptr_add(&pnlNamedList->ptr_list);
  QOR_TRACE("No. of elements in list after  = [%d]\n", pnlNamedList->ptr_list.count);
  QOR_TRACE_LEAVE();
}

// The out pointer is cleared before the search, so a miss needs no further step. A hit points into
// the store's own block, not at a copy: changes made through it change the store.
void QOR_LST_NAMED_get(QOR_LST_named_store_t *pnsStore, const char *pszName, QOR_LST_named_list_t **ppnlNamedList) {
  *ppnlNamedList = nullptr;
  QOR_TRACE("QOR_LST_NAMED_get: Searching for list [%s]\n", pszName);
  QOR_LST_named_list_t *pnlEntries = static_cast<QOR_LST_named_list_t *>(pnsStore->list);
  for (int i = 0; i < pnsStore->count; i++) {
    // An entry without a name compares as an empty text, which keeps null away from strcmp.
    const char *pszEntryName = pnlEntries[i].name != nullptr ? pnlEntries[i].name : "";
    if (std::strcmp(pszEntryName, pszName) == 0) {
      QOR_TRACE("QOR_LST_NAMED_get: List [%d] = [%s] - FOUND\n", i + 1, pszEntryName);
      *ppnlNamedList = &pnlEntries[i];
      return;
    }
    QOR_TRACE("QOR_LST_NAMED_get: List [%d] = [%s]\n", i + 1, pszEntryName);
  }
}

// The entry keeps its place in the store, whose count does not change.
void QOR_LST_NAMED_free(QOR_LST_named_list_t *pnlNamedList) {
  QOR_FREE(pnlNamedList->name);
  QOR_LST_ptr_free(&pnlNamedList->ptr_list);
}

/* Called twice with one name it gives the same entry; the second call's
** list is not taken over and its element size is ignored. */
QOR_LST_named_list_t *QOR_LST_NAMED_store(QOR_LST_named_store_t *pnsStore, const char *pszName,
                                          QOR_LST_ptr_list_t *pplList, int iSize) {
  QOR_TRACE_ENTER("QOR_LST_NAMED_store");
  QOR_TRACE("Store list as [%s]\n", pszName);
  QOR_LST_named_list_t *pnlEntry = nullptr;
  QOR_LST_NAMED_get(pnsStore, pszName, &pnlEntry);
  if (pnlEntry != nullptr) {
    QOR_TRACE("List already exists with [%d] entries.\n", pnlEntry->ptr_list.count);
  } else {
    QOR_TRACE("%s\n", "New List.");
    QOR_LST_ptr_add(pnsStore);
    // The block is read after the add, since growing the store may have moved it; the new entry is
    // the last one, at count - 1.
    QOR_LST_named_list_t *pnlEntries = static_cast<QOR_LST_named_list_t *>(pnsStore->list);
    pnlEntry = &pnlEntries[pnsStore->count - 1];
    QOR_TRACE("There are now [%d] named lists stored\n", pnsStore->count);
    // The new entry starts with uncleared bytes, so its name and its list must both be set before
    // the loop at the end reads them.
    pnlEntry->name = qor_strdup(pszName);
    QOR_TRACE("Stored name = [%s]\n", pnlEntry->name);
    // The entry before the new one is at count - 2: with three entries the new one is at 2 and the
    // previous at 1. With a single entry that index would be -1.
    if (pnsStore->count > 1) {
      QOR_TRACE("Last element name = [%s], count = [%d]\n", pnlEntries[pnsStore->count - 2].name,
                pnlEntries[pnsStore->count - 2].ptr_list.count);
    }
    if (pplList != nullptr) {
      // Count, element size and block pointer are copied, not the elements. The caller's list
      // still points at the same block and must no longer grow or free it; iSize plays no part
      // here.
      pnlEntry->ptr_list = *pplList;
    } else {
      QOR_LST_ptr_init(&pnlEntry->ptr_list, iSize);
    }
  }
  QOR_LST_named_list_t *pnlEntries = static_cast<QOR_LST_named_list_t *>(pnsStore->list);
  for (int i = 0; i < pnsStore->count; i++) {
    QOR_TRACE("Index [%d] = [%s] count [%d]\n", i, pnlEntries[i].name, pnlEntries[i].ptr_list.count);
  }
  QOR_TRACE_LEAVE();
  return pnlEntry;
}

/* A tag is appended when the array does not hold it yet, also when it was
** appended earlier in this call, so the given tags 5, 7, 5 add 5 and 7 once.
** A caller's array with a count of 0 is not reused (its pointer may be
** unset): a new one is started. */
int QOR_LST_add_unique_tag(const tag_t *ptTags, int n, tag_t **pptArray, int *piCount) {
  giLastRetCode = 0;
  // The work is done on local copies and written back once after the loop, so the caller receives
  // the final address even if the array moved several times.
  tag_t *ptArray = *pptArray;
  int iCount = *piCount;
  for (int i = 0; i < n; i++) {
    tag_t tTag = ptTags[i];
    // Tested inside the loop, so that with n at 0 nothing is allocated and the caller's pointer
    // and count come back as they were.
    if (iCount == 0) {
      QOR_TRACE("%s\n", "QOR_LST_add_unique_tag: NEW LIST");
      ptArray = static_cast<tag_t *>(MEM_alloc((int)sizeof(tag_t)));
      ptArray[0] = tTag;
      iCount = 1;
      QOR_TRACE("MEM_LIST_ADD_TAG: New count = [%d]\n", iCount);
      continue;
    }
    bool bHeld = false;
    // The scan ends at the first match. It covers tags appended earlier in this call too, because
    // iCount grows with them.
    for (int j = 0; j < iCount && !bHeld; j++) bHeld = ptArray[j] == tTag;
    // The allocator takes its size as an int, so the count is checked by division before the
    // multiplication below; the size_t cast keeps the + 1 from overflowing.
    if (!bHeld && (size_t)iCount + 1 <= (size_t)INT_MAX / sizeof(tag_t)) {
      ptArray = static_cast<tag_t *>(MEM_realloc(ptArray, (int)((iCount + 1) * sizeof(tag_t))));
      ptArray[iCount++] = tTag;
      QOR_TRACE("MEM_LIST_ADD_TAG: New count = [%d]\n", iCount);
    }
    QOR_TRACE("QOR_LST_add_unique_tag: New size = [%d]\n", iCount);
  }
  *pptArray = ptArray;
  *piCount = iCount;
  return 0;
}
