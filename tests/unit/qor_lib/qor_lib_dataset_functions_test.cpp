/* Dataset functions: dataset types, creation, new versions, reference
** formats, named references found, added and removed, and file import. */
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "qor_lib_dataset_functions.h"
#include "qor_trace.h"
#include "velmora_fixture.h"

using qor_test::read_file;
using qor_test::StoreFixture;
using qor_test::write_file;

namespace {

/* Dataset types beside the default ones: a tool with two formats, one with
** none, and references whose formats are not TEXT or BINARY. */
const char kExtraTypes[] =
    "object DatasetTool | name=MultiTool | output_formats=[PDF,TXT]\n"
    "object DatasetTool | name=EmptyTool\n"
    "object DatasetType | name=MultiDoc | kind=dataset | storage_class=Dataset | "
    "default_tool=@DatasetTool:name=MultiTool | ref_names=[LowText,Native] | ref_templates=[*,*] | "
    "ref_formats=[text,NATIVE]\n"
    "object DatasetType | name=EmptyDoc | kind=dataset | storage_class=Dataset | "
    "default_tool=@DatasetTool:name=EmptyTool\n";

/* A store with one volume, the extra dataset types, and alice logged in. */
class DatasetStore : public StoreFixture {
 protected:
  std::string volume;

  void SetUp() override {
    StoreFixture::SetUp();
    volume = dir.file("volume");
    ASSERT_EQ(mkdir(volume.c_str(), 0755), 0);
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_add_volume("main", volume.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text(kExtraTypes), 0);
    VELMORA_close_store();
    ASSERT_EQ(login(), 0);
  }

  /* A request for a dataset of the type, its type looked up. */
  QOR_DS_dataset_data_t request(const char *type, const char *name) {
    QOR_DS_dataset_data_t data = {};
    std::snprintf(data.DatasetType, sizeof data.DatasetType, "%s", type);
    std::snprintf(data.DatasetName, sizeof data.DatasetName, "%s", name);
    std::snprintf(data.DatasetDesc, sizeof data.DatasetDesc, "%s", "description");
    std::snprintf(data.DatasetID, sizeof data.DatasetID, "%s", "DS-1");
    std::snprintf(data.DatasetRev, sizeof data.DatasetRev, "%s", "A");
    EXPECT_EQ(QOR_DS_find_datasettype(&data), 0);
    return data;
  }

  /* A created, saved dataset of the type. */
  tag_t make_dataset(const char *type, const char *name) {
    QOR_DS_dataset_data_t data = request(type, name);
    EXPECT_EQ(QOR_DS_create_dataset(&data), 0);
    return data.DSTag;
  }

  /* The file at the path (made with the text) imported for the reference. */
  tag_t import(const char *type, const char *ref_name, const std::string &path,
               const std::string &text = "x") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, text);
    QOR_DS_dataset_data_t data = request(type, "Imported");
    std::snprintf(data.FileRefName, sizeof data.FileRefName, "%s", ref_name);
    std::snprintf(data.FileName, sizeof data.FileName, "%s", path.c_str());
    EXPECT_EQ(QOR_DS_import_file(&data), 0) << path;
    return data.FileTag;
  }

  /* The names of the files in the volume. */
  std::vector<std::string> volume_files() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(volume))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

bool is_locked(tag_t object) {
  int lock = -1;
  EXPECT_EQ(POM_ask_instance_lock(object, &lock), 0);
  return lock == POM_modify_lock;
}

/* The dataset's referenced objects in stored order. */
std::vector<tag_t> references(tag_t dataset) {
  int n = 0;
  EXPECT_EQ(AE_ask_dataset_ref_count(dataset, &n), 0);
  std::vector<tag_t> out;
  for (int i = 0; i < n; i++) {
    char name[AE_reference_size_c + 1];
    int type = 0;
    tag_t object = NULLTAG;
    EXPECT_EQ(AE_find_dataset_named_ref(dataset, i, name, &type, &object), 0);
    out.push_back(object);
  }
  return out;
}

