/*
** The status columns of items, revisions and other objects: the line's
** status name becomes a release of one object through the hand-off
** (set_object_status), or, for the exact name "UNRELEASE", the legacy
** un-release.
**
** The release date is the line's ReleaseDate value, or the current time. A
** ReleaseDate value that does not convert has been recorded for the line
** by the conversion, and that line's status change is not made: the object
** is not released with a date nobody gave. Revisions of one item released
** one after another with the current time get strictly increasing dates
** (each at least 60 seconds after the last one given).
**
** State for the run, written here only: the item whose revision last took
** the current time, and the date it got. gpszReleaseStatusMsg is shared
** with the hand-off, which writes it for releases; an un-release here sets
** it to "UNRELEASE".
**
** The release walk calls itself across three files of status/: the walk
** by class (qor_upl_status_functions_walk.cpp) resets and uses the legacy
** steps (qor_upl_status_functions_legacy.cpp) and the column steps
** (qor_upl_status_functions_columns.cpp); the legacy steps call back into
** the walk for a dataset's named references (QOR_STATUS_form_references),
** and the column steps clear statuses through the legacy steps. This
** circle stays inside status/.
*/
#include <cstdio>
#include <cstring>

#include "qor_lib_clock.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_status_internal.h"
#include "velmora/item.h"
#include "velmora/pom.h"

/* Bytes of the status name (32 characters) and of the date's trace text. */
#define QOR_STATUS_NAME_SIZE 33
#define QOR_STATUS_DATE_TEXT_SIZE 31

static tag_t stLastItem = NULLTAG;
static date_t sdLastRelDate = {};
/* The data line whose over-long status name was last reported. */
static int siLongNameLine = -1;

void QOR_STATUS_columns_reset(void) {
  stLastItem = NULLTAG;
  sdLastRelDate = null_date;
  siLongNameLine = -1;
}

/* A status column's cell longer than a status name may be names no
** status: it is never cut down to another name. True then, with an error
** of the line naming the value, once per line however many objects the
** line releases. */
static bool status_cell_too_long(int iColumn) {
  if (iColumn <= 0 || iColumn >= QOR_UPL_MAX_FIELDS) return false;
  const char *pszValue = gaszFields[iColumn];
  if (std::strlen(pszValue) < QOR_STATUS_NAME_SIZE) return false;
  if (siLongNameLine != giLineCount) {
    siLongNameLine = giLineCount;
    std::snprintf(gszMsg, sizeof gszMsg, "Status '%.900s' is longer than %d characters!", pszValue,
                  QOR_STATUS_NAME_SIZE - 1);
    QOR_UPL_store_error(gszMsg);
  }
  return true;
}

bool QOR_STATUS_line_status_too_long(void) { return status_cell_too_long(fld_pos.Status); }

/* The release date of one status change. */
typedef struct QOR_STATUS_release_date_s {
  date_t dDate;
  int iIsNow; /* 1: the current time, not a column value */
  char szText[QOR_STATUS_DATE_TEXT_SIZE];
} QOR_STATUS_release_date_t;

static void copy_cut(char *pszTo, size_t iSize, const char *pszFrom) {
  qor_copy_text(pszTo, iSize, pszFrom);
}

static bool is_unrelease(const char *pszStatus) { return std::strcmp(pszStatus, "UNRELEASE") == 0; }

static void set_status_message(const char *pszText) {
  QOR_FREE(gpszReleaseStatusMsg);
  gpszReleaseStatusMsg = qor_strdup(pszText);
}

/* Records a failed step for the line; its status is the caller's result. */
static int record_failure(int iStatus, const char *pszMessage, int iLine) {
  std::snprintf(gszMsg, sizeof gszMsg, "%s", pszMessage);
  QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, iLine);
  return iStatus;
}

/* The line's ReleaseDate value, or the current time (iDateColumn 0 or an
** empty value): 0, or the failed conversion's status (already recorded). */
static int determine_release_date(int iDateColumn, QOR_STATUS_release_date_t *prdDate) {
  prdDate->dDate = null_date;
  prdDate->iIsNow = 0;
  prdDate->szText[0] = '\0';
  int iStatus = 0;
  if (iDateColumn > 0 && gaszFields[iDateColumn][0] != '\0') {
    iStatus = read_date_field(iDateColumn, &prdDate->dDate);
    copy_cut(prdDate->szText, sizeof prdDate->szText, gaszFields[iDateColumn]);
  } else {
    QOR_TRACE("Getting today's date...");
    CLOCK_get_current_date(&prdDate->dDate);
    prdDate->iIsNow = 1;
    /* the text of today's date serves the trace only */
    if (giTraceOn == 1) {
      char szNow[CLOCK_DATE_STRING_SIZE] = "";
      QOR_CALL(CLOCK_get_date_string(&prdDate->dDate, false, szNow));
      copy_cut(prdDate->szText, sizeof prdDate->szText, szNow);
    }
  }
  return iStatus;
}

