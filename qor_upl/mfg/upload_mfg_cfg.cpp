/*
** Configuration contexts of the MFG mode: the configuration context of a
** collaboration or structure context, taken from its owner or created and
** attached, renamed and given its owner's ownership, with the revision rule
** and the saved option set (a legacy variant rule on the product's BOM)
** that the line names.
**
** A configuration context is never searched for by name: the owner's
** current one is used, whatever its name. Every change to it is made
** between a lock and an unlock that a lock scope gives back on every way
** out. State: none of its own; the steps work on the caller's
** configuration-context record and the summary counters.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "bom_lines/upload_bom_lines_engine.h"
#include "bom_variants/upload_bom_variants_engine.h"
#include "items/upload_items_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "upload_mfg_cc_internal.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/cfm.h"
#include "velmora/emh.h"
#include "velmora/collabctx.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/ps.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* The name that stands for the structure context's own name. */
static const char kSCNameRule[] = "$SC_NAME";

static void replace_column(int iColumn, const char *pszText) {
  QOR_UPL_store_column(iColumn, qor_text_or_empty(pszText), QOR_UPL_STORE_REPLACE);
}

int QOR_UPL_CC_set_cfg_context_details(tag_t tOwner, QOR_UPL_CC_cfg_data_t *pCfgData) {
  QOR_TRACE_ENTER("QOR_UPL_CC_set_cfg_context_details");
  tag_t tCfg = pCfgData->tCfgContext;
  QOR_lock_scope_t lock(tCfg);
  int iStatus = QOR_CALL(AOM_refresh(tCfg, TRUE));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Lock Cfg Context failed", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_CC_set_cfg_context_details( Lock failed )");
    return 1;
  }
  lock.lLocked = TRUE;
  int iStart = pCfgData->iCreated ? 0 : QOR_UPL_CC_found_update_starts();
  int iFailed = QOR_UPL_CC_rename(tCfg, &pCfgData->pszCfgContextName,
                                  pCfgData->pszCfgContextNewName, "Set Cfg Context name failed");
  if (set_owner_by_object(tOwner, tCfg) != 0) {
    QOR_UPL_store_error("Set Cfg Context owner failed");
    iFailed++;
  }
  iStatus = QOR_CALL(AOM_save(tCfg));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Save Cfg Context failed", __FILE__, __LINE__);
    iFailed++;
  }
  if (!pCfgData->iCreated)
    QOR_UPL_CC_note_found_update(pCfgData->pszCfgContextType, pCfgData->sFoundName.c_str(), iStart,
                                 iFailed == 0);
  QOR_TRACE_LEAVE();
  return iFailed; /* unlocked by the scope */
}

/* A rule step's change of a configuration context that was there (one
** made on this line goes whole): noted as its update is, under the name
** it was found by. */
static void note_cfg_change(const QOR_UPL_CC_cfg_data_t *pCfgData, int iStartMark, bool bDone) {
  if (pCfgData->iCreated) return;
  QOR_UPL_CC_note_found_update(pCfgData->pszCfgContextType, pCfgData->sFoundName.c_str(),
                               iStartMark, bDone);
}

/* A failure of a rule step: its message with the platform's errors and
** one more error of the created contexts. */
static void rule_failure(int iStatus, const char *pszMessage) {
  QOR_UPL_store_itk_errors(iStatus, pszMessage, __FILE__, __LINE__);
  giCfgContextCreatedErrors++;
}

