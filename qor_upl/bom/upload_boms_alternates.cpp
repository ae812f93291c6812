/*
** Substitutes of occurrences: the line's Alternates (item ids) and
** AlternateRevIDs (their revision ids, paired by position) added to an
** occurrence, and every substitute of a BOM line removed. Each substitute
** handled gets a result row of its own, and the summary counters
** giAltsAdded / giAltsRemoved (with their failures) count them.
**
** A failed search is an error of the line, never "not found"; an id
** longer than an id can be is refused, never cut. A listing of
** substitutes that fails is a failure of the removal, and the add that
** follows keeps each substitute once. A substitute listed twice, and in a
** precise structure a revision id beyond the last item, would be added by
** no step: each is refused in a row of its own, an error of the line.
*/
#include <cstdio>
#include <cstring>
#include <vector>

#include "qor_lib_pom_searches.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"
#include "velmora/bom.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

/* Ids of items and revisions hold at most 128 characters. */
#define ALT_ID_MAX (QOR_UPL_ITEM_TEXT_SIZE - 1)

/* One failure of an alternate: the error, the status word, the count. */
static void alternate_failed(const char *pszStatusWord) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatusWord, QOR_UPL_STORE_APPEND);
  giAltsAddedFailed++;
}

/* The substitute for the i-th id (from 0) into *ptSubstitute: the item in
** an imprecise structure, the named or latest revision in a precise one
** (an unreadable latest revision stays NULLTAG, which the add refuses).
** False when the item or revision could not be had (recorded). */
static bool find_alternate(const char *pszItemID, int i, int iRevCount, char **ppszRevIDs,
                           bool bPrecise, tag_t *ptSubstitute) {
  *ptSubstitute = NULLTAG;
  if (std::strlen(pszItemID) > ALT_ID_MAX) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Alternate item id [%.128s...] is longer than %d characters!", pszItemID,
                  ALT_ID_MAX);
    QOR_UPL_store_error(gszMsg);
    alternate_failed(" - ITEM ID TOO LONG");
    return false;
  }
  tag_t tItem = NULLTAG;
  int iStatus = QOR_CALL(QOR_PSRCH_find_item(pszItemID, &tItem));
  if (iStatus != 0 || tItem == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "Could not find alternate item [%s]!", pszItemID);
    if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    else QOR_UPL_store_error(gszMsg);
    alternate_failed(iStatus != 0 ? " - ITEM SEARCH Failed" : " - ITEM NOT FOUND");
    return false;
  }
  if (!bPrecise) {
    *ptSubstitute = tItem;
    return true;
  }
  const char *pszRevID = i < iRevCount ? ppszRevIDs[i] : "";
  if (pszRevID[0] == '\0') {
    QOR_CALL(ITEM_ask_latest_rev(tItem, ptSubstitute));
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "LATEST ALT REV", QOR_UPL_STORE_LIST);
    return true;
  }
  QOR_UPL_store_column(QOR_UPL_COL_NAME, " / ", QOR_UPL_STORE_APPEND);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszRevID, QOR_UPL_STORE_APPEND);
  tag_t tRev = NULLTAG;
  iStatus = std::strlen(pszRevID) > ALT_ID_MAX
                ? 0
                : QOR_CALL(QOR_PSRCH_find_rev(pszItemID, pszRevID, &tRev));
  if (iStatus != 0 || tRev == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "Could not find alternate item [%s]!", pszItemID);
    if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    else QOR_UPL_store_error(gszMsg);
    alternate_failed(iStatus != 0 ? " - REV SEARCH Failed" : " - REV NOT FOUND");
    return false;
  }
  *ptSubstitute = tRev;
  return true;
}

/* A substitute the line lists a second time (the same item, or in a
** precise structure the same revision) would add nothing the first did
** not: refused, with the error naming it. True when refused. */
static bool refuse_listed_twice(const char *pszItemID, tag_t tSubstitute,
                                std::vector<tag_t> *pvListed) {
  for (tag_t tListed : *pvListed) {
    if (tListed != tSubstitute) continue;
    std::snprintf(gszMsg, sizeof gszMsg, "Alternate item [%.128s] is listed twice!", pszItemID);
    QOR_UPL_store_error(gszMsg);
    alternate_failed(" - LISTED TWICE");
    return true;
  }
  pvListed->push_back(tSubstitute);
  return false;
}

int qor_upl_bom_refuse_unpaired_alt_revs(const QOR_UPL_item_data_t *pidParent, int iItemCount) {
  if (fld_pos.AlternateRevIDs == 0 || gaszFields[fld_pos.AlternateRevIDs][0] == '\0' ||
      !qor_upl_bom_is_precise(pidParent))
    return 0;
  int iRevCount = 0, iRefused = 0;
  char **ppszRevIDs = nullptr;
  QOR_split_string(gaszFields[fld_pos.AlternateRevIDs], gpszAlternatesListSeparator, &iRevCount,
                   &ppszRevIDs);
  for (int i = iItemCount; i < iRevCount; i++) {
    if (ppszRevIDs[i][0] == '\0') continue;
    std::snprintf(gszMsg, sizeof gszMsg, "     / %.128s", ppszRevIDs[i]);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ADD ALTERNATE", QOR_UPL_STORE_REPLACE);
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Alternate revision [%.128s] of AlternateRevIDs has no item in Alternates!",
                  ppszRevIDs[i]);
    QOR_UPL_store_error(gszMsg);
    alternate_failed(" - NO ITEM");
    QOR_UPL_write_line();
    iRefused++;
  }
  qor_free_string_array(iRevCount, ppszRevIDs);
  return iRefused;
}

