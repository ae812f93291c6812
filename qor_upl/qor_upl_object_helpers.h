/*
** Object helpers shared by the modes and the object-details layer: the
** object-data record that describes an object for its result row and its
** update, class-descent tests, the trace description of an object, the
** unloading of objects that a mode is done with (so that a long run does
** not keep every object it touched loaded), and the access data of
** objects: the WRITE privilege and the owning site that decide whether the
** program may update an object. The object-details layer (qor_upl_set_details.cpp) stands
** above this file and uses it; this file uses nothing of that layer.
**
** State: the attribute id of "owning_site", looked up once and kept for the
** run; the records belong to their callers.
*/
#ifndef QOR_UPL_OBJECT_HELPERS_H
#define QOR_UPL_OBJECT_HELPERS_H

#include <vector>

#include "qor_upl_errors.h"
#include "qor_upl_summary.h"
#include "velmora/types.h"

/* Longest text of the object-data record: 128 characters. */
#define QOR_UPL_OBJECT_TEXT_SIZE 129
/* Longest owning-site name of the access record: 131 characters. */
#define QOR_UPL_SITE_NAME_SIZE 132

/* Results of the access check. */
#define QOR_UPL_NO_WRITE_ACCESS 515001    /* no WRITE privilege, or no bypass */
#define QOR_UPL_REMOTE_NOT_UPDATED 515177 /* remote object, UPDATE REMOTE OBJECTS off */

/* Whether the program may update an object, and which remote site owns
** it: filled by QOR_UPL_get_access_data. */
typedef struct QOR_UPL_access_data_s {
  char szSiteName[QOR_UPL_SITE_NAME_SIZE]; /* "" for a local object */
  int iWriteAccess;                        /* 1 when the object may be updated */
  int iSiteID;                             /* 0 for a local object */
} QOR_UPL_access_data_t;

/* What the modes know of one object. The user owns the record (a local or
** a member of a mode's record); it holds nothing allocated. */
typedef struct QOR_UPL_object_data_s {
  tag_t tObject;                              /* the object described; the caller sets it */
  tag_t tItem;                                /* the item of a revision; else NULLTAG */
  char szItemID[QOR_UPL_OBJECT_TEXT_SIZE];    /* of an item, or of a revision's item */
  char szRevID[QOR_UPL_OBJECT_TEXT_SIZE];     /* of a revision */
  char szName[QOR_UPL_OBJECT_TEXT_SIZE];      /* of a workspace object */
  char szType[QOR_UPL_OBJECT_TEXT_SIZE];      /* of a workspace object */
  char szClassName[QOR_UPL_OBJECT_TEXT_SIZE]; /* the object's class */
  int lIsWSOM;                                /* 1 when the class descends from WorkspaceObject */
  int lIsItem;                                /* 1 when the class descends from Item */
  int lIsRev;                                 /* 1 when the class descends from ItemRevision */
  QOR_UPL_access_data_t adAccessData;
} QOR_UPL_object_data_t;

/* Resets the record before a new object: no item, the texts empty, a
** workspace object that is neither item nor revision. tObject and the
** access record are left as they are. */
void QOR_UPL_init_object_data(QOR_UPL_object_data_t *podData);
/* Fills the record from its tObject: class, type, name, item and revision
** ids, the three flags and the access record. With iStoreColumns set, the
** object's type and name (or ids) also go into columns 0 and 1 of the
** current output line. A failed platform call leaves its text empty and its
** status in giLastRetCode; the result is always 0. */
int QOR_UPL_get_object_data(QOR_UPL_object_data_t *podData, int iStoreColumns);
/* The object's type and name (or ids) of a filled record into columns 0
** and 1 of the current output line, as QOR_UPL_get_object_data stores
** them: a row of an object read earlier, without reading it again. */
void QOR_UPL_store_object_columns(const QOR_UPL_object_data_t *podData);

/* True when the object's class is the named class or descends from it. A
** class the platform does not know is an error of the current data line,
** and the answer is false. */
logical QOR_UPL_is_descended_from(tag_t tObject, const char *pszClassName);
/* 1 when the child class is the parent class or descends from it, else 0;
** silent (also for a class the platform does not know). */
int QOR_UPL_is_descended_from_class(const char *pszChildClass, const char *pszParentClass);

