/*
** SA_: the organisation over the store's User, Group and GroupMember
** objects.
*/
#include "velmora/sa.h"

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"


int SA_ask_groupmember_group(tag_t group_member, tag_t *group) {
  if (group) *group = NULLTAG;
  if (int status = need_store()) return status;
  if (group == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(group_member, "GroupMember")) return store_fail(VM_invalid_tag);
  *group = tag_attr(group_member, "group");
  return 0;
}

/* A name that does not fit the caller's buffer is refused, never cut. */
int SA_ask_group_name(tag_t group, char name[SA_group_name_size_c + 1]) {
  if (name) name[0] = '\0';
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(group, "Group")) return store_fail(VM_invalid_tag);
  if (!copy_to_buffer(text_attr(group, "name"), name, SA_group_name_size_c + 1))
    return store_fail(VM_value_too_long);
  return 0;
}
