/*
** One link between a parent and a child: the relation and folder primitives
** that every mode linking two objects goes through, the relation made as an
** instance of a relation class, the colon fields of a relation, the
** relation a column names, the first related object of a parent, and the
** attach of one child for the datasets, forms and change code.
**
** Each link primitive stores its outcome through one table row (status
** word, result text, counter, result) and records every failure as an error
** of the line. A link to another site's parent changes inside the remote
** guard: with UPDATE REMOTE OBJECTS on, the parent is made local for the
** change and gets its site back afterwards, whatever the outcome.
**
** State written here: the relations summary counters, and the relation
** class record of QOR_UPL_REL_create_grm_with_pom (kept across lines, but
** its class decided again for every change of relation type; reset by
** init_relations).
*/
#include <cstdio>
#include <cstring>

#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "relations/upload_pom_class.h"
#include "relations/upload_relations_engine.h"
#include "upload_relations_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/fl.h"
#include "velmora/grm.h"
#include "velmora/pom.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* FL_insert position past any folder's end: the child is appended. */
#define QOR_UPL_REL_FOLDER_END 99999
/* Most characters of a relation class name. */
#define QOR_UPL_REL_CLASS_SIZE (VXTYPE_name_size_c + 1)
/* The class of every relation that no class of its own is made for. */
static const char kszStandardRelationClass[] = "ZanoRelation";

/* ---- outcomes of the link primitives ---- */

typedef enum link_outcome_e { LINK_CHANGED = 0, LINK_THERE = 1, LINK_FAILED = 2 } link_outcome_t;

/* What one outcome writes: the status word appended after ", " (none for
** null), the text copied into the caller's buffer (left alone for null),
** the counter raised (none for null) and the result. */
typedef struct link_outcome_row_s {
  const char *pszWord;
  const char *pszText;
  int *piCounter;
  int iResult;
} link_outcome_row_t;

/* The rows of one primitive, by link_outcome_t. */
typedef struct link_outcomes_s {
  link_outcome_row_t aRows[3];
} link_outcomes_t;

static const link_outcomes_t saPasteGrm = {{
    {"RELATION PASTED", "RELATION PASTED", &giRelationsPasted, 0},
    {"RELATION EXISTS", nullptr, &giRelationsExisting, 0},
    {"ATTACH Failed", "RELATION CREATION FAILED!", &giRelationsPastedFailed, -1},
}};
static const link_outcomes_t saPasteFolder = {{
    {"PASTED TO FOLDER", "PASTED TO FOLDER", &giRelationsPasted, 0},
    {"ALREADY IN FOLDER", nullptr, &giRelationsExisting, 0},
    {"FOLDER PASTE FAILED", "FOLDER PASTE FAILED", &giRelationsPastedFailed, -1},
}};
static const link_outcomes_t saCutGrm = {{
    {"RELATION CUT", "RELATION CUT", &giRelationsCut, 0},
    {"RELATION DOES NOT EXIST", nullptr, nullptr, 1},
    {"RELATION CUT Failed", "RELATION CUT FAILED!", &giRelationsCutFailed, -1},
}};
static const link_outcomes_t saCutFolder = {{
    {"CUT FROM FOLDER", "CUT FROM FOLDER", &giRelationsCut, 0},
    {"NOT IN FOLDER", nullptr, nullptr, 1},
    {"CUT FROM FOLDER Failed", "CUT FROM FOLDER FAILED!", &giRelationsCutFailed, -1},
}};

/* Writes the outcome's row, count and text; its result. The text goes in
** last: the caller's buffer may be gszMsg, which the recording of errors
** uses. */
static int store_link_outcome(const link_outcomes_t *pOutcomes, link_outcome_t eOutcome,
                              char *pszStatus) {
  const link_outcome_row_t &row = pOutcomes->aRows[eOutcome];
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, row.pszWord, QOR_UPL_STORE_LIST);
  if (row.piCounter != nullptr) (*row.piCounter)++;
  if (row.pszText != nullptr && pszStatus != nullptr)
    qor_copy_text(pszStatus, QOR_UPL_REL_STATUS_TEXT_SIZE, row.pszText);
  return row.iResult;
}

/* Notes a link the paste made and counted, so that a removal that takes
** it away with a new object takes its count back too. */
static void note_pasted(const link_outcomes_t *pOutcomes, tag_t tHolder, tag_t tObject) {
  QOR_UPL_note_counted_link(tHolder, tObject, pOutcomes->aRows[LINK_CHANGED].piCounter,
                            pOutcomes->aRows[LINK_FAILED].piCounter);
}

/* ---- the remote guard ---- */

/* A parent made local for a link change and the site it gets back. */
typedef struct remote_guard_s {
  tag_t tParent;
  tag_t tSite; /* NULLTAG: nothing to put back */
} remote_guard_t;

