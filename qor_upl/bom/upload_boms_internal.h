/*
** Private to the BOM companions in this folder and the line driver: the
** steps of a BOM line and helpers more than one of them uses. The run state
** and the line primitives are in bom_lines/upload_bom_lines_engine.h, the
** entry points in upload_boms_engine.h.
*/
#ifndef UPLOAD_BOMS_INTERNAL_H
#define UPLOAD_BOMS_INTERNAL_H

#include "bom/upload_boms_engine.h"
#include "bom_variants/upload_bom_variants_engine.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_summary.h"

/* 1 when the header has the column and the line's cell in it is not empty. */
int qor_upl_bom_cell_is_set(int iPosition);

/* The summary's "Items/Revs NOT FOUND" counts kept as they were while the
** scope looks up an object that the line does not work on (an in-context
** assembly, an object to attach): only the lines' own items count there.
** The lookup's miss is the line's error and its own counter's failure. */
typedef struct qor_upl_bom_not_found_kept_s {
  int iItemsNotFound = giItemsNotFound;
  int iRevsNotFound = giRevsNotFound;
  ~qor_upl_bom_not_found_kept_s() {
    giItemsNotFound = iItemsNotFound;
    giRevsNotFound = iRevsNotFound;
  }
} qor_upl_bom_not_found_kept_t;

/* ---- updating matched occurrences (upload_boms_update.cpp) ---- */

/* In the update modes: the child line's matching occurrences updated or
** deleted (the first in UPDATE OCCURRENCES, all in UPDATE ALL
** OCCURRENCES), else the child added or refused. 0 once the line is
** handled; the status of a failed lock or listing. */
int qor_upl_bom_update_child(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild);
/* Whether the line asks what only a match does: to delete its occurrence
** (line_asks_delete), or to give its child a substitute (a SubstChildID or
** SubstChildRev cell). Adding its child would do neither. */
bool qor_upl_bom_line_needs_match(void);
/* Such a line that matches no occurrence (none of the parent's, or its
** parent's structure is made by this run): nothing is added. Its row names
** the line's child, "OCC NOT FOUND" with "Could not delete" for a delete
** (counted among the occurrences not found), else with "NOT ADDING" and an
** error naming the substitute columns; written. */
void qor_upl_bom_refuse_line_without_match(const QOR_UPL_item_data_t *pidChild);
/* Counts an update line refused before its matches were taken as what it
** would have done: a failed delete or update where it matches a child
** line of the parent (or its child lines cannot be read), a failed
** creation where it matches none and would add its child; nothing where it
** would do nothing. Only reads the structure. The status word of the
** line's row: "OCCURRENCE DELETE Failed" or "OCCURRENCE UPDATE Failed"
** where it matches, "OCC NOT FOUND" for a delete that matches none, else
** "NOT ADDING". */
const char *qor_upl_bom_count_line_refused_before_match(QOR_UPL_item_data_t *pidParent);
/* The same for an update line refused before its parent is looked up,
** whose matches are not known: a failed delete where the line asks one, a
** failed update where nothing unmatched is added, else a failed creation
** ("NOT ADDING"), as the line may add its child. The row's status word. */
const char *qor_upl_bom_count_line_refused_before_parent(void);
/* One matched line: its occurrence deleted when the line asks for it,
** else updated (substitution, details, alternates). */
int qor_upl_bom_update_occ(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                           tag_t tChildTag);
/* At the end of a child line whose walk over its matches went well: with
** bFailed (a later step of the line failed or recorded an error) the store
** goes back to before the walk, each taken-back match and what its steps
** made with a row of its own, and the counts taken since move from done to
** failed; 1 when the store went back. Else the store keeps the line's
** work; 0. Nothing (0) when the line's walk is already ended. */
int qor_upl_bom_end_update_line(QOR_UPL_item_data_t *pidParent, bool bFailed);

/* ---- pre-deletion (upload_boms_predelete.cpp) ---- */

/* Removes the parent's child lines whose BOM UPDATE PRE DELETE ATTR holds
** BOM UPDATE PRE DELETE VALUE; 0 when both options are not set or all
** went well, the number of lines not removed, or the status of the step
** that ended the call. */
int qor_upl_bom_pre_delete_occurrences(QOR_UPL_item_data_t *pidParent);

