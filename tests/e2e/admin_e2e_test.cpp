/* The store's administration command and the start-up code, run as
** programs. */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"
#include "upload_run.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/wsom.h"

using namespace qor_test;

TEST(AdminCommand, CreatesAStoreAndListsItsUsersWithoutSecrets) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string output, error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print User", store, dir, &output, &error), 0)
      << error;
  EXPECT_NE(output.find("user_id=\"admin\""), std::string::npos) << output;
  EXPECT_NE(output.find("default_group=Group:Engineering"), std::string::npos) << output;
  EXPECT_NE(output.find("system_admin=1"), std::string::npos) << output;
  EXPECT_EQ(output.find(store.password), std::string::npos);
  EXPECT_EQ(output.find("pbkdf2"), std::string::npos);
  EXPECT_EQ(read_file(store.path).find(store.password), std::string::npos);
}

TEST(AdminCommand, RefusesAPasswordlessUserAndAnExistingStore) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string output;
  std::string admin =
      "VELMORA_STORE='" + store.path + "' '" + built_program("velmora/velmora_admin") + "'";
  EXPECT_NE(run_command(admin + " add-user bob </dev/null", &output, true), 0);
  EXPECT_NE(run_command("VELMORA_PASSWORD=x " + admin + " create admin2", &output, true), 0);
  EXPECT_NE(run_command(admin + " print NoSuchClass", &output, true), 0);
}

TEST(StartUp, TheProgramRunsAndEndsWithItsEntrysStatus) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string output, error;
  EXPECT_EQ(run_program("qor_upl/qor_data_upload", "-h", store, dir, &output, &error), 0);
  EXPECT_FALSE(file_exists(dir.file("velmora_error.log")));
}

/* The listing line of the object whose text contains the key. */
static std::string line_with(const std::string &listing, const std::string &key) {
  size_t at = listing.find(key);
  if (at == std::string::npos) return "";
  size_t start = listing.rfind('\n', at), end = listing.find('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return listing.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(AdminCommand, AddsSitesAndUnitsAndSetsAnObjectsOwningSite) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string output, error;
  ASSERT_EQ(
      run_program("velmora/velmora_admin", "add-site Remote1 101", store, dir, &output, &error), 0)
      << error;
  ASSERT_EQ(
      run_program("velmora/velmora_admin", "add-unit kg kilogram", store, dir, &output, &error), 0)
      << error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "set-site Group name=Engineering Remote1", store,
                        dir, &output, &error),
            0)
      << error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print Group", store, dir, &output, &error), 0)
      << error;
  EXPECT_NE(line_with(output, "name=\"Engineering\"").find("owning_site=Site:Remote1"),
            std::string::npos)
      << output;
  EXPECT_EQ(line_with(output, "name=\"dba\"").find("owning_site=Site:"), std::string::npos)
      << output;
  ASSERT_EQ(
      run_program("velmora/velmora_admin", "print UnitOfMeasure", store, dir, &output, &error), 0);
  EXPECT_NE(output.find("symbol=\"kg\""), std::string::npos) << output;

  ASSERT_EQ(run_program("velmora/velmora_admin", "set-site Group name=Engineering LOCAL", store,
                        dir, &output, &error),
            0)
      << error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print Group", store, dir, &output, &error), 0);
  EXPECT_EQ(output.find("Site:Remote1"), std::string::npos) << output;

  /* An unknown object or site, and a second unit of one symbol, are refused. */
  EXPECT_NE(run_program("velmora/velmora_admin", "set-site Group name=Nobody Remote1", store, dir,
                        &output, &error),
            0);
  EXPECT_NE(run_program("velmora/velmora_admin", "set-site Group name=dba Remote9", store, dir,
                        &output, &error),
            0);
  EXPECT_NE(run_program("velmora/velmora_admin", "add-unit kg", store, dir, &output, &error), 0);
}

namespace {

/* Runs SQL on a database file with SQLite itself, as another program
** would; the connection is closed (and its log folded in) on return. */
void run_sql(const std::string &path, const std::string &sql) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char *message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message != nullptr ? message : "") << "\n"
      << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

/* The companion files SQLite may leave beside a database. */
bool has_companions(const std::string &path) {
  for (const char *suffix : {"-wal", "-shm", "-journal"})
    if (file_exists(path + suffix)) return true;
  return false;
}

}  // namespace

