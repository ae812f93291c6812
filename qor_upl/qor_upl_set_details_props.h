/*
** The general property setter and the general properties of an object.
**
** Every colon column of the header ("code:property", with its dot
** modifiers) reaches the platform through QOR_UPL_set_object_property:
** the cell of the current data line becomes a value as the column's
** modifiers say (read from a value file, split into a list, upper- or
** lower-cased, converted as a date, resolved into objects, copied from a
** parent object, handed to projects or workflow participants) and is
** written to one property of one object, or into a create input; or,
** without a write, compared with what the object already holds.
** QOR_UPL_process_general_properties applies all colon columns that belong
** to one object, by code, type or class, and can lock and save it around
** the writes.
**
** The setter keeps nothing between calls. It reads the field model
** (gaszFields, gfdFieldData, gaiPropLengths, which it fills once per
** column) and the run's options; the cell is changed in place by UPPER and
** LOWER. Failures are errors of the current data line, recorded before the
** setter returns. Locking and saving around a single setter call is the
** caller's business.
*/
#ifndef QOR_UPL_SET_DETAILS_PROPS_H
#define QOR_UPL_SET_DETAILS_PROPS_H

#include <string>
#include <vector>

#include "velmora/types.h"

/* The setter's result for a value it refused after recording why: a
** value longer than the property allows, a text that names no object, a
** .PARTICIPANT column that does not say what its texts name, a list with
** no values. Such a column is a failure of the line like a failed write. */
#define QOR_UPL_PROP_REFUSED 1

/* Writes the value of the column (header position) into the property of
** tObject, or into tCreateInput when one is given. tParent is the object a
** PARENT copy or "$PARENT" reads, and the BOM line for the codes "BL" and
** "BLCTXT". 0 when the column was written or has nothing to write (an
** empty cell, a KEY column of an existing object, a blank for a create
** input, a .FIND that found nothing); QOR_UPL_PROP_REFUSED or the failing
** status otherwise, the failure recorded for the line. */
int QOR_UPL_set_object_property_inc_create_input(tag_t tObject, tag_t tCreateInput, tag_t tParent,
                                                 const char *pszProp, const char *pszObjTypeCode,
                                                 int iColumn);
/* The same without a create input. */
int QOR_UPL_set_object_property(tag_t tObject, tag_t tParent, const char *pszProp,
                                const char *pszObjTypeCode, int iColumn);

/* Whether the object already holds what the column's cell would write into
** the property: the cell made a value as the setter makes it (value file,
** case, list, date, the objects its texts name, "NULL" as a blank) and
** compared with the stored value by the property's type. An empty cell, or
** a column that writes nothing to an existing object (KEY), holds. A value
** that cannot be made is not held (why is an error of the line, as for a
** write); nor is one that is not read back (participants, BOM lines, a
** parent copy without a parent). Nothing is written. */
bool QOR_UPL_property_holds_cell(tag_t tObject, tag_t tParent, const char *pszProp,
                                 const char *pszObjTypeCode, int iColumn);
/* The same for a KEY column, compared as any other column: whether an
** existing object, which no update gives a key, holds the one the line
** gives. */
bool QOR_UPL_key_property_holds_cell(tag_t tObject, const char *pszProp,
                                     const char *pszObjTypeCode, int iColumn);

/* The text the cell pszCell of the column gives a single string property
** (pszProp) of an object that a creation call makes with the text, where
** no setter call follows: the value made as the setter makes it for a
** write (a value file, UPPER or LOWER, a date; "NULL" as a blank; a KEY
** column too), the cell itself left as it is. 0 with the text; the
** setter's failure, recorded for the line, for a value that cannot be
** made or that is no single text (a list, a copy of a parent's value,
** participants). */
int QOR_UPL_creation_text_of_cell(int iColumn, const char *pszCell, const char *pszProp,
                                  std::string *psText);

