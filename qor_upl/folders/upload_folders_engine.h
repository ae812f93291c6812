/*
** The engine of folders: what other modes and run control use. No
** driver header is included here.
**
** Folders module: the folder modes' arguments, settings echo, header
** columns, defaults and header check.
**
** The folder settings themselves (TOP FOLDER, FOLDER SEPARATOR, FOLDER
** TYPE, ...) are run control's options; this module overrides two of them
** by argument, and fixes the folder action, the output widths of the folder
** modes and the folder counters. set_defaults_folders runs in every run at
** the header, so every mode that calls the folder engine inserts; the
** header's FolderContents column is taken in every mode.
**
** The folder engine (companions in folders/) finds folders by name or
** path below the top folder, creates the missing ones, links them to their
** parent or the user's Newstuff folder, puts objects into the line's folder
** and reads a folder's contents; every mode that places objects calls it.
** Its caches (top folder, path levels, last folder) live for the run.
**
** State written here (process-wide, for the whole run): giFolderAction,
** folder_pos.FolderContents, the folder summary counters (zeroed at the
** header), and in the folder modes the object-name and status widths of
** giOutputColSizes, geMode and the bypass request.
*/
#ifndef UPLOAD_FOLDERS_ENGINE_H
#define UPLOAD_FOLDERS_ENGINE_H

#include <string>
#include <vector>

#include "velmora/types.h"

/* What the folder engine does with a line's folder. */
#define QOR_UPL_FOLDER_CREATE 0
#define QOR_UPL_FOLDER_INSERT 1
#define QOR_UPL_FOLDER_FIND 2

extern int giFolderAction;

/* ---- the folder engine ---- */

