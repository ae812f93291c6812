/*
** Status effectivities: reading a status' effectivities, turning the line's
** dates or units into the value list of the platform's effectivity calls,
** resetting the four effectivity attributes that a status holds itself,
** reading a unit column, and writing a status' effectivity (under an
** effectivity ID, by extending the last one, or as a new one).
**
** The two records of the effectivity ID path (the Effectivity class with
** its four attributes, and the status with its "effectivities" list) are
** set up on first use and kept for the run; a set-up whose lookups failed
** is made again on the next call. The writers record their failures for the
** data line as told below and always answer the first failure.
*/
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qor_lib_pom_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_status_functions.h"
#include "velmora/aom.h"
#include "velmora/pom.h"
#include "velmora/wsom.h"

/* ---------- reading ---------- */

int QOR_STATUS_EFF_get_effectivities(tag_t tStatusTag, QOR_STATUS_details_t *psDetails) {
  // The record owns the tag list: it is released with QOR_FREE here and on the replace path of the
  // details writer, so a caller must not keep the old pointer across this call.
  // QOR_STATUS_EFF_create_effectivity relies on the count and list read here to find the
  // effectivity to extend.
  QOR_TRACE_ENTER("QOR_STATUS_EFF_get_effectivities");
  /* The list read replaces the one held before, which is freed. */
  QOR_FREE(psDetails->ptEffTags);
  // Set to zero together with the freed list, so that count and pointer never disagree while the
  // new list is being asked for.
  psDetails->iEffCount = 0;
  int iStatus = QOR_CALL(
      WSOM_status_ask_effectivities(tStatusTag, &psDetails->iEffCount, &psDetails->ptEffTags));
  QOR_TRACE("Found [%d] effectivities on status object\n", psDetails->iEffCount);
  // Only the tags are read, not their ranges; the range fields are reset so that values worked out
  // for an earlier status or line are not taken for this one's.
  psDetails->NoOfRanges = 0;
  psDetails->wrtRangeType = EFFECTIVITY_range_none;
  return iStatus;
}

/* The date range comes first; an end without a start gives no range, and
** nothing outside the chosen range is touched. */
void QOR_STATUS_EFF_get_field_ranges(QOR_STATUS_details_t *psDetails) {
  // Fills the value array, the value count and the open-ended status that the platform's set-dates
  // and set-units calls take. The callers look at wrtRangeType first: with EFFECTIVITY_range_none
  // the count and status may still be those of an earlier line and must not be used.
  QOR_TRACE_ENTER("QOR_STATUS_EFF_get_field_ranges");
  psDetails->wrtRangeType = EFFECTIVITY_range_none;
  // A day of 0 marks a date that was not given; the set-flag of the start date is not asked here.
  if (psDetails->EffStartDate.day != 0) {
    psDetails->wrtRangeType = EFFECTIVITY_range_date;
    psDetails->adDates[0] = psDetails->EffStartDate;
    QOR_TRACE("Eff Start Date = [%s](%d/%d/%d)\n", qor_text_or_empty(psDetails->EffStartDateStr),
              psDetails->EffStartDate.day, psDetails->EffStartDate.month,
              psDetails->EffStartDate.year);
    // The count must match the open-ended status: a start alone is one value and open-ended, a
    // start with an end is two values and closed. Only adDates[0] is meaningful in the first case,
    // as adDates[1] is left as it was.
    if (psDetails->EffEndDate.day == 0) {
      QOR_TRACE("End date is null_date.  EFFECTIVITY_open_ended.");
      psDetails->woesOEStatus = EFFECTIVITY_open_ended;
      psDetails->iNoOfValues = 1;
      QOR_TRACE("Eff End   Date = [%s]\n", "Open ended");
    } else {
      QOR_TRACE("EFFECTIVITY_closed.");
      psDetails->woesOEStatus = EFFECTIVITY_closed;
      psDetails->iNoOfValues = 2;
      psDetails->adDates[1] = psDetails->EffEndDate;
      QOR_TRACE("Eff End   Date = [%s][%d/%d/%d]\n", qor_text_or_empty(psDetails->EffEndDateStr),
                psDetails->EffEndDate.day, psDetails->EffEndDate.month, psDetails->EffEndDate.year);
    }
  } else if (psDetails->iSetUnitStart) {
    psDetails->wrtRangeType = EFFECTIVITY_range_units;
    psDetails->aiUnits[0] = psDetails->UnitStart;
    QOR_TRACE("Eff Start = [%d]\n", psDetails->UnitStart);
    // The flag decides, not the value, because 0 is a valid unit. Start 5 with end 10 gives {5,
    // 10}, two values, closed; start 5 with "UP" as its end leaves iSetUnitEnd at 0 and gives one
    // value, open-ended.
    if (psDetails->iSetUnitEnd) {
      psDetails->aiUnits[1] = psDetails->UnitEnd;
      psDetails->iNoOfValues = 2;
      psDetails->woesOEStatus = EFFECTIVITY_closed;
      QOR_TRACE("Eff End   = [%d]\n", psDetails->UnitEnd);
    } else {
      psDetails->iNoOfValues = 1;
      psDetails->woesOEStatus = EFFECTIVITY_open_ended;
    }
  }
}

