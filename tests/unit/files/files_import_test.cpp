/* The file of a dataset line: the volume it lands in (the line's, the
** owner's, the group's with the login's group changed and back), a line
** whose volume cannot be used importing nothing, the group warning with
** its help lines once and without a repeat line, the removal of old
** references and the reference added. */
#include <sys/stat.h>

#include "files_fixture.h"
#include "qor_upl_bypass.h"

namespace {

using qor_test::FilesLine;

/* One volume case: the dataset's owner, the line's Volume (null: no
** column), the volume the file lands in ("": none, the line's volume
** cannot be used and nothing is imported), the notes, the errors. */
struct VolumeCase {
  const char *owner;
  const char *volume;
  const char *landed;
  const char *notes;
  std::vector<std::string> errors;
  int imported_errors;
  bool repeated;
};

TEST_F(FilesLine, VolumeOfTheLineTheOwnerOrTheGroup) {
  const VolumeCase cases[] = {
      {"alice", "vol_line", "vol_line", "SET VOL (BY DATA FILE) = vol_line, (", {}, 0, false},
      {"alice",
       "nowhere",
       "",
       "(",
       {"WARNING: The volume [nowhere] does not exist\n"},
       0,
       true},
      {"alice",
       "vol_closed",
       "",
       "(",
       {"WARNING: Neither the login user [alice] or group [Engineering] have access to the volume "
        "[vol_closed]!\n"},
       0,
       true},
      {"alice",
       "vol_name_far_longer_than_thirty_two",
       "",
       "(",
       {"WARNING: The volume name [vol_name_far_longer_than_thirty_...] is longer than 32 "
        "characters\n"},
       0,
       true},
      {"carol", nullptr, "vol_carol", "SET VOL (BY USER) = vol_carol, (", {}, 0, false},
      {"carol", "", "vol_carol", "SET VOL (BY USER) = vol_carol, (", {}, 0, false},
      {"bob",
       nullptr,
       "vol_design",
       "SET GRP = Design, SET VOL (BY GRP) = vol_design, (",
       {},
       0,
       false},
      {"frank",
       nullptr,
       "",
       "VOL NOT SET, (",
       {"There is no volume set for group [Engineering].  You must set a volume for this group!\n"},
       0,
       true},
  };
  std::vector<tag_t> datasets;
  for (const VolumeCase &c : cases) datasets.push_back(store.dataset(c.owner, "doc"));
  start("alice");
  static char szGroup[] = "Engineering";
  gpszGroup = szGroup;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    const VolumeCase &c = cases[i];
    std::string label = std::string(c.owner) + "/" + (c.volume ? c.volume : "(none)");
    new_line();
    file_pos.Volume = c.volume != nullptr ? 1 : 0;
    if (c.volume != nullptr) cell(1, c.volume);
    giFilesImportedErrors = 0;
    std::vector<size_t> before = volume_sizes();
    bool imports = c.landed[0] != '\0';
    EXPECT_EQ(import(datasets[i], dir.file("src/a.txt")), imports ? 0 : -2) << label;
    EXPECT_EQ(volume_grown(before), c.landed) << label;
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), std::string(c.notes) + dir.file("src/a.txt") + ")")
        << label;
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), imports ? "IMPORTED, ADD REF" : "IMPORT Failed")
        << label;
    EXPECT_EQ(column(QOR_UPL_COL_TYPE), "TextData") << label;
    EXPECT_EQ(column(QOR_UPL_COL_NAME), "<Import file>") << label;
    EXPECT_EQ(errors(), c.errors) << label;
    EXPECT_EQ(giFilesImportedErrors, c.imported_errors) << label;
    EXPECT_EQ(giLineRepeated != 0, c.repeated) << label;
    EXPECT_EQ(refs(datasets[i]),
              imports ? std::vector<std::string>{"TextData:a.txt"} : std::vector<std::string>{})
        << label;
    /* the login is back in its group and on its own volume */
    EXPECT_EQ(qor_test::session_group_name(), "Engineering") << label;
    EXPECT_EQ(session_volume(), "vol_alice") << label;
  }
}

