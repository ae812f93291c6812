/*
** The POM mode's engine: what one data line does. create_pom finds the
** parents the line names (when the header has parent columns) and, under
** each parent or once for the line, processes the primary class: its
** objects are found by the class's .KEY columns (among the parent's related
** objects first), created or updated as CREATE POM OBJECTS, CREATE POM
** OBJECTS ALWAYS and UPDATE POM OBJECTS allow, given the line's attribute
** values, property and system columns; a .CLASS column makes a nested
** object of the class its cell names and hangs it on the containing
** object's reference attribute. New objects (and objects found away from
** the parent and updated) are pasted under the parent.
**
** The output row of a class record is row iObjectLevel: without parents
** the primary object reports in row 0 and its nested objects one row (and
** one indent) further down each; under parents the parent search reports
** in row 0 and the primary object in row 1.
**
** State written here (process-wide, for the run; QOR_UPL_POM_reset_engine,
** called by init_pom, sets it back): the engine record below (the primary
** class record, the line's parent record, the three class lists split on
** first use, the classes met, the WorkspaceObject class), the key
** searches built per class and per pattern of wildcard keys, and the
** objects the current line made and updated (so that a new object removed
** again takes the nested objects made for it along, and a failed line's
** roll back shows in rows of their own), and whether a workspace object of
** the line took the plain system columns. The PomObjs summary counters are
** counted here, and kept at the line's mark so that a failed line's counts
** follow the store back (an update with nothing to set, which writes
** nothing, is counted after the mark ends); rows and errors go through run
** control.
**
** QOR_UPL_POM_process_line is the line of create_pom, the pom module's
** line entry in upload_pom_objects.cpp; this file includes no driver
** header. The relation
** paste (relations/) and this engine call each other: the paste makes the
** relation objects of a class through the class records here, and the
** engine pastes new objects under their parents through the paste.
*/
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "finder/upload_finder_engine.h"
#include "pom/upload_pom_engine.h"
#include "pom_internal.h"
#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "velmora/aom.h"
#include "velmora/grm.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

/* ---- the pom settings (written by the pom module's callbacks) ---- */

char *gpszCreatePomObjects = nullptr;
char *gpszCreatePomObjectsAlways = nullptr;
char *gpszUpdatePomObjects = nullptr;
char *gpszPomPrimaryClass = nullptr;
int iFindPomObjsIfNotInParent = 0;
char *gpszUpdateMultiPomObjsOption = nullptr;
int giUpdateMultiPomObjsOption = 1;

/* A comma list of classes of an option, split once per run. */
typedef struct pom_class_list_s {
  int iCount;
  char **ppszClasses;
} pom_class_list_t;

/* The deepest nesting of .CLASS objects inside one another. */
#define POM_MAX_NESTING 16

/* The engine's record for the run. */
typedef struct pom_engine_state_s {
  QOR_UPL_POM_class_data_t pomClassData;       /* the primary class */
  QOR_UPL_OBJ_gen_obj_data_t genParentObjects; /* the parents of the line */
  bool bListsMade;
  pom_class_list_t clCreate, clAlways, clUpdate;
  pom_class_list_t clMet; /* classes met so far: each one's first meeting prints the notes */
  bool bWsomLooked;
  tag_t tWSOMClassTag;
  /* The classes of the objects being filled around the nested object in
  ** hand, outermost first. */
  int iNestingDepth;
  const char *apszNestingClasses[POM_MAX_NESTING];
} pom_engine_state_t;

static pom_engine_state_t s_pom;

/* An object the line made and saved, the row that reports it, and the
** errors counted for it as made with errors (0 or 1). */
typedef struct pom_new_object_s {
  tag_t tObject;
  int iRow;
  int iErrors;
  std::string sType, sName; /* what its row showed, for a row of its removal */
} pom_new_object_t;

static const QOR_UPL_made_counts_t kPomCounts = {&giPomObjsCreated, &giPomObjsCreatedFailed,
                                                 &giPomObjsCreatedErrors};

/* The objects the current line made and saved, in the order they were
** saved: a nested object before the object that holds it. When a new
** object is removed again, the nested objects made for it go too. Emptied
** at the start of each line. */
static std::vector<pom_new_object_t> s_vecNewObjects;
/* The objects the current line made whose delete the store refused: they
** stay, counted as made, unless the line's roll back takes them away.
** Emptied at the start of each line. */
static std::vector<pom_new_object_t> s_vecRemoveFailed;

/* An object the current line updated, what its row showed, whether the
** update wrote it (an update with nothing to set does not) and whether the
** line then pasted it under the parent: a line that fails takes what it
** wrote, and the relations it pasted, back. */
typedef struct pom_updated_object_s {
  int iRow;
  std::string sType, sName;
  bool bPasted;
  bool bWritten;
} pom_updated_object_t;

/* The updates the current line made, the mark placed before its work on
** its objects (0: none), to which a failed line goes back, and the summary
** counts kept at that mark, which follow the store back with it. Emptied
** at the start of each line. */
static std::vector<pom_updated_object_t> s_vecUpdated;
static QOR_UPL_line_mark_t s_lineMark = {0, 0, 0};
/* The updates of the current line that found nothing to set: counted as
** updated once the line's mark has ended, since no roll back undoes them
** (the object holds what the line asked of it whatever the line's end). */
static int s_iNothingSetUpdates = 0;
/* Whether a workspace object of the current line took the plain system
** columns (it writes them; an object of another class does not). Cleared
** at the start of each line. */
static bool s_bPlainSystemColumnsTaken = false;

/* The key searches built so far, by class and by the pattern of the keys
** that held a "*" (compared with like) when the search was built. Each
** search reads the key columns' value slots of its class's shared field
** list, so it serves every line and record of that class and pattern. */
static std::map<std::string, tag_t> s_mapKeySearches;

static const char kszUpdateMultiOption[] = "UPDATE MULTI POM OBJECTS OPTION";
static const char kszCreateOption[] = "CREATE POM OBJECTS";
static const char kszAlwaysOption[] = "CREATE POM OBJECTS ALWAYS";

static void free_class_list(pom_class_list_t *pcl) {
  qor_free_string_array(pcl->iCount, pcl->ppszClasses);
  pcl->iCount = 0;
  pcl->ppszClasses = nullptr;
}

void QOR_UPL_POM_reset_engine(void) {
  free_class_list(&s_pom.clCreate);
  free_class_list(&s_pom.clAlways);
  free_class_list(&s_pom.clUpdate);
  free_class_list(&s_pom.clMet);
  if (s_pom.genParentObjects.ptObjects != nullptr) MEM_free(s_pom.genParentObjects.ptObjects);
  if (s_pom.pomClassData.edEnqData.ptObjects != nullptr)
    MEM_free(s_pom.pomClassData.edEnqData.ptObjects);
  std::memset(&s_pom, 0, sizeof s_pom);
  s_mapKeySearches.clear();
  s_vecNewObjects.clear();
}

/* ---- rows ---- */

static void store_status(const char *pszStatus) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszStatus, QOR_UPL_STORE_LIST);
}

static void store_note(const char *pszNote) {
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszNote, QOR_UPL_STORE_LIST);
}

/* A status word or note put together from a format (one printf call:
** cells and names only ever as arguments). */
static void store_column_f(int iColumn, const char *pszFormat, ...)
    __attribute__((format(printf, 2, 3)));
static void store_column_f(int iColumn, const char *pszFormat, ...) {
  char szText[QOR_UPL_COLUMN_SIZE];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(szText, sizeof szText, pszFormat, args);
  va_end(args);
  QOR_UPL_store_column(iColumn, szText, QOR_UPL_STORE_LIST);
}

