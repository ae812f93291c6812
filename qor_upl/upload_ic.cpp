/*
** Engineering changes of the BOM modes. A child line with ECID and ECRev
** runs the change step: the change type (ECType or the option EC TYPE),
** the change item and revision found or created, then, on the change
** revision, its forms, its release status and its workflow process. The
** BOM line driver then puts its window into the change's incremental-change
** context and files the child revision in a pseudo-folder of the change.
**
** Every outcome is a word of gpszECStatus (shown in the change row), an
** error of the line or a summary count. The steps that act on the change
** revision never run without one: they are skipped with a note. The
** workflow process is started after a mark point and the store is rolled
** back to it when the process cannot be started. A change item or
** revision the step made goes again, with its forms, when its forms,
** release or process fail the line.
**
** What a change step made (the change, its forms, its process) is noted
** with the words of its removal, so that a line whose store goes back to
** a mark point placed before it reports each one gone in a row of its own
** (QOR_UPL_IC_change_rolled_back). The change step places such a mark
** point itself and keeps it open to the line's end
** (QOR_UPL_IC_end_change_line): a line that fails after the step began (a
** step of the change, the child's pseudo-folder, an error the line had
** before) keeps nothing of it, a change found included, so that the line
** fed back makes its change, forms and process once. An update line whose
** matches stay open to its end rolls back to its own, earlier mark point
** after this one.
**
** The change forms are related by a relation of their own (the site's form
** relation), never by changing the run's relation, which the later
** attachments of the run go on using. A form that cannot be related (or
** that PASTE RELATIONS off leaves unrelated) fails its line and is deleted
** again.
**
** State: gpszECStatus, written here only, emptied by each change step;
** what the current change step made (sChangeStep), reset first by each;
** the line's mark point before its change step (sChangeLine), from the
** step to the line's end.
*/
#include "upload_ic.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bom/upload_boms_engine.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_pom_searches.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_status_words.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "velmora/aom.h"
#include "velmora/ecm.h"
#include "velmora/epm.h"
#include "velmora/form.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/vxtype.h"

char *gpszECStatus = nullptr;

/* An object a change step made, named as the row of its removal names it. */
typedef struct change_made_s {
  std::string sType, sName;
  const char *pszRemovedWord;
} change_made_t;

/* What the current change step made, reset first by each step: whether
** it made the change item (with its first revision) or the change
** revision, and the change forms it related to it. A release that then
** fails takes them away again. Every object it made and kept, for the
** rows of a roll back. */
static struct {
  bool bMadeItem;
  bool bMadeRev;
  std::vector<tag_t> forms;
  std::vector<change_made_t> made;
} sChangeStep;

/* Notes an object the change step made and kept. */
static void note_made(const std::string &sType, const std::string &sName, const char *pszWord) {
  sChangeStep.made.push_back({sType, sName, pszWord});
}

/* Notes the change item or revision the step made. */
static void note_made_change(const QOR_UPL_item_data_t *pidECItem) {
  note_made(std::string("EngChange (") + pidECItem->ItemType + ")",
            std::string(pidECItem->ItemID) + " / " + pidECItem->RevID, "EC REMOVED");
}

/* The mark point placed before the current line's change step, open from
** the step to the line's end, with the summary counts kept at it and the
** change context the shared window had before the step put it into its
** own. */
static struct {
  bool bOpen;
  int iMark, iKeptCounts;
  bool bEnteredContext;
  logical lWindowFlag;
  tag_t tWindowChangeRev;
  int iInIcContext;
} sChangeLine;

void QOR_UPL_IC_change_rolled_back(void) {
  for (const change_made_t &made : sChangeStep.made) {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, made.sType.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, made.sName.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, made.pszRemovedWord, QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
  }
  sChangeStep.made.clear();
}

/* The longest change item or revision id the change record holds. */
#define QOR_UPL_EC_ID_MAX (QOR_UPL_ITEM_TEXT_SIZE - 1)
/* The longest change form name; longer names are cut. */
#define QOR_UPL_EC_FORM_NAME_MAX 32
/* The result text of relating a change form. */
#define QOR_UPL_EC_ATTACH_TEXT_SIZE 32
/* The longest process name; longer names are cut. */
#define QOR_UPL_EC_PROCESS_NAME_MAX 32

/* ---------- the status text ---------- */

static void ec_status_set(const char *pszText) {
  qor_free(gpszECStatus);
  gpszECStatus = qor_strdup(pszText);
}

static void ec_status_append(const char *pszText) {
  char *pszJoined = qor_strcat_new(gpszECStatus, pszText);
  qor_free(gpszECStatus);
  gpszECStatus = pszJoined;
}

