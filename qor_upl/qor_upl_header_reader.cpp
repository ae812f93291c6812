/*
** The header line: the reader that fills the field model of
** qor_upl_header.h from the "!" line.
**
** It stands with the main loop above the modes: it offers unknown columns
** to the modules, checks the BOM modes' match columns and hands the .KEY
** columns to the item engine. Nothing below includes it.
**
** process_header walks the columns in header order. An ignored column
** ("Ignore" anywhere in its text) only gets its field record. A dotted
** column has its modifiers parsed first and is then treated by its name
** alone. A "New" column stands for the field it names. A known name sets
** its members of the position records; a colon column becomes a
** master-form attribute, an occurrence note or a general colon column
** (unless a module claims it); any other name is offered to the modules,
** and one that nobody claims is a header error. Header errors are counted
** and reported once at the end; the caller decides whether they stop the
** run.
*/
#include "qor_upl_header_reader.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bom/upload_boms_engine.h"
#include "files/upload_files_engine.h"
#include "forms/upload_forms_engine.h"
#include "items/upload_items_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_batch.h"
#include "qor_upl_bypass.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_fields.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"
#include "qor_upl_prefs.h"
#include "qor_upl_result_files.h"
#include "velmora/mem.h"

/* The known names of the header's columns so far, as written ("New" kept),
** with their positions: a known name may stand in one column only. */
static std::vector<std::pair<std::string, int>> svKnownColumns;

/* How a known name sets its member. */
enum known_kind_e {
  KNOWN_SET,      /* the member takes the position (the last column wins) */
  KNOWN_IF_UNSET, /* only while the member is still 0 (Name, Desc) */
  KNOWN_UOM,      /* as SET; asks for bypass only while UPDATE ITEMS is on */
  KNOWN_EFF,      /* as SET; switches ALLOW REPEAT ITEM AND REV LINES on */
  KNOWN_EFF_ID    /* as KNOWN_EFF; also reports CFMOccEffMode */
};

/* One known column name and a member it sets; a name may have several
** rows (Name sets the item's and the revision's name). */
typedef struct known_field_s {
  const char *pszName;
  int *piMember;
  int iKind;
  const char *pszBypassReason; /* null: no bypass needed */
} known_field_t;

