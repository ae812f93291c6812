/*
** The effectivity of a line's occurrence (EffID, EffStartDate, EffEndDate,
** UnitStart, UnitEnd), in the style the preference CFMOccEffMode selects:
** legacy (one effectivity per occurrence) or unified (several, each with
** an id), the latter under the OCC EFF options.
**
** Everything is reported in the notes column of the line's row; failures
** are errors of the line and never mark the occurrence's details as
** failed. A lookup that fails is an error that ends the effectivity work
** of the line: it is never taken for "not found", which would make a
** second effectivity with the id. A created effectivity gets the line's
** date range, else its unit range; a line whose range cannot be read
** creates and attaches none.
**
** The effectivities the current line made, and those it attached in the
** unified style, are kept (s_vLineEffs, emptied by the driver at the start
** of each line), so that a line that fails takes them back after its
** occurrences: a made one is deleted again ("EFF REMOVED"), and the summary
** counts none of them as created or attached. An update line whose store
** goes back to before its matches has them taken away by that roll back:
** the made ones get their rows all the same. Its repeat line fed back then
** makes the effectivity once. An effectivity the line made for one of its
** occurrences is attached to the next as the line's own, not as one that
** already existed.
**
** State: the line's effectivities; the OCC EFF counters of
** qor_upl_summary.h are raised here.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_summary.h"
#include "upload_boms_internal.h"
#include "velmora/aom.h"
#include "velmora/cfm.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

/* The platform steps that can fail, with what their failure reports. */
enum eff_step_e {
  EFF_LOOKUP,
  EFF_CREATE,
  EFF_SET_ID,
  EFF_SAVE,
  EFF_SET_RANGE,
  EFF_ATTACH,
  EFF_RANGE_OF_NEW, /* the range of a unified effectivity the line made */
};

typedef struct eff_failure_s {
  const char *pszNote;    /* null: no note */
  const char *pszMessage; /* "%s" is the line's EffID */
  int *piUnifiedCounter;  /* raised in the unified style only; null: none */
} eff_failure_t;

static const eff_failure_t saEffFailures[] = {
    /* EFF_LOOKUP */ {"EFF '%s' LOOKUP FAILED", "Failed to look up effectivity ID '%s'!", nullptr},
    /* EFF_CREATE */
    {"EFF '%s' CREATE FAILED", "Failed to create effectivity ID '%s'!", &giOccEffCreatedFailed},
    /* EFF_SET_ID */
    {"EFF '%s' CREATE FAILED", "Failed to set new effectivity ID to '%s'!", &giOccEffCreatedFailed},
    /* EFF_SAVE */
    {"EFF '%s' CREATE FAILED", "Failed to save new effectivity with ID '%s'!",
     &giOccEffCreatedFailed},
    /* EFF_SET_RANGE */
    {nullptr, "Failed to set effectivity dates for ID '%s'!", &giOccEffCreatedErrors},
    /* EFF_ATTACH */
    {"EFF ATTACH FAILED", "Failed to attach effectivity ID '%s'!", &giOccEffAttachedFailed},
    /* EFF_RANGE_OF_NEW */
    {"EFF '%s' CREATE FAILED", "Failed to set effectivity dates for ID '%s'!",
     &giOccEffCreatedFailed},
};

/* The template with its "%s" (the EffID) or "%d" (a count) filled in; the
** text is never read as a format. */
static std::string eff_text(const char *pszTemplate, const char *pszEffID, int iCount) {
  std::string sText = pszTemplate;
  size_t iAt = sText.find("%s");
  if (iAt != std::string::npos) return sText.replace(iAt, 2, pszEffID);
  iAt = sText.find("%d");
  if (iAt != std::string::npos) return sText.replace(iAt, 2, std::to_string(iCount));
  return sText;
}

/* Appends a note. */
static void eff_note(const char *pszTemplate, const char *pszEffID, int iCount = 0) {
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, eff_text(pszTemplate, pszEffID, iCount).c_str(),
                       QOR_UPL_STORE_LIST);
}

