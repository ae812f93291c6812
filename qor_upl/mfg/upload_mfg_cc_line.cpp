/*
** The context line driver of the MFG mode, a companion of the mfg line
** driver (upload_mfg.cpp), which runs it last on every line: the line's
** collaboration context, its named structure context or all of them, and
** a form under it, through the context engine (upload_mfg_cc.cpp,
** upload_mfg_sc.cpp, upload_mfg_cfg.cpp).
**
** State (process-wide, for the whole run, written only by the driver): the
** driver's collaboration-context record, kept from line to line so that
** consecutive lines naming one context reuse it without a new search, and
** the names of the last collaboration context it refilled the record for
** and of the last structure context named under it, and the number of the
** data line that named them. The record holds copies of the values of the
** line that filled it; a context or structure context it did not obtain is
** looked up again with the next line's own values. Only the very next data
** line reuses them, and only what its line did not fail on: after any
** other line in between (one naming no context, or one refused before it
** reached the driver) or a line that failed on its context, a line starts
** afresh; after one that failed on its structure context, that one is
** looked up afresh. QOR_UPL_CC_end_run gives it back when the run ends.
*/
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "forms/upload_forms_engine.h"
#include "mfg/upload_mfg_cc_internal.h"
#include "mfg/upload_mfg_engine.h"
#include "mfg/upload_mfg_internal.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "velmora/aom.h"
#include "velmora/collabctx.h"

static QOR_UPL_CC_cc_data_t ssCCData;
static char sszLastCCName[QOR_UPL_CC_NAME_MAX + 1];
static char sszLastSCName[QOR_UPL_CC_NAME_MAX + 1];
static int ssiSameSC;         /* 1: the line names the structure context of the last line again */
static int ssiNamesLine = -1; /* the data line (giDataLineCount) the names are of */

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

/* A column of a reused context and the copy of the cell its record was
** filled with. */
typedef struct {
  int *piPosition;
  const std::string *psKept;
} kept_column_t;

/* A reused context (pszWhat "CC" or "SC", named pszName) takes no value of
** the line: the values other than those its record was filled with, and
** owner, group and release status it does not hold, are an error of the
** line naming them. True when there were any. */
static bool refuse_values_of_reused(const kept_column_t *paColumns, int iCount, tag_t tContext,
                                    const char *pszWhat, const QOR_UPL_CC_columns_t *pHeld,
                                    const char *pszName) {
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  for (int i = 0; i < iCount; i++)
    if (*paColumns[i].psKept != gaszFields[*paColumns[i].piPosition])
      QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, *paColumns[i].piPosition);
  QOR_UPL_CC_add_differing_holdings(tContext, pszWhat, pHeld, szIgnored, sizeof szIgnored);
  if (szIgnored[0] == '\0') return false;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s '%.128s' is the one of the line before: the values of %.200s are "
                "ignored!",
                pszWhat, pszName, szIgnored);
  QOR_UPL_store_error(gszErrorText);
  return true;
}

/* A line naming the collaboration context of the last line again reuses
** it without a search, update or configuration step. */
static bool refuse_changed_cc_values(const QOR_UPL_CC_cc_data_t *pccData) {
  const kept_column_t aColumns[] = {
      {&mfg_pos.NewCCName, &pccData->sKeptNewName},
      {&mfg_pos.CCDesc, &pccData->sKeptDesc},
      {&mfg_pos.CCCfgContext, &pccData->cfgData.sKeptName},
      {&mfg_pos.CCRevRule, &pccData->cfgData.sKeptRevRule},
      {&mfg_pos.CCSOSName, &pccData->cfgData.sKeptSOSName},
      {&mfg_pos.CCSOSDesc, &pccData->cfgData.sKeptSOSDesc},
      {&mfg_pos.CCSOSOptSet, &pccData->cfgData.sKeptSOSOptSet},
  };
  return refuse_values_of_reused(aColumns, (int)(sizeof aColumns / sizeof aColumns[0]),
                                 pccData->tCC, "CC", &gCCColumns, gaszFields[mfg_pos.CCName]);
}

