/*
** Structure contexts of the MFG mode: finding one by name and type among
** the structure contexts of the line's collaboration context (a search by
** name picks the candidates, so only those are read), creating or
** updating it with its details, attaching it to the collaboration context,
** and putting the line's item, revision or BOM view revision into it. The
** driver's steps for a named structure context or for all of them are in
** upload_mfg_cc_line.cpp.
**
** State: none of its own. The steps work on the collaboration-context
** record the caller hands them (its scData, or the driver's record of a
** visited structure context) and on the summary counters.
*/
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "items/upload_items_engine.h"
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
#include "velmora/grm.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* Most characters of a content label or display type. */
#define QOR_UPL_SC_TEXT_MAX 128

/* Whether the listed structure context has the record's name and type;
** one that cannot be read does not match (traced only). */
static bool sc_matches(tag_t tSC, const QOR_UPL_CC_sc_data_t *pscData) {
  char szName[WSO_name_size_c + 1] = "", szType[WSO_name_size_c + 1] = "";
  int iMark = QOR_error_mark();
  if (QOR_CALL(WSOM_ask_name(tSC, szName)) != 0 ||
                             QOR_CALL(WSOM_ask_object_type(tSC, szType)) != 0) {
    QOR_drop_errors_since(iMark);
    return false;
  }
  return std::strcmp(szName, pscData->pszSCName) == 0 &&
         std::strcmp(szType, pscData->pszSCType) == 0;
}

/* The objects of the record's name and type, as a set; false when the
** search failed (traced only), so that the caller reads every entry. */
static bool objects_named(const QOR_UPL_CC_sc_data_t *pscData, std::unordered_set<tag_t> *pNamed) {
  int iCount = 0;
  tag_t *ptFound = nullptr;
  int iMark = QOR_error_mark();
  if (QOR_UPL_CC_search_named(pscData->pszSCType, pscData->pszSCName, &iCount, &ptFound) != 0) {
    QOR_drop_errors_since(iMark);
    return false;
  }
  pNamed->insert(ptFound, ptFound + iCount);
  QOR_FREE(ptFound);
  return true;
}

/* Up to this many listed structure contexts, each entry's name and type
** are read in turn: a few reads cost less than a search by name, which
** finds the structure contexts of that name under every context of the
** store (contexts commonly name theirs alike). A longer list is narrowed
** by the search first, so that a context holding many structure contexts
** is not read whole for each line. */
#define QOR_UPL_SC_READ_ALL_MAX 32

/* The first listed entry of the record's name and type. */
int QOR_UPL_CC_find_sc(QOR_UPL_CC_cc_data_t *pccData) {
  QOR_UPL_CC_sc_data_t *pscData = &pccData->scData;
  if (pccData->ptContents == nullptr || pccData->iContentsCount <= 0) return 0;
  std::unordered_set<tag_t> named;
  bool bSearched = pccData->iContentsCount > QOR_UPL_SC_READ_ALL_MAX && objects_named(pscData, &named);
  if (bSearched && named.empty()) return 0;
  for (int i = 0; i < pccData->iContentsCount; i++) {
    tag_t tEntry = pccData->ptContents[i];
    if (bSearched && named.count(tEntry) == 0) continue;
    if (sc_matches(tEntry, pscData)) {
      pscData->tSC = tEntry;
      pscData->iFound = 1;
      break;
    }
  }
  return 0;
}

