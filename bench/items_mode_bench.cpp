/* The items mode of the real program on generated files, side by side with
** raw SQLite doing the same work on the same tables with the same settings,
** committing per 100 lines as the program's batches do: new items (each
** created with its revision and master forms), the same file again (every
** item and revision found), and an update of every item's description
** (UPDATE_FULL). Prints, per kind of line, the cost of one line (wall, CPU,
** kernel time and page faults; medians of three repeats) of the program
** and of raw SQLite and their ratio as speeds, and the figures of the
** program's last long run (lines per second, peak memory).
**
**   build/bench/items_mode_bench [lines ...]     default: 10000 100000
**
** The cost of a line is the difference of a long run and a short one (a
** fifth of the lines) over the difference of their lines, for the program
** and the raw reference alike: what a run pays once (the program's start,
** its login with the password check, its end) falls out. New items: the
** first fifth of the lines on an empty store, then the rest; found and
** update: the first fifth, then all lines.
**
** The raw reference writes what the program wrote: the objects and value
** rows of one data line are read from the program's own store (the line in
** the middle of the file) and written again for every line with its own
** tags and id, after the two look-ups by id the program makes; the found
** run looks both ids up and reads the item and its revision; the update
** run does the same and then writes the value rows the program changed on
** that line. The raw reference keeps the stamps as value rows whatever
** layout the program's store has: it is the fixed yardstick. Beside it,
** new items are also written raw in another layout:
** the five stamps of every object as columns of its row instead of value
** rows (kStampColumnsSql), with the KB of store per line of each. Each
** repeat gets a fresh store in a temporary folder, removed afterwards. The program is the qor_data_upload built beside this
** benchmark (or the one QOR_BENCH_PROGRAM names). */
#include <sqlite3.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "store/store_internal.h"
#include "upload_bench.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using namespace qor_bench;

std::string item_id(int i) { return "BI-" + std::to_string(i); }

/* A data file of the items of lines [from, to). */
void write_items_file(const std::string &path, int from, int to, const char *desc) {
  std::ofstream out(path);
  out << "!~ItemID~RevID~Name~Desc\n";
  for (int i = from; i < to; i++) out << item_id(i) << "~A~Bench item " << i << "~" << desc << "\n";
}

/* A value row of the template line: its object (index into the line's
** objects), attribute, position and value; a number that names an object
** of the line is kept as that object's index. */
struct RawValue {
  int object = 0, attr = 0, pos = 0;
  int kind = 0; /* 0 null, 1 number, 2 real, 3 text, 4 reference within the line */
  int indexed = 0; /* in the value indexes */
  int64_t number = 0;
  double real = 0;
  std::string text;
};

/* One data line's rows, as the program stored them. */
struct RawLine {
  std::vector<int64_t> classes; /* of each object, in creation order */
  std::vector<RawValue> values;
  std::vector<RawValue> changed; /* rows the update run changed */
  int64_t item_id_attr = 0, item_class = 0, rev_class = 0;
  int rev_offset = 1; /* the revision's place among the line's objects */
  /* The attributes every object is stamped with, in the order of the
  ** stamp columns of the other layout (kStampColumnsSql). */
  int64_t stamp_attrs[5] = {};
};

/* The other layout measured beside the raw reference: the five stamps of
** every object (creation and modification dates, last modifier, owning
** user and group) as columns of its row instead of value rows, the owning
** user and group indexed as their value rows are. */
const char *const kStampNames[5] = {"creation_date", "last_mod_date", "last_mod_user", "owning_user",
                                    "owning_group"};
const char *const kStampColumnsSql =
    "ALTER TABLE objects ADD COLUMN created INTEGER;"
    "ALTER TABLE objects ADD COLUMN modified INTEGER;"
    "ALTER TABLE objects ADD COLUMN modifier INTEGER;"
    "ALTER TABLE objects ADD COLUMN owner INTEGER;"
    "ALTER TABLE objects ADD COLUMN grp INTEGER;"
    "CREATE INDEX objects_owner ON objects(owner) WHERE owner IS NOT NULL;"
    "CREATE INDEX objects_group ON objects(grp) WHERE grp IS NOT NULL;";

