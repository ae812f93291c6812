/*
** COLLABCTX_: collaboration, structure and configuration contexts over the
** classes of 86_contexts.txt.
**
** The lists of a context (a collaboration context's structure contexts, a
** structure context's contents with their kinds) and its configuration
** context are written straight into the store, after the same access,
** site and lock checks a lock makes; the rules of a configuration context
** go into its loaded copy and reach the store with its save.
*/
#include "velmora/collabctx.h"

#include <cstring>
#include <string>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

static const char kCCClass[] = "CCObject";
static const char kSCClass[] = COLLABCTX_StructureContext_class_name_c;
static const char kCfgClass[] = "ConfigurationContext";

/* A new context of a type of the class, stored at once. */
static int create_context(const char *class_name, const char *type, const char *name, const char *desc,
                          tag_t *context) {
  if (context) *context = NULLTAG;
  if (int status = need_session()) return status;
  if (context == nullptr || type == nullptr || name == nullptr || *name == '\0') return store_fail(VM_invalid_argument);
  if (std::strlen(name) > WSO_name_size_c || (desc != nullptr && std::strlen(desc) > WSO_desc_size_c))
    return store_fail(VM_value_too_long);
  tag_t business_type = NULLTAG, storage = NULLTAG;
  if (int status = business_type_of_class(type, class_name, "other", &business_type, &storage))
    return store_fail(status);
  tag_t made = NULLTAG;
  int status = store_create_instance(storage, &made);
  if (status == 0)
    status = set_values(made, {{"object_type", value_of_text(type)},
                               {"object_name", value_of_text(name)},
                               {"object_desc", value_of_text(desc != nullptr ? desc : "")}});
  if (status == 0) status = store_save(made, false);
  if (status != 0) {
    if (made != NULLTAG) store_unload(made);
    return store_fail(status);
  }
  *context = made;
  return 0;
}

int COLLABCTX_create_ccobject(const char *type, const char *name, const char *desc, tag_t *cc) {
  return create_context(kCCClass, type, name, desc, cc);
}

int COLLABCTX_create_structure_context(const char *type, const char *name, const char *desc, tag_t *sc) {
  return create_context(kSCClass, type, name, desc, sc);
}

int COLLABCTX_create_configuration_context(const char *type, const char *name, const char *desc, tag_t *cfg) {
  return create_context(kCfgClass, type, name, desc, cfg);
}

/* The checks of a change stored at once: the object is of the class, here
** at this site, the session may write it (not pushed), and no other
** session holds it locked for its own change. */
static int may_change(tag_t object, const char *class_name) {
  if (int status = check_class(object, class_name)) return status;
  if (tag_attr(object, "owning_site") != NULLTAG) return AOM_object_at_other_site;
  if (!session_may_write(object)) return VM_no_privilege;
  return store_locked_elsewhere(object);
}

/* A list of references of a context with the kind of each entry (all 0
** when the context keeps no kinds). */
struct ContextList {
  std::vector<tag_t> tags;
  std::vector<int64_t> kinds;
};

static int read_list(tag_t owner, const char *attr_name, const char *kinds_name, ContextList *list) {
  if (int status = ref_list_of(owner, attr_name, &list->tags)) return status;
  list->kinds.assign(list->tags.size(), 0);
  if (kinds_name == nullptr) return 0;
  StoreValues kinds;
  if (int status = store_get_by_name(owner, kinds_name, &kinds)) return status;
  for (size_t i = 0; i < kinds.size() && i < list->kinds.size(); i++)
    if (!kinds[i].is_null) list->kinds[i] = kinds[i].number;
  return 0;
}

/* Appends the entry with its kind to the owner's list, both stored in one
** transaction; an entry already listed is left as it is. Only the rows of
** the new entry are written, unless the kinds had fallen out of step with
** the list: then they are written whole, each missing kind 0. */
static int add_to_list(tag_t owner, const char *owner_class, const char *attr_name, const char *kinds_name, tag_t entry,
                       const char *entry_class, int kind) {
  if (int status = need_store()) return status;
  if (int status = may_change(owner, owner_class)) return store_fail(status);
  if (int status = check_class(entry, entry_class)) return store_fail(status);
  if (store_load_state(entry).is_new || entry == owner) return store_fail(VM_invalid_argument);
  tag_t class_id = NULLTAG;
  if (int status = store_class_of(owner, &class_id)) return store_fail(status);
  bool held = false;
  if (int status = store_list_holds(owner, store_find_attr(class_id, attr_name), value_of_number(entry), &held))
    return store_fail(status);
  if (held) return 0;
  StoreTransaction tx;
  if (!tx.ok()) return store_fail(VM_store_error);
  size_t at = 0, kind_at = 0;
  int status = store_append_committed(owner, attr_name, {value_of_number(entry)}, &at);
  if (status == 0 && kinds_name != nullptr)
    status = store_append_committed(owner, kinds_name, {value_of_number(kind)}, &kind_at);
  if (status == 0 && kinds_name != nullptr && kind_at != at) {
    /* the kinds held before, as many as the entries were, then this one */
    StoreValues stored, kinds;
    status = store_get_by_name(owner, kinds_name, &stored);
    for (size_t i = 0; i < at; i++)
      kinds.push_back(value_of_number(i < kind_at && i < stored.size() && !stored[i].is_null ? stored[i].number : 0));
    kinds.push_back(value_of_number(kind));
    if (status == 0) status = store_put_committed(owner, kinds_name, kinds);
  }
  if (status == 0) status = tx.commit();
  return status == 0 ? 0 : store_fail(status);
}

