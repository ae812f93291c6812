/*
** Id changes carried into names: when a line changes an item's or a
** revision's id, the objects named after the old ids (the item and
** revision themselves, their attachments or master forms, BOM views and
** BOM view revisions) get the new ids in their names. Declared in
** upload_items_internal.h; called by the items line flow after the item
** and revision updates.
**
** State: the separator list, built from the options or the two separator
** preferences the first time a revision name needs it, kept for the run
** (built again while it is empty). Everything else lives per call. Names
** are held to the platform's name limit; a name cut to it is a warning of
** the line. Every rename locks the object through a lock scope, so that a
** failed step never leaves it locked; the lock itself refuses an object
** the user may not write.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "qor_lib_lock_scope.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_status_words.h"
#include "upload_items_internal.h"
#include "velmora/ae.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/pref.h"
#include "velmora/wsom.h"

#define SEP_LIST_SIZE 11 /* at most 10 separators */

static char szSepList[SEP_LIST_SIZE] = "";

void QOR_UPL_ITEMS_reset_rename_state(void) { szSepList[0] = '\0'; }

static void note(const char *pszText) {
  if (giVerboseOutput) QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszText, QOR_UPL_STORE_LIST);
}

/* "NAME -> [new]" after a rename, or the word of its failure ("NAME ->
** FAILED"), in the notes. */
static void rename_note(const char *pszWhat, const char *pszFailed, const char *pszName,
                        int iStatus) {
  if (!giVerboseOutput) return;
  if (iStatus != 0) {
    note(pszFailed);
    return;
  }
  std::string text = std::string(pszWhat) + " -> [" + pszName + "]";
  note(text.c_str());
}

void QOR_UPL_get_new_object_name(const char *pszOldItemID, const char *pszOldRevID,
                                 const char *pszNewItemID, const char *pszNewRevID,
                                 const char *pszOldName, const char *pszSep, char *pszNewName) {
  std::string find = pszOldItemID, replace = pszNewItemID;
  if (pszSep[0] != '\0') {
    find += pszSep;
    find += pszOldRevID;
    const char *pszNewSep =
        gpszItemRevIdNewSeparator != nullptr ? gpszItemRevIdNewSeparator : pszSep;
    replace += pszNewSep;
    replace += pszNewRevID;
  }
  /* The replacement holds at most an id's length. */
  if (replace.size() > ITEM_id_size_c) replace.resize(ITEM_id_size_c);
  std::string old = pszOldName;
  size_t at = old.find(find);
  if (find.empty() || at == std::string::npos) return;
  std::string name = old.substr(0, at) + replace + old.substr(at + find.size());
  if (name.size() > WSO_name_size_c) {
    std::snprintf(gszMsg, sizeof gszMsg, "New name of '%s' cut to %d characters", pszOldName,
                  WSO_name_size_c);
    QOR_STORE_WARNING(gszMsg);
    name.resize(WSO_name_size_c);
  }
  std::snprintf(pszNewName, WSO_name_size_c + 1, "%s", name.c_str());
}

/* A failed step of a rename: its text with the platform's messages. */
static int rename_step(int iStatus, const char *pszText) {
  if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, pszText, __FILE__, __LINE__);
  return iStatus;
}

int QOR_UPL_update_object_name(tag_t tObject, const char *szName) {
  tag_t tClass = NULLTAG;
  char *pszClass = nullptr;
  int iStatus = QOR_CALL(POM_class_of_instance(tObject, &tClass));
  if (iStatus == 0) iStatus = QOR_CALL(POM_name_of_class(tClass, &pszClass));
  if (iStatus != 0) return iStatus;
  std::string className = pszClass != nullptr ? pszClass : "";
  MEM_free(pszClass);
  if (gpszUpdateCICO != nullptr && std::strcmp(gpszUpdateCICO, "CHECK IN") == 0 &&
      QOR_UPL_CICO_set_details(tObject) != 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "Error Checking In %s '%s'", className.c_str(), szName);
    QOR_UPL_store_error(gszMsg);
  }
  QOR_lock_scope_t lock(tObject);
  if ((iStatus = rename_step(QOR_CALL(AOM_refresh(tObject, TRUE)), "AOM_refresh failed!")) != 0)
    return iStatus;
  lock.lLocked = TRUE;
  char szFailed[WSO_name_size_c + 40];
  std::snprintf(szFailed, sizeof szFailed, "Failed to rename object to [%s]!", szName);
  if ((iStatus = rename_step(QOR_CALL(WSOM_set_name(tObject, szName)), szFailed)) != 0)
    return iStatus;
  if (className == "Dataset")
    iStatus = rename_step(QOR_CALL(AE_save_myself(tObject)), "AE_save_myself failed!");
  else iStatus = rename_step(QOR_CALL(AOM_save(tObject)), "AOM_save failed!");
  if (iStatus != 0) return iStatus;
  /* the store holds the new name: a line that fails goes back on a found
  ** object's (what a new item holds goes with the item) */
  if (!giNewItem) QOR_UPL_ITEMS_note_found_change(tObject, true);
  lock.lLocked = FALSE;
  if ((iStatus = rename_step(QOR_CALL(AOM_refresh(tObject, FALSE)), "AOM_refresh failed!")) != 0)
    return iStatus;
  return rename_step(QOR_CALL(AOM_unload(tObject)), "AOM_unload failed!");
}

