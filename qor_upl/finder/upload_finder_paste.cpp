/*
** The paste and cut over the found parents and children that the RELATIONS
** mode's line driver (create_rel2 in upload_relations.cpp) runs, with the
** paste of given children that the pom engine calls, and the helpers of
** the mode's records that the line driver shares. A move (a cut pasted
** again under a new relation) is one change: its cut is made after a mark
** point that the store goes back to when the paste fails. It calls the parent and
** child searches (upload_finder_search.cpp) and the link primitives of
** relations/; the pom engine calls its paste of given children, and that
** paste may make a relation of a class through the persistent-object class
** records in relations/: the circle between the pom engine and the
** relation paste that the design has (relations/upload_pom_class.h).
**
** State written here (process-wide, for the whole run): the mode's record
** below: the paste's and the cut's child records,
** each set up on its first use and emptied before every search (its list
** and what it searched under and for), so that what an earlier line (or
** parent) found is never used again, and the colon columns a line's
** objects are held to with the searches' key columns, settled by the
** header check, and which of them the relations the paste makes of each
** type a line writes take, settled the first time the type is met (a
** relation that is there already is held to them by its own class, line
** by line), and the relations the colon check of the current line looked
** up for the paste, forgotten at the end of the line's paste or cut.
** init_relations resets it at the start of a run. Rows, errors and counters go through run
** control and the link primitives.
*/
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "finder/upload_finder_internal.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "velmora/grm.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/vxtype.h"

/* A relation type a line writes: its tag and its own name (as the
** general properties match a found relation by it), and which held colon
** columns (by their index in aiHeldColon) a relation the paste makes of
** it takes. */
typedef struct relation_type_columns_s {
  tag_t tType;
  std::string sTypeName;
  std::vector<bool> vNewTakes;
} relation_type_columns_t;

/* A relation the colon check looked up between a parent and a child the
** line links: the paste of that pair takes it from here and does not look
** it up again. */
typedef struct looked_up_relation_s {
  tag_t tParent, tChild, tType;
  tag_t tRelation; /* NULLTAG: none links them */
} looked_up_relation_t;

/* The records of the paste and of the cut, each with the flag of its
** one-time set-up. */
typedef struct rel_mode_state_s {
  bool bPasteChildrenReady, bCutChildrenReady;
  QOR_UPL_OBJ_gen_obj_data_t genPasteChildObjects;
  QOR_UPL_OBJ_gen_obj_data_t genCutChildObjects;
  /* the colon columns a line's objects are held to (all but the key
  ** columns of the parent's and the child's searches, which are the
  ** searches'), settled at the header */
  int aiHeldColon[QOR_UPL_MAX_FIELDS]; /* indexes in gplColonFieldsList */
  int iHeldColon;
  /* by the name of each relation type a line of the run wrote, the type
  ** and which held columns the relations the paste makes of it take,
  ** settled the first time: types and classes do not change within a run */
  std::map<std::string, relation_type_columns_t> mHeldOfRelation;
  /* the key columns the parent's and the child's item searches read
  ** (QOR_UPL_ITEMS_search_key_columns), settled at the header */
  std::vector<int> viSearchKeys;
  /* the relations the colon check of the current line looked up and no
  ** paste has taken yet; emptied at the line's end */
  std::vector<looked_up_relation_t> vLookedUp;
} rel_mode_state_t;

static rel_mode_state_t s_relMode;

static const char kszMultiChildOption[] = "RELATION MULTI CHILD OPTION";

/* Empties a record's list: only what the next search finds counts. */
void QOR_UPL_REL_empty_found_list(QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  if (pgen->ptObjects != nullptr) MEM_free(pgen->ptObjects);
  pgen->ptObjects = nullptr;
  if (pgen->ptLinks != nullptr) MEM_free(pgen->ptLinks);
  pgen->ptLinks = nullptr;
  pgen->iObjectCount = -1;
}

/* Forgets what an earlier line's search left in a record: the object it
** searched under and that object's kind, the relation it listed, and the
** type, name, owner and group it searched for, and the status text its
** search or link left. The line's own cells and the options fill them
** again, as for a line that runs alone. */
void QOR_UPL_REL_forget_search_scope(QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  pgen->tOwningObject = NULLTAG;
  pgen->otParentType = QOR_UPL_REL_NONE;
  pgen->szOwningRelationType[0] = '\0';
  pgen->tOwningRelationType = NULLTAG;
  pgen->szType[0] = pgen->szName[0] = '\0';
  pgen->szOwner[0] = pgen->szGroup[0] = '\0';
  pgen->szStatus[0] = '\0'; /* the text of an earlier line's search or link */
}

/* What a failed search leaves: nothing found, no current object. */
void QOR_UPL_REL_drop_found_list(QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  QOR_UPL_REL_empty_found_list(pgen);
  pgen->iObjectCount = 0;
  pgen->tObject = NULLTAG;
}

/* Whether a search of the record made an item or revision not yet
** forgotten. */
static bool record_made_item(const QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  return pgen->madeItem.tItem != NULLTAG || pgen->madeItem.tRev != NULLTAG;
}

/* The words that name a found object of another kind than item or
** revision in a refusal, by the class it descends from; "object" else. */
static const struct {
  const char *pszClass;
  const char *pszWhat;
} saOtherKinds[] = {{"Dataset", "dataset"}, {"Form", "form"}, {"Folder", "folder"}};

/* The refusal of a found object of another kind (a folder, dataset, form,
** context): it takes none of the line's item cells. */
static int refuse_values_of_other_kind(const QOR_UPL_object_data_t *podFound,
                                       const char *pszLabel) {
  const char *pszWhat = "object";
  for (const auto &kind : saOtherKinds)
    if (podFound->lIsWSOM && QOR_UPL_is_descended_from(podFound->tObject, kind.pszClass)) {
      pszWhat = kind.pszWhat;
      break;
    }
  return QOR_UPL_ITEMS_refuse_values_of_other_object(podFound->tObject, pszWhat, podFound->szName,
                                                     pszLabel, s_relMode.viSearchKeys);
}

/* The item or revision a search found by other means than the line's item
** id (its PUID, its type and name) as an item record of that one object,
** with the item it is or belongs to in *ptItemOf: false for an object of
** another kind, which *piRefused tells whether it does not hold the line's
** item cells. */
static bool found_object_as_item(tag_t tObject, QOR_UPL_item_data_t *pidItem, tag_t *ptItemOf,
                                 const char *pszLabel, int *piRefused) {
  QOR_UPL_object_data_t odFound;
  QOR_UPL_init_object_data(&odFound);
  odFound.tObject = tObject;
  QOR_UPL_get_object_data(&odFound, 0);
  if (!odFound.lIsItem && !odFound.lIsRev) {
    *piRefused = refuse_values_of_other_kind(&odFound, pszLabel) != 0;
    return false;
  }
  *ptItemOf = odFound.lIsItem ? tObject : odFound.tItem;
  init_item_data(pidItem);
  qor_copy_text(pidItem->ItemID, sizeof pidItem->ItemID, odFound.szItemID);
  if (odFound.lIsItem) {
    pidItem->ItemTag = tObject;
  } else {
    pidItem->RevTag = tObject;
    qor_copy_text(pidItem->RevID, sizeof pidItem->RevID, odFound.szRevID);
  }
  return true;
}

