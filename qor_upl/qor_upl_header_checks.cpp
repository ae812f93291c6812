/*
** The checks of the header line, run once the first header line has filled
** the field model and before the first data line is read.
**
** A column whose values no step of the run takes would have them ignored
** on every line without a word; the header alone (with the mode and the
** options) shows it, so the run stops at the header instead, through
** QOR_UPL_stop_at_unused_column or a message of its own, naming the column
** (or the modifier or option) and the mode. The checks are tables: the
** columns a mode leaves unread, the effectivity columns of the older form,
** how each reader takes modifiers and which modifiers pick a column for a
** step, and the columns that only go beside an option or another column.
** The checks that only a mode's engine can weigh stand in that engine and
** are called from here.
**
** It stands with the main loop above the modes: it reads their position
** records and calls their engines' header checks. Nothing below includes
** it.
*/
#include "qor_upl_header_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "folders/upload_folders_engine.h"
#include "forms/upload_forms_engine.h"
#include "items/upload_items_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "projects/upload_projects_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_status_functions.h"
#include "relations/upload_relations_engine.h"
#include "upload_boms.h"
#include "upload_items.h"
#include "upload_kivra.h"
#include "upload_other_columns.h"
#include "workflow/upload_workflow_engine.h"

/* Columns that the header takes in every mode, with the modes that read
** them: in any other mode the column's values would be ignored without a
** word. Some are read by no mode at all: the levels of a BOM (only the
** parent_child format is loaded) and the old variant option columns,
** whose work the LVarOpt and MVarOpt columns do. */
typedef struct mode_read_column_s {
  const char *pszName;
  int *piPosition;
  const char *apszModes[2]; /* the modes that read it; null ends the list */
  const char *pszWhy;       /* why no other mode does; null: none said */
} mode_read_column_t;

static const char kReadByNoMode[] = "no mode reads it";

static const mode_read_column_t saModeReadColumns[] = {
    {"FolderContents", &folder_pos.FolderContents, {"WORKFLOW", nullptr}, nullptr},
    {"Level", &fld_pos.Level, {nullptr}, kReadByNoMode},
    {"VariantOption", &fld_pos.VariantOption, {nullptr}, kReadByNoMode},
    {"OptionDesc", &fld_pos.OptionDesc, {nullptr}, kReadByNoMode},
    {"OptionValues", &fld_pos.OptionValues, {nullptr}, kReadByNoMode},
};

/* Columns that one mode alone leaves unread though others read them: the
** release status, its date and its effectivities name a release, and no
** step of the manufacturing mode releases an object (its contexts take
** their own status columns); the project and workflow columns go to the
** item step, which no manufacturing line runs; an id mapping goes beside
** a generated id, and no manufacturing object's id is generated; a
** project takes its items by assignment, a process its objects as
** attachments, an item line makes and updates items and revisions (their
** attachments are found over the relations the attachment options name),
** an identifier goes with its item in its context and a classification
** with its object over its own relation, so none of these modes relates
** objects by a line's RelationName. */
typedef struct mode_unread_column_s {
  const char *pszName;
  int *piPosition;
  const char *pszMode;
  const char *pszWhy;
} mode_unread_column_t;

static const char kNoReleaseInMfg[] =
    "no object of the mode is released by it: a context takes its CCStatus or SCStatus column";

static const char kNoItemStepInMfg[] =
    "no line of the mode runs the item step, which alone assigns a project or starts a workflow "
    "process";

static const char kNoIdGeneratedInMfg[] =
    "no id of the mode is generated: each process, operation and work area is the one its id "
    "column names";
static const char kNoRelationInProjects[] =
    "no step of the mode relates objects: a project takes its items by assignment";
static const char kNoRelationInWorkflow[] =
    "no step of the mode relates objects: a process holds its objects as attachments";
static const char kNoRelationInItems[] =
    "no step of the mode relates objects: a line makes and updates items and revisions";
static const char kNoRelationInIdentifiers[] =
    "no step of the mode relates objects: an identifier goes with its item in its context";
static const char kNoRelationInKivra[] =
    "no step of the mode relates objects: a classification goes with its object over the "
    "classification relation";

