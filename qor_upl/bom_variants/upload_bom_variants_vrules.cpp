/*
** Saved variant rules of a parent revision, from a line without a child
** whose LVarRuleName cell names one: the rule is looked up among the
** revision's related objects, created and related when missing, and given
** its description, option values (LVarRuleOptSet, clauses joined by "&")
** and colon-field properties when it is new or UPDATE LEGACY VRULE is on;
** a new one whose details fail is deleted again instead.
**
** The relation is the line's RelationName cell, else the run's RELATION
** NAME setting, resolved for each line. The windows opened to look up
** options of other items are closed when the option set is done. No state
** lives on from one line to the next; the counters are the run summary's.
*/
#include <cstdio>
#include <cstring>
#include <vector>

#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "upload_bom_variants_internal.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/vrule.h"
#include "velmora/wsom.h"

/* The most characters of a name or value quoted in a message. */
#define VRULE_QUOTE_MAX 200

void QOR_UPL_legacy_vrule_init(QOR_UPL_legacy_vrule_data_t *pcdVRData) {
  pcdVRData->tVRule = NULLTAG;
  pcdVRData->tBOMVRule = NULLTAG;
  pcdVRData->tBOMWindow = NULLTAG;
  pcdVRData->iCreateVRule = giCreateLegacyVrule;
  pcdVRData->iUpdateVRule = giUpdateLegacyVrule;
  pcdVRData->iReplaceVRule = gpszUpdateLegacyVruleOption != nullptr &&
                             std::strcmp(gpszUpdateLegacyVruleOption, "REPLACE") == 0;
  pcdVRData->iVRuleCreated = 0;
  pcdVRData->pszVRuleDesc = nullptr;
  pcdVRData->pszVRuleOptSet = nullptr;
}

static void vrule_status(const char *pszStatus) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
}

/* The note that a switch is off. */
static void switch_off_note(const char *pszOption) {
  std::snprintf(gszMsg, sizeof gszMsg, "%s is off", pszOption);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
}

/* Sets one clause of the option set in the window's rule and adds its
** option to the list; 0, or the status that ends the option set. A clause
** that cannot be set (recorded) adds one to *piUnset. */
static int set_one_option_value(QOR_UPL_legacy_vrule_data_t *pcdVRData,
                                QOR_UPL_legacy_condition_data_t *pcdCondition,
                                std::vector<tag_t> *pvtOptions, int *piUnset) {
  QOR_UPL_legacy_clause_data_t *pcdClause = &pcdCondition->cdClauseData;
  if (int iStatus = QOR_UPL_legacy_ov_process_clause(pcdCondition)) return iStatus;
  if (pcdClause->pszItemID == nullptr || *pcdClause->pszItemID == '\0') {
    /* a piece that names no item (empty, or a bare value) is passed over */
    std::snprintf(gszMsg, sizeof gszMsg, "Option set clause '%.*s' names no item: ignored",
                  VRULE_QUOTE_MAX, qor_text_or_empty(pcdCondition->pszClause));
    QOR_UPL_store_error(gszMsg);
    (*piUnset)++;
    return 0;
  }
  if (int iStatus = QOR_UPL_legacy_ov_get_item_data(pcdCondition)) return iStatus;
  const char *pszOption = qor_text_or_empty(pcdClause->pszOptionName);
  const char *pszValue = qor_text_or_empty(pcdClause->pszValue);
  int iStatus = QOR_CALL(
      BOM_window_find_option(pcdClause->tWindow, pcdClause->tItem, pszOption, &pcdClause->tOption, &pcdClause->tOptionRev));
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Could not find option '%.*s'.", VRULE_QUOTE_MAX,
                  pszOption);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    return iStatus;
  }
  int iIndex = -1;
  iStatus = QOR_UPL_variants_value_index(pcdClause->tOptionRev, pszValue, pszOption, &iIndex);
  if (iStatus != 0) return iStatus;
  if (iIndex < 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Value '%.*s' not found for option '%.*s'",
                  VRULE_QUOTE_MAX, pszValue, VRULE_QUOTE_MAX, pszOption);
    QOR_UPL_store_error(gszMsg);
    (*piUnset)++;
    return 0;
  }
  iStatus =
      QOR_CALL(BOM_variant_rule_set_option_value(pcdVRData->tBOMVRule, pcdClause->tOption, iIndex));
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Error setting option value '%.*s' = '%.*s'",
                  VRULE_QUOTE_MAX, pszOption, VRULE_QUOTE_MAX, pszValue);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    (*piUnset)++;
    return 0;
  }
  pvtOptions->push_back(pcdClause->tOption);
  return 0;
}

