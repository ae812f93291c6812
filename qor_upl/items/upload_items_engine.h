/*
** The engine of items and revisions: what other modes and run control use. No
** driver header is included here.
**
** Items and revisions: the records through which every mode talks to the
** item logic, and its entry points.
**
** The item record names one item and one revision with their ids, types,
** BOM view and access data; its holder (a mode, the BOM line driver, the
** general object finder) owns it and resets it with init_item_data. The
** create options say what the item logic may do for one caller; the shared
** instance coOptions is filled from the run's switches (and the header's
** .KEY columns) by run control and the modes. The item-fields-data record
** bundles an item record, create options and same-item state for a caller
** that keeps its item from line to line.
**
** State written here (process-wide, for the whole run): giNewItem and
** giNewRev (1 while the line's item or revision was created on this line),
** gszReleaseStatus and gszBOReleaseStatus (the line's status names,
** declared with the release statuses in qor_upl_status_functions.h), and
** the item and revision summary counters of qor_upl_summary.h.
**
** Files in items/: upload_items_records.cpp (the records, their resets
** and fills, the release status names), upload_items_line.cpp (the
** per-line item logic), upload_items_bvr.cpp (the BOM view of a
** revision), upload_items_find.cpp (item lookup, same-item
** tests, find-only entries), upload_items_create.cpp (item creation,
** generated ids), upload_items_revs.cpp (revision lookup and creation),
** upload_items_seq.cpp (revision sequences), upload_items_multi.cpp (the
** search for items by name), upload_items_update.cpp (item and revision
** updates), upload_items_unread.cpp (values no step of a line takes),
** with their private declarations in
** items/upload_items_internal.h.
*/
#ifndef UPLOAD_ITEMS_ENGINE_H
#define UPLOAD_ITEMS_ENGINE_H

#include <string>
#include <vector>

#include "qor_lib_lists.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_status_functions.h"
#include "velmora/types.h"

/* Ids and type names hold at most 128 characters. */
#define QOR_UPL_ITEM_TEXT_SIZE 129
#define QOR_UPL_ITEM_STATUS_SIZE 240
#define QOR_UPL_ITEM_KIND_SIZE 132

typedef struct QOR_UPL_item_data_s {
  tag_t ItemTag;
  tag_t RevTag;
  tag_t BvTag;  /* the revision's BOM view of the run's view type */
  tag_t BvrTag; /* that BOM view's revision */
  char ItemID[QOR_UPL_ITEM_TEXT_SIZE];
  char RevID[QOR_UPL_ITEM_TEXT_SIZE];
  char OldItemID[QOR_UPL_ITEM_TEXT_SIZE];
  char OldRevID[QOR_UPL_ITEM_TEXT_SIZE];
  char ItemType[QOR_UPL_ITEM_TEXT_SIZE];
  char RevType[QOR_UPL_ITEM_TEXT_SIZE];
  char ViewType[QOR_UPL_ITEM_TEXT_SIZE];
  logical BvrIsPrecise;
  tag_t BOItemTag; /* the item a Save As copied */
  tag_t BORevTag;  /* the revision a Revise or Save As copied */
  tag_t tBomLineOccTag;
  tag_t tOccTag;
  QOR_UPL_access_data_t ItemAccessData; /* not reset by init_item_data */
  QOR_UPL_access_data_t RevAccessData;  /* not reset by init_item_data */
  logical DuplicateItem;                /* creation met the id in another letter case */
  logical MadeAndRemoved; /* the line made it and took it away again after a failed step */
} QOR_UPL_item_data_t;

typedef struct QOR_UPL_create_options_s {
  int CreateItems;
  int CreateRevs;
  int UpdateItems;
  int UpdateRevs;
  int UseLatestRev; /* 0 no; 1 when the line names none; 2 always */
  int ItemIDField;
  int RevIDField;
  int RevSeqIDField;
  int CreateMode;      /* 0 none, 1 Revise, 2 Save As */
  int iKeyFieldsCount; /* -1: not yet looked up */
  int *piKeyFieldIDs;  /* MEM array of column positions, or null */
  /* 1: the line's item and revision columns are this object's, so a found
  ** item or revision the options leave as it is must hold them, in any
  ** mode (the BOM lookups name the object the line's columns mean); 0:
  ** the mode's own rule (QOR_UPL_ITEMS_checks_values_held) */
  int HoldFound;
  /* null, or the caller's step run just before the item logic makes a new
  ** item or revision for it (only then, never for a copy): a mark of the
  ** line's work, placed where the line makes something. Its non-zero
  ** status (recorded by it) makes nothing: the creation fails. */
  int (*pfnBeforeMaking)(void);
} QOR_UPL_create_options_t;

