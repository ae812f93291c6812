/*
** The workflow process engine, private to the workflow module: the process
** record that each driver keeps from line to line, and the steps that find
** or mark a process, attach objects to it (at once, or to the pending lists
** of a process still to be created), create it from its template and give
** it the line's details and responsible party.
**
** The record's texts are copies, taken again from the current line and the
** options on every line (QOR_UPL_WF_init_workflow_data for a new process
** name, QOR_UPL_WF_update_workflow_data for a repeated one); the tag lists
** are the record's own (platform allocator). The engine's statics are the
** note row of QOR_UPL_WF_attach_object, the items code's driver
** record (QOR_UPL_WF_create_wf_for_object) and the drivers that hold lines
** (QOR_UPL_WF_settle_line), whose held lines the engine ends with the run;
** all reset at the start of a run (QOR_UPL_WF_reset_run_state). Counters
** are the workflow summary counters (upload_workflow.h).
*/
#ifndef UPLOAD_WORKFLOW_INTERNAL_H
#define UPLOAD_WORKFLOW_INTERNAL_H

#include <string>
#include <vector>

#include "items/upload_items_engine.h"
#include "velmora/types.h"
#include "workflow/upload_workflow_engine.h"

/* Most characters of a process name, and of a template name: a longer
** value in a line is refused as an error of the line. */
#define QOR_UPL_WF_NAME_MAX 128
/* Most characters of a process description (the platform's). */
#define QOR_UPL_WF_DESC_MAX 240
/* Room for an attachment word: a longer value, cut, can match no word. */
#define QOR_UPL_WF_WORD_SIZE 33

/* One process and what waits for it. */
typedef struct QOR_UPL_WF_data_s {
  int iCreateWFProcess;                          /* CREATE WF PROCESS when the record was filled */
  int iUpdateWFProcess;                          /* UPDATE WF PROCESS, likewise */
  int iInitiateWF;                               /* 1: create a pending process on this line */
  int iProcessPending;                           /* 1 while a new process waits to be created */
  int iIndividualProcesses;                      /* WORKFLOW INDIVIDUAL PROCESSES */
  int iTargetsAdded;                             /* targets pending or attached */
  int iRefsAdded;                                /* references pending or attached */
  int iInitiated;                                /* 1 once this record's process was created */
  int iAttachObjectCount;                        /* entries of ptAttachObjects */
  int iUpdateFailed;     /* 1 when the line's update of the process failed: the next line
                         ** decides anew */
  int iOtherTemplate;    /* 1 when the line was refused the process (it names another
                         ** template): the next line decides anew */
  int iMarkTakesMade; /* 1 while a mark of the line's work goes back with the line when it
                      ** fails, so that it takes a process the line made with it */
  int iLeftToMark;    /* 1 when the line's new process, whose details failed and whose delete
                      ** the store refused, was left to that mark */
  char szWFProcessName[QOR_UPL_WF_NAME_MAX + 1]; /* empty: none */
  char szWFProcessTpl[QOR_UPL_WF_NAME_MAX + 1];  /* empty: none */
  char szWFProcessDesc[QOR_UPL_WF_DESC_MAX + 1];
  char szWFAttachType[QOR_UPL_WF_WORD_SIZE];   /* "REFERENCE", else targets */
  char szWFAttachObject[QOR_UPL_WF_WORD_SIZE]; /* "ITEM", else revisions */
  tag_t tWFProcess;                            /* the process; NULLTAG while none */
  tag_t tOwnTplOf;                             /* the process szOwnTpl was read from */
  char szOwnTpl[QOR_UPL_WF_NAME_MAX + 1];      /* its template, as the store holds it */
  tag_t tRootTask;                             /* its root task */
  tag_t tAttachObject;                         /* the object being attached */
  tag_t *ptAttachObjects;                      /* the folder contents of the line */
  tag_t *ptTargets;                            /* pending targets */
  tag_t *ptReferences;                         /* pending references */
} QOR_UPL_WF_data_t;

