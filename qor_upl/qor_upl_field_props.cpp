/*
** Header field modifiers: dot modifiers, .FIND and colon fields.
**
** A column is name[.modifier[=value]]...: the name is a field name or
** code:property, split at the first ":". Modifier names are matched without
** letter case once their trailing blanks are cut (leading blanks stay, so
** ". UPPER" is not UPPER); a value after "=" is kept as written, trimmed.
** Only LANG, FIND and ON_CLASS take a value; UPPER=1 matches nothing.
**
** Class and attribute names of .FIND and .ON_CLASS are resolved through
** the platform's schema here, once per run; the searches that the property
** writers make from them bind the cell's values, so no header or data text
** ever becomes part of a query.
*/
#include "qor_upl_field_props.h"

#include <cstring>

#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

// A count of 0 also means the list has no element size yet: QOR_UPL_process_colon_field_header
// initialises it on the first colon field, so it must start out empty.
QOR_LST_ptr_list_t gplColonFieldsList = {0, 0, nullptr};
// Set to 1 by a .KEY modifier, even on a .CHILD column, which gaiItemKeyFields leaves out. The two
// can therefore disagree: a header whose one key column is a child column sets this flag and adds
// no item key.
char giKeyFieldsUsed = 0;

/* Frees a column's .FIND data record with everything it holds. */
static void free_find_field_data(QOR_UPL_find_field_data_t *pffData) {
  if (pffData == nullptr) return;
  // The record may be only partly filled, since a header error ends QOR_UPL_process_a_find_field
  // early. After an unknown class, for example, the attribute arrays are still null from the
  // memset there. The members go first, because their pointers are lost with the record.
  MEM_free(pffData->pszClassName);
  qor_free_string_array(pffData->iAttrCount, pffData->ppszAttrNames);
  MEM_free(pffData->ptAttrFieldIDs);
  MEM_free(pffData->piAttrFieldTypes);
  MEM_free(pffData);
}

/* How a modifier name is compared with the upper-cased piece. */
enum match_kind_e {
  MATCH_WHOLE, /* the whole piece, "=value" included */
  // Needed where a value follows the name: the piece compared is "LANG=EN", not "LANG".
  MATCH_START  /* the piece's first characters (LANG, FIND, ON_CLASS) */
};

/* One modifier and the flag it sets. */
typedef struct modifier_s {
  // Must be written in upper case, because the header's piece is upper-cased before the
  // comparison.
  const char *pszName;
  int iMatch;
  // Serves twice: it is the member to set to 1, and it identifies the modifier where the header
  // code picks the extra work for KEY, LANG, FIND and ON_CLASS. Two entries must therefore not
  // share a flag.
  int QOR_UPL_field_props_t::*piFlag;
} modifier_t;