/* Whether the record's item search found (or made) the line's item by the
** item id cell: the line then uses that item and its revision. Not when
** the item only owned the search, which listed the objects related to it
** under a type and name: the line uses those. */
static bool found_by_item_id(const QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  if (pgen->iItemIDField <= 0 || gaszFields[pgen->iItemIDField][0] == '\0' ||
      pgen->idItem.ItemTag == NULLTAG)
    return false;
  tag_t tUsed = pgen->ptObjects != nullptr && pgen->iObjectCount > 0 ? pgen->ptObjects[0] : NULLTAG;
  return tUsed == NULLTAG || tUsed == pgen->idItem.ItemTag || tUsed == pgen->idItem.RevTag;
}

/* How many of the record's found objects the line uses: the first, or
** every one under ALL (iMultiOption 2). */
static int used_count(const QOR_UPL_OBJ_gen_obj_data_t *pgen, int iMultiOption) {
  if (pgen->ptObjects == nullptr) return 0;
  return iMultiOption == 2 ? pgen->iObjectCount : (pgen->iObjectCount > 0 ? 1 : 0);
}

int QOR_UPL_REL_refuse_values_not_held(const QOR_UPL_OBJ_gen_obj_data_t *pgen, int iMultiOption) {
  const char *pszLabel = pgen->ifdItemFieldsData.osfItem.szKind;
  int iRefused = 0;
  if (found_by_item_id(pgen)) {
    iRefused = QOR_UPL_ITEMS_refuse_values_left_as_is(&pgen->idItem, &pgen->madeItem, pszLabel,
                                                      s_relMode.viSearchKeys);
    iRefused |=
        QOR_UPL_ITEMS_refuse_other_item_type(pgen->idItem.ItemTag, pgen->idItem.ItemID) != 0;
  } else {
    int iUsed = used_count(pgen, iMultiOption);
    const QOR_UPL_items_made_t madeNone = {NULLTAG, NULLTAG, 0};
    for (int i = 0; i < iUsed; i++) {
      QOR_UPL_item_data_t idFound;
      tag_t tItemOf = NULLTAG;
      int iOtherRefused = 0;
      if (found_object_as_item(pgen->ptObjects[i], &idFound, &tItemOf, pszLabel, &iOtherRefused)) {
        iRefused |= QOR_UPL_ITEMS_refuse_values_left_as_is(&idFound, &madeNone, pszLabel,
                                                           s_relMode.viSearchKeys);
        iRefused |= QOR_UPL_ITEMS_refuse_other_item_type(tItemOf, idFound.ItemID) != 0;
      }
      iRefused |= iOtherRefused;
    }
  }
  if (iRefused == 0) return 0;
  QOR_UPL_write_line();
  return -1;
}

/* ---- colon columns no object of the line takes ---- */

/* Marks, by position, the colon columns that belong to the object under
** the code (by the code, the object's type or class, or a class above). */
static void mark_columns_of(const char *pszCode, tag_t tObject, std::vector<bool> *pvTaken) {
  if (tObject == NULLTAG || pvTaken == nullptr) return;
  int aiColumns[QOR_UPL_MAX_FIELDS];
  int iColumns =
      QOR_UPL_belonging_general_properties(pszCode, tObject, aiColumns, QOR_UPL_MAX_FIELDS);
  for (int i = 0; i < iColumns; i++) (*pvTaken)[aiColumns[i]] = true;
}

/* The kinds of the objects a line uses, for the item and revision columns
** that only one kind takes. */
typedef struct line_kinds_s {
  bool bItem, bRev;
  bool bNoFolder; /* an object is no folder: the line links by a relation */
} line_kinds_t;

/* Marks the colon columns that the objects the line uses of a record are
** held to (QOR_UPL_REL_refuse_values_not_held): the item found by the item
** id and its revision, else each used object, an item under "I", a
** revision under "R", an object of another kind under both; and notes
** their kinds (an object of another kind is held to the columns of
** both). Of several used objects (an ALL option) a column is marked only
** when every one of them takes it: a value the others do not take would
** go nowhere for them. Without pvTaken only the kinds are noted. */
static void mark_columns_of_record(const QOR_UPL_OBJ_gen_obj_data_t *pgen, int iMultiOption,
                                   std::vector<bool> *pvTaken, line_kinds_t *pKinds) {
  if (found_by_item_id(pgen)) {
    mark_columns_of("I", pgen->idItem.ItemTag, pvTaken);
    mark_columns_of("R", pgen->idItem.RevTag, pvTaken);
    pKinds->bItem = true;
    pKinds->bRev |= pgen->idItem.RevTag != NULLTAG;
    pKinds->bNoFolder = true;
    return;
  }
  int iUsed = used_count(pgen, iMultiOption);
  std::vector<bool> vEvery(pvTaken != nullptr && iUsed > 0 ? QOR_UPL_MAX_FIELDS : 0, true);
  for (int i = 0; i < iUsed; i++) {
    QOR_UPL_object_data_t odUsed;
    odUsed.tObject = pgen->ptObjects[i];
    QOR_UPL_get_object_data(&odUsed, 0);
    std::vector<bool> vObject(vEvery.size(), false);
    std::vector<bool> *pvObject = pvTaken != nullptr ? &vObject : nullptr;
    if (!odUsed.lIsRev) mark_columns_of("I", odUsed.tObject, pvObject);
    if (!odUsed.lIsItem) mark_columns_of("R", odUsed.tObject, pvObject);
    for (size_t k = 0; k < vEvery.size(); k++) vEvery[k] = vEvery[k] && vObject[k];
    pKinds->bItem |= !odUsed.lIsRev;
    pKinds->bRev |= !odUsed.lIsItem;
    pKinds->bNoFolder |= !QOR_UPL_is_descended_from_class(odUsed.szClassName, "Folder");
  }
  for (size_t k = 0; k < vEvery.size(); k++)
    if (vEvery[k]) (*pvTaken)[k] = true;
}

/* Whether a colon column's code names the relations of a type as the
** general properties match them: the type's name or their class, or in
** brackets a class their class is or is below. A relation is no
** workspace object and has no type name of its own. */
static bool code_names_relations_of(const char *pszCode, const char *pszTypeName,
                                    const char *pszClass) {
  size_t iLength = std::strlen(pszCode);
  if (pszCode[0] == '(') {
    std::string sClass = iLength > 2 ? std::string(pszCode + 1, iLength - 2) : std::string();
    return !sClass.empty() && QOR_UPL_is_descended_from_class(pszClass, sClass.c_str()) != 0;
  }
  return std::strcmp(pszCode, pszTypeName) == 0 || std::strcmp(pszCode, pszClass) == 0;
}