/* A line naming the structure context of the last line again under the
** same collaboration context reuses it without a lookup, update or
** configuration step. */
static bool refuse_changed_sc_values(const QOR_UPL_CC_sc_data_t *pscData) {
  const kept_column_t aColumns[] = {
      {&mfg_pos.NewSCName, &pscData->sKeptNewName},
      {&mfg_pos.SCDesc, &pscData->sKeptDesc},
      {&mfg_pos.SCCfgContext, &pscData->cfgData.sKeptName},
      {&mfg_pos.SCRevRule, &pscData->cfgData.sKeptRevRule},
      {&mfg_pos.SCSOSName, &pscData->cfgData.sKeptSOSName},
      {&mfg_pos.SCSOSDesc, &pscData->cfgData.sKeptSOSDesc},
      {&mfg_pos.SCSOSOptSet, &pscData->cfgData.sKeptSOSOptSet},
  };
  return refuse_values_of_reused(aColumns, (int)(sizeof aColumns / sizeof aColumns[0]),
                                 pscData->tSC, "SC", &gSCColumns, gaszFields[mfg_pos.SCName]);
}

/* Step 4: the same collaboration context as the last line (the structure
** context refilled when the line names another one), or another one (the
** record refilled). A context or structure context that the last line did
** not obtain is not kept: the line looks it up with its own values, as it
** would alone. True when the record of the last line is reused; then
** *pbRefused tells whether values of this line were refused for it. */
static bool take_line_names(QOR_UPL_CC_cc_data_t *pccData, bool *pbRefused) {
  *pbRefused = false;
  const char *pszCCName = gaszFields[mfg_pos.CCName];
  bool bNextLine = ssiNamesLine == giDataLineCount - 1;
  ssiNamesLine = giDataLineCount;
  ssiSameSC = 0;
  if (bNextLine && std::strcmp(pszCCName, sszLastCCName) == 0 && pccData->tCC != NULLTAG) {
    *pbRefused = refuse_changed_cc_values(pccData);
    if (QOR_UPL_mfg_is_given(mfg_pos.SCName)) {
      const char *pszSCName = gaszFields[mfg_pos.SCName];
      ssiSameSC = std::strcmp(pszSCName, sszLastSCName) == 0 && pccData->scData.tSC != NULLTAG;
      if (!ssiSameSC) QOR_UPL_CC_init_sc_data(&pccData->scData);
      else if (refuse_changed_sc_values(&pccData->scData)) *pbRefused = true;
      qor_copy_text(sszLastSCName, sizeof sszLastSCName, pszSCName);
    }
    return true;
  }
  sszLastSCName[0] = '\0';
  QOR_UPL_CC_init_cc_data(pccData);
  qor_copy_text(sszLastCCName, sizeof sszLastCCName, pszCCName);
  return false;
}

/* The type and name of a reused collaboration context into the row, which
** no lookup filled on this line. */
static void show_reused_cc(const QOR_UPL_CC_cc_data_t *pccData) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, qor_text_or_empty(pccData->pszCCType),
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[mfg_pos.CCName], QOR_UPL_STORE_REPLACE);
}

/* Whether this line names a structure context: the record kept from an
** earlier line may still hold that line's. */
static bool line_names_sc(void) { return QOR_UPL_mfg_is_given(mfg_pos.SCName) != 0; }

/* Whether it names every structure context of the context ("*"): they are
** visited for their details and configuration, and take no content. */
static bool line_names_every_sc(void) {
  return line_names_sc() && std::strcmp(gaszFields[mfg_pos.SCName], "*") == 0;
}

/* Whether the line gives content for a structure context. */
static bool line_gives_content(void) {
  return QOR_UPL_mfg_is_given(mfg_pos.SCAttObjClass) || QOR_UPL_mfg_is_given(mfg_pos.SCAttObjType);
}

