/*
** Details of a manufacturing object: what a line gives a process,
** operation, work area, one of their revisions or an activity that a
** getter found or created, by the object's class: an object of a class
** below one of the manufacturing classes gets what that class gets, and
** the colon columns named by that class take it too.
**
** The caller holds the object locked; the objects that belong to it
** (master forms, BOM views or view revisions, the line's root activity)
** are locked, saved and given back here, each within its own step. A save
** follows only when the owner step succeeded. Every failure is counted
** once; no failure stops the later steps.
*/
#include <cstdio>
#include <cstring>

#include "mfg/upload_mfg_engine.h"
#include "qor_lib_lock_scope.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "upload_mfg_internal.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

/* Which belongings of an object are listed. */
typedef enum mfg_listing_e { MFG_NONE, MFG_OF_ITEM, MFG_OF_REV } mfg_listing_t;

/* What a class gets. */
typedef struct mfg_details_s {
  const char *pszClass;
  mfg_listing_t eAttachments; /* master forms */
  mfg_listing_t eBomObjects;  /* BOM views (item) or view revisions (revision) */
  int iRootActivity;          /* the line's operation revision's root activity */
  int *piDescPos;             /* the description column; null: none */
  int *piNamePos;             /* the name column; null: none */
  int iTime;                  /* the ActTime column */
  const char *pszColonCode;   /* the colon code of its property columns; null: none */
} mfg_details_t;

static const mfg_details_t saMfgDetails[] = {
    {"MEProcess", MFG_OF_ITEM, MFG_OF_ITEM, 0, &mfg_pos.ProcDesc, &mfg_pos.ProcName, 0, "MEPR"},
    {"MEProcessRevision", MFG_OF_REV, MFG_OF_REV, 0, nullptr, nullptr, 0, "MEPRREV"},
    {"MEOP", MFG_OF_ITEM, MFG_OF_ITEM, 0, &mfg_pos.OpDesc, &mfg_pos.OpName, 0, "MEOP"},
    {"MEOPRevision", MFG_OF_REV, MFG_OF_REV, 1, nullptr, nullptr, 0, "MEOPREV"},
    {"MEWorkarea", MFG_NONE, MFG_NONE, 0, &mfg_pos.WorkDesc, &mfg_pos.WorkName, 0, nullptr},
    {"MEActivity", MFG_NONE, MFG_NONE, 0, &mfg_pos.ActDesc, nullptr, 1, "ACT"},
};

/* Any other class: only the owner of the object itself. */
static const mfg_details_t skOtherClass = {"", MFG_NONE, MFG_NONE, 0, nullptr, nullptr, 0, nullptr};

/* The row of the object's class, asked from the platform: the row of that
** class, else of the class it is below (the classes of the table are
** below none of each other, so one row at most fits). */
static const mfg_details_t *details_of(tag_t tObject) {
  tag_t tClass = NULLTAG;
  char *pszClass = nullptr;
  const mfg_details_t *pDetails = &skOtherClass;
  if (QOR_CALL(POM_class_of_instance(tObject, &tClass)) == 0 &&
                                     QOR_CALL(POM_name_of_class(tClass, &pszClass)) == 0 &&
                                                                pszClass != nullptr) {
    for (const mfg_details_t &row : saMfgDetails) {
      if (std::strcmp(row.pszClass, pszClass) == 0) pDetails = &row;
    }
    for (const mfg_details_t &row : saMfgDetails) {
      if (pDetails == &skOtherClass && QOR_UPL_is_descended_from_class(pszClass, row.pszClass))
        pDetails = &row;
    }
  }
  QOR_TRACE("Class of object: [%s]\n", pszClass != nullptr ? pszClass : "NULL");
  MEM_free(pszClass);
  return pDetails;
}

/* Whether the owner step's result is an owner or group that is not found:
** the owner step has recorded that for the line, it counts no failure of
** the object and the object is not saved. */
static bool owner_unknown(int iOwner) {
  return iOwner < 0 || iOwner == QOR_UPL_USER_NOT_FOUND || iOwner == QOR_UPL_GROUP_NOT_FOUND;
}

