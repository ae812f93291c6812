/*
** The form engine's private parts, shared by its sources in forms/:
** upload_forms_engine.cpp (the lookup, the unattached search, the details
** step) and upload_forms_fields.cpp (the attribute column table and its
** writer).
**
** State (process-wide, for the whole run, written by the engine only): the
** table of the header's F: and FD: columns, filled once and never emptied.
*/
#ifndef UPLOAD_FORMS_INTERNAL_H
#define UPLOAD_FORMS_INTERNAL_H

#include <vector>

#include "forms/upload_forms_engine.h"
#include "qor_upl_header.h"

/* One F: or FD: column: the attribute (at most 79 characters), its
** position and whether its cell is a date. */
typedef struct QOR_UPL_form_field_s {
  char szAttrName[QOR_UPL_ATTR_NAME_SIZE];
  int iPosition;
  int iDateField;
} QOR_UPL_form_field_t;

extern QOR_UPL_form_field_t gffFormFields[QOR_UPL_MAX_FIELDS];
extern int giFormFieldCount;

#endif
