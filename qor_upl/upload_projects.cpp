/*
** Projects module: settings, project columns and the header check, and
** the PROJECTS mode's data line (create_projects): the line's project
** found, created or updated, its team set or extended, the project's row
** written, then the line's item and revision found or created by the item
** engine and one of them assigned to the project, in a row of its own
** under the project's. A line whose project is not found, or repeats a
** project that was not usable, does nothing more and is an error of the
** line; so is a line that repeats the project of the line before with
** values no step takes. A project the line created goes again when the
** line fails after it, and so does an item or revision it made; what it
** changed of a found project is taken back to a mark point placed before
** the line's work. The project engine keeps its caches, the item engine
** its own.
**
** State written here, per run (reset by init_projects): the values of the
** line that last looked its project up (sasLookupValues), which the lines
** repeating its ID are held to.
*/
#include "upload_projects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "upload_other_columns.h"
#include "folders/upload_folders_engine.h"
#include "items/upload_items_engine.h"
#include "projects/upload_projects_internal.h"
#include "qor_trace.h"
#include "qor_upl_bypass.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "qor_upl_usage.h"

static const QOR_UPL_module_option_t saProjectOptions[] = {
    {"CREATE PROJECTS", QOR_MODULE_ON, nullptr, &giCreateProjects},
    {"UPDATE PROJECTS", QOR_MODULE_ON, nullptr, &giUpdateProjects},
    {"PROJECT ASSIGN TO TYPE", QOR_MODULE_TEXT, &gpszProjectsAssignToType, nullptr},
    {"PROJECT APPEND MEMBERS", QOR_MODULE_ON, nullptr, &giProjectAppendMembers},
};

/* The columns that only name the project. */
static const QOR_UPL_module_field_t saProjectFields[] = {
    {"ProjID", &project_pos.ProjID},
    {"ProjName", &project_pos.ProjName},
    {"ProjDesc", &project_pos.ProjDesc},
};

/* The team columns: any of them makes the lines set or extend teams. */
static const QOR_UPL_module_field_t saProjectTeamFields[] = {
    {"ProjMemberUser", &project_pos.ProjMemberUser},
    {"ProjMemberGroup", &project_pos.ProjMemberGroup},
    {"ProjMemberRole", &project_pos.ProjMemberRole},
    {"ProjAdminUser", &project_pos.ProjectAdminUser},
    {"ProjPrivUser", &project_pos.ProjPrivUser},
};

static const QOR_UPL_settings_row_t saProjectSettings[] = {
    {QOR_SETTING_FLAG, "Create Project", nullptr, &giCreateProjects, nullptr},
    {QOR_SETTING_FLAG, "Update Project", nullptr, &giUpdateProjects, nullptr},
    {QOR_SETTING_TEXT, "Project Assign To Type", &gpszProjectsAssignToType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "Project Append Users", nullptr, &giProjectAppendMembers, nullptr},
};

/* The counters of the project summary rows, zeroed at the header. */
static int *const sapiProjectCounters[] = {
    &giProjectsCreated,       &giProjectsCreatedFailed,      &giProjectsUpdated,
    &giProjectsUpdatedFailed, &giProjectsObjsAssigned,       &giProjectsObjsAssignedFailed,
    &giProjectsTeamAssigned,  &giProjectsTeamAssignedFailed, &giProjectsNotFound,
};

static bool no_project_id(void) { return project_pos.ProjID == 0; }

static const QOR_UPL_module_check_t saProjectChecks[] = {
    {no_project_id, "\nHEADER ERROR\n\n", "No Project ID field defined\n",
     "\nThe input file must include a 'ProjID' field!\n\n"},
};

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

/* The columns whose values a line repeating the project of the line before
** gives to no step: the name and description always (the project is not
** looked up or updated again), the team columns while UPDATE PROJECTS is
** off (then only a new project takes a team). */
static const struct {
  int *piPosition;
  int iTeam;
} saRepeatedColumns[] = {
    {&project_pos.ProjName, 0},         {&project_pos.ProjDesc, 0},
    {&project_pos.ProjMemberUser, 1},   {&project_pos.ProjMemberGroup, 1},
    {&project_pos.ProjMemberRole, 1},   {&project_pos.ProjectAdminUser, 1},
    {&project_pos.ProjPrivUser, 1},
};