/* An error of the line put together from a format. */
static void store_error_f(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
static void store_error_f(const char *pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(gszErrorText, sizeof gszErrorText, pszFormat, args);
  va_end(args);
  QOR_UPL_store_error(gszErrorText);
}

/* A failed platform call of the line, with a message put together from a
** format; the caller's line goes into the message. */
static void store_itk_error_at(int iStatus, int iLine, const char *pszFormat, ...)
    __attribute__((format(printf, 3, 4)));
static void store_itk_error_at(int iStatus, int iLine, const char *pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(gszErrorText, sizeof gszErrorText, pszFormat, args);
  va_end(args);
  QOR_UPL_store_itk_errors(iStatus, gszErrorText, __FILE__, iLine);
}
#define store_itk_error_f(iStatus, ...) store_itk_error_at((iStatus), __LINE__, __VA_ARGS__)

/* The record's object, found, made, held or left as it is, is the one of
** the line that the columns of its class belong to, and, when it is a
** workspace object, the plain system columns. */
static void note_columns_of_record(const QOR_UPL_POM_class_data_t *ppom) {
  for (const QOR_LST_ptr_list_t *ppl : {&ppom->lstKeyFields, &ppom->lstStdFields}) {
    const auto *pfFields = static_cast<const QOR_UPL_POM_field_t *>(ppl->list);
    for (int i = 0; i < ppl->count; i++) QOR_UPL_note_colon_column_taken(pfFields[i].pos);
  }
  if (ppom->lIsWsom) s_bPlainSystemColumnsTaken = true;
}

std::vector<int> QOR_UPL_POM_plain_system_columns(void) {
  std::vector<int> viColumns;
  for (int iColumn : {item_pos.Owner, item_pos.Group, item_pos.CrtDate, item_pos.ModDate,
                      item_pos.LastModBy, item_pos.Name, item_pos.Desc, fld_pos.Status})
    if (iColumn > 0) viColumns.push_back(iColumn);
  return viColumns;
}

/* Makes the record's row current with the record's indent. */
static void use_record_row(const QOR_UPL_POM_class_data_t *ppom) {
  QOR_UPL_set_output_line(ppom->iObjectLevel);
  gpolOutputLine->iIndent = ppom->iObjectLevel;
}

/* The record's name on the line: the values of the class's first three
** key fields (else standard fields) joined by "/", cut to the column. */
static std::string row_name(const QOR_UPL_POM_class_data_t *ppom) {
  const QOR_LST_ptr_list_t *ppl =
      ppom->lstKeyFields.count > 0 ? &ppom->lstKeyFields : &ppom->lstStdFields;
  const QOR_UPL_POM_field_t *pfFields = static_cast<const QOR_UPL_POM_field_t *>(ppl->list);
  std::string sName;
  for (int i = 0; i < ppl->count && i < 3; i++) {
    if (i > 0) sName += "/";
    sName += gaszFields[pfFields[i].pos];
  }
  if (sName.size() >= QOR_UPL_COLUMN_SIZE) sName.resize(QOR_UPL_COLUMN_SIZE - 1);
  return sName;
}

/* ---- the class options ---- */

static void split_class_option(const char *pszOption, pom_class_list_t *pcl) {
  if (pszOption == nullptr || std::strcmp(pszOption, "OFF") == 0) return;
  QOR_split_string(pszOption, ",", &pcl->iCount, &pcl->ppszClasses);
}

/* Whole names, letter case included. */
static bool class_in_list(const pom_class_list_t *pcl, const char *pszClass) {
  for (int i = 0; i < pcl->iCount; i++)
    if (std::strcmp(pcl->ppszClasses[i], pszClass) == 0) return true;
  return false;
}

/* ---- unloading ---- */

/* Unloads the found objects of a record and forgets them. */
static void drop_found_objects(QOR_PSRCH_enq_data_t *ped) {
  if (ped->iObjectCount > 0) QOR_UPL_unload_objects(ped->iObjectCount, ped->ptObjects);
  if (ped->ptObjects != nullptr) MEM_free(ped->ptObjects);
  ped->ptObjects = nullptr;
  ped->iObjectCount = 0;
}

static void drop_children(QOR_UPL_POM_class_data_t *ppom) {
  if (ppom->ptChildren != nullptr) MEM_free(ppom->ptChildren);
  ppom->ptChildren = nullptr;
  ppom->iChildCount = 0;
}

/* ---- key search ---- */

/* The search's key: the class and which key cells hold a "*" now. */
static std::string key_search_name(const QOR_UPL_POM_class_data_t *ppom) {
  std::string sKey = qor_text_or_empty(ppom->pszClassName);
  sKey += '\x01';
  const QOR_UPL_POM_field_t *pfKeys =
      static_cast<const QOR_UPL_POM_field_t *>(ppom->lstKeyFields.list);
  for (int i = 0; i < ppom->lstKeyFields.count; i++)
    sKey += std::strchr(gaszFields[pfKeys[i].pos], '*') != nullptr ? '1' : '0';
  return sKey;
}

/* The record's key search for the line: one built before for the class
** and the line's pattern of wildcard keys, else a new one, whose
** conditions compare like for a key with "*" and equal otherwise. */
static int key_search(QOR_UPL_POM_class_data_t *ppom, tag_t *ptSearch) {
  QOR_PSRCH_enq_data_t *ped = &ppom->edEnqData;
  const std::string sKey = key_search_name(ppom);
  auto found = s_mapKeySearches.find(sKey);
  if (found != s_mapKeySearches.end()) {
    *ptSearch = found->second;
    return 0;
  }
  ped->tEnq = ped->tPreviousEnq = ped->tLastEnq = NULLTAG;
  QOR_UPL_POM_field_t *pfKeys = static_cast<QOR_UPL_POM_field_t *>(ppom->lstKeyFields.list);
  QOR_POM_attr_data_t *padAttrs = static_cast<QOR_POM_attr_data_t *>(ppom->lstKeyFieldAttrs.list);
  for (int i = 0; i < ppom->lstKeyFields.count; i++) {
    pfKeys[i].pszEnqValue = gaszFields[pfKeys[i].pos];
    int iStatus =
        QOR_PSRCH_enq_add_attr_string(ped, padAttrs[i].pszAttrName, &pfKeys[i].pszEnqValue,
                                      &padAttrs[i].iType, &padAttrs[i].tAttrID);
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Error adding string to enquiry!", __FILE__, __LINE__);
      return iStatus;
    }
  }
  s_mapKeySearches[sKey] = ped->tLastEnq;
  *ptSearch = ped->tLastEnq;
  return 0;
}

/* Runs the class's key search, narrowed to ptChildren when iChildCount is
** non-zero; the objects found go into edEnqData. -1 for a class without
** .KEY columns, else the platform's status. */
static int QOR_UPL_POM_find_object(QOR_UPL_POM_class_data_t *ppom) {
  QOR_TRACE_ENTER("QOR_UPL_POM_find_object");
  if (ppom->lstKeyFields.count == 0) {
    store_error_f("No .KEY fields defined for class '%.64s'!",
                  qor_text_or_empty(ppom->pszClassName));
    QOR_TRACE_LEAVE("QOR_UPL_POM_find_object( no keys )");
    return -1;
  }
  tag_t tSearch = NULLTAG;
  int iStatus = key_search(ppom, &tSearch);
  tag_t tToRun = tSearch, tOnIDs = NULLTAG;
  if (iStatus == 0 && ppom->iChildCount != 0) {
    iStatus = QOR_CALL(POM_create_enquiry_on_ids(ppom->iChildCount, ppom->ptChildren, &tOnIDs));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "Error creating enquiry on IDs!", __FILE__, __LINE__);
    } else {
      iStatus = QOR_CALL(POM_combine_enquiries(tOnIDs, POM_and, tSearch, &tToRun));
      if (iStatus != 0)
        QOR_UPL_store_itk_errors(iStatus, "Error combining IDs with attr enquiry!", __FILE__,
                                 __LINE__);
    }
  }
  QOR_PSRCH_enq_data_t *ped = &ppom->edEnqData;
  if (iStatus == 0) {
    if (ped->ptObjects != nullptr) MEM_free(ped->ptObjects);
    ped->ptObjects = nullptr;
    iStatus = QOR_CALL(POM_execute_enquiry(tToRun, &ped->iObjectCount, &ped->ptObjects));
    if (iStatus != 0) {
      ped->iObjectCount = 0;
      QOR_UPL_store_itk_errors(iStatus, "Error running enquiry!", __FILE__, __LINE__);
    }
  }
  if (tToRun != tSearch && tToRun != NULLTAG) QOR_CALL(POM_delete_enquiries(1, &tToRun));
  if (tOnIDs != NULLTAG) QOR_CALL(POM_delete_enquiries(1, &tOnIDs));
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* True when a key cell of the class holds a "*": such a line only finds. */
static bool wildcard_key(const QOR_UPL_POM_class_data_t *ppom) {
  const QOR_UPL_POM_field_t *pfKeys =
      static_cast<const QOR_UPL_POM_field_t *>(ppom->lstKeyFields.list);
  for (int i = 0; i < ppom->lstKeyFields.count; i++)
    if (std::strchr(gaszFields[pfKeys[i].pos], '*') != nullptr) return true;
  return false;
}

/* ---- values and nested objects ---- */

static int QOR_UPL_POM_process_class(QOR_UPL_POM_class_data_t *ppom, const char *pszClassName);
static int remove_new_objects_since(size_t iMark, const QOR_UPL_POM_class_data_t *ppom);

/* A record for the objects of a .CLASS cell: reset for the class the cell
** names, at the level given, inside the object given. */
static void init_nested_record(QOR_UPL_POM_class_data_t *pnested, const char *pszClass, int iLevel,
                               tag_t tContaining) {
  std::memset(pnested, 0, sizeof *pnested);
  QOR_UPL_POM_init_pom_class_data(pnested);
  pnested->iObjectLevel = iLevel;
  QOR_POM_init_object_data(&pnested->pomPomObjectData, pszClass, NULLTAG);
  QOR_PSRCH_enq_init_data(&pnested->edEnqData, pszClass);
  pnested->tParent = tContaining;
}

/* On the record's first use: its class, its field lists, and whether the
** class is a workspace class (a failed look-up counts as no). */
static void prepare_record(QOR_UPL_POM_class_data_t *ppom, const char *pszClassName) {
  if (ppom->pszClassName != nullptr) return;
  ppom->pszClassName = pszClassName;
  QOR_UPL_POM_get_class_field_lists(ppom);
  int iMark = QOR_error_mark();
  if (!s_pom.bWsomLooked &&
      QOR_CALL(POM_class_id_of_class("WorkspaceObject", &s_pom.tWSOMClassTag)) == 0)
    s_pom.bWsomLooked = true;
  logical lIsWsom = FALSE;
  if (s_pom.bWsomLooked &&
      QOR_CALL(POM_is_descendant(s_pom.tWSOMClassTag, ppom->pomPomObjectData.tClass, &lIsWsom)) !=
          0)
    lIsWsom = FALSE;
  ppom->lIsWsom = lIsWsom;
  QOR_drop_errors_since(iMark);
}

/* ---- objects left as they are ---- */

static const char kszUpdateOption[] = "UPDATE POM OBJECTS";

static void add_columns_not_held(const QOR_UPL_POM_class_data_t *ppom, tag_t tObject, bool bKeys,
                                 int iDepth, std::vector<int> *pvPositions);

/* The .CLASS cell of a field, on an object left as it is: held when the
** reference holds objects of the cell's class and each of them holds the
** line's columns of that class, keys included (held objects are not found
** by their keys). The column itself when the reference holds none of the
** class; else the nested columns not held. */
static void add_nested_not_held(const QOR_UPL_POM_class_data_t *ppom, tag_t tObject,
                                QOR_POM_attr_data_t *padAttr, const QOR_UPL_POM_field_t *pf,
                                int iDepth, std::vector<int> *pvPositions) {
  const char *pszClass = gaszFields[pf->pos];
  QOR_POM_object_data_t odObject = ppom->pomPomObjectData;
  odObject.tObject = tObject;
  int iHeld = 0;
  tag_t *ptHeld = nullptr;
  int iMark = QOR_error_mark();
  if (QOR_POM_ask_attr_tags(&odObject, padAttr, &iHeld, &ptHeld) != 0) iHeld = 0;
  bool bClassHeld = iHeld > 0 && iDepth < POM_MAX_NESTING;
  for (int i = 0; bClassHeld && i < iHeld; i++)
    bClassHeld = QOR_POM_is_descended_from(ptHeld[i], pszClass) != FALSE;
  QOR_drop_errors_since(iMark);
  if (!bClassHeld) {
    pvPositions->push_back(pf->pos);
  } else {
    QOR_UPL_POM_class_data_t nested;
    init_nested_record(&nested, pszClass, ppom->iObjectLevel + 1, tObject);
    prepare_record(&nested, pszClass);
    note_columns_of_record(&nested);
    for (int i = 0; i < iHeld; i++)
      add_columns_not_held(&nested, ptHeld[i], true, iDepth + 1, pvPositions);
  }
  if (ptHeld != nullptr) MEM_free(ptHeld);
}

