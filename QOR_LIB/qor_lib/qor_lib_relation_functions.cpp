/*
** Relation functions over the toolkit's relation (GRM_) and folder (FL_)
** calls: relation types by name with a one-entry cache, relations created
** and deleted under the parent's lock, listings, and the filters of related
** objects and folder contents.
*/
#include "qor_lib_relation_functions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "qor_lib_pom_functions.h"
#include "qor_lib_status.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "velmora/aom.h"
#include "velmora/fl.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* The type-name query, under the name that the call echoes of the trace
** show for it. */
#define ZANOTYPE_ask_name VXTYPE_ask_name

/* The last relation name asked for, exactly as passed, and the type its
** lookup gave; kept for the whole run. Only a lookup that succeeded is
** kept, so a failure is asked again rather than answered from here. */
static char gszCachedRelName[QOR_REL_NAME_SIZE + 1] = "";
static tag_t gtCachedRelType = NULLTAG;

/* Short names of relation types, compared after upper-casing the name. */
static const struct {
  const char *pszShortName;
  const char *pszTypeName;
} gaShortRelNames[] = {
    {"SPEC", "ZANO_specification"}, {"MANIF", "ZANO_manifestation"}, {"REF", "ZANO_reference"},
    {"REQ", "ZANO_requirement"},    {"BASED", "ZANO_based_on"},
};

/* The relation type name of an upper-cased short name; null for none. */
static const char *short_rel_type_name(const char *pszUpperRel) {
  for (const auto &entry : gaShortRelNames)
    if (std::strcmp(pszUpperRel, entry.pszShortName) == 0) return entry.pszTypeName;
  return nullptr;
}

