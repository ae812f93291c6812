/*
** The BOM and BOM_ADD modes: the entry points that the registry calls (the
** module's callbacks and its line driver, defined in upload_boms.cpp and
** bom/upload_boms_view.cpp). Everything that other modes use, records and
** shared state included, is in the engine header bom/upload_boms_engine.h,
** which this header includes.
*/
#ifndef UPLOAD_BOMS_H
#define UPLOAD_BOMS_H

#include "bom/upload_boms_engine.h"

/* Handles one data line of the BOM modes: the parent group, the parent's
** BOM view revision, the shared window and the child. Every outcome is in
** the rows, errors and counters; -1 for a line of a bad parent. */
int create_bom_parent_child(void);
void usage_bom(void);
/* -bf= and -vt= of the BOM-like modes, read when the header is met. */
void check_args_bom(void);

#endif
