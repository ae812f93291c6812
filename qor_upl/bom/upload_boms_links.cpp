/*
** Links of a line's occurrence to other occurrences: its predecessor among
** the siblings in the shared window (Predecessor, PRED UPDATE ID FIELDS),
** and a publish link to child lines of a target assembly (TargetParentID,
** TargetParentRev, TargetChildID, PublishLinkName, PublishLinkType).
**
** State: the publish target record, its window and the ids it was found
** by (sPublish), written only here, kept from line to line while lines name
** the same target, and closed at a new target and at the end of the run
** (qor_upl_bom_close_publish_window); the child lines the target lookup
** listed last (sTargetLines), owned here. The predecessor step keeps
** nothing.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"

/* ---------- predecessors ---------- */

/* The line's item id into *psValue, "NULL" when it has none; 0, or the
** status of a read that failed (recorded: a value not read is no value). */
static int line_item_id(tag_t tLine, int iAttr, std::string *psValue) {
  char *pszValue = nullptr;
  *psValue = "NULL";
  int iStatus = QOR_CALL(BOM_line_ask_attribute_string(tLine, iAttr, &pszValue));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Could not read the item id of a BOM line!", __FILE__,
                             __LINE__);
  else if (pszValue != nullptr && pszValue[0] != '\0')
    *psValue = pszValue;
  MEM_free(pszValue);
  return iStatus;
}

/* The sibling in the shared window's child list that the line names as
** predecessor into *ptFound (NULLTAG when none); 0, or non-zero when a
** sibling's values could not be read (recorded for the line). */
static int find_predecessor(const char *pszPredecessor, int iItemIdAttr, tag_t *ptFound) {
  *ptFound = NULLTAG;
  for (int i = 0; i < gBomState.sgiOccurrenceCount; i++) {
    tag_t tLine = gBomState.psgtOccurrenceTags[i];
    if (giPredUpdateFieldCount > 0) {
      /* the last line that the match columns accept */
      int iMatch = qor_upl_bom_check_occ(tLine, &giPredUpdateFieldCount, &gaszPredUpdateFieldNames,
                                         gaiPredUpdateFieldIDs, gaiPredUpdateAttrIds);
      if (iMatch == QOR_UPL_BOM_MATCH_UNREAD) {
        *ptFound = NULLTAG;
        return -1;
      }
      if (iMatch == 1) *ptFound = tLine;
      continue;
    }
    std::string sItemID;
    if (int iStatus = line_item_id(tLine, iItemIdAttr, &sItemID)) return iStatus;
    if (sItemID == pszPredecessor) {
      *ptFound = tLine;
      return 0;
    }
  }
  return 0;
}

/* Whether one of the successor's predecessors has the item id, into
** *pbLinked; 0, or the status of a listing or read that failed (recorded:
** a link that cannot be seen is not made a second time). */
static int already_linked(tag_t tSuccessor, const char *pszPredecessor, int iItemIdAttr,
                          bool *pbLinked) {
  *pbLinked = false;
  int iCount = 0;
  tag_t *ptLines = nullptr;
  int iStatus = QOR_CALL(BOM_line_list_predecessors(tSuccessor, &iCount, &ptLines));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_list_predecessors failed!", __FILE__, __LINE__);
  for (int i = 0; i < iCount && iStatus == 0 && !*pbLinked; i++) {
    std::string sItemID;
    iStatus = line_item_id(ptLines[i], iItemIdAttr, &sItemID);
    *pbLinked = iStatus == 0 && sItemID == pszPredecessor;
  }
  MEM_free(ptLines);
  return iStatus;
}

/* The item id attribute the search reads, looked up once; 0 with the
** failure recorded when it cannot be had. */
static int item_id_attr(int *piAttr) {
  static int siItemIdAttr = 0;
  int iStatus = qor_upl_bom_line_attr("bl_item_item_id", &siItemIdAttr);
  if (iStatus != 0 || siItemIdAttr == 0) {
    if (iStatus == 0) iStatus = -1;
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_look_up_attribute failed", __FILE__, __LINE__);
    return iStatus;
  }
  *piAttr = siItemIdAttr;
  return 0;
}

