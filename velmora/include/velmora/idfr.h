/*
** IDFR_: identifiers, objects that hold an id of an item in an id context.
**
** An alternate identifier (class Identifier, or a class below it other
** than IdentifierRev) holds an id of an item in one id context. Its
** supplemental identifiers (class IdentifierRev) hold ids of revisions of
** that item in the same context; each names its alternate identifier and
** its revision.
**
** No item may be created with an id that an alternate identifier holds,
** letter case aside (VXTYPE_create_object refuses it with IDFR_id_in_use).
*/
#ifndef VELMORA_IDFR_H
#define VELMORA_IDFR_H

#include "velmora/types.h"

/* The stored alternate identifiers whose id equals the id without regard to
** letter case, in the context (NULLTAG: any), in creation order (MEM
** array). */
int IDFR_find_identifiers(const char *id, tag_t context, int *n, tag_t **identifiers);
/* The id of an identifier (a MEM text). */
int IDFR_ask_id(tag_t identifier, char **id);
/* The id context of an identifier. */
int IDFR_ask_idcontext(tag_t identifier, tag_t *context);

/* The stored alternate identifiers of the item whose id is exactly the id,
** in the context (NULLTAG: any), in creation order (MEM array). */
int IDFR_idfbl_find_altids(tag_t item, const char *id, tag_t context, int *n, tag_t **altids);
/* The stored supplemental identifiers of an alternate identifier, in
** creation order (MEM array). */
int IDFR_list_suppl_identifiers(tag_t altid, int *n, tag_t **suppl);

/* Makes, unsaved, an alternate identifier of the type (a type whose class
** is an alternate identifier class) for the item in the context, and its
** supplemental identifier for the revision, a revision of that item. Both
** get their ids with IDFR_set_id; saving either stores both. */
int IDFR_create_altid(const char *type_name, tag_t item, tag_t rev, tag_t context, tag_t *altid, tag_t *suppl);
/* Sets the id of a new or locked identifier (at most 128 characters, not
** empty). */
int IDFR_set_id(tag_t identifier, const char *id);
/* Makes, unsaved, a new supplemental identifier of the same alternate
** identifier for the revision (a revision of the same item), starting with
** the base's id, name and description. */
int IDFR_revise_altid(tag_t suppl, tag_t rev, tag_t *new_suppl);

#endif
