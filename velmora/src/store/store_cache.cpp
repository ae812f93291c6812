/*
** The read cache: classes and attribute values of stored objects that are
** not loaded, and query results, kept so that a batch that asks the same
** things on every line (business types, the session's user and group,
** sites) reads them from the database once.
**
** What the cache says is always what the database would answer:
**  - a change this session writes (save, insert, put, delete) first drops
**    the object's entry and marks its class changed, which stales every
**    query on that class or an ancestor; a save or put that writes only
**    values of an object stored before marks the attributes it writes instead,
**    which stales the queries that compare any of them (the objects of a
**    class, and the values a query does not compare, stay as they were);
**  - a rollback, to a savepoint or whole, drops everything, since entries
**    may have been read from the changes it undid;
**  - another session's commit drops everything: SQLite's data version of
**    the connection is compared before each use, or once per transaction
**    (no other session commits while this one holds the write lock).
** A class that a probe found without objects stays so until this session
** stores one of it (or everything is dropped), so that a query on it reads
** nothing.
** Locks are never cached. The cache is bounded: when full, it is emptied.
*/
#include "store/store_internal.h"

/* Entries the cache holds at most before it is emptied. */
#define STORE_CACHE_MAX_OBJECTS 4096
#define STORE_CACHE_MAX_QUERIES 1024

static StoreReadCache &cache() { return store_state().cache; }

void store_cache_forget_all() {
  StoreReadCache &c = cache();
  c.generation++;
  c.forgotten_at = ++c.changes;
  c.objects.clear();
  c.queries.clear();
  c.class_changed_at.clear();
  c.class_members_changed_at.clear();
  c.attr_changed_at.clear();
  c.class_holds_objects.clear();
  store_note_objects_gone();
}

void store_cache_note_change(tag_t object, tag_t class_id) {
  StoreReadCache &c = cache();
  store_note_objects_gone();
  c.objects.erase(object);
  c.class_changed_at[class_id] = ++c.changes;
  c.class_members_changed_at[class_id] = c.changes;
}

void store_cache_note_values_change(tag_t object, tag_t class_id, const std::vector<tag_t> &attrs) {
  StoreReadCache &c = cache();
  store_note_objects_gone();
  c.objects.erase(object);
  c.class_changed_at[class_id] = ++c.changes;
  for (tag_t attr : attrs) c.attr_changed_at[attr] = c.changes;
}

void store_cache_transaction_began() { cache().checked_in_transaction = false; }

/* The connection's data version, which moves when another connection
** commits; -1 when it cannot be read. */
static int64_t read_data_version() {
  StoreStatement read("PRAGMA data_version");
  if (!read.ok() || read.step() != SQLITE_ROW) return -1;
  return sqlite3_column_int64(read.stmt, 0);
}

/* cache_usable when the cache was not yet checked within the open
** transaction, or none is open; kept out of line, so that the common
** answer makes no call of its own. */
[[gnu::noinline]] static bool cache_checked_usable(bool to_keep) {
  StoreState &st = store_state();
  if (st.db == nullptr) return false;
  StoreReadCache &c = st.cache;
  bool in_transaction = sqlite3_get_autocommit(st.db) == 0;
  if (to_keep && !in_transaction) return false;
  if (in_transaction && c.checked_in_transaction) return true;
  int64_t version = read_data_version();
  if (version < 0) {
    store_cache_forget_all();
    c.data_version = -1;
    return false;
  }
  if (version != c.data_version) {
    store_cache_forget_all();
    c.data_version = version;
  }
  c.checked_in_transaction = in_transaction;
  return true;
}

/* Makes sure no other session committed since the entries were read, and
** tells whether the cache may be used: to look up, always; to keep what was
** just read, only inside a transaction, whose reads no other session's
** commit can come between (outside one, a commit could fall between the
** read and the check of the data version). Asked several times per call of
** the store: once checked within the open transaction, the answer stands
** until it ends. */
static inline bool cache_usable(bool to_keep) {
  return store_cache_checked_now() || cache_checked_usable(to_keep);
}

uint64_t store_cache_generation() { return cache().generation; }

void store_cache_note_copy_change() { ++cache().changes; }

/* The change count moves with every change this session makes and with
** every drop of the cache (rollbacks, other sessions' commits). */
uint64_t store_view_version() { return cache_usable(false) ? cache().changes + 1 : 0; }

bool store_cache_in_sync(uint64_t generation) {
  return cache_usable(false) && generation != 0 && generation == cache().generation;
}

uint64_t store_class_data_version(tag_t class_id) {
  if (!cache_usable(false)) return 0;
  StoreReadCache &c = cache();
  uint64_t version = c.forgotten_at;
  for (tag_t cls : store_class_and_descendants(class_id)) {
    auto changed = c.class_changed_at.find(cls);
    if (changed != c.class_changed_at.end() && changed->second > version) version = changed->second;
  }
  return version + 1; /* never 0 */
}

tag_t store_cache_class(tag_t object) {
  if (!cache_usable(false)) return NULLTAG;
  auto found = cache().objects.find(object);
  return found != cache().objects.end() ? found->second.class_id : NULLTAG;
}

