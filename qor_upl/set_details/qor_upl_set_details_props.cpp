/*
** The general property setter: a cell, its column's dot modifiers and one
** property of one object (or of a create input).
**
** One call runs three stages over one record of working values:
**   prepare   the gates (KEY, empty cell, MAND of a new item), the special
**             values ("NULL", "$PARENT", project lists), the property's
**             value type, and the modifiers that shape the text (FILE,
**             UPPER/LOWER, ARRAY splitting, dates);
**   resolve   the modifiers whose texts name objects (TAG, USER, GROUP,
**             GROUP_MEMBER, RESOURCE_POOL, BY_VAL, FIND) into tags; any
**             text that names nothing writes nothing at all;
**   write     the platform call chosen by the target (create input, BOM
**             line, project list, participants, object), the value type and
**             the modifiers, and the report of a failed write.
** A check (QOR_UPL_property_holds_cell) runs the prepare and resolve
** stages and compares the value with the stored one instead of writing it;
** the text of an object not made yet (QOR_UPL_creation_text_of_cell) runs
** them and hands the value back for the object's creation call.
** The record lives for the call; everything it allocates is freed at the
** end. The value under work points into the cell, the value file's text, a
** converted date or a joined list, never at a block of its own.
*/
#include "qor_upl_set_details_props.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "qor_lib_pom_functions.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_internal.h"
#include "velmora/aom.h"
#include "velmora/date.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/vxtype.h"

/* The new-item switch that the items code sets. It is referred to weakly:
** until that code is linked in, no item counts as new on its line. */
extern int giNewItem __attribute__((weak));

/* The one reference kind a column resolves, in order of precedence. */
typedef enum ref_kind_e {
  REF_NONE,
  REF_USER,
  REF_GROUP,
  REF_GROUP_MEMBER,
  REF_RESOURCE_POOL
} ref_kind_t;

/* The working values of one setter call. */
typedef struct prop_call_s {
  tag_t tObject;
  tag_t tCreateInput;
  tag_t tParent;
  const char *pszProp;
  const char *pszCode;
  int iColumn;
  QOR_UPL_field_props_t *pfp; /* may be null */

  char *pszValue;              /* the value under work (not owned) */
  char *pszValueType;          /* the property's value type, when asked */
  char **ppaszFileValuesArray; /* the list: file lines or split value */
  int iFileValuesCount;
  char *pszFileValue; /* a value file's whole text */
  tag_t *ptTagValues; /* resolved tags */
  int iTagValueCount;
  tag_t tValueTag;  /* the one tag of a single-value column */
  char *pszNewDate; /* a converted date */
  char *pszJoined;  /* the list joined with "," */

  int iBlankValue;
  int iArray;
  int iTag;
  int iParentCopy;
  int iPom;
  int iParticipant;
  int iLang;
  int iErrorCount;
  int iSpecial;
  int iProjectList;
  int iByVal;
  int iDate;
  int iFind;
  int iKeyCompared; /* a check that compares a KEY column too */
  ref_kind_t eRefKind;

  QOR_POM_object_data_t podObject;
  QOR_POM_attr_data_t padAttrData;
  int iPomClassOwned; /* podObject's class name is a platform copy */
} prop_call_t;

/* The result of a stage: go on, or end the call with a result. */
typedef enum stage_e { STAGE_GO_ON, STAGE_WRITE, STAGE_DONE } stage_t;

static char s_szEmpty[1] = "";

static bool is_one_of(const char *pszText, const char *const *ppszWords) {
  for (; pszText != nullptr && *ppszWords != nullptr; ppszWords++)
    if (std::strcmp(pszText, *ppszWords) == 0) return true;
  return false;
}

static bool is_bom_line_code(const char *pszCode) {
  static const char *const kCodes[] = {"BL", "BLCTXT", nullptr};
  return is_one_of(pszCode, kCodes);
}

static void free_list(prop_call_t *pc) {
  qor_free_string_array(pc->iFileValuesCount, pc->ppaszFileValuesArray);
  pc->ppaszFileValuesArray = nullptr;
  pc->iFileValuesCount = 0;
}

/* Frees everything the call allocated. */
static void free_call(prop_call_t *pc) {
  QOR_FREE(pc->pszFileValue);
  QOR_FREE(pc->pszValueType);
  QOR_FREE(pc->pszNewDate);
  QOR_FREE(pc->pszJoined);
  QOR_FREE(pc->ptTagValues);
  free_list(pc);
  if (pc->iPomClassOwned) QOR_FREE(pc->podObject.pszClassName);
}

/* Appends a tag to the call's tag list. */
static void add_tag_value(prop_call_t *pc, tag_t tTag) {
  pc->ptTagValues = static_cast<tag_t *>(
      qor_realloc(pc->ptTagValues, (int)sizeof(tag_t) * (pc->iTagValueCount + 1)));
  pc->ptTagValues[pc->iTagValueCount++] = tTag;
}

/* ====================================================================== */
/* prepare                                                                */
/* ====================================================================== */

/* The persistent-object records for a POM column of an existing object. */
static void set_up_pom(prop_call_t *pc) {
  if (pc->tCreateInput != NULLTAG) {
    QOR_UPL_store_error("Cannot process a MANDatory field as a POM field!");
    return;
  }
  const char *pszOnClass = pc->pfp->iOnClassField == 1 ? pc->pfp->pszOnClassName : nullptr;
  QOR_POM_init_object_data(&pc->podObject, pszOnClass, pc->tObject);
  pc->iPomClassOwned =
      (pszOnClass == nullptr || *pszOnClass == '\0') && pc->podObject.pszClassName != nullptr;
  QOR_POM_init_attr_data(&pc->padAttrData);
  QOR_POM_get_attr_data(&pc->podObject, &pc->padAttrData, pc->pszProp);
  EMH_clear_errors(); /* a missing attribute shows as a failed write */
}

