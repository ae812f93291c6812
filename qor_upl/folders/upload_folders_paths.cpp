/*
** The folder engine's paths: the walk of a folder path below the top
** folder with its level cache, the placing of an object into the line's
** folder with the last-folder memory, and the contents lookup.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_summary.h"
#include "upload_folders_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/fl.h"
#include "velmora/mem.h"
#include "velmora/vxtype.h"

/* The cell of a column, or null when the header lacks it. */
static const char *cell_of(int iPosition) {
  return iPosition > 0 ? gaszFields[iPosition] : nullptr;
}

const char *QOR_UPL_FL_line_folder_type(void) {
  const char *pszCell = cell_of(folder_pos.FolderType);
  if (!qor_is_empty(pszCell)) return pszCell;
  return giFolderType == 1 ? gpszFolderType : "Folder";
}

int QOR_UPL_FL_line_folder_column(void) {
  return fld_pos.Folder > 0 ? fld_pos.Folder : folder_pos.FolderPath;
}

/* The description a new folder takes: the FolderDesc cell (also an empty
** one) where it applies, else DEFAULT FOLDER DESCRIPTION. */
static const char *folder_description(bool bTakesCell) {
  if (bTakesCell && folder_pos.FolderDesc > 0) return gaszFields[folder_pos.FolderDesc];
  return qor_text_or_empty(gpszDefaultFolderDescription);
}

/* The run's top folder, found or created once and always linked into the
** Newstuff folder; a run without one ends here. A new one whose details
** (the line's owner and group) failed is deleted again: that fails the
** line, and the next path walk makes it anew. 0, or
** QOR_UPL_FOLDER_REMOVED. */
static int resolve_top_folder(void) {
  char cPutFailsInNewstuff = giPutFailsInNewstuff;
  giPutFailsInNewstuff = 1;
  int iStatus = QOR_UPL_find_folder(gpszTopFolder, NULLTAG, &gtTopFolder, gpszTopFolderDescription,
                                    gpszTopFolderType);
  giPutFailsInNewstuff = cPutFailsInNewstuff;
  if (iStatus == 0 || iStatus == QOR_UPL_FOLDER_REMOVED) return iStatus;
  gtTopFolder = NULLTAG;
  write_msgf("FATAL ERROR: Could not find/create the Top Folder [%s]!\n",
             qor_text_or_empty(gpszTopFolder));
  QOR_UPL_logout_and_exit();
}

/* Whether entry i of the level cache holds the level. */
static bool level_cached(int i, const char *pszLevel, const char *pszType) {
  return i < QOR_UPL_FOLDER_LEVELS && gflFolderLevels[i].tFolder != NULLTAG &&
         std::strcmp(gflFolderLevels[i].szName, pszLevel) == 0 &&
         std::strcmp(gflFolderLevels[i].szType, pszType) == 0;
}

/* Entry i takes the level; entry i+1 is emptied, so that every deeper
** level is looked up again. Levels past the cache are not kept. */
static void cache_level(int i, const char *pszLevel, const char *pszType, tag_t tFolder) {
  if (i >= QOR_UPL_FOLDER_LEVELS) return;
  QOR_UPL_folder_level_t *pLevel = &gflFolderLevels[i];
  std::snprintf(pLevel->szName, sizeof pLevel->szName, "%s", pszLevel);
  std::snprintf(pLevel->szType, sizeof pLevel->szType, "%s", pszType);
  pLevel->tFolder = tFolder;
  if (i + 1 < QOR_UPL_FOLDER_LEVELS) gflFolderLevels[i + 1] = QOR_UPL_folder_level_t{};
}

/* A folder a path walk made: its level (-1 for the top folder) and name. */
typedef struct walk_made_s {
  tag_t tFolder;
  int iLevel;
  std::string sName;
} walk_made_t;

