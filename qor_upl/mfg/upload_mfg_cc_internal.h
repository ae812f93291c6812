/*
** The context steps of the MFG mode, private to qor_upl/mfg/: the
** collaboration-context steps (upload_mfg_cc.cpp), the structure-context
** steps (upload_mfg_sc.cpp), the configuration-context steps
** (upload_mfg_cfg.cpp) and the detail steps they share
** (upload_mfg_cc_steps.cpp): the context engine, which knows no MFG line
** record. Every step works on a record of upload_mfg_cc.h and writes its
** words into the current output row; the context line driver
** (upload_mfg_cc_line.cpp, declared in upload_mfg_internal.h) decides
** which steps run and writes the rows between them.
*/
#ifndef UPLOAD_MFG_CC_INTERNAL_H
#define UPLOAD_MFG_CC_INTERNAL_H

#include <cstddef>

#include "mfg/upload_mfg_cc.h"
#include "qor_upl_summary.h"
#include "velmora/types.h"

/* Most characters of a context name: a longer one can name no context. */
#define QOR_UPL_CC_NAME_MAX 128

/* ---- collaboration contexts (upload_mfg_cc.cpp) ---- */

/* A new context of the type and name made by pfnCreate (the platform's
** creation of its kind) into *ptContext, with the description of the
** column at iDescColumn, its kept cell pszDesc (null: none) shaped by the
** column's modifiers: 0, or the failure, recorded (pszFailure names a
** refused creation call). */
int QOR_UPL_CC_create_context(int (*pfnCreate)(const char *, const char *, const char *, tag_t *),
                              const char *pszType, const char *pszName, int iDescColumn,
                              const char *pszDesc, const char *pszFailure, tag_t *ptContext);
/* Lock, description, new name, owner and group, CC colon columns, save,
** unlock and release status of tCC: the number of failed steps. */
int QOR_UPL_CC_set_cc_details(QOR_UPL_CC_cc_data_t *pccData);
/* The FormName form under tCC: 0 when the line names none, else the form
** engine's result. */
int QOR_UPL_CC_attach_cc_form(QOR_UPL_CC_cc_data_t *pccData);

/* A found context (not made on this line) whose details the step changed,
** by its type and name as found, at the current level, once its update
** ended (iStartMark: from QOR_UPL_mfg_found_update_starts as it began;
** bDone: it counted as done): a line of the MFG mode that fails takes the
** change back in a row of its own, a failed update only when it saved
** something (the context line driver keeps the note; other modes' lookups
** keep none). */
void QOR_UPL_CC_note_found_update(const char *pszType, const char *pszName, int iStartMark,
                                  bool bDone);
/* The start of such an update: the mark its note takes (0: none, as in
** other modes' lookups). */
int QOR_UPL_CC_found_update_starts(void);
/* A new object a step made under a context (the form under a
** collaboration context) or attached to one it found (the saved option
** set of a found configuration context), at the current level: a line of
** the MFG mode that fails takes it away, in a row of its own (other
** modes' lookups keep no note). */
void QOR_UPL_CC_note_made_under_found(tag_t tObject);
/* The delete of a context made on this line, atObjects[0], with what was
** made with it and the words of each once gone, as
** QOR_UPL_remove_new_object deletes it (pszFailText, pCounts, iErrors):
** on a line of the MFG mode whose mark is open a refusal leaves them to
** the mark, no error, *pbLeft set, their row written once the mark ended
** (pfnRemoveKept removes them in it when the mark kept them). 0 when gone
** or left, else the refusal's status with its error. */
int QOR_UPL_CC_remove_or_leave(const tag_t atObjects[3], const char *const apszWords[3],
                               void (*pfnRemoveKept)(const tag_t *), const char *pszFailText,
                               const QOR_UPL_made_counts_t *pCounts, int iErrors, bool *pbLeft);
/* Whether a mark of the current MFG line's work is open. */
bool QOR_UPL_CC_line_mark_open(void);
/* A delete of a new object of the current MFG line that the store refused
** by the caller's own try: left to the line's mark as
** QOR_UPL_CC_remove_or_leave leaves one, the current row's type, name,
** notes and level its row's once the mark ended; false, nothing done,
** without an open mark. */
bool QOR_UPL_CC_leave_to_mark(const tag_t atObjects[3], const char *const apszWords[3],
                              void (*pfnRemoveKept)(const tag_t *));
/* Puts a new collaboration context into the line's folder (whatever the
** placing returns); on a line of the MFG mode that names no folder its
** FolderType and FolderDesc values are refused instead, so that the line
** fails and the context goes back (other modes' lookups only place it). */
void QOR_UPL_CC_file_new_cc(tag_t tCC);

