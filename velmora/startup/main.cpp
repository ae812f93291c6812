/*
** The platform's start-up code: the process entry of a toolkit program.
**
** It keeps the command line for ITK_ask_cli_argument, calls the program's
** ITK_user_main inside a handler for unexpected exceptions and returns its
** value as the exit status. When the program returns while still logged in,
** it logs out itself and writes a note to the platform's error log: the file
** named by VELMORA_ERROR_LOG, else "velmora_error.log" in the working folder.
*/
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "velmora/itk.h"

static void write_error_log_note(const char *note) {
  const char *path = std::getenv("VELMORA_ERROR_LOG");
  FILE *log = std::fopen(path != nullptr && *path != '\0' ? path : "velmora_error.log", "a");
  if (log == nullptr) return;
  char stamp[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  if (localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(log, "%s [pid %d] %s\n", stamp, (int)getpid(), note);
  std::fclose(log);
}

int main(int argc, char **argv) {
  ITK__store_command_line(argc, argv);
  ITK_initialize_text_services(0);
  int status = 0;
  try {
    status = ITK_user_main(argc, argv);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "Unexpected exception in ITK_user_main: %s\n", error.what());
    write_error_log_note("ITK_user_main ended with an unexpected exception");
    status = 1;
  } catch (...) {
    std::fprintf(stderr, "Unexpected exception in ITK_user_main\n");
    write_error_log_note("ITK_user_main ended with an unexpected exception");
    status = 1;
  }
  if (ITK__is_logged_in()) {
    write_error_log_note("ITK_user_main returned without logging out; logged out by the start-up code");
    ITK_exit_module(TRUE);
  }
  return status;
}
