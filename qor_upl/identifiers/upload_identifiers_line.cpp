/*
** The identifiers line: create_identifiers, the Identifiers module's
** callback for one data line. The items code finds or makes the line's
** item and revision (its own row written here, not by it), after the
** line's identifier request was checked: a request refused (no context,
** id or revision id, a value too long) makes nothing, not even the item.
** The request is then handed to QOR_UPL_identifier_get, and the identifier
** row is written one level under the item row. A line that fails after its
** item step made the item or the revision takes it away again, so that
** the line fed back makes it with its identifier instead of finding it
** without one.
**
** The identifier step runs after a mark point of the store: a line that
** fails takes back what the step made or changed, in the row's words
** ("IDENTIFIER REMOVED", "UPDATE UNDONE"), and is a bad identifier for the
** same line after it.
**
** State written here: gIdfrLine, reset first for every data line; the
** cells of the last line that took its item or revision away, for the run.
*/
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "upload_other_columns.h"
#include "items/upload_items_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "upload_identifiers.h"
#include "upload_kivra.h"
#include "upload_identifiers_internal.h"

QOR_UPL_idfr_line_t gIdfrLine = {-1, 0, 0, 0};

/* The cells of the last line that failed and took away the item or
** revision it made; empty when the last such line was followed by another.
** The same line again names a bad object ("SAME BAD OBJECT"); any other
** line of that item and revision is a line of its own. */
static std::vector<std::string> svRemovedLineCells;

static void reset_line_state(void) {
  gIdfrLine.iMark = -1;
  gIdfrLine.iNewSupplResult = 0;
  gIdfrLine.iSaves = 0;
  gIdfrLine.bFoundWritten = 0;
}

/* The line's value of a column when the header has it and it is not
** empty; null otherwise. */
static const char *given_value(int iColumn) {
  return iColumn > 0 && gaszFields[iColumn][0] != '\0' ? gaszFields[iColumn] : nullptr;
}

/* The items code's share of the line: the item and revision found or
** made under the run's item switches, its row written whatever came of
** it, and what it made noted. Its own row writing is off meanwhile; it
** still fills the row's columns and records its errors. After a line that
** took its item away again, a line other than that one is not measured
** against it: it finds or makes its item as a first line would. */
static int get_line_item(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade) {
  init_item_data(pidItem);
  QOR_UPL_ITEMS_look_for_status_field();
  const int iCheckSameItem = giCheckSameItem;
  if (!svRemovedLineCells.empty() && QOR_UPL_identifier_line_cells() != svRemovedLineCells) {
    giCheckSameItem = 0;
    svRemovedLineCells.clear();
  }
  giOutputDisabled = 1;
  int iStatus = QOR_UPL_get_item_data_quick(pidItem);
  giOutputDisabled = 0;
  giCheckSameItem = iCheckSameItem;
  QOR_UPL_ITEMS_note_made(pidItem, pMade);
  /* a Folder cell files only an item the step makes */
  if (iStatus == 0 && QOR_UPL_ITEMS_refuse_folder_of_found(pidItem, pMade) != 0) iStatus = -1;
  /* no step of the mode brings the revision to the sequence the line's
  ** RevSeqID names: one at another sequence does not hold it */
  if (iStatus == 0 && QOR_UPL_ITEMS_refuse_rev_seq_left_as_is(pidItem, pMade, "PARENT") != 0)
    iStatus = -1;
  QOR_UPL_write_line();
  return iStatus;
}

/* A line that failed after its item step takes away the item or revision
** the step made (its own row, counted as not made), and is remembered.
** Called once the line's mark has ended: what went back with the store
** gets its row, only what the store kept goes by its own removal. */
static void remove_made_of_failed_line(QOR_UPL_item_data_t *pidItem, QOR_UPL_items_made_t *pMade) {
  if (!giLineRepeated || (pMade->tItem == NULLTAG && pMade->tRev == NULLTAG)) return;
  if (QOR_UPL_ITEMS_take_back_made(pidItem, pMade) == 0)
    svRemovedLineCells = QOR_UPL_identifier_line_cells();
}

