/*
** Services over the field model: column lookups, previous values, the
** system keyword fields and the newline token.
*/
#include "qor_upl_fields.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/mem.h"

/* True for a position that has a slot in the per-column tables. */
static bool is_slot(int iPosition) { return iPosition >= 0 && iPosition < QOR_UPL_MAX_FIELDS; }

/* True when the text equals one of the names. */
static bool is_one_of(const char *pszText, int iCount, char **ppszNames) {
  // The comparison is exact, so case and blanks count; with a count of 0 the array is not touched
  // and the answer is false.
  for (int i = 0; i < iCount; i++) {
    if (std::strcmp(pszText, ppszNames[i]) == 0) return true;
  }
  return false;
}

/* The colon record at index i of the colon-field list. */
static QOR_UPL_colon_field_t *colon_field(int i) {
  // The list holds whole records side by side, not pointers, so adding i steps by full records.
  // Nothing checks i here: callers keep it below gplColonFieldsList.count.
  return static_cast<QOR_UPL_colon_field_t *>(gplColonFieldsList.list) + i;
}

/* The keywords are tested in a fixed order; the first equal one wins. */
int QOR_UPL_is_system_keyword_field(const char *pszFieldName, int iPosition,
                                    QOR_UPL_sys_data_t *psdSysData) {
  // Pairs each heading with the member that receives its position, so one loop can serve them all.
  // A further keyword needs only a row in the table.
  struct keyword_s {
    const char *pszName;
    int32_t QOR_UPL_sys_data_t::*pMember;
  };
  static const keyword_s saKeywords[] = {
      {"CreateDate", &QOR_UPL_sys_data_t::CrtDateFld},
      {"ModifyDate", &QOR_UPL_sys_data_t::ModDateFld},
      {"Owner", &QOR_UPL_sys_data_t::OwnerFld},
      {"Group", &QOR_UPL_sys_data_t::GroupFld},
      {"LastModBy", &QOR_UPL_sys_data_t::ModByFld},
      {"Name", &QOR_UPL_sys_data_t::NameFld},
      {"Desc", &QOR_UPL_sys_data_t::DescFld},
      {"Status", &QOR_UPL_sys_data_t::StatusFld},
  };
  // A null name skips the search and is answered like an unknown heading, with 0.
  if (pszFieldName != nullptr) {
    for (const keyword_s &keyword : saKeywords) {
      if (std::strcmp(pszFieldName, keyword.pszName) != 0) continue;
      // Without a record to fill, the call is a pure test of the name. With one, "Owner" at
      // position 5 sets OwnerFld to 5; a later column with the same heading would overwrite it.
      if (psdSysData != nullptr) psdSysData->*keyword.pMember = iPosition;
      QOR_TRACE("QOR_UPL_is_system_keyword_field: Found %s field.\n", keyword.pszName);
      return 1;
    }
  }
  QOR_TRACE("QOR_UPL_is_system_keyword_field: Not a keyword system field.\n");
  return 0;
}

// Meant for a newly allocated record: pointers already in it are overwritten without being
// released.
void QOR_UPL_init_field_props(QOR_UPL_field_props_t *pfpFieldProps, const char *pszFieldText,
                              int iPosition) {
  QOR_TRACE("QOR_UPL_init_field_props()\n");
  std::memset(pfpFieldProps, 0, sizeof *pfpFieldProps);
  // Has to follow the memset, because the zero it leaves would not mean "not written" for this one
  // member.
  pfpFieldProps->iPropField = -1;
  pfpFieldProps->pszFieldText = qor_strdup(pszFieldText);
  pfpFieldProps->iFieldPos = iPosition;
}

