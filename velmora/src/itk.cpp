/*
** ITK_: login and logout against the object store, session switches and
** the version text.
*/
#include "velmora/itk.h"

#include <string>
#include <vector>

#include "store/store.h"
#include "velmora/admin.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"

static bool g_in_ic_context = false;

/* The one stored object of the class whose string attribute has the value;
** NULLTAG when there is none. */
static tag_t find_by_text(const char *class_name, const char *attr_name, const char *value) {
  tag_t class_id = store_find_class(class_name);
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  condition.value.is_null = false;
  condition.value.text = value;
  std::vector<tag_t> found;
  if (condition.attr == NULLTAG || store_query(class_id, {condition}, 0, 0, &found) != 0 || found.empty())
    return NULLTAG;
  return found[0];
}

/* The membership of the user in the group; NULLTAG when there is none. */
static tag_t find_member(tag_t user, tag_t group) {
  tag_t class_id = store_find_class("GroupMember");
  StoreCondition by_user, by_group;
  by_user.attr = store_find_attr(class_id, "user");
  by_user.value.is_null = false;
  by_user.value.number = user;
  by_group.attr = store_find_attr(class_id, "group");
  by_group.value.is_null = false;
  by_group.value.number = group;
  std::vector<tag_t> found;
  if (store_query(class_id, {by_user, by_group}, 0, 0, &found) != 0 || found.empty()) return NULLTAG;
  return found[0];
}

static std::string text_of(tag_t object, const char *attr_name) {
  StoreValues values;
  if (store_get_by_name(object, attr_name, &values) != 0 || values.empty() || values[0].is_null) return "";
  return values[0].text;
}

/* Logs in to the store named by VELMORA_STORE: the user must exist, the
** password match its stored hash, and the user be a member of the group
** (the user's default group when none is given). Every refusal gives the
** same error, so that a caller learns nothing about which part was wrong. */
int ITK_init_module(const char *user, const char *password, const char *group) {
  if (ITK__is_logged_in()) return store_fail(VM_already_logged_in);
  if (!store_is_open()) {
    int status = store_open(store_default_path());
    if (status != 0) return status;
  }
  if (user == nullptr || *user == '\0' || password == nullptr) return store_fail(VM_login_failed);
  tag_t user_tag = find_by_text("User", "user_id", user);
  if (user_tag == NULLTAG) return store_fail(VM_login_failed);
  std::string hash = text_of(user_tag, "password_hash");
  if (!VELMORA_check_password(password, hash.c_str())) return store_fail(VM_login_failed);
  tag_t group_tag = NULLTAG;
  if (group != nullptr && *group != '\0') {
    group_tag = find_by_text("Group", "name", group);
  } else {
    StoreValues values;
    if (store_get_by_name(user_tag, "default_group", &values) == 0 && !values.empty() && !values[0].is_null)
      group_tag = (tag_t)values[0].number;
  }
  tag_t member = group_tag != NULLTAG ? find_member(user_tag, group_tag) : NULLTAG;
  if (member == NULLTAG) return store_fail(VM_login_failed);
  StoreSession &session = store_session();
  session.user = user_tag;
  session.group = group_tag;
  session.member = member;
  return 0;
}

/* The platform's automatic login: the user, password and group of the
** command line (-u=, -p=, -g=). */
int ITK_auto_login(void) {
  const char *user = ITK_ask_cli_argument("-u=");
  const char *password = ITK_ask_cli_argument("-p=");
  const char *group = ITK_ask_cli_argument("-g=");
  if (user == nullptr || password == nullptr) {
    if (!store_is_open() && store_open(store_default_path()) != 0) return VM_store_unavailable;
    return store_fail(VM_login_failed);
  }
  return ITK_init_module(user, password, group);
}

/* Logs out: the session's locks, unsaved changes and runtime objects go. */
int ITK_exit_module(logical ignored) {
  (void)ignored;
  store_close();
  g_in_ic_context = false;
  return 0;
}

logical ITK__is_logged_in(void) {
  return store_is_open() && store_session().user != NULLTAG ? TRUE : FALSE;
}

int ITK_initialize_text_services(int flags) {
  (void)flags;
  return 0;
}

int ITK_ask_version_string(char **text) {
  if (text == nullptr) return store_fail(VM_invalid_argument);
  static const char version[] = "V1.0 substitute";
  *text = static_cast<char *>(MEM_alloc((int)sizeof version));
  for (size_t i = 0; i < sizeof version; i++) (*text)[i] = version[i];
  return 0;
}

/* Bypass skips access checks; only an administrator may switch it on. */
int ITK_set_bypass(logical on) {
  if (!ITK__is_logged_in()) return store_fail(VM_not_logged_in);
  if (on && !store_session_is_admin()) return store_fail(VM_no_privilege);
  store_session().bypass = on != 0;
  return 0;
}

int ITK_set_in_ic_context(logical on) {
  g_in_ic_context = on != 0;
  return 0;
}

int ITK_ask_in_ic_context(logical *on) {
  if (on == nullptr) return store_fail(VM_invalid_argument);
  *on = g_in_ic_context ? TRUE : FALSE;
  return 0;
}