/* 0 when the line's process name, template and description fit the
** record; else an error of the line naming the value, a row of the column
** with NAME TOO LONG (VALUE TOO LONG for the description), and -1. */
int QOR_UPL_WF_check_line_texts(void);
/* Fills the record for a new process name; the pending objects of the
** previous name are dropped. */
void QOR_UPL_WF_init_workflow_data(QOR_UPL_WF_data_t *pwfData);
/* Takes the line's texts and initiate choice again for a repeated name. */
void QOR_UPL_WF_update_workflow_data(QOR_UPL_WF_data_t *pwfData);
/* Finds the process (or, with CREATE WF PROCESS ALWAYS, does not look),
** updates a found one, or marks a new one pending. 0, the status of the
** update, or the status of a failed search (the line's error; nothing is
** marked). */
int QOR_UPL_WF_get_wf_process(QOR_UPL_WF_data_t *pwfData);
/* A line repeating the name of a process that it may update (the record
** holds the process): true when the line asks for a detail (description,
** owner, group, responsible party, dates) that the process does not hold,
** which the line alone, finding the process, would give it. */
bool QOR_UPL_WF_repeated_line_updates(const QOR_UPL_WF_data_t *pwfData);
/* A process found and left as it is (UPDATE WF PROCESS off) takes none of
** the line's details: the columns whose cells it does not hold are refused
** with an error naming them (note "VALUES IGNORED (UPDATE WF PROCESS is
** OFF)"); true when it refused any. Equal or empty cells ask for nothing. */
bool QOR_UPL_WF_refuse_details_not_held(const QOR_UPL_WF_data_t *pwfData);
/* A process the record holds (found, or made earlier in the run) takes no
** line whose WFProcessTpl cell names another template than the one it was
** made from: the line gets an error naming the column (note "VALUES
** IGNORED (WF PROCESS FOUND)"), the row's type becomes the process's own
** template, and the line gives the process nothing (iOtherTemplate: the
** next line decides anew). A template that cannot be read is the line's
** error too. The process's template is read once and kept with the record
** for the lines that repeat its name. True when refused; an empty cell asks
** for nothing. */
bool QOR_UPL_WF_refuse_other_template(QOR_UPL_WF_data_t *pwfData);
/* Whether the line gives the record's process nothing: its update failed
** or it names another template than the process's own. */
bool QOR_UPL_WF_line_gives_process_nothing(const QOR_UPL_WF_data_t *pwfData);
/* The line's details on the record's process, with the row's words and the
** counts: 0, or the failure's status (the next line decides anew). */
int QOR_UPL_WF_update_process(QOR_UPL_WF_data_t *pwfData);
/* Searches the process by name and takes its root task: 0, or the failed
** search's status (an error of the line), with no process. */
int QOR_UPL_WF_find_wf_process(QOR_UPL_WF_data_t *pwfData);
/* The line's details on the process, then its responsible party. */
int QOR_UPL_WF_set_details(QOR_UPL_WF_data_t *pwfData);
/* Attaches tAttachObject to the process, or keeps it pending. */
int QOR_UPL_WF_attach_object(QOR_UPL_WF_data_t *pwfData);
/* Creates a pending process, reports it and gives it the details. A new
** process whose details fail is deleted again ("WF PROCESS REMOVED");
** under a mark that takes it back (iMarkTakesMade), one the store will not
** delete is left to that mark with no error (iLeftToMark). */
int QOR_UPL_WF_initiate_wf(QOR_UPL_WF_data_t *pwfData);
/* After the mark of the line's work ended: the process left to it
** (iLeftToMark) went with it, which a row of its own says (its template
** and name, "OBJECT REMOVED", at the current indent), and the record
** forgets it; a mark that did not go back leaves it to its own delete
** (a refusal an error of the line). True when a process was left. */
bool QOR_UPL_WF_take_back_left_process(QOR_UPL_WF_data_t *pwfData);
/* Creates the process from its template with the pending attachments,
** under a mark point rolled back when the creation fails. */
int QOR_UPL_WF_create_wf_process(QOR_UPL_WF_data_t *pwfData);
/* Forgets the record's process and its pending objects: the next object
** waits for a new process. */
void QOR_UPL_WF_forget_process(QOR_UPL_WF_data_t *pwfData);
/* Gathers the line's objects (a collaboration context, the item or
** revision, or the contents of a folder) and attaches each; the last
** failure's status, else 0. */
int QOR_UPL_WF_get_attach_object(QOR_UPL_WF_data_t *pwfData);
/* The attachment object of an item record: the item for "ITEM", else the
** revision. */
tag_t QOR_UPL_WF_item_object(const QOR_UPL_WF_data_t *pwfData, tag_t tItem, tag_t tRev);

