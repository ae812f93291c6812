/*
** The line driver of the BOM modes: create_bom_parent_child handles one
** data line of BOM and BOM_ADD (and the process-to-operation lines of the
** manufacturing mode); with it the help text of the BOM modes and their
** late arguments (-bf=, -vt=).
**
** A line names a parent (its ItemID/ParentID and .KEY.PARENT columns and
** its RevID) and, usually, a child. Consecutive lines with the same parent
** cells form a parent group that shares the parent's record, its BOM view
** revision and one shared BOM window (gBomState). For each line the driver
** tells the line's classes apart (saLineClasses), starts a new group where
** the parent changes, gets the parent's BOM view revision once per group,
** opens the shared window, and hands the child to the add step (or, in the
** update modes, to the update step), then to the in-context and change
** steps. A parent that cannot be had, or whose BOM view revision cannot be
** used, makes the group bad: each of its lines is rejected with an error
** row, so that it lands in the repeat file. The line's item and revision
** cells are its child's, or, on a line that names no child, its parent's,
** but for those an object of the line's own takes (the owner, group, dates
** and last modifier of a parent's view that the line makes, the status, a
** change's): that object, found and left as it is, refuses cells it does not hold
** before anything of the line is made (bom/upload_boms_lookup.cpp), also
** in the update modes, whose lines are matched by the child's ids alone,
** where a line gives such cells of a stored child; and a
** later line of the group that names only the parent is held to the
** parent in hand the same way (one that makes an option or rule, where
** the options update the parent, updates it with its own cells); a parent
** refused so is no bad parent, and
** the group's next line looks it up anew. The change columns of a line
** (its ids, type, name, description, and the Status and ReleaseDate that
** release its change revision alone) are refused whole on a line that
** takes no change. An update line refused before its
** match says in its row and counts what it would have done to the
** structure; so does one refused whole before its parent is looked up,
** by the group's parent in hand, else by what the mode and the line ask.
** A child line that fails (or
** had an error before) after adding its occurrences takes them away again,
** with the items its lookups made, so that its repeat line fed back adds
** them once, and the next line naming its child looks it up afresh as it
** would alone; one that updates a stored occurrence keeps none of its
** changes, nor anything its in-context and change steps stored after them;
** nor, where the options update the child it finds, that child's update,
** taken back in a row "UPDATE UNDONE" (child_line);
** a line given a colon value that none of its objects took (the parent,
** the child, their views, the BOM line) is refused naming the columns, in
** its child's row or, without a child, its parent's, and goes back as a
** failed line does (the option or rule it made, the parent and view it
** made with them); so is a line whose Folder cell files no item (it makes
** neither its parent nor its child, and neither sits in that folder);
** in every mode a failed line keeps nothing of its change step (the change,
** its forms and process, a release of a change found). A line without a
** child that fails keeps nothing of its variant option and rule: an option
** it made, changed or deleted is as it was; nor of the parent it found and
** updated, nor of the view it found (a precision switch, a pre-delete),
** each taken back in a row "UPDATE UNDONE", nor the view it made, in a row
** "BVR REMOVED" (sEarlyMark). A line without a child, option or rule that
** fails after updating the parent it found takes that update back at its
** end, in rows "UPDATE UNDONE" after its own (sbParentFoundWork). A line whose
** occurrence needs its BOM line (line properties,
** links, absolute occurrence ids) opens the shared window also where
** occurrences are otherwise made without one.
**
** REPLACE ALL OCCURRENCES empties the parent's structure once for its
** group, so the group's lines are the whole new structure, and the group
** fails whole: when one of its lines fails, the store goes back to before
** the structure was emptied, and every line of the group since goes into
** the repeat file with it, so that the repeat fed back (which empties the
** structure again) builds it whole (sWholeGroup).
**
** A parent's group of lines is stored whole or not at all: run control
** keeps the store transaction open across the group's lines, and the
** driver ends it at the next parent, after the previous parent's window
** is closed (QOR_UPL_end_line_group).
**
** State: gBomState (upload_boms.h), written here and by the BOM
** companions; sWholeGroup, the mark and the lines done of a group whose
** lines make its structure whole, sCallerLine, what the child step of a
** mode's own line callback left open for that line's end, and
** sbGroupLineDone, sEarlyMark, sbParentFoundWork and sGroupFiling (how the
** group's first line filed the parent it made), written here only;
** sItemColonColumns, the header's colon columns of a line's item and
** revision, settled on the run's first line with the parent key columns;
** gszReleaseStatus, emptied at the start of every line so that
** no line's items are released with another line's change status; the per-parent counts giParentBvrsCreated, giParentBvrErrors
** and giParentBvrChanges, folded into the summary row "BVRs" / "UPDATED" at
** each parent change and, by run control, after the last line.
*/

#include "upload_boms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bom/upload_boms_internal.h"
#include "folders/upload_folders_engine.h"
#include "items/upload_items_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_batch.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_status_words.h"
#include "qor_upl_summary.h"
#include "upload_ic.h"
#include "velmora/itk.h"
#include "velmora/pom.h"
#include "workflow/upload_workflow_engine.h"

/* ---------- help and arguments ---------- */

static const char *const sapszBomUsage[] = {
    "\n",
    "       BOMS\n",
    "       ====\n",
    "\n",
    " (bom)   -bf=BomFormat      ,  where BomFormat  = parent_child | indented | levels\n",
    "                               (NOTE: Only parent_child currently available)\n",
    "                               Only required in bom mode\n",
    "            ZANO PREF          QOR_IMP_Bom_Format\n",
    "            CFG OPTION         BOM FORMAT\n",
    "\n",
    " (bom) [ -vt=ViewType      ],  where ViewType   = BOM View Type for new BOM Views\n",
    "                               Only required in bom mode\n",
    "            ZANO PREF          QOR_IMP_View_Type\n",
    "            CFG OPTION         VIEW TYPE\n",
    "\n",
    " (bom)      CFG OPTION         SET BOMS PRECISE, to upload precise BOMS\n",
};

void usage_bom(void) {
  for (const char *pszLine : sapszBomUsage) std::fputs(pszLine, stdout);
}

/* The value of a late argument, kept as the platform returns it, and its
** echo (an empty value is not echoed). */
static void take_bom_argument(const char *pszName, char **ppszSetting, const char *pszLabel) {
  char *pszValue = ITK_ask_cli_argument(pszName);
  if (pszValue == nullptr) return;
  *ppszSetting = pszValue;
  QOR_UPL_write_cfg_option("CLA", pszLabel, pszValue);
}

void check_args_bom(void) {
  QOR_TRACE_ENTER("check_args_bom");
  take_bom_argument("-bf=", &gpszBomFormat, "Bom Format");
  take_bom_argument("-vt=", &gpszViewType, "VIEW TYPE");
  QOR_TRACE_LEAVE();
}

/* ---------- the classes of a line ---------- */

enum {
  LINE_VARIANT_OPTION = 1,
  LINE_VARIANT_CONDITION = 2,
  LINE_VARIANT_RULE = 4,
  LINE_CHILD = 8,
};

/* A class of line and the columns whose value puts a line in it; a line
** can be in several classes. */
typedef struct line_class_s {
  unsigned uClass;
  int *apiColumns[2]; /* the second may be null */
} line_class_t;

static const line_class_t saLineClasses[] = {
    {LINE_VARIANT_OPTION, {&fld_pos.MVarOptName, &fld_pos.LVarOptName}},
    {LINE_VARIANT_CONDITION, {&fld_pos.MVarOptCond, &fld_pos.LVarOptCondition}},
    {LINE_VARIANT_RULE, {&fld_pos.LVarRuleName, nullptr}},
    {LINE_CHILD, {&fld_pos.ChildID, nullptr}},
};

static unsigned line_classes(void) {
  unsigned uClasses = 0;
  for (const line_class_t &cls : saLineClasses)
    for (int *piColumn : cls.apiColumns)
      if (piColumn != nullptr && qor_upl_bom_cell_is_set(*piColumn)) uClasses |= cls.uClass;
  return uClasses;
}

/* ---------- a parent group whose structure its lines make whole ---------- */

/* A line of the group done since the group's mark: its number and text
** for the repeat file, and what its rows named for the row that takes it
** back. */
typedef struct group_line_s {
  int iLine;
  std::string sText;
  std::string sName;
} group_line_t;

/* The parent group whose lines make its structure whole: REPLACE ALL
** OCCURRENCES empties the parent's structure once for the group, so the
** group's lines are the whole new structure. A line of the group that
** failed and were fed back alone would empty the structure again and
** leave only itself in it; and a failed line must leave the occurrences
** that were there as they were. So the store mark placed before the
** structure is emptied (or made, where the parent has none) stays open
** across the group. When a line of the group fails, the group fails
** whole: the store goes back to the mark (the occurrences emptied come
** back, a view revision made goes, and so does what every line since
** stored), the lines done since go into the repeat file just before the
** failed one (when it is first copied), each with an error naming it and
** a row "LINE UNDONE", and the group's later lines are refused with that
** error ("GROUP FAILED"). Fed back, the repeat file empties the structure
** and builds it whole. Lines done before the mark (a parent's own line)
** keep what they did. The mark is forgotten, keeping the group's work,
** where the group ends. A first line that names a workflow process places
** the mark before its parent step (start_parent_found_work), so that the
** mark of its own work nests inside it: the parent it made then, and the
** process, go back with the group too, each in a row of its own. */
static struct {
  bool bWhole = false;  /* the group's lines make its structure whole */
  bool bMarked = false; /* the mark is open */
  int iMark = 0, iKeptCounts = 0;
  int iBvrChanges = 0;   /* the parent's change count at the mark */
  int iEmptied = 0;      /* occurrences the group emptied */
  bool bMadeBvr = false; /* the group made the parent's view revision */
  QOR_UPL_items_made_t madeParent = {};          /* the parent made after the mark */
  QOR_UPL_WF_process_counts_t processCounts = {}; /* the processes' counts at the mark */
  int iFailedLine = 0;   /* the group's line that failed; 0: none */
  size_t iRepeated = 0;  /* vDone[0, iRepeated) are in the repeat file */
  std::vector<group_line_t> vDone;
} sWholeGroup;

static bool is_same_parent(void);

/* The error of a line of the group loaded again with the failed one. */
static void whole_group_error(int iFailedLine, char *pszError, size_t iSize) {
  std::snprintf(pszError, iSize,
                "Data line %d of the same parent failed: the parent's structure is replaced by "
                "all its lines together, so this line is to be loaded again with it",
                iFailedLine);
}

/* Copies the group's lines done since its mark into the repeat file, each
** with its error, before the current line, a line of the same parent that
** is about to be copied because it failed. */
static void repeat_group_lines(void) {
  if (sWholeGroup.iRepeated >= sWholeGroup.vDone.size() || !is_same_parent()) return;
  /* the caller's text may stand in gszMsg: this text has a buffer of its own */
  char szError[QOR_UPL_MSG_SIZE];
  whole_group_error(giLineCount, szError, sizeof szError);
  for (size_t i = sWholeGroup.iRepeated; i < sWholeGroup.vDone.size(); i++)
    QOR_UPL_store_error_of_held_line(sWholeGroup.vDone[i].sText.c_str(),
                                     sWholeGroup.vDone[i].iLine, szError);
  sWholeGroup.iRepeated = sWholeGroup.vDone.size();
}

/* The previous group ends (at a new parent or the end of the input): its
** mark is forgotten, the store keeps what its lines did. The new group
** makes its structure whole when bWhole. */
static void start_whole_group(bool bWhole) {
  if (sWholeGroup.bMarked) {
    QOR_CALL(POM_forget_markpoint(sWholeGroup.iMark));
    QOR_UPL_end_summary_counts(sWholeGroup.iKeptCounts, FALSE);
    QOR_UPL_WF_end_line_group();
  }
  sWholeGroup.bWhole = bWhole;
  sWholeGroup.bMarked = false;
  sWholeGroup.iEmptied = 0;
  sWholeGroup.bMadeBvr = false;
  sWholeGroup.madeParent = {};
  sWholeGroup.iFailedLine = 0;
  sWholeGroup.iRepeated = 0;
  sWholeGroup.vDone.clear();
  QOR_UPL_set_before_repeat_copy(bWhole ? repeat_group_lines : nullptr);
}

