/*
** Object details: what every mode does to a platform object it has found or
** created. This header owns the lock, refresh and save operations (also for
** objects owned by another site), the owning-site operations, the access
** decision, the system-data record, the unit of measure, owner, group, last
** modifier and owning site from the line or the defaults, the date columns,
** check-in and check-out, the BOM views of an updated item or revision and
** the hand-off of status requests to the release engine. The sources are
** qor_upl_set_details.cpp (lock, save, sites, access) and its companions in
** set_details/: qor_upl_set_details_owner.cpp, _dates.cpp, _sys_data.cpp,
** _cico.cpp and _bom.cpp; the status hand-off (qor_upl_set_details_status.cpp)
** stands in status/, beside the release walk that it calls and that calls
** it back.
**
** Lock protocol: a caller locks an object before it changes it
** (QOR_UPL_refresh_this, with a site tag it set to NULLTAG), saves it
** (QOR_UPL_save_this, with the site the lock gave back) and unlocks it itself;
** the saves never unlock, and a failed save leaves the object locked. Hold
** the lock in a QOR_lock_scope_t (qor_lib_lock_scope.h) so that every way
** out of the caller releases it, throws away an unsaved change and puts a
** blanked site back:
**
**     QOR_lock_scope_t lock(tObject);
**     int iStatus = QOR_UPL_lock_in_scope(&lock);
**     if (iStatus != 0) return iStatus;
**     ...change the object...
**     return QOR_UPL_save_in_scope(&lock);
**
** Results: every operation answers an integer status, 0 for success; a
** failure is already recorded for the current data line when the
** operation returns (except the failures documented as traced only). The
** setters of owner, group, last modifier, owning site and dates answer
** above 0 for a recorded failure, 0 for done and -1 for nothing to do.
**
** State written here: the remembered owning site of QOR_UPL_get_or_set_site,
** the remembered lookups of users, groups and sites, the per-line date
** memories, the unit of measure last set and giOwnerSet; all process-wide,
** written by these operations only.
*/
#ifndef QOR_UPL_SET_DETAILS_H
#define QOR_UPL_SET_DETAILS_H

#include "qor_lib_lock_scope.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_sys_data.h"
#include "velmora/types.h"

/* Status codes of the program's own. */
#define QOR_UPL_GROUP_NOT_FOUND 10005
#define QOR_UPL_USER_NOT_FOUND 10011
#define QOR_UPL_SITE_NOT_FOUND 10017
#define QOR_UPL_UOM_NOT_FOUND 45001

/* Converted date texts hold at most 31 characters. */
#define QOR_UPL_DATE_TEXT_SIZE 32

/* ---- lock, refresh and save ---- */

/* Locks (lLock TRUE) or unlocks an object. NULLTAG: an error of the line
** and -1. */
int QOR_UPL_refresh(tag_t tObject, logical lLock);
/* The lock of forms and datasets: with UPDATE REMOTE OBJECTS on, a remote
** object's site comes back in *ptSite and the object is made local until
** the save that is handed the site puts it back. */
int QOR_UPL_refresh_object(tag_t tObject, logical lLock, tag_t *ptSite);
/* Forms and datasets through QOR_UPL_refresh_object, any other object
** through QOR_UPL_refresh; the result is also left in giLastRetCode. */
int QOR_UPL_refresh_this(tag_t tObject, logical lLock, tag_t *ptSite);
/* The general save. */
int QOR_UPL_save(tag_t tObject);
/* The save of the objects the general-property update (forms) and the pom
** mode change; puts tSite back when it is not NULLTAG. The count of failed
** steps, 0 to 2. */
int QOR_UPL_save_object(tag_t tObject, tag_t tSite);
/* The save of forms; puts tSite back. The count of failed steps, 0 to 2. */
int QOR_UPL_save_form(tag_t tObject, tag_t tSite);
/* The save of datasets, in place; puts tSite back. A failed save switches
** SET BYPASS to 3 and applies the bypass again. */
int QOR_UPL_save_dataset(tag_t tObject, tag_t tSite);
/* Datasets, forms and other objects by their save; the result is also left
** in giLastRetCode. */
int QOR_UPL_save_this(tag_t tObject, tag_t tSite);

/* The lock of a caller's lock scope: QOR_UPL_refresh_this on the scope's
** object; the scope then holds the lock (when it was taken) and the site
** taken off, which go back at the end of the scope. */
int QOR_UPL_lock_in_scope(QOR_lock_scope_t *pLock);
/* QOR_UPL_save_this with the scope's site, which the save puts back: the
** scope keeps only the lock. */
int QOR_UPL_save_in_scope(QOR_lock_scope_t *pLock);