#define F(name) \
  { #name, &fld_pos.name, KNOWN_SET, nullptr }
#define EFF(name) \
  { #name, &fld_pos.name, KNOWN_EFF, nullptr }

static const known_field_t saKnownFields[] = {
    {"ItemID", &item_pos.ID, KNOWN_SET, nullptr},
    {"ParentID", &item_pos.ID, KNOWN_SET, nullptr},
    {"ItemName", &item_pos.Name, KNOWN_SET, nullptr},
    {"Name", &item_pos.Name, KNOWN_IF_UNSET, nullptr},
    {"ItemDesc", &item_pos.Desc, KNOWN_SET, nullptr},
    {"Desc", &item_pos.Desc, KNOWN_IF_UNSET, nullptr},
    {"Uom", &item_pos.Uom, KNOWN_UOM, "Update Uom."},
    {"Owner", &item_pos.Owner, KNOWN_SET, "Set Owner."},
    {"Group", &item_pos.Group, KNOWN_SET, "Set Group."},
    {"CreateDate", &item_pos.CrtDate, KNOWN_SET, "Set Create Date."},
    {"ModifyDate", &item_pos.ModDate, KNOWN_SET, "Set Mod Date."},
    {"LastModBy", &item_pos.LastModBy, KNOWN_SET, "Set Last Mod By."},
    {"ItemType", &item_pos.Type, KNOWN_SET, nullptr},
    {"NewItemID", &item_pos.NewID, KNOWN_SET, nullptr},
    {"OwningSite", &item_pos.Site, KNOWN_SET, "Set Owning Site."},
    {"OldItemID", &item_pos.OldID, KNOWN_SET, nullptr},
    {"RevID", &rev_pos.ID, KNOWN_SET, nullptr},
    {"ParentRev", &rev_pos.ID, KNOWN_SET, nullptr},
    {"RevName", &rev_pos.Name, KNOWN_SET, nullptr},
    {"Name", &rev_pos.Name, KNOWN_IF_UNSET, nullptr},
    {"RevDesc", &rev_pos.Desc, KNOWN_SET, nullptr},
    {"Desc", &rev_pos.Desc, KNOWN_IF_UNSET, nullptr},
    {"NewRevID", &rev_pos.NewID, KNOWN_SET, nullptr},
    {"RevSeqID", &rev_pos.RevSeqID, KNOWN_SET, nullptr},
    {"FolderPath", &folder_pos.FolderPath, KNOWN_SET, nullptr},
    {"FolderDesc", &folder_pos.FolderDesc, KNOWN_SET, nullptr},
    {"FolderType", &folder_pos.FolderType, KNOWN_SET, nullptr},
    F(Folder),
    F(Level),
    F(ChildID),
    F(ChildRev),
    F(Qty),
    F(SeqNo),
    F(OccQty),
    F(Alternates),
    F(AlternateRevIDs),
    F(VariantOption),
    F(OptionDesc),
    F(OptionValues),
    F(Predecessor),
    F(Status),
    F(ReleaseDate),
    EFF(EffStartDate),
    EFF(EffEndDate),
    EFF(UnitStart),
    EFF(UnitEnd),
    {"EffID", &fld_pos.EffID, KNOWN_EFF_ID, nullptr},
    F(SubstChildID),
    F(SubstChildRev),
    F(OccType),
    F(AbsOccID),
    F(ContextItemID),
    F(ContextItemRevID),
    F(ContextAbsOccID),
    F(ContextParentAbsOccID),
    F(ECID),
    F(ECRev),
    F(ECName),
    F(ECDesc),
    F(ECType),
    EFF(EffEndItem),
    F(CheckOutID),
    F(CheckOutReason),
    F(LVarOptName),
    F(LVarOptDesc),
    F(LVarOptVal),
    F(LVarOptDefVal),
    F(LVarOptSetIfVal),
    F(LVarOptSetIfCond),
    F(LVarOptErrorIfMsg),
    F(LVarOptErrorIfCond),
    F(LVarOptCondition),
    F(LVarOptAction),
    F(LVarOptValAction),
    F(LVarRuleName),
    F(LVarRuleDesc),
    F(LVarRuleOptSet),
    F(MVarOptName),
    F(MVarOptDesc),
    F(MVarOptVis),
    F(MVarOptValType),
    F(MVarOptVal),
    F(MVarOptDefVal),
    {"MVarOptCondition", &fld_pos.MVarOptCond, KNOWN_SET, nullptr},
    F(MVarOptAction),
    F(PredSeqNo),
    F(TargetParentID),
    F(TargetParentRev),
    F(TargetChildID),
    F(PublishLinkType),
    F(PublishLinkName),
    F(AutoItemIDMapping),
};

#undef F
#undef EFF

/* The "New" names that are fields of their own, not the new value of
** another field. */
static const char *const saOwnNewNames[] = {"NewItemID", "NewRevID",  "NewDsetName",
                                            "NewCCName", "NewSCName", "NewRelation"};

/* Appends text to a fixed buffer as far as it fits. */
static void append_bounded(char *pszBuffer, size_t iSize, const char *pszText) {
  size_t iUsed = strnlen(pszBuffer, iSize - 1);
  std::snprintf(pszBuffer + iUsed, iSize - iUsed, "%s", pszText);
}

/* Writes gszMsg and, with validation on, copies it into the field report. */
static void write_header_msg(void) {
  write_msg();
  if (giDataValidation > 0 && gfpValidation != nullptr) std::fputs(gszMsg, gfpValidation);
}

/* Empties the model for a new header, the modes' columns with it: no
** column of an earlier run's header is left standing. */
static void reset_model(void) {
  std::memset(&item_pos, 0, sizeof item_pos);
  std::memset(&rev_pos, 0, sizeof rev_pos);
  std::memset(&fld_pos, 0, sizeof fld_pos);
  std::memset(&folder_pos, 0, sizeof folder_pos);
  std::memset(&file_pos, 0, sizeof file_pos);
  std::memset(&form_pos, 0, sizeof form_pos);
  std::memset(&mfg_pos, 0, sizeof mfg_pos);
  if (gplColonFieldsList.list != nullptr) QOR_LST_ptr_free(&gplColonFieldsList);
  giKeyFieldsUsed = 0;
  giItemMasterAttCount = giRevMasterAttCount = 0;
  qor_free_string_array(giBomUpdateFieldCount, gaszBomUpdateFieldNames);
  gaszBomUpdateFieldNames = nullptr;
  giBomUpdateFieldCount = 0;
  qor_free_string_array(giPredUpdateFieldCount, gaszPredUpdateFieldNames);
  gaszPredUpdateFieldNames = nullptr;
  giPredUpdateFieldCount = 0;
  giBomUpdateDeleteFieldID = -1;
  std::memset(gaiItemKeyFields, 0, sizeof gaiItemKeyFields);
  gszValidationHeader[0] = '\0';
  svKnownColumns.clear();
  giOccNotesAttCount = 0;
  iFieldCount = 0;
}

/* Sets the members of a known name; false when the name is not known. */
static bool set_known_field(const char *pszName, int iPosition) {
  bool bKnown = false;
  for (const known_field_t &field : saKnownFields) {
    if (std::strcmp(pszName, field.pszName) != 0) continue;
    bKnown = true;
    if (field.iKind == KNOWN_IF_UNSET) {
      if (*field.piMember == 0) *field.piMember = iPosition;
    } else {
      *field.piMember = iPosition;
    }
    if (field.iKind == KNOWN_EFF || field.iKind == KNOWN_EFF_ID) giAllowRepeatedItemAndRevLines = 1;
    if (field.pszBypassReason != nullptr && (field.iKind != KNOWN_UOM || giUpdateItems != 0)) {
      QOR_UPL_request_bypass(field.pszBypassReason);
    }
    QOR_TRACE("Field [%s] at position [%d]\n", pszName, iPosition);
  }
  return bKnown;
}

/* The EffID column: the platform's occurrence effectivity mode, for the
** BOM code and for the user. */
static void report_occ_eff_mode(void) {
  QOR_FREE(gpszOccEffMode);
  get_pref("CFMOccEffMode", &gpszOccEffMode);
  std::snprintf(gszMsg, sizeof gszMsg,
                "[INFO] Found EffID field.  For info, the preference CMFOccEffMode is set to "
                "'%s'.\n",
                gpszOccEffMode != nullptr ? gpszOccEffMode : "");
  write_msg();
  if (gpszOccEffMode != nullptr && std::strcmp(gpszOccEffMode, "legacy") == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s",
                  "       This allows for legacy style effectivities only.\n\n");
  } else {
    std::snprintf(gszMsg, sizeof gszMsg, "%s",
                  "       This allows for legacy and unified style effectivities.\n\n");
  }
  write_msg();
}

/* An IM, IMD, RM or RMD column: one record of the item's or revision's
** master-form table. 1 (a header error) when the attribute name does not
** fit its record. */
static int add_master_attr(const char *pszCode, const char *pszProp, int iPosition) {
  if (std::strlen(pszProp) >= QOR_UPL_ATTR_NAME_SIZE) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: Master form attribute name in header field at position %d is "
                  "longer than %d characters **\n\n",
                  iPosition, QOR_UPL_ATTR_NAME_SIZE - 1);
    write_header_msg();
    return 1;
  }
  bool bItem = pszCode[0] == 'I';
  QOR_UPL_master_attr_field_t *pTable = bItem ? gaItemMasterAtt : gaRevMasterAtt;
  int *piCount = bItem ? &giItemMasterAttCount : &giRevMasterAttCount;
  QOR_UPL_master_attr_field_t *pAttr = &pTable[*piCount];
  std::snprintf(pAttr->name, sizeof pAttr->name, "%s", pszProp);
  pAttr->pos = iPosition;
  pAttr->is_date = std::strcmp(pszCode, "IMD") == 0 || std::strcmp(pszCode, "RMD") == 0 ? 1 : 0;
  (*piCount)++;
  QOR_TRACE("%s master attribute [%s] at position [%d], date [%d]\n", bItem ? "Item" : "Rev",
            pAttr->name, iPosition, pAttr->is_date);
  return 0;
}