/* The type of the name and which held columns the relations the paste
** makes of it take, settled the first time the run meets the name (a
** store look-up of the type and of the class the paste makes its
** relations in). */
static const relation_type_columns_t &relation_type_columns(const std::string &sName) {
  auto found = s_relMode.mHeldOfRelation.find(sName);
  if (found != s_relMode.mHeldOfRelation.end()) return found->second;
  relation_type_columns_t rtc;
  rtc.tType = NULLTAG;
  QOR_REL_find_relation_type(sName.c_str(), &rtc.tType);
  char szTypeName[VXTYPE_name_size_c + 1] = "";
  if (rtc.tType != NULLTAG) QOR_CALL(VXTYPE_ask_name(rtc.tType, szTypeName));
  rtc.sTypeName = szTypeName;
  char szClass[VXTYPE_name_size_c + 1] = "";
  QOR_UPL_REL_class_of_relation_type(rtc.tType, szClass, sizeof szClass);
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  rtc.vNewTakes.assign(s_relMode.iHeldColon, false);
  for (int i = 0; i < s_relMode.iHeldColon; i++)
    rtc.vNewTakes[i] = code_names_relations_of(pacfFields[s_relMode.aiHeldColon[i]].obj_type_code,
                                               sName.c_str(), szClass);
  return s_relMode.mHeldOfRelation.emplace(sName, std::move(rtc)).first->second;
}

/* The relation of the type that links the child to the parent already;
** NULLTAG when there is none, or when the look-up fails (quietly: the
** paste looks again and reports that failure itself). What was found is
** kept for the pair's paste, which takes it in place of a look-up of its
** own. */
static tag_t relation_already_linking(tag_t tParent, tag_t tChild, tag_t tType) {
  if (tType == NULLTAG) return NULLTAG;
  tag_t tRelation = NULLTAG;
  int iMark = QOR_error_mark();
  int iStatus = QOR_CALL(GRM_find_relation(tParent, tChild, tType, &tRelation));
  QOR_drop_errors_since(iMark);
  if (iStatus != 0) return NULLTAG;
  s_relMode.vLookedUp.push_back({tParent, tChild, tType, tRelation});
  return tRelation;
}

/* The relation the colon check looked up for the pair, taken from the
** kept ones into *ptRelation: false when the check looked up none. */
static bool take_looked_up_relation(tag_t tParent, tag_t tChild, tag_t tType, tag_t *ptRelation) {
  auto &vLookedUp = s_relMode.vLookedUp;
  for (auto it = vLookedUp.begin(); it != vLookedUp.end(); ++it) {
    if (it->tParent != tParent || it->tChild != tChild || it->tType != tType) continue;
    *ptRelation = it->tRelation;
    vLookedUp.erase(it);
    return true;
  }
  return false;
}

/* Pastes the child under the parent by a relation of the type, with the
** relation the colon check looked up for the pair when it did. */
static int paste_relation(tag_t tParent, tag_t tChild, tag_t tType, char *pszStatus) {
  tag_t tFound = NULLTAG;
  if (take_looked_up_relation(tParent, tChild, tType, &tFound))
    return QOR_UPL_REL_paste_grm_found(tParent, tChild, tType, tFound, pszStatus);
  return QOR_UPL_REL_paste_grm_object(tParent, tChild, tType, pszStatus);
}

/* The relations the colon check looked up and no paste took (a refused
** line, a walk that stopped) are forgotten at the end of the line's paste
** or cut: the check reads their class alone and leaves none loaded, and
** the next line looks its own up. */
static void forget_looked_up_relations(void) { s_relMode.vLookedUp.clear(); }

/* Marks, by position, the held colon columns that the relations the line
** writes under the named types take: for each parent and child it links
** by a relation, the one that links them already, as the general
** properties match it on its own class (an existing relation may be
** stored in another class than its type's), else the one the paste makes
** (relation_type_columns). A column is marked only when every one of
** them takes it: a value some of them do not take would be lost for
** those. A move makes anew the relation it cuts when it pastes under the
** same type. A folder parent of a paste takes its child by no relation. */
static void mark_columns_of_written_relations(const QOR_UPL_OBJ_gen_obj_data_t *pgenParent,
                                              const QOR_UPL_OBJ_gen_obj_data_t *pgenChild,
                                              const std::vector<std::string> &vsNames,
                                              const char *pszRelName, std::vector<bool> *pvTaken) {
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  int iParents = used_count(pgenParent, giRelMultiParentOption);
  int iChildren = used_count(pgenChild, giRelMultiChildOption);
  std::vector<bool> vEvery(QOR_UPL_MAX_FIELDS, true);
  bool bWritten = false;
  for (const std::string &sName : vsNames) {
    if (sName.empty()) continue;
    const relation_type_columns_t &rtc = relation_type_columns(sName);
    bool bCutFirst = giNewRelation == 1 && rtc.tType == relation_type_columns(pszRelName).tType;
    std::vector<bool> vNew(QOR_UPL_MAX_FIELDS, false);
    for (int i = 0; i < s_relMode.iHeldColon; i++)
      vNew[pacfFields[s_relMode.aiHeldColon[i]].pos] = rtc.vNewTakes[i];
    for (int p = 0; p < iParents; p++) {
      tag_t tParent = pgenParent->ptObjects[p];
      if (giNewRelation != 1 && QOR_UPL_is_descended_from(tParent, "Folder")) continue;
      for (int c = 0; c < iChildren; c++) {
        tag_t tChild = pgenChild->ptObjects[c];
        tag_t tFound = bCutFirst ? NULLTAG : relation_already_linking(tParent, tChild, rtc.tType);
        std::vector<bool> vFound;
        if (tFound != NULLTAG) {
          vFound.assign(QOR_UPL_MAX_FIELDS, false);
          mark_columns_of(rtc.sTypeName.c_str(), tFound, &vFound);
        }
        const std::vector<bool> &vTakes = tFound != NULLTAG ? vFound : vNew;
        for (size_t k = 0; k < vEvery.size(); k++) vEvery[k] = vEvery[k] && vTakes[k];
        bWritten = true;
      }
    }
  }
  for (size_t k = 0; bWritten && k < vEvery.size(); k++)
    if (vEvery[k]) (*pvTaken)[k] = true;
}

