/*
** The engine of datasets and files: what other modes and run control use. No
** driver header is included here.
**
** Datasets module: the datasets mode's settings, its header columns, its
** header check and the action flags of a dataset line.
**
** The options and columns are taken in every run, whatever the mode (run
** control offers them to every module); check_args_files and
** check_fields_files run in the DATASETS mode only, set_defaults_files in
** every run at the header.
**
** The dataset driver and the settings are in files/upload_files_dataset.cpp.
**
** State written here (process-wide, for the whole run): the option
** settings below (option lines; -ds_type=, -rel= and -pt= at the header),
** file_pos (header columns), the summary counters of datasets, files,
** references and forms (zeroed at the header), and gdaDSActions (start
** values by QOR_UPL_modules_init; the dataset driver sets them per line).
*/
#ifndef UPLOAD_FILES_ENGINE_H
#define UPLOAD_FILES_ENGINE_H

#include <vector>

#include "velmora/types.h"

/* Forgets what an earlier run in this process left in the dataset steps
** (the last dataset, the last type found, the login group and the help
** switches of the import): the datasets module's init calls it, so that
** every run starts with them as the first did. */
void QOR_UPL_FILES_reset_run_state(void);

/* The codes of UPDATE FILE REF NAME and UPDATE FORM REF NAME (0: none). */
#define QOR_UPL_NEW_REF 1
#define QOR_UPL_ADD_REF 2
#define QOR_UPL_REPLACE_REF 3

/* The datasets mode's columns (0: no such column). */
typedef struct QOR_UPL_file_pos_s {
  int File, DsetID, DsetRev, DsetName, NewDsetName, DsetDesc, DsetType, FileRefName, FormRefName,
      DsetOwner, DsetGroup, DsetCrtDate, DsetModDate, DsetModBy, Volume;
} QOR_UPL_file_pos_t;

/* What the current dataset line does. */
typedef struct QOR_UPL_FILES_ds_actions_s {
  int CreateDataset; /* create the dataset when it is not found */
  int UpdateDataset; /* update a dataset that exists */
  int ReviseDataset; /* make a new version of a dataset that exists */
  int RemoveRef;     /* remove existing references before adding */
  int AddRef;        /* add the file or form as a reference */
  int LeaveRef;      /* keep an existing reference of the same name */
  int AttachDataset; /* attach the dataset to its parent */
  int NewDataset;    /* the dataset was created on this line */
  int NewVersion;
} QOR_UPL_FILES_ds_actions_t;

/* One request to the dataset driver. */
typedef struct QOR_UPL_FILES_dataset_data_s {
  int CreateDataset;
  int UpdateDataset;
  int DatasetCreated;         /* out: 1 when the driver created the dataset */
  const char *pszDatasetName; /* null: the line's DsetName; at most 128 characters; not owned */
  const char *pszDatasetType; /* null: the line's DsetType, else DATASET TYPE; not owned */
  tag_t tDataset;             /* in: a dataset the caller holds; out: the one used or reused */
  tag_t tParent;              /* the parent item or revision */
  /* The option that leaves a found or reused dataset as it is ("UPDATE
  ** DATASET"): line values it does not hold are then refused, naming it.
  ** Null: the caller holds a found dataset to the line itself. */
  const char *pszUpdateOption;
  /* 1: the dataset work starts after a mark of the store, to which a line
  ** that failed while holding the dataset the request made goes back (a
  ** caller that takes a failed line's dataset away itself leaves it 0) */
  int iMarkWork;
  /* 1: the request's dataset is the line's last object, so a given colon
  ** value that no object of the line took (the parent's, the dataset's,
  ** its form's) refuses the line with its dataset work, naming the columns
  ** (a caller with more objects to come leaves it 0 and refuses them itself) */
  int iLastObjectOfLine;
  /* 1: the line's FormName, FormDesc and FormType are the dataset's form's
  ** alone, so a line giving them without a form reference name (FormRef,
  ** else FORM REF NAME) and form type is refused before anything is made
  ** (a caller whose form columns name an object of its own leaves it 0) */
  int iFormColumnsOfLine;
  /* 1: the line's Folder cell is the dataset's alone (no parent item the
  ** line made took it), so a line whose dataset is not filed by it (one
  ** under a parent, or one found and not in that folder) is refused
  ** before the dataset is made or changed (a caller whose Folder cell
  ** names an object of its own leaves it 0) */
  int iFolderCellIsDataset;
  /* 1: a mark of the caller's line takes away a dataset the driver made and
  ** cannot keep: the driver's delete of it is only tried
  ** (QOR_UPL_FILES_try_remove_new_dataset), and a refusal leaves it in
  ** tDataset with no error and no word, iRemoveRefused set, for the caller
  ** to leave to that mark. 0: a refused delete is an error, "REMOVE
  ** Failed". */
  int iOnlyTryRemove;
  int iRemoveRefused;
} QOR_UPL_FILES_dataset_data_t;

extern QOR_UPL_file_pos_t file_pos;
extern QOR_UPL_FILES_ds_actions_t gdaDSActions;
/* 1 while the current request reuses the dataset of the request before
** ("SAME DATASET"); set by every request that reaches the lookup. */
extern int giSameDataset;

