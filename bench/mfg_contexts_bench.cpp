/* The collaboration contexts of the MFG mode on generated files: N lines,
** each naming one of N/10 contexts, one of its ten structure contexts and
** a revision of its own to put into it (contexts, structure contexts and
** contents created), then the same file again (everything found, each
** revision already there); then one context that gets W structure
** contexts, one a line (every line lists the context's structure contexts
** and looks among them). Prints lines per second and the peak memory of
** each run.
**
**   build/bench/mfg_contexts_bench [lines ...]     default: 10000
**   build/bench/mfg_contexts_bench --wide [lines ...]
**       only the one context, with as many structure contexts as lines
**
** Each size gets a fresh store in a temporary folder, removed afterwards.
** The program is the qor_data_upload built beside this benchmark; the MFG
** mode needs the bypass, so the benchmark's user is an administrator. */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "upload_bench.h"

namespace {

using namespace qor_bench;

/* Structure contexts per context in the first file. */
const int kStructures = 10;
/* Most structure contexts of the one wide context. */
const int kWideMax = 2000;

void write_items_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "!~ItemID~RevID\n";
  for (int i = 0; i < lines; i++) out << "BI-" << i << "~A\n";
}

void write_contexts_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "!~CCName~CCDesc~SCName~ItemID~RevID~SCAttObjClass\n";
  for (int i = 0; i < lines; i++)
    out << "CC-" << i / kStructures << "~Generated context~SC-" << i % kStructures << "~BI-" << i
        << "~A~REV\n";
}

void write_wide_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "!~CCName~SCName\n";
  for (int i = 0; i < lines; i++) out << "WIDE~SC-" << i << "\n";
}

}  // namespace

int main(int argc, char **argv) {
  bool wide_only = argc > 1 && std::string(argv[1]) == "--wide";
  if (wide_only) {
    argv++;
    argc--;
  }
  for (int lines : run_sizes(argc, argv, {10000})) {
    if (wide_only) {
      std::string folder = fresh_bench_folder("mfg_contexts_bench_wide", lines);
      if (folder.empty()) return 1;
      write_wide_file(folder + "/wide.txt", lines);
      report("one context, a structure a line", lines,
             run_upload(folder, folder + "/store.db", {"-i=wide.txt", "-m=MFG", "-bf=parent_child"}));
      std::filesystem::remove_all(folder);
      continue;
    }
    std::string folder = fresh_bench_folder("mfg_contexts_bench", lines);
    if (folder.empty()) return 1;
    std::string store = folder + "/store.db";
    write_items_file(folder + "/items.txt", lines);
    write_contexts_file(folder + "/contexts.txt", lines);
    int wide = std::min(lines, kWideMax);
    write_wide_file(folder + "/wide.txt", wide);
    run_upload(folder, store, {"-i=items.txt"});
    const std::initializer_list<std::string> arguments = {"-i=contexts.txt", "-m=MFG",
                                                          "-bf=parent_child"};
    report("contexts, structures, contents", lines, run_upload(folder, store, arguments));
    report("same file again (found)", lines, run_upload(folder, store, arguments));
    report("one context, a structure a line", wide,
           run_upload(folder, store, {"-i=wide.txt", "-m=MFG", "-bf=parent_child"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
