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
**   build/bench/folder_insert_bench [--one-folder] [lines ...]   default: 10000
**
** --one-folder runs only the one-folder scenario.
**
** Each size gets fresh stores in a temporary folder, removed afterwards.
** The program is the qor_data_upload built beside this benchmark. */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "upload_bench.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using namespace qor_bench;

const int kPaths = 100; /* 4 x 5 x 5 three-level paths */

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

/* A fresh store in the folder whose user may take the bypass, holding the
** benchmark's items. */
bool prepare_store(const std::string &folder, const std::string &store, int lines) {
  if (!fresh_admin_store(folder, store)) return false;
  write_items_file(folder + "/items.txt", lines);
  report("items (setup)", lines, run_upload(folder, store, {"-i=items.txt", "-m=ITEMS"}));
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  bool one_folder_only = argc > 1 && std::string(argv[1]) == "--one-folder";
  if (one_folder_only) {
    argv[1] = argv[0];
    argc--;
    argv++;
  }
  for (int lines : run_sizes(argc, argv, {10000})) {
    std::string folder = scratch_folder("folder_insert_bench_" + std::to_string(lines));
    std::string store = folder + "/store.db";
    struct Scenario {
      Spread spread;
      const char *what;
      int lines;
    } scenarios[] = {{INTERLEAVED, "FOLDER_INSERT, interleaved paths", lines},
                     {GROUPED, "FOLDER_INSERT, grouped paths", lines},
                     {ONE_FOLDER, "FOLDER_INSERT, one folder", lines}};
    for (const Scenario &scenario : scenarios) {
      if (one_folder_only && scenario.spread != ONE_FOLDER) continue;
      if (!prepare_store(folder, store, scenario.lines)) {
        std::fprintf(stderr, "cannot create the store %s\n", store.c_str());
        return 1;
      }
      write_insert_file(folder + "/insert.txt", scenario.lines, scenario.spread);
      report(scenario.what, scenario.lines,
             run_upload(folder, store, {"-i=insert.txt", "-m=FOLDER_INSERT"}));
      if (scenario.spread == INTERLEAVED)
        report("the same file again (all present)", scenario.lines,
               run_upload(folder, store, {"-i=insert.txt", "-m=FOLDER_INSERT"}));
    }
    std::filesystem::remove_all(folder);
  }
  return 0;
}