static const mode_unread_column_t saModeUnreadColumns[] = {
    {"RelationName", &rel_pos.RelationName, "PROJECTS", kNoRelationInProjects},
    {"RelationName", &rel_pos.RelationName, "WORKFLOW", kNoRelationInWorkflow},
    {"RelationName", &rel_pos.RelationName, "ITEMS", kNoRelationInItems},
    {"RelationName", &rel_pos.RelationName, "IDENTIFIERS", kNoRelationInIdentifiers},
    {"RelationName", &rel_pos.RelationName, "KIVRA", kNoRelationInKivra},
    {"Status", &fld_pos.Status, "MFG", kNoReleaseInMfg},
    {"ReleaseDate", &fld_pos.ReleaseDate, "MFG", kNoReleaseInMfg},
    {"EffStartDate", &fld_pos.EffStartDate, "MFG", kNoReleaseInMfg},
    {"EffEndDate", &fld_pos.EffEndDate, "MFG", kNoReleaseInMfg},
    {"UnitStart", &fld_pos.UnitStart, "MFG", kNoReleaseInMfg},
    {"UnitEnd", &fld_pos.UnitEnd, "MFG", kNoReleaseInMfg},
    {"EffID", &fld_pos.EffID, "MFG", kNoReleaseInMfg},
    {"EffEndItem", &fld_pos.EffEndItem, "MFG", kNoReleaseInMfg},
    {"ProjID", &project_pos.ProjID, "MFG", kNoItemStepInMfg},
    {"ProjName", &project_pos.ProjName, "MFG", kNoItemStepInMfg},
    {"ProjDesc", &project_pos.ProjDesc, "MFG", kNoItemStepInMfg},
    {"ProjMemberUser", &project_pos.ProjMemberUser, "MFG", kNoItemStepInMfg},
    {"ProjMemberGroup", &project_pos.ProjMemberGroup, "MFG", kNoItemStepInMfg},
    {"ProjMemberRole", &project_pos.ProjMemberRole, "MFG", kNoItemStepInMfg},
    {"ProjAdminUser", &project_pos.ProjectAdminUser, "MFG", kNoItemStepInMfg},
    {"ProjPrivUser", &project_pos.ProjPrivUser, "MFG", kNoItemStepInMfg},
    {"WFProcessName", &wf_pos.WFProcessName, "MFG", kNoItemStepInMfg},
    {"WFProcessDesc", &wf_pos.WFProcessDesc, "MFG", kNoItemStepInMfg},
    {"WFProcessTpl", &wf_pos.WFProcessTpl, "MFG", kNoItemStepInMfg},
    {"WFProcessOwner", &wf_pos.WFProcessOwner, "MFG", kNoItemStepInMfg},
    {"WFProcessGroup", &wf_pos.WFProcessGroup, "MFG", kNoItemStepInMfg},
    {"WFAttachType", &wf_pos.WFAttachType, "MFG", kNoItemStepInMfg},
    {"WFAttachObject", &wf_pos.WFAttachObject, "MFG", kNoItemStepInMfg},
    {"WFInitiate", &wf_pos.WFInitiate, "MFG", kNoItemStepInMfg},
    {"AutoItemIDMapping", &fld_pos.AutoItemIDMapping, "MFG", kNoIdGeneratedInMfg},
};

/* Stops the run at the header when it has a column that the run's mode
** does not read, naming the column and the mode. */
static void stop_at_column_not_read(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "ITEMS";
  for (const mode_unread_column_t &column : saModeUnreadColumns)
    if (*column.piPosition != 0 && std::strcmp(column.pszMode, pszMode) == 0)
      QOR_UPL_stop_at_unused_column(column.pszName, *column.piPosition, pszMode, column.pszWhy);
  for (const mode_read_column_t &column : saModeReadColumns) {
    if (*column.piPosition == 0) continue;
    bool bRead = false;
    for (const char *pszReader : column.apszModes)
      bRead = bRead || (pszReader != nullptr && std::strcmp(pszReader, pszMode) == 0);
    if (bRead) continue;
    QOR_UPL_stop_at_unused_column(column.pszName, *column.piPosition, pszMode, column.pszWhy);
  }
}

/* The effectivity columns that name rather than range: the older
** effectivity form keeps a range in four attributes of the status itself
** and has no place for an id or an end item. The BOM modes read EffID as
** an occurrence's effectivity as well (bOccurrence), which keeps its id in
** either form; an end item only a status takes. */
static const struct {
  const char *pszName;
  int *piPosition;
  bool bOccurrence;
} saEffectivityNameColumns[] = {
    {"EffID", &fld_pos.EffID, true},
    {"EffEndItem", &fld_pos.EffEndItem, false},
};

