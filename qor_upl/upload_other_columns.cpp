/*
** The table of which kinds of object's columns each mode leaves unread,
** and the header stop and line refusal of them (upload_other_columns.h).
** No state.
*/
#include "upload_other_columns.h"

#include <algorithm>
#include <cstring>

#include "bom/upload_boms_engine.h"
#include "files/upload_files_engine.h"
#include "forms/upload_forms_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_upl_set_details_held.h"
#include "upload_identifiers.h"
#include "upload_kivra.h"

/* Each kind of object with the function that lists its given cells. */
enum {
  KIND_BOM_LINE = 1 << 0,
  KIND_MFG = 1 << 1,
  KIND_CONTEXT = 1 << 2,
  KIND_FORM = 1 << 3,
  KIND_DATASET = 1 << 4,
  KIND_IDENTIFIER = 1 << 5,
  KIND_CLASSIFICATION = 1 << 6,
};

static const struct {
  unsigned uKind;
  void (*pfnAddGiven)(std::vector<int> *pviGiven, bool bAnyLine);
} saKinds[] = {
    {KIND_BOM_LINE, QOR_UPL_BOM_add_bom_columns_given},
    {KIND_MFG, QOR_UPL_MFG_add_mfg_columns_given},
    {KIND_CONTEXT, QOR_UPL_MFG_add_context_columns_given},
    {KIND_FORM, QOR_UPL_FORM_add_form_columns_given},
    {KIND_DATASET, QOR_UPL_FILES_add_dataset_columns_given},
    {KIND_IDENTIFIER, QOR_UPL_IDFR_add_identifier_columns_given},
    {KIND_CLASSIFICATION, QOR_UPL_KIVRA_add_classification_columns_given},
};

/* Which kinds of object's columns each mode refuses: the kinds its lines
** make none of. The items mode makes items and revisions; forms modes
** forms; the identifiers mode alternate identifiers; the kivra mode
** classifications; the datasets mode datasets (and the forms under them)
** with their parents; the workflow mode processes holding the objects it
** attaches (collaboration contexts among them, with their configuration
** contexts, but no other manufacturing object); the projects mode projects
** and their items. A mode is known by each of its names. */
static const struct {
  const char *apszModes[3]; /* null ends the list */
  unsigned uRefusedKinds;
} saModes[] = {
    {{"ITEMS"}, KIND_BOM_LINE | KIND_MFG | KIND_CONTEXT | KIND_FORM | KIND_DATASET |
                  KIND_IDENTIFIER | KIND_CLASSIFICATION},
    {{"FORMS", "CREATE_FORMS", "UPDATE_FORMS"}, KIND_BOM_LINE | KIND_MFG | KIND_CONTEXT | KIND_DATASET | KIND_IDENTIFIER |
                  KIND_CLASSIFICATION},
    {{"IDENTIFIERS"}, KIND_BOM_LINE | KIND_MFG | KIND_CONTEXT | KIND_FORM | KIND_DATASET |
                        KIND_CLASSIFICATION},
    {{"KIVRA"}, KIND_BOM_LINE | KIND_MFG | KIND_CONTEXT | KIND_FORM | KIND_DATASET |
                  KIND_IDENTIFIER},
    {{"DATASETS"}, KIND_BOM_LINE | KIND_MFG | KIND_CONTEXT | KIND_IDENTIFIER | KIND_CLASSIFICATION},
    {{"WORKFLOW"}, KIND_BOM_LINE | KIND_MFG | KIND_FORM | KIND_DATASET | KIND_IDENTIFIER |
                     KIND_CLASSIFICATION},
    {{"PROJECTS"}, KIND_BOM_LINE | KIND_MFG | KIND_CONTEXT | KIND_FORM | KIND_DATASET |
                     KIND_IDENTIFIER | KIND_CLASSIFICATION},
};

/* The columns of the kinds the mode refuses: those whose cell the line
** gives, or with bAnyLine those the header has. */
static std::vector<int> other_modes_columns(const char *pszMode, bool bAnyLine) {
  std::vector<int> viGiven;
  for (const auto &mode : saModes) {
    bool bMode = false;
    for (const char *pszName : mode.apszModes)
      bMode = bMode || (pszName != nullptr && std::strcmp(pszName, pszMode) == 0);
    if (!bMode) continue;
    for (const auto &kind : saKinds)
      if ((mode.uRefusedKinds & kind.uKind) != 0) kind.pfnAddGiven(&viGiven, bAnyLine);
  }
  std::sort(viGiven.begin(), viGiven.end());
  viGiven.erase(std::unique(viGiven.begin(), viGiven.end()), viGiven.end());
  return viGiven;
}

std::vector<int> QOR_UPL_other_modes_columns_given(const char *pszMode) {
  return other_modes_columns(pszMode, false);
}

void QOR_UPL_stop_at_other_modes_columns(const char *pszMode) {
  QOR_UPL_stop_at_first_of_columns(other_modes_columns(pszMode, true), pszMode,
                                   "no object a line of the mode makes or finds is of their kind");
}
