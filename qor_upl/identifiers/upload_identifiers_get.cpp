/*
** Finding and deciding: the last-identifier cache, the search for the
** line's alternate identifier (on the line's item, in the line's context)
** and its supplemental identifier, and the table of what the options let
** the line do with what was found. Every deciding step writes its status
** words and counts its outcome; the last one that ran says whether the
** line's identifier ended bad, which the cache remembers for a next line
** naming the same identifier.
**
** State written here: the last-identifier cache (process-wide, for the
** run; only lines that get past the context lookup change it; it holds
** the line's item, revision and cells with the identifier's texts, so that
** only a repeat of the same line is taken as the same identifier) and the
** line's mark in gIdfrLine.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_summary.h"
#include "upload_identifiers.h"
#include "upload_identifiers_internal.h"
#include "velmora/idcxt.h"
#include "velmora/idfr.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"

/* ---- the last-identifier cache ---- */

static char szLastAltID[QOR_UPL_IDFR_ID_SIZE] = "";
static char szLastSupplAltID[QOR_UPL_IDFR_ID_SIZE] = "";
static char szLastIdContext[QOR_UPL_IDFR_ID_SIZE] = "";
static int iLastIdfrBad = 0;

/* The line the cache was filled from: its item and revision and every
** cell of it. */
static tag_t stLastItem = NULLTAG;
static tag_t stLastRev = NULLTAG;
static std::vector<std::string> svLastCells;

std::vector<std::string> QOR_UPL_identifier_line_cells(void) {
  std::vector<std::string> vCells;
  for (int i = 1; i <= iFieldCount && i < QOR_UPL_MAX_FIELDS; i++) vCells.push_back(gaszFields[i]);
  return vCells;
}

/* The same identifier as the last line's: the three texts, and also the
** same item and revision and the same values in every cell, so that a
** line that names the identifier for another object or with other values
** (owner, name, status...) is worked on. */
static bool is_last_identifier(const QOR_UPL_identifier_data_t *ppd,
                               const QOR_UPL_item_data_t *pidItem) {
  return std::strcmp(ppd->sz_alternate_id, szLastAltID) == 0 &&
         std::strcmp(ppd->sz_alternate_rev_id, szLastSupplAltID) == 0 &&
         std::strcmp(ppd->sz_alternate_id_context, szLastIdContext) == 0 &&
         pidItem->ItemTag == stLastItem && pidItem->RevTag == stLastRev &&
         QOR_UPL_identifier_line_cells() == svLastCells;
}

static void remember_identifier(const QOR_UPL_identifier_data_t *ppd,
                                const QOR_UPL_item_data_t *pidItem) {
  qor_copy_text(szLastAltID, sizeof szLastAltID, ppd->sz_alternate_id);
  qor_copy_text(szLastSupplAltID, sizeof szLastSupplAltID, ppd->sz_alternate_rev_id);
  qor_copy_text(szLastIdContext, sizeof szLastIdContext, ppd->sz_alternate_id_context);
  stLastItem = pidItem->ItemTag;
  stLastRev = pidItem->RevTag;
  svLastCells = QOR_UPL_identifier_line_cells();
}

void QOR_UPL_identifier_mark_last_bad(void) { iLastIdfrBad = 1; }

void QOR_UPL_identifier_init_data(QOR_UPL_identifier_data_t *ppdIdentifier) {
  ppdIdentifier->t_altid_tag = NULLTAG;
  ppdIdentifier->t_suppl_altid_tag = NULLTAG;
  ppdIdentifier->t_idcontext_tag = NULLTAG;
  ppdIdentifier->sz_alternate_id[0] = '\0';
  ppdIdentifier->sz_alternate_rev_id[0] = '\0';
  ppdIdentifier->sz_alternate_id_context[0] = '\0';
}

/* ---- the search ---- */

static void status_word(const char *pszWord, int iKind) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, iKind);
}

/* Whether an identifier is in the context; the ask may fail. */
static int in_context(tag_t tIdentifier, tag_t tContext, bool *pbIn) {
  tag_t tIdContext = NULLTAG;
  int iStatus =
      QOR_CALL_STORE(IDFR_ask_idcontext(tIdentifier, &tIdContext),
                               "IDFR_ask_idcontext failed!");
  *pbIn = iStatus == 0 && tIdContext == tContext;
  return iStatus;
}

