/*
** Forms module: the callbacks that read and check the form type, switches
** and form columns (their values are the engine's, in
** forms/upload_forms_engine.cpp), the header check and the FORMS,
** CREATE_FORMS and UPDATE_FORMS modes' line driver.
*/
#include "upload_forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/upload_files_engine.h"
#include "finder/upload_finder_engine.h"
#include "items/upload_items_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_prefs.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "upload_identifiers.h"
#include "upload_kivra.h"
#include "upload_other_columns.h"
#include "velmora/vxtype.h"

/* The preference's text, kept while the run lasts. */
static char *spszPreferenceFormType = nullptr;

static const QOR_UPL_module_option_t saFormOptions[] = {
    {"FORM TYPE", QOR_MODULE_TEXT, &gpszFormType, nullptr},
    {"CREATE FORMS", QOR_MODULE_ON, nullptr, &giCreateForms},
    {"UPDATE FORMS", QOR_MODULE_ON, nullptr, &giUpdateForms},
};

static const QOR_UPL_module_argument_t saFormArguments[] = {
    {"-ft=", &gpszFormType, "Form Type"},
};

static const QOR_UPL_module_field_t saFormFields[] = {
    {"FormName", &form_pos.FormName},       {"FormDesc", &form_pos.FormDesc},
    {"FormType", &form_pos.FormType},       {"FormOwner", &form_pos.FormOwner},
    {"FormGroup", &form_pos.FormGroup},     {"FormCrtDate", &form_pos.FormCrtDate},
    {"FormModDate", &form_pos.FormModDate}, {"FormModBy", &form_pos.FormModBy},
    {"FormStatus", &form_pos.FormStatus},
};

