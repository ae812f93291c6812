/*
** The engine of projects: what other modes and run control use. No
** driver header is included here.
**
** Projects module: the settings of the mode that creates and updates
** projects, sets their teams and assigns items or revisions to them, and
** the header's project columns.
**
** The settings and project_pos exist in every run, whatever the mode: the
** project services also serve the ProjID column and the project-list
** properties of the other modes. init at start-up; every option line and
** header column that nothing before this module takes reaches
** read_cfg_projects and process_fld_projects; set_defaults_projects at the
** header. The settings block, the header check with its bypass request and
** the data lines belong to the PROJECTS mode only.
**
** State written here (process-wide, for the whole run): the options below
** (start values by init, then option lines), project_pos and
** giProjectTeamFields (header columns) and the project summary counters
** (zeroed at the header).
**
** The project services below (projects/: upload_projects_get.cpp,
** upload_projects_team.cpp, upload_projects_assign.cpp, with
** projects/upload_projects_internal.h) keep the cache of the last project
** for the run, and count created and updated projects, teams and assigned
** objects. The assignment of any object to the projects of a list of IDs,
** which the general property setter calls for the project-list
** properties, stands with the object details
** (set_details/qor_upl_set_details_projects.cpp, declared in
** qor_upl_set_details_props.h) and keeps the cache of the last list.
*/
#ifndef UPLOAD_PROJECTS_ENGINE_H
#define UPLOAD_PROJECTS_ENGINE_H

#include "items/upload_items_engine.h"
#include "velmora/types.h"

/* The project columns of the header (0: no such column). */
typedef struct QOR_UPL_project_pos_s {
  int ProjID;
  int ProjName;
  int ProjDesc;
  int ProjMemberUser;
  int ProjMemberGroup;
  int ProjMemberRole;
  int ProjectAdminUser; /* the ProjAdminUser column */
  int ProjPrivUser;
} QOR_UPL_project_pos_t;

extern QOR_UPL_project_pos_t project_pos;
/* 1 when the header has a team column (member user, group or role, admin
** or privileged user): only then are project teams set or extended. */
extern int giProjectTeamFields;

/* ---- settings ---- */
extern int giCreateProjects;           /* CREATE PROJECTS */
extern int giUpdateProjects;           /* UPDATE PROJECTS */
extern char *gpszProjectsAssignToType; /* PROJECT ASSIGN TO TYPE: "ITEM", else revisions */
extern int giProjectAppendMembers;     /* PROJECT APPEND MEMBERS */

/* ---- project services (projects/): every mode's ProjID column and
** project-list properties, and the PROJECTS mode's data line ----
** The cache of the last project looked up lives for the run and is shared
** by every caller; so is the cache of the last project list assigned. */

/* Longest project ID, name and description a line may give (R8: longer
** ones are refused, never cut). */
#define QOR_UPL_PROJ_ID_MAX 64
#define QOR_UPL_PROJ_NAME_MAX 32
#define QOR_UPL_PROJ_DESC_MAX 241

/* One project request of a line. */
typedef struct QOR_UPL_project_data_s {
  char sz_project_id[QOR_UPL_PROJ_ID_MAX + 1];
  char sz_project_name[QOR_UPL_PROJ_NAME_MAX + 1];
  char sz_project_desc[QOR_UPL_PROJ_DESC_MAX + 1];
  tag_t t_project_tag; /* NULLTAG while none is known */
} QOR_UPL_project_data_t;

/* Empties the texts; no project. */
void QOR_UPL_project_init(QOR_UPL_project_data_t *ppdProject);
/* Puts the line's ProjID, ProjName and ProjDesc cells (of the columns the
** header has) into the record: 0, or 1 after recording an error of the
** line when a cell is longer than the record holds (nothing copied). */
int QOR_UPL_project_fill_from_line(QOR_UPL_project_data_t *ppdProject);
/* The record's project: 0 at hand (found, updated or created; also for an
** empty ID), -1 the same good project as the lookup before, -2 the same
** bad one, -3 not found and not created (or the creation failed), else the
** status of the failed step (search, lock, update, properties). */
int QOR_UPL_project_get(QOR_UPL_project_data_t *ppdProject);
/* Assigns one object to the record's project: 0 or the failure's status
** (recorded, counted and, once done, noted for the line's end). */
int QOR_UPL_project_assign_obj(QOR_UPL_project_data_t *ppdProject, tag_t tObject);
/* The end of a data line (run control, every mode): after a failed line
** (iLineFailed not 0) the project it made and no step of it took away
** goes again, in a row of its own "PROJ REMOVED" (with what was assigned
** to it); an object the line assigned that is gone again (a new item of
** the failed line) is counted as not assigned. Forgets the line's record. */
void QOR_UPL_project_end_line(int iLineFailed);
/* Replaces, or extends, the project's team from the line's team columns:
** the number of failed member lookups (1 to 3), the status of a failed
** lock, else 0 (later failures recorded, counted and in the status). */
int QOR_UPL_project_assign_users(QOR_UPL_project_data_t *ppdProject);
int QOR_UPL_project_append_users(QOR_UPL_project_data_t *ppdProject);
/* Assigns the record's item ("ITEM" in PROJECT ASSIGN TO TYPE) or revision
** (any other value) to the project: 0, also when there is none to assign
** (recorded and counted), or the failed assignment's status. */
int QOR_UPL_project_assign_item_rev(QOR_UPL_project_data_t *ppdProject,
                                    QOR_UPL_item_data_t *pidItem);
/* Assigns the line's item (pszClassWord "ITEM") or revision (any other
** word) to the project of the ProjID column, when PROJECT ASSIGN TO TYPE
** asks for that object at this step (the items mode's repeated line passes
** the option's own text), with the line's team where the project is new or
** UPDATE PROJECTS is on: 0 when there is nothing to do or all went well, a
** negative project result (-2, -3), a platform status, or the team result
** plus the assignment's. The project services record what failed. */
int set_item_rev_project(QOR_UPL_item_data_t *pidItem, const char *pszClassWord);
/* 1 when the object is assigned to the project of the id, 0 when not, when
** no such project is found or the object's projects cannot be read (errors
** dropped). */
int QOR_UPL_project_id_holds_object(const char *pszProjectId, tag_t tObject);

#endif
