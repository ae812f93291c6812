/*
** IDFR_: identifiers. An alternate identifier holds an id of an item in an
** id context; its supplemental identifiers (class IdentifierRev, below
** Identifier) hold ids of revisions of the same item in the same context.
** Identifiers are ordinary store objects: what IDFR_set_id writes, the
** searches here read back once it is saved.
*/
#include "velmora/idfr.h"

#include <cstring>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

#define SUPPL_CLASS "IdentifierRev"
#define IDCONTEXT_CLASS "IdContext"

/* True for an alternate identifier: an identifier that is no supplemental
** one. */
static bool is_alternate_identifier(tag_t object) {
  return object_is_a(object, "Identifier") && !object_is_a(object, SUPPL_CLASS);
}

/* Drops the supplemental identifiers from a query's result. */
static void keep_alternate_identifiers(std::vector<tag_t> *found) {
  std::vector<tag_t> kept;
  for (tag_t identifier : *found)
    if (is_alternate_identifier(identifier)) kept.push_back(identifier);
  found->swap(kept);
}

/* The stored alternate identifiers meeting the conditions on the Identifier
** class, in creation order. */
static int query_alternate_identifiers(const std::vector<StoreCondition> &conditions, std::vector<tag_t> *found) {
  found->clear();
  int status = store_query(class_named("Identifier"), conditions, 0, 0, found);
  if (status == 0) keep_alternate_identifiers(found);
  return status;
}

/* A condition on one attribute of the Identifier class. */
static StoreCondition identifier_condition(const char *attr_name, StoreCondition::Kind kind, const StoreValue &value) {
  StoreCondition condition;
  condition.kind = kind;
  condition.attr = store_find_attr(class_named("Identifier"), attr_name);
  condition.value = value;
  return condition;
}

int identifiers_holding(const char *id, tag_t context, std::vector<tag_t> *found) {
  found->clear();
  if (store_find_attr(class_named("Identifier"), "idfr_id") == NULLTAG) return VM_no_such_class;
  std::vector<StoreCondition> conditions{
      identifier_condition("idfr_id", StoreCondition::ATTR_EQUALS_NOCASE, value_of_text(id))};
  if (context != NULLTAG)
    conditions.push_back(identifier_condition("idcontext", StoreCondition::ATTR_EQUALS, value_of_number(context)));
  return query_alternate_identifiers(conditions, found);
}

/* Hands a list of tags out as a count and a MEM array. */
static void hand_out(const std::vector<tag_t> &found, int *n, tag_t **tags) {
  *n = (int)found.size();
  *tags = mem_array(found);
}

int IDFR_find_identifiers(const char *id, tag_t context, int *n, tag_t **identifiers) {
  if (n) *n = 0;
  if (identifiers) *identifiers = nullptr;
  if (int status = need_store()) return status;
  if (id == nullptr || n == nullptr || identifiers == nullptr) return store_fail(VM_invalid_argument);
  std::vector<tag_t> found;
  if (int status = identifiers_holding(id, context, &found)) return store_fail(status);
  hand_out(found, n, identifiers);
  return 0;
}

int IDFR_ask_id(tag_t identifier, char **id) {
  if (id) *id = nullptr;
  if (int status = need_store()) return status;
  if (id == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(identifier, "Identifier")) return store_fail(VM_invalid_tag);
  *id = mem_text(text_attr(identifier, "idfr_id"));
  return 0;
}

int IDFR_ask_idcontext(tag_t identifier, tag_t *context) {
  if (context) *context = NULLTAG;
  if (int status = need_store()) return status;
  if (context == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(identifier, "Identifier")) return store_fail(status);
  *context = tag_attr(identifier, "idcontext");
  return 0;
}

int IDFR_idfbl_find_altids(tag_t item, const char *id, tag_t context, int *n, tag_t **altids) {
  if (n) *n = 0;
  if (altids) *altids = nullptr;
  if (int status = need_store()) return status;
  if (int status = injected_failure("IDFR_idfbl_find_altids")) return status;
  if (id == nullptr || n == nullptr || altids == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(item, "Item")) return store_fail(status);
  std::vector<StoreCondition> conditions{
      identifier_condition("identified_item", StoreCondition::ATTR_EQUALS, value_of_number(item)),
      identifier_condition("idfr_id", StoreCondition::ATTR_EQUALS, value_of_text(id))};
  if (context != NULLTAG)
    conditions.push_back(identifier_condition("idcontext", StoreCondition::ATTR_EQUALS, value_of_number(context)));
  std::vector<tag_t> found;
  if (int status = query_alternate_identifiers(conditions, &found)) return store_fail(status);
  hand_out(found, n, altids);
  return 0;
}

int IDFR_list_suppl_identifiers(tag_t altid, int *n, tag_t **suppl) {
  if (n) *n = 0;
  if (suppl) *suppl = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || suppl == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(altid, "Identifier")) return store_fail(status);
  if (!is_alternate_identifier(altid)) return store_fail(VM_wrong_class);
  std::vector<tag_t> found;
  if (int status = find_all_by_ref(SUPPL_CLASS, "altid", altid, &found)) return store_fail(status);
  hand_out(found, n, suppl);
  return 0;
}

