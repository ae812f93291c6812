/* What a save of a stored object writes: only the attributes whose rows
** change. Values set back to what the store holds write nothing, a value
** given to an attribute that had none is one insert, and a copy that may
** no longer hold what the store holds is written as it was set. A new
** session reads back what was set in every case. */
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/store_internal.h"
#include "child_process.h"
#include "velmora/batch.h"
#include "velmora_fixture.h"

using qor_test::attr_of;
using qor_test::class_of;
using qor_test::saved_item;
using qor_test::StoreFixture;

namespace {

struct StoreSaveChangesTest : StoreFixture {
  using StoreFixture::new_session;
  /* Logs in and saves an item of that id, then drops its lock. */
  tag_t stored_item(const char *id) {
    EXPECT_EQ(login(), 0);
    tag_t item = saved_item(id);
    EXPECT_EQ(AOM_refresh(item, FALSE), 0);
    return item;
  }
};

std::vector<std::string> *g_statements = nullptr;

int keep_statement(unsigned, void *, void *stmt, void *) {
  char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
  if (g_statements != nullptr && sql != nullptr) g_statements->push_back(sql);
  sqlite3_free(sql);
  return 0;
}

/* The statements the store runs while `run` runs. */
template <typename Run>
std::vector<std::string> statements_of(Run run) {
  std::vector<std::string> statements;
  g_statements = &statements;
  sqlite3_trace_v2(store_state().db, SQLITE_TRACE_STMT, keep_statement, nullptr);
  run();
  sqlite3_trace_v2(store_state().db, 0, nullptr, nullptr);
  g_statements = nullptr;
  return statements;
}

/* The statements that a save of the object runs that change the store or
** open a savepoint or transaction. */
std::vector<std::string> writes_of_save(tag_t object) {
  std::vector<std::string> writes;
  for (const std::string &sql : statements_of([&] { EXPECT_EQ(POM_save_instances(1, &object, FALSE), 0); }))
    for (const char *verb : {"INSERT", "DELETE", "UPDATE", "SAVEPOINT", "BEGIN"})
      if (sql.compare(0, std::string(verb).size(), verb) == 0) writes.push_back(sql);
  return writes;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line + "\n";
  return text;
}

/* True for a statement that sets the stamps of an object's row. */
bool sets_stamps(const std::string &sql) { return sql.compare(0, 18, "UPDATE objects SET") == 0; }

/* True when a statement names the attribute of the class: its value rows by
** the attribute's tag, or a stamp by its column of the object's row. */
bool names_attr(const std::vector<std::string> &statements, const char *attr, const char *class_name) {
  const std::string id = std::to_string(attr_of(attr, class_name));
  for (const std::string &sql : statements)
    if (sql.find("attr = " + id) != std::string::npos || sql.find("," + id + ",") != std::string::npos ||
        (sets_stamps(sql) && sql.find(std::string(" ") + attr + " = ") != std::string::npos))
      return true;
  return false;
}

std::string text_of(tag_t object, const char *attr) {
  char *value = nullptr;
  logical is_null = FALSE, is_empty = FALSE;
  EXPECT_EQ(POM_ask_attr_string(object, attr_of(attr, "Item"), &value, &is_null, &is_empty), 0);
  std::string text = is_null ? "<null>" : value;
  MEM_free(value);
  return text;
}

/* True when a save wrote something and all it wrote is the object's
** modification date (with the transaction or savepoint around it). */
bool only_the_modification_date(const std::vector<std::string> &writes) {
  bool stamped = false;
  for (const std::string &sql : writes) {
    if (sql.compare(0, 5, "BEGIN") == 0 || sql.compare(0, 9, "SAVEPOINT") == 0) continue;
    if (!names_attr({sql}, "last_mod_date", "Item")) return false;
    stamped = true;
  }
  return stamped;
}

/* Setting attributes to the values the store holds, or changing one and
** setting it back, leaves the save nothing to write: no statement that
** writes, no savepoint, inside a line or outside one. (A save in a later
** second than the stored modification date writes that date, so it is
** tried again: the next save within the same second writes nothing.) */
TEST_F(StoreSaveChangesTest, ValuesSetBackToWhatIsStoredWriteNothing) {
  tag_t item = stored_item("SAME-1");
  tag_t name = attr_of("object_name", "Item"), id = attr_of("item_id", "Item");
  for (bool in_line : {false, true}) {
    SCOPED_TRACE(in_line ? "inside a line" : "outside a line");
    std::vector<std::string> writes;
    for (int attempt = 0; attempt < 5; attempt++) {
      if (in_line) {
        ASSERT_EQ(VELMORA_begin_line(), 0);
      }
      ASSERT_EQ(POM_refresh_instances_any_class(1, &item, POM_modify_lock), 0);
      ASSERT_EQ(POM_set_attr_string(1, &item, name, "SAME-1"), 0);
      ASSERT_EQ(POM_set_attr_string(1, &item, id, "changed"), 0);
      ASSERT_EQ(POM_set_attr_string(1, &item, id, "SAME-1"), 0);
      writes = writes_of_save(item);
      ASSERT_EQ(POM_refresh_instances_any_class(1, &item, POM_no_lock), 0);
      if (in_line) {
        ASSERT_EQ(VELMORA_end_line(), 0);
      }
      if (!only_the_modification_date(writes)) break;
    }
    EXPECT_EQ(joined(writes), "");
  }
  new_session();
  EXPECT_EQ(text_of(item, "object_name"), "SAME-1");
  EXPECT_EQ(text_of(item, "item_id"), "SAME-1");
}

/* Of several attributes set, only the one whose value changed is written;
** a value given to an attribute that had none inside a line is added
** without deleting anything and without a savepoint. */
TEST_F(StoreSaveChangesTest, OnlyChangedAttributesAreWritten) {
  tag_t item = stored_item("PART-1");
  tag_t name = attr_of("object_name", "Item"), desc = attr_of("object_desc", "Item"),
        id = attr_of("item_id", "Item");

  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(POM_refresh_instances_any_class(1, &item, POM_modify_lock), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, id, "PART-1"), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, name, "PART-1"), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, desc, "a first description"), 0);
  std::vector<std::string> writes = writes_of_save(item);
  EXPECT_TRUE(names_attr(writes, "object_desc", "Item")) << joined(writes);
  EXPECT_FALSE(names_attr(writes, "object_name", "Item")) << joined(writes);
  EXPECT_FALSE(names_attr(writes, "item_id", "Item")) << joined(writes);
  for (const std::string &sql : writes) {
    EXPECT_NE(sql.compare(0, 9, "SAVEPOINT"), 0) << joined(writes);
    if (sql.compare(0, 6, "DELETE") == 0) {
      EXPECT_FALSE(names_attr({sql}, "object_desc", "Item")) << sql;
    }
  }

  ASSERT_EQ(POM_set_attr_string(1, &item, name, "a new name"), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, desc, "a first description"), 0);
  writes = writes_of_save(item);
  EXPECT_TRUE(names_attr(writes, "object_name", "Item")) << joined(writes);
  EXPECT_FALSE(names_attr(writes, "object_desc", "Item")) << joined(writes);
  ASSERT_EQ(POM_refresh_instances_any_class(1, &item, POM_no_lock), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);

  new_session();
  EXPECT_EQ(text_of(item, "object_name"), "a new name");
  EXPECT_EQ(text_of(item, "object_desc"), "a first description");
  EXPECT_EQ(text_of(item, "item_id"), "PART-1");
}

