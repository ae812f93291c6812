/*
** Mfg module: the driver of the MFG mode and the module's callbacks.
**
** The line driver: create_mfg runs the steps of a data line in a fixed
** order on the line's record and lays out their rows: a step one level
** below the process (the operation of an obtained process) is written one
** indent level deeper. The driver itself stores no column, records no
** error and counts nothing, except the refusal of an over-long id and of a
** kind's values given without its id (no step takes them); each step
** writes its own rows and tells by its result whether it obtained its
** object. The steps are the companions in mfg/ (upload_mfg_internal.h);
** the structure step below runs the BOM driver on the line through a
** mapping that is undone as soon as the driver returns. The mode's line
** state (gMfgLineState, written by the steps) is reset first on every
** line; a line that failed has the contexts, the activity, the
** consumptions, the root links and the structure it added (a structure it
** replaced gets its occurrences back), the change its structure step made
** and the items and revisions its steps noted there deleted again at its
** end, each in a row of its own.
**
** Below the line driver, in this order: the options, the columns, and the
** structure and root links (each section says what it holds). The option
** values, mfg_pos and the report mode's switch list are the engine's
** (mfg/upload_mfg_engine.cpp): they are written here, through the option
** and column tables and init_mfg.
*/
#include "upload_mfg.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "files/upload_files_engine.h"
#include "folders/upload_folders_engine.h"
#include "forms/upload_forms_engine.h"
#include "mfg/upload_mfg_cc_internal.h"
#include "mfg/upload_mfg_engine.h"
#include "mfg/upload_mfg_internal.h"
#include "qor_lib_pom_searches.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_bypass.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_status_words.h"
#include "qor_upl_summary.h"
#include "qor_upl_usage.h"
#include "upload_boms.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/ps.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* The tags of a new line: nothing obtained yet. The texts are written by
** each step before it reads them. */
void QOR_UPL_mfg_init_data(QOR_UPL_mfg_data_t *ppdMfg) {
  ppdMfg->tProcessTag = ppdMfg->tProcessRevTag = NULLTAG;
  ppdMfg->tOpTag = ppdMfg->tOpRevTag = NULLTAG;
  ppdMfg->tActivityTag = NULLTAG;
  ppdMfg->tWorkAreaTag = ppdMfg->tWorkAreaRevTag = NULLTAG;
}

/* The step at the place where a process with its revision could be
** checked further: it has nothing to do. */
int QOR_UPL_mfg_ic_get(QOR_UPL_mfg_data_t *ppdMfg) {
  (void)ppdMfg;
  return 0;
}

/* The columns of one kind's id and revision id, the record's texts that
** take them, and the kind's type and column names for a refusal. */
typedef struct mfg_id_step_s {
  int *piIdPos, *piRevIdPos;
  char (QOR_UPL_mfg_data_t::*pId)[QOR_UPL_MFG_TEXT_SIZE];
  char (QOR_UPL_mfg_data_t::*pRevId)[QOR_UPL_MFG_TEXT_SIZE];
  const char *pszClass;
} mfg_id_step_t;

static const mfg_id_step_t skProcessIds = {&mfg_pos.ProcID, &mfg_pos.ProcRevID,
                                           &QOR_UPL_mfg_data_t::sz_process_id,
                                           &QOR_UPL_mfg_data_t::sz_process_rev_id, "MEProcess"};
static const mfg_id_step_t skOperationIds = {&mfg_pos.OpID, &mfg_pos.OpRevID,
                                             &QOR_UPL_mfg_data_t::sz_op_id,
                                             &QOR_UPL_mfg_data_t::sz_op_rev_id, "MEOP"};
static const mfg_id_step_t skWorkAreaIds = {&mfg_pos.WorkID, &mfg_pos.WorkRevID,
                                            &QOR_UPL_mfg_data_t::sz_workarea_id,
                                            &QOR_UPL_mfg_data_t::sz_workarea_rev_id, "MEWorkarea"};

/* One over-long value: an error of the line with its row; never cut. */
static int refuse_long_id(const mfg_id_step_t *pStep, const char *pszValue) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s id or revision id [%.40s...] is longer than %d characters!",
                pStep->pszClass, pszValue, QOR_UPL_MFG_TEXT_MAX);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pStep->pszClass, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszValue, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ID TOO LONG", QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
  return -1;
}

/* Copies the kind's id and revision id (empty when not given) into the
** record: 0, or -1 when one is too long (the step is then skipped). */
static int take_ids(const mfg_id_step_t *pStep, QOR_UPL_mfg_data_t *ppdMfg) {
  const char *pszId = gaszFields[*pStep->piIdPos];
  const char *pszRevId =
      QOR_UPL_mfg_is_given(*pStep->piRevIdPos) ? gaszFields[*pStep->piRevIdPos] : "";
  for (const char *pszValue : {pszId, pszRevId}) {
    if (std::strlen(pszValue) > QOR_UPL_MFG_TEXT_MAX) return refuse_long_id(pStep, pszValue);
  }
  qor_copy_text(ppdMfg->*pStep->pId, QOR_UPL_MFG_TEXT_SIZE, pszId);
  qor_copy_text(ppdMfg->*pStep->pRevId, QOR_UPL_MFG_TEXT_SIZE, pszRevId);
  return 0;
}

/* Runs the getter one indent level deeper when asked. */
static int run_indented(int (*getter)(QOR_UPL_mfg_data_t *), QOR_UPL_mfg_data_t *ppdMfg,
                        int iDeeper) {
  if (iDeeper) gpolOutputLine->iIndent++;
  int iResult = getter(ppdMfg);
  if (iDeeper) gpolOutputLine->iIndent--;
  return iResult;
}

/* The root columns of each kind, its switch, and the trace when there is
** nothing to link. */
static const struct {
  int *piSwitch;
  int *piIdPos, *piRevIdPos;
  const char *pszIdColumn, *pszRevIdColumn;
  const char *pszNothing;
} saRootColumns[] = {
    {&giLinkProductToProcess, &mfg_pos.ProductTargetID, &mfg_pos.ProductTargetRevID,
     "ProductTargetID", "ProductTargetRevID",
     "Nothing to do linking Product Root to Process Root.\n"},
    {&giLinkPlantToProcess, &mfg_pos.PlantTargetID, &mfg_pos.PlantTargetRevID, "PlantTargetID",
     "PlantTargetRevID", "Nothing to do linking Plant Root to Process Root.\n"},
};

/* Whether the line gives the root's id without its revision id, or the
** revision id without the id: such a half names no root. */
static bool is_half_root(int iRootMode) {
  const auto &root = saRootColumns[iRootMode];
  return QOR_UPL_mfg_is_given(*root.piIdPos) != QOR_UPL_mfg_is_given(*root.piRevIdPos);
}

/* A half root: an error of the line naming the value ignored; true when
** refused. */
static bool refuse_half_root(int iRootMode) {
  const auto &root = saRootColumns[iRootMode];
  if (!is_half_root(iRootMode)) return false;
  bool bId = QOR_UPL_mfg_is_given(*root.piIdPos);
  std::snprintf(gszErrorText, sizeof gszErrorText, "No %s given: the values of %s are ignored!",
                bId ? root.pszRevIdColumn : root.pszIdColumn,
                bId ? root.pszIdColumn : root.pszRevIdColumn);
  QOR_UPL_store_error(gszErrorText);
  return true;
}

/* The root links of an obtained process, each one level below the
** process: the product root, then the plant root. A root whose LINK switch
** is off is only checked, unless the consumption takes the root columns
** (TargetChildID): linked already it is done, else the line is refused for
** it. */
static void link_roots(QOR_UPL_mfg_data_t *ppdMfg, int iGotMEProcess) {
  for (int iRootMode = 0; iRootMode < 2; iRootMode++) {
    const auto &root = saRootColumns[iRootMode];
    if (!iGotMEProcess || refuse_half_root(iRootMode) ||
        (!*root.piSwitch && (QOR_UPL_mfg_is_given(mfg_pos.TargetChildID) ||
                             !QOR_UPL_mfg_is_given(*root.piIdPos)))) {
      QOR_TRACE("%s", root.pszNothing);
      continue;
    }
    QOR_UPL_clear_line(); /* a row an earlier step left unwritten is dropped */
    gpolOutputLine->iIndent++;
    int iResult = QOR_UPL_mfg_link_structure_roots(ppdMfg, iRootMode, *root.piSwitch);
    gpolOutputLine->iIndent--;
    QOR_TRACE("QOR_UPL_mfg_link_structure_roots returned [%d]\n", iResult);
  }
}

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

/* The columns of a kind that only its id column puts to use: the kind's
** own and the colon columns of its objects, by their code, class or type
** (an operation's include its activity's, which only an operation
** takes; a collaboration context's its structure contexts' and their
** configurations', and the line's ItemID and RevID, which only its
** structure context's content and saved option sets read), and those a
** consumption on the line takes instead (the root columns of a process: the
** consumption reports its own missing process). */
typedef struct mfg_kind_columns_s {
  const char *pszIdColumn;
  int *piIdPos;
  int *apiOthers[28];
  int *apiUnlessConsumed[4];
  QOR_UPL_mfg_codes_t aCodes[3]; /* the colon columns of its objects */
} mfg_kind_columns_t;

/* The colon columns of an activity: its code, class and type. */
static const QOR_UPL_mfg_codes_t skActivityCodes = {
    {"ACT", "MEActivity", nullptr}, &mfg_pos.ActType, &gpszMEActivityType, "MEActivity"};

static const mfg_kind_columns_t saKindColumns[] = {
    {"ProcID",
     &mfg_pos.ProcID,
     {&mfg_pos.ProcRevID, &mfg_pos.ProcType, &mfg_pos.ProcName, &mfg_pos.ProcDesc},
     {&mfg_pos.ProductTargetID, &mfg_pos.ProductTargetRevID, &mfg_pos.PlantTargetID,
      &mfg_pos.PlantTargetRevID},
     {{{"MEPR", "MEProcess", nullptr}, &mfg_pos.ProcType, &gpszMEProcessType, "MEProcess"},
      {{"MEPRREV", "MEProcessRevision", nullptr}, nullptr, nullptr, "MEProcessRevision"}}},
    {"OpID",
     &mfg_pos.OpID,
     {&mfg_pos.OpRevID, &mfg_pos.OpType, &mfg_pos.OpName, &mfg_pos.OpDesc, &mfg_pos.ActName,
      &mfg_pos.ActType, &mfg_pos.ActDesc, &mfg_pos.ActTime, &mfg_pos.ActPreds},
     {},
     {{{"MEOP", nullptr, nullptr}, &mfg_pos.OpType, &gpszMEOpType, "MEOP"},
      {{"MEOPREV", "MEOPRevision", nullptr}, nullptr, nullptr, "MEOPRevision"},
      skActivityCodes}},
    {"WorkID",
     &mfg_pos.WorkID,
     {&mfg_pos.WorkRevID, &mfg_pos.WorkType, &mfg_pos.WorkName, &mfg_pos.WorkDesc},
     {},
     {}},
    {"CCName",
     &mfg_pos.CCName,
     {&mfg_pos.NewCCName,     &mfg_pos.CCType,       &mfg_pos.CCDesc,       &mfg_pos.CCOwner,
      &mfg_pos.CCGroup,       &mfg_pos.CCStatus,     &mfg_pos.CCCfgContext, &mfg_pos.CCRevRule,
      &mfg_pos.CCSOSName,     &mfg_pos.CCSOSDesc,    &mfg_pos.CCSOSOptSet,  &mfg_pos.SCName,
      &mfg_pos.NewSCName,     &mfg_pos.SCType,       &mfg_pos.SCDesc,       &mfg_pos.SCOwner,
      &mfg_pos.SCGroup,       &mfg_pos.SCStatus,     &mfg_pos.SCCfgContext, &mfg_pos.SCRevRule,
      &mfg_pos.SCSOSName,     &mfg_pos.SCSOSDesc,    &mfg_pos.SCSOSOptSet,  &mfg_pos.CfgContextType,
      &mfg_pos.SCAttObjClass, &mfg_pos.SCAttObjType, &item_pos.ID,          &rev_pos.ID},
     {},
     {{{"CC", nullptr, nullptr}, &mfg_pos.CCType, &gpszCCDefaultType, "CCObject"},
      {{"SC", nullptr, nullptr}, &mfg_pos.SCType, &gpszSCDefaultType, "StructureContext"}}},
};

/* Appends the header names of the given columns among the positions. */
static void add_given_columns(int *const *papiPositions, int iCount, char *pszIgnored,
                              size_t iSize) {
  for (int i = 0; i < iCount; i++)
    if (papiPositions[i] != nullptr)
      QOR_UPL_mfg_add_given_column(pszIgnored, iSize, *papiPositions[i]);
}

/* Values of a kind given on a line without its id: no step takes them, so
** each kind's ignored columns are an error of the line. */
static void refuse_columns_without_id(void) {
  const int iConsumes = QOR_UPL_mfg_is_given(mfg_pos.TargetChildID);
  for (const mfg_kind_columns_t &kind : saKindColumns) {
    if (QOR_UPL_mfg_is_given(*kind.piIdPos)) continue;
    char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
    add_given_columns(kind.apiOthers, COUNT_OF(kind.apiOthers), szIgnored, sizeof szIgnored);
    for (const QOR_UPL_mfg_codes_t &codes : kind.aCodes)
      QOR_UPL_mfg_add_given_code_columns(szIgnored, sizeof szIgnored, &codes);
    if (!iConsumes)
      add_given_columns(kind.apiUnlessConsumed, COUNT_OF(kind.apiUnlessConsumed), szIgnored,
                        sizeof szIgnored);
    if (szIgnored[0] == '\0') continue;
    std::snprintf(gszErrorText, sizeof gszErrorText, "No %s given: the values of %s are ignored!",
                  kind.pszIdColumn, szIgnored);
    QOR_UPL_store_error(gszErrorText);
  }
}

