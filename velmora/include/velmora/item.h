/*
** ITEM_: items and their revisions.
**
** An item is found by its id; ids are unique without regard to letter case.
** Its revisions point at it ("items_tag"); the latest revision is the last
** one created whose sequence is current.
*/
#ifndef VELMORA_ITEM_H
#define VELMORA_ITEM_H

#include "velmora/types.h"

/* The id of an item and the revision id of a revision, as stored. */
int ITEM_ask_id(tag_t item, char id[ITEM_id_size_c + 1]);
int ITEM_ask_rev_id(tag_t rev, char rev_id[ITEM_id_size_c + 1]);
/* The revision's name (object_name, at most ITEM_id_size_c characters). */
int ITEM_ask_rev_name(tag_t rev, char name[ITEM_id_size_c + 1]);
int ITEM_ask_item_of_rev(tag_t rev, tag_t *item);
/* The last created current revision of the item, an unsaved one from a
** compound create included; NULLTAG when it has none. */
int ITEM_ask_latest_rev(tag_t item, tag_t *rev);
/* The item's current revisions in creation order, the unsaved ones of a
** compound create last; a MEM array, null when it has none. */
int ITEM_list_all_revs(tag_t item, int *n, tag_t **revs);
/* The item whose id equals item_id without regard to letter case; NULLTAG
** when there is none. */
int ITEM_find_item(const char *item_id, tag_t *item);
/* The stored items whose attributes, read as display text (references
** by the referenced object's name), equal the n values exactly; an empty
** value matches an empty attribute. Every name must be an attribute of
** the Item class (else VM_no_such_attribute). A MEM array, null when none
** matched. */
int ITEM_find_items_by_key_attributes(int n, const char *const *attr_names, const char *const *values, int *count,
                                      tag_t **items);
/* The same search from a text "attr=value,attr=value,...": each pair a
** non-empty name, "=" and a value up to the next ","; a pair without "=",
** an empty name or a name given twice is refused (VM_invalid_argument).
** The values are compared, never interpreted. */
int ITEM_find_items_by_string(const char *keys, int *count, tag_t **items);
/* Give a locked (or new) item a new id, unique without regard to letter
** case (else ITEM_duplicate_id), or a revision a new revision id, unique
** among the item's current revisions (else VM_duplicate_name); stored by
** the next save. */
int ITEM_set_id(tag_t item, const char *new_id);
int ITEM_set_rev_id(tag_t rev, const char *new_rev_id);
/* The names of the master form types of an item type (MEM texts); an
** unknown or non-item type is refused with ITEM_unknown_type. */
int ITEM_ask_master_form_type(const char *item_type, char **form_type);
int ITEM_ask_rev_master_form_type(const char *item_type, char **form_type);

/* Attachment types of ITEM_list_attachs_of_type. */
#define ITEM_item_master_atth 0

/* The objects attached to an item or a revision as the type says
** (ITEM_item_master_atth: its master forms, over the relation types
** "ZANO_master_form" and "ZANO_master_form_rev", oldest first); a MEM
** array, null when there are none. Another attachment type is refused. */
int ITEM_list_attachs_of_type(tag_t item_or_rev, int type, int *n, tag_t **objects);
/* One attachment of an item or a revision: the object and its attachment
** type (ITEM_item_master_atth for a master form, else ITEM_other_atth). */
#define ITEM_other_atth 1
typedef struct ITEM_attachment_s {
  tag_t attachment;
  int attachment_type;
} ITEM_attachment_t;
/* Every object attached to the item or revision over any stored relation,
** oldest first; a MEM array, null when there are none. */
int ITEM_list_all_attachments(tag_t item_or_rev, int *n, ITEM_attachment_t **attachments);
/* The same for a revision only: another object is refused. */
int ITEM_list_all_rev_attachments(tag_t rev, int *n, ITEM_attachment_t **attachments);

/* ---- sequences of a revision ---- */

/* Marks an older sequence of a revision (one a check-in left behind, not
** the current one) immune, committed at once: RES_already_immune when it
** is already. Needs write access to it, this site's ownership and no other
** session's lock; the current sequence is refused (VM_invalid_argument). */
int ITEM_rev_sequence_make_immune(tag_t rev_sequence);

/* ---- workflow participants of an object ---- */

/* Replaces the object's participants of the types that the given
** participants have by these, in order; participants of other types stay. */
int ITEM_rev_set_participants(tag_t object, int n, const tag_t *participants);
/* Adds one participant to the object's participants. */
int ITEM_rev_add_participant(tag_t object, tag_t participant);

/* The type name of an item. */
int ITEM_ask_type(tag_t item, char type[ITEM_id_size_c + 1]);
/* A new revision of an item that the session holds locked: of the item
** type's revision type, with the values of its latest revision (ids,
** statuses, ownership and dates aside), named like the item, with its own revision master
** form, current and the item's latest; stored at once. A revision id the
** item already has is refused. */
int ITEM_create_rev(tag_t item, const char *rev_id, tag_t *rev);
/* Save an item (with the revision and master forms of its compound create)
** or a revision; an object owned by another site is refused. */
int ITEM_save_item(tag_t item);
int ITEM_save_rev(tag_t rev);
/* The stored BOM views of an item, and BOM view revisions of a revision,
** in creation order (MEM arrays). */
int ITEM_list_bom_views(tag_t item, int *n, tag_t **bom_views);
int ITEM_rev_list_bom_view_revs(tag_t rev, int *n, tag_t **bvrs);

/* ---- copies (save-as and revise) ---- */

/* A new item of the based-on revision's item type, with one revision: the
** copies of the based-on item and revision (ids, statuses, ownership and
** dates aside) with master forms copied from theirs; stored at once, the
** new objects left locked by the session. An empty new_id takes the next
** generated item id, an empty new_rev_id the first revision id ("A", or
** "1" as wide as a based-on id of digits). An id that an item or an
** identifier holds, letter case aside, is refused. */
int ITEM_copy_item(tag_t based_on_rev, const char *new_id, const char *new_rev_id, tag_t *item, tag_t *rev);
/* A new revision of the based-on revision's item, copied from it as above
** and the item's latest; stored at once. The session needs write access to
** the item, which must be this site's. An empty new_rev_id takes the id
** after the latest revision's ("B" after "A", "AA" after "Z", "10" after
** "09") that no revision holds; an id the item has is refused. */
int ITEM_copy_rev(tag_t based_on_rev, const char *new_rev_id, tag_t *rev);
/* Carries the based-on revision's related objects over to the new revision
** as the store's deep-copy rules of the operation ("SaveAs", "Revise") say:
** per relation the first rule matching the revision type, the relation
** type and the related object's type copies the object and relates the
** copy, relates the same object, or leaves it; no matching rule leaves it.
** All of it is stored at once, or nothing. The objects now related (a MEM
** array). Needs write access to the new revision; an operation without
** rules is refused. */
int ITEM_perform_deepcopy(tag_t new_rev, const char *operation, tag_t based_on_rev, int *n, tag_t **copied);

#endif
