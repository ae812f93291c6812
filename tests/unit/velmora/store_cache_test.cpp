/* What the store answers from what it read before is still what the
** database holds: another session's commit, a rollback and the session's
** own saves are seen by the next read and the next query. */
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "store/store_internal.h"
#include "toolkit_util.h"
#include "velmora/admin.h"
#include "velmora/batch.h"
#include "velmora/vxtype.h"
#include "velmora_fixture.h"

using qor_test::attr_of;
using qor_test::class_of;
using qor_test::saved_item;
using qor_test::StoreFixture;

namespace {

using StoreCacheTest = StoreFixture;

/* Runs SQL on a connection of its own and commits, as another session. */
void other_session(const std::string &path, const std::string &sql) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 10000);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

StoreValue text_value(const char *text) {
  StoreValue value;
  value.is_null = false;
  value.text = text;
  return value;
}

std::string name_of(tag_t object) {
  StoreValues values;
  EXPECT_EQ(store_get_by_name(object, "object_name", &values), 0);
  return values.empty() || values[0].is_null ? "" : values[0].text;
}

std::vector<tag_t> items_named(const char *name) {
  StoreCondition condition;
  condition.attr = attr_of("object_name", "Item");
  condition.value = text_value(name);
  std::vector<tag_t> found;
  EXPECT_EQ(store_query(class_of("Item"), {condition}, 0, 0, &found), 0);
  return found;
}

/* A saved item that is not loaded: what is read of it comes from the store. */
tag_t stored_item(const char *id) {
  tag_t item = saved_item(id);
  EXPECT_EQ(POM_unload_instances(1, &item), 0);
  return item;
}

}  // namespace

/* Reads inside lines (one transaction each) and outside them see what
** another session changed and deleted in between. */
TEST_F(StoreCacheTest, AnotherSessionsCommitIsSeen) {
  for (bool in_line : {false, true}) {
    SCOPED_TRACE(in_line ? "inside lines" : "outside lines");
    ASSERT_EQ(login(), 0);
    std::string id = in_line ? "OTHER-LINE" : "OTHER-PLAIN";
    tag_t item = stored_item(id.c_str());
    auto read = [&](const std::string &expected_name) {
      if (in_line) {
        ASSERT_EQ(VELMORA_begin_line(), 0);
      }
      EXPECT_EQ(name_of(item), expected_name);
      EXPECT_EQ(items_named(id.c_str()),
                expected_name == id ? std::vector<tag_t>{item} : std::vector<tag_t>{});
      EXPECT_EQ(items_named(expected_name.c_str()), std::vector<tag_t>{item});
      if (in_line) {
        ASSERT_EQ(VELMORA_end_line(), 0);
      }
    };
    read(id);
    read(id);
    other_session(store_path,
                  "UPDATE vals SET text = 'renamed' WHERE obj = " + std::to_string(item) +
                      " AND attr = " + std::to_string(attr_of("object_name", "Item")));
    read("renamed");
    other_session(store_path, "DELETE FROM vals WHERE obj = " + std::to_string(item) +
                                  "; DELETE FROM objects WHERE tag = " + std::to_string(item));
    if (in_line) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
    }
    tag_t class_id = NULLTAG;
    EXPECT_NE(store_class_of(item, &class_id), 0);
    EXPECT_TRUE(items_named("renamed").empty());
    if (in_line) {
      ASSERT_EQ(VELMORA_end_line(), 0);
    }
    ITK_exit_module(TRUE);
    EMH_clear_errors();
  }
}

/* An object read whole, inside a line and outside any, and loaded from
** what was read, holds the stamps of its row and the values of its value
** rows as another session last committed them: a stamp changed, one
** cleared and a value changed together. */
TEST_F(StoreCacheTest, WholeReadHoldsTheRowAndValuesAnotherSessionCommitted) {
  for (bool in_line : {false, true}) {
    SCOPED_TRACE(in_line ? "inside a line" : "outside lines");
    ASSERT_EQ(login(), 0);
    tag_t item = stored_item(in_line ? "WHOLE-LINE" : "WHOLE-PLAIN");
    ASSERT_EQ(store_read_whole(item), 0); /* kept, then overtaken by the commit */
    std::string tag = std::to_string(item);
    other_session(store_path, "UPDATE objects SET last_mod_date = 4242, owning_group = NULL WHERE tag = " + tag +
                                  "; UPDATE vals SET text = 'by another' WHERE obj = " + tag +
                                  " AND attr = " + std::to_string(attr_of("object_name", "Item")));
    if (in_line) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
    }
    ASSERT_EQ(store_read_whole(item), 0);
    ASSERT_EQ(store_load(item, NULLTAG, POM_no_lock), 0);
    StoreValues modified, group, user;
    EXPECT_EQ(store_get_by_name(item, "last_mod_date", &modified), 0);
    EXPECT_EQ(store_get_by_name(item, "owning_group", &group), 0);
    EXPECT_EQ(store_get_by_name(item, "owning_user", &user), 0);
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_FALSE(modified[0].is_null);
    EXPECT_EQ(modified[0].number, 4242);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_TRUE(group[0].is_null);
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ((tag_t)user[0].number, store_session().user);
    EXPECT_EQ(name_of(item), "by another");
    ASSERT_EQ(store_unload(item), 0);
    if (in_line) {
      ASSERT_EQ(VELMORA_end_line(), 0);
    }
    ITK_exit_module(TRUE);
    EMH_clear_errors();
  }
}