/* The revision rule of the line onto the configuration context, unless it
** has one already. *piRaised is 1 when the rule got a row one level down. */
static void set_rev_rule(QOR_UPL_CC_cfg_data_t *pCfgData, int *piRaised) {
  tag_t tCfg = pCfgData->tCfgContext;
  if (giVerboseOutput) {
    gpolOutputLine->iIndent++;
    *piRaised = 1;
    replace_column(QOR_UPL_COL_TYPE, "RevRule");
    replace_column(QOR_UPL_COL_NAME, pCfgData->pszRevRuleName);
  }
  int iStatus = QOR_CALL(CFM_find(pCfgData->pszRevRuleName, &pCfgData->tRevRule));
  tag_t tAttached = NULLTAG;
  if (iStatus == 0) iStatus = QOR_CALL(COLLABCTX_configuration_ask_revisionrule(tCfg, &tAttached));
  if (iStatus != 0) {
    rule_failure(iStatus, "Could not read the revision rules!");
    QOR_UPL_CC_status("SET REV RULE FAILED");
    return;
  }
  if (tAttached != NULLTAG) {
    QOR_UPL_CC_status("REV RULE ALREADY ATTACHED");
    return;
  }
  if (pCfgData->tRevRule == NULLTAG) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "REV RULE '%s' NOT FOUND",
                  pCfgData->pszRevRuleName);
    QOR_UPL_store_error(gszErrorText);
    QOR_UPL_CC_status("RULE NOT FOUND");
    giCfgContextCreatedErrors++;
    return;
  }
  QOR_lock_scope_t lock(tCfg);
  iStatus = QOR_CALL(AOM_refresh(tCfg, TRUE));
  if (iStatus != 0) {
    rule_failure(iStatus, "Lock Cfg Context failed!");
    QOR_UPL_CC_status("SET REV RULE FAILED");
    return;
  }
  lock.lLocked = TRUE;
  bool bFailed = false;
  int iStart = pCfgData->iCreated ? 0 : QOR_UPL_CC_found_update_starts();
  iStatus = QOR_CALL(COLLABCTX_configuration_set_revisionrule(tCfg, pCfgData->tRevRule));
  if (iStatus != 0) {
    rule_failure(iStatus, "Set Cfg Context Rev Rule failed!");
    bFailed = true;
  } else if ((iStatus = QOR_CALL(AOM_save(tCfg))) != 0) {
    rule_failure(iStatus, "Save Cfg Context failed!");
    bFailed = true;
  }
  if (lock.release() != 0) bFailed = true;
  note_cfg_change(pCfgData, iStart, !bFailed);
  QOR_UPL_CC_status(bFailed ? "SET REV RULE FAILED" : "SET REV RULE");
}

/* The cell of a column when given, else null. */
static const char *given_cell(int iPosition) {
  return QOR_UPL_mfg_is_given(iPosition) ? gaszFields[iPosition] : nullptr;
}

/* The product's BOM window for the variant rule: -1 with the row's word
** and an error when the product revision has no BOM view revision of the
** run's view type or no window opens; 0 otherwise (no revision: no
** window). */
static int open_product_window(QOR_UPL_item_data_t *pidItem, tag_t *ptWindow) {
  if (pidItem->RevTag == NULLTAG) return 0;
  qor_upl_bom_find_bvr(pidItem);
  if (pidItem->BvTag == NULLTAG || pidItem->BvrTag == NULLTAG) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO VRULE ITEM BV/BVR", QOR_UPL_STORE_REPLACE);
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "No BVR found for Variant/SOS Parent '%s / %s'", pidItem->ItemID, pidItem->RevID);
    QOR_UPL_store_error(gszErrorText);
    return -1;
  }
  logical lPrecise = FALSE;
  if (QOR_CALL(PS_ask_is_bvr_precise(pidItem->BvrTag, &lPrecise)) == 0)
    pidItem->BvrIsPrecise = lPrecise;
  if (qor_upl_bom_create_window(pidItem, ptWindow) != 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OPEN VRULE BOM FAILED", QOR_UPL_STORE_REPLACE);
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Could not open BOM Window for Variant/SOS Parent '%s / %s'", pidItem->ItemID,
                  pidItem->RevID);
    QOR_UPL_store_error(gszErrorText);
    return -1;
  }
  return 0;
}

/* Closes the product's window and gives back the revision and BOM view
** that opening it locked. */
static void close_product_window(QOR_UPL_item_data_t *pidItem, tag_t tWindow) {
  if (tWindow == NULLTAG) return;
  QOR_CALL(BOM_close_window(tWindow));
  QOR_CALL(AOM_refresh(pidItem->BvTag, FALSE));
  QOR_CALL(AOM_refresh(pidItem->RevTag, FALSE));
}

