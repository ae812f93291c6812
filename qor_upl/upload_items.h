/*
** The items modes: the entry points that the registry calls (the module's
** callbacks and its line drivers, defined in upload_items.cpp; the line of
** the search for items by name also serves the datasets mode). Everything
** that other modes use, records and shared state included, is in the engine
** header items/upload_items_engine.h, which this header includes.
*/
#ifndef UPLOAD_ITEMS_H
#define UPLOAD_ITEMS_H

#include "items/upload_items_engine.h"

/* The help text of the items modes. */
void usage_items(void);
/* The items mode's entry for one data line. */
int create_item_no_bom(void);

/* The data line under SEARCH FOR ITEMS BY: every item the search finds
** (tags into *pptItems, a MEM array for the caller; one reset item record
** each added to pplItems, a list of item records) is updated with its
** revision and written in its rows; with none found, or none matching by
** name and id under MATCH ITEM BY NAME AND ID, the line's ItemID is
** created when pco allows. The count of failed steps, or the status of a
** failed search (an error of the line). A search type other than NAME, a
** missing or unknown column stops the run. */
int QOR_UPL_ITEMS_process_multi_items(QOR_LST_ptr_list_t *pplItems, int *piCount, tag_t **pptItems,
                                      QOR_UPL_create_options_t *pco, char *pszMsg);
/* Stops the run at the header under SEARCH FOR ITEMS BY when the header
** has a column that the line of the search never reads, naming the first
** (in pszMode): those that only the item step of a line of one item takes
** (the workflow columns, OldItemID, RevSeqID, and NewItemID and NewRevID
** when CREATE ITEMS and CREATE REVS make them ask for a copy). */
void QOR_UPL_ITEMS_stop_at_columns_search_skips(const char *pszMode);
/* The mode's work on an item (iKind 1) or revision (2) that the search
** found or made: 0. */
int QOR_UPL_ITEMS_process_module_for_object(QOR_UPL_item_data_t *pidItem, int iKind);

#endif
