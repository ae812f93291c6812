/*
** Pom module: the option and settings tables, the stores' start and
** release, the default attribute values of the option lines, the help
** text, and create_pom, the POM mode's line entry. The settings and stores
** themselves and the per-line engine are in pom/ and relations/ (the class
** records).
**
** State written here (process-wide, for the whole run): the pom settings
** and the option stores, through the tables, init_pom and read_cfg_pom.
*/
#include "upload_pom_objects.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "finder/upload_finder_engine.h"
#include "pom/pom_internal.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "qor_upl_usage.h"
#include "relations/upload_relations_engine.h"
#include "velmora/mem.h"

static char sszMultiFirst[] = "FIRST";

static const QOR_UPL_module_option_t saPomOptions[] = {
    {"CREATE POM OBJECTS", QOR_MODULE_TEXT, &gpszCreatePomObjects, nullptr},
    {"CREATE POM OBJECTS ALWAYS", QOR_MODULE_TEXT, &gpszCreatePomObjectsAlways, nullptr},
    {"UPDATE POM OBJECTS", QOR_MODULE_TEXT, &gpszUpdatePomObjects, nullptr},
    {"POM PRIMARY CLASS", QOR_MODULE_TEXT, &gpszPomPrimaryClass, nullptr},
    {"FIND POM OBJECTS IF NOT IN PARENT", QOR_MODULE_ON, nullptr, &iFindPomObjsIfNotInParent},
    {"UPDATE MULTI POM OBJECTS OPTION", QOR_MODULE_TEXT, &gpszUpdateMultiPomObjsOption, nullptr},
};

static const QOR_UPL_settings_row_t saPomSettings[] = {
    {QOR_SETTING_TEXT, "CREATE POM OBJECTS", &gpszCreatePomObjects, nullptr, nullptr},
    {QOR_SETTING_TEXT, "CREATE POM OBJECTS ALWAYS", &gpszCreatePomObjectsAlways, nullptr, nullptr},
    {QOR_SETTING_TEXT, "UPDATE POM OBJECTS", &gpszUpdatePomObjects, nullptr, nullptr},
    {QOR_SETTING_TEXT, "POM PRIMARY CLASS", &gpszPomPrimaryClass, nullptr, nullptr},
    {QOR_SETTING_TEXT, "UPDATE MULTI POM OBJECTS OPTION", &gpszUpdateMultiPomObjsOption, nullptr,
     nullptr},
    {QOR_SETTING_NOTE, "NONE | FIRST (default) | ALL", nullptr, nullptr, nullptr},
    {QOR_SETTING_FLAG, "FIND POM OBJECTS IF NOT IN PARENT", nullptr, &iFindPomObjsIfNotInParent,
     nullptr},
};

static QOR_LST_named_store_t *const sapnsPomStores[] = {
    &gnsPomKeyFields,     &gnsPomStdFields,     &gnsPomKeyFieldAttrs,
    &gnsPomStdFieldAttrs, &gnsPomDefFieldAttrs, &gnsPomDefAttrTexts,
};

static int *const sapiPomCounters[] = {
    &giPomObjsCreated, &giPomObjsCreatedFailed, &giPomObjsCreatedErrors,
    &giPomObjsUpdated, &giPomObjsUpdatedFailed, &giPomObjsNotFound,
};

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

/* Frees what an earlier run left in the stores: the default values and
** texts they own, each entry's name and list, and the store's block. */
static void free_pom_stores(void) {
  for (QOR_LST_named_store_t *pnsStore : sapnsPomStores) {
    QOR_LST_named_list_t *pnlEntries = static_cast<QOR_LST_named_list_t *>(pnsStore->list);
    for (int i = 0; i < pnsStore->count; i++) {
      QOR_LST_ptr_list_t *ppl = &pnlEntries[i].ptr_list;
      for (int j = 0; pnsStore == &gnsPomDefFieldAttrs && j < ppl->count; j++) {
        QOR_POM_attr_data_t *padAttr = &static_cast<QOR_POM_attr_data_t *>(ppl->list)[j];
        QOR_FREE(padAttr->pszDefValue);
        MEM_free(const_cast<char *>(padAttr->pszAttrName)); /* the list's own copy */
        padAttr->pszAttrName = nullptr;
      }
      for (int j = 0; pnsStore == &gnsPomDefAttrTexts && j < ppl->count; j++)
        QOR_FREE(static_cast<char **>(ppl->list)[j]);
      QOR_LST_NAMED_free(&pnlEntries[i]);
    }
    QOR_LST_ptr_free(pnsStore);
  }
}

