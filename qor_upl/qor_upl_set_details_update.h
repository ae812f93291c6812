/*
** Object details: the update of a found or created object from the data
** line; its sources are in set_details/. This header owns the mandatory
** and key columns of a new object's create inputs
** (qor_upl_set_details_create_props.cpp), the system data of
** an object and the object update sequence (qor_upl_set_details_update.cpp),
** the attachments of items and revisions (qor_upl_set_details_attach.cpp)
** and the master-form attributes (qor_upl_set_details_master_forms.cpp).
**
** Every operation keeps its own status, starting at 0: a status that an
** earlier call left in giLastRetCode never decides what these operations
** do or answer. Locks they take are released on every way out, and an
** object leaves the system-data step in the lock state it had on entry.
**
** State written here: giNewItem and giNewRev are the items mode's (set
** when it creates the line's item or revision, read here); the attachment
** records' update records (gattItemAttData, gattRevAttData) are filled by
** the items mode before each call, and their count of fields set grows
** across objects and lines.
*/
#ifndef QOR_UPL_SET_DETAILS_UPDATE_H
#define QOR_UPL_SET_DETAILS_UPDATE_H

#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_sys_data.h"
#include "velmora/types.h"

/* 1 while the line's item (revision) was created on this line. */
extern int giNewItem;
extern int giNewRev;

/* ---- create inputs of new objects ---- */

/* Writes every mandatory (MAND or KEY) colon column that applies to the
** object into its create input: by the type code (when not empty), the
** type name, the class name, or "(Class)" for that class and those below
** it (KEY columns included). Blank cells never reach a create input. The number of columns that
*failed. */
int QOR_UPL_process_new_obj_mand_properties(const char *pszObjTypeCode, const char *pszClassName,
                                            const char *pszTypeName, tag_t tCreateInput,
                                            tag_t tParent);

/* ---- system data and the update sequence ---- */

/* Name, description, creation and modification dates, last modifier,
** owner and group from the record's columns (or the defaults), saved once,
** then the status column. *piFieldsSet grows by the fields set. 0 when
** there is nothing to do; the status of a failed lock (with nothing set)
** or save; else the number of steps that failed. */
int set_object_system_data(tag_t tObject, QOR_UPL_sys_data_t *psdSysData, int *piFieldsSet);

/* Lock (when the record asks), general properties, system data, owner by
** parent, check-in state, saves between the steps, the site the lock took
** off put back once, owning site, release. The status of a failed lock,
** else the number of failed steps. An object the caller locks and saves
** gets no owning site here: the caller gives it after its own saves. */
int QOR_UPL_update_object_data(QOR_UPL_obj_prop_info_t *popiObjPropInfo);
/* The sequence for the line's item and revision, which the caller locks
** and saves, and gives its owning site last. */
int set_item_attributes(tag_t tItem);
int set_rev_attributes(tag_t tRev);

/* ---- attachments ---- */

/* Runs the record's update on every writable object attached to its parent
** over the configured relation types, or over all. The first failure (of
** an update, or an object refused for access), else 0. */
int QOR_UPL_update_attachments(QOR_UPL_att_data_t *pattData);

/* ---- master forms ---- */

/* The IM:/IMD: (RM:/RMD:) columns onto the first master form of the item
** (revision): -1 without such columns or without a master form; the status
** of a failed lock, save or release; else the number of bad columns. */
int set_item_master_attributes(tag_t *ptItem);
int set_rev_master_attributes(tag_t *ptRev);
int set_master_attributes(tag_t *ptObject, QOR_UPL_master_attr_field_t *pTable, int iCount);

#endif