/* ---- owning sites ---- */

/* Sets the object's owning site at once (no lock, no save); NULLTAG makes
** it local. */
int set_owning_site_on_object(tag_t tObject, tag_t tSite);
/* With UPDATE REMOTE OBJECTS on: lGet non-zero remembers the object and its
** site and makes it local; lGet 0 puts the remembered site back onto
** tObject, or onto the remembered object for NULLTAG. Always 0. */
int QOR_UPL_get_or_set_site(tag_t tObject, int lGet);
/* Copies a remote source's owning site onto the object. Always 0. */
int set_site_by_object(tag_t tSourceObject, tag_t tObject);

/* ---- access ---- */

/* Whether a described object may be updated: 0 yes, 1 not a workspace
** object, 2 an item or revision refused (lIgnoreItemRevs), 3 no write
** access (errors recorded). */
int QOR_UPL_check_object(QOR_UPL_object_data_t *podData, int lIgnoreItemRevs);

/* Sets a string property (a null value as ""); the platform's status. It
** neither locks, saves nor records: the caller locks before and saves after. */
int set_object_property(tag_t tObject, const char *pszProp, const char *pszValue);

/* ---- system-data record, unit of measure ---- */

/* Every column 0, StatusFld -1, iFieldsSet 0. */
void init_object_system_data(QOR_UPL_sys_data_t *psdSysData);
/* Gives the item the unit of measure of the Uom column and saves it: 0,
** 45001 when no unit has that symbol, else the save's status. */
int set_uom(tag_t tItem);

/* ---- owner, group, last modifier, owning site ---- */

/* 1 when the last set_owner call changed the ownership. */
extern int giOwnerSet;

int set_owner_on_object(tag_t *ptObject, tag_t tOwner, tag_t tGroup);
/* Gives the object the source's owning user and group. */
int set_owner_by_object(tag_t tSourceObject, tag_t tObject);
/* Owner and group from the columns (0: no column) or DEFAULT OWNER and
** DEFAULT GROUP: 0 (changed, or nothing to do), 10011, 10005 or the
** platform's status. */
int set_owner(tag_t *ptObject, int iOwnerPos, int iGroupPos);
/* Looks up, before a new object is made, the owner and group that
** set_owner would give it: 0 when each named one is held (or none is
** named), else 10011, 10005 or the platform's status, with the line's
** error naming the value. */
int QOR_UPL_check_owner_names(int iOwnerPos, int iGroupPos);
/* Last modifier from the column: -1, 0, 515001 (no bypass), 10011 or the
** platform's status. */
int set_last_mod_user(tag_t *ptObject, int iModByPos);
/* Owning site from the OwningSite column or DEFAULT OWNING SITE ("LOCAL"
** makes the object local): -1, 0, 10017 or the platform's status. */
int set_owning_site(tag_t *ptObject);

/* ---- dates ---- */

/* Parses a date text in DATE FORMAT into *pdDate and writes it back in VX
** DATE FORMAT into szNewDate: 0 or the failing status (error recorded). */
int QOR_UPL_reformat_date_string(const char *pszOldDateStr, char szNewDate[QOR_UPL_DATE_TEXT_SIZE],
                                 date_t *pdDate);
/* Reads the column's date of the current line: 0 with a date, or with day
** 0 for an empty value; else the conversion's status. */
int read_date_field(int iPos, date_t *pdDate);
/* A date text turned into VX DATE FORMAT, in a new platform-allocated text
** (the caller's); 0 without output for an empty text; -1 on failure. */
int QOR_UPL_format_date_field(const char *pszDate, char **ppszNewDate);
/* Creation and modification dates from the column, read once per line:
** -1 for an empty cell, 0, (modification: 515001 without bypass) or the
** platform's status; a cell that is no date fails every object that asks
** for it with a positive status. */
int set_create_date(tag_t *ptObject, int iPos);
int set_mod_date(tag_t *ptObject, int iPos);

/* ---- check-in and check-out (qor_upl_set_details_cico.cpp) ---- */

/* Modes of UPDATE CICO, from its text compared exactly. */
#define QOR_UPL_CICO_CHECK_IN 0
#define QOR_UPL_CICO_CHECK_OUT 1
#define QOR_UPL_CICO_CANCEL 2
#define QOR_UPL_CICO_OFF 3
#define QOR_UPL_CICO_OTHER 4