/* A number of a row read: a reference to an object of the line [from, to)
** kept as that object's index. */
void take_number(RawValue *v, int64_t number, int64_t from, int64_t to) {
  v->kind = 1;
  v->number = number;
  if (number >= from && number < to) {
    v->kind = 4;
    v->number -= from;
  }
}

/* The stamps of the objects with tags in [from, to) that the program's
** store keeps in columns of the objects' rows (a store of version 5 on),
** as the value rows of their attributes: the raw reference writes them as
** value rows, as it always did. Nothing in an older store. */
void read_stamp_columns(sqlite3 *db, const int64_t stamp_attrs[5], int64_t from, int64_t to,
                        std::vector<RawValue> *values) {
  for (int c = 0; c < 5; c++) {
    std::string column = kStampNames[c];
    sqlite3_stmt *read = nullptr;
    if (sqlite3_prepare_v2(db,
                           ("SELECT o.tag, o." + column + ", a.indexed FROM objects AS o, attributes AS a WHERE "
                            "a.tag = ? AND o.tag >= ? AND o.tag < ? AND o." + column + " IS NOT NULL")
                               .c_str(),
                           -1, &read, nullptr) != SQLITE_OK) {
      sqlite3_finalize(read);
      return;
    }
    sqlite3_bind_int64(read, 1, stamp_attrs[c]);
    sqlite3_bind_int64(read, 2, from);
    sqlite3_bind_int64(read, 3, to);
    while (sqlite3_step(read) == SQLITE_ROW) {
      RawValue v;
      v.object = (int)(sqlite3_column_int64(read, 0) - from);
      v.attr = (int)stamp_attrs[c];
      v.indexed = sqlite3_column_int(read, 2);
      take_number(&v, sqlite3_column_int64(read, 1), from, to);
      values->push_back(v);
    }
    sqlite3_finalize(read);
  }
}

/* The value rows of the objects with tags in [from, to), their stamps
** among them, in the order of the value table's key. */
std::vector<RawValue> read_values(sqlite3 *db, const int64_t stamp_attrs[5], int64_t from, int64_t to) {
  std::vector<RawValue> values;
  sqlite3_stmt *read = nullptr;
  sqlite3_prepare_v2(db, "SELECT obj, attr, pos, number, real, text, indexed FROM vals WHERE obj >= ? AND obj < ? ORDER BY obj, attr, pos",
                     -1, &read, nullptr);
  sqlite3_bind_int64(read, 1, from);
  sqlite3_bind_int64(read, 2, to);
  while (sqlite3_step(read) == SQLITE_ROW) {
    RawValue v;
    v.object = (int)(sqlite3_column_int64(read, 0) - from);
    v.attr = sqlite3_column_int(read, 1);
    v.pos = sqlite3_column_int(read, 2);
    v.indexed = sqlite3_column_int(read, 6);
    if (sqlite3_column_type(read, 3) != SQLITE_NULL) {
      take_number(&v, sqlite3_column_int64(read, 3), from, to);
    } else if (sqlite3_column_type(read, 4) != SQLITE_NULL) {
      v.kind = 2;
      v.real = sqlite3_column_double(read, 4);
    } else if (sqlite3_column_type(read, 5) != SQLITE_NULL) {
      v.kind = 3;
      v.text = reinterpret_cast<const char *>(sqlite3_column_text(read, 5));
    }
    values.push_back(v);
  }
  sqlite3_finalize(read);
  read_stamp_columns(db, stamp_attrs, from, to, &values);
  std::stable_sort(values.begin(), values.end(), [](const RawValue &a, const RawValue &b) {
    return std::tie(a.object, a.attr, a.pos) < std::tie(b.object, b.attr, b.pos);
  });
  return values;
}

int64_t single_number(sqlite3 *db, const std::string &sql) {
  sqlite3_stmt *stmt = nullptr;
  int64_t value = 0;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return value;
}

/* The tag of the item of that id in the program's store. */
int64_t item_tag(sqlite3 *db, int64_t id_attr, const std::string &id) {
  return single_number(db, "SELECT obj FROM vals WHERE attr = " + std::to_string(id_attr) + " AND text = '" + id + "'");
}