/* ---- the line's request ---- */

/* The request's texts as the line gives them, before they are checked:
** the context from its column, else from ALTERNATE ID CONTEXT when that
** was given (null: the line has none). */
typedef struct idfr_request_s {
  const char *pszAltID;
  const char *pszRevID;
  const char *pszContext;
  const char *pszType;
} idfr_request_t;

static bool no_context(const idfr_request_t *pr) { return pr->pszContext == nullptr; }
static bool long_context(const idfr_request_t *pr) {
  return std::strlen(pr->pszContext) >= QOR_UPL_IDFR_ID_SIZE;
}
static bool no_alt_id(const idfr_request_t *pr) { return pr->pszAltID[0] == '\0'; }
static bool long_alt_id(const idfr_request_t *pr) {
  return std::strlen(pr->pszAltID) >= QOR_UPL_IDFR_ID_SIZE;
}
static bool no_rev_id(const idfr_request_t *pr) { return pr->pszRevID[0] == '\0'; }
static bool long_rev_id(const idfr_request_t *pr) {
  return std::strlen(pr->pszRevID) >= QOR_UPL_IDFR_ID_SIZE;
}
static bool long_type(const idfr_request_t *pr) {
  return std::strlen(pr->pszType) >= QOR_UPL_IDFR_TYPE_SIZE;
}

/* The checks of a request, in order; the first that holds rejects the
** line with its word, which is also the line's error. Ids, contexts and
** types too long to hold are refused, never cut. */
typedef struct idfr_rejection_s {
  bool (*pfnRejects)(const idfr_request_t *pr);
  const char *pszWord;
} idfr_rejection_t;

static const idfr_rejection_t saRejections[] = {
    {no_context, "NO IDCONTEXT!"},
    {long_context, "ID CONTEXT LONGER THAN 128 CHARACTERS!"},
    {no_alt_id, "NO ALTERNATE ID!"},
    {long_alt_id, "ALTERNATE ID LONGER THAN 128 CHARACTERS!"},
    {no_rev_id, "NO ALTERNATE REV ID!"},
    {long_rev_id, "ALTERNATE REV ID LONGER THAN 128 CHARACTERS!"},
    {long_type, "ALTERNATE ID TYPE LONGER THAN 32 CHARACTERS!"},
};

static idfr_request_t line_request(void) {
  idfr_request_t request;
  request.pszAltID = gaszFields[idfr_pos.AlternateID];
  request.pszRevID = gaszFields[idfr_pos.AlternateRevID];
  request.pszContext = given_value(idfr_pos.AlternateIDContext);
  if (request.pszContext == nullptr && giAltIDContextSet)
    request.pszContext = qor_text_or_empty(gpszAltIDContext);
  request.pszType = given_value(idfr_pos.AltIDType);
  if (request.pszType == nullptr) request.pszType = qor_text_or_empty(gpszAltIDType);
  return request;
}

/* The first rejection of the request, or null when it passes. */
static const char *rejection_of(const idfr_request_t *pr) {
  for (const idfr_rejection_t &rejection : saRejections)
    if (rejection.pfnRejects(pr)) return rejection.pszWord;
  return nullptr;
}

/* The identifier row's type and name: the type, and "<id> - <rev id>"
** (each cut for the column). */
static void label_identifier_row(const idfr_request_t *pr) {
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pr->pszType, QOR_UPL_STORE_REPLACE);
  std::snprintf(gszMsg, sizeof gszMsg, "%.500s - %.500s", pr->pszAltID, pr->pszRevID);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszMsg, QOR_UPL_STORE_REPLACE);
}

/* The identifier row, one level under the item row. */
static void write_identifier_row(void) {
  gpolOutputLine->iIndent++;
  QOR_UPL_write_line();
  gpolOutputLine->iIndent--;
}