/* Gives a belonging object the default owner: lock, owner, save, unlock.
** One failure when the owner or the save fails. */
static int own_locked_belonging(tag_t tObject, int iDescribe, const char *pszSaveFailed) {
  QOR_lock_scope_t lock(tObject);
  if (QOR_CALL(AOM_refresh(tObject, TRUE)) == 0) lock.lLocked = TRUE;
  if (iDescribe) describe_obj(&tObject);
  int iOwner = set_owner(&tObject, 0, 0);
  if (owner_unknown(iOwner)) return 0;
  if (iOwner != 0) return 1;
  int iStatus = QOR_CALL(AOM_save(tObject));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, pszSaveFailed, __FILE__, __LINE__);
    return 1;
  }
  return 0;
}

/* The same, and the belonging is not kept in memory afterwards: a long
** file does not hold every form and view it passed. */
static int own_belonging(tag_t tObject, int iDescribe, const char *pszSaveFailed) {
  int iFailures = own_locked_belonging(tObject, iDescribe, pszSaveFailed);
  QOR_UPL_unload_object(tObject);
  return iFailures;
}

/* Step 1: the master forms among the attachments. */
static int own_master_forms(tag_t tObject, mfg_listing_t eListing) {
  if (eListing == MFG_NONE) {
    QOR_TRACE(
        "NOT Found MEOP, MEProcess, MEOPRevision or MEPocessRevision to check attachments "
        "of!!\n");
    return 0;
  }
  int iCount = 0, iFailures = 0;
  ITEM_attachment_t *paAttachments = nullptr;
  if (eListing == MFG_OF_ITEM) {
    QOR_CALL(ITEM_list_all_attachments(tObject, &iCount, &paAttachments));
  } else {
    QOR_CALL(ITEM_list_all_rev_attachments(tObject, &iCount, &paAttachments));
  }
  for (int i = 0; i < iCount; i++) {
    if (paAttachments[i].attachment_type != ITEM_item_master_atth) continue;
    QOR_TRACE("Found Master Form Attachment!\n");
    iFailures += own_belonging(paAttachments[i].attachment, 1, "AOM_save on attachment failed!");
  }
  MEM_free(paAttachments);
  return iFailures;
}

/* Step 2: the BOM views of an item, the view revisions of a revision. */
static int own_bom_objects(tag_t tObject, mfg_listing_t eListing) {
  if (eListing == MFG_NONE) return 0;
  int iCount = 0, iFailures = 0;
  tag_t *ptObjects = nullptr;
  int iStatus = eListing == MFG_OF_ITEM
      ? QOR_CALL(ITEM_list_bom_views(tObject, &iCount, &ptObjects))
                 : QOR_CALL(ITEM_rev_list_bom_view_revs(tObject, &iCount, &ptObjects));
  if (iStatus != 0) iFailures++;
  for (int i = 0; i < iCount; i++) {
    iFailures += own_belonging(ptObjects[i], 0, "AOM_save on attachment failed!");
  }
  MEM_free(ptObjects);
  return iFailures;
}

/* Step 3: the root activity of the line's operation revision. */
static int own_root_activity(QOR_UPL_mfg_data_t *ppdMfg) {
  tag_t tRoot = NULLTAG;
  QOR_CALL(AOM_ask_value_tag(ppdMfg->tOpRevTag, "root_activity", &tRoot));
  if (tRoot == NULLTAG) return 0;
  return own_belonging(tRoot, 0, "AOM_save on BOM attachment failed!");
}

/* Saves the object after a change of a step; one failure when it fails. */
static int save_object(tag_t tObject, const char *pszFailed) {
  int iStatus = QOR_CALL(AOM_save(tObject));
  if (iStatus == 0) return 0;
  QOR_UPL_store_itk_errors(iStatus, pszFailed, __FILE__, __LINE__);
  return 1;
}

/* Step 4: the description from the class's column, when the line gives
** one. */
static int set_description(tag_t tObject, const int *piDescPos) {
  if (piDescPos == nullptr || !QOR_UPL_mfg_is_given(*piDescPos)) return 0;
  int iStatus = QOR_CALL(AOM_set_value_string(tObject, "object_desc", gaszFields[*piDescPos]));
  if (iStatus != 0) {
    QOR_TRACE("FAILED TO SET object_desc PROP!\n");
    QOR_UPL_store_itk_errors(iStatus, "PROP_set_value_string for object_desc failed!", __FILE__,
                             __LINE__);
    return 1;
  }
  return save_object(tObject, "AOM_save failed on setting input object Description!");
}

