/*
 * Gives the tests their files, shell commands and stores made by the real administration program.
 * make_e2e_store() creates a store in a TempDir, and run_program() then runs a built program
 * against it, both by composing a shell line for run_command().
 */
#include "test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "velmora/emh.h"

namespace qor_test {

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
  // holds the real folder name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "qor_test_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code reports failures there instead of throwing, which would end
  // the program if it happened in a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool file_exists(const std::string &path) { return std::filesystem::exists(path); }

date_t make_date(int year, int month, int day, int hour, int minute, int second) {
  date_t date{};
  date.year = (int16_t)year;
  date.month = (uint8_t)month;
  date.day = (uint8_t)day;
  date.hour = (uint8_t)hour;
  date.minute = (uint8_t)minute;
  date.second = (uint8_t)second;
  return date;
}

int error_stack_size() {
  int n = 0, *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EMH_ask_errors(&n, &severities, &codes, &texts);
  return n;
}

int last_error_code() {
  int n = 0, *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EMH_ask_errors(&n, &severities, &codes, &texts);
  // The newest entry is the last one; on an empty stack codes is not touched.
  return n > 0 ? codes[n - 1] : 0;
}

int run_command(const std::string &command, std::string *output, bool stderr_too) {
  std::string full = command + (stderr_too ? " 2>&1" : "");
  FILE *pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  int status = pclose(pipe);
  if (output) *output = text;
  // A command ended by a signal has no exit status and gives -1, the same as a pipe that could not
  // be opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string built_program(const std::string &relative_path) {
  return std::string(QOR_TEST_BIN_DIR) + "/" + relative_path;
}

std::string fixture_path(const std::string &relative_path) {
  return std::string(QOR_TEST_FIXTURES_DIR) + "/" + relative_path;
}

std::string source_path(const std::string &relative_path) {
  return std::string(QOR_TEST_SOURCE_DIR) + "/" + relative_path;
}

E2eStore make_e2e_store(const TempDir &dir) {
  E2eStore store;
  store.path = dir.file("store.db");
  store.password = "e2e-" + std::to_string((long)getpid());
  std::string admin = built_program("velmora/velmora_admin");
  std::string environment =
      "VELMORA_STORE='" + store.path + "' VELMORA_PASSWORD='" + store.password + "' ";
  std::string output;
  // The store must exist before a user can be added, and || skips the second command when the
  // first fails. run_command() replaces output on each run, so the exception carries the text of
  // the command that failed.
  if (run_command(environment + "'" + admin + "' create admin", &output, true) != 0 ||
      run_command(environment + "'" + admin + "' add-user alice Engineering Designer", &output,
                  true) != 0)
    throw std::runtime_error("cannot make the store: " + output);
  return store;
}

int run_program(const std::string &program, const std::string &arguments, const E2eStore &store,
                const TempDir &dir, std::string *output, std::string *error,
                const std::string &environment) {
  std::string error_file = dir.file(".stderr");
  // Standard error goes to a file because the pipe carries one stream only. arguments and
  // environment are pasted in unquoted, so the shell splits them and the caller must quote values
  // with spaces. environment follows the two fixed variables, so it can override them. Input from
  // /dev/null keeps a program from waiting on the terminal.
  std::string command = "cd '" + dir.path + "' && VELMORA_STORE='" + store.path +
                        "' VELMORA_ERROR_LOG='" + dir.file("velmora_error.log") + "' " +
                        environment + " '" + built_program(program) + "' " + arguments + " 2>'" +
                        error_file + "' </dev/null";
  int status = run_command(command, output, false);
  if (error) *error = read_file(error_file);
  return status;
}

}  // namespace qor_test