/* Places the group's mark before its structure is emptied or made; 0, or
** the status of a mark that could not be placed (recorded). */
static int place_group_mark(void) {
  if (!sWholeGroup.bWhole || sWholeGroup.bMarked) return 0;
  int iStatus = QOR_CALL(POM_place_markpoint(&sWholeGroup.iMark));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "POM_place_markpoint failed!", __FILE__, __LINE__);
    return iStatus;
  }
  sWholeGroup.bMarked = true;
  sWholeGroup.iKeptCounts = QOR_UPL_keep_summary_counts();
  sWholeGroup.iBvrChanges = giParentBvrChanges;
  sWholeGroup.processCounts = QOR_UPL_WF_process_counts();
  /* a process a line of the group makes may go back with the group */
  QOR_UPL_WF_start_line_group();
  return 0;
}

/* After the parent's view revision was got under the group's mark: what
** the group did to it (emptied, made), or, when it cannot be used, the
** mark forgotten (the step left nothing of its own). */
static void settle_group_mark(bool bReady, int iDeletedBefore) {
  if (!sWholeGroup.bMarked) return;
  if (!bReady) {
    QOR_CALL(POM_forget_markpoint(sWholeGroup.iMark));
    QOR_UPL_end_summary_counts(sWholeGroup.iKeptCounts, FALSE);
    QOR_UPL_WF_end_line_group();
    sWholeGroup.bMarked = false;
    return;
  }
  sWholeGroup.iEmptied = giOccsDeleted - iDeletedBefore;
  sWholeGroup.bMadeBvr = giNewBvr != 0;
}

/* A line of the group done since the mark, kept for a failure to come. */
static void note_group_line_done(bool bChild) {
  group_line_t line;
  line.iLine = giLineCount;
  line.sText = gszDataLineAsRead[0] != '\0' ? gszDataLineAsRead : gszLine;
  int iIdColumn = bChild ? fld_pos.ChildID : item_pos.ID;
  int iRevColumn = bChild ? fld_pos.ChildRev : rev_pos.ID;
  line.sName = gaszFields[iIdColumn];
  if (iRevColumn != 0 && gaszFields[iRevColumn][0] != '\0')
    line.sName += std::string(" / ") + gaszFields[iRevColumn];
  sWholeGroup.vDone.push_back(std::move(line));
}

/* A row of the parent's, with a status and notes (not in gszMsg). */
static void write_parent_row(const char *pszStatus, const char *pszNotes) {
  QOR_UPL_ITEMS_store_values_for_rev(&gBomState.idParent);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
  if (pszNotes != nullptr) QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszNotes, QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
}

/* The store goes back to the group's mark, after the failed line took
** away what it made: the rows of the lines done since, of the view
** revision the group made and of the occurrences it emptied say so, and
** the counts taken since move from done to failed; so do the rows of a
** parent and a workflow process that a line of the group made after the
** mark. Nothing to take back (the failed line was the group's first, and
** took its own work away): the mark is forgotten. */
static void take_back_group(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  QOR_UPL_item_data_t *pidParent = &ps->idParent;
  sWholeGroup.bMarked = false;
  bool bBvrStays = sWholeGroup.bMadeBvr && giNewBvr && pidParent->BvrTag != NULLTAG;
  /* asked before going back, which moves the counts */
  const bool bProcessMade = QOR_UPL_WF_process_made_since(&sWholeGroup.processCounts);
  if (sWholeGroup.vDone.empty() && sWholeGroup.iEmptied == 0 && !bBvrStays && !bProcessMade) {
    QOR_CALL(POM_forget_markpoint(sWholeGroup.iMark));
    QOR_UPL_end_summary_counts(sWholeGroup.iKeptCounts, FALSE);
    QOR_UPL_WF_end_line_group();
    return;
  }
  /* the window shows the lines of the group */
  qor_upl_bom_close_window();
  logical lChanged = FALSE;
  int iStatus = QOR_CALL(POM_roll_to_markpoint(sWholeGroup.iMark, &lChanged));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "POM_roll_to_markpoint failed!", __FILE__, __LINE__);
    QOR_UPL_end_summary_counts(sWholeGroup.iKeptCounts, FALSE);
    QOR_UPL_WF_end_line_group();
    return;
  }
  QOR_UPL_end_summary_counts(sWholeGroup.iKeptCounts, TRUE);
  giParentBvrChanges = sWholeGroup.iBvrChanges;
  /* a line of the group held for a process still to be made went back
  ** with it: it waits no more */
  QOR_UPL_WF_release_group_held_lines();
  /* what the lines made is gone: the next child is looked up afresh */
  init_item_data(&ps->idChild);
  ps->iLastChildStatus = 0;
  for (const group_line_t &line : sWholeGroup.vDone) {
    QOR_UPL_store_column(QOR_UPL_COL_NAME, line.sName.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "LINE UNDONE", QOR_UPL_STORE_LIST);
    std::snprintf(gszMsg, sizeof gszMsg, "Data line %d", line.iLine);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
  }
  if (bBvrStays) {
    pidParent->BvrTag = NULLTAG;
    if (giParentBvrsCreated > 0) pidParent->BvTag = NULLTAG;
    giNewBvr = 0;
    giParentBvrsCreated = 0;
    write_parent_row("BVR REMOVED", nullptr);
  }
  if (QOR_UPL_ITEMS_write_made_gone(pidParent, &sWholeGroup.madeParent) == 1) {
    pidParent->BvrTag = pidParent->BvTag = NULLTAG;
    ps->sgiBadParent = 1;
  }
  if (sWholeGroup.iEmptied > 0) {
    char szNotes[64];
    std::snprintf(szNotes, sizeof szNotes, "[%d] Occs Restored", sWholeGroup.iEmptied);
    write_parent_row("OCCS DELETE UNDONE", szNotes);
  }
  /* the process service forgets it: the next line of its name makes it anew */
  if (bProcessMade) {
    QOR_UPL_clear_line();
    int iIndent = gpolOutputLine->iIndent;
    gpolOutputLine->iIndent = 1;
    QOR_UPL_WF_forget_process_undone("");
    gpolOutputLine->iIndent = iIndent;
  }
  QOR_UPL_WF_end_line_group();
}

/* The end of a line of the current group while its mark is open: a line
** done is kept for a failure to come; a line that failed fails the group. */
static void end_group_line(bool bChild, bool bFailed) {
  if (!sWholeGroup.bMarked) return;
  if (!bFailed) {
    note_group_line_done(bChild);
    return;
  }
  sWholeGroup.iFailedLine = giLineCount;
  take_back_group();
}

/* A later line of a group that failed: refused before anything of it is
** looked up or made, so that it is loaded again with the group. */
static int refuse_line_of_failed_group(bool bChild) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  if (bChild) {
    std::string sName = gaszFields[fld_pos.ChildID];
    if (fld_pos.ChildRev != 0 && gaszFields[fld_pos.ChildRev][0] != '\0')
      sName += std::string(" / ") + gaszFields[fld_pos.ChildRev];
    QOR_UPL_store_column(QOR_UPL_COL_NAME, sName.c_str(), QOR_UPL_STORE_REPLACE);
    giOccsCreatedFailed++;
  } else {
    QOR_UPL_ITEMS_store_values_for_rev(&ps->idParent);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "GROUP FAILED", QOR_UPL_STORE_LIST);
  char szError[QOR_UPL_MSG_SIZE];
  whole_group_error(sWholeGroup.iFailedLine, szError, sizeof szError);
  QOR_UPL_store_error(szError);
  QOR_UPL_write_line();
  return -1;
}

/* ---------- parent groups ---------- */

/* The colon columns that may name a line's item or revision: they follow
** from the header alone, which no line changes, so the store is asked
** once, on the run's first line (settle_header_columns), which writes them
** before anything else. */
static std::vector<int> sItemColonColumns;

/* The columns the run's lines are read by, on its first line: the parent
** key columns (ItemID and ParentID columns, then those marked .KEY.PARENT,
** each in header order) and the colon columns of a line's item and
** revision. */
static void settle_header_columns(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  QOR_UPL_find_fields(nullptr, "ItemID,ParentID", nullptr, &ps->iParentKeyFieldsCount,
                      &ps->piParentKeyFields);
  QOR_UPL_find_fields(nullptr, nullptr, "KEY,PARENT", &ps->iParentKeyFieldsCount,
                      &ps->piParentKeyFields);
  sItemColonColumns = QOR_UPL_ITEMS_colon_columns_of_item();
}

/* The same parent as the previous line: every key cell and the RevID cell
** as before. An empty key list never gives the same parent, nor the
** first line of the file, which has no parent before it to share. */
static bool is_same_parent(void) {
  const QOR_UPL_bom_state_t *ps = &gBomState;
  return !ps->sgiFirstParent && ps->iParentKeyFieldsCount > 0 &&
         QOR_UPL_are_same_field_values(ps->iParentKeyFieldsCount, ps->piParentKeyFields) &&
         QOR_UPL_is_same_field_value(rev_pos.ID);
}

void qor_upl_bom_count_parent_bvr(void) {
  if (giParentBvrsCreated == 0) {
    if (giParentBvrErrors != 0) giBvrsUpdatedErrors++;
    else if (giParentBvrChanges != 0) giBvrsUpdated++;
  }
  giParentBvrsCreated = giParentBvrErrors = giParentBvrChanges = 0;
}

/* The parent's new BOM view revision (and the BOM view made for it, else
** NULLTAG) that the failed line could not delete, counted as made while
** the store holds it, with the count of view revisions made then. */
static struct {
  tag_t tBvr, tBv;
  int iBvrsCreated;
} sViewKept;

/* Whether the mark of a child line's work on the child it finds
** (child_line) is open. */
static bool sbChildFoundWork;

/* The mark of a line's work placed just before it makes its parent, the
** view revision of a parent it found (a child line) or its child, where
** no other mark of the line or its group is open: what the failed line
** made since, whose delete the store refuses, goes back with it
** (place_making_mark, end_making_mark). */
static QOR_UPL_line_mark_t sMakingMark;
/* The changes and errors of the parent's view revision counted when that
** mark was placed: going back to it undoes those counted since. */
static struct {
  int iBvrChanges, iBvrErrors;
} sAtMakingMark;

/* Whether a line of the current parent group was done (ended without an
** error): a BOM view revision the group made stays for it, also when it
** holds no occurrence (a line that only defines a variant option or rule
** of the parent needs it). Reset at every new parent. */
static bool sbGroupLineDone = false;

/* The end of a parent group: a BOM view revision the group made and no
** line of it used is taken away, so that no line left it behind. */
static void end_group_structure(QOR_UPL_item_data_t *pidParent) {
  if (!sbGroupLineDone) qor_upl_bom_drop_empty_new_bvr(pidParent);
  sbGroupLineDone = false;
}

void qor_upl_bom_end_last_parent(void) {
  start_whole_group(false);
  end_group_structure(&gBomState.idParent);
}

/* The early mark of a line without a child that makes an option or rule:
** the mark of its option and rule (qor_upl_bom_start_variant_line) placed
** before the work the line does to its found parent, so that a line that
** fails keeps none of it either: the parent's update, and the view's work
** (a precision switch, in the update modes the pre-delete) or the view the
** line made, which goes with it (its row "BVR REMOVED"). Under REPLACE ALL
** OCCURRENCES the group's mark is placed just before it (place_line_marks):
** marks nest, so the group's goes first and ends last. A parent step that
** fails ends it there, keeping the store; a parent the line makes stays
** under it, so that a line that fails goes back to it with the process
** that holds the parent, and the parent's row then says it went
** (remove_items_made_by_line); a view step that fails goes back to it
** there. Reset at every line; written by the parent
** and view steps, end_option_mark and end_early_mark_of_line only. */
static struct {
  bool bPlaced;        /* the line's mark is the early one */
  bool bRolledBack;    /* the store went back to it */
  bool bWorkUndone;    /* and going back undid work */
  bool bParentUpdated; /* the parent was updated since */
  bool bViewGot;       /* the parent's found view was got since */
  bool bViewMade;      /* the parent's view was made since */
  int iUpdatesAtMark;  /* the items and revisions updated at the mark */
} sEarlyMark;

/* Places the early mark, unless it is placed; 0, or the status of a mark
** that could not be placed (recorded for the line). */
static int place_early_mark(void) {
  if (sEarlyMark.bPlaced) return 0;
  int iStatus = qor_upl_bom_start_variant_line();
  if (iStatus != 0) return iStatus;
  sEarlyMark.bPlaced = true;
  sEarlyMark.iUpdatesAtMark = giItemsUpdated + giRevsUpdated;
  return 0;
}

static int place_group_mark(void);

/* The marks of an option line before its parent step: the group's (where
** its structure is made whole), then the early one. 0, or the status of
** a mark that could not be placed (recorded for the line). */
static int place_line_marks(void) {
  int iStatus = place_group_mark();
  return iStatus != 0 ? iStatus : place_early_mark();
}