/* Their values on the line that last looked its project up. */
static std::string sasLookupValues[COUNT_OF(saRepeatedColumns)];

int init_projects(void) {
  QOR_TRACE_ENTER("init_projects");
  for (std::string &value : sasLookupValues) value.clear();
  std::memset(&project_pos, 0, sizeof project_pos);
  giCreateProjects = giUpdateProjects = giProjectAppendMembers = 0;
  giProjectTeamFields = 0;
  QOR_UPL_set_module_text(&gpszProjectsAssignToType, "ITEM");
  QOR_TRACE_LEAVE();
  return 0;
}

int check_args_projects(void) { return 0; }
int projects_read_preferences(void) { return 0; }
int print_summary_projects(void) { return 0; }

int read_cfg_projects(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_projects");
  int iTaken = QOR_UPL_apply_module_option(saProjectOptions, COUNT_OF(saProjectOptions), pszName,
                                           pszValue, pszTag) != nullptr;
  QOR_TRACE_LEAVE();
  return iTaken;
}

void process_fld_projects(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_projects");
  QOR_UPL_take_module_field(saProjectTeamFields, COUNT_OF(saProjectTeamFields), pszFieldName,
                            iPosition, piClaimed);
  if (*piClaimed != 0) giProjectTeamFields = 1;
  QOR_UPL_take_module_field(saProjectFields, COUNT_OF(saProjectFields), pszFieldName, iPosition,
                            piClaimed);
  QOR_TRACE_LEAVE();
}

int set_defaults_projects(void) {
  QOR_TRACE_ENTER("set_defaults_projects");
  for (int *piCounter : sapiProjectCounters) *piCounter = 0;
  QOR_UPL_narrow_mode("PROJECTS", QOR_UPL_MODE_PROJECTS);
  QOR_TRACE_LEAVE();
  return 0;
}

