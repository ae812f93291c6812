/*
** The engine of the BOM modes: what other modes and run control use. No
** driver header is included here.
**
** Bills of materials: the entry points of the BOM services.
**
** The BOM run state gBomState, the shared BOM window, line attributes,
** occurrences and their data, line values and occurrence matching are the
** BOM line primitives, below this engine and the manufacturing contexts,
** in bom_lines/upload_bom_lines_engine.h, included here.
**
** The line driver of the BOM modes (create_bom_parent_child) is in
** upload_boms.cpp, with the help text and the BOM arguments. Companions in
** bom/: upload_boms_view.cpp (the view type, BOM views and BOM view
** revisions), upload_boms_bvr.cpp (the parent's BOM view revision of a
** line), upload_boms_lookup.cpp (the parent and child of a line),
** upload_boms_add.cpp (adding the line's child), upload_boms_details.cpp
** (the details of an occurrence and the window save),
** upload_boms_alternates.cpp (substitutes of occurrences),
** upload_boms_update.cpp (updating and deleting matched occurrences),
** upload_boms_predelete.cpp (pre-deletion of occurrences),
** upload_boms_subst.cpp (child substitution), upload_boms_line_props.cpp
** (BL and BLCTXT properties and attachments), upload_boms_links.cpp
** (predecessors and publish links), upload_boms_occ_eff.cpp (occurrence
** effectivity), upload_boms_absocc.cpp (absolute occurrence ids),
** upload_boms_modular.cpp (modular variant options and conditions), with
** their private upload_boms_internal.h, which also declares what the BOM
** steps use of the options-and-variants engine.
*/
#ifndef UPLOAD_BOMS_ENGINE_H
#define UPLOAD_BOMS_ENGINE_H

#include <vector>

#include "bom_lines/upload_bom_lines_engine.h"
#include "items/upload_items_engine.h"
#include "qor_upl_output.h"
#include "velmora/types.h"

extern tag_t gtViewType; /* the view type in force, resolved at set-up */
extern int giParentBvrsCreated, giParentBvrErrors, giParentBvrChanges;
extern int giNewBvr;

/* ---- view type ---- */

/* Resolves VIEW TYPE into gtViewType (the site's default when unset); a
** view type that does not exist ends the run. */
void get_view_type(void);

/* ---- BOM views and BOM view revisions ---- */

int qor_upl_bom_remove_occurrences(QOR_UPL_item_data_t *pidItem);
int create_bv(QOR_UPL_item_data_t *pidItem);
/* Reads whether the BOM view revision is precise into the record and
** switches it as SET BOMS PRECISE asks; 0, or the failed read's status
** (recorded), after which the structure is not used. */
int qor_upl_bom_check_if_bvr_is_precise(QOR_UPL_item_data_t *pidItem);
/* Whether the store went back on the precision the record says its BOM
** view revision was switched to (the store no longer holds it): only
** reads the view revision. */
bool qor_upl_bom_precision_taken_back(const QOR_UPL_item_data_t *pidItem);
/* At the end of a parent's group, with its window closed: a BOM view
** revision that the group created (giNewBvr) and that holds no occurrence,
** every line having failed, is deleted again, with the BOM view when the
** group created that too, and is no longer counted as created; a re-run of
** the lines then creates it as a first run would. Failures show in the
** trace only. */
void qor_upl_bom_drop_empty_new_bvr(QOR_UPL_item_data_t *pidItem);
/* The line, done, made the record's new BOM view revision (and its BOM
** view, bBvMade) and is held for a workflow process still to be made:
** when that process is never made they go with the line, once the view
** revision holds no occurrence (a later line's keeps them), its word in
** the line's row "BVR REMOVED", counted as not created. */
void qor_upl_bom_note_held_line_bvr(const QOR_UPL_item_data_t *pidItem, bool bBvMade);

/* ---- the header ---- */

/* The object to attach to a BOM line (a code's AttachItemID or AttachRevID
** column) is attached only under the code's AttachRelationName column: a
** header that names it without that column is reported; gives the number
** of such columns, as header errors. */
int qor_upl_bom_check_attach_columns(void);

/* ---- publish links ---- */

/* Closes the window that publish links keep on their target assembly. */
int qor_upl_bom_close_publish_window(void);

/* ---- parent and child of a line ---- */

/* Resets and fills the parent's record through the item logic, with the
** parent key columns (a count and positions); 0, or the item logic's
** result after recording why the parent is missing. */
int qor_upl_bom_get_parent(QOR_UPL_item_data_t *pidParent, int iKeyFieldsCount, int *piKeyFields);
/* The same for the child; a child that repeats the previous line's is kept
** as it is ("SAME CHILD"), and one that repeats a failed child fails
** again. */
int qor_upl_bom_get_child(QOR_UPL_item_data_t *pidChild);

/* ---- substitutes ---- */

/* Adds the line's Alternates (and AlternateRevIDs) to the occurrence, one
** result row each; always 0. *piAdded (when given) gets the number added,
** which the parent's next save stores. */
int add_alternates(QOR_UPL_item_data_t *idParent, tag_t tOcc, int *piAdded = nullptr);
/* In a precise structure the revision ids of AlternateRevIDs from the
** (iItemCount+1)-th on pair with no item of Alternates: each non-empty one
** is refused in a row of its own (ADD ALTERNATE - NO ITEM), an error of
** the line counted as a substitute not added. The number refused. */
int qor_upl_bom_refuse_unpaired_alt_revs(const QOR_UPL_item_data_t *pidParent, int iItemCount);
/* After that save failed: the iAdded substitutes were not stored, so they
** count as failed, not added, and a row naming the parent's structure
** says so. */
void qor_upl_bom_alternates_not_saved(const QOR_UPL_item_data_t *pidParent, int iAdded);
/* Removes every substitute of the line in the shared window; the number of
** failures (a failed listing is one). */
int remove_alternates(tag_t tBOMLine);

/* Appends to *pviGiven the positions of a BOM line's columns (its child,
** occurrence and notes, substitutes, alternates, links, absolute
** occurrences, change, variant options and rules) whose cell the line
** gives: a mode whose lines make no BOM line takes none of them. With
** bAnyLine, the columns the header has, whatever the line's cells hold. */
void QOR_UPL_BOM_add_bom_columns_given(std::vector<int> *pviGiven, bool bAnyLine = false);

#endif
