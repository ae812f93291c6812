/*
** The release entry and the walk by class: one call releases an object
** and, as its class and the status options say, the objects below it.
**
**   item      its revisions ("Revisions" in the item list), its BOM views
**             ("BOMView"), the objects related over the item list;
**   revision  its BOM view revisions ("BOMView" in the revision list), the
**             objects related over the revision list;
**   operation revision  the revision walk, then its root activity
**             ("Activities" in the revision list);
**   dataset   old versions purged after a successful release (PURGE
**             DATASET VERSIONS ON RELEASE), its form references (RELEASE
**             NAMED REFERENCES), the objects related over the dataset list;
**   folder    its contents, in the folder's order, each walked by class;
**   others    released alone.
**
** Related objects that are items or revisions are not released from a
** relation. Every object reached is released with the same update record;
** with USE PARENT STATUS the first walk that holds statuses lends them to
** every object below it that has none, and lets go of them at its end.
**
** The walk remembers the objects on its current path: one reached again
** below itself (a folder holding itself, datasets related to each other)
** is not walked again, and the depth is capped, so every walk ends. An
** object reached twice on different paths is released twice.
**
** Lookups that find the objects of a walk only trace their failures, which
** are taken off the platform's error stack: the walk goes on as if they had
** found nothing. The result of a walk is its first failure: the object's
** own release, then the releases below it in the order they ran.
**
** State for the run, written here only: the relation-name cache of
** QOR_STATUS_get_relations and the walk's path.
**
** The release walk calls itself across three files of status/: the walk
** by class (qor_upl_status_functions_walk.cpp) resets and uses the legacy
** steps (qor_upl_status_functions_legacy.cpp) and the column steps
** (qor_upl_status_functions_columns.cpp); the legacy steps call back into
** the walk for a dataset's named references (QOR_STATUS_form_references),
** and the column steps clear statuses through the legacy steps. This
** circle stays inside status/.
*/
#include <cstring>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_status_internal.h"
#include "velmora/ae.h"
#include "velmora/aom.h"
#include "velmora/epm.h"
#include "velmora/fl.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/pom.h"
#include "velmora/wsom.h"

/* The relation list last split, and its names. */
static char *spszCachedRelList = nullptr;
static char **sppszRelTypeList = nullptr;
static int siRelTypeCount = 0;
/* The objects from the entry's first object down to the current one. */
static std::vector<tag_t> svWalkPath;

static void free_cached_names(void) {
  for (int i = 0; i < siRelTypeCount; i++) MEM_free(sppszRelTypeList[i]);
  QOR_FREE(sppszRelTypeList);
  siRelTypeCount = 0;
  QOR_FREE(spszCachedRelList);
}

void QOR_STATUS_walk_reset(void) {
  free_cached_names();
  svWalkPath.clear();
}

static void empty_status_list(QOR_STATUS_update_data_t *pudData) {
  QOR_FREE(pudData->ptStatusList);
  pudData->iStatusCount = 0;
}

/* True when the list text holds the keyword in either of its spellings,
** anywhere (also inside a longer name). */
static bool list_names(const char *pszList, const char *pszKeyword, const char *pszUpperKeyword) {
  return pszList != nullptr && (std::strstr(pszList, pszKeyword) != nullptr ||
                                std::strstr(pszList, pszUpperKeyword) != nullptr);
}

/* The object's class name (the caller frees it), null when it cannot be
** asked. */
static char *class_name_of(tag_t tObject) {
  tag_t tClass = NULLTAG;
  char *pszClass = nullptr;
  if (QOR_STATUS_traced_only(QOR_CALL(POM_class_of_instance(tObject, &tClass))) == 0)
    QOR_STATUS_traced_only(QOR_CALL(POM_name_of_class(tClass, &pszClass)));
  return pszClass;
}

/* ---------- one object ---------- */

