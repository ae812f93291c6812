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
**    a save of a new object drops the queries on its class or an ancestor
**    whose conditions it may meet, its values compared as the query's
**    statement compares them (a condition that cannot be told so counts as
**    met), and a delete drops the queries whose result holds the object:
**    a kept result not yet staled holds exactly what its query finds, so
**    that an object it does not hold does not meet the query;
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
  c.queries_by_class.clear();
  c.added_to.clear();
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

typedef StoreReadCache::KeptQuery KeptQuery;

/* A new object's values of one attribute are looked up among the kept
** queries only up to this many; with more, every query selected by the
** attribute is a candidate. */
#define STORE_CACHE_VALUES_LOOKED_UP 16
/* A deleted object is looked for in the results of at most this many kept
** queries on its class and ancestors; with more, all queries on them are
** staled as by a change of the class. */
#define STORE_CACHE_RESULTS_SEARCHED 64

/* True when SQLite's comparison of a condition's value with a row's value
** is told here from the value alone: not a null, a real number or a text
** holding a zero byte (where the collation without letter case stops). */
static bool comparable(int type, const StoreValue &value) {
  if (value.is_null || type == POM_double) return false;
  return type != POM_string || value.text.find('\0') == std::string::npos;
}

/* The key of an attribute's value in a class's by_value: a hash of the
** attribute and the value, a text's ASCII letters in lower case, so that
** an equality with or without letter case is found by it. */
static uint64_t value_key(tag_t attr, int type, const StoreValue &value) {
  uint64_t hash = ((uint64_t)(uint32_t)attr * 0x9E3779B97F4A7C15ull) ^ (type == POM_string ? 0x74 : 0x6e);
  if (type != POM_string) return (hash ^ (uint64_t)value.number) * 0x100000001B3ull;
  for (char c : value.text) {
    unsigned char byte = (unsigned char)c;
    if (byte >= 'A' && byte <= 'Z') byte = (unsigned char)(byte - 'A' + 'a');
    hash = (hash ^ byte) * 0x100000001B3ull;
  }
  return hash;
}

/* The equality of a query that a value can be looked up by: the first one
** on an attribute of value rows whose value is comparable; null when there
** is none. */
static const StoreCondition *selecting_condition(const std::vector<StoreCondition> &conditions) {
  for (const StoreCondition &condition : conditions) {
    if (condition.kind != StoreCondition::ATTR_EQUALS && condition.kind != StoreCondition::ATTR_EQUALS_NOCASE) continue;
    const StoreAttr *attr = store_attr(condition.attr);
    if (attr != nullptr && attr->column < 0 && comparable(attr->type, condition.value)) return &condition;
  }
  return nullptr;
}

/* Removes one query from a list, whose order does not matter. */
static void drop_key(std::vector<KeptQuery *> &keys, KeptQuery *key) {
  auto at = std::find(keys.begin(), keys.end(), key);
  if (at == keys.end()) return;
  *at = keys.back();
  keys.pop_back();
}

/* Lists a kept query under its class, by the value of its selecting
** condition (add), or removes it from there (!add). */
static void index_query(StoreReadCache &c, KeptQuery *key, const StoreReadCache::Query &query, bool add) {
  StoreReadCache::ClassQueries &on_class = c.queries_by_class[query.class_id];
  if (add)
    on_class.count++;
  else
    on_class.count--;
  const StoreCondition *selecting = selecting_condition(query.conditions);
  if (selecting == nullptr) {
    if (add)
      on_class.unselected.push_back(key);
    else
      drop_key(on_class.unselected, key);
    return;
  }
  uint64_t by = value_key(selecting->attr, store_attr(selecting->attr)->type, selecting->value);
  auto attr = std::find_if(on_class.attrs.begin(), on_class.attrs.end(),
                           [&](const std::pair<tag_t, size_t> &entry) { return entry.first == selecting->attr; });
  if (add) {
    on_class.by_value[by].push_back(key);
    if (attr == on_class.attrs.end())
      on_class.attrs.emplace_back(selecting->attr, 1);
    else
      attr->second++;
    return;
  }
  auto bucket = on_class.by_value.find(by);
  if (bucket != on_class.by_value.end()) {
    drop_key(bucket->second, key);
    if (bucket->second.empty()) on_class.by_value.erase(bucket);
  }
  if (attr != on_class.attrs.end() && --attr->second == 0) {
    *attr = on_class.attrs.back();
    on_class.attrs.pop_back();
  }
}

/* Erases a kept query, and it from the lists of its class and of the
** queries a new object was added to. */
static void erase_query(StoreReadCache &c, KeptQuery *entry) {
  index_query(c, entry, entry->second, false);
  c.added_to.erase(std::remove(c.added_to.begin(), c.added_to.end(), entry), c.added_to.end());
  auto at = c.queries.find(entry->first);
  if (at != c.queries.end()) c.queries.erase(at);
}

