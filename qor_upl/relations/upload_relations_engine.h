/*
** The engine of relations: what other modes and run control use. No
** driver header is included here.
**
** The low part of relations, below the datasets, forms, manufacturing,
** BOM and pom code that use it: the relation settings, the header's
** relation columns, the relation type of a name, the one-link primitives
** every mode that links two objects goes through, and the general object
** finder's record with its walk, item lookups, workspace search and PUID
** lookups. The finder's search driver, the parent and child searches and
** the paste and cut over found objects stand above those users, in
** finder/upload_finder_engine.h.
**
** The settings exist in every run, whatever the mode: run control runs
** init_relations at start-up, offers every option line and header column
** that nothing before this module takes to read_cfg_rel and
** process_fld_rel, and the datasets, forms, pom, BOM and manufacturing code
** read them. check_args_rel runs in the RELATIONS mode only, at the header.
**
** set_defaults_rel runs in every mode at the header: it resolves the four
** relation names (an unknown one stops the run) and zeroes the relations
** counters. check_fields_rel runs in the RELATIONS mode only.
**
** State written here (process-wide, for the whole run): the settings below
** (option lines, arguments, and the module-wide start values that
** QOR_UPL_modules_init sets; the four relation types by set_defaults_rel),
** rel_pos (header columns; the two kinds by
** QOR_UPL_REL_set_attachment_types), the one-name memory of get_rel_type,
** the relations summary counters (raised by the primitives), and the
** relation class kept by QOR_UPL_REL_create_grm_with_pom. The general
** object finder's records belong to their users and change only through
** the finder's calls. Its files in relations/: upload_relations_engine.cpp
** (the settings, rel_pos and the relation type of a name; the callbacks
** that write them are in upload_relations.cpp), upload_relations_links.cpp
** (the link primitives), upload_relations_finder.cpp (the finder's record,
** walk, item lookups, workspace search and PUID lookups) and
** upload_pom_class.cpp (the persistent-object class records,
** relations/upload_pom_class.h).
**
** The relation paste and the pom engine call each other, as the design
** has it: the pom engine (pom/) pastes the objects it makes under their
** parents through the paste of finder/, which reaches the link primitives
** here, and the paste of a relation of a class
** (QOR_UPL_REL_create_grm_with_pom) makes the relation through the
** persistent-object class records. Those records are kept here, beside
** the paste, so that the circle stays inside relations/ and the pom engine
** is a plain user of it.
*/
#ifndef UPLOAD_RELATIONS_ENGINE_H
#define UPLOAD_RELATIONS_ENGINE_H

#include "items/upload_items_engine.h"
#include "qor_upl_object_helpers.h"
#include "velmora/types.h"

/* Most characters of a relation name: a longer one is refused. */
#define QOR_UPL_REL_NAME_MAX 128
/* Bytes of the result text buffer of the link primitives: the longest
** text, "RELATION CREATION FAILED!", and its end. */
#define QOR_UPL_REL_STATUS_TEXT_SIZE 26

/* The kind of a line's parent or child, or of a found object. */
typedef int QOR_UPL_REL_object_type_t;
#define QOR_UPL_REL_NONE 0
#define QOR_UPL_REL_ITEM 1
#define QOR_UPL_REL_REV 2
#define QOR_UPL_REL_DATASET 3
#define QOR_UPL_REL_FORM 4
#define QOR_UPL_REL_FOLDER 5
#define QOR_UPL_REL_OTHER 6

/* The relation columns of the header (0: no such column) and the kinds of
** the line's child and parent. */
typedef struct QOR_UPL_rel_pos_s {
  int ChildDatasetName; /* the DsetName column, copied from file_pos */
  int ChildFormName;    /* the FormName column, copied from form_pos */
  int RelationName;
  int NewRelation;
  QOR_UPL_REL_object_type_t otChildType;
  QOR_UPL_REL_object_type_t otParentType;
  int ChildType; /* ChildType or RelChildType */
  int ChildName; /* ChildName or RelChildName */
  int ChildRelation;
  int ParentType;
  int ParentName;
  int ParentRelation;
  int ChildOwner;
  int ChildGroup;
  int ChildPUID;
  int ChildClass;
  int ParentOwner;
  int ParentGroup;
  int ParentPUID;
  int ParentClass;
} QOR_UPL_rel_pos_t;

extern QOR_UPL_rel_pos_t rel_pos;