/* A run that writes its statuses in the older effectivity form would drop
** every EffID and EffEndItem value its statuses take, and the form is
** known before the first line: the header stops the run at the first such
** column. In the BOM modes, whose only status is a line's change's, an
** EffID goes on to the occurrence, and an EffEndItem stops the run. */
static void stop_at_effectivity_names_of_older_form(void) {
  if (QOR_STATUS_writes_v7_effectivity()) return;
  int iFirst = 0;
  const char *pszName = nullptr;
  for (const auto &column : saEffectivityNameColumns)
    if (*column.piPosition > 0 && !(giBomLikeMode == 1 && column.bOccurrence) &&
        (iFirst == 0 || *column.piPosition < iFirst)) {
      iFirst = *column.piPosition;
      pszName = column.pszName;
    }
  if (iFirst == 0) return;
  QOR_UPL_stop_at_unused_column(pszName, iFirst, gpszMode != nullptr ? gpszMode : "ITEMS",
                                "statuses are saved in the older effectivity form, which has "
                                "no place for an effectivity id or end item");
}

/* What the reader of a column makes of its modifiers. */
enum modifier_reading_e {
  MODIFIERS_NONE,         /* the value is taken as written */
  MODIFIERS_ALL,          /* a property writer applies every one */
  MODIFIERS_ON_CLASS,     /* only the ON_CLASS class is taken (its own check weighs it) */
  MODIFIERS_POM_ATTRIBUTE /* the POM mode writes the value as written, and takes CLASS and
                             REPLACE */
};

/* The plain columns whose readers are known, in the mode that reads them
** so (null: every mode that reads the column); the first row of a column
** decides. The name and description columns go through a property writer,
** which applies every modifier (upper or lower case, a value file, a list,
** a date, the objects a value names ...), except where the forms mode
** takes the Name column as the form's name, which finds and makes the form
** by the cell as written. The relations mode's RelationName column takes
** only its ON_CLASS class. Every other plain column is read as written. */
typedef struct modifier_reader_s {
  int *piPosition;
  const char *pszMode;
  int iReading;
} modifier_reader_t;

static const modifier_reader_t saModifierReaders[] = {
    {&form_pos.FormName, nullptr, MODIFIERS_NONE},
    {&item_pos.Name, nullptr, MODIFIERS_ALL},
    {&item_pos.Desc, nullptr, MODIFIERS_ALL},
    {&rev_pos.Name, nullptr, MODIFIERS_ALL},
    {&rev_pos.Desc, nullptr, MODIFIERS_ALL},
    {&form_pos.FormDesc, nullptr, MODIFIERS_ALL},
    {&mfg_pos.SCDesc, "MFG", MODIFIERS_ALL},
    {&mfg_pos.CCDesc, "MFG", MODIFIERS_ALL},
    {&wf_pos.WFProcessName, "WORKFLOW", MODIFIERS_ALL},
    {&wf_pos.WFProcessDesc, "WORKFLOW", MODIFIERS_ALL},
    {&rel_pos.RelationName, "RELATIONS", MODIFIERS_ON_CLASS},
};

typedef int QOR_UPL_field_props_t::*modifier_flag_t;

/* The modifiers a property writer applies to a value; the POM mode's
** attributes take CLASS (the nested object's class) and REPLACE instead. */
static const modifier_flag_t saWriterModifiers[] = {
    &QOR_UPL_field_props_t::iFileField,        &QOR_UPL_field_props_t::iDateField,
    &QOR_UPL_field_props_t::iArrayField,       &QOR_UPL_field_props_t::iUpperField,
    &QOR_UPL_field_props_t::iLowerField,       &QOR_UPL_field_props_t::iTagField,
    &QOR_UPL_field_props_t::iByValField,       &QOR_UPL_field_props_t::iParentField,
    &QOR_UPL_field_props_t::iUserField,        &QOR_UPL_field_props_t::iGroupField,
    &QOR_UPL_field_props_t::iGroupMemberField, &QOR_UPL_field_props_t::iParticipantField,
    &QOR_UPL_field_props_t::iPomField,         &QOR_UPL_field_props_t::iPropField,
    &QOR_UPL_field_props_t::iLangField,        &QOR_UPL_field_props_t::iFindField,
    &QOR_UPL_field_props_t::iOnClassField,     &QOR_UPL_field_props_t::iResourcePoolField,
};
static const modifier_flag_t saPomAttributeModifiers[] = {&QOR_UPL_field_props_t::iClassField,
                                                          &QOR_UPL_field_props_t::iReplaceField};
