/*
** The detail steps that the collaboration-, structure- and
** configuration-context steps share: the status word and note of the
** current row, the workspace search by type and name, the owner or group
** column, the rename and the release status of a context. Below every
** context step (upload_mfg_cc.cpp, upload_mfg_sc.cpp, upload_mfg_cfg.cpp),
** so that those call one another one way only.
**
** No state of its own; rows and errors go through run control.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "mfg/upload_mfg_cc_internal.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_functions.h"
#include "velmora/aom.h"
#include "velmora/wsom.h"

// Stored in list mode, not replace mode, so one row can gather the words of several steps, such as
// a creation followed by an attach.
void QOR_UPL_CC_status(const char *pszWord) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
}

void QOR_UPL_CC_note(const char *pszNote) {
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszNote, QOR_UPL_STORE_LIST);
}

/* The workspace search by object type and name, shared by the context
** and structure-context look-ups. */
int QOR_UPL_CC_search_named(const char *pszType, const char *pszName, int *piCount,
                            tag_t **pptFound) {
  // The criteria start as uninitialised stack memory, so the clear has to come before the type and
  // name are filled in.
  WSOM_search_criteria_t wsoCriteria;
  QOR_CALL(WSOM_clear_search_criteria(&wsoCriteria));
  qor_copy_text(wsoCriteria.object_type, sizeof wsoCriteria.object_type, pszType);
  qor_copy_text(wsoCriteria.name, sizeof wsoCriteria.name, pszName);
  // The search's status goes back unchanged; a caller must also look at *piCount to tell "none
  // found" from a failure.
  return QOR_CALL(WSOM_search(wsoCriteria, piCount, pptFound));
}

// Position 0 counts as no column. With own 12 and general 7 the result is 12; with own 0 it is 7.
// The choice rests on the column, not the cell, so an own column with an empty cell still wins.
int QOR_UPL_CC_own_or_general(int iOwnPosition, int iGeneralPosition) {
  return iOwnPosition != 0 ? iOwnPosition : iGeneralPosition;
}

// Neither locks nor saves: the caller holds the lock and saves afterwards. On success *ppszName
// points at pszNewName itself, not at a copy, so that text must outlive the record's use of it.
int QOR_UPL_CC_rename(tag_t tContext, const char **ppszName, const char *pszNewName,
                      const char *pszFailure) {
  // A null current name compares as empty text, so an empty new name is then no change either.
  if (pszNewName == nullptr || std::strcmp(pszNewName, qor_text_or_empty(*ppszName)) == 0) return 0;
  int iMark = QOR_error_mark();
  if (QOR_CALL(AOM_set_value_string(tContext, "object_name", pszNewName)) != 0) {
    // The platform's errors of the failed set give way to the caller's single message.
    QOR_drop_errors_since(iMark);
    QOR_UPL_store_error(pszFailure);
    return 1;
  }
  // The shared error buffer serves as scratch space here, so any text still in it is overwritten.
  std::snprintf(gszErrorText, sizeof gszErrorText, "Name -> %s", pszNewName);
  QOR_UPL_CC_note(gszErrorText);
  *ppszName = pszNewName;
  return 0;
}

// Any nonzero status becomes 1, so callers can count failures but don't see the platform's code.
int QOR_UPL_CC_release_status(tag_t tContext, int iStatusColumn, const char *pszFailure) {
  int iStatus = set_object_status_by_field(tContext, iStatusColumn);
  if (iStatus != 0) {
    QOR_UPL_store_error(pszFailure);
    return 1;
  }
  if (gpszReleaseStatusMsg != nullptr && gpszReleaseStatusMsg[0] != '\0')
    QOR_UPL_CC_note(gpszReleaseStatusMsg);
  return 0;
}

// The tables hold addresses of the column positions, not their values, so each use reads the
// position current at that moment.
const QOR_UPL_CC_columns_t gCCColumns = {&mfg_pos.NewCCName, &mfg_pos.CCDesc, &mfg_pos.CCOwner,
                                          &mfg_pos.CCGroup,   &mfg_pos.CCStatus, "CCObject"};
const QOR_UPL_CC_columns_t gSCColumns = {&mfg_pos.NewSCName, &mfg_pos.SCDesc, &mfg_pos.SCOwner,
                                          &mfg_pos.SCGroup,   &mfg_pos.SCStatus, "StructureContext"};

void QOR_UPL_CC_add_differing_holdings(tag_t tContext, const char *pszWhat,
                                       const QOR_UPL_CC_columns_t *pColumns, char *pszNames,
                                       size_t iSize) {
  // Owner and group fall back to the item's general columns; the release status has no such
  // fallback. The table below points at these two locals, so it is valid only during this call.
  int iOwnerPosition = QOR_UPL_CC_own_or_general(*pColumns->piOwner, item_pos.Owner);
  int iGroupPosition = QOR_UPL_CC_own_or_general(*pColumns->piGroup, item_pos.Group);
  const QOR_UPL_mfg_compared_t aColumns[] = {
      {&iOwnerPosition, QOR_UPL_mfg_holds_display, "owning_user"},
      {&iGroupPosition, QOR_UPL_mfg_holds_display, "owning_group"},
      {pColumns->piStatus, QOR_UPL_mfg_holds_status, "release_status_list"},
  };
  QOR_UPL_mfg_add_differing_columns(pszNames, iSize, tContext, aColumns,
                                    (int)(sizeof aColumns / sizeof aColumns[0]), pszWhat,
                                    pColumns->pszClass);
}

void QOR_UPL_CC_refuse_values_not_updated(tag_t tContext, const char *pszWhat, const char *pszName,
                                          const QOR_UPL_CC_columns_t *pColumns) {
  const QOR_UPL_mfg_compared_t aColumns[] = {
      {pColumns->piNewName, QOR_UPL_mfg_holds_text, "object_name"},
      {pColumns->piDesc, QOR_UPL_mfg_holds_text, "object_desc"},
  };
  // Must start empty, because both comparisons below add their differing columns to this one list.
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  QOR_UPL_mfg_add_differing_columns(szIgnored, sizeof szIgnored, tContext, aColumns,
                                    (int)(sizeof aColumns / sizeof aColumns[0]), nullptr);
  QOR_UPL_CC_add_differing_holdings(tContext, pszWhat, pColumns, szIgnored, sizeof szIgnored);
  // The option name is built from pszWhat, so "SC" gives "UPDATE SC"; pszWhat must therefore match
  // the option's wording.
  std::string sOption = std::string("UPDATE ") + pszWhat;
  QOR_UPL_mfg_refuse_values_not_updated(pszWhat, pszName, sOption.c_str(), szIgnored);
}
