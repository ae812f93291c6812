/*
** The persistent-object layer: a thin layer over the toolkit's POM_ calls.
**
** A caller describes the object it works on in a QOR_POM_object_data_t (the
** object and the class it is handled as) and each attribute it touches in a
** QOR_POM_attr_data_t filled from the platform's description, then creates,
** reads, sets and saves through the operations below. The typed setters
** load the object for modify around the change when it is not loaded, and
** store or discard what they loaded. Relations can be made directly as
** instances of a relation class, and new workspace objects get the
** platform's start values.
**
** The operations answer the platform's status (the status of the last
** wrapped call is also in giLastRetCode); none records an error for the data
** line or stops the run. Arrays and texts handed out belong to the caller,
** who frees them with MEM_free.
*/
#ifndef QOR_LIB_POM_FUNCTIONS_H
#define QOR_LIB_POM_FUNCTIONS_H

#include "qor_lib_status.h"
#include "velmora/types.h"

/* One object and the class it is to be handled as. */
typedef struct QOR_POM_object_data_s {
  /* The caller's text (not copied), or the platform's name of the object's
  ** class, which the record's holder frees. */
  const char *pszClassName;
  tag_t tClass;
  tag_t tObject;
  logical lLoaded;     /* set and cleared with lLoadedHere */
  logical lLocked;     /* set and cleared with lLoadedHere */
  logical lLoadedHere; /* QOR_POM_check_if_loaded holds the object loaded for modify */
  logical lNewObject;  /* an instance made in this run and still in memory */
} QOR_POM_object_data_t;

/* One attribute of the record's class, as the platform describes it. */
typedef struct QOR_POM_attr_data_s {
  /* The caller's text (not copied), or a copy of the platform's name that
  ** the record's holder frees. */
  const char *pszAttrName;
  tag_t tAttrID;
  int iType; /* POM type code: 2002 date ... 2010 untyped reference */
  int iMaxLength;
  tag_t tRefdClass;
  int iLength; /* 1 single, negative a variable-length list, else fixed */
  int iDescriptor;
  char *pszDefValue; /* value text to set when the record is in a list */
} QOR_POM_attr_data_t;

/* Attribute records of one class with the value texts to set on them. */
typedef struct QOR_POM_attr_list_s {
  QOR_POM_attr_data_t *padAttrs;
  int iAttrCount;
  const char *pszDateFormat; /* null or empty: the platform's default */
} QOR_POM_attr_list_t;

/* The platform's default date format, read at the first date-text
** conversion of the run. */
extern char *pszDefaultDateFormat;

/* ---------- records and object operations ---------- */

/* Resets the record; the class is the given name (referred to), else the
** object's own class, else none. The status of the last platform call. */
int QOR_POM_init_object_data(QOR_POM_object_data_t *ppodData, const char *pszClassName, tag_t tObject);
void QOR_POM_init_attr_data(QOR_POM_attr_data_t *ppadAttrData);
/* Fills the attribute record from the platform's description of the
** attribute (by name, or by the id the record holds); -1 when the object
** record has no class name. */
int QOR_POM_get_attr_data(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, const char *pszAttrName);
/* An empty instance of the record's class into tObject; -1 without class. */
int QOR_POM_create_object(QOR_POM_object_data_t *ppodData);
/* True when the object's class is the named class or below it. */
logical QOR_POM_is_descended_from(tag_t tObject, const char *pszClassName);
/* Every value of a reference attribute, in a new array. */
int QOR_POM_ask_attr_tags(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int *piCount,
                          tag_t **pptTags);