/* A new structure context of the record's type and name; one whose
** details failed is deleted again (tSC emptied): the failed details'
** result. */
static int create_sc(QOR_UPL_CC_cc_data_t *pccData) {
  QOR_UPL_CC_sc_data_t *pscData = &pccData->scData;
  if (!giCreateSC) {
    QOR_UPL_CC_status("SC NOT FOUND");
    QOR_UPL_CC_note("CREATE SC is off");
    giSCNotFound++;
    return 0;
  }
  int iStatus = QOR_UPL_CC_create_context(COLLABCTX_create_structure_context, pscData->pszSCType,
                                          pscData->pszSCName, mfg_pos.SCDesc, pscData->pszSCDesc,
                                          "Create SC failed!", &pscData->tSC);
  if (iStatus != 0) {
    pscData->tSC = NULLTAG;
    QOR_UPL_CC_status("SC CREATE FAILED");
    giSCCreatedFailed++;
    return iStatus;
  }
  QOR_UPL_CC_status("SC CREATED");
  giSCCreated++;
  pscData->iCreated = 1;
  pscData->iErrorsMark = giSCCreatedErrors;
  int iFailed = QOR_UPL_CC_set_sc_details(pccData, pscData);
  if (iFailed != 0) {
    giSCCreatedErrors++;
    QOR_UPL_CC_remove_new_sc(pscData);
    if (pscData->tSC != NULLTAG) QOR_UPL_unload_object(pscData->tSC);
    pscData->tSC = NULLTAG;
  }
  return iFailed;
}

int QOR_UPL_CC_get_sc(QOR_UPL_CC_cc_data_t *pccData) {
  QOR_TRACE_ENTER("QOR_UPL_CC_get_sc");
  QOR_UPL_CC_sc_data_t *pscData = &pccData->scData;
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pscData->pszSCName, QOR_UPL_STORE_APPEND);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pscData->pszSCType, QOR_UPL_STORE_REPLACE);
  tag_t tType = NULLTAG;
  QOR_CALL(VXTYPE_find_type(pscData->pszSCType, COLLABCTX_StructureContext_class_name_c, &tType));
  if (tType == NULLTAG) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "Invalid SC type '%s'!", pscData->pszSCType);
    QOR_UPL_store_error(gszErrorText);
    QOR_UPL_CC_status("INVALID SC TYPE");
    QOR_TRACE_LEAVE("QOR_UPL_CC_get_sc( Invalid type )");
    return QOR_UPL_CC_INVALID_TYPE;
  }
  QOR_UPL_CC_find_sc(pccData);
  int iStatus = 0;
  if (pscData->tSC == NULLTAG) {
    iStatus = create_sc(pccData);
  } else if (giUpdateSC) {
    int iFailed = QOR_UPL_CC_set_sc_details(pccData, pscData);
    QOR_UPL_CC_status(iFailed != 0 ? "SC UPDATE FAILED" : "SC UPDATED");
    (*(iFailed != 0 ? &giSCUpdatedFailed : &giSCUpdated))++;
  } else {
    QOR_UPL_CC_status("SC FOUND");
    QOR_UPL_CC_note("UPDATE SC is off");
    QOR_UPL_CC_refuse_values_not_updated(pscData->tSC, "SC", pscData->pszSCName, &gSCColumns);
  }
  if (pscData->tSC != NULLTAG && pscData->cfgData.pszCfgContextName != nullptr) {
    /* the structure context's row before the configuration rows, or with
    ** their words */
    if (giVerboseOutput) QOR_UPL_write_line();
    int iRunErrors = giErrorCount;
    iStatus = QOR_UPL_CC_set_sc_cfg_context(pscData);
    /* a new one without the configuration context its line names is not
    ** kept: the line fed back makes both */
    if (pscData->iCreated &&
        (iStatus != 0 || pscData->cfgData.tCfgContext == NULLTAG || giErrorCount > iRunErrors)) {
      QOR_UPL_CC_remove_new_sc(pscData);
      if (iStatus == 0) iStatus = -1;
    }
    if (!giVerboseOutput) QOR_UPL_write_line();
  } else {
    QOR_UPL_write_line();
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_UPL_CC_set_sc_details(QOR_UPL_CC_cc_data_t *pccData, QOR_UPL_CC_sc_data_t *pscData) {
  QOR_TRACE_ENTER("QOR_UPL_CC_set_sc_details");
  tag_t tSC = pscData->tSC;
  int iFailed = 0, iStart = 0;
  /* the structure context as found, for the note of its update */
  const std::string sName = qor_text_or_empty(pscData->pszSCName);
  {
    QOR_lock_scope_t lock(tSC);
    int iStatus = QOR_UPL_refresh_object(tSC, TRUE, &lock.tSite);
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Lock SC failed", __FILE__, __LINE__);
      QOR_TRACE_LEAVE("QOR_UPL_CC_set_sc_details( Lock failed )");
      return iStatus;
    }
    lock.lLocked = TRUE;
    if (pscData->iCreated == 0) iStart = QOR_UPL_CC_found_update_starts();
    if (pscData->iCreated == 0 && pscData->pszSCDesc != nullptr &&
        QOR_UPL_set_object_property(tSC, NULLTAG, "object_desc", "", mfg_pos.SCDesc) != 0) {
      QOR_UPL_store_error("Set SC description failed");
      iFailed++;
    }
    iFailed += QOR_UPL_CC_rename(tSC, &pscData->pszSCName, pscData->pszSCNewName,
                                 "Set New SC name failed");
    if (set_owner(&tSC, QOR_UPL_CC_own_or_general(mfg_pos.SCOwner, item_pos.Owner),
                  QOR_UPL_CC_own_or_general(mfg_pos.SCGroup, item_pos.Group)) != 0) {
      QOR_UPL_store_error("Set SC owner failed");
      iFailed++;
    }
    if (QOR_UPL_process_kind_properties("SC", gSCColumns.pszClass, tSC, pccData->tCC, 0) != 0)
      iFailed++;
    iStatus = QOR_CALL(AOM_save(tSC));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Save CC failed", __FILE__, __LINE__);
      iFailed++;
    }
  } /* the owning site goes back, then the lock */
  iFailed += QOR_UPL_CC_release_status(tSC, mfg_pos.SCStatus, "Set SC status failed");
  if (pscData->iCreated == 0)
    QOR_UPL_CC_note_found_update(pscData->pszSCType, sName.c_str(), iStart, iFailed == 0);
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* A structure context left to the line's mark that the mark kept, with
** the configuration context and option set made with it: removed now by
** its own delete, in its row. */
static void remove_kept_sc(const tag_t *ptObjects) {
  QOR_UPL_CC_sc_data_t scKept = QOR_UPL_CC_sc_data_t();
  scKept.tSC = ptObjects[0];
  scKept.iCreated = 1;
  scKept.iErrorsMark = giSCCreatedErrors;
  scKept.cfgData.tCfgContext = ptObjects[1];
  scKept.cfgData.tSos = ptObjects[2];
  scKept.cfgData.iErrorsMark = giCfgContextCreatedErrors;
  QOR_UPL_CC_remove_new_sc(&scKept);
}

