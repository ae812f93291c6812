/* The PROJECTS mode of the real program on generated files of few
** projects: every line names one of ten projects (in blocks of consecutive
** lines) and a new item assigned to it; the first line of a project creates
** it with its team. Then the same file again with UPDATE PROJECTS and
** PROJECT APPEND MEMBERS on: every line finds its item and adds its members
** to the team. Then new items all assigned to one more project, so that
** its list of assigned objects grows to the file's length. Prints lines
** per second and the peak memory of each run; the cost per line must not
** grow with the objects a project holds.
**
**   build/bench/projects_mode_bench [lines ...]     default: 10000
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

const int kProjects = 10;

/* Lines naming the projects in blocks; the items' ids begin with the
** prefix. */
void write_projects_file(const std::string &path, int lines, bool update, int projects = kProjects,
                         const char *prefix = "BP-") {
  std::ofstream out(path);
  out << "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n";
  if (update) out << "UPDATE PROJECTS = ON\nPROJECT APPEND MEMBERS = ON\n";
  out << "!~ProjID~ProjName~ProjMemberGroup~ProjMemberRole~ItemID~RevID\n";
  int block = lines / projects > 0 ? lines / projects : 1;
  for (int i = 0; i < lines; i++)
    out << "PB-" << (projects == 1 ? std::string("ONE") : std::to_string(i / block))
        << "~Bench project~Engineering~Designer~" << prefix << i << "~A\n";
}

}  // namespace

int main(int argc, char **argv) {
  for (int lines : run_sizes(argc, argv, {10000})) {
    std::string folder = scratch_folder("projects_mode_bench_" + std::to_string(lines));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string store = folder + "/store.db";
    /* the mode needs the bypass: an administrator runs it */
    if (VELMORA_create_store(store.c_str()) != 0 ||
        VELMORA_add_user("bench", "Bench", kPassword, "Engineering", "Designer", 1, nullptr) != 0) {
      std::fprintf(stderr, "cannot create the store %s\n", store.c_str());
      return 1;
    }
    VELMORA_close_store();
    write_projects_file(folder + "/create.txt", lines, false);
    write_projects_file(folder + "/append.txt", lines, true);
    report("new items into new projects", lines,
           run_upload(folder, store, {"-i=create.txt", "-m=PROJECTS"}));
    report("found items, members appended", lines,
           run_upload(folder, store, {"-i=append.txt", "-m=PROJECTS"}));
    write_projects_file(folder + "/one.txt", lines, false, 1, "BQ-");
    report("new items into one project", lines,
           run_upload(folder, store, {"-i=one.txt", "-m=PROJECTS"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