int init_pom(void) {
  QOR_TRACE_ENTER("init_pom");
  free_pom_stores();
  for (QOR_LST_named_store_t *pnsStore : sapnsPomStores) QOR_LST_NAMED_init(pnsStore);
  gpszUpdateMultiPomObjsOption = sszMultiFirst;
  for (int *piCounter : sapiPomCounters) *piCounter = 0;
  gpszCreatePomObjects = gpszCreatePomObjectsAlways = nullptr;
  gpszUpdatePomObjects = gpszPomPrimaryClass = nullptr;
  iFindPomObjsIfNotInParent = 0;
  giUpdateMultiPomObjsOption = 1;
  QOR_UPL_POM_reset_engine();
  QOR_TRACE_LEAVE();
  return 0;
}

int check_args_pom(void) { return 0; }
int pom_read_preferences(void) { return 0; }

/* Whether the code names a class the store knows that is not below
** WorkspaceObject: its objects take no property and no system data. */
static bool class_of_no_workspace_object(const char *pszCode) {
  return pszCode[0] != '(' && QOR_UPL_is_descended_from_class(pszCode, pszCode) != 0 &&
         QOR_UPL_is_descended_from_class(pszCode, "WorkspaceObject") == 0;
}

/* Whether the property and system step is the one that writes the colon
** column: a .PROP column, or one a system keyword names (Name and Desc
** without .PROP are attributes of the class). */
static bool property_or_system_column(const QOR_UPL_colon_field_t &field) {
  const QOR_UPL_field_props_t *pfp = gapfpFieldProps[field.pos];
  if (pfp != nullptr && pfp->iPropField == 1) return true;
  if (std::strcmp(field.prop_name, "Name") == 0 || std::strcmp(field.prop_name, "Desc") == 0)
    return false;
  return QOR_UPL_is_system_keyword_field(field.prop_name, field.pos, nullptr) != 0;
}

/* The class of the line's main object: POM PRIMARY CLASS, else the code
** of the first colon column; null without either. */
static const char *primary_class_of_header(void) {
  if (gpszPomPrimaryClass != nullptr) return gpszPomPrimaryClass;
  if (gplColonFieldsList.count == 0) return nullptr;
  return static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list)[0].obj_type_code;
}

/* Whether a .CLASS column may bring an object of another class into a line. */
static bool header_nests_objects(void) {
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pacfFields[i].pos];
    if (pfp != nullptr && pfp->iClassField == 1) return true;
  }
  return false;
}

/* Only a workspace object takes property and system columns. A colon
** column of them whose class is no workspace object could be written on no
** line; nor could a plain system column (Owner, Group, the dates, last
** modifier, Name, Desc, Status) when the main class is none and no .CLASS
** column nests an object of another class. The header stops the run. */
static void stop_at_system_columns_of_no_workspace_object(const char *pszMode) {
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const QOR_UPL_colon_field_t &field = pacfFields[i];
    if (!property_or_system_column(field) || !class_of_no_workspace_object(field.obj_type_code))
      continue;
    std::string sWhy = std::string("the class ") + field.obj_type_code +
                       " is no workspace object: only a workspace object's properties and "
                       "system data are written";
    QOR_UPL_stop_at_unused_column(gaszFieldNames[field.pos], field.pos, pszMode, sWhy.c_str());
  }
  const char *pszPrimary = primary_class_of_header();
  if (pszPrimary == nullptr || !class_of_no_workspace_object(pszPrimary) || header_nests_objects())
    return;
  for (int iColumn : QOR_UPL_POM_plain_system_columns()) {
    std::string sWhy = std::string("the class ") + pszPrimary +
                       " is no workspace object and no .CLASS column nests another: only a "
                       "workspace object's system data are written";
    QOR_UPL_stop_at_unused_column(gaszFieldNames[iColumn], iColumn, pszMode, sWhy.c_str());
  }
}

