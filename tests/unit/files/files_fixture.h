/*
** The fixture of the dataset steps: a store with volumes (each on its own
** folder), users and groups with default volumes and access lists, source
** files to import, and a data line in the datasets mode with a repeat file
** open, so that a test sees which lines were copied.
**
**   users: alice (Engineering, also in Design; default volume vol_alice),
**   carol (Engineering; vol_carol), erin (Engineering; vol_closed, which
**   only bob may use), frank (Engineering, no volume), bob (Design), dave
**   (Sales); admin is also in Design.
**   groups: Design (vol_design, only Design may use it), Sales (vol_sales).
*/
#ifndef QOR_FILES_FIXTURE_H
#define QOR_FILES_FIXTURE_H

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "files/upload_files_internal.h"
#include "qor_data_upload.h"
#include "qor_register_modules.h"
#include "upload_files.h"
#include "qor_upl_args.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "store_fixture.h"
#include "velmora/velmora.h"
#include "velmora_fixture.h"

namespace qor_test {

inline const char *const kVolumes[] = {"vol_alice", "vol_carol",  "vol_design",
                                       "vol_line",  "vol_closed", "vol_sales"};

class FilesLine : public BuilderStoreTest {
 protected:
  FILE *repeat = nullptr;

  void SetUp() override {
    store.user("alice", "Engineering", "Designer")
        .user("bob", "Design")
        .user("carol", "Engineering")
        .user("dave", "Sales")
        .user("erin", "Engineering")
        .user("frank", "Engineering")
        .member("alice", "Design")
        .member("admin", "Design");
    for (const char *volume : kVolumes) store.volume(volume, dir.file(volume));
    store.volume_access("vol_design", "group", "Design")
        .volume_access("vol_closed", "user", "bob")
        .default_volume("user", "alice", "vol_alice")
        .default_volume("user", "carol", "vol_carol")
        .default_volume("user", "erin", "vol_closed")
        .default_volume("group", "Design", "vol_design")
        .default_volume("group", "Sales", "vol_sales");
    mkdir(dir.file("src").c_str(), 0700);
    mkdir(dir.file("src/sub").c_str(), 0700);
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt", "sub/a.txt"})
      write_file(dir.file(std::string("src/") + name), std::string("contents of ") + name + "\n");
  }

  void TearDown() override {
    if (repeat != nullptr) std::fclose(repeat);
    gfpRepeat = nullptr;
    giRepFile = 0;
  }

  /* Logs in and starts a run in the datasets mode, as the program's
  ** start-up and header do (the modules' init, the counters zeroed): no
  ** header columns, the action flags at their start values, a repeat file
  ** open. */
  void start(const char *user, const char *group = nullptr) {
    ASSERT_EQ(store.login(user, group), 0);
    qor_data_upload_init();
    QOR_UPL_register_functions();
    QOR_UPL_modules_init();
    set_defaults_files();
    static char szUser[33];
    std::snprintf(szUser, sizeof szUser, "%s", user);
    gpszUser = szUser;
    std::memset(&file_pos, 0, sizeof file_pos);
    gdaDSActions = {1, 0, 0, 0, 1, 0, 1, 0, 0};
    static char szMatchFileName[] = "MATCH FILE NAME", szMatchFormType[] = "MATCH FORM TYPE";
    gpszFileRefReplaceOption = szMatchFileName;
    gpszFormRefReplaceOption = szMatchFormType;
    if (repeat != nullptr) std::fclose(repeat);
    repeat = std::fopen(dir.file("run.rep").c_str(), "w");
    std::setvbuf(repeat, nullptr, _IONBF, 0);
    gfpRepeat = repeat;
    giRepFile = 1;
    new_line();
  }
  /* A new data line: empty row, no messages, not yet repeated. */
  void new_line(const char *text = "data line") {
    QOR_UPL_clear_line();
    *gpiLineErrorCount = *gpiLineWarningCount = 0;
    giLineRepeated = 0;
    std::snprintf(gszLine, sizeof gszLine, "%s", text);
  }
  void cell(int position, const char *value) {
    std::snprintf(gaszFields[position], QOR_UPL_LINE_SIZE, "%s", value);
  }

