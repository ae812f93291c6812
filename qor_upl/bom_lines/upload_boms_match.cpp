/*
** Occurrence matching: whether an existing BOM line is the occurrence a
** data line means, by comparing cells of the line with values read from
** the BOM line.
**
** qor_upl_bom_check_occ matches by a caller's list of field names and the
** columns holding their wanted values; qor_upl_bom_check_occ_by_fields by
** header columns, each reading a BOM line attribute (no code, or "BL") or
** a property of the line's item ("I") or revision ("R"). Every cell is
** compared by one rule (qor_upl_bom_occ_value_matches): "*" any value,
** "NULL" no value, numbers of numeric attributes as numbers, anything else
** byte for byte.
**
** The match columns of the update modes (BOM UPDATE ID FIELDS, then the
** .BOM_OCC_KEY columns, else ChildID) are found once per run. Their names,
** and the BOM UPDATE PRE DELETE ATTR, must name BOM line attributes: that
** is checked when the header is read, so a bad name stops the run before
** its first data line, never in the middle of it.
**
** State: the match columns (s_iMatchColumnCount, s_piMatchColumns) and the
** attribute id caches of the columns (gfdFieldData[].iBomAttrID), kept for
** the run. The tests write no row; a read may note an item name, and a
** value that cannot be read is the data line's error (the test answers
** QOR_UPL_BOM_MATCH_UNREAD, neither a match nor a miss).
*/
#include <cstdio>
#include <cstring>

#include "bom_lines/upload_bom_lines_engine.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "velmora/emh.h"
#include "velmora/mem.h"

/* ---------- reading a column's value from a line ---------- */

/* How a column reads its value from a line, by its colon code. */
typedef enum { READ_LINE_ATTR, READ_OBJECT_PROP, READ_NOTHING } column_read_t;

typedef struct code_read_s {
  const char *pszCode; /* "" for a column without a code */
  column_read_t eRead;
} code_read_t;

/* Any other code reads nothing: its value is empty. */
static const code_read_t saCodeReads[] = {
    {"", READ_LINE_ATTR},
    {"BL", READ_LINE_ATTR},
    {"I", READ_OBJECT_PROP},
    {"R", READ_OBJECT_PROP},
};

static const char *column_code(int iColumn) {
  const QOR_UPL_colon_field_t *pcfField = gfdFieldData[iColumn].patColonField;
  return pcfField != nullptr ? pcfField->obj_type_code : "";
}

static column_read_t read_of_column(int iColumn) {
  const char *pszCode = column_code(iColumn);
  for (const code_read_t &entry : saCodeReads)
    if (std::strcmp(pszCode, entry.pszCode) == 0) return entry.eRead;
  return READ_NOTHING;
}

/* The line's value for the column as a new text into *ppszValue (null
** when the column reads nothing); 0 or the status of the failed read. */
static int column_value(tag_t tLine, int iColumn, char **ppszValue) {
  QOR_UPL_field_data_t *pfdField = &gfdFieldData[iColumn];
  *ppszValue = nullptr;
  switch (read_of_column(iColumn)) {
    case READ_LINE_ATTR:
      return qor_upl_bom_get_occ_value(tLine, pfdField->szPropName, &pfdField->iBomAttrID,
                                       ppszValue);
    case READ_OBJECT_PROP:
      return qor_upl_bom_get_occ_obj_value(tLine, column_code(iColumn), pfdField->szPropName,
                                           &pfdField->iBomAttrID, ppszValue);
    case READ_NOTHING: break;
  }
  return 0;
}

/* A value of the line that could not be read: the line is neither the
** occurrence the data line means nor another one, so the failed read is
** the data line's error. */
static int match_unread(int iStatus, const char *pszName) {
  char szText[QOR_UPL_MSG_SIZE];
  std::snprintf(szText, sizeof szText,
                "Could not read [%.200s] of a BOM line to match the line's occurrence!", pszName);
  QOR_UPL_store_itk_errors(iStatus, szText, __FILE__, __LINE__);
  return QOR_UPL_BOM_MATCH_UNREAD;
}