/* The system columns of a workspace object left as it is that it does not
** hold. */
static void add_system_not_held(const QOR_UPL_POM_class_data_t *ppom, tag_t tObject,
                                std::vector<int> *pvPositions) {
  const QOR_UPL_sys_data_t *psd = &ppom->sysDetails;
  const QOR_UPL_held_column_t aColumns[] = {
      {psd->NameFld, AOM_ask_value_string, "object_name"},
      {psd->DescFld, AOM_ask_value_string, "object_desc"},
      {psd->OwnerFld, AOM_UIF_ask_value, "owning_user"},
      {psd->GroupFld, AOM_UIF_ask_value, "owning_group"},
      {psd->ModByFld, AOM_UIF_ask_value, "last_mod_user"},
      {psd->CrtDateFld, nullptr, "creation_date"},
      {psd->ModDateFld, nullptr, "last_mod_date"},
  };
  QOR_UPL_add_columns_not_held(tObject, aColumns, (int)(sizeof aColumns / sizeof aColumns[0]),
                               pvPositions);
  if (psd->StatusFld > 0 && gaszFields[psd->StatusFld][0] != '\0' &&
      !QOR_UPL_holds_status(tObject, gaszFields[psd->StatusFld]))
    pvPositions->push_back(psd->StatusFld);
}

/* Appends the key columns of the record's class whose cell the line gives
** and that the object does not hold; a key with "*" is only searched with,
** never written. */
static void add_keys_not_held(const QOR_UPL_POM_class_data_t *ppom, tag_t tObject,
                              std::vector<int> *pvPositions) {
  const QOR_UPL_POM_field_t *pfKeys =
      static_cast<const QOR_UPL_POM_field_t *>(ppom->lstKeyFields.list);
  const QOR_POM_attr_data_t *padKeys =
      static_cast<const QOR_POM_attr_data_t *>(ppom->lstKeyFieldAttrs.list);
  for (int i = 0; i < ppom->lstKeyFields.count; i++) {
    const char *pszCell = gaszFields[pfKeys[i].pos];
    if (pszCell[0] != '\0' && std::strchr(pszCell, '*') == nullptr &&
        !QOR_POM_attr_holds_value(tObject, &padKeys[i], pszCell, gpszDateInFormat))
      pvPositions->push_back(pfKeys[i].pos);
  }
}

/* Appends the columns of the record's class whose cell the line gives and
** that the object does not hold: attributes with the value as the setter
** converts it, property columns as the property setter would write them,
** .CLASS cells as above, and the system columns of a workspace object.
** With bKeys the key columns count too. */
static void add_columns_not_held(const QOR_UPL_POM_class_data_t *ppom, tag_t tObject, bool bKeys,
                                 int iDepth, std::vector<int> *pvPositions) {
  if (bKeys) add_keys_not_held(ppom, tObject, pvPositions);
  const QOR_UPL_POM_field_t *pfFields =
      static_cast<const QOR_UPL_POM_field_t *>(ppom->lstStdFields.list);
  QOR_POM_attr_data_t *padAttrs = static_cast<QOR_POM_attr_data_t *>(ppom->lstStdFieldAttrs.list);
  for (int i = 0; i < ppom->lstStdFields.count; i++) {
    const QOR_UPL_POM_field_t *pf = &pfFields[i];
    const char *pszCell = gaszFields[pf->pos];
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pf->pos];
    if (pszCell[0] == '\0' || pf->iSystemField != 0) continue;
    if (pfp != nullptr && pfp->iPropField == 1) {
      /* a class that is no workspace class takes no property column */
      if (ppom->lIsWsom && !QOR_UPL_property_holds_cell(tObject, ppom->tParent, pf->prop_name,
                                                        pf->obj_type_code, pf->pos))
        pvPositions->push_back(pf->pos);
    } else if (pfp != nullptr && pfp->iClassField == 1) {
      add_nested_not_held(ppom, tObject, &padAttrs[i], pf, iDepth, pvPositions);
    } else if (QOR_UPL_POM_check_attr_value(&padAttrs[i], pszCell) != 0 ||
               !QOR_POM_attr_holds_value(tObject, &padAttrs[i], pszCell, gpszDateInFormat)) {
      pvPositions->push_back(pf->pos);
    }
  }
  if (ppom->lIsWsom && ppom->iSetSysDetails != 0) add_system_not_held(ppom, tObject, pvPositions);
}

/* The objects of the record, found or held and left as they are (the
** class is not in UPDATE POM OBJECTS), take none of the line's values:
** when one of them does not hold a cell the line gives, the line is
** refused with an error naming the columns and the note VALUES IGNORED
** in the row; an empty or equal cell asks for nothing. bKeys: the objects
** were not found by the line's keys. True when refused. */
static bool refuse_values_not_held(const QOR_UPL_POM_class_data_t *ppom, bool bKeys) {
  std::vector<int> viNotHeld;
  for (int i = 0; i < ppom->edEnqData.iObjectCount; i++)
    add_columns_not_held(ppom, ppom->edEnqData.ptObjects[i], bKeys, s_pom.iNestingDepth,
                         &viNotHeld);
  if (viNotHeld.empty()) return false;
  QOR_UPL_refuse_values_of_found(qor_text_or_empty(ppom->pszClassName), row_name(ppom).c_str(),
                                 kszUpdateOption, QOR_UPL_held_column_names(viNotHeld).c_str());
  return true;
}

/* The objects a reference holds are updated without their keys: when one
** of them does not hold a key the line gives, the update would report the
** line's object updated while another one changed. Refused before any is
** updated, with an error naming the key columns, counted as an update that
** failed. True when refused. */
static bool refuse_held_objects_of_other_keys(const QOR_UPL_POM_class_data_t *ppom) {
  std::vector<int> viNotHeld;
  for (int i = 0; i < ppom->edEnqData.iObjectCount; i++)
    add_keys_not_held(ppom, ppom->edEnqData.ptObjects[i], &viNotHeld);
  if (viNotHeld.empty()) return false;
  store_error_f(
      "The '%.64s' object the reference holds is not [%.128s]: the values of %.200s are not "
      "updated!",
      qor_text_or_empty(ppom->pszClassName), row_name(ppom).c_str(),
      QOR_UPL_held_column_names(viNotHeld).c_str());
  store_status("UPDATE FAILED");
  giPomObjsUpdatedFailed++;
  return true;
}

/* A nested class that is already being filled further out would take the
** same columns again, and so on without end: it is refused, as is a
** nesting deeper than POM_MAX_NESTING. */
static bool nesting_allowed(const char *pszOuterClass, const char *pszClass) {
  bool bAllowed = s_pom.iNestingDepth < POM_MAX_NESTING &&
                  std::strcmp(qor_text_or_empty(pszOuterClass), pszClass) != 0;
  for (int i = 0; bAllowed && i < s_pom.iNestingDepth; i++)
    bAllowed = std::strcmp(s_pom.apszNestingClasses[i], pszClass) != 0;
  if (!bAllowed)
    store_error_f(
        "Nested object of class '%.64s' refused: the class is already being filled "
        "around it, or the nesting is deeper than %d!",
        pszClass, POM_MAX_NESTING);
  return bAllowed;
}

/* The field's cell as the class of a nested object in the reference
** attribute of the record's object; the attach outcome goes into the nested
** object's row. A nested object the line made for an attach that then
** fails is removed again, with the objects made for it. The status of the
** attach; -1 when the cell's object was
** neither found, made nor already attached (the nested row says why), so
** that the containing object does not read as wholly set. */
static int process_nested_object(QOR_UPL_POM_class_data_t *ppom, QOR_POM_attr_data_t *padAttr,
                                 const QOR_UPL_POM_field_t *pf) {
  char *pszCell = gaszFields[pf->pos];
  if (!nesting_allowed(ppom->pszClassName, pszCell)) return -1;
  QOR_UPL_POM_class_data_t nested;
  init_nested_record(&nested, pszCell, ppom->iObjectLevel + 1, ppom->pomPomObjectData.tObject);
  use_record_row(&nested);

  bool bUsingAttached = false;
  if (ppom->iNewObject == 0) {
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pf->pos];
    if (pfp != nullptr && pfp->iReplaceField == 1) {
      store_status("REPLACE");
    } else {
      int iStatus =
          QOR_POM_ask_attr_tags(&ppom->pomPomObjectData, padAttr, &nested.edEnqData.iObjectCount,
                                &nested.edEnqData.ptObjects);
      if (iStatus != 0) nested.edEnqData.iObjectCount = 0;
      if (nested.edEnqData.iObjectCount > 0) {
        store_status("EXISTING");
        bUsingAttached = true;
      }
    }
  }
  s_pom.apszNestingClasses[s_pom.iNestingDepth++] = qor_text_or_empty(ppom->pszClassName);
  const size_t iMark = s_vecNewObjects.size();
  int iOutcome = QOR_UPL_POM_process_class(&nested, pszCell);
  s_pom.iNestingDepth--;

  /* objects the reference holds that were refused or not updated leave the
  ** containing object short of what the line asked */
  int iStatus = bUsingAttached ? iOutcome : 0;
  if (!bUsingAttached) {
    int iCount = 0;
    const tag_t *ptTags = nullptr;
    if (nested.pomPomObjectData.tObject != NULLTAG) {
      iCount = 1;
      ptTags = &nested.pomPomObjectData.tObject;
    } else if (nested.edEnqData.iObjectCount > 0) {
      iCount = nested.edEnqData.iObjectCount;
      ptTags = nested.edEnqData.ptObjects;
    }
    if (iCount == 0) {
      iStatus = -1;
    } else {
      iStatus = QOR_POM_set_attr_tags(&ppom->pomPomObjectData, padAttr, iCount, ptTags);
      if (iStatus == 0) {
        store_status("ATTACHED");
        store_column_f(QOR_UPL_COL_NOTES, "Parent attr '%.64s'",
                       qor_text_or_empty(padAttr->pszAttrName));
      } else {
        store_status("ATTACH FAILED");
        store_itk_error_f(iStatus, "ATTACH to Parent attr '%.64s' FAILED",
                          qor_text_or_empty(padAttr->pszAttrName));
        if (s_vecNewObjects.size() > iMark) {
          remove_new_objects_since(iMark, ppom);
          nested.pomPomObjectData.tObject = NULLTAG; /* deleted, or left as a made object */
        }
      }
    }
  }
  /* The nested record lives for this cell only. */
  if (nested.pomPomObjectData.tObject != NULLTAG)
    QOR_UPL_unload_object(nested.pomPomObjectData.tObject);
  drop_found_objects(&nested.edEnqData);
  drop_children(&nested);
  use_record_row(ppom);
  return iStatus;
}