/* Reports a failed step and gives its status. */
static int eff_failed(int iStatus, eff_step_e eStep, bool bUnified, const char *pszEffID,
                      int iLine) {
  const eff_failure_t *pFailure = &saEffFailures[eStep];
  if (pFailure->pszNote != nullptr) eff_note(pFailure->pszNote, pszEffID);
  QOR_UPL_store_itk_errors(iStatus, eff_text(pFailure->pszMessage, pszEffID, 0).c_str(), __FILE__,
                           iLine);
  if (bUnified && pFailure->piUnifiedCounter != nullptr) (*pFailure->piUnifiedCounter)++;
  return iStatus;
}

/* ---------- the line's effectivities ---------- */

/* An effectivity of the current line's occurrences: made by the line
** (deleted again when the line fails), counted in the unified style's
** CREATED and ATTACHED rows, or both. */
typedef struct line_eff_s {
  tag_t tEff;
  std::string sEffID; /* named in its removal's row */
  bool bMade;
  bool bCounted;
} line_eff_t;
static std::vector<line_eff_t> s_vLineEffs;
/* Those of them whose delete the store refused, left to the open mark of
** the line's work (qor_upl_bom_settle_left_effectivities). */
static std::vector<line_eff_t> s_vLeftEffs;

void qor_upl_bom_forget_line_effectivities(void) {
  s_vLineEffs.clear();
  s_vLeftEffs.clear();
}

/* Whether the current line made the effectivity (for an earlier of its
** occurrences): the line's own work, no effectivity that existed before
** it. */
static bool made_by_line(tag_t tEff) {
  for (const line_eff_t &eff : s_vLineEffs)
    if (eff.bMade && eff.tEff == tEff) return true;
  return false;
}

/* The row of a new effectivity of a failed line that is gone again, or
** whose delete failed. */
static void write_removal_row(const line_eff_t &eff, bool bRemoved) {
  QOR_UPL_store_column(QOR_UPL_COL_NAME, eff.sEffID.c_str(), QOR_UPL_STORE_APPEND);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, bRemoved ? "EFF REMOVED" : "REMOVE Failed",
                       QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
}

void qor_upl_bom_line_effectivities_rolled_back(void) {
  for (const line_eff_t &eff : s_vLineEffs)
    if (eff.bMade) write_removal_row(eff, true);
  s_vLineEffs.clear();
}

/* The delete of an effectivity the failed line made, with its row; one
** the store refuses is an error of the line, and stays counted as made. */
static void remove_made_eff(const line_eff_t &eff) {
  int iStatus = QOR_CALL(AOM_delete(eff.tEff));
  if (iStatus == 0 && eff.bCounted) {
    giOccEffCreated--;
    giOccEffCreatedFailed++;
  } else if (iStatus != 0) {
    std::string sText =
        eff_text("Could not delete the new effectivity ID '%s' again!", eff.sEffID.c_str(), 0);
    QOR_UPL_store_itk_errors(iStatus, sText.c_str(), __FILE__, __LINE__);
  }
  write_removal_row(eff, iStatus == 0);
}

void qor_upl_bom_remove_line_effectivities(bool bLeaveToMark) {
  for (const line_eff_t &eff : s_vLineEffs) {
    /* the attachment went with the occurrence or its dropped update */
    if (eff.bCounted) {
      giOccEffAttached--;
      giOccEffAttachedFailed++;
    }
    if (!eff.bMade) continue;
    if (!bLeaveToMark) {
      remove_made_eff(eff);
      continue;
    }
    int iStatus = QOR_CALL(AOM_delete(eff.tEff));
    if (iStatus != 0) {
      EMH_clear_errors(); /* the refusal is the mark's to settle */
      QOR_UPL_leave_removal_to_line_mark(eff.tEff);
      s_vLeftEffs.push_back(eff);
      continue;
    }
    if (eff.bCounted) {
      giOccEffCreated--;
      giOccEffCreatedFailed++;
    }
    write_removal_row(eff, true);
  }
  s_vLineEffs.clear();
}