/* The plain columns of the lookup of the parent item of the line's id,
** which may make the item (CREATE ITEMS) of its type and put it into its
** folder; read only when the header has the id. */
static int *const sapiParentItemColumns[] = {
    &rev_pos.ID,           &item_pos.Type,         &rev_pos.RevSeqID,
    &fld_pos.Folder,       &folder_pos.FolderPath, &folder_pos.FolderType,
    &folder_pos.FolderDesc};
/* The folder columns of the parent item of the line's id: only an item
** the search makes (CREATE ITEMS) is put into the folder. */
static int *const sapiParentItemFolderColumns[] = {&fld_pos.Folder, &folder_pos.FolderPath,
                                                   &folder_pos.FolderType, &folder_pos.FolderDesc};
/* The plain columns read only when the line's parents are searched: the
** parent's owner, group and relation, and the relation the line's new
** objects are pasted under it by. */
static int *const sapiParentColumns[] = {&rel_pos.ParentOwner, &rel_pos.ParentGroup,
                                         &rel_pos.ParentRelation, &rel_pos.RelationName};

/* Stops the run at the first column of the list the header has. */
static void stop_at_first_present(int *const *papiColumns, int iCount, const char *pszMode,
                                  const char *pszWhy) {
  for (int i = 0; i < iCount; i++)
    if (*papiColumns[i] != 0)
      QOR_UPL_stop_at_unused_column(gaszFieldNames[*papiColumns[i]], *papiColumns[i], pszMode,
                                    pszWhy);
}

/* The parent is searched by a type and a name (in the workspace, or among
** the objects related to the item of the line's id) only when the header
** can give it both: the type from ParentType or RELATION PARENT WSOM TYPE;
** without them the item of the id is the parent. A name with no type, a
** type with no name, an owner or group where the workspace is never
** searched, a relation where no related objects are ever listed would be
** ignored on every line: the header stops the run at the first. Whether a
** line's search reads them when the header leaves it open is the line's
** own check. */
static void stop_at_parent_search_columns_not_used(const char *pszMode) {
  const bool bType = rel_pos.ParentType != 0 || !qor_is_empty(gpszRelParentWsomType);
  const bool bTypeAndName = bType && rel_pos.ParentName != 0;
  if (rel_pos.ParentName != 0 && !bType)
    QOR_UPL_stop_at_unused_column(gaszFieldNames[rel_pos.ParentName], rel_pos.ParentName, pszMode,
                                  "the parent search has no type to find the name by");
  if (rel_pos.ParentType != 0 && rel_pos.ParentName == 0)
    QOR_UPL_stop_at_unused_column(gaszFieldNames[rel_pos.ParentType], rel_pos.ParentType, pszMode,
                                  "the parent search has no name to find the type by");
  int *const apiWorkspaceColumns[] = {&rel_pos.ParentOwner, &rel_pos.ParentGroup};
  if (!bTypeAndName)
    stop_at_first_present(apiWorkspaceColumns, COUNT_OF(apiWorkspaceColumns), pszMode,
                          "no search of the workspace for the parent takes it");
  /* the parent's relation lists the objects related to the item of the
  ** line's id; without the id the parent is searched in the workspace */
  if (rel_pos.ParentRelation != 0 && (item_pos.ID == 0 || !bTypeAndName))
    QOR_UPL_stop_at_unused_column(
        gaszFieldNames[rel_pos.ParentRelation], rel_pos.ParentRelation, pszMode,
        "no search of the parent lists the objects related to the item of its id");
}