bool QOR_UPL_CC_remove_new_sc(QOR_UPL_CC_sc_data_t *pscData) {
  static const QOR_UPL_made_counts_t kSCCounts = {&giSCCreated, &giSCCreatedFailed,
                                                  &giSCCreatedErrors};
  static const char *const apszWords[3] = {"SC REMOVED", "CFG REMOVED", "VRULE REMOVED"};
  QOR_UPL_CC_cfg_data_t *pCfgData = &pscData->cfgData;
  const tag_t atMade[3] = {pscData->tSC, pCfgData->tCfgContext,
                           pCfgData->tCfgContext != NULLTAG ? pCfgData->tSos : NULLTAG};
  bool bLeft = false;
  if (QOR_UPL_CC_remove_or_leave(atMade, apszWords, remove_kept_sc,
                                 "The new SC could not be removed!", &kSCCounts,
                                 giSCCreatedErrors - pscData->iErrorsMark, &bLeft) != 0) {
    QOR_UPL_CC_status("REMOVE Failed");
    return false;
  }
  pscData->tSC = NULLTAG;
  pscData->iCreated = 0;
  if (bLeft) {
    /* what was made with it goes with it */
    pCfgData->tCfgContext = NULLTAG;
    if (atMade[2] != NULLTAG) pCfgData->tSos = NULLTAG;
    return true;
  }
  QOR_UPL_take_back_counted_link(atMade[0], NULLTAG); /* its configuration attach */
  QOR_UPL_CC_status("SC REMOVED");
  if (pCfgData->tCfgContext != NULLTAG) QOR_UPL_CC_remove_new_cfg_context(pCfgData);
  return false;
}