/* The item's alternate identifier holding the line's id in the line's
** context (the last such one listed wins). */
static int find_altid(const QOR_UPL_item_data_t *pidItem, QOR_UPL_identifier_data_t *ppd) {
  int iCount = 0;
  tag_t *ptAltIDs = nullptr;
  int iStatus = QOR_CALL_STORE(
      IDFR_idfbl_find_altids(pidItem->ItemTag, ppd->sz_alternate_id, NULLTAG, &iCount, &ptAltIDs),
      "IDFR_idfbl_find_altids failed!");
  for (int i = 0; iStatus == 0 && i < iCount; i++) {
    bool bIn = false;
    iStatus = in_context(ptAltIDs[i], ppd->t_idcontext_tag, &bIn);
    if (bIn) ppd->t_altid_tag = ptAltIDs[i];
  }
  MEM_free(ptAltIDs);
  return iStatus;
}

/* The alternate identifier's supplemental identifier holding exactly the
** line's revision id in the line's context (the last such one wins). */
static int find_suppl(QOR_UPL_identifier_data_t *ppd) {
  int iCount = 0;
  tag_t *ptSuppl = nullptr;
  int iStatus = QOR_CALL_STORE(IDFR_list_suppl_identifiers(ppd->t_altid_tag, &iCount, &ptSuppl),
                               "IDFR_list_suppl_identifiers failed!");
  for (int i = 0; iStatus == 0 && i < iCount; i++) {
    bool bIn = false;
    iStatus = in_context(ptSuppl[i], ppd->t_idcontext_tag, &bIn);
    char *pszID = nullptr;
    if (iStatus == 0 && bIn)
      iStatus = QOR_CALL_STORE(IDFR_ask_id(ptSuppl[i], &pszID), "IDFR_ask_id failed!");
    if (iStatus == 0 && bIn && std::strcmp(qor_text_or_empty(pszID), ppd->sz_alternate_rev_id) == 0)
      ppd->t_suppl_altid_tag = ptSuppl[i];
    MEM_free(pszID);
  }
  MEM_free(ptSuppl);
  return iStatus;
}

/* ---- the deciding steps ---- */

/* Each step writes its words and counts; its result is the line's mark:
** 0 good, 1 bad. */
typedef int (*idfr_step_fn_t)(const QOR_UPL_item_data_t *pidItem, QOR_UPL_identifier_data_t *ppd);

/* An update step's details: whether they saved the found identifier is
** kept for the line's end, whatever their outcome. The details' result. */
static int update_details(int (*pfnDetails)(QOR_UPL_item_data_t, tag_t),
                          const QOR_UPL_item_data_t *pidItem, tag_t tFound) {
  gIdfrLine.iNewSupplResult = 0;
  const int iSavesBefore = gIdfrLine.iSaves;
  int iResult = pfnDetails(*pidItem, tFound);
  if (gIdfrLine.iSaves > iSavesBefore) gIdfrLine.bFoundWritten = 1;
  return iResult;
}

static int update_altid(const QOR_UPL_item_data_t *pidItem, QOR_UPL_identifier_data_t *ppd) {
  if (update_details(QOR_UPL_identifier_set_details, pidItem, ppd->t_altid_tag) != 0) {
    status_word("FAILED UPDATE IDENTIFIER", QOR_UPL_STORE_LIST);
    giIdentifiersUpdatedFailed++;
    return 1;
  }
  status_word("UPDATED IDENTIFIER", QOR_UPL_STORE_LIST);
  giIdentifiersUpdated++;
  return 0;
}

static int update_suppl(const QOR_UPL_item_data_t *pidItem, QOR_UPL_identifier_data_t *ppd) {
  if (update_details(QOR_UPL_identifier_rev_set_details, pidItem, ppd->t_suppl_altid_tag) != 0) {
    status_word("FAILED UPDATE IDFR REV", QOR_UPL_STORE_LIST);
    giIdentifierRevsUpdatedFailed++;
    return 1;
  }
  status_word("UPDATED IDFR REV ", QOR_UPL_STORE_LIST);
  giIdentifierRevsUpdated++;
  return 0;
}

/* Whether the owner and group the line names for a new identifier (the
** AltIDOwner and AltIDGroup columns before the item's) are held; one that
** is not would leave the identifier without it, and the line fed back
** would find it and not set it: the error names it, nothing is made. */
static bool owner_names_held(void) {
  return QOR_UPL_check_owner_names(idfr_pos.AltIDOwner > 0 ? idfr_pos.AltIDOwner : item_pos.Owner,
                                   idfr_pos.AltIDGroup > 0 ? idfr_pos.AltIDGroup
                                                           : item_pos.Group) == 0;
}