// Puts the status' own serial numbers to -1 and its dates to null_date, so that only the
// effectivity objects describe the effectivity. It does not save: the change reaches the store
// with the caller's next save of the status, which must be open for modification. In the details
// writer that is the POM_save_instances after the v7 effectivity was written.
int QOR_STATUS_EFF_clear_pre_v7_data(tag_t tStatusTag) {
  QOR_TRACE_ENTER("QOR_STATUS_EFF_clear_pre_v7_data");
  // Attribute ids are the same for every status, so they are kept across calls. These are separate
  // from the statics of the same names in the details writer.
  static tag_t stStatusStartSNID = NULLTAG, stStatusEndSNID = NULLTAG;
  static tag_t stStatusStartDateID = NULLTAG, stStatusEndDateID = NULLTAG;
  if (stStatusStartSNID == NULLTAG) {
    QOR_CALL(POM_attr_id_of_attr(QOR_STATUS_RS_ATTR_SN_START, QOR_STATUS_CLASS_REL_STATUS,
                                 &stStatusStartSNID));
    QOR_TRACE("POM attr ID of start_serial_number is [%d]\n", stStatusStartSNID);
    QOR_CALL(POM_attr_id_of_attr(QOR_STATUS_RS_ATTR_SN_END, QOR_STATUS_CLASS_REL_STATUS,
                                 &stStatusEndSNID));
    QOR_TRACE("POM attr ID of end_serial_number is [%d]\n", stStatusEndSNID);
    QOR_CALL(POM_attr_id_of_attr(QOR_STATUS_RS_ATTR_START_DATE, QOR_STATUS_CLASS_REL_STATUS,
                                 &stStatusStartDateID));
    QOR_TRACE("POM attr ID of start_date is [%d]\n", stStatusStartDateID);
    QOR_CALL(POM_attr_id_of_attr(QOR_STATUS_RS_ATTR_END_DATE, QOR_STATUS_CLASS_REL_STATUS,
                                 &stStatusEndDateID));
    QOR_TRACE("POM attr ID of end_date is [%d]\n", stStatusEndDateID);
  }
  // -1 stands for no unit, as in QOR_STATUS_EFF_read_unit; 0 would be a real unit. All four writes
  // are tried even when one fails, and the earliest failure is kept in iFirst.
  int iFirst = QOR_CALL(POM_set_attr_int(1, &tStatusTag, stStatusStartSNID, -1));
  int iStatus = QOR_CALL(POM_set_attr_int(1, &tStatusTag, stStatusEndSNID, -1));
  if (iFirst == 0) iFirst = iStatus;
  iStatus = QOR_CALL(POM_set_attr_date(1, &tStatusTag, stStatusStartDateID, null_date));
  if (iFirst == 0) iFirst = iStatus;
  iStatus = QOR_CALL(POM_set_attr_date(1, &tStatusTag, stStatusEndDateID, null_date));
  return iFirst != 0 ? iFirst : iStatus;
}

