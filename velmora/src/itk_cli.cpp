/*
** The command line as the start-up code kept it, and ITK_ask_cli_argument
** over it.
*/
#include <cstring>
#include <string>
#include <vector>

#include "velmora/itk.h"

namespace {
std::vector<std::string> g_arguments; /* argv[1..] as given */
}

/* The argument that carries the password. */
static const char PASSWORD_ARGUMENT[] = "-p=";

/* Keeps a copy of the arguments, then blanks the password in the process's
** own argument memory, which the process list shows to every user of the
** machine: from here on only the copy holds it. */
void ITK__store_command_line(int argc, char **argv) {
  g_arguments.clear();
  for (int i = 1; i < argc; i++) g_arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  size_t prefix = sizeof PASSWORD_ARGUMENT - 1;
  for (int i = 1; i < argc; i++) {
    if (argv[i] == nullptr || std::strncmp(argv[i], PASSWORD_ARGUMENT, prefix) != 0) continue;
    std::memset(argv[i] + prefix, '\0', std::strlen(argv[i] + prefix));
  }
}

/* For a name ending in "=" ("-u="), the text after it of the first argument
** that starts with the name; for a flag ("-v"), a non-null answer only when
** an argument equals the name exactly; null when absent. The answer points
** into the stored command line and is never freed. */
char *ITK_ask_cli_argument(const char *name) {
  if (name == nullptr || *name == '\0') return nullptr;
  size_t length = std::strlen(name);
  bool takes_value = name[length - 1] == '=';
  for (std::string &argument : g_arguments) {
    if (takes_value) {
      if (argument.compare(0, length, name) == 0) return argument.data() + length;
    } else if (argument == name) {
      return argument.data();
    }
  }
  return nullptr;
}