/* The stored datasets of that name, every version included. */
size_t versions_named(const char *name) {
  tag_t class_id = NULLTAG, attr = NULLTAG, enquiry = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class("Dataset", &class_id), 0);
  EXPECT_EQ(POM_attr_id_of_attr("object_name", "Dataset", &attr), 0);
  char *value = const_cast<char *>(name);
  EXPECT_EQ(POM_create_enquiry_on_string(class_id, attr, POM_is_equal_to, &value, &enquiry), 0);
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
  MEM_free(found);
  POM_delete_enquiries(1, &enquiry);
  return (size_t)n;
}

}  // namespace

TEST_F(DatasetStore, DatasetTypeGivesToolAndFirstFormatAndAnUnknownTypeIsNamedOnTheStack) {
  QOR_DS_dataset_data_t data = request("TextDoc", "n");
  EXPECT_NE(data.DSTypeTag, NULLTAG);
  EXPECT_NE(data.DSToolTag, NULLTAG);
  EXPECT_STREQ(data.ToolFormat, "TEXT");
  data = request("MultiDoc", "n");
  EXPECT_STREQ(data.ToolFormat, "PDF");
  std::snprintf(data.ToolFormat, sizeof data.ToolFormat, "%s", "OLD");
  std::snprintf(data.DatasetType, sizeof data.DatasetType, "%s", "EmptyDoc");
  ASSERT_EQ(QOR_DS_find_datasettype(&data), 0);
  EXPECT_STREQ(data.ToolFormat, ""); /* a tool without formats */

  EMH_clear_errors();
  tag_t tool = data.DSToolTag;
  std::snprintf(data.ToolFormat, sizeof data.ToolFormat, "%s", "KEEP");
  std::snprintf(data.DatasetType, sizeof data.DatasetType, "%s", "NoSuchType");
  EXPECT_EQ(QOR_DS_find_datasettype(&data), AE_unknown_datasettype);
  EXPECT_EQ(giLastRetCode, AE_unknown_datasettype);
  EXPECT_EQ(data.DSTypeTag, NULLTAG);
  EXPECT_EQ(data.DSToolTag, tool);
  EXPECT_STREQ(data.ToolFormat, "KEEP");
  int n_errors = 0, *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  ASSERT_EQ(EMH_ask_errors(&n_errors, &severities, &codes, &texts), 0);
  ASSERT_EQ(n_errors, 1);
  EXPECT_EQ(severities[0], EMH_severity_error);
  EXPECT_EQ(codes[0], AE_unknown_datasettype);
  EXPECT_NE(std::strstr(texts[0], "NoSuchType"), nullptr) << texts[0];
}

TEST_F(DatasetStore, ReferenceFormatsGiveTheStorageKind) {
  struct Case {
    const char *type, *ref;
    int status, file_type;
  } cases[] = {
      {"TextDoc", "TextData", 0, 4096}, {"BinaryDoc", "BinaryData", 0, 8192},
      {"TextDoc", "FormData", 0, 0},    {"MultiDoc", "LowText", 0, 0},
      {"MultiDoc", "Native", 0, 0},     {"TextDoc", "BinaryData", -1, 77},
  };
  for (const Case &c : cases) {
    QOR_DS_dataset_data_t data = request(c.type, "n");
    std::snprintf(data.FileRefName, sizeof data.FileRefName, "%s", c.ref);
    data.FileType = 77;
    EXPECT_EQ(QOR_DS_get_ref_format(&data), c.status) << c.type << "/" << c.ref;
    EXPECT_EQ(data.FileType, c.file_type) << c.type << "/" << c.ref;
    EXPECT_EQ(giLastRetCode, 0);
  }
}