/* The folders a failed walk made go again, the deepest first, so that the
** line fed back makes them with its path instead of finding them; in
** create mode each gets a row of its own. The first that cannot go keeps
** those above it (they hold it). */
static void remove_walk_folders(const std::vector<walk_made_t> &made) {
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    int iStatus = QOR_UPL_FL_remove_new_folder(it->tFolder, 0);
    if (giFolderAction == QOR_UPL_FOLDER_CREATE) {
      std::string sName(2 * (size_t)(it->iLevel + 1), '.');
      QOR_UPL_store_column(QOR_UPL_COL_NAME, (sName + it->sName).c_str(), QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "FOLDER REMOVED" : "REMOVE Failed",
                           QOR_UPL_STORE_REPLACE);
      QOR_UPL_write_line();
    }
    if (iStatus != 0) return;
    QOR_UPL_FL_forget_levels_from(it->iLevel);
  }
}

int QOR_UPL_process_folder_path(const char *pszFolderPath, tag_t *ptFolder) {
  QOR_TRACE_ENTER("QOR_UPL_process_folder_path");
  const char *pszType = QOR_UPL_FL_line_folder_type();
  std::vector<walk_made_t> made;
  if (gtTopFolder == NULLTAG) {
    if (resolve_top_folder() != 0) {
      QOR_TRACE_LEAVE("QOR_UPL_process_folder_path( top folder removed )");
      return QOR_UPL_FOLDER_REMOVED;
    }
    if (gtTopFolder != NULLTAG && gfeFolderEngine.tCreated == gtTopFolder)
      made.push_back({gtTopFolder, -1, gpszTopFolder});
  }
  if (gtTopFolder == NULLTAG) { /* find only: no top folder yet */
    *ptFolder = NULLTAG;
    QOR_TRACE_LEAVE("QOR_UPL_process_folder_path( no top folder )");
    return 0;
  }

  const char *pszSeparator = qor_text_or_empty(gpszFolderSeparator);
  std::string sPath = qor_text_or_empty(pszFolderPath);
  size_t iStart = pszSeparator[0] != '\0' ? sPath.find_first_not_of(pszSeparator[0]) : 0;
  sPath.erase(0, iStart == std::string::npos ? sPath.size() : iStart);
  char *pszCursor = sPath.data();

  tag_t tParent = gtTopFolder, tCurrent = NULLTAG;
  char *pszLevel = QOR_STR_next_token(&pszCursor, pszSeparator);
  for (int i = 0; pszLevel != nullptr && *pszLevel != '\0'; i++) {
    char *pszNext = QOR_STR_next_token(&pszCursor, pszSeparator);
    if (level_cached(i, pszLevel, pszType)) {
      tCurrent = gflFolderLevels[i].tFolder;
    } else {
      if (giFolderAction == QOR_UPL_FOLDER_CREATE)
        for (int iDepth = 0; iDepth <= i; iDepth++)
          QOR_UPL_store_column(QOR_UPL_COL_NAME, "..", QOR_UPL_STORE_APPEND);
      tag_t tFound = NULLTAG;
      int iStatus = QOR_UPL_find_folder(pszLevel, tParent, &tFound,
                                        folder_description(*pszNext == '\0'), pszType);
      if (iStatus != 0) {
        write_log_msgf("ERROR: Could not find/create the Folder [%s]!\n", pszLevel);
        remove_walk_folders(made);
        QOR_TRACE_LEAVE("QOR_UPL_process_folder_path( level failed )");
        return iStatus;
      }
      if (tFound == NULLTAG) { /* find only: the level does not exist */
        *ptFolder = NULLTAG;
        QOR_TRACE_LEAVE("QOR_UPL_process_folder_path( level not found )");
        return 0;
      }
      if (gfeFolderEngine.tCreated == tFound) made.push_back({tFound, i, pszLevel});
      tCurrent = tFound;
      cache_level(i, pszLevel, pszType, tCurrent);
    }
    tParent = tCurrent;
    pszLevel = pszNext;
  }
  *ptFolder = tCurrent;
  QOR_TRACE_LEAVE();
  return 0;
}

/* Whether the last-folder memory holds this name with this type. */
static bool last_folder_is(const char *pszFolder, const char *pszFolderType) {
  return gpszLastFolderName != nullptr && std::strcmp(gpszLastFolderName, pszFolder) == 0 &&
         std::strcmp(gfeFolderEngine.szLastFolderType, pszFolderType) == 0;
}

