/*
** State shared by the store's own source files; nothing outside
** velmora/src/store includes this.
*/
#ifndef VELMORA_STORE_INTERNAL_H
#define VELMORA_STORE_INTERNAL_H

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/store.h"

/* What a list attribute set since the load changed of what the store
** holds, so that a save writes and checks only the positions that changed:
** a list that only grew at its end costs the rows appended, and a list
** that only lost entries costs the rows removed (the rows after each move
** down one place), not the whole list again. */
struct StoreListEdit {
  size_t stored = 0;         /* values the store held at the load */
  std::vector<bool> differs; /* positions below stored whose value may differ from the store's */
  size_t lowest = SIZE_MAX;  /* the first position marked in differs */
  /* While nothing else changed: the positions removed, each counted in
  ** the list as it was when that entry went. */
  std::vector<size_t> removed;
};

/* The values of an object's attributes by attribute tag, held in one
** vector sorted by tag: an object has a few dozen attributes with rows at
** most, read from the store in tag order, so that a look-up is a short
** binary search and reading an object whole appends, where a hash map
** would hash every tag and allocate a node for each attribute. Takes the
** calls of a map that the store makes; a reference to an entry's values
** holds until the next entry is added or erased. */
struct StoreAttrValues {
  typedef std::pair<tag_t, StoreValues> Entry;
  typedef std::vector<Entry>::iterator iterator;
  typedef std::vector<Entry>::const_iterator const_iterator;
  std::vector<Entry> entries;

  iterator begin() { return entries.begin(); }
  iterator end() { return entries.end(); }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }
  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  void clear() { entries.clear(); }
  void reserve(size_t n) { entries.reserve(n); }
  /* The first entry whose tag is not below attr_id. */
  iterator place_of(tag_t attr_id) {
    if (entries.empty() || entries.back().first < attr_id) return entries.end();
    return std::lower_bound(entries.begin(), entries.end(), attr_id,
                            [](const Entry &entry, tag_t attr) { return entry.first < attr; });
  }
  const_iterator place_of(tag_t attr_id) const { return const_cast<StoreAttrValues *>(this)->place_of(attr_id); }
  iterator find(tag_t attr_id) {
    iterator at = place_of(attr_id);
    return at != entries.end() && at->first == attr_id ? at : entries.end();
  }
  const_iterator find(tag_t attr_id) const { return const_cast<StoreAttrValues *>(this)->find(attr_id); }
  size_t count(tag_t attr_id) const { return find(attr_id) != end() ? 1 : 0; }
  /* The entry of the attribute, made empty when there is none. */
  StoreValues &operator[](tag_t attr_id) {
    iterator at = place_of(attr_id);
    if (at == entries.end() || at->first != attr_id) at = entries.emplace(at, attr_id, StoreValues());
    return at->second;
  }
  /* The entry of the attribute, which must be there. */
  StoreValues &at(tag_t attr_id) {
    iterator found = find(attr_id);
    if (found == entries.end()) throw std::out_of_range("StoreAttrValues::at");
    return found->second;
  }
  const StoreValues &at(tag_t attr_id) const { return const_cast<StoreAttrValues *>(this)->at(attr_id); }
  /* Adds the entry unless the attribute has one. */
  void emplace(tag_t attr_id, StoreValues values) {
    iterator at = place_of(attr_id);
    if (at == entries.end() || at->first != attr_id) entries.emplace(at, attr_id, std::move(values));
  }
  size_t erase(tag_t attr_id) {
    iterator found = find(attr_id);
    if (found == entries.end()) return 0;
    entries.erase(found);
    return 1;
  }
};

/* How often each value of a list of numbers (references, integers, dates)
** is held, so that asking whether the list holds a value is no scan. */
typedef std::unordered_map<int64_t, size_t> StoreValueCounts;

/* A session's loaded copy of one object. */
struct LoadedObject {
  tag_t class_id = NULLTAG;
  tag_t loaded_as = NULLTAG;
  bool is_new = false;
  bool locked = false;
  /* The values read from the store or set; an attribute of the class that
  ** is not here is null (one null value, or an empty list). */
  StoreAttrValues values;
  std::vector<tag_t> changed; /* attributes set since the load, each once */
  /* The edits of the list attributes among them; one is used by a save only
  ** while the copy still holds what the store holds (synced_at), else the
  ** attribute is written whole. */
  std::unordered_map<tag_t, StoreListEdit> edits;
  /* What a stored object's single attributes among them held before their
  ** first set since the load or the last save, so that a save in step with
  ** the store leaves out an attribute set back to the value it has. */
  StoreAttrValues before;
  /* The counts of list attributes asked whether they hold a value, made at
  ** the first question and kept with every change of the list. */
  std::unordered_map<tag_t, StoreValueCounts> counts;
  /* The read cache's generation when the copy was read or saved whole; the
  ** copy holds what the store holds while the generation stands and the
  ** copy has no unsaved change (0: not known). */
  uint64_t synced_at = 0;
};