  /* A dataset-data record for a file import into the dataset. */
  QOR_DS_dataset_data_t file_data(tag_t dataset, const std::string &file,
                                  const char *ref = "TextData") {
    QOR_DS_dataset_data_t dd;
    std::memset(&dd, 0, sizeof dd);
    dd.DSTag = dataset;
    std::snprintf(dd.DatasetType, sizeof dd.DatasetType, "%s", "TextDoc");
    EXPECT_EQ(AE_find_datasettype("TextDoc", &dd.DSTypeTag), 0);
    std::snprintf(dd.FileRefName, sizeof dd.FileRefName, "%s", ref);
    std::snprintf(dd.FileName, sizeof dd.FileName, "%s", file.c_str());
    return dd;
  }
  int import(tag_t dataset, const std::string &file, const char *ref = "TextData") {
    QOR_DS_dataset_data_t dd = file_data(dataset, file, ref);
    return qor_upl_files_import_file(&dd);
  }

  std::string column(int c) { return gpszOutputColumns[c]; }
  /* The line's error messages without their numbers. */
  std::vector<std::string> errors() { return messages(*gpiLineErrorCount, gpaszErrorMessages); }
  std::vector<std::string> warnings() {
    return messages(*gpiLineWarningCount, gpaszWarningMessages);
  }
  /* The line's messages without their "... [line, repeat line] " heads. */
  std::vector<std::string> messages(int count, char *const *stored) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; i++) {
      std::string text = stored[i];
      size_t at = text.find("] ");
      texts.push_back(at == std::string::npos ? text : text.substr(at + 2));
    }
    return texts;
  }
  /* The regular files of a folder below the test's folder. */
  std::vector<std::string> files_in(const std::string &folder) {
    std::vector<std::string> names;
    DIR *d = opendir(dir.file(folder).c_str());
    if (d == nullptr) return names;
    while (dirent *entry = readdir(d))
      if (entry->d_type == DT_REG) names.push_back(entry->d_name);
    closedir(d);
    return names;
  }
  /* The volume holding exactly one file more than before, "" for none. */
  std::string volume_grown(const std::vector<size_t> &before) {
    std::string grown;
    for (size_t i = 0; i < before.size(); i++)
      if (files_in(kVolumes[i]).size() == before[i] + 1) grown += kVolumes[i];
    return grown;
  }
  std::vector<size_t> volume_sizes() {
    std::vector<size_t> sizes;
    for (const char *volume : kVolumes) sizes.push_back(files_in(volume).size());
    return sizes;
  }
  /* The volume a plain import of the session lands in now (the file is
  ** discarded again). */
  std::string session_volume() {
    std::vector<size_t> before = volume_sizes();
    tag_t file = NULLTAG;
    IMF_file_t fd = nullptr;
    EXPECT_EQ(
        IMF_import_file(dir.file("src/a.txt").c_str(), "probe.txt", IMF_file_kind_text, &file, &fd),
        0);
    std::string volume = volume_grown(before);
    POM_unload_instances(1, &file);
    return volume;
  }
  /* The dataset's references as "name:file or type" in stored order. */
  std::vector<std::string> refs(tag_t dataset) {
    std::vector<std::string> out;
    int n = 0;
    EXPECT_EQ(AOM_refresh(dataset, FALSE), 0);
    EXPECT_EQ(AE_ask_dataset_ref_count(dataset, &n), 0);
    for (int i = 0; i < n; i++) {
      char name[AE_reference_size_c + 1] = "";
      int type = 0;
      tag_t object = NULLTAG;
      EXPECT_EQ(AE_find_dataset_named_ref(dataset, i, name, &type, &object), 0);
      char info[IMF_filename_size_c + 1] = "";
      if (IMF_ask_original_file_name(object, info) != 0) {
        EMH_clear_errors();
        WSOM_ask_object_type(object, info);
      }
      out.push_back(std::string(name) + ":" + info);
    }
    return out;
  }
};

}  // namespace qor_test

#endif