/* The name of the relation a move pastes its children again under when the
** platform knows it (the NewRelation cell, else NEW RELATION NAME); null
** when the move names none or one the platform does not know, and so
** puts them back under the line's relation. The look-up is quiet: the
** re-paste reports an unknown name. */
static const char *move_relation_name(void) {
  if (rel_pos.NewRelation > 0 && gaszFields[rel_pos.NewRelation][0] != '\0') {
    tag_t tNewType = NULLTAG;
    bool bKnown = QOR_REL_find_relation_type(gaszFields[rel_pos.NewRelation], &tNewType) == 0 &&
                  tNewType != NULLTAG;
    return bKnown ? gaszFields[rel_pos.NewRelation] : nullptr;
  }
  return !qor_is_empty(gpszNewRelName) && gtNewRelType != NULLTAG ? gpszNewRelName : nullptr;
}

/* The relation type whose relation the line writes the colon columns of:
** a move's, the one it pastes its children again under (the new one, or
** the line's relation when it puts them back), whatever the parent is; a
** paste's, the line's relation when the parent takes its children by a
** relation (bRelationParent: no folder). A cut alone, and a paste into
** folders, write none. */
static std::vector<std::string> written_relation_names(const char *pszRelName,
                                                       bool bRelationParent) {
  if (giNewRelation == 1) {
    const char *pszNewName = move_relation_name();
    return {pszNewName != nullptr ? pszNewName : pszRelName};
  }
  if (giCutRelations == 1 || !bRelationParent) return {};
  return {pszRelName};
}

/* A colon column whose cell the line gives and that belongs to none of
** the line's objects (the parents and children it uses, the relation it
** writes) would be ignored, and so would the line's relation cell when
** every parent is a folder and no relation puts a child back: the line is
** refused, naming the columns, and the row written. The searches' key
** columns are theirs, and the relation takes no key column. 0, or -1 when
** refused. */
static int refuse_columns_of_no_object(const QOR_UPL_OBJ_gen_obj_data_t *pgenParent,
                                       const QOR_UPL_OBJ_gen_obj_data_t *pgenChild,
                                       const char *pszRelName) {
  /* the colon columns are looked at only when the line fills one */
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  bool bColonGiven = false;
  for (int i = 0; i < s_relMode.iHeldColon && !bColonGiven; i++)
    bColonGiven = gaszFields[pacfFields[s_relMode.aiHeldColon[i]].pos][0] != '\0';
  std::vector<bool> vTaken(bColonGiven ? QOR_UPL_MAX_FIELDS : 0, false);
  std::vector<bool> *pvTaken = bColonGiven ? &vTaken : nullptr;
  line_kinds_t parentKinds = {false, false, false}, childKinds = {false, false, false};
  mark_columns_of_record(pgenParent, giRelMultiParentOption, pvTaken, &parentKinds);
  mark_columns_of_record(pgenChild, giRelMultiChildOption, pvTaken, &childKinds);
  std::vector<std::string> vsRelations;
  if (bColonGiven) vsRelations = written_relation_names(pszRelName, parentKinds.bNoFolder);
  /* the item and revision columns of a kind no object of the line has */
  int aiPlain[QOR_UPL_MAX_FIELDS];
  int iPlain = QOR_UPL_ITEMS_columns_of_missing_kind(parentKinds.bItem || childKinds.bItem,
                                                     parentKinds.bRev || childKinds.bRev, aiPlain,
                                                     QOR_UPL_MAX_FIELDS);
  std::vector<int> viIgnored;
  /* a folder takes its children in, or gives them out, by no relation: only
  ** a move whose new relation is not known puts one back under it */
  if (!parentKinds.bNoFolder && (giNewRelation != 1 || move_relation_name() != nullptr) &&
      rel_pos.RelationName > 0 && gaszFields[rel_pos.RelationName][0] != '\0')
    viIgnored.push_back(rel_pos.RelationName);
  for (int i = 0; i < iPlain; i++) {
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[aiPlain[i]];
    if (pfp == nullptr || pfp->iKeyField == 0) viIgnored.push_back(aiPlain[i]);
  }
  /* the relations are looked at only for a value no other object takes */
  std::vector<bool> vRelationTaken;
  for (int i = 0; bColonGiven && i < s_relMode.iHeldColon; i++) {
    const QOR_UPL_colon_field_t &field = pacfFields[s_relMode.aiHeldColon[i]];
    if (vTaken[field.pos] || gaszFields[field.pos][0] == '\0') continue;
    /* the relation is made first and then given the line's values: a key
    ** goes only into an object being made */
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[field.pos];
    bool bKey = pfp != nullptr && pfp->iKeyField != 0;
    if (!bKey && !vsRelations.empty()) {
      if (vRelationTaken.empty()) {
        vRelationTaken.assign(QOR_UPL_MAX_FIELDS, false);
        mark_columns_of_written_relations(pgenParent, pgenChild, vsRelations, pszRelName,
                                          &vRelationTaken);
      }
      if (vRelationTaken[field.pos]) continue;
    }
    viIgnored.push_back(field.pos);
  }
  if (viIgnored.empty()) return 0;
  QOR_UPL_refuse_values_of_no_object(std::move(viIgnored));
  QOR_UPL_write_line();
  return -1;
}

/* ---- search cells the line's searches did not use ---- */

/* A non-empty cell of the column; null for none. */
static const char *given_cell(int iColumn) {
  return iColumn > 0 && gaszFields[iColumn][0] != '\0' ? gaszFields[iColumn] : nullptr;
}

/* The cells of a record's columns that its search of this line did not
** use, by why. */
typedef struct unused_search_cells_s {
  std::vector<int> viNames;     /* no type to find them by */
  std::vector<int> viOwners;    /* the workspace was not searched */
  std::vector<int> viRelations; /* no objects related to an item were listed */
  std::vector<int> viItem;      /* no item id to find the item by */
  std::vector<int> viContexts;  /* the contexts were not looked up */
  std::vector<int> viByNames;   /* the contexts were found by their names */
} unused_search_cells_t;

/* The context type columns: the context look-up reads them, and the
** child search one of them as its type. */
static const int *const sapiContextTypes[] = {&mfg_pos.CCType, &mfg_pos.SCType};

