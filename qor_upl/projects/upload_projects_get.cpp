/*
** The project of a line: found by its ID, created, or updated under its
** lock, and one object assigned to it.
**
** The project settings and columns (project_pos, giProjectTeamFields and
** the option settings) are defined here; the module's callbacks in
** upload_projects.cpp fill them.
**
** State written here (for the run, shared by every caller: the PROJECTS
** mode's lines and the ProjID column of the other modes): the cache of the
** last project looked up (its ID, its tag, and whether it was unusable), and
** the project summary counters of created and updated projects and of
** assigned objects.
*/
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "upload_projects_internal.h"
#include "velmora/aom.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/proj.h"

QOR_UPL_project_pos_t project_pos;
int giProjectTeamFields = 0;

int giCreateProjects = 0;
int giUpdateProjects = 0;
char *gpszProjectsAssignToType = nullptr;
int giProjectAppendMembers = 0;

/* The last lookup that reached the platform: its ID, the project found or
** created for it, and 1 when it gave no usable project. */
static char szLastProjectId[QOR_UPL_PROJ_ID_MAX + 1] = "";
static tag_t tLastProjectTag = NULLTAG;
static int iLastProjectBad = 0;

/* What the current data line did with projects, taken at its end: the
** project it made (NULLTAG: none) with its ID and the team count before
** it was made, each object it assigned with its project, and whether it
** wrote a project it found (saved it, or set its team). */
typedef struct project_assignment_s {
  tag_t tProject;
  tag_t tObject;
  int iMarksGoneBack; /* QOR_UPL_line_marks_gone_back when it was made */
} project_assignment_t;
static struct {
  tag_t tMade;
  char szMadeId[QOR_UPL_PROJ_ID_MAX + 1];
  int iTeamsBefore;
  std::vector<project_assignment_t> vAssigned;
  int bFoundWritten;
} sLineProjects = {NULLTAG, "", 0, {}, 0};

void QOR_UPL_project_note_written(tag_t tProject) {
  if (tProject != NULLTAG && tProject != sLineProjects.tMade) sLineProjects.bFoundWritten = 1;
}

int QOR_UPL_project_found_written(void) { return sLineProjects.bFoundWritten; }

void QOR_UPL_project_status(const char *pszWord) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
}

void QOR_UPL_project_init(QOR_UPL_project_data_t *ppdProject) {
  ppdProject->sz_project_id[0] = '\0';
  ppdProject->sz_project_name[0] = '\0';
  ppdProject->sz_project_desc[0] = '\0';
  ppdProject->t_project_tag = NULLTAG;
}

int QOR_UPL_project_fill_from_line(QOR_UPL_project_data_t *ppdProject) {
  /* the record's fields that the line's project columns fill, with their limits */
  const struct {
    int iColumn;
    const char *pszField;
    char *pszText;
    int iMax;
  } aTexts[] = {
      {project_pos.ProjID, "ProjID", ppdProject->sz_project_id, QOR_UPL_PROJ_ID_MAX},
      {project_pos.ProjName, "ProjName", ppdProject->sz_project_name, QOR_UPL_PROJ_NAME_MAX},
      {project_pos.ProjDesc, "ProjDesc", ppdProject->sz_project_desc, QOR_UPL_PROJ_DESC_MAX},
  };
  /* a cell over its limit is refused, never cut */
  for (const auto &text : aTexts) {
    if (text.iColumn == 0 || std::strlen(gaszFields[text.iColumn]) <= (size_t)text.iMax) continue;
    std::snprintf(gszMsg, sizeof gszMsg, "%s value is longer than %d characters - line refused!",
                  text.pszField, text.iMax);
    QOR_UPL_store_error(gszMsg);
    return 1;
  }
  for (const auto &text : aTexts)
    if (text.iColumn != 0)
      qor_copy_text(text.pszText, (size_t)text.iMax + 1, gaszFields[text.iColumn]);
  return 0;
}

