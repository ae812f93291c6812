/*
** Legacy options of a parent revision from a line without a child: the
** option is created, updated or deleted, its allowed values added,
** replaced or removed, and its default, set-if and error-if rules written
** into the revision's variant expression block.
**
** Outcomes are notes beginning "L Option" in the row's notes column and
** failures errors of the line. The line's cells are never changed: the two
** action cells are lower-cased in private copies. A rule is checked before
** the rule it replaces is taken out, so that a value the option does not
** hold or a condition that does not parse leaves the old rule in place.
** State: the class and attribute ids of the revision's block attribute,
** looked up once per run; what the line's option step kept of its option
** (sLineOption), for the row of a line that the store takes back, written
** here only and emptied at every line's start; everything else lives for
** one call.
*/
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "qor_lib_pom_searches.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "upload_bom_variants_internal.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

/* The most characters of a cell quoted in a note or message. */
#define OPTION_QUOTE_MAX 200
/* The result of the rules of a line that recorded an error: none is kept. */
#define RULES_NOT_KEPT (-2)

/* The class and attribute of the revisions' block, looked up once. */
static tag_t stRevClassID = NULLTAG, stBlockAttrID = NULLTAG;

/* What the current line's option step kept of its option, for the row of
** a later step of the line that fails (QOR_UPL_legacy_ov_line_option_
** rolled_back); set at the end of the option step, emptied at every line's
** start. */
static struct {
  std::string sName;
  QOR_UPL_option_change_t eChange = QOR_UPL_OPTION_UNCHANGED;
} sLineOption;

/* One legacy option line. */
typedef struct legacy_option_line_s {
  QOR_UPL_legacy_condition_data_t cdConditionData;
  QOR_UPL_item_data_t *pidObject;
  tag_t tBOMWindow;
  const char *pszName;    /* the LVarOptName cell */
  std::string sAction;    /* LVarOptAction, lower-cased */
  std::string sValAction; /* LVarOptValAction, lower-cased */
  int iCreated;           /* 1: the option was created by this line */
  QOR_UPL_option_change_t eChange; /* what the line kept of a found option */
  tag_t tNewOption;       /* that option: the rules' conditions reuse the clause data */
  tag_t tNewBlock;        /* the block it brought to a revision without one */
  int iLastStatus;        /* the status of the last platform call */
} legacy_option_line_t;

/* A cell of the line; "" for a column the header lacks. */
static const char *legacy_cell(int iPosition) { return iPosition > 0 ? gaszFields[iPosition] : ""; }

/* Notes the platform call's status as the line's last. */
static int track(legacy_option_line_t *plLine, int iStatus) {
  plLine->iLastStatus = iStatus;
  return iStatus;
}

/* An error of the line; with a status, the platform's error stack too. */
static void option_error(int iStatus, const char *pszFormat, ...)
    __attribute__((format(printf, 2, 3)));
static void option_error(int iStatus, const char *pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vformat_msg(pszFormat, vaArgs);
  va_end(vaArgs);
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  else QOR_UPL_store_error(gszMsg);
}

/* The pieces of a values text at MULTI VALUE SEPARATOR STRING; the whole
** text is one piece when the separator is empty. */
static std::vector<std::string> value_pieces(const char *pszValues) {
  std::vector<std::string> vsPieces;
  if (qor_is_empty(gpszMultiValueSeparatorString)) {
    if (*pszValues != '\0') vsPieces.push_back(pszValues);
    return vsPieces;
  }
  int iCount = 0;
  char **ppszPieces = nullptr;
  QOR_split_string(pszValues, gpszMultiValueSeparatorString, &iCount, &ppszPieces);
  for (int i = 0; i < iCount; i++) {
    vsPieces.push_back(ppszPieces[i]);
    MEM_free(ppszPieces[i]);
  }
  MEM_free(ppszPieces);
  return vsPieces;
}

/* ---------- values ---------- */

/* The values of the option revision with their indexes, in list order: 0,
** or the status of a read that failed (recorded, and no value listed). */
static int option_values(tag_t tOptionRev, const char *pszName,
                         std::vector<std::pair<int, std::string>> *pvValues) {
  pvValues->clear();
  int iCount = 0, *piIndexes = nullptr;
  int iStatus = QOR_CALL(BOM_list_option_rev_values(tOptionRev, &iCount, &piIndexes));
  for (int i = 0; iStatus == 0 && i < iCount; i++) {
    char *pszValue = nullptr;
    iStatus = QOR_CALL(BOM_ask_option_rev_value(tOptionRev, piIndexes[i], &pszValue));
    if (iStatus == 0) pvValues->push_back({piIndexes[i], qor_text_or_empty(pszValue)});
    MEM_free(pszValue);
  }
  MEM_free(piIndexes);
  if (iStatus != 0) {
    pvValues->clear();
    option_error(iStatus, "Could not read the values of option '%.*s'!", OPTION_QUOTE_MAX,
                 pszName);
  }
  return iStatus;
}

/* The store back at the line's mark point; a roll back that fails is an
** error of the line. 0, or its status. */
static int roll_back_line(int iMark) {
  logical lChanged = FALSE;
  int iRoll = QOR_CALL(POM_roll_to_markpoint(iMark, &lChanged));
  if (iRoll != 0) option_error(iRoll, "POM_roll_to_markpoint failed!");
  return iRoll;
}

