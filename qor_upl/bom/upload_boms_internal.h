/*
** Private to the BOM companions in this folder: helpers more than one of
** them uses. The run state and the entry points are in upload_boms.h.
*/
#ifndef UPLOAD_BOMS_INTERNAL_H
#define UPLOAD_BOMS_INTERNAL_H

#include "upload_boms.h"

/* Whether the parent's structure takes revisions: SET BOMS PRECISE on, or
** the parent's BOM view revision precise. */
bool qor_upl_bom_is_precise(const QOR_UPL_item_data_t *pidParent);

/* The id of a BOM line attribute, looked up once into *piAttr (0 = not yet);
** a failed lookup leaves it 0 and gives the platform status. */
int qor_upl_bom_line_attr(const char *pszName, int *piAttr);

#endif
