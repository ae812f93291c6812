/*
** Instances: stored objects, the session's loaded copies of them, new
** unsaved objects and runtime objects; loading, locking, setting, saving,
** unloading and deleting.
*/
#include <algorithm>
#include <ctime>
#include <iterator>

#include "store/store_internal.h"
#include "velmora/error_codes.h"

/* The class of a stored object, read from the store; NULLTAG when there is
** no such object. */
static tag_t stored_class_of(tag_t object) {
  tag_t class_id = store_cache_class(object);
  if (class_id != NULLTAG) return class_id;
  StoreStatement read("SELECT class FROM objects WHERE tag = ?");
  if (!read.ok()) return NULLTAG;
  read.bind(1, (int64_t)object);
  if (read.step() != SQLITE_ROW) return NULLTAG;
  class_id = (tag_t)sqlite3_column_int64(read.stmt, 0);
  store_cache_keep_class(object, class_id);
  return class_id;
}

/* The class found last for a tag, under the tag: a data line asks the
** class of the same few objects dozens of times, and an object's class
** never changes while it exists. An entry stands while no object went
** since it was made (objects_gone_at); one of a stored object that is not
** loaded also only while the read cache it was kept in is in step with the
** store, as the cache's own entry would. */
struct StoreClassMemo {
  tag_t object = NULLTAG;
  tag_t class_id = NULLTAG;
  uint64_t made_at = 0;    /* objects_gone_at when made */
  uint64_t generation = 0; /* the read cache's, for a stored object; 0: a loaded or runtime one */
};
#define STORE_CLASS_MEMO_SLOTS 256
static StoreClassMemo g_class_memo[STORE_CLASS_MEMO_SLOTS];

/* store_class_of for a tag its memo entry does not answer: the class is
** found and the entry made; kept out of line, so that the common answers
** make no call of their own. */
[[gnu::noinline]] static int class_of_found(tag_t object, tag_t *class_id) {
  *class_id = NULLTAG;
  StoreState &st = store_state();
  if (st.db == nullptr) return VM_store_unavailable;
  StoreClassMemo &memo = g_class_memo[(uint32_t)object % STORE_CLASS_MEMO_SLOTS];
  uint64_t generation = 0;
  auto loaded = st.loaded.find(object);
  if (loaded != st.loaded.end()) {
    *class_id = loaded->second.class_id;
  } else if (auto runtime = st.runtime.find(object); runtime != st.runtime.end()) {
    *class_id = runtime->second;
  } else {
    if (object == NULLTAG) return VM_invalid_tag;
    *class_id = stored_class_of(object);
    if (*class_id == NULLTAG) return VM_invalid_tag;
    /* remembered only where the read cache keeps what it reads */
    if (!store_cache_may_keep()) return 0;
    generation = store_cache_generation();
  }
  memo = {object, *class_id, st.objects_gone_at, generation};
  return 0;
}

/* store_class_of for a stored object that is not loaded: its memo entry
** stands while the read cache is in step with the store. */
static int stored_class_of_remembered(tag_t object, tag_t *class_id) {
  StoreState &st = store_state();
  const StoreClassMemo &memo = g_class_memo[(uint32_t)object % STORE_CLASS_MEMO_SLOTS];
  if (st.db != nullptr && memo.object == object && memo.made_at == st.objects_gone_at && memo.generation != 0 &&
      ((memo.generation == st.cache.generation && store_cache_checked_now()) ||
       (store_cache_in_sync(memo.generation) && memo.made_at == st.objects_gone_at))) {
    *class_id = memo.class_id;
    return 0;
  }
  return class_of_found(object, class_id);
}

/* The quick answer, for a loaded or runtime object the memo remembers,
** makes no call. */
int store_class_of(tag_t object, tag_t *class_id) {
  const StoreState &st = store_state();
  const StoreClassMemo &memo = g_class_memo[(uint32_t)object % STORE_CLASS_MEMO_SLOTS];
  if (memo.object == object && memo.made_at == st.objects_gone_at && memo.generation == 0 && st.db != nullptr) {
    *class_id = memo.class_id;
    return 0;
  }
  return stored_class_of_remembered(object, class_id);
}

bool store_tag_exists(tag_t object) {
  tag_t class_id = NULLTAG;
  return store_class_of(object, &class_id) == 0;
}

StoreLoadState store_load_state(tag_t object) {
  StoreLoadState state;
  StoreState &st = store_state();
  auto found = st.loaded.find(object);
  if (found == st.loaded.end()) return state;
  state.loaded = true;
  state.is_new = found->second.is_new;
  state.locked = found->second.locked;
  state.dirty = found->second.is_new || !found->second.changed.empty();
  state.loaded_as = found->second.loaded_as;
  return state;
}

