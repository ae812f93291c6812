/*
** SA_: the organisation over the store's User, Group, GroupMember, Role and
** Site objects.
*/
#include "velmora/sa.h"

#include <cstring>
#include <utility>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

// Follows the pattern of the simple queries here: clear the output, then check the store, the
// pointer and the class, and only then read the attribute. No logged-in user is required.
int SA_ask_groupmember_group(tag_t group_member, tag_t *group) {
  if (group) *group = NULLTAG;
  if (int status = need_store()) return status;
  if (group == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(group_member, "GroupMember")) return store_fail(VM_invalid_tag);
  *group = tag_attr(group_member, "group");
  return 0;
}

int SA_ask_groupmember_user(tag_t group_member, tag_t *user) {
  if (user) *user = NULLTAG;
  if (int status = need_store()) return status;
  if (user == nullptr) return store_fail(VM_invalid_argument);
  // The class check keeps a tag of another kind, such as a user's own, from being read as a
  // membership.
  if (!object_is_a(group_member, "GroupMember")) return store_fail(VM_invalid_tag);
  *user = tag_attr(group_member, "user");
  return 0;
}

/* A name that does not fit the caller's buffer is refused, never cut. */
int SA_ask_group_name(tag_t group, char name[SA_group_name_size_c + 1]) {
  // The buffer is emptied before the checks, so it holds a terminated string even when the call
  // fails early.
  if (name) name[0] = '\0';
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(group, "Group")) return store_fail(VM_invalid_tag);
  if (!copy_to_buffer(text_attr(group, "name"), name, SA_group_name_size_c + 1)) return store_fail(VM_value_too_long);
  return 0;
}

/* ---- lookups of users, groups, roles and sites ---- */

/* The object of the class whose key attribute is exactly the name. */
static int find_named(const char *class_name, const char *key, const char *name, tag_t *object) {
  // Finding nothing is not an error: the status is 0 and the object stays NULLTAG, so callers of
  // the SA_find_ functions must test the tag as well as the status.
  if (object) *object = NULLTAG;
  if (int status = need_store()) return status;
  if (name == nullptr || object == nullptr) return store_fail(VM_invalid_argument);
  int status = find_first_by_text(class_name, key, name, object);
  return status == 0 ? 0 : store_fail(status);
}

// Users are looked up by user_id, while groups, roles and sites go by their name.
int SA_find_user(const char *user_id, tag_t *user) { return find_named("User", "user_id", user_id, user); }

int SA_find_group(const char *name, tag_t *group) { return find_named("Group", "name", name, group); }

int SA_find_role(const char *name, tag_t *role) { return find_named("Role", "name", name, role); }

int SA_find_site(const char *name, tag_t *site) { return find_named("Site", "name", name, site); }

int SA_ask_user_identifier(tag_t user, char user_id[SA_user_size_c + 1]) {
  if (user_id) user_id[0] = '\0';
  if (int status = need_store()) return status;
  if (user_id == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(user, "User")) return store_fail(VM_invalid_tag);
  if (!copy_to_buffer(text_attr(user, "user_id"), user_id, SA_user_size_c + 1)) return store_fail(VM_value_too_long);
  return 0;
}

// Reads the default_group kept on the user object, not the session's current group, which
// SA_change_group can set to a different one.
int SA_ask_user_login_group(tag_t user, tag_t *group) {
  if (group) *group = NULLTAG;
  if (int status = need_store()) return status;
  if (group == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(user, "User")) return store_fail(VM_invalid_tag);
  *group = tag_attr(user, "default_group");
  return 0;
}

/* The name of the volume the object's default_volume names; "" for none. */
static int ask_default_volume(tag_t object, const char *class_name, char *name) {
  if (name) name[0] = '\0';
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  // The caller's class name decides which tags are accepted, so a group's tag given to
  // SA_ask_user_default_volume is refused although groups have a default_volume too.
  if (!object_is_a(object, class_name)) return store_fail(VM_invalid_tag);
  tag_t volume = tag_attr(object, "default_volume");
  // Without a default volume the call succeeds and leaves the empty name set above.
  if (volume == NULLTAG) return 0;
  if (!copy_to_buffer(text_attr(volume, "name"), name, SA_volume_name_size_c + 1)) return store_fail(VM_value_too_long);
  return 0;
}

int SA_ask_user_default_volume(tag_t user, char name[SA_volume_name_size_c + 1]) {
  return ask_default_volume(user, "User", name);
}

