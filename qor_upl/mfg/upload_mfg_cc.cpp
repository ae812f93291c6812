/*
** Collaboration contexts of the MFG mode: finding, creating and updating a
** line's collaboration context, its details and its form, and the lookup
** that the general object finder uses: the context engine. The context
** line driver that the mfg line driver runs last on every line is its
** companion upload_mfg_cc_line.cpp.
**
** State: none of its own. The steps work on the record the caller hands
** them, the current output row and the summary counters.
*/
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "forms/upload_forms_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "upload_mfg_cc_internal.h"
#include "velmora/aom.h"
#include "velmora/collabctx.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"


/* The search of the collaboration contexts of the record's type and name:
** the first one found, with a warning of the line when there are several.
** A failed search is an error of the line and its status. */
static int search_cc(QOR_UPL_CC_cc_data_t *pccData) {
  int iCount = 0;
  int iStatus = 0;
  tag_t tFound = QOR_UPL_CC_look_up_cc(pccData, &iCount, &iStatus);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "WSOM_search failed!", __FILE__, __LINE__);
    return iStatus;
  }
  if (tFound != NULLTAG) pccData->tCC = tFound;
  if (iCount == 1) {
    QOR_UPL_CC_status("CC FOUND");
  } else if (iCount > 1) {
    char szText[QOR_UPL_CC_NAME_MAX + 80];
    std::snprintf(szText, sizeof szText, "[%d] CCs FOUND!", iCount);
    QOR_UPL_CC_status(szText);
    std::snprintf(szText, sizeof szText,
                  "There were %d CCs found with the name '%s'.  Using first found!", iCount,
                  pccData->pszCCName);
    QOR_STORE_WARNING(szText);
  }
  return 0;
}

/* The one search by type and name behind both the quiet look-up and the
** line's own search, so that the two never find different contexts. */
tag_t QOR_UPL_CC_look_up_cc(const QOR_UPL_CC_cc_data_t *pccData, int *piCount, int *piStatus) {
  if (piCount != nullptr) *piCount = 0;
  if (piStatus != nullptr) *piStatus = 0;
  if (pccData->pszCCName == nullptr || pccData->pszCCType == nullptr) return NULLTAG;
  int iCount = 0;
  tag_t *ptFound = nullptr;
  int iStatus = QOR_UPL_CC_search_named(pccData->pszCCType, pccData->pszCCName, &iCount, &ptFound);
  if (iStatus != 0 && piStatus == nullptr) EMH_clear_last_error(iStatus);
  tag_t tCC = iStatus == 0 && iCount > 0 ? ptFound[0] : NULLTAG;
  QOR_FREE(ptFound);
  if (piCount != nullptr) *piCount = iStatus == 0 ? iCount : 0;
  if (piStatus != nullptr) *piStatus = iStatus;
  return tCC;
}

/* The counts of new collaboration contexts. */
static const QOR_UPL_made_counts_t kCCCounts = {&giCCCreated, &giCCCreatedFailed,
                                                &giCCCreatedErrors};

/* The delete of QOR_UPL_CC_remove_new_cc; bOnlyTry: a refused delete is
** no error and leaves the context, its record and the row as they were. */
static int remove_new_cc(QOR_UPL_CC_cc_data_t *pccData, int iErrors, bool bOnlyTry) {
  const bool bLeave = !bOnlyTry && pccData->iLeaveToMark && QOR_UPL_line_mark_open();
  bOnlyTry = bOnlyTry || bLeave;
  int iStatus = bOnlyTry ? QOR_UPL_try_remove_new_objects(1, &pccData->tCC, &kCCCounts, iErrors)
                         : QOR_UPL_remove_new_objects(1, &pccData->tCC,
                                                      "The new CC could not be removed!",
                                                      &kCCCounts, iErrors);
  if (bOnlyTry && iStatus != 0) {
    if (!bLeave) return iStatus;
    /* left to the mark with what was made with it: the line goes on
    ** without it */
    QOR_UPL_CC_cfg_data_t *pCfgData = &pccData->cfgData;
    pccData->atLeft[0] = pccData->tCC;
    pccData->atLeft[1] = pCfgData->tCfgContext;
    pccData->atLeft[2] = pCfgData->tCfgContext != NULLTAG ? pCfgData->tSos : NULLTAG;
    pccData->iLeftIndent = gpolOutputLine->iIndent;
    QOR_UPL_leave_removal_to_line_mark(pccData->tCC);
    pccData->tCC = pCfgData->tCfgContext = NULLTAG;
    if (pccData->atLeft[2] != NULLTAG) pCfgData->tSos = NULLTAG;
    pccData->iCreated = 0;
    return 0;
  }
  QOR_UPL_CC_status(iStatus == 0 ? "CC REMOVED" : "REMOVE Failed");
  if (iStatus != 0) QOR_UPL_unload_object(pccData->tCC);
  pccData->tCC = NULLTAG;
  pccData->iCreated = 0;
  /* a configuration context it held was made with it (a context's
  ** configuration context is never searched by name) */
  if (iStatus == 0 && pccData->cfgData.tCfgContext != NULLTAG)
    QOR_UPL_CC_remove_new_cfg_context(&pccData->cfgData);
  return iStatus;
}

