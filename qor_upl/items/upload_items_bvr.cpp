/*
** The BOM view of a revision: the lookup of the revision's BOM view
** revision of the run's view type (VIEW TYPE), which fills the item
** record's BvTag, BvrTag and ViewType. The find-only item entries, the BOM
** modes and the manufacturing mode use it; it keeps no state.
*/
#include <cstdio>
#include <cstring>

#include "items/upload_items_engine.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

/* True when the view type of the BOM view has the run's view type name
** exactly (a name too long for the record never matches); its name is
** copied into pszName (of the record's size) when given. */
bool qor_upl_bom_is_view_of_run_type(tag_t tBv, char *pszName) {
  tag_t tType = NULLTAG;
  char *pszTypeName = nullptr;
  if (QOR_CALL(PS_ask_bom_view_type(tBv, &tType)) != 0 ||
                                    QOR_CALL(PS_ask_view_type_name(tType, &pszTypeName)) != 0) {
    EMH_clear_errors(); /* such a view does not match */
    return false;
  }
  bool bMatch = gpszViewType != nullptr && std::strcmp(pszTypeName, gpszViewType) == 0 &&
                std::strlen(pszTypeName) < QOR_UPL_ITEM_TEXT_SIZE;
  if (bMatch && pszName != nullptr)
    std::snprintf(pszName, QOR_UPL_ITEM_TEXT_SIZE, "%s", pszTypeName);
  MEM_free(pszTypeName);
  return bMatch;
}

int qor_upl_bom_find_bvr(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("qor_upl_bom_find_bvr");
  int iStatus = QOR_UPL_refresh(pidItem->RevTag, 0);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("qor_upl_bom_find_bvr( revision not refreshed )");
    /* the lookup is given up: the line goes to the repeat file */
    return QOR_UPL_check_status(iStatus, "qor_upl_bom_find_bvr", "abandoned", __FILE__, __LINE__);
  }
  int iCount = 0;
  tag_t *ptBvrs = nullptr;
  iStatus = QOR_CALL(ITEM_rev_list_bom_view_revs(pidItem->RevTag, &iCount, &ptBvrs));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ITEM_rev_list_bom_view_revs failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_bom_find_bvr( listing failed )");
    return iStatus;
  }
  for (int i = 0; i < iCount; i++) {
    tag_t tBv = NULLTAG;
    if (QOR_CALL(PS_ask_bom_view_of_bvr(ptBvrs[i], &tBv)) != 0) {
      EMH_clear_errors();
      continue;
    }
    char szName[QOR_UPL_ITEM_TEXT_SIZE] = "";
    if (!qor_upl_bom_is_view_of_run_type(tBv, szName)) continue;
    pidItem->BvTag = tBv;
    pidItem->BvrTag = ptBvrs[i];
    std::snprintf(pidItem->ViewType, QOR_UPL_ITEM_TEXT_SIZE, "%s", szName);
    break;
  }
  MEM_free(ptBvrs);
  QOR_CALL(AOM_refresh(pidItem->RevTag, FALSE));
  QOR_TRACE("BvTag = [%d], BvrTag = [%d]\n", pidItem->BvTag, pidItem->BvrTag);
  QOR_TRACE_LEAVE();
  return 0;
}
