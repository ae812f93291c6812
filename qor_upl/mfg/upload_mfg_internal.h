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

#include <cstddef>
#include <string>
#include <vector>

#include "mfg/upload_mfg_cc.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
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

/* An item (iItem 1, with its revision) or a revision of a found item
** (iItem 0) that the process (iKind 0), operation (1) or work-area (2)
** step made on the line, and the level of the step's row: its removal's
** row stands there too. */
typedef struct QOR_UPL_mfg_made_s {
  int iKind, iItem;
  tag_t tObject;
  int iIndent;
} QOR_UPL_mfg_made_t;

/* BOM view, view revision and occurrence counts the structure step of the
** line counted as made under the process revision: they go with that
** revision, or its item, when a failed line removes it. */
typedef struct QOR_UPL_mfg_made_bom_s {
  tag_t tRev;
  int iBvs, iBvrs, iOccs;
} QOR_UPL_mfg_made_bom_t;

/* A consumption the line made (side 0 product, 1 plant): its occurrence,
** the BOM view revision that holds it, and the BOM view revision and BOM
** view made for it (NULLTAG: there before). They go again when the line
** fails. */
typedef struct QOR_UPL_mfg_made_consumption_s {
  tag_t tOcc, tBvr;
  tag_t tBvrMade, tBvMade;
  int iSide;
} QOR_UPL_mfg_made_consumption_t;

/* A root link the line made (root mode 0 product, 1 plant): the relation
** from the process revision to the root revision. It goes again when the
** line fails. */
typedef struct QOR_UPL_mfg_made_link_s {
  tag_t tRelation;
  int iRootMode;
} QOR_UPL_mfg_made_link_t;

/* A found object the line updated, as its row named it (type, name and
** level), and its kind (QOR_UPL_MFG_KIND_ACTIVITY for the activity,
** QOR_UPL_MFG_KIND_CONTEXT for a collaboration, structure or configuration
** context, else the process, operation or work-area kind): when the line
** fails, the store goes back to the line's mark and the row says UPDATE
** UNDONE, for an update that counted as done (bDone) or that saved
** something before it failed (bChanged, told by its spans once the line
** failed). */
#define QOR_UPL_MFG_KIND_ACTIVITY 3
#define QOR_UPL_MFG_KIND_CONTEXT 4
typedef struct QOR_UPL_mfg_found_update_s {
  char szType[QOR_UPL_MFG_TEXT_SIZE];
  char szName[2 * QOR_UPL_MFG_TEXT_SIZE + 4];
  int iIndent;
  int iKind;
  int bDone;
  int bChanged;
} QOR_UPL_mfg_found_update_t;

/* A new object the line made under, or attached to, an object it found
** or a context it made (a collaboration context's form, the saved option
** set of a configuration context it found, a form or dataset put into an
** activity it did not make), as its row named it (type, name and level),
** and the kind of its holder: when the line fails, the store's return to
** the line's mark takes it away, in a row of its own OBJECT REMOVED. */
typedef struct QOR_UPL_mfg_made_under_found_s {
  QOR_UPL_object_data_t odObject;
  int iIndent;
  int iKind;
} QOR_UPL_mfg_made_under_found_t;

/* The span of the store's work of a found object's update that failed:
** the marks placed as it started and as it ended (its vFoundUpdates entry
** iUpdate). Going back over it tells whether it saved anything. */
typedef struct QOR_UPL_mfg_update_span_s {
  size_t iUpdate;
  int iStartMark, iEndMark;
} QOR_UPL_mfg_update_span_t;

/* A new object of the line whose delete the store refused while the
** line's mark was open, with what was made with it (NULLTAG for none),
** left to that mark (QOR_UPL_mfg_remove_or_leave): its row as it stood
** then (type, name, notes, level) is written once the mark ended, with
** the word of each object gone with it (the first's always). One the mark
** kept goes by pfnRemoveKept, which removes them in that row, restored;
** without one, by the delete it was left from, with its failure text and
** counts ("REMOVE Failed" and the error when refused again). */
typedef void (*QOR_UPL_mfg_remove_kept_fn)(const tag_t *ptObjects);
typedef struct QOR_UPL_mfg_left_removal_s {
  tag_t atObjects[3];
  const char *apszWords[3];
  QOR_UPL_mfg_remove_kept_fn pfnRemoveKept;
  bool bWhole; /* deleted with what was made with it, as QOR_UPL_remove_new_item deletes */
  std::string sFailText;
  const QOR_UPL_made_counts_t *pCounts;
  std::string asColumns[3]; /* the type, name and notes of its row */
  int iIndent;
} QOR_UPL_mfg_left_removal_t;

