/*
** WSOM_ effectivities of release statuses: the effectivity mode of the
** store, a status's list of effectivity objects, and the date or unit
** ranges and end item of each.
**
** A status's list lives in the status (class ReleaseStatus, attribute
** "effectivities") and is changed in the session's copy of the status, so
** it reaches the store with the status's save and vanishes with a refresh
** that discards. The effectivity objects are stored at once when they are
** made or changed, and stay locked by the session, so that the caller's own
** save of an effectivity finds it locked.
*/
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eff_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"
#include "velmora/wsom.h"

namespace {

/* The tags of a reference list attribute. */
int read_tags(tag_t object, const char *attr_name, std::vector<tag_t> *tags) {
  tags->clear();
  StoreValues values;
  int status = store_get_by_name(object, attr_name, &values);
  for (const StoreValue &value : values)
    if (!value.is_null) tags->push_back((tag_t)value.number);
  return status;
}

StoreValues tag_values(const std::vector<tag_t> &tags) {
  StoreValues values;
  for (tag_t tag : tags) values.push_back(value_of_number(tag));
  return values;
}

tag_t attr_of(tag_t object, const char *attr_name) {
  tag_t class_id = NULLTAG;
  if (store_class_of(object, &class_id) != 0) return NULLTAG;
  return store_find_attr(class_id, attr_name);
}

/* A release status the session may change: new, or locked by it. */
int writable_status(tag_t status) {
  if (!object_is_a(status, "ReleaseStatus")) return VM_wrong_class;
  StoreLoadState state = store_load_state(status);
  return state.is_new || state.locked ? 0 : VM_not_locked;
}

/* An effectivity that the status lists. */
int listed_effectivity(tag_t status, tag_t eff) {
  if (!object_is_a(status, "ReleaseStatus") || !object_is_a(eff, "Effectivity")) return VM_wrong_class;
  std::vector<tag_t> listed;
  if (int code = read_tags(status, "effectivities", &listed)) return code;
  for (tag_t tag : listed)
    if (tag == eff) return 0;
  return VM_effectivity_not_on_status;
}

/* One range as stored: start and end value and the open end ("" closed,
** "UP" or "SO"). */
struct Range {
  int kind = EFFECTIVITY_range_none;
  StoreValue start, end;
  std::string open_end;
};

/* A range from the caller's values: one value open upwards, two closed,
** the end never before the start. */
Range date_range(int n, const date_t *dates, WSOM_open_ended_status_t open_ended, int *code) {
  Range range;
  *code = VM_bad_effectivity_range;
  if (dates == nullptr || n < 1 || n > 2 || (n == 1) != (open_ended == EFFECTIVITY_open_ended)) return range;
  if (store_is_null_date(dates[0]) || (n == 2 && store_is_null_date(dates[1]))) return range;
  if (n == 2 && store_pack_date(dates[1]) < store_pack_date(dates[0])) return range;
  range.kind = EFFECTIVITY_range_date;
  range.start = value_of_number(store_pack_date(dates[0]));
  if (n == 2) range.end = value_of_number(store_pack_date(dates[1]));
  else range.open_end = "UP";
  *code = 0;
  return range;
}

Range unit_range(int n, const int *units, WSOM_open_ended_status_t open_ended, const char *open_end, int *code) {
  Range range;
  *code = VM_bad_effectivity_range;
  if (units == nullptr || n < 1 || n > 2 || (n == 1) != (open_ended == EFFECTIVITY_open_ended)) return range;
  if (units[0] < 0 || (n == 2 && units[1] < units[0])) return range;
  range.kind = EFFECTIVITY_range_units;
  range.start = value_of_number(units[0]);
  range.end = value_of_number(n == 2 ? units[1] : 0);
  if (n == 1) range.open_end = open_end;
  *code = 0;
  return range;
}

/* A whole number of units from 0 to INT_MAX, all of the text. */
bool parse_unit(const std::string &text, int *unit) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (errno != 0 || value > INT_MAX) return false;
  *unit = (int)value;
  return true;
}

std::string trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/* "5", "5-10", "5-UP", "5-SO" (blanks around the parts allowed). */
Range unit_text_range(const char *unit_text, int *code) {
  *code = VM_bad_unit_text;
  if (unit_text == nullptr) return Range();
  std::string text = unit_text;
  size_t dash = text.find('-');
  int units[2] = {0, 0};
  if (!parse_unit(trimmed(text.substr(0, dash)), &units[0])) return Range();
  if (dash == std::string::npos) return unit_range(1, units, EFFECTIVITY_open_ended, "UP", code);
  std::string end = trimmed(text.substr(dash + 1));
  if (end == "UP" || end == "SO") return unit_range(1, units, EFFECTIVITY_open_ended, end.c_str(), code);
  if (!parse_unit(end, &units[1])) return Range();
  Range range = unit_range(2, units, EFFECTIVITY_closed, "", code);
  if (*code != 0) *code = VM_bad_unit_text;
  return range;
}