/* Takes the structure context out of the collaboration context's list,
** the context locked for it, so that nothing refers to it any more: 0 or
** the failing status, recorded for the line. */
static int detach_sc(tag_t tCC, tag_t tSC) {
  QOR_lock_scope_t lock(tCC);
  int iStatus = QOR_UPL_refresh(tCC, TRUE);
  int iCount = 0;
  tag_t *ptSCs = nullptr;
  if (iStatus == 0) {
    lock.lLocked = TRUE;
    iStatus = QOR_CALL(AOM_ask_value_tags(tCC, "structure_contexts", &iCount, &ptSCs));
  }
  std::vector<tag_t> kept;
  for (int i = 0; iStatus == 0 && i < iCount; i++)
    if (ptSCs[i] != tSC) kept.push_back(ptSCs[i]);
  MEM_free(ptSCs);
  if (iStatus == 0)
    iStatus =
        QOR_CALL(AOM_set_value_tags(tCC, "structure_contexts", (int)kept.size(), kept.data()));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_save(tCC));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "The new SC could not be taken out of its CC!", __FILE__,
                             __LINE__);
  return iStatus;
}

bool QOR_UPL_CC_remove_attached_new_sc(QOR_UPL_CC_sc_data_t *pscData, tag_t tCC) {
  tag_t tSC = pscData->tSC;
  int iMark = 0;
  int iStatus = QOR_CALL(POM_place_markpoint(&iMark));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "The new SC could not be removed!", __FILE__, __LINE__);
    QOR_UPL_CC_status("REMOVE Failed");
    return false;
  }
  bool bLeft = false;
  iStatus = detach_sc(tCC, tSC);
  if (iStatus == 0) {
    bLeft = QOR_UPL_CC_remove_new_sc(pscData);
    if (pscData->tSC != NULLTAG) iStatus = -1; /* kept: so is its place in the context */
  } else {
    QOR_UPL_CC_status("REMOVE Failed");
  }
  /* one left to the line's mark goes back with it, its attach counted so */
  if (QOR_UPL_end_markpoint(iMark, iStatus) == 0 && !bLeft)
    QOR_UPL_take_back_counted_link(tCC, tSC); /* its attach went with it */
  return bLeft;
}

int QOR_UPL_CC_add_sc_to_cc(QOR_UPL_CC_cc_data_t *pccData) {
  QOR_UPL_CC_sc_data_t *pscData = &pccData->scData;
  if (pscData->iFound == 1) {
    QOR_UPL_clear_line();
    return 0;
  }
  int iStatus = QOR_CALL(COLLABCTX_add_structure_context(pccData->tCC, pscData->tSC));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Attach SC to CC failed!", __FILE__, __LINE__);
    QOR_UPL_CC_status("SC ATTACH FAILED");
    giCCToSCAttachFailed++;
    if (pscData->iCreated) QOR_UPL_CC_remove_new_sc(pscData);
    return iStatus;
  }
  QOR_UPL_CC_status("SC ATTACHED");
  std::snprintf(gszErrorText, sizeof gszErrorText, "-> %s", pccData->pszCCName);
  QOR_UPL_CC_note(gszErrorText);
  giCCToSCAttach++;
  /* the attach goes with a structure context that a failed line removes */
  QOR_UPL_note_counted_link(pccData->tCC, pscData->tSC, &giCCToSCAttach, &giCCToSCAttachFailed);
  return 0;
}

/* ---- the line's product in the structure context ---- */

/* The product request of the line: class, type, ItemID and RevID cells. */
typedef struct sc_product_s {
  const char *pszClass, *pszType, *pszItemID, *pszRevID;
  std::string sObjectType; /* display type of the object */
  std::string sLabel;      /* content label */
  std::string sLookup;     /* the lookup's status text */
  tag_t tAttObject;
} sc_product_t;

