/*
** Relations module: settings, relation columns, relation types of names and
** the kinds of a line's parent and child.
*/
#include "upload_relations.h"

#include <cstdio>
#include <cstring>

#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_files.h"
#include "upload_forms.h"
#include "velmora/grm.h"
#include "velmora/wsom.h"

QOR_UPL_rel_pos_t rel_pos;

char *gpszRelName = nullptr;
char *gpszNewRelName = nullptr;
int giNewRelation = 0;
char *gpszRelParentType = nullptr;
char *gpszRelChildType = nullptr;
int giCutRelations = 0;
int giPasteRelations = 1;
char *gpszRelParentWsomType = nullptr;
char *gpszRelChildWsomType = nullptr;
char *gpszParentRelationName = nullptr;
char *gpszChildRelationName = nullptr;
char *gpszRelMultiParentOption = nullptr;
int giRelMultiParentOption = 1;
char *gpszRelMultiChildOption = nullptr;
int giRelMultiChildOption = 1;
int giRelOrvenOverride = 0;
tag_t gtRelType = NULLTAG, gtNewRelType = NULLTAG, gtParentRelType = NULLTAG,
      gtChildRelType = NULLTAG;

/* The relation that a line uses when nothing names one. */
static const char kszDefaultRelation[] = "ZANO_specification";

/* The start texts, each in an array of its own. */
static char sszParentWsomType[] = "";
static char sszChildWsomType[] = "";
static char sszParentRelation[] = "ZANO_specification";
static char sszChildRelation[] = "ZANO_specification";
static char sszMultiParent[] = "FIRST";
static char sszMultiChild[] = "FIRST";

/* The last name get_rel_type was asked for and its type. */
static char sszLastRelName[QOR_UPL_REL_NAME_MAX + 1] = "";
static tag_t stLastRelType = NULLTAG;

static const QOR_UPL_module_option_t saRelOptions[] = {
    {"RELATION NAME", QOR_MODULE_TEXT, &gpszRelName, nullptr},
    {"NEW RELATION NAME", QOR_MODULE_TEXT, &gpszNewRelName, &giNewRelation},
    {"RELATION PARENT TYPE", QOR_MODULE_TEXT, &gpszRelParentType, nullptr},
    {"RELATION CHILD TYPE", QOR_MODULE_TEXT, &gpszRelChildType, nullptr},
    {"CUT RELATIONS", QOR_MODULE_ON_OFF, nullptr, &giCutRelations},
    {"PASTE RELATIONS", QOR_MODULE_ON_OFF, nullptr, &giPasteRelations},
    {"RELATION PARENT RELATION", QOR_MODULE_TEXT, &gpszParentRelationName, nullptr},
    {"RELATION CHILD RELATION", QOR_MODULE_TEXT, &gpszChildRelationName, nullptr},
    {"RELATION MULTI PARENT OPTION", QOR_MODULE_TEXT, &gpszRelMultiParentOption, nullptr},
    {"RELATION MULTI CHILD OPTION", QOR_MODULE_TEXT, &gpszRelMultiChildOption, nullptr},
    {"RELATION PARENT WSOM TYPE", QOR_MODULE_TEXT, &gpszRelParentWsomType, nullptr},
    {"RELATION CHILD WSOM TYPE", QOR_MODULE_TEXT, &gpszRelChildWsomType, nullptr},
    {"RELATION ORVEN OVERRIDE", QOR_MODULE_ON, nullptr, &giRelOrvenOverride},
};

static const QOR_UPL_module_argument_t saRelArguments[] = {
    {"-rel=", &gpszRelName, "Relation"},
    {"-pt=", &gpszRelParentType, "Parent Type"},
    {"-ct=", &gpszRelChildType, "Child Type"},
};

static const QOR_UPL_module_field_t saRelFields[] = {
    {"RelationName", &rel_pos.RelationName},   {"NewRelation", &rel_pos.NewRelation},
    {"ChildType", &rel_pos.ChildType},         {"RelChildType", &rel_pos.ChildType},
    {"ChildName", &rel_pos.ChildName},         {"RelChildName", &rel_pos.ChildName},
    {"ParentType", &rel_pos.ParentType},       {"ParentName", &rel_pos.ParentName},
    {"ChildRelation", &rel_pos.ChildRelation}, {"ParentRelation", &rel_pos.ParentRelation},
    {"ChildOwner", &rel_pos.ChildOwner},       {"ChildGroup", &rel_pos.ChildGroup},
    {"ChildPUID", &rel_pos.ChildPUID},         {"ChildClass", &rel_pos.ChildClass},
    {"ParentOwner", &rel_pos.ParentOwner},     {"ParentGroup", &rel_pos.ParentGroup},
    {"ParentPUID", &rel_pos.ParentPUID},       {"ParentClass", &rel_pos.ParentClass},
};