/* In the order of comparison; the first match wins. */
static const modifier_t saModifiers[] = {
    {"FILE", MATCH_WHOLE, &QOR_UPL_field_props_t::iFileField},
    {"DATE", MATCH_WHOLE, &QOR_UPL_field_props_t::iDateField},
    {"ARRAY", MATCH_WHOLE, &QOR_UPL_field_props_t::iArrayField},
    {"UPPER", MATCH_WHOLE, &QOR_UPL_field_props_t::iUpperField},
    {"LOWER", MATCH_WHOLE, &QOR_UPL_field_props_t::iLowerField},
    {"TAG", MATCH_WHOLE, &QOR_UPL_field_props_t::iTagField},
    {"BY_VAL", MATCH_WHOLE, &QOR_UPL_field_props_t::iByValField},
    {"PARENT", MATCH_WHOLE, &QOR_UPL_field_props_t::iParentField},
    {"USER", MATCH_WHOLE, &QOR_UPL_field_props_t::iUserField},
    {"GROUP", MATCH_WHOLE, &QOR_UPL_field_props_t::iGroupField},
    {"GROUP_MEMBER", MATCH_WHOLE, &QOR_UPL_field_props_t::iGroupMemberField},
    {"PARTICIPANT", MATCH_WHOLE, &QOR_UPL_field_props_t::iParticipantField},
    {"POM", MATCH_WHOLE, &QOR_UPL_field_props_t::iPomField},
    {"KEY", MATCH_WHOLE, &QOR_UPL_field_props_t::iKeyField},
    {"CLASS", MATCH_WHOLE, &QOR_UPL_field_props_t::iClassField},
    {"REPLACE", MATCH_WHOLE, &QOR_UPL_field_props_t::iReplaceField},
    {"APPEND", MATCH_WHOLE, &QOR_UPL_field_props_t::iAppendField},
    {"PROP", MATCH_WHOLE, &QOR_UPL_field_props_t::iPropField},
    {"LANG", MATCH_START, &QOR_UPL_field_props_t::iLangField},
    {"MAND", MATCH_WHOLE, &QOR_UPL_field_props_t::iIsMandatory},
    {"FIND", MATCH_START, &QOR_UPL_field_props_t::iFindField},
    {"CHILD", MATCH_WHOLE, &QOR_UPL_field_props_t::iChildField},
    {"BOM_OCC_KEY", MATCH_WHOLE, &QOR_UPL_field_props_t::iBomOccKeyField},
    {"BOM_OCC_NEW", MATCH_WHOLE, &QOR_UPL_field_props_t::iBomOccNewField},
    {"ON_CLASS", MATCH_START, &QOR_UPL_field_props_t::iOnClassField},
    {"RESOURCE_POOL", MATCH_WHOLE, &QOR_UPL_field_props_t::iResourcePoolField},
};

/* The modifier that the upper-cased piece names; null for none. */
static const modifier_t *find_modifier(const char *pszUpperPiece) {
  for (const modifier_t &modifier : saModifiers) {
    // Comparing whole names keeps GROUP and GROUP_MEMBER apart although one begins with the other.
    // A start match ignores what follows the name, so a new MATCH_START entry must not be the
    // beginning of a name placed after it.
    bool bMatch = modifier.iMatch == MATCH_WHOLE ? std::strcmp(pszUpperPiece, modifier.pszName) == 0
                                                 : std::strncmp(pszUpperPiece, modifier.pszName,
                                                                std::strlen(modifier.pszName)) == 0;
    if (bMatch) return &modifier;
  }
  return nullptr;
}

/* Replaces a text of the record with a copy of the value. */
static void set_text(char **ppszMember, const char *pszValue) {
  // Freeing the earlier text lets a repeated modifier replace its value: "name.LANG=en.LANG=de"
  // ends with "de". The value must not point into the text being replaced, as it is copied only
  // after the free.
  QOR_FREE(*ppszMember);
  *ppszMember = qor_strdup(pszValue);
}

/* ON_CLASS: the class must exist; a class the platform does not know ends
** the run while the header is read. */
static void check_on_class(const QOR_UPL_field_props_t *pfpFieldProps) {
  // Starts as NULLTAG so that a call which succeeds without giving a class is refused as well.
  tag_t tClass = NULLTAG;
  int iStatus = QOR_CALL(POM_class_id_of_class(pfpFieldProps->pszOnClassName, &tClass));
  if (iStatus == 0 && tClass != NULLTAG) return;
  EMH_clear_errors();
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: Invalid class name '%s' for .ON_CLASS modifier in field '%s'! **\n",
                pfpFieldProps->pszOnClassName, pfpFieldProps->pszFieldText);
  write_msg();
  // The function returns nothing to its caller, so this error is not part of the failure count;
  // ending the run is the only way it is refused.
  QOR_UPL_logout_and_exit();
}

