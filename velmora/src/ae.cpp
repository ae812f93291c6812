/*
** AE_: datasets over the store.
**
** Dataset types are business types of the class DatasetType, tools are
** DatasetTool objects. A dataset keeps its named references in three
** parallel lists (ref_names, ref_types, ref_objects), in the order they were
** added. The versions of a dataset form a series, a DatasetAnchor whose
** "versions" list holds the current version first, then the older ones from
** the newest down. A dataset's first save makes its series, which then
** holds it alone.
*/
#include "velmora/ae.h"

#include <map>
#include <string>
#include <vector>

#include "ae_internal.h"
#include "imf_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* Fails unless the tag is an object of the class: VM_invalid_tag for no
** object, VM_wrong_class for an object of another class. */
static int need_object_of(tag_t object, const char *class_name) {
  // Returns 0 or a status that already went through store_fail, so callers hand it on as it is.
  if (object_is_a(object, class_name)) return 0;
  return store_fail(store_tag_exists(object) ? VM_wrong_class : VM_invalid_tag);
}

/* The values of a list attribute, as texts or as numbers. */
static std::vector<std::string> text_list(tag_t object, const char *attr_name) {
  StoreValues values;
  std::vector<std::string> out;
  // A failed read gives an empty list and no status. Callers that must report the failure read
  // with store_get_by_name themselves.
  if (store_get_by_name(object, attr_name, &values) != 0) return out;
  // A null entry becomes an empty text instead of being skipped, because callers match parallel
  // lists by position.
  for (const StoreValue &value : values) out.push_back(value.is_null ? "" : value.text);
  return out;
}

// Same rules as text_list: empty on a failed read, and 0 in the place of a null entry so that
// positions hold.
static std::vector<int64_t> number_list(tag_t object, const char *attr_name) {
  StoreValues values;
  std::vector<int64_t> out;
  if (store_get_by_name(object, attr_name, &values) != 0) return out;
  for (const StoreValue &value : values) out.push_back(value.is_null ? 0 : value.number);
  return out;
}

/* Sets one attribute of a new or locked object by name. */
static int set_by_name(tag_t object, const char *attr_name, const StoreValues &values) {
  tag_t class_id = NULLTAG;
  // The attribute is looked up on the object's own class, so the same call also serves subclasses
  // of Dataset. The status comes back raw; the AE_ callers pass it through store_fail.
  if (int status = store_class_of(object, &class_id)) return status;
  tag_t attr_id = store_find_attr(class_id, attr_name);
  if (attr_id == NULLTAG) return VM_no_such_attribute;
  return store_set(object, attr_id, values);
}

/* ---------- types and tools ---------- */

int AE_find_datasettype(const char *name, tag_t *ds_type) {
  // Out values are cleared before the first check, so a call that fails early still leaves NULLTAG
  // behind.
  if (ds_type) *ds_type = NULLTAG;
  if (int status = need_store()) return status;
  if (name == nullptr || ds_type == nullptr) return store_fail(VM_invalid_argument);
  tag_t type = NULLTAG;
  if (int status = find_business_type(name, &type)) return store_fail(status);
  // A business type of another class is no error: the call returns 0 and leaves NULLTAG, so
  // callers have to test the tag as well as the status.
  if (object_is_a(type, "DatasetType")) *ds_type = type;
  return 0;
}

int AE_ask_datasettype_def_tool(tag_t ds_type, tag_t *tool) {
  if (tool) *tool = NULLTAG;
  if (int status = need_store()) return status;
  if (tool == nullptr) return store_fail(VM_invalid_argument);
  // Once this check has passed the call returns 0; whether the type has a default tool shows only
  // in the tag.
  if (int status = need_object_of(ds_type, "DatasetType")) return status;
  *tool = tag_attr(ds_type, "default_tool");
  return 0;
}

int AE_ask_tool_output_formats(tag_t tool, int *n, char ***formats) {
  if (n) *n = 0;
  if (formats) *formats = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || formats == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_object_of(tool, "DatasetTool")) return status;
  // text_list hides a failed read, so such a tool answers with 0 formats and status 0.
  std::vector<std::string> list = text_list(tool, "output_formats");
  *n = (int)list.size();
  *formats = mem_text_array(list);
  return 0;
}