/* With UPDATE REMOTE OBJECTS on, makes another site's parent local. Non-zero
** (an error of the line already) when it cannot: the link is then not to
** be changed. */
static int remote_guard_on(remote_guard_t *pGuard, tag_t tParent) {
  pGuard->tParent = tParent;
  pGuard->tSite = NULLTAG;
  if (giUpdateRemoteObjects == 0) return 0;
  tag_t tSite = NULLTAG;
  QOR_UPL_ask_object_site(tParent, &tSite);
  if (tSite == NULLTAG) return 0;
  QOR_TRACE("Blank Owning Site on object\n");
  int iStatus = set_owning_site_on_object(tParent, NULLTAG);
  if (iStatus == 0) pGuard->tSite = tSite;
  return iStatus;
}

/* Puts the remembered site back; a failure is an error of the line. */
static void remote_guard_off(remote_guard_t *pGuard) {
  if (pGuard->tSite != NULLTAG) set_owning_site_on_object(pGuard->tParent, pGuard->tSite);
  pGuard->tSite = NULLTAG;
}

/* ---- relations ---- */

/* 0 when the session may write the parent (the bypass counts); otherwise
** "ACCESS DENIED on %s '%s'!" as an error of the line and non-zero. */
static int need_parent_write_access(tag_t tParent) {
  int iStatus = qor_upl_check_access(tParent);
  if (iStatus == 0) return 0;
  QOR_UPL_object_data_t odParent;
  odParent.tObject = tParent;
  QOR_UPL_init_object_data(&odParent);
  QOR_UPL_get_object_data(&odParent, 0);
  char szMessage[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szMessage, sizeof szMessage, "ACCESS DENIED on %s '%s'!", odParent.szType,
                odParent.szName);
  QOR_UPL_store_error(szMessage);
  return iStatus;
}

/* Looks for the relation, unless the caller looked it up already on the
** line (ptFound: what it found, NULLTAG for none), and makes it when there
** is none; every failure is recorded here. */
static link_outcome_t paste_grm_link(tag_t tParent, tag_t tChild, tag_t tRelType,
                                     const tag_t *ptFound, tag_t *ptRelation) {
  int iStatus = 0;
  if (ptFound != nullptr) *ptRelation = *ptFound;
  else iStatus = QOR_CALL(GRM_find_relation(tParent, tChild, tRelType, ptRelation));
  if (iStatus != 0) {
    /* a search that failed is not "no relation": nothing is made */
    QOR_UPL_store_itk_errors(iStatus, "GRM_find_relation failed!", __FILE__, __LINE__);
    return LINK_FAILED;
  }
  if (*ptRelation != NULLTAG) return LINK_THERE;
  if (giRelOrvenOverride) {
    /* an instance made directly touches no lock of the parent's */
    if (need_parent_write_access(tParent) != 0) return LINK_FAILED;
    iStatus = QOR_UPL_REL_create_grm_with_pom(tParent, tChild, tRelType, ptRelation);
  } else {
    iStatus = QOR_REL_create_relation(tParent, tChild, tRelType, ptRelation);
  }
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_REL_create_relation Failed!", __FILE__, __LINE__);
    return LINK_FAILED;
  }
  return LINK_CHANGED;
}

/* Whether the object is in memory; an object that cannot be asked counts as
** loaded, so that nobody unloads it on a guess. */
static logical is_loaded(tag_t tObject) {
  logical lLoaded = TRUE;
  if (POM_is_loaded(tObject, &lLoaded) != 0) return TRUE;
  return lLoaded;
}

/* A parent that a relation step loaded (to lock and save it) and left
** saved is not kept in memory after the step: a long paste or cut run keeps
** no copy of every parent it linked. One that was loaded before stays. */
static void unload_parent_loaded_by_step(tag_t tParent, logical lWasLoaded) {
  if (!lWasLoaded) QOR_UPL_unload_object(tParent);
}

/* The relation made last through the relation class's record, when it is
** that one: the record forgets it, as it is deleted. */
static void forget_class_relation(tag_t tRelation);

/* Whether the relation is the one the relation class's record holds. */
static bool held_by_class_record(tag_t tRelation);