typedef struct QOR_UPL_obj_status_flags_s {
  char szKind[QOR_UPL_ITEM_KIND_SIZE];
} QOR_UPL_obj_status_flags_t;

typedef struct QOR_UPL_item_fields_data_s {
  int iKeyFieldsCount;
  int *piKeyFieldIDs;
  int iSameItem;
  int iSameRev;
  int iStoreColumns;
  char szStatus[QOR_UPL_ITEM_STATUS_SIZE];
  QOR_UPL_item_data_t idItem;
  QOR_UPL_item_data_t *pidItem; /* the record the lookups use */
  QOR_UPL_create_options_t coOptions;
  QOR_UPL_obj_status_flags_t osfItem;
  QOR_UPL_obj_status_flags_t osfRev;
} QOR_UPL_item_fields_data_t;

extern QOR_UPL_create_options_t coOptions;
/* 1 at start; the BOM line driver switches it off around its lookups,
** which then skip the same-item test. */
extern int giCheckSameItem;
extern int giNewItem;
extern int giNewRev;

/* ---- the records ---- */

void init_item_data(QOR_UPL_item_data_t *pidItem);
/* Fills ItemID (and RevID when iRevIDField is not 0) from the line's
** columns and ItemType from the ItemType column or ITEM TYPE. A value too
** long for the record is an error of the line: -1, and the field is left
** empty. */
int initialise_item_data_values(QOR_UPL_item_data_t *pidItem, int iItemIDField, int iRevIDField);
void QOR_UPL_ITEMS_init_create_options(QOR_UPL_create_options_t *pcoOptions);
void set_default_item_create_options(void);
void QOR_UPL_ITEMS_init_obj_status_flags(QOR_UPL_obj_status_flags_t *posfFlags);
void QOR_UPL_ITEMS_init_item_fields_data(QOR_UPL_item_fields_data_t *pifdItemFieldsData);
/* Hands the header's .KEY columns (a count followed by the positions) to
** coOptions, which then searches items by those key attributes; the array
** lives for the run. */
void QOR_UPL_ITEMS_take_key_fields(const int *paiKeyFields);
/* The line's release status names, from the Status column or the options. */
void QOR_UPL_ITEMS_look_for_status_field(void);
/* Labels the current output row with the record's type and ids. */
void QOR_UPL_ITEMS_store_values_for_rev(QOR_UPL_item_data_t *pidItem);

/* ---- the items mode and the per-line item logic ---- */

/* Finds or creates the line's item and revision, updates them and writes
** their rows: 0 handled (or no item id), -1 revision sequence not found, a
** platform status of a failed copy, else the count of the line's failures.
** pszStatus (240 characters) keeps the last status word. */
int qor_upl_get_item_data(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                          char *pszStatus);
/* Stops the run at the header when it has a column that only a step keyed
** by a column the header lacks reads (ProjName, ProjDesc or a team column
** without ProjID;
** WFProcessDesc, WFProcessTpl, the owner, group, attach and initiate columns
** without WFProcessName), naming the first such column and the mode. */
void QOR_UPL_ITEMS_stop_at_dependants_without_key(const char *pszMode);
/* Stops the run at the header of a mode whose lines name no item (the
** header lacks the columns that would) when it has a column only the
** line's item or revision or its item step takes (names, descriptions,
** the item's and revision's colon and master-form columns, RevID, ItemType,
** OldItemID, the project and workflow columns but in their own mode), or
** one of viAlso, the mode's own columns read only beside an item: the
** first of them named, the message "<pszNoItem>, so the values of <the
** columns> are never taken". */
void QOR_UPL_ITEMS_stop_at_item_columns_of_no_item(const char *pszMode,
                                                   const std::vector<int> &viAlso,
                                                   const char *pszNoItem);