/* The property's value type, and a list for a property without a fixed
** size. STAGE_DONE with the result when the type cannot be asked. */
static stage_t ask_value_type(prop_call_t *pc, int *piResult) {
  int iTypeCode = 0;
  int iStatus =
      QOR_CALL(AOM_ask_value_type(pc->tObject, pc->pszProp, &iTypeCode, &pc->pszValueType));
  if (iStatus != 0 || pc->pszValueType == nullptr) {
    QOR_UPL_GEN_PROP_format_msg("Could not get type for property '%s'!", pc->pszProp);
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    *piResult = iStatus;
    return STAGE_DONE;
  }
  QOR_TRACE("Value type of [%s] = [%s]\n", pc->pszProp, pc->pszValueType);
  static const char *const kCountedTypes[] = {
      "String", "Date", "Typed_Reference", "Untyped_Reference", "External_Reference", nullptr};
  if (is_one_of(pc->pszValueType, kCountedTypes)) {
    int iAttrLen = 0;
    if (QOR_CALL(AOM_ask_max_num_elements(pc->tObject, pc->pszProp, &iAttrLen)) != 0) {
      EMH_clear_errors();
      QOR_TRACE("Could not get attr ID for [%s]\n", pc->pszProp);
    } else if (iAttrLen < 0) {
      pc->iArray = 1;
    }
  }
  return STAGE_GO_ON;
}

/* The value file named by the cell; STAGE_DONE with -1 when it cannot be
** read (recorded, naming the path that was tried). */
static stage_t read_file_value(prop_call_t *pc, int *piResult) {
  char **ppszEntries = nullptr;
  int iStatus = QOR_UPL_read_value_file(pc->pszValue, &pc->iFileValuesCount,
                                        pc->pfp->iArrayField == 1 ? &ppszEntries : nullptr,
                                        &pc->pszFileValue);
  if (iStatus == QOR_UPL_VALUE_FILE_REFUSED) {
    /* named as the user wrote it: the folder it is taken below is not the point */
    QOR_UPL_GEN_PROP_format_msg(
        "Value file '%s' for property '%s' is refused: it leads outside the value files folder!",
        pc->pszValue, pc->pszProp);
    QOR_UPL_store_error(gszMsg);
    *piResult = -1;
    return STAGE_DONE;
  }
  if (iStatus != 0) {
    const char *pszRoot = gpszValueFilesRootDir;
    if (pszRoot == nullptr || *pszRoot == '\0') {
      QOR_UPL_GEN_PROP_format_msg("Unable to open value file '%s' for property '%s'!", pc->pszValue,
                                  pc->pszProp);
    } else if (pszRoot[std::strlen(pszRoot) - 1] == '\\' ||
               pszRoot[std::strlen(pszRoot) - 1] == '/') {
      QOR_UPL_GEN_PROP_format_msg("Unable to open value file '%s%s' for property '%s'!", pszRoot,
                                  pc->pszValue, pc->pszProp);
    } else {
      QOR_UPL_GEN_PROP_format_msg("Unable to open value file '%s%s%s' for property '%s'!", pszRoot,
                                  "\\", pc->pszValue, pc->pszProp);
    }
    QOR_UPL_store_error(gszMsg);
    *piResult = iStatus;
    return STAGE_DONE;
  }
  pc->ppaszFileValuesArray = ppszEntries;
  pc->pszValue = pc->pszFileValue;
  return STAGE_GO_ON;
}

/* UPPER, else LOWER, on the list when there is one, else on the value. */
static void change_case(prop_call_t *pc) {
  void (*pfnChange)(char *) = pc->pfp->iUpperField == 1 ? QOR_STR_to_upper : QOR_STR_to_lower;
  if (pc->iFileValuesCount != 0) {
    for (int i = 0; i < pc->iFileValuesCount; i++) pfnChange(pc->ppaszFileValuesArray[i]);
  } else {
    pfnChange(pc->pszValue);
  }
}

/* The modifiers of the column, in their order. STAGE_DONE ends the call. */
static stage_t apply_modifiers(prop_call_t *pc, int *piResult) {
  QOR_UPL_field_props_t *pfp = pc->pfp;
  if (pfp->iFileField == 1 && read_file_value(pc, piResult) == STAGE_DONE) return STAGE_DONE;
  if (pfp->iUpperField == 1 || pfp->iLowerField == 1) change_case(pc);
  if (pfp->iTagField == 1) {
    pc->iTag = 1;
    QOR_TRACE("\nT A G\n");
  } else if (pfp->iByValField == 1) {
    pc->iByVal = 1;
  } else if (pfp->iDateField == 1) {
    pc->iDate = 1;
  }
  if (pfp->iUserField == 1) pc->eRefKind = REF_USER;
  else if (pfp->iGroupField == 1) pc->eRefKind = REF_GROUP;
  else if (pfp->iGroupMemberField == 1) pc->eRefKind = REF_GROUP_MEMBER;
  else if (pfp->iResourcePoolField == 1) pc->eRefKind = REF_RESOURCE_POOL;
  if (pfp->iParentField == 1) pc->iParentCopy = 1;
  if (pfp->iPomField == 1) pc->iPom = 1;
  if (pfp->iParticipantField == 1) pc->iParticipant = 1;
  if (pfp->iLangField == 1) pc->iLang = 1;
  if (pfp->iIsMandatory == 1 && pc->tCreateInput == NULLTAG && &giNewItem != nullptr &&
      giNewItem == 1) {
    QOR_TRACE("MAND field of a new item: set through its create input\n");
    *piResult = 0;
    return STAGE_DONE;
  }
  if (pfp->iFindField == 1) pc->iFind = 1;
  return STAGE_GO_ON;
}

/* A list column's entries: the cell (or file text) cut at MULTI VALUE
** SEPARATOR STRING, unless a value file gave the entries already. */
static void split_list(prop_call_t *pc) {
  if (pc->iArray == 0 || pc->iFileValuesCount != 0) return;
  free_list(pc);
  const char *pszSeparator =
      gpszMultiValueSeparatorString != nullptr && *gpszMultiValueSeparatorString != '\0'
          ? gpszMultiValueSeparatorString
          : ",";
  QOR_split_string(pc->pszValue, pszSeparator, &pc->iFileValuesCount, &pc->ppaszFileValuesArray);
  QOR_TRACE("\nA R R A Y: [%d] values\n", pc->iFileValuesCount);
}