/* Every program that opens the store refuses a file that is not a store of
** this version, or whose schema is damaged: exit code 1, a message that
** says what is wrong, and the file left exactly as it was. The full check
** of the administration command says the same. */
TEST(StoreCheck, DamagedOrForeignFilesAreRefusedAndLeftUnwritten) {
  struct Case {
    const char *name;
    const char *damage; /* SQL run on a good store; null for the files below */
    const char *file;   /* "empty" or "foreign" when not a damaged store */
    const char *message;
  } cases[] = {
      {"self-descending class", "UPDATE classes SET parent = tag WHERE name = 'Item'", nullptr,
       "class \"Item\" descends from itself"},
      {"class loop of two",
       "UPDATE classes SET parent = (SELECT tag FROM classes WHERE name = 'Item') "
       "WHERE name = 'WorkspaceObject'",
       nullptr, "descends from itself"},
      {"class without a name", "UPDATE classes SET name = '' WHERE name = 'Item'", nullptr,
       "has no name"},
      {"absurd hash cost",
       "UPDATE vals SET text = 'pbkdf2-sha256$2000000000$' || substr(text, instr(substr(text, 15), "
       "'$') + 15) "
       "WHERE attr IN (SELECT tag FROM attributes WHERE name = 'password_hash')",
       nullptr, "of an unknown form or cost"},
      {"object of a class that does not exist",
       "INSERT INTO objects(tag, class) VALUES(999999999, 999999)", nullptr,
       "an object of class 999999, which does not exist"},
      {"unknown version", "PRAGMA user_version = 99", nullptr, "version 99"},
      {"extra table", "CREATE TABLE notes(text TEXT)", nullptr, "unknown table notes"},
      {"extra column", "ALTER TABLE objects ADD COLUMN note TEXT", nullptr, "table objects"},
      {"foreign database", nullptr, "foreign", "a database of another program"},
      {"empty file", nullptr, "empty", "an empty file"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    E2eStore store = make_e2e_store(dir);
    if (c.damage != nullptr) {
      run_sql(store.path, c.damage);
    } else {
      std::remove(store.path.c_str());
      if (std::string(c.file) == "empty") write_file(store.path, "");
      else run_sql(store.path, "CREATE TABLE parts(id TEXT); INSERT INTO parts VALUES('P-1')");
    }
    write_file(dir.file("data.txt"), "!~ItemID\nA\n");
    std::string before = read_file(store.path);
    ASSERT_FALSE(has_companions(store.path));

    std::string output, error;
    EXPECT_EQ(run_program("velmora/velmora_admin", "print User", store, dir, &output, &error), 1);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(run_program("velmora/velmora_admin", "check", store, dir, &output, &error), 1);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(
        run_program("qor_upl/qor_data_upload", "-u=admin -p='" + store.password + "' -i=data.txt",
                    store, dir, &output, &error),
        1);
    EXPECT_NE(read_file(dir.file("data.log")).find(c.message), std::string::npos) << output;
    EXPECT_EQ(read_file(store.path), before);
    EXPECT_FALSE(has_companions(store.path));
  }
}

/* The text of the first row a query gives on a database file, read as
** another program would; "-" when it gives none. */
static std::string text_in(const std::string &path, const std::string &sql) {
  sqlite3 *db = nullptr;
  std::string text = "-";
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr)
    text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return text;
}

/* A number a query gives on a database file; -1 when it gives none. */
static int64_t number_in(const std::string &path, const std::string &sql) {
  std::string text = text_in(path, sql);
  return text == "-" ? -1 : std::stoll(text);
}

/* The stamps of every object, as the columns of its row name them. */
static const char *const kStampNames[] = {"last_mod_date", "last_mod_user", "creation_date",
                                          "owning_user", "owning_group"};