/* Sets every clause of the line's option set in the window's rule and
** lists their options; 0 when each clause could be set, else the status
** that ended the option set or -1 (the causes recorded). The saved rule is
** not touched here. */
static int resolve_option_set(QOR_UPL_legacy_vrule_data_t *pcdVRData, std::vector<tag_t> *pvtOptions,
                              int *piClauses) {
  int iCount = 0;
  char **ppszPieces = nullptr;
  QOR_split_string(pcdVRData->pszVRuleOptSet, "&", &iCount, &ppszPieces);
  /* without the window's rule no value can be set: the option set ends */
  int iStatus =
      QOR_CALL(BOM_window_ask_variant_rule(pcdVRData->tBOMWindow, &pcdVRData->tBOMVRule));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Could not get the variant rule of the BOM window!",
                             __FILE__, __LINE__);
  /* one record for the whole option set, so that a window opened on
  ** another item serves every clause about it and is closed at the end */
  QOR_UPL_legacy_condition_data_t cdCondition;
  QOR_UPL_legacy_ov_init(&cdCondition);
  int iUnset = 0;
  for (int i = 0; i < iCount && iStatus == 0; i++) {
    std::memset(&cdCondition.cdClauseData, 0, sizeof cdCondition.cdClauseData);
    cdCondition.pidParent = pcdVRData->pidParent;
    cdCondition.tGlobalWindow = pcdVRData->tBOMWindow;
    cdCondition.iCreateClause = 0;
    cdCondition.pszClause = QOR_STR_trim(ppszPieces[i]);
    iStatus = set_one_option_value(pcdVRData, &cdCondition, pvtOptions, &iUnset);
    cdCondition.pszClause = nullptr;
  }
  QOR_UPL_legacy_ov_release(&cdCondition);
  for (int i = 0; i < iCount; i++) MEM_free(ppszPieces[i]);
  MEM_free(ppszPieces);
  *piClauses = iCount;
  return iStatus != 0 ? iStatus : iUnset != 0 ? -1 : 0;
}

int QOR_UPL_legacy_vrule_set_option_values(QOR_UPL_legacy_vrule_data_t *pcdVRData) {
  if (pcdVRData->pszVRuleOptSet == nullptr) return 0;
  QOR_TRACE_ENTER("QOR_UPL_legacy_vrule_set_option_values");
  /* the saved rule changes only when every clause could be set */
  std::vector<tag_t> vtOptions;
  int iCount = 0;
  int iStatus = resolve_option_set(pcdVRData, &vtOptions, &iCount);
  if (iStatus == 0 && iCount > 0) {
    int iSetStatus = QOR_CALL(VRULE_set_from_bom(pcdVRData->tVRule, pcdVRData->tBOMWindow, pcdVRData->iReplaceVRule == 0,
                                                 (int)vtOptions.size(), vtOptions.data()));
    if (iSetStatus != 0) {
      QOR_UPL_store_itk_errors(iSetStatus, "Error setting options on variant rule!", __FILE__,
                               __LINE__);
      iStatus = iSetStatus;
    }
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_legacy_vrule_set_details(QOR_UPL_legacy_vrule_data_t *pcdVRData) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_vrule_set_details");
  int iFailures = 0;
  int iStatus = QOR_CALL(AOM_refresh(pcdVRData->tVRule, true));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Lock VRULE failed", __FILE__, __LINE__);
    iFailures++;
  }
  if (!pcdVRData->iVRuleCreated && pcdVRData->pszVRuleDesc != nullptr) {
    iStatus = QOR_CALL(WSOM_set_description(pcdVRData->tVRule, pcdVRData->pszVRuleDesc));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Error setting VRULE description!", __FILE__, __LINE__);
      iFailures++;
    }
  }
  if (pcdVRData->tBOMWindow != NULLTAG && QOR_UPL_legacy_vrule_set_option_values(pcdVRData) != 0)
    iFailures++;
  if (QOR_UPL_process_general_properties("VRULE", pcdVRData->tVRule, pcdVRData->pidParent->RevTag,
                                         0) != 0)
    iFailures++;
  /* a rule is changed whole or not at all: after a failed step nothing of
  ** the line (its description, say) is saved */
  if (iFailures == 0) {
    iStatus = QOR_CALL(AOM_save(pcdVRData->tVRule));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Save VRULE failed", __FILE__, __LINE__);
      iFailures++;
    }
  }
  /* the unlock also drops what a failed step or save left unsaved */
  if (QOR_CALL(AOM_refresh(pcdVRData->tVRule, false)) != 0) EMH_clear_errors();
  QOR_TRACE_LEAVE();
  return iFailures;
}

