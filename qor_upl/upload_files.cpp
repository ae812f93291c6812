/*
** Datasets module: the module's callbacks (settings, header columns,
** header check and defaults, which fill the dataset engine's settings and
** file_pos), its help text and the line entry create_files, which finds
** the line's parent through the items layer and runs the dataset driver
** of files/upload_files_dataset.cpp under it.
**
** State written here: the line's parent record (sidItem), per line.
*/

#include "upload_files.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "files/upload_files_internal.h"
#include "finder/upload_finder_engine.h"
#include "items/upload_items_engine.h"
#include "qor_lib_lists.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_batch.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "upload_items.h"
#include "upload_other_columns.h"
#include "velmora/mem.h"

static const char kszMatchFileName[] = "MATCH FILE NAME";
static char sszFileRefReplaceDefault[] = "MATCH FILE NAME";
static char sszFormRefReplaceDefault[] = "MATCH FORM TYPE";

static const QOR_UPL_module_option_t saFilesOptions[] = {
    {"CREATE DATASET", QOR_MODULE_ON, nullptr, &giCreateDataset},
    {"UPDATE DATASET", QOR_MODULE_ON, nullptr, &giUpdateDataset},
    {"CREATE NEW DATASET VERSION", QOR_MODULE_ON, nullptr, &giCreateNewDatasetVersion},
    {"DATASET CHECK-IN", QOR_MODULE_ON, nullptr, &giDatasetCheckIn},
    {"DATASET CHECK-OUT", QOR_MODULE_ON, nullptr, &giDatasetCheckOut},
    {"DATASET CANCEL CHECK-OUT", QOR_MODULE_ON, nullptr, &giDatasetCancelCheckOut},
    {"DATASET TYPE", QOR_MODULE_TEXT, &gpszDatasetType, nullptr},
    {"DUPLICATE DATASET NAMES", QOR_MODULE_ON, nullptr, &giDuplicateDatasetNames},
    {"DATASET CHECK-IN-OUT REASON", QOR_MODULE_TEXT, &gpszDatasetCheckInOutReason, nullptr},
    {"FILE REF NAME", QOR_MODULE_TEXT, &gpszFileRefName, nullptr},
    {"UPDATE FILE REF NAME", QOR_MODULE_TEXT, &gpszUpdateFileRefName, nullptr},
    {"FORM REF NAME", QOR_MODULE_TEXT, &gpszFormRefName, nullptr},
    {"UPDATE FORM REF NAME", QOR_MODULE_TEXT, &gpszUpdateFormRefName, nullptr},
    {"FILE REF REPLACE OPTION", QOR_MODULE_TEXT, &gpszFileRefReplaceOption, nullptr},
    {"FORM REF REPLACE OPTION", QOR_MODULE_TEXT, &gpszFormRefReplaceOption, nullptr},
};

/* The two reference update options: the code each sets and the replace
** option that NEW VERSION sets with it. */
typedef struct ref_update_option_s {
  const char *pszName;
  int *piCode;
  char **ppszReplaceOption;
} ref_update_option_t;

static const ref_update_option_t saRefUpdateOptions[] = {
    {"UPDATE FILE REF NAME", &giUpdateFileRefName, &gpszFileRefReplaceOption},
    {"UPDATE FORM REF NAME", &giUpdateFormRefName, &gpszFormRefReplaceOption},
};

/* The words of a reference update option, compared exactly, in order. */
typedef struct ref_update_word_s {
  const char *pszWord;
  int iCode;
  int iNewVersion; /* 1: replace by file name and make a new dataset version */
} ref_update_word_t;

static const ref_update_word_t saRefUpdateWords[] = {
    {"ADD REF", QOR_UPL_ADD_REF, 0},
    {"REPLACE REF", QOR_UPL_REPLACE_REF, 0},
    {"NEW VERSION", QOR_UPL_REPLACE_REF, 1},
    {"NEW REF", QOR_UPL_NEW_REF, 0},
};

static const QOR_UPL_module_argument_t saFilesArguments[] = {
    {"-ds_type=", &gpszDatasetType, "Dataset Type"},
    {"-rel=", &gpszRelName, "Relation"},
    {"-pt=", &gpszRelParentType, "Parent Type"},
};