/* ---- the shared detail steps (upload_mfg_cc_steps.cpp) ---- */

/* Appends a word to the status column or a note to the notes column. */
void QOR_UPL_CC_status(const char *pszWord);
void QOR_UPL_CC_note(const char *pszNote);
/* The detail steps the contexts share. The owner or group column: the
** context's own when the header has it, else the general one. */
int QOR_UPL_CC_own_or_general(int iOwnPosition, int iGeneralPosition);
/* Renames the locked context when the new name is set and differs (the
** note "Name -> ..." and *ppszName pointed at the new name): 0, or 1 with
** the failure recorded. */
int QOR_UPL_CC_rename(tag_t tContext, const char **ppszName, const char *pszNewName,
                      const char *pszFailure);
/* The release status of the column (its message as a note): 0, or 1 with
** the failure recorded. */
int QOR_UPL_CC_release_status(tag_t tContext, int iStatusColumn, const char *pszFailure);

/* The columns of a context's details: new name, description, owner and
** group (without them the line's Owner and Group), release status; and the
** class of the kind, whose name alone names the colon columns of a context
** of that class or of a class below it. */
typedef struct QOR_UPL_CC_columns_s {
  const int *piNewName, *piDesc, *piOwner, *piGroup, *piStatus;
  const char *pszClass;
} QOR_UPL_CC_columns_t;
extern const QOR_UPL_CC_columns_t gCCColumns, gSCColumns;

/* A found context that its UPDATE option leaves as it is: a value of its
** details columns or of its colon columns (code pszWhat) that it does not
** hold is an error of the line naming the columns, with the note "VALUES
** IGNORED (UPDATE <what> is OFF)"; empty or equal cells ask for nothing. */
void QOR_UPL_CC_refuse_values_not_updated(tag_t tContext, const char *pszWhat, const char *pszName,
                                          const QOR_UPL_CC_columns_t *pColumns);
/* Adds to the list of names the owner, group and release status columns
** whose value the context does not hold, and its colon columns (code
** pszWhat) likewise; empty cells ask for nothing. */
void QOR_UPL_CC_add_differing_holdings(tag_t tContext, const char *pszWhat,
                                       const QOR_UPL_CC_columns_t *pColumns, char *pszNames,
                                       size_t iSize);
/* The stored workspace objects of the type and name, in creation order
** (a MEM array); the status of the search, nothing recorded. */
int QOR_UPL_CC_search_named(const char *pszType, const char *pszName, int *piCount,
                            tag_t **pptFound);

/* ---- structure contexts (upload_mfg_sc.cpp) ---- */

/* The structure context of scData's name and type among the listed
** structure contexts (ptContents), the first in list order: tSC and iFound
** set when found. A long list is narrowed by a search by name first. 0. */
int QOR_UPL_CC_find_sc(QOR_UPL_CC_cc_data_t *pccData);
/* Finds scData's structure context, or creates it under CREATE SC (one
** whose details fail, or that does not get the configuration context its
** line names, is deleted again, "SC REMOVED", and tSC stays NULLTAG), and
** updates a found one under UPDATE SC; writes its row. 39014 for a type of
** another class, else the status of the creation, the count of its failed
** details or the configuration step's failure (-1 when that step left no
** status of its own); 0 when all was done. */
int QOR_UPL_CC_get_sc(QOR_UPL_CC_cc_data_t *pccData);
/* Lock, description, new name, owner and group, SC colon columns, save,
** unlock and release status of the record's tSC: the number of failed
** steps, or the status of a lock that failed (nothing changed). */
int QOR_UPL_CC_set_sc_details(QOR_UPL_CC_cc_data_t *pccData, QOR_UPL_CC_sc_data_t *pscData);
/* Adds scData's structure context to tCC unless it was found there: 0, or
** the failed attach's status. One made on this line that tCC refuses is
** deleted again, with the configuration context made for it, so that the
** line fed back makes no second one. */
int QOR_UPL_CC_add_sc_to_cc(QOR_UPL_CC_cc_data_t *pccData);
/* Deletes the structure context made on this line, then the configuration
** context made with it (the structure context refers to it): "SC REMOVED",
** counted as a failed creation, tSC emptied; or "REMOVE Failed" with the
** error recorded when it stays. On a line of the MFG mode whose mark is
** open a refused delete leaves both to the mark, no error and no word,
** the record emptied as when gone: true then, their own row follows once
** the mark ended. */
bool QOR_UPL_CC_remove_new_sc(QOR_UPL_CC_sc_data_t *pscData);
/* The same for a structure context made on this line and attached to tCC:
** taken out of tCC first, its attach counted as failed once it is gone;
** one that stays keeps its place in tCC. True when left to the mark. */
bool QOR_UPL_CC_remove_attached_new_sc(QOR_UPL_CC_sc_data_t *pscData, tag_t tCC);
/* A configuration context made on this line and attached to tOwner, a
** collaboration or structure context that stays: taken off tOwner and
** deleted again ("CFG REMOVED"), its attach counted as failed once it is
** gone; one that stays keeps its place ("REMOVE Failed"). True when left
** to the line's mark (QOR_UPL_CC_remove_new_cfg_context). */
bool QOR_UPL_CC_remove_attached_new_cfg_context(QOR_UPL_CC_cfg_data_t *pCfgData, tag_t tOwner);
/* The line's item, revision or BOM view revision into scData's structure
** context, as content or through the RelationName relation. Without
** iMayAttach (both structure switches off) content already held is done,
** and content not held is refused. Always 0: the outcome is in the row,
** the line's errors and the counters. */
int QOR_UPL_CC_add_product_to_sc(QOR_UPL_CC_cc_data_t *pccData, int iMayAttach);

