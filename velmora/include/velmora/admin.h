/*
** Administration of an object store: creating it with the default schema,
** and adding users, groups, roles, sites, volumes and preferences. Used by
** the velmora_admin command and by tests; the program never calls it.
**
** The functions work in an administration session: the store is open, no
** user is logged in. Passwords are stored only as salted slow hashes.
*/
#ifndef VELMORA_ADMIN_H
#define VELMORA_ADMIN_H

#include <cstdio>

#include "velmora/types.h"

/* The store file that login and administration use: VELMORA_STORE, else
** "velmora_store.db" in the working folder. */
const char *VELMORA_default_store_path(void);
/* Creates a store file with the default schema and opens it. */
int VELMORA_create_store(const char *path);
/* Opens an existing store for administration (and for login): a file that
** is not a store of this version, or a damaged one (its schema, or a
** password hash of unknown form or cost), is refused and left unwritten. */
int VELMORA_open_store(const char *path);
/* Opens it as VELMORA_open_store does, for the full check: a store of an
** older version is not upgraded but read in its own layout as it is. */
int VELMORA_open_store_to_check(const char *path);
/* The full check of the open store: every page and every object read (the
** open checks only what costs little), and every stored file found in its
** volume. 0 when sound; else VM_store_damaged
** pushed with what is wrong. Changes nothing. */
int VELMORA_check_store(void);
void VELMORA_close_store(void);
/* Loads more schema text (classes, attributes, objects) into the store. */
int VELMORA_load_schema_text(const char *text);

int VELMORA_add_group(const char *name, tag_t *group);
int VELMORA_add_role(const char *name, tag_t *role);
/* Adds a user with a default group (created when missing), a membership
** in it with the role (created when missing; null for none), and the
** user's "Home" folder holding the user's "Newstuff" folder. */
int VELMORA_add_user(const char *user_id, const char *user_name, const char *password, const char *group,
                     const char *role, logical system_admin, tag_t *user);
int VELMORA_add_member(const char *user_id, const char *group, const char *role);
int VELMORA_add_site(const char *name, int site_id);
int VELMORA_add_volume(const char *name, const char *path);
/* Lets the user (kind "user", by id) or the group (kind "group") write to
** the volume; a volume that lists nobody is open to all. */
int VELMORA_grant_volume_access(const char *volume, const char *kind, const char *name);
/* Sets the default volume of the user or group (kinds as above); a null or
** empty volume name takes it away. */
int VELMORA_set_default_volume(const char *kind, const char *name, const char *volume);
/* Adds a unit of measure, found by its symbol (exact). */
int VELMORA_add_unit(const char *symbol, const char *name);
/* Makes the object another site's: the site of that name; a null or empty
** name, or "LOCAL", makes it local again. Committed at once. */
int VELMORA_set_owning_site(tag_t object, const char *site_name);
/* The first stored object of the class (or below it) whose string
** attribute equals the value; NULLTAG when none. */
int VELMORA_find_object(const char *class_name, const char *attr_name, const char *value, tag_t *object);
/* Sets a preference to the given values, replacing earlier ones. */
int VELMORA_set_preference(const char *name, int n_values, const char *const *values);
/* Sets a setting of the store itself ("v7_effectivity_mode": "true" or
** "false"), replacing its earlier value. */
int VELMORA_set_store_setting(const char *name, const char *value);
/* Writes one line per object of the class and its subclasses, sorted:
** "<Class> <attr>=<value> ...". Password hashes are never written. */
int VELMORA_print_class(const char *class_name, FILE *out);

/* The password hash in its stored form, and its check (used by login). */
int VELMORA_hash_password(const char *password, char *hash, int hash_size);
logical VELMORA_check_password(const char *password, const char *stored_hash);
/* Iterations of password hashing this process has done, so that a test can
** see that every refused login costs the same work. */
long long VELMORA_password_rounds(void);

#endif
