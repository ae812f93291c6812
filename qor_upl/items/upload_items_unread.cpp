/*
** Items and revisions: the values of a line that no step of its item step
** would take, because the step that reads them is keyed by another cell the
** line leaves empty (a project by its ProjID, a workflow process by its
** WFProcessName) or because the value goes only beside a generated item id
** (AutoItemIDMapping beside a named ItemID).
**
** A header that lacks the key column stops the run, and so does a header
** that names no item in a mode whose object may stand without one (a form,
** a dataset, a project) when it has columns only the item step takes; a
** line that gives such values beside an empty key is refused before its
** item is looked up, in a row of the item's naming the columns (NOTHING
** DONE), so that nothing of it is made or changed and it is repeated.
**
** State: none. Reads the header's positions and the current line's cells.
*/
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "items/upload_items_engine.h"
#include "projects/upload_projects_engine.h"
#include "qor_lib_strings.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "workflow/upload_workflow_engine.h"

/* The columns that only a step keyed by another column of the line reads:
** the key column, its dependants, what the step works on, the note of values
** given without the key, and the mode that reads the key as its own object
** (it refuses an empty key itself, and its item step leaves the key alone).
** The project step (its name, description and team) runs for a ProjID,
** the workflow step for a WFProcessName; an empty key runs neither. */
static const struct {
  const int *piKey;
  const char *pszKey;
  const int *apiDependants[7];
  const char *pszObject;
  const char *pszNote;
  int iOwnMode;
} saKeyedColumns[] = {
    {&project_pos.ProjID, "ProjID",
     {&project_pos.ProjName, &project_pos.ProjDesc, &project_pos.ProjMemberUser,
      &project_pos.ProjMemberGroup, &project_pos.ProjMemberRole, &project_pos.ProjectAdminUser,
      &project_pos.ProjPrivUser},
     "project", "VALUES IGNORED (NO PROJECT ID)", QOR_UPL_MODE_PROJECTS},
    {&wf_pos.WFProcessName, "WFProcessName",
     {&wf_pos.WFProcessDesc, &wf_pos.WFProcessTpl, &wf_pos.WFProcessOwner, &wf_pos.WFProcessGroup,
      &wf_pos.WFAttachType, &wf_pos.WFAttachObject, &wf_pos.WFInitiate},
     "workflow process", "VALUES IGNORED (NO WF PROCESS NAME)", QOR_UPL_MODE_WORKFLOW},
};

/* A dependant column without its key column in the header is never read. */
void QOR_UPL_ITEMS_stop_at_dependants_without_key(const char *pszMode) {
  for (const auto &keyed : saKeyedColumns) {
    if (*keyed.piKey > 0) continue;
    std::vector<int> viDependants;
    for (const int *piColumn : keyed.apiDependants)
      if (piColumn != nullptr) viDependants.push_back(*piColumn);
    QOR_UPL_stop_at_first_of_columns(std::move(viDependants), pszMode,
                                     std::string("the header has no ") + keyed.pszKey +
                                         " column: no line names a " + keyed.pszObject);
  }
}

/* The columns no line takes when the header names no item: those only the
** line's item or revision takes (QOR_UPL_ITEMS_values_without_item of any
** line), the RevID, the item type and old id that only the item step
** reads, and the keyed steps of the item step (a project's, a workflow
** process's), but in the mode whose own object the key names. */
void QOR_UPL_ITEMS_stop_at_item_columns_of_no_item(const char *pszMode,
                                                   const std::vector<int> &viAlso,
                                                   const char *pszNoItem) {
  std::vector<int> viIgnored = QOR_UPL_ITEMS_values_without_item(true);
  for (int iPosition : QOR_UPL_ITEMS_item_step_columns(true)) viIgnored.push_back(iPosition);
  viIgnored.insert(viIgnored.end(), viAlso.begin(), viAlso.end());
  QOR_UPL_stop_at_first_of_columns(std::move(viIgnored), pszMode, pszNoItem);
}

/* Whether the line gives a cell in the column at the position. */
static bool cell_given(int iPosition) {
  return iPosition > 0 && gaszFields[iPosition][0] != '\0';
}

/* The RevID, the item type and old id, and the keyed steps of the item
** step (a project's, a workflow process's) but the mode's own: given
** cells, or with bAnyLine the header's columns. */
std::vector<int> QOR_UPL_ITEMS_item_step_columns(bool bAnyLine) {
  auto given = [bAnyLine](int iPosition) {
    return bAnyLine ? iPosition > 0 : cell_given(iPosition);
  };
  std::vector<int> viColumns;
  for (int iPosition : {rev_pos.ID, item_pos.Type, item_pos.OldID})
    if (given(iPosition)) viColumns.push_back(iPosition);
  for (const auto &keyed : saKeyedColumns) {
    if (geMode == keyed.iOwnMode) continue;
    if (given(*keyed.piKey)) viColumns.push_back(*keyed.piKey);
    for (const int *piColumn : keyed.apiDependants)
      if (piColumn != nullptr && given(*piColumn)) viColumns.push_back(*piColumn);
  }
  return viColumns;
}

/* The error and note of a line's values that no step takes, when it has
** some. */
bool QOR_UPL_ITEMS_values_no_step_takes(int iItemIDField, std::string *psError,
                                        const char **ppszNote) {
  const int iMapping = fld_pos.AutoItemIDMapping;
  if (cell_given(iMapping) && cell_given(iItemIDField)) {
    *psError = std::string("The line names its item id, so none is generated: the value of ") +
               gaszFieldNames[iMapping] + " is ignored!";
    *ppszNote = "VALUES IGNORED (ID NOT GENERATED)";
    return true;
  }
  for (const auto &keyed : saKeyedColumns) {
    if (geMode == keyed.iOwnMode || cell_given(*keyed.piKey)) continue;
    std::vector<int> viGiven;
    for (const int *piColumn : keyed.apiDependants)
      if (piColumn != nullptr && cell_given(*piColumn)) viGiven.push_back(*piColumn);
    if (viGiven.empty()) continue;
    *psError = std::string("The line names no ") + keyed.pszObject + ": the values of " +
               QOR_UPL_held_column_names(std::move(viGiven)) + " are ignored!";
    *ppszNote = keyed.pszNote;
    return true;
  }
  return false;
}

/* The refusal of such values, in a row of the line's item. */
int QOR_UPL_ITEMS_refuse_values_no_step_takes(int iItemIDField) {
  std::string sError;
  const char *pszNote = nullptr;
  /* the item step of a BOM line looks its parent or its child up: the line
  ** driver weighed the mapping against the parent's id, the one it may
  ** generate, before either */
  const int iMappedIDField = giBomLikeMode == 0 ? iItemIDField : 0;
  if (!QOR_UPL_ITEMS_values_no_step_takes(iMappedIDField, &sError, &pszNote)) return 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Item", QOR_UPL_STORE_REPLACE);
  if (iItemIDField > 0) {
    char szName[QOR_UPL_ITEM_TEXT_SIZE];
    qor_copy_text(szName, sizeof szName, gaszFields[iItemIDField]);
    QOR_UPL_store_column(QOR_UPL_COL_NAME, szName, QOR_UPL_STORE_REPLACE);
  }
  QOR_UPL_refuse_line_with(sError.c_str(), pszNote);
  return 1;
}