/* Inside a line, a save that gives single attributes of a stored object
** new values is one statement that replaces their rows: no savepoint, no
** delete (beside it, when the second moved since the item was stored, the
** statement that sets the modification stamps of its row). One that takes
** a value away (a null) deletes its row inside a savepoint. A new session
** reads back what each save stored. */
TEST_F(StoreSaveChangesTest, NewValuesOfSingleAttributesReplaceTheirRowsInOneStatement) {
  tag_t item = stored_item("REPLACED-1");
  tag_t name = attr_of("object_name", "Item"), desc = attr_of("object_desc", "Item");
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(POM_refresh_instances_any_class(1, &item, POM_modify_lock), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, name, "a replaced name"), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, desc, "a description"), 0);
  std::vector<std::string> writes = writes_of_save(item);
  writes.erase(std::remove_if(writes.begin(), writes.end(), sets_stamps), writes.end());
  ASSERT_EQ(writes.size(), 1u) << joined(writes);
  EXPECT_EQ(writes[0].compare(0, 17, "INSERT OR REPLACE"), 0) << writes[0];
  EXPECT_TRUE(names_attr(writes, "object_name", "Item")) << writes[0];
  EXPECT_TRUE(names_attr(writes, "object_desc", "Item")) << writes[0];

  ASSERT_EQ(POM_set_attr_null(1, &item, desc), 0);
  writes = writes_of_save(item);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes[0].compare(0, 9, "SAVEPOINT"), 0) << joined(writes);
  EXPECT_TRUE(names_attr(writes, "object_desc", "Item")) << joined(writes);
  ASSERT_EQ(POM_refresh_instances_any_class(1, &item, POM_no_lock), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);

  new_session();
  EXPECT_EQ(text_of(item, "object_name"), "a replaced name");
  EXPECT_EQ(text_of(item, "object_desc"), "<null>");
}

