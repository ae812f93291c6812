/*
** ITEM_: the older sequences of revisions. A revision's check-in leaves its
** state before as a frozen copy with the same revision id ("active_seq"
** 0, see RES_checkin); this file marks such a copy immune.
*/
#include "item_internal.h"
#include "store/store.h"
#include "store/store_internal.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"
#include "velmora/item.h"

/* Writes the flag under the session's modify lock, taken for the purpose
** when the session does not hold it already and given back afterwards; a
** lock of another session refuses the write. */
static int write_immune_flag(tag_t rev) {
  StoreLoadState before = store_load_state(rev);
  if (before.locked) return store_put_committed(rev, "sequence_immune", {value_of_number(1)});
  int status = before.loaded ? store_refresh(rev, NULLTAG, POM_modify_lock) : store_load(rev, NULLTAG, POM_modify_lock);
  if (status != 0) return status;
  status = store_put_committed(rev, "sequence_immune", {value_of_number(1)});
  if (before.loaded) store_refresh(rev, NULLTAG, POM_no_lock);
  else store_unload(rev);
  return status;
}

int ITEM_rev_sequence_make_immune(tag_t rev_sequence) {
  if (int status = need_store()) return status;
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  if (int status = check_class(rev_sequence, "ItemRevision")) return store_fail(status);
  if (store_load_state(rev_sequence).is_new || is_current_sequence(rev_sequence))
    return store_fail(VM_invalid_argument);
  if (tag_attr(rev_sequence, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
  if (!session_may_write(rev_sequence)) return store_fail(VM_no_privilege);
  StoreValues immune;
  if (int status = store_get_by_name(rev_sequence, "sequence_immune", &immune)) return store_fail(status);
  if (!immune.empty() && !immune[0].is_null && immune[0].number != 0) return store_fail(RES_already_immune);
  int status = write_immune_flag(rev_sequence);
  return status == 0 ? 0 : store_fail(status);
}
