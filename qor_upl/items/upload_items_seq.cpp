/*
** Revision sequences: the RevSeqID column brings the line's revision to one
** of its sequences. A newer sequence is made by check-out and check-in
** cycles (CREATE REV SEQS), an older one is looked up so that the line works
** on it (UPDATE REV SEQS says whether it may be updated), and the sequence
** before the one asked for can be made immune (SET PREV REV SEQ IMMUNE).
** The outcome is a note in the current row's notes column; failures are
** errors of the line.
**
** No state of its own: everything comes from the line's cell, the run's
** switches and the revision in the store.
*/
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "qor_lib_pom_searches.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "upload_items_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/item.h"
#include "velmora/res.h"

/* Appends one formatted note to the notes column. */
static void seq_note(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
static void seq_note(const char *pszFormat, ...) {
  char szNote[QOR_UPL_MESSAGE_SIZE];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(szNote, sizeof szNote, pszFormat, args);
  va_end(args);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
}

/* Records a failed platform call with a formatted text. */
static void seq_error(int iStatus, const char *pszFormat, ...)
    __attribute__((format(printf, 2, 3)));
static void seq_error(int iStatus, const char *pszFormat, ...) {
  char szText[QOR_UPL_MESSAGE_SIZE];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(szText, sizeof szText, pszFormat, args);
  va_end(args);
  QOR_UPL_store_itk_errors(iStatus, szText, __FILE__, __LINE__);
}

int QOR_UPL_ITEMS_SEQ_read_seq_id(const char *pszCell, int *piSeqID) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(pszCell);
  while (std::isspace(*p)) p++;
  int iSign = 1;
  if (*p == '+' || *p == '-') iSign = *p++ == '-' ? -1 : 1;
  long lValue = 0;
  bool bTooLarge = false;
  for (; std::isdigit(*p); p++) {
    lValue = lValue * 10 + (*p - '0');
    if (lValue > QOR_UPL_ITEMS_SEQ_MAX_ID) {
      bTooLarge = true;
      lValue = QOR_UPL_ITEMS_SEQ_MAX_ID + 1; /* no overflow, however long the digits run */
    }
  }
  *piSeqID = (int)(iSign * lValue);
  return bTooLarge ? -1 : 0;
}

int QOR_UPL_ITEM_SEQ_get_current_seq_id(tag_t tRev, int *piSeqID) {
  return QOR_CALL(AOM_ask_value_int(tRev, "sequence_id", piSeqID));
}

/* A revision that existed before the line, whose sequences the line
** changed: noted for the line's work on what it found. */
static void note_found_rev_changed(tag_t tRev, bool bDone) {
  if (!giNewItem && !giNewRev) QOR_UPL_ITEMS_note_found_change(tRev, bDone);
}