/* What a rolled-back transaction or savepoint wrote, and what was read of
** it, is gone for the reads after it; the session's own saves are found by
** a query asked before them. */
TEST_F(StoreCacheTest, RolledBackChangesAreForgotten) {
  for (bool in_line : {false, true}) {
    SCOPED_TRACE(in_line ? "a savepoint inside a line" : "a transaction");
    ASSERT_EQ(login(), 0);
    std::string id = in_line ? "ROLL-LINE" : "ROLL-PLAIN";
    tag_t item = stored_item(id.c_str());
    if (in_line) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
    }
    EXPECT_EQ(name_of(item), id);
    EXPECT_TRUE(items_named("changed").empty());
    EXPECT_TRUE(items_named("added").empty());
    tag_t added = NULLTAG;
    {
      StoreTransaction tx;
      ASSERT_TRUE(tx.ok());
      ASSERT_EQ(store_put_committed(item, "object_name", StoreValues{text_value("changed")}), 0);
      EXPECT_EQ(name_of(item), "changed");
      EXPECT_EQ(items_named("changed"), std::vector<tag_t>{item});
      ASSERT_EQ(POM_create_instance(class_of("Item"), &added), 0);
      ASSERT_EQ(POM_set_attr_string(1, &added, attr_of("item_id", "Item"), (id + "-ADDED").c_str()),
                0);
      ASSERT_EQ(POM_set_attr_string(1, &added, attr_of("object_name", "Item"), "added"), 0);
      ASSERT_EQ(POM_save_instances(1, &added, TRUE), 0);
      EXPECT_EQ(items_named("added"), std::vector<tag_t>{added});
      EXPECT_EQ(name_of(added), "added");
    } /* not committed: rolled back */
    EXPECT_EQ(name_of(item), id);
    EXPECT_TRUE(items_named("changed").empty());
    EXPECT_TRUE(items_named("added").empty());
    tag_t class_id = NULLTAG;
    EXPECT_NE(store_class_of(added, &class_id), 0);
    if (in_line) {
      ASSERT_EQ(VELMORA_end_line(), 0);
    }
    new_session();
    EXPECT_EQ(name_of(item), id);
    ITK_exit_module(TRUE);
    EMH_clear_errors();
  }
}

namespace {

int g_statements_run = 0;

int count_statement(unsigned, void *, void *, void *) {
  g_statements_run++;
  return 0;
}

/* A stored reference to the object, as a query condition or a value. */
StoreValue reference_to(tag_t object) {
  StoreValue value;
  value.is_null = false;
  value.number = object;
  return value;
}

/* The objects of the class whose reference attribute names the object. */
std::vector<tag_t> referring_to(tag_t class_id, tag_t attr, tag_t object) {
  StoreCondition condition;
  condition.attr = attr;
  condition.value = reference_to(object);
  std::vector<tag_t> found;
  EXPECT_EQ(store_query(class_id, {condition}, 0, 0, &found), 0);
  return found;
}

/* The SQL statements the work runs on the store's connection. */
int statements_run_by(const std::function<void()> &work) {
  g_statements_run = 0;
  sqlite3_trace_v2(store_state().db, SQLITE_TRACE_STMT, count_statement, nullptr);
  work();
  sqlite3_trace_v2(store_state().db, 0, nullptr, nullptr);
  return g_statements_run;
}

}  // namespace

/* A query on a class that holds no object reads nothing more once the
** store was found to hold none (which the read cache tells without a
** query), and still finds what this session stores of that class, and
** what another session commits, as soon as it is there. */
TEST_F(StoreCacheTest, QueryOnAClassWithoutObjectsFindsItsFirstObject) {
  ASSERT_EQ(login(), 0);
  tag_t item = stored_item("RESERVED"), other = stored_item("NOT-RESERVED");
  tag_t reservation = class_of("Reservation"), names = attr_of("object", "Reservation");
  auto reservations_of = [&](tag_t object) {
    StoreCondition condition;
    condition.attr = names;
    condition.value.is_null = false;
    condition.value.number = object;
    std::vector<tag_t> found;
    EXPECT_EQ(store_query(reservation, {condition}, 0, 0, &found), 0);
    return found;
  };
  ASSERT_EQ(VELMORA_begin_line(), 0);
  /* a line yet to write asks the store again under the write lock */
  EXPECT_FALSE(store_query_finds_none(reservation));
  EXPECT_TRUE(reservations_of(item).empty());
  EXPECT_TRUE(store_query_finds_none(reservation));
  g_statements_run = 0;
  sqlite3_trace_v2(store_state().db, SQLITE_TRACE_STMT, count_statement, nullptr);
  EXPECT_TRUE(reservations_of(other).empty());
  sqlite3_trace_v2(store_state().db, 0, nullptr, nullptr);
  EXPECT_EQ(g_statements_run, 0);
  tag_t mine = NULLTAG;
  ASSERT_EQ(store_create_instance(reservation, &mine), 0);
  StoreValue reserved;
  reserved.is_null = false;
  reserved.number = item;
  ASSERT_EQ(store_set(mine, names, StoreValues{reserved}), 0);
  ASSERT_EQ(store_save_objects({mine}, true), 0);
  EXPECT_EQ(reservations_of(item), std::vector<tag_t>{mine});
  EXPECT_FALSE(store_query_finds_none(reservation));
  ASSERT_EQ(VELMORA_end_line(), 0);

  const std::string tag = std::to_string(mine);
  other_session(store_path, "DELETE FROM vals WHERE obj = " + tag + "; DELETE FROM objects WHERE tag = " + tag);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_TRUE(reservations_of(item).empty());
  ASSERT_EQ(VELMORA_end_line(), 0);
  const std::string theirs = std::to_string(mine + 100000);
  other_session(store_path, "INSERT INTO objects(tag, class) VALUES(" + theirs + ", " + std::to_string(reservation) +
                                "); INSERT INTO vals(obj, attr, pos, number, indexed) VALUES(" + theirs + ", " +
                                std::to_string(names) + ", 0, " + std::to_string(item) + ", 1)");
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(reservations_of(item), std::vector<tag_t>{mine + 100000});
  EXPECT_FALSE(store_query_finds_none(reservation));
  ASSERT_EQ(VELMORA_end_line(), 0);
}

