/*
** Folders module: arguments, settings echo, columns, defaults, header
** check and data lines of the folder modes. FOLDER_CREATE walks each line's
** folder path; FOLDER_INSERT puts each line's item into the line's folder.
** The folder engine itself lives in folders/.
*/
#include "upload_folders.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "folders/upload_folders_internal.h"
#include "items/upload_items_engine.h"
#include "qor_lib_pom_searches.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_bypass.h"
#include "qor_upl_data_file.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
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
#include "velmora/emh.h"
#include "velmora/wsom.h"

static const QOR_UPL_module_argument_t saFolderArguments[] = {
    {"-tf=", &gpszTopFolder, "Top Folder"},
    {"-fs=", &gpszFolderSeparator, "Folder Separator"},
};

static const QOR_UPL_module_field_t saFolderFields[] = {
    {"FolderPath", &folder_pos.FolderPath},
    {"FolderDesc", &folder_pos.FolderDesc},
    {"FolderType", &folder_pos.FolderType},
    {"FolderContents", &folder_pos.FolderContents},
};

static const QOR_UPL_settings_row_t saFolderSettings[] = {
    {QOR_SETTING_TEXT, "Top Folder", &gpszTopFolder, nullptr, nullptr},
    {QOR_SETTING_TEXT, "Folder Sep", &gpszFolderSeparator, nullptr, nullptr},
    {QOR_SETTING_BYTE, "Put Fails in Newstuff", nullptr, nullptr, &giPutFailsInNewstuff},
    {QOR_SETTING_TEXT, "Folder Type", &gpszFolderType, nullptr, nullptr},
    {QOR_SETTING_TEXT, "Top Folder Type", &gpszTopFolderType, nullptr, nullptr},
};

/* The folder modes: the folder action and the widths of the object-name
** and status columns they print with. */
typedef struct folder_mode_s {
  const char *pszMode;
  int iAction;
  int iNameWidth;
  int iStatusWidth;
} folder_mode_t;

static const folder_mode_t saFolderModes[] = {
    {"FOLDER_CREATE", QOR_UPL_FOLDER_CREATE, 25, 15},
    {"FOLDER_INSERT", QOR_UPL_FOLDER_INSERT, 20, 45},
};

/* The counters of the folder summary rows, zeroed at the header. */
static int *const sapiFolderCounters[] = {
    &giFoldersCreated,      &giFoldersCreatedFailed,  &giFoldersCreatedErrors,
    &giFoldersInserted,     &giFoldersInsertedFailed, &giItemsInserted,
    &giItemsInsertedFailed, &giAlreadyInserted,       &giAddedToNewstuff,
};

static bool is_mode(const char *pszMode) {
  return gpszMode != nullptr && std::strcmp(gpszMode, pszMode) == 0;
}

static bool no_folder_source(void) {
  return folder_pos.FolderPath == 0 && fld_pos.Folder == 0 && giFolderName == 0;
}
static bool no_top_folder(void) { return is_mode("FOLDER_CREATE") && qor_is_empty(gpszTopFolder); }
static bool no_top_folder_type(void) {
  return is_mode("FOLDER_CREATE") && qor_is_empty(gpszTopFolderType);
}
static bool no_folder_type(void) { return folder_pos.FolderType == 0 && giFolderType == 0; }

/* The header checks, in order. */
static const QOR_UPL_module_check_t saFolderChecks[] = {
    {no_folder_source, "\nHEADER ERROR\n\n", "No Folder or Folder Path field defined\n",
     "\nThe input file must include a 'Folder' or 'FolderPath' field or set in CFG!\n\n"},
    {no_top_folder, "\nCONFIG ERROR\n\n", "A TOP FOLDER name must be specified\n",
     "\nThe config file must include TOP FOLDER!\n\n"},
    {no_top_folder_type, "\nCONFIG ERROR\n\n", "A TOP FOLDER Type must be specified\n",
     "\nThe config file must include TOP FOLDER TYPE!\n\n"},
    {no_folder_type, "\nCONFIG ERROR\n\n", "No Folder Type defined\n",
     "\nThe input file must include a 'FolderType' field or set in CFG!\n\n"},
};

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

