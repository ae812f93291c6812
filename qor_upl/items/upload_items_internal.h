/*
** Items and revisions, private to the items subsystem: what its companions
** in this folder call of each other. The records and the entry points that
** other subsystems call are in upload_items_engine.h.
**
** Companions: upload_items_records.cpp (the records and their fills),
** upload_items_line.cpp (the per-line item logic),
** upload_items_create.cpp (item creation, generated ids),
** upload_items_revs.cpp (revision creation), upload_items_revise.cpp
** (create mode, Save As, Revise, deep copy), upload_items_seq.cpp
** (revision sequences), upload_items_multi.cpp (the search for items by
** name).
*/
#ifndef UPLOAD_ITEMS_INTERNAL_H
#define UPLOAD_ITEMS_INTERNAL_H

#include <string>

#include "items/upload_items_engine.h"
#include "velmora/types.h"

/* Copies an identifying value into a record field of 129 characters; a
** value that does not fit is refused as an error of the line (-1, the
** field left empty), never cut. */
int QOR_UPL_ITEMS_copy_id(char *pszField, const char *pszValue, const char *pszWhat);

/* Notes that the current line's Save As or Revise copy was taken back:
** what it was copied from stands as it was, so the next line is looked up
** as a line of its own, never taken for a repeat of the copy's failure. */
void QOR_UPL_ITEMS_note_copy_taken_back(void);


/* Ends an item step's own mark of its work on what it finds (placed by
** QOR_UPL_ITEMS_start_found_work). A step that failed the line goes back
** to it (what it made went by its own removal already), with a row UPDATE
** UNDONE for each found object whose update counted as done: written also
** for a caller that switched the step's rows off, whose own row says what
** the step did and not that the store went back. The row the caller still
** builds is set aside meanwhile. */
void QOR_UPL_ITEMS_end_step_found_work(bool bFailed);
/* Leaves what the line made (pMade, in the record pidItem, which lasts to
** the mark's end) to the line's mark, whose end takes it back with
** QOR_UPL_ITEMS_take_back_made: its row, or its removal when the store kept
** it. For a failed step whose workflow process holds it, so that its own
** delete would be refused while the mark is open. false, nothing left,
** when no mark of the line's work is in force. */
bool QOR_UPL_ITEMS_leave_made_to_found_work(QOR_UPL_item_data_t *pidItem,
                                            const QOR_UPL_items_made_t *pMade);

/* ---- item lookup ---- */

/* The key searches: by the id and the .KEY columns (pcObjectTypeFlag set
** when an object_type key column is in the header), and by a key string in
** the ItemID cell. MEM lists for the caller; the platform's status. */
int QOR_UPL_ITEMS_find_items_by_keys(const char *pszItemID, int iKeyCount, const int *piKeyFields,
                                     int *piCount, tag_t **pptItems, char *pcObjectTypeFlag);
int QOR_UPL_ITEMS_find_items_by_key_string(const char *pszItemIDString, int *piCount,
                                           tag_t **pptItems);
/* The items of the list whose object type is exactly the filter, in order
** (a MEM list, null for none); always 0. */
int QOR_UPL_ITEMS_filter_list_by_type(int iCountIn, const tag_t *ptTagsIn,
                                      const char *pszTypeFilter, int *piCountOut,
                                      tag_t **pptTagsOut);

/* qor_upl_find_rev with the line's need of the revision: a revision the
** line names and that can be neither found nor created is an error of the
** line when bNeeded (the per-line logic), and left to the caller otherwise
** (the find-only entries). */
int QOR_UPL_ITEMS_find_rev(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                           char *pszStatus, int *piUpdateRev, bool bNeeded);

/* The revision the line's lookup would take (by the line's id, the latest
** or the revision rule, as qor_upl_find_rev chooses), only looked at: no
** row, error, count, creation or lock. *ptRev NULLTAG when the line needs
** none, it is missing, or it cannot be read; *pbWouldCreate when it is
** missing and the options would make it. */
void QOR_UPL_ITEMS_find_rev_only(const QOR_UPL_item_data_t *pidItem,
                                 const QOR_UPL_create_options_t *pcoOptions, tag_t *ptRev,
                                 bool *pbWouldCreate);
/* Whether the line's lookup takes no revision: no revision id, neither the
** latest revision nor a revision rule asked for. */
bool QOR_UPL_ITEMS_line_takes_no_rev(const QOR_UPL_item_data_t *pidItem,
                                     const QOR_UPL_create_options_t *pcoOptions);

/* ---- updates ---- */

/* The words and error of a refused access check ("ITEM" or "REV"). */
void QOR_UPL_ITEMS_access_refused(int iResult, const QOR_UPL_access_data_t *pAccess,
                                  const char *pszKind, char *pszStatus);

