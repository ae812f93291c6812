/*
** Object helpers shared by the modes and the object-details layer.
*/
#include "qor_upl_object_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qor_lib_lists.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_batch.h"
#include "qor_upl_errors.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/am.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/fl.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/sa.h"
#include "velmora/wsom.h"

/* ---- the object-data record ---- */

void QOR_UPL_init_object_data(QOR_UPL_object_data_t *podData) {
  QOR_TRACE_ENTER("QOR_UPL_init_object_data");
  podData->tItem = NULLTAG;
  podData->szItemID[0] = '\0';
  podData->szRevID[0] = '\0';
  podData->szName[0] = '\0';
  podData->szType[0] = '\0';
  podData->szClassName[0] = '\0';
  podData->lIsWSOM = 1;
  podData->lIsItem = 0;
  podData->lIsRev = 0;
  QOR_TRACE_LEAVE();
}

/* The classes every object is tested against, looked up once per run (and
** again while the first lookup has not succeeded). */
static tag_t stWSOMClassTag = NULLTAG;
static tag_t stItemClassTag = NULLTAG;
static tag_t stRevClassTag = NULLTAG;

static void find_object_classes(void) {
  if (stWSOMClassTag != NULLTAG) return;
  QOR_CALL(POM_class_id_of_class("WorkspaceObject", &stWSOMClassTag));
  QOR_CALL(POM_class_id_of_class("Item", &stItemClassTag));
  QOR_CALL(POM_class_id_of_class("ItemRevision", &stRevClassTag));
}

/* Sets *piFlag to whether the class descends from the ancestor; a failed
** question leaves the flag as it was. */
static void set_descent_flag(tag_t tAncestor, tag_t tClass, int *piFlag) {
  logical lAnswer = FALSE;
  if (QOR_CALL(POM_is_descendant(tAncestor, tClass, &lAnswer)) == 0) *piFlag = lAnswer ? 1 : 0;
}

/* A record that is no workspace object shows its class in brackets, with
** no name. */
void QOR_UPL_store_object_columns(const QOR_UPL_object_data_t *podData) {
  if (!podData->lIsWSOM) {
    std::snprintf(gszMsg, sizeof gszMsg, "(%s)", podData->szClassName);
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, gszMsg, QOR_UPL_STORE_REPLACE);
    return;
  }
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, podData->szType, QOR_UPL_STORE_REPLACE);
  if (podData->lIsRev) {
    qor_join_texts(gszMsg, sizeof gszMsg, {podData->szItemID, " / ", podData->szRevID});
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
  } else {
    QOR_UPL_store_column(QOR_UPL_COL_NAME, podData->lIsItem ? podData->szItemID : podData->szName,
                         QOR_UPL_STORE_REPLACE);
  }
}

