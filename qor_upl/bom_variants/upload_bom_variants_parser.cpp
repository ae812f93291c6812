/*
** The legacy condition parser: a condition text of the data file turned
** into a clause list of legacy variant clauses, each clause a comparison
** of an option of some item with a value, joined to the one before by AND
** ("&") or OR ("|"), with bracket groups over runs of clauses.
**
** A clause is written in one of three forms:
**   item;rev;option;operator;value    (or without the revision entry)
**   [item/rev]option operator value   (the revision part optional)
**   value                             (a further value of the option and
**                                      operator before it, joined as written)
** Consecutive bare values form one bracket group; "(" and ")" make groups
** of their own.
**
** Everything works on the caller's condition record (see the internal
** header); this file's only state of its own is the flag of the hint shown
** the first time in the run that an option is not found. The parser never
** cuts the caller's texts: it scans private copies that the record owns.
*/
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "upload_bom_variants_internal.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"

/* The most characters of an item or revision id in a clause about another
** item (the size of an item record's ids). */
#define LEGACY_ID_MAX 128
/* The most characters of a clause or condition quoted in a message. */
#define LEGACY_QUOTE_MAX 200

/* On until the first option not found in the run has shown its hint. */
int giLegacyOptionHint = 1;

/* The operator texts and their codes; any other text compares equal. */
typedef struct {
  const char *pszEval;
  int iEval;
} legacy_operator_t;

static const legacy_operator_t saLegacyOperators[] = {
    {"=", BOM_variant_equal},          {"==", BOM_variant_equal},
    {"!=", BOM_variant_not_equal},     {"<>", BOM_variant_not_equal},
    {">", BOM_variant_greater},        {"<", BOM_variant_less},
    {">=", BOM_variant_greater_equal}, {"<=", BOM_variant_less_equal},
};