int QOR_STATUS_set_object_status(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_set_object_status");
  int iRead = 0;
  tag_t *ptRead = nullptr;
  int iResult = QOR_STATUS_get_object_status(tObject, &iRead, &ptRead);
  QOR_TRACE("Status Count = [%d]\n", pudData->iStatusCount);
  QOR_STATUS_list_add(&pudData->ptStatusList, &pudData->iStatusCount, iRead, ptRead);
  QOR_FREE(ptRead);

  if (pudData->pszObjectTypeList != nullptr) {
    QOR_TRACE("Checking object against type list [%s]\n", pudData->pszObjectTypeList);
    int iMatch = 0;
    /* The filter's own failure answers no. */
    QOR_STATUS_traced_only(EPM__obj_check_type(tObject, pudData->pszObjectTypeList, &iMatch));
    if (!iMatch) {
      QOR_TRACE_LEAVE("QOR_STATUS_set_object_status( No object match! )");
      return iResult;
    }
  }
  if (iResult == 0) {
    if (pudData->iStatusCount > 0) {
      iResult = QOR_STATUS_update_status_on_object(tObject, pudData);
    } else if (pudData->iCreateStatus) {
      iResult = QOR_STATUS_create_status_on_object(tObject, pudData);
    } else {
      QOR_TRACE("Not released, but CREATE STATUS is OFF!\n");
    }
  }
  QOR_TRACE("Action message = [%s]\n", qor_text_or_null(pudData->pszActionMessage));
  return iResult;
}

/* ---------- object lists and relations ---------- */

int QOR_STATUS_update_obj_list_status(QOR_STATUS_update_data_t *pudData, int iObjectCount,
                                      const tag_t *ptObjects, logical lFromRelations) {
  QOR_TRACE_ENTER("QOR_STATUS_update_obj_list_status");
  QOR_TRACE("Got [%d] objects to process...\n", iObjectCount);
  int iResult = 0;
  for (int i = 0; i < iObjectCount; i++) {
    if (lFromRelations) {
      char *pszClass = class_name_of(ptObjects[i]);
      QOR_TRACE("Class name = [%s]\n", qor_text_or_null(pszClass));
      MEM_free(pszClass);
      if (QOR_UPL_is_descended_from(ptObjects[i], "Item") ||
          QOR_UPL_is_descended_from(ptObjects[i], "ItemRevision"))
        continue;
    }
    QOR_STATUS_keep_first_failure(&iResult, QOR_STATUS_update_object_status(ptObjects[i], pudData));
  }
  return iResult;
}

static bool is_walk_keyword(const char *pszName) {
  static const char *const apszKeywords[] = {"BOMView",   "BOMVIEW",    "Revisions",
                                             "REVISIONS", "Activities", "ACTIVITIES"};
  for (const char *pszKeyword : apszKeywords)
    if (std::strcmp(pszName, pszKeyword) == 0) return true;
  return false;
}

/* The secondary objects over one name of a relation list, appended. */
static void add_related(tag_t tObject, const char *pszName, int *piObjectCount,
                        tag_t **pptObjects) {
  tag_t tRelType = NULLTAG;
  if (std::strcmp(pszName, "All") != 0 && std::strcmp(pszName, "ALL") != 0) {
    if (QOR_STATUS_traced_only(QOR_CALL(GRM_find_relation_type(pszName, &tRelType))) != 0 ||
                               tRelType == NULLTAG) {
      QOR_TRACE("Could not find relation type [%s]\n", pszName);
      return;
    }
  }
  int iFound = 0;
  tag_t *ptFound = nullptr;
  if (QOR_STATUS_traced_only(
          QOR_CALL(GRM_list_secondary_objects_only(tObject, tRelType, &iFound, &ptFound))) != 0)
    iFound = 0;
  QOR_TRACE("Found [%d] relations\n", iFound);
  QOR_STATUS_list_add(pptObjects, piObjectCount, iFound, ptFound);
  QOR_TRACE("New count = [%d]\n", *piObjectCount);
  QOR_FREE(ptFound);
}