/* Hashes names for maps that are searched with a string_view, so that a
** lookup by a C string builds no std::string. */
struct StoreNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};
typedef std::unordered_map<std::string, tag_t, StoreNameHash, std::equal_to<>> StoreNameMap;

/* Hashes the text of a statement from its length and 32 of its bytes
** spread over it, not from every byte: a query's text runs to hundreds of
** bytes and is looked up on every run, and texts that share a hash are
** still told apart by comparing them whole. */
struct StoreSqlHash {
  using is_transparent = void;
  size_t operator()(std::string_view sql) const {
    size_t hash = sql.size() * 0x9E3779B97F4A7C15ull;
    size_t step = sql.size() / 32 + 1;
    for (size_t at = sql.size(); at > 0;) {
      at = at > step ? at - step : 0;
      hash = (hash ^ (unsigned char)sql[at]) * 0x100000001B3ull;
    }
    return hash;
  }
};

/* Hashes the bytes of a key the store built (a query's key or shape) eight
** at a time: such keys hold numbers as raw bytes, run to a few dozen bytes
** and are hashed several times per query, where a byte-wise library hash
** costs more than the look-up it serves. Keys that share a hash are still
** told apart by comparing them whole. */
struct StoreKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const {
    uint64_t hash = key.size() * 0x9E3779B97F4A7C15ull;
    size_t at = 0;
    for (; at + 8 <= key.size(); at += 8) {
      uint64_t word;
      std::memcpy(&word, key.data() + at, sizeof word);
      hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
      hash ^= hash >> 29;
    }
    for (; at < key.size(); at++) hash = (hash ^ (unsigned char)key[at]) * 0x100000001B3ull;
    return hash ^ (hash >> 32);
  }
};

/* The attributes a save stamps, when the class has them. In a store of
** version 5 and later each is a column of the object's row, named as the
** attribute (kStoreStampNames), instead of a value row: a new object
** writes one row where it wrote six. */
enum StoreStampAttr {
  STAMP_LAST_MOD_DATE,
  STAMP_LAST_MOD_USER,
  STAMP_CREATION_DATE,
  STAMP_OWNING_USER,
  STAMP_OWNING_GROUP,
  STAMP_ATTRS
};

/* The names of the stamp attributes, and of their columns, in the order
** of StoreStampAttr. */
extern const char *const kStoreStampNames[STAMP_ATTRS];

/* What lookups by attribute name need of a class, worked out once. */
struct StoreClassLayout {
  std::vector<tag_t> all_attrs;         /* inherited ones first */
  StoreNameMap attr_by_name;            /* the nearest class's attribute of a name */
  tag_t stamp_attrs[STAMP_ATTRS] = {};  /* NULLTAG where the class has none */
  tag_t column_attrs[STAMP_ATTRS] = {}; /* the attribute each column holds; NULLTAG: none */
};

/* The class's attribute that a save stamps (StoreStampAttr); NULLTAG when
** it has none. */
tag_t store_stamp_attr(tag_t class_id, int stamp);
/* The class's attribute whose value the column of the object's row holds
** (StoreStampAttr); NULLTAG when none does. */
tag_t store_column_attr(tag_t class_id, int column);
/* The first version of the table layout that keeps the stamps in columns
** of the objects' rows. */
#define STORE_STAMP_COLUMNS_VERSION 5
/* True when the open store keeps the stamps in columns of the objects' rows. */
inline bool store_has_stamp_columns();