/* Erases the kept queries, each once; the list is taken over (it may be
** the cache's own). */
static void erase_queries(StoreReadCache &c, std::vector<KeptQuery *> &entries) {
  static std::vector<KeptQuery *> erasing;
  erasing.swap(entries);
  entries.clear();
  std::sort(erasing.begin(), erasing.end());
  erasing.erase(std::unique(erasing.begin(), erasing.end()), erasing.end());
  for (KeptQuery *entry : erasing) erase_query(c, entry);
  erasing.clear();
}

/* True when the two texts are equal as SQLite's NOCASE collation compares
** them: letter case of ASCII letters only. */
static bool same_text_nocase(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x >= 'A' && x <= 'Z') x = (unsigned char)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (unsigned char)(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

/* Whether a value row holding the value meets an equality condition as the
** query's statement compares them: texts exactly or without ASCII letter
** case, other kinds as numbers; a null row meets none. -1 when that cannot
** be told here (a value not comparable). */
static int row_meets(const StoreCondition &condition, int type, const StoreValue &value) {
  if (value.is_null) return 0;
  if (!comparable(type, value) || !comparable(type, condition.value)) return -1;
  if (type != POM_string) return value.number == condition.value.number;
  if (condition.kind == StoreCondition::ATTR_EQUALS) return value.text == condition.value.text;
  return same_text_nocase(value.text, condition.value.text);
}

/* The attribute among those an object is stored with; null when it has no
** rows. */
static const StoreStoredAttr *stored_attr(const std::vector<StoreStoredAttr> &attrs, tag_t attr_id) {
  for (const StoreStoredAttr &stored : attrs)
    if (stored.attr->id == attr_id) return &stored;
  return nullptr;
}

/* What an object stored with some attributes (the others without rows) is
** to a query's conditions. */
enum Meeting { FAILS, MAY_MEET, MEETS };

/* Whether an object stored with the attributes certainly fails one of the
** query's conditions, certainly meets them all, or may meet them: a like
** pattern, a null value asked, an attribute a column of the object's row
** holds, a value not comparable or a single attribute holding more than
** one value (compared at its first position only, as a condition that does
** not drive the query reads it) are not told here. */
static Meeting meeting(const StoreReadCache::Query &query, tag_t object, const std::vector<StoreStoredAttr> &attrs) {
  Meeting result = MEETS;
  for (const StoreCondition &condition : query.conditions) {
    if (condition.kind == StoreCondition::IN_IDS) {
      if (std::find(condition.ids.begin(), condition.ids.end(), object) == condition.ids.end()) return FAILS;
      continue;
    }
    const StoreAttr *attr = store_attr(condition.attr);
    if (attr == nullptr || attr->column >= 0 || condition.kind == StoreCondition::ATTR_LIKE ||
        condition.value.is_null) {
      result = MAY_MEET;
      continue;
    }
    const StoreStoredAttr *stored = stored_attr(attrs, attr->id);
    if (stored == nullptr) return FAILS; /* no row to compare */
    int meets = 0;
    if (stored->stamped != nullptr) {
      meets = row_meets(condition, attr->type, *stored->stamped);
    } else {
      for (const StoreValue &value : *stored->values) {
        int row = row_meets(condition, attr->type, value);
        if (row != 0) meets = meets == 1 ? 1 : row;
      }
      if (meets == 1 && attr->length == 1 && stored->values->size() != 1) meets = -1;
    }
    if (meets == 0) return FAILS;
    if (meets < 0) result = MAY_MEET;
  }
  return result;
}

/* Adds to *candidates the keys of the kept queries on the class that an
** object stored with the attributes may meet: those without a selecting
** value, and those whose selecting value the object holds (without regard
** to ASCII letter case); all of those selected by an attribute holding
** many values, or a text not comparable. */
static void queries_new_object_may_meet(const StoreReadCache::ClassQueries &on_class,
                                        const std::vector<StoreStoredAttr> &attrs,
                                        std::vector<KeptQuery *> *candidates) {
  candidates->insert(candidates->end(), on_class.unselected.begin(), on_class.unselected.end());
  for (const std::pair<tag_t, size_t> &selecting : on_class.attrs) {
    const StoreStoredAttr *stored = stored_attr(attrs, selecting.first);
    if (stored == nullptr) continue; /* no row: none of these is met */
    int type = stored->attr->type;
    size_t count = stored->stamped != nullptr ? 1 : stored->values->size();
    bool all = count > STORE_CACHE_VALUES_LOOKED_UP;
    for (size_t i = 0; i < count && !all; i++) {
      const StoreValue &value = stored->stamped != nullptr ? *stored->stamped : (*stored->values)[i];
      if (value.is_null) continue; /* meets no equality */
      if (!comparable(type, value)) {
        all = true;
        break;
      }
      auto bucket = on_class.by_value.find(value_key(selecting.first, type, value));
      if (bucket != on_class.by_value.end())
        candidates->insert(candidates->end(), bucket->second.begin(), bucket->second.end());
    }
    if (all)
      for (const auto &bucket : on_class.by_value)
        candidates->insert(candidates->end(), bucket.second.begin(), bucket.second.end());
  }
}

bool store_cache_keeps_queries_on(tag_t class_id) {
  StoreReadCache &c = cache();
  for (tag_t cls : store_class_and_ancestors(class_id)) {
    auto on_class = c.queries_by_class.find(cls);
    if (on_class != c.queries_by_class.end() && on_class->second.count != 0) return true;
  }
  return false;
}

void store_cache_note_new(tag_t object, tag_t class_id, const std::vector<StoreStoredAttr> &attrs) {
  StoreReadCache &c = cache();
  store_note_objects_gone();
  c.objects.erase(object);
  c.class_changed_at[class_id] = ++c.changes;
  static std::vector<KeptQuery *> candidates, stale;
  candidates.clear();
  stale.clear();
  for (tag_t cls : store_class_and_ancestors(class_id)) {
    auto on_class = c.queries_by_class.find(cls);
    if (on_class != c.queries_by_class.end()) queries_new_object_may_meet(on_class->second, attrs, &candidates);
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (KeptQuery *entry : candidates) {
    Meeting meets = meeting(entry->second, object, attrs);
    std::vector<tag_t> &found = entry->second.found;
    if (meets == MAY_MEET || (meets == MEETS && !std::is_sorted(found.begin(), found.end()))) {
      stale.push_back(entry);
    } else if (meets == MEETS) {
      /* found in the order of the tags, as the query hands them out */
      auto at = std::lower_bound(found.begin(), found.end(), object);
      if (at == found.end() || *at != object) found.insert(at, object);
      c.added_to.push_back(entry);
    }
  }
  erase_queries(c, stale);
}

void store_cache_new_saved(bool done) {
  StoreReadCache &c = cache();
  if (!done) erase_queries(c, c.added_to);
  c.added_to.clear();
}

void store_cache_note_deleted(tag_t object, tag_t class_id) {
  StoreReadCache &c = cache();
  size_t on_chain = 0;
  for (tag_t cls : store_class_and_ancestors(class_id)) {
    auto on_class = c.queries_by_class.find(cls);
    if (on_class != c.queries_by_class.end()) on_chain += on_class->second.count;
  }
  if (on_chain > STORE_CACHE_RESULTS_SEARCHED) {
    store_cache_note_change(object, class_id);
    return;
  }
  store_note_objects_gone();
  c.objects.erase(object);
  c.class_changed_at[class_id] = ++c.changes;
  static std::vector<KeptQuery *> stale;
  stale.clear();
  auto search = [&](KeptQuery *entry) {
    const std::vector<tag_t> &found = entry->second.found;
    if (std::find(found.begin(), found.end(), object) != found.end()) stale.push_back(entry);
  };
  for (tag_t cls : store_class_and_ancestors(class_id)) {
    auto on_class = c.queries_by_class.find(cls);
    if (on_class == c.queries_by_class.end()) continue;
    for (KeptQuery *entry : on_class->second.unselected) search(entry);
    for (const auto &bucket : on_class->second.by_value)
      for (KeptQuery *entry : bucket.second) search(entry);
  }
  erase_queries(c, stale);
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
    erase_query(c, &*entry);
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
  if (entry != c.queries.end() && entry->second.class_id != class_id) {
    erase_query(c, &*entry);
    entry = c.queries.end();
  }
  if (entry == c.queries.end()) {
    if (c.queries.size() >= STORE_CACHE_MAX_QUERIES) {
      c.queries.clear();
      c.queries_by_class.clear();
      c.added_to.clear();
    }
    entry = c.queries.emplace(std::string(key), StoreReadCache::Query()).first;
    entry->second.class_id = class_id;
  } else {
    index_query(c, &*entry, entry->second, false);
  }
  StoreReadCache::Query &query = entry->second;
  query.filled_at = c.changes;
  query.attrs.clear();
  for (const StoreCondition &condition : conditions)
    if (condition.kind != StoreCondition::IN_IDS) query.attrs.push_back(condition.attr);
  query.conditions = conditions;
  query.found = found;
  index_query(c, &*entry, query, true);
}
