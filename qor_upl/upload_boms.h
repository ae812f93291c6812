/*
** The BOM and BOM_ADD modes: the entry points that the registry calls (the
** module's callbacks, its line driver and its help text, defined in
** upload_boms.cpp). Everything that other modes use, records and
** shared state included, is in the engine header bom/upload_boms_engine.h,
** which this header includes.
*/
#ifndef UPLOAD_BOMS_H
#define UPLOAD_BOMS_H

#include <cstddef>
#include <vector>

#include "bom/upload_boms_engine.h"

/* Handles one data line of the BOM modes: the parent group, the parent's
** BOM view revision, the shared window and the child. Every outcome is in
** the rows, errors and counters; -1 for a line of a bad parent. */
int create_bom_parent_child(void);
/* For a mode whose own line callback ran create_bom_parent_child on its
** line, and whose line then failed in a later step of its own: takes
** away what that call added, the occurrences with their details (each in
** a row "OCCURRENCE REMOVED"), and then the parent's BOM view revision
** with the BOM view made for it when that line made it and it holds no
** occurrence ("BVR REMOVED"); their counts move from made to failed.
** Objects that were there before the line stay. */
void qor_upl_bom_remove_line_of_failed_caller(void);
/* For such a mode, at the end of its line: a line whose child step went
** well kept that step's change, its walk over its matches and the mark of
** a structure replaced whole open for the mode's later steps. A line that
** did not fail keeps them. A failed line keeps none of its change (each
** object in a row of its own, "EC REMOVED" ...); with bRemoveAdded it
** also loses what the call added (qor_upl_bom_remove_line_of_failed_caller),
** and a structure it replaced gets back the occurrences it had ("OCCS
** DELETE UNDONE"); without it the caller takes the parent away whole, and
** the shared window that holds it locked is closed first. Their counts
** move from made to failed. 1 when the store
** went back to before the change step, which takes away with the change
** whatever the mode's later steps stored since; else 0. */
int qor_upl_bom_end_line_of_caller(bool bFailed, bool bRemoveAdded);
/* For such a mode, before its line reaches create_bom_parent_child: the
** names of the columns that only a line's child takes (its occurrence's
** values and details, its BOM line's links and contexts, the change it is
** made in, the delete, occurrence note and BL/BLCTXT columns) that the
** line gives values to, ", " between two, but those at the positions of
** paiLeftOut (iLeftOut of them); empty when it gives none. */
void qor_upl_bom_child_only_values(char *pszNames, size_t iSize, const int *paiLeftOut,
                                   int iLeftOut);
/* The header's columns of those, in the same order. */
std::vector<int> qor_upl_bom_child_only_columns(void);
/* At the header of a BOM mode's run that adds every child line's
** occurrence (neither UPDATE OCCURRENCES nor UPDATE ALL OCCURRENCES under
** UPDATE BOMS): the columns only a match reads, SubstChildID,
** SubstChildRev and the delete column of BOM UPDATE DELETE FIELD, would be
** ignored on every line, a delete asked for adding the occurrence
** instead; the run stops at the first of them. */
void qor_upl_bom_stop_at_update_columns_of_add_run(void);
/* Whether a step of the run may match a line to an occurrence by the
** columns written with BOM_OCC_KEY: a BOM mode's run that matches
** occurrences (UPDATE OCCURRENCES or UPDATE ALL OCCURRENCES under UPDATE
** BOMS), or the manufacturing mode, whose structure step runs the BOM line
** driver under settings of its own. */
bool qor_upl_bom_run_reads_occurrence_keys(void);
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