/* Folder cells on a line that names neither a process nor a collaboration
** context: only a new one of those goes into the line's folder, so no step
** takes them. An error of the line naming them. */
static void refuse_folder_without_process_or_context(void) {
  if (QOR_UPL_mfg_is_given(mfg_pos.ProcID) || QOR_UPL_mfg_is_given(mfg_pos.CCName)) return;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  for (int iPosition :
       {QOR_UPL_FL_given_folder_column(), folder_pos.FolderType, folder_pos.FolderDesc})
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, iPosition);
  if (szIgnored[0] == '\0') return;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No ProcID or CCName given: the values of %s are ignored!", szIgnored);
  QOR_UPL_store_error(gszErrorText);
}

/* A RevSeqID cell names a sequence of a revision of the line's process,
** operation or work area (held to it by their steps) or of the item its
** ItemID cell names for a context: on a line that names none of them no
** step takes it, an error of the line. */
static void refuse_rev_seq_without_revision(void) {
  if (!QOR_UPL_mfg_is_given(rev_pos.RevSeqID)) return;
  for (int iPosition : {mfg_pos.ProcID, mfg_pos.OpID, mfg_pos.WorkID, item_pos.ID})
    if (QOR_UPL_mfg_is_given(iPosition)) return;
  QOR_UPL_store_error("No ProcID, OpID or WorkID given: the values of RevSeqID are ignored!");
}

/* Appends the form's value columns the line gives: its type, description
** and attribute columns (F:, FD:). */
static void add_given_form_values(char *pszIgnored, size_t iSize) {
  for (int iPosition : {form_pos.FormType, form_pos.FormDesc})
    QOR_UPL_mfg_add_given_column(pszIgnored, iSize, iPosition);
  int aiFormFields[QOR_UPL_MAX_FIELDS];
  int iCount = QOR_UPL_FORM_given_form_fields(aiFormFields, QOR_UPL_MAX_FIELDS);
  for (int i = 0; i < iCount; i++) QOR_UPL_mfg_add_given_column(pszIgnored, iSize, aiFormFields[i]);
}

/* Whether a step of the line takes a form: the activity's (ActName with
** its OpID) or the collaboration context's (CCName). */
static bool line_has_form_step(void) {
  return (QOR_UPL_mfg_is_given(mfg_pos.OpID) && QOR_UPL_mfg_is_given(mfg_pos.ActName)) ||
         QOR_UPL_mfg_is_given(mfg_pos.CCName);
}

/* The columns the activity's dataset step takes beside the dataset's name:
** its type, the file, ids, new name, description, references, owner, group,
** dates and volume. */
static int *const sapiDatasetValues[] = {
    &file_pos.DsetType,    &file_pos.File,        &file_pos.DsetID,      &file_pos.DsetRev,
    &file_pos.NewDsetName, &file_pos.DsetDesc,    &file_pos.FileRefName, &file_pos.FormRefName,
    &file_pos.DsetOwner,   &file_pos.DsetGroup,   &file_pos.DsetCrtDate, &file_pos.DsetModDate,
    &file_pos.DsetModBy,   &file_pos.Volume,
};

/* Appends the dataset's value columns the line gives, with the item's
** description, which its details take in place of a DsetDesc column the
** header lacks. */
static void add_given_dataset_values(char *pszIgnored, size_t iSize) {
  add_given_columns(sapiDatasetValues, COUNT_OF(sapiDatasetValues), pszIgnored, iSize);
  if (file_pos.DsetDesc == 0) QOR_UPL_mfg_add_given_column(pszIgnored, iSize, item_pos.Desc);
}

/* Appends the given colon columns of the activity's dataset: those of
** the code DSET, and those named after the dataset's type (the DsetType
** cell, else ME ACTIVITY DATASET TYPE), which its property step takes. */
static void add_given_dataset_props(char *pszIgnored, size_t iSize) {
  const char *pszType = QOR_UPL_mfg_is_given(file_pos.DsetType)
                            ? gaszFields[file_pos.DsetType]
                            : qor_text_or_empty(gpszMEActivityDatasetType);
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const char *pszCode = pacfFields[i].obj_type_code;
    if (std::strcmp(pszCode, "DSET") == 0 ||
        (pszType[0] != '\0' && std::strcmp(pszCode, pszType) == 0))
      QOR_UPL_mfg_add_given_column(pszIgnored, iSize, pacfFields[i].pos);
  }
}

/* The activity's own columns beside its name, which only a line naming the
** activity (ActName) puts to use. */
static int *const sapiActivityValues[] = {&mfg_pos.ActType, &mfg_pos.ActDesc, &mfg_pos.ActTime,
                                          &mfg_pos.ActPreds};

/* The columns and colon columns of an activity and the columns of its form and
** dataset, on a line without an activity (no ActName, or no OpID to hold
** it): no step takes them, but
** the form's on a line naming a collaboration context, whose form step
** takes it under the context. An error of the line naming them. */
static void refuse_contents_without_activity(void) {
  if (QOR_UPL_mfg_is_given(mfg_pos.OpID) && QOR_UPL_mfg_is_given(mfg_pos.ActName)) return;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  /* without an operation, the activity's columns are refused with its other
  ** columns */
  if (QOR_UPL_mfg_is_given(mfg_pos.OpID)) {
    add_given_columns(sapiActivityValues, COUNT_OF(sapiActivityValues), szIgnored,
                      sizeof szIgnored);
    QOR_UPL_mfg_add_given_code_columns(szIgnored, sizeof szIgnored, &skActivityCodes);
  }
  if (!line_has_form_step()) {
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, form_pos.FormName);
    add_given_form_values(szIgnored, sizeof szIgnored);
  }
  QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, file_pos.DsetName);
  add_given_dataset_values(szIgnored, sizeof szIgnored);
  add_given_dataset_props(szIgnored, sizeof szIgnored);
  if (szIgnored[0] == '\0') return;
  std::snprintf(gszErrorText, sizeof gszErrorText, "No %s given: the values of %.900s are ignored!",
                QOR_UPL_mfg_is_given(mfg_pos.OpID) ? "ActName" : "OpID", szIgnored);
  QOR_UPL_store_error(gszErrorText);
}

/* A dataset's values on a line whose activity names no dataset
** (DsetName): no step takes them, an error of the line naming them. */
static void refuse_dataset_values_without_name(void) {
  if (!QOR_UPL_mfg_is_given(mfg_pos.OpID) || !QOR_UPL_mfg_is_given(mfg_pos.ActName) ||
      QOR_UPL_mfg_is_given(file_pos.DsetName))
    return;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  add_given_dataset_values(szIgnored, sizeof szIgnored);
  add_given_dataset_props(szIgnored, sizeof szIgnored);
  if (szIgnored[0] == '\0') return;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No DsetName given: the values of %.900s are ignored!", szIgnored);
  QOR_UPL_store_error(gszErrorText);
}

/* Whether the activity's dataset adds a form by reference (FormRef, else
** FORM REF NAME): the form type, description and attribute columns are
** then that form's. */
static bool dataset_takes_form_values(void) {
  return QOR_UPL_mfg_is_given(mfg_pos.OpID) && QOR_UPL_mfg_is_given(mfg_pos.ActName) &&
         QOR_UPL_mfg_is_given(file_pos.DsetName) &&
         (QOR_UPL_mfg_is_given(file_pos.FormRefName) || !qor_is_empty(gpszFormRefName));
}

/* A form's values (type, description, attribute columns) on a line whose
** form step has no form name to take them and whose dataset adds no form:
** an error of the line naming them. A line without any form step had them
** refused above. */
static void refuse_form_values_without_name(void) {
  if (QOR_UPL_mfg_is_given(form_pos.FormName) || !line_has_form_step() ||
      dataset_takes_form_values())
    return;
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  add_given_form_values(szIgnored, sizeof szIgnored);
  if (szIgnored[0] == '\0') return;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No FormName given: the values of %.900s are ignored!", szIgnored);
  QOR_UPL_store_error(gszErrorText);
}

/* The columns only a consumption takes: the match columns of its process
** and target occurrences. */
static int *const sapiConsumptionColumns[] = {&mfg_pos.TargetChildSeqNo,
                                              &mfg_pos.TargetChildAbsOccID, &mfg_pos.ProcChildID};

/* Whether the process-to-operation structure step may run on the line: the
** BOM driver then takes the occurrence type (and a publish link's target
** columns) for the operation's occurrence. */
static bool line_may_build_structure(void) {
  return giLinkOpToProcess && QOR_UPL_mfg_is_given(mfg_pos.ProcID) &&
         QOR_UPL_mfg_is_given(mfg_pos.OpID);
}

/* A consumption's columns on a line that consumes nothing: no
** TargetChildID, or no product or plant root to consume it from (a root
** given by half has its own error). An error of the line naming them. */
static void refuse_consumption_columns_unused(void) {
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE] = "";
  const char *pszMissing = "TargetChildID";
  if (QOR_UPL_mfg_is_given(mfg_pos.TargetChildID)) {
    for (const auto &root : saRootColumns)
      if (QOR_UPL_mfg_is_given(*root.piIdPos) || QOR_UPL_mfg_is_given(*root.piRevIdPos)) return;
    if (line_may_build_structure() && QOR_UPL_mfg_is_given(fld_pos.TargetParentID)) return;
    pszMissing = "ProductTargetID or PlantTargetID";
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, mfg_pos.TargetChildID);
  }
  add_given_columns(sapiConsumptionColumns, COUNT_OF(sapiConsumptionColumns), szIgnored,
                    sizeof szIgnored);
  if (!line_may_build_structure())
    QOR_UPL_mfg_add_given_column(szIgnored, sizeof szIgnored, fld_pos.OccType);
  if (szIgnored[0] == '\0') return;
  std::snprintf(gszErrorText, sizeof gszErrorText, "No %s given: the values of %.900s are ignored!",
                pszMissing, szIgnored);
  QOR_UPL_store_error(gszErrorText);
}

/* The occurrence columns of the process-to-operation structure (quantity,
** sequence number, ...) on a line whose structure step does not run under
** LINK OP TO PROCESS (without it the header stopped the run at them): an
** error of the line naming them. The occurrence type and TargetChildID are
** the consumption's then, refused above when it takes them neither. */
static void refuse_structure_values_unused(void) {
  if (!giLinkOpToProcess || line_may_build_structure()) return;
  const int aiConsumption[] = {fld_pos.OccType, fld_pos.TargetChildID};
  char szIgnored[QOR_UPL_MFG_IGNORED_SIZE];
  qor_upl_bom_child_only_values(szIgnored, sizeof szIgnored, aiConsumption,
                                COUNT_OF(aiConsumption));
  if (szIgnored[0] == '\0') return;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No ProcID and OpID given for the process structure: the values of %.900s are "
                "ignored!",
                szIgnored);
  QOR_UPL_store_error(gszErrorText);
}

/* A line that failed without a row of any step (its values taken by no
** step, or a step that left its words unwritten) gets one row that says
** so, beside its errors. */
static void write_row_of_failed_line(void) {
  if (QOR_UPL_line_has_row() || *gpiLineErrorCount == 0) return;
  QOR_UPL_clear_line();
  gpolOutputLine->iIndent = 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(Line)", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOTHING DONE", QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
}

QOR_UPL_mfg_line_state_t gMfgLineState;

/* Whether the line may make or change a content of an activity it finds
** (one it recognises from the line before gets its contents too): the
** activity's form or dataset it names, under their create or update
** switches. */
static bool line_may_change_activity_contents(void) {
  if (!QOR_UPL_mfg_is_given(mfg_pos.ActName)) return false;
  return ((giCreateActivityForms || giUpdateActivityForms) &&
          QOR_UPL_mfg_is_given(form_pos.FormName)) ||
         ((giCreateActivityDatasets || giUpdateActivityDatasets) &&
          QOR_UPL_mfg_is_given(file_pos.DsetName));
}

/* Whether the line may make its activity (it names one, CREATE
** ACTIVITIES on), consume an occurrence (it names one) or link its process
** to a root (it names one whose LINK switch is on): a failed line's new
** activity, structure made for a consumption, or root link, whose delete
** the store refuses goes back with the line's mark. */
static bool line_may_make_activity_consumption_or_link(void) {
  bool bLinks = false;
  for (const auto &root : saRootColumns)
    bLinks = bLinks || (*root.piSwitch && QOR_UPL_mfg_is_given(*root.piIdPos));
  return (giCreateActivities && QOR_UPL_mfg_is_given(mfg_pos.ActName)) ||
         QOR_UPL_mfg_is_given(mfg_pos.TargetChildID) || bLinks;
}

/* Whether the line may update an object it finds: the update switches of
** the process, operation and work-area steps, of the activity and of the
** collaboration, structure and configuration contexts, and what else its
** activity and context steps may make or change in what they find. */
static bool line_may_update_found(void) {
  return giUpdateProcesses || giUpdateProcessRevs || giUpdateOperations || giUpdateOperationRevs ||
         giUpdateWorkAreas || giUpdateWorkAreaRevs || giUpdateActivities || giUpdateCC ||
         giUpdateSC || giUpdateCfgContext || line_may_change_activity_contents() ||
         QOR_UPL_CC_line_may_change_found();
}