void qor_upl_bom_settle_left_effectivities(void) {
  std::vector<line_eff_t> vLeft;
  vLeft.swap(s_vLeftEffs);
  for (const line_eff_t &eff : vLeft) {
    /* going back took it, with its counts; one the mark kept goes by its
    ** own delete */
    if (QOR_UPL_object_gone(eff.tEff)) write_removal_row(eff, true);
    else remove_made_eff(eff);
  }
}

/* ---------- legacy style ---------- */

/* An effectivity the line made whose range or attach then failed: deleted
** again, so that the line fed back makes it
** whole rather than finding it without its range or occurrence. One that
** cannot be deleted is an error too. */
static void drop_made_effectivity(tag_t tMadeTag, const char *pszEffID) {
  if (tMadeTag == NULLTAG) return;
  int iStatus = QOR_CALL(AOM_delete(tMadeTag));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(
        iStatus, eff_text("Could not delete the new effectivity ID '%s' again!", pszEffID, 0).c_str(),
        __FILE__, __LINE__);
}

/* The line's range on a new legacy effectivity: dates, else units. */
static int legacy_range(tag_t tEff, QOR_STATUS_details_t *psDetails) {
  QOR_STATUS_EFF_get_field_ranges(psDetails);
  if (psDetails->wrtRangeType == EFFECTIVITY_range_date)
    return QOR_CALL(CFM_effectivity_set_date_ranges(tEff, 1, &psDetails->EffStartDate,
                                                    &psDetails->EffEndDate));
  if (psDetails->wrtRangeType == EFFECTIVITY_range_units) {
    int iEnd = psDetails->iNoOfValues == 2 ? psDetails->aiUnits[1] : -1;
    return QOR_CALL(CFM_effectivity_set_unit_ranges(tEff, 1, &psDetails->aiUnits[0], &iEnd));
  }
  return 0;
}

int QOR_UPL_bom_set_occ_effectivity_legacy(tag_t tBvrTag, tag_t tOccTag,
                                           QOR_STATUS_details_t *psDetails) {
  QOR_TRACE_ENTER("QOR_UPL_bom_set_occ_effectivity_legacy");
  const char *pszEffID = psDetails->pszEffID;
  tag_t tEffTag = NULLTAG;
  int iStatus = QOR_CALL(CFM_occ_ask_effectivity(tBvrTag, tOccTag, &tEffTag));
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_occ_effectivity_legacy( lookup failed )");
    return eff_failed(iStatus, EFF_LOOKUP, false, pszEffID, __LINE__);
  }
  if (tEffTag != NULLTAG) {
    /* the occurrence keeps the effectivity it has, whatever its id; the
    ** note names that one */
    char *pszAttachedID = nullptr;
    if (QOR_CALL(AOM_ask_value_string(tEffTag, "effectivity_id", &pszAttachedID)) != 0)
      EMH_clear_errors(); /* traced only: the note then names the line's id */
    eff_note("EFF '%s' ALREADY ATTACHED", pszAttachedID != nullptr ? pszAttachedID : pszEffID);
    MEM_free(pszAttachedID);
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_occ_effectivity_legacy( attached already )");
    return 0;
  }
  iStatus = QOR_CALL(CFM_effectivity_find(pszEffID, &tEffTag));
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_occ_effectivity_legacy( lookup failed )");
    return eff_failed(iStatus, EFF_LOOKUP, false, pszEffID, __LINE__);
  }
  tag_t tMadeTag = NULLTAG; /* the effectivity this line made, until it is attached */
  if (tEffTag == NULLTAG) {
    iStatus = QOR_CALL(CFM_effectivity_create(pszEffID, &tEffTag));
    if (iStatus != 0) return eff_failed(iStatus, EFF_CREATE, false, pszEffID, __LINE__);
    tMadeTag = tEffTag;
    iStatus = QOR_CALL(AOM_save(tEffTag));
    if (iStatus != 0) {
      drop_made_effectivity(tMadeTag, pszEffID);
      return eff_failed(iStatus, EFF_SAVE, false, pszEffID, __LINE__);
    }
    iStatus = legacy_range(tEffTag, psDetails);
    if (iStatus != 0) {
      eff_failed(iStatus, EFF_SET_RANGE, false, pszEffID, __LINE__);
      drop_made_effectivity(tMadeTag, pszEffID);
      return iStatus;
    }
  }
  iStatus = QOR_CALL(CFM_occ_set_effectivity(tBvrTag, tOccTag, tEffTag));
  if (iStatus != 0) {
    eff_failed(iStatus, EFF_ATTACH, false, pszEffID, __LINE__);
    drop_made_effectivity(tMadeTag, pszEffID);
    return iStatus;
  }
  if (tMadeTag != NULLTAG) {
    eff_note("EFF '%s' CREATED", pszEffID);
    s_vLineEffs.push_back({tMadeTag, pszEffID, true, false});
  }
  eff_note("EFF ATTACHED", pszEffID);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---------- unified style ---------- */