/* A relation the paste made and whose colon fields could not be set is
** deleted again, so that the line fed back makes it whole: the row so far
** is written, and a row of its own names the child and the relation with
** "RELATION REMOVED"; its paste counts as failed. One that cannot be
** deleted stays, counted as pasted, its row says why. 0 when deleted. */
static int remove_pasted_relation(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t tRelation) {
  remote_guard_t guard;
  int iStatus = remote_guard_on(&guard, tParent);
  if (iStatus == 0) iStatus = QOR_REL_delete_relation(tParent, tChild, tRelType);
  remote_guard_off(&guard);
  if (iStatus == 0) {
    forget_class_relation(tRelation);
    QOR_UPL_take_back_counted_link(tRelation, NULLTAG);
  } else {
    QOR_UPL_store_itk_errors(iStatus, "QOR_REL_delete_relation Failed!", __FILE__, __LINE__);
  }
  QOR_UPL_write_line();
  QOR_UPL_object_data_t odChild;
  QOR_UPL_init_object_data(&odChild);
  odChild.tObject = tChild;
  QOR_UPL_get_object_data(&odChild, 1);
  char szTypeName[VXTYPE_name_size_c + 1] = "";
  QOR_CALL(VXTYPE_ask_name(tRelType, szTypeName));
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "RELATION REMOVED" : "REMOVE Failed",
                       QOR_UPL_STORE_LIST);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, szTypeName, QOR_UPL_STORE_LIST);
  return iStatus;
}

/* The paste of both entries: ptFound as paste_grm_link takes it. */
static int paste_grm(tag_t tParent, tag_t tChild, tag_t tRelType, const tag_t *ptFound,
                     char *pszStatus) {
  logical lParentWasLoaded = is_loaded(tParent);
  tag_t tRelation = NULLTAG;
  remote_guard_t guard;
  link_outcome_t eOutcome = LINK_FAILED;
  if (remote_guard_on(&guard, tParent) == 0)
    eOutcome = paste_grm_link(tParent, tChild, tRelType, ptFound, &tRelation);
  remote_guard_off(&guard);
  int iResult = store_link_outcome(&saPasteGrm, eOutcome, pszStatus);
  if (eOutcome == LINK_CHANGED) note_pasted(&saPasteGrm, tRelation, NULLTAG);
  int iAttrs = 0;
  if (eOutcome != LINK_FAILED)
    iAttrs = QOR_REL_set_relation_attrs(tRelation, NULLTAG, NULLTAG, NULLTAG, "");
  /* a relation made without its values is not pasted: it goes again */
  if (eOutcome == LINK_CHANGED && iAttrs != 0) {
    if (remove_pasted_relation(tParent, tChild, tRelType, tRelation) == 0) tRelation = NULLTAG;
    iResult = -1;
  }
  /* Nobody uses the relation after this: unloading it keeps a long run's
  ** memory flat, whether it was found or made. The one the relation
  ** class's own record holds (made last through it) stays with that
  ** record, which unloads it itself. */
  if (eOutcome != LINK_FAILED && tRelation != NULLTAG && !held_by_class_record(tRelation))
    QOR_UPL_unload_object(tRelation);
  unload_parent_loaded_by_step(tParent, lParentWasLoaded);
  return iResult;
}