#define ROW_TEXT(label, text) \
  { QOR_SETTING_TEXT, label, &text, nullptr, nullptr }
#define ROW_FLAG(label, flag) \
  { QOR_SETTING_FLAG, label, nullptr, &flag, nullptr }
#define ROW_LABEL(label) \
  { QOR_SETTING_LABEL, label, nullptr, nullptr, nullptr }
#define ROW_NOTE(note) \
  { QOR_SETTING_NOTE, note, nullptr, nullptr, nullptr }

static const QOR_UPL_settings_row_t saRelSettings[] = {
    ROW_TEXT("RELATION NAME", gpszRelName),
    ROW_TEXT("NEW RELATION NAME", gpszNewRelName),
    ROW_TEXT("RELATION PARENT TYPE", gpszRelParentType),
    ROW_TEXT("RELATION CHILD TYPE", gpszRelChildType),
    ROW_FLAG("CUT RELATIONS", giCutRelations),
    ROW_FLAG("PASTE RELATIONS", giPasteRelations),
    ROW_LABEL("New in 8.0.0..."),
    ROW_TEXT("RELATION PARENT WSOM TYPE", gpszRelParentWsomType),
    ROW_TEXT("RELATION CHILD WSOM TYPE", gpszRelChildWsomType),
    ROW_TEXT("RELATION PARENT RELATION", gpszParentRelationName),
    ROW_TEXT("RELATION CHILD RELATION", gpszChildRelationName),
    ROW_TEXT("RELATION MULTI PARENT OPTION", gpszRelMultiParentOption),
    ROW_NOTE("NONE | FIRST (default) | ALL"),
    ROW_TEXT("RELATION MULTI CHILD OPTION", gpszRelMultiChildOption),
    ROW_NOTE("NONE | FIRST (default) | ALL"),
    ROW_LABEL("New in 10.11.0..."),
    ROW_FLAG("RELATION ORVEN OVERRIDE", giRelOrvenOverride),
};

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

/* Every run starts from these values; the cut and paste switches get
** theirs from the modules' shared start values, after every init. */
int init_relations(void) {
  QOR_TRACE_ENTER("init_relations");
  std::memset(&rel_pos, 0, sizeof rel_pos);
  gpszRelName = gpszNewRelName = nullptr;
  giNewRelation = 0;
  gpszRelParentType = gpszRelChildType = nullptr;
  gpszRelParentWsomType = sszParentWsomType;
  gpszRelChildWsomType = sszChildWsomType;
  gpszParentRelationName = sszParentRelation;
  gpszChildRelationName = sszChildRelation;
  gpszRelMultiParentOption = sszMultiParent;
  gpszRelMultiChildOption = sszMultiChild;
  giRelMultiParentOption = 1;
  giRelMultiChildOption = 1;
  giRelOrvenOverride = 0;
  gtRelType = gtNewRelType = gtParentRelType = gtChildRelType = NULLTAG;
  sszLastRelName[0] = '\0';
  stLastRelType = NULLTAG;
  QOR_TRACE_LEAVE();
  return 0;
}

/* Read at the header, after the option lines, so they override them. */
int check_args_rel(void) {
  QOR_TRACE_ENTER("check_args_rel");
  QOR_UPL_take_module_arguments(saRelArguments, COUNT_OF(saRelArguments));
  QOR_TRACE_LEAVE();
  return 0;
}

int rel_read_preferences(void) { return 0; }

int print_summary_rel(void) { return 0; }