/* With trace lines on, writes the object's type, id and name into the
** trace; a failed description is an error of the current data line and
** its status the result. With trace lines off it asks nothing: 0. */
int describe_obj(tag_t *ptObject);

/* Unloads the object when it is loaded; NULLTAG or an object that is not
** loaded only traces. */
void QOR_UPL_unload_object(tag_t tObject);
/* Unloads each object of the array, first to last. */
void QOR_UPL_unload_objects(int iCount, const tag_t *ptObjects);

/* The made counts of a kind of object (QOR_UPL_made_counts_t) are the
** summary's: qor_upl_summary.h. */

/* Deletes an object the current line made, after a later step of the line
** failed, so that the line fed back from the repeat file makes no second
** one. The counts follow the store: the object moves from made to failed,
** and the iErrors errors counted for it as made with errors are taken
** back. A delete that fails is an error of the line under pszFailText;
** the object stays, counted as made. 0, or the failed delete's status. */
int QOR_UPL_remove_new_object(tag_t tObject, const char *pszFailText,
                              const QOR_UPL_made_counts_t *pCounts, int iErrors);

/* The objects of the class (its subclasses too) whose reference attribute
** holds the target, as its value or as one value of its list: a new array
** of *piCount tags (MEM_free), none when the search fails. 0, or the
** failed search's status. */
int QOR_UPL_ask_objects_referring(const char *pszClass, const char *pszAttr, tag_t tTarget,
                                  int *piCount, tag_t **pptObjects);

/* Ends the mark point placed before a group of steps whose last status is
** iStatus: forgotten when it is 0, else the store rolled back to it (a
** failed roll-back is an error of the line). The result is iStatus. */
int QOR_UPL_end_markpoint(int iMark, int iStatus);

/* Whether the store no longer holds the object (a mark it went back to
** took it away); false for NULLTAG and when the store cannot say. */
bool QOR_UPL_object_gone(tag_t tObject);

/* The mark point placed before the work of a data line that a failed line
** may take back whole, with the summary counts kept as they stood there. */
typedef struct QOR_UPL_line_mark_s {
  int iMark;         /* the store's mark point; 0 when none is placed */
  int iKeptCounts;   /* QOR_UPL_keep_summary_counts's number */
  int bWorkUndone;   /* set as the mark ends: 1 when the store went back and
                     ** the work since the mark had changed what it holds or
                     ** counted something as done (now failed) */
} QOR_UPL_line_mark_t;

/* Places the line's mark and keeps the counts. 0, or the failure to place
** it, recorded as an error of the line (no mark then). */
int QOR_UPL_mark_line_work(QOR_UPL_line_mark_t *pMark);
/* Ends the line's mark. With bTakeBack the store goes back to it, so that
** nothing the line made or changed since stays, whatever the line's own
** deletes answered, and what it counted as done since counts as failed
** (QOR_UPL_end_summary_counts); without, the store and the counts keep
** the work. 1 when the store went back, else 0 (a failed roll back is an
** error of the line; the work then stays, and its counts). Whether going
** back undid work is left in pMark->bWorkUndone: a line that only tried,
** changed nothing and counted nothing as done, has nothing to report as
** taken back. */
int QOR_UPL_end_line_work(QOR_UPL_line_mark_t *pMark, int bTakeBack);
/* How many times a line's mark went back so far in the run (each took
** what was counted as done since it to the failures): a step that notes it
** with its work knows, by a later value, that a mark may have undone it. */
int QOR_UPL_line_marks_gone_back(void);
/* The objects the current line made since the mark whose delete the store
** refused (QOR_UPL_remove_new_object and the calls below): they stay,
** counted as made, until the store goes back to the mark. */
int QOR_UPL_removals_refused_since(const QOR_UPL_line_mark_t *pMark);
/* Those of them that the last QOR_UPL_end_line_work took away by going
** back (their rows said REMOVE Failed): a row each, the object's type and
** name as they were with "OBJECT REMOVED", at the current indent; their
** creation counts as failed already. The number of rows. Those that
** QOR_UPL_try_remove_new_object left to the mark get no row here: their
** remover writes it. */
int QOR_UPL_write_rows_of_removals_undone(void);