static void trace_release(const char *pszStatus, const QOR_STATUS_release_date_t *prdDate) {
  QOR_TRACE("Release status = [%s], Release Date = [%s]\n", pszStatus, prdDate->szText);
  QOR_TRACE("Release Date = [%d][%d][%d]\n", prdDate->dDate.day, prdDate->dDate.month,
            prdDate->dDate.year);
}

/* Revisions of one item released with the current time one after another
** get dates at least 60 seconds apart. */
static void apply_increasing_dates(tag_t tRev, QOR_STATUS_release_date_t *prdDate) {
  tag_t tItem = NULLTAG;
  if (QOR_CALL(ITEM_ask_item_of_rev(tRev, &tItem)) != 0) {
    EMH_clear_last_error(giLastRetCode);
    tItem = NULLTAG;
  }
  QOR_TRACE("Item tag = [%d]\n", tItem);
  if (tItem == stLastItem) {
    QOR_TRACE("Same Item");
    int iAnswer = 0;
    if (QOR_CALL(POM_compare_dates(prdDate->dDate, sdLastRelDate, &iAnswer)) != 0) {
      EMH_clear_last_error(giLastRetCode);
      iAnswer = 0;
    }
    if (iAnswer != 1) {
      QOR_TRACE("Same date.  Old min = [%d]\n", sdLastRelDate.minute);
      prdDate->dDate = sdLastRelDate;
      CLOCK_add_seconds(&prdDate->dDate, 60);
      QOR_TRACE("Same date.  New min = [%d]\n", prdDate->dDate.minute);
    }
  } else {
    QOR_TRACE("New Item");
    stLastItem = tItem;
  }
  sdLastRelDate = prdDate->dDate;
}

/* The status name and the date column of the item and revision forms. */
static void based_on_request(int iBasedOnFlag, char szStatus[QOR_STATUS_NAME_SIZE],
                             int *piDateColumn) {
  copy_cut(szStatus, QOR_STATUS_NAME_SIZE, iBasedOnFlag ? gszBOReleaseStatus : gszReleaseStatus);
  *piDateColumn = iBasedOnFlag ? 0 : fld_pos.ReleaseDate;
}

/* Appends ", " and "<which> Rev(s) [<status>]" to the status column of the
** output row. */
static void append_to_status_column(const char *pszWhich, const char *pszStatus) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, ", ", QOR_UPL_STORE_APPEND);
  std::snprintf(gszMsg, sizeof gszMsg, "%s [%s]", pszWhich, pszStatus);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_APPEND);
}

/* The revisions of an un-released item that the line does not name. */
static int unrelease_item_revisions(tag_t tItem, const char *pszStatus) {
  if (rev_pos.ID != 0 && gaszFields[rev_pos.ID][0] != '\0') {
    QOR_TRACE("A revision has been supplied which will be processed by set_rev_status.");
    return 0;
  }
  if (giUpdateLatestRev != 0) {
    tag_t tRev = NULLTAG;
    int iStatus = QOR_CALL(ITEM_ask_latest_rev(tItem, &tRev));
    if (iStatus != 0) return record_failure(iStatus, "ITEM_ask_latest_rev failed!", __LINE__);
    iStatus = QOR_STATUS_clear_status_from_rev(tRev, giUnreleaseKeepLast);
    if (iStatus != 0) return record_failure(iStatus, "Un-Releasing latest rev failed!", __LINE__);
    append_to_status_column("LATEST Rev", pszStatus);
    return 0;
  }
  int iRevCount = 0;
  tag_t *ptRevs = nullptr;
  int iStatus = QOR_CALL(ITEM_list_all_revs(tItem, &iRevCount, &ptRevs));
  if (iStatus != 0) return record_failure(iStatus, "ITEM_list_all_revs failed!", __LINE__);
  QOR_TRACE("Item has [%d] revisions...\n", iRevCount);
  for (int i = 0; i < iRevCount; i++) {
    QOR_TRACE("Unrelease rev [%d]...\n", i + 1);
    iStatus = QOR_STATUS_clear_status_from_rev(ptRevs[i], giUnreleaseKeepLast);
    if (iStatus != 0) {
      QOR_FREE(ptRevs);
      return record_failure(iStatus, "Un-Releasing item rev failed!", __LINE__);
    }
  }
  QOR_FREE(ptRevs);
  append_to_status_column("ALL Revs", pszStatus);
  return 0;
}

bool QOR_STATUS_item_form_takes(const char *pszStatus) {
  if (is_unrelease(pszStatus)) return giUnreleaseItems == 1;
  return giReleaseItem || giReleaseBasedOnItem;
}