/* After a step of the parent under the early mark: a step that made what
** it works on, or failed, ends the mark, keeping the store; else an update
** it made is noted for a line that fails. */
static void settle_early_mark(bool bKeep) {
  if (!sEarlyMark.bPlaced) return;
  if (!bKeep) {
    qor_upl_bom_end_variant_line(&gBomState.idParent, false, nullptr);
    sEarlyMark = {};
    return;
  }
  if (giItemsUpdated + giRevsUpdated > sEarlyMark.iUpdatesAtMark) sEarlyMark.bParentUpdated = true;
}

/* Under the early mark the item step of the parent places no mark of its
** own (bHold, then released after the step): a failed update of the parent
** goes back with the line at its end, after the line's rows, instead of
** at once, before them. */
static void hold_parent_step_mark(bool bHold) {
  if (sEarlyMark.bPlaced) QOR_UPL_ITEMS_hold_found_work(bHold ? 1 : 0);
}

/* Ends the mark of the line's option and rule; a failed line goes back to
** it. A view the line made under the early mark goes with that: the
** window on it is closed first, so that it is not opened again on a view
** the store no longer holds. */
static void end_option_mark(bool bFailed) {
  if (bFailed && sEarlyMark.bViewMade) qor_upl_bom_close_window();
  bool bWorkUndone = false;
  if (qor_upl_bom_end_variant_line(&gBomState.idParent, bFailed, &bWorkUndone) &&
      sEarlyMark.bPlaced) {
    sEarlyMark.bRolledBack = true;
    sEarlyMark.bWorkUndone = bWorkUndone;
  }
}

static void settle_group_mark(bool bReady, int iDeletedBefore);

/* Whether the line's work on the parent it finds started after the items
** layer's mark (start_parent_found_work); reset at every line, ended by
** end_parent_found_work. */
static bool sbParentFoundWork;

/* A line without a child whose options update the parent it finds (UPDATE
** ITEMS or UPDATE REVS) and that makes no option or rule (whose early mark
** covers its parent) does that work after a mark of the store lasting to
** the line's end, not only to the end of its item step: a failed update
** is taken back there, its rows "UPDATE UNDONE" after the row of the
** parent that says what the line did. So does a line that names a
** workflow process its parent step may make or change, also with a child
** (its child step then works under the same mark), so that a line failing
** later keeps no process it made ("OBJECT REMOVED"; the lines held for it
** wait again). Marks nest: where the group's structure is replaced whole,
** the group's mark, which outlasts the line, is placed first, here
** instead of at the parent's view, as an option line places it. 0, or the
** status of a mark that could not be placed (recorded for the line). */
static int start_parent_found_work(bool bChild, bool bOptionLine) {
  if (bOptionLine || gfnCreate != nullptr) return 0;
  const bool bProcess = QOR_UPL_WF_line_may_change_process();
  const bool bMark = bChild ? bProcess : giUpdateItems || giUpdateRevs || bProcess;
  if (!bMark) return 0;
  int iStatus = bChild ? place_group_mark() : 0;
  if (iStatus != 0) return iStatus;
  iStatus = QOR_UPL_ITEMS_start_found_work();
  sbParentFoundWork = iStatus == 0;
  return iStatus;
}

/* Ends the mark of start_parent_found_work: a failed line goes back to it,
** each update of the found parent taken back in a row of its own. */
static void end_parent_found_work(bool bFailed) {
  if (!sbParentFoundWork) return;
  sbParentFoundWork = false;
  QOR_UPL_ITEMS_end_found_work(bFailed);
}

/* How the group's first line filed the parent it made: the later lines
** of the group repeat its folder cells, which that filing took. */
static struct {
  bool bMadeParent = false;
  std::string sFolderCells; /* the first line's, as folder_cells_of_line */
} sGroupFiling;

/* The line's Folder (else FolderPath), FolderType and FolderDesc cells,
** joined. */
static std::string folder_cells_of_line(void) {
  std::string sCells;
  for (int iColumn :
       {QOR_UPL_FL_given_folder_column(), folder_pos.FolderType, folder_pos.FolderDesc}) {
    if (iColumn > 0) sCells += gaszFields[iColumn];
    sCells += '\n';
  }
  return sCells;
}

/* Notes, at the group's first line, whether it made its parent and by
** which folder cells. */
static void note_group_filing(void) {
  sGroupFiling.bMadeParent = gBomState.madeParent.tItem != NULLTAG;
  sGroupFiling.sFolderCells = sGroupFiling.bMadeParent ? folder_cells_of_line() : "";
}

/* Ends the previous group and looks the new parent up; its columns stay
** pending for the line's next row. */
static void start_new_parent(bool bChild, bool bOptionLine) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  start_whole_group(geBomUpdateMode == 1);
  ps->sgiSameParentCount = 0;
  ps->sgiLastLineHadChild = 0;
  if (!ps->sgiFirstParent) {
    QOR_UPL_get_or_set_site(NULLTAG, 0);
    /* the window first: it releases the locks it holds on them */
    qor_upl_bom_close_window();
    end_group_structure(&ps->idParent);
    QOR_UPL_item_data_t *pidOld = &ps->idParent;
    tag_t atOld[] = {pidOld->ItemTag, pidOld->RevTag, pidOld->BvTag, pidOld->BvrTag};
    QOR_UPL_unload_objects(4, atOld);
  }
  qor_upl_bom_count_parent_bvr();
  /* the previous parent's lines are stored as one, its locks given back
  ** with them; the new parent's lines start a group of their own */
  QOR_UPL_end_line_group(1);
  ps->sgiFirstParent = 0;
  giNewBvr = 0;

  /* the update of a found parent goes with an option line that fails */
  int iStatus = bOptionLine ? place_line_marks() : start_parent_found_work(bChild, bOptionLine);
  giCheckSameItem = 0;
  giOutputDisabled = 1;
  hold_parent_step_mark(true);
  if (iStatus == 0)
    iStatus =
        qor_upl_bom_get_parent(&ps->idParent, ps->iParentKeyFieldsCount, ps->piParentKeyFields);
  hold_parent_step_mark(false);
  giOutputDisabled = 0;
  giCheckSameItem = 1;
  const bool bHad = iStatus == 0 && ps->idParent.ItemTag != NULLTAG;
  bool bFound = bHad && ps->madeParent.tItem == NULLTAG && ps->madeParent.tRev == NULLTAG;
  /* a parent the line made stays under the early mark, so that a line
  ** failing later takes it back with what it made with it (a process
  ** that holds it) */
  settle_early_mark(bHad);
  /* a made parent goes whole by its own removal: the group's mark is
  ** placed again at its view; not where the mark of the line's work (or
  ** the early mark) is open inside the group's, which then stays, and the
  ** parent goes back with either (take_back_group) */
  const bool bInnerMark = sbParentFoundWork || sEarlyMark.bPlaced;
  if (!bFound && !bInnerMark) settle_group_mark(false, 0);
  if (sWholeGroup.bMarked && bInnerMark) sWholeGroup.madeParent = ps->madeParent;
  note_group_filing();
  if (iStatus == 0 && ps->idParent.ItemTag != NULLTAG) {
    ps->sgiBadParent = 0;
  } else {
    /* a parent that refused its line's values is no bad parent: only its
    ** line goes, and the next line looks it up anew */
    if (!ps->iParentRefused) giBadParents++;
    ps->sgiBadParent = 1;
  }
}

static void remember_parent_cells(void) {
  QOR_UPL_store_field_value(item_pos.ID);
  QOR_UPL_store_field_value(rev_pos.ID);
  QOR_UPL_store_field_values(gBomState.iParentKeyFieldsCount, gBomState.piParentKeyFields);
}

/* ---------- rejected lines ---------- */

/* The row of a child line whose parent is bad: the child's id, "BAD
** PARENT" and its error, counted as a failed occurrence. */
static void reject_child(bool bChild) {
  if (!bChild) return;
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[fld_pos.ChildID], QOR_UPL_STORE_APPEND);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BAD PARENT", QOR_UPL_STORE_LIST);
  QOR_UPL_store_error("BAD PARENT");
  giBadParentOccs++;
  giOccsCreatedFailed++;
  QOR_UPL_write_line();
}

/* A line of a parent that could not be had. */
static int reject_bad_parent_line(bool bChild) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  QOR_UPL_write_line();
  if (ps->sgiSameParentCount > 0) {
    QOR_UPL_ITEMS_store_values_for_rev(&ps->idParent);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME BAD PARENT", QOR_UPL_STORE_LIST);
    QOR_UPL_store_error("SAME BAD PARENT");
    QOR_UPL_write_line();
  }
  reject_child(bChild);
  QOR_UPL_unload_object(ps->idParent.BvrTag);
  return -1;
}

/* A line of a parent whose BOM view revision cannot be used. */
static int reject_bad_view_line(bool bChild) {
  QOR_UPL_write_line();
  reject_child(bChild);
  QOR_UPL_unload_object(gBomState.idParent.BvrTag);
  return -1;
}

/* ---------- the parent's BOM view revision and the window ---------- */

/* Places the mark of a line's work just before it makes its parent, the
** view revision of a parent it found (a child line) or its child item or
** revision, unless a mark of the line is open already (that one takes
** them back), the group's structure is replaced whole (its mark, placed
** at the view, outlasts the line, so that none of the line may stand
** before it) or the line made the parent without it (the parent's
** removal takes its view). Found objects need no mark: the line has
** nothing of them to take back, and a mark would only make every later
** write of the line dearer. 0, or the status of a mark that could not be
** placed (recorded for the line). */
static int place_making_mark(void) {
  const QOR_UPL_bom_state_t *ps = &gBomState;
  if (gfnCreate != nullptr || sWholeGroup.bWhole || sWholeGroup.bMarked ||
      QOR_UPL_line_mark_open() || ps->madeParent.tItem != NULLTAG || ps->madeParent.tRev != NULLTAG)
    return 0;
  sAtMakingMark = {giParentBvrChanges, giParentBvrErrors};
  return QOR_UPL_mark_line_work(&sMakingMark);
}

/* Gets the parent's BOM view revision on the first line of the group that
** needs it. Every line of the group that has it makes its site local, so
** that the first line can change it as well as the later ones; run control
** puts the site back after each line. True when this line got it. */
static bool prepare_parent_bvr(unsigned uClasses, bool bSameParent) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  QOR_UPL_item_data_t *pidParent = &ps->idParent;
  bool bChild = (uClasses & LINE_CHILD) != 0;
  bool bNeeds = (uClasses & (LINE_VARIANT_OPTION | LINE_VARIANT_RULE)) != 0;
  bool bGet = false;
  if (!bSameParent) bGet = bNeeds || bChild;
  else if (pidParent->BvrTag == NULLTAG) bGet = bNeeds || (bChild && !ps->sgiLastLineHadChild);
  else QOR_UPL_get_or_set_site(pidParent->BvrTag, 1);

  if (bGet) {
    /* a later line of the group names the parent whose view revision it
    ** gets: the second line of a group whose first named only the parent,
    ** or any later one after a line that took away the view revision it
    ** had made */
    if (ps->sgiSameParentCount >= 1 && !ps->sgiLastLineHadChild) {
      std::snprintf(gszMsg, sizeof gszMsg, "%s / %s", pidParent->ItemID, pidParent->RevID);
      QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
    }
    int iDeletedBefore = giOccsDeleted;
    int iNewBvrBefore = giNewBvr;
    int iStatus = bChild ? place_group_mark() : place_line_marks();
    if (iStatus == 0)
      iStatus = qor_upl_bom_get_bvr(pidParent, bChild ? place_making_mark : nullptr);
    /* a view that cannot be had fails the line: what it did to its parent
    ** goes back now, before the group's mark is let go */
    if (iStatus != 0) end_option_mark(true);
    else if (giNewBvr != iNewBvrBefore) sEarlyMark.bViewMade = sEarlyMark.bPlaced;
    else sEarlyMark.bViewGot = sEarlyMark.bPlaced;
    settle_group_mark(iStatus == 0, iDeletedBefore);
    if (iStatus != 0) ps->sgiBadParent = 1;
    else QOR_UPL_get_or_set_site(pidParent->BvrTag, 1);
    if (pidParent->BvTag != NULLTAG && gpszViewType != nullptr)
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, gpszViewType, QOR_UPL_STORE_LIST);
    if (ps->sgiLastLineHadChild) QOR_UPL_write_line();
  }
  ps->sgiLastLineHadChild = bChild ? 1 : 0;
  return bGet;
}

static bool in_update_mode(void) { return geBomUpdateMode == 2 || geBomUpdateMode == 3; }

