/*
** The MFG mode's line: its record and the steps the line driver
** (create_mfg) runs on it. Private to qor_upl/upload_mfg.cpp and the
** companions in qor_upl/mfg/.
**
** The driver owns the record (one per data line) and hands it to each step;
** each step fills and writes its own result rows and tells the driver by
** its result whether it obtained its object (0) or not (anything else).
** The getters remember the last object of each kind between lines (state
** of upload_mfg_objects.cpp).
*/
#ifndef UPLOAD_MFG_INTERNAL_H
#define UPLOAD_MFG_INTERNAL_H

#include "velmora/types.h"

/* Most characters of an id, revision id, type or name of the line. */
#define QOR_UPL_MFG_TEXT_MAX 128
#define QOR_UPL_MFG_TEXT_SIZE (QOR_UPL_MFG_TEXT_MAX + 1)

/* The manufacturing objects of one data line. */
typedef struct QOR_UPL_mfg_data_s {
  tag_t tProcessTag, tProcessRevTag;
  tag_t tOpTag, tOpRevTag;
  tag_t tActivityTag, tActivityFormTag, tActivityDatasetTag;
  char sz_process_id[QOR_UPL_MFG_TEXT_SIZE];
  char sz_process_rev_id[QOR_UPL_MFG_TEXT_SIZE];
  char sz_process_type[QOR_UPL_MFG_TEXT_SIZE];
  char sz_process_name[QOR_UPL_MFG_TEXT_SIZE];
  char sz_op_id[QOR_UPL_MFG_TEXT_SIZE];
  char sz_op_rev_id[QOR_UPL_MFG_TEXT_SIZE];
  char sz_op_type[QOR_UPL_MFG_TEXT_SIZE];
  char sz_op_name[QOR_UPL_MFG_TEXT_SIZE];
  char sz_activity_type[QOR_UPL_MFG_TEXT_SIZE];
  char sz_activity_form_name[QOR_UPL_MFG_TEXT_SIZE];
  char sz_activity_form_type[QOR_UPL_MFG_TEXT_SIZE];
  char sz_activity_dataset_name[QOR_UPL_MFG_TEXT_SIZE];
  char sz_activity_dataset_type[QOR_UPL_MFG_TEXT_SIZE];
  tag_t tWorkAreaTag, tWorkAreaRevTag;
  char sz_workarea_id[QOR_UPL_MFG_TEXT_SIZE];
  char sz_workarea_rev_id[QOR_UPL_MFG_TEXT_SIZE];
  char sz_workarea_type[QOR_UPL_MFG_TEXT_SIZE];
  char sz_workarea_name[QOR_UPL_MFG_TEXT_SIZE];
} QOR_UPL_mfg_data_t;

/* Sets the record's object tags to NULLTAG; the texts stay as they are. */
void QOR_UPL_mfg_init_data(QOR_UPL_mfg_data_t *ppdMfg);
/* The step of a line that gives a process with its revision: nothing to
** do, 0. */
int QOR_UPL_mfg_ic_get(QOR_UPL_mfg_data_t *ppdMfg);

/* 1 when the header has the column and the line's value is not empty. */
int QOR_UPL_mfg_is_given(int iPosition);

/* ---- processes, operations, work areas (mfg/upload_mfg_objects.cpp) ---- */

/* Each finds, creates or updates its item and revision as the options
** allow, writes its row and counts it: 0 when item and revision are in the
** record and the last details step went well; above 0 the failures of that
** step; -2 the remembered bad object again; -3 item or revision missing and
** not made; -4 a type column naming no type of the class; -5 a name over
** 128 characters; else the failing platform status. */
int QOR_UPL_mfg_process_get(QOR_UPL_mfg_data_t *ppdMfg);
int QOR_UPL_mfg_operation_get(QOR_UPL_mfg_data_t *ppdMfg);
int QOR_UPL_mfg_workarea_get(QOR_UPL_mfg_data_t *ppdMfg);

/* ---- details (mfg/upload_mfg_details.cpp) ---- */

/* Applies the line's details to a manufacturing object the caller holds
** locked: owner and group (DEFAULT OWNER, DEFAULT GROUP) of the object and
** of its master forms, BOM views or view revisions and, for an operation
** revision, the line's root activity; the description and an activity's
** time from the line; the colon columns of its class's code. The number of
** failed steps, 0 when all went well. */
int QOR_UPL_mfg_set_details(tag_t tObject, QOR_UPL_mfg_data_t *ppdMfg);

#endif