/* A failed call leaves its text empty and the run goes on: the record
** describes as much of the object as could be read. */
int QOR_UPL_get_object_data(QOR_UPL_object_data_t *podData, int iStoreColumns) {
  QOR_TRACE_ENTER("QOR_UPL_get_object_data");
  find_object_classes();
  QOR_UPL_init_object_data(podData);
  if (podData->tObject == NULLTAG) {
    QOR_TRACE_LEAVE("QOR_UPL_get_object_data(sent NULLTAG)");
    return 0;
  }

  tag_t tClass = NULLTAG;
  char *pszClass = nullptr;
  if (QOR_CALL(POM_class_of_instance(podData->tObject, &tClass)) == 0 &&
                                     QOR_CALL(POM_name_of_class(tClass, &pszClass)) == 0) {
    qor_copy_text(podData->szClassName, sizeof podData->szClassName, pszClass);
  }
  QOR_FREE(pszClass);
  QOR_TRACE("Class   = [%s]\n", podData->szClassName);
  set_descent_flag(stWSOMClassTag, tClass, &podData->lIsWSOM);
  QOR_TRACE("Is WSOM = [%d]\n", podData->lIsWSOM);

  if (podData->lIsWSOM) {
    QOR_CALL(WSOM_ask_object_type(podData->tObject, podData->szType));
    QOR_TRACE("Type    = [%s]\n", podData->szType);
    QOR_CALL(WSOM_ask_name(podData->tObject, podData->szName));
    QOR_TRACE("Name    = [%s]\n", podData->szName);
    set_descent_flag(stItemClassTag, tClass, &podData->lIsItem);
    QOR_TRACE("Is Item = [%d]\n", podData->lIsItem);
    if (podData->lIsItem) {
      QOR_CALL(ITEM_ask_id(podData->tObject, podData->szItemID));
    } else {
      set_descent_flag(stRevClassTag, tClass, &podData->lIsRev);
      QOR_TRACE("Is Rev  = [%d]\n", podData->lIsRev);
      if (podData->lIsRev) {
        if (QOR_CALL(ITEM_ask_item_of_rev(podData->tObject, &podData->tItem)) == 0) {
          QOR_CALL(ITEM_ask_id(podData->tItem, podData->szItemID));
        }
        QOR_CALL(ITEM_ask_rev_id(podData->tObject, podData->szRevID));
      }
    }
  }
  if (iStoreColumns) QOR_UPL_store_object_columns(podData);

  QOR_UPL_get_access_data(podData->tObject, &podData->adAccessData);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- class descent ---- */

/* Drops the error stack entry of a failed call whose failure the caller
** handles itself, so that it does not show up with a later error of the
** line. */
static void forget_failure(int iStatus) {
  if (iStatus != 0) EMH_clear_last_error(iStatus);
}

/* The name of the object's class serves the trace only; an object whose
** class cannot be read descends from nothing. An unknown class is recorded
** with this function's own text. */
logical QOR_UPL_is_descended_from(tag_t tObject, const char *pszClassName) {
  QOR_TRACE_ENTER("QOR_UPL_is_descended_from");
  tag_t tClass = NULLTAG, tParentClass = NULLTAG;
  char *pszChildClass = nullptr;
  forget_failure(POM_class_of_instance(tObject, &tClass));
  if (tClass != NULLTAG) forget_failure(POM_name_of_class(tClass, &pszChildClass));
  QOR_TRACE("QOR_UPL_is_descended_from: Child class = [%s]\n",
            pszChildClass != nullptr ? pszChildClass : "");
  QOR_FREE(pszChildClass);

  if (QOR_CALL(POM_class_id_of_class(pszClassName, &tParentClass)) != 0 ||
                                     tParentClass == NULLTAG) {
    forget_failure(giLastRetCode);
    char szError[QOR_UPL_MESSAGE_SIZE];
    std::snprintf(szError, sizeof szError,
                  "QOR_UPL_is_descended_from: Error checking for parent class '%s'!",
                  pszClassName != nullptr ? pszClassName : "");
    QOR_UPL_store_error(szError);
    QOR_TRACE_LEAVE("QOR_UPL_is_descended_from( Unknown class )");
    return FALSE;
  }
  logical lAnswer = FALSE;
  if (tClass != NULLTAG) forget_failure(POM_is_descendant(tParentClass, tClass, &lAnswer));
  QOR_TRACE("QOR_UPL_is_descended_from: Is Descended from [%s] = [%d]\n", pszClassName,
            (int)lAnswer);
  QOR_TRACE_LEAVE();
  return lAnswer;
}

int QOR_UPL_is_descended_from_class(const char *pszChildClass, const char *pszParentClass) {
  QOR_TRACE_ENTER("QOR_UPL_is_descended_from_class");
  tag_t tChildClass = NULLTAG, tParentClass = NULLTAG;
  logical lAnswer = FALSE;
  /* a class the platform does not know is an answer, not a failure: it
  ** is neither printed nor left on the error stack */
  giLastRetCode = POM_class_id_of_class(pszChildClass, &tChildClass);
  forget_failure(giLastRetCode);
  QOR_TRACE("QOR_UPL_is_descended_from_class: Child class = [%s]\n",
            pszChildClass != nullptr ? pszChildClass : "");
  int iParentStatus = POM_class_id_of_class(pszParentClass, &tParentClass);
  forget_failure(iParentStatus);
  if (iParentStatus == 0 && tParentClass != NULLTAG && tChildClass != NULLTAG)
    forget_failure(POM_is_descendant(tParentClass, tChildClass, &lAnswer));
  QOR_TRACE("QOR_UPL_is_descended_from_class: Is Descended from [%s] = [%d]\n",
            pszParentClass != nullptr ? pszParentClass : "", (int)lAnswer);
  QOR_TRACE_LEAVE();
  return lAnswer ? 1 : 0;
}

/* ---- description and unloading ---- */

int describe_obj(tag_t *ptObject) {
  QOR_TRACE_ENTER("describe_obj");
  if (giTraceOn != 1) {
    QOR_TRACE_LEAVE();
    return 0;
  }
  WSOM_description_t description;
  int iStatus = QOR_CALL_STORE(WSOM_describe(*ptObject, &description), "WSOM_describe failed!");
  CHECK(iStatus);
  QOR_TRACE("\n");
  QOR_TRACE("object_type   = [%s]\n", description.object_type);
  QOR_TRACE("id_string     = [%s]\n", description.id_string);
  QOR_TRACE("object_name   = [%s]\n", description.object_name);
  QOR_TRACE_LEAVE();
  return 0;
}

/* Nothing is reported to the caller: an object that cannot be unloaded
** stays loaded. */
void QOR_UPL_unload_object(tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_unload_object");
  if (tObject == NULLTAG) {
    QOR_TRACE("QOR_UPL_unload_object: NULLTAG\n");
    QOR_TRACE_LEAVE();
    return;
  }
  logical lLoaded = FALSE;
  giLastRetCode = POM_is_loaded(tObject, &lLoaded);
  if (!lLoaded) {
    QOR_TRACE("QOR_UPL_unload_object: Object is not loaded\n");
    QOR_TRACE_LEAVE();
    return;
  }
  if (giTraceOn == 1) {
    tag_t tClass = NULLTAG;
    char *pszClass = nullptr;
    POM_class_of_instance(tObject, &tClass);
    POM_name_of_class(tClass, &pszClass);
    QOR_TRACE("QOR_UPL_unload_object: Unload [%s]\n", pszClass != nullptr ? pszClass : "");
    QOR_FREE(pszClass);
  }
  AOM_unload(tObject);
  QOR_TRACE_LEAVE();
}

bool QOR_UPL_object_gone(tag_t tObject) {
  logical lValid = TRUE;
  return tObject != NULLTAG && QOR_CALL(POM_is_tag_valid(tObject, &lValid)) == 0 && !lValid;
}

/* ---- removals refused within a line's mark ---- */

/* An object the current line made whose delete the store refused, as it
** was read then (its row is written once it is gone). */
typedef struct refused_removal_s {
  tag_t tObject;
  QOR_UPL_object_data_t odObject;
  bool bOwnRow; /* its remover writes its row once the mark ended */
} refused_removal_t;

/* The refused removals of the line since its outermost mark; those that
** the last end of a mark took away by going back; the line marks open,
** outermost first, each with the number of refused removals before it. */
static std::vector<refused_removal_t> svRefusedRemovals;
static std::vector<refused_removal_t> svRemovalsUndone;
typedef struct open_line_mark_s {
  int iMark;
  size_t iRefusedAt;
} open_line_mark_t;
static std::vector<open_line_mark_t> svOpenLineMarks;

/* The refused removals noted before the open line mark; none open: all. */
static size_t refused_before(int iMark) {
  for (const open_line_mark_t &open : svOpenLineMarks)
    if (open.iMark == iMark) return std::min(open.iRefusedAt, svRefusedRemovals.size());
  return svRefusedRemovals.size();
}

/* Notes a refused delete of the current line's object (the first of a
** delete of several: the others were made with it). */
static void note_refused_removal(tag_t tObject, bool bOwnRow = false) {
  /* only a roll back to a line mark can take the object away after all */
  if (svOpenLineMarks.empty()) return;
  /* a second try of the same delete: a remover that writes the row of its
  ** own takes it over from the plain row */
  for (refused_removal_t &noted : svRefusedRemovals)
    if (noted.tObject == tObject) {
      noted.bOwnRow = noted.bOwnRow || bOwnRow;
      return;
    }
  refused_removal_t refused;
  refused.tObject = refused.odObject.tObject = tObject;
  refused.bOwnRow = bOwnRow;
  if (!bOwnRow) QOR_UPL_get_object_data(&refused.odObject, 0);
  svRefusedRemovals.push_back(refused);
}

/* After the store went back to the mark: the refused removals since the
** mark whose object is gone move to the undone ones (an object made
** before the mark stays, and so does its note). */
static void take_removals_undone(size_t iRefusedAt) {
  size_t iKept = iRefusedAt;
  for (size_t i = iRefusedAt; i < svRefusedRemovals.size(); i++) {
    if (QOR_UPL_object_gone(svRefusedRemovals[i].tObject))
      svRemovalsUndone.push_back(svRefusedRemovals[i]);
    else
      svRefusedRemovals[iKept++] = svRefusedRemovals[i];
  }
  svRefusedRemovals.resize(iKept);
}

int QOR_UPL_removals_refused_since(const QOR_UPL_line_mark_t *pMark) {
  if (pMark->iMark == 0) return 0;
  return (int)(svRefusedRemovals.size() - refused_before(pMark->iMark));
}

int QOR_UPL_write_rows_of_removals_undone(void) {
  std::vector<refused_removal_t> undone;
  undone.swap(svRemovalsUndone);
  int iRows = 0;
  for (const refused_removal_t &removal : undone) {
    if (removal.bOwnRow) continue;
    iRows++;
    QOR_UPL_store_object_columns(&removal.odObject);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OBJECT REMOVED", QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
  }
  return iRows;
}

/* The counts of an object the line made and then removed: from made to
** failed, its errors as made with errors taken back. */
static void count_as_not_made(const QOR_UPL_made_counts_t *pCounts, int iErrors) {
  (*pCounts->piCreated)--;
  (*pCounts->piCreatedFailed)++;
  if (pCounts->piCreatedErrors != nullptr) *pCounts->piCreatedErrors -= iErrors;
}

int QOR_UPL_remove_new_object(tag_t tObject, const char *pszFailText,
                              const QOR_UPL_made_counts_t *pCounts, int iErrors) {
  int iStatus = QOR_CALL(AOM_delete(tObject));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, pszFailText, __FILE__, __LINE__);
    note_refused_removal(tObject);
    return iStatus;
  }
  count_as_not_made(pCounts, iErrors);
  return 0;
}

