/*
** Revision lookup and creation: the line's revision by its id, the item's
** latest revision, or the one ITEM REV RULE configures; a missing revision
** that the line names is created when the create options allow it, on the
** item locked for the purpose; one that can be neither found nor created is
** an error of the line, except for the find-only entries, whose callers
** report it. A search that fails says so in the row ("REV SEARCH FAILED"),
** never "not found". A lookup that only asks which revision the line would take
** (QOR_UPL_ITEMS_find_rev_only) writes nothing.
*/
#include <cstdio>
#include <cstring>

#include "items/upload_items_engine.h"
#include "qor_lib_pom_searches.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "upload_items_internal.h"
#include "velmora/aom.h"
#include "velmora/cfm.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/mem.h"

/* Which revision a line asks for. */
typedef enum { REV_BY_ID, REV_LATEST, REV_BY_RULE, REV_NOT_REQUIRED } rev_choice_t;

/* Appends "(Current SeqID %s)" to the notes column; a sequence id that
** cannot be read gives an empty value. */
static void note_sequence_id(tag_t tRev) {
  /* the display text straight from the object: no property handle is
  ** made per found revision */
  char *pszSeqId = nullptr;
  QOR_CALL(AOM_UIF_ask_value(tRev, "sequence_id", &pszSeqId));
  qor_join_texts(gszMsg, sizeof gszMsg, {"(Current SeqID ", pszSeqId, ")"});
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_APPEND);
  MEM_free(pszSeqId);
}

/* Copies the found revision's id into the record; a failure is an error of
** the line. */
static int read_found_rev_id(QOR_UPL_item_data_t *pidItem) {
  char szRevID[ITEM_id_size_c + 1] = "";
  int iStatus = QOR_CALL(ITEM_ask_rev_id(pidItem->RevTag, szRevID));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ITEM_ask_rev_id failed!", __FILE__, __LINE__);
    return iStatus;
  }
  std::snprintf(pidItem->RevID, QOR_UPL_ITEM_TEXT_SIZE, "%s", szRevID);
  return 0;
}

/* The first rule of the table that applies. A RevID column value is copied
** into a blank record id first; one too long for the record is refused. */
static int choose_revision(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                           rev_choice_t *peChoice) {
  if (pcoOptions->UseLatestRev == 2) {
    *peChoice = REV_LATEST;
    return 0;
  }
  if (pidItem->RevID[0] == '\0' && pcoOptions->RevIDField > 0) {
    const char *pszValue = gaszFields[pcoOptions->RevIDField];
    if (std::strlen(pszValue) >= QOR_UPL_ITEM_TEXT_SIZE) {
      std::snprintf(gszMsg, sizeof gszMsg, "Rev ID is longer than %d characters: '%.40s...'",
                    QOR_UPL_ITEM_TEXT_SIZE - 1, pszValue);
      QOR_UPL_store_error(gszMsg);
      return -1;
    }
    std::memcpy(pidItem->RevID, pszValue, std::strlen(pszValue) + 1);
  }
  if (pidItem->RevID[0] != '\0') *peChoice = REV_BY_ID;
  else if (pcoOptions->UseLatestRev == 1) *peChoice = REV_LATEST;
  else if (gtItemRevRule != NULLTAG) *peChoice = REV_BY_RULE;
  else *peChoice = REV_NOT_REQUIRED;
  return 0;
}

static int find_latest_rev(QOR_UPL_item_data_t *pidItem) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "LATEST REV NOT FOUND", QOR_UPL_STORE_REPLACE);
  int iStatus = QOR_CALL(ITEM_ask_latest_rev(pidItem->ItemTag, &pidItem->RevTag));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ITEM_ask_latest_rev failed!", __FILE__, __LINE__);
    return iStatus;
  }
  if (pidItem->RevTag == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "Could not find latest rev for item [%s]",
                  pidItem->ItemID);
    QOR_UPL_store_error(gszMsg);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "LATEST REV NOT FOUND", QOR_UPL_STORE_REPLACE);
    giRevsNotFound++;
    return -1;
  }
  if ((iStatus = read_found_rev_id(pidItem)) != 0) return iStatus;
  std::snprintf(gszMsg, sizeof gszMsg, "LATEST REV '%s'", pidItem->RevID);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV FOUND", QOR_UPL_STORE_REPLACE);
  note_sequence_id(pidItem->RevTag);
  return 0;
}