/* The indent and its reset switch as the line found them: the items code
** nests a line naming the previous line's item one level deeper, which
** holds for this line's rows only. */
typedef struct idfr_indent_s {
  int iIndent;
  int iResetOnNewLine;
} idfr_indent_t;

static idfr_indent_t current_indent(void) {
  return idfr_indent_t{gpolOutputLine->iIndent, giIndentResetOnNewLine};
}

static void restore_indent(const idfr_indent_t *pIndent) {
  gpolOutputLine->iIndent = pIndent->iIndent;
  giIndentResetOnNewLine = pIndent->iResetOnNewLine;
}

/* A request refused before anything of the line is made, its item and
** revision not even looked up: its error, its word in the identifier row,
** which is written as the line's row, and one identifier not made. The
** line's ids do not become the previous line's. 1 when refused, else 0. */
static int refuse_request(const idfr_request_t *pr) {
  const char *pszRejection = rejection_of(pr);
  const char *pszError = pszRejection;
  const char *pszWord = pszRejection;
  if (pszRejection == nullptr &&
      QOR_UPL_identifier_overlong_value(gszErrorText, sizeof gszErrorText) != 0) {
    pszError = gszErrorText;
    pszWord = "VALUE TOO LONG";
  }
  if (pszWord == nullptr) return 0;
  label_identifier_row(pr);
  giIdentifiersCreatedFailed++;
  QOR_UPL_store_error(pszError);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  return 1;
}

/* The identifier request of a line with an item, checked before: found,
** made or updated; its row written. */
static void process_identifier(QOR_UPL_item_data_t *pidItem, const idfr_request_t *pr);

/* The identifier work of a line, between a mark point of the store and
** the line's end: a line that fails keeps none of it (an identifier
** updated or revised before a later step failed, or before the line failed
** otherwise), so that the line fed back does it once. */
typedef struct idfr_work_s {
  QOR_UPL_line_mark_t mark;
  int iMadeBefore;    /* identifiers and identifier revisions made */
  int iUpdatedBefore; /* identifiers and identifier revisions updated */
} idfr_work_t;

static int made_count(void) { return giIdentifiersCreated + giIdentifierRevsCreated; }
static int updated_count(void) { return giIdentifiersUpdated + giIdentifierRevsUpdated; }

static int begin_identifier_work(idfr_work_t *pWork) {
  pWork->iMadeBefore = made_count();
  pWork->iUpdatedBefore = updated_count();
  return QOR_UPL_mark_line_work(&pWork->mark);
}

/* Ends the work: taken back when the line failed (the counts of it move
** to failed). When that undid work (a change of the store, or something
** counted as done), the row says what went: an identifier made, or one
** found and written (its update counted as done, or saved before a later
** step of it failed); a line that only tried keeps the words of its
** failure. */
static void end_identifier_work(idfr_work_t *pWork) {
  bool bMade = made_count() > pWork->iMadeBefore;
  bool bUpdated = updated_count() > pWork->iUpdatedBefore || gIdfrLine.bFoundWritten;
  if (!QOR_UPL_end_line_work(&pWork->mark, giLineRepeated)) return;
  QOR_UPL_identifier_mark_last_bad();
  if (!pWork->mark.bWorkUndone) return;
  if (bMade) QOR_UPL_store_column(QOR_UPL_COL_STATUS, "IDENTIFIER REMOVED", QOR_UPL_STORE_LIST);
  if (bUpdated) QOR_UPL_store_column(QOR_UPL_COL_STATUS, "UPDATE UNDONE", QOR_UPL_STORE_LIST);
}

/* A BOM line's, a manufacturing object's, a form's, a dataset's or a
** classification's cells: nothing of this mode takes them, so the line is
** refused in a row of its item before anything is looked up. 1 then, else
** 0. */
static int refuse_values_of_no_object(void) {
  std::vector<int> viGiven = QOR_UPL_other_modes_columns_given("IDENTIFIERS");
  if (viGiven.empty()) return 0;
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Item", QOR_UPL_STORE_REPLACE);
  if (item_pos.ID > 0)
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[item_pos.ID], QOR_UPL_STORE_REPLACE);
  return QOR_UPL_refuse_line_of_values_of_no_object(std::move(viGiven));
}