/* A predecessor the line names that no listed child line is: the row says
** so and the line has its error, as the link it asks for is not made. */
static int predecessor_not_found(const char *pszPredecessor) {
  std::snprintf(gszMsg, sizeof gszMsg, "PREDECESSOR '%.128s' NOT FOUND", pszPredecessor);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_LIST);
  std::snprintf(gszMsg, sizeof gszMsg,
                "Predecessor '%.128s' is not among the parent's listed child lines (only the "
                "update modes list them): not linked!",
                pszPredecessor);
  QOR_UPL_store_error(gszMsg);
  return -1;
}

/* A predecessor search or link check that could not read what it needs
** (its error recorded): the row says so; no link is made. */
static int predecessor_unread(int iStatus) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "PREDECESSOR LOOKUP FAILED", QOR_UPL_STORE_LIST);
  return iStatus;
}

static bool predecessor_asked(const char *pszPredecessor) {
  return qor_upl_bom_cell_is_set(fld_pos.Predecessor) && pszPredecessor != nullptr &&
         pszPredecessor[0] != '\0';
}

int qor_upl_bom_check_predecessor(void) {
  const char *pszPredecessor = gaszFields[fld_pos.Predecessor];
  if (!predecessor_asked(pszPredecessor)) return 0;
  int iItemIdAttr = 0;
  int iStatus = item_id_attr(&iItemIdAttr);
  if (iStatus != 0) return iStatus;
  tag_t tFound = NULLTAG;
  if (int iSearch = find_predecessor(pszPredecessor, iItemIdAttr, &tFound))
    return predecessor_unread(iSearch);
  if (tFound != NULLTAG) return 0;
  return predecessor_not_found(pszPredecessor);
}

int qor_upl_bom_set_predecessor(const char *pszPredecessor, tag_t tSuccessorBOMLineTag) {
  if (!predecessor_asked(pszPredecessor)) return 0;
  QOR_TRACE_ENTER("qor_upl_bom_set_predecessor");
  int iItemIdAttr = 0;
  int iStatus = item_id_attr(&iItemIdAttr);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("qor_upl_bom_set_predecessor( no attribute )");
    return iStatus;
  }
  tag_t tPredecessorBOMLineTag = NULLTAG;
  if (int iSearch = find_predecessor(pszPredecessor, iItemIdAttr, &tPredecessorBOMLineTag)) {
    QOR_TRACE_LEAVE("qor_upl_bom_set_predecessor( unread )");
    return predecessor_unread(iSearch);
  }
  if (tPredecessorBOMLineTag == NULLTAG) {
    QOR_TRACE_LEAVE("qor_upl_bom_set_predecessor( not found )");
    return predecessor_not_found(pszPredecessor);
  }
  bool bLinked = false;
  iStatus = already_linked(tSuccessorBOMLineTag, pszPredecessor, iItemIdAttr, &bLinked);
  if (iStatus != 0 || bLinked) {
    QOR_TRACE_LEAVE("qor_upl_bom_set_predecessor( already linked or unread )");
    return iStatus != 0 ? predecessor_unread(iStatus) : 0;
  }
  iStatus = QOR_CALL(BOM_line_add_predecessor(tSuccessorBOMLineTag, tPredecessorBOMLineTag));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_add_predecessor failed!", __FILE__, __LINE__);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- publish links ---------- */

typedef struct publish_state_s {
  QOR_UPL_item_data_t idTargetParent;
  tag_t tTargetParentBOMWindow;
  char szPreviousTargetParentID[QOR_UPL_ITEM_TEXT_SIZE];
  char szPreviousTargetParentRev[QOR_UPL_ITEM_TEXT_SIZE];
} publish_state_t;

static publish_state_t sPublish;

/* The child lines of the top line listed last. */
static struct {
  tag_t tTopBOMLine;
  int iOccurrenceCount;
  tag_t *ptOccurrenceTags;
} sTargetLines;

static void forget_target_lines(void) {
  MEM_free(sTargetLines.ptOccurrenceTags);
  sTargetLines.ptOccurrenceTags = nullptr;
  sTargetLines.iOccurrenceCount = 0;
  sTargetLines.tTopBOMLine = NULLTAG;
}