std::vector<tag_t> store_new_objects_of(tag_t class_id) {
  std::vector<tag_t> found;
  StoreState &st = store_state();
  for (auto &of_class : st.maybe_new) {
    if (!store_class_is_a(of_class.first, class_id)) continue;
    std::set<tag_t> &tags = of_class.second;
    for (auto tag = tags.begin(); tag != tags.end();) {
      auto copy = st.loaded.find(*tag);
      if (copy == st.loaded.end() || !copy->second.is_new) {
        tag = tags.erase(tag); /* saved, discarded or unloaded since */
        continue;
      }
      found.push_back(*tag);
      ++tag;
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

void store_prune_new_sets() {
  StoreState &st = store_state();
  for (auto of_class = st.maybe_new.begin(); of_class != st.maybe_new.end();) {
    std::set<tag_t> &tags = of_class->second;
    for (auto tag = tags.begin(); tag != tags.end();) {
      auto copy = st.loaded.find(*tag);
      tag = copy == st.loaded.end() || !copy->second.is_new ? tags.erase(tag) : std::next(tag);
    }
    of_class = tags.empty() ? st.maybe_new.erase(of_class) : std::next(of_class);
  }
}

/* Attributes a new object is mostly given values for, its stamps
** included (an item, its revision and their forms: 6 to 12). */
#define STORE_NEW_OBJECT_ATTRS 16

/* The null value set of an attribute: one null value for a single
** attribute, no values for a list. */
static StoreValues null_values(const StoreAttr &attr) { return attr.length < 0 ? StoreValues() : StoreValues(1); }

int store_create_instance(tag_t class_id, tag_t *object) {
  *object = NULLTAG;
  if (!store_is_open()) return VM_store_unavailable;
  const StoreClass *cls = store_class(class_id);
  if (cls == nullptr || cls->runtime) return VM_no_such_class;
  tag_t tag = store_new_tag();
  if (tag == NULLTAG) return VM_store_error;
  LoadedObject copy; /* every attribute null */
  copy.class_id = copy.loaded_as = class_id;
  copy.is_new = true;
  /* room for what a new object is mostly given before its save, its
  ** stamps included: its lists then grow once, not at every few sets */
  copy.values.reserve(STORE_NEW_OBJECT_ATTRS);
  copy.changed.reserve(STORE_NEW_OBJECT_ATTRS);
  store_state().loaded.emplace(tag, std::move(copy));
  store_state().maybe_new[class_id].insert(tag);
  store_cache_note_copy_change();
  *object = tag;
  return 0;
}

int store_create_runtime(const char *class_name, tag_t *object) {
  *object = NULLTAG;
  if (!store_is_open()) return VM_store_unavailable;
  tag_t class_id = store_find_class(class_name);
  const StoreClass *cls = store_class(class_id);
  if (cls == nullptr || !cls->runtime) return VM_no_such_class;
  tag_t tag = store_new_tag();
  if (tag == NULLTAG) return VM_store_error;
  store_state().runtime[tag] = class_id;
  *object = tag;
  return 0;
}

void store_delete_runtime(tag_t object) {
  store_state().runtime.erase(object);
  store_note_objects_gone();
}

/* Keeps the stamps of the object's row, read in columns 0 to STAMP_ATTRS - 1
** of the statement, as the values of the attributes of the class that the
** columns hold; a null column is no value. */
static void read_stamp_columns(sqlite3_stmt *stmt, tag_t class_id, StoreAttrValues *values) {
  for (int column = 0; column < STAMP_ATTRS; column++) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) continue;
    tag_t attr_id = store_column_attr(class_id, column);
    if (attr_id == NULLTAG) continue;
    store_read_value_into(stmt, column, store_attr(attr_id)->type, &(*values)[attr_id].emplace_back());
  }
}

/* Reads the value rows of a stored object into values, up to `most` rows
** (-1: all), keeping those of attributes its class has; *complete is
** cleared, and values emptied, when it has more. */
static int read_value_rows(tag_t object, tag_t class_id, int64_t most, StoreAttrValues *values, bool *complete) {
  /* in the order of the primary key, so a list's values come by position */
  StoreStatement read("SELECT attr, number, real, text FROM vals WHERE obj = ? ORDER BY attr, pos LIMIT ?");
  if (!read.ok()) return VM_store_error;
  read.bind(1, (int64_t)object);
  read.bind(2, most < 0 ? (int64_t)-1 : most + 1);
  int64_t rows = 0;
  int step;
  tag_t kept_class = NULLTAG; /* the last class of an attribute found the object's own */
  while ((step = read.step()) == SQLITE_ROW) {
    if (most >= 0 && ++rows > most) {
      *complete = false;
      values->clear();
      return 0;
    }
    const StoreAttr *attr = store_attr((tag_t)sqlite3_column_int64(read.stmt, 0));
    if (attr == nullptr || attr->column >= 0) continue; /* a column holds its value */
    if (attr->class_id != kept_class) {
      if (!store_class_is_a(class_id, attr->class_id)) continue;
      kept_class = attr->class_id;
    }
    int column = attr->type == POM_string ? 3 : attr->type == POM_double ? 2 : 1;
    store_read_value_into(read.stmt, column, attr->type, &(*values)[attr->id].emplace_back());
  }
  return step == SQLITE_DONE ? 0 : VM_store_error;
}

/* Reads the values of a stored object, up to `most` value rows (-1: all),
** keeping those of attributes its class has; *complete tells whether they
** were all of its rows. Only the attributes that have values are in
** values. In a store with stamp columns the object's row is read first, by
** its tag, and then its value rows by the primary key: two plain look-ups
** cost less than one statement that merges both in order. The row's
** statement is left unfinished until the value rows are read, so that
** outside a transaction both read the same state of the store. */
static int read_object_rows(tag_t object, tag_t class_id, int64_t most, StoreAttrValues *values, bool *complete) {
  values->clear();
  *complete = true;
  values->reserve(32); /* an object's attributes with rows, mostly fewer */
  if (!store_has_stamp_columns()) return read_value_rows(object, class_id, most, values, complete);
  StoreStatement stamps("SELECT last_mod_date, last_mod_user, creation_date, owning_user, owning_group "
                        "FROM objects WHERE tag = ?");
  if (!stamps.ok()) return VM_store_error;
  stamps.bind(1, (int64_t)object);
  int step = stamps.step();
  if (step == SQLITE_ROW)
    read_stamp_columns(stamps.stmt, class_id, values);
  else if (step != SQLITE_DONE)
    return VM_store_error;
  return read_value_rows(object, class_id, most, values, complete);
}

/* Reads the attribute values of a stored object into a loaded copy; the
** copy holds only the attributes that have rows. */
static int read_stored_values(tag_t object, tag_t class_id, LoadedObject *copy) {
  bool complete = true;
  return read_object_rows(object, class_id, -1, &copy->values, &complete);
}

int store_load(tag_t object, tag_t as_class, int lock) {
  if (!store_is_open()) return VM_store_unavailable;
  StoreState &st = store_state();
  auto found = st.loaded.find(object);
  if (found != st.loaded.end()) {
    if (as_class != NULLTAG && !store_class_is_a(found->second.class_id, as_class)) return VM_wrong_class;
    if (as_class != NULLTAG) found->second.loaded_as = as_class;
    if (lock == POM_modify_lock && !found->second.locked && !found->second.is_new) {
      int status = store_take_lock(object);
      if (status != 0) return status;
      found->second.locked = true;
      /* A copy without changes that another session's commit may have
      ** overtaken before the lock was taken is read again under it. */
      LoadedObject &copy = found->second;
      if (copy.changed.empty() && !store_cache_in_sync(copy.synced_at)) {
        copy.edits.clear();
        copy.counts.clear();
        copy.synced_at = store_cache_generation();
        status = read_stored_values(object, copy.class_id, &copy);
        if (status != 0) {
          store_release_lock(object);
          copy.locked = false;
          return status;
        }
      }
    }
    return 0;
  }
  if (st.runtime.count(object) != 0) return VM_wrong_class;
  tag_t class_id = stored_class_of(object);
  if (class_id == NULLTAG) return VM_invalid_tag;
  if (as_class != NULLTAG && !store_class_is_a(class_id, as_class)) return VM_wrong_class;
  if (lock == POM_modify_lock) {
    int status = store_take_lock(object);
    if (status != 0) return status;
  }
  LoadedObject copy;
  copy.class_id = class_id;
  copy.loaded_as = as_class != NULLTAG ? as_class : class_id;
  copy.locked = lock == POM_modify_lock;
  copy.synced_at = store_cache_generation();
  /* an object the session read whole or unloaded in step with the store,
  ** which no change since has touched, is not read again: the copy takes
  ** over the values the cache holds */
  int status = 0;
  if (!store_cache_take_whole(object, class_id, &copy.values)) status = read_stored_values(object, class_id, &copy);
  if (status != 0) {
    if (copy.locked) store_release_lock(object);
    return status;
  }
  st.loaded.emplace(object, std::move(copy));
  return 0;
}

int store_unload(tag_t object) {
  StoreState &st = store_state();
  auto found = st.loaded.find(object);
  if (found == st.loaded.end()) return st.runtime.count(object) || store_tag_exists(object) ? 0 : VM_invalid_tag;
  if (found->second.locked) store_release_lock(object);
  LoadedObject &copy = found->second;
  /* the copy goes: its values move to the read cache instead of a copy */
  if (!copy.is_new && copy.changed.empty() && store_cache_in_sync(copy.synced_at))
    store_cache_keep_whole(object, copy.class_id, std::move(copy.values));
  st.loaded.erase(found);
  store_note_objects_gone();
  store_cache_note_copy_change();
  return 0;
}

/* True when a refresh may keep the loaded copy as it is: it has no unsaved
** change, still holds what the store holds (a save or a load within the
** same generation of the read cache), and keeps the lock it has or gives
** it back. */
static bool copy_is_current(const LoadedObject &copy, tag_t as_class, int lock) {
  if (copy.is_new || !copy.changed.empty()) return false;
  if (lock == POM_modify_lock && !copy.locked) return false;
  if (as_class != NULLTAG && !store_class_is_a(copy.class_id, as_class)) return false;
  return store_cache_in_sync(copy.synced_at);
}

int store_refresh(tag_t object, tag_t as_class, int lock) {
  StoreState &st = store_state();
  auto found = st.loaded.find(object);
  if (found != st.loaded.end() && found->second.is_new) {
    /* Nothing stored to reload: a new object keeps its copy. */
    return 0;
  }
  if (found != st.loaded.end() && lock == POM_modify_lock && !found->second.locked && found->second.changed.empty()) {
    /* Locked before the copy is compared with the store: a change another
    ** session committed before shows in the comparison, none can come after,
    ** and a long copy in step with the store need not be read again. */
    if (int status = store_take_lock(object)) {
      st.loaded.erase(found);
      store_note_objects_gone();
      store_cache_note_copy_change();
      return status;
    }
    found->second.locked = true;
  }
  if (found != st.loaded.end() && copy_is_current(found->second, as_class, lock)) {
    /* Reloading would read what the copy holds. */
    LoadedObject &copy = found->second;
    copy.loaded_as = as_class != NULLTAG ? as_class : copy.class_id;
    if (lock != POM_modify_lock && copy.locked) {
      store_release_lock(object);
      copy.locked = false;
    }
    return 0;
  }
  bool was_locked = found != st.loaded.end() && found->second.locked;
  if (found != st.loaded.end()) st.loaded.erase(found);
  store_note_objects_gone();
  store_cache_note_copy_change();
  int status = store_load(object, as_class, lock);
  if (status == 0 && was_locked && lock != POM_modify_lock) store_release_lock(object);
  if (status != 0 && was_locked) store_release_lock(object);
  return status;
}

/* The local time of the second asked for last: a data line stamps its
** objects within a second or two, and each local time costs a conversion
** through the time zone. */
static std::time_t g_date_second = -1;
static date_t g_date_of_second = {};

date_t store_now_date() {
  std::time_t now = std::time(nullptr);
  if (now == g_date_second) return g_date_of_second;
  std::tm local = {};
  localtime_r(&now, &local);
  date_t date = {};
  date.year = (int16_t)(local.tm_year + 1900);
  date.month = (uint8_t)local.tm_mon;
  date.day = (uint8_t)local.tm_mday;
  date.hour = (uint8_t)local.tm_hour;
  date.minute = (uint8_t)local.tm_min;
  date.second = (uint8_t)local.tm_sec;
  g_date_second = now;
  g_date_of_second = date;
  return date;
}

/* Values a save writes on top of the loaded copy's own. */
typedef std::vector<std::pair<tag_t, StoreValue>> StoreStamps;

/* Rows an insert statement takes at most: the rows that replace others
** must go in one statement, which changes all of them or none (a save of
** an update's single attributes). Other rows go sixteen to a statement:
** each row binds seven parameters, and binding touches each parameter's
** cell in the statement twice (bound, then cleared at the reset); sixteen
** rows keep those cells in the processor's first-level cache, where the
** 336 cells of 48 rows missed it on most binds. */
#define STORE_ROWS_PER_INSERT 48
#define STORE_ROWS_PER_ADDING_INSERT 16

/* The kinds of rows a save inserts, many in one statement: a save pays one
** statement for a run of its rows of a kind instead of one for each. OR
** FAIL: a failed statement keeps the rows it wrote before the failure (it
** needs no journal of its own); the caller's transaction, savepoint or undo
** takes them away. Value rows that replace the row at the same place: a
** failed statement leaves every row as it was. */
enum StoreRowKind {
  ROWS_OF_VALUES,
  ROWS_OF_OBJECTS,
  ROWS_OF_STAMPED_OBJECTS,
  ROWS_OF_LOCKS,
  ROWS_REPLACING_VALUES,
  ROW_KINDS
};
static const char *const kRowsInsert[ROW_KINDS] = {
    "INSERT OR FAIL INTO vals(obj, attr, pos, number, real, text, indexed) VALUES",
    "INSERT OR FAIL INTO objects(tag, class) VALUES",
    "INSERT OR FAIL INTO objects(tag, class, last_mod_date, last_mod_user, creation_date, owning_user, owning_group) "
    "VALUES",
    "INSERT OR REPLACE INTO locks(obj, owner) VALUES",
    "INSERT OR REPLACE INTO vals(obj, attr, pos, number, real, text, indexed) VALUES"};
static const char *const kRowPlaceholders[ROW_KINDS] = {"(?,?,?,?,?,?,?)", "(?,?)", "(?,?,?,?,?,?,?)", "(?,?)",
                                                        "(?,?,?,?,?,?,?)"};
static const size_t kRowsPerInsert[ROW_KINDS] = {STORE_ROWS_PER_ADDING_INSERT, STORE_ROWS_PER_ADDING_INSERT,
                                                 STORE_ROWS_PER_ADDING_INSERT, STORE_ROWS_PER_ADDING_INSERT,
                                                 STORE_ROWS_PER_INSERT};

/* The statement that inserts n rows of the kind (1 to kRowsPerInsert). */
static const char *rows_insert_sql(StoreRowKind kind, size_t n) {
  static std::string sql[ROW_KINDS][STORE_ROWS_PER_INSERT + 1];
  std::string &text = sql[kind][n];
  if (text.empty()) {
    text = kRowsInsert[kind];
    for (size_t i = 0; i < n; i++) text += std::string(i == 0 ? "" : ",") + kRowPlaceholders[kind];
  }
  return text.c_str();
}

/* Inserts rows of a kind (no transaction), kRowsPerInsert to a statement;
** bind_row binds row i at its first placeholder. */
template <typename Row, typename BindRow>
static int insert_many(StoreRowKind kind, const std::vector<Row> &rows, int per_row, BindRow bind_row) {
  for (size_t at = 0; at < rows.size(); at += kRowsPerInsert[kind]) {
    size_t n = std::min(rows.size() - at, kRowsPerInsert[kind]);
    StoreStatement insert(rows_insert_sql(kind, n));
    if (!insert.ok()) return VM_store_error;
    for (size_t i = 0; i < n; i++) bind_row(insert, (int)i * per_row + 1, rows[at + i]);
    if (insert.step() != SQLITE_DONE) return VM_store_error;
  }
  return 0;
}

/* A new stored object: its tag and class, and in a store with stamp
** columns the values of its columns (null pointers: none). */
struct StoreObjectRow {
  tag_t object;
  tag_t class_id;
  const StoreValue *stamps[STAMP_ATTRS];
};

/* Adds the rows of new stored objects (no transaction). */
static int insert_object_rows(const std::vector<StoreObjectRow> &objects) {
  for (const StoreObjectRow &row : objects) store_cache_note_stored(row.class_id);
  if (!store_has_stamp_columns())
    return insert_many(ROWS_OF_OBJECTS, objects, 2, [](StoreStatement &insert, int first, const StoreObjectRow &row) {
      insert.bind(first, (int64_t)row.object);
      insert.bind(first + 1, (int64_t)row.class_id);
    });
  return insert_many(ROWS_OF_STAMPED_OBJECTS, objects, 2 + STAMP_ATTRS,
                     [](StoreStatement &insert, int first, const StoreObjectRow &row) {
                       /* tag, class and the columns; the unbound are null */
                       insert.bind(first, (int64_t)row.object);
                       insert.bind(first + 1, (int64_t)row.class_id);
                       for (int column = 0; column < STAMP_ATTRS; column++)
                         if (row.stamps[column] != nullptr && !row.stamps[column]->is_null)
                           insert.bind(first + 2 + column, row.stamps[column]->number);
                     });
}

/* Adds this session's lock rows of the objects (no transaction). */
static int insert_lock_rows(const std::vector<tag_t> &objects) {
  const std::string &owner = store_state().session_id;
  if (!objects.empty()) store_note_lock_rows_written();
  int64_t changes_at = sqlite3_total_changes64(store_state().db);
  int status = insert_many(ROWS_OF_LOCKS, objects, 2, [&owner](StoreStatement &insert, int first, const tag_t &object) {
    insert.bind(first, (int64_t)object);
    insert.bind(first + 1, owner);
  });
  store_rows_not_data_since(changes_at);
  return status;
}

void store_drop_locks_of_unstored() {
  std::set<tag_t> &held = store_state().unwritten_locks;
  for (auto it = held.begin(); it != held.end();) {
    StoreStatement read("SELECT 1 FROM objects WHERE tag = ?");
    if (read.ok()) read.bind(1, (int64_t)*it);
    it = read.ok() && read.step() == SQLITE_ROW ? std::next(it) : held.erase(it);
  }
}

int store_write_held_locks() {
  StoreState &st = store_state();
  std::vector<tag_t> held(st.unwritten_locks.begin(), st.unwritten_locks.end());
  st.unwritten_locks.clear();
  return insert_lock_rows(held);
}

/* True when the attribute was set since the load. */
static bool was_set(const LoadedObject &copy, tag_t attr_id) {
  return std::find(copy.changed.begin(), copy.changed.end(), attr_id) != copy.changed.end();
}

/* The values of an attribute in a loaded copy: null when it holds none. */
static StoreValues copy_values(const LoadedObject &copy, const StoreAttr &attr) {
  auto found = copy.values.find(attr.id);
  return found != copy.values.end() ? found->second : null_values(attr);
}

/* Stamps an attribute (StoreStampAttr), when the class has it and the
** caller did not set it to a value since the load. */
static void stamp(const LoadedObject &copy, int which, const StoreValue &value, StoreStamps *stamps) {
  tag_t attr_id = store_stamp_attr(copy.class_id, which);
  if (attr_id == NULLTAG) return;
  if (was_set(copy, attr_id) && !copy.values.at(attr_id)[0].is_null) return;
  stamps->emplace_back(attr_id, value);
}

/* The stamp of an attribute; null when it has none. */
static const StoreValue *stamp_of(const StoreStamps &stamps, tag_t attr_id) {
  for (const auto &entry : stamps)
    if (entry.first == attr_id) return &entry.second;
  return nullptr;
}

/* One value row of an object to insert. */
struct StoreRow {
  tag_t object;
  const StoreAttr *attr;
  size_t pos;
  const StoreValue *value;
};

/* Adds the rows of an attribute's values; a null single value has none. */
static void add_rows(tag_t object, const StoreAttr &attr, const StoreValues &values, std::vector<StoreRow> *rows) {
  for (size_t pos = 0; pos < values.size(); pos++)
    if (!(attr.length > 0 && values[pos].is_null)) rows->push_back({object, &attr, pos, &values[pos]});
}

/* Inserts the rows into the value table, of one object or several (no
** transaction). */
static int insert_value_rows(const std::vector<StoreRow> &rows, StoreRowKind row_kind) {
  return insert_many(row_kind, rows, 7, [](StoreStatement &insert, int first, const StoreRow &row) {
    /* obj, attr, pos, number, real, text, indexed; the unbound are null */
    insert.bind(first, (int64_t)row.object);
    insert.bind(first + 1, (int64_t)row.attr->id);
    insert.bind(first + 2, (int64_t)row.pos);
    int kind = row.attr->type == POM_string ? 5 : row.attr->type == POM_double ? 4 : 3;
    /* the rows' values outlive the statement's step */
    insert.bind_kept_value(first + kind, *row.value, row.attr->type);
    insert.bind(first + 6, (int64_t)(row.attr->indexed ? 1 : 0));
  });
}

/* The statement that sets the stamp columns of the mask (bit n: column n)
** of one object's row, binding their values in column order and the tag
** last. */
static const char *stamp_update_sql(unsigned mask) {
  static std::string sql[1u << STAMP_ATTRS];
  std::string &text = sql[mask];
  if (text.empty()) {
    text = "UPDATE objects SET ";
    for (int column = 0, n = 0; column < STAMP_ATTRS; column++)
      if (mask & (1u << column)) text += std::string(n++ == 0 ? "" : ", ") + kStoreStampNames[column] + " = ?";
    text += " WHERE tag = ?";
  }
  return text.c_str();
}

/* Writes the rows of attributes a column holds into the columns of their
** objects' rows, a null value as a null column (no transaction): one
** statement for each run of rows of one object. */
static int write_stamp_columns(const std::vector<StoreRow> &rows) {
  for (size_t at = 0; at < rows.size();) {
    tag_t object = rows[at].object;
    const StoreValue *values[STAMP_ATTRS] = {};
    unsigned mask = 0;
    for (; at < rows.size() && rows[at].object == object; at++) {
      int column = rows[at].attr->column;
      values[column] = rows[at].value;
      mask |= 1u << column;
    }
    StoreStatement update(stamp_update_sql(mask));
    if (!update.ok()) return VM_store_error;
    int index = 1;
    for (int column = 0; column < STAMP_ATTRS; column++)
      if (mask & (1u << column)) update.bind_value(index++, *values[column], POM_int);
    update.bind(index, (int64_t)object);
    if (update.step() != SQLITE_DONE) return VM_store_error;
  }
  return 0;
}

/* Inserts value rows, of one object or several (no transaction); the rows
** of attributes a column holds go into their objects' rows, after the
** others. *values_only is set when the value rows went in and the columns
** could not be written. */
static int insert_rows(const std::vector<StoreRow> &rows, StoreRowKind row_kind = ROWS_OF_VALUES,
                       bool *values_only = nullptr) {
  size_t in_columns = 0;
  for (const StoreRow &row : rows) in_columns += row.attr->column >= 0 ? 1 : 0;
  if (in_columns == 0) return insert_value_rows(rows, row_kind);
  std::vector<StoreRow> value_rows, column_rows;
  value_rows.reserve(rows.size() - in_columns);
  column_rows.reserve(in_columns);
  for (const StoreRow &row : rows) (row.attr->column >= 0 ? column_rows : value_rows).push_back(row);
  if (int status = insert_value_rows(value_rows, row_kind)) return status;
  int status = write_stamp_columns(column_rows);
  if (status != 0 && values_only != nullptr) *values_only = !value_rows.empty();
  return status;
}

/* Deletes the rows of attributes of a stored object (no transaction), one
** statement for each: a delete of one attribute's rows is done in one pass
** over the primary key, which a list of attributes would not be. */
static int erase_attrs_rows(tag_t object, const std::vector<tag_t> &attr_ids) {
  for (tag_t attr_id : attr_ids) {
    /* an attribute a column holds: the column goes back to null */
    int column = store_attr(attr_id)->column;
    StoreStatement erase(column >= 0 ? stamp_update_sql(1u << column) : "DELETE FROM vals WHERE obj = ? AND attr = ?");
    if (!erase.ok()) return VM_store_error;
    if (column >= 0) {
      erase.bind(2, (int64_t)object);
    } else {
      erase.bind(1, (int64_t)object);
      erase.bind(2, (int64_t)attr_id);
    }
    if (erase.step() != SQLITE_DONE) return VM_store_error;
  }
  return 0;
}

/* Deletes the rows of positions first to last of an attribute of a stored
** object (no transaction). */
static int erase_positions(tag_t object, tag_t attr_id, size_t first, size_t last) {
  StoreStatement erase("DELETE FROM vals WHERE obj = ? AND attr = ? AND pos BETWEEN ? AND ?");
  if (!erase.ok()) return VM_store_error;
  erase.bind(1, (int64_t)object);
  erase.bind(2, (int64_t)attr_id);
  erase.bind(3, (int64_t)first);
  erase.bind(4, (int64_t)last);
  return erase.step() == SQLITE_DONE ? 0 : VM_store_error;
}

/* True when two values of the type store the same row. */
static bool same_value(int type, const StoreValue &a, const StoreValue &b) {
  if (a.is_null || b.is_null) return a.is_null == b.is_null;
  if (type == POM_string) return a.text == b.text;
  if (type == POM_double) return a.real == b.real;
  return a.number == b.number;
}

/* Marks positions first to last - 1 of a list as differing from the store;
** the positions from the stored length on differ without a mark. */
static void mark_differs(StoreListEdit *edit, size_t first, size_t last) {
  last = std::min(last, edit->stored);
  if (first >= last) return;
  if (edit->differs.size() < last) edit->differs.resize(last, false);
  for (size_t pos = first; pos < last; pos++) edit->differs[pos] = true;
  edit->lowest = std::min(edit->lowest, first);
}

/* True while the list of held values differs from the store's only by the
** removals noted. */
static bool only_removed(const StoreListEdit &edit, size_t held) {
  return edit.lowest == SIZE_MAX && held + edit.removed.size() == edit.stored;
}

/* Before any other change: the removals noted become positions that
** differ, every one from the first removed on (the entries after it moved). */
static void removals_to_differs(StoreListEdit *edit) {
  if (edit->removed.empty()) return;
  size_t first = *std::min_element(edit->removed.begin(), edit->removed.end());
  edit->removed.clear();
  mark_differs(edit, first, edit->stored);
}

/* Notes in the edit a list's values replaced by others: one entry taken
** out and nothing else changed is a removal; else the positions whose
** value changed, and every position past the shorter of the two. */
static void note_replaced(StoreListEdit *edit, int type, const StoreValues &before, const StoreValues &after) {
  size_t common = std::min(before.size(), after.size());
  size_t first = 0;
  while (first < common && same_value(type, before[first], after[first])) first++;
  if (first == before.size() && first == after.size()) return;
  if (after.size() + 1 == before.size() && only_removed(*edit, before.size())) {
    size_t pos = first;
    while (pos < after.size() && same_value(type, before[pos + 1], after[pos])) pos++;
    if (pos == after.size()) {
      edit->removed.push_back(first);
      return;
    }
  }
  removals_to_differs(edit);
  for (size_t pos = first; pos < common; pos++)
    if (!same_value(type, before[pos], after[pos])) mark_differs(edit, pos, pos + 1);
  mark_differs(edit, common, std::max(before.size(), after.size()));
}

/* True when a list's position holds a value the store does not have. */
static bool differs_at(const StoreListEdit &edit, size_t pos) {
  return pos >= edit.stored || (pos < edit.differs.size() && edit.differs[pos]);
}

/* The first position of a list that may differ from the store's. */
static size_t first_differing(const StoreListEdit &edit) { return std::min(edit.lowest, edit.stored); }

/* Deletes the row of a position of a list of a stored object and moves the
** rows after it down one place (no transaction). The rows go to negative
** positions first, so that no move meets a row not yet moved, whatever
** order the database takes them in. */
static int remove_position(tag_t object, tag_t attr_id, size_t pos) {
  static const char *const kSteps[] = {"DELETE FROM vals WHERE obj = ? AND attr = ? AND pos = ?",
                                       "UPDATE vals SET pos = -pos WHERE obj = ? AND attr = ? AND pos > ?",
                                       "UPDATE vals SET pos = -pos - 1 WHERE obj = ? AND attr = ? AND pos < 0"};
  for (const char *sql : kSteps) {
    StoreStatement step(sql);
    if (!step.ok()) return VM_store_error;
    step.bind(1, (int64_t)object);
    step.bind(2, (int64_t)attr_id);
    if (sql != kSteps[2]) step.bind(3, (int64_t)pos);
    if (step.step() != SQLITE_DONE) return VM_store_error;
  }
  return 0;
}

/* Deletes the rows of the positions of a list that changed or are gone, a
** run of them at a time, and gathers the rows of the positions that
** changed or are new (no transaction): the rows of the store that still
** hold their position's value stay as they are, and a list that only lost
** entries loses their rows. */
static int write_list_edit(tag_t object, const StoreAttr &attr, const StoreListEdit &edit, const StoreValues &values,
                           std::vector<StoreRow> *rows) {
  if (!edit.removed.empty()) {
    for (size_t pos : edit.removed)
      if (int status = remove_position(object, attr.id, pos)) return status;
    return 0;
  }
  size_t start = first_differing(edit);
  for (size_t pos = start; pos < edit.stored;) {
    size_t first = pos;
    while (pos < edit.stored && (pos >= values.size() || differs_at(edit, pos))) pos++;
    if (pos > first) {
      if (int status = erase_positions(object, attr.id, first, pos - 1)) return status;
    } else {
      pos++;
    }
  }
  for (size_t pos = start; pos < values.size(); pos++)
    if (differs_at(edit, pos)) rows->push_back({object, &attr, pos, &values[pos]});
  return 0;
}

/* The statement that reads a stamp column of an object's row. */
static const char *stamp_read_sql(int column) {
  static std::string sql[STAMP_ATTRS];
  if (sql[column].empty()) sql[column] = std::string("SELECT ") + kStoreStampNames[column] + " FROM objects WHERE tag = ?";
  return sql[column].c_str();
}

/* Reads the values of an attribute of a stored object from the store, in
** order; a list without rows has none, a single attribute one null. */
static int read_attr_rows(tag_t object, const StoreAttr &attr, StoreValues *values) {
  values->clear();
  /* a single attribute is its row at position 0 at most: one look-up by
  ** the whole key, no walk to the end of a range */
  bool single = attr.length > 0;
  StoreStatement read(attr.column >= 0 ? stamp_read_sql(attr.column)
                      : single ? "SELECT number, real, text FROM vals WHERE obj = ? AND attr = ? AND pos = 0"
                               : "SELECT number, real, text FROM vals WHERE obj = ? AND attr = ? ORDER BY pos");
  if (!read.ok()) return VM_store_error;
  read.keep_bindings = true; /* numbers only, every one bound again at each read */
  read.bind(1, (int64_t)object);
  if (attr.column < 0) read.bind(2, (int64_t)attr.id);
  /* a stamp column is the first and only column read, as a number is */
  int column = attr.type == POM_string ? 2 : attr.type == POM_double ? 1 : 0;
  int step;
  while ((step = read.step()) == SQLITE_ROW) {
    values->push_back(store_read_value(read.stmt, column, attr.type));
    if (single) {
      step = SQLITE_DONE;
      break;
    }
  }
  if (step != SQLITE_DONE) {
    values->clear();
    return VM_store_error;
  }
  if (values->empty() && attr.length > 0) *values = null_values(attr);
  return 0;
}

/* Writes one attribute of a stored object (no transaction): its rows are
** replaced by the values; of a list, only the positions that changed. */
static int write_attr(tag_t object, const StoreAttr &attr, const StoreValues &values) {
  std::vector<StoreRow> rows;
  if (attr.length < 0) {
    StoreValues before;
    if (int status = read_attr_rows(object, attr, &before)) return status;
    StoreListEdit edit;
    edit.stored = before.size();
    note_replaced(&edit, attr.type, before, values);
    if (int status = write_list_edit(object, attr, edit, values, &rows)) return status;
    return insert_rows(rows);
  }
  if (int status = erase_attrs_rows(object, {attr.id})) return status;
  add_rows(object, attr, values, &rows);
  return insert_rows(rows);
}

/* What a save of several objects inserts, gathered over the objects so
** that each kind of row is inserted for all of them at once. */
struct StoreWrite {
  std::vector<StoreObjectRow> objects; /* new stored objects */
  std::vector<StoreRow> rows;
  std::vector<tag_t> locks;
  bool replacing = false; /* value rows replace the rows at their places, none deleted first */
};

/* The row a value set of a single attribute stores: its value, or null
** when it has none (a null value and no value alike store no row). */
static const StoreValue &single_row(const StoreValues &values) {
  static const StoreValue null_value;
  return values.empty() ? null_value : values[0];
}

/* The row the loaded copy holds of a single attribute (null when it holds
** none), without copying its values. */
static const StoreValue &held_single(const LoadedObject &copy, const StoreAttr &attr) {
  static const StoreValues none;
  auto held = copy.values.find(attr.id);
  return single_row(held != copy.values.end() ? held->second : none);
}

/* What the store holds of a single attribute of a copy in step with it:
** the value before the first set since the load or the last save. */
static const StoreValue &stored_single(const LoadedObject &copy, const StoreAttr &attr) {
  auto before = copy.before.find(attr.id);
  return before != copy.before.end() ? single_row(before->second) : held_single(copy, attr);
}

/* True when the list's edit since the load changed no position. */
static bool list_unchanged(const StoreListEdit &edit, size_t held) {
  return edit.removed.empty() && edit.lowest == SIZE_MAX && held == edit.stored;
}

/* One attribute a save writes, with its stamp when it has one. */
struct StoreAttrWrite {
  const StoreAttr *attr;
  const StoreValue *stamped;
};

/* The attributes a save of the copy writes: those set since the load and
** the stamped ones. Of a copy in step with the store (in_step), only those
** whose rows would change: an attribute set back to what it held, a list
** whose edits cancel out, or a stamp equal to the value stored is left
** out, so that a save that changes nothing writes nothing. */
static std::vector<StoreAttrWrite> attrs_to_write(const LoadedObject &copy, bool in_step, const StoreStamps &stamps) {
  std::vector<StoreAttrWrite> writes;
  writes.reserve(copy.changed.size() + stamps.size());
  for (tag_t attr_id : copy.changed) {
    const StoreAttr &attr = *store_attr(attr_id);
    const StoreValue *stamped = stamp_of(stamps, attr_id);
    if (in_step && stamped != nullptr && same_value(attr.type, stored_single(copy, attr), *stamped)) continue;
    if (in_step && stamped == nullptr && attr.length > 0 &&
        same_value(attr.type, stored_single(copy, attr), single_row(copy.values.at(attr_id))))
      continue;
    auto edit = copy.edits.find(attr_id);
    if (in_step && edit != copy.edits.end() && list_unchanged(edit->second, copy.values.at(attr_id).size())) continue;
    writes.push_back({&attr, stamped});
  }
  for (const auto &entry : stamps) {
    if (was_set(copy, entry.first)) continue; /* taken above */
    const StoreAttr &attr = *store_attr(entry.first);
    if (in_step && same_value(attr.type, held_single(copy, attr), entry.second)) continue;
    writes.push_back({&attr, &entry.second});
  }
  return writes;
}

/* True when a single attribute of a copy in step with the store has no
** row in it: a null single value is stored as none. */
static bool stored_without_row(const LoadedObject &copy, const StoreAttr &attr) {
  return attr.length > 0 && stored_single(copy, attr).is_null;
}

/* Gathers the value rows of the attributes a save of one object writes
** (attrs_to_write), a stamp in place of the copy's value, and deletes the
** rows they replace (no transaction); a new object has none, nor has a
** single attribute that was null in a copy in step with the store. The
** value of an attribute a column holds goes into the new object's row
** (object_row), or is a row that sets the column of the stored object's
** row, a null value too: it replaces what the column held. */
static int write_values(tag_t object, const LoadedObject &copy, bool is_new, bool in_step,
                        const std::vector<StoreAttrWrite> &writes, bool replacing, StoreObjectRow *object_row,
                        std::vector<StoreRow> *rows) {
  bool erases = !is_new && !replacing;
  std::vector<tag_t> replaced;
  for (const StoreAttrWrite &write : writes) {
    const StoreAttr &attr = *write.attr;
    if (attr.column >= 0) {
      const StoreValue *value = write.stamped != nullptr ? write.stamped : &single_row(copy.values.at(attr.id));
      if (object_row != nullptr)
        object_row->stamps[attr.column] = value;
      else
        rows->push_back({object, &attr, 0, value});
      continue;
    }
    auto edit = copy.edits.find(attr.id);
    if (write.stamped != nullptr) {
      rows->push_back({object, &attr, 0, write.stamped});
    } else if (in_step && edit != copy.edits.end()) {
      if (int status = write_list_edit(object, attr, edit->second, copy.values.at(attr.id), rows)) return status;
      continue; /* its rows are dealt with */
    } else {
      add_rows(object, attr, copy.values.at(attr.id), rows);
    }
    if (erases && !(in_step && stored_without_row(copy, attr))) replaced.push_back(attr.id);
  }
  return erases ? erase_attrs_rows(object, replaced) : 0;
}

int store_save(tag_t object, bool discard) { return store_save_objects({object}, discard); }

/* One object of a save: its stamps, and the attributes the save writes
** (attrs_to_write) of a copy out of step with the store and of one in
** step, each worked out at its first use and kept for the rest of the
** save, which changes neither the copy nor the stamps. */
struct StoreObjectSave {
  tag_t object = NULLTAG;
  StoreStamps stamps;
  std::vector<StoreAttrWrite> writes[2];
  bool known[2] = {false, false};
};

/* The attributes the save of the object writes (attrs_to_write). */
static const std::vector<StoreAttrWrite> &writes_of(StoreObjectSave &save, const LoadedObject &copy, bool in_step) {
  if (!save.known[in_step]) {
    save.writes[in_step] = attrs_to_write(copy, in_step, save.stamps);
    save.known[in_step] = true;
  }
  return save.writes[in_step];
}

/* The stamps a save of the copy writes at the time now: modification, and
** for a new object creation and ownership. */
static StoreStamps stamps_of(const LoadedObject &copy, int64_t now) {
  StoreState &st = store_state();
  StoreStamps stamps;
  stamps.reserve(STAMP_ATTRS);
  StoreValue date, user, group;
  date.is_null = user.is_null = group.is_null = false;
  date.number = now;
  if (!st.session.bypass_attr_update) stamp(copy, STAMP_LAST_MOD_DATE, date, &stamps);
  if (st.session.user != NULLTAG) {
    user.number = st.session.user;
    if (!st.session.bypass_attr_update) stamp(copy, STAMP_LAST_MOD_USER, user, &stamps);
  }
  if (copy.is_new) {
    stamp(copy, STAMP_CREATION_DATE, date, &stamps);
    if (st.session.user != NULLTAG) stamp(copy, STAMP_OWNING_USER, user, &stamps);
    if (st.session.group != NULLTAG) {
      group.number = st.session.group;
      stamp(copy, STAMP_OWNING_GROUP, group, &stamps);
    }
  }
  return stamps;
}

/* Writes one loaded object with its stamps inside the caller's
** transaction; the stamps are kept in the loaded copy only once the save
** has committed. */
static int write_object(tag_t object, const LoadedObject &copy, bool discard, bool in_step, StoreObjectSave &save,
                        StoreWrite *write) {
  if (copy.is_new) {
    store_cache_note_change(object, copy.class_id);
  } else {
    /* a stored object keeps its row: only the values written change */
    static std::vector<tag_t> written;
    written.clear();
    for (const StoreAttrWrite &attr_write : writes_of(save, copy, in_step)) written.push_back(attr_write.attr->id);
    store_cache_note_values_change(object, copy.class_id, written);
  }
  if (copy.is_new) write->objects.push_back({object, copy.class_id, {}});
  /* A saved new object stays loaded and locked by this session; inside a
  ** line its lock row waits for the line's end (unwritten_locks). */
  if (copy.is_new && !discard && !store_state().line_open) write->locks.push_back(object);
  /* the stamps of a new object go into its row, the last one gathered */
  return write_values(object, copy, copy.is_new, in_step, writes_of(save, copy, in_step), write->replacing,
                      copy.is_new && store_has_stamp_columns() ? &write->objects.back() : nullptr, &write->rows);
}

/* True when the tag names a stored object, or a new one saved with it. */
static bool is_stored_or_saved_with(tag_t tag, const std::vector<tag_t> &saving) {
  for (tag_t object : saving)
    if (object == tag) return true;
  return stored_class_of(tag) != NULLTAG;
}

/* A save never stores a reference to an object that is not in the store
** (an unsaved object that may be thrown away, a runtime object, a deleted
** one), unless that object is saved in the same transaction. */
static int check_references(const LoadedObject &copy, bool in_step, const std::vector<tag_t> &saving) {
  for (tag_t attr_id : copy.changed) {
    const StoreAttr &attr = *store_attr(attr_id);
    if (!store_attr_is_reference(attr)) continue;
    auto edit = copy.edits.find(attr_id);
    bool only_edited = in_step && edit != copy.edits.end(); /* the rows kept refer to stored objects */
    const StoreValues &values = copy.values.at(attr_id);
    for (size_t pos = only_edited ? first_differing(edit->second) : 0; pos < values.size(); pos++) {
      if (only_edited && !differs_at(edit->second, pos)) continue;
      if (!values[pos].is_null && !is_stored_or_saved_with((tag_t)values[pos].number, saving))
        return VM_reference_not_stored;
    }
  }
  return 0;
}

/* Deletes every row of the objects (no transaction): their values, object
** rows and locks. */
static int erase_object_rows(const std::vector<tag_t> &objects) {
  for (tag_t object : objects) {
    store_state().unwritten_locks.erase(object);
    auto loaded = store_state().loaded.find(object);
    store_cache_note_change(object,
                            loaded != store_state().loaded.end() ? loaded->second.class_id : stored_class_of(object));
    for (const char *sql :
         {"DELETE FROM vals WHERE obj = ?", "DELETE FROM objects WHERE tag = ?", "DELETE FROM locks WHERE obj = ?"}) {
      StoreStatement erase(sql);
      if (!erase.ok()) return VM_store_error;
      erase.bind(1, (int64_t)object);
      if (erase.step() != SQLITE_DONE) return VM_store_error;
    }
  }
  return 0;
}

/* Checks and writes the objects inside the caller's transaction. */
static int write_objects(std::vector<StoreObjectSave> &saves, bool discard, bool replacing) {
  StoreState &st = store_state();
  /* the lists keep their room from one save to the next: a save of a new
  ** item gathers dozens of rows, and growing them anew each time costs
  ** more than writing the rows */
  static StoreWrite write;
  write.objects.clear();
  write.rows.clear();
  write.locks.clear();
  write.replacing = replacing;
  static std::vector<tag_t> objects;
  objects.clear();
  for (const StoreObjectSave &save : saves) objects.push_back(save.object);
  for (StoreObjectSave &save : saves) {
    const LoadedObject &copy = st.loaded.at(save.object);
    /* the copy still holds what the store holds, apart from its changes */
    bool in_step = !copy.is_new && store_cache_in_sync(copy.synced_at);
    int status = check_references(copy, in_step, objects);
    if (status == 0) status = write_object(save.object, copy, discard, in_step, save, &write);
    if (status != 0) return status;
  }
  int status = insert_object_rows(write.objects);
  bool values_only = false;
  if (status == 0) status = insert_rows(write.rows, replacing ? ROWS_REPLACING_VALUES : ROWS_OF_VALUES, &values_only);
  /* value rows that replaced others without a savepoint cannot be taken
  ** back alone when the stamp columns could not follow: the line goes */
  if (values_only && replacing) store_fail_line();
  if (status == 0) status = insert_lock_rows(write.locks);
  return status;
}

/* True when a save of the copy only adds rows: a new object, or a stored
** one in step with the store whose written attributes are single ones
** that had no row. What such a save wrote is undone by deleting it. */
static bool save_only_adds(const LoadedObject &copy, StoreObjectSave &save) {
  if (copy.is_new) return true;
  if (!store_cache_in_sync(copy.synced_at)) return false;
  for (const StoreAttrWrite &write : writes_of(save, copy, true))
    if (!stored_without_row(copy, *write.attr)) return false;
  return true;
}

/* True when a save of the copy writes only single attributes of a stored
** object, each a value (no null), so that each written row takes the place
** of the one row the attribute may have; the rows it writes are added to
** *rows. */
static bool save_replaces_singles(const LoadedObject &copy, StoreObjectSave &save, size_t *rows) {
  if (copy.is_new) return false;
  for (const StoreAttrWrite &write : writes_of(save, copy, store_cache_in_sync(copy.synced_at))) {
    if (write.attr->length <= 0) return false;
    if (write.stamped == nullptr && copy.values.at(write.attr->id).at(0).is_null) return false;
    (*rows)++;
  }
  return true;
}

/* Deletes what a failed save of copies that only add rows wrote (no
** transaction): the whole of a new object, the written attributes of a
** stored one. */
static int erase_added_rows(std::vector<StoreObjectSave> &saves) {
  for (StoreObjectSave &save : saves) {
    const LoadedObject &copy = store_state().loaded.at(save.object);
    std::vector<tag_t> written;
    for (const StoreAttrWrite &write : writes_of(save, copy, !copy.is_new)) written.push_back(write.attr->id);
    int status = copy.is_new ? erase_object_rows({save.object}) : erase_attrs_rows(save.object, written);
    if (status != 0) return status;
  }
  return 0;
}

/* Lists what a save that only adds rows adds to the open line, while the
** line's savepoint is not open: a failed line deletes it. */
static void list_line_adds(std::vector<StoreObjectSave> &saves) {
  if (!store_line_adds_listed()) return;
  StoreState &st = store_state();
  for (StoreObjectSave &save : saves) {
    const LoadedObject &copy = st.loaded.at(save.object);
    if (copy.is_new) {
      st.line_added_objects.push_back(save.object);
      continue;
    }
    for (const StoreAttrWrite &write : writes_of(save, copy, true))
      st.line_added_attrs.emplace_back(save.object, write.attr->id);
  }
}

/* Lists what a save that replaces single rows of stored objects in step
** with the store replaces, while the open line's savepoint is not open:
** the rows as the store holds them, which a failed line writes back. */
static void list_line_replaced(std::vector<StoreObjectSave> &saves) {
  StoreState &st = store_state();
  for (StoreObjectSave &save : saves) {
    const LoadedObject &copy = st.loaded.at(save.object);
    for (const StoreAttrWrite &write : writes_of(save, copy, true))
      st.line_replaced.push_back({save.object, write.attr->id, stored_single(copy, *write.attr)});
  }
}

/* True when every object of the save is stored and its copy in step with
** the store, so that what the store holds of it is known. */
static bool all_in_step(const std::vector<StoreObjectSave> &saves) {
  for (const StoreObjectSave &save : saves) {
    const LoadedObject &copy = store_state().loaded.at(save.object);
    if (copy.is_new || !store_cache_in_sync(copy.synced_at)) return false;
  }
  return true;
}

int store_erase_line_adds() {
  StoreState &st = store_state();
  for (auto row = st.line_replaced.rbegin(); row != st.line_replaced.rend(); ++row) {
    store_cache_note_change(row->object, stored_class_of(row->object));
    if (int status = write_attr(row->object, *store_attr(row->attr), StoreValues{row->value})) return status;
  }
  if (int status = erase_object_rows(st.line_added_objects)) return status;
  for (const auto &added : st.line_added_attrs) {
    store_cache_note_change(added.first, stored_class_of(added.first));
    if (int status = erase_attrs_rows(added.first, {added.second})) return status;
  }
  return 0;
}

/* Writes the objects as one change: all of them or none. A save inside a
** line that only adds rows (objects new to the store, the most common save
** of a batch run, or values given to attributes that had none) needs no
** savepoint, which copies every page it changes: a failure is undone by
** deleting what it wrote, and when even that fails the line is marked
** failed and rolls back whole at its end. Nor does a save that replaces
** single values of stored objects in step with the store (an update): a
** failed line writes back what it replaced. Every other save is a
** transaction, or a savepoint inside the line. */
static int write_as_one_change(std::vector<StoreObjectSave> &saves, bool discard) {
  StoreState &st = store_state();
  bool only_adds = st.line_open;
  for (size_t i = 0; i < saves.size() && only_adds; i++)
    only_adds = save_only_adds(st.loaded.at(saves[i].object), saves[i]);
  if (only_adds) {
    if (int status = store_begin_write(false)) return status;
    if (int status = store_line_check()) return status;
    list_line_adds(saves);
    int status = write_objects(saves, discard, false);
    /* What the failed save wrote is all the rows it added. */
    if (status != 0 && erase_added_rows(saves) != 0) store_fail_line();
    return status;
  }
  /* A save inside a line that gives single attributes of stored objects
  ** new values, the common save of an update, is one statement replacing
  ** their rows, which changes all of them or, failing, none: it needs no
  ** savepoint either. */
  bool replaces = st.line_open;
  if (replaces) {
    /* decided inside the write transaction: a commit of another session
    ** before it would change what is to be written */
    if (int status = store_begin_write(false)) return status;
    if (int status = store_line_check()) return status;
  }
  size_t rows = 0;
  for (size_t i = 0; i < saves.size() && replaces; i++)
    replaces = save_replaces_singles(st.loaded.at(saves[i].object), saves[i], &rows);
  if (replaces && rows <= STORE_ROWS_PER_INSERT) {
    /* A failed line writes back the rows replaced, as the copies in step
    ** with the store tell them; else the line's savepoint takes them back. */
    if (store_line_adds_listed() && all_in_step(saves))
      list_line_replaced(saves);
    else if (int status = store_begin_write())
      return status;
    return write_objects(saves, discard, true);
  }
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  int status = write_objects(saves, discard, false);
  return status != 0 ? status : tx.commit();
}

/* The stamps are kept only after the commit, so that a failed save leaves
** every loaded copy as it was. A stored object whose changes and stamps
** leave every row as the store holds it is not written at all: no
** statement, no transaction. That is decided before the transaction:
** while this session holds the object's lock, no other session changes
** it, so a copy in step with the store stays so. */
int store_save_objects(const std::vector<tag_t> &objects, bool discard) {
  if (!store_is_open()) return VM_store_unavailable;
  StoreState &st = store_state();
  std::vector<StoreObjectSave> to_write, settled; /* written; changed, but nothing to write */
  /* room for all at once: a save's writes point into its stamps (a save
  ** seldom has anything settled) */
  to_write.reserve(objects.size());
  int64_t now = store_pack_date(store_now_date());
  for (size_t i = 0; i < objects.size(); i++) {
    tag_t object = objects[i];
    bool repeated = false;
    for (size_t j = 0; j < i; j++) repeated = repeated || objects[j] == object;
    if (repeated) continue;
    auto found = st.loaded.find(object);
    if (found == st.loaded.end()) return st.runtime.count(object) ? VM_wrong_class : VM_not_loaded;
    const LoadedObject &copy = found->second;
    if (!copy.is_new && !copy.locked) return VM_not_locked;
    if (!copy.is_new && copy.changed.empty()) continue;
    StoreObjectSave save;
    save.object = object;
    save.stamps = stamps_of(copy, now);
    if (!copy.is_new && store_cache_in_sync(copy.synced_at) && writes_of(save, copy, true).empty()) {
      settled.push_back(std::move(save));
      continue;
    }
    to_write.push_back(std::move(save));
  }

  if (!to_write.empty()) {
    int status = write_as_one_change(to_write, discard);
    if (status != 0) return status;
  }

  std::vector<tag_t> saved, made;
  saved.reserve(to_write.size() + settled.size());
  made.reserve(saved.capacity());
  for (std::vector<StoreObjectSave> *saves : {&to_write, &settled})
    for (const StoreObjectSave &save : *saves) {
      saved.push_back(save.object);
      if (st.loaded.at(save.object).is_new) made.push_back(save.object);
    }
  store_query_keep_new_referrers(saved, made);
  for (std::vector<StoreObjectSave> *saves : {&to_write, &settled})
    for (const StoreObjectSave &save : *saves) {
      LoadedObject &copy = st.loaded.at(save.object);
      /* the stamps into the copy: its entries grown once for all of them,
      ** and the value of a stamp it held replaced where it is */
      copy.values.reserve(copy.values.size() + save.stamps.size());
      for (const auto &entry : save.stamps) copy.values[entry.first].assign(1, entry.second);
      copy.changed.clear();
      copy.edits.clear();
      copy.before.clear();
      if (copy.is_new) {
        copy.locked = !discard;                    /* a new object saved to be dropped took no lock */
        copy.synced_at = store_cache_generation(); /* the store holds what the copy holds */
        if (copy.locked && st.line_open) st.unwritten_locks.insert(save.object);
      }
      copy.is_new = false;
    }
  if (discard)
    for (tag_t object : objects) store_unload(object);
  return 0;
}

/* True when the referrer is none of the objects deleted with the object. */
static bool refers_from_outside(tag_t referrer, const std::vector<tag_t> &deleting) {
  for (tag_t tag : deleting)
    if (tag == referrer) return false;
  return true;
}

/* True when the reference attribute may hold the object: a typed reference
** holds only objects of its class (every setter checks it). */
static bool may_refer_to(const StoreAttr &attr, tag_t class_id) {
  if (attr.type == POM_untyped_reference) return true;
  return attr.type == POM_typed_reference && (attr.ref_class == NULLTAG || store_class_is_a(class_id, attr.ref_class));
}

/* True when an object other than the given ones holds the object in a
** stamp column: a look-up in the column's index where it has one, else a
** pass over the objects' rows. */
static bool stamp_refers(int column, tag_t object, const std::vector<tag_t> &deleting) {
  static std::string sql[STAMP_ATTRS];
  if (sql[column].empty())
    sql[column] = std::string("SELECT tag FROM objects WHERE ") + kStoreStampNames[column] + " IS NOT NULL AND " +
                  kStoreStampNames[column] + " = ?";
  StoreStatement read(sql[column].c_str());
  if (!read.ok()) return true;
  read.bind(1, (int64_t)object);
  while (read.step() == SQLITE_ROW)
    if (refers_from_outside((tag_t)sqlite3_column_int64(read.stmt, 0), deleting)) return true;
  return false;
}

/* True when some stored object other than one of the given ones refers to
** the object through a reference attribute: a look-up in the number index
** for each indexed reference attribute that may hold it, one in each stamp
** column that may, and one pass over the values for all the others
** together, when there are any. */
static bool is_referenced(tag_t object, const std::vector<tag_t> &deleting) {
  tag_t class_id = stored_class_of(object);
  bool others = false;
  unsigned columns_read = 0;
  for (const auto &entry : store_state().attrs) {
    const StoreAttr &attr = entry.second;
    if (!may_refer_to(attr, class_id)) continue;
    if (attr.column >= 0) {
      if ((columns_read & (1u << attr.column)) == 0 && stamp_refers(attr.column, object, deleting)) return true;
      columns_read |= 1u << attr.column;
      continue;
    }
    if (!attr.indexed) {
      others = true;
      continue;
    }
    StoreStatement read("SELECT obj FROM vals WHERE attr = ? AND indexed = 1 AND number IS NOT NULL AND number = ?");
    if (!read.ok()) return true;
    read.bind(1, (int64_t)attr.id);
    read.bind(2, (int64_t)object);
    while (read.step() == SQLITE_ROW)
      if (refers_from_outside((tag_t)sqlite3_column_int64(read.stmt, 0), deleting)) return true;
  }
  if (!others) return false;
  StoreStatement read("SELECT obj, attr FROM vals WHERE indexed = 0 AND number = ?");
  if (!read.ok()) return true;
  read.bind(1, (int64_t)object);
  while (read.step() == SQLITE_ROW) {
    const StoreAttr *attr = store_attr((tag_t)sqlite3_column_int64(read.stmt, 1));
    if (attr != nullptr && may_refer_to(*attr, class_id) &&
        refers_from_outside((tag_t)sqlite3_column_int64(read.stmt, 0), deleting))
      return true;
  }
  return false;
}

int store_delete(const std::vector<tag_t> &objects) {
  if (!store_is_open()) return VM_store_unavailable;
  StoreState &st = store_state();
  std::vector<tag_t> stored;
  for (tag_t object : objects) {
    auto found = st.loaded.find(object);
    if (found != st.loaded.end() && found->second.is_new) continue; /* just discarded below */
    if (stored_class_of(object) == NULLTAG) return VM_invalid_tag;
    stored.push_back(object);
  }
  {
    StoreTransaction tx;
    if (!tx.ok()) return VM_store_error;
    for (tag_t object : stored) {
      if (is_referenced(object, stored)) return POM_inst_referenced;
      int status = store_take_lock(object); /* fails while another session holds it */
      if (status != 0) return status;
    }
    int status = erase_object_rows(stored);
    if (status == 0) status = tx.commit();
    if (status != 0) return status;
  }
  for (tag_t object : objects) st.loaded.erase(object);
  store_note_objects_gone();
  return 0;
}

/* Rows a stored object has at most to be read whole into the read cache
** (store_read_whole): an object with more (a long list) is read one
** attribute at a time. */
#define STORE_WHOLE_READ_ROWS 64

int store_read_whole(tag_t object) {
  if (!store_is_open()) return VM_store_unavailable;
  if (store_state().loaded.count(object) != 0 || store_state().runtime.count(object) != 0) return 0;
  tag_t class_id = NULLTAG;
  if (int status = store_class_of(object, &class_id)) return status;
  if (!store_cache_may_keep() || store_cache_is_large(object)) return 0;
  const StoreReadCache::Object *entry = store_cache_object(object);
  if (entry == nullptr || entry->whole) return 0;
  StoreAttrValues values;
  bool complete = false;
  if (int status = read_object_rows(object, class_id, STORE_WHOLE_READ_ROWS, &values, &complete)) return status;
  if (complete) store_cache_keep_whole(object, class_id, std::move(values));
  else store_cache_note_large(object);
  return 0;
}

/* Where the values of an attribute the object's class has are held: the
** loaded copy's, else the read cache's, else they are read from the store
** into *read (and kept in the cache); *held points at them, valid until the
** next change of the copy or the cache. A null attribute the copy or the
** cache holds no rows of is made in *read. */
static int find_values(tag_t object, const StoreAttr &attr, StoreValues *read, const StoreValues **held) {
  StoreState &st = store_state();
  *held = read;
  auto found = st.loaded.find(object);
  if (found != st.loaded.end()) {
    auto kept = found->second.values.find(attr.id);
    if (kept != found->second.values.end())
      *held = &kept->second;
    else
      *read = null_values(attr);
    return 0;
  }
  const StoreReadCache::Object *entry = store_cache_object(object);
  if (entry != nullptr && !entry->whole && !entry->values.empty() && st.line_open && (st.line_wrote || st.write_open) &&
      entry->values.count(attr.id) == 0) {
    /* A second attribute asked of an object in a line that writes, or in
    ** a batch whose lines write (an earlier line opened its write
    ** transaction): such a line mostly goes on to check the object for
    ** writing and to load it, which read it whole, so it is read whole now
    ** (when it is small) instead of one attribute first. A line that only
    ** reads, in a batch that only reads, asks an object few things, each
    ** cheaper alone. */
    if (int status = store_read_whole(object)) return status;
    entry = store_cache_object(object);
  }
  if (entry != nullptr) {
    auto kept = entry->values.find(attr.id);
    if (kept != entry->values.end()) {
      *held = &kept->second;
      return 0;
    }
    if (entry->whole) {
      *read = null_values(attr);
      return 0;
    }
  }
  int status = read_attr_rows(object, attr, read);
  if (status != 0) return status;
  store_cache_keep_values(object, attr.id, *read);
  return 0;
}

/* The values of an attribute the object's class has: from the loaded copy,
** else the read cache, else the store (kept in the cache). */
static int get_values(tag_t object, const StoreAttr &attr, StoreValues *values) {
  const StoreValues *held = nullptr;
  int status = find_values(object, attr, values, &held);
  if (status == 0 && held != values) *values = *held;
  return status;
}

int store_get(tag_t object, tag_t attr_id, StoreValues *values) {
  values->clear();
  if (!store_is_open()) return VM_store_unavailable;
  const StoreAttr *attr = store_attr(attr_id);
  if (attr == nullptr) return VM_no_such_attribute;
  tag_t class_id = NULLTAG;
  int status = store_class_of(object, &class_id);
  if (status != 0) return status;
  if (!store_class_is_a(class_id, attr->class_id)) return VM_no_such_attribute;
  return get_values(object, *attr, values);
}

/* The attribute is looked up in the object's class, so it is one the
** class has: the class is asked once, not again by store_get. */
static int attr_by_name(tag_t object, const char *attr_name, const StoreAttr **attr) {
  tag_t class_id = NULLTAG;
  int status = store_class_of(object, &class_id);
  if (status != 0) return status;
  tag_t attr_id = store_find_attr(class_id, attr_name);
  if (attr_id == NULLTAG) return VM_no_such_attribute;
  *attr = store_attr(attr_id);
  return 0;
}

int store_get_by_name(tag_t object, const char *attr_name, StoreValues *values) {
  values->clear();
  const StoreAttr *attr = nullptr;
  int status = attr_by_name(object, attr_name, &attr);
  return status != 0 ? status : get_values(object, *attr, values);
}

/* The first value of an attribute of a loaded copy or of an object the
** read cache knows, found with one look-up of the object: the common case
** of store_get_first_by_name, asked dozens of times per data line. False
** when the object is in neither or the cache lacks the attribute; else
** *status says whether the class has it. */
static bool first_value_held(tag_t object, const char *attr_name, StoreValue *value, int *status) {
  StoreState &st = store_state();
  const StoreAttrValues *values = nullptr;
  tag_t class_id = NULLTAG;
  bool whole = true; /* an attribute without an entry has no rows */
  auto loaded = st.loaded.find(object);
  if (loaded != st.loaded.end()) {
    class_id = loaded->second.class_id;
    values = &loaded->second.values;
  } else if (const StoreReadCache::Object *entry = store_cache_object(object)) {
    class_id = entry->class_id;
    values = &entry->values;
    whole = entry->whole;
  } else {
    return false;
  }
  tag_t attr_id = store_find_attr(class_id, attr_name);
  auto kept = values->find(attr_id);
  if (attr_id != NULLTAG && kept == values->end() && !whole) return false;
  *status = attr_id == NULLTAG ? VM_no_such_attribute : 0;
  if (kept != values->end() && !kept->second.empty()) *value = kept->second[0];
  return true;
}

int store_get_first_by_name(tag_t object, const char *attr_name, StoreValue *value) {
  *value = StoreValue();
  int status = 0;
  if (store_is_open() && first_value_held(object, attr_name, value, &status)) return status;
  const StoreAttr *attr = nullptr;
  status = attr_by_name(object, attr_name, &attr);
  if (status != 0) return status;
  StoreValues read;
  const StoreValues *held = nullptr;
  status = find_values(object, *attr, &read, &held);
  if (status == 0 && !held->empty()) *value = (*held)[0];
  return status;
}

/* Checks values against the attribute: the length of texts and the class of
** referenced objects. */
static int check_values(const StoreAttr &attr, const StoreValues &values) {
  if (attr.length > 0 && values.size() != (size_t)attr.length) return VM_invalid_argument;
  for (const StoreValue &value : values) {
    if (value.is_null) continue;
    if (attr.type == POM_string && attr.max_length > 0 && value.text.size() > (size_t)attr.max_length)
      return VM_value_too_long;
    if (store_attr_is_reference(attr)) {
      tag_t class_id = NULLTAG;
      if (store_class_of((tag_t)value.number, &class_id) != 0) return VM_invalid_tag;
      if (attr.ref_class != NULLTAG && !store_class_is_a(class_id, attr.ref_class)) return VM_wrong_class;
    }
  }
  return 0;
}

/* Notes a row written straight to the store that refers to an object not
** yet saved (a save refuses such a reference; these writes do not). */
static void note_unsaved_references(const StoreAttr &attr, const StoreValues &values) {
  if (!store_attr_is_reference(attr)) return;
  for (const StoreValue &value : values)
    if (!value.is_null && store_load_state((tag_t)value.number).is_new) store_state().stored_unsaved_reference = true;
}

/* The loaded copy whose attribute a setter may change: new, or locked by
** this session, and of a class with the attribute. */
static int changeable_copy(tag_t object, tag_t attr_id, LoadedObject **copy, const StoreAttr **attr) {
  if (!store_is_open()) return VM_store_unavailable;
  *attr = store_attr(attr_id);
  if (*attr == nullptr) return VM_no_such_attribute;
  StoreState &st = store_state();
  auto found = st.loaded.find(object);
  if (found == st.loaded.end()) return store_tag_exists(object) ? VM_not_locked : VM_invalid_tag;
  *copy = &found->second;
  if (!(*copy)->is_new && !(*copy)->locked) return VM_not_locked;
  if (!store_class_is_a((*copy)->class_id, (*attr)->class_id)) return VM_no_such_attribute;
  return 0;
}

/* The list attribute's values in the copy, about to change: its edit
** starts at the first change since the load of a stored object (a new
** object's lists are written whole). Null for a single attribute. */
static StoreListEdit *edit_of(LoadedObject *copy, const StoreAttr &attr, const StoreValues &held) {
  if (attr.length > 0 || copy->is_new) return nullptr;
  auto edit = copy->edits.find(attr.id);
  if (edit != copy->edits.end()) return &edit->second;
  if (was_set(*copy, attr.id)) return nullptr; /* set with nothing noted: written whole */
  StoreListEdit &added = copy->edits[attr.id];
  added.stored = held.size();
  return &added;
}

int store_set(tag_t object, tag_t attr_id, const StoreValues &values) {
  LoadedObject *copy = nullptr;
  const StoreAttr *attr = nullptr;
  if (int status = changeable_copy(object, attr_id, &copy, &attr)) return status;
  int status = check_values(*attr, values);
  if (status != 0) return status;
  if (attr->length > 0 && !copy->is_new && !was_set(*copy, attr_id))
    copy->before.emplace(attr_id, copy_values(*copy, *attr));
  StoreValues &held = copy->values[attr_id];
  if (StoreListEdit *edit = edit_of(copy, *attr, held)) note_replaced(edit, attr->type, held, values);
  held = values;
  copy->counts.erase(attr_id); /* counted again when next asked */
  store_cache_note_copy_change();
  if (!was_set(*copy, attr_id)) copy->changed.push_back(attr_id);
  return 0;
}

/* Adds values to the counts of a list of the copy, when it keeps them. */
static void count_added(LoadedObject *copy, tag_t attr_id, const StoreValues &values) {
  auto counts = copy->counts.find(attr_id);
  if (counts == copy->counts.end()) return;
  for (const StoreValue &value : values)
    if (!value.is_null) counts->second[value.number]++;
}

int store_insert_value(tag_t object, tag_t attr_id, size_t position, const StoreValue &value) {
  LoadedObject *copy = nullptr;
  const StoreAttr *attr = nullptr;
  if (int status = changeable_copy(object, attr_id, &copy, &attr)) return status;
  if (attr->length > 0) return VM_invalid_argument;
  if (int status = check_values(*attr, {value})) return status;
  StoreValues &held = copy->values[attr_id];
  size_t at = std::min(position, held.size());
  /* every position from the insertion on takes another value */
  if (StoreListEdit *edit = edit_of(copy, *attr, held)) {
    removals_to_differs(edit);
    mark_differs(edit, at, held.size() + 1);
  }
  held.insert(held.begin() + (long)at, value);
  count_added(copy, attr_id, {value});
  store_cache_note_copy_change();
  if (!was_set(*copy, attr_id)) copy->changed.push_back(attr_id);
  return 0;
}

/* Whether the counts of a list can answer for a value: a non-null number
** asked of a list of numbers. */
static bool countable(const StoreAttr &attr, const StoreValue &value) {
  return attr.length < 0 && attr.type != POM_string && attr.type != POM_double && !value.is_null;
}

/* How often the loaded copy's list holds the number, counted at the first
** question and kept by every later change of the list. */
static size_t held_count(LoadedObject *copy, tag_t attr_id, int64_t number) {
  auto counts = copy->counts.find(attr_id);
  if (counts == copy->counts.end()) {
    counts = copy->counts.emplace(attr_id, StoreValueCounts()).first;
    auto held = copy->values.find(attr_id);
    if (held != copy->values.end())
      for (const StoreValue &value : held->second)
        if (!value.is_null) counts->second[value.number]++;
  }
  auto count = counts->second.find(number);
  return count == counts->second.end() ? 0 : count->second;
}

/* Whether a list of numbers of a stored object that is not loaded holds the
** number: one look-up in the number index, or, for a list outside it, a
** pass over the object's rows of the list. */
static int stored_list_holds(tag_t object, const StoreAttr &attr, int64_t number, bool *held) {
  *held = false;
  StoreStatement read(attr.indexed ? "SELECT 1 FROM vals WHERE attr = ? AND indexed = 1 AND number IS NOT NULL "
                                     "AND number = ? AND obj = ? LIMIT 1"
                                   : "SELECT 1 FROM vals WHERE attr = ? AND number = ? AND obj = ? LIMIT 1");
  if (!read.ok()) return VM_store_error;
  read.bind(1, (int64_t)attr.id);
  read.bind(2, number);
  read.bind(3, (int64_t)object);
  int step = read.step();
  if (step != SQLITE_ROW && step != SQLITE_DONE) return VM_store_error;
  *held = step == SQLITE_ROW;
  return 0;
}

int store_list_holds(tag_t object, tag_t attr_id, const StoreValue &value, bool *held) {
  *held = false;
  if (!store_is_open()) return VM_store_unavailable;
  const StoreAttr *attr = store_attr(attr_id);
  if (attr == nullptr) return VM_no_such_attribute;
  StoreState &st = store_state();
  auto found = st.loaded.find(object);
  bool loaded = found != st.loaded.end();
  if (countable(*attr, value) && loaded && store_class_is_a(found->second.class_id, attr->class_id)) {
    *held = held_count(&found->second, attr_id, value.number) > 0;
    return 0;
  }
  tag_t class_id = NULLTAG;
  bool stored = !loaded && st.runtime.count(object) == 0 && store_class_of(object, &class_id) == 0;
  if (countable(*attr, value) && stored && store_class_is_a(class_id, attr->class_id))
    return stored_list_holds(object, *attr, value.number, held);
  int position = -1;
  int status = store_find_value(object, attr_id, value, &position);
  *held = position >= 0;
  return status;
}

int store_find_value(tag_t object, tag_t attr_id, const StoreValue &value, int *position) {
  *position = -1;
  const StoreAttr *attr = store_attr(attr_id);
  if (attr == nullptr) return VM_no_such_attribute;
  auto found = store_state().loaded.find(object);
  StoreValues read;
  const StoreValues *values = &read;
  if (found != store_state().loaded.end() && store_class_is_a(found->second.class_id, attr->class_id)) {
    /* a value the list does not hold is told without a scan */
    if (countable(*attr, value) && held_count(&found->second, attr_id, value.number) == 0) return 0;
    auto held = found->second.values.find(attr_id);
    if (held != found->second.values.end()) values = &held->second;
  } else if (int status = store_get(object, attr_id, &read)) {
    return status;
  }
  for (size_t pos = 0; pos < values->size(); pos++)
    if (same_value(attr->type, (*values)[pos], value)) {
      *position = (int)pos;
      return 0;
    }
  return 0;
}

int store_put_committed(tag_t object, const char *attr_name, const StoreValues &values) {
  tag_t class_id = NULLTAG;
  int status = store_class_of(object, &class_id);
  if (status != 0) return status;
  tag_t attr_id = store_find_attr(class_id, attr_name);
  if (attr_id == NULLTAG) return VM_no_such_attribute;
  const StoreAttr &attr = *store_attr(attr_id);
  status = check_values(attr, values);
  if (status != 0) return status;
  note_unsaved_references(attr, values);
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  store_cache_note_values_change(object, class_id, {attr_id});
  status = write_attr(object, attr, values);
  if (status == 0) status = tx.commit();
  if (status != 0) return status;
  auto found = store_state().loaded.find(object);
  if (found != store_state().loaded.end()) {
    found->second.values[attr_id] = values;
    if (found->second.before.count(attr_id) != 0) found->second.before[attr_id] = values; /* what the store holds */
    found->second.edits.erase(attr_id); /* a later save writes it whole */
    found->second.counts.erase(attr_id);
  }
  return 0;
}

/* The number of rows of a list attribute of a stored object: its positions
** are 0 to n - 1. */
static int stored_list_length(tag_t object, tag_t attr_id, size_t *length) {
  *length = 0;
  StoreStatement read("SELECT pos FROM vals WHERE obj = ? AND attr = ? ORDER BY pos DESC LIMIT 1");
  if (!read.ok()) return VM_store_error;
  read.bind(1, (int64_t)object);
  read.bind(2, (int64_t)attr_id);
  int step = read.step();
  if (step == SQLITE_ROW) *length = (size_t)sqlite3_column_int64(read.stmt, 0) + 1;
  return step == SQLITE_ROW || step == SQLITE_DONE ? 0 : VM_store_error;
}

int store_append_committed(tag_t object, const char *attr_name, const StoreValues &values, size_t *first_position) {
  if (first_position) *first_position = 0;
  tag_t class_id = NULLTAG;
  int status = store_class_of(object, &class_id);
  if (status != 0) return status;
  if (store_state().runtime.count(object) != 0) return VM_wrong_class;
  tag_t attr_id = store_find_attr(class_id, attr_name);
  if (attr_id == NULLTAG) return VM_no_such_attribute;
  const StoreAttr &attr = *store_attr(attr_id);
  if (attr.length > 0) return VM_invalid_argument;
  status = check_values(attr, values);
  if (status != 0) return status;
  note_unsaved_references(attr, values);
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  store_cache_note_values_change(object, class_id, {attr_id});
  size_t at = 0;
  status = stored_list_length(object, attr_id, &at);
  std::vector<StoreRow> rows;
  for (size_t i = 0; i < values.size(); i++) rows.push_back({object, &attr, at + i, &values[i]});
  if (status == 0) status = insert_rows(rows);
  if (status == 0) status = tx.commit();
  if (status != 0) return status;
  auto found = store_state().loaded.find(object);
  if (found != store_state().loaded.end()) {
    LoadedObject &copy = found->second;
    StoreValues &held = copy.values[attr_id];
    held.insert(held.end(), values.begin(), values.end());
    count_added(&copy, attr_id, values);
    copy.edits.erase(attr_id); /* when it was changed since the load, a later save writes it whole */
  }
  if (first_position) *first_position = at;
  return 0;
}

int store_insert_object(tag_t class_id, const std::map<tag_t, StoreValues> &values, tag_t *object) {
  *object = NULLTAG;
  const StoreClass *cls = store_class(class_id);
  if (cls == nullptr || cls->runtime) return VM_no_such_class;
  tag_t tag = store_new_tag();
  if (tag == NULLTAG) return VM_store_error;
  for (const auto &entry : values) {
    int status = check_values(*store_attr(entry.first), entry.second);
    if (status != 0) return status;
  }
  for (const auto &entry : values) note_unsaved_references(*store_attr(entry.first), entry.second);
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  store_cache_note_change(tag, class_id);
  std::vector<StoreRow> rows;
  for (const auto &entry : values) add_rows(tag, *store_attr(entry.first), entry.second, &rows);
  int status = insert_object_rows({{tag, class_id, {}}});
  if (status == 0) status = insert_rows(rows);
  if (status == 0) status = tx.commit();
  if (status != 0) return status;
  *object = tag;
  return 0;
}

/* Runs a statement that copies rows of the object `from` as rows of the
** object `to` (bound first and second); 0 or VM_store_error. */
static int copy_rows(const char *sql, tag_t to, tag_t from) {
  StoreStatement copy(sql);
  if (!copy.ok()) return VM_store_error;
  copy.bind(1, (int64_t)to);
  copy.bind(2, (int64_t)from);
  return copy.step() == SQLITE_DONE ? 0 : VM_store_error;
}

int store_insert_copy(tag_t object, tag_t *copy) {
  *copy = NULLTAG;
  if (!store_is_open()) return VM_store_unavailable;
  tag_t class_id = stored_class_of(object);
  if (class_id == NULLTAG) return VM_invalid_tag;
  tag_t tag = store_new_tag();
  if (tag == NULLTAG) return VM_store_error;
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  store_cache_note_change(tag, class_id);
  int status = 0;
  if (!store_has_stamp_columns()) {
    status = insert_object_rows({{tag, class_id, {}}});
  } else {
    /* the object's row with its stamps */
    store_cache_note_stored(class_id);
    status = copy_rows(
        "INSERT INTO objects(tag, class, last_mod_date, last_mod_user, creation_date, owning_user, owning_group) "
        "SELECT ?, class, last_mod_date, last_mod_user, creation_date, owning_user, owning_group FROM objects "
        "WHERE tag = ?",
        tag, object);
  }
  if (status == 0)
    status = copy_rows(
        "INSERT INTO vals(obj, attr, pos, number, real, text, indexed) "
        "SELECT ?, attr, pos, number, real, text, indexed FROM vals WHERE obj = ?",
        tag, object);
  if (status == 0) status = tx.commit();
  if (status != 0) return status;
  *copy = tag;
  return 0;
}

bool store_session_is_admin() {
  tag_t user = store_session().user;
  if (user == NULLTAG) return false;
  StoreValue admin;
  return store_get_first_by_name(user, "system_admin", &admin) == 0 && !admin.is_null && admin.number != 0;
}