/* At most one item or revision per kind, one structure, two root links
** and two consumptions per line. The found updates are one per object
** (every structure context of a context may be one): as many as the line
** updated. */
#define QOR_UPL_MFG_MADE_MAX 3
#define QOR_UPL_MFG_MADE_BOM_MAX 1
#define QOR_UPL_MFG_LINKS_MAX 2
#define QOR_UPL_MFG_CONSUMED_MAX 2

/* What the mode keeps of the current data line beside its record: the
** form and the dataset the content steps made for the line and put into
** its activity (NULLTAG: none), which go again with an activity made on
** the line, and what the other steps made, which goes again when the line
** fails. Written by the steps, reset first by create_mfg on every line. */
typedef struct QOR_UPL_mfg_line_state_s {
  tag_t tNewForm, tNewDataset;
  int iActivityMade; /* 1: the line made its activity, which goes whole when its contents fail */
  int iActivityIndent; /* the level of the activity's row, where its removal's row stands */
  tag_t tActivityLeftInRoot; /* the root that kept the new activity left to the line's mark */
  QOR_UPL_mfg_made_t aMade[QOR_UPL_MFG_MADE_MAX];
  int iMadeCount;
  QOR_UPL_mfg_made_bom_t aMadeBom[QOR_UPL_MFG_MADE_BOM_MAX];
  int iMadeBomCount;
  int iMadeBomAtStructure; /* aMadeBom's entries up to the structure step's */
  QOR_UPL_mfg_made_link_t aLinks[QOR_UPL_MFG_LINKS_MAX];
  int iLinkCount;
  QOR_UPL_mfg_made_consumption_t aConsumed[QOR_UPL_MFG_CONSUMED_MAX];
  int iConsumedCount;
  int iStructureBuilt; /* 1: the structure step ran the BOM driver on this line */
  int iLineOpen; /* 1 while create_mfg runs a line: only its steps note found updates */
  int iLineMarked; /* 1 while the line's mark is placed: spans of found updates may be marked */
  int iFolderValuesRefused; /* 1: a new object of the line refused its folder values */
  std::vector<QOR_UPL_mfg_found_update_t> vFoundUpdates;
  std::vector<QOR_UPL_mfg_update_span_t> vUpdateSpans;
  std::vector<QOR_UPL_mfg_made_under_found_t> vMadeUnderFound;
  std::vector<QOR_UPL_mfg_left_removal_t> vLeftRemovals;
} QOR_UPL_mfg_line_state_t;
extern QOR_UPL_mfg_line_state_t gMfgLineState;

/* Sets the record's object tags to NULLTAG; the texts stay as they are. */
void QOR_UPL_mfg_init_data(QOR_UPL_mfg_data_t *ppdMfg);
/* The step of a line that gives a process with its revision: nothing to
** do, 0. */
int QOR_UPL_mfg_ic_get(QOR_UPL_mfg_data_t *ppdMfg);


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
/* Notes BOM objects a step counted as made under the revision (nothing
** for no count). */
void QOR_UPL_mfg_note_made_bom(tag_t tRev, int iBvs, int iBvrs, int iOccs);
/* On a line that failed: deletes again the items and revisions the
** process, operation and work-area steps made on it (the process first,
** whose structure refers to the operation), each in a row of its own at
** the level of the row that showed it ("OBJECT REMOVED", counted as a failed creation, with the BOM objects
** made under it; "REMOVE Failed" with the error when it stays). A later
** line naming one of them looks it up afresh. */
void QOR_UPL_mfg_remove_made_objects(QOR_UPL_mfg_data_t *ppdMfg);
/* The start of a found object's update: a mark of the store within the
** line's, which the note of the update takes (0: none, outside a marked
** line or when it cannot be placed). */
int QOR_UPL_mfg_found_update_starts(void);
/* Notes the found object of the current row (its type, name and level)
** whose update has ended, once, with its kind: what it saved goes back with
** a failed line. bDone: the update counted as done, and has its row UPDATE
** UNDONE then. Else it failed, and has that row only when it saved
** something since iStartMark (without a start mark it is taken as having
** saved). */
void QOR_UPL_mfg_note_found_update(int iKind, int iStartMark, bool bDone);
/* The same for the object of the type and name given, at the current
** level; nothing outside a line of the mode. */
void QOR_UPL_mfg_note_found_update_of(int iKind, const char *pszType, const char *pszName,
                                      int iStartMark, bool bDone);