/* Reads the project's name and description into the record; a failed read
** is traced only (and leaves the platform's error stack as it was). */
static void read_name_and_desc(QOR_UPL_project_data_t *ppdProject) {
  int iMark = QOR_error_mark();
  tag_t tProject = ppdProject->t_project_tag;
  QOR_CALL(PROJ_ask_name(tProject, ppdProject->sz_project_name));
  char *pszDesc = nullptr;
  if (QOR_CALL(AOM_ask_value_string(tProject, "project_desc", &pszDesc)) == 0 && pszDesc != nullptr)
    qor_copy_text(ppdProject->sz_project_desc, sizeof ppdProject->sz_project_desc, pszDesc);
  QOR_FREE(pszDesc);
  QOR_drop_errors_since(iMark);
}

int QOR_UPL_project_create(QOR_UPL_project_data_t *ppdProject) {
  QOR_TRACE_ENTER("QOR_UPL_project_create");
  /* the caller checked the cells against the record's limits */
  QOR_UPL_project_fill_from_line(ppdProject);
  QOR_TRACE("New Project ID   = [%s]\n", ppdProject->sz_project_id);
  QOR_TRACE("New Project Name = [%s]\n", ppdProject->sz_project_name);
  QOR_TRACE("New Project Desc = [%s]\n", ppdProject->sz_project_desc);
  if (ppdProject->sz_project_name[0] == '\0') {
    qor_copy_text(ppdProject->sz_project_name, sizeof ppdProject->sz_project_name,
                  ppdProject->sz_project_id);
    QOR_TRACE("Set name = ID = [%s] (Max %d chars)\n", ppdProject->sz_project_name,
              QOR_UPL_PROJ_NAME_MAX);
  }
  int iStatus =
      QOR_CALL(PROJ_create_project(ppdProject->sz_project_id, ppdProject->sz_project_name,
                                             ppdProject->sz_project_desc, &ppdProject->t_project_tag));
  if (iStatus != 0) {
    QOR_UPL_project_status("PROJ CREATE Failed");
    giProjectsCreatedFailed++;
    QOR_UPL_store_itk_errors(iStatus, "PROJ_create_project failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_project_create( failed )");
    return iStatus;
  }
  QOR_UPL_project_status("PROJ CREATED");
  giProjectsCreated++;
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_project_set_details(QOR_UPL_project_data_t *ppdProject) {
  QOR_TRACE_ENTER("QOR_UPL_project_set_details");
  tag_t tProject = ppdProject->t_project_tag;
  int iValuesSet = 0, iFailedSteps = 0;
  /* the name and description steps: the text, the property, the error text */
  const struct {
    const char *pszValue, *pszProperty, *pszNone, *pszFailed;
  } aSteps[] = {
      {ppdProject->sz_project_name, "project_name", "No Project name supplied.",
       "set project_name failed!"},
      {ppdProject->sz_project_desc, "project_desc", "No Project description supplied.",
       "set project_desc failed!"},
  };
  for (const auto &step : aSteps) {
    const char *pszValue = step.pszValue;
    if (pszValue[0] == '\0') {
      QOR_TRACE("%s\n", step.pszNone);
      continue;
    }
    int iStatus = QOR_CALL(set_object_property(tProject, step.pszProperty, pszValue));
    if (iStatus == 0) {
      iValuesSet++;
    } else {
      QOR_UPL_store_itk_errors(iStatus, step.pszFailed, __FILE__, __LINE__);
      iFailedSteps++;
    }
  }
  /* the property step counts a failure still in giLastRetCode as its own */
  giLastRetCode = 0;
  int iProps = QOR_UPL_process_general_properties("PROJECT", tProject, NULLTAG, 0);
  if (iProps != 0) iFailedSteps++;
  /* Saved only when every step went well (a failed line is done again
  ** whole); PROJECT property columns are saved too, even without a new
  ** name or description, so that the unlock does not throw them away. */
  if (iFailedSteps == 0 && (iValuesSet > 0 || gplColonFieldsList.count > 0)) {
    int iStatus = QOR_CALL(AOM_save(tProject));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "AOM_save failed!", __FILE__, __LINE__);
      iFailedSteps++;
    } else {
      QOR_UPL_project_note_written(tProject);
    }
  }
  if (iFailedSteps != 0) {
    giProjectsUpdatedFailed++;
    QOR_UPL_project_status("PROJ UPDATE Failed");
  } else if (iValuesSet > 0) {
    giProjectsUpdated++;
    QOR_UPL_project_status("PROJ UPDATED");
  } else {
    QOR_UPL_project_status("PROJECT FOUND");
  }
  QOR_TRACE_LEAVE();
  return iFailedSteps + iProps;
}

