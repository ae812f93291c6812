/*
** AM_: access checks of the logged-in session.
*/
#ifndef VELMORA_AM_H
#define VELMORA_AM_H

#include "velmora/types.h"

/* Whether the session holds the privilege on the object: "WRITE" for the
** bypass, an administrator, the owner or a member of the owning group (an
** object nobody owns is anyone's); "READ" for everyone. A refusal is the
** answer FALSE, not a failure; another privilege name is refused. */
int AM_check_privilege(tag_t object, const char *privilege, logical *granted);

#endif