static const modifier_flag_t saOnClassModifiers[] = {&QOR_UPL_field_props_t::iOnClassField};

/* The value modifiers each reading takes. */
static const struct {
  int iReading;
  const modifier_flag_t *paTaken;
  int iTaken;
} saReadingModifiers[] = {
    {MODIFIERS_NONE, nullptr, 0},
    {MODIFIERS_ALL, saWriterModifiers, (int)std::size(saWriterModifiers)},
    {MODIFIERS_ON_CLASS, saOnClassModifiers, (int)std::size(saOnClassModifiers)},
    {MODIFIERS_POM_ATTRIBUTE, saPomAttributeModifiers, (int)std::size(saPomAttributeModifiers)},
};

/* How the mode's reader of the plain column at the position takes
** modifiers. */
static int modifier_reading(int iPosition, const char *pszMode) {
  for (const modifier_reader_t &reader : saModifierReaders)
    if (*reader.piPosition == iPosition &&
        (reader.pszMode == nullptr || std::strcmp(reader.pszMode, pszMode) == 0))
      return reader.iReading;
  return MODIFIERS_NONE;
}

/* How the mode's reader of the colon column at the position takes
** modifiers. The general colon columns and the master-form attributes go
** through the property writer, but the POM mode writes the attributes of
** its classes itself, as written, and hands only a .PROP column to the
** writer. An occurrence note and a classification attribute are taken as
** written. */
static int colon_modifier_reading(int iPosition, const char *pszMode) {
  const QOR_UPL_field_data_t &field = gfdFieldData[iPosition];
  for (int i = 0; i < giOccNotesAttCount && i < QOR_UPL_MAX_OCC_NOTES; i++)
    if (gaOccNotesAtt[i].pos == iPosition) return MODIFIERS_NONE;
  for (int i = 0; i < giKivraAttrCount && gpiKivraAttrPositions != nullptr; i++)
    if (gpiKivraAttrPositions[i] == iPosition) return MODIFIERS_NONE;
  if (field.patColonField != nullptr && std::strcmp(pszMode, "POM") == 0 &&
      (field.pfpFieldProps == nullptr || field.pfpFieldProps->iPropField != 1))
    return MODIFIERS_POM_ATTRIBUTE;
  return MODIFIERS_ALL;
}

/* The modifiers that pick a column out for a step rather than shape its
** value, each with whether a step of the run takes it on the column, and
** why none does. KEY always is: without CHILD the column is a key of the
** line's item (and with PARENT of a parent too), and a key goes into a
** create input only. CHILD makes a key a child's, which only the BOM modes
** and the relations mode look up; MAND puts a colon column into a create
** input, which no plain column goes into (KEY brings it); BOM_OCC_KEY
** matches a line to an occurrence. APPEND and BOM_OCC_NEW no step reads,
** and CLASS and REPLACE only the POM mode's attributes. */
typedef struct picking_modifier_s {
  const char *pszName;
  modifier_flag_t piFlag;
  bool (*pfnTaken)(const QOR_UPL_field_data_t *pField, const char *pszMode);
  const char *pszWhyNot;
} picking_modifier_t;

static bool key_taken(const QOR_UPL_field_data_t *, const char *) { return true; }
static bool parent_key_taken(const QOR_UPL_field_data_t *pField, const char *) {
  return pField->pfpFieldProps->iKeyField == 1;
}
static bool child_key_taken(const QOR_UPL_field_data_t *pField, const char *pszMode) {
  return pField->pfpFieldProps->iKeyField == 1 &&
         (giBomLikeMode == 1 || std::strcmp(pszMode, "RELATIONS") == 0);
}
static bool create_input_taken(const QOR_UPL_field_data_t *pField, const char *) {
  return pField->pfpFieldProps->iKeyField == 1 || pField->patColonField != nullptr;
}
static bool occurrence_key_taken(const QOR_UPL_field_data_t *, const char *) {
  return qor_upl_bom_run_reads_occurrence_keys();
}
static bool never_taken(const QOR_UPL_field_data_t *, const char *) { return false; }

