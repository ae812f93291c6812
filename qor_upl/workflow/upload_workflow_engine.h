/*
** The engine of workflow processes: what other modes and run control use. No
** driver header is included here.
**
** Workflow module: the settings of the mode that creates and updates
** workflow processes from templates and attaches objects to them, the
** header's workflow columns, and the service through which the items code
** of the other modes starts the line's process on its item or revision.
**
** The settings and wf_pos exist in every run, whatever the mode: the items
** code of every mode reads them for a WFProcessName column. init at
** start-up (defaults and the workflow summary counters); every option line
** and header column that nothing before this module takes reaches
** read_cfg_workflow and process_fld_workflow; set_defaults_workflow at the
** header; report mode switches CREATE and UPDATE WF PROCESS off. The
** settings block, the header check and the data lines belong to the
** WORKFLOW mode only; it asks for no bypass.
*/
#ifndef UPLOAD_WORKFLOW_ENGINE_H
#define UPLOAD_WORKFLOW_ENGINE_H

#include "items/upload_items_engine.h"
#include "velmora/types.h"

/* The workflow columns of the header (0: no such column). */
typedef struct QOR_UPL_wf_pos_s {
  int WFProcessName; /* the process; required in the WORKFLOW mode */
  int WFProcessDesc;
  int WFProcessTpl;   /* overrides WORKFLOW TEMPLATE */
  int WFProcessOwner; /* owning user and responsible party */
  int WFProcessGroup; /* owning group; responsible party without an owner */
  int WFAttachType;   /* "TARGET" or "REFERENCE" */
  int WFAttachObject; /* "ITEM" or "REV" */
  int WFInitiate;     /* "YES" initiates on this line */
} QOR_UPL_wf_pos_t;

extern QOR_UPL_wf_pos_t wf_pos;

/* ---- settings ---- */
extern int giCreateWFProcess;       /* CREATE WF PROCESS */
extern int giCreateWFProcessAlways; /* CREATE WF PROCESS ALWAYS */
extern int giUpdateWFProcess;       /* UPDATE WF PROCESS */
extern int giInitiateWF;            /* WORKFLOW INITIATE PROCESS */
extern int giWFIndividualProcesses; /* WORKFLOW INDIVIDUAL PROCESSES */
extern char *gpszWFProcessTpl;      /* WORKFLOW TEMPLATE; null until given */
extern char *gpszWFAttachType;      /* WORKFLOW ATTACH TYPE, "TARGET" */
extern char *gpszWFAttachObject;    /* WORKFLOW ATTACH OBJECT, "REV" */

/* ---- what a line made for its process ----
** A line whose objects wait for a process that a later line creates is
** held; when that process is never made the line fails, and what its item
** step made goes again. The engine calls no item code: the code that made
** the object hands it over with the step that takes it away. */

/* What the item step of the current line made for the object that
** QOR_UPL_WF_create_wf_for_object is about to attach, and how it goes
** again (QOR_UPL_ITEMS_remove_made_earlier); handed over by the items code
** right before that call. */
void QOR_UPL_WF_hand_over_item_made(const QOR_UPL_items_made_t *pMade,
                                    QOR_UPL_items_remove_made_t pfnRemove);

/* The objects made with a line's other object that go with it, in the
** order the code that made them gives (NULLTAG for none). */
#define QOR_UPL_WF_MADE_WITH 2

/* A step that takes away an object other than an item (tObject, with the
** QOR_UPL_WF_MADE_WITH objects of ptWith made with it) that an earlier
** line made for its process, found failed only now: its word in the row
** the caller writes for that line, a failure an error of that line
** (pHeldLine). Handed over by the code that made the object. */
typedef int (*QOR_UPL_WF_remove_object_t)(tag_t tObject, const tag_t *ptWith,
                                          const QOR_UPL_held_line_t *pHeldLine);

/* The current line, held for a process still to be made, made tObject
** (with the QOR_UPL_WF_MADE_WITH objects of ptWith) after its process
** step: when that process is never made, the line takes them away through
** pfnRemove, in the order noted, before the items it made. Nothing on a
** line that is not held. */
void QOR_UPL_WF_note_held_line_object(tag_t tObject, const tag_t *ptWith,
                                      QOR_UPL_WF_remove_object_t pfnRemove);

/* The current line, done, builds on the item (tItem) or revision (tRev)
** that an earlier line still held for its process (or dropped by this
** line) made (a BOM line that adds to the structure of the parent that
** the held line made): it stays,
** whatever becomes of that line, which takes away only what nothing
** else uses. */
void QOR_UPL_WF_keep_made_of_held_lines(tag_t tItem, tag_t tRev);