/* Notes a new object a step made under, or attached to, what the line
** found (iKind: its holder's kind), at the current level, as it stands
** now; nothing outside a line of the mode. The line works after its mark
** (see QOR_UPL_CC_line_may_change_found and the mfg line driver), and when
** it fails the object goes back with the store's return to the mark. */
void QOR_UPL_mfg_note_made_under_found(int iKind, tag_t tObject);
/* The delete of a new object of the current line, atObjects[0]
** (QOR_UPL_remove_new_object with pszFailText, pCounts and iErrors; with
** bWhole, QOR_UPL_remove_new_item's, with what was made with it):
** while the line's mark is open only tried, and a refusal leaves it to the
** mark with what was made with it, and with the current row's type, name,
** notes and level for its own row once the mark ended (a
** QOR_UPL_mfg_left_removal_t of the arguments): no error, no word, *pbLeft
** set, and the line goes on as if it were gone. 0 when it is gone or left,
** else the refusal's status with its error. */
int QOR_UPL_mfg_remove_or_leave(const tag_t atObjects[3], const char *const apszWords[3],
                                QOR_UPL_mfg_remove_kept_fn pfnRemoveKept, bool bWhole,
                                const char *pszFailText, const QOR_UPL_made_counts_t *pCounts,
                                int iErrors, bool *pbLeft);
/* Whether a mark of the current mfg line's work is open. */
bool QOR_UPL_mfg_line_mark_open(void);
/* A delete of a new object of the current line that the store refused by
** the caller's own call (its error still on the stack, not recorded): while
** the line's mark is open the refusal is cleared and the object left to the
** mark as QOR_UPL_mfg_remove_or_leave leaves one, pfnRemoveKept removing it
** should the mark keep it; true then. False, with nothing done, without an
** open mark. */
bool QOR_UPL_mfg_leave_to_mark(const tag_t atObjects[3], const char *const apszWords[3],
                               QOR_UPL_mfg_remove_kept_fn pfnRemoveKept);
/* Once the line's mark ended: the row of each object left to it, with the
** words of what went with the mark (whose counts moved with it); one the
** mark kept goes by its own removal in that row. */
void QOR_UPL_mfg_settle_left_removals(void);
/* On a failed line whose found updates go back: goes back over the spans
** of the updates that failed, last first, and marks those that saved
** something. The store then stands at the first span's start. */
void QOR_UPL_mfg_tell_failed_updates_apart(void);
/* The found process, operation or work area (iKind) whose update went back
** with its line: a later line naming it looks it up afresh. */
void QOR_UPL_mfg_forget_found_object(int iKind);
/* Puts a new process item or collaboration context into the line's folder
** (whatever the placing returns). On a line that names no folder its
** FolderType and FolderDesc values go nowhere: refused once per line of the
** mode (FOLDER IGNORED in the current row, an error naming them), so that
** the line fails and what it made goes back with it. */
void QOR_UPL_mfg_file_new_object(tag_t tObject);

/* ---- details (mfg/upload_mfg_details.cpp) ---- */

/* Applies the line's details to a manufacturing object the caller holds
** locked: owner and group (DEFAULT OWNER, DEFAULT GROUP) of the object and
** of its master forms, BOM views or view revisions and, for an operation
** revision, the line's root activity; the description and an activity's
** time from the line; the colon columns of its class's code. The number of
** failed steps, 0 when all went well. */
int QOR_UPL_mfg_set_details(tag_t tObject, QOR_UPL_mfg_data_t *ppdMfg);
/* Adds to the list of names the columns of the line's details whose
** values the object, by its class, would take from an update and does not
** hold: its description, name, time and colon columns. */
void QOR_UPL_mfg_add_differing_details(tag_t tObject, char *pszNames, size_t iSize);
/* The same for its colon columns alone (nothing for NULLTAG). */
void QOR_UPL_mfg_add_differing_colon_columns(tag_t tObject, char *pszNames, size_t iSize);
/* The line's ActTime cell as a time (0 without the column or a value): 0,
** or -1 for a value that is no number, an error of the line naming it. */
int QOR_UPL_mfg_line_time(double *pdTime);

/* ---- activities (mfg/upload_mfg_activities.cpp) ---- */

