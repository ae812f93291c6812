/*
** Bills of materials: the run state of the BOM modes and the entry points
** of the BOM services.
**
** The BOM run state gBomState is process-wide and lives for the run; the
** BOM line driver and the window helpers read and write it. The shared BOM
** window belongs to it: opened on the current parent by
** qor_upl_bom_create_window_main, kept while lines name the same parent,
** closed at a parent change and after the last line. The parent revision
** and BOM view that the window locks are released when it is closed or
** moves to another parent.
**
** Companions: upload_boms_view.cpp (BOM arguments, help text, the view
** type, BOM views and BOM view revisions), upload_boms_window.cpp (BOM
** windows).
*/
#ifndef UPLOAD_BOMS_H
#define UPLOAD_BOMS_H

#include "upload_items.h"
#include "velmora/types.h"

typedef struct QOR_UPL_bom_state_s {
  tag_t sgtBOMWindow;        /* the shared window; NULLTAG when none is open */
  tag_t sgtParentLine;       /* its top line, as last opened */
  int sgiOccurrenceCount;    /* entries of psgtOccurrenceTags */
  tag_t *psgtOccurrenceTags; /* child lines of the last listing (MEM) */
  tag_t sgtOccTag;
  int sgiSameParentCount;
  int sgiBadParent;
  int iParentKeyFieldsCount; /* -1 until the first line */
  int *piParentKeyFields;
  int sgiLastLineHadChild;
  int sgiFirstParent;
  QOR_UPL_item_data_t idParent;
  QOR_UPL_item_data_t idChild;
  tag_t tLockedRev; /* the parent revision the shared window holds locked */
  tag_t tLockedBv;  /* and its BOM view */
} QOR_UPL_bom_state_t;

extern QOR_UPL_bom_state_t gBomState;

extern tag_t gtViewType; /* the view type in force, resolved at set-up */
extern int giParentBvrsCreated, giParentBvrErrors, giParentBvrChanges;
extern int giNewBvr;

/* ---- arguments, help, view type ---- */

void usage_bom(void);
/* -bf= and -vt= of the BOM-like modes, read when the header is met. */
void check_args_bom(void);
/* Resolves VIEW TYPE into gtViewType (the site's default when unset); a
** view type that does not exist ends the run. */
void get_view_type(void);

/* ---- BOM views and BOM view revisions ---- */

int qor_upl_bom_find_bvr(QOR_UPL_item_data_t *pidItem);
int qor_upl_bom_remove_occurrences(QOR_UPL_item_data_t *pidItem);
int create_bv(QOR_UPL_item_data_t *pidItem);
void qor_upl_bom_check_if_bvr_is_precise(QOR_UPL_item_data_t *pidItem);

/* ---- BOM windows ---- */

int qor_upl_bom_create_window(QOR_UPL_item_data_t *pidParent, tag_t *ptBOMWindow);
int qor_upl_bom_create_window_main(QOR_UPL_item_data_t *pidParent);
int qor_upl_bom_close_window(void);
int qor_upl_bom_get_children(QOR_UPL_item_data_t *pidParent);

#endif