/* Attaches a new saved option set: the platform's status of a failed
** lock, attach or save, else 0. */
static int attach_sos(QOR_UPL_CC_cfg_data_t *pCfgData) {
  tag_t tCfg = pCfgData->tCfgContext;
  QOR_lock_scope_t lock(tCfg);
  int iStatus = QOR_CALL(AOM_refresh(tCfg, TRUE));
  if (iStatus != 0) {
    rule_failure(iStatus, "Lock Cfg Context failed!");
    QOR_UPL_CC_status("VRULE ATTACH FAILED");
    return iStatus;
  }
  lock.lLocked = TRUE;
  int iStart = pCfgData->iCreated ? 0 : QOR_UPL_CC_found_update_starts();
  iStatus = QOR_CALL(COLLABCTX_configuration_set_variantrule(tCfg, pCfgData->tSos));
  if (iStatus != 0) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Failed to attach variant rule (sos) with name '%s' to cfg '%s'!",
                  pCfgData->pszSOSName, qor_text_or_empty(pCfgData->pszCfgContextName));
    QOR_UPL_store_itk_errors(iStatus, gszErrorText, __FILE__, __LINE__);
    QOR_UPL_CC_status("VRULE ATTACH FAILED");
    note_cfg_change(pCfgData, iStart, false);
    return iStatus;
  }
  iStatus = QOR_CALL(AOM_save(tCfg));
  if (iStatus != 0) {
    rule_failure(iStatus, "Save Cfg Context failed!");
    QOR_UPL_CC_status("VRULE ATTACH FAILED");
    note_cfg_change(pCfgData, iStart, false);
    return iStatus;
  }
  note_cfg_change(pCfgData, iStart, true);
  /* a new set on one that was there goes with a failed line in a row of
  ** its own (one made with its configuration context goes with that) */
  if (!pCfgData->iCreated) QOR_UPL_CC_note_made_under_found(pCfgData->tSos);
  QOR_UPL_CC_status("VRULE ATTACHED");
  return 0;
}

/* A saved option set left to the line's mark that the mark kept: removed
** now by its own delete, in its row. */
static void remove_kept_sos(const tag_t *ptObjects) {
  QOR_UPL_CC_status(QOR_UPL_legacy_vrule_remove_new(ptObjects[0], 0) == 0 ? "VRULE REMOVED"
                                                                         : "REMOVE Failed");
}

/* Deletes the saved option set made on this line ("VRULE REMOVED", or
** "REMOVE Failed" with the error when it stays; iErrors: the errors it was
** counted with); tSos emptied. While the line's mark is open the delete is
** only tried, and a refusal leaves the set to the mark: no word, no
** error, its row once the mark ended. */
static void remove_new_sos(QOR_UPL_CC_cfg_data_t *pCfgData, int iErrors) {
  static const char *const apszWords[3] = {"VRULE REMOVED", nullptr, nullptr};
  const tag_t atSos[3] = {pCfgData->tSos, NULLTAG, NULLTAG};
  const bool bOnlyTry = QOR_UPL_CC_line_mark_open();
  int iStatus = bOnlyTry ? QOR_UPL_legacy_vrule_try_remove_new(pCfgData->tSos, iErrors)
                         : QOR_UPL_legacy_vrule_remove_new(pCfgData->tSos, iErrors);
  if (iStatus == 0 || !bOnlyTry || !QOR_UPL_CC_leave_to_mark(atSos, apszWords, remove_kept_sos))
    QOR_UPL_CC_status(iStatus == 0 ? "VRULE REMOVED" : "REMOVE Failed");
  pCfgData->tSos = NULLTAG;
}

/* A saved option set that was there and that UPDATE LEGACY VRULE let the
** line change: a failed line takes the change back, in a row of the set's
** own under its type and name. */
static void note_sos_update(const QOR_UPL_CC_cfg_data_t *pCfgData, int iStartMark, bool bDone) {
  char szType[WSO_name_size_c + 1] = "";
  if (QOR_CALL(WSOM_ask_object_type(pCfgData->tSos, szType)) != 0) EMH_clear_errors();
  QOR_UPL_CC_note_found_update(szType, pCfgData->pszSOSName, iStartMark, bDone);
}

/* The saved option set's product, the ItemID and RevID cells' item and
** revision as they are: nothing is made, nothing found without an ItemID. */
static void find_sos_product(QOR_UPL_item_data_t *pidItem) {
  init_item_data(pidItem);
  char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
  QOR_UPL_OBJ_find_item_rev(pidItem, item_pos.ID, rev_pos.ID, szStatus, 0);
}

/* A RevSeqID cell names a sequence of the product's revision, which no
** step of the saved option set changes: beside one at another sequence the
** line is refused, naming the revision and the column. Nonzero when
** refused. */
static int refuse_sos_product_rev_seq(const QOR_UPL_item_data_t *pidItem) {
  /* other modes find the contexts a line names for their own objects,
  ** whose revision the cell is held to there */
  if (geMode != QOR_UPL_MODE_MFG) return 0;
  const QOR_UPL_items_made_t madeNothing = {};
  return QOR_UPL_ITEMS_refuse_rev_seq_left_as_is(pidItem, &madeNothing, "SOS PRODUCT");
}

