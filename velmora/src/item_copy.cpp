/*
** ITEM_ copies: a new item made from a revision (save-as), a new revision of
** the same item made from one of its revisions (revise), and the deep copy
** that carries a revision's related objects over to its copy.
**
** A copy takes the stored values of its source except those that say who
** or what the object is (ids, the item it belongs to, sequence, statuses,
** ownership, dates): the copy is the session user's new object. It gets its
** own master forms, copied from the source's. Each copy is stored whole in
** one transaction, or not at all.
**
** What a deep copy does with each related object is configuration: the
** DeepCopyRule objects of the store (schema file 22_deep_copy.txt), read at
** every call.
*/
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/user_exits.h"

/* Attributes a copy never takes from its source. */
static const char *const kNotCopied[] = {
    "item_id",
    "items_tag",
    "item_revision_id",
    "sequence_id",
    "active_seq",
    "sequence_immune",
    "release_status_list",
    "date_released",
    "owning_user",
    "owning_group",
    "owning_site",
    "creation_date",
    "last_mod_date",
    "last_mod_user",
    "participants",
    "project_list",
    "variant_expression_block",
};

/* Tries made for a free revision id before the copy gives up. */
#define NEXT_REV_ID_MAX_TRIES 10000

static bool is_not_copied(const std::string &name) {
  for (const char *excluded : kNotCopied)
    if (name == excluded) return true;
  return false;
}

int item_copy_values(tag_t source, tag_t target) {
  tag_t class_id = NULLTAG, target_class = NULLTAG;
  if (int status = store_class_of(source, &class_id)) return status;
  if (int status = store_class_of(target, &target_class)) return status;
  for (tag_t attr_id : store_class_all_attrs(class_id)) {
    const StoreAttr *attr = store_attr(attr_id);
    if (attr == nullptr || is_not_copied(attr->name)) continue;
    if (store_find_attr(target_class, attr->name.c_str()) != attr_id) continue; /* the target has no such value */
    StoreValues values;
    if (int status = store_get(source, attr_id, &values)) return status;
    bool empty = values.empty() || (values.size() == 1 && values[0].is_null && attr->length == 1);
    if (empty) continue;
    if (int status = store_set(target, attr_id, values)) return status;
  }
  return 0;
}

/* A new object of the source's class holding the source's values. */
static int new_copy_of(tag_t source, std::vector<tag_t> *made, tag_t *copy) {
  *copy = NULLTAG;
  tag_t class_id = NULLTAG;
  if (int status = store_class_of(source, &class_id)) return status;
  if (int status = store_create_instance(class_id, copy)) return status;
  made->push_back(*copy);
  return item_copy_values(source, *copy);
}

/* A new relation of the type from primary to secondary, of the class
** (NULLTAG: ZanoRelation). */
static int new_relation(tag_t primary, tag_t secondary, tag_t rel_type, tag_t relation_class,
                        std::vector<tag_t> *made) {
  tag_t relation = NULLTAG;
  if (relation_class == NULLTAG) relation_class = store_find_class("ZanoRelation");
  if (int status = store_create_instance(relation_class, &relation)) return status;
  made->push_back(relation);
  return set_values(relation, {{"primary_object", value_of_number(primary)},
                               {"secondary_object", value_of_number(secondary)},
                               {"relation_type", value_of_number(rel_type)}});
}

/* The first master form below the object over the relation type. */
static int master_form_of(tag_t object, tag_t rel_type, tag_t *form) {
  *form = NULLTAG;
  std::vector<tag_t> relations;
  if (int status = find_all_by_ref("ZanoRelation", "primary_object", object, &relations)) return status;
  for (tag_t relation : relations)
    if (tag_attr(relation, "relation_type") == rel_type) {
      *form = tag_attr(relation, "secondary_object");
      return 0;
    }
  return 0;
}

/* The master form of a new item or revision: a copy of the source's form
** when it has one, else a new form of the item type's form type; named as
** given and related to the owner. */
static int copy_master_form(tag_t source_owner, tag_t new_owner, tag_t item, const char *form_type_attr,
                            const char *relation_name, const std::string &name, std::vector<tag_t> *made) {
  tag_t rel_type = NULLTAG, form_type = NULLTAG, form_class = NULLTAG, source_form = NULLTAG, form = NULLTAG;
  if (int status = find_business_type(relation_name, &rel_type)) return status;
  if (rel_type == NULLTAG) return ITEM_unknown_type;
  if (int status = master_form_of(source_owner, rel_type, &source_form)) return status;
  if (source_form != NULLTAG) {
    if (int status = new_copy_of(source_form, made, &form)) return status;
  } else {
    if (int status = item_type_part(item, form_type_attr, &form_type, &form_class)) return status;
    if (int status = store_create_instance(form_class, &form)) return status;
    made->push_back(form);
    if (int status = set_values(form, {{"object_type", value_of_text(text_attr(form_type, "name"))}})) return status;
  }
  if (int status = set_values(form, {{"object_name", value_of_text(name)}})) return status;
  return new_relation(new_owner, form, rel_type, NULLTAG, made);
}