// The column's own language comes first, then the default. The result belongs to the column's
// record or to the global option, so the caller must not free it. With neither, the result is null
// and the message is left in gszMsg for the caller to write; iColumn is used only in that message,
// when there is no record.
const char *QOR_UPL_field_language(const QOR_UPL_field_props_t *pfpFieldProps, int iColumn) {
  if (pfpFieldProps != nullptr && pfpFieldProps->pszLangID != nullptr &&
      *pfpFieldProps->pszLangID != '\0')
    return pfpFieldProps->pszLangID;
  if (gpszDefaultLanguage != nullptr && *gpszDefaultLanguage != '\0') return gpszDefaultLanguage;
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: Field (%d) '%s' is a .LANG field, but no language is defined! **\n",
                pfpFieldProps != nullptr ? pfpFieldProps->iFieldPos : iColumn,
                pfpFieldProps != nullptr && pfpFieldProps->pszFieldText != nullptr
                    ? pfpFieldProps->pszFieldText
                    : "");
  return nullptr;
}

/* LANG: a column that names no language needs DEFAULT LANGUAGE, which the
** options before the header have set by now. Refused here, before any line
** writes, so that no line stores half its columns and then stops the run.
** 1 for a header error. */
static int check_language(const QOR_UPL_field_props_t *pfpFieldProps) {
  if (pfpFieldProps->iLangField == 0) return 0;
  if (QOR_UPL_field_language(pfpFieldProps, pfpFieldProps->iFieldPos) != nullptr) return 0;
  // Writes the text that QOR_UPL_field_language has just put into gszMsg, so nothing that formats
  // another message may come between the two.
  write_msg();
  return 1;
}

