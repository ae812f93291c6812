/* Lookups by key and saves on stores of growing size: the cost per lookup
** must stay flat as the store grows, because every lookup by value goes
** through an index. An items-like data line (two lookups by key, then an
** item, its revision and their two master forms created and saved) runs
** inside the store's line transaction, paired in the same loop with raw
** SQLite writing the same rows into the same tables in the same journal
** mode; its memory must stay flat over 100,000 lines.
**
** The stores are built once in the system's temporary folder (a store of a
** million items takes a while) and reused by later runs; a benchmark that
** writes works on a copy. */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <sqlite3.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "store/store_internal.h"
#include "velmora/admin.h"
#include "velmora/batch.h"
#include "velmora/velmora.h"

namespace {

const char *kPassword = "bench-password";

/* The layout generation is part of the name: a store built by an older
** build is never reused. */
const char *kLayout = "v5";

std::string store_for(int items) {
  return (std::filesystem::temp_directory_path() /
          ("velmora_bench_" + std::string(kLayout) + "_" + std::to_string(items) + ".db"))
      .string();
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

/* Removes a scratch copy of a built store with its companion files. */
void remove_scratch(const std::string &scratch) {
  for (const char *companion : {"", "-wal", "-shm"}) std::filesystem::remove(scratch + companion);
}

/* A fresh copy of a built store for a benchmark that writes, its name
** this process's own, so that runs at the same time never share one. */
std::string scratch_copy(const std::string &path) {
  std::string scratch = path + "." + std::to_string((long)getpid()) + ".run";
  remove_scratch(scratch);
  std::filesystem::copy_file(path, scratch);
  return scratch;
}

/* Logs in to the built store, or to a fresh copy of it when writing;
** gives the file logged in to. */
std::string login_to(int items, bool copy = false) {
  build_store(items);
  std::string path = copy ? scratch_copy(store_for(items)) : store_for(items);
  setenv("VELMORA_STORE", path.c_str(), 1);
  ITK_exit_module(TRUE);
  if (ITK_init_module("bench", kPassword, nullptr) != 0) {
    std::fprintf(stderr, "cannot log in to %s\n", path.c_str());
    std::exit(1);
  }
  return path;
}

/* Logs out of a scratch copy and removes it. */
void logout_from(const std::string &scratch) {
  ITK_exit_module(TRUE);
  remove_scratch(scratch);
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
    if (POM_execute_enquiry(enquiry, &n, &found) != 0 || n != 1)
      state.SkipWithError("lookup failed");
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
    if (POM_execute_enquiry(enquiry, &n, &found) != 0 || n < 1)
      state.SkipWithError("lookup failed");
    MEM_free(found);
  }
  ITK_exit_module(TRUE);
}
BENCHMARK(BM_FindItemByPattern)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

/* Create, set two values and save one new item: one committed transaction. */
static void BM_SaveNewItem(benchmark::State &state) {
  int items = (int)state.range(0);
  std::string scratch = login_to(items, true);
  tag_t item_class = NULLTAG, id_attr = NULLTAG, name_attr = NULLTAG;
  POM_class_id_of_class("Item", &item_class);
  POM_attr_id_of_attr("item_id", "Item", &id_attr);
  POM_attr_id_of_attr("object_name", "Item", &name_attr);
  int n = 0;
  std::string prefix = "SAVED-" + std::to_string((long)getpid()) + "-";
  for (auto _ : state) {
    tag_t item = NULLTAG;
    std::string id = prefix + std::to_string(n++);
    if (POM_create_instance(item_class, &item) != 0 ||
        POM_set_attr_string(1, &item, id_attr, id.c_str()) != 0 ||
        POM_set_attr_string(1, &item, name_attr, "saved") != 0 ||
        POM_save_instances(1, &item, TRUE) != 0)
      state.SkipWithError("save failed");
  }
  logout_from(scratch);
}
BENCHMARK(BM_SaveNewItem)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

namespace {

/* Resident memory of the process in megabytes. */
double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return (double)resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double micros_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

/* What an items-like line needs of the schema, looked up once. */
struct LineSchema {
  tag_t item = NULLTAG, rev = NULLTAG, item_master = NULLTAG, rev_master = NULLTAG;
  tag_t item_id = NULLTAG, name = NULLTAG, desc = NULLTAG, type = NULLTAG;
  tag_t rev_id = NULLTAG, items_tag = NULLTAG;
  tag_t by_id = NULLTAG; /* item_id equality, reading id_slot */
  char *id_slot = nullptr;
};

LineSchema line_schema() {
  LineSchema s;
  POM_class_id_of_class("Item", &s.item);
  POM_class_id_of_class("ItemRevision", &s.rev);
  POM_class_id_of_class("ItemMaster", &s.item_master);
  POM_class_id_of_class("ItemRevisionMaster", &s.rev_master);
  POM_attr_id_of_attr("item_id", "Item", &s.item_id);
  POM_attr_id_of_attr("object_name", "WorkspaceObject", &s.name);
  POM_attr_id_of_attr("object_desc", "WorkspaceObject", &s.desc);
  POM_attr_id_of_attr("object_type", "WorkspaceObject", &s.type);
  POM_attr_id_of_attr("item_revision_id", "ItemRevision", &s.rev_id);
  POM_attr_id_of_attr("items_tag", "ItemRevision", &s.items_tag);
  POM_create_enquiry_on_string(s.item, s.item_id, POM_is_equal_to, &s.id_slot, &s.by_id);
  return s;
}

/* Creates an object, sets its string values (and a reference), saves it and
** drops the loaded copy: the line is done with it. */
int save_new(tag_t class_id, const std::vector<std::pair<tag_t, std::string>> &texts,
             tag_t ref_attr, tag_t ref, tag_t *object) {
  int status = POM_create_instance(class_id, object);
  for (const auto &text : texts)
    if (status == 0) status = POM_set_attr_string(1, object, text.first, text.second.c_str());
  if (status == 0 && ref_attr != NULLTAG) status = POM_set_attr_tag(1, object, ref_attr, ref);
  if (status == 0) status = POM_save_instances(1, object, TRUE);
  return status;
}

/* One items-like data line through the toolkit: is the new id free, find
** an existing item, then the item (four values), its revision (four) and
** the two master forms (two each), in one line transaction. */
int toolkit_line(LineSchema &s, const std::string &id, const std::string &existing) {
  if (VELMORA_begin_line() != 0) return -1;
  tag_t found = NULLTAG;
  int status = ITEM_find_item(id.c_str(), &found);
  if (status == 0 && found != NULLTAG) status = -1;
  std::string wanted = existing;
  s.id_slot = wanted.data();
  int n = 0;
  tag_t *hits = nullptr;
  if (status == 0) status = POM_execute_enquiry(s.by_id, &n, &hits);
  MEM_free(hits);
  if (status == 0 && n != 1) status = -1;
  tag_t item = NULLTAG, rev = NULLTAG, form = NULLTAG;
  if (status == 0)
    status = save_new(
        s.item,
        {{s.item_id, id}, {s.name, "Bench part"}, {s.desc, "made by the bench"}, {s.type, "Item"}},
        NULLTAG, NULLTAG, &item);
  if (status == 0)
    status = save_new(s.rev, {{s.rev_id, "A"}, {s.name, "Bench part"}, {s.type, "ItemRevision"}},
                      s.items_tag, item, &rev);
  if (status == 0)
    status =
        save_new(s.item_master, {{s.name, id}, {s.type, "ItemMaster"}}, NULLTAG, NULLTAG, &form);
  if (status == 0)
    status = save_new(s.rev_master, {{s.name, id + "/A"}, {s.type, "ItemRevisionMaster"}}, NULLTAG,
                      NULLTAG, &form);
  int ended = VELMORA_end_line();
  return status != 0 ? status : ended;
}

/* Raw SQLite with the store's tables and value indexes, holding the same
** items; it writes the rows the store writes for a line. */
struct RawStore {
  sqlite3 *db = nullptr;
  std::string scratch; /* the copy opened, removed at the end */
  sqlite3_stmt *find_nocase = nullptr, *find = nullptr, *add_object = nullptr, *add_text = nullptr,
               *add_number = nullptr;
  int64_t next_tag = 1;
  ~RawStore() {
    for (sqlite3_stmt *stmt : {find_nocase, find, add_object, add_text, add_number})
      sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (!scratch.empty()) remove_scratch(scratch);
  }
};

/* Attribute and class numbers of the raw tables. */
enum { RAW_ITEM = 1, RAW_REV, RAW_ITEM_MASTER, RAW_REV_MASTER };
enum {
  RAW_ITEM_ID = 10,
  RAW_NAME,
  RAW_DESC,
  RAW_TYPE,
  RAW_REV_ID,
  RAW_ITEMS_TAG,
  RAW_MOD_DATE,
  RAW_MOD_USER,
  RAW_CREATED,
  RAW_OWNER,
  RAW_GROUP
};

void raw_prepare(RawStore &raw) {
  sqlite3_prepare_v2(
      raw.db,
      "SELECT DISTINCT o.tag FROM vals AS d CROSS JOIN objects AS o ON o.tag = d.obj WHERE d.attr "
      "= ? "
      "AND d.indexed = 1 AND d.text IS NOT NULL AND d.text = ? COLLATE NOCASE AND o.class IN (?) ORDER BY o.tag",
      -1, &raw.find_nocase, nullptr);
  sqlite3_prepare_v2(raw.db,
                     "SELECT DISTINCT o.tag FROM vals AS d CROSS JOIN objects AS o ON o.tag = "
                     "d.obj WHERE d.attr = ? AND d.indexed = 1 AND d.text IS NOT NULL AND d.text = ?2 COLLATE NOCASE "
                     "AND d.text = ?2 AND o.class IN (?3) ORDER BY o.tag",
                     -1, &raw.find, nullptr);
  sqlite3_prepare_v2(raw.db, "INSERT INTO objects(tag, class) VALUES(?, ?)", -1, &raw.add_object,
                     nullptr);
  sqlite3_prepare_v2(raw.db, "INSERT INTO vals(obj, attr, pos, text, indexed) VALUES(?, ?, 0, ?, 1)", -1,
                     &raw.add_text, nullptr);
  sqlite3_prepare_v2(raw.db, "INSERT INTO vals(obj, attr, pos, number, indexed) VALUES(?, ?, 0, ?, ?)", -1,
                     &raw.add_number, nullptr);
  sqlite3_stmt *top = nullptr;
  sqlite3_prepare_v2(raw.db, "SELECT max(tag) FROM objects", -1, &top, nullptr);
  if (sqlite3_step(top) == SQLITE_ROW) raw.next_tag = sqlite3_column_int64(top, 0) + 1;
  sqlite3_finalize(top);
}

bool raw_step(sqlite3_stmt *stmt) {
  int step = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return step == SQLITE_DONE;
}

bool raw_text(RawStore &raw, int64_t obj, int attr, const std::string &text) {
  sqlite3_bind_int64(raw.add_text, 1, obj);
  sqlite3_bind_int(raw.add_text, 2, attr);
  sqlite3_bind_text(raw.add_text, 3, text.data(), (int)text.size(), SQLITE_TRANSIENT);
  return raw_step(raw.add_text);
}

bool raw_number(RawStore &raw, int64_t obj, int attr, int64_t number) {
  sqlite3_bind_int64(raw.add_number, 1, obj);
  sqlite3_bind_int(raw.add_number, 2, attr);
  sqlite3_bind_int64(raw.add_number, 3, number);
  /* as the store: dates and the last modifier are searched by nothing */
  sqlite3_bind_int(raw.add_number, 4, attr == RAW_ITEMS_TAG || attr == RAW_OWNER || attr == RAW_GROUP ? 1 : 0);
  return raw_step(raw.add_number);
}

/* An object row, its texts (and a reference) and the five values every
** save stamps (dates, user, group). */
int64_t raw_object(RawStore &raw, int class_id,
                   const std::vector<std::pair<int, std::string>> &texts, int ref_attr, int64_t ref,
                   bool stamped = true) {
  int64_t tag = raw.next_tag++;
  sqlite3_bind_int64(raw.add_object, 1, tag);
  sqlite3_bind_int(raw.add_object, 2, class_id);
  bool ok = raw_step(raw.add_object);
  for (const auto &text : texts) ok = ok && raw_text(raw, tag, text.first, text.second);
  if (ref_attr != 0) ok = ok && raw_number(raw, tag, ref_attr, ref);
  for (int stamp : {RAW_MOD_DATE, RAW_MOD_USER, RAW_CREATED, RAW_OWNER, RAW_GROUP})
    ok = ok && (!stamped || raw_number(raw, tag, stamp, 20261212120000 + stamp));
  return ok ? tag : 0;
}

int raw_count(sqlite3_stmt *find, const std::string &id) {
  sqlite3_bind_int(find, 1, RAW_ITEM_ID);
  sqlite3_bind_text(find, 2, id.data(), (int)id.size(), SQLITE_TRANSIENT);
  sqlite3_bind_int(find, 3, RAW_ITEM);
  int n = 0;
  while (sqlite3_step(find) == SQLITE_ROW) n++;
  sqlite3_reset(find);
  return n;
}

/* The same line in raw SQLite: one transaction, the same lookups and rows. */
int raw_line(RawStore &raw, const std::string &id, const std::string &existing) {
  if (sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return -1;
  bool ok = raw_count(raw.find_nocase, id) == 0 && raw_count(raw.find, existing) == 1;
  int64_t item = ok ? raw_object(raw, RAW_ITEM,
                                 {{RAW_ITEM_ID, id},
                                  {RAW_NAME, "Bench part"},
                                  {RAW_DESC, "made by the bench"},
                                  {RAW_TYPE, "Item"}},
                                 0, 0)
                    : 0;
  ok = ok && item != 0 &&
       raw_object(raw, RAW_REV,
                  {{RAW_REV_ID, "A"}, {RAW_NAME, "Bench part"}, {RAW_TYPE, "ItemRevision"}},
                  RAW_ITEMS_TAG, item) != 0 &&
       raw_object(raw, RAW_ITEM_MASTER, {{RAW_NAME, id}, {RAW_TYPE, "ItemMaster"}}, 0, 0) != 0 &&
       raw_object(raw, RAW_REV_MASTER, {{RAW_NAME, id + "/A"}, {RAW_TYPE, "ItemRevisionMaster"}}, 0,
                  0) != 0;
  if (sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return -1;
  return ok ? 0 : -1;
}

std::string raw_store_for(int items) {
  return (std::filesystem::temp_directory_path() /
          ("velmora_bench_raw_" + std::string(kLayout) + "_" + std::to_string(items) + ".db"))
      .string();
}

/* Opens a fresh copy of the raw store of the items (built once), with the
** store's journal settings. */
void open_raw(int items, RawStore &raw) {
  std::string path = raw_store_for(items);
  if (!std::filesystem::exists(path)) {
    std::string building = path + ".building";
    std::filesystem::remove(building);
    sqlite3 *db = nullptr;
    sqlite3_open(building.c_str(), &db);
    sqlite3_exec(db, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kStoreObjectTablesSql, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    RawStore filler;
    filler.db = db;
    raw_prepare(filler);
    for (int n = 0; n < items; n++)
      raw_object(filler, RAW_ITEM, {{RAW_ITEM_ID, item_id(n)}, {RAW_NAME, "Part"}}, 0, 0, false);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    filler.db = nullptr;
    sqlite3_close(db);
    std::filesystem::rename(building, path);
  }
  raw.scratch = scratch_copy(path);
  sqlite3_open(raw.scratch.c_str(), &raw.db);
  sqlite3_exec(raw.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(raw.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_wal_autocheckpoint(raw.db, 16384);
  sqlite3_exec(raw.db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
  raw_prepare(raw);
}

}  // namespace

/* The items-like line through the toolkit and in raw SQLite, one of each
** per iteration; the counters give both costs per line, their ratio and
** the toolkit's lines per second. */
static void BM_ItemsLine(benchmark::State &state) {
  int items = (int)state.range(0);
  std::string scratch = login_to(items, true);
  RawStore raw;
  open_raw(items, raw);
  LineSchema schema = line_schema();
  std::mt19937 random(5);
  double toolkit_us = 0, raw_us = 0;
  int n = 0;
  for (auto _ : state) {
    std::string existing = item_id((int)(random() % (unsigned)items));
    std::string id = "LINE-" + std::to_string(n++);
    auto start = std::chrono::steady_clock::now();
    if (toolkit_line(schema, id, existing) != 0) state.SkipWithError("toolkit line failed");
    toolkit_us += micros_since(start);
    start = std::chrono::steady_clock::now();
    if (raw_line(raw, id, existing) != 0) state.SkipWithError("raw line failed");
    raw_us += micros_since(start);
  }
  state.counters["toolkit_us"] = toolkit_us / n;
  state.counters["raw_us"] = raw_us / n;
  state.counters["ratio"] = toolkit_us / raw_us;
  state.counters["lines_per_s"] = n / (toolkit_us / 1e6);
  logout_from(scratch);
}
BENCHMARK(BM_ItemsLine)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(5.0);

/* Memory over 100,000 items-like lines: resident size after the first
** 10,000 lines and at the end. */
static void BM_ItemsLineMemory(benchmark::State &state) {
  std::string scratch = login_to(10000, true);
  LineSchema schema = line_schema();
  std::mt19937 random(9);
  int n = 0;
  double at_10k = 0;
  for (auto _ : state) {
    std::string id = "MEM-" + std::to_string(n++);
    if (toolkit_line(schema, id, item_id((int)(random() % 10000u))) != 0)
      state.SkipWithError("line failed");
    if (n == 10000) at_10k = resident_mb();
  }
  state.counters["rss_10k_lines_MB"] = at_10k;
  state.counters["rss_end_MB"] = resident_mb();
  state.counters["lines"] = n;
  logout_from(scratch);
}
BENCHMARK(BM_ItemsLineMemory)->Iterations(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
