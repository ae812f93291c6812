/*
** Modular variant options of an assembly and modular conditions of its
** occurrences, from the MVarOpt columns of a data line, in the shared BOM
** window (gBomState); the notes go through the options-and-variants
** helpers.
**
** An option is defined from a definition text that this file assembles
** from the cells: visibility, the name in single quotes, the value type,
** the description in double quotes, " = " and the values, " default " and
** the default. A cell that holds a quote the text is built with would end
** its part early and define something else than the line says: such a line
** is refused. The cells themselves are never changed: the action and value
** type are lower-cased in copies. Every outcome goes to the notes column.
** An option found while UPDATE MODULAR VARIANT OPTION is off is left as it
** is: a line that gives cells its definition does not hold (or asks to
** delete it) is refused, naming the columns; equal or empty cells ask for
** nothing.
**
** The window is saved by the caller. A failed step leaves edits pending
** in it (the deletes before a failed delete of every option): the line
** fails, and its end closes the window, which drops them.
**
** State: sLineOption, what the current line did to its option (created,
** updated, deleted), for the row of a later step of the line that fails
** and takes it back with the store; set here, emptied at every line's
** start and once the row says it.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bom/upload_boms_internal.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_held.h"
#include "velmora/bom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"

/* What the current line did to its option, and the option's name ("*"
** for every option). */
static struct {
  std::string sName;
  QOR_UPL_option_change_t eChange = QOR_UPL_OPTION_UNCHANGED;
} sLineOption;

static void note_line_change(const char *pszName, QOR_UPL_option_change_t eChange) {
  sLineOption.sName = pszName;
  sLineOption.eChange = eChange;
}

/* The cells of a definition and the quote each may not hold. */
typedef struct {
  const char *pszColumn;
  int *piPosition;
  char cQuote;
} modular_cell_t;

static const modular_cell_t saDefinitionCells[] = {
    {"MVarOptName", &fld_pos.MVarOptName, '\''},
    {"MVarOptName", &fld_pos.MVarOptName, '"'},
    {"MVarOptVis", &fld_pos.MVarOptVis, '"'},
    {"MVarOptValType", &fld_pos.MVarOptValType, '"'},
    {"MVarOptDesc", &fld_pos.MVarOptDesc, '"'},
    {"MVarOptVal", &fld_pos.MVarOptVal, '"'},
    {"MVarOptDefVal", &fld_pos.MVarOptDefVal, '"'},
};

/* 0 when no cell of the definition holds a quote it may not hold; else -1
** with the error recorded for the line. */
static int check_definition_cells(void) {
  for (const modular_cell_t &mcCell : saDefinitionCells) {
    const char *pszCell = gaszFields[*mcCell.piPosition];
    if (std::strchr(pszCell, mcCell.cQuote) == nullptr) continue;
    std::snprintf(gszMsg, sizeof gszMsg,
                  "M Option cell %s '%.200s' holds a %s quote: the option is not defined!",
                  mcCell.pszColumn, pszCell, mcCell.cQuote == '"' ? "double" : "single");
    QOR_UPL_store_error(gszMsg);
    return -1;
  }
  return 0;
}

/* The definition text of the line's option. */
static std::string definition_text(void) {
  const std::string sValueType = QOR_UPL_variants_lower_copy(gaszFields[fld_pos.MVarOptValType]);
  std::string sText = std::string(gaszFields[fld_pos.MVarOptVis]) + " '" +
                      gaszFields[fld_pos.MVarOptName] + "' " + sValueType + " \"" +
                      gaszFields[fld_pos.MVarOptDesc] + "\"";
  const char *pszValues = gaszFields[fld_pos.MVarOptVal];
  const char *pszDefault = gaszFields[fld_pos.MVarOptDefVal];
  if (*pszValues != '\0') sText += std::string(" = ") + pszValues;
  if (*pszDefault != '\0') {
    const bool bQuoted = sValueType == "string";
    sText += std::string(" default ") + (bQuoted ? "\"" : "") + pszDefault + (bQuoted ? "\"" : "");
  }
  return sText;
}

/* The parts of a definition text, as definition_text writes them. */
typedef struct {
  std::string sVisibility, sName, sValueType, sDescription, sValues, sDefault;
} modular_definition_t;