/* The record is made on the first call for the column; a column already
** marked (by its own .POM or .ON_CLASS) is left as it is. */
void QOR_UPL_check_if_pom_field(const char *pszFieldText, int iPosition) {
  QOR_TRACE_ENTER("QOR_UPL_check_if_pom_field");
  QOR_TRACE("Colon field = [%s][%d]\n", pszFieldText, iPosition);
  // A position without a slot, or a null text, makes no record and changes nothing.
  if (!is_slot(iPosition) || pszFieldText == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_check_if_pom_field(No column)");
    return;
  }
  QOR_UPL_field_props_t *pfpFieldProps = gapfpFieldProps[iPosition];
  if (pfpFieldProps == nullptr) {
    // The new block is initialised before it is stored in the table, so readers of gapfpFieldProps
    // find either null or a usable record. Its pszAttrName stays null, which column_prop_name
    // relies on to fall back to the colon record.
    pfpFieldProps = static_cast<QOR_UPL_field_props_t *>(qor_alloc((int)sizeof *pfpFieldProps));
    QOR_UPL_init_field_props(pfpFieldProps, pszFieldText, iPosition);
    gapfpFieldProps[iPosition] = pfpFieldProps;
  }
  if (pfpFieldProps->iPomField == 1) {
    QOR_TRACE_LEAVE();
    return;
  }
  // The exact text ALL marks the column at once, and the list of names is not consulted.
  if (gpszSetColonPropsWithPom != nullptr && std::strcmp(gpszSetColonPropsWithPom, "ALL") == 0) {
    pfpFieldProps->iPomField = 1;
    QOR_TRACE("[%s] set as POM field due to value ALL.\n", pszFieldText);
    QOR_TRACE_LEAVE();
    return;
  }
  const char *pszColon = std::strchr(pszFieldText, ':');
  // For "I:object_desc" this points at "object_desc" inside the same text; a text without a colon
  // is used whole.
  const char *pszProp = pszColon != nullptr ? pszColon + 1 : pszFieldText;
  for (int i = 0; i < giColonPropsWithPomCount && gppszColonPropsWithPom != nullptr; i++) {
    const char *pszEntry = gppszColonPropsWithPom[i];
    if (pszEntry == nullptr) continue;
    // An entry can name one column or a property under any code: "I:object_desc" marks just that
    // column, while "object_desc" marks "R:object_desc" as well.
    if (std::strcmp(pszEntry, pszFieldText) == 0 || std::strcmp(pszEntry, pszProp) == 0) {
      pfpFieldProps->iPomField = 1;
      QOR_TRACE("[%s] is a POM field.\n", pszEntry);
      break;
    }
  }
  QOR_TRACE_LEAVE();
}

int QOR_UPL_general_prop_code_exists(const char *pszCode) {
  if (gplColonFieldsList.count == 0) {
    QOR_TRACE("QOR_UPL_general_prop_code_exists(No colon fields)!\n");
    return 0;
  }
  QOR_TRACE_ENTER("QOR_UPL_general_prop_code_exists");
  QOR_TRACE("Look for code [%s]\n", pszCode != nullptr ? pszCode : "");
  // A null code ends the loop before its first pass, so the result is 0.
  for (int i = 0; i < gplColonFieldsList.count && pszCode != nullptr; i++) {
    const QOR_UPL_colon_field_t *pcfField = colon_field(i);
    QOR_TRACE("Field [%d] = [%s][%s] at pos [%d]\n", i, pcfField->obj_type_code,
              pcfField->prop_name, pcfField->pos);
    if (std::strcmp(pcfField->obj_type_code, pszCode) == 0) {
      QOR_TRACE("Found code!\n");
      QOR_TRACE_LEAVE("QOR_UPL_general_prop_code_exists( found )");
      return 1;
    }
  }
  QOR_TRACE_LEAVE();
  return 0;
}

int QOR_UPL_find_field(const char *pszFieldName) {
  QOR_TRACE_ENTER("QOR_UPL_find_field");
  // A null name is searched for as an empty text, so it finds the first column whose heading is
  // empty, if there is one.
  if (pszFieldName == nullptr) pszFieldName = "";
  QOR_TRACE("Looking for field [%s] in [%d] fields...\n", pszFieldName, iFieldCount);
  // Columns count from 1, which leaves 0 free to mean "not found". The second bound keeps the
  // index inside the table even if iFieldCount reaches its size. With duplicate headings the
  // leftmost column wins.
  for (int i = 1; i <= iFieldCount && i < QOR_UPL_MAX_FIELDS; i++) {
    QOR_TRACE("Field [%d] = [%s]\n", i, gaszFieldNames[i]);
    if (std::strcmp(gaszFieldNames[i], pszFieldName) == 0) {
      QOR_TRACE_LEAVE("QOR_UPL_find_field( found )");
      return i;
    }
  }
  QOR_TRACE("Field [%s] not found!\n", pszFieldName);
  QOR_TRACE_LEAVE("QOR_UPL_find_field( not found )");
  return 0;
}