// Builds the column's record, then applies the modifiers from left to right. An unknown modifier
// or a bad .FIND is counted and the loop goes on, so one pass reports the column's several
// mistakes. The result is the number of failures, 0 for a good column; the record stays registered
// even when there are some.
int QOR_UPL_process_dot_field_header(const char *pszFieldText, int iPosition) {
  QOR_TRACE_ENTER("QOR_UPL_process_dot_field_header");
  QOR_TRACE("Dot field = [%s][%d]\n", pszFieldText, iPosition);
  // Positions count from 1, and this one indexes both column tables below, so it is checked before
  // anything is allocated.
  if (pszFieldText == nullptr || iPosition < 1 || iPosition >= QOR_UPL_MAX_FIELDS) {
    QOR_TRACE_LEAVE("QOR_UPL_process_dot_field_header(No column)");
    return 1;
  }
  QOR_UPL_field_props_t *pfpFieldProps =
      static_cast<QOR_UPL_field_props_t *>(qor_alloc((int)sizeof(QOR_UPL_field_props_t)));
  QOR_UPL_init_field_props(pfpFieldProps, pszFieldText, iPosition);
  // Both tables point to the same record. Whoever frees it through one must clear the other too.
  gapfpFieldProps[iPosition] = pfpFieldProps;
  gfdFieldData[iPosition].pfpFieldProps = pfpFieldProps;

  int iPieces = 0;
  char **ppszPieces = nullptr;
  // The cut is made at the dots before values are looked at, so a modifier's value cannot itself
  // contain a dot.
  QOR_split_string(pszFieldText, ".", &iPieces, &ppszPieces);
  const char *pszName = iPieces > 0 ? ppszPieces[0] : "";
  // Only the property part becomes the attribute name: "IT:object_name.UPPER" gives "object_name".
  // A second colon stays in the name.
  const char *pszColon = std::strchr(pszName, ':');
  pfpFieldProps->pszAttrName = qor_strdup(pszColon != nullptr ? pszColon + 1 : pszName);
  // This copy is cut to the size of its buffer; pszAttrName keeps the full name.
  std::snprintf(gfdFieldData[iPosition].szPropName, sizeof gfdFieldData[iPosition].szPropName, "%s",
                pfpFieldProps->pszAttrName);
  QOR_TRACE("Attribute name = [%s]\n", pfpFieldProps->pszAttrName);

  int iFailures = 0;
  // Starts at 1 because piece 0 is the field name.
  for (int i = 1; i < iPieces; i++) {
    char *pszPiece = ppszPieces[i];
    QOR_STR_trim_right(pszPiece);
    char *pszEquals = std::strchr(pszPiece, '=');
    char *pszValue = nullptr;
    if (pszEquals != nullptr) pszValue = QOR_STR_trim(pszEquals + 1);
    // Upper-casing works on a copy because pszValue points into the piece itself: "lang=en" is
    // compared as "LANG=EN" while the language stored is still "en".
    char *pszCompared = qor_strdup(pszPiece);
    QOR_STR_to_upper(pszCompared);
    QOR_TRACE("Modifier [%d] = [%s]\n", i, pszCompared);
    const modifier_t *pModifier = find_modifier(pszCompared);
    if (pModifier == nullptr) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\n** ERROR: Unknown field property '%s' in field header '%s'! **\n\n",
                    pszCompared, pszFieldText);
      write_msg();
      iFailures++;
    } else {
      pfpFieldProps->*pModifier->piFlag = 1;
      // A modifier without "=" gets an empty value. For .LANG this selects the default language;
      // for .FIND it leads to the missing separator error.
      const char *pszGiven = pszValue != nullptr ? pszValue : "";
      if (pModifier->piFlag == &QOR_UPL_field_props_t::iKeyField) {
        // A key column is mandatory without .MAND being written.
        pfpFieldProps->iIsMandatory = 1;
        giKeyFieldsUsed = 1;
      } else if (pModifier->piFlag == &QOR_UPL_field_props_t::iLangField) {
        set_text(&pfpFieldProps->pszLangID, pszGiven);
      } else if (pModifier->piFlag == &QOR_UPL_field_props_t::iFindField) {
        set_text(&pfpFieldProps->pszFindString, pszGiven);
        // Counts as one failure whatever the result, which may be a platform status or a number of
        // bad attributes.
        if (QOR_UPL_process_a_find_field(pfpFieldProps) != 0) iFailures++;
      } else if (pModifier->piFlag == &QOR_UPL_field_props_t::iOnClassField) {
        // .ON_CLASS implies .POM. The class name has to be stored before check_on_class, which
        // reads it from the record.
        pfpFieldProps->iPomField = 1;
        set_text(&pfpFieldProps->pszOnClassName, pszGiven);
        check_on_class(pfpFieldProps);
      }
    }
    QOR_FREE(pszCompared);
  }
  qor_free_string_array(iPieces, ppszPieces);
  // Checked after the loop, when the last .LANG of the column has settled which language it names.
  iFailures += check_language(pfpFieldProps);

  // The implied flags count here too: "id.KEY.ON_CLASS=Item" gives this warning although neither
  // .MAND nor .POM is written. It is not a failure.
  if (pfpFieldProps->iIsMandatory == 1 && pfpFieldProps->iPomField == 1) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** WARNING: The .POM field modifier in field header '%s' will be ignored for "
                  "new objects when also using the .MAND field modifier! **\n\n",
                  pszFieldText);
    write_msg();
  }
  // Element 0 holds the count and the positions follow: keys in columns 2 and 5 give 2, 2, 5.
  // Doing this after the loop means ".KEY.KEY" adds the column once, and a .CHILD written after
  // .KEY still keeps it out.
  if (pfpFieldProps->iKeyField == 1 && pfpFieldProps->iChildField == 0 &&
      gaiItemKeyFields[0] < QOR_UPL_MAX_FIELDS) {
    gaiItemKeyFields[0]++;
    gaiItemKeyFields[gaiItemKeyFields[0]] = iPosition;
  }
  QOR_TRACE("Failures = [%d]\n", iFailures);
  QOR_TRACE_LEAVE();
  return iFailures;
}