/* Whether the line gives values that no step of its item step would take
** (an AutoItemIDMapping beside the item id the iItemIDField cell names,
** which is then not generated; project values beside an empty ProjID,
** workflow values beside an empty WFProcessName, in a mode that does not
** read that key itself): then the error naming the columns and the row's
** note. */
bool QOR_UPL_ITEMS_values_no_step_takes(int iItemIDField, std::string *psError,
                                        const char **ppszNote);
/* A line whose values no step of its item step would take (an
** AutoItemIDMapping beside the item id it names, outside the BOM modes,
** whose line driver weighs it;
** project values beside an empty ProjID, workflow values beside an empty
** WFProcessName, in a mode that does not read that key itself) is refused
** before its item is looked up: a row "Item <the iItemIDField cell>",
** NOTHING DONE, the error naming the columns and its note, written. 1 then,
** else 0 (nothing stored). */
int QOR_UPL_ITEMS_refuse_values_no_step_takes(int iItemIDField);
/* The objects whose values the last call of qor_upl_get_item_data
** refused, found and left as they are while they do not hold the line's
** cells (the error and its note stored in the rows it wrote): a mask of
** QOR_UPL_ITEMS_REFUSED_ITEM and QOR_UPL_ITEMS_REFUSED_REV, 0 for none. */
#define QOR_UPL_ITEMS_REFUSED_ITEM 1
#define QOR_UPL_ITEMS_REFUSED_REV 2
int QOR_UPL_ITEMS_values_refused(void);
/* The same refusal for an item and revision a caller already holds from an
** earlier lookup (a line that repeats it): each of them the options leave
** as they are that does not hold the line's cells gets the error naming
** the columns and its note in the current row. The mask, 0 when held. */
int QOR_UPL_ITEMS_refuse_values_of_record(const QOR_UPL_item_data_t *pidItem,
                                          const QOR_UPL_create_options_t *pcoOptions);
/* The colon columns of the header whose code may name the line's item or
** revision (QOR_UPL_code_may_name_kind of "I" or "R"), in header order: a
** fact of the header, looked up in the store, that a mode settles once and
** hands to QOR_UPL_ITEMS_line_gives_values for each line. */
std::vector<int> QOR_UPL_ITEMS_colon_columns_of_item(void);
/* Whether the line gives a cell to any of the item and revision columns
** the held checks read (names, descriptions, unit, new ids, revision
** sequence, the colon columns of viItemColonColumns, master columns, and
** those plain columns that are the item's in the mode). Nothing is read
** from the store. */
bool QOR_UPL_ITEMS_line_gives_values(const std::vector<int> &viItemColonColumns);
/* Whether the line's item takes its Status cell: its status step is asked
** (RELEASE ITEM or UNRELEASE ITEMS) and acts on the cell's status name
** rather than answering that nothing is asked. Otherwise the cell is the
** revision's alone. */
bool QOR_UPL_ITEMS_item_takes_status_cell(void);
/* A found item whose type is not the one the line names (pszLineType)
** while items are created: the note "Item already exists as type" with
** its type in the notes column (bShowType: its type in the type column
** too). Nothing when the line's ItemType cell is empty or CREATE ITEMS is
** off; a note, not an error. */
void QOR_UPL_ITEMS_note_other_item_type(tag_t tItem, const char *pszLineType, bool bShowType);
/* A found item (tItem) that a mode uses as it is, whose type is not the
** one the line's ItemType cell names: the line cannot have it as the type
** it names, so it is refused with the error "The item [..] already exists
** as a [..] item" and the note above in the current row (once: the search
** may have written it). 0 when the cell is empty or names its type, else
** -1. */
int QOR_UPL_ITEMS_refuse_other_item_type(tag_t tItem, const char *pszItemID);
/* Whether the item the line's lookup would take (the record's ItemID and
** the options' key columns) is stored: only looked at, nothing made,
** written or counted. With bHold, a stored item is held for the search
** that follows at once (QOR_UPL_ITEMS_find_item): the same search, of the
** same id with the same key columns, takes it without searching again; any
** search drops it, and so does QOR_UPL_ITEMS_drop_held_item. */
bool QOR_UPL_ITEMS_item_is_stored(const QOR_UPL_item_data_t *pidItem,
                                  const QOR_UPL_create_options_t *pcoOptions, bool bHold);