int QOR_UPL_find_general_property_field(const char *pszCode, const char *pszPropName) {
  if (gplColonFieldsList.count == 0) {
    QOR_TRACE("QOR_UPL_find_general_property_field(No colon fields)!\n");
    return 0;
  }
  QOR_TRACE_ENTER("QOR_UPL_find_general_property_field");
  // Null arguments become empty texts and then match only records where that text is empty.
  if (pszCode == nullptr) pszCode = "";
  if (pszPropName == nullptr) pszPropName = "";
  QOR_TRACE("Look for code:prop [%s]:[%s]\n", pszCode, pszPropName);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const QOR_UPL_colon_field_t *pcfField = colon_field(i);
    QOR_TRACE("Field [%d] = [%s][%s] at pos [%d]\n", i, pcfField->obj_type_code,
              pcfField->prop_name, pcfField->pos);
    if (std::strcmp(pcfField->obj_type_code, pszCode) == 0 &&
        std::strcmp(pcfField->prop_name, pszPropName) == 0) {
      QOR_TRACE("Found code and prop at field [%d]!\n", pcfField->pos);
      QOR_TRACE_LEAVE("QOR_UPL_find_general_property_field( found )");
      // The result is the column's position in the header, not the index in the list. If two
      // records have the same code and property, the earlier one is returned.
      return pcfField->pos;
    }
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* The property name a filter compares: the dotted column's attribute name,
** else the colon record's property, else the whole heading. */
static const char *column_prop_name(int iPosition) {
  const QOR_UPL_field_data_t *pfdField = &gfdFieldData[iPosition];
  // A record alone is not enough: one made by QOR_UPL_check_if_pom_field has no attribute name,
  // and such a column must take its name from the colon record below.
  if (pfdField->pfpFieldProps != nullptr && pfdField->pfpFieldProps->pszAttrName != nullptr) {
    QOR_TRACE(" Field prop name   = [%s]\n", pfdField->pfpFieldProps->pszAttrName);
    return pfdField->pfpFieldProps->pszAttrName;
  }
  if (pfdField->patColonField != nullptr) {
    QOR_TRACE(" Colon prop name   = [%s]\n", pfdField->patColonField->prop_name);
    return pfdField->patColonField->prop_name;
  }
  QOR_TRACE(" Full prop name   = [%s]\n", gaszFieldNames[iPosition]);
  return gaszFieldNames[iPosition];
}

/* True when every filter modifier is among the column's written modifiers
** (compared exactly, as written). */
static bool column_has_modifiers(int iPosition, int iFilterCount, char **ppszFilter) {
  // Modifiers start after the first dot of the heading. A dot in a column without a
  // field-properties record does not count as a modifier.
  const char *pszDot = std::strchr(gaszFieldNames[iPosition], '.');
  if (pszDot == nullptr || gfdFieldData[iPosition].pfpFieldProps == nullptr) {
    QOR_TRACE(" Mods Filter - no match (not a dot field)\n");
    return false;
  }
  QOR_TRACE(" Modifiers   = [%s]\n", pszDot + 1);
  int iModCount = 0;
  char **ppszMods = nullptr;
  // "I:object_desc.UPPER.MAND" is split into "UPPER" and "MAND"; the part before the first dot is
  // left out.
  QOR_split_string(pszDot + 1, ".", &iModCount, &ppszMods);
  int iMatches = 0;
  for (int m = 0; m < iModCount; m++) {
    QOR_TRACE(" Modifier %02d = [%s]\n", m, ppszMods[m]);
    for (int f = 0; f < iFilterCount; f++) {
      // A modifier with a value is compared as a whole, so the filter entry "LANG=en" fits a
      // column written that way, but "LANG" alone does not.
      if (std::strcmp(ppszMods[m], ppszFilter[f]) == 0) {
        QOR_TRACE(" Mods Filter - MODIFIER MATCH\n");
        iMatches++;
      }
    }
  }
  qor_free_string_array(iModCount, ppszMods);
  // With the column modifiers UPPER and MAND, the filter "MAND" gives 1 match of 1 and passes,
  // while "MAND,KEY" gives 1 of 2 and fails. The order of the modifiers does not matter.
  if (iMatches == iFilterCount) {
    QOR_TRACE(" Mods Filter - ALL MATCHED\n");
    return true;
  }
  QOR_TRACE(" Mods Filter - no match (not all mods matched)\n");
  return false;
}

/* A column passes when every given filter passes it; with no filter at
** all no column passes. */
int QOR_UPL_find_fields(const char *pszCodeFilter, const char *pszPropFilter,
                        const char *pszModFilter, int *piCount, int **ppiPositions) {
  QOR_TRACE_ENTER("QOR_UPL_find_fields");
  // A count of -1 asks for a new array. With any other count the call adds to the existing array,
  // so the caller can collect the results of several searches; *ppiPositions must then hold that
  // many entries.
  if (*piCount == -1) {
    *piCount = 0;
    *ppiPositions = nullptr;
  }
  QOR_TRACE("Code Prop filter = [%s]\n", pszCodeFilter != nullptr ? pszCodeFilter : "NULL");
  QOR_TRACE("Prop Name filter = [%s]\n", pszPropFilter != nullptr ? pszPropFilter : "NULL");
  QOR_TRACE("Modifiers filter = [%s]\n", pszModFilter != nullptr ? pszModFilter : "NULL");
  int iCodes = 0, iProps = 0, iMods = 0;
  char **ppszCodes = nullptr, **ppszProps = nullptr, **ppszMods = nullptr;
  QOR_split_string(pszCodeFilter, ",", &iCodes, &ppszCodes);
  QOR_split_string(pszPropFilter, ",", &iProps, &ppszProps);
  QOR_split_string(pszModFilter, ",", &iMods, &ppszMods);
  // A filter without entries is not tested at all. If all three are empty, each column would slip
  // through the tests below, so this flag keeps the loop from running.
  bool bAnyFilter = iCodes > 0 || iProps > 0 || iMods > 0;

  int iFound = 0;
  for (int p = 1; p <= iFieldCount && p < QOR_UPL_MAX_FIELDS && bAnyFilter; p++) {
    QOR_TRACE("-----------------------------------------------------------------\n");
    QOR_TRACE("Field [%02d] = [%s]\n", p, gaszFieldNames[p]);
    // Ignored columns are left out before any filter is looked at.
    if (gfdFieldData[p].iIgnored != 0) {
      QOR_TRACE(" - IGNORED\n");
      continue;
    }
    // Entries within one filter are alternatives, but the code, property and modifier filters must
    // all pass. A column without a colon record has no code and fails here.
    if (iCodes > 0) {
      const QOR_UPL_colon_field_t *pcfField = gfdFieldData[p].patColonField;
      if (pcfField == nullptr) {
        QOR_TRACE(" Code Filter - no match (no colon field data!)\n");
        continue;
      }
      if (!is_one_of(pcfField->obj_type_code, iCodes, ppszCodes)) {
        QOR_TRACE(" Code Filter - no match (code not found)\n");
        continue;
      }
      QOR_TRACE(" Code Filter - MATCH\n");
    }
    if (iProps > 0) {
      if (!is_one_of(column_prop_name(p), iProps, ppszProps)) {
        QOR_TRACE(" Prop Filter - no match (prop not found)\n");
        continue;
      }
      QOR_TRACE(" Prop filter - MATCH\n");
    }
    if (iMods > 0 && !column_has_modifiers(p, iMods, ppszMods)) continue;
    // *piCount keeps its old value until the loop ends, so it serves as the base for new entries:
    // with 2 old positions, the second match goes to index 3 of an array grown to 4.
    QOR_TRACE("GOT OVERALL MATCH!  Storing field ID.\n");
    *ppiPositions =
        static_cast<int *>(MEM_realloc(*ppiPositions, (int)sizeof(int) * (*piCount + iFound + 1)));
    (*ppiPositions)[*piCount + iFound] = p;
    iFound++;
  }
  QOR_TRACE("iFieldsFound = [%d]\n", iFound);
  *piCount += iFound;
  qor_free_string_array(iCodes, ppszCodes);
  qor_free_string_array(iProps, ppszProps);
  qor_free_string_array(iMods, ppszMods);
  QOR_TRACE_LEAVE();
  // Gives the matches of this call alone, while *piCount holds the total: 2 old positions and 3
  // new ones return 3 and leave 5.
  return iFound;
}

void QOR_UPL_store_field_value(int iFieldID) {
  if (!is_slot(iFieldID)) return;
  // The slot owns its text, so the old copy is released before the pointer is replaced.
  QOR_FREE(gfdFieldData[iFieldID].pszPreviousValue);
  QOR_TRACE("QOR_UPL_store_field_value: Storing value for field [%d][%s] = [%s]\n", iFieldID,
            gaszFieldNames[iFieldID], gaszFields[iFieldID]);
  gfdFieldData[iFieldID].pszPreviousValue = qor_strdup(gaszFields[iFieldID]);
}

// Call this before QOR_UPL_store_field_value for the same data line; once the current value is
// stored, the comparison can only say yes.
int QOR_UPL_is_same_field_value(int iFieldID) {
  if (!is_slot(iFieldID)) return 0;
  const char *pszPrevious = gfdFieldData[iFieldID].pszPreviousValue;
  // A column with nothing stored yet compares as empty, so an empty cell on the first line counts
  // as unchanged.
  if (std::strcmp(gaszFields[iFieldID], pszPrevious != nullptr ? pszPrevious : "") == 0) {
    QOR_TRACE("QOR_UPL_is_same_field_value(%d) = YES\n", iFieldID);
    return 1;
  }
  QOR_TRACE("QOR_UPL_is_same_field_value(%d) = NO\n", iFieldID);
  return 0;
}

void QOR_UPL_set_field_position(int iPosition, int *piMember, const char *pszFieldName,
                                int *piFound) {
  *piMember = iPosition;
  // The name is used for this trace alone. The found flag is set but not cleared here, so the
  // caller gives it its starting value.
  QOR_TRACE("  SET:  Process %-15s at position: \t\t[%d]\n",
            pszFieldName != nullptr ? pszFieldName : "", iPosition);
  *piFound = 1;
}

/* Left to right; the text only shrinks, so the copy works in place. */
char *QOR_UPL_replace_newline_token(char *pszText, const char *pszToken) {
  // An empty token must be turned away: it would match everywhere without moving the read pointer,
  // and the loop below would not end.
  if (pszText == nullptr || pszToken == nullptr || *pszToken == '\0') return pszText;
  /* the text before the first token stays where it is */
  char *pszRead = std::strstr(pszText, pszToken);
  if (pszRead == nullptr) return pszText;
  size_t iToken = std::strlen(pszToken);
  char *pszWrite = pszRead;
  while (*pszRead != '\0') {
    if (std::strncmp(pszRead, pszToken, iToken) == 0) {
      *pszWrite++ = '\n';
      // Skips the whole token, so replaced text is not scanned again. With the token "##", "A##B"
      // shrinks from 4 characters to 3, the middle one a newline.
      pszRead += iToken;
    } else {
      *pszWrite++ = *pszRead++;
    }
  }
  *pszWrite = '\0';
  return pszText;
}

/* ---- lists of columns ---- */

void QOR_UPL_store_field_values(int iCount, const int *piPositions) {
  for (int i = 0; i < iCount; i++) QOR_UPL_store_field_value(piPositions[i]);
}

int QOR_UPL_are_same_field_values(int iCount, const int *piPositions) {
  // An empty list counts as different; without this test the loop would fall through to 1.
  if (iCount <= 0) return 0;
  for (int i = 0; i < iCount; i++) {
    // One changed column settles the answer. A position without a slot also gives 0 and so makes
    // the whole list count as different.
    if (QOR_UPL_is_same_field_value(piPositions[i]) == 0) return 0;
  }
  return 1;
}

/* Each "name=value" is made in the message buffer, which cuts a long value
** at its size; the notes column cuts at its own. */
void QOR_UPL_write_fields_to_output(int iCount, const int *piPositions) {
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "(", QOR_UPL_STORE_LIST);
  for (int i = 0; i < iCount; i++) {
    int p = piPositions[i];
    // A position without a slot is passed over, since both tables below are indexed with it.
    if (!is_slot(p)) continue;
    std::string sPair = std::string(gfdFieldData[p].szPropName) + "=" + gaszFields[p];
    std::snprintf(gszMsg, sizeof gszMsg, "%s", sPair.c_str());
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg,
                         i == 0 ? QOR_UPL_STORE_APPEND : QOR_UPL_STORE_LIST);
  }
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, ")", QOR_UPL_STORE_APPEND);
}

