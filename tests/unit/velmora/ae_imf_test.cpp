/* Datasets, their types, named references and versions; files imported into
** a volume; generated file names. */
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "velmora/batch.h"
#include "velmora_fixture.h"

using qor_test::file_exists;
using qor_test::read_file;
using qor_test::StoreFixture;
using qor_test::write_file;

namespace {

/* A store whose only volume is the folder "volume" of the test folder. */
class VolumeStore : public StoreFixture {
 protected:
  // Path of the folder registered as "main". Tests look into it directly, past the library, to see
  // which files are really on disk.
  std::string volume;

  // The store is opened here without a session, only to register the volume, and is closed again
  // before a test calls login(). A failed ASSERT stops the set-up at that step.
  void SetUp() override {
    StoreFixture::SetUp();
    volume = dir.file("volume");
    ASSERT_EQ(mkdir(volume.c_str(), 0755), 0);
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_add_volume("main", volume.c_str()), 0);
    VELMORA_close_store();
  }

  /* A new dataset of the type, saved. */
  tag_t make_dataset(const char *type_name, const char *name) {
    // Both tags start as NULLTAG, and the checks below are EXPECT rather than ASSERT: an ASSERT
    // returns from the function without a value, which a function returning tag_t does not allow.
    tag_t type = NULLTAG, dataset = NULLTAG;
    EXPECT_EQ(AE_find_datasettype(type_name, &type), 0);
    // Every dataset made here has the same id, revision and the description "first". The version
    // test relies on that description to tell old content from new, so a change here breaks it.
    EXPECT_EQ(AE_create_dataset_with_id(type, name, "first", "DS-1", "A", &dataset), 0);
    EXPECT_EQ(AOM_save(dataset), 0);
    return dataset;
  }

  /* The names in the volume folder. */
  std::set<std::string> volume_names() {
    std::set<std::string> names;
    // A folder that cannot be opened gives an empty set, not a failure. The loop condition then
    // yields nullptr at once, and closedir is skipped.
    DIR *folder = opendir(volume.c_str());
    // Only "." and ".." are left out. Temporary names that begin with a dot, such as ".~import.",
    // are kept, so comparing the whole set also shows that no leftover lies in the volume.
    while (dirent *entry = folder != nullptr ? readdir(folder) : nullptr)
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.insert(entry->d_name);
    if (folder != nullptr) closedir(folder);
    return names;
  }

  /* An imported, saved file holding the text. */
  tag_t import(const std::string &text, const char *original, const char *stored_name) {
    // The source is written to the test folder, next to the volume and not in it. A file seen in
    // the volume was therefore put there by the import or the save.
    std::string path = dir.file(original);
    write_file(path, text);
    tag_t file = NULLTAG;
    IMF_file_t descriptor = nullptr;
    EXPECT_EQ(IMF_import_file(path.c_str(), stored_name, IMF_file_kind_text, &file, &descriptor),
              0);
    // The save is part of the helper because the volume file gets its stored name only when its
    // object is saved. Tests that need an unsaved import call IMF_import_file themselves.
    EXPECT_EQ(AOM_save(file), 0);
    return file;
  }
};

// Takes over the array: each string is copied and freed, then the array itself. The caller must
// not read or free it afterwards, but may reuse the pointer variables for the next call.
std::vector<std::string> texts(int n, char **values) {
  std::vector<std::string> out;
  for (int i = 0; i < n; i++) {
    out.push_back(values[i]);
    MEM_free(values[i]);
  }
  MEM_free(values);
  return out;
}

/* The stored datasets of that name, every version included. */
std::vector<tag_t> datasets_named(const char *name) {
  // Asks the store with an enquiry on object_name, so the count covers the objects that hold
  // versions and not just the tag a test has. Callers use the position in the result: the current
  // version comes first, then the older ones in the order they were written.
  tag_t class_id = NULLTAG, attr = NULLTAG, enquiry = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class("Dataset", &class_id), 0);
  EXPECT_EQ(POM_attr_id_of_attr("object_name", "Dataset", &attr), 0);
  // The enquiry takes a pointer to a char pointer, hence the cast and the named variable whose
  // address can be passed.
  char *value = const_cast<char *>(name);
  EXPECT_EQ(POM_create_enquiry_on_string(class_id, attr, POM_is_equal_to, &value, &enquiry), 0);
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
  // The tags are copied before the array is freed. With no hit, n is 0 and the range is empty.
  std::vector<tag_t> out(found, found + n);
  MEM_free(found);
  POM_delete_enquiries(1, &enquiry);
  return out;
}

// A null value is turned into an empty string, so a test can compare the result directly. The text
// is copied before it is freed.
std::string description(tag_t dataset) {
  char *text = nullptr;
  EXPECT_EQ(AOM_ask_value_string(dataset, "object_desc", &text), 0);
  std::string out = text != nullptr ? text : "";
  MEM_free(text);
  return out;
}

}  // namespace