static const picking_modifier_t saPickingModifiers[] = {
    {"KEY", &QOR_UPL_field_props_t::iKeyField, key_taken, nullptr},
    {"PARENT", &QOR_UPL_field_props_t::iParentField, parent_key_taken, nullptr},
    {"CHILD", &QOR_UPL_field_props_t::iChildField, child_key_taken,
     "only a KEY column of a child takes it, in the BOM and relations modes"},
    {"MAND", &QOR_UPL_field_props_t::iIsMandatory, create_input_taken,
     "only a colon column goes into the create input of a new object"},
    {"BOM_OCC_KEY", &QOR_UPL_field_props_t::iBomOccKeyField, occurrence_key_taken,
     "no step of the run matches a line to an occurrence: only a BOM mode's run with UPDATE "
     "BOMS and UPDATE OCCURRENCES or UPDATE ALL OCCURRENCES does"},
    {"APPEND", &QOR_UPL_field_props_t::iAppendField, never_taken, "no step reads it"},
    {"BOM_OCC_NEW", &QOR_UPL_field_props_t::iBomOccNewField, never_taken, "no step reads it"},
    {"CLASS", &QOR_UPL_field_props_t::iClassField, never_taken,
     "only an attribute column of the POM mode takes it"},
    {"REPLACE", &QOR_UPL_field_props_t::iReplaceField, never_taken,
     "only an attribute column of the POM mode takes it"},
};

/* A modifier that no step of the run applies to the column would be
** ignored on every line (ChildID.UPPER finds the child by the cell as
** written, ON:note.UPPER writes the note as written, SeqNo.BOM_OCC_KEY
** matches nothing in a run that matches no occurrence): the header stops
** the run at the first such column, naming the modifier, the column, the
** mode and why. */
static void stop_at_modifiers_not_applied(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "ITEMS";
  for (int iPosition = 1; iPosition <= iFieldCount && iPosition < QOR_UPL_MAX_FIELDS; iPosition++) {
    const QOR_UPL_field_data_t &field = gfdFieldData[iPosition];
    if (field.iIgnored != 0 || field.pfpFieldProps == nullptr) continue;
    const bool bColon =
        field.patColonField != nullptr || std::strchr(gaszFieldNames[iPosition], ':') != nullptr;
    const int iReading = bColon ? colon_modifier_reading(iPosition, pszMode)
                                : modifier_reading(iPosition, pszMode);
    std::vector<modifier_flag_t> vTaken;
    for (const auto &reading : saReadingModifiers)
      if (reading.iReading == iReading)
        vTaken.assign(reading.paTaken, reading.paTaken + reading.iTaken);
    /* the POM that ON_CLASS brings goes with it */
    if (field.pfpFieldProps->iOnClassField == 1) vTaken.push_back(&QOR_UPL_field_props_t::iPomField);
    for (const picking_modifier_t &picking : saPickingModifiers)
      if (picking.pfnTaken(&field, pszMode)) vTaken.push_back(picking.piFlag);
    const char *pszModifier =
        QOR_UPL_first_modifier_not_taken(field.pfpFieldProps, vTaken.data(), (int)vTaken.size());
    if (pszModifier == nullptr) continue;
    const char *pszWhy = "the column's value is taken as written";
    for (const picking_modifier_t &picking : saPickingModifiers)
      if (std::strcmp(picking.pszName, pszModifier) == 0 && picking.pszWhyNot != nullptr)
        pszWhy = picking.pszWhyNot;
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: The modifier %s of the column '%.200s' at position %d is not "
                  "applied in the %.64s mode: %.300s, so the modifier would be ignored.  "
                  "Exiting! **\n\n",
                  pszModifier, gaszFieldNames[iPosition], iPosition, pszMode, pszWhy);
    write_msg();
    QOR_UPL_logout_and_exit();
  }
}

