/*
** The store's database: opening and creating the SQLite file, statements,
** transactions, the tag space and the modify locks.
*/
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>

#include "store/store_internal.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"

/* The version of the store's table layout, recorded in the file as SQLite's
** user_version. Bump it whenever the layout changes, with the step that
** brings a store of the version before to it (kUpgrades): a store of an
** older version is upgraded when opened, one of any other version is
** refused, never used as it is. */
#define STORE_SCHEMA_VERSION 5
/* The oldest version a store is still upgraded from. */
#define STORE_OLDEST_VERSION 3
/* Marks a SQLite file as an object store of this system (SQLite's
** application_id, "VlmS"), so that another program's database is told apart
** from the file header alone, before SQLite opens it. */
#define STORE_APPLICATION_ID 0x566c6d53
/* Bytes of the SQLite file header that the checks before opening read. */
#define STORE_HEADER_BYTES 100

/* The first tag handed out; small numbers are never tags, so that a count or
** an index passed by mistake is refused. */
#define STORE_FIRST_TAG 1000
/* The page size of a new store. Every level of a b-tree costs a seek a
** page read and a search within it: 2 KB pages keep the trees of a large
** store a level lower than 1 KB pages, and a save, which writes every page
** it changes whole to the log, still writes small pages (with 4 KB pages
** a new object's rows cost more in the log than the seeks gain). A store
** made with another page size keeps its own. */
#define STORE_PAGE_SIZE 2048
/* Bytes the write-ahead log may hold before it is copied into the store
** file, whatever the store's page size: each checkpoint flushes the disk
** twice. */
#define STORE_CHECKPOINT_BYTES (16 * 1024 * 1024)
/* How long a session waits for another session's write lock. */
#define STORE_BUSY_WAIT_MS 10000
/* How often a session waiting for that lock tries again. */
#define STORE_BUSY_POLL_US 1000
/* A session that held the write lock at least STORE_YIELD_AFTER_MS (a
** batch of lines) leaves it free for STORE_YIELD_MS after its commit, so
** that a session waiting for it takes it before the next batch does. */
#define STORE_YIELD_AFTER_MS 20
#define STORE_YIELD_MS 2
/* How many tags a session reserves at a time. */
#define STORE_TAG_BLOCK 256

/* The tables of objects and their values as version 3 made them; the
** upgrades below change them. */
#define STORE_OBJECT_TABLES_SQL                                                              \
  "CREATE TABLE objects(tag INTEGER PRIMARY KEY, class INTEGER NOT NULL);"                   \
  "CREATE INDEX objects_class ON objects(class, tag);"                                       \
  "CREATE TABLE vals(obj INTEGER NOT NULL, attr INTEGER NOT NULL, pos INTEGER NOT NULL,"     \
  "  number INTEGER, real REAL, text TEXT, PRIMARY KEY(obj, attr, pos)) WITHOUT ROWID;"      \
  "CREATE INDEX vals_text_nocase ON vals(attr, text COLLATE NOCASE) WHERE text IS NOT NULL;" \
  "CREATE INDEX vals_number ON vals(attr, number) WHERE number IS NOT NULL;"

/* Version 4: only the values of indexed attributes (attributes.indexed,
** copied onto each value row) are in the value indexes, since each index
** a save enters costs it a page or more of the log, and most values are
** never searched for. A value row enters only the index of its own kind:
** text values the text index (which folds letter case: a lookup with
** letter case finds the few candidates through it and compares them
** exactly), numbers, dates and references the number index, doubles none
** (nothing looks doubles up). Queries on an indexed attribute name the
** index's condition ("indexed = 1 AND text IS NOT NULL") so that the index
** is used; the mark is a column of the index as well, so that a look-up
** reads the index alone. A query on any other attribute is checked per
** object of its class.
** In two parts: the rows of an upgraded store are marked between them, so
** that each index is built once, over the rows it holds. */
#define STORE_V4_UNINDEX_SQL                                        \
  "ALTER TABLE vals ADD COLUMN indexed INTEGER NOT NULL DEFAULT 0;" \
  "DROP INDEX vals_text_nocase;"                                    \
  "DROP INDEX vals_number;"
#define STORE_V4_INDEX_SQL                                                    \
  "CREATE INDEX vals_text_nocase ON vals(attr, text COLLATE NOCASE, indexed)" \
  "  WHERE indexed = 1 AND text IS NOT NULL;"                                 \
  "CREATE INDEX vals_number ON vals(attr, number, indexed) WHERE indexed = 1 AND number IS NOT NULL;"

/* Version 5: the five stamps of every object (modification date and user,
** creation date, owning user and group) are columns of its row, named as
** their attributes, instead of value rows: a new object is one row and a
** handful of value rows where it was six more, and an update rewrites a
** row it writes anyway. The owning user and group are indexed, as their
** attributes are. Which attributes the columns hold is told by the schema
** (stamp_column_of in store_schema.cpp): a single attribute of the name
** whose values are numbers, on a class without a parent; their value rows
** move into the columns when a store is upgraded. */
#define STORE_V5_COLUMNS_SQL                              \
  "ALTER TABLE objects ADD COLUMN last_mod_date INTEGER;" \
  "ALTER TABLE objects ADD COLUMN last_mod_user INTEGER;" \
  "ALTER TABLE objects ADD COLUMN creation_date INTEGER;" \
  "ALTER TABLE objects ADD COLUMN owning_user INTEGER;"   \
  "ALTER TABLE objects ADD COLUMN owning_group INTEGER;"
#define STORE_V5_INDEX_SQL                                                                      \
  "CREATE INDEX objects_owning_user ON objects(owning_user) WHERE owning_user IS NOT NULL;" \
  "CREATE INDEX objects_owning_group ON objects(owning_group) WHERE owning_group IS NOT NULL;"
/* The attributes whose values a column holds: those of the name (string
** and double are the types 2008 and 2003), as stamp_column_of tells them. */
#define STORE_V5_COLUMN_ATTRS(name)                                                                  \
  "SELECT a.tag FROM attributes AS a JOIN classes AS c ON c.tag = a.class WHERE c.parent = 0 AND " \
  "a.length = 1 AND a.type NOT IN (2008, 2003) AND a.name " name
#define STORE_V5_MOVE_COLUMN(name) \
  name " = (SELECT v.number FROM vals AS v WHERE v.obj = objects.tag AND v.pos = 0 AND v.attr IN (" \
       STORE_V5_COLUMN_ATTRS("= '" name "'") "))"
#define STORE_V5_ROWS_SQL                                                                                      \
  "UPDATE objects SET " STORE_V5_MOVE_COLUMN("last_mod_date") "," STORE_V5_MOVE_COLUMN("last_mod_user") "," \
      STORE_V5_MOVE_COLUMN("creation_date") "," STORE_V5_MOVE_COLUMN("owning_user") ","                     \
      STORE_V5_MOVE_COLUMN("owning_group") ";"                                                               \
      "DELETE FROM vals WHERE attr IN (" STORE_V5_COLUMN_ATTRS(                                             \
          "IN ('last_mod_date', 'last_mod_user', 'creation_date', 'owning_user', 'owning_group')") ");"
static_assert(POM_string == 2008 && POM_double == 2003, "the types named in STORE_V5_COLUMN_ATTRS");