TEST_F(VolumeStore, DatasetTypesGiveTheirToolFormatsAndReferenceFormats) {
  ASSERT_EQ(login(), 0);
  tag_t type = NULLTAG, tool = NULLTAG;
  ASSERT_EQ(AE_find_datasettype("TextDoc", &type), 0);
  ASSERT_NE(type, NULLTAG);
  ASSERT_EQ(AE_ask_datasettype_def_tool(type, &tool), 0);
  int n = 0;
  char **formats = nullptr, **templates = nullptr;
  ASSERT_EQ(AE_ask_tool_output_formats(tool, &n, &formats), 0);
  // texts() frees the array, which lets the calls below store new arrays in the same variables
  // without a leak.
  EXPECT_EQ(texts(n, formats), (std::vector<std::string>{"TEXT"}));

  ASSERT_EQ(AE_ask_datasettype_file_refs(type, "TextData", &n, &templates, &formats), 0);
  EXPECT_EQ(texts(n, templates), (std::vector<std::string>{"*.txt"}));
  EXPECT_EQ(texts(n, formats), (std::vector<std::string>{"TEXT"}));
  ASSERT_EQ(AE_ask_datasettype_file_refs(type, "FormData", &n, &templates, &formats), 0);
  EXPECT_EQ(texts(n, templates), (std::vector<std::string>{"*"}));
  EXPECT_EQ(texts(n, formats), (std::vector<std::string>{"OBJECT"}));
  // A reference name the type does not have is no error either: the call returns 0 with a count of
  // 0 and a null array. There is then nothing to pass to texts().
  ASSERT_EQ(AE_ask_datasettype_file_refs(type, "BinaryData", &n, &templates, &formats), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(templates, nullptr);

  /* Unknown names and types of another kind: 0 and NULLTAG, no error. */
  for (const char *name : {"NoSuchType", "textdoc", "Item", "ZANO_specification"}) {
    // On the first pass type still holds the tag of TextDoc, so the check for NULLTAG also proves
    // that a failed search overwrites the output. "textdoc" shows that upper and lower case count.
    ASSERT_EQ(AE_find_datasettype(name, &type), 0);
    EXPECT_EQ(type, NULLTAG) << name;
  }
  int n_errors = 0;
  // Return codes of 0 are not enough here: the error stack must be empty too. The outputs that are
  // not wanted are passed as nullptr.
  EMH_ask_errors(&n_errors, nullptr, nullptr, nullptr);
  EXPECT_EQ(n_errors, 0);
}

TEST_F(VolumeStore, DatasetIsCreatedWithItsIdToolAndFormatAndStoredBySave) {
  ASSERT_EQ(login(), 0);
  tag_t type = NULLTAG, tool = NULLTAG, dataset = NULLTAG;
  ASSERT_EQ(AE_find_datasettype("BinaryDoc", &type), 0);
  ASSERT_EQ(AE_ask_datasettype_def_tool(type, &tool), 0);
  ASSERT_EQ(AE_create_dataset_with_id(type, "Drawing", "", "D-7", "B", &dataset), 0);
  // Tool and format are set before the first save, when the dataset needs no AOM_refresh to be
  // changed. The same kind of call on the stored dataset is refused at the end of the test.
  ASSERT_EQ(AE_set_dataset_tool(dataset, tool), 0);
  ASSERT_EQ(AE_set_dataset_format(dataset, "BINARY"), 0);
  EXPECT_NE(AE_set_dataset_tool(dataset, type), 0); /* a type is no tool */
  ASSERT_EQ(AOM_save(dataset), 0);

  // The values are read back through the same tag after a change of session, so they must come
  // from what AOM_save stored.
  new_session();
  // The size constants leave out the terminating null, so each buffer has one more character.
  char name[WSO_name_size_c + 1], object_type[WSO_name_size_c + 1];
  ASSERT_EQ(WSOM_ask_name(dataset, name), 0);
  EXPECT_STREQ(name, "Drawing");
  ASSERT_EQ(WSOM_ask_object_type(dataset, object_type), 0);
  EXPECT_STREQ(object_type, "BinaryDoc");
  char *text = nullptr;
  ASSERT_EQ(AOM_ask_value_string(dataset, "dataset_id", &text), 0);
  EXPECT_STREQ(text, "D-7");
  MEM_free(text);
  ASSERT_EQ(AOM_ask_value_string(dataset, "format_used", &text), 0);
  EXPECT_STREQ(text, "BINARY");
  MEM_free(text);
  tag_t used = NULLTAG;
  ASSERT_EQ(AOM_ask_value_tag(dataset, "tool_used", &used), 0);
  // The tool is still the one set first: the refused call that passed a type in its place changed
  // nothing.
  EXPECT_EQ(used, tool);
  /* A stored dataset is changed only under its lock. */
  EXPECT_EQ(AE_set_dataset_format(dataset, "TEXT"), VM_not_locked);
}

TEST_F(VolumeStore, NamedReferencesAreAddedFoundAndRemovedUnderTheLock) {
  ASSERT_EQ(login(), 0);
  tag_t dataset = make_dataset("TextDoc", "Notes");
  tag_t first = import("one", "one.txt", "n1.txt"), second = import("two", "two.txt", "n2.txt");
  // The lock is given up first. A dataset that was just created and saved still accepts changes,
  // as the test on deleting file objects shows, so without this line the refusal below would not
  // occur.
  ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
  EXPECT_EQ(AE_add_dataset_named_ref(dataset, "TextData", AE_ref_type_object, first),
            VM_not_locked);
  // TRUE takes the lock, FALSE gives it up. The changes and the save that stores them lie between
  // the two calls.
  ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
  ASSERT_EQ(AE_add_dataset_named_ref(dataset, "TextData", AE_ref_type_object, first), 0);
  ASSERT_EQ(AE_add_dataset_named_ref(dataset, "Other", AE_ref_type_object, second), 0);
  EXPECT_EQ(AE_add_dataset_named_ref(dataset, "", AE_ref_type_object, second), VM_invalid_argument);
  // The name is one character longer than AE_reference_size_c. The temporary string lives until
  // the end of the full expression, so its c_str() stays valid during the call.
  EXPECT_EQ(AE_add_dataset_named_ref(dataset, std::string(AE_reference_size_c + 1, 'r').c_str(),
                                     AE_ref_type_object, second),
            VM_value_too_long);
  // AE_save_myself saves in place, so the dataset gains its references without a new version.
  ASSERT_EQ(AE_save_myself(dataset), 0);
  ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);

  new_session();
  int n = 0, ref_type = 0;
  char ref_name[AE_reference_size_c + 1];
  tag_t object = NULLTAG;
  ASSERT_EQ(AE_ask_dataset_ref_count(dataset, &n), 0);
  // Two references, not four: the adds with the empty and the overlong name left nothing behind.
  ASSERT_EQ(n, 2);
  // Indexes start at 0 and follow the order of adding: "TextData" is 0 and "Other" is 1. Index 2
  // equals the count and is out of range.
  ASSERT_EQ(AE_find_dataset_named_ref(dataset, 1, ref_name, &ref_type, &object), 0);
  EXPECT_STREQ(ref_name, "Other");
  EXPECT_EQ(ref_type, AE_ref_type_object);
  EXPECT_EQ(object, second);
  EXPECT_EQ(AE_find_dataset_named_ref(dataset, 2, ref_name, &ref_type, &object),
            VM_index_out_of_range);
  // object held the tag of the second file from the call before, so this shows that a refused
  // search resets it.
  EXPECT_EQ(object, NULLTAG);

  ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
  // Clears the errors of the refused calls above. The count of 2 further down then stands for
  // exactly the two refused removals.
  EMH_clear_errors();
  /* Removal needs the name and the object of one reference. */
  EXPECT_EQ(AE_remove_dataset_named_ref_by_tag(dataset, "TextData", second),
            AE_named_ref_not_found);
  // Here name and object belong to the same reference. Just before, "TextData" was paired with the
  // object held under "Other", and that matched neither reference.
  ASSERT_EQ(AE_remove_dataset_named_ref_by_tag(dataset, "TextData", first), 0);
  EXPECT_EQ(AE_remove_dataset_named_ref_by_tag(dataset, "TextData", first), AE_named_ref_not_found);
  int n_errors = 0, *codes = nullptr;
  EMH_ask_errors(&n_errors, nullptr, &codes, nullptr);
  ASSERT_EQ(n_errors, 2);
  EXPECT_EQ(codes[1], AE_named_ref_not_found);
  ASSERT_EQ(AE_save_myself(dataset), 0);
  // After the removal the references close up: "Other" moves from index 1 to index 0.
  ASSERT_EQ(AE_find_dataset_named_ref(dataset, 0, ref_name, &ref_type, &object), 0);
  EXPECT_STREQ(ref_name, "Other");
  ASSERT_EQ(AE_ask_dataset_ref_count(dataset, &n), 0);
  EXPECT_EQ(n, 1);
}

