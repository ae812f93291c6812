/*
** Runs a step of the program in a child process, so that a test can see
** the exit code and everything written to standard output and standard
** error of a step that ends the process (a fatal stop, a logout and exit).
** Also keeps a command line for the steps that read it.
*/
#ifndef QOR_TEST_CHILD_PROCESS_H
#define QOR_TEST_CHILD_PROCESS_H

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"
#include "velmora/itk.h"

namespace qor_test {

struct ChildResult {
  int code = -1; /* the exit code; -1 when the child did not exit */
  std::string out;
  std::string err;
};

/* Calls fn in a child; a child that returns from fn exits with 0. */
template <class F>
ChildResult run_in_child(F fn) {
  TempDir dir;
  std::string out_path = dir.file("stdout"), err_path = dir.file("stderr");
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen(out_path.c_str(), "w", stdout) == nullptr) _exit(99);
    if (std::freopen(err_path.c_str(), "w", stderr) == nullptr) _exit(99);
    fn();
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ChildResult result;
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}

/* Copies the store file and the companions named by their tails ("-wal")
** as they are on the disk, in a child process: a copy made by this process
** would open and close the store file while its session is open, and that
** close drops every lock the process holds on the file. True when every
** file was copied. */
inline bool copy_store_files(const std::string &from, const std::string &to, const std::vector<std::string> &tails) {
  ChildResult copied = run_in_child([&] {
    for (const std::string &tail : tails) {
      if (!file_exists(from + tail)) _exit(1);
      write_file(to + tail, read_file(from + tail));
    }
  });
  return copied.code == 0;
}

/* Keeps a command line for ITK_ask_cli_argument, program name first. */
inline void command_line(const std::vector<std::string> &arguments) {
  std::vector<char *> argv;
  static std::string program = "qor_data_upload";
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string &argument : copies) argv.push_back(argument.data());
  ITK__store_command_line((int)argv.size(), argv.data());
}

/* Another session that holds locks: a child process runs take (logging in
** and locking; true when it holds what it should) and keeps its session
** until release() or the end of the scope, when it ends without logging
** out. held() tells whether take succeeded. */
class OtherSession {
 public:
  template <class F>
  explicit OtherSession(F take) {
    if (pipe(ready_) != 0 || pipe(done_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      char byte = take() ? 'y' : 'n';
      if (write(ready_[1], &byte, 1) != 1 || read(done_[0], &byte, 1) != 1) _exit(3);
      _exit(0);
    }
    char byte = 0;
    held_ = child_ > 0 && read(ready_[0], &byte, 1) == 1 && byte == 'y';
  }
  ~OtherSession() { release(); }
  OtherSession(const OtherSession &) = delete;
  OtherSession &operator=(const OtherSession &) = delete;
  bool held() const { return held_; }
  void release() {
    if (child_ <= 0) return;
    char byte = 'x';
    if (write(done_[1], &byte, 1) != 1) kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    for (int fd : {ready_[0], ready_[1], done_[0], done_[1]}) close(fd);
  }

 private:
  pid_t child_ = -1;
  int ready_[2] = {-1, -1}, done_[2] = {-1, -1};
  bool held_ = false;
};

}  // namespace qor_test

#endif
