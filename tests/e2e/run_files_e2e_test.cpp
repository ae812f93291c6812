/* The files around a run on a fresh store: a run refused for one of its
** files leaves every file as it was, include files are never outputs,
** value files stay where the run may read them, a store that cannot be
** trusted is refused, and a run stopped by a full store can be finished
** by feeding its repeat file back. */
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

using namespace qor_test;

namespace {

class RunFiles : public UploadRun {
 protected:
  /* Every file of the run's folder (folders and FIFOs by kind), with its
  ** bytes; the store and the files of the test's own harness apart. */
  std::map<std::string, std::string> snapshot() {
    std::string listing;
    run_command("cd '" + dir.path + "' && find . -mindepth 1 | sort", &listing);
    std::map<std::string, std::string> files;
    size_t start = 0;
    for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string name = listing.substr(start, end - start);
      if (name.rfind("./.", 0) == 0 || name.rfind("./store.db", 0) == 0) continue; /* compared apart */
      struct stat st;
      if (lstat(dir.file(name).c_str(), &st) != 0) continue;
      if (S_ISREG(st.st_mode)) {
        files[name] = read_file(dir.file(name));
      } else {
        files[name] = S_ISDIR(st.st_mode) ? "<folder>" : "<other>";
      }
    }
    return files;
  }
  /* The item ids the store holds, sorted, as the administration command
  ** lists them. */
  std::set<std::string> item_ids(const E2eStore &of) {
    std::string listing, error;
    run_program("velmora/velmora_admin", "print Item", of, dir, &listing, &error);
    std::set<std::string> ids;
    const std::string key = "item_id=\"";
    for (size_t at = listing.find(key); at != std::string::npos; at = listing.find(key, at + 1)) {
      size_t start = at + key.size();
      ids.insert(listing.substr(start, listing.find('"', start) - start));
    }
    return ids;
  }
  /* Datasets RD<i> of items R-<i> with one file each, made by a datasets
  ** run in a store whose default volume is the folder "vol". */
  void make_datasets_with_files(int count) {
    ASSERT_EQ(mkdir(dir.file("vol").c_str(), 0700), 0);
    std::string output, error;
    for (std::string command : {"add-volume vol '" + dir.file("vol") + "'", std::string("default-volume user admin vol")})
      ASSERT_EQ(run_program("velmora/velmora_admin", command, store, dir, &output, &error), 0) << error;
    ASSERT_EQ(mkdir(dir.file("fs").c_str(), 0700), 0);
    std::string data = "CREATE ITEMS = ON\nCREATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType~File~FileRef\n";
    for (int i = 1; i <= count; i++) {
      std::string n = std::to_string(i);
      write("fs/o" + n + ".txt", "old " + n);
      write("fs/n" + n + ".txt", "new " + n + std::string(100000, 'n')); /* a slower line */
      data += "R-" + n + "~A~RD" + n + "~TextDoc~fs/o" + n + ".txt~TextData\n";
    }
    write("setup.txt", data);
    ASSERT_EQ(run("-m=DATASETS -i=setup.txt"), 0) << out << err;
  }
  /* The data of a run that replaces the file of each dataset. */
  std::string replace_lines(int count) {
    std::string data =
        "UPDATE DATASET = ON\nUPDATE FILE REF NAME = REPLACE REF\nFILE REF REPLACE OPTION = ALL REFS\n"
        "!~ItemID~RevID~DsetName~DsetType~File~FileRef\n";
    for (int i = 1; i <= count; i++) {
      std::string n = std::to_string(i);
      data += "R-" + n + "~A~RD" + n + "~TextDoc~fs/n" + n + ".txt~TextData\n";
    }
    return data;
  }
  /* The stored names of the store's files. */
  std::set<std::string> stored_file_names() {
    std::string listing, error;
    run_program("velmora/velmora_admin", "print StoredFile", store, dir, &listing, &error);
    std::set<std::string> named;
    const std::string key = "stored_name=\"";
    for (size_t at = listing.find(key); at != std::string::npos; at = listing.find(key, at + 1)) {
      size_t start = at + key.size();
      named.insert(listing.substr(start, listing.find('"', start) - start));
    }
    return named;
  }
  /* The names in the volume folder "vol". */
  std::set<std::string> volume_names() {
    std::set<std::string> names;
    DIR *volume = opendir(dir.file("vol").c_str());
    while (dirent *entry = volume != nullptr ? readdir(volume) : nullptr)
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
    if (volume != nullptr) closedir(volume);
    return names;
  }
};

