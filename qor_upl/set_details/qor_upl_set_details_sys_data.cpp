/*
** Object details: the system-data record, the unit of measure of an item,
** and the assignment of a line's item or revision to the project of its
** ProjID column (the projects code does the work and keeps the caches).
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "items/upload_items_engine.h"
#include "projects/upload_projects_engine.h"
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

int set_item_rev_project(QOR_UPL_item_data_t *pidItem, const char *pszClassWord) {
  QOR_TRACE_ENTER("set_item_rev_project");
  if (project_pos.ProjID == 0 || gaszFields[project_pos.ProjID][0] == '\0') {
    QOR_TRACE_LEAVE("set_item_rev_project( no project )");
    return 0;
  }
  /* the item step assigns for "ITEM", the revision step for any other value */
  const char *pszAssignTo = qor_text_or_empty(gpszProjectsAssignToType);
  bool bThisStep =
      std::strcmp(pszClassWord, pszAssignTo) == 0 ||
      (std::strcmp(pszClassWord, "ITEM") != 0 && std::strcmp(pszAssignTo, "ITEM") != 0);
  if (!bThisStep) {
    QOR_TRACE_LEAVE("set_item_rev_project( not this step )");
    return 0;
  }
  QOR_UPL_project_data_t pdProject;
  QOR_UPL_project_init(&pdProject);
  if (QOR_UPL_project_fill_from_line(&pdProject) != 0) {
    QOR_TRACE_LEAVE("set_item_rev_project( value too long )");
    return 1;
  }
  int iCreatedBefore = giProjectsCreated;
  int iStatus = QOR_UPL_project_get(&pdProject);
  if (iStatus != 0 && iStatus != -1) {
    QOR_TRACE_LEAVE("set_item_rev_project( no usable project )");
    return iStatus;
  }
  int iTeam = 0, iObject = 0;
  if (giProjectTeamFields && (giProjectsCreated != iCreatedBefore || giUpdateProjects))
    iTeam = QOR_UPL_project_assign_users(&pdProject);
  if (pdProject.t_project_tag != NULLTAG)
    iObject = QOR_UPL_project_assign_item_rev(&pdProject, pidItem);
  QOR_TRACE_LEAVE();
  return iTeam + iObject;
}
