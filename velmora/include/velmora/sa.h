/*
** SA_: the organisation: users, groups and their memberships.
*/
#ifndef VELMORA_SA_H
#define VELMORA_SA_H

#include "velmora/types.h"

/* The group of a group member. */
int SA_ask_groupmember_group(tag_t group_member, tag_t *group);
/* The name of a group, into a buffer of SA_group_name_size_c + 1 bytes. */
int SA_ask_group_name(tag_t group, char name[SA_group_name_size_c + 1]);

#endif