/* ---- the parent's BOM view revision (upload_boms_bvr.cpp) ---- */

/* Finds the parent's BOM view revision of the run's view type and readies
** it as CREATE BOMS, UPDATE BOMS and BOM UPDATE OPTION say: refused, used,
** emptied, pruned, or created. 0 when it is ready; non-zero (its reason
** recorded) when the parent's lines cannot use it. pfnBeforeMaking, when
** given, runs just before a missing one is made (only then): its non-zero
** status (recorded by it) is returned, and nothing is made. */
int qor_upl_bom_get_bvr(QOR_UPL_item_data_t *pidParent, int (*pfnBeforeMaking)(void));

/* ---- adding the child (upload_boms_add.cpp) ---- */

/* Looks the line's child up (its rows held back), and its BOM view of the
** run's view type, noted; when it cannot be had: the row, the error, the
** count of a bad child, and the lookup's non-zero result. The occurrence
** the line fails to make or change is counted by the caller. */
int qor_upl_bom_look_up_child(QOR_UPL_item_data_t *pidChild);
/* The same for the child of an update line, looked up before its match:
** a lookup that fails counts as what the line would have done to the
** parent's structure, and its row says that instead of "NOT ADDING". */
int qor_upl_bom_look_up_child_of_match(QOR_UPL_item_data_t *pidParent,
                                       QOR_UPL_item_data_t *pidChild);

/* Whether the child item the record's ids name is stored: only looked at,
** nothing made or written. With bHold, a stored one is held for the child's
** lookup that follows at once, which then does not search for it again
** (QOR_UPL_ITEMS_item_is_stored). */
bool qor_upl_bom_child_item_is_stored(const QOR_UPL_item_data_t *pidChild, bool bHold);

/* The number of occurrences the line's OccQty cell asks for into *piCount
** (1 without the column, for an empty cell, 0 or no digits); false for a
** negative number or one too large to count. */
bool qor_upl_bom_occurrences_asked(int *piCount);
/* Adds the child to the parent's BOM view revision as often as OccQty asks,
** each occurrence with its details and alternates and a row of its own. 0
** when all were added; else the failed lookup's or occurrence's result. */
int qor_upl_bom_add_child(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild);
/* A new line: no occurrence is yet the line's own. */
void qor_upl_bom_forget_line_occs(void);
/* After the line failed: the occurrences
** the line's child step made are deleted again (each with its row, "OCCURRENCE
** REMOVED" or "REMOVE Failed") and counted as not created, so that the
** repeat line adds them once. Nothing when the line made none. With
** bLeaveToMark (the driver's mark of the line's work is open and goes
** back with a failed line whose delete it was left) one whose delete the
** store refuses is left to that mark: no error and no row yet. */
void qor_upl_bom_remove_line_occs(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                                  bool bLeaveToMark);
/* Once that mark ended: each occurrence left to it that went with it has
** its row "OCCURRENCE REMOVED" (going back moved its counts); one the store
** still holds goes by its own removal, as above without the mark. */
void qor_upl_bom_settle_left_occs(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild);
/* The line, done, is held for a workflow process still to be made: the
** occurrences it made in the view revision tBvr go with it when that
** process is never made (each its word in the line's row, "OCCURRENCE
** REMOVED", counted as not created). */
void qor_upl_bom_note_held_line_occs(tag_t tBvr);
/* One occurrence of the child, through the shared window when it is open,
** else directly; the creation's status, else the count of failed details. */
int add_occurrence(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild);
/* A new occurrence on the parent's BOM view revision without a window: 0 or
** the platform status; *ptOccTag the occurrence or NULLTAG. */
int create_occurrence(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                      tag_t *ptOccTag);

/* ---- details of an occurrence and the window save (upload_boms_details.cpp) ---- */