/* Reads line `middle` of the program's store as the template: the objects
** made from its item's tag up to the next line's item's tag. */
bool read_template(const std::string &store, int middle, RawLine *line) {
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
  line->item_class = single_number(db, "SELECT tag FROM classes WHERE name = 'Item'");
  line->rev_class = single_number(db, "SELECT tag FROM classes WHERE name = 'ItemRevision'");
  line->item_id_attr = single_number(db, "SELECT tag FROM attributes WHERE name = 'item_id' AND class = " +
                                             std::to_string(line->item_class));
  for (int c = 0; c < 5; c++)
    line->stamp_attrs[c] = single_number(db, std::string("SELECT a.tag FROM attributes AS a JOIN classes AS c ON "
                                                         "c.tag = a.class WHERE c.name = 'POM_object' AND "
                                                         "a.name = '") + kStampNames[c] + "'");
  int64_t from = item_tag(db, line->item_id_attr, item_id(middle));
  int64_t to = item_tag(db, line->item_id_attr, item_id(middle + 1));
  bool ok = from > 0 && to > from;
  for (int64_t tag = from; ok && tag < to; tag++)
    line->classes.push_back(single_number(db, "SELECT class FROM objects WHERE tag = " + std::to_string(tag)));
  if (ok) line->values = read_values(db, line->stamp_attrs, from, to);
  for (size_t k = 0; k < line->classes.size(); k++)
    if (line->classes[k] == line->rev_class) {
      line->rev_offset = (int)k;
      break;
    }
  sqlite3_close(db);
  return ok;
}

/* The rows of the template line that the update run changed or added. */
void read_changes(const std::string &store, int middle, RawLine *line) {
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
  int64_t from = item_tag(db, line->item_id_attr, item_id(middle));
  std::vector<RawValue> after = read_values(db, line->stamp_attrs, from, from + (int64_t)line->classes.size());
  sqlite3_close(db);
  std::map<std::tuple<int, int, int>, const RawValue *> before;
  for (const RawValue &v : line->values) before[{v.object, v.attr, v.pos}] = &v;
  for (const RawValue &v : after) {
    auto found = before.find({v.object, v.attr, v.pos});
    if (found == before.end() || found->second->kind != v.kind || found->second->number != v.number ||
        found->second->text != v.text || found->second->real != v.real)
      line->changed.push_back(v);
  }
}

/* The KB of pages in use of the store at the path (those still in the log
** included) per line of the lines it holds. */
double store_kb(const std::string &path, int lines) {
  sqlite3 *db = nullptr;
  double kb = 0;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    kb = single_number(db,
                       "SELECT (c.page_count - f.freelist_count) * s.page_size FROM "
                       "pragma_page_count AS c, pragma_freelist_count AS f, pragma_page_size AS s") /
         1024.0 / lines;
  sqlite3_close(db);
  return kb;
}

