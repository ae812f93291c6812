/*
** Relations module: the option, argument and column tables of the relation
** settings, the settings block and help text, the relation settings
** completed at the header, and the RELATIONS mode's line driver
** (create_rel, create_rel2), which finds the parents a line names and hands
** them to the cut or the paste. The settings themselves, the link
** primitives and the general object finder are the engine's, in
** relations/.
**
** State written here (process-wide, for the whole run): the settings and
** rel_pos (through the tables), and the line's parent record below.
*/
#include "upload_relations.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "files/upload_files_engine.h"
#include "finder/upload_finder_internal.h"
#include "forms/upload_forms_engine.h"
#include "items/upload_items_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "projects/upload_projects_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_internal.h"

/* The start texts, each in an array of its own. */
static char sszParentWsomType[] = "";
static char sszChildWsomType[] = "";
static char sszParentRelation[] = "ZANO_specification";
static char sszChildRelation[] = "ZANO_specification";
static char sszMultiParent[] = "FIRST";
static char sszMultiChild[] = "FIRST";

/* The line's parent record, set up on the first line and emptied before
** every search; init_relations forgets it at the start of a run. */
typedef struct rel_parents_s {
  bool bParentsReady;
  QOR_UPL_OBJ_gen_obj_data_t genParentObjects;
} rel_parents_t;

static rel_parents_t s_relParents;

static const char kszMultiParentOption[] = "RELATION MULTI PARENT OPTION";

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
  QOR_UPL_REL_forget_rel_type();
  QOR_UPL_REL_reset_relation_class();
  QOR_UPL_REL_empty_found_list(&s_relParents.genParentObjects);
  s_relParents.bParentsReady = false;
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

/* Why a colon column's code can name no object of a line of this mode;
** null when it can: the item's or revision's ("I", "R"), whose found
** objects are held to them, or a class, a type (a relation's too) or a
** class in brackets (it and the classes below it), which the objects
** found, or the relation pasted, may have. A code of another mode's own
** objects ("DSET", "FL" ...), or a class in brackets the platform does not
** know, names none of them. The look-ups are quiet: a code that is a type
** and no class is no failure. */
static const char *why_code_names_no_object(const char *pszCode) {
  if (std::strcmp(pszCode, "I") == 0 || std::strcmp(pszCode, "R") == 0) return nullptr;
  if (QOR_UPL_code_names_class_or_type(pszCode)) return nullptr;
  return pszCode[0] == '(' ? "the class in its brackets is not known"
                           : "its code names no item, revision, found object or relation";
}

/* A colon column whose code names no object of this mode would be ignored
** on every line: the header stops the run, naming the first of them. */
static void stop_at_colon_columns_of_no_object(void) {
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const char *pszWhy = why_code_names_no_object(pacfFields[i].obj_type_code);
    if (pszWhy == nullptr) continue;
    QOR_UPL_stop_at_unused_column(gaszFieldNames[pacfFields[i].pos], pacfFields[i].pos,
                                  "RELATIONS", pszWhy);
  }
}

/* The plain columns a line of this mode reads: the mode's own, the
** parent's and the child's item and revision ids, the child search's
** dataset, form and context columns, and the item and revision columns
** that the items the searches find or make are held to (or made with).
** An old item id (an items line's rename), an owning site and a release
** date go to no object the searches find or make. */
static int *const sapiReadPlainColumns[] = {
    &rel_pos.RelationName, &rel_pos.NewRelation, &rel_pos.ChildType,  &rel_pos.ChildName,
    &rel_pos.ChildRelation, &rel_pos.ParentType, &rel_pos.ParentName, &rel_pos.ParentRelation,
    &rel_pos.ChildOwner,   &rel_pos.ChildGroup,  &rel_pos.ChildPUID,  &rel_pos.ChildClass,
    &rel_pos.ParentOwner,  &rel_pos.ParentGroup, &rel_pos.ParentPUID, &rel_pos.ParentClass,
    &item_pos.ID,          &item_pos.Name,       &item_pos.Desc,      &item_pos.Uom,
    &item_pos.Owner,       &item_pos.Group,      &item_pos.CrtDate,   &item_pos.ModDate,
    &item_pos.LastModBy,   &item_pos.Type,       &item_pos.NewID,     &rev_pos.ID,
    &rev_pos.Name,         &rev_pos.Desc,        &rev_pos.NewID,      &rev_pos.RevSeqID,
    &fld_pos.ChildID,      &fld_pos.ChildRev,    &fld_pos.Status,     &project_pos.ProjID,
    &file_pos.DsetType,    &file_pos.DsetName,   &form_pos.FormType,  &form_pos.FormName,
    &mfg_pos.CCType,       &mfg_pos.SCType,      &mfg_pos.CCName,     &mfg_pos.SCName,
};

