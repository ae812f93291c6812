/*
** Object details: the master-form columns of a line (IM:/IMD: for the
** item's master form, RM:/RMD: for the revision's), written onto the first
** master form under one lock, one save and one release. A date column
** whose cell does not match DATE FORMAT is not written: it is a bad column
** like one the setter refused. The lock is held in a lock scope, so that a
** failed save still releases the form (dropping the unsaved change) and
** gives a remote form its owning site back.
*/
#include <cstdio>
#include <cstring>

#include "qor_lib_lock_scope.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_update.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

int set_item_master_attributes(tag_t *ptItem) {
  if (giItemMasterAttCount == 0) return -1;
  return set_master_attributes(ptItem, gaItemMasterAtt, giItemMasterAttCount);
}

int set_rev_master_attributes(tag_t *ptRev) {
  if (giRevMasterAttCount == 0) return -1;
  return set_master_attributes(ptRev, gaRevMasterAtt, giRevMasterAttCount);
}

/* The form's first master form; NULLTAG (error recorded) when the listing
** fails or finds none. */
static tag_t first_master_form(tag_t tObject) {
  int iCount = 0;
  tag_t *ptForms = nullptr;
  int iStatus = QOR_CALL_STORE(ITEM_list_attachs_of_type(tObject, ITEM_item_master_atth, &iCount, &ptForms),
                     "ITEM_list_attachs_of_type failed!");
  tag_t tForm = iCount > 0 ? ptForms[0] : NULLTAG;
  MEM_free(ptForms);
  if (iStatus == 0 && tForm == NULLTAG) QOR_UPL_store_error("Master Form NOT found!\n");
  return tForm;
}

/* Reports a form the user may not write (with VERBOSE OUTPUT only). */
static void report_no_write_access(const QOR_UPL_object_data_t *podForm) {
  if (podForm->adAccessData.iWriteAccess != 0 || !giVerboseOutput) return;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO WRITE ACCESS", QOR_UPL_STORE_LIST);
  if (podForm->adAccessData.iSiteID != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "OWNING SITE = '%s'", podForm->adAccessData.szSiteName);
    QOR_UPL_store_error(gszMsg);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  }
  QOR_UPL_write_line();
}

/* Writes one master column; 0 when written. A date column is read as a
** date first: through the setter's DATE handling when the column has
** modifiers, else checked here and left unwritten when it does not match. */
static int write_master_column(tag_t tForm, const QOR_UPL_master_attr_field_t *pAttr) {
  if (pAttr->is_date == 1) {
    QOR_UPL_field_props_t *pfp = gfdFieldData[pAttr->pos].pfpFieldProps != nullptr
                                     ? gfdFieldData[pAttr->pos].pfpFieldProps
                                     : gapfpFieldProps[pAttr->pos];
    if (pfp != nullptr) {
      pfp->iDateField = 1;
    } else {
      date_t dDate = POM_null_date();
      int iStatus = read_date_field(pAttr->pos, &dDate);
      if (iStatus != 0) return iStatus;
    }
  }
  return QOR_UPL_set_object_property_inc_create_input(tForm, NULLTAG, NULLTAG, pAttr->name, "",
                                                      pAttr->pos);
}

int set_master_attributes(tag_t *ptObject, QOR_UPL_master_attr_field_t *pTable, int iCount) {
  QOR_TRACE_ENTER("set_master_attributes");
  tag_t tForm = first_master_form(*ptObject);
  if (tForm == NULLTAG) {
    QOR_TRACE_LEAVE("set_master_attributes(no master form)");
    return -1;
  }
  QOR_UPL_object_data_t odForm;
  std::memset(&odForm, 0, sizeof odForm);
  odForm.tObject = tForm;
  QOR_UPL_get_object_data(&odForm, giVerboseOutput);
  report_no_write_access(&odForm);

  QOR_lock_scope_t lock(tForm);
  int iStatus = QOR_UPL_refresh_object(tForm, TRUE, &lock.tSite);
  if (iStatus != 0) {
    QOR_UPL_check_status(iStatus, __func__, "QOR_UPL_refresh_object", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("set_master_attributes(lock failed)");
    return iStatus;
  }
  lock.lLocked = TRUE;

  int iBad = 0;
  for (int i = 0; i < iCount; i++) {
    if (write_master_column(tForm, &pTable[i]) == 0) continue;
    std::snprintf(gszMsg, sizeof gszMsg, "Failed to write [%.900s] to master field [%s]",
                  gaszFields[pTable[i].pos], pTable[i].name);
    QOR_UPL_store_error(gszMsg);
    iBad++;
  }
  if (giVerboseOutput && iBad > 0) {
    std::snprintf(gszMsg, sizeof gszMsg, iBad == 1 ? "%d BAD MASTER ATTR" : "%d BAD MASTER ATTRS",
                  iBad);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  }

  /* The release and unload run after a failed save too: the scope drops
  ** the unsaved change and puts a taken-off site back. */
  iStatus = QOR_UPL_save_form(tForm, lock.tSite);
  lock.tSite = NULLTAG; /* the save put it back */
  if (iStatus != 0) {
    QOR_UPL_check_status(iStatus, __func__, "QOR_UPL_save_form", __FILE__, __LINE__);
    lock.release();
    QOR_UPL_unload_object(tForm);
    QOR_TRACE_LEAVE("set_master_attributes(save failed)");
    return iStatus;
  }
  iStatus = QOR_CALL_STORE(AOM_refresh(tForm, FALSE), "AOM_refresh failed!");
  if (iStatus == 0) lock.lLocked = FALSE;
  if (iStatus == 0) iStatus = QOR_CALL_STORE(AOM_unload(tForm), "AOM_unload failed!");
  if (iStatus != 0) {
    QOR_UPL_check_status(iStatus, __func__, "AOM_refresh/AOM_unload", __FILE__, __LINE__);
    lock.release();
    QOR_UPL_unload_object(tForm);
    QOR_TRACE_LEAVE("set_master_attributes(release failed)");
    return iStatus;
  }
  QOR_UPL_unload_object(tForm);
  QOR_TRACE("Bad columns = [%d]\n", iBad);
  QOR_TRACE_LEAVE();
  return iBad;
}