/* Appends the value of a separator preference; one that does not exist
** adds nothing. */
static void add_pref_separators(const char *pszPref) {
  char *pszValue = nullptr;
  if (PREF_ask_char_value(pszPref, 0, &pszValue) == 0 && pszValue != nullptr) {
    size_t used = std::strlen(szSepList);
    std::snprintf(szSepList + used, sizeof szSepList - used, "%s", pszValue);
  }
  MEM_free(pszValue);
}

static void build_sep_list(void) {
  if (szSepList[0] != '\0') return;
  if (gpszItemRevIdSeparatorList != nullptr) {
    std::snprintf(szSepList, sizeof szSepList, "%s", gpszItemRevIdSeparatorList);
    return;
  }
  add_pref_separators("FLColumnCatIVFSeparatorPref");
  add_pref_separators("FLColumnCatObjSeparatorPref");
}

int QOR_UPL_update_object_name_with_ids(tag_t *ptItemOrRev, tag_t *ptObject,
                                        QOR_UPL_item_data_t *pidItem) {
  char szOldItemID[ITEM_id_size_c + 1], szOldRevID[ITEM_id_size_c + 1];
  std::snprintf(szOldItemID, sizeof szOldItemID, "%s", pidItem->OldItemID);
  std::snprintf(szOldRevID, sizeof szOldRevID, "%s", pidItem->OldRevID);
  char szNewItemID[ITEM_id_size_c + 1] = "", szNewRevID[ITEM_id_size_c + 1] = "";
  bool bItemCase = QOR_UPL_is_descended_from(*ptItemOrRev, "Item");
  if (!bItemCase && !QOR_UPL_is_descended_from(*ptItemOrRev, "ItemRevision")) return 0;
  int iStatus = QOR_CALL(ITEM_ask_id(pidItem->ItemTag, szNewItemID));
  if (!bItemCase) iStatus = QOR_CALL(ITEM_ask_rev_id(pidItem->RevTag, szNewRevID));
  bool bItemSame = std::strcmp(szNewItemID, szOldItemID) == 0;
  if (bItemSame && (bItemCase || std::strcmp(szNewRevID, szOldRevID) == 0)) return 0;

  char szOldName[WSO_name_size_c + 1] = "", szNewName[WSO_name_size_c + 1] = "";
  iStatus = QOR_CALL(WSOM_ask_name(*ptObject, szOldName));
  if (!bItemCase) {
    build_sep_list();
    for (const char *p = szSepList; *p != '\0' && szNewName[0] == '\0'; p++) {
      const char szSep[2] = {*p, '\0'};
      QOR_UPL_get_new_object_name(szOldItemID, szOldRevID, szNewItemID, szNewRevID, szOldName,
                                  szSep, szNewName);
    }
  }
  if (szNewName[0] == '\0')
    QOR_UPL_get_new_object_name(szOldItemID, "", szNewItemID, "", szOldName, "", szNewName);
  if (szNewName[0] == '\0') {
    note("No Name change required");
    return iStatus;
  }
  iStatus = QOR_UPL_update_object_name(*ptObject, szNewName);
  rename_note("NAME", QOR_UPL_WORD_NAME_FAILED, szNewName, iStatus);
  return iStatus;
}

/* Fills the object-data record of an object the walk looks at. */
static void look_at(tag_t tObject, QOR_UPL_object_data_t *podData) {
  QOR_UPL_init_object_data(podData);
  podData->tObject = tObject;
  QOR_UPL_get_object_data(podData, giVerboseOutput);
}

static void write_if_verbose(void) {
  if (giVerboseOutput) QOR_UPL_write_line();
}