/* A found object whose update went back: a later line naming it looks it
** up afresh, not from the memory of its step. */
static void forget_found(int iKind) {
  if (iKind == QOR_UPL_MFG_KIND_ACTIVITY) QOR_UPL_mfg_forget_found_activity();
  else if (iKind == QOR_UPL_MFG_KIND_CONTEXT) QOR_UPL_CC_forget_line_contexts();
  else QOR_UPL_mfg_forget_found_object(iKind);
}

/* The end of the line's work on what it found. A failed line that updated
** a process, operation, work area, activity or context it found goes back
** to the mark placed before its steps, after what it made went by its own
** removals: each such object is as it was, and one whose update counted as
** done or saved something before it failed has a row of its own UPDATE
** UNDONE (its update counted as failed); a later line naming it looks it
** up afresh. An update that failed before it saved anything has nothing to
** take back and no such row. A new object the line made under, or
** attached to, what it found goes back the same way, in a row of its own
** OBJECT REMOVED (its creation counted as failed); so does a context
** the line made whose delete the store refused (left to the mark, its row
** written once the mark ended). Any other line keeps
** its work, and so does a line that put a content it could not attach into
** Newstuff (PUT FAILS IN NEWSTUFF keeps it there, for the line fed back to
** find). */
static void end_found_work(QOR_UPL_line_mark_t *pMark, int bLineFailed, int iNewstuffBefore) {
  const QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  const bool bTakeBack = bLineFailed &&
                         (!pState->vFoundUpdates.empty() || !pState->vMadeUnderFound.empty() ||
                          !pState->vLeftRemovals.empty() || QOR_UPL_CC_line_left_cc()) &&
                         giAddedToNewstuff == iNewstuffBefore;
  if (bTakeBack) QOR_UPL_mfg_tell_failed_updates_apart();
  gMfgLineState.iLineMarked = 0;
  if (!QOR_UPL_end_line_work(pMark, bTakeBack)) return;
  const int iIndent = gpolOutputLine->iIndent;
  for (const QOR_UPL_mfg_found_update_t &update : pState->vFoundUpdates) {
    const QOR_UPL_mfg_found_update_t *pUpdate = &update;
    forget_found(pUpdate->iKind);
    if (!pUpdate->bDone && !pUpdate->bChanged) continue;
    QOR_UPL_clear_line();
    gpolOutputLine->iIndent = pUpdate->iIndent;
    QOR_UPL_write_update_undone_row(pUpdate->szType, pUpdate->szName);
  }
  for (const QOR_UPL_mfg_made_under_found_t &made : pState->vMadeUnderFound) {
    forget_found(made.iKind);
    logical lValid = TRUE;
    if (QOR_CALL(POM_is_tag_valid(made.odObject.tObject, &lValid)) != 0 || lValid) continue;
    QOR_UPL_clear_line();
    gpolOutputLine->iIndent = made.iIndent;
    QOR_UPL_store_object_columns(&made.odObject);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OBJECT REMOVED", QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
  }
  /* an object the line made whose delete was refused went with it */
  QOR_UPL_write_rows_of_removals_undone();
  gpolOutputLine->iIndent = iIndent;
}

/* Whether the process step made the line's process item: only a new
** process item goes into the line's folder. */
static bool line_made_process_item(void) {
  const QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  for (int i = 0; i < pState->iMadeCount; i++)
    if (pState->aMade[i].iKind == 0 && pState->aMade[i].iItem) return true;
  return false;
}

/* The folder cells of a line that files nothing: only a new process item
** and a new collaboration context go into the line's folder, so beside a
** found process (or, without one, a found context) a Folder cell is ignored
** unless that folder holds the process or the context already, and the
** FolderType and FolderDesc cells unless that folder is what they say. A
** line not failed otherwise is refused in a row of the found object, naming
** the columns; what it made goes back with the failed line. */
static void refuse_folder_of_found(const QOR_UPL_mfg_data_t *ppdMfg, int iRunErrors) {
  if (giErrorCount > iRunErrors || giLineRepeated) return;
  int iMadeCC = 0;
  const tag_t tCC = QOR_UPL_CC_line_cc(&iMadeCC);
  if (line_made_process_item() || iMadeCC) return;
  const tag_t tFound = ppdMfg->tProcessTag != NULLTAG ? ppdMfg->tProcessTag : tCC;
  if (tFound == NULLTAG) return;
  const bool bFolderIgnored = QOR_UPL_FL_given_folder_column() != 0 &&
                              !QOR_UPL_FL_folder_cell_holds(ppdMfg->tProcessTag) &&
                              !QOR_UPL_FL_folder_cell_holds(tCC);
  if (!bFolderIgnored && QOR_UPL_FL_folder_values_not_taken().empty()) return;
  QOR_UPL_clear_line();
  gpolOutputLine->iIndent = 0;
  const char *pszWhat = "process";
  const char *pszName = ppdMfg->sz_process_id;
  QOR_UPL_object_data_t odFound = {};
  if (tFound == ppdMfg->tProcessTag) {
    /* the process row: its type and the line's id, nothing more is read */
    char szType[WSO_name_size_c + 1] = "";
    QOR_CALL(WSOM_ask_object_type(tFound, szType));
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, pszName, QOR_UPL_STORE_REPLACE);
  } else {
    odFound.tObject = tFound;
    QOR_UPL_init_object_data(&odFound);
    QOR_UPL_get_object_data(&odFound, 1);
    pszWhat = "collaboration context";
    pszName = odFound.szName;
  }
  if (bFolderIgnored) QOR_UPL_FL_refuse_folder_cell(pszWhat, pszName, "found");
  else QOR_UPL_FL_refuse_folder_values(pszWhat, pszName, "found");
  QOR_UPL_write_line();
}

/* 1 until the first data line reaches the driver. */
static int siFirstLine = 1;

