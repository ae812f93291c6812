/*
** Services over the field model: column lookups, previous values, the
** system keyword fields and the newline token.
**
** Columns are found by their heading as written (modifiers and code
** included), by colon code and property, or by filters on codes, property
** names and modifiers. Each column remembers the value it had on the data
** line that last stored it, so that a mode can tell whether the next line
** names the same object again. All name comparisons are exact: byte for
** byte, letter case included.
**
** The field model is one model in three files that use each other's
** records: the header's columns (qor_upl_header), their properties
** (qor_upl_field_props, which keeps the list of colon columns and sets up
** a column's properties through these services) and these services
** (which read that list).
*/
#ifndef QOR_UPL_FIELDS_H
#define QOR_UPL_FIELDS_H

#include <vector>

#include "qor_upl_field_props.h"
#include "qor_upl_sys_data.h"

/* 1 when the name is one of the system keyword fields (CreateDate,
** ModifyDate, Owner, Group, LastModBy, Name, Desc, Status); the record's
** member for it, when a record is given, becomes the position. Else 0. */
int QOR_UPL_is_system_keyword_field(const char *pszFieldName, int iPosition,
                                    QOR_UPL_sys_data_t *psdSysData);
/* Fills a new field-properties record: every flag 0 but iPropField (-1),
** every text and reference null, a copy of the column text and the
** position. */
void QOR_UPL_init_field_props(QOR_UPL_field_props_t *pfpFieldProps, const char *pszFieldText,
                              int iPosition);
/* Gives the colon column at the position a field-properties record when it
** has none, and marks it to be written through the persistent-object layer
** when SET COLON PROPS WITH POM is "ALL" or names the column ("code:prop")
** or its property. */
void QOR_UPL_check_if_pom_field(const char *pszFieldText, int iPosition);
/* 1 when a general colon column carries the code, else 0. */
int QOR_UPL_general_prop_code_exists(const char *pszCode);
/* The position of the column whose heading is exactly the name; 0 when
** none. */
int QOR_UPL_find_field(const char *pszFieldName);
/* The position of the general colon column "code:prop"; 0 when none. */
int QOR_UPL_find_general_property_field(const char *pszCode, const char *pszPropName);
/* Appends to the list the positions of the columns, not ignored, that pass
** every given filter (a "," list each, or null): the colon code, the
** property name, and the modifiers (all listed ones must be written). A
** count of -1 starts a new list. Gives the number found by this call, also
** added to the count. The list is a platform block the caller frees. */
int QOR_UPL_find_fields(const char *pszCodeFilter, const char *pszPropFilter,
                        const char *pszModFilter, int *piCount, int **ppiPositions);
/* Keeps a copy of the column's current value as its previous value. */
void QOR_UPL_store_field_value(int iPosition);
/* 1 when the column's current value equals its previous value byte for
** byte (a value never stored counts as ""), else 0. */
int QOR_UPL_is_same_field_value(int iPosition);
/* Records a column in a mode's position record and sets the found flag. */
void QOR_UPL_set_field_position(int iPosition, int *piMember, const char *pszFieldName,
                                int *piFound);
/* Replaces in place every occurrence of the token by a line feed; an empty
** token changes nothing. Gives the text. */
char *QOR_UPL_replace_newline_token(char *pszText, const char *pszToken);

/* ---- lists of columns ---- */

/* Stores the current value of each listed column as its previous value. */
void QOR_UPL_store_field_values(int iCount, const int *piPositions);
/* 1 when every listed column holds its previous value; 0 when one
** differs, and for an empty list. */
int QOR_UPL_are_same_field_values(int iCount, const int *piPositions);
/* Appends "(name=value, ...)" of the listed columns to the notes of the
** current result row. */
void QOR_UPL_write_fields_to_output(int iCount, const int *piPositions);

/* Stops the run at the header at the first plain column that the mode
** does not read (its position not among viRead), naming the column, the
** mode and why (QOR_UPL_stop_at_unused_column): its values would be
** ignored on every line, whatever modifiers it carries. Colon and
** master-form columns have checks of their own; a column marked to be
** ignored is not read. */
void QOR_UPL_stop_at_plain_columns_not_read(const std::vector<int> &viRead, const char *pszMode,
                                            const char *pszWhy);

#endif
