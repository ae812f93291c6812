/*
** BOM line values for matching occurrences: the value of the line
** attribute a data column names (saColumnAttrs), or a property of the
** line's item or revision, as text; and the comparison of a cell with such
** a value: numbers of numeric attributes compare as numbers, so that a
** cell "2" matches a quantity read as "2.000000".
**
** Values are read by the attribute's mode (saModeReaders) and always come
** back as a new text, empty when the read failed. An attribute the platform
** does not know ends the run: the header names it, so every line would
** fail the same way. The callers keep the attribute ids.
*/
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bom_lines/upload_bom_lines_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/ps.h"

/* Column names that read a fixed line attribute; the id columns read the
** item's name instead with BOM FIND OCC BY NAME AS ID on. */
typedef struct column_attr_s {
  const char *pszColumn;
  const char *pszAttr;
  bool bIdColumn;
} column_attr_t;

static const column_attr_t saColumnAttrs[] = {
    {"ChildID", "bl_item_item_id", true},
    {"Predecessor", "bl_item_item_id", true},
    {"OpID", "bl_item_item_id", true},
    {"ProcID", "bl_item_item_id", true},
    {"ChildRev", "bl_rev_item_revision_id", false},
    {"Qty", "bl_quantity", false},
    {"SeqNo", "bl_sequence_no", false},
    {"PredSeqNo", "bl_sequence_no", false},
    {"AbsOccID", "bl_abs_occ_id", false},
};

/* The line attribute a column name reads; *pbByName when it is the item's
** name in place of its id. Any other name is the attribute's own. */
static const char *attr_of_column(const char *pszColumn, bool *pbByName) {
  *pbByName = false;
  for (const column_attr_t &entry : saColumnAttrs) {
    if (std::strcmp(pszColumn, entry.pszColumn) != 0) continue;
    *pbByName = entry.bIdColumn && giBomFindOccByNameAsId == 1;
    return *pbByName ? "bl_item_object_name" : entry.pszAttr;
  }
  return pszColumn;
}

const char *qor_upl_bom_occ_attr_name(const char *pszField) {
  bool bByName = false;
  return attr_of_column(pszField, &bByName);
}

/* Reads a value of one mode into a new text; the status of the read. */
typedef int (*mode_reader_t)(tag_t tLine, int iAttr, char **ppszValue);

/* An integer, and a floating number with six decimals, as new texts. */
static char *int_text(int iValue) {
  char szBuffer[256];
  std::snprintf(szBuffer, sizeof szBuffer, "%d", iValue);
  return qor_strdup(szBuffer);
}

static char *double_text(double dValue) {
  char szBuffer[256];
  std::snprintf(szBuffer, sizeof szBuffer, "%lf", dValue);
  return qor_strdup(szBuffer);
}

static int read_logical(tag_t tLine, int iAttr, char **ppszValue) {
  logical bValue = FALSE;
  int iStatus = QOR_CALL(BOM_line_ask_attribute_logical(tLine, iAttr, &bValue));
  if (iStatus == 0) *ppszValue = int_text(bValue ? 1 : 0);
  return iStatus;
}

static int read_int(tag_t tLine, int iAttr, char **ppszValue) {
  int iValue = 0;
  int iStatus = QOR_CALL(BOM_line_ask_attribute_int(tLine, iAttr, &iValue));
  if (iStatus == 0) *ppszValue = int_text(iValue);
  return iStatus;
}

static int read_double(tag_t tLine, int iAttr, char **ppszValue) {
  double dValue = 0.0;
  int iStatus = QOR_CALL(BOM_line_ask_attribute_double(tLine, iAttr, &dValue));
  /* no quantity is no value: "NULL" matches it, "*" does not */
  if (iStatus == 0) *ppszValue = dValue == PS_no_quantity ? qor_strdup("") : double_text(dValue);
  return iStatus;
}

static int read_tag(tag_t tLine, int iAttr, char **ppszValue) {
  tag_t tValue = NULLTAG;
  int iStatus = QOR_CALL(BOM_line_ask_attribute_tag(tLine, iAttr, &tValue));
  char *pszText = nullptr;
  if (iStatus == 0) iStatus = QOR_CALL(POM_tag_to_string(tValue, &pszText));
  if (iStatus == 0) *ppszValue = qor_strdup(pszText);
  MEM_free(pszText);
  return iStatus;
}

static int read_string(tag_t tLine, int iAttr, char **ppszValue) {
  return QOR_CALL(BOM_line_ask_attribute_string(tLine, iAttr, ppszValue));
}

typedef struct mode_reader_entry_s {
  int iMode;
  mode_reader_t pfRead;
} mode_reader_entry_t;

