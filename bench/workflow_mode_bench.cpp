/* Workflow processes from the real program on generated files: the
** WORKFLOW mode attaching N existing items' revisions to processes of ten
** lines each (created on the first line of a name, the other nine attached
** to it), and an items run of N new items naming a process every ten lines
** (UPDATE WF PROCESS on). Prints lines per second and the peak memory of
** each run; the memory must not grow with the file.
**
**   build/bench/workflow_mode_bench [lines ...]     default: 10000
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
  out << "!~ItemID~RevID\n";
  for (int i = 0; i < lines; i++) out << "WB-" << i << "~A\n";
}

void write_workflow_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "UPDATE WF PROCESS = ON\n";
  out << "!~WFProcessName~WFProcessTpl~ItemID~RevID\n";
  for (int i = 0; i < lines; i++) out << "Bench WF " << i / 10 << "~Bench~WB-" << i << "~A\n";
}

void write_items_with_process_file(const std::string &path, int lines) {
  std::ofstream out(path);
  out << "UPDATE WF PROCESS = ON\n";
  out << "WORKFLOW TEMPLATE = Bench\n";
  out << "!~ItemID~RevID~WFProcessName\n";
  for (int i = 0; i < lines; i++) out << "IW-" << i << "~A~Items WF " << i / 10 << "\n";
}

}  // namespace

int main(int argc, char **argv) {
  for (int lines : run_sizes(argc, argv, {10000})) {
    std::string folder = scratch_folder("workflow_mode_bench_" + std::to_string(lines));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string store = folder + "/store.db";
    if (VELMORA_create_store(store.c_str()) != 0 ||
        VELMORA_add_user("bench", "Bench", kPassword, "Engineering", nullptr, 0, nullptr) != 0 ||
        VELMORA_load_schema_text("object WorkflowTemplate | template_name=Bench\n") != 0) {
      std::fprintf(stderr, "cannot create the store %s\n", store.c_str());
      return 1;
    }
    VELMORA_close_store();
    write_items_file(folder + "/items.txt", lines);
    write_workflow_file(folder + "/workflow.txt", lines);
    write_items_with_process_file(folder + "/items_wf.txt", lines);
    report("items to attach", lines, run_upload(folder, store, {"-i=items.txt"}));
    report("WORKFLOW mode (10 lines a process)", lines,
           run_upload(folder, store, {"-m=WORKFLOW", "-i=workflow.txt"}));
    report("items with WFProcessName", lines, run_upload(folder, store, {"-i=items_wf.txt"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
