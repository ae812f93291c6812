/*
** Private declarations of the projects engine, shared by its companions:
** upload_projects_get.cpp (the project of a line: found, created or
** updated, with the one-entry cache of the last project, and the
** assignment of one object), upload_projects_team.cpp (team members
** selected from the line and the team set or extended),
** upload_projects_assign.cpp (the line's item or revision, and the item
** code's step that assigns them); the PROJECTS mode's data line
** (upload_projects.cpp) uses them too.
*/
#ifndef UPLOAD_PROJECTS_INTERNAL_H
#define UPLOAD_PROJECTS_INTERNAL_H

#include <vector>

#include "projects/upload_projects_engine.h"

/* Creates the project of the record's ID with the line's name and
** description (an empty name: the ID's first 32 characters); 0 or the
** failed creation's status, recorded and counted. */
int QOR_UPL_project_create(QOR_UPL_project_data_t *ppdProject);
/* Gives the locked project the record's name and description and the
** line's PROJECT property columns and saves it: the number of failed steps
** plus the property step's result, 0 when all went well. */
int QOR_UPL_project_set_details(QOR_UPL_project_data_t *ppdProject);

/* The store went back to a mark point placed before the line's work, and
** the counts of it moved to failed: what the line did with projects is
** forgotten, and so is the last project looked up when the line changed it
** (the next line looks it up again instead of taking it as it was). */
void QOR_UPL_project_line_taken_back(int bProjectChanged);
/* 1 when the object's project list holds the project, 0 when not, when
** the list cannot be read or the object is gone (errors dropped). */
int QOR_UPL_project_holds_object(tag_t tProject, tag_t tObject);

/* Looks up every user, group and role the line's team columns name, as
** the team step would, without changing anything: the number of names
** that find nobody or whose lookup failed (each an error of the line), 0
** when the team can be set or the line names no member. */
int QOR_UPL_project_check_team(void);
/* The team columns of the line whose members, administrator or privileged
** users the found project's team does not hold (a name that finds nobody
** holds nothing, its lookup's error recorded), appended to *pviColumns as
** header positions; empty cells ask for nothing. Nothing is changed. */
void QOR_UPL_project_team_not_held(const QOR_UPL_project_data_t *ppdProject,
                                   std::vector<int> *pviColumns);

/* Deletes the record's project, which the current line created, after a
** later step of the line failed: the objects the line assigned to it are
** taken out of it first. It leaves the created count for the failed one,
** the assignments and the teams counted since iTeamsBefore (the team
** counter before the line) for failed ones, and forgets the project: a
** line after it naming the same ID looks it up (and makes it) as it would
** alone. 0, or the failed step's status
** (recorded; the project stays with its objects). */
int QOR_UPL_project_remove_new(QOR_UPL_project_data_t *ppdProject, int iTeamsBefore);
/* The same while a mark of the line's work is open, the delete only
** tried: a project the store keeps is left to that mark with no error
** and stays the line's (QOR_UPL_project_end_line writes its row once the
** mark went back, or deletes it by its own removal). */
int QOR_UPL_project_try_remove_new(QOR_UPL_project_data_t *ppdProject, int iTeamsBefore);

/* The current line wrote the project (saved it, or set its team): noted
** when the line found it, so that the roll back of a failed line that
** undoes it says so even when no count of it rose. */
void QOR_UPL_project_note_written(tag_t tProject);
/* 1 when the current line wrote a project it found, else 0. */
int QOR_UPL_project_found_written(void);
/* The status word of a project step, appended to the row's status. */
void QOR_UPL_project_status(const char *pszWord);

#endif