/* Readers by attribute mode; any other mode is read as text. */
static const mode_reader_entry_t saModeReaders[] = {
    {BOM_attribute_mode_logical, read_logical},
    {BOM_attribute_mode_int, read_int},
    {BOM_attribute_mode_tag, read_tag},
    {BOM_attribute_mode_double, read_double},
};

static mode_reader_t reader_of_mode(int iMode) {
  for (const mode_reader_entry_t &entry : saModeReaders)
    if (entry.iMode == iMode) return entry.pfRead;
  return read_string;
}

/* The attribute a caller remembers, looked up at its first use; false
** when the lookup failed. */
static bool look_up(const char *pszAttr, int *piBomAttr) {
  return *piBomAttr != 0 || qor_upl_bom_line_attr(pszAttr, piBomAttr) == 0;
}

int qor_upl_bom_get_occ_value(tag_t tOccTag, const char *pszAttr, int *piBomAttr,
                              char **ppszValue) {
  QOR_TRACE_ENTER("qor_upl_bom_get_occ_value");
  *ppszValue = nullptr;
  bool bByName = false;
  bool bLookedUp = *piBomAttr == 0;
  const char *pszLineAttr = attr_of_column(pszAttr, &bByName);
  if (!look_up(pszLineAttr, piBomAttr)) {
    write_msgf("\n** ERROR: Could not find BOM property [%s] **\n\n", pszAttr);
    QOR_UPL_logout_and_exit();
  }
  int iMode = 0;
  int iStatus = QOR_CALL(BOM_line_ask_attribute_mode(*piBomAttr, &iMode));
  if (iStatus == 0) iStatus = reader_of_mode(iMode)(tOccTag, *piBomAttr, ppszValue);
  if (iStatus != 0 || *ppszValue == nullptr) {
    MEM_free(*ppszValue);
    *ppszValue = qor_strdup("");
  }
  if (bLookedUp && bByName) {
    std::snprintf(gszMsg, sizeof gszMsg, "ITEM NAME = '%s'", *ppszValue);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  }
  QOR_TRACE("[%s] = [%s], status = [%d]\n", pszAttr, *ppszValue, iStatus);
  return iStatus;
}

int qor_upl_bom_get_occ_obj_value(tag_t tOccTag, const char *pszObjType, const char *pszAttr,
                                  int *piBomAttr, char **ppszValue) {
  QOR_TRACE_ENTER("qor_upl_bom_get_occ_obj_value");
  *ppszValue = nullptr;
  const char *pszLineAttr = std::strcmp(pszObjType, "I") == 0 ? "bl_item" : "bl_revision";
  if (!look_up(pszLineAttr, piBomAttr)) {
    write_msgf(
        "\n** ERROR: Could not find Item or Rev tag from occurrence for property [%s] **\n\n",
        pszAttr);
    QOR_UPL_logout_and_exit();
  }
  tag_t tObject = NULLTAG;
  char *pszText = nullptr;
  int iStatus = QOR_CALL(BOM_line_ask_attribute_tag(tOccTag, *piBomAttr, &tObject));
  if (iStatus == 0) iStatus = QOR_CALL(AOM_UIF_ask_value(tObject, pszAttr, &pszText));
  *ppszValue = qor_strdup(iStatus == 0 ? qor_text_or_empty(pszText) : "");
  MEM_free(pszText);
  QOR_TRACE("%s [%s] = [%s], status = [%d]\n", pszObjType, pszAttr, *ppszValue, iStatus);
  return iStatus;
}

/* The whole text as a decimal number (white space around it allowed). */
static bool whole_number(const char *pszText, double *pdValue) {
  char *pszEnd = nullptr;
  while (*pszText == ' ' || *pszText == '\t') pszText++;
  if (*pszText == '\0' || std::strpbrk(pszText, "xX") != nullptr) return false;
  *pdValue = std::strtod(pszText, &pszEnd);
  if (pszEnd == pszText) return false;
  while (*pszEnd == ' ' || *pszEnd == '\t') pszEnd++;
  return *pszEnd == '\0' && std::isfinite(*pdValue);
}

int qor_upl_bom_occ_value_matches(const char *pszCell, const char *pszValue, int iBomAttr) {
  pszValue = qor_text_or_empty(pszValue);
  if (std::strcmp(pszCell, "*") == 0) return pszValue[0] != '\0';
  if (std::strcmp(pszCell, "NULL") == 0) return pszValue[0] == '\0';
  int iMode = 0;
  if (iBomAttr != 0 && BOM_line_ask_attribute_mode(iBomAttr, &iMode) == 0 &&
      (iMode == BOM_attribute_mode_int || iMode == BOM_attribute_mode_double)) {
    double dCell = 0.0, dValue = 0.0;
    if (whole_number(pszCell, &dCell) && whole_number(pszValue, &dValue)) return dCell == dValue;
  }
  return std::strcmp(pszCell, pszValue) == 0;
}
