/*
** FORM_: forms of a form type.
*/
#ifndef VELMORA_FORM_H
#define VELMORA_FORM_H

#include "velmora/types.h"

/* A new form of the form type: an instance of the type's storage class
** with that object type, name and description (null: empty), owned by the
** session's user and group once saved; nothing is stored before AOM_save.
** Refused with nothing made: an empty name (VM_invalid_argument), a type
** that is no form type (ITEM_unknown_type), a name or description over the
** class's limits (VM_value_too_long). */
int FORM_create(const char *name, const char *desc, const char *form_type, tag_t *form);

#endif