/* A saved option set found and left as it is (UPDATE LEGACY VRULE off)
** takes no description: one it does not have is an error of the line
** naming the set as it is stored and the column. */
static void refuse_sos_desc_not_held(const QOR_UPL_CC_cfg_data_t *pCfgData) {
  const bool bCC = pCfgData->iSOSParent == 1;
  const QOR_UPL_mfg_compared_t aColumns[] = {
      {bCC ? &mfg_pos.CCSOSDesc : &mfg_pos.SCSOSDesc, QOR_UPL_mfg_holds_text, "object_desc"}};
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  QOR_UPL_mfg_add_differing_columns(szIgnored, sizeof szIgnored, pCfgData->tSos, aColumns, 1,
                                    nullptr);
  if (szIgnored[0] == '\0') return;
  char *pszName = nullptr;
  if (QOR_CALL(AOM_ask_value_string(pCfgData->tSos, "object_name", &pszName)) != 0)
    EMH_clear_errors();
  QOR_UPL_mfg_refuse_values_not_updated("VRULE", qor_text_or_empty(pszName),
                                        "UPDATE LEGACY VRULE", szIgnored);
  QOR_FREE(pszName);
}

int QOR_UPL_CC_refuse_sos_product_rev_seq(void) {
  QOR_UPL_item_data_t idItem;
  find_sos_product(&idItem);
  return refuse_sos_product_rev_seq(&idItem);
}

int QOR_UPL_CC_set_cfg_context_sos(QOR_UPL_CC_cfg_data_t *pCfgData) {
  if (pCfgData->pszSOSName == nullptr) return 0;
  QOR_TRACE_ENTER("QOR_UPL_CC_set_cfg_context_sos");
  bool bCC = pCfgData->iSOSParent == 1;
  QOR_UPL_legacy_vrule_data_t vrData;
  QOR_UPL_legacy_vrule_init(&vrData);
  vrData.pszVRuleName = pCfgData->pszSOSName;
  if (const char *pszDesc = given_cell(bCC ? mfg_pos.CCSOSDesc : mfg_pos.SCSOSDesc))
    vrData.pszVRuleDesc = pszDesc;
  if (const char *pszOptSet = given_cell(bCC ? mfg_pos.CCSOSOptSet : mfg_pos.SCSOSOptSet))
    vrData.pszVRuleOptSet = pszOptSet;
  /* A rule that could not be read is not "none": no second rule is made. */
  int iStatus =
      QOR_CALL(COLLABCTX_configuration_ask_variantrule(pCfgData->tCfgContext, &vrData.tVRule));
  if (iStatus != 0) {
    rule_failure(iStatus, "Could not read the variant rule!");
    QOR_UPL_CC_status("VRULE ATTACH FAILED");
    QOR_TRACE_LEAVE("QOR_UPL_CC_set_cfg_context_sos( Read failed )");
    return iStatus;
  }

  QOR_UPL_item_data_t idItem;
  find_sos_product(&idItem);
  if (given_cell(item_pos.ID) != nullptr && idItem.RevTag == NULLTAG) {
    /* a rule is never made for a product that is not there */
    QOR_UPL_CC_status("SOS PRODUCT NOT FOUND");
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Variant/SOS Parent '%.128s / %.128s' not found: saved option set '%.128s' "
                  "not made!",
                  gaszFields[item_pos.ID], rev_pos.ID > 0 ? gaszFields[rev_pos.ID] : "",
                  pCfgData->pszSOSName);
    QOR_UPL_store_error(gszErrorText);
    QOR_TRACE_LEAVE("QOR_UPL_CC_set_cfg_context_sos( No product )");
    return -1;
  }
  /* no rule is made beside a product at another sequence */
  if (refuse_sos_product_rev_seq(&idItem) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_CC_set_cfg_context_sos( Product at another sequence )");
    return -1;
  }
  if (open_product_window(&idItem, &vrData.tBOMWindow) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_CC_set_cfg_context_sos( No BOM )");
    return -1;
  }
  vrData.pidParent = &idItem;
  int iErrorsMark = giLVRulesCreatedErrors;
  const bool bUpdate = vrData.tVRule != NULLTAG && vrData.iUpdateVRule;
  int iStart = bUpdate ? QOR_UPL_CC_found_update_starts() : 0;
  int iResult = QOR_UPL_legacy_vrule_get_vrule(&vrData);
  close_product_window(&idItem, vrData.tBOMWindow);
  pCfgData->tSos = vrData.tVRule;
  if (vrData.iVRuleCreated && pCfgData->tSos != NULLTAG && iResult != 0) {
    /* a new rule without all the line asks of it is not kept, whether its
    ** configuration context is new or was there */
    remove_new_sos(pCfgData, giLVRulesCreatedErrors - iErrorsMark);
  } else if (vrData.iVRuleCreated && pCfgData->tSos != NULLTAG) {
    iStatus = attach_sos(pCfgData);
    if (iStatus != 0) { /* a new rule that no configuration holds goes again */
      remove_new_sos(pCfgData, 0);
      iResult = iStatus;
    }
  } else if (pCfgData->tSos != NULLTAG) {
    QOR_UPL_CC_status("VRULE ALREADY ATTACHED");
    if (bUpdate) note_sos_update(pCfgData, iStart, iResult == 0);
    else refuse_sos_desc_not_held(pCfgData);
  } else if (iResult == 0 && !vrData.iCreateVRule) {
    /* the option set the line names is neither there nor made */
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Saved option set '%.128s' not found and CREATE LEGACY VRULE is off!",
                  pCfgData->pszSOSName);
    QOR_UPL_store_error(gszErrorText);
    iResult = -1;
  }
  QOR_TRACE_LEAVE();
  return iResult;
}

