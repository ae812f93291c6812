/*
** Queries on stored objects by attribute values.
**
** A query is one SQL statement over the value table: the most selective
** condition drives it through an index, every other condition is checked
** per candidate through the primary key, so that the cost of a lookup by
** key does not grow with the store. Only indexed attributes drive: a query
** whose conditions are all on other attributes is checked per object of
** its classes. A condition on a stamp is a comparison in the object's own
** row, driving through the column's index where it has one. Values are
** always bound, never pasted;
** class and attribute ids come from the schema.
*/
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "store/store_internal.h"
#include "velmora/error_codes.h"

/* A query that finds at most this many objects keeps their classes in the
** read cache (more would only crowd it). */
#define STORE_QUERY_CLASSES_KEPT 16
/* Up to this many classes, a query driven by a value checks the class of
** each object it finds by comparing it with each class in turn: SQLite
** builds a temporary table for a list of more than two values on every run
** of the statement, which costs more than the few comparisons. */
#define STORE_QUERY_CLASSES_COMPARED 8

/* Turns a pattern whose wildcards are any_wildcard and one_wildcard into a
** GLOB pattern in which every other character stands for itself. */
static std::string glob_pattern(const std::string &pattern, char any_wildcard, char one_wildcard) {
  std::string glob;
  for (char c : pattern) {
    if (any_wildcard != 0 && c == any_wildcard) {
      glob += '*';
    } else if (one_wildcard != 0 && c == one_wildcard) {
      glob += '?';
    } else if (c == '*' || c == '?' || c == '[') {
      glob += '[';
      glob += c;
      glob += ']';
    } else {
      glob += c;
    }
  }
  return glob;
}

/* Ranks a condition on an attribute outside the value indexes: it never
** drives a query, it is checked per candidate. */
#define STORE_RANK_UNINDEXED 10

/* How well a condition narrows the candidates: lower drives the query. */
static int selectivity_rank(const StoreCondition &condition) {
  if (condition.kind != StoreCondition::IN_IDS && !store_attr(condition.attr)->indexed) return STORE_RANK_UNINDEXED;
  switch (condition.kind) {
    case StoreCondition::IN_IDS: return 0;
    case StoreCondition::ATTR_EQUALS: return store_attr(condition.attr)->type == POM_string ? 2 : 1;
    case StoreCondition::ATTR_EQUALS_NOCASE: return 3;
    case StoreCondition::ATTR_LIKE: return 4;
  }
  return 5;
}

/* The literal start of a like pattern, before its first wildcard. */
static std::string literal_prefix(const std::string &pattern, char any_wildcard, char one_wildcard) {
  size_t end = 0;
  while (end < pattern.size() && !(any_wildcard != 0 && pattern[end] == any_wildcard) &&
         !(one_wildcard != 0 && pattern[end] == one_wildcard))
    end++;
  return pattern.substr(0, end);
}

/* The range of texts that start with the prefix without letter case, as
** the text index (which folds letter case) orders them: from the folded
** prefix up to, not including, the folded prefix with its last byte raised
** (no upper end when every byte is the highest). The range may hold more
** than the texts with the prefix, never fewer: the pattern itself is
** checked as well. */
static void nocase_range(const std::string &prefix, std::string *low, std::string *high) {
  *low = prefix;
  for (char &c : *low) c = (char)std::tolower((unsigned char)c);
  *high = *low;
  while (!high->empty() && (unsigned char)high->back() == 0xff) high->pop_back();
  if (!high->empty()) high->back() = (char)((unsigned char)high->back() + 1);
}

static std::string placeholders(size_t count) {
  std::string out;
  for (size_t i = 0; i < count; i++) out += i == 0 ? "?" : ",?";
  return out;
}

/* Appends the bytes of a number to a key. */
template <typename Number>
static void append_key_bytes(std::string *key, Number number) {
  key->append(reinterpret_cast<const char *>(&number), sizeof number);
}

