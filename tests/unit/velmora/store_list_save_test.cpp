/* Saves of a long list attribute that grows, shrinks and is reordered:
** whatever a save writes of it (only what changed, or all of it), a new
** session reads back every entry in order, at dense positions, and a
** failed or undone save leaves the list as the save before it stored it. */
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/store_internal.h"
#include "velmora/batch.h"
#include "velmora_fixture.h"

using qor_test::attr_of;
using qor_test::class_of;
using qor_test::folder_contents;
using qor_test::StoreFixture;

namespace {

struct StoreListSaveTest : StoreFixture {
  using StoreFixture::new_session;
};

const int kEntries = 120;

/* Saved folders to file, and the folder that takes them. */
struct Shelf {
  std::vector<tag_t> entries;
  tag_t folder = NULLTAG;
};

Shelf make_shelf() {
  Shelf shelf;
  for (int i = 0; i <= kEntries; i++) {
    tag_t made = NULLTAG;
    EXPECT_EQ(FL_create(("entry-" + std::to_string(i)).c_str(), "", &made), 0);
    EXPECT_EQ(AOM_save(made), 0);
    EXPECT_EQ(AOM_refresh(made, FALSE), 0);
    shelf.entries.push_back(made);
  }
  shelf.folder = shelf.entries.back();
  shelf.entries.pop_back();
  return shelf;
}

/* Appends entries first to last - 1 with one save, as a data line does:
** lock, insert at the end, save, unlock. */
void append_and_save(const Shelf &shelf, int first, int last) {
  ASSERT_EQ(AOM_refresh(shelf.folder, TRUE), 0);
  for (int i = first; i < last; i++)
    ASSERT_EQ(FL_insert(shelf.folder, shelf.entries[i], 999999), 0);
  ASSERT_EQ(AOM_save(shelf.folder), 0);
  ASSERT_EQ(AOM_refresh(shelf.folder, FALSE), 0);
}

/* The positions of the folder's content rows in the store, in order. */
std::vector<int64_t> stored_positions(tag_t folder) {
  std::vector<int64_t> positions;
  sqlite3_stmt *read = nullptr;
  std::string sql = "SELECT pos FROM vals WHERE obj = " + std::to_string(folder) +
                    " AND attr = " + std::to_string(attr_of("contents", "Folder")) +
                    " ORDER BY pos";
  EXPECT_EQ(sqlite3_prepare_v2(store_state().db, sql.c_str(), -1, &read, nullptr), SQLITE_OK);
  while (sqlite3_step(read) == SQLITE_ROW) positions.push_back(sqlite3_column_int64(read, 0));
  sqlite3_finalize(read);
  return positions;
}

/* What a new session reads of the folder is the list expected, held at
** positions 0 to n - 1. */
void expect_stored(StoreListSaveTest *test, const Shelf &shelf,
                   const std::vector<tag_t> &expected) {
  test->new_session();
  EXPECT_EQ(folder_contents(shelf.folder), expected);
  std::vector<int64_t> dense;
  for (size_t i = 0; i < expected.size(); i++) dense.push_back((int64_t)i);
  EXPECT_EQ(stored_positions(shelf.folder), dense);
}

std::vector<tag_t> first_entries(const Shelf &shelf, int n) {
  return std::vector<tag_t>(shelf.entries.begin(), shelf.entries.begin() + n);
}

}  // namespace

