/*
** The datasets mode's private parts, shared by upload_files.cpp (the line
** entry), files/upload_files_dataset.cpp (the settings and the dataset
** driver) and the other companions in files/:
** upload_files_data.cpp (the dataset-data record of a line, the dataset
** type, the dataset id and revision, the details of a dataset or of a form
** it holds), upload_files_import.cpp (the file import into the right
** volume, the removal of old references and the new reference) and
** upload_files_forms.cpp (forms held as references).
**
** State (process-wide, for the whole run): giSameDataset (declared in the
** engine header) and giImportFiles,
** written by the driver for every dataset request; the type lookup's
** memory of the last type found (upload_files_data.cpp); the login group
** and the help-once switches of the import (upload_files_import.cpp);
** all reset at the start of a run (QOR_UPL_FILES_reset_run_state).
*/
#ifndef UPLOAD_FILES_INTERNAL_H
#define UPLOAD_FILES_INTERNAL_H

#include <string>
#include <vector>

#include "files/upload_files_engine.h"
#include "qor_lib_dataset_functions.h"
#include "velmora/types.h"

/* Most characters of a volume name: a longer Volume value is refused. */
#define QOR_UPL_FILES_VOLUME_MAX 32

/* Each back to its start; QOR_UPL_FILES_reset_run_state calls them all. */
void QOR_UPL_FILES_type_reset(void);   /* the last type found */
void QOR_UPL_FILES_import_reset(void); /* login group, help switches, last reference name */

/* 1 while the current request may import its file and form references. */
extern int giImportFiles;

/* ---- the dataset-data record, the type, the id, the details ---- */

/* Fills the record's texts from the line and the options. 0, or -1 when a
** value does not fit its field (an error of the line; nothing is cut). */
int qor_upl_files_get_dataset_data(QOR_DS_dataset_data_t *pddDSData);
/* Settles DatasetType (DsetType, else DATASET TYPE) and its type, tool and
** format; the last type found is remembered, a failed lookup never. 0, or
** the lookup's status (an error of the line). */
int qor_upl_files_get_datasettype(QOR_DS_dataset_data_t *pddDSData);
/* The line's DsetID and DsetRev onto the locked dataset, unless it has
** them already (*piFieldsSet, when given, grows by one when they are set):
** 0, or non-zero with the error recorded. */
int upl_files_set_dataset_id_rev(tag_t tDataset, int *piFieldsSet = nullptr);
/* Description, new name, id and revision, owner, group, dates, status and
** general property columns onto the dataset (or, with tDataset NULLTAG,
** the form); *piFieldsSet grows by the fields set. The number of failed
** steps, or the status of a lock that failed. The lock is released on
** every way out. */
int qor_upl_files_set_sys_details(tag_t tParent, tag_t tDataset, tag_t tForm, int *piFieldsSet);
/* The detail columns the line gives (those the details step writes onto a
** dataset: description, new name, id and revision, owner, group, last
** modifier, dates, status and the dataset's property columns) whose value
** the dataset does not hold, appended to *psNames in header order as
** "Col1, Col2"; empty cells ask for nothing. Nothing is changed. */
void qor_upl_files_details_not_held(tag_t tDataset, std::string *psNames);
/* The line's form columns (FormName, FormDesc, FormType) whose cell is not
** blank, by position, into *pviPositions. */
void qor_upl_files_form_columns_given(std::vector<int> *pviPositions);
/* The columns that only the line's file import reads (FileRef, the name of
** its reference, and Volume, where it is stored) whose cell is not blank,
** by position in header order. */
std::vector<int> qor_upl_files_file_columns_given(void);
/* Tells the items layer the item columns the details step takes for the
** dataset (Desc, Owner, Group, LastModBy, CrtDate, ModDate, each while the
** header has no dataset column of its own for it, and the Status column):
** the line's other plain columns are its parent item's or revision's,
** which a found one left as it is must hold. Said once the header is
** read. */
void qor_upl_files_tell_items_dataset_columns(void);

/* ---- the dataset of a request ---- */

/* Finds the line's dataset (under the parent over the relation, or among
** the current versions of all datasets), creates it when missing and
** allowed, updates it and makes its next version when asked. 0 (also for
** none found), -1 for several without a parent or no write access, else
** the failing status; DSTag is the dataset (NULLTAG: none). A failed search
** creates nothing. */
int qor_upl_files_find_dataset(QOR_DS_dataset_data_t *pddDSData, const char *pszRelType);
/* The parent's dataset of the line's name and type over the relation (the
** last of several, noted as duplicates) into *ptDatasetTag, left alone when
** none matches. 0, or the failing listing's or type's status. */
int qor_find_dataset(QOR_DS_dataset_data_t *pddDSData, const char *pszRelationType,
                     tag_t *ptDatasetTag);

/* ---- files and forms as references ---- */

/* Imports the line's file into the volume the line, the dataset's owner or
** its group names, removes old references as FILE REF REPLACE OPTION says
** and adds the file as a reference. The import's status when it failed
** (-1: no such file reference for the type; -2: the volume cannot be used
** or set, nothing imported), else the add's status. The
** login's group and volume are its own again on every way out. */
int qor_upl_files_import_file(QOR_DS_dataset_data_t *pddDSData);
/* Adds the file or form as a reference of the dataset, counted in the
** summary's Refs CREATED; a failure is an error of the line and " Failed"
** in the status. The add's status. */
int qor_upl_files_add_ref(tag_t tDataset, const char *pszRefName, tag_t tObject);
/* Finds, replaces, creates or updates the form held under the line's form
** reference and adds a new one as a reference. The add's status, else the
** form step's. */
int qor_upl_files_import_form(QOR_DS_dataset_data_t *pddDSData);
/* Creates the form (FormTag NULLTAG) or updates FormTag: 0, or the status
** of the step that ended it. A form that could not be saved is discarded
** (FormTag NULLTAG). */
int qor_upl_files_create_form(QOR_DS_dataset_data_t *pddDSData);

#endif
