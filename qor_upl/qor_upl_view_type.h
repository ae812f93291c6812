/*
** The BOM view type of the run: the VIEW TYPE setting (option, -vt= or the
** QOR_IMP_View_Type preference) resolved once, at the header line, into the
** platform's view type; without a setting, the site's default view type,
** whose name then becomes the setting. New BOM views are made with it, and
** an existing BOM view counts only when its type has this name.
*/
#ifndef QOR_UPL_VIEW_TYPE_H
#define QOR_UPL_VIEW_TYPE_H

#include "velmora/types.h"

extern tag_t gtViewType; /* the view type in force */

/* Resolves gpszViewType into gtViewType; a name that names no view type,
** or a site without a default view type, ends the run (exit code 2). */
void get_view_type(void);

#endif