/* Notes the cells of the record's columns that its search of this line
** did not use: the names (its own, a structure context's) when it had no
** type to find them by, the owner and group when it did not search the
** workspace (it found the object of the line's id, or listed the objects
** related to one), and the cell of the relation (iRelationColumn) when it
** listed no objects related to the item of the line's id, and the
** revision and key cells when the line gives no item id for the item
** search they refine (and the item cells, and a type cell other than a
** context's, when the contexts were found by their names instead), and
** (bContextTypes, the child's) a context type cell when the contexts were
** not looked up and the search did not take it as its type. A collaboration context and its structure context are found
** by their names alone. */
static void note_search_cells_not_used(const QOR_UPL_OBJ_gen_obj_data_t *pgen,
                                       int iRelationColumn, bool bContextTypes,
                                       unused_search_cells_t *pUnused) {
  bool bContexts = pgen->iCCNameField >= 2 && pgen->iSCNameField >= 2 &&
                   given_cell(pgen->iCCNameField) != nullptr &&
                   given_cell(pgen->iSCNameField) != nullptr;
  /* the item cells: the revision and key cells refine the search of the
  ** item id, whose item the contexts found by their names replace */
  bool bItemID = given_cell(pgen->iItemIDField) != nullptr;
  if (!bItemID || bContexts) {
    std::vector<int> *pviItemCells = bItemID ? &pUnused->viByNames : &pUnused->viItem;
    const QOR_UPL_create_options_t &co = pgen->ifdItemFieldsData.coOptions;
    if (bItemID) pviItemCells->push_back(pgen->iItemIDField);
    if (given_cell(co.RevIDField) != nullptr) pviItemCells->push_back(co.RevIDField);
    for (int i = 0; i < co.iKeyFieldsCount && co.piKeyFieldIDs != nullptr; i++) {
      int iColumn = co.piKeyFieldIDs[i];
      const QOR_UPL_field_props_t *pfp = iColumn > 0 ? gapfpFieldProps[iColumn] : nullptr;
      if (pfp != nullptr && pfp->iKeyField != 0 && given_cell(iColumn) != nullptr)
        pviItemCells->push_back(iColumn);
    }
  }
  bool bTyped = pgen->szType[0] != '\0';
  if (!bContexts && !bTyped) {
    for (int iColumn : {pgen->iNameField, pgen->iSCNameField})
      if (given_cell(iColumn) != nullptr) pUnused->viNames.push_back(iColumn);
  }
  bool bWorkspace = !bContexts && bTyped && pgen->tOwningObject == NULLTAG;
  if (!bWorkspace) {
    for (int iColumn : {pgen->iOwnerField, pgen->iGroupField})
      if (given_cell(iColumn) != nullptr) pUnused->viOwners.push_back(iColumn);
  }
  bool bListedRelated = !bContexts && bTyped && pgen->tOwningObject != NULLTAG &&
                        pgen->otParentType != QOR_UPL_REL_FOLDER;
  if (!bListedRelated && given_cell(iRelationColumn) != nullptr)
    pUnused->viRelations.push_back(iRelationColumn);
  bool bContextType = false;
  for (const int *piColumn : sapiContextTypes) {
    bContextType |= *piColumn == pgen->iTypeField;
    if (bContextTypes && !bContexts && *piColumn != pgen->iTypeField &&
        given_cell(*piColumn) != nullptr)
      pUnused->viContexts.push_back(*piColumn);
  }
  /* the contexts found by their names take only their own type cells */
  if (bContexts && !bContextType && given_cell(pgen->iTypeField) != nullptr)
    pUnused->viByNames.push_back(pgen->iTypeField);
}

/* The line's parent and child search cells that their searches did not
** use would be ignored: the line is refused before any link, naming them,
** and the row written. The child's relation cell is that of the paste
** (the cut lists the children under the line's relation); a line without
** a child search (pgenChild null) is held to its parent's cells alone. 0,
** or -1 when refused. */
static int refuse_search_cells_not_used(const QOR_UPL_OBJ_gen_obj_data_t *pgenParent,
                                        const QOR_UPL_OBJ_gen_obj_data_t *pgenChild,
                                        int iChildRelationColumn) {
  unused_search_cells_t unused;
  note_search_cells_not_used(pgenParent, rel_pos.ParentRelation, false, &unused);
  if (pgenChild != nullptr)
    note_search_cells_not_used(pgenChild, iChildRelationColumn, true, &unused);
  const struct {
    std::vector<int> *pviColumns;
    const char *pszWhy;
  } reasons[] = {{&unused.viNames, "No type to search by"},
                 {&unused.viOwners, "No search of the workspace"},
                 {&unused.viRelations, "No search of the objects related to the item"},
                 {&unused.viItem, "No item id to search by"},
                 {&unused.viContexts, "No search of the collaboration and structure contexts"},
                 {&unused.viByNames, "The contexts are found by their names alone"}};
  bool bRefused = false;
  for (const auto &reason : reasons) {
    if (reason.pviColumns->empty()) continue;
    std::string sColumns = QOR_UPL_held_column_names(std::move(*reason.pviColumns));
    std::snprintf(gszErrorText, sizeof gszErrorText, "%s: the values of %.900s are ignored!",
                  reason.pszWhy, sColumns.c_str());
    QOR_UPL_store_error(gszErrorText);
    bRefused = true;
  }
  if (!bRefused) return 0;
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "VALUES IGNORED (NOT SEARCHED BY)", QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  return -1;
}

int QOR_UPL_REL_refuse_parent_search_cells_not_used(const QOR_UPL_OBJ_gen_obj_data_t *pgenParent) {
  return refuse_search_cells_not_used(pgenParent, nullptr, 0);
}

void QOR_UPL_REL_end_line_made_items(QOR_UPL_OBJ_gen_obj_data_t *pgenParent) {
  QOR_UPL_OBJ_gen_obj_data_t *const apgenRecords[] = {
      &s_relMode.genPasteChildObjects, &s_relMode.genCutChildObjects, pgenParent};
  bool bRowsWritten = false;
  for (QOR_UPL_OBJ_gen_obj_data_t *pgen : apgenRecords) {
    if (giLineRepeated && record_made_item(pgen)) {
      if (!bRowsWritten) QOR_UPL_write_line(); /* the line's own rows come first */
      bRowsWritten = true;
      QOR_UPL_ITEMS_remove_made(&pgen->idItem, &pgen->madeItem);
    }
    pgen->madeItem.tItem = pgen->madeItem.tRev = NULLTAG;
  }
}

void QOR_UPL_REL_reset_mode_state(void) {
  QOR_UPL_REL_empty_found_list(&s_relMode.genPasteChildObjects);
  QOR_UPL_REL_empty_found_list(&s_relMode.genCutChildObjects);
  s_relMode.bPasteChildrenReady = s_relMode.bCutChildrenReady = false;
  s_relMode.iHeldColon = 0;
  s_relMode.viSearchKeys.clear();
  s_relMode.mHeldOfRelation.clear();
  s_relMode.vLookedUp.clear();
}

/* A key column that no search reads (one of the relation, or of an item
** without PARENT or CHILD) is held like any other colon column. The
** searches' key columns are kept for the refusals of found objects. */
void QOR_UPL_REL_settle_held_columns(void) {
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  s_relMode.viSearchKeys = QOR_UPL_ITEMS_search_key_columns();
  const std::vector<int> &viSearchKeys = s_relMode.viSearchKeys;
  s_relMode.iHeldColon = 0;
  s_relMode.mHeldOfRelation.clear();
  for (int i = 0; i < gplColonFieldsList.count && s_relMode.iHeldColon < QOR_UPL_MAX_FIELDS; i++) {
    if (std::find(viSearchKeys.begin(), viSearchKeys.end(), pacfFields[i].pos) !=
        viSearchKeys.end())
      continue;
    s_relMode.aiHeldColon[s_relMode.iHeldColon++] = i;
  }
}