/* Drops the item QOR_UPL_ITEMS_item_is_stored held, if no search took it. */
void QOR_UPL_ITEMS_drop_held_item(void);
/* The plain item columns (positions, 0 for a column the header lacks)
** that the mode's own objects of a line take as well, said once the
** header is read by a mode whose lines take their item for an object of
** their own, or before the lookups of each line by a mode where that
** differs from line to line: a found item or revision the line leaves as
** it is must then hold every other plain cell of the line (names,
** descriptions, owner, group, dates, status, unit, new ids), as in the
** items mode. */
void QOR_UPL_ITEMS_plain_columns_taken_by_mode(const int *piPositions, int iCount);
/* The same, said by a mode whose own object reads a plain item column in
** place of a column of its own that the header lacks: each pair is the
** object's own column (0 when the header lacks it, or the item column
** itself when the header gave it that one) and the item column. */
void QOR_UPL_ITEMS_plain_columns_taken_in_place(const int (*paaiPairs)[2], int iPairs);
/* The item and revision columns whose cell the line gives (names,
** descriptions, owner, group, dates, new ids, status, project, unit,
** revision sequence, master-form columns) that only an object of a kind the line has none of
** would take: an item (bItem false) or a revision (bRev false). A mode
** whose line uses, say, an item without its revision refuses them instead
** of dropping them. Their positions (at most iMax, in no order) into
** paiPositions, and their count; nothing is read from the store. */
int QOR_UPL_ITEMS_columns_of_missing_kind(bool bItem, bool bRev, int *paiPositions, int iMax);
/* The item and revision value columns whose cell a line that names no
** item gives: those of QOR_UPL_ITEMS_columns_of_missing_kind for neither
** kind and the colon columns that may name the item or revision
** (QOR_UPL_ITEMS_colon_columns_of_item), ItemID and RevID left out. A mode
** whose line has no item refuses them instead of dropping them. With
** bAnyLine, those columns the header has, whatever the line's cells hold:
** a mode whose header names no item stops at them. */
std::vector<int> QOR_UPL_ITEMS_values_without_item(bool bAnyLine = false);
/* The columns only the item step of a line's item reads: RevID, ItemType,
** OldItemID, and the keys and values of its project and workflow steps
** (but those of the mode whose own object the key names). The cells the
** line gives, or with bAnyLine the columns the header has. */
std::vector<int> QOR_UPL_ITEMS_item_step_columns(bool bAnyLine);
/* A line without an ItemID value whose item and revision values
** (QOR_UPL_ITEMS_values_without_item), item step columns
** (QOR_UPL_ITEMS_item_step_columns), or the given cells of the caller's
** columns viAlso, no step takes: refused in a row of its own at the
** current indent, "Item" "NO ITEM ID!", with the error and note naming the
** columns. 0 when it gives none, else -1. */
int QOR_UPL_ITEMS_refuse_values_without_item(const std::vector<int> &viAlso = {});
/* Whether the item and revision a caller holds already hold every cell
** of the line's item and revision columns (nothing to update). */
bool QOR_UPL_ITEMS_record_holds_line(const QOR_UPL_item_data_t *pidItem);
/* The notes of a refusal (the mask) alone, in a row rebuilt after it. */
void QOR_UPL_ITEMS_note_values_refused(int iRefused);
/* The same with coOptions filled from the run's switches. */
int QOR_UPL_get_item_data_quick(QOR_UPL_item_data_t *pidItem);
/* Fills coOptions from the run's item switches and the ItemID and RevID
** columns. */
void QOR_UPL_ITEMS_set_line_create_options(void);

/* ---- what the line made, for a caller whose later step fails ---- */

/* The item, or the revision, that qor_upl_get_item_data made for the
** current line: a new item (its first revision goes with it), or a new
** revision of an item that was there before, or the copy of a Save As
** (the new item) or Revise (the new revision), iCopyMode then its create
** mode; NULLTAG where it made none. Its caller keeps it for the line, so
** that a later step of the line that fails (a dataset, a form, a BOM line,
** a workflow process) can take it away again. */
typedef struct QOR_UPL_items_made_s {
  tag_t tItem;
  tag_t tRev;
  int iCopyMode; /* 0 made by creation; 1 a Revise, 2 a Save As copy */
} QOR_UPL_items_made_t;