static const QOR_UPL_module_field_t saFilesFields[] = {
    {"File", &file_pos.File},
    {"DsetID", &file_pos.DsetID},
    {"DsetRev", &file_pos.DsetRev},
    {"DsetName", &file_pos.DsetName},
    {"NewDsetName", &file_pos.NewDsetName},
    {"DsetDesc", &file_pos.DsetDesc},
    {"DsetType", &file_pos.DsetType},
    {"FileRef", &file_pos.FileRefName},
    {"FormRef", &file_pos.FormRefName},
    {"DsetOwner", &file_pos.DsetOwner},
    {"DsetGroup", &file_pos.DsetGroup},
    {"DsetCrtDate", &file_pos.DsetCrtDate},
    {"DsetModDate", &file_pos.DsetModDate},
    {"DsetModBy", &file_pos.DsetModBy},
    {"Volume", &file_pos.Volume},
};

#define ROW_TEXT(label, text) \
  { QOR_SETTING_TEXT, label, &text, nullptr, nullptr }
#define ROW_FLAG(label, flag) \
  { QOR_SETTING_FLAG, label, nullptr, &flag, nullptr }
#define ROW_NOTE(note) \
  { QOR_SETTING_NOTE, note, nullptr, nullptr, nullptr }
#define REF_WORDS "= NEW REF | ADD REF | REPLACE REF | NEW VERSION"

static const QOR_UPL_settings_row_t saFilesSettings[] = {
    ROW_FLAG("CREATE DATASET", giCreateDataset),
    ROW_FLAG("UPDATE DATASET", giUpdateDataset),
    ROW_FLAG("CREATE NEW DATASET VERSION", giCreateNewDatasetVersion),
    ROW_TEXT("DATASET TYPE", gpszDatasetType),
    ROW_TEXT("FILE REF NAME", gpszFileRefName),
    ROW_TEXT("FORM REF NAME", gpszFormRefName),
    ROW_TEXT("UPDATE FILE REF NAME", gpszUpdateFileRefName),
    ROW_NOTE(REF_WORDS),
    ROW_TEXT("FILE REF REPLACE OPTION", gpszFileRefReplaceOption),
    ROW_NOTE("= MATCH FILE NAME (default) | MATCH REF TYPE | ALL REFS"),
    ROW_TEXT("UPDATE FORM REF NAME", gpszUpdateFormRefName),
    ROW_NOTE(REF_WORDS),
    ROW_TEXT("FORM REF REPLACE OPTION", gpszFormRefReplaceOption),
    ROW_NOTE("= MATCH FORM TYPE (default) | MATCH REF TYPE | ALL REFS"),
    ROW_FLAG("DATASET CHECK-IN", giDatasetCheckIn),
    ROW_FLAG("DATASET CHECK-OUT", giDatasetCheckOut),
    ROW_FLAG("DATASET CANCEL CHECK-OUT", giDatasetCancelCheckOut),
    ROW_TEXT("DATASET CHECK-IN-OUT REASON", gpszDatasetCheckInOutReason),
};

/* The counters of the summary rows of datasets, files, references and the
** forms that datasets hold, zeroed at the header. */
static int *const sapiFilesCounters[] = {
    &giDatasetsCreated,       &giDatasetsCreatedFailed, &giDatasetsCreatedErrors,
    &giDatasetsUpdated,       &giDatasetsUpdatedFailed, &giDatasetsRevised,
    &giDatasetsRevisedFailed, &giDatasetsNotFound,      &giFilesImported,
    &giFilesImportedFailed,   &giFilesImportedErrors,   &giRefsCreated,
    &giRefsCreatedFailed,     &giRefsRemoved,           &giRefsRemovedFailed,
    &giFormsCreated,          &giFormsCreatedFailed,    &giFormsCreatedErrors,
    &giFormsUpdated,          &giFormsUpdatedFailed,
};

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

int check_args_files(void) {
  QOR_TRACE_ENTER("check_args_files");
  QOR_UPL_take_module_arguments(saFilesArguments, COUNT_OF(saFilesArguments));
  QOR_TRACE_LEAVE();
  return 0;
}

