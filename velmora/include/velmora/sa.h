/*
** SA_: the organisation: users, groups and their memberships, roles and
** sites.
*/
#ifndef VELMORA_SA_H
#define VELMORA_SA_H

#include "velmora/types.h"

/* The group of a group member. */
int SA_ask_groupmember_group(tag_t group_member, tag_t *group);
/* The user of a group member. */
int SA_ask_groupmember_user(tag_t group_member, tag_t *user);
/* The name of a group, into a buffer of SA_group_name_size_c + 1 bytes. */
int SA_ask_group_name(tag_t group, char name[SA_group_name_size_c + 1]);

/* ---- lookups of users, groups, roles and sites ----
** By exact name (user id, group, role or site name); a name that names
** nothing gives 0 and NULLTAG. A failure of the store is a status. */
int SA_find_user(const char *user_id, tag_t *user);
int SA_find_group(const char *name, tag_t *group);
int SA_find_role(const char *name, tag_t *role);
int SA_find_site(const char *name, tag_t *site);
/* The user's id, into a buffer of SA_user_size_c + 1 bytes. */
int SA_ask_user_identifier(tag_t user, char user_id[SA_user_size_c + 1]);
/* The group a user logs in to when none is named: the default group. */
int SA_ask_user_login_group(tag_t user, tag_t *group);
/* The name of the user's, or the group's, default volume, into a buffer
** of SA_volume_name_size_c + 1 bytes; "" when it has none. */
#define SA_volume_name_size_c 32
int SA_ask_user_default_volume(tag_t user, char name[SA_volume_name_size_c + 1]);
int SA_ask_group_volume_name(tag_t group, char name[SA_volume_name_size_c + 1]);
/* Makes the group the session's current group, with the login user's
** membership in it (the role is not used: NULLTAG). Refused
** (SA_not_a_member) unless the login user is a member of the group. The
** bypass is dropped: whoever needs it switches it on again. */
int SA_change_group(tag_t group, tag_t role);

/* A site's name (buffer of SA_site_name_size_c + 1 bytes) and numeric id. */
int SA_ask_site_info(tag_t site, char name[SA_site_name_size_c + 1], int *site_id);
/* The group members with the role, in the group, of the user (ids and
** names compared exactly); a null, empty or "*" part matches any. A part
** that names nothing matches no member: 0 and a count of 0. */
int SA_find_groupmember_by_rolename(const char *role, const char *group, const char *user, int *n_members,
                                    tag_t **members);

#endif