bool QOR_UPL_line_mark_open(void) { return !svOpenLineMarks.empty(); }

void QOR_UPL_leave_removal_to_line_mark(tag_t tObject) { note_refused_removal(tObject, true); }

int QOR_UPL_try_remove_new_object(tag_t tObject, const QOR_UPL_made_counts_t *pCounts,
                                  int iErrors) {
  int iStatus = QOR_CALL(AOM_delete(tObject));
  if (iStatus != 0) {
    /* the refusal is the line mark's to settle: no error of the line */
    EMH_clear_errors();
    note_refused_removal(tObject, true);
    return iStatus;
  }
  count_as_not_made(pCounts, iErrors);
  return 0;
}

/* QOR_UPL_end_markpoint, a failed roll-back an error of the held line
** (null: of the current line). */
static int end_markpoint_for(const QOR_UPL_held_line_t *pHeldLine, int iMark, int iStatus) {
  if (iStatus == 0) {
    QOR_CALL(POM_forget_markpoint(iMark));
    return 0;
  }
  logical lChanged = FALSE;
  int iRoll = QOR_CALL(POM_roll_to_markpoint(iMark, &lChanged));
  if (iRoll != 0)
    QOR_UPL_store_itk_errors_for(pHeldLine, iRoll, "POM_roll_to_markpoint failed!", __FILE__,
                                 __LINE__);
  return iStatus;
}

