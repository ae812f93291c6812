/*
** The folder engine's run state: the top folder, the level cache, the
** last-folder memory, the engine record, and the folders the current line
** made and kept, and the folders made for placing objects in this run.
** Written by the engine's lookups (upload_folders_find.cpp)
** and walks (upload_folders_paths.cpp) only; the start of a run forgets all
** of it. Both sources build on this one, so that neither needs the other's
** bookkeeping.
*/
#include <string>
#include <unordered_map>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "upload_folders_internal.h"
#include "velmora/mem.h"

QOR_UPL_folder_level_t gflFolderLevels[QOR_UPL_FOLDER_LEVELS];
tag_t gtTopFolder = NULLTAG;
char *gpszLastFolderName = nullptr;
tag_t gtLastFolder = NULLTAG;

QOR_UPL_folder_engine_t gfeFolderEngine = {1, "", NULLTAG};

/* The folders the current line made and kept, in the order made (a level
** after the folder holding it); the line's end takes the list. */
static std::vector<QOR_UPL_line_folder_t> svLineFolders;

/* The folders made and kept for placing objects in this run, by their
** names: a later removal of what they hold may take them away again. The
** folder modes' own folders are no such folders. */
static std::unordered_map<tag_t, QOR_UPL_placing_folder_t> smPlacingFolders;

void QOR_UPL_FL_reset_run_state(void) {
  svLineFolders.clear();
  smPlacingFolders.clear();
  for (QOR_UPL_folder_level_t &level : gflFolderLevels) level = QOR_UPL_folder_level_t{};
  gtTopFolder = NULLTAG;
  QOR_FREE(gpszLastFolderName);
  gtLastFolder = NULLTAG;
  gfeFolderEngine = QOR_UPL_folder_engine_t{1, "", NULLTAG};
}

void QOR_UPL_FL_forget_levels_from(int i) {
  if (i < 0) gtTopFolder = NULLTAG;
  for (int j = i < 0 ? 0 : i; j < QOR_UPL_FOLDER_LEVELS; j++)
    gflFolderLevels[j] = QOR_UPL_folder_level_t{};
}

void QOR_UPL_FL_note_line_folder(tag_t tFolder, const char *pszFolder, tag_t tCountedParent) {
  svLineFolders.push_back({tFolder, qor_text_or_empty(pszFolder)});
  if (giFolderAction == QOR_UPL_FOLDER_INSERT)
    smPlacingFolders[tFolder] = {qor_text_or_empty(pszFolder), tCountedParent};
}

bool QOR_UPL_FL_made_by_line(tag_t tFolder) {
  for (const QOR_UPL_line_folder_t &folder : svLineFolders)
    if (folder.tFolder == tFolder) return true;
  return false;
}

const QOR_UPL_placing_folder_t *QOR_UPL_FL_placing_folder(tag_t tFolder) {
  auto found = smPlacingFolders.find(tFolder);
  return found == smPlacingFolders.end() ? nullptr : &found->second;
}

std::vector<QOR_UPL_line_folder_t> QOR_UPL_FL_take_line_folders(void) {
  std::vector<QOR_UPL_line_folder_t> made;
  made.swap(svLineFolders);
  return made;
}

void QOR_UPL_FL_forget_folder(tag_t tFolder) {
  for (size_t i = 0; i < svLineFolders.size(); i++)
    if (svLineFolders[i].tFolder == tFolder) svLineFolders.erase(svLineFolders.begin() + (long)i--);
  smPlacingFolders.erase(tFolder);
  if (tFolder == gtTopFolder) QOR_UPL_FL_forget_levels_from(-1);
  for (int i = 0; i < QOR_UPL_FOLDER_LEVELS; i++)
    if (gflFolderLevels[i].tFolder == tFolder) QOR_UPL_FL_forget_levels_from(i);
  if (tFolder == gtLastFolder) {
    QOR_FREE(gpszLastFolderName);
    gtLastFolder = NULLTAG;
  }
}
