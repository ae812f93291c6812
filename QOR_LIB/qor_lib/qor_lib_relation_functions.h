/*
** Relation functions: relation types by name or short name, one relation
** created or deleted between a parent (primary) and a child (secondary)
** under the parent's lock, a parent's secondary objects of one relation
** type, and the filters that pick related objects or a folder's contents by
** object type, name, item id and revision id.
**
** The operations answer the platform's status and record no error for the
** data line: callers decide. The filters test a candidate's class with the
** library's own class test (QOR_POM_is_descended_from). Arrays handed out
** belong to the caller, who frees them with MEM_free.
*/
#ifndef QOR_LIB_RELATION_FUNCTIONS_H
#define QOR_LIB_RELATION_FUNCTIONS_H

#include "velmora/types.h"

/* Most characters of a relation name and of the values read from objects
** for the filters. */
#define QOR_REL_NAME_SIZE 128

/* The relation type of the name, or of the short name SPEC, MANIF, REF, REQ
** or BASED in any letter case when no type has the name itself; NULLTAG
** when neither gives one. The last name asked for is cached with its type,
** after a lookup that succeeded. A name longer than QOR_REL_NAME_SIZE is
** refused with QOR_LIB_value_too_long. Callers test the type as well as the
** status. */
int QOR_REL_find_relation_type(const char *pszRelName, tag_t *ptRelType);
/* Creates and saves the relation of the type from parent to child, with the
** parent locked meanwhile; the lock is released on every way out. */
int QOR_REL_create_relation(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t *ptRelation);
/* Deletes the relation of the type between parent and child, with the
** parent locked meanwhile; -1 when the two have no such relation. */
int QOR_REL_delete_relation(tag_t tParent, tag_t tChild, tag_t tRelType);
/* The same for a relation a listing gave (QOR_REL_find_relation_links),
** deleted without looking it up again; NULLTAG: looked up as above. */
int QOR_REL_delete_listed_relation(tag_t tParent, tag_t tChild, tag_t tRelType, tag_t tRelation);
/* The parent's secondary objects of the relation type, or of the type of
** the name when the type is NULLTAG; -1 (count 0) when the name gives no
** type. The count and array are written only by the listing itself, so
** callers start them at 0 and null. */
int QOR_REL_get_relations(tag_t tParent, const char *pszRelName, tag_t tRelType, int *piCount, tag_t **pptRelations);
/* The parent's secondary objects of the relation type of the name (as
** QOR_REL_get_relations) whose class descends from pszClass and whose type
** and name are exactly pszType and pszName, in the listing's order. The
** objects of that type and name are found by a search and each is asked
** for its relation to the parent, so that the cost does not grow with the
** parent's other secondary objects. The same statuses as the listing, and
** -1 for an empty class, type or name (which the search would not
** restrict); a longer text than an object holds finds nothing. The
** count and array are written only when something is found, so callers
** start them at 0 and null. */
int QOR_REL_get_named_relations(tag_t tParent, const char *pszRelName, const char *pszClass, const char *pszType,
                                const char *pszName, int *piCount, tag_t **pptRelations);
/* The parent's secondary objects of the relation (type, or name when the
** type is NULLTAG) that match the filters; a null or empty filter, and "*"
** for the type and the name, takes every value. With an item id only items
** of that id are taken, with a revision id too only revisions of that item
** with that revision id; type and name are then not consulted. A listing
** that fails returns its status with nothing found. */
int QOR_REL_find_relations(tag_t tParent, const char *pszRelType, tag_t tRelType, const char *pszObjectType,
                           const char *pszObjectName, const char *pszItemID, const char *pszRevID, int *piCount,
                           tag_t **pptRelations);
/* The same by type and name alone, with the relation of each object found
** in a MEM array beside it (pptLinks; null when none is found). */
int QOR_REL_find_relation_links(tag_t tParent, const char *pszRelType, tag_t tRelType, const char *pszObjectType,
                                const char *pszObjectName, int *piCount, tag_t **pptObjects, tag_t **pptLinks);
/* As QOR_REL_find_relations over the contents of the folder tParent; the
** relation type is not used. The count is written only when something is
** found, so callers start it at 0. */
int QOR_REL_find_folder_contents(tag_t tParent, tag_t tRelType, const char *pszObjectType, const char *pszObjectName,
                                 const char *pszItemID, const char *pszRevID, int *piCount, tag_t **pptRelations);

#endif