/* The class an object of the caller's code is of, or is below: an item
** ("I") is an "Item", a revision ("R") an "ItemRevision", a dataset
** ("DSET") a "Dataset", a form ("FORM") a "Form", whatever class below it
** the store keeps it in; null for the other codes. */
const char *QOR_UPL_kind_class_of_code(const char *pszObjTypeCode);

/* Writes every colon column that belongs to the object: by the caller's
** code, by the object's type name, by its class name, by "(Class)" for
** the class and those below it, or by the class of the code's kind alone
** ("Item:" for an item under "I", "ItemRevision:", "Dataset:", "Form:")
** when the object's class is below it. With iLockAndSave the object is locked
** first (refused without write access) and saved and unlocked after. The
** number of failures (each failed column, save or unlock once), or the
** status of a failed lock; 0 when the header has no colon column. */
int QOR_UPL_process_general_properties(const char *pszObjTypeCode, tag_t tObject, tag_t tParent,
                                       int iLockAndSave);
/* The same for an object the caller takes as of the class pszKindClass,
** which its own class is or is below: a column named by that class alone
** ("MEProcess:") belongs to it too, as its own class's name would. */
int QOR_UPL_process_kind_properties(const char *pszObjTypeCode, const char *pszKindClass,
                                    tag_t tObject, tag_t tParent, int iLockAndSave);
/* How many colon columns of the header belong to the object by the same
** rules (NULLTAG: by the code alone); nothing is read from the line or
** written. */
int QOR_UPL_count_general_properties(const char *pszObjTypeCode, tag_t tObject);

/* The colon columns that belong to the object by the same rules, whatever
** their cells: their positions into paiPositions (at most iMax) and their
** number. */
int QOR_UPL_belonging_general_properties(const char *pszObjTypeCode, tag_t tObject,
                                         int *paiPositions, int iMax);
/* The colon columns that belong to the object by the same rules whose
** value, modifiers applied, the object does not hold
** (QOR_UPL_property_holds_cell): their positions into paiPositions (at
** most iMax) and their number. */
int QOR_UPL_differing_general_properties(const char *pszObjTypeCode, tag_t tObject,
                                         int *paiPositions, int iMax);
/* The same with the class of the caller's kind, as
** QOR_UPL_process_kind_properties takes it. */
int QOR_UPL_differing_kind_properties(const char *pszObjTypeCode, const char *pszKindClass,
                                      tag_t tObject, int *paiPositions, int iMax);

/* The same three on an object whose details a caller that asks several of
** them reads once (QOR_UPL_read_properties_object; nothing is read when the
** header has no colon column), as long as nothing it does in between
** changes them: the count, the differing columns, the writes. */
struct QOR_UPL_object_data_s;
void QOR_UPL_read_properties_object(tag_t tObject, struct QOR_UPL_object_data_s *podData);
int QOR_UPL_count_read_properties(const char *pszObjTypeCode,
                                  const struct QOR_UPL_object_data_s *podData);
int QOR_UPL_differing_read_properties(const char *pszObjTypeCode,
                                      const struct QOR_UPL_object_data_s *podData,
                                      int *paiPositions, int iMax);
int QOR_UPL_process_read_properties(const char *pszObjTypeCode,
                                    const struct QOR_UPL_object_data_s *podData, tag_t tParent,
                                    int iLockAndSave);