/* A list appended to over many saves, with a save refused for an entry
** that is not stored and a save undone by its transaction in between. */
TEST_F(StoreListSaveTest, AppendedListReadsBackWholeAfterFailedAndUndoneSaves) {
  ASSERT_EQ(login(), 0);
  Shelf shelf = make_shelf();
  for (int first = 0; first < 60; first += 15) append_and_save(shelf, first, first + 15);
  expect_stored(this, shelf, first_entries(shelf, 60));

  /* refused: the last entry is new and not saved with the folder */
  tag_t unsaved = NULLTAG;
  ASSERT_EQ(FL_create("unsaved", "", &unsaved), 0);
  ASSERT_EQ(AOM_refresh(shelf.folder, TRUE), 0);
  ASSERT_EQ(FL_insert(shelf.folder, shelf.entries[60], 999999), 0);
  ASSERT_EQ(FL_insert(shelf.folder, unsaved, 999999), 0);
  EXPECT_EQ(AOM_save(shelf.folder), VM_reference_not_stored);
  ASSERT_EQ(AOM_refresh(shelf.folder, FALSE), 0);
  EXPECT_EQ(folder_contents(shelf.folder), first_entries(shelf, 60));
  expect_stored(this, shelf, first_entries(shelf, 60));

  /* undone: the line's save rolls back with its savepoint; the copy keeps
  ** what it saved, and its next save stores all of it */
  ASSERT_EQ(VELMORA_begin_line(), 0);
  {
    StoreTransaction undone;
    ASSERT_TRUE(undone.ok());
    append_and_save(shelf, 60, 70);
  }
  ASSERT_EQ(AOM_refresh(shelf.folder, TRUE), 0); /* the store no longer holds the copy's last ten */
  EXPECT_EQ(folder_contents(shelf.folder), first_entries(shelf, 60));
  ASSERT_EQ(VELMORA_end_line(), 0);
  ASSERT_EQ(AOM_refresh(shelf.folder, FALSE), 0);

  ASSERT_EQ(VELMORA_begin_line(), 0);
  {
    StoreTransaction undone;
    ASSERT_TRUE(undone.ok());
    ASSERT_EQ(AOM_refresh(shelf.folder, TRUE), 0);
    for (int i = 60; i < 65; i++) ASSERT_EQ(FL_insert(shelf.folder, shelf.entries[i], 999999), 0);
    ASSERT_EQ(AOM_save(shelf.folder), 0);
  }
  /* no refresh: the copy, still locked, holds 65 entries, the store 60 */
  ASSERT_EQ(FL_insert(shelf.folder, shelf.entries[65], 999999), 0);
  ASSERT_EQ(AOM_save(shelf.folder), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);
  ASSERT_EQ(AOM_refresh(shelf.folder, FALSE), 0);
  expect_stored(this, shelf, first_entries(shelf, 66));

  for (int first = 66; first < kEntries; first += 18) append_and_save(shelf, first, first + 18);
  expect_stored(this, shelf, first_entries(shelf, kEntries));
  ASSERT_EQ(AOM_refresh(shelf.folder, TRUE), 0);
  EXPECT_EQ(FL_insert(shelf.folder, shelf.entries[7], 999999), FL_already_in_folder);
  EXPECT_EQ(FL_insert(shelf.folder, shelf.entries[kEntries - 1], 0), FL_already_in_folder);
  ASSERT_EQ(AOM_refresh(shelf.folder, FALSE), 0);
}

/* Insertions at the front and in the middle, removals, a swap, a reversal,
** an emptied and a refilled list, each saved with an entry appended, then
** saved again without it, read back as set. */
TEST_F(StoreListSaveTest, ReorderedAndShortenedListsReadBackAsSet) {
  ASSERT_EQ(login(), 0);
  Shelf shelf = make_shelf();
  append_and_save(shelf, 0, 40);
  std::vector<tag_t> list = first_entries(shelf, 40);
  tag_t contents_attr = attr_of("contents", "Folder");
  auto as_values = [](const std::vector<tag_t> &tags) {
    StoreValues values;
    for (tag_t tag : tags) {
      StoreValue value;
      value.is_null = false;
      value.number = tag;
      values.push_back(value);
    }
    return values;
  };
  typedef std::vector<tag_t> Tags;
  struct Change {
    const char *what;
    int insert_at; /* FL_insert of entry at this position; -1: the list is set */
    int entry;
    void (*change)(Tags *list, const Tags &entries);
  } changes[] = {
      {"at the front", 0, 40, nullptr},
      {"in the middle", 20, 41, nullptr},
      {"one removed", -1, 0, [](Tags *l, const Tags &) { l->erase(l->begin() + 10); }},
      {"tail cut", -1, 0, [](Tags *l, const Tags &) { l->resize(25); }},
      {"two swapped", -1, 0, [](Tags *l, const Tags &) { std::swap((*l)[3], (*l)[17]); }},
      {"reversed", -1, 0, [](Tags *l, const Tags &) { *l = Tags(l->rbegin(), l->rend()); }},
      {"emptied", -1, 0, [](Tags *l, const Tags &) { l->clear(); }},
      {"refilled", -1, 0,
       [](Tags *l, const Tags &e) { *l = Tags(e.begin() + 30, e.begin() + 36); }},
  };
  tag_t appended = shelf.entries[42];
  for (const Change &c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(AOM_refresh(shelf.folder, TRUE), 0);
    if (c.insert_at >= 0) {
      list.insert(list.begin() + c.insert_at, shelf.entries[c.entry]);
      ASSERT_EQ(FL_insert(shelf.folder, shelf.entries[c.entry], c.insert_at), 0);
    } else {
      c.change(&list, shelf.entries);
      ASSERT_EQ(store_set(shelf.folder, contents_attr, as_values(list)), 0);
    }
    ASSERT_EQ(FL_insert(shelf.folder, appended, 999999), 0);
    ASSERT_EQ(AOM_save(shelf.folder), 0);
    ASSERT_EQ(AOM_refresh(shelf.folder, FALSE), 0);
    Tags with_appended = list;
    with_appended.push_back(appended);
    expect_stored(this, shelf, with_appended);

    ASSERT_EQ(AOM_refresh(shelf.folder, TRUE), 0);
    ASSERT_EQ(store_set(shelf.folder, contents_attr, as_values(list)), 0);
    ASSERT_EQ(AOM_save(shelf.folder), 0);
    ASSERT_EQ(AOM_refresh(shelf.folder, FALSE), 0);
    expect_stored(this, shelf, list);
  }
}