/* Appends a value to a query's cache key, its kind and length told, so
** that no two different values make the same key. */
static void append_key_value(std::string *key, const StoreValue &value) {
  if (value.is_null) {
    *key += '-';
    return;
  }
  uint64_t bits = 0;
  std::memcpy(&bits, &value.real, sizeof bits); /* exact, unlike a printed double */
  *key += 'v';
  append_key_bytes(key, value.number);
  append_key_bytes(key, bits);
  append_key_bytes(key, (uint64_t)value.text.size());
  *key += value.text;
}

/* Room the query path keeps between queries for what it builds on the way
** (keys, the shape, the bound values, the rows read), so that a query
** allocates none of it once the first queries of a run have sized it; a
** query runs no other query while it uses it. */
/* A value bound to a query's statement: a value of a condition, a text
** worked out from one, or a number. */
struct QueryBinding {
  const StoreValue *value;
  const std::string *text; /* used when value is null */
  int64_t number;
  int type;
};

struct QueryScratch {
  std::string key, other_key, shape;
  std::vector<QueryBinding> bindings; /* in placeholder order */
  std::vector<StoreCondition> nocase;
  std::vector<const StoreCondition *> order;
  std::vector<tag_t> any_case, classes_found;
  std::vector<std::string> texts; /* the first text_count are the texts read */
  size_t text_count = 0;
};
static QueryScratch g_scratch;

/* What a query asks, as the key of its result in the read cache, into
** *key: the same question answers as before while no object of the
** classes was stored or deleted and no attribute it compares was written. */
static void query_key(tag_t class_id, const std::vector<StoreCondition> &conditions, char any_wildcard,
                      char one_wildcard, std::string *out) {
  std::string &key = *out;
  key.clear();
  append_key_bytes(&key, class_id);
  /* the wildcards matter to a like pattern only: an equality asked with
  ** the session's wildcards or with none is the same question */
  bool like = false;
  for (const StoreCondition &condition : conditions) like = like || condition.kind == StoreCondition::ATTR_LIKE;
  key += like ? any_wildcard : '\0';
  key += like ? one_wildcard : '\0';
  for (const StoreCondition &condition : conditions) {
    key += '|';
    append_key_bytes(&key, (int)condition.kind);
    append_key_bytes(&key, condition.attr);
    append_key_value(&key, condition.value);
    if (condition.kind == StoreCondition::ATTR_EQUALS_NOCASE && !condition.value.is_null) {
      /* texts that differ only in letter case ask the same question */
      char *text = key.data() + key.size() - condition.value.text.size();
      for (char *c = text; c < key.data() + key.size(); c++) *c = *c >= 'A' && *c <= 'Z' ? (char)(*c - 'A' + 'a') : *c;
    }
    append_key_bytes(&key, (uint64_t)condition.ids.size());
    for (tag_t id : condition.ids) append_key_bytes(&key, id);
  }
}

/* What the SQL text of a query depends on, apart from its values: the
** class and how many classes it covers, and of each condition its kind,
** attribute (with its type and index mark), number of ids and whether a
** like pattern's range has an upper end. Queries of the same shape run
** the same statement with other values bound. */
static void query_shape(tag_t class_id, size_t class_count, const std::vector<StoreCondition> &conditions,
                        char any_wildcard, char one_wildcard, std::string *out) {
  std::string &shape = *out;
  shape.clear();
  append_key_bytes(&shape, class_id);
  append_key_bytes(&shape, (uint64_t)class_count);
  for (const StoreCondition &condition : conditions) {
    append_key_bytes(&shape, (int)condition.kind);
    append_key_bytes(&shape, (uint64_t)condition.ids.size());
    if (condition.kind == StoreCondition::IN_IDS) continue;
    const StoreAttr &attr = *store_attr(condition.attr);
    append_key_bytes(&shape, attr.id);
    append_key_bytes(&shape, attr.type);
    shape += attr.indexed ? 'i' : '-';
    if (condition.kind == StoreCondition::ATTR_LIKE) {
      std::string low, high;
      nocase_range(literal_prefix(condition.value.text, any_wildcard, one_wildcard), &low, &high);
      shape += high.empty() ? '-' : 'h';
    }
  }
}