/* In the update modes the parent's stored BOM view revision is locked for
** the line; a failed lock makes the parent bad from this line on. */
static void lock_for_update(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  if (!in_update_mode() || ps->sgiBadParent || giNewBvr || ps->idParent.BvrTag == NULLTAG) return;
  if (QOR_UPL_refresh(ps->idParent.BvrTag, 1) == 0) return;
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BVR UPDATE Failed", QOR_UPL_STORE_REPLACE);
  giParentBvrErrors++;
  ps->sgiBadParent++;
}

/* Whether the line's occurrence needs its BOM line in the shared window:
** line properties and attachments (BL and BLCTXT columns), a publish
** link, a predecessor, an absolute occurrence id, or one in the context of
** another assembly are all set on that line. An occurrence made without
** the window has no line, so each of them would fail on every line. */
static bool line_needs_bom_line(void) {
  return QOR_UPL_general_prop_code_exists("BL") || QOR_UPL_general_prop_code_exists("BLCTXT") ||
         qor_upl_bom_cell_is_set(fld_pos.TargetParentID) ||
         qor_upl_bom_cell_is_set(fld_pos.Predecessor) ||
         qor_upl_bom_cell_is_set(fld_pos.AbsOccID) ||
         qor_upl_bom_cell_is_set(fld_pos.ContextItemID);
}

/* Opens the shared window on the group's first line that can use it,
** unless occurrences are made without one (USE PS CREATE OCC in the add
** and replace modes, on a line without variant data and without work on
** its BOM line). 0, or the status of a window that could not be opened
** (recorded for the line). */
static int open_shared_window(unsigned uClasses) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  if ((ps->sgiSameParentCount != 0 && ps->sgtBOMWindow != NULLTAG) ||
      ps->idParent.BvrTag == NULLTAG)
    return 0;
  bool bVariantData =
      (uClasses & (LINE_VARIANT_OPTION | LINE_VARIANT_CONDITION | LINE_VARIANT_RULE)) != 0;
  bool bBomLineWork = (uClasses & LINE_CHILD) != 0 && line_needs_bom_line();
  if (in_update_mode() || bVariantData || bBomLineWork || !giUsePSCreateOcc)
    return qor_upl_bom_create_window_main(&ps->idParent);
  return 0;
}

/* ---------- the line's work ---------- */

/* The parent's row says which step of its own failed: the word, after the
** parent's ids where the row names nothing yet (a later line of the
** group, whose parent was looked up before). */
static void parent_step_failed(const char *pszWord) {
  if (qor_is_empty(gpszOutputColumns[QOR_UPL_COL_NAME]))
    QOR_UPL_ITEMS_store_values_for_rev(&gBomState.idParent);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
}

/* Counts a child line refused whole before its parent is looked up as
** the occurrence work it asked for, and gives its row's status word: in
** the add and replace modes (and on a view revision made in this run) an
** occurrence not created; in the update modes an update or delete of its
** match, failed, told by the structure of the group's parent where it is
** in hand, else by what the mode and the line alone ask. */
static const char *count_child_line_refused_before_parent(void) {
  const QOR_UPL_bom_state_t *ps = &gBomState;
  bool bNewBvrInHand = is_same_parent() && !ps->sgiBadParent && giNewBvr;
  if (!in_update_mode() || bNewBvrInHand) {
    giOccsCreatedFailed++;
    return "NOT ADDING";
  }
  bool bInHand = is_same_parent() && !ps->sgiBadParent && ps->idParent.BvrTag != NULLTAG &&
                 ps->sgtBOMWindow != NULLTAG;
  if (bInHand) return qor_upl_bom_count_line_refused_before_match(&gBomState.idParent);
  return qor_upl_bom_count_line_refused_before_parent();
}

/* A line with a child that also names a variant option or rule: options
** and rules are made only by lines without a child, so the line is
** refused whole before anything of it is looked up or made, its parent
** included, and its repeat adds no second occurrence. The parent group
** goes on as if the line were not there. Counted as the occurrence work
** the line asked for. */
static int refuse_child_with_variant_data(void) {
  std::snprintf(gszMsg, sizeof gszMsg, "%.128s / %.128s", gaszFields[item_pos.ID],
                gaszFields[rev_pos.ID]);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, count_child_line_refused_before_parent(),
                       QOR_UPL_STORE_LIST);
  std::snprintf(gszMsg, sizeof gszMsg, "CHILD IS %.128s", gaszFields[fld_pos.ChildID]);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  QOR_UPL_store_error(
      "Variant option or rule given on a line with a child: options and rules are only "
      "made by a line without a child; the line is not loaded!");
  QOR_UPL_write_line();
  return -1;
}

/* The columns that only a line with a child reads: the child's revision,
** its occurrence's data and details, the links and contexts of its BOM
** line, and the change it is made in. The delete column, the occurrence
** note columns and the BOM line property columns (BL, BLCTXT) are read
** only there as well. */
static int *const sapiChildOnlyColumns[] = {
    &fld_pos.ChildRev,
    &fld_pos.Qty,
    &fld_pos.SeqNo,
    &fld_pos.OccQty,
    &fld_pos.OccType,
    &fld_pos.Alternates,
    &fld_pos.AlternateRevIDs,
    &fld_pos.SubstChildID,
    &fld_pos.SubstChildRev,
    &fld_pos.AbsOccID,
    &fld_pos.ContextItemID,
    &fld_pos.ContextItemRevID,
    &fld_pos.ContextAbsOccID,
    &fld_pos.ContextParentAbsOccID,
    &fld_pos.Predecessor,
    &fld_pos.PredSeqNo,
    &fld_pos.TargetParentID,
    &fld_pos.TargetParentRev,
    &fld_pos.TargetChildID,
    &fld_pos.PublishLinkType,
    &fld_pos.PublishLinkName,
    &fld_pos.EffID,
    &fld_pos.ECID,
    &fld_pos.ECRev,
    &fld_pos.ECType,
    &fld_pos.ECName,
    &fld_pos.ECDesc,
};
static const char *const sapszChildOnlyCodes[] = {"BL", "BLCTXT"};

std::vector<int> qor_upl_bom_child_only_columns(void) {
  std::vector<int> viColumns;
  for (int *piColumn : sapiChildOnlyColumns)
    if (*piColumn > 0) viColumns.push_back(*piColumn);
  if (giBomUpdateDeleteFieldID > 0 &&
      std::find(viColumns.begin(), viColumns.end(), giBomUpdateDeleteFieldID) == viColumns.end())
    viColumns.push_back(giBomUpdateDeleteFieldID);
  for (int i = 0; i < giOccNotesAttCount; i++) viColumns.push_back(gaOccNotesAtt[i].pos);
  for (int iColumn = 1; iColumn <= iFieldCount; iColumn++) {
    const QOR_UPL_colon_field_t *pcfField = gfdFieldData[iColumn].patColonField;
    for (const char *pszCode : sapszChildOnlyCodes)
      if (pcfField != nullptr && std::strcmp(pcfField->obj_type_code, pszCode) == 0)
        viColumns.push_back(iColumn);
  }
  return viColumns;
}

void qor_upl_bom_child_only_values(char *pszNames, size_t iSize, const int *paiLeftOut,
                                   int iLeftOut) {
  pszNames[0] = '\0';
  for (int iColumn : qor_upl_bom_child_only_columns())
    if (std::find(paiLeftOut, paiLeftOut + iLeftOut, iColumn) == paiLeftOut + iLeftOut)
      QOR_UPL_mfg_add_given_column(pszNames, iSize, iColumn);
}

/* Whether the run matches its lines to the occurrences its parents hold:
** UPDATE BOMS on with UPDATE OCCURRENCES or UPDATE ALL OCCURRENCES. Any
** other run adds every child line's occurrence. */
static bool run_matches_occurrences(void) {
  return giUpdateBoms != 0 && (geBomUpdateMode == 2 || geBomUpdateMode == 3);
}

bool qor_upl_bom_run_reads_occurrence_keys(void) {
  return giBomLikeMode == 1 && (gfnCreate != nullptr || run_matches_occurrences());
}

void qor_upl_bom_stop_at_update_columns_of_add_run(void) {
  if (gfnCreate != nullptr || giBomLikeMode != 1 || run_matches_occurrences()) return;
  const char *pszMode = gpszMode != nullptr ? gpszMode : "BOM";
  const char *pszWhy = "the run adds the occurrence of every child line: UPDATE BOMS is off or "
                       "BOM UPDATE OPTION is neither UPDATE OCCURRENCES nor UPDATE ALL "
                       "OCCURRENCES, so no line deletes an occurrence or substitutes its child";
  std::vector<int> viUnread = {fld_pos.SubstChildID, fld_pos.SubstChildRev};
  if (!qor_is_empty(gpszBomUpdateDeleteField)) viUnread.push_back(giBomUpdateDeleteFieldID);
  int iFirst = 0;
  for (int iColumn : viUnread)
    if (iColumn > 0 && (iFirst == 0 || iColumn < iFirst)) iFirst = iColumn;
  if (iFirst > 0) QOR_UPL_stop_at_unused_column(gaszFieldNames[iFirst], iFirst, pszMode, pszWhy);
}

/* A line without a child that gives values only a child's occurrence
** takes: no step would take them, so the line is refused whole, naming
** them, before anything of it is looked up or made (its parent's own
** values included), and is repeated. The parent group goes on as if the
** line were not there. True when refused. */
static bool refuse_child_values_without_child(void) {
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE];
  qor_upl_bom_child_only_values(szIgnored, sizeof szIgnored, nullptr, 0);
  if (szIgnored[0] == '\0') return false;
  std::snprintf(gszMsg, sizeof gszMsg, "%.128s / %.128s", gaszFields[item_pos.ID],
                gaszFields[rev_pos.ID]);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOTHING DONE", QOR_UPL_STORE_LIST);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No ChildID given: the values of %.900s are ignored!", szIgnored);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_write_line();
  return true;
}

/* The columns that only the step of their name column reads, a variant
** option's or rule's details and the revision ids of the alternate items:
** without the name no step takes them. */
typedef struct named_variant_cells_s {
  int *piName;
  const char *pszName; /* the name column's header name */
  int *apiDetails[9];  /* ended by null */
} named_variant_cells_t;

static const named_variant_cells_t saNamedVariantCells[] = {
    {&fld_pos.LVarOptName,
     "LVarOptName",
     {&fld_pos.LVarOptDesc, &fld_pos.LVarOptAction, &fld_pos.LVarOptVal, &fld_pos.LVarOptValAction,
      &fld_pos.LVarOptDefVal, &fld_pos.LVarOptSetIfVal, &fld_pos.LVarOptSetIfCond,
      &fld_pos.LVarOptErrorIfMsg, &fld_pos.LVarOptErrorIfCond}},
    {&fld_pos.MVarOptName,
     "MVarOptName",
     {&fld_pos.MVarOptDesc, &fld_pos.MVarOptVis, &fld_pos.MVarOptValType, &fld_pos.MVarOptVal,
      &fld_pos.MVarOptDefVal, &fld_pos.MVarOptAction, nullptr}},
    {&fld_pos.LVarRuleName, "LVarRuleName", {&fld_pos.LVarRuleDesc, &fld_pos.LVarRuleOptSet, nullptr}},
    {&fld_pos.Alternates, "Alternates", {&fld_pos.AlternateRevIDs, nullptr}},
};

/* The row of a line refused whole: its parent's ids, and that nothing was
** done; a line with a child counts as the occurrence work it asked for. */
static void refused_line_row(bool bChild) {
  std::snprintf(gszMsg, sizeof gszMsg, "%.128s / %.128s", gaszFields[item_pos.ID],
                gaszFields[rev_pos.ID]);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS,
                       bChild ? count_child_line_refused_before_parent() : "NOTHING DONE",
                       QOR_UPL_STORE_LIST);
}

/* The columns of the cells the line gives among those of a named option or
** rule, its name included when bWithName. */
static void given_variant_cells(const named_variant_cells_t &cells, bool bWithName,
                                char *pszNames, size_t iSize) {
  pszNames[0] = '\0';
  if (bWithName) QOR_UPL_mfg_add_given_column(pszNames, iSize, *cells.piName);
  for (int *piColumn : cells.apiDetails)
    if (piColumn != nullptr) QOR_UPL_mfg_add_given_column(pszNames, iSize, *piColumn);
}

/* A line that gives values of a variant option or rule, or revision ids of
** alternates, and leaves their name column empty: nothing would take them,
** so the line is refused whole, an error naming them for each name
** missing, before anything of it is looked up or made. A line with a child counts as an occurrence not created. The
** parent group goes on as if the line were not there. True when refused. */
static bool refuse_variant_values_without_name(bool bChild) {
  bool bRefused = false;
  for (const named_variant_cells_t &cells : saNamedVariantCells) {
    if (QOR_UPL_mfg_is_given(*cells.piName)) continue;
    char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
    given_variant_cells(cells, false, szIgnored, sizeof szIgnored);
    if (szIgnored[0] == '\0') continue;
    if (!bRefused) refused_line_row(bChild);
    bRefused = true;
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "No %s given: the values of %.900s are ignored!", cells.pszName, szIgnored);
    QOR_UPL_store_error(gszErrorText);
  }
  if (bRefused) QOR_UPL_write_line();
  return bRefused;
}