/* The structure context's own values, which only a line naming one puts
** to use. */
static int *const sapiSCColumns[] = {
    &mfg_pos.NewSCName,   &mfg_pos.SCType,      &mfg_pos.SCDesc,      &mfg_pos.SCOwner,
    &mfg_pos.SCGroup,     &mfg_pos.SCStatus,    &mfg_pos.SCCfgContext, &mfg_pos.SCRevRule,
    &mfg_pos.SCSOSName,   &mfg_pos.SCSOSDesc,   &mfg_pos.SCSOSOptSet,
};

/* The values of a configuration context (its rule and saved option set)
** of the collaboration context and of the structure context, which only a
** line naming that configuration context puts to use. */
typedef struct cfg_columns_s {
  const char *pszCfgColumn;
  int *piCfgName;
  int *apiValues[4];
} cfg_columns_t;

static const cfg_columns_t saCfgColumns[] = {
    {"CCCfgContext", &mfg_pos.CCCfgContext,
     {&mfg_pos.CCRevRule, &mfg_pos.CCSOSName, &mfg_pos.CCSOSDesc, &mfg_pos.CCSOSOptSet}},
    {"SCCfgContext", &mfg_pos.SCCfgContext,
     {&mfg_pos.SCRevRule, &mfg_pos.SCSOSName, &mfg_pos.SCSOSDesc, &mfg_pos.SCSOSOptSet}},
};

/* One configuration context's values on a line that does not name it: an
** error of the line naming what is ignored. True when the line gives any. */
static bool refuse_values_without(const cfg_columns_t *pCfg) {
  if (QOR_UPL_mfg_is_given(*pCfg->piCfgName)) return false;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  for (int *piPosition : pCfg->apiValues)
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, *piPosition);
  if (szIgnored[0] == '\0') return false;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No %s given: the values of %.900s are ignored!", pCfg->pszCfgColumn, szIgnored);
  QOR_UPL_store_error(gszErrorText);
  return true;
}

/* Configuration-context values on a line that names no configuration
** context for them: an error of the line naming what is ignored. The
** structure context's are refused with the structure context's values
** when the line names no structure context. */
static void refuse_cfg_values_without_cfg(void) {
  for (const cfg_columns_t &cfg : saCfgColumns) {
    if (cfg.piCfgName == &mfg_pos.SCCfgContext && !line_names_sc()) continue;
    refuse_values_without(&cfg);
  }
}

bool QOR_UPL_CC_refuse_cc_cfg_values_without_cfg(void) {
  return refuse_values_without(&saCfgColumns[0]);
}

/* Structure-context values (its colon columns too) and content columns
** that no structure context takes, on a line that names none: an error of the line naming what is
** ignored (never put into the structure context of an earlier line). */
static void refuse_content_without_sc(void) {
  if (line_names_sc()) return;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  for (int *piPosition : sapiSCColumns)
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, *piPosition);
  const QOR_UPL_mfg_codes_t scCodes = {{"SC", nullptr, nullptr}, &mfg_pos.SCType, &gpszSCDefaultType, "StructureContext"};
  QOR_UPL_mfg_add_given_code_columns(szIgnored, sizeof szIgnored, &scCodes);
  if (szIgnored[0] != '\0') {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "No SCName given: the values of %.900s are ignored!", szIgnored);
    QOR_UPL_store_error(gszErrorText);
  }
  if (!line_gives_content()) return;
  const char *pszKind = QOR_UPL_mfg_is_given(mfg_pos.SCAttObjClass)
                            ? gaszFields[mfg_pos.SCAttObjClass]
                            : gaszFields[mfg_pos.SCAttObjType];
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No SCName given: the structure context content %.40s [%.128s/%.128s] is "
                "ignored!",
                pszKind, gaszFields[item_pos.ID], gaszFields[rev_pos.ID]);
  QOR_UPL_store_error(gszErrorText);
}