/* What the session read of stored objects and queries, kept for reuse
** (store_cache.cpp). An entry is used only while it still says what the
** store holds: a change this session writes drops what it touches, a
** rollback drops everything, and so does a commit of any other session
** (SQLite's data version, checked once per transaction, else per use). */
struct StoreReadCache {
  struct Object {
    tag_t class_id = NULLTAG;
    StoreAttrValues values; /* attributes read so far */
    /* values holds the whole object (read whole, or a loaded copy in step
    ** with the store, kept when it was unloaded): an attribute not in it
    ** has no rows */
    bool whole = false;
  };
  struct Query {
    tag_t class_id = NULLTAG;
    uint64_t filled_at = 0; /* change count when the result was read */
    std::vector<tag_t> attrs; /* the attributes its conditions compare */
    std::vector<tag_t> found;
  };
  std::unordered_map<tag_t, Object> objects;
  /* by key (store_query.cpp), looked up with the key where it was built */
  std::unordered_map<std::string, Query, StoreKeyHash, std::equal_to<>> queries;
  /* Objects found to have too many rows to be read whole: a hint only,
  ** kept through changes and drops (an object seldom shrinks), so that an
  ** object changed on every line is not read in part again each time. */
  std::unordered_set<tag_t> large;
  /* Counts the changes this session makes; the count of the last change of
  ** objects of each class. */
  uint64_t changes = 0;
  /* Moves whenever everything is dropped: what was read before it may no
  ** longer be what the store holds. */
  uint64_t generation = 1;
  uint64_t forgotten_at = 0; /* the change count when everything was dropped */
  std::unordered_map<tag_t, uint64_t> class_changed_at;
  /* The count of the last change of each class that may have changed which
  ** objects a query on it finds whatever it compares (an object stored,
  ** deleted or written some other way than by a save or put of its
  ** values), and of the last save or put that wrote each attribute of an
  ** object stored before: a query stands while neither moved past its filling for its
  ** classes and the attributes it compares. */
  std::unordered_map<tag_t, uint64_t> class_members_changed_at;
  std::unordered_map<tag_t, uint64_t> attr_changed_at;
  /* Whether the store holds objects of a class (that class alone), as a
  ** probe found or a stored object showed since everything was dropped: a
  ** query on classes that hold none is answered without reading. Only a
  ** probe says false, and storing an object of the class makes it true. */
  std::unordered_map<tag_t, bool> class_holds_objects;
  /* SQLite's data version of the connection when last checked, and whether
  ** it was checked inside the open transaction (no other session commits
  ** while this one holds the write lock). */
  int64_t data_version = -1;
  bool checked_in_transaction = false;
};

/* The numbers bound to a query statement (store_query.cpp) when it last
** ran. SQLite keeps a statement's bindings through its reset, so a run
** binds only the numbers that differ: the attributes and classes of a
** query seldom do. Kept per statement, since queries of several shapes may
** have the same text, and forgotten with the statements when the store
** closes. */
struct StoreBoundNumbers {
  std::vector<int64_t> numbers;   /* by placeholder, where number_bound says so */
  std::vector<char> number_bound;
};

/* The statement built for a shape of query: its SQL text, and the numbers
** bound to the statement made from it. */
struct StoreQueryText {
  std::string sql;
  sqlite3_stmt *stmt = nullptr; /* the statement `bound` is of */
  StoreBoundNumbers *bound = nullptr;
};