int QOR_UPL_end_markpoint(int iMark, int iStatus) {
  return end_markpoint_for(nullptr, iMark, iStatus);
}

int QOR_UPL_mark_line_work(QOR_UPL_line_mark_t *pMark) {
  pMark->iMark = pMark->iKeptCounts = pMark->bWorkUndone = 0;
  int iStatus = QOR_CALL(POM_place_markpoint(&pMark->iMark));
  if (iStatus != 0) {
    pMark->iMark = 0;
    QOR_UPL_store_itk_errors(iStatus, "POM_place_markpoint failed!", __FILE__, __LINE__);
    return iStatus;
  }
  pMark->iKeptCounts = QOR_UPL_keep_summary_counts();
  /* a line's outermost mark starts its notes of refused removals afresh */
  if (svOpenLineMarks.empty()) svRefusedRemovals.clear();
  svOpenLineMarks.push_back({pMark->iMark, svRefusedRemovals.size()});
  QOR_UPL_batch_line_marked(true);
  return 0;
}

/* How many times a line's mark went back in this run. */
static int siLineMarksGoneBack = 0;

int QOR_UPL_line_marks_gone_back(void) { return siLineMarksGoneBack; }

int QOR_UPL_end_line_work(QOR_UPL_line_mark_t *pMark, int bTakeBack) {
  const int iMark = pMark->iMark, iKept = pMark->iKeptCounts;
  pMark->iMark = pMark->iKeptCounts = pMark->bWorkUndone = 0;
  svRemovalsUndone.clear();
  if (iMark == 0) return 0;
  const size_t iRefusedAt = refused_before(iMark);
  /* the mark ends with those placed after it */
  for (size_t i = 0; i < svOpenLineMarks.size(); i++)
    if (svOpenLineMarks[i].iMark == iMark) svOpenLineMarks.resize(i);
  QOR_UPL_batch_line_marked(!svOpenLineMarks.empty());
  int iRolledBack = 0;
  if (!bTakeBack) {
    QOR_CALL(POM_forget_markpoint(iMark));
  } else {
    logical lChanged = FALSE;
    int iRoll = QOR_CALL(POM_roll_to_markpoint(iMark, &lChanged));
    if (iRoll != 0)
      QOR_UPL_store_itk_errors(iRoll, "POM_roll_to_markpoint failed!", __FILE__, __LINE__);
    iRolledBack = iRoll == 0 ? 1 : 0;
    pMark->bWorkUndone = iRolledBack && lChanged ? 1 : 0;
    if (iRolledBack) {
      siLineMarksGoneBack++;
      take_removals_undone(iRefusedAt);
    }
  }
  if (QOR_UPL_end_summary_counts(iKept, iRolledBack) > 0) pMark->bWorkUndone = 1;
  return iRolledBack;
}

/* ---- removing a new item ---- */