/* Looks the line's id up among the occurrence's effectivities: *ptEffTag
** the one with the id, *piCount how many are attached. 0 or the failing
** status (an id that cannot be read fails the lookup). */
static int find_attached(tag_t tBvrTag, tag_t tOccTag, const char *pszEffID, tag_t *ptEffTag,
                         int *piCount) {
  tag_t *ptEffTags = nullptr;
  int iStatus = QOR_CALL(PS_occ_eff_ask_effs(tBvrTag, tOccTag, piCount, &ptEffTags));
  for (int i = 0; iStatus == 0 && i < *piCount && *ptEffTag == NULLTAG; i++) {
    char *pszID = nullptr;
    iStatus = QOR_CALL(PS_occ_eff_ask_id(tBvrTag, tOccTag, ptEffTags[i], &pszID));
    if (iStatus == 0 && pszID != nullptr && std::strcmp(pszID, pszEffID) == 0)
      *ptEffTag = ptEffTags[i];
    MEM_free(pszID);
  }
  MEM_free(ptEffTags);
  return iStatus;
}

/* Whether a further effectivity may join the iCount already attached:
** 1 yes, 0 no (with its note). */
static int attach_decision(int iCount, const char *pszEffID) {
  const char *pszOption = gpszOccEffAttachOption != nullptr ? gpszOccEffAttachOption : "";
  bool bReplace = std::strcmp(pszOption, "REPLACE") == 0;
  if (!bReplace && std::strcmp(pszOption, "ADD") != 0) return 1; /* LEAVE and the rest */
  if (giOccEffAllowMultiples) return 1;
  eff_note(bReplace ? "%d EFF(S) ALREADY ATTACHED (REPLACE NOT AVAILABLE)"
                    : "%d EFF(S) ALREADY ATTACHED (MULTIPLES OFF)",
           pszEffID, iCount);
  return 0;
}

/* The line's range on a new unified effectivity: dates, else units. */
static int unified_range(tag_t tBvrTag, tag_t tOccTag, tag_t tEff,
                         QOR_STATUS_details_t *psDetails) {
  QOR_STATUS_EFF_get_field_ranges(psDetails);
  /* a line without dates or units gives no range (and no open end to read) */
  if (psDetails->wrtRangeType != EFFECTIVITY_range_date &&
      psDetails->wrtRangeType != EFFECTIVITY_range_units)
    return 0;
  int iOpen = psDetails->woesOEStatus == EFFECTIVITY_open_ended ? 1 : 0;
  if (psDetails->wrtRangeType == EFFECTIVITY_range_date)
    return QOR_CALL(PS_occ_eff_set_dates(tBvrTag, tOccTag, tEff, psDetails->iNoOfValues,
                                         psDetails->adDates, iOpen, FALSE));
  if (psDetails->wrtRangeType == EFFECTIVITY_range_units)
    return QOR_CALL(PS_occ_eff_set_units(tBvrTag, tOccTag, tEff, psDetails->iNoOfValues,
                                         psDetails->aiUnits, iOpen, FALSE));
  return 0;
}

