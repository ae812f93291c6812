/*
** POM_: persistent objects: classes, attributes, instances, enquiries.
**
** Setters act on objects that are new (created in this session) or locked for
** modification by this session; changes stay in the session's loaded copy
** until a save, which commits one transaction.
*/
#ifndef VELMORA_POM_H
#define VELMORA_POM_H

#include "velmora/types.h"

/* Classes and attributes. Class names are found without letter case and
** answered in their canonical spelling. */
int POM_class_id_of_class(const char *class_name, tag_t *class_id);
int POM_class_of_instance(tag_t object, tag_t *class_id);
int POM_name_of_class(tag_t class_id, char **class_name);
int POM_is_descendant(tag_t ancestor, tag_t descendant, logical *answer);
int POM_superclasses_of_class(tag_t class_id, int *n_classes, tag_t **classes);
int POM_describe_class(tag_t class_id, char **application_name, int *descriptor, int *n_attrs, tag_t **attr_ids);
int POM_does_class_exist(const char *class_name, logical *exists);
int POM_attr_id_of_attr(const char *attr_name, const char *class_name, tag_t *attr_id);
int POM_type_of_att(tag_t class_id, tag_t attr_id, int *type);
int POM_describe_attrs(tag_t class_id, int n_attrs, const tag_t *attr_ids, char ***names, int **types,
                       int **max_string_lengths, tag_t **referenced_classes, int **lengths, int **descriptors,
                       int **failures);

/* Instances and their session states. */
int POM_create_instance(tag_t class_id, tag_t *object);
int POM_load_instances(int n, const tag_t *objects, tag_t class_id, int lock);
int POM_load_instances_any_class(int n, const tag_t *objects, int lock);
int POM_loaded_class_of_instance(tag_t object, tag_t *class_id);
int POM_is_loaded(tag_t object, logical *loaded);
int POM_refresh_instances(int n, const tag_t *objects, tag_t class_id, int lock);
int POM_refresh_instances_any_class(int n, const tag_t *objects, int lock);
int POM_save_instances(int n, const tag_t *objects, logical discard);
int POM_save_required(tag_t object, logical *required);
int POM_unload_instances(int n, const tag_t *objects);
int POM_delete_instances(int n, const tag_t *objects);
int POM_ask_instance_state(tag_t object, int *state);
int POM_ask_instance_lock(tag_t object, int *lock);
int POM_is_tag_valid(tag_t object, logical *valid);
int POM_tag_to_string(tag_t object, char **text);
int POM_string_to_tag(const char *text, tag_t *object);

/* Attribute values. */
int POM_length_of_attr(tag_t object, tag_t attr_id, int *length);
int POM_set_attr_string(int n, const tag_t *objects, tag_t attr_id, const char *value);
int POM_set_attr_int(int n, const tag_t *objects, tag_t attr_id, int value);
int POM_set_attr_double(int n, const tag_t *objects, tag_t attr_id, double value);
int POM_set_attr_logical(int n, const tag_t *objects, tag_t attr_id, logical value);
int POM_set_attr_date(int n, const tag_t *objects, tag_t attr_id, date_t value);
int POM_set_attr_tag(int n, const tag_t *objects, tag_t attr_id, tag_t value);
int POM_set_attr_strings(int n, const tag_t *objects, tag_t attr_id, int start, int count, char *const *values);
int POM_set_attr_ints(int n, const tag_t *objects, tag_t attr_id, int start, int count, const int *values);
int POM_set_attr_doubles(int n, const tag_t *objects, tag_t attr_id, int start, int count, const double *values);
int POM_set_attr_logicals(int n, const tag_t *objects, tag_t attr_id, int start, int count, const logical *values);
int POM_set_attr_dates(int n, const tag_t *objects, tag_t attr_id, int start, int count, const date_t *values);
int POM_set_attr_tags(int n, const tag_t *objects, tag_t attr_id, int start, int count, const tag_t *values);
int POM_set_attr_null(int n, const tag_t *objects, tag_t attr_id);
int POM_append_attr_tags(int n, const tag_t *objects, tag_t attr_id, int count, const tag_t *values);
int POM_remove_from_attr(int n, const tag_t *objects, tag_t attr_id, int start, int count);