int QOR_REL_find_relation_type(const char *pszRelName, tag_t *ptRelType) {
  QOR_TRACE_ENTER("QOR_REL_find_relation_type");
  if (pszRelName == nullptr) pszRelName = "";
  QOR_TRACE("Look for relation [%s]\n", pszRelName);
  if (std::strcmp(pszRelName, gszCachedRelName) == 0) {
    QOR_TRACE("Got same relation [%s] = [%s]\n", pszRelName, gszCachedRelName);
    *ptRelType = gtCachedRelType;
    QOR_TRACE_LEAVE("QOR_REL_find_relation_type (Same relation)");
    return 0;
  }
  *ptRelType = NULLTAG;
  size_t nLength = std::strlen(pszRelName);
  if (nLength > QOR_REL_NAME_SIZE) {
    QOR_TRACE("Relation name longer than [%d] characters\n", QOR_REL_NAME_SIZE);
    QOR_TRACE_LEAVE("QOR_REL_find_relation_type (Name too long)");
    return QOR_LIB_value_too_long;
  }

  QOR_CALL(GRM_find_relation_type ( pszRelName, ptRelType));
  if (*ptRelType == NULLTAG) {
    char szUpperRel[QOR_REL_NAME_SIZE + 1];
    std::memcpy(szUpperRel, pszRelName, nLength + 1);
    QOR_STR_to_upper(szUpperRel);
    const char *pszTypeName = short_rel_type_name(szUpperRel);
    if (pszTypeName != nullptr) {
      std::snprintf(szUpperRel, sizeof szUpperRel, "%s", pszTypeName);
      QOR_TRACE("Relation Type Val = [%s]\n", szUpperRel);
      QOR_CALL(GRM_find_relation_type ( szUpperRel, ptRelType));
    } else {
      QOR_TRACE("Unknown Relation Type [%s]\n", szUpperRel);
    }
  }

  if (giLastRetCode == 0) {
    std::memcpy(gszCachedRelName, pszRelName, nLength + 1);
    gtCachedRelType = *ptRelType;
  } else {
    gszCachedRelName[0] = '\0';
    gtCachedRelType = NULLTAG;
  }
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

/* Traces the parent, the child and the relation type. The queries only feed
** the trace, so they are made only while trace lines are on. */
static void trace_relation_ends(tag_t tParent, tag_t tChild, tag_t tRelType) {
  if (giTraceOn != 1) return;
  char szName[QOR_REL_NAME_SIZE + 1] = "", szType[QOR_REL_NAME_SIZE + 1] = "";
  QOR_CALL(WSOM_ask_name( tParent, szName ));
  QOR_CALL(WSOM_ask_object_type( tParent, szType ));
  QOR_TRACE("PARENT: [%s] (%s)\n", szName, szType);
  szName[0] = szType[0] = '\0';
  QOR_CALL(WSOM_ask_name( tChild, szName ));
  QOR_CALL(WSOM_ask_object_type( tChild, szType ));
  QOR_TRACE("CHILD:  [%s] (%s)\n", szName, szType);
  szType[0] = '\0';
  QOR_CALL(ZANOTYPE_ask_name( tRelType, szType ));
  QOR_TRACE("RELATION: (%s)\n", szType);
}

/* Releases the parent's lock after a failed step, dropping what was not
** saved, and keeps the failed step's status as the result. */
static int unlock_parent_after_failure(tag_t tParent, int iStatus) {
  QOR_CALL(AOM_refresh ( tParent, 0 ));
  giLastRetCode = iStatus;
  return iStatus;
}

int QOR_REL_create_relation(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t *ptRelation) {
  QOR_TRACE_ENTER("QOR_REL_create_relation");
  trace_relation_ends(tParent, tChild, tRelType);
  if (QOR_CALL(AOM_refresh ( tParent, 1 )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  /* Not wrapped: a failure writes no error lines, its status is the result. */
  tag_t tUserData = NULLTAG;
  QOR_TRACE("GRM_create_relation( tParent, tChild, tRelType, tUserData, ptRelation\n");
  giLastRetCode = GRM_create_relation(tParent, tChild, tRelType, tUserData, ptRelation);
  if (giLastRetCode == 0) QOR_CALL(AOM_save ( *ptRelation ));
  if (giLastRetCode == 0) QOR_CALL(AOM_save ( tParent ));
  if (giLastRetCode != 0) {
    unlock_parent_after_failure(tParent, giLastRetCode);
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  QOR_CALL(AOM_refresh ( tParent, 0 ));
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

/* Deletes the stored relation of the parent with the parent locked
** meanwhile; the lock is released on every way out. */
static int delete_parent_relation(tag_t tParent, tag_t tRelation) {
  if (QOR_CALL(AOM_refresh ( tParent, 1 )) != 0) return giLastRetCode;
  if (QOR_CALL(GRM_delete_relation( tRelation )) == 0) QOR_CALL(AOM_save ( tParent ));
  if (giLastRetCode != 0) {
    unlock_parent_after_failure(tParent, giLastRetCode);
    return giLastRetCode;
  }
  QOR_CALL(AOM_refresh ( tParent, 0 ));
  return giLastRetCode;
}

int QOR_REL_delete_relation(tag_t tParent, tag_t tChild, tag_t tRelType) {
  QOR_TRACE_ENTER("QOR_REL_delete_relation");
  trace_relation_ends(tParent, tChild, tRelType);
  tag_t tRelation = NULLTAG;
  QOR_CALL(GRM_find_relation( tParent, tChild, tRelType, &tRelation ));
  QOR_TRACE(" tRelation = [%d]\n", tRelation);
  if (giLastRetCode != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  if (tRelation == NULLTAG) {
    QOR_TRACE("Relation does not exist.\n");
    giLastRetCode = -1;
    QOR_TRACE_LEAVE();
    return -1;
  }
  int iStatus = delete_parent_relation(tParent, tRelation);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_REL_delete_listed_relation(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t tRelation) {
  if (tRelation == NULLTAG) return QOR_REL_delete_relation(tParent, tChild, tRelType);
  QOR_TRACE_ENTER("QOR_REL_delete_relation");
  trace_relation_ends(tParent, tChild, tRelType);
  QOR_TRACE(" tRelation = [%d] (listed)\n", tRelation);
  int iStatus = delete_parent_relation(tParent, tRelation);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The parent's stored relations of the type as two MEM arrays: the
** secondary objects and, beside each, its relation. */
static int list_relation_records(tag_t tParent, tag_t tRelType, int *piCount, tag_t **pptSecondaries,
                                 tag_t **pptLinks) {
  GRM_relation_t *pRecords = nullptr;
  int iCount = 0;
  if (QOR_CALL(GRM_list_secondary_objects ( tParent, tRelType, &iCount, &pRecords )) != 0) return giLastRetCode;
  if (iCount > 0) {
    *pptSecondaries = static_cast<tag_t *>(MEM_alloc((int)(iCount * sizeof(tag_t))));
    *pptLinks = static_cast<tag_t *>(MEM_alloc((int)(iCount * sizeof(tag_t))));
    for (int i = 0; i < iCount; i++) {
      (*pptSecondaries)[i] = pRecords[i].secondary;
      (*pptLinks)[i] = pRecords[i].the_relation;
    }
  }
  *piCount = iCount;
  QOR_FREE(pRecords);
  return 0;
}

/* QOR_REL_get_relations; with pptLinks, the relation of each secondary
** object too, in a MEM array beside it (null when there are none). */
static int list_relations(tag_t tParent, const char *pszRelName, tag_t tRelType, int *piCount, tag_t **pptRelations,
                          tag_t **pptLinks) {
  QOR_TRACE_ENTER("QOR_REL_get_relations");
  QOR_TRACE(" tParent = [%d]\n", tParent);
  tag_t tRelTypeLocal = tRelType;
  if (tRelTypeLocal == NULLTAG) {
    int iStatus = QOR_REL_find_relation_type(pszRelName, &tRelTypeLocal);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE();
      return iStatus;
    }
    /* Without a type the listing would take every relation of the parent. */
    if (tRelTypeLocal == NULLTAG) {
      QOR_TRACE_LEAVE("QOR_REL_get_relations (No relation type)");
      return -1;
    }
  }
  char szZanoRel[VXTYPE_name_size_c + 1] = "";
  if (QOR_CALL(ZANOTYPE_ask_name ( tRelTypeLocal, szZanoRel )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  if (pptLinks == nullptr) {
    QOR_CALL(GRM_list_secondary_objects_only ( tParent, tRelTypeLocal, piCount, pptRelations ));
  } else if (list_relation_records(tParent, tRelTypeLocal, piCount, pptRelations, pptLinks) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  QOR_TRACE("Found [%d] relations of type [%s]\n", *piCount, szZanoRel);
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

int QOR_REL_get_relations(tag_t tParent, const char *pszRelName, tag_t tRelType, int *piCount, tag_t **pptRelations) {
  return list_relations(tParent, pszRelName, tRelType, piCount, pptRelations, nullptr);
}

/* The relation of the type from parent to each candidate, in order of the
** relations (the order in which a listing gives their secondary objects). */
static int related_in_list_order(tag_t tParent, tag_t tRelType, int iCount, const tag_t *ptCandidates,
                                 std::vector<std::pair<tag_t, tag_t>> *pRelated) {
  for (int i = 0; i < iCount; i++) {
    tag_t tRelation = NULLTAG;
    if (QOR_CALL(GRM_find_relation ( tParent, ptCandidates[i], tRelType, &tRelation )) != 0) return giLastRetCode;
    if (tRelation != NULLTAG) pRelated->emplace_back(tRelation, ptCandidates[i]);
  }
  std::sort(pRelated->begin(), pRelated->end());
  return 0;
}

int QOR_REL_get_named_relations(tag_t tParent, const char *pszRelName, const char *pszClass, const char *pszType,
                                const char *pszName, int *piCount, tag_t **pptRelations) {
  QOR_TRACE_ENTER("QOR_REL_get_named_relations");
  tag_t tRelType = NULLTAG;
  int iStatus = QOR_REL_find_relation_type(pszRelName, &tRelType);
  if (iStatus != 0) return iStatus;
  if (tRelType == NULLTAG) {
    QOR_TRACE_LEAVE("QOR_REL_get_named_relations (No relation type)");
    return -1;
  }
  /* an empty text would restrict nothing in the search */
  if (qor_is_empty(pszType) || qor_is_empty(pszName) || qor_is_empty(pszClass)) {
    QOR_TRACE_LEAVE("QOR_REL_get_named_relations (Empty type or name)");
    return -1;
  }
  /* no object holds a text longer than the search takes */
  WSOM_search_criteria_t wsoCriteria;
  QOR_CALL(WSOM_clear_search_criteria ( &wsoCriteria ));
  if (std::strlen(pszClass) >= sizeof wsoCriteria.class_name ||
      std::strlen(pszType) >= sizeof wsoCriteria.object_type || std::strlen(pszName) >= sizeof wsoCriteria.name) {
    QOR_TRACE_LEAVE("QOR_REL_get_named_relations (Too long)");
    return 0;
  }
  qor_copy_text(wsoCriteria.class_name, sizeof wsoCriteria.class_name, pszClass);
  qor_copy_text(wsoCriteria.object_type, sizeof wsoCriteria.object_type, pszType);
  qor_copy_text(wsoCriteria.name, sizeof wsoCriteria.name, pszName);
  int iFound = 0;
  tag_t *ptFound = nullptr;
  if (QOR_CALL(WSOM_search ( wsoCriteria, &iFound, &ptFound )) != 0) return giLastRetCode;
  std::vector<std::pair<tag_t, tag_t>> related;
  iStatus = related_in_list_order(tParent, tRelType, iFound, ptFound, &related);
  QOR_FREE(ptFound);
  if (iStatus != 0 || related.empty()) return iStatus;
  *pptRelations = static_cast<tag_t *>(MEM_alloc((int)(related.size() * sizeof(tag_t))));
  for (size_t i = 0; i < related.size(); i++) (*pptRelations)[i] = related[i].second;
  *piCount = (int)related.size();
  QOR_TRACE("Found [%d] relations\n", *piCount);
  QOR_TRACE_LEAVE();
  return 0;
}

/* Whether a candidate's type and name pass the type and name filters; a
** candidate whose queries fail is not taken. */
static bool type_and_name_match(const tag_t *ptRelations, int i, const char *pszObjectType, const char *pszObjectName) {
  char szObjectType[QOR_REL_NAME_SIZE + 1] = "", szObjectName[QOR_REL_NAME_SIZE + 1] = "";
  if (QOR_CALL(WSOM_ask_object_type( ptRelations[i], szObjectType )) != 0) return false;
  QOR_TRACE("szObjectType= [%s]\n", szObjectType);
  if (QOR_CALL(WSOM_ask_name( ptRelations[i], szObjectName )) != 0) return false;
  QOR_TRACE("szObjectName= [%s]\n", szObjectName);
  bool bTypeMatch = false, bNameMatch = false;
  if (!qor_is_empty(pszObjectType) && std::strcmp(szObjectType, pszObjectType) == 0) {
    QOR_TRACE("Type matched!\n");
    bTypeMatch = true;
  } else if (qor_is_empty(pszObjectType) || std::strcmp(pszObjectType, "*") == 0) {
    QOR_TRACE("Type matched '' or '*'!\n");
    bTypeMatch = true;
  }
  if (!qor_is_empty(pszObjectName) && std::strcmp(szObjectName, pszObjectName) == 0) {
    QOR_TRACE("Name matched!\n");
    bNameMatch = true;
  } else if (qor_is_empty(pszObjectName) || std::strcmp(pszObjectName, "*") == 0) {
    QOR_TRACE("Name matched '' or '*'!\n");
    bNameMatch = true;
  }
  return bTypeMatch && bNameMatch;
}

/* Whether a candidate is an item of the item id; a failed query takes it
** not. */
static bool item_matches(const tag_t *ptRelations, int i, const char *pszItemID) {
  if (!QOR_POM_is_descended_from(ptRelations[i], "Item")) return false;
  tag_t tItem = ptRelations[i];
  char szItemID[QOR_REL_NAME_SIZE + 1] = "";
  if (QOR_CALL(ITEM_ask_id( tItem, szItemID )) != 0) return false;
  QOR_TRACE("szItemID      = [%s]\n", szItemID);
  return std::strcmp(szItemID, pszItemID) == 0;
}

/* Whether a candidate is the revision of the revision id of an item of the
** item id; a failed query takes it not. */
static bool revision_matches(const tag_t *ptRelations, int i, const char *pszItemID, const char *pszRevID) {
  if (!QOR_POM_is_descended_from(ptRelations[i], "ItemRevision")) return false;
  tag_t tItem = NULLTAG;
  char szItemID[QOR_REL_NAME_SIZE + 1] = "", szRevID[QOR_REL_NAME_SIZE + 1] = "";
  if (QOR_CALL(ITEM_ask_item_of_rev( ptRelations[i], &tItem )) != 0) return false;
  if (QOR_CALL(ITEM_ask_id( tItem, szItemID )) != 0) return false;
  QOR_TRACE("szItemID      = [%s]\n", szItemID);
  if (QOR_CALL(ITEM_ask_rev_id( ptRelations[i], szRevID )) != 0) return false;
  QOR_TRACE("szRevID       = [%s]\n", szRevID);
  return std::strcmp(szItemID, pszItemID) == 0 && std::strcmp(szRevID, pszRevID) == 0;
}

/* Traces the filters, one line each. */
static void trace_filters(const char *pszObjectType, const char *pszObjectName, const char *pszItemID,
                          const char *pszRevID) {
  QOR_TRACE("pszObjectType  = [%s]\n", qor_text_or_null(pszObjectType));
  QOR_TRACE("pszObjectName  = [%s]\n", qor_text_or_null(pszObjectName));
  QOR_TRACE("pszItemID      = [%s]\n", qor_text_or_null(pszItemID));
  QOR_TRACE("pszRevID       = [%s]\n", qor_text_or_null(pszRevID));
}

/* Tests each candidate in turn and appends those taken to the found array,
** one tag at a time; frees the candidates' array. The found array and its
** count go to the caller's outputs (null and 0 when none was taken). With
** links beside the candidates (ptLinks), those of the candidates taken go
** beside the found array (pptLinksFound), and the links' array is freed. */
static void filter_candidates(int iCount, tag_t *ptRelations, const char *pszObjectType, const char *pszObjectName,
                              const char *pszItemID, const char *pszRevID, int *piFound, tag_t **pptFound,
                              tag_t *ptLinks = nullptr, tag_t **pptLinksFound = nullptr) {
  int iFound = 0;
  *piFound = 0;
  *pptFound = nullptr;
  if (pptLinksFound != nullptr) *pptLinksFound = nullptr;
  for (int i = 0; i < iCount; i++) {
    bool bTaken;
    if (qor_is_empty(pszItemID)) {
      bTaken = type_and_name_match(ptRelations, i, pszObjectType, pszObjectName);
    } else if (qor_is_empty(pszRevID)) {
      bTaken = item_matches(ptRelations, i, pszItemID);
    } else {
      bTaken = revision_matches(ptRelations, i, pszItemID, pszRevID);
    }
    if (!bTaken) continue;
    QOR_TRACE("MATCHED!\n");
    *pptFound = static_cast<tag_t *>(MEM_realloc(*pptFound, (int)((iFound + 1) * sizeof(tag_t))));
    if (ptLinks != nullptr && pptLinksFound != nullptr) {
      *pptLinksFound = static_cast<tag_t *>(MEM_realloc(*pptLinksFound, (int)((iFound + 1) * sizeof(tag_t))));
      (*pptLinksFound)[iFound] = ptLinks[i];
    }
    (*pptFound)[iFound++] = ptRelations[i];
    QOR_TRACE("MEM_LIST_ADD_TAG: New count = [%d]\n", iFound);
  }
  QOR_FREE(ptRelations);
  QOR_FREE(ptLinks);
  QOR_TRACE(" Found [%d] required relations\n", iFound);
  *piFound = iFound;
}

int QOR_REL_find_relations(tag_t tParent, const char *pszRelType, tag_t tRelType, const char *pszObjectType,
                           const char *pszObjectName, const char *pszItemID, const char *pszRevID, int *piCount,
                           tag_t **pptRelations) {
  QOR_TRACE_ENTER("QOR_REL_find_relations");
  *pptRelations = nullptr;
  *piCount = 0;
  QOR_TRACE("pszRelType     = [%s]\n", qor_text_or_null(pszRelType));
  trace_filters(pszObjectType, pszObjectName, pszItemID, pszRevID);
  int iCount = 0;
  tag_t *ptRelations = nullptr;
  int iStatus = QOR_REL_get_relations(tParent, pszRelType, tRelType, &iCount, &ptRelations);
  QOR_TRACE("Attachments Found = [%d]\n", iCount);
  if (iStatus != 0) {
    /* A failed listing is not "nothing related". */
    QOR_FREE(ptRelations);
    QOR_TRACE_LEAVE("QOR_REL_find_relations (Listing failed)");
    return iStatus;
  }
  filter_candidates(iCount, ptRelations, pszObjectType, pszObjectName, pszItemID, pszRevID, piCount, pptRelations);
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_REL_find_relation_links(tag_t tParent, const char *pszRelType, tag_t tRelType, const char *pszObjectType,
                                const char *pszObjectName, int *piCount, tag_t **pptObjects, tag_t **pptLinks) {
  QOR_TRACE_ENTER("QOR_REL_find_relations");
  *pptObjects = nullptr;
  *pptLinks = nullptr;
  *piCount = 0;
  QOR_TRACE("pszRelType     = [%s]\n", qor_text_or_null(pszRelType));
  trace_filters(pszObjectType, pszObjectName, "", "");
  int iCount = 0;
  tag_t *ptSecondaries = nullptr, *ptLinks = nullptr;
  int iStatus = list_relations(tParent, pszRelType, tRelType, &iCount, &ptSecondaries, &ptLinks);
  QOR_TRACE("Attachments Found = [%d]\n", iCount);
  if (iStatus != 0) {
    /* A failed listing is not "nothing related". */
    QOR_FREE(ptSecondaries);
    QOR_FREE(ptLinks);
    QOR_TRACE_LEAVE("QOR_REL_find_relations (Listing failed)");
    return iStatus;
  }
  filter_candidates(iCount, ptSecondaries, pszObjectType, pszObjectName, "", "", piCount, pptObjects, ptLinks,
                    pptLinks);
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_REL_find_folder_contents(tag_t tParent, tag_t tRelType, const char *pszObjectType, const char *pszObjectName,
                                 const char *pszItemID, const char *pszRevID, int *piCount, tag_t **pptRelations) {
  QOR_TRACE_ENTER("QOR_REL_find_folder_contents");
  (void)tRelType;
  *pptRelations = nullptr;
  *piCount = 0;
  trace_filters(pszObjectType, pszObjectName, pszItemID, pszRevID);
  int iCount = 0;
  tag_t *ptRelations = nullptr;
  int fscFolerSortCriteria = FL_fsc_as_ordered;
  int iStatus = QOR_CALL(FL_ask_references( tParent, fscFolerSortCriteria, &iCount, &ptRelations ));
  QOR_TRACE("Attachments Found = [%d]\n", iCount);
  if (iStatus != 0) {
    /* A failed listing is not an empty folder. */
    QOR_FREE(ptRelations);
    QOR_TRACE_LEAVE("QOR_REL_find_folder_contents (Listing failed)");
    return iStatus;
  }
  filter_candidates(iCount, ptRelations, pszObjectType, pszObjectName, pszItemID, pszRevID, piCount, pptRelations);
  QOR_TRACE_LEAVE();
  return 0;
}