int add_alternates(QOR_UPL_item_data_t *idParent, tag_t tOcc, int *piAdded) {
  QOR_TRACE_ENTER("add_alternates");
  int iAdded = 0;
  int iItemCount = 0, iRevCount = 0;
  char **ppszItemIDs = nullptr, **ppszRevIDs = nullptr;
  QOR_split_string(gaszFields[fld_pos.Alternates], gpszAlternatesListSeparator, &iItemCount,
                   &ppszItemIDs);
  if (fld_pos.AlternateRevIDs != 0 && gaszFields[fld_pos.AlternateRevIDs][0] != '\0')
    QOR_split_string(gaszFields[fld_pos.AlternateRevIDs], gpszAlternatesListSeparator, &iRevCount,
                     &ppszRevIDs);
  bool bPrecise = qor_upl_bom_is_precise(idParent);
  std::vector<tag_t> vListed;

  for (int i = 0; i < iItemCount; i++) {
    const char *pszItemID = ppszItemIDs[i];
    std::snprintf(gszMsg, sizeof gszMsg, "    %s", pszItemID);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ADD ALTERNATE", QOR_UPL_STORE_REPLACE);
    tag_t tSubstitute = NULLTAG;
    if (find_alternate(pszItemID, i, iRevCount, ppszRevIDs, bPrecise, &tSubstitute) &&
        !refuse_listed_twice(pszItemID, tSubstitute, &vListed)) {
      int iStatus = QOR_CALL(PS_add_substitute(idParent->BvrTag, tOcc, tSubstitute, NULLTAG));
      if (iStatus == 0) {
        giAltsAdded++;
        iAdded++;
      } else {
        std::snprintf(gszMsg, sizeof gszMsg, "PS_add_substitute failed on alternate item [%s]!",
                      pszItemID);
        QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
        alternate_failed(" Failed");
      }
    }
    QOR_UPL_write_line();
  }
  qor_free_string_array(iItemCount, ppszItemIDs);
  qor_free_string_array(iRevCount, ppszRevIDs);
  qor_upl_bom_refuse_unpaired_alt_revs(idParent, iItemCount);
  if (piAdded != nullptr) *piAdded = iAdded;
  return 0;
}

void qor_upl_bom_alternates_not_saved(const QOR_UPL_item_data_t *pidParent, int iAdded) {
  giAltsAdded -= iAdded;
  giAltsAddedFailed += iAdded;
  if (iAdded == 0) return;
  /* the row names the structure that was not saved */
  std::snprintf(gszMsg, sizeof gszMsg, "%.128s / %.128s", pidParent->ItemID, pidParent->RevID);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAVE BVR Failed", QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
}

int remove_alternates(tag_t tBOMLine) {
  QOR_TRACE_ENTER("remove_alternates");
  int iCount = 0;
  tag_t *ptSubstitutes = nullptr;
  int iStatus = QOR_CALL(BOM_line_list_substitutes(tBOMLine, &iCount, &ptSubstitutes));
  if (iStatus != 0) {
    /* nothing known of the substitutes: none may be added twice */
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_list_substitutes failed!", __FILE__, __LINE__);
    return 1;
  }
  int iNameAttr = 0, iFailures = 0;
  for (int i = 0; i < iCount; i++) {
    char *pszName = nullptr;
    if (qor_upl_bom_line_attr("bl_line_name", &iNameAttr) == 0)
      QOR_CALL(BOM_line_ask_attribute_string(ptSubstitutes[i], iNameAttr, &pszName));
    std::snprintf(gszMsg, sizeof gszMsg, "    %s", qor_text_or_empty(pszName));
    MEM_free(pszName);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
    iStatus = QOR_CALL(BOM_line_cut(ptSubstitutes[i]));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "BOM_line_cut failed!", __FILE__, __LINE__);
    } else {
      iStatus = QOR_CALL(BOM_save_window(gBomState.sgtBOMWindow));
      if (iStatus != 0) {
        QOR_UPL_store_itk_errors(iStatus, "BOM_save_window failed!", __FILE__, __LINE__);
        giParentBvrErrors++;
      } else {
        giParentBvrChanges++;
        giAltsRemoved++;
        QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ALT REMOVED", QOR_UPL_STORE_REPLACE);
      }
    }
    if (iStatus != 0) {
      iFailures++;
      giAltsRemovedFailed++;
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ALT REMOVE Failed", QOR_UPL_STORE_REPLACE);
    }
    QOR_UPL_write_line();
  }
  MEM_free(ptSubstitutes);
  return iFailures;
}