int QOR_STATUS_get_relations(tag_t tObject, const char *pszRelationList, int *piObjectCount,
                             tag_t **pptObjects) {
  QOR_TRACE_ENTER("QOR_STATUS_get_relations");
  QOR_TRACE("Relation List = [%s]\n", qor_text_or_null(pszRelationList));
  if (spszCachedRelList != nullptr && pszRelationList != nullptr &&
      std::strcmp(spszCachedRelList, pszRelationList) == 0) {
    QOR_TRACE("Got same relation list as last time!\n");
  } else {
    free_cached_names();
    QOR_split_string(pszRelationList, ",", &siRelTypeCount, &sppszRelTypeList);
    spszCachedRelList = qor_strdup(pszRelationList);
    QOR_TRACE("Split new list!\n");
    QOR_TRACE("Got [%d] relation types\n", siRelTypeCount);
  }
  for (int i = 0; i < siRelTypeCount; i++) {
    QOR_TRACE("Relation [%d] = [%s]\n", i + 1, sppszRelTypeList[i]);
    if (is_walk_keyword(sppszRelTypeList[i])) continue;
    add_related(tObject, sppszRelTypeList[i], piObjectCount, pptObjects);
  }
  return 0;
}

/* The objects related over the list, each through the entry. */
static int relation_step(tag_t tObject, const char *pszList, QOR_STATUS_update_data_t *pudData) {
  int iCount = 0;
  tag_t *ptObjects = nullptr;
  QOR_STATUS_get_relations(tObject, pszList, &iCount, &ptObjects);
  int iResult = QOR_STATUS_update_obj_list_status(pudData, iCount, ptObjects, TRUE);
  QOR_FREE(ptObjects);
  return iResult;
}

/* A listing of the object's revisions, BOM views or BOM view revisions,
** each through the entry. */
typedef int (*QOR_STATUS_list_fn)(tag_t, int *, tag_t **);

static int list_step(tag_t tObject, QOR_STATUS_list_fn pfnList, QOR_STATUS_update_data_t *pudData) {
  int iCount = 0;
  tag_t *ptObjects = nullptr;
  if (QOR_STATUS_traced_only(pfnList(tObject, &iCount, &ptObjects)) != 0) iCount = 0;
  int iResult = QOR_STATUS_update_obj_list_status(pudData, iCount, ptObjects, FALSE);
  QOR_FREE(ptObjects);
  return iResult;
}

/* ---------- the walks ---------- */

/* Old versions of a released dataset go when the option asks for it. */
static void purge_dataset_versions(tag_t tDataset) {
  if (!giPurgeDatasetVersionsOnRelease) return;
  QOR_TRACE("Attempting to Purge non latest versions of this dataset...\n");
  int iVersions = 0;
  if (QOR_STATUS_traced_only(QOR_CALL(AE_ask_dataset_num_revs(tDataset, &iVersions))) != 0)
    iVersions = 0;
  QOR_TRACE("Number of Dataset Versions = [%d]\n", iVersions);
  if (iVersions <= 1) return;
  QOR_STATUS_traced_only(QOR_CALL(AE_purge_dataset_revs(tDataset)));
  if (QOR_STATUS_traced_only(QOR_CALL(AE_ask_dataset_num_revs(tDataset, &iVersions))) != 0)
    iVersions = 0;
  QOR_TRACE("Number of Dataset Versions is now = [%d]\n", iVersions);
}