int create_mfg(void) {
  QOR_TRACE_ENTER("create_mfg");
  QOR_UPL_mfg_data_t mfgData;
  std::memset(&mfgData, 0, sizeof mfgData);
  int iGotMEProcess = 0, iGotMEOP = 0, iGotMEWorkArea = 0;
  int iResult = 0;
  gMfgLineState = QOR_UPL_mfg_line_state_t();
  gMfgLineState.iLineOpen = 1;
  const int iRunErrors = giErrorCount;

  /* 1. A new line: its rows start at indent 0 until a process or an
  **    operation step has run. */
  giIndentResetOnNewLine = 1;
  QOR_UPL_mfg_init_data(&mfgData);
  if (siFirstLine) {
    siFirstLine = 0;
    QOR_UPL_FORM_find_form_fields(); /* the form columns of the activities' forms */
  }
  refuse_columns_without_id();
  refuse_rev_seq_without_revision();
  refuse_folder_without_process_or_context();
  refuse_contents_without_activity();
  refuse_form_values_without_name();
  refuse_dataset_values_without_name();
  refuse_consumption_columns_unused();
  refuse_structure_values_unused();

  /* A line that may update what it finds, or make its contexts, its
  ** activity, a consumption or a root link, works after a mark of the store
  ** (a mark that cannot be placed is the line's error: no step then). */
  QOR_UPL_line_mark_t lineMark = {};
  const int iNewstuffBefore = giAddedToNewstuff;
  if (line_may_update_found() || QOR_UPL_CC_line_may_make_cc() ||
      line_may_make_activity_consumption_or_link()) {
    if (QOR_UPL_mark_line_work(&lineMark) != 0) {
      write_row_of_failed_line();
      gMfgLineState.iLineOpen = 0;
      QOR_TRACE_LEAVE("create_mfg( no mark point )");
      return -1;
    }
    gMfgLineState.iLineMarked = 1;
  }

  /* 2. The process. */
  if (QOR_UPL_mfg_is_given(mfg_pos.ProcID)) {
    if (take_ids(&skProcessIds, &mfgData) == 0) {
      iGotMEProcess = QOR_UPL_mfg_process_get(&mfgData) == 0;
      giIndentResetOnNewLine = 0;
    }
  } else {
    QOR_TRACE("No Process Information provided in input file - continuing!\n");
  }

  /* 3. The operation, below an obtained process. */
  if (QOR_UPL_mfg_is_given(mfg_pos.OpID)) {
    if (take_ids(&skOperationIds, &mfgData) == 0) {
      iGotMEOP = run_indented(QOR_UPL_mfg_operation_get, &mfgData, iGotMEProcess) == 0;
      giIndentResetOnNewLine = 0;
    }
  } else {
    QOR_TRACE("No MEOP Info provided in input file!\n");
  }

  /* 4. The activity of an obtained operation, one level deeper. */
  if (iGotMEOP && QOR_UPL_mfg_is_given(mfg_pos.ActName)) {
    QOR_TRACE("Got MEOP, Attempting Activities!\n");
    int iGotActivity = run_indented(QOR_UPL_mfg_activity_get, &mfgData, 1) == 0;
    QOR_TRACE("Activity obtained [%d]\n", iGotActivity);
  }

  /* 5. The work area, at the process's level. */
  if (QOR_UPL_mfg_is_given(mfg_pos.WorkID)) {
    if (take_ids(&skWorkAreaIds, &mfgData) == 0) {
      iGotMEWorkArea = QOR_UPL_mfg_workarea_get(&mfgData) == 0;
    }
  } else {
    QOR_TRACE("No WorkArea Information provided in input file - continuing!\n");
  }
  QOR_TRACE("Process [%d], MEOP [%d], WorkArea [%d]\n", iGotMEProcess, iGotMEOP, iGotMEWorkArea);

  /* 6. The process-to-operation structure. */
  if (!giLinkOpToProcess) {
    QOR_TRACE("LINK OP TO PROCESS = OFF, do not build the MEProcess->MEOP BOM\n");
  } else if (iGotMEProcess && iGotMEOP) {
    QOR_UPL_mfg_build_structure(&mfgData);
  } else {
    QOR_TRACE("LINK OP TO PROCESS = ON, NO %s!\n",
              iGotMEProcess ? "MEOP object"
                            : (iGotMEOP ? "MEProcess object" : "MEProcess and MEOP objects"));
  }

  /* 7. and 8. The product and plant root links, one level deeper. */
  link_roots(&mfgData, iGotMEProcess);

  /* 9. The product and plant consumption, on every line: a call with
  **    nothing to report leaves no row. */
  for (int iSide = 0; iSide < 2; iSide++) {
    if (QOR_UPL_mfg_is_given(mfg_pos.TargetChildID) && is_half_root(iSide)) {
      /* no target to consume from: refused once, by the root links of an
      ** obtained process or here */
      if (!iGotMEProcess) refuse_half_root(iSide);
      continue;
    }
    iResult = QOR_UPL_mfg_bop_add_occ_types(&mfgData, iSide);
    if (iResult == 99) QOR_UPL_clear_line();
    else QOR_UPL_write_line();
    QOR_TRACE("QOR_UPL_mfg_bop_add_occ_types returned [%d]\n", iResult);
  }

  /* 10. The step of a process given with its revision. */
  if (QOR_UPL_mfg_is_given(mfg_pos.ProcID) && QOR_UPL_mfg_is_given(mfg_pos.ProcRevID)) {
    iResult = QOR_UPL_mfg_ic_get(&mfgData);
  } else {
    QOR_TRACE("No Process Information provided in input file - continuing!\n");
  }

  /* 11. The collaboration contexts, their rows indented as the step
  **     lays them out. */
  int iIndentReset = giIndentResetOnNewLine;
  giIndentResetOnNewLine = 0;
  QOR_UPL_CC_process_cc_data(&mfgData);
  giIndentResetOnNewLine = iIndentReset;

  refuse_folder_of_found(&mfgData, iRunErrors);

  /* 12. A line that failed keeps nothing its steps made: the line fed back
  **     makes it whole. The structure step's change and a structure it
  **     replaced are kept or taken back here, after the contexts made since
  **     went and before what the line made before them goes. */
  const int bLineFailed = giErrorCount > iRunErrors || giLineRepeated;
  if (bLineFailed) QOR_UPL_CC_remove_made_contexts();
  QOR_UPL_mfg_end_structure_line(bLineFailed);
  if (bLineFailed) {
    QOR_UPL_mfg_remove_made_activity(&mfgData);
    QOR_UPL_mfg_remove_made_consumptions();
    QOR_UPL_mfg_remove_made_links();
    QOR_UPL_mfg_remove_made_objects(&mfgData);
  }
  end_found_work(&lineMark, bLineFailed, iNewstuffBefore);
  QOR_UPL_mfg_settle_left_removals();
  QOR_UPL_CC_settle_left_contexts();
  write_row_of_failed_line();
  gMfgLineState.iLineOpen = 0;

  /* 13. */
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ======== options ======== */

/*
** Mfg module: the option words, their start values, the type checks of the
** type options, the counters zeroed at the header, the MANUFACTURING
** settings block and the MFG help section.
**
** Every option word is taken in every mode. A switch is on for an on word
** and off for anything else; a checked type option keeps a copy of its
** value and stops the run at once when the platform has no such type under
** the option's class; the other type options keep any text.
*/


/* The option words, each with its setting. "UPDATE OEPRATION REVS" is the
** word of the operation revision update switch as administrators write it
** in their files. */
static const QOR_UPL_module_option_t saMfgOptions[] = {
    {"CREATE PROCESSES", QOR_MODULE_ON, nullptr, &giCreateProcesses},
    {"UPDATE PROCESSES", QOR_MODULE_ON, nullptr, &giUpdateProcesses},
    {"PROCESS TYPE", QOR_MODULE_TEXT, &gpszMEProcessType, nullptr},
    {"CREATE PROCESS REVS", QOR_MODULE_ON, nullptr, &giCreateProcessRevs},
    {"UPDATE PROCESS REVS", QOR_MODULE_ON, nullptr, &giUpdateProcessRevs},
    {"LINK OP TO PROCESS", QOR_MODULE_ON, nullptr, &giLinkOpToProcess},
    {"CREATE OPERATIONS", QOR_MODULE_ON, nullptr, &giCreateOperations},
    {"UPDATE OPERATIONS", QOR_MODULE_ON, nullptr, &giUpdateOperations},
    {"CREATE OPERATION REVS", QOR_MODULE_ON, nullptr, &giCreateOperationRevs},
    {"UPDATE OEPRATION REVS", QOR_MODULE_ON, nullptr, &giUpdateOperationRevs},
    {"OPERATION TYPE", QOR_MODULE_TEXT, &gpszMEOpType, nullptr},
    {"CREATE ACTIVITIES", QOR_MODULE_ON, nullptr, &giCreateActivities},
    {"UPDATE ACTIVITIES", QOR_MODULE_ON, nullptr, &giUpdateActivities},
    {"ACTIVITY TYPE", QOR_MODULE_TEXT, &gpszMEActivityType, nullptr},
    {"CREATE WORKAREAS", QOR_MODULE_ON, nullptr, &giCreateWorkAreas},
    {"UPDATE WORKAREAS", QOR_MODULE_ON, nullptr, &giUpdateWorkAreas},
    {"CREATE WORKAREA REVS", QOR_MODULE_ON, nullptr, &giCreateWorkAreaRevs},
    {"UPDATE WORKAREA REVS", QOR_MODULE_ON, nullptr, &giUpdateWorkAreaRevs},
    {"WORKAREA TYPE", QOR_MODULE_TEXT, &gpszMEWorkAreaType, nullptr},
    {"ACTIVITY FORM TYPE", QOR_MODULE_TEXT, &gpszMEActivityFormType, nullptr},
    {"CREATE ACTIVITY FORMS", QOR_MODULE_ON, nullptr, &giCreateActivityForms},
    {"UPDATE ACTIVITY FORMS", QOR_MODULE_ON, nullptr, &giUpdateActivityForms},
    {"CREATE ACTIVITY DATASETS", QOR_MODULE_ON, nullptr, &giCreateActivityDatasets},
    {"UPDATE ACTIVITY DATASETS", QOR_MODULE_ON, nullptr, &giUpdateActivityDatasets},
    {"ACTIVITY DATASET TYPE", QOR_MODULE_TEXT, &gpszMEActivityDatasetType, nullptr},
    {"LINK PRODUCT TO PROCESS", QOR_MODULE_ON, nullptr, &giLinkProductToProcess},
    {"LINK PLANT TO PROCESS", QOR_MODULE_ON, nullptr, &giLinkPlantToProcess},
    {"CREATE CC", QOR_MODULE_ON, nullptr, &giCreateCC},
    {"CREATE CC ALWAYS", QOR_MODULE_ON, nullptr, &giCreateCCAlways},
    {"UPDATE CC", QOR_MODULE_ON, nullptr, &giUpdateCC},
    {"CREATE SC", QOR_MODULE_ON, nullptr, &giCreateSC},
    {"UPDATE SC", QOR_MODULE_ON, nullptr, &giUpdateSC},
    {"CREATE CFG CONTEXT", QOR_MODULE_ON, nullptr, &giCreateCfgContext},
    {"UPDATE CFG CONTEXT", QOR_MODULE_ON, nullptr, &giUpdateCfgContext},
    {"CREATE CC STRUCTURE", QOR_MODULE_ON, nullptr, &giCreateCCStructure},
    {"UPDATE CC STRUCTURE", QOR_MODULE_ON, nullptr, &giUpdateCCStructure},
    {"CREATE SC STRUCTURE", QOR_MODULE_ON, nullptr, &giCreateSCStructure},
    {"UPDATE SC STRUCTURE", QOR_MODULE_ON, nullptr, &giUpdateSCStructure},
    {"CC DEFAULT TYPE", QOR_MODULE_TEXT, &gpszCCDefaultType, nullptr},
    {"SC DEFAULT TYPE", QOR_MODULE_TEXT, &gpszSCDefaultType, nullptr},
    {"CFG CONTEXT DEFAULT TYPE", QOR_MODULE_TEXT, &gpszCfgContextDefaultType, nullptr},
    {"LOGICAL ASSIGNMENT DEFAULT TYPE", QOR_MODULE_TEXT, &gpszLogicalAssignDefaultType, nullptr},
};

/* The type options whose value must name a type of their class, and the
** kind that the message of a type that does not exist names. */
typedef struct mfg_checked_type_s {
  char **ppszType;
  const char *pszClass;
  const char *pszKind; /* the words of its message before "Type" */
} mfg_checked_type_t;

static const mfg_checked_type_t saMfgCheckedTypes[] = {
    {&gpszMEProcessType, "MEProcess", "MEProcess"},
    {&gpszMEOpType, "MEOP", "MEOperation"},
    {&gpszMEActivityType, "MEActivity", "MEActivity"},
    {&gpszMEWorkAreaType, "MEWorkarea", "MEWorkArea"},
    {&gpszMEActivityFormType, "Form", "MEActivity Form"},
    {&gpszMEActivityDatasetType, "Dataset", "MEActivity Dataset"},
};

/* The start values of the type options (the activity form and dataset
** types start unset). */
typedef struct mfg_type_start_s {
  char **ppszType;
  const char *pszStart;
} mfg_type_start_t;

static const mfg_type_start_t saMfgTypeStarts[] = {
    {&gpszMEProcessType, "MEProcess"},
    {&gpszMEOpType, "MEOP"},
    {&gpszMEActivityType, "MEActivity"},
    {&gpszMEWorkAreaType, "MEWorkarea"},
    {&gpszMEActivityFormType, nullptr},
    {&gpszMEActivityDatasetType, nullptr},
    {&gpszCCDefaultType, "CCObject"},
    {&gpszSCDefaultType, "StructureContext"},
    {&gpszCfgContextDefaultType, "ConfigurationContext"},
    {&gpszLogicalAssignDefaultType, "MeConsummed"},
};

/* The switches and their start values. */
typedef struct mfg_switch_start_s {
  int *piSwitch;
  int iStart;
} mfg_switch_start_t;

static const mfg_switch_start_t saMfgSwitchStarts[] = {
    {&giCreateProcesses, 1},
    {&giUpdateProcesses, 0},
    {&giCreateProcessRevs, 1},
    {&giUpdateProcessRevs, 0},
    {&giLinkOpToProcess, 0},
    {&giCreateOperations, 1},
    {&giUpdateOperations, 0},
    {&giCreateOperationRevs, 1},
    {&giUpdateOperationRevs, 0},
    {&giCreateActivities, 1},
    {&giUpdateActivities, 0},
    {&giCreateWorkAreas, 1},
    {&giUpdateWorkAreas, 0},
    {&giCreateWorkAreaRevs, 1},
    {&giUpdateWorkAreaRevs, 0},
    {&giCreateActivityForms, 1},
    {&giUpdateActivityForms, 0},
    {&giCreateActivityDatasets, 1},
    {&giUpdateActivityDatasets, 0},
    {&giLinkProductToProcess, 0},
    {&giLinkPlantToProcess, 0},
    {&giCreateCC, 1},
    {&giCreateCCAlways, 0},
    {&giUpdateCC, 0},
    {&giCreateSC, 1},
    {&giUpdateSC, 0},
    {&giCreateCfgContext, 1},
    {&giUpdateCfgContext, 0},
    {&giCreateCCStructure, 1},
    {&giUpdateCCStructure, 0},
    {&giCreateSCStructure, 1},
    {&giUpdateSCStructure, 0},
};

/* The counters zeroed at start-up: the context rows. */
static int *const sapiMfgContextCounters[] = {
    &giCCCreated,
    &giCCCreatedFailed,
    &giCCCreatedErrors,
    &giCCUpdated,
    &giCCUpdatedFailed,
    &giCCNotFound,
    &giSCCreated,
    &giSCCreatedFailed,
    &giSCCreatedErrors,
    &giSCUpdated,
    &giSCUpdatedFailed,
    &giSCNotFound,
    &giCCToSCAttach,
    &giCCToSCAttachFailed,
    &giSCToObjAttach,
    &giSCToObjAttachFailed,
    &giCfgContextCreated,
    &giCfgContextCreatedFailed,
    &giCfgContextCreatedErrors,
    &giCfgContextUpdated,
    &giCfgContextUpdatedFailed,
    &giCCToCfgAttach,
    &giCCToCfgAttachFailed,
    &giSCToCfgAttach,
    &giSCToCfgAttachFailed,
};

/* The counters zeroed at the header: the manufacturing rows and the
** occurrence rows that the consumption step shares with the BOM modes. */
static int *const sapiMfgLineCounters[] = {
    &giProcessesCreated,
    &giProcessesCreatedFailed,
    &giProcessesCreatedErrors,
    &giProcessesUpdated,
    &giProcessesUpdatedFailed,
    &giProcessesNotFound,
    &giProcRevsCreated,
    &giProcRevsCreatedFailed,
    &giProcRevsCreatedErrors,
    &giProcRevsUpdated,
    &giProcRevsUpdatedFailed,
    &giProcRevsNotFound,
    &giMEOPsCreated,
    &giMEOPsCreatedFailed,
    &giMEOPsCreatedErrors,
    &giMEOPsUpdated,
    &giMEOPsUpdatedFailed,
    &giMEOPsNotFound,
    &giMEOPRevsCreated,
    &giMEOPRevsCreatedFailed,
    &giMEOPRevsCreatedErrors,
    &giMEOPRevsUpdated,
    &giMEOPRevsUpdatedFailed,
    &giMEOPRevsNotFound,
    &giActivitiesCreated,
    &giActivitiesCreatedFailed,
    &giActivitiesCreatedErrors,
    &giActivitiesUpdated,
    &giActivitiesUpdatedFailed,
    &giActivitiesNotFound,
    &giActivitiesInserted,
    &giActivitiesInsertedFailed,
    &giActFormsAttached,
    &giActFormsAttachedFailed,
    &giActDsetsAttached,
    &giActDsetsAttachedFailed,
    &giWorkAreasCreated,
    &giWorkAreasCreatedFailed,
    &giWorkAreasCreatedErrors,
    &giWorkAreasUpdated,
    &giWorkAreasUpdatedFailed,
    &giWorkAreasNotFound,
    &giWorkAreaRevsCreated,
    &giWorkAreaRevsCreatedFailed,
    &giWorkAreaRevsCreatedErrors,
    &giWorkAreaRevsUpdated,
    &giWorkAreaRevsUpdatedFailed,
    &giWorkAreaRevsNotFound,
    &giMfgTargetLinkRoot,
    &giMfgTargetLinkRootFailed,
    &giMfgTargetNotFound,
    &giOccsCreated,
    &giOccsCreatedFailed,
    &giOccsNotFound,
};

/* The MANUFACTURING block, in its order; unset activity types show no
** line. */
static const QOR_UPL_settings_row_t saMfgSettings[] = {
    {QOR_SETTING_SET_TEXT, "PROCESS TYPE", &gpszMEProcessType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE PROCESSES", nullptr, &giCreateProcesses, nullptr},
    {QOR_SETTING_FLAG, "UPDATE PROCESSES", nullptr, &giUpdateProcesses, nullptr},
    {QOR_SETTING_FLAG, "CREATE PROCESS REVS", nullptr, &giCreateProcessRevs, nullptr},
    {QOR_SETTING_FLAG, "UPDATE PROCESS REVS", nullptr, &giUpdateProcessRevs, nullptr},
    {QOR_SETTING_SET_TEXT, "OPERATION TYPE", &gpszMEOpType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE OPERATIONS", nullptr, &giCreateOperations, nullptr},
    {QOR_SETTING_FLAG, "UPDATE OPERATIONS", nullptr, &giUpdateOperations, nullptr},
    {QOR_SETTING_FLAG, "CREATE OPERATION REVS", nullptr, &giCreateOperationRevs, nullptr},
    {QOR_SETTING_FLAG, "UPDATE OEPRATION REVS", nullptr, &giUpdateOperationRevs, nullptr},
    {QOR_SETTING_FLAG, "LINK OP TO PROCESS", nullptr, &giLinkOpToProcess, nullptr},
    {QOR_SETTING_SET_TEXT, "WORKAREA TYPE", &gpszMEWorkAreaType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE WORKAREAS", nullptr, &giCreateWorkAreas, nullptr},
    {QOR_SETTING_FLAG, "UPDATE WORKAREAS", nullptr, &giUpdateWorkAreas, nullptr},
    {QOR_SETTING_FLAG, "CREATE WORKAREA REVS", nullptr, &giCreateWorkAreaRevs, nullptr},
    {QOR_SETTING_FLAG, "UPDATE WORKAREA REVS", nullptr, &giUpdateWorkAreaRevs, nullptr},
    {QOR_SETTING_SET_TEXT, "ACTIVITY TYPE", &gpszMEActivityType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE ACTIVITIES", nullptr, &giCreateActivities, nullptr},
    {QOR_SETTING_FLAG, "UPDATE ACTIVITIES", nullptr, &giUpdateActivities, nullptr},
    {QOR_SETTING_FLAG, "LINK PRODUCT TO PROCESS", nullptr, &giLinkProductToProcess, nullptr},
    {QOR_SETTING_FLAG, "LINK PLANT TO PROCESS", nullptr, &giLinkPlantToProcess, nullptr},
    {QOR_SETTING_SET_TEXT, "ACTIVITY FORM TYPE", &gpszMEActivityFormType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE ACTIVITY FORMS", nullptr, &giCreateActivityForms, nullptr},
    {QOR_SETTING_FLAG, "UPDATE ACTIVITY FORMS", nullptr, &giUpdateActivityForms, nullptr},
    {QOR_SETTING_SET_TEXT, "ACTIVITY DATASET TYPE", &gpszMEActivityDatasetType, nullptr, nullptr},
    {QOR_SETTING_FLAG, "CREATE ACTIVITY DATASETS", nullptr, &giCreateActivityDatasets, nullptr},
    {QOR_SETTING_FLAG, "UPDATE ACTIVITY DATASETS", nullptr, &giUpdateActivityDatasets, nullptr},
    {QOR_SETTING_FLAG, "CREATE CC", nullptr, &giCreateCC, nullptr},
    {QOR_SETTING_FLAG, "CREATE CC ALWAYS", nullptr, &giCreateCCAlways, nullptr},
    {QOR_SETTING_FLAG, "UPDATE CC", nullptr, &giUpdateCC, nullptr},
    {QOR_SETTING_FLAG, "CREATE SC", nullptr, &giCreateSC, nullptr},
    {QOR_SETTING_FLAG, "UPDATE SC", nullptr, &giUpdateSC, nullptr},
    {QOR_SETTING_FLAG, "CREATE CFG CONTEXT", nullptr, &giCreateCfgContext, nullptr},
    {QOR_SETTING_FLAG, "UPDATE CFG CONTEXT", nullptr, &giUpdateCfgContext, nullptr},
    {QOR_SETTING_FLAG, "CREATE CC STRUCTURE", nullptr, &giCreateCCStructure, nullptr},
    {QOR_SETTING_FLAG, "UPDATE CC STRUCTURE", nullptr, &giUpdateCCStructure, nullptr},
    {QOR_SETTING_FLAG, "CREATE SC STRUCTURE", nullptr, &giCreateSCStructure, nullptr},
    {QOR_SETTING_FLAG, "UPDATE SC STRUCTURE", nullptr, &giUpdateSCStructure, nullptr},
    {QOR_SETTING_SET_TEXT, "CC DEFAULT TYPE", &gpszCCDefaultType, nullptr, nullptr},
    {QOR_SETTING_SET_TEXT, "SC DEFAULT TYPE", &gpszSCDefaultType, nullptr, nullptr},
    {QOR_SETTING_SET_TEXT, "CFG CONTEXT DEFAULT TYPE", &gpszCfgContextDefaultType, nullptr,
     nullptr},
};

int init_mfg(void) {
  QOR_TRACE_ENTER("init_mfg");
  for (const mfg_switch_start_t &start : saMfgSwitchStarts) *start.piSwitch = start.iStart;
  for (const mfg_type_start_t &start : saMfgTypeStarts) {
    if (start.pszStart != nullptr) {
      QOR_UPL_set_module_text(start.ppszType, start.pszStart);
    } else {
      QOR_UPL_clear_module_text(start.ppszType);
    }
  }
  for (int *piCounter : sapiMfgContextCounters) *piCounter = 0;
  QOR_TRACE_LEAVE();
  return 0;
}

int check_args_mfg(void) { return 0; }
int mfg_read_preferences(void) { return 0; }
/* The end of the run: the context driver's record kept from line to line
** is given back (its objects unloaded, its list freed). */
int print_summary_mfg(void) {
  QOR_UPL_CC_end_run();
  return 0;
}

/* A checked type option whose type the platform does not know under its
** class ends the run, in any mode; a failed lookup counts as unknown. */
static void check_type_option(const QOR_UPL_module_option_t *pRow) {
  for (const mfg_checked_type_t &checked : saMfgCheckedTypes) {
    if (checked.ppszType != pRow->ppszText) continue;
    tag_t tType = NULLTAG;
    int iStatus = VXTYPE_find_type(*checked.ppszType, checked.pszClass, &tType);
    QOR_TRACE("VXTYPE_find_type [%s] under [%s]: status [%d]\n", *checked.ppszType,
              checked.pszClass, iStatus);
    if (tType == NULLTAG) {
      write_msgf("\n\nERROR: The %s Type [%s] does not exist!\n\n", checked.pszKind,
                 *checked.ppszType);
      QOR_UPL_logout_and_exit();
    }
    return;
  }
}

int read_cfg_mfg(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_mfg");
  const QOR_UPL_module_option_t *pRow =
      QOR_UPL_apply_module_option(saMfgOptions, COUNT_OF(saMfgOptions), pszName, pszValue, pszTag);
  if (pRow != nullptr && pRow->eKind == QOR_MODULE_TEXT) check_type_option(pRow);
  QOR_TRACE_LEAVE();
  return pRow != nullptr ? 1 : 0;
}

/* The mode number is the MFG mode's own only from the header on. */
int set_defaults_mfg(void) {
  QOR_TRACE_ENTER("set_defaults_mfg");
  if (gpszMode != nullptr && std::strcmp(gpszMode, "MFG") == 0) geMode = 13;
  for (int *piCounter : sapiMfgLineCounters) *piCounter = 0;
  QOR_TRACE_LEAVE();
  return 0;
}

int record_settings_mfg(void) {
  QOR_TRACE_ENTER("record_settings_mfg");
  QOR_UPL_write_settings_block("  << MANUFACTURING Settings >>\n\n", saMfgSettings,
                               COUNT_OF(saMfgSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- the help section ---- */

typedef struct mfg_usage_option_s {
  const char *pszOption, *pszValues, *pszLine1, *pszLine2, *pszLine3;
} mfg_usage_option_t;

static const mfg_usage_option_t saMfgUsageOptions[] = {
    {"CREATE PROCESSES", "ON|OFF", "Controls if MEProcess objects should be created if",
     "they do not exist.", nullptr},
    {"UPDATE PROCESSES", "ON|OFF", "Controls if MEProcess objects should be updated if",
     "they already exist.", nullptr},
    {"CREATE PROCESS REVS", "ON|OFF", "Controls if MEProcess Revisions should be created if",
     "they do not exist.", nullptr},
    {"UPDATE PROCESS REVS", "ON|OFF", "Controls if MEProcess Revisions should be updated if",
     "they already exist.", nullptr},
    {"CREATE OPERATIONS", "ON|OFF", "Controls if MEOP objects should be created if",
     "they do not exist.", nullptr},
    {"UPDATE OPERATIONS", "ON|OFF", "Controls if MEOP objects should be updated if",
     "they already exist.", nullptr},
    {"CREATE OPERATION REVS", "ON|OFF", "Controls if MEOP Revisions should be created if",
     "they do not exist.", nullptr},
    {"UPDATE OEPRATION REVS", "ON|OFF", "Controls if MEOP Revisions should be updated if",
     "they already exist.", nullptr},
    {"CREATE WORKAREAS", "ON|OFF", "Controls if MEWorkArea objects should be created if",
     "they do not exist.", nullptr},
    {"UPDATE WORKAREAS", "ON|OFF", "Controls if MEWorkArea objects should be updated if",
     "they already exist.", nullptr},
    {"CREATE WORKAREA REVS", "ON|OFF", "Controls if MEWorkArea Revisions should be created if",
     "they do not exist.", nullptr},
    {"UPDATE WORKAREA REVS", "ON|OFF", "Controls if MEWorkArea Revisions should be updated if",
     "they already exist.", nullptr},
    {"CREATE ACTIVITIES", "ON|OFF", "Controls if MEActivity objects should be created if",
     "they do not exist.", nullptr},
    {"UPDATE ACTIVITIES", "ON|OFF", "Controls if MEActivity objects should be updated if",
     "they already exist.", nullptr},
    {"CREATE ACTIVITY FORMS", "ON|OFF", "Controls if Form objects should be created if",
     "they do not exist against the MEActivity.", nullptr},
    {"UPDATE ACTIVITY FORMS", "ON|OFF", "Controls if Form objects should be updated if",
     "they already exist against the MEActivity.", nullptr},
    {"LINK OP TO PROCESS", "ON|OFF", "Controls if Process BOM (MEProcess<--MEOP(s) should",
     "be created and/or updated for the Process.",
     "If OFF, objects created independently, no BOM!"},
    {"LINK PRODUCT TO PROCESS", "ON|OFF", "Controls if Product Root should be attached to the",
     "Process Root.", "If OFF, no attachment is attempted."},
    {"LINK PLANT TO PROCESS", "ON|OFF", "Controls if Plant Root should be attached to the",
     "Process Root.", "If OFF, no attachment is attempted."},
    {"PROCESS TYPE", "MEProcess class Type", "Name of Valid MEProcess Type to use.", nullptr,
     nullptr},
    {"OPERATION TYPE", "MEOP class Type", "Name of Valid MEOP Type to use.", nullptr, nullptr},
    {"WORKAREA TYPE", "MEWorkArea class Type", "Name of Valid MEWorkArea Type to use.", nullptr,
     nullptr},
    {"ACTIVITY TYPE", "MEActivity class Type", "Name of Valid MEActivity Type to use.", nullptr,
     nullptr},
    {"ACTIVITY FORM TYPE", "MEActivity Form Type", "Name of Valid Form Type to use.", nullptr,
     nullptr},
};

typedef struct mfg_usage_field_s {
  const char *pszField, *pszLine1, *pszLine2;
} mfg_usage_field_t;

static const mfg_usage_field_t saMfgUsageFields[] = {
    {"ProcID", "MEProcess ID", nullptr},
    {"ProcRevID", "MEProcess Revision ID", nullptr},
    {"ProcType", "MEProcess class Type", nullptr},
    {"ProcName", "MEProcess Name", nullptr},
    {"ProcDesc", "MEProcess Description", nullptr},
    {"OpID", "MEOP ID", nullptr},
    {"OpRevID", "MEOP Revision ID", nullptr},
    {"OpType", "MEOP class Type", nullptr},
    {"OpName", "MEOP Name", nullptr},
    {"OpDesc", "MEOP Description", nullptr},
    {"WorkID", "MEWorkArea ID", nullptr},
    {"WorkRevID", "MEWorkArea Revision ID", nullptr},
    {"WorkType", "MEWorkArea class Type", nullptr},
    {"WorkName", "MEWorkArea Name", nullptr},
    {"WorkDesc", "MEWorkArea Description", nullptr},
    {"ActType", "MEActivity class Type", nullptr},
    {"ActName", "MEActivity Name", nullptr},
    {"ActDesc", "MEActivity Description", nullptr},
    {"ActTime", "MEActivity time (Duration)", nullptr},
    {"ActPreds", "MEActivity Flow Predecessor", nullptr},
    {"FormType", "MEActivity Form Type", nullptr},
    {"FormName", "MEActivity Form Name", nullptr},
    {"FormDesc", "MEActivity Form Description", nullptr},
    {"F:<attribute_name>", "MEActivity Form attribute to populate", nullptr},
    {"FD:<attribute_name>", "MEActivity Form Date attribute to populate", nullptr},
    {"ProductTargetID", "Product ID", nullptr},
    {"ProductTargetRevID", "Product Rev ID", nullptr},
    {"PlantTargetID", "Plant ID", nullptr},
    {"PlantTargetRevID", "Plant Rev ID", nullptr},
    {"TargetChildID", "Product/Plant Child ID", "(Product/Plant structure Occurrence)"},
    {"TargetChildRev", "Product/Plant Child Rev ID", "(Product/Plant structure Occurrence)"},
    {"TargetChildSeqNo", "Product/Plant Child Sequence No", "(Product/Plant structure Occurrence)"},
    {"TargetChildAbsOccID", "Product/Plnat Child Absolute Occurrence ID (In Context)",
     "(Product/Plant structure Occurrence)"},
    {"ProcChildID", "Process Child ID", "(Process structure Occurrence)"},
    {"ProcChildRev", "Process Child Rev ID", "(Process structure Occurrence)"},
};

void usage_mfg(void) {
  std::printf("\n");
  std::printf("       MANUFACTURING\n");
  std::printf("       =============\n");
  std::printf("\n");
  std::printf("       Used to create/update V9+ VxManufacturing objects.\n");
  std::printf("\n");
  std::printf("       Configuration Options...\n");
  for (const mfg_usage_option_t &o : saMfgUsageOptions) {
    QOR_UPL_usage_option(o.pszOption, o.pszValues, o.pszLine1, o.pszLine2, o.pszLine3);
  }
  std::printf("\n       Field Options...\n");
  for (const mfg_usage_field_t &f : saMfgUsageFields) {
    QOR_UPL_usage_field(f.pszField, f.pszLine1, f.pszLine2, nullptr);
  }
  std::printf("\n");
  std::printf("       NOTE:\n       =====\n\n");
  std::printf("       The MFG module uses these additional modules:\n\n");
  std::printf("         * BOM - All CFG options and input fields are also valid.\n\n");
  std::printf("       Please refer to the QUICK_DOCS for further information\n");
  std::printf("       on all valid settings/input options for dependency modules.\n");
}

/* ======== columns ======== */

/*
** Mfg module: the manufacturing columns of the header (mfg_pos), taken in
** every mode, and the MFG mode's check after the header.
**
** Names are matched exactly, letter case included; a name given twice
** keeps the later column. The form columns are the forms module's: it is
** asked first and records them in form_pos, so the entries here only
** record what that module would.
*/

/* One column: its exact name, its member and the text of its trace line. */
typedef struct mfg_field_s {
  const char *pszName;
  int *piPosition;
  const char *pszLabel; /* the words of its trace line */
} mfg_field_t;

/* The columns of the processes, operations, activities, work areas and
** consumed occurrences. */
static const mfg_field_t saMfgObjectFields[] = {
    {"ProcID", &mfg_pos.ProcID, "Process ID"},
    {"ProcRevID", &mfg_pos.ProcRevID, "Process Rev ID"},
    {"ProcType", &mfg_pos.ProcType, "Process Type"},
    {"ProcName", &mfg_pos.ProcName, "Process Name"},
    {"ProcDesc", &mfg_pos.ProcDesc, "Process Desc"},
    {"OpID", &mfg_pos.OpID, "Operation ID"},
    {"OpRevID", &mfg_pos.OpRevID, "Operation Rev ID"},
    {"OpType", &mfg_pos.OpType, "Operation Type"},
    {"OpName", &mfg_pos.OpName, "Operation Name"},
    {"OpDesc", &mfg_pos.OpDesc, "Operation Desc"},
    {"WorkID", &mfg_pos.WorkID, "WorkArea ID"},
    {"WorkRevID", &mfg_pos.WorkRevID, "WorkArea Rev ID"},
    {"WorkType", &mfg_pos.WorkType, "WorkArea Type"},
    {"WorkName", &mfg_pos.WorkName, "WorkArea Name"},
    {"WorkDesc", &mfg_pos.WorkDesc, "WorkArea Desc"},
    {"ActName", &mfg_pos.ActName, "Activity Name"},
    {"ActDesc", &mfg_pos.ActDesc, "Activity Desc"},
    {"ActType", &mfg_pos.ActType, "Activity Type"},
    {"ActTime", &mfg_pos.ActTime, "Activity Time"},
    {"ActPreds", &mfg_pos.ActPreds, "Activity Predecessor"},
    {"ProductTargetID", &mfg_pos.ProductTargetID, "Product Target ID"},
    {"ProductTargetRevID", &mfg_pos.ProductTargetRevID, "Product Target Rev ID"},
    {"PlantTargetID", &mfg_pos.PlantTargetID, "Plant Target ID"},
    {"PlantTargetRevID", &mfg_pos.PlantTargetRevID, "Plant Target Rev ID"},
    {"TargetChildID", &mfg_pos.TargetChildID, "Target Child ID"},
    {"TargetChildRev", &mfg_pos.TargetChildRev, "Target Child Rev"},
    {"TargetChildSeqNo", &mfg_pos.TargetChildSeqNo, "Target Child SeqNo"},
    {"TargetChildAbsOccID", &mfg_pos.TargetChildAbsOccID, "Target Child AbsOccID"},
    {"ProcChildID", &mfg_pos.ProcChildID, "Process Child ID"},
    {"ProcChildRev", &mfg_pos.ProcChildRev, "Process Child Rev"},
};

/* The columns of the collaboration, structure and configuration contexts
** and of the logical assignments. */
static const mfg_field_t saMfgContextFields[] = {
    {"CCName", &mfg_pos.CCName, "CC Name"},
    {"NewCCName", &mfg_pos.NewCCName, "New CC Name"},
    {"CCType", &mfg_pos.CCType, "CC Type"},
    {"CCDesc", &mfg_pos.CCDesc, "CC Desc"},
    {"CCOwner", &mfg_pos.CCOwner, "CC Owner"},
    {"CCGroup", &mfg_pos.CCGroup, "CC Group"},
    {"CCStatus", &mfg_pos.CCStatus, "CC Status"},
    {"CCCfgContext", &mfg_pos.CCCfgContext, "CC Cfg Context"},
    {"CCRevRule", &mfg_pos.CCRevRule, "CC Rev Rule"},
    {"CCSOSName", &mfg_pos.CCSOSName, "CC SOS Name"},
    {"CCSOSDesc", &mfg_pos.CCSOSDesc, "CC SOS Desc"},
    {"CCSOSOptSet", &mfg_pos.CCSOSOptSet, "CC SOS Opt Set"},
    {"SCName", &mfg_pos.SCName, "SC Name"},
    {"NewSCName", &mfg_pos.NewSCName, "New SC Name"},
    {"SCType", &mfg_pos.SCType, "SC Type"},
    {"SCDesc", &mfg_pos.SCDesc, "SC Desc"},
    {"SCOwner", &mfg_pos.SCOwner, "SC Owner"},
    {"SCGroup", &mfg_pos.SCGroup, "SC Group"},
    {"SCStatus", &mfg_pos.SCStatus, "SC Status"},
    {"SCCfgContext", &mfg_pos.SCCfgContext, "SC Cfg Context"},
    {"SCRevRule", &mfg_pos.SCRevRule, "SC Rev Rule"},
    {"SCSOSName", &mfg_pos.SCSOSName, "SC SOS Name"},
    {"SCSOSDesc", &mfg_pos.SCSOSDesc, "SC SOS Desc"},
    {"SCSOSOptSet", &mfg_pos.SCSOSOptSet, "SC SOS Opt Set"},
    {"CfgContextType", &mfg_pos.CfgContextType, "Cfg Context Type"},
    {"SCAttObjClass", &mfg_pos.SCAttObjClass, "SC Att Obj Class"},
    {"SCAttObjType", &mfg_pos.SCAttObjType, "SC Att Obj Type"},
    {"LgAssignName", &mfg_pos.LgAssignName, "Logical Assignment Name"},
    {"LgAssignDesc", &mfg_pos.LgAssignDesc, "Logical Assignment Desc"},
    {"LgAssignType", &mfg_pos.LgAssignType, "Logical Assignment Type"},
    {"LgAssignUsage", &mfg_pos.LgAssignUsage, "Logical Assignment Usage"},
    {"LgAssignPosition", &mfg_pos.LgAssignPosition, "Logical Assignment Pos"},
};

/* The form columns, when the forms module has not taken them. */
static const mfg_field_t saMfgFormFields[] = {
    {"FormName", &form_pos.FormName, "Form Name"},
    {"FormDesc", &form_pos.FormDesc, "Form Desc"},
    {"FormType", &form_pos.FormType, "Form Type"},
};

/* The row of exactly the name; null when none. */
static const mfg_field_t *find_field(const mfg_field_t *paRows, int iCount,
                                     const char *pszFieldName) {
  for (int i = 0; i < iCount; i++) {
    if (std::strcmp(paRows[i].pszName, pszFieldName) == 0) return &paRows[i];
  }
  return nullptr;
}

void process_fld_mfg(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_mfg");
  const mfg_field_t *pField = nullptr;
  if ((pField = find_field(saMfgObjectFields, COUNT_OF(saMfgObjectFields), pszFieldName)) !=
      nullptr) {
    *pField->piPosition = iPosition;
    QOR_TRACE("        %s at position: \t\t[%d]\n", pField->pszLabel, iPosition);
    *piClaimed = 1;
  } else if ((pField = find_field(saMfgContextFields, COUNT_OF(saMfgContextFields),
                                  pszFieldName)) != nullptr) {
    QOR_UPL_set_field_position(iPosition, pField->piPosition, pField->pszLabel, piClaimed);
  } else if ((pField = find_field(saMfgFormFields, COUNT_OF(saMfgFormFields), pszFieldName)) !=
             nullptr) {
    *pField->piPosition = iPosition;
    QOR_TRACE("        %s position: \t\t[%d]\n", pField->pszLabel, iPosition);
    *piClaimed = 1;
  }
  QOR_TRACE_LEAVE();
}

/* The classes of a work area and of its revision: their details are the
** name, description and owner alone, no property column. */
static const char *const sapszWorkAreaClasses[] = {"MEWorkarea", "MEWorkareaRevision"};

/* A colon column that names only work areas or their revisions (by their
** class, a class below it, a type stored in them, or such a class in
** brackets) is used by no step of this mode: its values would be ignored
** on every line, so the header stops the run, naming the first of them. */
static void stop_at_work_area_property_columns(void) {
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    for (const char *pszClass : sapszWorkAreaClasses) {
      if (!QOR_UPL_mfg_code_only_of_class(pacfFields[i].obj_type_code, pszClass)) continue;
      QOR_UPL_stop_at_unused_column(gaszFieldNames[pacfFields[i].pos], pacfFields[i].pos, "MFG",
                                    "a work area and its revision take no property columns");
    }
  }
}

/* Only a new process item and a new collaboration context go into the
** line's folder: a header without the ProcID and CCName columns names
** neither on any line, so its folder columns would be ignored on every
** line. The header stops the run, naming the first of them. */
static void stop_at_folder_columns_of_no_process_or_context(void) {
  if (mfg_pos.ProcID != 0 || mfg_pos.CCName != 0) return;
  int iFirst = 0;
  for (int iColumn :
       {fld_pos.Folder, folder_pos.FolderPath, folder_pos.FolderType, folder_pos.FolderDesc})
    if (iColumn > 0 && (iFirst == 0 || iColumn < iFirst)) iFirst = iColumn;
  if (iFirst != 0)
    QOR_UPL_stop_at_unused_column(gaszFieldNames[iFirst], iFirst, "MFG",
                                  "only a new process or collaboration context is put into a "
                                  "folder, and the header has no ProcID or CCName column");
}

/* Whether a line of the run may have an activity dataset, whose details
** take the item's description column in place of a DsetDesc column the
** header lacks: the header names an operation, its activity and the
** dataset. */
static bool item_desc_taken_by_dataset(void) {
  return mfg_pos.OpID != 0 && mfg_pos.ActName != 0 && file_pos.DsetName != 0 &&
         file_pos.DsetDesc == 0;
}

/* The revision's description column is the item's when the header's Desc
** column sets both: then the item's row decides. */
static bool rev_desc_is_item_desc(void) {
  return rev_pos.Desc == item_pos.Desc && item_desc_taken_by_dataset();
}

/* A column of the header parser that no step of this mode takes, or only
** where the header lets it be taken (pfnTaken; null: never), and why. */
typedef struct mfg_unread_column_s {
  int *piPosition;
  bool (*pfnTaken)(void);
  const char *pszWhy;
} mfg_unread_column_t;

static const char kNoItemOfLine[] =
    "no step of the mode makes, updates or revises the item of a line: each process, operation "
    "and work area takes its own columns";
static const char kDescOnlyOfDataset[] =
    "only an activity's dataset takes it, in place of a DsetDesc column, and the header has a "
    "DsetDesc column or lacks one of the OpID, ActName and DsetName columns";
static const char kChildIsOperation[] =
    "the process structure's child is the operation its OpID column names";
static const char kNoVariantOfOperation[] =
    "the process structure's line always has a child, the operation, and a line with a child "
    "makes no variant option or rule";

static const mfg_unread_column_t saMfgUnreadColumns[] = {
    {&item_pos.Type, nullptr, kNoItemOfLine},
    {&item_pos.Name, nullptr, kNoItemOfLine},
    {&item_pos.Desc, item_desc_taken_by_dataset, kDescOnlyOfDataset},
    {&item_pos.NewID, nullptr, kNoItemOfLine},
    {&item_pos.OldID, nullptr, kNoItemOfLine},
    {&item_pos.Uom, nullptr, kNoItemOfLine},
    {&item_pos.Site, nullptr, kNoItemOfLine},
    {&rev_pos.Name, nullptr, kNoItemOfLine},
    {&rev_pos.Desc, rev_desc_is_item_desc, kNoItemOfLine},
    {&rev_pos.NewID, nullptr, kNoItemOfLine},
    {&fld_pos.ChildID, nullptr, kChildIsOperation},
    {&fld_pos.LVarOptName, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarOptDesc, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarOptVal, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarOptDefVal, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarOptSetIfVal, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarOptSetIfCond, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarOptErrorIfMsg, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarOptErrorIfCond, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarOptAction, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarOptValAction, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarRuleName, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarRuleDesc, nullptr, kNoVariantOfOperation},
    {&fld_pos.LVarRuleOptSet, nullptr, kNoVariantOfOperation},
    {&fld_pos.MVarOptName, nullptr, kNoVariantOfOperation},
    {&fld_pos.MVarOptDesc, nullptr, kNoVariantOfOperation},
    {&fld_pos.MVarOptVis, nullptr, kNoVariantOfOperation},
    {&fld_pos.MVarOptValType, nullptr, kNoVariantOfOperation},
    {&fld_pos.MVarOptVal, nullptr, kNoVariantOfOperation},
    {&fld_pos.MVarOptDefVal, nullptr, kNoVariantOfOperation},
    {&fld_pos.MVarOptAction, nullptr, kNoVariantOfOperation},
};

/* A column that no line of the run can take would have its values ignored
** on every line: the header stops the run at the first such column in the
** header's order, naming it, the mode and why. */
static void stop_at_columns_not_taken(void) {
  const mfg_unread_column_t *pFirst = nullptr;
  for (const mfg_unread_column_t &column : saMfgUnreadColumns) {
    if (*column.piPosition <= 0 || (column.pfnTaken != nullptr && column.pfnTaken())) continue;
    if (pFirst == nullptr || *column.piPosition < *pFirst->piPosition) pFirst = &column;
  }
  if (pFirst == nullptr) return;
  QOR_UPL_stop_at_unused_column(gaszFieldNames[*pFirst->piPosition], *pFirst->piPosition, "MFG",
                                pFirst->pszWhy);
}

/* The structure step alone takes the columns of the operation's
** occurrence in the process structure (its quantity, sequence number,
** alternates, links, contexts, change, variant condition ...): without
** LINK OP TO PROCESS no line builds it, so the header stops the run at the
** first of them. The occurrence type and TargetChildID go to a consumption
** as well, and EffID is read by no step of the mode. */
static void stop_at_structure_columns_of_no_structure(void) {
  if (giLinkOpToProcess) return;
  std::vector<int> viColumns = {fld_pos.LVarOptCondition, fld_pos.MVarOptCond};
  for (int iColumn : qor_upl_bom_child_only_columns())
    if (iColumn != fld_pos.OccType && iColumn != fld_pos.TargetChildID && iColumn != fld_pos.EffID)
      viColumns.push_back(iColumn);
  QOR_UPL_stop_at_first_of_columns(std::move(viColumns), "MFG",
                                   "LINK OP TO PROCESS is OFF: no line builds the process "
                                   "structure, whose operation's occurrence alone takes them");
}

/* A consumption's match columns go only beside the occurrence it consumes
** (TargetChildID), and so does the occurrence type without the process
** structure: a header without a TargetChildID column consumes nothing on
** any line, and stops the run at the first of them. */
static void stop_at_consumption_columns_of_no_target(void) {
  if (mfg_pos.TargetChildID != 0) return;
  std::vector<int> viColumns = {mfg_pos.TargetChildSeqNo, mfg_pos.TargetChildAbsOccID,
                                mfg_pos.ProcChildID};
  if (!giLinkOpToProcess) viColumns.push_back(fld_pos.OccType);
  QOR_UPL_stop_at_first_of_columns(std::move(viColumns), "MFG",
                                   giLinkOpToProcess
                                       ? "the header has no TargetChildID column: no line "
                                         "consumes an occurrence"
                                       : "the header has no TargetChildID column and LINK OP TO "
                                         "PROCESS is OFF: no line consumes an occurrence or "
                                         "builds the process structure");
}

/* Every MFG run loads with bypass. The header parser takes TargetChildID
** for the BOM columns; the consumption step reads it from here. Then the
** header's stops at columns no line of the run takes. */
int check_fields_mfg(void) {
  QOR_TRACE_ENTER("check_fields_mfg");
  QOR_TRACE("MFG Load requires bypass.\n");
  QOR_UPL_request_bypass("MFG Load requires bypass.");
  if (mfg_pos.TargetChildID == 0 && fld_pos.TargetChildID != 0) {
    mfg_pos.TargetChildID = fld_pos.TargetChildID;
    QOR_TRACE("        Target Child ID at position: \t\t[%d]\n", mfg_pos.TargetChildID);
  }
  stop_at_work_area_property_columns();
  stop_at_folder_columns_of_no_process_or_context();
  stop_at_columns_not_taken();
  stop_at_structure_columns_of_no_structure();
  stop_at_consumption_columns_of_no_target();
  QOR_TRACE_LEAVE();
  return 0;
}

/* ======== structure and root links ======== */

/*
** The structure and the root links of a line's process.
**
** The process-to-operation structure: the BOM mode's line driver reads the
** line as a parent-child line whose parent is the process and whose child
** is the operation. For that call only, QOR_UPL_mfg_structure_mapping
** points the driver's item, revision and child columns at the process and
** operation columns and switches off every item and revision creation and
** update; QOR_UPL_mfg_build_structure saves each of those settings before
** and puts it back after the call, so that the steps after it, on this
** line and on later lines, read the header's own columns and switches.
** Under the BOM update option "add", "UPDATE OCCURRENCES" or "UPDATE ALL
** OCCURRENCES" an operation already under the process revision is found
** ("OCCURRENCE FOUND", nothing written or counted: the line names nothing
** to change on it) instead of being added a second time or reported as
** updated, and a missing one is added as "UPDATE OCCURRENCES" adds it; the
** option "replace all" keeps its meaning.
** Every line names its own process: no parent group of the driver spans
** two lines of this mode.
**
** The root links: a process revision is related to the root revision of
** its product structure ("ZANO_METarget") and of its plant structure
** ("ZANO_MEWorkArea"), at most one root of each kind. Each call searches
** the root and asks the store whether the relation exists; nothing is
** remembered between calls.
**
** No state of its own; writes the summary counters of the "Mfg Target"
** rows.
*/

/* ---------- the process-to-operation structure ---------- */

/* A manufacturing column and the driver's position that takes it. */
typedef struct mfg_column_map_s {
  int *piFrom, *piTo;
} mfg_column_map_t;

static const mfg_column_map_t saStructureColumns[QOR_UPL_MFG_MAPPED_POSITIONS] = {
    {&mfg_pos.ProcID, &item_pos.ID},     {&mfg_pos.ProcName, &item_pos.Name},
    {&mfg_pos.ProcDesc, &item_pos.Desc}, {&mfg_pos.ProcRevID, &rev_pos.ID},
    {&mfg_pos.OpID, &fld_pos.ChildID},   {&mfg_pos.OpRevID, &fld_pos.ChildRev},
};

/* The switches that would let the driver create or update items and
** revisions. */
static int *const sapiStructureSwitches[QOR_UPL_MFG_MAPPED_SWITCHES] = {
    &giCreateItems,       &giCreateRevs,       &giUpdateItems,      &giUpdateRevs,
    &giCreateParentItems, &giCreateChildItems, &giCreateParentRevs, &giCreateChildRevs,
};

/* The run settings besides positions and switches that the mapping sets. */
static int *const sapiStructureModes[QOR_UPL_MFG_MAPPED_MODES] = {&geMode, &giBomLikeMode,
                                                                  &gBomState.iParentKeyFieldsCount};

void QOR_UPL_mfg_save_structure_settings(QOR_UPL_mfg_structure_settings_t *pSaved) {
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_POSITIONS; i++)
    pSaved->aiPositions[i] = *saStructureColumns[i].piTo;
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_SWITCHES; i++)
    pSaved->aiSwitches[i] = *sapiStructureSwitches[i];
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_MODES; i++) pSaved->aiModes[i] = *sapiStructureModes[i];
}

void QOR_UPL_mfg_restore_structure_settings(const QOR_UPL_mfg_structure_settings_t *pSaved) {
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_POSITIONS; i++)
    *saStructureColumns[i].piTo = pSaved->aiPositions[i];
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_SWITCHES; i++)
    *sapiStructureSwitches[i] = pSaved->aiSwitches[i];
  for (int i = 0; i < QOR_UPL_MFG_MAPPED_MODES; i++) *sapiStructureModes[i] = pSaved->aiModes[i];
}

int QOR_UPL_mfg_structure_mapping(QOR_UPL_mfg_data_t *ppdMfg) {
  (void)ppdMfg;
  geMode = 1;
  giBomLikeMode = 1;
  /* no parent key columns: each line is a parent of its own */
  gBomState.iParentKeyFieldsCount = 0;
  for (const mfg_column_map_t &map : saStructureColumns)
    if (*map.piFrom != 0) *map.piTo = *map.piFrom;
  for (int *piSwitch : sapiStructureSwitches) *piSwitch = 0;
  QOR_TRACE("Building Process/Operation Structure!\n");
  return 0;
}

/* Puts the saved settings, the BOM update option and the row indent back
** when the structure step ends, however it ends: the BOM driver lays its
** rows out by its own levels, the line's later rows keep the driver's. */
typedef struct mfg_structure_scope_s {
  QOR_UPL_mfg_structure_settings_t saved;
  int iIndent, iBomUpdateMode;
  mfg_structure_scope_s() : iIndent(gpolOutputLine->iIndent), iBomUpdateMode(geBomUpdateMode) {
    QOR_UPL_mfg_save_structure_settings(&saved);
  }
  ~mfg_structure_scope_s() {
    QOR_UPL_mfg_restore_structure_settings(&saved);
    geBomUpdateMode = iBomUpdateMode;
    gpolOutputLine->iIndent = iIndent;
  }
  mfg_structure_scope_s(const mfg_structure_scope_s &) = delete;
  mfg_structure_scope_s &operator=(const mfg_structure_scope_s &) = delete;
} mfg_structure_scope_t;

/* Whether the process revision's structure (of the run's view type)
** already holds the line's operation (its item, or any revision of it in
** a precise structure), as the driver would match it by its id: 0 with *piHeld set, or the failing status,
** recorded. */
static int operation_in_structure(QOR_UPL_mfg_data_t *ppdMfg, int *piHeld) {
  *piHeld = 0;
  if (ppdMfg->tProcessRevTag == NULLTAG || ppdMfg->tOpTag == NULLTAG) return 0; /* not obtained: the driver finds them itself */
  QOR_UPL_item_data_t idProcess;
  init_item_data(&idProcess);
  idProcess.ItemTag = ppdMfg->tProcessTag;
  idProcess.RevTag = ppdMfg->tProcessRevTag;
  int iStatus = qor_upl_bom_find_bvr(&idProcess);
  if (iStatus != 0 || idProcess.BvrTag == NULLTAG) return iStatus;
  int iCount = 0;
  tag_t *ptOccs = nullptr;
  iStatus = QOR_CALL(PS_list_occurrences_of_bvr(idProcess.BvrTag, &iCount, &ptOccs));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "PS_list_occurrences_of_bvr failed!", __FILE__, __LINE__);
  for (int i = 0; i < iCount && iStatus == 0 && !*piHeld; i++) {
    tag_t tChild = NULLTAG, tChildItem = NULLTAG;
    iStatus = QOR_CALL(AOM_ask_value_tag(ptOccs[i], "child_item", &tChild));
    if (iStatus == 0 && tChild != NULLTAG && QOR_UPL_is_descended_from(tChild, "ItemRevision"))
      iStatus = QOR_CALL(ITEM_ask_item_of_rev(tChild, &tChildItem));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "The process structure could not be read!", __FILE__,
                               __LINE__);
    *piHeld = tChild != NULLTAG && (tChild == ppdMfg->tOpTag || tChildItem == ppdMfg->tOpTag);
  }
  MEM_free(ptOccs);
  return iStatus;
}

/* 1 when the process step made the process item or revision on this
** line. */
static int process_made_on_line(void) {
  for (int i = 0; i < gMfgLineState.iMadeCount; i++)
    if (gMfgLineState.aMade[i].iKind == 0) return 1;
  return 0;
}

void QOR_UPL_mfg_end_structure_line(int bFailed) {
  if (!gMfgLineState.iStructureBuilt) return;
  gMfgLineState.iStructureBuilt = 0;
  if (bFailed) QOR_UPL_clear_line();
  /* a process made on the line goes whole, with its structure, after this */
  if (qor_upl_bom_end_line_of_caller(bFailed != 0, bFailed && !process_made_on_line()) != 0) {
    /* the store went back to the structure step's change: what the later
    ** steps made under the line's objects (a consumption) went with it and
    ** is counted as not made already */
    gMfgLineState.iMadeBomCount = gMfgLineState.iMadeBomAtStructure;
  }
}

int QOR_UPL_mfg_build_structure(QOR_UPL_mfg_data_t *ppdMfg) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_build_structure");
  int iStatus = 0;
  if (geBomUpdateMode == 0 || geBomUpdateMode == 2 || geBomUpdateMode == 3) {
    /* the line asks to add the operation or to update its occurrence: one
    ** already there is found, and nothing is written or counted for it */
    int iHeld = 0;
    iStatus = operation_in_structure(ppdMfg, &iHeld);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("QOR_UPL_mfg_build_structure( structure not readable )");
      return iStatus; /* recorded: nothing is added on a structure not read */
    }
    if (iHeld) {
      char szType[WSO_name_size_c + 1] = "";
      if (QOR_CALL(WSOM_ask_object_type(ppdMfg->tOpRevTag, szType)) != 0) EMH_clear_errors();
      std::snprintf(gszErrorText, sizeof gszErrorText, "%.128s / %.128s", ppdMfg->sz_op_id,
                    ppdMfg->sz_op_rev_id);
      QOR_UPL_clear_line();
      QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType, QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_column(QOR_UPL_COL_NAME, gszErrorText, QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "OCCURRENCE FOUND", QOR_UPL_STORE_REPLACE);
      gpolOutputLine->iIndent++;
      QOR_UPL_write_line();
      gpolOutputLine->iIndent--;
      QOR_TRACE_LEAVE("QOR_UPL_mfg_build_structure( operation already there )");
      return 0;
    }
  }
  {
    mfg_structure_scope_t scope;
    QOR_UPL_mfg_structure_mapping(ppdMfg);
    /* the structure is built or updated: an operation already under the
    ** process revision is matched (by its id) and not added again */
    if (geBomUpdateMode == 0) geBomUpdateMode = 2;
    const int iBvs = giBvsCreated, iBvrs = giBvrsCreated, iOccs = giOccsCreated;
    iStatus = create_bom_parent_child();
    gMfgLineState.iStructureBuilt = 1;
    /* made under the process revision: they go with it */
    QOR_UPL_mfg_note_made_bom(ppdMfg->tProcessRevTag, giBvsCreated - iBvs, giBvrsCreated - iBvrs,
                              giOccsCreated - iOccs);
    gMfgLineState.iMadeBomAtStructure = gMfgLineState.iMadeBomCount;
  }
  QOR_TRACE("create_bom_parent_child returned [%d]\n", iStatus);
  return iStatus;
}

