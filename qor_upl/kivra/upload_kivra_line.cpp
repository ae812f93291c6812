/*
** The kivra line: the line's values and class, its item and revision, and
** the decision what the line does with the object's classification. The
** steps on ICOs are in upload_kivra_ico.cpp.
*/
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "upload_other_columns.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "upload_identifiers.h"
#include "upload_kivra_internal.h"
#include "velmora/emh.h"
#include "velmora/ics.h"
#include "velmora/mem.h"
#include "workflow/upload_workflow_engine.h"

/* The class cache: the last class id looked up (a MEM copy), the class it
** found and whether that lookup failed. */
static char *pszLastClassID = nullptr;
static tag_t tLastClassTag = NULLTAG;
static int iLastClassBad = 0;

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

/* Appends a status word or a note after ", ". */
static void add_status(const char *pszText) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszText, QOR_UPL_STORE_LIST);
}
static void add_note(const char *pszText) {
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszText, QOR_UPL_STORE_LIST);
}

/* The line's attribute values, in header order: fresh copies that replace
** the previous line's. The array itself is made on the first line. */
static void take_attribute_values(void) {
  if (gppszKivraAttrValues == nullptr) {
    int iSize = (giKivraAttrCount + 1) * (int)sizeof(char *);
    gppszKivraAttrValues = static_cast<char **>(qor_alloc(iSize));
    std::memset(gppszKivraAttrValues, 0, (size_t)iSize);
  }
  for (int i = 0; i < giKivraAttrCount; i++) {
    QOR_FREE(gppszKivraAttrValues[i]);
    gppszKivraAttrValues[i] = qor_strdup(gaszFields[gpiKivraAttrPositions[i]]);
  }
}

int create_kivra(void) {
  QOR_TRACE_ENTER("create_kivra");
  QOR_UPL_item_data_t idItem;
  init_item_data(&idItem);
  create_kivra2(&idItem);
  QOR_TRACE_LEAVE();
  return 0;
}

/* Without an IcsClassID column and a default class the run cannot go on. */
[[noreturn]] static void stop_without_class_id(void) {
  write_screen_msg("\nDATA ERROR\n\n");
  write_msgf("%s",
             "There is no Kivra Class ID defined in either the config file or the data file!\n");
  write_msgf("%s", "You must define the Class ID as either...\n\n");
  write_msgf("\tConfig Option\t%s\n", "KIVRA DEFAULT CLASS ID");
  write_msgf("\tData Field\t%s\n\n", "IcsClassID");
  QOR_UPL_logout_and_exit();
}

/* The line's ICO work starts after a mark of the store (0, or the failure
** to place it, recorded: the line does no ICO work then). */
static int mark_ico_work(QOR_UPL_kivra_data_t *picsdKivra) {
  return QOR_UPL_mark_line_work(&picsdKivra->mark);
}

/* The end of the line's ICO work. A line that failed while it still holds
** an ICO it made (its delete refused, or a later step of the line failed),
** or after it changed a classification it found (an unclassify or a
** delete that stopped part way), goes back to the mark placed before that work: the ICO it
** made goes whatever its delete answered, so that the line fed back makes
** it once, and what it found is as it was. A row of the ICO's own says so,
** and what the work counted as done counts as failed. Any other line
** keeps its work. */
static void end_ico_work(QOR_UPL_kivra_data_t *picsdKivra) {
  bool bMade = picsdKivra->t_made_ico != NULLTAG;
  bool bTakeBack = giLineRepeated && (bMade || picsdKivra->bIcoChanged);
  if (!QOR_UPL_end_line_work(&picsdKivra->mark, bTakeBack)) return;
  picsdKivra->t_made_ico = NULLTAG;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, picsdKivra->sIcoRowType.c_str(), QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, picsdKivra->sIcoRowName.c_str(), QOR_UPL_STORE_REPLACE);
  add_status(bMade ? "OBJECT REMOVED" : "UPDATE UNDONE");
  QOR_UPL_write_line();
}

