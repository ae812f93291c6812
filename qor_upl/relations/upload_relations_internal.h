/*
** Private to the relations module's sources (upload_relations.cpp and its
** companions in relations/).
*/
#ifndef UPLOAD_RELATIONS_INTERNAL_H
#define UPLOAD_RELATIONS_INTERNAL_H

/* The relation a run uses when no option or cell names one. */
#define QOR_UPL_REL_DEFAULT_NAME "ZANO_specification"

/* Forgets the relation class that QOR_UPL_REL_create_grm_with_pom decided
** on and the relation type it last prepared for (start of a run). */
void QOR_UPL_REL_reset_relation_class(void);

/* Forgets the RELATIONS mode's records and their set-up (start of a
** run). */
void QOR_UPL_REL_reset_mode_state(void);

#endif
