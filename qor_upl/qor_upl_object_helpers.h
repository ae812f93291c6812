/*
** Object helpers shared by the modes and the object-details layer.
*/
#ifndef QOR_UPL_OBJECT_HELPERS_H
#define QOR_UPL_OBJECT_HELPERS_H

#include "velmora/types.h"

/* Turns the names of an option's relation-type list into relation types,
** appended to *pptTypes once each in the order of the names. A list whose
** first name is "All", "ALL" or "*" stands for every relation type and
** leaves the array as it was. A name that is no relation type is reported
** with the option's name; after all names have been looked up, any such
** name ends the run. */
void QOR_UPL_get_relation_types(int iCount, char **ppszNames, const char *pszOptionName,
                                tag_t **pptTypes);

#endif
