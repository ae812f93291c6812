/*
** Writing a release status' details: its name, audit file, release date,
** the four effectivity attributes it holds itself and, in the platform's v7
** effectivity mode, its effectivity objects; then the save and the release
** of the status.
**
** The set-flags of the details record say what is written (iSetAll: all of
** it), so a status written again from a line without effectivity columns
** keeps the effectivity it has. A failed write or save is never followed by
** a save: the status is refreshed without lock, which drops the unsaved
** change and gives the lock back, and the failure is the result.
**
** The environment variable QOR_UPLOAD_SAVE_PRE_V7_EFF, defined with any
** value, keeps statuses in the older form even in v7 mode; it is read each
** time. The effectivity mode itself is asked once per run.
*/
#include <cstdlib>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_status_internal.h"
#include "velmora/aom.h"
#include "velmora/pom.h"
#include "velmora/wsom.h"

/* The store's effectivity mode, once asked in this run. */
static int siAsked = 0;
static logical slUsingV7Eff = FALSE;

void QOR_STATUS_details_reset(void) {
  siAsked = 0;
  slUsingV7Eff = FALSE;
}

logical QOR_STATUS_v7_effectivity_is_set(void) {
  if (siAsked) return slUsingV7Eff;
  QOR_TRACE_ENTER("QOR_STATUS_v7_effectivity_is_set");
  siAsked = 1;
  slUsingV7Eff = FALSE;
  QOR_CALL(WSOM_ask_effectivity_mode(&slUsingV7Eff));
  QOR_TRACE("V7 EFFECTIVITY MODE = [%d]\n", slUsingV7Eff);
  return slUsingV7Eff;
}

bool QOR_STATUS_writes_v7_effectivity(void) {
  return QOR_STATUS_v7_effectivity_is_set() && std::getenv("QOR_UPLOAD_SAVE_PRE_V7_EFF") == nullptr;
}

static void trace_request(tag_t tStatusTag, const QOR_STATUS_details_t *psDetails) {
  if (giTraceOn != 1) return;
  QOR_TRACE("Status Object Tag = [%d]\n", tStatusTag);
  QOR_TRACE("Name         [%d] = [%s]\n", psDetails->iSetName, qor_text_or_null(psDetails->Name));
  QOR_TRACE("ReleaseDate  [%d] = [%s]\n", psDetails->iSetReleaseDate,
            qor_text_or_null(psDetails->ReleaseDateStr));
  QOR_TRACE("UnitStart    [%d] = [%d]\n", psDetails->iSetUnitStart, psDetails->UnitStart);
  QOR_TRACE("UnitEnd      [%d] = [%d]\n", psDetails->iSetUnitEnd, psDetails->UnitEnd);
  QOR_TRACE("EffStartDate [%d] = [%s]\n", psDetails->iSetEffStartDate,
            qor_text_or_null(psDetails->EffStartDateStr));
  QOR_TRACE("EffEndDate   [%d] = [%s]\n", psDetails->iSetEffEndDate,
            qor_text_or_null(psDetails->EffEndDateStr));
  QOR_TRACE("EndItem      [%d] = [%u]\n", psDetails->iSetEndItem,
            (unsigned)psDetails->EffEndItemTag);
  QOR_TRACE("AuditFileTag [%d] = [%d]\n", psDetails->iSetAuditFile, psDetails->AuditFileTag);
  QOR_TRACE("SET ALL = [%d]\n", psDetails->iSetAll);
  QOR_TRACE("EffStartDate = [%d][%d][%d]\n", psDetails->EffStartDate.day,
            psDetails->EffStartDate.month, psDetails->EffStartDate.year);
  QOR_TRACE("EffEndDate   = [%d][%d][%d]\n", psDetails->EffEndDate.day, psDetails->EffEndDate.month,
            psDetails->EffEndDate.year);
  QOR_TRACE("ReleaseDate  = [%d][%d][%d]\n", psDetails->ReleaseDate.day,
            psDetails->ReleaseDate.month, psDetails->ReleaseDate.year);
}