static const char *cell(int iPosition) { return gaszFields[iPosition]; }

/* A failure of the request: its row, an error of the line and the failed
** count; 0, as the step's result always is. */
static int product_failed(const char *pszStatus, int iStatusKind, const char *pszError) {
  if (pszError != nullptr) QOR_UPL_store_error(pszError);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, iStatusKind);
  giSCToObjAttachFailed++;
  return 0;
}

/* Steps 1 to 3: the display type, the object and the content label. */
static void find_product(sc_product_t *pProduct) {
  const char *pszClass = pProduct->pszClass, *pszType = pProduct->pszType;
  if (pszType[0] != '\0') {
    pProduct->sObjectType =
        pszClass[0] != '\0' ? std::string(pszClass) + " (" + pszType + ")" : pszType;
  } else {
    pProduct->sObjectType = pszClass[0] != '\0' ? pszClass : "ITEM";
  }
  if (pProduct->pszItemID[0] != '\0') {
    QOR_UPL_item_data_t idItem;
    init_item_data(&idItem);
    qor_copy_text(idItem.ItemID, sizeof idItem.ItemID, pProduct->pszItemID);
    qor_copy_text(idItem.RevID, sizeof idItem.RevID, pProduct->pszRevID);
    char szStatus[QOR_UPL_ITEM_STATUS_SIZE] = "";
    if (std::strcmp(pszClass, "BVR") == 0) {
      const char *pszViewType = pszType[0] != '\0' ? pszType : qor_text_or_empty(gpszViewType);
      QOR_UPL_get_existing_item_data(&idItem, pszViewType, szStatus);
      if (idItem.BvrTag != NULLTAG) {
        pProduct->tAttObject = idItem.BvrTag;
        pProduct->sObjectType = idItem.ViewType;
      }
      pProduct->sLookup = szStatus;
    } else {
      QOR_UPL_get_existing_item_data(&idItem, nullptr, szStatus);
      if (idItem.ItemTag != NULLTAG) {
        pProduct->tAttObject = std::strcmp(pszClass, "REV") == 0 ? idItem.RevTag : idItem.ItemTag;
        char szObjectType[WSO_name_size_c + 1] = "";
        if (pProduct->tAttObject != NULLTAG &&
            QOR_CALL(WSOM_ask_object_type(pProduct->tAttObject, szObjectType)) == 0)
          pProduct->sObjectType = szObjectType;
      }
      /* the item search's own word, stored while storing was off */
      pProduct->sLookup = std::string(gszLastStoredValue).substr(0, QOR_UPL_ITEM_STATUS_SIZE - 1);
    }
  }
  if (std::strcmp(pszClass, "REV") == 0) {
    pProduct->sLabel = std::string("REV '") + pProduct->pszRevID + "'";
  } else {
    pProduct->sLabel = pszClass[0] != '\0' ? pszClass : "ITEM";
  }
}

/* The content of the structure context, through the relation type or as
** its own contents (MEM array). */
static int list_contents(tag_t tSC, tag_t tSCRelType, int *piCount, tag_t **pptContents) {
  if (tSCRelType != NULLTAG)
    return QOR_CALL(GRM_list_secondary_objects_only(tSC, tSCRelType, piCount, pptContents));
  return QOR_CALL(COLLABCTX_context_ask_contents(tSC, piCount, pptContents, COLLABCTX_content_rel_any_stype));
}

/* Step 10: the object into the structure context; the status of the
** attaching calls. */
static int attach_product(tag_t tSC, tag_t tAttObject, tag_t tSCRelType) {
  if (tSCRelType == NULLTAG)
    return QOR_CALL(COLLABCTX_context_add_content(tSC, tAttObject, COLLABCTX_content_rel_any_stype));
  tag_t tNewRel = NULLTAG;
  int iStatus = QOR_CALL(GRM_create_relation(tSC, tAttObject, tSCRelType, NULLTAG, &tNewRel));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_save(tNewRel));
  if (tNewRel != NULLTAG) QOR_UPL_unload_object(tNewRel);
  return iStatus;
}

