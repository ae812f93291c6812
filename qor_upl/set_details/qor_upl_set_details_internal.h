/*
** Private to the object-details companions in this folder. Value helpers of
** the general property setter: the operations behind the
** dot modifiers that need a file, a lookup in the platform or a check.
**
**   .FILE            QOR_UPL_read_value_file
**   .BY_VAL          QOR_UPL_find_refd_object_by_val
**   .FIND            QOR_UPL_find_objects_for_find_field
**   .USER, .GROUP    QOR_UPL_GEN_PROP_find_users, QOR_UPL_GEN_PROP_find_groups
**   .GROUP_MEMBER    QOR_UPL_GEN_PROP_find_group_members
**   .RESOURCE_POOL   QOR_UPL_GEN_PROP_find_resource_pools
**   .PARTICIPANT     QOR_UPL_GEN_PROP_create_participants
**   CHECK PROP LENGTHS  QOR_UPL_check_prop_length
**
** Each records its own failures as errors of the current data line (all
** but the value-file reader, whose caller names the path). Cell texts never
** become a format or a query text: messages quote them with "%s" into the
** bounded message buffer, and searches bind them as values.
**
** State kept for the run, written only here: the last list of values read
** by the by-value lookup, and the last object given participants. Arrays
** and texts handed out are platform blocks the caller frees.
*/
#ifndef QOR_UPL_SET_DETAILS_INTERNAL_H
#define QOR_UPL_SET_DETAILS_INTERNAL_H

#include "qor_upl_field_props.h"
#include "velmora/types.h"

/* 1 when the value fits the property's maximum length, 0 when it is longer.
** *piPropLen holds the maximum; 0 means not yet known, and it is then asked
** of the object's property and kept there (a failed ask leaves it as the
** platform left it). *piValueLen receives the value's length in bytes. */
int QOR_UPL_check_prop_length(tag_t tObject, const char *pszProp, const char *pszValue,
                              int *piPropLen, int *piValueLen);

/* Reads a value file: the whole text into *ppszValue and, when pppszEntries
** is given, one entry per non-empty line (without its last character when
** that is a line end) with their count. The name is taken below VALUE FILES
** ROOT DIR, or below the working folder when no root is set, and must stay
** there: an absolute name, a drive letter, a ".." part ("/" and "\" both
** separate) or a link that leads out of the folder is refused. Only a
** regular file is read. 0; QOR_UPL_VALUE_FILE_REFUSED for a name that may
** not be read; -1 when the file cannot be opened. On failure nothing is
** handed out and nothing is recorded. */
#define QOR_UPL_VALUE_FILE_REFUSED -2
int QOR_UPL_read_value_file(const char *pszFileName, int *piCount, char ***pppszEntries,
                            char **ppszValue);

/* The object whose display value in the property's list of values equals
** the text byte for byte: 0 with the tag (NULLTAG when none matches), -1
** when the property has no list of values (recorded). The values of a list
** are read once and kept while the same list comes again; a failed read is
** not kept. */
int QOR_UPL_find_refd_object_by_val(tag_t tObject, const char *pszProp, const char *pszValue,
                                    tag_t *ptTag);

/* The objects that a .FIND column's class and attributes select with the
** cell's values (split at FIND FIELD DATA SEPARATOR; an empty value leaves
** its attribute out; "*" asks for a like-match, any other character is
** itself). 0 with the objects (none when no value was given), or the
** status of the failing step (recorded). */
int QOR_UPL_find_objects_for_find_field(QOR_UPL_field_props_t *pfpFieldProps, const char *pszValue,
                                        tag_t **pptTags, int *piCount);

/* Users or groups by id or name, each entry looked up as it stands; the
** tags found are appended in order. The number of entries not found. */
int QOR_UPL_GEN_PROP_find_users(const char *pszProp, char **ppszUserIDs, int iCount,
                                tag_t **pptTags, int *piTagCount);
int QOR_UPL_GEN_PROP_find_groups(const char *pszProp, char **ppszGroupIDs, int iCount,
                                 tag_t **pptTags, int *piTagCount);
/* Group members of entries "<group>/<role>/<user>" (the option separators;
** each part a list, empty or "*" for any); each member once. The number of
** lookups that failed or found none; a malformed entry is recorded but not
** counted. */
int QOR_UPL_GEN_PROP_find_group_members(const char *pszProp, char **ppszEntries, int iCount,
                                        tag_t **pptTags, int *piTagCount);
/* Resource pools of entries "<group>[/<role>[/NO_SUB_GROUPS]]"; each pool
** once. The number of entries whose group, role or pool was not found; a
** malformed entry is recorded but not counted. */
int QOR_UPL_GEN_PROP_find_resource_pools(const char *pszProp, char **ppszEntries, int iCount,
                                         tag_t **pptTags, int *piTagCount);
/* Makes the assignees participants of the type named like the property and
** puts them on the object: the first replaces that type's participants
** unless the object is the one of the call before, the others are added.
** The number of assignees that failed, or 1 when the type does not exist. */
int QOR_UPL_GEN_PROP_create_participants(tag_t tObject, const char *pszProp,
                                         const tag_t *ptAssignees, int iAssigneesCount);

/* Formats a message of the property code into gszMsg, cut to its size. */
void QOR_UPL_GEN_PROP_format_msg(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));

#endif
