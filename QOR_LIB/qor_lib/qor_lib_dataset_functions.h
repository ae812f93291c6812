/*
** Dataset functions: dataset types with their default tool and format,
** dataset creation, new versions, the storage format of a named reference,
** named references found, added and removed, and the import of an
** operating-system file into a volume.
**
** The operations answer the platform's status, or -1 where there was
** nothing to work on; none records an error for the data line. Every lock
** they take is released before they return.
*/
#ifndef QOR_LIB_DATASET_FUNCTIONS_H
#define QOR_LIB_DATASET_FUNCTIONS_H

#include "velmora/types.h"

/* The dataset request of one data line. The datasets mode owns and fills
** it; the functions below read and write the members their comments name.
** Text members are NUL-terminated; the sizes include the terminator. */
typedef struct QOR_DS_dataset_data_s {
  char DatasetID[129];
  char DatasetRev[129];
  char DatasetName[129];
  char DatasetType[129];
  char DatasetDesc[241];
  char ToolFormat[33];   /* the first output format of the type's default tool */
  char FileRefName[129]; /* named reference of the imported file */
  char FormRefName[129];
  char FileName[500]; /* operating-system path of the file to import */
  char FileExt[129];  /* extension with its ".", for a file name without one; empty: ".txt" */
  char FormType[129];
  char FormName[129];
  char FormDesc[241];
  tag_t FormTag;
  tag_t DSTypeTag; /* the dataset type */
  tag_t DSToolTag; /* the type's default tool */
  tag_t DSTag;     /* the dataset */
  tag_t FileTag;   /* the imported file */
  int FileType;    /* storage kind: 4096 text, 8192 binary, 0 other */
  tag_t ParentTag;
  int DSCreated; /* 1 once the dataset was created for the line */
} QOR_DS_dataset_data_t;

/* Sets DSTypeTag, DSToolTag and ToolFormat (empty when the tool lists no
** format) from DatasetType. A type the platform does not know gives 9010,
** stored on the platform's error stack with the type's name. */
int QOR_DS_find_datasettype(QOR_DS_dataset_data_t *piddDSData);
/* Creates the dataset of DSTypeTag with name, description, id and revision,
** gives it the tool and format and saves it; sets DSTag, and DSCreated to 1
** as soon as the dataset exists. */
int QOR_DS_create_dataset(QOR_DS_dataset_data_t *piddDSData);
/* Makes the dataset's next version (a save under its lock) and writes the
** dataset, which keeps its tag, into the out tag. */
int QOR_DS_revise_dataset(tag_t tDataset, tag_t *ptDataset);
/* Sets FileType from the first storage format that DSTypeTag defines for
** FileRefName: "TEXT" 4096, "BINARY" 8192, any other 0; -1 when the type
** defines no reference of that name. */
int QOR_DS_get_ref_format(QOR_DS_dataset_data_t *piddDSData);

/* Appends to the caller's count and array the referenced objects of the
** dataset's references of the name that match the kind ("FILE": by the file
** name as imported, compared with the whole info; "OBJECT": by the object's
** type name; null or empty: any) and the info (null or empty: any); -1 when
** the count is 0 at the end. */
int QOR_DS_find_refs(tag_t tDataset, const char *pszRefName, const char *pszRefType, const char *pszObjectInfo,
                     int *piCount, tag_t **pptRefs);
/* Removes the dataset's references that match as for QOR_DS_find_refs,
** except that a null or empty name takes every reference and a "FILE" info
** is compared from its last "\" on; with iDeleteRefObject set, deletes each
** referenced object after its reference is removed. Sets the removed count
** and the matched reference (the object of the match by file name or type
** with the lowest index); -1 when nothing was removed. */
int QOR_DS_remove_refs(tag_t tDataset, const char *pszRefName, const char *pszRefType, const char *pszObjectInfo,
                       int iDeleteRefObject, int *piRemovedCount, tag_t *ptMatchedRef);
/* Adds the object as a reference of the name and saves the dataset. */
int QOR_DS_add_ref(tag_t tDataset, const char *pszRefName, tag_t tRefObject);
/* Imports FileName into the volume under a generated name with the storage
** kind of FileRefName and saves the new file in FileTag; -1 when the
** dataset type defines no reference of that name. The caller then adds the
** file with QOR_DS_add_ref. */
int QOR_DS_import_file(QOR_DS_dataset_data_t *piddDSData);

#endif
