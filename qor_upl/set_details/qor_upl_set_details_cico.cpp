/*
** Object details: check-in and check-out of one object that a mode has
** found or created, by the run's policy: CREATE CICO, UPDATE CICO, CICO
** OBJECTS FILTER, CHECK OUT REASON, the update switch of the object's class
** and the CheckOutID and CheckOutReason columns.
**
** gcoCICOOptions is filled from the options at the first call of the run
** and read only afterwards. The reservation state itself lives in the
** platform: a check-out made here is the result the run was asked for and
** stays after the run, as a check-in or cancel does.
*/
#include <cstdio>
#include <cstring>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "velmora/emh.h"
#include "velmora/epm.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/res.h"
#include "velmora/sa.h"

#define CO_ID_SIZE 33      /* change id: at most 32 characters of the cell */
#define CO_REASON_SIZE 241 /* reason: at most 240 characters */

QOR_UPL_CICO_options_t gcoCICOOptions = {0, 0, 0};
static int siCICOFirstUse = 1;

/* UPDATE CICO texts and their modes, compared exactly. */
static const struct {
  const char *pszText;
  int iMode;
} saCICOModes[] = {
    {"CHECK IN", QOR_UPL_CICO_CHECK_IN},
    {"CHECK OUT", QOR_UPL_CICO_CHECK_OUT},
    {"CANCEL CHECK OUT", QOR_UPL_CICO_CANCEL},
    {"OFF", QOR_UPL_CICO_OFF},
};

void QOR_UPL_CICO_init_options(void) {
  QOR_TRACE_ENTER("QOR_UPL_CICO_init_options");
  gcoCICOOptions.iCreateCICO = giCreateCICO;
  gcoCICOOptions.iUpdateCICO = giUpdateCICO;
  gcoCICOOptions.iCICOMode = QOR_UPL_CICO_OTHER;
  for (const auto &mode : saCICOModes) {
    if (gpszUpdateCICO != nullptr && std::strcmp(gpszUpdateCICO, mode.pszText) == 0) {
      gcoCICOOptions.iCICOMode = mode.iMode;
      break;
    }
  }
  QOR_TRACE("gcoCICOOptions.iCICOMode = [%d]\n", gcoCICOOptions.iCICOMode);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_CICO_reset(void) {
  gcoCICOOptions = {0, 0, 0};
  siCICOFirstUse = 1;
}

/* Update switches by class, first match wins. A rule with a switch of null
** is always true; a rule that names a class by name only matches the class
** name (exactly, or containing it) rather than descent. */
static const struct {
  const char *pszClass;
  int iByName; /* 0 descent, 1 exact name, 2 name contains */
  const int *piSwitch;
} saClassSwitches[] = {
    {"Dataset", 0, &giUpdateDataset},
    {"Form", 0, &giUpdateForms},
    {"Folder", 1, nullptr},
    {"Item", 0, &giUpdateItems},
    {"ItemRevision", 0, &giUpdateRevs},
    {"PSBOMView", 2, &giUpdateBoms},
};

logical QOR_UPL_CICO_ask_object_update_status(tag_t tObject, const char *pszClass) {
  QOR_TRACE_ENTER("QOR_UPL_CICO_ask_object_update_status");
  if (pszClass == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_CICO_ask_object_update_status( no class )");
    return FALSE;
  }
  for (const auto &rule : saClassSwitches) {
    bool bMatch = rule.iByName == 1   ? std::strcmp(pszClass, rule.pszClass) == 0
                  : rule.iByName == 2 ? std::strstr(pszClass, rule.pszClass) != nullptr
                                      : QOR_UPL_is_descended_from(tObject, rule.pszClass) != 0;
    if (!bMatch) continue;
    if (rule.piSwitch == nullptr) QOR_TRACE("Default Folder Option = ON\n");
    QOR_TRACE_LEAVE();
    return rule.piSwitch == nullptr || *rule.piSwitch != 0 ? TRUE : FALSE;
  }
  QOR_TRACE_LEAVE();
  return FALSE;
}

/* Reads one detail of a reservation for the trace; a failure is traced and
** forgotten. */
static void traced_only(int iStatus) {
  if (iStatus != 0) EMH_clear_last_error(iStatus);
}

/* Writes who holds the reservation, and why, into the trace. */
static void trace_reservation(tag_t tObject) {
  tag_t tRes = NULLTAG;
  traced_only(QOR_CALL(RES_ask_reservation_object(tObject, &tRes)));
  if (tRes == NULLTAG) return;
  tag_t tUser = NULLTAG, tGroup = NULLTAG;
  char szUser[SA_user_size_c + 1] = "", szGroup[SA_group_name_size_c + 1] = "";
  char szId[RES_change_id_size_c + 1] = "", szReason[RES_reason_size_c + 1] = "";
  date_t dDate = {};
  traced_only(QOR_CALL(RES_ask_user(tRes, &tUser)));
  if (tUser != NULLTAG) traced_only(QOR_CALL(SA_ask_user_identifier(tUser, szUser)));
  traced_only(QOR_CALL(RES_ask_group(tRes, &tGroup)));
  if (tGroup != NULLTAG) traced_only(QOR_CALL(SA_ask_group_name(tGroup, szGroup)));
  traced_only(QOR_CALL(RES_ask_change_id(tRes, szId)));
  traced_only(QOR_CALL(RES_ask_reason(tRes, szReason)));
  traced_only(QOR_CALL(RES_ask_reservation_date(tRes, &dDate)));
  QOR_TRACE("Current Reservation Details\n");
  QOR_TRACE("  User   = [%u] [%s]\n", (unsigned)tUser, szUser);
  QOR_TRACE("  Group  = [%u] [%s]\n", (unsigned)tGroup, szGroup);
  QOR_TRACE("  ID     = [%s]\n", szId);
  QOR_TRACE("  Reason = [%s]\n", szReason);
  QOR_TRACE("  Date   = [%d/%d/%d]\n", dDate.day, dDate.month + 1, dDate.year);
}

logical QOR_UPL_CICO_get_details(tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_CICO_get_details");
  logical lCheckedOut = FALSE;
  int iStatus = QOR_CALL(RES_is_checked_out(tObject, &lCheckedOut));
  if (iStatus != 0) {
    traced_only(iStatus);
    lCheckedOut = FALSE;
  }
  if (lCheckedOut) {
    QOR_TRACE("OBJECT IS ALREADY CHECKED OUT!\n");
    trace_reservation(tObject);
  } else {
    QOR_TRACE("OBJECT IS NOT CHECKED OUT!\n");
  }
  QOR_TRACE_LEAVE();
  return lCheckedOut;
}

/* A result word in the notes column, with VERBOSE OUTPUT on. */
static void note_word(const char *pszWord) {
  if (giVerboseOutput) QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszWord, QOR_UPL_STORE_LIST);
}