/* ---- configuration contexts (upload_mfg_cfg.cpp) ---- */

/* The owner's configuration context (tCfgContext and, when there is one,
** its name in pszCfgContextName, set by the caller) updated under UPDATE
** CFG CONTEXT, or one created under CREATE CFG CONTEXT; then, when it was
** created or updates are on, its revision rule and saved option set; one
** created whose later steps recorded an error is deleted again
** (tCfgContext emptied, nothing to attach). 0, the details' count of
** failures, 39014 for a type of another class, or the status of a failed
** creation. */
int QOR_UPL_CC_set_cfg_context(tag_t tOwner, QOR_UPL_CC_cfg_data_t *pCfgData);
/* Lock, new name, the owner's ownership, save and unlock of tCfgContext:
** the number of failed steps (1 when it cannot be locked). */
int QOR_UPL_CC_set_cfg_context_details(tag_t tOwner, QOR_UPL_CC_cfg_data_t *pCfgData);
/* The saved option set named by the record: found, created or updated on
** the line's product's BOM and attached when new; a new one whose details
** failed, or that cannot be attached, is deleted again ("VRULE REMOVED").
** 0 when none is named; -1 when the product has no BOM view revision or
** its window does not open, or the rule is not there and CREATE LEGACY
** VRULE is off (an error of the line); else the variant-rule step's result
** or a failed attach's status. */
int QOR_UPL_CC_set_cfg_context_sos(QOR_UPL_CC_cfg_data_t *pCfgData);
/* A RevSeqID cell beside the saved option set's product (the ItemID and
** RevID cells' revision, looked up as it is) names a sequence of it, which
** no step changes: one the revision is not at refuses the line, naming the
** revision and the column, with VALUES IGNORED (SOS PRODUCT FOUND) in the
** current row. Nonzero when refused. */
int QOR_UPL_CC_refuse_sos_product_rev_seq(void);
/* The collaboration context's configuration context, found or made and
** attached: the find-or-create step's result or the attach's status. */
int QOR_UPL_CC_cc_cfg_context(QOR_UPL_CC_cc_data_t *pccData);
/* The same for a structure context ("$SC_NAME" names it after the
** structure context); 0 when the record names none. */
int QOR_UPL_CC_set_sc_cfg_context(QOR_UPL_CC_sc_data_t *pscData);
/* Deletes the configuration context made on this line for an owner that
** refused it, or whose details, rule or option set failed ("CFG REMOVED",
** counted as a failed creation; "REMOVE Failed" with the error recorded
** when it stays), then the saved option set made with it ("VRULE
** REMOVED"); tCfgContext and tSos emptied. On a line of the MFG mode
** whose mark is open a refused delete leaves both to the mark, no error
** and no word: true then, their own row follows once the mark ended. */
bool QOR_UPL_CC_remove_new_cfg_context(QOR_UPL_CC_cfg_data_t *pCfgData);
/* The same for the configuration context an earlier line made with its
** collaboration context, found failed only now (QOR_UPL_CC_remove_made_earlier):
** "CFG REMOVED", then the saved option set made with it (tSos, NULLTAG
** for none: "VRULE REMOVED"), or "REMOVE Failed" with an error of that
** line for the one that stays. 0, or the failed delete's status. */
int QOR_UPL_CC_remove_cfg_context_earlier(tag_t tCfgContext, tag_t tSos,
                                          const QOR_UPL_held_line_t *pHeldLine);

#endif