/* What every walk does around its own steps: the object's release (and a
** dataset's purge after a successful one), the parent statuses it lends
** below and lets go of, the status list emptied before it goes deeper. */
static int walk(tag_t tObject, QOR_STATUS_update_data_t *pudData, const char *pszHeading,
                int (*pfnOwnSteps)(tag_t, QOR_STATUS_update_data_t *), bool bDataset) {
  QOR_TRACE("%s", pszHeading);
  int iResult = QOR_STATUS_set_object_status(tObject, pudData);
  if (bDataset && iResult == 0) purge_dataset_versions(tObject);
  bool bStoredParents = false;
  if (pudData->iUseParentStatus && pudData->iParentStatusCount == 0) {
    QOR_TRACE("Store parent status list\n");
    QOR_STATUS_list_add(&pudData->ptParentStatusList, &pudData->iParentStatusCount,
                        pudData->iStatusCount, pudData->ptStatusList);
    QOR_TRACE("Parent Status Count = [%d]\n", pudData->iParentStatusCount);
    bStoredParents = true;
  }
  empty_status_list(pudData);
  QOR_STATUS_keep_first_failure(&iResult, pfnOwnSteps(tObject, pudData));
  if (bStoredParents) {
    QOR_FREE(pudData->ptParentStatusList);
    pudData->iParentStatusCount = 0;
  }
  return iResult;
}

static int item_steps(tag_t tItem, QOR_STATUS_update_data_t *pudData) {
  const char *pszList = pudData->pszItemRelationTypeList;
  if (pszList == nullptr) {
    QOR_TRACE("No item relation types!");
    return 0;
  }
  int iResult = 0;
  if (list_names(pszList, "Revisions", "REVISIONS")) {
    QOR_TRACE("\nRELEASE ITEM REVISIONS\n");
    QOR_STATUS_keep_first_failure(&iResult, list_step(tItem, ITEM_list_all_revs, pudData));
  }
  if (list_names(pszList, "BOMView", "BOMVIEW")) {
    QOR_TRACE("\nRELEASE ITEM BOMVIEWS\n");
    QOR_STATUS_keep_first_failure(&iResult, list_step(tItem, ITEM_list_bom_views, pudData));
  }
  QOR_TRACE("\nRELEASE ITEM RELATIONS\n");
  QOR_STATUS_keep_first_failure(&iResult, relation_step(tItem, pszList, pudData));
  return iResult;
}

static int rev_steps(tag_t tRev, QOR_STATUS_update_data_t *pudData) {
  const char *pszList = pudData->pszRevRelationTypeList;
  if (pszList == nullptr) {
    QOR_TRACE("No revision relation types!");
    return 0;
  }
  int iResult = 0;
  if (list_names(pszList, "BOMView", "BOMVIEW")) {
    QOR_TRACE("\nRELEASE REVISION BOMVIEWS\n");
    QOR_STATUS_keep_first_failure(&iResult, list_step(tRev, ITEM_rev_list_bom_view_revs, pudData));
  }
  QOR_TRACE("\nRELEASE REVISION RELATIONS\n");
  QOR_STATUS_keep_first_failure(&iResult, relation_step(tRev, pszList, pudData));
  return iResult;
}

std::vector<tag_t> QOR_STATUS_form_references(tag_t tDataset) {
  std::vector<tag_t> vForms;
  int iRefs = 0;
  if (QOR_STATUS_traced_only(QOR_CALL(AE_ask_dataset_ref_count(tDataset, &iRefs))) != 0) iRefs = 0;
  QOR_TRACE("Found [%d] references\n", iRefs);
  for (int i = 0; i < iRefs; i++) {
    QOR_TRACE("Ref [%d]...\n", i + 1);
    char szRefName[AE_reference_size_c + 1] = "";
    int iRefType = 0;
    tag_t tRef = NULLTAG;
    if (QOR_STATUS_traced_only(
            QOR_CALL(AE_find_dataset_named_ref(tDataset, i, szRefName, &iRefType, &tRef))) != 0 ||
            tRef == NULLTAG)
      continue;
    char *pszClass = class_name_of(tRef);
    QOR_TRACE("Ref Class name = [%s]\n", qor_text_or_null(pszClass));
    MEM_free(pszClass);
    if (QOR_UPL_is_descended_from(tRef, "Form")) vForms.push_back(tRef);
  }
  return vForms;
}

