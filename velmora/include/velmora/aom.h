/*
** AOM_: application objects: load, lock, save, values by property name.
*/
#ifndef VELMORA_AOM_H
#define VELMORA_AOM_H

#include "velmora/types.h"

int AOM_load(tag_t object);
int AOM_unload(tag_t object);
int AOM_refresh(tag_t object, logical lock);
/* Stores the object's changes: a new object, or one the session holds
** locked. A stored BOM view or BOM view revision without changes (of its
** own or of its structure) has nothing to store: its save succeeds. */
int AOM_save(tag_t object);
/* The same as AOM_save: a new manufacturing item is stored with its first
** revision, master forms and root activity. */
int AOM_save_with_extensions(tag_t object);
/* Deletes the object: a new one is dropped, a stored one is removed from
** the store at once (WRITE access; refused while something refers to it
** or another session holds its lock). */
int AOM_delete(tag_t object);
int AOM_tag_to_string(tag_t object, char **text);
int AOM_ask_value_int(tag_t object, const char *property, int *value);
int AOM_ask_value_string(tag_t object, const char *property, char **value);
/* The n string properties of one object, read together: *values is a MEM
** array of n texts, each as AOM_ask_value_string gives it (NULL when
** empty), the caller frees each and the array. A property the object
** lacks or holds as another type fails the call, which then gives none. */
int AOM_ask_string_values(tag_t object, int n, const char *const *properties, char ***values);
int AOM_ask_value_tag(tag_t object, const char *property, tag_t *value);
/* Reads n single properties of one object together, for a caller about to
** ask them one by one (AOM_UIF_ask_value, AOM_ask_string_values,
** WSOM_ask_object_type and the other single reads): until the session's
** view of the store may change, those answer from what was read, exactly
** as they would have read it. Reads and returns nothing else. A property
** the object lacks, hides or holds as a list fails the call. */
int AOM_read_values(tag_t object, int n, const char *const *properties);

/* ---- locks and ownership ---- */
/* Takes the modify lock without reloading: unsaved changes are kept. */
int AOM_lock(tag_t object);
/* Gives a locked or new object another owning user and group (stored by
** the save): bypass, an administrator or the current owner only. */
int AOM_set_ownership(tag_t object, tag_t user, tag_t group);
int AOM_ask_owner(tag_t object, tag_t *user);
int AOM_ask_group(tag_t object, tag_t *group);

/* ---- property values: descriptions, lists, display texts, languages ----
** A property is an attribute of the object's class. The setters need the
** object new or locked for modification by the session; a save stores
** what they set. */

/* The value type as text: "String", "Integer", "Double", "Logical",
** "Date", "Typed_Reference" or "Untyped_Reference"; type_code is the
** attribute's type code. */
int AOM_ask_value_type(tag_t object, const char *property, int *type_code, char **type_text);
/* 1 for a single value, -1 for a list without a fixed size. */
int AOM_ask_max_num_elements(tag_t object, const char *property, int *max_elements);
/* The most characters of a string property; 0 when it has no limit or is
** no string. */
int AOM_ask_max_string_length(tag_t object, const char *property, int *max_length);
/* The list of values attached to the property of the object's class (or
** of a class above it); NULLTAG when none is. */
int AOM_ask_lov(tag_t object, const char *property, tag_t *lov);

int AOM_ask_value_double(tag_t object, const char *property, double *value);
int AOM_ask_value_logical(tag_t object, const char *property, logical *value);
int AOM_ask_value_date(tag_t object, const char *property, date_t *value);
int AOM_ask_value_strings(tag_t object, const char *property, int *n, char ***values);
int AOM_ask_value_tags(tag_t object, const char *property, int *n, tag_t **values);

/* A value longer than the property allows is refused, never cut. */
int AOM_set_value_string(tag_t object, const char *property, const char *value);
int AOM_set_value_strings(tag_t object, const char *property, int n, const char *const *values);
/* A reference must name an existing object of the property's class;
** NULLTAG clears it. */
int AOM_set_value_tag(tag_t object, const char *property, tag_t value);
/* A logical property. On a runtime BOM window the logical and reference
** calls (set and ask) reach its named properties: "icm_flag" and
** "incr_change_rev" (a change revision), "absocc_specific_edit_mode" and
** "absocc_ctxtline" (a line of the window): with both of the last set, line
** attributes written through the window are kept for the occurrence as
** seen from that line (see bom.h). */
int AOM_set_value_logical(tag_t object, const char *property, logical value);
int AOM_set_value_tags(tag_t object, const char *property, int n, const tag_t *values);
/* A double property (an activity's "time") of a new or locked object. */
int AOM_set_value_double(tag_t object, const char *property, double value);

/* The value as display text: dates in the platform's default date format,
** references by display name (a user's id, a group's name ...), lists
** joined by ","; "" when it has no value. */
int AOM_UIF_ask_value(tag_t object, const char *property, char **text);
/* Sets the property from a display text by its type: a date in the
** platform's default date format, a logical as true/false/1/0, a reference
** as an object's text id, a user's id, a group's name or a display value
** of the property's list of values; a list property takes the texts
** between ","; the empty text blanks the property. */
int AOM_UIF_set_value(tag_t object, const char *property, const char *text);
/* The value of a string property in a language, with its status
** character; master also makes it the property's own value. */
int AOM_UIF_set_localized_value_string(tag_t object, const char *property, const char *language, const char *text,
                                       char status, logical master);
int AOM_UIF_set_localized_value_strings(tag_t object, const char *property, const char *language, int n,
                                        const char *const *texts, const char *statuses, logical master);
/* The values of the property in the language and their status characters
** (a text of n characters); none: 0 and null. */
int AOM_UIF_ask_localized_value_strings(tag_t object, const char *property, const char *language, int *n, char ***texts,
                                        char **statuses);

#endif