/* Forgets the last project: the next lookup of any ID reaches the platform. */
static void forget_last_project(void) {
  szLastProjectId[0] = '\0';
  tLastProjectTag = NULLTAG;
  iLastProjectBad = 0;
}

/* A project the line did not name before and that was not found. A new
** project gets the line's team: a team column naming nobody refuses the
** project before it is made, so that the line fed back, once corrected,
** makes it with its team and does not find a project without one. */
static int project_not_found(QOR_UPL_project_data_t *ppdProject) {
  if (!giCreateProjects) {
    QOR_UPL_project_status("PROJECT NOT FOUND");
    iLastProjectBad = 1;
    QOR_TRACE("Returning a bad project\n");
    return -3;
  }
  if (giProjectTeamFields && QOR_UPL_project_check_team() != 0) {
    QOR_UPL_project_status("PROJ CREATE Failed");
    giProjectsCreatedFailed++;
    iLastProjectBad = 1;
    QOR_TRACE("Returning a bad project: its team names nobody\n");
    return -3;
  }
  int iTeamsBefore = giProjectsTeamAssigned;
  int iStatus = QOR_UPL_project_create(ppdProject);
  tLastProjectTag = ppdProject->t_project_tag;
  iLastProjectBad = iStatus != 0;
  if (iStatus != 0) {
    QOR_TRACE("Returning a bad project\n");
    return -3;
  }
  sLineProjects.tMade = ppdProject->t_project_tag;
  qor_copy_text(sLineProjects.szMadeId, sizeof sLineProjects.szMadeId, ppdProject->sz_project_id);
  sLineProjects.iTeamsBefore = iTeamsBefore;
  giLastRetCode = 0;
  return QOR_UPL_process_general_properties("PROJECT", ppdProject->t_project_tag, NULLTAG, 1);
}

/* A project found: read as it is, or updated under its lock. */
static int project_found(QOR_UPL_project_data_t *ppdProject) {
  QOR_TRACE("Found existing project with ID = [%s]\n", ppdProject->sz_project_id);
  if (!giUpdateProjects) {
    QOR_UPL_project_status("PROJECT FOUND");
    read_name_and_desc(ppdProject);
    iLastProjectBad = 0;
    return 0;
  }
  QOR_lock_scope_t lock(ppdProject->t_project_tag);
  int iStatus = QOR_CALL(AOM_refresh(ppdProject->t_project_tag, TRUE));
  if (iStatus != 0) {
    iLastProjectBad = 1;
    QOR_UPL_project_status("PROJ UPDATE Failed");
    giProjectsUpdatedFailed++;
    QOR_UPL_store_itk_errors(iStatus, "AOM_refresh failed!", __FILE__, __LINE__);
    return iStatus;
  }
  lock.lLocked = TRUE;
  int iResult = QOR_UPL_project_set_details(ppdProject);
  lock.release(); /* a failed unlock is traced only */
  iLastProjectBad = 0;
  return iResult;
}