/* Every attachment of the item or revision: the ones the user may write
** are renamed; others are only reported. pszFailed: the error of a failed
** rename, or null when the result is not examined. */
static void rename_attachments(tag_t *ptItemOrRev, QOR_UPL_item_data_t *pidItem,
                               const char *pszFailed) {
  if (giVerboseOutput) {
    QOR_UPL_store_column(QOR_UPL_COL_TYPE, "UPDATE ATTACHMENT NAMES...", QOR_UPL_STORE_REPLACE);
    QOR_UPL_write_line();
  }
  int iCount = 0;
  ITEM_attachment_t *patAtts = nullptr;
  if (QOR_CALL(ITEM_list_all_attachments(*ptItemOrRev, &iCount, &patAtts)) != 0) iCount = 0;
  for (int i = 0; i < iCount; i++) {
    QOR_UPL_object_data_t odData;
    look_at(patAtts[i].attachment, &odData);
    if (!odData.lIsWSOM || odData.lIsItem || odData.lIsRev) {
      if (giVerboseOutput) QOR_UPL_store_column(QOR_UPL_COL_NOTES, "Ignore", QOR_UPL_STORE_REPLACE);
    } else if (odData.adAccessData.iWriteAccess) {
      int iStatus =
          QOR_UPL_update_object_name_with_ids(ptItemOrRev, &patAtts[i].attachment, pidItem);
      if (iStatus != 0 && pszFailed != nullptr)
        QOR_UPL_store_itk_errors(iStatus, pszFailed, __FILE__, __LINE__);
    } else if (giVerboseOutput) {
      QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NO WRITE ACCESS", QOR_UPL_STORE_LIST);
      if (odData.adAccessData.szSiteName[0] != '\0') {
        std::snprintf(gszMsg, sizeof gszMsg, "OWNING SITE = '%s'", odData.adAccessData.szSiteName);
        QOR_UPL_store_error(gszMsg);
        note(gszMsg);
      }
    }
    write_if_verbose();
  }
  MEM_free(patAtts);
}

/* Only the master form of the item or revision. */
static void rename_master_form(tag_t *ptItemOrRev, QOR_UPL_item_data_t *pidItem,
                               const char *pszFailed) {
  int iCount = 0;
  tag_t *ptForms = nullptr;
  if (QOR_CALL(ITEM_list_attachs_of_type(*ptItemOrRev, ITEM_item_master_atth, &iCount, &ptForms)) !=
                                         0)
    iCount = 0;
  if (iCount == 0) {
    QOR_UPL_store_error("Master Form NOT found!\n");
  } else {
    QOR_UPL_object_data_t odData;
    look_at(ptForms[0], &odData);
    int iStatus = QOR_UPL_update_object_name_with_ids(ptItemOrRev, &ptForms[0], pidItem);
    if (iStatus != 0) QOR_UPL_store_itk_errors(iStatus, pszFailed, __FILE__, __LINE__);
    write_if_verbose();
  }
  MEM_free(ptForms);
}

/* BOM views of an item or BOM view revisions of a revision. */
static void rename_views(tag_t *ptItemOrRev, QOR_UPL_item_data_t *pidItem, int iCount,
                         tag_t *ptViews) {
  for (int i = 0; i < iCount; i++) {
    QOR_UPL_object_data_t odData;
    look_at(ptViews[i], &odData);
    QOR_UPL_update_object_name_with_ids(ptItemOrRev, &ptViews[i], pidItem);
    write_if_verbose();
  }
  MEM_free(ptViews);
}

int QOR_UPL_rev_id_update(QOR_UPL_item_data_t *pidItem) {
  char szNewItemID[ITEM_id_size_c + 1] = "", szNewRevID[ITEM_id_size_c + 1] = "";
  char szName[WSO_name_size_c + 1] = "";
  QOR_CALL(ITEM_ask_id(pidItem->ItemTag, szNewItemID));
  QOR_CALL(ITEM_ask_rev_id(pidItem->RevTag, szNewRevID));
  QOR_CALL(WSOM_ask_name(pidItem->RevTag, szName));
  if (std::strcmp(szName, pidItem->OldItemID) != 0) {
    note("No Name change required");
  } else if (rev_pos.Name == 0 && giUpdateRevs &&
             std::strcmp(szNewItemID, pidItem->OldItemID) != 0) {
    int iStatus = QOR_UPL_update_object_name(pidItem->RevTag, szNewItemID);
    rename_note("REV NAME", QOR_UPL_WORD_REV_NAME_FAILED, szNewItemID, iStatus);
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "Failed to update revision name with new Item ID\n",
                               __FILE__, __LINE__);
  }
  if (giVerboseOutput) {
    QOR_UPL_write_line();
    gpolOutputLine->iIndent++;
  }
  if (giUpdateRevAttachments) rename_attachments(&pidItem->RevTag, pidItem, nullptr);
  else
    rename_master_form(&pidItem->RevTag, pidItem,
                       "Failed to update revision master form name with new <Item ID><Rev ID>\n");
  int iCount = 0;
  tag_t *ptViews = nullptr;
  if (QOR_CALL(ITEM_rev_list_bom_view_revs(pidItem->RevTag, &iCount, &ptViews)) != 0) iCount = 0;
  rename_views(&pidItem->RevTag, pidItem, iCount, ptViews);
  return 0;
}

