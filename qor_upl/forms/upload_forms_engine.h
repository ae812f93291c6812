/*
** The engine of forms: what other modes and run control use. No
** driver header is included here.
**
** Forms module: the form type, the forms create and update switches, the
** form columns of the header and the forms modes' header check.
**
** The form settings serve every mode that makes forms (forms, datasets,
** manufacturing, the BOM's change forms): run control runs
** form_read_preferences and set_defaults_form in every run, and offers
** every option line and header column to read_cfg_form and
** process_fld_form first of all modules, so FormName, FormDesc and FormType
** always land in form_pos. check_args_form and check_fields_form run in the
** forms modes only.
**
** State written here (process-wide, for the whole run): gpszFormType
** (FORM TYPE, looked up when its line is read; -ft=; the preference
** QOR_IMP_Form_Type), giCreateForms (and giUpdateForms of
** qor_upl_options.h: option lines, the mode words at the header, report
** mode), form_pos (header columns) and the forms summary counters (zeroed
** at the header).
**
** The form engine (companions in forms/) finds one form by name and type
** under a parent through a relation, or among the forms under no parent,
** creates it when missing and allowed, writes its details and the line's
** F: and FD: columns onto it when allowed, attaches a new form to its
** parent or files it in the line's folder, and writes the line's row. The
** forms modes call it for every data line; the datasets, BOM change and
** manufacturing code call it (or its column writer) for their own forms.
** The table of the header's form attribute columns is filled once per run.
*/
#ifndef UPLOAD_FORMS_ENGINE_H
#define UPLOAD_FORMS_ENGINE_H

#include <vector>

#include "velmora/types.h"

/* Most characters of a form name; a longer name is refused, never cut. */
#define QOR_UPL_FORM_NAME_MAX 128
/* The message buffer a caller hands the unattached search. */
#define QOR_UPL_FORM_MESSAGE_SIZE 240

/* One form lookup, prepared by QOR_UPL_FORM_init_form_data. */
typedef struct QOR_UPL_form_data_s {
  int iCreateForm;    /* 1: a missing form may be created */
  int iUpdateForm;    /* 1: a found form is updated */
  int iFormCreated;   /* set by the lookup when it tried to create the form */
  int iErrorsCounted; /* 1: the form it created counts as created with errors */
  int iMoveFound;     /* 1: found under the line's relation by a line that moves it */
  int iFoundChanged;  /* 1: the lookup wrote the line's details onto the found form */
  char szFormName[QOR_UPL_FORM_NAME_MAX + 4]; /* empty: the line names no form */
  const char *pszFormType; /* null: the line's FormType cell, else FORM TYPE; not owned */
  const char *pszRelName;  /* the relation used under the parent; not owned */
  tag_t tForm;             /* the form found or created (a caller may preset it) */
  tag_t tParent;           /* NULLTAG: among the forms under no parent */
  /* The option that, off, leaves a found form as it is: the description and
  ** attribute cells it does not hold are then an error of the line naming
  ** the columns. Null: the caller holds a found form to the line itself. */
  const char *pszUpdateOption;
  /* 1: the line's Folder cell is the form's: a form the lookup does not
  ** file (one under a parent, one found) must sit in that folder already,
  ** else the line is refused naming the column. 0: the cell is another
  ** object's. */
  int iFolderCellIsForm;
  /* 1: a mark of the caller's line takes away a form the lookup made and
  ** cannot keep: the lookup's delete of it is only tried
  ** (QOR_UPL_FORM_try_remove_new_form), and a refusal leaves it in tForm
  ** with no error and no word, iRemoveRefused set, for the caller to leave
  ** to that mark. 0: a refused delete is an error, "REMOVE Failed". */
  int iOnlyTryRemove;
  int iRemoveRefused;
} QOR_UPL_form_data_t;

/* ---- the form engine ---- */

/* Switches from giCreateForms and giUpdateForms, no name, type, form or
** parent. */
void QOR_UPL_FORM_init_form_data(QOR_UPL_form_data_t *pformData);
/* Appends to *pviGiven the positions of the form columns (FormName to
** FormStatus) whose cell the line gives: a mode whose lines make no form
** takes none of them. With bAnyLine, the columns the header has, whatever
** the line's cells hold. */
void QOR_UPL_FORM_add_form_columns_given(std::vector<int> *pviGiven, bool bAnyLine = false);
/* Fills the table of the header's F: and FD: columns, once per run (later
** calls do nothing). Gives the number of columns refused, each a header
** error written to the output: an attribute name over 79 characters. */
int QOR_UPL_FORM_find_form_fields(void);
/* The positions of the F: and FD: columns of the table whose cell the line
** gives, in header order, at most iMax of them: their number. */
int QOR_UPL_FORM_given_form_fields(int *piPositions, int iMax);
/* The lookup, creation, update, attach or filing, and the line's row: 0
** for no form name, a form found unchanged or no form; -1 for no form type,
** a type that is no form type, no relation under a parent or several
** unattached forms; a failed search's status; else the result of the last
** step (the details' failure count, or the attach's status). */
int QOR_UPL_FORM_get_form(QOR_UPL_form_data_t *pformData);
/* Deletes the form the lookup created (tForm) when the caller cannot keep
** it, so that a repeated line makes no second one: it no longer counts as
** created and tForm is emptied. 0, or the delete's status (recorded; the
** form stays). */
int QOR_UPL_FORM_remove_new_form(QOR_UPL_form_data_t *pformData);
/* The same delete, only tried: a refusal is no error of the line and
** leaves the form, tForm and its counts as they are (the caller has a mark
** of the line's work that takes it away). 0, or the refusal's status. */
int QOR_UPL_FORM_try_remove_new_form(QOR_UPL_form_data_t *pformData);
/* The unattached forms of the record's name and type: 0 (tForm set when
** exactly one), -1 when more than one ("[%d] FORMS FOUND!" in pszMessage,
** QOR_UPL_FORM_MESSAGE_SIZE bytes), or the failing search's status. */
int QOR_UPL_FORM_form_search(QOR_UPL_form_data_t *pformData, char *pszMessage);
/* Lock, check-in/out, description, attribute columns, saves, system data
** and the parent's owner: 0, the count of failed steps, or the status of a
** lock that failed (nothing changed). The lock and the owning site are
** given back on every way out. */
int QOR_UPL_FORM_set_details(tag_t tForm, tag_t tParent);
/* Writes the line's F: and FD: columns onto the form (locked by the
** caller), every one of them: the status of the first column that failed,
** 0 when all were written or there are none. The buffer is not used. */
int qor_upload_form_fill_form(tag_t tForm, char *pszBuffer);
/* Appends to *pvPositions the F: and FD: columns whose cell the line
** gives and whose attribute the form does not hold as the writer would
** write the cell (a date read in DATE FORMAT, a text in the case UPPER or
** LOWER asks). A column whose modifiers make its value no text read back
** (a value file, a list, objects it names) is never held. */
void qor_upload_form_add_not_held(tag_t tForm, std::vector<int> *pvPositions);

/* The forms modes' columns (0: no such column). */
typedef struct QOR_UPL_form_pos_s {
  int FormName, FormDesc, FormType, FormOwner, FormGroup, FormCrtDate, FormModDate, FormModBy,
      FormStatus;
} QOR_UPL_form_pos_t;

extern QOR_UPL_form_pos_t form_pos;

extern char *gpszFormType; /* FORM TYPE, -ft=, QOR_IMP_Form_Type */
extern int giCreateForms;  /* CREATE FORMS, the mode words */

#endif
