/*
** VELMORA_ data lines of batch programs over the store's line transaction.
*/
#include "velmora/batch.h"

#include "store/store.h"

int VELMORA_begin_line(void) {
  int status = store_begin_line();
  return status == 0 ? 0 : store_fail(status);
}

int VELMORA_end_line(void) {
  int status = store_end_line();
  return status == 0 ? 0 : store_fail(status);
}