int record_settings_rel(void) {
  QOR_TRACE_ENTER("record_settings_rel");
  QOR_UPL_write_settings_block("  << RELATIONS Settings >>\n\n", saRelSettings,
                               COUNT_OF(saRelSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

/* The names are only kept here; they are resolved at the header. */
int read_cfg_rel(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_rel");
  int iTaken = QOR_UPL_apply_module_option(saRelOptions, COUNT_OF(saRelOptions), pszName, pszValue,
                                           pszTag) != nullptr;
  QOR_TRACE_LEAVE();
  return iTaken;
}

void process_fld_rel(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_rel");
  QOR_UPL_take_module_field(saRelFields, COUNT_OF(saRelFields), pszFieldName, iPosition, piClaimed);
  if (std::strcmp(pszFieldName, "NewRelation") == 0) giNewRelation = 1;
  QOR_TRACE_LEAVE();
}

void usage_rel(void) {
  std::printf("\n");
  std::printf("       RELATIONS\n");
  std::printf("       =========\n");
  std::printf("\n");
  std::printf("       Used to attach (child) objects to (parent) objects by a relation.\n");
  std::printf("\n");
  std::printf(" (rel)   -rel=RelName       ,  where RelName = Name of Relation to populate\n");
  std::printf("            CFG OPTION         %s\n", "RELATION NAME");
  std::printf(
      " (rel)   -newrel=NewRelName ,  where NewRelName = Name of New Relation to populate\n");
  std::printf("            CFG OPTION         %s\n", "RELATION NAME");
  std::printf("\n");
}

/* The name a call without one uses: the line's RelationName cell, else
** RELATION NAME, else the default relation. */
static const char *implied_relation_name(void) {
  if (rel_pos.RelationName != 0 && gaszFields[rel_pos.RelationName][0] != '\0') {
    return gaszFields[rel_pos.RelationName];
  }
  if (!qor_is_empty(gpszRelName)) return gpszRelName;
  return kszDefaultRelation;
}

/* A lookup whose call failed is not remembered: the next call asks again
** rather than report a name as missing that was never truly looked up. */
int get_rel_type(const char *pszRelName, tag_t *ptRelType) {
  QOR_TRACE_ENTER("get_rel_type");
  const char *pszName = qor_is_empty(pszRelName) ? implied_relation_name() : pszRelName;
  if (std::strlen(pszName) > QOR_UPL_REL_NAME_MAX) {
    *ptRelType = NULLTAG;
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Relation Type name '%.128s...' is longer than %d characters. ", pszName,
                  QOR_UPL_REL_NAME_MAX);
    QOR_UPL_store_error(gszErrorText);
    QOR_TRACE_LEAVE("get_rel_type( Name too long )");
    return -1;
  }

  int iStatus = 0;
  if (std::strcmp(pszName, sszLastRelName) == 0) {
    QOR_TRACE("Same relation [%s]\n", pszName);
    *ptRelType = stLastRelType;
  } else {
    std::snprintf(sszLastRelName, sizeof sszLastRelName, "%s", pszName);
    *ptRelType = NULLTAG;
    iStatus = QOR_REL_find_relation_type(pszName, ptRelType);
    stLastRelType = *ptRelType;
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "GRM_find_relation_type failed!", __FILE__, __LINE__);
      if (*ptRelType == NULLTAG) sszLastRelName[0] = '\0';
    }
  }

  if (*ptRelType == NULLTAG) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "Relation Type '%s' does not exist. ",
                  pszName);
    QOR_UPL_store_error(gszErrorText);
    QOR_TRACE_LEAVE("get_rel_type( Not found )");
    return -1;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The words of the multi options, compared with case. */
typedef struct multi_option_word_s {
  const char *pszWord;
  int iNumber;
} multi_option_word_t;

static const multi_option_word_t saMultiOptionWords[] = {{"NONE", 0}, {"FIRST", 1}, {"ALL", 2}};

void QOR_UPL_multi_option_number(const char *pszText, int *piNumber) {
  for (const multi_option_word_t &word : saMultiOptionWords) {
    if (pszText != nullptr && std::strcmp(pszText, word.pszWord) == 0) *piNumber = word.iNumber;
  }
}

/* The kind of the line's child: the first rule that holds. */
static QOR_UPL_REL_object_type_t child_kind(void) {
  if (rel_pos.ChildDatasetName != 0) return QOR_UPL_REL_DATASET;
  if (rel_pos.ChildFormName != 0) return QOR_UPL_REL_FORM;
  if (rel_pos.ChildName != 0) return QOR_UPL_REL_OTHER;
  if (fld_pos.ChildID != 0) {
    bool bRev = fld_pos.ChildRev != 0 ||
                (gpszRelChildType != nullptr && std::strcmp(gpszRelChildType, "REV") == 0);
    return bRev ? QOR_UPL_REL_REV : QOR_UPL_REL_ITEM;
  }
  return QOR_UPL_REL_NONE;
}

