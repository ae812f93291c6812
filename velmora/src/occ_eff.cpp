/*
** Occurrence effectivities in both styles, and effectivities found or made
** by id: the CFM_ calls of the legacy style and of ids, the PS_occ_eff_
** calls of the unified style.
**
** An occurrence lists its effectivities (class Occurrence, attribute
** "effectivities"); the list is data of the occurrence, so attaching is a
** pending change of its BOM view revision (ps_internal.h), stored with it
** or dropped with it. The effectivity objects (class Effectivity, shared
** with release statuses) are stored by their own save; their ranges are
** written through eff_internal.h. Which style works is read from the
** preference CFMOccEffMode at every call: "legacy" the CFM_occ_ calls,
** anything else (unset included) the PS_occ_eff_ calls.
**
** State: none beyond the store and the pending occurrences.
*/
#include <string>
#include <vector>

#include "eff_internal.h"
#include "ps_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/cfm.h"
#include "velmora/error_codes.h"
#include "velmora/ps.h"

namespace {

/* The store's CFMOccEffMode is "legacy". */
int legacy_mode(bool *legacy) {
  *legacy = false;
  // A missing preference is not an error: the lookup then succeeds with NULLTAG, legacy stays
  // false and the unified style applies.
  tag_t preference = NULLTAG;
  if (int code = find_first_by_text("Preference", "name", "CFMOccEffMode", &preference)) return code;
  if (preference == NULLTAG) return 0;
  StoreValues values;
  // Just the first value counts, and it must match exactly: "Legacy", or "legacy" in second place,
  // selects the unified style.
  if (int code = store_get_by_name(preference, "values", &values)) return code;
  *legacy = !values.empty() && !values[0].is_null && values[0].text == "legacy";
  return 0;
}

/* The store is open and the preference selects the wanted style. */
int need_style(bool want_legacy) {
  // Failures are pushed by the time this returns, so callers hand its code back unchanged. The
  // helpers further down return bare codes, which their callers push once.
  if (int code = need_store()) return code;
  bool legacy = false;
  if (int code = legacy_mode(&legacy)) return store_fail(code);
  return legacy == want_legacy ? 0 : store_fail(VM_wrong_occ_eff_mode);
}

/* An occurrence of the BOM view revision. */
int occurrence_of(tag_t bvr, tag_t occurrence) {
  // Both classes are checked before parent_bvr is read. A tag of the wrong class gives
  // VM_invalid_tag, while a real occurrence of another revision gives VM_occurrence_not_in_bvr.
  if (!object_is_a(bvr, "PSBOMViewRevision") || !object_is_a(occurrence, "Occurrence")) return VM_invalid_tag;
  return tag_attr(occurrence, "parent_bvr") == bvr ? 0 : VM_occurrence_not_in_bvr;
}

// Accepts 1 to 128 bytes: 128 passes, 129 fails. The null test must come first, because
// std::string cannot be built from a null pointer.
bool valid_id(const char *id) { return id != nullptr && id[0] != '\0' && std::string(id).size() <= 128; }

// Reads the list in its stored order and leaves out null entries, so the result can be shorter
// than the attribute. Callers must test the code before relying on effs.
int attached(tag_t occurrence, std::vector<tag_t> *effs) {
  effs->clear();
  StoreValues values;
  int code = store_get_by_name(occurrence, "effectivities", &values);
  for (const StoreValue &value : values)
    if (!value.is_null) effs->push_back((tag_t)value.number);
  return code;
}

/* The occurrence's list becomes effs: a pending change. */
int set_attached(tag_t occurrence, const std::vector<tag_t> &effs) {
  // The whole list is written, not a difference, so a caller that adds or removes one entry has to
  // read the current list first. Nothing is written when ps_begin_change refuses.
  StoreValues values;
  for (tag_t eff : effs) values.push_back(value_of_number(eff));
  int code = ps_begin_change(occurrence);
  return code == 0 ? ps_set_occurrence_values(occurrence, "effectivities", values) : code;
}

/* An effectivity the occurrence of the BOM view revision carries. */
int attached_effectivity(tag_t bvr, tag_t occurrence, tag_t eff) {
  // The occurrence is checked against its revision before its list is searched, so a wrong pair is
  // reported as such and not as a missing effectivity.
  if (int code = occurrence_of(bvr, occurrence)) return code;
  std::vector<tag_t> effs;
  if (int code = attached(occurrence, &effs)) return code;
  for (tag_t known : effs)
    if (known == eff) return 0;
  return VM_effectivity_not_on_occurrence;
}

/* A stored effectivity, as one to attach. */
int stored_effectivity(tag_t eff) {
  if (!object_is_a(eff, "Effectivity")) return VM_wrong_class;
  // One that was created but not yet saved is refused here. PS_occ_eff_create does not pass
  // through this test, which is how it can attach the object it has just made.
  return store_load_state(eff).is_new || !store_tag_exists(eff) ? VM_invalid_tag : 0;
}

int new_effectivity(tag_t *eff) { return store_create_instance(store_find_class("Effectivity"), eff); }

// The write is handed to eff_change as a function instead of being done directly, so callers get
// the outcome of eff_change.
int set_id(tag_t eff, const char *id) {
  tag_t attr = store_find_attr(store_find_class("Effectivity"), "effectivity_id");
  return eff_change(eff, [&] { return store_set(eff, attr, {value_of_text(id)}); });
}

/* Every stored effectivity with the id, oldest first. */
int with_id(const char *id, std::vector<tag_t> *effs) {
  effs->clear();
  tag_t class_id = store_find_class("Effectivity");
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, "effectivity_id");
  condition.value = value_of_text(id);
  // The two zeros stand where POM_execute_enquiry passes the session's wildcard characters, so
  // those settings play no part in finding an id.
  return store_query(class_id, {condition}, 0, 0, effs);
}

