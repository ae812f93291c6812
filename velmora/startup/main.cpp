/*
** The platform's start-up code: the process entry of a toolkit program.
**
** It keeps the command line for ITK_ask_cli_argument, calls the program's
** ITK_user_main inside a handler for unexpected exceptions and returns its
** value as the exit status.
*/
#include <cstdio>
#include <exception>

#include "velmora/itk.h"

int main(int argc, char **argv) {
  ITK__store_command_line(argc, argv);
  int status = 0;
  try {
    status = ITK_user_main(argc, argv);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "Unexpected exception in ITK_user_main: %s\n", error.what());
    status = 1;
  } catch (...) {
    std::fprintf(stderr, "Unexpected exception in ITK_user_main\n");
    status = 1;
  }
  return status;
}