/* Whether the column at the position is a master-form column. */
static bool is_master_column(int iPosition) {
  // A position found in either the item or the revision master table is enough.
  for (int i = 0; i < giItemMasterAttCount; i++)
    if (gaItemMasterAtt[i].pos == iPosition) return true;
  for (int i = 0; i < giRevMasterAttCount; i++)
    if (gaRevMasterAtt[i].pos == iPosition) return true;
  return false;
}

void QOR_UPL_stop_at_plain_columns_not_read(const std::vector<int> &viRead, const char *pszMode,
                                            const char *pszWhy) {
  for (int iPosition = 1; iPosition <= iFieldCount && is_slot(iPosition); iPosition++) {
    const QOR_UPL_field_data_t &field = gfdFieldData[iPosition];
    // Only plain columns are judged here: ignored, colon and master-form columns are exempt, even
    // when viRead does not list them.
    if (field.iIgnored != 0 || field.patColonField != nullptr || is_master_column(iPosition))
      continue;
    // viRead holds column positions in any order. With plain columns 1 to 4 and viRead holding 1
    // and 3, column 2 is the first one handed on, because the loop runs from left to right.
    if (std::find(viRead.begin(), viRead.end(), iPosition) == viRead.end())
      QOR_UPL_stop_at_unused_column(gaszFieldNames[iPosition], iPosition, pszMode, pszWhy);
  }
}