/* No stored row refers to an object that was never saved, so a query for
** such a reference reads nothing; once the object is saved, or a row written
** straight to the store refers to an unsaved one, the query reads and finds
** what refers to it. */
TEST_F(StoreCacheTest, QueryForAReferenceToAnUnsavedObjectReadsNothing) {
  ASSERT_EQ(login(), 0);
  tag_t reservation = class_of("Reservation"), refers = attr_of("object", "Reservation");
  tag_t held = stored_item("HELD");
  auto reservations_of = [&](tag_t object) { return referring_to(reservation, refers, object); };
  ASSERT_EQ(VELMORA_begin_line(), 0);
  /* the class holds an object, so only the unsaved reference keeps the
  ** query from reading */
  tag_t stored_reservation = NULLTAG;
  ASSERT_EQ(store_create_instance(reservation, &stored_reservation), 0);
  ASSERT_EQ(store_set(stored_reservation, refers, StoreValues{reference_to(held)}), 0);
  ASSERT_EQ(store_save_objects({stored_reservation}, true), 0);

  tag_t made = NULLTAG, mine = NULLTAG;
  ASSERT_EQ(store_create_instance(class_of("Item"), &made), 0);
  EXPECT_EQ(statements_run_by([&] { EXPECT_TRUE(reservations_of(made).empty()); }), 0);
  ASSERT_EQ(store_create_instance(reservation, &mine), 0);
  ASSERT_EQ(store_set(mine, refers, StoreValues{reference_to(made)}), 0);
  ASSERT_EQ(store_save_objects({made, mine}, true), 0);
  EXPECT_EQ(reservations_of(made), std::vector<tag_t>{mine});

  tag_t unsaved = NULLTAG;
  ASSERT_EQ(store_create_instance(class_of("Item"), &unsaved), 0);
  ASSERT_EQ(store_put_committed(stored_reservation, "object", StoreValues{reference_to(unsaved)}), 0);
  EXPECT_GT(statements_run_by([&] { EXPECT_EQ(reservations_of(unsaved), std::vector<tag_t>{stored_reservation}); }),
            0);
  ASSERT_EQ(VELMORA_end_line(), 0);

  /* the next session reads the row that refers to the earlier session's
  ** object, and its own unsaved objects are referred to by none */
  new_session();
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(reservations_of(unsaved), std::vector<tag_t>{stored_reservation});
  tag_t next_reservation = NULLTAG, next_unsaved = NULLTAG;
  ASSERT_EQ(store_create_instance(reservation, &next_reservation), 0);
  ASSERT_EQ(store_set(next_reservation, refers, StoreValues{reference_to(held)}), 0);
  ASSERT_EQ(store_save_objects({next_reservation}, true), 0);
  ASSERT_EQ(store_create_instance(class_of("Item"), &next_unsaved), 0);
  EXPECT_EQ(statements_run_by([&] { EXPECT_TRUE(reservations_of(next_unsaved).empty()); }), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);
}

/* The objects that refer to an object saved new with them are known from
** the save without a statement; a later save referring to it, and another
** session's commit, are found by the next query. */
TEST_F(StoreCacheTest, ReferrersOfAnObjectSavedNewWithThemAreKnownFromTheSave) {
  ASSERT_EQ(login(), 0);
  tag_t reservation = class_of("Reservation"), refers = attr_of("object", "Reservation");
  auto reservations_of = [&](tag_t object) { return referring_to(reservation, refers, object); };
  auto new_reservation = [&](tag_t object) {
    tag_t made = NULLTAG;
    EXPECT_EQ(store_create_instance(reservation, &made), 0);
    EXPECT_EQ(store_set(made, refers, StoreValues{reference_to(object)}), 0);
    return made;
  };
  ASSERT_EQ(VELMORA_begin_line(), 0);
  tag_t item = NULLTAG;
  ASSERT_EQ(store_create_instance(class_of("Item"), &item), 0);
  tag_t first = new_reservation(item), second = new_reservation(item);
  /* saved in another order than made: the answer comes in tag order */
  ASSERT_EQ(store_save_objects({second, item, first}, false), 0);
  std::vector<tag_t> both = {std::min(first, second), std::max(first, second)};
  EXPECT_EQ(statements_run_by([&] { EXPECT_EQ(reservations_of(item), both); }), 0);
  tag_t third = new_reservation(item);
  ASSERT_EQ(store_save_objects({third}, true), 0);
  std::vector<tag_t> all = both;
  all.push_back(third);
  EXPECT_EQ(reservations_of(item), all);
  ASSERT_EQ(VELMORA_end_line(), 0);

  tag_t foreign = third + 1000;
  other_session(store_path, "INSERT INTO objects(tag, class) VALUES(" + std::to_string(foreign) + ", " +
                                std::to_string(reservation) + "); INSERT INTO vals(obj, attr, pos, number, indexed) VALUES(" +
                                std::to_string(foreign) + ", " + std::to_string(refers) + ", 0, " +
                                std::to_string(item) + ", 1)");
  all.push_back(foreign);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(reservations_of(item), all);
  ASSERT_EQ(VELMORA_end_line(), 0);
}