/* Notes what the call of qor_upl_get_item_data that has just filled the
** record made on this line (nothing, when it only found). */
void QOR_UPL_ITEMS_note_made(const QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade);
/* Refuses the line's folder cells beside the item that a mode's item step
** found (pMade holds no item it made): only an item the line makes goes
** into the line's folder, so a Folder cell is refused unless the item sits
** in that folder already, and FolderType and FolderDesc cells unless that
** folder is what they say. The error naming the columns and FOLDER IGNORED
** go into the current row (not written). 1 when refused, else 0. */
int QOR_UPL_ITEMS_refuse_folder_of_found(const QOR_UPL_item_data_t *pidItem,
                                         const QOR_UPL_items_made_t *pMade);
/* As QOR_UPL_ITEMS_refuse_values_of_record, for an item and revision that
** a mode's search found or made (pMade) and never updates, whatever the
** update options say: the error says the object is found (made) and left
** as it is, and the note is "VALUES IGNORED (<label> FOUND)" or
** "(<label> MADE)" (the label names the object's part in the line:
** "PARENT", "CHILD"). Its revision holds a RevSeqID cell only when it is
** at the sequence the cell names: no step of such a mode brings it to
** another. A found one is held to the key columns of its kind that no
** search reads (none of viSearchKeys, the mode's
** QOR_UPL_ITEMS_search_key_columns settled at its header): a key goes only
** into an object being made. */
/* The key columns a parent's or a child's item search finds its item by:
** those written with KEY and PARENT, or KEY and CHILD, in that order. */
std::vector<int> QOR_UPL_ITEMS_search_key_columns(void);
int QOR_UPL_ITEMS_refuse_values_left_as_is(const QOR_UPL_item_data_t *pidItem,
                                           const QOR_UPL_items_made_t *pMade,
                                           const char *pszLabel,
                                           const std::vector<int> &viSearchKeys);
/* The same for the RevSeqID cell alone, for a mode whose other item and
** revision cells its header already keeps to what its search reads: the
** revision found or made (pMade) and used as it is is refused when it is
** not at the sequence the cell names. The refused objects' bits as
** above; 0 when it holds the cell, or the line gives none. */
int QOR_UPL_ITEMS_refuse_rev_seq_left_as_is(const QOR_UPL_item_data_t *pidItem,
                                            const QOR_UPL_items_made_t *pMade,
                                            const char *pszLabel);
/* The key columns (".KEY") of the object of the code ("I" an item, "R" a
** revision) whose cell the object does not hold, names joined by ", " (""
** when none): what a line that found the object by another way than its
** keys would leave unused, since a key goes only into an object being
** made. */
std::string QOR_UPL_ITEMS_keys_not_held(tag_t tObject, const char *pszCode);
/* The same for an object of another kind (a folder, dataset, form,
** context; pszWhat names its kind, pszName the object) that a mode's
** search found and uses as it is: the line's item and revision cells are
** not its, so each cell it does not hold under the property the item's or
** revision's update would write is refused; the note is "VALUES IGNORED
** (<label> FOUND)". 0 when it holds them all, else -1. */
int QOR_UPL_ITEMS_refuse_values_of_other_object(tag_t tObject, const char *pszWhat,
                                               const char *pszName, const char *pszLabel,
                                               const std::vector<int> &viSearchKeys);
/* The same for a parent that may be the item alone (RELATION PARENT TYPE
** ITEM, no RevID): an item used without a revision has no sequence, so a
** RevSeqID cell beside it is refused as of no object of the line. */
int QOR_UPL_ITEMS_refuse_rev_seq_of_parent(const QOR_UPL_item_data_t *pidItem,
                                           const QOR_UPL_items_made_t *pMade,
                                           const char *pszLabel);