int qor_upl_bom_check_occ_by_fields(tag_t tLine, int iColumnCount, const int *piColumns) {
  QOR_TRACE_ENTER("qor_upl_bom_check_occ_by_fields");
  int iMatches = 1;
  for (int i = 0; i < iColumnCount && iMatches == 1; i++) {
    int iColumn = piColumns[i];
    char *pszValue = nullptr;
    int iStatus = column_value(tLine, iColumn, &pszValue);
    /* an object property is display text: only a line attribute is a number */
    int iAttr = read_of_column(iColumn) == READ_LINE_ATTR ? gfdFieldData[iColumn].iBomAttrID : 0;
    iMatches = iStatus != 0 ? match_unread(iStatus, gaszFieldNames[iColumn])
                            : qor_upl_bom_occ_value_matches(gaszFields[iColumn], pszValue, iAttr);
    QOR_TRACE("Column [%s] cell [%s] line [%s] -> %d\n", gaszFieldNames[iColumn],
              gaszFields[iColumn], pszValue != nullptr ? pszValue : "", iMatches);
    MEM_free(pszValue);
  }
  QOR_TRACE_LEAVE();
  return iMatches;
}

int qor_upl_bom_check_occ(tag_t tLine, int *piCount, char ***pppszNames, int *piPositions,
                          int *piAttrIds) {
  QOR_TRACE_ENTER("qor_upl_bom_check_occ");
  if (*piCount == 0) {
    /* the default list, kept by the caller for its later calls */
    QOR_STR_ITK_array_add_string(pppszNames, piCount, "ChildID", nullptr);
    piPositions[0] = fld_pos.ChildID;
    piAttrIds[0] = 0;
  }
  if (piAttrIds[0] == 0)
    for (int i = 0; i < *piCount; i++) piAttrIds[i] = 0;
  int iMatches = 1;
  for (int i = 0; i < *piCount && iMatches == 1; i++) {
    char *pszValue = nullptr;
    int iStatus = qor_upl_bom_get_occ_value(tLine, (*pppszNames)[i], &piAttrIds[i], &pszValue);
    iMatches = iStatus != 0 ? match_unread(iStatus, (*pppszNames)[i])
                            : qor_upl_bom_occ_value_matches(gaszFields[piPositions[i]], pszValue,
                                                            piAttrIds[i]);
    MEM_free(pszValue);
  }
  QOR_TRACE_LEAVE();
  return iMatches;
}

/* ---------- the match columns of the update modes ---------- */

static int s_iMatchColumnCount = -1; /* -1 until found */
static int *s_piMatchColumns = nullptr;

int qor_upl_bom_match_columns(const int **ppiColumns) {
  if (s_iMatchColumnCount == -1) {
    s_iMatchColumnCount = 0;
    if (gpszBomUpdateIdFields != nullptr && gpszBomUpdateIdFields[0] != '\0')
      QOR_UPL_find_fields(nullptr, gpszBomUpdateIdFields, nullptr, &s_iMatchColumnCount,
                          &s_piMatchColumns);
    QOR_UPL_find_fields(nullptr, nullptr, "BOM_OCC_KEY", &s_iMatchColumnCount, &s_piMatchColumns);
    if (s_iMatchColumnCount == 0)
      QOR_UPL_find_fields(nullptr, "ChildID", nullptr, &s_iMatchColumnCount, &s_piMatchColumns);
  }
  *ppiColumns = s_piMatchColumns;
  return s_iMatchColumnCount;
}

/* ---------- the names, checked at the header ---------- */

/* 0 when the name (a field name or a line attribute's) reads a BOM line
** attribute; else reports it and gives 1. */
static int check_attr_name(const char *pszName) {
  int iAttr = 0;
  if (qor_upl_bom_line_attr(qor_upl_bom_occ_attr_name(pszName), &iAttr) == 0) return 0;
  EMH_clear_errors(); /* reported here, as a header error */
  write_msgf("\n** ERROR: Could not find BOM property [%s] **\n\n", pszName);
  return 1;
}

int qor_upl_bom_check_match_names(void) {
  QOR_TRACE_ENTER("qor_upl_bom_check_match_names");
  int iErrors = 0;
  bool bUpdateMode = giUpdateBoms && (geBomUpdateMode == 2 || geBomUpdateMode == 3);
  if (bUpdateMode) {
    const int *piColumns = nullptr;
    int iCount = qor_upl_bom_match_columns(&piColumns);
    for (int i = 0; i < iCount; i++)
      if (read_of_column(piColumns[i]) == READ_LINE_ATTR)
        iErrors += check_attr_name(gfdFieldData[piColumns[i]].szPropName);
    if (gpszBomUpdatePreDeleteAttr != nullptr && gpszBomUpdatePreDeleteAttr[0] != '\0' &&
        gpszBomUpdatePreDeleteValue != nullptr && gpszBomUpdatePreDeleteValue[0] != '\0')
      iErrors += check_attr_name(gpszBomUpdatePreDeleteAttr);
  }
  QOR_TRACE_LEAVE();
  return iErrors;
}