int QOR_UPL_delete_legacy_option_values(tag_t tOptionRev, const char *pszValues) {
  const char *pszColumn = legacy_cell(fld_pos.LVarOptVal);
  const char *pszName = legacy_cell(fld_pos.LVarOptName);
  if (*pszColumn == '\0') return 0;
  QOR_TRACE_ENTER("QOR_UPL_delete_legacy_option_values");
  int iStatus = 0, iRemoved = 0, iAsked = 0;
  /* the indexes to remove, with the value each stands for */
  std::vector<std::pair<int, std::string>> vRemove;
  if (std::strcmp(pszValues, "*") == 0) {
    iStatus = option_values(tOptionRev, pszName, &vRemove);
    iAsked = (int)vRemove.size();
  } else {
    std::vector<std::string> vsPieces = value_pieces(pszColumn);
    iAsked = (int)vsPieces.size();
    for (size_t i = 0; iStatus == 0 && i < vsPieces.size(); i++) {
      int iIndex = -1;
      iStatus = QOR_UPL_variants_value_index(tOptionRev, vsPieces[i].c_str(), pszName, &iIndex);
      /* 0 and up is a value the option holds, -1 none */
      if (iStatus == 0 && iIndex >= 0) vRemove.push_back({iIndex, vsPieces[i]});
    }
  }
  if (iStatus != 0) {
    /* values that cannot be read are not taken for missing ones: none is
    ** removed (the error is recorded) */
    QOR_TRACE_LEAVE("values not read");
    return iStatus;
  }
  for (const auto &pRemove : vRemove) {
    iStatus = QOR_CALL(BOM_remove_option_rev_value(tOptionRev, pRemove.first));
    if (iStatus == 0) iRemoved++;
    else
      option_error(iStatus, "Error remoing value '%.*s' for legacy option '%.*s'!",
                   OPTION_QUOTE_MAX, pRemove.second.c_str(), OPTION_QUOTE_MAX, pszName);
  }
  QOR_UPL_variants_note("L Option '%.*s' - Deleted %d of %d values", OPTION_QUOTE_MAX, pszName,
                        iRemoved, iAsked);
  if (iStatus == 0) {
    iStatus = QOR_CALL(AOM_save(tOptionRev));
    if (iStatus != 0)
      option_error(iStatus, "Error saving value '%.*s' for legacy option '%.*s'!", OPTION_QUOTE_MAX,
                   pszColumn, OPTION_QUOTE_MAX, pszName);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* Adds the values of LVarOptVal (after removing them all for "replace",
** or only removes them for "delete") and saves option and revision. */
static void set_option_values(legacy_option_line_t *plLine) {
  QOR_UPL_legacy_clause_data_t *pcdClause = &plLine->cdConditionData.cdClauseData;
  const char *pszValues = legacy_cell(fld_pos.LVarOptVal);
  plLine->sValAction = QOR_UPL_variants_lower_copy(legacy_cell(fld_pos.LVarOptValAction));
  if (plLine->sValAction == "delete") {
    /* the row shows what the line did: the option it made, or that a
    ** found one had no values named to remove */
    if (plLine->iCreated)
      QOR_UPL_variants_note("L Option '%.*s' created", OPTION_QUOTE_MAX, plLine->pszName);
    else if (*pszValues == '\0')
      QOR_UPL_variants_note("L Option '%.*s' - Deleted 0 of 0 values", OPTION_QUOTE_MAX,
                            plLine->pszName);
    if (QOR_UPL_delete_legacy_option_values(pcdClause->tOptionRev, pszValues) == 0 &&
        !plLine->iCreated && *pszValues != '\0')
      plLine->eChange = QOR_UPL_OPTION_UPDATED;
    return;
  }
  /* replacing is all or nothing: the old values come back (a roll back to
  ** the mark) when a new one cannot be added or saved */
  int iMark = 0, iFailed = 0;
  bool bReplace = plLine->sValAction == "replace";
  if (bReplace) {
    int iMarked = track(plLine, QOR_CALL(POM_place_markpoint(&iMark)));
    if (iMarked != 0) {
      option_error(iMarked, "POM_place_markpoint failed!");
      return;
    }
    if (QOR_UPL_delete_legacy_option_values(pcdClause->tOptionRev, "*") != 0) iFailed++;
  }
  if (*pszValues != '\0') {
    for (const std::string &sPiece : value_pieces(pszValues)) {
      int iIndex = -1;
      int iStatus = track(plLine, QOR_CALL(BOM_add_option_rev_value(pcdClause->tOptionRev, sPiece.c_str(), &iIndex)));
      if (iStatus == BOM_duplicate_variant_value) {
        /* a value the option holds already counts as added */
        EMH_clear_last_error(iStatus);
        track(plLine, 0);
      } else if (iStatus != 0) {
        iFailed++;
        option_error(iStatus, "Error setting value '%.*s' for legacy option '%.*s'!",
                     OPTION_QUOTE_MAX, sPiece.c_str(), OPTION_QUOTE_MAX, plLine->pszName);
      }
    }
    int iStatus = iFailed != 0 && bReplace ? 0 : track(plLine, QOR_CALL(AOM_save(pcdClause->tOptionRev)));
    if (iFailed != 0 && bReplace) {
      /* nothing more to store: the replacement is undone below */
    } else if (iStatus != 0) {
      iFailed++;
      option_error(iStatus, "Error saving value '%.*s' for legacy option '%.*s'!", OPTION_QUOTE_MAX,
                   pszValues, OPTION_QUOTE_MAX, plLine->pszName);
    } else if ((iStatus = track(plLine, QOR_CALL(AOM_save(pcdClause->tOption)))) != 0) {
      iFailed++;
      option_error(iStatus, "AOM_save( tOption ) failed");
    } else {
      logical lRequired = false;
      tag_t tRev = plLine->pidObject->RevTag;
      if (track(plLine, QOR_CALL(POM_save_required(tRev, &lRequired))) == 0 && lRequired)
        track(plLine, QOR_CALL(AOM_save(tRev)));
      if (plLine->iLastStatus != 0) EMH_clear_errors(); /* the revision's save is not recorded */
    }
  }
  if (bReplace && iFailed == 0) {
    QOR_CALL(POM_forget_markpoint(iMark));
  } else if (bReplace) {
    roll_back_line(iMark);
    return;
  }
  QOR_UPL_variants_note(plLine->iCreated ? "L Option '%.*s' created" : "L Option '%.*s' updated",
                        OPTION_QUOTE_MAX, plLine->pszName);
  if (!plLine->iCreated) plLine->eChange = QOR_UPL_OPTION_UPDATED;
}

/* ---------- delete ---------- */

/* Deletes every option of the window and the revision's block, all or
** nothing: the deletes run after a mark point and are rolled back to it
** when one option cannot be deleted, so that no option outlives its
** declaration, default and rules. */
static void delete_all_options(legacy_option_line_t *plLine) {
  int iMark = 0;
  int iMarked = track(plLine, QOR_CALL(POM_place_markpoint(&iMark)));
  if (iMarked != 0) {
    option_error(iMarked, "POM_place_markpoint failed!");
    return;
  }
  tag_t tBlock = NULLTAG;
  int iRead = track(plLine, QOR_CALL(AOM_ask_value_tag(plLine->pidObject->RevTag,
                                                       "variant_expression_block", &tBlock)));
  if (iRead != 0) {
    /* a block that cannot be read is no block: nothing is deleted */
    option_error(iRead,
                 "The variant expression block of '%.*s' could not be read: no option deleted!",
                 OPTION_QUOTE_MAX, plLine->pidObject->ItemID);
    QOR_UPL_variants_note("L Option '*' lookup failed");
    QOR_CALL(POM_forget_markpoint(iMark));
    return;
  }
  int iBlockGone = tBlock != NULLTAG ? track(plLine, QOR_CALL(AOM_delete(tBlock))) : 0;
  if (iBlockGone != 0) {
    /* the options stay with the block that declares them: none is deleted */
    option_error(iBlockGone,
                 "The variant expression block of '%.*s' could not be deleted: no option deleted!",
                 OPTION_QUOTE_MAX, plLine->pidObject->ItemID);
    QOR_UPL_variants_note("L Option '*' delete failed");
    roll_back_line(iMark);
    return;
  }
  int iCount = 0, iDeleted = 0, iRefused = 0;
  tag_t *ptOptions = nullptr, *ptOptionRevs = nullptr;
  int iListed =
      track(plLine,
            QOR_CALL(BOM_window_ask_options(plLine->tBOMWindow, &iCount, &ptOptions, &ptOptionRevs)));
  if (iListed != 0) {
    /* options that cannot be listed are not deleted: the line's error,
    ** and the block deleted before them is put back */
    option_error(iListed, "The legacy options of '%.*s' could not be listed: none deleted!",
                 OPTION_QUOTE_MAX, plLine->pidObject->ItemID);
    QOR_UPL_variants_note("L Option '*' lookup failed");
    roll_back_line(iMark);
    return;
  }
  EMH_clear_errors();
  for (int i = 0; i < iCount; i++) {
    tag_t tOwner = NULLTAG;
    char *pszName = nullptr, *pszDesc = nullptr;
    track(plLine, QOR_CALL(BOM_ask_option_data(ptOptions[i], &tOwner, &pszName, &pszDesc)));
    track(plLine, QOR_CALL(BOM_window_unset_option_value(plLine->tBOMWindow, ptOptions[i])));
    EMH_clear_errors(); /* failures before the deletion are not recorded */
    int iStatus = track(plLine, QOR_CALL(POM_delete_instances(1, &ptOptions[i])));
    if (iStatus == 0) iStatus = track(plLine, QOR_CALL(AOM_save(ptOptions[i])));
    if (iStatus == 0) iDeleted++;
    else {
      iRefused++;
      option_error(iStatus, "L Option '%.*s' delete failed", OPTION_QUOTE_MAX,
                   qor_text_or_empty(pszName));
    }
    MEM_free(pszName);
    MEM_free(pszDesc);
  }
  MEM_free(ptOptions);
  MEM_free(ptOptionRevs);
  if (iRefused == 0) {
    QOR_CALL(POM_forget_markpoint(iMark));
    if (iDeleted > 0 || tBlock != NULLTAG) plLine->eChange = QOR_UPL_OPTION_DELETED;
  } else if (roll_back_line(iMark) == 0) {
    iDeleted = 0;
  }
  QOR_UPL_variants_note("Deleted %d of %d options", iDeleted, iCount);
}

/* Takes the option out of the window and deletes it, with its revision,
** declaration and rules: 0, or the status of the delete or of its save. */
static int delete_one_option(legacy_option_line_t *plLine, tag_t tOption) {
  track(plLine, QOR_CALL(BOM_window_unset_option_value(plLine->tBOMWindow, tOption)));
  track(plLine, QOR_CALL(BOM_save_window(plLine->tBOMWindow)));
  EMH_clear_errors(); /* the first two steps are not the line's business */
  int iStatus = track(plLine, QOR_CALL(POM_delete_instances(1, &tOption)));
  if (iStatus == 0) iStatus = track(plLine, QOR_CALL(AOM_save(tOption)));
  return iStatus;
}

/* Deletes the one option found. */
static void delete_option(legacy_option_line_t *plLine) {
  int iStatus = delete_one_option(plLine, plLine->cdConditionData.cdClauseData.tOption);
  if (iStatus == 0) {
    QOR_UPL_variants_note("L Option '%.*s' deleted", OPTION_QUOTE_MAX, plLine->pszName);
    plLine->eChange = QOR_UPL_OPTION_DELETED;
    return;
  }
  option_error(iStatus, "L Option '%.*s' delete failed", OPTION_QUOTE_MAX, plLine->pszName);
  QOR_UPL_variants_note("L Option '%.*s' delete failed", OPTION_QUOTE_MAX, plLine->pszName);
}

/* ---------- another item's option ---------- */

int QOR_UPL_legacy_ov_find_option(const char *pszOptionText, tag_t *ptItem, tag_t *ptOption,
                                  tag_t *ptOptionRev) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_find_option");
  *ptItem = *ptOption = *ptOptionRev = NULLTAG;
  QOR_UPL_legacy_condition_data_t cdConditionData;
  QOR_UPL_legacy_ov_init(&cdConditionData);
  cdConditionData.pszClause = const_cast<char *>(pszOptionText);
  int iParamCount = 0;
  QOR_UPL_legacy_process_id_option_string(&cdConditionData, &iParamCount);
  std::string sItemID = qor_text_or_empty(cdConditionData.cdClauseData.pszItemID);
  std::string sOptionName = qor_text_or_empty(cdConditionData.cdClauseData.pszOptionName);
  QOR_UPL_legacy_ov_release(&cdConditionData);
  if (sItemID.empty() || sOptionName.empty()) {
    QOR_UPL_variants_note(sItemID.empty() ? "L Option Item ID is blank" : "L Option name is blank");
    QOR_TRACE_LEAVE("blank");
    return -1;
  }
  int iStatus = QOR_PSRCH_find_item(sItemID.c_str(), ptItem);
  if (iStatus != 0 || *ptItem == NULLTAG) {
    if (iStatus != 0) option_error(iStatus, "QOR_PSRCH_find_item failed!");
    QOR_UPL_variants_note("L Option item '%.*s' not found", OPTION_QUOTE_MAX, sItemID.c_str());
    QOR_TRACE_LEAVE("no item");
    return iStatus != 0 ? iStatus : -1;
  }
  /* a window of its own, closed whatever the lookup gave */
  tag_t tWindow = NULLTAG, tTopLine = NULLTAG;
  iStatus = QOR_CALL(BOM_create_window(&tWindow));
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_set_window_top_line(tWindow, *ptItem, NULLTAG, NULLTAG, &tTopLine));
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_window_find_option(tWindow, *ptItem, sOptionName.c_str(), ptOption, ptOptionRev));
  if (tWindow != NULLTAG) QOR_CALL(BOM_close_window(tWindow));
  if (iStatus != 0) {
    option_error(iStatus, "Error finding option on another item!");
    QOR_UPL_variants_note("L Option '%.*s' on item '%.*s' not found", OPTION_QUOTE_MAX,
                          sOptionName.c_str(), OPTION_QUOTE_MAX, sItemID.c_str());
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- the line ---------- */

static bool refuse_cells_not_held(legacy_option_line_t *plLine, bool bOwnOption);

/* Finds the line's option; false when the line ends here. */
static bool find_line_option(legacy_option_line_t *plLine, bool *pbGoToAction) {
  QOR_UPL_legacy_clause_data_t *pcdClause = &plLine->cdConditionData.cdClauseData;
  const char *pszName = plLine->pszName;
  *pbGoToAction = false;
  if (pszName[0] == '[') {
    tag_t tItem = NULLTAG, tOption = NULLTAG, tOptionRev = NULLTAG;
    track(plLine, QOR_UPL_legacy_ov_find_option(pszName, &tItem, &tOption, &tOptionRev));
    if (tOption == NULLTAG) {
      QOR_UPL_variants_note(
          giCreateLegacyVariantOption
              ? "L Option '%.*s' not found. Create not allowed for [ID]OpName format!"
              : "L Option '%.*s' not found.",
          OPTION_QUOTE_MAX, pszName);
      return false;
    }
    QOR_UPL_variants_note("L Option '%.*s' found.", OPTION_QUOTE_MAX, pszName);
    pcdClause->tOption = tOption;
    pcdClause->tOptionRev = tOptionRev;
    /* without updates the rules are not written for it */
    return giUpdateLegacyVariantOption || !refuse_cells_not_held(plLine, false);
  }
  tag_t tOption = NULLTAG, tOptionRev = NULLTAG;
  int iStatus =
      track(plLine, QOR_CALL(BOM_window_find_option(plLine->tBOMWindow, plLine->pidObject->ItemTag, pszName, &tOption,
                                              &tOptionRev)));
  /* not found (46037): the tags decide; a search that failed is an error
  ** of the line and nothing is made in its place */
  if (iStatus == BOM_variant_cant_find) {
    EMH_clear_last_error(iStatus);
    track(plLine, 0);
  } else if (iStatus != 0) {
    option_error(iStatus, "Error finding legacy option '%.*s'!", OPTION_QUOTE_MAX, pszName);
    QOR_UPL_variants_note("L Option '%.*s' lookup failed", OPTION_QUOTE_MAX, pszName);
    return false;
  }
  if (tOption == NULLTAG && !giCreateLegacyVariantOption) {
    QOR_UPL_variants_note("L Option '%.*s' not found", OPTION_QUOTE_MAX, pszName);
    return false;
  }
  if (tOption != NULLTAG && !giUpdateLegacyVariantOption) {
    QOR_UPL_variants_note("L Option '%.*s' found. Update Options is off.", OPTION_QUOTE_MAX,
                          pszName);
    pcdClause->tOption = tOption;
    pcdClause->tOptionRev = tOptionRev;
    refuse_cells_not_held(plLine, true);
    return false;
  }
  pcdClause->tOption = tOption;
  pcdClause->tOptionRev = tOptionRev;
  *pbGoToAction = true;
  return true;
}

/* A new option of a line that then failed is deleted again, so that the
** line fed back makes it whole instead of finding it without the values or
** rules the line gave it. The line's status stays that of its failure. */
static void remove_new_option(legacy_option_line_t *plLine) {
  QOR_UPL_legacy_clause_data_t *pcdClause = &plLine->cdConditionData.cdClauseData;
  const int iFailure = plLine->iLastStatus;
  int iStatus = delete_one_option(plLine, plLine->tNewOption);
  if (iFailure != 0) plLine->iLastStatus = iFailure;
  if (iStatus != 0) {
    option_error(iStatus, "The new legacy option '%.*s' could not be removed again!",
                 OPTION_QUOTE_MAX, plLine->pszName);
    return;
  }
  QOR_UPL_variants_note("L Option '%.*s' removed", OPTION_QUOTE_MAX, plLine->pszName);
  pcdClause->tOption = pcdClause->tOptionRev = plLine->tNewOption = NULLTAG;
  if (plLine->tNewBlock == NULLTAG) return;
  iStatus = QOR_CALL(AOM_delete(plLine->tNewBlock));
  if (iStatus != 0)
    option_error(iStatus, "The new variant expression block of '%.*s' could not be removed again!",
                 OPTION_QUOTE_MAX, plLine->pidObject->ItemID);
  else pcdClause->tVarExprBlock = NULLTAG;
  plLine->tNewBlock = NULLTAG;
}

/* The declaration a new option put into the block, while the block or the
** declaration is not saved: the block drops the pending change and a new
** declaration is dropped, so that nothing of the option stays behind it. */
static void drop_unsaved_declaration(tag_t tVarExpr, tag_t tVarExprBlock) {
  if (tVarExprBlock != NULLTAG && QOR_CALL(AOM_refresh(tVarExprBlock, false)) != 0)
    EMH_clear_errors();
  int iState = 0;
  if (tVarExpr != NULLTAG && QOR_CALL(POM_ask_instance_state(tVarExpr, &iState)) == 0 &&
      iState == POM_inst_is_new && QOR_CALL(AOM_delete(tVarExpr)) != 0)
    EMH_clear_errors();
}

/* Creates the line's option; false when the line ends here. */
static bool create_option(legacy_option_line_t *plLine) {
  QOR_UPL_legacy_clause_data_t *pcdClause = &plLine->cdConditionData.cdClauseData;
  tag_t tVarExpr = NULLTAG, tVarExprBlock = NULLTAG, tBlockBefore = NULLTAG;
  /* a block that cannot be read is not taken for none: it is never removed */
  int iRead = QOR_CALL(AOM_ask_value_tag(plLine->pidObject->RevTag, "variant_expression_block",
                                         &tBlockBefore));
  if (iRead != 0) EMH_clear_errors();
  int iStatus = track(plLine, QOR_CALL(BOM_new_option(plLine->pidObject->RevTag, plLine->pszName,
                                                      legacy_cell(fld_pos.LVarOptDesc), 1, &pcdClause->tOption,
                                                      &pcdClause->tOptionRev, &tVarExpr, &tVarExprBlock)));
  if (iStatus != 0) {
    option_error(iStatus, "Create new legacy option '%.*s' failed!", OPTION_QUOTE_MAX,
                 plLine->pszName);
    return false;
  }
  plLine->tNewOption = pcdClause->tOption;
  plLine->tNewBlock = iRead == 0 && tBlockBefore == NULLTAG ? tVarExprBlock : NULLTAG;
  iStatus = track(plLine, QOR_CALL(AOM_save(tVarExpr)));
  if (iStatus == 0) iStatus = track(plLine, QOR_CALL(AOM_save(tVarExprBlock)));
  if (iStatus != 0) {
    option_error(iStatus, "Error saving VE block for new legacy option '%.*s'!", OPTION_QUOTE_MAX,
                 plLine->pszName);
    drop_unsaved_declaration(tVarExpr, tVarExprBlock);
    remove_new_option(plLine);
    return false;
  }
  pcdClause->tVarExpr = tVarExpr;
  pcdClause->tVarExprBlock = tVarExprBlock;
  plLine->iCreated = 1;
  return true;
}

/* Writes the option's rules when allowed, with their note. */
static void set_option_rules(legacy_option_line_t *plLine) {
  if (!giUpdateLegacyVariantOption && !plLine->iCreated) return;
  int iResult = QOR_UPL_legacy_ov_set_default_and_derived_val(&plLine->cdConditionData);
  plLine->iLastStatus = iResult == -1 ? plLine->iLastStatus : iResult;
  if (iResult == 0) QOR_UPL_variants_note("L Option default/rules set");
  else if (iResult != -1) QOR_UPL_variants_note("Error setting L Option default/rules");
  if (iResult == 0 && !plLine->iCreated) plLine->eChange = QOR_UPL_OPTION_UPDATED;
}

/* An option that exists keeps its description: a line that updates it
** and gives another one asks for what the store does not take, so it is
** refused before anything of it is done, naming the column. An empty cell,
** or the description the option holds, asks for nothing. True when
** refused. */
static bool refuse_other_description(legacy_option_line_t *plLine) {
  const char *pszDesc = legacy_cell(fld_pos.LVarOptDesc);
  tag_t tOption = plLine->cdConditionData.cdClauseData.tOption;
  if (pszDesc[0] == '\0' || QOR_UPL_holds_text_as(AOM_ask_value_string, tOption, "description",
                                                   pszDesc))
    return false;
  option_error(0, "The legacy option '%.*s' keeps its description: the value of %s is ignored!",
               OPTION_QUOTE_MAX, plLine->pszName, gaszFieldNames[fld_pos.LVarOptDesc]);
  QOR_UPL_variants_note("L Option '%.*s' keeps its description", OPTION_QUOTE_MAX,
                        plLine->pszName);
  track(plLine, -1);
  return true;
}

/* The work of the line after the record is set up. */
static void legacy_option_line(legacy_option_line_t *plLine) {
  const char *pszName = plLine->pszName;
  const bool bDelete = plLine->sAction == "delete";
  if (std::strcmp(pszName, "*") == 0) {
    if (!giUpdateLegacyVariantOption)
      QOR_UPL_variants_note("L Option '%s' ignored (update off)", pszName);
    else if (!bDelete) QOR_UPL_variants_note("L Option '%s' ignored (not delete action)", pszName);
    else delete_all_options(plLine);
    plLine->iLastStatus = bDelete && giUpdateLegacyVariantOption ? plLine->iLastStatus : 0;
    return;
  }
  bool bAction = false;
  if (!find_line_option(plLine, &bAction)) return;
  QOR_UPL_legacy_clause_data_t *pcdClause = &plLine->cdConditionData.cdClauseData;
  if (bAction && bDelete) {
    if (pcdClause->tOption == NULLTAG)
      QOR_UPL_variants_note("L Option '%.*s' not found", OPTION_QUOTE_MAX, pszName);
    else delete_option(plLine);
    return;
  }
  if (bAction && pcdClause->tOption != NULLTAG && refuse_other_description(plLine)) return;
  if (bAction && pcdClause->tOption == NULLTAG && !create_option(plLine)) return;
  const int iErrorsBefore = giErrorCount;
  /* another item's option keeps its values: only its rules may change */
  if (bAction) set_option_values(plLine);
  set_option_rules(plLine);
  if (plLine->iCreated && giErrorCount != iErrorsBefore) remove_new_option(plLine);
}

int QOR_UPL_bom_set_legacy_variant_option(QOR_UPL_item_data_t *pidObject, tag_t tBOMWindow) {
  QOR_TRACE_ENTER("QOR_UPL_bom_set_legacy_variant_option");
  legacy_option_line_t lLine;
  QOR_UPL_legacy_ov_init(&lLine.cdConditionData);
  lLine.pidObject = pidObject;
  lLine.tBOMWindow = tBOMWindow;
  lLine.pszName = legacy_cell(fld_pos.LVarOptName);
  lLine.sAction = QOR_UPL_variants_lower_copy(legacy_cell(fld_pos.LVarOptAction));
  lLine.iCreated = 0;
  lLine.eChange = QOR_UPL_OPTION_UNCHANGED;
  lLine.tNewOption = NULLTAG;
  lLine.tNewBlock = NULLTAG;
  lLine.iLastStatus = 0;
  QOR_UPL_legacy_condition_data_t *pcdConditionData = &lLine.cdConditionData;
  pcdConditionData->tGlobalWindow = tBOMWindow;
  pcdConditionData->pidParent = pidObject;
  pcdConditionData->cdClauseData.tItem = pidObject->ItemTag;
  pcdConditionData->cdClauseData.tRev = pidObject->RevTag;
  legacy_option_line(&lLine);
  /* a new option removed again by the step itself is no change kept */
  sLineOption.sName = lLine.pszName;
  sLineOption.eChange = lLine.iCreated && lLine.tNewOption != NULLTAG ? QOR_UPL_OPTION_CREATED
                                                                       : lLine.eChange;
  QOR_UPL_legacy_ov_release(pcdConditionData);
  QOR_TRACE("Result = [%d]\n", lLine.iLastStatus);
  QOR_TRACE_LEAVE();
  return lLine.iLastStatus;
}

void QOR_UPL_legacy_ov_forget_line_option(void) {
  sLineOption.sName.clear();
  sLineOption.eChange = QOR_UPL_OPTION_UNCHANGED;
}

void QOR_UPL_legacy_ov_line_option_rolled_back(void) {
  QOR_UPL_variants_note_undone("L", sLineOption.sName.c_str(), sLineOption.eChange);
  QOR_UPL_legacy_ov_forget_line_option();
}

/* ---------- rules ---------- */

/* The work of the rules of one option line. */
typedef struct option_rules_s {
  QOR_UPL_legacy_condition_data_t *pcdConditionData;
  tag_t tOption;
  tag_t tOptionRev;
  tag_t tRev;
  tag_t tBlock;
  std::string sOptionName;
  std::vector<tag_t> vReplaced; /* old rules taken out, deleted once the block is saved */
  int iUndoStatus; /* a failed replacement that could not be undone: the block is not saved */
  bool bReportMissing = false; /* a value the option lacks is an error of the line */
  bool bValueMissing = false;  /* the last rule made stopped at its value */
  tag_t tCondVE = NULLTAG;     /* the condition of the last rule made; NULLTAG: none */
} option_rules_t;

/* The text of an expression: 0, or the status of a read that failed. */
static int expression_text(tag_t tExpr, std::string *psText) {
  char *pszText = nullptr;
  int iStatus = QOR_CALL(BOM_variant_expression_as_text(tExpr, &pszText));
  *psText = iStatus == 0 ? qor_text_or_empty(pszText) : "";
  MEM_free(pszText);
  return iStatus;
}

/* How an old rule of a kind is known from the new rule's text: by the
** text before the separator (the option and value a rule sets), or by the
** text after it (the condition an error stands on), compared whole. */
typedef struct {
  const char *pszPrefix;
  const char *pszSeparator;
  bool bHeadCompared;
  bool bDeleted; /* an old rule is also deleted */
} rule_kind_t;

static const rule_kind_t srkDefault = {"DEFAULT ", " TO ", true, true};
static const rule_kind_t srkSetIf = {"SET ", " IF ", true, false};
static const rule_kind_t srkErrorIf = {"ERROR ", " IF ", false, false};

/* True when the old rule's text stands for the same rule as the new one's. */
static bool same_rule(const rule_kind_t &rkKind, const std::string &sOld, const std::string &sNew) {
  if (sOld.compare(0, std::strlen(rkKind.pszPrefix), rkKind.pszPrefix) != 0) return false;
  size_t iNewAt =
      rkKind.bHeadCompared ? sNew.find(rkKind.pszSeparator) : sNew.rfind(rkKind.pszSeparator);
  if (iNewAt == std::string::npos) return false;
  if (rkKind.bHeadCompared) {
    size_t iEnd = iNewAt + std::strlen(rkKind.pszSeparator);
    return sOld.compare(0, iEnd, sNew, 0, iEnd) == 0;
  }
  std::string sCondition = sNew.substr(iNewAt);
  return sOld.size() >= sCondition.size() &&
         sOld.compare(sOld.size() - sCondition.size(), sCondition.size(), sCondition) == 0;
}

/* The block's expressions, and those of them that stand for the same
** rule as the new expression: 0, or the status of a read that failed (the
** block or a text), for which no rule is taken for another. */
static int rules_replaced(option_rules_t *porRules, const rule_kind_t &rkKind, tag_t tNewExpr,
                          std::vector<tag_t> *pvAll, std::vector<tag_t> *pvOld) {
  std::string sNew, sOld;
  int iStatus = expression_text(tNewExpr, &sNew);
  int iCount = 0;
  tag_t *ptExprs = nullptr;
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_ask_variant_e_block(porRules->tBlock, &iCount, &ptExprs));
  for (int i = 0; iStatus == 0 && i < iCount; i++) {
    pvAll->push_back(ptExprs[i]);
    iStatus = expression_text(ptExprs[i], &sOld);
    if (iStatus == 0 && same_rule(rkKind, sOld, sNew)) pvOld->push_back(ptExprs[i]);
  }
  MEM_free(ptExprs);
  return iStatus;
}