/* A new unified effectivity whose id, save or range failed: detached from
** the occurrence and deleted again, so that the line fed back makes it
** whole rather than finding it without its id or range. One that cannot
** be detached stays attached as the failed step left it, an error too. */
static void drop_unified_effectivity(tag_t tBvrTag, tag_t tOccTag, tag_t tEffTag,
                                     const char *pszEffID) {
  int iStatus = QOR_CALL(PS_occ_eff_remove_eff(tBvrTag, tOccTag, tEffTag));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(
        iStatus, eff_text("Could not detach the new effectivity ID '%s' again!", pszEffID, 0).c_str(),
        __FILE__, __LINE__);
    return;
  }
  drop_made_effectivity(tEffTag, pszEffID);
}

/* Creates the line's effectivity on the occurrence, attached from the
** start, with its id and range; a failed step leaves none. The row says
** it was made once it has its range. */
static int create_unified(tag_t tBvrTag, tag_t tOccTag, QOR_STATUS_details_t *psDetails) {
  const char *pszEffID = psDetails->pszEffID;
  tag_t tEffTag = NULLTAG;
  int iStatus = QOR_CALL(PS_occ_eff_create(tBvrTag, tOccTag, &tEffTag));
  if (iStatus != 0) return eff_failed(iStatus, EFF_CREATE, true, pszEffID, __LINE__);
  eff_step_e eFailed = EFF_SET_ID;
  iStatus = QOR_CALL(PS_occ_eff_set_id(tBvrTag, tOccTag, tEffTag, pszEffID));
  if (iStatus == 0) {
    eFailed = EFF_SAVE;
    iStatus = QOR_CALL(AOM_save(tEffTag));
  }
  if (iStatus == 0) {
    eFailed = EFF_SET_RANGE;
    iStatus = unified_range(tBvrTag, tOccTag, tEffTag, psDetails);
  }
  if (iStatus != 0) {
    /* a failed range is a failed creation too: nothing of it is kept */
    eff_failed(iStatus, eFailed == EFF_SET_RANGE ? EFF_RANGE_OF_NEW : eFailed, true, pszEffID,
               __LINE__);
    drop_unified_effectivity(tBvrTag, tOccTag, tEffTag, pszEffID);
    return iStatus;
  }
  eff_note("EFF '%s' CREATED, EFF ATTACHED", pszEffID);
  giOccEffCreated++;
  giOccEffAttached++;
  s_vLineEffs.push_back({tEffTag, pszEffID, true, true});
  return 0;
}