/* The kind of the line's parent: RELATION PARENT TYPE when given (only
** ITEM and REV, exactly, give one), else the header's ItemID and RevID. */
static QOR_UPL_REL_object_type_t parent_kind(void) {
  if (qor_is_empty(gpszRelParentType)) {
    if (item_pos.ID == 0) return QOR_UPL_REL_OTHER;
    return rev_pos.ID != 0 ? QOR_UPL_REL_REV : QOR_UPL_REL_ITEM;
  }
  if (std::strcmp(gpszRelParentType, "ITEM") == 0) return QOR_UPL_REL_ITEM;
  if (std::strcmp(gpszRelParentType, "REV") == 0) return QOR_UPL_REL_REV;
  return QOR_UPL_REL_NONE;
}

void QOR_UPL_REL_set_attachment_types(void) {
  QOR_TRACE_ENTER("QOR_UPL_REL_set_attachment_types");
  rel_pos.ChildDatasetName = file_pos.DsetName;
  rel_pos.ChildFormName = form_pos.FormName;
  rel_pos.otChildType = child_kind();
  rel_pos.otParentType = parent_kind();
  QOR_TRACE("Child kind = [%d], parent kind = [%d]\n", rel_pos.otChildType, rel_pos.otParentType);
  QOR_TRACE_LEAVE();
}

/* ---- finding and attaching one related object ---- */

int qor_upl_find_relation(tag_t tParent, const char *pszRelType, tag_t tRelType,
                          const char *pszObjectType, const char *pszObjectName,
                          const char *pszItemID, const char *pszRevID, tag_t *ptObject) {
  QOR_TRACE_ENTER("qor_upl_find_relation");
  *ptObject = NULLTAG;
  if (tRelType == NULLTAG && qor_is_empty(pszRelType)) get_rel_type("", &tRelType);
  int iCount = 0;
  tag_t *ptFound = nullptr;
  int iStatus = QOR_REL_find_relations(tParent, pszRelType, tRelType, pszObjectType, pszObjectName,
                                       pszItemID, pszRevID, &iCount, &ptFound);
  if (iStatus == 0 && iCount > 0) *ptObject = ptFound[0];
  if (iStatus == 0 && iCount > 1) {
    char szNote[64];
    std::snprintf(szNote, sizeof szNote, "[%d] DUPLICATES FOUND", iCount - 1);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
  }
  QOR_FREE(ptFound);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The relation a cell names, else the default name's (RELATION NAME, NEW
** RELATION NAME), shown in the notes. -1 when the cell names no type. */
static int attach_relation_type(int iColumn, const char *pszDefault, tag_t *ptRelType) {
  *ptRelType = NULLTAG;
  const char *pszName =
      iColumn != 0 && gaszFields[iColumn][0] != '\0' ? gaszFields[iColumn] : nullptr;
  if (pszName == nullptr) {
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszDefault != nullptr ? pszDefault : "",
                         QOR_UPL_STORE_LIST);
    if (qor_is_empty(pszDefault)) return 0;
    return get_rel_type(pszDefault, ptRelType) == 0 && *ptRelType != NULLTAG ? 0 : -1;
  }
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszName, QOR_UPL_STORE_LIST);
  return get_rel_type(pszName, ptRelType) == 0 && *ptRelType != NULLTAG ? 0 : -1;
}

/* Refuses an attach whose relation name is no relation type. */
static int attach_type_not_found(const char *pszWord) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_LIST);
  giRelTypesNotFound++;
  return -1;
}

/* Deletes the relation: 0 when deleted or there was none, -1 failed. */
static int cut_relation(tag_t tParent, tag_t tChild, tag_t tRelType, char *pszText) {
  int iStatus = QOR_REL_delete_relation(tParent, tChild, tRelType);
  if (iStatus == -1) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "RELATION DOES NOT EXIST", QOR_UPL_STORE_LIST);
    return 0;
  }
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_REL_delete_relation Failed!", __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "RELATION CUT Failed", QOR_UPL_STORE_LIST);
    std::snprintf(pszText, 26, "%s", "RELATION CUT FAILED!");
    giRelationsCutFailed++;
    return -1;
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "RELATION CUT", QOR_UPL_STORE_LIST);
  std::snprintf(pszText, 26, "%s", "RELATION CUT");
  giRelationsCut++;
  return 0;
}

