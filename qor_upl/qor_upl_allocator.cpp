/*
** The memory allocator's settings of the upload program. Compiled into the
** program alone, and only when it is linked with mimalloc (see
** CMakeLists.txt): the library and the tests keep the allocator they are
** linked with, as it comes. Nothing here is called: the settings are made
** once, as the program starts, before main; nobody changes them later.
*/
#include <mimalloc.h>

#include <cstdlib>

/* How long freed pages stay with the program before they go back to the
** system, in milliseconds (mimalloc's own is 25). */
#define QOR_UPL_KEEP_FREED_PAGES_MS 1000

/* mimalloc hands the pages of freed memory back to the system a short
** while after they fall empty, and the next batch of data lines, which
** makes and drops about as much memory as the last one, faults them in
** again: a thousand page faults per 10,000 new items, a quarter of the
** program's system time. Kept for a second, they are used again by the
** next batch instead; a run that idles (waiting for another session, say)
** still gives them back. The peak memory of a run stays what it was: the
** pages kept are those the run needed anyway. Taken at every hand-back,
** so it holds for the memory taken before main as well. A setting of the
** environment (MIMALLOC_DECOMMIT_DELAY) is left as it was given. */
__attribute__((constructor)) static void qor_upl_keep_freed_pages() {
  if (std::getenv("MIMALLOC_DECOMMIT_DELAY") == nullptr)
    mi_option_set(mi_option_decommit_delay, QOR_UPL_KEEP_FREED_PAGES_MS);
}
