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
**
** State: sLineOption, the option the current line created, so that a later
** step of the line that fails (its saved variant rule) takes it away
** again; set here when the line's definition made a new option, emptied
** at every line's start and after the removal.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "bom/upload_boms_internal.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/bom.h"
#include "velmora/mem.h"

/* The option the current line created (its name), and its parent. */
static struct {
  std::string sName;
  QOR_UPL_item_data_t *pidObject = nullptr;
} sLineOption;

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

/* Deletes every option of the parent's module; the status of the last
** delete, or of the listing when nothing was listed. A listing that fails
** is the line's error: nothing is deleted, and nothing reads as done. */
static int delete_all_options(QOR_UPL_item_data_t *pidObject) {
  int iCount = 0, *piHandles = nullptr;
  int iStatus = QOR_CALL(BOM_module_list_options(gBomState.sgtBOMWindow, pidObject->ItemID, &iCount, &piHandles));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "BOM_module_list_options failed!", __FILE__, __LINE__);
    QOR_UPL_variants_note("M Option '*' lookup failed");
    return iStatus;
  }
  int iDeleted = 0;
  for (int i = 0; i < iCount; i++) {
    char *pszText = nullptr;
    QOR_CALL(BOM_module_ask_option_text(piHandles[i], &pszText));
    iStatus = QOR_CALL(BOM_line_delete_option(pidObject->tBomLineOccTag, piHandles[i]));
    if (iStatus != 0) {
      std::snprintf(gszMsg, sizeof gszMsg, "M Option '%.400s' delete failed",
                    qor_text_or_empty(pszText));
      QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    } else {
      iDeleted++;
    }
    MEM_free(pszText);
  }
  MEM_free(piHandles);
  std::snprintf(gszMsg, sizeof gszMsg, "Deleted %d of %d options", iDeleted, iCount);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  return iStatus;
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
    if (iOption == 0) {
      QOR_UPL_variants_note("M Option '%s' created", pszName);
      sLineOption.sName = pszName;
      sLineOption.pidObject = pidObject;
    } else {
      QOR_UPL_variants_note("M Option '%s' updated", pszName);
    }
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
    iStatus = iLookup;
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
  sLineOption.pidObject = nullptr;
}

void qor_upl_bom_remove_line_modular_option(void) {
  if (sLineOption.pidObject == nullptr || gBomState.sgtBOMWindow == NULLTAG) return;
  QOR_TRACE_ENTER("qor_upl_bom_remove_line_modular_option");
  QOR_UPL_item_data_t *pidObject = sLineOption.pidObject;
  const std::string sName = sLineOption.sName;
  qor_upl_bom_forget_line_modular_option();
  int iOption = 0;
  int iStatus = QOR_CALL(BOM_module_ask_option_handle(gBomState.sgtBOMWindow, pidObject->ItemID,
                                                      sName.c_str(), &iOption));
  if (iStatus == 0 && iOption != 0)
    iStatus = QOR_CALL(BOM_line_delete_option(pidObject->tBomLineOccTag, iOption));
  if (iStatus == 0 && iOption != 0) iStatus = qor_upl_bom_save_window(pidObject);
  if (iStatus != 0 || iOption == 0) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "The new modular option '%.400s' could not be removed again!", sName.c_str());
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  } else {
    QOR_UPL_variants_note("M Option '%s' removed", sName.c_str());
  }
  QOR_TRACE_LEAVE();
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