/* Whether the line gives a RevSeqID cell that the record's revision, used
** as it is, is not at: the test of QOR_UPL_ITEMS_refuse_rev_seq_left_as_is,
** without a word. */
bool QOR_UPL_ITEMS_rev_seq_not_held(const QOR_UPL_item_data_t *pidItem);
/* A found item's type, which its row shows before the item's check reads
** its own texts, read together with those the line gives (one read that
** the type's read and the check's then answer from while the store has not
** changed); nothing where the line gives none. */
void QOR_UPL_ITEMS_read_item_texts_with_type(tag_t tItem);
/* Deletes what the line made (QOR_UPL_ITEMS_note_made), with what was made
** with it (QOR_UPL_remove_new_item; a copy with what its deep copy made,
** QOR_UPL_ITEMS_remove_copy), after a later step of the line
** failed, so that the line fed back from the repeat file makes it whole
** instead of finding it without what the line asked. It gets a row of its
** own after the rows the caller wrote: "ITEM REMOVED" or "REV REMOVED"
** (the item or revision counted as failed to make, not as made), or
** "REMOVE Failed" with the error (it stays, counted as made). The record's
** tags are emptied and the item logic forgets them: a later line of the
** same item and revision is a line of a bad object. Nothing made: 0, no
** row. 0, or the failed delete's status. */
int QOR_UPL_ITEMS_remove_made(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade);
/* What the line made (QOR_UPL_ITEMS_note_made: a new item or revision, or
** the copy of a Save As or Revise) that went back with a mark of the
** line's work, the store no longer holding it: the same row as
** QOR_UPL_ITEMS_remove_made writes ("ITEM REMOVED" or "REV REMOVED"), and
** the record and the item logic forget it as there (going back moved its
** count). 1 when it was gone, else 0 and nothing done. */
int QOR_UPL_ITEMS_write_made_gone(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade);
/* What a failed line made, once the line's marks have ended (the store
** going back to them first: a process the line made holds what it made
** after the mark, so that its own delete would be refused while the mark
** is open): what went back with the store gets its row as
** QOR_UPL_ITEMS_write_made_gone writes it, and only what the store kept
** goes by QOR_UPL_ITEMS_remove_made. 0 when it is gone (or nothing was
** made), else the failed delete's status. */
int QOR_UPL_ITEMS_take_back_made(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade);
/* The delete of QOR_UPL_ITEMS_remove_made, only tried, for a line whose
** mark goes back with it when the store refuses it: 0 with the same row
** and counts, or the refusal's status with no error and no row, the
** object, the record and pMade as they were (a copy goes by
** QOR_UPL_ITEMS_remove_made). */
int QOR_UPL_ITEMS_try_remove_made(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade);
/* QOR_UPL_ITEMS_take_back_made while a mark of the line's work is open
** that goes back with the failed line: the delete is only tried, and one
** the store refuses is left to that mark (*pbLeft), with no error and no
** row: once the mark ended, QOR_UPL_ITEMS_take_back_made writes its row
** (or removes what the mark kept). Without an open mark, for a copy or
** what is gone already, QOR_UPL_ITEMS_take_back_made. 0 when it is gone
** or left, else the failed delete's status. */
int QOR_UPL_ITEMS_take_back_or_leave(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade,
                                     bool *pbLeft);
/* The same for what an earlier line made (the record as that line left
** it), found failed only now, on the current line or at the end of the run:
** no row of its own, but its word in the status column of the row the
** caller writes for the earlier line (whose first row named it); the current
** line's result and counts stay its own, a failed delete is an error of
** the earlier line (pHeldLine, in the repeat file already), and the item
** logic forgets the object only when it is the last one it handled. */
int QOR_UPL_ITEMS_remove_made_earlier(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade,
                                      const QOR_UPL_held_line_t *pHeldLine);
/* A step that takes away what an earlier line made, as
** QOR_UPL_ITEMS_remove_made_earlier: for code that keeps such a line and
** hands its removal on without calling the item code. */
typedef int (*QOR_UPL_items_remove_made_t)(QOR_UPL_item_data_t *pidItem,
                                           QOR_UPL_items_made_t *pMade,
                                           const QOR_UPL_held_line_t *pHeldLine);