/* A found item or revision that the line leaves as it is (its update
** option off) takes none of the line's values: a detail cell it does not
** hold is refused. An empty cell, one the object holds, or a column an
** updated object of the line writes asks for nothing. The same holds for
** a Save As or Revise copy the line leaves as it is (ItemTag and RevTag
** then name the copy). The columns not held, names joined by ", " (""
** when none): of the item, those only it writes (QOR_UPL_ITEMS_HELD_OWN:
** Uom, NewItemID, I: and IM: columns ..., looked at before its revision
** is sought or made), those the revision writes too
** (QOR_UPL_ITEMS_HELD_SHARED), or all; of the revision, all it writes. */
typedef enum {
  QOR_UPL_ITEMS_HELD_OWN,
  QOR_UPL_ITEMS_HELD_SHARED,
  QOR_UPL_ITEMS_HELD_ALL
} QOR_UPL_ITEMS_held_scope_t;
std::string QOR_UPL_ITEMS_item_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                                QOR_UPL_ITEMS_held_scope_t eScope,
                                                bool bRevUpdated);
std::string QOR_UPL_ITEMS_rev_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                               bool bItemUpdated);
/* A found item and revision as the line treats them: which it leaves as
** they are, which it updates (or made), and the scope of the item's
** columns to look at. */
typedef struct {
  bool bItemLeft, bRevLeft;
  bool bItemUpdated, bRevUpdated;
  QOR_UPL_ITEMS_held_scope_t eItemScope;
} QOR_UPL_ITEMS_left_t;
/* The columns each object left as it is does not hold (the item's in its
** scope, the revision's all), among those no updated object of the line
** writes; "" for an object not left as it is, which is not read. */
typedef struct {
  std::string sItem, sRev;
} QOR_UPL_ITEMS_not_held_t;
QOR_UPL_ITEMS_not_held_t QOR_UPL_ITEMS_found_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                                              const QOR_UPL_ITEMS_left_t *pLeft);
/* The line's columns that its item and revision (ItemTag, RevTag, either
** may be NULLTAG) do not hold as they stand, whatever the line's options
** would update: what a line that goes no further than naming them would
** drop. Names joined by ", " in header order, each once. */
std::string QOR_UPL_ITEMS_columns_not_held_as_they_stand(const QOR_UPL_item_data_t *pidItem);
/* The columns a copy of the revision (RevTag), left as it is, would not
** hold, known before it is made: those whose values it takes from that
** revision (names, descriptions, R: and RM: columns) that the revision
** does not hold, and those it gets of its own: an owner, group or last
** modifier other than the session's, any date (its dates are of its
** making), any status but UNRELEASE (it has none). The same of a Save As
** copy of the item (ItemTag), with its unit, I: and IM: columns. */
std::string QOR_UPL_ITEMS_copied_rev_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                                      bool bItemUpdated);
std::string QOR_UPL_ITEMS_copied_item_columns_not_held(const QOR_UPL_item_data_t *pidItem,
                                                       bool bRevUpdated);
/* Whether the mode holds an item or revision left as it is to the line's
** values: the items mode to every value; the modes that take the line's
** item for an object of their own to the columns that name the item or
** revision (I:, R:, IM:, RM: and the columns of their type or class),
** since a plain column there may be the mode's own object's (the
** workflow mode holds it to its plain columns too, but for those its
** process takes). Not the BOM modes, whose parent and child share the
** line's columns: their lookups say which of them the columns mean
** (the create options' HoldFound). */
bool QOR_UPL_ITEMS_checks_values_held(void);
/* The error naming the columns and the note VALUES IGNORED (UPDATE ITEMS
** is OFF), or (UPDATE REVS is OFF) for the revision (pszRevID not null),
** in the current row; the ids are those of the object found. */
void QOR_UPL_ITEMS_refuse_values_not_held(const char *pszItemID, const char *pszRevID,
                                          const std::string &sColumns);

/* The create mode QOR_UPL_ITEMS_choose_create_mode will choose for the
** line (0 none, 1 Revise, 2 Save As), the record's ids as found; nothing
** is changed. */
int QOR_UPL_ITEMS_create_mode_of_line(const QOR_UPL_item_data_t *pidItem,
                                      const QOR_UPL_create_options_t *pcoOptions);

/* ---- item creation and generated ids ---- */

int create_new_item(QOR_UPL_item_data_t *pidItem);
int QOR_UPL_ITEMS_create_new_item_object(QOR_UPL_item_data_t *pidItem);
/* A basic item id from the platform's user exit (a MEM text for the
** caller, or null). */
int QOR_UPL_ITEMS_generate_basic_item_id(const char *pszItemType, char **ppszNewID);
/* One line of the new-item-ids log for a generated id: the id, then, when
** the header has an AutoItemIDMapping column, the field separator and that
** column's value; nothing but a trace note while the log is not open. */
void QOR_UPL_ITEMS_log_new_item_id(const char *pszNewID);

/* ---- id changes carried into names ---- */