/* Reads a definition text back into its parts; false for a text of
** another shape, which then holds none of the line's cells. */
static bool parse_definition(const std::string &sText, modular_definition_t *pdDef) {
  size_t iNameStart = sText.find(" '");
  if (iNameStart == std::string::npos) return false;
  size_t iNameEnd = sText.find("' ", iNameStart + 2);
  if (iNameEnd == std::string::npos) return false;
  size_t iDescStart = sText.find(" \"", iNameEnd + 2);
  if (iDescStart == std::string::npos) return false;
  size_t iDescEnd = sText.find('"', iDescStart + 2);
  if (iDescEnd == std::string::npos) return false;
  pdDef->sVisibility = sText.substr(0, iNameStart);
  pdDef->sName = sText.substr(iNameStart + 2, iNameEnd - iNameStart - 2);
  pdDef->sValueType = sText.substr(iNameEnd + 2, iDescStart - iNameEnd - 2);
  pdDef->sDescription = sText.substr(iDescStart + 2, iDescEnd - iDescStart - 2);
  std::string sRest = sText.substr(iDescEnd + 1);
  std::string sDefault;
  size_t iDefault = sRest.rfind(" default ");
  if (iDefault != std::string::npos) {
    sDefault = sRest.substr(iDefault + 9);
    sRest.erase(iDefault);
  }
  if (sRest.rfind(" = ", 0) == 0) pdDef->sValues = sRest.substr(3);
  else if (!sRest.empty()) return false;
  if (sDefault.size() >= 2 && sDefault.front() == '"' && sDefault.back() == '"')
    sDefault = sDefault.substr(1, sDefault.size() - 2);
  pdDef->sDefault = sDefault;
  return true;
}

/* A found option left as it is (UPDATE MODULAR VARIANT OPTION off): the
** columns whose cell the line gives and the stored definition does not
** hold, and a delete action, are refused with an error naming them; -1.
** 0 when the line asks for nothing the option does not hold. */
static int refuse_cells_not_held(const char *pszName, int iOption, bool bDelete) {
  char *pszText = nullptr;
  modular_definition_t dStored;
  bool bRead = QOR_CALL(BOM_module_ask_option_text(iOption, &pszText)) == 0 &&
               parse_definition(qor_text_or_empty(pszText), &dStored);
  MEM_free(pszText);
  if (!bRead) EMH_clear_errors();
  const struct {
    int iPosition;
    std::string sHeld;
    bool bLowerCase;
  } aCells[] = {
      {fld_pos.MVarOptVis, dStored.sVisibility, false},
      {fld_pos.MVarOptValType, QOR_UPL_variants_lower_copy(dStored.sValueType.c_str()), true},
      {fld_pos.MVarOptDesc, dStored.sDescription, false},
      {fld_pos.MVarOptVal, dStored.sValues, false},
      {fld_pos.MVarOptDefVal, dStored.sDefault, false},
  };
  std::vector<int> viNotHeld;
  for (const auto &cell : aCells) {
    if (!qor_upl_bom_cell_is_set(cell.iPosition)) continue;
    const char *pszCell = gaszFields[cell.iPosition];
    std::string sAsked = cell.bLowerCase ? QOR_UPL_variants_lower_copy(pszCell) : pszCell;
    if (!bRead || sAsked != cell.sHeld) viNotHeld.push_back(cell.iPosition);
  }
  if (bDelete) viNotHeld.push_back(fld_pos.MVarOptAction);
  if (viNotHeld.empty()) return 0;
  QOR_UPL_refuse_values_of_found("modular option", pszName, "UPDATE MODULAR VARIANT OPTION",
                                 QOR_UPL_held_column_names(viNotHeld).c_str());
  return -1;
}

/* Deletes every option of the parent's module, all or nothing: when one
** delete fails, none is counted, and the line's failure drops the deletes
** made before it with the window, so that no later save of the window
** stores them; the status of the first failure, or of the listing. A
** listing that fails is the line's error: nothing is deleted, and nothing
** reads as done. */
static int delete_all_options(QOR_UPL_item_data_t *pidObject) {
  int iCount = 0, *piHandles = nullptr;
  int iStatus = QOR_CALL(BOM_module_list_options(gBomState.sgtBOMWindow, pidObject->ItemID, &iCount, &piHandles));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_module_list_options failed!", __FILE__, __LINE__);
    QOR_UPL_variants_note("M Option '*' lookup failed");
    return iStatus;
  }
  int iDeleted = 0, iFirstFailure = 0;
  for (int i = 0; i < iCount; i++) {
    char *pszText = nullptr;
    QOR_CALL(BOM_module_ask_option_text(piHandles[i], &pszText));
    iStatus = QOR_CALL(BOM_line_delete_option(pidObject->tBomLineOccTag, piHandles[i]));
    if (iStatus != 0) {
      std::snprintf(gszMsg, sizeof gszMsg, "M Option '%.400s' delete failed",
                    qor_text_or_empty(pszText));
      QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
      if (iFirstFailure == 0) iFirstFailure = iStatus;
    } else {
      iDeleted++;
    }
    MEM_free(pszText);
  }
  MEM_free(piHandles);
  if (iFirstFailure != 0) iDeleted = 0;
  else if (iDeleted > 0) note_line_change("*", QOR_UPL_OPTION_DELETED);
  std::snprintf(gszMsg, sizeof gszMsg, "Deleted %d of %d options", iDeleted, iCount);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  return iFirstFailure;
}

