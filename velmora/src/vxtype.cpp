/*
** VXTYPE_: business types (BusinessType objects of the store) and create
** inputs, the runtime objects from which objects are created, an item with
** its revision and master forms in one call.
*/
#include "velmora/vxtype.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* One create input: its type and its display texts by property, in the
** order the properties were first set. */
struct CreateInput {
  tag_t type = NULLTAG;
  /* the type's kind, storage class and name, read once when the input is
  ** made: every property set and the create itself ask for them */
  std::string kind, storage_class, type_name;
  std::vector<std::pair<std::string, std::vector<std::string>>> values;
};
static std::map<tag_t, CreateInput> g_create_inputs;

/* Links between create inputs, by the kind of the input that holds them.
** A link's name is also the name of the relation type that joins a master
** form to its item or revision. */
static const char kRevisionLink[] = "revision";
static const char kItemMasterLink[] = "ZANO_master_form";
static const char kRevMasterLink[] = "ZANO_master_form_rev";

/* Objects that cross-referencing inputs nest no deeper than this. */
#define CREATE_INPUT_MAX_DEPTH 16

static bool is_business_type(tag_t type) { return object_is_a(type, "BusinessType"); }

/* The create input of a tag of this session; null for any other tag. */
static CreateInput *find_create_input(tag_t tag) {
  auto found = g_create_inputs.find(tag);
  if (found == g_create_inputs.end()) return nullptr;
  tag_t class_id = NULLTAG;
  if (store_class_of(tag, &class_id) != 0 || class_id != class_named("CreateInput")) {
    g_create_inputs.erase(found); /* left from an earlier session */
    return nullptr;
  }
  return &found->second;
}

/* True when the type, or a type it derives from, has the name. */
static bool type_or_parent_named(tag_t type, const std::string &name) {
  for (int depth = 0; type != NULLTAG && depth < 32; depth++) {
    if (type_text(type, "name") == name) return true;
    type = tag_attr(type, "parent_type");
  }
  return false;
}

int VXTYPE_find_type(const char *type_name, const char *class_name, tag_t *type) {
  if (type) *type = NULLTAG;
  if (int status = need_store()) return status;
  if (type_name == nullptr || type == nullptr) return store_fail(VM_invalid_argument);
  tag_t candidate = NULLTAG;
  if (int status = find_business_type(type_name, &candidate)) return store_fail(status);
  if (candidate == NULLTAG) return 0;
  bool matches = class_name == nullptr || *class_name == '\0';
  if (!matches) {
    std::string filter = class_name;
    tag_t filter_class = class_named(filter == "Revision" ? "ItemRevision" : class_name);
    if (filter_class != NULLTAG) {
      tag_t storage = store_find_class(type_text(candidate, "storage_class").c_str());
      matches = storage != NULLTAG && store_class_is_a(storage, filter_class);
    } else {
      matches = type_or_parent_named(candidate, filter);
    }
  }
  if (matches) *type = candidate;
  return 0;
}

int VXTYPE_ask_name(tag_t type, char name[VXTYPE_name_size_c + 1]) {
  if (name != nullptr) name[0] = '\0';
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (!is_business_type(type)) return store_fail(VM_invalid_tag);
  StoreValues values;
  if (int status = store_get_by_name(type, "name", &values)) return store_fail(status);
  std::string text = values.empty() ? "" : values[0].text;
  return copy_to_buffer(text, name, VXTYPE_name_size_c + 1) ? 0 : store_fail(VM_value_too_long);
}

int VXTYPE_ask_class_name(tag_t type, char **class_name) {
  if (class_name != nullptr) *class_name = nullptr;
  if (int status = need_store()) return status;
  if (class_name == nullptr) return store_fail(VM_invalid_argument);
  if (!is_business_type(type)) return store_fail(VM_invalid_tag);
  const StoreClass *storage = store_class(store_find_class(type_text(type, "storage_class").c_str()));
  if (storage == nullptr) return store_fail(VM_no_such_class);
  *class_name = mem_text(storage->name);
  return 0;
}

int VXTYPE_construct_create_input(tag_t type, tag_t *create_input) {
  if (create_input) *create_input = NULLTAG;
  if (int status = need_store()) return status;
  if (create_input == nullptr) return store_fail(VM_invalid_argument);
  if (!is_business_type(type)) return store_fail(ITEM_unknown_type);
  tag_t tag = NULLTAG;
  if (int status = store_create_runtime("CreateInput", &tag)) return store_fail(status);
  CreateInput input;
  input.type = type;
  input.kind = type_text(type, "kind");
  input.storage_class = type_text(type, "storage_class");
  input.type_name = type_text(type, "name");
  g_create_inputs[tag] = input;
  *create_input = tag;
  return 0;
}

/* The link names an input of the kind may hold. */
static bool is_link_of_kind(const std::string &property, const std::string &kind) {
  if (kind == "item") return property == kRevisionLink || property == kItemMasterLink;
  if (kind == "revision") return property == kRevMasterLink;
  return false;
}