static void add_once(std::vector<tag_t> *pObjects, tag_t tObject) {
  for (tag_t tHeld : *pObjects)
    if (tHeld == tObject) return;
  pObjects->push_back(tObject);
}

/* Appends the objects of the class whose reference attribute holds the
** target (as its value, or as one value of its list). */
static int add_objects_referring(const char *pszClass, const char *pszAttr, tag_t tTarget,
                                 std::vector<tag_t> *pFound) {
  tag_t tClass = NULLTAG, tAttr = NULLTAG, tEnquiry = NULLTAG;
  int iStatus = QOR_CALL(POM_class_id_of_class(pszClass, &tClass));
  if (iStatus == 0) iStatus = QOR_CALL(POM_attr_id_of_attr(pszAttr, pszClass, &tAttr));
  if (iStatus == 0)
    iStatus =
        QOR_CALL(
        POM_create_enquiry_on_tag(tClass, tAttr, POM_is_equal_to, &tTarget, &tEnquiry));
  int iCount = 0;
  tag_t *ptFound = nullptr;
  if (iStatus == 0) iStatus = QOR_CALL(POM_execute_enquiry(tEnquiry, &iCount, &ptFound));
  for (int i = 0; i < iCount; i++) add_once(pFound, ptFound[i]);
  MEM_free(ptFound);
  if (tEnquiry != NULLTAG) QOR_CALL(POM_delete_enquiries(1, &tEnquiry));
  return iStatus;
}

int QOR_UPL_ask_objects_referring(const char *pszClass, const char *pszAttr, tag_t tTarget,
                                  int *piCount, tag_t **pptObjects) {
  *piCount = 0;
  *pptObjects = nullptr;
  std::vector<tag_t> found;
  int iStatus = add_objects_referring(pszClass, pszAttr, tTarget, &found);
  if (iStatus != 0 || found.empty()) return iStatus;
  *pptObjects = static_cast<tag_t *>(MEM_alloc((int)(found.size() * sizeof(tag_t))));
  for (size_t i = 0; i < found.size(); i++) (*pptObjects)[i] = found[i];
  *piCount = (int)found.size();
  return 0;
}

/* Appends the master forms of the item or revision. */
static int add_master_forms(tag_t tObject, std::vector<tag_t> *pForms) {
  static const char *const apszFormRelations[] = {"ZANO_master_form", "ZANO_master_form_rev"};
  for (const char *pszRelation : apszFormRelations) {
    tag_t tRelType = NULLTAG;
    int iStatus = QOR_CALL(GRM_find_relation_type(pszRelation, &tRelType));
    if (iStatus != 0) return iStatus;
    if (tRelType == NULLTAG) continue;
    int iCount = 0;
    tag_t *ptForms = nullptr;
    iStatus = QOR_CALL(GRM_list_secondary_objects_only(tObject, tRelType, &iCount, &ptForms));
    for (int i = 0; i < iCount; i++) add_once(pForms, ptForms[i]);
    MEM_free(ptForms);
    if (iStatus != 0) return iStatus;
  }
  return 0;
}

/* The objects that exist only for the object they refer to, and what
** refers to those in turn: an item's BOM views and identifiers, a
** revision's BOM view revisions and supplemental identifiers, a BOM view
** revision's occurrences, an identifier's supplemental identifiers. Made
** after the new object they refer to, they were made by the same line. */
static const struct {
  const char *pszOfClass; /* the class of the object referred to */
  const char *pszClass;   /* the companions' class and their reference */
  const char *pszAttr;
} kCompanions[] = {
    {"Item", "PSBOMView", "item"},
    {"Item", "Identifier", "identified_item"},
    {"ItemRevision", "PSBOMViewRevision", "revision"},
    {"ItemRevision", "IdentifierRev", "revision"},
    {"PSBOMView", "PSBOMViewRevision", "bom_view"},
    {"PSBOMViewRevision", "Occurrence", "parent_bvr"},
    {"Identifier", "IdentifierRev", "altid"},
};

/* Appends the companions of every object of the list, theirs too. */
static int add_companions(std::vector<tag_t> *pObjects) {
  int iStatus = 0;
  for (size_t i = 0; iStatus == 0 && i < pObjects->size(); i++) {
    tag_t tObject = (*pObjects)[i];
    for (const auto &companion : kCompanions)
      if (iStatus == 0 && QOR_UPL_is_descended_from(tObject, companion.pszOfClass))
        iStatus = add_objects_referring(companion.pszClass, companion.pszAttr, tObject, pObjects);
  }
  return iStatus;
}

static bool is_among(const std::vector<tag_t> &objects, tag_t tObject) {
  for (tag_t tHeld : objects)
    if (tHeld == tObject) return true;
  return false;
}

