/*
** GRM_: relations, as objects of the relation class (ZanoRelation or a
** class below it) that name their primary, secondary and relation type.
** Lookups go through the indexed primary, secondary and type values, so
** their cost does not grow with the store.
*/
#include "velmora/grm.h"

#include <string>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/aom.h"
#include "velmora/error_codes.h"

#define GRM_RELATION_CLASS "ZanoRelation"

/* True when the tag is a business type of kind "relation". */
static bool is_relation_type(tag_t rel_type) {
  return object_is_a(rel_type, "BusinessType") && text_attr(rel_type, "kind") == "relation";
}

/* A condition "the relation's reference attribute holds the object". */
static StoreCondition refers_to(const char *attr_name, tag_t object) {
  StoreCondition condition;
  condition.attr = store_find_attr(store_find_class(GRM_RELATION_CLASS), attr_name);
  condition.value = value_of_number(object);
  return condition;
}

int GRM_find_relation_type(const char *name, tag_t *rel_type) {
  if (rel_type) *rel_type = NULLTAG;
  if (int status = need_store()) return status;
  if (name == nullptr || rel_type == nullptr) return store_fail(VM_invalid_argument);
  tag_t type = NULLTAG;
  if (int status = find_business_type(name, &type)) return store_fail(status);
  if (is_relation_type(type)) *rel_type = type;
  return 0;
}

/* The stored relations of the type between the two objects, oldest first.
** With a secondary object the search starts from it: a child has few
** parents, while one parent may hold a great many relations. */
static int query_relations(tag_t primary, tag_t secondary, tag_t rel_type, std::vector<tag_t> *found) {
  std::vector<StoreCondition> conditions;
  if (secondary != NULLTAG) conditions.push_back(refers_to("secondary_object", secondary));
  conditions.push_back(refers_to("primary_object", primary));
  if (rel_type != NULLTAG) conditions.push_back(refers_to("relation_type", rel_type));
  return store_query(store_find_class(GRM_RELATION_CLASS), conditions, 0, 0, found);
}

int GRM_find_relation(tag_t primary, tag_t secondary, tag_t rel_type, tag_t *relation) {
  if (relation) *relation = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("GRM_find_relation")) return status;
  if (relation == nullptr) return store_fail(VM_invalid_argument);
  if (!store_tag_exists(primary) || !store_tag_exists(secondary) || !is_relation_type(rel_type))
    return store_fail(VM_invalid_tag);
  std::vector<tag_t> found;
  if (int status = query_relations(primary, secondary, rel_type, &found)) return store_fail(status);
  if (!found.empty()) *relation = found[0];
  return 0;
}

int GRM_ask_relation_type(tag_t relation, tag_t *rel_type) {
  if (rel_type) *rel_type = NULLTAG;
  if (int status = need_store()) return status;
  if (rel_type == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(relation, GRM_RELATION_CLASS)) return store_fail(VM_invalid_tag);
  *rel_type = tag_attr(relation, "relation_type");
  return 0;
}

/* Sets one reference value of a new relation. */
static int set_reference(tag_t relation, const char *attr_name, tag_t object) {
  tag_t class_id = NULLTAG;
  store_class_of(relation, &class_id);
  return store_set(relation, store_find_attr(class_id, attr_name), {value_of_number(object)});
}

/* True when a relation of the type between the two objects was created in
** this session and not saved yet: saving both would store it twice. */
static bool unsaved_relation_exists(tag_t primary, tag_t secondary, tag_t rel_type) {
  for (tag_t relation : store_new_objects_of(store_find_class(GRM_RELATION_CLASS)))
    if (tag_attr(relation, "primary_object") == primary && tag_attr(relation, "secondary_object") == secondary &&
        tag_attr(relation, "relation_type") == rel_type)
      return true;
  return false;
}