/* The memory takes the name and type; a type it cannot hold whole is not
** remembered. */
static void remember_last_folder(const char *pszFolder, const char *pszFolderType, tag_t tFolder) {
  QOR_FREE(gpszLastFolderName);
  gtLastFolder = NULLTAG;
  if (tFolder == NULLTAG || std::strlen(pszFolderType) >= sizeof gfeFolderEngine.szLastFolderType)
    return;
  std::snprintf(gfeFolderEngine.szLastFolderType, sizeof gfeFolderEngine.szLastFolderType, "%s",
                pszFolderType);
  gpszLastFolderName = qor_strdup(pszFolder);
  gtLastFolder = tFolder;
}

/* Whether the name is a path below the top folder: it holds FOLDER
** SEPARATOR. */
static bool is_folder_path(const char *pszFolder) {
  const char *pszSeparator = gpszFolderSeparator;
  return !qor_is_empty(pszSeparator) && std::strstr(pszFolder, pszSeparator) != nullptr;
}

bool QOR_UPL_FL_line_makes_top_folder(const char *pszFolder) {
  return pszFolder != nullptr && is_folder_path(pszFolder) && gtTopFolder == NULLTAG;
}

/* The folder a name or path denotes: a name holding FOLDER SEPARATOR is a
** path below the top folder, any other a folder without parent. */
static int resolve_named_folder(const char *pszFolder, const char *pszFolderType, tag_t *ptFolder) {
  if (is_folder_path(pszFolder)) return QOR_UPL_process_folder_path(pszFolder, ptFolder);
  return QOR_UPL_find_folder(pszFolder, NULLTAG, ptFolder, folder_description(true), pszFolderType);
}

int QOR_UPL_folder_insert(const char *pszFolder, tag_t tObject, const char *pszFolderType) {
  QOR_TRACE_ENTER("QOR_UPL_folder_insert");
  tag_t tFolder = NULLTAG;
  if (last_folder_is(pszFolder, pszFolderType)) {
    tFolder = gtLastFolder;
  } else {
    int iStatus = resolve_named_folder(pszFolder, pszFolderType, &tFolder);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("QOR_UPL_folder_insert( folder not resolved )");
      return iStatus;
    }
    remember_last_folder(pszFolder, pszFolderType, tFolder);
  }
  int iResult = QOR_UPL_folder_insert_object(tFolder, tObject, 1);
  if (iResult > 0) {
    giItemsInsertedFailed++;
  } else if (iResult == 0) {
    giItemsInserted++;
    QOR_UPL_note_counted_link(tFolder, tObject, &giItemsInserted, &giItemsInsertedFailed);
  } else {
    iResult = 0; /* already in the folder */
  }
  std::snprintf(gszMsg, sizeof gszMsg, "-> %s", pszFolder);
  if (gpszMode != nullptr && std::strstr(gpszMode, "FOLDER") != nullptr)
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_REPLACE);
  else QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* The line's folder: the Folder (else FolderPath) cell, else FOLDER NAME,
** else TOP FOLDER; null when none is named. */
static char *line_folder_name(void) {
  int iColumn = QOR_UPL_FL_line_folder_column();
  if (iColumn > 0 && gaszFields[iColumn][0] != '\0') return gaszFields[iColumn];
  if (giFolderName == 1) return gpszFolderName;
  return qor_is_empty(gpszTopFolder) ? nullptr : gpszTopFolder;
}

/* The placing of QOR_UPL_FL_add_object_to_folder; *pbInNewstuff tells
** whether a failed placing put the object into the Newstuff folder. */
static int place_object(tag_t tObject, char **ppszFolder, bool *pbInNewstuff) {
  *pbInNewstuff = false;
  char *pszFolder = line_folder_name();
  if (pszFolder == nullptr) return 0;
  *ppszFolder = pszFolder;
  int iStatus = QOR_UPL_folder_insert(pszFolder, tObject, QOR_UPL_FL_line_folder_type());
  if (iStatus != 0 && giPutFailsInNewstuff != 0) {
    write_log_msgf("%s", "  WARNING: Insert failed!  Inserting item into Newstuff\n");
    *pbInNewstuff = QOR_UPL_FL_newstuff_status(QOR_CALL(FL_user_update_newstuff_folder(tObject))) == 0;
  }
  return iStatus;
}