/* Status word, error and the row of a step that ends the line or the
** parent. */
void QOR_UPL_REL_fail_row(const char *pszStatus, const char *pszError) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
  QOR_UPL_store_error(pszError);
  QOR_UPL_write_line();
}

static void store_status(const char *pszStatus) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
}

static void store_note(const char *pszNote) {
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszNote, QOR_UPL_STORE_LIST);
}

/* The stop for a header that names no parent (child) search column. */
void QOR_UPL_REL_stop_no_search_fields(const char *pszWhose) {
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: Exiting due to no %s search fields defined!\n\n", pszWhose);
  write_msg();
  QOR_UPL_logout_and_exit();
}

/* Sets up a record of the mode: its labels, its output, the item id column
** (the first column of the id names) and the key columns (those columns
** and the ones with every modifier of the list). */
void QOR_UPL_REL_set_up_record(QOR_UPL_OBJ_gen_obj_data_t *pgen, const char *pszLabel,
                          const char *pszIdNames, const char *pszKeyModifiers) {
  QOR_UPL_OBJ_init_structure(pgen);
  QOR_UPL_item_fields_data_t *pifd = &pgen->ifdItemFieldsData;
  qor_copy_text(pifd->osfItem.szKind, sizeof pifd->osfItem.szKind, pszLabel);
  qor_copy_text(pifd->osfRev.szKind, sizeof pifd->osfRev.szKind, pszLabel);
  pgen->iBuildLine = 1;
  int iCount = -1;
  int *piColumns = nullptr;
  QOR_UPL_find_fields(nullptr, pszIdNames, nullptr, &iCount, &piColumns);
  if (iCount > 0) {
    pgen->iItemIDField = piColumns[0];
    pifd->coOptions.ItemIDField = piColumns[0];
  }
  QOR_UPL_find_fields(nullptr, nullptr, pszKeyModifiers, &iCount, &piColumns);
  if (iCount > 0) {
    pifd->iKeyFieldsCount = pifd->coOptions.iKeyFieldsCount = iCount;
    pifd->piKeyFieldIDs = pifd->coOptions.piKeyFieldIDs = piColumns;
  } else if (piColumns != nullptr) {
    MEM_free(piColumns);
  }
}

/* The child record of the paste or the cut, set up on its first use. */
static QOR_UPL_OBJ_gen_obj_data_t *child_record(QOR_UPL_OBJ_gen_obj_data_t *pgen, bool *pbReady) {
  if (!*pbReady) {
    QOR_UPL_REL_set_up_record(pgen, "CHILD", "ChildID", "KEY,CHILD");
    pgen->iRevIDField = fld_pos.ChildRev;
    pgen->ifdItemFieldsData.coOptions.RevIDField = fld_pos.ChildRev;
    *pbReady = true;
  }
  return pgen;
}

/* The child of the line's ChildPUID cell as the record's only child: 0, or
** -1 with the row written when the cell is empty or names nothing, or when
** the child does not hold the line's item cells. */
static int find_child_by_puid(QOR_UPL_OBJ_gen_obj_data_t *pgenChild) {
  if (gaszFields[rel_pos.ChildPUID][0] == '\0') {
    QOR_UPL_REL_fail_row("BLANK CHILD PUID", "BLANK CHILD PUID");
    return -1;
  }
  if (QOR_UPL_OBJ_find_secondary_object_by_puid(pgenChild) != 0 || pgenChild->iObjectCount < 1) {
    QOR_UPL_REL_fail_row("CHILD NOT FOUND", "CHILD NOT FOUND");
    return -1;
  }
  return QOR_UPL_REL_refuse_values_not_held(pgenChild, giRelMultiChildOption);
}

/* The child search; a failed one leaves nothing found. */
static int search_children(QOR_UPL_OBJ_gen_obj_data_t *pgenChild) {
  int iStatus = QOR_UPL_OBJ_find_secondary_objects(pgenChild);
  if (iStatus == -2) QOR_UPL_REL_stop_no_search_fields("child");
  if (iStatus != 0) QOR_UPL_REL_drop_found_list(pgenChild);
  return iStatus;
}

/* "REL %d of %d" or "STOP ON CHILD 1 of %d" for child j of several; true
** when the walk stops after it (FIRST). */
static bool child_multi_status(int j, int iCount, bool bNumbered) {
  if (iCount <= 1) return false;
  char szStatus[64];
  if (giRelMultiChildOption == 1) {
    std::snprintf(szStatus, sizeof szStatus, "STOP ON CHILD 1 of %d", iCount);
    store_status(szStatus);
    return true;
  }
  if (bNumbered) {
    std::snprintf(szStatus, sizeof szStatus, "REL %d of %d", j + 1, iCount);
    store_status(szStatus);
  }
  return false;
}

/* Links the current child to the parent: a folder entry for a folder
** parent, else a relation of the type. 0, or -1 when the link failed. */
static int paste_one_child(const QOR_UPL_OBJ_gen_obj_data_t *pgenParent,
                            QOR_UPL_OBJ_gen_obj_data_t *pgenChild, const char *pszRelName,
                            tag_t tRelType) {
  if (pgenParent->otObjectType == QOR_UPL_REL_FOLDER) {
    store_note("FOLDER (PASTE)");
    return QOR_UPL_REL_paste_folder_object(pgenParent->tObject, pgenChild->tObject,
                                           pgenChild->szStatus);
  }
  char szNote[QOR_UPL_REL_NAME_MAX + 16];
  std::snprintf(szNote, sizeof szNote, "%.128s (PASTE)", pszRelName);
  store_note(szNote);
  return paste_relation(pgenParent->tObject, pgenChild->tObject, tRelType, pgenChild->szStatus);
}

/* ---- the walk over the parents ---- */

/* One parent's children: sets *pbStop and gives the entry's result when no
** further parent is to be handled. */
typedef int (*parent_children_fn_t)(int iParent, QOR_UPL_OBJ_gen_obj_data_t *pgenParent,
                                    const char *pszRelName, tag_t tRelType, bool *pbStop);

/* Every parent in turn (only the first with FIRST): its row, then its
** children one indent level deeper. Whatever way the children's step ends,
** the indent goes back to the parent's own level: the child search may
** raise it again below the parent, and a raise left standing would push
** every later parent's row one level deeper. */
static int walk_parents(QOR_UPL_OBJ_gen_obj_data_t *pgenParent, parent_children_fn_t fnChildren) {
  int iParents = pgenParent->iObjectCount;
  bool bFirstOnly = iParents > 1 && giRelMultiParentOption == 1;
  for (int i = 0; i < iParents; i++) {
    if (i > 0) QOR_UPL_OBJ_get_object_by_index(pgenParent, i);
    if (bFirstOnly) {
      char szStatus[64];
      std::snprintf(szStatus, sizeof szStatus, "STOP ON PARENT 1 of %d", iParents);
      store_status(szStatus);
    }
    char szRelName[QOR_UPL_REL_NAME_MAX + 1];
    tag_t tRelType = NULLTAG;
    int iRelation = QOR_UPL_REL_get_field_relation(rel_pos.RelationName, gpszRelName, gtRelType,
                                                   szRelName, &tRelType);
    QOR_UPL_write_line();
    if (iRelation != 0) return 0;
    /* taken after the row: the first row of a line may reset the indent */
    int iParentIndent = gpolOutputLine->iIndent;
    gpolOutputLine->iIndent = iParentIndent + 1;
    bool bStop = false;
    int iResult = fnChildren(i, pgenParent, szRelName, tRelType, &bStop);
    gpolOutputLine->iIndent = iParentIndent;
    if (bStop) return iResult;
    if (bFirstOnly) break;
  }
  return 0;
}