/* The tables of a store of version 4 as that version made them (those of
** version 3 and its upgrade): every stamp of an object is a value row. */
static const char *const kVersion4Tables =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE classes(tag INTEGER PRIMARY KEY, name TEXT NOT NULL,"
    "  name_key TEXT NOT NULL UNIQUE, parent INTEGER NOT NULL, runtime INTEGER NOT NULL);"
    "CREATE TABLE attributes(tag INTEGER PRIMARY KEY, class INTEGER NOT NULL,"
    "  name TEXT NOT NULL, type INTEGER NOT NULL, max_length INTEGER NOT NULL,"
    "  ref_class INTEGER NOT NULL, length INTEGER NOT NULL, indexed INTEGER NOT NULL,"
    "  UNIQUE(class, name));"
    "CREATE TABLE objects(tag INTEGER PRIMARY KEY, class INTEGER NOT NULL);"
    "CREATE INDEX objects_class ON objects(class, tag);"
    "CREATE TABLE vals(obj INTEGER NOT NULL, attr INTEGER NOT NULL, pos INTEGER NOT NULL,"
    "  number INTEGER, real REAL, text TEXT, PRIMARY KEY(obj, attr, pos)) WITHOUT ROWID;"
    "CREATE INDEX vals_text_nocase ON vals(attr, text COLLATE NOCASE) WHERE text IS NOT NULL;"
    "CREATE INDEX vals_number ON vals(attr, number) WHERE number IS NOT NULL;"
    "CREATE TABLE locks(obj INTEGER PRIMARY KEY, owner TEXT NOT NULL);"
    "ALTER TABLE vals ADD COLUMN indexed INTEGER NOT NULL DEFAULT 0;"
    "DROP INDEX vals_text_nocase;"
    "DROP INDEX vals_number;"
    "CREATE INDEX vals_text_nocase ON vals(attr, text COLLATE NOCASE, indexed)"
    "  WHERE indexed = 1 AND text IS NOT NULL;"
    "CREATE INDEX vals_number ON vals(attr, number, indexed) WHERE indexed = 1 AND number IS NOT NULL;";

/* Makes a store of version 4 at old_path from that version's tables,
** holding what the store at path holds: its schema, objects and values,
** and each stamp of an object as the value row version 4 kept it in. */
static void make_version_4_store(const std::string &path, const std::string &old_path) {
  std::string sql = "PRAGMA page_size=1024; PRAGMA application_id=" + std::to_string(0x566c6d53) +
                    "; PRAGMA user_version=4; ATTACH '" + path + "' AS made; BEGIN;" +
                    kVersion4Tables +
                    "INSERT INTO main.meta SELECT * FROM made.meta;"
                    "INSERT INTO main.classes SELECT * FROM made.classes;"
                    "INSERT INTO main.attributes SELECT * FROM made.attributes;"
                    "INSERT INTO main.objects SELECT tag, class FROM made.objects;"
                    "INSERT INTO main.vals SELECT * FROM made.vals;";
  for (const char *stamp : kStampNames)
    sql += std::string("INSERT INTO main.vals(obj, attr, pos, number, indexed) SELECT o.tag, a.tag, 0, o.") +
           stamp + ", a.indexed FROM made.objects AS o JOIN made.attributes AS a ON a.name = '" + stamp +
           "' AND a.class = (SELECT tag FROM made.classes WHERE name = 'POM_object') WHERE o." + stamp +
           " IS NOT NULL;";
  run_sql(old_path, sql + "COMMIT; DETACH made;");
}

/* Every object's stamps, one word per object, from the columns of a store of
** this version. */
static std::string stamps_in(const std::string &path) {
  return text_in(path,
                 "SELECT group_concat(stamps, ' ') FROM (SELECT tag || ':' || quote(last_mod_date) || ',' || "
                 "quote(last_mod_user) || ',' || quote(creation_date) || ',' || quote(owning_user) || ',' || "
                 "quote(owning_group) AS stamps FROM objects ORDER BY tag)");
}

/* The value rows of stamps in a store, as a store of version 4 kept them. */
static const char *const kStampRowsSql =
    "SELECT count(*) FROM vals WHERE attr IN (SELECT a.tag FROM attributes AS a JOIN classes AS c "
    "ON c.tag = a.class WHERE c.name = 'POM_object' AND a.name IN ('last_mod_date', 'last_mod_user', "
    "'creation_date', 'owning_user', 'owning_group'))";

/* A store of version 3 (every value in the value indexes, no mark of the
** indexed ones on the value rows) is upgraded by the first program that
** opens it: a second upload of the same items finds every item made before
** the upgrade, exactly as on a store that was never upgraded; only the
** values of indexed attributes are in the value indexes afterwards, and the
** full check finds the upgraded store sound. */
TEST(StoreCheck, AStoreOfTheVersionBeforeIsUpgradedWhenOpened) {
  const std::string data = "!~ItemID~RevID~Name~Desc\nUP-1~A~First~one\nUP-2~B~Second~two\n";
  /* the version 3 layout of the value table, made from that of version 4 */
  const char *to_version_3 =
      "DROP INDEX vals_text_nocase; DROP INDEX vals_number; ALTER TABLE vals DROP COLUMN indexed;"
      "CREATE INDEX vals_text_nocase ON vals(attr, text COLLATE NOCASE) WHERE text IS NOT NULL;"
      "CREATE INDEX vals_number ON vals(attr, number) WHERE number IS NOT NULL;"
      "PRAGMA user_version = 3;";
  std::string outputs[2], repeats[2];
  for (int upgraded = 0; upgraded < 2; upgraded++) {
    SCOPED_TRACE(upgraded ? "upgraded store" : "store never upgraded");
    TempDir dir;
    E2eStore store = make_e2e_store(dir);
    write_file(dir.file("data.txt"), data);
    std::string upload = "-u=admin -p='" + store.password + "' -i=data.txt", output, error;
    ASSERT_EQ(run_program("qor_upl/qor_data_upload", upload, store, dir, &output, &error), 0)
        << output << error;
    if (upgraded) {
      make_version_4_store(store.path, dir.file("old.db"));
      store.path = dir.file("old.db");
      run_sql(store.path, to_version_3);
      ASSERT_EQ(number_in(store.path, "PRAGMA user_version"), 3);
    }
    ASSERT_EQ(run_program("qor_upl/qor_data_upload", upload, store, dir, &output, &error), 0)
        << output << error;
    outputs[upgraded] = output;
    repeats[upgraded] = read_file(dir.file("data.rep"));
    EXPECT_EQ(number_in(store.path, "PRAGMA user_version"), 5);
    EXPECT_EQ(run_program("velmora/velmora_admin", "check", store, dir, &output, &error), 0)
        << error;
    /* two items, each found by its id through the text index */
    std::string id_attr =
        "(SELECT a.tag FROM attributes AS a JOIN classes AS c ON c.tag = a.class "
        "WHERE c.name = 'Item' AND a.name = 'item_id')";
    EXPECT_EQ(number_in(store.path, "SELECT count(*) FROM vals INDEXED BY vals_text_nocase WHERE attr = " +
                                        id_attr + " AND indexed = 1 AND text IS NOT NULL"),
              2);
    /* every row marked as its attribute is, and none outside the index marked */
    EXPECT_EQ(number_in(store.path,
                        "SELECT count(*) FROM vals AS v JOIN attributes AS a ON a.tag = v.attr "
                        "WHERE v.indexed != a.indexed"),
              0);
    EXPECT_GT(number_in(store.path, "SELECT count(*) FROM vals WHERE indexed = 0"), 0);
  }
  EXPECT_EQ(result_rows(outputs[1]), result_rows(outputs[0]));
  EXPECT_FALSE(result_rows(outputs[1]).empty()) << outputs[1];
  EXPECT_EQ(summary_row(outputs[1], "Items", "CREATED"), summary_row(outputs[0], "Items", "CREATED"));
  EXPECT_EQ(repeats[1], repeats[0]);
}

/* A store of version 4, made from that version's tables and holding the
** objects and stamps of an upload, is read by the full check as it is,
** which changes nothing, and upgraded in place by the next upload, which
** finds its items: every stamp of every object holds the value it had,
** where this version keeps it, and no value row of a stamp is left. The
** owner and group are searched for again as before, and the full check
** finds the upgraded store sound. A store of a version after this
** program's is refused and left as it was. */
TEST(StoreCheck, AStoreOfVersion4IsUpgradedInPlaceKeepingEveryStamp) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  write_file(dir.file("data.txt"), "!~ItemID~RevID~Name~Desc\nUP-1~A~First~one\nUP-2~B~Second~two\n");
  std::string upload = "-u=admin -p='" + store.password + "' -i=data.txt", output, error;
  ASSERT_EQ(run_program("qor_upl/qor_data_upload", upload, store, dir, &output, &error), 0)
      << output << error;
  std::string stamps = stamps_in(store.path);
  int64_t stamped = number_in(store.path, "SELECT count(last_mod_date) + count(last_mod_user) + "
                                          "count(creation_date) + count(owning_user) + "
                                          "count(owning_group) FROM objects");
  E2eStore old = store;
  old.path = dir.file("old.db");
  make_version_4_store(store.path, old.path);
  ASSERT_EQ(number_in(old.path, kStampRowsSql), stamped);
  ASSERT_GT(stamped, 0);

  ASSERT_EQ(run_program("velmora/velmora_admin", "check", old, dir, &output, &error), 0) << error;
  EXPECT_EQ(output, "ok\n");
  EXPECT_EQ(number_in(old.path, "PRAGMA user_version"), 4);
  EXPECT_EQ(number_in(old.path, kStampRowsSql), stamped);

  ASSERT_EQ(run_program("qor_upl/qor_data_upload", upload, old, dir, &output, &error), 0)
      << output << error;
  EXPECT_EQ(number_in(old.path, "PRAGMA user_version"), 5);
  EXPECT_EQ(number_in(old.path, kStampRowsSql), 0);
  EXPECT_EQ(stamps_in(old.path), stamps);
  /* each item and revision owned by admin of dba, stamped when made */
  EXPECT_EQ(number_in(old.path,
                      "SELECT count(*) FROM objects AS o JOIN classes AS c ON c.tag = o.class "
                      "WHERE c.name IN ('Item', 'ItemRevision') AND o.creation_date IS NOT NULL AND "
                      "o.last_mod_date IS NOT NULL AND o.owning_user = o.last_mod_user AND "
                      "o.owning_user = (SELECT v.obj FROM vals AS v JOIN attributes AS a ON a.tag = v.attr "
                      "WHERE a.name = 'user_id' AND v.text = 'admin') AND "
                      "o.owning_group = (SELECT v.obj FROM vals AS v JOIN attributes AS a ON a.tag = v.attr "
                      "JOIN classes AS g ON g.tag = a.class WHERE g.name = 'Group' AND a.name = 'name' "
                      "AND v.text = 'dba')"),
            4);
  ASSERT_EQ(run_program("velmora/velmora_admin", "check", old, dir, &output, &error), 0) << error;

  /* the items found by their owner and by their group */
  ITK_exit_module(TRUE);
  setenv("VELMORA_STORE", old.path.c_str(), 1);
  ASSERT_EQ(ITK_init_module("admin", old.password.c_str(), nullptr), 0);
  tag_t user = NULLTAG, group = NULLTAG;
  WSOM_search_criteria_t criteria;
  WSOM_clear_search_criteria(&criteria);
  std::snprintf(criteria.class_name, sizeof criteria.class_name, "Item");
  int n = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(WSOM_search(criteria, &n, &found), 0);
  ASSERT_EQ(n, 2);
  ASSERT_EQ(POM_ask_owner(found[0], &user, &group), 0);
  MEM_free(found);
  for (int by_group = 0; by_group < 2; by_group++) {
    WSOM_clear_search_criteria(&criteria);
    std::snprintf(criteria.class_name, sizeof criteria.class_name, "Item");
    (by_group ? criteria.group : criteria.owner) = by_group ? group : user;
    EXPECT_EQ(WSOM_search(criteria, &n, &found), 0);
    EXPECT_EQ(n, 2) << (by_group ? "by group" : "by owner");
    MEM_free(found);
  }
  ITK_exit_module(TRUE);

  run_sql(old.path, "PRAGMA user_version = 6");
  std::string before = read_file(old.path);
  EXPECT_EQ(run_program("qor_upl/qor_data_upload", upload, old, dir, &output, &error), 1);
  EXPECT_NE(output.find("version 6, this program reads version 5"), std::string::npos) << output;
  EXPECT_EQ(read_file(old.path), before);
}