TEST_F(DatasetStore, DatasetIsCreatedWithToolAndFormatAndAFailedStepKeepsItsTag) {
  QOR_DS_dataset_data_t data = request("BinaryDoc", "Drawing");
  ASSERT_EQ(QOR_DS_create_dataset(&data), 0);
  EXPECT_EQ(data.DSCreated, 1);
  tag_t dataset = data.DSTag;
  new_session();
  char *text = nullptr;
  ASSERT_EQ(AOM_ask_value_string(dataset, "dataset_id", &text), 0);
  EXPECT_STREQ(text, "DS-1");
  MEM_free(text);
  ASSERT_EQ(AOM_ask_value_string(dataset, "format_used", &text), 0);
  EXPECT_STREQ(text, "BINARY");
  MEM_free(text);
  tag_t tool = NULLTAG;
  ASSERT_EQ(AOM_ask_value_tag(dataset, "tool_used", &tool), 0);
  EXPECT_EQ(tool, data.DSToolTag);

  /* The tool step fails: the dataset exists unsaved, no later step runs. */
  QOR_DS_dataset_data_t failing = request("BinaryDoc", "Broken");
  failing.DSToolTag = failing.DSTypeTag;
  EXPECT_EQ(QOR_DS_create_dataset(&failing), VM_wrong_class);
  EXPECT_NE(failing.DSTag, NULLTAG);
  EXPECT_EQ(failing.DSCreated, 1);
  EXPECT_EQ(versions_named("Broken"), 0u);
}

TEST_F(DatasetStore, ReviseMakesTheNextVersionUnderTheLockAndReleasesIt) {
  tag_t dataset = make_dataset("TextDoc", "Sheet");
  ASSERT_EQ(AOM_refresh(dataset, FALSE), 0);
  tag_t revised = NULLTAG;
  ASSERT_EQ(QOR_DS_revise_dataset(dataset, &revised), 0);
  EXPECT_EQ(revised, dataset);
  EXPECT_FALSE(is_locked(dataset));
  ASSERT_EQ(QOR_DS_revise_dataset(dataset, &revised), 0);
  new_session();
  EXPECT_EQ(versions_named("Sheet"), 3u);

  /* Another user's dataset cannot be locked: no version, out tag unchanged. */
  new_session("admin");
  tag_t foreign = make_dataset("TextDoc", "Foreign");
  new_session();
  revised = 5;
  EXPECT_EQ(QOR_DS_revise_dataset(foreign, &revised), VM_no_privilege);
  EXPECT_EQ(revised, 5);
  EXPECT_EQ(versions_named("Foreign"), 1u);
}

TEST_F(DatasetStore, ImportedFilesGetDistinctPlainNamesInsideTheVolume) {
  std::string readme = dir.file("in.old/README");
  tag_t first = import("TextDoc", "TextData", readme, "first");
  tag_t second = import("TextDoc", "TextData", readme, "second");
  ASSERT_NE(first, NULLTAG);
  ASSERT_NE(second, NULLTAG);
  EXPECT_NE(first, second);
  std::vector<std::string> names = volume_files();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  for (const std::string &name : names) {
    /* The "." of the folder is no extension: the default one is used. */
    EXPECT_EQ(name.substr(name.size() - 4), ".txt") << name;
    EXPECT_EQ(name.rfind("Imported_TextData_", 0), 0u) << name;
  }
  std::set<std::string> contents = {read_file(volume + "/" + names[0]),
                                    read_file(volume + "/" + names[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"first", "second"}));
  char original[IMF_filename_size_c + 1];
  ASSERT_EQ(IMF_ask_original_file_name(first, original), 0);
  EXPECT_STREQ(original, "README");
  EXPECT_FALSE(is_locked(first));

  /* A file with an extension, and an extension given for files without. */
  QOR_DS_dataset_data_t data = request("BinaryDoc", "Part");
  write_file(dir.file("part.step"), "solid");
  write_file(dir.file("NOTES"), "notes");
  std::snprintf(data.FileRefName, sizeof data.FileRefName, "%s", "BinaryData");
  std::snprintf(data.FileName, sizeof data.FileName, "%s", dir.file("part.step").c_str());
  ASSERT_EQ(QOR_DS_import_file(&data), 0);
  EXPECT_EQ(data.FileType, 8192);
  std::snprintf(data.FileName, sizeof data.FileName, "%s", dir.file("NOTES").c_str());
  std::snprintf(data.FileExt, sizeof data.FileExt, "%s", ".log");
  ASSERT_EQ(QOR_DS_import_file(&data), 0);
  int step = 0, log = 0;
  for (const std::string &name : volume_files()) {
    step += name.size() > 5 && name.substr(name.size() - 5) == ".step";
    log += name.size() > 4 && name.substr(name.size() - 4) == ".log";
  }
  EXPECT_EQ(step, 1);
  EXPECT_EQ(log, 1);
}