/* ---------- the product and plant root links ---------- */

/* What a root mode takes. */
typedef struct mfg_root_kind_s {
  int *piIdPos, *piRevIdPos;
  const char *pszRelationType;
  const char *pszObjectType;
  const char *pszSwitch, *pszNotLinked; /* its LINK switch, and the word when it is off */
} mfg_root_kind_t;

static const mfg_root_kind_t saRootKinds[] = {
    {&mfg_pos.ProductTargetID, &mfg_pos.ProductTargetRevID, DEFAULT_PRODUCT_TARGET_RELATION_TYPE,
     "Link Product", "LINK PRODUCT TO PROCESS", "NOT LINKED (LINK PRODUCT TO PROCESS is OFF)"},
    {&mfg_pos.PlantTargetID, &mfg_pos.PlantTargetRevID, DEFAULT_PLANT_TARGET_RELATION_TYPE,
     "Link Plant", "LINK PLANT TO PROCESS", "NOT LINKED (LINK PLANT TO PROCESS is OFF)"},
};

/* The ends of a root link that show in its row. */
typedef enum {
  ROOT_TARGET_NOT_FOUND,
  ROOT_LINK_FOUND,
  ROOT_MULTIPLE_LINKS,
  ROOT_LINK_FAILED,
  ROOT_LINKED,
  ROOT_ID_TOO_LONG,
} mfg_root_outcome_e;