/* A store made with the 1 KB pages of earlier programs is used as it is:
** the next upload finds every item and revision it holds, as on a store
** made now, its pages keep their size, and the full check finds it sound.
** A new store is made with pages of 2 KB. */
TEST(StoreCheck, AStoreOfSmallerPagesIsUsedAsItIs) {
  const std::string data = "!~ItemID~RevID~Name~Desc\nPG-1~A~First~one\nPG-2~B~Second~two\n";
  std::string outputs[2];
  for (int small_pages = 0; small_pages < 2; small_pages++) {
    SCOPED_TRACE(small_pages ? "1 KB pages" : "pages of a new store");
    TempDir dir;
    E2eStore store = make_e2e_store(dir);
    write_file(dir.file("data.txt"), data);
    std::string upload = "-u=admin -p='" + store.password + "' -i=data.txt", output, error;
    ASSERT_EQ(run_program("qor_upl/qor_data_upload", upload, store, dir, &output, &error), 0)
        << output << error;
    EXPECT_EQ(number_in(store.path, "PRAGMA page_size"), 2048);
    if (small_pages) {
      run_sql(store.path, "PRAGMA journal_mode=DELETE; PRAGMA page_size=1024; VACUUM;");
      ASSERT_EQ(number_in(store.path, "PRAGMA page_size"), 1024);
    }
    ASSERT_EQ(run_program("qor_upl/qor_data_upload", upload, store, dir, &output, &error), 0)
        << output << error;
    outputs[small_pages] = output;
    EXPECT_EQ(count_of(output, "ITEM EXISTS"), 2) << output;
    EXPECT_EQ(count_of(output, "REV EXISTS"), 2) << output;
    EXPECT_EQ(read_file(dir.file("data.rep")), "") << output;
    EXPECT_EQ(number_in(store.path, "PRAGMA page_size"), small_pages ? 1024 : 2048);
    ASSERT_EQ(run_program("velmora/velmora_admin", "check", store, dir, &output, &error), 0) << error;
    EXPECT_EQ(output, "ok\n");
  }
  EXPECT_EQ(result_rows(outputs[1]), result_rows(outputs[0]));
}