/* Puts the new rule into the block in place of the old rules it stands
** for, whole or not at all: after any failure (recorded) the block holds
** what it held before, so that it never keeps an old rule beside its new
** one, nor neither. The old rules are deleted once the block is saved.
** 0, or the status of the failed step. */
static int replace_rule(option_rules_t *porRules, const rule_kind_t &rkKind, tag_t tNewExpr) {
  std::vector<tag_t> vAll, vOld;
  int iStatus = 0;
  if (giOAndVCheckForRule) iStatus = rules_replaced(porRules, rkKind, tNewExpr, &vAll, &vOld);
  size_t iRemoved = 0;
  for (; iStatus == 0 && iRemoved < vOld.size(); iRemoved++)
    iStatus = QOR_CALL(BOM_variant_e_block_remove(porRules->tBlock, vOld[iRemoved]));
  bool bAdded = false;
  if (iStatus == 0) {
    iStatus = QOR_CALL(BOM_variant_e_block_add(porRules->tBlock, tNewExpr));
    bAdded = iStatus == 0;
  }
  if (iStatus == 0) iStatus = QOR_CALL(AOM_save(tNewExpr));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_refresh(tNewExpr, false));
  if (iStatus == 0) {
    if (rkKind.bDeleted)
      porRules->vReplaced.insert(porRules->vReplaced.end(), vOld.begin(), vOld.end());
    return 0;
  }
  option_error(iStatus, "The rules of option '%.*s' could not be replaced!", OPTION_QUOTE_MAX,
               porRules->sOptionName.c_str());
  /* the block as it was: the old rules taken out go back, the new one out */
  int iBack = 0;
  if (iRemoved > 0 || bAdded) {
    iBack = giOAndVCheckForRule
                ? QOR_CALL(BOM_set_variant_e_block(porRules->tBlock, (int)vAll.size(), vAll.data()))
                : QOR_CALL(BOM_variant_e_block_remove(porRules->tBlock, tNewExpr));
  }
  if (iBack != 0) {
    option_error(iBack, "The rules of option '%.*s' could not be put back!", OPTION_QUOTE_MAX,
                 porRules->sOptionName.c_str());
    porRules->iUndoStatus = iBack;
  }
  return iStatus;
}