/* ---- module callbacks ---- */

/* Starts or continues the line's workflow process (WFProcessName) on the
** record's item ("ITEM" to attach) or revision, or on tObject without a
** record, and writes the row (the template as its type, the process as
** its name). The status of the process decision when it ran, else 0; -1
** when a process name or template is too long (an error of the line). */
int QOR_UPL_WF_create_wf_for_object(QOR_UPL_item_data_t *pidItem, tag_t tObject);
/* The caller of the next QOR_UPL_WF_create_wf_for_object holds a mark of
** the line's work that goes back with the line when it fails, taking a
** process the line made with it: a new process whose details fail and
** whose delete the store refuses is left to that mark, with no error of
** its delete (QOR_UPL_WF_forget_process_undone writes its row). */
void QOR_UPL_WF_mark_takes_process(bool bTakes);
/* That mark ended without going back: the process left to it goes by its
** own delete now (a refusal an error of the line). */
void QOR_UPL_WF_take_back_left_items_process(void);

/* ---- a failed line and the process it found ----
** The process service may change a process that was there before the
** line (UPDATE WF PROCESS: its details, an object attached) before a later
** step fails the line. The caller that placed a mark before the service
** compares the counts then and after, goes back to the mark, and writes
** the process's row of its own. */

/* What the summary counted of the processes' work so far: the updates and
** attachments done, and the processes made or tried. */
typedef struct QOR_UPL_WF_process_counts_s {
  int iChanges;    /* processes updated, objects attached */
  int iMade;       /* processes made */
  int iMadeFailed; /* processes that could not be made */
} QOR_UPL_WF_process_counts_t;

QOR_UPL_WF_process_counts_t QOR_UPL_WF_process_counts(void);
/* Whether the current line may change a process: outside the workflow
** mode (whose lines mark their own work) it names one in its
** WFProcessName cell, which it may make, or update when UPDATE WF PROCESS
** is on. */
bool QOR_UPL_WF_line_may_change_process(void);
/* Whether the work since pAtStart changed a process it found and made
** none: a process made stays with what the lines held for it took. */
bool QOR_UPL_WF_found_process_changed_since(const QOR_UPL_WF_process_counts_t *pAtStart);
/* Whether the work since pAtStart made a process. */
bool QOR_UPL_WF_process_made_since(const QOR_UPL_WF_process_counts_t *pAtStart);
/* The line went back to a mark placed before the service, and so took
** away the process the service made for it: the process's row says so
** (its template and name after pszIndent, "OBJECT REMOVED"), and the
** service forgets it, so that the next line of its name looks for it
** anew. When earlier lines were held for that process, it is pending
** again with their objects (not the line's, nor, where a group of lines
** went back, those of the group's lines): they wait for a later line of
** the name to make it, and fail at the end of the run when none does. */
void QOR_UPL_WF_forget_process_undone(const char *pszIndent);
/* The current line failed after the service held it for a process still
** to be made (a later step of the line failed): it waits for it no more.
** It leaves the held lines and its objects leave the process's pending
** lists, so that the process, made on a later line, takes nothing of it;
** what it made goes by the line's own removal. */
void QOR_UPL_WF_release_failed_line(void);
/* The end of every data line: the lines held for the process that the
** line made, and that stayed with it, are settled (stored with it), or,
** inside a group of lines, kept until the group ends. In the BOM modes
** the lines the line dropped (it named another process) fail here, after
** the line said what of theirs it builds on. */
void QOR_UPL_WF_end_line(void);
/* A group of lines that its caller keeps under one mark of the store
** and may take back whole on a later line (a BOM parent whose structure
** its lines replace whole) starts: a process a line of the group makes
** may still go back with the group, and the lines held for it with it
** wait again (QOR_UPL_WF_forget_process_undone on the line that takes the
** group back). */
void QOR_UPL_WF_start_line_group(void);
/* The group ends: the lines held for a process made in it that stayed
** are settled (stored with it). */
void QOR_UPL_WF_end_line_group(void);
/* The group went back whole before its process was made: the lines of
** the group held for it wait no more (they are in the repeat file with
** the group, and what they made went back with the store), and the
** pending lists keep only the objects of the lines held before the group,
** which wait on. */
void QOR_UPL_WF_release_group_held_lines(void);
/* The row of the process the service found for the current line, whose
** change went back with the line: its template as type, its name as name
** (each after pszIndent), "UPDATE UNDONE". */
void QOR_UPL_WF_write_found_process_undone_row(const char *pszIndent);

#endif
