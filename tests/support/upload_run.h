/*
** The base of the end-to-end tests of the upload program: a fresh store in
** a temporary folder (made by the administration command, with "admin" and
** "alice", see make_e2e_store), the real qor_data_upload run in that
** folder, and what it printed.
**
**   class ItemsUpload : public qor_test::UploadRun {};
**   TEST_F(ItemsUpload, CreatesAnItem) {
**     write("data.txt", "!~ItemID~RevID\nP-1~A\n");
**     ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
**     EXPECT_EQ(read("data.rep"), "");
**   }
*/
#ifndef QOR_TEST_UPLOAD_RUN_H
#define QOR_TEST_UPLOAD_RUN_H

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "line_accounting.h"
#include "test_support.h"
#include "velmora/itk.h"

namespace qor_test {

/* The summary line of the label and action (either may be several words,
** "Mfg Target"), blanks collapsed; "" when the run printed none. */
inline std::string summary_row(const std::string &out, const std::string &label,
                               const std::string &action) {
  std::vector<std::string> head;
  std::istringstream head_words(label + " " + action);
  for (std::string word; head_words >> word;) head.push_back(word);
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream all(line);
    std::vector<std::string> words;
    for (std::string word; all >> word;) words.push_back(word);
    if (words.size() < head.size() || !std::equal(head.begin(), head.end(), words.begin()))
      continue;
    std::string row;
    for (const std::string &word : words) row += (row.empty() ? "" : " ") + word;
    return row;
  }
  return "";
}

/* The error of a line that repeats the item and revision (name "id / rev")
** of the line before and goes no further, ALLOW REPEAT ITEM AND REV LINES
** being off, for the values of the columns named. */
inline std::string repeat_values_ignored(const std::string &name, const std::string &columns) {
  return "The line repeats [" + name +
         "] of the line before and ALLOW REPEAT ITEM AND REV LINES is off: the values of " +
         columns + " are ignored!";
}

/* The header stop of a run in which no line names a folder to file into
** (no Folder or FolderPath column, no FOLDER NAME, no TOP FOLDER), at the
** first of the FolderType and FolderDesc columns, naming those given. */
inline std::string folder_values_stop(const std::string &mode, const std::string &column,
                                      int position, const std::string &columns) {
  return "** ERROR: The column '" + column + "' at position " + std::to_string(position) +
         " is not used in the " + mode +
         " mode: its values would be ignored (no line names a folder to file into: the header "
         "has no Folder or FolderPath column and neither FOLDER NAME nor TOP FOLDER is set, so "
         "the values of " +
         columns + " are never taken).  Exiting! **";
}

/* The header stop of a run whose header has columns of a kind of object
** no line of its mode makes or finds (a BOM line in the items mode, a
** dataset in the forms modes ...), at the first, naming those given. */
inline std::string other_modes_columns_stop(const std::string &mode, const std::string &column,
                                            size_t position, const std::string &columns) {
  return "** ERROR: The column '" + column + "' at position " + std::to_string(position) +
         " is not used in the " + mode +
         " mode: its values would be ignored (no object a line of the mode makes or finds is of "
         "their kind, so the values of " +
         columns + " are never taken).  Exiting! **";
}

/* The result rows of a run's standard output: the rows between the table
** head and the line count, without their line and row numbers, blanks
** collapsed; with indent_dots, each row's indent kept as one dot per
** blank. */
inline std::vector<std::string> result_rows(const std::string &out, bool indent_dots = false) {
  std::vector<std::string> rows;
  std::istringstream lines(out);
  std::string line;
  bool in_table = false;
  while (std::getline(lines, line)) {
    if (line.rfind("Line  Action", 0) == 0) {
      in_table = true;
      std::getline(lines, line); /* the rule under the head */
      continue;
    }
    if (!in_table) continue;
    if (line.empty() || line.find("] total lines read") != std::string::npos) break;
    size_t start = line.find(']');
    if (start == std::string::npos) continue;
    std::string rest = line.substr(start + 1), row;
    size_t blanks = rest.find_first_not_of(' ');
    if (indent_dots && blanks != std::string::npos && blanks > 0) row.assign(blanks - 1, '.');
    std::istringstream words(rest);
    std::string word;
    bool first = true;
    while (words >> word) {
      row += (first ? "" : " ") + word;
      first = false;
    }
    rows.push_back(row);
  }
  return rows;
}