/* A plain column of another mode's objects (a BOM line's, a folder's, a
** dataset's file ...) would be ignored on every line: the header stops the
** run, naming the first of them. */
static void stop_at_plain_columns_not_read(void) {
  std::vector<int> viRead;
  for (int *piColumn : sapiReadPlainColumns) viRead.push_back(*piColumn);
  QOR_UPL_stop_at_plain_columns_not_read(viRead, "RELATIONS", "no object of the mode takes it");
}

/* ---- search columns the header leaves without use ---- */

/* The part a column plays in a side's search. Of the type columns, and
** of the name columns, the later one the header has overrides the earlier
** (a dataset's column over the child's own, a form's over a dataset's, a
** collaboration context's name over all). */
typedef enum search_part_e {
  SEARCH_ITEM_ID,   /* the item whose related objects are listed */
  SEARCH_REV_ID,    /* its revision, found through it */
  SEARCH_TYPE,      /* the type searched */
  SEARCH_NAME,      /* the name searched */
  SEARCH_SC_NAME,   /* a structure context's name: a name that overrides none */
  SEARCH_WORKSPACE, /* owner, group: only a search of the workspace takes them */
  SEARCH_RELATION   /* the relation the related objects are listed through */
} search_part_t;

/* A column that only a side's search reads, its part, the default type it
** brings (null: none), and whether the context look-up reads it too (the
** context type columns). */
typedef struct search_column_s {
  const int *piColumn;
  search_part_t ePart;
  char *const *ppszDefaultType;
  bool bContextType;
} search_column_t;

/* The columns of the parent's or the child's search: a search by type and
** name (in the workspace, or among the objects related to the item the
** line's id names) takes a type and a name, and only a search of the
** workspace takes an owner and a group. A search with no type to find by
** uses the object of the line's id alone. */
typedef struct search_columns_s {
  const char *pszWhose;
  const search_column_t *paColumns; /* in the order of their parts' overrides */
  int iColumns;
  char *const *ppszWsomType; /* RELATION PARENT (CHILD) WSOM TYPE */
  const int *piPUID;         /* the PUID that names the object instead */
  int QOR_UPL_field_props_t::*piKeyOf; /* its key columns: PARENT or CHILD */
} search_columns_t;

static const search_column_t saParentColumns[] = {
    {&item_pos.ID, SEARCH_ITEM_ID, nullptr, false},
    {&rev_pos.ID, SEARCH_REV_ID, nullptr, false},
    {&rel_pos.ParentType, SEARCH_TYPE, nullptr, false},
    {&rel_pos.ParentName, SEARCH_NAME, nullptr, false},
    {&rel_pos.ParentOwner, SEARCH_WORKSPACE, nullptr, false},
    {&rel_pos.ParentGroup, SEARCH_WORKSPACE, nullptr, false},
    {&rel_pos.ParentRelation, SEARCH_RELATION, nullptr, false},
};
static const search_column_t saChildColumns[] = {
    {&fld_pos.ChildID, SEARCH_ITEM_ID, nullptr, false},
    {&fld_pos.ChildRev, SEARCH_REV_ID, nullptr, false},
    {&rel_pos.ChildType, SEARCH_TYPE, nullptr, false},
    {&mfg_pos.SCType, SEARCH_TYPE, nullptr, true},
    {&mfg_pos.CCType, SEARCH_TYPE, nullptr, true},
    {&file_pos.DsetType, SEARCH_TYPE, nullptr, false},
    {&form_pos.FormType, SEARCH_TYPE, nullptr, false},
    {&rel_pos.ChildName, SEARCH_NAME, nullptr, false},
    {&file_pos.DsetName, SEARCH_NAME, &gpszDatasetType, false},
    {&form_pos.FormName, SEARCH_NAME, &gpszFormType, false},
    {&mfg_pos.CCName, SEARCH_NAME, &gpszCCDefaultType, false},
    {&mfg_pos.SCName, SEARCH_SC_NAME, &gpszSCDefaultType, false},
    {&rel_pos.ChildOwner, SEARCH_WORKSPACE, nullptr, false},
    {&rel_pos.ChildGroup, SEARCH_WORKSPACE, nullptr, false},
    {&rel_pos.ChildRelation, SEARCH_RELATION, nullptr, false},
};

