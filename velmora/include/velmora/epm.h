/*
** EPM_: workflow: process templates and processes, participant types,
** participants and resource pools.
*/
#ifndef VELMORA_EPM_H
#define VELMORA_EPM_H

#include "velmora/types.h"

/* Attachment types of a task. */
#define EPM_target_attachment 1
#define EPM_reference_attachment 3

/* The resource pool of a group, a role or both (NULLTAG: not given), with
** or without the group's sub-groups; made and stored on the first ask. */
int EPM_get_resource_pool(tag_t group, tag_t role, logical allow_subgroups, tag_t *pool);
/* The participant type of that name; none: 0 and NULLTAG. */
int EPM_get_participanttype(const char *name, tag_t *participant_type);
/* A new participant of the type for the assignee (a user, group, group
** member or resource pool), stored at once. */
int EPM_create_participant(tag_t assignee, tag_t participant_type, tag_t *participant);

/* The workflow template of that name; none: 0 and NULLTAG. */
int EPM_find_process_template(const char *name, tag_t *process_template);
/* Creates and starts a process (a "Job") of the template, named and
** described as given, whose root task holds the n attachments with their
** types (1 target, 3 reference); stored at once. A null template, an
** attachment that is not a stored object or an unknown attachment type is
** refused and nothing is made. */
int EPM_create_process(const char *name, const char *desc, tag_t process_template, int n, const tag_t *attachments,
                       const int *attachment_types, tag_t *job);

/* Whether the object is of one of the types of a comma list (blanks around
** a name ignored): *match 1 when its business type, its class or a class
** it descends from is named, else 0. */
int EPM__obj_check_type(tag_t object, const char *type_list, int *match);

#endif