/* "UP" and "SO" end a unit range openly: upwards, or until stock out. */
static bool is_open_unit_end(const std::string &text) { return text == "UP" || text == "SO"; }

// Reads one unit cell into a value and a set-flag. A null, empty or blank cell and an open end
// answer 0 with the unit at -1 and the flag at 0, so the caller must look at the flag and not only
// at the result. " +12 " gives 12 and flag 1, "0" gives 0 and flag 1, while "-5", "1.5" and "12a"
// are errors that leave -1 and 0.
int QOR_STATUS_EFF_read_unit(const char *pszText, const char *pszColumn, int *piUnit, int *piSet) {
  *piUnit = -1;
  *piSet = 0;
  // The helper turns a null cell into an empty text, which std::string could not be built from
  // safely otherwise.
  std::string text = qor_text_or_empty(pszText);
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  // Cuts blanks and tabs at both ends: for "  42 " first is 2 and the last kept position is 3, so
  // 3 - 2 + 1 = 2 characters remain. The text cannot be empty from here on, which makes text[0]
  // below valid.
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (is_open_unit_end(text)) return 0;
  // One leading plus is dropped. A lone "+" leaves no digits and "++5" leaves "+5"; both are
  // refused below.
  std::string digits = text[0] == '+' ? text.substr(1) : text;
  // strtol reports overflow through errno but never sets it back to 0, so a value left by an
  // earlier call would make a good unit look invalid.
  errno = 0;
  long lUnit = digits.empty() ? -1 : std::strtol(digits.c_str(), nullptr, 10);
  // The digit check is needed because strtol stops quietly at the first other character and would
  // read "12a" as 12. The INT_MAX check matters where long is wider than int: 3000000000 fits a
  // 64-bit long without an errno, but the cast below could not hold it.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || errno != 0 ||
      lUnit > INT_MAX) {
    snprintf(gszMsg, sizeof gszMsg,
             "Invalid unit '%s' in column '%s'!  A unit is a whole number from 0 up.", pszText,
             qor_text_or_empty(pszColumn));
    QOR_UPL_store_error(gszMsg);
    return QOR_STATUS_unit_text_invalid;
  }
  *piUnit = (int)lUnit;
  *piSet = 1;
  return 0;
}

/* ---------- writing ---------- */

/* Records a failed step of the effectivity ID path for the line. */
static void store_eff_failure(int iStatus, int iLine, const char *pszFormat, ...)
    __attribute__((format(printf, 3, 4)));
// The line number comes from the call site, since __LINE__ in here would name this helper for
// every failure. The text is built in the shared gszMsg buffer and cut to its size, so it replaces
// any message still held there.
static void store_eff_failure(int iStatus, int iLine, const char *pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vsnprintf(gszMsg, sizeof gszMsg, pszFormat, vaArgs);
  va_end(vaArgs);
  QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, iLine);
}

static bool has_eff_id(const QOR_STATUS_details_t *psDetails) {
  return !qor_is_empty(psDetails->pszEffID);
}

/* The stored record of new Effectivity objects and its four attributes. */
static QOR_POM_object_data_t spodEffectivity;
// One record serves all new effectivities: each create puts its object into
// spodEffectivity.tObject, so the tag has to be copied out before the next create.
static QOR_POM_attr_data_t spadEffID, spadEndItem, spadEndItemRev, spadProtection;
static int siEffectivityReady = 0;

// Looks up the class and its four attributes once. The loop tests the status before each step, so
// the first failure ends the set-up with the flag still 0; the status of the last attribute is
// tested only by the flag assignment after the loop.
static int set_up_effectivity_record(void) {
  if (siEffectivityReady) return 0;
  int iStatus = QOR_POM_init_object_data(&spodEffectivity, "Effectivity", NULLTAG);
  const struct {
    QOR_POM_attr_data_t *ppadAttr;
    const char *pszName;
  } attrs[] = {{&spadEffID, "effectivity_id"},
               {&spadEndItem, "end_item"},
               {&spadEndItemRev, "end_item_rev"},
               {&spadProtection, "effectivity_protection"}};
  for (const auto &attr : attrs) {
    if (iStatus != 0) return iStatus;
    QOR_POM_init_attr_data(attr.ppadAttr);
    iStatus = QOR_POM_get_attr_data(&spodEffectivity, attr.ppadAttr, attr.pszName);
  }
  siEffectivityReady = iStatus == 0;
  return iStatus;
}