/* True when a condition asks for a reference to an object of this session
** that was never saved, which no stored row holds. */
static bool refers_to_unsaved_object(const std::vector<StoreCondition> &conditions) {
  if (store_state().stored_unsaved_reference) return false;
  for (const StoreCondition &condition : conditions) {
    if (condition.kind != StoreCondition::ATTR_EQUALS || condition.value.is_null) continue;
    const StoreAttr &attr = *store_attr(condition.attr);
    if (store_attr_is_reference(attr) && store_load_state((tag_t)condition.value.number).is_new)
      return true;
  }
  return false;
}

/* A single text attribute that a query compared exactly (letter case
** counting) holds the value it was compared with in every object the query
** found: kept with the objects' classes, so that the caller who reads it
** next (the revision id of the revision found by it, say) need not read it
** again. */
static void keep_compared_texts(const std::vector<StoreCondition> &conditions, const std::vector<tag_t> &found) {
  for (const StoreCondition &condition : conditions) {
    if (condition.kind != StoreCondition::ATTR_EQUALS || condition.value.is_null) continue;
    const StoreAttr &attr = *store_attr(condition.attr);
    if (attr.type != POM_string || attr.length != 1) continue;
    for (tag_t object : found) store_cache_keep_text(object, attr.id, condition.value.text);
  }
}