/* An import whose file object cannot be saved fails and leaves neither the
** object nor a file in the volume. */
TEST_F(DatasetStore, AFailedImportLeavesNothingBehind) {
  write_file(dir.file("sheet.txt"), "sheet");
  QOR_DS_dataset_data_t data = request("TextDoc", "Sheet");
  std::snprintf(data.FileRefName, sizeof data.FileRefName, "%s", "TextData");
  std::snprintf(data.FileName, sizeof data.FileName, "%s", dir.file("sheet.txt").c_str());
  {
    qor_test::RefusedInserts refused(store_path);
    EXPECT_NE(QOR_DS_import_file(&data), 0);
  }
  EXPECT_EQ(data.FileTag, NULLTAG);
  EXPECT_TRUE(volume_files().empty());
}

TEST_F(DatasetStore, NamesAndPathsWithDotsCannotPlaceAFileOutsideTheVolume) {
  std::string source = dir.file("sub/..weird..name");
  std::filesystem::create_directories(dir.file("sub"));
  write_file(source, "data");
  QOR_DS_dataset_data_t data = request("TextDoc", "../../outside");
  std::snprintf(data.FileRefName, sizeof data.FileRefName, "%s", "TextData");
  std::snprintf(data.FileName, sizeof data.FileName, "%s",
                dir.file("sub/../sub/..weird..name").c_str());
  ASSERT_EQ(QOR_DS_import_file(&data), 0);
  std::vector<std::string> names = volume_files();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].find_first_of("/\\"), std::string::npos);
  EXPECT_EQ(names[0].find(".."), std::string::npos) << names[0];
  EXPECT_EQ(read_file(volume + "/" + names[0]), "data");
  /* Nothing new beside the volume or above the test folder. */
  for (const auto &entry : std::filesystem::directory_iterator(dir.path))
    EXPECT_TRUE(entry.path().filename() == "volume" || entry.path().filename() == "sub" ||
                entry.path().filename().string().rfind("store.db", 0) == 0)
        << entry.path();

  /* A reference name the type does not define: -1 before any import. */
  std::snprintf(data.FileRefName, sizeof data.FileRefName, "%s", "NoSuchRef");
  data.FileTag = NULLTAG;
  EXPECT_EQ(QOR_DS_import_file(&data), -1);
  EXPECT_EQ(data.FileTag, NULLTAG);
  EXPECT_EQ(volume_files().size(), 1u);
}

namespace {

/* A dataset with references at indexes 0 to 3: TextData to a file imported
** as drawing.txt, TextData to other.txt, FormData to a form of type
** "Sketch", TextData to another file imported as drawing.txt. */
class ReferenceStore : public DatasetStore {
 protected:
  tag_t dataset = NULLTAG, drawing = NULLTAG, other = NULLTAG, form = NULLTAG,
        drawing_too = NULLTAG;