/* The new revision: the source's values, the item and revision id given,
** the first current sequence, and its own master form. */
static int make_rev_copy(tag_t source_rev, tag_t item, const std::string &item_id, const std::string &rev_id,
                         std::vector<tag_t> *made, tag_t *rev) {
  if (int status = new_copy_of(source_rev, made, rev)) return status;
  int status = set_values(*rev, {{"items_tag", value_of_number(item)},
                                 {"item_revision_id", value_of_text(rev_id)},
                                 {"sequence_id", value_of_number(1)},
                                 {"active_seq", value_of_number(1)}});
  if (status != 0) return status;
  return copy_master_form(source_rev, *rev, item, "rev_master_form_type", "ZANO_master_form_rev",
                          rev_master_form_name(item_id, rev_id), made);
}

/* Stores the new objects as one change; when that fails they are dropped. */
static int store_new_objects(const std::vector<tag_t> &made, int status) {
  if (status == 0) status = store_save_objects(made, false);
  if (status != 0)
    for (tag_t tag : made) store_unload(tag);
  return status;
}

/* The id after the text: its trailing run of digits, or of letters of one
** case, counted up ("A" → "B", "Z" → "AA", "09" → "10", "A9" → "A10"); a
** text ending in neither gets "A" appended. */
static std::string next_id(const std::string &id) {
  if (id.empty()) return "A";
  std::string next = id;
  size_t i = next.size();
  unsigned char last = (unsigned char)next[i - 1];
  if (!std::isdigit(last) && !std::isalpha(last)) return next + "A";
  bool digits = std::isdigit(last) != 0, upper = std::isupper(last) != 0;
  char low = digits ? '0' : upper ? 'A' : 'a', high = digits ? '9' : upper ? 'Z' : 'z';
  while (i > 0) {
    char &c = next[i - 1];
    if (c < low || c > high) break; /* the run ends: the carry opens a new place */
    if (c < high) {
      c++;
      return next;
    }
    c = low;
    i--;
  }
  next.insert(i, 1, digits ? '1' : low);
  return next;
}

/* The first revision id of a new item made from a revision with that id:
** "1" as wide as an id of digits, else "A" ("a" for lower-case letters). */
static std::string first_rev_id(const std::string &based_on_id) {
  bool digits = !based_on_id.empty(), lower = !based_on_id.empty();
  for (unsigned char c : based_on_id) {
    digits = digits && std::isdigit(c);
    lower = lower && std::islower(c);
  }
  if (digits) return std::string(based_on_id.size() - 1, '0') + "1";
  return lower ? "a" : "A";
}

/* Whether the item has a current revision with the id. */
static int rev_id_taken(tag_t item, const std::string &rev_id, bool *taken) {
  *taken = false;
  std::vector<tag_t> revs;
  if (int status = find_all_by_ref("ItemRevision", "items_tag", item, &revs)) return status;
  for (tag_t rev : revs)
    if (is_current_sequence(rev) && text_attr(rev, "item_revision_id") == rev_id) *taken = true;
  return 0;
}

/* The next revision id of the item: after its latest revision's id, the
** first one no current revision holds. */
static int next_free_rev_id(tag_t item, std::string *rev_id) {
  tag_t latest = NULLTAG;
  if (int status = ITEM_ask_latest_rev(item, &latest)) return status;
  std::string candidate = latest != NULLTAG ? text_attr(latest, "item_revision_id") : "";
  for (int tries = 0; tries < NEXT_REV_ID_MAX_TRIES; tries++) {
    candidate = next_id(candidate);
    if (candidate.size() > ITEM_id_size_c) return VM_value_too_long;
    bool taken = false;
    if (int status = rev_id_taken(item, candidate, &taken)) return status;
    if (!taken) {
      *rev_id = candidate;
      return 0;
    }
  }
  return VM_duplicate_name;
}