int AE_ask_datasettype_file_refs(tag_t ds_type, const char *ref_name, int *n, char ***templates, char ***formats) {
  if (n) *n = 0;
  if (templates) *templates = nullptr;
  if (formats) *formats = nullptr;
  if (int status = need_store()) return status;
  if (ref_name == nullptr || n == nullptr || templates == nullptr || formats == nullptr)
    return store_fail(VM_invalid_argument);
  if (int status = need_object_of(ds_type, "DatasetType")) return status;
  // The three lists are parallel: entry i of each describes one reference of the type. A name may
  // occur more than once, and each occurrence yields one template and format pair. With ref_names
  // {A, B, A}, asking for A takes positions 0 and 2 and gives n = 2.
  std::vector<std::string> names = text_list(ds_type, "ref_names");
  std::vector<std::string> all_templates = text_list(ds_type, "ref_templates");
  std::vector<std::string> all_formats = text_list(ds_type, "ref_formats");
  std::vector<std::string> found_templates, found_formats;
  for (size_t i = 0; i < names.size(); i++) {
    if (names[i] != ref_name) continue;
    // A template or format list shorter than the names is filled up with empty texts, so both
    // results have exactly n entries.
    found_templates.push_back(i < all_templates.size() ? all_templates[i] : "");
    found_formats.push_back(i < all_formats.size() ? all_formats[i] : "");
  }
  *n = (int)found_formats.size();
  *templates = mem_text_array(found_templates);
  *formats = mem_text_array(found_formats);
  return 0;
}

/* ---------- datasets ---------- */

int AE_create_dataset_with_id(tag_t ds_type, const char *name, const char *desc, const char *id, const char *rev,
                              tag_t *dataset) {
  if (dataset) *dataset = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("AE_create_dataset_with_id")) return status;
  if (dataset == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_object_of(ds_type, "DatasetType")) return status;

  /* The type's storage class when it is a dataset class, else Dataset. */
  tag_t dataset_class = class_named("Dataset");
  tag_t storage_class = store_find_class(text_attr(ds_type, "storage_class").c_str());
  // The subclass test matters because the attributes set below, such as dataset_type and
  // dataset_id, are looked up by name on the class chosen here.
  if (storage_class != NULLTAG && store_class_is_a(storage_class, dataset_class)) dataset_class = storage_class;

  tag_t created = NULLTAG;
  // From here on a step runs only while status is 0, so the first failure skips the rest and
  // reaches the single cleanup below.
  int status = store_create_instance(dataset_class, &created);
  // A null name, description, id or revision is stored as an empty text, not refused.
  if (status == 0) status = set_by_name(created, "object_name", {value_of_text(name ? name : "")});
  if (status == 0) status = set_by_name(created, "object_desc", {value_of_text(desc ? desc : "")});
  if (status == 0) status = set_by_name(created, "object_type", {value_of_text(text_attr(ds_type, "name"))});
  if (status == 0) status = set_by_name(created, "dataset_type", {value_of_number(ds_type)});
  if (status == 0) status = set_by_name(created, "dataset_id", {value_of_text(id ? id : "")});
  if (status == 0) status = set_by_name(created, "dataset_rev", {value_of_text(rev ? rev : "")});
  if (status != 0) {
    // The tag is still NULLTAG when the creation itself failed, and then there is nothing to
    // discard. The caller's out value is set only after the cleanup is passed, so it never names a
    // discarded object.
    if (created != NULLTAG) store_unload(created); /* discards the new object */
    return store_fail(status);
  }
  *dataset = created;
  return 0;
}

int AE_set_dataset_tool(tag_t dataset, tag_t tool) {
  if (int status = need_store()) return status;
  if (int status = need_object_of(dataset, "Dataset")) return status;
  if (int status = need_object_of(tool, "DatasetTool")) return status;
  // One attribute changes, so no half-made change is possible and need_writable is not asked
  // first; the status of the store is passed on.
  int status = set_by_name(dataset, "tool_used", {value_of_number(tool)});
  return status == 0 ? 0 : store_fail(status);
}

int AE_set_dataset_format(tag_t dataset, const char *format) {
  if (int status = need_store()) return status;
  if (int status = need_object_of(dataset, "Dataset")) return status;
  // A null format is stored as an empty text, which clears an earlier one.
  int status = set_by_name(dataset, "format_used", {value_of_text(format ? format : "")});
  return status == 0 ? 0 : store_fail(status);
}