/* The dataset's form references, each released alone. */
static int form_reference_steps(tag_t tDataset, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE("\nRELEASE DATASET REFERENCES\n");
  QOR_TRACE("Looking for dataset Form attachments...");
  int iResult = 0;
  for (tag_t tForm : QOR_STATUS_form_references(tDataset)) {
    QOR_STATUS_keep_first_failure(&iResult, QOR_STATUS_set_object_status(tForm, pudData));
    empty_status_list(pudData);
  }
  return iResult;
}

static int dataset_steps(tag_t tDataset, QOR_STATUS_update_data_t *pudData) {
  int iResult = 0;
  if (pudData->iUpdateDatasetsRefs)
    QOR_STATUS_keep_first_failure(&iResult, form_reference_steps(tDataset, pudData));
  if (pudData->pszDatasetRelationTypeList != nullptr) {
    QOR_TRACE("\nRELEASE DATASET RELATIONS\n");
    QOR_STATUS_keep_first_failure(
        &iResult, relation_step(tDataset, pudData->pszDatasetRelationTypeList, pudData));
  } else {
    QOR_TRACE("No dataset relation types!");
  }
  return iResult;
}

static int folder_steps(tag_t tFolder, QOR_STATUS_update_data_t *pudData) {
  int iCount = 0;
  tag_t *ptContents = nullptr;
  if (QOR_STATUS_traced_only(
          QOR_CALL(FL_ask_references(tFolder, FL_fsc_as_ordered, &iCount, &ptContents))) != 0)
    iCount = 0;
  QOR_TRACE("Found [%d] Folder contents.\n", iCount);
  int iResult = 0;
  for (int i = 0; i < iCount; i++) {
    QOR_TRACE("Object [%d]...\n", i + 1);
    QOR_STATUS_keep_first_failure(&iResult,
                                  QOR_STATUS_update_object_status(ptContents[i], pudData));
    empty_status_list(pudData);
  }
  QOR_FREE(ptContents);
  return iResult;
}

int QOR_STATUS_update_item_status(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_update_item_status");
  return walk(tObject, pudData, "\nRELEASE ITEM\n", item_steps, false);
}

int QOR_STATUS_update_rev_status(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_update_rev_status");
  return walk(tObject, pudData, "\nRELEASE REVISION\n", rev_steps, false);
}

int QOR_STATUS_update_dataset_status(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_update_dataset_status");
  return walk(tObject, pudData, "\nRELEASE DATASET\n", dataset_steps, true);
}

int QOR_STATUS_update_folder_status(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_update_folder_status");
  return walk(tObject, pudData, "\nRELEASE FOLDERS\n", folder_steps, false);
}

int QOR_STATUS_update_meoperation_rev_status(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_update_meoperation_rev_status");
  QOR_TRACE("\nRELEASE MEOP REVISION\n");
  int iResult = QOR_STATUS_update_rev_status(tObject, pudData);
  QOR_TRACE("QOR_STATUS_update_rev_status returned [%d]\n", iResult);
  const char *pszList = pudData->pszRevRelationTypeList;
  if (pszList == nullptr) {
    QOR_TRACE("No meop revision activity relation types!");
    return iResult;
  }
  if (!list_names(pszList, "Activities", "ACTIVITIES")) return iResult;
  QOR_TRACE("\nRELEASE ACTIVITIES\n");
  tag_t tRoot = NULLTAG;
  if (QOR_STATUS_traced_only(QOR_CALL(AOM_ask_value_tag(tObject, "root_activity", &tRoot))) != 0)
    tRoot = NULLTAG;
  QOR_TRACE("Root Activity Tag = [%u]\n", (unsigned)tRoot);
  if (tRoot == NULLTAG) {
    QOR_TRACE("No Root Activity!\n");
    return iResult;
  }
  QOR_TRACE("Attempting to status Activity Root...\n");
  int iRoot = QOR_STATUS_update_object_status(tRoot, pudData);
  QOR_TRACE("QOR_STATUS_update_object_status returned [%d]\n", iRoot);
  QOR_STATUS_keep_first_failure(&iResult, iRoot);
  return iResult;
}