/* The index of a value of the option, -1 when it holds none: 0, or the
** status of a read of the values that failed (recorded). */
static int value_index(option_rules_t *porRules, const char *pszValue, int *piIndex) {
  return QOR_UPL_variants_value_index(porRules->tOptionRev, pszValue,
                                      porRules->sOptionName.c_str(), piIndex);
}

/* Parses a condition cell into a condition expression, on a fresh clause
** list; 0 and the expression, or non-zero (the parser has recorded why). */
static int condition_of(option_rules_t *porRules, const char *pszCondition, tag_t *ptCondVE) {
  *ptCondVE = NULLTAG;
  QOR_UPL_legacy_condition_data_t *pcdConditionData = porRules->pcdConditionData;
  QOR_UPL_item_data_t *pidParent = pcdConditionData->pidParent;
  tag_t tWindow = pcdConditionData->tGlobalWindow;
  QOR_UPL_legacy_ov_release(pcdConditionData);
  pcdConditionData->pidParent = pidParent;
  pcdConditionData->tGlobalWindow = tWindow;
  pcdConditionData->pszCondition = const_cast<char *>(pszCondition);
  int iStatus = QOR_UPL_legacy_ov_process_condition(pcdConditionData);
  if (iStatus == 0 && pcdConditionData->iErrorCount != 0) iStatus = -1;
  if (iStatus == 0) iStatus = QOR_UPL_legacy_ov_toggle_brackets(pcdConditionData);
  if (iStatus == 0)
    iStatus =
        QOR_CALL(BOM_variant_join_clause_list(pcdConditionData->cdClauseData.tClause, ptCondVE));
  return iStatus;
}