int AE_save_myself(tag_t dataset) {
  if (int status = need_store()) return status;
  if (int status = need_object_of(dataset, "Dataset")) return status;
  // An object with an owning_site belongs to another site and is not saved here.
  if (tag_attr(dataset, "owning_site") != NULLTAG) return store_fail(AOM_save_at_other_site);
  // A new dataset is stored together with its series. A stored one is saved in place and gets no
  // new version; AOM_save is the call that goes through ae_save_new_version for a locked dataset.
  int status = ae_is_first_save(dataset) ? ae_save_first_version(dataset, false) : store_save(dataset, false);
  return status == 0 ? 0 : store_fail(status);
}

int AE_ask_dataset_id_rev(tag_t dataset, char **id, char **rev) {
  if (id) *id = nullptr;
  if (rev) *rev = nullptr;
  if (int status = need_store()) return status;
  if (id == nullptr || rev == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_object_of(dataset, "Dataset")) return status;
  *id = mem_text(text_attr(dataset, "dataset_id"));
  *rev = mem_text(text_attr(dataset, "dataset_rev"));
  return 0;
}

/* Fails unless the dataset is new or locked by this session, so that a
** change of its lists is never refused half-way. */
static int need_writable(tag_t dataset) {
  // Callers ask this before they write several attributes in a row. Without it the first write
  // could be the one that reveals the missing lock, or a later one could fail after an earlier one
  // took effect.
  StoreLoadState state = store_load_state(dataset);
  return state.is_new || state.locked ? 0 : store_fail(VM_not_locked);
}

int AE_set_dataset_id_rev(tag_t dataset, const char *id, const char *rev) {
  if (int status = need_store()) return status;
  if (int status = need_object_of(dataset, "Dataset")) return status;
  // Null is refused here, while AE_create_dataset_with_id turns it into an empty text. An empty
  // text passed on purpose is accepted.
  if (id == nullptr || rev == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_writable(dataset)) return status;
  int status = set_by_name(dataset, "dataset_id", {value_of_text(id)});
  if (status == 0) status = set_by_name(dataset, "dataset_rev", {value_of_text(rev)});
  return status == 0 ? 0 : store_fail(status);
}

/* ---------- versions ---------- */

bool ae_is_versioned_save(tag_t object) {
  StoreLoadState state = store_load_state(object);
  // All four conditions count: a new dataset takes the ae_is_first_save path, and one without the
  // lock falls through to the ordinary save in AOM_save.
  return state.loaded && !state.is_new && state.locked && object_is_a(object, "Dataset");
}

/* The version series that holds the dataset; NULLTAG when it has none. */
static int find_anchor(tag_t dataset, tag_t *anchor) {
  *anchor = NULLTAG;
  tag_t anchor_class = class_named("DatasetAnchor");
  StoreCondition holds;
  // The series is found from its own side: the query asks for the anchor whose versions list holds
  // this tag, as the dataset keeps no link to its anchor that this code reads.
  holds.attr = store_find_attr(anchor_class, "versions");
  holds.value = value_of_number(dataset);
  std::vector<tag_t> found;
  int status = store_query(anchor_class, {holds}, 0, 0, &found);
  // No match is a success with NULLTAG. Each caller decides what that means: AE_ask_dataset_anchor
  // fails, AE_ask_dataset_num_revs counts one version, ae_save_new_version makes the series.
  if (status == 0 && !found.empty()) *anchor = found[0];
  return status;
}

