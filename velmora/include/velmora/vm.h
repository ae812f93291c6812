/*
** VM_: volumes, the directories that imported files are stored in.
**
** A volume is known by its name, never by its path. It lists the users and
** groups that may write to it; a volume that lists none is open to every
** user. The session has a current volume, the one IMF_import_file stores
** into: the volume VM_set_current_volume chose last, else the login user's
** default volume, else the first volume of the store.
*/
#ifndef VELMORA_VM_H
#define VELMORA_VM_H

#include "velmora/types.h"

/* Most characters of a volume name. */
#define VM_name_size_c 32

/* The volume of exactly that name; none: 0 and NULLTAG (no error). */
int VM_find(const char *name, tag_t *volume);
/* Whether the user, or the group, may write to the volume: *allowed 1 when
** the volume lists it or lists nobody, else 0. */
int VM_check_access(tag_t volume, tag_t user_or_group, int *allowed);
/* Makes the named volume the session's current volume; the user is the
** login user (NULLTAG). Refused (VM_no_volume_access) for a volume that
** neither the login user nor the session's current group may write to;
** VM_no_such_volume for a name that names none. A null or empty name puts
** the session back on the login user's own volume. */
int VM_set_current_volume(tag_t user, const char *volume);

#endif
