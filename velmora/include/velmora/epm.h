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

/* The root task of a process (a Job). */
int EPM_ask_root_task(tag_t job, tag_t *root_task);
/* Adds the n objects with their types (1 target, 3 reference) to the
** task's attachments, stored at once. An object the task holds already,
** as either type, refuses the call with EPM_already_attached and nothing
** is added; so do an object named twice in the call, an object that is
** not stored and an unknown type (their own codes). The session needs
** write access to the task's process, the task must not be locked by
** another session, and neither the task nor its process may be another
** site's (AOM_object_at_other_site). */
int EPM_add_attachments(tag_t task, int n, const tag_t *attachments, const int *attachment_types);
/* The task's attachments of one type, in the order they were added (a MEM
** array, null when none). */
int EPM_ask_attachments(tag_t task, int attachment_type, int *n, tag_t **attachments);
/* Makes the user or group the responsible party of the task, stored at
** once; the same access as EPM_add_attachments. */
int EPM_assign_responsible_party(tag_t task, tag_t user_or_group);
/* The responsible party of the task; NULLTAG when none was assigned. */
int EPM_ask_responsible_party(tag_t task, tag_t *user_or_group);

/* Whether the object is of one of the types of a comma list (blanks around
** a name ignored): *match 1 when its business type, its class or a class
** it descends from is named, else 0. */
int EPM__obj_check_type(tag_t object, const char *type_list, int *match);

#endif
