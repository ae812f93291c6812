/*
** Runs killed at random points: what the outputs name is in the store (a
** row is written only once the store holds its line), and the run of the
** same file again leaves the store as an uninterrupted run leaves it.
*/
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

/* Whether one list starts the other: a run killed between the writes of
** one committed batch to its outputs shows that batch in one of them only. */
bool one_starts_the_other(const std::vector<std::string> &a, const std::vector<std::string> &b) {
  size_t n = std::min(a.size(), b.size());
  return std::equal(a.begin(), a.begin() + (long)n, b.begin());
}

class KilledRuns : public UploadRun {
 protected:
  std::mt19937 random{std::random_device{}()};

  void TearDown() override { ITK_exit_module(TRUE); }

  /* Starts the program on the data file with the arguments, kills it once
  ** its log holds at least `rows` rows with the word, and waits for it.
  ** False when the run ended before. */
  bool run_and_kill(const std::string &file, const std::string &arguments, const std::string &word, size_t rows) {
    return run_and_kill_in(dir, store, file, arguments, word, rows);
  }
  /* The same in another folder and store. */
  bool run_and_kill_in(const TempDir &at, const E2eStore &in, const std::string &file, const std::string &arguments,
                       const std::string &word, size_t rows) {
    std::string log = file.substr(0, file.rfind('.')) + ".log";
    std::remove(at.file(log).c_str());
    std::string command = "cd '" + at.path + "' && exec env VELMORA_STORE='" + in.path + "' '" +
                          built_program("qor_upl/qor_data_upload") + "' -u=admin -p='" + in.password + "' -i=" +
                          file + " " + arguments + " >kill.out 2>kill.err </dev/null";
    pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    if (pid <= 0) return false;
    int status = 0;
    for (int wait = 0; wait < 120000; wait++) {
      if (count_of(read_file(at.file(log)), word) >= rows) break;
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
** "ITEM CREATED" row of the killed run names, on standard output or in the
** log, is in the store, and both name the same items; the run of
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
    std::vector<std::string> shown = names_of_rows(read("kill.out"), "ITEM CREATED");
    EXPECT_TRUE(one_starts_the_other(created, shown)) << created.size() << " logged, " << shown.size() << " shown";
    read_store();
    for (const std::string &id : created) EXPECT_NE(item_of_id(id.c_str()), NULLTAG) << id << " named, not stored";
    for (const std::string &id : shown) EXPECT_NE(item_of_id(id.c_str()), NULLTAG) << id << " shown, not stored";
    ITK_exit_module(TRUE);
  }
  EXPECT_GT(killed, 0) << "no run was killed";

  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  EXPECT_EQ(count_of(read("items.log"), "ITEM CREATED") + count_of(read("items.log"), "ITEM EXISTS"),
            (size_t)kLines);
  EXPECT_EQ(read("items.rep"), "");
  EXPECT_EQ(objects_by_class(store.path), uninterrupted("items.txt", text, ""));
}

/* A BOM upload killed at random points, four times: the log and standard
** output name whole parent groups only, every one of them stored; the run of the same file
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
    size_t shown = count_of(read("kill.out"), "ADD OCCURRENCE ");
    EXPECT_EQ(named % kChildren, 0u) << "the log names part of a group";
    EXPECT_EQ(shown % kChildren, 0u) << "standard output names part of a group";
    read_store();
    size_t stored = 0;
    for (int i = 0; i < kParents; i++) {
      size_t occurrences = structure_occurrences(("KP-" + std::to_string(i)).c_str(), "view").size();
      EXPECT_TRUE(occurrences == 0 || occurrences == (size_t)kChildren) << "KP-" << i << ": " << occurrences;
      stored += occurrences;
    }
    ITK_exit_module(TRUE);
    EXPECT_GE(stored, named) << "the log names occurrences that are not stored";
    EXPECT_GE(stored, shown) << "standard output names occurrences that are not stored";
  }
  EXPECT_GT(killed, 0) << "no run was killed";

  ASSERT_EQ(run("-i=bom.txt " + std::string(kBomArgs)), 0) << out << err;
  read_store();
  for (int i = 0; i < kParents; i++)
    EXPECT_EQ(structure_occurrences(("KP-" + std::to_string(i)).c_str(), "view").size(), (size_t)kChildren);
  ITK_exit_module(TRUE);
  EXPECT_EQ(objects_by_class(store.path), uninterrupted("bom.txt", bom, kBomArgs, items));
}

/* A BOM upload stopped before every write it makes, where a kill may land:
** at each of those points the log and standard output name whole parent
** groups only, also where a group's rows fill more than a file buffer. */
TEST_F(KilledRuns, BomUploadOutputsNameWholeGroupsAtEveryWrite) {
#if defined(__x86_64__)
  const int kParents = 12, kChildren = 30;
  const std::string child_stem = "KW-" + std::string(90, 'c') + "-";
  std::string items = "!~ItemID~RevID\n", bom = "!~ItemID~RevID~ChildID~ChildRev~Qty\n";
  for (int i = 0; i < kParents; i++) items += "KQ-" + std::to_string(i) + "~A\n";
  for (int j = 0; j < kChildren; j++) items += child_stem + std::to_string(j) + "~A\n";
  for (int i = 0; i < kParents; i++)
    for (int j = 0; j < kChildren; j++)
      bom += "KQ-" + std::to_string(i) + "~A~" + child_stem + std::to_string(j) + "~A~1\n";
  write("setup.txt", items);
  ASSERT_EQ(run("-i=setup.txt"), 0) << out << err;
  write("bom.txt", bom);

  const std::string program = built_program("qor_upl/qor_data_upload");
  const std::string password = "-p=" + store.password;
  const std::string out_path = dir.file("traced.out"), log_path = dir.file("bom.log");
  /* a leak check cannot run in a traced process (sanitizer builds): the
  ** untraced runs of the same program keep it */
  const char *sanitizer_options = getenv("ASAN_OPTIONS");
  const std::string traced_options =
      std::string(sanitizer_options != nullptr ? sanitizer_options : "") +
      (sanitizer_options != nullptr && sanitizer_options[0] != '\0' ? ":" : "") + "detect_leaks=0";
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, 1) < 0 || chdir(dir.path.c_str()) != 0 ||
        setenv("VELMORA_STORE", store.path.c_str(), 1) != 0 ||
        setenv("ASAN_OPTIONS", traced_options.c_str(), 1) != 0 ||
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
      _exit(126);
    execl(program.c_str(), program.c_str(), "-u=admin", password.c_str(), "-i=bom.txt", "-m=BOM",
          "-bf=parent_child", "-vt=view", static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  struct Reaper {
    pid_t pid;
    bool ended = false;
    ~Reaper() {
      if (ended) return;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reaper{pid};
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid); /* stopped at its start */
  ASSERT_TRUE(WIFSTOPPED(status));
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool in_call = false;
  int writes = 0, signal_to_pass = 0;
  std::string cut;
  while (ptrace(PTRACE_SYSCALL, pid, nullptr, signal_to_pass) == 0 && waitpid(pid, &status, 0) == pid &&
         WIFSTOPPED(status)) {
    signal_to_pass = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      if (WSTOPSIG(status) != SIGTRAP) signal_to_pass = WSTOPSIG(status);
      continue;
    }
    in_call = !in_call;
    user_regs_struct regs{};
    if (!in_call || ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0 || regs.orig_rax != SYS_write)
      continue;
    writes++;
    size_t logged = count_of(read_file(log_path), "ADD OCCURRENCE ");
    size_t shown = count_of(read_file(out_path), "ADD OCCURRENCE ");
    if (cut.empty() && (logged % kChildren != 0 || shown % kChildren != 0))
      cut = "before write " + std::to_string(writes) + ": the log names " + std::to_string(logged) +
            ", standard output " + std::to_string(shown) + " occurrences";
  }
  reaper.ended = !WIFSTOPPED(status);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(cut, "") << "a kill there leaves part of a group named";
  EXPECT_EQ(count_of(read_file(log_path), "ADD OCCURRENCE "), (size_t)(kParents * kChildren));
  EXPECT_EQ(count_of(read_file(out_path), "ADD OCCURRENCE "), (size_t)(kParents * kChildren));
#else
  GTEST_SKIP() << "the syscall registers are read for x86-64 only";
#endif
}

/* A store for datasets: its volume is the folder "vol" of the folder, the
** administrator's default volume; the three files of the data are there. */
static E2eStore datasets_store(const TempDir &at) {
  E2eStore made = make_e2e_store(at);
  EXPECT_EQ(mkdir(at.file("vol").c_str(), 0700), 0);
  std::string output, error;
  for (std::string command : {"add-volume vol '" + at.file("vol") + "'", std::string("default-volume user admin vol")})
    EXPECT_EQ(run_program("velmora/velmora_admin", command, made, at, &output, &error), 0) << error;
  for (const char *name : {"f1.txt", "f2.txt", "f3.txt"}) write_file(at.file(name), std::string(2000, name[1]));
  return made;
}

/* A datasets upload of three lines per dataset (each line a file of it),
** killed at several points, each time on a fresh store: a batch ends only
** between datasets, so the killed run stored whole datasets only, and the
** run of the same file again gives the store of an uninterrupted run. */
TEST_F(KilledRuns, DatasetsUploadRerunAfterAKillGivesTheUninterruptedStore) {
  const int kDatasets = 150;
  std::string data = "CREATE ITEMS = ON\nCREATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType~File~FileRef\n";
  for (int i = 0; i < kDatasets; i++)
    for (const char *file : {"f1.txt", "f2.txt", "f3.txt"})
      data += "KD-" + std::to_string(i) + "~A~set " + std::to_string(i) + "~TextDoc~" + file + "~TextData\n";
  const std::string args = "-m=DATASETS";

  TempDir whole_dir;
  E2eStore whole = datasets_store(whole_dir);
  write_file(whole_dir.file("data.txt"), data);
  std::string output, error;
  ASSERT_EQ(run_program("qor_upl/qor_data_upload", "-u=admin -p='" + whole.password + "' -i=data.txt " + args, whole,
                        whole_dir, &output, &error),
            0)
      << output << error;
  std::map<std::string, int> uninterrupted = objects_by_class(whole.path);
  ASSERT_EQ(uninterrupted["StoredFile"], 3 * kDatasets);

  int killed = 0;
  for (size_t rows : {20, 90, 200, 330}) {
    TempDir round_dir;
    E2eStore round = datasets_store(round_dir);
    write_file(round_dir.file("data.txt"), data);
    if (!run_and_kill_in(round_dir, round, "data.txt", args, "TextDoc", rows)) continue;
    killed++;
    ASSERT_EQ(run_program("qor_upl/qor_data_upload", "-u=admin -p='" + round.password + "' -i=data.txt " + args,
                          round, round_dir, &output, &error),
              0)
        << output << error;
    EXPECT_EQ(objects_by_class(round.path), uninterrupted) << "killed after " << rows << " rows";
    EXPECT_EQ(run_program("velmora/velmora_admin", "check", round, round_dir, &output, &error), 0) << error;
  }
  EXPECT_GT(killed, 0) << "no run was killed";
}
