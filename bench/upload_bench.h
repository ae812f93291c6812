/* What the benchmarks of the upload program share: running the
** qor_data_upload built beside them on a store in a scratch folder, and
** printing the figures of a run. Header only; each benchmark includes it. */
#ifndef QOR_UPLOAD_BENCH_H
#define QOR_UPLOAD_BENCH_H

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "velmora/admin.h"

namespace qor_bench {

inline const char *kPassword = "bench-password";

struct RunFigures {
  int exit_code = -1;
  double seconds = 0;
  double cpu_seconds = 0; /* user and system time of the program */
  double system_seconds = 0; /* of which in the kernel */
  long peak_kb = 0;
  long minor_faults = 0; /* pages the program faulted in */
};

/* The upload program built beside the running benchmark, or the one
** QOR_BENCH_PROGRAM names (another build of it, to compare). */
inline std::string upload_program() {
  const char *named = std::getenv("QOR_BENCH_PROGRAM");
  if (named != nullptr && *named != '\0') return named;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "qor_upl" / "qor_data_upload").string();
}

/* A scratch folder for one benchmark run, named for the process. */
inline std::string scratch_folder(const std::string &name) {
  return (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid())))
      .string();
}

/* Runs the program as user "bench" in the folder on the store with the
** arguments, its output thrown away; wall time and the child's peak
** resident memory. */
inline RunFigures run_upload(const std::string &folder, const std::string &store,
                             std::initializer_list<std::string> arguments) {
  std::string program = upload_program();
  std::vector<std::string> words = {program, "-u=bench", std::string("-p=") + kPassword};
  words.insert(words.end(), arguments);
  std::vector<char *> argv;
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  RunFigures figures;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("VELMORA_STORE", store.c_str(), 1);
    if (freopen("/dev/null", "w", stdout) == nullptr ||
        freopen("/dev/null", "w", stderr) == nullptr)
      _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  figures.peak_kb = usage.ru_maxrss;
  figures.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  figures.system_seconds = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  figures.minor_faults = usage.ru_minflt;
  return figures;
}

/* A fresh store in the folder, emptied first, with the administrator
** "bench" (the modes that need the bypass run as it) and the schema text,
** when given, loaded; false when a step fails. */
inline bool fresh_admin_store(const std::string &folder, const std::string &store,
                              const char *schema = nullptr) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  if (VELMORA_create_store(store.c_str()) != 0 ||
      VELMORA_add_user("bench", "Bench", kPassword, "dba", nullptr, 1, nullptr) != 0 ||
      (schema != nullptr && VELMORA_load_schema_text(schema) != 0))
    return false;
  VELMORA_close_store();
  return true;
}

/* A fresh store at the path in the folder, emptied first, with the user
** "bench" of the group Engineering (no administrator); false when a step
** fails, which is said on standard error. */
inline bool fresh_user_store(const std::string &folder, const std::string &store) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  if (VELMORA_create_store(store.c_str()) != 0 ||
      VELMORA_add_user("bench", "Bench", kPassword, "Engineering", nullptr, 0, nullptr) != 0) {
    std::fprintf(stderr, "cannot create the store %s\n", store.c_str());
    return false;
  }
  VELMORA_close_store();
  return true;
}

/* A fresh store "store.db" in the folder, emptied first, with the user
** "bench" (no administrator) whose default volume is the folder's
** "volume"; false when a step fails, which is said on standard error. */
inline bool fresh_volume_store(const std::string &folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/volume");
  std::string store = folder + "/store.db";
  if (VELMORA_create_store(store.c_str()) != 0 ||
      VELMORA_add_user("bench", "Bench", kPassword, "Engineering", nullptr, 0, nullptr) != 0 ||
      VELMORA_add_volume("bench", (folder + "/volume").c_str()) != 0 ||
      VELMORA_set_default_volume("user", "bench", "bench") != 0) {
    std::fprintf(stderr, "cannot create the store %s\n", store.c_str());
    return false;
  }
  VELMORA_close_store();
  return true;
}

/* The data-line counts a benchmark runs: its arguments, else the defaults. */
inline std::vector<int> run_sizes(int argc, char **argv, const std::vector<int> &defaults) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; i++) sizes.push_back(std::atoi(argv[i]));
  return sizes.empty() ? defaults : sizes;
}

/* The scratch folder of a benchmark and size holding a fresh administrator
** store "store.db" (fresh_admin_store); "" when it cannot be made, which is
** said on standard error. */
inline std::string fresh_bench_folder(const std::string &name, int lines,
                                      const char *schema = nullptr) {
  std::string folder = scratch_folder(name + "_" + std::to_string(lines));
  if (fresh_admin_store(folder, folder + "/store.db", schema)) return folder;
  std::fprintf(stderr, "cannot create the store %s/store.db\n", folder.c_str());
  return "";
}

/* One line of figures for a run of the given number of data lines: wall
** time and lines per second, the program's CPU time per line (steady
** when the machine is shared), peak memory. */
inline void report(const char *what, int lines, const RunFigures &f) {
  std::printf("%-34s %7d lines  %8.2f s  %9.0f lines/s  cpu %7.1f us/line  peak %7ld KB  exit %d\n",
              what, lines, f.seconds, lines / f.seconds, f.cpu_seconds * 1e6 / lines, f.peak_kb,
              f.exit_code);
  std::fflush(stdout);
}

}  // namespace qor_bench

#endif