/* The checks every copy makes of its arguments; the based-on revision's
** item in *item. */
static int check_copy_arguments(tag_t based_on_rev, const char *new_rev_id, tag_t *item) {
  *item = NULLTAG;
  if (int status = need_store()) return status;
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  if (new_rev_id == nullptr) return store_fail(VM_invalid_argument);
  if (std::strlen(new_rev_id) > ITEM_id_size_c) return store_fail(VM_value_too_long);
  if (int status = check_class(based_on_rev, "ItemRevision")) return store_fail(status);
  *item = tag_attr(based_on_rev, "items_tag");
  if (int status = check_class(*item, "Item")) return store_fail(status);
  return 0;
}

/* A new item id for the item type, or the given one when it is free: no
** item and no identifier holds it, letter case aside. */
static int choose_item_id(tag_t item_type, const char *new_id, std::string *item_id) {
  if (*new_id == '\0') {
    char *generated = nullptr;
    logical modifiable = FALSE;
    if (int status = USER_new_item_id(NULLTAG, item_type, &modifiable, &generated)) return status;
    *item_id = generated;
    MEM_free(generated);
    return 0;
  }
  bool in_use = false;
  if (int status = item_id_in_use(new_id, &in_use)) return store_fail(status);
  if (in_use) return store_fail(ITEM_duplicate_id);
  std::vector<tag_t> holders;
  if (int status = identifiers_holding(new_id, NULLTAG, &holders)) return store_fail(status);
  if (!holders.empty()) return store_fail(IDFR_id_in_use);
  *item_id = new_id;
  return 0;
}

int ITEM_copy_item(tag_t based_on_rev, const char *new_id, const char *new_rev_id, tag_t *item, tag_t *rev) {
  if (item) *item = NULLTAG;
  if (rev) *rev = NULLTAG;
  tag_t source_item = NULLTAG;
  if (int status = check_copy_arguments(based_on_rev, new_rev_id, &source_item)) return status;
  if (new_id == nullptr || item == nullptr || rev == nullptr) return store_fail(VM_invalid_argument);
  if (std::strlen(new_id) > ITEM_id_size_c) return store_fail(VM_value_too_long);

  tag_t item_type = NULLTAG;
  if (int status = find_business_type(text_attr(source_item, "object_type").c_str(), &item_type))
    return store_fail(status);
  if (item_type == NULLTAG) return store_fail(ITEM_unknown_type);
  std::string item_id, rev_id = new_rev_id;
  if (int status = choose_item_id(item_type, new_id, &item_id)) return status;
  if (rev_id.empty()) rev_id = first_rev_id(text_attr(based_on_rev, "item_revision_id"));

  std::vector<tag_t> made;
  tag_t new_item = NULLTAG, new_rev = NULLTAG;
  int status = new_copy_of(source_item, &made, &new_item);
  if (status == 0) status = set_values(new_item, {{"item_id", value_of_text(item_id)}});
  if (status == 0)
    status =
        copy_master_form(source_item, new_item, source_item, "master_form_type", "ZANO_master_form", item_id, &made);
  if (status == 0) status = make_rev_copy(based_on_rev, new_item, item_id, rev_id, &made, &new_rev);
  if ((status = store_new_objects(made, status)) != 0) return store_fail(status);
  *item = new_item;
  *rev = new_rev;
  return 0;
}