int ae_save_new_version(tag_t dataset) {
  // Expects a dataset for which ae_is_versioned_save holds. Each return before tx.commit() leaves
  // the transaction uncommitted, so copy, series and dataset are stored together or not at all.
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  tag_t older = NULLTAG, anchor = NULLTAG;
  // The copy must be made before store_save below, while the store still has the previous state.
  // The copy gets a new tag and becomes the older version; the dataset keeps its tag, so
  // references to it go on meaning the current version.
  if (int status = store_insert_copy(dataset, &older)) return status;
  if (int status = find_anchor(dataset, &anchor)) return status;
  // A stored dataset may have no series yet. It then starts with two versions, the dataset and the
  // copy just made, hence the highest revision 2.
  if (anchor == NULLTAG) {
    tag_t anchor_class = class_named("DatasetAnchor");
    std::map<tag_t, StoreValues> values;
    values[store_find_attr(anchor_class, "versions")] = {value_of_number(dataset), value_of_number(older)};
    values[store_find_attr(anchor_class, "highest_revision")] = {value_of_number(2)};
    if (int status = store_insert_object(anchor_class, values, &anchor)) return status;
  } else {
    StoreValues versions, highest;
    if (int status = store_get_by_name(anchor, "versions", &versions)) return status;
    if (int status = store_get_by_name(anchor, "highest_revision", &highest)) return status;
    // The new copy goes right behind the current version, which keeps the older ones newest first.
    // With dataset 10 and versions {10, 11}, a copy 12 gives {10, 12, 11}, and a highest revision
    // of 2 becomes 3. The list cannot be empty here, since the anchor was found through an entry
    // in it.
    versions.insert(versions.begin() + 1, value_of_number(older));
    // A series without a stored number counts as being at revision 1, so this save makes it 2.
    int64_t number = highest.empty() || highest[0].is_null ? 1 : highest[0].number;
    if (int status = store_put_committed(anchor, "versions", versions)) return status;
    if (int status = store_put_committed(anchor, "highest_revision", {value_of_number(number + 1)})) return status;
  }
  /* Last, so that a failure before leaves the loaded dataset as it was. */
  if (int status = store_save(dataset, false)) return status;
  return tx.commit();
}

bool ae_is_first_save(tag_t object) {
  StoreLoadState state = store_load_state(object);
  // Differs from ae_is_versioned_save in is_new, so at most one of the two holds for an object.
  return state.loaded && state.is_new && object_is_a(object, "Dataset");
}

int ae_save_first_version(tag_t dataset, bool discard) {
  StoreTransaction tx;
  if (!tx.ok()) return VM_store_error;
  tag_t anchor_class = class_named("DatasetAnchor"), anchor = NULLTAG;
  std::map<tag_t, StoreValues> values;
  // The series refers to the dataset by its tag, which exists since the dataset was created,
  // although the dataset itself is stored only by the store_save below. The shared transaction
  // keeps a series from being committed without its dataset.
  values[store_find_attr(anchor_class, "versions")] = {value_of_number(dataset)};
  values[store_find_attr(anchor_class, "highest_revision")] = {value_of_number(1)};
  if (int status = store_insert_object(anchor_class, values, &anchor)) return status;
  // The discard flag is only handed through to store_save; both AE_save_myself and AOM_save pass
  // false.
  if (int status = store_save(dataset, discard)) return status;
  return tx.commit();
}

int ae_series_deleted_with(const std::vector<tag_t> &objects, std::vector<tag_t> *series) {
  series->clear();
  for (tag_t object : objects) {
    // New datasets are skipped because their series is written only by their first save.
    if (!object_is_a(object, "Dataset") || store_load_state(object).is_new) continue;
    tag_t anchor = NULLTAG;
    if (int status = find_anchor(object, &anchor)) return status;
    // Here known means nothing to do: either the dataset has no series, or the loop below finds
    // that the series was already taken through another of its versions.
    bool known = anchor == NULLTAG;
    for (tag_t taken : *series) known = known || taken == anchor;
    if (known) continue;
    StoreValues versions;
    if (int status = store_get_by_name(anchor, "versions", &versions)) return status;
    // One version outside the given objects is enough to keep the series. For versions {10, 11},
    // deleting {10} adds nothing, while {10, 11} adds the anchor once, at 10, and skips it at 11.
    bool all_going = true;
    for (const StoreValue &version : versions) {
      bool going = false;
      for (tag_t other : objects) going = going || (int64_t)other == version.number;
      all_going = all_going && going;
    }
    if (all_going) series->push_back(anchor);
  }
  return 0;
}

int AE_ask_dataset_anchor(tag_t dataset, tag_t *anchor) {
  if (anchor) *anchor = NULLTAG;
  if (int status = need_store()) return status;
  if (anchor == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_object_of(dataset, "Dataset")) return status;
  if (int status = find_anchor(dataset, anchor)) return store_fail(status);
  // A missing series is an error here, so a dataset that was never saved fails with
  // AE_no_version_series.
  return *anchor != NULLTAG ? 0 : store_fail(AE_no_version_series);
}

/* The series' versions, the current one first. */
static int series_versions(tag_t anchor, StoreValues *versions) {
  // Both failures have already passed through store_fail, so callers return this status unchanged.
  if (int status = need_object_of(anchor, "DatasetAnchor")) return status;
  int status = store_get_by_name(anchor, "versions", versions);
  return status == 0 ? 0 : store_fail(status);
}

