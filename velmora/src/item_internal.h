/*
** The unsaved sets of compound creates, shared by the families that make,
** save and read them (VXTYPE_, AOM_, ITEM_); nothing outside velmora/src
** includes this.
**
** One VXTYPE_create_object on an item's create input makes the item, its
** revision, master forms and their relations as new objects of the session.
** They form one set: saving any of them stores the whole set in one
** transaction, so that no item is ever stored without its revision.
*/
#ifndef VELMORA_ITEM_INTERNAL_H
#define VELMORA_ITEM_INTERNAL_H

#include <string>
#include <utility>
#include <vector>

#include "store/store.h"
#include "velmora/types.h"

/* Records the new objects of one compound create, the root object first. */
void item_add_unsaved_set(const std::vector<tag_t> &objects);
/* Saves the object, and with it the unsaved set it belongs to; the store's
** status. When the save of a set fails, the set's new objects are
** discarded. AOM_save stores through this. */
int item_save(tag_t object);
/* Whether an item, stored or made unsaved in this session, has the id
** without regard to letter case. */
int item_id_in_use(const char *item_id, bool *in_use);

/* 0 when the object exists and is of the class or below, else
** VM_invalid_tag or VM_wrong_class (not pushed). */
int check_class(tag_t object, const char *class_name);
/* A revision counts as current unless its "active_seq" is 0. */
bool is_current_sequence(tag_t rev);
/* Refused (VM_not_locked, not pushed) unless the session may change the
** object: a new object, or one that the session holds locked (taking the
** lock checks access and site). */
int need_changeable(tag_t object);
/* The business type that an item's type names in the attribute
** ("revision_type", "master_form_type", "rev_master_form_type"), with the
** class its objects are stored in. */
int item_type_part(tag_t item, const char *attr_name, tag_t *type, tag_t *storage);
/* Sets attributes by name on a new or locked object (store statuses, not
** pushed). */
int set_values(tag_t object, const std::vector<std::pair<const char *, StoreValue>> &values);

/* The name of a revision's master form, "<item id>/<rev id>", cut to what
** an object name may hold (at a character's start): a derived name never
** refuses the revision it belongs to. */
std::string rev_master_form_name(const std::string &item_id, const std::string &rev_id);

/* Copies the source's values into a new object of the same class, except
** those that say who or what the object is (ids, owning item, sequence,
** statuses, ownership, dates, participants, projects, variant data). */
int item_copy_values(tag_t source, tag_t target);

/* The stored identifiers that hold the id without regard to letter case, in
** the context (NULLTAG: any). */
int identifiers_holding(const char *id, tag_t context, std::vector<tag_t> *found);
/* The next id of a counter object (a NamingRule or an ItemIdCounter): its
** prefix and next value, passing over values whose id an item holds; the
** counter moves past the value given, committed at once. */
int next_counter_id(tag_t counter, std::string *id);

#endif