/* An ON column names an occurrence note type: the column joins the
** occurrence-note table when the BOM code finds the type (which reports an
** unknown one itself). A full table, or a type name longer than a record
** holds, is a header error as well. 1 for a header error. */
static int add_occ_note(const char *pszProp, int iPosition) {
  if (giOccNotesAttCount >= QOR_UPL_MAX_OCC_NOTES ||
      std::strlen(pszProp) >= QOR_UPL_ATTR_NAME_SIZE) {
    if (giOccNotesAttCount >= QOR_UPL_MAX_OCC_NOTES) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\n** ERROR: Occurrence note column at position %d: no more than %d occurrence "
                    "note columns are allowed **\n\n",
                    iPosition, QOR_UPL_MAX_OCC_NOTES);
    } else {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\n** ERROR: Occurrence note type name in header field at position %d is "
                    "longer than %d characters **\n\n",
                    iPosition, QOR_UPL_ATTR_NAME_SIZE - 1);
    }
    write_header_msg();
    return 1;
  }
  QOR_UPL_occ_note_field_t *pNote = &gaOccNotesAtt[giOccNotesAttCount];
  std::snprintf(pNote->name, sizeof pNote->name, "%s", pszProp);
  pNote->pos = iPosition;
  pNote->attr_tag = NULLTAG;
  if (find_occurrence_note(pNote->name, &pNote->attr_tag) != 0) return 1;
  giOccNotesAttCount++;
  QOR_TRACE("Occurrence note [%s] at position [%d]\n", pNote->name, iPosition);
  return 0;
}