/* A new shared effectivity carrying the line's ID and end item. Nothing is
** saved unless every attribute was written: a failed attribute drops the
** new object and is the result. */
int QOR_STATUS_EFF_create_new_eff(tag_t *ptEffTag, QOR_STATUS_details_t *psDetails) {
  QOR_TRACE_ENTER("QOR_STATUS_EFF_create_new_eff");
  *ptEffTag = NULLTAG;
  // Returns before any object exists, so there is nothing to drop. No message is stored here;
  // QOR_STATUS_EFF_create_effectivity stores one for every failure of this function.
  if (int iStatus = set_up_effectivity_record()) return iStatus;
  int iStatus = QOR_POM_create_object(&spodEffectivity);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Failed to create empty effectivity!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_STATUS_EFF_create_new_eff(create empty failed)");
    return iStatus;
  }
  // The attributes are all tried, each failure with its own message, so that one run shows
  // everything wrong with the line; iFirst keeps the earliest status as the result.
  int iFirst = 0;
  if (has_eff_id(psDetails)) {
    const char *apszID[] = {psDetails->pszEffID};
    iStatus = QOR_POM_set_attr_strings(&spodEffectivity, &spadEffID, 1, apszID);
    if (iStatus != 0)
      store_eff_failure(iStatus, __LINE__, "Failed to set effectivity ID '%s'!",
                        qor_text_or_empty(psDetails->pszEffID));
    if (iFirst == 0) iFirst = iStatus;
  }
  // The end item is written whether or not the line flagged one. The ID path does not pass through
  // complete_effectivity, so this is where its effectivity gets the end item.
  tag_t tEndItem = psDetails->EffEndItemTag, tNoRev = NULLTAG;
  iStatus = QOR_POM_set_attr_tags(&spodEffectivity, &spadEndItem, 1, &tEndItem);
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Failed to set end item tag!", __FILE__, __LINE__);
  if (iFirst == 0) iFirst = iStatus;
  iStatus = QOR_POM_set_attr_tags(&spodEffectivity, &spadEndItemRev, 1, &tNoRev);
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Failed to set end item rev tag!", __FILE__, __LINE__);
  if (iFirst == 0) iFirst = iStatus;
  logical lProtection = FALSE;
  iStatus = QOR_POM_set_attr_logicals(&spodEffectivity, &spadProtection, 1, &lProtection);
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Failed to set protection!", __FILE__, __LINE__);
  if (iFirst == 0) iFirst = iStatus;
  if (iFirst == 0) {
    iFirst = QOR_POM_save(&spodEffectivity);
    if (iFirst != 0)
      store_eff_failure(iFirst, __LINE__, "Failed to save effectivity with ID '%s'!",
                        qor_text_or_empty(psDetails->pszEffID));
  }
  if (iFirst != 0) {
    // The object exists only in memory at this point, as its save was not reached or failed;
    // unloading it discards it. The output tag is still NULLTAG, so the caller has nothing to
    // clean up.
    QOR_CALL(POM_unload_instances(1, &spodEffectivity.tObject));
    QOR_TRACE_LEAVE("QOR_STATUS_EFF_create_new_eff(save failed)");
    return iFirst;
  }
  *ptEffTag = spodEffectivity.tObject;
  return 0;
}

/* The stored record of the status and its "effectivities" list. */
static QOR_POM_object_data_t spodStatus;
// The attribute id found in here by the append is also what drop_new_eff uses to take an entry off
// the list again.
static QOR_POM_attr_data_t spadEffectivities;
static int siStatusReady = 0;

