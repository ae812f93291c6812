/*
** Several single values of one object read together (store_get_singles):
** a caller that compares a few of a stored object's values at once (a found
** object's name and description against a data line) reads them with one
** statement over the object's value rows instead of one statement each.
**
** What it answers is what store_get answers for each attribute: a loaded
** copy's values (unsaved changes included) come from the copy, values of
** stored objects from the database as it stands in the session's
** transaction, which is what the read cache says too. Nothing is kept and
** nothing is written.
*/
#include <algorithm>

#include "store/store_internal.h"
#include "velmora/error_codes.h"

/* Classes whose value rows were found readable together over a range of
** attributes, while the schema stands: few classes and ranges are asked
** (the object kinds a mode finds), so a small table suffices. */
#define STORE_SINGLES_RANGES_KEPT 16

struct StoreSinglesRange {
  uint64_t schema = 0;
  tag_t class_id = NULLTAG, low = NULLTAG, high = NULLTAG;
  bool single_only = false;
};

/* Whether every attribute of the class (its ancestors' included) whose id
** lies strictly between low and high is single: then an object of the class
** has at most one row of each, and a statement over that range of its rows
** reads no long list on its way. */
static bool range_holds_singles_only(tag_t class_id, tag_t low, tag_t high) {
  static StoreSinglesRange kept[STORE_SINGLES_RANGES_KEPT];
  static size_t next = 0;
  uint64_t schema = store_schema_version();
  for (const StoreSinglesRange &range : kept)
    if (range.schema == schema && range.class_id == class_id && range.low == low && range.high == high)
      return range.single_only;
  bool single_only = true;
  for (const StoreClass *cls = store_class(class_id); cls != nullptr && single_only; cls = store_class(cls->parent))
    for (tag_t attr_id : cls->attrs) {
      const StoreAttr *attr = store_attr(attr_id);
      if (attr != nullptr && attr_id > low && attr_id < high && attr->length != 1) single_only = false;
    }
  kept[next] = {schema, class_id, low, high, single_only};
  next = (next + 1) % STORE_SINGLES_RANGES_KEPT;
  return single_only;
}

/* Reads the single attributes of a stored object that is not loaded with
** one statement over the range of their ids in its value rows; a null
** value where it has no row. */
static int read_singles_together(tag_t object, const std::vector<tag_t> &attr_ids, tag_t low, tag_t high,
                                 StoreValues *values) {
  /* in the order of the attributes, which the loop below relies on to stop
  ** at the last one asked: the primary key's order, no sorting */
  StoreStatement read(
      "SELECT attr, number, real, text FROM vals WHERE obj = ? AND attr >= ? AND attr <= ? AND pos = 0 ORDER BY attr");
  if (!read.ok()) return VM_store_error;
  read.keep_bindings = true; /* numbers only, every one bound again at each read */
  read.bind(1, (int64_t)object);
  read.bind(2, (int64_t)low);
  read.bind(3, (int64_t)high);
  int step;
  while ((step = read.step()) == SQLITE_ROW) {
    tag_t attr_id = (tag_t)sqlite3_column_int64(read.stmt, 0);
    for (size_t i = 0; i < attr_ids.size(); i++) {
      if (attr_ids[i] != attr_id) continue;
      const StoreAttr &attr = *store_attr(attr_id);
      int column = attr.type == POM_string ? 3 : attr.type == POM_double ? 2 : 1;
      store_read_value_into(read.stmt, column, attr.type, &(*values)[i]);
    }
    /* rows come in the order of their attributes: none is left to read */
    if (attr_id == high) {
      step = SQLITE_DONE;
      break;
    }
  }
  if (step != SQLITE_DONE) {
    values->assign(attr_ids.size(), StoreValue());
    return VM_store_error;
  }
  return 0;
}

int store_get_singles(tag_t object, const std::vector<tag_t> &attr_ids, StoreValues *values) {
  values->assign(attr_ids.size(), StoreValue());
  if (!store_is_open()) return VM_store_unavailable;
  tag_t class_id = NULLTAG;
  if (int status = store_class_of(object, &class_id)) return status;
  bool together = attr_ids.size() > 1;
  for (tag_t attr_id : attr_ids) {
    const StoreAttr *attr = store_attr(attr_id);
    if (attr == nullptr || !store_class_is_a(class_id, attr->class_id)) return VM_no_such_attribute;
    if (attr->length != 1) return VM_wrong_attr_type;
    together = together && attr->column < 0; /* a stamp is a column of the object's row */
  }
  StoreState &st = store_state();
  together = together && st.loaded.count(object) == 0 && st.runtime.count(object) == 0;
  tag_t low = together ? *std::min_element(attr_ids.begin(), attr_ids.end()) : NULLTAG;
  tag_t high = together ? *std::max_element(attr_ids.begin(), attr_ids.end()) : NULLTAG;
  if (together && range_holds_singles_only(class_id, low, high))
    return read_singles_together(object, attr_ids, low, high, values);
  StoreValues one;
  for (size_t i = 0; i < attr_ids.size(); i++) {
    if (int status = store_get(object, attr_ids[i], &one)) {
      values->assign(attr_ids.size(), StoreValue());
      return status;
    }
    if (!one.empty()) (*values)[i] = one[0];
  }
  return 0;
}