static const search_columns_t sscParent = {"parent",
                                           saParentColumns,
                                           COUNT_OF(saParentColumns),
                                           &gpszRelParentWsomType,
                                           &rel_pos.ParentPUID,
                                           &QOR_UPL_field_props_t::iParentField};
static const search_columns_t sscChild = {"child",
                                          saChildColumns,
                                          COUNT_OF(saChildColumns),
                                          &gpszRelChildWsomType,
                                          &rel_pos.ChildPUID,
                                          &QOR_UPL_field_props_t::iChildField};

/* The first column of the part that the header has; 0 for none. */
static int first_present(const search_columns_t *pColumns, search_part_t ePart) {
  for (int i = 0; i < pColumns->iColumns; i++) {
    const search_column_t &column = pColumns->paColumns[i];
    if (column.ePart == ePart && *column.piColumn != 0) return *column.piColumn;
  }
  return 0;
}

/* The first name column the header has, a structure context's last; 0 for
** none. */
static int first_name_present(const search_columns_t *pColumns) {
  int iName = first_present(pColumns, SEARCH_NAME);
  return iName != 0 ? iName : first_present(pColumns, SEARCH_SC_NAME);
}

/* Whether any search of the lines can have a type: a type column, the
** WSOM TYPE option, or the default type a name column brings. */
static bool search_has_type(const search_columns_t *pColumns) {
  if (first_present(pColumns, SEARCH_TYPE) != 0) return true;
  if (!qor_is_empty(*pColumns->ppszWsomType)) return true;
  for (int i = 0; i < pColumns->iColumns; i++) {
    const search_column_t &column = pColumns->paColumns[i];
    if (*column.piColumn != 0 && column.ppszDefaultType != nullptr &&
        !qor_is_empty(*column.ppszDefaultType))
      return true;
  }
  return false;
}

/* Whether a line of the header can have its child found as a
** collaboration context and its structure context: both name columns,
** from position 2 on. */
static bool contexts_searchable(void) {
  return mfg_pos.CCName >= 2 && mfg_pos.SCName >= 2;
}

/* Stops the run at the search column. */
static void stop_at_search_column(int iPosition, const std::string &sWhy) {
  QOR_UPL_stop_at_unused_column(gaszFieldNames[iPosition], iPosition, "RELATIONS", sWhy.c_str());
}

/* A search column that no line's search can use would be ignored on every
** line: a name with no type to search it by, a type with no name, an owner
** or a group where the workspace is never searched (the cut lists the
** children related to each parent), a relation where no objects related to
** the item of the line's id are listed (no id, type or name to list them
** by; the cut lists them under the line's relation). The header stops the
** run, naming the first of them. Whether a line's search uses them, when
** the header leaves it open, is the line's own check. */
static void stop_at_search_columns_not_used(const search_columns_t *pColumns, bool bListedOnly) {
  int iName = first_name_present(pColumns);
  int iType = first_present(pColumns, SEARCH_TYPE);
  bool bType = search_has_type(pColumns);
  /* a collaboration context and its structure context are found by their
  ** names alone */
  bool bContexts = pColumns == &sscChild && contexts_searchable();
  const std::string sWhose = pColumns->pszWhose;
  if (iName != 0 && !bType && !bContexts)
    stop_at_search_column(iName, "the " + sWhose + " search has no type to find the name by");
  if (iType != 0 && iName == 0)
    stop_at_search_column(iType, "the " + sWhose + " search has no name to find the type by");
  for (int i = 0; i < pColumns->iColumns; i++) {
    int iPosition = *pColumns->paColumns[i].piColumn;
    if (pColumns->paColumns[i].ePart == SEARCH_WORKSPACE && iPosition != 0 &&
        (iName == 0 || !bType || bListedOnly))
      stop_at_search_column(iPosition,
                            "no search of the workspace for the " + sWhose + " takes it");
  }
  int iRelation = first_present(pColumns, SEARCH_RELATION);
  if (iRelation != 0 &&
      (first_present(pColumns, SEARCH_ITEM_ID) == 0 || iName == 0 || !bType || bListedOnly))
    stop_at_search_column(iRelation, "no search of the " + sWhose +
                                         " lists the objects related to the item of its id");
}