/* A refresh reads the store again whenever the loaded copy may differ from
** it: after another session's commit, and after a rollback undid a save of
** the copy; a refresh without the lock gives the lock back. */
TEST_F(StoreCacheTest, RefreshReadsTheStoreAfterOtherCommitsAndRollbacks) {
  ASSERT_EQ(login(), 0);
  tag_t item = stored_item("REFRESHED");
  auto locks_held = [&] {
    sqlite3_stmt *stmt = nullptr;
    int64_t count = -1;
    std::string sql = "SELECT count(*) FROM locks WHERE obj = " + std::to_string(item);
    if (sqlite3_prepare_v2(store_state().db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
  };
  ASSERT_EQ(AOM_refresh(item, TRUE), 0);
  EXPECT_EQ(locks_held(), 1);
  other_session(store_path,
                "UPDATE vals SET text = 'by another' WHERE obj = " + std::to_string(item) +
                    " AND attr = " + std::to_string(attr_of("object_name", "Item")));
  ASSERT_EQ(AOM_refresh(item, FALSE), 0);
  EXPECT_EQ(name_of(item), "by another");
  EXPECT_EQ(locks_held(), 0);

  ASSERT_EQ(VELMORA_begin_line(), 0);
  ASSERT_EQ(AOM_refresh(item, TRUE), 0);
  {
    StoreTransaction tx;
    ASSERT_TRUE(tx.ok());
    ASSERT_EQ(AOM_set_value_string(item, "object_name", "undone"), 0);
    ASSERT_EQ(AOM_save(item), 0);
  } /* not committed: the save is undone, the copy still holds it */
  ASSERT_EQ(AOM_refresh(item, FALSE), 0);
  EXPECT_EQ(name_of(item), "by another");
  ASSERT_EQ(AOM_refresh(item, TRUE), 0);
  ASSERT_EQ(AOM_set_value_string(item, "object_name", "kept"), 0);
  ASSERT_EQ(AOM_save(item), 0);
  ASSERT_EQ(AOM_refresh(item, FALSE), 0);
  EXPECT_EQ(name_of(item), "kept");
  EXPECT_EQ(locks_held(), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);
  new_session();
  EXPECT_EQ(name_of(item), "kept");
}

/* Business types, which every item line asks for by name, are found as the
** store holds them: one loaded by this session, one renamed by another
** session, and a rename that was rolled back. */
TEST_F(StoreCacheTest, BusinessTypesAreFoundAsTheStoreHoldsThem) {
  ASSERT_EQ(login(), 0);
  auto type_named = [](const char *name) {
    tag_t type = NULLTAG;
    EXPECT_EQ(VXTYPE_find_type(name, nullptr, &type), 0) << name;
    return type;
  };
  EXPECT_EQ(type_named("Gadget"), NULLTAG);
  ASSERT_EQ(VELMORA_load_schema_text(
                "object BusinessType | name=Gadget | kind=item | storage_class=Item\n"),
            0);
  tag_t gadget = type_named("Gadget");
  ASSERT_NE(gadget, NULLTAG);

  EXPECT_EQ(type_named("Gizmo"), NULLTAG);
  other_session(store_path, "UPDATE vals SET text = 'Gizmo' WHERE obj = " + std::to_string(gadget) +
                                " AND attr = " + std::to_string(attr_of("name", "BusinessType")));
  EXPECT_EQ(type_named("Gadget"), NULLTAG);
  EXPECT_EQ(type_named("Gizmo"), gadget);

  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(type_named("Widget"), NULLTAG);
  {
    StoreTransaction tx;
    ASSERT_TRUE(tx.ok());
    ASSERT_EQ(store_put_committed(gadget, "name", StoreValues{text_value("Widget")}), 0);
    EXPECT_EQ(type_named("Widget"), gadget);
  } /* rolled back */
  EXPECT_EQ(type_named("Widget"), NULLTAG);
  EXPECT_EQ(type_named("Gizmo"), gadget);
  ASSERT_EQ(VELMORA_end_line(), 0);
}

/* What the families keep of a business type's texts is what the store
** holds: another session's change, a rolled-back change, and the unsaved
** change of a copy this session loaded are each read at once. */
TEST_F(StoreCacheTest, BusinessTypeTextsAreReadAsTheStoreHoldsThem) {
  ASSERT_EQ(login(), 0);
  ASSERT_EQ(VELMORA_load_schema_text(
                "object BusinessType | name=Gadget | kind=item | storage_class=Item\n"),
            0);
  tag_t gadget = NULLTAG;
  ASSERT_EQ(VXTYPE_find_type("Gadget", nullptr, &gadget), 0);
  ASSERT_NE(gadget, NULLTAG);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(type_text(gadget, "storage_class"), "Item");
  ASSERT_EQ(VELMORA_end_line(), 0);

  other_session(store_path, "UPDATE vals SET text = 'Form' WHERE obj = " + std::to_string(gadget) +
                                " AND attr = " + std::to_string(attr_of("storage_class", "BusinessType")));
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(type_text(gadget, "storage_class"), "Form");
  {
    StoreTransaction tx;
    ASSERT_TRUE(tx.ok());
    ASSERT_EQ(store_put_committed(gadget, "storage_class", StoreValues{text_value("Dataset")}), 0);
    EXPECT_EQ(type_text(gadget, "storage_class"), "Dataset");
  } /* rolled back */
  EXPECT_EQ(type_text(gadget, "storage_class"), "Form");

  ASSERT_EQ(store_load(gadget, NULLTAG, POM_modify_lock), 0);
  ASSERT_EQ(store_set(gadget, attr_of("storage_class", "BusinessType"), StoreValues{text_value("Folder")}), 0);
  EXPECT_EQ(type_text(gadget, "storage_class"), "Folder");
  ASSERT_EQ(store_unload(gadget), 0);
  EXPECT_EQ(type_text(gadget, "storage_class"), "Form");
  ASSERT_EQ(VELMORA_end_line(), 0);
}

namespace {

int g_reads = 0;
const char *g_read_table = "FROM vals";

int count_read(unsigned, void *, void *stmt, void *) {
  const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt));
  if (sql != nullptr && std::string(sql).find(g_read_table) != std::string::npos) g_reads++;
  return 0;
}

/* The statements that read value rows (or the table named) while `work` runs. */
int reads_of(const std::function<void()> &work, const char *table = "FROM vals") {
  g_reads = 0;
  g_read_table = table;
  sqlite3_trace_v2(store_state().db, SQLITE_TRACE_STMT, count_read, nullptr);
  work();
  sqlite3_trace_v2(store_state().db, 0, nullptr, nullptr);
  return g_reads;
}

}  // namespace

/* Inside a line, a stored object read whole is read from the store once:
** its attributes, one without rows reading as null, and a load read
** nothing more, also after an unload. An object with more rows than a
** whole read takes (a long folder) is read one attribute at a time and
** answers the same. A change of either is seen at once. */
TEST_F(StoreCacheTest, SmallObjectIsReadOnceWholeAndALongOneAttributeByAttribute) {
  ASSERT_EQ(login(), 0);
  tag_t item = stored_item("WHOLE");
  tag_t folder = NULLTAG;
  const size_t entries = 100;
  {
    ASSERT_EQ(store_create_instance(class_of("Folder"), &folder), 0);
    StoreValues contents(entries);
    for (StoreValue &entry : contents) {
      entry.is_null = false;
      entry.number = item;
    }
    ASSERT_EQ(store_set(folder, attr_of("contents", "Folder"), contents), 0);
    ASSERT_EQ(store_set(folder, attr_of("object_name", "Folder"), StoreValues{text_value("LONG")}), 0);
    ASSERT_EQ(store_save_objects({folder}, true), 0);
  }
  ASSERT_EQ(VELMORA_begin_line(), 0);
  StoreValues desc, id, contents;
  EXPECT_EQ(reads_of([&] {
              EXPECT_EQ(store_read_whole(item), 0);
              EXPECT_EQ(name_of(item), "WHOLE");
              EXPECT_EQ(store_get_by_name(item, "object_desc", &desc), 0);
              EXPECT_EQ(store_get_by_name(item, "item_id", &id), 0);
              EXPECT_EQ(store_load(item, NULLTAG, POM_no_lock), 0);
              EXPECT_EQ(store_unload(item), 0);
              EXPECT_EQ(store_read_whole(item), 0);
              EXPECT_EQ(name_of(item), "WHOLE");
            }),
            1);
  ASSERT_EQ(desc.size(), 1u);
  EXPECT_TRUE(desc[0].is_null);
  ASSERT_EQ(id.size(), 1u);
  EXPECT_EQ(id[0].text, "WHOLE");

  EXPECT_EQ(reads_of([&] {
              EXPECT_EQ(store_read_whole(folder), 0);
              EXPECT_EQ(store_read_whole(folder), 0);
              EXPECT_EQ(name_of(folder), "LONG");
              EXPECT_EQ(store_get_by_name(folder, "contents", &contents), 0);
              EXPECT_EQ(store_get_by_name(folder, "object_desc", &desc), 0);
            }),
            4);
  EXPECT_EQ(contents.size(), entries);
  ASSERT_EQ(desc.size(), 1u);
  EXPECT_TRUE(desc[0].is_null);

  ASSERT_EQ(store_put_committed(item, "object_name", StoreValues{text_value("CHANGED")}), 0);
  ASSERT_EQ(store_put_committed(folder, "object_name", StoreValues{text_value("CHANGED TOO")}), 0);
  EXPECT_EQ(name_of(item), "CHANGED");
  EXPECT_EQ(name_of(folder), "CHANGED TOO");
  ASSERT_EQ(VELMORA_end_line(), 0);
}