/* The companion files SQLite may leave beside a database. */
bool has_companions(const std::string &path) {
  for (const char *suffix : {"-wal", "-shm", "-journal"})
    if (file_exists(path + suffix)) return true;
  return false;
}

/* Data lines of new items ID-1 ... ID-n, with their header. */
std::string item_lines(const std::string &prefix, int count) {
  std::string text = "!~ItemID~RevID~Name\n";
  for (int i = 1; i <= count; i++)
    text += prefix + "-" + std::to_string(i) + "~A~part " + std::to_string(i) + "\n";
  return text;
}

}  // namespace

/* A run refused for one of its files, or for an include file that is also
** an output, stops before it opens any output: exit code 1, the message of
** the file, and every file of the folder (the outputs of the last run, the
** store, the include files) byte-identical. */
TEST_F(RunFiles, RefusedRunsLeaveEveryFileAsItWas) {
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  write("inc.cfg", "DEFAULT REV = A\n");
  write("data.txt", "!~ItemID~RevID\nOF-1~A\n");
  write("d2.txt", "INCLUDE = inc.cfg\n!~ItemID~RevID\nOF-2~A\n");
  write("d3.txt", "# the last run's lines\nINCLUDE = d3.rep\n!~ItemID~RevID\nOF-3~A\n");
  write("d3.rep", "DEFAULT REV = B\n");
  write("d4.txt", "INCLUDE = d4.LOGOUT\n!~ItemID~RevID\nOF-4~A\n");
  write("d4.LOGOUT", "DEFAULT REV = C\n");
  write("d5.txt", "INCLUDE = missing.cfg\n!~ItemID~RevID\nOF-5~A\n");
  write("d6.txt", "INCLUDE = pipe\n!~ItemID~RevID\nOF-6~A\n");
  write("run.cfg", "ITEM TYPE = Item\nINCLUDE = inc.cfg\n");
  write("deep.cfg", "INCLUDE = run.cfg\n");
  /* The outputs of an earlier run, which a refused run must not touch. */
  write("data.rep", "!~ItemID~RevID\nOF-1~A\n");
  write("data.log", "the last run's log\n");
  write("d2.log", "the last run's log\n");
  write("d2.rep", "!~ItemID~RevID\nOF-2~A\n");

  const std::string cannot_write = "\n** ERROR: Could not open file ";
  const std::string cannot_report = "\n** ERROR: Cannot open report file ";
  const std::string cannot_include = "\n** ERROR: Cannot open include config file ";
  struct Case {
    std::string arguments, environment, message;
  } cases[] = {
      {"-i=data.txt -report_file=folder", "", cannot_report + "folder for writing"},
      {"-i=data.txt -report_file=pipe", "", cannot_report + "pipe for writing"},
      {"-i=data.txt -r=folder", "", cannot_write + "folder for writing"},
      {"-i=data.txt -r=pipe", "", cannot_write + "pipe for writing"},
      {"-i=data.txt -r=nodir/x.rep", "", cannot_write + "nodir/x.rep for writing"},
      {"-i=data.txt -cfg=missing.cfg", "", "Cannot open config file missing.cfg for reading"},
      {"-i=d2.txt -r=inc.cfg", "", cannot_write + "inc.cfg for writing"},
      {"-i=d2.txt -o=inc.cfg", "", cannot_write + "inc.cfg for writing"},
      {"-i=d2.txt -report_file=inc.cfg", "", cannot_report + "inc.cfg for writing"},
      {"-i=d2.txt", "DEBUG_FILE_NAME=inc.cfg", cannot_write + "inc.cfg for writing"},
      {"-i=data.txt -cfg=run.cfg -r=inc.cfg", "", cannot_write + "inc.cfg for writing"},
      {"-i=data.txt -cfg=deep.cfg -o=./inc.cfg", "", cannot_write + "./inc.cfg for writing"},
      {"-i=d3.txt", "", cannot_write + "d3.rep for writing"},
      {"-i=d4.txt", "", "Could not open LOGOUT flag file 'd4.LOGOUT' for writing"},
      {"-i=d5.txt", "", cannot_include + "missing.cfg for reading"},
      {"-i=d6.txt", "", cannot_include + "pipe for reading"},
  };
  const std::string store_before = read_file(store.path);
  const std::map<std::string, std::string> before = snapshot();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments + " " + c.environment);
    EXPECT_EQ(run(c.arguments, c.environment), 1) << out << err;
    EXPECT_TRUE(contains(out, c.message)) << out;
    EXPECT_FALSE(contains(out, "Logging in")) << out;
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(read_file(store.path), store_before);
  }
}

