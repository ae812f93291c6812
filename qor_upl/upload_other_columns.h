/*
** The columns of other modes' objects: for each mode whose lines make only
** some kinds of object, the kinds whose columns it leaves unread (a BOM
** line, a manufacturing object, a collaboration context, a form, a dataset,
** an alternate identifier, a classification): a header with one of them
** stops such a run, and a line's given cells of them are refused.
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
/* Stops the run at the header at the first column of those kinds the
** header has, in a mode of the table by any of its names (CREATE_FORMS and
** UPDATE_FORMS are the forms mode's), naming them all: no line of the mode
** takes them. Returns when it has none. */
void QOR_UPL_stop_at_other_modes_columns(const char *pszMode);

#endif