int set_item_status(tag_t tItem, int iBasedOnFlag) {
  QOR_TRACE_ENTER("set_item_status");
  QOR_TRACE("Item Tag = [%d], BasedOnFlag = [%d]\n", tItem, iBasedOnFlag);
  char szStatus[QOR_STATUS_NAME_SIZE];
  int iDateColumn = 0;
  based_on_request(iBasedOnFlag, szStatus, &iDateColumn);
  if (!iBasedOnFlag && status_cell_too_long(fld_pos.Status)) {
    QOR_TRACE_LEAVE("set_item_status (status name too long)");
    return QOR_STATUS_name_too_long;
  }

  if (is_unrelease(szStatus)) {
    QOR_TRACE("UNRELEASE Item........\n");
    if (giUnreleaseItems != 1) {
      QOR_TRACE("UNRELEASE ITEMS is not set!\n");
      QOR_TRACE_LEAVE("set_item_status (giUnreleaseItems <> 1)");
      return -1;
    }
    int iStatus = QOR_STATUS_clear_status_from_item(tItem, giUnreleaseKeepLast);
    if (iStatus != 0) return record_failure(iStatus, "Un-Releasing item failed!", __LINE__);
    set_status_message("UNRELEASE");
    if (giUnreleaseRevs) return unrelease_item_revisions(tItem, szStatus);
    return 0;
  }
  if (!giReleaseItem && !giReleaseBasedOnItem) {
    QOR_TRACE("Supplied Status = [%s], but RELEASE ITEM is not set.\n", szStatus);
    QOR_TRACE_LEAVE("set_item_status (giReleaseItem <> 1)");
    return -1;
  }
  QOR_STATUS_release_date_t rdDate;
  int iStatus = determine_release_date(iDateColumn, &rdDate);
  if (iStatus != 0) return iStatus;
  trace_release(szStatus, &rdDate);
  iStatus = set_object_status(tItem, szStatus, rdDate.dDate);
  if (iStatus != 0) return record_failure(iStatus, "Releasing item errored!", __LINE__);
  return 0;
}

int set_rev_status(tag_t tRev, int iBasedOnFlag) {
  QOR_TRACE_ENTER("set_rev_status");
  QOR_TRACE("Item Tag = [%d], Last Item = [%d], BasedOnFlag = [%d]\n", tRev, stLastItem,
            iBasedOnFlag);
  QOR_TRACE("Last Rel Date = [%d][%d][%d]\n", sdLastRelDate.day, sdLastRelDate.month,
            sdLastRelDate.year);
  char szStatus[QOR_STATUS_NAME_SIZE];
  int iDateColumn = 0;
  based_on_request(iBasedOnFlag, szStatus, &iDateColumn);
  if (!iBasedOnFlag && status_cell_too_long(fld_pos.Status)) {
    QOR_TRACE_LEAVE("set_rev_status (status name too long)");
    return QOR_STATUS_name_too_long;
  }

  if (is_unrelease(szStatus)) {
    QOR_TRACE("UNRELEASE Rev........\n");
    if (!giUnreleaseRevs) {
      QOR_TRACE("UNRELEASE REVS is not set!\n");
      QOR_TRACE_LEAVE("set_rev_status (giUnreleaseRevs <> 1)");
      return -1;
    }
    int iStatus = QOR_STATUS_clear_status_from_rev(tRev, giUnreleaseKeepLast);
    if (iStatus != 0) return record_failure(iStatus, "Un-Releasing revision failed!", __LINE__);
    set_status_message("UNRELEASE");
    return 0;
  }
  QOR_STATUS_release_date_t rdDate;
  int iStatus = determine_release_date(iDateColumn, &rdDate);
  if (iStatus != 0) return iStatus;
  if (rdDate.iIsNow) apply_increasing_dates(tRev, &rdDate);
  trace_release(szStatus, &rdDate);
  iStatus = set_object_status(tRev, szStatus, rdDate.dDate);
  if (iStatus != 0) return record_failure(iStatus, "Releasing revision errored!", __LINE__);
  return 0;
}

int set_object_status_by_field(tag_t tObject, int iStatusField) {
  QOR_TRACE_ENTER("set_object_status_by_field");
  QOR_TRACE("Item Tag = [%d], iStatusField = [%d]\n", tObject, iStatusField);
  int iColumn = iStatusField != 0 ? iStatusField : fld_pos.Status;
  if (status_cell_too_long(iColumn)) {
    QOR_TRACE_LEAVE("set_object_status_by_field (status name too long)");
    return QOR_STATUS_name_too_long;
  }
  char szStatus[QOR_STATUS_NAME_SIZE];
  copy_cut(szStatus, sizeof szStatus,
           iColumn > 0 && iColumn < QOR_UPL_MAX_FIELDS ? gaszFields[iColumn] : gszReleaseStatus);
  QOR_TRACE("Release status = [%s]\n", szStatus);

  if (is_unrelease(szStatus)) {
    QOR_TRACE("UNRELEASE ........\n");
    int iStatus = QOR_STATUS_clear_status_from_item(tObject, giUnreleaseKeepLast);
    set_status_message("UNRELEASE");
    return iStatus;
  }
  QOR_STATUS_release_date_t rdDate;
  int iStatus = determine_release_date(fld_pos.ReleaseDate, &rdDate);
  if (iStatus != 0) return iStatus;
  trace_release(szStatus, &rdDate);
  return set_object_status(tObject, szStatus, rdDate.dDate);
}