int QOR_UPL_FL_add_object_to_folder(tag_t tObject, char **ppszFolder) {
  QOR_TRACE_ENTER("QOR_UPL_FL_add_object_to_folder");
  if (line_folder_name() == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_FL_add_object_to_folder( no folder named )");
    return 0;
  }
  bool bInNewstuff = false;
  int iStatus = place_object(tObject, ppszFolder, &bInNewstuff);
  QOR_TRACE_LEAVE();
  return iStatus;
}

bool QOR_UPL_FL_run_may_name_a_folder(void) {
  return fld_pos.Folder > 0 || folder_pos.FolderPath > 0 || giFolderName == 1 ||
         !qor_is_empty(gpszTopFolder) ||
         (giDataValidation > 0 && !qor_is_empty(gpszDataValidationImportFolder));
}

int QOR_UPL_FL_given_folder_column(void) {
  int iColumn = QOR_UPL_FL_line_folder_column();
  return iColumn > 0 && gaszFields[iColumn][0] != '\0' ? iColumn : 0;
}

/* Whether the folder type is one the store knows. A lookup made only to
** check the line leaves an unknown one to the placing, which reports it in
** its row once. */
static bool folder_type_known(const char *pszFolderType) {
  tag_t tType = NULLTAG;
  int iStatus = QOR_CALL(VXTYPE_find_type(pszFolderType, "Folder", &tType));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return tType != NULLTAG;
}

/* The folder a name or path denotes, looked up as the find-only action
** looks: no level is made. NULLTAG when it is not there, or its type (the
** line's) is unknown. */
static tag_t find_named_folder(const char *pszFolder) {
  if (!folder_type_known(QOR_UPL_FL_line_folder_type())) return NULLTAG;
  const int iAction = giFolderAction;
  giFolderAction = QOR_UPL_FOLDER_FIND;
  tag_t tFolder = NULLTAG;
  int iStatus = resolve_named_folder(pszFolder, QOR_UPL_FL_line_folder_type(), &tFolder);
  giFolderAction = iAction;
  return iStatus == 0 ? tFolder : NULLTAG;
}

/* The folder the line's Folder (else FolderPath) cell names, looked up
** only. NULLTAG when the line names none or it is not there. */
static tag_t find_cell_folder(void) {
  int iColumn = QOR_UPL_FL_given_folder_column();
  return iColumn == 0 ? NULLTAG : find_named_folder(gaszFields[iColumn]);
}

tag_t QOR_UPL_FL_find_line_folder(const char **ppszFolder) {
  const char *pszFolder = line_folder_name();
  *ppszFolder = pszFolder;
  return pszFolder == nullptr ? NULLTAG : find_named_folder(pszFolder);
}

bool QOR_UPL_FL_folder_cell_holds(tag_t tObject) {
  if (tObject == NULLTAG) return false;
  tag_t tFolder = find_cell_folder();
  if (tFolder == NULLTAG) return false;
  int iCount = 0;
  tag_t *ptTags = nullptr;
  int iStatus = QOR_CALL(FL_ask_references(tFolder, FL_fsc_as_ordered, &iCount, &ptTags));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  bool bHeld = false;
  for (int i = 0; iStatus == 0 && i < iCount && !bHeld; i++) bHeld = ptTags[i] == tObject;
  QOR_FREE(ptTags);
  return bHeld;
}

void QOR_UPL_FL_refuse_folder_cell(const char *pszWhat, const char *pszName, const char *pszHow) {
  int iColumn = QOR_UPL_FL_line_folder_column();
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The %.32s [%.260s] is %.64s and not filed by this line: the value of %.64s is "
                "ignored!",
                pszWhat, pszName, pszHow, iColumn > 0 ? gaszFieldNames[iColumn] : "Folder");
  QOR_UPL_store_error(szText);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FOLDER IGNORED", QOR_UPL_STORE_LIST);
}