static const QOR_UPL_settings_row_t saFormSettings[] = {
    {QOR_SETTING_TEXT, "FORM TYPE", &gpszFormType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE FORMS", nullptr, &giCreateForms, nullptr},
    {QOR_SETTING_FLAG, "UPDATE FORMS", nullptr, &giUpdateForms, nullptr},
};

/* The mode words that fix the switches, and the mode number they give. */
typedef struct form_mode_s {
  const char *pszMode;
  int iCreateForms;
  int iUpdateForms;
} form_mode_t;

static const form_mode_t saFormModes[] = {
    {"CREATE_FORMS", 1, 0},
    {"UPDATE_FORMS", 0, 1},
};

/* The counters of the forms summary rows, zeroed at the header. */
static int *const sapiFormCounters[] = {
    &giFormsCreated,       &giFormsCreatedFailed, &giFormsCreatedErrors, &giFormsUpdated,
    &giFormsUpdatedFailed, &giFormsNotFound,      &giFormsBadType,
};

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

int check_args_form(void) {
  QOR_TRACE_ENTER("check_args_form");
  QOR_UPL_take_module_arguments(saFormArguments, COUNT_OF(saFormArguments));
  QOR_TRACE_LEAVE();
  return 0;
}

/* Every mode: the preference fills a form type that nothing set. */
int form_read_preferences(void) {
  QOR_TRACE_ENTER("form_read_preferences");
  if (qor_is_empty(gpszFormType)) {
    QOR_FREE(spszPreferenceFormType);
    get_pref("QOR_IMP_Form_Type", &spszPreferenceFormType);
    if (!qor_is_empty(spszPreferenceFormType)) gpszFormType = spszPreferenceFormType;
    QOR_UPL_write_cfg_option("PRF", "QOR_IMP_Form_Type", spszPreferenceFormType);
  }
  QOR_TRACE_LEAVE();
  return 0;
}

int print_summary_form(void) { return 0; }

int record_settings_form(void) {
  QOR_TRACE_ENTER("record_settings_form");
  QOR_UPL_write_settings_block("  << FORM Settings >>\n\n", saFormSettings,
                               COUNT_OF(saFormSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

/* A form type from an option line must exist when its line is read; one
** from -ft= or the preference is first tried by the form engine. */
int read_cfg_form(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_form");
  const QOR_UPL_module_option_t *pRow = QOR_UPL_apply_module_option(
      saFormOptions, COUNT_OF(saFormOptions), pszName, pszValue, pszTag);
  if (pRow != nullptr && pRow->ppszText == &gpszFormType) {
    tag_t tType = NULLTAG;
    QOR_CALL(VXTYPE_find_type(pszValue, "Form", &tType));
    if (tType == NULLTAG) {
      write_msgf("\n\nERROR: The Form Type [%s] does not exist!\n\n", pszValue);
      QOR_TRACE_LEAVE("read_cfg_form( No such form type )");
      QOR_UPL_logout_and_exit();
    }
  }
  QOR_TRACE_LEAVE();
  return pRow != nullptr;
}

void process_fld_form(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_form");
  QOR_UPL_take_module_field(saFormFields, COUNT_OF(saFormFields), pszFieldName, iPosition,
                            piClaimed);
  QOR_TRACE_LEAVE();
}

/* Every mode: CREATE_FORMS and UPDATE_FORMS fix the switches over the
** options; the counters start at 0. */
int set_defaults_form(void) {
  QOR_TRACE_ENTER("set_defaults_form");
  for (const form_mode_t &mode : saFormModes) {
    if (gpszMode == nullptr || std::strcmp(gpszMode, mode.pszMode) != 0) continue;
    giCreateForms = mode.iCreateForms;
    giUpdateForms = mode.iUpdateForms;
    geMode = 7;
  }
  for (int *piCounter : sapiFormCounters) *piCounter = 0;
  QOR_TRACE_LEAVE();
  return 0;
}

/* The colon codes of the form's attribute columns, which the form's
** details write their own way. */
static const char *const sapszFormCodes[] = {"F", "FD", nullptr};

/* The form reads the item's plain columns in place of its own that the
** header lacks (the Name and Desc columns when there is no FormName or
** FormDesc column); the line's other plain columns are its parent item's
** or revision's, which a found one left as it is must hold. */
static void tell_items_the_form_columns(void) {
  const int aaiPairs[][2] = {
      {form_pos.FormName, item_pos.Name},       {form_pos.FormDesc, item_pos.Desc},
      {form_pos.FormOwner, item_pos.Owner},     {form_pos.FormGroup, item_pos.Group},
      {form_pos.FormCrtDate, item_pos.CrtDate}, {form_pos.FormModDate, item_pos.ModDate},
      {form_pos.FormModBy, item_pos.LastModBy}, {form_pos.FormStatus, fld_pos.Status},
  };
  QOR_UPL_ITEMS_plain_columns_taken_in_place(aaiPairs, COUNT_OF(aaiPairs));
}

/* Forms without name and description columns take the item's; a forms run
** needs a form type; without ItemID and RevID the forms have no parent; a
** colon column whose code names nothing and a form attribute column whose
** name is too long are header errors. */
int check_fields_form(void) {
  QOR_TRACE_ENTER("check_fields_form");
  if (form_pos.FormName == 0) form_pos.FormName = item_pos.Name;
  if (form_pos.FormDesc == 0) form_pos.FormDesc = item_pos.Desc;
  if (form_pos.FormType == 0 &&
      (qor_is_empty(gpszFormType) || std::strcmp(gpszFormType, "*") == 0)) {
    write_screen_msg("ERROR: There is no form type defined!\n");
    write_screen_msg(
        "       A form type must be defined either in the CFG file or as a field header\n");
    QOR_TRACE_LEAVE("check_fields_form( No form type )");
    QOR_UPL_logout_and_exit();
  }
  if (item_pos.ID == 0 && rev_pos.ID == 0) rel_pos.otParentType = QOR_UPL_REL_NONE;
  QOR_UPL_stop_at_colon_codes_of_nothing(gpszMode != nullptr ? gpszMode : "FORMS", sapszFormCodes);
  tell_items_the_form_columns();
  if (QOR_UPL_FORM_find_form_fields() != 0) {
    write_msgf("%s", "\n** ERROR: Exiting due to problems in header line!\n\n");
    QOR_TRACE_LEAVE("check_fields_form( Form attribute columns )");
    QOR_UPL_logout_and_exit();
  }
  QOR_TRACE_LEAVE();
  return 0;
}

void usage_form(void) {
  std::printf("\n");
  std::printf("       FORMS\n");
  std::printf("       =====\n");
  std::printf("\n");
  std::printf(" (form)  -ft=FormType       ,  where FormType = Type of form to create/update\n");
  std::printf("            ZANO PREF          QOR_IMP_Form_Type\n");
  std::printf("            CFG OPTION         %s\n", "FORM TYPE");
  std::printf("\n");
  std::printf(" (form)  -ao=AttObjType     ,  where AttObjType = ITEM | REV\n");
  std::printf("            CFG OPTION         %s\n", "RELATION PARENT TYPE");
  std::printf("\n");
  std::printf(" (form)  -rel=Relation      ,  where Relation = Spec | Manif | Req | Ref\n");
  std::printf("            CFG OPTION         %s\n", "RELATION NAME");
}

/* ---- data lines ---- */

/* What the forms modes keep between data lines: the relation kinds and
** the attribute columns are set at the first line; the parent record
** carries the last item and revision over to the next line. */
typedef struct form_line_state_s {
  int iStarted;
  QOR_UPL_item_data_t idParent;
  QOR_UPL_items_made_t made; /* the parent item or revision the line made */
  QOR_UPL_form_data_t fdForm;
  QOR_UPL_line_mark_t mark; /* placed before the line's form work */
  bool bFoundWork;          /* the items' mark placed before the parent step */
} form_line_state_t;

static form_line_state_t sFormLine;

/* The first data line: the kinds of the line's parent (none without ItemID
** and RevID, whatever RELATION PARENT TYPE says), the parent record and
** the attribute columns. */
static void start_form_lines(void) {
  std::memset(&sFormLine, 0, sizeof sFormLine);
  QOR_UPL_REL_set_attachment_types();
  if (item_pos.ID == 0 && rev_pos.ID == 0) rel_pos.otParentType = QOR_UPL_REL_NONE;
  init_item_data(&sFormLine.idParent);
  QOR_UPL_FORM_find_form_fields();
  sFormLine.iStarted = 1;
}

/* The form name of the line into the record; a name over the record's
** limit is refused with an error row, never cut. */
static int take_form_name(QOR_UPL_form_data_t *pformData) {
  const char *pszName = gaszFields[form_pos.FormName];
  size_t iLength = std::strlen(pszName);
  if (iLength <= QOR_UPL_FORM_NAME_MAX) {
    std::memcpy(pformData->szFormName, pszName, iLength + 1);
    return 0;
  }
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The Form Name '%.60s...' is longer than %d characters!", pszName,
                QOR_UPL_FORM_NAME_MAX);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ERROR: Form Name too long", QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
  return -1;
}

/* The heading of a row of the line's form that the form engine does not
** write: the line's form type (its FormType cell, else the run's) and the
** form name. */
static void store_form_heading(const QOR_UPL_form_data_t *pformData) {
  const char *pszTypeCell = form_pos.FormType > 0 ? gaszFields[form_pos.FormType] : "";
  QOR_UPL_store_column(QOR_UPL_COL_TYPE,
                       pszTypeCell[0] != '\0' ? pszTypeCell : qor_text_or_empty(gpszFormType),
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pformData->szFormName, QOR_UPL_STORE_REPLACE);
}

/* The line's parent through the items layer (which writes its rows): 0 and
** the item or revision by the parent kind, else what ends the line. */
static int take_form_parent(QOR_UPL_form_data_t *pformData) {
  QOR_UPL_item_data_t *pidParent = &sFormLine.idParent;
  int iErrorsBefore = giErrorCount;
  int iStatus = QOR_UPL_get_item_data_quick(pidParent);
  if (iStatus != 0) return iStatus;
  QOR_UPL_ITEMS_note_made(pidParent, &sFormLine.made);
  /* no step of the mode brings the parent's revision to the sequence the
  ** line's RevSeqID names: one at another sequence does not hold it, nor
  ** does an item parent used without a revision */
  if (QOR_UPL_ITEMS_refuse_rev_seq_of_parent(pidParent, &sFormLine.made, "PARENT") != 0) {
    QOR_UPL_write_line();
    return -1;
  }
  tag_t tParent = rel_pos.otParentType == QOR_UPL_REL_ITEM ? pidParent->ItemTag : pidParent->RevTag;
  if (pidParent->ItemTag != NULLTAG && tParent != NULLTAG) {
    pformData->tParent = tParent;
    return 0;
  }
  /* No parent found: no form work, never a form among the unattached. The
  ** line says why and is repeated, unless the items layer recorded it; a
  ** line without form name asked for no form. */
  if (pformData->szFormName[0] == '\0') return -1;
  QOR_UPL_write_line();
  store_form_heading(pformData);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO PARENT, FORM SKIPPED", QOR_UPL_STORE_REPLACE);
  if (giErrorCount == iErrorsBefore) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "No parent %s for the form '%.128s': the form was not looked up!",
                  rel_pos.otParentType == QOR_UPL_REL_ITEM ? "item" : "revision",
                  pformData->szFormName);
    QOR_UPL_store_error(gszErrorText);
  }
  return -1;
}

/* A line that gives values in the columns of another mode's object (a BOM
** line, a manufacturing object, a dataset, an alternate identifier, a
** classification): the forms modes' lines make, update and attach forms
** only, so no step of theirs reads them. The line is refused before its
** parent or form is looked up, in a row of its own naming them (NOTHING
** DONE). 1 then, else 0. */
static int refuse_values_of_other_modes(const QOR_UPL_form_data_t *pformData) {
  std::vector<int> viGiven = QOR_UPL_other_modes_columns_given("FORMS");
  if (viGiven.empty()) return 0;
  store_form_heading(pformData);
  return QOR_UPL_refuse_line_of_values_of_no_object(std::move(viGiven));
}

/* A line whose form has no parent (the header has neither ItemID nor
** RevID) gives its item and revision values (names, descriptions, RevSeqID,
** item and revision colon columns: those the form does not take in place
** of its own) and its RelationName cell to nothing: it is refused in a row
** NO ITEM ID! naming them, before any form is looked up. -1 then, else 0. */
static int refuse_values_of_no_parent(void) {
  std::vector<int> viAlso;
  if (rel_pos.RelationName > 0 && gaszFields[rel_pos.RelationName][0] != '\0')
    viAlso.push_back(rel_pos.RelationName);
  return QOR_UPL_ITEMS_refuse_values_without_item(viAlso);
}

int create_form2(void) {
  if (!sFormLine.iStarted) start_form_lines();
  QOR_UPL_form_data_t *pformData = &sFormLine.fdForm;
  QOR_UPL_FORM_init_form_data(pformData);
  pformData->pszUpdateOption = "UPDATE FORMS";
  sFormLine.made.tItem = sFormLine.made.tRev = NULLTAG;
  if (take_form_name(pformData) != 0) return -1;
  if (refuse_values_of_other_modes(pformData) != 0) return -1;
  if (rel_pos.otParentType == QOR_UPL_REL_NONE && refuse_values_of_no_parent() != 0) return -1;
  if (pformData->szFormName[0] == '\0' && rel_pos.otParentType == QOR_UPL_REL_NONE) {
    /* no parent and no form: nothing the line gives can be used */
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO FORM NAME", QOR_UPL_STORE_LIST);
    QOR_UPL_store_error("No form name given: the line's values are not used!");
    return -1;
  }
  if (rel_pos.otParentType != QOR_UPL_REL_NONE) {
    /* a line that may change the parent it finds (or the workflow process
    ** the parent step names) does so after a mark that lasts to the line's
    ** end: a failed form step takes that work back too (a mark that
    ** cannot be placed is the line's error: no parent is looked up then) */
    QOR_UPL_ITEMS_set_line_create_options();
    if (QOR_UPL_ITEMS_line_may_change_found(&coOptions)) {
      if (QOR_UPL_ITEMS_start_found_work() != 0) return -1;
      sFormLine.bFoundWork = true;
    }
    int iStatus = take_form_parent(pformData);
    if (iStatus != 0) return iStatus;
    if (pformData->szFormName[0] == '\0') {
      /* a parent but no form: the parent's row, then the line's failure */
      QOR_UPL_write_line();
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO FORM NAME", QOR_UPL_STORE_LIST);
      QOR_UPL_store_error("No form name given: no form was looked up for the parent!");
      return -1;
    }
  }
  /* a parent item the line made took the Folder cell: it is not the form's */
  pformData->iFolderCellIsForm = sFormLine.made.tItem == NULLTAG;
  /* the form work starts after a mark of the store (a mark that cannot be
  ** placed is the line's error: no form work then) */
  if (QOR_UPL_mark_line_work(&sFormLine.mark) != 0) return -1;
  QOR_UPL_FORM_get_form(pformData);
  /* a colon column that neither the form nor the parent took is refused,
  ** and the line's work goes back with it (F: and FD: are the form's own) */
  const QOR_UPL_refusal_row_t row = {false, -1, 0, qor_text_or_empty(pformData->pszFormType),
                                     pformData->szFormName, false};
  return QOR_UPL_refuse_line_values_of_no_object(sapszFormCodes, false, &row);
}

/* The end of the line's form work. A failed line goes back to the mark
** placed before that work when it still holds the form it made (its
** delete refused), or when it changed the form it found (its details or
** its relation): the new form goes with its relation and folder place
** whatever the delete answered, and the found form is as it was. What the
** work counted as done counts as failed. When going back undid work (a
** change of the store, or something counted as done), a row of the form's
** own says so; a line that only tried (its update failed before writing)
** keeps the row of its failure. Any other line keeps its work. */
static void end_form_work(QOR_UPL_form_data_t *pformData) {
  bool bHeld = pformData->iFormCreated && pformData->tForm != NULLTAG;
  bool bFoundChanged = !pformData->iFormCreated && pformData->tForm != NULLTAG &&
                       (pformData->iFoundChanged || pformData->iMoveFound);
  if (!QOR_UPL_end_line_work(&sFormLine.mark, giLineRepeated && (bHeld || bFoundChanged)))
    return;
  if (bHeld) pformData->tForm = NULLTAG;
  if (!sFormLine.mark.bWorkUndone) return;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, qor_text_or_empty(pformData->pszFormType),
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pformData->szFormName, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, bHeld ? "OBJECT REMOVED" : "FORM UPDATE UNDONE",
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
}

int create_form(void) {
  QOR_TRACE_ENTER("create_form");
  QOR_TRACE("\nF O R M   U P L O A D...\n");
  sFormLine.mark.iMark = sFormLine.mark.iKeptCounts = 0;
  sFormLine.bFoundWork = false;
  int iStatus = create_form2();
  QOR_UPL_write_line();
  QOR_UPL_form_data_t *pformData = &sFormLine.fdForm;
  end_form_work(pformData);
  const bool bFormStayed = pformData->iFormCreated && pformData->tForm != NULLTAG;
  /* a failed line leaves the parent and process it found as they were,
  ** each update taken back in a row of its own; the store goes back first,
  ** as a process the line made holds the parent it made */
  if (sFormLine.bFoundWork) QOR_UPL_ITEMS_end_found_work(giLineRepeated);
  sFormLine.bFoundWork = false;
  /* a failed line leaves no parent it made (a row of its own, whether the
  ** store took it back or its removal did), unless its new form stayed (it
  ** could not be removed, nor the line's work taken back): the line fed
  ** back makes both */
  if (giLineRepeated && bFormStayed)
    QOR_UPL_ITEMS_write_made_gone(&sFormLine.idParent, &sFormLine.made);
  else if (giLineRepeated)
    QOR_UPL_ITEMS_take_back_made(&sFormLine.idParent, &sFormLine.made);
  QOR_TRACE_LEAVE();
  return iStatus;
}