int qor_upl_bom_close_publish_window(void) {
  if (sPublish.tTargetParentBOMWindow != NULLTAG &&
      QOR_CALL(BOM_close_window(sPublish.tTargetParentBOMWindow)) != 0)
    EMH_clear_errors(); /* traced only */
  sPublish.tTargetParentBOMWindow = NULLTAG;
  sPublish.szPreviousTargetParentID[0] = '\0';
  sPublish.szPreviousTargetParentRev[0] = '\0';
  forget_target_lines();
  return 0;
}

/* The cell of a column, "" when the header lacks it. */
static const char *cell_or_empty(int iPosition) {
  return iPosition != 0 ? gaszFields[iPosition] : "";
}

int QOR_UPL_bom_find_bom_lines(tag_t tTopBOMLine, int iCount, char **ppszNames, int *piPositions,
                               int *piAttrIds, int *piFound, tag_t **pptFound) {
  if (tTopBOMLine != sTargetLines.tTopBOMLine) {
    forget_target_lines();
    int iStatus = QOR_CALL(BOM_line_ask_child_lines(tTopBOMLine, &sTargetLines.iOccurrenceCount,
                                                    &sTargetLines.ptOccurrenceTags));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "BOM_line_ask_child_lines failed!", __FILE__, __LINE__);
      forget_target_lines();
      return iStatus;
    }
    sTargetLines.tTopBOMLine = tTopBOMLine;
  }
  *piFound = 0;
  *pptFound = nullptr;
  for (int i = 0; i < sTargetLines.iOccurrenceCount; i++) {
    tag_t tLine = sTargetLines.ptOccurrenceTags[i];
    int iMatch = qor_upl_bom_check_occ(tLine, &iCount, &ppszNames, piPositions, piAttrIds);
    if (iMatch == QOR_UPL_BOM_MATCH_UNREAD) {
      MEM_free(*pptFound);
      *pptFound = nullptr;
      *piFound = 0;
      return -1;
    }
    if (iMatch == 0) continue;
    *pptFound = static_cast<tag_t *>(
        *pptFound == nullptr ? MEM_alloc((int)sizeof(tag_t))
                             : MEM_realloc(*pptFound, (int)sizeof(tag_t) * (*piFound + 1)));
    (*pptFound)[(*piFound)++] = tLine;
  }
  return 0;
}

/* The data flags of PUBLISH LINK DATA FLAGS: unset 1 (transform); else 2
** for SHAPE plus 1 for TRANSFORM, 0 for neither. */
static int publish_data_flags(void) {
  const char *pszFlags = gpszPublishLinkDataFlags;
  if (pszFlags == nullptr || pszFlags[0] == '\0') return 1;
  return (std::strstr(pszFlags, "SHAPE") != nullptr ? 2 : 0) +
         (std::strstr(pszFlags, "TRANSFORM") != nullptr ? 1 : 0);
}

/* Counts the first thing the target lookup lacked. */
static void count_missing_target(const QOR_UPL_item_data_t *pidTarget) {
  if (pidTarget->ItemTag == NULLTAG) giBomLinkParentItemNotFound++;
  else if (pidTarget->RevTag == NULLTAG) giBomLinkParentRevNotFound++;
  else giBomLinkParentBvrNotFound++;
  giBomLinksCreatedErrors++;
}

