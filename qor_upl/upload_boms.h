/*
** The BOM and BOM_ADD modes: the entry points that the registry calls (the
** module's callbacks, its line driver and its help text, defined in
** upload_boms.cpp). Everything that other modes use, records and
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
/* Counts the current parent's BOM view revision into the summary row
** "BVRs" / "UPDATED" and starts the per-parent counts afresh: at each
** parent change and after the last data line. */
void qor_upl_bom_count_parent_bvr(void);
/* After the last data line, with the shared window closed: the last
** parent's group ends as every other (qor_upl_bom_drop_empty_new_bvr). */
void qor_upl_bom_end_last_parent(void);
void usage_bom(void);
/* -bf= and -vt= of the BOM-like modes, read when the header is met. */
void check_args_bom(void);

#endif