int GRM_create_relation(tag_t primary, tag_t secondary, tag_t rel_type, tag_t user_data, tag_t *relation) {
  if (relation) *relation = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("GRM_create_relation")) return status;
  if (relation == nullptr) return store_fail(VM_invalid_argument);
  if (!store_tag_exists(primary) || !store_tag_exists(secondary) || !is_relation_type(rel_type) ||
      (user_data != NULLTAG && !store_tag_exists(user_data)))
    return store_fail(VM_invalid_tag);
  std::vector<tag_t> found;
  if (int status = query_relations(primary, secondary, rel_type, &found)) return store_fail(status);
  if (!found.empty() || unsaved_relation_exists(primary, secondary, rel_type)) return store_fail(VM_relation_exists);

  /* The type's storage class when it is a relation class, else the base. */
  tag_t relation_class = store_find_class(GRM_RELATION_CLASS);
  tag_t storage_class = store_find_class(text_attr(rel_type, "storage_class").c_str());
  if (storage_class != NULLTAG && store_class_is_a(storage_class, relation_class)) relation_class = storage_class;

  tag_t created = NULLTAG;
  int status = store_create_instance(relation_class, &created);
  if (status == 0) status = set_reference(created, "primary_object", primary);
  if (status == 0) status = set_reference(created, "secondary_object", secondary);
  if (status == 0) status = set_reference(created, "relation_type", rel_type);
  if (status == 0 && user_data != NULLTAG) status = set_reference(created, "user_data", user_data);
  if (status != 0) {
    if (created != NULLTAG) store_unload(created); /* discards the new object */
    return store_fail(status);
  }
  *relation = created;
  return 0;
}

int GRM_save_relation(tag_t relation) {
  if (int status = need_store()) return status;
  if (!object_is_a(relation, GRM_RELATION_CLASS)) return store_fail(VM_invalid_tag);
  return AOM_save(relation);
}

int GRM_delete_relation(tag_t relation) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("GRM_delete_relation")) return status;
  if (!object_is_a(relation, GRM_RELATION_CLASS)) return store_fail(VM_invalid_tag);
  int status = store_delete({relation});
  return status == 0 ? 0 : store_fail(status);
}

int GRM_list_secondary_objects_only(tag_t primary, tag_t rel_type, int *n, tag_t **secondaries) {
  if (n) *n = 0;
  if (secondaries) *secondaries = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || secondaries == nullptr) return store_fail(VM_invalid_argument);
  if (!store_tag_exists(primary) || (rel_type != NULLTAG && !is_relation_type(rel_type)))
    return store_fail(VM_invalid_tag);
  std::vector<tag_t> relations;
  if (int status = query_relations(primary, NULLTAG, rel_type, &relations)) return store_fail(status);
  std::vector<tag_t> found;
  for (tag_t relation : relations) found.push_back(tag_attr(relation, "secondary_object"));
  *n = (int)found.size();
  *secondaries = mem_array(found);
  return 0;
}

int GRM_list_secondary_objects(tag_t primary, tag_t rel_type, int *n, GRM_relation_t **relations) {
  if (n) *n = 0;
  if (relations) *relations = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || relations == nullptr) return store_fail(VM_invalid_argument);
  if (!store_tag_exists(primary) || (rel_type != NULLTAG && !is_relation_type(rel_type)))
    return store_fail(VM_invalid_tag);
  std::vector<tag_t> stored;
  if (int status = query_relations(primary, NULLTAG, rel_type, &stored)) return store_fail(status);
  /* the references of each relation read together, one statement a relation */
  tag_t base = store_find_class(GRM_RELATION_CLASS);
  const std::vector<tag_t> attr_ids = {store_find_attr(base, "secondary_object"), store_find_attr(base, "relation_type"),
                                       store_find_attr(base, "user_data")};
  auto reference = [](const StoreValue &value) { return value.is_null ? NULLTAG : (tag_t)value.number; };
  std::vector<GRM_relation_t> found;
  for (tag_t relation : stored) {
    StoreValues values;
    if (store_get_singles(relation, attr_ids, &values) != 0) {
      /* each on its own, a failed read giving none */
      found.push_back({relation, primary, tag_attr(relation, "secondary_object"), tag_attr(relation, "relation_type"),
                       tag_attr(relation, "user_data")});
      continue;
    }
    found.push_back({relation, primary, reference(values[0]), reference(values[1]), reference(values[2])});
  }
  *n = (int)found.size();
  *relations = mem_array(found);
  return 0;
}