int QOR_UPL_project_get(QOR_UPL_project_data_t *ppdProject) {
  QOR_TRACE_ENTER("QOR_UPL_project_get");
  if (ppdProject->sz_project_id[0] == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_project_get( no ID )");
    return 0;
  }
  if (std::strcmp(ppdProject->sz_project_id, szLastProjectId) == 0) {
    QOR_TRACE("Got the same project again [%s], tag [%d]!\n", szLastProjectId, tLastProjectTag);
    ppdProject->t_project_tag = tLastProjectTag;
    if (tLastProjectTag != NULLTAG) read_name_and_desc(ppdProject);
    QOR_UPL_project_status("SAME PROJECT");
    QOR_TRACE_LEAVE();
    return iLastProjectBad ? -2 : -1;
  }
  tag_t tFound = NULLTAG;
  int iStatus = QOR_CALL(PROJ_find(ppdProject->sz_project_id, &tFound));
  if (iStatus != 0) {
    /* a search that failed is no "not found": nothing is created, nothing kept */
    forget_last_project();
    QOR_UPL_store_itk_errors(iStatus, "PROJ_find failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_project_get( search failed )");
    return iStatus;
  }
  qor_copy_text(szLastProjectId, sizeof szLastProjectId, ppdProject->sz_project_id);
  tLastProjectTag = tFound;
  ppdProject->t_project_tag = tFound;
  int iResult = tFound == NULLTAG ? project_not_found(ppdProject) : project_found(ppdProject);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* Takes every object out of the project (the line that made the project
** assigned them all): *piCount gets their number. 0, or the failed step's
** status (recorded). */
static int take_back_assignments(tag_t tProject, int *piCount) {
  int iCount = 0;
  tag_t *ptObjects = nullptr;
  int iStatus = QOR_UPL_ask_objects_referring("WorkspaceObject", "project_list", tProject, &iCount,
                                              &ptObjects);
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "The objects of the new project could not be listed!",
                             __FILE__, __LINE__);
  if (iStatus == 0 && iCount > 0) {
    iStatus = QOR_CALL(PROJ_remove_objects(1, &tProject, iCount, ptObjects));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "PROJ_remove_objects failed!", __FILE__, __LINE__);
  }
  MEM_free(ptObjects);
  *piCount = iStatus == 0 ? iCount : 0;
  return iStatus;
}

/* The line's record no longer names the project: it went, and the
** assignments to it were taken back and counted with it. */
static void forget_line_project(tag_t tProject) {
  if (sLineProjects.tMade == tProject) sLineProjects.tMade = NULLTAG;
  auto &v = sLineProjects.vAssigned;
  v.erase(std::remove_if(v.begin(), v.end(),
                         [tProject](const project_assignment_t &a) { return a.tProject == tProject; }),
          v.end());
}

/* QOR_UPL_project_remove_new; bOnlyTry: the delete is only tried
** (QOR_UPL_try_remove_new_object), a refusal no error. */
static int remove_new_project(QOR_UPL_project_data_t *ppdProject, int iTeamsBefore,
                              bool bOnlyTry) {
  static const QOR_UPL_made_counts_t kCounts = {&giProjectsCreated, &giProjectsCreatedFailed,
                                                nullptr};
  /* the assignments go first (an assigned object refers to the project),
  ** and come back when the delete is refused */
  int iMark = 0;
  int iStatus = QOR_CALL(POM_place_markpoint(&iMark));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "POM_place_markpoint failed!", __FILE__, __LINE__);
    return iStatus;
  }
  int iUnassigned = 0;
  iStatus = take_back_assignments(ppdProject->t_project_tag, &iUnassigned);
  if (iStatus == 0 && bOnlyTry)
    iStatus = QOR_UPL_try_remove_new_object(ppdProject->t_project_tag, &kCounts, 0);
  else if (iStatus == 0)
    iStatus = QOR_UPL_remove_new_object(
        ppdProject->t_project_tag, "The new project could not be removed again!", &kCounts, 0);
  if (QOR_UPL_end_markpoint(iMark, iStatus) != 0) return iStatus;
  /* what was counted as assigned to the project is gone with it */
  giProjectsObjsAssigned -= iUnassigned;
  giProjectsObjsAssignedFailed += iUnassigned;
  forget_line_project(ppdProject->t_project_tag);
  if (giProjectsTeamAssigned > iTeamsBefore) {
    giProjectsTeamAssignedFailed += giProjectsTeamAssigned - iTeamsBefore;
    giProjectsTeamAssigned = iTeamsBefore;
  }
  /* the project was made and is gone again for its line's sake, not its
  ** own: the next line naming it looks it up and makes it as it would alone */
  if (std::strcmp(ppdProject->sz_project_id, szLastProjectId) == 0) forget_last_project();
  ppdProject->t_project_tag = NULLTAG;
  return 0;
}

int QOR_UPL_project_remove_new(QOR_UPL_project_data_t *ppdProject, int iTeamsBefore) {
  return remove_new_project(ppdProject, iTeamsBefore, false);
}

