/*
** WSOM_: workspace objects.
*/
#ifndef VELMORA_WSOM_H
#define VELMORA_WSOM_H

#include "velmora/types.h"

/* What WSOM_describe answers; every text is at most its buffer less one. */
typedef struct WSOM_description_s {
  char object_name[WSO_name_size_c + 1];
  char object_type[VXTYPE_name_size_c + 1];
  char id_string[WSO_name_size_c * 2 + 2];
  char revision_id[ITEM_id_size_c + 1];
  char owners_name[SA_user_size_c + 1];
  char owning_group_name[SA_group_name_size_c + 1];
  char description[WSO_desc_size_c + 1];
} WSOM_description_t;

int WSOM_ask_name(tag_t object, char name[WSO_name_size_c + 1]);
int WSOM_ask_object_type(tag_t object, char type[WSO_name_size_c + 1]);
int WSOM_ask_object_id_string(tag_t object, char **text);
int WSOM_describe(tag_t object, WSOM_description_t *description);
/* Sets the object's name (at most WSO_name_size_c characters, not empty);
** the object must be new or locked by the session; stored by its save. */
int WSOM_set_name(tag_t object, const char *name);
/* The description (at most WSO_desc_size_c characters) of a locked or new
** object. */
int WSOM_set_description(tag_t object, const char *desc);
/* Gives a new or locked object another business type of its own class (or
** of a class it descends from); stored by its save. */
int WSOM_set_object_type(tag_t object, const char *type_name);

/* ---------- searches ----------
** Criteria of WSOM_search: an empty text or NULLTAG restricts nothing;
** every other criterion must match exactly (the class with its
** descendants). */
typedef struct WSOM_search_criteria_s {
  char class_name[WSO_name_size_c + 1];
  char name[WSO_name_size_c + 1];
  char object_type[WSO_name_size_c + 1];
  tag_t owner;
  tag_t group;
} WSOM_search_criteria_t;

/* Empties every criterion. */
int WSOM_clear_search_criteria(WSOM_search_criteria_t *criteria);
/* The stored workspace objects that meet every criterion, in creation
** order; a MEM array, null when none. An unknown class is refused. */
int WSOM_search(WSOM_search_criteria_t criteria, int *n, tag_t **objects);

/* ---------- release-status effectivities ----------
** A status in the current effectivity mode lists effectivity objects; each
** holds ranges of one kind, units or dates, an optional end item, and per
** range an end or an open end. One value with EFFECTIVITY_open_ended is a
** range open upwards; two values with EFFECTIVITY_closed a start and an end
** (never before the start). The calls that change a status's list need the
** status new or locked by the session; the list is stored by the status's
** save. New effectivities and changed ranges and end items are stored at
** once, and the effectivity stays locked by the session. */

typedef enum WSOM_open_ended_status_e { EFFECTIVITY_closed = 0, EFFECTIVITY_open_ended = 1 } WSOM_open_ended_status_t;

/* Range types of an effectivity: none, units, dates. */
#define EFFECTIVITY_range_none 0
#define EFFECTIVITY_range_units 1
#define EFFECTIVITY_range_date 2

/* True when statuses hold effectivity objects (a setting of the store). */
int WSOM_ask_effectivity_mode(logical *v7_mode);
/* The effectivities a status lists, in order. */
int WSOM_status_ask_effectivities(tag_t status, int *n_effs, tag_t **effs);
/* Takes every effectivity off the status (the objects themselves stay: one
** may be shared with other statuses). */
int WSOM_status_clear_effectivities(tag_t status);
/* A new effectivity of the status with one date range. */
int WSOM_effectivity_create_with_dates(tag_t status, tag_t end_item, int n_dates, const date_t *dates,
                                       WSOM_open_ended_status_t open_ended, tag_t *eff);
/* A new effectivity of the status from a unit text: "5", "5-10", or an open
** end "5-UP" (the same as "5") or "5-SO" (until stock out). Units are whole
** numbers from 0 up; any other text is refused. */
int WSOM_eff_create_with_unit_text(tag_t status, tag_t end_item, const char *unit_text, tag_t *eff);
/* Replaces the effectivity's ranges by one range (append false) or adds it
** (append true; the ranges must then be of the same kind). */
int WSOM_eff_set_dates(tag_t status, tag_t eff, int n_dates, const date_t *dates, WSOM_open_ended_status_t open_ended,
                       logical append);
int WSOM_eff_set_units(tag_t status, tag_t eff, int n_units, const int *units, WSOM_open_ended_status_t open_ended,
                       logical append);
/* The effectivity's end item (NULLTAG: none), and a new one. */
int WSOM_eff_ask_end_item(tag_t status, tag_t eff, tag_t *end_item);
int WSOM_eff_set_end_item(tag_t status, tag_t eff, tag_t end_item);

#endif
