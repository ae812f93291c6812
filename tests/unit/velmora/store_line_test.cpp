/* The store's data-line transactions and what a killed process leaves
** behind, and the query plans of lookups by key. */
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "store/store_internal.h"
#include "toolkit_util.h"
#include "velmora/batch.h"
#include "velmora_fixture.h"

using qor_test::attr_of;
using qor_test::class_of;
using qor_test::StoreFixture;

namespace {

using StoreLineTest = StoreFixture;

const int kObjectsPerLine = 3;

/* Creates and saves (and unloads) an item, whose tag goes to *made when
** asked; 0 when every call succeeded. */
int save_item(const std::string &id, tag_t *made = nullptr) {
  tag_t item = NULLTAG;
  tag_t item_class = NULLTAG, id_attr = NULLTAG;
  if (POM_class_id_of_class("Item", &item_class) != 0 ||
      POM_attr_id_of_attr("item_id", "Item", &id_attr) != 0)
    return -1;
  if (POM_create_instance(item_class, &item) != 0) return -1;
  if (POM_set_attr_string(1, &item, id_attr, id.c_str()) != 0) return -1;
  if (made != nullptr) *made = item;
  return POM_save_instances(1, &item, TRUE);
}

std::string line_item_id(int line, int k) {
  return "L" + std::to_string(line) + "-" + std::to_string(k);
}

/* The ids of every stored item, read in a new session. */
std::set<std::string> stored_item_ids() {
  char *slot = const_cast<char *>("*");
  tag_t enquiry = NULLTAG;
  EXPECT_EQ(POM_create_enquiry_on_string(class_of("Item"), attr_of("item_id", "Item"), POM_is_like,
                                         &slot, &enquiry),
            0);
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
  std::set<std::string> ids;
  for (int i = 0; i < n; i++) {
    char *id = nullptr;
    logical is_null = FALSE, is_empty = FALSE;
    EXPECT_EQ(POM_ask_attr_string(found[i], attr_of("item_id", "Item"), &id, &is_null, &is_empty),
              0);
    ids.insert(id != nullptr ? id : "");
    MEM_free(id);
  }
  MEM_free(found);
  return ids;
}

/* The answer of PRAGMA integrity_check on the store file. */
std::string integrity_of(const std::string &path) {
  sqlite3 *db = nullptr;
  std::string answer;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt *check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK)
      while (sqlite3_step(check) == SQLITE_ROW)
        answer += reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return answer;
}

/* Runs lines of kObjectsPerLine saves in a child that reports each line
** number once the line has ended (and, with stop_within_line, the number
** of the line it stops in after its first save), until it is killed:
** within that line, or kill_after_ms after its first line. The
** first line is first_line; with plain_saves every other line saves
** without a line transaction. Gives the reported numbers. */
std::vector<int> run_and_kill(int first_line, bool plain_saves, bool stop_within_line,
                              int kill_after_ms, int *stopped_line) {
  int report[2];
  EXPECT_EQ(pipe(report), 0);
  pid_t child = fork();
  EXPECT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    if (ITK_init_module("alice", qor_test::fixture_password("alice").c_str(), nullptr) != 0)
      _exit(3);
    for (int line = first_line;; line++) {
      bool in_line = !(plain_saves && line % 2 == 0);
      if (in_line && VELMORA_begin_line() != 0) _exit(3);
      for (int k = 0; k < kObjectsPerLine; k++) {
        if (save_item(line_item_id(line, k)) != 0) _exit(3);
        if (stop_within_line && k == 0 && line == first_line + 5) {
          int stopped = -line;
          if (write(report[1], &stopped, sizeof stopped) != (ssize_t)sizeof stopped) _exit(3);
          pause();
        }
      }
      if (in_line && VELMORA_end_line() != 0) _exit(3);
      if (write(report[1], &line, sizeof line) != (ssize_t)sizeof line) _exit(3);
    }
  }
  close(report[1]);
  std::vector<int> ended;
  if (stop_within_line) {
    int number = 0;
    while (read(report[0], &number, sizeof number) == (ssize_t)sizeof number && number > 0)
      ended.push_back(number);
    *stopped_line = -number;
  } else {
    int number = 0; /* the child has logged in and saved */
    if (read(report[0], &number, sizeof number) == (ssize_t)sizeof number) ended.push_back(number);
    std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
  int number = 0;
  while (read(report[0], &number, sizeof number) == (ssize_t)sizeof number)
    if (number > 0) ended.push_back(number);
  close(report[0]);
  return ended;
}

/* Every line reported as ended holds all its objects, and no line that
** was one transaction (with plain_saves, the odd ones) holds only some of
** them. Gives the highest line number stored. */
int expect_whole_lines(const std::set<std::string> &ids, const std::vector<int> &ended,
                       int first_line, bool plain_saves) {
  for (int line : ended)
    for (int k = 0; k < kObjectsPerLine; k++)
      EXPECT_EQ(ids.count(line_item_id(line, k)), 1u) << line_item_id(line, k);
  int highest = first_line - 1;
  for (int line = first_line; line < first_line + 100000; line++) {
    int present = 0;
    for (int k = 0; k < kObjectsPerLine; k++) present += (int)ids.count(line_item_id(line, k));
    if (present == 0) break;
    highest = line;
  }
  for (int line = first_line; line <= highest + 2; line++) {
    if (plain_saves && line % 2 == 0) continue;
    int present = 0;
    for (int k = 0; k < kObjectsPerLine; k++) present += (int)ids.count(line_item_id(line, k));
    EXPECT_TRUE(present == 0 || present == kObjectsPerLine)
        << "line " << line << " holds " << present;
  }
  return highest;
}

}  // namespace

