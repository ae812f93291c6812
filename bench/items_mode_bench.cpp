/* The items mode of the real program on generated files: N new items (each
** created with its revision and master forms), then the same file again
** (every item and revision found). Prints lines per second and the peak
** memory of each run; the memory must not grow with the file.
**
**   build/bench/items_mode_bench [lines ...]     default: 10000 100000
**
** Each size gets a fresh store in a temporary folder, removed afterwards.
** The program is the qor_data_upload built beside this benchmark. */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

const char *kPassword = "bench-password";

struct RunFigures {
  int exit_code = -1;
  double seconds = 0;
  long peak_kb = 0;
};

/* The upload program built beside this benchmark. */
std::string upload_program() {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "qor_upl" / "qor_data_upload").string();
}

void write_items_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "!~ItemID~RevID~Name~Desc\n";
  for (int i = 0; i < lines; i++)
    out << "BI-" << i << "~A~Bench item " << i << "~Generated for the items benchmark\n";
}

/* Runs the program in the folder, its output thrown away; wall time and
** the child's peak resident memory. */
RunFigures run_upload(const std::string &folder, const std::string &store, const char *data) {
  RunFigures figures;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("VELMORA_STORE", store.c_str(), 1);
    if (freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    std::string program = upload_program();
    std::string password = std::string("-p=") + kPassword;
    std::string input = std::string("-i=") + data;
    execl(program.c_str(), program.c_str(), "-u=bench", password.c_str(), input.c_str(),
          (char *)nullptr);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  figures.peak_kb = usage.ru_maxrss;
  return figures;
}

void report(const char *what, int lines, const RunFigures &f) {
  std::printf("%-26s %7d lines  %8.2f s  %9.0f lines/s  peak %7ld KB  exit %d\n", what, lines,
              f.seconds, lines / f.seconds, f.peak_kb, f.exit_code);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; i++) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};
  for (int lines : sizes) {
    std::string folder =
        (std::filesystem::temp_directory_path() /
         ("items_mode_bench_" + std::to_string(getpid()) + "_" + std::to_string(lines)))
            .string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string store = folder + "/store.db";
    if (VELMORA_create_store(store.c_str()) != 0 ||
        VELMORA_add_user("bench", "Bench", kPassword, "Engineering", nullptr, 0, nullptr) != 0) {
      std::fprintf(stderr, "cannot create the store %s\n", store.c_str());
      return 1;
    }
    VELMORA_close_store();
    write_items_file(folder + "/items.txt", lines);
    report("new items", lines, run_upload(folder, store, "items.txt"));
    report("same file again (found)", lines, run_upload(folder, store, "items.txt"));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