void QOR_UPL_CC_remove_new_cc(QOR_UPL_CC_cc_data_t *pccData, int iErrors) {
  remove_new_cc(pccData, iErrors, false);
}

int QOR_UPL_CC_try_remove_new_cc(QOR_UPL_CC_cc_data_t *pccData, int iErrors) {
  return remove_new_cc(pccData, iErrors, true);
}

int QOR_UPL_CC_settle_left_cc(QOR_UPL_CC_cc_data_t *pccData) {
  const tag_t atLeft[3] = {pccData->atLeft[0], pccData->atLeft[1], pccData->atLeft[2]};
  if (atLeft[0] == NULLTAG) return 0;
  pccData->atLeft[0] = pccData->atLeft[1] = pccData->atLeft[2] = NULLTAG;
  const int iIndent = gpolOutputLine->iIndent;
  QOR_UPL_clear_line();
  gpolOutputLine->iIndent = pccData->iLeftIndent;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, qor_text_or_empty(pccData->pszCCType),
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, qor_text_or_empty(pccData->pszCCName),
                       QOR_UPL_STORE_REPLACE);
  if (QOR_UPL_object_gone(atLeft[0])) {
    /* its counts went with the mark's */
    const char *apszWords[] = {"CC REMOVED", "CFG REMOVED", "VRULE REMOVED"};
    for (int i = 0; i < 3; i++)
      if (i == 0 || QOR_UPL_object_gone(atLeft[i])) QOR_UPL_CC_status(apszWords[i]);
  } else {
    /* the mark kept it: as the line would without one */
    pccData->tCC = atLeft[0];
    pccData->iCreated = 1;
    pccData->cfgData.tCfgContext = atLeft[1];
    if (atLeft[2] != NULLTAG) pccData->cfgData.tSos = atLeft[2];
    remove_new_cc(pccData, 0, false);
  }
  QOR_UPL_write_line();
  gpolOutputLine->iIndent = iIndent;
  return 1;
}

void QOR_UPL_CC_made_with(const QOR_UPL_CC_cc_data_t *pccData, tag_t atWith[2]) {
  atWith[0] = pccData->cfgData.tCfgContext;
  atWith[1] = atWith[0] != NULLTAG ? pccData->cfgData.tSos : NULLTAG;
}

int QOR_UPL_CC_remove_made_earlier(tag_t tCC, const tag_t *ptWith,
                                   const QOR_UPL_held_line_t *pHeldLine) {
  int iStatus = QOR_UPL_remove_new_objects_for(pHeldLine, 1, &tCC,
                                               "The new CC could not be removed!", &kCCCounts, 0);
  QOR_UPL_CC_status(iStatus == 0 ? "CC REMOVED" : "REMOVE Failed");
  if (iStatus != 0) {
    QOR_UPL_unload_object(tCC);
    return iStatus;
  }
  if (ptWith[0] != NULLTAG)
    iStatus = QOR_UPL_CC_remove_cfg_context_earlier(ptWith[0], ptWith[1], pHeldLine);
  return iStatus;
}