/* A process killed within a line leaves nothing of that line, and every
** line before it whole. */
TEST_F(StoreLineTest, LineKilledHalfwayLeavesNothingOfIt) {
  int stopped = 0;
  std::vector<int> ended = run_and_kill(1, false, true, 0, &stopped);
  ASSERT_EQ(stopped, 6);
  ASSERT_EQ(ended, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(integrity_of(store_path), "ok");
  ASSERT_EQ(login(), 0);
  std::set<std::string> ids = stored_item_ids();
  EXPECT_EQ(expect_whole_lines(ids, ended, 1, false), 5);
  EXPECT_EQ(ids.count(line_item_id(6, 0)), 0u); /* saved, but its line never ended */
}

/* Saves killed at random points, with and without line transactions, on
** the same store: each time the store passes the integrity check, every
** save reported as returned is there and no line is half-made. */
TEST_F(StoreLineTest, SavesKilledAtRandomPointsKeepEveryReturnedSave) {
  std::mt19937 random((unsigned)std::chrono::steady_clock::now().time_since_epoch().count());
  int first_line = 1;
  for (int round = 0; round < 4; round++) {
    int kill_after_ms = (int)(random() % 100);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " +
                 std::to_string(kill_after_ms) + " ms");
    std::vector<int> ended = run_and_kill(first_line, true, false, kill_after_ms, nullptr);
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(integrity_of(store_path), "ok");
    ASSERT_EQ(login(), 0);
    int highest = expect_whole_lines(stored_item_ids(), ended, first_line, true);
    ITK_exit_module(TRUE);
    first_line = highest + 10;
  }
}

/* Within a line a failed save undoes only itself; a logout keeps what the
** open line saved; a line cannot open inside another transaction. */
TEST_F(StoreLineTest, SavesInsideALineAreSavepoints) {
  ASSERT_EQ(login(), 0);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(VELMORA_begin_line(), 0); /* already open: nothing more */
  ASSERT_EQ(save_item("IN-1"), 0);
  tag_t item = NULLTAG;
  ASSERT_EQ(POM_create_instance(class_of("Item"), &item), 0);
  std::string too_long(400, 'x');
  EXPECT_NE(POM_set_attr_string(1, &item, attr_of("item_id", "Item"), too_long.c_str()), 0);
  ASSERT_EQ(POM_unload_instances(1, &item), 0);
  ASSERT_EQ(save_item("IN-2"), 0);
  ITK_exit_module(TRUE); /* logout within the line */
  EMH_clear_errors();

  ASSERT_EQ(login(), 0);
  EXPECT_EQ(stored_item_ids(), (std::set<std::string>{"IN-1", "IN-2"}));
  EXPECT_EQ(VELMORA_end_line(), 0); /* no line open: nothing to do */
  {
    StoreTransaction tx;
    ASSERT_TRUE(tx.ok());
    EXPECT_NE(VELMORA_begin_line(), 0);
    EMH_clear_errors();
  }
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(save_item("IN-3"), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);
  new_session();
  EXPECT_EQ(stored_item_ids().count("IN-3"), 1u);
}