/* The end of the line's item step. A failed line whose item step changed
** the item or revision it found, or the workflow process it found (its
** details, the line's object attached: UPDATE WF PROCESS), or that made a
** workflow process for the item, goes back to the mark placed before that
** step, so that the line fed back finds them as they were: a row of each
** object's own says so, and the update counts as failed; the process the
** step made goes with it (a row of its own: OBJECT REMOVED). What the step
** made after the mark goes back with the store too (a process the line
** made or changed holds it, so that its own delete would be refused): its
** row follows (QOR_UPL_ITEMS_take_back_made, in create_kivra2). Without
** such a change a new item goes by its own removal with all it holds; any
** other line keeps the work. */
static void end_item_work(QOR_UPL_kivra_data_t *picsdKivra) {
  const QOR_UPL_items_made_t &made = picsdKivra->made;
  bool bFoundChanged = giLineRepeated && picsdKivra->bFoundUpdated && made.tItem == NULLTAG &&
                       made.iCopyMode == 0;
  bool bProcessChanged = giLineRepeated && picsdKivra->bProcessChanged;
  bool bTakeBack = bFoundChanged || bProcessChanged || (giLineRepeated && picsdKivra->bProcessMade);
  if (!QOR_UPL_end_line_work(&picsdKivra->itemMark, bTakeBack) || !picsdKivra->itemMark.bWorkUndone)
    return;
  if (bFoundChanged)
    QOR_UPL_write_update_undone_row("  Item", (std::string("  ") + picsdKivra->pidItem->ItemID).c_str());
  if (bProcessChanged) QOR_UPL_WF_write_found_process_undone_row("  ");
  /* a process the step made for the item went with it */
  if (picsdKivra->bProcessMade) QOR_UPL_WF_forget_process_undone("  ");
  QOR_UPL_write_rows_of_removals_undone();
}

