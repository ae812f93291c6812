/* The BOM mode of the real program on a generated file: P parents with C
** children each (P x C data lines, each child added once under each
** parent with a quantity and a sequence number), on a store holding the
** items already; then the same file in BOM_ADD, which adds every child
** again (each structure grows to 2 x C occurrences); between the two, the
** same lines in UPDATE OCCURRENCES, each matching its occurrence by the
** child and giving it a new quantity and a BOM line note (a colon column,
** which each line's check of its child's values reads). Prints lines per
** second and the peak memory of each run; the shared window serves each
** parent's lines, so the cost per line must not grow with the number of
** parents, nor with the occurrences a structure holds (one parent with
** many children: boms_mode_bench 1 100000).
**
**   build/bench/boms_mode_bench [parents [children]]     default: 1000 20
**
** The store is made in a temporary folder, removed afterwards. The program
** is the qor_data_upload built beside this benchmark. */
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

void write_items_file(const std::string &path, int parents, int children) {
  std::ofstream out(path);
  out << "!~ItemID~RevID~Name\n";
  for (int i = 0; i < parents; i++) out << "BP-" << i << "~A~Assembly " << i << "\n";
  for (int j = 0; j < children; j++) out << "BC-" << j << "~A~Part " << j << "\n";
}

void write_bom_file(const std::string &path, int parents, int children) {
  std::ofstream out(path);
  out << "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo\n";
  for (int i = 0; i < parents; i++)
    for (int j = 0; j < children; j++)
      out << "BP-" << i << "~A~BC-" << j << "~A~" << (j % 4 + 1) << "~" << (j + 1) * 10 << "\n";
}

/* Every occurrence again, matched by its child: a new quantity and note. */
void write_update_file(const std::string &path, int parents, int children) {
  std::ofstream out(path);
  out << "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
         "BOM UPDATE ID FIELDS = ChildID\n";
  out << "!~ItemID~RevID~ChildID~ChildRev~Qty~BL:bl_occ_note\n";
  for (int i = 0; i < parents; i++)
    for (int j = 0; j < children; j++)
      out << "BP-" << i << "~A~BC-" << j << "~A~" << (j % 4 + 2) << "~note " << j << "\n";
}

}  // namespace

int main(int argc, char **argv) {
  int parents = argc > 1 ? std::atoi(argv[1]) : 1000;
  int children = argc > 2 ? std::atoi(argv[2]) : 20;
  std::string folder = scratch_folder("boms_mode_bench");
  std::string store = folder + "/store.db";
  if (!fresh_user_store(folder, store)) return 1;
  write_items_file(folder + "/items.txt", parents, children);
  write_bom_file(folder + "/bom.txt", parents, children);
  write_update_file(folder + "/update.txt", parents, children);
  report("items of the structures", parents + children,
         run_upload(folder, store, {"-i=items.txt"}));
  report("new structures (BOM)", parents * children,
         run_upload(folder, store, {"-i=bom.txt", "-m=BOM", "-bf=parent_child"}));
  report("same file again (refused)", parents * children,
         run_upload(folder, store, {"-i=bom.txt", "-m=BOM", "-bf=parent_child"}));
  report("occurrences updated (UPDATE OCCURRENCES)", parents * children,
         run_upload(folder, store, {"-i=update.txt", "-m=BOM", "-bf=parent_child"}));
  report("same file in BOM_ADD (added again)", parents * children,
         run_upload(folder, store, {"-i=bom.txt", "-m=BOM_ADD", "-bf=parent_child"}));
  std::filesystem::remove_all(folder);
  return 0;
}