// For bare codes only: a code that already went through store_fail would be pushed a second time.
int finish(int code) { return code == 0 ? 0 : store_fail(code); }

}  // namespace

/* ---------- effectivities by id ---------- */

int CFM_effectivity_find(const char *id, tag_t *eff) {
  if (eff) *eff = NULLTAG;
  if (int code = need_store()) return code;
  if (eff == nullptr) return store_fail(VM_invalid_argument);
  if (!valid_id(id)) return store_fail(VM_bad_effectivity_id);
  std::vector<tag_t> effs;
  if (int code = with_id(id, &effs)) return store_fail(code);
  // No match is a success that leaves NULLTAG, so callers must look at eff as well as the code.
  // Among several with the same id the oldest is answered.
  if (!effs.empty()) *eff = effs[0];
  return 0;
}

// Answers parallel arrays: start_dates[i] belongs to effs[i]. start_dates may be null when the
// dates are not wanted. The counts and tags are set last, so a failed date read leaves n at 0.
int CFM_find_effectivities(const char *id, int *n, tag_t **effs, date_t **start_dates) {
  if (n) *n = 0;
  if (effs) *effs = nullptr;
  if (start_dates) *start_dates = nullptr;
  if (int code = need_store()) return code;
  if (n == nullptr || effs == nullptr) return store_fail(VM_invalid_argument);
  if (!valid_id(id)) return store_fail(VM_bad_effectivity_id);
  std::vector<tag_t> found;
  if (int code = with_id(id, &found)) return store_fail(code);
  if (start_dates != nullptr && !found.empty()) {
    std::vector<date_t> dates;
    for (tag_t eff : found) {
      StoreValues values;
      if (int code = store_get_by_name(eff, "date_values", &values)) return store_fail(code);
      // The first date value is taken as the start. One without dates gets a zeroed date_t to keep
      // the positions aligned: with three found and no dates on the second, start_dates[1] is the
      // zeroed one.
      dates.push_back(values.empty() || values[0].is_null ? date_t{} : store_unpack_date(values[0].number));
    }
    *start_dates = mem_array(dates);
  }
  *n = (int)found.size();
  *effs = found.empty() ? nullptr : mem_array(found);
  return 0;
}