/* Every detail of the line on the child's new or matched occurrence, in
** order, then the save; the number of steps that failed. */
int QOR_UPL_bom_set_occ_details(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild);
/* The same details without the save: the number of steps that failed. The
** caller saves the structure, or drops what they changed. */
int QOR_UPL_bom_apply_occ_details(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild);
/* What the details of the line's occurrences stored apart from the
** structure (effectivities, load-if conditions): forgotten at the start of
** a line, taken back when the line fails, after its occurrences. */
void qor_upl_bom_forget_line_details(void);
/* bLeaveToMark: as qor_upl_bom_remove_line_effectivities. */
void qor_upl_bom_remove_line_details(bool bLeaveToMark);
/* After the store went back to a mark point placed before the line's
** details: a row "EFF REMOVED" for each effectivity they made, which the
** roll back took away (its counts are the roll back's); none of them, and
** none of their conditions, is the line's any more. */
void qor_upl_bom_line_details_rolled_back(void);
/* Throws away the unsaved changes of the parent's BOM view revision (its
** lock goes with them) and opens the shared window afresh; the platform's
** errors of the drop are cleared. */
void qor_upl_bom_drop_unsaved(QOR_UPL_item_data_t *pidParent);
/* The modular condition when the line has one, else the legacy one. */
int QOR_UPL_bom_set_variant_condition(QOR_UPL_item_data_t *pidParent,
                                      QOR_UPL_item_data_t *pidChild);
/* A parent-only option line: the option, then the save and a refresh of
** the shared window. */
int QOR_UPL_bom_set_variant_option(QOR_UPL_item_data_t *pidParent);
/* The variant option and rule of a parent-only line are stored together or
** not at all: the mark point placed before them (0, or the status of a
** mark that could not be placed, recorded for the line) is forgotten when
** the line went well; when it failed, the store goes back to it, the
** shared window is opened afresh (which drops its pending edits), the
** counts taken since move from done to failed, and the row says which
** option change was taken back; 1 when the store went back, and then, in
** *pbWorkUndone (may be null), whether going back undid work (a change of
** the store, or something counted as done). A line that gets its
** parent's view places the mark before it, so that it takes back what
** getting the view did too: the start keeps a mark already placed. */
int qor_upl_bom_start_variant_line(void);
int qor_upl_bom_end_variant_line(QOR_UPL_item_data_t *pidParent, bool bFailed,
                                 bool *pbWorkUndone);
/* At the end of a parent-only line that went back to its mark: a workflow
** process its parent step made went with it; its row "OBJECT REMOVED"
** follows the line's rows, and the process service forgets it, so that a
** later line of its name makes it anew (the lines held for it wait again). */
void qor_upl_bom_end_variant_line_process(void);
/* Saves the parent's BOM view revision, BOM view and the shared window (in
** UPDATE OCCURRENCES mode then opened afresh); the first failure's status,
** recorded for the line, else 0. */
int qor_upl_bom_save_window(QOR_UPL_item_data_t *pidParent);

/* ---- predecessors and publish links (upload_boms_links.cpp) ---- */

/* Links the sibling that the Predecessor value names (by item id, or by
** the PRED UPDATE ID FIELDS columns) to the line as its predecessor, once:
** 0 when done or nothing to do; the failing status, recorded for the line,
** otherwise. A predecessor that is not among the parent's listed child
** lines is a failure of the line ("PREDECESSOR '...' NOT FOUND"). */
int qor_upl_bom_set_predecessor(const char *pszPredecessor, tag_t tSuccessorBOMLineTag);
/* Before an occurrence is added: 0 when the line names no predecessor or
** one that is among the parent's listed child lines, so that the new
** occurrence can be linked to it; otherwise the failure above, recorded,
** and -1, so that no occurrence is added for a line whose link cannot be
** made (occurrences only added list no child lines). */
int qor_upl_bom_check_predecessor(void);
/* Publishes the line's data to the TargetChildID lines of the
** TargetParentID/TargetParentRev assembly, through a window kept open
** while lines name that target: 0 when done or nothing to do, non-zero
** when no target line was found or the publish failed. */
int QOR_UPL_bom_set_publish_link(tag_t tSourceOccTag);
/* The child lines directly below the top line that the match columns
** accept, into a new MEM array; the listing is kept for the next call on
** the same top line. 0, the listing's status (outputs untouched), or -1
** with none found when a line's match values cannot be read (recorded). */
int QOR_UPL_bom_find_bom_lines(tag_t tTopBOMLine, int iCount, char **ppszNames, int *piPositions,
                               int *piAttrIds, int *piFound, tag_t **pptFound);

/* ---- occurrence effectivity (upload_boms_occ_eff.cpp) ---- */