int QOR_UPL_CC_create_context(int (*pfnCreate)(const char *, const char *, const char *, tag_t *),
                              const char *pszType, const char *pszName, int iDescColumn,
                              const char *pszDesc, const char *pszFailure, tag_t *ptContext) {
  /* the description is given at creation, as the setter would write it */
  std::string sDesc;
  int iStatus = QOR_UPL_creation_text_of_cell(iDescColumn, pszDesc, "object_desc", &sDesc);
  if (iStatus != 0) return iStatus;
  iStatus = QOR_CALL(pfnCreate(pszType, pszName, sDesc.c_str(), ptContext));
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, pszFailure, __FILE__, __LINE__);
  return iStatus;
}

/* A new collaboration context in tCC (NULLTAG when the creation failed),
** filed in the line's folder and given its details; one whose details
** failed is not kept (the line fed back makes it whole instead of finding
** it without them): the count of its failed details. */
static int create_cc(QOR_UPL_CC_cc_data_t *pccData) {
  int iStatus = QOR_UPL_CC_create_context(COLLABCTX_create_ccobject, pccData->pszCCType,
                                          pccData->pszCCName, mfg_pos.CCDesc, pccData->pszCCDesc,
                                          "Create CC failed!", &pccData->tCC);
  if (iStatus != 0) {
    pccData->tCC = NULLTAG;
    QOR_UPL_CC_status("CC CREATE FAILED");
    giCCCreatedFailed++;
    return iStatus;
  }
  QOR_UPL_CC_status("CC CREATED");
  giCCCreated++;
  pccData->iCreated = 1;
  if (giCreateCCAlways) QOR_UPL_CC_note("CREATE CC ALWAYS is ON");
  QOR_UPL_CC_file_new_cc(pccData->tCC);
  int iFailed = QOR_UPL_CC_set_cc_details(pccData);
  if (iFailed != 0) {
    giCCCreatedErrors++;
    QOR_UPL_CC_remove_new_cc(pccData, 1);
  }
  return iFailed;
}

/* A found collaboration context, updated under UPDATE CC. */
static void update_cc(QOR_UPL_CC_cc_data_t *pccData) {
  if (!giUpdateCC) {
    QOR_UPL_CC_note("UPDATE CC is off");
    QOR_UPL_CC_refuse_values_not_updated(pccData->tCC, "CC", pccData->pszCCName, &gCCColumns);
    return;
  }
  int iFailed = QOR_UPL_CC_set_cc_details(pccData);
  QOR_UPL_CC_status(iFailed != 0 ? "CC UPDATE FAILED" : "CC UPDATED");
  (*(iFailed != 0 ? &giCCUpdatedFailed : &giCCUpdated))++;
}

int QOR_UPL_CC_get_cc(QOR_UPL_CC_cc_data_t *pccData) {
  QOR_TRACE_ENTER("QOR_UPL_CC_get_cc");
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pccData->pszCCName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pccData->pszCCType, QOR_UPL_STORE_REPLACE);
  if (std::strlen(pccData->pszCCName) > QOR_UPL_CC_NAME_MAX) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The CC name '%.40s...' is longer than %d characters!", pccData->pszCCName,
                  QOR_UPL_CC_NAME_MAX);
    QOR_UPL_store_error(gszErrorText);
    QOR_UPL_CC_status("INVALID CC NAME");
    QOR_TRACE_LEAVE("QOR_UPL_CC_get_cc( Name too long )");
    return -1;
  }
  tag_t tType = NULLTAG;
  QOR_CALL(VXTYPE_find_type(pccData->pszCCType, "CCObject", &tType));
  if (tType == NULLTAG) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "Invalid CC type '%s'!", pccData->pszCCType);
    QOR_UPL_store_error(gszErrorText);
    QOR_UPL_CC_status("INVALID CC TYPE");
    QOR_TRACE_LEAVE("QOR_UPL_CC_get_cc( Invalid type )");
    return QOR_UPL_CC_INVALID_TYPE;
  }

  int iStatus = search_cc(pccData);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_CC_get_cc( Search failed )");
    return iStatus;
  }
  if (pccData->tCC == NULLTAG && !giCreateCC) {
    QOR_UPL_CC_status("CC NOT FOUND");
    QOR_UPL_CC_note("CREATE CC is off");
    giCCNotFound++;
  } else if (pccData->tCC == NULLTAG || (giCreateCCAlways && giCreateCC)) {
    iStatus = create_cc(pccData);
  } else if (giCreateCCAlways) {
    QOR_UPL_CC_note("CREATE CC is off"); /* the found one serves */
  } else {
    update_cc(pccData);
  }
  if (pccData->tCC != NULLTAG && pccData->cfgData.pszCfgContextName != nullptr) {
    int iRunErrors = giErrorCount;
    iStatus = QOR_UPL_CC_cc_cfg_context(pccData);
    /* a new one without the configuration context its line names is not
    ** kept: the line fed back makes both */
    if (pccData->iCreated &&
        (iStatus != 0 || pccData->cfgData.tCfgContext == NULLTAG || giErrorCount > iRunErrors)) {
      QOR_UPL_CC_remove_new_cc(pccData, 0);
      if (iStatus == 0) iStatus = -1;
    }
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

void QOR_UPL_CC_not_found_error(const QOR_UPL_CC_cc_data_t *pccData) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "Could not find CC '%.200s' and CREATE CC is off!", pccData->pszCCName);
  QOR_UPL_store_error(gszErrorText);
}

