/*
** Object details: the BOM views of an updated item and the BOM view
** revisions of an updated revision get the line's system data too: last
** modifier, dates, check-in or check-out, owner and group, the "BV" or
** "BVR" colon columns and the owning site. Each view is locked, saved and
** unlocked on its own (the lock held in a lock scope); with VERBOSE OUTPUT
** on, every view gets a result row of its own.
**
** A view the user may not write is never changed: it is always reported
** ("ACCESS DENIED on %s '%s'!", and the owning site of a remote view) and
** counted as failed; a view that cannot be locked fails like one whose
** steps failed ("UPDATE FAILED" in verbose output). So the item or revision
** never reads as updated while one of its views was not.
**
** Nothing is kept between calls.
*/
#include <cstring>

#include "qor_lib_lock_scope.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

/* A text that holds more than blanks. */
static bool not_blank(const char *pszText) {
  if (pszText == nullptr) return false;
  for (; *pszText != '\0'; pszText++)
    if (*pszText != ' ' && *pszText != '\t') return true;
  return false;
}

/* The full level: the line or the options give the views system data or a
** check-in policy; otherwise only colon columns may apply. */
static bool full_level(void) {
  return giCreateCICO != 0 || giUpdateCICO != 0 || item_pos.LastModBy != 0 ||
         item_pos.CrtDate != 0 || item_pos.ModDate != 0 || item_pos.Owner != 0 ||
         item_pos.Group != 0 || item_pos.Site != 0 || not_blank(gpszDefaultOwner) ||
         not_blank(gpszDefaultGroup);
}

static int last_mod_step(tag_t *ptView) { return set_last_mod_user(ptView, item_pos.LastModBy); }
static int create_date_step(tag_t *ptView) { return set_create_date(ptView, item_pos.CrtDate); }
static int mod_date_step(tag_t *ptView) { return set_mod_date(ptView, item_pos.ModDate); }
static int cico_step(tag_t *ptView) { return QOR_UPL_CICO_set_details(*ptView); }
static int owner_step(tag_t *ptView) { return set_owner(ptView, item_pos.Owner, item_pos.Group); }

/* The system-data steps of the full level, in their order; a result above 0
** is a failure already recorded. */
static int (*const sapfnSystemSteps[])(tag_t *ptView) = {
    last_mod_step, create_date_step, mod_date_step, cico_step, owner_step,
};

/* What a view belongs to: its colon-column code and its error text. */
typedef struct {
  const char *pszCode;
  const char *pszError;
  int (*pfnList)(tag_t tObject, int *piCount, tag_t **pptViews);
  const char *pszListFailed;
} bom_view_kind_t;

static const bom_view_kind_t saItemViews = {"BV", "Error setting Item BV data!",
                                            ITEM_list_bom_views, "ITEM_list_bom_views failed!"};
static const bom_view_kind_t saRevViews = {"BVR", "Error setting Rev BVR data!",
                                           ITEM_rev_list_bom_view_revs,
                                           "ITEM_rev_list_bom_view_revs failed!"};

/* Writes the view's result row with VERBOSE OUTPUT on. */
static void write_view_row(const char *pszStatusWord) {
  if (!giVerboseOutput) return;
  if (pszStatusWord != nullptr)
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatusWord, QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
}

/* The view's own steps under its lock: the number that failed. A lock that
** cannot be taken (recorded by the lock) fails the view as one step. */
static int update_locked_view(tag_t tView, tag_t tParent, const bom_view_kind_t *pKind,
                              bool bFull) {
  QOR_lock_scope_t lock(tView);
  if (QOR_UPL_lock_in_scope(&lock) != 0) {
    QOR_TRACE("Refresh object failed\n");
    return 1;
  }
  describe_obj(&tView);
  int iFailed = 0;
  if (bFull)
    for (auto pfnStep : sapfnSystemSteps)
      if (pfnStep(&tView) > 0) iFailed++;
  if (QOR_UPL_process_general_properties(pKind->pszCode, tView, tParent, 0) > 0) iFailed++;
  if (QOR_UPL_save_in_scope(&lock) != 0) iFailed++;
  if (set_owning_site(&tView) > 0) iFailed++;
  if (lock.release() != 0) QOR_TRACE("Unlocking the view failed.\n");
  return iFailed;
}

/* Applies the line to one view: the number of its steps that failed. */
static int update_view(tag_t tView, tag_t tParent, const bom_view_kind_t *pKind, bool bFull) {
  QOR_TRACE_ENTER("update_view");
  QOR_UPL_object_data_t odView;
  odView.tObject = tView;
  QOR_UPL_get_object_data(&odView, giVerboseOutput);
  if (odView.adAccessData.iWriteAccess == 0) {
    QOR_UPL_check_object(&odView, 0); /* records the denial and the owning site */
    write_view_row(nullptr);
    QOR_TRACE_LEAVE("update_view( No write access )");
    return 1;
  }
  int iFailed = update_locked_view(tView, tParent, pKind, bFull);
  if (iFailed > 0 && giVerboseOutput) QOR_UPL_store_error(pKind->pszError);
  write_view_row(iFailed > 0 ? "UPDATE FAILED" : "UPDATED");
  QOR_TRACE_LEAVE();
  return iFailed;
}

int set_bom_data(tag_t *ptObject) {
  QOR_TRACE_ENTER("set_bom_data");
  const bool bFull = full_level();
  if (!bFull) {
    QOR_TRACE("No owner, group or site fields set.  Nothing to do.\n");
    if (gplColonFieldsList.count == 0) {
      QOR_TRACE_LEAVE("set_bom_data( Nothing to do )");
      return 0;
    }
  }
  if (QOR_CALL(AOM_load(*ptObject)) != 0) EMH_clear_last_error(giLastRetCode);
  tag_t tClass = NULLTAG;
  char *pszClass = nullptr;
  if (QOR_CALL(POM_class_of_instance(*ptObject, &tClass)) == 0 &&
                                     QOR_CALL(POM_name_of_class(tClass, &pszClass)) == 0)
    QOR_TRACE("Object class = [%s]\n", pszClass);
  else EMH_clear_last_error(giLastRetCode);
  QOR_FREE(pszClass);

  const bom_view_kind_t *pKind =
      QOR_UPL_is_descended_from(*ptObject, "Item") ? &saItemViews : &saRevViews;
  int iBomCount = 0;
  tag_t *ptBomTags = nullptr;
  int iStatus = QOR_CALL(pKind->pfnList(*ptObject, &iBomCount, &ptBomTags));
  if (iStatus != 0) {
    /* Views that could not be listed were not updated. */
    QOR_UPL_store_itk_errors(iStatus, pKind->pszListFailed, __FILE__, __LINE__);
    QOR_TRACE_LEAVE("set_bom_data( Listing failed )");
    return 1;
  }
  QOR_TRACE("[%d] BOM views of [%s]\n", iBomCount, pKind->pszCode);

  int iTotal = 0;
  for (int i = 0; i < iBomCount; i++) iTotal += update_view(ptBomTags[i], *ptObject, pKind, bFull);
  if (iBomCount > 0) MEM_free(ptBomTags);
  QOR_TRACE_LEAVE();
  return iTotal;
}
