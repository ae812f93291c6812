/*
** Runs killed at random points: what the outputs name is in the store (a
** row is written only once the store holds its line), and the run of the
** same file again leaves the store as an uninterrupted run leaves it.
*/
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/bom.h"
#include "velmora/itk.h"

namespace {

using namespace qor_test;

const char kBomArgs[] = "-m=BOM -bf=parent_child -vt=view";

/* The number of stored objects of each class of a store, read with SQLite
** itself. */
std::map<std::string, int> objects_by_class(const std::string &path) {
  std::map<std::string, int> counts;
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT c.name, COUNT(*) FROM objects o JOIN classes c ON c.tag = o.class "
                           "GROUP BY c.name",
                           -1, &query, nullptr) == SQLITE_OK)
      while (sqlite3_step(query) == SQLITE_ROW)
        counts[reinterpret_cast<const char *>(sqlite3_column_text(query, 0))] = sqlite3_column_int(query, 1);
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return counts;
}

/* The object names of the log's rows that carry the status word. */
std::vector<std::string> names_of_rows(const std::string &log, const std::string &status) {
  std::vector<std::string> names;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(status) == std::string::npos) continue;
    std::istringstream words(line.substr(line.find(']') + 1));
    std::string type, name;
    words >> type >> name;
    names.push_back(name);
  }
  return names;
}

class KilledRuns : public UploadRun {
 protected:
  std::mt19937 random{std::random_device{}()};

  void TearDown() override { ITK_exit_module(TRUE); }

  /* Starts the program on the data file with the arguments, kills it once
  ** its log holds at least `rows` rows with the word, and waits for it.
  ** False when the run ended before. */
  bool run_and_kill(const std::string &file, const std::string &arguments, const std::string &word, size_t rows) {
    std::string log = file.substr(0, file.rfind('.')) + ".log";
    std::remove(dir.file(log).c_str());
    std::string command = "cd '" + dir.path + "' && exec env VELMORA_STORE='" + store.path + "' '" +
                          built_program("qor_upl/qor_data_upload") + "' -u=admin -p='" + store.password + "' -i=" +
                          file + " " + arguments + " >kill.out 2>kill.err </dev/null";
    pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    if (pid <= 0) return false;
    int status = 0;
    for (int wait = 0; wait < 120000; wait++) {
      if (count_of(read(log), word) >= rows) break;
      if (waitpid(pid, &status, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
  }

  /* The store an uninterrupted run of the same file makes, by class. */
  std::map<std::string, int> uninterrupted(const std::string &file, const std::string &text,
                                           const std::string &arguments, const std::string &setup = "") {
    TempDir other;
    E2eStore fresh = make_e2e_store(other);
    std::string output, error;
    if (!setup.empty()) {
      write_file(other.file("setup.txt"), setup);
      EXPECT_EQ(run_program("qor_upl/qor_data_upload", "-u=admin -p='" + fresh.password + "' -i=setup.txt", fresh,
                            other, &output, &error),
                0)
          << output << error;
    }
    write_file(other.file(file), text);
    EXPECT_EQ(run_program("qor_upl/qor_data_upload", "-u=admin -p='" + fresh.password + "' -i=" + file + " " + arguments,
                          fresh, other, &output, &error),
              0)
        << output << error;
    return objects_by_class(fresh.path);
  }
};

}  // namespace

/* An items upload killed at random points, five times: every item a
** "ITEM CREATED" row of the killed run names is in the store; the run of
** the same file again then ends the job, and the store holds what one
** uninterrupted run makes. */
TEST_F(KilledRuns, ItemsUploadNamesOnlyStoredItemsAndTheRerunEndsTheJob) {
  const int kLines = 4000;
  std::string text = "!~ItemID~RevID~Name~Desc\n";
  for (int i = 0; i < kLines; i++)
    text += "KI-" + std::to_string(i) + "~A~Killed item " + std::to_string(i) + "~Made by a killed run\n";
  write("items.txt", text);

  int killed = 0;
  for (int round = 0; round < 5; round++) {
    size_t rows = std::uniform_int_distribution<size_t>(20, 700)(random);
    if (!run_and_kill("items.txt", "", "ITEM ", rows)) continue;
    killed++;
    std::vector<std::string> created = names_of_rows(read("items.log"), "ITEM CREATED");
    read_store();
    for (const std::string &id : created) EXPECT_NE(item_of_id(id.c_str()), NULLTAG) << id << " named, not stored";
    ITK_exit_module(TRUE);
  }
  EXPECT_GT(killed, 0) << "no run was killed";

  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  EXPECT_EQ(count_of(read("items.log"), "ITEM CREATED") + count_of(read("items.log"), "ITEM EXISTS"),
            (size_t)kLines);
  EXPECT_EQ(read("items.rep"), "");
  EXPECT_EQ(objects_by_class(store.path), uninterrupted("items.txt", text, ""));
}

/* A BOM upload killed at random points, four times: the log names whole
** parent groups only, every one of them stored; the run of the same file
** again makes every structure whole, as an uninterrupted run does (its
** lines of the structures made before are errors of their own). */
TEST_F(KilledRuns, BomUploadNamesOnlyStoredGroupsAndTheRerunEndsTheJob) {
  const int kParents = 200, kChildren = 10;
  std::string items = "!~ItemID~RevID\n", bom = "!~ItemID~RevID~ChildID~ChildRev~Qty\n";
  for (int i = 0; i < kParents; i++) items += "KP-" + std::to_string(i) + "~A\n";
  for (int j = 0; j < kChildren; j++) items += "KC-" + std::to_string(j) + "~A\n";
  for (int i = 0; i < kParents; i++)
    for (int j = 0; j < kChildren; j++)
      bom += "KP-" + std::to_string(i) + "~A~KC-" + std::to_string(j) + "~A~1\n";
  write("setup.txt", items);
  ASSERT_EQ(run("-i=setup.txt"), 0) << out << err;
  write("bom.txt", bom);

  int killed = 0;
  for (int round = 0; round < 4; round++) {
    size_t rows = std::uniform_int_distribution<size_t>(5, 400)(random);
    if (!run_and_kill("bom.txt", kBomArgs, "REV FOUND", rows)) continue;
    killed++;
    size_t named = count_of(read("bom.log"), "ADD OCCURRENCE ");
    EXPECT_EQ(named % kChildren, 0u) << "the log names part of a group";
    read_store();
    size_t stored = 0;
    for (int i = 0; i < kParents; i++) {
      size_t occurrences = structure_occurrences(("KP-" + std::to_string(i)).c_str(), "view").size();
      EXPECT_TRUE(occurrences == 0 || occurrences == (size_t)kChildren) << "KP-" << i << ": " << occurrences;
      stored += occurrences;
    }
    ITK_exit_module(TRUE);
    EXPECT_GE(stored, named) << "the log names occurrences that are not stored";
  }
  EXPECT_GT(killed, 0) << "no run was killed";

  ASSERT_EQ(run("-i=bom.txt " + std::string(kBomArgs)), 0) << out << err;
  read_store();
  for (int i = 0; i < kParents; i++)
    EXPECT_EQ(structure_occurrences(("KP-" + std::to_string(i)).c_str(), "view").size(), (size_t)kChildren);
  ITK_exit_module(TRUE);
  EXPECT_EQ(objects_by_class(store.path), uninterrupted("bom.txt", bom, kBomArgs, items));
}