/* The status' attribute ids, looked up together by the first call that
** gets that far; only the name's id decides whether they are looked up. */
static tag_t stStatusNameAttrID = NULLTAG, stStatusStartSNID = NULLTAG, stStatusEndSNID = NULLTAG,
             stStatusAuthID = NULLTAG, stStatusStartDateID = NULLTAG, stStatusEndDateID = NULLTAG,
             stStatusReleaseDateID = NULLTAG;

static void look_up_status_attrs(void) {
  if (stStatusNameAttrID != NULLTAG) return;
  const struct {
    const char *pszName;
    tag_t *ptID;
  } ids[] = {{QOR_STATUS_RS_ATTR_NAME, &stStatusNameAttrID},
             {QOR_STATUS_RS_ATTR_SN_START, &stStatusStartSNID},
             {QOR_STATUS_RS_ATTR_SN_END, &stStatusEndSNID},
             {QOR_STATUS_RS_ATTR_AUTHORIZE, &stStatusAuthID},
             {QOR_STATUS_RS_ATTR_START_DATE, &stStatusStartDateID},
             {QOR_STATUS_RS_ATTR_END_DATE, &stStatusEndDateID},
             {QOR_STATUS_RS_ATTR_RELEASEDATE, &stStatusReleaseDateID}};
  for (const auto &id : ids) {
    QOR_CALL(POM_attr_id_of_attr(id.pszName, QOR_STATUS_CLASS_REL_STATUS, id.ptID));
    QOR_TRACE("POM attr ID of %s is [%d]\n", id.pszName, *id.ptID);
  }
}

/* The four effectivity attributes of the status itself, each written when
** its flag or set-all asks for it; the first failure is the result. */
static int write_pre_v7_attrs(tag_t tStatusTag, const QOR_STATUS_details_t *psDetails) {
  int iAll = psDetails->iSetAll;
  int iFirst = 0;
  auto note = [&iFirst](int iStatus) {
    if (iFirst == 0) iFirst = iStatus;
  };
  if (psDetails->iSetUnitStart || iAll)
    note(QOR_CALL(POM_set_attr_int(1, &tStatusTag, stStatusStartSNID, psDetails->UnitStart)));
  if (psDetails->iSetUnitEnd || iAll)
    note(QOR_CALL(POM_set_attr_int(1, &tStatusTag, stStatusEndSNID, psDetails->UnitEnd)));
  if (psDetails->iSetEffStartDate || iAll)
    note(QOR_CALL(POM_set_attr_date(1, &tStatusTag, stStatusStartDateID, psDetails->EffStartDate)));
  if (psDetails->iSetEffEndDate || iAll)
    note(QOR_CALL(POM_set_attr_date(1, &tStatusTag, stStatusEndDateID, psDetails->EffEndDate)));
  return iFirst;
}

/* Name, audit file and release date as flagged, then the effectivity
** attributes; the first failure is the result. */
static int write_status_attrs(tag_t tStatusTag, const QOR_STATUS_details_t *psDetails) {
  int iAll = psDetails->iSetAll;
  int iFirst = 0;
  auto note = [&iFirst](int iStatus) {
    if (iFirst == 0) iFirst = iStatus;
  };
  if (psDetails->iSetName || iAll)
    note(QOR_CALL(POM_set_attr_string(1, &tStatusTag, stStatusNameAttrID, psDetails->Name)));
  if (psDetails->iSetAuditFile || iAll)
    note(QOR_CALL(POM_set_attr_tag(1, &tStatusTag, stStatusAuthID, psDetails->AuditFileTag)));
  if (psDetails->iSetReleaseDate || iAll)
    note(
        QOR_CALL(POM_set_attr_date(1, &tStatusTag, stStatusReleaseDateID, psDetails->ReleaseDate)));
  note(write_pre_v7_attrs(tStatusTag, psDetails));
  return iFirst;
}