// Makes the object and then gives it the id. No search for an existing effectivity with that id is
// made here, and the new object still needs its own save.
int CFM_effectivity_create(const char *id, tag_t *eff) {
  if (eff) *eff = NULLTAG;
  if (int code = need_store()) return code;
  if (int code = injected_failure("CFM_effectivity_create")) return code;
  if (eff == nullptr) return store_fail(VM_invalid_argument);
  if (!valid_id(id)) return store_fail(VM_bad_effectivity_id);
  tag_t created = NULLTAG;
  int code = new_effectivity(&created);
  if (code == 0) code = set_id(created, id);
  if (code != 0) {
    // Drops the half-made object when setting the id failed, so no instance without an id is left
    // loaded.
    if (created != NULLTAG) store_unload(created);
    return store_fail(code);
  }
  *eff = created;
  return 0;
}

// Takes exactly one range despite the array parameters. A null end date means open ended, and then
// only the start is passed on: count 1 with EFFECTIVITY_open_ended, against count 2 with
// EFFECTIVITY_closed.
int CFM_effectivity_set_date_ranges(tag_t eff, int n_ranges, const date_t *starts, const date_t *ends) {
  if (int code = need_store()) return code;
  if (int code = injected_failure("CFM_effectivity_set_date_ranges")) return code;
  if (n_ranges != 1 || starts == nullptr || ends == nullptr) return store_fail(VM_bad_effectivity_range);
  bool open = store_is_null_date(ends[0]);
  date_t dates[2] = {starts[0], ends[0]};
  return finish(eff_put_dates(eff, open ? 1 : 2, dates, open ? EFFECTIVITY_open_ended : EFFECTIVITY_closed, false));
}

int CFM_effectivity_set_unit_ranges(tag_t eff, int n_ranges, const int *starts, const int *ends) {
  if (int code = need_store()) return code;
  if (n_ranges != 1 || starts == nullptr || ends == nullptr) return store_fail(VM_bad_effectivity_range);
  // A negative end means open ended: 10 and -1 pass one unit, 10 and 20 pass two as a closed
  // range. An end of 0 is still a real end.
  bool open = ends[0] < 0;
  int units[2] = {starts[0], ends[0]};
  return finish(eff_put_units(eff, open ? 1 : 2, units, open ? EFFECTIVITY_open_ended : EFFECTIVITY_closed, false));
}

/* ---------- legacy style ---------- */

int CFM_occ_ask_effectivity(tag_t bvr, tag_t occurrence, tag_t *eff) {
  if (eff) *eff = NULLTAG;
  if (int code = need_style(true)) return code;
  if (eff == nullptr) return store_fail(VM_invalid_argument);
  if (int code = occurrence_of(bvr, occurrence)) return store_fail(code);
  std::vector<tag_t> effs;
  if (int code = attached(occurrence, &effs)) return store_fail(code);
  // An empty list is a success with NULLTAG. If the list holds several, the legacy style shows the
  // first.
  if (!effs.empty()) *eff = effs[0];
  return 0;
}

// Replaces the occurrence's whole list with this one effectivity; whatever was attached before
// leaves the list. Each step runs only if the one before gave 0.
int CFM_occ_set_effectivity(tag_t bvr, tag_t occurrence, tag_t eff) {
  if (int code = need_style(true)) return code;
  if (int code = injected_failure("CFM_occ_set_effectivity")) return code;
  int code = occurrence_of(bvr, occurrence);
  if (code == 0) code = stored_effectivity(eff);
  if (code == 0) code = set_attached(occurrence, {eff});
  return finish(code);
}

/* ---------- unified style ---------- */

int PS_occ_eff_ask_effs(tag_t bvr, tag_t occurrence, int *n, tag_t **effs) {
  if (n) *n = 0;
  if (effs) *effs = nullptr;
  if (int code = need_style(false)) return code;
  if (n == nullptr || effs == nullptr) return store_fail(VM_invalid_argument);
  if (int code = occurrence_of(bvr, occurrence)) return store_fail(code);
  std::vector<tag_t> found;
  if (int code = attached(occurrence, &found)) return store_fail(code);
  *n = (int)found.size();
  *effs = found.empty() ? nullptr : mem_array(found);
  return 0;
}