/* Appends the release statuses of the objects, and the effectivities of
** those, that nothing but the objects refers to: a status the line gave
** its new object goes with it; one another object shares stays. */
static int add_own_statuses(std::vector<tag_t> *pObjects) {
  static const struct {
    const char *pszClass, *pszAttr;
  } kLists[] = {{"WorkspaceObject", "release_status_list"}, {"ReleaseStatus", "effectivities"}};
  int iStatus = 0;
  for (const auto &list : kLists) {
    size_t iHeld = pObjects->size();
    for (size_t i = 0; iStatus == 0 && i < iHeld; i++) {
      if (!QOR_UPL_is_descended_from((*pObjects)[i], list.pszClass)) continue;
      int iCount = 0;
      tag_t *ptValues = nullptr;
      iStatus = QOR_CALL(AOM_ask_value_tags((*pObjects)[i], list.pszAttr, &iCount, &ptValues));
      for (int j = 0; iStatus == 0 && j < iCount; j++) {
        std::vector<tag_t> referring;
        iStatus = add_objects_referring(list.pszClass, list.pszAttr, ptValues[j], &referring);
        bool bOwn = iStatus == 0;
        for (tag_t tReferring : referring) bOwn = bOwn && is_among(*pObjects, tReferring);
        if (bOwn) add_once(pObjects, ptValues[j]);
      }
      MEM_free(ptValues);
    }
  }
  return iStatus;
}

/* What goes with new objects: *pDeleting gets them, the revisions of an
** item among them, their companions (BOM views and their revisions with
** their occurrences, identifiers), the release statuses only they hold,
** their master forms, every relation from or to one of them and the
** check-out of each (the line checked out what it made); *pFolders the
** folders that hold one of them. */
static int gather_new_objects(int iCount, const tag_t *ptObjects, std::vector<tag_t> *pDeleting,
                              std::vector<tag_t> *pFolders) {
  std::vector<tag_t> parts(ptObjects, ptObjects + iCount);
  int iStatus = 0;
  for (int i = 0; iStatus == 0 && i < iCount; i++)
    if (QOR_UPL_is_descended_from(ptObjects[i], "Item"))
      iStatus = add_objects_referring("ItemRevision", "items_tag", ptObjects[i], &parts);
  if (iStatus == 0) iStatus = add_companions(&parts);
  if (iStatus == 0) iStatus = add_own_statuses(&parts);
  std::vector<tag_t> forms;
  for (size_t i = 0; iStatus == 0 && i < parts.size(); i++) {
    iStatus = add_master_forms(parts[i], &forms);
    if (iStatus == 0) iStatus = add_objects_referring("Folder", "contents", parts[i], pFolders);
  }
  *pDeleting = parts;
  for (tag_t tForm : forms) add_once(pDeleting, tForm);
  size_t iOwnCount = pDeleting->size();
  for (size_t i = 0; iStatus == 0 && i < iOwnCount; i++) {
    tag_t tObject = (*pDeleting)[i];
    iStatus = add_objects_referring("ZanoRelation", "primary_object", tObject, pDeleting);
    if (iStatus == 0)
      iStatus = add_objects_referring("ZanoRelation", "secondary_object", tObject, pDeleting);
    if (iStatus == 0) iStatus = add_objects_referring("Reservation", "object", tObject, pDeleting);
  }
  return iStatus;
}

/* An object taken out of a folder by a removal. */
typedef struct folder_content_s {
  tag_t tFolder, tObject;
} folder_content_t;

/* Takes every object to delete out of the folder, which is saved; each
** one taken out is added to *pTakenOut. */
static int take_out_of_folder(tag_t tFolder, const std::vector<tag_t> &deleting,
                              std::vector<folder_content_t> *pTakenOut) {
  QOR_lock_scope_t lock(tFolder);
  int iStatus = QOR_CALL(AOM_lock(tFolder));
  if (iStatus == 0) lock.lLocked = TRUE;
  int iCount = 0;
  tag_t *ptContents = nullptr;
  if (iStatus == 0)
    iStatus = QOR_CALL(FL_ask_references(tFolder, FL_fsc_as_ordered, &iCount, &ptContents));
  for (int i = 0; iStatus == 0 && i < iCount; i++) {
    for (tag_t tObject : deleting)
      if (ptContents[i] == tObject && iStatus == 0) {
        iStatus = QOR_CALL(FL_remove(tFolder, tObject));
        if (iStatus == 0) pTakenOut->push_back({tFolder, tObject});
      }
  }
  MEM_free(ptContents);
  if (iStatus == 0) iStatus = QOR_CALL(AOM_save(tFolder));
  return iStatus;
}

/* The folders that gave up a removed object other than a folder, since the
** folder engine last took them. */
static std::vector<tag_t> svFoldersGivenUp;

