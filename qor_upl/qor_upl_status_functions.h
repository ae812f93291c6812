/*
** The release-status engine: its records and its data layer.
**
** A release request travels through the engine in two records: the status
** details of one request (QOR_STATUS_details_t: the name, release date and
** effectivity that are to be written into a status, with one set-flag per
** item) and the process-wide update record (QOR_STATUS_update_data_t: the
** run's status options, the statuses being worked on, the action message).
** The status hand-off of the object-details layer fills both and calls the
** release entry; this layer gives the entry what it works with:
**
**   - the records, their start values and their clean-up;
**   - attribute access: a status' name, an object's status list, the
**     statuses of a name, the latest status' name, an object's release date;
**   - status effectivities: reading them, turning the line's dates or units
**     into a range, writing new or extended effectivities, and resetting the
**     four effectivity attributes that an older status holds itself;
**   - writing a status' details, and the platform's effectivity mode;
**   - creating a status, writing status lists onto objects and taking them
**     off, deleting statuses.
**
** State: the attribute and class ids of each operation, the effectivity
** mode and the two stored effectivity records live for the whole run, each
** written only by its own operations (qor_upl_status_functions*.cpp). No
** operation here records anything in the output row; the effectivity writer
** and the unit reader record errors for the data line as told below, the
** others leave that to their callers and answer the platform's status.
**
** The release entry, the walk by class, UPDATE STATUS on an object that has
** statuses, the legacy un-release and the status columns build on this
** layer and are declared beside it, at the end of this header
** (qor_upl/status/). Their run state (the last status LAST handled, the BY
** NAME list, the relation caches, the kept relation list, the walk's path,
** the last release date given) lives for the run, each written only by its
** own operations.
*/
#ifndef QOR_UPL_STATUS_FUNCTIONS_H
#define QOR_UPL_STATUS_FUNCTIONS_H

#include "velmora/types.h"
#include "velmora/wsom.h"

/* Class and attribute names that the engine addresses. */
#define QOR_STATUS_CLASS_REL_STATUS "ReleaseStatus"
#define QOR_CLASS_WORKSPACEOBJECT "WorkspaceObject"
#define QOR_STATUS_RS_ATTR_NAME "name"
#define QOR_STATUS_RS_ATTR_RELEASEDATE "date_released"
#define QOR_STATUS_RS_ATTR_AUTHORIZE "authorization"
#define QOR_STATUS_RS_ATTR_SN_START "start_serial_number"
#define QOR_STATUS_RS_ATTR_SN_END "end_serial_number"
#define QOR_STATUS_RS_ATTR_START_DATE "start_date"
#define QOR_STATUS_RS_ATTR_END_DATE "end_date"
#define QOR_STATUS_WSO_ATTR_STATUS_LIST "release_status_list"
#define QOR_STATUS_WSO_ATTR_RELEASEDATE "date_released"

/* A unit column whose text is not a whole number from 0 up (the program's
** own code; the line gets an error naming the text). */
#define QOR_STATUS_unit_text_invalid 10031
/* A status column's value longer than a status name may be (the program's
** own code; the line gets an error naming the value). */
#define QOR_STATUS_name_too_long 10033
/* An end date, end unit or end item given where no effectivity is made
** (the program's own code; the line gets an error naming the columns). */
#define QOR_STATUS_eff_end_without_start 10034

/* How a v7 effectivity is written to a status: added to those it carries,
** or replacing them (EFFECTIVITY UPDATE OPTION "ADD" or "REPLACE"). */
typedef enum QOR_STATUS_eff_update_option_e {
  QOR_STATUS_EFF_UPDATE_ADD = 0,
  QOR_STATUS_EFF_UPDATE_REPLACE = 1
} QOR_STATUS_eff_update_option_t;

/* The details of one release request. Owned texts are platform-allocated
** and belong to the record; pszEffID points into the current data line. A
** date is taken as set when its day is not 0; a unit of -1 means none. */
typedef struct QOR_STATUS_details_s {
  char *Name;         /* owned: the status name */
  int UnitStart;      /* first unit, -1 none */
  int UnitEnd;        /* last unit, -1 none */
  tag_t AuditFileTag; /* written to "authorization" */
  date_t EffStartDate;
  char *EffStartDateStr; /* owned: the column's text when not empty */
  date_t EffEndDate;
  char *EffEndDateStr; /* owned */
  date_t ReleaseDate;
  char *ReleaseDateStr; /* owned; nothing fills it */
  int NoOfRanges;       /* ranges read back; trace only */
  int wrtRangeType;     /* EFFECTIVITY_range_none, _units or _date */
  /* Set-flags: 1 makes the details writer write the matching attribute. */
  int iSetName;
  int iSetReleaseDate;
  int iSetUnitStart;
  int iSetUnitEnd;
  int iSetAuditFile;
  int iSetEffStartDate;
  int iSetEffEndDate;
  int iSetAll; /* every attribute, set by status creation */
  int iSetEndItem;
  tag_t EffEndItemTag;
  int iEffCount;    /* the effectivities the status carries ... */
  tag_t *ptEffTags; /* ... platform-allocated, freed by the clean-up */
  QOR_STATUS_eff_update_option_t euoEffUpdateOption;
  const char *pszEffID; /* not owned: the line's EffID text */
  /* The value list of the platform's effectivity calls. */
  int iNoOfValues; /* 1 or 2 */
  int aiUnits[2];
  date_t adDates[2];
  WSOM_open_ended_status_t woesOEStatus;
} QOR_STATUS_details_t;