/* Step 3 of the find-or-create step: a new configuration context, under
** CREATE CFG CONTEXT. *pbCreated is set when it was made. */
static int create_cfg_context(tag_t tOwner, QOR_UPL_CC_cfg_data_t *pCfgData, bool *pbCreated) {
  if (!giCreateCfgContext) {
    QOR_UPL_CC_status("CFG NOT FOUND");
    QOR_UPL_CC_note("CREATE CFG CONTEXT is off");
    return 0;
  }
  tag_t tType = NULLTAG;
  QOR_CALL(VXTYPE_find_type(pCfgData->pszCfgContextType, "ConfigurationContext", &tType));
  if (tType == NULLTAG) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "Invalid Cfg Context type '%s'!",
                  pCfgData->pszCfgContextType);
    QOR_UPL_store_error(gszErrorText);
    QOR_UPL_CC_status("INVALID CFG CONTEXT TYPE");
    return QOR_UPL_CC_INVALID_TYPE;
  }
  const char *pszName = qor_text_or_empty(pCfgData->pszCfgContextName);
  int iStatus = QOR_CALL(COLLABCTX_create_configuration_context(pCfgData->pszCfgContextType, pszName, pszName,
                                                                 &pCfgData->tCfgContext));
  if (iStatus != 0) {
    pCfgData->tCfgContext = NULLTAG;
    QOR_UPL_store_itk_errors(iStatus, "Create CFG Context failed", __FILE__, __LINE__);
    QOR_UPL_CC_status("CFG CREATE FAILED");
    giCfgContextCreatedFailed++;
    return iStatus;
  }
  *pbCreated = true;
  pCfgData->iCreated = 1;
  QOR_UPL_CC_status("CFG CREATED");
  giCfgContextCreated++;
  pCfgData->iErrorsMark = giCfgContextCreatedErrors;
  int iFailed = QOR_UPL_CC_set_cfg_context_details(tOwner, pCfgData);
  if (iFailed != 0) giCfgContextCreatedErrors++;
  return iFailed;
}

/* Whether the configuration context has a rule of the kind attached: one
** there stays, whatever rule an update names (the cell is not read). A
** rule that cannot be read is not there. */
static bool holds_attached(tag_t tCfg, int (*ask)(tag_t, tag_t *)) {
  tag_t tRule = NULLTAG;
  int iStatus = QOR_CALL(ask(tCfg, &tRule));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && tRule != NULLTAG;
}

static bool holds_revision_rule(tag_t tCfg, const char *, const char *) {
  return holds_attached(tCfg, COLLABCTX_configuration_ask_revisionrule);
}

static bool holds_variant_rule(tag_t tCfg, const char *, const char *) {
  return holds_attached(tCfg, COLLABCTX_configuration_ask_variantrule);
}

/* Whether the saved option set attached to the configuration context has
** the cell as its description; none attached has no description. */
static bool holds_variant_rule_desc(tag_t tCfg, const char *, const char *pszCell) {
  tag_t tRule = NULLTAG;
  int iStatus = QOR_CALL(COLLABCTX_configuration_ask_variantrule(tCfg, &tRule));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && tRule != NULLTAG && QOR_UPL_mfg_holds_text(tRule, "object_desc", pszCell);
}