// Adds one tag to the status' effectivity list and saves the status, working under the caller's
// modify lock if there is one and under a lock of its own otherwise. It stores no message for the
// line; the caller does that.
int QOR_STATUS_EFF_append_eff_to_status(tag_t tStatus, tag_t tEffTag) {
  QOR_TRACE_ENTER("QOR_STATUS_EFF_append_eff_to_status");
  if (!siStatusReady) {
    QOR_POM_init_object_data(&spodStatus, nullptr, tStatus);
    QOR_POM_init_attr_data(&spadEffectivities);
    int iStatus = QOR_POM_get_attr_data(&spodStatus, &spadEffectivities, "effectivities");
    QOR_TRACE("QOR_POM_get_attr_data returned [%d]\n", iStatus);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("QOR_STATUS_EFF_append_eff_to_status( QOR_POM_get_attr_data failed )");
      return iStatus;
    }
    siStatusReady = 1;
  }
  // The record was set up with the status of the first call and is reused, so it must be pointed
  // at the current status each time; without this, later lines would write to the first status.
  spodStatus.tObject = tStatus;
  int iStatusLockType = 0;
  int iStatus = QOR_CALL(POM_ask_instance_lock(tStatus, &iStatusLockType));
  bool bLockedHere = false;
  // A modify lock already held belongs to the caller and is neither taken again nor given back.
  // bLockedHere turns true only when the refresh succeeded, so the release below never touches a
  // lock this call did not get.
  if (iStatusLockType != POM_modify_lock) {
    iStatus = QOR_POM_refresh(&spodStatus, TRUE);
    bLockedHere = iStatus == 0;
  }
  if (iStatus == 0)
    iStatus = QOR_POM_append_attr_tags(&spodStatus, &spadEffectivities, 1, &tEffTag);
  if (iStatus == 0) iStatus = QOR_POM_save(&spodStatus);
  /* A lock taken here is given back on every way out; after a failure the
  ** unlocking refresh also drops the half-made change. */
  if (bLockedHere) {
    // A failed unlock becomes the result only when the append and save went well, so it cannot
    // hide an earlier failure.
    int iUnlock = QOR_POM_refresh(&spodStatus, FALSE);
    if (iStatus == 0) iStatus = iUnlock;
  }
  return iStatus;
}

// Writes the line's date or unit range to an effectivity already on the status, then saves the
// status. A failed range call returns before the save and stores a message; a failed save is only
// returned.
int QOR_STATUS_EFF_set_eff_range(tag_t tStatusTag, QOR_STATUS_details_t *psDetails, tag_t tEffTag,
                                 logical iAppend) {
  QOR_TRACE_ENTER("QOR_STATUS_EFF_set_eff_range");
  QOR_STATUS_EFF_get_field_ranges(psDetails);
  int iStatus = 0;
  if (psDetails->wrtRangeType == EFFECTIVITY_range_date) {
    iStatus = QOR_CALL(WSOM_eff_set_dates(tStatusTag, tEffTag, psDetails->iNoOfValues,
                                          psDetails->adDates, psDetails->woesOEStatus, iAppend));
    if (iStatus != 0) {
      store_eff_failure(iStatus, __LINE__, "Failed to set date range for effectivity with ID '%s'!",
                        qor_text_or_empty(psDetails->pszEffID));
      QOR_TRACE_LEAVE("QOR_STATUS_EFF_set_eff_range(set dates failed)");
      return iStatus;
    }
  } else if (psDetails->wrtRangeType == EFFECTIVITY_range_units) {
    iStatus = QOR_CALL(WSOM_eff_set_units(tStatusTag, tEffTag, psDetails->iNoOfValues,
                                          psDetails->aiUnits, psDetails->woesOEStatus, iAppend));
    if (iStatus != 0) {
      store_eff_failure(iStatus, __LINE__, "Failed to set unit range for effectivity with ID '%s'!",
                        qor_text_or_empty(psDetails->pszEffID));
      QOR_TRACE_LEAVE("QOR_STATUS_EFF_set_eff_range(set units failed)");
      return iStatus;
    }
  }
  // When the line gives no start, no range call is made and only this save runs, so an effectivity
  // with an ID may stay on the status without a range.
  return QOR_CALL(AOM_save(tStatusTag));
}