int AE_ask_anchor_rev_index(tag_t anchor, tag_t dataset, int *index) {
  // 0 is also the index of the current version, so callers must look at the status before they use
  // the index.
  if (index) *index = 0;
  if (int status = need_store()) return status;
  if (index == nullptr) return store_fail(VM_invalid_argument);
  StoreValues versions;
  if (int status = series_versions(anchor, &versions)) return status;
  for (size_t i = 0; i < versions.size(); i++) {
    // The position is the answer: 0 for the current version, 1 for the newest older one. With
    // versions {10, 12, 11}, dataset 11 has index 2.
    if (!versions[i].is_null && (tag_t)versions[i].number == dataset) {
      *index = (int)i;
      return 0;
    }
  }
  // The dataset's tag is not checked on its own; one that is not in this series ends here,
  // whatever it is.
  return store_fail(VM_invalid_argument);
}

int AE_ask_anchor_highest_revision(tag_t anchor, int *highest) {
  if (highest) *highest = 0;
  if (int status = need_store()) return status;
  if (highest == nullptr) return store_fail(VM_invalid_argument);
  StoreValues versions, number;
  if (int status = series_versions(anchor, &versions)) return status;
  // The stored number can be larger than the list: AE_purge_dataset_revs shortens the versions but
  // leaves the number. After three versions and a purge the list has 1 entry and the number is
  // still 3. Without a stored number the list's length is the answer.
  if (int status = store_get_by_name(anchor, "highest_revision", &number)) return store_fail(status);
  *highest = number.empty() || number[0].is_null ? (int)versions.size() : (int)number[0].number;
  return 0;
}

int AE_ask_dataset_num_revs(tag_t dataset, int *n) {
  if (n) *n = 0;
  if (int status = need_store()) return status;
  if (n == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_object_of(dataset, "Dataset")) return status;
  tag_t anchor = NULLTAG;
  if (int status = find_anchor(dataset, &anchor)) return store_fail(status);
  StoreValues versions;
  // Without a series the dataset counts as its own single version, which also covers a new one
  // that was never saved.
  if (anchor != NULLTAG)
    if (int status = store_get_by_name(anchor, "versions", &versions)) return store_fail(status);
  *n = anchor == NULLTAG ? 1 : (int)versions.size();
  return 0;
}

int AE_ask_dataset_at(tag_t dataset, int index, tag_t *version) {
  if (version) *version = NULLTAG;
  if (int status = need_store()) return status;
  // A negative index is an invalid argument; one past the end gives VM_index_out_of_range below.
  if (version == nullptr || index < 0) return store_fail(VM_invalid_argument);
  if (int status = need_object_of(dataset, "Dataset")) return status;
  tag_t anchor = NULLTAG;
  if (int status = find_anchor(dataset, &anchor)) return store_fail(status);
  StoreValues versions{value_of_number(dataset)}; /* a dataset without a series is its own */
  // The index counts from the series' current version, not from the dataset passed in. With
  // versions {10, 12, 11}, index 1 gives 12 even when 11 is passed, and index 3 is out of range.
  // Without a series only index 0 works.
  if (anchor != NULLTAG)
    if (int status = store_get_by_name(anchor, "versions", &versions)) return store_fail(status);
  if ((size_t)index >= versions.size()) return store_fail(VM_index_out_of_range);
  *version = (tag_t)versions[(size_t)index].number;
  return 0;
}

/* The stored files that the older versions refer to and the current one
** does not: the candidates to go with them. */
static std::vector<tag_t> files_of_older_versions(tag_t dataset, const StoreValues &versions) {
  std::vector<int64_t> current = number_list(dataset, "ref_objects");
  std::vector<tag_t> files;
  // Starts at 1 because entry 0 is the current version.
  for (size_t i = 1; i < versions.size(); i++) {
    for (int64_t object : number_list((tag_t)versions[i].number, "ref_objects")) {
      bool kept = false;
      // A file is left out when the current version holds it or when an earlier round already took
      // it. With current references {5} and older ones {5, 6} and {6, 7}, the result is 6 and 7,
      // provided both are stored files.
      for (int64_t held : current) kept = kept || held == object;
      for (tag_t file : files) kept = kept || (int64_t)file == object;
      // A named reference can point to an object of another class; such objects are not
      // candidates.
      if (!kept && object_is_a((tag_t)object, "StoredFile")) files.push_back((tag_t)object);
    }
  }
  return files;
}