/* Runs SQL on the store through a connection of its own, as another
** program would. */
void run_elsewhere(const std::string &path, const std::string &sql) {
  sqlite3 *other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 10000);
  EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(other);
}

/* A save inside a line that replaces the values of single attributes in
** one statement, and whose new modification stamps then cannot go into
** the object's row (the store refuses the change), fails, and so does its
** line: the replaced values are not kept alone, nothing of the line is. */
TEST_F(StoreSaveChangesTest, StampsThatCannotFollowReplacedValuesFailTheWholeLine) {
  tag_t item = stored_item("STAMPED-1");
  tag_t name = attr_of("object_name", "Item"), desc = attr_of("object_desc", "Item");
  run_elsewhere(store_path, "UPDATE objects SET last_mod_date = 1 WHERE tag = " + std::to_string(item) +
                                "; CREATE TRIGGER refuse_stamps BEFORE UPDATE OF last_mod_date ON objects "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(POM_refresh_instances_any_class(1, &item, POM_modify_lock), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, name, "a name not kept"), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, desc, "a description not kept"), 0);
  EXPECT_NE(POM_save_instances(1, &item, FALSE), 0);
  EXPECT_NE(VELMORA_end_line(), 0);
  run_elsewhere(store_path, "DROP TRIGGER refuse_stamps");

  new_session();
  EXPECT_EQ(text_of(item, "object_name"), "STAMPED-1");
  EXPECT_EQ(text_of(item, "object_desc"), "<null>");
}

/* A copy that may no longer hold what the store holds (another connection
** committed since it was read) writes every attribute set, so that the
** store ends with the value set even when the copy had it already. */
TEST_F(StoreSaveChangesTest, ACopyOutOfStepWritesWhatWasSet) {
  tag_t item = stored_item("STALE-1");
  ASSERT_EQ(POM_refresh_instances_any_class(1, &item, POM_modify_lock), 0);

  sqlite3 *other = nullptr;
  ASSERT_EQ(sqlite3_open(store_path.c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 10000);
  std::string sql = "UPDATE vals SET text = 'written elsewhere' WHERE obj = " + std::to_string(item) +
                    " AND attr = " + std::to_string(attr_of("object_name", "Item"));
  ASSERT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  ASSERT_EQ(POM_set_attr_string(1, &item, attr_of("object_name", "Item"), "STALE-1"), 0);
  ASSERT_EQ(POM_save_instances(1, &item, FALSE), 0);
  ASSERT_EQ(POM_refresh_instances_any_class(1, &item, POM_no_lock), 0);
  new_session();
  EXPECT_EQ(text_of(item, "object_name"), "STALE-1");
}

}  // namespace

namespace {

/* The lock rows of the object another connection reads: the owners. */
std::vector<std::string> lock_rows_seen_elsewhere(const std::string &path, tag_t object) {
  std::vector<std::string> owners;
  sqlite3 *other = nullptr;
  if (sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return {"<no store>"};
  sqlite3_stmt *read = nullptr;
  std::string sql = "SELECT owner FROM locks WHERE obj = " + std::to_string(object);
  if (sqlite3_prepare_v2(other, sql.c_str(), -1, &read, nullptr) == SQLITE_OK)
    while (sqlite3_step(read) == SQLITE_ROW) owners.push_back(reinterpret_cast<const char *>(sqlite3_column_text(read, 0)));
  sqlite3_finalize(read);
  sqlite3_close(other);
  return owners;
}

/* A new object saved inside a line and released within it costs no lock
** row at all; one still held at the line's end has its row once the line
** is stored, as it has one held through a mark that was rolled back to,
** and its release outside the line takes the row away. One whose save a
** rolled back transaction undid leaves no row either. */
TEST_F(StoreSaveChangesTest, LockRowsOfNewObjectsOnlyWhenHeldPastTheLine) {
  ASSERT_EQ(login(), 0);
  const std::string session = store_state().session_id;

  ASSERT_EQ(VELMORA_begin_line(), 0);
  tag_t released = NULLTAG;
  std::vector<std::string> statements = statements_of([&] {
    released = saved_item("LOCK-1");
    EXPECT_EQ(AOM_refresh(released, FALSE), 0);
  });
  for (const std::string &sql : statements) EXPECT_EQ(sql.find("locks"), std::string::npos) << sql;
  tag_t held_over_mark = saved_item("LOCK-2");
  int mark = 0;
  ASSERT_EQ(store_place_mark(&mark), 0);
  tag_t undone = saved_item("LOCK-3");
  ASSERT_EQ(store_roll_to_mark(mark, nullptr), 0);
  tag_t rolled_back = NULLTAG;
  {
    StoreTransaction tx;
    ASSERT_TRUE(tx.ok());
    rolled_back = saved_item("LOCK-5");
  }
  tag_t held = saved_item("LOCK-4");
  ASSERT_EQ(VELMORA_end_line(), 0);

  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, released), std::vector<std::string>{});
  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, held), std::vector<std::string>{session});
  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, held_over_mark), std::vector<std::string>{session});
  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, undone), std::vector<std::string>{});
  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, rolled_back), std::vector<std::string>{});
  ASSERT_EQ(AOM_refresh(held, FALSE), 0);
  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, held), std::vector<std::string>{});
}