TEST_F(VolumeStore, SaveOfALockedStoredDatasetWritesItsNextVersion) {
  ASSERT_EQ(login(), 0);
  tag_t dataset = make_dataset("TextDoc", "Spec sheet");
  EXPECT_EQ(datasets_named("Spec sheet").size(), 1u); /* the first save of a new one: no version */

  /* A save without changes still makes a version; the tag stays current. */
  ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
  ASSERT_EQ(AOM_save(dataset), 0);
  ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
  EXPECT_EQ(datasets_named("Spec sheet").size(), 2u);

  ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
  // The tag of the attribute stays in use for the later change to "third", after new_session() as
  // well.
  tag_t desc_attr = NULLTAG;
  ASSERT_EQ(POM_attr_id_of_attr("object_desc", "Dataset", &desc_attr), 0);
  ASSERT_EQ(POM_set_attr_string(1, &dataset, desc_attr, "second"), 0);
  ASSERT_EQ(AOM_save(dataset), 0);
  ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);

  new_session();
  std::vector<tag_t> versions = datasets_named("Spec sheet");
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[0], dataset); /* the first tag is still the current version */
  // The tag keeps the newest content and the older content moves to new objects. The save without
  // changes wrote versions[1] with "first"; the save of "second" wrote versions[2] with the
  // description from before it, again "first".
  EXPECT_EQ(description(dataset), "second");
  EXPECT_EQ(description(versions[1]), "first");
  EXPECT_EQ(description(versions[2]), "first");

  /* One series: the current version first, then the older ones from the
  ** newest down. */
  tag_t anchor_class = NULLTAG, versions_attr = NULLTAG, highest_attr = NULLTAG, enquiry = NULLTAG;
  ASSERT_EQ(POM_class_id_of_class("DatasetAnchor", &anchor_class), 0);
  ASSERT_EQ(POM_attr_id_of_attr("versions", "DatasetAnchor", &versions_attr), 0);
  ASSERT_EQ(POM_attr_id_of_attr("highest_revision", "DatasetAnchor", &highest_attr), 0);
  // The anchor is searched through an older version, not through the current tag. Finding exactly
  // one proves that the older version belongs to a series and to no second one.
  tag_t wanted = versions[2];
  ASSERT_EQ(
      POM_create_enquiry_on_tag(anchor_class, versions_attr, POM_is_equal_to, &wanted, &enquiry),
      0);
  int n = 0;
  tag_t *anchors = nullptr;
  ASSERT_EQ(POM_execute_enquiry(enquiry, &n, &anchors), 0);
  ASSERT_EQ(n, 1);
  tag_t anchor = anchors[0];
  MEM_free(anchors);
  tag_t *series = nullptr;
  logical *is_null = nullptr, *is_empty = nullptr;
  int length = 0, highest = 0;
  ASSERT_EQ(POM_length_of_attr(anchor, versions_attr, &length), 0);
  ASSERT_EQ(POM_ask_attr_tags(anchor, versions_attr, 0, length, &series, &is_null, &is_empty), 0);
  // The enquiry gives the older versions in creation order, the anchor in the reverse: versions[2]
  // was written last and so comes directly after the current one.
  EXPECT_EQ(std::vector<tag_t>(series, series + length),
            (std::vector<tag_t>{dataset, versions[2], versions[1]}));
  MEM_free(series);
  MEM_free(is_null);
  MEM_free(is_empty);
  logical null_value = FALSE, empty_value = FALSE;
  ASSERT_EQ(POM_ask_attr_int(anchor, highest_attr, &highest, &null_value, &empty_value), 0);
  // The first save counts as 1 and the two locked saves add one each, which gives 3.
  EXPECT_EQ(highest, 3);

  /* A save in place makes none. */
  ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
  ASSERT_EQ(POM_set_attr_string(1, &dataset, desc_attr, "third"), 0);
  // The same steps as for "second", except for the save call. The count therefore stays at 3 while
  // the description still changes.
  ASSERT_EQ(AE_save_myself(dataset), 0);
  ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
  EXPECT_EQ(datasets_named("Spec sheet").size(), 3u);
  EXPECT_EQ(description(dataset), "third");
}