/* The half-filled pairs of rule cells and their errors. */
typedef struct {
  int *piFilled;
  int *piMissing;
  const char *pszError;
} rule_pair_t;

static const rule_pair_t srpHalfPairs[] = {
    {&fld_pos.LVarOptSetIfVal, &fld_pos.LVarOptSetIfCond,
     "LVarOptSetIfVal field ignored.  Please supply a LVarOptSetIfCond field too!"},
    {&fld_pos.LVarOptSetIfCond, &fld_pos.LVarOptSetIfVal,
     "LVarOptSetIfCond field ignored.  Please supply a LVarOptSetIfVal field too!"},
    {&fld_pos.LVarOptErrorIfMsg, &fld_pos.LVarOptErrorIfCond,
     "LVarOptErrorIfMsg field ignored.  Please supply a LVarOptErrorIfCond field too!"},
    {&fld_pos.LVarOptErrorIfCond, &fld_pos.LVarOptErrorIfMsg,
     "LVarOptErrorIfCond field ignored.  Please supply a LVarOptErrorIfMsg field too!"},
};

static bool cell_filled(int iPosition) { return *legacy_cell(iPosition) != '\0'; }

/* The index of the rule's value in the option: 0, or the status of a
** read that failed (recorded) or -1 for a value the option lacks (an
** error of the line where the rule step reports it). */
static int rule_value_index(option_rules_t *porRules, int iPosition, const char *pszKind,
                            int *piIndex) {
  const char *pszValue = legacy_cell(iPosition);
  int iStatus = value_index(porRules, pszValue, piIndex);
  if (iStatus == 0 && *piIndex < 0) {
    if (porRules->bReportMissing)
      option_error(0, "%s '%.*s' not found for option '%.*s'", pszKind, OPTION_QUOTE_MAX, pszValue,
                   OPTION_QUOTE_MAX, porRules->sOptionName.c_str());
    iStatus = -1;
  }
  porRules->bValueMissing = iStatus != 0;
  return iStatus;
}