int QOR_UPL_project_try_remove_new(QOR_UPL_project_data_t *ppdProject, int iTeamsBefore) {
  return remove_new_project(ppdProject, iTeamsBefore, true);
}

int QOR_UPL_project_assign_obj(QOR_UPL_project_data_t *ppdProject, tag_t tObject) {
  QOR_TRACE_ENTER("QOR_UPL_project_assign_obj");
  QOR_TRACE("Assign obj [%d]\n", tObject);
  int iStatus = QOR_CALL(PROJ_assign_objects(1, &ppdProject->t_project_tag, 1, &tObject));
  if (iStatus == 0) {
    giProjectsObjsAssigned++;
    sLineProjects.vAssigned.push_back(
        {ppdProject->t_project_tag, tObject, QOR_UPL_line_marks_gone_back()});
  } else {
    QOR_UPL_store_itk_errors(iStatus, "PROJ_assign_objects failed!", __FILE__, __LINE__);
    giProjectsObjsAssignedFailed++;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

void QOR_UPL_project_line_taken_back(int bProjectChanged) {
  if (bProjectChanged) forget_last_project();
  sLineProjects.tMade = NULLTAG;
  sLineProjects.szMadeId[0] = '\0';
  sLineProjects.vAssigned.clear();
  sLineProjects.bFoundWritten = 0;
}

/* Writes the row of the project a failed line made, taken away again at
** the line's end. */
static void write_removed_project_row(const char *pszId, int iStatus) {
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Project", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszId, QOR_UPL_STORE_REPLACE);
  QOR_UPL_project_status(iStatus == 0 ? "PROJ REMOVED" : "REMOVE Failed");
  QOR_UPL_write_line();
}

void QOR_UPL_project_end_line(int iLineFailed) {
  sLineProjects.bFoundWritten = 0;
  if (sLineProjects.tMade == NULLTAG && sLineProjects.vAssigned.empty()) return;
  QOR_TRACE_ENTER("QOR_UPL_project_end_line");
  /* the line's own unwritten row, if any, stays as it was */
  char **ppszPending = nullptr;
  QOR_UPL_write_line_store(&ppszPending, 1);
  int iIndent = gpolOutputLine->iIndent;
  gpolOutputLine->iIndent = 0;
  /* an assignment whose object the line took away again (a new item of
  ** the failed line) is no assignment the store holds; one a mark of the
  ** line's work took back after it was made is counted as failed already */
  for (const project_assignment_t &a : sLineProjects.vAssigned) {
    if (a.iMarksGoneBack != QOR_UPL_line_marks_gone_back()) continue;
    if (QOR_UPL_project_holds_object(a.tProject, a.tObject)) continue;
    giProjectsObjsAssigned--;
    giProjectsObjsAssignedFailed++;
  }
  sLineProjects.vAssigned.clear();
  /* a project the failed line made that a mark of its work took back
  ** (counted as failed there) has its row only */
  if (iLineFailed && QOR_UPL_object_gone(sLineProjects.tMade)) {
    write_removed_project_row(sLineProjects.szMadeId, 0);
    if (std::strcmp(sLineProjects.szMadeId, szLastProjectId) == 0) forget_last_project();
    sLineProjects.tMade = NULLTAG;
  }
  /* a project the failed line made and a later step of it did not take
  ** away goes with the line, so that the line fed back makes it once; the
  ** objects still in it leave it, counted as not assigned */
  if (iLineFailed && sLineProjects.tMade != NULLTAG) {
    QOR_UPL_project_data_t pdMade;
    QOR_UPL_project_init(&pdMade);
    qor_copy_text(pdMade.sz_project_id, sizeof pdMade.sz_project_id, sLineProjects.szMadeId);
    pdMade.t_project_tag = sLineProjects.tMade;
    write_removed_project_row(sLineProjects.szMadeId,
                              QOR_UPL_project_remove_new(&pdMade, sLineProjects.iTeamsBefore));
  }
  sLineProjects.tMade = NULLTAG;
  sLineProjects.szMadeId[0] = '\0';
  gpolOutputLine->iIndent = iIndent;
  QOR_UPL_write_line_store(&ppszPending, 0);
  QOR_TRACE_LEAVE();
}