/* ---- settings ---- */
extern char *gpszRelName;       /* RELATION NAME, -rel= */
extern char *gpszNewRelName;    /* NEW RELATION NAME */
extern int giNewRelation;       /* 1: move relations (NEW RELATION NAME or a NewRelation column) */
extern char *gpszRelParentType; /* RELATION PARENT TYPE, -pt=: "ITEM" or "REV" */
extern char *gpszRelChildType;  /* RELATION CHILD TYPE, -ct=: "REV" */
extern int giCutRelations;      /* CUT RELATIONS */
extern int giPasteRelations;    /* PASTE RELATIONS */
extern char *gpszRelParentWsomType;    /* RELATION PARENT WSOM TYPE */
extern char *gpszRelChildWsomType;     /* RELATION CHILD WSOM TYPE */
extern char *gpszParentRelationName;   /* RELATION PARENT RELATION */
extern char *gpszChildRelationName;    /* RELATION CHILD RELATION */
extern char *gpszRelMultiParentOption; /* RELATION MULTI PARENT OPTION as written */
extern int giRelMultiParentOption;     /* 0 NONE, 1 FIRST, 2 ALL */
extern char *gpszRelMultiChildOption;  /* RELATION MULTI CHILD OPTION as written */
extern int giRelMultiChildOption;      /* 0 NONE, 1 FIRST, 2 ALL */
extern int giRelOrvenOverride;         /* RELATION ORVEN OVERRIDE */
/* The relation types of the four names, resolved at the header. */
extern tag_t gtRelType, gtNewRelType, gtParentRelType, gtChildRelType;

/* ---- the relation type of a name ---- */

/* The relation type of the name (null or empty: the line's RelationName
** cell, else RELATION NAME, else "ZANO_specification"). The last name and
** its type are remembered: the same name again makes no lookup. 0 when a
** type was found, -1 when the name gives none (an error of the line each
** time), else the failing lookup's status when it still gave a type. A
** name longer than QOR_UPL_REL_NAME_MAX characters gives -1 and an error,
** and is not looked up. */
int get_rel_type(const char *pszRelName, tag_t *ptRelType);
/* The number of a multi option's text: exactly "NONE" 0, "FIRST" 1, "ALL"
** 2; any other text leaves *piNumber as it is. */
void QOR_UPL_multi_option_number(const char *pszText, int *piNumber);

/* ---- one link between a parent and a child ----
** The four link primitives append a status word to the current row (after
** ", "), count the outcome in the relations summary and record every
** failure as an error of the line. pszStatus (at least
** QOR_UPL_REL_STATUS_TEXT_SIZE bytes; gszMsg will do) gets a result text
** when the link changed or the change failed, and is left alone when the
** link was there already, or not there to cut. With UPDATE REMOTE OBJECTS
** on, another site's parent is made local while the link changes and gets
** its site back afterwards; a parent that cannot be made local is not
** changed (a failure). */

/* Relates the child to the parent by the relation type unless such a
** relation exists ("RELATION PASTED" / "RELATION EXISTS" / "ATTACH
** Failed"); then sets the header's colon fields on the relation. With
** RELATION ORVEN OVERRIDE the relation is made through the persistent
** object layer, after a check of write access to the parent. 0, or -1 when
** the relation could not be made (nor looked for). */
int QOR_UPL_REL_paste_grm_object(tag_t tParent, tag_t tChild, tag_t tRelType, char *pszStatus);
/* The same paste of a pair whose relation of the type the caller looked up
** already on this line (tFound; NULLTAG: none links them): the relation is
** not looked up again. */
int QOR_UPL_REL_paste_grm_found(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t tFound,
                                char *pszStatus);
/* Makes the relation as an instance of the run's relation class (ON_CLASS
** of the RelationName column, else a class named like the first relation
** type, else the standard relation class) with the class's POM DEFAULT
** ATTRS FOR CLASS values; no row, no count. 0 or the failing status. */
int QOR_UPL_REL_create_grm_with_pom(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t *ptRelation);
/* The class of the relations the paste makes of the type, into pszClass
** (iSize bytes): with RELATION ORVEN OVERRIDE the class
** QOR_UPL_REL_create_grm_with_pom makes them in, else the type's class
** when it is the standard relation class or below it; otherwise (and for
** NULLTAG) the standard relation class. */
void QOR_UPL_REL_class_of_relation_type(tag_t tRelType, char *pszClass, size_t iSize);
/* Appends the child to the folder's contents under the folder's lock
** ("PASTED TO FOLDER" / "ALREADY IN FOLDER" / "FOLDER PASTE FAILED"). 0,
** or -1 on failure. */
int QOR_UPL_REL_paste_folder_object(tag_t tParent, tag_t tChild, char *pszStatus);
/* Deletes the relation of the type between the two ("RELATION CUT" /
** "RELATION DOES NOT EXIST" / "RELATION CUT Failed"): tListed, the one a
** listing of the parent's relations gave, else the one looked up. 0 when
** cut, 1 when there was no such relation, -1 on failure. */
int QOR_UPL_REL_cut_grm_object(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t tListed,
                               char *pszStatus);