/* Deletes an item the current line made (with every revision and sequence
** of it), or a revision it made of an item that stays, after a later step
** of the line failed, so that the line fed back makes the object whole.
** What is made with it goes in the same delete: the relations from and to
** the item and its revisions, their master forms, their BOM views and view
** revisions with the occurrences in them, their identifiers, their
** check-outs, and the release statuses that no other object holds; the
** folders the line put them in give them up first. Anything else that refers to them keeps
** them (the delete is refused), as does a user without the right to change
** them. Counts, failure text and result as QOR_UPL_remove_new_object; the
** relations and folder places that go with them and that the line counted
** (QOR_UPL_note_counted_link) move from done to failed as well. */
int QOR_UPL_remove_new_item(tag_t tItemOrRev, const char *pszFailText,
                            const QOR_UPL_made_counts_t *pCounts, int iErrors);
/* QOR_UPL_remove_new_item for the current line; while a mark of its work
** is open the delete is only tried: a refusal is no error and no word, the
** object is left to the mark (*pbLeft, unless null), which goes back with the failed
** line and takes it; its row "OBJECT REMOVED" follows once the mark ended
** (QOR_UPL_write_rows_of_removals_undone), unless a remover of its own
** leaves it to the mark again and writes its row itself. 0 when gone (the
** counts as there), else the delete's status. */
int QOR_UPL_remove_new_item_or_leave(tag_t tItemOrRev, const char *pszFailText,
                                     const QOR_UPL_made_counts_t *pCounts, int iErrors,
                                     bool *pbLeft);
/* The same for objects the line made together (an alternate identifier and
** its supplemental one): deleted in one delete, counted as one object. */
int QOR_UPL_remove_new_objects(int iCount, const tag_t *ptObjects, const char *pszFailText,
                               const QOR_UPL_made_counts_t *pCounts, int iErrors);
/* The same for what an earlier line that a mode held made, found failed
** only now: a failure is an error of that line (pHeldLine), not of the
** current one; null: the current line's. */
int QOR_UPL_remove_new_objects_for(const QOR_UPL_held_line_t *pHeldLine, int iCount,
                                   const tag_t *ptObjects, const char *pszFailText,
                                   const QOR_UPL_made_counts_t *pCounts, int iErrors);
/* The delete of QOR_UPL_remove_new_object for the current line while a
** mark of its work is open, only tried: a refusal is no error and no word;
** the object is left to the mark, counted among the removals refused
** since it (QOR_UPL_removals_refused_since), so that a failed line's mark
** goes back and takes it; the remover writes its row once the mark ended
** (QOR_UPL_object_gone tells), or, when the mark kept it, deletes it by
** its own removal. 0 with the counts as there, or the refusal's status. */
int QOR_UPL_try_remove_new_object(tag_t tObject, const QOR_UPL_made_counts_t *pCounts,
                                  int iErrors);
/* Whether a mark of the current line's work is open. */
bool QOR_UPL_line_mark_open(void);
/* A delete of the current line's new object that the store refused, made
** by the caller's own call, left to the open mark as
** QOR_UPL_try_remove_new_object leaves one: no error, counted among the
** removals refused since it, its row the caller's once the mark ended.
** Nothing without an open mark. */
void QOR_UPL_leave_removal_to_line_mark(tag_t tObject);
/* The same delete for the current line, only tried: a refusal is no error
** and leaves no note (the caller has another way to take the objects away,
** a mark of the line's work that goes back with it). 0 with the counts as
** above, or the refusal's status with nothing changed. */
int QOR_UPL_try_remove_new_objects(int iCount, const tag_t *ptObjects,
                                   const QOR_UPL_made_counts_t *pCounts, int iErrors);

/* The folders that gave up an object (other than a folder) removed by the
** calls above since the last call, each once: the folder engine takes
** them at each line's end to remove the folders it made that hold nothing
** now. */
std::vector<tag_t> QOR_UPL_take_folders_given_up(void);

/* ---- access ---- */

/* Reads the object's owning site (NULLTAG for a local object); NULLTAG
** object: 0 and *ptSite untouched. Failures are traced only. */
int QOR_UPL_ask_object_site(tag_t tObject, tag_t *ptSite);
/* 0 when the user has the WRITE privilege on the object, 515001 when not,
** else the platform's status. */
int qor_upl_check_access(tag_t tObject);
/* Fills the access record: 0 writable, 515001 no WRITE privilege, 515177
** owned by a remote site while UPDATE REMOTE OBJECTS is off, else the
** platform's status. */
int QOR_UPL_get_access_data(tag_t tObject, QOR_UPL_access_data_t *pAccessData);
#endif
