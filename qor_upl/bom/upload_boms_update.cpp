/*
** Updating matched occurrences: in the update modes (BOM UPDATE OPTION
** "UPDATE OCCURRENCES", 2, and "UPDATE ALL OCCURRENCES", 3) a child line is
** first looked for among the parent's child lines in the shared window. A
** match is deleted when the line asks for it, else updated: its child
** substituted, the line's details applied and saved, its substitutes
** replaced by the Alternates cell. Mode 2 takes the first match, mode 3
** every match. A line that matches nothing is added, refused or, when it
** asked for a delete, reported as not found. A child line whose values
** cannot be read to match ends the walk: the line fails, adding nothing.
** A line whose OccQty asks for more occurrences than the parent holds
** matching it is refused before the walk (refuse_occ_qty_beyond_matches).
**
** A delete needs both BOM UPDATE DELETE FIELD and BOM UPDATE DELETE VALUE
** set and the line's delete cell holding the value (line_asks_delete);
** without them nothing is deleted and an unmatched line is added.
**
** The parent's BOM view revision is locked for the line and released on
** every way out (a lock scope). In mode 2 each save opens the window
** afresh, so the lines listed before it die: the walk keeps its own copy of
** the listing and stops at the first match, and a matched line's
** substitutes are removed through its line in the window that is open.
**
** A line changes its matches all or not at all: the walk's steps save as
** they go (a REVISE substitution's new revision or item, each match's
** details, the substitutes an Alternates cell replaces), so the walk runs
** after a mark point of the store, and a match that fails or records an
** error of the line rolls the store back to it. A walk whose matches all
** went well keeps its mark point open until the line's end
** (qor_upl_bom_end_update_line): a later step of the line that fails (its
** in-context absolute occurrence id, its change) rolls the store back to
** it as well. Every match reported updated or deleted then gets a row
** "OCCURRENCE UPDATE UNDONE" or "OCCURRENCE DELETE UNDONE", each new
** effectivity of their details "EFF REMOVED", each new item or revision a
** removal row, and the counts taken since the mark point move from done to
** failed: the store holds none of it, and the line fed back does it once.
**
** State kept for the run: the attribute ids of "bl_line_name" and
** "bl_rev_object_type" (static) and of "bl_occurrence" (gBomState). The
** current line's walk (sWalk): its mark point, from the walk until the
** line's end, written only here.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/ps.h"

static int s_iLineNameAttr = 0; /* "bl_line_name" */
static int s_iRevTypeAttr = 0;  /* "bl_rev_object_type" */

/* 1 when the option holds a value. */
static bool option_set(const char *pszOption) {
  return pszOption != nullptr && pszOption[0] != '\0';
}

/* The line asks for its matches to be deleted: both delete options set, the
** header has the delete column and its cell is the delete value. */
static bool line_asks_delete(void) {
  return option_set(gpszBomUpdateDeleteField) && option_set(gpszBomUpdateDeleteValue) &&
         giBomUpdateDeleteFieldID > 0 &&
         std::strcmp(gaszFields[giBomUpdateDeleteFieldID], gpszBomUpdateDeleteValue) == 0;
}

/* A line attribute as a new text into *ppszText ("" when it cannot be
** read); 0 or the status of the failed look-up or read, whose errors stay
** on the stack for the caller to record. */
static int line_text(tag_t tLine, const char *pszAttr, int *piAttr, char **ppszText) {
  char *pszText = nullptr;
  int iStatus = qor_upl_bom_line_attr(pszAttr, piAttr);
  if (iStatus == 0) iStatus = QOR_CALL(BOM_line_ask_attribute_string(tLine, *piAttr, &pszText));
  if (iStatus == 0 && pszText != nullptr) {
    *ppszText = pszText;
    return 0;
  }
  MEM_free(pszText);
  *ppszText = qor_strdup("");
  return iStatus;
}