namespace {

/* One integer answered by SQL on the session's own connection. */
int64_t count_of(const std::string &sql) {
  sqlite3_stmt *stmt = nullptr;
  int64_t value = -1;
  if (sqlite3_prepare_v2(store_state().db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return value;
}

}  // namespace

/* A save of a new object that fails after it has written some of its rows
** (here a value row planted under the new object's tag makes one insert
** fail) leaves none of them, inside a line and outside one; the saves
** around it are kept. */
TEST_F(StoreLineTest, NewObjectSaveFailingHalfwayLeavesNothingOfIt) {
  for (bool in_line : {true, false}) {
    SCOPED_TRACE(in_line ? "inside a line" : "outside a line");
    std::string tail = in_line ? "-LINE" : "-PLAIN";
    ASSERT_EQ(login(), 0);
    if (in_line) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
    }
    ASSERT_EQ(save_item("BEFORE" + tail), 0);
    tag_t item = NULLTAG;
    ASSERT_EQ(POM_create_instance(class_of("Item"), &item), 0);
    ASSERT_EQ(POM_set_attr_string(1, &item, attr_of("item_id", "Item"), ("HALF" + tail).c_str()),
              0);
    ASSERT_EQ(POM_set_attr_string(1, &item, attr_of("object_name", "Item"), "half"), 0);
    std::string planted = "INSERT INTO vals(obj, attr, pos, text) VALUES(" + std::to_string(item) +
                          ", " + std::to_string(attr_of("item_id", "Item")) + ", 0, 'planted')";
    ASSERT_EQ(sqlite3_exec(store_state().db, planted.c_str(), nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_NE(POM_save_instances(1, &item, FALSE), 0);
    EMH_clear_errors();
    std::string tag = std::to_string(item);
    EXPECT_EQ(count_of("SELECT count(*) FROM objects WHERE tag = " + tag), 0);
    EXPECT_EQ(
        count_of("SELECT count(*) FROM vals WHERE obj = " + tag + " AND text IS NOT 'planted'"), 0);
    EXPECT_EQ(count_of("SELECT count(*) FROM locks WHERE obj = " + tag), 0);
    ASSERT_EQ(POM_unload_instances(1, &item), 0);
    ASSERT_EQ(save_item("AFTER" + tail), 0);
    if (in_line) {
      ASSERT_EQ(VELMORA_end_line(), 0);
    }
    new_session();
    std::set<std::string> ids = stored_item_ids();
    EXPECT_EQ(ids.count("BEFORE" + tail), 1u);
    EXPECT_EQ(ids.count("AFTER" + tail), 1u);
    EXPECT_EQ(ids.count("HALF" + tail), 0u);
    EXPECT_EQ(integrity_of(store_path), "ok");
    ITK_exit_module(TRUE);
  }
}

/* What a line commits is read at once by another connection, and by one
** that recovers the store from its files as a killed process leaves them
** (a copy of the store and its log, without the shared index), for a line
** of a few saves and for one whose log outgrows what is held back before
** it is written. */
TEST_F(StoreLineTest, AnotherConnectionReadsEachEndedLineAtOnce) {
  ASSERT_EQ(login(), 0);
  sqlite3 *other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store_path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto items_in = [&](sqlite3 *db, const std::string &prefix) {
    sqlite3_stmt *stmt = nullptr;
    int64_t count = -1;
    std::string sql =
        "SELECT count(*) FROM vals WHERE attr = " + std::to_string(attr_of("item_id", "Item")) +
        " AND text LIKE '" + prefix + "%'";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
  };
  for (int saves : {3, 3000}) {
    SCOPED_TRACE(saves);
    std::string prefix = "SEEN" + std::to_string(saves) + "-";
    ASSERT_EQ(VELMORA_begin_line(), 0);
    for (int k = 0; k < saves; k++) ASSERT_EQ(save_item(prefix + std::to_string(k)), 0);
    EXPECT_EQ(items_in(other, prefix), 0);
    ASSERT_EQ(VELMORA_end_line(), 0);
    EXPECT_EQ(items_in(other, prefix), saves);

    std::string copy = dir.file("left-" + std::to_string(saves) + ".db");
    ASSERT_TRUE(qor_test::copy_store_files(store_path, copy, {"", "-wal"}));
    sqlite3 *recovered = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &recovered, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(items_in(recovered, prefix), saves);
    sqlite3_close(recovered);
    EXPECT_EQ(integrity_of(copy), "ok");
  }
  sqlite3_close(other);
}

/* A line too large for the page cache writes part of its log before it
** ends; when it rolls back, nothing of it is written later over the log of
** another session that committed in between, nor lost of the next line. */
TEST_F(StoreLineTest, RolledBackLargeLineWritesNothingOverAnotherSessionsLog) {
  ASSERT_EQ(login(), 0);
  /* a small page cache: the line writes to the log in many small parts */
  ASSERT_EQ(sqlite3_exec(store_state().db, "PRAGMA cache_size=40", nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  for (int k = 0; k < 300; k++) ASSERT_EQ(save_item("UNDONE-" + std::to_string(k)), 0);
  store_fail_line();
  EXPECT_NE(VELMORA_end_line(), 0);
  EMH_clear_errors();

  sqlite3 *other = nullptr;
  ASSERT_EQ(sqlite3_open(store_path.c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 10000);
  /* its log stays the only copy of what it wrote */
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA wal_autocheckpoint=0;"
                         "INSERT INTO meta(key, value) VALUES('other', hex(zeroblob(2000000)))",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(save_item("AFTER-UNDONE"), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);

  sqlite3_close(other);
  /* read whole from the files as a killed process leaves them (a copy of
  ** the store and its log, without the shared index): recovering the log
  ** checks every frame */
  std::string copy = dir.file("left.db");
  ASSERT_TRUE(qor_test::copy_store_files(store_path, copy, {"", "-wal"}));
  sqlite3 *check = nullptr;
  ASSERT_EQ(sqlite3_open(copy.c_str(), &check), SQLITE_OK);
  sqlite3_stmt *read = nullptr;
  int64_t intact = -1;
  if (sqlite3_prepare_v2(check,
                         "SELECT value = hex(zeroblob(2000000)) FROM meta WHERE key = 'other'", -1,
                         &read, nullptr) == SQLITE_OK &&
      sqlite3_step(read) == SQLITE_ROW)
    intact = sqlite3_column_int64(read, 0);
  sqlite3_finalize(read);
  sqlite3_close(check);
  EXPECT_EQ(intact, 1);
  EXPECT_EQ(integrity_of(copy), "ok");
  EXPECT_EQ(integrity_of(store_path), "ok");
  new_session();
  std::set<std::string> ids = stored_item_ids();
  EXPECT_EQ(ids.count("AFTER-UNDONE"), 1u);
  EXPECT_EQ(ids.count("UNDONE-0"), 0u);
}

/* When SQLite ends a line's transaction after an error, no later save of
** the line is committed on its own: they fail, and the line's end reports
** that nothing of the line was kept. */
TEST_F(StoreLineTest, LineWhoseTransactionEndedKeepsNoneOfItsSaves) {
  ASSERT_EQ(login(), 0);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(save_item("GONE-1"), 0);
  ASSERT_EQ(sqlite3_exec(store_state().db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_NE(save_item("GONE-2"), 0);
  EXPECT_NE(VELMORA_end_line(), 0);
  EMH_clear_errors();
  ASSERT_EQ(VELMORA_begin_line(), 0); /* the next line starts afresh */
  ASSERT_EQ(save_item("NEXT"), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);
  new_session();
  EXPECT_EQ(stored_item_ids(), (std::set<std::string>{"NEXT"}));
}

namespace {

/* The statements that the store prepared while a lookup ran. */
std::vector<std::string> *g_traced = nullptr;

int trace_statement(unsigned, void *, void *statement, void *) {
  if (g_traced != nullptr) g_traced->push_back(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
  return 0;
}

/* Runs an enquiry for its status, dropping what it found. */
int run_enquiry(tag_t enquiry) {
  int n = 0;
  tag_t *found = nullptr;
  int status = POM_execute_enquiry(enquiry, &n, &found);
  MEM_free(found);
  return status;
}

/* Whether running the statement opens a temporary table. */
bool opens_temporary_table(sqlite3 *db, const std::string &sql) {
  sqlite3_stmt *explain = nullptr;
  bool opens = false;
  if (sqlite3_prepare_v2(db, ("EXPLAIN " + sql).c_str(), -1, &explain, nullptr) != SQLITE_OK) return true;
  while (sqlite3_step(explain) == SQLITE_ROW)
    opens = opens || std::string(reinterpret_cast<const char *>(sqlite3_column_text(explain, 1))) == "OpenEphemeral";
  sqlite3_finalize(explain);
  return opens;
}

/* The query plan of a statement as one text, a step per line. */
std::string plan_of(sqlite3 *db, const std::string &sql) {
  sqlite3_stmt *explain = nullptr;
  std::string plan;
  if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &explain, nullptr) !=
      SQLITE_OK)
    return "cannot explain: " + sql;
  while (sqlite3_step(explain) == SQLITE_ROW)
    plan += std::string(reinterpret_cast<const char *>(sqlite3_column_text(explain, 3))) + "\n";
  sqlite3_finalize(explain);
  return plan;
}

}  // namespace

/* Every lookup by key reads the value table through an index: no step of
** its plan scans the value or object table, or reads every value of an
** attribute (an index searched by the attribute alone). A lookup by an
** equal value takes its objects in order from the index and checks their
** classes without a temporary table. */
TEST_F(StoreLineTest, LookupsByKeyUseAnIndex) {
  ASSERT_EQ(login(), 0);
  ASSERT_EQ(save_item("PLAN-1"), 0);
  tag_t item = NULLTAG;
  ASSERT_EQ(ITEM_find_item("PLAN-1", &item), 0);
  ASSERT_NE(item, NULLTAG);
  tag_t spec = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);

  char *text_slot = nullptr;
  tag_t tag_slot = item;
  tag_t by_id = NULLTAG, by_pattern = NULLTAG, by_item = NULLTAG;
  ASSERT_EQ(POM_create_enquiry_on_string(class_of("Item"), attr_of("item_id", "Item"),
                                         POM_is_equal_to, &text_slot, &by_id),
            0);
  ASSERT_EQ(POM_create_enquiry_on_string(class_of("Item"), attr_of("item_id", "Item"), POM_is_like,
                                         &text_slot, &by_pattern),
            0);
  ASSERT_EQ(
      POM_create_enquiry_on_tag(class_of("ItemRevision"), attr_of("items_tag", "ItemRevision"),
                                POM_is_equal_to, &tag_slot, &by_item),
      0);
  struct Lookup {
    const char *what;
    std::function<int()> run;
  } lookups[] = {
      {"item id without letter case",
       [&] {
         tag_t found = NULLTAG;
         return ITEM_find_item("plan-1", &found);
       }},
      {"text equality",
       [&] {
         text_slot = const_cast<char *>("PLAN-1");
         return run_enquiry(by_id);
       }},
      {"text prefix",
       [&] {
         text_slot = const_cast<char *>("PLAN*");
         return run_enquiry(by_pattern);
       }},
      {"reference", [&] { return run_enquiry(by_item); }},
      {"relation of two objects",
       [&] {
         tag_t found = NULLTAG;
         return GRM_find_relation(item, item, spec, &found);
       }},
      {"values of one object",
       [&] {
         char *id = nullptr;
         logical is_null = FALSE, is_empty = FALSE;
         int status =
             POM_ask_attr_string(item, attr_of("item_id", "Item"), &id, &is_null, &is_empty);
         MEM_free(id);
         return status;
       }},
  };
  sqlite3 *db = store_state().db;
  for (const Lookup &lookup : lookups) {
    std::vector<std::string> traced;
    g_traced = &traced;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, trace_statement, nullptr);
    EXPECT_EQ(lookup.run(), 0) << lookup.what;
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    g_traced = nullptr;
    int value_reads = 0;
    for (const std::string &sql : traced) {
      if (sql.find("FROM vals") == std::string::npos) continue;
      value_reads++;
      std::string plan = plan_of(db, sql);
      EXPECT_EQ(plan.find("SCAN"), std::string::npos) << lookup.what << "\n" << sql << "\n" << plan;
      EXPECT_EQ(plan.find("(attr=?)"), std::string::npos) << lookup.what << "\n"
                                                          << sql << "\n"
                                                          << plan;
      /* a look-up driven by a value reads that value's index alone */
      if (sql.find("CROSS JOIN objects") != std::string::npos) {
        EXPECT_NE(plan.find("COVERING INDEX vals_"), std::string::npos) << lookup.what << "\n" << plan;
        if (std::string(lookup.what) != "text prefix") {
          EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << lookup.what << "\n" << plan;
          EXPECT_FALSE(opens_temporary_table(db, sql)) << lookup.what << "\n" << sql;
        }
      }
    }
    EXPECT_GT(value_reads, 0) << lookup.what;
  }
}

/* An object whose list holds the searched value more than once is found
** once, and the objects found come in the order they were made, through
** the index or past it. */
TEST_F(StoreLineTest, ObjectHoldingAValueTwiceIsFoundOnce) {
  ASSERT_EQ(login(), 0);
  tag_t item = NULLTAG, other = NULLTAG;
  ASSERT_EQ(save_item("TWICE-1"), 0);
  ASSERT_EQ(save_item("TWICE-2"), 0);
  ASSERT_EQ(ITEM_find_item("TWICE-1", &item), 0);
  ASSERT_EQ(ITEM_find_item("TWICE-2", &other), 0);
  tag_t contents = attr_of("contents", "Folder");
  ASSERT_TRUE(store_attr(contents)->indexed);
  const std::vector<StoreValues> lists = {{value_of_number(item)},
                                          {value_of_number(other), value_of_number(item), value_of_number(item)},
                                          {value_of_number(other)},
                                          {value_of_number(item), value_of_number(other)}};
  std::vector<tag_t> folders;
  for (const StoreValues &list : lists) {
    tag_t folder = NULLTAG;
    ASSERT_EQ(store_create_instance(class_of("Folder"), &folder), 0);
    ASSERT_EQ(store_set(folder, contents, list), 0);
    ASSERT_EQ(store_save_objects({folder}, true), 0);
    folders.push_back(folder);
  }
  StoreCondition holds_item, holds_other, in_some;
  holds_item.attr = holds_other.attr = contents;
  holds_item.value = value_of_number(item);
  holds_other.value = value_of_number(other);
  in_some.kind = StoreCondition::IN_IDS;
  in_some.ids = {folders[3], folders[1], folders[2]};
  const struct {
    const char *what;
    std::vector<StoreCondition> conditions;
    std::vector<tag_t> expected;
  } cases[] = {
      {"one value", {holds_item}, {folders[0], folders[1], folders[3]}},
      {"two values", {holds_other, holds_item}, {folders[1], folders[3]}},
      {"among given objects", {in_some, holds_item}, {folders[1], folders[3]}},
  };
  for (const auto &c : cases) {
    std::vector<tag_t> found;
    EXPECT_EQ(store_query(class_of("Folder"), c.conditions, 0, 0, &found), 0) << c.what;
    EXPECT_EQ(found, c.expected) << c.what;
  }
}

/* Only attributes that some call searches by value are in the value
** indexes; a search on any other attribute still finds its objects,
** checking the objects of its class one by one (no pass over every value),
** and a delete still meets a reference held by an attribute outside the
** indexes, as it meets one held by an indexed attribute. */
TEST_F(StoreLineTest, SearchesOutsideTheValueIndexesFindTheirObjects) {
  ASSERT_EQ(login(), 0);
  tag_t item_class = class_of("Item"), uom_class = class_of("UnitOfMeasure");
  tag_t desc = attr_of("object_desc", "WorkspaceObject"), modifier = attr_of("last_mod_user", "POM_object");
  tag_t uom_attr = attr_of("uom_tag", "Item");
  ASSERT_FALSE(store_attr(desc)->indexed);
  ASSERT_FALSE(store_attr(modifier)->indexed);
  ASSERT_FALSE(store_attr(uom_attr)->indexed);
  ASSERT_TRUE(store_attr(attr_of("item_id", "Item"))->indexed);

  tag_t unit = NULLTAG, item = NULLTAG, other = NULLTAG;
  ASSERT_EQ(POM_create_instance(uom_class, &unit), 0);
  ASSERT_EQ(POM_set_attr_string(1, &unit, attr_of("symbol", "UnitOfMeasure"), "zz"), 0);
  ASSERT_EQ(POM_save_instances(1, &unit, FALSE), 0);
  for (tag_t *made : {&item, &other}) {
    ASSERT_EQ(POM_create_instance(item_class, made), 0);
    ASSERT_EQ(POM_set_attr_string(1, made, attr_of("item_id", "Item"), made == &item ? "OUT-1" : "OUT-2"), 0);
    ASSERT_EQ(POM_set_attr_string(1, made, desc, made == &item ? "Described once" : "Other words"), 0);
  }
  ASSERT_EQ(POM_set_attr_tag(1, &item, uom_attr, unit), 0);
  tag_t both[] = {item, other};
  ASSERT_EQ(POM_save_instances(2, both, FALSE), 0);
  ASSERT_EQ(count_of("SELECT count(*) FROM vals WHERE obj = " + std::to_string(item) + " AND attr = " +
                     std::to_string(desc) + " AND indexed = 0"),
            1);

  char *text_slot = nullptr;
  tag_t tag_slot = store_session().user;
  tag_t by_desc = NULLTAG, by_pattern = NULLTAG, by_modifier = NULLTAG, by_unit = NULLTAG;
  ASSERT_EQ(POM_create_enquiry_on_string(item_class, desc, POM_is_equal_to, &text_slot, &by_desc), 0);
  ASSERT_EQ(POM_create_enquiry_on_string(item_class, desc, POM_is_like, &text_slot, &by_pattern), 0);
  ASSERT_EQ(POM_create_enquiry_on_tag(item_class, modifier, POM_is_equal_to, &tag_slot, &by_modifier), 0);
  ASSERT_EQ(POM_create_enquiry_on_tag(item_class, uom_attr, POM_is_equal_to, &unit, &by_unit), 0);
  struct Search {
    const char *what;
    tag_t enquiry;
    const char *text;
    std::vector<tag_t> expected;
  } searches[] = {
      {"text equality", by_desc, "Described once", {item}},
      {"text equality, another letter case", by_desc, "described ONCE", {}},
      {"text pattern", by_pattern, "*once", {item}},
      {"reference", by_modifier, nullptr, {item, other}},
      {"reference to a unit", by_unit, nullptr, {item}},
  };
  sqlite3 *db = store_state().db;
  for (const Search &search : searches) {
    SCOPED_TRACE(search.what);
    text_slot = const_cast<char *>(search.text);
    std::vector<std::string> traced;
    g_traced = &traced;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, trace_statement, nullptr);
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(POM_execute_enquiry(search.enquiry, &n, &found), 0);
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    g_traced = nullptr;
    EXPECT_EQ(std::vector<tag_t>(found, found + n), search.expected);
    MEM_free(found);
    for (const std::string &sql : traced) {
      if (sql.find("FROM vals") == std::string::npos) continue;
      EXPECT_EQ(plan_of(db, sql).find("SCAN"), std::string::npos) << sql << "\n" << plan_of(db, sql);
    }
  }

  /* the unit is held by the item outside the indexes; the item by nothing */
  EXPECT_EQ(POM_delete_instances(1, &unit), POM_inst_referenced);
  EMH_clear_errors();
  ASSERT_EQ(POM_delete_instances(1, &item), 0);
  EXPECT_EQ(POM_delete_instances(1, &unit), 0);
}

/* Lines in a batch: a failed line goes back to its own savepoint and keeps
** the lines before and after it; the batch's commit stores the others
** together, and nothing of the batch is seen by another session before. */
TEST_F(StoreLineTest, FailedLineInABatchUndoesOnlyItself) {
  ASSERT_EQ(login(), 0);
  ASSERT_EQ(VELMORA_begin_batch(), 0);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(save_item("KEPT-1"), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(save_item("UNDONE-1"), 0);
  store_fail_line();
  EXPECT_NE(VELMORA_end_line(), 0);
  EMH_clear_errors();
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(save_item("KEPT-2"), 0);
  EXPECT_NE(VELMORA_commit_batch(), 0) << "a batch is not committed while a line is open";
  EMH_clear_errors();
  ASSERT_EQ(VELMORA_end_line(), 0);

  sqlite3 *other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store_path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto other_objects = [other]() {
    sqlite3_stmt *count = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM objects", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      n = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    return n;
  };
  int before = other_objects();
  ASSERT_EQ(VELMORA_commit_batch(), 0);
  EXPECT_EQ(other_objects(), before + 2) << "the batch's two kept items arrive together";
  sqlite3_close(other);
  new_session();
  std::set<std::string> ids = stored_item_ids();
  EXPECT_EQ(ids.count("KEPT-1"), 1u);
  EXPECT_EQ(ids.count("KEPT-2"), 1u);
  EXPECT_EQ(ids.count("UNDONE-1"), 0u);
}

/* An undone line keeps none of its saves, in a batch and alone, and the
** line before it keeps its own; with no line open nothing can be undone. */
TEST_F(StoreLineTest, UndoneLineKeepsNothingOfItsSaves) {
  ASSERT_EQ(login(), 0);
  EXPECT_NE(VELMORA_undo_line(), 0) << "no line is open";
  for (const char *kind : {"BATCH", "ALONE"}) {
    const std::string kept = std::string("KEPT-") + kind, undone = std::string("UNDONE-") + kind;
    bool batch = kind[0] == 'B';
    if (batch) {
      ASSERT_EQ(VELMORA_begin_batch(), 0);
    }
    for (const std::string &id : {kept, undone}) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
      ASSERT_EQ(save_item(id), 0);
      EXPECT_EQ(id == kept ? VELMORA_end_line() : VELMORA_undo_line(), 0) << id;
    }
    if (batch) {
      ASSERT_EQ(VELMORA_commit_batch(), 0);
    }
  }
  EMH_clear_errors();
  new_session();
  std::set<std::string> ids = stored_item_ids();
  for (const char *id : {"KEPT-BATCH", "KEPT-ALONE"}) EXPECT_EQ(ids.count(id), 1u) << id;
  for (const char *id : {"UNDONE-BATCH", "UNDONE-ALONE"}) EXPECT_EQ(ids.count(id), 0u) << id;
}

/* Every object (with the stamps of its row), value and lock row of the
** store, read by another connection: what the store holds, committed. */
std::string stored_rows(const std::string &path) {
  sqlite3 *db = nullptr;
  std::string rows;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt *read = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT 'object ' || tag || ' ' || class || ' ' || quote(last_mod_date) || ' ' || "
                           "quote(last_mod_user) || ' ' || quote(creation_date) || ' ' || quote(owning_user) || "
                           "' ' || quote(owning_group) FROM objects UNION ALL "
                           "SELECT 'value ' || obj || ' ' || attr || ' ' || pos || ' ' || quote(number) || ' ' || "
                           "quote(real) || ' ' || quote(text) || ' ' || indexed FROM vals UNION ALL "
                           "SELECT 'lock ' || obj || ' ' || owner FROM locks ORDER BY 1",
                           -1, &read, nullptr) == SQLITE_OK)
      while (sqlite3_step(read) == SQLITE_ROW) rows += std::string(reinterpret_cast<const char *>(sqlite3_column_text(read, 0))) + "\n";
    sqlite3_finalize(read);
  }
  sqlite3_close(db);
  return rows;
}

/* The statements of the store's connection that open a line's savepoint,
** and those that reserve tags, counted while a test traces them. */
struct SavepointCount {
  int line_savepoints = 0, tag_reservations = 0;
};

int count_savepoints(unsigned, void *context, void *, void *sql_text) {
  SavepointCount *count = static_cast<SavepointCount *>(context);
  std::string sql = static_cast<const char *>(sql_text);
  if (sql == "SAVEPOINT velmora_line") count->line_savepoints++;
  if (sql.rfind("UPDATE meta SET value = ? WHERE key = 'next_tag'", 0) == 0) count->tag_reservations++;
  return 0;
}

/* A failed line of a batch is taken back whole whatever it wrote, and the
** store holds afterwards exactly what it held before: new objects alone,
** new objects and then a change of a stored object, a value given to a
** stored object that had none, a stored object changed twice and then an
** object deleted. A line that only adds rows or replaces the rows of single
** values of stored objects copies no page for a savepoint of its own (it
** opens one only to reserve tags): what it replaced is written back; a line
** that deletes opens one at the delete. */
TEST_F(StoreLineTest, FailedLineInABatchLeavesNoRowOfWhatItWrote) {
  ASSERT_EQ(login("admin"), 0);
  tag_t stored = NULLTAG;
  ASSERT_EQ(save_item("STORED-1", &stored), 0);
  /* changes the stored item's attribute to the value and saves it, with
  ** the stamps of a change or without (the administrator's bypass) */
  auto change_stored = [&stored](const char *attr, const char *value, bool stamped) {
    if (!stamped && POM_set_env_info(POM_bypass_attr_update, TRUE, 0, 0, NULLTAG, nullptr) != 0) return -1;
    int status = POM_refresh_instances_any_class(1, &stored, POM_modify_lock);
    if (status == 0) status = POM_set_attr_string(1, &stored, attr_of(attr, "Item"), value);
    if (status == 0) status = POM_save_instances(1, &stored, TRUE);
    if (!stamped) POM_set_env_info(POM_bypass_attr_update, FALSE, 0, 0, NULLTAG, nullptr);
    return status;
  };
  /* saves a new item and deletes it again */
  auto made_and_deleted = [] {
    tag_t made = NULLTAG;
    if (save_item("NEW-GONE", &made) != 0) return -1;
    return POM_delete_instances(1, &made);
  };
  struct Case {
    const char *name;
    std::function<int()> write;
    bool savepoint;
  };
  const Case cases[] = {
      {"new objects", [] { return save_item("NEW-1") != 0 ? -1 : save_item("NEW-2"); }, false},
      {"new objects, then a changed stored object",
       [&] { return save_item("NEW-3") != 0 ? -1 : change_stored("item_id", "changed", true); }, false},
      {"a value for a stored object that had none, then new objects",
       [&] { return change_stored("object_desc", "given", false) != 0 ? -1 : save_item("NEW-4"); }, false},
      {"a stored object changed twice, then an object deleted",
       [&] {
         if (change_stored("object_name", "first", true) != 0) return -1;
         if (change_stored("object_name", "second", true) != 0) return -1;
         return made_and_deleted();
       },
       true},
  };
  ASSERT_EQ(change_stored("object_name", "stored", true), 0);
  for (const Case &c : cases) {
    std::string before = stored_rows(store_path);
    ASSERT_EQ(VELMORA_begin_batch(), 0);
    ASSERT_EQ(VELMORA_begin_line(), 0);
    SavepointCount count;
    sqlite3_trace_v2(store_state().db, SQLITE_TRACE_STMT, count_savepoints, &count);
    EXPECT_EQ(c.write(), 0) << c.name;
    sqlite3_trace_v2(store_state().db, 0, nullptr, nullptr);
    EXPECT_EQ(count.line_savepoints, c.savepoint || count.tag_reservations > 0 ? 1 : 0) << c.name;
    store_fail_line();
    EXPECT_NE(VELMORA_end_line(), 0) << c.name;
    EMH_clear_errors();
    ASSERT_EQ(VELMORA_commit_batch(), 0) << c.name;
    EXPECT_EQ(stored_rows(store_path), before) << c.name;
  }
}

/* A process killed within a batch leaves none of the batch's lines, ended
** or not; a logout commits an open batch. */
TEST_F(StoreLineTest, KilledBatchLeavesNoneOfItsLinesAndALogoutKeepsThem) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (ITK_init_module("alice", qor_test::fixture_password("alice").c_str(), nullptr) != 0) _exit(3);
    if (VELMORA_begin_batch() != 0) _exit(3);
    for (int line = 0; line < 3; line++) {
      if (VELMORA_begin_line() != 0 || save_item(line_item_id(line, 0)) != 0 || VELMORA_end_line() != 0) _exit(3);
    }
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped before its kill";
  ASSERT_EQ(login(), 0);
  EXPECT_EQ(stored_item_ids().count(line_item_id(0, 0)), 0u);

