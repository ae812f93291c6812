/*
** Header field modifiers: dot modifiers, .FIND and colon fields.
**
** A header column can say more than which field it holds: a code before a
** colon names the kind of object the property belongs to (I:object_desc is
** the item's object_desc), and modifiers after dots say how a cell becomes
** a value (I:object_desc.UPPER.MAND). The header parser hands every dotted
** column to QOR_UPL_process_dot_field_header and every general colon column
** ("code:prop" that neither the header parser nor a module claims) to
** QOR_UPL_process_colon_field_header. Both leave a field-properties record
** in gapfpFieldProps at the column's position; the property writers read it
** for every data line.
**
** Every record here is made while the header is read and lives until the
** process ends; texts and arrays are blocks of the platform allocator.
*/
#ifndef QOR_UPL_FIELD_PROPS_H
#define QOR_UPL_FIELD_PROPS_H

#include "qor_lib_lists.h"
#include "velmora/types.h"

/* The parsed value of a .FIND modifier: the class to search and the
** attributes whose values a cell gives, in the order the cell gives them.
** The three arrays have iAttrCount entries each; an attribute that the
** class does not have keeps NULLTAG and type 0. */
typedef struct QOR_UPL_find_field_data_s {
  char *pszClassName;
  tag_t tClassId;
  int iAttrCount;
  char **ppszAttrNames;
  tag_t *ptAttrFieldIDs;
  int *piAttrFieldTypes;
} QOR_UPL_find_field_data_t;

/* The modifiers of one dotted or general colon column. A flag is 1 when
** its modifier was written; iPropField starts at -1 (not written). */
typedef struct QOR_UPL_field_props_s {
  int iFileField;                              /* FILE: the cell names a value file */
  int iDateField;                              /* DATE: the cell is a date in DATE FORMAT */
  int iArrayField;                             /* ARRAY: several values in one cell */
  int iUpperField;                             /* UPPER */
  int iLowerField;                             /* LOWER */
  int iTagField;                               /* TAG: tag texts of existing objects */
  int iByValField;                             /* BY_VAL: display values of a list of values */
  int iParentField;                            /* PARENT: copied from the parent object */
  char *pszFieldText;                          /* the whole column text, modifiers included */
  int iFieldPos;                               /* the column's position */
  int iPomField;                               /* POM, ON_CLASS or SET COLON PROPS WITH POM */
  int iUserField;                              /* USER */
  int iGroupField;                             /* GROUP */
  int iGroupMemberField;                       /* GROUP_MEMBER */
  int iParticipantField;                       /* PARTICIPANT */
  int iClassField;                             /* CLASS (recorded only) */
  int iKeyField;                               /* KEY: written into create inputs only */
  int iReplaceField;                           /* REPLACE (recorded only) */
  int iAppendField;                            /* APPEND (recorded only) */
  int iPropField;                              /* PROP; -1 when not written */
  int iLangField;                              /* LANG */
  char *pszLangID;                             /* LANG=id as written; "" for LANG alone */
  int iIsMandatory;                            /* MAND or KEY */
  int iFindField;                              /* FIND */
  char *pszFindString;                         /* FIND=text as written; "" for FIND alone */
  QOR_UPL_find_field_data_t *pffFindFieldData; /* the parsed FIND value */
  int iChildField;                             /* CHILD: with KEY, a key of the BOM child */
  int iBomOccKeyField;                         /* BOM_OCC_KEY */
  int iBomOccNewField;                         /* BOM_OCC_NEW (recorded only) */
  char *pszAttrName;                           /* the property name: before the first ".",
                                                  after the first ":" */
  int iOnClassField;                           /* ON_CLASS */
  char *pszOnClassName;                        /* ON_CLASS=class as written */
  int iResourcePoolField;                      /* RESOURCE_POOL */
} QOR_UPL_field_props_t;

/* Size of the two texts of a colon record: at most 39 characters each. */
#define QOR_UPL_COLON_TEXT_SIZE 40

/* One general colon column "code:prop". */
typedef struct QOR_UPL_colon_field_s {
  char prop_name[QOR_UPL_COLON_TEXT_SIZE];     /* the text after the first ":" */
  char obj_type_code[QOR_UPL_COLON_TEXT_SIZE]; /* the text before it */
  int pos;                                     /* the column's position */
} QOR_UPL_colon_field_t;

/* The general colon columns in header order. The list's storage moves as
** it grows: keep positions, not pointers, until the header is read. */
extern QOR_LST_ptr_list_t gplColonFieldsList;
/* 1 once a header column carries KEY. */
extern char giKeyFieldsUsed;

/* The language a localized write of the column uses: its LANG=id, else
** DEFAULT LANGUAGE. Null when neither is given, with the error for the
** column (its record's position, else iColumn) in gszMsg. */
const char *QOR_UPL_field_language(const QOR_UPL_field_props_t *pfpFieldProps, int iColumn);

/* Makes the record of a dotted column, parses its name and modifiers and
** gives the number of failures (0 when every modifier was accepted). An
** invalid class after ON_CLASS ends the run. */
int QOR_UPL_process_dot_field_header(const char *pszFieldText, int iPosition);
/* Parses pszFindString of the record into a new .FIND record; 0, or
** non-zero when the text, its class or one of its attributes is unusable. */
int QOR_UPL_process_a_find_field(QOR_UPL_field_props_t *pfpFieldProps);
/* Appends the colon record of a general colon column "code:prop" (without
** modifiers) and decides its POM setting; 0, or 1 for a code or property
** that does not fit its record (nothing is appended then). A text without
** ":" does nothing. */
int QOR_UPL_process_colon_field_header(const char *pszFieldText, int iPosition);

/* The name of the first modifier the column's record carries (in the order
** of the modifier table) that is none of the iTaken flags of apiTaken:
** the modifiers that the column's readers take; null when it has none. */
const char *QOR_UPL_first_modifier_not_taken(const QOR_UPL_field_props_t *pfpFieldProps,
                                             const int QOR_UPL_field_props_t::*const *apiTaken,
                                             int iTaken);

#endif
