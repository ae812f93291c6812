/*
** velmora_admin: administration of an object store.
**
**   velmora_admin [--store=PATH] create <admin-user> [<group> [<role>]]
**   velmora_admin [--store=PATH] add-user <user> [<group> [<role>]] [--admin] [--name=TEXT]
**   velmora_admin [--store=PATH] add-group <name>
**   velmora_admin [--store=PATH] add-role <name>
**   velmora_admin [--store=PATH] add-member <user> <group> [<role>]
**   velmora_admin [--store=PATH] add-site <name> <site-id 0..2147483647>
**   velmora_admin [--store=PATH] add-volume <name> <existing directory>
**   velmora_admin [--store=PATH] grant-volume <volume> user|group <name>
**   velmora_admin [--store=PATH] default-volume user|group <name> [<volume>]
**   velmora_admin [--store=PATH] add-unit <symbol> [<name>]
**   velmora_admin [--store=PATH] set-site <class> <attr>=<value> <site>|LOCAL
**   velmora_admin [--store=PATH] set-pref <name> [<value> ...]
**   velmora_admin [--store=PATH] load-schema <regular file>
**   velmora_admin [--store=PATH] print <class>
**   velmora_admin [--store=PATH] check
**   velmora_admin help | -h | --help
**
** A request for help prints the usage on standard output (exit 0); an
** unknown command or wrong arguments print it on standard error (exit 2).
** Neither opens or creates a store.
**
** The store is the file named by --store=, else by VELMORA_STORE, else the
** default in the working folder. A password is never taken from the command
** line: it comes from VELMORA_PASSWORD, else from the first line of standard
** input.
*/
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "velmora/admin.h"
#include "velmora/emh.h"

/* The commands and how many words each takes, the command's own word
** included (max 0: no limit). Checked before any store is opened, so that
** a mistyped command or a request for help never opens or creates one. */
struct admin_command_t {
  const char *name;
  size_t min_words, max_words;
};
static const admin_command_t gaAdminCommands[] = {
    {"create", 2, 4},        {"add-user", 2, 4},   {"add-group", 2, 2},    {"add-role", 2, 2},
    {"add-member", 3, 4},    {"add-site", 3, 3},   {"add-volume", 3, 3},   {"grant-volume", 4, 4},
    {"default-volume", 3, 4}, {"add-unit", 2, 3},  {"set-site", 4, 4},     {"set-pref", 2, 0},
    {"load-schema", 2, 2},   {"print", 2, 2}, {"check", 1, 1},
};

static const char szUsage[] =
    "usage: velmora_admin [--store=PATH] <command> ...\n"
    "  create <admin-user> [<group> [<role>]]\n"
    "  add-user <user> [<group> [<role>]] [--admin] [--name=TEXT]\n"
    "  add-group <name> | add-role <name>\n"
    "  add-member <user> <group> [<role>]\n"
    "  add-site <name> <site-id> | add-volume <name> <directory>\n"
    "  grant-volume <volume> user|group <name>   (who may write to the volume)\n"
    "  default-volume user|group <name> [<volume>]   (none: no default volume)\n"
    "  add-unit <symbol> [<name>]\n"
    "  set-site <class> <attr>=<value> <site>|LOCAL   (the object's owning site)\n"
    "  set-pref <name> [<value> ...]\n"
    "  load-schema <file> | print <class>\n"
    "  check   (the full check of the store: \"ok\", or what is wrong)\n"
    "  help   (this text)\n"
    "The store is --store=PATH, else VELMORA_STORE, else velmora_store.db in the\n"
    "working folder. The password comes from VELMORA_PASSWORD or the first line\n"
    "of standard input.\n";

/* The usage on standard error, for a command that cannot be run: exit 2. */
static int usage() {
  std::fputs(szUsage, stderr);
  return 2;
}

/* True when the words name a known command with a fitting number of words. */
static bool command_is_well_formed(const std::vector<std::string> &words) {
  for (const admin_command_t &command : gaAdminCommands) {
    if (words[0] != command.name) continue;
    return words.size() >= command.min_words && (command.max_words == 0 || words.size() <= command.max_words);
  }
  return false;
}

/* Writes the newest error of the stack and gives exit status 1. */
static int fail(const char *what) {
  int n = 0;
  int *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EMH_ask_errors(&n, &severities, &codes, &texts);
  if (n > 0) std::fprintf(stderr, "velmora_admin: %s failed: %s (%d)\n", what, texts[n - 1], codes[n - 1]);
  else std::fprintf(stderr, "velmora_admin: %s failed\n", what);
  return 1;
}

/* A site id: a whole decimal number from 0 to the largest int; false for
** any other text, so that "12abc" or "-1" never becomes a site. */
static bool parse_site_id(const std::string &text, int *site_id) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  long long value = std::stoll(text);
  if (value > INT_MAX) return false;
  *site_id = (int)value;
  return true;
}

/* True when the path names an existing folder (after following links). */
static bool is_folder(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

/* Reads a schema file whole. Only a regular file is opened, so that a
** folder, a device or a pipe is refused instead of read as empty or for
** ever. */
static bool read_schema_file(const std::string &path, std::string *text) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream contents;
  contents << in.rdbuf();
  *text = contents.str();
  return !in.bad();
}

/* Writes a refusal of the command's input and gives exit status 1. */
static int refuse(const std::string &message) {
  std::fprintf(stderr, "velmora_admin: %s\n", message.c_str());
  return 1;
}

/* The password of a new user, from the environment or standard input. */
static bool read_password(std::string *password) {
  const char *from_env = std::getenv("VELMORA_PASSWORD");
  if (from_env != nullptr) {
    *password = from_env;
  } else if (!std::getline(std::cin, *password)) {
    return false;
  }
  return !password->empty();
}