int QOR_UPL_CC_set_cc_details(QOR_UPL_CC_cc_data_t *pccData) {
  QOR_TRACE_ENTER("QOR_UPL_CC_set_cc_details");
  tag_t tCC = pccData->tCC;
  int iFailed = 0, iStart = 0;
  /* the context as found, for the note of its update */
  const std::string sName = qor_text_or_empty(pccData->pszCCName);
  {
    QOR_lock_scope_t lock(tCC);
    int iStatus = QOR_CALL(AOM_refresh(tCC, TRUE));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Lock CC failed", __FILE__, __LINE__);
      QOR_TRACE_LEAVE("QOR_UPL_CC_set_cc_details( Lock failed )");
      return 1;
    }
    lock.lLocked = TRUE;
    if (pccData->iCreated == 0) iStart = QOR_UPL_CC_found_update_starts();
    if (pccData->iCreated == 0 && pccData->pszCCDesc != nullptr &&
        QOR_UPL_set_object_property(tCC, NULLTAG, "object_desc", "", mfg_pos.CCDesc) != 0) {
      QOR_UPL_store_error("Set CC description failed");
      iFailed++;
    }
    iFailed += QOR_UPL_CC_rename(tCC, &pccData->pszCCName, pccData->pszCCNewName,
                                 "Set New CC name failed");
    if (set_owner(&tCC, QOR_UPL_CC_own_or_general(mfg_pos.CCOwner, item_pos.Owner),
                  QOR_UPL_CC_own_or_general(mfg_pos.CCGroup, item_pos.Group)) != 0) {
      QOR_UPL_store_error("Set CC owner failed");
      iFailed++;
    }
    if (QOR_UPL_process_kind_properties("CC", gCCColumns.pszClass, tCC, NULLTAG, 0) != 0)
      iFailed++;
    iStatus = QOR_CALL(AOM_save(tCC));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Save CC failed", __FILE__, __LINE__);
      iFailed++;
    }
  } /* unlocked here: an unsaved change is thrown away */
  iFailed += QOR_UPL_CC_release_status(tCC, mfg_pos.CCStatus, "Set CC status failed");
  if (pccData->iCreated == 0)
    QOR_UPL_CC_note_found_update(pccData->pszCCType, sName.c_str(), iStart, iFailed == 0);
  QOR_TRACE_LEAVE();
  return iFailed;
}