/* Sets the line's cells of a field list on the record's object; a .CLASS
** cell becomes a nested object. *piCount grows by one for each non-empty
** attribute or .CLASS cell. The first failed value step's status, else 0. */
static int QOR_UPL_POM_set_details(QOR_UPL_POM_class_data_t *ppom, QOR_LST_ptr_list_t *pplFields,
                                   QOR_LST_ptr_list_t *pplAttrs, int *piCount) {
  QOR_TRACE_ENTER("QOR_UPL_POM_set_details");
  int iResult = 0;
  QOR_UPL_POM_field_t *pfFields = static_cast<QOR_UPL_POM_field_t *>(pplFields->list);
  QOR_POM_attr_data_t *padAttrs = static_cast<QOR_POM_attr_data_t *>(pplAttrs->list);
  for (int i = 0; i < pplFields->count; i++) {
    const QOR_UPL_POM_field_t *pf = &pfFields[i];
    char *pszCell = gaszFields[pf->pos];
    if (pszCell[0] == '\0') continue;
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pf->pos];
    if (pfp != nullptr && pfp->iPropField == 1) {
      ppom->iSetProperties = 1;
      continue;
    }
    if (pf->iSystemField != 0) continue;
    (*piCount)++;
    int iStatus;
    if (pfp != nullptr && pfp->iClassField == 1) {
      iStatus = process_nested_object(ppom, &padAttrs[i], pf);
    } else {
      iStatus = QOR_UPL_POM_set_attr_value(ppom, &padAttrs[i], pszCell);
      if (iStatus == QOR_UPL_POM_NOT_A_NUMBER) {
        std::snprintf(gszErrorText, sizeof gszErrorText,
                      "Failed to set '%.64s' attribute '%.64s'! '%.64s' is not a number.",
                      qor_text_or_empty(ppom->pszClassName), padAttrs[i].pszAttrName, pszCell);
        QOR_UPL_store_error(gszErrorText);
      } else if (iStatus != 0) {
        store_itk_error_f(iStatus, "Failed to set '%.64s' attribute '%.64s'!",
                          qor_text_or_empty(ppom->pszClassName),
                          qor_text_or_empty(padAttrs[i].pszAttrName));
      }
    }
    if (iResult == 0) iResult = iStatus;
  }
  QOR_TRACE_LEAVE();
  return iResult;
}

/* The .PROP columns of the list and the system columns on a workspace
** object; *piCount grows by the fields set. Non-zero when a step failed. */
static int QOR_UPL_POM_set_system_and_prop_details(QOR_UPL_POM_class_data_t *ppom,
                                                   QOR_LST_ptr_list_t *pplFields, int *piCount) {
  QOR_TRACE_ENTER("QOR_UPL_POM_set_system_and_prop_details");
  if (!ppom->lIsWsom) {
    QOR_TRACE_LEAVE("QOR_UPL_POM_set_system_and_prop_details( no workspace object )");
    return 0;
  }
  int iFailed = 0;
  tag_t tObject = ppom->pomPomObjectData.tObject;
  if (ppom->iSetProperties) {
    const QOR_UPL_POM_field_t *pfFields = static_cast<const QOR_UPL_POM_field_t *>(pplFields->list);
    for (int i = 0; i < pplFields->count; i++) {
      const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pfFields[i].pos];
      if (pfp == nullptr || pfp->iPropField != 1) continue;
      int iStatus = QOR_UPL_set_object_property(tObject, ppom->tParent, pfFields[i].prop_name,
                                                pfFields[i].obj_type_code, pfFields[i].pos);
      iFailed += iStatus != 0 ? 1 : 0;
      if (iStatus == 0) (*piCount)++;
    }
    if (*piCount > 0 && QOR_UPL_save_this(tObject, NULLTAG) != 0) iFailed++;
  }
  if (ppom->iSetSysDetails) {
    int iSet = 0;
    if (set_object_system_data(tObject, &ppom->sysDetails, &iSet) != 0) iFailed++;
    *piCount += iSet;
    if (*piCount > 0 && QOR_POM_save(&ppom->pomPomObjectData) != 0) iFailed++;
  }
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* ---- create and update ---- */

/* Deletes the objects the line made since the mark, last made first (an
** object before the nested ones it refers to); each row says so and the
** object no longer counts as created. One that cannot be deleted stays,
** counted as created, and its row says why. The number of objects that
** could not be deleted. */
static int remove_new_objects_since(size_t iMark, const QOR_UPL_POM_class_data_t *ppom) {
  int iKept = 0;
  while (s_vecNewObjects.size() > iMark) {
    pom_new_object_t made = s_vecNewObjects.back();
    s_vecNewObjects.pop_back();
    QOR_UPL_set_output_line(made.iRow);
    int iStatus =
        QOR_UPL_remove_new_object(made.tObject, "AOM_delete failed!", &kPomCounts, made.iErrors);
    if (iStatus != 0) {
      store_status("REMOVE Failed");
      s_vecRemoveFailed.push_back(made);
      iKept++;
      continue;
    }
    store_status("OBJECT REMOVED");
  }
  use_record_row(ppom);
  return iKept;
}

/* Drops a new instance that is not to be kept, with the nested objects
** made for it since the mark. */
static void discard_new_object(QOR_UPL_POM_class_data_t *ppom, size_t iMark) {
  QOR_CALL(POM_unload_instances(1, &ppom->pomPomObjectData.tObject));
  ppom->pomPomObjectData.tObject = NULLTAG;
  remove_new_objects_since(iMark, ppom);
}

/* Whether a .CLASS cell names a class the store holds; one that does not
** is an error of the line naming it. */
static bool nested_class_known(const QOR_UPL_POM_class_data_t *ppom, const char *pszAttr,
                               const char *pszCell) {
  tag_t tClass = NULLTAG;
  int iMark = QOR_error_mark();
  int iStatus = QOR_CALL(POM_class_id_of_class(pszCell, &tClass));
  QOR_drop_errors_since(iMark);
  if (iStatus == 0 && tClass != NULLTAG) return true;
  store_error_f("Failed to set '%.64s' attribute '%.64s'! Class '%.64s' not found.",
                qor_text_or_empty(ppom->pszClassName), pszAttr, pszCell);
  return false;
}

/* Whether the line leaves a .KEY column of the nested object's class empty:
** such an object can be neither found nor made whole (an empty cell is not
** set), so the cell is an error of the line naming it. */
static bool nested_key_empty(const QOR_UPL_POM_class_data_t *ppom, const char *pszAttr,
                             const char *pszCell) {
  const QOR_UPL_colon_field_t *pcfFields =
      static_cast<const QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const QOR_UPL_colon_field_t *pcf = &pcfFields[i];
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pcf->pos];
    if (std::strcmp(pcf->obj_type_code, pszCell) != 0 || pfp == nullptr || pfp->iKeyField == 0 ||
        gaszFields[pcf->pos][0] != '\0')
      continue;
    store_error_f(
        "Failed to set '%.64s' attribute '%.64s'! The '%.64s' object's key '%.64s' is "
        "empty.",
        qor_text_or_empty(ppom->pszClassName), pszAttr, pszCell, pcf->prop_name);
    return true;
  }
  return false;
}

/* The .CLASS cells of the line that name no class the store holds, or a
** nested object whose key is empty, each an error of the line: the number
** of cells refused. For an object found (bFound), the key is checked only
** for the cells whose nested object is to be found or made: one that the
** object holds already, and whose column does not replace it, is the one
** used. */
static int count_nested_refused(QOR_UPL_POM_class_data_t *ppom, bool bFound) {
  const QOR_UPL_POM_field_t *pfFields =
      static_cast<const QOR_UPL_POM_field_t *>(ppom->lstStdFields.list);
  QOR_POM_attr_data_t *padAttrs = static_cast<QOR_POM_attr_data_t *>(ppom->lstStdFieldAttrs.list);
  int iRefused = 0;
  for (int i = 0; i < ppom->lstStdFields.count; i++) {
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pfFields[i].pos];
    const char *pszCell = gaszFields[pfFields[i].pos];
    const char *pszAttr = qor_text_or_empty(padAttrs[i].pszAttrName);
    if (pfFields[i].iSystemField != 0 || pszCell[0] == '\0' || pfp == nullptr ||
        pfp->iPropField == 1 || pfp->iClassField != 1)
      continue;
    if (!nested_class_known(ppom, pszAttr, pszCell)) {
      iRefused++;
      continue;
    }
    if (!bFound) {
      if (nested_key_empty(ppom, pszAttr, pszCell)) iRefused++;
      continue;
    }
    int iHeld = 0;
    tag_t *ptHeld = nullptr;
    if (pfp->iReplaceField != 1) {
      int iMark = QOR_error_mark();
      if (QOR_POM_ask_attr_tags(&ppom->pomPomObjectData, &padAttrs[i], &iHeld, &ptHeld) != 0)
        iHeld = 0;
      QOR_drop_errors_since(iMark);
      if (ptHeld != nullptr) MEM_free(ptHeld);
    }
    if (iHeld == 0 && nested_key_empty(ppom, pszAttr, pszCell)) iRefused++;
  }
  return iRefused;
}