static int find_rev_by_rule(QOR_UPL_item_data_t *pidItem) {
  char *pszHowCfgd = nullptr;
  int iStatus = QOR_CALL(CFM_item_ask_configured(gtItemRevRule, pidItem->ItemTag, &pidItem->RevTag, &pszHowCfgd));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "CFM_item_ask_configured failed!", __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV SEARCH FAILED", QOR_UPL_STORE_REPLACE);
    MEM_free(pszHowCfgd);
    return iStatus;
  }
  if (pidItem->RevTag == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "Could not find rev for item '%s' using rev rule '%s'",
                  pidItem->ItemID, gpszItemRevRule != nullptr ? gpszItemRevRule : "");
    QOR_UPL_store_error(gszMsg);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO REV FOUND", QOR_UPL_STORE_REPLACE);
    giRevsNotFound++;
    MEM_free(pszHowCfgd);
    return -1;
  }
  if ((iStatus = read_found_rev_id(pidItem)) != 0) {
    MEM_free(pszHowCfgd);
    return iStatus;
  }
  std::snprintf(gszMsg, sizeof gszMsg, "REV '%s', RULE '%s'", pidItem->RevID,
                pszHowCfgd != nullptr ? pszHowCfgd : "");
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV FOUND", QOR_UPL_STORE_REPLACE);
  MEM_free(pszHowCfgd);
  note_sequence_id(pidItem->RevTag);
  return 0;
}

/* A revision the line names and the item lacks: created when the item's
** type is the line's, after the caller's step before making. */
static int create_missing_rev(QOR_UPL_item_data_t *pidItem,
                              const QOR_UPL_create_options_t *pcoOptions, char *pszStatus,
                              int *piUpdateRev) {
  char szExItemType[ITEM_id_size_c + 1] = "";
  int iStatus = QOR_CALL(ITEM_ask_type(pidItem->ItemTag, szExItemType));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ITEM_ask_type failed!", __FILE__, __LINE__);
    return iStatus;
  }
  if (std::strcmp(szExItemType, pidItem->ItemType) != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "The item [%s] already exists as a [%s] item",
                  pidItem->ItemID, szExItemType);
    QOR_UPL_store_error(gszMsg);
    std::snprintf(gszMsg, sizeof gszMsg, "ERROR - ITEM EXISTS AS [%s]", szExItemType);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_REPLACE);
    giRevsCreatedFailed++;
    return -1;
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV CREATE", QOR_UPL_STORE_REPLACE);
  std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", "REV CREATE");
  iStatus = pcoOptions->pfnBeforeMaking != nullptr ? pcoOptions->pfnBeforeMaking() : 0;
  if (iStatus == 0) iStatus = create_new_rev(pidItem);
  if (iStatus != 0) {
    std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", "REV CREATE FAILED");
    giRevsCreatedFailed++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, " Failed", QOR_UPL_STORE_APPEND);
    return iStatus;
  }
  std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", "REV CREATED");
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "D", QOR_UPL_STORE_APPEND);
  giRevsCreated++;
  *piUpdateRev = 1;
  giNewRev = 1;
  return 0;
}

static int find_rev_by_id(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                          char *pszStatus, int *piUpdateRev, bool bNeeded) {
  int iStatus =
      QOR_CALL(QOR_PSRCH_find_revision(pidItem->ItemTag, pidItem->RevID, &pidItem->RevTag));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_PSRCH_find_revision failed!", __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV SEARCH FAILED", QOR_UPL_STORE_REPLACE);
    return iStatus;
  }
  if (pidItem->RevTag != NULLTAG) {
    bool bExists = giNewItem == 0 && pcoOptions->CreateRevs && !pcoOptions->UpdateRevs;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, bExists ? "REV EXISTS" : "REV FOUND",
                         QOR_UPL_STORE_REPLACE);
    note_sequence_id(pidItem->RevTag);
    return 0;
  }
  if (pcoOptions->CreateRevs)
    return create_missing_rev(pidItem, pcoOptions, pszStatus, piUpdateRev);
  if (bNeeded || pcoOptions->UpdateRevs) {
    std::snprintf(gszMsg, sizeof gszMsg, "Rev '%s' does not exist!", pidItem->RevID);
    QOR_UPL_store_error(gszMsg);
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REV NOT FOUND", QOR_UPL_STORE_REPLACE);
  giRevsNotFound++;
  std::snprintf(pszStatus, QOR_UPL_ITEM_STATUS_SIZE, "%s", "REV NOT FOUND");
  return -1;
}