/* Takes the child out of the folder under the folder's lock ("CUT FROM
** FOLDER" / "NOT IN FOLDER" / "CUT FROM FOLDER Failed"). 0 when cut, 1
** when the child was not in the folder, -1 on failure. */
int QOR_UPL_REL_cut_folder_object(tag_t tParent, tag_t tChild, char *pszStatus);
/* Sets the header's colon fields that belong to the relation (their code is
** the relation type's name, or the relation's class or one above it) on
** the relation: tRelation, else the one of the type (tRelType, else the
** type named pszRelation) between primary and secondary. Nothing to do
** without such colon fields: 0, and no status word. Else "RELATION
** UPDATED" and 0, or "RELATION UPDATE FAILED" and 1 (no relation) or the
** property update's result. */
int QOR_REL_set_relation_attrs(tag_t tRelation, tag_t tPrimaryObject, tag_t tSecondaryObject,
                               tag_t tRelType, const char *pszRelation);
/* The relation that column iField of the line names into pszRelName (129
** bytes) and *ptRelType; the defaults when the column is absent or its
** cell empty (a null name gives ""). -1 with "RELATION TYPE NOT FOUND"
** when the cell names no relation type (the cell's text stays in
** pszRelName, cut to the buffer); 0 otherwise. */
int QOR_UPL_REL_get_field_relation(int iField, const char *pszDefaultName, tag_t tDefaultType,
                                   char *pszRelName, tag_t *ptRelType);

/* ---- finding and attaching one related object ---- */

/* The first of the parent's objects over the relation (the type, else the
** name, else the line's relation) that matches the filters (null, empty or
** "*" matches all); "[%d] DUPLICATES FOUND" (the further matches) in the
** notes when several match. 0, or the status of a listing that failed,
** with *ptObject NULLTAG: a failed listing is never "none". */
int qor_upl_find_relation(tag_t tParent, const char *pszRelType, tag_t tRelType,
                          const char *pszObjectType, const char *pszObjectName,
                          const char *pszItemID, const char *pszRevID, tag_t *ptObject);
/* Relates the child to the parent under the line's relation (RelationName
** cell, else RELATION NAME): the child's type and name and the relation in
** the row, a cut when CUT RELATIONS or a differing NEW RELATION NAME asks
** for one, a paste when PASTE RELATIONS is on (under the new relation
** after a cut, in a second row). A move whose new relation is not known
** puts the child back under the relation just cut ("INVALID RELATION");
** a cut without a new relation pastes nothing. -1 when a relation name of
** the line is no relation type (nothing cut or pasted) or when the cut or
** the paste failed (recorded in the row and the line's errors); 0
** otherwise, so that a caller never takes a failed attach as made. pszText (at
** least QOR_UPL_REL_STATUS_TEXT_SIZE bytes) gets the result text of a
** change. */
int rel_attach_objects(tag_t tParent, tag_t tChild, char *pszText);

/* Relates a child the line has just made to the parent. It holds no
** relation yet, so nothing is cut: a move the line asks for (a NewRelation
** cell, or NEW RELATION NAME) makes it a child under the new relation at
** once, any other line under the line's relation, in one row. Results as
** rel_attach_objects. */
int rel_attach_new_object(tag_t tParent, tag_t tChild, char *pszText);

/* The relation a child the line makes ends under when the line moves
** relations: the NewRelation cell, else NEW RELATION NAME, its name in
** pszRelName (QOR_UPL_REL_NAME_MAX + 1 bytes) and its type in *ptRelType;
** NULLTAG and "" when the line moves nothing or names no relation. -1
** (counted, "NEW RELATION NOT FOUND" in the row, the error recorded) when
** the cell names no relation type: the caller then makes nothing. */
int QOR_UPL_REL_line_move_relation(char *pszRelName, tag_t *ptRelType);

/* ---- the general object finder ----
** One record holds a search's columns and texts, the owning object and
** relation it searches below, the objects found and the current one. Its
** user keeps it (for a line or for the run), sets it up with
** QOR_UPL_OBJ_init_structure, presets it, runs one search, walks the found
** objects, and frees ptObjects (MEM_free) before the record is searched
** again: every search that makes a list overwrites the pointer. */

/* Texts of the record: types, names and ids hold 128 characters, owner and
** group names 32, the status text 239. */
#define QOR_UPL_OBJ_TEXT_SIZE 129
#define QOR_UPL_OBJ_USER_SIZE 33
#define QOR_UPL_OBJ_STATUS_SIZE 240

