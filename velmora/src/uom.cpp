/*
** UOM_: units of measure over the store's UnitOfMeasure objects.
*/
#include "velmora/uom.h"

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

// Looks up a unit of measure by its symbol; when none matches it still returns 0 with NULLTAG, so
// callers must test the tag too.
int UOM_find_by_symbol(const char *symbol, tag_t *uom) {
  if (uom) *uom = NULLTAG;
  if (int status = need_store()) return status;
  if (symbol == nullptr || uom == nullptr) return store_fail(VM_invalid_argument);
  int status = find_first_by_text("UnitOfMeasure", "symbol", symbol, uom);
  return status == 0 ? 0 : store_fail(status);
}