/* Another process is refused the lock of a new object that a session
** still holds once the line that saved it is stored, in a line of its own
** or in a committed batch, and is given the lock of one the session
** released within the line. */
TEST_F(StoreSaveChangesTest, NewObjectHeldPastItsLineIsRefusedToAnotherProcess) {
  for (bool in_batch : {false, true}) {
    SCOPED_TRACE(in_batch ? "in a batch" : "a line on its own");
    const std::string held_id = in_batch ? "HELD-B" : "HELD-L", released_id = in_batch ? "FREE-B" : "FREE-L";
    qor_test::OtherSession other([&] {
      if (login() != 0 || (in_batch && VELMORA_begin_batch() != 0) || VELMORA_begin_line() != 0) return false;
      saved_item(held_id.c_str());
      tag_t released = saved_item(released_id.c_str());
      return AOM_refresh(released, FALSE) == 0 && VELMORA_end_line() == 0 && (!in_batch || VELMORA_commit_batch() == 0);
    });
    ASSERT_TRUE(other.held());
    ASSERT_EQ(login(), 0);
    tag_t held = NULLTAG, released = NULLTAG;
    ASSERT_EQ(ITEM_find_item(held_id.c_str(), &held), 0);
    ASSERT_EQ(ITEM_find_item(released_id.c_str(), &released), 0);
    EXPECT_EQ(POM_load_instances(1, &held, class_of("Item"), POM_modify_lock), VM_locked_elsewhere);
    EXPECT_EQ(POM_load_instances(1, &released, class_of("Item"), POM_modify_lock), 0);
    ITK_exit_module(TRUE);
  }
}

/* A stored object locked inside a line writes its lock row only if it is
** still held at the line's end: one locked and released within the line
** runs no statement on the lock rows, one held past the line has its row
** once the line is stored, and its release outside the line takes the row
** away. Another process is refused the lock the line kept, in a batch or
** not, and given the one released within the line. */
TEST_F(StoreSaveChangesTest, LockRowsOfStoredObjectsOnlyWhenHeldPastTheLine) {
  tag_t released = stored_item("STORED-FREE"), held = saved_item("STORED-HELD");
  ASSERT_EQ(AOM_refresh(held, FALSE), 0);
  const std::string session = store_state().session_id;
  ASSERT_EQ(VELMORA_begin_line(), 0);
  std::vector<std::string> statements = statements_of([&] {
    EXPECT_EQ(AOM_refresh(released, TRUE), 0);
    EXPECT_EQ(AOM_refresh(released, FALSE), 0);
  });
  for (const std::string &sql : statements)
    EXPECT_TRUE(sql.find("locks") == std::string::npos || sql.compare(0, 6, "SELECT") == 0) << sql;
  ASSERT_EQ(AOM_refresh(held, TRUE), 0);
  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, held), std::vector<std::string>{});
  ASSERT_EQ(VELMORA_end_line(), 0);
  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, released), std::vector<std::string>{});
  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, held), std::vector<std::string>{session});
  ASSERT_EQ(AOM_refresh(held, FALSE), 0);
  EXPECT_EQ(lock_rows_seen_elsewhere(store_path, held), std::vector<std::string>{});
  ITK_exit_module(TRUE);

  for (bool in_batch : {false, true}) {
    SCOPED_TRACE(in_batch ? "in a batch" : "a line on its own");
    qor_test::OtherSession other([&] {
      if (login() != 0 || (in_batch && VELMORA_begin_batch() != 0) || VELMORA_begin_line() != 0) return false;
      return AOM_refresh(held, TRUE) == 0 && AOM_refresh(released, TRUE) == 0 && AOM_refresh(released, FALSE) == 0 &&
             VELMORA_end_line() == 0 && (!in_batch || VELMORA_commit_batch() == 0);
    });
    ASSERT_TRUE(other.held());
    ASSERT_EQ(login(), 0);
    EXPECT_EQ(POM_load_instances(1, &held, class_of("Item"), POM_modify_lock), VM_locked_elsewhere);
    EXPECT_EQ(POM_load_instances(1, &released, class_of("Item"), POM_modify_lock), 0);
    ITK_exit_module(TRUE);
    EMH_clear_errors();
  }
}

}  // namespace
