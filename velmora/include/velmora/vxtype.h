/*
** VXTYPE_: business types and create inputs.
**
** A type has a name, a kind (item, revision, form, folder, relation,
** dataset, other) and the class its objects are stored in. A create input is
** a runtime object of the session that stands for an object still to be
** created: it holds display texts by property name and becomes the object in
** one VXTYPE_create_object. A reference is given as the text id of an object
** (AOM_tag_to_string) or of another create input.
**
** An item's create input linked to a revision's ("revision") and to master
** forms' ("ZANO_master_form" on the item, "ZANO_master_form_rev" on the
** revision) makes the item, its revision and the master forms with their
** relations in one call. They stay unsaved until AOM_save of any of them
** stores the whole set.
*/
#ifndef VELMORA_VXTYPE_H
#define VELMORA_VXTYPE_H

#include "velmora/types.h"

/* The type of exactly that name whose objects are stored in the class or
** below; "Revision" stands for ItemRevision, and a name that is no class
** matches the type of that name or a type derived from it. A null or empty
** class name matches any type. None: 0 and NULLTAG. */
int VXTYPE_find_type(const char *type_name, const char *class_name, tag_t *type);
/* The type's name (at most 32 characters). */
int VXTYPE_ask_name(tag_t type, char name[VXTYPE_name_size_c + 1]);
/* The name of the class the type's objects are stored in; a MEM text.
** VM_invalid_tag for anything but a type, VM_no_such_class when the type
** names no class the store knows. */
int VXTYPE_ask_class_name(tag_t type, char **class_name);
/* A new create input of the session for the type. */
int VXTYPE_construct_create_input(tag_t type, tag_t *create_input);
/* Sets the n display texts of a property (an attribute of the type's class
** or one of the links above), replacing earlier ones. */
int VXTYPE_set_create_display_value(tag_t create_input, const char *property, int n, const char *const *values);
/* Creates the object of the create input, and the objects it links to.
** Refusals, with nothing created: ITEM_unknown_type for a link to an input
** of the wrong kind, ITEM_duplicate_id for an item id already used (without
** regard to letter case), VM_mandatory_value_missing for an item without id
** or a revision without revision id or item, and the store's refusals of a
** value (too long, wrong type, unknown object). A create that succeeds
** uses its inputs up: their tags name nothing afterwards. */
int VXTYPE_create_object(tag_t create_input, tag_t *object);

#endif