/* Records a failed platform call for the line, where it was made; a call
** that succeeded but gave nothing has no status to show: its text alone. */
static void record_call_at(int iStatus, const char *pszText, int iLine) {
  if (iStatus == 0) QOR_UPL_store_error(pszText);
  else QOR_UPL_store_itk_errors(iStatus, pszText, __FILE__, iLine);
}
#define record_call(iStatus, pszText) record_call_at((iStatus), (pszText), __LINE__)

/* ---------- change type ---------- */

/* The line's change type into ItemType: the ECType cell, else the option
** EC TYPE. -1 (with the status word, no error) when there is none or it
** names no change type. */
static int resolve_change_type(QOR_UPL_item_data_t *pidECItem) {
  const char *pszName =
      gaszFields[fld_pos.ECType][0] != '\0' ? gaszFields[fld_pos.ECType] : gpszECType;
  if (qor_is_empty(pszName)) {
    ec_status_set("NO EC TYPE");
    return -1;
  }
  tag_t tType = NULLTAG;
  int iStatus = ECM_find_change_type(pszName, &tType);
  if (iStatus != 0) { /* a failed lookup is no verdict on the name */
    record_call(iStatus, "ECM_find_change_type failed!");
    return -1;
  }
  if (tType == NULLTAG) {
    ec_status_set("BAD/UNKNOWN EC TYPE");
    return -1;
  }
  qor_copy_text(pidECItem->ItemType, sizeof pidECItem->ItemType, pszName);
  return 0;
}

/* ---------- find or create ---------- */

/* The ECID and ECRev cells into the record; an id longer than the record
** holds is refused for the line, never cut. */
static int take_change_ids(QOR_UPL_item_data_t *pidECItem) {
  const char *apszCells[2] = {gaszFields[fld_pos.ECID], gaszFields[fld_pos.ECRev]};
  const char *apszNames[2] = {"ECID", "ECRev"};
  for (int i = 0; i < 2; i++) {
    if (std::strlen(apszCells[i]) <= QOR_UPL_EC_ID_MAX) continue;
    std::snprintf(gszMsg, sizeof gszMsg, "%s '%.40s...' is longer than %d characters!",
                  apszNames[i], apszCells[i], QOR_UPL_EC_ID_MAX);
    QOR_UPL_store_error(gszMsg);
    return -1;
  }
  qor_copy_text(pidECItem->ItemID, sizeof pidECItem->ItemID, apszCells[0]);
  qor_copy_text(pidECItem->RevID, sizeof pidECItem->RevID, apszCells[1]);
  return 0;
}

/* The delete of what the change step made, after a step of it failed.
** While the step's mark is open (from the step to the line's end, going
** back when the line failed) the delete is only tried: one the store
** refuses is no error, the mark takes it back, and its row follows then
** (QOR_UPL_IC_change_rolled_back). 0 with the counts moved, else the
** delete's status. */
static int remove_change_or_leave(int iCount, const tag_t *ptObjects,
                                  const QOR_UPL_made_counts_t *pCounts) {
  if (!sChangeLine.bOpen)
    return QOR_UPL_remove_new_objects(iCount, ptObjects,
                                      "The new change could not be removed again!", pCounts, 0);
  return QOR_UPL_try_remove_new_objects(iCount, ptObjects, pCounts, 0);
}

/* A change item or revision just made whose change type could not be set
** is no change of the line's type: it is removed again (with what was
** made with it), so that the line fed back makes it whole. Its counts move
** from made to failed; one that cannot be removed stays counted as made,
** left to the mark of the change step (remove_change_or_leave). */
static void remove_untyped_change(QOR_UPL_item_data_t *pidECItem, tag_t tMade,
                                  const QOR_UPL_made_counts_t *pCounts) {
  (*pCounts->piCreated)++;
  if (remove_change_or_leave(1, &tMade, pCounts) != 0) {
    note_made_change(pidECItem); /* its row follows the mark's going back */
    return;
  }
  ec_status_append(", EC REMOVED");
  if (tMade == pidECItem->ItemTag) pidECItem->ItemTag = NULLTAG;
  pidECItem->RevTag = NULLTAG;
}