struct StoreState {
  sqlite3 *db = nullptr;
  std::string path;
  std::string session_id; /* owner text of this session's locks */
  std::unordered_map<std::string, sqlite3_stmt *, StoreSqlHash, std::equal_to<>> statements;
  /* The statement of each shape of query built so far (store_query.cpp),
  ** looked up with the shape where it was built. */
  std::unordered_map<std::string, StoreQueryText, StoreKeyHash, std::equal_to<>> query_sql;
  std::unordered_map<sqlite3_stmt *, StoreBoundNumbers> bound_numbers;
  /* The version of the open store's table layout (store_db.cpp). */
  int64_t layout_version = 0;
  /* schema, loaded from the database at open */
  std::map<tag_t, StoreClass> classes;
  std::map<tag_t, StoreAttr> attrs;
  StoreNameMap class_by_key; /* lower-case name */
  /* each class and its descendants, filled as queries ask for them, and
  ** each class's layout, filled as lookups ask for them; both emptied
  ** whenever the schema changes */
  std::unordered_map<tag_t, std::vector<tag_t>> descendants;
  std::unordered_map<tag_t, StoreClassLayout> layouts;
  /* the classes and attributes by tag, for the low tags the schema hands
  ** out: filled as lookups find them (the maps' entries stay where they
  ** are until the schema is forgotten), emptied with the schema */
  std::vector<const StoreClass *> class_index;
  std::vector<const StoreAttr *> attr_index;
  /* tags reserved for this session: next to hand out, end of the block */
  tag_t next_tag = NULLTAG;
  tag_t tag_block_end = NULLTAG;
  /* The block was reserved inside a transaction not yet committed: a
  ** rollback would give it back to the store while this session uses it. */
  bool tag_block_uncommitted = false;
  /* A data line's transaction is open (store_begin_line). */
  bool line_open = false;
  /* The open line has begun to write (store_begin_write ran within it):
  ** it changes what it reads, so an object it asks several things of is
  ** read whole (find_values in store_objects.cpp), as in a line of a batch
  ** whose write transaction is open. */
  bool line_wrote = false;
  /* The open line's savepoint inside the batch is open. It opens at the
  ** line's first change that neither deleting rows nor writing back the
  ** rows it replaced could undo; until then the line only added rows or
  ** replaced single values, listed below, and a failed line deletes and
  ** writes them back:
  ** a line that only adds (new objects, the most common line of a batch)
  ** pays no savepoint, which copies every page it changes. */
  bool line_savepoint = false;
  /* What the open line added before its savepoint opened: new objects,
  ** and attributes without a row given to stored objects. */
  std::vector<tag_t> line_added_objects;
  std::vector<std::pair<tag_t, tag_t>> line_added_attrs;
  /* What the open line replaced before its savepoint opened: rows of single
  ** attributes of stored objects as the store held them (a null value: no
  ** row), in the order replaced. A failed line writes them back, the last
  ** first, so that an update line (values replaced, the most common line
  ** of an update run) pays no savepoint either. */
  struct ReplacedRow {
    tag_t object;
    tag_t attr;
    StoreValue value;
  };
  std::vector<ReplacedRow> line_replaced;
  /* A change inside the open line failed and could not be undone on its
  ** own, or SQLite ended the line's transaction after an error: the line's
  ** end rolls back all of it and fails. */
  bool line_failed = false;
  /* SQLite found a damaged page during the session: no line begins or
  ** commits any more, and the session's end writes nothing. */
  bool damaged = false;
  /* A batch's transaction is open (store_begin_batch): each data line is
  ** a savepoint inside it, and the batch's commit stores them together. */
  bool batch_open = false;
  /* The write transaction of the batch, or of the line outside a batch, is
  ** open (BEGIN IMMEDIATE): it opens at the first write, not before. */
  bool write_open = false;
  /* When the write lock of that transaction was taken (steady clock, ms). */
  int64_t write_since_ms = 0;
  /* The write transactions begun so far: the one that is open is the last. */
  uint64_t write_transactions = 0;
  /* Whether the lock table holds no row (lock_table_empty), as read in
  ** the write transaction numbered lock_rows_read_in while the read
  ** cache's generation was lock_rows_generation, and kept since by this
  ** session's own writes (store_note_lock_rows_written). */
  uint64_t lock_rows_read_in = 0;
  uint64_t lock_rows_generation = 0;
  bool lock_table_empty = false;
  /* Rows the connection changed that are not the session's data: lock
  ** rows and the tag counter, and rows a failed write or a roll back to a
  ** mark undid again (store_data_rows_written). */
  int64_t rows_not_data = 0;
  /* The open line (or batch) has written nothing yet and reads in a read
  ** transaction, which the first write ends before taking the write lock. */
  bool read_open = false;
  /* session view */
  std::unordered_map<tag_t, LoadedObject> loaded;
  /* Tags created this session that may still be unsaved, by class: a
  ** superset of the new objects among the loaded ones, pruned as it is
  ** read and at the end of every data line, so that asking for the unsaved
  ** objects of a class costs what is unsaved of that class, not what is
  ** loaded, and a long run does not keep a tag of every object it made. */
  std::map<tag_t, std::set<tag_t>> maybe_new;
  /* Objects this session holds locked without their lock rows: new ones
  ** that a save inside the open line stored, and stored ones locked inside
  ** the line's write transaction where no row was. No other session sees a
  ** row before the line is stored, so a lock released within the line
  ** never needs one. The rows of those still held are written at the
  ** line's end, and before a mark point is placed. */
  std::set<tag_t> unwritten_locks;
  /* Set once a row written straight to the store (not by a save) referred
  ** to an object not yet saved; until then no stored row refers to one,
  ** and a query for such a reference is answered without reading. */
  bool stored_unsaved_reference = false;
  std::unordered_map<tag_t, tag_t> runtime; /* runtime object -> class */
  /* Moves whenever an object may have stopped being what store_class_of
  ** found it to be: a loaded copy or a runtime object dropped, an object
  ** written or deleted, the read cache emptied (store_note_objects_gone). */
  uint64_t objects_gone_at = 1;
  StoreSession session;
  StoreReadCache cache;
};