// Splits the .FIND value into a class and its attributes. With "~" as separator,
// "Item~item_id~object_name" gives the class Item and two attributes. Callers should test the
// result only for non-zero, since it can be a platform status, 1, or the number of invalid
// attributes.
int QOR_UPL_process_a_find_field(QOR_UPL_field_props_t *pfpFieldProps) {
  QOR_TRACE_ENTER("QOR_UPL_process_a_find_field");
  /* A later .FIND of the same column replaces the data of an earlier one. */
  free_find_field_data(pfpFieldProps->pffFindFieldData);
  QOR_UPL_find_field_data_t *pffData =
      static_cast<QOR_UPL_find_field_data_t *>(qor_alloc((int)sizeof(QOR_UPL_find_field_data_t)));
  // Zeroed and attached to the column before parsing, so that each early return leaves a record
  // that the column owns and free_find_field_data can release.
  std::memset(pffData, 0, sizeof *pffData);
  pfpFieldProps->pffFindFieldData = pffData;

  const char *pszFind = pfpFieldProps->pszFindString != nullptr ? pfpFieldProps->pszFindString : "";
  const char *pszSeparator =
      gpszFindFieldDataSeparator != nullptr ? gpszFindFieldDataSeparator : "";
  // An empty separator is treated as not found. strstr would match it at the very start and yield
  // an empty class name.
  const char *pszFound = *pszSeparator != '\0' ? std::strstr(pszFind, pszSeparator) : nullptr;
  if (pszFound == nullptr) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: No field data separator found in .FIND field header '%s' to specify "
                  "class and attributes! **\n\n",
                  pfpFieldProps->pszFieldText);
    write_msg();
    QOR_TRACE_LEAVE("QOR_UPL_process_a_find_field(No separator)");
    return 1;
  }

  pffData->pszClassName = qor_strndup(pszFind, (int)(pszFound - pszFind));
  int iStatus = QOR_CALL(POM_class_id_of_class(pffData->pszClassName, &pffData->tClassId));
  if (iStatus != 0 || pffData->tClassId == NULLTAG) {
    // The failure is reported by the message below. Entries left on the platform's stack would
    // turn up later among the errors of a data line, because QOR_UPL_store_itk_errors writes out
    // the whole stack.
    EMH_clear_errors();
    std::snprintf(gszMsg, sizeof gszMsg, "** ERROR: Invalid class '%s' in .FIND field header '%s'!",
                  pffData->pszClassName, pfpFieldProps->pszFieldText);
    write_msg();
    QOR_TRACE_LEAVE("QOR_UPL_process_a_find_field(Invalid class)");
    // A call that succeeded but gave no class still has to return a failure.
    return iStatus != 0 ? iStatus : 1;
  }

  QOR_split_string(pszFound + std::strlen(pszSeparator), pszSeparator, &pffData->iAttrCount,
                   &pffData->ppszAttrNames);
  if (pffData->iAttrCount == 0) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "** ERROR: No attributes given in .FIND field header '%s'!\n",
                  pfpFieldProps->pszFieldText);
    write_msg();
    QOR_TRACE_LEAVE("QOR_UPL_process_a_find_field(No attributes)");
    return 1;
  }
  // Names, ids and types are parallel arrays: index i means the same attribute in the three of
  // them, and iAttrCount is their common length.
  pffData->ptAttrFieldIDs =
      static_cast<tag_t *>(qor_alloc((int)sizeof(tag_t) * pffData->iAttrCount));
  pffData->piAttrFieldTypes = static_cast<int *>(qor_alloc((int)sizeof(int) * pffData->iAttrCount));
  int iFailures = 0;
  for (int i = 0; i < pffData->iAttrCount; i++) {
    const char *pszAttr = pffData->ppszAttrNames[i];
    // Set before the calls, so an attribute that fails keeps NULLTAG and type 0 instead of
    // whatever the allocation held.
    pffData->ptAttrFieldIDs[i] = NULLTAG;
    pffData->piAttrFieldTypes[i] = 0;
    if (QOR_CALL(POM_attr_id_of_attr(pszAttr, pffData->pszClassName,
                                     &pffData->ptAttrFieldIDs[i])) != 0 ||
                                     pffData->ptAttrFieldIDs[i] == NULLTAG) {
      EMH_clear_errors();
      pffData->ptAttrFieldIDs[i] = NULLTAG;
      std::snprintf(gszMsg, sizeof gszMsg,
                    "** ERROR: Invalid attribute '%s' in class '%s' in .FIND field header '%s'!\n",
                    pszAttr, pffData->pszClassName, pfpFieldProps->pszFieldText);
      write_msg();
      iFailures++;
      // Goes on to the next attribute, so each invalid name gets its own message.
      continue;
    }
    // An unreadable type is not counted as a failure: the attribute stays in use with type 0.
    if (QOR_CALL(POM_type_of_att(pffData->tClassId, pffData->ptAttrFieldIDs[i],
                                 &pffData->piAttrFieldTypes[i])) != 0) {
      EMH_clear_errors();
      pffData->piAttrFieldTypes[i] = 0;
    }
    QOR_TRACE("FIND attribute [%s] type [%d]\n", pszAttr, pffData->piAttrFieldTypes[i]);
  }
  QOR_TRACE_LEAVE();
  return iFailures;
}