/* Identifiers the line made whose details then failed are removed again,
** so that the line fed back makes them whole instead of finding them
** without the details: counted as failed to make. 1 when they are gone;
** 0 when the store keeps them (the error says so). */
static int remove_new_identifiers(int iCount, const tag_t *ptMade, int *piCreatedFailed) {
  int iMade = 1;
  const QOR_UPL_made_counts_t mcCounts = {&iMade, piCreatedFailed, nullptr};
  if (QOR_UPL_remove_new_objects(iCount, ptMade, "The new identifier could not be removed again!",
                                 &mcCounts, 0) != 0)
    return 0;
  return 1;
}

/* A revise that succeeded is good when the details of the new
** supplemental identifier are set too; else the new one is removed again. */
static int revise_suppl(const QOR_UPL_item_data_t *pidItem, QOR_UPL_identifier_data_t *ppd) {
  if (!owner_names_held() || QOR_UPL_identifier_revise(*pidItem, ppd) != 0) {
    status_word("REVISE FAILED", QOR_UPL_STORE_LIST);
    giIdentifierRevsCreatedFailed++;
    return 1;
  }
  int iDetails = QOR_UPL_identifier_rev_set_details(*pidItem, ppd->t_suppl_altid_tag);
  gIdfrLine.iNewSupplResult = iDetails;
  if (iDetails != 0) {
    if (remove_new_identifiers(1, &ppd->t_suppl_altid_tag, &giIdentifierRevsCreatedFailed)) {
      status_word("REVISE FAILED", QOR_UPL_STORE_LIST);
      status_word("IDENTIFIER REMOVED", QOR_UPL_STORE_LIST);
      ppd->t_suppl_altid_tag = NULLTAG;
      return 1;
    }
    status_word("REVISED IDENTIFIER WITH ERRORS!", QOR_UPL_STORE_LIST);
    giIdentifierRevsCreatedErrors++;
  } else {
    status_word("REVISED IDENTIFIER", QOR_UPL_STORE_LIST);
  }
  giIdentifierRevsCreated++;
  return 0;
}

/* A create that succeeded is good when the details of both identifiers
** are set too; else both are removed again. */
static int create_pair(const QOR_UPL_item_data_t *pidItem, QOR_UPL_identifier_data_t *ppd) {
  if (!owner_names_held() || QOR_UPL_identifier_create(*pidItem, ppd) != 0) {
    status_word("CREATE FAILED", QOR_UPL_STORE_REPLACE);
    giIdentifiersCreatedFailed++;
    return 1;
  }
  int iAltDetails = QOR_UPL_identifier_set_details(*pidItem, ppd->t_altid_tag);
  int iSupplDetails = QOR_UPL_identifier_rev_set_details(*pidItem, ppd->t_suppl_altid_tag);
  gIdfrLine.iNewSupplResult = iSupplDetails;
  if (iAltDetails != 0 || iSupplDetails != 0) {
    const tag_t atMade[2] = {ppd->t_suppl_altid_tag, ppd->t_altid_tag};
    if (remove_new_identifiers(2, atMade, &giIdentifiersCreatedFailed)) {
      status_word("CREATE FAILED", QOR_UPL_STORE_REPLACE);
      status_word("IDENTIFIER REMOVED", QOR_UPL_STORE_LIST);
      ppd->t_altid_tag = NULLTAG;
      ppd->t_suppl_altid_tag = NULLTAG;
      return 1;
    }
    status_word("CREATED WITH ERRORS", QOR_UPL_STORE_REPLACE);
    giIdentifiersCreatedErrors++;
  } else {
    status_word("CREATED", QOR_UPL_STORE_REPLACE);
    giIdentifiersCreated++;
  }
  return 0;
}

/* One step of a decision: it runs when its options are on; otherwise its
** word (if any) goes into the status column with its kind and, for a
** not-found word, the line fails: what it names is neither there nor
** made, so it is an error of the line and ends bad (a next line naming it
** is not tried again), and the not-found count, if any, rises. */
typedef struct idfr_step_s {
  const int *piOption;
  const int *piOption2; /* null: the first option alone */
  idfr_step_fn_t pfnRun;
  const char *pszOffWord;
  int iOffKind;
  const char *pszOffWhat; /* null: the step left out is no failure; else
                          ** what the error names as not found */
  int *piOffCounter;      /* null: no count */
  /* null: nothing to hold; else the check that the identifier the step
  ** leaves as it is holds the line's values (1: refused, the error names
  ** the columns) */
  int (*pfnOffHeld)(const QOR_UPL_identifier_data_t *ppd);
} idfr_step_t;

