/*
** The columns of other modes' objects: for each mode whose lines make only
** some kinds of object, the kinds whose columns it refuses on a line (a BOM
** line, a manufacturing object, a collaboration context, a form, a dataset,
** an alternate identifier, a classification), and the given cells of those
** columns.
**
** Each kind's columns are listed once, by the code that owns them; this
** file only holds the table of which mode refuses which kinds. No state.
*/
#ifndef UPLOAD_OTHER_COLUMNS_H
#define UPLOAD_OTHER_COLUMNS_H

#include <vector>

/* The positions, in header order, of the columns whose cell the line gives
** and that no step of the mode pszMode ("ITEMS", "FORMS", "IDENTIFIERS",
** "KIVRA", "DATASETS", "WORKFLOW", "PROJECTS": the module whose line
** driver runs) reads. Empty for
** a mode not in the table. */
std::vector<int> QOR_UPL_other_modes_columns_given(const char *pszMode);

#endif
