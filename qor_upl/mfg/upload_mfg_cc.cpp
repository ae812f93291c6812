/*
** Collaboration contexts of the MFG mode: finding, creating and updating a
** line's collaboration context, its details and its form, the context line
** driver that the mfg line driver runs last on every line, and the lookup
** that the general object finder uses.
**
** State (process-wide, for the whole run, written only by the driver): the
** driver's collaboration-context record, kept from line to line so that
** consecutive lines naming one context reuse it without a new search, and
** the names of the last collaboration context it refilled the record for
** and of the last structure context named under it. The record holds
** copies of the values of the line that filled it; a context or structure
** context it did not obtain is looked up again with the next line's own
** values. QOR_UPL_CC_end_run gives it back when the run ends.
*/
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "folders/upload_folders_engine.h"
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
#include "velmora/mem.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* Most characters of a context name: a longer one can name no context. */
#define QOR_UPL_CC_NAME_MAX 128

static QOR_UPL_CC_cc_data_t ssCCData;
static char sszLastCCName[QOR_UPL_CC_NAME_MAX + 1];
static char sszLastSCName[QOR_UPL_CC_NAME_MAX + 1];
static int ssiSameSC; /* 1: the line names the structure context of the last line again */


/* The search of the collaboration contexts of the record's type and name:
** the first one found, with a warning of the line when there are several.
** A failed search is an error of the line and its status. */
static int search_cc(QOR_UPL_CC_cc_data_t *pccData) {
  int iCount = 0;
  tag_t *ptFound = nullptr;
  int iStatus = QOR_UPL_CC_search_named(pccData->pszCCType, pccData->pszCCName, &iCount, &ptFound);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "WSOM_search failed!", __FILE__, __LINE__);
    return iStatus;
  }
  if (iCount > 0) pccData->tCC = ptFound[0];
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
  QOR_FREE(ptFound);
  return 0;
}

/* A new collaboration context in tCC (NULLTAG when the creation failed),
** filed in the line's folder and given its details. */
static int create_cc(QOR_UPL_CC_cc_data_t *pccData) {
  const char *pszDesc = pccData->pszCCDesc != nullptr ? pccData->pszCCDesc : "";
  int iStatus = QOR_CALL(COLLABCTX_create_ccobject(pccData->pszCCType, pccData->pszCCName, pszDesc, &pccData->tCC));
  if (iStatus != 0) {
    pccData->tCC = NULLTAG;
    QOR_UPL_store_itk_errors(iStatus, "Create CC failed!", __FILE__, __LINE__);
    QOR_UPL_CC_status("CC CREATE FAILED");
    giCCCreatedFailed++;
    return iStatus;
  }
  QOR_UPL_CC_status("CC CREATED");
  giCCCreated++;
  pccData->iCreated = 1;
  if (giCreateCCAlways) QOR_UPL_CC_note("CREATE CC ALWAYS is ON");
  char *pszFolder = nullptr;
  QOR_UPL_FL_add_object_to_folder(pccData->tCC, &pszFolder);
  if (QOR_UPL_CC_set_cc_details(pccData) != 0) giCCCreatedErrors++;
  return 0;
}

/* A found collaboration context, updated under UPDATE CC. */
static void update_cc(QOR_UPL_CC_cc_data_t *pccData) {
  if (!giUpdateCC) {
    QOR_UPL_CC_note("UPDATE CC is off");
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
  if (pccData->tCC != NULLTAG && pccData->cfgData.pszCfgContextName != nullptr)
    iStatus = QOR_UPL_CC_cc_cfg_context(pccData);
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
  int iFailed = 0;
  {
    QOR_lock_scope_t lock(tCC);
    int iStatus = QOR_CALL(AOM_refresh(tCC, TRUE));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Lock CC failed", __FILE__, __LINE__);
      QOR_TRACE_LEAVE("QOR_UPL_CC_set_cc_details( Lock failed )");
      return 1;
    }
    lock.lLocked = TRUE;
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
    if (QOR_UPL_process_general_properties("CC", tCC, NULLTAG, 0) != 0) iFailed++;
    iStatus = QOR_CALL(AOM_save(tCC));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Save CC failed", __FILE__, __LINE__);
      iFailed++;
    }
  } /* unlocked here: an unsaved change is thrown away */
  iFailed += QOR_UPL_CC_release_status(tCC, mfg_pos.CCStatus, "Set CC status failed");
  QOR_TRACE_LEAVE();
  return iFailed;
}