/* The check-in and check-out options, copied from CREATE CICO and UPDATE
** CICO at the first QOR_UPL_CICO_set_details call of the run. */
typedef struct QOR_UPL_CICO_options_s {
  int iCICOMode;   /* QOR_UPL_CICO_CHECK_IN ... QOR_UPL_CICO_OTHER */
  int iCreateCICO; /* CREATE CICO */
  int iUpdateCICO; /* the switch of UPDATE CICO */
} QOR_UPL_CICO_options_t;

extern QOR_UPL_CICO_options_t gcoCICOOptions;

/* Applies the run's check-in and check-out policy to the object: the
** status of the check-out, check-in or cancel it made (its failure
** recorded for the line), or 0 when it made none. */
int QOR_UPL_CICO_set_details(tag_t tObject);
/* Fills gcoCICOOptions from the options. */
void QOR_UPL_CICO_init_options(void);
/* Empties gcoCICOOptions so that the next QOR_UPL_CICO_set_details reads
** the options again (a new run in the same process). */
void QOR_UPL_CICO_reset(void);
/* Whether the update switch of the object's class is on; a null class
** name gives false. */
logical QOR_UPL_CICO_ask_object_update_status(tag_t tObject, const char *pszClass);
/* Whether the object is checked out; the reservation goes to the trace. */
logical QOR_UPL_CICO_get_details(tag_t tObject);
/* One reservation call each, its failure recorded for the line: the status. */
int QOR_UPL_CICO_set_checkout(tag_t tObject);
int QOR_UPL_CICO_set_checkin(tag_t tObject);
int QOR_UPL_CICO_set_cancel_checkout(tag_t tObject);

/* ---- BOM views of an item or revision (qor_upl_set_details_bom.cpp) ---- */

/* Gives every BOM view of an item, or every BOM view revision of a
** revision, the line's last modifier, dates, check-in or check-out, owner
** and group, "BV" or "BVR" colon columns and owning site, each view locked,
** saved and unlocked on its own; with VERBOSE OUTPUT on each view gets its
** own row. 0 when nothing failed, else the number of failed steps over all
** views: a view without write access (always reported) or that cannot be
** locked counts once, as does a listing that failed. */
int set_bom_data(tag_t *ptObject);

/* ---- release-status hand-off (status/qor_upl_set_details_status.cpp) ---- */

/* What the release engine did for the line's last status request, for the
** result row; "" when that request did nothing. Platform-allocated. */
extern char *gpszReleaseStatusMsg;

/* The release engine: gives the object (and the objects below it) the
** status named by the record's pszNewStatusName with the details of its
** psdDetails, as the record's options say, keeping its status lists in the
** record between calls; may leave a new text naming what it did in
** pszActionMessage, which the caller takes. 0 or the failing status, its
** errors recorded. */
typedef int (*QOR_UPL_release_engine_fn)(tag_t tObject, QOR_STATUS_update_data_t *pudData);
/* The engine set_object_status hands requests to; while null, no request
** is carried out. */
extern QOR_UPL_release_engine_fn gfnReleaseStatusEngine;

/* Hands one status request to the engine when the run's status options
** and the line leave something to do: 0 when nothing was done, else the
** engine's result. With UPDATE STATUS "OFF" and CREATE STATUS off no
** request of the run reaches the engine; a date or unit of the line that
** could not be read (recorded) leaves the object alone and is the result. */
int set_object_status(tag_t tObject, const char *pszStatusName, date_t dReleaseDate);
/* Fills a fresh details record from the line's effectivity columns (dates,
** units, end item, effectivity id), the presence of the Status and
** ReleaseDate columns and EFFECTIVITY UPDATE OPTION. 0, or the status of
** the first value that could not be read or looked up (recorded); an end
** item that is not there is recorded and leaves 0. The caller clears the
** record (QOR_STATUS_clear_details); pszEffID points into the line. */
int get_status_details(QOR_STATUS_details_t *psDetails);
/* Zero-fills the update record and copies the run's status options into
** it; its texts are the options' own, but for a composed revision relation
** list, which is kept until QOR_UPL_status_reset. */
void get_status_options(QOR_STATUS_update_data_t *pudData);
/* Back to the start of a run: the update record, the request counter, the
** previous object, the first request and the status message. */
void QOR_UPL_status_reset(void);

#endif
