/* The MFG mode of the real program on generated files: P processes of ten
** operations each (ten lines a process, each naming the process and one
** operation with their revisions), then the same file again (every process
** and operation found), then the same lines with LINK OP TO PROCESS (each
** process's structure of its ten operations built); then three activities
** on each operation (three lines an operation, each activity naming the
** one before as its predecessor and holding a form of its own), created
** and then updated (the forms found in their activities). Prints lines per
** second and the peak memory of each run; the memory must not grow with
** the file.
**
**   build/bench/mfg_mode_bench [processes ...]     default: 1000 (10,000 lines)
**
** Each size gets a fresh store in a temporary folder, removed afterwards.
** The program is the qor_data_upload built beside this benchmark; the MFG
** mode needs the bypass, so the benchmark's user is an administrator. */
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

/* Operations per process. */
const int kOperations = 10;

/* With link, every line also puts its operation into its process's
** structure (each line a parent of its own, so UPDATE BOMS lets the later
** lines of a process add to the structure the first made). */
void write_mfg_file(const std::string &path, int processes, bool link = false) {
  std::ofstream out(path);
  if (link) out << "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n";
  out << "!~ProcID~ProcRevID~ProcName~OpID~OpRevID~OpName~OpDesc\n";
  for (int p = 0; p < processes; p++)
    for (int o = 0; o < kOperations; o++)
      out << "BP-" << p << "~A~Bench process " << p << "~BO-" << p << "-" << o << "~A~Operation "
          << o << "~Generated for the MFG benchmark\n";
}

/* Activities per operation. */
const int kActivities = 3;

void write_activity_file(const std::string &path, int processes, bool update) {
  std::ofstream out(path);
  if (update) out << "UPDATE ACTIVITIES = ON\n";
  out << "!~OpID~OpRevID~ActName~ActDesc~ActTime~ActPreds~FormName~FormType\n";
  for (int p = 0; p < processes; p++)
    for (int o = 0; o < kOperations; o++)
      for (int a = 0; a < kActivities; a++) {
        out << "BO-" << p << "-" << o << "~A~Step " << a << "~Generated step~" << (a + 1) * 1.5
            << "~";
        if (a > 0) out << "Step " << (a - 1);
        out << "~Sheet " << p << "-" << o << "-" << a << "~Form\n";
      }
}

}  // namespace

int main(int argc, char **argv) {
  for (int processes : run_sizes(argc, argv, {1000})) {
    int lines = processes * kOperations;
    std::string folder = fresh_bench_folder("mfg_mode_bench", processes);
    if (folder.empty()) return 1;
    std::string store = folder + "/store.db";
    write_mfg_file(folder + "/mfg.txt", processes);
    const std::initializer_list<std::string> arguments = {"-i=mfg.txt", "-m=MFG",
                                                          "-bf=parent_child"};
    report("new processes and operations", lines, run_upload(folder, store, arguments));
    report("same file again (found)", lines, run_upload(folder, store, arguments));
    write_mfg_file(folder + "/link.txt", processes, true);
    report("LINK OP TO PROCESS (found, structure built)", lines,
           run_upload(folder, store, {"-i=link.txt", "-m=MFG", "-bf=parent_child"}));
    write_activity_file(folder + "/act.txt", processes, false);
    write_activity_file(folder + "/act_update.txt", processes, true);
    report("new activities, predecessors, forms", lines * kActivities,
           run_upload(folder, store, {"-i=act.txt", "-m=MFG", "-bf=parent_child"}));
    report("activities updated, forms found", lines * kActivities,
           run_upload(folder, store, {"-i=act_update.txt", "-m=MFG", "-bf=parent_child"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
