/*
** COLLABCTX_: collaboration contexts, their structure contexts and the
** configuration contexts of both.
**
** A collaboration context (class CCObject) holds structure contexts in the
** order they were added; a structure context (class StructureContext)
** holds content objects (items, revisions, BOM view revisions ...) in the
** order they were added. Either may carry one configuration context
** (class ConfigurationContext), which names a revision rule and a saved
** variant rule. Creations, additions and attachments are stored at once;
** the two rule setters change a new or locked configuration context and
** are stored by its save. Every change needs write access to the object
** it changes.
*/
#ifndef VELMORA_COLLABCTX_H
#define VELMORA_COLLABCTX_H

#include "velmora/types.h"

/* The class name of structure contexts. */
#define COLLABCTX_StructureContext_class_name_c "StructureContext"
/* Content of any relation (asking), or of the default relation (adding). */
#define COLLABCTX_content_rel_any_stype 0

/* A new context of a type of the class (CCObject, StructureContext,
** ConfigurationContext), named name (1 to 128 characters) with the
** description desc (null for none, at most 240 characters), stored at once
** and held loaded and locked by the session. A configuration context keeps
** its second text as its description. A type of another class, an empty
** or over-long text is refused and nothing is made. */
int COLLABCTX_create_ccobject(const char *type, const char *name, const char *desc, tag_t *cc);
int COLLABCTX_create_structure_context(const char *type, const char *name, const char *desc, tag_t *sc);
int COLLABCTX_create_configuration_context(const char *type, const char *name, const char *desc, tag_t *cfg);

/* Appends the structure context to the collaboration context's list,
** stored at once; one already in the list is not added again. */
int COLLABCTX_add_structure_context(tag_t cc, tag_t sc);
/* The structure contexts of the collaboration context, in order (MEM
** array, null for none). */
int COLLABCTX_ask_structure_contexts(tag_t cc, int *n, tag_t **scs);

/* The content objects of the structure context, in order: every one for
** COLLABCTX_content_rel_any_stype, else those added with that kind. */
int COLLABCTX_context_ask_contents(tag_t sc, int *n, tag_t **objects, int stype);
/* Appends a workspace object to the structure context's contents with the
** kind, stored at once; an object already there is not added again. */
int COLLABCTX_context_add_content(tag_t sc, tag_t object, int stype);

/* The configuration context of a collaboration or structure context;
** NULLTAG when it has none. */
int COLLABCTX_ccobj_ask_config_context(tag_t cc, tag_t *cfg);
int COLLABCTX_context_ask_config_context(tag_t sc, tag_t *cfg);
/* Attaches the configuration context, stored at once (it replaces the
** one attached before). */
int COLLABCTX_ccobj_set_config_context(tag_t cc, tag_t cfg);
int COLLABCTX_context_set_config_context(tag_t sc, tag_t cfg);

/* The revision rule and the saved variant rule of a configuration
** context; NULLTAG when it has none. */
int COLLABCTX_configuration_ask_revisionrule(tag_t cfg, tag_t *rule);
int COLLABCTX_configuration_ask_variantrule(tag_t cfg, tag_t *vrule);
/* Set the rule of a new or locked configuration context, stored by its
** save; refused (no change) on one the session has not locked. */
int COLLABCTX_configuration_set_revisionrule(tag_t cfg, tag_t rule);
int COLLABCTX_configuration_set_variantrule(tag_t cfg, tag_t vrule);

#endif