/* Purging keeps the current version alone, with the files it refers to;
** the files only older versions referred to go with them. */
TEST_F(VolumeStore, PurgeKeepsTheCurrentVersionAndItsFiles) {
  ASSERT_EQ(login(), 0);
  // shared is to be held by old and current versions, old by an older version alone, and fresh by
  // the current version alone. These are the cases a purge must tell apart.
  tag_t shared = import("shared", "shared.txt", "shared.txt"),
        old = import("old", "old.txt", "old.txt"), fresh = import("new", "new.txt", "new.txt");
  tag_t dataset = make_dataset("TextDoc", "Purged");
  int n = 0;
  ASSERT_EQ(AE_ask_dataset_num_revs(dataset, &n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(AE_purge_dataset_revs(dataset), 0); /* one version: nothing to do */
  // Pass 1 adds shared, pass 2 adds old, pass 3 replaces old with fresh. The current version ends
  // with shared and fresh, while the older ones hold nothing, shared, and shared with old. The
  // first element spells out std::pair to give the braced ones a type.
  for (auto [remove, add] : {std::pair{NULLTAG, shared}, {NULLTAG, old}, {old, fresh}}) {
    ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
    if (remove != NULLTAG) {
      ASSERT_EQ(AE_remove_dataset_named_ref_by_tag(dataset, "TextData", remove), 0);
    }
    ASSERT_EQ(AE_add_dataset_named_ref(dataset, "TextData", AE_ref_type_object, add), 0);
    ASSERT_EQ(AOM_save(dataset), 0);
    ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
  }
  ASSERT_EQ(AE_ask_dataset_num_revs(dataset, &n), 0);
  // One version from make_dataset and one more from each of the three saves.
  ASSERT_EQ(n, 4);
  // The tags are noted before the purge, since afterwards no enquiry finds the purged versions and
  // their validity could not be tested.
  std::vector<tag_t> before = datasets_named("Purged");

  /* another user may not purge alice's dataset */
  ITK_exit_module(TRUE);
  // The session was ended first; the user is then added through the directly opened store, which
  // is closed again before bob logs in.
  ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
  ASSERT_EQ(VELMORA_add_user("bob", "Bob", qor_test::fixture_password("bob").c_str(), "Sales",
                             "Clerk", 0, nullptr),
            0);
  VELMORA_close_store();
  ASSERT_EQ(login("bob"), 0);
  EXPECT_EQ(AE_purge_dataset_revs(dataset), VM_no_privilege);
  // The refusal must come before anything is deleted, so the full count is checked and not just
  // the code.
  ASSERT_EQ(AE_ask_dataset_num_revs(dataset, &n), 0);
  EXPECT_EQ(n, 4);

  new_session("alice");
  ASSERT_EQ(AE_purge_dataset_revs(dataset), 0);
  new_session("alice");
  ASSERT_EQ(AE_ask_dataset_num_revs(dataset, &n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(datasets_named("Purged"), std::vector<tag_t>{dataset});
  // The purge must remove the objects themselves, not just their entries in the series. Of the
  // four noted tags only that of the dataset remains valid.
  for (tag_t version : before) {
    logical valid = FALSE;
    ASSERT_EQ(POM_is_tag_valid(version, &valid), 0);
    EXPECT_EQ(valid != FALSE, version == dataset);
  }
  int refs = 0;
  ASSERT_EQ(AE_ask_dataset_ref_count(dataset, &refs), 0);
  EXPECT_EQ(refs, 2);
  EXPECT_EQ(read_file(volume + "/shared.txt"), "shared");
  EXPECT_EQ(read_file(volume + "/new.txt"), "new");
  // No remaining version refers to old, so its volume file is gone, and the check below shows the
  // same for its object. shared.txt stays although purged versions referred to it too.
  EXPECT_FALSE(file_exists(volume + "/old.txt"));
  logical valid = TRUE;
  ASSERT_EQ(POM_is_tag_valid(old, &valid), 0);
  EXPECT_FALSE(valid);
}

TEST_F(VolumeStore, ImportCopiesTheFileIntoTheVolumeUnderItsStoredName) {
  ASSERT_EQ(login(), 0);
  std::string source = dir.file("drawing.txt");
  write_file(source, "line 1\nline 2\n");
  tag_t file = NULLTAG;
  IMF_file_t descriptor = nullptr;
  ASSERT_EQ(IMF_import_file(source.c_str(), "stored_1.txt", IMF_file_kind_text, &file, &descriptor),
            0);
  ASSERT_NE(file, NULLTAG);
  /* The file gets its stored name once the store holds its object. */
  EXPECT_FALSE(file_exists(volume + "/stored_1.txt"));
  ASSERT_EQ(AOM_save(file), 0);
  EXPECT_EQ(read_file(volume + "/stored_1.txt"), "line 1\nline 2\n");

  new_session();
  char original[IMF_filename_size_c + 1];
  // The original name is kept without its folder: the import was given a full path, and
  // "drawing.txt" comes back.
  ASSERT_EQ(IMF_ask_original_file_name(file, original), 0);
  EXPECT_STREQ(original, "drawing.txt");

  /* The stored name is created exclusively: an existing file is kept. */
  write_file(source, "changed");
  EXPECT_EQ(IMF_import_file(source.c_str(), "stored_1.txt", IMF_file_kind_text, &file, &descriptor),
            VM_stored_file_exists);
  // file held the tag of the first import until this call. The name clash is reported by the
  // import itself, before any save, and resets the tag.
  EXPECT_EQ(file, NULLTAG);
  EXPECT_EQ(read_file(volume + "/stored_1.txt"), "line 1\nline 2\n");
}

TEST_F(VolumeStore, ImportRefusesStoredNamesThatLeaveTheVolumeAndUnreadableFiles) {
  ASSERT_EQ(login(), 0);
  std::string source = dir.file("part.step");
  write_file(source, "data");
  // This folder lies beside the volume, not in it. It serves as a possible target for
  // "inner/x.txt" and later as a source that is a directory.
  ASSERT_EQ(mkdir(dir.file("inner").c_str(), 0755), 0);
  tag_t file = NULLTAG;
  IMF_file_t descriptor = nullptr;
  // A name is refused for either kind of slash and for ".." at any place, even in "x..y.txt",
  // where it leads to no other folder. The empty name and "." are refused as well.
  for (const char *name : {"../escaped.txt", "..", ".", "", "inner/x.txt", "..\\escaped.txt",
                           "a\\b.txt", "x..y.txt"}) {
    EXPECT_EQ(IMF_import_file(source.c_str(), name, IMF_file_kind_binary, &file, &descriptor),
              VM_bad_stored_file_name)
        << name;
  }
  // 129 characters, one more than the 128 that the test of USER_new_file_name allows a generated
  // name.
  std::string long_name(129, 'n');
  EXPECT_EQ(
      IMF_import_file(source.c_str(), long_name.c_str(), IMF_file_kind_binary, &file, &descriptor),
      VM_bad_stored_file_name);
  EXPECT_FALSE(file_exists(dir.file("escaped.txt")));
  EXPECT_FALSE(file_exists(dir.file("inner/x.txt")));

  EXPECT_EQ(IMF_import_file(dir.file("missing.txt").c_str(), "m.txt", IMF_file_kind_text, &file,
                            &descriptor),
            VM_file_unreadable);
  EXPECT_EQ(
      IMF_import_file(dir.file("inner").c_str(), "d.txt", IMF_file_kind_text, &file, &descriptor),
      VM_file_unreadable);
  EXPECT_EQ(IMF_import_file(source.c_str(), "k.txt", 5, &file, &descriptor), VM_invalid_argument);
  // A source that cannot be read must not leave an empty file under the stored name.
  EXPECT_FALSE(file_exists(volume + "/m.txt"));
  EXPECT_FALSE(file_exists(volume + "/d.txt"));
}

/* An imported file whose object is discarded, or never saved before the
** session ends, leaves no file in the volume; a retry under the same
** stored name works. A saved one keeps its file. */
TEST_F(VolumeStore, UnsavedImportsLeaveNoVolumeFile) {
  ASSERT_EQ(login(), 0);
  std::string source = dir.file("sheet.txt");
  write_file(source, "sheet");
  tag_t file = NULLTAG, kept = NULLTAG;
  IMF_file_t descriptor = nullptr;
  ASSERT_EQ(IMF_import_file(source.c_str(), "s1.txt", IMF_file_kind_text, &file, &descriptor), 0);
  {
    // Lives only in this block. While it exists the save fails; after the block the store accepts
    // inserts again, which the later save of kept needs.
    qor_test::RefusedInserts refused(store_path);
    EXPECT_NE(AOM_save(file), 0);
  }
  // The object whose save failed is dropped, and its waiting file with it. The import that follows
  // uses "s1.txt" again and would be refused if the name were still taken.
  ASSERT_EQ(AOM_unload(file), 0);
  EXPECT_FALSE(file_exists(volume + "/s1.txt"));
  ASSERT_EQ(IMF_import_file(source.c_str(), "s1.txt", IMF_file_kind_text, &file, &descriptor), 0);
  // The same check through the other unload call, this time for an object that no save was tried
  // on.
  ASSERT_EQ(POM_unload_instances(1, &file), 0);
  EXPECT_FALSE(file_exists(volume + "/s1.txt"));

  ASSERT_EQ(IMF_import_file(source.c_str(), "s1.txt", IMF_file_kind_text, &kept, &descriptor), 0);
  ASSERT_EQ(AOM_save(kept), 0);
  // Unloading a saved object only drops it from the session. Its file must survive this and the
  // end of the session below.
  ASSERT_EQ(AOM_unload(kept), 0);
  // This import is neither saved nor unloaded, so ending the session is what has to clear it away.
  ASSERT_EQ(IMF_import_file(source.c_str(), "s2.txt", IMF_file_kind_text, &file, &descriptor), 0);
  ITK_exit_module(TRUE);
  EXPECT_EQ(read_file(volume + "/s1.txt"), "sheet");
  EXPECT_FALSE(file_exists(volume + "/s2.txt"));
}

/* A path that is no regular file is refused before it is opened: a pipe
** without a writer would otherwise hold the import for ever. */
TEST_F(VolumeStore, ImportRefusesAPipeWithoutOpeningIt) {
  ASSERT_EQ(login(), 0);
  std::string pipe = dir.file("pipe");
  // Nothing ever opens the pipe for writing. An import that opened it for reading would block, and
  // the test would hang instead of failing.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  tag_t file = NULLTAG;
  IMF_file_t descriptor = nullptr;
  EXPECT_EQ(IMF_import_file(pipe.c_str(), "p.txt", IMF_file_kind_text, &file, &descriptor),
            VM_file_unreadable);
  EXPECT_FALSE(file_exists(volume + "/p.txt"));
}

TEST_F(VolumeStore, DeletingAFileObjectRemovesItsVolumeFile) {
  ASSERT_EQ(login(), 0);
  tag_t kept = import("kept", "kept.txt", "kept.txt"),
        gone = import("gone", "gone.txt", "gone.txt");
  tag_t dataset = make_dataset("TextDoc", "Holder");
  // The reference from a saved dataset is what protects kept from deletion further down. gone has
  // no such reference.
  ASSERT_EQ(AE_add_dataset_named_ref(dataset, "TextData", AE_ref_type_object, kept), 0);
  ASSERT_EQ(AE_save_myself(dataset), 0);

  ASSERT_EQ(POM_delete_instances(1, &gone), 0);
  EXPECT_FALSE(file_exists(volume + "/gone.txt"));
  /* Still referenced: neither the object nor its file goes. */
  EXPECT_EQ(POM_delete_instances(1, &kept), POM_inst_referenced);
  EXPECT_EQ(read_file(volume + "/kept.txt"), "kept");

  /* A file that cannot be removed: the object is deleted, the code tells. */
  tag_t stuck = import("stuck", "stuck.txt", "stuck.txt");
  ASSERT_EQ(unlink((volume + "/stuck.txt").c_str()), 0);
  // A folder with a file in it takes the place of the stored file. Neither unlink nor rmdir can
  // remove it, so the removal fails whatever rights the test runs with.
  ASSERT_EQ(mkdir((volume + "/stuck.txt").c_str(), 0755), 0);
  write_file(volume + "/stuck.txt/inside", "x");
  // A code other than 0 does not mean here that the delete was undone: the tag is invalid
  // afterwards.
  EXPECT_EQ(POM_delete_instances(1, &stuck), VM_file_not_deletable);
  logical valid = TRUE;
  ASSERT_EQ(POM_is_tag_valid(stuck, &valid), 0);
  EXPECT_FALSE(valid);
}

/* An imported file waits under its temporary name while its object is
** unsaved, whatever other transactions end meanwhile; its own save gives
** it its stored name. */
TEST_F(VolumeStore, ImportedFileWaitsThroughOtherTransactionsForItsOwnSave) {
  ASSERT_EQ(login(), 0);
  std::string source = dir.file("late.txt");
  write_file(source, "late");
  tag_t file = NULLTAG;
  IMF_file_t descriptor = nullptr;
  ASSERT_EQ(IMF_import_file(source.c_str(), "late.txt", IMF_file_kind_text, &file, &descriptor), 0);
  import("other", "other.txt", "other.txt"); /* a save of its own */
  // The third import is saved inside a line, so that late.txt also has to wait through a
  // transaction that is begun and ended explicitly.
  ASSERT_EQ(VELMORA_begin_line(), 0);
  import("third", "third.txt", "third.txt");
  ASSERT_EQ(VELMORA_end_line(), 0);
  EXPECT_FALSE(file_exists(volume + "/late.txt"));
  ASSERT_EQ(AOM_save(file), 0);
  EXPECT_EQ(read_file(volume + "/late.txt"), "late");
  // The exact set shows that the temporary name is gone too, not only that the stored name has
  // appeared.
  EXPECT_EQ(volume_names(), (std::set<std::string>{"late.txt", "other.txt", "third.txt"}));
}

/* A file whose object is deleted leaves its volume only once the store
** holds the deletion: a rolled-back mark keeps it, a batch removes it at
** its commit, not at the delete. */
TEST_F(VolumeStore, DeletedFileLeavesTheVolumeOnlyWithTheCommit) {
  ASSERT_EQ(login(), 0);
  tag_t file = import("kept", "kept.txt", "kept.txt");
  int mark = 0;
  logical changed = FALSE;
  // The mark opens the span that the roll back undoes. Until then the delete is not final, so the
  // file must still be readable.
  ASSERT_EQ(POM_place_markpoint(&mark), 0);
  ASSERT_EQ(POM_delete_instances(1, &file), 0);
  EXPECT_EQ(read_file(volume + "/kept.txt"), "kept");
  ASSERT_EQ(POM_roll_to_markpoint(mark, &changed), 0);
  EXPECT_EQ(volume_names(), std::set<std::string>{"kept.txt"});

  ASSERT_EQ(VELMORA_begin_batch(), 0);
  ASSERT_EQ(VELMORA_begin_line(), 0);
  // The same tag is deleted a second time, which works only because the roll back brought the
  // object back.
  ASSERT_EQ(POM_delete_instances(1, &file), 0);
  ASSERT_EQ(VELMORA_end_line(), 0);
  // Ending the line inside a batch does not commit it. The file goes with VELMORA_commit_batch.
  EXPECT_EQ(read_file(volume + "/kept.txt"), "kept");
  ASSERT_EQ(VELMORA_commit_batch(), 0);
  EXPECT_EQ(volume_names(), std::set<std::string>{});
}

/* What a killed process left in a volume is put right at the next login:
** an import committed under its temporary name gets its stored name; a
** deletion that was committed takes its file, one that was not keeps it;
** the full check reports a stored file missing from its volume. */
TEST_F(VolumeStore, LoginPutsRightTheNamesAKilledProcessLeft) {
  // The child ends at once and is waited for, which gives the number of a process that no longer
  // runs. The temporary names below carry it, as if that process had left them. _exit keeps the
  // child from running the exit handlers of the test program.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string pid = std::to_string((long)gone);
  ASSERT_EQ(login(), 0);
  import("named", "named.txt", "named.txt");
  tag_t deleted = import("deleted", "deleted.txt", "deleted.txt");
  import("stays", "stays.txt", "stays.txt");
  ASSERT_EQ(POM_delete_instances(1, &deleted), 0);
  ITK_exit_module(TRUE);
  ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
  // The store is sound at this point, so the damage reported after the rename comes from the
  // rename alone.
  EXPECT_EQ(VELMORA_check_store(), 0);
  // Rebuilds the state after a commit but before the file got its stored name: the object is in
  // the store, the file only under its import name.
  ASSERT_EQ(rename((volume + "/named.txt").c_str(), (volume + "/.~import." + pid + ".named.txt").c_str()), 0);
  EXPECT_EQ(VELMORA_check_store(), VM_store_damaged);
  VELMORA_close_store();
  // The object of deleted.txt is already gone from the store. Putting back the file and a second
  // link under the remove name rebuilds a committed deletion that had not yet reached the volume.
  write_file(volume + "/deleted.txt", "deleted");
  ASSERT_EQ(link((volume + "/deleted.txt").c_str(), (volume + "/.~remove." + pid + ".deleted.txt").c_str()), 0);
  // The same link for a file whose object still exists, which stands for a deletion that was never
  // committed. Only the link may go.
  ASSERT_EQ(link((volume + "/stays.txt").c_str(), (volume + "/.~remove." + pid + ".stays.txt").c_str()), 0);

  ASSERT_EQ(login(), 0);
  // Five names lie in the volume before this login: the import name, and a stored and a remove
  // name each for deleted and stays. named.txt is restored, both names of deleted.txt go, and
  // stays.txt loses its extra link.
  EXPECT_EQ(volume_names(), (std::set<std::string>{"named.txt", "stays.txt"}));
  EXPECT_EQ(read_file(volume + "/named.txt"), "named");
  EXPECT_EQ(read_file(volume + "/stays.txt"), "stays");
  ITK_exit_module(TRUE);
  ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
  EXPECT_EQ(VELMORA_check_store(), 0);
  VELMORA_close_store();
}

// Uses StoreFixture itself, whose set-up here adds no volume, so the source is readable and the
// name valid, but there is no place for the copy.
TEST_F(StoreFixture, ImportWithoutAVolumeIsRefused) {
  ASSERT_EQ(login(), 0);
  std::string source = dir.file("a.txt");
  write_file(source, "a");
  tag_t file = NULLTAG;
  IMF_file_t descriptor = nullptr;
  EXPECT_EQ(IMF_import_file(source.c_str(), "a.txt", IMF_file_kind_text, &file, &descriptor),
            VM_no_volume);
}

TEST(UserExits, NewFileNamesArePlainUniqueAndBounded) {
  // prefix and suffix are the fixed ends of the expected name; the part between them varies from
  // call to call. In "../../etc" each of the six dots and slashes becomes an underscore, giving
  // "______etc". With all parts empty the name starts with "file_".
  struct Case {
    const char *dataset, *ref, *ext, *prefix, *suffix;
  } cases[] = {
      {"Notes", "TextData", "txt", "Notes_TextData_", ".txt"},
      {"My drawing 1", "BinaryData", "step", "My_drawing_1_BinaryData_", ".step"},
      {"../../etc", "a/b\\c", "old\\README", "______etc_a_b_c_", ".old_README"},
      {"", "", "", "file_", ""},
  };
  for (const Case &c : cases) {
    // Two calls with equal arguments, whose results must still differ.
    char *first = USER_new_file_name(c.dataset, c.ref, c.ext, 1);
    char *second = USER_new_file_name(c.dataset, c.ref, c.ext, 1);
    std::string name = first;
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << name;
    // The last place of the suffix must be exactly its length before the end. For an empty suffix
    // both sides equal the size of the name.
    EXPECT_EQ(name.size() - std::strlen(c.suffix), name.rfind(c.suffix)) << name;
    EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << name;
    EXPECT_EQ(name.find(".."), std::string::npos) << name;
    EXPECT_STRNE(first, second);
    MEM_free(first);
    MEM_free(second);
  }
  std::string long_text(300, 'x');
  // The three parts come to 900 characters, so the name has to be cut to stay within 128.
  char *name = USER_new_file_name(long_text.c_str(), long_text.c_str(), long_text.c_str(), 1);
  EXPECT_LE(std::strlen(name), 128u);
  MEM_free(name);
}

/* Every version of a series answers the current one at index 0 and the
** older ones from the newest down; past the oldest is refused. */
TEST_F(VolumeStore, EveryVersionAnswersItsSeries) {
  ASSERT_EQ(login(), 0);
  tag_t dataset = make_dataset("TextDoc", "Series"), version = NULLTAG;
  ASSERT_EQ(AE_ask_dataset_at(dataset, 0, &version), 0);
  EXPECT_EQ(version, dataset); /* never saved as a new version: its own series */
  EXPECT_EQ(AE_ask_dataset_at(dataset, 1, &version), VM_index_out_of_range);
  EXPECT_EQ(version, NULLTAG);
  // Two saves under the lock without any change, each of which adds a version.
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(AOM_refresh(dataset, TRUE), 0);
    ASSERT_EQ(AOM_save(dataset), 0);
    ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
  }
  std::vector<tag_t> all = datasets_named("Series"); /* creation order: current, first, second */
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], dataset);
  // The question is put to older versions as well as to the current one, and the answers must not
  // depend on which member is asked.
  for (tag_t member : all) {
    ASSERT_EQ(AE_ask_dataset_at(member, 0, &version), 0);
    EXPECT_EQ(version, dataset);
    ASSERT_EQ(AE_ask_dataset_at(member, 1, &version), 0);
    EXPECT_EQ(version, all[2]); /* the newest older version */
    ASSERT_EQ(AE_ask_dataset_at(member, 2, &version), 0);
    EXPECT_EQ(version, all[1]);
  }
  // The series has three members, so 3 is the first index past the end. A negative index gets a
  // different code, as it can be valid for no series.
  EXPECT_EQ(AE_ask_dataset_at(dataset, 3, &version), VM_index_out_of_range);
  EXPECT_EQ(AE_ask_dataset_at(dataset, -1, &version), VM_invalid_argument);
  // An item has a valid tag but no series of versions, so the call must fail rather than answer
  // with the item itself.
  tag_t not_a_dataset = qor_test::saved_item("S-1");
  EXPECT_NE(AE_ask_dataset_at(not_a_dataset, 0, &version), 0);
}