int QOR_UPL_CC_attach_cc_form(QOR_UPL_CC_cc_data_t *pccData) {
  if (!QOR_UPL_mfg_is_given(form_pos.FormName)) return 0;
  QOR_TRACE_ENTER("QOR_UPL_CC_attach_cc_form");
  QOR_UPL_form_data_t formData;
  QOR_UPL_FORM_init_form_data(&formData);
  formData.tParent = pccData->tCC;
  rel_pos.otParentType = QOR_UPL_REL_NONE;
  /* the record holds a few characters more than a form name: the engine
  ** refuses a longer name instead of using a cut one */
  qor_copy_text(formData.szFormName, sizeof formData.szFormName, gaszFields[form_pos.FormName]);
  int iStatus = QOR_UPL_FORM_get_form(&formData);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* A cell too long for the remembered names: an error of the line with its
** row; the line has no context step. */
static int refuse_long_name(const char *pszColumn, const char *pszValue) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s value '%.40s...' is longer than %d characters!", pszColumn, pszValue,
                QOR_UPL_CC_NAME_MAX);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszColumn, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NAME TOO LONG", QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
  return -1;
}

/* Step 4: the same collaboration context as the last line (the structure
** context refilled when the line names another one), or another one (the
** record refilled). A context or structure context that the last line did
** not obtain is not kept: the line looks it up with its own values, as it
** would alone. */
static void take_line_names(QOR_UPL_CC_cc_data_t *pccData) {
  const char *pszCCName = gaszFields[mfg_pos.CCName];
  ssiSameSC = 0;
  if (std::strcmp(pszCCName, sszLastCCName) == 0 && pccData->tCC != NULLTAG) {
    if (QOR_UPL_mfg_is_given(mfg_pos.SCName)) {
      const char *pszSCName = gaszFields[mfg_pos.SCName];
      ssiSameSC = std::strcmp(pszSCName, sszLastSCName) == 0 && pccData->scData.tSC != NULLTAG;
      if (!ssiSameSC) QOR_UPL_CC_init_sc_data(&pccData->scData);
      qor_copy_text(sszLastSCName, sizeof sszLastSCName, pszSCName);
    }
    return;
  }
  sszLastSCName[0] = '\0';
  QOR_UPL_CC_init_cc_data(pccData);
  qor_copy_text(sszLastCCName, sizeof sszLastCCName, pszCCName);
}

/* Whether this line names a structure context: the record kept from an
** earlier line may still hold that line's. */
static bool line_names_sc(void) { return QOR_UPL_mfg_is_given(mfg_pos.SCName) != 0; }

/* Content columns that no structure context takes, on a line that names
** none: an error of the line naming what is ignored (never put into the
** structure context of an earlier line). */
static void refuse_content_without_sc(void) {
  bool bContent =
      QOR_UPL_mfg_is_given(mfg_pos.SCAttObjClass) || QOR_UPL_mfg_is_given(mfg_pos.SCAttObjType);
  if (line_names_sc() || !bContent || !(giCreateSCStructure || giUpdateSCStructure)) return;
  const char *pszKind = QOR_UPL_mfg_is_given(mfg_pos.SCAttObjClass)
                            ? gaszFields[mfg_pos.SCAttObjClass]
                            : gaszFields[mfg_pos.SCAttObjType];
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No SCName given: the structure context content %.40s [%.128s/%.128s] is "
                "ignored!",
                pszKind, gaszFields[item_pos.ID], gaszFields[rev_pos.ID]);
  QOR_UPL_store_error(gszErrorText);
}