/* Each end: its status word, the counter it raises and the result. */
typedef struct mfg_root_outcome_s {
  const char *pszStatus;
  int *piCounter;
  int iResult;
} mfg_root_outcome_t;

static const mfg_root_outcome_t saRootOutcomes[] = {
    /* ROOT_TARGET_NOT_FOUND */ {"TARGET NOT FOUND", &giMfgTargetNotFound, 0},
    /* ROOT_LINK_FOUND */ {"LINK FOUND", nullptr, 0},
    /* ROOT_MULTIPLE_LINKS */ {"MULTIPLE TARGET LINKS EXIST", &giMfgTargetNotFound, -1},
    /* ROOT_LINK_FAILED */ {"LINK FAILED", &giMfgTargetLinkRootFailed, 0},
    /* ROOT_LINKED */ {"LINKED", &giMfgTargetLinkRoot, 0},
    /* ROOT_ID_TOO_LONG */ {"ID TOO LONG", nullptr, -1},
};

/* Appends the end's status word, writes the row, counts it. */
static int finish_root_link(mfg_root_outcome_e eOutcome) {
  const mfg_root_outcome_t *pOutcome = &saRootOutcomes[eOutcome];
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pOutcome->pszStatus, QOR_UPL_STORE_APPEND);
  QOR_UPL_write_line();
  if (pOutcome->piCounter != nullptr) (*pOutcome->piCounter)++;
  return pOutcome->iResult;
}