/* Adds the column to one update-identification list when the option names
** it: every piece of the option's "," list that equals the name exactly
** (pieces are not trimmed). 1 (a header error) when the list is full. */
static int add_update_id_field(const char *pszOption, const char *pszOptionName,
                               const char *pszName, int iPosition, int *paiPositions, int iMax,
                               char ***pppszNames, int *piCount) {
  if (pszOption == nullptr || *pszOption == '\0' || std::strstr(pszOption, pszName) == nullptr) {
    return 0;
  }
  int iErrors = 0;
  int iPieces = 0;
  char **ppszPieces = nullptr;
  QOR_split_string(pszOption, ",", &iPieces, &ppszPieces);
  for (int i = 0; i < iPieces; i++) {
    if (std::strcmp(ppszPieces[i], pszName) != 0) continue;
    if (*piCount >= iMax) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\n** ERROR: More than %d header fields for %s - field '%s' at position %d "
                    "**\n\n",
                    iMax, pszOptionName, pszName, iPosition);
      write_header_msg();
      iErrors = 1;
      break;
    }
    paiPositions[*piCount] = iPosition;
    QOR_STR_ITK_array_add_string(pppszNames, piCount, pszName, nullptr);
    QOR_TRACE("%s: field [%s] at position [%d]\n", pszOptionName, pszName, iPosition);
  }
  qor_free_string_array(iPieces, ppszPieces);
  return iErrors;
}