/* The work of a line on what existed before it. The line's work starts
** after a mark of the store (QOR_UPL_ITEMS_start_found_work; 0, or the
** failure to place it, an error of the line), and the item code notes
** every found item or revision (not one the line made or copied) that the
** line changes. QOR_UPL_ITEMS_end_found_work ends the mark: a failed line
** (bFailed) that changed any of them, or made a workflow process, goes
** back to it, so that the line fed back finds them as they were; each
** whose update counted as done gets a row "UPDATE UNDONE" and its update
** counts as failed; a workflow process
** the line made since the mark goes with it (a row "OBJECT REMOVED", and
** the process service forgets it). Any other line keeps its work. Outside
** such a line nothing is noted.
** The items mode places it for its whole line, and so do the modes whose
** line runs the item step before a step of its own (forms, datasets) when
** the line may change what it finds (QOR_UPL_ITEMS_line_may_change_found),
** so that a failure of their own step takes back the item step's work on
** what it found; a datasets line that searches its items by name places it
** always, as its dataset steps change what it found too. For any other caller, the
** item step (qor_upl_get_item_data) of a line that may update what it
** finds places it itself, and goes back to it when the step fails the
** line; a caller that places a mark of its own around the item step and
** reports what going back to it undid holds the step's mark off
** (QOR_UPL_ITEMS_hold_found_work(1) before the step, (0) after). */
int QOR_UPL_ITEMS_start_found_work(void);
/* Whether the line may change the item or revision it finds (an update
** of either, or a revision sequence it names) or a workflow process (one
** it names, to make or to update: upload_items_line.cpp). */
bool QOR_UPL_ITEMS_line_may_change_found(const QOR_UPL_create_options_t *pco);
void QOR_UPL_ITEMS_note_found_change(tag_t tObject, bool bDone);
/* The line's process service changed the workflow process it found
** (QOR_UPL_WF_found_process_changed_since): a failed line goes back for it
** too, and the process gets a row UPDATE UNDONE of its own. */
void QOR_UPL_ITEMS_note_found_process_change(void);
void QOR_UPL_ITEMS_end_found_work(int bFailed);
void QOR_UPL_ITEMS_hold_found_work(int bHeld);
/* Whether a line's mark of its work on what it finds, or the item step
** caller's hold of its own, is in force already: the item step then
** places none, and what a mode's step does meanwhile goes back with it. */
bool QOR_UPL_ITEMS_found_work_held(void);

/* ---- item lookup and same-item tests ---- */

/* The line's item by id, .KEY columns or key string; created when missing
** and the options allow. 0 with ItemTag set; 48055 several items; -1
** neither found nor created; else the platform's status. */
int qor_upl_find_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                      char *pszStatus, int *piUpdateItem, int *piUpdateRev);
/* The finder under qor_upl_find_item: *ptItem NULLTAG when none or several
** matched (48055, an error recorded). */
int QOR_UPL_ITEMS_find_item(const char *pszItemID, int iKeyCount, const int *piKeyFields,
                            tag_t *ptItem);
/* 1 when the line's ItemID cell is not blank, equals the previous line's
** and the .KEY columns hold their previous values. */
int QOR_UPL_ITEMS_is_same_item(int iItemIDFieldID, int iKeyFieldIDCount, const int *piKeyFieldIDs);
/* Same item and revision as the previous line, trimming or resetting the
** record's item as the line differs; iSameRev. */
int QOR_UPL_ITEMS_is_same_item_and_rev(QOR_UPL_item_fields_data_t *pifdItemFieldsData);
/* Find-only lookups (nothing created, no column stored by the first): the
** item, its revision and, with a view type, its BOM view revision. */
int QOR_UPL_get_existing_item_data(QOR_UPL_item_data_t *pidItem, const char *pszViewType,
                                   char *pszStatus);
int QOR_UPL_get_existing_item_data_inc_keys(QOR_UPL_item_fields_data_t *pifdItemFieldsData,
                                            const char *pszViewType);

/* ---- item and revision updates ---- */

/* Access check, details and the outcome's word and count: 1 failed, 0 done. */
int QOR_UPL_ITEMS_update_item(QOR_UPL_item_data_t *pidItem, char *pszStatus);
int QOR_UPL_ITEMS_update_rev(QOR_UPL_item_data_t *pidItem, char *pszStatus);
/* The details steps: 0 done; *piIdChanged set when the id was changed. */
int qor_upl_set_item_details(QOR_UPL_item_data_t *pidItem, char *pszStatus, int *piIdChanged);
int qor_upl_set_rev_details(QOR_UPL_item_data_t *pidItem, char *pszStatus, int *piIdChanged);

