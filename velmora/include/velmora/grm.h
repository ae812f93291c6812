/*
** GRM_: relations between a primary and a secondary object.
**
** A relation type is a business type of kind "relation"; a relation is an
** object of the type's storage class (ZanoRelation or below) that names the
** primary, the secondary and the type. A new relation stays unsaved until
** AOM_save or GRM_save_relation stores it; a delete commits at once.
*/
#ifndef VELMORA_GRM_H
#define VELMORA_GRM_H

#include "velmora/types.h"

/* The relation type of exactly that name; none: 0 and NULLTAG. */
int GRM_find_relation_type(const char *name, tag_t *rel_type);
/* The stored relation of the type between the two objects; none: 0 and
** NULLTAG. */
int GRM_find_relation(tag_t primary, tag_t secondary, tag_t rel_type, tag_t *relation);
/* The relation type of a relation (stored or new). */
int GRM_ask_relation_type(tag_t relation, tag_t *rel_type);
/* A new, unsaved relation of the type from primary to secondary. Refused
** with VM_relation_exists when the two already have a stored relation of
** that type. */
int GRM_create_relation(tag_t primary, tag_t secondary, tag_t rel_type, tag_t user_data, tag_t *relation);
/* Stores a new relation and commits, as AOM_save does; anything but a
** relation is refused with VM_invalid_tag. */
int GRM_save_relation(tag_t relation);
/* Deletes the relation and commits. */
int GRM_delete_relation(tag_t relation);
/* The secondary objects of the primary's stored relations of the type
** (NULLTAG: of every type), in the order the relations were created; a MEM
** array, null when there are none. */
int GRM_list_secondary_objects_only(tag_t primary, tag_t rel_type, int *n, tag_t **secondaries);

/* One stored relation, as the full listing answers it. */
typedef struct GRM_relation_s {
  tag_t the_relation;
  tag_t primary;
  tag_t secondary;
  tag_t relation_type;
  tag_t user_data;
} GRM_relation_t;

/* The primary's stored relations of the type (NULLTAG: of every type), in
** the order they were created; a MEM array, null when there are none. */
int GRM_list_secondary_objects(tag_t primary, tag_t rel_type, int *n, GRM_relation_t **relations);

#endif
