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
#include <vector>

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

/* The stored identifiers that hold the id without regard to letter case, in
** the context (NULLTAG: any). */
int identifiers_holding(const char *id, tag_t context, std::vector<tag_t> *found);
/* The next id of a counter object (a NamingRule or an ItemIdCounter): its
** prefix and next value, passing over values whose id an item holds; the
** counter moves past the value given, committed at once. */
int next_counter_id(tag_t counter, std::string *id);

#endif