/* Makes the expression of one rule of the line, as the rule step writes it
** and the check of a found option compares it: 0, or the status of the
** step that failed. */
typedef int (*make_rule_fn_t)(option_rules_t *porRules, tag_t *ptExpr);

static int make_default_rule(option_rules_t *porRules, tag_t *ptExpr) {
  int iIndex = -1;
  int iStatus = rule_value_index(porRules, fld_pos.LVarOptDefVal, "Default value", &iIndex);
  if (iStatus == 0) iStatus = QOR_CALL(BOM_variant_expr_default(porRules->tOption, iIndex, ptExpr));
  return iStatus;
}

static int make_set_if_rule(option_rules_t *porRules, tag_t *ptExpr) {
  int iIndex = -1;
  tag_t tAssign = NULLTAG;
  int iStatus = rule_value_index(porRules, fld_pos.LVarOptSetIfVal, "Set If value", &iIndex);
  if (iStatus == 0)
    iStatus = condition_of(porRules, legacy_cell(fld_pos.LVarOptSetIfCond), &porRules->tCondVE);
  if (iStatus == 0)
    iStatus = QOR_CALL(
        BOM_variant_expr_set_if(porRules->tCondVE, porRules->tOption, iIndex, ptExpr, &tAssign));
  return iStatus;
}

static int make_error_if_rule(option_rules_t *porRules, tag_t *ptExpr) {
  int iStatus = condition_of(porRules, legacy_cell(fld_pos.LVarOptErrorIfCond), &porRules->tCondVE);
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_variant_expr_error_if(porRules->tCondVE,
                                                 legacy_cell(fld_pos.LVarOptErrorIfMsg), ptExpr));
  return iStatus;
}

/* The rule cells of a line, each rule with the cells that make it, how an
** old rule it replaces is known, and the error of a rule not set. */
typedef struct held_rule_s {
  int *piFirst;
  int *piSecond; /* null for a rule of one cell */
  make_rule_fn_t pfnMake;
  const rule_kind_t *prkKind;
  const char *pszError;
} held_rule_t;

