/* The items mode of the real program on generated files: N new items (each
** created with its revision and master forms), then the same file again
** (every item and revision found). Prints lines per second and the peak
** memory of each run; the memory must not grow with the file.
**
**   build/bench/items_mode_bench [lines ...]     default: 10000 100000
**
** Each size gets a fresh store in a temporary folder, removed afterwards.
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

void write_items_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "!~ItemID~RevID~Name~Desc\n";
  for (int i = 0; i < lines; i++)
    out << "BI-" << i << "~A~Bench item " << i << "~Generated for the items benchmark\n";
}

}  // namespace

int main(int argc, char **argv) {
  for (int lines : run_sizes(argc, argv, {10000, 100000})) {
    std::string folder = scratch_folder("items_mode_bench_" + std::to_string(lines));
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
    report("new items", lines, run_upload(folder, store, {"-i=items.txt"}));
    report("same file again (found)", lines, run_upload(folder, store, {"-i=items.txt"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