/* ---- the paste ---- */

/* The paste finds the line's children once, for the first parent, and
** gives every parent every child in order. */
static int paste_children_of_parent(int iParent, QOR_UPL_OBJ_gen_obj_data_t *pgenParent,
                                    const char *pszRelName, tag_t tRelType, bool *pbStop) {
  QOR_UPL_OBJ_gen_obj_data_t *pgenChild =
      child_record(&s_relMode.genPasteChildObjects, &s_relMode.bPasteChildrenReady);
  if (iParent == 0) {
    QOR_UPL_REL_empty_found_list(pgenChild);
    QOR_UPL_REL_forget_search_scope(pgenChild);
    *pbStop = true;
    if (rel_pos.ChildPUID != 0) {
      if (find_child_by_puid(pgenChild) != 0) return -1;
    } else {
      search_children(pgenChild);
      if (pgenChild->iObjectCount < 1) {
        QOR_UPL_REL_fail_row("NO SECONDARY OBJECTS FOUND", "NO SECONDARY OBJECTS FOUND");
        return 0;
      }
      if (QOR_UPL_REL_refuse_values_not_held(pgenChild, giRelMultiChildOption) != 0) return -1;
      if (pgenChild->iObjectCount > 1 && giRelMultiChildOption == 0) {
        char szStatus[64];
        std::snprintf(szStatus, sizeof szStatus, "TOO MANY SECONDARY OBJECTS [%d]",
                      pgenChild->iObjectCount);
        store_status(szStatus);
        std::snprintf(gszErrorText, sizeof gszErrorText,
                      "TOO MANY SECONDARY OBJECTS [%d].  Check option '%s'.",
                      pgenChild->iObjectCount, kszMultiChildOption);
        QOR_UPL_store_error(gszErrorText);
        QOR_UPL_write_line();
        return 0;
      }
    }
    if (refuse_search_cells_not_used(pgenParent, pgenChild, rel_pos.ChildRelation) != 0 ||
        refuse_columns_of_no_object(pgenParent, pgenChild, pszRelName) != 0)
      return -1;
    *pbStop = false;
  }
  int iCount = pgenChild->iObjectCount;
  for (int j = 0; j < iCount; j++) {
    if (j > 0 || iParent > 0) QOR_UPL_OBJ_get_object_by_index(pgenChild, j);
    paste_one_child(pgenParent, pgenChild, pszRelName, tRelType);
    bool bLast = child_multi_status(j, iCount, true);
    QOR_UPL_write_line();
    if (bLast) break;
  }
  return 0;
}