static const held_rule_t sahrRules[] = {
    {&fld_pos.LVarOptDefVal, nullptr, make_default_rule, &srkDefault,
     "Error setting Default value!"},
    {&fld_pos.LVarOptSetIfVal, &fld_pos.LVarOptSetIfCond, make_set_if_rule, &srkSetIf,
     "Error setting Set If condition!"},
    {&fld_pos.LVarOptErrorIfMsg, &fld_pos.LVarOptErrorIfCond, make_error_if_rule, &srkErrorIf,
     "Error setting Error If condition!"},
};

/* Whether the line fills every cell of the rule. */
static bool rule_cells_filled(const held_rule_t &hrRule) {
  return cell_filled(*hrRule.piFirst) &&
         (hrRule.piSecond == nullptr || cell_filled(*hrRule.piSecond));
}

/* Makes one rule of the line, its condition stored, and puts it into the
** block in place of the old rule it stands for; a failure is an error of
** the line (a value the option lacks has its own). */
static void set_rule(option_rules_t *porRules, const held_rule_t &hrRule) {
  tag_t tExpr = NULLTAG;
  porRules->tCondVE = NULLTAG;
  porRules->bValueMissing = false;
  int iStatus = hrRule.pfnMake(porRules, &tExpr);
  if (porRules->bValueMissing) return;
  if (iStatus == 0 && porRules->tCondVE != NULLTAG) iStatus = QOR_CALL(AOM_save(porRules->tCondVE));
  if (iStatus == 0) iStatus = replace_rule(porRules, *hrRule.prkKind, tExpr);
  if (iStatus != 0) option_error(0, "%s", hrRule.pszError);
}

/* The revision's block: the one the option line got, the revision's, or a
** new one attached to the revision. 0, or the failing status (recorded). */
static int rules_block(option_rules_t *porRules) {
  porRules->tBlock = porRules->pcdConditionData->cdClauseData.tVarExprBlock;
  if (porRules->tBlock != NULLTAG) return 0;
  int iRead =
      QOR_CALL(AOM_ask_value_tag(porRules->tRev, "variant_expression_block", &porRules->tBlock));
  if (iRead != 0) {
    /* a block that cannot be read is no missing one: no second block
    ** takes its place */
    QOR_UPL_store_itk_errors(iRead, "Could not read the variant expression block of the rev!",
                             __FILE__, __LINE__);
    return iRead;
  }
  if (porRules->tBlock != NULLTAG) return 0;
  /* a block that is not stored is never set on the revision */
  int iStatus = QOR_CALL(BOM_new_variant_e_block(&porRules->tBlock));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_save(porRules->tBlock));
  if (iStatus == 0)
    iStatus = QOR_CALL(POM_refresh_instances(1, &porRules->tRev, stRevClassID, POM_modify_lock));
  if (iStatus == 0)
    iStatus = QOR_CALL(POM_set_attr_tag(1, &porRules->tRev, stBlockAttrID, porRules->tBlock));
  if (iStatus == 0) iStatus = QOR_CALL(POM_save_instances(1, &porRules->tRev, false));
  if (iStatus == 0)
    iStatus = QOR_CALL(POM_refresh_instances(1, &porRules->tRev, stRevClassID, POM_no_lock));
  if (iStatus != 0) {
    /* nothing half set stays on the revision, and the block made for it
    ** goes again */
    QOR_UPL_store_itk_errors(iStatus, "Failed to attach new variant expression block on rev!",
                             __FILE__, __LINE__);
    QOR_CALL(POM_refresh_instances(1, &porRules->tRev, stRevClassID, POM_no_lock));
    if (porRules->tBlock != NULLTAG) QOR_CALL(AOM_delete(porRules->tBlock));
    EMH_clear_errors();
    porRules->tBlock = NULLTAG;
  }
  return iStatus;
}