/* Copies the first size - 1 characters of a cell at most. */
static void copy_cut(char *pszTarget, size_t uSize, const char *pszCell) {
  size_t uLength = strnlen(pszCell, uSize - 1);
  std::memcpy(pszTarget, pszCell, uLength);
  pszTarget[uLength] = '\0';
}

int QOR_UPL_CICO_set_checkout(tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_CICO_set_checkout");
  char szCO_id[CO_ID_SIZE] = "";
  char szCOReason[CO_REASON_SIZE] = "";
  if (fld_pos.CheckOutID != 0) {
    copy_cut(szCO_id, sizeof szCO_id, gaszFields[fld_pos.CheckOutID]);
    QOR_TRACE("Using 'CheckOutID' data field; value = [%s]\n", szCO_id);
  }
  /* A CheckOutReason column gives the reason whenever its cell holds one;
  ** an empty cell, or no column, takes CHECK OUT REASON. */
  if (fld_pos.CheckOutReason != 0 && gaszFields[fld_pos.CheckOutReason][0] != '\0') {
    copy_cut(szCOReason, sizeof szCOReason, gaszFields[fld_pos.CheckOutReason]);
    QOR_TRACE("Using 'CheckOutReason' data field; value = [%s]\n", szCOReason);
  } else {
    std::snprintf(szCOReason, sizeof szCOReason, "%s",
                  gpszCheckOutReason != nullptr ? gpszCheckOutReason : "");
    QOR_TRACE("Using Configuration/Default entry; value = [%s]\n", szCOReason);
  }
  int iStatus = QOR_CALL_STORE(RES_checkout(tObject, szCOReason, szCO_id, "", RES_EXCLUSIVE_RESERVE),
                               "RES_checkout failed!");
  if (iStatus == 0) note_word("CHECKED-OUT");
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_CICO_set_checkin(tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_CICO_set_checkin");
  int iStatus = QOR_CALL_STORE(RES_checkin(tObject), "RES_checkin failed!");
  if (iStatus == 0) note_word("CHECKED-IN");
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_CICO_set_cancel_checkout(tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_CICO_set_cancel_checkout");
  int iStatus = QOR_CALL_STORE(RES_cancel_checkout(tObject, TRUE), "RES_cancel_checkout failed!");
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The decision by the object's state and the options, first matching row
** wins; -1 in a condition means "any". */
enum cico_action_e { CICO_NONE, CICO_CHECK_OUT, CICO_CHECK_IN, CICO_CANCEL };
static const struct {
  int iCheckedOut, iCreateCICO, iUpdateCICO, iMode, iDatasetsOnly;
  cico_action_e eAction;
  const char *pszWord; /* the notes word of a row that acts on nothing */
  const char *pszTrace;
} saCICODecisions[] = {
    {0, 1, -1, -1, 0, CICO_CHECK_OUT, nullptr, nullptr},
    {0, 0, -1, -1, 0, CICO_NONE, nullptr, nullptr},
    {1, -1, 0, -1, 0, CICO_NONE, "ALREADY CHECKED-OUT", nullptr},
    {1, -1, 1, QOR_UPL_CICO_CHECK_IN, 0, CICO_CHECK_IN, nullptr, nullptr},
    {1, -1, 1, QOR_UPL_CICO_CANCEL, 1, CICO_CANCEL, nullptr, nullptr},
    {1, -1, 1, QOR_UPL_CICO_CANCEL, 0, CICO_NONE, nullptr,
     "Object is not a dataset - Noting to do!"},
    {1, -1, 1, -1, 0, CICO_NONE, nullptr, "Nothing to do!"},
};

/* Classes that may be checked in or out, tested in this order. */
static const char *const sapszCICOClasses[] = {"Item",   "ItemRevision",      "Dataset",  "Form",
                                               "Folder", "PSBOMViewRevision", "PSBOMView"};

static bool matches(int iCondition, int iValue) { return iCondition == -1 || iCondition == iValue; }

int QOR_UPL_CICO_set_details(tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_CICO_set_details");
  if (siCICOFirstUse) {
    QOR_UPL_CICO_init_options();
    siCICOFirstUse = 0;
  }
  if (gcoCICOOptions.iCreateCICO == 0 && gcoCICOOptions.iUpdateCICO == 0) {
    QOR_TRACE_LEAVE("Nothing to do.  CREATE CICO = OFF + UPDATE CICO = OFF!");
    return 0;
  }

  tag_t tClass = NULLTAG;
  char *pszClass = nullptr;
  traced_only(QOR_CALL(POM_class_of_instance(tObject, &tClass)));
  if (tClass != NULLTAG) traced_only(QOR_CALL(POM_name_of_class(tClass, &pszClass)));
  char szClass[QOR_UPL_OBJECT_TEXT_SIZE] = "";
  std::snprintf(szClass, sizeof szClass, "%s", pszClass != nullptr ? pszClass : "");
  QOR_FREE(pszClass);

  if (gpszCICOObjectsFilter != nullptr) {
    int iMatch = 0;
    traced_only(QOR_CALL(EPM__obj_check_type(tObject, gpszCICOObjectsFilter, &iMatch)));
    if (iMatch == 0) {
      QOR_TRACE_LEAVE("No Object Match when using CICO Object Filter List!");
      return 0;
    }
  }
  if (!QOR_UPL_CICO_ask_object_update_status(tObject, szClass)) {
    QOR_TRACE("Associated UPDATE OPTION was turned OFF for [%s]\n", szClass);
    QOR_TRACE_LEAVE();
    return 0;
  }
  bool bEligible = false;
  for (const char *pszEligible : sapszCICOClasses) {
    if (QOR_UPL_is_descended_from(tObject, pszEligible)) {
      bEligible = true;
      break;
    }
  }
  if (!bEligible) {
    QOR_TRACE("Object with Class [%s] is not valid to have CICO set!\n", szClass);
    QOR_TRACE_LEAVE();
    return 0;
  }

  int iCheckedOut = QOR_UPL_CICO_get_details(tObject) == 1 ? 1 : 0;
  int iIsDataset = -1; /* asked only when a row needs it */
  for (const auto &row : saCICODecisions) {
    if (!matches(row.iCheckedOut, iCheckedOut) ||
        !matches(row.iCreateCICO, gcoCICOOptions.iCreateCICO) ||
        !matches(row.iUpdateCICO, gcoCICOOptions.iUpdateCICO) ||
        !matches(row.iMode, gcoCICOOptions.iCICOMode))
      continue;
    if (row.iDatasetsOnly) {
      if (iIsDataset == -1) iIsDataset = QOR_UPL_is_descended_from(tObject, "Dataset") ? 1 : 0;
      if (iIsDataset == 0) continue;
    }
    int iStatus = 0;
    switch (row.eAction) {
      case CICO_CHECK_OUT: iStatus = QOR_UPL_CICO_set_checkout(tObject); break;
      case CICO_CHECK_IN: iStatus = QOR_UPL_CICO_set_checkin(tObject); break;
      case CICO_CANCEL: iStatus = QOR_UPL_CICO_set_cancel_checkout(tObject); break;
      case CICO_NONE: break;
    }
    if (row.pszWord != nullptr) note_word(row.pszWord);
    if (row.pszTrace != nullptr)
      QOR_TRACE("gcoCICOOptions.iCICOMode = [%d], %s\n", gcoCICOOptions.iCICOMode, row.pszTrace);
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  QOR_TRACE_LEAVE();
  return 0;
}