/* A rule that is not there: created, saved and given its details. */
static int create_vrule(QOR_UPL_legacy_vrule_data_t *pcdVRData) {
  if (!pcdVRData->iCreateVRule) {
    vrule_status("VRULE NOT FOUND");
    switch_off_note("CREATE LEGACY VRULE");
    return 0;
  }
  if (pcdVRData->tBOMWindow != NULLTAG && pcdVRData->pszVRuleOptSet != nullptr) {
    /* no rule is made for an option set it could not take */
    std::vector<tag_t> vtOptions;
    int iClauses = 0;
    if (resolve_option_set(pcdVRData, &vtOptions, &iClauses) != 0) {
      vrule_status("VRULE CREATE FAILED");
      giLVRulesCreatedFailed++;
      return 1;
    }
  }
  int iStatus =
      QOR_CALL(VRULE_create(pcdVRData->pszVRuleName, pcdVRData->pszVRuleDesc, &pcdVRData->tVRule));
  const char *pszError = "Create VRULE failed!";
  if (iStatus == 0 && (iStatus = QOR_CALL(AOM_save(pcdVRData->tVRule))) != 0) {
    pszError = "Create VRULE failed on save!";
    /* an unsaved new rule is not handed back */
    QOR_CALL(AOM_unload(pcdVRData->tVRule));
    pcdVRData->tVRule = NULLTAG;
  }
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, pszError, __FILE__, __LINE__);
    vrule_status("VRULE CREATE FAILED");
    giLVRulesCreatedFailed++;
    return 0;
  }
  vrule_status("VRULE CREATED");
  giLVRulesCreated++;
  pcdVRData->iVRuleCreated = 1;
  int iResult = QOR_UPL_legacy_vrule_set_details(pcdVRData);
  if (iResult != 0) giLVRulesCreatedErrors++;
  return iResult;
}

int QOR_UPL_legacy_vrule_get_vrule(QOR_UPL_legacy_vrule_data_t *pcdVRData) {
  QOR_TRACE_ENTER("QOR_UPL_legacy_vrule_get_vrule");
  int iResult = 0;
  if (pcdVRData->tVRule == NULLTAG) {
    iResult = create_vrule(pcdVRData);
  } else if (!pcdVRData->iUpdateVRule) {
    vrule_status("VRULE FOUND");
    switch_off_note("UPDATE LEGACY VRULE");
  } else {
    iResult = QOR_UPL_legacy_vrule_set_details(pcdVRData);
    vrule_status(iResult == 0 ? "VRULE UPDATED" : "VRULE UPDATE FAILED");
    (iResult == 0 ? giLVRulesUpdated : giLVRulesUpdatedFailed)++;
  }
  QOR_TRACE_LEAVE();
  return iResult;
}

/* The rule of that name related to the parent revision; NULLTAG when none.
** Several: the first, with a note of how many more there are. 0, or the
** status of a relation that cannot be resolved or listed (recorded). */
static int find_related_vrule(tag_t tRev, const char *pszName, tag_t tRelType, tag_t *ptVRule) {
  *ptVRule = NULLTAG;
  int iCount = 0;
  tag_t *ptFound = nullptr;
  int iStatus = QOR_REL_find_relations(tRev, nullptr, tRelType, "VariantRule", pszName, "", "",
                                       &iCount, &ptFound);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Finding the variant rule's relation failed!", __FILE__,
                             __LINE__);
  } else if (iCount > 0) {
    *ptVRule = ptFound[0];
    if (iCount > 1) {
      std::snprintf(gszMsg, sizeof gszMsg, "[%d] DUPLICATES FOUND", iCount - 1);
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
    }
  }
  MEM_free(ptFound);
  return iStatus;
}

/* The counts of new rules. */
static const QOR_UPL_made_counts_t kVRuleCounts = {&giLVRulesCreated, &giLVRulesCreatedFailed,
                                                   &giLVRulesCreatedErrors};