/* The one state of the store in this process (store_db.cpp); asked
** hundreds of times per data line, so the look-up is inline. */
extern StoreState g_store_state;
inline StoreState &store_state() { return g_store_state; }
inline bool store_has_stamp_columns() { return g_store_state.layout_version >= STORE_STAMP_COLUMNS_VERSION; }
/* True when the read cache was checked against other sessions' commits
** within the transaction that is open: what it holds stands without
** another check (the quick answer of store_cache_in_sync and the like). */
inline bool store_cache_checked_now() {
  const StoreState &st = g_store_state;
  return st.cache.checked_in_transaction && st.db != nullptr && sqlite3_get_autocommit(st.db) == 0;
}
/* Every place that drops a loaded copy or a runtime object, writes or
** deletes an object or empties the read cache calls this, so that no class
** store_class_of remembers outlives the object it was found for. */
inline void store_note_objects_gone() { ++g_store_state.objects_gone_at; }

/* The tables of objects and their values, with their indexes, as version 4
** made them, each stamp a value row: the bench builds its raw reference
** with them, a yardstick that stays as it is. */
extern const char *const kStoreObjectTablesSql;

/* A cached prepared statement, reset and cleared of bindings when the
** holder goes out of scope (left bound when keep_bindings is set: a query
** statement whose bindings are kept track of, StoreQueryText, or one whose
** parameters are all numbers, each bound again before every run). */
struct StoreStatement {
  sqlite3_stmt *stmt = nullptr;
  bool keep_bindings = false;
  explicit StoreStatement(const char *sql);
  ~StoreStatement();
  StoreStatement(const StoreStatement &) = delete;
  StoreStatement &operator=(const StoreStatement &) = delete;
  bool ok() const { return stmt != nullptr; }
  void bind(int index, int64_t value);
  void bind(int index, const std::string &text);
  void bind_value(int index, const StoreValue &value, int type);
  /* The same, for a value that stays as it is until the holder goes out
  ** of scope: a text is read where it is, not copied. */
  void bind_kept_value(int index, const StoreValue &value, int type);
  /* SQLITE_ROW, SQLITE_DONE or an error code */
  int step();
};

/* Forgets which statement each text's address named last: a text the
** store kept is about to go, or the statements are finalized. */
void store_forget_recent_statements();

/* Inside an open line, 0 while its transaction stands; when SQLite has
** ended it after an error, marks the line failed and gives VM_store_error,
** so that no later change of the line is committed on its own. */
int store_line_check();
/* Every write of the store calls this first: inside a line or a batch that
** has not written yet, it ends the line's read transaction and opens the
** write transaction (waiting for another session's write lock as a line's
** begin did), and inside a batch the line's savepoint, unless `savepoint`
** is false: a write that only adds rows or replaces single values, which
** it lists first (list_line_adds and list_line_replaced in
** store_objects.cpp), or a read that must be made under
** the write lock. 0 when the write may go on; on failure the line is
** marked failed (VM_store_busy pushed when the wait ran out). */
int store_begin_write(bool savepoint = true);
/* True when a write that only adds rows must list them: the open line
** writes in a batch and its savepoint is not open. */
bool store_line_adds_listed();
/* Deletes what the open line listed as added, after writing back what it
** listed as replaced (no transaction); 0 or VM_store_error. */
int store_erase_line_adds();
/* The open line has not written yet and holds no write lock. */
bool store_write_pending();
/* True when the attribute holds references to objects. */
inline bool store_attr_is_reference(const StoreAttr &attr) {
  return attr.type == POM_typed_reference || attr.type == POM_untyped_reference;
}
/* Marks the open line failed (see StoreState::line_failed). */
void store_fail_line();

/* Drops from the sets of once-new objects every tag that is no longer a
** new object of the session (saved, discarded or unloaded), so that they
** hold what is unsaved, not every object made since the session began. */
void store_prune_new_sets();

/* Runs SQL that takes no parameters; returns the SQLite result code. */
int store_exec(const char *sql);
/* The column a value of the type is stored in: "text", "number" or "real". */
const char *store_value_column(int type);
/* Reads a value of the type from result column index of the statement. */
StoreValue store_read_value(sqlite3_stmt *stmt, int index, int type);
/* The same into a null value in place, for a value appended to a list
** being read: no value is made and moved. */
void store_read_value_into(sqlite3_stmt *stmt, int index, int type, StoreValue *value);
/* Takes this session's modify lock on a stored object. */
int store_take_lock(tag_t object);
/* Writes the lock rows of the locks in unwritten_locks (inside the open
** line's transaction); 0 or VM_store_error. */
int store_write_held_locks();
/* After a savepoint was rolled back: drops from unwritten_locks the
** objects the store no longer holds. */
void store_drop_locks_of_unstored();
void store_release_lock(tag_t object);
/* This session wrote lock rows: the lock table is no longer known empty. */
void store_note_lock_rows_written();
void store_forget_schema();