/* Runs the statement of a query whose conditions were checked: the objects
** found, the classes of the first STORE_QUERY_CLASSES_KEPT of them and,
** when driving_texts is set, the text of each one's driving value row in
** the scratch room's texts (the query must be driven by a text
** condition). */
static int read_query(tag_t class_id, const std::vector<tag_t> &classes, const std::vector<StoreCondition> &conditions,
                      char any_wildcard, char one_wildcard, std::vector<tag_t> *found,
                      std::vector<tag_t> *classes_found, bool driving_texts) {
  std::vector<const StoreCondition *> &order = g_scratch.order;
  order.clear();
  for (const StoreCondition &condition : conditions) order.push_back(&condition);
  /* The driving condition first, by a stable insertion sort: a query has a
  ** few conditions, and a library stable sort allocates a buffer for them
  ** on every run */
  for (size_t i = 1; i < order.size(); i++) {
    const StoreCondition *moving = order[i];
    int rank = selectivity_rank(*moving);
    size_t at = i;
    for (; at > 0 && selectivity_rank(*order[at - 1]) > rank; at--) order[at] = order[at - 1];
    order[at] = moving;
  }

  /* The SQL text of a query of this shape, when one was built before:
  ** then only the values are gathered for binding. */
  std::string &shape = g_scratch.shape;
  query_shape(class_id, classes.size(), conditions, any_wildcard, one_wildcard, &shape);
  if (driving_texts) shape += 't';
  auto &texts = store_state().query_sql;
  auto known = texts.find(std::string_view(shape));
  bool build = known == texts.end();

  /* Bound values, in placeholder order; the texts worked out for a like
  ** pattern are held in made_texts, which has room for all of them from
  ** the start so that none moves. */
  std::vector<std::string> made_texts;
  std::vector<QueryBinding> &bindings = g_scratch.bindings;
  bindings.clear();
  /* room for all of them at once: an attribute and up to three values per
  ** condition, the ids of a list, each class */
  size_t binding_count = classes.size();
  for (const StoreCondition &condition : conditions) binding_count += 4 + condition.ids.size();
  bindings.reserve(binding_count);
  auto bind_number = [&](int64_t number) { bindings.push_back({nullptr, nullptr, number, POM_int}); };
  auto bind_text = [&](std::string &&text) {
    if (made_texts.capacity() == 0) made_texts.reserve(3 * conditions.size());
    made_texts.push_back(std::move(text));
    bindings.push_back({nullptr, &made_texts.back(), 0, POM_string});
  };
  std::string sql;
  /* Appends SQL text while the text is being built. */
  auto text = [&](std::initializer_list<std::string_view> parts) {
    if (build)
      for (std::string_view part : parts) sql += part;
  };
  /* The SQL comparison of a value condition on the value row "alias", its
  ** values bound. The value indexes hold only rows of indexed attributes
  ** that have a value of their kind, so every comparison on such an
  ** attribute names both; texts are found through the one text index,
  ** which folds letter case, and compared exactly where letter case
  ** counts. A condition checked per candidate (`drives` false) reads its
  ** row by the primary key: the value's kind and the comparison without
  ** letter case, there for the index only, are left to the equality,
  ** which implies them. */
  auto comparison = [&](const StoreCondition &condition, const std::string &alias, bool drives) {
    const StoreAttr &attr = *store_attr(condition.attr);
    std::string column = build ? alias + "." + store_value_column(attr.type) : std::string();
    if (attr.indexed) text({alias, ".indexed = 1 AND "});
    bool exact = condition.kind == StoreCondition::ATTR_EQUALS;
    if (!drives && exact) {
      bindings.push_back({&condition.value, nullptr, 0, attr.type});
      text({column, " = ?"});
      return;
    }
    text({column, " IS NOT NULL AND "});
    if (condition.kind == StoreCondition::ATTR_LIKE) {
      std::string low, high;
      nocase_range(literal_prefix(condition.value.text, any_wildcard, one_wildcard), &low, &high);
      text({column, " >= ? COLLATE NOCASE AND "});
      bool has_high = !high.empty();
      bind_text(std::move(low));
      if (has_high) {
        text({column, " < ? COLLATE NOCASE AND "});
        bind_text(std::move(high));
      }
      bind_text(glob_pattern(condition.value.text, any_wildcard, one_wildcard));
      text({column, " GLOB ?"});
      return;
    }
    bindings.push_back({&condition.value, nullptr, 0, attr.type});
    if (condition.kind == StoreCondition::ATTR_EQUALS_NOCASE || attr.type != POM_string) {
      text({column, condition.kind == StoreCondition::ATTR_EQUALS_NOCASE ? " = ? COLLATE NOCASE" : " = ?"});
      return;
    }
    bindings.push_back({&condition.value, nullptr, 0, attr.type});
    text({column, " = ? COLLATE NOCASE AND ", column, " = ?"});
  };
  /* The comparison of a condition on an attribute a stamp column holds,
  ** in the object's own row (only equality is asked of numbers). */
  auto column_comparison = [&](const StoreCondition &condition) {
    const StoreAttr &attr = *store_attr(condition.attr);
    const char *name = kStoreStampNames[attr.column];
    text({"o.", name, " IS NOT NULL AND o.", name, " = ?"});
    bindings.push_back({&condition.value, nullptr, 0, attr.type});
  };

  /* An object found through several value rows of its driving attribute
  ** (a list holding the value twice) is one row of the result: grouped by
  ** the value row's object, which the index of an equality hands out in
  ** order, so that neither the grouping nor the order needs a temporary
  ** table. A single attribute has one row per object at most: nothing to
  ** group. */
  size_t first = 0;
  bool grouped = false, driven = false, column_driven = false;
  if (!order.empty() && order[0]->kind != StoreCondition::IN_IDS && store_attr(order[0]->attr)->column >= 0 &&
      selectivity_rank(*order[0]) < STORE_RANK_UNINDEXED) {
    /* driven by the index of a stamp column, in the order of the tags */
    text({"SELECT o.tag, o.class FROM objects AS o WHERE "});
    column_comparison(*order[0]);
    column_driven = true;
    first = 1;
  } else if (!order.empty() && order[0]->kind != StoreCondition::IN_IDS &&
             selectivity_rank(*order[0]) < STORE_RANK_UNINDEXED) {
    text({"SELECT o.tag, o.class", driving_texts ? ", d.text" : "",
          " FROM vals AS d CROSS JOIN objects AS o ON o.tag = d.obj WHERE d.attr = ? AND "});
    driven = true;
    grouped = store_attr(order[0]->attr)->length != 1;
    bind_number(order[0]->attr);
    comparison(*order[0], "d", true);
    first = 1;
  } else {
    text({"SELECT o.tag, o.class FROM objects AS o WHERE 1"});
  }
  if ((driven || column_driven) && classes.size() <= STORE_QUERY_CLASSES_COMPARED) {
    for (size_t i = 0; i < classes.size(); i++) text({i == 0 ? " AND (o.class = ?" : " OR o.class = ?"});
    text({")"});
  } else {
    text({" AND o.class IN (", build ? placeholders(classes.size()) : std::string(), ")"});
  }
  for (tag_t cls : classes) bind_number(cls);
  for (size_t i = first; i < order.size(); i++) {
    const StoreCondition &condition = *order[i];
    if (condition.kind == StoreCondition::IN_IDS) {
      text({" AND o.tag IN (", build ? placeholders(condition.ids.size()) : std::string(), ")"});
      for (tag_t id : condition.ids) bind_number(id);
      if (condition.ids.empty()) text({" AND 0"});
      continue;
    }
    if (store_attr(condition.attr)->column >= 0) {
      text({" AND "});
      column_comparison(condition);
      continue;
    }
    std::string alias = build ? "c" + std::to_string(i) : std::string();
    /* the row of a single attribute is at position 0: one look-up by the
    ** whole primary key, not a search of the value index */
    bool single = store_attr(condition.attr)->length == 1;
    text({" AND EXISTS (SELECT 1 FROM vals AS ", alias, " WHERE ", alias, ".obj = o.tag AND ", alias, ".attr = ? AND ",
          single ? alias : "", single ? ".pos = 0 AND " : ""});
    bind_number(condition.attr);
    comparison(condition, alias, false);
    text({")"});
  }
  text({grouped ? " GROUP BY d.obj ORDER BY d.obj" : driven ? " ORDER BY d.obj" : " ORDER BY o.tag"});
  if (build) {
    StoreQueryText made;
    made.sql = std::move(sql);
    known = texts.emplace(shape, std::move(made)).first;
  }

  StoreQueryText &record = known->second;
  StoreStatement query(record.sql.c_str());
  if (!query.ok()) return VM_store_error;
  query.keep_bindings = true;
  if (record.stmt != query.stmt || record.bound == nullptr) {
    record.stmt = query.stmt;
    record.bound = &store_state().bound_numbers[query.stmt];
  }
  StoreBoundNumbers &bound = *record.bound;
  if (bound.numbers.size() != bindings.size()) {
    bound.numbers.assign(bindings.size(), 0);
    bound.number_bound.assign(bindings.size(), 0);
  }
  for (size_t i = 0; i < bindings.size(); i++) {
    const QueryBinding &binding = bindings[i];
    if (binding.value != nullptr) {
      /* the conditions stay as they are while the statement runs; the
      ** binding is replaced at the next run */
      query.bind_kept_value((int)i + 1, *binding.value, binding.type);
      bound.number_bound[i] = 0;
    } else if (binding.type == POM_string) {
      query.bind((int)i + 1, *binding.text);
      bound.number_bound[i] = 0;
    } else if (!bound.number_bound[i] || bound.numbers[i] != binding.number) {
      bound.number_bound[i] = sqlite3_bind_int64(query.stmt, (int)i + 1, binding.number) == SQLITE_OK;
      bound.numbers[i] = binding.number;
    }
  }
  if (driving_texts && !driven) return VM_store_error;
  g_scratch.text_count = 0;
  int step;
  while ((step = query.step()) == SQLITE_ROW) {
    found->push_back((tag_t)sqlite3_column_int64(query.stmt, 0));
    if (found->size() <= STORE_QUERY_CLASSES_KEPT) classes_found->push_back((tag_t)sqlite3_column_int64(query.stmt, 1));
    if (driving_texts) {
      const char *held = reinterpret_cast<const char *>(sqlite3_column_text(query.stmt, 2));
      std::vector<std::string> &read = g_scratch.texts;
      if (g_scratch.text_count == read.size()) read.emplace_back();
      read[g_scratch.text_count++].assign(held != nullptr ? held : "");
    }
  }
  if (step != SQLITE_DONE) {
    found->clear();
    return VM_store_error;
  }
  return 0;
}

