/*
** PROJ_: projects: found by their id, with a team (members, an
** administrator and privileged users) and the workspace objects assigned
** to them, which each object lists in its "project_list".
*/
#ifndef VELMORA_PROJ_H
#define VELMORA_PROJ_H

#include "velmora/types.h"

/* The project of exactly that id; 0 and NULLTAG when there is none. */
int PROJ_find(const char *project_id, tag_t *project);

/* A new project, stored at once (no save follows) and owned by the
** session's user and group. The id must not be empty nor held by another
** project (VM_project_id_in_use); the name must not be empty. An id over
** PROJ_id_size_c, a name over PROJ_name_size_c or a description over
** WSO_desc_size_c characters is refused, never cut. */
int PROJ_create_project(const char *project_id, const char *name, const char *desc, tag_t *project);

/* The project's name, into a buffer of PROJ_name_size_c + 1 bytes. */
int PROJ_ask_name(tag_t project, char name[PROJ_name_size_c + 1]);

/* Replaces the team of a project that the session holds locked: the
** members (groups or group members), the administrator (a user or
** NULLTAG) and the privileged users. Stored at once, so that the unlock
** that follows keeps it. */
int PROJ_assign_team(tag_t project, int n_members, const tag_t *members, tag_t admin_user, int n_priv,
                     const tag_t *priv_users);

/* Add members (groups or group members), or privileged users, to the team
** of a project that the session holds locked; one already there is not
** listed twice. Kept in the loaded project until its save. */
int PROJ_add_members(tag_t project, int n_members, const tag_t *members);
int PROJ_add_author_members(tag_t project, int n_users, const tag_t *users);

/* Add the workspace objects to every one of the projects (each object's
** "project_list"), or take them out of them; stored at once, without
** locking the objects (a new object's list is stored by its save). An object already in a project, or not in
** it, counts as done. Every object needs WRITE access (the bypass grants
** it) and must be owned by this site; a refusal changes nothing. */
int PROJ_assign_objects(int n_projects, const tag_t *projects, int n_objects, const tag_t *objects);
int PROJ_remove_objects(int n_projects, const tag_t *projects, int n_objects, const tag_t *objects);

#endif