int create_kivra2(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("create_kivra2");
  take_attribute_values();
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Kivra", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[kivra_pos.IcsClassID], QOR_UPL_STORE_REPLACE);

  QOR_UPL_kivra_data_t icsdKivra;
  icsdKivra.psz_ics_class_id =
      kivra_pos.IcsClassID != 0 ? gaszFields[kivra_pos.IcsClassID] : gpszKivraDefaultClassID;
  icsdKivra.psz_ics_class_name = nullptr;
  icsdKivra.psz_ico_id = kivra_pos.IcoID != 0 ? gaszFields[kivra_pos.IcoID] : nullptr;
  icsdKivra.t_ics_class_tag = icsdKivra.t_ico_tag = icsdKivra.t_wso_tag = NULLTAG;
  icsdKivra.pidItem = pidItem;
  icsdKivra.made.tItem = icsdKivra.made.tRev = NULLTAG;
  icsdKivra.mark.iMark = icsdKivra.mark.iKeptCounts = 0;
  icsdKivra.itemMark.iMark = icsdKivra.itemMark.iKeptCounts = 0;
  icsdKivra.bFoundUpdated = icsdKivra.bProcessChanged = icsdKivra.bProcessMade = false;
  icsdKivra.t_made_ico = NULLTAG;
  icsdKivra.bIcoChanged = false;

  /* a BOM line's, a manufacturing object's, a form's, a dataset's or an
  ** alternate identifier's cells: nothing of this mode takes them */
  if (QOR_UPL_refuse_line_of_values_of_no_object(QOR_UPL_other_modes_columns_given("KIVRA")) != 0) {
    QOR_TRACE_LEAVE("create_kivra2( values of no object )");
    return 0;
  }
  if (!qor_is_empty(icsdKivra.psz_ics_class_id)) {
    QOR_UPL_kivra_get_ico(&icsdKivra);
    QOR_UPL_write_line();
    end_ico_work(&icsdKivra);
    end_item_work(&icsdKivra);
    /* a line that failed after its item step made the item or the
    ** revision takes it away again (its row, whether the store took it
    ** back or its removal did), so that the line fed back makes it
    ** together with the classification */
    if (giLineRepeated) QOR_UPL_ITEMS_take_back_made(pidItem, &icsdKivra.made);
    /* nor does a process still to be made take its object */
    if (giLineRepeated) QOR_UPL_WF_release_failed_line();
    QOR_FREE(icsdKivra.psz_ics_class_name);
    /* Done with the line's object, which the listing of its ICOs reloaded:
    ** a long run keeps no copy of it. */
    QOR_UPL_unload_object(icsdKivra.t_wso_tag);
  } else if (kivra_pos.IcsClassID != 0) {
    QOR_UPL_store_error("NO KIVRA ID!");
    add_status("NO KIVRA ID!");
    QOR_UPL_write_line();
  } else {
    QOR_TRACE_LEAVE("create_kivra2( no class id )");
    stop_without_class_id();
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- the class ---- */

/* The class name of a class found: MEM copy into the line record. */
static int ask_class_name(QOR_UPL_kivra_data_t *picsdKivra) {
  char *pszClassID = nullptr;
  QOR_FREE(picsdKivra->psz_ics_class_name);
  int iStatus = QOR_CALL(ICS_ask_id_name(picsdKivra->t_ics_class_tag, &pszClassID, &picsdKivra->psz_ics_class_name));
  QOR_FREE(pszClassID);
  return iStatus;
}

int QOR_UPL_kivra_get_class(QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_get_class");
  const char *pszClassID = picsdKivra->psz_ics_class_id;
  if (std::strcmp(pszClassID, QOR_UPL_KIVRA_UNCLASSIFY) == 0 ||
      std::strcmp(pszClassID, QOR_UPL_KIVRA_DELETE) == 0) {
    QOR_TRACE_LEAVE("QOR_UPL_kivra_get_class( special class id )");
    return 0;
  }
  if (pszLastClassID != nullptr && std::strcmp(pszClassID, pszLastClassID) == 0) {
    picsdKivra->t_ics_class_tag = tLastClassTag;
    if (tLastClassTag != NULLTAG) {
      int iStatus = ask_class_name(picsdKivra);
      if (iStatus != 0) EMH_clear_last_error(iStatus); /* traced only */
    }
    add_status(iLastClassBad ? "SAME BAD CLASS" : "SAME CLASS");
    QOR_TRACE_LEAVE("QOR_UPL_kivra_get_class( same class )");
    return iLastClassBad ? QOR_UPL_KIVRA_SAME_BAD_CLASS : QOR_UPL_KIVRA_SAME_CLASS;
  }

  int iStatus = QOR_CALL(ICS_find_class(pszClassID, &picsdKivra->t_ics_class_tag));
  tLastClassTag = picsdKivra->t_ics_class_tag;
  QOR_FREE(pszLastClassID);
  pszLastClassID = qor_strdup(pszClassID);
  if (iStatus != 0 || tLastClassTag == NULLTAG) {
    iLastClassBad = 1;
    add_status("CLASS NOT FOUND");
    giKivraClassNotFound++;
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "ICS_find_class failed!", __FILE__, __LINE__);
    } else {
      std::snprintf(gszMsg, sizeof gszMsg, "Could not find class [%s]!", pszClassID);
      QOR_UPL_store_error(gszMsg);
      iStatus = QOR_UPL_KIVRA_CLASS_NOT_FOUND;
    }
    QOR_TRACE_LEAVE("QOR_UPL_kivra_get_class( class not found )");
    return iStatus;
  }
  iLastClassBad = 0;
  iStatus = ask_class_name(picsdKivra);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ICS_ask_id_name failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_kivra_get_class( no class name )");
    return iStatus;
  }
  add_note(picsdKivra->psz_ics_class_name);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- the decision for a found object ---- */

static bool is_unclassify(const QOR_UPL_kivra_data_t *picsdKivra) {
  return std::strcmp(picsdKivra->psz_ics_class_id, QOR_UPL_KIVRA_UNCLASSIFY) == 0;
}

