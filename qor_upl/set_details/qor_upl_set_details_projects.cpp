/*
** Object details: an object assigned to the projects of a list of project
** IDs, or taken out of all its projects ("NULL"): the step of the general
** property setter for the project-list properties of every mode.
**
** State written here (for the run): the cache of the last project list
** assigned without any error (its text, its projects and their number),
** and the assignment summary counters.
*/
#include <cstdio>
#include <cstring>

#include "qor_lib_lists.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "velmora/aom.h"
#include "velmora/mem.h"
#include "velmora/proj.h"

/* The last list assigned without any error: a copy of its text, its
** projects and their number. */
static char *pszLastProjectIDs = nullptr;
static tag_t *ptLastProjects = nullptr;
static int iLastProjectCount = 0;

/* The object's display text for messages; "" when it cannot be read (traced
** only). */
static void object_text(tag_t tObject, char *pszText, size_t uSize) {
  int iMark = QOR_error_mark();
  char *pszString = nullptr;
  QOR_CALL(AOM_ask_value_string(tObject, "object_string", &pszString));
  qor_copy_text(pszText, uSize, pszString);
  QOR_FREE(pszString);
  QOR_drop_errors_since(iMark);
}

/* Takes the object out of every project it is in: the number of errors. */
static int remove_from_all_projects(tag_t tObject, const char *pszObject) {
  int iCount = 0;
  tag_t *ptProjects = nullptr;
  int iStatus = QOR_CALL(AOM_ask_value_tags(tObject, "project_list", &iCount, &ptProjects));
  QOR_TRACE("Removing object from %d projects...\n", iCount);
  if (iStatus == 0 && iCount > 0)
    iStatus = QOR_CALL(PROJ_remove_objects(iCount, ptProjects, 1, &tObject));
  QOR_FREE(ptProjects);
  if (iStatus == 0) return 0;
  std::snprintf(gszMsg, sizeof gszMsg, "Error un-assigning all projects from object '%.900s'!",
                pszObject);
  QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  return 1;
}

/* Looks up every ID of the list: the projects found, each once, and the
** number of IDs that found none. */
static int look_up_projects(const char *pszProjectIDs, tag_t **pptProjects, int *piProjects) {
  int iIDs = 0, iErrors = 0;
  char **ppszIDs = nullptr;
  QOR_split_string(pszProjectIDs, ",", &iIDs, &ppszIDs);
  QOR_TRACE("There are %d projects to assign.\n", iIDs);
  for (int i = 0; i < iIDs; i++) {
    tag_t tProject = NULLTAG;
    int iMark = QOR_error_mark();
    int iStatus = QOR_CALL(PROJ_find(ppszIDs[i], &tProject));
    if (iStatus != 0 || tProject == NULLTAG) {
      QOR_drop_errors_since(iMark);
      std::snprintf(gszMsg, sizeof gszMsg, "Could not find project '%.900s'!", ppszIDs[i]);
      QOR_UPL_store_error(gszMsg);
      iErrors++;
      continue;
    }
    QOR_TRACE("Found existing project with ID = [%s]\n", ppszIDs[i]);
    QOR_LST_add_unique_tag(&tProject, 1, pptProjects, piProjects);
  }
  qor_free_string_array(iIDs, ppszIDs);
  return iErrors;
}

int QOR_UPL_project_assign_obj_by_id(const char *pszProjectIDs, tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_project_assign_obj_by_id");
  QOR_TRACE("Project IDs = '%s'\n", qor_text_or_empty(pszProjectIDs));
  if (qor_is_empty(pszProjectIDs)) {
    QOR_TRACE_LEAVE("QOR_UPL_project_assign_obj_by_id( no IDs )");
    return 0;
  }
  char szObject[QOR_UPL_MESSAGE_SIZE];
  object_text(tObject, szObject, sizeof szObject);
  QOR_TRACE("Object string = '%s'\n", szObject);
  if (std::strcmp(pszProjectIDs, "NULL") == 0) {
    int iErrors = remove_from_all_projects(tObject, szObject);
    QOR_TRACE_LEAVE();
    return iErrors;
  }

  tag_t *ptProjects = nullptr;
  int iProjects = 0, iErrors = 0;
  bool bCached = iLastProjectCount > 0 && std::strcmp(pszProjectIDs, pszLastProjectIDs) == 0;
  if (bCached) {
    QOR_TRACE("Got the same project list again!\n");
    ptProjects = ptLastProjects;
    iProjects = iLastProjectCount;
  } else {
    iErrors = look_up_projects(pszProjectIDs, &ptProjects, &iProjects);
  }
  if (iProjects == 0) {
    QOR_TRACE("There are no valid projects to assign!\n");
  } else {
    QOR_TRACE("Assigning [%d] projects\n", iProjects);
    int iStatus = QOR_CALL(PROJ_assign_objects(iProjects, ptProjects, 1, &tObject));
    if (iStatus == 0) {
      giProjectsObjsAssigned++;
    } else {
      std::snprintf(gszMsg, sizeof gszMsg, "Error assigning projects to object '%.900s'!",
                    szObject);
      QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
      giProjectsObjsAssignedFailed++;
      iErrors++;
    }
  }
  /* only a list looked up without any error replaces the cache */
  if (!bCached && iErrors == 0) {
    QOR_FREE(pszLastProjectIDs);
    QOR_FREE(ptLastProjects);
    pszLastProjectIDs = qor_strdup(pszProjectIDs);
    ptLastProjects = ptProjects;
    iLastProjectCount = iProjects;
  } else if (!bCached) {
    QOR_FREE(ptProjects);
  }
  QOR_TRACE_LEAVE();
  return iErrors;
}