/* Whether the line names a configuration context with a saved option set
** for the collaboration context (bCC), else for the structure context it
** names. */
static bool line_gives_options(bool bCC) {
  if (bCC)
    return QOR_UPL_mfg_is_given(mfg_pos.CCCfgContext) && QOR_UPL_mfg_is_given(mfg_pos.CCSOSName);
  return line_names_sc() && QOR_UPL_mfg_is_given(mfg_pos.SCCfgContext) &&
         QOR_UPL_mfg_is_given(mfg_pos.SCSOSName);
}

/* Whether a step of the line looks its product (ItemID, RevID) up: the
** content of the one structure context it names (put in, or with both
** structure switches off checked to be there), or the saved option set of a
** configuration context it names, whose options the product's BOM holds. */
static bool line_takes_product(void) {
  bool bContent = line_names_sc() && !line_names_every_sc() && line_gives_content();
  return bContent || line_gives_options(true) || line_gives_options(false);
}

/* A line reusing the context of the line before runs no configuration
** step for it, nor for the structure context it reuses too: a RevSeqID
** cell beside the saved option set it names there is held to the
** product's revision here. True when refused. */
static bool refuse_reused_sos_product_rev_seq(void) {
  if (!line_gives_options(true) && !(ssiSameSC && line_gives_options(false))) return false;
  return QOR_UPL_CC_refuse_sos_product_rev_seq() != 0;
}

/* Content for every structure context ("*"), which none takes, and a
** product that no step of the line looks up (or a revision without its
** item): an error of the line naming the ignored columns. A line naming
** no structure context had its content refused with its product above. */
static void refuse_product_not_taken(void) {
  bool bContentAsked = line_gives_content();
  if (bContentAsked && !line_names_sc()) return;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  const char *pszReason = "No structure context content or saved option set given";
  if (bContentAsked && line_names_every_sc()) {
    pszReason = "SCName '*' puts no content into the structure contexts";
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, mfg_pos.SCAttObjClass);
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, mfg_pos.SCAttObjType);
  }
  if (!line_takes_product()) {
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, item_pos.ID);
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, rev_pos.ID);
  } else if (!QOR_UPL_mfg_is_given(item_pos.ID) && QOR_UPL_mfg_is_given(rev_pos.ID)) {
    if (szIgnored[0] == '\0') pszReason = "No ItemID given";
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, rev_pos.ID);
  }
  if (szIgnored[0] == '\0') return;
  std::snprintf(gszErrorText, sizeof gszErrorText, "%s: the values of %.900s are ignored!",
                pszReason, szIgnored);
  QOR_UPL_store_error(gszErrorText);
}

/* The collaboration context made on this line deleted again in a row of
** its own, with the configuration context made for it. */
static void remove_new_cc_in_own_row(QOR_UPL_CC_cc_data_t *pccData) {
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pccData->pszCCType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pccData->pszCCName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_CC_remove_new_cc(pccData, 0);
  /* one left to the line's mark has its row once the mark ended */
  if (pccData->atLeft[0] != NULLTAG) QOR_UPL_clear_line();
  else QOR_UPL_write_line();
}

/* A collaboration context made on this line that did not get the named
** structure context its line asks for (not found and not made, or made
** and deleted again) is deleted again too, in a row of its own, with the
** configuration context made for it: the line fed back finds nothing half
** made. */
static void remove_cc_without_sc(QOR_UPL_CC_cc_data_t *pccData) {
  const QOR_UPL_CC_sc_data_t *pscData = &pccData->scData;
  if (!pccData->iCreated || pscData->tSC != NULLTAG || pscData->pszSCName == nullptr ||
      std::strcmp(pscData->pszSCName, "*") == 0)
    return;
  remove_new_cc_in_own_row(pccData);
}

