/*
** Searches through the enquiries of the persistent-object layer.
**
** The fixed searches find items, revisions and datasets by their
** identifying values. Each builds its enquiry once per run and runs it
** again with each new value: the platform keeps the address of the
** search's value buffer (and item cell) and reads it at every execution.
** They compare with equality, so a "*" in an id or a name is an ordinary
** character; only the dataset search without a type matches any type.
** Values longer than the buffers (128 characters, 127 for the dataset
** search) are refused with QOR_LIB_value_too_long, never cut. A search that
** finds nothing answers 0 and NULLTAG; a failed execution answers its
** status.
**
** The enquiry builder puts together a search on any class at run time:
** conditions that must all hold, then one run whose objects the record
** holds.
*/
#ifndef QOR_LIB_POM_SEARCHES_H
#define QOR_LIB_POM_SEARCHES_H

#include "qor_lib_status.h"
#include "velmora/types.h"

/* ---------- fixed searches ---------- */

/* The item whose "item_id" equals the id; 48055 when several have it. */
int QOR_PSRCH_find_item(const char *pszItemID, tag_t *ptItem);
/* Every item whose "object_name" equals the name (the caller frees the
** array). */
int QOR_PSRCH_find_items_by_name(const char *pszName, int *piItemCount, tag_t **pptItemTags);
/* The revision with the revision id of the item with the item id; 48055
** from the item search, 48056 when several revisions match. */
int QOR_PSRCH_find_rev(const char *pszItemID, const char *pszRevID, tag_t *ptRev);
/* One revision of the item with the revision id: among several sequences
** the active one ("active_seq" "1"), else the last. */
int QOR_PSRCH_find_revision(tag_t tItem, const char *pszRevID, tag_t *ptRev);
/* Every sequence of the item's revision with the revision id. */
int QOR_PSRCH_find_revision_sequences(tag_t tItem, const char *pszRevID, int *piCount, tag_t **ptRevs);
/* The sequence of the item's revision whose "sequence_id" is the number. */
int QOR_PSRCH_find_revision_sequence(tag_t tItem, const char *pszRevID, int iSequence, tag_t *ptRev);
/* Every dataset with the name (null: the empty name) and the type (null or
** empty: any type). */
int QOR_PSRCH_find_datasets(const char *pszName, const char *pszType, int *piDSsFound, tag_t **ptDSTags);

/* ---------- enquiry builder ---------- */

/* One enquiry under construction and its last result. */
typedef struct QOR_PSRCH_enq_data_s {
  tag_t tEnq; /* the condition added last */
  tag_t tClass;
  const char *pszClassName; /* the caller's text, not copied */
  tag_t tPreviousEnq;       /* every condition so far, joined by and */
  tag_t tLastEnq;           /* what a run executes */
  int iObjectCount;
  tag_t *ptObjects; /* found by the last run; the holder frees it */
} QOR_PSRCH_enq_data_t;

/* Clears the record (an array of an earlier run is the holder's to free)
** and, with a class name, asks its class id. */
int QOR_PSRCH_enq_init_data(QOR_PSRCH_enq_data_t *pedEnqData, const char *pszClassName);
/* Adds "attribute like value" when the value holds a "*", else "attribute
** equals value". The platform keeps the address of the caller's pointer and
** reads the value when the enquiry runs. A NULLTAG id or a 0 type is asked
** and written back. The first failed step ends the add, the chain as it
** was. */
int QOR_PSRCH_enq_add_attr_string(QOR_PSRCH_enq_data_t *pedEnqData, const char *pszAttrName, char **ppszValue,
                                  int *piAttrType, tag_t *ptAttrID);
/* Adds "attribute equals the tag at ptValue". */
int QOR_PSRCH_enq_add_attr_tag(QOR_PSRCH_enq_data_t *pedEnqData, const char *pszAttrName, tag_t *ptValue,
                               int *piAttrType, tag_t *ptAttrID);
/* Adds "the object is one of the ids". */
int QOR_PSRCH_enq_add_ids_to_filter(QOR_PSRCH_enq_data_t *pedEnqData, int iIDsCount, const tag_t *ptIDs);
/* Executes the conditions into iObjectCount and ptObjects. */
int QOR_PSRCH_enq_run(QOR_PSRCH_enq_data_t *pedEnqData);

#endif