int AE_purge_dataset_revs(tag_t dataset) {
  if (int status = need_store()) return status;
  if (int status = need_object_of(dataset, "Dataset")) return status;
  if (tag_attr(dataset, "owning_site") != NULLTAG) return store_fail(AOM_save_at_other_site);
  if (!session_may_write(dataset)) return store_fail(VM_no_privilege);
  tag_t anchor = NULLTAG;
  if (int status = find_anchor(dataset, &anchor)) return store_fail(status);
  // No series means no older versions, so there is nothing to purge and the call succeeds.
  if (anchor == NULLTAG) return 0;
  StoreValues versions;
  if (int status = store_get_by_name(anchor, "versions", &versions)) return store_fail(status);
  if (versions.size() <= 1) return 0;
  std::vector<tag_t> older;
  for (size_t i = 1; i < versions.size(); i++) older.push_back((tag_t)versions[i].number);
  // Collected before the deletion, because the reference lists of the older versions can be read
  // only while those versions exist.
  std::vector<tag_t> files = files_of_older_versions(dataset, versions);
  {
    /* The series keeps its current version; the older ones go together. */
    StoreTransaction tx;
    if (!tx.ok()) return store_fail(VM_store_error);
    // The series lets go of the older versions before they are deleted, so it no longer refers to
    // them when store_delete runs. The highest revision is left alone, and later saves go on
    // counting from it.
    if (int status = store_put_committed(anchor, "versions", {versions[0]})) return store_fail(status);
    if (int status = store_delete(older)) return store_fail(status);
    if (int status = tx.commit()) return store_fail(status);
  }
  /* A file that something else still refers to stays. */
  for (tag_t file : files) {
    // Files go one at a time after the commit, so one that is still referenced does not hold back
    // the others. Any other failure ends the call, but the older versions are already gone by
    // then.
    int status = imf_delete_objects({file});
    if (status != 0 && status != POM_inst_referenced) return store_fail(status);
  }
  return 0;
}

/* ---------- named references ---------- */

int AE_ask_dataset_ref_count(tag_t dataset, int *n) {
  if (n) *n = 0;
  if (int status = need_store()) return status;
  if (n == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_object_of(dataset, "Dataset")) return status;
  StoreValues names;
  // Read directly and not through text_list, so that a failed read is reported instead of looking
  // like 0 references.
  if (int status = store_get_by_name(dataset, "ref_names", &names)) return store_fail(status);
  *n = (int)names.size();
  return 0;
}

int AE_find_dataset_named_ref(tag_t dataset, int index, char ref_name[AE_reference_size_c + 1], int *ref_type,
                              tag_t *ref_object) {
  if (ref_name) ref_name[0] = '\0';
  if (ref_type) *ref_type = 0;
  if (ref_object) *ref_object = NULLTAG;
  if (int status = need_store()) return status;
  if (ref_name == nullptr || ref_type == nullptr || ref_object == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_object_of(dataset, "Dataset")) return status;
  std::vector<std::string> names = text_list(dataset, "ref_names");
  std::vector<int64_t> types = number_list(dataset, "ref_types");
  std::vector<int64_t> objects = number_list(dataset, "ref_objects");
  // The index is checked against all three lists, as a list whose read failed comes back empty and
  // must not be indexed.
  if (index < 0 || (size_t)index >= names.size() || (size_t)index >= types.size() || (size_t)index >= objects.size())
    return store_fail(VM_index_out_of_range);
  // The name is copied first, so when it does not fit, the type and the object keep their cleared
  // values.
  if (!copy_to_buffer(names[index], ref_name, AE_reference_size_c + 1)) return store_fail(VM_value_too_long);
  *ref_type = (int)types[index];
  *ref_object = (tag_t)objects[index];
  return 0;
}