/* The line's empty .KEY cells of the class, each an error of the line
** naming it: an object made without its key could never be found again,
** and the line fed back would make another. The number of cells refused. */
static int count_empty_keys(const QOR_UPL_POM_class_data_t *ppom) {
  const QOR_UPL_POM_field_t *pfKeys =
      static_cast<const QOR_UPL_POM_field_t *>(ppom->lstKeyFields.list);
  const QOR_POM_attr_data_t *padAttrs =
      static_cast<const QOR_POM_attr_data_t *>(ppom->lstKeyFieldAttrs.list);
  /* a line that gives the class no value at all makes nothing anyway */
  const QOR_UPL_POM_field_t *pfStd =
      static_cast<const QOR_UPL_POM_field_t *>(ppom->lstStdFields.list);
  bool bValues = false;
  for (int i = 0; i < ppom->lstStdFields.count && !bValues; i++)
    bValues = gaszFields[pfStd[i].pos][0] != '\0';
  int iRefused = 0;
  for (int i = 0; bValues && i < ppom->lstKeyFields.count; i++) {
    if (gaszFields[pfKeys[i].pos][0] != '\0') continue;
    store_error_f("The key '%.64s' of '%.64s' is empty: nothing created!",
                  qor_text_or_empty(padAttrs[i].pszAttrName), qor_text_or_empty(ppom->pszClassName));
    iRefused++;
  }
  return iRefused;
}

/* The line's values of the class's standard columns that the new object
** could not take, each an error of the line naming it: a text longer than
** its attribute holds, a text that is no number for a number attribute, a
** .CLASS cell naming no class, an owner or group (of a workspace class)
** that is not there. An object made with such a value would be kept
** without it, and the line fed back would only find it; so the value is
** refused before anything is made. The number of values refused. */
static int count_values_refused(QOR_UPL_POM_class_data_t *ppom) {
  const QOR_UPL_POM_field_t *pfFields =
      static_cast<const QOR_UPL_POM_field_t *>(ppom->lstStdFields.list);
  const QOR_POM_attr_data_t *padAttrs =
      static_cast<const QOR_POM_attr_data_t *>(ppom->lstStdFieldAttrs.list);
  int iRefused = 0;
  for (int i = 0; i < ppom->lstStdFields.count; i++) {
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pfFields[i].pos];
    const char *pszCell = gaszFields[pfFields[i].pos];
    const char *pszAttr = qor_text_or_empty(padAttrs[i].pszAttrName);
    if (pfFields[i].iSystemField != 0 || pszCell[0] == '\0' ||
        (pfp != nullptr && pfp->iPropField == 1))
      continue;
    if (pfp != nullptr && pfp->iClassField == 1) continue; /* counted below */
    if (QOR_UPL_POM_check_attr_value(&padAttrs[i], pszCell) != 0) {
      store_error_f("Failed to set '%.64s' attribute '%.64s'! '%.64s' is not a number.",
                    qor_text_or_empty(ppom->pszClassName), pszAttr, pszCell);
      iRefused++;
      continue;
    }
    if (padAttrs[i].iType != POM_string || padAttrs[i].iMaxLength <= 0 ||
        std::strlen(pszCell) <= (size_t)padAttrs[i].iMaxLength)
      continue;
    store_error_f("Value of '%.64s' attribute '%.64s' is longer than %d characters!",
                  qor_text_or_empty(ppom->pszClassName), pszAttr, padAttrs[i].iMaxLength);
    iRefused++;
  }
  if (ppom->lIsWsom && ppom->iSetSysDetails != 0 &&
      QOR_UPL_check_owner_names(ppom->sysDetails.OwnerFld, ppom->sysDetails.GroupFld) != 0)
    iRefused++;
  return iRefused + count_nested_refused(ppom, false) + count_empty_keys(ppom);
}

/* Creates, fills and saves one new object of the record's class. */
static int QOR_UPL_POM_create_object(QOR_UPL_POM_class_data_t *ppom) {
  QOR_TRACE_ENTER("QOR_UPL_POM_create_object");
  const char *pszClass = ppom->pszClassName;
  const size_t iMark = s_vecNewObjects.size();
  if (count_values_refused(ppom) != 0) {
    giPomObjsCreatedFailed++;
    store_status("CREATE FAILED");
    ppom->pomPomObjectData.tObject = NULLTAG;
    QOR_TRACE_LEAVE("QOR_UPL_POM_create_object( value refused )");
    return -1;
  }
  int iStatus = QOR_POM_create_object(&ppom->pomPomObjectData);
  if (iStatus != 0) {
    ppom->pomPomObjectData.tObject = NULLTAG;
    store_itk_error_f(iStatus, "Failed to create '%.64s'!", qor_text_or_empty(pszClass));
    QOR_TRACE_LEAVE("QOR_UPL_POM_create_object( not created )");
    return iStatus;
  }
  int iFailed = 0;
  if (QOR_POM_set_known_default_attrs(&ppom->pomPomObjectData) != 0) {
    store_error_f("Error setting default attributes for '%.64s'!", qor_text_or_empty(pszClass));
    iFailed++;
  }
  if (QOR_UPL_POM_set_supplied_class_attr_defaults(ppom) != 0) {
    store_error_f("Error setting supplied default attributes for '%.64s'!",
                  qor_text_or_empty(pszClass));
    iFailed++;
  }
  int iKeyCount = 0, iStdCount = 0;
  iStatus = QOR_UPL_POM_set_details(ppom, &ppom->lstKeyFields, &ppom->lstKeyFieldAttrs, &iKeyCount);
  if (iStatus != 0) { /* an object without its key could never be found again */
    giPomObjsCreatedFailed++;
    store_status("CREATE FAILED");
    discard_new_object(ppom, iMark);
    QOR_TRACE_LEAVE("QOR_UPL_POM_create_object( key not set )");
    return iStatus;
  }
  if (QOR_UPL_POM_set_details(ppom, &ppom->lstStdFields, &ppom->lstStdFieldAttrs, &iStdCount) != 0)
    iFailed++;
  if (iKeyCount + iStdCount == 0) {
    giPomObjsCreatedFailed++;
    store_status("CREATE FAILED - NO FIELDS TO SET");
    discard_new_object(ppom, iMark);
    QOR_TRACE_LEAVE("QOR_UPL_POM_create_object( no fields )");
    return 0;
  }
  iStatus = QOR_POM_save(&ppom->pomPomObjectData);
  if (iStatus != 0) {
    giPomObjsCreatedFailed++;
    store_status("CREATE FAILED");
    store_itk_error_f(iStatus, "Failed to save '%.64s'!", qor_text_or_empty(pszClass));
    discard_new_object(ppom, iMark);
    QOR_TRACE_LEAVE("QOR_UPL_POM_create_object( not saved )");
    return iStatus;
  }
  giPomObjsCreated++;
  int iSet = 0;
  iStatus = QOR_UPL_POM_set_system_and_prop_details(ppom, &ppom->lstStdFields, &iSet);
  if (iStatus != 0) iFailed++;
  if (iFailed > 0) giPomObjsCreatedErrors++;
  s_vecNewObjects.push_back({ppom->pomPomObjectData.tObject, ppom->iObjectLevel,
                             iFailed > 0 ? 1 : 0, qor_text_or_empty(ppom->pszClassName),
                             row_name(ppom)});
  store_status(iFailed > 0 ? "CREATED WITH ERRORS" : "CREATED");
  /* Kept, an object without a value its line gave would only be found by
  ** the line fed back: it goes again, with the objects made for it. */
  if (iFailed > 0 && remove_new_objects_since(iMark, ppom) == 0) {
    ppom->pomPomObjectData.tObject = NULLTAG;
    QOR_TRACE_LEAVE("QOR_UPL_POM_create_object( removed again )");
    return iStatus != 0 ? iStatus : iFailed;
  }
  QOR_POM_refresh(&ppom->pomPomObjectData, FALSE);
  QOR_TRACE_LEAVE();
  return iStatus != 0 ? iStatus : iFailed;
}

/* Whether the line gives a cell of a system column (owner, group, dates,
** last modifier, name, description, status) to a workspace object. */
static bool system_cell_given(const QOR_UPL_POM_class_data_t *ppom) {
  if (!ppom->lIsWsom || ppom->iSetSysDetails == 0) return false;
  const QOR_UPL_sys_data_t *psd = &ppom->sysDetails;
  const int aiColumns[] = {psd->OwnerFld, psd->GroupFld, psd->CrtDateFld, psd->ModDateFld,
                           psd->ModByFld, psd->NameFld,  psd->DescFld,    psd->StatusFld};
  for (int iColumn : aiColumns)
    if (iColumn > 0 && gaszFields[iColumn][0] != '\0') return true;
  return false;
}

/* Whether an update runs the property and system step: for the class's
** property columns, and for system cells the line gives, which would
** otherwise read updated while the object kept what it had. */
static bool update_sets_system_and_props(const QOR_UPL_POM_class_data_t *ppom) {
  return ppom->iSetProperties == 1 || system_cell_given(ppom);
}