/* True when the query asks for the objects whose single text attribute in
** the value indexes equals a text, letter case counting. The text index
** folds letter case, so the statement reads the objects whose text equals
** it without regard to letter case on the way. */
static bool is_exact_text_lookup(const std::vector<StoreCondition> &conditions) {
  if (conditions.size() != 1 || conditions[0].kind != StoreCondition::ATTR_EQUALS || conditions[0].value.is_null)
    return false;
  const StoreAttr &attr = *store_attr(conditions[0].attr);
  return attr.type == POM_string && attr.length == 1 && attr.indexed;
}

/* An exact text lookup (is_exact_text_lookup) answered together with the
** same lookup without regard to letter case, from one statement. The exact
** result is kept in the read cache; so is the other when the exact search
** found nothing, which is when the question follows (is the id taken in
** another letter case, before it is given to a new object?): then it reads
** nothing. A search that found its object is not followed by it, and keeps
** one entry instead of two. So are the classes and texts of a few objects
** found kept. */
static int run_exact_text_lookup(tag_t class_id, const std::vector<tag_t> &classes,
                                 const std::vector<StoreCondition> &conditions, const std::string &key,
                                 std::vector<tag_t> *found) {
  std::vector<StoreCondition> &nocase = g_scratch.nocase;
  nocase.resize(1);
  nocase[0] = conditions[0];
  nocase[0].kind = StoreCondition::ATTR_EQUALS_NOCASE;
  std::vector<tag_t> &any_case = g_scratch.any_case, &classes_found = g_scratch.classes_found;
  any_case.clear();
  classes_found.clear();
  if (int status = read_query(class_id, classes, nocase, 0, 0, &any_case, &classes_found, true)) return status;
  const std::vector<std::string> &texts = g_scratch.texts;
  const std::string &wanted = conditions[0].value.text;
  for (size_t i = 0; i < any_case.size(); i++)
    if (texts[i] == wanted) found->push_back(any_case[i]);
  if (found->empty()) {
    query_key(class_id, nocase, 0, 0, &g_scratch.other_key);
    store_cache_keep_query(g_scratch.other_key, class_id, nocase, any_case);
  }
  store_cache_keep_query(key, class_id, conditions, *found);
  if (any_case.size() <= STORE_QUERY_CLASSES_KEPT)
    for (size_t i = 0; i < any_case.size(); i++) {
      store_cache_keep_class(any_case[i], classes_found[i]);
      store_cache_keep_text(any_case[i], conditions[0].attr, texts[i]);
    }
  return 0;
}