/* A stored object asked for a second attribute in a line that has written,
** or in a batch whose earlier line wrote (a batch of lines that write), is
** read whole: what it is asked next and its load read nothing more. In a
** line that only reads, of a batch that only reads or of none, each
** attribute asked is read alone. Either way the answers are what the store
** holds, the second attribute's too. */
TEST_F(StoreCacheTest, SecondAttributeAskedInALineThatWritesReadsTheObjectWhole) {
  ASSERT_EQ(login(), 0);
  tag_t written = stored_item("WRITTEN");
  auto write = [&](const char *desc) {
    ASSERT_EQ(store_load(written, NULLTAG, POM_modify_lock), 0);
    ASSERT_EQ(store_set(written, attr_of("object_desc", "Item"), StoreValues{text_value(desc)}), 0);
    ASSERT_EQ(store_save_objects({written}, true), 0);
  };
  const struct {
    const char *what, *id;
    bool batch, earlier_line_writes, line_writes;
    int reads;
  } cases[] = {
      {"a line that reads", "ASKED-R", false, false, false, 3},
      {"a line that writes", "ASKED-W", false, false, true, 1},
      {"a line that reads in a batch that reads", "ASKED-BR", true, false, false, 3},
      {"a line in a batch whose earlier line wrote", "ASKED-BW", true, true, false, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    tag_t asked = stored_item(c.id);
    if (c.batch) {
      ASSERT_EQ(VELMORA_begin_batch(), 0);
    }
    if (c.earlier_line_writes) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
      write("changed before");
      ASSERT_EQ(VELMORA_end_line(), 0);
    }
    ASSERT_EQ(VELMORA_begin_line(), 0);
    EXPECT_EQ(name_of(asked), c.id);
    if (c.line_writes) write("changed");
    StoreValues desc, id;
    EXPECT_EQ(reads_of([&] {
                EXPECT_EQ(store_get_by_name(asked, "object_desc", &desc), 0);
                EXPECT_EQ(store_get_by_name(asked, "item_id", &id), 0);
                EXPECT_EQ(store_load(asked, NULLTAG, POM_no_lock), 0);
              }),
              c.reads);
    ASSERT_EQ(desc.size(), 1u);
    EXPECT_TRUE(desc[0].is_null);
    ASSERT_EQ(id.size(), 1u);
    EXPECT_EQ(id[0].text, c.id);
    EXPECT_EQ(store_unload(asked), 0);
    ASSERT_EQ(VELMORA_end_line(), 0);
    if (c.batch) {
      ASSERT_EQ(VELMORA_commit_batch(), 0);
    }
  }
}

/* A batch's write transaction reads the empty lock table once, not the
** lock row of each object its lines lock. A lock row another session
** commits between two batches is seen by the next one: that object is
** refused, the others lock. */
TEST_F(StoreCacheTest, EmptyLockTableIsReadOncePerWriteTransaction) {
  ASSERT_EQ(login(), 0);
  std::vector<tag_t> items = {stored_item("LOCK-A"), stored_item("LOCK-B"), stored_item("LOCK-C")};
  auto lock_each = [&](tag_t refused) {
    ASSERT_EQ(VELMORA_begin_batch(), 0);
    for (tag_t item : items) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
      EXPECT_EQ(POM_load_instances(1, &item, class_of("Item"), POM_modify_lock),
                item == refused ? VM_locked_elsewhere : 0);
      if (item != refused) {
        EXPECT_EQ(POM_unload_instances(1, &item), 0);
      }
      EXPECT_EQ(VELMORA_end_line(), 0);
    }
    ASSERT_EQ(VELMORA_commit_batch(), 0);
  };
  EXPECT_EQ(reads_of([&] { lock_each(NULLTAG); }, "FROM locks"), 1);
  other_session(store_path, "INSERT INTO locks(obj, owner) VALUES(" + std::to_string(items[1]) + ", '1:other')");
  lock_each(items[1]);
  EMH_clear_errors();
}

/* A search for an item id with letter case counting that finds nothing
** answers the same search without regard to letter case from its one
** statement: the second runs none and finds the item held in another
** letter case. A search in the next line finds what another session added
** in between, with letter case counting and without, whether the exact
** search found something or not. */
TEST_F(StoreCacheTest, ExactIdSearchFindingNothingAnswersTheSearchWithoutLetterCaseToo) {
  ASSERT_EQ(login(), 0);
  tag_t held = stored_item("Mixed-Case");
  auto items_with_id = [](const char *id, StoreCondition::Kind kind) {
    StoreCondition condition;
    condition.kind = kind;
    condition.attr = attr_of("item_id", "Item");
    condition.value = text_value(id);
    std::vector<tag_t> found;
    EXPECT_EQ(store_query(class_of("Item"), {condition}, 0, 0, &found), 0);
    return found;
  };
  const std::vector<tag_t> none;
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(items_with_id("MIXED-CASE", StoreCondition::ATTR_EQUALS), none);
  EXPECT_EQ(statements_run_by([&] {
              EXPECT_EQ(items_with_id("MIXED-CASE", StoreCondition::ATTR_EQUALS_NOCASE), std::vector<tag_t>{held});
            }),
            0);
  EXPECT_EQ(items_with_id("Mixed-Case", StoreCondition::ATTR_EQUALS), std::vector<tag_t>{held});
  ASSERT_EQ(VELMORA_end_line(), 0);

  tag_t foreign = held + 1000;
  other_session(store_path, "INSERT INTO objects(tag, class) VALUES(" + std::to_string(foreign) + ", " +
                                std::to_string(class_of("Item")) +
                                "); INSERT INTO vals(obj, attr, pos, text, indexed) VALUES(" + std::to_string(foreign) +
                                ", " + std::to_string(attr_of("item_id", "Item")) + ", 0, 'MIXED-CASE', 1)");
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(items_with_id("MIXED-CASE", StoreCondition::ATTR_EQUALS), std::vector<tag_t>{foreign});
  EXPECT_EQ(items_with_id("mixed-case", StoreCondition::ATTR_EQUALS_NOCASE), (std::vector<tag_t>{held, foreign}));
  ASSERT_EQ(VELMORA_end_line(), 0);

  /* an id taken in another letter case only, asked again in a later line */
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(items_with_id("mixed-CASE", StoreCondition::ATTR_EQUALS), none);
  EXPECT_EQ(statements_run_by([&] {
              EXPECT_EQ(items_with_id("MIXED-case", StoreCondition::ATTR_EQUALS_NOCASE),
                        (std::vector<tag_t>{held, foreign}));
            }),
            0);
  ASSERT_EQ(VELMORA_end_line(), 0);
}