int VXTYPE_set_create_display_value(tag_t create_input, const char *property, int n, const char *const *values) {
  if (int status = need_store()) return status;
  CreateInput *input = find_create_input(create_input);
  if (input == nullptr) return store_fail(VM_invalid_tag);
  if (property == nullptr || n < 0 || (n > 0 && values == nullptr)) return store_fail(VM_invalid_argument);
  for (int i = 0; i < n; i++)
    if (values[i] == nullptr) return store_fail(VM_invalid_argument);
  tag_t storage = store_find_class(input->storage_class.c_str());
  if (store_find_attr(storage, property) == NULLTAG && !is_link_of_kind(property, input->kind))
    return store_fail(VM_no_such_attribute);
  std::vector<std::string> texts(values, values + n);
  for (auto &entry : input->values) {
    if (entry.first == property) {
      entry.second = texts;
      return 0;
    }
  }
  input->values.emplace_back(property, texts);
  return 0;
}

/* ---------- creating objects from inputs ---------- */

/* What one VXTYPE_create_object has made so far: every new object in the
** order made (the root first), and the object of each input. */
struct CreateRun {
  std::vector<tag_t> made;
  std::map<tag_t, tag_t> object_of_input;
};

static int make_object(tag_t create_input, tag_t parent_item, CreateRun *run, int depth, tag_t *object);

/* Converts one display text into a value of the attribute's type (see
** value_from_display_text); a reference is a text id, of an object or of
** another create input, which is created on the way. */
static int value_from_text(const StoreAttr &attr, const std::string &text, CreateRun *run, int depth,
                           StoreValue *value) {
  *value = StoreValue();
  if ((attr.type != POM_typed_reference && attr.type != POM_untyped_reference) || text.empty())
    return value_from_display_text(attr, text, value);
  tag_t tag = NULLTAG;
  if (!puid_to_tag(text.c_str(), &tag)) return VM_invalid_puid;
  if (tag == NULLTAG) return VM_invalid_tag;
  if (find_create_input(tag) != nullptr) {
    int status = make_object(tag, NULLTAG, run, depth + 1, &tag);
    if (status != 0) return status;
  }
  *value = value_of_number(tag);
  return 0;
}

/* Sets an attribute by name on a new object. */
static int set_by_name(tag_t object, const char *attr_name, const StoreValue &value) {
  tag_t class_id = NULLTAG;
  int status = store_class_of(object, &class_id);
  tag_t attr_id = store_find_attr(class_id, attr_name);
  if (status == 0 && attr_id == NULLTAG) status = VM_no_such_attribute;
  return status != 0 ? status : store_set(object, attr_id, StoreValues{value});
}

/* A single value of a new object's attribute, null when it has none. */
static StoreValue value_by_name(tag_t object, const char *attr_name) {
  StoreValues values;
  if (store_get_by_name(object, attr_name, &values) != 0 || values.empty()) return StoreValue();
  return values[0];
}

/* The checks and start values of an item: an id that no other item and no
** identifier holds, without regard to letter case. */
static int complete_item(tag_t item) {
  std::string id = value_by_name(item, "item_id").text;
  if (id.empty()) return VM_mandatory_value_missing;
  bool in_use = false;
  int status = item_id_in_use(id.c_str(), &in_use);
  if (status != 0) return status;
  if (in_use) return ITEM_duplicate_id;
  std::vector<tag_t> identifiers;
  status = identifiers_holding(id.c_str(), NULLTAG, &identifiers);
  if (status != 0) return status;
  return identifiers.empty() ? 0 : IDFR_id_in_use;
}

/* The checks and start values of a revision: its item (the parent item of
** a compound create unless given), a revision id the item has no revision
** with, and the first sequence, current. */
static int complete_revision(tag_t rev, tag_t parent_item) {
  if (parent_item != NULLTAG && value_by_name(rev, "items_tag").is_null) {
    int status = set_by_name(rev, "items_tag", value_of_number(parent_item));
    if (status != 0) return status;
  }
  StoreValue item = value_by_name(rev, "items_tag");
  std::string rev_id = value_by_name(rev, "item_revision_id").text;
  if (item.is_null || rev_id.empty()) return VM_mandatory_value_missing;

  tag_t class_id = class_named("ItemRevision");
  StoreCondition of_item, with_id;
  of_item.attr = store_find_attr(class_id, "items_tag");
  of_item.value = item;
  with_id.attr = store_find_attr(class_id, "item_revision_id");
  with_id.value.is_null = false;
  with_id.value.text = rev_id;
  std::vector<tag_t> found;
  int status = store_query(class_id, {of_item, with_id}, 0, 0, &found);
  if (status != 0) return status;
  if (!found.empty()) return VM_duplicate_name;

  for (const char *attr_name : {"sequence_id", "active_seq"}) {
    if (!value_by_name(rev, attr_name).is_null) continue;
    status = set_by_name(rev, attr_name, value_of_number(1));
    if (status != 0) return status;
  }
  return 0;
}

