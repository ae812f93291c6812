/*
** Private to the Pom module's sources (upload_pom_objects.cpp and the
** engine in pom/).
*/
#ifndef POM_INTERNAL_H
#define POM_INTERNAL_H

/* Back to the start of a run: the primary record, the line's parents, the
** class lists, the classes met and the remembered key searches forgotten
** (init_pom calls it). */
void QOR_UPL_POM_reset_engine(void);

#endif