/* The line names an ICO by its PUID. */
static bool has_puid(void) {
  return kivra_pos.IcoPUID != 0 && !qor_is_empty(gaszFields[kivra_pos.IcoPUID]);
}

static int unclassify_action(QOR_UPL_kivra_data_t *picsdKivra) {
  return QOR_UPL_kivra_unclassify_wso(picsdKivra);
}

static int update_action(QOR_UPL_kivra_data_t *picsdKivra) {
  return QOR_UPL_kivra_update_ico(picsdKivra);
}

static int create_action(QOR_UPL_kivra_data_t *picsdKivra) {
  return QOR_UPL_kivra_create_ico(picsdKivra);
}

static int turn_on_update_note(QOR_UPL_kivra_data_t *) {
  add_note("Turn on Update to Unclassify!");
  return 0;
}

/* No further ICO when the line names one by PUID: that ICO, left as it
** is, must hold the line's values. */
static int no_addition_with_puid(QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_TRACE("%s\n", "Can't add additional classification if PUID is supplied!");
  return QOR_UPL_kivra_check_values_held(picsdKivra);
}

/* A further ICO on a classified object, and the object's new count; an
** ICO of the same class and values is found instead (a repeated line). */
static int add_further_ico(QOR_UPL_kivra_data_t *picsdKivra) {
  tag_t tSame = NULLTAG;
  int iFound = QOR_UPL_kivra_find_same_ico(picsdKivra, &tSame);
  if (iFound != 0) {
    add_status("ICO LOOKUP Failed");
    return iFound;
  }
  if (tSame != NULLTAG) {
    add_status("SAME ICO FOUND");
    return 0;
  }
  QOR_UPL_kivra_create_ico(picsdKivra);
  int iIcoCount = 0;
  tag_t *ptICOs = nullptr;
  int iStatus = QOR_UPL_kivra_get_object_icos(picsdKivra, &iIcoCount, &ptICOs);
  QOR_FREE(ptICOs);
  if (iStatus == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s now has %d ICOs", QOR_UPL_kivra_object_word(),
                  iIcoCount);
    add_note(gszMsg);
  }
  return iStatus;
}

/* The object's classification is left as it is: one of its ICOs must
** hold the line's class and values, or the line is not done. */
static int nothing_further(QOR_UPL_kivra_data_t *picsdKivra) {
  return QOR_UPL_kivra_check_values_held(picsdKivra);
}

static int not_classified_unclassify(QOR_UPL_kivra_data_t *) {
  add_status("NOT CLASSIFIED");
  std::snprintf(gszMsg, sizeof gszMsg, "Can't classify as class %s!", QOR_UPL_KIVRA_UNCLASSIFY);
  add_note(gszMsg);
  return 0;
}

static int not_classified_no_create(QOR_UPL_kivra_data_t *) {
  add_status("NOT CLASSIFIED");
  std::snprintf(gszMsg, sizeof gszMsg, "%s is not Classified", QOR_UPL_kivra_object_word());
  add_note(gszMsg);
  return 0;
}

/* One row of the decision: the conditions (-1 matches either value) and
** the action; iClearsStatus empties the status column before the action,
** so that "ALREADY CLASSIFIED" stays only where nothing is done. The first
** row that matches decides. */
typedef struct kivra_decision_s {
  int iClassified;
  int iUnclassify; /* the class id is "UNCLASSIFY" */
  int iUpdate;     /* KIVRA UPDATE ICO */
  int iCreate;     /* KIVRA CREATE ICO */
  int iMultiple;   /* KIVRA ALLOW MULTIPLE CLASSIFICATION */
  int iPuid;       /* the line names an ICO by PUID */
  int iClearsStatus;
  int (*pfnAction)(QOR_UPL_kivra_data_t *picsdKivra);
} kivra_decision_t;