int PS_occ_eff_ask_id(tag_t bvr, tag_t occurrence, tag_t eff, char **id) {
  if (id) *id = nullptr;
  if (int code = need_style(false)) return code;
  if (id == nullptr) return store_fail(VM_invalid_argument);
  if (int code = attached_effectivity(bvr, occurrence, eff)) return store_fail(code);
  *id = mem_text(text_attr(eff, "effectivity_id"));
  return 0;
}

// Creates an effectivity and appends it to the list as a pending change. The object and the
// occurrence are stored separately, so both still need their save.
int PS_occ_eff_create(tag_t bvr, tag_t occurrence, tag_t *eff) {
  if (eff) *eff = NULLTAG;
  if (int code = need_style(false)) return code;
  if (eff == nullptr) return store_fail(VM_invalid_argument);
  std::vector<tag_t> effs;
  tag_t created = NULLTAG;
  int code = occurrence_of(bvr, occurrence);
  if (code == 0) code = attached(occurrence, &effs);
  if (code == 0) code = new_effectivity(&created);
  // Also reached after a failure, with NULLTAG; the list is then not written, because the next
  // step tests code.
  effs.push_back(created);
  if (code == 0) code = set_attached(occurrence, effs);
  if (code != 0) {
    // If attaching failed, the new object would belong to no occurrence, so it is dropped again.
    if (created != NULLTAG) store_unload(created);
    return store_fail(code);
  }
  *eff = created;
  return 0;
}

// Changes the effectivity object itself, so other occurrences that list the same one get the new
// id too.
int PS_occ_eff_set_id(tag_t bvr, tag_t occurrence, tag_t eff, const char *id) {
  if (int code = need_style(false)) return code;
  if (int code = injected_failure("PS_occ_eff_set_id")) return code;
  if (!valid_id(id)) return store_fail(VM_bad_effectivity_id);
  int code = attached_effectivity(bvr, occurrence, eff);
  return finish(code == 0 ? set_id(eff, id) : code);
}

int PS_occ_eff_set_dates(tag_t bvr, tag_t occurrence, tag_t eff, int n, const date_t *dates, int open_ended,
                         logical append) {
  if (int code = need_style(false)) return code;
  if (int code = injected_failure("PS_occ_eff_set_dates")) return code;
  int code = attached_effectivity(bvr, occurrence, eff);
  // Ranges are changed only on an effectivity this occurrence carries, although they are data of
  // the shared object.
  if (code == 0)
    code = eff_put_dates(eff, n, dates, open_ended ? EFFECTIVITY_open_ended : EFFECTIVITY_closed, append != 0);
  return finish(code);
}

int PS_occ_eff_set_units(tag_t bvr, tag_t occurrence, tag_t eff, int n, const int *units, int open_ended,
                         logical append) {
  if (int code = need_style(false)) return code;
  int code = attached_effectivity(bvr, occurrence, eff);
  if (code == 0)
    code = eff_put_units(eff, n, units, open_ended ? EFFECTIVITY_open_ended : EFFECTIVITY_closed, append != 0);
  return finish(code);
}

int PS_occ_eff_add_eff(tag_t bvr, tag_t occurrence, tag_t eff) {
  if (int code = need_style(false)) return code;
  std::vector<tag_t> effs;
  int code = occurrence_of(bvr, occurrence);
  if (code == 0) code = stored_effectivity(eff);
  if (code == 0) code = attached(occurrence, &effs);
  if (code != 0) return store_fail(code);
  // Attaching twice succeeds without starting a change, which keeps the list free of a second
  // entry.
  for (tag_t known : effs)
    if (known == eff) return 0;
  effs.push_back(eff);
  return finish(set_attached(occurrence, effs));
}

// Detaches only: the effectivity object stays in the store. Removing the last one writes an empty
// list.
int PS_occ_eff_remove_eff(tag_t bvr, tag_t occurrence, tag_t eff) {
  if (int code = need_style(false)) return code;
  if (int code = injected_failure("PS_occ_eff_remove_eff")) return code;
  std::vector<tag_t> effs, kept;
  int code = attached_effectivity(bvr, occurrence, eff);
  if (code == 0) code = attached(occurrence, &effs);
  if (code != 0) return store_fail(code);
  for (tag_t known : effs)
    if (known != eff) kept.push_back(known);
  return finish(set_attached(occurrence, kept));
}