/* A matched line whose occurrence, name or type cannot be read: neither
** deleted nor updated, the line's error, counted as a failed delete or
** update. The failed call's status, or -1. */
static int match_not_read(int iStatus, const char *pszText) {
  QOR_UPL_store_itk_errors(iStatus, pszText, __FILE__, __LINE__);
  bool bDelete = line_asks_delete();
  QOR_UPL_store_column(QOR_UPL_COL_STATUS,
                       bDelete ? "OCCURRENCE DELETE Failed" : "OCCURRENCE UPDATE Failed",
                       QOR_UPL_STORE_LIST);
  if (bDelete) giOccsDeletedFailed++;
  else giOccsUpdatedFailed++;
  QOR_UPL_write_line();
  return iStatus != 0 ? iStatus : -1;
}

/* ---------- one matched occurrence ---------- */

/* Deletes the matched occurrence from the parent's BOM view revision and
** saves it; the status of the last platform call, 0 when the row reports
** it deleted. */
static int delete_occurrence(QOR_UPL_item_data_t *pidParent, tag_t tOcc) {
  const char *pszStatus = "OCCURRENCE DELETE Failed";
  int iStatus = QOR_CALL(PS_delete_occurrence(pidParent->BvrTag, tOcc));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "PS_delete_occurrence!", __FILE__, __LINE__);
    giOccsDeletedFailed++;
  } else {
    iStatus = QOR_CALL(AOM_save(pidParent->BvrTag));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "AOM_save on BVR failed!", __FILE__, __LINE__);
      giParentBvrErrors++;
      giOccsDeletedFailed++;
    } else {
      giParentBvrChanges++;
      giOccsDeleted++;
      pszStatus = "OCCURRENCE DELETED";
    }
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_REPLACE);
  if (iStatus == 0 && QOR_CALL(BOM_update_pse(pidParent->BvrTag)) != 0) EMH_clear_errors();
  QOR_UPL_write_line();
  return iStatus;
}

/* The occurrence's line in the window open now: a save in UPDATE
** OCCURRENCES opened it afresh, and the lines of the closed one are gone.
** NULLTAG when none shows the occurrence. */
static tag_t line_of_occurrence(QOR_UPL_item_data_t *pidParent, tag_t tOcc) {
  if (gBomState.sgtBOMWindow == NULLTAG || tOcc == NULLTAG) return NULLTAG;
  int iCount = 0;
  tag_t *ptLines = nullptr;
  if (QOR_CALL(BOM_line_ask_child_lines(pidParent->tBomLineOccTag, &iCount, &ptLines)) != 0)
    return NULLTAG;
  tag_t tFound = NULLTAG;
  for (int i = 0; i < iCount && tFound == NULLTAG; i++) {
    tag_t tLineOcc = NULLTAG;
    if (qor_upl_bom_line_attr("bl_occurrence", &gBomState.iBlOccurrenceAttr) == 0 &&
        QOR_CALL(BOM_line_ask_attribute_tag(ptLines[i], gBomState.iBlOccurrenceAttr, &tLineOcc)) == 0 && tLineOcc == tOcc)
      tFound = ptLines[i];
  }
  MEM_free(ptLines);
  return tFound;
}

/* The row names the line's child as the line gives it: its ChildID, and
** " / " and its ChildRev where the line names a revision. */
static void name_line_child(const QOR_UPL_item_data_t *pidChild) {
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[fld_pos.ChildID], QOR_UPL_STORE_REPLACE);
  if (pidChild->RevID[0] != '\0') {
    QOR_UPL_store_column(QOR_UPL_COL_NAME, " / ", QOR_UPL_STORE_APPEND);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[fld_pos.ChildRev], QOR_UPL_STORE_APPEND);
  }
}

