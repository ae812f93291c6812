/* The relation paste that every mode linking two objects goes through, on
** stores holding 1,000 to 100,000 relations: a paste that finds the
** relation there already (one indexed lookup), and a paste that makes a new
** one (the lookup, the parent's lock, the relation's and the parent's
** saves); and the object finder's workspace search by type and name among
** as many named items. The cost per call must not grow with the store. The
** peak memory of the process is reported as a counter.
**
** Each store is built once per run in the system's temporary folder, with
** the items and relations written straight into it, and removed at the
** end. */
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "qor_data_upload.h"
#include "qor_register_modules.h"
#include "qor_upl_defaults.h"
#include "qor_upl_output.h"
#include "store/store_internal.h"
#include "toolkit_util.h"
#include "upload_relations.h"
#include "velmora/admin.h"
#include "velmora/mem.h"
#include "velmora/velmora.h"

namespace {

const char *kPassword = "bench-password";
/* Parents beside the one that holds the stored relations: new pastes go
** to (parent, child) pairs that no relation links yet. */
const int kSpareParents = 100;

struct BenchStore {
  std::string path;
  std::vector<tag_t> children; /* stored under parents[0] by spec */
  std::vector<tag_t> parents;
};

std::map<int, BenchStore> gStores;

/* Items (nobody's: anyone may lock them) and one relation from the first
** parent to every child, written in one transaction. */
void fill_store(BenchStore *bs, int relations) {
  tag_t item_class = store_find_class("Item");
  tag_t id_attr = store_find_attr(item_class, "item_id");
  tag_t name_attr = store_find_attr(item_class, "object_name");
  tag_t type_attr_of_item = store_find_attr(item_class, "object_type");
  tag_t rel_class = store_find_class("ZanoRelation");
  tag_t primary = store_find_attr(rel_class, "primary_object");
  tag_t secondary = store_find_attr(rel_class, "secondary_object");
  tag_t type_attr = store_find_attr(rel_class, "relation_type");
  tag_t spec = NULLTAG;
  VELMORA_find_object("BusinessType", "name", "ZANO_specification", &spec);
  StoreTransaction tx;
  for (int i = 0; i <= kSpareParents; i++) {
    tag_t parent = NULLTAG;
    store_insert_object(item_class, {{id_attr, {value_of_text("PARENT-" + std::to_string(i))}}},
                        &parent);
    bs->parents.push_back(parent);
  }
  for (int i = 0; i < relations; i++) {
    tag_t child = NULLTAG, relation = NULLTAG;
    store_insert_object(item_class,
                        {{id_attr, {value_of_text("CHILD-" + std::to_string(i))}},
                         {name_attr, {value_of_text("Child " + std::to_string(i))}},
                         {type_attr_of_item, {value_of_text("Item")}}},
                        &child);
    store_insert_object(rel_class,
                        {{primary, {value_of_number(bs->parents[0])}},
                         {secondary, {value_of_number(child)}},
                         {type_attr, {value_of_number(spec)}}},
                        &relation);
    bs->children.push_back(child);
  }
  tx.commit();
}

/* The store of that many relations, logged in, with the run state of a
** data line and the relation settings completed as at the header. */
const BenchStore &login_to(int relations) {
  BenchStore &bs = gStores[relations];
  if (bs.path.empty()) {
    bs.path = (std::filesystem::temp_directory_path() /
               ("relation_links_bench_" + std::to_string((long)getpid()) + "_" +
                std::to_string(relations) + ".db"))
                  .string();
    ITK_exit_module(TRUE);
    if (VELMORA_create_store(bs.path.c_str()) != 0 ||
        VELMORA_add_user("bench", "Bench", kPassword, "Engineering", nullptr, 0, nullptr) != 0) {
      std::fprintf(stderr, "cannot create %s\n", bs.path.c_str());
      std::exit(1);
    }
    fill_store(&bs, relations);
    VELMORA_close_store();
  }
  setenv("VELMORA_STORE", bs.path.c_str(), 1);
  ITK_exit_module(TRUE);
  if (ITK_init_module("bench", kPassword, nullptr) != 0) {
    std::fprintf(stderr, "cannot log in to %s\n", bs.path.c_str());
    std::exit(1);
  }
  qor_data_upload_init();
  QOR_UPL_register_functions();
  QOR_UPL_modules_init();
  QOR_UPL_set_output_line(0);
  set_defaults_rel();
  return bs;
}

void report_memory(benchmark::State &state) {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = (double)usage.ru_maxrss / 1024.0;
}

}  // namespace

/* A paste whose relation is there already: "RELATION EXISTS". */
static void BM_PasteExisting(benchmark::State &state) {
  const BenchStore &bs = login_to((int)state.range(0));
  char status[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
  size_t i = 0;
  for (auto _ : state) {
    QOR_UPL_clear_line();
    tag_t child = bs.children[(i++ * 7919) % bs.children.size()];
    if (QOR_UPL_REL_paste_grm_object(bs.parents[0], child, gtRelType, status) != 0)
      state.SkipWithError("paste failed");
  }
  report_memory(state);
}
BENCHMARK(BM_PasteExisting)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

/* A paste that makes the relation: "RELATION PASTED", saved. */
static void BM_PasteNew(benchmark::State &state) {
  const BenchStore &bs = login_to((int)state.range(0));
  char status[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
  static std::map<int, size_t> next_pair; /* pairs used by earlier runs stay used */
  size_t &i = next_pair[(int)state.range(0)];
  size_t pairs = (size_t)kSpareParents * bs.children.size();
  for (auto _ : state) {
    if (i >= pairs) {
      state.SkipWithError("no unlinked pairs left");
      break;
    }
    QOR_UPL_clear_line();
    tag_t parent = bs.parents[1 + i % kSpareParents];
    tag_t child = bs.children[i / kSpareParents];
    i++;
    if (QOR_UPL_REL_paste_grm_object(parent, child, gtRelType, status) != 0)
      state.SkipWithError("paste failed");
  }
  report_memory(state);
}
BENCHMARK(BM_PasteNew)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

/* The workspace search of the object finder by type and name, one name a
** call among the store's named items. */
static void BM_WorkspaceSearch(benchmark::State &state) {
  const BenchStore &bs = login_to((int)state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    std::string name = "Child " + std::to_string((i++ * 7919) % bs.children.size());
    int n = 0;
    tag_t *found = nullptr;
    if (QOR_UPL_OBJ_find_wsom_objects("Item", name.c_str(), "", "", &n, &found) != 0 || n != 1)
      state.SkipWithError("search failed");
    MEM_free(found);
  }
  report_memory(state);
}
BENCHMARK(BM_WorkspaceSearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ITK_exit_module(TRUE);
  for (const auto &entry : gStores)
    for (const char *companion : {"", "-wal", "-shm"})
      std::filesystem::remove(entry.second.path + companion);
  return 0;
}
