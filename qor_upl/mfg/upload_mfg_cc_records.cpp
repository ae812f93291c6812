/*
** The context records: their refills from the current data line. A refill
** first unloads the objects the record held (the caller keeps nothing
** loaded that it no longer names), then copies the line's cells (or the
** default type options) into the record's own texts: a record the context
** driver keeps for later lines reads the values of the line that filled
** it, never a later line's cells. The records are written here and by the
** context steps of upload_mfg_cc.cpp, upload_mfg_sc.cpp and
** upload_mfg_cfg.cpp.
*/
#include <initializer_list>
#include <string>

#include "mfg/upload_mfg_cc.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_trace.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_summary.h"
#include "velmora/mem.h"

/* The value kept in the record's own text: its copy, or null (the text
** emptied) for no value. */
static const char *kept(std::string *psKept, const char *pszValue) {
  if (pszValue == nullptr) {
    psKept->clear();
    return nullptr;
  }
  psKept->assign(pszValue);
  return psKept->c_str();
}

/* The cell of the column when it counts (in the header, not empty), kept;
** else null. */
static const char *counted_cell(std::string *psKept, int iPosition) {
  return kept(psKept, QOR_UPL_mfg_is_given(iPosition) ? gaszFields[iPosition] : nullptr);
}

/* The cell when it counts, else the option's text; kept. */
static const char *cell_or_option(std::string *psKept, int iPosition, const char *pszOption) {
  return kept(psKept, QOR_UPL_mfg_is_given(iPosition) ? gaszFields[iPosition] : pszOption);
}

/* The configuration context's columns of an owner kind. */
typedef struct cc_cfg_columns_s {
  int *piName, *piRevRule, *piSOSName, *piSOSDesc, *piSOSOptSet;
} cc_cfg_columns_t;

static const cc_cfg_columns_t skCCCfgColumns = {&mfg_pos.CCCfgContext, &mfg_pos.CCRevRule,
                                                &mfg_pos.CCSOSName, &mfg_pos.CCSOSDesc,
                                                &mfg_pos.CCSOSOptSet};
static const cc_cfg_columns_t skSCCfgColumns = {&mfg_pos.SCCfgContext, &mfg_pos.SCRevRule,
                                                &mfg_pos.SCSOSName, &mfg_pos.SCSOSDesc,
                                                &mfg_pos.SCSOSOptSet};

static void fill_cfg_data(QOR_UPL_CC_cfg_data_t *pCfgData, const cc_cfg_columns_t *pColumns) {
  pCfgData->pszCfgContextName = pCfgData->pszCfgContextNewName =
      counted_cell(&pCfgData->sKeptName, *pColumns->piName);
  pCfgData->pszRevRuleName = counted_cell(&pCfgData->sKeptRevRule, *pColumns->piRevRule);
  pCfgData->pszSOSName = counted_cell(&pCfgData->sKeptSOSName, *pColumns->piSOSName);
  counted_cell(&pCfgData->sKeptSOSDesc, *pColumns->piSOSDesc);
  counted_cell(&pCfgData->sKeptSOSOptSet, *pColumns->piSOSOptSet);
}

void QOR_UPL_CC_init_cfg_data(QOR_UPL_CC_cfg_data_t *pCfgData) {
  if (pCfgData->tCfgContext != NULLTAG) {
    QOR_UPL_unload_object(pCfgData->tCfgContext);
    QOR_UPL_unload_object(pCfgData->tRevRule);
    QOR_UPL_unload_object(pCfgData->tSos);
  }
  pCfgData->pszCfgContextName = pCfgData->pszCfgContextNewName = nullptr;
  pCfgData->pszRevRuleName = pCfgData->pszSOSName = nullptr;
  pCfgData->pszCfgContextType =
      cell_or_option(&pCfgData->sKeptType, mfg_pos.CfgContextType, gpszCfgContextDefaultType);
  pCfgData->tCfgContext = pCfgData->tRevRule = pCfgData->tSos = NULLTAG;
  pCfgData->iCreated = 0;
  pCfgData->iErrorsMark = giCfgContextCreatedErrors;
  pCfgData->iSOSParent = -1;
}

void QOR_UPL_CC_init_sc_data(QOR_UPL_CC_sc_data_t *pscData) {
  if (pscData->tSC != NULLTAG) QOR_UPL_unload_object(pscData->tSC);
  pscData->pszSCName = counted_cell(&pscData->sKeptName, mfg_pos.SCName);
  pscData->pszSCNewName = counted_cell(&pscData->sKeptNewName, mfg_pos.NewSCName);
  pscData->pszSCType = cell_or_option(&pscData->sKeptType, mfg_pos.SCType, gpszSCDefaultType);
  pscData->pszSCDesc = counted_cell(&pscData->sKeptDesc, mfg_pos.SCDesc);
  pscData->iFound = pscData->iCreated = 0;
  pscData->iErrorsMark = giSCCreatedErrors;
  pscData->tSC = NULLTAG;
  QOR_UPL_CC_init_cfg_data(&pscData->cfgData);
  fill_cfg_data(&pscData->cfgData, &skSCCfgColumns);
}

void QOR_UPL_CC_init_cc_data(QOR_UPL_CC_cc_data_t *pccData) {
  if (pccData->tCC != NULLTAG) QOR_UPL_unload_object(pccData->tCC);
  pccData->pszCCName = counted_cell(&pccData->sKeptName, mfg_pos.CCName);
  pccData->pszCCNewName = counted_cell(&pccData->sKeptNewName, mfg_pos.NewCCName);
  pccData->pszCCType = cell_or_option(&pccData->sKeptType, mfg_pos.CCType, gpszCCDefaultType);
  pccData->pszCCDesc = counted_cell(&pccData->sKeptDesc, mfg_pos.CCDesc);
  pccData->iCreated = 0;
  pccData->tCC = NULLTAG;
  pccData->iContentsCount = 0;
  QOR_FREE(pccData->ptContents);
  QOR_UPL_CC_init_sc_data(&pccData->scData);
  QOR_UPL_CC_init_cfg_data(&pccData->cfgData);
  fill_cfg_data(&pccData->cfgData, &skCCCfgColumns);
}

void QOR_UPL_CC_free_cc_data(QOR_UPL_CC_cc_data_t *pccData) {
  QOR_UPL_unload_object(pccData->tCC);
  QOR_UPL_unload_object(pccData->scData.tSC);
  for (QOR_UPL_CC_cfg_data_t *pCfgData : {&pccData->cfgData, &pccData->scData.cfgData}) {
    QOR_UPL_unload_object(pCfgData->tCfgContext);
    QOR_UPL_unload_object(pCfgData->tRevRule);
    QOR_UPL_unload_object(pCfgData->tSos);
  }
  QOR_FREE(pccData->ptContents);
  *pccData = QOR_UPL_CC_cc_data_t();
}