/* Dates of a Date property or a DATE column, when a DATE FORMAT is set.
** STAGE_DONE with the converter's status when a date does not convert. */
static stage_t convert_dates(prop_call_t *pc, int *piResult) {
  bool bDate =
      pc->iDate == 1 || (pc->pszValueType != nullptr && std::strcmp(pc->pszValueType, "Date") == 0);
  if (!bDate) return STAGE_GO_ON;
  if (gpszDateInFormat == nullptr) {
    QOR_TRACE("Got a date field, but no date format defined|\n");
    return STAGE_GO_ON;
  }
  if (pc->iFileValuesCount != 0) {
    for (int i = 0; i < pc->iFileValuesCount; i++) {
      char *pszNew = nullptr;
      int iStatus = QOR_UPL_format_date_field(pc->ppaszFileValuesArray[i], &pszNew);
      if (iStatus != 0) {
        QOR_UPL_GEN_PROP_format_msg("Error formatting date for '%s'!", pc->pszProp);
        QOR_UPL_store_error(gszMsg);
        QOR_TRACE("(Bad date in assy)\n");
        *piResult = iStatus;
        return STAGE_DONE;
      }
      if (pszNew != nullptr) {
        MEM_free(pc->ppaszFileValuesArray[i]);
        pc->ppaszFileValuesArray[i] = pszNew;
      }
    }
    return STAGE_GO_ON;
  }
  int iStatus = QOR_UPL_format_date_field(pc->pszValue, &pc->pszNewDate);
  if (iStatus != 0) {
    QOR_UPL_GEN_PROP_format_msg("Error formatting date for '%s'!", pc->pszProp);
    QOR_UPL_store_error(gszMsg);
    QOR_TRACE("(Bad date)\n");
    *piResult = iStatus;
    return STAGE_DONE;
  }
  if (pc->pszNewDate != nullptr) pc->pszValue = pc->pszNewDate;
  return STAGE_GO_ON;
}

/* ====================================================================== */
/* resolve                                                                */
/* ====================================================================== */

/* One tag text: 0 with the tag, or 1 after recording why it names none. */
static int tag_of_text(const prop_call_t *pc, const char *pszText, tag_t *ptTag) {
  *ptTag = NULLTAG;
  int iStatus = POM_string_to_tag(pszText, ptTag);
  if (iStatus != 0) {
    EMH_clear_last_error(iStatus);
    QOR_UPL_GEN_PROP_format_msg("Supplied tag value '%s' for prop '%s' is not a valid tag string!",
                                pszText, pc->pszProp);
    QOR_UPL_store_error(gszMsg);
    return 1;
  }
  logical lValid = FALSE;
  if (*ptTag == NULLTAG || QOR_CALL(POM_is_tag_valid(*ptTag, &lValid)) != 0 || !lValid) {
    EMH_clear_errors();
    *ptTag = NULLTAG;
    QOR_UPL_GEN_PROP_format_msg("Supplied tag value '%s' for prop '%s' is not an existing object!",
                                pszText, pc->pszProp);
    QOR_UPL_store_error(gszMsg);
    return 1;
  }
  return 0;
}

/* Resolves the list's texts, or the one value, with the resolver of the
** kind (0 with a tag, 1 after recording a text that names nothing). */
static void resolve_texts(prop_call_t *pc,
                          int (*pfnResolve)(const prop_call_t *, const char *, tag_t *)) {
  if (pc->iArray == 0) {
    if (pfnResolve(pc, pc->pszValue, &pc->tValueTag) != 0) pc->iErrorCount = 1;
    return;
  }
  if (pc->iFileValuesCount == 0) QOR_TRACE("No values to resolve!\n");
  for (int i = 0; i < pc->iFileValuesCount; i++) {
    tag_t tTag = NULLTAG;
    if (pfnResolve(pc, pc->ppaszFileValuesArray[i], &tTag) != 0) {
      pc->iErrorCount++;
    } else {
      add_tag_value(pc, tTag);
    }
  }
}

/* USER, GROUP, GROUP_MEMBER, RESOURCE_POOL: the finder of the kind. */
static void resolve_named(prop_call_t *pc) {
  typedef int (*finder_t)(const char *, char **, int, tag_t **, int *);
  static const finder_t kFinders[] = {
      nullptr, QOR_UPL_GEN_PROP_find_users, QOR_UPL_GEN_PROP_find_groups,
      QOR_UPL_GEN_PROP_find_group_members, QOR_UPL_GEN_PROP_find_resource_pools};
  char *apszOne[1] = {pc->pszValue};
  char **ppszTexts = pc->iArray == 1 ? pc->ppaszFileValuesArray : apszOne;
  int iTexts = pc->iArray == 1 ? pc->iFileValuesCount : 1;
  int iFailed =
      kFinders[pc->eRefKind](pc->pszProp, ppszTexts, iTexts, &pc->ptTagValues, &pc->iTagValueCount);
  giLastRetCode = iFailed;
  if (pc->iArray == 0 && pc->iTagValueCount > 0) pc->tValueTag = pc->ptTagValues[0];
  if (iFailed != 0) pc->iErrorCount = 1;
}

/* One by-value text: 0 with the tag, or 1 after recording it. */
static int by_value_of_text(const prop_call_t *pc, const char *pszText, tag_t *ptTag) {
  int iStatus = QOR_UPL_find_refd_object_by_val(pc->tObject, pc->pszProp, pszText, ptTag);
  if (iStatus == 0 && *ptTag != NULLTAG) return 0;
  QOR_UPL_GEN_PROP_format_msg("Could not find a ref'd value '%s' for prop '%s'!", pszText,
                              pc->pszProp);
  QOR_UPL_store_error(gszMsg);
  return 1;
}

static void resolve_by_value(prop_call_t *pc) {
  resolve_texts(pc, by_value_of_text);
  pc->iTag = 1;
  QOR_TRACE("Set as Tag Field\n");
}