int QOR_UPL_bom_set_occ_effectivity_unified(tag_t tBvrTag, tag_t tOccTag,
                                            QOR_STATUS_details_t *psDetails) {
  QOR_TRACE_ENTER("QOR_UPL_bom_set_occ_effectivity_unified");
  const char *pszEffID = psDetails->pszEffID;
  int iCreateEff = giOccEffCreate;
  int iAttachEff = 1;
  tag_t tEffTag = NULLTAG;
  int iEffCount = 0;
  int iStatus = find_attached(tBvrTag, tOccTag, pszEffID, &tEffTag, &iEffCount);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_bom_set_occ_effectivity_unified( lookup failed )");
    return eff_failed(iStatus, EFF_LOOKUP, true, pszEffID, __LINE__);
  }
  if (tEffTag != NULLTAG) {
    giOccEffAlreadyAttached++;
    eff_note("EFF '%s' ALREADY ATTACHED", pszEffID);
    iCreateEff = 0;
    iAttachEff = -1;
  } else if (iEffCount > 0) {
    iAttachEff = attach_decision(iEffCount, pszEffID);
  }
  if (tEffTag == NULLTAG) {
    int iFound = 0;
    tag_t *ptFound = nullptr;
    iStatus = QOR_CALL(CFM_find_effectivities(pszEffID, &iFound, &ptFound, nullptr));
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("QOR_UPL_bom_set_occ_effectivity_unified( lookup failed )");
      return eff_failed(iStatus, EFF_LOOKUP, true, pszEffID, __LINE__);
    }
    if (iFound > 0) {
      tEffTag = ptFound[0];
      if (!made_by_line(tEffTag)) {
        eff_note("EFF '%s' ALREADY EXISTS", pszEffID);
        giOccEffAlreadyExisted++;
      }
      iCreateEff = 0;
    }
    MEM_free(ptFound);
  }
  if (tEffTag != NULLTAG) {
    if (iAttachEff == 0) eff_note("EFF ATTACH IS OFF", pszEffID);
    if (iAttachEff == 1) {
      iStatus = QOR_CALL(PS_occ_eff_add_eff(tBvrTag, tOccTag, tEffTag));
      if (iStatus != 0) return eff_failed(iStatus, EFF_ATTACH, true, pszEffID, __LINE__);
      eff_note("EFF ATTACHED", pszEffID);
      giOccEffAttached++;
      s_vLineEffs.push_back({tEffTag, pszEffID, false, true});
    }
  } else if (iCreateEff == 0) {
    eff_note("EFF '%s' NOT FOUND (CREATE IS OFF)", pszEffID);
  } else if (iAttachEff == 0) {
    eff_note("EFF NOT CREATED (ATTACH IS OFF)", pszEffID);
  } else {
    iStatus = create_unified(tBvrTag, tOccTag, psDetails);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- before a new occurrence ---------- */

/* Whether the run makes legacy effectivities. */
static bool legacy_style(void) {
  return gpszOccEffMode != nullptr && std::strcmp(gpszOccEffMode, "legacy") == 0;
}

int qor_upl_bom_check_new_occ_effectivity(void) {
  if (!qor_upl_bom_cell_is_set(fld_pos.EffID) || giOccEffCreate || legacy_style()) return 0;
  /* a new occurrence has no effectivity yet: it could only be given one
  ** that is in the store */
  const char *pszEffID = gaszFields[fld_pos.EffID];
  int iFound = 0;
  tag_t *ptFound = nullptr;
  int iStatus = QOR_CALL(CFM_find_effectivities(pszEffID, &iFound, &ptFound, nullptr));
  MEM_free(ptFound);
  if (iStatus != 0) return eff_failed(iStatus, EFF_LOOKUP, true, pszEffID, __LINE__);
  if (iFound > 0) return 0;
  eff_note("EFF '%s' NOT FOUND (CREATE IS OFF)", pszEffID);
  QOR_UPL_store_error(
      eff_text("Effectivity ID '%s' not found and OCC EFF CREATE is off: no occurrence added!",
               pszEffID, 0)
          .c_str());
  return -1;
}

/* ---------- dispatch ---------- */

int QOR_UPL_bom_set_occ_effectivity(tag_t tBvrTag, QOR_UPL_item_data_t *pidChild) {
  if (!qor_upl_bom_cell_is_set(fld_pos.EffID)) return 0;
  QOR_TRACE_ENTER("QOR_UPL_bom_set_occ_effectivity");
  QOR_STATUS_details_t sDetails;
  /* a date or unit that cannot be read (recorded) makes no effectivity:
  ** one without the line's range would later pass for done */
  int iUnreadable = get_status_details(&sDetails);
  if (iUnreadable == 0 && sDetails.pszEffID != nullptr && sDetails.pszEffID[0] != '\0') {
    if (legacy_style())
      QOR_UPL_bom_set_occ_effectivity_legacy(tBvrTag, pidChild->tOccTag, &sDetails);
    else QOR_UPL_bom_set_occ_effectivity_unified(tBvrTag, pidChild->tOccTag, &sDetails);
  }
  QOR_STATUS_clear_details(&sDetails);
  QOR_TRACE_LEAVE();
  return 0;
}
