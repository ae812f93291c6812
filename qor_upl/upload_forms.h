/*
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
*/
#ifndef UPLOAD_FORMS_H
#define UPLOAD_FORMS_H

/* The forms modes' columns (0: no such column). */
typedef struct QOR_UPL_form_pos_s {
  int FormName, FormDesc, FormType, FormOwner, FormGroup, FormCrtDate, FormModDate, FormModBy,
      FormStatus;
} QOR_UPL_form_pos_t;

extern QOR_UPL_form_pos_t form_pos;

extern char *gpszFormType; /* FORM TYPE, -ft=, QOR_IMP_Form_Type */
extern int giCreateForms;  /* CREATE FORMS, the mode words */

/* ---- module callbacks ---- */
int check_args_form(void);
int form_read_preferences(void);
int record_settings_form(void);
int check_fields_form(void);
int read_cfg_form(const char *pszName, const char *pszValue, const char *pszTag);
void process_fld_form(const char *pszFieldName, int iPosition, int *piClaimed);
int print_summary_form(void);
int set_defaults_form(void);
void usage_form(void);

#endif