/* ---- settings (giUpdateDataset is in qor_upl_options.h) ---- */
extern int giCreateDataset;               /* CREATE DATASET */
extern int giCreateNewDatasetVersion;     /* CREATE NEW DATASET VERSION */
extern char *gpszDatasetType;             /* DATASET TYPE, -ds_type= */
extern int giDuplicateDatasetNames;       /* DUPLICATE DATASET NAMES */
extern int giDatasetCheckIn;              /* DATASET CHECK-IN */
extern int giDatasetCheckOut;             /* DATASET CHECK-OUT */
extern int giDatasetCancelCheckOut;       /* DATASET CANCEL CHECK-OUT */
extern char *gpszDatasetCheckInOutReason; /* DATASET CHECK-IN-OUT REASON */
extern char *gpszFileRefName;             /* FILE REF NAME */
extern char *gpszFormRefName;             /* FORM REF NAME */
extern char *gpszUpdateFileRefName;       /* UPDATE FILE REF NAME as written */
extern int giUpdateFileRefName;           /* ... its code */
extern char *gpszUpdateFormRefName;       /* UPDATE FORM REF NAME as written */
extern int giUpdateFormRefName;           /* ... its code */
extern char *gpszFileRefReplaceOption;    /* FILE REF REPLACE OPTION */
extern char *gpszFormRefReplaceOption;    /* FORM REF REPLACE OPTION */

/* ---- module callbacks ---- */

/* A new request with the run's create and update switches, no dataset and
** no parent. */
void QOR_UPL_FILES_init_dataset_data(QOR_UPL_FILES_dataset_data_t *pRequest);

/* ---- data lines ---- */

struct QOR_UPL_item_data_s;

/* The dataset driver: finds, creates, updates or versions the line's
** dataset under the request's parent (or reuses the previous line's),
** attaches a new one, imports the line's file and form as references and
** writes the rows. 0 when the line had no failure of its own; -1 when the
** attach, the import or the check-in/out failed; else the failing status
** of the type lookup or the find. */
int QOR_UPL_FILES_get_dataset(QOR_UPL_FILES_dataset_data_t *pRequest);
/* Whether the current line may go on with the dataset of the last request
** (the driver then adds the line to that dataset's group, else a new group
** starts): false only when the line's DsetName cell or ItemID cell names
** another dataset or item than the line of that request did. */
bool QOR_UPL_FILES_line_may_reuse_last_dataset(void);
/* Deletes the dataset the driver created for the request (tDataset), with
** its relation to the request's parent and its references, when the caller
** cannot keep it: it no longer counts as created, tDataset is emptied and
** the next line of the same dataset finds none to reuse. 0, or the first
** failing status (recorded; the dataset stays). */
int QOR_UPL_FILES_remove_new_dataset(QOR_UPL_FILES_dataset_data_t *pRequest);
/* The same delete, only tried: a refusal of any of its steps is no error
** of the line and leaves the dataset in tDataset, counted as it was (the
** caller has a mark of the line's work that takes it away); later lines
** find no dataset to reuse either way. 0, or the refusal's status. */
int QOR_UPL_FILES_try_remove_new_dataset(QOR_UPL_FILES_dataset_data_t *pRequest);
/* The items layer's hook for each item (kind 1) or revision (kind 2) it
** handles for SEARCH FOR ITEMS BY: the driver under it when it is of the
** line's parent kind, else 0. */
int QOR_UPL_FILES_process_dataset(struct QOR_UPL_item_data_s *pidItem, int iKind);
/* Whether that hook works under an object of the kind: the line's parent
** kind. */
bool QOR_UPL_FILES_works_under(int iKind);
/* The hook's work while the search line's mark of its work is open (the
** items layer's, QOR_UPL_ITEMS_start_found_work) goes back with the line
** when any of its steps fails. The mark has ended: after going back
** (bWentBack), each new dataset the store no longer holds gets a row
** OBJECT REMOVED, at the current indent, and later lines of its name find
** none; then each new item or revision under a new dataset that went back
** with it gets its row ITEM REMOVED or REV REMOVED. It ends the line's
** notes of what the search made. */
void QOR_UPL_FILES_end_work_under_mark(bool bWentBack);
/* The hook above notes what the items layer made for the line (a new item,
** a new revision of an item found). A failed line takes each away again
** (QOR_UPL_ITEMS_remove_made) unless a new dataset stands under it, which
** the line's mark takes back with it (QOR_UPL_FILES_end_work_under_mark),
** so that the line fed back makes the item with its dataset instead of
** finding it without. */
void QOR_UPL_FILES_forget_made_parents(void);
void QOR_UPL_FILES_remove_made_parents(void);
/* A parent item or revision of the line's parent kind that the line does
** not name (a blank RevID with parent kind revision): the row says so and
** the line fails, instead of a dataset hung on nothing. 1 when it was so. */
int QOR_UPL_FILES_refuse_missing_parent(const QOR_UPL_FILES_dataset_data_t *pRequest);
/* The record's item or revision, by the line's parent kind, into the
** request's parent. */
void QOR_UPL_FILES_get_parent_object(struct QOR_UPL_item_data_s *pidItem,
                                     QOR_UPL_FILES_dataset_data_t *pRequest);
/* Sets RemoveRef, AddRef and LeaveRef of the line's reference step from its
** reference update code (UPDATE FILE REF NAME or UPDATE FORM REF NAME) and
** whether the dataset is new or may be updated. */
void qor_upl_files_check_ref_option(int iOption);
/* Appends to *pviGiven, in header order, the positions of the dataset
** columns (the dataset's id, revision, names, description, type, owner,
** dates and last modifier, its file, references and volume) whose cell the
** line gives: a mode whose lines make no dataset takes none of them. With
** bAnyLine, the columns the header has, whatever the line's cells hold. */
void QOR_UPL_FILES_add_dataset_columns_given(std::vector<int> *pviGiven, bool bAnyLine = false);

#endif