/* ---------- the entry ---------- */

/* Releases a plain object: nothing is passed on below it. */
static int release_plain_object(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  int iResult = QOR_STATUS_set_object_status(tObject, pudData);
  empty_status_list(pudData);
  return iResult;
}

static int release_revision(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  char *pszClass = class_name_of(tObject);
  bool bOperation = pszClass != nullptr && std::strcmp(pszClass, "MEOPRevision") == 0;
  MEM_free(pszClass);
  return bOperation ? QOR_STATUS_update_meoperation_rev_status(tObject, pudData)
                    : QOR_STATUS_update_rev_status(tObject, pudData);
}

/* The walks by class; the first class the object descends from decides. */
static const struct {
  const char *pszClass;
  int (*pfnWalk)(tag_t, QOR_STATUS_update_data_t *);
} saClassWalks[] = {
    {"Item", QOR_STATUS_update_item_status},
    {"ItemRevision", release_revision},
    {"Dataset", QOR_STATUS_update_dataset_status},
    {"Folder", QOR_STATUS_update_folder_status},
};

/* The object on the walk's path while it is walked. */
struct QOR_STATUS_path_step_t {
  explicit QOR_STATUS_path_step_t(tag_t tObject) { svWalkPath.push_back(tObject); }
  ~QOR_STATUS_path_step_t() { svWalkPath.pop_back(); }
  QOR_STATUS_path_step_t(const QOR_STATUS_path_step_t &) = delete;
  QOR_STATUS_path_step_t &operator=(const QOR_STATUS_path_step_t &) = delete;
};

int QOR_STATUS_update_object_status(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  QOR_TRACE_ENTER("QOR_STATUS_update_object_status");
  QOR_TRACE_OBJECT(tObject);
  if (QOR_STATUS_list_has((int)svWalkPath.size(), svWalkPath.data(), tObject)) {
    QOR_TRACE("Object [%d] is already being released above itself!\n", tObject);
    QOR_TRACE_LEAVE("QOR_STATUS_update_object_status( Already on the path )");
    return 0;
  }
  if (svWalkPath.size() >= QOR_STATUS_MAX_WALK_DEPTH) {
    QOR_TRACE("Object [%d] lies deeper than [%d] levels!\n", tObject, QOR_STATUS_MAX_WALK_DEPTH);
    QOR_TRACE_LEAVE("QOR_STATUS_update_object_status( Too deep )");
    return QOR_STATUS_walk_too_deep;
  }
  QOR_STATUS_path_step_t step(tObject);

  char *pszClass = class_name_of(tObject);
  QOR_TRACE("Class = [%s]\n", qor_text_or_null(pszClass));
  MEM_free(pszClass);
  char szType[WSO_name_size_c + 1] = "";
  QOR_STATUS_traced_only(QOR_CALL(WSOM_ask_object_type(tObject, szType)));
  QOR_TRACE("Type  = [%s]\n", szType);

  for (const auto &walk_of_class : saClassWalks)
    if (QOR_UPL_is_descended_from(tObject, walk_of_class.pszClass))
      return walk_of_class.pfnWalk(tObject, pudData);
  return release_plain_object(tObject, pudData);
}

void QOR_STATUS_reset_run_state(void) {
  QOR_STATUS_update_reset();
  QOR_STATUS_walk_reset();
  QOR_STATUS_legacy_reset();
  QOR_STATUS_columns_reset();
  QOR_STATUS_details_reset();
}