/* No object of this mode is an item's or revision's master form, and the
** parent search writes none: a master-form column (IM:, IMD:, RM:, RMD:)
** would be ignored on every line. The header stops the run at the first. */
static void stop_at_master_form_columns(const char *pszMode) {
  int iFirst = 0;
  for (int i = 0; i < giItemMasterAttCount; i++)
    if (iFirst == 0 || gaItemMasterAtt[i].pos < iFirst) iFirst = gaItemMasterAtt[i].pos;
  for (int i = 0; i < giRevMasterAttCount; i++)
    if (iFirst == 0 || gaRevMasterAtt[i].pos < iFirst) iFirst = gaRevMasterAtt[i].pos;
  if (iFirst != 0)
    QOR_UPL_stop_at_unused_column(gaszFieldNames[iFirst], iFirst, pszMode,
                                  "no object of the mode is a master form");
}

/* A line of this mode reads the plain columns of its parent search (the
** item of its id and that item's columns, the parent's type and name and
** with them its owner and group, and its relation below the item of the
** id), the relation its new objects are pasted under, and the system
** columns a workspace object of the line takes. Any other plain column (another mode's: a revision's
** name, a unit of measure, a child, a dataset ...) would be ignored on
** every line, as would the parent columns without the search that reads
** them: the header stops the run, naming the first. */
static void stop_at_plain_columns_not_read(const char *pszMode) {
  std::vector<int> viRead = QOR_UPL_POM_plain_system_columns();
  for (int *piColumn : {&item_pos.ID, &rel_pos.ParentType, &rel_pos.ParentName})
    viRead.push_back(*piColumn);
  for (int *piColumn : sapiParentItemColumns) viRead.push_back(*piColumn);
  for (int *piColumn : sapiParentColumns) viRead.push_back(*piColumn);
  QOR_UPL_stop_at_plain_columns_not_read(viRead, pszMode, "no object of the mode takes it");
  stop_at_master_form_columns(pszMode);
  if (item_pos.ID == 0)
    stop_at_first_present(sapiParentItemColumns, COUNT_OF(sapiParentItemColumns), pszMode,
                          "the parent search has no item id to find the item by");
  if (item_pos.ID == 0 && rel_pos.ParentType == 0 && rel_pos.ParentName == 0)
    stop_at_first_present(
        sapiParentColumns, COUNT_OF(sapiParentColumns), pszMode,
        "the header names no parent to search: no ItemID, ParentType or ParentName");
  stop_at_parent_search_columns_not_used(pszMode);
  if (!giCreateItems)
    stop_at_first_present(sapiParentItemFolderColumns, COUNT_OF(sapiParentItemFolderColumns),
                          pszMode, "only an item the parent search makes is put into a folder, "
                                   "and CREATE ITEMS is OFF");
}

/* RELATION PARENT TYPE decides what the parent of the line's id is: the
** item, or its revision. For the item, a RevID column would have the
** search take a revision instead: the header stops the run at it. */
static void take_parent_kind(const char *pszMode) {
  QOR_UPL_REL_set_parent_kind_of_option();
  if (rel_pos.otParentType == QOR_UPL_REL_ITEM && rev_pos.ID != 0)
    QOR_UPL_stop_at_unused_column(gaszFieldNames[rev_pos.ID], rev_pos.ID, pszMode,
                                  "the parent is the item by RELATION PARENT TYPE, never one of "
                                  "its revisions");
}

/* Whether the relation a line's object is pasted under its parent by may
** take the colon column: one of its own code (its type, its class, in
** brackets a class above it), never a key, since the relation is made
** first and then given its values. Without a RelationName column the
** relation is always of RELATION NAME's type; with one, of any type a cell
** names. */
static bool pasted_relation_may_take(const QOR_UPL_colon_field_t &field) {
  const QOR_UPL_field_props_t *pfp = gapfpFieldProps[field.pos];
  if (pfp != nullptr && pfp->iKeyField != 0) return false;
  if (rel_pos.RelationName != 0)
    return QOR_UPL_code_may_name_class(field.obj_type_code, "ZanoRelation");
  return gpszRelName == nullptr || QOR_UPL_code_names_type(field.obj_type_code, gpszRelName);
}

