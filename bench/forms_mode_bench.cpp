/* The forms modes of the real program on a generated file: CREATE_FORMS of
** N unattached forms of a test form type with three attribute columns
** (text, integer, date), then UPDATE_FORMS of the same file, where every
** form is found by the search among the unattached forms and updated.
** Prints lines per second and the peak memory of each run.
**
**   build/bench/forms_mode_bench [lines ...]     default: 10000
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

const char *kFormType =
    "class BenchForm Form\n"
    "attr BenchForm text_1 string max=64\n"
    "attr BenchForm number_1 int\n"
    "attr BenchForm due_date date\n"
    "object BusinessType | name=BenchForm | kind=form | storage_class=BenchForm\n";

struct RunFigures {
  int exit_code = -1;
  double seconds = 0;
  long peak_kb = 0;
};

std::string upload_program() {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "qor_upl" / "qor_data_upload").string();
}

void write_forms_file(const std::string &file, int lines) {
  std::ofstream out(file);
  out << "!~FormName~FormType~F:text_1~F:number_1~FD:due_date\n";
  for (int i = 0; i < lines; i++)
    out << "BF-" << i << "~BenchForm~value " << i << "~" << i << "~0" << 1 + i % 9
        << "-Mar-2026 10:00\n";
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

/* A fresh store in the folder with the benchmark's form type. */
bool prepare_store(const std::string &folder, const std::string &store) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  if (VELMORA_create_store(store.c_str()) != 0 ||
      VELMORA_add_user("bench", "Bench", kPassword, "dba", nullptr, 1, nullptr) != 0 ||
      VELMORA_load_schema_text(kFormType) != 0)
    return false;
  VELMORA_close_store();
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
         ("forms_mode_bench_" + std::to_string(getpid()) + "_" + std::to_string(lines)))
            .string();
    std::string store = folder + "/store.db";
    if (!prepare_store(folder, store)) {
      std::fprintf(stderr, "cannot create the store %s\n", store.c_str());
      return 1;
    }
    write_forms_file(folder + "/forms.txt", lines);
    report("CREATE_FORMS, unattached", lines,
           run_upload(folder, store, "forms.txt", "CREATE_FORMS"));
    report("UPDATE_FORMS, the same file", lines,
           run_upload(folder, store, "forms.txt", "UPDATE_FORMS"));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