/* Searches by two attributes whose statements read alike, taking turns,
** each compare the attribute asked: what a statement kept bound from its
** last run is not taken for what another search needs. */
TEST_F(StoreCacheTest, SearchesByAttributesOfTheSameKindEachFindTheirOwnObjects) {
  ASSERT_EQ(login(), 0);
  auto named_item = [](const char *id, const char *name) {
    tag_t item = NULLTAG;
    EXPECT_EQ(POM_create_instance(class_of("Item"), &item), 0);
    EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("item_id", "Item"), id), 0);
    EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("object_name", "Item"), name), 0);
    EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("object_type", "Item"), "Item"), 0);
    EXPECT_EQ(AOM_save(item), 0);
    return item;
  };
  tag_t first = named_item("TURN-ID-1", "TURN-NAME-1");
  tag_t second = named_item("TURN-ID-2", "TURN-NAME-2");
  auto items_with = [](const char *attr, const char *text) {
    StoreCondition condition;
    condition.attr = attr_of(attr, "Item");
    condition.value = text_value(text);
    std::vector<tag_t> found;
    EXPECT_EQ(store_query(class_of("Item"), {condition}, 0, 0, &found), 0);
    return found;
  };
  ASSERT_EQ(VELMORA_begin_line(), 0);
  EXPECT_EQ(items_with("item_id", "TURN-ID-1"), std::vector<tag_t>{first});
  EXPECT_EQ(items_with("object_name", "TURN-NAME-2"), std::vector<tag_t>{second});
  EXPECT_EQ(items_with("item_id", "TURN-ID-2"), std::vector<tag_t>{second});
  EXPECT_EQ(items_with("object_name", "TURN-NAME-1"), std::vector<tag_t>{first});
  EXPECT_EQ(items_with("item_id", "TURN-NAME-1"), std::vector<tag_t>{});
  ASSERT_EQ(VELMORA_end_line(), 0);
}

/* Classes and attributes found by a name follow the text the name holds
** now, also when another text is asked from the same place later. */
TEST_F(StoreCacheTest, ClassesAndAttributesByNameFollowTheTextAsked) {
  ASSERT_EQ(login(), 0);
  char name[32];
  const struct {
    const char *class_name, *attr_name;
  } attrs[] = {{"Item", "item_id"}, {"Item", "object_name"}, {"ItemRevision", "item_revision_id"}, {"Item", "items_tag"}};
  for (const auto &asked : attrs) {
    SCOPED_TRACE(std::string(asked.class_name) + "." + asked.attr_name);
    std::snprintf(name, sizeof name, "%s", asked.attr_name);
    tag_t class_id = class_of(asked.class_name);
    tag_t expected = store_find_attr(class_id, std::string(asked.attr_name).c_str());
    EXPECT_EQ(store_find_attr(class_id, name), expected);
    EXPECT_EQ(store_find_attr(class_id, name), expected);
  }
  EXPECT_EQ(store_find_attr(class_of("Item"), name), NULLTAG); /* items have no items_tag */
  for (const char *class_name : {"Item", "form", "ITEMREVISION", "NoSuchClass", "Item"}) {
    SCOPED_TRACE(class_name);
    std::snprintf(name, sizeof name, "%s", class_name);
    EXPECT_EQ(class_named(name), store_find_class(class_name));
    EXPECT_EQ(class_named(name), store_find_class(class_name));
  }
}

/* The class of an object asked again and again is given while the object
** is there and no longer once it is gone, in each way an object goes: a
** new one unloaded before any save, a stored one deleted by the session
** (loaded, or only read inside a line), a runtime one deleted. */
TEST_F(StoreCacheTest, TheClassOfAnObjectIsNoLongerGivenOnceItIsGone) {
  ASSERT_EQ(login(), 0);
  const struct {
    const char *way;
    std::function<tag_t()> make;
    std::function<void(tag_t)> take_away;
    bool in_line;
  } ways[] = {
      {"new, unloaded unsaved",
       [] {
         tag_t made = NULLTAG;
         EXPECT_EQ(POM_create_instance(class_of("Item"), &made), 0);
         return made;
       },
       [](tag_t object) { EXPECT_EQ(POM_unload_instances(1, &object), 0); }, false},
      {"stored and loaded, deleted", [] { return saved_item("GONE-LOADED"); },
       [](tag_t object) { EXPECT_EQ(POM_delete_instances(1, &object), 0); }, false},
      {"stored and read in a line, deleted", [] { return stored_item("GONE-READ"); },
       [](tag_t object) { EXPECT_EQ(POM_delete_instances(1, &object), 0); }, true},
      {"runtime, deleted",
       [] {
         tag_t made = NULLTAG;
         EXPECT_EQ(store_create_runtime("BOMVariantRule", &made), 0);
         return made;
       },
       [](tag_t object) { store_delete_runtime(object); }, false},
  };
  for (const auto &way : ways) {
    SCOPED_TRACE(way.way);
    tag_t object = way.make();
    if (way.in_line) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
    }
    tag_t expected = NULLTAG, class_id = NULLTAG;
    ASSERT_EQ(store_class_of(object, &expected), 0);
    EXPECT_NE(expected, NULLTAG);
    EXPECT_EQ(store_class_of(object, &class_id), 0);
    EXPECT_EQ(class_id, expected);
    if (way.in_line) {
      EXPECT_EQ(name_of(object), "GONE-READ");
    }
    way.take_away(object);
    EXPECT_NE(store_class_of(object, &class_id), 0);
    EXPECT_EQ(class_id, NULLTAG);
    EXPECT_FALSE(store_tag_exists(object));
    if (way.in_line) {
      ASSERT_EQ(VELMORA_end_line(), 0);
    }
    EXPECT_FALSE(store_tag_exists(object));
  }
}