int check_args_folders(void) {
  QOR_TRACE_ENTER("check_args_folders");
  QOR_UPL_take_module_arguments(saFolderArguments, COUNT_OF(saFolderArguments));
  QOR_TRACE_LEAVE();
  return 0;
}

int folders_read_preferences(void) { return 0; }

int print_summary_folders(void) { return 0; }

/* The folder options are run control's. */
int read_cfg_folders(const char *pszName, const char *pszValue, const char *pszTag) {
  (void)pszName;
  (void)pszValue;
  (void)pszTag;
  return 0;
}

int record_settings_folders(void) {
  QOR_TRACE_ENTER("record_settings_folders");
  QOR_UPL_write_settings_block("  << FOLDER Settings >>\n\n", saFolderSettings,
                               COUNT_OF(saFolderSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

void process_fld_folders(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_folders");
  QOR_UPL_take_module_field(saFolderFields, COUNT_OF(saFolderFields), pszFieldName, iPosition,
                            piClaimed);
  QOR_TRACE_LEAVE();
}

/* Every mode inserts into folders; the folder modes fix their action and
** widths over the output options. */
int init_folders(void) {
  QOR_TRACE_ENTER("init_folders");
  QOR_UPL_FL_reset_run_state();
  QOR_TRACE_LEAVE();
  return 0;
}

int set_defaults_folders(void) {
  QOR_TRACE_ENTER("set_defaults_folders");
  giFolderAction = QOR_UPL_FOLDER_INSERT;
  for (const folder_mode_t &mode : saFolderModes) {
    if (!is_mode(mode.pszMode)) continue;
    giFolderAction = mode.iAction;
    geMode = 9;
    giOutputColSizes[1] = mode.iNameWidth;
    giOutputColSizes[2] = mode.iStatusWidth;
  }
  for (int *piCounter : sapiFolderCounters) *piCounter = 0;
  QOR_TRACE_LEAVE();
  return 0;
}

/* A line of the folder modes reads its folder (the Folder cell, else the
** FolderPath cell), the folder type, and what a new folder takes: the
** description, owner and group (its FL: properties are colon columns);
** FOLDER_INSERT reads the item id as well. Any other plain column (an
** item's name, a revision, a FolderPath beside a Folder column, a
** FolderContents column) would be ignored on every line: the header stops
** the run, naming the first. */
static void stop_at_plain_columns_not_read(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "FOLDER";
  std::vector<int> viRead = {QOR_UPL_FL_line_folder_column(), folder_pos.FolderType,
                             folder_pos.FolderDesc, item_pos.Owner, item_pos.Group};
  const char *pszWhy = "a line finds or makes the folders of its path and nothing else";
  if (is_mode("FOLDER_INSERT")) {
    viRead.push_back(item_pos.ID);
    pszWhy = "a line puts the item of its id into its folder and changes nothing else";
  }
  QOR_UPL_stop_at_plain_columns_not_read(viRead, pszMode, pszWhy);
}

/* A colon column is read by a line of the folder modes only when it may
** name a folder: the new folders of the line's path take their FL:
** properties (or those of the folder's class, a folder type, a class in
** brackets a folder may be of). Any other colon column (an item's, a
** revision's, a dataset's) would be ignored on every line: the header
** stops the run, naming the first. */
static void stop_at_colon_columns_not_read(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "FOLDER";
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const char *pszCode = pacfFields[i].obj_type_code;
    if (std::strcmp(pszCode, "FL") == 0 || QOR_UPL_code_may_name_class(pszCode, "Folder")) continue;
    QOR_UPL_stop_at_unused_column(gaszFieldNames[pacfFields[i].pos], pacfFields[i].pos, pszMode,
                                  "a line sets properties of the new folders of its path only");
  }
}

/* Whether a colon column applies to a folder of the type: an "FL:" column
** to every folder, any other by the type, its class, or in brackets a
** class it is or is below. */
static bool column_names_folder_of_line_type(const char *pszCode, const char *pszFolderType) {
  return std::strcmp(pszCode, "FL") == 0 || QOR_UPL_code_names_type(pszCode, pszFolderType);
}

/* The same, the top folder, of its own type, counting too. */
static bool column_names_folder_of_type(const char *pszCode, const char *pszFolderType) {
  if (column_names_folder_of_line_type(pszCode, pszFolderType)) return true;
  return !qor_is_empty(gpszTopFolder) && !qor_is_empty(gpszTopFolderType) &&
         QOR_UPL_code_names_type(pszCode, gpszTopFolderType);
}

/* Without a FolderType column every folder of the run is of the one type
** FOLDER TYPE sets: a colon column of a folder class or type no folder of
** the run is would be ignored on every line, and the header stops the run
** naming the first. With the column the type is the line's (see
** refuse_colon_values_of_other_folders). */
static void stop_at_colon_columns_of_other_folders(void) {
  if (folder_pos.FolderType > 0) return;
  const char *pszMode = gpszMode != nullptr ? gpszMode : "FOLDER";
  const char *pszFolderType = QOR_UPL_FL_line_folder_type();
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    if (column_names_folder_of_type(pacfFields[i].obj_type_code, pszFolderType)) continue;
    char szWhy[256];
    std::snprintf(szWhy, sizeof szWhy,
                  "the folders of the run are of the type '%.100s' (FOLDER TYPE), which it does "
                  "not name",
                  pszFolderType);
    QOR_UPL_stop_at_unused_column(gaszFieldNames[pacfFields[i].pos], pacfFields[i].pos, pszMode,
                                  szWhy);
  }
}

/* Loading folders needs the bypass; a run without a folder source, top
** folder or folder type stops here, as does a column no line reads. */
int check_fields_folders(void) {
  QOR_TRACE_ENTER("check_fields_folders");
  QOR_UPL_request_bypass("Folder Load requires bypass.");
  QOR_UPL_run_module_checks(saFolderChecks, COUNT_OF(saFolderChecks));
  stop_at_plain_columns_not_read();
  stop_at_colon_columns_not_read();
  stop_at_colon_columns_of_other_folders();
  QOR_TRACE_LEAVE();
  return 0;
}

void usage_folders(void) {
  std::printf("\n");
  std::printf("       FOLDERS\n");
  std::printf("       =======\n");
  std::printf("\n");
  std::printf("       Used to create folders and insert items into folders.\n");
  std::printf("\n");
  std::printf("(folder) -tf=TopFolder      ,  where TopFolder = Name of Top Folder\n");
  std::printf("            CFG OPTION         %s\n", "TOP FOLDER");
  std::printf("\n");
  std::printf("(folder) -fs=FolderSeperator,  where FolderSeperator = char separating\n");
  std::printf("                               folders, e.g. /FolderA/FolderB, Sep = /\n");
  std::printf("            CFG OPTION         %s\n", "FOLDER SEPARATOR");
  std::printf("\n");
}

/* ---- data lines ---- */

static bool refuse_details_of_found_folder(const char *pszPath, tag_t tFolder);

/* FOLDER_INSERT: the given colon cells no folder of the line takes. A
** folder that is there takes none (those it holds asked for nothing when
** its details were checked); a new one takes FL: cells and those of the
** line's folder type, and the top folder those of its own type, made by
** the line whose path first needs it only. Such cells refuse the line
** before its item is put in, in the item's row (not written). True when
** refused. */
static bool refuse_colon_values_no_folder_takes(const char *pszFolder, tag_t tFound) {
  std::vector<int> viIgnored;
  if (tFound != NULLTAG || pszFolder == nullptr) {
    viIgnored = QOR_UPL_colon_columns_not_taken(nullptr);
  } else {
    const char *pszFolderType = QOR_UPL_FL_line_folder_type();
    const bool bMakesTop = QOR_UPL_FL_line_makes_top_folder(pszFolder);
    const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
    for (int i = 0; i < gplColonFieldsList.count; i++) {
      const QOR_UPL_colon_field_t &field = pacfFields[i];
      const char *pszCode = field.obj_type_code;
      if (gaszFields[field.pos][0] == '\0' ||
          (bMakesTop ? column_names_folder_of_type(pszCode, pszFolderType)
                     : column_names_folder_of_line_type(pszCode, pszFolderType)))
        continue;
      viIgnored.push_back(field.pos);
    }
  }
  if (viIgnored.empty()) return false;
  QOR_UPL_refuse_values_of_no_object(std::move(viIgnored));
  return true;
}

/* FOLDER_INSERT: the line's item, found by its id, into the line's folder;
** one row. A folder that is there already takes none of the line's folder
** values: one it does not hold refuses the line before the item is put
** in. A line that names no folder files the item nowhere, so a FolderType
** or FolderDesc value it gives goes nowhere either and refuses the line. */
static int insert_item_line(void) {
  QOR_UPL_item_data_t idItem;
  init_item_data(&idItem);
  const char *pszItemID = gaszFields[item_pos.ID];
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "----", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszItemID, QOR_UPL_STORE_REPLACE);
  if (std::snprintf(idItem.ItemID, sizeof idItem.ItemID, "%s", pszItemID) >=
      (int)sizeof idItem.ItemID) {
    std::snprintf(gszMsg, sizeof gszMsg, "The Item ID '%.60s...' is longer than %d characters!",
                  pszItemID, (int)sizeof idItem.ItemID - 1);
    QOR_UPL_store_error(gszMsg);
    QOR_UPL_write_line();
    return -1;
  }
  int iStatus = QOR_PSRCH_find_item(idItem.ItemID, &idItem.ItemTag);
  if (iStatus != 0) {
    giItemsNotFound++;
    QOR_UPL_store_itk_errors(iStatus, "QOR_PSRCH_find_item failed!", __FILE__, __LINE__);
    return iStatus;
  }
  if (idItem.ItemTag == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "Item '%s' does not exist!", idItem.ItemID);
    QOR_UPL_store_error(gszMsg);
    giItemsNotFound++;
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "ITEM NOT FOUND", QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
    return -1;
  }
  int iTypeStatus = QOR_CALL(WSOM_ask_object_type(idItem.ItemTag, idItem.ItemType));
  if (iTypeStatus == 0)
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, idItem.ItemType, QOR_UPL_STORE_REPLACE);
  else EMH_clear_last_error(iTypeStatus);
  const char *pszFolder = nullptr;
  tag_t tFound = QOR_UPL_FL_find_line_folder(&pszFolder);
  if ((tFound != NULLTAG && refuse_details_of_found_folder(pszFolder, tFound)) ||
      refuse_colon_values_no_folder_takes(pszFolder, tFound) ||
      (pszFolder == nullptr && QOR_UPL_FL_refuse_folder_values("item", idItem.ItemID, "found"))) {
    QOR_UPL_write_line();
    return -1;
  }
  iStatus = add_to_folder(&idItem, &gpszLineFolderName);
  if (iStatus != 0) QOR_UPL_store_column(QOR_UPL_COL_NOTES, "INSERT Failed", QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
  return iStatus;
}

