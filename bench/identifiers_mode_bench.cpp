/* The IDENTIFIERS mode of the real program on generated files: N lines,
** each a new item with a new alternate identifier and its supplemental
** identifier, then the same file again with both update options on (every
** pair found and updated). Prints lines per second and the peak memory of
** each run; the memory must not grow with the file.
**
**   build/bench/identifiers_mode_bench [lines ...]     default: 10000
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

void write_identifiers_file(const std::string &path, int lines, bool update) {
  std::ofstream out(path);
  out << "ALTERNATE ID CONTEXT = ERP\nCREATE ITEMS = ON\n";
  if (update) out << "UPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\n";
  out << "!~ItemID~RevID~AlternateID~AlternateRevID~AltIDName~AltRevIDDesc\n";
  for (int i = 0; i < lines; i++)
    out << "BI-" << i << "~A~ALT-" << i << "~01~Alternate " << i
        << "~Generated for the benchmark\n";
}

}  // namespace

int main(int argc, char **argv) {
  for (int lines : run_sizes(argc, argv, {10000})) {
    std::string folder = scratch_folder("identifiers_mode_bench_" + std::to_string(lines));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string store = folder + "/store.db";
    /* the mode needs the bypass, so an administrator runs it */
    if (VELMORA_create_store(store.c_str()) != 0 ||
        VELMORA_add_user("bench", "Bench", kPassword, "dba", nullptr, 1, nullptr) != 0 ||
        VELMORA_load_schema_text("object IdContext | name=ERP\n") != 0) {
      std::fprintf(stderr, "cannot create the store %s\n", store.c_str());
      return 1;
    }
    VELMORA_close_store();
    write_identifiers_file(folder + "/new.txt", lines, false);
    write_identifiers_file(folder + "/update.txt", lines, true);
    report("new items and identifiers", lines,
           run_upload(folder, store, {"-i=new.txt", "-m=IDENTIFIERS"}));
    report("same lines, pairs found and updated", lines,
           run_upload(folder, store, {"-i=update.txt", "-m=IDENTIFIERS"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
