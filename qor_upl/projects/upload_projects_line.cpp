/*
** The PROJECTS mode's data line: the line's project found, created or
** updated, its team set or extended, the project's row written, then the
** line's item and revision found or created by the items code and one of
** them assigned to the project, in a row of its own under the project's.
** A line whose project is not found, or repeats a project that was not
** usable, does nothing more and is an error of the line.
**
** State written here: none beyond the line; the project services keep
** their caches, the items code its own.
*/
#include <cstdio>

#include "items/upload_items_engine.h"
#include "qor_upl_data_file.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_projects.h"
#include "upload_projects_internal.h"

/* Sets or extends the team of the line's usable project, as the options and
** whether this line created the project say. */
static void project_team_step(QOR_UPL_project_data_t *ppdProject, int iProjCreated) {
  if (!giProjectTeamFields) return;
  if (iProjCreated) {
    QOR_UPL_project_assign_users(ppdProject);
  } else if (giUpdateProjects && giProjectAppendMembers) {
    QOR_TRACE("PROJ UPDATED - Add additional users.....\n");
    QOR_UPL_project_append_users(ppdProject);
  } else if (giUpdateProjects) {
    QOR_TRACE("PROJ UPDATED - Reassign project team.....\n");
    QOR_UPL_project_assign_users(ppdProject);
  }
}

/* Finds or creates the line's item and revision (their row indented under
** the project's) and assigns the one PROJECT ASSIGN TO TYPE names. */
static void project_item_step(QOR_UPL_project_data_t *ppdProject) {
  if (item_pos.ID == 0 || gaszFields[item_pos.ID][0] == '\0') return;
  QOR_UPL_item_data_t idItem;
  init_item_data(&idItem);
  giOutputDisabled = 1;
  int iStatus = QOR_UPL_get_item_data_quick(&idItem);
  giOutputDisabled = 0;
  QOR_TRACE("idItem.ItemID  = [%s]\n", idItem.ItemID);
  QOR_TRACE("idItem.RevID   = [%s]\n", idItem.RevID);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "  ", QOR_UPL_STORE_INSERT);
  if (iStatus == 0) QOR_UPL_project_assign_item_rev(ppdProject, &idItem);
  QOR_UPL_write_line();
}

/* A line whose project is not usable did none of its work: an error of the
** line (so that it is repeated), unless a failed step already recorded
** one. */
static void project_not_usable(int iResult, const QOR_UPL_project_data_t *ppdProject) {
  if (giLineRepeated) return;
  if (iResult == -2)
    std::snprintf(gszMsg, sizeof gszMsg, "Project [%s] gave no usable project on an earlier line!",
                  ppdProject->sz_project_id);
  else
    std::snprintf(gszMsg, sizeof gszMsg, "Could not find project [%s]!", ppdProject->sz_project_id);
  QOR_UPL_store_error(gszMsg);
}

int create_projects(void) {
  QOR_TRACE_ENTER("create_projects");
  int iCreatedBefore = giProjectsCreated;
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Project", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[project_pos.ProjID], QOR_UPL_STORE_REPLACE);

  QOR_UPL_project_data_t pdProject;
  QOR_UPL_project_init(&pdProject);
  if (QOR_UPL_project_fill_from_line(&pdProject) != 0) {
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("create_projects( value too long )");
    return 0;
  }
  if (pdProject.sz_project_id[0] == '\0') {
    QOR_UPL_store_error("NO PROJECT ID!");
    QOR_UPL_project_status("NO PROJECT ID!");
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("create_projects( no ID )");
    return 0;
  }

  int iResult = QOR_UPL_project_get(&pdProject);
  int iProjCreated = giProjectsCreated != iCreatedBefore ? 1 : 0;
  QOR_TRACE("iProjCreated = [%d]\n", iProjCreated);
  if (iResult == -2) {
    QOR_TRACE("Same BAD project.  Clear msg line\n");
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME BAD PROJECT", QOR_UPL_STORE_REPLACE);
    project_not_usable(iResult, &pdProject);
  } else if (iResult == -3) {
    QOR_TRACE("BAD project.\n");
    project_not_usable(iResult, &pdProject);
  } else if (iResult == -1) {
    QOR_TRACE("Same project.\n");
  }
  if (iResult != 0 && iResult != -1) {
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("create_projects( no usable project )");
    return 0;
  }
  project_team_step(&pdProject, iProjCreated);
  QOR_UPL_write_line();
  project_item_step(&pdProject);
  QOR_TRACE_LEAVE();
  return 0;
}