/* A group the login may not change to: a warning with its help lines on
** the first line only, never a repeat line, one warning of the run per
** line (the file still goes into the group's volume).
** A volume the login may not use: its warning, help lines on the first
** line only, fails the line (its repeat line) and imports nothing. */
TEST_F(FilesLine, RefusedGroupWarnsOnceRefusedVolumeFailsTheLine) {
  tag_t of_dave[2] = {store.dataset("dave", "d1"), store.dataset("dave", "d2")};
  tag_t of_erin[2] = {store.dataset("erin", "e1"), store.dataset("erin", "e2")};
  /* the administrator, with the bypass, may add references to them */
  start("admin");
  giBypassRequired = 1;
  ASSERT_EQ(ITK_set_bypass(TRUE), 0);
  static char szGroup[] = "dba";
  gpszGroup = szGroup;
  const std::vector<std::string> group_warning = {
      "WARNING: Could not change group to [Sales] for the login user [admin]"};
  const std::vector<std::string> group_help = {
      "         Add the login user [admin] to this group to use the group's volume directory",
      "         A repeat line has not been written for this WARNING.",
      "         These help messages will only appear once."};
  const std::vector<std::string> volume_warning = {
      "WARNING: Cannot set volume to [vol_closed] of group [Engineering] for user/group "
      "[admin/dba]."};
  const std::vector<std::string> volume_help = {
      "         Grant access to this volume for user [admin] or add the user to the group "
      "[dba]!",
      "         These help messages will only appear once."};
  for (int line = 0; line < 2; line++) {
    new_line();
    int errors_before = giErrorCount, warnings_before = giWarningCount;
    std::vector<size_t> before = volume_sizes();
    EXPECT_EQ(import(of_dave[line], dir.file("src/a.txt")), 0);
    std::vector<std::string> expected = group_warning;
    if (line == 0) expected.insert(expected.end(), group_help.begin(), group_help.end());
    EXPECT_EQ(warnings(), expected) << line;
    EXPECT_TRUE(errors().empty()) << line;
    /* the login stays in its group; the group's open volume is still set */
    EXPECT_EQ(column(QOR_UPL_COL_NOTES),
              "SET VOL (BY GRP) = vol_sales, (" + dir.file("src/a.txt") + ")");
    EXPECT_EQ(volume_grown(before), "vol_sales") << line;
    EXPECT_EQ(giErrorCount, errors_before) << line;
    EXPECT_EQ(giWarningCount, warnings_before + 1) << line;
    EXPECT_EQ(giLineRepeated, 0) << line;
    EXPECT_EQ(qor_test::session_group_name(), "dba");

    new_line();
    errors_before = giErrorCount;
    giFilesImportedErrors = 0;
    before = volume_sizes();
    EXPECT_EQ(import(of_erin[line], dir.file("src/a.txt")), -2);
    expected = volume_warning;
    if (line == 0) expected.insert(expected.end(), volume_help.begin(), volume_help.end());
    EXPECT_EQ(errors(), expected) << line;
    EXPECT_EQ(column(QOR_UPL_COL_NOTES),
              "SET VOL (BY USER) = vol_closed Failed, (" + dir.file("src/a.txt") + ")");
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), "IMPORT Failed") << line;
    EXPECT_EQ(volume_grown(before), "") << line;
    EXPECT_TRUE(refs(of_erin[line]).empty()) << line;
    EXPECT_EQ(giFilesImportedErrors, 0) << line; /* a failed import, counted by the caller */
    EXPECT_EQ(giErrorCount, errors_before + 1) << line;
    EXPECT_EQ(giLineRepeated, 1) << line;
  }
}