int QOR_UPL_ITEMS_SEQ_find_rev_seq(tag_t tRev, int iSeqID, tag_t *ptSeqRev) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_SEQ_find_rev_seq");
  *ptSeqRev = NULLTAG;
  tag_t tItemLocal = NULLTAG;
  char szRevID[ITEM_id_size_c + 1] = "";
  int iMark = QOR_error_mark();
  QOR_CALL(ITEM_ask_item_of_rev(tRev, &tItemLocal));
  QOR_CALL(ITEM_ask_rev_id(tRev, szRevID));
  QOR_drop_errors_since(iMark); /* a search for nothing then finds nothing */
  int iStatus = QOR_PSRCH_find_revision_sequence(tItemLocal, szRevID, iSeqID, ptSeqRev);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_ITEMS_SEQ_create_by_check_outs(tag_t tObject, int iCurrentSeqID, int iReqSeqID) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_SEQ_create_by_check_outs");
  char szCOReason[RES_reason_size_c + 1] = "";
  char szCO_id[QOR_UPL_ITEM_TEXT_SIZE] = "";
  int iStatus = 0;
  for (int iSeqID = iCurrentSeqID; iSeqID < iReqSeqID; iSeqID++) {
    logical lCheckedOut = FALSE;
    int iMark = QOR_error_mark();
    if (QOR_CALL(RES_is_checked_out(tObject, &lCheckedOut)) != 0) {
      QOR_drop_errors_since(iMark);
      lCheckedOut = FALSE;
    }
    if (lCheckedOut) {
      iStatus = QOR_CALL(RES_checkin(tObject));
      if (iStatus != 0) {
        QOR_UPL_store_itk_errors(iStatus, "QOR_UPL_ITEMS_SEQ_create_by_check_outs Check-In failed!",
                                 __FILE__, __LINE__);
        break;
      }
      /* that check-in made a sequence of its own: count on from where it
      ** left the revision, so that the cycles stop at the one asked for */
      iStatus = QOR_UPL_ITEM_SEQ_get_current_seq_id(tObject, &iSeqID);
      if (iStatus != 0) {
        QOR_UPL_store_itk_errors(iStatus, "Error getting current sequence ID for rev", __FILE__,
                                 __LINE__);
        break;
      }
      if (iSeqID >= iReqSeqID) break;
    }
    std::snprintf(szCOReason, sizeof szCOReason, "Check-out/in to get to sequence id %d",
                  iSeqID + 1);
    iStatus = QOR_CALL(RES_checkout(tObject, szCOReason, szCO_id, "", RES_EXCLUSIVE_RESERVE));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "QOR_UPL_ITEMS_SEQ_create_by_check_outs Check-Out failed!",
                               __FILE__, __LINE__);
      break;
    }
    iStatus = QOR_CALL(RES_checkin(tObject));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "QOR_UPL_ITEMS_SEQ_create_by_check_outs Check-In failed!",
                               __FILE__, __LINE__);
      break;
    }
  }
  seq_note(iStatus == 0 ? "REV SEQ -> %d OK" : "REV SEQ -> %d FAILED", iReqSeqID);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_ITEMS_SEQ_set_prev_seq_immune(tag_t tRev, int iSeqID) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_SEQ_set_prev_seq_immune");
  int iPrevSeqID = iSeqID - 1;
  if (iPrevSeqID < 1) {
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_SEQ_set_prev_seq_immune( no previous sequence )");
    return 0;
  }
  tag_t tPrevRev = NULLTAG;
  int iStatus = QOR_UPL_ITEMS_SEQ_find_rev_seq(tRev, iPrevSeqID, &tPrevRev);
  if (iStatus != 0) {
    seq_error(iStatus, "Search for the previous Seq ID '%d' failed!", iPrevSeqID);
  } else if (tPrevRev != NULLTAG) {
    int iImmune = QOR_CALL(ITEM_rev_sequence_make_immune(tPrevRev));
    if (iImmune == 0 || iImmune == RES_already_immune) {
      if (iImmune == RES_already_immune) EMH_clear_last_error(RES_already_immune);
      seq_note("SEQ ID '%d' IMMUNE", iPrevSeqID);
    } else {
      seq_note("SET PREV SEQ ID '%d' IMMUNE FAILED!", iPrevSeqID);
      seq_error(iImmune, "Failed to set previous Seq ID '%d' immune!", iPrevSeqID);
    }
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* An older sequence than the revision's current one: the line goes on with
** it (*ptSeqRev). 0, -1 when it does not exist, or the search's status. */
static int take_older_sequence(tag_t tRev, int iSuppliedSeqID, int iCurrentSeqID, tag_t *ptSeqRev) {
  int iStatus = QOR_UPL_ITEMS_SEQ_find_rev_seq(tRev, iSuppliedSeqID, ptSeqRev);
  if (iStatus != 0) {
    /* a failed search is no answer: the line fails, it is not "too old" */
    seq_note("SEQ ID '%d' ERROR", iSuppliedSeqID);
    seq_error(iStatus, "Search for the old Sequence ID '%d' failed!", iSuppliedSeqID);
    *ptSeqRev = NULLTAG;
    return iStatus;
  }
  if (*ptSeqRev == NULLTAG) {
    seq_note("SEQ ID '%d' TOO OLD", iSuppliedSeqID);
    std::snprintf(gszMsg, sizeof gszMsg,
                  "The old Sequence ID '%d' is too old and does not exist!  Latest ID is '%d'.",
                  iSuppliedSeqID, iCurrentSeqID);
    QOR_UPL_store_error(gszMsg);
    return -1;
  }
  return 0;
}

tag_t QOR_UPL_ITEMS_SEQ_rev_named(tag_t tRev) {
  if (tRev == NULLTAG || rev_pos.RevSeqID == 0 || gaszFields[rev_pos.RevSeqID][0] == '\0')
    return tRev;
  int iSeqID = 0, iCurrentSeqID = 0;
  if (QOR_UPL_ITEMS_SEQ_read_seq_id(gaszFields[rev_pos.RevSeqID], &iSeqID) != 0 || iSeqID < 1)
    return tRev;
  int iMark = QOR_error_mark();
  tag_t tSeqRev = NULLTAG;
  if (QOR_UPL_ITEM_SEQ_get_current_seq_id(tRev, &iCurrentSeqID) == 0 && iSeqID < iCurrentSeqID &&
      QOR_UPL_ITEMS_SEQ_find_rev_seq(tRev, iSeqID, &tSeqRev) != 0)
    tSeqRev = NULLTAG;
  QOR_drop_errors_since(iMark);
  return tSeqRev != NULLTAG ? tSeqRev : tRev;
}

int QOR_UPL_ITEMS_SEQ_get_rev_seq(tag_t tRev, tag_t *ptSeqRev) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_SEQ_get_rev_seq");
  *ptSeqRev = tRev;
  if (rev_pos.RevSeqID == 0 || gaszFields[rev_pos.RevSeqID][0] == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_SEQ_get_rev_seq( no sequence asked for )");
    return 0;
  }
  int iSuppliedSeqID = 0;
  bool bTooLarge =
      QOR_UPL_ITEMS_SEQ_read_seq_id(gaszFields[rev_pos.RevSeqID], &iSuppliedSeqID) != 0;
  int iCurrentSeqID = 0;
  int iStatus = QOR_UPL_ITEM_SEQ_get_current_seq_id(tRev, &iCurrentSeqID);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Error getting current sequence ID for rev", __FILE__,
                             __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_SEQ_get_rev_seq( no current sequence )");
    return iStatus;
  }
  QOR_TRACE("Supplied sequence id [%d], current [%d]\n", iSuppliedSeqID, iCurrentSeqID);
  if (iSuppliedSeqID < 1 || bTooLarge) {
    /* a huge value would mean endless check-out cycles: refused like 0 */
    if (bTooLarge) {
      seq_note("SEQ ID '%.40s' INVALID", gaszFields[rev_pos.RevSeqID]);
      std::snprintf(gszMsg, sizeof gszMsg,
                    "Invalid Sequence ID!  A rev Seq ID must not be greater than %d!",
                    QOR_UPL_ITEMS_SEQ_MAX_ID);
      QOR_UPL_store_error(gszMsg);
    } else {
      seq_note("SEQ ID '%d' INVALID", iSuppliedSeqID);
      QOR_UPL_store_error("Invalid Sequence ID!  A rev Seq ID must be greater than 1!");
    }
    QOR_TRACE_LEAVE("QOR_UPL_ITEMS_SEQ_get_rev_seq( invalid )");
    return -1;
  }

  iStatus = 0;
  if (iSuppliedSeqID > iCurrentSeqID) {
    if (!giCreateRevSeqs) {
      /* the line asks for a sequence it may not make: it ends here, so that
      ** none of its values land on the current sequence instead */
      seq_note("SEQ ID '%d' NOT CREATED (Create Seq ID id off)", iSuppliedSeqID);
      QOR_TRACE_LEAVE("QOR_UPL_ITEMS_SEQ_get_rev_seq( not created )");
      return -1;
    }
    iStatus = QOR_UPL_ITEMS_SEQ_create_by_check_outs(tRev, iCurrentSeqID, iSuppliedSeqID);
    note_found_rev_changed(tRev, iStatus == 0);
    if (iStatus != 0) {
      seq_note("SEQ ID '%d' ERROR", iSuppliedSeqID);
      QOR_TRACE_LEAVE("QOR_UPL_ITEMS_SEQ_get_rev_seq( cycles failed )");
      return iStatus;
    }
  } else if (iSuppliedSeqID < iCurrentSeqID) {
    iStatus = take_older_sequence(tRev, iSuppliedSeqID, iCurrentSeqID, ptSeqRev);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("QOR_UPL_ITEMS_SEQ_get_rev_seq( no older sequence )");
      return iStatus;
    }
    if (!giUpdateRevSeqs) {
      /* the older sequence may not be updated: the line ends, its item
      ** left as it is too */
      seq_note("SEQ ID '%d' NOT UPDATED (Update Seq ID id off)", iSuppliedSeqID);
      QOR_TRACE_LEAVE("QOR_UPL_ITEMS_SEQ_get_rev_seq( not updated )");
      return -1;
    }
    if (giSetPrevRevSeqImmune) {
      iStatus = QOR_UPL_ITEMS_SEQ_set_prev_seq_immune(tRev, iSuppliedSeqID);
      note_found_rev_changed(tRev, iStatus == 0);
    }
  } else if (giSetPrevRevSeqImmune) {
    iStatus = QOR_UPL_ITEMS_SEQ_set_prev_seq_immune(tRev, iSuppliedSeqID);
    note_found_rev_changed(tRev, iStatus == 0);
  }
  seq_note("SEQ ID '%d'", iSuppliedSeqID);
  QOR_TRACE_LEAVE();
  return iStatus;
}