/* Locks, fills, saves and unlocks the object in pomPomObjectData; the lock
** (and a site taken off the object) goes back on every way out.
** *pbNothingSet: whether the line gave the object nothing to set (its row
** reads NO FIELDS TO SET and nothing of it was written). */
static int QOR_UPL_POM_update_object(QOR_UPL_POM_class_data_t *ppom, bool *pbNothingSet) {
  *pbNothingSet = false;
  QOR_TRACE_ENTER("QOR_UPL_POM_update_object");
  const bool bSystemAndProps = update_sets_system_and_props(ppom);
  /* a nested object the line cannot have, or an owner or group that is not
  ** there, changes nothing of the object */
  bool bOwnerRefused = ppom->lIsWsom && ppom->iSetSysDetails != 0 && bSystemAndProps &&
                       QOR_UPL_check_owner_names(ppom->sysDetails.OwnerFld,
                                                 ppom->sysDetails.GroupFld) != 0;
  if (count_nested_refused(ppom, true) != 0 || bOwnerRefused) {
    store_status("UPDATE FAILED");
    QOR_TRACE_LEAVE("QOR_UPL_POM_update_object( value refused )");
    return 1;
  }
  const size_t iMark = s_vecNewObjects.size();
  tag_t tObject = ppom->pomPomObjectData.tObject;
  QOR_TRACE_OBJECT(tObject);
  QOR_lock_scope_t lock(tObject);
  int iStatus = QOR_UPL_lock_in_scope(&lock);
  if (iStatus != 0) {
    store_itk_error_f(iStatus, "Failed to lock '%.64s'!", qor_text_or_empty(ppom->pszClassName));
    store_status("UPDATE FAILED");
    QOR_TRACE_LEAVE("QOR_UPL_POM_update_object( not locked )");
    return iStatus;
  }
  int iCount = 0;
  if (QOR_UPL_POM_set_details(ppom, &ppom->lstStdFields, &ppom->lstStdFieldAttrs, &iCount) != 0) {
    /* A value the object could not take: the values set before it are not
    ** saved (the unlocking refresh drops them) and the nested objects made
    ** for it go again, so the line fed back finds the object as it was. */
    remove_new_objects_since(iMark, ppom);
    store_status("UPDATE FAILED");
    store_note("ATTR Errors");
    QOR_TRACE_LEAVE("QOR_UPL_POM_update_object( value not set )");
    return 1;
  }
  int iFailed = 0;
  if (iCount > 0) {
    iStatus = QOR_UPL_save(tObject);
    if (iStatus != 0) {
      store_itk_error_f(iStatus, "Failed to save '%.64s'!", qor_text_or_empty(ppom->pszClassName));
      store_status("UPDATE FAILED");
      store_note("SAVE Failed");
      iFailed++;
    }
  }
  if (bSystemAndProps) {
    int iSet = 0;
    if (QOR_UPL_POM_set_system_and_prop_details(ppom, &ppom->lstStdFields, &iSet) != 0) iFailed++;
    if (QOR_UPL_save_object(tObject, lock.tSite) != 0) iFailed++;
    lock.tSite = NULLTAG; /* the save put it back */
  }
  int iResult = 0;
  if (iCount == 0 && !bSystemAndProps) {
    store_status("NO FIELDS TO SET");
    *pbNothingSet = true;
  } else if (iFailed != 0) {
    store_status("UPDATE FAILED");
    store_note("ATTR Errors");
    iResult = iFailed;
  } else {
    store_status("UPDATED");
  }
  QOR_TRACE_LEAVE();
  return iResult;
}

/* Updates the record's object and counts the outcome (an update with
** nothing to set once the line's mark has ended). */
static int update_and_count(QOR_UPL_POM_class_data_t *ppom) {
  bool bNothingSet = false;
  int iStatus = QOR_UPL_POM_update_object(ppom, &bNothingSet);
  if (iStatus != 0) {
    giPomObjsUpdatedFailed++;
    return iStatus;
  }
  if (bNothingSet) s_iNothingSetUpdates++;
  else giPomObjsUpdated++;
  s_vecUpdated.push_back({ppom->iObjectLevel, qor_text_or_empty(ppom->pszClassName),
                          row_name(ppom), false, !bNothingSet});
  return 0;
}

/* The texts a paste leaves when it made the link (a relation, or a place
** in a folder parent). */
static const char *const kapszLinkMade[] = {"RELATION PASTED", "PASTED TO FOLDER"};

/* Pastes the object under the current parent; the paste reports into the
** current row. *pbLinked (when given): whether the paste made the link,
** which was not there before. */
static int paste_under_parent(QOR_UPL_POM_class_data_t *ppom, tag_t tObject,
                              bool *pbLinked = nullptr) {
  QOR_UPL_OBJ_gen_obj_data_t genPaste;
  QOR_UPL_OBJ_init_structure(&genPaste);
  genPaste.tObject = tObject;
  genPaste.iObjectCount = 1;
  genPaste.iBuildLine = 0;
  int iStatus = QOR_UPL_REL_paste_children(ppom->pgenParentObjects, &genPaste);
  for (const char *pszMade : kapszLinkMade)
    if (pbLinked != nullptr && iStatus == 0 && std::strcmp(genPaste.szStatus, pszMade) == 0)
      *pbLinked = true;
  return iStatus;
}

/* ---- find, create or update ---- */

/* The three class lists on the first call of the run, and whether this is
** the class's first meeting. */
static bool meet_class(const char *pszClass) {
  if (!s_pom.bListsMade) {
    split_class_option(gpszCreatePomObjects, &s_pom.clCreate);
    split_class_option(gpszCreatePomObjectsAlways, &s_pom.clAlways);
    split_class_option(gpszUpdatePomObjects, &s_pom.clUpdate);
    s_pom.bListsMade = true;
  }
  if (class_in_list(&s_pom.clMet, pszClass)) return false;
  QOR_STR_ITK_array_add_string(&s_pom.clMet.ppszClasses, &s_pom.clMet.iCount, pszClass, nullptr);
  return true;
}

/* What the line asks of the class. */
typedef struct pom_decision_s {
  bool bCreate, bUpdate, bFind;
  int iAttached; /* -1 no parent, 0 found away from the parent, 1 among its related objects */
} pom_decision_t;

static pom_decision_t decide(const char *pszClass, bool bFirstMeeting) {
  pom_decision_t d = {class_in_list(&s_pom.clCreate, pszClass),
                      class_in_list(&s_pom.clUpdate, pszClass), true, -1};
  if (class_in_list(&s_pom.clAlways, pszClass)) {
    if (!d.bCreate) {
      d.bCreate = true;
      if (bFirstMeeting)
        write_msgf("NOTE: %s reset to ON, since %s is ON, for class '%s'\n", kszCreateOption,
                   kszAlwaysOption, pszClass);
    }
    d.bFind = false;
    if (bFirstMeeting)
      write_msgf("NOTE: Not looking for existing objects, since %s is ON, for class '%s'\n\n",
                 kszAlwaysOption, pszClass);
  }
  return d;
}

/* The current parent updated with the class's columns, when it is of the
** class (or below); counted like any update. */
static void update_parent(QOR_UPL_POM_class_data_t *ppom) {
  tag_t tParent = ppom->pgenParentObjects->tObject;
  if (!QOR_POM_is_descended_from(tParent, ppom->pszClassName)) return;
  tag_t tAside = ppom->pomPomObjectData.tObject;
  ppom->pomPomObjectData.tObject = tParent;
  update_and_count(ppom);
  ppom->pomPomObjectData.tObject = tAside;
}

/* The search under the parent (which is updated first when update is on
** and it is of the class): its related objects that match the keys.
** *piDone: 0 the general search follows, 1 the search is over, 2 the class
** ends here. 0, or the status of a failed listing or search (recorded). */
static int search_in_parent(QOR_UPL_POM_class_data_t *ppom, pom_decision_t *pd, int *piDone) {
  *piDone = 0;
  pd->iAttached = 0;
  if (pd->bUpdate) update_parent(ppom);
  drop_children(ppom);
  int iStatus = QOR_CALL(GRM_list_secondary_objects_only(ppom->pgenParentObjects->tObject,
                                                         ppom->pgenParentObjects->tOwningRelationType,
                                                         &ppom->iChildCount, &ppom->ptChildren));
  if (iStatus != 0) {
    ppom->iChildCount = 0;
    store_itk_error_f(iStatus, "Error listing the objects related to the parent for class '%.64s'!",
                      qor_text_or_empty(ppom->pszClassName));
    store_status("NOT FOUND");
    return iStatus;
  }
  if (ppom->iChildCount > 0) {
    iStatus = QOR_UPL_POM_find_object(ppom);
    drop_children(ppom);
    if (iStatus != 0) {
      store_error_f("Error finding objects in parent for class '%.64s'!",
                    qor_text_or_empty(ppom->pszClassName));
      store_status("NOT FOUND");
      return iStatus;
    }
    if (ppom->edEnqData.iObjectCount > 0) {
      pd->iAttached = 1;
      *piDone = 1;
      return 0;
    }
  }
  if (iFindPomObjsIfNotInParent == 0) {
    if (!pd->bCreate) {
      store_status("NO SECONDARY OBJECTS FOUND");
      QOR_UPL_store_error("NO SECONDARY OBJECTS FOUND");
      store_note("CREATE is OFF");
      *piDone = 2; /* the class ends here */
      return 0;
    }
    *piDone = 1;
  }
  return 0;
}

/* The objects found, in the row, and what follows from them. False when
** the objects found are left as they are and the line's values they do not
** hold are refused. */
static bool report_search(QOR_UPL_POM_class_data_t *ppom, pom_decision_t *pd) {
  int iFound = ppom->edEnqData.iObjectCount;
  if (iFound == 0) {
    if (!pd->bCreate) {
      giPomObjsNotFound++;
      store_status("NOT FOUND");
      store_note("CREATE is OFF");
      /* the object the line names is neither there nor made */
      store_error_f("No '%.64s' object matches the line's keys and CREATE is OFF!",
                    qor_text_or_empty(ppom->pszClassName));
    }
    pd->bUpdate = false;
    return true;
  }
  store_status(pd->iAttached == 1 ? "ATTACHED FOUND" : "FOUND");
  char szNote[64];
  std::snprintf(szNote, sizeof szNote, iFound > 1 ? "Found [%d] objects" : "Found [%d] object",
                iFound);
  store_note(szNote);
  if (!pd->bUpdate) store_note("UPDATE is OFF");
  pd->bCreate = false;
  ppom->iNewObject = 0;
  return pd->bUpdate || !refuse_values_not_held(ppom, false);
}

/* Updates the objects found or supplied, as UPDATE MULTI POM OBJECTS
** OPTION says; an object found away from the parent is pasted under it. */
static int update_found(QOR_UPL_POM_class_data_t *ppom, const pom_decision_t *pd) {
  QOR_PSRCH_enq_data_t *ped = &ppom->edEnqData;
  int iFound = ped->iObjectCount;
  if (iFound > 1 && giUpdateMultiPomObjsOption == 0) {
    store_column_f(QOR_UPL_COL_STATUS, "TOO MANY OBJECTS [%d]", iFound);
    std::snprintf(gszErrorText, sizeof gszErrorText, "TOO MANY OBJECTS [%d].  Check option '%s'.",
                  iFound, kszUpdateMultiOption);
    QOR_UPL_store_error(gszErrorText);
    return -1;
  }
  int iResult = 0;
  for (int i = 0; i < iFound; i++) {
    ppom->pomPomObjectData.tObject = ped->ptObjects[i];
    int iStatus = update_and_count(ppom);
    if (iStatus == 0 && pd->iAttached == 0)
      iStatus = paste_under_parent(ppom, ped->ptObjects[i], &s_vecUpdated.back().bPasted);
    if (iResult == 0) iResult = iStatus;
    if (iFound > 1 && giUpdateMultiPomObjsOption == 1) {
      store_column_f(QOR_UPL_COL_STATUS, "STOP ON OBJECT 1 of %d", iFound);
      break;
    }
  }
  return iResult;
}