typedef struct QOR_UPL_OBJ_gen_obj_data_s {
  int iItemIDField; /* a non-empty cell there starts the item search */
  int iRevIDField;  /* traced; the item search takes its columns from ifdItemFieldsData */
  int iTypeField;
  int iNameField;
  int iCCNameField; /* counted only from position 2 */
  int iSCNameField; /* counted only from position 2 */
  int iOwnerField;
  int iGroupField;
  char szType[QOR_UPL_OBJ_TEXT_SIZE]; /* the type searched: the caller's default or the cell */
  char szName[QOR_UPL_OBJ_TEXT_SIZE];
  char szItemID[QOR_UPL_OBJ_TEXT_SIZE]; /* of the current object */
  char szRevID[QOR_UPL_OBJ_TEXT_SIZE];
  int iObjectIndex; /* the current object's index in ptObjects */
  int iObjectCount; /* -1: no list made yet */
  tag_t *ptObjects; /* MEM array; the record's user frees it */
  /* with bListLinks set by its user, a listing below the owning object
  ** over a relation type keeps each object's relation beside it (ptLinks,
  ** MEM, freed with ptObjects by QOR_UPL_REL_empty_found_list); null
  ** whenever another search made the list */
  bool bListLinks;
  tag_t *ptLinks;
  char szOwningRelationType[QOR_UPL_OBJ_TEXT_SIZE];
  tag_t tOwningRelationType;
  tag_t tOwningObject; /* NULLTAG: a workspace search */
  QOR_UPL_item_data_t idItem;
  QOR_UPL_REL_object_type_t otParentType; /* of tOwningObject; a folder lists its contents */
  QOR_UPL_object_data_t odData;           /* the current object's details */
  tag_t tObject;                          /* the current object; NULLTAG none */
  char szObjectType[QOR_UPL_OBJ_TEXT_SIZE];
  char szObjectName[QOR_UPL_OBJ_TEXT_SIZE];
  QOR_UPL_REL_object_type_t otRequiredType; /* the kind the relation options ask for */
  QOR_UPL_REL_object_type_t otObjectType;   /* the current object's kind */
  char szStatus[QOR_UPL_OBJ_STATUS_SIZE];
  int iBuildLine; /* 1: the finder reports into the current output row */
  char szOwner[QOR_UPL_OBJ_USER_SIZE];
  char szGroup[QOR_UPL_OBJ_USER_SIZE];
  QOR_UPL_item_fields_data_t ifdItemFieldsData; /* its item pointer is idItem */
  /* the item or revision that the record's item searches made (CREATE
  ** ITEMS) since its user last forgot them: the user's line takes them
  ** away again when it fails */
  QOR_UPL_items_made_t madeItem;
} QOR_UPL_OBJ_gen_obj_data_t;

/* Resets the record: no columns, texts or objects, count -1, output on,
** the item-fields record reset for the header's item columns. */
void QOR_UPL_OBJ_init_structure(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData);
/* The current object's kind: item, revision, dataset, form, folder (the
** first that its class is or descends from), else other (NULLTAG too). */
void QOR_UPL_REL_set_object_type_enum(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData);
/* Make the first, the next or the index-th found object current; past the
** last one none is (the texts keep the last object's). 0. */
int QOR_UPL_OBJ_get_first_object(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData);
int QOR_UPL_OBJ_get_next_object(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData);
int QOR_UPL_OBJ_get_object_by_index(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData, int iIndex);
/* The existing item and revision of the line's ItemID and RevID cells into
** the item record (nothing done for no ItemID cell); the status text
** (240 bytes) and, with iBuildLine, the row tell what was found. 0. */
int QOR_UPL_OBJ_find_item_rev(QOR_UPL_item_data_t *pidItem, int iItemIDField, int iRevIDField,
                              char *pszStatus, int iBuildLine);
/* The same with the item-fields record's columns, .KEY columns and the
** same-item shortcut; its labels name the status words. 0. */
int QOR_UPL_OBJ_find_item_rev_inc_keys(QOR_UPL_item_fields_data_t *pifdItemFieldsData);
/* The workspace objects of the type, name, owner and group (empty: any);
** several versions of one dataset count once, as its current version. An
** owner or group that names nobody, or a failed search, is an error of the
** line and a non-zero status with nothing found. */
int QOR_UPL_OBJ_find_wsom_objects(const char *pszObjectType, const char *pszObjectName,
                                  const char *pszObjectOwner, const char *pszObjectGroup,
                                  int *piCount, tag_t **pptObjects);
/* The object of the line's ParentPUID (ChildPUID) cell, of the class its
** ParentClass (ChildClass) cell names ("X..." X or below, "X" exactly X),
** becomes the only found object: 0. -1 with an error of the line, and the
** record as it was, when there is none or its class does not match. */
int QOR_UPL_OBJ_find_primary_object_by_puid(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData);
int QOR_UPL_OBJ_find_secondary_object_by_puid(QOR_UPL_OBJ_gen_obj_data_t *pgenObjData);

#endif