/* A path that is no regular file is refused before anything opens it, and
** nothing appears beside it. The null device is tried only while it is one:
** other programs on the machine share it. */
TEST(StoreCheck, ANonFileIsRefused) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  std::vector<std::string> paths = {dir.path, dir.file("pipe")};
  struct stat info;
  if (stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode)) paths.push_back("/dev/null");
  for (const std::string &path : paths) {
    E2eStore other = store;
    other.path = path;
    std::string output, error;
    EXPECT_EQ(run_program("velmora/velmora_admin", "print User", other, dir, &output, &error), 1)
        << path;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(has_companions(path)) << path;
  }
}

/* Of several creations of one new store at once exactly one succeeds, and
** its store is the one that stays: its administrator is the only user. The
** store is readable and writable by its owner only, whatever the umask. */
TEST(StoreCheck, ConcurrentCreationsHaveOneWinnerAndAPrivateStore) {
  TempDir dir;
  std::string admin = built_program("velmora/velmora_admin");
  std::string path = dir.file("store.db");
  std::string script = "umask 000; for i in 0 1 2 3 4 5 6 7; do (VELMORA_PASSWORD=pw '" + admin +
                       "' --store='" + path +
                       "' create admin$i >/dev/null 2>&1; echo \"$i $?\") & done; wait";
  std::string output;
  ASSERT_EQ(run_command(script, &output), 0);
  int winners = 0;
  std::string winner;
  for (size_t at = 0; at + 3 <= output.size(); at = output.find('\n', at) + 1) {
    if (output.compare(at + 2, 1, "0") == 0) {
      winners++;
      winner = "admin" + output.substr(at, 1);
    }
    if (output.find('\n', at) == std::string::npos) break;
  }
  ASSERT_EQ(winners, 1) << output;

  std::string users;
  ASSERT_EQ(run_command("'" + admin + "' --store='" + path + "' print User", &users, true), 0)
      << users;
  EXPECT_NE(users.find("user_id=\"" + winner + "\""), std::string::npos) << users;
  EXPECT_EQ(users.find("User", users.find('\n')), std::string::npos)
      << users; /* one line: one user */
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

/* The command refuses input it cannot use, with a message and exit code 1,
** before touching the store; good input of the same commands is taken. */
TEST(AdminCommand, RefusesSiteIdsFoldersAndSchemaFilesItCannotUse) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  write_file(dir.file("plain.txt"), "class Gadget POM_object\n");
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  struct Case {
    std::string arguments;
    const char *message;
  } cases[] = {
      {"add-site s1 12abc", "site id \"12abc\" is not a whole number"},
      {"add-site s1 -1", "site id \"-1\" is not a whole number"},
      {"add-site s1 2147483648", "is not a whole number from 0 to 2147483647"},
      {"add-site s1 ''", "site id \"\" is not"},
      {"add-volume v1 '" + dir.file("missing") + "'", "does not exist or is not a folder"},
      {"add-volume v1 '" + dir.file("plain.txt") + "'", "does not exist or is not a folder"},
      {"load-schema '" + dir.path + "'", "is not a regular file"},
      {"load-schema /dev/zero", "is not a regular file"},
      {"load-schema '" + dir.file("pipe") + "'", "is not a regular file"},
      {"load-schema '" + dir.file("missing.txt") + "'", "is not a regular file"},
  };
  std::string output, error, before;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print POM_object", store, dir, &before, &error),
            0);
  for (const Case &c : cases) {
    EXPECT_EQ(run_program("velmora/velmora_admin", c.arguments, store, dir, &output, &error), 1)
        << c.arguments;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.arguments << ": " << error;
  }
  ASSERT_EQ(run_program("velmora/velmora_admin", "print POM_object", store, dir, &output, &error),
            0);
  EXPECT_EQ(output, before);

  EXPECT_EQ(
      run_program("velmora/velmora_admin", "add-site s1 2147483647", store, dir, &output, &error),
      0)
      << error;
  EXPECT_EQ(run_program("velmora/velmora_admin", "add-volume v1 '" + dir.path + "'", store, dir,
                        &output, &error),
            0)
      << error;
  EXPECT_EQ(
      run_program("velmora/velmora_admin", "load-schema plain.txt", store, dir, &output, &error), 0)
      << error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print Site", store, dir, &output, &error), 0);
  EXPECT_NE(output.find("site_id=2147483647"), std::string::npos) << output;
}