static void resolve_find(prop_call_t *pc) {
  QOR_UPL_find_objects_for_find_field(pc->pfp, pc->pszValue, &pc->ptTagValues, &pc->iTagValueCount);
  if (pc->iArray == 0 && pc->iTagValueCount > 0) pc->tValueTag = pc->ptTagValues[0];
  pc->iTag = 1;
  QOR_TRACE("Set as Tag Field\n");
}

/* Texts that name objects become tags; one kind per column. STAGE_DONE
** for a PARTICIPANT column that does not say what its texts name. */
static stage_t resolve_references(prop_call_t *pc, int *piResult) {
  if (pc->iTag == 1) {
    resolve_texts(pc, tag_of_text);
  } else if (pc->eRefKind != REF_NONE) {
    resolve_named(pc);
  } else if (pc->iByVal == 1) {
    resolve_by_value(pc);
  } else if (pc->iFind == 1) {
    resolve_find(pc);
  }
  if (pc->iParticipant == 1 && pc->eRefKind == REF_NONE) {
    QOR_UPL_GEN_PROP_format_msg(
        "The .PARTICIPANT field for prop '%s' must include .USER, .GROUP, .GROUP_MEMBER or "
        ".RESOURCE_POOL!",
        pc->pszProp);
    QOR_UPL_store_error(gszMsg);
    QOR_TRACE("(Missing field modifier for PARTICIPANT)\n");
    *piResult = QOR_UPL_PROP_REFUSED;
    return STAGE_DONE;
  }
  return STAGE_GO_ON;
}

/* ====================================================================== */
/* write                                                                  */
/* ====================================================================== */

/* The language of a localized write. The header refuses a .LANG column
** without one; a call that still reaches here without a language ends the
** run. */
static const char *language_of(const prop_call_t *pc) {
  const char *pszLanguage = QOR_UPL_field_language(pc->pfp, pc->iColumn);
  if (pszLanguage != nullptr) return pszLanguage;
  write_msg();
  QOR_UPL_logout_and_exit();
}

static char language_status(void) {
  return gpszDefaultLanguageStatus != nullptr && *gpszDefaultLanguageStatus != '\0'
             ? gpszDefaultLanguageStatus[0]
             : 'A';
}

/* A copy of the parent object's value of the property. */
static void write_parent_copy(prop_call_t *pc) {
  QOR_TRACE("Performing a parent value copy\n");
  if (pc->tParent == NULLTAG) {
    QOR_TRACE("NOT GOT PARENT TAG!\n");
    giLastRetCode = -1;
    QOR_UPL_store_error("Sorry, not got a parent object!");
    return;
  }
  char *pszParentValue = nullptr;
  if (QOR_CALL(AOM_UIF_ask_value(pc->tParent, pc->pszProp, &pszParentValue)) != 0) return;
  const char *apszValues[1] = {qor_text_or_empty(pszParentValue)};
  if (pc->tCreateInput != NULLTAG) {
    QOR_CALL(VXTYPE_set_create_display_value(pc->tCreateInput, pc->pszProp, 1, apszValues));
  } else if (pc->iPom == 1) {
    QOR_CALL(
        QOR_POM_set_attr_value(&pc->podObject, &pc->padAttrData, pszParentValue, gpszDateInFormat));
  } else {
    QOR_CALL(AOM_UIF_set_value(pc->tObject, pc->pszProp, apszValues[0]));
  }
  QOR_FREE(pszParentValue);
}

/* A value file's "NULL", or a list starting with "NULL", blanks too. */
static void late_blanks(prop_call_t *pc) {
  if (pc->iBlankValue != 0) return;
  if (std::strcmp(pc->pszValue, "NULL") == 0) {
    QOR_TRACE("Blank the value 2!\n");
    pc->iBlankValue = 1;
    pc->pszValue = s_szEmpty;
  } else if (pc->iFileValuesCount > 0 && std::strcmp(pc->ppaszFileValuesArray[0], "NULL") == 0) {
    QOR_TRACE("Blank the value 3!\n");
    for (int i = 1; i < pc->iFileValuesCount; i++) MEM_free(pc->ppaszFileValuesArray[i]);
    pc->ppaszFileValuesArray[0][0] = '\0';
    pc->iFileValuesCount = 1;
    pc->iBlankValue = 1;
    pc->pszValue = s_szEmpty;
  }
}

/* Into the create input as display texts: the tags as text ids, or the
** list, or the one value. */
static void write_create_input(prop_call_t *pc) {
  if (pc->iArray == 1 && pc->iTag == 1) {
    char **ppszTagList = nullptr;
    int iTagStrListCount = 0;
    for (int i = 0; i < pc->iTagValueCount; i++) {
      char *pszTagString = nullptr;
      if (QOR_CALL(AOM_tag_to_string(pc->ptTagValues[i], &pszTagString)) == 0) {
        QOR_STR_ITK_array_add_string(&ppszTagList, &iTagStrListCount, pszTagString, nullptr);
      } else {
        EMH_clear_errors();
      }
      QOR_FREE(pszTagString);
    }
    QOR_TRACE("Set tag attr array '%s'\n", pc->pszProp);
    QOR_CALL(VXTYPE_set_create_display_value(pc->tCreateInput, pc->pszProp, iTagStrListCount,
                                             ppszTagList));
    for (int i = 0; i < iTagStrListCount; i++) MEM_free(ppszTagList[i]);
    QOR_FREE(ppszTagList);
  } else if (pc->iArray == 1) {
    QOR_TRACE("Set attr array '%s'\n", pc->pszProp);
    QOR_CALL(VXTYPE_set_create_display_value(pc->tCreateInput, pc->pszProp, pc->iFileValuesCount,
                                             pc->ppaszFileValuesArray));
  } else if (pc->iTag == 1) {
    char *pszTagString = nullptr;
    if (QOR_CALL(AOM_tag_to_string(pc->tValueTag, &pszTagString)) == 0) {
      const char *apszValues[1] = {pszTagString};
      QOR_CALL(VXTYPE_set_create_display_value(pc->tCreateInput, pc->pszProp, 1, apszValues));
    }
    QOR_FREE(pszTagString);
  } else {
    const char *apszValues[1] = {pc->pszValue};
    QOR_CALL(VXTYPE_set_create_display_value(pc->tCreateInput, pc->pszProp, 1, apszValues));
  }
}