static int run_query(tag_t class_id, const std::vector<StoreCondition> &conditions, char any_wildcard,
                     char one_wildcard, std::vector<tag_t> *found) {
  found->clear();
  if (!store_is_open()) return VM_store_unavailable;
  if (store_class(class_id) == nullptr) return VM_no_such_class;
  const std::vector<tag_t> &classes = store_class_and_descendants(class_id);
  for (const StoreCondition &condition : conditions) {
    if (condition.kind == StoreCondition::IN_IDS) continue;
    const StoreAttr *attr = store_attr(condition.attr);
    if (attr == nullptr) return VM_no_such_attribute;
    if (condition.kind != StoreCondition::ATTR_EQUALS && attr->type != POM_string) return VM_wrong_attr_type;
  }
  /* no object of the classes, none found (a reservation check, say, in a
  ** store where nothing is reserved) */
  if (store_cache_classes_empty(classes)) return 0;
  /* no stored row refers to an object never saved (the revisions of an
  ** item being made, say), unless a row written straight to the store did */
  if (refers_to_unsaved_object(conditions)) return 0;
  std::string &key = g_scratch.key;
  query_key(class_id, conditions, any_wildcard, one_wildcard, &key);
  if (store_cache_query(key, class_id, found)) return 0;
  if (is_exact_text_lookup(conditions)) return run_exact_text_lookup(class_id, classes, conditions, key, found);
  std::vector<tag_t> &classes_found = g_scratch.classes_found;
  classes_found.clear();
  int status = read_query(class_id, classes, conditions, any_wildcard, one_wildcard, found, &classes_found, false);
  if (status != 0) return status;
  store_cache_keep_query(key, class_id, conditions, *found);
  /* the classes of a few objects found, which the caller is about to ask
  ** for, need not be read again */
  if (found->size() <= STORE_QUERY_CLASSES_KEPT) {
    for (size_t i = 0; i < found->size(); i++) store_cache_keep_class((*found)[i], classes_found[i]);
    keep_compared_texts(conditions, *found);
  }
  return 0;
}