/* Without a .CLASS column a line's objects are the one of the main class,
** which takes the colon columns whose code is that class, by name exactly
** (its key search reads only those keys), and, under a parent searched by
** its type and name, the parents (updated by the main class's columns
** alone) and the relation the object is pasted under each by. A colon
** column of any other code (another class, a class above it, a class in
** brackets, a key of another class) that this relation cannot take would
** be ignored on every line: the header stops the run at the first, naming
** them all. The parent of a line's item id is left to the line: the item's
** search and creation read columns of their own. */
static void stop_at_colon_columns_of_no_object(const char *pszMode) {
  const char *pszPrimary = primary_class_of_header();
  if (pszPrimary == nullptr || header_nests_objects() || item_pos.ID != 0) return;
  const bool bParents = rel_pos.ParentType != 0 || rel_pos.ParentName != 0;
  const auto *pacfFields = static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  std::vector<int> viIgnored;
  for (int i = 0; i < gplColonFieldsList.count; i++)
    if (std::strcmp(pacfFields[i].obj_type_code, pszPrimary) != 0 &&
        !(bParents && pasted_relation_may_take(pacfFields[i])))
      viIgnored.push_back(pacfFields[i].pos);
  std::string sObjects = std::string("the line's one object is of the class ") + pszPrimary +
                         ": no .CLASS column nests another and no parent is searched";
  if (bParents)
    sObjects = std::string("the line's objects are its parents, one of the class ") + pszPrimary +
               " under each and the relation it is pasted by (" +
               (rel_pos.RelationName != 0 ? "of the type its RelationName cell names, else "
                                          : "of the type ") +
               (gpszRelName != nullptr ? gpszRelName : "") +
               ", which takes no key): no .CLASS column nests another";
  QOR_UPL_stop_at_first_of_columns(std::move(viIgnored), pszMode, sObjects);
}

/* A colon column whose code names no class (nor type, nor known class in
** brackets) could be written to no object, nor could a property or system
** column of no workspace object, nor a plain column no line reads, nor a
** colon column of no object of a line: the header stops the run. */
int check_fields_pom(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "POM";
  QOR_UPL_stop_at_colon_codes_of_nothing(pszMode, nullptr);
  stop_at_system_columns_of_no_workspace_object(pszMode);
  stop_at_plain_columns_not_read(pszMode);
  take_parent_kind(pszMode);
  stop_at_colon_columns_of_no_object(pszMode);
  return 0;
}
int print_summary_pom(void) { return 0; }

/* The class:attribute columns are run control's colon fields. */
void process_fld_pom(const char *pszFieldName, int iPosition, int *piClaimed) {
  (void)pszFieldName;
  (void)iPosition;
  (void)piClaimed;
}

/* The attr=value items of a default-attribute line join the texts of its
** class, after those of earlier lines for the same class. */
static void add_default_attr_texts(const char *pszClassKey, const char *pszValue) {
  QOR_LST_named_list_t *pnlTexts =
      QOR_LST_NAMED_store(&gnsPomDefAttrTexts, pszClassKey, nullptr, (int)sizeof(char *));
  int iCount = 0;
  char **ppszItems = nullptr;
  QOR_split_string(pszValue, ",", &iCount, &ppszItems);
  for (int i = 0; i < iCount; i++) {
    QOR_LST_NAMED_add_to_stored_list(pnlTexts);
    char **ppszTexts = static_cast<char **>(pnlTexts->ptr_list.list);
    ppszTexts[pnlTexts->ptr_list.count - 1] = qor_strdup(QOR_STR_trim(ppszItems[i]));
    QOR_TRACE("Default attr text for class [%s]: [%s]\n", pszClassKey,
              ppszTexts[pnlTexts->ptr_list.count - 1]);
  }
  qor_free_string_array(iCount, ppszItems);
}