/* Decides between find, create and update for the record's class on this
** line and carries the decision out. The status of the step that failed
** first, 0 when none did, -1 for too many objects to update. */
static int QOR_UPL_POM_get_pom_objects(QOR_UPL_POM_class_data_t *ppom) {
  QOR_TRACE_ENTER("QOR_UPL_POM_get_pom_objects");
  const char *pszClass = qor_text_or_empty(ppom->pszClassName);
  bool bFirstMeeting = meet_class(pszClass);
  pom_decision_t d = decide(pszClass, bFirstMeeting);
  use_record_row(ppom);

  if (ppom->edEnqData.iObjectCount > 0) { /* supplied objects */
    ppom->iNewObject = 0;
    d.bFind = d.bCreate = false;
    if (!d.bUpdate) {
      store_column_f(QOR_UPL_COL_STATUS, "LEAVE EXISTING '%.64s'!", qor_text_or_empty(pszClass));
      store_column_f(QOR_UPL_COL_NOTES, "UPDATE is OFF for '%.64s'!", qor_text_or_empty(pszClass));
      if (refuse_values_not_held(ppom, true)) {
        QOR_TRACE_LEAVE("QOR_UPL_POM_get_pom_objects( held objects refused )");
        return -1;
      }
    } else if (refuse_held_objects_of_other_keys(ppom)) {
      QOR_TRACE_LEAVE("QOR_UPL_POM_get_pom_objects( held objects of other keys )");
      return -1;
    }
  }
  bool bSearched = false;
  if (d.bFind) {
    int iDone = 0;
    if (ppom->pgenParentObjects != nullptr) {
      int iStatus = search_in_parent(ppom, &d, &iDone);
      if (iStatus != 0 || iDone == 2) {
        QOR_TRACE_LEAVE("QOR_UPL_POM_get_pom_objects( ends under the parent )");
        return iStatus;
      }
    }
    if (iDone == 0) {
      int iStatus = QOR_UPL_POM_find_object(ppom);
      if (iStatus != 0) {
        store_error_f("Error finding objects for class '%.64s'!", qor_text_or_empty(pszClass));
        store_status("NOT FOUND");
        QOR_TRACE_LEAVE("QOR_UPL_POM_get_pom_objects( search failed )");
        return iStatus;
      }
    }
    bSearched = true;
    if (!report_search(ppom, &d)) {
      /* nothing of the line's reaches the objects: none is attached either */
      drop_found_objects(&ppom->edEnqData);
      QOR_TRACE_LEAVE("QOR_UPL_POM_get_pom_objects( found objects refused )");
      return -1;
    }
  }
  if (d.bCreate && bSearched && wildcard_key(ppom)) {
    giPomObjsNotFound++;
    store_status("NOT FOUND");
    store_error_f("No '%.64s' object matches the key with '*': nothing created!",
                  qor_text_or_empty(pszClass));
    QOR_TRACE_LEAVE("QOR_UPL_POM_get_pom_objects( wildcard key )");
    return -1;
  }
  int iResult = 0;
  if (d.bCreate) {
    ppom->iNewObject = 1;
    iResult = QOR_UPL_POM_create_object(ppom);
  } else if (d.bUpdate) {
    iResult = update_found(ppom, &d);
  }
  QOR_TRACE_LEAVE();
  return iResult;
}

/* Prepares the record on its first use, fills the type and name of its
** row and finds, creates or updates. The outcome is in the rows and the
** line's errors; the result is that of the find, create or update (0 when
** nothing failed), which only a containing object's values look at. */
static int QOR_UPL_POM_process_class(QOR_UPL_POM_class_data_t *ppom, const char *pszClassName) {
  QOR_TRACE_ENTER("QOR_UPL_POM_process_class");
  prepare_record(ppom, pszClassName);
  note_columns_of_record(ppom);
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, qor_text_or_empty(ppom->pszClassName),
                       QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, row_name(ppom).c_str(), QOR_UPL_STORE_REPLACE);
  int iResult = QOR_UPL_POM_get_pom_objects(ppom);
  QOR_TRACE_LEAVE();
  return iResult;
}

/* ---- parents and the line ---- */

/* A new object that could not be related to its parent is deleted again,
** with the nested objects made for it (those the line made since the
** mark), so that feeding the repeat file back makes no second one; none of
** them counts as created. */
static void discard_unrelated_object(QOR_UPL_POM_class_data_t *ppom, size_t iMark) {
  if (!giLineRepeated) QOR_UPL_store_error("The new object could not be related to its parent!");
  bool bListed =
      !s_vecNewObjects.empty() && s_vecNewObjects.back().tObject == ppom->pomPomObjectData.tObject;
  int iErrors = bListed ? s_vecNewObjects.back().iErrors : 0;
  if (QOR_UPL_remove_new_object(ppom->pomPomObjectData.tObject, "AOM_delete failed!", &kPomCounts,
                                iErrors) != 0) {
    store_status("REMOVE Failed");
    return; /* it stays, as a created object */
  }
  store_status("OBJECT REMOVED");
  if (bListed) s_vecNewObjects.pop_back();
  ppom->pomPomObjectData.tObject = NULLTAG;
  remove_new_objects_since(iMark, ppom);
}

/* Given cells of the plain system columns on a line none of whose objects
** is a workspace object (the .CLASS cells named none) would be dropped: the
** line is refused naming the columns, in the current row. */
static void refuse_system_values_of_no_workspace_object(void) {
  if (s_bPlainSystemColumnsTaken) return;
  std::vector<int> viGiven;
  for (int iColumn : QOR_UPL_POM_plain_system_columns())
    if (gaszFields[iColumn][0] != '\0') viGiven.push_back(iColumn);
  if (viGiven.empty()) return;
  std::string sColumns = QOR_UPL_held_column_names(std::move(viGiven));
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "No object of the line is a workspace object: the values of %.900s are ignored!",
                sColumns.c_str());
  QOR_UPL_store_error(gszErrorText);
  store_note("VALUES IGNORED (NO WORKSPACE OBJECT)");
}

/* A given value of a colon column that no object of the line took (its
** class is none of the line's objects', nor of the relation it is pasted
** under) would be dropped, a key column's too, since a search reads only
** the key columns of its own class: the line is refused naming the
** columns, in the row of the record's object, and what it did goes back
** with it at the line's end. A line that failed before is not refused
** twice. */
static void refuse_columns_of_no_object(const QOR_UPL_POM_class_data_t *ppom) {
  const QOR_UPL_refusal_row_t row = {false, ppom->iObjectLevel, -1, nullptr, nullptr, false};
  if (QOR_UPL_refuse_line_values_of_no_object(nullptr, true, &row) != 0 || giLineRepeated) return;
  use_record_row(ppom);
  refuse_system_values_of_no_workspace_object();
}

/* The mark the line's work starts from: what the line changes (a found
** object or the parent updated, an object pasted, made or updated under
** another parent) is one piece, which a line that fails takes back at its
** end. 0, or the failure to place it (recorded). */
static int mark_line_work(void) { return QOR_UPL_mark_line_work(&s_lineMark); }