/* A line giving project values beside an empty ProjID, or workflow values
** beside an empty WFProcessName: neither its parent's item step nor its
** child's would take them, so the line is refused whole, naming them,
** before anything of it is looked up or made; so is an AutoItemIDMapping
** beside a named parent: only an empty ItemID cell has the parent's id
** generated (every such line starts a parent of its own), and a child line
** names its child. The parent group goes on as if the line were not
** there. True when refused. */
static bool refuse_values_no_item_step_takes(bool bChild) {
  std::string sError;
  const char *pszNote = nullptr;
  if (!QOR_UPL_ITEMS_values_no_step_takes(item_pos.ID, &sError, &pszNote)) return false;
  refused_line_row(bChild);
  QOR_UPL_store_error(sError.c_str());
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszNote, QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  return true;
}

/* Refuses the line whole for the legacy cells (named in pszIgnored) that
** the modular column given beside them leaves to no step; nothing when
** the line gives none of them. True when refused. */
static bool refuse_legacy_beside_modular(bool bChild, const char *pszModular,
                                         const char *pszIgnored) {
  if (pszIgnored[0] == '\0') return false;
  refused_line_row(bChild);
  std::snprintf(gszErrorText, sizeof gszErrorText, "%s given: the values of %.900s are ignored!",
                pszModular, pszIgnored);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_write_line();
  return true;
}

/* A line that names a modular option defines only that one: the legacy
** option cells beside it (its name, values and rules) would be taken by
** no step, so the line is refused whole, naming them, before anything of
** it is looked up or made. True when refused. */
static bool refuse_legacy_option_beside_modular(bool bChild) {
  if (!QOR_UPL_mfg_is_given(fld_pos.MVarOptName)) return false;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  given_variant_cells(saNamedVariantCells[0], true, szIgnored, sizeof szIgnored);
  return refuse_legacy_beside_modular(bChild, "MVarOptName", szIgnored);
}

/* A child line that gives a modular condition gets only that one on its
** occurrence: a legacy condition beside it would be set by no step, so
** the line is refused whole, naming it, before anything of it is looked
** up or made (a line without a child refuses any condition later, as it
** refuses one alone). True when refused. */
static bool refuse_legacy_condition_beside_modular(bool bChild) {
  if (!bChild || !QOR_UPL_mfg_is_given(fld_pos.MVarOptCond)) return false;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, fld_pos.LVarOptCondition);
  return refuse_legacy_beside_modular(bChild, "MVarOptCondition", szIgnored);
}

/* The columns of the change a child line is made in: its ids, type, name
** and description, and the release of its change revision, status name
** and date, which the change step alone reads (an item or view of a BOM
** line takes no status). A line that takes no change (one without a
** child, or without both ECID and ECRev) would drop them, so it is refused
** whole, naming them, before anything of it is looked up or made. The
** manufacturing mode's columns are its own. */
static int *const sapiChangeColumns[] = {
    &fld_pos.ECID,   &fld_pos.ECRev,  &fld_pos.ECType,      &fld_pos.ECName,
    &fld_pos.ECDesc, &fld_pos.Status, &fld_pos.ReleaseDate,
};

/* True when refused. */
static bool refuse_change_values_without_change(bool bChild, bool bChange) {
  if (gfnCreate != nullptr || bChange) return false;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  for (int *piColumn : sapiChangeColumns)
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, *piColumn);
  if (szIgnored[0] == '\0') return false;
  refused_line_row(bChild);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No engineering change given (ECID and ECRev): the values of %.900s are ignored!",
                szIgnored);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_write_line();
  return true;
}

/* The pending row of the line, as it stands. */
static const QOR_UPL_refusal_row_t kPendingRow = {false, -1, -1, nullptr, nullptr, false};

/* A given colon value that no object of the line took (its code names a
** class or type that none of the parent, the child, their views and the
** BOM line is of) on a line of the BOM modes that has not failed: the
** line is refused, its pending row noting the columns, and what it made
** goes with it at the line's end. The manufacturing mode's columns are
** its own. The row is the one described. True when refused. */
static bool refuse_values_taken_by_no_object(const QOR_UPL_refusal_row_t *prow) {
  return gfnCreate == nullptr && giErrorCount == gBomState.iErrorsAtLineStart &&
         QOR_UPL_refuse_line_values_of_no_object(nullptr, false, prow) != 0;
}

/* Whether the line's Folder cell is taken by no item of the line: only an
** item that the line's parent or child lookup makes (or copies) goes into
** the line's folder, so a line that makes neither does not take it, unless
** its parent or its child sits in that folder already (a group's later
** lines name the folder its first line filed the parent in). The folder is
** only looked up; nothing is made. The manufacturing mode's columns are its
** own. */
static bool folder_cell_taken_by_no_item(bool bChild) {
  const QOR_UPL_bom_state_t *ps = &gBomState;
  if (gfnCreate != nullptr || QOR_UPL_FL_given_folder_column() == 0) return false;
  if (ps->madeParent.tItem != NULLTAG || (bChild && ps->madeChild.tItem != NULLTAG)) return false;
  return !QOR_UPL_FL_folder_cell_holds(ps->idParent.ItemTag) &&
         !(bChild && QOR_UPL_FL_folder_cell_holds(ps->idChild.ItemTag));
}

/* Whether the line's FolderType and FolderDesc cells are taken by no item
** of the line: a line that makes neither its parent nor its child files
** nothing, so they shape no folder (QOR_UPL_FL_folder_values_not_taken),
** unless they are the cells by which the group's first line filed the
** parent it made (many lines filing into one folder with one
** description). The manufacturing mode's columns are its own. */
static bool folder_values_taken_by_no_item(bool bChild) {
  const QOR_UPL_bom_state_t *ps = &gBomState;
  if (gfnCreate != nullptr) return false;
  if (ps->madeParent.tItem != NULLTAG || (bChild && ps->madeChild.tItem != NULLTAG)) return false;
  if (sGroupFiling.bMadeParent && folder_cells_of_line() == sGroupFiling.sFolderCells)
    return false;
  return !QOR_UPL_FL_folder_values_not_taken().empty();
}

/* A line of the BOM modes that has not failed and files no item in the
** folder its folder cells name (folder_cell_taken_by_no_item,
** folder_values_taken_by_no_item) is refused: the error naming the columns
** and FOLDER IGNORED in the pending row, and what the line made goes with
** it at the line's end. A line without a child is refused in its pending
** row, naming its parent; a child line in a row of its child's, which is
** written. True when refused. */
static bool refuse_folder_of_found_items(bool bChild) {
  const QOR_UPL_bom_state_t *ps = &gBomState;
  if (giErrorCount != ps->iErrorsAtLineStart || giLineRepeated) return false;
  const bool bFolderIgnored = folder_cell_taken_by_no_item(bChild);
  if (!bFolderIgnored && !folder_values_taken_by_no_item(bChild)) return false;
  const char *pszWhat = bChild ? "child item" : "parent item";
  const char *pszName = bChild ? ps->idChild.ItemID : ps->idParent.ItemID;
  const char *pszHow = bChild ? "found, as is its parent," : "found";
  if (bChild) {
    std::snprintf(gszMsg, sizeof gszMsg, "%.128s / %.128s", ps->idChild.ItemID,
                  ps->idChild.RevID);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  }
  if (bFolderIgnored) QOR_UPL_FL_refuse_folder_cell(pszWhat, pszName, pszHow);
  else QOR_UPL_FL_refuse_folder_values(pszWhat, pszName, pszHow);
  if (bChild) QOR_UPL_write_line();
  return true;
}

/* A later line of the group that names no child, option or rule: the
** parent was handled by an earlier line, so the line does nothing, and its
** row says so. Work the line asks for that is not done (a variant
** condition without a child, or a parent update, which only a group's
** first line makes) is also an error, so that the line is repeated. */
static int idle_parent_line(unsigned uClasses) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  QOR_UPL_ITEMS_store_values_for_rev(&ps->idParent);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME PARENT", QOR_UPL_STORE_LIST);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "NOTHING TO DO", QOR_UPL_STORE_LIST);
  int iStatus = 0;
  if (uClasses & LINE_VARIANT_CONDITION) {
    QOR_UPL_store_error("Variant condition ignored: the line names no child!");
    iStatus = -1;
  } else if (giUpdateItems || giUpdateRevs) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "Parent '%.128s / %.128s' is only updated by the first line of its group!",
                  ps->idParent.ItemID, ps->idParent.RevID);
    QOR_UPL_store_error(gszMsg);
    iStatus = -1;
  } else if (refuse_values_taken_by_no_object(&kPendingRow) ||
             refuse_folder_of_found_items(false)) {
    iStatus = -1;
  }
  QOR_UPL_write_line();
  return iStatus;
}

/* A line whose ChildID is "*" while both pre-delete options are set: it
** only names its parent, so that the parent's marked child lines are
** removed before the group's lines load (the update modes do that when
** they get the parent's BOM view revision). */
static bool is_pre_delete_line(void) {
  return fld_pos.ChildID != 0 && std::strcmp(gaszFields[fld_pos.ChildID], "*") == 0 &&
         gpszBomUpdatePreDeleteAttr != nullptr && gpszBomUpdatePreDeleteAttr[0] != '\0' &&
         gpszBomUpdatePreDeleteValue != nullptr && gpszBomUpdatePreDeleteValue[0] != '\0';
}

/* A pre-delete line names only its parent: the values of a child and its
** occurrence beside the "*" would be taken by no step, so the line is
** refused whole, naming them, before anything of it is looked up or made
** (its pre-delete included), and is repeated. True when refused. */
static bool refuse_values_of_pre_delete_line(void) {
  if (!is_pre_delete_line()) return false;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE];
  qor_upl_bom_child_only_values(szIgnored, sizeof szIgnored, nullptr, 0);
  if (szIgnored[0] == '\0') return false;
  refused_line_row(false);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "ChildID '*' only pre deletes the parent's marked occurrences: the values of "
                "%.900s are ignored!",
                szIgnored);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_write_line();
  return true;
}

/* The row of a pre-delete line. Where the line got the BOM view
** revision, the removal ran for it (none to remove is done too: no marked
** line is left) and the pending row holds its totals. A later line of the
** group finds the removal made by the line that got it: its row says the
** parent is the same and nothing is left to do. In the add modes nothing
** is ever removed: the line's request is not carried out, an error. */
static int pre_delete_line(bool bGotBvr) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  int iStatus = 0;
  if (geBomUpdateMode == 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "PRE DELETE NOT RUN", QOR_UPL_STORE_LIST);
    QOR_UPL_store_error(
        "Occurrences are pre deleted only when BOM UPDATE OPTION updates or replaces "
        "occurrences!");
    iStatus = -1;
  } else if (!bGotBvr) {
    QOR_UPL_ITEMS_store_values_for_rev(&ps->idParent);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME PARENT", QOR_UPL_STORE_LIST);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "NOTHING TO DO", QOR_UPL_STORE_LIST);
  }
  QOR_UPL_write_line();
  return iStatus;
}

/* Whether the row the line has pending says that its work was not done
** (a word that makes the line an error once the row is written). */
static bool pending_row_not_done(void) {
  char szWord[QOR_UPL_MESSAGE_SIZE / 2];
  return QOR_UPL_row_not_done_word(qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS]),
                                   qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_NOTES]),
                                   szWord, sizeof szWord) != 0;
}

/* A line that names only the parent gives the parent's values: a later
** line of the group, whose parent the group's first line looked up and
** which is not looked up again, and a line whose option or rule finds the
** parent's view already there (its lookup left the view's columns to a
** view the line would make). Left as it is (UPDATE ITEMS or UPDATE REVS
** off), the parent must hold them as it would on its own first line; its
** revision holds a RevSeqID cell only at the sequence it names, whatever
** the options. A cell it does not hold refuses the line before anything of
** it is made, the error naming the columns. The manufacturing mode's
** columns are its own. True when refused. */
static bool refuse_parent_values_not_held(bool bSameParent) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  if (gfnCreate != nullptr) return false;
  QOR_UPL_create_options_t coParent = ps->coParentOptions;
  coParent.UpdateItems = giUpdateItems != 0 ? 1 : 0;
  coParent.UpdateRevs = giUpdateRevs != 0 ? 1 : 0;
  /* no step brings the parent's revision to the sequence the line names */
  const QOR_UPL_items_made_t madeBefore = {}; /* by the group's first line */
  if ((QOR_UPL_ITEMS_refuse_values_of_record(&ps->idParent, &coParent) |
       QOR_UPL_ITEMS_refuse_rev_seq_left_as_is(&ps->idParent, &madeBefore, "PARENT")) == 0)
    return false;
  QOR_UPL_ITEMS_store_values_for_rev(&ps->idParent);
  if (bSameParent) QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME PARENT", QOR_UPL_STORE_LIST);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOTHING DONE", QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  return true;
}

