/*
** Helpers shared by the test programs.
*/
#ifndef QOR_TEST_SUPPORT_H
#define QOR_TEST_SUPPORT_H

#include <string>

#include "velmora/types.h"

namespace qor_test {

/* A fresh, empty folder under the system's temporary folder, removed with
** everything in it when the object goes out of scope. */
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  std::string file(const std::string &name) const { return path + "/" + name; }
};

/* Reads a whole file; empty when it cannot be read. */
std::string read_file(const std::string &path);
/* Writes a whole file, replacing it. */
void write_file(const std::string &path, const std::string &text);
/* True when the path names an existing file. */
bool file_exists(const std::string &path);

/* True when the text holds the part somewhere. */
inline bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}
/* How often the text holds the part (overlapping places counted). */
inline size_t count_of(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

/* One line of the settings echo as an option line is read:
** "[%s] %-34s  =  [%s]\n". */
inline std::string cfg_echo(const std::string &tag, const std::string &label,
                            const std::string &value) {
  return "[" + tag + "] " + label + std::string(label.size() < 34 ? 34 - label.size() : 0, ' ') +
         "  =  [" + value + "]\n";
}
/* One line of a settings block in the output log: "     %-34s  =  [%s]\n",
** "     %-34s\n" without a value, "     %-34s     [%s]\n" without a label. */
inline std::string settings_row(const std::string &label, const std::string &value) {
  std::string padded = label + std::string(label.size() < 34 ? 34 - label.size() : 0, ' ');
  if (value.empty()) return "     " + padded + "\n";
  if (label.empty()) return "     " + padded + "     [" + value + "]\n";
  return "     " + padded + "  =  [" + value + "]\n";
}

/* The path of a file under tests/fixtures/ of the source tree, as
** "<mode>/<file>". */
std::string fixture_path(const std::string &relative_path);
/* The path of a file of the source tree, from its top folder. */
std::string source_path(const std::string &relative_path);

/* A date record from its parts; the month counts from 0, as in the record. */
date_t make_date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

/* The platform's error stack: how many entries it holds, and the code of
** the newest entry (0 when it is empty). */
int error_stack_size();
int last_error_code();

/* Runs a shell command; gives its exit status and what it wrote to standard
** output (and, when stderr_too, to standard error). */
int run_command(const std::string &command, std::string *output, bool stderr_too = false);

/* The path of a program built by this project, from the build folder. */
std::string built_program(const std::string &relative_path);

/* A store made by the administration command in the folder, with the
** administrator "admin" (group dba) and the user "alice" (group Engineering);
** the password of both is given back, made up for this run. */
struct E2eStore {
  std::string path;
  std::string password;
};
E2eStore make_e2e_store(const TempDir &dir);

/* Runs a built program of the project with the store of the test, in the
** folder (its working folder). Gives the exit status; output gets standard
** output and error gets standard error. environment holds further
** variables as shell words ("NAME='value' ..."), set for the program only. */
int run_program(const std::string &program, const std::string &arguments, const E2eStore &store,
                const TempDir &dir, std::string *output, std::string *error,
                const std::string &environment = "");

}  // namespace qor_test

#endif
