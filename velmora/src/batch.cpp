/*
** VELMORA_ data lines of batch programs over the store's line transaction.
*/
#include "velmora/batch.h"

#include "store/store.h"
#include "store/store_internal.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* Pushes the failure of a line's begin or end: a busy or damaged store
** named with its path. */
static int line_failure(int status) {
  if (status == VM_store_busy) return store_fail_busy();
  if (status == VM_store_damaged) return store_fail_damaged();
  return store_fail(status);
}

int VELMORA_begin_line(void) {
  int status = store_begin_line();
  return status == 0 ? 0 : line_failure(status);
}

int VELMORA_end_line(void) {
  /* a refused end is a commit the store refused: the line is undone */
  if (injected_failure("VELMORA_end_line")) store_fail_line();
  int status = store_end_line();
  return status == 0 ? 0 : line_failure(status);
}

int VELMORA_undo_line(void) {
  if (!store_line_is_open()) return VM_store_error;
  store_fail_line(); /* the end of a failed line rolls it back, and says so */
  store_end_line();
  return 0;
}

int VELMORA_begin_batch(void) {
  if (int status = injected_failure("VELMORA_begin_batch")) return status;
  int status = store_begin_batch();
  return status == 0 ? 0 : line_failure(status);
}

int VELMORA_commit_batch(void) {
  int status = store_commit_batch();
  return status == 0 ? 0 : line_failure(status);
}