/* Only a literal counts as a text that never changes where it is: a name
** in a buffer on the stack, on the heap or in a writable global may hold
** another name at the same address later, and is compared each time. */
TEST_F(StoreCacheTest, OnlyLiteralNamesAreTakenAsFixedAtTheirAddress) {
  static char writable_global[16] = "item_id";
  char on_stack[16] = "item_id";
  std::string on_heap(40, 'x');
  EXPECT_TRUE(store_text_is_fixed("item_id"));
  EXPECT_FALSE(store_text_is_fixed(writable_global));
  EXPECT_FALSE(store_text_is_fixed(on_stack));
  EXPECT_FALSE(store_text_is_fixed(on_heap.c_str()));
  EXPECT_FALSE(store_text_is_fixed(nullptr));
}

/* A query finds each object once, in creation order, whichever attribute
** drives it: a list holding the value twice (one row per position) and a
** single attribute (one row at most), each with a second condition on the
** other kind, exact or without letter case. */
TEST_F(StoreCacheTest, QueryFindsEachObjectOnceByListOrSingleAttribute) {
  ASSERT_EQ(login(), 0);
  tag_t item = saved_item("Q-1");
  tag_t folder_class = class_of("Folder");
  tag_t contents = attr_of("contents", "Folder"), name = attr_of("object_name", "Folder");
  auto saved_folder = [&](const char *folder_name, std::vector<tag_t> held) {
    tag_t folder = NULLTAG;
    EXPECT_EQ(store_create_instance(folder_class, &folder), 0);
    EXPECT_EQ(POM_set_attr_string(1, &folder, name, folder_name), 0);
    EXPECT_EQ(POM_set_attr_tags(1, &folder, contents, 0, (int)held.size(), held.data()), 0);
    EXPECT_EQ(store_save(folder, true), 0);
    return folder;
  };
  tag_t twice = saved_folder("Twice", {item, item});
  tag_t other = saved_folder("Other", {item});
  saved_folder("Empty", {});
  StoreCondition holds_item;
  holds_item.attr = contents;
  holds_item.value.is_null = false;
  holds_item.value.number = item;
  auto named = [&](const char *text, StoreCondition::Kind kind) {
    StoreCondition condition;
    condition.kind = kind;
    condition.attr = name;
    condition.value = text_value(text);
    return condition;
  };
  const struct {
    const char *what;
    std::vector<StoreCondition> conditions;
    std::vector<tag_t> expected;
  } cases[] = {
      {"the list alone", {holds_item}, {twice, other}},
      {"the list, then the name", {holds_item, named("Twice", StoreCondition::ATTR_EQUALS)}, {twice}},
      {"the name, then the list", {named("Other", StoreCondition::ATTR_EQUALS), holds_item}, {other}},
      {"the name in other letters", {named("TWICE", StoreCondition::ATTR_EQUALS), holds_item}, {}},
      {"the name without letter case", {named("TWICE", StoreCondition::ATTR_EQUALS_NOCASE), holds_item}, {twice}},
      {"a name no folder holding it has", {holds_item, named("Empty", StoreCondition::ATTR_EQUALS)}, {}},
  };
  for (const auto &c : cases) {
    for (bool in_line : {false, true}) {
      if (in_line) {
        ASSERT_EQ(VELMORA_begin_line(), 0);
      }
      std::vector<tag_t> found;
      EXPECT_EQ(store_query(folder_class, c.conditions, 0, 0, &found), 0) << c.what;
      EXPECT_EQ(found, c.expected) << c.what << (in_line ? ", in a line" : "");
      if (in_line) {
        ASSERT_EQ(VELMORA_end_line(), 0);
      }
    }
  }
}

/* Values read together (AOM_read_values) answer the reads that follow
** only while the store still holds them: another session's commit, the
** session's own change, a loaded copy's unsaved change and a line undone
** are each seen by the next read, whichever call asks. A property that
** cannot be read together fails the call. */
TEST_F(StoreCacheTest, ValuesReadTogetherAnswerLaterReadsAsTheStoreHoldsThem) {
  ASSERT_EQ(login(), 0);
  tag_t item = stored_item("TOGETHER");
  const char *const properties[] = {"object_name", "object_desc", "object_type"};
  auto read_together = [&] { EXPECT_EQ(AOM_read_values(item, 3, properties), 0); };
  /* every kind of read that may answer from them */
  auto expect_values = [&](const std::string &name, const std::string &desc, const std::string &type) {
    char **texts = nullptr;
    ASSERT_EQ(AOM_ask_string_values(item, 2, properties, &texts), 0);
    EXPECT_EQ(texts[0] != nullptr ? texts[0] : "", name);
    EXPECT_EQ(texts[1] != nullptr ? texts[1] : "", desc);
    MEM_free(texts[0]);
    MEM_free(texts[1]);
    MEM_free(texts);
    char object_type[WSO_name_size_c + 1] = "";
    EXPECT_EQ(WSOM_ask_object_type(item, object_type), 0);
    EXPECT_EQ(object_type, type);
    char *shown = nullptr;
    EXPECT_EQ(AOM_UIF_ask_value(item, "object_desc", &shown), 0);
    EXPECT_EQ(shown != nullptr ? shown : "", desc);
    MEM_free(shown);
    char *text = nullptr;
    EXPECT_EQ(AOM_ask_value_string(item, "object_name", &text), 0);
    EXPECT_EQ(text != nullptr ? text : "", name);
    MEM_free(text);
  };
  auto other_sets = [&](const char *attr, const char *text) {
    other_session(store_path, "UPDATE vals SET text = '" + std::string(text) + "' WHERE obj = " +
                                  std::to_string(item) + " AND attr = " + std::to_string(attr_of(attr, "Item")));
  };

  read_together();
  expect_values("TOGETHER", "", "Item");
  other_sets("object_name", "renamed");
  expect_values("renamed", "", "Item");

  ASSERT_EQ(VELMORA_begin_line(), 0);
  read_together();
  expect_values("renamed", "", "Item");
  ASSERT_EQ(VELMORA_end_line(), 0);
  other_sets("object_type", "Design");
  ASSERT_EQ(VELMORA_begin_line(), 0);
  expect_values("renamed", "", "Design");
  ASSERT_EQ(VELMORA_end_line(), 0);

  /* the session's own changes: a loaded copy's, saved, then undone */
  ASSERT_EQ(VELMORA_begin_line(), 0);
  read_together();
  ASSERT_EQ(AOM_refresh(item, TRUE), 0);
  ASSERT_EQ(AOM_set_value_string(item, "object_desc", "unsaved"), 0);
  expect_values("renamed", "unsaved", "Design");
  read_together();
  ASSERT_EQ(WSOM_set_object_type(item, "Item"), 0);
  expect_values("renamed", "unsaved", "Item");
  ASSERT_EQ(AOM_save(item), 0);
  ASSERT_EQ(AOM_unload(item), 0);
  read_together();
  expect_values("renamed", "unsaved", "Item");
  ASSERT_EQ(VELMORA_undo_line(), 0);
  expect_values("renamed", "", "Design");

  const struct {
    const char *property;
    int status;
  } refused[] = {{"no_such_field", VM_no_such_attribute}, {"release_status_list", VM_wrong_attr_type}};
  for (const auto &r : refused) {
    const char *const asked[] = {"object_name", r.property};
    EXPECT_EQ(AOM_read_values(item, 2, asked), r.status) << r.property;
    EMH_clear_errors();
  }
  expect_values("renamed", "", "Design");
}