/* With the bypass in force, the change to the dataset's group drops it
** and the return to the login group switches it on again. */
TEST_F(FilesLine, GroupChangeGivesTheBypassBack) {
  tag_t dataset = store.dataset("bob", "doc");
  start("admin");
  giBypassRequired = 1;
  ASSERT_EQ(ITK_set_bypass(TRUE), 0);
  EXPECT_EQ(import(dataset, dir.file("src/a.txt")), 0);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES),
            "SET GRP = Design, SET VOL (BY GRP) = vol_design, (" + dir.file("src/a.txt") + ")");
  EXPECT_EQ(qor_test::session_group_name(), "dba");
  EXPECT_STREQ(gszBypassReason, "Changed back to login group");
  /* a creation date needs the bypass */
  ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
  tag_t attr = NULLTAG;
  ASSERT_EQ(POM_attr_id_of_attr("creation_date", "Dataset", &attr), 0);
  EXPECT_EQ(POM_set_attr_date(1, &dataset, attr, qor_test::make_date(2020, 0, 1)), 0);
  AOM_refresh(dataset, FALSE);
}

/* A second run in one process, by another login, changes back to its own
** group, not to the group of the first run's login. */
TEST_F(FilesLine, SecondRunChangesBackToItsOwnLoginGroup) {
  tag_t first = store.dataset("bob", "doc1"), second = store.dataset("bob", "doc2");
  start("alice");
  EXPECT_EQ(import(first, dir.file("src/a.txt")), 0);
  EXPECT_EQ(qor_test::session_group_name(), "Engineering");
  start("admin");
  giBypassRequired = 1;
  ASSERT_EQ(ITK_set_bypass(TRUE), 0);
  EXPECT_EQ(import(second, dir.file("src/a.txt")), 0);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(qor_test::session_group_name(), "dba");
}

TEST_F(FilesLine, BadReferenceImportsNothing) {
  tag_t dataset = store.dataset("bob", "doc");
  start("alice");
  std::vector<size_t> before = volume_sizes();
  EXPECT_EQ(import(dataset, dir.file("src/a.txt"), "NoSuchRef"), -1);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "IMPORT Failed (BAD REF)");
  EXPECT_EQ(giErrorCount, 2);
  ASSERT_GE(errors().size(), 2u);
  EXPECT_EQ(errors()[0], "BAD REF: Ref Type [NoSuchRef] not found for dataset type [TextDoc]");
  EXPECT_NE(errors()[1].find("QOR_DS_import_file failed!"), std::string::npos);
  EXPECT_EQ(volume_grown(before), "");
  EXPECT_TRUE(refs(dataset).empty());
  EXPECT_EQ(qor_test::session_group_name(), "Engineering");
  EXPECT_EQ(session_volume(), "vol_alice");
}

