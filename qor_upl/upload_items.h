/*
** The items modes: the entry points that the registry calls (the module's
** callbacks and its line driver, defined in upload_items.cpp). Everything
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

#endif