/* The CheckOutID and CheckOutReason cells go only into the check-out of an
** object, which only CREATE CICO makes: without it their values would be
** ignored on every line, so the header stops the run at the first. */
static void stop_at_check_out_columns_of_no_check_out(void) {
  if (giCreateCICO != 0) return;
  int iFirst = 0;
  for (int iColumn : {fld_pos.CheckOutID, fld_pos.CheckOutReason})
    if (iColumn > 0 && (iFirst == 0 || iColumn < iFirst)) iFirst = iColumn;
  if (iFirst == 0) return;
  QOR_UPL_stop_at_unused_column(gaszFieldNames[iFirst], iFirst,
                                gpszMode != nullptr ? gpszMode : "ITEMS",
                                "CREATE CICO is OFF: no object of the run is checked out");
}

/* The AutoItemIDMapping cell goes only into the new-item-ids log, beside
** an item id the run generates, which only AUTO GENERATE ITEM ID does:
** without it the values would be ignored on every line, so the header
** stops the run at the column. */
static void stop_at_id_mapping_of_no_generation(void) {
  if (giAutoGenerateItemId != 0 || fld_pos.AutoItemIDMapping <= 0) return;
  QOR_UPL_stop_at_unused_column(
      "AutoItemIDMapping", fld_pos.AutoItemIDMapping, gpszMode != nullptr ? gpszMode : "ITEMS",
      "AUTO GENERATE ITEM ID is OFF: no item id of the run is generated");
}

/* Stops the run at the header when the data file sets SEARCH FOR ITEMS BY
** in a mode whose lines do not search their items: only the items mode (no
** module's line driver, no BOM's) and the datasets mode do; any other finds
** the item its ItemID cell names, and would do the line's work on another
** item than the one the search would find. A value from the configuration
** file is left without effect there, as other options of other modes are:
** one configuration file may serve the runs of every mode. */
static void stop_at_item_search_not_read(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "ITEMS";
  if (qor_is_empty(gpszSearchForItemsBy)) return;
  if (!QOR_UPL_cfg_option_set_by_data_file("SEARCH FOR ITEMS BY")) return;
  if ((gfnCreate == nullptr && giBomLikeMode != 1) || std::strcmp(pszMode, "DATASETS") == 0)
    return;
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: The option 'SEARCH FOR ITEMS BY = %.200s' is not used in the %.64s "
                "mode: its lines find their items by ItemID, not by that search.  Exiting! **\n\n",
                gpszSearchForItemsBy, pszMode);
  write_msg();
  QOR_UPL_logout_and_exit();
}

/* A line's folder is its Folder cell, and only without a Folder column its
** FolderPath cell: a FolderPath column beside a Folder column would be
** ignored on every line, so the header stops the run at it. */
static void stop_at_folder_path_beside_folder(void) {
  if (fld_pos.Folder == 0 || folder_pos.FolderPath == 0) return;
  QOR_UPL_stop_at_unused_column("FolderPath", folder_pos.FolderPath,
                                gpszMode != nullptr ? gpszMode : "ITEMS",
                                "the Folder column names the line's folder");
}

/* The FolderType and FolderDesc columns shape only the folder a line files
** into (the workflow mode's contents folder is looked up by its type as
** well): when no line can name a folder, their values would be ignored on
** every line, so the header stops the run at the first, naming them all. */
static void stop_at_folder_values_of_no_folder(void) {
  if (QOR_UPL_FL_run_may_name_a_folder()) return;
  const char *pszMode = gpszMode != nullptr ? gpszMode : "ITEMS";
  const bool bContentsType =
      std::strcmp(pszMode, "WORKFLOW") == 0 && folder_pos.FolderContents > 0;
  QOR_UPL_stop_at_first_of_columns(
      {bContentsType ? 0 : folder_pos.FolderType, folder_pos.FolderDesc}, pszMode,
      "no line names a folder to file into: the header has no Folder or FolderPath column and "
      "neither FOLDER NAME nor TOP FOLDER is set");
}

/* Whether the lines of a forms run may name their form's parent: by the
** ItemID or RevID column. */
static bool forms_name_parent(void) { return item_pos.ID > 0 || rev_pos.ID > 0; }
/* Whether the lines of a datasets run may name their dataset's parent: by
** the ItemID column, or by SEARCH FOR ITEMS BY. */
static bool datasets_name_parent(void) {
  return item_pos.ID > 0 || !qor_is_empty(gpszSearchForItemsBy);
}
/* Whether the lines of a projects run may name an item to assign. */
static bool projects_name_item(void) { return item_pos.ID > 0; }