// Adds "code:property" to the colon field list, split at the first colon. A field without a colon
// is no error: it returns 0 and adds nothing. What follows the colon is stored as given, with
// modifiers if the text has them.
int QOR_UPL_process_colon_field_header(const char *pszFieldText, int iPosition) {
  QOR_TRACE_ENTER("QOR_UPL_process_colon_field_header");
  const char *pszColon = pszFieldText != nullptr ? std::strchr(pszFieldText, ':') : nullptr;
  if (pszColon == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_process_colon_field_header(No colon)");
    return 0;
  }
  size_t iCode = (size_t)(pszColon - pszFieldText);
  // Each part needs room for its closing zero byte. The check comes before the list grows, so a
  // refused field leaves no entry behind.
  if (iCode >= QOR_UPL_COLON_TEXT_SIZE || std::strlen(pszColon + 1) >= QOR_UPL_COLON_TEXT_SIZE) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: Code or property of header field '%s' at position %d is longer "
                  "than %d characters **\n\n",
                  pszFieldText, iPosition, QOR_UPL_COLON_TEXT_SIZE - 1);
    write_msg();
    QOR_TRACE_LEAVE("QOR_UPL_process_colon_field_header(Too long)");
    return 1;
  }
  if (gplColonFieldsList.count == 0) {
    QOR_LST_ptr_init(&gplColonFieldsList, (int)sizeof(QOR_UPL_colon_field_t));
  }
  QOR_LST_ptr_add(&gplColonFieldsList);
  // Taken after the add, when count includes the new entry and count - 1 is its index.
  QOR_UPL_colon_field_t *pcfField =
      static_cast<QOR_UPL_colon_field_t *>(gplColonFieldsList.list) + gplColonFieldsList.count - 1;
  // The zeroing also ends the code text: the memcpy below copies iCode characters without a
  // closing zero.
  std::memset(pcfField, 0, sizeof *pcfField);
  std::memcpy(pcfField->obj_type_code, pszFieldText, iCode);
  std::snprintf(pcfField->prop_name, sizeof pcfField->prop_name, "%s", pszColon + 1);
  pcfField->pos = iPosition;
  QOR_TRACE("Colon field [%s]:[%s] at position [%d]\n", pcfField->obj_type_code,
            pcfField->prop_name, iPosition);
  QOR_UPL_check_if_pom_field(pszFieldText, iPosition);
  QOR_TRACE_LEAVE();
  return 0;
}

// Looks for a modifier that the column has and the caller does not handle. The search follows the
// table, not the header: for "x.UPPER.DATE" with nothing taken the result is "DATE". Implied flags
// are seen as well, so a caller that takes KEY must also take MAND, and one that takes ON_CLASS
// must take POM, or the implied name is returned. The result is a constant text, not to be freed;
// null means there is no such modifier.
const char *QOR_UPL_first_modifier_not_taken(const QOR_UPL_field_props_t *pfpFieldProps,
                                             const int QOR_UPL_field_props_t::*const *apiTaken,
                                             int iTaken) {
  if (pfpFieldProps == nullptr) return nullptr;
  for (const modifier_t &modifier : saModifiers) {
    if (pfpFieldProps->*modifier.piFlag != 1) continue;
    bool bTaken = false;
    // A null apiTaken counts as an empty list, whatever iTaken says.
    for (int i = 0; i < iTaken && apiTaken != nullptr; i++)
      bTaken = bTaken || apiTaken[i] == modifier.piFlag;
    if (!bTaken) return modifier.pszName;
  }
  return nullptr;
}
