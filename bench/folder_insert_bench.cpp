/* FOLDER_INSERT of the real program on generated files: N items (made by an
** items run first) filed into 100 three-level folder paths below one top
** folder, the paths taken in turn line by line (every line leaves the last
** folder) or grouped (runs of lines for one path); then the interleaved
** file again, where every item is found already in its folder; and every
** item into one folder, whose contents list grows by one entry a line (a
** save writes only the entry added, so the cost should not grow with the
** folder).
** Prints lines per second and the peak memory of each run.
**
**   build/bench/folder_insert_bench [lines ...]     default: 10000
**
** Each size gets fresh stores in a temporary folder, removed afterwards.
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
const int kPaths = 100; /* 4 x 5 x 5 three-level paths */

struct RunFigures {
  int exit_code = -1;
  double seconds = 0;
  long peak_kb = 0;
};

std::string upload_program() {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "qor_upl" / "qor_data_upload").string();
}

std::string path_of(int path) {
  return "Area-" + std::to_string(path / 25) + "/Group-" + std::to_string(path / 5 % 5) + "/Bin-" +
         std::to_string(path % 5);
}

void write_items_file(const std::string &file, int lines) {
  std::ofstream out(file);
  out << "!~ItemID~RevID\n";
  for (int i = 0; i < lines; i++) out << "FI-" << i << "~A\n";
}

/* How the lines share out over the paths. */
enum Spread { INTERLEAVED, GROUPED, ONE_FOLDER };

/* Item i goes into path i % 100 (interleaved), path i * 100 / lines
** (grouped) or path 0 (one folder). */
void write_insert_file(const std::string &file, int lines, Spread spread) {
  std::ofstream out(file);
  out << "TOP FOLDER = Bench Imports\n!~ItemID~Folder\n";
  for (int i = 0; i < lines; i++) {
    int path = spread == INTERLEAVED ? i % kPaths
               : spread == GROUPED   ? (int)((long)i * kPaths / lines)
                                     : 0;
    out << "FI-" << i << "~" << path_of(path) << "\n";
  }
}

RunFigures run_upload(const std::string &folder, const std::string &store, const char *data,
                      const char *mode) {
  RunFigures figures;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("VELMORA_STORE", store.c_str(), 1);
    if (freopen("/dev/null", "w", stdout) == nullptr ||
        freopen("/dev/null", "w", stderr) == nullptr)
      _exit(127);
    std::string program = upload_program();
    std::string password = std::string("-p=") + kPassword;
    std::string input = std::string("-i=") + data;
    std::string mode_arg = std::string("-m=") + mode;
    execl(program.c_str(), program.c_str(), "-u=bench", password.c_str(), input.c_str(),
          mode_arg.c_str(), (char *)nullptr);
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
  std::printf("%-34s %7d lines  %8.2f s  %9.0f lines/s  peak %7ld KB  exit %d\n", what, lines,
              f.seconds, lines / f.seconds, f.peak_kb, f.exit_code);
  std::fflush(stdout);
}

/* A fresh store in the folder whose user may take the bypass, holding the
** benchmark's items. */
bool prepare_store(const std::string &folder, const std::string &store, int lines) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  if (VELMORA_create_store(store.c_str()) != 0 ||
      VELMORA_add_user("bench", "Bench", kPassword, "dba", nullptr, 1, nullptr) != 0)
    return false;
  VELMORA_close_store();
  write_items_file(folder + "/items.txt", lines);
  report("items (setup)", lines, run_upload(folder, store, "items.txt", "ITEMS"));
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; i++) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000};
  for (int lines : sizes) {
    std::string folder =
        (std::filesystem::temp_directory_path() /
         ("folder_insert_bench_" + std::to_string(getpid()) + "_" + std::to_string(lines)))
            .string();
    std::string store = folder + "/store.db";
    struct Scenario {
      Spread spread;
      const char *what;
      int lines;
    } scenarios[] = {{INTERLEAVED, "FOLDER_INSERT, interleaved paths", lines},
                     {GROUPED, "FOLDER_INSERT, grouped paths", lines},
                     {ONE_FOLDER, "FOLDER_INSERT, one folder", lines}};
    for (const Scenario &scenario : scenarios) {
      if (!prepare_store(folder, store, scenario.lines)) {
        std::fprintf(stderr, "cannot create the store %s\n", store.c_str());
        return 1;
      }
      write_insert_file(folder + "/insert.txt", scenario.lines, scenario.spread);
      report(scenario.what, scenario.lines,
             run_upload(folder, store, "insert.txt", "FOLDER_INSERT"));
      if (scenario.spread == INTERLEAVED)
        report("the same file again (all present)", scenario.lines,
               run_upload(folder, store, "insert.txt", "FOLDER_INSERT"));
    }
    std::filesystem::remove_all(folder);
  }
  return 0;
}
