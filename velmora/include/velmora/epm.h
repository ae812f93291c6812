/*
** EPM_: workflow: participant types, participants and resource pools.
*/
#ifndef VELMORA_EPM_H
#define VELMORA_EPM_H

#include "velmora/types.h"

/* The resource pool of a group, a role or both (NULLTAG: not given), with
** or without the group's sub-groups; made and stored on the first ask. */
int EPM_get_resource_pool(tag_t group, tag_t role, logical allow_subgroups, tag_t *pool);
/* The participant type of that name; none: 0 and NULLTAG. */
int EPM_get_participanttype(const char *name, tag_t *participant_type);
/* A new participant of the type for the assignee (a user, group, group
** member or resource pool), stored at once. */
int EPM_create_participant(tag_t assignee, tag_t participant_type, tag_t *participant);

/* Whether the object is of one of the types of a comma list (blanks around
** a name ignored): *match 1 when its business type, its class or a class
** it descends from is named, else 0. */
int EPM__obj_check_type(tag_t object, const char *type_list, int *match);

#endif