/* Steps 5 to 14 of the driver, once the line names a collaboration
** context. The context of the last line (bReused) has a row of its own,
** "SAME CC", only when values of this line were refused for it
** (bRefused); otherwise nothing was looked up for it and its empty row is
** dropped, never written as a row without a word. What the line failed on
** is not served to the next line, which looks it up as it would alone:
** the context (with its configuration context) and the structure
** context. */
static int process_named_cc(QOR_UPL_CC_cc_data_t *pccData, bool bReused, bool bRefused) {
  int iResult = 0;
  if (bReused && bRefused) {
    show_reused_cc(pccData);
    QOR_UPL_CC_status("SAME CC");
  }
  if (pccData->tCC == NULLTAG) {
    int iRunErrors = giErrorCount;
    iResult = QOR_UPL_CC_get_cc(pccData);
    if (iResult == 0 && pccData->tCC == NULLTAG) QOR_UPL_CC_not_found_error(pccData);
    if (giErrorCount > iRunErrors) ssiNamesLine = -1;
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
    /* the context's row says what failed, also for a context of the last
    ** line, whose row no lookup filled on this line */
    if (bReused && !bRefused) show_reused_cc(pccData);
    QOR_UPL_CC_status("CC CONTENTS LOOKUP FAILED");
    QOR_UPL_write_line();
    QOR_UPL_store_itk_errors(iStatus, "Could not get CC contents!", __FILE__, __LINE__);
    QOR_UPL_unload_object(pccData->tCC);
    ssiNamesLine = -1; /* the next line looks the context up as it would alone */
    return 0;
  }
  if (!giCreateCCStructure && pccData->iContentsCount == 0) {
    if (line_names_sc()) {
      if (bReused) show_reused_cc(pccData);
      if (giVerboseOutput)
        QOR_UPL_store_column(QOR_UPL_COL_NAME, pccData->pszCCName, QOR_UPL_STORE_REPLACE);
      QOR_UPL_CC_status("EMPTY CC");
      QOR_UPL_CC_note("CREATE CC STRUCTURE is off");
      /* one made on this line can never hold it */
      if (pccData->iCreated) QOR_UPL_CC_remove_new_cc(pccData, 0);
    }
    QOR_UPL_write_line();
    QOR_UPL_unload_object(pccData->tCC);
    return 0;
  }
  if (bReused && !bRefused) QOR_UPL_clear_line();
  else QOR_UPL_write_line();
  if (line_names_sc()) {
    int iStop = 0;
    int iRunErrors = giErrorCount;
    iResult = QOR_UPL_CC_process_sc_data(pccData, ssiSameSC, &iStop);
    if (giErrorCount > iRunErrors) sszLastSCName[0] = '\0';
    remove_cc_without_sc(pccData);
    if (iStop || pccData->tCC == NULLTAG) return iResult;
  }
  if (form_pos.FormName != 0) iResult = QOR_UPL_CC_attach_cc_form(pccData);
  return iResult;
}

/* A line that named the collaboration context of the last line and whose
** steps wrote no row and found nothing wrong (its structure context, if
** any, reused too): the context's row "SAME CC", so that the line has its
** row. */
static void write_same_cc_row(const QOR_UPL_CC_cc_data_t *pccData) {
  if (!QOR_UPL_line_unaccounted()) return;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, qor_text_or_empty(pccData->pszCCType),
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[mfg_pos.CCName], QOR_UPL_STORE_REPLACE);
  QOR_UPL_CC_status("SAME CC");
  QOR_UPL_write_line();
}

int QOR_UPL_CC_process_cc_data(QOR_UPL_mfg_data_t *ppdMfg) {
  (void)ppdMfg;
  QOR_TRACE_ENTER("QOR_UPL_CC_process_cc_data");
  QOR_UPL_CC_cc_data_t *pccData = &ssCCData;
  pccData->iCreated = pccData->scData.iCreated = 0;
  pccData->iLeaveToMark = 1;
  pccData->cfgData.iCreated = pccData->scData.cfgData.iCreated = 0;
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
  refuse_cfg_values_without_cfg();
  refuse_product_not_taken();
  int iIndent = gpolOutputLine->iIndent;
  bool bRefused = false;
  bool bReused = take_line_names(pccData, &bRefused);
  if (bReused && refuse_reused_sos_product_rev_seq()) bRefused = true;
  int iResult = process_named_cc(pccData, bReused, bRefused);
  gpolOutputLine->iIndent = iIndent;
  write_same_cc_row(pccData);
  QOR_TRACE_LEAVE();
  return iResult;
}