/* The Alternates cell replaces the matched occurrence's substitutes ("NULL"
** removes them all); the number of failed steps. */
static int replace_alternates(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  int iFailed = 0;
  tag_t tLine = line_of_occurrence(pidParent, pidChild->tOccTag);
  if (tLine == NULLTAG) {
    QOR_UPL_store_error("Could not find the BOM line of the occurrence to replace its alternates!");
    name_line_child(pidChild);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ALT REMOVE Failed", QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
    return 1;
  }
  pidChild->tBomLineOccTag = tLine;
  if (remove_alternates(tLine) != 0) iFailed++;
  int iAdded = 0;
  if (std::strcmp(gaszFields[fld_pos.Alternates], "NULL") != 0)
    add_alternates(pidParent, pidChild->tOccTag, &iAdded);
  else if (qor_upl_bom_refuse_unpaired_alt_revs(pidParent, 0) != 0)
    iFailed++;
  int iStatus = QOR_CALL(AOM_save(pidParent->BvrTag));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "AOM_save on BVR failed!", __FILE__, __LINE__);
    qor_upl_bom_alternates_not_saved(pidParent, iAdded);
    giParentBvrErrors++;
    iFailed++;
  } else {
    giParentBvrChanges++;
  }
  if (QOR_CALL(BOM_update_pse(pidParent->BvrTag)) != 0) EMH_clear_errors();
  return iFailed;
}