/* ---- the drivers' record and shared steps ----
** A driver keeps its process record and the last process name from line to
** line: the workflow mode's (upload_workflow.cpp) and the items code's of
** the other modes (workflow/upload_workflow_engine.cpp). One of them serves
** a run. */

/* An object other than an item that a held line made (QOR_UPL_WF_MADE_WITH
** and QOR_UPL_WF_remove_object_t: upload_workflow_engine.h), what was made
** with it, and the step that takes them away. */
typedef struct wf_held_object_s {
  tag_t tObject;
  tag_t atWith[QOR_UPL_WF_MADE_WITH];
  QOR_UPL_WF_remove_object_t pfnRemove;
} wf_held_object_t;

/* An item or revision a held line made for the process, which goes when
** the line fails (nothing made: NULLTAG tags), its record, and the step
** that takes it away (null: nothing). */
typedef struct wf_held_made_s {
  QOR_UPL_items_made_t made;
  QOR_UPL_item_data_t idItem;
  QOR_UPL_items_remove_made_t pfnRemoveMade;
} wf_held_made_t;

/* A data line whose objects wait for a process still to be created: when
** the process is never made, the line is an error and a repeat line. A
** line whose steps each give the process an object (a BOM line's parent
** and child) is held once, with what each step made. */
typedef struct wf_held_line_s {
  std::string sLine;    /* the data line as read */
  int iLineNumber;      /* its number in the data file */
  std::string sName;    /* the process it waits for */
  std::string sTpl;     /* that process's template */
  /* what the line's steps made for the process, in the order made */
  std::vector<wf_held_made_t> vMade;
  /* the other objects the line made (a collaboration context for the
  ** process; a BOM line's occurrences and view after its process step),
  ** taken away in this order before its items */
  std::vector<wf_held_object_t> vMadeObjects;
  /* copied into the repeat file, with its error, before the line whose
  ** process creation failed */
  bool bRepeated = false;
  int iRepeatLine = 0; /* its line in the repeat file, once copied */
} wf_held_line_t;

/* A dropped line reported while a later line ran (iReportedAt): its row,
** error and repeat copy are that line's output, and go with it when that
** line is not stored; the end of the run reports it again then. */
typedef struct wf_reported_line_s {
  std::string sLine;
  int iLineNumber;
  std::string sName;
  std::string sTpl;
  int iReportedAt;
} wf_reported_line_t;

typedef struct wf_driver_s {
  QOR_UPL_WF_data_t wfData;
  char szLastName[QOR_UPL_WF_NAME_MAX + 1];
  int iSameName; /* 1 when the line repeats the last process name */
  std::vector<wf_held_line_t> vHeld;    /* lines waiting for the pending process */
  std::vector<wf_held_line_t> vDropped; /* lines whose process will not be made */
  std::vector<wf_reported_line_t> vReported; /* dropped lines reported on a later line */
  /* what the current line's item step made (QOR_UPL_WF_note_line_made),
  ** kept with the line when it is held */
  QOR_UPL_items_made_t lineMade;
  QOR_UPL_item_data_t idLineItem;
  /* the step that takes away what a held line made, given with it */
  QOR_UPL_items_remove_made_t pfnRemoveMade;
  /* the other object the current line made for its object step
  ** (QOR_UPL_WF_note_line_object), kept with the line when it is held */
  tag_t tLineObject;
  tag_t atLineObjectWith[QOR_UPL_WF_MADE_WITH];
  QOR_UPL_WF_remove_object_t pfnRemoveObject;
  /* the entries of the pending lists when the current line started: what
  ** lies beyond them is the current line's */
  int iTargetsAtLineStart;
  int iRefsAtLineStart;
  /* true for a driver whose line goes on after the process step (the items
  ** code's): the lines held for a process made on the line are settled at
  ** the line's end (QOR_UPL_WF_end_line), as the line may still fail and
  ** take the process back with it */
  bool bSettleAtLineEnd;
  int iReleasedOnLine; /* the line that made the process its held lines wait for; 0: none */
  /* a group of lines that its caller may still take back whole
  ** (QOR_UPL_WF_start_line_group): the lines held for a process that a
  ** line of the group made, released at that line's end, are kept until
  ** the group ends, with the pending lists' counts at its start */
  bool bGroupOpen;
  int iGroupFirstLine;
  int iGroupTargets, iGroupRefs;
  int iGroupReleasedOnLine; /* the line of the group that released them */
  std::vector<wf_held_line_t> vReleasedInGroup;
  /* the line whose earlier step made the record's process (a BOM line's
  ** parent step): its later steps give it their objects; 0: none */
  int iMadeOnLine;
  /* the items code's caller holds a mark that takes a process the line
  ** makes back with it (QOR_UPL_WF_mark_takes_process): for one step */
  bool bMarkTakesMade;
} wf_driver_t;

