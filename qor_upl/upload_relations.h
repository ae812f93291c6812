/*
** Relations module: the relation settings, the header's relation columns,
** the relation type of a name, and the kinds of a line's parent and child.
**
** The settings exist in every run, whatever the mode: run control runs
** init_relations at start-up, offers every option line and header column
** that nothing before this module takes to read_cfg_rel and
** process_fld_rel, and the datasets, forms, pom, BOM and manufacturing code
** read them. check_args_rel runs in the RELATIONS mode only, at the header.
**
** State written here (process-wide, for the whole run): the settings below
** (option lines, arguments, and the module-wide start values that
** QOR_UPL_modules_init sets), rel_pos (header columns; the two kinds by
** QOR_UPL_REL_set_attachment_types), and the one-name memory of
** get_rel_type.
*/
#ifndef UPLOAD_RELATIONS_H
#define UPLOAD_RELATIONS_H

#include "velmora/types.h"

/* Most characters of a relation name: a longer one is refused. */
#define QOR_UPL_REL_NAME_MAX 128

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

/* ---- module callbacks ---- */
int init_relations(void);
int check_args_rel(void);
int rel_read_preferences(void);
int record_settings_rel(void);
int read_cfg_rel(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_rel(const char *pszFieldName, int iPosition, int *piClaimed);
int print_summary_rel(void);
void usage_rel(void);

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
/* The kinds of the line's child and parent from the header's columns and
** the settings; the dataset and form name columns of rel_pos with them. */
void QOR_UPL_REL_set_attachment_types(void);

/* ---- finding and attaching one related object ---- */

/* The first of the parent's objects over the relation (the type, else the
** name, else the line's relation) that matches the filters (null, empty or
** "*" matches all); "[%d] DUPLICATES FOUND" (the further matches) in the
** notes when several match. 0, or the status of a listing that failed,
** with *ptObject NULLTAG: a failed listing is never "none". */
int qor_upl_find_relation(tag_t tParent, const char *pszRelType, tag_t tRelType,
                          const char *pszObjectType, const char *pszObjectName,
                          const char *pszItemID, const char *pszRevID, tag_t *ptObject);
/* Relates the child to the parent by a relation of the type, unless one of
** that type links them already ("RELATION EXISTS", pszText untouched):
** "RELATION PASTED" in the row and in pszText (at least 26 bytes), 0; a
** failed creation is an error of the line, "ATTACH Failed", -1. */
int QOR_UPL_REL_paste_grm_object(tag_t tParent, tag_t tChild, tag_t tRelType, char *pszText);
/* Relates the child to the parent under the line's relation (RelationName
** cell, else RELATION NAME): the child's type and name and the relation in
** the row, a cut when CUT RELATIONS or a differing NEW RELATION NAME asks
** for one, a paste when PASTE RELATIONS is on. -1 when a relation name of
** the line is no relation type (nothing cut or pasted); 0 otherwise, failed
** cuts and pastes recorded in the row and the line's errors. pszText (at
** least 26 bytes) gets the result text of a change. */
int rel_attach_objects(tag_t tParent, tag_t tChild, char *pszText);

#endif
