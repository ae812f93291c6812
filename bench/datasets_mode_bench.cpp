/* The datasets mode of the real program on generated files: N lines that
** import a small file each into N/10 datasets under N/10 new items (the
** first line of a dataset creates it, the next nine reuse it), then the
** same file again with the datasets found and updated (every line imports
** its file once more). Prints lines per second and the peak memory of each
** run; the memory must not grow with the file.
**
**   build/bench/datasets_mode_bench [lines ...]     default: 10000
**
** Each size gets a fresh store and volume in a temporary folder, removed
** afterwards. The program is the qor_data_upload built beside this
** benchmark. The waits for the disk per line are counted from outside:
**
**   strace -f -c -e trace=fsync,fdatasync,syncfs build/bench/datasets_mode_bench
*/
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

const int kLinesPerDataset = 10;

void write_datasets_file(const std::string &folder, int lines, bool update) {
  for (int f = 0; f < kLinesPerDataset; f++) {
    std::ofstream file(folder + "/file" + std::to_string(f) + ".txt");
    file << "small file " << f << "\n";
  }
  std::ofstream out(folder + (update ? "/update.txt" : "/datasets.txt"));
  out << (update ? "UPDATE DATASET = ON\n" : "CREATE ITEMS = ON\nCREATE DATASET = ON\n");
  out << "!~ItemID~RevID~DsetName~DsetType~DsetDesc~File~FileRef\n";
  for (int i = 0; i < lines; i++) {
    int item = i / kLinesPerDataset;
    out << "BD-" << item << "~A~Notes " << item << "~TextDoc~Generated notes~file"
        << i % kLinesPerDataset << ".txt~TextData\n";
  }
}

}  // namespace

int main(int argc, char **argv) {
  for (int lines : run_sizes(argc, argv, {10000})) {
    std::string folder = scratch_folder("datasets_mode_bench_" + std::to_string(lines));
    if (!fresh_volume_store(folder)) return 1;
    std::string store = folder + "/store.db";
    write_datasets_file(folder, lines, false);
    write_datasets_file(folder, lines, true);
    report("new datasets, files imported", lines,
           run_upload(folder, store, {"-m=DATASETS", "-i=datasets.txt"}));
    report("datasets found and updated, files imported", lines,
           run_upload(folder, store, {"-m=DATASETS", "-i=update.txt"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