int POM_ask_attr_string(tag_t object, tag_t attr_id, char **value, logical *is_null, logical *is_empty);
int POM_ask_attr_int(tag_t object, tag_t attr_id, int *value, logical *is_null, logical *is_empty);
int POM_ask_attr_double(tag_t object, tag_t attr_id, double *value, logical *is_null, logical *is_empty);
int POM_ask_attr_logical(tag_t object, tag_t attr_id, logical *value, logical *is_null, logical *is_empty);
int POM_ask_attr_date(tag_t object, tag_t attr_id, date_t *value, logical *is_null, logical *is_empty);
int POM_ask_attr_tag(tag_t object, tag_t attr_id, tag_t *value, logical *is_null, logical *is_empty);
int POM_ask_attr_strings(tag_t object, tag_t attr_id, int start, int count, char ***values, logical **is_null,
                         logical **is_empty);
int POM_ask_attr_ints(tag_t object, tag_t attr_id, int start, int count, int **values, logical **is_null,
                      logical **is_empty);
int POM_ask_attr_tags(tag_t object, tag_t attr_id, int start, int count, tag_t **values, logical **is_null,
                      logical **is_empty);
int POM_ask_attr_dates(tag_t object, tag_t attr_id, int start, int count, date_t **values, logical **is_null,
                       logical **is_empty);

/* Enquiries. The string and tag forms keep the ADDRESS of the caller's value
** cell and read it at every execution, so one enquiry serves a whole run. */
int POM_create_enquiry_on_string(tag_t class_id, tag_t attr_id, int relation, char **value_slot, tag_t *enquiry);
int POM_create_enquiry_on_tag(tag_t class_id, tag_t attr_id, int relation, tag_t *value_slot, tag_t *enquiry);
int POM_create_enquiry_on_ids(int n, const tag_t *ids, tag_t *enquiry);
int POM_combine_enquiries(tag_t enquiry1, int operation, tag_t enquiry2, tag_t *enquiry);
int POM_execute_enquiry(tag_t enquiry, int *n_found, tag_t **found);
int POM_delete_enquiries(int n, const tag_t *enquiries);

/* System attributes. The owner is read from the loaded copy or the store.
** Creation and modification dates and the last modifier are set on a new
** or locked object under bypass only, and kept by the next save instead of
** being stamped. The owning site: another site's object holds the site,
** NULLTAG makes it local; administrators or bypass only; committed at once,
** with no lock and no save (a new object keeps it until its first save). */
int POM_ask_owner(tag_t object, tag_t *user, tag_t *group);
int POM_set_creation_date(tag_t object, date_t date);
int POM_set_modification_date(tag_t object, date_t date);
int POM_set_modification_user(tag_t object, tag_t user);
/* The owning site (NULLTAG: this site), for the bypass or an
** administrator; a stored object's is committed at once, refused with
** VM_locked_elsewhere while another session holds it locked. */
int POM_set_instance_location(tag_t object, tag_t site);

/* Session and users. */
int POM_get_user(char **user_id, tag_t *user);
int POM_ask_member(tag_t *group_member);
int POM_is_user_sa(logical *is_sa);
int POM_set_env_info(int what, logical lvalue, int ivalue, double dvalue, tag_t tvalue, const char *svalue);

/* Mark points: every change of the store made after POM_place_markpoint,
** saves included, is undone by POM_roll_to_markpoint, which also drops the
** objects made since; marks placed after it are gone. state_changed tells
** whether anything the store holds was written since the mark: a save,
** delete or other write of an object (one a later delete took away again
** too); locks taken or given up are none, nor a failed call that undid
** itself, nor what a roll back to a later mark undid.
** POM_forget_markpoint keeps the changes. */
int POM_place_markpoint(int *mark);
int POM_roll_to_markpoint(int mark, logical *state_changed);
int POM_forget_markpoint(int mark);

/* Dates. */
date_t POM_null_date(void);
int POM_compare_dates(date_t a, date_t b, int *answer);

#endif