/* The line's EffID on the child's occurrence in the style CFMOccEffMode
** selects; always 0 (outcomes are notes and errors of the line). */
int QOR_UPL_bom_set_occ_effectivity(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild);
/* A new line: no effectivity is the line's to take back. */
void qor_upl_bom_forget_line_effectivities(void);
/* After the line failed, once its occurrences are gone or their changes
** dropped: the effectivities it made are deleted again (each with its row,
** "EFF REMOVED" or "REMOVE Failed"), and none it made or attached counts
** as created or attached. With bLeaveToMark a delete the store refuses is
** no error and no row yet: it is left to the open mark of the line's work
** (qor_upl_bom_settle_left_effectivities once that mark ended). */
void qor_upl_bom_remove_line_effectivities(bool bLeaveToMark);
/* Once the mark of the line's work ended: each effectivity left to it
** that went back with it gets its row "EFF REMOVED" (its counts are the
** mark's); one the mark kept goes by its own delete, as above. */
void qor_upl_bom_settle_left_effectivities(void);
/* The same after a roll back of the store took them away: the rows of the
** made ones, no delete, no count. */
void qor_upl_bom_line_effectivities_rolled_back(void);
/* Before an occurrence is added: 0, or -1 with its note and error when the
** line names a unified effectivity that is not in the store while OCC EFF
** CREATE is off (the new occurrence could never get it, so none is added);
** the status of a failed lookup, recorded. */
int qor_upl_bom_check_new_occ_effectivity(void);
int QOR_UPL_bom_set_occ_effectivity_legacy(tag_t tBvrTag, tag_t tOccTag,
                                           QOR_STATUS_details_t *psDetails);
int QOR_UPL_bom_set_occ_effectivity_unified(tag_t tBvrTag, tag_t tOccTag,
                                            QOR_STATUS_details_t *psDetails);

/* ---- BOM line properties (upload_boms_line_props.cpp) ---- */

/* What attaching objects to a BOM line needs of one code ("BL" or
** "BLCTXT"): the positions of its three attachment columns (-1 not looked
** up yet, 0 none), and the window, its top line and the line, set before
** each attach. */
typedef struct QOR_UPL_bom_attach_data_s {
  int iWsomRelationField;
  int iWsomItemIDField;
  int iWsomRevIDField;
  tag_t tBOMWindow;
  tag_t tParentLine;
  tag_t tParentOcc;
} QOR_UPL_bom_attach_data_t;

extern QOR_UPL_bom_attach_data_t oadBLAttachData, oadBLCTXTAttachData;

/* Every column of the code on the line, then its attachment when the
** header has the code's AttachRelationName column; the number of these two
** steps that failed. */
int QOR_UPL_bom_set_occ_gen_props(QOR_UPL_item_data_t *pidChild, const char *pszCode, tag_t tBvrTag,
                                  tag_t tWindow, tag_t tParentLine, tag_t tBomLine, int iFlag);
/* A new line: no relation is yet the line's own. */
void qor_upl_bom_forget_line_attachments(void);
/* After the line failed: the relations its attach steps pasted are deleted
** again (each with its row, "RELATION REMOVED" or "REMOVE Failed") and
** counted as not pasted. Nothing when the line pasted none. */
void qor_upl_bom_remove_line_attachments(void);
/* Attaches the objects the code's columns name to the window's top line;
** always 0, failures recorded for the line. */
int QOR_UPL_bom_occ_attach_object(QOR_UPL_item_data_t *pidChild,
                                  QOR_UPL_bom_attach_data_t *poadAttachData);
/* The line's BLCTXT columns on the child's occurrence as seen from the
** ContextItemID/ContextItemRevID assembly: 0 when written or nothing to do;
** -1 or the failing platform status otherwise, recorded for the line. The
** window it opened, with the written columns, waits for
** qor_upl_bom_store_context_props. */
int QOR_UPL_bom_set_in_context_props(QOR_UPL_item_data_t *pidChild);
/* Ends the context windows opened for the occurrence, once the line's
** structure is saved or its changes dropped: a window whose BLCTXT columns
** were written is saved when bSave (each failed save recorded for the
** line, "BLCTXT PROPS Failed"), the others closed unsaved; the number of
** saves that failed. */
int qor_upl_bom_store_context_props(bool bSave);

/* ---- child substitution (upload_boms_subst.cpp) ---- */