/* Appends to a reference list of an object loaded for modify. */
int QOR_POM_append_attr_tags(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                             const tag_t *ptTags);
/* Stores the object; it stays loaded. */
int QOR_POM_save(QOR_POM_object_data_t *ppodData);
/* Reloads the object as the record's class, with or without a modify lock. */
int QOR_POM_refresh(QOR_POM_object_data_t *ppodData, logical lLock);
/* The object a PUID text names and the name of its class (the caller frees
** it); a text naming no object gives NULLTAG and leaves the name as it was. */
int QOR_POM_get_object_from_puid(const char *pszPUID, tag_t *ptObject, char **ppszClassName);
/* Before a change (lSave false): makes sure the object is loaded for modify
** as the record's class. After it: stores (lSave true) or discards what the
** first call loaded itself. */
int QOR_POM_check_if_loaded(QOR_POM_object_data_t *ppodData, logical lSave);
/* A trace listing of the record's class. */
void QOR_POM_debug_class_attrs(QOR_POM_object_data_t *ppodData);

/* ---------- defaults of new workspace objects ---------- */

/* Writes the platform's start values into a new workspace object; the
** number of sets that failed, 0 for an object that is no workspace object. */
int QOR_POM_set_known_default_attrs(QOR_POM_object_data_t *ppodData);
/* The six values of every workspace object, and the two of a form: each
** the number of its sets that failed. */
int QOR_POM_set_known_default_attrs_wso(QOR_POM_object_data_t *ppodData);
int QOR_POM_set_known_default_attrs_form(QOR_POM_object_data_t *ppodData);

/* ---------- typed setters ---------- */

/* Set iValCount values (at least 1) of an attribute described for the
** record's class: all of them on a variable-length attribute, else the
** first. The object is loaded for modify around the change when needed. */
int QOR_POM_set_attr_strings(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                             const char *const *ppszValues);
int QOR_POM_set_attr_dates(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                           const date_t *pdDates);
int QOR_POM_set_attr_ints(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                          const int *piInts);
int QOR_POM_set_attr_tags(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                          const tag_t *ptTags);
int QOR_POM_set_attr_logicals(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                              const logical *plValues);
int QOR_POM_set_attr_doubles(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                             const double *pdValues);
/* Converts date texts with the format (null or empty: the platform's
** default; an empty text is the null date) and sets them; the first text
** the platform cannot read ends it with nothing set. */
int QOR_POM_set_attr_dates_by_string(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                                     const char *const *ppszDates, const char *pszDateFormat);
/* Converts one value text by the attribute's type code and sets it. A
** logical text is upper-cased in place. A type code outside the table is
** refused (QOR_LIB_attr_type_unknown), and so is a reference text that names
** no object, leaving the attribute as it was. */
int QOR_POM_set_attr_value(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, char *pszValue,
                           const char *pszDateFormat);
/* Whether the object already holds what QOR_POM_set_attr_value would
** write for the value text: the text converted by the attribute's type in
** the same way ("1.0" is held by 1, a logical in any letter case, a date
** read in the format) and compared with the single value stored. A text
** that cannot be converted, a reference text that names no object, a
** value that is not set or cannot be read, and a list attribute hold
** nothing. Nothing is written, and no error stays on the platform's stack. */
logical QOR_POM_attr_holds_value(tag_t tObject, const QOR_POM_attr_data_t *ppadAttrData, const char *pszValue,
                                 const char *pszDateFormat);
/* Sets the value text of every entry of the list; stops at the first that
** fails and answers its status. */
int QOR_POM_set_class_attr_values(QOR_POM_object_data_t *ppodData, QOR_POM_attr_list_t *ppomAttrList);

/* ---------- relations through the persistent-object layer ---------- */

/* A relation made as an instance of the relation class, with its four
** relation attributes and, given a record of that class, the list's values;
** saved, or discarded when a step fails. */
int QOR_POM_create_grm_relation_with_class(tag_t tPrimary, tag_t tSecondary, const char *pszRelClassName,
                                           tag_t tRelType, QOR_POM_object_data_t *ppodData,
                                           QOR_POM_attr_list_t *ppomAttrList, tag_t *ptRelation);
/* The same on the standard relation class "ZanoRelation". */
int QOR_POM_create_grm_relation(tag_t tPrimary, tag_t tSecondary, tag_t tRelType, tag_t *ptRelation);

#endif
