/*
** Relations module: settings, relation columns, relation types of names,
** the relation settings completed at the header, and the kinds of a line's
** parent and child. The link primitives are in relations/.
*/
#include "upload_relations.h"

#include <cstdio>
#include <cstring>

#include "files/upload_files_engine.h"
#include "forms/upload_forms_engine.h"
#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_internal.h"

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
static const char kszDefaultRelation[] = QOR_UPL_REL_DEFAULT_NAME;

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
  QOR_UPL_REL_reset_relation_class();
  QOR_UPL_REL_reset_mode_state();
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

/* ---- the relation settings completed at the header ---- */

/* The main relation when none is named, and the form type when none is
** set. */
static char sszDefaultRelName[] = QOR_UPL_REL_DEFAULT_NAME;
static char sszAnyFormType[] = "*";

/* Stops the run: the message, then logout and exit. */
static void stop_run(void) {
  write_msg();
  QOR_UPL_logout_and_exit();
}

/* The type of an option's relation name; 0 when the platform knows it (an
** empty name, or one over QOR_UPL_REL_NAME_MAX characters, is known to
** none). */
static int option_relation_type(const char *pszName, tag_t *ptRelType) {
  *ptRelType = NULLTAG;
  if (qor_is_empty(pszName)) return -1; /* an empty name would mean the line's relation */
  get_rel_type(pszName, ptRelType);
  return *ptRelType != NULLTAG ? 0 : -1;
}

/* The parent and child relation options and what their stop names. */
typedef struct relation_option_s {
  char **ppszName;
  tag_t *ptRelType;
  const char *pszWhose; /* "Parent", "Child" */
  const char *pszOption;
} relation_option_t;

static const relation_option_t saOwnerRelations[] = {
    {&gpszParentRelationName, &gtParentRelType, "Parent", "RELATION PARENT RELATION"},
    {&gpszChildRelationName, &gtChildRelType, "Child", "RELATION CHILD RELATION"},
};

/* The multi options: the word as written and the number it gives. */
static char **const sappszMultiWords[] = {&gpszRelMultiParentOption, &gpszRelMultiChildOption};
static int *const sapiMultiNumbers[] = {&giRelMultiParentOption, &giRelMultiChildOption};

/* The counters of the relations rows of the summary. */
static int *const sapiRelCounters[] = {
    &giRelationsCut,          &giRelationsCutFailed, &giRelationsPasted,
    &giRelationsPastedFailed, &giRelationsExisting,  &giRelTypesNotFound,
};

/* The owner, PUID and class columns, which the header fills. */
static int *const sapiRelColumns[] = {
    &rel_pos.ChildType,  &rel_pos.ChildName,      &rel_pos.ChildRelation, &rel_pos.ParentType,
    &rel_pos.ParentName, &rel_pos.ParentRelation, &rel_pos.ChildOwner,    &rel_pos.ChildGroup,
    &rel_pos.ChildPUID,  &rel_pos.ChildClass,     &rel_pos.ParentOwner,   &rel_pos.ParentGroup,
    &rel_pos.ParentPUID, &rel_pos.ParentClass,
};

/* RELATION NAME (the default relation when unset, whose lookup may fail
** quietly) and NEW RELATION NAME. */
static void resolve_main_relations(void) {
  if (qor_is_empty(gpszRelName)) {
    gpszRelName = sszDefaultRelName;
    option_relation_type(gpszRelName, &gtRelType);
  } else if (option_relation_type(gpszRelName, &gtRelType) != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "\nERROR: Could not find relation type [%.200s]!\n",
                  gpszRelName);
    stop_run();
  }
  if (!qor_is_empty(gpszNewRelName) && option_relation_type(gpszNewRelName, &gtNewRelType) != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "\nERROR: Could not find New relation type [%.200s]!\n",
                  gpszNewRelName);
    stop_run();
  }
}

int set_defaults_rel(void) {
  QOR_TRACE_ENTER("set_defaults_rel");
  resolve_main_relations();
  if (qor_is_empty(gpszFormType)) gpszFormType = sszAnyFormType;
  for (const relation_option_t &option : saOwnerRelations) {
    if (option_relation_type(*option.ppszName, option.ptRelType) != 0) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\nERROR: Could not find %s relation type [%.200s]!  Check option '%s'!\n",
                    option.pszWhose, qor_text_or_empty(*option.ppszName), option.pszOption);
      stop_run();
    }
  }
  for (int i = 0; i < COUNT_OF(sapiMultiNumbers); i++)
    QOR_UPL_multi_option_number(*sappszMultiWords[i], sapiMultiNumbers[i]);
  if (gpszMode != nullptr && std::strcmp(gpszMode, "RELATIONS") == 0) geMode = 9;
  for (int *piCounter : sapiRelCounters) *piCounter = 0;
  for (int *piColumn : sapiRelColumns) *piColumn = 0;
  QOR_TRACE_LEAVE();
  return 0;
}

int check_fields_rel(void) {
  QOR_TRACE_ENTER("check_fields_rel");
  QOR_UPL_REL_set_attachment_types();
  QOR_TRACE_LEAVE();
  return 0;
}