/* The update record of the run. Texts that are not owned point at the
** run's option values. */
typedef struct QOR_STATUS_update_data_s {
  tag_t tNewStatus;          /* the status just created */
  tag_t *ptStatusList;       /* the released object's statuses, oldest first */
  tag_t *ptParentStatusList; /* the parent statuses (USE PARENT STATUS) */
  int iStatusCount;
  int iParentStatusCount;
  const char *pszNewStatusName;  /* the status name of the current release */
  const char *pszOldStatusName;  /* UPDATE STATUS NAME */
  const char *pszObjectTypeList; /* RELEASE OBJECTS FILTER */
  const char *pszItemRelationTypeList;
  char *pszRevRelationTypeList; /* REV RELEASE RELATIONS, or a text kept for the run */
  const char *pszDatasetRelationTypeList;
  const char *pszUpdateStatusOption; /* UPDATE STATUS */
  int iCreateStatus;
  int iUseParentStatus;
  int iClearStatus;
  int iKeepLastStatus;
  int iUpdateItems;     /* the switches below are the hand-off's; */
  int iUpdateItemsRels; /* the engine reads iUpdateDatasetsRefs only */
  int iUpdateRevs;
  int iUpdateRevRels;
  int iUpdateDatasets;
  int iUpdateDatasetsRefs; /* RELEASE NAMED REFERENCES */
  int iUpdateDatasetsRels;
  int iUpdateForms;
  char *pszActionMessage; /* owned: what the release did */
  QOR_STATUS_details_t *psdDetails;
} QOR_STATUS_update_data_t;

/* The system's null date: every field 0. */
extern const date_t null_date;

/* The line's release status name and based-on status name (at most 32
** characters each): the items code sets them for every line from the
** Status column and the status options; the status columns read them. */
#define QOR_UPL_RELEASE_STATUS_SIZE 33
extern char gszReleaseStatus[QOR_UPL_RELEASE_STATUS_SIZE];
extern char gszBOReleaseStatus[QOR_UPL_RELEASE_STATUS_SIZE];

/* ---------- records ---------- */

/* Start values: no texts, units -1, null dates, flags 0, REPLACE. */
void QOR_STATUS_init_details(QOR_STATUS_details_t *psDetails);
/* Frees the owned texts and the effectivity list; units become 0, dates
** null; the set-flags and the range members stay. */
void QOR_STATUS_clear_details(QOR_STATUS_details_t *psDetails);
/* Zero-fills the record; 0. */
int QOR_STATUS_init_update_data(QOR_STATUS_update_data_t *pudData);

/* ---------- attribute access ---------- */

/* A status' name (the caller frees it), or null when none was read. */
int QOR_STATUS_ask_status_name(tag_t tStatusObject, char **ppszName);
/* An object's statuses in list order (the caller frees the array). */
int QOR_STATUS_get_object_status(tag_t tObject, int *piStatusCount, tag_t **pptStatusList);
/* The object's statuses whose names match the wanted name: exactly, or,
** with "*", containing the text before the first "*" anywhere. A null
** wanted name matches nothing. */
int QOR_STATUS_get_object_status_by_name(tag_t tObject, const char *pszStatusName,
                                         int *piStatusCount, tag_t **pptStatusList);
/* 1 when the latest status of the record's list has exactly that name. */
int QOR_STATUS_check_last_status_name(QOR_STATUS_update_data_t *pudData, const char *pszName);
/* Writes the object's release date, or clears it for the text "CLEAR", in
** one lock and save; a failed write is not saved and is the result. */
int QOR_STATUS_set_object_release_date(tag_t tObject, date_t dReleaseDate,
                                       const char *pszReleaseDate);
/* The access hook of a status-list write; changes nothing, 0. */
int QOR_STATUS_clear_access(int iCount, const tag_t *ptTargets);

/* ---------- effectivities ---------- */