/* Takes a new shared effectivity off the status again after a later step
** failed, and deletes it, so that no half-made effectivity stays behind. */
static void drop_new_eff(tag_t tStatus, tag_t tEffTag, bool bAppended) {
  // The clean-up calls below change giLastRetCode; it is saved here and put back at the end so
  // that the failure that led to the clean-up stays the one reported.
  int iSaved = giLastRetCode;
  // bAppended may be true only after a successful append: that is also what guarantees that
  // spadEffectivities.tAttrID has been looked up.
  if (bAppended) {
    int iCount = 0;
    tag_t *ptEffs = nullptr;
    QOR_CALL(WSOM_status_ask_effectivities(tStatus, &iCount, &ptEffs));
    // The search runs from the end because the new tag was appended last: with three effectivities
    // it starts at index 2. The tag is still compared, so that no other entry is removed, and the
    // index found is the position to remove.
    for (int i = iCount - 1; i >= 0; i--) {
      if (ptEffs[i] != tEffTag) continue;
      // The entry leaves the list, and the status is saved, before the object itself is deleted,
      // so that the status does not go on pointing at a deleted instance.
      if (QOR_CALL(POM_remove_from_attr(1, &tStatus, spadEffectivities.tAttrID, i, 1)) == 0)
        QOR_CALL(POM_save_instances(1, &tStatus, FALSE));
      break;
    }
    QOR_FREE(ptEffs);
  }
  // A failed delete is taken off the platform's error stack, as it would otherwise cover the
  // failure the caller is about to report.
  if (QOR_CALL(POM_delete_instances(1, &tEffTag)) != 0) EMH_clear_last_error(giLastRetCode);
  giLastRetCode = iSaved;
}

/* Where no effectivity is made (no id, none that the status carries to
** extend, no start date or unit), the end of a range (an end date, an end
** unit) or the end item the line gives is taken by nothing: an error of the
** line naming their columns, and QOR_STATUS_eff_end_without_start; 0 when
** it gives none. */
static int refuse_ends_without_start(const QOR_STATUS_details_t *psDetails) {
  // Pairs each value that needs a start with its column. The end date is judged by its day, the
  // other two by their set-flags.
  const struct {
    bool bGiven;
    int iColumn;
  } aEnds[] = {{psDetails->EffEndDate.day != 0, fld_pos.EffEndDate},
               {psDetails->iSetUnitEnd != 0, fld_pos.UnitEnd},
               {psDetails->iSetEndItem != 0, fld_pos.EffEndItem}};
  // Collects the names of the columns concerned, parted by ", ". A value whose column position is
  // not above 0 has no column to name and is passed over; if no name is collected the answer is 0.
  std::string sColumns;
  for (const auto &end : aEnds)
    if (end.bGiven && end.iColumn > 0)
      sColumns += (sColumns.empty() ? "" : ", ") + std::string(gaszFieldNames[end.iColumn]);
  if (sColumns.empty()) return 0;
  // The column list is cut at 600 characters so that it cannot crowd the end of the sentence out
  // of the message.
  snprintf(gszMsg, sizeof gszMsg,
           "No effectivity start (a date or a unit) nor effectivity ID given: the values of %.600s "
           "are ignored!",
           sColumns.c_str());
  QOR_UPL_store_error(gszMsg);
  return QOR_STATUS_eff_end_without_start;
}

/* Sets the end item when the line named one, saves the effectivity and
** resets the status' own effectivity attributes; the first failure is the
** result. */
static int complete_effectivity(tag_t tStatusTag, QOR_STATUS_details_t *psDetails, tag_t tEffTag) {
  // Used only for effectivities just made from dates or units. Later steps run even after a
  // failure, and the status itself is left for the caller to save.
  int iFirst = 0;
  if (psDetails->iSetEndItem) {
    QOR_TRACE("Setting End Item Effectivity....\n");
    iFirst = QOR_CALL(WSOM_eff_set_end_item(tStatusTag, tEffTag, psDetails->EffEndItemTag));
  }
  int iStatus = QOR_CALL(AOM_save(tEffTag));
  if (iFirst == 0) iFirst = iStatus;
  iStatus = QOR_STATUS_EFF_clear_pre_v7_data(tStatusTag);
  return iFirst != 0 ? iFirst : iStatus;
}