int SA_ask_group_volume_name(tag_t group, char name[SA_volume_name_size_c + 1]) {
  return ask_default_volume(group, "Group", name);
}

// Changes only the session in memory, and only after every check has passed, so a refused change
// leaves the old group in force.
int SA_change_group(tag_t group, tag_t role) {
  (void)role;
  if (int status = need_store()) return status;
  StoreSession &session = store_session();
  if (session.user == NULLTAG) return store_fail(VM_not_logged_in);
  if (!object_is_a(group, "Group")) return store_fail(VM_invalid_tag);
  // The session's user must be a member of the group; NULLTAG here means that no membership links
  // the two.
  tag_t member = find_group_member(session.user, group);
  if (member == NULLTAG) return store_fail(SA_not_a_member);
  // Group and member are set together, so that the session's membership is always the one for its
  // current group.
  session.group = group;
  session.member = member;
  // Both bypasses end with the change of group and have to be switched on again. From then on the
  // user can no longer release another user's reservation through the bypass, which RES_checkin
  // and RES_cancel_checkout consult.
  session.bypass = false;
  session.bypass_attr_update = false;
  return 0;
}

int SA_ask_site_info(tag_t site, char name[SA_site_name_size_c + 1], int *site_id) {
  if (name) name[0] = '\0';
  if (site_id) *site_id = 0;
  if (int status = need_store()) return status;
  if (name == nullptr || site_id == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(site, "Site")) return store_fail(VM_invalid_tag);
  // The name is copied before the id is read, so a name that does not fit leaves site_id at 0.
  if (!copy_to_buffer(text_attr(site, "name"), name, SA_site_name_size_c + 1)) return store_fail(VM_value_too_long);
  // A site whose site_id is missing or null yields 0 with a good status, so 0 does not point to a
  // failed call.
  StoreValues id;
  if (int status = store_get_by_name(site, "site_id", &id)) return store_fail(status);
  *site_id = id.empty() || id[0].is_null ? 0 : (int)id[0].number;
  return 0;
}

/* ---- group members ---- */

static bool is_any(const char *part) { return part == nullptr || *part == '\0' || std::strcmp(part, "*") == 0; }

// Null, an empty string and "*" each leave a part open, and the given parts must all match. Role
// "*", group "Design" and a null user, for example, give one condition, on the group, and so find
// its members in whatever role.
int SA_find_groupmember_by_rolename(const char *role, const char *group, const char *user, int *n_members,
                                    tag_t **members) {
  if (n_members) *n_members = 0;
  if (members) *members = nullptr;
  if (int status = need_store()) return status;
  if (n_members == nullptr || members == nullptr) return store_fail(VM_invalid_argument);
  /* Each given part becomes the object it names; one naming nothing
  ** matches no member. */
  static const struct {
    const char *class_name, *key, *member_attr;
  } kParts[] = {{"Role", "name", "role"}, {"Group", "name", "group"}, {"User", "user_id", "user"}};
  // The order must match kParts, since both are read with the same index: role, group, user.
  const char *names[] = {role, group, user};
  tag_t member_class = store_find_class("GroupMember");
  std::vector<StoreCondition> conditions;
  std::vector<std::pair<tag_t, tag_t>> wanted; /* member attribute, object */
  for (int i = 0; i < 3; i++) {
    if (is_any(names[i])) continue;
    tag_t object = NULLTAG;
    if (int status = find_first_by_text(kParts[i].class_name, kParts[i].key, names[i], &object))
      return store_fail(status);
    // Stops with status 0, no members and a null array. Merely skipping the part would drop its
    // condition and return members that do not match the request.
    if (object == NULLTAG) return 0;
    // The condition compares tags, not names: the membership's attribute holds the tag of the
    // object just found.
    wanted.emplace_back(store_find_attr(member_class, kParts[i].member_attr), object);
  }
  for (const auto &part : wanted) {
    StoreCondition condition;
    condition.attr = part.first;
    condition.value = value_of_number(part.second);
    conditions.push_back(condition);
  }
  std::vector<tag_t> found;
  // When all three parts are open the list of conditions is empty, so the query does not narrow
  // the memberships at all.
  if (int status = store_query(member_class, conditions, 0, 0, &found)) return store_fail(status);
  *n_members = (int)found.size();
  *members = mem_array(found);
  return 0;
}