int create_identifiers(void) {
  QOR_TRACE_ENTER("create_identifiers");
  reset_line_state();
  if (refuse_values_of_no_object()) {
    QOR_TRACE_LEAVE("create_identifiers( values of no object )");
    return 0;
  }
  idfr_request_t request = line_request();
  if (refuse_request(&request)) {
    QOR_TRACE_LEAVE("create_identifiers( request refused )");
    return 0;
  }
  idfr_indent_t indent = current_indent();
  /* a line that may change the item it finds (or the workflow process the
  ** item step names) does so after a mark that lasts to the line's end: a
  ** failed identifier step takes that work back too (a mark that cannot be
  ** placed is the line's error: no item is looked up then) */
  QOR_UPL_ITEMS_set_line_create_options();
  const bool bFoundWork = QOR_UPL_ITEMS_line_may_change_found(&coOptions);
  if (bFoundWork && QOR_UPL_ITEMS_start_found_work() != 0) {
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("create_identifiers( no mark )");
    return 0;
  }
  QOR_UPL_item_data_t idItem;
  QOR_UPL_items_made_t made;
  int iItemStatus = get_line_item(&idItem, &made);
  if (idItem.ItemID[0] != '\0' && idItem.ItemTag != NULLTAG && iItemStatus == 0)
    process_identifier(&idItem, &request);
  /* a failed line leaves the item and process it found as they were, each
  ** update taken back in a row of its own; the store goes back first, as a
  ** process the line made holds the item it made */
  if (bFoundWork) QOR_UPL_ITEMS_end_found_work(giLineRepeated);
  remove_made_of_failed_line(&idItem, &made);
  restore_indent(&indent);
  QOR_TRACE_LEAVE();
  return 0;
}

static void process_identifier(QOR_UPL_item_data_t *pidItem, const idfr_request_t *pr) {
  const idfr_request_t &request = *pr;
  label_identifier_row(&request);
  QOR_UPL_identifier_data_t pdIdentifier;
  qor_copy_text(pdIdentifier.sz_alternate_id_type, sizeof pdIdentifier.sz_alternate_id_type,
                request.pszType);
  QOR_UPL_identifier_init_data(&pdIdentifier);
  qor_copy_text(pdIdentifier.sz_alternate_id, sizeof pdIdentifier.sz_alternate_id,
                request.pszAltID);
  qor_copy_text(pdIdentifier.sz_alternate_rev_id, sizeof pdIdentifier.sz_alternate_rev_id,
                request.pszRevID);
  qor_copy_text(pdIdentifier.sz_alternate_id_context, sizeof pdIdentifier.sz_alternate_id_context,
                request.pszContext);
  idfr_work_t work;
  if (begin_identifier_work(&work) != 0) {
    write_identifier_row(); /* the mark's error is the line's: nothing tried */
    return;
  }
  if (QOR_UPL_identifier_get(*pidItem, &pdIdentifier) == QOR_UPL_IDFR_SAME_BAD) {
    /* nothing is tried again: the line goes to the repeat file, whatever
    ** else it carries */
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME BAD IDENTIFIER", QOR_UPL_STORE_REPLACE);
    std::snprintf(gszMsg, sizeof gszMsg, "Identifier [%.200s - %.200s] failed on an earlier line!",
                  pdIdentifier.sz_alternate_id, pdIdentifier.sz_alternate_rev_id);
    QOR_UPL_store_error(gszMsg);
  }
  end_identifier_work(&work);
  write_identifier_row();
  /* done with them: they leave the session's memory */
  QOR_UPL_unload_object(pdIdentifier.t_suppl_altid_tag);
  QOR_UPL_unload_object(pdIdentifier.t_altid_tag);
}