/* Hands out the owner's list entries of the kind (every entry for the
** any-relation kind). */
static int give_list(tag_t owner, const char *owner_class, const char *attr_name, const char *kinds_name, int kind,
                     int *n, tag_t **tags) {
  if (n) *n = 0;
  if (tags) *tags = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || tags == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(owner, owner_class)) return store_fail(status);
  ContextList list;
  if (int status = read_list(owner, attr_name, kinds_name, &list)) return store_fail(status);
  std::vector<tag_t> given;
  for (size_t i = 0; i < list.tags.size(); i++)
    if (kind == COLLABCTX_content_rel_any_stype || list.kinds[i] == kind) given.push_back(list.tags[i]);
  *n = (int)given.size();
  *tags = mem_array(given);
  return 0;
}

int COLLABCTX_add_structure_context(tag_t cc, tag_t sc) {
  return add_to_list(cc, kCCClass, "structure_contexts", nullptr, sc, kSCClass, 0);
}

int COLLABCTX_ask_structure_contexts(tag_t cc, int *n, tag_t **scs) {
  if (n) *n = 0;
  if (scs) *scs = nullptr;
  if (int status = injected_failure("COLLABCTX_ask_structure_contexts")) return status;
  return give_list(cc, kCCClass, "structure_contexts", nullptr, COLLABCTX_content_rel_any_stype, n, scs);
}

int COLLABCTX_context_ask_contents(tag_t sc, int *n, tag_t **objects, int stype) {
  return give_list(sc, kSCClass, "contents", "content_kinds", stype, n, objects);
}

int COLLABCTX_context_add_content(tag_t sc, tag_t object, int stype) {
  if (int status = injected_failure("COLLABCTX_context_add_content")) return status;
  return add_to_list(sc, kSCClass, "contents", "content_kinds", object, "WorkspaceObject", stype);
}

/* The single reference of the object's attribute; NULLTAG when null. */
static int ask_reference(tag_t object, const char *class_name, const char *attr_name, tag_t *value) {
  if (value) *value = NULLTAG;
  if (int status = need_store()) return status;
  if (value == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(object, class_name)) return store_fail(status);
  StoreValues values;
  if (int status = store_get_by_name(object, attr_name, &values)) return store_fail(status);
  if (!values.empty() && !values[0].is_null) *value = (tag_t)values[0].number;
  return 0;
}

/* Attaches a configuration context, stored at once. */
static int attach_config_context(tag_t owner, const char *owner_class, tag_t cfg) {
  if (int status = need_store()) return status;
  if (int status = may_change(owner, owner_class)) return store_fail(status);
  if (int status = check_class(cfg, kCfgClass)) return store_fail(status);
  if (store_load_state(cfg).is_new) return store_fail(VM_invalid_argument);
  int status = store_put_committed(owner, "config_context", {value_of_number(cfg)});
  return status == 0 ? 0 : store_fail(status);
}

int COLLABCTX_ccobj_ask_config_context(tag_t cc, tag_t *cfg) {
  return ask_reference(cc, kCCClass, "config_context", cfg);
}

int COLLABCTX_context_ask_config_context(tag_t sc, tag_t *cfg) {
  return ask_reference(sc, kSCClass, "config_context", cfg);
}

int COLLABCTX_ccobj_set_config_context(tag_t cc, tag_t cfg) {
  if (int status = injected_failure("COLLABCTX_ccobj_set_config_context")) return status;
  return attach_config_context(cc, kCCClass, cfg);
}

int COLLABCTX_context_set_config_context(tag_t sc, tag_t cfg) { return attach_config_context(sc, kSCClass, cfg); }

int COLLABCTX_configuration_ask_revisionrule(tag_t cfg, tag_t *rule) {
  return ask_reference(cfg, kCfgClass, "revision_rule", rule);
}

int COLLABCTX_configuration_ask_variantrule(tag_t cfg, tag_t *vrule) {
  return ask_reference(cfg, kCfgClass, "variant_rule", vrule);
}

/* Sets a rule in the loaded copy of a new or locked configuration context. */
static int set_rule(tag_t cfg, const char *attr_name, tag_t rule, const char *rule_class) {
  if (int status = need_store()) return status;
  if (int status = check_class(cfg, kCfgClass)) return store_fail(status);
  if (int status = check_class(rule, rule_class)) return store_fail(status);
  if (int status = need_changeable(cfg)) return store_fail(status);
  tag_t class_id = NULLTAG;
  store_class_of(cfg, &class_id);
  int status = store_set(cfg, store_find_attr(class_id, attr_name), {value_of_number(rule)});
  return status == 0 ? 0 : store_fail(status);
}

int COLLABCTX_configuration_set_revisionrule(tag_t cfg, tag_t rule) {
  return set_rule(cfg, "revision_rule", rule, "RevisionRule");
}

int COLLABCTX_configuration_set_variantrule(tag_t cfg, tag_t vrule) {
  if (int status = injected_failure("COLLABCTX_configuration_set_variantrule")) return status;
  return set_rule(cfg, "variant_rule", vrule, "VariantRule");
}
