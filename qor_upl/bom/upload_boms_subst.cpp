/*
** Child substitution: an update line puts another item or revision in
** place of the child that a matched BOM line shows, keeping the occurrence
** and its data. SubstChildID and SubstChildRev name the replacement
** (SubstChildID empty: the line's own ChildID). BOM SUBST CHILD OPTION
** chooses the way: a value containing "SUBST" takes a replacement that
** exists; exactly "REVISE" makes it when it does not exist (a new revision
** of the child's item, or a copy of the child as a new item) and takes an
** existing one only with BOM REVISE CHILD USE EXISTING on. Any other value
** substitutes nothing and warns the line that asked for it.
**
** Replacement ids hold at most 128 characters: a longer cell is an error of
** the line and counts as a replacement not found.
**
** State kept for the run: the create options of the REVISE way (its create
** mode set for each call) and the ids of "bl_item" and "bl_revision". The
** replacement changes the line in the shared window only; the line's later
** details save it. The copies the REVISE way made for the current line's
** matches are noted (s_vLineCopies, emptied by the update walk before its
** first match), so that a line whose update is taken back out of the store
** reports them gone.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_pom_searches.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "upload_boms_internal.h"
#include "velmora/bom.h"

/* The columns that name the replacement on this line. */
typedef struct subst_columns_s {
  int iItemColumn; /* SubstChildID, or ChildID */
  int iRevColumn;  /* SubstChildRev, or 0 for none */
} subst_columns_t;

/* Appends a status word to the row. */
static void add_status(const char *pszStatus) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
}

/* A refusal: its status word and its error; -1. */
static int refuse(const char *pszStatus, const char *pszError) {
  add_status(pszStatus);
  QOR_UPL_store_error(pszError);
  return -1;
}

/* Chooses the replacement's columns and copies their cells into the
** record. 1 when there is nothing to substitute (the record left empty),
** -1 when a cell is too long for the record (refused as not found), 0 when
** ItemID (and RevID with a revision column) are filled. */
static int take_ids(QOR_UPL_item_data_t *pidSubstChild, subst_columns_t *psc) {
  psc->iItemColumn =
      qor_upl_bom_cell_is_set(fld_pos.SubstChildID) ? fld_pos.SubstChildID : fld_pos.ChildID;
  psc->iRevColumn = qor_upl_bom_cell_is_set(fld_pos.SubstChildRev) ? fld_pos.SubstChildRev : 0;
  if (psc->iItemColumn == fld_pos.ChildID && psc->iRevColumn == 0) return 1;
  const char *pszItemID = gaszFields[psc->iItemColumn];
  const char *pszRevID = gaszFields[psc->iRevColumn];
  size_t iItemLength = std::strlen(pszItemID), iRevLength = std::strlen(pszRevID);
  if (iItemLength >= sizeof pidSubstChild->ItemID || iRevLength >= sizeof pidSubstChild->RevID) {
    std::snprintf(gszMsg, sizeof gszMsg, "SUBST CHILD %s is longer than %d characters!",
                  iItemLength >= sizeof pidSubstChild->ItemID ? "ITEM ID" : "REV ID",
                  (int)sizeof pidSubstChild->ItemID - 1);
    return refuse(psc->iRevColumn != 0 ? "SUBST REV NOT FOUND" : "SUBST ITEM NOT FOUND", gszMsg);
  }
  std::memcpy(pidSubstChild->ItemID, pszItemID, iItemLength + 1);
  std::memcpy(pidSubstChild->RevID, pszRevID, iRevLength + 1);
  return 0;
}

/* 1 when the replacement is the line's own child item. */
static bool same_item(const QOR_UPL_item_data_t *pidSubstChild) {
  return std::strcmp(pidSubstChild->ItemID, gaszFields[fld_pos.ChildID]) == 0;
}

