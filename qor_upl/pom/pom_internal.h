/*
** Private to the Pom module's sources (upload_pom_objects.cpp and the
** engine in pom/).
*/
#ifndef POM_INTERNAL_H
#define POM_INTERNAL_H

#include <vector>

/* Back to the start of a run: the primary record, the line's parents, the
** class lists, the classes met and the remembered key searches forgotten
** (init_pom calls it). */
void QOR_UPL_POM_reset_engine(void);

/* What create_pom does with a data line after it has started the line's
** rows: the line's parents, then the primary class found, created or
** updated (with its nested objects) under each parent, or once without
** parents; the stored rows written and the parents unloaded. 0. */
int QOR_UPL_POM_process_line(void);

/* The header's plain system columns that every record of a line reads and
** only a workspace object writes (Owner, Group, CreateDate, ModifyDate,
** LastModBy, Name, Desc, Status): their positions, those absent left out. */
std::vector<int> QOR_UPL_POM_plain_system_columns(void);

#endif
