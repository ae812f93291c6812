/* The datasets mode on one revision that already holds many datasets: for
** each size S, a fresh store gets the revision BS-1/A and S datasets of
** distinct names under it (one line each, no file), then a probe file of P lines
** adds P more datasets under the same revision. The probe's CPU per line
** is the figure to compare across sizes: a line that looks for its dataset
** under the revision must not cost more because the revision holds many
** others. Size 0 is the empty revision to compare with.
**
**   build/bench/dataset_siblings_bench [sizes ...]     default: 0 2000 10000
**
** The probe has 1000 lines (QOR_BENCH_PROBE_LINES sets another count). Each
** size gets a fresh store and volume in a temporary folder, removed
** afterwards. The program is the qor_data_upload built beside this
** benchmark. */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "upload_bench.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using namespace qor_bench;

void write_lines(const std::string &path, const char *prefix, int lines) {
  std::ofstream out(path);
  out << "CREATE ITEMS = ON\nCREATE DATASET = ON\n";
  out << "!~ItemID~RevID~DsetName~DsetType~DsetDesc\n";
  for (int i = 0; i < lines; i++) out << "BS-1~A~" << prefix << i << "~TextDoc~Generated dataset\n";
}

int probe_lines() {
  const char *named = std::getenv("QOR_BENCH_PROBE_LINES");
  int lines = named != nullptr ? std::atoi(named) : 0;
  return lines > 0 ? lines : 1000;
}

}  // namespace

int main(int argc, char **argv) {
  int probe = probe_lines();
  for (int size : run_sizes(argc, argv, {0, 2000, 10000})) {
    std::string folder = scratch_folder("dataset_siblings_bench_" + std::to_string(size));
    if (!fresh_volume_store(folder)) return 1;
    std::string store = folder + "/store.db";
    std::ofstream(folder + "/item.txt") << "!~ItemID~RevID\nBS-1~A\n";
    write_lines(folder + "/fill.txt", "Held-", size);
    write_lines(folder + "/probe.txt", "Probe-", probe);
    run_upload(folder, store, {"-i=item.txt"});
    if (size > 0) report("fill: datasets under one revision", size,
                         run_upload(folder, store, {"-m=DATASETS", "-i=fill.txt"}));
    std::string what = "probe: one more each, beside " + std::to_string(size);
    report(what.c_str(), probe, run_upload(folder, store, {"-m=DATASETS", "-i=probe.txt"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