static const kivra_decision_t saKivraDecisions[] = {
    {1, 1, 1, -1, -1, -1, 1, unclassify_action},
    {1, 1, 0, -1, -1, -1, 0, turn_on_update_note},
    {1, 0, 1, -1, -1, -1, 1, update_action},
    {1, 0, 0, 1, 1, 1, 0, no_addition_with_puid},
    {1, 0, 0, 1, 1, 0, 1, add_further_ico},
    {1, 0, 0, -1, -1, -1, 0, nothing_further},
    {0, 1, -1, -1, -1, -1, 0, not_classified_unclassify},
    {0, 0, -1, 1, -1, -1, 0, create_action},
    {0, 0, -1, 0, -1, -1, 0, not_classified_no_create},
};

static bool matches(int iCondition, int iValue) {
  return iCondition == -1 || iCondition == (iValue != 0);
}

/* Acts on the line's object by the decision table. */
static int decide(QOR_UPL_kivra_data_t *picsdKivra, int iClassified) {
  int aiValues[6] = {iClassified,      is_unclassify(picsdKivra),  giKivraUpdateICO,
                     giKivraCreateICO, giAllowMultiClassification, has_puid()};
  if (iClassified) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s ALREADY CLASSIFIED", QOR_UPL_kivra_object_word());
    add_status(gszMsg);
  }
  for (const kivra_decision_t &row : saKivraDecisions) {
    int aiConditions[6] = {row.iClassified, row.iUnclassify, row.iUpdate,
                           row.iCreate,     row.iMultiple,   row.iPuid};
    bool bMatch = true;
    for (int i = 0; i < COUNT_OF(aiValues); i++)
      bMatch = bMatch && matches(aiConditions[i], aiValues[i]);
    if (!bMatch) continue;
    if (row.iClearsStatus) QOR_UPL_store_column(QOR_UPL_COL_STATUS, "", QOR_UPL_STORE_REPLACE);
    return row.pfnAction(picsdKivra);
  }
  return 0;
}

/* ---- the line's work ---- */

/* The class step: writes the class row of a class found anew; 0 when the
** line goes on, else the lookup's result. */
static int class_step(QOR_UPL_kivra_data_t *picsdKivra) {
  if (picsdKivra->t_ics_class_tag != NULLTAG) return 0;
  int iStatus = QOR_UPL_kivra_get_class(picsdKivra);
  if (iStatus == QOR_UPL_KIVRA_SAME_BAD_CLASS) {
    /* the line is not done: it goes to the repeat file with the first */
    std::snprintf(gszMsg, sizeof gszMsg, "Class [%s] was not found on an earlier line!",
                  picsdKivra->psz_ics_class_id);
    QOR_UPL_store_error(gszMsg);
  }
  if (iStatus == 0) QOR_UPL_write_line();
  else if (iStatus != QOR_UPL_KIVRA_SAME_CLASS) return iStatus;
  QOR_UPL_clear_line();
  return 0;
}

/* The line's item and revision, found or made by the items code with its
** row written here, one level in: at the indent of the class row, which
** the items code's own nesting does not change. */
static int item_step(QOR_UPL_kivra_data_t *picsdKivra) {
  char szMsg[QOR_UPL_ITEM_STATUS_SIZE] = "";
  int iIndent = gpolOutputLine->iIndent;
  /* the step starts after a mark of the store (a mark that cannot be
  ** placed is the line's error: no item step then) */
  int iStatus = QOR_UPL_mark_line_work(&picsdKivra->itemMark);
  if (iStatus != 0) return iStatus;
  const int iUpdatesBefore = giItemsUpdated + giItemsUpdatedFailed + giRevsUpdated + giRevsUpdatedFailed;
  const QOR_UPL_WF_process_counts_t processCounts = QOR_UPL_WF_process_counts();
  giOutputDisabled = 1;
  set_default_item_create_options();
  /* the mark above is the step's: end_item_work goes back to it */
  QOR_UPL_ITEMS_hold_found_work(1);
  iStatus = qor_upl_get_item_data(picsdKivra->pidItem, &coOptions, szMsg);
  QOR_UPL_ITEMS_hold_found_work(0);
  QOR_UPL_ITEMS_note_made(picsdKivra->pidItem, &picsdKivra->made);
  /* a Folder cell files only an item the step makes */
  if (iStatus == 0 &&
      QOR_UPL_ITEMS_refuse_folder_of_found(picsdKivra->pidItem, &picsdKivra->made) != 0)
    iStatus = -1;
  picsdKivra->bFoundUpdated =
      giItemsUpdated + giItemsUpdatedFailed + giRevsUpdated + giRevsUpdatedFailed != iUpdatesBefore;
  picsdKivra->bProcessChanged = QOR_UPL_WF_found_process_changed_since(&processCounts);
  picsdKivra->bProcessMade = QOR_UPL_WF_process_made_since(&processCounts);
  gpolOutputLine->iIndent = iIndent;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "  ", QOR_UPL_STORE_INSERT);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, "  ", QOR_UPL_STORE_INSERT);
  giOutputDisabled = 0;
  QOR_UPL_write_line();
  return iStatus;
}

