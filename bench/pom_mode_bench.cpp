/* The POM mode of the real program on generated files: N lines each
** creating a part of a plain class by its key (with a label, a count and a
** weight), then the same file again (every part found by its key and
** updated). Prints lines per second and the peak memory of each run; the
** memory must not grow with the file.
**
**   build/bench/pom_mode_bench [lines ...]     default: 10000 100000
**
** Each size gets a fresh store in a temporary folder, removed afterwards.
** The program is the qor_data_upload built beside this benchmark. */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "upload_bench.h"

namespace {

using namespace qor_bench;

const char kSchema[] =
    "class BenchPart POM_object\n"
    "attr BenchPart part_code string max=32 index\n"
    "attr BenchPart part_label string max=64\n"
    "attr BenchPart part_count int\n"
    "attr BenchPart part_weight double\n";

void write_pom_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "CREATE POM OBJECTS = BenchPart\nUPDATE POM OBJECTS = BenchPart\n"
      << "!~BenchPart:part_code.KEY~BenchPart:part_label~BenchPart:part_count"
         "~BenchPart:part_weight\n";
  for (int i = 0; i < lines; i++)
    out << "BP-" << i << "~Bench part " << i << "~" << i % 100 << "~" << i % 7 << ".5\n";
}

}  // namespace

int main(int argc, char **argv) {
  for (int lines : run_sizes(argc, argv, {10000, 100000})) {
    std::string folder = fresh_bench_folder("pom_mode_bench", lines, kSchema);
    if (folder.empty()) return 1;
    std::string store = folder + "/store.db";
    write_pom_file(folder + "/pom.txt", lines);
    report("new objects", lines, run_upload(folder, store, {"-i=pom.txt", "-m=POM"}));
    report("same file again (updated)", lines, run_upload(folder, store, {"-i=pom.txt", "-m=POM"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