/* Processes the record's class under each parent found (only the first
** with RELATION MULTI PARENT OPTION FIRST); a new object is pasted under
** its parent. The relation lookup's failure, else 0. */
static int QOR_UPL_POM_process_class_for_parents(QOR_UPL_POM_class_data_t *ppom) {
  QOR_TRACE_ENTER("QOR_UPL_POM_process_class_for_parents");
  QOR_UPL_OBJ_gen_obj_data_t *pgen = ppom->pgenParentObjects;
  int iStatus =
      QOR_UPL_REL_get_field_relation(rel_pos.RelationName, gpszRelName, gtRelType,
                                     pgen->szOwningRelationType, &pgen->tOwningRelationType);
  if (iStatus != 0) { /* the lookup put its word into the row */
    QOR_UPL_store_error("RELATION TYPE NOT FOUND");
    QOR_TRACE_LEAVE("QOR_UPL_POM_process_class_for_parents( no relation )");
    return iStatus;
  }
  int iParents = pgen->iObjectCount;
  bool bFirstOnly = iParents > 1 && giRelMultiParentOption == 1;
  iStatus = mark_line_work();
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_POM_process_class_for_parents( no mark )");
    return iStatus;
  }
  for (int i = 0; i < iParents; i++) {
    gpolOutputLine->iIndent = 0;
    if (i > 0) {
      QOR_UPL_set_output_line(ppom->iObjectLevel);
      QOR_UPL_OBJ_get_object_by_index(pgen, i);
    }
    if (bFirstOnly) store_column_f(QOR_UPL_COL_STATUS, "STOP ON PARENT 1 of %d", iParents);
    gpolOutputLine->iIndent++;
    ppom->iObjectLevel = gpolOutputLine->iIndent;
    QOR_UPL_set_output_line(ppom->iObjectLevel);
    ppom->tParent = pgen->ptObjects[i];
    if (i > 0) { /* what the previous parent found or made is not this one's */
      drop_found_objects(&ppom->edEnqData);
      if (ppom->pomPomObjectData.tObject != NULLTAG)
        QOR_UPL_unload_object(ppom->pomPomObjectData.tObject);
      ppom->pomPomObjectData.tObject = NULLTAG;
    }
    const size_t iMark = s_vecNewObjects.size();
    QOR_UPL_POM_process_class(ppom, gpszPomPrimaryClass);
    if (ppom->iNewObject == 1 && ppom->pomPomObjectData.tObject != NULLTAG &&
        paste_under_parent(ppom, ppom->pomPomObjectData.tObject) != 0)
      discard_unrelated_object(ppom, iMark);
    refuse_columns_of_no_object(ppom);
    if (bFirstOnly) break;
    QOR_UPL_write_stored_lines();
    QOR_UPL_new_output_line();
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* The objects the previous line left in the primary record are unloaded
** and forgotten; on the first line the record is set up. */
static void reset_primary_record(QOR_UPL_POM_class_data_t *ppom) {
  if (ppom->pszClassName == nullptr) {
    QOR_UPL_POM_init_pom_class_data(ppom);
    ppom->iObjectLevel = 0;
    QOR_POM_init_object_data(&ppom->pomPomObjectData, nullptr, NULLTAG);
    QOR_PSRCH_enq_init_data(&ppom->edEnqData, nullptr);
  } else {
    drop_found_objects(&ppom->edEnqData);
    if (ppom->pomPomObjectData.tObject != NULLTAG) {
      QOR_UPL_unload_object(ppom->pomPomObjectData.tObject);
      ppom->pomPomObjectData.tObject = NULLTAG;
    }
  }
  ppom->pgenParentObjects = nullptr;
  drop_children(ppom);
}

/* Unloads the line's parents and forgets them. */
static void drop_parents(QOR_UPL_OBJ_gen_obj_data_t *pgen) {
  if (pgen->iObjectCount > 0) QOR_UPL_unload_objects(pgen->iObjectCount, pgen->ptObjects);
  if (pgen->ptObjects != nullptr) MEM_free(pgen->ptObjects);
  pgen->ptObjects = nullptr;
  pgen->iObjectCount = 0;
}

/* The primary class under the line's parents; a failed search, no parent,
** a parent cell the search did not read, an item of another type than the
** line names, a revision at another sequence than it names (or an item
** used without a revision, which has none), a Folder cell beside a found
** item, or several parents under RELATION MULTI PARENT OPTION NONE end
** the line with an error instead. */
static void process_with_parents(QOR_UPL_POM_class_data_t *ppom, QOR_UPL_OBJ_gen_obj_data_t *pgen,
                                 int iStatus) {
  if (iStatus != 0) {
    if (*gpiLineErrorCount == 0) QOR_UPL_store_error("PARENT SEARCH FAILED");
    return;
  }
  if (pgen->iObjectCount < 1) {
    store_status("NO PARENTS FOUND");
    QOR_UPL_store_error("NO PARENTS FOUND");
    return;
  }
  /* a revision the line names and the store lacks: its item is no
  ** parent in its place */
  if (pgen->iRevIDField > 0 && gaszFields[pgen->iRevIDField][0] != '\0' &&
      pgen->idItem.RevTag == NULLTAG) {
    store_error_f("Rev '%s' does not exist!", gaszFields[pgen->iRevIDField]);
    return;
  }
  /* a parent cell the search did not read (an owner beside the item of
  ** the line's id, a relation where the workspace was searched) */
  if (QOR_UPL_REL_refuse_parent_search_cells_not_used(pgen) != 0) return;
  /* the item of the line's id is used as it is: the type its ItemType
  ** cell names, when it has another, is not taken */
  if (pgen->iItemIDField > 0 && gaszFields[pgen->iItemIDField][0] != '\0' &&
      QOR_UPL_ITEMS_refuse_other_item_type(pgen->idItem.ItemTag, pgen->idItem.ItemID) != 0)
    return;
  /* nor is its revision brought to the sequence its RevSeqID cell names:
  ** one at another sequence does not hold the cell (an item used without
  ** a revision has none) */
  if (QOR_UPL_ITEMS_refuse_rev_seq_of_parent(&pgen->idItem, &pgen->madeItem, "PARENT") != 0)
    return;
  /* nor filed in the folder its Folder cell names: only an item the
  ** search makes is */
  if (pgen->iItemIDField > 0 && gaszFields[pgen->iItemIDField][0] != '\0' &&
      QOR_UPL_ITEMS_refuse_folder_of_found(&pgen->idItem, &pgen->madeItem) != 0)
    return;
  if (pgen->iObjectCount > 1 && giRelMultiParentOption == 0) {
    store_column_f(QOR_UPL_COL_STATUS, "TOO MANY PARENTS [%d]", pgen->iObjectCount);
    std::snprintf(gszErrorText, sizeof gszErrorText, "TOO MANY PARENTS [%d].  Check option '%s'.",
                  pgen->iObjectCount, "RELATION MULTI PARENT OPTION");
    QOR_UPL_store_error(gszErrorText);
    return;
  }
  ppom->pgenParentObjects = pgen;
  ppom->iObjectLevel = 1;
  QOR_UPL_POM_process_class_for_parents(ppom);
}

/* A row of its own, after the line's rows, for an object of the line
** whose change was taken back: the row's type and name as its own row
** showed them, and the words that say what went (pszAlso: none for null). */
static void write_taken_back_row(int iRow, const std::string &sType, const std::string &sName,
                                 const char *pszWord, const char *pszAlso = nullptr) {
  QOR_UPL_set_output_line(iRow);
  gpolOutputLine->iIndent = iRow;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, sType.c_str(), QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, sName.c_str(), QOR_UPL_STORE_REPLACE);
  store_status(pszWord);
  if (pszAlso != nullptr) store_status(pszAlso);
  QOR_UPL_write_stored_lines();
}

/* A failed line whose work the store could not roll back deletes what it
** still holds of what it made (the objects made under an earlier parent of
** the line, pasted there, and the nested objects made for them), last made
** first, each in a row of its own after the line's rows, so that the line
** fed back makes each once. One that cannot be deleted stays, counted as
** made, its row says why. */
static void remove_what_a_failed_line_made(void) {
  while (!s_vecNewObjects.empty()) {
    pom_new_object_t made = s_vecNewObjects.back();
    s_vecNewObjects.pop_back();
    int iStatus = QOR_UPL_remove_new_objects(1, &made.tObject, "AOM_delete failed!", &kPomCounts,
                                             made.iErrors);
    write_taken_back_row(made.iRow, made.sType, made.sName,
                         iStatus == 0 ? "OBJECT REMOVED" : "REMOVE Failed");
  }
}

/* Whether the roll back of a failed line undid something of an object it
** updated: what the update wrote, or the relation it was pasted under. */
static bool update_taken_back(const pom_updated_object_t &updated) {
  return updated.bWritten || updated.bPasted;
}

/* After the roll back of a failed line the store holds nothing of its
** work: each object it made (also one whose delete the store refused)
** reads removed, and each object it updated reads undone (an update that
** wrote nothing does not), with the relation the line pasted it under, in
** a row of its own after the line's rows. */
static void report_rolled_back_work(void) {
  while (!s_vecNewObjects.empty()) {
    pom_new_object_t made = s_vecNewObjects.back();
    s_vecNewObjects.pop_back();
    write_taken_back_row(made.iRow, made.sType, made.sName, "OBJECT REMOVED");
  }
  for (const pom_new_object_t &made : s_vecRemoveFailed)
    write_taken_back_row(made.iRow, made.sType, made.sName, "OBJECT REMOVED");
  for (const pom_updated_object_t &updated : s_vecUpdated) {
    if (!update_taken_back(updated)) continue;
    write_taken_back_row(updated.iRow, updated.sType, updated.sName,
                         updated.bWritten ? "UPDATE UNDONE" : "RELATION REMOVED",
                         updated.bWritten && updated.bPasted ? "RELATION REMOVED" : nullptr);
  }
}

/* The end of the line's work. A line that did not fail keeps it. A line
** that failed goes back to the mark placed before its work, so that what
** it changed (an object made, a found object or the parent updated, an
** object pasted) is as before it, and its counts follow: what it counted
** as made, updated or pasted counts as failed. When the store cannot go
** back, the objects it made are deleted one by one instead, and its
** updates stay. */
static void end_line_work(void) {
  const bool bRolledBack = QOR_UPL_end_line_work(&s_lineMark, giLineRepeated) != 0;
  giPomObjsUpdated += s_iNothingSetUpdates;
  s_iNothingSetUpdates = 0;
  if (!giLineRepeated) return;
  if (bRolledBack) s_mapKeySearches.clear(); /* the searches made since the mark went with it */
  const bool bRows =
      !s_vecNewObjects.empty() ||
      (bRolledBack && (!s_vecRemoveFailed.empty() ||
                       std::any_of(s_vecUpdated.begin(), s_vecUpdated.end(), update_taken_back)));
  QOR_UPL_write_stored_lines();
  if (!bRows) return;
  if (bRolledBack)
    report_rolled_back_work();
  else
    remove_what_a_failed_line_made();
  QOR_UPL_new_output_line();
}

int QOR_UPL_POM_process_line(void) {
  QOR_UPL_POM_class_data_t *ppom = &s_pom.pomClassData;
  reset_primary_record(ppom);
  s_vecNewObjects.clear();
  s_vecRemoveFailed.clear();
  s_vecUpdated.clear();
  s_iNothingSetUpdates = 0;
  s_bPlainSystemColumnsTaken = false;
  s_lineMark.iMark = s_lineMark.iKeptCounts = 0;

  QOR_UPL_OBJ_gen_obj_data_t *pgen = &s_pom.genParentObjects;
  drop_parents(pgen);
  QOR_UPL_OBJ_init_structure(pgen);
  pgen->iBuildLine = 1;
  /* the parent's row reads "ITEM FOUND", "REV CREATED": no label before the word */
  pgen->ifdItemFieldsData.osfItem.szKind[0] = pgen->ifdItemFieldsData.osfRev.szKind[0] = '\0';
  int iStatus = QOR_UPL_OBJ_find_primary_objects(pgen);
  if (iStatus == -2) {
    pgen->iObjectCount = 0;
    ppom->iObjectLevel = 0;
    if (mark_line_work() == 0) {
      QOR_UPL_POM_process_class(ppom, gpszPomPrimaryClass);
      refuse_columns_of_no_object(ppom);
    }
  } else {
    process_with_parents(ppom, pgen, iStatus);
  }
  QOR_UPL_write_stored_lines();
  end_line_work();
  drop_parents(pgen);
  /* a failed line leaves no parent item its search made (CREATE ITEMS):
  ** the line fed back makes it once */
  if (giLineRepeated) QOR_UPL_ITEMS_remove_made(&pgen->idItem, &pgen->madeItem);
  ppom->pgenParentObjects = nullptr;
  return 0;
}