/* A value file is read only below its folder (VALUE FILES ROOT DIR, or the
** working folder without one): an absolute name, a drive letter, a ".."
** part or a link that leads out is an error of the line, named as the user
** wrote it; the line is repeated and the file's text is stored nowhere. */
TEST_F(RunFiles, ValueFilesStayBelowTheirFolder) {
  ASSERT_EQ(mkdir(dir.file("secret").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.file("vfr").c_str(), 0700), 0);
  write("secret/passwd", "root:secret\n");
  write("vfr/good.txt", "from the root\n");
  write("good.txt", "from the working folder\n");
  ASSERT_EQ(symlink("../secret/passwd", dir.file("vfr/link.txt").c_str()), 0);
  ASSERT_EQ(symlink("secret/passwd", dir.file("link.txt").c_str()), 0);
  struct Case {
    std::string root, id, cell;
    bool refused;
  } cases[] = {
      {"", "VF-1", "../secret/passwd", true},
      {"", "VF-2", dir.file("secret/passwd"), true},
      {"", "VF-3", "C:\\secret\\passwd", true},
      {"", "VF-4", "link.txt", false}, /* a link that stays in the working folder */
      {"", "VF-5", "good.txt", false},
      {"vfr", "VF-6", "..\\secret\\passwd", true},
      {"vfr", "VF-7", "sub\\../../secret/passwd", true},
      {"vfr", "VF-8", "link.txt", true},
      {"vfr", "VF-9", "good.txt", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    std::string line = c.id + "~A~" + c.cell + "\n";
    write("data.txt", (c.root.empty() ? "" : "VALUE FILES ROOT DIR = " + c.root + "\n") +
                          "!~ItemID~RevID~I:object_desc.FILE\n" + line);
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    std::string refusal = "Value file '" + c.cell +
                          "' for property 'object_desc' is refused: it leads outside the value "
                          "files folder!";
    if (c.refused) {
      EXPECT_TRUE(contains(read("data.log"), refusal)) << out;
      EXPECT_TRUE(contains(read("data.rep"), line)) << out;
      EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    } else {
      EXPECT_FALSE(contains(out + read("data.log"), "refused")) << out;
      EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    }
  }
  read_store();
  for (const Case &c : cases) {
    tag_t item = NULLTAG;
    ASSERT_EQ(ITEM_find_item(c.id.c_str(), &item), 0);
    std::string desc = item != NULLTAG ? text_value(item, "object_desc") : "";
    const std::map<std::string, std::string> read_from = {
        {"VF-4", "root:secret\n"}, {"VF-5", "from the working folder\n"}, {"VF-9", "from the root\n"}};
    if (c.refused) {
      EXPECT_FALSE(contains(desc, "secret")) << c.id << ": " << desc;
    } else {
      EXPECT_EQ(desc, read_from.at(c.id)) << c.id;
    }
  }
  ITK_exit_module(TRUE);
}

/* A store the user may not write is refused when the run logs in: exit
** code 1, a message that names the store and says it cannot be written,
** and nothing made beside it, so the store works again once its mode is
** mended. The run is made by another user than the store's owner: the
** system's unprivileged user when the test runs as the administrator. */
TEST_F(RunFiles, StoreThatCannotBeWrittenIsRefused) {
  std::string as_other;
  if (geteuid() == 0) {
    as_other = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    ASSERT_EQ(chown(dir.path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(store.path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(store.path.c_str(), 0400), 0);
  write("data.txt", "!~ItemID~RevID\nRO-1~A\n");
  const std::string before = read_file(store.path);
  EXPECT_EQ(run("-i=data.txt", as_other), 1) << out << err;
  const std::string refusal = "The object store cannot be written: " + store.path;
  EXPECT_TRUE(contains(out + read("data.log"), refusal)) << out << read("data.log");
  EXPECT_FALSE(contains(out, "NOT FOUND")) << out;
  EXPECT_EQ(read_file(store.path), before);
  EXPECT_FALSE(has_companions(store.path));

  ASSERT_EQ(chmod(store.path.c_str(), 0600), 0);
  EXPECT_EQ(run("-i=data.txt", as_other), 0) << out << err;
  EXPECT_TRUE(contains(out, "ITEM CREATED")) << out;
}

/* Damage the open checks do not read (a page of data) is met by the run:
** the run stops before it writes anything more (exit code 2), or the store
** is refused at login (1); never a line reported done. The store stays as
** it was, every data line is in the repeat file, and the administration
** command's full check names the damage without changing the file. */
TEST_F(RunFiles, DamagedPagesStopTheRunAndTheFullCheckNamesThem) {
  std::string output, error;
  EXPECT_EQ(run_program("velmora/velmora_admin", "check", store, dir, &output, &error), 0) << error;
  EXPECT_EQ(output, "ok\n");
  {
    /* every leaf page of the text index, head and cells: a head that SQLite
    ** cannot read tells the damage (cells alone may only mislead a
    ** look-up), and every look-up of a text reads one of them */
    std::vector<int64_t> pages;
    sqlite3 *db = nullptr;
    sqlite3_stmt *leaves = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT pageno, pgsize FROM dbstat "
                                 "WHERE name = 'vals_text_nocase' AND pagetype = 'leaf'",
                                 -1, &leaves, nullptr),
              SQLITE_OK);
    int64_t page_size = 0;
    while (sqlite3_step(leaves) == SQLITE_ROW) {
      pages.push_back(sqlite3_column_int64(leaves, 0));
      page_size = sqlite3_column_int64(leaves, 1);
    }
    sqlite3_finalize(leaves);
    sqlite3_close(db);
    ASSERT_FALSE(pages.empty());
    std::string bytes = read_file(store.path);
    std::mt19937 random(7);
    for (int64_t page : pages) {
      ASSERT_LE((size_t)(page * page_size), bytes.size());
      for (int64_t i = (page - 1) * page_size; i < page * page_size; i++) bytes[(size_t)i] = (char)(random() & 0xff);
    }
    write_file(store.path, bytes);
  }
  const std::string damaged = read_file(store.path);
  EXPECT_EQ(run_program("velmora/velmora_admin", "check", store, dir, &output, &error), 1);
  EXPECT_TRUE(contains(error, "The object store is damaged: " + store.path)) << error;
  EXPECT_EQ(read_file(store.path), damaged);

  const std::string data = item_lines("DP", 20);
  write("data.txt", data);
  int code = run("-i=data.txt");
  EXPECT_TRUE(code == 1 || code == 2) << code << out << err;
  EXPECT_TRUE(contains(out + read("data.log"), "The object store is damaged: " + store.path)) << out;
  EXPECT_FALSE(contains(out, "ITEM CREATED")) << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  if (code == 2) {
    EXPECT_EQ(read("data.rep"), data);
  }
  EXPECT_EQ(read_file(store.path), damaged);
}

/* Another session holds the store's write lock for longer than the store
** waits: the line fails as an error that names the busy store and how long
** it waited, and is repeated; it is never "not found". */
TEST_F(RunFiles, BusyStoreIsAnErrorOfTheLineNotANotFound) {
  write("data.txt", "!~ItemID~RevID\nBUSY-1~A\n");
  sqlite3 *holder = nullptr;
  ASSERT_EQ(sqlite3_open(store.path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  int code = run("-i=data.txt");
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(code, 0) << out << err;
  std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "The object store is busy: another session holds its write lock: " +
                                store.path + " (waited 10 seconds)"))
      << log;
  EXPECT_FALSE(contains(out + log + err, "NOT FOUND")) << out;
  EXPECT_FALSE(contains(out + err, "The enquiry does not exist")) << err;
  EXPECT_EQ(read("data.rep"), "!~ItemID~RevID\nBUSY-1~A\n");
  EXPECT_TRUE(item_ids(store).empty());
}

/* A run of a file whose items are all there already only reads: it keeps
** no write lock. Another session asking for the store's write lock without
** waiting, again and again while such a run goes on, nearly always gets it
** at once (a run that held the lock for its batches would refuse most
** tries); the found-only run reports every line found, with no busy
** error and nothing repeated; and a second upload that creates items at the
** same time as a found-only run finishes with every item created and no
** busy error. */
TEST_F(RunFiles, FoundOnlyRunKeepsNoWriteLock) {
  const size_t kLines = 4000;
  write("many.txt", item_lines("FM", (int)kLines));
  ASSERT_EQ(run("-i=many.txt"), 0) << out << err;
  ASSERT_EQ(count_of(read("many.log"), "ITEM CREATED"), kLines);
  std::remove(dir.file("many.log").c_str());

  std::string command = "cd '" + dir.path + "' && exec env VELMORA_STORE='" + store.path + "' '" +
                        built_program("qor_upl/qor_data_upload") + "' -u=admin -p='" + store.password +
                        "' -i=many.txt >found.out 2>found.err </dev/null";
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  sqlite3 *other = nullptr;
  ASSERT_EQ(sqlite3_open(store.path.c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 0);
  int status = 0, taken = 0, refused = 0;
  bool ended = false;
  /* from the first batch's rows on: the first line reserved the session's
  ** tags (a write) for its searches, and its batch kept the lock to its end */
  while (!contains(read("many.log"), "ITEM EXISTS") && !(ended = waitpid(pid, &status, WNOHANG) == pid))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  while (!ended && !(ended = waitpid(pid, &status, WNOHANG) == pid)) {
    if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
      taken++;
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
      refused++;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sqlite3_close(other);
  EXPECT_GT(taken + refused, 20) << "the run was too short to be watched";
  EXPECT_LE(refused * 10, taken + refused) << refused << " of " << taken + refused << " tries refused";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read("found.out") << read("found.err");
  std::string log = read("many.log");
  EXPECT_EQ(count_of(log, "ITEM EXISTS"), kLines);
  EXPECT_FALSE(contains(read("found.out") + log + read("found.err"), "busy")) << read("found.out");
  EXPECT_EQ(read("many.rep"), "");

  std::string found_out, found_err;
  std::thread found_run([&] {
    run_program("qor_upl/qor_data_upload", "-u=admin -p='" + store.password + "' -i=many.txt", store, dir,
                &found_out, &found_err);
  });
  write("new.txt", item_lines("FN", 100));
  int code = run("-i=new.txt");
  found_run.join();
  EXPECT_EQ(code, 0) << out << err;
  log = read("new.log");
  EXPECT_EQ(count_of(log, "ITEM CREATED"), 100u) << log;
  EXPECT_FALSE(contains(out + log + err, "busy")) << log;
  EXPECT_EQ(read("new.rep"), "");
  log = read("many.log");
  EXPECT_EQ(count_of(log, "ITEM EXISTS"), kLines);
  EXPECT_FALSE(contains(found_out + log + found_err, "busy"));
  EXPECT_EQ(read("many.rep"), "");
  EXPECT_EQ(item_ids(store).size(), kLines + 100);
}

/* A store that fills up (here: a limit on the size of the files the run
** may write) stops the run at the lines whose changes could not be stored:
** a row says each of them was not stored, and they and every data line not
** yet read are in the repeat file, so that feeding it back gives the same
** store as a run that was never stopped. */
TEST_F(RunFiles, FullStoreStopsTheRunAndTheRepeatFileFinishesIt) {
  const std::string data = item_lines("FD", 60);
  write("data.txt", data);
  EXPECT_EQ(run("-i=data.txt", "sh -c 'trap \"\" XFSZ; ulimit -f 150; exec \"$0\" \"$@\"'"), 2)
      << out << err;
  EXPECT_TRUE(contains(out, "NOT STORED")) << out;
  EXPECT_TRUE(contains(out, "could not be stored!  Stopping!")) << out;
  std::string repeat = read("data.rep");
  ASSERT_NE(repeat, "") << out;
  /* The repeat file is the header and the tail of the data file, from the
  ** stopped line on. */
  EXPECT_EQ(data.substr(data.size() - (repeat.size() - repeat.find('\n') - 1)),
            repeat.substr(repeat.find('\n') + 1));
  EXPECT_EQ(repeat.substr(0, repeat.find('\n') + 1), "!~ItemID~RevID~Name\n");
  /* lines are stored in batches: the first batch may be the one that
  ** could not be stored; no row names an item that is not stored */
  std::set<std::string> stored = item_ids(store);
  EXPECT_LT(stored.size(), 60u);
  EXPECT_EQ(count_of(read("data.log"), "ITEM CREATED"), stored.size()) << read("data.log");
  std::string stopped = repeat.substr(repeat.find('\n') + 1);
  EXPECT_EQ(stored.count(stopped.substr(0, stopped.find('~'))), 0u) << stopped;

  std::rename(dir.file("data.rep").c_str(), dir.file("again.txt").c_str());
  EXPECT_EQ(run("-i=again.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;

  TempDir other_dir;
  E2eStore other = make_e2e_store(other_dir);
  write_file(other_dir.file("data.txt"), data);
  std::string output, error;
  EXPECT_EQ(run_program("qor_upl/qor_data_upload",
                        "-u=admin -p='" + other.password + "' -i=data.txt", other, other_dir,
                        &output, &error),
            0);
  EXPECT_EQ(item_ids(store), item_ids(other));
  EXPECT_EQ(item_ids(store).size(), 60u);
}

/* The ids of the rows that carry the status word, in the order shown. */
static std::vector<std::string> ids_of_rows(const std::string &text, const std::string &status) {
  std::vector<std::string> ids;
  for (const std::string &row : result_rows(text)) {
    if (row.find(status) == std::string::npos) continue;
    std::istringstream words(row);
    std::string type, id;
    words >> type >> id;
    ids.push_back(id);
  }
  return ids;
}

/* A store that fills up within a long run stops it at a batch before the
** end: standard output and the log name as created only items the store
** holds, the same ones in the same order, and every line the store does
** not hold, read or not, is in the repeat file once, in the file's order. */
TEST_F(RunFiles, FullStoreMidRunShowsOnlyStoredItemsAndRepeatsEveryOtherLine) {
  const int kLines = 300;
  const std::string data = item_lines("FM", kLines);
  write("data.txt", data);
  EXPECT_EQ(run("-i=data.txt", "sh -c 'trap \"\" XFSZ; ulimit -f 150; exec \"$0\" \"$@\"'"), 2)
      << out << err;
  std::set<std::string> stored = item_ids(store);
  ASSERT_LT(stored.size(), 200u) << "the store did not fill up early enough: " << stored.size();
  std::vector<std::string> shown = ids_of_rows(out, "ITEM CREATED");
  EXPECT_EQ(shown, ids_of_rows(read("data.log"), "ITEM CREATED"));
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), stored);
  EXPECT_EQ(shown.size(), stored.size());
  EXPECT_TRUE(contains(out, "NOT STORED")) << out;

  std::string expected = "!~ItemID~RevID~Name\n";
  for (int i = 1; i <= kLines; i++)
    if (stored.count("FM-" + std::to_string(i)) == 0)
      expected += "FM-" + std::to_string(i) + "~A~part " + std::to_string(i) + "\n";
  EXPECT_EQ(read("data.rep"), expected);
}

/* A run that replaces the files of datasets and is killed, or stopped by
** a full store, leaves every file the store names in the volume: a
** replaced file is removed only once its batch is stored. What a killed
** run left under other names is put right at the next login, and the
** full check then finds every stored file. */
TEST_F(RunFiles, StoppedReplaceRunsKeepEveryStoredFileInTheVolume) {
  const int kDatasets = 300;
  make_datasets_with_files(kDatasets);
  write("replace.txt", replace_lines(kDatasets));
  std::set<std::string> before = stored_file_names();
  ASSERT_EQ(before.size(), (size_t)kDatasets);
  write("empty.txt", "!~ItemID~RevID\n");

  /* killed once the first batch is shown, while the next one is in flight */
  std::string command = "cd '" + dir.path + "' && exec env VELMORA_STORE='" + store.path + "' '" +
                        built_program("qor_upl/qor_data_upload") + "' -u=admin -p='" + store.password +
                        "' -m=DATASETS -i=replace.txt >killed.out 2>&1 </dev/null";
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  for (int wait = 0; wait < 60000 && waitpid(pid, &status, WNOHANG) == 0; wait++) {
    if (count_of(read("replace.log"), "REM REF") >= 20) {
      kill(pid, SIGKILL);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  waitpid(pid, &status, 0);
  std::string output, error;
  std::set<std::string> named = stored_file_names();
  EXPECT_FALSE(contains(read("killed.out"), "Finished")) << "the run was not killed";
  EXPECT_NE(named, before) << "the killed run stored nothing";
  ASSERT_EQ(run("-i=empty.txt"), 0) << out << err; /* a login */
  EXPECT_EQ(volume_names(), named);
  EXPECT_EQ(run_program("velmora/velmora_admin", "check", store, dir, &output, &error), 0) << error;

  struct stat st;
  ASSERT_EQ(stat(store.path.c_str(), &st), 0);
  const std::string limit = std::to_string(st.st_size / 1024 + 40);
  EXPECT_EQ(run("-m=DATASETS -i=replace.txt", "sh -c 'trap \"\" XFSZ; ulimit -f " + limit + "; exec \"$0\" \"$@\"'"), 2)
      << out << err;
  EXPECT_TRUE(contains(out, "NOT STORED")) << out;
  named = stored_file_names();
  EXPECT_EQ(volume_names(), named);
  EXPECT_EQ(run_program("velmora/velmora_admin", "check", store, dir, &output, &error), 0) << error;
}

/* The full check finds a stored file removed from its volume by hand, and
** names it. */
TEST_F(RunFiles, FullCheckNamesAStoredFileMissingFromItsVolume) {
  make_datasets_with_files(2);
  std::string output, error;
  EXPECT_EQ(run_program("velmora/velmora_admin", "check", store, dir, &output, &error), 0) << error;
  EXPECT_EQ(output, "ok\n");
  std::set<std::string> named = stored_file_names();
  ASSERT_EQ(named.size(), 2u);
  const std::string removed = *named.begin();
  ASSERT_EQ(unlink(dir.file("vol/" + removed).c_str()), 0);
  EXPECT_NE(run_program("velmora/velmora_admin", "check", store, dir, &output, &error), 0);
  EXPECT_TRUE(contains(error, removed)) << error;
  EXPECT_FALSE(contains(output, "ok")) << output;
}

/* The occurrences of the "view" structure of each parent's revision A, as
** "child:seq no" in creation order, read from the store. */
static std::map<std::string, std::vector<std::string>> structures_of(
    const E2eStore &of, const std::vector<std::string> &parents) {
  ITK_exit_module(TRUE);
  setenv("VELMORA_STORE", of.path.c_str(), 1);
  std::map<std::string, std::vector<std::string>> found;
  EXPECT_EQ(ITK_init_module("admin", of.password.c_str(), nullptr), 0);
  for (const std::string &parent : parents) {
    tag_t item = NULLTAG, rev = NULLTAG;
    EXPECT_EQ(ITEM_find_item(parent.c_str(), &item), 0);
    EXPECT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
    int count = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(rev, &count, &bvrs), 0);
    std::vector<std::string> &occurrences = found[parent];
    for (int i = 0; i < count; i++) {
      int occ_count = 0;
      tag_t *occs = nullptr;
      EXPECT_EQ(PS_list_occurrences_of_bvr(bvrs[i], &occ_count, &occs), 0);
      for (int j = 0; j < occ_count; j++)
        occurrences.push_back(item_id_of(tag_value(occs[j], "child_item")) + ":" +
                              text_value(occs[j], "seq_no"));
      MEM_free(occs);
    }
    MEM_free(bvrs);
  }
  ITK_exit_module(TRUE);
  return found;
}

/* In the BOM modes a parent's lines are stored together: when the store
** fills up, a row says that the last parent's lines were not stored, and
** they, the line being read and every line not yet read are in the repeat
** file, so that feeding it back gives the structures of a run that was
** never stopped. */
TEST_F(RunFiles, FullStoreInTheBomModeRepeatsTheLinesOfTheUnstoredParent) {
  std::string items = "!~ItemID~RevID\n", bom = "!~ItemID~RevID~ChildID~ChildRev~SeqNo\n";
  std::vector<std::string> parents;
  for (int i = 1; i <= 40; i++) {
    parents.push_back("P" + std::to_string(i));
    items += parents.back() + "~A\n";
    for (int c = 1; c <= 4; c++)
      bom += parents.back() + "~A~C" + std::to_string(c) + "~A~" + std::to_string(c * 10) + "\n";
  }
  items += "C1~A\nC2~A\nC3~A\nC4~A\n";
  write("items.txt", items);
  write("bom.txt", bom);
  const std::string bom_args = " -m=BOM -bf=parent_child -vt=view";
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  struct stat st;
  ASSERT_EQ(stat(store.path.c_str(), &st), 0);
  const std::string limit = std::to_string(st.st_size / 1024 + 60);
  EXPECT_EQ(run("-i=bom.txt" + bom_args,
                "sh -c 'trap \"\" XFSZ; ulimit -f " + limit + "; exec \"$0\" \"$@\"'"),
            2)
      << out << err;
  EXPECT_TRUE(contains(out, "NOT STORED")) << out;
  EXPECT_TRUE(contains(out, "could not be stored!  Stopping!")) << out;
  std::string repeat = read("bom.rep");
  /* the header and the tail of the data file, from the unstored parent's
  ** first line on */
  ASSERT_GT(repeat.size(), bom.find('\n') + 1) << out;
  EXPECT_EQ(repeat.substr(0, repeat.find('\n') + 1), bom.substr(0, bom.find('\n') + 1));
  EXPECT_EQ(bom.substr(bom.size() - (repeat.size() - repeat.find('\n') - 1)),
            repeat.substr(repeat.find('\n') + 1));
  EXPECT_EQ((repeat.size() - repeat.find('\n') - 1) % 4, 0u);

  std::rename(dir.file("bom.rep").c_str(), dir.file("again.txt").c_str());
  EXPECT_EQ(run("-i=again.txt" + bom_args), 0) << out << err;
  EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;

  TempDir other_dir;
  E2eStore other = make_e2e_store(other_dir);
  std::string output, error;
  for (const char *file : {"items.txt", "bom.txt"}) {
    write_file(other_dir.file(file), read(file));
    EXPECT_EQ(run_program("qor_upl/qor_data_upload",
                          "-u=admin -p='" + other.password + "' -i=" + file +
                              (std::string(file) == "bom.txt" ? bom_args : ""),
                          other, other_dir, &output, &error),
              0)
        << output;
  }
  std::map<std::string, std::vector<std::string>> fed_back = structures_of(store, parents);
  EXPECT_EQ(fed_back, structures_of(other, parents));
  EXPECT_EQ(fed_back["P40"], (std::vector<std::string>{"C1:10", "C2:20", "C3:30", "C4:40"}));
}

/* A run killed within a line of the datasets mode leaves no file in the
** volume that no stored file names: a file is imported under a temporary
** name and named only once its line is stored, and what a killed run left
** is cleared when the volume is next written. Three runs are killed at
** different points, then the whole file is run again. */
TEST_F(RunFiles, KilledDatasetsRunLeavesNoStrayFileInTheVolume) {
  ASSERT_EQ(mkdir(dir.file("vol").c_str(), 0700), 0);
  std::string output, error;
  for (std::string command :
       {"add-volume vol '" + dir.file("vol") + "'", std::string("default-volume user admin vol")})
    ASSERT_EQ(run_program("velmora/velmora_admin", command, store, dir, &output, &error), 0)
        << error;
  write("a.txt", std::string(200000, 'a'));
  std::string data = "CREATE ITEMS = ON\nCREATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType~File~FileRef\n";
  for (int i = 1; i <= 400; i++)
    data += "K-" + std::to_string(i) + "~A~doc " + std::to_string(i) + "~TextDoc~a.txt~TextData\n";
  write("data.txt", data);
  const std::string program = built_program("qor_upl/qor_data_upload");
  for (int rows : {3, 11, 29}) {
    std::string script = "cd '" + dir.path + "' && rm -f data.log && VELMORA_STORE='" + store.path + "' '" + program +
                         "' -u=admin -p='" + store.password +
                         "' -m=DATASETS -i=data.txt >killed.out 2>&1 & pid=$!; n=0; "
                         "while [ \"$(cat data.log 2>/dev/null | grep -c '^(0')\" -lt " +
                         std::to_string(rows) +
                         " ] && [ $n -lt 3000 ] && kill -0 $pid 2>/dev/null; do sleep 0.01; "
                         "n=$((n+1)); done; kill -9 $pid; wait $pid; true";
    ASSERT_EQ(run_command(script, &output), 0) << output;
  }
  EXPECT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;

  std::set<std::string> in_volume, named;
  DIR *volume = opendir(dir.file("vol").c_str());
  ASSERT_NE(volume, nullptr);
  while (dirent *entry = readdir(volume)) in_volume.insert(entry->d_name);
  closedir(volume);
  in_volume.erase(".");
  in_volume.erase("..");
  std::string listing;
  run_program("velmora/velmora_admin", "print StoredFile", store, dir, &listing, &error);
  const std::string key = "stored_name=\"";
  for (size_t at = listing.find(key); at != std::string::npos; at = listing.find(key, at + 1)) {
    size_t start = at + key.size();
    named.insert(listing.substr(start, listing.find('"', start) - start));
  }
  EXPECT_FALSE(named.empty());
  EXPECT_EQ(in_volume, named);
}
