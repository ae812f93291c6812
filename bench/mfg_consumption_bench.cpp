/* The consumption search of the MFG mode on a product structure D levels
** deep with ten children under every line (10 + 100 + ... + 10^D lines),
** or, with --comb, ten children under the top and under the last child of
** each level (10 x D lines); stored top first by a BOM run, so that no
** occurrence names its child's BOM view. A process with one operation then
** consumes the ten last lines in walk order, one a line, so that each
** search visits every line of the structure. The search must cost in
** proportion to the lines it visits: the CPU time per visited line stays
** flat as D grows. Prints the figures of the consumption run, and its CPU
** time per visited line.
**
**   build/bench/mfg_consumption_bench [depth ...]             default: 2 3 4
**   build/bench/mfg_consumption_bench --comb [depth ...]      default: 10 100 1000
**
** Each depth gets a fresh store in a temporary folder, removed afterwards.
** The program is the qor_data_upload built beside this benchmark; the MFG
** mode needs the bypass, so the benchmark's user is an administrator. */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "upload_bench.h"

namespace {

using namespace qor_bench;

/* Children under every line of the structure. */
const int kWidth = 10;
/* Consumption lines of a run. */
const int kConsumptions = 10;

/* A structure: its lines as (parent, child) item ids, each parent's
** children after the parent's own line; the ids of all items; the last
** lines in walk order, which the consumptions name. */
struct Structure {
  std::vector<std::pair<std::string, std::string>> lines;
  std::vector<std::string> items, last;
};

/* Ten children under every line, depth levels: "T", "T-0" ... "T-9-9". */
Structure full_tree(int depth) {
  Structure s;
  std::vector<std::string> level = {"T"};
  s.items = level;
  for (int d = 1; d <= depth; d++) {
    std::vector<std::string> below;
    for (const std::string &parent : level)
      for (int c = 0; c < kWidth; c++) {
        below.push_back(parent + "-" + std::to_string(c));
        s.lines.emplace_back(parent, below.back());
        s.items.push_back(below.back());
      }
    level = below;
  }
  s.last.assign(level.end() - kConsumptions, level.end());
  return s;
}

/* Ten children under the top and under the last child of every level,
** depth levels: a narrow structure as deep as it is long. */
Structure comb(int depth) {
  Structure s;
  std::string parent = "T";
  s.items = {parent};
  for (int d = 1; d <= depth; d++) {
    std::vector<std::string> level;
    for (int c = 0; c < kWidth; c++) {
      level.push_back("C" + std::to_string(d) + "-" + std::to_string(c));
      s.lines.emplace_back(parent, level.back());
      s.items.push_back(level.back());
    }
    parent = level.back();
    if (d == depth) s.last = level;
  }
  return s;
}

void write_files(const std::string &folder, const Structure &structure) {
  std::ofstream items(folder + "/items.txt"), bom(folder + "/bom.txt");
  items << "!~ItemID~RevID\n";
  for (const std::string &id : structure.items) items << id << "~A\n";
  bom << "!~ItemID~RevID~ChildID~ChildRev\n";
  for (const auto &line : structure.lines) bom << line.first << "~A~" << line.second << "~A\n";
  std::ofstream ops(folder + "/ops.txt");
  ops << "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-1~A\n";
  /* the last lines in walk order: each search visits every line */
  std::ofstream consume(folder + "/consume.txt");
  consume << "BOM UPDATE ID FIELDS = ChildID\n"
          << "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~OccType\n";
  for (const std::string &id : structure.last) consume << "PR-1~A~OP-1~T~A~" << id << "~Consumed\n";
}

}  // namespace

int main(int argc, char **argv) {
  bool combs = argc > 1 && std::string(argv[1]) == "--comb";
  if (combs) {
    argv++;
    argc--;
  }
  for (int depth : run_sizes(argc, argv, combs ? std::vector<int>{10, 100, 1000} : std::vector<int>{2, 3, 4})) {
    Structure structure = combs ? comb(depth) : full_tree(depth);
    int structure_lines = (int)structure.lines.size();
    std::string folder = fresh_bench_folder("mfg_consumption_bench", depth);
    if (folder.empty()) return 1;
    std::string store = folder + "/store.db";
    write_files(folder, structure);
    RunFigures items = run_upload(folder, store, {"-i=items.txt"});
    RunFigures bom = run_upload(folder, store, {"-i=bom.txt", "-m=BOM", "-bf=parent_child"});
    RunFigures ops = run_upload(folder, store, {"-i=ops.txt", "-m=MFG", "-bf=parent_child"});
    if (items.exit_code != 0 || bom.exit_code != 0 || ops.exit_code != 0) {
      std::fprintf(stderr, "cannot build the structure of depth %d\n", depth);
      return 1;
    }
    std::printf("%s of depth %d: %d lines below the top\n", combs ? "comb" : "tree", depth, structure_lines);
    std::fflush(stdout);
    RunFigures consumed =
        run_upload(folder, store, {"-i=consume.txt", "-m=MFG", "-bf=parent_child"});
    report("consumptions, each visiting all", kConsumptions, consumed);
    std::printf("%-34s %9.2f us cpu per visited line\n", "",
                consumed.cpu_seconds * 1e6 / ((double)kConsumptions * structure_lines));
    std::fflush(stdout);
    std::filesystem::remove_all(folder);
  }
  return 0;
}