// Extends or overwrites the effectivity at iIndex of the list in the record, which must have been
// read from this same status. Every step is tried and the first failure is the result; no message
// is stored for the line here.
int QOR_STATUS_EFF_update_effectivity(tag_t tStatusTag, QOR_STATUS_details_t *psDetails, int iIndex,
                                      logical iAppend) {
  QOR_TRACE_ENTER("QOR_STATUS_EFF_update_effectivity");
  // An index outside the list, or a list that is not there, gives -1 before anything is written.
  if (iIndex < 0 || iIndex >= psDetails->iEffCount || psDetails->ptEffTags == nullptr) return -1;
  tag_t tEffTag = psDetails->ptEffTags[iIndex];
  QOR_STATUS_EFF_get_field_ranges(psDetails);
  int iFirst = 0;
  if (psDetails->wrtRangeType == EFFECTIVITY_range_date) {
    iFirst = QOR_CALL(WSOM_eff_set_dates(tStatusTag, tEffTag, psDetails->iNoOfValues,
                                         psDetails->adDates, psDetails->woesOEStatus, iAppend));
  } else if (psDetails->wrtRangeType == EFFECTIVITY_range_units) {
    iFirst = QOR_CALL(WSOM_eff_set_units(tStatusTag, tEffTag, psDetails->iNoOfValues,
                                         psDetails->aiUnits, psDetails->woesOEStatus, iAppend));
  }
  int iStatus = 0;
  // The present end item is asked first, so that a line repeating it does not write it again.
  // Without the flag the end item stays untouched.
  if (psDetails->iSetEndItem) {
    tag_t tAskEndItemTag = NULLTAG;
    iStatus = QOR_CALL(WSOM_eff_ask_end_item(tStatusTag, tEffTag, &tAskEndItemTag));
    if (iFirst == 0) iFirst = iStatus;
    if (tAskEndItemTag != psDetails->EffEndItemTag) {
      QOR_TRACE("Setting End Item Effectivity....\n");
      iStatus = QOR_CALL(WSOM_eff_set_end_item(tStatusTag, tEffTag, psDetails->EffEndItemTag));
      if (iFirst == 0) iFirst = iStatus;
    } else {
      QOR_TRACE("Already effective against the same End Item!");
    }
  }
  iStatus = QOR_CALL(AOM_save(tEffTag));
  if (iFirst == 0) iFirst = iStatus;
  iStatus = QOR_STATUS_EFF_clear_pre_v7_data(tStatusTag);
  return iFirst != 0 ? iFirst : iStatus;
}

