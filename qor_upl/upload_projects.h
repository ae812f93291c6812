/*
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
*/
#ifndef UPLOAD_PROJECTS_H
#define UPLOAD_PROJECTS_H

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

/* ---- module callbacks ---- */
int init_projects(void);
int check_args_projects(void);
int projects_read_preferences(void);
int record_settings_projects(void);
int check_fields_projects(void);
int read_cfg_projects(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_projects(const char *pszFieldName, int iPosition, int *piClaimed);
int print_summary_projects(void);
int set_defaults_projects(void);
void usage_projects(void);

#endif