/* Refuses a replacement that is the revision the line shows by ChildRev. */
static int refuse_same_rev(const QOR_UPL_item_data_t *pidSubstChild) {
  std::snprintf(gszMsg, sizeof gszMsg, "SUBST CHILD REV '%s/%s' already is the child!",
                pidSubstChild->ItemID, pidSubstChild->RevID);
  return refuse("SUBST REV = CHILD REV!", gszMsg);
}

/* 1 when the replacement names the revision that ChildRev gives. */
static bool is_child_rev(const QOR_UPL_item_data_t *pidSubstChild, const subst_columns_t *psc) {
  return same_item(pidSubstChild) && psc->iRevColumn != 0 && fld_pos.ChildRev != 0 &&
         std::strcmp(pidSubstChild->RevID, gaszFields[fld_pos.ChildRev]) == 0;
}

/* Looks the replacement's item and, with a revision column and an item,
** its revision up; 0 or the failed search's status, recorded. */
static int find_replacement(QOR_UPL_item_data_t *pidSubstChild, const subst_columns_t *psc) {
  int iStatus = QOR_PSRCH_find_item(pidSubstChild->ItemID, &pidSubstChild->ItemTag);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_PSRCH_find_item failed!", __FILE__, __LINE__);
    return iStatus;
  }
  if (psc->iRevColumn == 0 || pidSubstChild->ItemTag == NULLTAG) return 0;
  iStatus =
      QOR_PSRCH_find_revision(pidSubstChild->ItemTag, pidSubstChild->RevID, &pidSubstChild->RevTag);
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "QOR_PSRCH_find_revision failed!", __FILE__, __LINE__);
  return iStatus;
}

int qor_upl_bom_substitute_child_subst(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild,
                                       QOR_UPL_item_data_t *pidSubstChild) {
  (void)tBvrTag, (void)pidChild;
  subst_columns_t sc;
  int iTaken = take_ids(pidSubstChild, &sc);
  if (iTaken != 0) return iTaken > 0 ? 0 : iTaken;
  if (is_child_rev(pidSubstChild, &sc)) return refuse_same_rev(pidSubstChild);
  if (same_item(pidSubstChild) && sc.iRevColumn == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "SUBST CHILD ITEM '%s' already is the child!",
                  pidSubstChild->ItemID);
    return refuse("SUBST ITEM = CHILD!", gszMsg);
  }
  if (int iStatus = find_replacement(pidSubstChild, &sc)) return iStatus;
  if (sc.iRevColumn != 0 && pidSubstChild->RevTag == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "SUBST CHILD REV '%s/%s' does not exist!",
                  pidSubstChild->ItemID, pidSubstChild->RevID);
    return refuse("SUBST REV NOT FOUND", gszMsg);
  }
  if (sc.iRevColumn == 0 && pidSubstChild->ItemTag == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "SUBST CHILD ITEM '%s' does not exist!",
                  pidSubstChild->ItemID);
    return refuse("SUBST ITEM NOT FOUND", gszMsg);
  }
  return 0;
}

int get_bl_occ_child_data(QOR_UPL_item_data_t *pidChild) {
  static int iRevAttr = 0, iItemAttr = 0;
  qor_upl_bom_line_attr("bl_revision", &iRevAttr);
  qor_upl_bom_line_attr("bl_item", &iItemAttr);
  QOR_CALL(BOM_line_ask_attribute_tag(pidChild->tBomLineOccTag, iRevAttr, &pidChild->RevTag));
  return QOR_CALL(BOM_line_ask_attribute_tag(pidChild->tBomLineOccTag, iItemAttr, &pidChild->ItemTag));
}

/* ---------- the REVISE way ---------- */

/* A copy the REVISE way made for the current line: a new item (its
** revision goes with it) or a new revision, named as its removal's row
** names it. */
typedef struct line_copy_s {
  bool bItem;
  std::string sType, sName;
} line_copy_t;
static std::vector<line_copy_t> s_vLineCopies;

