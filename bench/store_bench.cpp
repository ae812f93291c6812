/* Lookups by key and saves on stores of growing size: the cost per lookup
** must stay flat as the store grows, because every lookup by value goes
** through an index.
**
** The stores are built once in the system's temporary folder (a store of a
** million items takes a while) and reused by later runs. */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "store/store_internal.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

const char *kPassword = "bench-password";

std::string store_for(int items) {
  return (std::filesystem::temp_directory_path() / ("velmora_bench_" + std::to_string(items) + ".db")).string();
}

std::string item_id(int n) { return "BENCH-" + std::to_string(n); }

/* Builds a store with the items in one transaction, unless it exists. */
void build_store(int items) {
  std::string path = store_for(items);
  if (std::filesystem::exists(path)) return;
  std::string building = path + ".building";
  std::filesystem::remove(building);
  if (VELMORA_create_store(building.c_str()) != 0 ||
      VELMORA_add_user("bench", "Bench", kPassword, "Engineering", nullptr, 0, nullptr) != 0) {
    std::fprintf(stderr, "cannot create %s\n", building.c_str());
    std::exit(1);
  }
  tag_t item_class = store_find_class("Item");
  tag_t id_attr = store_find_attr(item_class, "item_id");
  tag_t name_attr = store_find_attr(item_class, "object_name");
  const int batch = 50000;
  for (int done = 0; done < items;) {
    StoreTransaction tx;
    for (int i = 0; i < batch && done < items; i++, done++) {
      StoreValue id, name;
      id.is_null = name.is_null = false;
      id.text = item_id(done);
      name.text = "Part " + std::to_string(done);
      tag_t object = NULLTAG;
      store_insert_object(item_class, {{id_attr, {id}}, {name_attr, {name}}}, &object);
    }
    tx.commit();
  }
  VELMORA_close_store();
  std::filesystem::rename(building, path);
}

void login_to(int items) {
  build_store(items);
  setenv("VELMORA_STORE", store_for(items).c_str(), 1);
  ITK_exit_module(TRUE);
  if (ITK_init_module("bench", kPassword, nullptr) != 0) {
    std::fprintf(stderr, "cannot log in to %s\n", store_for(items).c_str());
    std::exit(1);
  }
}

tag_t id_enquiry(char **slot) {
  tag_t item_class = NULLTAG, id_attr = NULLTAG, enquiry = NULLTAG;
  POM_class_id_of_class("Item", &item_class);
  POM_attr_id_of_attr("item_id", "Item", &id_attr);
  POM_create_enquiry_on_string(item_class, id_attr, POM_is_equal_to, slot, &enquiry);
  return enquiry;
}

}  // namespace

/* One enquiry built once, run with a new id each time, as the program's
** cached item search does. */
static void BM_FindItemById(benchmark::State &state) {
  int items = (int)state.range(0);
  login_to(items);
  std::string id;
  char *slot = nullptr;
  tag_t enquiry = id_enquiry(&slot);
  std::mt19937 random(7);
  for (auto _ : state) {
    id = item_id((int)(random() % (unsigned)items));
    slot = id.data();
    int n = 0;
    tag_t *found = nullptr;
    if (POM_execute_enquiry(enquiry, &n, &found) != 0 || n != 1) state.SkipWithError("lookup failed");
    MEM_free(found);
  }
  ITK_exit_module(TRUE);
}
BENCHMARK(BM_FindItemById)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

/* A like lookup with a literal prefix. */
static void BM_FindItemByPattern(benchmark::State &state) {
  int items = (int)state.range(0);
  login_to(items);
  tag_t item_class = NULLTAG, id_attr = NULLTAG, enquiry = NULLTAG;
  POM_class_id_of_class("Item", &item_class);
  POM_attr_id_of_attr("item_id", "Item", &id_attr);
  std::string pattern;
  char *slot = nullptr;
  POM_create_enquiry_on_string(item_class, id_attr, POM_is_like, &slot, &enquiry);
  std::mt19937 random(11);
  for (auto _ : state) {
    pattern = item_id((int)(random() % (unsigned)items)) + "*";
    slot = pattern.data();
    int n = 0;
    tag_t *found = nullptr;
    if (POM_execute_enquiry(enquiry, &n, &found) != 0 || n < 1) state.SkipWithError("lookup failed");
    MEM_free(found);
  }
  ITK_exit_module(TRUE);
}
BENCHMARK(BM_FindItemByPattern)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

/* Create, set two values and save one new item: one committed transaction. */
static void BM_SaveNewItem(benchmark::State &state) {
  int items = (int)state.range(0);
  login_to(items);
  tag_t item_class = NULLTAG, id_attr = NULLTAG, name_attr = NULLTAG;
  POM_class_id_of_class("Item", &item_class);
  POM_attr_id_of_attr("item_id", "Item", &id_attr);
  POM_attr_id_of_attr("object_name", "Item", &name_attr);
  int n = 0;
  std::string prefix = "SAVED-" + std::to_string((long)getpid()) + "-";
  for (auto _ : state) {
    tag_t item = NULLTAG;
    std::string id = prefix + std::to_string(n++);
    if (POM_create_instance(item_class, &item) != 0 || POM_set_attr_string(1, &item, id_attr, id.c_str()) != 0 ||
        POM_set_attr_string(1, &item, name_attr, "saved") != 0 || POM_save_instances(1, &item, TRUE) != 0)
      state.SkipWithError("save failed");
  }
  ITK_exit_module(TRUE);
}
BENCHMARK(BM_SaveNewItem)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
