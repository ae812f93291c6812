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

/* Keeps a copy of the arguments; the program's own argv is not touched. */
void ITK__store_command_line(int argc, char **argv) {
  g_arguments.clear();
  for (int i = 1; i < argc; i++) g_arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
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