/* Deletes the option found; the delete's status. */
static int delete_option(QOR_UPL_item_data_t *pidObject, const char *pszName, int iOption) {
  int iStatus = QOR_CALL(BOM_line_delete_option(pidObject->tBomLineOccTag, iOption));
  if (iStatus != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "M Option '%.400s' delete failed", pszName);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    QOR_UPL_variants_note("M Option '%s' delete failed", pszName);
  } else {
    QOR_UPL_variants_note("M Option '%s' deleted", pszName);
    note_line_change(pszName, QOR_UPL_OPTION_DELETED);
  }
  return iStatus;
}

/* Defines the line's option, new or again; the define's status, or -1 for
** cells that hold a quote. */
static int define_option(QOR_UPL_item_data_t *pidObject, const char *pszName, int iOption) {
  if (check_definition_cells() != 0) {
    QOR_UPL_variants_note("M Option '%s' errored", pszName);
    return -1;
  }
  const std::string sDefinition = definition_text();
  QOR_TRACE("Definition = [%s]\n", sDefinition.c_str());
  int iStatus = QOR_CALL(BOM_line_define_option(pidObject->tBomLineOccTag, sDefinition.c_str()));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_line_define_option failed!", __FILE__, __LINE__);
    QOR_UPL_variants_note("M Option '%s' errored", pszName);
  } else {
    QOR_UPL_variants_note(iOption == 0 ? "M Option '%s' created" : "M Option '%s' updated",
                          pszName);
    note_line_change(pszName, iOption == 0 ? QOR_UPL_OPTION_CREATED : QOR_UPL_OPTION_UPDATED);
  }
  return iStatus;
}

int QOR_UPL_bom_set_modular_variant_option(QOR_UPL_item_data_t *pidObject) {
  QOR_TRACE_ENTER("QOR_UPL_bom_set_modular_variant_option");
  const char *pszName = gaszFields[fld_pos.MVarOptName];
  const bool bDelete = QOR_UPL_variants_lower_copy(gaszFields[fld_pos.MVarOptAction]) == "delete";
  int iStatus = 0;
  if (std::strcmp(pszName, "*") == 0) {
    if (giUpdateModularVariantOption == 0)
      QOR_UPL_variants_note("M Option '%s' ignored (update off)", pszName);
    else if (!bDelete) QOR_UPL_variants_note("M Option '%s' ignored (not delete action)", pszName);
    else iStatus = delete_all_options(pidObject);
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  int iOption = 0;
  const int iLookup = QOR_CALL(BOM_module_ask_option_handle(gBomState.sgtBOMWindow, pidObject->ItemID, pszName, &iOption));
  if (iLookup != 0) {
    /* a search that failed is no "not found": nothing is defined in the
    ** place of an option that may be there */
    QOR_UPL_store_itk_errors(iLookup, "BOM_module_ask_option_handle failed!", __FILE__, __LINE__);
    QOR_UPL_variants_note("M Option '%s' lookup failed", pszName);
    QOR_TRACE_LEAVE();
    return iLookup;
  }
  if (iOption == 0 && giCreateModularVariantOption == 0) {
    QOR_UPL_variants_note("M Option '%s' not found", pszName);
    iStatus = iLookup;
  } else if (iOption != 0 && giUpdateModularVariantOption == 0) {
    QOR_UPL_variants_note("M Option '%s' already exists", pszName);
    iStatus = refuse_cells_not_held(pszName, iOption, bDelete);
  } else if (bDelete && iOption == 0) {
    QOR_UPL_variants_note("M Option '%s' not found", pszName);
    iStatus = iLookup;
  } else if (bDelete) {
    iStatus = delete_option(pidObject, pszName, iOption);
  } else {
    iStatus = define_option(pidObject, pszName, iOption);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

void qor_upl_bom_forget_line_modular_option(void) {
  sLineOption.sName.clear();
  sLineOption.eChange = QOR_UPL_OPTION_UNCHANGED;
}

void qor_upl_bom_line_modular_option_rolled_back(void) {
  QOR_UPL_variants_note_undone("M", sLineOption.sName.c_str(), sLineOption.eChange);
  qor_upl_bom_forget_line_modular_option();
}

int QOR_UPL_bom_set_modular_variant_condition(tag_t tBvrTag, tag_t tChildLine) {
  (void)tBvrTag;
  QOR_TRACE_ENTER("QOR_UPL_bom_set_modular_variant_condition");
  int iStatus = QOR_CALL(BOM_line_set_mvl_condition(tChildLine, gaszFields[fld_pos.MVarOptCond]));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Setting MVL condition failed!", __FILE__, __LINE__);
  QOR_TRACE_LEAVE();
  return 0;
}