/* The item path: the object to classify and what to do with it. */
static int item_path(QOR_UPL_kivra_data_t *picsdKivra) {
  int iStatus = item_step(picsdKivra);
  if (iStatus != 0) return iStatus;

  QOR_UPL_item_data_t *pidItem = picsdKivra->pidItem;
  bool bRev = gicKivraICOClassifyType == QOR_UPL_KIVRA_CLASSIFY_REV;
  std::string sIcoID;
  if (!qor_is_empty(picsdKivra->psz_ico_id)) {
    sIcoID = picsdKivra->psz_ico_id;
  } else if (!bRev) {
    sIcoID = pidItem->ItemID;
  } else if (pidItem->RevID[0] == '\0') {
    QOR_UPL_store_error("No RevID supplied for rev classification!");
    add_note("No RevID supplied for rev classification!");
    add_status("CLASSIFY Failed");
    giKivraICOObjsClassifiedFailed++;
    return -1;
  } else {
    sIcoID = std::string(pidItem->ItemID) + "/" + pidItem->RevID;
  }
  picsdKivra->psz_ico_id = sIcoID.c_str();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "    Kivra ICO", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, "    ", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, picsdKivra->psz_ico_id, QOR_UPL_STORE_APPEND);

  picsdKivra->t_wso_tag = bRev ? pidItem->RevTag : pidItem->ItemTag;
  if (picsdKivra->t_wso_tag == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s not found to classify", QOR_UPL_kivra_object_word());
    add_note(gszMsg);
    add_status("CLASSIFY Failed");
    giKivraICOObjsClassifiedFailed++;
    picsdKivra->psz_ico_id = nullptr;
    return -1;
  }
  /* A failed check is no answer: nothing is created or removed on it. */
  logical lClassified = FALSE;
  iStatus = QOR_CALL(ICS_is_wsobject_classified(picsdKivra->t_wso_tag, &lClassified));
  if (iStatus != 0) {
    add_status("CLASSIFY Failed");
    QOR_UPL_store_itk_errors(iStatus, "ICS_is_wsobject_classified failed!", __FILE__, __LINE__);
  } else if ((iStatus = QOR_UPL_kivra_refuse_ico_of_other_object(picsdKivra)) != 0) {
    /* the PUID names no ICO of the line's object: nothing is changed */
  } else if ((iStatus = mark_ico_work(picsdKivra)) == 0) {
    iStatus = decide(picsdKivra, lClassified != FALSE);
  }
  picsdKivra->psz_ico_id = nullptr; /* the id's copy ends here */
  return iStatus;
}

/* The ICO row of a line without item: its PUID or id, one level in. */
static void store_standalone_row(int iPosition) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "  Kivra ICO", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, "  ", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[iPosition], QOR_UPL_STORE_APPEND);
}