/* Writes the range into the effectivity's copy, replacing its ranges or
** adding to them (of the same kind only). */
int put_range(tag_t eff, const Range &range, bool append) {
  StoreValues kind, units, dates, open_ends;
  int code = store_get_by_name(eff, "range_kind", &kind);
  if (code == 0) code = store_get_by_name(eff, "unit_values", &units);
  if (code == 0) code = store_get_by_name(eff, "date_values", &dates);
  if (code == 0) code = store_get_by_name(eff, "open_ends", &open_ends);
  if (code != 0) return code;
  int old_kind = kind.empty() || kind[0].is_null ? EFFECTIVITY_range_none : (int)kind[0].number;
  if (!append || old_kind == EFFECTIVITY_range_none) {
    units.clear();
    dates.clear();
    open_ends.clear();
  } else if (old_kind != range.kind) {
    return VM_bad_effectivity_range;
  }
  StoreValues &values = range.kind == EFFECTIVITY_range_units ? units : dates;
  values.push_back(range.start);
  values.push_back(range.end);
  open_ends.push_back(value_of_text(range.open_end));
  const std::pair<const char *, StoreValues> writes[] = {{"range_kind", {value_of_number(range.kind)}},
                                                         {"unit_values", units},
                                                         {"date_values", dates},
                                                         {"open_ends", open_ends}};
  for (const auto &write : writes)
    if (int failed = store_set(eff, attr_of(eff, write.first), write.second)) return failed;
  return 0;
}

/* Locks the effectivity for the session, lets change() write its copy and
** stores it; a failed change or save leaves the stored effectivity as it
** was. */
template <typename Change>
int change_effectivity(tag_t eff, Change change) {
  if (int code = store_load(eff, NULLTAG, POM_modify_lock)) return code;
  int code = change();
  if (code == 0) code = store_save(eff, false);
  if (code != 0) store_refresh(eff, NULLTAG, POM_modify_lock);
  return code;
}

/* A new stored effectivity with the range and end item, appended to the
** status's list; nothing is left behind when a step fails. */
int create_effectivity(tag_t status, tag_t end_item, const Range &range, tag_t *eff) {
  if (int code = writable_status(status)) return code;
  if (end_item != NULLTAG && !object_is_a(end_item, "Item")) return VM_wrong_class;
  tag_t created = NULLTAG;
  if (int code = store_create_instance(store_find_class("Effectivity"), &created)) return code;
  int code = put_range(created, range, false);
  if (code == 0) code = store_set(created, attr_of(created, "effectivity_protection"), {value_of_number(0)});
  if (code == 0 && end_item != NULLTAG)
    code = store_set(created, attr_of(created, "end_item"), {value_of_number(end_item)});
  if (code == 0) code = store_save(created, false);
  if (code != 0) {
    store_unload(created);
    return code;
  }
  std::vector<tag_t> listed;
  code = read_tags(status, "effectivities", &listed);
  listed.push_back(created);
  if (code == 0) code = store_set(status, attr_of(status, "effectivities"), tag_values(listed));
  if (code != 0) {
    store_delete({created});
    return code;
  }
  *eff = created;
  return 0;
}

}  // namespace

int WSOM_ask_effectivity_mode(logical *v7_mode) {
  if (v7_mode) *v7_mode = FALSE;
  if (int code = need_store()) return code;
  if (v7_mode == nullptr) return store_fail(VM_invalid_argument);
  tag_t setting = NULLTAG;
  if (int code = find_first_by_text("StoreSetting", "name", "v7_effectivity_mode", &setting)) return store_fail(code);
  *v7_mode = setting == NULLTAG || text_attr(setting, "value") == "true" ? TRUE : FALSE;
  return 0;
}

int WSOM_status_ask_effectivities(tag_t status, int *n_effs, tag_t **effs) {
  if (n_effs) *n_effs = 0;
  if (effs) *effs = nullptr;
  if (int code = need_store()) return code;
  if (n_effs == nullptr || effs == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(status, "ReleaseStatus")) return store_fail(VM_wrong_class);
  std::vector<tag_t> listed;
  if (int code = read_tags(status, "effectivities", &listed)) return store_fail(code);
  *n_effs = (int)listed.size();
  *effs = mem_array(listed);
  return 0;
}