/* Notes that an object of the current data line took the colon column at
** the position (it belongs to the object); the general properties note
** every column they match, a mode notes those it writes itself. */
void QOR_UPL_note_colon_column_taken(int iPosition);
/* Whether a colon column's code names a class or a type the store knows,
** or in brackets a class it knows. The look-ups are quiet. */
bool QOR_UPL_code_names_class_or_type(const char *pszCode);
/* Whether a colon column's code may name an object of the kind of the
** caller's code ("I", "R", "DSET", "FORM") before the object is in hand:
** the code itself, the class of the kind or a class below it, a type of
** such objects, or in brackets a class the kind's class is or is below, or
** one below it. The look-ups are quiet. */
bool QOR_UPL_code_may_name_kind(const char *pszCode, const char *pszObjTypeCode);
/* The same for objects of the class pszKindClass or a class below it: the
** class itself or one below it, a type stored in such a class, or in
** brackets a class it is or is below, or one below it. */
bool QOR_UPL_code_may_name_class(const char *pszCode, const char *pszKindClass);
/* Whether a colon column's code names the objects of the type pszType
** (other than by a mode's own code): the type itself, the class it is
** stored in, or in brackets a class that class is or is below. A type the
** store does not know is taken as named. The look-ups are quiet. */
bool QOR_UPL_code_names_type(const char *pszCode, const char *pszType);
/* Stops the run at the header, naming the first colon column whose code
** names nothing: no kind of object of the general properties ("I", "R",
** "DSET" ...), none of the mode's own codes (papszOwnCodes, ended by null;
** may be null), no class or type, no known class in brackets. */
void QOR_UPL_stop_at_colon_codes_of_nothing(const char *pszMode, const char *const *papszOwnCodes);
/* The error "No object of the line is of their kind: the values of <the
** columns> are ignored!" and the note "VALUES IGNORED (NO OBJECT OF THEIR
** KIND)" in the current row. */
void QOR_UPL_refuse_values_of_no_object(std::vector<int> viPositions);
/* A line refused before anything of it is looked up: the current row, whose
** type and name the caller set, gets "NOTHING DONE", the error and the note,
** and is written (the error makes the line's repeat copy). */
void QOR_UPL_refuse_line_with(const char *pszError, const char *pszNote);
/* A line that gives values in columns of objects its mode does not make
** (the positions of viGiven, in header order) is refused: the current row,
** whose type and name the caller set, gets "NOTHING DONE" and the
** refusal, and is written. 1 then, else 0 (nothing written). */
int QOR_UPL_refuse_line_of_values_of_no_object(std::vector<int> viGiven);
/* The colon columns no object of the current data line took, in header
** order: a given cell of a column that is not of one of the mode's own
** codes (which it writes its own way), nor a key column unless
** bKeyColumnsToo (a mode whose search reads every key column, whatever its
** code, leaves them out; one that searches only by the columns of the
** object's class asks for them too). */
std::vector<int> QOR_UPL_colon_columns_not_taken(const char *const *papszOwnCodes,
                                                 bool bKeyColumnsToo = false);
/* The row in which a line is refused for colon values no object took, and
** how it names the line's object. */
typedef struct QOR_UPL_refusal_row_s {
  bool bWriteFirst;    /* what the line's steps left in the current row is written first */
  int iRow;            /* the row made current, at this indent too; -1: the current row */
  int iIndent;         /* -1: the row's indent stays */
  const char *pszType; /* null: the row's type stays */
  const char *pszName; /* null: the row's name stays */
  bool bWriteAfter;    /* the row of the refusal is written */
} QOR_UPL_refusal_row_t;
/* On a data line that has not failed yet, the colon values no object of
** the line took (as QOR_UPL_colon_columns_not_taken finds them) refuse the
** line: in the row the caller describes, named as
** QOR_UPL_refuse_values_of_no_object names them. 0, or -1 when refused. */
int QOR_UPL_refuse_line_values_of_no_object(const char *const *papszOwnCodes, bool bKeyColumnsToo,
                                            const QOR_UPL_refusal_row_t *prow);

/* Adds the object to the projects of the comma-separated IDs, or takes it
** out of all its projects for "NULL"; the number of errors recorded. */
int QOR_UPL_project_assign_obj_by_id(const char *pszProjectIDs, tag_t tObject);

/* The property names of a BOM line code ("BL", "BLCTXT") that name what to
** attach to the line: no attributes of it. */
extern const char *const gapszBomAttachColumns[3];
/* Writes one "BL:" or "BLCTXT:" column to the line as the attribute of
** that name: the tag when one is given, else the text. The attachment
** columns write nothing. 0 or the platform status. */
int QOR_UPL_bom_set_occ_gen_prop(const char *pszProp, const char *pszValue, tag_t tValue,
                                 tag_t tBomLineOcc);

#endif