/* The modes whose object may stand without an item: a form without a
** parent, a dataset without a parent, a project with no item to assign.
** When the header and options show that no line names an item, the
** columns that only the line's item, its item step or the object's tie to
** the item take (a form's or dataset's relation to its parent, the folder
** cells that only a project's new item takes) would be ignored on every
** line. */
static const struct {
  const char *apszModes[3]; /* null ends the list */
  bool (*pfnNamesItem)(void);
  const int *apiAlso[4];
  const char *pszNoItem;
} saModesOfNoItem[] = {
    {{"FORMS", "CREATE_FORMS", "UPDATE_FORMS"},
     forms_name_parent,
     {&rel_pos.RelationName},
     "the header has no ItemID or RevID column: no line's form has a parent item or revision"},
    {{"DATASETS"},
     datasets_name_parent,
     {&rel_pos.RelationName},
     "the header has no ItemID column and no items are searched for: no line's dataset has a "
     "parent item or revision"},
    {{"PROJECTS"},
     projects_name_item,
     {&fld_pos.Folder, &folder_pos.FolderPath, &folder_pos.FolderType, &folder_pos.FolderDesc},
     "the header has no ItemID column: no line names an item to assign to its project"},
};

/* A header of such a mode that names no item, with a column that only an
** item of the line takes, stops the run at the first, naming them all. */
static void stop_at_item_columns_of_no_item(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "ITEMS";
  for (const auto &mode : saModesOfNoItem) {
    bool bMode = false;
    for (const char *pszName : mode.apszModes)
      bMode = bMode || (pszName != nullptr && std::strcmp(pszName, pszMode) == 0);
    if (!bMode || mode.pfnNamesItem()) continue;
    std::vector<int> viAlso;
    for (const int *piColumn : mode.apiAlso)
      if (piColumn != nullptr) viAlso.push_back(*piColumn);
    QOR_UPL_ITEMS_stop_at_item_columns_of_no_item(pszMode, viAlso, mode.pszNoItem);
  }
}

/* Runs the header's checks in turn; each one that fails stops the run. */
void QOR_UPL_check_header(void) {
  QOR_TRACE_ENTER("QOR_UPL_check_header");
  if (gfnCheckFields != nullptr) {
    gfnCheckFields();
  } else if (item_pos.ID == 0) {
    std::printf("\nThe input file must include an 'ItemID' field !\n\n");
    QOR_TRACE_LEAVE("QOR_UPL_check_header(No ItemID)");
    QOR_UPL_logout_and_exit();
  }
  /* the objects of the items and BOM modes take colon columns by code,
  ** class or type */
  if (gfnCheckFields == nullptr)
    QOR_UPL_stop_at_colon_codes_of_nothing(gpszMode != nullptr ? gpszMode : "ITEMS", nullptr);
  if (giBomLikeMode == 1 && (gpszMode == nullptr || std::strcmp(gpszMode, "MFG") != 0) &&
      fld_pos.ChildID == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s",
                  "\nThe input file must include a 'ChildID' field for PARENT_CHILD mode!\n\n");
    write_msg();
    QOR_TRACE_LEAVE("QOR_UPL_check_header(No ChildID)");
    QOR_UPL_logout_and_exit();
  }
  stop_at_column_not_read();
  stop_at_effectivity_names_of_older_form();
  stop_at_modifiers_not_applied();
  QOR_UPL_stop_at_other_modes_columns(gpszMode != nullptr ? gpszMode : "ITEMS");
  stop_at_check_out_columns_of_no_check_out();
  stop_at_id_mapping_of_no_generation();
  QOR_UPL_ITEMS_stop_at_dependants_without_key(gpszMode != nullptr ? gpszMode : "ITEMS");
  stop_at_item_columns_of_no_item();
  qor_upl_bom_stop_at_update_columns_of_add_run();
  stop_at_folder_path_beside_folder();
  stop_at_folder_values_of_no_folder();
  stop_at_item_search_not_read();
  /* the items mode's lines (no module's, no BOM's) may search their items */
  if (gfnCreate == nullptr && giBomLikeMode != 1)
    QOR_UPL_ITEMS_stop_at_columns_search_skips(gpszMode != nullptr ? gpszMode : "ITEMS");
  QOR_TRACE_LEAVE();
}