/* Reads the status' effectivities into iEffCount and ptEffTags. */
int QOR_STATUS_EFF_get_effectivities(tag_t tStatusTag, QOR_STATUS_details_t *psDetails);
/* Lays the line's dates (first) or units out as the value list. */
void QOR_STATUS_EFF_get_field_ranges(QOR_STATUS_details_t *psDetails);
/* Resets the status' four own effectivity attributes to none. */
int QOR_STATUS_EFF_clear_pre_v7_data(tag_t tStatusTag);
/* Reads a unit column's text into the unit and its set-flag: blank text
** sets nothing; a whole number from 0 up sets both; any other text is an
** error of the line (QOR_STATUS_unit_text_invalid) and sets nothing. */
int QOR_STATUS_EFF_read_unit(const char *pszText, const char *pszColumn, int *piUnit, int *piSet);
/* Writes the record's effectivity to the status (loaded for modify): under
** an effectivity ID as a new shared effectivity, else by extending the last
** one the record lists, else as a new one from the dates or units; with
** none of them, an end date, end unit or end item the record holds is an
** error of the line (QOR_STATUS_eff_end_without_start). */
int QOR_STATUS_EFF_create_effectivity(tag_t tStatusTag, QOR_STATUS_details_t *psDetails);
int QOR_STATUS_EFF_create_new_eff(tag_t *ptEffTag, QOR_STATUS_details_t *psDetails);
int QOR_STATUS_EFF_append_eff_to_status(tag_t tStatus, tag_t tEffTag);
int QOR_STATUS_EFF_set_eff_range(tag_t tStatusTag, QOR_STATUS_details_t *psDetails, tag_t tEffTag,
                                 logical iAppend);
int QOR_STATUS_EFF_update_effectivity(tag_t tStatusTag, QOR_STATUS_details_t *psDetails, int iIndex,
                                      logical iAppend);

/* ---------- writing a status' details ---------- */

/* Writes the flagged details into the status, saves it and releases it;
** lLock locks it first (an existing status). */
int QOR_STATUS_set_status_details(tag_t tStatusTag, QOR_STATUS_details_t *psDetails, logical lLock);
/* True in the platform's v7 effectivity mode (asked once per run). */
logical QOR_STATUS_v7_effectivity_is_set(void);
/* Whether statuses are written in the v7 form, effectivity objects: the
** platform's v7 mode, unless the environment variable
** QOR_UPLOAD_SAVE_PRE_V7_EFF asks for the older form, the four effectivity
** attributes of the status itself. */
bool QOR_STATUS_writes_v7_effectivity(void);

/* ---------- status creation and status lists ---------- */

/* A new status with every detail of the record written. */
int QOR_STATUS_create_status(QOR_STATUS_details_t *psDetails, tag_t *ptStatusTag);
/* Gives the object a new status (or the parent statuses) and writes its
** list and release date. */
int QOR_STATUS_create_status_on_object(tag_t tObject, QOR_STATUS_update_data_t *pudData);
/* Writes exactly the list and the release date onto the object. */
int QOR_STATUS_attach_status_list_to_object(tag_t tObject, int iStatusCount,
                                            const tag_t *ptStatusList, date_t sdRelDate);
/* Removes the first entries of the object's status list. */
int QOR_STATUS_dettach_status_list_from_object(tag_t tObject, int iStatusCount);
/* Deletes the statuses; a refused deletion is no error; 0. The platform
** refuses the whole list while another object lists one of them. */
int QOR_STATUS_delete_status_list(int iStatusCount, const tag_t *ptStatusList);

/* ---------- UPDATE STATUS on an object that has statuses ---------- */

/* Applies UPDATE STATUS ("OFF", "ADD", "ADD UNIQUE", "REPLACE ALL", "LAST",
** "UNRELEASE", "BY NAME"; any other text does nothing) to an object whose
** statuses the record's list holds, and sets the action message once per
** release. REPLACE ALL writes the new list in one save before the old
** statuses are deleted, so a failure leaves the object's statuses as they
** were. A rewrite that failed is not remembered as done: the next line
** tries it again. */
int QOR_STATUS_update_status_on_object(tag_t tObject, QOR_STATUS_update_data_t *pudData);
/* Takes the object's statuses off (all, or all but the latest with UNRELEASE
** KEEP LAST), deletes those that no other object lists, and clears the
** release date when none is kept. The removal's failure deletes nothing. */
int QOR_STATUS_unrelease_object(tag_t tObject, QOR_STATUS_update_data_t *pudData);

/* ---------- the release entry and the walk by class ---------- */

/* Deeper than this the walk does not go: the release of such an object
** fails with QOR_STATUS_walk_too_deep (the program's own code). An object
** already on the path from the entry's first object is not walked again,
** so a folder holding itself ends at once. */
#define QOR_STATUS_MAX_WALK_DEPTH 64
#define QOR_STATUS_walk_too_deep 10032