/* The identifier a step leaves as it is (its update option off) holds the
** line's values, or the line is refused: 1, with the error naming the
** columns and the note VALUES IGNORED (<option> is OFF). */
static int refuse_values_not_held(int bSuppl, tag_t tIdentifier, const char *pszOption,
                                  const QOR_UPL_identifier_data_t *ppd) {
  std::string sColumns;
  QOR_UPL_identifier_values_not_held(bSuppl, tIdentifier, &sColumns);
  if (sColumns.empty()) return 0;
  char szName[2 * QOR_UPL_IDFR_ID_SIZE + 4];
  std::snprintf(szName, sizeof szName, "%s - %s", ppd->sz_alternate_id, ppd->sz_alternate_rev_id);
  QOR_UPL_refuse_values_of_found(bSuppl ? "identifier revision" : "identifier", szName, pszOption,
                                 sColumns.c_str());
  return 1;
}

static int altid_values_held(const QOR_UPL_identifier_data_t *ppd) {
  return refuse_values_not_held(0, ppd->t_altid_tag, "UPDATE IDENTIFIERS", ppd);
}

static int suppl_values_held(const QOR_UPL_identifier_data_t *ppd) {
  return refuse_values_not_held(1, ppd->t_suppl_altid_tag, "UPDATE IDFR REVS", ppd);
}

/* Only a new alternate identifier is made of the line's type: a found one
** keeps its own, so an AltIDType cell naming another type is taken by no
** step and refuses the line (1, the error naming the column and the type
** the identifier is of). The row's type column still shows the line's. */
static int refuse_type_of_found(const QOR_UPL_identifier_data_t *ppd) {
  if (ppd->t_altid_tag == NULLTAG || idfr_pos.AltIDType <= 0) return 0;
  const char *pszLineType = gaszFields[idfr_pos.AltIDType];
  if (pszLineType[0] == '\0') return 0;
  char szType[WSO_name_size_c + 1] = "";
  int iStatus = QOR_CALL(WSOM_ask_object_type(ppd->t_altid_tag, szType));
  if (iStatus == 0 && std::strcmp(szType, pszLineType) == 0) return 0;
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  if (iStatus != 0) {
    std::snprintf(szText, sizeof szText, "Could not read the type of the identifier [%s - %s]!",
                  ppd->sz_alternate_id, ppd->sz_alternate_rev_id);
    QOR_UPL_store_itk_errors(iStatus, szText, __FILE__, __LINE__);
    return 1;
  }
  std::snprintf(szText, sizeof szText,
                "The identifier [%s - %s] is found, of the type [%s]: the value of AltIDType "
                "is ignored!",
                ppd->sz_alternate_id, ppd->sz_alternate_rev_id, szType);
  QOR_UPL_store_error(szText);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "VALUES IGNORED (IDENTIFIER FOUND)", QOR_UPL_STORE_LIST);
  return 1;
}

/* What was found, and the steps it leads to, in order. */
typedef struct idfr_decision_s {
  bool bAltIDFound;
  bool bSupplFound;
  idfr_step_t aSteps[2];
} idfr_decision_t;

static const idfr_decision_t saDecisions[] = {
    {true,
     true,
     {{&giUpdateIdentifiers, nullptr, update_altid, "FOUND IDENTIFIER", QOR_UPL_STORE_LIST,
       nullptr, nullptr, altid_values_held},
      {&giUpdateIdfrRevs, nullptr, update_suppl, "FOUND IDFR REV", QOR_UPL_STORE_LIST, nullptr,
       nullptr, suppl_values_held}}},
    {true,
     false,
     {{&giCreateIdfrRevs, nullptr, revise_suppl, "IDENTIFIER REV NOT FOUND", QOR_UPL_STORE_LIST,
       "Identifier revision", nullptr, nullptr},
      {&giUpdateIdentifiers, nullptr, update_altid, nullptr, 0, nullptr, nullptr,
       altid_values_held}}},
    {false,
     false,
     {{&giCreateIdentifiers, &giCreateIdfrRevs, create_pair, "NOT FOUND", QOR_UPL_STORE_REPLACE,
       "Identifier", &giIdentifiersNotFound, nullptr},
      {nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr}}},
};

static const idfr_decision_t *decision_for(const QOR_UPL_identifier_data_t *ppd) {
  bool bAltID = ppd->t_altid_tag != NULLTAG, bSuppl = ppd->t_suppl_altid_tag != NULLTAG;
  for (const idfr_decision_t &decision : saDecisions)
    if (decision.bAltIDFound == bAltID && decision.bSupplFound == bSuppl) return &decision;
  return nullptr;
}