/* After a save that stored the objects `saved`, of which those in `made`
** were new: a new object was named by no stored row before (a save refuses
** a reference to an unsaved object unless it is saved with it), so the
** objects referring to it through a single reference attribute are those of
** this save that hold it there. That answer is kept in the read cache for
** the query of the attribute's class asking for them (the revisions of an
** item just made, say), until a later change of the class stales it; of
** the attributes in the value indexes only, which are those searched by
** value. Not when a row written straight to the store may refer to an
** unsaved object. */
void store_query_keep_new_referrers(const std::vector<tag_t> &saved, const std::vector<tag_t> &made) {
  StoreState &st = store_state();
  if (made.empty() || st.stored_unsaved_reference || !store_cache_may_keep()) return;
  std::map<std::pair<tag_t, tag_t>, std::vector<tag_t>> referrers; /* (attribute, new object) */
  for (tag_t object : saved) {
    auto copy = st.loaded.find(object);
    if (copy == st.loaded.end()) continue;
    for (const auto &entry : copy->second.values) {
      const StoreAttr *attr = store_attr(entry.first);
      /* only attributes some call searches by value are in the indexes */
      if (attr == nullptr || !attr->indexed || attr->length != 1 || !store_attr_is_reference(*attr) ||
          entry.second.empty() || entry.second[0].is_null)
        continue;
      tag_t target = (tag_t)entry.second[0].number;
      if (std::find(made.begin(), made.end(), target) != made.end())
        referrers[{attr->id, target}].push_back(object);
    }
  }
  for (auto &entry : referrers) {
    const StoreAttr &attr = *store_attr(entry.first.first);
    StoreCondition condition;
    condition.attr = attr.id;
    condition.value.is_null = false;
    condition.value.number = entry.first.second;
    std::vector<tag_t> &found = entry.second;
    std::sort(found.begin(), found.end()); /* as the query hands them out */
    std::string key;
    query_key(attr.class_id, {condition}, 0, 0, &key);
    store_cache_keep_query(key, attr.class_id, {condition}, found);
  }
}

/* A search that finds nothing in a line that has not written yet is made
** again under the line's write lock: what a line does because something is
** not there (make it, say it is missing) is decided on what the store holds
** while no other session can add it, so that two sessions never both make
** the same thing. A search that finds something takes no lock: a line that
** then changes what it found locks it first, and reads it again when
** another session changed it since. */
bool store_query_finds_none(tag_t class_id) {
  if (!store_is_open() || store_write_pending() || store_class(class_id) == nullptr) return false;
  return store_cache_classes_empty(store_class_and_descendants(class_id));
}

int store_query(tag_t class_id, const std::vector<StoreCondition> &conditions, char any_wildcard, char one_wildcard,
                std::vector<tag_t> *found) {
  int status = run_query(class_id, conditions, any_wildcard, one_wildcard, found);
  if (status != 0 || !found->empty() || !store_write_pending()) return status;
  if (int begun = store_begin_write(false)) return begun;
  return run_query(class_id, conditions, any_wildcard, one_wildcard, found);
}