/* ---- item creation ---- */

/* Creates the line's missing item with its first revision, writing the
** creation's status words; sets giNewItem. */
int QOR_UPL_ITEMS_create_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                              char *pszStatus);

/* ---- revisions ---- */

int qor_upl_find_rev(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                     char *pszStatus, int *piUpdateRev);
/* Creates and saves the revision RevID of the record's item, on the item
** locked for the purpose: 0 or the failing status. */
int create_new_rev(QOR_UPL_item_data_t *pidItem);

/* ---- create mode, Save As, Revise and deep copy (items/upload_items_revise.cpp) ---- */

/* The line's create mode in pcoOptions->CreateMode (0 none, 1 Revise, 2 Save
** As), from CREATE ITEMS, CREATE REVS and the NewItemID and NewRevID
** columns; first keeps ItemID and RevID as OldItemID and OldRevID, and may
** replace them by the line's new ids. A mode that the rule does not set
** stays from an earlier line. -1 (an error of the line, nothing changed)
** when a new id the line would use is too long for the record, else 0. */
int QOR_UPL_ITEMS_choose_create_mode(QOR_UPL_item_data_t *pidItem,
                                     QOR_UPL_create_options_t *pcoOptions);
/* In create mode 2, copies RevTag to a new item with ItemID and RevID
** (empty: the platform's ids, read back), puts it into the line's folder,
** runs the "SaveAs" deep copy and gives the based-on objects (BOItemTag,
** BORevTag) the based-on status. 0 done or nothing to do; -1 the new item
** was made but a later step failed (folder, deep copy, based-on status),
** and it is removed again (QOR_UPL_ITEMS_remove_copy), the based-on
** objects left as they were; otherwise the copy's platform status,
** nothing made. */
int qor_upl_saveas_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions);
/* In create mode 1, copies RevTag to a new revision RevID of its item,
** then as qor_upl_saveas_item with the "Revise" deep copy; the based-on
** item is neither touched nor released. Same results. */
int qor_upl_revise_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions);
/* Removes the copy that the line's Save As (create mode 2: the new item
** with its revisions) or Revise (1: the new revision) made, with the new
** objects its deep copy made (never one it only referred to), after its
** deep copy (iDeepCopyFailed 1, that error taken back) or a later step of
** the line failed, so that the line fed back makes the copy anew: the copy
** counts as not made, "ITEM REMOVED" or "REV REMOVED" goes to the row, and
** the record's tags of it become NULLTAG (MadeAndRemoved set). 1 when it
** was removed; 0 for nothing to remove or a failed removal (its error
** recorded, the copy kept and counted as made). pHeldLine: the earlier line
** that made it, whose error a failed removal is; null: the current line. */
int QOR_UPL_ITEMS_remove_copy(QOR_UPL_item_data_t *pidItem, int iCreateMode, int iDeepCopyFailed,
                              const QOR_UPL_held_line_t *pHeldLine);
/* The platform's deep copy of the operation pszOp ("SaveAs", "Revise")
** from BORevTag to RevTag: its status, a failure recorded for the line.
** The new objects it made are kept for QOR_UPL_ITEMS_remove_copy. */
int qor_upl_perform_deepcopy(QOR_UPL_item_data_t *pidItem, const char *pszOp);

/* ---- the BOM view of a revision (items/upload_items_bvr.cpp) ---- */

/* The revision's (RevTag) BOM view and BOM view revision of the run's view
** type into BvTag, BvrTag and ViewType, left alone when it has none: 0, or
** the status of the refresh (the line goes to the repeat file) or of the
** listing (recorded). */
int qor_upl_bom_find_bvr(QOR_UPL_item_data_t *pidItem);
/* True when the BOM view's view type has the run's view type name exactly
** (a name too long for the record never matches); the name is copied into
** pszName (QOR_UPL_ITEM_TEXT_SIZE) when given. */
bool qor_upl_bom_is_view_of_run_type(tag_t tBv, char *pszName);

/* ---- placing the item in a folder ---- */

/* QOR_UPL_FL_add_object_to_folder for the record's item (ItemTag). */
int add_to_folder(QOR_UPL_item_data_t *pidItem, char **ppszFolder);

#endif
