/*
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
** gszReleaseStatus and gszBOReleaseStatus (the line's status names), and
** the item and revision summary counters of qor_upl_summary.h.
**
** Companions in items/: upload_items_create.cpp (item creation, generated
** ids), upload_items_revs.cpp (revision lookup and creation) and
** upload_items_hooks.cpp, with their private declarations in
** items/upload_items_internal.h.
*/
#ifndef UPLOAD_ITEMS_H
#define UPLOAD_ITEMS_H

#include "qor_upl_object_helpers.h"
#include "velmora/types.h"

/* Ids and type names hold at most 128 characters. */
#define QOR_UPL_ITEM_TEXT_SIZE 129
#define QOR_UPL_ITEM_STATUS_SIZE 240
#define QOR_UPL_ITEM_KIND_SIZE 132
#define QOR_UPL_RELEASE_STATUS_SIZE 33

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
extern int giNewItem;
extern int giNewRev;
extern char gszReleaseStatus[QOR_UPL_RELEASE_STATUS_SIZE];
extern char gszBOReleaseStatus[QOR_UPL_RELEASE_STATUS_SIZE];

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
/* The help text of the items modes. */
void usage_items(void);

/* ---- item creation and generated ids ---- */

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

#endif