TEST(AdminCommand, GrantsVolumesAndSetsDefaultVolumes) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string output, error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "add-volume v1 '" + dir.path + "'", store, dir,
                        &output, &error),
            0)
      << error;
  const char *commands[] = {"grant-volume v1 user alice", "grant-volume v1 group dba",
                            "default-volume user alice v1", "default-volume group Engineering v1"};
  for (const char *command : commands)
    EXPECT_EQ(run_program("velmora/velmora_admin", command, store, dir, &output, &error), 0)
        << command << ": " << error;
  const char *refused[] = {"grant-volume v2 user alice", "grant-volume v1 user nobody",
                           "grant-volume v1 site alice", "default-volume user alice v2"};
  for (const char *command : refused)
    EXPECT_EQ(run_program("velmora/velmora_admin", command, store, dir, &output, &error), 1)
        << command;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print Volume", store, dir, &output, &error), 0);
  EXPECT_NE(output.find("User:alice"), std::string::npos) << output;
  EXPECT_NE(output.find("Group:dba"), std::string::npos) << output;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print User", store, dir, &output, &error), 0);
  EXPECT_EQ(count_of(output, "default_volume=Volume:v1"), 1u) << output;
  ASSERT_EQ(run_program("velmora/velmora_admin", "print Group", store, dir, &output, &error), 0);
  EXPECT_EQ(count_of(output, "default_volume=Volume:v1"), 1u) << output;
  /* taken away again */
  EXPECT_EQ(run_program("velmora/velmora_admin", "default-volume user alice", store, dir, &output,
                        &error),
            0);
  ASSERT_EQ(run_program("velmora/velmora_admin", "print User", store, dir, &output, &error), 0);
  EXPECT_EQ(count_of(output, "default_volume=Volume:v1"), 0u) << output;
}