/* The folder modes leave a folder they find as it is: a cell that a new
** folder of the line would take and that the found folder does not hold
** is refused, with an error naming the columns, instead of being dropped
** without a word; the current row notes it (not written). An empty cell,
** or one the folder holds, asks for nothing. True when refused. */
static bool refuse_details_of_found_folder(const char *pszPath, tag_t tFolder) {
  std::string sColumns = QOR_UPL_FL_details_not_held(tFolder);
  if (sColumns.empty()) return false;
  QOR_UPL_FL_refuse_values_of_found_folder(pszPath, sColumns.c_str());
  return true;
}

/* FOLDER_CREATE: the found last level of the line's path in a row of its
** own; a folder the line made took its cells. 0, or -1 when refused. */
static int refuse_values_of_found_folder(const char *pszPath, tag_t tFolder) {
  if (QOR_UPL_FL_made_by_line(tFolder)) return 0;
  if (!refuse_details_of_found_folder(pszPath, tFolder)) return 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Folder", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszPath, QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
  return -1;
}

/* A colon column may name the top folder's type alone: only the line that
** makes the top folder gives it the value, and the folders of any other
** line are of the line's type. A given colon cell that no folder of the
** line took (made, or found holding it) is refused after the walk, in a
** row of its own naming the path: an error naming the columns, and the
** line's failure takes back the folders it made. 0, or -1 when refused. */
static int refuse_colon_values_no_folder_took(const char *pszPath) {
  QOR_UPL_refusal_row_t row = {false, -1, -1, QOR_UPL_FL_line_folder_type(), pszPath, true};
  return QOR_UPL_refuse_line_values_of_no_object(nullptr, false, &row);
}