void store_cache_keep_class(tag_t object, tag_t class_id) {
  if (!cache_usable(true)) return;
  StoreReadCache &c = cache();
  if (c.objects.size() >= STORE_CACHE_MAX_OBJECTS && c.objects.count(object) == 0) c.objects.clear();
  c.objects[object].class_id = class_id;
}

void store_cache_keep_whole(tag_t object, tag_t class_id, StoreAttrValues &&values) {
  if (!cache_usable(true)) return;
  StoreReadCache &c = cache();
  if (c.objects.size() >= STORE_CACHE_MAX_OBJECTS && c.objects.count(object) == 0) c.objects.clear();
  StoreReadCache::Object &entry = c.objects[object];
  entry.class_id = class_id;
  entry.values = std::move(values);
  entry.whole = true;
}

bool store_cache_take_whole(tag_t object, tag_t class_id, StoreAttrValues *values) {
  if (!cache_usable(false)) return false;
  auto found = cache().objects.find(object);
  if (found == cache().objects.end() || !found->second.whole || found->second.class_id != class_id) return false;
  *values = std::move(found->second.values);
  found->second.values.clear();
  found->second.whole = false;
  return true;
}

const StoreReadCache::Object *store_cache_object(tag_t object) {
  if (!cache_usable(false)) return nullptr;
  auto found = cache().objects.find(object);
  return found != cache().objects.end() ? &found->second : nullptr;
}

bool store_cache_may_keep() { return cache_usable(true); }

void store_cache_note_large(tag_t object) {
  std::unordered_set<tag_t> &large = cache().large;
  if (large.size() >= STORE_CACHE_MAX_OBJECTS) large.clear();
  large.insert(object);
}

bool store_cache_is_large(tag_t object) { return cache().large.count(object) != 0; }

void store_cache_keep_values(tag_t object, tag_t attr_id, const StoreValues &values) {
  if (!cache_usable(true)) return;
  auto found = cache().objects.find(object);
  if (found != cache().objects.end()) found->second.values[attr_id] = values;
}

void store_cache_keep_text(tag_t object, tag_t attr_id, std::string_view text) {
  if (!cache_usable(true)) return;
  auto found = cache().objects.find(object);
  if (found == cache().objects.end()) return;
  StoreValues &values = found->second.values[attr_id];
  values.resize(1);
  StoreValue &held = values[0];
  held.is_null = false;
  held.number = 0;
  held.real = 0;
  held.text.assign(text);
}

bool store_cache_classes_empty(const std::vector<tag_t> &classes) {
  if (!cache_usable(false)) return false;
  StoreReadCache &c = cache();
  for (tag_t class_id : classes) {
    auto known = c.class_holds_objects.find(class_id);
    if (known != c.class_holds_objects.end()) {
      if (known->second) return false;
      continue;
    }
    /* what a probe finds is kept only where a query result would be */
    if (!cache_usable(true)) return false;
    StoreStatement probe("SELECT 1 FROM objects WHERE class = ? LIMIT 1");
    if (!probe.ok()) return false;
    probe.bind(1, (int64_t)class_id);
    int step = probe.step();
    if (step != SQLITE_ROW && step != SQLITE_DONE) return false;
    c.class_holds_objects[class_id] = step == SQLITE_ROW;
    if (step == SQLITE_ROW) return false;
  }
  return true;
}

void store_cache_note_stored(tag_t class_id) { cache().class_holds_objects[class_id] = true; }

/* True when a change counted in the map for one of the keys came after
** the count `at`. */
static bool changed_after(const std::unordered_map<tag_t, uint64_t> &changed_at, const std::vector<tag_t> &keys,
                          uint64_t at) {
  for (tag_t key : keys) {
    auto changed = changed_at.find(key);
    if (changed != changed_at.end() && changed->second > at) return true;
  }
  return false;
}

bool store_cache_query(std::string_view key, tag_t class_id, std::vector<tag_t> *found) {
  if (!cache_usable(false)) return false;
  StoreReadCache &c = cache();
  auto entry = c.queries.find(key);
  if (entry == c.queries.end() || entry->second.class_id != class_id) return false;
  const StoreReadCache::Query &query = entry->second;
  if (changed_after(c.class_members_changed_at, store_class_and_descendants(class_id), query.filled_at) ||
      changed_after(c.attr_changed_at, query.attrs, query.filled_at)) {
    c.queries.erase(entry);
    return false;
  }
  *found = query.found;
  return true;
}

void store_cache_keep_query(std::string_view key, tag_t class_id, const std::vector<StoreCondition> &conditions,
                            const std::vector<tag_t> &found) {
  if (!cache_usable(true)) return;
  StoreReadCache &c = cache();
  auto entry = c.queries.find(key);
  if (entry == c.queries.end()) {
    if (c.queries.size() >= STORE_CACHE_MAX_QUERIES) c.queries.clear();
    entry = c.queries.emplace(std::string(key), StoreReadCache::Query()).first;
  }
  StoreReadCache::Query &query = entry->second;
  query.class_id = class_id;
  query.filled_at = c.changes;
  query.attrs.clear();
  for (const StoreCondition &condition : conditions)
    if (condition.kind != StoreCondition::IN_IDS) query.attrs.push_back(condition.attr);
  query.found = found;
}