/* Content the structure context does not hold while CREATE SC STRUCTURE
** and UPDATE SC STRUCTURE are both off: nothing may put it there, so the
** line's request is not carried out, an error of the line naming it. */
static int refuse_product_not_held(const sc_product_t *pProduct, const char *pszSCName) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "CREATE SC STRUCTURE and UPDATE SC STRUCTURE are off: the structure context "
                "content %.140s [%.128s/%.128s] is not attached to '%.128s'!",
                pProduct->sLabel.c_str(), pProduct->pszItemID, pProduct->pszRevID, pszSCName);
  QOR_UPL_CC_note("CREATE SC STRUCTURE is off");
  QOR_UPL_CC_note("UPDATE SC STRUCTURE is off");
  return product_failed("ATT OBJECT NOT ATTACHED", QOR_UPL_STORE_REPLACE, gszErrorText);
}

/* A RevSeqID cell names a sequence of the content's revision, which no
** step brings to another: content that is not a revision, or a revision
** at another sequence, refuses the line before anything is attached, an
** error naming the content and the column. Nonzero when refused. */
static int refuse_rev_seq_not_held(const sc_product_t *pProduct) {
  if (rev_pos.RevSeqID <= 0 || gaszFields[rev_pos.RevSeqID][0] == '\0') return 0;
  QOR_UPL_item_data_t idRev = {};
  const bool bRevision = std::strcmp(pProduct->pszClass, "REV") == 0;
  if (bRevision) idRev.RevTag = pProduct->tAttObject;
  if (bRevision && !QOR_UPL_ITEMS_rev_seq_not_held(&idRev)) return 0;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The structure context content %.140s [%.128s/%.128s] %s: the values of "
                "RevSeqID are ignored!",
                pProduct->sLabel.c_str(), pProduct->pszItemID, pProduct->pszRevID,
                bRevision ? "is not at that sequence and left as it is" : "is no revision");
  product_failed("ATT OBJECT NOT ATTACHED", QOR_UPL_STORE_REPLACE, gszErrorText);
  return 1;
}