/* Notes the folder that gave up a removed object, unless the object is a
** folder itself: the folder engine removes the folders it made of those,
** and its own walks take care of the folders they made in one another. */
static void note_folder_given_up(tag_t tFolder, tag_t tObject) {
  if (QOR_UPL_is_descended_from(tObject, "Folder")) return;
  for (tag_t tNoted : svFoldersGivenUp)
    if (tNoted == tFolder) return;
  svFoldersGivenUp.push_back(tFolder);
}

std::vector<tag_t> QOR_UPL_take_folders_given_up(void) {
  std::vector<tag_t> given;
  given.swap(svFoldersGivenUp);
  return given;
}

/* The folders give the objects up and the objects go in one delete; a step
** that fails takes back what the steps before it did. Once all is gone,
** the links the line counted among it (a relation deleted, an object
** taken out of a folder) are counted as not made either. */
static int delete_new_objects(const QOR_UPL_held_line_t *pHeldLine,
                              const std::vector<tag_t> &deleting,
                              const std::vector<tag_t> &folders) {
  int iMark = 0;
  int iStatus = QOR_CALL(POM_place_markpoint(&iMark));
  if (iStatus != 0) return iStatus;
  std::vector<folder_content_t> takenOut;
  for (size_t i = 0; iStatus == 0 && i < folders.size(); i++)
    iStatus = take_out_of_folder(folders[i], deleting, &takenOut);
  if (iStatus == 0) iStatus = QOR_CALL(POM_delete_instances((int)deleting.size(), deleting.data()));
  if (end_markpoint_for(pHeldLine, iMark, iStatus) != 0) return iStatus;
  for (const folder_content_t &content : takenOut) {
    QOR_UPL_take_back_counted_link(content.tFolder, content.tObject);
    note_folder_given_up(content.tFolder, content.tObject);
  }
  for (tag_t tDeleted : deleting)
    while (QOR_UPL_take_back_counted_link(tDeleted, NULLTAG)) continue;
  return 0;
}

/* The objects with what was made with them, gathered and deleted in one
** delete: 0, or the failed step's status (nothing of them gone). */
static int gather_and_delete(const QOR_UPL_held_line_t *pHeldLine, int iCount,
                             const tag_t *ptObjects) {
  std::vector<tag_t> deleting, folders;
  int iStatus = gather_new_objects(iCount, ptObjects, &deleting, &folders);
  if (iStatus == 0) iStatus = delete_new_objects(pHeldLine, deleting, folders);
  return iStatus;
}

int QOR_UPL_remove_new_objects_for(const QOR_UPL_held_line_t *pHeldLine, int iCount,
                                   const tag_t *ptObjects, const char *pszFailText,
                                   const QOR_UPL_made_counts_t *pCounts, int iErrors) {
  QOR_TRACE_ENTER("QOR_UPL_remove_new_objects");
  int iStatus = gather_and_delete(pHeldLine, iCount, ptObjects);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors_for(pHeldLine, iStatus, pszFailText, __FILE__, __LINE__);
    if (pHeldLine == nullptr && iCount > 0) note_refused_removal(ptObjects[0]);
    QOR_TRACE_LEAVE("QOR_UPL_remove_new_objects( failed )");
    return iStatus;
  }
  count_as_not_made(pCounts, iErrors);
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_remove_new_objects(int iCount, const tag_t *ptObjects, const char *pszFailText,
                               const QOR_UPL_made_counts_t *pCounts, int iErrors) {
  return QOR_UPL_remove_new_objects_for(nullptr, iCount, ptObjects, pszFailText, pCounts, iErrors);
}

