/*
** The context records: their refills from the current data line. A refill
** first unloads the objects the record held (the caller keeps nothing
** loaded that it no longer names), then points the texts at the line's
** cells or the default type options. The records are written here and by
** the context steps of upload_mfg_cc.cpp, upload_mfg_sc.cpp and
** upload_mfg_cfg.cpp; they never own a text.
*/
#include <initializer_list>

#include "qor_trace.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "upload_mfg.h"
#include "upload_mfg_cc.h"
#include "upload_mfg_internal.h"
#include "velmora/mem.h"

/* The cell of the column when it counts (in the header, not empty), else
** null. */
static const char *counted_cell(int iPosition) {
  return QOR_UPL_mfg_is_given(iPosition) ? gaszFields[iPosition] : nullptr;
}

/* The cell when it counts, else the option's text. */
static const char *cell_or_option(int iPosition, const char *pszOption) {
  const char *pszCell = counted_cell(iPosition);
  return pszCell != nullptr ? pszCell : pszOption;
}

/* The configuration context's columns of an owner kind. */
typedef struct cc_cfg_columns_s {
  int *piName, *piRevRule, *piSOSName;
} cc_cfg_columns_t;

static const cc_cfg_columns_t skCCCfgColumns = {&mfg_pos.CCCfgContext, &mfg_pos.CCRevRule,
                                                &mfg_pos.CCSOSName};
static const cc_cfg_columns_t skSCCfgColumns = {&mfg_pos.SCCfgContext, &mfg_pos.SCRevRule,
                                                &mfg_pos.SCSOSName};

static void fill_cfg_data(QOR_UPL_CC_cfg_data_t *pCfgData, const cc_cfg_columns_t *pColumns) {
  pCfgData->pszCfgContextName = pCfgData->pszCfgContextNewName = counted_cell(*pColumns->piName);
  pCfgData->pszRevRuleName = counted_cell(*pColumns->piRevRule);
  pCfgData->pszSOSName = counted_cell(*pColumns->piSOSName);
}

void QOR_UPL_CC_init_cfg_data(QOR_UPL_CC_cfg_data_t *pCfgData) {
  if (pCfgData->tCfgContext != NULLTAG) {
    QOR_UPL_unload_object(pCfgData->tCfgContext);
    QOR_UPL_unload_object(pCfgData->tRevRule);
    QOR_UPL_unload_object(pCfgData->tSos);
  }
  pCfgData->pszCfgContextName = pCfgData->pszCfgContextNewName = nullptr;
  pCfgData->pszRevRuleName = pCfgData->pszSOSName = nullptr;
  pCfgData->pszCfgContextType = cell_or_option(mfg_pos.CfgContextType, gpszCfgContextDefaultType);
  pCfgData->tCfgContext = pCfgData->tRevRule = pCfgData->tSos = NULLTAG;
  pCfgData->iSOSParent = -1;
}

void QOR_UPL_CC_init_sc_data(QOR_UPL_CC_sc_data_t *pscData) {
  if (pscData->tSC != NULLTAG) QOR_UPL_unload_object(pscData->tSC);
  pscData->pszSCName = counted_cell(mfg_pos.SCName);
  pscData->pszSCNewName = counted_cell(mfg_pos.NewSCName);
  pscData->pszSCType = cell_or_option(mfg_pos.SCType, gpszSCDefaultType);
  pscData->pszSCDesc = counted_cell(mfg_pos.SCDesc);
  pscData->iFound = pscData->iCreated = 0;
  pscData->tSC = NULLTAG;
  QOR_UPL_CC_init_cfg_data(&pscData->cfgData);
  fill_cfg_data(&pscData->cfgData, &skSCCfgColumns);
}

void QOR_UPL_CC_init_cc_data(QOR_UPL_CC_cc_data_t *pccData) {
  if (pccData->tCC != NULLTAG) QOR_UPL_unload_object(pccData->tCC);
  pccData->pszCCName = counted_cell(mfg_pos.CCName);
  pccData->pszCCNewName = counted_cell(mfg_pos.NewCCName);
  pccData->pszCCType = cell_or_option(mfg_pos.CCType, gpszCCDefaultType);
  pccData->pszCCDesc = counted_cell(mfg_pos.CCDesc);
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