/* Updates the matched occurrence: substitution, details, the save, then
** its alternates; the number of failed steps, *pbUpdated whether the row
** reports it updated. A step that failed, or that recorded an error of
** the line without counting itself (an object to attach not found), keeps
** the whole update out of the store: the changes are dropped unsaved (the
** in-context properties with them), and the alternates are left as they are.
** In-context properties whose save fails after the structure's make the
** match fail: the walk's roll back takes the saved update back. */
static int update_occurrence(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                             bool *pbUpdated) {
  int iErrorsBefore = giErrorCount;
  int iFailed = 0;
  if ((fld_pos.SubstChildID != 0 || fld_pos.SubstChildRev != 0) &&
      qor_upl_bom_substitute_child(pidParent->BvrTag, pidChild) != 0)
    iFailed = 1;
  if (QOR_UPL_bom_apply_occ_details(pidParent, pidChild) != 0) iFailed++;
  if (iFailed == 0 && giErrorCount > iErrorsBefore) iFailed = 1;
  /* the effectivities and conditions a saved update refers to stay the
  ** line's until its end: a roll back of the line takes them with it */
  if (iFailed != 0) qor_upl_bom_drop_unsaved(pidParent);
  else if (qor_upl_bom_save_window(pidParent) != 0) iFailed++;
  /* the in-context properties once the structure is saved or dropped; a
  ** save of theirs that fails takes the saved update back with the walk */
  if (qor_upl_bom_store_context_props(iFailed == 0) != 0) iFailed = 1;
  const char *pszStatus = "OCCURRENCE UPDATE Failed";
  if (iFailed != 0) {
    giParentBvrErrors++;
    giOccsUpdatedFailed++;
  } else {
    if (QOR_CALL(BOM_update_pse(pidParent->BvrTag)) != 0) EMH_clear_errors();
    giParentBvrChanges++;
    giOccsUpdated++;
    pszStatus = "OCCURRENCE UPDATED";
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  *pbUpdated = iFailed == 0;
  if (iFailed == 0 && fld_pos.Alternates != 0 && qor_upl_bom_cell_is_set(fld_pos.Alternates))
    iFailed += replace_alternates(pidParent, pidChild);
  return iFailed;
}

/* qor_upl_bom_update_occ; *pbDone whether the match's row reports it
** updated or deleted. */
static int update_or_delete(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                            tag_t tChildTag, bool *pbDone) {
  QOR_TRACE_ENTER("qor_upl_bom_update_occ");
  *pbDone = false;
  pidChild->tOccTag = NULLTAG;
  int iStatus = qor_upl_bom_line_attr("bl_occurrence", &gBomState.iBlOccurrenceAttr);
  if (iStatus == 0)
    iStatus = QOR_CALL(
        BOM_line_ask_attribute_tag(tChildTag, gBomState.iBlOccurrenceAttr, &pidChild->tOccTag));
  if (iStatus != 0 || pidChild->tOccTag == NULLTAG) {
    /* nothing to delete or update without the occurrence */
    iStatus = match_not_read(iStatus, "Could not read the occurrence of the BOM line!");
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  if (line_asks_delete()) {
    iStatus = delete_occurrence(pidParent, pidChild->tOccTag);
    *pbDone = iStatus == 0;
  } else {
    iStatus = update_occurrence(pidParent, pidChild, pbDone);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

int qor_upl_bom_update_occ(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                           tag_t tChildTag) {
  bool bDone = false;
  return update_or_delete(pidParent, pidChild, tChildTag, &bDone);
}

/* ---------- taking a line's matches back ---------- */

/* A match whose row reported it updated or deleted, named as that row
** named it, for the row that takes it back. */
typedef struct match_done_s {
  std::string sType, sName, sNotes;
  bool bDeleted;
} match_done_t;

/* The current line's walk over its matches, from the mark point placed
** before it until the line's end: the summary counts and the parent's
** change count kept with it, and the matches reported done. */
typedef struct line_walk_s {
  bool bOpen;
  int iMark, iKeptCounts, iBvrChanges;
  std::vector<match_done_t> vDone;
} line_walk_t;
static line_walk_t sWalk;

/* The store keeps what the walk did: its mark point is forgotten. */
static void keep_walk(void) {
  QOR_CALL(POM_forget_markpoint(sWalk.iMark));
  QOR_UPL_end_summary_counts(sWalk.iKeptCounts, FALSE);
  sWalk.bOpen = false;
  sWalk.vDone.clear();
}

/* The store goes back to the mark point placed before the walk, which
** takes away what every match and the line's later steps stored (details,
** substitution, substitutes, the new revision or item of a REVISE
** substitution, a change). The relations the line's attach steps pasted
** are deleted first, each with its row, while they are there; the shared
** window, whose lines show the changes, is opened afresh. Each match
** reported done, each new effectivity of their details and each new item
** or revision gets a row saying it was taken back; the counts taken since
** the mark point move from done to failed. 1 when the store went back;
** else 0, and the line's effectivities and conditions are deleted one by
** one. */
static int take_back_matches(QOR_UPL_item_data_t *pidParent) {
  sWalk.bOpen = false;
  qor_upl_bom_remove_line_attachments();
  bool bWindow = gBomState.sgtBOMWindow != NULLTAG;
  if (bWindow) qor_upl_bom_close_window();
  logical lChanged = FALSE;
  int iStatus = QOR_CALL(POM_roll_to_markpoint(sWalk.iMark, &lChanged));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "POM_roll_to_markpoint failed!", __FILE__, __LINE__);
  QOR_UPL_end_summary_counts(sWalk.iKeptCounts, iStatus == 0);
  if (bWindow) qor_upl_bom_create_window_main(pidParent);
  if (iStatus != 0) {
    qor_upl_bom_remove_line_details(false);
    sWalk.vDone.clear();
    return 0;
  }
  giParentBvrChanges = sWalk.iBvrChanges;
  for (const match_done_t &match : sWalk.vDone) {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, match.sType.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, match.sName.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, match.sNotes.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS,
                         match.bDeleted ? "OCCURRENCE DELETE UNDONE" : "OCCURRENCE UPDATE UNDONE",
                         QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
  }
  sWalk.vDone.clear();
  qor_upl_bom_line_details_rolled_back();
  qor_upl_bom_subst_copies_taken_back();
  return 1;
}

int qor_upl_bom_end_update_line(QOR_UPL_item_data_t *pidParent, bool bFailed) {
  if (!sWalk.bOpen) return 0;
  if (!bFailed) {
    keep_walk();
    return 0;
  }
  int iTakenBack = take_back_matches(pidParent);
  /* the roll back gave the parent's view revision the lock the walk held */
  QOR_CALL(AOM_refresh(pidParent->BvrTag, FALSE));
  return iTakenBack;
}

/* ---------- one child line ---------- */

/* The substitute cells the line gives (SubstChildID, SubstChildRev). */
static std::vector<int> given_substitute_cells(void) {
  std::vector<int> viGiven;
  for (int iColumn : {fld_pos.SubstChildID, fld_pos.SubstChildRev})
    if (iColumn > 0 && gaszFields[iColumn][0] != '\0') viGiven.push_back(iColumn);
  return viGiven;
}

bool qor_upl_bom_line_needs_match(void) {
  return line_asks_delete() || !given_substitute_cells().empty();
}

void qor_upl_bom_refuse_line_without_match(const QOR_UPL_item_data_t *pidChild) {
  name_line_child(pidChild);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OCC NOT FOUND", QOR_UPL_STORE_REPLACE);
  if (line_asks_delete()) {
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "Could not delete", QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
    giOccsNotFound++;
    return;
  }
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No occurrence of the line's child is there to take a substitute: the values of "
                "%.200s are ignored!",
                QOR_UPL_held_column_names(given_substitute_cells()).c_str());
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOT ADDING", QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
}

/* A line that matched nothing: reported as not found when it asked for a
** delete or a substitute, else added (or refused while adding is off). */
static void no_match(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  if (qor_upl_bom_line_needs_match()) {
    qor_upl_bom_refuse_line_without_match(pidChild);
    return;
  }
  bool bAdding = giBomUpdateAddOccurrences != 0;
  if (!bAdding) {
    /* an added child's lookup names it; a lookup of the child that found
    ** it stored gives way to the line's own name */
    name_line_child(pidChild);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OCC NOT FOUND", QOR_UPL_STORE_REPLACE);
  if (bAdding) {
    qor_upl_bom_add_child(pidParent, pidChild);
  } else {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOT ADDING", QOR_UPL_STORE_LIST);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "(Add Occ is OFF)", QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
  }
}

/* One matched line: its type and name begin the row, from the second
** match on with its number. A line whose name or type cannot be read is
** not touched: the row names the line's child instead, and the failed
** read is the line's error. 0 when the match was updated or deleted; a
** match whose row reports it done is added to *pvDone. */
static int take_match(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild, tag_t tLine,
                      int iMatch, std::vector<match_done_t> *pvDone) {
  char *pszName = nullptr, *pszType = nullptr;
  int iStatus = line_text(tLine, "bl_line_name", &s_iLineNameAttr, &pszName);
  int iTypeStatus = line_text(tLine, "bl_rev_object_type", &s_iRevTypeAttr, &pszType);
  if (iStatus == 0) iStatus = iTypeStatus;
  /* in place of what a lookup of the line's child stored */
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName[0] != '\0' ? pszName : gaszFields[fld_pos.ChildID],
                       QOR_UPL_STORE_REPLACE);
  if (iMatch > 1) {
    std::snprintf(gszMsg, sizeof gszMsg, "(%d)", iMatch);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_REPLACE);
  }
  pidChild->tOccTag = NULLTAG;
  bool bDone = false;
  if (iStatus != 0)
    iStatus = match_not_read(iStatus, "Could not read the name and type of the matched BOM line!");
  else iStatus = update_or_delete(pidParent, pidChild, tLine, &bDone);
  if (bDone)
    pvDone->push_back({pszType, pszName[0] != '\0' ? pszName : gaszFields[fld_pos.ChildID],
                       iMatch > 1 ? "(" + std::to_string(iMatch) + ")" : "", line_asks_delete()});
  gBomState.sgtOccTag = pidChild->tOccTag;
  MEM_free(pszName);
  MEM_free(pszType);
  return iStatus;
}

/* A child line whose values could not be read to match, or whose
** parent's structure could not be listed (the error is recorded): the
** occurrence the data line means may be there, so the line neither
** updates nor adds, and its row says the match failed. */
static void match_failed(QOR_UPL_item_data_t *pidChild) {
  name_line_child(pidChild);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OCC MATCH Failed", QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
}

/* Whether the child line is the occurrence the data line means: by the
** match columns; when the header has none (a line another mode mapped onto
** the child columns), by the child's item id at its mapped position. 1, 0,
** or QOR_UPL_BOM_MATCH_UNREAD. */
static int line_matches(tag_t tLine, int iColumns, const int *piColumns) {
  if (iColumns > 0 || fld_pos.ChildID == 0)
    return qor_upl_bom_check_occ_by_fields(tLine, iColumns, piColumns);
  int iCount = 0, iPosition = 0, iAttr = 0;
  char **ppszNames = nullptr;
  int iMatches = qor_upl_bom_check_occ(tLine, &iCount, &ppszNames, &iPosition, &iAttr);
  qor_free_string_array(iCount, ppszNames);
  return iMatches;
}

/* Whether a child line of the parent matches the data line: 1, 0, or
** QOR_UPL_BOM_MATCH_UNREAD when the child lines or their values cannot be
** read (the failed reads leave no error behind). The listing is dropped
** again, so that nothing of it stays held for the parent. */
static int parent_has_match(QOR_UPL_item_data_t *pidParent) {
  const int *piColumns = nullptr;
  int iColumns = qor_upl_bom_match_columns(&piColumns);
  int iMatch = QOR_UPL_BOM_MATCH_UNREAD;
  if (qor_upl_bom_get_children(pidParent) == 0) {
    iMatch = 0;
    for (int i = 0; i < gBomState.sgiOccurrenceCount && iMatch == 0; i++)
      iMatch = line_matches(gBomState.psgtOccurrenceTags[i], iColumns, piColumns);
  }
  if (iMatch == QOR_UPL_BOM_MATCH_UNREAD) EMH_clear_errors();
  MEM_free(gBomState.psgtOccurrenceTags);
  gBomState.psgtOccurrenceTags = nullptr;
  gBomState.sgiOccurrenceCount = 0;
  return iMatch;
}

const char *qor_upl_bom_count_line_refused_before_match(QOR_UPL_item_data_t *pidParent) {
  QOR_TRACE_ENTER("qor_upl_bom_count_line_refused_before_match");
  bool bDelete = line_asks_delete();
  const char *pszWord = "NOT ADDING";
  if (parent_has_match(pidParent) != 0) {
    if (bDelete) giOccsDeletedFailed++;
    else giOccsUpdatedFailed++;
    pszWord = bDelete ? "OCCURRENCE DELETE Failed" : "OCCURRENCE UPDATE Failed";
  } else if (bDelete) {
    pszWord = "OCC NOT FOUND";
  } else if (giBomUpdateAddOccurrences != 0) {
    giOccsCreatedFailed++;
  }
  QOR_TRACE_LEAVE();
  return pszWord;
}

const char *qor_upl_bom_count_line_refused_before_parent(void) {
  if (line_asks_delete()) {
    giOccsDeletedFailed++;
    return "OCCURRENCE DELETE Failed";
  }
  if (giBomUpdateAddOccurrences == 0) {
    giOccsUpdatedFailed++;
    return "OCCURRENCE UPDATE Failed";
  }
  giOccsCreatedFailed++;
  return "NOT ADDING";
}

/* The OccQty cell of a line that matches: its matches stand for the
** occurrences it asks for. A parent that holds at least as many matching
** occurrences asks nothing more of the cell (a file that made them runs
** again clean); one that holds fewer, or a cell that is no count, would
** see the value dropped, so the line is refused before any match changes:
** its row names the child, its error OccQty and the counts, and it counts
** as the update or delete it would have made. A line that matches nothing
** adds its occurrences as the cell asks. True when refused. */
static bool refuse_occ_qty_beyond_matches(QOR_UPL_item_data_t *pidParent,
                                          QOR_UPL_item_data_t *pidChild,
                                          const std::vector<tag_t> &vLines, int iColumns,
                                          const int *piColumns) {
  if (fld_pos.OccQty == 0) return false;
  int iAsked = 1;
  bool bCount = qor_upl_bom_occurrences_asked(&iAsked);
  if (bCount && iAsked <= 1) return false;
  int iMatches = 0;
  for (tag_t tLine : vLines) {
    int iMatch = line_matches(tLine, iColumns, piColumns);
    if (iMatch == QOR_UPL_BOM_MATCH_UNREAD) {
      /* the walk meets the same line and fails the match */
      EMH_clear_errors();
      return false;
    }
    iMatches += iMatch;
  }
  if (iMatches == 0 || (bCount && iMatches >= iAsked)) return false;
  if (!bCount)
    std::snprintf(gszErrorText, sizeof gszErrorText, "Invalid OccQty [%.64s] for [%s] in [%s/%s]!",
                  gaszFields[fld_pos.OccQty], pidChild->ItemID, pidParent->ItemID,
                  pidParent->RevID);
  else
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "OccQty asks for %d occurrences of [%s] in [%s/%s], which holds %d that the "
                  "line matches: the value of OccQty is ignored!",
                  iAsked, pidChild->ItemID, pidParent->ItemID, pidParent->RevID, iMatches);
  QOR_UPL_store_error(gszErrorText);
  name_line_child(pidChild);
  bool bDelete = line_asks_delete();
  if (bDelete) giOccsDeletedFailed++;
  else giOccsUpdatedFailed++;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS,
                       bDelete ? "OCCURRENCE DELETE Failed" : "OCCURRENCE UPDATE Failed",
                       QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  return true;
}