  void SetUp() override {
    DatasetStore::SetUp();
    dataset = make_dataset("TextDoc", "Notes");
    drawing = import("TextDoc", "TextData", dir.file("a/drawing.txt"));
    other = import("TextDoc", "TextData", dir.file("a/other.txt"));
    drawing_too = import("TextDoc", "TextData", dir.file("b/drawing.txt"));
    tag_t form_class = NULLTAG, name = NULLTAG, type = NULLTAG;
    ASSERT_EQ(POM_class_id_of_class("Form", &form_class), 0);
    ASSERT_EQ(POM_attr_id_of_attr("object_name", "Form", &name), 0);
    ASSERT_EQ(POM_attr_id_of_attr("object_type", "Form", &type), 0);
    ASSERT_EQ(POM_create_instance(form_class, &form), 0);
    ASSERT_EQ(POM_set_attr_string(1, &form, name, "sketch"), 0);
    ASSERT_EQ(POM_set_attr_string(1, &form, type, "Sketch"), 0);
    ASSERT_EQ(AOM_save(form), 0);
    ASSERT_EQ(QOR_DS_add_ref(dataset, "TextData", drawing), 0);
    ASSERT_EQ(QOR_DS_add_ref(dataset, "TextData", other), 0);
    ASSERT_EQ(QOR_DS_add_ref(dataset, "FormData", form), 0);
    ASSERT_EQ(QOR_DS_add_ref(dataset, "TextData", drawing_too), 0);
    EXPECT_FALSE(is_locked(dataset));
  }

  std::vector<tag_t> find(const char *name, const char *kind, const char *info, int status) {
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(QOR_DS_find_refs(dataset, name, kind, info, &n, &found), status)
        << (name ? name : "NULL") << "/" << (kind ? kind : "NULL") << "/" << (info ? info : "NULL");
    std::vector<tag_t> out(found, found + n);
    MEM_free(found);
    return out;
  }
};

}  // namespace