/* v7 effectivity: replaced (the status' effectivities taken off first) or
** added to those the status carries, read from the status itself so that
** the record describes the status being written. */
static int write_v7_effectivity(tag_t tStatusTag, QOR_STATUS_details_t *psDetails) {
  QOR_TRACE("Setting V7 effectivity...");
  QOR_TRACE("psDetails->euoEffUpdateOption = [%d]\n", psDetails->euoEffUpdateOption);
  int iStatus = 0;
  if (psDetails->euoEffUpdateOption == QOR_STATUS_EFF_UPDATE_REPLACE) {
    iStatus = QOR_CALL(WSOM_status_clear_effectivities(tStatusTag));
    QOR_FREE(psDetails->ptEffTags);
    psDetails->iEffCount = 0;
  } else {
    iStatus = QOR_STATUS_EFF_get_effectivities(tStatusTag, psDetails);
  }
  if (iStatus != 0) return iStatus;
  return QOR_STATUS_EFF_create_effectivity(tStatusTag, psDetails);
}

/* Drops what was not saved and gives the lock back, keeping giLastRetCode
** and the platform's error stack as the failure left them. */
static void discard_status_change(tag_t tStatusTag) {
  int iSaved = giLastRetCode;
  if (QOR_CALL(AOM_refresh(tStatusTag, 0)) != 0) EMH_clear_last_error(giLastRetCode);
  giLastRetCode = iSaved;
}

/* Whether the line carries an effectivity: without one, the effectivities
** a status has are kept as they are. */
static bool has_effectivity_data(const QOR_STATUS_details_t *psDetails) {
  return psDetails->iSetUnitStart || psDetails->iSetUnitEnd || psDetails->iSetEffStartDate ||
         psDetails->iSetEffEndDate || psDetails->iSetEndItem || !qor_is_empty(psDetails->pszEffID);
}

static bool nothing_to_set(const QOR_STATUS_details_t *psDetails) {
  return !(psDetails->iSetName || psDetails->iSetReleaseDate || psDetails->iSetUnitStart ||
           psDetails->iSetUnitEnd || psDetails->iSetAuditFile || psDetails->iSetEffStartDate ||
           psDetails->iSetEffEndDate || psDetails->iSetAll || psDetails->iSetEndItem);
}

int QOR_STATUS_set_status_details(tag_t tStatusTag, QOR_STATUS_details_t *psDetails,
                                  logical lLock) {
  QOR_TRACE_ENTER("QOR_STATUS_set_status_details");
  trace_request(tStatusTag, psDetails);
  if (nothing_to_set(psDetails)) {
    QOR_TRACE_LEAVE("QOR_STATUS_set_status_details( Nothing to set! )");
    return giLastRetCode;
  }
  look_up_status_attrs();
  if (tStatusTag == NULLTAG) return giLastRetCode;
  if (lLock) {
    int iStatus = QOR_CALL(AOM_refresh(tStatusTag, 1));
    if (iStatus != 0) return iStatus;
  }
  bool bV7 = QOR_STATUS_writes_v7_effectivity();
  int iStatus = write_status_attrs(tStatusTag, psDetails);
  if (iStatus == 0)
    iStatus =
        bV7 ? QOR_CALL(POM_save_instances(1, &tStatusTag, 0)) : QOR_CALL(AOM_save(tStatusTag));
  if (iStatus == 0 && bV7) {
    if (has_effectivity_data(psDetails)) iStatus = write_v7_effectivity(tStatusTag, psDetails);
    if (iStatus == 0) iStatus = QOR_CALL(POM_save_instances(1, &tStatusTag, 0));
  } else if (iStatus == 0) {
    iStatus = write_pre_v7_attrs(tStatusTag, psDetails);
    if (iStatus == 0) iStatus = QOR_CALL(AOM_save(tStatusTag));
  }
  if (iStatus != 0) {
    discard_status_change(tStatusTag);
    return iStatus;
  }
  QOR_CALL(AOM_refresh(tStatusTag, 0));
  return giLastRetCode;
}