/* What the line names is not there and may not be made: an error naming
** it with the line's two ids. */
static void identifier_not_made(const idfr_step_t &step, const QOR_UPL_identifier_data_t *ppd) {
  char szError[2 * QOR_UPL_IDFR_ID_SIZE + 96];
  std::snprintf(szError, sizeof szError, "%s [%s - %s] not found and not created!",
                step.pszOffWhat, ppd->sz_alternate_id, ppd->sz_alternate_rev_id);
  QOR_UPL_store_error(szError);
}

static bool step_is_on(const idfr_step_t &step) {
  return *step.piOption && (step.piOption2 == nullptr || *step.piOption2);
}

/* The steps in order; a step left out that fails the line keeps the line
** bad whatever a later step gives. An identifier left as it is that does
** not hold the line's values refuses the line before any step makes or
** changes anything. */
static void run_decision(const idfr_decision_t *pDecision, const QOR_UPL_item_data_t *pidItem,
                         QOR_UPL_identifier_data_t *ppd) {
  bool bRefused = refuse_type_of_found(ppd) != 0;
  for (const idfr_step_t &step : pDecision->aSteps)
    if (step.piOption != nullptr && !step_is_on(step) && step.pfnOffHeld != nullptr)
      bRefused = step.pfnOffHeld(ppd) != 0 || bRefused;
  bool bNotDone = bRefused;
  for (const idfr_step_t &step : pDecision->aSteps) {
    if (step.piOption == nullptr) break;
    if (step_is_on(step)) {
      if (!bRefused) gIdfrLine.iMark = step.pfnRun(pidItem, ppd);
      continue;
    }
    if (step.pszOffWord != nullptr) status_word(step.pszOffWord, step.iOffKind);
    if (step.piOffCounter != nullptr) (*step.piOffCounter)++;
    if (step.pszOffWhat != nullptr) {
      identifier_not_made(step, ppd);
      bNotDone = true;
    }
  }
  if (bNotDone) gIdfrLine.iMark = 1;
}

/* The end of a line that reached the decision: the mark into the cache and
** the result. */
static int mark_and_return(void) {
  iLastIdfrBad = gIdfrLine.iMark == 1 ? 1 : 0;
  if (iLastIdfrBad) return QOR_UPL_IDFR_ENDED_BAD;
  return gIdfrLine.iNewSupplResult;
}

int QOR_UPL_identifier_get(QOR_UPL_item_data_t idItem, QOR_UPL_identifier_data_t *ppdIdfr) {
  QOR_TRACE_ENTER("QOR_UPL_identifier_get");
  if (is_last_identifier(ppdIdfr, &idItem)) {
    status_word("SAME IDENTIFIER", QOR_UPL_STORE_LIST);
    QOR_TRACE_LEAVE("QOR_UPL_identifier_get(same identifier)");
    return iLastIdfrBad ? QOR_UPL_IDFR_SAME_BAD : QOR_UPL_IDFR_NOTHING_DONE;
  }
  int iStatus =
      QOR_CALL(IDCXT_find_idcontext(ppdIdfr->sz_alternate_id_context, &ppdIdfr->t_idcontext_tag));
  if (iStatus != 0 || ppdIdfr->t_idcontext_tag == NULLTAG) {
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "IDCXT_find_idcontext failed!", __FILE__, __LINE__);
    status_word("ID CONTEXT NOT FOUND!", QOR_UPL_STORE_LIST);
    giIdentifiersCreatedFailed++;
    QOR_UPL_store_error("ID CONTEXT NOT FOUND");
    QOR_TRACE_LEAVE("QOR_UPL_identifier_get(no context)");
    return QOR_UPL_IDFR_NOTHING_DONE;
  }

  iStatus = find_altid(&idItem, ppdIdfr);
  if (iStatus == 0 && ppdIdfr->t_altid_tag != NULLTAG) iStatus = find_suppl(ppdIdfr);
  remember_identifier(ppdIdfr, &idItem);
  if (iStatus != 0) {
    /* a search that failed finds nothing to act on: nothing is created */
    status_word("IDENTIFIER SEARCH FAILED", QOR_UPL_STORE_LIST);
    giIdentifiersCreatedFailed++;
    gIdfrLine.iMark = 1;
    QOR_TRACE_LEAVE("QOR_UPL_identifier_get(search failed)");
    return mark_and_return();
  }
  const idfr_decision_t *pDecision = decision_for(ppdIdfr);
  if (pDecision != nullptr) run_decision(pDecision, &idItem, ppdIdfr);
  QOR_TRACE_LEAVE();
  return mark_and_return();
}