/* The first key column of the side (its modifier PARENT or CHILD); 0 for
** none. */
static int first_key_column(const search_columns_t *pColumns) {
  for (int iPosition = 1; iPosition <= iFieldCount; iPosition++) {
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[iPosition];
    if (pfp != nullptr && pfp->iKeyField != 0 && pfp->*pColumns->piKeyOf != 0) return iPosition;
  }
  return 0;
}

/* The revision and the key columns go to the item search, which runs only
** on the line's item id: without an item id column they would be ignored
** on every line. The header stops the run, naming the first. */
static void stop_at_item_columns_without_id(const search_columns_t *pColumns) {
  if (first_present(pColumns, SEARCH_ITEM_ID) != 0) return;
  int iFirst = first_present(pColumns, SEARCH_REV_ID);
  if (iFirst == 0) iFirst = first_key_column(pColumns);
  if (iFirst != 0)
    stop_at_search_column(iFirst, "the " + std::string(pColumns->pszWhose) +
                                      " search has no item id to find the item by");
}

/* A structure context is looked up by its name only beside the name of its
** collaboration context (both columns from position 2 on): without that,
** an SCName column is read by no search (its cell would only ask for a
** name the search has not got). The header stops the run at it. */
static void stop_at_structure_context_alone(void) {
  if (mfg_pos.SCName != 0 && !contexts_searchable())
    stop_at_search_column(mfg_pos.SCName, "the child search has no collaboration context "
                                          "name to find the structure context by");
}

/* A parent of the item kind (RELATION PARENT TYPE = ITEM) is the item of
** the line's id, as its row notes: a revision column would have the
** search take the revision instead. The header stops the run at it. */
static void stop_at_revision_of_item_parent(void) {
  if (rel_pos.otParentType == QOR_UPL_REL_ITEM && rev_pos.ID != 0)
    stop_at_search_column(rev_pos.ID, "the parent is the item by RELATION PARENT TYPE, "
                                      "never one of its revisions");
}

/* The search takes its type, and its name, from the last column of the
** part the header has: a column before it that nothing else reads would
** be ignored on every line (a context type column too, when no line can
** look the contexts up). The header stops the run at the first. */
static void stop_at_columns_overridden(const search_columns_t *pColumns) {
  const struct {
    search_part_t ePart;
    const char *pszWhat;
  } parts[] = {{SEARCH_TYPE, "type"}, {SEARCH_NAME, "name"}};
  for (const auto &part : parts) {
    int iLast = -1;
    for (int i = 0; i < pColumns->iColumns; i++)
      if (pColumns->paColumns[i].ePart == part.ePart && *pColumns->paColumns[i].piColumn != 0)
        iLast = i;
    for (int i = 0; i < iLast; i++) {
      const search_column_t &column = pColumns->paColumns[i];
      if (column.ePart != part.ePart || *column.piColumn == 0 ||
          (column.bContextType && contexts_searchable()))
        continue;
      stop_at_search_column(*column.piColumn,
                            "the " + std::string(pColumns->pszWhose) + " search reads its " +
                                part.pszWhat + " from the column '" +
                                gaszFieldNames[*pColumns->paColumns[iLast].piColumn] + "'");
    }
  }
}