std::vector<int> QOR_UPL_FL_given_folder_cells(bool bType) {
  std::vector<int> viGiven;
  if (QOR_UPL_FL_given_folder_column() != 0) viGiven.push_back(QOR_UPL_FL_given_folder_column());
  for (int iPosition : {bType ? folder_pos.FolderType : 0, folder_pos.FolderDesc})
    if (!qor_is_empty(cell_of(iPosition))) viGiven.push_back(iPosition);
  return viGiven;
}

std::string QOR_UPL_FL_folder_values_not_taken(void) {
  std::vector<int> viIgnored;
  if (QOR_UPL_FL_given_folder_column() == 0) {
    for (int iPosition : {folder_pos.FolderType, folder_pos.FolderDesc})
      if (!qor_is_empty(cell_of(iPosition))) viIgnored.push_back(iPosition);
    return QOR_UPL_held_column_names(std::move(viIgnored));
  }
  tag_t tFolder = find_cell_folder();
  if (tFolder == NULLTAG || qor_is_empty(cell_of(folder_pos.FolderDesc))) return "";
  const QOR_UPL_held_column_t aColumns[] = {
      {folder_pos.FolderDesc, AOM_ask_value_string, "object_desc"}};
  QOR_UPL_add_columns_not_held(tFolder, aColumns, 1, &viIgnored);
  return QOR_UPL_held_column_names(std::move(viIgnored));
}

bool QOR_UPL_FL_refuse_folder_values(const char *pszWhat, const char *pszName, const char *pszHow) {
  const std::string sColumns = QOR_UPL_FL_folder_values_not_taken();
  if (sColumns.empty()) return false;
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  if (pszWhat == nullptr)
    std::snprintf(szText, sizeof szText,
                  "The line names no folder for its new object: the values of %.128s are "
                  "ignored!",
                  sColumns.c_str());
  else
    std::snprintf(szText, sizeof szText,
                  "The %.32s [%.260s] is %.64s and not filed by this line: the values of %.128s "
                  "are ignored!",
                  pszWhat, pszName, pszHow, sColumns.c_str());
  QOR_UPL_store_error(szText);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FOLDER IGNORED", QOR_UPL_STORE_LIST);
  return true;
}

bool QOR_UPL_FL_refuse_folder_cells_of(tag_t tObject, const char *pszWhat, const char *pszName,
                                       const char *pszHow) {
  if (QOR_UPL_FL_given_folder_column() != 0 && !QOR_UPL_FL_folder_cell_holds(tObject)) {
    QOR_UPL_FL_refuse_folder_cell(pszWhat, pszName, pszHow);
    return true;
  }
  return QOR_UPL_FL_refuse_folder_values(pszWhat, pszName, pszHow);
}

void QOR_UPL_FL_refuse_values_of_found_folder(const char *pszFolder, const char *pszColumns) {
  char szText[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szText, sizeof szText,
                "The folder [%.300s] is found and left as it is: the values of %.200s are ignored!",
                pszFolder, pszColumns);
  QOR_UPL_store_error(szText);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "VALUES IGNORED (FOLDER FOUND)", QOR_UPL_STORE_LIST);
}

/* A new object goes into the line's folder; a folder that is there
** already (not made by this line) keeps its description, so a FolderDesc
** cell it does not hold is refused. The folder is looked up only when the
** cell is given: from the last-folder memory when it holds the name, else
** by a find-only lookup; its description is one read. True when refused. */
static bool refuse_description_of_found_folder(const char *pszFolder) {
  if (qor_is_empty(cell_of(folder_pos.FolderDesc))) return false;
  const char *pszFolderType = QOR_UPL_FL_line_folder_type();
  tag_t tFolder = NULLTAG;
  if (last_folder_is(pszFolder, pszFolderType)) tFolder = gtLastFolder;
  else tFolder = find_named_folder(pszFolder);
  if (tFolder == NULLTAG || QOR_UPL_FL_made_by_line(tFolder)) return false;
  const QOR_UPL_held_column_t aColumns[] = {
      {folder_pos.FolderDesc, AOM_ask_value_string, "object_desc"}};
  std::vector<int> viNotHeld;
  QOR_UPL_add_columns_not_held(tFolder, aColumns, 1, &viNotHeld);
  if (viNotHeld.empty()) return false;
  QOR_UPL_FL_refuse_values_of_found_folder(pszFolder,
                                           QOR_UPL_held_column_names(std::move(viNotHeld)).c_str());
  return true;
}