int QOR_UPL_CC_attach_cc_form(QOR_UPL_CC_cc_data_t *pccData) {
  if (!QOR_UPL_mfg_is_given(form_pos.FormName)) return 0;
  QOR_TRACE_ENTER("QOR_UPL_CC_attach_cc_form");
  QOR_UPL_form_data_t formData;
  QOR_UPL_FORM_init_form_data(&formData);
  formData.tParent = pccData->tCC;
  /* a found form that UPDATE FORMS leaves as it is takes no value either */
  formData.pszUpdateOption = "UPDATE FORMS";
  /* a new form the engine cannot keep and the store will not delete goes
  ** back with the line's mark, as one made under what the line found */
  formData.iOnlyTryRemove = QOR_UPL_CC_line_mark_open();
  rel_pos.otParentType = QOR_UPL_REL_NONE;
  /* the record holds a few characters more than a form name: the engine
  ** refuses a longer name instead of using a cut one */
  qor_copy_text(formData.szFormName, sizeof formData.szFormName, gaszFields[form_pos.FormName]);
  int iStart = formData.iUpdateForm ? QOR_UPL_CC_found_update_starts() : 0;
  int iStatus = QOR_UPL_FORM_get_form(&formData);
  /* a found form the line changed goes back with a failed line */
  if (formData.iFoundChanged)
    QOR_UPL_CC_note_found_update(formData.pszFormType, formData.szFormName, iStart, iStatus == 0);
  /* and a form it made there, kept, goes with it too (a context the line
  ** made is deleted without it) */
  if (formData.iFormCreated && formData.tForm != NULLTAG)
    QOR_UPL_CC_note_made_under_found(formData.tForm);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The two output switches of a silent lookup: set for the guard's life
** when the caller wants no output, each cleared at its end only when the
** guard was the one that set it. */
struct cc_silence_t {
  int iSetStore = 0, iSetWrite = 0;
  explicit cc_silence_t(int iOutput) {
    if (iOutput != 0) return;
    iSetStore = giDisableStoreValue == 0;
    iSetWrite = giOutputDisabled == 0;
    if (iSetStore) giDisableStoreValue = 1;
    if (iSetWrite) giOutputDisabled = 1;
  }
  ~cc_silence_t() {
    if (iSetStore) giDisableStoreValue = 0;
    if (iSetWrite) giOutputDisabled = 0;
  }
  cc_silence_t(const cc_silence_t &) = delete;
  cc_silence_t &operator=(const cc_silence_t &) = delete;
};

/* The context's type and name into the row. */
static void cc_row_head(const QOR_UPL_CC_cc_data_t *pccData) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pccData->pszCCType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pccData->pszCCName, QOR_UPL_STORE_REPLACE);
}

/* The structure context of the line among those of tCC; the indent stays
** raised for the caller's rows when it was found. */
static int find_named_sc(QOR_UPL_CC_cc_data_t *pccData, int iOutput) {
  if (iOutput) {
    cc_row_head(pccData);
    QOR_UPL_write_line();
    gpolOutputLine->iIndent++;
  }
  QOR_CALL(AOM_refresh(pccData->tCC, FALSE));
  QOR_FREE(pccData->ptContents);
  pccData->iContentsCount = 0;
  int iStatus = QOR_CALL(COLLABCTX_ask_structure_contexts(pccData->tCC, &pccData->iContentsCount, &pccData->ptContents));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Could not get CC contents!", __FILE__, __LINE__);
    /* the context's row says what failed; the caller gets no structure
    ** context to put rows under */
    if (iOutput) {
      gpolOutputLine->iIndent--;
      cc_row_head(pccData);
      QOR_UPL_CC_status("CC CONTENTS LOOKUP FAILED");
      QOR_UPL_write_line();
    }
    QOR_UPL_unload_object(pccData->tCC);
    return 0;
  }
  iStatus = QOR_UPL_CC_get_sc(pccData);
  if (iStatus != 0 || pccData->scData.tSC == NULLTAG) {
    if (iOutput) {
      QOR_UPL_write_line();
      gpolOutputLine->iIndent--;
    }
    return iStatus;
  }
  return 0;
}

int QOR_UPL_CC_find_cc_and_sc(QOR_UPL_CC_cc_data_t *pccData, int iOutput) {
  QOR_TRACE_ENTER("QOR_UPL_CC_find_cc_and_sc");
  QOR_UPL_CC_init_cc_data(pccData);
  if (pccData->pszCCName == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_CC_find_cc_and_sc( No CC name )");
    return -1;
  }
  cc_silence_t silence(iOutput);
  if (QOR_UPL_CC_get_cc(pccData) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_CC_find_cc_and_sc( CC failed )");
    return -1;
  }
  int iResult = 0;
  if (pccData->tCC != NULLTAG && pccData->scData.pszSCName != nullptr &&
      pccData->scData.tSC == NULLTAG) {
    iResult = find_named_sc(pccData, iOutput);
  } else if (iOutput) {
    cc_row_head(pccData);
  }
  QOR_TRACE_LEAVE();
  return iResult;
}