void QOR_UPL_CC_remove_made_contexts(void) {
  QOR_UPL_CC_cc_data_t *pccData = &ssCCData;
  QOR_UPL_CC_sc_data_t *pscData = &pccData->scData;
  if (pccData->tCC == NULLTAG) return;
  /* each row at its context's level: a structure context's one below the
  ** collaboration context's, as the step laid them out */
  const int iIndent = gpolOutputLine->iIndent;
  /* the structure context first: the collaboration context refers to it */
  if (pscData->iCreated && pscData->tSC != NULLTAG) {
    QOR_UPL_clear_line();
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pscData->pszSCType, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pscData->pszSCName, QOR_UPL_STORE_REPLACE);
    gpolOutputLine->iIndent = iIndent + 1;
    if (QOR_UPL_CC_remove_attached_new_sc(pscData, pccData->tCC)) QOR_UPL_clear_line();
    else QOR_UPL_write_line();
    gpolOutputLine->iIndent = iIndent;
  }
  /* configuration contexts made on this line for contexts that stay */
  const struct {
    QOR_UPL_CC_cfg_data_t *pCfgData;
    tag_t tOwner;
    const char *pszType, *pszName;
    int iLevel; /* below the collaboration context's row */
  } aOwners[] = {
      {&pscData->cfgData, pscData->tSC, pscData->pszSCType, pscData->pszSCName, 1},
      {&pccData->cfgData, pccData->iCreated ? NULLTAG : pccData->tCC, pccData->pszCCType,
       pccData->pszCCName, 0},
  };
  for (const auto &owner : aOwners) {
    if (owner.tOwner == NULLTAG || !owner.pCfgData->iCreated ||
        owner.pCfgData->tCfgContext == NULLTAG)
      continue;
    QOR_UPL_clear_line();
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, owner.pszType, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, owner.pszName, QOR_UPL_STORE_REPLACE);
    gpolOutputLine->iIndent = iIndent + owner.iLevel;
    if (QOR_UPL_CC_remove_attached_new_cfg_context(owner.pCfgData, owner.tOwner))
      QOR_UPL_clear_line();
    else
      QOR_UPL_write_line();
    gpolOutputLine->iIndent = iIndent;
  }
  if (pccData->iCreated) remove_new_cc_in_own_row(pccData);
}

bool QOR_UPL_CC_line_may_change_found(void) {
  if (!QOR_UPL_mfg_is_given(mfg_pos.CCName)) return false;
  bool bContent = (giCreateSCStructure || giUpdateSCStructure) && line_names_sc() &&
                  !line_names_every_sc() && line_gives_content();
  bool bForm = (giUpdateForms || giCreateForms) && QOR_UPL_mfg_is_given(form_pos.FormName);
  return bContent || bForm;
}

int QOR_UPL_CC_found_update_starts(void) { return QOR_UPL_mfg_found_update_starts(); }

void QOR_UPL_CC_note_made_under_found(tag_t tObject) {
  QOR_UPL_mfg_note_made_under_found(QOR_UPL_MFG_KIND_CONTEXT, tObject);
}

int QOR_UPL_CC_remove_or_leave(const tag_t atObjects[3], const char *const apszWords[3],
                               void (*pfnRemoveKept)(const tag_t *), const char *pszFailText,
                               const QOR_UPL_made_counts_t *pCounts, int iErrors, bool *pbLeft) {
  return QOR_UPL_mfg_remove_or_leave(atObjects, apszWords, pfnRemoveKept, false, pszFailText,
                                     pCounts, iErrors, pbLeft);
}

bool QOR_UPL_CC_line_mark_open(void) { return QOR_UPL_mfg_line_mark_open(); }

