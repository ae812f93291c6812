/*
** VM_: volumes over the store's Volume objects, and the session's current
** volume.
*/
#include "velmora/vm.h"

#include <string>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

// Finds volumes by name, tells whether a user or group may use one, and sets the session's current
// volume. Access rests on a volume's access_users and access_groups, which listed_or_open reads
// for both the query and the setter. A name that matches nothing gives 0 with NULLTAG in the
// lookup, but VM_no_such_volume in the setter.
int VM_find(const char *name, tag_t *volume) {
  if (volume) *volume = NULLTAG;
  if (int status = need_store()) return status;
  if (name == nullptr || volume == nullptr) return store_fail(VM_invalid_argument);
  int status = find_first_by_text("Volume", "name", name, volume);
  return status == 0 ? 0 : store_fail(status);
}

/* Whether the list attribute of the volume names the object, or is empty. */
static int listed_or_open(tag_t volume, const char *list_name, tag_t object, bool *allowed) {
  *allowed = false;
  StoreValues users, groups;
  if (int status = store_get_by_name(volume, "access_users", &users)) return status;
  if (int status = store_get_by_name(volume, "access_groups", &groups)) return status;
  // A volume is open only when both lists are empty, so both are read whichever was asked for:
  // with one user listed and no groups, every group is refused.
  if (users.empty() && groups.empty()) {
    *allowed = true;
    return 0;
  }
  const StoreValues &list = std::string(list_name) == "access_users" ? users : groups;
  for (const StoreValue &value : list) *allowed = *allowed || (!value.is_null && (tag_t)value.number == object);
  return 0;
}

// A user is tested against access_users alone: one admitted only through a group gets 0 here,
// though VM_set_current_volume also accepts the session's group.
int VM_check_access(tag_t volume, tag_t user_or_group, int *allowed) {
  if (allowed) *allowed = 0;
  if (int status = need_store()) return status;
  if (allowed == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(volume, "Volume")) return store_fail(VM_invalid_tag);
  const char *list_name = object_is_a(user_or_group, "User")    ? "access_users"
                          : object_is_a(user_or_group, "Group") ? "access_groups"
                                                                : nullptr;
  if (list_name == nullptr) return store_fail(VM_invalid_tag);
  bool may = false;
  if (int status = listed_or_open(volume, list_name, user_or_group, &may)) return store_fail(status);
  *allowed = may ? 1 : 0;
  return 0;
}

int VM_set_current_volume(tag_t user, const char *volume) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("VM_set_current_volume")) return status;
  StoreSession &session = store_session();
  if (session.user == NULLTAG) return store_fail(VM_not_logged_in);
  // NULLTAG stands for the session's own user; naming another user is refused.
  if (user != NULLTAG && user != session.user) return store_fail(VM_invalid_argument);
  if (volume == nullptr || *volume == '\0') {
    session.volume = NULLTAG;
    return 0;
  }
  tag_t found = NULLTAG;
  if (int status = find_first_by_text("Volume", "name", volume, &found)) return store_fail(status);
  if (found == NULLTAG) return store_fail(VM_no_such_volume);
  bool by_user = false, by_group = false;
  if (int status = listed_or_open(found, "access_users", session.user, &by_user)) return store_fail(status);
  if (int status = listed_or_open(found, "access_groups", session.group, &by_group)) return store_fail(status);
  if (!by_user && !by_group) return store_fail(VM_no_volume_access);
  // Reached only after every check, so a refused or failed call keeps the volume set before.
  session.volume = found;
  return 0;
}