/* Takes up a new target: closes the old window, finds the target assembly
** and opens a window on it. 0 when the window is open. */
static int open_target(const char *pszParentID, const char *pszParentRev) {
  qor_upl_bom_close_publish_window();
  QOR_UPL_item_data_t *pidTarget = &sPublish.idTargetParent;
  init_item_data(pidTarget);
  std::snprintf(pidTarget->ItemID, sizeof pidTarget->ItemID, "%s", pszParentID);
  std::snprintf(pidTarget->RevID, sizeof pidTarget->RevID, "%s", pszParentRev);
  char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
  int iStatus = 0;
  {
    /* the target counts in its own rows, not as the line's item */
    qor_upl_bom_not_found_kept_t kept;
    iStatus = QOR_UPL_get_existing_item_data(pidTarget, gpszViewType, szStatus);
  }
  if (iStatus != 0 || pidTarget->BvrTag == NULLTAG) {
    /* -1 is the finder's "not found"; any other status is a search that
    ** failed, which names no missing object and counts none */
    bool bSearchFailed = iStatus != 0 && iStatus != -1;
    if (bSearchFailed) std::snprintf(szStatus, sizeof szStatus, "%s", "LOOKUP FAILED");
    std::snprintf(gszMsg, sizeof gszMsg, "Error getting PL Target Parent data for parent '%s': %s!",
                  pidTarget->ItemID, szStatus);
    QOR_UPL_store_error(gszMsg);
    std::snprintf(gszMsg, sizeof gszMsg, "PL TARGET PARENT: %s", szStatus);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_LIST);
    if (bSearchFailed) giBomLinksCreatedErrors++;
    else count_missing_target(pidTarget);
    /* a target without its BOM view revision is reported but not counted
    ** as a failed step */
    if (iStatus == 0 && pidTarget->RevTag == NULLTAG) iStatus = -1;
    return iStatus;
  }
  iStatus = qor_upl_bom_create_window(pidTarget, &sPublish.tTargetParentBOMWindow);
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Error opening BOM Window for PL Target Parent '%s'!",
                  pidTarget->ItemID);
    QOR_UPL_store_error(gszMsg);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CREATE PL BOM WINDOW FAILED", QOR_UPL_STORE_LIST);
    giBomLinksCreatedErrors++;
    qor_upl_bom_close_publish_window();
  }
  return iStatus;
}

/* Publishes the source line's data to the found target lines; 0 or -1. */
static int publish(tag_t tSourceOccTag, int iBOMLineCount, tag_t *ptBOMLines,
                   const char *pszTargetChildPath) {
  QOR_UPL_item_data_t *pidTarget = &sPublish.idTargetParent;
  const char *pszTargetChildID = gaszFields[fld_pos.TargetChildID];
  int iDataFlags = publish_data_flags();
  if (iDataFlags == 0)
    write_log_msgf("[WARNING] PUBLISH LINK DATA FLAGS '%s' names neither TRANSFORM nor SHAPE\n",
                   gpszPublishLinkDataFlags);
  /* an over-long default name is refused by the publish, never cut */
  std::string sDefaultName = std::string(pidTarget->ItemID) + "->" + pszTargetChildID;
  const char *pszPublishLinkName = cell_or_empty(fld_pos.PublishLinkName);
  if (pszPublishLinkName[0] == '\0') pszPublishLinkName = sDefaultName.c_str();
  const char *pszPublishLinkTypeName = cell_or_empty(fld_pos.PublishLinkType);
  if (pszPublishLinkTypeName[0] == '\0') pszPublishLinkTypeName = gpszPublishLinkType;
  /* a link the source has already is taken again (with any target it
  ** lacks), and reported as there, not as created */
  tag_t tPublishLink = NULLTAG, tExisting = NULLTAG;
  int iStatus = QOR_CALL(BOM_line_find_publish_link(tSourceOccTag, pszPublishLinkName,
                                                    pszPublishLinkTypeName, &tExisting));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_find_publish_link failed!", __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "PL PUBLISH FAILED", QOR_UPL_STORE_LIST);
    giBomLinksCreatedFailed++;
    return -1;
  }
  iStatus =
      QOR_CALL(BOM_publish_data(tSourceOccTag, iBOMLineCount, ptBOMLines, iDataFlags,
                                          pszPublishLinkName, pszPublishLinkTypeName,
                                          &tPublishLink));
  if (iStatus != 0) {
    EMH_clear_errors(); /* the platform's texts are only traced */
    std::snprintf(gszMsg, sizeof gszMsg, "Publish Data for Target Child '%s' failed!",
                  pszTargetChildPath);
    QOR_UPL_store_error(gszMsg);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "PL PUBLISH FAILED", QOR_UPL_STORE_LIST);
    giBomLinksCreatedFailed++;
    return -1;
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, tExisting != NULLTAG ? "PL EXISTS" : "PL CREATED",
                       QOR_UPL_STORE_LIST);
  std::snprintf(gszMsg, sizeof gszMsg, "PL:'%s'", pszTargetChildPath);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  if (tExisting == NULLTAG) giBomLinksCreated++;
  return 0;
}