/* True when the column is the BOM UPDATE DELETE FIELD, which then takes
** its position. An unset option matches no column. */
static bool check_delete_field(const char *pszName, int iPosition) {
  if (gpszBomUpdateDeleteField == nullptr || *gpszBomUpdateDeleteField == '\0') return false;
  if (std::strcmp(pszName, gpszBomUpdateDeleteField) != 0) return false;
  giBomUpdateDeleteFieldID = iPosition;
  QOR_TRACE("BOM UPDATE DELETE FIELD [%s] at position [%d]\n", pszName, iPosition);
  return true;
}

/* The position of an earlier column with the same known name (as written,
** without modifiers), or 0; such a name is noted with its position. Names
** that only fill a member still unset (Name, Desc), and columns with
** modifiers (key and find columns), may stand more than once. */
static int earlier_known_column(const char *pszWritten, bool bModifiers, int iPosition) {
  if (bModifiers) return 0;
  const char *pszName = pszWritten;
  if (std::strncmp(pszName, "New", 3) == 0) pszName += 3;
  bool bKnown = false;
  for (const known_field_t &field : saKnownFields)
    if (std::strcmp(pszName, field.pszName) == 0) bKnown = field.iKind != KNOWN_IF_UNSET;
  if (!bKnown) return 0;
  for (const auto &column : svKnownColumns)
    if (column.first == pszWritten) return column.second;
  svKnownColumns.emplace_back(pszWritten, iPosition);
  return 0;
}

/* Whether the name (a "New" before it left out) is one of the known
** names, whose repeats earlier_known_column judges. */
static bool is_known_name(const char *pszName) {
  if (std::strncmp(pszName, "New", 3) == 0) pszName += 3;
  for (const known_field_t &field : saKnownFields)
    if (std::strcmp(pszName, field.pszName) == 0) return true;
  return false;
}

/* The position of an earlier column of this header written exactly as
** this one, or 0: an object property ("Class:attribute", modifiers
** included) or a column a mode takes, named twice, would leave only the
** later value used whatever the row says. Known names are judged by
** earlier_known_column, key and find columns (modifiers without a class)
** may stand more than once, and occurrence note columns ("ON:type") are
** counted against their own limit. */
static int earlier_same_column(const char *pszText, int iPosition) {
  bool bProperty = std::strchr(pszText, ':') != nullptr;
  if (pszText[0] == '\0') return 0;
  if (bProperty ? std::strncmp(pszText, "ON:", 3) == 0
                : std::strchr(pszText, '.') != nullptr || is_known_name(pszText))
    return 0;
  for (int i = 1; i < iPosition; i++)
    if (std::strcmp(gaszFieldNames[i], pszText) == 0) return i;
  return 0;
}

/* The header error of a column that repeats the earlier one; gives 1. */
static int refuse_repeated_column(const char *pszName, int iPosition, int iEarlier) {
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: Identifier '%s' in header at position %d is already at position %d "
                "- a field may stand in one column only **\n\n",
                pszName, iPosition, iEarlier);
  write_header_msg();
  return 1;
}