/* Writes the three reference lists of a new or locked dataset. */
static int set_refs(tag_t dataset, const std::vector<std::string> &names, const std::vector<int64_t> &types,
                    const std::vector<int64_t> &objects) {
  StoreValues name_values, type_values, object_values;
  for (const std::string &name : names) name_values.push_back(value_of_text(name));
  for (int64_t type : types) type_values.push_back(value_of_number(type));
  for (int64_t object : objects) object_values.push_back(value_of_number(object));
  // The three lists must stay equal in length and order, so they are replaced as a whole. The
  // objects go first: if the store refuses them, names and types are still unchanged.
  int status = set_by_name(dataset, "ref_objects", object_values);
  if (status == 0) status = set_by_name(dataset, "ref_names", name_values);
  if (status == 0) status = set_by_name(dataset, "ref_types", type_values);
  return status;
}

int AE_ask_dataset_named_ref(tag_t dataset, const char *ref_name, int *ref_type, tag_t *ref_object) {
  if (ref_type) *ref_type = 0;
  if (ref_object) *ref_object = NULLTAG;
  if (int status = need_store()) return status;
  if (ref_name == nullptr || ref_type == nullptr || ref_object == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_object_of(dataset, "Dataset")) return status;
  std::vector<std::string> names = text_list(dataset, "ref_names");
  std::vector<int64_t> types = number_list(dataset, "ref_types");
  std::vector<int64_t> objects = number_list(dataset, "ref_objects");
  // The first match in the order of adding wins. Later references of the same name are reached by
  // index through AE_find_dataset_named_ref.
  for (size_t i = 0; i < names.size() && i < types.size() && i < objects.size(); i++) {
    if (names[i] != ref_name) continue;
    *ref_type = (int)types[i];
    *ref_object = (tag_t)objects[i];
    return 0;
  }
  // No match is a success too, with type 0 and NULLTAG, so callers must test ref_object.
  return 0;
}

int AE_add_dataset_named_ref(tag_t dataset, const char *ref_name, int ref_type, tag_t ref_object) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("AE_add_dataset_named_ref")) return status;
  if (int status = need_object_of(dataset, "Dataset")) return status;
  if (ref_name == nullptr || *ref_name == '\0') return store_fail(VM_invalid_argument);
  // The limit leaves room for the terminator in the caller's buffer of AE_reference_size_c + 1, so
  // a name added here can be read back by AE_find_dataset_named_ref.
  if (std::string(ref_name).size() > AE_reference_size_c) return store_fail(VM_value_too_long);
  if (ref_object == NULLTAG || !store_tag_exists(ref_object)) return store_fail(VM_invalid_tag);
  if (int status = need_writable(dataset)) return status;
  std::vector<std::string> names = text_list(dataset, "ref_names");
  std::vector<int64_t> types = number_list(dataset, "ref_types");
  std::vector<int64_t> objects = number_list(dataset, "ref_objects");
  // Appending keeps the indexes of the existing references. A name or pair that is already present
  // is added again, not replaced.
  names.push_back(ref_name);
  types.push_back(ref_type);
  objects.push_back(ref_object);
  int status = set_refs(dataset, names, types, objects);
  return status == 0 ? 0 : store_fail(status);
}

int AE_remove_dataset_named_ref_by_tag(tag_t dataset, const char *ref_name, tag_t ref_object) {
  if (int status = need_store()) return status;
  if (int status = need_object_of(dataset, "Dataset")) return status;
  if (ref_name == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_writable(dataset)) return status;
  if (int status = injected_failure("AE_remove_dataset_named_ref_by_tag")) return status;
  std::vector<std::string> names = text_list(dataset, "ref_names");
  std::vector<int64_t> types = number_list(dataset, "ref_types");
  std::vector<int64_t> objects = number_list(dataset, "ref_objects");
  for (size_t i = 0; i < names.size() && i < types.size() && i < objects.size(); i++) {
    // Both name and object must match, as a name can stand for several objects. With names {A, B,
    // A} and objects {5, 6, 7}, removing A with 7 takes position 2 from all three lists and leaves
    // {A, B} and {5, 6}.
    if (names[i] != ref_name || objects[i] != ref_object) continue;
    names.erase(names.begin() + (long)i);
    types.erase(types.begin() + (long)i);
    objects.erase(objects.begin() + (long)i);
    // The call ends after one removal, so a pair that was added twice loses only its first entry.
    int status = set_refs(dataset, names, types, objects);
    return status == 0 ? 0 : store_fail(status);
  }
  // Unlike AE_ask_dataset_named_ref, a reference that is not there is an error here, and the lists
  // stay as they were.
  return store_fail(AE_named_ref_not_found);
}