/* An object named by its PUID is found by it alone: a column that only its
** search reads (its item's id and key columns, its type, name, owner,
** group, relation, the child's dataset, form and context columns) would be
** ignored on every line. The header stops the run, naming the first. */
static void stop_at_search_columns_past_puid(const search_columns_t *pColumns) {
  if (*pColumns->piPUID == 0) return;
  int iFirst = 0;
  for (int i = 0; i < pColumns->iColumns; i++) {
    int iPosition = *pColumns->paColumns[i].piColumn;
    if (iPosition != 0 && (iFirst == 0 || iPosition < iFirst)) iFirst = iPosition;
  }
  if (iFirst == 0) iFirst = first_key_column(pColumns);
  if (iFirst != 0)
    stop_at_search_column(iFirst, "the " + std::string(pColumns->pszWhose) +
                                      " is found by its PUID alone");
}

/* The columns of the relation and of the parent's and the child's
** searches. */
static const int *const sapiRelationColumns[] = {
    &rel_pos.RelationName,  &rel_pos.NewRelation, &rel_pos.ChildType,  &rel_pos.ChildName,
    &rel_pos.ChildRelation, &rel_pos.ParentType,  &rel_pos.ParentName, &rel_pos.ParentRelation,
    &rel_pos.ChildOwner,    &rel_pos.ChildGroup,  &rel_pos.ChildPUID,  &rel_pos.ChildClass,
    &rel_pos.ParentOwner,   &rel_pos.ParentGroup, &rel_pos.ParentPUID, &rel_pos.ParentClass,
    &fld_pos.ChildID,       &fld_pos.ChildRev,
};

/* The ON_CLASS class of the RelationName column is the class the paste
** makes its relations in through the persistent-object layer: a run that
** makes none that way (RELATION ORVEN OVERRIDE off, or a cut that pastes
** no child again) would ignore it on every line, as it would the ON_CLASS
** class of any other plain column (a move's NewRelation too). The header
** stops the run, naming the column. */
static void stop_at_relation_class_not_used(void) {
  /* the first of the mode's own columns with an ON_CLASS class */
  int iColumn = 0;
  for (const int *piColumn : sapiRelationColumns) {
    const QOR_UPL_field_props_t *pfp = *piColumn > 0 ? gapfpFieldProps[*piColumn] : nullptr;
    if (pfp != nullptr && pfp->iOnClassField != 0 && (iColumn == 0 || *piColumn < iColumn))
      iColumn = *piColumn;
  }
  if (iColumn == 0) return;
  const char *pszWhy = nullptr;
  if (iColumn != rel_pos.RelationName) pszWhy = "only the class of the RelationName column is read";
  else if (giRelOrvenOverride == 0)
    pszWhy = "relations are made in it only with RELATION ORVEN OVERRIDE on";
  else if (giCutRelations == 1 && giNewRelation != 1) pszWhy = "a cut alone makes no relation";
  if (pszWhy == nullptr) return;
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: The ON_CLASS class of the column '%.200s' at position %d would be "
                "ignored: %s.  Exiting! **\n\n",
                gaszFieldNames[iColumn], iColumn, pszWhy);
  write_msg();
  QOR_UPL_logout_and_exit();
}