/* The objects named after the item's old id (OldItemID) get its current id:
** its own name, attachments or master form, BOM views, then every revision
** through QOR_UPL_rev_id_update. RevTag, RevID and OldRevID come back as
** they were. What fails is an error of the line; the result is 0. */
int QOR_UPL_item_id_update(QOR_UPL_item_data_t *pidItem);
/* The same for one revision (OldItemID, OldRevID: the ids before). */
int QOR_UPL_rev_id_update(QOR_UPL_item_data_t *pidItem);
/* Renames one object of the item (*ptItemOrRev the item) or revision whose
** name embeds the old ids; 0 when the ids are unchanged, else the rename's
** status, or the last platform call's when no new name came out. */
int QOR_UPL_update_object_name_with_ids(tag_t *ptItemOrRev, tag_t *ptObject,
                                        QOR_UPL_item_data_t *pidItem);
/* Writes into pszNewName (WSO_name_size_c + 1) the old name with the first
** "old item id[sep old rev id]" replaced by "new item id[new sep new rev
** id]"; leaves it alone when the old ids are not in the name. A name over
** the platform's name limit is cut to it with a warning of the line. */
void QOR_UPL_get_new_object_name(const char *pszOldItemID, const char *pszOldRevID,
                                 const char *pszNewItemID, const char *pszNewRevID,
                                 const char *pszOldName, const char *pszSep, char *pszNewName);
/* Renames the object: check-in when configured, lock, rename, save, unlock,
** unload; 0, or the status of the first step that failed (its lock is
** given back). */
int QOR_UPL_update_object_name(tag_t tObject, const char *szName);
/* Forgets the separator list, so that the next run builds it again. */
void QOR_UPL_ITEMS_reset_rename_state(void);

/* ---- revision sequences (upload_items_seq.cpp) ---- */

/* The highest sequence id a RevSeqID cell may ask for: a larger one would
** mean that many check-out cycles, and is refused as invalid. */
#define QOR_UPL_ITEMS_SEQ_MAX_ID 9999

/* Reads a RevSeqID cell: blanks, an optional sign, then digits up to the
** first other character; 0 for a text without a leading number. -1 when
** the digits go past QOR_UPL_ITEMS_SEQ_MAX_ID (*piSeqID then above it),
** else 0. */
int QOR_UPL_ITEMS_SEQ_read_seq_id(const char *pszCell, int *piSeqID);
/* Brings tRev to the sequence of the line's RevSeqID cell, with the notes
** of the outcome: *ptSeqRev is tRev, or the older sequence found. 0 to go
** on (also without a RevSeqID cell); -1 an invalid or missing sequence, a
** newer one that CREATE REV SEQS does not let it make, or an older one that
** UPDATE REV SEQS does not let it update (the line then writes nothing);
** else the failing platform status. Failures are errors of the line. */
int QOR_UPL_ITEMS_SEQ_get_rev_seq(tag_t tRev, tag_t *ptSeqRev);
/* The revision that the line's RevSeqID cell names, as it stands, with
** nothing changed, noted or recorded: the older sequence of tRev that it
** names when there is one; else tRev, whose newer sequences are made of
** it and carry its values. */
tag_t QOR_UPL_ITEMS_SEQ_rev_named(tag_t tRev);
/* The revision's "sequence_id": the read's status. */
int QOR_UPL_ITEM_SEQ_get_current_seq_id(tag_t tRev, int *piSeqID);
/* Check-out and check-in cycles from the current to the requested sequence
** (a check-out already there is checked in first, and the sequence that
** check-in made counts): 0, or the status of the first failing call,
** recorded, the cycles before it kept. */
int QOR_UPL_ITEMS_SEQ_create_by_check_outs(tag_t tObject, int iCurrentSeqID, int iReqSeqID);
/* The sequence of tRev's revision with the id, NULLTAG when none: the
** search's status. */
int QOR_UPL_ITEMS_SEQ_find_rev_seq(tag_t tRev, int iSeqID, tag_t *ptSeqRev);
/* Makes the sequence before iSeqID immune when there is one (already
** immune counts as done); a failure is an error of the line. The status of
** the search for it. */
int QOR_UPL_ITEMS_SEQ_set_prev_seq_immune(tag_t tRev, int iSeqID);

/* ---- the search for items by name (upload_items_multi.cpp) ---- */

/* The items SEARCH FOR ITEMS BY names (split at its first ":" into a type
** and parameters at the first call of the run): the search's status; an
** unknown type stops the run. */
int QOR_UPL_ITEMS_find_items(int *piCount, tag_t **pptItems);
/* The line's cell that the last search looked items up by ("" before the
** first search of the run). */
const char *QOR_UPL_ITEMS_search_value(void);
/* Every item named as the line's cell of the column pszFieldName (looked
** up at the first call of the run; missing, it stops the run); the cell
** and "Item" go into the row's name and type columns. An empty cell is an
** error of the line: QOR_UPL_ITEMS_NO_SEARCH_VALUE, nothing searched. */
#define QOR_UPL_ITEMS_NO_SEARCH_VALUE (-1)
int QOR_UPL_ITEMS_find_items_by_name(int *piCount, tag_t **pptItems, const char *pszFieldName);
/* Forgets the parsed option and the column, so that the next run reads them again. */
void QOR_UPL_ITEMS_reset_search_state(void);

#endif