bool QOR_UPL_FL_refuse_folder_values_of_new_object(void) {
  const char *pszFolder = line_folder_name();
  if (pszFolder == nullptr) return QOR_UPL_FL_refuse_folder_values(nullptr, nullptr, nullptr);
  return refuse_description_of_found_folder(pszFolder);
}

int QOR_UPL_FL_file_new_object(tag_t tObject, char **ppszFolder) {
  QOR_TRACE_ENTER("QOR_UPL_FL_file_new_object");
  if (QOR_UPL_FL_refuse_folder_values_of_new_object()) {
    QOR_TRACE_LEAVE("QOR_UPL_FL_file_new_object( folder values refused )");
    return 1;
  }
  char szNotes[QOR_UPL_COLUMN_SIZE];
  qor_copy_text(szNotes, sizeof szNotes, gpszOutputColumns[QOR_UPL_COL_NOTES]);
  bool bInNewstuff = false;
  int iStatus = place_object(tObject, ppszFolder, &bInNewstuff);
  if (iStatus != 0 && !bInNewstuff) {
    /* the row names no folder the object is not in */
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNotes, QOR_UPL_STORE_REPLACE);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "Insert Failed", QOR_UPL_STORE_LIST);
    QOR_TRACE_LEAVE("QOR_UPL_FL_file_new_object( in no folder )");
    return iStatus;
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* Whether the folder holds nothing; a folder whose contents cannot be read
** is taken to hold something. */
static bool folder_holds_nothing(tag_t tFolder) {
  int iCount = 0;
  tag_t *ptTags = nullptr;
  int iStatus = QOR_CALL(FL_ask_references(tFolder, FL_fsc_as_ordered, &iCount, &ptTags));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  QOR_FREE(ptTags);
  return iStatus == 0 && iCount == 0;
}

/* The row of a folder the line's end took away again, or could not. */
static void write_removed_folder_row(const QOR_UPL_line_folder_t &folder, int iStatus) {
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Folder", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, folder.sName.c_str(), QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, iStatus == 0 ? "FOLDER REMOVED" : "REMOVE Failed",
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
}

/* The folders that held only the given ones, made in this run for placing
** objects: each is removed with its row once it holds nothing, and then
** the folders that held it are looked at in turn. Its link into its
** parent, counted by a line settled before, is taken back here. */
static void remove_emptied_placing_folders(std::vector<tag_t> given) {
  while (!given.empty()) {
    tag_t tFolder = given.back();
    given.pop_back();
    const QOR_UPL_placing_folder_t *pPlacing = QOR_UPL_FL_placing_folder(tFolder);
    if (pPlacing == nullptr || !folder_holds_nothing(tFolder)) continue;
    const QOR_UPL_line_folder_t folder = {tFolder, pPlacing->sName};
    const tag_t tCountedParent = pPlacing->tCountedParent;
    int iCount = 0;
    tag_t *ptHolders = nullptr;
    int iAsked = QOR_UPL_ask_objects_referring("Folder", "contents", tFolder, &iCount, &ptHolders);
    if (iAsked != 0) {
      EMH_clear_last_error(iAsked); /* the holders are then not looked at */
      iCount = 0;
    }
    int iTakenBackBefore = giFoldersInsertedFailed;
    int iStatus = QOR_UPL_FL_remove_new_folder(tFolder, 0);
    if (iStatus == 0 && tCountedParent != NULLTAG && giFoldersInsertedFailed == iTakenBackBefore) {
      giFoldersInserted--;
      giFoldersInsertedFailed++;
    }
    write_removed_folder_row(folder, iStatus);
    for (int i = 0; iStatus == 0 && i < iCount; i++) given.push_back(ptHolders[i]);
    QOR_FREE(ptHolders);
  }
}