/* A request for help prints the usage on standard output and succeeds; an
** unknown command or wrong arguments print it on standard error and fail
** with 2. None of them opens or creates a store, here or by default. */
TEST(AdminCommand, UsageAnswersOpenNoStore) {
  TempDir dir;
  struct Case {
    const char *arguments;
    int status;
    bool on_stdout;
  } cases[] = {
      {"help", 0, true},           {"-h", 0, true},          {"--help", 0, true},
      {"", 2, false},              {"frobnicate", 2, false}, {"add-group", 2, false},
      {"add-site a 1 extra", 2, false}, {"print", 2, false},
  };
  const std::string admin = "cd '" + dir.path + "' && VELMORA_STORE= '" +
                            built_program("velmora/velmora_admin") + "'";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string out, both;
    EXPECT_EQ(run_command(admin + " " + c.arguments + " --store='" + dir.file("s.db") + "' 2>/dev/null",
                          &out),
              c.status);
    EXPECT_EQ(run_command(admin + " " + c.arguments, &both, true), c.status);
    EXPECT_NE(both.find("usage: velmora_admin"), std::string::npos) << both;
    EXPECT_EQ(out.find("usage: velmora_admin") != std::string::npos, c.on_stdout) << out;
    EXPECT_EQ(both.find("open failed"), std::string::npos) << both;
    EXPECT_FALSE(file_exists(dir.file("s.db")));
    EXPECT_FALSE(file_exists(dir.file("velmora_store.db")));
  }
}
