/*
** Sessions of separate processes side by side on one store: a long upload
** that creates, with small uploads and administration reads started and
** ended while it runs. Each session's locks on the store file are its own
** process's, so only real processes show whether a session keeps telling
** the others that it uses the store. Afterwards the store must be sound,
** every line a run did not repeat must be stored exactly once, and no
** line may be refused because the store was busy.
*/
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "upload_run.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const int kLongLines = 500; /* the sanitizers make every process several times slower */
#else
const int kLongLines = 4000;
#endif
const int kRounds = 2;
const int kSmallUploads = 2;
const int kSmallLines = 20;

class SessionsSideBySide : public qor_test::UploadRun {
 protected:
  /* The ids of a data file's lines (first field), header left out. */
  static std::vector<std::string> ids_of(const std::string &text) {
    std::vector<std::string> ids;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty() && line[0] != '!' && line[0] != '#') ids.push_back(line.substr(0, line.find('~')));
    return ids;
  }

  /* Writes an items file of lines "<prefix><i>~A". */
  void write_items(const std::string &name, const std::string &prefix, int lines) {
    std::string text = "!~ItemID~RevID\n";
    for (int i = 0; i < lines; i++) text += prefix + std::to_string(i) + "~A\n";
    write(name, text);
  }

  /* A session of its own process that reads the store and ends. */
  void read_in_another_process() {
    pid_t reader = fork();
    if (reader == 0) {
      sqlite3 *db = nullptr;
      int ok = sqlite3_open_v2(store.path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
               sqlite3_exec(db, "SELECT count(*) FROM objects", nullptr, nullptr, nullptr) == SQLITE_OK;
      sqlite3_close(db);
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (reader > 0) waitpid(reader, &status, 0);
    EXPECT_TRUE(reader > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  /* How many items the store holds of each id, read with SQLite alone once
  ** every session has ended. */
  std::map<std::string, int> stored_item_ids(std::string *integrity) {
    std::map<std::string, int> counts;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(store.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return counts;
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      *integrity = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    const char *sql =
        "SELECT v.text, count(*) FROM objects o JOIN classes c ON c.tag = o.class "
        "JOIN attributes a ON a.class = c.tag AND a.name = 'item_id' "
        "JOIN vals v ON v.obj = o.tag AND v.attr = a.tag WHERE c.name = 'Item' GROUP BY v.text";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
      while (sqlite3_step(stmt) == SQLITE_ROW)
        counts[reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return counts;
  }
};

/* Each round: a long creating upload; once it has opened the store, short
** reading sessions, small uploads (two at a time) and reads of the
** administration command start and end beside it. An ending session that wrongly believed itself the store's
** last one would copy the log into the store and remove it under the long
** upload, whose later commits would be lost. */
TEST_F(SessionsSideBySide, LongUploadWithOthersBesideItLosesNothing) {
  std::vector<std::string> files;
  for (int round = 0; round < kRounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string tag = std::to_string(round);
    write_items("long" + tag + ".txt", "L" + tag + "-", kLongLines);
    files.push_back("long" + tag);
    for (int k = 0; k < kSmallUploads; k++) {
      write_items("small" + tag + "_" + std::to_string(k) + ".txt", "S" + tag + "_" + std::to_string(k) + "-",
                  kSmallLines);
      files.push_back("small" + tag + "_" + std::to_string(k));
    }
    std::string upload = "'" + qor_test::built_program("qor_upl/qor_data_upload") + "' -u=admin -p=\"$PW\"";
    std::string admin = "'" + qor_test::built_program("velmora/velmora_admin") + "'";
    std::string script = "cd '" + dir.path + "' || exit 1\nexport VELMORA_STORE='" + store.path + "'\n" + upload +
                         " -i=long" + tag + ".txt >long" + tag + ".out 2>long" + tag + ".err & L=$!\n" +
                         "n=0; until [ -e readers.done ] || [ $n -ge 3000 ]; do sleep 0.01; n=$((n+1)); done\n";
    for (int k = 0; k < kSmallUploads; k += 2) {
      std::string a = "small" + tag + "_" + std::to_string(k), b = "small" + tag + "_" + std::to_string(k + 1);
      script += upload + " -i=" + a + ".txt >" + a + ".out 2>" + a + ".err & A=$!\n" + upload + " -i=" + b +
                ".txt >" + b + ".out 2>" + b + ".err & B=$!\n" + admin + " print User >/dev/null 2>>admin.err || echo failed >>admin.err\n" +
                "wait $A $B\n" + admin + " print Item >/dev/null 2>>admin.err || echo failed >>admin.err\n";
    }
    script += "wait $L\n";
    write("side_by_side.sh", script);
    std::remove(dir.file("readers.done").c_str());
    /* the password reaches the script through its environment only */
    setenv("PW", store.password.c_str(), 1);
    pid_t runs = fork();
    if (runs == 0) {
      execl("/bin/bash", "bash", dir.file("side_by_side.sh").c_str(), (char *)nullptr);
      _exit(127);
    }
    unsetenv("PW");
    ASSERT_GT(runs, 0);
    /* once the long upload has the store open, short reading sessions of
    ** their own processes come and go before the small uploads start */
    for (int n = 0; n < 3000 && !qor_test::file_exists(store.path + "-wal"); n++) usleep(10000);
    for (int k = 0; k < 3; k++) read_in_another_process();
    write("readers.done", "");
    int status = 0;
    waitpid(runs, &status, 0);
  }

  EXPECT_EQ(read("admin.err"), "");

  std::string integrity;
  std::map<std::string, int> stored = stored_item_ids(&integrity);
  EXPECT_EQ(integrity, "ok");
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    std::string out_text = read(file + ".out");
    EXPECT_NE(out_text.find("Finished Successfully."), std::string::npos) << out_text << read(file + ".err");
    EXPECT_EQ(out_text.find("busy"), std::string::npos) << out_text;
    std::vector<std::string> repeated = ids_of(read(file + ".rep"));
    EXPECT_TRUE(repeated.empty()) << read(file + ".rep");
    std::set<std::string> repeat_set(repeated.begin(), repeated.end());
    int wrong = 0;
    for (const std::string &id : ids_of(read(file + ".txt"))) {
      int count = stored.count(id) != 0 ? stored[id] : 0;
      if (count != (repeat_set.count(id) != 0 ? 0 : 1) && wrong++ < 5)
        ADD_FAILURE() << id << " stored " << count << " time(s)";
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
