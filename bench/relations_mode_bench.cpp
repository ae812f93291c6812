/* The RELATIONS mode of the real program on generated files: N lines, each
** naming an item parent and an item child by id, pasted under the default
** relation (every relation new), then the same file again (every relation
** found), then a cut of them all, then a paste again under a relation type
** of a class of its own whose text attribute a column names by the
** standard relation class in brackets. Prints lines per second and the peak
** memory of each run; neither the cost per line nor the memory may grow
** with the file.
**
**   build/bench/relations_mode_bench [lines ...]     default: 10000
**
** The parents and children are made by an items run first (not counted).
** Each size gets a fresh store in a temporary folder, removed afterwards.
** The program is the qor_data_upload built beside this benchmark. */
#include <filesystem>
#include <fstream>
#include <string>

#include "upload_bench.h"

namespace {

using namespace qor_bench;

/* The relation type of the last paste, of a class below the standard one
** with a text attribute. */
const char kRelationSchema[] =
    "class BenchRelation ZanoRelation\n"
    "attr BenchRelation note string max=32\n"
    "object BusinessType | name=BenchRelation | kind=relation | storage_class=BenchRelation\n";

/* The items of the run: parent BP-i and child BC-i for every line. */
void write_items_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "!~ItemID~RevID~Name\n";
  for (int i = 0; i < lines; i++) {
    out << "BP-" << i << "~A~Bench parent " << i << "\n";
    out << "BC-" << i << "~A~Bench child " << i << "\n";
  }
}

/* One line a pair, the options first. */
void write_relations_file(const std::string &path, int lines, const char *options) {
  std::ofstream out(path);
  out << options << "!~ItemID~ChildID\n";
  for (int i = 0; i < lines; i++) out << "BP-" << i << "~BC-" << i << "\n";
}

/* One line a pair under BenchRelation, each giving the relation's note. */
void write_class_column_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "RELATION NAME = BenchRelation\n!~ItemID~ChildID~(ZanoRelation):note\n";
  for (int i = 0; i < lines; i++) out << "BP-" << i << "~BC-" << i << "~note " << i << "\n";
}

}  // namespace

int main(int argc, char **argv) {
  for (int lines : run_sizes(argc, argv, {10000})) {
    std::string folder = fresh_bench_folder("relations_mode_bench", lines, kRelationSchema);
    if (folder.empty()) return 1;
    std::string store = folder + "/store.db";
    write_items_file(folder + "/items.txt", lines);
    RunFigures items = run_upload(folder, store, {"-i=items.txt"});
    if (items.exit_code != 0) {
      std::fprintf(stderr, "the items run failed with exit code %d\n", items.exit_code);
      return 1;
    }
    write_relations_file(folder + "/paste.txt", lines, "");
    write_relations_file(folder + "/cut.txt", lines, "CUT RELATIONS = ON\n");
    report("relations pasted", lines, run_upload(folder, store, {"-i=paste.txt", "-m=RELATIONS"}));
    report("same file again (existing)", lines,
           run_upload(folder, store, {"-i=paste.txt", "-m=RELATIONS"}));
    report("relations cut", lines, run_upload(folder, store, {"-i=cut.txt", "-m=RELATIONS"}));
    write_class_column_file(folder + "/class.txt", lines);
    report("pasted, relation class column", lines,
           run_upload(folder, store, {"-i=class.txt", "-m=RELATIONS"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