int QOR_UPL_bom_set_publish_link(tag_t tSourceOccTag) {
  if (!qor_upl_bom_cell_is_set(fld_pos.TargetParentID) ||
      !qor_upl_bom_cell_is_set(fld_pos.TargetChildID))
    return 0;
  QOR_TRACE_ENTER("QOR_UPL_bom_set_publish_link");
  const char *pszParentID = gaszFields[fld_pos.TargetParentID];
  const char *pszParentRev = cell_or_empty(fld_pos.TargetParentRev);
  /* ids that the record cannot hold whole are refused, never cut */
  if (std::strlen(pszParentID) >= QOR_UPL_ITEM_TEXT_SIZE ||
      std::strlen(pszParentRev) >= QOR_UPL_ITEM_TEXT_SIZE) {
    QOR_UPL_store_error("TargetParentID or TargetParentRev is too long!");
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "PL TARGET PARENT: ID TOO LONG", QOR_UPL_STORE_LIST);
    giBomLinksCreatedErrors++;
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_publish_link( id too long )");
    return -1;
  }
  bool bNewTarget = sPublish.tTargetParentBOMWindow == NULLTAG ||
                    std::strcmp(pszParentID, sPublish.szPreviousTargetParentID) != 0 ||
                    std::strcmp(pszParentRev, sPublish.szPreviousTargetParentRev) != 0;
  if (bNewTarget) {
    int iStatus = open_target(pszParentID, pszParentRev);
    if (iStatus != 0 || sPublish.tTargetParentBOMWindow == NULLTAG) {
      QOR_TRACE_LEAVE("QOR_UPL_bom_set_publish_link( no target )");
      return iStatus;
    }
  }
  QOR_UPL_item_data_t *pidTarget = &sPublish.idTargetParent;
  char szChildID[] = "ChildID";
  char *apszNames[] = {szChildID};
  int aiPositions[] = {fld_pos.TargetChildID};
  int aiAttrIds[] = {0};
  int iBOMLineCount = 0;
  tag_t *ptBOMLines = nullptr;
  int iSearch = QOR_UPL_bom_find_bom_lines(pidTarget->tBomLineOccTag, 1, apszNames, aiPositions,
                                           aiAttrIds, &iBOMLineCount, &ptBOMLines);
  std::string sTargetChildPath = std::string(pidTarget->ItemID) + "/" + pidTarget->RevID + "->" +
                                 gaszFields[fld_pos.TargetChildID];
  const char *pszTargetChildPath = sTargetChildPath.c_str();
  int iResult = -1;
  if (iSearch != 0) {
    /* a listing or a line that could not be read (its error recorded) is
    ** no miss: nothing is published, and no target child counts as missing */
    std::snprintf(gszMsg, sizeof gszMsg, "PL Target Child '%s' could not be searched for!",
                  pszTargetChildPath);
    QOR_UPL_store_error(gszMsg);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "PL CHILD BL LOOKUP FAILED", QOR_UPL_STORE_LIST);
    giBomLinksCreatedErrors++;
    iResult = iSearch;
  } else if (iBOMLineCount == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "PL Target Child '%s' not found!", pszTargetChildPath);
    QOR_UPL_store_error(gszMsg);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "PL CHILD BL NOT FOUND", QOR_UPL_STORE_LIST);
    giBomLinkChildBlNotFound++;
    giBomLinksCreatedErrors++;
  } else {
    iResult = publish(tSourceOccTag, iBOMLineCount, ptBOMLines, pszTargetChildPath);
  }
  MEM_free(ptBOMLines);
  std::snprintf(sPublish.szPreviousTargetParentID, sizeof sPublish.szPreviousTargetParentID, "%s",
                pidTarget->ItemID);
  std::snprintf(sPublish.szPreviousTargetParentRev, sizeof sPublish.szPreviousTargetParentRev, "%s",
                pidTarget->RevID);
  QOR_TRACE_LEAVE();
  return iResult;
}