/* Releases the object and, by its class, the objects below it: an item's
** revisions, BOM views and related objects, a revision's BOM view
** revisions and related objects, an operation revision's root activity, a
** dataset's form references and related objects, a folder's contents. The
** record's status list and parent statuses are empty on entry and on
** return. The result is the object's own failure, else that of the last
** step below it. */
int QOR_STATUS_update_object_status(tag_t tObject, QOR_STATUS_update_data_t *pudData);
/* Releases the object alone: its statuses are read into the record, the
** release objects filter is asked, then UPDATE STATUS or status creation. */
int QOR_STATUS_set_object_status(tag_t tObject, QOR_STATUS_update_data_t *pudData);
int QOR_STATUS_update_item_status(tag_t tObject, QOR_STATUS_update_data_t *pudData);
int QOR_STATUS_update_rev_status(tag_t tObject, QOR_STATUS_update_data_t *pudData);
int QOR_STATUS_update_meoperation_rev_status(tag_t tObject, QOR_STATUS_update_data_t *pudData);
int QOR_STATUS_update_dataset_status(tag_t tObject, QOR_STATUS_update_data_t *pudData);
int QOR_STATUS_update_folder_status(tag_t tObject, QOR_STATUS_update_data_t *pudData);
/* Each object through the entry, in order; with lFromRelations, items and
** revisions are skipped. The last entry's result, 0 for none. */
int QOR_STATUS_update_obj_list_status(QOR_STATUS_update_data_t *pudData, int iObjectCount,
                                      const tag_t *ptObjects, logical lFromRelations);
/* Appends to the caller's array the object's secondary objects over the
** relation types of the comma list ("All"/"ALL": any type; the walk's
** keywords are skipped); 0. */
int QOR_STATUS_get_relations(tag_t tObject, const char *pszRelationList, int *piObjectCount,
                             tag_t **pptObjects);

/* ---------- the legacy un-release ---------- */

/* Keeps the RELEASE RELATIONS list (a non-empty text replaces the kept one)
** and resolves its relation types; the kept copy, or null. */
const char *QOR_STATUS_revision_relations(const char *pszRelationList);
/* With a text: stores and resolves it. With null: the number of names and
** the type at the index (NULLTAG past the end or for an unknown name). */
void QOR_STATUS_revision_relations_find(const char *pszRelationList, int iIndex, int *piCount,
                                        tag_t *ptRelType);
/* The next relation type of the kept list: 1, or 0 at the end (the next
** call starts again at the first). */
int QOR_STATUS_get_next_relation(tag_t *ptRelType);
/* Mode 0 keeps the object's statuses; any other mode deletes those kept
** that the object no longer lists and no other object lists. */
int QOR_STATUS_delete_status_objects(tag_t tObject, int iMode);
/* Takes the object's statuses off but the latest iKeepLast, and clears its
** release date; an object without statuses is left alone. */
int QOR_STATUS_clear_status(tag_t tObject, int iKeepLast);
/* The un-release of a revision (its related objects over the kept relation
** types, their form references with UNRELEASE NAMED REFERENCES, its BOM
** view revisions) and of an item (its master forms) or any other object.
** The first failure is the result. */
int QOR_STATUS_clear_status_from_rev(tag_t tRev, int iKeepLast);
int QOR_STATUS_clear_status_from_item(tag_t tItem, int iKeepLast);

/* ---------- status columns of items, revisions and objects ---------- */

/* The line's status for an item, a revision or any object, with the
** ReleaseDate column or the current time: "UNRELEASE" un-releases. 0 done,
** -1 when the options ask for nothing, else the failure (recorded for the
** line by the item and revision forms, by the caller otherwise). The
** object form has no "nothing asked" result: 0 done or nothing to do,
** any other result (-1 too) a failure. */
/* True when the line's Status cell is longer than a status name may be;
** that is then an error of the line, recorded once however often asked. */
bool QOR_STATUS_line_status_too_long(void);
int set_item_status(tag_t tItem, int iBasedOnFlag);
/* Whether the item form acts on the status name rather than answering -1:
** "UNRELEASE" with UNRELEASE ITEMS on, any other name with RELEASE ITEM or
** RELEASE BASED ON ITEM on. */
bool QOR_STATUS_item_form_takes(const char *pszStatus);
int set_rev_status(tag_t tRev, int iBasedOnFlag);
int set_object_status_by_field(tag_t tObject, int iStatusField);

/* The engine's state for the run back to its start: the last status LAST
** handled, the BY NAME list, the relation caches, the kept relation list,
** the rule of increasing release dates and the store's effectivity mode
** (a new run in one process: the program's start-up calls it). */
void QOR_STATUS_reset_run_state(void);

#endif