/* The name from the class's column, when the line gives one other than
** the object's: an item found and updated takes its line's name. */
static int set_name(tag_t tObject, const int *piNamePos) {
  if (piNamePos == nullptr || !QOR_UPL_mfg_is_given(*piNamePos) ||
      QOR_UPL_mfg_holds_text(tObject, "object_name", gaszFields[*piNamePos]))
    return 0;
  int iStatus = QOR_CALL(AOM_set_value_string(tObject, "object_name", gaszFields[*piNamePos]));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AOM_set_value_string for object_name failed!", __FILE__,
                             __LINE__);
    return 1;
  }
  return save_object(tObject, "AOM_save failed on setting input object Name!");
}

/* Step 5: an activity's time. A value that is not a finite number as a
** whole is an error of the line and leaves the time as it is. */
int QOR_UPL_mfg_line_time(double *pdTime) {
  *pdTime = 0.0;
  if (!QOR_UPL_mfg_is_given(mfg_pos.ActTime)) return 0;
  const char *pszValue = gaszFields[mfg_pos.ActTime];
  if (QOR_UPL_mfg_read_time(pszValue, pdTime) == 0) return 0;
  std::snprintf(gszErrorText, sizeof gszErrorText, "ActTime value [%.128s] is not a number!",
                pszValue);
  QOR_UPL_store_error(gszErrorText);
  return -1;
}

static int set_time(tag_t tObject) {
  if (!QOR_UPL_mfg_is_given(mfg_pos.ActTime)) return 0;
  double dTime = 0.0;
  if (QOR_UPL_mfg_line_time(&dTime) != 0) return 1;
  int iStatus = QOR_CALL(AOM_set_value_double(tObject, "time", dTime));
  if (iStatus != 0) {
    QOR_TRACE("FAILED TO SET time property on Activity!\n");
    QOR_UPL_store_itk_errors(iStatus, "AOM_set_value_double for time failed on Activity!", __FILE__,
                             __LINE__);
    return 1;
  }
  return save_object(tObject, "AOM_save failed on setting Activity Time!");
}

/* Step 6: the owner of the object itself. */
static int own_object(tag_t tObject) {
  int iOwner = set_owner(&tObject, 0, 0);
  if (owner_unknown(iOwner)) return 0;
  if (iOwner != 0) return 1;
  return save_object(tObject, "AOM_save on input object failed!");
}

int QOR_UPL_mfg_set_details(tag_t tObject, QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_set_details");
  const mfg_details_t *pDetails = details_of(tObject);
  int iFailures = own_master_forms(tObject, pDetails->eAttachments);
  iFailures += own_bom_objects(tObject, pDetails->eBomObjects);
  if (pDetails->iRootActivity) iFailures += own_root_activity(ppdMfg);
  iFailures += set_description(tObject, pDetails->piDescPos);
  iFailures += set_name(tObject, pDetails->piNamePos);
  if (pDetails->iTime) iFailures += set_time(tObject);
  iFailures += own_object(tObject);
  if (pDetails->pszColonCode != nullptr) {
    iFailures += QOR_UPL_process_kind_properties(pDetails->pszColonCode, pDetails->pszClass,
                                                 tObject, NULLTAG, 1);
  }
  QOR_TRACE("Details failures: [%d]\n", iFailures);
  QOR_TRACE_LEAVE();
  return iFailures;
}

void QOR_UPL_mfg_add_differing_details(tag_t tObject, char *pszNames, size_t iSize) {
  const mfg_details_t *pDetails = details_of(tObject);
  const QOR_UPL_mfg_compared_t aColumns[] = {
      {pDetails->piNamePos, QOR_UPL_mfg_holds_text, "object_name"},
      {pDetails->piDescPos, QOR_UPL_mfg_holds_text, "object_desc"},
      {pDetails->iTime ? &mfg_pos.ActTime : nullptr, QOR_UPL_mfg_holds_time, "time"},
  };
  QOR_UPL_mfg_add_differing_columns(pszNames, iSize, tObject, aColumns,
                                    (int)(sizeof aColumns / sizeof aColumns[0]),
                                    pDetails->pszColonCode, pDetails->pszClass);
}

void QOR_UPL_mfg_add_differing_colon_columns(tag_t tObject, char *pszNames, size_t iSize) {
  if (tObject == NULLTAG) return;
  const mfg_details_t *pDetails = details_of(tObject);
  QOR_UPL_mfg_add_differing_columns(pszNames, iSize, tObject, nullptr, 0, pDetails->pszColonCode,
                                    pDetails->pszClass);
}