/* The file layer of the store's connection (store_vfs.cpp), registered on
** first use; null when SQLite has no default layer to build it on. */
sqlite3_vfs *store_vfs();
/* Drops the log frames gathered and not yet written: the transaction they
** belong to has rolled back. */
void store_vfs_drop_gathered();

/* ---------- the read cache (store_cache.cpp) ---------- */

/* Drops everything the cache holds (rollbacks, schema changes, opening and
** closing). */
void store_cache_forget_all();
/* The object is about to be written, inserted or deleted: drops what the
** cache holds of it and of queries on its class. */
void store_cache_note_change(tag_t object, tag_t class_id);
/* The values of the attributes of an object that was stored before are
** about to be written (a save, a put), and nothing else of it: drops what the
** cache holds of the object and of queries that compare any of the
** attributes; other queries on its class stand. */
void store_cache_note_values_change(tag_t object, tag_t class_id, const std::vector<tag_t> &attrs);
/* A loaded copy changed, or one was made or dropped: moves the view
** version (store_view_version). */
void store_cache_note_copy_change();
/* The generation of what is read now, and whether what was read at a
** generation is still what the store holds (other sessions checked). */
/* Keeps the values of a loaded copy that holds what the store holds, as it
** is unloaded, so that loading the object again within the same view of
** the store reads nothing; also an object read whole for one of its
** attributes. */
void store_cache_keep_whole(tag_t object, tag_t class_id, StoreAttrValues &&values);
/* Moves the values of the whole object kept out of the cache into
** *values, for a loaded copy that takes them over (store_cache_keep_whole
** gives them back at its unload); false when the whole object of that
** class is not kept. */
bool store_cache_take_whole(tag_t object, tag_t class_id, StoreAttrValues *values);
/* The entry of a stored object as read before; null when none is kept. */
const StoreReadCache::Object *store_cache_object(tag_t object);
/* True when what is read now may be kept (inside a transaction). */
bool store_cache_may_keep();
/* The object has too many rows to be read whole (store_read_whole), and
** whether it was found so. */
void store_cache_note_large(tag_t object);
bool store_cache_is_large(tag_t object);
uint64_t store_cache_generation();
bool store_cache_in_sync(uint64_t generation);
/* A transaction of this session has begun. */
void store_cache_transaction_began();
/* The class of a stored object as read before; NULLTAG when not known. */
tag_t store_cache_class(tag_t object);
void store_cache_keep_class(tag_t object, tag_t class_id);
/* Keeps the values of an attribute of a stored object as read; the
** object's class must be kept first. */
void store_cache_keep_values(tag_t object, tag_t attr_id, const StoreValues &values);
/* The same for a single text attribute holding the text, which is copied
** into the entry's own value (a query compared it). */
void store_cache_keep_text(tag_t object, tag_t attr_id, std::string_view text);
/* The result of a query on the class (and its descendants) by its key (SQL
** and bound values) as read before; false when not known. */
bool store_cache_query(std::string_view key, tag_t class_id, std::vector<tag_t> *found);
/* Keeps the result of a query, asked with the conditions, under its key. */
void store_cache_keep_query(std::string_view key, tag_t class_id, const std::vector<StoreCondition> &conditions,
                            const std::vector<tag_t> &found);
/* Keeps in the read cache, after a save of the objects `saved` of which
** those in `made` were new, which of them refer to each new one through a
** single reference attribute: no other stored object can (store_query.cpp). */
void store_query_keep_new_referrers(const std::vector<tag_t> &saved, const std::vector<tag_t> &made);
/* True when the store holds no object of any of the classes; classes not
** known yet are probed (one look-up in the class index each). */
bool store_cache_classes_empty(const std::vector<tag_t> &classes);
/* An object of the class is being stored. */
void store_cache_note_stored(tag_t class_id);
int store_read_schema();
/* Checks the schema read from the store: every class named, names unique
** without letter case, parents that exist and no class among its own
** ancestors, attributes of known types on known classes. False with the
** first problem in *problem. */
bool store_check_schema(std::string *problem);

#endif