/* Notes the copy that the substitute record now holds. */
static void note_copy(const QOR_UPL_item_data_t *pidSubstChild, bool bItem) {
  line_copy_t copy = {bItem, bItem ? pidSubstChild->ItemType : pidSubstChild->RevType,
                      pidSubstChild->ItemID};
  if (!bItem) copy.sName = copy.sName + " / " + pidSubstChild->RevID;
  s_vLineCopies.push_back(copy);
}

void qor_upl_bom_forget_subst_copies(void) { s_vLineCopies.clear(); }

void qor_upl_bom_subst_copies_taken_back(void) {
  for (const line_copy_t &copy : s_vLineCopies) {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, copy.sType.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, copy.sName.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, copy.bItem ? "ITEM REMOVED" : "REV REMOVED",
                         QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
  }
  s_vLineCopies.clear();
}

/* What the REVISE way does with a replacement: its create mode, or a
** refusal with its status word and error ("<what> '<ids>' <tail>", the ids
** with the revision id when bNamesRev). */
typedef struct revise_rule_s {
  int iCreateMode; /* 0 use as found, 1 revise, 2 save as; -1 refuse */
  const char *pszStatus;
  const char *pszWhat;
  bool bNamesRev;
  const char *pszTail;
} revise_rule_t;

/* The decision for a replacement item that exists. */
static revise_rule_t revise_rule(bool bSameItem, bool bRevGiven, bool bRevExists) {
  static const revise_rule_t kNewRev = {1, nullptr, nullptr, false, nullptr};
  static const revise_rule_t kUse = {0, nullptr, nullptr, false, nullptr};
  static const revise_rule_t kRevExists = {-1, "SUBST REV EXISTS", "SUBST REV", true,
                                           "already exists!"};
  static const revise_rule_t kItemExists = {-1, "SUBST ITEM EXISTS", "SUBST ITEM", false,
                                            "already exists!"};
  static const revise_rule_t kRevNotFound = {-1, "SUBST REV NOT FOUND", "SUBST REV", true,
                                             "not found!"};
  bool bUseExisting = giReviseChildUseExisting != 0;
  if (bSameItem && (!bRevGiven || !bRevExists)) return kNewRev;
  if (!bRevGiven) return bUseExisting ? kUse : kItemExists;
  if (!bRevExists) return kRevNotFound; /* another item's revision is never made */
  return bUseExisting ? kUse : kRevExists;
}

int qor_upl_bom_substitute_child_revise(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild,
                                        QOR_UPL_item_data_t *pidSubstChild) {
  (void)tBvrTag;
  static QOR_UPL_create_options_t coRevise;
  static const char *const kActions[] = {"", "REVISE", "SAVEAS"};
  subst_columns_t sc;
  int iTaken = take_ids(pidSubstChild, &sc);
  if (iTaken != 0) return iTaken > 0 ? 0 : iTaken;
  coRevise.ItemIDField = sc.iItemColumn;
  coRevise.RevIDField = sc.iRevColumn;
  coRevise.CreateMode = 0;
  if (is_child_rev(pidSubstChild, &sc)) return refuse_same_rev(pidSubstChild);
  if (int iStatus = find_replacement(pidSubstChild, &sc)) return iStatus;

  if (pidSubstChild->ItemTag == NULLTAG) {
    coRevise.CreateMode = 2; /* a new item, with or without a revision id */
  } else {
    revise_rule_t rule =
        revise_rule(same_item(pidSubstChild), sc.iRevColumn != 0, pidSubstChild->RevTag != NULLTAG);
    if (rule.iCreateMode < 0) {
      if (rule.bNamesRev) {
        std::snprintf(gszMsg, sizeof gszMsg, "%s '%s / %s' %s", rule.pszWhat, pidSubstChild->ItemID,
                      pidSubstChild->RevID, rule.pszTail);
      } else {
        std::snprintf(gszMsg, sizeof gszMsg, "%s '%s' %s", rule.pszWhat, pidSubstChild->ItemID,
                      rule.pszTail);
      }
      return refuse(rule.pszStatus, gszMsg);
    }
    coRevise.CreateMode = rule.iCreateMode;
    if (rule.iCreateMode == 0) return 0;
  }
  /* the new object comes from the revision the line shows */
  pidSubstChild->tBomLineOccTag = pidChild->tBomLineOccTag;
  get_bl_occ_child_data(pidSubstChild);
  const char *pszAction = kActions[coRevise.CreateMode];
  int iResult = coRevise.CreateMode == 1 ? qor_upl_revise_item(pidSubstChild, &coRevise)
                                         : qor_upl_saveas_item(pidSubstChild, &coRevise);
  if (iResult != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "CHILD %s Failed", pszAction);
    add_status(gszMsg);
    std::snprintf(gszMsg, sizeof gszMsg, "SUBST ITEM %s to '%s' Failed!", pszAction,
                  pidSubstChild->ItemID);
    QOR_UPL_store_error(gszMsg);
    return iResult;
  }
  std::snprintf(gszMsg, sizeof gszMsg, "CHILD %s OK", pszAction);
  add_status(gszMsg);
  note_copy(pidSubstChild, coRevise.CreateMode == 2);
  return 0;
}