int QOR_UPL_IC_create_new_item(QOR_UPL_item_data_t *pidECItem) {
  QOR_TRACE_ENTER("QOR_UPL_IC_create_new_item");
  int iStatus =
      ECM_create_ec_item(pidECItem->ItemID, pidECItem->RevID, gaszFields[fld_pos.ECName],
                         gaszFields[fld_pos.ECDesc], &pidECItem->ItemTag, &pidECItem->RevTag);
  if (iStatus == 0 && pidECItem->ItemTag != NULLTAG && pidECItem->RevTag != NULLTAG) {
    iStatus = ECM_set_ec_type(pidECItem->RevTag, pidECItem->ItemType);
    if (iStatus != 0) {
      record_call(iStatus, "ECM_set_ec_type failed!");
      ec_status_set(QOR_UPL_WORD_EC_ITEM_CREATE_FAILED);
      remove_untyped_change(pidECItem, pidECItem->ItemTag, &gmcItemsMade);
    } else {
      ec_status_set(QOR_UPL_WORD_EC_ITEM_CREATED);
      giItemsCreated++;
      sChangeStep.bMadeItem = true;
      note_made_change(pidECItem);
    }
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  record_call(iStatus, "ECM_create_ec_item failed!");
  ec_status_set(QOR_UPL_WORD_EC_ITEM_CREATE_FAILED);
  if (iStatus == 0) { /* a creation that gives no object is a failure too */
    giItemsCreatedFailed++;
    iStatus = -1;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_IC_create_new_rev(QOR_UPL_item_data_t *pidECItem) {
  QOR_TRACE_ENTER("QOR_UPL_IC_create_new_rev");
  QOR_lock_scope_t lock(pidECItem->ItemTag); /* a revision is added to a locked item */
  int iStatus = QOR_UPL_lock_in_scope(&lock);
  if (iStatus == 0)
    iStatus = ITEM_create_rev(pidECItem->ItemTag, pidECItem->RevID, &pidECItem->RevTag);
  if (iStatus == 0 && pidECItem->RevTag != NULLTAG) {
    iStatus = ECM_set_ec_type(pidECItem->RevTag, pidECItem->ItemType);
    if (iStatus != 0) {
      record_call(iStatus, "ECM_set_ec_type failed!");
      ec_status_set(QOR_UPL_WORD_EC_REV_CREATE_FAILED);
      remove_untyped_change(pidECItem, pidECItem->RevTag, &gmcRevsMade);
    } else {
      ec_status_set(QOR_UPL_WORD_EC_REV_CREATED);
      giRevsCreated++;
      sChangeStep.bMadeRev = true;
      note_made_change(pidECItem);
    }
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  record_call(iStatus, "ITEM_create_rev failed!");
  ec_status_set(QOR_UPL_WORD_EC_REV_CREATE_FAILED);
  if (iStatus == 0) {
    giRevsCreatedFailed++;
    iStatus = -1;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* A change item or revision that is missing and may not be created. */
static int change_not_found(const char *pszWord) {
  ec_status_set(pszWord);
  giItemsNotFound++;
  return -1;
}

/* A change item found takes no ECName or ECDesc of the line (they name a
** change the line creates): a cell the item does not hold is refused with
** an error naming the columns, before its revision is sought or made. An
** empty cell, or one the item holds, asks for nothing. 1 when refused. */
static int refuse_values_of_found_change(const QOR_UPL_item_data_t *pidECItem) {
  const QOR_UPL_held_column_t aColumns[] = {
      {fld_pos.ECName, AOM_ask_value_string, "object_name"},
      {fld_pos.ECDesc, AOM_ask_value_string, "object_desc"},
  };
  std::vector<int> viNotHeld;
  QOR_UPL_add_columns_not_held(pidECItem->ItemTag, aColumns,
                               (int)(sizeof aColumns / sizeof aColumns[0]), &viNotHeld);
  if (viNotHeld.empty()) return 0;
  std::string sColumns = QOR_UPL_held_column_names(viNotHeld);
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The change [%.128s] is found and left as it is: the values of %.200s are "
                "ignored!",
                pidECItem->ItemID, sColumns.c_str());
  QOR_UPL_store_error(szText);
  ec_status_set("EC FOUND");
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "VALUES IGNORED (EC FOUND)", QOR_UPL_STORE_LIST);
  return 1;
}

int QOR_UPL_IC_change_item_get(QOR_UPL_item_data_t *pidECItem) {
  QOR_TRACE_ENTER("QOR_UPL_IC_change_item_get");
  if (take_change_ids(pidECItem) != 0) {
    QOR_TRACE_LEAVE();
    return -1;
  }
  int iStatus = QOR_PSRCH_find_item(pidECItem->ItemID, &pidECItem->ItemTag);
  if (iStatus != 0) {
    pidECItem->ItemTag = NULLTAG;
    record_call(iStatus, "ITEM_find_item failed!");
  } else if (pidECItem->ItemTag == NULLTAG) {
    if (!giCreateEcItems) {
      iStatus = change_not_found("EC NOT FOUND");
    } else {
      iStatus = QOR_UPL_IC_create_new_item(pidECItem);
    }
  } else if (refuse_values_of_found_change(pidECItem) != 0) {
    iStatus = -1;
  } else {
    iStatus = ECM_find_ec_revision(pidECItem->ItemID, pidECItem->RevID, &pidECItem->RevTag);
    if (iStatus != 0) { /* a failed search must not lead to a second revision */
      pidECItem->RevTag = NULLTAG;
      record_call(iStatus, "ECM_find_ec_revision failed!");
    } else if (pidECItem->RevTag != NULLTAG) {
      ec_status_set("EC FOUND");
    } else if (!giCreateEcRevs) {
      iStatus = change_not_found("EC REV NOT FOUND");
    } else {
      iStatus = QOR_UPL_IC_create_new_rev(pidECItem);
    }
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- the change step ---------- */

/* Removes the change item (with its revision) or the change revision that
** this step made, and the change forms it related to it, after a later
** step of the change (its forms, its release, its workflow process)
** failed the line. The change counts as not made, each form as a form not
** made. 1 when removed; else 0 (nothing made, or the delete failed:
** everything stays, left to the mark of the change step). */
static int remove_failed_change(QOR_UPL_item_data_t *pidECItem) {
  if (!sChangeStep.bMadeItem && !sChangeStep.bMadeRev) return 0;
  std::vector<tag_t> made = {sChangeStep.bMadeItem ? pidECItem->ItemTag : pidECItem->RevTag};
  made.insert(made.end(), sChangeStep.forms.begin(), sChangeStep.forms.end());
  if (remove_change_or_leave((int)made.size(), made.data(),
                             sChangeStep.bMadeItem ? &gmcItemsMade : &gmcRevsMade) != 0)
    return 0;
  giFormsCreated -= (int)sChangeStep.forms.size();
  giFormsCreatedFailed += (int)sChangeStep.forms.size();
  sChangeStep.forms.clear();
  sChangeStep.made.clear();
  ec_status_append(", EC REMOVED");
  if (sChangeStep.bMadeItem) pidECItem->ItemTag = NULLTAG;
  pidECItem->RevTag = NULLTAG;
  sChangeStep.bMadeItem = sChangeStep.bMadeRev = false;
  return 1;
}

/* The steps on the change revision, in order: each fails the line when it
** records an error (the release also when it answers a failure); the
** first that fails ends the change step. */
static int change_forms_step(QOR_UPL_item_data_t *pidECItem) {
  return QOR_UPL_EC_create_forms(pidECItem);
}
static int change_release_step(QOR_UPL_item_data_t *pidECItem) {
  int iResult = set_rev_status(pidECItem->RevTag, 0);
  if (iResult == 0) return 0;
  if (iResult == -1) {
    /* the options ask for no status (an un-release with UNRELEASE REVS
    ** off): nothing is asked of a revision without statuses; the line's
    ** UNRELEASE of one that has any is taken by no step */
    if (fld_pos.Status <= 0 || QOR_UPL_holds_status(pidECItem->RevTag, gaszFields[fld_pos.Status]))
      return 0;
    QOR_UPL_refuse_values_of_found(
        "change revision", (std::string(pidECItem->ItemID) + " / " + pidECItem->RevID).c_str(),
        "UNRELEASE REVS", QOR_UPL_held_column_names({fld_pos.Status}).c_str());
  }
  ec_status_append(",EC RELEASE ERROR");
  return 1;
}
static int change_process_step(QOR_UPL_item_data_t *pidECItem) {
  return QOR_UPL_EC_create_process(pidECItem);
}

static int (*const sapfnChangeSteps[])(QOR_UPL_item_data_t *) = {
    change_forms_step, change_release_step, change_process_step};

/* Places the mark point of the line's change step and keeps the summary
** counts at it; a failed placing is the line's error (nothing of the
** change is made then). 0 or the failing status. */
static int begin_change_line(void) {
  QOR_UPL_IC_end_change_line(false); /* a step never ended stays as it is */
  int iStatus = POM_place_markpoint(&sChangeLine.iMark);
  if (iStatus != 0) {
    record_call(iStatus, "POM_place_markpoint failed!");
    return iStatus;
  }
  sChangeLine.bOpen = true;
  sChangeLine.bEnteredContext = false;
  sChangeLine.iKeptCounts = QOR_UPL_keep_summary_counts();
  return 0;
}

/* The shared window and the session go back to the change context they
** had before the line's change step put them into its own. */
static void restore_window_context(void) {
  if (!sChangeLine.bEnteredContext) return;
  tag_t tWindow = gBomState.sgtBOMWindow;
  if (tWindow != NULLTAG) {
    AOM_set_value_logical(tWindow, "icm_flag", sChangeLine.lWindowFlag);
    AOM_set_value_tag(tWindow, "incr_change_rev", sChangeLine.tWindowChangeRev);
  }
  ITK_set_in_ic_context(sChangeLine.iInIcContext ? TRUE : FALSE);
  gBomState.iInIcContext = sChangeLine.iInIcContext;
  sChangeLine.bEnteredContext = false;
}

int QOR_UPL_IC_end_change_line(bool bFailed) {
  if (!sChangeLine.bOpen) return 0;
  sChangeLine.bOpen = false;
  if (!bFailed) {
    POM_forget_markpoint(sChangeLine.iMark);
    QOR_UPL_end_summary_counts(sChangeLine.iKeptCounts, FALSE);
    return 0;
  }
  logical lChanged = FALSE;
  int iStatus = POM_roll_to_markpoint(sChangeLine.iMark, &lChanged);
  if (iStatus != 0) record_call(iStatus, "POM_roll_to_markpoint failed!");
  QOR_UPL_end_summary_counts(sChangeLine.iKeptCounts, iStatus == 0);
  if (iStatus != 0) return 0;
  restore_window_context();
  QOR_UPL_IC_change_rolled_back();
  return 1;
}

int QOR_UPL_IC_create_bom_ic(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidECItem) {
  QOR_TRACE_ENTER("QOR_UPL_IC_create_bom_ic");
  (void)pidParent;
  init_item_data(pidECItem);
  ec_status_set("");
  sChangeStep.bMadeItem = false;
  sChangeStep.bMadeRev = false;
  sChangeStep.forms.clear();
  sChangeStep.made.clear();
  if (begin_change_line() != 0) {
    QOR_TRACE_LEAVE();
    return 1;
  }
  if (resolve_change_type(pidECItem) != 0) {
    QOR_TRACE_LEAVE();
    return -1;
  }
  int iFailed = QOR_UPL_IC_change_item_get(pidECItem) != 0 ? 1 : 0;
  QOR_UPL_ITEMS_look_for_status_field();
  if (pidECItem->RevTag == NULLTAG) {
    /* forms, release and workflow act on the change revision only */
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "NO EC REV - FORMS, RELEASE AND WORKFLOW SKIPPED",
                         QOR_UPL_STORE_LIST);
    QOR_TRACE_LEAVE();
    return iFailed;
  }
  for (auto pfnStep : sapfnChangeSteps) {
    int iErrors = giErrorCount;
    if (pfnStep(pidECItem) == 0 && giErrorCount == iErrors) continue;
    iFailed++;
    /* the line failed: a change it made goes again, with its forms, so that
    ** the line fed back makes it whole; nothing more is done for a change
    ** the line will not keep (no release, no process started on it) */
    remove_failed_change(pidECItem);
    break;
  }
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* ---------- forms ---------- */

/* The relation of the change forms, into szName and tType: the site's form
** relation, else "SPEC" when that names no relation type; the run's
** relation when the site names none (a warning of the line: the forms are
** made and related all the same) or the call fails (an error). The run's
** relation (gpszRelName, gtRelType) is never changed: later attachments
** of the run keep using it. */
typedef struct ec_form_relation_s {
  char szName[QOR_UPL_REL_NAME_MAX + 1];
  tag_t tType;
} ec_form_relation_t;

static void change_form_relation(ec_form_relation_t *pRelation) {
  char *pszSiteName = nullptr;
  int iStatus = ECM_get_form_relation(&pszSiteName);
  if (iStatus == 0 && !qor_is_empty(pszSiteName)) {
    qor_copy_text(pRelation->szName, sizeof pRelation->szName, pszSiteName);
    if (get_rel_type(pszSiteName, &pRelation->tType) != 0 || pRelation->tType == NULLTAG) {
      qor_copy_text(pRelation->szName, sizeof pRelation->szName, "SPEC");
      get_rel_type("SPEC", &pRelation->tType);
    }
  } else {
    static const char kszUsingDefaults[] =
        "ECM_get_form_relation failed - Using Defaults (Forms may be in wrong Relation)!";
    if (iStatus != 0) record_call(iStatus, kszUsingDefaults);
    else QOR_STORE_WARNING(kszUsingDefaults);
    /* the line's relation, as every other attach of the line would use */
    qor_copy_text(pRelation->szName, sizeof pRelation->szName, "(the line's relation)");
    if (get_rel_type("", &pRelation->tType) != 0) pRelation->tType = NULLTAG;
  }
  MEM_free(pszSiteName);
  QOR_TRACE("Change form relation [%s]\n", pRelation->szName);
}

/* A change form that could not be related to the change revision: a part
** of the line not carried out, which makes the line fail (its status
** word). The form is deleted again, so that the line's repeat makes no
** second one; a form that cannot be deleted stays, counted as a form with
** errors. */
static void remove_unrelated_form(tag_t tForm) {
  ec_status_append(",FORM ATTACH ERROR");
  int iStatus = AOM_delete(tForm);
  if (iStatus != 0) {
    record_call(iStatus, "AOM_delete failed!");
    ec_status_append(",REMOVE Failed");
    giFormsCreatedErrors++;
    QOR_UPL_unload_object(tForm);
    return;
  }
  ec_status_append(",FORM REMOVED");
  giFormsCreatedFailed++;
}

/* One change form: created, saved and related to the change revision. The
** columns the relating stores reach no row. 0 done, 1 failed. */
static int create_change_form(const QOR_UPL_item_data_t *pidECItem, const char *pszFormName,
                               const char *pszFormType, const ec_form_relation_t *pRelation) {
  tag_t tForm = NULLTAG;
  int iStatus = FORM_create(pszFormName, "", pszFormType, &tForm);
  if (iStatus != 0 || tForm == NULLTAG) {
    record_call(iStatus, "FORM_create failed!");
    ec_status_append(",FORM CREATE FAILED");
    giFormsCreatedFailed++;
    return 1;
  }
  if (QOR_UPL_save_form(tForm, NULLTAG) != 0) { /* the save recorded its error */
    QOR_UPL_unload_object(tForm);               /* discards the unsaved form */
    ec_status_append(",FORM CREATE FAILED");
    giFormsCreatedFailed++;
    return 1;
  }
  char szText[QOR_UPL_EC_ATTACH_TEXT_SIZE] = "";
  int iPaste = -1;
  if (giPasteRelations && pRelation->tType != NULLTAG) {
    /* the rows the relating would write are no rows of the change */
    const int iOutputDisabled = giOutputDisabled;
    giOutputDisabled = 1;
    iPaste = QOR_UPL_REL_paste_grm_object(pidECItem->RevTag, tForm, pRelation->tType, szText);
    giOutputDisabled = iOutputDisabled;
  }
  const bool bPasted = std::strcmp(szText, "RELATION PASTED") == 0;
  if (iPaste == 0 && bPasted) {
    giFormsCreated++;
    sChangeStep.forms.push_back(tForm);
    note_made(pszFormType, pszFormName, "FORM REMOVED");
    QOR_UPL_clear_line();
    QOR_UPL_unload_object(tForm);
    return 0;
  }
  QOR_UPL_clear_line();
  /* a relation made without its values went again */
  if (bPasted) ec_status_append(",RELATION REMOVED");
  remove_unrelated_form(tForm);
  return 1;
}

/* The forms of the change type for each entry of EC FORMS LIST TO ADD that
** names one of them exactly (entries not trimmed), named "<change id>/<rev
** id>-<form type>" cut to 32 characters. Every change line makes its forms
** again. The count of forms that failed (0 when none did). */
int QOR_UPL_EC_create_forms(QOR_UPL_item_data_t *pidECItem) {
  QOR_TRACE_ENTER("QOR_UPL_EC_create_forms");
  int iEntries = 0;
  char **ppszEntries = nullptr;
  QOR_split_string(gpszECFormsList, ",", &iEntries, &ppszEntries);
  if (iEntries == 0) {
    QOR_TRACE_LEAVE("QOR_UPL_EC_create_forms( No forms listed )");
    return 0;
  }
  ec_form_relation_t relation = {"", NULLTAG};
  change_form_relation(&relation);
  tag_t tChangeType = NULLTAG;
  int iStatus = ECM_find_change_type(pidECItem->ItemType, &tChangeType);
  int iTypes = 0, iFailed = 0;
  tag_t *ptFormTypes = nullptr;
  if (iStatus != 0 || tChangeType == NULLTAG) {
    record_call(iStatus, "ECM_find_change_type failed!");
    iFailed++;
  } else if ((iStatus = ECM_ask_formtypes_of_type(tChangeType, &iTypes, &ptFormTypes)) != 0) {
    record_call(iStatus, "ECM_ask_formtypes_of_type failed!");
    ec_status_append(",FORM ERRORS");
    giFormsCreatedErrors++;
    iFailed++;
  }
  for (int i = 0; i < iTypes; i++) {
    char szTypeName[VXTYPE_name_size_c + 1] = "";
    if (VXTYPE_ask_name(ptFormTypes[i], szTypeName) != 0 || szTypeName[0] == '\0') continue;
    char szFullName[2 * QOR_UPL_ITEM_TEXT_SIZE + VXTYPE_name_size_c + 4];
    std::snprintf(szFullName, sizeof szFullName, "%s/%s-%s", pidECItem->ItemID, pidECItem->RevID,
                  szTypeName);
    char szFormName[QOR_UPL_EC_FORM_NAME_MAX + 1];
    std::snprintf(szFormName, sizeof szFormName, "%.*s", QOR_UPL_EC_FORM_NAME_MAX, szFullName);
    for (int j = 0; j < iEntries; j++) {
      if (std::strcmp(ppszEntries[j], szTypeName) == 0)
        iFailed += create_change_form(pidECItem, szFormName, szTypeName, &relation);
    }
  }
  MEM_free(ptFormTypes);
  qor_free_string_array(iEntries, ppszEntries);
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* ---------- workflow ---------- */

/* The first of the change type's workflow templates that is the option EC
** PROCESS TEMPLATE; false (error recorded when a call failed) when none. */
static bool change_type_allows_template(const QOR_UPL_item_data_t *pidECItem) {
  tag_t tType = NULLTAG;
  int iStatus = ECM_find_change_type(pidECItem->ItemType, &tType);
  if (iStatus != 0 || tType == NULLTAG) {
    record_call(iStatus, "ECM_find_change_type failed!");
    return false;
  }
  int iCount = 0;
  char **ppszNames = nullptr;
  iStatus = ECM_ask_processes_of_type(tType, &iCount, &ppszNames);
  if (iStatus != 0) {
    record_call(iStatus, "ECM_ask_processes_of_type failed!");
    return false;
  }
  bool bFound = false;
  for (int i = 0; i < iCount && !bFound; i++)
    bFound = std::strcmp(ppszNames[i], gpszEcProcessTemplate) == 0;
  qor_free_string_array(iCount, ppszNames);
  return bFound;
}

/* The process name: "<item id>-<rev id>-<rev name>" cut to 32 characters,
** or the change id, uncut, when the revision name cannot be read. */
static void process_name(const QOR_UPL_item_data_t *pidECItem, char *pszName, size_t uSize) {
  char szId[ITEM_id_size_c + 1] = "", szRevId[ITEM_id_size_c + 1] = "",
                             szRevName[ITEM_id_size_c + 1] = "";
  if (ITEM_ask_id(pidECItem->ItemTag, szId) != 0) szId[0] = '\0';
  if (ITEM_ask_rev_id(pidECItem->RevTag, szRevId) != 0) szRevId[0] = '\0';
  if (ITEM_ask_rev_name(pidECItem->RevTag, szRevName) != 0) {
    qor_copy_text(pszName, uSize, pidECItem->ItemID);
    return;
  }
  char szFull[3 * (ITEM_id_size_c + 1) + 8];
  std::snprintf(szFull, sizeof szFull, "%s-%s-%s", szId, szRevId, szRevName);
  std::snprintf(pszName, uSize, "%.*s", QOR_UPL_EC_PROCESS_NAME_MAX, szFull);
}

int QOR_UPL_EC_create_process(QOR_UPL_item_data_t *pidECItem) {
  QOR_TRACE_ENTER("QOR_UPL_EC_create_process");
  if (!giEcProcessAutoInit || qor_is_empty(gpszEcProcessTemplate) ||
      !change_type_allows_template(pidECItem)) {
    QOR_TRACE_LEAVE();
    return 0;
  }
  int iMark = 0;
  int iStatus = POM_place_markpoint(&iMark);
  if (iStatus != 0) {
    record_call(iStatus, "POM_place_markpoint failed!");
    QOR_TRACE_LEAVE();
    return 0;
  }
  tag_t tTemplate = NULLTAG;
  EPM_find_process_template(gpszEcProcessTemplate, &tTemplate);
  char szName[QOR_UPL_ITEM_TEXT_SIZE];
  process_name(pidECItem, szName, sizeof szName);
  tag_t atAttachments[1] = {pidECItem->RevTag};
  int aiTypes[1] = {EPM_target_attachment};
  tag_t tJob = NULLTAG;
  iStatus = EPM_create_process(szName, qor_text_or_empty(gpszECProcessDesc), tTemplate, 1,
                               atAttachments, aiTypes, &tJob);
  if (iStatus == 0) {
    giWorkflowCreated++;
    note_made(gpszEcProcessTemplate, szName, "WF PROCESS REMOVED");
    POM_forget_markpoint(iMark);
  } else {
    record_call(iStatus, "EPM_create_process failed!");
    giWorkflowCreatedFailed++;
    ec_status_append(",EC PROCESS FAILED");
    logical lChanged = FALSE;
    int iRoll = POM_roll_to_markpoint(iMark, &lChanged);
    if (iRoll != 0) record_call(iRoll, "POM_roll_to_markpoint failed!");
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---------- pseudo-folder ---------- */

/* Whether the site defines the change pseudo-folder; -1 with the status
** word when the list cannot be had or the folder is not in it. */
static int find_pseudo_folder(const char *pszFolder) {
  int iCount = 0;
  char **ppszFolders = nullptr, **ppszRelations = nullptr;
  int iStatus = ECM_get_ec_pseudofolder_names(&iCount, &ppszFolders, &ppszRelations);
  if (iStatus != 0 || iCount == 0) {
    qor_free_string_array(iCount, ppszFolders);
    qor_free_string_array(iCount, ppszRelations);
    ec_status_append(",ERROR GETTING FLDR LIST");
    return -1;
  }
  bool bFound = false;
  for (int i = 0; i < iCount && !bFound; i++) bFound = std::strcmp(ppszFolders[i], pszFolder) == 0;
  qor_free_string_array(iCount, ppszFolders);
  qor_free_string_array(iCount, ppszRelations);
  if (bFound) return 0;
  ec_status_append(",EC FOLDER NOT FOUND");
  return -1;
}

int QOR_UPL_EC_folder_add_rev_object(tag_t tRev, const char *pszFolder,
                                     QOR_UPL_item_data_t *pidECItem) {
  QOR_TRACE_ENTER("QOR_UPL_EC_folder_add_rev_object");
  int iStatus = 0;
  if (qor_is_empty(pszFolder)) iStatus = 0;
  else if (tRev == NULLTAG) iStatus = -1;
  else iStatus = find_pseudo_folder(pszFolder);
  if (iStatus == 0 && !qor_is_empty(pszFolder)) {
    iStatus = ECM_add_contents(pidECItem->RevTag, pszFolder, 1, &tRev);
    if (iStatus != 0) {
      record_call(iStatus, "ECM_add_contents failed!");
      ec_status_append(",EC ADD PROBLEM ITEM FAILED");
    }
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- the window's change context ---------- */

int QOR_UPL_bom_enter_ic_context(QOR_UPL_item_data_t *pidECItem) {
  QOR_TRACE_ENTER("QOR_UPL_bom_enter_ic_context");
  tag_t tWindow = gBomState.sgtBOMWindow;
  if (sChangeLine.bOpen && !sChangeLine.bEnteredContext) {
    /* what a failed line gives back (QOR_UPL_IC_end_change_line) */
    sChangeLine.lWindowFlag = FALSE;
    sChangeLine.tWindowChangeRev = NULLTAG;
    if (tWindow != NULLTAG) {
      AOM_ask_value_logical(tWindow, "icm_flag", &sChangeLine.lWindowFlag);
      AOM_ask_value_tag(tWindow, "incr_change_rev", &sChangeLine.tWindowChangeRev);
    }
    sChangeLine.iInIcContext = gBomState.iInIcContext;
    sChangeLine.bEnteredContext = true;
  }
  /* occurrences made without a shared window (USE PS CREATE OCC) have no
  ** window to put into the change's context: only the session's context is
  ** set */
  int iStatus = tWindow == NULLTAG ? 0 : AOM_set_value_logical(tWindow, "icm_flag", TRUE);
  if (iStatus != 0) {
    record_call(iStatus, "AOM_set_value_logical for IC Context failed!");
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  if (tWindow != NULLTAG)
    iStatus = AOM_set_value_tag(tWindow, "incr_change_rev", pidECItem->RevTag);
  if (iStatus != 0) {
    record_call(iStatus, "AOM_set_value_tag for IC Context failed!");
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  logical lBefore = FALSE, lAfter = FALSE;
  ITK_ask_in_ic_context(&lBefore);
  int iContext = ITK_set_in_ic_context(TRUE);
  ITK_ask_in_ic_context(&lAfter);
  QOR_TRACE("IC context before [%d], set [%d], after [%d]\n", lBefore, iContext, lAfter);
  gBomState.iInIcContext = 1;
  QOR_TRACE_LEAVE();
  return 0;
}