int QOR_UPL_legacy_ov_set_default_and_derived_val(
    QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_set_default_and_derived_val");
  if (stBlockAttrID == NULLTAG) {
    if (QOR_CALL(POM_class_id_of_class("ItemRevision", &stRevClassID)) != 0) EMH_clear_errors();
    int iStatus =
        QOR_CALL(POM_attr_id_of_attr("variant_expression_block", "ItemRevision", &stBlockAttrID));
    if (iStatus != 0) {
      stBlockAttrID = NULLTAG;
      QOR_UPL_store_itk_errors(
          iStatus, "Could not get ID for attr 'variant_expression_block' in class 'ItemRevision'!!",
          __FILE__, __LINE__);
      QOR_TRACE_LEAVE("no attribute");
      return iStatus;
    }
  }
  const int aiRuleCells[] = {fld_pos.LVarOptDefVal, fld_pos.LVarOptSetIfVal,
                             fld_pos.LVarOptSetIfCond, fld_pos.LVarOptErrorIfMsg,
                             fld_pos.LVarOptErrorIfCond};
  bool bAny = false;
  for (int iPosition : aiRuleCells) bAny = bAny || cell_filled(iPosition);
  if (!bAny) {
    QOR_TRACE_LEAVE("no rules");
    return -1;
  }
  /* the line's rules are kept whole or not at all: after any error of
  ** theirs the store goes back to this mark, so that the line fed back
  ** writes each rule once instead of beside the copy a failed run left */
  int iMark = 0;
  if (int iMarked = QOR_CALL(POM_place_markpoint(&iMark))) {
    option_error(iMarked, "POM_place_markpoint failed!");
    QOR_TRACE_LEAVE("no mark");
    return iMarked;
  }
  const int iErrorsBefore = giErrorCount;
  for (const rule_pair_t &rpPair : srpHalfPairs)
    if (cell_filled(*rpPair.piFilled) && !cell_filled(*rpPair.piMissing))
      option_error(0, "%s", rpPair.pszError);

  /* what the rules need, read before any condition reuses the record */
  option_rules_t orRules;
  orRules.pcdConditionData = pcdConditionData;
  orRules.tOption = pcdConditionData->cdClauseData.tOption;
  orRules.tOptionRev = pcdConditionData->cdClauseData.tOptionRev;
  orRules.tRev = pcdConditionData->cdClauseData.tRev;
  orRules.sOptionName = legacy_cell(fld_pos.LVarOptName);
  orRules.iUndoStatus = 0;
  orRules.bReportMissing = true;
  int iStatus = rules_block(&orRules);
  if (iStatus == 0) {
    for (const held_rule_t &hrRule : sahrRules)
      if (rule_cells_filled(hrRule)) set_rule(&orRules, hrRule);
    iStatus = orRules.iUndoStatus;
    if (iStatus == 0 && giErrorCount != iErrorsBefore) iStatus = RULES_NOT_KEPT;
  }
  if (iStatus == 0) {
    iStatus = QOR_CALL(AOM_save(orRules.tBlock));
    if (iStatus == 0) iStatus = QOR_CALL(AOM_refresh(orRules.tBlock, false));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "Saving the variant expression block failed!", __FILE__,
                               __LINE__);
  }
  if (iStatus != 0) {
    /* what the line changed in the block is dropped, not saved half done */
    if (orRules.tBlock != NULLTAG && QOR_CALL(AOM_refresh(orRules.tBlock, false)) != 0)
      EMH_clear_errors();
    roll_back_line(iMark);
    QOR_TRACE_LEAVE("rules not kept");
    return iStatus;
  }
  QOR_CALL(POM_forget_markpoint(iMark));
  for (tag_t tOld : orRules.vReplaced) {
    int iDeleted = QOR_CALL(AOM_delete(tOld));
    if (iDeleted != 0)
      QOR_UPL_store_itk_errors(iDeleted, "Deleting the replaced variant rule failed!", __FILE__,
                               __LINE__);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- a found option left as it is ---------- */

/* Whether the option's values are already what the line's value cells
** ask: every value to add held (and, to replace, no other), no value to
** delete held. False as well when the values cannot be read (recorded). */
static bool option_holds_values(const legacy_option_line_t *plLine, const std::string &sValAction) {
  const char *pszValues = legacy_cell(fld_pos.LVarOptVal);
  if (*pszValues == '\0') return true; /* nothing is added or removed */
  const QOR_UPL_legacy_clause_data_t *pcdClause = &plLine->cdConditionData.cdClauseData;
  std::vector<std::pair<int, std::string>> vHeld;
  if (option_values(pcdClause->tOptionRev, plLine->pszName, &vHeld) != 0) return false;
  std::set<std::string> ssHeld;
  for (const auto &pValue : vHeld) ssHeld.insert(pValue.second);
  std::vector<std::string> vsPieces = value_pieces(pszValues);
  if (sValAction == "delete") {
    if (std::strcmp(pszValues, "*") == 0) return ssHeld.empty();
    for (const std::string &sPiece : vsPieces)
      if (ssHeld.count(sPiece) != 0) return false;
    return true;
  }
  std::set<std::string> ssPieces(vsPieces.begin(), vsPieces.end());
  for (const std::string &sPiece : ssPieces)
    if (ssHeld.count(sPiece) == 0) return false;
  return sValAction != "replace" || ssPieces.size() == ssHeld.size();
}

/* The columns of the line that ask a change of the option itself (a
** delete, another description, values it lacks or holds against the
** line's values action). */
static void add_option_cells_not_held(legacy_option_line_t *plLine, std::vector<int> *pvPositions) {
  if (plLine->sAction == "delete") {
    /* a deleted option takes none of the other cells */
    pvPositions->push_back(fld_pos.LVarOptAction);
    return;
  }
  const char *pszDesc = legacy_cell(fld_pos.LVarOptDesc);
  if (pszDesc[0] != '\0' &&
      !QOR_UPL_holds_text_as(AOM_ask_value_string, plLine->cdConditionData.cdClauseData.tOption,
                             "description", pszDesc))
    pvPositions->push_back(fld_pos.LVarOptDesc);
  std::string sValAction = QOR_UPL_variants_lower_copy(legacy_cell(fld_pos.LVarOptValAction));
  if (!option_holds_values(plLine, sValAction)) {
    pvPositions->push_back(fld_pos.LVarOptVal);
    if (sValAction == "delete" || sValAction == "replace")
      pvPositions->push_back(fld_pos.LVarOptValAction);
  }
}

/* The rule cells whose rule the revision's block does not hold as the
** rule step would write it: each rule is made as that step makes it and
** its text looked up among the block's rules; the store then goes back to
** the mark placed before, so that nothing of the check stays. A half
** filled pair makes no rule and is held by nothing. */
static void add_rule_cells_not_held(legacy_option_line_t *plLine, std::vector<int> *pvPositions) {
  std::vector<const held_rule_t *> vpFilled;
  for (const held_rule_t &hrRule : sahrRules) {
    bool bFirst = cell_filled(*hrRule.piFirst);
    bool bSecond = hrRule.piSecond != nullptr && cell_filled(*hrRule.piSecond);
    if (hrRule.piSecond == nullptr ? bFirst : bFirst && bSecond) vpFilled.push_back(&hrRule);
    else if (bFirst) pvPositions->push_back(*hrRule.piFirst);
    else if (bSecond) pvPositions->push_back(*hrRule.piSecond);
  }
  if (vpFilled.empty()) return;
  option_rules_t orRules;
  orRules.pcdConditionData = &plLine->cdConditionData;
  orRules.tOption = plLine->cdConditionData.cdClauseData.tOption;
  orRules.tOptionRev = plLine->cdConditionData.cdClauseData.tOptionRev;
  orRules.tRev = plLine->cdConditionData.cdClauseData.tRev;
  orRules.tBlock = NULLTAG;
  orRules.sOptionName = plLine->pszName;
  orRules.iUndoStatus = 0;
  std::set<std::string> ssRules;
  int iMark = 0;
  int iStatus = QOR_CALL(POM_place_markpoint(&iMark));
  if (iStatus != 0) option_error(iStatus, "POM_place_markpoint failed!");
  if (iStatus == 0)
    iStatus = QOR_CALL(AOM_ask_value_tag(orRules.tRev, "variant_expression_block", &orRules.tBlock));
  int iCount = 0;
  tag_t *ptExprs = nullptr;
  if (iStatus == 0 && orRules.tBlock != NULLTAG)
    iStatus = QOR_CALL(BOM_ask_variant_e_block(orRules.tBlock, &iCount, &ptExprs));
  for (int i = 0; iStatus == 0 && i < iCount; i++) {
    std::string sText;
    iStatus = expression_text(ptExprs[i], &sText);
    ssRules.insert(sText);
  }
  MEM_free(ptExprs);
  if (iStatus != 0) {
    /* a block that cannot be read holds nothing the line could rely on */
    option_error(iStatus, "The variant rules of '%.*s' could not be read!", OPTION_QUOTE_MAX,
                 plLine->pidObject->ItemID);
    ssRules.clear();
  }
  for (const held_rule_t *phrRule : vpFilled) {
    tag_t tExpr = NULLTAG;
    std::string sText;
    bool bHeld = !ssRules.empty() && phrRule->pfnMake(&orRules, &tExpr) == 0 &&
                 expression_text(tExpr, &sText) == 0 && ssRules.count(sText) != 0;
    if (!bHeld) {
      pvPositions->push_back(*phrRule->piFirst);
      if (phrRule->piSecond != nullptr) pvPositions->push_back(*phrRule->piSecond);
    }
  }
  EMH_clear_errors(); /* a rule that cannot be made is one the block does not hold */
  if (iMark != 0) roll_back_line(iMark);
}

/* A found option that the line leaves as it is (UPDATE LEGACY VARIANT
** OPTION off) takes none of the line's cells: those it does not hold
** already (another description, values it lacks, a delete, rules its
** parent's block lacks) are refused before anything of the line is done,
** with an error naming the columns, and the line is repeated. Empty cells
** and cells the option holds ask for nothing. Another item's option is
** only checked for its rules. True when refused. */
static bool refuse_cells_not_held(legacy_option_line_t *plLine, bool bOwnOption) {
  std::vector<int> viNotHeld;
  if (bOwnOption) add_option_cells_not_held(plLine, &viNotHeld);
  if (!(bOwnOption && plLine->sAction == "delete")) add_rule_cells_not_held(plLine, &viNotHeld);
  if (viNotHeld.empty()) return false;
  QOR_UPL_refuse_values_of_found("legacy option", plLine->pszName, "UPDATE LEGACY VARIANT OPTION",
                                 QOR_UPL_held_column_names(viNotHeld).c_str());
  track(plLine, -1);
  return true;
}