/* One column of the header at its position: its field record, then the
** ignore and length checks, the modifiers, a "New" name, the known name,
** colon or module column it is, and the update-identification lists that
** name it. Gives its header errors. */
static int process_column(char *pszText, int iPosition) {
  QOR_UPL_field_data_t *pfdField = &gfdFieldData[iPosition];
  const char *pszColon = std::strchr(pszText, ':');
  std::memset(pfdField, 0, sizeof *pfdField);
  pfdField->iPosition = iPosition;
  std::snprintf(pfdField->szFieldName, sizeof pfdField->szFieldName, "%s", pszText);
  std::snprintf(pfdField->szPropName, sizeof pfdField->szPropName, "%s",
                pszColon != nullptr ? pszColon + 1 : pszText);
  std::snprintf(gaszFieldNames[iPosition], sizeof gaszFieldNames[iPosition], "%s", pszText);
  gapfpFieldProps[iPosition] = nullptr;
  gaiPropLengths[iPosition] = 0;

  if (std::strstr(pszText, "Ignore") != nullptr) {
    QOR_TRACE("Ignoring field [%s] at position [%d]\n", pszText, iPosition);
    pfdField->iIgnored = 1;
    return 0;
  }
  if (std::strlen(pszText) >= QOR_UPL_FIELD_NAME_SIZE) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: Header field at position %d is longer than %d characters - "
                  "ignored **\n\n",
                  iPosition, QOR_UPL_FIELD_NAME_SIZE - 1);
    write_header_msg();
    pfdField->iIgnored = 1;
    return 1;
  }

  if (int iEarlier = earlier_same_column(pszText, iPosition); iEarlier != 0)
    return refuse_repeated_column(pszText, iPosition, iEarlier);

  /* The name: the text before its first dot, once the modifiers are read. */
  char szName[QOR_UPL_FIELD_NAME_SIZE];
  std::snprintf(szName, sizeof szName, "%s", pszText);
  char *pszDot = std::strchr(szName, '.');
  if (pszDot != nullptr) {
    if (QOR_UPL_process_dot_field_header(pszText, iPosition) != 0) return 1;
    *pszDot = '\0';
  }
  const char *pszName = szName;
  bool bNewValue = false;
  if (std::strncmp(pszName, "New", 3) == 0) {
    bool bOwnName = false;
    for (const char *pszOwn : saOwnNewNames)
      bOwnName = bOwnName || std::strcmp(pszName, pszOwn) == 0;
    if (!bOwnName) {
      pszName += 3;
      bNewValue = true;
      QOR_TRACE("New value column for field [%s]\n", pszName);
    }
  }

  int iErrors = 0;
  char szMatchName[QOR_UPL_FIELD_NAME_SIZE];
  std::snprintf(szMatchName, sizeof szMatchName, "%s", pszName);
  if (int iEarlier = earlier_known_column(szName, pszDot != nullptr, iPosition); iEarlier != 0)
    return refuse_repeated_column(szName, iPosition, iEarlier);
  if (set_known_field(pszName, iPosition)) {
    if (std::strcmp(pszName, "EffID") == 0) report_occ_eff_mode();
  } else if ((pszColon = std::strchr(pszName, ':')) != nullptr) {
    std::string sCode(pszName, (size_t)(pszColon - pszName));
    const char *pszProp = pszColon + 1;
    if (sCode == "IM" || sCode == "IMD" || sCode == "RM" || sCode == "RMD") {
      iErrors += add_master_attr(sCode.c_str(), pszProp, iPosition);
      std::snprintf(szMatchName, sizeof szMatchName, "%s", pszProp);
    } else if (sCode == "ON") {
      iErrors += add_occ_note(pszProp, iPosition);
      std::snprintf(szMatchName, sizeof szMatchName, "%s", pszProp);
    } else {
      int iClaimed = 0;
      QOR_UPL_modules_process_fld(pszName, iPosition, &iClaimed);
      if (iClaimed == 0) iErrors += QOR_UPL_process_colon_field_header(pszName, iPosition);
    }
  } else {
    int iClaimed = 0;
    QOR_UPL_modules_process_fld(pszName, iPosition, &iClaimed);
    if (check_delete_field(pszName, iPosition)) iClaimed = 1;
    if (iClaimed == 0) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\n** ERROR: Unknown identifier '%s' in header at position %d - ignored **\n\n",
                    pszName, iPosition);
      write_header_msg();
      iErrors++;
    }
  }

  check_delete_field(szMatchName, iPosition);
  if (!bNewValue) {
    iErrors += add_update_id_field(gpszBomUpdateIdFields, "BOM UPDATE ID FIELDS", szMatchName,
                                   iPosition, gaiBomUpdateFieldIDs, QOR_UPL_MAX_BOM_UPDATE_FIELDS,
                                   &gaszBomUpdateFieldNames, &giBomUpdateFieldCount);
    iErrors += add_update_id_field(gpszPredUpdateIdFields, "PRED UPDATE ID FIELDS", szMatchName,
                                   iPosition, gaiPredUpdateFieldIDs, QOR_UPL_MAX_PRED_UPDATE_FIELDS,
                                   &gaszPredUpdateFieldNames, &giPredUpdateFieldCount);
  }
  return iErrors;
}