TEST_F(ReferenceStore, ReferencesAreFoundByNameFileNameAndObjectType) {
  using Tags = std::vector<tag_t>;
  EXPECT_EQ(find("TextData", "FILE", "drawing.txt", 0), (Tags{drawing, drawing_too}));
  EXPECT_EQ(find("TextData", "FILE", "C:\\data\\drawing.txt", -1),
            Tags{}); /* the whole path is compared */
  EXPECT_EQ(find("TextData", nullptr, "ignored", 0), (Tags{drawing, other, drawing_too}));
  EXPECT_EQ(find("TextData", "FILE", "", 0), (Tags{drawing, other, drawing_too}));
  EXPECT_EQ(find("FormData", "OBJECT", "Sketch", 0), (Tags{form}));
  EXPECT_EQ(find("FormData", "OBJECT", "sketch", -1), Tags{});
  EXPECT_EQ(find("TextData", "OTHER", "drawing.txt", -1), Tags{});
  EXPECT_EQ(find("FormData", "OTHER", "", 0), (Tags{form}));
  EXPECT_EQ(find("", "", "", -1), Tags{});
  EXPECT_EQ(giLastRetCode, -1);
  /* A form has no imported file name: the query's failure ends the call. */
  EXPECT_EQ(find("FormData", "FILE", "x", VM_wrong_class), Tags{});

  /* The found list is appended to, never cleared. */
  int n = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(QOR_DS_find_refs(dataset, "TextData", "FILE", "other.txt", &n, &found), 0);
  ASSERT_EQ(QOR_DS_find_refs(dataset, "FormData", "", "", &n, &found), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(found[0], other);
  EXPECT_EQ(found[1], form);
  MEM_free(found);
}

TEST_F(ReferenceStore, ReferencesAreRemovedByFileNameWithoutItsPathAndTheLockIsAlwaysReleased) {
  int removed = -1;
  tag_t matched = 5;
  ASSERT_EQ(QOR_DS_remove_refs(dataset, "TextData", "FILE", "C:\\data\\drawing.txt", 0, &removed,
                               &matched),
            0);
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(matched, drawing); /* the match with the lowest index */
  EXPECT_FALSE(is_locked(dataset));
  new_session();
  EXPECT_EQ(references(dataset), (std::vector<tag_t>{other, form}));

  /* A forward slash does not cut: nothing matches, nothing is removed. */
  EXPECT_EQ(
      QOR_DS_remove_refs(dataset, "TextData", "FILE", "C:/data/other.txt", 0, &removed, &matched),
      -1);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(matched, NULLTAG);
  EXPECT_EQ(giLastRetCode, -1);
  EXPECT_FALSE(is_locked(dataset));

  /* An info ending with a backslash is cut to nothing: every reference of
  ** the name, taken by the empty selection. */
  ASSERT_EQ(QOR_DS_remove_refs(dataset, "TextData", "FILE", "C:\\data\\", 0, &removed, &matched),
            0);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(matched, NULLTAG);
  EXPECT_FALSE(is_locked(dataset));
  EXPECT_EQ(references(dataset), (std::vector<tag_t>{form}));

  /* By object type; then a dataset without references. */
  ASSERT_EQ(QOR_DS_remove_refs(dataset, "FormData", "OBJECT", "Sketch", 0, &removed, &matched), 0);
  EXPECT_EQ(matched, form);
  EXPECT_EQ(QOR_DS_remove_refs(dataset, "", "", "", 0, &removed, &matched), -1);
  EXPECT_EQ(removed, 0);
  EXPECT_FALSE(is_locked(dataset));
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(QOR_DS_find_refs(dataset, "FormData", "", "", &n, &found), -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(found, nullptr);
}

TEST_F(ReferenceStore, RemovalWithDeleteDeletesEachObjectAndReportsAnObjectStillReferenced) {
  /* The other file is referenced by a second dataset too. */
  tag_t second = make_dataset("TextDoc", "Second");
  ASSERT_EQ(QOR_DS_add_ref(second, "TextData", other), 0);

  int removed = 0;
  tag_t matched = NULLTAG;
  EXPECT_EQ(QOR_DS_remove_refs(dataset, "TextData", "", "", 1, &removed, &matched), 0);
  EXPECT_EQ(removed, 3);
  EXPECT_FALSE(is_locked(dataset));
  logical valid = TRUE;
  ASSERT_EQ(POM_is_tag_valid(drawing, &valid), 0);
  EXPECT_FALSE(valid);
  ASSERT_EQ(POM_is_tag_valid(drawing_too, &valid), 0);
  EXPECT_FALSE(valid);
  ASSERT_EQ(POM_is_tag_valid(other, &valid), 0);
  EXPECT_TRUE(valid); /* its delete failed at index 1 and was overwritten by later steps */
  EXPECT_EQ(volume_files().size(), 1u); /* the deleted files left the volume */

  /* The object of the reference visited last (index 0) cannot be deleted:
  ** its code is the result, the removal stays saved and the dataset is
  ** released. */
  ASSERT_EQ(QOR_DS_remove_refs(dataset, "FormData", "", "", 0, &removed, &matched), 0);
  ASSERT_EQ(QOR_DS_add_ref(dataset, "TextData", other), 0);
  EMH_clear_errors();
  EXPECT_EQ(QOR_DS_remove_refs(dataset, "TextData", "", "", 1, &removed, &matched),
            POM_inst_referenced);
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(is_locked(dataset));
  new_session();
  EXPECT_TRUE(references(dataset).empty());
  EXPECT_EQ(references(second), (std::vector<tag_t>{other}));
}

TEST_F(ReferenceStore, AFailedAddReleasesTheDatasetWithoutTheReference) {
  std::string long_name(AE_reference_size_c + 1, 'R');
  EXPECT_EQ(QOR_DS_add_ref(dataset, long_name.c_str(), form), VM_value_too_long);
  EXPECT_FALSE(is_locked(dataset));
  new_session();
  EXPECT_EQ(references(dataset).size(), 4u);
}
