/*
** ECM_: engineering changes. A change is an item of the type "ChangeItem"
** whose revisions take a change type; a change type lists the form types
** and workflow templates allowed for its changes. The site's change
** pseudo-folders each stand for a relation type from a change revision to
** the objects filed under it.
*/
#ifndef VELMORA_ECM_H
#define VELMORA_ECM_H

#include "velmora/types.h"

/* The change type of that name; none: 0 and NULLTAG. */
int ECM_find_change_type(const char *name, tag_t *change_type);
/* The revision rev_id of the change item item_id; none (no such change
** item or revision): 0 and NULLTAG. */
int ECM_find_ec_revision(const char *item_id, const char *rev_id, tag_t *rev);
/* A new change item with its first revision, stored at once. */
int ECM_create_ec_item(const char *item_id, const char *rev_id, const char *name, const char *desc, tag_t *item,
                       tag_t *rev);
/* Gives a change revision the change type of that name, stored at once. */
int ECM_set_ec_type(tag_t rev, const char *change_type);
/* The relation of change forms: the site preference ECM_form_relation; a
** null name when it is unset. */
int ECM_get_form_relation(char **relation_name);
/* The names of the form types of a change type, as type tags. */
int ECM_ask_formtypes_of_type(tag_t change_type, int *n, tag_t **form_types);
/* The workflow template names allowed for a change type. */
int ECM_ask_processes_of_type(tag_t change_type, int *n, char ***template_names);
/* The site's change pseudo-folders and the relation type behind each. */
int ECM_get_ec_pseudofolder_names(int *n, char ***folder_names, char ***relation_names);
/* Relates the objects to the change revision with the pseudo-folder's
** relation type, stored at once; an object already there is kept once. */
int ECM_add_contents(tag_t ec_rev, const char *pseudo_folder, int n, const tag_t *objects);

#endif