/* Points each general colon column at its record, now that the list no
** longer grows. */
static void link_colon_fields(void) {
  QOR_UPL_colon_field_t *pcfFields = static_cast<QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    int p = pcfFields[i].pos;
    if (p < 1 || p >= QOR_UPL_MAX_FIELDS) continue;
    gfdFieldData[p].patColonField = &pcfFields[i];
    std::snprintf(gfdFieldData[p].szPropName, sizeof gfdFieldData[p].szPropName, "%s",
                  pcfFields[i].prop_name);
  }
}

/* The first header line builds the model; a later one only draws a
** warning, counted in the run's warnings and shown like every other
** message of the run. */
int process_header(void) {
  QOR_TRACE_ENTER("process_header");
  if (giHeaderParsed != 0) {
    giWarningCount++;
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** WARNING: Additional header identifier found on line %d - ignored **\n\n",
                  giLineCount);
    write_msg();
    QOR_TRACE_LEAVE("process_header(Additional header)");
    return 0;
  }
  giHeaderParsed = 1;
  reset_model();

  if (giRepFile == 1 && gfpRepeat != nullptr) std::fprintf(gfpRepeat, "%s\n", gszLine);

  if (gszLine[1] == '\0') {
    std::snprintf(gszMsg, sizeof gszMsg, "%s",
                  "\n** ERROR: The header line has no field separator after the '!' **\n\n");
    write_msg();
    QOR_TRACE_LEAVE("process_header(No separator)");
    return 1;
  }
  gszFieldSeparator[0] = gszLine[1];
  gszFieldSeparator[1] = '\0';
  std::fprintf(QOR_UPL_console(), "Field seperator set to '%s'\n\n", gszFieldSeparator);

  int iColumns = 0;
  char **ppszColumns = nullptr;
  QOR_split_string(gszLine + 2, gszFieldSeparator, &iColumns, &ppszColumns);
  int iErrors = 0;
  if (iColumns > QOR_UPL_MAX_FIELDS - 1) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: The header has %d fields; at most %d are allowed **\n\n", iColumns,
                  QOR_UPL_MAX_FIELDS - 1);
    write_header_msg();
    iErrors++;
  }
  int iLast = iColumns < QOR_UPL_MAX_FIELDS - 1 ? iColumns : QOR_UPL_MAX_FIELDS - 1;
  for (int p = 1; p <= iLast; p++) {
    char *pszText = QOR_STR_trim(ppszColumns[p - 1]);
    if (giDataValidation > 0) {
      if (p > 1) append_bounded(gszValidationHeader, sizeof gszValidationHeader, gszFieldSeparator);
      append_bounded(gszValidationHeader, sizeof gszValidationHeader, pszText);
    }
    iErrors += process_column(pszText, p);
  }
  qor_free_string_array(iColumns, ppszColumns);
  iFieldCount = iLast;
  link_colon_fields();
  /* the BOM modes match occurrences by names the header and options give */
  if (giBomLikeMode == 1) iErrors += qor_upl_bom_check_match_names();
  if (giBomLikeMode == 1) iErrors += qor_upl_bom_check_attach_columns();

  if (iErrors > 0) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: There were %d error(s) processing the header! **\n\n", iErrors);
    write_msg();
  }
  QOR_UPL_ITEMS_take_key_fields(gaiItemKeyFields);
  QOR_TRACE("Header fields = [%d], errors = [%d]\n", iFieldCount, iErrors);
  QOR_TRACE_LEAVE();
  return iErrors;
}