/* The layout of version 3, the first one; a new store is made with it and
** brought to the current version by every upgrade in turn, so that a new
** store and an upgraded one have the very same layout. */
static const char *kCreateSql =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE classes(tag INTEGER PRIMARY KEY, name TEXT NOT NULL,"
    "  name_key TEXT NOT NULL UNIQUE, parent INTEGER NOT NULL, runtime INTEGER NOT NULL);"
    "CREATE TABLE attributes(tag INTEGER PRIMARY KEY, class INTEGER NOT NULL,"
    "  name TEXT NOT NULL, type INTEGER NOT NULL, max_length INTEGER NOT NULL,"
    "  ref_class INTEGER NOT NULL, length INTEGER NOT NULL, indexed INTEGER NOT NULL,"
    "  UNIQUE(class, name));" STORE_OBJECT_TABLES_SQL
    "CREATE TABLE locks(obj INTEGER PRIMARY KEY, owner TEXT NOT NULL);";

/* The step from the version before to_version: its layout statements, and
** the statement that brings the stored rows along, run between the two
** parts of the layout (a new store has no rows to bring). */
struct StoreUpgrade {
  int64_t to_version;
  const char *layout_before;
  const char *rows;
  const char *layout_after;
};
static const StoreUpgrade kUpgrades[] = {
    {4, STORE_V4_UNINDEX_SQL,
     "UPDATE vals SET indexed = 1 WHERE attr IN (SELECT tag FROM attributes WHERE indexed != 0);", STORE_V4_INDEX_SQL},
    {5, STORE_V5_COLUMNS_SQL, STORE_V5_ROWS_SQL, STORE_V5_INDEX_SQL},
};

const char *const kStoreObjectTablesSql = STORE_OBJECT_TABLES_SQL STORE_V4_UNINDEX_SQL STORE_V4_INDEX_SQL;

/* The layout statements of a store of the version: the first layout and
** the upgrades up to that version, without the rows. */
static std::string layout_sql(int64_t version) {
  std::string sql = kCreateSql;
  for (const StoreUpgrade &upgrade : kUpgrades)
    if (upgrade.to_version <= version) sql += std::string(upgrade.layout_before) + upgrade.layout_after;
  return sql;
}

StoreState g_store_state;
static StoreState &g_state = g_store_state;

StoreSession &store_session() { return g_state.session; }

int store_fail(int code) { return EMH_store_error(EMH_severity_error, code); }

bool store_is_open() { return g_state.db != nullptr; }

bool store_is_damaged() { return g_state.damaged; }

std::string store_default_path() {
  const char *named = std::getenv("VELMORA_STORE");
  if (named != nullptr && *named != '\0') return named;
  return VELMORA_DEFAULT_STORE;
}

/* ---------- statements and transactions ---------- */

/* A page that SQLite finds damaged while the session works: the store can
** no longer be trusted, so the open line fails (its end rolls it back) and
** nothing more is written in this session. */
static int note_result(int rc) {
  int primary = rc & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    g_state.damaged = true;
    store_fail_line();
  }
  return rc;
}

/* The statements asked for last, by the address of their text: every text
** a statement is made from is a literal or a text the store keeps (the
** built insert and query statements), asked for hundreds of times per data
** line, and its address finds the statement without hashing and comparing
** the text. Emptied whenever a text the store kept may go or a statement
** is finalized (store_forget_recent_statements). */
#define STORE_RECENT_STATEMENTS 64
static struct {
  const char *sql;
  sqlite3_stmt *stmt;
} g_recent_statements[STORE_RECENT_STATEMENTS];

static size_t recent_slot(const char *sql) {
  return (size_t)(((uintptr_t)sql * 0x9E3779B97F4A7C15ull) >> 58) % STORE_RECENT_STATEMENTS;
}

void store_forget_recent_statements() {
  for (auto &recent : g_recent_statements) recent = {nullptr, nullptr};
}

StoreStatement::StoreStatement(const char *sql) {
  if (g_state.db == nullptr) return;
  auto &recent = g_recent_statements[recent_slot(sql)];
  if (recent.sql == sql) {
    stmt = recent.stmt;
    return;
  }
  auto found = g_state.statements.find(std::string_view(sql));
  if (found != g_state.statements.end()) {
    stmt = found->second;
  } else if (note_result(sqlite3_prepare_v2(g_state.db, sql, -1, &stmt, nullptr)) != SQLITE_OK) {
    stmt = nullptr;
    return;
  } else {
    g_state.statements.emplace(sql, stmt);
  }
  recent = {sql, stmt};
}

StoreStatement::~StoreStatement() {
  if (stmt == nullptr) return;
  sqlite3_reset(stmt);
  if (!keep_bindings) sqlite3_clear_bindings(stmt);
}

void StoreStatement::bind(int index, int64_t value) { sqlite3_bind_int64(stmt, index, value); }

void StoreStatement::bind(int index, const std::string &text) {
  sqlite3_bind_text(stmt, index, text.data(), (int)text.size(), SQLITE_TRANSIENT);
}

/* Binds a value into the column kind its attribute type uses. */
void StoreStatement::bind_value(int index, const StoreValue &value, int type) {
  if (value.is_null) {
    sqlite3_bind_null(stmt, index);
  } else if (type == POM_string) {
    bind(index, value.text);
  } else if (type == POM_double) {
    sqlite3_bind_double(stmt, index, value.real);
  } else {
    bind(index, value.number);
  }
}

void StoreStatement::bind_kept_value(int index, const StoreValue &value, int type) {
  if (!value.is_null && type == POM_string)
    sqlite3_bind_text(stmt, index, value.text.data(), (int)value.text.size(), SQLITE_STATIC);
  else
    bind_value(index, value, type);
}

int StoreStatement::step() { return note_result(sqlite3_step(stmt)); }

int store_exec(const char *sql) {
  if (g_state.db == nullptr) return SQLITE_MISUSE;
  return note_result(sqlite3_exec(g_state.db, sql, nullptr, nullptr, nullptr));
}

/* Runs a statement without parameters through the statement cache: the
** transaction statements of every save are prepared once. */
static int run_cached(const char *sql) {
  StoreStatement statement(sql);
  if (!statement.ok()) return SQLITE_ERROR;
  int step = statement.step();
  return step == SQLITE_DONE ? SQLITE_OK : step;
}

/* The function told of every end of an outermost transaction. */
static void (*g_transaction_end_hook)() = nullptr;

void store_on_transaction_end(void (*hook)()) { g_transaction_end_hook = hook; }

static void transaction_ended() {
  if (g_transaction_end_hook != nullptr && g_state.db != nullptr && sqlite3_get_autocommit(g_state.db) != 0)
    g_transaction_end_hook();
}

/* The function asked before every commit of an outermost transaction. */
static int (*g_before_commit_hook)() = nullptr;

void store_on_before_commit(int (*hook)()) { g_before_commit_hook = hook; }

/* Whether the hook brought to the disk what the transaction's records name
** outside the store (true when there is no hook). */
static bool files_before_commit() { return g_before_commit_hook == nullptr || g_before_commit_hook() == 0; }

/* Commits the outermost transaction once that is done; when it cannot be,
** nothing is committed and the transaction stays open for its caller to
** roll back. */
static int commit_outermost(const char *sql) { return files_before_commit() ? run_cached(sql) : SQLITE_IOERR; }