/* A default-attribute line names its class after the option's text and
** one blank; a line that names none cannot be applied and stops the run. */
static int read_default_attrs_option(const char *pszName, const char *pszValue,
                                     const char *pszTag) {
  static const char kszPrefix[] = QOR_UPL_POM_DEF_ATTRS_OPTION " ";
  const size_t iPrefix = sizeof kszPrefix - 1;
  QOR_UPL_write_cfg_option(pszTag, pszName, pszValue);
  if (std::strncmp(pszName, kszPrefix, iPrefix) != 0 || pszName[iPrefix] == '\0') {
    write_msgf("\n** ERROR: Config option [%s] must name a class: '%s <class>'!\n\n", pszName,
               QOR_UPL_POM_DEF_ATTRS_OPTION);
    QOR_UPL_logout_and_exit();
  }
  add_default_attr_texts(pszName + iPrefix, pszValue);
  return 1;
}

/* The class lists are only kept here; the engine reads them. */
int read_cfg_pom(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_pom");
  int iTaken = QOR_UPL_apply_module_option(saPomOptions, COUNT_OF(saPomOptions), pszName, pszValue,
                                           pszTag) != nullptr;
  if (!iTaken && std::strstr(pszName, QOR_UPL_POM_DEF_ATTRS_OPTION) != nullptr) {
    iTaken = read_default_attrs_option(pszName, pszValue, pszTag);
  }
  QOR_TRACE_LEAVE();
  return iTaken;
}

int set_defaults_pom(void) {
  QOR_TRACE_ENTER("set_defaults_pom");
  QOR_UPL_multi_option_number(gpszUpdateMultiPomObjsOption, &giUpdateMultiPomObjsOption);
  QOR_TRACE_LEAVE();
  return 0;
}

int record_settings_pom(void) {
  QOR_TRACE_ENTER("record_settings_pom");
  QOR_UPL_write_settings_block("  << POM OBJECTS Settings >>\n\n", saPomSettings,
                               COUNT_OF(saPomSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

void usage_pom(void) {
  std::printf("\n");
  std::printf("       POM OBJECTS\n");
  std::printf("       =======\n");
  std::printf("\n");
  std::printf("       Used to create and update pom_objects objects.\n");
  std::printf("\n");
  std::printf("       Configuration Options...\n");
  QOR_UPL_usage_option("CREATE POM OBJECTS", "ON|OFF",
                       "Controls if new POM objects should be created.", nullptr, nullptr);
  QOR_UPL_usage_option("CREATE POM OBJECTS ALWAYS", "ON|OFF",
                       "Controls if new POM objects should always be created, even if not unique.",
                       nullptr, nullptr);
  QOR_UPL_usage_option("UPDATE POM OBJECTS", "ON|OFF",
                       "Controls if existing POM objects should be updated.", nullptr, nullptr);
  QOR_UPL_usage_option("POM PRIMARY CLASS", "<primary_class_to_create>",
                       "Defines the primary class, i.e. the class of the main object to create.",
                       nullptr, nullptr);
  std::printf("\n     Field Options...\n");
  QOR_UPL_usage_field("<Class>:<Attr>[.KEY[.CLASS]]", "Specify the object class and attribute.",
                      ".KEY indicates a key field to use in a query to find objects.",
                      ".CLASS indicates a link to another object.  The data value must supply "
                      "the ref'd class.");
  std::printf("\n");
}

int create_pom(void) {
  QOR_TRACE_ENTER("create_pom");
  QOR_UPL_new_output_line();
  QOR_UPL_clear_line();
  gpolOutputLine->iIndent = 0;
  QOR_UPL_POM_process_line();
  QOR_TRACE_LEAVE();
  return 0;
}