static void say_columns_taken_by_line(bool bViewMade);

/* Whether the line gives a cell of its item's or revision's columns
** (QOR_UPL_ITEMS_line_gives_values), by the header's colon columns of
** them settled on the run's first line (settle_header_columns). */
static bool line_gives_item_values(void) {
  return QOR_UPL_ITEMS_line_gives_values(sItemColonColumns);
}

/* A later line of the group that names only the parent and makes an
** option or rule gives the parent's values as well: where the options
** update the parent, it is looked up again with them, as on the group's
** first line, so that it takes them instead of dropping them (a line that
** gives none asks for nothing). The parent's update takes its owner,
** group and dates as the group's first line would, also where the line may
** make the parent's view, which takes them too (bMayMakeView): a line
** that gives only those is no line that gives none. The group's record,
** with its view, stays as it is; the lookup's words stay pending for the
** line's row. A lookup that fails ends the line before its option or rule
** is made. True when the line ended. */
static bool update_parent_of_later_line(unsigned uClasses, bool bMayMakeView) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  if (gfnCreate != nullptr || (uClasses & (LINE_VARIANT_OPTION | LINE_VARIANT_RULE)) == 0 ||
      (giUpdateItems == 0 && giUpdateRevs == 0))
    return false;
  say_columns_taken_by_line(false);
  bool bGives = line_gives_item_values();
  say_columns_taken_by_line(bMayMakeView);
  if (!bGives) return false;
  QOR_UPL_create_options_t coParent = ps->coParentOptions;
  coParent.CreateItems = coParent.CreateRevs = 0; /* found by the group's first line */
  coParent.UpdateItems = giUpdateItems != 0 ? 1 : 0;
  coParent.UpdateRevs = giUpdateRevs != 0 ? 1 : 0;
  coParent.HoldFound = 1;
  QOR_UPL_item_data_t idAgain;
  init_item_data(&idAgain);
  char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
  int iErrorsBefore = giErrorCount;
  giCheckSameItem = 0;
  giOutputDisabled = 1;
  hold_parent_step_mark(true);
  int iStatus = qor_upl_get_item_data(&idAgain, &coParent, szStatus);
  hold_parent_step_mark(false);
  giOutputDisabled = 0;
  giCheckSameItem = 1;
  if (iStatus == 0 && giErrorCount == iErrorsBefore) return false;
  QOR_UPL_write_line();
  return true;
}

/* A line without a child: its variant option and its variant rule. A
** variant condition belongs to an occurrence: on a line without a child it
** cannot be set, so the line is refused whole, on the group's first line
** as on a later one, and nothing else of it is done. */
static int parent_only_line(unsigned uClasses, bool bSameParent) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  if (bSameParent && ((uClasses & LINE_VARIANT_CONDITION) != 0 ||
                      (uClasses & (LINE_VARIANT_OPTION | LINE_VARIANT_RULE)) == 0))
    return idle_parent_line(uClasses);
  if (uClasses & LINE_VARIANT_CONDITION) {
    QOR_UPL_store_error("Variant condition ignored: the line names no child!");
    QOR_UPL_write_line();
    return -1;
  }
  /* a later line of the group has no parent lookup to name its row */
  if (bSameParent && qor_is_empty(gpszOutputColumns[QOR_UPL_COL_NAME]))
    QOR_UPL_ITEMS_store_values_for_rev(&ps->idParent);
  int iStatus = qor_upl_bom_start_variant_line();
  if (iStatus != 0) {
    QOR_UPL_write_line();
    return iStatus;
  }
  int iErrorsBefore = giErrorCount;
  if (uClasses & LINE_VARIANT_OPTION) iStatus = QOR_UPL_bom_set_variant_option(&ps->idParent);
  /* a line whose option failed or was refused makes nothing after it: its
  ** rule is not made, so that the line fed back makes it once */
  bool bOptionFailed = iStatus != 0 || giErrorCount != iErrorsBefore || pending_row_not_done();
  if ((uClasses & LINE_VARIANT_RULE) && !bOptionFailed) {
    gpolOutputLine->iIndent++;
    iStatus = QOR_UPL_bom_set_legacy_vrule(&ps->idParent, ps->sgtBOMWindow);
    gpolOutputLine->iIndent--;
  }
  bool bFailed = giErrorCount != iErrorsBefore || pending_row_not_done();
  if (iStatus == 0 && !bFailed &&
      (refuse_values_taken_by_no_object(&kPendingRow) || refuse_folder_of_found_items(false))) {
    iStatus = -1;
    bFailed = true;
  }
  /* a line that failed keeps nothing of its option and rule: an option it
  ** made, changed or deleted is as it was */
  end_option_mark(bFailed);
  QOR_UPL_write_line();
  return iStatus;
}

/* The child record of an update line: only its ids, which must fit. A
** line whose ids do not fit is refused before its match, and its row and
** count say what the line would have done to the parent's structure. */
static int child_ids_only(QOR_UPL_item_data_t *pidChild) {
  init_item_data(pidChild);
  if (initialise_item_data_values(pidChild, fld_pos.ChildID, fld_pos.ChildRev) != 0) {
    const char *pszWord = qor_upl_bom_count_line_refused_before_match(&gBomState.idParent);
    std::snprintf(gszMsg, sizeof gszMsg, "%.128s", gaszFields[fld_pos.ChildID]);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
    QOR_UPL_write_line();
    giBadChildren++;
    return -1;
  }
  return 0;
}

/* The child of an update line: its ids, which the match needs, and no
** lookup while the line gives nothing more. A line that gives cells of its
** child's own item and revision columns has its child looked up as the add
** modes look it up, with their creation rules, where the child's item is
** stored: the values are its item's and revision's, so a revision the line
** names that is not there is made where CREATE REVS allows it, and where
** it does not, the line is refused (the lookup's error) instead of its
** match taking the line while the values go nowhere. The child takes the
** values where the options update it, and, left as it is, refuses the line
** before any occurrence changes where it does not hold them. A refused
** line counts as the occurrence change it would have made. A child item
** not stored yet is looked up, and made, only where the line adds its
** occurrence. The manufacturing mode's columns are its own. The lookup
** takes the stored item just found instead of searching for it again. */
static int update_line_child(QOR_UPL_item_data_t *pidChild) {
  if (child_ids_only(pidChild) != 0) return -1;
  if (gfnCreate != nullptr || !line_gives_item_values() ||
      !qor_upl_bom_child_item_is_stored(pidChild, true))
    return 0;
  int iStatus = qor_upl_bom_look_up_child_of_match(&gBomState.idParent, pidChild);
  QOR_UPL_ITEMS_drop_held_item();
  return iStatus;
}

/* The change of a child line: the change item and revision, the window in
** their context, the child filed under the change, and the change's row. */
static int change_step(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  QOR_UPL_item_data_t idECItem;
  init_item_data(&idECItem);
  int iStatus = QOR_UPL_IC_create_bom_ic(&ps->idParent, &idECItem);
  if (iStatus == 0 && idECItem.RevTag != NULLTAG) {
    iStatus = QOR_UPL_bom_enter_ic_context(&idECItem);
    if (iStatus != 0) return iStatus; /* the line ends without the change row */
    if (ps->idChild.ItemTag == NULLTAG && ps->idChild.RevTag == NULLTAG) {
      giOutputDisabled = 1;
      iStatus = qor_upl_bom_get_child(&ps->idChild);
      giOutputDisabled = 0;
      /* a child that cannot be had, or refuses the line's values, has its
      ** row with the lookup's words and notes beside its error */
      if (iStatus != 0) {
        QOR_UPL_write_line();
        return iStatus;
      }
      QOR_UPL_clear_line();
    }
    if (ps->idChild.RevTag != NULLTAG && gpszAddChildToEcFolder != nullptr &&
        gpszAddChildToEcFolder[0] != '\0')
      QOR_UPL_EC_folder_add_rev_object(ps->idChild.RevTag, gpszAddChildToEcFolder, &idECItem);
  }
  std::snprintf(gszMsg, sizeof gszMsg, "EngChange (%s)", idECItem.ItemType);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, gszMsg, QOR_UPL_STORE_REPLACE);
  std::snprintf(gszMsg, sizeof gszMsg, "%s / %s", idECItem.ItemID, idECItem.RevID);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_APPEND);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, gpszECStatus != nullptr ? gpszECStatus : "",
                       QOR_UPL_STORE_APPEND);
  QOR_UPL_write_line();
  return iStatus;
}

/* A child line of a mode's own line callback (the manufacturing mode's
** structure step) whose child step went well: that mode's line goes on
** with steps of its own, and one of them may still fail the line. So the
** mark points the child step left open stay open to that line's end
** (qor_upl_bom_end_line_of_caller): the change step's, the match walk's
** and the group's of a structure replaced whole. Written here only. */
static struct {
  bool bOpen;   /* the marks of the line's child step are open */
  bool bChange; /* the line ran a change step */
} sCallerLine;

/* Ends the line's change step and its walk over its matches: each kept,
** or taken back (bDropChange, bDropMatches). The change step's mark point
** was placed after the walk's, so it ends first; a walk taken back takes
** a change kept on its own with it, whose rows then say so. 1 when the
** store went back to the change step's mark point. */
static int end_change_and_matches(bool bChange, bool bDropChange, bool bDropMatches) {
  int iRolledBack = bChange ? QOR_UPL_IC_end_change_line(bDropChange) : 0;
  if (qor_upl_bom_end_update_line(&gBomState.idParent, bDropMatches) != 0 && bChange)
    QOR_UPL_IC_change_rolled_back();
  return iRolledBack;
}

/* A child line given a colon value that none of its objects took: the
** line is refused in a row of the child's naming the columns, and what it
** made goes with it. True then. */
static bool refuse_colon_values_of_no_object(void) {
  char szChild[QOR_UPL_COLUMN_SIZE];
  std::snprintf(szChild, sizeof szChild, "%.128s / %.128s", gBomState.idChild.ItemID,
                gBomState.idChild.RevID);
  const QOR_UPL_refusal_row_t row = {false, -1, -1, nullptr, szChild, true};
  return refuse_values_taken_by_no_object(&row);
}

/* Takes away what the line's child step added: the attachments, the
** occurrences (each in a row "OCCURRENCE REMOVED") and the effectivities
** and conditions made for them. An occurrence or effectivity whose delete
** the store refuses while the mark of place_making_mark is the line's
** innermost is left to it (end_making_mark). */
static void remove_line_additions(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  const bool bLeaveToMark = gfnCreate == nullptr && sMakingMark.iMark != 0 && !sbChildFoundWork;
  qor_upl_bom_remove_line_attachments();
  qor_upl_bom_remove_line_occs(&ps->idParent, &ps->idChild, bLeaveToMark);
  qor_upl_bom_remove_line_details(bLeaveToMark);
}