int QOR_UPL_try_remove_new_objects(int iCount, const tag_t *ptObjects,
                                   const QOR_UPL_made_counts_t *pCounts, int iErrors) {
  QOR_TRACE_ENTER("QOR_UPL_try_remove_new_objects");
  int iStatus = gather_and_delete(nullptr, iCount, ptObjects);
  if (iStatus != 0) {
    /* the refusal is the caller's to settle: no error of the line */
    EMH_clear_errors();
    QOR_TRACE_LEAVE("QOR_UPL_try_remove_new_objects( refused )");
    return iStatus;
  }
  count_as_not_made(pCounts, iErrors);
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_remove_new_item(tag_t tItemOrRev, const char *pszFailText,
                            const QOR_UPL_made_counts_t *pCounts, int iErrors) {
  return QOR_UPL_remove_new_objects(1, &tItemOrRev, pszFailText, pCounts, iErrors);
}

/* Only tried under an open mark of the line: the mark takes a refused
** one back with the failed line, and its row follows then. */
int QOR_UPL_remove_new_item_or_leave(tag_t tItemOrRev, const char *pszFailText,
                                     const QOR_UPL_made_counts_t *pCounts, int iErrors,
                                     bool *pbLeft) {
  if (pbLeft != nullptr) *pbLeft = false;
  if (!QOR_UPL_line_mark_open())
    return QOR_UPL_remove_new_item(tItemOrRev, pszFailText, pCounts, iErrors);
  int iStatus = QOR_UPL_try_remove_new_objects(1, &tItemOrRev, pCounts, iErrors);
  if (iStatus != 0) {
    note_refused_removal(tItemOrRev);
    if (pbLeft != nullptr) *pbLeft = true;
  }
  return iStatus;
}

void QOR_UPL_unload_objects(int iCount, const tag_t *ptObjects) {
  QOR_TRACE_ENTER("QOR_UPL_unload_objects");
  QOR_TRACE("Unload [%d] objects...\n", iCount);
  for (int i = 0; i < iCount; i++) QOR_UPL_unload_object(ptObjects[i]);
  QOR_TRACE_LEAVE();
}

/* ---- access ---- */

/* A failure that is traced only leaves nothing on the platform's error
** stack, so that it never shows up with a later error of the line. */
static int traced_only(int iStatus) {
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus;
}

static tag_t stSiteAttr = NULLTAG;

/* Loads the object for reading only when it is not loaded, and unloads
** only what it loaded, so that a caller's lock stays. */
int QOR_UPL_ask_object_site(tag_t tObject, tag_t *ptSite) {
  QOR_TRACE_ENTER("QOR_UPL_ask_object_site");
  if (tObject == NULLTAG) {
    QOR_TRACE_LEAVE("QOR_UPL_ask_object_site(sent NULLTAG)");
    return 0;
  }
  if (stSiteAttr == NULLTAG)
    traced_only(QOR_CALL(POM_attr_id_of_attr("owning_site", "POM_object", &stSiteAttr)));
  logical lLoaded = FALSE, lLoadedHere = FALSE;
  int iStatus = traced_only(QOR_CALL(POM_is_loaded(tObject, &lLoaded)));
  if (iStatus == 0 && !lLoaded) {
    iStatus = traced_only(QOR_CALL(POM_load_instances_any_class(1, &tObject, POM_read_lock)));
    lLoadedHere = iStatus == 0;
  }
  logical lIsNull = FALSE, lIsEmpty = FALSE;
  iStatus =
      traced_only(QOR_CALL(POM_ask_attr_tag(tObject, stSiteAttr, ptSite, &lIsNull, &lIsEmpty)));
  if (lLoadedHere) iStatus = traced_only(QOR_CALL(POM_unload_instances(1, &tObject)));
  if (*ptSite != NULLTAG && giTraceOn == 1) {
    char szSiteName[SA_site_name_size_c + 1] = "";
    int iSiteID = 0;
    traced_only(SA_ask_site_info(*ptSite, szSiteName, &iSiteID));
    QOR_TRACE("Owning site = [%s] [%d]\n", szSiteName, iSiteID);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

int qor_upl_check_access(tag_t tObject) {
  QOR_TRACE_ENTER("qor_upl_check_access");
  logical lModifiable = FALSE;
  int iStatus = traced_only(QOR_CALL(AM_check_privilege(tObject, "WRITE", &lModifiable)));
  if (iStatus == 0 && !lModifiable) {
    QOR_TRACE("POM ACCESS DENIED!\n");
    iStatus = QOR_UPL_NO_WRITE_ACCESS;
  } else if (iStatus == 0) {
    QOR_TRACE("POM ACCESS ALLOWED!\n");
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_get_access_data(tag_t tObject, QOR_UPL_access_data_t *pAccessData) {
  QOR_TRACE_ENTER("QOR_UPL_get_access_data");
  pAccessData->szSiteName[0] = '\0';
  pAccessData->iWriteAccess = 1;
  pAccessData->iSiteID = 0;
  int iStatus = qor_upl_check_access(tObject);
  if (iStatus != 0) {
    pAccessData->iWriteAccess = 0;
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  tag_t tSite = NULLTAG;
  QOR_UPL_ask_object_site(tObject, &tSite);
  if (tSite != NULLTAG) {
    traced_only(QOR_CALL(SA_ask_site_info(tSite, pAccessData->szSiteName, &pAccessData->iSiteID)));
    QOR_TRACE("Owning site = [%s] [%d]\n", pAccessData->szSiteName, pAccessData->iSiteID);
    if (giUpdateRemoteObjects == 0) {
      QOR_TRACE(
          "ACCESS DENIED: UPDATE REMOTE OBJECTS is OFF, so ACCESS DENIED on remote object!\n");
      pAccessData->iWriteAccess = 0;
      iStatus = QOR_UPL_REMOTE_NOT_UPDATED;
    }
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}