bool QOR_UPL_CC_leave_to_mark(const tag_t atObjects[3], const char *const apszWords[3],
                              void (*pfnRemoveKept)(const tag_t *)) {
  return QOR_UPL_mfg_leave_to_mark(atObjects, apszWords, pfnRemoveKept);
}

void QOR_UPL_CC_file_new_cc(tag_t tCC) { QOR_UPL_mfg_file_new_object(tCC); }

void QOR_UPL_CC_note_found_update(const char *pszType, const char *pszName, int iStartMark,
                                  bool bDone) {
  QOR_UPL_mfg_note_found_update_of(QOR_UPL_MFG_KIND_CONTEXT, pszType, pszName, iStartMark, bDone);
}

void QOR_UPL_CC_forget_line_contexts(void) { ssiNamesLine = -1; }

bool QOR_UPL_CC_line_may_make_cc(void) {
  return (giCreateCC || giCreateSC || giCreateCfgContext) && QOR_UPL_mfg_is_given(mfg_pos.CCName);
}

bool QOR_UPL_CC_line_left_cc(void) { return ssCCData.atLeft[0] != NULLTAG; }

void QOR_UPL_CC_settle_left_contexts(void) {
  if (QOR_UPL_CC_settle_left_cc(&ssCCData)) ssiNamesLine = -1;
}

tag_t QOR_UPL_CC_line_cc(int *piMade) {
  const bool bNamed = QOR_UPL_mfg_is_given(mfg_pos.CCName) != 0;
  *piMade = bNamed && ssCCData.iCreated ? 1 : 0;
  return bNamed ? ssCCData.tCC : NULLTAG;
}

void QOR_UPL_CC_end_run(void) {
  QOR_UPL_CC_free_cc_data(&ssCCData);
  sszLastCCName[0] = sszLastSCName[0] = '\0';
  ssiSameSC = 0;
  ssiNamesLine = -1;
}

/* ---- the driver's structure-context steps ---- */

/* The structure context of the record and its configuration objects are
** not kept in memory; the record keeps their tags for the next line. */
static void unload_sc_objects(const QOR_UPL_CC_sc_data_t *pscData) {
  QOR_UPL_unload_object(pscData->tSC);
  QOR_UPL_unload_object(pscData->cfgData.tCfgContext);
  QOR_UPL_unload_object(pscData->cfgData.tRevRule);
  QOR_UPL_unload_object(pscData->cfgData.tSos);
}

/* One structure context of the collaboration context, numbered iNumber,
** in the driver's own record: its row with its details under UPDATE SC and
** its configuration context. */
static int visit_sc(QOR_UPL_CC_cc_data_t *pccData, tag_t tSC, int iNumber) {
  QOR_UPL_CC_sc_data_t scVisited = QOR_UPL_CC_sc_data_t();
  QOR_UPL_CC_init_sc_data(&scVisited);
  scVisited.tSC = tSC;
  QOR_UPL_object_data_t odData;
  QOR_UPL_init_object_data(&odData);
  odData.tObject = tSC;
  QOR_UPL_get_object_data(&odData, 1);
  scVisited.pszSCName = odData.szName;
  scVisited.pszSCType = odData.szType; /* its own, as its row shows it */
  char szText[64];
  if (giUpdateSC) {
    int iFailed = QOR_UPL_CC_set_sc_details(pccData, &scVisited);
    std::snprintf(szText, sizeof szText, "SC %d %s", iNumber,
                  iFailed != 0 ? "UPDATE FAILED" : "UPDATED");
    (*(iFailed != 0 ? &giSCUpdatedFailed : &giSCUpdated))++;
  } else {
    std::snprintf(szText, sizeof szText, "SC %d FOUND", iNumber);
    QOR_UPL_CC_note("UPDATE SC is off");
  }
  QOR_UPL_CC_status(szText);
  if (giVerboseOutput) QOR_UPL_write_line();
  int iResult = QOR_UPL_CC_set_sc_cfg_context(&scVisited);
  QOR_UPL_write_line();
  unload_sc_objects(&scVisited);
  return iResult;
}