/* Creates the object linked to owner through the link: a revision of an
** item, or a master form related to its item or revision by a relation of
** the link's name. */
static int make_linked(tag_t owner, const std::string &link, tag_t target, CreateRun *run, int depth) {
  const CreateInput *input = find_create_input(target);
  if (input == nullptr) return VM_invalid_tag;
  const std::string &kind = input->kind;
  bool is_revision_link = link == kRevisionLink;
  if (kind != (is_revision_link ? "revision" : "form")) return ITEM_unknown_type;
  tag_t linked = NULLTAG;
  int status = make_object(target, is_revision_link ? owner : NULLTAG, run, depth + 1, &linked);
  if (status != 0 || is_revision_link) return status;

  tag_t relation_type = NULLTAG;
  status = find_business_type(link.c_str(), &relation_type);
  if (status != 0) return status;
  if (relation_type == NULLTAG) return ITEM_unknown_type;
  tag_t relation = NULLTAG;
  status = store_create_instance(store_find_class(type_text(relation_type, "storage_class").c_str()), &relation);
  if (status != 0) return status;
  run->made.push_back(relation);
  status = set_by_name(relation, "primary_object", value_of_number(owner));
  if (status == 0) status = set_by_name(relation, "secondary_object", value_of_number(linked));
  if (status == 0) status = set_by_name(relation, "relation_type", value_of_number(relation_type));
  return status;
}

/* Creates the object of one input with its values, then the objects of its
** links. parent_item is the item whose revision this input makes. */
static int make_object(tag_t create_input, tag_t parent_item, CreateRun *run, int depth, tag_t *object) {
  *object = NULLTAG;
  auto made_before = run->object_of_input.find(create_input);
  if (made_before != run->object_of_input.end()) {
    *object = made_before->second;
    return 0;
  }
  const CreateInput *input = find_create_input(create_input);
  if (input == nullptr) return VM_invalid_tag;
  if (depth > CREATE_INPUT_MAX_DEPTH) return VM_invalid_argument;
  const std::string kind = input->kind;
  const StoreClass *storage = store_class(store_find_class(input->storage_class.c_str()));
  if (storage == nullptr || storage->runtime) return ITEM_unknown_type;

  int status = store_create_instance(storage->id, object);
  if (status != 0) return status;
  run->made.push_back(*object);
  run->object_of_input[create_input] = *object;
  if (store_find_attr(storage->id, "object_type") != NULLTAG) {
    status = set_by_name(*object, "object_type", value_of_text(input->type_name));
    if (status != 0) return status;
  }

  std::vector<std::pair<std::string, tag_t>> links;
  for (const auto &entry : input->values) {
    const std::string &property = entry.first;
    const std::vector<std::string> &texts = entry.second;
    if (is_link_of_kind(property, kind)) {
      tag_t target = NULLTAG;
      if (texts.size() != 1) return VM_invalid_argument;
      if (!puid_to_tag(texts[0].c_str(), &target)) return VM_invalid_puid;
      links.emplace_back(property, target);
      continue;
    }
    const StoreAttr *attr = store_attr(store_find_attr(storage->id, property.c_str()));
    if (attr == nullptr) return VM_no_such_attribute;
    if (attr->length > 0 && texts.size() > (size_t)attr->length) return VM_invalid_argument;
    StoreValues values;
    for (const std::string &text : texts) {
      StoreValue value;
      status = value_from_text(*attr, text, run, depth, &value);
      if (status != 0) return status;
      values.push_back(value);
    }
    if (attr->length > 0) values.resize((size_t)attr->length);
    status = store_set(*object, attr->id, values);
    if (status != 0) return status;
  }

  if (kind == "item") status = complete_item(*object);
  else if (kind == "revision") status = complete_revision(*object, parent_item);
  for (size_t i = 0; status == 0 && i < links.size(); i++)
    status = make_linked(*object, links[i].first, links[i].second, run, depth);
  return status;
}

int VXTYPE_create_object(tag_t create_input, tag_t *object) {
  if (object) *object = NULLTAG;
  if (int status = need_store()) return status;
  if (object == nullptr) return store_fail(VM_invalid_argument);
  CreateRun run;
  tag_t made = NULLTAG;
  int status = make_object(create_input, NULLTAG, &run, 0, &made);
  if (status != 0) {
    for (tag_t tag : run.made) store_unload(tag); /* discards the new objects */
    return store_fail(status);
  }
  /* The inputs became the objects: they are gone, so that a session making
  ** many objects does not keep one input per object. */
  for (const auto &entry : run.object_of_input) {
    g_create_inputs.erase(entry.first);
    store_delete_runtime(entry.first);
  }
  if (run.made.size() > 1) item_add_unsaved_set(run.made);
  *object = made;
  return 0;
}