/* A line with a child: the parent's row, the child added (or, in the
** update modes, matched), the in-context step and the change. */
static int child_line_steps(bool bChange) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  QOR_UPL_write_line();
  giIndentResetOnNewLine = 0;
  /* the errors the line had before its child step count too, except where
  ** a mode's own line callback runs this driver (the manufacturing mode's
  ** structure step): that mode finds the operation it linked when the line
  ** is fed back, and its earlier errors are its own */
  int iErrorsBefore = gfnCreate != nullptr ? giErrorCount : ps->iErrorsAtLineStart;
  bool bUpdate = in_update_mode() && !giNewBvr;
  int iStatus = 0;
  /* a structure this run made holds no occurrence for a delete or a
  ** substitute to take: such a line adds nothing */
  if (in_update_mode() && giNewBvr && qor_upl_bom_line_needs_match()) {
    if (child_ids_only(&ps->idChild) == 0) qor_upl_bom_refuse_line_without_match(&ps->idChild);
    return -1;
  }
  if (bUpdate) {
    iStatus = update_line_child(&ps->idChild);
  } else if ((iStatus = qor_upl_bom_look_up_child(&ps->idChild)) != 0) {
    giOccsCreatedFailed++;
  }
  if (iStatus != 0) return iStatus;
  iStatus = bUpdate ? qor_upl_bom_update_child(&ps->idParent, &ps->idChild)
                    : qor_upl_bom_add_child(&ps->idParent, &ps->idChild);
  /* a line that failed so far keeps nothing of its occurrence (a matched
  ** one keeps its stored values, an added one goes again): the
  ** occurrence's use below the context assembly gets no id from it either */
  bool bFailed = iStatus != 0 || giErrorCount > iErrorsBefore;
  if (ps->sgtOccTag != NULLTAG && !bFailed) {
    int iContext = qor_upl_bom_set_incontext_absoccid(ps->sgtOccTag);
    if (iContext == 99) {
      QOR_UPL_clear_line();
    } else {
      QOR_UPL_write_line();
      iStatus = iContext;
    }
  }
  ps->sgtOccTag = NULLTAG;
  QOR_UPL_clear_line();
  if (bChange) iStatus = change_step();
  if (iStatus == 0 && giErrorCount == iErrorsBefore &&
      (refuse_colon_values_of_no_object() || refuse_folder_of_found_items(true)))
    iStatus = -1;
  /* the matches an update line changed stay only when the whole line went
  ** well: else the store goes back to before them, and what the line's
  ** later steps stored (its in-context id, its change) goes with them */
  bFailed = iStatus != 0 || giErrorCount > iErrorsBefore;
  /* a mode's own line callback whose line has not failed goes on with
  ** steps of its own: what the child step did ends with that line */
  if (gfnCreate != nullptr && !bFailed && giLineRepeated == 0) {
    sCallerLine.bOpen = true;
    sCallerLine.bChange = bChange;
    return iStatus;
  }
  /* a failed line keeps nothing of its change, also where a mode's own
  ** line callback failed the line before its structure step */
  end_change_and_matches(bChange, bFailed || giLineRepeated != 0, bFailed);
  /* a line that added its occurrence (in every mode; the manufacturing
  ** mode's structure step only where occurrences are only added or
  ** replaced) and failed or has an error (its parent made with errors, a
  ** failed child or change step) takes away what it added, so that its
  ** repeat line does not add it a second time */
  if (bFailed && (gfnCreate == nullptr || geBomUpdateMode <= 1)) remove_line_additions();
  return iStatus;
}

/* A child line whose options update the child it finds (UPDATE ITEMS or
** UPDATE REVS), or that names a workflow process its child step may make
** or change, does its work on that child after a mark of the store that
** lasts to the end of the line's child steps, not only to the end of its
** item step: a line that fails later (its occurrence, its match, its
** in-context id or its change) leaves the child it found as it was, each
** update taken back in a row "UPDATE UNDONE" and counted as failed, and
** keeps no process it made (a row "OBJECT REMOVED"; the lines held for
** that process wait for it again). What
** the line made after the mark goes by its own removal first, in its own
** rows (its occurrences, a child item or revision its lookup made); what
** it made before the mark (the parent's view, the parent) goes after the
** store went back, so that going back does not bring it again. The
** manufacturing mode's structure step leaves the item step its own mark. */
static int child_line(bool bChange) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  /* the line's mark may be placed already, before its parent step */
  const bool bMark = gfnCreate == nullptr && !sbParentFoundWork &&
                     (giUpdateItems || giUpdateRevs || QOR_UPL_WF_line_may_change_process());
  if (bMark && QOR_UPL_ITEMS_start_found_work() != 0) {
    /* a line whose work could not be marked changes nothing (the
    ** failure is its error) */
    QOR_UPL_write_line();
    return -1;
  }
  sbChildFoundWork = bMark;
  int iStatus = child_line_steps(bChange);
  sbChildFoundWork = false;
  if (!bMark) return iStatus;
  bool bFailed = giErrorCount > ps->iErrorsAtLineStart;
  /* a child the line made after the mark goes back with the store (a
  ** process made for it still holds it, so that its own delete would be
  ** refused); when the store did not go back, it goes by its removal */
  QOR_UPL_ITEMS_end_found_work(bFailed);
  if (bFailed) QOR_UPL_ITEMS_take_back_made(&ps->idChild, &ps->madeChild);
  return iStatus;
}

/* Says to the item lookups which plain item columns the line's own BOM
** objects take, before a found child or parent is held to the line's
** cells: a BOM view that the line makes for its parent takes the owner and
** group (with SET OWNER BY PARENT the parent's own instead), the dates and
** the last modifier; the Status column names the release status of a
** line's change, the only status step of the BOM modes that reads the
** line. Every other plain column is the looked-up object's. The
** manufacturing mode's columns are its own: nothing is said there. */
static void say_columns_taken_by_line(bool bViewMade) {
  if (gfnCreate != nullptr) return;
  int aiTaken[6];
  int iCount = 0;
  aiTaken[iCount++] = fld_pos.Status;
  if (bViewMade) {
    if (!giSetOwnerByParent) {
      aiTaken[iCount++] = item_pos.Owner;
      aiTaken[iCount++] = item_pos.Group;
    }
    aiTaken[iCount++] = item_pos.CrtDate;
    aiTaken[iCount++] = item_pos.ModDate;
    aiTaken[iCount++] = item_pos.LastModBy;
  }
  QOR_UPL_ITEMS_plain_columns_taken_by_mode(aiTaken, iCount);
}

/* The line's work; *pbOfGroup tells whether the line belongs to the
** current parent group. */
static int handle_line(bool *pbChild, bool *pbOfGroup) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  if (ps->iParentKeyFieldsCount == -1) settle_header_columns();
  ps->sgtOccTag = NULLTAG;
  ps->iErrorsAtLineStart = giErrorCount;
  ps->madeParent = ps->madeChild = QOR_UPL_items_made_t{};
  ps->iBvrMadeByLine = 0;
  ps->pfnBeforeMakingItem = place_making_mark;
  sViewKept = {};
  sEarlyMark = {};
  sbParentFoundWork = false;
  qor_upl_bom_forget_line_occs();
  qor_upl_bom_forget_line_attachments();
  qor_upl_bom_forget_line_details();
  /* the items a line makes get no release status from an earlier line's
  ** change step: only the line's own change step names one, for its
  ** change revision */
  gszReleaseStatus[0] = '\0';
  if (!giUpdateBoms) geBomUpdateMode = 0;
  giIndentResetOnNewLine = 1;

  unsigned uClasses = line_classes();
  bool bChild = (uClasses & LINE_CHILD) != 0;
  *pbChild = bChild;
  *pbOfGroup = is_same_parent();
  if (bChild && (uClasses & (LINE_VARIANT_OPTION | LINE_VARIANT_RULE)) != 0)
    return refuse_child_with_variant_data();
  if (!bChild && refuse_child_values_without_child()) return -1;
  if (refuse_variant_values_without_name(bChild)) return -1;
  if (refuse_values_no_item_step_takes(bChild)) return -1;
  if (refuse_legacy_option_beside_modular(bChild)) return -1;
  if (refuse_legacy_condition_beside_modular(bChild)) return -1;
  bool bChange = bChild && qor_upl_bom_cell_is_set(fld_pos.ECID) &&
                 qor_upl_bom_cell_is_set(fld_pos.ECRev);
  if (refuse_change_values_without_change(bChild, bChange)) return -1;
  if (gfnCreate == nullptr && refuse_values_of_pre_delete_line()) return -1;

  *pbOfGroup = true;
  bool bSameParent = is_same_parent();
  if (bSameParent && sWholeGroup.iFailedLine != 0) {
    *pbOfGroup = false;
    return refuse_line_of_failed_group(bChild);
  }
  /* a parent that an earlier line made and took away again after a failed
  ** step is no bad parent of this line: this line starts it anew, as it
  ** would alone */
  if (bSameParent && ps->sgiBadParent && (ps->idParent.MadeAndRemoved || ps->iParentRefused))
    bSameParent = false;
  /* a line that names only its parent may make the parent's view for its
  ** option or rule: that view would take the columns it takes */
  bool bMayMakeView = !bChild && (uClasses & (LINE_VARIANT_OPTION | LINE_VARIANT_RULE)) != 0 &&
                      !(bSameParent && ps->idParent.BvrTag != NULLTAG);
  say_columns_taken_by_line(bMayMakeView);
  bool bOptionLine = !bChild && (uClasses & (LINE_VARIANT_OPTION | LINE_VARIANT_RULE)) != 0;
  if (bSameParent) ps->sgiSameParentCount++;
  else start_new_parent(bChild, bOptionLine);
  remember_parent_cells();

  if (ps->sgiBadParent && ps->iParentRefused) {
    QOR_UPL_write_line();
    return -1;
  }
  if (ps->sgiBadParent) return reject_bad_parent_line(bChild);
  if (!bChild && bSameParent && refuse_parent_values_not_held(true)) return -1;
  if (bOptionLine && bSameParent && place_line_marks() != 0) return -1;
  bool bParentEnded =
      bOptionLine && bSameParent && update_parent_of_later_line(uClasses, bMayMakeView);
  settle_early_mark(true);
  if (bParentEnded) return -1;
  /* the colon values of a pre-delete line that its parent did not take are
  ** taken by nothing: it is refused before its pre-delete removes anything */
  if (is_pre_delete_line() &&
      (refuse_values_taken_by_no_object(&kPendingRow) || refuse_folder_of_found_items(false))) {
    QOR_UPL_write_line();
    return -1;
  }

  int iNewBvrBefore = giNewBvr;
  bool bGotBvr = prepare_parent_bvr(uClasses, bSameParent);
  ps->iBvrMadeByLine = giNewBvr && !iNewBvrBefore;
  if (is_pre_delete_line()) return pre_delete_line(bGotBvr);
  lock_for_update();
  if (ps->sgiBadParent) return reject_bad_view_line(bChild);

  say_columns_taken_by_line(ps->iBvrMadeByLine != 0);
  /* the view was there: the columns left to it are the parent's */
  if (bMayMakeView && !ps->iBvrMadeByLine && refuse_parent_values_not_held(bSameParent))
    return -1;
  /* a child line whose structure cannot be opened is refused before its
  ** child is added: a failed line keeps nothing of it */
  if (open_shared_window(uClasses) != 0) {
    parent_step_failed("OPEN BOM WINDOW Failed");
    if (bChild) {
      QOR_UPL_write_line();
      reject_child(bChild);
      return -1;
    }
  }
  if (!bChild) return parent_only_line(uClasses, bSameParent);
  return child_line(bChange);
}

/* The row of the parent's new BOM view revision that a failed line took
** away: the group has no view revision of its own again, and its next
** line gets it as a first line would. */
static void write_bvr_removed_row(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  ps->sgiLastLineHadChild = 0;
  std::snprintf(gszMsg, sizeof gszMsg, "%.128s / %.128s", ps->idParent.ItemID,
                ps->idParent.RevID);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BVR REMOVED", QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
}

/* Takes away the parent's new BOM view revision that the failed line
** made (with the BOM view made for it), the window that holds it closed
** first, unless it holds an occurrence; its row "BVR REMOVED" and the
** counts of a view revision not made follow the row "BVR CREATED". One
** the store will not delete is noted (settle_view_kept). */
static void drop_bvr_made_by_line(void) {
  QOR_UPL_item_data_t *pidParent = &gBomState.idParent;
  bool bBvMade = giParentBvrsCreated > 0;
  const tag_t tBvr = pidParent->BvrTag, tBv = bBvMade ? pidParent->BvTag : NULLTAG;
  qor_upl_bom_close_window();
  qor_upl_bom_drop_empty_new_bvr(pidParent);
  if (giNewBvr) {
    sViewKept = {tBvr, tBv, giBvrsCreated};
    /* an open mark of the line's work goes back with it */
    QOR_UPL_leave_removal_to_line_mark(tBvr);
    return;
  }
  giBvrsCreatedFailed++;
  if (bBvMade) giBvsCreatedFailed++;
  write_bvr_removed_row();
}