int QOR_UPL_item_id_update(QOR_UPL_item_data_t *pidItem) {
  char szNewItemID[ITEM_id_size_c + 1] = "", szName[WSO_name_size_c + 1] = "";
  QOR_CALL(ITEM_ask_id(pidItem->ItemTag, szNewItemID));
  QOR_CALL(WSOM_ask_name(pidItem->ItemTag, szName));
  if (std::strcmp(szName, pidItem->OldItemID) != 0) {
    note("No Name change required");
  } else if (item_pos.Name == 0 && giUpdateItems) {
    int iStatus = QOR_UPL_update_object_name(pidItem->ItemTag, szNewItemID);
    rename_note("ITEM NAME", QOR_UPL_WORD_ITEM_NAME_FAILED, szNewItemID, iStatus);
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "Failed to update item name with new Item ID\n", __FILE__,
                               __LINE__);
  }
  if (giVerboseOutput) {
    QOR_UPL_write_line();
    gpolOutputLine->iIndent++;
  }
  if (giUpdateItemAttachments)
    rename_attachments(&pidItem->ItemTag, pidItem,
                       "Failed to update attachment name with new <ItemID>/<RevID>\n");
  else
    rename_master_form(&pidItem->ItemTag, pidItem,
                       "Failed to update master form name with new Item ID\n");
  int iCount = 0;
  tag_t *ptViews = nullptr;
  if (QOR_CALL(ITEM_list_bom_views(pidItem->ItemTag, &iCount, &ptViews)) != 0) iCount = 0;
  rename_views(&pidItem->ItemTag, pidItem, iCount, ptViews);

  /* Every revision: the line's own with its old revision id, the others
  ** with their current one, so that only the item part of their names
  ** changes. */
  tag_t tKeptRev = pidItem->RevTag;
  char szKeptRevID[QOR_UPL_ITEM_TEXT_SIZE], szKeptOldRevID[QOR_UPL_ITEM_TEXT_SIZE];
  std::snprintf(szKeptRevID, sizeof szKeptRevID, "%s", pidItem->RevID);
  std::snprintf(szKeptOldRevID, sizeof szKeptOldRevID, "%s", pidItem->OldRevID);
  tag_t *ptRevs = nullptr;
  if (QOR_CALL(ITEM_list_all_revs(pidItem->ItemTag, &iCount, &ptRevs)) != 0) iCount = 0;
  for (int i = 0; i < iCount; i++) {
    pidItem->RevTag = ptRevs[i];
    if (giVerboseOutput) {
      QOR_UPL_object_data_t odData;
      look_at(ptRevs[i], &odData);
    }
    char szRevID[ITEM_id_size_c + 1] = "";
    QOR_CALL(ITEM_ask_rev_id(ptRevs[i], szRevID));
    std::snprintf(pidItem->RevID, QOR_UPL_ITEM_TEXT_SIZE, "%s", szRevID);
    std::snprintf(pidItem->OldRevID, QOR_UPL_ITEM_TEXT_SIZE, "%s",
                  ptRevs[i] == tKeptRev ? szKeptOldRevID : szRevID);
    gpolOutputLine->iIndent = 1;
    QOR_UPL_rev_id_update(pidItem);
  }
  MEM_free(ptRevs);
  pidItem->RevTag = tKeptRev;
  std::snprintf(pidItem->RevID, QOR_UPL_ITEM_TEXT_SIZE, "%s", szKeptRevID);
  std::snprintf(pidItem->OldRevID, QOR_UPL_ITEM_TEXT_SIZE, "%s", szKeptOldRevID);
  return 0;
}
