/*
** Objects assigned to projects: the line's item or revision to the line's
** project (QOR_UPL_project_assign_item_rev), and the step of the item code
** that assigns them to the project of the ProjID column with the line's
** team (set_item_rev_project).
**
** State written here (for the run): the assignment summary counters.
*/
#include <cstdio>
#include <cstring>

#include "qor_lib_lists.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_projects_internal.h"
#include "velmora/aom.h"
#include "velmora/mem.h"
#include "velmora/proj.h"

int QOR_UPL_project_holds_object(tag_t tProject, tag_t tObject) {
  int iCount = 0, iIn = 0;
  tag_t *ptProjects = nullptr;
  int iMark = QOR_error_mark();
  if (QOR_CALL(AOM_ask_value_tags(tObject, "project_list", &iCount, &ptProjects)) == 0)
    for (int i = 0; i < iCount && iIn == 0; i++) iIn = ptProjects[i] == tProject;
  QOR_drop_errors_since(iMark);
  QOR_FREE(ptProjects);
  return iIn;
}

int QOR_UPL_project_id_holds_object(const char *pszProjectId, tag_t tObject) {
  tag_t tProject = NULLTAG;
  int iMark = QOR_error_mark();
  if (QOR_CALL(PROJ_find(pszProjectId, &tProject)) != 0) tProject = NULLTAG;
  QOR_drop_errors_since(iMark);
  return tProject != NULLTAG && QOR_UPL_project_holds_object(tProject, tObject);
}

int QOR_UPL_project_assign_item_rev(QOR_UPL_project_data_t *ppdProject,
                                    QOR_UPL_item_data_t *pidItem) {
  QOR_TRACE_ENTER("QOR_UPL_project_assign_item_rev");
  const char *pszType = qor_text_or_empty(gpszProjectsAssignToType);
  QOR_TRACE("gpszProjectsAssignToType = [%s]\n", pszType);
  tag_t tObject = NULLTAG;
  const char *pszNone = nullptr;
  if (std::strcmp(pszType, "ITEM") == 0) {
    QOR_TRACE("Assign project to item [%s]\n", pidItem->ItemID);
    tObject = pidItem->ItemTag;
    pszNone = "No item found to assign to project!";
  } else {
    QOR_TRACE("Assign project to rev [%s/%s]\n", pidItem->ItemID, pidItem->RevID);
    tObject = pidItem->RevTag;
    pszNone = "No rev found to assign to project!";
  }
  char szWord[QOR_UPL_MESSAGE_SIZE];
  if (tObject == NULLTAG) {
    QOR_UPL_store_error(pszNone);
    std::snprintf(szWord, sizeof szWord, "NO %.400s TO ASSIGN", pszType);
    QOR_UPL_project_status(szWord);
    giProjectsObjsAssignedFailed++;
    QOR_TRACE_LEAVE("QOR_UPL_project_assign_item_rev( nothing to assign )");
    return 0;
  }
  /* an object in the project already is no new assignment: nothing is
  ** counted for it */
  if (QOR_UPL_project_holds_object(ppdProject->t_project_tag, tObject)) {
    std::snprintf(szWord, sizeof szWord, "%.400s ALREADY ASSIGNED", pszType);
    QOR_UPL_project_status(szWord);
    QOR_TRACE_LEAVE("QOR_UPL_project_assign_item_rev( already assigned )");
    return 0;
  }
  QOR_TRACE("Assign %s [%d]\n", pszType, tObject);
  int iStatus = QOR_UPL_project_assign_obj(ppdProject, tObject);
  std::snprintf(szWord, sizeof szWord, iStatus == 0 ? "%.400s ASSIGNED" : "%.400s ASSIGN Failed",
                pszType);
  QOR_UPL_project_status(szWord);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* Deletes the project the item step made, after its team or its object
** failed; the row says so. While a mark of the line's work is open the
** delete is only tried: a project the store keeps is left to that mark,
** which goes back with the failed line, and the line's end writes its row
** (QOR_UPL_project_end_line). */
static void remove_project_of_failed_step(QOR_UPL_project_data_t *ppdProject, int iTeamsBefore) {
  if (QOR_UPL_line_mark_open()) {
    if (QOR_UPL_project_try_remove_new(ppdProject, iTeamsBefore) == 0)
      QOR_UPL_project_status("PROJ REMOVED");
    return;
  }
  if (QOR_UPL_project_remove_new(ppdProject, iTeamsBefore) == 0)
    QOR_UPL_project_status("PROJ REMOVED");
  else
    QOR_UPL_project_status("REMOVE Failed");
}

int set_item_rev_project(QOR_UPL_item_data_t *pidItem, const char *pszClassWord) {
  QOR_TRACE_ENTER("set_item_rev_project");
  if (project_pos.ProjID == 0 || gaszFields[project_pos.ProjID][0] == '\0') {
    QOR_TRACE_LEAVE("set_item_rev_project( no project )");
    return 0;
  }
  /* the item step assigns for "ITEM", the revision step for any other value */
  const char *pszAssignTo = qor_text_or_empty(gpszProjectsAssignToType);
  bool bThisStep =
      std::strcmp(pszClassWord, pszAssignTo) == 0 ||
      (std::strcmp(pszClassWord, "ITEM") != 0 && std::strcmp(pszAssignTo, "ITEM") != 0);
  if (!bThisStep) {
    QOR_TRACE_LEAVE("set_item_rev_project( not this step )");
    return 0;
  }
  QOR_UPL_project_data_t pdProject;
  QOR_UPL_project_init(&pdProject);
  if (QOR_UPL_project_fill_from_line(&pdProject) != 0) {
    QOR_TRACE_LEAVE("set_item_rev_project( value too long )");
    return 1;
  }
  int iCreatedBefore = giProjectsCreated;
  int iTeamsBefore = giProjectsTeamAssigned;
  int iStatus = QOR_UPL_project_get(&pdProject);
  bool bCreated = giProjectsCreated != iCreatedBefore;
  if (iStatus != 0 && iStatus != -1) {
    /* a new project whose properties failed goes again */
    if (bCreated && pdProject.t_project_tag != NULLTAG)
      remove_project_of_failed_step(&pdProject, iTeamsBefore);
    QOR_TRACE_LEAVE("set_item_rev_project( no usable project )");
    return iStatus;
  }
  int iTeam = 0, iObject = 0;
  if (giProjectTeamFields && (bCreated || giUpdateProjects)) {
    /* the team call answers 0 after a team the store refused (recorded and
    ** counted): the counter tells */
    int iTeamFailedBefore = giProjectsTeamAssignedFailed;
    iTeam = QOR_UPL_project_assign_users(&pdProject);
    if (iTeam == 0 && giProjectsTeamAssignedFailed != iTeamFailedBefore) iTeam = 1;
  }
  if (pdProject.t_project_tag != NULLTAG)
    iObject = QOR_UPL_project_assign_item_rev(&pdProject, pidItem);
  /* a project this step made that did not get all the line asks goes
  ** again, with what was assigned to it, so that the line fed back makes
  ** it whole instead of finding it without its team */
  if (bCreated && (iTeam != 0 || iObject != 0))
    remove_project_of_failed_step(&pdProject, iTeamsBefore);
  QOR_TRACE_LEAVE();
  return iTeam + iObject;
}
