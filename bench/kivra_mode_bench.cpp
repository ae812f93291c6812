/* The KIVRA mode of the real program on generated files of one class with
** two attributes: N new items, each classified by a new ICO with both
** values; then the same file again, which updates the one ICO of each
** item. Prints lines per second and the peak memory of each run; the
** memory must not grow with the file.
**
**   build/bench/kivra_mode_bench [lines ...]     default: 10000
**
** Each size gets a fresh store in a temporary folder, removed afterwards.
** The program is the qor_data_upload built beside this benchmark; the
** mode needs the bypass, so the bench user is an administrator. */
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

const char kClass[] =
    "object ClassificationClass | class_id=B100 | class_name=Bench | attr_ids=[1000,1001]\n";

void write_kivra_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "CREATE ITEMS = ON\nCREATE REVS = "
         "ON\n!~ItemID~RevID~IcsClassID~IcsAttr:1000~IcsAttr:1001\n";
  for (int i = 0; i < lines; i++)
    out << "BK-" << i << "~A~B100~M" << i % 50 << "~steel grade " << i << "\n";
}

}  // namespace

int main(int argc, char **argv) {
  for (int lines : run_sizes(argc, argv, {10000})) {
    std::string folder = fresh_bench_folder("kivra_mode_bench", lines, kClass);
    if (folder.empty()) return 1;
    std::string store = folder + "/store.db";
    write_kivra_file(folder + "/kivra.txt", lines);
    report("new items classified", lines, run_upload(folder, store, {"-i=kivra.txt", "-m=KIVRA"}));
    report("same file again (ICOs updated)", lines,
           run_upload(folder, store, {"-i=kivra.txt", "-m=KIVRA"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