/* A found configuration context that UPDATE CFG CONTEXT leaves as it is
** gets no revision rule or saved option set: one the line names where
** none is attached is an error of the line naming its column, and so are
** a description the attached option set does not have and a RevSeqID cell
** its option set's product revision is not at. */
static void refuse_rules_not_attached(const QOR_UPL_CC_cfg_data_t *pCfgData) {
  /* the product its option set is named with is still held to the line's
  ** RevSeqID cell */
  if (pCfgData->pszSOSName != nullptr) QOR_UPL_CC_refuse_sos_product_rev_seq();
  bool bCC = pCfgData->iSOSParent == 1;
  const QOR_UPL_mfg_compared_t aColumns[] = {
      {bCC ? &mfg_pos.CCRevRule : &mfg_pos.SCRevRule, holds_revision_rule, nullptr},
      {bCC ? &mfg_pos.CCSOSName : &mfg_pos.SCSOSName, holds_variant_rule, nullptr},
      {bCC ? &mfg_pos.CCSOSDesc : &mfg_pos.SCSOSDesc, holds_variant_rule_desc, nullptr},
  };
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  QOR_UPL_mfg_add_differing_columns(szIgnored, sizeof szIgnored, pCfgData->tCfgContext, aColumns,
                                    (int)(sizeof aColumns / sizeof aColumns[0]), nullptr);
  QOR_UPL_mfg_refuse_values_not_updated("CFG", qor_text_or_empty(pCfgData->pszCfgContextName),
                                        "UPDATE CFG CONTEXT", szIgnored);
}

int QOR_UPL_CC_set_cfg_context(tag_t tOwner, QOR_UPL_CC_cfg_data_t *pCfgData) {
  QOR_TRACE_ENTER("QOR_UPL_CC_set_cfg_context");
  int iIndent = gpolOutputLine->iIndent;
  if (giVerboseOutput) {
    replace_column(QOR_UPL_COL_TYPE, pCfgData->pszCfgContextType);
    replace_column(QOR_UPL_COL_NAME, pCfgData->pszCfgContextName);
  }
  int iResult = 0;
  bool bCreated = false;
  int iRunErrors = giErrorCount;
  pCfgData->sFoundName = qor_text_or_empty(pCfgData->pszCfgContextName);
  if (pCfgData->tCfgContext != NULLTAG && giUpdateCfgContext) {
    iResult = QOR_UPL_CC_set_cfg_context_details(tOwner, pCfgData);
    QOR_UPL_CC_status(iResult != 0 ? "CFG UPDATE FAILED" : "CFG UPDATED");
    (*(iResult != 0 ? &giCfgContextUpdatedFailed : &giCfgContextUpdated))++;
  } else if (pCfgData->tCfgContext != NULLTAG) {
    QOR_UPL_CC_status("CFG FOUND");
    QOR_UPL_CC_note("UPDATE CFG CONTEXT is off");
    refuse_rules_not_attached(pCfgData);
  } else {
    iResult = create_cfg_context(tOwner, pCfgData, &bCreated);
    if (!bCreated) {
      if (giVerboseOutput && iResult == 0) QOR_UPL_write_line();
      QOR_TRACE_LEAVE("QOR_UPL_CC_set_cfg_context( None )");
      return iResult;
    }
  }
  if (giVerboseOutput) QOR_UPL_write_line();
  if (bCreated || giUpdateCfgContext) {
    int iRaised = 0;
    if (pCfgData->pszRevRuleName != nullptr) set_rev_rule(pCfgData, &iRaised);
    QOR_UPL_CC_set_cfg_context_sos(pCfgData);
    /* one made on this line without all the line asks of it (its details,
    ** its rule or its option set failed) is not kept: the line fed back
    ** would find it and leave it as it is */
    if (bCreated && giErrorCount > iRunErrors) QOR_UPL_CC_remove_new_cfg_context(pCfgData);
    if (giVerboseOutput) QOR_UPL_write_line();
  }
  gpolOutputLine->iIndent = iIndent;
  QOR_TRACE_LEAVE();
  return iResult;
}

/* The counts of new configuration contexts. */
static const QOR_UPL_made_counts_t kCfgCounts = {&giCfgContextCreated, &giCfgContextCreatedFailed,
                                                 &giCfgContextCreatedErrors};

int QOR_UPL_CC_remove_cfg_context_earlier(tag_t tCfgContext, tag_t tSos,
                                          const QOR_UPL_held_line_t *pHeldLine) {
  int iStatus = QOR_UPL_remove_new_objects_for(
      pHeldLine, 1, &tCfgContext, "The new Cfg Context could not be removed!", &kCfgCounts, 0);
  QOR_UPL_CC_status(iStatus == 0 ? "CFG REMOVED" : "REMOVE Failed");
  if (iStatus != 0 || tSos == NULLTAG) return iStatus;
  /* held by nothing else once its configuration context is gone */
  iStatus = QOR_UPL_legacy_vrule_remove_made_earlier(tSos, pHeldLine);
  QOR_UPL_CC_status(iStatus == 0 ? "VRULE REMOVED" : "REMOVE Failed");
  return iStatus;
}

