/*
** The persistent-object class records: a class record's reset and
** release, its attribute lists from the header's columns and the option
** lists, the values and supplied defaults of its attributes, and the six
** stores of lists by class (relations/upload_pom_class.cpp).
**
** Users: the pom engine (pom/) for the classes of a line, and the relation
** paste (relations/upload_relations_links.cpp) for the relation class it
** creates relations of. The records stand here, beside the paste, because
** the pom engine and the paste call each other (the pom engine pastes the
** objects it makes; the paste makes relation objects through the class
** records): that circle stays inside relations/, and pom/ only uses it.
**
** State written here (process-wide, for the whole run): the six stores
** (emptied by init_pom in upload_pom_objects.cpp, then only grown;
** gnsPomDefAttrTexts filled by POM DEFAULT ATTRS FOR CLASS lines, the
** others by the first record of each class). A class record
** (QOR_UPL_POM_class_data_t) belongs to whoever holds it.
*/
#ifndef UPLOAD_POM_CLASS_H
#define UPLOAD_POM_CLASS_H

#include "qor_lib_lists.h"
#include "qor_lib_pom_functions.h"
#include "qor_lib_pom_searches.h"
#include "qor_upl_field_props.h"
#include "qor_upl_sys_data.h"

/* Named lists by class: key and standard fields, their attribute records,
** the default attribute records, and (by upper-case class) the attr=value
** texts of POM DEFAULT ATTRS FOR CLASS. */
extern QOR_LST_named_store_t gnsPomKeyFields;
extern QOR_LST_named_store_t gnsPomStdFields;
extern QOR_LST_named_store_t gnsPomKeyFieldAttrs;
extern QOR_LST_named_store_t gnsPomStdFieldAttrs;
extern QOR_LST_named_store_t gnsPomDefFieldAttrs;
extern QOR_LST_named_store_t gnsPomDefAttrTexts;

struct QOR_UPL_OBJ_gen_obj_data_s;

/* One field of a class's lists: a copy of the header's colon column, with
** the value slot that the key search reads and whether it is a system
** column (0 an attribute or property column, 2 a system column such as
** Owner, applied by the system-data step). */
typedef struct QOR_UPL_POM_field_s {
  char prop_name[QOR_UPL_COLON_TEXT_SIZE];     /* as the header wrote it */
  char obj_type_code[QOR_UPL_COLON_TEXT_SIZE]; /* the class */
  int pos;
  char *pszEnqValue; /* the key search's value slot: the column's cell */
  int iSystemField;
} QOR_UPL_POM_field_t;

/* One class being worked on: its object, its field lists (shared with the
** stores above) and its search. */
typedef struct QOR_UPL_POM_class_data_s {
  const char *pszClassName; /* referred to, not owned */
  int iNewObject;           /* -1 after reset, 0 found or supplied, 1 being created */
  int iObjectLevel;         /* output indent and nesting level */
  int iSetSysDetails;       /* 0 none, 1 system columns or defaults, 2 a system colon field */
  int iSetProperties;       /* 1 when a field of the class carries .PROP */
  logical lIsWsom;
  QOR_POM_object_data_t pomPomObjectData;
  QOR_LST_ptr_list_t lstKeyFields;     /* QOR_UPL_POM_field_t */
  QOR_LST_ptr_list_t lstKeyFieldAttrs; /* QOR_POM_attr_data_t, parallel */
  QOR_LST_ptr_list_t lstStdFields;
  QOR_LST_ptr_list_t lstStdFieldAttrs;
  QOR_LST_ptr_list_t lstDefFieldAttrs; /* default attributes, each with pszDefValue */
  QOR_PSRCH_enq_data_t edEnqData;
  QOR_UPL_sys_data_t sysDetails;
  tag_t tParent;
  struct QOR_UPL_OBJ_gen_obj_data_s *pgenParentObjects;
  int iChildCount;
  tag_t *ptChildren;
} QOR_UPL_POM_class_data_t;

/* Resets the record for a line: no class, no parent or children, the
** header's system columns; its object data, search and lists stay. */
void QOR_UPL_POM_init_pom_class_data(QOR_UPL_POM_class_data_t *ppomClassData);
/* Frees the objects the record's search found (the count stays). */
void QOR_UPL_POM_free_pom_class_data(QOR_UPL_POM_class_data_t *ppomClassData);
/* The record's default attribute list from the POM DEFAULT ATTRS FOR CLASS
** texts of its class (any letter case); empty when there are none. An
** attribute the class lacks stops the run. 0. */
int QOR_UPL_POM_get_supplied_class_attr_defaults(QOR_UPL_POM_class_data_t *ppomClassData);
/* Appends one attribute record per attr=value text to the list (up to the
** first text without a name) and stores the list for the record's class.
** The status of the last attribute lookup; a failed one stops the run. */
int QOR_UPL_POM_build_attr_list_from_string_list(QOR_UPL_POM_class_data_t *ppomClassData,
                                                 QOR_LST_ptr_list_t *pplAttrList, int iCount,
                                                 char **ppszTexts);

/* The record's five lists for its class: the stored ones when the class
** was met before, else built from the header's colon columns of the class
** (the class is the first colon column's when the record names none). A
** header without colon columns, or a column naming an attribute the class
** lacks, stops the run. 0. */
int QOR_UPL_POM_get_class_field_lists(QOR_UPL_POM_class_data_t *ppomClassData);
/* Appends one field (a copy of the header's colon column) and its
** attribute record: a .PROP column is looked up later as a property, a
** system keyword column goes to the record's system data, Name and Desc
** read object_name and object_desc, any other column is the class's
** attribute of that name. An unknown attribute stops the run. 0. */
int QOR_UPL_POM_add_field_list(QOR_UPL_POM_class_data_t *ppomClassData,
                               QOR_LST_ptr_list_t *pplFieldList, QOR_LST_ptr_list_t *pplAttrList,
                               QOR_UPL_colon_field_t *pcfField);
/* Sets every default attribute of the record's class on its object; each
** refused value is an error of the line. The number of refused values. */
int QOR_UPL_POM_set_supplied_class_attr_defaults(QOR_UPL_POM_class_data_t *ppomClassData);
/* Whether the attribute can take the value text: 0, or
** QOR_UPL_POM_NOT_A_NUMBER for a text that is no number given for a
** number attribute. Asks the store nothing. */
int QOR_UPL_POM_check_attr_value(const QOR_POM_attr_data_t *padAttr, const char *pszValue);
/* Converts and sets one value text on the record's object: 0, the
** platform's status, or QOR_UPL_POM_NOT_A_NUMBER for a text that is no
** number given for a number attribute (nothing set). */
int QOR_UPL_POM_set_attr_value(QOR_UPL_POM_class_data_t *ppomClassData,
                               QOR_POM_attr_data_t *padAttr, char *pszValue);
/* Lists a field list and its attribute list in the trace. */
void QOR_UPL_POM_debug_class_field_list(const char *pszLabel, QOR_LST_ptr_list_t *pplFieldList,
                                        QOR_LST_ptr_list_t *pplAttrList);

/* The program's code for a number attribute given a text that is no
** number. */
#define QOR_UPL_POM_NOT_A_NUMBER 913001

#endif
