/* The BOM mode of the real program on a generated file: P parents with C
** children each (P x C data lines, each child added once under each
** parent with a quantity and a sequence number), on a store holding the
** items already. Prints lines per second and the peak memory of the run;
** the shared window serves each parent's lines, so the cost per line must
** not grow with the number of parents.
**
**   build/bench/boms_mode_bench [parents [children]]     default: 1000 20
**
** The store is made in a temporary folder, removed afterwards. The program
** is the qor_data_upload built beside this benchmark. */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

const char *kPassword = "bench-password";

struct RunFigures {
  int exit_code = -1;
  double seconds = 0;
  long peak_kb = 0;
};

std::string upload_program() {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "qor_upl" / "qor_data_upload").string();
}

void write_items_file(const std::string &path, int parents, int children) {
  std::ofstream out(path);
  out << "!~ItemID~RevID~Name\n";
  for (int i = 0; i < parents; i++) out << "BP-" << i << "~A~Assembly " << i << "\n";
  for (int j = 0; j < children; j++) out << "BC-" << j << "~A~Part " << j << "\n";
}

void write_bom_file(const std::string &path, int parents, int children) {
  std::ofstream out(path);
  out << "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo\n";
  for (int i = 0; i < parents; i++)
    for (int j = 0; j < children; j++)
      out << "BP-" << i << "~A~BC-" << j << "~A~" << (j % 4 + 1) << "~" << (j + 1) * 10 << "\n";
}

/* Runs the program in the folder, its output thrown away; wall time and
** the child's peak resident memory. */
RunFigures run_upload(const std::string &folder, const std::string &store, const char *data,
                      const char *mode) {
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
    if (mode == nullptr)
      execl(program.c_str(), program.c_str(), "-u=bench", password.c_str(), input.c_str(),
            (char *)nullptr);
    else
      execl(program.c_str(), program.c_str(), "-u=bench", password.c_str(), input.c_str(), mode,
            "-bf=parent_child", (char *)nullptr);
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
  int parents = argc > 1 ? std::atoi(argv[1]) : 1000;
  int children = argc > 2 ? std::atoi(argv[2]) : 20;
  std::string folder =
      (std::filesystem::temp_directory_path() / ("boms_mode_bench_" + std::to_string(getpid())))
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
  write_items_file(folder + "/items.txt", parents, children);
  write_bom_file(folder + "/bom.txt", parents, children);
  report("items of the structures", parents + children,
         run_upload(folder, store, "items.txt", nullptr));
  report("new structures (BOM)", parents * children,
         run_upload(folder, store, "bom.txt", "-m=BOM"));
  report("same file again (refused)", parents * children,
         run_upload(folder, store, "bom.txt", "-m=BOM"));
  std::filesystem::remove_all(folder);
  return 0;
}