/* A string property of the object. STAGE_DONE with 0 for a value that is
** too long (recorded); else the write's status is the last status. */
static stage_t write_string(prop_call_t *pc) {
  if (pc->iArray == 1) {
    QOR_TRACE("There are [%d] array values.\n", pc->iFileValuesCount);
    if (pc->iFileValuesCount == 0) {
      QOR_UPL_GEN_PROP_format_msg("There are no values for property '%s'!", pc->pszProp);
      QOR_UPL_store_error(gszMsg);
      return STAGE_DONE;
    } else if (pc->iPom == 1) {
      QOR_POM_set_attr_strings(&pc->podObject, &pc->padAttrData, pc->iFileValuesCount,
                               pc->ppaszFileValuesArray);
    } else if (pc->iLang == 1) {
      const char *pszLang = language_of(pc);
      char *pszLangStatuses = static_cast<char *>(qor_alloc(pc->iFileValuesCount + 1));
      std::memset(pszLangStatuses, language_status(), (size_t)pc->iFileValuesCount);
      pszLangStatuses[pc->iFileValuesCount] = '\0';
      QOR_CALL(AOM_UIF_set_localized_value_strings(pc->tObject, pc->pszProp, pszLang,
                                                   pc->iFileValuesCount, pc->ppaszFileValuesArray,
                                                   pszLangStatuses, FALSE));
      QOR_FREE(pszLangStatuses);
    } else {
      QOR_CALL(AOM_set_value_strings(pc->tObject, pc->pszProp, pc->iFileValuesCount,
                                     pc->ppaszFileValuesArray));
    }
    return STAGE_GO_ON;
  }
  int *piPropLen = &gaiPropLengths[pc->iColumn];
  if (giCheckPropLengths == 1) {
    int iValueLen = 0;
    if (QOR_UPL_check_prop_length(pc->tObject, pc->pszProp, pc->pszValue, piPropLen, &iValueLen) ==
            0 &&
        *piPropLen > 0) {
      QOR_UPL_GEN_PROP_format_msg(
          "The value '%50.50s...' is too long, with %d chars, for property '%s'!", pc->pszValue,
          iValueLen, pc->pszProp);
      QOR_UPL_store_error(gszMsg);
      QOR_UPL_GEN_PROP_format_msg("The maximum allowed length is '%d'!", *piPropLen);
      QOR_UPL_store_error(gszMsg);
      QOR_TRACE("(Attr value too long!)\n");
      giLastRetCode = QOR_UPL_PROP_REFUSED;
      return STAGE_DONE;
    }
    EMH_clear_errors(); /* a failed ask of the maximum only skips the check */
  }
  if (pc->iPom == 1) {
    QOR_CALL(POM_set_attr_string(1, &pc->tObject, pc->padAttrData.tAttrID, pc->pszValue));
  } else if (pc->iLang == 1) {
    const char *pszLang = language_of(pc);
    QOR_CALL(AOM_UIF_set_localized_value_string(pc->tObject, pc->pszProp, pszLang, pc->pszValue,
                                                language_status(), FALSE));
  } else if (*piPropLen > 0) {
    QOR_CALL(AOM_set_value_string(pc->tObject, pc->pszProp, pc->pszValue));
  } else {
    QOR_TRACE("Try UIF function for zero length attr...\n");
    QOR_CALL(AOM_UIF_set_value(pc->tObject, pc->pszProp, pc->pszValue));
  }
  return STAGE_GO_ON;
}

/* A reference property written as tags. */
static void write_tags(prop_call_t *pc) {
  if (pc->iArray == 1) {
    QOR_TRACE("Got [%d] tags to set in array\n", pc->iTagValueCount);
    if (pc->iTagValueCount == 0) return;
    if (pc->iPom == 1) {
      QOR_CALL(POM_set_attr_tags(1, &pc->tObject, pc->padAttrData.tAttrID, 0, pc->iTagValueCount,
                                 pc->ptTagValues));
    } else {
      QOR_CALL(AOM_set_value_tags(pc->tObject, pc->pszProp, pc->iTagValueCount, pc->ptTagValues));
    }
    return;
  }
  if (pc->tValueTag == NULLTAG) return;
  if (pc->iPom == 1) {
    QOR_CALL(POM_set_attr_tag(1, &pc->tObject, pc->padAttrData.tAttrID, pc->tValueTag));
  } else {
    QOR_CALL(AOM_set_value_tag(pc->tObject, pc->pszProp, pc->tValueTag));
  }
}

static bool is_reference_type(const char *pszValueType) {
  static const char *const kReferenceTypes[] = {"Typed_Reference", "Untyped_Reference",
                                                "External_Reference", nullptr};
  return is_one_of(pszValueType, kReferenceTypes);
}