/* Puts the object into the line's folder (the Folder cell, else FOLDER
** NAME, else TOP FOLDER; a name holding FOLDER SEPARATOR is a path), with
** the Newstuff fallback of PUT FAILS IN NEWSTUFF. *ppszFolder is pointed at
** the name used (not a copy). 0 when placed, already there or no folder is
** named; else the failing status. */
int QOR_UPL_FL_add_object_to_folder(tag_t tObject, char **ppszFolder);
/* Forgets the top folder, the level cache, the last-folder memory and the
** first creation of an earlier run in this process: the folders module's
** init calls it at the start of every run. */
void QOR_UPL_FL_reset_run_state(void);
/* The same for an object the line has just made, which its caller removes
** again when it ends in no folder: 0 when it is in the line's folder (or
** the Newstuff folder), or no folder is named; else the failing status,
** and the row's notes say "Insert Failed" instead of naming the folder.
** A line whose folder values its new object does not take is refused
** (QOR_UPL_FL_refuse_folder_values_of_new_object): 1. */
int QOR_UPL_FL_file_new_object(tag_t tObject, char **ppszFolder);
/* Whether any line of the run may name a folder to file into: its Folder
** (else FolderPath) cell, FOLDER NAME, TOP FOLDER, or the folder that a
** validation import makes the run's FOLDER NAME at its first line. */
bool QOR_UPL_FL_run_may_name_a_folder(void);
/* The column of the line's Folder (else FolderPath) cell when the line
** gives one; 0 otherwise. */
int QOR_UPL_FL_given_folder_column(void);
/* The folder the line's object goes into (its Folder cell, else FOLDER
** NAME, else TOP FOLDER), looked up only: nothing is made. NULLTAG when
** the line names none or it is not there yet; *ppszFolder the name or
** path (null when none). */
tag_t QOR_UPL_FL_find_line_folder(const char **ppszFolder);
/* Whether placing an object into the folder of that name (or path) makes
** the run's top folder: a path, while no walk found or made the top folder
** yet (a lookup of the path by QOR_UPL_FL_find_line_folder finds it when
** it is there). */
bool QOR_UPL_FL_line_makes_top_folder(const char *pszFolder);
/* Whether the object already sits in the folder the line's Folder cell
** names: the folder is only looked up, nothing is made. False when the
** line names no such folder, the folder is not there or its contents
** cannot be read (a failed search is an error of the line). */
bool QOR_UPL_FL_folder_cell_holds(tag_t tObject);
/* Refuses the line's Folder cell that no object of the line takes: the
** error "The <what> [<name>] is <how> and not filed by this line: the
** value of <column> is ignored!" and the word FOLDER IGNORED in the status
** column of the current row (not written). */
void QOR_UPL_FL_refuse_folder_cell(const char *pszWhat, const char *pszName, const char *pszHow);
/* The positions of the line's given folder cells: its Folder (else
** FolderPath) cell, its FolderDesc cell and, with bType, its FolderType
** cell (a folder contents lookup reads the type itself). */
std::vector<int> QOR_UPL_FL_given_folder_cells(bool bType);
/* The FolderType and FolderDesc cells a line that files nothing leaves
** unused, their column names joined by ", " ("" none): without a Folder
** cell every one given; beside one, a FolderDesc the named folder does not
** hold as its description (the type named the folder in its lookup). */
std::string QOR_UPL_FL_folder_values_not_taken(void);
/* Refuses those cells beside the <what> [<name>] that is <how> (found,
** attached to its parent): the error "The <what> [<name>] is <how> and not
** filed by this line: the values of <columns> are ignored!" and FOLDER
** IGNORED in the status column of the current row (not written). True when
** refused; false when every such cell is taken or empty. A null pszWhat
** stands for the line's new object that goes into no folder: the error
** then says "The line names no folder for its new object: the values of
** <columns> are ignored!". */
bool QOR_UPL_FL_refuse_folder_values(const char *pszWhat, const char *pszName, const char *pszHow);
/* A new object of a line that names no folder (its Folder cell empty, no
** FOLDER NAME, no TOP FOLDER) takes none of the line's FolderType and
** FolderDesc values: they are refused as above. One that goes into a
** folder that is there already (not made by this line) takes no
** FolderDesc the folder does not hold as its description: refused as
** QOR_UPL_FL_refuse_values_of_found_folder does. True when refused; false
** when the line gives no such value, or one its folder holds or takes. */
bool QOR_UPL_FL_refuse_folder_values_of_new_object(void);
/* Refuses the values of the columns (joined by ", ") that the found folder
** of that name or path does not hold and leaves as it is: the error "The
** folder [<folder>] is found and left as it is: the values of <columns>
** are ignored!" and VALUES IGNORED (FOLDER FOUND) in the notes of the
** current row (not written). */
void QOR_UPL_FL_refuse_values_of_found_folder(const char *pszFolder, const char *pszColumns);
/* Refuses the folder cells beside an object that the line files nowhere
** (tObject: the object found, NULLTAG for one the line attaches
** elsewhere): the Folder cell when the object does not sit in its folder
** already (QOR_UPL_FL_refuse_folder_cell), else the FolderType and
** FolderDesc cells no folder of the line takes. True when refused. */
bool QOR_UPL_FL_refuse_folder_cells_of(tag_t tObject, const char *pszWhat, const char *pszName,
                                       const char *pszHow);
/* The status of a link into the user's Newstuff folder: the already-there
** answer is success (taken off the error stack); any other failure is
** recorded. 0 when the object is in the Newstuff folder. */
int QOR_UPL_FL_newstuff_status(int iStatus);
/* Walks the path below the top folder, finding or creating each level:
** 0 and the last level's folder (NULLTAG for no level, or in find-only
** mode for a missing one), else the failing status with *ptFolder
** untouched; a failed walk deletes again the folders it made (the top
** folder too when it made it), which the caches then forget. */
int QOR_UPL_process_folder_path(const char *pszFolderPath, tag_t *ptFolder);
/* The end of a data line: a failed line (iLineFailed) takes away again
** the folders it made that hold nothing now (the objects it placed there
** went with it), the deepest first, each in a row "FOLDER REMOVED" and
** counted as not made; a folder that holds anything stays. Any line, too,
** takes away the folders made earlier in the run for placing objects that
** its removals (of a held line's objects, of a line group's) left empty.
** The main loop calls it after every line. */
void QOR_UPL_FL_end_line(int iLineFailed);
/* Removals after the last line (held lines that fail at the end of the
** input): the folders this run made for the objects removed that hold
** nothing now go as at a line's end. */
void QOR_UPL_FL_end_removals(void);
/* The contents of the folder the FolderContents cell names, looked up only
** (the list is the caller's, freed with MEM_free): 0 (also with no such
** cell), -1 when the folder does not exist, or a failing status. */
int QOR_UPL_FL_get_folder_contents(int *piCount, tag_t **pptTags);

#endif