int qor_upl_bom_update_child(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild) {
  QOR_TRACE_ENTER("qor_upl_bom_update_child");
  const int *piColumns = nullptr;
  int iColumns = qor_upl_bom_match_columns(&piColumns);
  MEM_free(gBomState.psgtOccurrenceTags);
  gBomState.psgtOccurrenceTags = nullptr;
  gBomState.sgiOccurrenceCount = 0;

  QOR_lock_scope_t lock(pidParent->BvrTag);
  int iStatus = QOR_UPL_refresh(pidParent->BvrTag, TRUE);
  if (iStatus != 0) {
    giParentBvrErrors++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BVR UPDATE Failed", QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("qor_upl_bom_update_child(Lock failed)");
    return iStatus;
  }
  lock.lLocked = TRUE;
  iStatus = qor_upl_bom_get_children(pidParent);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "qor_upl_bom_get_children failed!", __FILE__, __LINE__);
    /* without the structure's lines nothing can be matched */
    match_failed(pidChild);
    QOR_TRACE_LEAVE("qor_upl_bom_update_child(Listing failed)");
    return iStatus;
  }

  /* a save in mode 2 drops the listing with its window: walk a copy */
  std::vector<tag_t> vLines(gBomState.psgtOccurrenceTags,
                            gBomState.psgtOccurrenceTags + gBomState.sgiOccurrenceCount);
  if (refuse_occ_qty_beyond_matches(pidParent, pidChild, vLines, iColumns, piColumns)) {
    QOR_TRACE_LEAVE("qor_upl_bom_update_child(OccQty beyond matches)");
    return -1;
  }

  /* the matches change the store all or not at all */
  iStatus = QOR_CALL(POM_place_markpoint(&sWalk.iMark));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "POM_place_markpoint failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_bom_update_child(No mark point)");
    return iStatus;
  }
  sWalk.bOpen = true;
  sWalk.iKeptCounts = QOR_UPL_keep_summary_counts();
  sWalk.iBvrChanges = giParentBvrChanges;
  sWalk.vDone.clear();
  int iErrorsBefore = giErrorCount;
  qor_upl_bom_forget_subst_copies();

  int iMatches = 0;
  int iResult = 0;
  bool bFailed = false;
  for (tag_t tLine : vLines) {
    pidChild->tBomLineOccTag = tLine;
    int iMatch = line_matches(tLine, iColumns, piColumns);
    if (iMatch == QOR_UPL_BOM_MATCH_UNREAD) {
      match_failed(pidChild);
      iResult = -1;
      break;
    }
    if (iMatch == 0) continue;
    /* a match that failed (or recorded an error of the line) ends the walk:
    ** the later matches are left as they are */
    bFailed = take_match(pidParent, pidChild, tLine, ++iMatches, &sWalk.vDone) != 0 ||
              giErrorCount > iErrorsBefore;
    if (bFailed || geBomUpdateMode == 2) break;
  }
  /* matches that all went well stay open to the line's end; a line that
  ** matched nothing and adds its child takes that away on its own */
  if (iMatches > 0 && (bFailed || giErrorCount > iErrorsBefore)) take_back_matches(pidParent);
  else if (iMatches == 0) keep_walk();
  if (iMatches == 0 && iResult == 0) no_match(pidParent, pidChild);
  lock.release();
  QOR_TRACE("Matches = [%d]\n", iMatches);
  QOR_TRACE_LEAVE();
  return iResult;
}