/* A driver as at the start of a run: no process, no last name, no held or
** dropped lines (the record's tag lists given back). */
void QOR_UPL_WF_reset_driver(wf_driver_t *pDriver);
/* The engine's run state as at the start of a run: the items code's
** driver, the drivers holding lines and the
** note row. Called by the module's init, so that a second run in one
** process starts clean. */
void QOR_UPL_WF_reset_run_state(void);
/* Notes what the item step of the current line made for its object
** (pMade, with pidItem the record just filled by the items code), so that
** the line, when it is held and its process is not made, takes it away
** again through pfnRemove. */
void QOR_UPL_WF_note_line_made(wf_driver_t *pDriver, const QOR_UPL_item_data_t *pidItem,
                               const QOR_UPL_items_made_t *pMade,
                               QOR_UPL_items_remove_made_t pfnRemove);
/* Notes the object other than an item that the current line made for its
** process (tObject, with the QOR_UPL_WF_MADE_WITH objects of ptWith made
** with it; null: none), so that the line, when it is held and its process
** is not made, takes them away through pfnRemove. */
void QOR_UPL_WF_note_line_object(wf_driver_t *pDriver, tag_t tObject, const tag_t *ptWith,
                                 QOR_UPL_WF_remove_object_t pfnRemove);
/* The line's process name into the driver: a repeated name refreshes the
** record, a new one refills it. */
void QOR_UPL_WF_take_process_name(wf_driver_t *pDriver);
/* A line that has failed already (it is in the repeat file) gives a
** process still to be created nothing: its objects wait in no pending
** list (those an earlier line put there stay), and the process is not
** created on it; when the line asked for the creation, its row says "WF
** PROCESS NOT CREATED". True when the line is held back so. */
bool QOR_UPL_WF_line_failed_for_pending(const QOR_UPL_WF_data_t *pwfData);
bool QOR_UPL_WF_hold_back_failed_line(wf_driver_t *pDriver);
/* After the line's rows: a line whose objects wait for the pending process
** is held; a process created on the line releases the held lines (at the
** line's end for a driver that settles there), one whose creation failed
** drops them. A driver that holds a line has its
** held lines end with the run (run control ends them, also at a stop):
** each then fails as a dropped line. */
void QOR_UPL_WF_settle_line(wf_driver_t *pDriver);
/* Each dropped line (its process is not made) gets a row under its own
** line number and an error, and goes to the repeat file; the item or
** revision it made goes, in a row of its own. */
void QOR_UPL_WF_report_dropped_lines(wf_driver_t *pDriver);
/* The records the drivers keep for lines held, dropped, or reported on a
** line not stored yet: none once every such line is settled and stored. */
size_t QOR_UPL_WF_held_line_records(void);
/* The row of a process: its template as type, its name as name. */
void QOR_UPL_WF_process_row_head(const QOR_UPL_WF_data_t *pwfData);
/* The record keeps the tags; the objects leave memory at the line's end. */
void QOR_UPL_WF_unload_line_objects(const QOR_UPL_WF_data_t *pwfData);
/* True when the line's objects go to the process: it exists and may be
** updated, or a new one waits for them. */
bool QOR_UPL_WF_takes_objects(const QOR_UPL_WF_data_t *pwfData);
/* The objects a line names, looked up only: whether it names any, whether
** each was found, and those found. */
typedef struct QOR_UPL_WF_line_objects_s {
  bool bNamed = false;
  bool bAllFound = false;
  std::vector<tag_t> vObjects;
} QOR_UPL_WF_line_objects_t;

/* For a line whose objects the process does not take (it exists and may
** not be updated): done when every object the line names is attached to
** the process already ("ALREADY A TARGET"), else an error of the line. */
void QOR_UPL_WF_left_out_of_process(const QOR_UPL_WF_data_t *pwfData,
                                    const QOR_UPL_WF_line_objects_t *ploObjects);

#endif