int files_read_preferences(void) { return 0; }

/* 1 once an option line of this run has reached read_cfg_files. */
static int siOptionOffered = 0;

/* Every dataset option at its start: off, no text, no reference update. */
static void reset_files_options(void) {
  for (const QOR_UPL_module_option_t &row : saFilesOptions) {
    if (row.ppszText != nullptr) QOR_UPL_clear_module_text(row.ppszText);
    if (row.piFlag != nullptr) *row.piFlag = 0;
  }
  giUpdateFileRefName = giUpdateFormRefName = 0;
  siOptionOffered = 0;
}

int init_files(void) {
  QOR_TRACE_ENTER("init_files");
  reset_files_options();
  QOR_UPL_FILES_reset_run_state();
  QOR_TRACE_LEAVE();
  return 0;
}

int print_summary_files(void) { return 0; }

int record_settings_files(void) {
  QOR_TRACE_ENTER("record_settings_files");
  QOR_UPL_write_settings_block("  << DATASET Settings >>\n\n", saFilesSettings,
                               COUNT_OF(saFilesSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

/* The flags that the first option line of the run offered here resets. */
static void reset_files_flags(void) {
  giCreateDataset = giUpdateDataset = giCreateNewDatasetVersion = 0;
  giDatasetCheckIn = giDatasetCheckOut = giDatasetCancelCheckOut = 0;
  giDuplicateDatasetNames = 0;
  gpszDatasetCheckInOutReason = nullptr;
}

/* A reference update option's word sets its code; any other word is not
** this module's: the code keeps its value and the line goes on to the
** other modules. 1 when the word was known. */
static int apply_ref_update_word(const ref_update_option_t *pOption, const char *pszValue) {
  for (const ref_update_word_t &word : saRefUpdateWords) {
    if (std::strcmp(word.pszWord, pszValue) != 0) continue;
    *pOption->piCode = word.iCode;
    if (word.iNewVersion) {
      QOR_UPL_set_module_text(pOption->ppszReplaceOption, kszMatchFileName);
      giCreateNewDatasetVersion = 1;
    }
    return 1;
  }
  write_msgf("Unknown option for [%s]\n", pOption->pszName);
  return 0;
}

int read_cfg_files(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_files");
  if (siOptionOffered == 0) {
    siOptionOffered = 1;
    reset_files_flags();
  }
  int iTaken = QOR_UPL_apply_module_option(saFilesOptions, COUNT_OF(saFilesOptions), pszName,
                                           pszValue, pszTag) != nullptr;
  for (const ref_update_option_t &option : saRefUpdateOptions) {
    if (iTaken && std::strcmp(option.pszName, pszName) == 0) {
      iTaken = apply_ref_update_word(&option, pszValue);
    }
  }
  QOR_TRACE_LEAVE();
  return iTaken;
}

void process_fld_files(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_files");
  QOR_UPL_take_module_field(saFilesFields, COUNT_OF(saFilesFields), pszFieldName, iPosition,
                            piClaimed);
  QOR_TRACE_LEAVE();
}

/* Runs in every mode at the header. */
int set_defaults_files(void) {
  QOR_TRACE_ENTER("set_defaults_files");
  if (qor_is_empty(gpszFileRefReplaceOption)) gpszFileRefReplaceOption = sszFileRefReplaceDefault;
  if (qor_is_empty(gpszFormRefReplaceOption)) gpszFormRefReplaceOption = sszFormRefReplaceDefault;
  for (int *piCounter : sapiFilesCounters) *piCounter = 0;
  if (gpszMode != nullptr && std::strcmp(gpszMode, "DATASETS") == 0) geMode = 9;
  QOR_TRACE_LEAVE();
  return 0;
}

/* The mode cannot work without dataset names: the run stops at the
** header. */
/* Form attribute columns (F: and FD:) are read by the forms modes and the
** manufacturing mode only: a form a dataset holds takes the FORM:
** property columns. In this mode their values would be ignored, so the
** header stops the run, naming the first of them. */
static void stop_at_form_attribute_columns(void) {
  int iCount = -1;
  int *piPositions = nullptr;
  QOR_UPL_find_fields("F,FD", nullptr, nullptr, &iCount, &piPositions);
  int iFirst = iCount > 0 ? piPositions[0] : 0;
  MEM_free(piPositions);
  if (iFirst == 0) return;
  QOR_UPL_stop_at_unused_column(gaszFieldNames[iFirst], iFirst, "DATASETS",
                                "a form held by a dataset takes FORM: columns");
}

/* FileRef and Volume cells name the reference of the line's file and the
** volume it goes into: a header without a File column gives no line a
** file, so the run stops at the header, naming the first of them. */
static void stop_at_file_columns_without_file(void) {
  if (file_pos.File != 0) return;
  static const struct {
    int *piPosition;
    const char *pszWhy;
  } kFileColumns[] = {
      {&file_pos.FileRefName, "it names the reference of a File the header lacks"},
      {&file_pos.Volume, "it names the volume of a File the header lacks"},
  };
  const auto *pFirst = &kFileColumns[0];
  for (const auto &column : kFileColumns)
    if (*column.piPosition != 0 &&
        (*pFirst->piPosition == 0 || *column.piPosition < *pFirst->piPosition))
      pFirst = &column;
  if (*pFirst->piPosition == 0) return;
  QOR_UPL_stop_at_unused_column(gaszFieldNames[*pFirst->piPosition], *pFirst->piPosition,
                                "DATASETS", pFirst->pszWhy);
}

int check_fields_files(void) {
  QOR_TRACE_ENTER("check_fields_files");
  if (file_pos.DsetName == 0) {
    write_screen_msg("\nHEADER ERROR\n\n");
    write_screen_msg("No Dataset Name field defined\n");
    write_screen_msg("\nThe input file must include a 'DsetName' field !\n\n");
    QOR_TRACE_LEAVE("check_fields_files( No DsetName )");
    QOR_UPL_logout_and_exit();
  }
  stop_at_form_attribute_columns();
  stop_at_file_columns_without_file();
  /* the line's item, revision, dataset and form take colon columns by
  ** code, class or type: a code naming none of these stops the run */
  QOR_UPL_stop_at_colon_codes_of_nothing("DATASETS", nullptr);
  QOR_UPL_ITEMS_stop_at_columns_search_skips("DATASETS");
  qor_upl_files_tell_items_dataset_columns();
  QOR_TRACE_LEAVE();
  return 0;
}

void usage_files(void) {
  std::printf("\n");
  std::printf("       DATASETS\n");
  std::printf("       ========\n");
  std::printf("\n");
  std::printf("       Used to create datasets and import files.\n");
  std::printf("\n");
  std::printf("(file)   -ds_type=DS_Type   ,  where DS_Type = Dataset Type\n");
  std::printf("            CFG OPTION         %s\n", "DATASET TYPE");
  std::printf("\n");
  std::printf("(file)   -rel=RelName       ,  where RelName = Name of Relation to populate\n");
  std::printf("            CFG OPTION         %s\n", "RELATION NAME");
  std::printf("\n");
  std::printf("(file)   -pt=ParentType     ,  where ParentType = ITEM or REV\n");
  std::printf("                               Default = Latest REV\n");
  std::printf("            CFG OPTION         %s\n", "RELATION PARENT TYPE");
  std::printf("\n");
}

/* ---- the data line ---- */

/* The line's parent, looked up through the items layer on every line. */
static QOR_UPL_item_data_t sidItem;

/* The datasets of every item SEARCH FOR ITEMS BY finds, through the items
** layer's hook. */
static int QOR_UPL_FILES_process_multi_items(char *pszResult) {
  QOR_LST_ptr_list_t plItems;
  QOR_LST_ptr_init(&plItems, (int)sizeof(QOR_UPL_item_data_t));
  int iCount = 0;
  tag_t *ptItems = nullptr;
  int iStatus =
      QOR_UPL_ITEMS_process_multi_items(&plItems, &iCount, &ptItems, &coOptions, pszResult);
  MEM_free(ptItems);
  QOR_LST_ptr_free(&plItems);
  return iStatus;
}

/* Places the mark after which the line works on what it finds, lasting to
** the line's end. A line that starts another dataset's group starts it
** first, as the batch commits only outside a mark. A mark that cannot be
** placed is the line's error, in the row written here: false then, and
** the line looks nothing up. */
static bool start_line_found_work(void) {
  if (!QOR_UPL_FILES_line_may_reuse_last_dataset()) QOR_UPL_batch_group_starts();
  if (QOR_UPL_ITEMS_start_found_work() == 0) return true;
  QOR_UPL_write_line();
  return false;
}

/* A line that searches its items by name: all that it does on the items
** found (their updates, the datasets under them and their revisions, the
** files imported) starts after one mark of the store, to which the line
** goes back when any of its steps failed, so that its repeat copy, which
** finds every item of the name again, does the work once. Each found
** object whose update counted as done then gets a row UPDATE UNDONE, each
** new dataset a row OBJECT REMOVED, and what the line made (a new item, a
** new revision) goes too. A line that starts another dataset's group
** starts it first, as the batch commits only outside a mark (a mark that
** cannot be placed is the line's error: no item is looked up then). */
static void create_files_of_found_items(char *pszResult) {
  if (!start_line_found_work()) return;
  QOR_UPL_FILES_process_multi_items(pszResult);
  QOR_UPL_FILES_remove_made_parents();
  QOR_UPL_ITEMS_end_found_work(giLineRepeated);
  QOR_UPL_FILES_end_work_under_mark(giLineRepeated != 0);
}

/* A line that gives values in the columns of another mode's object (a BOM
** line, a manufacturing object, an alternate identifier, a
** classification): the datasets mode's lines make and update datasets and
** their parents only, so no step of theirs reads them. The line is refused
** before its parent or dataset is looked up, in a row of its item (of its
** dataset when it names no item) naming them. 1 then, else 0. */
static int refuse_values_of_other_modes(void) {
  std::vector<int> viGiven = QOR_UPL_other_modes_columns_given("DATASETS");
  if (viGiven.empty()) return 0;
  QOR_UPL_clear_line();
  if (item_pos.ID > 0 && gaszFields[item_pos.ID][0] != '\0') {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Item", QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[item_pos.ID], QOR_UPL_STORE_REPLACE);
  } else {
    const char *pszType = file_pos.DsetType > 0 ? gaszFields[file_pos.DsetType] : "";
    if (pszType[0] == '\0' && !qor_is_empty(gpszDatasetType)) pszType = gpszDatasetType;
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszType, QOR_UPL_STORE_REPLACE);
    if (file_pos.DsetName > 0)
      QOR_UPL_store_column(QOR_UPL_COL_NAME, gaszFields[file_pos.DsetName],
                           QOR_UPL_STORE_REPLACE);
  }
  return QOR_UPL_refuse_line_of_values_of_no_object(std::move(viGiven));
}

int create_files(void) {
  QOR_TRACE_ENTER("create_files");
  QOR_UPL_REL_set_attachment_types();
  QOR_UPL_batch_commit_between_groups();
  if (file_pos.DsetType == 0 && qor_is_empty(gpszDatasetType)) {
    write_msgf("You must supply a 'Dataset Type' in the cfg or data file!\n");
    QOR_TRACE_LEAVE("create_files( No dataset type )");
    QOR_UPL_logout_and_exit();
  }
  QOR_UPL_FILES_forget_made_parents();
  QOR_UPL_clear_line();
  gpolOutputLine->iIndent = 0;
  /* a BOM line's, a manufacturing object's, an alternate identifier's or a
  ** classification's cells: nothing of this mode takes them */
  if (refuse_values_of_other_modes() != 0) {
    QOR_TRACE_LEAVE("create_files( values of no object )");
    return 0;
  }
  QOR_UPL_ITEMS_set_line_create_options();
  char szResult[QOR_UPL_ITEM_STATUS_SIZE] = "";
  if (!qor_is_empty(gpszSearchForItemsBy)) {
    create_files_of_found_items(szResult);
    QOR_TRACE_LEAVE("create_files( Multi items )");
    return 0;
  }
  QOR_UPL_FILES_dataset_data_t request;
  QOR_UPL_FILES_init_dataset_data(&request);
  request.pszUpdateOption = "UPDATE DATASET";
  request.iMarkWork = 1;
  request.iLastObjectOfLine = 1;
  request.iFormColumnsOfLine = 1;
  request.iFolderCellIsDataset = 1;
  QOR_UPL_items_made_t made = {};
  bool bParentMissing = false;
  bool bFoundWork = false;
  if (item_pos.ID != 0 && (gaszFields[item_pos.ID][0] != '\0' || giAutoGenerateItemId)) {
    /* a line that may change the parent it finds (or the workflow process
    ** the parent step names) does so after a mark that lasts to the line's
    ** end, so that a failed dataset step takes that work back too; a line
    ** that starts another dataset's group starts it first, as the batch
    ** commits only outside a mark (a mark that cannot be placed is the
    ** line's error: no parent is looked up then) */
    if (QOR_UPL_ITEMS_line_may_change_found(&coOptions)) {
      if (!start_line_found_work()) {
        QOR_TRACE_LEAVE("create_files( No mark )");
        return 0;
      }
      bFoundWork = true;
    }
    init_item_data(&sidItem);
    initialise_item_data_values(&sidItem, item_pos.ID, rev_pos.ID);
    QOR_UPL_ITEMS_look_for_status_field();
    if (qor_upl_get_item_data(&sidItem, &coOptions, szResult) != 0) {
      if (bFoundWork) QOR_UPL_ITEMS_end_found_work(giLineRepeated);
      QOR_TRACE_LEAVE("create_files( No parent )");
      return 0;
    }
    QOR_UPL_ITEMS_note_made(&sidItem, &made);
    /* no step of the mode brings the parent's revision to the sequence the
    ** line's RevSeqID names: one at another sequence does not hold it, nor
    ** does an item parent used without a revision */
    bParentMissing = QOR_UPL_ITEMS_refuse_rev_seq_of_parent(&sidItem, &made, "PARENT") != 0;
    if (!bParentMissing) {
      /* a parent item the line made took the Folder cell: it is not the dataset's */
      request.iFolderCellIsDataset = made.tItem == NULLTAG;
      QOR_UPL_FILES_get_parent_object(&sidItem, &request);
      bParentMissing = QOR_UPL_FILES_refuse_missing_parent(&request) != 0;
    }
  } else {
    /* a dataset without a parent takes none of the item values the line
    ** gives, nor a relation to the parent */
    std::vector<int> viAlso;
    if (rel_pos.RelationName > 0 && gaszFields[rel_pos.RelationName][0] != '\0')
      viAlso.push_back(rel_pos.RelationName);
    bParentMissing = QOR_UPL_ITEMS_refuse_values_without_item(viAlso) != 0;
  }
  if (!bParentMissing) {
    if (request.tParent != NULLTAG) gpolOutputLine->iIndent++;
    giIndentResetOnNewLine = 0;
    int iStatus = QOR_UPL_FILES_get_dataset(&request);
    QOR_TRACE("QOR_UPL_FILES_get_dataset returned [%d]\n", iStatus);
    /* what the dataset step leaves unwritten (the words of the dataset's
    ** relation, a row of its own only in verbose output) is no row */
    QOR_UPL_clear_line();
  }
  QOR_UPL_write_line();
  const bool bDatasetStayed = request.DatasetCreated && request.tDataset != NULLTAG;
  /* a failed line leaves the parent and process it found as they were,
  ** each update taken back in a row of its own; the store goes back first,
  ** as a process the line made holds the parent it made */
  if (bFoundWork) QOR_UPL_ITEMS_end_found_work(giLineRepeated);
  /* a failed line leaves no parent it made (a row of its own, whether the
  ** store took it back or its removal did), unless its new dataset stayed
  ** (it could not be removed): the line fed back makes both */
  if (giLineRepeated && bDatasetStayed) QOR_UPL_ITEMS_write_made_gone(&sidItem, &made);
  else if (giLineRepeated) QOR_UPL_ITEMS_take_back_made(&sidItem, &made);
  QOR_TRACE_LEAVE();
  return 0;
}