int QOR_UPL_REL_paste_grm_object(tag_t tParent, tag_t tChild, tag_t tRelType, char *pszStatus) {
  QOR_TRACE_ENTER("QOR_UPL_REL_paste_grm_object");
  int iResult = paste_grm(tParent, tChild, tRelType, nullptr, pszStatus);
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_REL_paste_grm_found(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t tFound,
                                char *pszStatus) {
  QOR_TRACE_ENTER("QOR_UPL_REL_paste_grm_found");
  int iResult = paste_grm(tParent, tChild, tRelType, &tFound, pszStatus);
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_REL_cut_grm_object(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t tListed,
                               char *pszStatus) {
  QOR_TRACE_ENTER("QOR_UPL_REL_cut_grm_object");
  logical lParentWasLoaded = is_loaded(tParent);
  remote_guard_t guard;
  link_outcome_t eOutcome = LINK_FAILED;
  if (remote_guard_on(&guard, tParent) == 0) {
    int iStatus = QOR_REL_delete_listed_relation(tParent, tChild, tRelType, tListed);
    if (iStatus == 0) {
      eOutcome = LINK_CHANGED;
    } else if (iStatus == -1) {
      eOutcome = LINK_THERE;
    } else {
      QOR_UPL_store_itk_errors(iStatus, "QOR_REL_delete_relation Failed!", __FILE__, __LINE__);
    }
  }
  remote_guard_off(&guard);
  int iResult = store_link_outcome(&saCutGrm, eOutcome, pszStatus);
  unload_parent_loaded_by_step(tParent, lParentWasLoaded);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---- folders ----
** The folder is locked for the change and its save, and the lock goes on
** every way out (an unsaved change with it). */

/* The folder change of a primitive: FL_insert or FL_remove. */
typedef int (*folder_change_fn_t)(tag_t tFolder, tag_t tChild);

static int insert_at_end(tag_t tFolder, tag_t tChild) {
  return QOR_CALL(FL_insert(tFolder, tChild, QOR_UPL_REL_FOLDER_END));
}
static int remove_from(tag_t tFolder, tag_t tChild) { return QOR_CALL(FL_remove(tFolder, tChild)); }

/* What a folder primitive does, and the texts of its errors. */
typedef struct folder_change_s {
  folder_change_fn_t fnChange;
  int iAlreadyCode;          /* the change's answer for "nothing to change" */
  const char *pszChangeText; /* the change failed; null: only the final error */
  const char *pszSaveText;   /* the save after it failed */
  const char *pszFinalText;  /* every failure */
} folder_change_t;

static const folder_change_t sfcPaste = {insert_at_end, FL_already_in_folder, "FL_insert failed!",
                                         "AOM_save after FL_insert failed!",
                                         "QOR_REL_create_relation Failed!"};
static const folder_change_t sfcCut = {remove_from, -1, nullptr, "AOM_save after FL_remove failed!",
                                       "QOR_REL_delete_relation Failed!"};

/* Locks the folder, changes and saves it; errors recorded but the last,
** whose status comes back in *piStatus. */
static link_outcome_t change_folder(const folder_change_t *pChange, tag_t tFolder, tag_t tChild,
                                    int *piStatus) {
  QOR_lock_scope_t lock(tFolder);
  *piStatus = QOR_UPL_lock_in_scope(&lock); /* a refusal is recorded by the lock */
  if (*piStatus != 0) return LINK_FAILED;
  *piStatus = pChange->fnChange(tFolder, tChild);
  if (*piStatus == pChange->iAlreadyCode) {
    if (*piStatus > 0) EMH_clear_last_error(*piStatus);
    giLastRetCode = *piStatus = 0;
    return LINK_THERE;
  }
  if (*piStatus != 0) {
    if (pChange->pszChangeText != nullptr)
      QOR_UPL_store_itk_errors(*piStatus, pChange->pszChangeText, __FILE__, __LINE__);
    return LINK_FAILED;
  }
  *piStatus = QOR_CALL(AOM_save(tFolder));
  if (*piStatus != 0) {
    QOR_UPL_store_itk_errors(*piStatus, pChange->pszSaveText, __FILE__, __LINE__);
    return LINK_FAILED;
  }
  return LINK_CHANGED;
}

/* A folder primitive: the change inside the remote guard, then its row. */
static int folder_primitive(const folder_change_t *pChange, const link_outcomes_t *pOutcomes,
                            tag_t tFolder, tag_t tChild, char *pszStatus) {
  remote_guard_t guard;
  link_outcome_t eOutcome = LINK_FAILED;
  int iStatus = remote_guard_on(&guard, tFolder);
  if (iStatus == 0) eOutcome = change_folder(pChange, tFolder, tChild, &iStatus);
  if (eOutcome == LINK_FAILED)
    QOR_UPL_store_itk_errors(iStatus, pChange->pszFinalText, __FILE__, __LINE__);
  remote_guard_off(&guard);
  if (eOutcome == LINK_CHANGED && pChange == &sfcPaste) note_pasted(pOutcomes, tFolder, tChild);
  return store_link_outcome(pOutcomes, eOutcome, pszStatus);
}

int QOR_UPL_REL_paste_folder_object(tag_t tParent, tag_t tChild, char *pszStatus) {
  QOR_TRACE_ENTER("QOR_UPL_REL_paste_folder_object");
  int iResult = folder_primitive(&sfcPaste, &saPasteFolder, tParent, tChild, pszStatus);
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_REL_cut_folder_object(tag_t tParent, tag_t tChild, char *pszStatus) {
  QOR_TRACE_ENTER("QOR_UPL_REL_cut_folder_object");
  int iResult = folder_primitive(&sfcCut, &saCutFolder, tParent, tChild, pszStatus);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---- relations through the persistent-object layer ---- */

/* The relation class decided for the relation type last used, and the
** class record prepared for the type last made through a class. */
typedef struct rel_class_record_s {
  char szRelClass[QOR_UPL_REL_CLASS_SIZE];
  tag_t tDecidedRelType; /* the type szRelClass and iIsClass were decided for */
  int iIsClass;          /* szRelClass names a persistent class */
  tag_t tPrevRelType;
  QOR_UPL_POM_class_data_t pomClassData;
  QOR_POM_attr_list_t alDefaults; /* the record's default list as an argument */
} rel_class_record_t;

static rel_class_record_t srcRelClass;

void QOR_UPL_REL_reset_relation_class(void) { std::memset(&srcRelClass, 0, sizeof srcRelClass); }

/* The class of the RelationName column's ON_CLASS modifier; null when
** there is none. */
static const char *relation_on_class(void) {
  if (rel_pos.RelationName == 0) return nullptr;
  const QOR_UPL_field_props_t *pfp = gfdFieldData[rel_pos.RelationName].pfpFieldProps;
  if (pfp == nullptr || pfp->iOnClassField == 0 || qor_is_empty(pfp->pszOnClassName))
    return nullptr;
  return pfp->pszOnClassName;
}

/* The class a relation of the type is made in through the persistent
** object layer: the ON_CLASS class, else the type's name when it names a
** persistent class. Into pszClass; false when it is the standard class. */
static bool pom_relation_class(tag_t tRelType, char *pszClass, size_t iSize) {
  const char *pszOnClass = relation_on_class();
  if (pszOnClass != nullptr) {
    QOR_TRACE("ON_CLASS = [%s]\n", pszOnClass);
    qor_copy_text(pszClass, iSize, pszOnClass);
    return true;
  }
  char szTypeName[VXTYPE_name_size_c + 1] = "";
  QOR_CALL(VXTYPE_ask_name(tRelType, szTypeName));
  qor_copy_text(pszClass, iSize, szTypeName);
  logical lExists = FALSE;
  if (pszClass[0] != '\0') QOR_CALL(POM_does_class_exist(pszClass, &lExists));
  return lExists != FALSE;
}

/* The class of a relation type (pom_relation_class). Decided again
** whenever the type differs from the last one, so that a line whose
** relation type differs from the previous line's never gets that line's
** class. */
static void decide_relation_class(tag_t tRelType) {
  srcRelClass.tDecidedRelType = tRelType;
  srcRelClass.iIsClass =
      pom_relation_class(tRelType, srcRelClass.szRelClass, sizeof srcRelClass.szRelClass) ? 1 : 0;
}

void QOR_UPL_REL_class_of_relation_type(tag_t tRelType, char *pszClass, size_t iSize) {
  qor_copy_text(pszClass, iSize, kszStandardRelationClass);
  if (tRelType == NULLTAG) return;
  if (giRelOrvenOverride) {
    char szClass[QOR_UPL_REL_CLASS_SIZE] = "";
    if (pom_relation_class(tRelType, szClass, sizeof szClass))
      qor_copy_text(pszClass, iSize, szClass);
    return;
  }
  /* a type stored in no relation class makes standard relations: quiet */
  char *pszTypeClass = nullptr;
  int iMark = QOR_error_mark();
  if (QOR_CALL(VXTYPE_ask_class_name(tRelType, &pszTypeClass)) == 0 &&
      QOR_UPL_is_descended_from_class(pszTypeClass, kszStandardRelationClass))
    qor_copy_text(pszClass, iSize, pszTypeClass);
  QOR_drop_errors_since(iMark);
  QOR_FREE(pszTypeClass);
}

/* A new relation type: the relation made last is unloaded, and the record
** and its default values are prepared for the class again. */
static void prepare_relation_class(tag_t tRelType) {
  QOR_UPL_POM_class_data_t *ppom = &srcRelClass.pomClassData;
  if (srcRelClass.tPrevRelType != NULLTAG) {
    QOR_UPL_POM_free_pom_class_data(ppom);
    if (ppom->pomPomObjectData.tObject != NULLTAG) {
      QOR_TRACE("Clearing previous main POM object.\n");
      QOR_UPL_unload_object(ppom->pomPomObjectData.tObject);
      ppom->pomPomObjectData.tObject = NULLTAG;
    }
  }
  QOR_UPL_POM_init_pom_class_data(ppom);
  ppom->pszClassName = srcRelClass.szRelClass;
  QOR_POM_init_object_data(&ppom->pomPomObjectData, srcRelClass.szRelClass, NULLTAG);
  QOR_PSRCH_enq_init_data(&ppom->edEnqData, srcRelClass.szRelClass);
  QOR_UPL_POM_get_supplied_class_attr_defaults(ppom);
  srcRelClass.alDefaults.padAttrs = static_cast<QOR_POM_attr_data_t *>(ppom->lstDefFieldAttrs.list);
  srcRelClass.alDefaults.iAttrCount = ppom->lstDefFieldAttrs.count;
  srcRelClass.alDefaults.pszDateFormat = gpszDateInFormat;
  srcRelClass.tPrevRelType = tRelType;
}

static bool held_by_class_record(tag_t tRelation) {
  return tRelation != NULLTAG && srcRelClass.pomClassData.pomPomObjectData.tObject == tRelation;
}

static void forget_class_relation(tag_t tRelation) {
  if (held_by_class_record(tRelation)) srcRelClass.pomClassData.pomPomObjectData.tObject = NULLTAG;
}

int QOR_UPL_REL_create_grm_with_pom(tag_t tParent, tag_t tChild, tag_t tRelType,
                                    tag_t *ptRelation) {
  QOR_TRACE_ENTER("QOR_UPL_REL_create_grm_with_pom");
  *ptRelation = NULLTAG;
  if (tRelType != srcRelClass.tDecidedRelType) decide_relation_class(tRelType);
  if (!srcRelClass.iIsClass) {
    int iStatus = QOR_POM_create_grm_relation(tParent, tChild, tRelType, ptRelation);
    QOR_TRACE_LEAVE("QOR_UPL_REL_create_grm_with_pom( standard relation class )");
    return iStatus;
  }
  if (tRelType != srcRelClass.tPrevRelType) prepare_relation_class(tRelType);
  QOR_UPL_POM_class_data_t *ppom = &srcRelClass.pomClassData;
  int iStatus = QOR_POM_create_grm_relation_with_class(tParent, tChild, srcRelClass.szRelClass,
                                                       tRelType, &ppom->pomPomObjectData,
                                                       &srcRelClass.alDefaults, ptRelation);
  if (iStatus != 0) ppom->pomPomObjectData.tObject = NULLTAG; /* discarded by the call */
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---- colon fields of a relation ---- */

/* The relation type of the call: the relation's own, else the type given,
** else the type of the name; NULLTAG when none can be told. */
static tag_t relation_type_of(tag_t tRelation, tag_t tRelType, const char *pszRelation) {
  if (tRelation != NULLTAG) {
    tag_t tType = NULLTAG;
    QOR_CALL(GRM_ask_relation_type(tRelation, &tType));
    return tType;
  }
  if (tRelType == NULLTAG && !qor_is_empty(pszRelation))
    QOR_REL_find_relation_type(pszRelation, &tRelType);
  return tRelType;
}

/* The relation of the type between the two; NULLTAG when there is none or
** it cannot be told. */
static tag_t relation_between(tag_t tPrimary, tag_t tSecondary, tag_t tRelType) {
  if (tPrimary == NULLTAG || tSecondary == NULLTAG || tRelType == NULLTAG) return NULLTAG;
  tag_t tRelation = NULLTAG;
  if (QOR_CALL(GRM_find_relation(tPrimary, tSecondary, tRelType, &tRelation)) != 0) return NULLTAG;
  return tRelation;
}

/* Only colon columns that name the relation (by its type's name, its class
** or a class above it) touch it: without any, nothing is reported; when
** each of them is empty or holds what the relation holds, nothing is
** written and no update is reported either. */
int QOR_REL_set_relation_attrs(tag_t tRelation, tag_t tPrimaryObject, tag_t tSecondaryObject,
                               tag_t tRelType, const char *pszRelation) {
  QOR_TRACE_ENTER("QOR_REL_set_relation_attrs");
  if (gplColonFieldsList.count == 0) {
    QOR_TRACE_LEAVE("QOR_REL_set_relation_attrs( No colon fields )");
    return 0;
  }
  tag_t tType = relation_type_of(tRelation, tRelType, pszRelation);
  char szTypeName[VXTYPE_name_size_c + 1] = "";
  if (tType != NULLTAG) QOR_CALL(VXTYPE_ask_name(tType, szTypeName));
  if (tRelation == NULLTAG) tRelation = relation_between(tPrimaryObject, tSecondaryObject, tType);
  /* the relation's details are read once for the count, the check and
  ** the writes */
  QOR_UPL_object_data_t odRelation;
  QOR_UPL_read_properties_object(tRelation, &odRelation);
  if (QOR_UPL_count_read_properties(szTypeName, &odRelation) == 0) {
    QOR_TRACE_LEAVE("QOR_REL_set_relation_attrs( No relation fields )");
    return 0;
  }
  if (tRelation == NULLTAG) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "RELATION UPDATE FAILED", QOR_UPL_STORE_LIST);
    QOR_TRACE_LEAVE("QOR_REL_set_relation_attrs( No relation )");
    return 1;
  }
  /* cells left empty, or values the relation holds, write nothing: the
  ** relation is not updated, and its row says only that it is there */
  int iDiffering = 0;
  if (QOR_UPL_differing_read_properties(szTypeName, &odRelation, &iDiffering, 1) == 0) {
    QOR_TRACE_LEAVE("QOR_REL_set_relation_attrs( Values held )");
    return 0;
  }
  int iResult = QOR_UPL_process_read_properties(szTypeName, &odRelation, NULLTAG, 1);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS,
                       iResult == 0 ? "RELATION UPDATED" : "RELATION UPDATE FAILED",
                       QOR_UPL_STORE_LIST);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---- the relation a column names ---- */

/* The line's cell of the column; null when the column is absent or the
** cell empty. */
static const char *relation_cell(int iColumn) {
  return iColumn != 0 && gaszFields[iColumn][0] != '\0' ? gaszFields[iColumn] : nullptr;
}

/* The type of the cell's relation; NULLTAG (an error of the line, from the
** lookup) when the platform knows none or the name is too long. */
static tag_t cell_relation_type(const char *pszCell) {
  tag_t tRelType = NULLTAG;
  get_rel_type(pszCell, &tRelType);
  return tRelType;
}

/* Refuses a relation name that is no relation type. */
static int relation_not_found(const char *pszWord) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
  giRelTypesNotFound++;
  return -1;
}

int QOR_UPL_REL_get_field_relation(int iField, const char *pszDefaultName, tag_t tDefaultType,
                                   char *pszRelName, tag_t *ptRelType) {
  QOR_TRACE_ENTER("QOR_UPL_REL_get_field_relation");
  const char *pszCell = relation_cell(iField);
  if (pszCell == nullptr) {
    qor_copy_text(pszRelName, QOR_UPL_REL_NAME_MAX + 1, pszDefaultName);
    *ptRelType = tDefaultType;
    QOR_TRACE_LEAVE("QOR_UPL_REL_get_field_relation( Default )");
    return 0;
  }
  qor_copy_text(pszRelName, QOR_UPL_REL_NAME_MAX + 1, pszCell);
  *ptRelType = cell_relation_type(pszCell);
  int iResult = *ptRelType == NULLTAG ? relation_not_found("RELATION TYPE NOT FOUND") : 0;
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---- finding and attaching one related object ---- */

int qor_upl_find_relation(tag_t tParent, const char *pszRelType, tag_t tRelType,
                          const char *pszObjectType, const char *pszObjectName,
                          const char *pszItemID, const char *pszRevID, tag_t *ptObject) {
  QOR_TRACE_ENTER("qor_upl_find_relation");
  *ptObject = NULLTAG;
  if (tRelType == NULLTAG && qor_is_empty(pszRelType)) get_rel_type("", &tRelType);
  int iCount = 0;
  tag_t *ptFound = nullptr;
  int iStatus = QOR_REL_find_relations(tParent, pszRelType, tRelType, pszObjectType, pszObjectName,
                                       pszItemID, pszRevID, &iCount, &ptFound);
  if (iStatus == 0 && iCount > 0) *ptObject = ptFound[0];
  if (iStatus == 0 && iCount > 1) {
    char szNote[64];
    std::snprintf(szNote, sizeof szNote, "[%d] DUPLICATES FOUND", iCount - 1);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
  }
  QOR_FREE(ptFound);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The child's type (replacing) and name (as the kind says) in the row; a
** failed query leaves its text empty. */
static void attach_child_row(tag_t tChild, int iNameKind) {
  char szType[WSO_name_size_c + 1] = "", szName[WSO_name_size_c + 1] = "";
  if (QOR_CALL(WSOM_ask_object_type(tChild, szType)) != 0) szType[0] = '\0';
  if (QOR_CALL(WSOM_ask_name(tChild, szName)) != 0) szName[0] = '\0';
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, szName, iNameKind);
}

/* The type of RELATION NAME as the header resolved it; looked up here only
** when no header has run (a caller outside a run). */
static tag_t main_relation_type(void) {
  if (gtRelType != NULLTAG) return gtRelType;
  tag_t tRelType = NULLTAG;
  get_rel_type(qor_is_empty(gpszRelName) ? QOR_UPL_REL_DEFAULT_NAME : gpszRelName, &tRelType);
  return tRelType;
}

/* The relation of the column's cell: the cell in the notes and its type
** in *ptRelType; -1 (counted, with the word) when it names none. Without a
** cell 0 and *ptRelType as it was. */
static int attach_cell_relation(int iColumn, const char *pszNotFound, tag_t *ptRelType) {
  const char *pszCell = relation_cell(iColumn);
  if (pszCell == nullptr) return 0;
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszCell, QOR_UPL_STORE_LIST);
  *ptRelType = cell_relation_type(pszCell);
  return *ptRelType == NULLTAG ? relation_not_found(pszNotFound) : 0;
}

/* After a cut: the second row, and the relation the child is pasted under.
** The new relation when known; for a move to a relation nobody named or
** knows, the one just cut ("INVALID RELATION"); NULLTAG for a plain cut,
** which pastes nothing. */
static tag_t relation_after_cut(tag_t tChild, tag_t tCutType, tag_t tNewRelType) {
  if (tNewRelType == NULLTAG && giNewRelation != 1) return NULLTAG;
  const char *pszNewCell = relation_cell(rel_pos.NewRelation);
  const char *pszNewName = pszNewCell != nullptr ? pszNewCell : qor_text_or_empty(gpszNewRelName);
  QOR_UPL_write_line();
  attach_child_row(tChild, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszNewName, QOR_UPL_STORE_LIST);
  if (tNewRelType != NULLTAG) return tNewRelType;
  char szInvalid[QOR_UPL_REL_NAME_MAX + 32];
  std::snprintf(szInvalid, sizeof szInvalid, "INVALID RELATION %.128s", pszNewName);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, szInvalid, QOR_UPL_STORE_LIST);
  return tCutType;
}

/* Whether the line moves its children from the line's relation to a new
** one: a NewRelation column or NEW RELATION NAME, and NEW RELATION NAME
** not the same text as RELATION NAME. */
static bool line_moves_relations(void) {
  return giNewRelation == 1 &&
         std::strcmp(qor_text_or_empty(gpszNewRelName), qor_text_or_empty(gpszRelName)) != 0;
}

int QOR_UPL_REL_line_move_relation(char *pszRelName, tag_t *ptRelType) {
  pszRelName[0] = '\0';
  *ptRelType = NULLTAG;
  if (!line_moves_relations()) return 0;
  const char *pszCell = relation_cell(rel_pos.NewRelation);
  if (pszCell == nullptr) {
    qor_copy_text(pszRelName, QOR_UPL_REL_NAME_MAX + 1, qor_text_or_empty(gpszNewRelName));
    *ptRelType = gtNewRelType;
    if (*ptRelType == NULLTAG) pszRelName[0] = '\0';
    return 0;
  }
  *ptRelType = cell_relation_type(pszCell);
  if (*ptRelType == NULLTAG) return relation_not_found("NEW RELATION NOT FOUND");
  qor_copy_text(pszRelName, QOR_UPL_REL_NAME_MAX + 1, pszCell);
  return 0;
}

/* The attach of rel_attach_objects. A new child (bNewChild) holds no
** relation yet: nothing is cut, and it is pasted where the line wants it
** to end. */
static int attach_child(tag_t tParent, tag_t tChild, char *pszText, bool bNewChild) {
  QOR_TRACE_ENTER("attach_child");
  int iCut = giCutRelations, iPaste = giPasteRelations;
  attach_child_row(tChild, QOR_UPL_STORE_IF_EMPTY);

  tag_t tRelType = NULLTAG, tNewRelType = gtNewRelType;
  if (relation_cell(rel_pos.RelationName) == nullptr) {
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, qor_text_or_empty(gpszRelName), QOR_UPL_STORE_LIST);
    tRelType = main_relation_type();
  }
  int iResult = attach_cell_relation(rel_pos.RelationName, "RELATION TYPE NOT FOUND", &tRelType);
  if (iResult == 0)
    iResult = attach_cell_relation(rel_pos.NewRelation, "NEW RELATION NOT FOUND", &tNewRelType);
  if (iResult != 0) {
    QOR_TRACE_LEAVE("attach_child( No relation type )");
    return iResult;
  }

  bool bMove = line_moves_relations();
  tag_t tPasteType = tRelType;
  bool bPaste = iPaste != 0;
  if (bNewChild && bMove && tNewRelType != NULLTAG) {
    tPasteType = tNewRelType;
    if (relation_cell(rel_pos.NewRelation) == nullptr)
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, qor_text_or_empty(gpszNewRelName),
                           QOR_UPL_STORE_LIST);
  } else if (!bNewChild && (iCut || bMove)) {
    /* a child not yet under the line's relation is attached all the same */
    if (QOR_UPL_REL_cut_grm_object(tParent, tChild, tRelType, NULLTAG, pszText) < 0) {
      QOR_TRACE_LEAVE("attach_child( Cut failed )");
      return -1;
    }
    if (bPaste) tPasteType = relation_after_cut(tChild, tRelType, tNewRelType);
    bPaste = bPaste && tPasteType != NULLTAG;
  }
  if (bPaste && QOR_UPL_REL_paste_grm_object(tParent, tChild, tPasteType, pszText) != 0) {
    QOR_TRACE_LEAVE("attach_child( Paste failed )");
    return -1;
  }
  if (rel_pos.otParentType == QOR_UPL_REL_ITEM)
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "(Item)", QOR_UPL_STORE_APPEND);
  if (rel_pos.otParentType == QOR_UPL_REL_REV)
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "(Rev)", QOR_UPL_STORE_APPEND);
  QOR_TRACE_LEAVE();
  return 0;
}

int rel_attach_objects(tag_t tParent, tag_t tChild, char *pszText) {
  return attach_child(tParent, tChild, pszText, false);
}

int rel_attach_new_object(tag_t tParent, tag_t tChild, char *pszText) {
  return attach_child(tParent, tChild, pszText, true);
}