/* A configuration context left to the line's mark that the mark kept,
** with the saved option set made with it: removed now by its own delete,
** in its row. */
static void remove_kept_cfg_context(const tag_t *ptObjects) {
  QOR_UPL_CC_cfg_data_t cfgKept = QOR_UPL_CC_cfg_data_t();
  cfgKept.tCfgContext = ptObjects[0];
  cfgKept.tSos = ptObjects[1];
  cfgKept.iErrorsMark = giCfgContextCreatedErrors;
  QOR_UPL_CC_remove_new_cfg_context(&cfgKept);
}

bool QOR_UPL_CC_remove_new_cfg_context(QOR_UPL_CC_cfg_data_t *pCfgData) {
  static const char *const apszWords[3] = {"CFG REMOVED", "VRULE REMOVED", nullptr};
  const tag_t atMade[3] = {pCfgData->tCfgContext, pCfgData->tSos, NULLTAG};
  bool bLeft = false;
  if (QOR_UPL_CC_remove_or_leave(atMade, apszWords, remove_kept_cfg_context,
                                 "The new Cfg Context could not be removed!", &kCfgCounts,
                                 giCfgContextCreatedErrors - pCfgData->iErrorsMark, &bLeft) != 0) {
    QOR_UPL_CC_status("REMOVE Failed");
    return false;
  }
  pCfgData->tCfgContext = NULLTAG;
  if (bLeft) {
    pCfgData->tSos = NULLTAG; /* goes with it */
    return true;
  }
  QOR_UPL_CC_status("CFG REMOVED");
  /* the saved option set of a new configuration context was made with it
  ** and is held by nothing else (one made with errors is gone already) */
  if (pCfgData->tSos != NULLTAG) remove_new_sos(pCfgData, 0);
  return false;
}

bool QOR_UPL_CC_remove_attached_new_cfg_context(QOR_UPL_CC_cfg_data_t *pCfgData, tag_t tOwner) {
  int iMark = 0;
  int iStatus = QOR_CALL(POM_place_markpoint(&iMark));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "The new Cfg Context could not be removed!", __FILE__,
                             __LINE__);
    QOR_UPL_CC_status("REMOVE Failed");
    return false;
  }
  bool bLeft = false;
  {
    /* taken off its owner first, which then refers to it no more */
    QOR_lock_scope_t lock(tOwner);
    iStatus = QOR_UPL_refresh(tOwner, TRUE);
    if (iStatus == 0) {
      lock.lLocked = TRUE;
      iStatus = QOR_CALL(AOM_set_value_tag(tOwner, "config_context", NULLTAG));
    }
    if (iStatus == 0) iStatus = QOR_CALL(AOM_save(tOwner));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "The new Cfg Context could not be taken off its owner!",
                               __FILE__, __LINE__);
  }
  if (iStatus == 0) {
    bLeft = QOR_UPL_CC_remove_new_cfg_context(pCfgData);
    if (pCfgData->tCfgContext != NULLTAG) iStatus = -1; /* kept: so is its owner's link */
  } else {
    QOR_UPL_CC_status("REMOVE Failed");
  }
  /* one left to the line's mark goes back with it, its attach counted so */
  if (QOR_UPL_end_markpoint(iMark, iStatus) == 0 && !bLeft)
    QOR_UPL_take_back_counted_link(tOwner, NULLTAG); /* its attach went with it */
  return bLeft;
}

/* What tells the two owners apart when a new configuration context is
** attached to them. */
typedef struct cfg_owner_s {
  int (*ask)(tag_t, tag_t *);
  int (*attach)(tag_t, tag_t);
  int iSOSParent;
  const char *pszAttached, *pszAttachFailed, *pszFailure, *pszNotePrefix, *pszReadFailure;
  int *piAttached, *piAttachFailed;
} cfg_owner_t;

static const cfg_owner_t skCCOwner = {COLLABCTX_ccobj_ask_config_context,
                                      COLLABCTX_ccobj_set_config_context,
                                      1,
                                      "CC CFG ATTACHED",
                                      "CC CFG ATTACH FAILED",
                                      "Attach CFG to CC failed!",
                                      "CC CFG -> ",
                                      "Could not read the Cfg Context of the CC!",
                                      &giCCToCfgAttach,
                                      &giCCToCfgAttachFailed};