/* Writes the prepared value and gives the setter's result. */
static int write_value(prop_call_t *pc) {
  giLastRetCode = 0;
  if (pc->iParentCopy == 1) {
    write_parent_copy(pc);
  } else {
    late_blanks(pc);
    if (pc->iBlankValue == 1 && pc->tCreateInput != NULLTAG) {
      /* A blank is no value of a new object: it is left out. */
      QOR_TRACE("Blank value left out of the create input\n");
      return 0;
    }
    if (is_bom_line_code(pc->pszCode)) {
      giLastRetCode =
          pc->iTag == 1
              ? QOR_UPL_bom_set_occ_gen_prop(pc->pszProp, nullptr, pc->tValueTag, pc->tParent)
              : QOR_UPL_bom_set_occ_gen_prop(pc->pszProp, pc->pszValue, NULLTAG, pc->tParent);
    } else if (pc->iProjectList == 1) {
      /* The project code reports its own failures; the column never fails. */
      QOR_UPL_project_assign_obj_by_id(pc->iBlankValue == 1 ? "NULL" : pc->pszValue, pc->tObject);
      giLastRetCode = 0;
      return 0;
    } else if (pc->iParticipant == 1) {
      giLastRetCode = QOR_UPL_GEN_PROP_create_participants(pc->tObject, pc->pszProp,
                                                           pc->ptTagValues, pc->iTagValueCount);
    } else {
      bool bString = pc->pszValueType != nullptr && std::strcmp(pc->pszValueType, "String") == 0;
      if (!bString && pc->iFileValuesCount > 0) {
        QOR_STR_ITK_join_array(pc->iFileValuesCount, pc->ppaszFileValuesArray, ",", &pc->pszJoined);
        pc->pszValue = pc->pszJoined;
      }
      if (pc->iBlankValue == 1) {
        if (pc->iPom == 1) {
          QOR_CALL(QOR_POM_set_attr_value(&pc->podObject, &pc->padAttrData, s_szEmpty,
                                          gpszDateInFormat));
        } else {
          QOR_CALL(AOM_UIF_set_value(pc->tObject, pc->pszProp, ""));
        }
      } else if (pc->tCreateInput != NULLTAG) {
        write_create_input(pc);
      } else if (bString) {
        if (write_string(pc) == STAGE_DONE) return QOR_UPL_PROP_REFUSED;
      } else if (is_reference_type(pc->pszValueType) && pc->iTag == 1) {
        write_tags(pc);
      } else if (pc->iPom == 1) {
        QOR_CALL(QOR_POM_set_attr_value(&pc->podObject, &pc->padAttrData, pc->pszValue,
                                        gpszDateInFormat));
      } else {
        QOR_CALL(AOM_UIF_set_value(pc->tObject, pc->pszProp, pc->pszValue));
      }
    }
  }
  int iStatus = giLastRetCode;
  if (iStatus != 0) {
    QOR_UPL_GEN_PROP_format_msg("Error setting property '%s' = '%s'!", pc->pszProp, pc->pszValue);
    if (pc->iParticipant == 1) {
      QOR_UPL_store_error(gszMsg);
    } else {
      QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    }
  }
  return iStatus;
}

/* ====================================================================== */
/* compare                                                                */
/* ====================================================================== */

/* Whether the reference property holds the resolved tags, in their order;
** no tag resolved writes nothing and asks for nothing. */
static bool holds_tags(const prop_call_t *pc) {
  if (pc->iArray == 0) {
    if (pc->tValueTag == NULLTAG) return true;
    tag_t tStored = NULLTAG;
    int iStatus = QOR_CALL(AOM_ask_value_tag(pc->tObject, pc->pszProp, &tStored));
    if (iStatus != 0) EMH_clear_last_error(iStatus);
    return iStatus == 0 && tStored == pc->tValueTag;
  }
  if (pc->iTagValueCount == 0) return true;
  int iCount = 0;
  tag_t *ptStored = nullptr;
  int iStatus = QOR_CALL(AOM_ask_value_tags(pc->tObject, pc->pszProp, &iCount, &ptStored));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  bool bHolds = iStatus == 0 && iCount == pc->iTagValueCount;
  for (int i = 0; bHolds && i < iCount; i++) bHolds = ptStored[i] == pc->ptTagValues[i];
  MEM_free(ptStored);
  return bHolds;
}

/* Whether the string property holds the texts, in their order: in the
** column's language for a localized one (one text for a single value). */
static bool holds_texts(const prop_call_t *pc, int iTexts, char *const *ppszTexts) {
  int iCount = 0;
  char **ppszStored = nullptr;
  char *pszStatuses = nullptr;
  int iStatus = pc->iLang == 1
                    ? QOR_CALL(AOM_UIF_ask_localized_value_strings(
                          pc->tObject, pc->pszProp, language_of(pc), &iCount, &ppszStored,
                          &pszStatuses))
                    : QOR_CALL(AOM_ask_value_strings(pc->tObject, pc->pszProp, &iCount,
                                                     &ppszStored));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  bool bHolds = iStatus == 0 && iCount == iTexts;
  for (int i = 0; bHolds && i < iCount; i++)
    bHolds = std::strcmp(qor_text_or_empty(ppszStored[i]), ppszTexts[i]) == 0;
  qor_free_string_array(iCount, ppszStored);
  MEM_free(pszStatuses);
  return bHolds;
}

/* Whether the date property holds the date of the prepared text, read as
** the platform reads the texts it is given (VX DATE FORMAT). */
static bool holds_date(const prop_call_t *pc) {
  int iMonth = 0, iDay = 0, iYear = 0, iHour = 0, iMinute = 0, iSecond = 0;
  int iRead = QOR_CALL(DATE_string_to_date(pc->pszValue, gpszVxDateFormat, &iMonth, &iDay, &iYear,
                                           &iHour, &iMinute, &iSecond));
  if (iRead != 0) {
    EMH_clear_last_error(iRead);
    return false;
  }
  date_t dStored = {};
  int iStatus = QOR_CALL(AOM_ask_value_date(pc->tObject, pc->pszProp, &dStored));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && dStored.year == iYear && dStored.month == iMonth &&
         dStored.day == iDay && dStored.hour == iHour && dStored.minute == iMinute &&
         dStored.second == iSecond;
}

/* Whether the number or logical property holds the prepared text's value:
** "1.50" asks for what "1.5" does. Null: not a kind compared by value. */
static const char *const kValueTypes[] = {"Double", "Integer", "Logical", nullptr};