namespace {

/* A saved item, not loaded, with its own id and the name given. */
tag_t stored_item_named(const std::string &id, const std::string &name) {
  tag_t item = NULLTAG;
  EXPECT_EQ(POM_create_instance(class_of("Item"), &item), 0);
  EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("item_id", "Item"), id.c_str()), 0);
  EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("object_name", "Item"), name.c_str()), 0);
  EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("object_type", "Item"), "Item"), 0);
  EXPECT_EQ(AOM_save(item), 0);
  EXPECT_EQ(POM_unload_instances(1, &item), 0);
  return item;
}

/* Saves one text attribute of a stored object, locked for it. */
void save_text(tag_t object, const char *attr, const std::string &text) {
  ASSERT_EQ(store_load(object, NULLTAG, POM_modify_lock), 0);
  ASSERT_EQ(store_set(object, attr_of(attr, "Item"), StoreValues{text_value(text.c_str())}), 0);
  ASSERT_EQ(store_save_objects({object}, true), 0);
  ASSERT_EQ(store_unload(object), 0);
}

}  // namespace

/* A query kept in the read cache is asked again after one change; it reads
** the store again exactly when the change may alter what it finds: a save
** of the attribute it compares (of an object it found or of another), a
** value put straight to the store, a new or deleted object of its class, a
** rollback to a mark, another session's commit. A save or put of only
** another attribute leaves it as it is. Either way it finds what the store
** holds. */
TEST_F(StoreCacheTest, KeptQueryIsReadAgainExactlyWhenAChangeMayAlterIt) {
  ASSERT_EQ(login(), 0);
  struct Objects {
    tag_t found, other;
  };
  enum Expect { FOUND, BOTH, NONE };
  const struct {
    const char *what;
    std::function<void(const std::string &name, Objects &objects)> change;
    bool in_line; /* the change is made in the line that kept the query */
    bool reads;
    Expect finds;
  } cases[] = {
      {"a save of the compared attribute of the object found",
       [](const std::string &, Objects &o) { save_text(o.found, "object_name", "renamed away"); }, true, true, NONE},
      {"a save of the compared attribute of another object",
       [](const std::string &name, Objects &o) { save_text(o.other, "object_name", name); }, true, true, BOTH},
      {"a save of another attribute of the object found",
       [](const std::string &, Objects &o) { save_text(o.found, "object_desc", "described"); }, true, false, FOUND},
      {"a save of another attribute of another object",
       [](const std::string &, Objects &o) { save_text(o.other, "object_desc", "described"); }, true, false, FOUND},
      {"the compared attribute put straight to the store",
       [](const std::string &name, Objects &o) {
         ASSERT_EQ(store_put_committed(o.other, "object_name", StoreValues{text_value(name.c_str())}), 0);
       },
       true, true, BOTH},
      {"another attribute of the object found put straight to the store",
       [](const std::string &, Objects &o) {
         ASSERT_EQ(store_put_committed(o.found, "object_desc", StoreValues{text_value("described")}), 0);
       },
       true, false, FOUND},
      {"a new object of the class",
       [](const std::string &name, Objects &o) { o.other = stored_item_named(name + "-NEW", name); }, true, true,
       BOTH},
      {"the object found deleted",
       [](const std::string &, Objects &o) {
         ASSERT_EQ(store_load(o.found, NULLTAG, POM_modify_lock), 0);
         ASSERT_EQ(POM_delete_instances(1, &o.found), 0);
       },
       true, true, NONE},
      {"a rollback to a mark of a new object found since",
       [](const std::string &name, Objects &) {
         int mark = 0;
         ASSERT_EQ(POM_place_markpoint(&mark), 0);
         tag_t made = stored_item_named(name + "-UNDONE", name);
         EXPECT_EQ(items_named(name.c_str()).size(), 2u) << made;
         logical changed = FALSE;
         ASSERT_EQ(POM_roll_to_markpoint(mark, &changed), 0);
       },
       true, true, FOUND},
      {"another session's commit of the compared attribute",
       [this](const std::string &name, Objects &o) {
         other_session(store_path,
                       "UPDATE vals SET text = '" + name + "' WHERE obj = " + std::to_string(o.other) +
                           " AND attr = " + std::to_string(attr_of("object_name", "Item")));
       },
       false, true, BOTH},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "KEPT-" + std::to_string(++n);
    Objects objects = {stored_item_named(name, name), stored_item_named(name + "-OTHER", "other")};
    ASSERT_EQ(VELMORA_begin_line(), 0);
    EXPECT_EQ(items_named(name.c_str()), std::vector<tag_t>{objects.found});
    if (c.in_line) c.change(name, objects);
    ASSERT_EQ(VELMORA_end_line(), 0);
    if (!c.in_line) c.change(name, objects);
    std::vector<tag_t> expected;
    if (c.finds != NONE) expected.push_back(objects.found);
    if (c.finds == BOTH) expected.push_back(objects.other);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(VELMORA_begin_line(), 0);
    std::vector<tag_t> found;
    int reads = reads_of([&] { found = items_named(name.c_str()); });
    EXPECT_EQ(found, expected);
    EXPECT_EQ(reads > 0, c.reads) << reads;
    ASSERT_EQ(VELMORA_end_line(), 0);
  }
}