static const cfg_owner_t skSCOwner = {COLLABCTX_context_ask_config_context,
                                      COLLABCTX_context_set_config_context,
                                      0,
                                      "SC CFG ATTACHED",
                                      "SC CFG ATTACH FAILED",
                                      "Attach CFG to SC failed!",
                                      "SC CFG -> ",
                                      "Could not read the Cfg Context of the SC!",
                                      &giSCToCfgAttach,
                                      &giSCToCfgAttachFailed};

/* The owner's configuration context found or made and a new one attached,
** its rows one level down under VERBOSE OUTPUT, the name read from the
** platform given back at the end: the find-or-create step's result, or the
** attach's status when it ran. */
static int owner_cfg_context(const cfg_owner_t *pOwner, tag_t tOwner, const char *pszOwnerName,
                             QOR_UPL_CC_cfg_data_t *pCfgData) {
  const char *pszLineName = pCfgData->pszCfgContextName;
  char *pszReadName = nullptr;
  /* A configuration context that could not be read is not "none": nothing
  ** is made or attached over it. */
  int iStatus = QOR_CALL(pOwner->ask(tOwner, &pCfgData->tCfgContext));
  if (iStatus != 0) {
    pCfgData->tCfgContext = NULLTAG;
    QOR_UPL_store_itk_errors(iStatus, pOwner->pszReadFailure, __FILE__, __LINE__);
    QOR_UPL_CC_status(pOwner->pszAttachFailed);
    if (giVerboseOutput) QOR_UPL_write_line();
    return iStatus;
  }
  bool bHad = pCfgData->tCfgContext != NULLTAG;
  if (bHad) {
    pCfgData->pszCfgContextName = nullptr;
    if (QOR_CALL(AOM_ask_value_string(pCfgData->tCfgContext, "object_name", &pszReadName)) == 0)
      pCfgData->pszCfgContextName = pszReadName;
  }
  int iIndent = gpolOutputLine->iIndent;
  if (giVerboseOutput) gpolOutputLine->iIndent++;
  pCfgData->iSOSParent = pOwner->iSOSParent;
  int iResult = QOR_UPL_CC_set_cfg_context(tOwner, pCfgData);
  if (giCreateCfgContext && !bHad) {
    if (giVerboseOutput) replace_column(QOR_UPL_COL_NAME, pCfgData->pszCfgContextName);
    if (pCfgData->tCfgContext != NULLTAG) {
      iResult = QOR_CALL(pOwner->attach(tOwner, pCfgData->tCfgContext));
      if (iResult != 0) {
        QOR_UPL_store_itk_errors(iResult, pOwner->pszFailure, __FILE__, __LINE__);
        QOR_UPL_CC_status(pOwner->pszAttachFailed);
        (*pOwner->piAttachFailed)++;
        QOR_UPL_CC_remove_new_cfg_context(pCfgData);
      } else {
        QOR_UPL_CC_status(pOwner->pszAttached);
        QOR_UPL_CC_note(
            (std::string(pOwner->pszNotePrefix) + qor_text_or_empty(pszOwnerName)).c_str());
        (*pOwner->piAttached)++;
        /* the attach goes with its owner when a failed line removes it */
        QOR_UPL_note_counted_link(tOwner, NULLTAG, pOwner->piAttached, pOwner->piAttachFailed);
      }
    }
  }
  if (giVerboseOutput) QOR_UPL_write_line();
  gpolOutputLine->iIndent = iIndent;
  if (pCfgData->pszCfgContextName == pszReadName) pCfgData->pszCfgContextName = pszLineName;
  QOR_FREE(pszReadName);
  return iResult;
}

int QOR_UPL_CC_cc_cfg_context(QOR_UPL_CC_cc_data_t *pccData) {
  QOR_TRACE_ENTER("QOR_UPL_CC_cc_cfg_context");
  if (giVerboseOutput) QOR_UPL_write_line();
  int iResult = owner_cfg_context(&skCCOwner, pccData->tCC, pccData->pszCCName, &pccData->cfgData);
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_CC_set_sc_cfg_context(QOR_UPL_CC_sc_data_t *pscData) {
  QOR_UPL_CC_cfg_data_t *pCfgData = &pscData->cfgData;
  if (pCfgData->pszCfgContextName == nullptr) return 0;
  QOR_TRACE_ENTER("QOR_UPL_CC_set_sc_cfg_context");
  if (std::strcmp(pCfgData->pszCfgContextName, kSCNameRule) == 0)
    pCfgData->pszCfgContextNewName = pscData->pszSCName;
  int iResult = owner_cfg_context(&skSCOwner, pscData->tSC, pscData->pszSCName, pCfgData);
  QOR_TRACE_LEAVE();
  return iResult;
}
