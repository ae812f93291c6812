/*
** The general object finder's search and the paste and cut over found
** objects: the high part of the relations engine, standing above the
** datasets, forms and manufacturing engines whose columns and context
** lookup it reads (file_pos, form_pos, mfg_pos, QOR_UPL_CC_find_cc_and_sc).
** No driver header is included here. The finder's record, its walk and
** lookups, the relation settings and the link primitives are below, in
** relations/upload_relations_engine.h, which this header includes.
**
** Users: the RELATIONS mode's driver (upload_relations.cpp), the datasets
** and forms drivers (the kinds of parent and child), the pom engine (the
** parent search and the paste of the objects it makes) and the BOM code
** (the child search).
**
** State written here (process-wide, for the whole run): the kinds of
** rel_pos (QOR_UPL_REL_set_attachment_types, the parent's alone by
** QOR_UPL_REL_set_parent_kind_of_option) and the records of the paste
** and of the cut (finder/upload_finder_paste.cpp; reset by init_relations
** through QOR_UPL_REL_reset_mode_state). Files: upload_finder_search.cpp
** (the kinds, the search driver and the parent and child searches),
** upload_finder_paste.cpp (the paste and cut over found objects).
*/
#ifndef UPLOAD_FINDER_ENGINE_H
#define UPLOAD_FINDER_ENGINE_H

#include "relations/upload_relations_engine.h"

/* The kinds of the line's child and parent from the header's columns and
** the settings; the dataset and form name columns of rel_pos with them. */
void QOR_UPL_REL_set_attachment_types(void);
/* The kind of the line's parent from RELATION PARENT TYPE alone (ITEM or
** REV; none for another text or none given), for a mode whose parent is
** else what its ids find: the parent search then takes the item of the
** line's id, or needs its revision. */
void QOR_UPL_REL_set_parent_kind_of_option(void);

/* ---- the general search ---- */

/* Finds the objects the record's columns name on this line: an item or
** revision, a context, the type and name among the owning object's related
** objects or folder contents, or a workspace search; the first found is
** current. -2 without any search column (record unchanged); -1 for a
** missing required revision or search name, or a cell too long for the
** record (an error of the line); a failed search's status; else 0. */
int QOR_UPL_OBJ_find_general_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData);
/* The search with the parent's (child's) columns and required kind, the
** relation options' default type and owning relation; UPDATE LATEST REV
** is back to its value when they return. The relation lookup's status
** when the relation names no type, else the search's result. */
int QOR_UPL_OBJ_find_primary_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData);
int QOR_UPL_OBJ_find_secondary_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData);

/* ---- paste and cut over found objects ----
** Every found parent (only the first with RELATION MULTI PARENT OPTION
** FIRST) writes its row; its children's rows follow one indent deeper. */

/* Gives every parent every child the line names, found once for the line,
** in order. 0, or -1 when the ChildPUID cell is empty or names nothing. */
int QOR_UPL_REL_paste_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenParentObjects);
/* Cuts from every parent the children related to it through the line's
** relation (or in it, for a folder), found anew per parent, and pastes
** them again under the new relation when one is asked for. 0, or -1 as
** the paste. */
int QOR_UPL_REL_cut_objects(QOR_UPL_OBJ_gen_obj_data_t *pgenParentObjects);
/* Pastes the children of the child record to the parent record's current
** object under the line's relation; rows only when the child record's
** iBuildLine is set; the indent is left alone. 0, the relation lookup's
** result when the relation is unknown (nothing pasted), or -1 when a child
** could not be linked. */
int QOR_UPL_REL_paste_children(QOR_UPL_OBJ_gen_obj_data_t *pgenParentObjects,
                               QOR_UPL_OBJ_gen_obj_data_t *pgenChildObjects);
/* For a mode that searches the line's parents alone: the parent search
** cells the search of this line did not use (an owner or group where the
** workspace was not searched, a relation where no objects related to the
** item of the line's id were listed, a name with no type to find it by, a
** revision or key with no item id) refuse the line, naming them, with the
** row written. 0, or -1 when refused. */
int QOR_UPL_REL_refuse_parent_search_cells_not_used(const QOR_UPL_OBJ_gen_obj_data_t *pgenParent);

#endif
