/*
** AM_: access checks over the session's user, its groups and the bypass.
*/
#include "velmora/am.h"

#include <cstring>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

// READ is granted to any logged-in user on an existing object; WRITE is decided by
// session_may_write. Names must match exactly, capitals included.
int AM_check_privilege(tag_t object, const char *privilege, logical *granted) {
  if (granted) *granted = FALSE;
  if (int status = need_store()) return status;
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  if (granted == nullptr || privilege == nullptr) return store_fail(VM_invalid_argument);
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  if (std::strcmp(privilege, "READ") == 0) {
    *granted = TRUE;
  } else if (std::strcmp(privilege, "WRITE") == 0) {
    *granted = session_may_write(object) ? TRUE : FALSE;
  } else {
    // An unknown privilege is an error, not a refusal, though granted stays FALSE.
    return store_fail(VM_invalid_argument);
  }
  return 0;
}
