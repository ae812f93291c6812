/*
** AOM_: application objects: load, lock, save, values by property name.
*/
#ifndef VELMORA_AOM_H
#define VELMORA_AOM_H

#include "velmora/types.h"

int AOM_load(tag_t object);
int AOM_unload(tag_t object);
int AOM_refresh(tag_t object, logical lock);
int AOM_save(tag_t object);
int AOM_tag_to_string(tag_t object, char **text);
int AOM_ask_value_int(tag_t object, const char *property, int *value);
int AOM_ask_value_string(tag_t object, const char *property, char **value);
int AOM_ask_value_tag(tag_t object, const char *property, tag_t *value);

/* ---- locks and ownership ---- */
/* Takes the modify lock without reloading: unsaved changes are kept. */
int AOM_lock(tag_t object);
/* Gives a locked or new object another owning user and group (stored by
** the save): bypass, an administrator or the current owner only. */
int AOM_set_ownership(tag_t object, tag_t user, tag_t group);
int AOM_ask_owner(tag_t object, tag_t *user);
int AOM_ask_group(tag_t object, tag_t *group);

#endif