int QOR_UPL_ITEMS_find_rev(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                           char *pszStatus, int *piUpdateRev, bool bNeeded) {
  QOR_TRACE_ENTER("qor_upl_find_rev");
  rev_choice_t eChoice = REV_NOT_REQUIRED;
  int iStatus = choose_revision(pidItem, pcoOptions, &eChoice);
  if (iStatus == 0) {
    switch (eChoice) {
      case REV_BY_ID:
        iStatus = find_rev_by_id(pidItem, pcoOptions, pszStatus, piUpdateRev, bNeeded);
        break;
      case REV_LATEST: iStatus = find_latest_rev(pidItem); break;
      case REV_BY_RULE: iStatus = find_rev_by_rule(pidItem); break;
      case REV_NOT_REQUIRED: *piUpdateRev = 0; break;
    }
  }
  QOR_TRACE("qor_upl_find_rev status = [%d], RevID = [%s]\n", iStatus, pidItem->RevID);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The revision id the line gives: the record's, else the RevID cell. */
static const char *rev_id_of_line(const QOR_UPL_item_data_t *pidItem,
                                  const QOR_UPL_create_options_t *pcoOptions) {
  if (pidItem->RevID[0] == '\0' && pcoOptions->RevIDField > 0)
    return gaszFields[pcoOptions->RevIDField];
  return pidItem->RevID;
}

bool QOR_UPL_ITEMS_line_takes_no_rev(const QOR_UPL_item_data_t *pidItem,
                                     const QOR_UPL_create_options_t *pcoOptions) {
  return pcoOptions->UseLatestRev == 0 && rev_id_of_line(pidItem, pcoOptions)[0] == '\0' &&
         gtItemRevRule == NULLTAG;
}

void QOR_UPL_ITEMS_find_rev_only(const QOR_UPL_item_data_t *pidItem,
                                 const QOR_UPL_create_options_t *pcoOptions, tag_t *ptRev,
                                 bool *pbWouldCreate) {
  QOR_TRACE_ENTER("QOR_UPL_ITEMS_find_rev_only");
  *ptRev = NULLTAG;
  *pbWouldCreate = false;
  const char *pszRevID = rev_id_of_line(pidItem, pcoOptions);
  int iStatus = 0;
  if (pcoOptions->UseLatestRev == 2 || (pszRevID[0] == '\0' && pcoOptions->UseLatestRev == 1)) {
    iStatus = QOR_CALL(ITEM_ask_latest_rev(pidItem->ItemTag, ptRev));
  } else if (pszRevID[0] != '\0') {
    if (std::strlen(pszRevID) < QOR_UPL_ITEM_TEXT_SIZE)
      iStatus = QOR_CALL(QOR_PSRCH_find_revision(pidItem->ItemTag, pszRevID, ptRev));
    *pbWouldCreate = iStatus == 0 && *ptRev == NULLTAG && pcoOptions->CreateRevs;
  } else if (gtItemRevRule != NULLTAG) {
    char *pszHowCfgd = nullptr;
    iStatus = QOR_CALL(CFM_item_ask_configured(gtItemRevRule, pidItem->ItemTag, ptRev, &pszHowCfgd));
    MEM_free(pszHowCfgd);
  }
  if (iStatus != 0) {
    EMH_clear_last_error(iStatus);
    *ptRev = NULLTAG;
  }
  QOR_TRACE_LEAVE();
}

int qor_upl_find_rev(QOR_UPL_item_data_t *pidItem, QOR_UPL_create_options_t *pcoOptions,
                     char *pszStatus, int *piUpdateRev) {
  return QOR_UPL_ITEMS_find_rev(pidItem, pcoOptions, pszStatus, piUpdateRev, true);
}

/* A new revision whose properties could not all be set or saved is
** removed again with its master form, so that the line fed back makes it
** whole instead of finding it without them. The caller counts the failed
** creation. One whose delete the store refuses is left to an open mark
** of the line's work, which takes it back. */
static void remove_unfinished_rev(QOR_UPL_item_data_t *pidItem) {
  int iMade = 1, iNotKept = 0;
  const QOR_UPL_made_counts_t mcOwn = {&iMade, &iNotKept, nullptr};
  bool bLeft = false;
  if (QOR_UPL_remove_new_item_or_leave(pidItem->RevTag,
                                       "The new revision could not be removed again!", &mcOwn, 0,
                                       &bLeft) != 0)
    return;
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "REV REMOVED", QOR_UPL_STORE_LIST);
  pidItem->RevTag = NULLTAG;
}

int create_new_rev(QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("create_new_rev");
  int iStatus = QOR_UPL_refresh(pidItem->ItemTag, 1);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("create_new_rev( item not locked )");
    return iStatus;
  }
  iStatus = QOR_CALL(ITEM_create_rev(pidItem->ItemTag, pidItem->RevID, &pidItem->RevTag));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "ITEM_create_rev failed!", __FILE__, __LINE__);
    QOR_UPL_refresh(pidItem->ItemTag, 0);
    QOR_TRACE_LEAVE("create_new_rev( create failed )");
    return iStatus;
  }
  if (QOR_UPL_process_general_properties("R", pidItem->RevTag, NULLTAG, 0) != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SET REV PROPS Error(s)", QOR_UPL_STORE_APPEND);
    iStatus = -1;
  }
  if (iStatus == 0) {
    iStatus = QOR_CALL(ITEM_save_rev(pidItem->RevTag));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "ITEM_save_rev failed!", __FILE__, __LINE__);
  }
  if (iStatus != 0) {
    QOR_UPL_refresh(pidItem->RevTag, 0); /* the unsaved values are dropped */
    remove_unfinished_rev(pidItem);
  }
  QOR_UPL_refresh(pidItem->ItemTag, 0);
  QOR_TRACE_LEAVE();
  return iStatus;
}
