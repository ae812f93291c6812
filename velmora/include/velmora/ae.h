/*
** AE_: datasets, their types and tools, and their named references.
**
** A dataset type (a business type of kind "dataset") names its default tool
** and the named references a dataset of the type may hold, each with a name
** template and a storage format ("TEXT", "BINARY" or "OBJECT"). A tool lists
** its output formats. A dataset holds its named references in the order they
** were added: a name, a reference type and the referenced object (a stored
** file or another object, such as a form).
**
** Versions: AOM_save of a stored dataset that the session holds locked
** writes the dataset's next version, even when nothing changed: the tag
** keeps standing for the current version, and the state stored before the
** save is kept as an older version, an object of its own in the dataset's
** version series. AE_save_myself saves in place, without a new version.
*/
#ifndef VELMORA_AE_H
#define VELMORA_AE_H

#include "velmora/types.h"

/* Reference type of a named reference to an object. */
#define AE_ref_type_object 2

/* The dataset type of exactly that name; none: 0 and NULLTAG (no error). */
int AE_find_datasettype(const char *name, tag_t *ds_type);
/* The default tool of a dataset type. */
int AE_ask_datasettype_def_tool(tag_t ds_type, tag_t *tool);
/* The output formats of a tool: MEM texts in a MEM array, null for none. */
int AE_ask_tool_output_formats(tag_t tool, int *n, char ***formats);
/* The name templates and storage formats that the dataset type defines for
** the reference name, in definition order; n = 0 for a name the type does
** not define. MEM texts in MEM arrays. */
int AE_ask_datasettype_file_refs(tag_t ds_type, const char *ref_name, int *n, char ***templates, char ***formats);

/* A new, unsaved dataset of the type with name, description, dataset id and
** revision; AOM_save stores it as the first version of a new series. */
int AE_create_dataset_with_id(tag_t ds_type, const char *name, const char *desc, const char *id, const char *rev,
                              tag_t *dataset);
/* Set the tool and the format of a new or locked dataset. */
int AE_set_dataset_tool(tag_t dataset, tag_t tool);
int AE_set_dataset_format(tag_t dataset, const char *format);
/* Saves a new or locked dataset in place (no new version) and commits. */
int AE_save_myself(tag_t dataset);

/* The dataset id and revision: MEM texts ("" when unset). */
int AE_ask_dataset_id_rev(tag_t dataset, char **id, char **rev);
/* Sets the dataset id and revision of a new or locked dataset (at most 128
** characters each); stored by its save. */
int AE_set_dataset_id_rev(tag_t dataset, const char *id, const char *rev);

/* Every stored dataset belongs to a version series (its anchor) from its
** first save on. The series of the dataset (current or older version);
** AE_no_version_series for a dataset not stored yet. */
int AE_ask_dataset_anchor(tag_t dataset, tag_t *anchor);
/* The dataset's place in the series: 0 for the current version, k for the
** k-th older one (newest first); VM_invalid_argument when the series does
** not hold the dataset. */
int AE_ask_anchor_rev_index(tag_t anchor, tag_t dataset, int *index);
/* The number of the series' newest version: 1 after the first save, one
** more for each new version. */
int AE_ask_anchor_highest_revision(tag_t anchor, int *highest);

/* The number of versions the dataset's series keeps (1 for a dataset never
** saved as a new version). */
int AE_ask_dataset_num_revs(tag_t dataset, int *n);
/* The version at the index of the dataset's series: 0 the current one,
** then the older ones from the newest down; VM_index_out_of_range past the
** oldest. Any version of the series answers for the whole series. */
int AE_ask_dataset_at(tag_t dataset, int index, tag_t *version);
/* Deletes every version but the current one (WRITE access to the dataset;
** refused for another site's), with the stored files that only the deleted
** versions referred to. */
int AE_purge_dataset_revs(tag_t dataset);

/* Named references. */
int AE_ask_dataset_ref_count(tag_t dataset, int *n);
/* The reference at the index (from 0, in stored order). */
int AE_find_dataset_named_ref(tag_t dataset, int index, char ref_name[AE_reference_size_c + 1], int *ref_type,
                              tag_t *ref_object);
/* Adds a reference to a new or locked dataset; stored by its save. */
int AE_add_dataset_named_ref(tag_t dataset, const char *ref_name, int ref_type, tag_t ref_object);
/* The first reference of that name (exact) in stored order: its type and
** object; none: 0, type 0 and NULLTAG. */
int AE_ask_dataset_named_ref(tag_t dataset, const char *ref_name, int *ref_type, tag_t *ref_object);
/* Removes the first reference of that name to that object from a new or
** locked dataset; AE_named_ref_not_found when it has none. */
int AE_remove_dataset_named_ref_by_tag(tag_t dataset, const char *ref_name, tag_t ref_object);

#endif