/* Steps 5 to 14 of the driver, once the line names a collaboration
** context. */
static int process_named_cc(QOR_UPL_CC_cc_data_t *pccData) {
  int iResult = 0;
  if (pccData->tCC == NULLTAG) {
    iResult = QOR_UPL_CC_get_cc(pccData);
    if (iResult == 0 && pccData->tCC == NULLTAG) QOR_UPL_CC_not_found_error(pccData);
    if (iResult != 0 || pccData->tCC == NULLTAG) {
      QOR_UPL_write_line();
      return iResult;
    }
  }
  QOR_CALL(AOM_refresh(pccData->tCC, FALSE));
  QOR_FREE(pccData->ptContents);
  pccData->iContentsCount = 0;
  int iStatus = QOR_CALL(COLLABCTX_ask_structure_contexts(pccData->tCC, &pccData->iContentsCount, &pccData->ptContents));
  if (iStatus != 0) {
    QOR_UPL_write_line();
    QOR_UPL_store_itk_errors(iStatus, "Could not get CC contents!", __FILE__, __LINE__);
    QOR_UPL_unload_object(pccData->tCC);
    return 0;
  }
  if (!giCreateCCStructure && pccData->iContentsCount == 0) {
    if (line_names_sc()) {
      if (giVerboseOutput)
        QOR_UPL_store_column(QOR_UPL_COL_NAME, pccData->pszCCName, QOR_UPL_STORE_REPLACE);
      QOR_UPL_CC_status("EMPTY CC");
      QOR_UPL_CC_note("CREATE CC STRUCTURE is off");
    }
    QOR_UPL_write_line();
    QOR_UPL_unload_object(pccData->tCC);
    return 0;
  }
  QOR_UPL_write_line();
  if (line_names_sc()) {
    int iStop = 0;
    iResult = QOR_UPL_CC_process_sc_data(pccData, ssiSameSC, &iStop);
    if (iStop) return iResult;
  }
  if (form_pos.FormName != 0) iResult = QOR_UPL_CC_attach_cc_form(pccData);
  return iResult;
}

int QOR_UPL_CC_process_cc_data(QOR_UPL_mfg_data_t *ppdMfg) {
  (void)ppdMfg;
  QOR_TRACE_ENTER("QOR_UPL_CC_process_cc_data");
  QOR_UPL_CC_cc_data_t *pccData = &ssCCData;
  pccData->iCreated = pccData->scData.iCreated = 0;
  if (!QOR_UPL_mfg_is_given(mfg_pos.CCName)) {
    QOR_TRACE_LEAVE("QOR_UPL_CC_process_cc_data( No CC )");
    return 0;
  }
  for (int iColumn : {mfg_pos.CCName, mfg_pos.SCName}) {
    if (std::strlen(gaszFields[iColumn]) > QOR_UPL_CC_NAME_MAX) {
      int iResult = refuse_long_name(gaszFieldNames[iColumn], gaszFields[iColumn]);
      QOR_TRACE_LEAVE("QOR_UPL_CC_process_cc_data( Name too long )");
      return iResult;
    }
  }
  refuse_content_without_sc();
  int iIndent = gpolOutputLine->iIndent;
  take_line_names(pccData);
  int iResult = process_named_cc(pccData);
  gpolOutputLine->iIndent = iIndent;
  QOR_TRACE_LEAVE();
  return iResult;
}

void QOR_UPL_CC_end_run(void) {
  QOR_UPL_CC_free_cc_data(&ssCCData);
  sszLastCCName[0] = sszLastSCName[0] = '\0';
  ssiSameSC = 0;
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
    if (iOutput) QOR_UPL_write_line();
    QOR_UPL_store_itk_errors(iStatus, "Could not get CC contents!", __FILE__, __LINE__);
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