/* The checks of a new supplemental identifier's revision: a revision of
** the item, which the session may write (an identifier of an item is a
** change of the item). */
static int check_revision_of(tag_t rev, tag_t item) {
  if (int status = check_class(rev, "ItemRevision")) return status;
  if (tag_attr(rev, "items_tag") != item) return VM_revision_of_other_item;
  return session_may_write(item) ? 0 : VM_no_privilege;
}

/* The storage class of an alternate identifier type; NULLTAG with
** VM_not_an_identifier_type when the type is none. */
static int alternate_identifier_class(const char *type_name, tag_t *class_id) {
  *class_id = NULLTAG;
  tag_t type = NULLTAG;
  if (int status = find_business_type(type_name, &type)) return status;
  if (type == NULLTAG) return VM_not_an_identifier_type;
  tag_t storage = store_find_class(text_attr(type, "storage_class").c_str());
  if (storage == NULLTAG || !store_class_is_a(storage, class_named("Identifier")) ||
      store_class_is_a(storage, class_named(SUPPL_CLASS)))
    return VM_not_an_identifier_type;
  *class_id = storage;
  return 0;
}

/* A new object of the class with the values; discarded again when a value
** cannot be set. */
static int create_with_values(tag_t class_id, const std::vector<std::pair<const char *, StoreValue>> &values,
                              tag_t *object) {
  *object = NULLTAG;
  tag_t created = NULLTAG;
  int status = store_create_instance(class_id, &created);
  if (status == 0) status = set_values(created, values);
  if (status != 0) {
    if (created != NULLTAG) store_unload(created);
    return status;
  }
  *object = created;
  return 0;
}

/* A new supplemental identifier of the alternate identifier for the
** revision, with the given id, name and description. */
static int create_suppl(tag_t altid, tag_t rev, const std::string &id, const std::string &name, const std::string &desc,
                        tag_t *suppl) {
  std::vector<std::pair<const char *, StoreValue>> values{
      {"object_type", value_of_text(SUPPL_CLASS)},
      {"identified_item", value_of_number(tag_attr(altid, "identified_item"))},
      {"idcontext", value_of_number(tag_attr(altid, "idcontext"))},
      {"altid", value_of_number(altid)},
      {"revision", value_of_number(rev)}};
  if (!id.empty()) values.push_back({"idfr_id", value_of_text(id)});
  if (!name.empty()) values.push_back({"object_name", value_of_text(name)});
  if (!desc.empty()) values.push_back({"object_desc", value_of_text(desc)});
  return create_with_values(class_named(SUPPL_CLASS), values, suppl);
}

int IDFR_create_altid(const char *type_name, tag_t item, tag_t rev, tag_t context, tag_t *altid, tag_t *suppl) {
  if (altid) *altid = NULLTAG;
  if (suppl) *suppl = NULLTAG;
  if (int status = need_store()) return status;
  if (type_name == nullptr || altid == nullptr || suppl == nullptr) return store_fail(VM_invalid_argument);
  tag_t class_id = NULLTAG;
  if (int status = alternate_identifier_class(type_name, &class_id)) return store_fail(status);
  if (int status = check_class(item, "Item")) return store_fail(status);
  if (int status = check_class(context, IDCONTEXT_CLASS)) return store_fail(status);
  if (int status = check_revision_of(rev, item)) return store_fail(status);

  tag_t new_altid = NULLTAG, new_suppl = NULLTAG;
  int status = create_with_values(class_id,
                                  {{"object_type", value_of_text(type_name)},
                                   {"identified_item", value_of_number(item)},
                                   {"idcontext", value_of_number(context)}},
                                  &new_altid);
  if (status == 0) status = create_suppl(new_altid, rev, "", "", "", &new_suppl);
  if (status != 0) {
    if (new_altid != NULLTAG) store_unload(new_altid);
    return store_fail(status);
  }
  /* saved together: no supplemental identifier is stored without its
  ** alternate identifier */
  item_add_unsaved_set({new_altid, new_suppl});
  *altid = new_altid;
  *suppl = new_suppl;
  return 0;
}

int IDFR_set_id(tag_t identifier, const char *id) {
  if (int status = need_store()) return status;
  if (int status = check_class(identifier, "Identifier")) return store_fail(status);
  if (id == nullptr || *id == '\0') return store_fail(VM_invalid_argument);
  if (std::strlen(id) > ITEM_id_size_c) return store_fail(VM_value_too_long);
  if (int status = need_changeable(identifier)) return store_fail(status);
  if (int status = set_values(identifier, {{"idfr_id", value_of_text(id)}})) return store_fail(status);
  return 0;
}

int IDFR_revise_altid(tag_t suppl, tag_t rev, tag_t *new_suppl) {
  if (new_suppl) *new_suppl = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("IDFR_revise_altid")) return status;
  if (new_suppl == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(suppl, SUPPL_CLASS)) return store_fail(status);
  tag_t altid = tag_attr(suppl, "altid");
  if (int status = check_revision_of(rev, tag_attr(altid, "identified_item"))) return store_fail(status);
  int status = create_suppl(altid, rev, text_attr(suppl, "idfr_id"), text_attr(suppl, "object_name"),
                            text_attr(suppl, "object_desc"), new_suppl);
  return status == 0 ? 0 : store_fail(status);
}