namespace {

/* Counts the value rows of one attribute that the store's statements
** insert, delete and move, by temporary triggers on the session's own
** connection (gone with it). */
struct AttrRowCounter {
  explicit AttrRowCounter(tag_t attr) {
    std::string when = " WHEN %.attr = " + std::to_string(attr);
    run("CREATE TEMP TABLE row_counts(kind TEXT PRIMARY KEY, n INTEGER NOT NULL)");
    const char *const kinds[][2] = {{"INSERT", "new"}, {"DELETE", "old"}, {"UPDATE", "new"}};
    for (const auto &kind : kinds) {
      std::string condition = when;
      condition.replace(condition.find('%'), 1, kind[1]);
      run(std::string("CREATE TEMP TRIGGER count_") + kind[0] + " AFTER " + kind[0] + " ON main.vals" +
          condition + " BEGIN INSERT INTO row_counts VALUES('" + kind[0] +
          "', 1) ON CONFLICT(kind) DO UPDATE SET n = n + 1; END");
    }
  }
  void run(const std::string &sql) {
    EXPECT_EQ(sqlite3_exec(store_state().db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  /* Rows of the kind since the last reset. */
  int64_t rows(const char *kind) {
    sqlite3_stmt *read = nullptr;
    std::string sql = std::string("SELECT n FROM row_counts WHERE kind = '") + kind + "'";
    EXPECT_EQ(sqlite3_prepare_v2(store_state().db, sql.c_str(), -1, &read, nullptr), SQLITE_OK);
    int64_t n = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int64(read, 0) : 0;
    sqlite3_finalize(read);
    return n;
  }
  void reset() { run("DELETE FROM row_counts"); }
};

}  // namespace

/* A folder of 10,000 entries: appending one (at an append position) and
** saving writes that entry's row and checks nothing else, and the entry is
** last; taking one out of the middle deletes that entry's row and moves
** the ones after it down, adding none; the "already there" test answers
** for every entry without a scan, before and after the removal. */
TEST_F(StoreListSaveTest, LongListSaveWritesOnlyTheRowsOfTheEntriesChanged) {
  ASSERT_EQ(login(), 0);
  const int kLong = 10000;
  tag_t folder_class = class_of("Folder");
  std::vector<tag_t> entries;
  ASSERT_EQ(VELMORA_begin_line(), 0);
  for (int i = 0; i < kLong + 2; i++) {
    tag_t made = NULLTAG;
    ASSERT_EQ(store_insert_object(folder_class, {}, &made), 0);
    entries.push_back(made);
  }
  ASSERT_EQ(VELMORA_end_line(), 0);
  tag_t folder = NULLTAG;
  ASSERT_EQ(FL_create("long", "", &folder), 0);
  ASSERT_EQ(AOM_save(folder), 0);
  tag_t contents_attr = attr_of("contents", "Folder");
  StoreValues values;
  for (int i = 0; i < kLong; i++) {
    StoreValue value;
    value.is_null = false;
    value.number = entries[i];
    values.push_back(value);
  }
  ASSERT_EQ(store_set(folder, contents_attr, values), 0);
  ASSERT_EQ(AOM_save(folder), 0);
  ASSERT_EQ(AOM_refresh(folder, FALSE), 0);

  AttrRowCounter counter(contents_attr);
  struct Step {
    const char *what;
    int entry;
    bool remove;
    int64_t inserted, deleted;
  } steps[] = {
      {"appended at 9999", kLong, false, 1, 0},
      {"appended at 99999", kLong + 1, false, 1, 0},
      {"removed from the middle", kLong / 2, true, 0, 1},
  };
  std::vector<tag_t> expected(entries.begin(), entries.begin() + kLong);
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    counter.reset();
    ASSERT_EQ(AOM_refresh(folder, TRUE), 0);
    if (step.remove) {
      ASSERT_EQ(FL_remove(folder, entries[step.entry]), 0);
      expected.erase(expected.begin() + step.entry);
    } else {
      ASSERT_EQ(FL_insert(folder, entries[step.entry], step.entry == kLong ? 9999 : 99999), 0);
      expected.push_back(entries[step.entry]);
    }
    ASSERT_EQ(AOM_save(folder), 0);
    EXPECT_EQ(counter.rows("INSERT"), step.inserted);
    EXPECT_EQ(counter.rows("DELETE"), step.deleted);
    EXPECT_EQ(counter.rows("UPDATE") > 0, step.remove); /* the entries after the one removed moved */
    for (tag_t entry : {entries[0], entries[kLong / 2], entries[kLong - 1], entries[kLong + 1]}) {
      bool held_before = std::find(expected.begin(), expected.end(), entry) != expected.end();
      EXPECT_EQ(FL_insert(folder, entry, 0), held_before ? FL_already_in_folder : 0);
      if (!held_before) {
        ASSERT_EQ(FL_remove(folder, entry), 0);
      }
    }
    ASSERT_EQ(AOM_refresh(folder, FALSE), 0);
  }
  new_session();
  EXPECT_EQ(folder_contents(folder), expected);
  std::vector<int64_t> dense;
  for (size_t i = 0; i < expected.size(); i++) dense.push_back((int64_t)i);
  EXPECT_EQ(stored_positions(folder), dense);
}
