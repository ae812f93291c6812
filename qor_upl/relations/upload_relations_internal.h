/*
** Private to the relations module's sources (the driver
** upload_relations.cpp and the engine's files in relations/).
*/
#ifndef UPLOAD_RELATIONS_INTERNAL_H
#define UPLOAD_RELATIONS_INTERNAL_H

#include "relations/upload_relations_engine.h"

/* The relation a run uses when no option or cell names one. */
#define QOR_UPL_REL_DEFAULT_NAME "ZANO_specification"

/* Forgets the relation class that QOR_UPL_REL_create_grm_with_pom decided
** on and the relation type it last prepared for (start of a run). */
void QOR_UPL_REL_reset_relation_class(void);

/* Forgets the name and type that get_rel_type remembers (start of a
** run). */
void QOR_UPL_REL_forget_rel_type(void);

#endif