class UploadRun : public ::testing::Test {
 protected:
  TempDir dir;
  E2eStore store;
  std::string out, err; /* standard output and standard error of the last run */

  void SetUp() override { store = make_e2e_store(dir); }
  /* Replaces the store by a fresh one, as SetUp makes it: for a table whose
  ** cases each start from an empty store. */
  void fresh_store() {
    for (const char *companion : {"", "-journal", "-wal", "-shm"})
      std::remove((store.path + companion).c_str());
    store = make_e2e_store(dir);
  }

  /* Runs the program as admin with the arguments; extra environment
  ** variables as shell words ("NAME='value' ..."). Gives the exit code. */
  int run(const std::string &arguments, const std::string &environment = "") {
    return run_as("admin", arguments, environment);
  }
  /* The same as another user of the store. */
  int run_as(const std::string &user, const std::string &arguments,
             const std::string &environment = "") {
    return run_bare("-u=" + user + " -p='" + store.password + "' " + arguments, environment);
  }
  /* Runs the program with exactly these arguments. Every word of every row
  ** it writes must be a word of the status table: the program records the
  ** rows' status and notes columns in a file of the run's folder
  ** (QOR_UPL_ROW_WORDS, unless the environment names one), which is held to
  ** the table after the run. */
  int run_bare(const std::string &arguments, const std::string &environment = "") {
    bool check_words = environment.find("QOR_UPL_ROW_WORDS=") == std::string::npos;
    std::string words = dir.file(".row_words");
    std::remove(words.c_str());
    int status =
        run_program("qor_upl/qor_data_upload", arguments, store, dir, &out, &err,
                    (check_words ? "QOR_UPL_ROW_WORDS='" + words + "' " : "") + environment);
    if (check_words) {
      size_t mode_at = arguments.find("-m=");
      std::string mode =
          mode_at == std::string::npos
              ? "ITEMS"
              : arguments.substr(mode_at + 3, arguments.find(' ', mode_at) - mode_at - 3);
      std::vector<std::string> unknown = recorded_row_word_faults(mode, read_file(words));
      EXPECT_TRUE(unknown.empty()) << joined(unknown);
    }
    return status;
  }
  /* Loads a schema file into the store with the administration command. */
  void load_schema(const std::string &path) {
    std::string output, error;
    ASSERT_EQ(run_program("velmora/velmora_admin", "load-schema '" + path + "'", store, dir,
                          &output, &error),
              0)
        << path << output << error;
  }
  /* The last run, of the data file NAME.txt, refused its values: each
  ** note once in its rows, each text once in its log, its repeat file
  ** holding the lines repeated, and no successful end. */
  void expect_values_refused(const std::string &name, const std::vector<std::string> &notes,
                             const std::vector<std::string> &log_texts,
                             const std::string &repeated) {
    for (const std::string &note : notes) EXPECT_EQ(count_of(out, note), 1u) << note << "\n" << out;
    const std::string log = read(name + ".log");
    for (const std::string &text : log_texts)
      EXPECT_EQ(count_of(log, text), 1u) << text << "\n" << log;
    EXPECT_EQ(read(name + ".rep"), repeated) << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  }
  /* Writes and reads files of the run's folder. */
  void write(const std::string &name, const std::string &text) { write_file(dir.file(name), text); }
  std::string read(const std::string &name) const { return read_file(dir.file(name)); }
  /* A volume "vol" in the run's folder, the default volume of admin's imports. */
  void add_admin_volume() {
    ASSERT_EQ(mkdir(dir.file("vol").c_str(), 0700), 0);
    for (std::string command :
         {"add-volume vol '" + dir.file("vol") + "'", std::string("default-volume user admin vol")}) {
      std::string output, error;
      ASSERT_EQ(run_program("velmora/velmora_admin", command, store, dir, &output, &error), 0)
          << command << error;
    }
  }
  /* Logs in to the store the runs wrote, as the administrator, to read it back. */
  void read_store() {
    ITK_exit_module(TRUE);
    setenv("VELMORA_STORE", store.path.c_str(), 1);
    ASSERT_EQ(ITK_init_module("admin", store.password.c_str(), nullptr), 0);
  }
};

}  // namespace qor_test

#endif