static bool holds_number(const prop_call_t *pc) {
  const char *pszText = pc->pszValue;
  char *pszEnd = nullptr;
  int iStatus = 0;
  bool bHolds = false;
  if (std::strcmp(pc->pszValueType, "Double") == 0) {
    double dStored = 0.0, dCell = std::strtod(pszText, &pszEnd);
    iStatus = QOR_CALL(AOM_ask_value_double(pc->tObject, pc->pszProp, &dStored));
    bHolds = *pszEnd == '\0' && dStored == dCell;
  } else if (std::strcmp(pc->pszValueType, "Integer") == 0) {
    int iStored = 0;
    long lCell = std::strtol(pszText, &pszEnd, 10);
    iStatus = QOR_CALL(AOM_ask_value_int(pc->tObject, pc->pszProp, &iStored));
    bHolds = *pszEnd == '\0' && lCell == iStored;
  } else {
    logical lStored = FALSE;
    iStatus = QOR_CALL(AOM_ask_value_logical(pc->tObject, pc->pszProp, &lStored));
    bool bTrue = strcasecmp(pszText, "true") == 0 || std::strcmp(pszText, "1") == 0;
    bool bFalse = strcasecmp(pszText, "false") == 0 || std::strcmp(pszText, "0") == 0;
    bHolds = (bTrue && lStored) || (bFalse && !lStored);
  }
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && *pszText != '\0' && bHolds;
}

/* Whether the object holds what the write stage would write, by the same
** choice of target and value type. Participants and BOM lines are not
** read back: what they would take is never held. */
static bool holds_prepared(prop_call_t *pc) {
  if (pc->iParentCopy == 1) {
    if (pc->tParent == NULLTAG) return false;
    char *pszParentValue = nullptr;
    int iStatus = QOR_CALL(AOM_UIF_ask_value(pc->tParent, pc->pszProp, &pszParentValue));
    if (iStatus != 0) EMH_clear_last_error(iStatus);
    bool bHolds = iStatus == 0 && QOR_UPL_holds_text_as(AOM_UIF_ask_value, pc->tObject,
                                                        pc->pszProp,
                                                        qor_text_or_empty(pszParentValue));
    MEM_free(pszParentValue);
    return bHolds;
  }
  late_blanks(pc);
  if (is_bom_line_code(pc->pszCode) || pc->iParticipant == 1) return false;
  if (pc->iBlankValue == 1 || pc->iProjectList == 1)
    return QOR_UPL_holds_text_as(AOM_UIF_ask_value, pc->tObject, pc->pszProp, pc->pszValue);
  const char *pszType = qor_text_or_empty(pc->pszValueType);
  bool bString = std::strcmp(pszType, "String") == 0;
  if (bString && pc->iArray == 1)
    return holds_texts(pc, pc->iFileValuesCount, pc->ppaszFileValuesArray);
  if (bString && pc->iLang == 1) return holds_texts(pc, 1, &pc->pszValue);
  if (is_reference_type(pszType) && pc->iTag == 1) return holds_tags(pc);
  if (!bString && pc->iFileValuesCount > 0) {
    QOR_STR_ITK_join_array(pc->iFileValuesCount, pc->ppaszFileValuesArray, ",", &pc->pszJoined);
    pc->pszValue = pc->pszJoined;
  }
  if (std::strcmp(pszType, "Date") == 0 && pc->iArray == 0) return holds_date(pc);
  if (is_one_of(pszType, kValueTypes) && pc->iArray == 0) return holds_number(pc);
  return QOR_UPL_holds_text_as(AOM_UIF_ask_value, pc->tObject, pc->pszProp, pc->pszValue);
}

/* ====================================================================== */
/* the setter                                                             */
/* ====================================================================== */

/* Everything before the write. STAGE_WRITE goes to the write stage;
** STAGE_DONE ends the call with *piResult. */
static stage_t prepare_value(prop_call_t *pc, int *piResult) {
  QOR_UPL_field_props_t *pfp = pc->pfp;
  *piResult = 0;
  if (pfp != nullptr && pfp->iKeyField == 1 && !pc->iKeyCompared) {
    if (pc->tCreateInput == NULLTAG) {
      QOR_TRACE("( don't update a KEY field! )\n");
      return STAGE_DONE;
    }
    if (std::strcmp(pc->pszProp, "object_type") == 0) {
      QOR_TRACE("( don't update object_type field! )\n");
      return STAGE_DONE;
    }
  }
  if (*pc->pszValue == '\0') {
    QOR_TRACE("( empty value )\n");
    return STAGE_DONE;
  }
  if (is_bom_line_code(pc->pszCode)) {
    QOR_TRACE("Got special object type code [%s]\n", pc->pszCode);
    pc->iSpecial = 1;
  }
  if (std::strcmp(pc->pszValue, "$PARENT") == 0) {
    pc->iParentCopy = 1;
    pc->iSpecial = 1;
  }
  if (pfp != nullptr && pfp->iParticipantField == 1) pc->iSpecial = 1;
  if (pfp != nullptr && pfp->iArrayField == 1) pc->iArray = 1;
  if (pfp != nullptr && pfp->iPomField == 1) set_up_pom(pc);

  static const char *const kProjectLists[] = {"project_ids", "project_list", "projects_list",
                                              nullptr};
  if (is_one_of(pc->pszProp, kProjectLists)) {
    if (pfp != nullptr && pfp->iFindField == 1) {
      QOR_TRACE("But it's also a FIND field so don't treat as special!\n");
    } else {
      pc->iProjectList = 1;
    }
  }
  if (pc->iSpecial == 0 && pc->iProjectList == 0) {
    if (pc->tCreateInput != NULLTAG) {
      QOR_TRACE("Cannot check value type for a Create Input object!\n");
    } else if (pc->pszValueType == nullptr && ask_value_type(pc, piResult) == STAGE_DONE) {
      return STAGE_DONE;
    }
  }
  if (std::strcmp(pc->pszValue, "NULL") == 0) {
    QOR_TRACE("Blank the value!\n");
    pc->pszValue = s_szEmpty;
    pc->iBlankValue = 1;
    return STAGE_WRITE;
  }
  if (pfp == nullptr) {
    QOR_TRACE("No field props defined!\n");
  } else if (apply_modifiers(pc, piResult) == STAGE_DONE) {
    return STAGE_DONE;
  }
  split_list(pc);
  if (resolve_references(pc, piResult) == STAGE_DONE) return STAGE_DONE;
  if (convert_dates(pc, piResult) == STAGE_DONE) return STAGE_DONE;
  if (pc->iErrorCount != 0) {
    QOR_TRACE("(Had an error)\n");
    *piResult = QOR_UPL_PROP_REFUSED;
    return STAGE_DONE;
  }
  return STAGE_WRITE;
}