void QOR_UPL_FL_end_line(int iLineFailed) {
  std::vector<QOR_UPL_line_folder_t> made = QOR_UPL_FL_take_line_folders();
  std::vector<tag_t> given = QOR_UPL_take_folders_given_up();
  if ((iLineFailed == 0 || made.empty()) && given.empty()) return;
  QOR_TRACE_ENTER("QOR_UPL_FL_end_line");
  /* the line's own unwritten row, if any, stays as it was */
  char **ppszPending = nullptr;
  QOR_UPL_write_line_store(&ppszPending, 1);
  int iIndent = gpolOutputLine->iIndent;
  gpolOutputLine->iIndent = 0;
  for (auto it = made.rbegin(); iLineFailed != 0 && it != made.rend(); ++it) {
    if (!folder_holds_nothing(it->tFolder)) continue;
    write_removed_folder_row(*it, QOR_UPL_FL_remove_new_folder(it->tFolder, 0));
  }
  /* an object placed by an earlier line and removed by this one (a held
  ** line found failed, a line group undone) leaves no folder made for it */
  remove_emptied_placing_folders(std::move(given));
  gpolOutputLine->iIndent = iIndent;
  QOR_UPL_write_line_store(&ppszPending, 0);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_FL_end_removals(void) { QOR_UPL_FL_end_line(0); }

/* Puts the folder action back on every way out of the contents lookup. */
struct folder_action_scope_t {
  int iSaved;
  explicit folder_action_scope_t(int iAction) : iSaved(giFolderAction) { giFolderAction = iAction; }
  ~folder_action_scope_t() { giFolderAction = iSaved; }
  folder_action_scope_t(const folder_action_scope_t &) = delete;
  folder_action_scope_t &operator=(const folder_action_scope_t &) = delete;
};

/* The folder a contents path names, looked up only: NULLTAG when it does
** not exist. */
static int find_contents_folder(const char *pszPath, tag_t *ptFolder) {
  folder_action_scope_t findOnly(QOR_UPL_FOLDER_FIND);
  return QOR_UPL_process_folder_path(pszPath, ptFolder);
}

int QOR_UPL_FL_get_folder_contents(int *piCount, tag_t **pptTags) {
  QOR_TRACE_ENTER("QOR_UPL_FL_get_folder_contents");
  *piCount = 0;
  *pptTags = nullptr;
  const char *pszPath = cell_of(folder_pos.FolderContents);
  if (qor_is_empty(pszPath)) {
    QOR_TRACE_LEAVE("QOR_UPL_FL_get_folder_contents( no contents folder )");
    return 0;
  }
  tag_t tFolder = NULLTAG;
  int iStatus = find_contents_folder(pszPath, &tFolder);
  if (iStatus != 0) { /* a failed search is no missing folder; the error is the line's */
    QOR_TRACE_LEAVE("QOR_UPL_FL_get_folder_contents( lookup failed )");
    return iStatus;
  }
  if (tFolder == NULLTAG) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CONTENTS FOLDER NOT FOUND", QOR_UPL_STORE_LIST);
    std::snprintf(gszMsg, sizeof gszMsg, "The Contents Folder '%s' was not found!", pszPath);
    QOR_UPL_store_error(gszMsg);
    giLastRetCode = -1;
    QOR_TRACE_LEAVE("QOR_UPL_FL_get_folder_contents( folder not found )");
    return -1;
  }
  int iRefresh = QOR_CALL(AOM_refresh(tFolder, FALSE));
  if (iRefresh != 0) EMH_clear_last_error(iRefresh);
  iStatus = QOR_CALL(FL_ask_references(tFolder, FL_fsc_as_ordered, piCount, pptTags));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "FL_ask_references on the contents folder failed!", __FILE__,
                             __LINE__);
  } else if (*piCount == 0) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "EMPTY CONTENTS FOLDER", QOR_UPL_STORE_LIST);
  } else {
    std::snprintf(gszMsg, sizeof gszMsg, "CONTENTS FOLDER FOUND (%d)", *piCount);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, gszMsg, QOR_UPL_STORE_LIST);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}