/* The removals of a replacing line, by FILE REF REPLACE OPTION and by
** whether the line reuses the previous line's dataset. */
TEST_F(FilesLine, RemovalRules) {
  tag_t all_refs = store.dataset("alice", "all"), ref_type = store.dataset("alice", "type"),
        by_name = store.dataset("alice", "name");
  start("alice");
  gdaDSActions.RemoveRef = 0;
  for (const char *file : {"src/a.txt", "src/b.txt"})
    ASSERT_EQ(import(all_refs, dir.file(file)), 0);
  for (const char *file : {"src/a.txt", "src/b.txt"})
    ASSERT_EQ(import(ref_type, dir.file(file)), 0);
  ASSERT_EQ(import(ref_type, dir.file("src/c.txt"), "FormData"), 0);
  ASSERT_EQ(import(by_name, dir.file("src/sub/a.txt")), 0);
  ASSERT_EQ(import(by_name, dir.file("src/b.txt")), 0);
  gdaDSActions.RemoveRef = 1;

  struct Step {
    tag_t dataset;
    const char *option;
    int same;
    const char *file;
    const char *ref;
    const char *status;
    std::vector<std::string> refs;
  };
  const Step steps[] = {
      /* ALL REFS: everything, then on a reuse line only the same file name */
      {all_refs,
       "ALL REFS",
       0,
       "src/c.txt",
       "TextData",
       "IMPORTED, REM REFS(2), ADD REF",
       {"TextData:c.txt"}},
      {all_refs,
       "ALL REFS",
       1,
       "src/sub/a.txt",
       "TextData",
       "IMPORTED, ADD REF",
       {"TextData:c.txt", "TextData:a.txt"}},
      {all_refs,
       "ALL REFS",
       1,
       "src/c.txt",
       "TextData",
       "IMPORTED, REM REF, ADD REF",
       {"TextData:a.txt", "TextData:c.txt"}},
      /* MATCH REF TYPE: A, A, B on one dataset */
      {ref_type,
       "MATCH REF TYPE",
       0,
       "src/d.txt",
       "TextData",
       "IMPORTED, REM REFS(2), ADD REF",
       {"FormData:c.txt", "TextData:d.txt"}},
      {ref_type,
       "MATCH REF TYPE",
       1,
       "src/a.txt",
       "TextData",
       "IMPORTED, ADD REF",
       {"FormData:c.txt", "TextData:d.txt", "TextData:a.txt"}},
      {ref_type,
       "MATCH REF TYPE",
       1,
       "src/b.txt",
       "FormData",
       "IMPORTED, REM REF, ADD REF",
       {"TextData:d.txt", "TextData:a.txt", "FormData:b.txt"}},
      /* MATCH FILE NAME: the base name of a "/" path */
      {by_name,
       "MATCH FILE NAME",
       0,
       "src/a.txt",
       "TextData",
       "IMPORTED, REM REF, ADD REF",
       {"TextData:b.txt", "TextData:a.txt"}},
  };
  for (const Step &step : steps) {
    new_line();
    static char szOption[32];
    std::snprintf(szOption, sizeof szOption, "%s", step.option);
    gpszFileRefReplaceOption = szOption;
    giSameDataset = step.same;
    EXPECT_EQ(import(step.dataset, dir.file(step.file), step.ref), 0)
        << step.option << " " << step.file;
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), step.status) << step.option << " " << step.file;
    EXPECT_EQ(refs(step.dataset), step.refs) << step.option << " " << step.file;
    EXPECT_TRUE(errors().empty()) << step.option << " " << step.file;
  }
  EXPECT_EQ(giRefsRemoved, 2 + 1 + 2 + 1 + 1);
  /* the removed files are gone from the volume: 2 + 2 + 3 files are left */
  EXPECT_EQ(files_in("vol_alice").size(), 7u);
}

/* A removed file that cannot leave its volume: noted, still counted as
** removed, and the new file added. */
TEST_F(FilesLine, RemovalWhoseFileStays) {
  tag_t dataset = store.dataset("alice", "doc");
  start("alice");
  ASSERT_EQ(import(dataset, dir.file("src/a.txt")), 0);
  std::vector<std::string> stored = files_in("vol_alice");
  ASSERT_EQ(stored.size(), 1u);
  /* a folder that is not empty in the file's place cannot be removed */
  std::string place = dir.file("vol_alice/" + stored[0]);
  ASSERT_EQ(std::remove(place.c_str()), 0);
  ASSERT_EQ(mkdir(place.c_str(), 0700), 0);
  qor_test::write_file(place + "/keep", "x");
  new_line();
  gdaDSActions.RemoveRef = 1;
  giRefsRemoved = giRefsRemovedFailed = 0;
  EXPECT_EQ(import(dataset, dir.file("src/sub/a.txt")), 0);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "IMPORTED, REM REF, ADD REF");
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "SET VOL (BY USER) = vol_alice, (" +
                                           dir.file("src/sub/a.txt") +
                                           "), Delete old file(s) Failed");
  EXPECT_EQ(giRefsRemoved, 1);
  EXPECT_EQ(giRefsRemovedFailed, 0);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(qor_test::error_stack_size(), 0);
  EXPECT_EQ(refs(dataset), std::vector<std::string>{"TextData:a.txt"});
}

}  // namespace