int record_settings_projects(void) {
  QOR_TRACE_ENTER("record_settings_projects");
  QOR_UPL_write_settings_block("  << PROJECT Settings >>\n\n", saProjectSettings,
                               COUNT_OF(saProjectSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

/* Loading projects needs the bypass; a header without ProjID stops the
** run here. */
int check_fields_projects(void) {
  QOR_TRACE_ENTER("check_fields_projects");
  QOR_TRACE("Project Load requires bypass.\n");
  QOR_UPL_request_bypass("Project Load requires bypass.");
  QOR_UPL_run_module_checks(saProjectChecks, COUNT_OF(saProjectChecks));
  QOR_TRACE_LEAVE();
  return 0;
}

void usage_projects(void) {
  std::printf("\n");
  std::printf("       PROJECTS\n");
  std::printf("       ========\n");
  std::printf("\n");
  std::printf("       Used to create/update V9+ projects and assign items to projects.\n");
  std::printf("\n");
  std::printf("       Configuration Options...\n");
  QOR_UPL_usage_option("CREATE PROJECTS", "ON|OFF", "Controls if Projects should be created if",
                       "they do not exist.", nullptr);
  QOR_UPL_usage_option("UPDATE PROJECTS", "ON|OFF", "Controls if Projects should be updated if",
                       "they already exist.", nullptr);
  QOR_UPL_usage_option("PROJECT APPEND MEMBERS", "ON|OFF",
                       "Controls if the Members/Privaleged Members", "can be added to an project.",
                       nullptr);
  QOR_UPL_usage_option("PROJECT ASSIGN TO TYPE", "ITEM|REV",
                       "Controls if the specified ITEM or REVision",
                       "should be assigned to the project.", nullptr);
  std::printf("       Field Options...\n");
  QOR_UPL_usage_field("ProjID", "Project ID", nullptr, nullptr);
  QOR_UPL_usage_field("ProjName", "Project Name", nullptr, nullptr);
  QOR_UPL_usage_field("ProjDesc", "Project Description", nullptr, nullptr);
  QOR_UPL_usage_field("ProjMemberUser", "Project Member User", nullptr, nullptr);
  QOR_UPL_usage_field("ProjMemberGroup", "Project Member Group", nullptr, nullptr);
  QOR_UPL_usage_field("ProjMemberRole", "Project Member Role", nullptr, nullptr);
  QOR_UPL_usage_field("ProjAdminUser", "Project Admin User", nullptr, nullptr);
  QOR_UPL_usage_field("ProjPrivUser", "Project Privilede User", nullptr, nullptr);
}

/* ---- the data line ---- */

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

/* The work of a projects line, between a mark point of the store and the
** line's end: a line that fails keeps none of it, so that the line fed
** back does it once: a found project's name, description, properties and
** team it changed go back as they were, in a row of its own "UPDATE
** UNDONE", and its counts move to failed. What the line made it takes
** away itself, in rows of their own, before. */
typedef struct project_line_work_s {
  QOR_UPL_line_mark_t mark;
  int iChangedBefore; /* projects updated and teams set */
  int iProjCreated;   /* 1 when the line made its project */
  int iTeamsBefore;   /* teams set before the line's project step */
  /* the item or revision the failed line made whose delete the store
  ** refused while the mark was open, left to it: its row follows the mark */
  bool bItemLeft;
  QOR_UPL_item_data_t idItemLeft;
  QOR_UPL_items_made_t madeLeft;
} project_line_work_t;

/* Finds or creates the line's item and revision (their row indented under
** the project's) and assigns the one PROJECT ASSIGN TO TYPE names. Every
** line looks its item up as if it ran alone: its row shows no repeat of
** the line before, so a line naming the same item is held to its own
** values, and one after a line whose item went again finds or makes it.
** A line that may change what its item step finds (an update, the
** workflow process it names) does the step and the assignment after a
** mark of its own: a failed line goes back to it first (a process the
** line made holds the item it made, and goes with it in a row of its
** own), and only then is what the store kept of the item taken away.
** One whose delete the store refuses while the line's own mark is open is
** left to that mark (pWork), its row written once the mark ended. */
static void project_item_step(QOR_UPL_project_data_t *ppdProject, project_line_work_t *pWork) {
  if (item_pos.ID == 0 || gaszFields[item_pos.ID][0] == '\0') {
    /* no item to assign: the item values it gives, and the folder cells
    ** that only a new item takes, are its error, in a row under the
    ** project's */
    gpolOutputLine->iIndent++;
    QOR_UPL_ITEMS_refuse_values_without_item(QOR_UPL_FL_given_folder_cells(true));
    gpolOutputLine->iIndent--;
    const QOR_UPL_refusal_row_t row = {false, -1, 0, "Project", ppdProject->sz_project_id, true};
    QOR_UPL_refuse_line_values_of_no_object(nullptr, false, &row);
    return;
  }
  QOR_UPL_ITEMS_set_line_create_options();
  const bool bFoundWork = QOR_UPL_ITEMS_line_may_change_found(&coOptions);
  if (bFoundWork && QOR_UPL_ITEMS_start_found_work() != 0) {
    QOR_UPL_write_line(); /* the mark's error is the line's: no item looked up */
    return;
  }
  QOR_UPL_item_data_t idItem;
  init_item_data(&idItem);
  const int iCheckSameItem = giCheckSameItem;
  giCheckSameItem = 0;
  giOutputDisabled = 1;
  int iStatus = QOR_UPL_get_item_data_quick(&idItem);
  giOutputDisabled = 0;
  giCheckSameItem = iCheckSameItem;
  QOR_TRACE("idItem.ItemID  = [%s]\n", idItem.ItemID);
  QOR_TRACE("idItem.RevID   = [%s]\n", idItem.RevID);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "  ", QOR_UPL_STORE_INSERT);
  QOR_UPL_items_made_t made;
  QOR_UPL_ITEMS_note_made(&idItem, &made);
  /* a Folder cell files only an item the step makes */
  if (iStatus == 0 && QOR_UPL_ITEMS_refuse_folder_of_found(&idItem, &made) != 0) iStatus = -1;
  /* no step of the mode brings the revision to the sequence the line's
  ** RevSeqID names: one at another sequence does not hold it */
  if (iStatus == 0 && QOR_UPL_ITEMS_refuse_rev_seq_left_as_is(&idItem, &made, "CHILD") != 0)
    iStatus = -1;
  if (iStatus == 0) QOR_UPL_project_assign_item_rev(ppdProject, &idItem);
  /* colon values no object of the line took (of a kind neither the
  ** project nor its item or revision is of) refuse the line, in the
  ** item's row */
  const QOR_UPL_refusal_row_t row = {false, -1, -1, nullptr, nullptr, false};
  QOR_UPL_refuse_line_values_of_no_object(nullptr, false, &row);
  QOR_UPL_write_line();
  if (bFoundWork) QOR_UPL_ITEMS_end_found_work(giLineRepeated);
  /* an item or revision made for a line that failed goes again */
  if (!giLineRepeated) return;
  /* one whose delete the store refuses goes with the line's mark */
  QOR_UPL_ITEMS_take_back_or_leave(&idItem, &made, &pWork->bItemLeft);
  if (pWork->bItemLeft) {
    pWork->idItemLeft = idItem;
    pWork->madeLeft = made;
  }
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

/* The line looked its project up: the lines that repeat its ID are held to
** its values. */
static void keep_lookup_values(void) {
  for (int i = 0; i < COUNT_OF(saRepeatedColumns); i++) {
    int iPosition = *saRepeatedColumns[i].piPosition;
    sasLookupValues[i] = iPosition != 0 ? gaszFields[iPosition] : "";
  }
}

/* The project's own colon columns (its code PROJECT, its class or type)
** whose cells the line gives and the project does not hold: a project
** left as it is takes none of them. Appended to *paiIgnored. */
static void add_properties_not_held(const QOR_UPL_project_data_t *ppdProject,
                                    std::vector<int> *paiIgnored) {
  if (ppdProject->t_project_tag == NULLTAG) return;
  int aiDiffering[QOR_UPL_MAX_FIELDS];
  int iCount = QOR_UPL_differing_general_properties("PROJECT", ppdProject->t_project_tag,
                                                    aiDiffering, QOR_UPL_MAX_FIELDS);
  paiIgnored->insert(paiIgnored->end(), aiDiffering, aiDiffering + iCount);
}

/* A line repeating the project of the line before: the values it gives
** other than that line's, which no step takes (an empty cell asks for
** nothing), and the project's own colon values the project does not hold
** (it is not updated again), are an error of the line naming them in
** header order. 1 when there were such values. */
static int refuse_ignored_values(const QOR_UPL_project_data_t *ppdProject) {
  std::vector<int> aiIgnored;
  for (int i = 0; i < COUNT_OF(saRepeatedColumns); i++) {
    int iPosition = *saRepeatedColumns[i].piPosition;
    if (iPosition == 0 || gaszFields[iPosition][0] == '\0') continue;
    if (saRepeatedColumns[i].iTeam && giUpdateProjects) continue; /* the team step takes it */
    if (sasLookupValues[i] != gaszFields[iPosition]) aiIgnored.push_back(iPosition);
  }
  add_properties_not_held(ppdProject, &aiIgnored);
  if (aiIgnored.empty()) return 0;
  std::sort(aiIgnored.begin(), aiIgnored.end());
  std::string sIgnored;
  for (int iPosition : aiIgnored)
    sIgnored += (sIgnored.empty() ? "" : ", ") + std::string(gaszFieldNames[iPosition]);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The project [%s] is the one of an earlier line: the values of %.200s are "
                "ignored!",
                ppdProject->sz_project_id, sIgnored.c_str());
  QOR_UPL_store_error(gszErrorText);
  return 1;
}

/* A project found while UPDATE PROJECTS is off takes no name, description,
** team or property: a line giving others than the stored ones (team
** members, administrator or privileged users its team does not hold,
** values of the project's own colon columns it does not hold) is refused
** with an error naming those columns in header order (an empty or equal
** cell asks for nothing). The lines repeating the project are held to the
** stored name and description. 1 when refused. */
static int refuse_values_of_found_project(const QOR_UPL_project_data_t *ppdProject) {
  if (giUpdateProjects) return 0;
  const char *apszStored[] = {ppdProject->sz_project_name, ppdProject->sz_project_desc};
  std::vector<int> aiIgnored;
  for (int i = 0; i < 2; i++) {
    int iPosition = *saRepeatedColumns[i].piPosition;
    sasLookupValues[i] = apszStored[i];
    if (iPosition == 0 || gaszFields[iPosition][0] == '\0') continue;
    if (sasLookupValues[i] != gaszFields[iPosition]) aiIgnored.push_back(iPosition);
  }
  if (giProjectTeamFields) QOR_UPL_project_team_not_held(ppdProject, &aiIgnored);
  add_properties_not_held(ppdProject, &aiIgnored);
  if (aiIgnored.empty()) return 0;
  std::sort(aiIgnored.begin(), aiIgnored.end());
  std::string sIgnored;
  for (int iPosition : aiIgnored)
    sIgnored += (sIgnored.empty() ? "" : ", ") + std::string(gaszFieldNames[iPosition]);
  QOR_UPL_refuse_values_of_found("project", ppdProject->sz_project_id, "UPDATE PROJECTS",
                                 sIgnored.c_str());
  return 1;
}

/* A project this line created, on a line that failed after it (its
** properties, its team, its item): it goes again, in a row of its own, so
** that the line fed back makes it with all the line gives it instead of
** finding it without (a found project keeps its team while UPDATE PROJECTS
** is off). The line's mark, gone back before, took it with the objects
** the line assigned to it and the team it gave it (their counts moved to
** failed there); a mark that did not go back leaves it to its own delete,
** which takes those objects out of it first and counts them and the team
** as not assigned. */
static void remove_project_of_failed_line(QOR_UPL_project_data_t *ppdProject, int iProjCreated,
                                          int iTeamsBefore) {
  if (!iProjCreated || !giLineRepeated || ppdProject->t_project_tag == NULLTAG) return;
  int iStatus = 0;
  if (QOR_UPL_object_gone(ppdProject->t_project_tag)) ppdProject->t_project_tag = NULLTAG;
  else iStatus = QOR_UPL_project_remove_new(ppdProject, iTeamsBefore);
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Project", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, ppdProject->sz_project_id, QOR_UPL_STORE_REPLACE);
  QOR_UPL_project_status(iStatus == 0 ? "PROJ REMOVED" : "REMOVE Failed");
  QOR_UPL_write_line();
}

static int changed_count(void) { return giProjectsUpdated + giProjectsTeamAssigned; }

static int begin_project_line_work(project_line_work_t *pWork) {
  pWork->iChangedBefore = changed_count();
  pWork->iProjCreated = 0;
  pWork->iTeamsBefore = giProjectsTeamAssigned;
  pWork->bItemLeft = false;
  return QOR_UPL_mark_line_work(&pWork->mark);
}

/* A found project the failed line wrote (its update or team counted as
** done, or saved by a step that then failed) gets its row UPDATE UNDONE
** once the store went back; what else the line wrote (its item) is no
** change of the project. A project the line made goes after the mark, in
** a row of its own. */
static void end_project_line_work(project_line_work_t *pWork,
                                  QOR_UPL_project_data_t *ppdProject) {
  bool bChanged = !pWork->iProjCreated &&
                  (changed_count() > pWork->iChangedBefore || QOR_UPL_project_found_written());
  const bool bWentBack = QOR_UPL_end_line_work(&pWork->mark, giLineRepeated) != 0;
  if (pWork->bItemLeft) QOR_UPL_ITEMS_take_back_made(&pWork->idItemLeft, &pWork->madeLeft);
  remove_project_of_failed_line(ppdProject, pWork->iProjCreated, pWork->iTeamsBefore);
  if (!bWentBack) return;
  /* a project the line made went with it: the next line of its ID looks
  ** it up as it would alone */
  QOR_UPL_project_line_taken_back(bChanged || (pWork->iProjCreated && giLineRepeated));
  if (!bChanged || !pWork->mark.bWorkUndone) return;
  QOR_UPL_clear_line();
  int iIndent = gpolOutputLine->iIndent;
  gpolOutputLine->iIndent = 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Project", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, ppdProject->sz_project_id, QOR_UPL_STORE_REPLACE);
  QOR_UPL_project_status("UPDATE UNDONE");
  QOR_UPL_write_line();
  gpolOutputLine->iIndent = iIndent;
}

static void project_line(QOR_UPL_project_data_t *ppdProject, int iCreatedBefore,
                         project_line_work_t *pWork);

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
  /* a BOM line's, a manufacturing object's, a form's, a dataset's, an
  ** alternate identifier's or a classification's cells: nothing of this
  ** mode takes them */
  if (QOR_UPL_refuse_line_of_values_of_no_object(QOR_UPL_other_modes_columns_given("PROJECTS")) !=
      0) {
    QOR_TRACE_LEAVE("create_projects( values of no object )");
    return 0;
  }
  if (pdProject.sz_project_id[0] == '\0') {
    QOR_UPL_store_error("NO PROJECT ID!");
    QOR_UPL_project_status("NO PROJECT ID!");
    QOR_UPL_write_line();
    QOR_TRACE_LEAVE("create_projects( no ID )");
    return 0;
  }
  /* workflow values beside an empty WFProcessName, an id mapping beside a
  ** named ItemID: the line's item step would take none of them, so the
  ** line is refused before its project is looked up */
  std::string sError;
  const char *pszNote = nullptr;
  if (QOR_UPL_ITEMS_values_no_step_takes(item_pos.ID, &sError, &pszNote)) {
    QOR_UPL_refuse_line_with(sError.c_str(), pszNote);
    QOR_TRACE_LEAVE("create_projects( values no step takes )");
    return 0;
  }

  project_line_work_t work;
  if (begin_project_line_work(&work) != 0) {
    QOR_UPL_write_line(); /* the mark's error is the line's: nothing tried */
    QOR_TRACE_LEAVE("create_projects( no mark point )");
    return 0;
  }
  project_line(&pdProject, iCreatedBefore, &work);
  end_project_line_work(&work, &pdProject);
  QOR_TRACE_LEAVE();
  return 0;
}

/* The line's project step, team step and item step, after its ID was
** checked; whether it made its project goes into the line's work. */
static void project_line(QOR_UPL_project_data_t *ppdProject, int iCreatedBefore,
                         project_line_work_t *pWork) {
  QOR_UPL_project_data_t &pdProject = *ppdProject;
  int iResult = QOR_UPL_project_get(&pdProject);
  int iProjCreated = giProjectsCreated != iCreatedBefore ? 1 : 0;
  pWork->iProjCreated = iProjCreated;
  QOR_TRACE("iProjCreated = [%d]\n", iProjCreated);
  if (iResult == -2) {
    QOR_TRACE("Same BAD project.  Clear msg line\n");
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "SAME BAD PROJECT", QOR_UPL_STORE_REPLACE);
    project_not_usable(iResult, &pdProject);
  } else if (iResult == -1) {
    QOR_TRACE("Same project.\n");
    if (refuse_ignored_values(&pdProject)) {
      QOR_UPL_write_line();
      return;
    }
  } else {
    keep_lookup_values();
    if (iResult == -3) {
      QOR_TRACE("BAD project.\n");
      project_not_usable(iResult, &pdProject);
    } else if (iResult == 0 && !iProjCreated && refuse_values_of_found_project(&pdProject)) {
      QOR_UPL_write_line();
      return;
    }
  }
  if (iResult != 0 && iResult != -1) {
    QOR_UPL_write_line();
    return;
  }
  project_team_step(&pdProject, iProjCreated);
  QOR_UPL_write_line();
  project_item_step(&pdProject, pWork);
}
