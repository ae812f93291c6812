/*
** The folder engine's private parts, shared by its sources in folders/:
** upload_folders_state.cpp (the run state below and the line's notes),
** upload_folders_find.cpp (one folder under a parent or in the workspace,
** its details, one insertion) and upload_folders_paths.cpp (path walks,
** placing objects, contents lookup). Calls run one way: paths to find,
** both to state.
**
** State (process-wide, kept for the whole run, written by the engine
** only): the top folder, the level cache, the last-folder memory and the
** engine record below. No data line and no mode resets it; the folder
** modes' set_defaults zeroes only the counters, and the start of a run
** forgets all of it (QOR_UPL_FL_reset_run_state, by the module's init).
*/
#ifndef UPLOAD_FOLDERS_INTERNAL_H
#define UPLOAD_FOLDERS_INTERNAL_H

#include <string>
#include <vector>

#include "folders/upload_folders_engine.h"
#include "velmora/types.h"

/* Levels of a path that the cache holds; deeper levels are looked up every
** time. */
#define QOR_UPL_FOLDER_LEVELS 30
/* A level name or folder type holds at most 131 characters. */
#define QOR_UPL_FOLDER_TEXT_SIZE 132
/* A folder description holds at most 255 characters. */
#define QOR_UPL_FOLDER_DESC_SIZE 256
/* Position of FL_insert that appends. */
#define QOR_UPL_FOLDER_APPEND 9999

/* One level of the paths walked so far: valid only while every entry
** before it still matches the path being walked. */
typedef struct QOR_UPL_folder_level_s {
  char szName[QOR_UPL_FOLDER_TEXT_SIZE];
  tag_t tFolder;
  char szType[QOR_UPL_FOLDER_TEXT_SIZE];
} QOR_UPL_folder_level_t;

extern QOR_UPL_folder_level_t gflFolderLevels[QOR_UPL_FOLDER_LEVELS];
extern tag_t gtTopFolder;        /* NULLTAG until the first walk resolves TOP FOLDER */
extern char *gpszLastFolderName; /* last name or path resolved by the named-folder insertion */
extern tag_t gtLastFolder;       /* its folder */

/* What the engine keeps beside its named state. */
typedef struct QOR_UPL_folder_engine_s {
  int iFirstCreation;                              /* 1 until the run creates its first folder */
  char szLastFolderType[QOR_UPL_FOLDER_TEXT_SIZE]; /* the type gtLastFolder was resolved with */
  tag_t tCreated; /* the folder the last lookup made and kept; NULLTAG when it made none */
} QOR_UPL_folder_engine_t;

extern QOR_UPL_folder_engine_t gfeFolderEngine;

/* Finds the folder under the parent (or, without one, among the user's
** folders or all folders), creates it when missing and links it to the
** parent or the Newstuff folder: 0 and the folder; -1 for a blank or
** over-long name, type or description, or an unknown type;
** QOR_UPL_FOLDER_REMOVED for a new folder deleted again because its
** details or its link failed (the line's error is recorded); else a
** platform status. */
#define QOR_UPL_FOLDER_REMOVED -2
int QOR_UPL_find_folder(const char *pszFolder, tag_t tParentFolder, tag_t *ptChildFolder,
                        const char *pszFolderDesc, const char *pszFolderType);
/* The child folder of that name and type among the parent's contents
** (NULLTAG when none): 0, or the status of a failed listing (recorded). */
int QOR_UPL_search_folder_parent(const char *pszFolder, tag_t tParentFolder, tag_t *ptFolder,
                                 const char *pszFolderType);
/* Deletes a folder the current line made, after a later step of the line
** failed: the folders holding it (its parent, the Newstuff folder) give it
** up first, and the counts follow (made to failed, its link into its
** parent taken back). 0, or the failed removal's status (recorded; the
** folder stays, counted as made). */
int QOR_UPL_FL_remove_new_folder(tag_t tFolder, int iErrors);
/* A folder the current line made and kept, by the name it was looked up
** with. */
typedef struct QOR_UPL_line_folder_s {
  tag_t tFolder;
  std::string sName;
} QOR_UPL_line_folder_t;

/* Notes a folder the current line made and keeps, for the line's end
** (QOR_UPL_FL_end_line); tCountedParent is the parent whose link to it
** was counted (Folders INSERTED), else NULLTAG. */
void QOR_UPL_FL_note_line_folder(tag_t tFolder, const char *pszFolder, tag_t tCountedParent);
/* The folders the current line made and kept, in the order made; the
** notes are empty afterwards. */
std::vector<QOR_UPL_line_folder_t> QOR_UPL_FL_take_line_folders(void);
/* A folder made and kept in this run for placing objects (not by the
** folder modes): its name and the parent whose link to it was counted. */
typedef struct QOR_UPL_placing_folder_s {
  std::string sName;
  tag_t tCountedParent;
} QOR_UPL_placing_folder_t;
/* The record of such a folder; null for any other folder. */
const QOR_UPL_placing_folder_t *QOR_UPL_FL_placing_folder(tag_t tFolder);
/* Forgets the cached levels from level i down; i -1 forgets the top
** folder as well. */
void QOR_UPL_FL_forget_levels_from(int i);
/* A folder deleted again: the line's notes, the top folder, the level
** cache and the last-folder memory forget it, so that the next line that
** needs it makes it anew. */
void QOR_UPL_FL_forget_folder(tag_t tFolder);
/* Whether the current line made the folder and keeps it. */
bool QOR_UPL_FL_made_by_line(tag_t tFolder);
/* Owner, group and FL properties of a new folder, then its save. */
int QOR_UPL_FL_set_details(tag_t *ptFolder);
/* The names of the columns, joined by ", " in header order, whose cells a
** new folder of the line would take (FolderDesc as the last level's
** description, Owner, Group, FL properties) and that the found folder
** does not hold; empty when it holds them all or the cells are empty.
** Nothing is written. */
std::string QOR_UPL_FL_details_not_held(tag_t tFolder);
/* Puts the object into the folder under the folder's lock: 0 inserted, -1
** already there, else the failing status; with iFallback and PUT FAILS IN
** NEWSTUFF a failure puts the object into the Newstuff folder. */
int QOR_UPL_folder_insert_object(tag_t tFolder, tag_t tObject, int iFallback);
/* Puts the object into the folder a name or path denotes, remembering the
** last folder resolved by name and type. */
int QOR_UPL_folder_insert(const char *pszFolder, tag_t tObject, const char *pszFolderType);

/* The line's folder type: the FolderType cell, else FOLDER TYPE when set,
** else "Folder". */
const char *QOR_UPL_FL_line_folder_type(void);
/* The column holding the line's folder name or path: Folder, else
** FolderPath; 0 when the header has neither. */
int QOR_UPL_FL_line_folder_column(void);

#endif
