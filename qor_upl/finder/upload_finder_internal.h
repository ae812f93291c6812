/*
** Private to the RELATIONS mode's driver (upload_relations.cpp) and
** finder/: the records of the paste and the cut, and the helpers of the
** mode's records that the line driver shares with them.
*/
#ifndef UPLOAD_FINDER_INTERNAL_H
#define UPLOAD_FINDER_INTERNAL_H

#include "finder/upload_finder_engine.h"

/* Forgets the RELATIONS mode's records of the paste and the cut and their
** set-up (start of a run). */
void QOR_UPL_REL_reset_mode_state(void);
/* Settles at the header which colon columns the objects of a line are held
** to: all but the key columns, which the searches take. */
void QOR_UPL_REL_settle_held_columns(void);

/* ---- the records of the RELATIONS mode (finder/upload_finder_paste.cpp) ---- */

/* Empties a record's list: only what the next search finds counts. */
void QOR_UPL_REL_empty_found_list(QOR_UPL_OBJ_gen_obj_data_t *pgen);
/* Forgets what an earlier line's search left in a record: the object it
** searched under and that object's kind, the relation it listed, and the
** type, name, owner and group it searched for, and its status text. */
void QOR_UPL_REL_forget_search_scope(QOR_UPL_OBJ_gen_obj_data_t *pgen);
/* At the end of a line: the items and revisions that the searches of the
** line's records (the children's and the parent's) made with CREATE ITEMS
** are removed again when the line failed (its rows first, then a row for
** each, QOR_UPL_ITEMS_remove_made), so that the line fed back makes them
** once; either way the records forget them. */
void QOR_UPL_REL_end_line_made_items(QOR_UPL_OBJ_gen_obj_data_t *pgenParent);
/* The item and revision the record's item search found or made for the
** line (its ItemID cell given), or the items and revisions among the
** objects the line uses (the first, every one when iMultiOption is 2, ALL)
** that a search found otherwise (PUID, type and name), are left as they
** are whatever the update options say: the searches never update them,
** and make an item with its id and name only. One that does not hold the
** line's item cells (Name, Desc ...; an empty or equal cell asks for
** nothing) is refused with the error naming the columns and the note in
** the row, which is written. A used object of another kind (a folder,
** dataset, form, context) takes none of them either: it is held to them
** under the properties an item's update would write. 0, or -1 when
** refused. */
int QOR_UPL_REL_refuse_values_not_held(const QOR_UPL_OBJ_gen_obj_data_t *pgen, int iMultiOption);
/* What a failed search leaves: nothing found, no current object. */
void QOR_UPL_REL_drop_found_list(QOR_UPL_OBJ_gen_obj_data_t *pgen);
/* Status word, error and the row of a step that ends the line or the
** parent. */
void QOR_UPL_REL_fail_row(const char *pszStatus, const char *pszError);
/* The stop for a header that names no parent (child) search column. */
void QOR_UPL_REL_stop_no_search_fields(const char *pszWhose);
/* Sets up a record of the mode: its labels, its output, the item id column
** (the first column of the id names) and the key columns (those columns
** and the ones with every modifier of the list). */
void QOR_UPL_REL_set_up_record(QOR_UPL_OBJ_gen_obj_data_t *pgen, const char *pszLabel,
                               const char *pszIdNames, const char *pszKeyModifiers);

#endif