  ASSERT_EQ(VELMORA_begin_batch(), 0);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(save_item("AT-LOGOUT"), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);
  new_session();
  EXPECT_EQ(stored_item_ids().count("AT-LOGOUT"), 1u);
}

/* The hook before a commit (where a volume's imported files are brought to
** the disk) runs once per commit of an outermost transaction, before the
** store holds anything of it, never at a line's end inside a batch; when it
** fails, nothing of the transaction is stored. */
namespace {

int g_hook_calls = 0;
bool g_hook_fails = false;
int g_stored_at_hook = -1;
std::string g_hook_store;

int count_stored_items(const std::string &path) {
  sqlite3 *other = nullptr;
  int n = -1;
  if (sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt *count = nullptr;
    if (sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM objects", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      n = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
  }
  sqlite3_close(other);
  return n;
}

int before_commit_hook() {
  g_hook_calls++;
  g_stored_at_hook = count_stored_items(g_hook_store);
  return g_hook_fails ? 1 : 0;
}

}  // namespace

TEST_F(StoreLineTest, BeforeCommitHookRunsOncePerCommitAndAFailureStoresNothing) {
  ASSERT_EQ(login(), 0);
  g_hook_store = store_path;
  g_hook_calls = 0;
  g_hook_fails = false;
  store_on_before_commit(before_commit_hook);
  struct Case {
    const char *what;
    bool batch, fails;
  };
  for (const Case &c : {Case{"a line", false, false}, Case{"a batch of two lines", true, false},
                        Case{"a failed line", false, true}, Case{"a failed batch", true, true}}) {
    SCOPED_TRACE(c.what);
    std::string id = std::string("HOOK-") + c.what;
    g_hook_calls = 0;
    g_hook_fails = c.fails;
    int before = count_stored_items(store_path);
    if (c.batch) {
      ASSERT_EQ(VELMORA_begin_batch(), 0);
    }
    for (int line = 0; line < (c.batch ? 2 : 1); line++) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
      ASSERT_EQ(save_item(id + std::to_string(line)), 0);
      int ended = VELMORA_end_line();
      EXPECT_EQ(ended != 0, c.fails && !c.batch);
    }
    if (c.batch) {
      EXPECT_EQ(VELMORA_commit_batch() != 0, c.fails);
    }
    EMH_clear_errors();
    EXPECT_EQ(g_hook_calls, 1);
    EXPECT_EQ(g_stored_at_hook, before) << "the hook runs before the store holds the transaction";
    EXPECT_EQ(count_stored_items(store_path), c.fails ? before : before + (c.batch ? 2 : 1));
  }
  g_hook_fails = true;
  g_hook_calls = 0;
  EXPECT_NE(save_item("HOOK-outside a line"), 0) << "a save outside a line commits through the hook";
  EXPECT_EQ(g_hook_calls, 1);
  EMH_clear_errors();
  store_on_before_commit(nullptr);
  new_session();
  std::set<std::string> ids = stored_item_ids();
  EXPECT_EQ(ids.count("HOOK-a line0"), 1u);
  EXPECT_EQ(ids.count("HOOK-a batch of two lines1"), 1u);
  EXPECT_EQ(ids.count("HOOK-a failed line0"), 0u);
  EXPECT_EQ(ids.count("HOOK-a failed batch0"), 0u);
  EXPECT_EQ(ids.count("HOOK-outside a line"), 0u);
}