/* The end of a line without a child whose mark was placed early
** (sEarlyMark): a line that failed goes back to it, also where it ended
** before its option. What it did to its parent is then taken back with
** the line, each in a row of its own: the parent's update, and the view's
** work or the view it made (gone with the store's going back, its counts
** moved to failed with the line's); the view is let go (its window
** closed), so that the group's next line gets it afresh, as it would
** alone. A line that only tried, whose going back undid no work, keeps
** the rows of its failure. */
static void end_early_mark_of_line(bool bFailed) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  QOR_UPL_item_data_t *pidParent = &ps->idParent;
  if (!sEarlyMark.bPlaced) return;
  end_option_mark(bFailed);
  const auto mark = sEarlyMark;
  sEarlyMark = {};
  if (!mark.bRolledBack) return;
  if (mark.bViewMade) {
    /* as if the group had never made it */
    pidParent->BvrTag = pidParent->BvTag = NULLTAG;
    giNewBvr = giParentBvrsCreated = giParentBvrErrors = giParentBvrChanges = 0;
    ps->iBvrMadeByLine = 0;
  }
  if (!mark.bWorkUndone) return;
  if (mark.bParentUpdated) write_parent_row("UPDATE UNDONE", nullptr);
  if (mark.bViewMade) write_bvr_removed_row();
  if (!mark.bViewGot) return;
  bool bSwitchUndone = qor_upl_bom_precision_taken_back(pidParent);
  qor_upl_bom_close_window();
  if (bSwitchUndone)
    write_parent_row("UPDATE UNDONE",
                     pidParent->BvrIsPrecise ? "BVR NOW PRECISE" : "BVR NOW IMPRECISE");
  pidParent->BvrTag = NULLTAG;
  pidParent->BvTag = NULLTAG;
}

/* A view revision of the parent that the failed line made and could not
** delete stays counted as made only while the store holds it: gone with
** the parent the line made, or with a mark of the line's work, it counts
** as not made (unless going back to the mark moved its count already),
** its row "BVR REMOVED", and the group's next line gets the parent's view
** revision as a first line would. */
static void settle_view_kept(void) {
  const auto kept = sViewKept;
  sViewKept = {};
  if (!QOR_UPL_object_gone(kept.tBvr)) return;
  if (giBvrsCreated >= kept.iBvrsCreated) {
    giBvrsCreated--;
    giBvrsCreatedFailed++;
    if (kept.tBv != NULLTAG) {
      giBvsCreated--;
      giBvsCreatedFailed++;
    }
  }
  QOR_UPL_item_data_t *pidParent = &gBomState.idParent;
  if (pidParent->BvrTag == kept.tBvr) pidParent->BvrTag = pidParent->BvTag = NULLTAG;
  giNewBvr = giParentBvrsCreated = giParentBvrErrors = giParentBvrChanges = 0;
  write_bvr_removed_row();
}

/* A line that failed takes away the child and the parent its lookups
** made, after its occurrences (child_line), so that its repeat line fed
** back makes them whole instead of finding them without what the line
** asked. A parent goes with its new, empty BOM view revision; a later line
** of it starts it anew. The manufacturing mode's structure step keeps its
** own objects. The line's mark on the parent it found ends here too, the
** store going back to it first (a process the line made still holds what
** it made after the mark, so that its own delete would be refused): what
** went back with the store gets its row "ITEM REMOVED" or "REV REMOVED",
** and only what the store kept goes by its removal. The mark placed where
** the line made something ends next (end_making_mark); a view revision
** the line could not delete is settled then (settle_view_kept), and the
** child and parent left to that mark last (settle_made_left). */
static void remove_items_made_by_failed_line(void);

/* Ends the mark of place_making_mark: a failed line whose refused delete
** was left to it goes back to it, so that the store holds nothing of the
** line: the shared window, which may show what goes, is closed first (the
** next line opens it afresh), and the view revision's changes counted
** since are undone. The rows of what went so follow: the occurrences'
** and their effectivities' here, the view revision's in settle_view_kept, the child's and the
** parent's in settle_made_left. */
static void end_making_mark(void) {
  if (sMakingMark.iMark == 0) return;
  QOR_UPL_bom_state_t *ps = &gBomState;
  const bool bFailed = giErrorCount > ps->iErrorsAtLineStart;
  const bool bTakeBack = bFailed && QOR_UPL_removals_refused_since(&sMakingMark) > 0;
  if (bTakeBack) qor_upl_bom_close_window();
  if (QOR_UPL_end_line_work(&sMakingMark, bTakeBack)) {
    giParentBvrChanges = sAtMakingMark.iBvrChanges;
    giParentBvrErrors = sAtMakingMark.iBvrErrors;
    QOR_UPL_write_rows_of_removals_undone();
  }
  qor_upl_bom_settle_left_occs(&ps->idParent, &ps->idChild);
  qor_upl_bom_settle_left_effectivities();
}

/* Whether the failed line's new child and new parent, whose deletes the
** store refused while the mark of place_making_mark was open, were left
** to that mark. */
static struct { bool bChild, bParent; } sMadeLeft;

/* What the failed line made (its child or its parent) taken back
** (QOR_UPL_ITEMS_take_back_made); while the mark of place_making_mark is
** open its delete is only tried, and one the store refuses is left to
** that mark (*pbLeft), with no error and no row yet (settle_made_left).
** 0 when it is gone or left, else the failed delete's status. */
static int take_back_or_leave(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade,
                              bool *pbLeft) {
  if (sMakingMark.iMark == 0) return QOR_UPL_ITEMS_take_back_made(pidItem, pMade);
  return QOR_UPL_ITEMS_take_back_or_leave(pidItem, pMade, pbLeft);
}

/* Once the mark of place_making_mark ended: the child and the parent left
** to it, gone with it, have their rows ITEM REMOVED (REV REMOVED), after
** the row of the view revision; one the mark kept goes by its own
** removal. A parent gone makes the group's parent bad. */
static void settle_made_left(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  const auto left = sMadeLeft;
  sMadeLeft = {};
  if (left.bChild) QOR_UPL_ITEMS_take_back_made(&ps->idChild, &ps->madeChild);
  if (left.bParent && QOR_UPL_ITEMS_take_back_made(&ps->idParent, &ps->madeParent) == 0)
    ps->sgiBadParent = 1;
}

static void remove_items_made_by_line(void) {
  remove_items_made_by_failed_line();
  end_making_mark();
  settle_view_kept();
  settle_made_left();
}

static void remove_items_made_by_failed_line(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  const bool bFailed = giErrorCount > ps->iErrorsAtLineStart;
  if (gfnCreate != nullptr || !bFailed) {
    end_parent_found_work(bFailed);
    return;
  }
  const bool bMadeParent = ps->madeParent.tItem != NULLTAG || ps->madeParent.tRev != NULLTAG;
  /* the window holds the parent's revision and view: closed first, and
  ** its view revision goes before it */
  if (bMadeParent) {
    if (giNewBvr && ps->idParent.BvrTag != NULLTAG) drop_bvr_made_by_line();
    else qor_upl_bom_close_window();
  }
  end_parent_found_work(true);
  take_back_or_leave(&ps->idChild, &ps->madeChild, &sMadeLeft.bChild);
  if (!bMadeParent) return;
  if (take_back_or_leave(&ps->idParent, &ps->madeParent, &sMadeLeft.bParent) == 0 &&
      !sMadeLeft.bParent)
    ps->sgiBadParent = 1;
}

/* A failed line that made its parent's BOM view revision takes it away
** again (with the BOM view it made for it) once the line's occurrences are
** gone, and says so in a row of its own: the line fed back makes it anew.
** A view revision that holds an occurrence is kept. The group's next line
** gets the view revision as a first line would. */
static void remove_bvr_made_by_line(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  QOR_UPL_item_data_t *pidParent = &ps->idParent;
  /* a parent the line made goes whole with its view revision
  ** (remove_items_made_by_line) */
  bool bMadeParent = ps->madeParent.tItem != NULLTAG || ps->madeParent.tRev != NULLTAG;
  if (gfnCreate != nullptr || !ps->iBvrMadeByLine || bMadeParent ||
      giErrorCount == ps->iErrorsAtLineStart || !giNewBvr || pidParent->BvrTag == NULLTAG)
    return;
  drop_bvr_made_by_line();
}

/* A line that failed took back what it did: the next line naming the same
** child looks it up afresh, as it would alone, instead of going on with
** the failed line's record as the same child ("SAME CHILD"). A child whose
** own lookup failed is kept as failed, so that the next line naming it
** fails with its error as it would alone. */
static void forget_child_of_failed_line(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  if (ps->iLastChildStatus == 0) init_item_data(&ps->idChild);
}

void qor_upl_bom_remove_line_of_failed_caller(void) {
  QOR_TRACE_ENTER("qor_upl_bom_remove_line_of_failed_caller");
  QOR_UPL_bom_state_t *ps = &gBomState;
  remove_line_additions();
  if (ps->iBvrMadeByLine && giNewBvr && ps->idParent.BvrTag != NULLTAG) drop_bvr_made_by_line();
  ps->iBvrMadeByLine = 0;
  QOR_TRACE_LEAVE();
}

int qor_upl_bom_end_line_of_caller(bool bFailed, bool bRemoveAdded) {
  QOR_TRACE_ENTER("qor_upl_bom_end_line_of_caller");
  bool bOpen = sCallerLine.bOpen;
  sCallerLine.bOpen = false;
  /* the walk's matches stay: what the line added after them goes below,
  ** each in its row */
  int iRolledBack = bOpen ? end_change_and_matches(sCallerLine.bChange, bFailed, false) : 0;
  if (bFailed && bRemoveAdded) qor_upl_bom_remove_line_of_failed_caller();
  if (bFailed) forget_child_of_failed_line();
  if (bOpen && sWholeGroup.bMarked && bFailed && bRemoveAdded) {
    /* the structure it replaced comes back */
    sWholeGroup.iFailedLine = giLineCount;
    take_back_group();
  }
  if (bOpen && sWholeGroup.bMarked) start_whole_group(sWholeGroup.bWhole);
  /* a failed line whose parent the caller takes away whole: the shared
  ** window holds the parent's revision and view locked, so it closes now,
  ** giving the locks back while they still name objects */
  if (bFailed && !bRemoveAdded) qor_upl_bom_close_window();
  QOR_TRACE_LEAVE();
  return iRolledBack;
}

/* A line done that is held for a workflow process still to be made
** (its item steps gave the process its objects) goes, when that process
** is never made, with what it made here: its occurrences, then the view
** revision it made for its parent, each in its word of the line's row. */
static void note_objects_of_held_line(void) {
  QOR_UPL_bom_state_t *ps = &gBomState;
  if (gfnCreate != nullptr || ps->idParent.BvrTag == NULLTAG) return;
  qor_upl_bom_note_held_line_occs(ps->idParent.BvrTag);
  if (ps->iBvrMadeByLine && giNewBvr)
    qor_upl_bom_note_held_line_bvr(&ps->idParent, giParentBvrsCreated > 0);
}

/* A line done that adds to its parent's structure (a child, an option or
** a rule) builds on the parent: a parent that an earlier line of the group
** made, held for a workflow process still to be made, stays when that
** process is never made, and so does its view revision while it holds the
** occurrences of other lines; the held line takes away only what it alone
** made. */
static void keep_parent_of_held_lines(bool bChild) {
  const QOR_UPL_bom_state_t *ps = &gBomState;
  if (gfnCreate != nullptr || ps->sgiSameParentCount == 0) return;
  if (!bChild && (line_classes() & (LINE_VARIANT_OPTION | LINE_VARIANT_RULE)) == 0) return;
  QOR_UPL_WF_keep_made_of_held_lines(ps->idParent.ItemTag, ps->idParent.RevTag);
}

int create_bom_parent_child(void) {
  QOR_TRACE_ENTER("create_bom_parent_child");
  bool bChild = false, bOfGroup = false;
  int iStatus = handle_line(&bChild, &bOfGroup);
  end_early_mark_of_line(giErrorCount > gBomState.iErrorsAtLineStart);
  qor_upl_bom_end_variant_line_process();
  remove_bvr_made_by_line();
  remove_items_made_by_line();
  bool bFailed = giErrorCount > gBomState.iErrorsAtLineStart;
  if (gfnCreate != nullptr) {
    /* the manufacturing mode's line failed before its structure step:
    ** the structure keeps nothing of it either */
    if (!bFailed && giLineRepeated && sWholeGroup.bMarked) {
      qor_upl_bom_remove_line_of_failed_caller();
      bFailed = true;
    }
  }
  if (bOfGroup && !bFailed) sbGroupLineDone = true;
  if (!bFailed) note_objects_of_held_line();
  if (!bFailed && bOfGroup) keep_parent_of_held_lines(bChild);
  if (bFailed) forget_child_of_failed_line();
  if (sCallerLine.bOpen) {
    /* that mode's line ends its group (qor_upl_bom_end_line_of_caller) */
    QOR_TRACE("Line status = [%d], kept open for the line's later steps\n", iStatus);
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  if (bOfGroup) end_group_line(bChild, bFailed);
  /* that mode's later steps are its own: its line's group ends here */
  if (gfnCreate != nullptr && sWholeGroup.bMarked) start_whole_group(sWholeGroup.bWhole);
  QOR_TRACE("Line status = [%d]\n", iStatus);
  QOR_TRACE_LEAVE();
  return iStatus;
}