int ITEM_copy_rev(tag_t based_on_rev, const char *new_rev_id, tag_t *rev) {
  if (rev) *rev = NULLTAG;
  tag_t item = NULLTAG;
  if (int status = check_copy_arguments(based_on_rev, new_rev_id, &item)) return status;
  if (rev == nullptr) return store_fail(VM_invalid_argument);
  /* A new revision changes its item: the item must be this site's and the
  ** session allowed to write it. */
  if (tag_attr(item, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
  if (!session_may_write(item)) return store_fail(VM_no_privilege);

  std::string rev_id = new_rev_id;
  if (rev_id.empty()) {
    if (int status = next_free_rev_id(item, &rev_id)) return store_fail(status);
  } else {
    bool taken = false;
    if (int status = rev_id_taken(item, rev_id, &taken)) return store_fail(status);
    if (taken) return store_fail(VM_duplicate_name);
  }
  std::vector<tag_t> made;
  tag_t new_rev = NULLTAG;
  int status = make_rev_copy(based_on_rev, item, text_attr(item, "item_id"), rev_id, &made, &new_rev);
  if ((status = store_new_objects(made, status)) != 0) return store_fail(status);
  *rev = new_rev;
  return 0;
}

/* ---------- deep copy ---------- */

/* What a deep copy does with one related object. */
typedef enum { DC_NO_COPY, DC_COPY_AS_OBJECT, DC_COPY_AS_REFERENCE } deep_copy_action_t;

static const struct {
  const char *name;
  deep_copy_action_t action;
} kDeepCopyActions[] = {
    {"NoCopy", DC_NO_COPY},
    {"CopyAsObject", DC_COPY_AS_OBJECT},
    {"CopyAsReference", DC_COPY_AS_REFERENCE},
};

/* True when the pattern is "*" or names the type or a type it derives
** from. */
static bool type_matches(const std::string &pattern, tag_t type) {
  if (pattern == "*") return true;
  for (int depth = 0; type != NULLTAG && depth < 32; depth++) {
    if (text_attr(type, "name") == pattern) return true;
    type = tag_attr(type, "parent_type");
  }
  return false;
}

/* The business type named by an object's type name; NULLTAG when none. */
static tag_t type_of(tag_t object) {
  tag_t type = NULLTAG;
  find_business_type(text_attr(object, "object_type").c_str(), &type);
  return type;
}

/* The operation's rules in the order they were made; VM_unknown_copy_operation
** when the store has none for it. */
static int rules_of(const char *operation, std::vector<tag_t> *rules) {
  rules->clear();
  tag_t class_id = store_find_class("DeepCopyRule");
  if (class_id == NULLTAG) return VM_unknown_copy_operation;
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, "operation");
  condition.value.is_null = false;
  condition.value.text = operation;
  if (int status = store_query(class_id, {condition}, 0, 0, rules)) return status;
  return rules->empty() ? VM_unknown_copy_operation : 0;
}

/* The action of the first rule that matches the revision type, relation
** type and related object; no rule: no copy. */
static int action_for(const std::vector<tag_t> &rules, tag_t rev_type, tag_t rel_type, tag_t secondary,
                      deep_copy_action_t *action) {
  *action = DC_NO_COPY;
  tag_t object_type = type_of(secondary);
  for (tag_t rule : rules) {
    if (!type_matches(text_attr(rule, "revision_type"), rev_type)) continue;
    if (!type_matches(text_attr(rule, "relation_type"), rel_type)) continue;
    if (!type_matches(text_attr(rule, "object_type"), object_type)) continue;
    std::string name = text_attr(rule, "action");
    for (const auto &known : kDeepCopyActions)
      if (name == known.name) {
        *action = known.action;
        return 0;
      }
    return VM_bad_copy_rule;
  }
  return 0;
}

/* Carries one relation of the based-on revision over to the new one. */
static int carry_relation(const GRM_relation_t &relation, deep_copy_action_t action, tag_t new_rev,
                          std::vector<tag_t> *made, std::vector<tag_t> *copied) {
  tag_t target = relation.secondary;
  if (action == DC_NO_COPY) return 0;
  if (action == DC_COPY_AS_OBJECT) {
    if (int status = new_copy_of(relation.secondary, made, &target)) return status;
  }
  tag_t relation_class = NULLTAG;
  if (int status = store_class_of(relation.the_relation, &relation_class)) return status;
  if (int status = new_relation(new_rev, target, relation.relation_type, relation_class, made)) return status;
  copied->push_back(target);
  return 0;
}

int ITEM_perform_deepcopy(tag_t new_rev, const char *operation, tag_t based_on_rev, int *n, tag_t **copied) {
  if (n) *n = 0;
  if (copied) *copied = nullptr;
  if (int status = need_store()) return status;
  if (int status = injected_failure("ITEM_perform_deepcopy")) return status;
  if (operation == nullptr || n == nullptr || copied == nullptr || new_rev == based_on_rev)
    return store_fail(VM_invalid_argument);
  if (int status = check_class(new_rev, "ItemRevision")) return store_fail(status);
  if (int status = check_class(based_on_rev, "ItemRevision")) return store_fail(status);
  /* The new revision gains relations: the session must be allowed to
  ** change it, and it must be this site's. */
  if (tag_attr(new_rev, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
  if (!session_may_write(new_rev)) return store_fail(VM_no_privilege);

  std::vector<tag_t> rules;
  if (int status = rules_of(operation, &rules)) return store_fail(status);
  int count = 0;
  GRM_relation_t *relations = nullptr;
  if (int status = GRM_list_secondary_objects(based_on_rev, NULLTAG, &count, &relations)) return status;
  tag_t rev_type = type_of(based_on_rev);
  std::vector<tag_t> made, carried;
  int status = 0;
  for (int i = 0; i < count && status == 0; i++) {
    deep_copy_action_t action = DC_NO_COPY;
    status = action_for(rules, rev_type, relations[i].relation_type, relations[i].secondary, &action);
    if (status == 0) status = carry_relation(relations[i], action, new_rev, &made, &carried);
  }
  MEM_free(relations);
  if ((status = store_new_objects(made, status)) != 0) return store_fail(status);
  *n = (int)carried.size();
  *copied = mem_array(carried);
  return 0;
}