/* A structure context made on this line that did not get the content its
** line names is deleted again, in a row of its own, so that the line fed
** back makes it whole: true when it is gone. */
static bool remove_sc_without_content(QOR_UPL_CC_sc_data_t *pscData) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pscData->pszSCType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pscData->pszSCName, QOR_UPL_STORE_REPLACE);
  /* one left to the line's mark has its row once the mark ended */
  if (QOR_UPL_CC_remove_new_sc(pscData)) QOR_UPL_clear_line();
  else QOR_UPL_write_line();
  return pscData->tSC == NULLTAG;
}

/* The line's named structure context: found or made, given the line's
** product, attached to the collaboration context. *piStop is 1 when it
** was neither found nor made (the driver then ends the line's step): a new
** one whose configuration step failed is gone already, one whose content
** cannot be put into it goes before its attach. A structure context that
** is there but whose configuration step failed still goes on to its
** product and its attach; the failure stays the line's result and ends
** the line's step there (*piStop 1, no form). */
static int named_sc(QOR_UPL_CC_cc_data_t *pccData, int iSameSC, int *piStop) {
  QOR_UPL_CC_sc_data_t *pscData = &pccData->scData;
  int iFailure = 0;
  if (pscData->tSC == NULLTAG) {
    iFailure = QOR_UPL_CC_get_sc(pccData);
    if (pscData->tSC == NULLTAG) {
      QOR_UPL_write_line();
      *piStop = 1;
      return iFailure;
    }
  }
  int iResult = 0;
  /* with both structure switches off the content is only checked: held
  ** already it is done, else the line is refused for it */
  if (line_gives_content()) {
    gpolOutputLine->iIndent++;
    int iRunErrors = giErrorCount, iAttached = giSCToObjAttach;
    iResult = QOR_UPL_CC_add_product_to_sc(pccData, giCreateSCStructure || giUpdateSCStructure);
    bool bFailed = giErrorCount > iRunErrors;
    QOR_UPL_write_line();
    gpolOutputLine->iIndent--;
    /* content put into one that was there goes back with a failed line,
    ** in a row of the structure context's own at its level */
    if (!pscData->iCreated && giSCToObjAttach > iAttached)
      QOR_UPL_CC_note_found_update(pscData->pszSCType, pscData->pszSCName, 0, true);
    if (pscData->iCreated && bFailed && remove_sc_without_content(pscData)) {
      unload_sc_objects(pscData);
      *piStop = 1;
      return iFailure != 0 ? iFailure : -1;
    }
  }
  if (giCreateCCStructure || giUpdateCCStructure || pccData->iCreated || pscData->iCreated) {
    if (!iSameSC) {
      if (giVerboseOutput)
        QOR_UPL_store_column(QOR_UPL_COL_NAME, pscData->pszSCName, QOR_UPL_STORE_REPLACE);
      iResult = QOR_UPL_CC_add_sc_to_cc(pccData);
      QOR_UPL_write_line();
    }
    if (!giVerboseOutput) QOR_UPL_write_line();
  }
  unload_sc_objects(pscData);
  if (iFailure != 0) {
    *piStop = 1;
    return iFailure;
  }
  return iResult;
}

int QOR_UPL_CC_process_sc_data(QOR_UPL_CC_cc_data_t *pccData, int iSameSC, int *piStop) {
  *piStop = 0;
  int iIndent = gpolOutputLine->iIndent;
  gpolOutputLine->iIndent++;
  int iResult = 0;
  if (std::strcmp(pccData->scData.pszSCName, "*") == 0) {
    for (int i = 0; i < pccData->iContentsCount && pccData->ptContents != nullptr; i++)
      iResult = visit_sc(pccData, pccData->ptContents[i], i + 1);
  } else {
    iResult = named_sc(pccData, iSameSC, piStop);
  }
  gpolOutputLine->iIndent = iIndent;
  return iResult;
}