/* Raw SQLite with the store's tables, indexes and settings, on the 1 KB
** pages the store had when this reference was set: like the stamps, the
** page size stays fixed whatever the program's store has. */
struct Raw {
  sqlite3 *db = nullptr;
  sqlite3_stmt *find = nullptr, *read = nullptr, *add_object = nullptr, *put = nullptr;
  sqlite3_stmt *add_stamped = nullptr; /* the other layout only */
  int64_t next_tag = 1000;
  void close() {
    for (sqlite3_stmt **stmt : {&find, &read, &add_object, &put, &add_stamped}) {
      sqlite3_finalize(*stmt);
      *stmt = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
  }
  ~Raw() { close(); }
};

/* Opens the raw store at the path, made afresh when `fresh`, with the
** stamps as columns when `stamp_columns`. */
bool open_raw(const std::string &path, Raw &raw, bool fresh, bool stamp_columns = false) {
  if (fresh)
    for (const char *tail : {"", "-wal", "-shm"}) std::filesystem::remove(path + tail);
  if (sqlite3_open(path.c_str(), &raw.db) != SQLITE_OK) return false;
  if (fresh) {
    sqlite3_exec(raw.db, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
    sqlite3_exec(raw.db, kStoreObjectTablesSql, nullptr, nullptr, nullptr);
    if (stamp_columns) sqlite3_exec(raw.db, kStampColumnsSql, nullptr, nullptr, nullptr);
  }
  if (stamp_columns &&
      sqlite3_prepare_v2(raw.db,
                         "INSERT INTO objects(tag, class, created, modified, modifier, owner, grp) "
                         "VALUES(?, ?, ?, ?, ?, ?, ?)",
                         -1, &raw.add_stamped, nullptr) != SQLITE_OK)
    return false;
  sqlite3_busy_timeout(raw.db, 10000);
  sqlite3_exec(raw.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(raw.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_wal_autocheckpoint(raw.db, 16384);
  sqlite3_exec(raw.db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(raw.db,
                     "SELECT o.tag FROM vals AS d CROSS JOIN objects AS o ON o.tag = d.obj WHERE d.attr = ? "
                     "AND d.indexed = 1 AND d.text IS NOT NULL AND d.text = ? COLLATE NOCASE AND o.class = ? "
                     "GROUP BY d.obj ORDER BY d.obj",
                     -1, &raw.find, nullptr);
  sqlite3_prepare_v2(raw.db, "SELECT attr, pos, number, real, text FROM vals WHERE obj = ? ORDER BY attr, pos", -1,
                     &raw.read, nullptr);
  sqlite3_prepare_v2(raw.db, "INSERT INTO objects(tag, class) VALUES(?, ?)", -1, &raw.add_object, nullptr);
  sqlite3_prepare_v2(raw.db, "INSERT OR REPLACE INTO vals(obj, attr, pos, number, real, text, indexed) VALUES(?, ?, ?, ?, ?, ?, ?)",
                     -1, &raw.put, nullptr);
  return raw.find != nullptr && raw.read != nullptr && raw.add_object != nullptr && raw.put != nullptr;
}

bool done(sqlite3_stmt *stmt) {
  int step = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return step == SQLITE_DONE;
}

int64_t find_item(Raw &raw, const RawLine &line, const std::string &id) {
  sqlite3_bind_int64(raw.find, 1, line.item_id_attr);
  sqlite3_bind_text(raw.find, 2, id.data(), (int)id.size(), SQLITE_TRANSIENT);
  sqlite3_bind_int64(raw.find, 3, line.item_class);
  int64_t found = sqlite3_step(raw.find) == SQLITE_ROW ? sqlite3_column_int64(raw.find, 0) : 0;
  sqlite3_reset(raw.find);
  return found;
}

void read_object(Raw &raw, int64_t tag) {
  sqlite3_bind_int64(raw.read, 1, tag);
  while (sqlite3_step(raw.read) == SQLITE_ROW) {
  }
  sqlite3_reset(raw.read);
}

/* Writes a value row of the template for the line whose first object has
** the tag, the id put in place of the template's id. */
bool put_value(Raw &raw, const RawValue &v, int64_t first, const std::string &from_id, const std::string &id) {
  sqlite3_bind_int64(raw.put, 1, first + v.object);
  sqlite3_bind_int(raw.put, 2, v.attr);
  sqlite3_bind_int(raw.put, 3, v.pos);
  sqlite3_bind_int(raw.put, 7, v.indexed);
  for (int column = 4; column <= 6; column++) sqlite3_bind_null(raw.put, column);
  if (v.kind == 1) sqlite3_bind_int64(raw.put, 4, v.number);
  if (v.kind == 4) sqlite3_bind_int64(raw.put, 4, first + v.number);
  if (v.kind == 2) sqlite3_bind_double(raw.put, 5, v.real);
  if (v.kind == 3) {
    std::string text = v.text;
    size_t at = text.find(from_id);
    if (at != std::string::npos) text.replace(at, from_id.size(), id);
    sqlite3_bind_text(raw.put, 6, text.data(), (int)text.size(), SQLITE_TRANSIENT);
  }
  return done(raw.put);
}

enum RawWork { RAW_NEW, RAW_FOUND, RAW_UPDATE };

/* What a run cost: wall, CPU (user and kernel) and kernel seconds, and
** the pages faulted in. */
struct Cost {
  double wall = 0, cpu = 0, system = 0, faults = 0;
};

/* This process's CPU and kernel seconds and page faults so far. */
Cost own_usage() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  Cost cost;
  cost.system = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  cost.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + cost.system;
  cost.faults = (double)usage.ru_minflt;
  return cost;
}

/* Runs the raw reference of a run over lines [first, first + count) on the
** raw store at the path, committing every `per_commit` lines; its cost,
** wall < 0 on failure. Each run opens the store afresh and closes it, as
** each run of the program does, so both pay the same once per run. */
Cost run_raw(const std::string &path, const RawLine &line, int first_line, int count, int middle, RawWork work,
             int per_commit, bool stamp_columns = false) {
  std::string from_id = item_id(middle);
  /* the other layout: the stamps of each object out of its value rows */
  std::vector<const RawValue *> plain;
  std::vector<std::vector<const RawValue *>> stamps(line.classes.size(), std::vector<const RawValue *>(5));
  for (const RawValue &v : line.values) {
    int column = -1;
    for (int c = 0; stamp_columns && c < 5; c++)
      if (v.attr == line.stamp_attrs[c] && v.pos == 0) column = c;
    if (column < 0)
      plain.push_back(&v);
    else
      stamps[v.object][column] = &v;
  }
  Cost before = own_usage();
  auto start = std::chrono::steady_clock::now();
  Raw raw;
  bool ok = open_raw(path, raw, false, stamp_columns);
  if (ok) raw.next_tag = single_number(raw.db, "SELECT ifnull(max(tag), 999) + 1 FROM objects");
  for (int n = 0; ok && n < count; n++) {
    if (n % per_commit == 0) ok = sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::string id = item_id(first_line + n);
    int64_t item = find_item(raw, line, id);
    if (work == RAW_NEW) {
      find_item(raw, line, id); /* the program asks twice: the id is free, then for the item */
      int64_t first = raw.next_tag;
      raw.next_tag += (int64_t)line.classes.size();
      for (size_t k = 0; ok && k < line.classes.size(); k++) {
        if (line.classes[k] == 0) continue; /* a tag the line used for no stored object */
        sqlite3_stmt *add = stamp_columns ? raw.add_stamped : raw.add_object;
        sqlite3_bind_int64(add, 1, first + (int64_t)k);
        sqlite3_bind_int64(add, 2, line.classes[k]);
        for (int c = 0; stamp_columns && c < 5; c++) {
          const RawValue *v = stamps[k][c];
          if (v == nullptr || (v->kind != 1 && v->kind != 4))
            sqlite3_bind_null(add, 3 + c);
          else
            sqlite3_bind_int64(add, 3 + c, v->kind == 4 ? first + v->number : v->number);
        }
        ok = done(add);
      }
      for (const RawValue *v : plain) ok = ok && put_value(raw, *v, first, from_id, id);
    } else {
      ok = item != 0;
      read_object(raw, item);
      read_object(raw, item + line.rev_offset);
      if (work == RAW_UPDATE)
        for (const RawValue &v : line.changed) ok = ok && put_value(raw, v, item, from_id, id);
    }
    if ((n + 1) % per_commit == 0 || n + 1 == count)
      ok = ok && sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  raw.close();
  Cost cost = own_usage();
  cost.wall = ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
  cost.cpu -= before.cpu;
  cost.system -= before.system;
  cost.faults -= before.faults;
  return cost;
}

/* The cost of a program's run. */
Cost program_cost(const RunFigures &run) {
  Cost cost;
  cost.wall = run.exit_code == 0 ? run.seconds : -1;
  cost.cpu = run.cpu_seconds;
  cost.system = run.system_seconds;
  cost.faults = (double)run.minor_faults;
  return cost;
}

/* The cost of one line: the difference of a long and a short run over
** the difference of their lines, so that what every run pays once (the
** program's start, login and end) falls out. */
Cost per_line(const Cost &longer, int long_lines, const Cost &shorter, int short_lines) {
  Cost cost;
  double lines = long_lines - short_lines;
  cost.wall = longer.wall < 0 || shorter.wall < 0 ? -1 : (longer.wall - shorter.wall) / lines;
  cost.cpu = (longer.cpu - shorter.cpu) / lines;
  cost.system = (longer.system - shorter.system) / lines;
  cost.faults = (longer.faults - shorter.faults) / lines;
  return cost;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

/* Each figure's median over the repeats. */
Cost median_cost(const std::vector<Cost> &costs) {
  std::vector<double> wall, cpu, system, faults;
  for (const Cost &c : costs) {
    wall.push_back(c.wall);
    cpu.push_back(c.cpu);
    system.push_back(c.system);
    faults.push_back(c.faults);
  }
  return {median(wall), median(cpu), median(system), median(faults)};
}

/* A kind of line: its cost per line in each repeat, program and raw, and
** the program's last long run. */
struct Kind {
  const char *what = "";
  std::vector<Cost> program, raw;
  std::vector<Cost> raw_columns; /* the raw reference in the other layout, where measured */
  RunFigures last_run;
  int last_lines = 0;
};

void print_kind(const Kind &kind) {
  Cost p = median_cost(kind.program), r = median_cost(kind.raw);
  report(kind.what, kind.last_lines, kind.last_run);
  std::printf("  per line, medians of %zu    wall us   cpu us   sys us   faults\n", kind.program.size());
  std::printf("    program                   %7.1f  %7.1f  %7.1f  %7.2f\n", p.wall * 1e6, p.cpu * 1e6,
              p.system * 1e6, p.faults);
  std::printf("    raw SQLite, commit per 100 %6.1f  %7.1f  %7.1f  %7.2f\n", r.wall * 1e6, r.cpu * 1e6,
              r.system * 1e6, r.faults);
  std::printf("    program/raw (speed)       %7.2f  %7.2f\n", p.wall > 0 ? r.wall / p.wall : 0,
              p.cpu > 0 ? r.cpu / p.cpu : 0);
  if (!kind.raw_columns.empty()) {
    Cost c = median_cost(kind.raw_columns);
    std::printf("    raw, stamps as columns    %7.1f  %7.1f  %7.1f  %7.2f\n", c.wall * 1e6, c.cpu * 1e6,
                c.system * 1e6, c.faults);
    std::printf("    program/that raw (speed)  %7.2f  %7.2f\n", p.wall > 0 ? c.wall / p.wall : 0,
                p.cpu > 0 ? c.cpu / p.cpu : 0);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  const int kRepeats = 3, kPerCommit = 100;
  for (int lines : run_sizes(argc, argv, {10000, 100000})) {
    /* a short run of a fifth of the lines beside the long one */
    int few = lines / 5, middle = lines / 2;
    if (few < 1 || lines - 2 * few < 1) {
      std::fprintf(stderr, "too few lines: %d\n", lines);
      return 1;
    }
    Kind made, found, updated;
    made.what = "new items";
    found.what = "same file again (found)";
    updated.what = "update (Desc changed, UPDATE_FULL)";
    double store_kb_per_line = 0, raw_kb_per_line = 0, columns_kb_per_line = 0;
    RawLine line;
    for (int repeat = 0; repeat < kRepeats; repeat++) {
      std::string folder = scratch_folder("items_mode_bench_" + std::to_string(lines));
      std::string store = folder + "/store.db";
      if (!fresh_user_store(folder, store)) return 1;
      const char *desc = "Generated for the items benchmark";
      write_items_file(folder + "/first.txt", 0, few, desc);
      write_items_file(folder + "/rest.txt", few, lines, desc);
      write_items_file(folder + "/all.txt", 0, lines, desc);
      write_items_file(folder + "/update_first.txt", 0, few, "Changed by the first update run");
      write_items_file(folder + "/update_all.txt", 0, lines, "Changed by the update run");

      /* new items: `few` lines on the empty store, then the other lines
      ** (more by lines - 2 * few) */
      Cost program_first = program_cost(run_upload(folder, store, {"-i=first.txt"}));
      RunFigures rest = run_upload(folder, store, {"-i=rest.txt"});
      made.program.push_back(per_line(program_cost(rest), lines - few, program_first, few));
      made.last_run = rest;
      made.last_lines = lines - few;
      store_kb_per_line = store_kb(store, lines);
      line = RawLine();
      if (!read_template(store, middle, &line)) {
        std::fprintf(stderr, "cannot read line %d of the program's store\n", middle);
        return 1;
      }
      std::string raw = folder + "/raw.db", warm = folder + "/raw_warm.db";
      {
        Raw fresh;
        if (open_raw(warm, fresh, true)) fresh.close();
      }
      /* A raw run that is not counted before the raw runs of each kind:
      ** the program's runs are forks of this process, whose memory is then
      ** copied page by page when this process writes it again, and the
      ** first work of the process costs more, once: a short counted run
      ** would pay for both. */
      auto settle = [&](const std::string &path) {
        run_raw(path, line, 0, few, middle, path == warm ? RAW_NEW : RAW_FOUND, kPerCommit);
      };
      settle(warm);
      {
        Raw fresh;
        if (!open_raw(raw, fresh, true)) {
          std::fprintf(stderr, "cannot make the raw store in %s\n", folder.c_str());
          return 1;
        }
      }
      Cost raw_first = run_raw(raw, line, 0, few, middle, RAW_NEW, kPerCommit);
      made.raw.push_back(per_line(run_raw(raw, line, few, lines - few, middle, RAW_NEW, kPerCommit), lines - few,
                                  raw_first, few));
      raw_kb_per_line = store_kb(raw, lines);
      /* the same lines in the other layout, on a store of their own */
      std::string columns = folder + "/raw_columns.db";
      {
        Raw fresh;
        if (!open_raw(columns, fresh, true, true)) {
          std::fprintf(stderr, "cannot make the raw store in %s\n", folder.c_str());
          return 1;
        }
      }
      raw_first = run_raw(columns, line, 0, few, middle, RAW_NEW, kPerCommit, true);
      made.raw_columns.push_back(per_line(run_raw(columns, line, few, lines - few, middle, RAW_NEW, kPerCommit, true),
                                          lines - few, raw_first, few));
      columns_kb_per_line = store_kb(columns, lines);

      /* found: the first lines again, then all of them, after a run of
      ** all lines that is not counted: the first reads of a store just
      ** written cost more, once */
      run_upload(folder, store, {"-i=all.txt"});
      program_first = program_cost(run_upload(folder, store, {"-i=first.txt"}));
      RunFigures all = run_upload(folder, store, {"-i=all.txt"});
      found.program.push_back(per_line(program_cost(all), lines, program_first, few));
      found.last_run = all;
      found.last_lines = lines;
      settle(raw);
      raw_first = run_raw(raw, line, 0, few, middle, RAW_FOUND, kPerCommit);
      found.raw.push_back(
          per_line(run_raw(raw, line, 0, lines, middle, RAW_FOUND, kPerCommit), lines, raw_first, few));

      /* update: the first lines changed, then all of them changed again */
      program_first = program_cost(run_upload(folder, store, {"-i=update_first.txt", "-m=UPDATE_FULL"}));
      all = run_upload(folder, store, {"-i=update_all.txt", "-m=UPDATE_FULL"});
      updated.program.push_back(per_line(program_cost(all), lines, program_first, few));
      updated.last_run = all;
      updated.last_lines = lines;
      read_changes(store, middle, &line);
      settle(raw);
      raw_first = run_raw(raw, line, 0, few, middle, RAW_UPDATE, kPerCommit);
      updated.raw.push_back(
          per_line(run_raw(raw, line, 0, lines, middle, RAW_UPDATE, kPerCommit), lines, raw_first, few));
      std::filesystem::remove_all(folder);
    }
    size_t objects = 0;
    for (int64_t class_id : line.classes) objects += class_id != 0 ? 1 : 0;
    print_kind(made);
    std::printf("  store after the new runs: %.2f KB per line (raw %.2f, raw with stamps as columns %.2f)\n",
                store_kb_per_line, raw_kb_per_line, columns_kb_per_line);
    print_kind(found);
    print_kind(updated);
    std::printf("  (%zu objects, %zu value rows per new line; %zu rows changed per update line)\n", objects,
                line.values.size(), line.changed.size());
    std::fflush(stdout);
  }
  return 0;
}