/* ---------- the replacement and the dispatch ---------- */

int substitute_child(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild,
                     QOR_UPL_item_data_t *pidSubstChild) {
  (void)tBvrTag;
  if (pidSubstChild->ItemTag == NULLTAG && pidSubstChild->RevTag == NULLTAG) return 0;
  bool bByRev = pidSubstChild->RevTag != NULLTAG;
  int iStatus =
      QOR_CALL(BOM_line_replace(pidChild->tBomLineOccTag,
                                          bByRev ? NULLTAG : pidSubstChild->ItemTag,
                                          bByRev ? pidSubstChild->RevTag : NULLTAG, NULLTAG));
  if (iStatus == 0) {
    if (bByRev) {
      std::snprintf(gszMsg, sizeof gszMsg, "SUBST REV OK (%s/%s)", pidSubstChild->ItemID,
                    pidSubstChild->RevID);
    } else {
      std::snprintf(gszMsg, sizeof gszMsg, "SUBST ITEM OK (%s)", pidSubstChild->ItemID);
    }
    add_status(gszMsg);
    return 0;
  }
  if (bByRev) {
    std::snprintf(gszMsg, sizeof gszMsg, "Failed to substitute child with rev '%s / %s'",
                  pidSubstChild->ItemID, pidSubstChild->RevID);
  } else {
    std::snprintf(gszMsg, sizeof gszMsg, "Failed to substitute child with item '%s'",
                  pidSubstChild->ItemID);
  }
  QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  add_status(bByRev ? "SUBST REV Failed" : "SUBST ITEM Failed");
  return iStatus;
}

int qor_upl_bom_substitute_child(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild) {
  QOR_TRACE_ENTER("qor_upl_bom_substitute_child");
  QOR_UPL_item_data_t idSubstChild;
  init_item_data(&idSubstChild);
  const char *pszOption = gpszBomSubstChildOption != nullptr ? gpszBomSubstChildOption : "";
  int iStatus = 0;
  if (std::strstr(pszOption, "SUBST") != nullptr) {
    iStatus = qor_upl_bom_substitute_child_subst(tBvrTag, pidChild, &idSubstChild);
  } else if (std::strcmp(pszOption, "REVISE") == 0) {
    iStatus = qor_upl_bom_substitute_child_revise(tBvrTag, pidChild, &idSubstChild);
  } else if (qor_upl_bom_cell_is_set(fld_pos.SubstChildID) ||
             qor_upl_bom_cell_is_set(fld_pos.SubstChildRev)) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "BOM SUBST CHILD OPTION '%s' is neither SUBST nor REVISE: the child is kept",
                  pszOption);
    QOR_STORE_WARNING(gszMsg);
  }
  if (iStatus == 0) iStatus = substitute_child(tBvrTag, pidChild, &idSubstChild);
  QOR_TRACE("Status = [%d]\n", iStatus);
  QOR_TRACE_LEAVE();
  return iStatus;
}