// Picks one way in a fixed order: an effectivity ID, then extending the last effectivity in the
// record, then a new one from dates, then a new one from units. The record's count and list must
// describe this status; after a replace the count is 0, so a line without ID makes a new
// effectivity.
int QOR_STATUS_EFF_create_effectivity(tag_t tStatusTag, QOR_STATUS_details_t *psDetails) {
  QOR_TRACE_ENTER("QOR_STATUS_EFF_create_effectivity");
  QOR_TRACE("Eff ID = [%s]\n", qor_text_or_empty(psDetails->pszEffID));
  tag_t tEffTag = NULLTAG;
  if (has_eff_id(psDetails)) {
    /* Every line with an ID makes a new shared effectivity. */
    int iStatus = QOR_STATUS_EFF_create_new_eff(&tEffTag, psDetails);
    if (iStatus != 0) {
      // The failed step has mostly stored its own message already; this one adds the ID and is the
      // only one when the record's set-up failed.
      store_eff_failure(iStatus, __LINE__, "Failed to create effectivity ID '%s'!",
                        qor_text_or_empty(psDetails->pszEffID));
      QOR_TRACE_LEAVE("QOR_STATUS_EFF_create_effectivity(create eff failed)");
      return iStatus;
    }
    iStatus = QOR_STATUS_EFF_append_eff_to_status(tStatusTag, tEffTag);
    if (iStatus != 0) {
      store_eff_failure(iStatus, __LINE__, "Failed to append effectivity ID '%s' to status!",
                        qor_text_or_empty(psDetails->pszEffID));
      // The append did not succeed, so there is no list entry to remove and only the saved
      // effectivity object is deleted.
      drop_new_eff(tStatusTag, tEffTag, false);
      QOR_TRACE_LEAVE("QOR_STATUS_EFF_create_effectivity(append eff to status failed)");
      return iStatus;
    }
    // FALSE because the effectivity is new and has no earlier range to add to.
    iStatus = QOR_STATUS_EFF_set_eff_range(tStatusTag, psDetails, tEffTag, FALSE);
    if (iStatus != 0) {
      store_eff_failure(iStatus, __LINE__, "Failed to set ranges on effectivity ID '%s'!",
                        qor_text_or_empty(psDetails->pszEffID));
      drop_new_eff(tStatusTag, tEffTag, true);
    }
    return iStatus;
  }
  // With three effectivities held, the one at index 2 is extended, and TRUE asks for the line's
  // range to be added to those it has.
  if (psDetails->iEffCount > 0)
    return QOR_STATUS_EFF_update_effectivity(tStatusTag, psDetails, psDetails->iEffCount - 1, TRUE);
  if (psDetails->EffStartDate.day != 0) {
    // Without an end date adDates[1] holds the null date; the count of 1 set below keeps it out of
    // the range.
    date_t adDates[2] = {psDetails->EffStartDate, psDetails->EffEndDate};
    int iNoOfValues = 2;
    WSOM_open_ended_status_t woesOEStatus = EFFECTIVITY_closed;
    if (psDetails->EffEndDate.day == 0) {
      QOR_TRACE("End date is null_date.  EFFECTIVITY_open_ended.");
      iNoOfValues = 1;
      woesOEStatus = EFFECTIVITY_open_ended;
    } else {
      QOR_TRACE("EFFECTIVITY_closed.");
    }
    QOR_TRACE("**** WSOM_effectivity_create_with_dates(...)");
    int iStatus = QOR_CALL(WSOM_effectivity_create_with_dates(tStatusTag, NULLTAG, iNoOfValues,
                                                              adDates, woesOEStatus, &tEffTag));
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("QOR_STATUS_EFF_create_effectivity(date create failed)");
      return iStatus;
    }
    return complete_effectivity(tStatusTag, psDetails, tEffTag);
  }
  QOR_TRACE("Start date is null_date!");
  if (!psDetails->iSetUnitStart) {
    QOR_TRACE("start unit is null too!");
    QOR_TRACE_LEAVE("QOR_STATUS_EFF_create_effectivity(not dates or units!)");
    // Nothing was made, which is a success only if the line gave no end and no end item that would
    // be lost.
    return refuse_ends_without_start(psDetails);
  }
  // The unit call takes text: 5 and 10 become "5-10", 5 alone becomes "5". Two ints of at most 11
  // characters, the dash and the terminator need 24 bytes, so 32 suffice.
  char szTemp[32];
  if (psDetails->iSetUnitEnd)
    snprintf(szTemp, sizeof szTemp, "%d-%d", psDetails->UnitStart, psDetails->UnitEnd);
  else snprintf(szTemp, sizeof szTemp, "%d", psDetails->UnitStart);
  QOR_TRACE("**** WSOM_eff_create_with_unit_text( %s )", szTemp);
  int iStatus = QOR_CALL(
      WSOM_eff_create_with_unit_text(tStatusTag, psDetails->EffEndItemTag, szTemp, &tEffTag));
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_STATUS_EFF_create_effectivity(unit create failed)");
    return iStatus;
  }
  return complete_effectivity(tStatusTag, psDetails, tEffTag);
}