/* A search that failed: an error of the line, never "not found". */
static int search_failed(int iStatus, const char *pszText, mfg_root_outcome_e eOutcome) {
  QOR_UPL_store_itk_errors(iStatus, pszText, __FILE__, __LINE__);
  return finish_root_link(eOutcome);
}

/* The root item revision of the line: ROOT_LINKED when found (*ptRootRev
** set), else the end of the link. */
static mfg_root_outcome_e find_root(const char *pszId, const char *pszRevId, tag_t *ptRootRev,
                                    int *piStatus) {
  tag_t tItem = NULLTAG;
  *ptRootRev = NULLTAG;
  *piStatus = QOR_CALL(QOR_PSRCH_find_item(pszId, &tItem));
  if (*piStatus != 0 || tItem == NULLTAG) return ROOT_TARGET_NOT_FOUND;
  *piStatus = QOR_CALL(QOR_PSRCH_find_revision(tItem, pszRevId, ptRootRev));
  if (*piStatus != 0 || *ptRootRev == NULLTAG) return ROOT_TARGET_NOT_FOUND;
  return ROOT_LINKED;
}

/* The class name of a listed object, for the trace only. */
static void trace_class_of(tag_t tObject) {
  if (giTraceOn != 1) return;
  tag_t tClass = NULLTAG;
  char *pszClass = nullptr;
  if (QOR_CALL(POM_class_of_instance(tObject, &tClass)) == 0 &&
                                     QOR_CALL(POM_name_of_class(tClass, &pszClass)) == 0)
    QOR_TRACE("Related object [%d] of class [%s]\n", tObject, pszClass);
  QOR_FREE(pszClass);
}