int QOR_UPL_REL_paste_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenParentObjects) {
  QOR_TRACE_ENTER("QOR_UPL_REL_paste_objects");
  int iResult = walk_parents(pgenParentObjects, paste_children_of_parent);
  forget_looked_up_relations();
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---- the cut ---- */

/* The child again under the new relation (the cell's, else NEW RELATION
** NAME); a new relation that is empty or unknown puts it back under the
** relation it was cut from, so that no link is lost. 0, or -1 when the
** paste failed (its error recorded). */
static int repaste_child(const QOR_UPL_OBJ_gen_obj_data_t *pgenParent,
                          QOR_UPL_OBJ_gen_obj_data_t *pgenChild) {
  char szNewName[QOR_UPL_REL_NAME_MAX + 1];
  tag_t tNewType = NULLTAG;
  int iStatus = QOR_UPL_REL_get_field_relation(rel_pos.NewRelation, gpszNewRelName, gtNewRelType,
                                               szNewName, &tNewType);
  /* the child as the row of any found object shows it (a child found by
  ** its item id was never made current through the walk) */
  QOR_UPL_object_data_t odChild;
  QOR_UPL_init_object_data(&odChild);
  odChild.tObject = pgenChild->tObject;
  QOR_UPL_get_object_data(&odChild, 1);
  char szText[QOR_UPL_REL_NAME_MAX + 32];
  int iPaste;
  if (iStatus != 0 || tNewType == NULLTAG) {
    if (szNewName[0] == '\0') {
      /* a move that names no relation: the cut is undone, and the line
      ** fails as for an unknown name */
      qor_copy_text(szText, sizeof szText, "INVALID RELATION");
      QOR_UPL_store_error("No new relation named for the move - the relation is put back!");
    } else {
      std::snprintf(szText, sizeof szText, "INVALID RELATION %.128s", szNewName);
    }
    store_status(szText);
    std::snprintf(szText, sizeof szText, "%.128s (RE-PASTE)", pgenChild->szOwningRelationType);
    store_note(szText);
    iPaste = QOR_UPL_REL_paste_grm_object(pgenParent->tObject, pgenChild->tObject,
                                          pgenChild->tOwningRelationType, pgenChild->szStatus);
  } else {
    std::snprintf(szText, sizeof szText, "%.128s (PASTE)", szNewName);
    store_note(szText);
    iPaste = paste_relation(pgenParent->tObject, pgenChild->tObject, tNewType, pgenChild->szStatus);
  }
  QOR_UPL_write_line();
  return iPaste;
}

/* A move whose paste failed: the store goes back to the mark placed before
** the cut, so that the child keeps the link it had (with its values) and
** the line fed back moves it; the cut moves from done to failed, in a row
** of its own. A move that went well forgets the mark. */
static void end_move(int iMark, int iPaste, const QOR_UPL_OBJ_gen_obj_data_t *pgenChild) {
  if (QOR_UPL_end_markpoint(iMark, iPaste) == 0) return;
  giRelationsCut--;
  giRelationsCutFailed++;
  QOR_UPL_object_data_t odChild;
  QOR_UPL_init_object_data(&odChild);
  odChild.tObject = pgenChild->tObject;
  QOR_UPL_get_object_data(&odChild, 1);
  store_status("RELATION CUT UNDONE");
  store_note(pgenChild->szOwningRelationType);
  QOR_UPL_write_line();
}

/* The note of the owning relation, a status and an error, and the row. */
static void fail_cut_row(const QOR_UPL_OBJ_gen_obj_data_t *pgenChild, const char *pszStatus,
                         const char *pszError) {
  store_note(pgenChild->szOwningRelationType);
  if (pszStatus != nullptr) store_status(pszStatus);
  QOR_UPL_store_error(pszError);
  QOR_UPL_write_line();
}

/* The cut lists the children anew for every parent, among the objects
** related to it through the line's relation (or in it, for a folder). */
static int cut_children_of_parent(int iParent, QOR_UPL_OBJ_gen_obj_data_t *pgenParent,
                                  const char *pszRelName, tag_t tRelType, bool *pbStop) {
  QOR_UPL_OBJ_gen_obj_data_t *pgenChild =
      child_record(&s_relMode.genCutChildObjects, &s_relMode.bCutChildrenReady);
  QOR_UPL_REL_empty_found_list(pgenChild);
  /* the cut takes each child's relation from the listing that found it */
  pgenChild->bListLinks = true;
  QOR_UPL_REL_forget_search_scope(pgenChild);
  pgenChild->tOwningObject = pgenParent->tObject;
  pgenChild->otParentType = pgenParent->otObjectType;
  qor_copy_text(pgenChild->szOwningRelationType, sizeof pgenChild->szOwningRelationType,
                pszRelName);
  pgenChild->tOwningRelationType = tRelType;

  if (rel_pos.ChildPUID != 0) {
    if (find_child_by_puid(pgenChild) != 0) {
      *pbStop = true;
      return -1;
    }
  } else {
    if (search_children(pgenChild) != 0) {
      /* a search that left no text of its own (its words are in the row) */
      char szError[QOR_UPL_ERROR_TEXT_SIZE] = "Error finding secondary objects!";
      if (pgenChild->szStatus[0] != '\0')
        std::snprintf(szError, sizeof szError, "Error finding secondary objects: %.239s",
                      pgenChild->szStatus);
      fail_cut_row(pgenChild, nullptr, szError);
      return 0;
    }
    if (pgenChild->iObjectCount < 1) {
      fail_cut_row(pgenChild, "NO RELATIONS FOUND", "NO RELATIONS FOUND");
      giRelTypesNotFound++;
      return 0;
    }
    if (QOR_UPL_REL_refuse_values_not_held(pgenChild, giRelMultiChildOption) != 0) {
      *pbStop = true;
      return -1;
    }
  }
  /* the columns are held to the first parent's children, before any cut */
  if (iParent == 0 && (refuse_search_cells_not_used(pgenParent, pgenChild, 0) != 0 ||
                       refuse_columns_of_no_object(pgenParent, pgenChild, pszRelName) != 0)) {
    *pbStop = true;
    return -1;
  }
  int iCount = pgenChild->iObjectCount;
  if (iCount > 1 && giRelMultiChildOption == 0) {
    char szStatus[64];
    std::snprintf(szStatus, sizeof szStatus, "TOO MANY RELATIONS [%d]", iCount);
    std::snprintf(gszErrorText, sizeof gszErrorText, "TOO MANY RELATION [%d].  Check option '%s'.",
                  iCount, kszMultiChildOption);
    fail_cut_row(pgenChild, szStatus, gszErrorText);
    return 0;
  }
  for (int j = 0; j < iCount; j++) {
    if (j > 0) QOR_UPL_OBJ_get_object_by_index(pgenChild, j);
    if (pgenChild->tObject == NULLTAG) {
      QOR_UPL_store_error("Error getting object!");
      continue;
    }
    /* a move is one change: its cut goes back when its paste fails */
    int iMark = 0;
    if (giNewRelation == 1) {
      int iMarked = QOR_CALL(POM_place_markpoint(&iMark));
      if (iMarked != 0) {
        QOR_UPL_store_itk_errors(iMarked, "POM_place_markpoint failed!", __FILE__, __LINE__);
        QOR_UPL_write_line();
        continue;
      }
    }
    int iCut;
    if (pgenParent->otObjectType == QOR_UPL_REL_FOLDER) {
      store_note("FOLDER (CUT)");
      iCut = QOR_UPL_REL_cut_folder_object(pgenParent->tObject, pgenChild->tObject,
                                           pgenChild->szStatus);
    } else {
      char szNote[QOR_UPL_REL_NAME_MAX + 16];
      std::snprintf(szNote, sizeof szNote, "%.128s (CUT)", pgenChild->szOwningRelationType);
      store_note(szNote);
      /* the relation the child was listed by, when the listing gave it */
      tag_t tListed = pgenChild->ptLinks != nullptr ? pgenChild->ptLinks[j] : NULLTAG;
      iCut = QOR_UPL_REL_cut_grm_object(pgenParent->tObject, pgenChild->tObject,
                                        pgenChild->tOwningRelationType, tListed,
                                        pgenChild->szStatus);
    }
    /* a child that was not under the relation, or could not be taken
    ** from it, is pasted nowhere: a move or a put-back would make a link
    ** the store never had */
    if (iCut != 0) {
      if (giNewRelation == 1) QOR_UPL_end_markpoint(iMark, iCut);
      QOR_UPL_write_line();
      continue;
    }
    bool bLast = child_multi_status(j, iCount, false);
    QOR_UPL_write_line();
    if (giNewRelation == 1) end_move(iMark, repaste_child(pgenParent, pgenChild), pgenChild);
    if (bLast) break;
  }
  return 0;
}

int QOR_UPL_REL_cut_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenParentObjects) {
  QOR_TRACE_ENTER("QOR_UPL_REL_cut_objects");
  int iResult = walk_parents(pgenParentObjects, cut_children_of_parent);
  forget_looked_up_relations();
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---- the paste of given children ---- */

int QOR_UPL_REL_paste_children(QOR_UPL_OBJ_gen_obj_data_t *pgenParentObjects,
                               QOR_UPL_OBJ_gen_obj_data_t *pgenChildObjects) {
  QOR_TRACE_ENTER("QOR_UPL_REL_paste_children");
  char szRelName[QOR_UPL_REL_NAME_MAX + 1];
  tag_t tRelType = NULLTAG;
  int iRelation = QOR_UPL_REL_get_field_relation(rel_pos.RelationName, gpszRelName, gtRelType,
                                                 szRelName, &tRelType);
  if (iRelation != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_REL_paste_children( Relation not found )");
    return iRelation;
  }
  QOR_UPL_OBJ_gen_obj_data_t *pgenChild = pgenChildObjects;
  int iCount = pgenChild->iObjectCount, iResult = 0;
  for (int j = 0; j < iCount; j++) {
    if (j > 0) QOR_UPL_OBJ_get_object_by_index(pgenChild, j);
    if (paste_one_child(pgenParentObjects, pgenChild, szRelName, tRelType) != 0) iResult = -1;
    bool bLast = child_multi_status(j, iCount, true);
    if (pgenChild->iBuildLine != 0) QOR_UPL_write_line();
    if (bLast) break;
  }
  QOR_TRACE_LEAVE();
  return iResult;
}