/* The working values of a call for the column's cell. */
static void start_call(prop_call_t *pc, tag_t tObject, tag_t tCreateInput, tag_t tParent,
                       const char *pszProp, const char *pszObjTypeCode, int iColumn) {
  std::memset(pc, 0, sizeof *pc);
  pc->tObject = tObject;
  pc->tCreateInput = tCreateInput;
  pc->tParent = tParent;
  pc->pszProp = pszProp;
  pc->pszCode = qor_text_or_empty(pszObjTypeCode);
  pc->iColumn = iColumn;
  pc->pfp = gfdFieldData[iColumn].pfpFieldProps != nullptr ? gfdFieldData[iColumn].pfpFieldProps
                                                           : gapfpFieldProps[iColumn];
  pc->pszValue = gaszFields[iColumn];
  QOR_TRACE("Prop: [%s][%s][%d] = [%s]\n", qor_text_or_null(pszObjTypeCode), pszProp, iColumn,
            pc->pszValue);
}

int QOR_UPL_set_object_property_inc_create_input(tag_t tObject, tag_t tCreateInput, tag_t tParent,
                                                 const char *pszProp, const char *pszObjTypeCode,
                                                 int iColumn) {
  QOR_TRACE_ENTER("QOR_UPL_set_object_property_inc_create_input");
  if (pszProp == nullptr || iColumn < 1 || iColumn >= QOR_UPL_MAX_FIELDS) {
    QOR_TRACE_LEAVE("QOR_UPL_set_object_property_inc_create_input( no column )");
    return 0;
  }
  prop_call_t pc;
  start_call(&pc, tObject, tCreateInput, tParent, pszProp, pszObjTypeCode, iColumn);

  int iResult = 0;
  if (prepare_value(&pc, &iResult) == STAGE_WRITE) iResult = write_value(&pc);
  free_call(&pc);
  QOR_TRACE("Result = [%d]\n", iResult);
  QOR_TRACE_LEAVE();
  return iResult;
}

int QOR_UPL_set_object_property(tag_t tObject, tag_t tParent, const char *pszProp,
                                const char *pszObjTypeCode, int iColumn) {
  QOR_TRACE_ENTER("QOR_UPL_set_object_property");
  QOR_TRACE(
      "QOR_UPL_set_object_property(...) to QOR_UPL_set_object_property_inc_create_input...\n");
  return QOR_UPL_set_object_property_inc_create_input(tObject, NULLTAG, tParent, pszProp,
                                                      pszObjTypeCode, iColumn);
}

int QOR_UPL_creation_text_of_cell(int iColumn, const char *pszCell, const char *pszProp,
                                  std::string *psText) {
  psText->assign(qor_text_or_empty(pszCell));
  if (iColumn < 1 || iColumn >= QOR_UPL_MAX_FIELDS) return 0;
  QOR_TRACE_ENTER("QOR_UPL_creation_text_of_cell");
  prop_call_t pc;
  start_call(&pc, NULLTAG, NULLTAG, NULLTAG, pszProp, "", iColumn);
  /* the case modifiers change the text in place: a copy of the cell */
  std::string sWork = *psText;
  pc.pszValue = sWork.data();
  pc.pszValueType = qor_strdup("String"); /* no object yet to ask it of */
  pc.iKeyCompared = 1;                    /* a key goes into a new object */
  int iResult = 0;
  if (prepare_value(&pc, &iResult) == STAGE_WRITE) {
    late_blanks(&pc);
    if (pc.iArray == 1 || pc.iParentCopy == 1 || pc.iParticipant == 1) {
      QOR_UPL_GEN_PROP_format_msg("Error setting property '%s' = '%s'!", pszProp, pc.pszValue);
      QOR_UPL_store_error(gszMsg);
      iResult = QOR_UPL_PROP_REFUSED;
    } else {
      psText->assign(pc.iBlankValue == 1 ? "" : pc.pszValue);
    }
  }
  free_call(&pc);
  QOR_TRACE("Result = [%d] [%s]\n", iResult, psText->c_str());
  QOR_TRACE_LEAVE();
  return iResult;
}

/* The check of both entries; bKeyCompared: a KEY column is compared too. */
static bool holds_cell(tag_t tObject, tag_t tParent, const char *pszProp,
                       const char *pszObjTypeCode, int iColumn, bool bKeyCompared) {
  QOR_TRACE_ENTER("QOR_UPL_property_holds_cell");
  if (pszProp == nullptr || iColumn < 1 || iColumn >= QOR_UPL_MAX_FIELDS) {
    QOR_TRACE_LEAVE("QOR_UPL_property_holds_cell( no column )");
    return true;
  }
  prop_call_t pc;
  start_call(&pc, tObject, NULLTAG, tParent, pszProp, pszObjTypeCode, iColumn);
  pc.iKeyCompared = bKeyCompared ? 1 : 0;
  int iResult = 0;
  stage_t eStage = prepare_value(&pc, &iResult);
  /* nothing to write holds; a value that cannot be made is not held */
  bool bHolds = eStage == STAGE_WRITE ? holds_prepared(&pc) : iResult == 0;
  free_call(&pc);
  QOR_TRACE("Holds = [%d]\n", bHolds ? 1 : 0);
  QOR_TRACE_LEAVE();
  return bHolds;
}

bool QOR_UPL_property_holds_cell(tag_t tObject, tag_t tParent, const char *pszProp,
                                 const char *pszObjTypeCode, int iColumn) {
  return holds_cell(tObject, tParent, pszProp, pszObjTypeCode, iColumn, false);
}

bool QOR_UPL_key_property_holds_cell(tag_t tObject, const char *pszProp,
                                     const char *pszObjTypeCode, int iColumn) {
  return holds_cell(tObject, NULLTAG, pszProp, pszObjTypeCode, iColumn, true);
}
