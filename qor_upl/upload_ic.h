/*
** Engineering changes of the BOM modes: the change item and revision that a
** line names (ECID, ECRev, ECType, ECName, ECDesc), their forms, release
** status and workflow process, the incremental-change context of the
** shared BOM window, and the change's pseudo-folders.
**
** gpszECStatus is written by these functions only; the BOM line driver
** shows it in the change row.
*/
#ifndef UPLOAD_IC_H
#define UPLOAD_IC_H

#include "items/upload_items_engine.h"
#include "velmora/types.h"

/* The status text of the line's change object (MEM); null before the first
** change line. */
extern char *gpszECStatus;

/* The change step of a line with ECID and ECRev: finds or creates the
** change item and revision into *pidECItem, then its forms, release status
** and workflow. -1 when the line gives no change type or an unknown one,
** else the number of failed steps (finding or creating, forms, releasing,
** workflow). The first failing step ends the change step: a change the
** step made goes again with its forms ("EC REMOVED"), and the steps after
** it do not run. The step places a mark point of the store first, which
** the line's end takes back or keeps (QOR_UPL_IC_end_change_line). */
int QOR_UPL_IC_create_bom_ic(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidECItem);
/* The end of a line that ran the change step: a line that did not fail
** keeps what the step and the driver's steps after it stored; a failed one
** goes back to the mark point placed before the step, so that it keeps
** nothing of its change (nor of a change found), the counts taken since
** move from done to failed, the shared window goes back to its earlier
** change context, and each object the step made has its removal row. 1
** when the store went back; 0 when it did not, or no change step is
** open. Ended before an earlier mark point of the line. */
int QOR_UPL_IC_end_change_line(bool bFailed);
/* After the store went back to a mark point placed before the line's
** change step: a row for each object the step made and kept, which the
** roll back took away ("EC REMOVED" for the change, "FORM REMOVED",
** "WF PROCESS REMOVED"); their counts are the roll back's. */
void QOR_UPL_IC_change_rolled_back(void);
/* Finds or creates the change item and revision: 0 when both are at hand,
** -1 when one is missing and may not be created (or an id is too long),
** else the failing platform status. */
int QOR_UPL_IC_change_item_get(QOR_UPL_item_data_t *pidECItem);
int QOR_UPL_IC_create_new_item(QOR_UPL_item_data_t *pidECItem);
int QOR_UPL_IC_create_new_rev(QOR_UPL_item_data_t *pidECItem);

/* The forms of the change type for the change revision: the count of
** those that failed (their errors or words in the change row). */
int QOR_UPL_EC_create_forms(QOR_UPL_item_data_t *pidECItem);
/* The workflow process on the change revision, undone to a mark point when
** it cannot be started; always 0. */
int QOR_UPL_EC_create_process(QOR_UPL_item_data_t *pidECItem);
/* Files tRev in the change revision's pseudo-folder pszFolder: 0 when done
** or no folder is named, -1 when there is no revision or no such folder,
** else the failing status. */
int QOR_UPL_EC_folder_add_rev_object(tag_t tRev, const char *pszFolder,
                                     QOR_UPL_item_data_t *pidECItem);

/* Puts the shared BOM window and the session into the change revision's
** incremental-change context; the failing platform status (recorded), else
** 0. */
int QOR_UPL_bom_enter_ic_context(QOR_UPL_item_data_t *pidECItem);

#endif