/* Whether another item revision than the root is already related to the
** process revision by the type: ROOT_MULTIPLE_LINKS, ROOT_LINK_FAILED for a
** failed listing (nothing is linked on a listing that could not be read),
** else ROOT_LINKED. */
static mfg_root_outcome_e check_other_roots(tag_t tProcessRev, tag_t tRootRev, tag_t tRelType) {
  int iCount = 0;
  tag_t *ptRelated = nullptr;
  int iStatus =
      QOR_CALL(GRM_list_secondary_objects_only(tProcessRev, tRelType, &iCount, &ptRelated));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "GRM_list_secondary_objects_only failed!", __FILE__,
                             __LINE__);
    return ROOT_LINK_FAILED;
  }
  mfg_root_outcome_e eOutcome = ROOT_LINKED;
  for (int i = 0; i < iCount && eOutcome == ROOT_LINKED; i++) {
    trace_class_of(ptRelated[i]);
    if (QOR_UPL_is_descended_from(ptRelated[i], "ItemRevision") && ptRelated[i] != tRootRev)
      eOutcome = ROOT_MULTIPLE_LINKS;
  }
  MEM_free(ptRelated);
  return eOutcome;
}

/* Creates and saves the relation; ROOT_LINKED or ROOT_LINK_FAILED. */
static mfg_root_outcome_e make_root_link(tag_t tProcessRev, tag_t tRootRev, tag_t tRelType,
                                         int iRootMode) {
  tag_t tRelation = NULLTAG;
  int iStatus = QOR_CALL(GRM_create_relation(tProcessRev, tRootRev, tRelType, NULLTAG, &tRelation));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "GRM_create_relation failed!", __FILE__, __LINE__);
    return ROOT_LINK_FAILED;
  }
  iStatus = QOR_CALL(GRM_save_relation(tRelation));
  /* stored, or discarded: a relation whose save failed must not stay in
  ** the session, where a later line would find it in the way */
  QOR_UPL_unload_object(tRelation);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "GRM_save_relation failed!", __FILE__, __LINE__);
    return ROOT_LINK_FAILED;
  }
  /* a failed line deletes it again (QOR_UPL_mfg_remove_made_links) */
  QOR_UPL_note_counted_link(tRelation, NULLTAG, &giMfgTargetLinkRoot, &giMfgTargetLinkRootFailed);
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  if (pState->iLinkCount < QOR_UPL_MFG_LINKS_MAX)
    pState->aLinks[pState->iLinkCount++] = {tRelation, iRootMode};
  return ROOT_LINKED;
}

/* A root the process revision is not linked to while its LINK switch is
** off: nothing may link it, so the line's request is not carried out; its
** word in the row, an error of the line; -1. */
static int refuse_root_not_linked(const mfg_root_kind_t *pKind, const char *pszId,
                                  const char *pszRevId) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "%s is off: the root %.128s / %.128s is not linked to the process!",
                pKind->pszSwitch, pszId, pszRevId);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pKind->pszNotLinked, QOR_UPL_STORE_APPEND);
  QOR_UPL_write_line();
  return -1;
}

int QOR_UPL_mfg_link_structure_roots(QOR_UPL_mfg_data_t *ppdMfg, int iRootMode, int iMayLink) {
  QOR_TRACE_ENTER("QOR_UPL_mfg_link_structure_roots");
  const mfg_root_kind_t *pKind = &saRootKinds[iRootMode == 0 ? 0 : 1];
  const char *pszId = gaszFields[*pKind->piIdPos];
  const char *pszRevId = gaszFields[*pKind->piRevIdPos];
  if (pszId[0] == '\0' || pszRevId[0] == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_mfg_link_structure_roots(no root)");
    return 0;
  }
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pKind->pszObjectType, QOR_UPL_STORE_REPLACE);
  std::snprintf(gszErrorText, sizeof gszErrorText, "%.128s / %.128s", pszId, pszRevId);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, gszErrorText, QOR_UPL_STORE_APPEND);

  /* an id is used whole or not at all */
  if (std::strlen(pszId) > QOR_UPL_MFG_TEXT_MAX || std::strlen(pszRevId) > QOR_UPL_MFG_TEXT_MAX) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "The %s root id or revision id [%.40s...] is longer than %d characters!",
                  pKind->pszObjectType,
                  std::strlen(pszId) > QOR_UPL_MFG_TEXT_MAX ? pszId : pszRevId,
                  QOR_UPL_MFG_TEXT_MAX);
    QOR_UPL_store_error(gszErrorText);
    return finish_root_link(ROOT_ID_TOO_LONG);
  }

  tag_t tRootRev = NULLTAG;
  int iStatus = 0;
  if (find_root(pszId, pszRevId, &tRootRev, &iStatus) != ROOT_LINKED) {
    if (iStatus != 0)
      return search_failed(iStatus, "The search for the root item revision failed!",
                           ROOT_TARGET_NOT_FOUND);
    return finish_root_link(ROOT_TARGET_NOT_FOUND);
  }

  tag_t tRelType = NULLTAG;
  iStatus = QOR_CALL(GRM_find_relation_type(pKind->pszRelationType, &tRelType));
  if (iStatus != 0 || tRelType == NULLTAG) {
    /* no row: the error names the missing type */
    std::snprintf(gszErrorText, sizeof gszErrorText, "Relation Type '%s' does not exist. ",
                  pKind->pszRelationType);
    if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, gszErrorText, __FILE__, __LINE__);
    else QOR_UPL_store_error(gszErrorText);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_link_structure_roots(no relation type)");
    return -1;
  }

  tag_t tRelation = NULLTAG;
  iStatus = QOR_CALL(GRM_find_relation(ppdMfg->tProcessRevTag, tRootRev, tRelType, &tRelation));
  if (iStatus != 0) return search_failed(iStatus, "GRM_find_relation failed!", ROOT_LINK_FAILED);
  if (tRelation != NULLTAG) return finish_root_link(ROOT_LINK_FOUND);
  if (!iMayLink) {
    int iResult = refuse_root_not_linked(pKind, pszId, pszRevId);
    QOR_TRACE_LEAVE("QOR_UPL_mfg_link_structure_roots(not linked, switch off)");
    return iResult;
  }

  mfg_root_outcome_e eOutcome = check_other_roots(ppdMfg->tProcessRevTag, tRootRev, tRelType);
  if (eOutcome == ROOT_LINKED)
    eOutcome = make_root_link(ppdMfg->tProcessRevTag, tRootRev, tRelType, iRootMode);
  return finish_root_link(eOutcome);
}

static const char kLinkNotRemoved[] = "The root link of the failed line could not be removed!";

/* Deletes a link the failed line made: 0, or the failing status (its error
** on the stack, not recorded). Its count moves from linked to failed. */
static int delete_made_link(tag_t tRelation) {
  int iStatus = QOR_CALL(GRM_delete_relation(tRelation));
  if (iStatus == 0) QOR_UPL_take_back_counted_link(tRelation, NULLTAG);
  return iStatus;
}

/* A link left to the line's mark that the mark kept: deleted now, in its
** row. */
static void remove_kept_link(const tag_t *ptObjects) {
  int iStatus = delete_made_link(ptObjects[0]);
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, kLinkNotRemoved, __FILE__, __LINE__);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "LINK REMOVED" : "REMOVE Failed",
                       QOR_UPL_STORE_LIST);
}

/* Each in a row one level below the process. */
void QOR_UPL_mfg_remove_made_links(void) {
  static const char *const apszWords[3] = {"LINK REMOVED", nullptr, nullptr};
  QOR_UPL_mfg_line_state_t *pState = &gMfgLineState;
  for (int i = pState->iLinkCount - 1; i >= 0; i--) {
    const QOR_UPL_mfg_made_link_t *pMade = &pState->aLinks[i];
    const mfg_root_kind_t *pKind = &saRootKinds[pMade->iRootMode == 0 ? 0 : 1];
    /* one the store took back with the structure step's change is gone and
    ** counted as not made already: only its row is left to write */
    QOR_UPL_clear_line();
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pKind->pszObjectType, QOR_UPL_STORE_REPLACE);
    std::snprintf(gszErrorText, sizeof gszErrorText, "%.128s / %.128s",
                  gaszFields[*pKind->piIdPos], gaszFields[*pKind->piRevIdPos]);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gszErrorText, QOR_UPL_STORE_REPLACE);
    gpolOutputLine->iIndent++;
    int iStatus = QOR_UPL_mfg_object_gone(pMade->tRelation) ? 0 : delete_made_link(pMade->tRelation);
    const tag_t atMade[3] = {pMade->tRelation, NULLTAG, NULLTAG};
    if (iStatus != 0 && QOR_UPL_mfg_leave_to_mark(atMade, apszWords, remove_kept_link)) {
      QOR_UPL_clear_line(); /* its row follows once the line's mark ended */
    } else {
      if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, kLinkNotRemoved, __FILE__, __LINE__);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "LINK REMOVED" : "REMOVE Failed",
                           QOR_UPL_STORE_REPLACE);
      QOR_UPL_write_line();
    }
    gpolOutputLine->iIndent--;
  }
  pState->iLinkCount = 0;
}