int QOR_UPL_CC_add_product_to_sc(QOR_UPL_CC_cc_data_t *pccData, int iMayAttach) {
  QOR_TRACE_ENTER("QOR_UPL_CC_add_product_to_sc");
  QOR_UPL_CC_sc_data_t *pscData = &pccData->scData;
  sc_product_t product;
  product.pszClass = cell(mfg_pos.SCAttObjClass);
  product.pszType = cell(mfg_pos.SCAttObjType);
  product.pszItemID = cell(item_pos.ID);
  product.pszRevID = cell(rev_pos.ID);
  product.tAttObject = NULLTAG;
  for (const char *pszValue :
       {product.pszClass, product.pszType, product.pszItemID, product.pszRevID}) {
    if (std::strlen(pszValue) > QOR_UPL_SC_TEXT_MAX) {
      std::snprintf(
          gszErrorText, sizeof gszErrorText,
          "The value '%.40s...' of the structure context's content is longer than %d characters!",
          pszValue, QOR_UPL_SC_TEXT_MAX);
      int iResult = product_failed("VALUE TOO LONG", QOR_UPL_STORE_REPLACE, gszErrorText);
      QOR_TRACE_LEAVE("QOR_UPL_CC_add_product_to_sc( Too long )");
      return iResult;
    }
  }
  find_product(&product);
  const char *pszLabel = product.sLabel.c_str();
  if (product.tAttObject == NULLTAG) {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, product.sObjectType.c_str(), QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, product.pszItemID, QOR_UPL_STORE_REPLACE);
    if (product.pszItemID[0] == '\0') {
      std::snprintf(gszErrorText, sizeof gszErrorText,
                    "Could not find %s: the ItemID value is missing!", product.sObjectType.c_str());
    } else {
      std::snprintf(gszErrorText, sizeof gszErrorText, "Could not find %s for '%s'!",
                    product.sObjectType.c_str(), product.pszItemID);
    }
    int iResult = product_failed(product.sLookup.c_str(), QOR_UPL_STORE_REPLACE, gszErrorText);
    QOR_TRACE_LEAVE("QOR_UPL_CC_add_product_to_sc( No object )");
    return iResult;
  }
  char *pszObjectString = nullptr;
  QOR_CALL(WSOM_ask_object_id_string(product.tAttObject, &pszObjectString));
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, product.sObjectType.c_str(), QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, qor_text_or_empty(pszObjectString), QOR_UPL_STORE_REPLACE);
  QOR_FREE(pszObjectString);
  if (refuse_rev_seq_not_held(&product) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_CC_add_product_to_sc( Sequence not held )");
    return 0;
  }

  tag_t tSCRelType = NULLTAG;
  const char *pszRelName = cell(rel_pos.RelationName);
  if (pszRelName[0] != '\0' && get_rel_type(pszRelName, &tSCRelType) != 0) {
    int iResult = product_failed("BAD GRM TYPE", QOR_UPL_STORE_REPLACE, nullptr);
    QOR_TRACE_LEAVE("QOR_UPL_CC_add_product_to_sc( Bad relation )");
    return iResult;
  }
  int iContentsCount = 0;
  tag_t *ptContents = nullptr;
  int iListStatus = list_contents(pscData->tSC, tSCRelType, &iContentsCount, &ptContents);
  bool bHeld = false;
  for (int i = 0; i < iContentsCount && ptContents != nullptr; i++)
    bHeld = bHeld || ptContents[i] == product.tAttObject;
  QOR_FREE(ptContents);
  if (bHeld) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ATT OBJECT ALREADY ATTACHED", QOR_UPL_STORE_REPLACE);
    QOR_TRACE_LEAVE("QOR_UPL_CC_add_product_to_sc( Already attached )");
    return 0;
  }
  if (product.pszType[0] != '\0' && product.sObjectType != product.pszType) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Object type [%s] does not match required type [%s]", product.sObjectType.c_str(),
                  product.pszType);
    int iResult = product_failed("ATT OBJECT WRONG TYPE", QOR_UPL_STORE_REPLACE, gszErrorText);
    QOR_TRACE_LEAVE("QOR_UPL_CC_add_product_to_sc( Wrong type )");
    return iResult;
  }
  if (!iMayAttach && iListStatus == 0) {
    int iResult = refuse_product_not_held(&product, pscData->pszSCName);
    QOR_TRACE_LEAVE("QOR_UPL_CC_add_product_to_sc( Not held, structure switches off )");
    return iResult;
  }
  /* contents that cannot be listed are not "not there": nothing is added */
  int iStatus = iListStatus != 0 ? iListStatus
                                 : attach_product(pscData->tSC, product.tAttObject, tSCRelType);
  char szText[2 * QOR_UPL_SC_TEXT_MAX + 40];
  if (iStatus != 0) {
    std::snprintf(szText, sizeof szText, "Attach %s to SC failed!", pszLabel);
    QOR_UPL_store_itk_errors(iStatus, szText, __FILE__, __LINE__);
    std::snprintf(szText, sizeof szText, "%s ATTACH TO SC FAILED", pszLabel);
    QOR_UPL_CC_status(szText);
    giSCToObjAttachFailed++;
  } else {
    std::snprintf(szText, sizeof szText, "%s ATTACHED TO SC", pszLabel);
    QOR_UPL_CC_status(szText);
    if (tSCRelType != NULLTAG) {
      std::snprintf(gszErrorText, sizeof gszErrorText, "-> %s (%s)", pscData->pszSCName,
                    pszRelName);
    } else {
      std::snprintf(gszErrorText, sizeof gszErrorText, "-> %s", pscData->pszSCName);
    }
    QOR_UPL_CC_note(gszErrorText);
    giSCToObjAttach++;
  }
  QOR_TRACE_LEAVE();
  return 0;
}