/* Records one error of the line with a text made of the format and the
** arguments (cut at the message buffer's size). */
static void store_legacy_error(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
static void store_legacy_error(const char *pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vformat_msg(pszFormat, vaArgs);
  va_end(vaArgs);
  QOR_UPL_store_error(gszMsg);
}

void QOR_UPL_variants_note(const char *pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vformat_msg(pszFormat, vaArgs);
  va_end(vaArgs);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
}

void QOR_UPL_variants_note_undone(const char *pszKind, const char *pszName,
                                  QOR_UPL_option_change_t eChange) {
  static const char *const sapszUndone[] = {
      nullptr,          /* unchanged */
      "removed",        /* created */
      "update undone",  /* updated */
      "delete undone",  /* deleted */
  };
  const char *pszUndone = sapszUndone[eChange];
  if (pszUndone == nullptr) return;
  QOR_UPL_variants_note("%s Option '%.*s' %s", pszKind, LEGACY_QUOTE_MAX, pszName, pszUndone);
}

std::string QOR_UPL_variants_lower_copy(const char *pszCell) {
  std::string sText = qor_text_or_empty(pszCell);
  for (char &c : sText) c = (char)std::tolower((unsigned char)c);
  return sText;
}

int QOR_UPL_variants_value_index(tag_t tOptionRev, const char *pszValue, const char *pszOption,
                                 int *piIndex) {
  *piIndex = -1;
  int iStatus = QOR_CALL(BOM_ask_index_of_opt_rev_value(tOptionRev, pszValue, piIndex));
  if (iStatus == 0) return 0;
  /* values that cannot be read are not missing ones: the caller stops */
  *piIndex = -1;
  std::snprintf(gszMsg, sizeof gszMsg, "Could not read the values of option '%.*s'!",
                LEGACY_QUOTE_MAX, qor_text_or_empty(pszOption));
  QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  return iStatus;
}

/* Hands a MEM text over to the record, which frees it at the release. */
static char *own_block(QOR_UPL_legacy_condition_data_t *pcdConditionData, char *pszText) {
  pcdConditionData->ppszOwnedTexts = static_cast<char **>(
      qor_realloc(pcdConditionData->ppszOwnedTexts,
                  (int)sizeof(char *) * (pcdConditionData->iOwnedTextCount + 1)));
  pcdConditionData->ppszOwnedTexts[pcdConditionData->iOwnedTextCount++] = pszText;
  return pszText;
}

/* A private copy of a text ("" for null) that the record owns. */
static char *own_copy(QOR_UPL_legacy_condition_data_t *pcdConditionData, const char *pszText) {
  return own_block(pcdConditionData, qor_strdup(qor_text_or_empty(pszText)));
}

void QOR_UPL_legacy_ov_init(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  std::memset(pcdConditionData, 0, sizeof *pcdConditionData);
  pcdConditionData->iCurrentClauseID = -1;
  pcdConditionData->iJoin = QOR_UPL_LEGACY_JOIN_AND;
  pcdConditionData->iCreateClause = 1;
}

void QOR_UPL_legacy_ov_release(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_release");
  QOR_UPL_legacy_clause_data_t *pcdClauseData = &pcdConditionData->cdClauseData;
  if (pcdClauseData->tClause != NULLTAG)
    QOR_CALL(BOM_variant_delete_clause_list(pcdClauseData->tClause));
  pcdClauseData->tClause = NULLTAG;
  for (int i = 0; i < pcdConditionData->iOpenedWindowCount; i++)
    QOR_CALL(BOM_close_window(pcdConditionData->ptOpenedWindows[i]));
  for (int i = 0; i < pcdConditionData->iOwnedTextCount; i++)
    MEM_free(pcdConditionData->ppszOwnedTexts[i]);
  MEM_free(pcdConditionData->ppszOwnedTexts);
  MEM_free(pcdConditionData->ptOpenedWindows);
  MEM_free(pcdConditionData->ptOpenedWindowRevs);
  MEM_free(pcdConditionData->pszClauseCopy);
  /* the clean-up's own failures are nobody's business */
  EMH_clear_errors();
  QOR_UPL_legacy_ov_init(pcdConditionData);
  QOR_TRACE_LEAVE();
}

/* ---------- bracket pairs ---------- */

/* Records a new pair at one level deeper, over the clauses from iStart to
** iEnd; -1 (recorded) when the record holds no further level or pair. */
static int open_pair(QOR_UPL_legacy_condition_data_t *pcdConditionData, int iStart, int iEnd) {
  if (pcdConditionData->iBracketLevel + 1 >= QOR_UPL_LEGACY_MAX_LEVELS ||
      pcdConditionData->iBracketPairCount + 1 >= QOR_UPL_LEGACY_MAX_PAIRS) {
    store_legacy_error(
        "Condition '%.*s' has brackets nested deeper than %d levels or more than %d bracket "
        "groups!",
        LEGACY_QUOTE_MAX, qor_text_or_empty(pcdConditionData->pszCondition),
        QOR_UPL_LEGACY_MAX_LEVELS - 1, QOR_UPL_LEGACY_MAX_PAIRS - 1);
    return -1;
  }
  int iLevel = ++pcdConditionData->iBracketLevel;
  int iPair = ++pcdConditionData->iBracketPairCount;
  QOR_UPL_legacy_bracket_pair_t *pbpPair = &pcdConditionData->abpBracketPairs[iPair];
  pbpPair->iPairID = iPair;
  pbpPair->iLevel = iLevel;
  pbpPair->iStartClauseID = iStart;
  pbpPair->iEndClauseID = iEnd;
  pcdConditionData->aiLevelPairIDs[iLevel] = iPair;
  return 0;
}

int QOR_UPL_legacy_ov_process_or_clause_values(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  if (pcdConditionData->iOrValueCount == 0) return 0;
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_process_or_clause_values");
  int iStatus = open_pair(pcdConditionData, pcdConditionData->iOrValueStartClause,
                          pcdConditionData->iOrValueEndClause);
  if (iStatus == 0) pcdConditionData->iBracketLevel--;
  pcdConditionData->iOrValueCount = 0;
  pcdConditionData->iOrValueStartClause = 0;
  pcdConditionData->iOrValueEndClause = 0;
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_legacy_ov_update_bracket_clause_ids(QOR_UPL_legacy_condition_data_t *pcdConditionData,
                                                int iBaseClauseID) {
  for (int i = 1; i <= pcdConditionData->iBracketPairCount; i++) {
    QOR_UPL_legacy_bracket_pair_t *pbpPair = &pcdConditionData->abpBracketPairs[i];
    if (pbpPair->iStartClauseID > iBaseClauseID) pbpPair->iStartClauseID++;
    if (pbpPair->iEndClauseID > iBaseClauseID) pbpPair->iEndClauseID++;
  }
  return 0;
}

int QOR_UPL_legacy_ov_toggle_brackets(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_toggle_brackets");
  int aiClauseIDs[QOR_UPL_LEGACY_MAX_GROUP_IDS];
  for (int i = 1; i <= pcdConditionData->iBracketPairCount; i++) {
    const QOR_UPL_legacy_bracket_pair_t bpPair = pcdConditionData->abpBracketPairs[i];
    /* a group over the whole list needs no brackets */
    if (bpPair.iStartClauseID == 0 && bpPair.iEndClauseID == pcdConditionData->iCurrentClauseID)
      continue;
    int iClauseIDCount = bpPair.iEndClauseID - bpPair.iStartClauseID + 1;
    if (iClauseIDCount < 0) iClauseIDCount = 0;
    if (iClauseIDCount > QOR_UPL_LEGACY_MAX_GROUP_IDS) {
      store_legacy_error("A bracket group of condition '%.*s' holds more than %d clauses!",
                         LEGACY_QUOTE_MAX, qor_text_or_empty(pcdConditionData->pszCondition),
                         QOR_UPL_LEGACY_MAX_GROUP_IDS);
      QOR_TRACE_LEAVE("group too large");
      return -1;
    }
    for (int j = 0; j < iClauseIDCount; j++) aiClauseIDs[j] = bpPair.iStartClauseID + j;
    int iStatus = QOR_CALL(
        BOM_variant_clause_toggle_brackets(pcdConditionData->cdClauseData.tClause, iClauseIDCount, aiClauseIDs));
    if (iStatus != 0) {
      /* a group the platform refuses is left without brackets */
      EMH_clear_last_error(iStatus);
      continue;
    }
    pcdConditionData->iCurrentClauseID++;
    QOR_UPL_legacy_ov_update_bracket_clause_ids(pcdConditionData, bpPair.iEndClauseID);
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---------- one clause ---------- */

int QOR_UPL_legacy_ov_process_operator(QOR_UPL_legacy_clause_data_t *pcdClauseData) {
  pcdClauseData->iEval = BOM_variant_equal;
  for (const legacy_operator_t &loOperator : saLegacyOperators) {
    if (pcdClauseData->pszEval == nullptr ||
        std::strcmp(pcdClauseData->pszEval, loOperator.pszEval) != 0)
      continue;
    pcdClauseData->iEval = loOperator.iEval;
    break;
  }
  return 0;
}

/* The bracket-form scan over a text of the record's own, which it cuts in
** place; the number of parts reached (1 item id, 2 option name, 3
** operator, 4 value). */
static int scan_id_option_string(QOR_UPL_legacy_clause_data_t *pcdClauseData, char *pszText) {
  int iPart = 1;
  bool bAfterBlank = false, bInQuotes = false;
  for (char *pc = pszText; *pc != '\0'; pc++) {
    const char c = *pc;
    if (c == '[') {
      pcdClauseData->pszItemID = pc + 1;
      iPart = 1;
      bAfterBlank = false;
    } else if (c == ']') {
      *pc = '\0';
      pcdClauseData->pszOptionName = pc + 1;
      iPart = 2;
      bAfterBlank = false;
    } else if (c == '/' && iPart == 1) {
      *pc = '\0';
      pcdClauseData->pszRevID = pc + 1;
      bAfterBlank = false;
    } else if (c == '"' && !bInQuotes) {
      pcdClauseData->pszOptionName = pc + 1;
      bInQuotes = true;
    } else if (c == '"') {
      *pc = '\0';
      bInQuotes = false;
    } else if (c == ' ' && (bInQuotes || iPart == 1 || iPart == 4)) {
      /* part of the item id, the quoted name or the value */
    } else if (c == ' ' && iPart == 2) {
      *pc = '\0';
      pcdClauseData->pszEval = pc + 1;
      bAfterBlank = true;
    } else if (c == ' ' && iPart == 3) {
      *pc = '\0';
      pcdClauseData->pszValue = pc + 1;
      bAfterBlank = true;
    } else {
      if (bAfterBlank && (iPart == 2 || iPart == 3)) iPart++;
      bAfterBlank = false;
    }
  }
  return iPart;
}

int QOR_UPL_legacy_process_id_option_string(QOR_UPL_legacy_condition_data_t *pcdConditionData,
                                            int *piParamCount) {
  char *pszText = own_copy(pcdConditionData, pcdConditionData->pszClause);
  *piParamCount = scan_id_option_string(&pcdConditionData->cdClauseData, pszText);
  return 0;
}

/* Sets the operator code and, when clauses are made, appends the clause. */
static int finish_clause(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  QOR_UPL_legacy_ov_process_operator(&pcdConditionData->cdClauseData);
  return pcdConditionData->iCreateClause == 1 ? QOR_UPL_legacy_ov_create_clause(pcdConditionData)
                                              : 0;
}

/* "item;rev;option;operator;value" or "item;option;operator;value". */
static int process_semicolon_clause(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  QOR_UPL_legacy_clause_data_t *pcdClauseData = &pcdConditionData->cdClauseData;
  if (int iStatus = QOR_UPL_legacy_ov_process_or_clause_values(pcdConditionData)) return iStatus;
  int iCount = 0;
  char **ppszEntries = nullptr;
  QOR_split_string(pcdConditionData->pszClause, ";", &iCount, &ppszEntries);
  char *apszEntries[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  for (int i = 0; i < iCount; i++) {
    own_block(pcdConditionData, ppszEntries[i]);
    if (i < 5) apszEntries[i] = QOR_STR_trim(ppszEntries[i]);
  }
  MEM_free(ppszEntries);
  if (iCount != 4 && iCount != 5) {
    store_legacy_error(
        "Ignoring ItemID;RevID;OptionName;<expr>;value clause (%.*s) with %d entries: expecting 4 "
        "or 5",
        LEGACY_QUOTE_MAX, pcdConditionData->pszClauseCopy, iCount);
    return -1;
  }
  int iNext = 0;
  pcdClauseData->pszItemID = apszEntries[iNext++];
  pcdClauseData->pszRevID = iCount == 5 ? apszEntries[iNext++] : own_copy(pcdConditionData, "");
  pcdClauseData->pszOptionName = apszEntries[iNext++];
  pcdClauseData->pszEval = apszEntries[iNext++];
  pcdClauseData->pszValue = apszEntries[iNext++];
  return finish_clause(pcdConditionData);
}

/* "[item/rev]option operator value". */
static int process_bracket_clause(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  if (int iStatus = QOR_UPL_legacy_ov_process_or_clause_values(pcdConditionData)) return iStatus;
  char *pszText = own_copy(pcdConditionData, pcdConditionData->pszClause);
  int iParamCount = scan_id_option_string(&pcdConditionData->cdClauseData, pszText);
  if (iParamCount < 4) {
    store_legacy_error(
        "Ignoring [Item]... loadif clause (%.*s) with %d parameters: expecting '[ItemID]OptionName "
        "<expr> value'\n",
        LEGACY_QUOTE_MAX, pszText, iParamCount);
    return -1;
  }
  return finish_clause(pcdConditionData);
}

/* A further value of the option and operator of the clause before it. */
static int process_bare_value(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  QOR_UPL_legacy_clause_data_t *pcdClauseData = &pcdConditionData->cdClauseData;
  if (pcdClauseData->pszOptionName == nullptr) {
    store_legacy_error(
        "Ignoring loadif clause (%.*s): a value with no option and operator before it",
        LEGACY_QUOTE_MAX, pcdConditionData->pszClauseCopy);
    return -1;
  }
  if (++pcdConditionData->iOrValueCount == 1)
    pcdConditionData->iOrValueStartClause = pcdConditionData->iCurrentClauseID;
  pcdClauseData->pszValue = own_copy(pcdConditionData, pcdConditionData->pszClause);
  if (int iStatus = finish_clause(pcdConditionData)) return iStatus;
  pcdConditionData->iOrValueEndClause = pcdConditionData->iCurrentClauseID;
  return 0;
}

int QOR_UPL_legacy_ov_process_clause(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  const char *pszClause = pcdConditionData->pszClause;
  if (pszClause == nullptr || *pszClause == '\0') return 0;
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_process_clause");
  QOR_TRACE("Clause = [%s]\n", pszClause);
  MEM_free(pcdConditionData->pszClauseCopy);
  pcdConditionData->pszClauseCopy = qor_strdup(pszClause);
  int iStatus = 0;
  if (std::strchr(pszClause, ';') != nullptr) iStatus = process_semicolon_clause(pcdConditionData);
  else if (std::strchr(pszClause, '[') != nullptr)
    iStatus = process_bracket_clause(pcdConditionData);
  else iStatus = process_bare_value(pcdConditionData);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- the owner of an option and its window ---------- */

/* The window this condition opened on the revision, or a new one. */
static int window_on_rev(QOR_UPL_legacy_condition_data_t *pcdConditionData, tag_t tRev, tag_t tBV,
                         tag_t *ptWindow) {
  for (int i = 0; i < pcdConditionData->iOpenedWindowCount; i++) {
    if (pcdConditionData->ptOpenedWindowRevs[i] != tRev) continue;
    *ptWindow = pcdConditionData->ptOpenedWindows[i];
    return 0;
  }
  tag_t tWindow = NULLTAG, tTopLine = NULLTAG;
  int iStatus = QOR_CALL(BOM_create_window(&tWindow));
  if (iStatus == 0)
    iStatus = QOR_CALL(BOM_set_window_top_line(tWindow, NULLTAG, tRev, tBV, &tTopLine));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Create BOM window on option rev failed!", __FILE__,
                             __LINE__);
    if (tWindow != NULLTAG) QOR_CALL(BOM_close_window(tWindow));
    return -1;
  }
  int iCount = pcdConditionData->iOpenedWindowCount + 1;
  pcdConditionData->ptOpenedWindows = static_cast<tag_t *>(
      qor_realloc(pcdConditionData->ptOpenedWindows, (int)sizeof(tag_t) * iCount));
  pcdConditionData->ptOpenedWindowRevs = static_cast<tag_t *>(
      qor_realloc(pcdConditionData->ptOpenedWindowRevs, (int)sizeof(tag_t) * iCount));
  pcdConditionData->ptOpenedWindows[iCount - 1] = tWindow;
  pcdConditionData->ptOpenedWindowRevs[iCount - 1] = tRev;
  pcdConditionData->iOpenedWindowCount = iCount;
  *ptWindow = tWindow;
  return 0;
}

int QOR_UPL_legacy_ov_get_item_data(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_get_item_data");
  QOR_UPL_legacy_clause_data_t *pcdClauseData = &pcdConditionData->cdClauseData;
  const QOR_UPL_item_data_t *pidParent = pcdConditionData->pidParent;
  const char *pszItemID = qor_text_or_empty(pcdClauseData->pszItemID);
  const char *pszRevID = qor_text_or_empty(pcdClauseData->pszRevID);
  const char *pszClause = qor_text_or_empty(pcdConditionData->pszClauseCopy);
  pcdClauseData->tWindow = NULLTAG;
  if (pidParent != nullptr && std::strcmp(pszItemID, pidParent->ItemID) == 0) {
    /* the parent's own item: its current revision, in the shared window */
    pcdClauseData->tWindow = pcdConditionData->tGlobalWindow;
    pcdClauseData->tItem = pidParent->ItemTag;
    pcdClauseData->tRev = pidParent->RevTag;
    pcdClauseData->tBV = pidParent->BvTag;
  } else {
    QOR_UPL_item_data_t idItem;
    init_item_data(&idItem);
    int iStatus = -1;
    if (std::strlen(pszItemID) <= LEGACY_ID_MAX && std::strlen(pszRevID) <= LEGACY_ID_MAX) {
      std::snprintf(idItem.ItemID, sizeof idItem.ItemID, "%s", pszItemID);
      std::snprintf(idItem.RevID, sizeof idItem.RevID, "%s", pszRevID);
      char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
      iStatus = QOR_UPL_get_existing_item_data(&idItem, gpszViewType, szStatus);
    }
    /* a revision not found is reported as such, whatever status the
    ** lookup gave; any other failure as the item not found */
    if (idItem.ItemTag == NULLTAG || (iStatus != 0 && idItem.RevTag != NULLTAG)) {
      store_legacy_error("Error finding option item '%.*s' for clause '%.*s'!", LEGACY_QUOTE_MAX,
                         pszItemID, LEGACY_QUOTE_MAX, pszClause);
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, "OPTION ITEM NOT FOUND", QOR_UPL_STORE_LIST);
      QOR_TRACE_LEAVE("item not found");
      return -1;
    }
    if (idItem.RevTag == NULLTAG) {
      store_legacy_error("Error finding option rev '%.*s/%.*s' for clause '%.*s'!",
                         LEGACY_QUOTE_MAX, pszItemID, LEGACY_QUOTE_MAX, pszRevID, LEGACY_QUOTE_MAX,
                         pszClause);
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, "OPTION REV NOT FOUND", QOR_UPL_STORE_LIST);
      QOR_TRACE_LEAVE("rev not found");
      return -1;
    }
    pcdClauseData->tItem = idItem.ItemTag;
    pcdClauseData->tRev = idItem.RevTag;
    pcdClauseData->tBV = idItem.BvTag;
  }
  int iStatus = 0;
  if (pcdClauseData->tWindow == NULLTAG)
    iStatus = window_on_rev(pcdConditionData, pcdClauseData->tRev, pcdClauseData->tBV,
                            &pcdClauseData->tWindow);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_legacy_ov_create_clause(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_create_clause");
  QOR_UPL_legacy_clause_data_t *pcdClauseData = &pcdConditionData->cdClauseData;
  if (int iStatus = QOR_UPL_legacy_ov_get_item_data(pcdConditionData)) {
    QOR_TRACE_LEAVE("no owner");
    return iStatus;
  }
  const char *pszOptionName = qor_text_or_empty(pcdClauseData->pszOptionName);
  int iStatus =
      QOR_CALL(BOM_window_find_option(pcdClauseData->tWindow, pcdClauseData->tItem, pszOptionName,
                                                &pcdClauseData->tOption, &pcdClauseData->tOptionRev));
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Could not find option '%.*s'.", LEGACY_QUOTE_MAX,
                  pszOptionName);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    if (giLegacyOptionHint != 0) {
      QOR_UPL_store_error("To create an option for a parent leave ChildID blank and use");
      QOR_UPL_store_error("LVarOptName, LVarOptDesc and LVarOptVal to define the option.");
      giLegacyOptionHint = 0;
    }
    pcdConditionData->iErrorCount++;
  }
  /* after an option not found, later clauses are only looked up */
  if (pcdConditionData->iErrorCount != 0) {
    QOR_TRACE_LEAVE("option not found");
    return 0;
  }
  if (pcdClauseData->tClause == NULLTAG) {
    iStatus =
        QOR_CALL(BOM_variant_new_clause_list(pcdClauseData->tWindow, &pcdClauseData->tClause));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Create clause list failed", __FILE__, __LINE__);
      QOR_TRACE_LEAVE("no clause list");
      return iStatus;
    }
  }
  iStatus = QOR_CALL(BOM_variant_clause_append(pcdClauseData->tClause, pcdConditionData->iJoin, pcdClauseData->tOption,
                                               pcdClauseData->iEval, qor_text_or_empty(pcdClauseData->pszValue)));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_variant_clause_append failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("append failed");
    return iStatus;
  }
  pcdConditionData->iCurrentClauseID++;
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---------- a whole condition ---------- */

