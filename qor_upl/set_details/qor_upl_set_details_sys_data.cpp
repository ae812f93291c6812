/*
** Object details: the system-data record and the unit of measure of an
** item.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_set_details.h"
#include "qor_upl_summary.h"
#include "velmora/aom.h"
#include "velmora/pom.h"
#include "velmora/uom.h"

void init_object_system_data(QOR_UPL_sys_data_t *psdSysData) {
  QOR_TRACE_ENTER("init_object_system_data");
  psdSysData->OwnerFld = 0;
  psdSysData->GroupFld = 0;
  psdSysData->CrtDateFld = 0;
  psdSysData->ModDateFld = 0;
  psdSysData->ModByFld = 0;
  psdSysData->StatusFld = -1;
  psdSysData->NameFld = 0;
  psdSysData->DescFld = 0;
  psdSysData->iFieldsSet = 0;
  QOR_TRACE_LEAVE();
}

/* The unit last set with success, as written in the cell, and its object. */
static std::string ssLastUom;
static tag_t stLastUom = NULLTAG;
/* The attribute id of "uom_tag" on Item, looked up until found. */
static tag_t stUomAttr = NULLTAG;

/* An empty cell takes the unit away. A search that fails is an error of
** the line, never "not found"; a failed set or save is the result, and
** only a unit that was set and saved is remembered. */
int set_uom(tag_t tItem) {
  QOR_TRACE_ENTER("set_uom");
  if (item_pos.Uom == 0) {
    QOR_TRACE_LEAVE();
    return 0;
  }
  std::string uom = gaszFields[item_pos.Uom];
  tag_t tUom = NULLTAG;
  if (!uom.empty() && !ssLastUom.empty() && uom == ssLastUom) {
    tUom = stLastUom;
  } else if (!uom.empty()) {
    int iStatus =
        QOR_CALL_STORE(UOM_find_by_symbol(uom.c_str(), &tUom), "UOM_find_by_symbol failed!");
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("set_uom( search failed )");
      return iStatus;
    }
    if (tUom == NULLTAG) {
      std::snprintf(gszMsg, sizeof gszMsg, "UOM '%s' not found.  Use ORVEN to create it.",
                    uom.c_str());
      QOR_UPL_store_error(gszMsg);
      QOR_TRACE_LEAVE("set_uom( not found )");
      return QOR_UPL_UOM_NOT_FOUND;
    }
  }
  if (stUomAttr == NULLTAG && QOR_CALL(POM_attr_id_of_attr("uom_tag", "Item", &stUomAttr)) != 0)
    EMH_clear_last_error(giLastRetCode);
  int iSetStatus = QOR_CALL_STORE(POM_set_attr_tag(1, &tItem, stUomAttr, tUom), "Set UOM failed!");
  int iSaveStatus = QOR_CALL_STORE(AOM_save(tItem), "AOM_save failed!");
  if (iSetStatus == 0 && iSaveStatus == 0) {
    ssLastUom = uom;
    stLastUom = tUom;
  }
  QOR_TRACE_LEAVE();
  return iSetStatus != 0 ? iSetStatus : iSaveStatus;
}
