/*
** The store's schema: classes with single inheritance and typed attributes,
** held in memory while the store is open, and the loader of schema text.
**
** Schema text, one statement per line ("#" starts a comment line):
**   class <Name> <Parent or -> [runtime]
**   attr <Class> <name> <string|int|double|logical|date|ref|uref>
**        [max=<characters>] [ref=<Class>] [list] [index]
**   object <Class> | <attr>=<value> | ...
** An object value is taken as the attribute's type; a list attribute takes
** "[a,b,c]"; a reference takes "@<Class>:<attr>=<value>", the one object of
** that class whose attribute has that value.
*/
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "store/store_internal.h"
#include "velmora/error_codes.h"

/* A letter in lower case (ASCII, as in the C locale the store runs in);
** inline, since every lookup of a class by name folds its name. */
static inline char fold_case(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

static std::string lower(const std::string &text) {
  std::string out = text;
  for (char &c : out) c = fold_case(c);
  return out;
}

/* A text column; "" for a null. */
static std::string column_text(sqlite3_stmt *stmt, int index) {
  const unsigned char *text = sqlite3_column_text(stmt, index);
  return text != nullptr ? reinterpret_cast<const char *>(text) : "";
}

/* The read-only parts of the program's own image (its code and constants,
** string literals among them), as address ranges; found once. */
struct StoreFixedRanges {
  uintptr_t from[8] = {}, to[8] = {};
  int count = 0;
};

/* Notes the loaded segments of the first object visited, the program
** itself, that are not writable. */
static int note_fixed_ranges(struct dl_phdr_info *info, size_t, void *data) {
  StoreFixedRanges *ranges = static_cast<StoreFixedRanges *>(data);
  for (int i = 0; i < info->dlpi_phnum && ranges->count < 8; i++) {
    const ElfW(Phdr) &segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
    ranges->from[ranges->count] = info->dlpi_addr + segment.p_vaddr;
    ranges->to[ranges->count] = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
    ranges->count++;
  }
  return 1; /* the program only */
}

bool store_text_is_fixed(const char *text) {
  static const StoreFixedRanges ranges = [] {
    StoreFixedRanges found;
    dl_iterate_phdr(note_fixed_ranges, &found);
    return found;
  }();
  uintptr_t at = reinterpret_cast<uintptr_t>(text);
  for (int i = 0; i < ranges.count; i++)
    if (at >= ranges.from[i] && at < ranges.to[i]) return true;
  return false;
}

/* The attribute found last for a class and a name, under the address of
** the name: the families ask for the same few attributes by the same
** literal names on every data line, and the address with the name
** compared again costs less than hashing it into the class's table; a
** literal's address alone does (store_text_is_fixed). An entry stands
** while the layouts it was found in do (layouts_made_at). */
struct StoreAttrMemo {
  tag_t class_id = NULLTAG;
  const char *name = nullptr;
  bool fixed = false; /* the name is a literal: the address says the text */
  tag_t attr_id = NULLTAG;
  uint64_t made_at = 0;
};
#define STORE_ATTR_MEMO_SLOTS 512
static StoreAttrMemo g_attr_memo[STORE_ATTR_MEMO_SLOTS];
/* Moves whenever the layouts are dropped (a class or an attribute added,
** the schema forgotten): older memo entries no longer count. */
static uint64_t g_layouts_made_at = 1;

/* Drops the layouts of the classes, and with them the memo of attribute
** look-ups. */
static void forget_layouts() {
  store_state().layouts.clear();
  g_layouts_made_at++;
}

/* Moves whenever the schema in memory is dropped; never goes back, so that
** a number read from one store never stands for another's schema. */
static uint64_t g_schema_version = 1;

uint64_t store_schema_version() { return g_schema_version; }

void store_forget_schema() {
  g_schema_version++;
  StoreState &st = store_state();
  st.classes.clear();
  st.attrs.clear();
  st.class_by_key.clear();
  st.descendants.clear();
  forget_layouts();
  st.class_index.clear();
  st.attr_index.clear();
  store_forget_recent_statements(); /* the query texts go */
  st.query_sql.clear();
  store_cache_forget_all();
}

const char *const kStoreStampNames[STAMP_ATTRS] = {"last_mod_date", "last_mod_user", "creation_date", "owning_user",
                                                   "owning_group"};

/* The column of the object's row that holds the attribute's value, in a
** store that keeps the stamps in columns: a single attribute of a stamp's
** name whose values are numbers (dates, references), defined on a class
** without a parent, the root the stamped classes descend from. -1 for every
** other attribute, whose values are value rows. The upgrade that brought
** the columns moved the rows of the same attributes (store_db.cpp). */
static int stamp_column_of(const StoreAttr &attr) {
  if (!store_has_stamp_columns() || attr.length != 1 || attr.type == POM_string || attr.type == POM_double)
    return -1;
  const StoreClass *cls = store_class(attr.class_id);
  if (cls == nullptr || cls->parent != NULLTAG) return -1;
  for (int column = 0; column < STAMP_ATTRS; column++)
    if (attr.name == kStoreStampNames[column]) return column;
  return -1;
}

/* Reads the classes and attributes of the open database into memory. */
int store_read_schema() {
  StoreState &st = store_state();
  store_forget_schema();
  {
    StoreStatement read("SELECT tag, name, parent, runtime FROM classes ORDER BY tag");
    if (!read.ok()) return VM_store_error;
    while (read.step() == SQLITE_ROW) {
      StoreClass cls;
      cls.id = (tag_t)sqlite3_column_int64(read.stmt, 0);
      cls.name = column_text(read.stmt, 1);
      cls.parent = (tag_t)sqlite3_column_int64(read.stmt, 2);
      cls.runtime = sqlite3_column_int(read.stmt, 3) != 0;
      st.class_by_key[lower(cls.name)] = cls.id;
      st.classes[cls.id] = cls;
    }
  }
  StoreStatement read(
      "SELECT tag, class, name, type, max_length, ref_class, length, indexed FROM attributes "
      "ORDER BY tag");
  if (!read.ok()) return VM_store_error;
  while (read.step() == SQLITE_ROW) {
    StoreAttr attr;
    attr.id = (tag_t)sqlite3_column_int64(read.stmt, 0);
    attr.class_id = (tag_t)sqlite3_column_int64(read.stmt, 1);
    attr.name = column_text(read.stmt, 2);
    attr.type = sqlite3_column_int(read.stmt, 3);
    attr.max_length = sqlite3_column_int(read.stmt, 4);
    attr.ref_class = (tag_t)sqlite3_column_int64(read.stmt, 5);
    attr.length = sqlite3_column_int(read.stmt, 6);
    attr.indexed = sqlite3_column_int(read.stmt, 7) != 0;
    attr.column = stamp_column_of(attr);
    auto cls = st.classes.find(attr.class_id);
    if (cls != st.classes.end()) cls->second.attrs.push_back(attr.id); /* else refused by the check */
    st.attrs[attr.id] = attr;
  }
  return 0;
}

/* The attribute types a schema may hold. */
static bool is_attr_type(int type) {
  for (int known : {POM_string, POM_int, POM_double, POM_logical, POM_date, POM_typed_reference, POM_untyped_reference})
    if (type == known) return true;
  return false;
}

bool store_check_schema(std::string *problem) {
  StoreState &st = store_state();
  std::set<std::string> keys;
  for (const auto &entry : st.classes) {
    const StoreClass &cls = entry.second;
    std::string label = "class " + std::to_string(cls.id);
    if (cls.name.empty()) {
      *problem = label + " has no name";
      return false;
    }
    label = "class \"" + cls.name + "\"";
    if (!keys.insert(lower(cls.name)).second) {
      *problem = label + " is defined twice";
      return false;
    }
    /* A walk up that is longer than the number of classes has met a class twice. */
    size_t steps = 0;
    for (tag_t parent = cls.parent; parent != NULLTAG; parent = st.classes.at(parent).parent) {
      if (st.classes.count(parent) == 0) {
        *problem = label + " descends from a class that does not exist";
        return false;
      }
      if (parent == cls.id || ++steps > st.classes.size()) {
        *problem = label + " descends from itself";
        return false;
      }
    }
  }
  for (const auto &entry : st.attrs) {
    const StoreAttr &attr = entry.second;
    std::string label = "attribute \"" + attr.name + "\"";
    if (attr.name.empty()) {
      *problem = "attribute " + std::to_string(attr.id) + " has no name";
      return false;
    }
    if (st.classes.count(attr.class_id) == 0) {
      *problem = label + " belongs to no class";
      return false;
    }
    if (!is_attr_type(attr.type) || (attr.length != 1 && attr.length != -1) || attr.max_length < 0 ||
        (attr.ref_class != NULLTAG && st.classes.count(attr.ref_class) == 0)) {
      *problem = label + " has an unknown type, length or referenced class";
      return false;
    }
  }
  return true;
}

/* Asked many times per data line: a name of usual length is folded on the
** stack, without building a string. */
tag_t store_find_class(const char *name) {
  if (name == nullptr) return NULLTAG;
  StoreState &st = store_state();
  char folded[64];
  size_t length = 0;
  for (; name[length] != '\0' && length < sizeof folded; length++)
    folded[length] = fold_case(name[length]);
  auto found =
      name[length] == '\0' ? st.class_by_key.find(std::string_view(folded, length)) : st.class_by_key.find(lower(name));
  return found == st.class_by_key.end() ? NULLTAG : found->second;
}

/* Tags below this are kept in the lookup indexes; the schema's own tags
** are handed out first, so every class and attribute falls below it. */
#define STORE_SCHEMA_INDEX_TAGS 65536

/* The entry of the map under the tag, through the index: saves and
** lookups ask for classes and attributes dozens of times per data line. */
template <typename Entry>
static const Entry *indexed(const std::map<tag_t, Entry> &map, std::vector<const Entry *> &index, tag_t tag) {
  bool indexable = tag > 0 && tag < STORE_SCHEMA_INDEX_TAGS;
  if (indexable && (size_t)tag < index.size() && index[tag] != nullptr) return index[tag];
  auto found = map.find(tag);
  if (found == map.end()) return nullptr;
  if (indexable) {
    if ((size_t)tag >= index.size()) index.resize((size_t)tag + 1, nullptr);
    index[tag] = &found->second;
  }
  return &found->second;
}

const StoreClass *store_class(tag_t class_id) {
  StoreState &st = store_state();
  return indexed(st.classes, st.class_index, class_id);
}

const StoreAttr *store_attr(tag_t attr_id) {
  StoreState &st = store_state();
  return indexed(st.attrs, st.attr_index, attr_id);
}

/* Answers of store_class_is_a for pairs of classes, under the pair: a
** data line asks a hundred times whether a class is or inherits from
** another, mostly the same few pairs. An entry stands while the layouts
** it was worked out with do. */
struct StoreIsAMemo {
  tag_t descendant = NULLTAG;
  tag_t ancestor = NULLTAG;
  bool answer = false;
  uint64_t made_at = 0;
};
#define STORE_IS_A_MEMO_SLOTS 256
static StoreIsAMemo g_is_a_memo[STORE_IS_A_MEMO_SLOTS];

/* The memo slot of a pair of classes. */
static StoreIsAMemo &is_a_memo(tag_t descendant, tag_t ancestor) {
  uint64_t key = (uint64_t)(uint32_t)descendant << 32 | (uint32_t)ancestor;
  return g_is_a_memo[(key * UINT64_C(0x9E3779B97F4A7C15)) >> 56];
}

/* store_class_is_a for a pair the memo does not answer: walks the
** ancestors and fills the memo slot; kept out of line, so that the common
** answer makes no call of its own. */
[[gnu::noinline]] static bool class_is_a_walked(tag_t descendant, tag_t ancestor) {
  StoreIsAMemo &memo = is_a_memo(descendant, ancestor);
  bool answer = false;
  for (const StoreClass *cls = store_class(descendant); cls != nullptr && !answer; cls = store_class(cls->parent))
    answer = cls->id == ancestor;
  memo.descendant = descendant;
  memo.ancestor = ancestor;
  memo.answer = answer;
  memo.made_at = g_layouts_made_at;
  return answer;
}

bool store_class_is_a(tag_t descendant, tag_t ancestor) {
  const StoreIsAMemo &memo = is_a_memo(descendant, ancestor);
  if (memo.made_at == g_layouts_made_at && memo.descendant == descendant && memo.ancestor == ancestor)
    return memo.answer;
  return class_is_a_walked(descendant, ancestor);
}

/* Walked once per class: a query names the classes of every lookup. */
const std::vector<tag_t> &store_class_and_descendants(tag_t class_id) {
  StoreState &st = store_state();
  auto known = st.descendants.find(class_id);
  if (known != st.descendants.end()) return known->second;
  std::vector<tag_t> out;
  for (const auto &entry : st.classes)
    if (store_class_is_a(entry.first, class_id)) out.push_back(entry.first);
  return st.descendants.emplace(class_id, std::move(out)).first->second;
}

/* The layout of a known class, worked out on first use: saves and lookups
** by name ask for it many times per data line. Null for an unknown class. */
static const StoreClassLayout *class_layout(tag_t class_id) {
  StoreState &st = store_state();
  auto known = st.layouts.find(class_id);
  if (known != st.layouts.end()) return &known->second;
  if (store_class(class_id) == nullptr) return nullptr;
  std::vector<const StoreClass *> chain;
  for (const StoreClass *cls = store_class(class_id); cls != nullptr; cls = store_class(cls->parent))
    chain.push_back(cls);
  StoreClassLayout layout;
  for (const StoreClass *cls : chain) /* nearest first: a name defined lower down hides one above */
    for (tag_t attr_id : cls->attrs) layout.attr_by_name.emplace(store_attr(attr_id)->name, attr_id);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    layout.all_attrs.insert(layout.all_attrs.end(), (*it)->attrs.begin(), (*it)->attrs.end());
  for (int stamp = 0; stamp < STAMP_ATTRS; stamp++) {
    auto found = layout.attr_by_name.find(std::string_view(kStoreStampNames[stamp]));
    if (found != layout.attr_by_name.end()) layout.stamp_attrs[stamp] = found->second;
  }
  for (tag_t attr_id : layout.all_attrs) {
    int column = store_attr(attr_id)->column;
    if (column >= 0) layout.column_attrs[column] = attr_id;
  }
  return &st.layouts.emplace(class_id, std::move(layout)).first->second;
}

tag_t store_stamp_attr(tag_t class_id, int stamp) {
  const StoreClassLayout *layout = class_layout(class_id);
  return layout == nullptr || stamp < 0 || stamp >= STAMP_ATTRS ? NULLTAG : layout->stamp_attrs[stamp];
}

tag_t store_column_attr(tag_t class_id, int column) {
  const StoreClassLayout *layout = class_layout(class_id);
  return layout == nullptr || column < 0 || column >= STAMP_ATTRS ? NULLTAG : layout->column_attrs[column];
}

tag_t store_find_attr(tag_t class_id, const char *attr_name) {
  if (attr_name == nullptr) return NULLTAG;
  uintptr_t key = reinterpret_cast<uintptr_t>(attr_name) ^ ((uintptr_t)class_id * UINT64_C(0x9E3779B97F4A7C15));
  StoreAttrMemo &memo = g_attr_memo[(key * UINT64_C(0x9E3779B97F4A7C15)) >> 55];
  if (memo.made_at == g_layouts_made_at && memo.name == attr_name && memo.class_id == class_id) {
    if (memo.fixed) return memo.attr_id;
    /* the same address may hold another name by now */
    const StoreAttr *attr = store_attr(memo.attr_id);
    if (attr != nullptr && std::strcmp(attr->name.c_str(), attr_name) == 0) return memo.attr_id;
  }
  const StoreClassLayout *layout = class_layout(class_id);
  if (layout == nullptr) return NULLTAG;
  auto found = layout->attr_by_name.find(std::string_view(attr_name));
  if (found == layout->attr_by_name.end()) return NULLTAG;
  memo.class_id = class_id;
  memo.name = attr_name;
  memo.fixed = store_text_is_fixed(attr_name);
  memo.attr_id = found->second;
  memo.made_at = g_layouts_made_at;
  return found->second;
}

std::vector<tag_t> store_class_all_attrs(tag_t class_id) {
  const StoreClassLayout *layout = class_layout(class_id);
  return layout != nullptr ? layout->all_attrs : std::vector<tag_t>();
}

/* ---------- the schema text loader ---------- */

static std::vector<std::string> split_words(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

static std::string trim(const std::string &text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

static int attr_type_of_word(const std::string &word) {
  if (word == "string") return POM_string;
  if (word == "int") return POM_int;
  if (word == "double") return POM_double;
  if (word == "logical") return POM_logical;
  if (word == "date") return POM_date;
  if (word == "ref") return POM_typed_reference;
  if (word == "uref") return POM_untyped_reference;
  return 0;
}

static int define_class(const std::vector<std::string> &words) {
  StoreState &st = store_state();
  if (words.size() < 3 || store_find_class(words[1].c_str()) != NULLTAG) return VM_schema_error;
  tag_t parent = NULLTAG;
  if (words[2] != "-") {
    parent = store_find_class(words[2].c_str());
    if (parent == NULLTAG) return VM_schema_error;
  }
  bool runtime = words.size() > 3 && words[3] == "runtime";
  StoreClass cls;
  cls.id = store_new_tag();
  cls.name = words[1];
  cls.parent = parent;
  cls.runtime = runtime;
  if (cls.id == NULLTAG) return VM_store_error;
  StoreStatement insert("INSERT INTO classes(tag, name, name_key, parent, runtime) VALUES(?, ?, ?, ?, ?)");
  if (!insert.ok()) return VM_store_error;
  insert.bind(1, (int64_t)cls.id);
  insert.bind(2, cls.name);
  insert.bind(3, lower(cls.name));
  insert.bind(4, (int64_t)cls.parent);
  insert.bind(5, (int64_t)(runtime ? 1 : 0));
  if (insert.step() != SQLITE_DONE) return VM_store_error;
  st.class_by_key[lower(cls.name)] = cls.id;
  st.classes[cls.id] = cls;
  st.descendants.clear();
  forget_layouts();
  return 0;
}

static int define_attr(const std::vector<std::string> &words) {
  StoreState &st = store_state();
  if (words.size() < 4) return VM_schema_error;
  tag_t class_id = store_find_class(words[1].c_str());
  if (class_id == NULLTAG || store_find_attr(class_id, words[2].c_str()) != NULLTAG) return VM_schema_error;
  StoreAttr attr;
  attr.class_id = class_id;
  attr.name = words[2];
  attr.type = attr_type_of_word(words[3]);
  if (attr.type == 0) return VM_schema_error;
  for (size_t i = 4; i < words.size(); i++) {
    const std::string &word = words[i];
    if (word.rfind("max=", 0) == 0) {
      attr.max_length = std::atoi(word.c_str() + 4);
    } else if (word.rfind("ref=", 0) == 0) {
      attr.ref_class = store_find_class(word.c_str() + 4);
      if (attr.ref_class == NULLTAG) return VM_schema_error;
    } else if (word == "list") {
      attr.length = -1;
    } else if (word == "index") {
      attr.indexed = true;
    } else {
      return VM_schema_error;
    }
  }
  attr.column = stamp_column_of(attr);
  attr.id = store_new_tag();
  if (attr.id == NULLTAG) return VM_store_error;
  StoreStatement insert(
      "INSERT INTO attributes(tag, class, name, type, max_length, ref_class, length, indexed) "
      "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  if (!insert.ok()) return VM_store_error;
  insert.bind(1, (int64_t)attr.id);
  insert.bind(2, (int64_t)attr.class_id);
  insert.bind(3, attr.name);
  insert.bind(4, (int64_t)attr.type);
  insert.bind(5, (int64_t)attr.max_length);
  insert.bind(6, (int64_t)attr.ref_class);
  insert.bind(7, (int64_t)attr.length);
  insert.bind(8, (int64_t)(attr.indexed ? 1 : 0));
  if (insert.step() != SQLITE_DONE) return VM_store_error;
  st.classes[class_id].attrs.push_back(attr.id);
  st.attrs[attr.id] = attr;
  forget_layouts();
  return 0;
}

/* Converts one schema-text value into a value of the attribute's type. */
static int parse_object_value(const StoreAttr &attr, const std::string &text, StoreValue *value) {
  value->is_null = false;
  switch (attr.type) {
    case POM_string: value->text = text; return 0;
    case POM_int: value->number = std::strtoll(text.c_str(), nullptr, 10); return 0;
    case POM_logical: value->number = (text == "true" || text == "1") ? 1 : 0; return 0;
    case POM_double: value->real = std::strtod(text.c_str(), nullptr); return 0;
    case POM_typed_reference:
    case POM_untyped_reference: {
      /* @Class:attr=value */
      size_t colon = text.find(':'), equals = text.find('=');
      if (text.empty() || text[0] != '@' || colon == std::string::npos || equals == std::string::npos || equals < colon)
        return VM_schema_error;
      tag_t class_id = store_find_class(text.substr(1, colon - 1).c_str());
      tag_t key_attr = store_find_attr(class_id, text.substr(colon + 1, equals - colon - 1).c_str());
      if (class_id == NULLTAG || key_attr == NULLTAG) return VM_schema_error;
      StoreCondition condition;
      condition.attr = key_attr;
      condition.value.is_null = false;
      condition.value.text = text.substr(equals + 1);
      std::vector<tag_t> found;
      if (store_query(class_id, {condition}, 0, 0, &found) != 0 || found.size() != 1) return VM_schema_error;
      value->number = found[0];
      return 0;
    }
    default: return VM_schema_error;
  }
}

static int define_object(const std::string &line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t bar = line.find('|', start);
    fields.push_back(trim(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<std::string> head = split_words(fields[0]);
  if (head.size() != 2) return VM_schema_error;
  tag_t class_id = store_find_class(head[1].c_str());
  if (class_id == NULLTAG) return VM_schema_error;
  std::map<tag_t, StoreValues> values;
  for (size_t i = 1; i < fields.size(); i++) {
    size_t equals = fields[i].find('=');
    if (equals == std::string::npos) return VM_schema_error;
    tag_t attr_id = store_find_attr(class_id, trim(fields[i].substr(0, equals)).c_str());
    if (attr_id == NULLTAG) return VM_schema_error;
    const StoreAttr &attr = *store_attr(attr_id);
    std::string text = trim(fields[i].substr(equals + 1));
    StoreValues list;
    if (attr.length < 0) {
      if (text.size() < 2 || text.front() != '[' || text.back() != ']') return VM_schema_error;
      std::string inner = text.substr(1, text.size() - 2);
      size_t at = 0;
      while (!inner.empty()) {
        size_t comma = inner.find(',', at);
        StoreValue value;
        int status = parse_object_value(
            attr, trim(inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at)), &value);
        if (status != 0) return status;
        list.push_back(value);
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
    } else {
      StoreValue value;
      int status = parse_object_value(attr, text, &value);
      if (status != 0) return status;
      list.push_back(value);
    }
    values[attr_id] = list;
  }
  tag_t object = NULLTAG;
  return store_insert_object(class_id, values, &object);
}

/* Loads every statement of the text in one transaction: either all of it
** is defined, or nothing is. */
int store_load_schema_text(const char *schema_text) {
  if (!store_is_open()) return store_fail(VM_store_unavailable);
  int status = 0;
  {
    StoreTransaction tx;
    if (!tx.ok()) return store_fail(VM_store_error);
    std::istringstream in(schema_text);
    std::string line;
    while (status == 0 && std::getline(in, line)) {
      line = trim(line);
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> words = split_words(line);
      if (words[0] == "class") {
        status = define_class(words);
      } else if (words[0] == "attr") {
        status = define_attr(words);
      } else if (words[0] == "object") {
        status = define_object(line);
      } else {
        status = VM_schema_error;
      }
    }
    if (status == 0) status = tx.commit();
  }
  if (status != 0) {
    store_read_schema(); /* forget the definitions that were rolled back */
    return store_fail(status);
  }
  store_cache_forget_all();
  return 0;
}