int check_fields_rel(void) {
  QOR_TRACE_ENTER("check_fields_rel");
  QOR_UPL_REL_set_attachment_types();
  stop_at_colon_columns_of_no_object();
  stop_at_plain_columns_not_read();
  stop_at_relation_class_not_used();
  /* only an object found by its PUID is held to a class column */
  for (const auto &puid : {std::make_pair(rel_pos.ParentPUID, rel_pos.ParentClass),
                           std::make_pair(rel_pos.ChildPUID, rel_pos.ChildClass)}) {
    if (puid.first == 0 && puid.second != 0)
      stop_at_search_column(puid.second, "no object found by its PUID is held to it");
  }
  /* a parent or child named by its PUID is not searched for at all */
  stop_at_search_columns_past_puid(&sscParent);
  stop_at_search_columns_past_puid(&sscChild);
  if (rel_pos.ParentPUID == 0) {
    stop_at_item_columns_without_id(&sscParent);
    stop_at_revision_of_item_parent();
    stop_at_search_columns_not_used(&sscParent, false);
  }
  /* the cut lists each parent's related children, never the workspace */
  if (rel_pos.ChildPUID == 0) {
    stop_at_item_columns_without_id(&sscChild);
    stop_at_structure_context_alone();
    stop_at_columns_overridden(&sscChild);
    stop_at_search_columns_not_used(&sscChild, giCutRelations == 1 || giNewRelation == 1);
  }
  QOR_UPL_REL_settle_held_columns();
  /* a relation takes no plain column: every one is the items' */
  QOR_UPL_ITEMS_plain_columns_taken_by_mode(nullptr, 0);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- the line driver ---- */

/* The parents of the line, by the ParentPUID cell or the parent search:
** 0 with at least one found, else -1 with the row written. */
static int find_parents(QOR_UPL_OBJ_gen_obj_data_t *pgenParent) {
  QOR_UPL_REL_empty_found_list(pgenParent);
  QOR_UPL_REL_forget_search_scope(pgenParent);
  if (rel_pos.ParentPUID != 0) {
    if (gaszFields[rel_pos.ParentPUID][0] == '\0') {
      QOR_UPL_REL_fail_row("BLANK PARENT PUID", "BLANK PARENT PUID");
      return -1;
    }
    if (QOR_UPL_OBJ_find_primary_object_by_puid(pgenParent) != 0 || pgenParent->iObjectCount < 1) {
      QOR_UPL_REL_fail_row("PARENT NOT FOUND", "PARENT NOT FOUND");
      return -1;
    }
    return QOR_UPL_REL_refuse_values_not_held(pgenParent, giRelMultiParentOption);
  }
  int iStatus = QOR_UPL_OBJ_find_primary_objects(pgenParent);
  if (iStatus == -2) QOR_UPL_REL_stop_no_search_fields("parent");
  if (iStatus != 0) QOR_UPL_REL_drop_found_list(pgenParent);
  if (pgenParent->iObjectCount < 1) {
    QOR_UPL_REL_fail_row("NO PARENTS FOUND", "NO PARENTS FOUND");
    return -1;
  }
  return QOR_UPL_REL_refuse_values_not_held(pgenParent, giRelMultiParentOption);
}

int create_rel2(void) {
  QOR_TRACE_ENTER("create_rel2");
  QOR_UPL_OBJ_gen_obj_data_t *pgenParent = &s_relParents.genParentObjects;
  if (!s_relParents.bParentsReady) {
    /* Contexts named by a line are only ever found here, never made or
    ** changed: for the rest of the run. */
    giCreateCC = giCreateCCAlways = giUpdateCC = giCreateSC = giUpdateSC = 0;
    QOR_UPL_REL_set_up_record(pgenParent, "PARENT", "ItemID,ParentID", "KEY,PARENT");
    s_relParents.bParentsReady = true;
  }
  if (find_parents(pgenParent) != 0) {
    QOR_TRACE_LEAVE("create_rel2( No parent )");
    return -1;
  }
  int iParents = pgenParent->iObjectCount;
  if (iParents > 1 && giRelMultiParentOption == 0) {
    char szStatus[64];
    std::snprintf(szStatus, sizeof szStatus, "TOO MANY PARENTS [%d]", iParents);
    std::snprintf(gszErrorText, sizeof gszErrorText, "TOO MANY PARENTS [%d].  Check option '%s'.",
                  iParents, kszMultiParentOption);
    QOR_UPL_REL_fail_row(szStatus, gszErrorText);
    QOR_TRACE_LEAVE("create_rel2( Too many parents )");
    return -1;
  }
  int iResult = (giCutRelations == 1 || giNewRelation == 1) ? QOR_UPL_REL_cut_objects(pgenParent)
                                                            : QOR_UPL_REL_paste_objects(pgenParent);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* A failed line leaves no item or revision that its searches made. */
int create_rel(void) {
  create_rel2();
  QOR_UPL_REL_end_line_made_items(&s_relParents.genParentObjects);
  return 0;
}