int WSOM_status_clear_effectivities(tag_t status) {
  if (int code = need_store()) return code;
  if (int code = writable_status(status)) return store_fail(code);
  int code = store_set(status, attr_of(status, "effectivities"), StoreValues());
  return code == 0 ? 0 : store_fail(code);
}

int WSOM_effectivity_create_with_dates(tag_t status, tag_t end_item, int n_dates, const date_t *dates,
                                       WSOM_open_ended_status_t open_ended, tag_t *eff) {
  if (eff) *eff = NULLTAG;
  if (int code = need_store()) return code;
  if (eff == nullptr) return store_fail(VM_invalid_argument);
  int code = 0;
  Range range = date_range(n_dates, dates, open_ended, &code);
  if (code == 0) code = create_effectivity(status, end_item, range, eff);
  return code == 0 ? 0 : store_fail(code);
}

int WSOM_eff_create_with_unit_text(tag_t status, tag_t end_item, const char *unit_text, tag_t *eff) {
  if (eff) *eff = NULLTAG;
  if (int code = need_store()) return code;
  if (eff == nullptr) return store_fail(VM_invalid_argument);
  int code = 0;
  Range range = unit_text_range(unit_text, &code);
  if (code == 0) code = create_effectivity(status, end_item, range, eff);
  return code == 0 ? 0 : store_fail(code);
}

/* Checks the status and the effectivity, then writes the range. */
static int set_range(tag_t status, tag_t eff, const Range &range, int range_code, logical append) {
  if (int code = need_store()) return code;
  int code = writable_status(status);
  if (code == 0) code = listed_effectivity(status, eff);
  if (code == 0) code = range_code;
  if (code == 0) code = change_effectivity(eff, [&] { return put_range(eff, range, append != 0); });
  return code == 0 ? 0 : store_fail(code);
}

int WSOM_eff_set_dates(tag_t status, tag_t eff, int n_dates, const date_t *dates, WSOM_open_ended_status_t open_ended,
                       logical append) {
  int code = 0;
  Range range = date_range(n_dates, dates, open_ended, &code);
  return set_range(status, eff, range, code, append);
}

int WSOM_eff_set_units(tag_t status, tag_t eff, int n_units, const int *units, WSOM_open_ended_status_t open_ended,
                       logical append) {
  int code = 0;
  Range range = unit_range(n_units, units, open_ended, "UP", &code);
  return set_range(status, eff, range, code, append);
}

int WSOM_eff_ask_end_item(tag_t status, tag_t eff, tag_t *end_item) {
  if (end_item) *end_item = NULLTAG;
  if (int code = need_store()) return code;
  if (end_item == nullptr) return store_fail(VM_invalid_argument);
  if (int code = listed_effectivity(status, eff)) return store_fail(code);
  *end_item = tag_attr(eff, "end_item");
  return 0;
}

int WSOM_eff_set_end_item(tag_t status, tag_t eff, tag_t end_item) {
  if (int code = need_store()) return code;
  int code = writable_status(status);
  if (code == 0) code = listed_effectivity(status, eff);
  if (code == 0 && end_item != NULLTAG && !object_is_a(end_item, "Item")) code = VM_wrong_class;
  if (code == 0)
    code = change_effectivity(eff, [&] {
      StoreValues value(1);
      if (end_item != NULLTAG) value[0] = value_of_number(end_item);
      return store_set(eff, attr_of(eff, "end_item"), value);
    });
  return code == 0 ? 0 : store_fail(code);
}

/* ---------- shared with the occurrence effectivities (eff_internal.h) ---------- */

int eff_change(tag_t eff, const std::function<int()> &change) {
  if (!object_is_a(eff, "Effectivity")) return VM_wrong_class;
  if (store_load_state(eff).is_new) return change();
  return change_effectivity(eff, change);
}

int eff_put_dates(tag_t eff, int n_dates, const date_t *dates, WSOM_open_ended_status_t open_ended, bool append) {
  int code = 0;
  Range range = date_range(n_dates, dates, open_ended, &code);
  return code != 0 ? code : eff_change(eff, [&] { return put_range(eff, range, append); });
}

int eff_put_units(tag_t eff, int n_units, const int *units, WSOM_open_ended_status_t open_ended, bool append) {
  int code = 0;
  Range range = unit_range(n_units, units, open_ended, "UP", &code);
  return code != 0 ? code : eff_change(eff, [&] { return put_range(eff, range, append); });
}