/* Finds the line's activity (ActName) among the child activities of its
** operation revision's root activity, creates and places it there, or
** updates it, as CREATE ACTIVITIES and UPDATE ACTIVITIES allow, gives it
** the line's predecessor (ActPreds), writes its row and counts it; then
** its form and dataset one level deeper. A line repeating the previous
** key (activity name, operation id and revision id) reuses that line's
** activity and runs only the form and dataset steps. 0 when the activity
** is in the record; -1 not found, not placed or no root activity; -3 no
** operation revision; -4 an ActType that is no activity type; -5 a name
** over 128 characters; above 0 a failed update's details count; else the
** failing platform status. */
int QOR_UPL_mfg_activity_get(QOR_UPL_mfg_data_t *ppdMfg);
/* The first child activity of the root whose name is exactly pszName into
** *ptActivity (unchanged when none): 0, or the status of a failed listing
** (recorded). A root of NULLTAG gives 0 at once. */
int QOR_UPL_mfg_activity_find(tag_t tMEOpRootActivityTag, const char *pszName, tag_t *ptActivity);
/* Gives the record's activity the sibling named pszPredName as its flow
** predecessor, unless one of that name is there already: 0 (also for no
** name), -1 for a root of NULLTAG, -2 for no such sibling (its word in the
** row, an error of the line), else the failing platform status
** (recorded). */
int QOR_UPL_mfg_add_activity_flow(const char *pszPredName, tag_t tMEOpRootActivityTag,
                                  QOR_UPL_mfg_data_t *ppdMfg);
/* On a line that failed: the activity the line made is taken out of its
** operation's root and deleted again with the form and dataset made for
** it, in a row of its own at the level of the activity's ("ACTIVITY
** REMOVED"); a later line naming it
** looks it up afresh. Nothing when the line made none, or it is gone. */
void QOR_UPL_mfg_remove_made_activity(QOR_UPL_mfg_data_t *ppdMfg);
/* The found activity whose update went back with its line: a later line
** naming it looks it up afresh. */
void QOR_UPL_mfg_forget_found_activity(void);

/* ---- structure and root links (upload_mfg.cpp) ---- */

/* The relation types from a process revision to its roots. */
#define DEFAULT_PRODUCT_TARGET_RELATION_TYPE "ZANO_METarget"
#define DEFAULT_PLANT_TARGET_RELATION_TYPE "ZANO_MEWorkArea"

/* The run settings the structure mapping changes: the driver's item,
** revision, name, description and child columns, the eight item and
** revision create and update switches, and the mode number, the BOM-like
** flag and the BOM driver's parent key count. */
#define QOR_UPL_MFG_MAPPED_POSITIONS 6
#define QOR_UPL_MFG_MAPPED_SWITCHES 8
#define QOR_UPL_MFG_MAPPED_MODES 3
typedef struct QOR_UPL_mfg_structure_settings_s {
  int aiPositions[QOR_UPL_MFG_MAPPED_POSITIONS];
  int aiSwitches[QOR_UPL_MFG_MAPPED_SWITCHES];
  int aiModes[QOR_UPL_MFG_MAPPED_MODES];
} QOR_UPL_mfg_structure_settings_t;

void QOR_UPL_mfg_save_structure_settings(QOR_UPL_mfg_structure_settings_t *pSaved);
void QOR_UPL_mfg_restore_structure_settings(const QOR_UPL_mfg_structure_settings_t *pSaved);
/* Makes the line a parent-child line of the BOM driver: the process the
** parent, the operation the child, no item or revision created or
** updated. Always 0; the record is not read. */
int QOR_UPL_mfg_structure_mapping(QOR_UPL_mfg_data_t *ppdMfg);
/* Runs the BOM driver on the mapped line and puts every mapped setting
** back, whatever the driver did; the driver's result. */
int QOR_UPL_mfg_build_structure(QOR_UPL_mfg_data_t *ppdMfg);
/* At the end of a line whose structure step ran: a line that did not fail
** keeps what the step did. On a line that failed, the change the step made
** goes again, and what it added under a process revision that was there
** before the line (its occurrences, and a view revision it made) is taken
** away again, each in a row of its own, and a structure it replaced gets
** its occurrences back, before the operation they refer to goes. A process
** made on the line goes whole with its structure instead. */
void QOR_UPL_mfg_end_structure_line(int bFailed);
/* Relates the line's process revision to its product (root mode 0) or
** plant (1) root revision and writes the row: -1 for an over-long id, a
** missing relation type or another root already related; else 0. A link
** made is noted in the line's state (gMfgLineState). Without iMayLink (its
** LINK switch off) a link already there is found, and a missing one is
** refused: -1. */
int QOR_UPL_mfg_link_structure_roots(QOR_UPL_mfg_data_t *ppdMfg, int iRootMode, int iMayLink);
/* On a line that failed: each root link the line made is deleted again,
** the last first, in a row of its own ("LINK REMOVED", counted as a failed
** link; "REMOVE Failed" with the error when it stays), so that the line
** fed back links once. A delete the store refuses while the line's mark is
** open is left to the mark: no error, its row once the mark ended. A link
** the store took back with the structure step's change gets its row too;
** its count moved with the change. */
void QOR_UPL_mfg_remove_made_links(void);