/* The widths of the path row of FOLDER_CREATE: type, name, status. */
static const int saiPathRowWidths[3] = {45, 5, 5};

/* FOLDER_CREATE: the path row, then the walk, whose lookups write a row per
** level not cached. */
static int create_path_line(void) {
  int iColumn = QOR_UPL_FL_line_folder_column();
  const char *pszPath = iColumn > 0 ? gaszFields[iColumn] : "";
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszPath, QOR_UPL_STORE_REPLACE);
  int aiWidths[3];
  for (int i = 0; i < 3; i++) {
    aiWidths[i] = giOutputColSizes[i];
    giOutputColSizes[i] = saiPathRowWidths[i];
  }
  QOR_UPL_write_line();
  for (int i = 0; i < 3; i++) giOutputColSizes[i] = aiWidths[i];
  tag_t tFolder = NULLTAG;
  int iStatus = QOR_UPL_process_folder_path(pszPath, &tFolder);
  if (iStatus != 0) return iStatus;
  if (tFolder != NULLTAG) {
    if (refuse_values_of_found_folder(pszPath, tFolder) != 0) return -1;
    return refuse_colon_values_no_folder_took(pszPath);
  }
  /* A path of no level made nothing: the line says so and is repeated. */
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO FOLDER PATH", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_error("The line names no folder path: no folder was created!");
  QOR_UPL_write_line();
  return -1;
}