/* At the outermost level a transaction takes the write lock at once (BEGIN
** IMMEDIATE), so that a read followed by a write cannot fail half-way when
** another session writes; inside an open transaction it is a savepoint.
** Inside a line or batch that has not written yet, it first opens the
** line's write transaction (store_begin_write). */
StoreTransaction::StoreTransaction() {
  if (g_state.db == nullptr || store_begin_write() != 0 || store_line_check() != 0) return;
  outermost = sqlite3_get_autocommit(g_state.db) != 0;
  open = run_cached(outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT velmora_tx") == SQLITE_OK;
  if (open && outermost) store_cache_transaction_began();
  if (open) changes_at = sqlite3_total_changes64(g_state.db);
  if (open) data_at = store_data_rows_written();
  if (open && !outermost) locks_at.assign(g_state.unwritten_locks.begin(), g_state.unwritten_locks.end());
}

/* Writes the end of this session's tag block back into the store after a
** rollback undid its reservation, so that no other session is handed the
** tags this session already gave out. */
static void keep_tag_block(bool outermost) {
  StoreStatement keep("UPDATE meta SET value = max(CAST(value AS INTEGER), ?) WHERE key = 'next_tag'");
  if (!keep.ok()) return;
  keep.bind(1, (int64_t)g_state.tag_block_end);
  int64_t changes_at = sqlite3_total_changes64(g_state.db);
  int step = keep.step();
  store_rows_not_data_since(changes_at);
  if (step == SQLITE_DONE && outermost) g_state.tag_block_uncommitted = false;
}

int64_t store_data_rows_written() {
  return g_state.db == nullptr ? 0 : sqlite3_total_changes64(g_state.db) - g_state.rows_not_data;
}

void store_rows_not_data_since(int64_t changes_at) {
  if (g_state.db != nullptr) g_state.rows_not_data += sqlite3_total_changes64(g_state.db) - changes_at;
}

/* What was written since the data count stood at data_at is undone. */
static void data_undone_since(int64_t data_at) {
  int64_t undone = store_data_rows_written() - data_at;
  if (undone > 0) g_state.rows_not_data += undone;
}

StoreTransaction::~StoreTransaction() {
  if (!open) return;
  data_undone_since(data_at);
  if (outermost) {
    run_cached("ROLLBACK");
  } else {
    /* A savepoint that cannot be undone leaves its changes in the line:
    ** the whole line must go. What was read since it began may be gone,
    ** unless nothing was written since. */
    bool wrote = sqlite3_total_changes64(g_state.db) != changes_at;
    if (wrote) store_cache_forget_all();
    if (run_cached("ROLLBACK TO velmora_tx") != SQLITE_OK) store_fail_line();
    run_cached("RELEASE velmora_tx");
    /* the locks it took or gave up without a row are undone with it, as
    ** their rows would have been; a new object it saved is gone again */
    g_state.unwritten_locks = std::set<tag_t>(locks_at.begin(), locks_at.end());
    if (wrote) store_drop_locks_of_unstored();
  }
  if (g_state.tag_block_uncommitted) keep_tag_block(outermost);
  if (outermost) transaction_ended();
}

int StoreTransaction::commit() {
  if (!open) return VM_store_error;
  if ((outermost ? commit_outermost("COMMIT") : run_cached("RELEASE velmora_tx")) != SQLITE_OK) return VM_store_error;
  open = false;
  if (outermost) g_state.tag_block_uncommitted = false;
  if (outermost) transaction_ended();
  return 0;
}

/* Waits while another session holds the write lock, as long as a write
** would, without keeping it: a batch (or a line outside one) that another
** writer holds up longer than that fails before its first line starts,
** not half-way through a line that already reported what it read. The
** empty transaction ends with a commit, which writes nothing: a rollback
** would also drop the read cache (the rollback hook), and the batch would
** read again what it had kept. */
static int wait_for_write_lock() {
  int rc = run_cached("BEGIN IMMEDIATE");
  if ((rc & 0xff) == SQLITE_BUSY) return VM_store_busy;
  if (rc != SQLITE_OK) return VM_store_error;
  return run_cached("COMMIT") == SQLITE_OK ? 0 : VM_store_error;
}

static int64_t steady_ms() {
  return (int64_t)std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/* After the commit of a write transaction that held the lock long (a
** batch): the lock stays free a moment, long enough for a session that
** waits for it (trying every STORE_BUSY_POLL_US) to take it, so that
** sessions side by side take turns instead of one of them waiting in
** vain while the other commits batch after batch. */
static void yield_after_long_hold() {
  if (steady_ms() - g_state.write_since_ms >= STORE_YIELD_AFTER_MS) usleep(STORE_YIELD_MS * 1000);
}

/* A data line is one transaction: the saves of the line join it and reach
** the disk together when the line ends, so a line that a
** killed process left half-done leaves nothing behind, and the store pays
** one commit per line instead of one per save. Inside a batch the line is
** a savepoint of the batch's transaction instead, and the batch's commit
** brings many lines to the disk at once. The savepoint opens at the line's
** first write that adds more than rows (store_begin_write), so that a line
** that only adds rows copies no page for it.
**
** The write lock is taken at the first write, not before: until then the
** line reads in a read transaction (the batch's lines share one until one
** of them writes), which takes no lock another session waits for, so a
** line (or a batch of lines) that only reads never holds up another writer. The read transaction is ended before the
*write
** lock is asked for, never turned into a write transaction (a read
** snapshot that another session's commit overtook could not write). */
int store_begin_line() {
  if (g_state.db == nullptr) return VM_store_unavailable;
  if (g_state.damaged) return VM_store_damaged;
  if (g_state.line_open) return 0;
  if (g_state.write_open) {
    /* SQLite ended the batch's transaction after an error: no line may
    ** start in it, nor commit on its own */
    if (sqlite3_get_autocommit(g_state.db) != 0) return VM_store_error;
  } else if (!g_state.read_open) {
    if (sqlite3_get_autocommit(g_state.db) == 0) return VM_store_error; /* inside another transaction */
    if (!g_state.batch_open)
      if (int status = wait_for_write_lock()) return status;
    if (run_cached("BEGIN") != SQLITE_OK) return VM_store_error;
    g_state.read_open = true;
    store_cache_transaction_began();
  }
  g_state.line_open = true;
  g_state.line_failed = false;
  g_state.line_wrote = false;
  g_state.line_savepoint = false;
  g_state.line_added_objects.clear();
  g_state.line_added_attrs.clear();
  g_state.line_replaced.clear();
  return 0;
}

/* Ends the line's read transaction; nothing was written in it. */
static void end_read() {
  if (!g_state.read_open) return;
  g_state.read_open = false;
  if (sqlite3_get_autocommit(g_state.db) == 0) run_cached("COMMIT");
}

/* Opens the savepoint of the batch's open line, unless it is open. */
static int open_line_savepoint() {
  if (!g_state.batch_open || !g_state.write_open || g_state.line_savepoint) return 0;
  if (sqlite3_get_autocommit(g_state.db) != 0) return 0; /* no transaction: store_line_check tells */
  if (run_cached("SAVEPOINT velmora_line") != SQLITE_OK) {
    store_fail_line();
    return VM_store_error;
  }
  g_state.line_savepoint = true;
  return 0;
}

bool store_line_adds_listed() {
  return g_state.line_open && g_state.batch_open && g_state.write_open && !g_state.line_savepoint;
}

int store_begin_write(bool savepoint) {
  if (g_state.line_open) g_state.line_wrote = true;
  if (g_state.db == nullptr) return 0;
  if (g_state.write_open) return g_state.line_open && savepoint ? open_line_savepoint() : 0;
  if (!g_state.line_open && !g_state.batch_open) return 0; /* a save outside both is its own transaction */
  if (g_state.line_open && g_state.line_failed) return VM_store_error;
  end_read();
  /* What the line read so far may have changed since: the read cache checks
  ** the data version again, and loaded copies read before are compared. */
  int rc = run_cached("BEGIN IMMEDIATE");
  if ((rc & 0xff) == SQLITE_BUSY) {
    /* nothing of the line was written: the write fails as an error of the
    ** line, whose later reads go on outside a transaction */
    store_fail_busy();
    return VM_store_busy;
  }
  if (rc != SQLITE_OK) {
    store_fail_line();
    return VM_store_error;
  }
  g_state.write_open = true;
  g_state.write_since_ms = steady_ms();
  g_state.write_transactions++;
  store_cache_transaction_began();
  return g_state.line_open && savepoint ? open_line_savepoint() : 0;
}

bool store_write_pending() { return g_state.line_open && !g_state.write_open && !g_state.line_failed; }

int store_line_check() {
  if (g_state.damaged) return VM_store_damaged;
  if (!g_state.line_open || g_state.line_failed) return g_state.line_failed ? VM_store_error : 0;
  if (!g_state.write_open || sqlite3_get_autocommit(g_state.db) == 0) return 0; /* nothing written to lose */
  g_state.line_failed = true;
  return VM_store_error;
}

void store_fail_line() {
  if (g_state.line_open) g_state.line_failed = true;
}

static void end_marks();

/* Takes back a failed line of a batch: back to its savepoint, when one
** opened, then the rows it replaced before are written back and those it
** added deleted. When that cannot be
** done the batch's transaction goes whole, and its commit fails: no line
** of it is kept, rather than a part of a failed one. */
static void undo_line_in_batch() {
  store_cache_forget_all(); /* what was read since the line began may be gone */
  bool undone = true;
  if (g_state.line_savepoint) {
    undone = run_cached("ROLLBACK TO velmora_line") == SQLITE_OK;
    run_cached("RELEASE velmora_line");
  }
  g_state.line_savepoint = false;
  undone = undone && store_erase_line_adds() == 0;
  store_cache_forget_all();
  if (!undone) {
    run_cached("ROLLBACK");
    return;
  }
  if (g_state.tag_block_uncommitted) keep_tag_block(false);
}

/* The end of a line inside a batch: its savepoint, when one opened, is
** released, so its changes stay in the batch; a failed line is taken
** back, undoing itself and nothing of the lines before it. The lock rows
** still to write are written inside the savepoint. */
static int end_line_in_batch() {
  bool standing = sqlite3_get_autocommit(g_state.db) == 0;
  bool kept = standing && !g_state.line_failed &&
              (g_state.unwritten_locks.empty() || open_line_savepoint() == 0) && store_write_held_locks() == 0 &&
              (!g_state.line_savepoint || run_cached("RELEASE velmora_line") == SQLITE_OK);
  if (!kept) {
    g_state.line_failed = false;
    g_state.unwritten_locks.clear(); /* their objects go with the line */
    if (standing) undo_line_in_batch();
  }
  g_state.line_savepoint = false;
  g_state.line_added_objects.clear();
  g_state.line_added_attrs.clear();
  g_state.line_replaced.clear();
  if (kept) return 0;
  return g_state.damaged ? VM_store_damaged : VM_store_error;
}

/* The end of a line that wrote nothing: its read transaction ends, or
** goes on into the next line of the batch (the batch's end ends it). */
static int end_reading_line() {
  if (!g_state.batch_open) end_read();
  bool failed = g_state.line_failed;
  g_state.line_failed = false;
  if (g_state.damaged) return VM_store_damaged;
  return failed ? VM_store_error : 0;
}

int store_end_line() {
  if (g_state.db == nullptr || !g_state.line_open) return 0;
  g_state.line_open = false;
  end_marks();
  store_prune_new_sets(); /* what the line made and saved is no longer new, however its transaction ends */
  if (!g_state.write_open) return end_reading_line();
  if (g_state.batch_open) return end_line_in_batch();
  g_state.write_open = false;
  if (!g_state.line_failed && store_write_held_locks() == 0 && commit_outermost("COMMIT") == SQLITE_OK) {
    g_state.tag_block_uncommitted = false;
    transaction_ended();
    yield_after_long_hold();
    return 0;
  }
  g_state.line_failed = false;
  g_state.unwritten_locks.clear(); /* their objects go with the line */
  if (sqlite3_get_autocommit(g_state.db) == 0) run_cached("ROLLBACK");
  transaction_ended();
  if (g_state.damaged) return VM_store_damaged;
  if (g_state.tag_block_uncommitted) keep_tag_block(true);
  return VM_store_error;
}

int store_fail_busy() {
  std::string detail = ": " + g_state.path + " (waited " + std::to_string(STORE_BUSY_WAIT_MS / 1000) + " seconds)";
  return EMH_store_error_s1(EMH_severity_error, VM_store_busy, detail.c_str());
}

int store_fail_damaged() {
  std::string detail = ": " + g_state.path + " (a page of it cannot be read)";
  return EMH_store_error_s1(EMH_severity_error, VM_store_damaged, detail.c_str());
}

/* A batch keeps no lock when it opens: its write transaction begins at the
** first write of one of its lines (store_begin_write), so a batch of lines
** that only read holds no write lock and commits nothing. */
int store_begin_batch() {
  if (g_state.db == nullptr) return VM_store_unavailable;
  if (g_state.batch_open) return 0;
  if (g_state.damaged) return VM_store_damaged;
  if (g_state.line_open || sqlite3_get_autocommit(g_state.db) == 0) return VM_store_error;
  if (int status = wait_for_write_lock()) return status;
  g_state.batch_open = true;
  return 0;
}

int store_commit_batch() {
  if (g_state.db == nullptr || !g_state.batch_open) return 0;
  if (g_state.line_open) return VM_store_error; /* a line is only ever committed whole */
  g_state.batch_open = false;
  end_marks();
  end_read();
  if (!g_state.write_open) return g_state.damaged ? VM_store_damaged : 0; /* nothing written, nothing to commit */
  g_state.write_open = false;
  /* a store found damaged keeps nothing more of this session */
  bool standing = sqlite3_get_autocommit(g_state.db) == 0;
  if (standing && !g_state.damaged && commit_outermost("COMMIT") == SQLITE_OK) {
    g_state.tag_block_uncommitted = false;
    transaction_ended();
    yield_after_long_hold();
    return 0;
  }
  if (sqlite3_get_autocommit(g_state.db) == 0) run_cached("ROLLBACK");
  transaction_ended();
  if (g_state.damaged) return VM_store_damaged;
  if (g_state.tag_block_uncommitted) keep_tag_block(true);
  return VM_store_error;
}

bool store_batch_is_open() { return g_state.batch_open; }

bool store_line_is_open() { return g_state.line_open; }

/* ---------- mark points ---------- */

/* An open mark point: its savepoint, and the first tag handed out after it
** (every object and runtime object made since has this tag or a later one). */
struct StoreMark {
  int id = 0;
  tag_t first_tag = NULLTAG;
  bool began_transaction = false; /* placed outside any transaction: forgetting it commits */
  int64_t data_at = 0;            /* store_data_rows_written() when placed */
};
static std::vector<StoreMark> g_marks;
static int g_last_mark = 0;

static std::string mark_savepoint(int id) { return "velmora_mark_" + std::to_string(id); }

/* The open mark of that id; its position in g_marks, or -1. */
static int find_mark(int id) {
  for (size_t i = 0; i < g_marks.size(); i++)
    if (g_marks[i].id == id) return (int)i;
  return -1;
}

int store_place_mark(int *mark) {
  *mark = 0;
  if (g_state.db == nullptr) return VM_store_unavailable;
  /* a mark is a savepoint of the line's write transaction: it counts as a write */
  if (store_begin_write() != 0 || store_line_check() != 0) return VM_store_error;
  StoreMark entry;
  entry.first_tag = store_new_tag(); /* reserves the block now, outside the savepoint */
  if (entry.first_tag == NULLTAG) return VM_store_error;
  g_state.next_tag = entry.first_tag; /* the tag is handed out again: nothing used it */
  /* a roll back to the mark keeps the locks held before it */
  if (store_write_held_locks() != 0) {
    store_fail_line();
    return VM_store_error;
  }
  bool outermost = sqlite3_get_autocommit(g_state.db) != 0;
  entry.id = ++g_last_mark;
  entry.began_transaction = outermost;
  if (store_exec(("SAVEPOINT " + mark_savepoint(entry.id)).c_str()) != SQLITE_OK) return VM_store_error;
  if (outermost) store_cache_transaction_began();
  entry.data_at = store_data_rows_written();
  g_marks.push_back(entry);
  *mark = entry.id;
  return 0;
}

/* Whether this session holds the object's lock row. */
static bool session_holds_lock(tag_t object) {
  StoreStatement read("SELECT owner FROM locks WHERE obj = ?");
  if (!read.ok()) return false;
  read.bind(1, (int64_t)object);
  return read.step() == SQLITE_ROW &&
         g_state.session_id == reinterpret_cast<const char *>(sqlite3_column_text(read.stmt, 0));
}

/* After a rollback to a mark: objects and runtime objects made since are
** gone; a loaded copy without unsaved changes is read again from the store,
** with the lock the store says the session holds. */
static void drop_copies_since(tag_t first_tag) {
  for (auto it = g_state.runtime.begin(); it != g_state.runtime.end();)
    it = it->first >= first_tag ? g_state.runtime.erase(it) : std::next(it);
  std::vector<std::pair<tag_t, tag_t>> reload; /* object, loaded as */
  for (auto it = g_state.loaded.begin(); it != g_state.loaded.end();) {
    const LoadedObject &copy = it->second;
    if (it->first >= first_tag || (!copy.is_new && copy.changed.empty())) {
      if (it->first < first_tag) reload.emplace_back(it->first, copy.loaded_as);
      it = g_state.loaded.erase(it);
    } else {
      ++it;
    }
  }
  store_note_objects_gone();
  for (const auto &entry : reload)
    if (session_holds_lock(entry.first)) store_load(entry.first, entry.second, POM_modify_lock);
}

int store_roll_to_mark(int mark, bool *changed) {
  if (changed) *changed = false;
  int index = find_mark(mark);
  if (g_state.db == nullptr || index < 0) return VM_no_such_markpoint;
  tag_t first_tag = g_marks[(size_t)index].first_tag;
  int64_t data_at = g_marks[(size_t)index].data_at;
  bool wrote = store_data_rows_written() != data_at;
  std::string savepoint = mark_savepoint(mark);
  g_marks.resize((size_t)index); /* later marks die with it */
  store_cache_forget_all();
  if (store_exec(("ROLLBACK TO " + savepoint).c_str()) != SQLITE_OK) {
    store_fail_line();
    return VM_store_error;
  }
  store_exec(("RELEASE " + savepoint).c_str());
  data_undone_since(data_at);
  if (changed) *changed = wrote;
  if (g_state.tag_block_uncommitted) keep_tag_block(sqlite3_get_autocommit(g_state.db) != 0);
  g_state.unwritten_locks.clear(); /* every one was taken after the mark, by a save it undid */
  drop_copies_since(first_tag);
  transaction_ended();
  return 0;
}

int store_forget_mark(int mark) {
  int index = find_mark(mark);
  if (g_state.db == nullptr || index < 0) return VM_no_such_markpoint;
  /* releasing a mark that began the transaction commits it; when what it
  ** names cannot be brought to the disk first, the mark stays open */
  if (g_marks[(size_t)index].began_transaction && !files_before_commit()) return VM_store_error;
  g_marks.resize((size_t)index);
  if (store_exec(("RELEASE " + mark_savepoint(mark)).c_str()) != SQLITE_OK) return VM_store_error;
  if (sqlite3_get_autocommit(g_state.db) != 0) g_state.tag_block_uncommitted = false;
  transaction_ended();
  return 0;
}

bool store_mark_is_open() { return !g_marks.empty(); }

/* A transaction's end ends the marks within it. */
static void end_marks() { g_marks.clear(); }

const char *store_value_column(int type) {
  if (type == POM_string) return "text";
  if (type == POM_double) return "real";
  return "number";
}

void store_read_value_into(sqlite3_stmt *stmt, int index, int type, StoreValue *value) {
  if (sqlite3_column_type(stmt, index) == SQLITE_NULL) return;
  value->is_null = false;
  if (type == POM_string) {
    const unsigned char *text = sqlite3_column_text(stmt, index);
    value->text.assign(reinterpret_cast<const char *>(text), (size_t)sqlite3_column_bytes(stmt, index));
  } else if (type == POM_double) {
    value->real = sqlite3_column_double(stmt, index);
  } else {
    value->number = sqlite3_column_int64(stmt, index);
  }
}

StoreValue store_read_value(sqlite3_stmt *stmt, int index, int type) {
  StoreValue value;
  store_read_value_into(stmt, index, type, &value);
  return value;
}

/* ---------- dates ---------- */

int64_t store_pack_date(const date_t &date) {
  return (((((int64_t)date.year * 100 + date.month) * 100 + date.day) * 100 + date.hour) * 100 + date.minute) * 100 +
         date.second;
}

date_t store_unpack_date(int64_t packed) {
  date_t date = {};
  date.second = (uint8_t)(packed % 100);
  packed /= 100;
  date.minute = (uint8_t)(packed % 100);
  packed /= 100;
  date.hour = (uint8_t)(packed % 100);
  packed /= 100;
  date.day = (uint8_t)(packed % 100);
  packed /= 100;
  date.month = (uint8_t)(packed % 100);
  date.year = (int16_t)(packed / 100);
  return date;
}

bool store_is_null_date(const date_t &date) {
  return date.year == 0 && date.month == 0 && date.day == 0 && date.hour == 0 && date.minute == 0 && date.second == 0;
}

/* ---------- opening and closing ---------- */

/* The session's connection is used by one thread only: it needs none of
** SQLite's locking between threads. */
static const int kStoreOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;

/* Before SQLite starts in this process: no count of its memory (each
** allocation would take a global lock for it). Once SQLite has started,
** the setting can no longer change and stays as it is. */
static void configure_library() {
  static bool configured = false;
  if (configured) return;
  configured = true;
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

/* Opens the store's connection on the file through the store's file layer. */
static int open_connection(const std::string &path) {
  configure_library();
  sqlite3_vfs *vfs = store_vfs();
  return sqlite3_open_v2(path.c_str(), &g_state.db, kStoreOpenFlags, vfs != nullptr ? vfs->zName : nullptr);
}

/* How another session's write lock is waited for: tried again every
** STORE_BUSY_POLL_US, up to STORE_BUSY_WAIT_MS in all. SQLite's own wait
** sleeps 100 ms between tries once it has waited a little, and a writer
** that commits a batch and begins the next one a moment later frees the
** lock for far less than that: a session could wait its whole time and
** never meet the lock free. Each wait starts its own clock. */
static int busy_wait_step(void *, int tries) {
  static std::chrono::steady_clock::time_point started;
  auto now = std::chrono::steady_clock::now();
  if (tries == 0) started = now;
  if (now - started >= std::chrono::milliseconds(STORE_BUSY_WAIT_MS)) return 0;
  usleep(STORE_BUSY_POLL_US);
  return 1;
}

static void wait_while_busy(sqlite3 *db) { sqlite3_busy_handler(db, busy_wait_step, nullptr); }

static int64_t pragma_number(const char *sql);

/* Settings every connection uses: write-ahead logging (a committed
** transaction survives the process being killed; the disk is flushed at
** checkpoints, which run once the log holds STORE_CHECKPOINT_BYTES),
** savepoints kept in memory, and waits for other sessions' writes. */
static int configure_connection() {
  wait_while_busy(g_state.db);
  /* Every rollback, asked for or forced by an error, may undo what the
  ** read cache read since the transaction began, and leaves log frames
  ** gathered for the transaction that must never be written. */
  sqlite3_rollback_hook(
      g_state.db,
      [](void *) {
        store_cache_forget_all();
        store_vfs_drop_gathered();
      },
      nullptr);
  if (store_exec("PRAGMA journal_mode=WAL") != SQLITE_OK) return VM_store_unavailable;
  if (store_exec("PRAGMA synchronous=NORMAL") != SQLITE_OK) return VM_store_unavailable;
  int64_t page_size = pragma_number("PRAGMA page_size");
  if (page_size <= 0) return VM_store_unavailable;
  sqlite3_wal_autocheckpoint(g_state.db, (int)(STORE_CHECKPOINT_BYTES / page_size));
  if (store_exec("PRAGMA temp_store=MEMORY") != SQLITE_OK) return VM_store_unavailable;
  return 0;
}

static void make_session_id() {
  std::random_device random;
  g_state.session_id = std::to_string((long)getpid()) + ":" + std::to_string(random()) + std::to_string(random());
}

static void close_connection() {
  store_forget_recent_statements();
  /* what was bound goes with the statements */
  g_state.query_sql.clear();
  g_state.bound_numbers.clear();
  for (auto &entry : g_state.statements) sqlite3_finalize(entry.second);
  g_state.statements.clear();
  if (g_state.db != nullptr) sqlite3_close(g_state.db);
  g_state.db = nullptr;
}

/* Pushes a refusal of the store file whose text names the file and what is
** wrong with it, and returns the code. */
static int refuse_store(int code, const std::string &path, const std::string &why) {
  std::string detail = ": " + path + " (" + why + ")";
  return EMH_store_error_s1(EMH_severity_error, code, detail.c_str());
}

/* Refuses a store of a version this program neither reads nor upgrades. */
static int refuse_version(const std::string &path, int64_t version) {
  return refuse_store(
      VM_store_version_unknown, path,
      "version " + std::to_string(version) + ", this program reads version " + std::to_string(STORE_SCHEMA_VERSION));
}

/* A big-endian 32-bit field of the SQLite file header. */
static uint32_t header_field(const unsigned char *header, int offset) {
  return ((uint32_t)header[offset] << 24) | ((uint32_t)header[offset + 1] << 16) | ((uint32_t)header[offset + 2] << 8) |
         (uint32_t)header[offset + 3];
}

/* The store file as the open connection holds it. Every read of the file
** outside SQL goes through it: a descriptor of our own, once closed, would
** drop every lock this process holds on the file (POSIX locks belong to
** the process and the file, not to the descriptor), and the session would
** go on without the lock that tells other sessions it reads the store. */
static sqlite3_file *connection_file() {
  sqlite3_file *file = nullptr;
  if (g_state.db == nullptr ||
      sqlite3_file_control(g_state.db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr)
    return nullptr;
  return file;
}

/* Reads bytes of the store file through the connection's own handle;
** false when they are not all there. */
static bool read_store_bytes(void *buffer, int amount, int64_t offset) {
  sqlite3_file *file = connection_file();
  return file != nullptr && file->pMethods->xRead(file, buffer, amount, offset) == SQLITE_OK;
}

/* Before SQLite opens anything: the path must name a regular file, so that
** neither a folder nor a device or pipe is ever opened as a store. */
static int check_store_path(const std::string &path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return store_fail(VM_store_unavailable);
  if (!S_ISREG(info.st_mode)) return refuse_store(VM_not_a_store, path, "not a regular file");
  return 0;
}

/* Checks, before any statement runs and so before anything is written,
** that the file the connection opened holds a store of this version: the
** SQLite header, this system's mark and the layout version, read through
** the connection's own handle. 0, or the refusal pushed. */
static int check_store_file(const std::string &path) {
  sqlite3_file *file = connection_file();
  sqlite3_int64 size = 0;
  if (file == nullptr || file->pMethods->xFileSize(file, &size) != SQLITE_OK) return store_fail(VM_store_unavailable);
  if (size == 0) return refuse_store(VM_not_a_store, path, "an empty file");
  unsigned char header[STORE_HEADER_BYTES];
  if (size < (sqlite3_int64)sizeof header || !read_store_bytes(header, (int)sizeof header, 0) ||
      std::memcmp(header, "SQLite format 3", 16) != 0)
    return refuse_store(VM_not_a_store, path, "not a database");
  if (header_field(header, 68) != STORE_APPLICATION_ID)
    return refuse_store(VM_not_a_store, path, "a database of another program");
  uint32_t version = header_field(header, 60);
  if (version < STORE_OLDEST_VERSION || version > STORE_SCHEMA_VERSION) return refuse_version(path, version);
  return 0;
}

/* One integer answered by a PRAGMA of the open connection; -1 on failure. */
static int64_t pragma_number(const char *sql) {
  sqlite3_stmt *stmt = nullptr;
  int64_t value = -1;
  if (sqlite3_prepare_v2(g_state.db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return value;
}

/* The tables, indexes and other schema entries of a database, each as one
** text, sorted. SQLite's statistics tables are left out: they hold no data
** of the store. */
static bool read_layout(sqlite3 *db, std::vector<std::string> *layout) {
  layout->clear();
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT type || ' ' || name || ' ' || tbl_name || ' ' || ifnull(sql, '') "
                         "FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_stat%' ESCAPE '\\' "
                         "ORDER BY 1",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;
  }
  int step;
  while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char *text = sqlite3_column_text(stmt, 0);
    layout->push_back(text != nullptr ? reinterpret_cast<const char *>(text) : "");
  }
  sqlite3_finalize(stmt);
  return step == SQLITE_DONE;
}

/* Compares the open database's layout with the one a store of the version
** has (layout_sql), built in a private in-memory database: a table,
** column, index or trigger added or missing is found without a list to
** keep up to date. The first entry that differs goes to *difference. */
static bool layout_matches(int64_t version, std::string *difference) {
  sqlite3 *expected_db = nullptr;
  std::vector<std::string> expected, found;
  bool built = sqlite3_open_v2(":memory:", &expected_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
               sqlite3_exec(expected_db, layout_sql(version).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
               read_layout(expected_db, &expected);
  sqlite3_close(expected_db);
  if (!built || !read_layout(g_state.db, &found)) {
    *difference = "its tables cannot be read";
    return false;
  }
  for (const std::string &entry : found) {
    if (std::find(expected.begin(), expected.end(), entry) == expected.end()) {
      *difference = "unknown " + entry.substr(0, entry.find(' ', entry.find(' ') + 1));
      return false;
    }
  }
  for (const std::string &entry : expected) {
    if (std::find(found.begin(), found.end(), entry) == found.end()) {
      *difference = "missing " + entry.substr(0, entry.find(' ', entry.find(' ') + 1));
      return false;
    }
  }
  return true;
}

static int check_store_data(const std::string &path);

/* Brings a store of an older version to the current one, all of it in one
** transaction under the write lock, so that a store is either upgraded
** whole or left as it was; the version is read again under the lock,
** since another session may have upgraded it meanwhile. */
static int upgrade_store(const std::string &path) {
  if (store_exec("BEGIN IMMEDIATE") != SQLITE_OK)
    return refuse_store(VM_store_busy, path, "another session writes it; it is upgraded when it is free");
  int64_t version = pragma_number("PRAGMA user_version");
  std::string sql;
  for (const StoreUpgrade &upgrade : kUpgrades)
    if (upgrade.to_version > version)
      sql += std::string(upgrade.layout_before) + upgrade.rows + upgrade.layout_after +
             "PRAGMA user_version=" + std::to_string(upgrade.to_version) + ";";
  if (store_exec(sql.c_str()) != SQLITE_OK || store_exec("COMMIT") != SQLITE_OK) {
    std::string why = "version " + std::to_string(version) + " cannot be upgraded: " + sqlite3_errmsg(g_state.db);
    if (sqlite3_get_autocommit(g_state.db) == 0) store_exec("ROLLBACK");
    return refuse_store(VM_store_damaged, path, why);
  }
  return 0;
}

/* Checks the opened database before anything is written to it: the mark
** and version as SQLite sees them (a header change still in the log
** included), the layout, and the schema of classes and attributes. */
static int check_open_store(const std::string &path, bool upgrade) {
  if (pragma_number("PRAGMA application_id") != STORE_APPLICATION_ID)
    return refuse_store(VM_not_a_store, path, "a database of another program");
  int64_t version = pragma_number("PRAGMA user_version");
  if (version < STORE_OLDEST_VERSION || version > STORE_SCHEMA_VERSION) return refuse_version(path, version);
  std::string problem;
  if (!layout_matches(version, &problem)) return refuse_store(VM_store_damaged, path, problem);
  g_state.layout_version = version; /* the schema tells its attributes' places by it */
  if (store_read_schema() != 0) return refuse_store(VM_store_damaged, path, "its schema cannot be read");
  if (!store_check_schema(&problem)) return refuse_store(VM_store_damaged, path, problem);
  if (int status = check_store_data(path)) return status;
  /* an older store is upgraded only once it passed every check */
  if (version == STORE_SCHEMA_VERSION || !upgrade) return 0;
  if (int status = upgrade_store(path)) return status;
  if (!layout_matches(STORE_SCHEMA_VERSION, &problem)) return refuse_store(VM_store_damaged, path, problem);
  g_state.layout_version = STORE_SCHEMA_VERSION;
  return store_read_schema() == 0 ? 0 : refuse_store(VM_store_damaged, path, "its schema cannot be read");
}

/* The folder part of a path ("." for none). */
static std::string folder_of(const std::string &path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

/* A store this process may not write is refused before SQLite opens it:
** SQLite would quietly open it for reading only, every change would fail,
** and the log index it leaves beside the store would keep failing it.
** The store and the companions SQLite keeps beside it must be writable,
** and so must the folder where a companion is still to be made. */
static int check_store_writable(const std::string &path) {
  if (access(path.c_str(), R_OK | W_OK) != 0)
    return refuse_store(VM_store_read_only, path, "this user may not write the file");
  for (const char *suffix : {"-wal", "-shm"}) {
    std::string companion = path + suffix;
    if (access(companion.c_str(), F_OK) == 0) {
      if (access(companion.c_str(), R_OK | W_OK) != 0)
        return refuse_store(VM_store_read_only, path, "this user may not write " + companion);
    } else if (access(folder_of(path).c_str(), W_OK | X_OK) != 0) {
      return refuse_store(VM_store_read_only, path, "this user may not write its folder");
    }
  }
  return 0;
}

/* The free-page list that the file header describes, walked in the file
** itself: every trunk and leaf page within the file, and as many pages as
** the header counts. The pages are read through the connection's handle
** inside a read transaction, and only when the write-ahead log holds
** nothing: then the transaction reads the file alone, and no session can
** copy the log into the file until it ends. When the log holds frames the
** newest copies of these pages may be there, and the walk is left out. */
static bool freelist_is_sound(const std::string &path) {
  if (store_exec("BEGIN") != SQLITE_OK) return false;
  int64_t page_count = -1;
  {
    /* the first read starts the transaction */
    StoreStatement start("SELECT count(*) FROM sqlite_master");
    if (start.ok() && start.step() == SQLITE_ROW) page_count = pragma_number("PRAGMA page_count");
  }
  struct stat log;
  bool sound = page_count > 0;
  if (sound && !(stat((path + "-wal").c_str(), &log) == 0 && log.st_size > 0)) {
    unsigned char header[STORE_HEADER_BYTES];
    sound = read_store_bytes(header, (int)sizeof header, 0);
    uint32_t page_size = sound ? ((uint32_t)header[16] << 8 | header[17]) : 0;
    if (page_size == 1) page_size = 65536;
    uint32_t trunk = sound ? header_field(header, 32) : 0;
    int64_t expected = sound ? header_field(header, 36) : 0, seen = 0;
    std::vector<unsigned char> page(page_size);
    while (sound && trunk != 0) {
      if (trunk > page_count || ++seen > expected ||
          !read_store_bytes(page.data(), (int)page_size, (int64_t)(trunk - 1) * page_size)) {
        sound = false;
        break;
      }
      uint32_t leaves = header_field(page.data(), 4);
      if (leaves > page_size / 4 - 2 || seen + leaves > expected) {
        sound = false;
        break;
      }
      for (uint32_t i = 0; i < leaves && sound; i++) {
        uint32_t leaf = header_field(page.data(), 8 + 4 * (int)i);
        sound = leaf >= 2 && leaf <= page_count;
      }
      seen += leaves;
      trunk = header_field(page.data(), 0);
    }
    sound = sound && seen == expected;
  }
  store_exec("COMMIT");
  return sound;
}

/* The checks of the data at open that cost little whatever the store's
** size: the free-page list, and the class of every object, found through
** the objects' class index with one step per class in use. Every page is
** read only by the full check (store_check_integrity): on a large store
** it takes far too long for every login, so a damaged page that only the
** run reads is met then, and ends the session's writing. */
static int check_store_data(const std::string &path) {
  if (!freelist_is_sound(path)) return refuse_store(VM_store_damaged, path, "its list of free pages is damaged");
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v2(g_state.db, "SELECT class FROM objects WHERE class > ? ORDER BY class LIMIT 1", -1, &stmt,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return refuse_store(VM_store_damaged, path, "its objects cannot be read");
  }
  int64_t last = -1;
  std::string problem;
  while (problem.empty()) {
    sqlite3_bind_int64(stmt, 1, last);
    int step = sqlite3_step(stmt);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      problem = "its objects cannot be read";
    } else {
      last = sqlite3_column_int64(stmt, 0);
      if (store_class((tag_t)last) == nullptr)
        problem = "an object of class " + std::to_string(last) + ", which does not exist";
    }
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  return problem.empty() ? 0 : refuse_store(VM_store_damaged, path, problem);
}

/* The first row a check query gives, as text; empty when it gives none. */
static std::string first_row(const char *sql, bool *read_ok) {
  sqlite3_stmt *stmt = nullptr;
  std::string text;
  *read_ok = sqlite3_prepare_v2(g_state.db, sql, -1, &stmt, nullptr) == SQLITE_OK;
  int step = *read_ok ? sqlite3_step(stmt) : SQLITE_ERROR;
  if (step == SQLITE_ROW) {
    const unsigned char *value = sqlite3_column_text(stmt, 0);
    text = value != nullptr ? reinterpret_cast<const char *>(value) : "";
  }
  *read_ok = step == SQLITE_ROW || step == SQLITE_DONE;
  sqlite3_finalize(stmt);
  return text;
}

/* A check of the full check (store_check_integrity): the query that finds
** the first problem, and the text before the row it gives (null: the row
** is the problem). */
struct StoreCheck {
  std::string sql;
  const char *problem;
};

/* The checks of the stamps of a store that keeps them in columns: no value
** row of an attribute a column holds (it would never be read), and no
** stamp in a column of an object whose class has no attribute for it. The
** attributes and classes are the schema's, which the store was checked
** against; none comes from outside. */
static std::vector<StoreCheck> stamp_column_checks() {
  std::vector<StoreCheck> checks;
  if (!store_has_stamp_columns()) return checks;
  std::string column_attrs;
  for (const auto &entry : g_state.attrs)
    if (entry.second.column >= 0) column_attrs += (column_attrs.empty() ? "" : ",") + std::to_string(entry.first);
  checks.push_back({"SELECT obj || ' holds attribute ' || attr || ' in a value row' FROM vals WHERE attr IN (" +
                        column_attrs + ") LIMIT 1",
                    "a stamp held outside its column: object "});
  for (int column = 0; column < STAMP_ATTRS; column++) {
    std::string classes;
    for (const auto &entry : g_state.classes)
      if (store_column_attr(entry.first, column) != NULLTAG)
        classes += (classes.empty() ? "" : ",") + std::to_string(entry.first);
    checks.push_back({std::string("SELECT tag || ' of class ' || class || ' holds ") + kStoreStampNames[column] +
                          "' FROM objects WHERE " + kStoreStampNames[column] + " IS NOT NULL AND class NOT IN (" +
                          classes + ") LIMIT 1",
                      "a stamp its class does not have: object "});
  }
  return checks;
}

int store_check_integrity() {
  if (g_state.db == nullptr) return store_fail(VM_store_unavailable);
  std::vector<StoreCheck> checks = {
      {"PRAGMA integrity_check", nullptr},
      {"SELECT tag || ' of class ' || class FROM objects WHERE class NOT IN (SELECT tag FROM classes) LIMIT 1",
       "a class that does not exist holds object "},
      {"SELECT obj || ' holds a value of attribute ' || attr FROM vals "
       "WHERE attr NOT IN (SELECT tag FROM attributes) LIMIT 1",
       "an attribute that does not exist: object "},
      {"SELECT obj FROM vals WHERE obj NOT IN (SELECT tag FROM objects) LIMIT 1", "values of a missing object "},
  };
  for (StoreCheck &check : stamp_column_checks()) checks.push_back(std::move(check));
  for (const StoreCheck &check : checks) {
    bool read_ok = false;
    std::string row = first_row(check.sql.c_str(), &read_ok);
    if (!read_ok) return refuse_store(VM_store_damaged, g_state.path, "its pages cannot be read");
    if (check.problem == nullptr && row != "ok") {
      /* the first finding, without the heading of the database it is in */
      const std::string heading = "*** in database main ***\n";
      if (row.compare(0, heading.size(), heading) == 0) row.erase(0, heading.size());
      return refuse_store(VM_store_damaged, g_state.path, row.substr(0, row.find('\n')));
    }
    if (check.problem != nullptr && !row.empty())
      return refuse_store(VM_store_damaged, g_state.path, check.problem + row);
  }
  return 0;
}

/* The store file is made here and nowhere else: exclusively, so that of two
** creations on one path exactly one wins and the other touches nothing,
** and readable and writable by its owner only (SQLite gives its log and
** journal files the store file's mode). The mark, version and tables are
** written in one transaction before the switch to write-ahead logging, so
** that the file header holds them from the start. */
int store_create(const std::string &path, const char *schema_text) {
  store_close();
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return store_fail(errno == EEXIST ? VM_duplicate_name : VM_store_unavailable);
  int status = fchmod(fd, 0600) == 0 ? 0 : VM_store_unavailable;
  close(fd);
  if (status == 0 && open_connection(path) != SQLITE_OK) status = VM_store_unavailable;
  if (status == 0) {
    wait_while_busy(g_state.db);
    std::string create = "PRAGMA page_size=" + std::to_string(STORE_PAGE_SIZE) +
                         ";BEGIN;PRAGMA application_id=" + std::to_string(STORE_APPLICATION_ID) +
                         ";PRAGMA user_version=" + std::to_string(STORE_SCHEMA_VERSION) + ";" +
                         layout_sql(STORE_SCHEMA_VERSION) + "COMMIT;";
    if (store_exec(create.c_str()) != SQLITE_OK) status = VM_store_error;
  }
  if (status == 0) status = configure_connection();
  if (status == 0) g_state.layout_version = STORE_SCHEMA_VERSION;
  if (status == 0) {
    StoreStatement insert("INSERT INTO meta(key, value) VALUES('next_tag', ?)");
    insert.bind(1, (int64_t)STORE_FIRST_TAG);
    if (!insert.ok() || insert.step() != SQLITE_DONE) status = VM_store_error;
  }
  if (status != 0) {
    close_connection();
    g_state.layout_version = 0;
    unlink(path.c_str());
    return store_fail(status);
  }
  g_state.path = path;
  make_session_id();
  store_forget_schema();
  if (schema_text != nullptr) {
    status = store_load_schema_text(schema_text);
    if (status != 0) {
      store_close();
      unlink(path.c_str());
      return status;
    }
  }
  return 0;
}

/* Opens a store only after checking it: a file that is not a store of this
** version, or whose schema is damaged, is refused with a text that says why,
** and nothing is written to it. */
int store_open(const std::string &path, bool upgrade) {
  store_close();
  if (int status = check_store_path(path)) return status;
  if (open_connection(path) != SQLITE_OK) {
    close_connection();
    return store_fail(VM_store_unavailable);
  }
  int status = check_store_file(path);
  if (status == 0) status = check_store_writable(path);
  if (status != 0) {
    close_connection();
    return status;
  }
  wait_while_busy(g_state.db);
  status = check_open_store(path, upgrade);
  if (status == 0 && configure_connection() != 0) status = store_fail(VM_store_unavailable);
  if (status != 0) {
    store_forget_schema();
    close_connection();
    g_state.layout_version = 0;
    return status;
  }
  g_state.path = path;
  make_session_id();
  return 0;
}

/* Whether a lock row of this session is in the store. */
static bool session_holds_any_lock() {
  StoreStatement read("SELECT 1 FROM locks WHERE owner = ? LIMIT 1");
  if (!read.ok()) return true; /* the delete tells */
  read.bind(1, g_state.session_id);
  return read.step() != SQLITE_DONE;
}

void store_close() {
  store_end_line();     /* what the line saved so far is kept, as saves promise */
  store_commit_batch(); /* and so are the lines of an open batch */
  /* marks placed outside a line: what was saved since is kept as well */
  if (g_state.db != nullptr && !g_marks.empty() && sqlite3_get_autocommit(g_state.db) == 0) commit_outermost("COMMIT");
  end_marks();
  /* the session's locks go with it; a session that holds none (one that
  ** only read) writes nothing and waits for no other session's writes */
  if (g_state.db != nullptr && !g_state.damaged && session_holds_any_lock()) {
    StoreStatement release("DELETE FROM locks WHERE owner = ?");
    if (release.ok()) {
      release.bind(1, g_state.session_id);
      release.step();
    }
  }
  g_state.loaded.clear();
  store_note_objects_gone();
  g_state.maybe_new.clear();
  g_state.unwritten_locks.clear();
  g_state.stored_unsaved_reference = false; /* the session's unsaved objects go with it */
  g_state.runtime.clear();
  g_state.next_tag = g_state.tag_block_end = NULLTAG;
  g_state.tag_block_uncommitted = false;
  g_state.session = StoreSession();
  store_forget_schema();
  /* The next connection counts its own data versions; the change count
  ** goes on, so that no number read before means anything after. */
  store_cache_forget_all();
  g_state.cache.data_version = -1;
  g_state.cache.checked_in_transaction = false;
  g_state.cache.large.clear();
  close_connection();
  g_state.path.clear();
  g_state.layout_version = 0;
  g_state.damaged = false;
}

/* ---------- tags ---------- */

/* Hands out the next tag of this session's block, reserving a new block
** from the store (one short transaction) when it is used up. */
tag_t store_new_tag() {
  if (g_state.db == nullptr) return NULLTAG;
  if (g_state.next_tag == NULLTAG || g_state.next_tag >= g_state.tag_block_end) {
    StoreTransaction tx;
    if (!tx.ok()) return NULLTAG;
    int64_t next = 0;
    {
      StoreStatement read("SELECT value FROM meta WHERE key = 'next_tag'");
      if (!read.ok() || read.step() != SQLITE_ROW) return NULLTAG;
      next = sqlite3_column_int64(read.stmt, 0);
    }
    {
      StoreStatement write("UPDATE meta SET value = ? WHERE key = 'next_tag'");
      if (!write.ok()) return NULLTAG;
      write.bind(1, next + STORE_TAG_BLOCK);
      int64_t changes_at = sqlite3_total_changes64(g_state.db);
      int step = write.step();
      store_rows_not_data_since(changes_at);
      if (step != SQLITE_DONE) return NULLTAG;
    }
    bool nested = !tx.outermost;
    if (tx.commit() != 0 || next + STORE_TAG_BLOCK > 0x7fffffff) return NULLTAG;
    g_state.next_tag = (tag_t)next;
    g_state.tag_block_end = (tag_t)(next + STORE_TAG_BLOCK);
    if (nested) g_state.tag_block_uncommitted = true;
  }
  return g_state.next_tag++;
}

/* ---------- locks ---------- */

/* True when the session that owns a lock is still running: its process
** exists. A lock of a process that ended without logging out is stale. */
static bool lock_owner_alive(const std::string &owner) {
  long pid = std::strtol(owner.c_str(), nullptr, 10);
  if (pid <= 0) return false;
  if (pid == (long)getpid()) return owner == g_state.session_id;
  return kill((pid_t)pid, 0) == 0 || errno == EPERM;
}

void store_note_lock_rows_written() { g_state.lock_table_empty = false; }

/* True when the lock table holds no row, known without reading it again:
** inside the line's (or batch's) write transaction no other session
** writes a lock row, so a table found empty in it stays empty until this
** session writes one (store_note_lock_rows_written) or a rollback brings
** back rows it deleted (the read cache's generation moves with every
** rollback). The table is looked at once per write transaction, so that
** a line that locks the objects it changes reads no lock row for each
** while no session holds a lock. */
static bool lock_table_empty() {
  if (!g_state.write_open || sqlite3_get_autocommit(g_state.db) != 0) return false;
  if (g_state.lock_rows_read_in == g_state.write_transactions &&
      g_state.lock_rows_generation == store_cache_generation())
    return g_state.lock_table_empty;
  StoreStatement probe("SELECT 1 FROM locks LIMIT 1");
  if (!probe.ok()) return false;
  int step = probe.step();
  if (step != SQLITE_ROW && step != SQLITE_DONE) return false;
  g_state.lock_rows_read_in = g_state.write_transactions;
  g_state.lock_rows_generation = store_cache_generation();
  g_state.lock_table_empty = step == SQLITE_DONE;
  return g_state.lock_table_empty;
}

/* The session that holds the object's lock, "" when none does. */
static int read_lock_owner(tag_t object, std::string *owner) {
  owner->clear();
  if (lock_table_empty()) return 0;
  StoreStatement read("SELECT owner FROM locks WHERE obj = ?");
  if (!read.ok()) return VM_store_error;
  read.bind(1, (int64_t)object);
  if (read.step() == SQLITE_ROW) owner->assign(reinterpret_cast<const char *>(sqlite3_column_text(read.stmt, 0)));
  return 0;
}

int store_locked_elsewhere(tag_t object) {
  std::string owner;
  if (int status = read_lock_owner(object, &owner)) return status;
  return owner != g_state.session_id && !owner.empty() && lock_owner_alive(owner) ? VM_locked_elsewhere : 0;
}

int store_take_lock(tag_t object) {
  if (g_state.unwritten_locks.count(object) != 0) return 0; /* held, its row still to come */
  std::string owner;
  /* A lock this session holds stays its own (no other session removes the
  ** lock of a running one): taking it again writes nothing. What was read
  ** before the write lock is read again under it. */
  bool under_write_lock = g_state.write_open;
  if (int status = read_lock_owner(object, &owner)) return status;
  if (owner == g_state.session_id) return 0;
  if (g_state.line_open && !under_write_lock) {
    /* the line's write transaction opens: the owner is read again under it */
    if (store_begin_write(false) != 0 || store_line_check() != 0) return VM_store_error;
    if (int status = read_lock_owner(object, &owner)) return status;
    if (owner == g_state.session_id) return 0;
    under_write_lock = g_state.write_open;
  }
  /* Inside the line's write transaction no other session sees a lock row
  ** before the line is stored, and none takes the lock meanwhile (it waits
  ** for the write lock and reads the rows again under it): the row of a
  ** free lock waits for the line's end, and a lock released within the
  ** line never needs one. A stale row of an ended session is replaced at
  ** once, as outside a line. */
  if (g_state.line_open && under_write_lock && owner.empty()) {
    g_state.unwritten_locks.insert(object);
    return 0;
  }
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  if (!under_write_lock) {
    if (int status = read_lock_owner(object, &owner)) return status;
    if (owner == g_state.session_id) return 0;
  }
  if (!owner.empty() && lock_owner_alive(owner)) return VM_locked_elsewhere;
  store_note_lock_rows_written();
  {
    StoreStatement write("INSERT OR REPLACE INTO locks(obj, owner) VALUES(?, ?)");
    if (!write.ok()) return VM_store_error;
    write.bind(1, (int64_t)object);
    write.bind(2, g_state.session_id);
    int64_t changes_at = sqlite3_total_changes64(g_state.db);
    int step = write.step();
    store_rows_not_data_since(changes_at);
    if (step != SQLITE_DONE) return VM_store_error;
  }
  return tx.commit();
}

void store_release_lock(tag_t object) {
  if (g_state.unwritten_locks.erase(object) != 0) return; /* no row was written */
  if (store_begin_write() != 0) return;
  StoreStatement release("DELETE FROM locks WHERE obj = ? AND owner = ?");
  if (!release.ok()) return;
  release.bind(1, (int64_t)object);
  release.bind(2, g_state.session_id);
  int64_t changes_at = sqlite3_total_changes64(g_state.db);
  release.step();
  store_rows_not_data_since(changes_at);
}