int main(int argc, char **argv) {
  std::string store_path = VELMORA_default_store_path();
  std::string display_name;
  bool admin = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; i++) {
    std::string argument = argv[i];
    if (argument.rfind("--store=", 0) == 0) store_path = argument.substr(8);
    else if (argument == "--admin") admin = true;
    else if (argument.rfind("--name=", 0) == 0) display_name = argument.substr(7);
    else words.push_back(argument);
  }
  if (words.size() == 1 && (words[0] == "help" || words[0] == "-h" || words[0] == "--help")) {
    std::fputs(szUsage, stdout);
    return 0;
  }
  if (words.empty() || !command_is_well_formed(words)) return usage();
  const std::string &command = words[0];
  auto word = [&](size_t i, const char *fallback) { return i < words.size() ? words[i].c_str() : fallback; };

  if (command == "create") {
    std::string password;
    if (!read_password(&password)) {
      std::fprintf(stderr, "velmora_admin: no password given (VELMORA_PASSWORD or standard input)\n");
      return 1;
    }
    if (VELMORA_create_store(store_path.c_str()) != 0) return fail("create");
    if (VELMORA_add_user(words[1].c_str(), display_name.empty() ? nullptr : display_name.c_str(), password.c_str(),
                         word(2, "dba"), word(3, "DBA"), 1, nullptr) != 0)
      return fail("create");
    VELMORA_close_store();
    return 0;
  }

  /* The command's own input is checked before the store is opened. */
  int site_id = 0;
  std::string schema_text;
  if (command == "add-site" && words.size() == 3 && !parse_site_id(words[2], &site_id))
    return refuse("site id \"" + words[2] + "\" is not a whole number from 0 to " + std::to_string(INT_MAX));
  if (command == "add-volume" && words.size() == 3 && !is_folder(words[2]))
    return refuse("volume folder \"" + words[2] + "\" does not exist or is not a folder");
  if (command == "load-schema" && words.size() == 2 && !read_schema_file(words[1], &schema_text))
    return refuse("schema file \"" + words[1] + "\" is not a regular file that can be read");

  /* the full check reads a store of an older version as it is */
  bool checking = command == "check" && words.size() == 1;
  if ((checking ? VELMORA_open_store_to_check(store_path.c_str()) : VELMORA_open_store(store_path.c_str())) != 0)
    return fail("open");
  int status = 0;
  if (command == "add-user" && words.size() >= 2) {
    std::string password;
    if (!read_password(&password)) {
      std::fprintf(stderr, "velmora_admin: no password given (VELMORA_PASSWORD or standard input)\n");
      return 1;
    }
    status = VELMORA_add_user(words[1].c_str(), display_name.empty() ? nullptr : display_name.c_str(), password.c_str(),
                              word(2, "Engineering"), word(3, nullptr), admin ? 1 : 0, nullptr);
  } else if (command == "add-group" && words.size() == 2) {
    status = VELMORA_add_group(words[1].c_str(), nullptr);
  } else if (command == "add-role" && words.size() == 2) {
    status = VELMORA_add_role(words[1].c_str(), nullptr);
  } else if (command == "add-member" && words.size() >= 3) {
    status = VELMORA_add_member(words[1].c_str(), words[2].c_str(), word(3, nullptr));
  } else if (command == "add-site" && words.size() == 3) {
    status = VELMORA_add_site(words[1].c_str(), site_id);
  } else if (command == "add-volume" && words.size() == 3) {
    status = VELMORA_add_volume(words[1].c_str(), words[2].c_str());
  } else if (command == "grant-volume" && words.size() == 4) {
    status = VELMORA_grant_volume_access(words[1].c_str(), words[2].c_str(), words[3].c_str());
  } else if (command == "default-volume" && (words.size() == 3 || words.size() == 4)) {
    status = VELMORA_set_default_volume(words[1].c_str(), words[2].c_str(), word(3, nullptr));
  } else if (command == "add-unit" && (words.size() == 2 || words.size() == 3)) {
    status = VELMORA_add_unit(words[1].c_str(), word(2, nullptr));
  } else if (command == "set-site" && words.size() == 4 && words[2].find('=') != std::string::npos) {
    std::string attr = words[2].substr(0, words[2].find('=')), value = words[2].substr(words[2].find('=') + 1);
    tag_t object = NULLTAG;
    status = VELMORA_find_object(words[1].c_str(), attr.c_str(), value.c_str(), &object);
    if (status == 0 && object == NULLTAG) {
      std::fprintf(stderr, "velmora_admin: no %s with %s\n", words[1].c_str(), words[2].c_str());
      VELMORA_close_store();
      return 1;
    }
    if (status == 0) status = VELMORA_set_owning_site(object, words[3].c_str());
  } else if (command == "set-pref" && words.size() >= 2) {
    std::vector<const char *> values;
    for (size_t i = 2; i < words.size(); i++) values.push_back(words[i].c_str());
    status = VELMORA_set_preference(words[1].c_str(), (int)values.size(), values.data());
  } else if (command == "load-schema" && words.size() == 2) {
    status = VELMORA_load_schema_text(schema_text.c_str());
  } else if (command == "print" && words.size() == 2) {
    status = VELMORA_print_class(words[1].c_str(), stdout);
  } else if (command == "check" && words.size() == 1) {
    status = VELMORA_check_store();
    if (status == 0) std::printf("ok\n");
  } else {
    VELMORA_close_store();
    return usage();
  }
  if (status != 0) return fail(command.c_str());
  VELMORA_close_store();
  return 0;
}