/* Hands the text from the clause start to the clause step. */
static int clause_from(QOR_UPL_legacy_condition_data_t *pcdConditionData, char *pszStart) {
  pcdConditionData->pszClause = pszStart;
  int iStatus = QOR_UPL_legacy_ov_process_clause(pcdConditionData);
  pcdConditionData->pszClause = nullptr;
  return iStatus;
}

int QOR_UPL_legacy_ov_process_condition(QOR_UPL_legacy_condition_data_t *pcdConditionData) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_ov_process_condition");
  QOR_TRACE("Condition = [%s]\n", qor_text_or_empty(pcdConditionData->pszCondition));
  char *pszText = own_copy(pcdConditionData, pcdConditionData->pszCondition);
  const size_t iLength = std::strlen(pszText);
  char *pszStart = pszText;
  bool bAfterOperator = false;
  for (size_t i = 0; i < iLength; i++) {
    char *pc = pszText + i;
    switch (*pc) {
      case ' ':
        if (bAfterOperator) pszStart = pc + 1;
        break;
      case '&':
      case '|': {
        const char cOperator = *pc;
        *pc = '\0';
        int iStatus = clause_from(pcdConditionData, pszStart);
        *pc = cOperator;
        pcdConditionData->iJoin =
            cOperator == '&' ? QOR_UPL_LEGACY_JOIN_AND : QOR_UPL_LEGACY_JOIN_OR;
        if (iStatus != 0) {
          QOR_TRACE_LEAVE("clause failed");
          return iStatus;
        }
        pszStart = pc + 1;
        bAfterOperator = true;
        break;
      }
      case '(': {
        const int iNextClause = pcdConditionData->iCurrentClauseID + 1;
        if (open_pair(pcdConditionData, iNextClause, iNextClause) != 0) {
          QOR_TRACE_LEAVE("too many brackets");
          return -1;
        }
        pszStart = pc + 1;
        break;
      }
      case ')':
        if (pcdConditionData->iBracketLevel < 1) {
          store_legacy_error("Condition '%.*s' closes a bracket that was never opened!",
                             LEGACY_QUOTE_MAX, qor_text_or_empty(pcdConditionData->pszCondition));
          QOR_TRACE_LEAVE("unmatched bracket");
          return -1;
        }
        /* the rest of the clause up to the next operator is dropped */
        *pc = '\0';
        pcdConditionData
            ->abpBracketPairs[pcdConditionData->aiLevelPairIDs[pcdConditionData->iBracketLevel]]
            .iEndClauseID = pcdConditionData->iCurrentClauseID + 1;
        pcdConditionData->iBracketLevel--;
        break;
      default: bAfterOperator = false; break;
    }
  }
  if (bAfterOperator) {
    /* the text ends with an operator: no last clause */
    QOR_TRACE_LEAVE("ends with an operator");
    return 0;
  }
  int iStatus = clause_from(pcdConditionData, pszStart);
  int iRunStatus = QOR_UPL_legacy_ov_process_or_clause_values(pcdConditionData);
  QOR_TRACE_LEAVE();
  return iStatus != 0 ? iStatus : iRunStatus;
}