/* A standalone ICO that KIVRA CREATE ICO off does not let the line make:
** the line is not done; -1. */
static int standalone_not_created(const QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ICO NOT CREATED (KIVRA CREATE ICO is OFF)",
                       QOR_UPL_STORE_REPLACE);
  std::snprintf(gszMsg, sizeof gszMsg, "KIVRA CREATE ICO is off: the ICO [%.900s] is not created!",
                picsdKivra->psz_ico_id);
  QOR_UPL_store_error(gszMsg);
  return -1;
}

/* A line without item: the ICO its PUID names is updated or deleted, or a
** standalone ICO of its id is created. */
static int no_item_path(QOR_UPL_kivra_data_t *picsdKivra) {
  if (kivra_pos.IcoPUID != 0) {
    store_standalone_row(kivra_pos.IcoPUID);
    if (!has_puid()) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BLANK IcoPUID!", QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_error("No IcoPUID supplied!");
      return -1;
    }
    /* an ICO left as it is must hold what the line gives */
    if (!giKivraUpdateICO) return QOR_UPL_kivra_check_values_held(picsdKivra);
    int iStatus = mark_ico_work(picsdKivra);
    if (iStatus != 0) return iStatus;
    if (std::strcmp(picsdKivra->psz_ics_class_id, QOR_UPL_KIVRA_DELETE) == 0)
      return QOR_UPL_kivra_delete_ico(picsdKivra);
    return QOR_UPL_kivra_update_ico(picsdKivra);
  }
  if (kivra_pos.IcoID != 0) {
    store_standalone_row(kivra_pos.IcoID);
    if (qor_is_empty(picsdKivra->psz_ico_id)) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "BLANK IcoID!", QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_error("No IcoID supplied!");
      return -1;
    }
    if (!giKivraCreateICO) return standalone_not_created(picsdKivra);
    picsdKivra->t_wso_tag = NULLTAG;
    int iStatus = mark_ico_work(picsdKivra);
    return iStatus != 0 ? iStatus : QOR_UPL_kivra_create_ico(picsdKivra);
  }
  write_screen_msg("\nDATA ERROR\n\n");
  write_msgf("%s", "\tThe IcoID field must be set when not supplying an Item ID or IcoPUID\n");
  QOR_UPL_logout_and_exit();
}

/* Whether the line removes classification rather than sets it: an
** UNCLASSIFY on any line, a DELETE of the ICO its PUID names. */
static bool removes_classification(const QOR_UPL_kivra_data_t *picsdKivra) {
  if (is_unclassify(picsdKivra)) return true;
  return item_pos.ID == 0 && kivra_pos.IcoPUID != 0 &&
         std::strcmp(picsdKivra->psz_ics_class_id, QOR_UPL_KIVRA_DELETE) == 0;
}

/* A line that removes classification sets no attribute: the values its
** attribute columns give would be dropped, so the line is refused before
** it finds or makes anything (in the current row); -1. 0 when it gives
** none, or sets classification. */
static int refuse_attribute_values_not_set(const QOR_UPL_kivra_data_t *picsdKivra) {
  if (!removes_classification(picsdKivra)) return 0;
  std::vector<int> viGiven;
  for (int i = 0; i < giKivraAttrCount; i++)
    if (!qor_is_empty(gaszFields[gpiKivraAttrPositions[i]]))
      viGiven.push_back(gpiKivraAttrPositions[i]);
  if (viGiven.empty()) return 0;
  QOR_UPL_refuse_values_of_no_object(std::move(viGiven));
  return -1;
}

int QOR_UPL_kivra_get_ico(QOR_UPL_kivra_data_t *picsdKivra) {
  QOR_TRACE_ENTER("QOR_UPL_kivra_get_ico");
  if (refuse_attribute_values_not_set(picsdKivra) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_kivra_get_ico( attribute values of no ICO )");
    return -1;
  }
  int iStatus = class_step(picsdKivra);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_kivra_get_ico( class failed )");
    return iStatus;
  }
  iStatus = item_pos.ID != 0 ? item_path(picsdKivra) : no_item_path(picsdKivra);
  QOR_TRACE_LEAVE();
  return iStatus;
}
