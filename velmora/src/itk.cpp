/*
** ITK_: login and logout against the object store, session switches and
** the version text.
*/
#include "velmora/itk.h"

#include <string>
#include <vector>

#include "imf_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/admin.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"

static bool g_in_ic_context = false;

/* A login that failed on a damaged page of the store says so, not that the
** user or password was wrong. */
static int login_failure(int code) { return store_is_damaged() ? store_fail_damaged() : store_fail(code); }

/* Logs in to the store named by VELMORA_STORE: the user must exist, the
** password match its stored hash, and the user be a member of the group
** (the user's default group when none is given). Every refusal gives the
** same error after the same hash work, so that a caller learns nothing
** about which part was wrong, not even from the time taken. */
int ITK_init_module(const char *user, const char *password, const char *group) {
  if (ITK__is_logged_in()) return store_fail(VM_already_logged_in);
  if (!store_is_open()) {
    int status = VELMORA_open_store(store_default_path().c_str());
    if (status != 0) return status;
  }
  tag_t user_tag = NULLTAG;
  if (user != nullptr && *user != '\0' && find_first_by_text("User", "user_id", user, &user_tag) != 0)
    return login_failure(VM_store_error);
  std::string hash = user_tag != NULLTAG ? text_attr(user_tag, "password_hash") : "";
  bool password_ok = VELMORA_check_password(password, hash.c_str()) && user_tag != NULLTAG;
  if (!password_ok) return login_failure(VM_login_failed);
  tag_t group_tag = NULLTAG;
  if (group != nullptr && *group != '\0') {
    if (find_first_by_text("Group", "name", group, &group_tag) != 0) return login_failure(VM_store_error);
  } else {
    group_tag = tag_attr(user_tag, "default_group");
  }
  tag_t member = group_tag != NULLTAG ? find_group_member(user_tag, group_tag) : NULLTAG;
  if (member == NULLTAG) return login_failure(VM_login_failed);
  StoreSession &session = store_session();
  session.user = user_tag;
  session.group = group_tag;
  session.member = member;
  imf_begin_session();
  return 0;
}

/* The platform's automatic login: the user, password and group of the
** command line (-u=, -p=, -g=). */
int ITK_auto_login(void) {
  const char *user = ITK_ask_cli_argument("-u=");
  const char *password = ITK_ask_cli_argument("-p=");
  const char *group = ITK_ask_cli_argument("-g=");
  if (user == nullptr || password == nullptr) {
    if (!store_is_open()) {
      int status = VELMORA_open_store(store_default_path().c_str());
      if (status != 0) return status;
    }
    return store_fail(VM_login_failed);
  }
  return ITK_init_module(user, password, group);
}

/* Logs out: the session's locks, unsaved changes and runtime objects go,
** and the volume files of files imported but never saved. */
int ITK_exit_module(logical ignored) {
  (void)ignored;
  store_end_line(); /* an open line is kept: its imported files get their names */
  imf_end_session();
  store_close();
  g_in_ic_context = false;
  return 0;
}

logical ITK__is_logged_in(void) { return store_is_open() && store_session().user != NULLTAG ? TRUE : FALSE; }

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

/* The files of the store this process logs in to: the store file, then the
** files the database keeps beside it while it works (write-ahead log,
** shared-memory index, rollback journal). A program that writes files of
** its own must not write any of them. */
int ITK__ask_store_files(int *count, char ***paths) {
  if (count == nullptr || paths == nullptr) return store_fail(VM_invalid_argument);
  std::string store = store_default_path();
  std::vector<std::string> files = {store, store + "-wal", store + "-shm", store + "-journal"};
  std::vector<char *> copies;
  for (const std::string &file : files) copies.push_back(mem_text(file));
  *count = (int)copies.size();
  *paths = mem_array(copies);
  return 0;
}