/* A batch's lines take the write lock at their first write: a line that
** only reads leaves it free for another session, whose change of an object
** the line read is seen once the line locks that object to modify it; a
** search that finds nothing takes the lock (what the line makes because it
** is missing is decided under it); the batch's first save keeps the lock to
** its commit, and a batch that wrote nothing commits nothing. */
TEST_F(StoreLineTest, BatchTakesTheWriteLockAtItsFirstWrite) {
  ASSERT_EQ(login(), 0);
  ASSERT_EQ(save_item("READ-1"), 0);
  tag_t item = NULLTAG;
  ASSERT_EQ(ITEM_find_item("READ-1", &item), 0);
  ASSERT_NE(item, NULLTAG);
  tag_t id_attr = attr_of("item_id", "Item");

  sqlite3 *other = nullptr;
  ASSERT_EQ(sqlite3_open(store_path.c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 0);
  auto other_writes = [&](const std::string &sql) {
    return sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  };

  ASSERT_EQ(VELMORA_begin_batch(), 0);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(POM_load_instances_any_class(1, &item, POM_no_lock), 0);
  char *id = nullptr;
  logical is_null = FALSE, is_empty = FALSE;
  ASSERT_EQ(POM_ask_attr_string(item, id_attr, &id, &is_null, &is_empty), 0);
  EXPECT_STREQ(id, "READ-1");
  MEM_free(id);
  tag_t found = NULLTAG;
  ASSERT_EQ(ITEM_find_item("READ-1", &found), 0);
  EXPECT_EQ(found, item);
  EXPECT_TRUE(other_writes("UPDATE vals SET text = 'READ-2' WHERE obj = " + std::to_string(item) +
                           " AND attr = " + std::to_string(id_attr)))
      << "a line that only read holds no write lock";
  ASSERT_EQ(AOM_lock(item), 0);
  ASSERT_EQ(POM_ask_attr_string(item, id_attr, &id, &is_null, &is_empty), 0);
  EXPECT_STREQ(id, "READ-2") << "the copy read before the lock is read again under it";
  MEM_free(id);
  EXPECT_FALSE(other_writes("BEGIN IMMEDIATE")) << "the line's lock is a write: the batch keeps the lock";
  ASSERT_EQ(VELMORA_end_line(), 0);
  EXPECT_FALSE(other_writes("BEGIN IMMEDIATE"));
  ASSERT_EQ(VELMORA_commit_batch(), 0);
  ASSERT_TRUE(other_writes("BEGIN IMMEDIATE"));
  ASSERT_TRUE(other_writes("ROLLBACK"));

  ASSERT_EQ(VELMORA_begin_batch(), 0);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(ITEM_find_item("MISSING-1", &found), 0);
  EXPECT_EQ(found, NULLTAG);
  EXPECT_FALSE(other_writes("BEGIN IMMEDIATE")) << "a search that found nothing took the lock";
  ASSERT_EQ(VELMORA_end_line(), 0);
  ASSERT_EQ(VELMORA_commit_batch(), 0);

  sqlite3_stmt *version = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA data_version", -1, &version, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
  int64_t before = sqlite3_column_int64(version, 0);
  sqlite3_reset(version);
  ASSERT_EQ(VELMORA_begin_batch(), 0);
  for (int line = 0; line < 3; line++) {
    ASSERT_EQ(VELMORA_begin_line(), 0);
    ASSERT_EQ(ITEM_find_item("READ-2", &found), 0);
    EXPECT_EQ(found, item);
    ASSERT_TRUE(other_writes("BEGIN IMMEDIATE"));
    ASSERT_TRUE(other_writes("ROLLBACK"));
    ASSERT_EQ(VELMORA_end_line(), 0);
  }
  ASSERT_EQ(VELMORA_commit_batch(), 0);
  ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int64(version, 0), before) << "a batch that only read committed nothing";
  sqlite3_finalize(version);
  sqlite3_close(other);
}