/* With a FolderType column the line's folders are of the line's type: a
** given colon cell whose column names no folder of that type would be
** dropped. The line is refused before anything is found or made: an error
** naming the columns, noted in the line's row. 0, or -1 when refused. */
static int refuse_colon_values_of_other_folders(void) {
  if (folder_pos.FolderType == 0) return 0;
  const char *pszFolderType = QOR_UPL_FL_line_folder_type();
  std::vector<int> viIgnored;
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const QOR_UPL_colon_field_t &field = pacfFields[i];
    if (gaszFields[field.pos][0] == '\0' ||
        column_names_folder_of_type(field.obj_type_code, pszFolderType))
      continue;
    viIgnored.push_back(field.pos);
  }
  if (viIgnored.empty()) return 0;
  int iColumn = QOR_UPL_FL_line_folder_column();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pszFolderType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, iColumn > 0 ? gaszFields[iColumn] : "",
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_refuse_values_of_no_object(std::move(viIgnored));
  QOR_UPL_write_line();
  return -1;
}

/* The line's step by folder action. */
typedef struct folder_line_step_s {
  int iAction;
  int (*pfnStep)(void);
} folder_line_step_t;

static const folder_line_step_t saFolderLineSteps[] = {
    {QOR_UPL_FOLDER_CREATE, create_path_line},
    {QOR_UPL_FOLDER_INSERT, insert_item_line},
};

static int create_folders2(void) {
  if (refuse_colon_values_of_other_folders() != 0) return -1;
  for (const folder_line_step_t &step : saFolderLineSteps)
    if (step.iAction == giFolderAction) return step.pfnStep();
  return 0;
}

/* FOLDER_INSERT needs the ItemID column; the header check does not ask for
** it, so its absence stops the run at the first data line. */
int create_folders(void) {
  QOR_TRACE_ENTER("create_folders");
  if (giFolderAction == QOR_UPL_FOLDER_INSERT && item_pos.ID == 0) {
    write_msgf("%s", "You must supply an Item ID in the data file for folder_insert!\n");
    QOR_TRACE_LEAVE("create_folders( no ItemID column )");
    QOR_UPL_logout_and_exit();
  }
  int iStatus = create_folders2();
  QOR_TRACE_LEAVE();
  return iStatus;
}