/* Creates the relation unless one of the type exists. */
int QOR_UPL_REL_paste_grm_object(tag_t tParent, tag_t tChild, tag_t tRelType, char *pszText) {
  tag_t tRelation = NULLTAG;
  QOR_CALL(GRM_find_relation(tParent, tChild, tRelType, &tRelation));
  if (tRelation != NULLTAG) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "RELATION EXISTS", QOR_UPL_STORE_LIST);
    giRelationsExisting++;
    return 0;
  }
  int iStatus = QOR_REL_create_relation(tParent, tChild, tRelType, &tRelation);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_REL_create_relation Failed!", __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ATTACH Failed", QOR_UPL_STORE_LIST);
    std::snprintf(pszText, 26, "%s", "RELATION CREATION FAILED!");
    giRelationsPastedFailed++;
    return -1;
  }
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "RELATION PASTED", QOR_UPL_STORE_LIST);
  std::snprintf(pszText, 26, "%s", "RELATION PASTED");
  giRelationsPasted++;
  return 0;
}

/* The child's type and name in the row (the name only where none stands). */
static void attach_child_row(tag_t tChild, int iNameKind) {
  char szType[WSO_name_size_c + 1] = "", szName[WSO_name_size_c + 1] = "";
  if (QOR_CALL(WSOM_ask_object_type(tChild, szType)) != 0) szType[0] = '\0';
  if (QOR_CALL(WSOM_ask_name(tChild, szName)) != 0) szName[0] = '\0';
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, szType, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, szName, iNameKind);
}

int rel_attach_objects(tag_t tParent, tag_t tChild, char *pszText) {
  QOR_TRACE_ENTER("rel_attach_objects");
  int iCut = giCutRelations, iPaste = giPasteRelations;
  attach_child_row(tChild, QOR_UPL_STORE_IF_EMPTY);
  tag_t tRelType = NULLTAG, tNewRelType = NULLTAG;
  const char *pszRelName = qor_is_empty(gpszRelName) ? kszDefaultRelation : gpszRelName;
  if (attach_relation_type(rel_pos.RelationName, pszRelName, &tRelType) != 0) {
    int iResult = attach_type_not_found("RELATION TYPE NOT FOUND");
    QOR_TRACE_LEAVE("rel_attach_objects( No relation type )");
    return iResult;
  }
  const char *pszNewCell = rel_pos.NewRelation != 0 ? gaszFields[rel_pos.NewRelation] : "";
  if (pszNewCell[0] != '\0' || !qor_is_empty(gpszNewRelName)) {
    if (attach_relation_type(rel_pos.NewRelation, gpszNewRelName, &tNewRelType) != 0) {
      int iResult = attach_type_not_found("NEW RELATION NOT FOUND");
      QOR_TRACE_LEAVE("rel_attach_objects( No new relation type )");
      return iResult;
    }
  }
  bool bMove = giNewRelation == 1 &&
               std::strcmp(qor_text_or_empty(gpszNewRelName), qor_text_or_empty(gpszRelName)) != 0;
  tag_t tPasteType = tRelType;
  bool bGoOn = true;
  if (iCut || bMove) {
    bGoOn = cut_relation(tParent, tChild, tRelType, pszText) == 0;
    if (bGoOn && iPaste) {
      QOR_UPL_write_line();
      attach_child_row(tChild, QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_column(QOR_UPL_COL_NOTES,
                           pszNewCell[0] != '\0' ? pszNewCell : qor_text_or_empty(gpszNewRelName),
                           QOR_UPL_STORE_LIST);
      tPasteType = tNewRelType;
    }
  }
  if (bGoOn && iPaste)
    bGoOn = QOR_UPL_REL_paste_grm_object(tParent, tChild, tPasteType, pszText) == 0;
  if (bGoOn && rel_pos.otParentType == QOR_UPL_REL_ITEM)
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "(Item)", QOR_UPL_STORE_APPEND);
  if (bGoOn && rel_pos.otParentType == QOR_UPL_REL_REV)
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "(Rev)", QOR_UPL_STORE_APPEND);
  QOR_TRACE_LEAVE();
  return 0;
}