/* ---- activity contents (mfg/upload_mfg_activity_contents.cpp) ---- */

/* The line's form (FormName, FormType, else ACTIVITY FORM TYPE) or dataset
** (DsetName, DsetType, else ACTIVITY DATASET TYPE) of the record's
** activity: looked up among its contents, found, created or updated by the
** forms or datasets engine (their own rows off; for the dataset only
** without VERBOSE OUTPUT), put into the activity when it is not there yet,
** and the row written. 0 also for no activity or no name; -1 for no type
** or a name or type over 128 characters; else the engine's or the
** insertion's failing status. */
int QOR_UPL_mfg_add_form_to_activity(QOR_UPL_mfg_data_t *ppdMfg);
int QOR_UPL_mfg_activity_add_dataset(QOR_UPL_mfg_data_t *ppdMfg);
/* An activity only found (UPDATE ACTIVITIES off) gets no form or dataset:
** when the line names one, an error of the line that names what is not
** handled. */
void QOR_UPL_mfg_refuse_contents_of_found_activity(const char *pszActName);
/* Deletes the form and dataset the content steps made for this line and
** put into its activity, which the line deleted again ("FORM REMOVED",
** "DATASET REMOVED" into the current row; their attachments counted as
** failed); one that stays reads "REMOVE Failed" with its error. While the
** line's mark is open a refused delete leaves it to the mark instead, its
** row one level below the current one once the mark ended. */
void QOR_UPL_mfg_remove_new_contents(void);
/* The last content of the activity of the record's form name and type into
** tActivityFormTag (unchanged when none): 0, or the failing status of the
** listing or of reading a content's type or name (recorded). */
int QOR_UPL_mfg_activity_form_find(QOR_UPL_mfg_data_t *ppdMfg);
/* The first content of the activity of that type and name into *ptObject
** (unchanged when none); a content that cannot be read is recorded and
** passed over. 0, or the failing status of the listing (recorded). */
int QOR_UPL_mfg_activity_find_attachment(tag_t tActivity, const char *pszType, const char *pszName,
                                         tag_t *ptObject);
/* Puts the object last into the activity (locked by the caller) and stores
** it: 0; -1 when it is there already (nothing recorded); else the failing
** status, recorded, and with iNewstuff and PUT FAILS IN NEWSTUFF the
** object goes into the user's Newstuff folder (counted). */
int QOR_UPL_mfg_activity_insert_object(tag_t tActivity, tag_t tObject, int iNewstuff);

/* ---- consumption of occurrences (mfg/upload_mfg_bop.cpp) ---- */

/* The BOM update match list as a consumption step found it: its names
** (owned here while saved), positions, attribute-id cache and the BOM
** columns ChildID, SeqNo and AbsOccID. */
#define QOR_UPL_MFG_MATCH_BOM_COLUMNS 3
typedef struct QOR_UPL_mfg_match_list_s {
  int iCount;
  char **ppszNames;
  int aiPositions[QOR_UPL_MAX_BOM_UPDATE_FIELDS];
  int aiAttrIds[QOR_UPL_MAX_BOM_UPDATE_FIELDS];
  int aiBomColumns[QOR_UPL_MFG_MATCH_BOM_COLUMNS];
} QOR_UPL_mfg_match_list_t;