/* Puts the replacement that SubstChildID and SubstChildRev name in place of
** the child of pidChild's matched line, as BOM SUBST CHILD OPTION says: 0
** when replaced or nothing to do; otherwise the refusal's -1, the failed
** search's, copy's or replacement's status, recorded for the line. */
int qor_upl_bom_substitute_child(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild);
/* The replacement, which must exist, into pidSubstChild: 0 when it can go
** ahead or there is none; -1 refused; else the failed search's status. */
int qor_upl_bom_substitute_child_subst(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild,
                                       QOR_UPL_item_data_t *pidSubstChild);
/* The replacement into pidSubstChild, made from the line's child (a new
** revision, or a copy as a new item) when it does not exist: 0, -1 refused,
** or the failed search's or copy's status. */
int qor_upl_bom_substitute_child_revise(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild,
                                        QOR_UPL_item_data_t *pidSubstChild);
/* Replaces the child of pidChild's line by pidSubstChild's revision, else
** its item; 0 (also with neither) or the replacement's status. */
int substitute_child(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild,
                     QOR_UPL_item_data_t *pidSubstChild);
/* The revision and item that the record's line shows into RevTag and
** ItemTag; the status of the last read. */
int get_bl_occ_child_data(QOR_UPL_item_data_t *pidChild);
/* A new update walk: no copy of the REVISE way is yet the line's own. */
void qor_upl_bom_forget_subst_copies(void);
/* After the store was rolled back to before the walk's matches: a row for
** each new item or revision the REVISE way made for them ("ITEM REMOVED",
** "REV REMOVED"), which the roll back took away; its counts are the roll
** back's. */
void qor_upl_bom_subst_copies_taken_back(void);

/* ---- absolute occurrence ids (upload_boms_absocc.cpp) ---- */

/* Writes the id on the line as seen from the context top line of the
** window: 0 when done or the id is empty, else the write's status. */
int qor_upl_bom_set_absoccid(tag_t tBOMWindowTag, tag_t tContextTopBOMLineTag,
                             const char *pszAbsOccID, tag_t tChildTag);
/* The first line below the top line, depth first, that shows the
** occurrence and is the use sought (ContextParentAbsOccID's parent, else
** one without an id; any with iTagOnly): 0 and *ptFound, -1 when none is,
** or QOR_UPL_BOM_FIND_OCC_UNREAD when a line's child lines, occurrence,
** id, parent or revision could not be read (recorded for the line). */
#define QOR_UPL_BOM_FIND_OCC_UNREAD (-2)
int QOR_UPL_bom_find_occ(tag_t tTopBOMLineTag, tag_t tOccTag, tag_t *ptFound, int iTagOnly);
/* The ContextAbsOccID on the use of the occurrence below the context
** assembly: 99 doing nothing when a context cell is empty, 0 when set,
** another value after a failure (recorded in the row). */
int qor_upl_bom_set_incontext_absoccid(tag_t tOccTag);

/* ---- modular options and conditions (upload_boms_modular.cpp) and the
** legacy condition with the shared window (upload_boms_details.cpp) ---- */

/* QOR_UPL_legacy_ov_build_variants with the shared BOM window. */
int QOR_UPL_bom_set_legacy_variant_condition(QOR_UPL_item_data_t *pidParent,
                                             QOR_UPL_item_data_t *pidChild);

/* Defines, updates or deletes the modular option of the MVarOpt cells on
** the parent's top line in the shared window, as CREATE and UPDATE MODULAR
** VARIANT OPTION allow; 0 when the option was handled or skipped, else the
** failing step's status. The caller saves the window after 0. */
int QOR_UPL_bom_set_modular_variant_option(QOR_UPL_item_data_t *pidObject);
/* A new line: no change of a modular option is the line's. */
void qor_upl_bom_forget_line_modular_option(void);
/* After the store went back to before the line's option step (a later
** step of the line failed): the row notes the change of the option that
** the store no longer holds ("M Option '<name>' removed", "... update
** undone", "... delete undone"), so that the line fed back makes it once.
** Nothing when the line changed none. */
void qor_upl_bom_line_modular_option_rolled_back(void);
/* Sets the MVarOptCondition cell as the child line's modular condition; a
** failure is recorded for the line; always 0. The first argument is not
** read. */
int QOR_UPL_bom_set_modular_variant_condition(tag_t tBvrTag, tag_t tChildLine);

#endif
