/*
** A fresh store in a temporary folder with one administrator and one
** ordinary user, and the process pointed at it through VELMORA_STORE.
*/
#ifndef QOR_VELMORA_FIXTURE_H
#define QOR_VELMORA_FIXTURE_H

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace qor_test {

/* Passwords of the fixture's users; made up per run, never written down. */
inline std::string fixture_password(const char *who) {
  static const std::string run = std::to_string((long)getpid()); /* fixed before any fork */
  return std::string("pw-") + who + "-" + run;
}

/* While it lives, the store file refuses every new object (with a class
** name, every new object of exactly that class): another connection adds a
** trigger that fails each such insert, so that a save of a new object fails
** as a full disk or a broken store would make it fail. */
struct RefusedInserts {
  std::string path;
  explicit RefusedInserts(const std::string &store_path, const std::string &class_name = "")
      : path(store_path) {
    std::string when =
        class_name.empty()
            ? ""
            : " WHEN NEW.class = (SELECT tag FROM classes WHERE name = '" + class_name + "')";
    run(("CREATE TRIGGER refuse_inserts BEFORE INSERT ON objects" + when +
         " BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .c_str());
  }
  ~RefusedInserts() { run("DROP TRIGGER refuse_inserts"); }
  RefusedInserts(const RefusedInserts &) = delete;
  RefusedInserts &operator=(const RefusedInserts &) = delete;
  void run(const char *sql) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 10000);
      EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
  }
};

/* A string property of an object as text ("" when empty). */
inline std::string property_text(tag_t object, const char *property) {
  char *value = nullptr;
  EXPECT_EQ(AOM_ask_value_string(object, property, &value), 0) << property;
  std::string text = value != nullptr ? value : "";
  MEM_free(value);
  return text;
}

/* The name of the group the session works in. */
inline std::string session_group_name() {
  tag_t member = NULLTAG, group = NULLTAG;
  char name[SA_group_name_size_c + 1] = "";
  EXPECT_EQ(POM_ask_member(&member), 0);
  EXPECT_EQ(SA_ask_groupmember_group(member, &group), 0);
  EXPECT_EQ(SA_ask_group_name(group, name), 0);
  return name;
}

/* A folder's contents in their stored order. */
inline std::vector<tag_t> folder_contents(tag_t folder) {
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(FL_ask_references(folder, FL_fsc_as_ordered, &n, &found), 0);
  std::vector<tag_t> out(found, found + n);
  MEM_free(found);
  return out;
}

/* The secondary objects of the primary's relations of the type (NULLTAG:
** every type), in the order the relations were made. */
inline std::vector<tag_t> secondaries(tag_t primary, tag_t type) {
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(GRM_list_secondary_objects_only(primary, type, &n, &found), 0);
  std::vector<tag_t> out(found, found + n);
  MEM_free(found);
  return out;
}

/* The class and the attribute of a name, expected to exist. */
inline tag_t class_of(const char *name) {
  tag_t class_id = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class(name, &class_id), 0) << name;
  return class_id;
}

/* The id of an attribute of a class (a failed lookup fails the test). */
inline tag_t attr_of(const char *attr, const char *class_name) {
  tag_t attr_id = NULLTAG;
  EXPECT_EQ(POM_attr_id_of_attr(attr, class_name, &attr_id), 0) << attr;
  return attr_id;
}

/* A saved item of type Item with the id, named like it. */
inline tag_t saved_item(const char *id) {
  tag_t item_class = NULLTAG, item = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class("Item", &item_class), 0);
  EXPECT_EQ(POM_create_instance(item_class, &item), 0);
  EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("item_id", "Item"), id), 0);
  EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("object_name", "Item"), id), 0);
  EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("object_type", "Item"), "Item"), 0);
  EXPECT_EQ(AOM_save(item), 0);
  return item;
}

/* A date as day.month.year; "0" for the null date. */
inline std::string date_text(const date_t &date) {
  if (date.day == 0) return "0";
  return std::to_string(date.day) + "." + std::to_string(date.month) + "." +
         std::to_string(date.year);
}

/* An effectivity's ranges as text: "kind:start-end/open;..." with units as
** numbers and dates as day.month.year. */
inline std::string effectivity_ranges(tag_t eff) {
  int kind = 0, n_units = 0, n_dates = 0, n_opens = 0;
  logical is_null = FALSE, is_empty = FALSE;
  EXPECT_EQ(POM_ask_attr_int(eff, attr_of("range_kind", "Effectivity"), &kind, &is_null, &is_empty),
            0);
  EXPECT_EQ(POM_length_of_attr(eff, attr_of("unit_values", "Effectivity"), &n_units), 0);
  EXPECT_EQ(POM_length_of_attr(eff, attr_of("date_values", "Effectivity"), &n_dates), 0);
  EXPECT_EQ(POM_length_of_attr(eff, attr_of("open_ends", "Effectivity"), &n_opens), 0);
  std::string text = std::to_string(kind) + ":";
  int *units = nullptr;
  date_t *dates = nullptr;
  char **opens = nullptr;
  logical *nulls = nullptr, *empties = nullptr;
  if (n_units > 0) {
    EXPECT_EQ(POM_ask_attr_ints(eff, attr_of("unit_values", "Effectivity"), 0, n_units, &units,
                                &nulls, &empties),
              0);
    MEM_free(nulls);
    MEM_free(empties);
  }
  if (n_dates > 0) {
    EXPECT_EQ(POM_ask_attr_dates(eff, attr_of("date_values", "Effectivity"), 0, n_dates, &dates,
                                 &nulls, &empties),
              0);
    MEM_free(nulls);
    MEM_free(empties);
  }
  EXPECT_EQ(POM_ask_attr_strings(eff, attr_of("open_ends", "Effectivity"), 0, n_opens, &opens,
                                 &nulls, &empties),
            0);
  MEM_free(nulls);
  MEM_free(empties);
  for (int i = 0; i < n_opens; i++) {
    if (kind == EFFECTIVITY_range_units) {
      text += std::to_string(units[2 * i]) + "-" + std::to_string(units[2 * i + 1]);
    } else {
      text += date_text(dates[2 * i]) + "-" + date_text(dates[2 * i + 1]);
    }
    text += std::string("/") + opens[i] + ";";
    MEM_free(opens[i]);
  }
  MEM_free(opens);
  MEM_free(units);
  MEM_free(dates);
  return text;
}

class StoreFixture : public ::testing::Test {
 protected:
  TempDir dir;
  std::string store_path;

  void SetUp() override {
    store_path = dir.file("store.db");
    setenv("VELMORA_STORE", store_path.c_str(), 1);
    ASSERT_EQ(VELMORA_create_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_add_user("admin", "Administrator", fixture_password("admin").c_str(), "dba",
                               "DBA", 1, nullptr),
              0);
    ASSERT_EQ(VELMORA_add_user("alice", "Alice", fixture_password("alice").c_str(), "Engineering",
                               "Designer", 0, nullptr),
              0);
    VELMORA_close_store();
    EMH_clear_errors();
  }

  void TearDown() override {
    ITK_exit_module(TRUE);
    EMH_clear_errors();
  }

  /* Logs in as the user of the fixture. */
  int login(const char *user = "alice") {
    return ITK_init_module(user, fixture_password(user).c_str(), nullptr);
  }
  /* Logs out and in again: a new session on the same store. */
  void new_session(const char *user = "alice") {
    ITK_exit_module(TRUE);
    ASSERT_EQ(login(user), 0);
  }
};

}  // namespace qor_test

#endif
