/*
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
** State written here (process-wide, for the whole run): giFolderAction,
** folder_pos.FolderContents, the folder summary counters (zeroed at the
** header), and in the folder modes the object-name and status widths of
** giOutputColSizes, geMode and the bypass request.
*/
#ifndef UPLOAD_FOLDERS_H
#define UPLOAD_FOLDERS_H

/* What the folder engine does with a line's folder. */
#define QOR_UPL_FOLDER_CREATE 0
#define QOR_UPL_FOLDER_INSERT 1
#define QOR_UPL_FOLDER_FIND 2

extern int giFolderAction;

/* ---- module callbacks ---- */
int check_args_folders(void);
int folders_read_preferences(void);
int record_settings_folders(void);
int check_fields_folders(void);
int read_cfg_folders(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_folders(const char *pszFieldName, int iPosition, int *piClaimed);
int print_summary_folders(void);
int set_defaults_folders(void);
void usage_folders(void);

#endif