int QOR_UPL_legacy_vrule_remove_new(tag_t tVRule, int iErrors) {
  return QOR_UPL_remove_new_object(tVRule, "Removing the new variant rule failed!", &kVRuleCounts,
                                   iErrors);
}

int QOR_UPL_legacy_vrule_try_remove_new(tag_t tVRule, int iErrors) {
  return QOR_UPL_try_remove_new_object(tVRule, &kVRuleCounts, iErrors);
}

int QOR_UPL_legacy_vrule_remove_made_earlier(tag_t tVRule, const QOR_UPL_held_line_t *pHeldLine) {
  return QOR_UPL_remove_new_objects_for(pHeldLine, 1, &tVRule,
                                        "Removing the new variant rule failed!", &kVRuleCounts, 0);
}

/* A new rule that could not be related is removed again: not counted as
** created, but failed (it was made without errors: one with errors is not
** related). */
static void remove_unrelated_vrule(tag_t tVRule) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "VRULE CREATE FAILED", QOR_UPL_STORE_REPLACE);
  vrule_status("ATTACH Failed");
  QOR_UPL_legacy_vrule_remove_new(tVRule, 0);
}

/* Relates the new rule to the parent revision, as PASTE RELATIONS allows. */
static void relate_vrule(tag_t tRev, tag_t tVRule, tag_t tRelType, const char *pszRelName) {
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszRelName, QOR_UPL_STORE_LIST);
  if (!giPasteRelations) return;
  tag_t tRelation = NULLTAG;
  int iStatus = QOR_REL_create_relation(tRev, tVRule, tRelType, &tRelation);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "RELATION CREATION FAILED!", __FILE__, __LINE__);
    remove_unrelated_vrule(tVRule);
    return;
  }
  vrule_status("RELATION PASTED");
}

/* The relation's name as resolved for a blank name. */
static const char *line_relation_name(void) {
  if (rel_pos.RelationName != 0 && gaszFields[rel_pos.RelationName][0] != '\0')
    return gaszFields[rel_pos.RelationName];
  return !qor_is_empty(gpszRelName) ? gpszRelName : "ZANO_specification";
}

int QOR_UPL_bom_set_legacy_vrule(QOR_UPL_item_data_t *pidParent, tag_t tBOMWindow) {
  const char *pszName = fld_pos.LVarRuleName > 0 ? gaszFields[fld_pos.LVarRuleName] : "";
  if (*pszName == '\0') return 0;
  QOR_TRACE_ENTER("QOR_UPL_bom_set_legacy_vrule");
  QOR_UPL_legacy_vrule_data_t vrData;
  QOR_UPL_legacy_vrule_init(&vrData);
  vrData.pidParent = pidParent;
  vrData.tBOMWindow = tBOMWindow;
  vrData.pszVRuleName = pszName;
  if (fld_pos.LVarRuleDesc > 0 && gaszFields[fld_pos.LVarRuleDesc][0] != '\0')
    vrData.pszVRuleDesc = gaszFields[fld_pos.LVarRuleDesc];
  if (fld_pos.LVarRuleOptSet > 0 && gaszFields[fld_pos.LVarRuleOptSet][0] != '\0')
    vrData.pszVRuleOptSet = gaszFields[fld_pos.LVarRuleOptSet];
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "VariantRule", QOR_UPL_STORE_REPLACE);

  /* the line's or the run's own relation, resolved here for this line */
  tag_t tRelType = NULLTAG;
  if (get_rel_type(nullptr, &tRelType) == 0 &&
      find_related_vrule(pidParent->RevTag, pszName, tRelType, &vrData.tVRule) == 0) {
    /* a new rule's failed details were counted as one error of it */
    int iErrors = QOR_UPL_legacy_vrule_get_vrule(&vrData) != 0 ? 1 : 0;
    if (vrData.iVRuleCreated == 1 && vrData.tVRule != NULLTAG && iErrors != 0) {
      /* one without all the line asks of it is not kept: the line fed back
      ** makes it whole instead of finding it without them */
      if (QOR_UPL_legacy_vrule_remove_new(vrData.tVRule, iErrors) == 0) vrule_status("VRULE REMOVED");
      else vrule_status("REMOVE Failed");
    } else if (vrData.iVRuleCreated == 1 && vrData.tVRule != NULLTAG) {
      relate_vrule(pidParent->RevTag, vrData.tVRule, tRelType, line_relation_name());
    }
  }
  /* the line driver writes the row */
  QOR_TRACE_LEAVE();
  return 0;
}