/* Takes the shared list into the record (the shared list is then empty)
** and gives it back, freeing what the searches put there meanwhile. */
void QOR_UPL_mfg_save_match_list(QOR_UPL_mfg_match_list_t *pSaved);
void QOR_UPL_mfg_restore_match_list(QOR_UPL_mfg_match_list_t *pSaved);
/* Searches the lines below the top line, depth first, each line before
** the lines below it, for the first that matches the side's columns
** (side 0 product, 1 plant: TargetChildID, TargetChildSeqNo,
** TargetChildAbsOccID; 2 process: ProcChildID) as far as BOM UPDATE ID
** FIELDS names them. 0 with *ptFoundLine set; 0 with *ptFoundLine
** untouched when the side's id cell is empty; -1 when no line matches;
** QOR_UPL_MFG_TARGET_UNREAD when a level could not be listed or a line's
** match values could not be read (the failure recorded for the line). */
#define QOR_UPL_MFG_TARGET_UNREAD (-2)
int QOR_UPL_mfg_find_bom_target(tag_t tTopBOMLineTag, int iSide, tag_t *ptFoundLine);
/* Consumes the product (side 0) or plant (1) occurrence the line names
** under the process occurrence it names and fills the row: 0 after the
** consumption; 99 when the side has nothing to report (no target id or
** TargetChildID, or the target item or revision missing, recorded as an
** error); else the failure's result, its status word in the row. */
int QOR_UPL_mfg_bop_add_occ_types(QOR_UPL_mfg_data_t *ppdMfg, int iSide);
/* On a line that failed: each consumption the line made is deleted again,
** the last first, with the BOM view revision and BOM view made for it, in
** a row of its own ("CONSUMED OCC REMOVED", counted as a failed
** occurrence; "REMOVE Failed" with the error when it stays), so that the
** line fed back consumes once. A consumption the store took back with the
** structure step's change gets its row too; its count moved with the
** change. */
void QOR_UPL_mfg_remove_made_consumptions(void);
/* 1 when the object is known to be no longer in the store: what the store
** took back with the structure step's change. */
int QOR_UPL_mfg_object_gone(tag_t tObject);

/* ---- the context line driver (mfg/upload_mfg_cc_line.cpp) ---- */

/* The context line driver: the line's collaboration context, its named
** structure context or all of them, and a form under it. The row indent is
** where it found it when it returns. */
int QOR_UPL_CC_process_cc_data(QOR_UPL_mfg_data_t *ppdMfg);
/* The end of the run: the driver's record and remembered names given
** back; a later line starts afresh. */
void QOR_UPL_CC_end_run(void);
/* On a line that failed, whatever step failed: the structure context the
** line made is taken out of its collaboration context and deleted again,
** then the collaboration context the line made, each in a row of its own
** with the configuration context made for it (a structure context's one
** level below the collaboration context's, as the step showed it); a later
** line looks them up afresh. */
void QOR_UPL_CC_remove_made_contexts(void);
/* Whether the line's context step may change a context it finds other
** than by the contexts' own update switches: put its product into the one
** structure context it names (CREATE SC STRUCTURE or UPDATE SC STRUCTURE),
** or update or make the form it names under its collaboration context
** (UPDATE FORMS, CREATE FORMS). */
bool QOR_UPL_CC_line_may_change_found(void);
/* After a failed line's update of a found context went back: the next
** line looks its collaboration context, structure context and
** configuration contexts up afresh, as it would alone. */
void QOR_UPL_CC_forget_line_contexts(void);
/* Whether the line may make its collaboration context, structure context
** or a configuration context (it names a collaboration context, CREATE CC,
** CREATE SC or CREATE CFG CONTEXT on): its work starts after a mark, to
** which a failed line goes back when the store refuses a new context's
** delete. */
bool QOR_UPL_CC_line_may_make_cc(void);
/* Whether the line's new collaboration context was left to that mark. */
bool QOR_UPL_CC_line_left_cc(void);
/* Once the mark ended: the row of the context left to it (gone with it,
** or removed now); the next line looks its contexts up afresh. */
void QOR_UPL_CC_settle_left_contexts(void);
/* The collaboration context of the current line (NULLTAG when the line
** names none or the step obtained none); *piMade is 1 when the line made
** it, which filed it in the line's folder. */
tag_t QOR_UPL_CC_line_cc(int *piMade);
/* The driver's structure-context steps, one indent level below the
** collaboration context: every structure context for the name "*", else
** the named one (iSameSC: named by the last line too, so not added again).
** *piStop is 1 when the named one was neither found nor made. */
int QOR_UPL_CC_process_sc_data(QOR_UPL_CC_cc_data_t *pccData, int iSameSC, int *piStop);

#endif
