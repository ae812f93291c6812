/*
** The folder engine's lookups of one folder: under a parent or by a
** workspace search, the creation of a missing one with its details, its
** link to the parent or the Newstuff folder, and the insertion of one
** object into a folder. The folder action (giFolderAction) is defined
** here.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "upload_folders_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/fl.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/sa.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

/* What the engine does with a line's folder: set by the folder modes' line
** entry, and for one call by the path engine. */
int giFolderAction = QOR_UPL_FOLDER_INSERT;

/* A failed call whose error the engine does not record leaves nothing on
** the platform's error stack for a later error of the line. */
static void drop_error(int iStatus) {
  if (iStatus != 0) EMH_clear_last_error(iStatus);
}

static bool in_create_mode(void) { return giFolderAction == QOR_UPL_FOLDER_CREATE; }

/* Names, types and descriptions longer than the engine holds are refused
** for the line, never cut. */
static bool folder_text_fits(const char *pszWhat, const char *pszText, size_t iSize) {
  if (pszText == nullptr || std::strlen(pszText) < iSize) return true;
  std::snprintf(gszMsg, sizeof gszMsg, "The folder %s '%.60s...' is longer than %d characters!",
                pszWhat, pszText, (int)iSize - 1);
  QOR_UPL_store_error(gszMsg);
  return false;
}

/* The row of an unknown folder type, written at once in every action. */
static void report_unknown_type(const char *pszFolder) {
  giFoldersCreatedFailed++;
  QOR_UPL_store_error("ZANOTYPE_find_type on FolderType failed!");
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "Folder", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszFolder, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "TYPE NOT FOUND", QOR_UPL_STORE_LIST);
  QOR_UPL_write_line();
}

/* Copies a criterion; false when the text does not fit, so that no cut
** name is ever searched for. */
static bool set_criterion(char *pszCriterion, size_t iSize, const char *pszText) {
  return std::snprintf(pszCriterion, iSize, "%s", pszText) < (int)iSize;
}

/* The folder of that name and type among the logged-in user's folders in
** the current group, or among all folders with GLOBAL FOLDER SEARCH. A
** failed search is an error of the line, never "not found". */
static int search_workspace(const char *pszFolder, const char *pszFolderType, tag_t *ptFolder) {
  WSOM_search_criteria_t wsoData;
  int iStatus = QOR_CALL(WSOM_clear_search_criteria(&wsoData));
  if (!set_criterion(wsoData.name, sizeof wsoData.name, pszFolder) ||
      !set_criterion(wsoData.object_type, sizeof wsoData.object_type, pszFolderType))
    return 0; /* no folder can bear it */
  if (iStatus == 0 && giGlobalFolderSearch == 0) {
    tag_t tMember = NULLTAG;
    iStatus = QOR_CALL(POM_ask_member(&tMember));
    if (iStatus == 0) iStatus = QOR_CALL(SA_ask_groupmember_user(tMember, &wsoData.owner));
    if (iStatus == 0) iStatus = QOR_CALL(SA_ask_groupmember_group(tMember, &wsoData.group));
  }
  int iCount = 0;
  tag_t *ptTags = nullptr;
  if (iStatus == 0) iStatus = QOR_CALL(WSOM_search(wsoData, &iCount, &ptTags));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "WSOM_search for the folder failed!", __FILE__, __LINE__);
    return iStatus;
  }
  if (iCount > 0) *ptFolder = ptTags[0];
  QOR_FREE(ptTags);
  return 0;
}

int QOR_UPL_search_folder_parent(const char *pszFolder, tag_t tParentFolder, tag_t *ptFolder,
                                 const char *pszFolderType) {
  QOR_TRACE_ENTER("QOR_UPL_search_folder_parent");
  *ptFolder = NULLTAG;
  int iFolderCount = 0;
  tag_t *ptFolderTags = nullptr;
  int iStatus =
      QOR_CALL(FL_ask_references(tParentFolder, FL_fsc_as_ordered, &iFolderCount, &ptFolderTags));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "FL_ask_references on the parent folder failed!", __FILE__,
                             __LINE__);
    QOR_TRACE_LEAVE("QOR_UPL_search_folder_parent( listing failed )");
    return iStatus;
  }
  const char *pszExpected = qor_is_empty(pszFolderType) ? "Folder" : pszFolderType;
  for (int i = 0; i < iFolderCount && *ptFolder == NULLTAG; i++) {
    char szObjectType[WSO_name_size_c + 1] = "", szObjectName[WSO_name_size_c + 1] = "";
    int iRead = QOR_CALL(WSOM_ask_object_type(ptFolderTags[i], szObjectType));
    drop_error(iRead);
    if (iRead != 0 || std::strcmp(szObjectType, pszExpected) != 0) continue;
    iRead = QOR_CALL(WSOM_ask_name(ptFolderTags[i], szObjectName));
    drop_error(iRead);
    if (iRead == 0 && std::strcmp(szObjectName, pszFolder) == 0) *ptFolder = ptFolderTags[i];
  }
  QOR_FREE(ptFolderTags);
  QOR_TRACE_LEAVE();
  return 0;
}

/* A folder without parent that the logged-in user's own search misses may
** still be one a run made for the user and linked into the user's Newstuff
** folder (a top folder always is) while giving it another owner or group
** (DEFAULT OWNER, DEFAULT GROUP, the Owner and Group columns): it is looked
** for there, so that a second run finds it instead of making another. */
/* The logged-in user's Newstuff folder (NULLTAG when the user has none): 0,
** or the status of the failed read, recorded. */
static int ask_own_newstuff(tag_t *ptNewstuff) {
  char *pszUser = nullptr;
  tag_t tUser = NULLTAG;
  *ptNewstuff = NULLTAG;
  int iStatus = QOR_CALL(POM_get_user(&pszUser, &tUser));
  QOR_FREE(pszUser);
  if (iStatus == 0) iStatus = QOR_CALL(AOM_ask_value_tag(tUser, "newstuff_folder", ptNewstuff));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "The Newstuff folder could not be read!", __FILE__,
                             __LINE__);
  return iStatus;
}

static int search_own_newstuff(const char *pszFolder, const char *pszFolderType,
                               tag_t *ptFolder) {
  tag_t tNewstuff = NULLTAG;
  int iStatus = ask_own_newstuff(&tNewstuff);
  if (iStatus != 0) return iStatus;
  if (tNewstuff == NULLTAG) return 0;
  return QOR_UPL_search_folder_parent(pszFolder, tNewstuff, ptFolder, pszFolderType);
}

int QOR_UPL_FL_set_details(tag_t *ptFolder) {
  QOR_TRACE_ENTER("QOR_UPL_FL_set_details");
  /* an owner that cannot be set fails the details, the rest still goes on */
  int iOwnerStatus = set_owner(ptFolder, item_pos.Owner, item_pos.Group);
  int iStatus = QOR_UPL_process_general_properties("FL", *ptFolder, NULLTAG, 0);
  if (iStatus > 0) {
    QOR_TRACE_LEAVE("QOR_UPL_FL_set_details( properties failed )");
    return iStatus;
  }
  iStatus = QOR_CALL(AOM_save(*ptFolder));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "AOM_save after FL_create failed!", __FILE__, __LINE__);
  QOR_TRACE_LEAVE();
  return iStatus != 0 ? iStatus : iOwnerStatus;
}

std::string QOR_UPL_FL_details_not_held(tag_t tFolder) {
  QOR_TRACE_ENTER("QOR_UPL_FL_details_not_held");
  const QOR_UPL_held_column_t aColumns[] = {
      {folder_pos.FolderDesc, AOM_ask_value_string, "object_desc"},
      {item_pos.Owner, AOM_UIF_ask_value, "owning_user"},
      {item_pos.Group, AOM_UIF_ask_value, "owning_group"},
  };
  std::vector<int> viNotHeld;
  QOR_UPL_add_columns_not_held(tFolder, aColumns, (int)(sizeof aColumns / sizeof aColumns[0]),
                               &viNotHeld);
  int aiProps[QOR_UPL_MAX_FIELDS];
  int iProps = QOR_UPL_differing_general_properties("FL", tFolder, aiProps, QOR_UPL_MAX_FIELDS);
  viNotHeld.insert(viNotHeld.end(), aiProps, aiProps + iProps);
  std::string sColumns = QOR_UPL_held_column_names(std::move(viNotHeld));
  QOR_TRACE_LEAVE();
  return sColumns;
}

int QOR_UPL_FL_newstuff_status(int iStatus) {
  if (iStatus == FL_already_in_folder) {
    EMH_clear_last_error(iStatus);
    giLastRetCode = 0;
    return 0;
  }
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "FL_user_update_newstuff_folder failed!", __FILE__, __LINE__);
  return iStatus;
}

/* An object the fallback put into the Newstuff folder counts as added
** there; a removal of the object that takes it out again takes the count
** back. */
static void count_added_to_newstuff(tag_t tObject) {
  giAddedToNewstuff++;
  tag_t tNewstuff = NULLTAG;
  int iStatus = ask_own_newstuff(&tNewstuff);
  if (iStatus == 0 && tNewstuff != NULLTAG)
    QOR_UPL_note_counted_link(tNewstuff, tObject, &giAddedToNewstuff, nullptr);
}

int QOR_UPL_folder_insert_object(tag_t tFolder, tag_t tObject, int iFallback) {
  QOR_TRACE_ENTER("QOR_UPL_folder_insert_object");
  int iStatus = 0;
  {
    QOR_lock_scope_t lock(tFolder);
    if (tFolder != NULLTAG) iStatus = QOR_UPL_lock_in_scope(&lock);
    if (iStatus == 0) {
      iStatus = QOR_CALL(FL_insert(tFolder, tObject, QOR_UPL_FOLDER_APPEND));
      if (iStatus == FL_already_in_folder) {
        giAlreadyInserted++;
        giLastRetCode = 0;
        EMH_clear_last_error(iStatus);
        QOR_TRACE_LEAVE("QOR_UPL_folder_insert_object( already in the folder )");
        return -1;
      }
      if (iStatus != 0) {
        QOR_UPL_store_itk_errors(iStatus, "FL_insert failed!", __FILE__, __LINE__);
      } else {
        iStatus = QOR_CALL(AOM_save(tFolder));
        if (iStatus != 0)
          QOR_UPL_store_itk_errors(iStatus, "AOM_save after FL_insert failed!", __FILE__, __LINE__);
      }
    }
  } /* the folder's lock goes, and a pending insertion with it */
  if (iStatus != 0) {
    write_log_msgf("%s", "  ERROR: Insert failed!\n");
    if (iFallback == 1 && giPutFailsInNewstuff != 0 &&
        QOR_UPL_FL_newstuff_status(QOR_CALL(FL_user_update_newstuff_folder(tObject))) == 0)
      count_added_to_newstuff(tObject);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* A new folder of the type, saved: 0 and the folder, else the save's
** status (recorded) and no folder kept anywhere. */
static int create_folder(const char *pszFolder, const char *pszFolderDesc,
                         const char *pszFolderType, tag_t *ptFolder) {
  tag_t tNew = NULLTAG;
  QOR_CALL(FL_create(pszFolder, pszFolderDesc, &tNew));
  drop_error(QOR_CALL(WSOM_set_object_type(tNew, pszFolderType)));
  int iStatus = QOR_CALL(AOM_save(tNew));
  if (iStatus != 0) {
    giFoldersCreatedFailed++;
    QOR_UPL_store_itk_errors(iStatus, "AOM_save after FL_create & WSOM_set_object_type failed!",
                             __FILE__, __LINE__);
    QOR_UPL_unload_object(tNew); /* discards the unsaved folder */
    return iStatus;
  }
  *ptFolder = tNew;
  return 0;
}

/* The check of the run's first new folder: its "object_type" text must
** not show "gk_". True, with the message in pszFatal, when it does. */
static bool first_creation_fails(tag_t tFolder, const char *pszFolder, char *pszFatal,
                                 size_t iSize) {
  if (gfeFolderEngine.iFirstCreation == 0) return false;
  gfeFolderEngine.iFirstCreation = 0;
  char *pszPropValue = nullptr;
  int iStatus = QOR_CALL(AOM_ask_value_string(tFolder, "object_type", &pszPropValue));
  drop_error(iStatus);
  bool bFails = iStatus == 0 && pszPropValue != nullptr && std::strstr(pszPropValue, "gk_");
  if (bFails)
    std::snprintf(pszFatal, iSize,
                  "\nERROR: Created folder [%s] with display name [%s]!\n       Ensure "
                  "ZANO_USER_UID_DIR is unset and try again.\n\n",
                  pszFolder, pszPropValue);
  QOR_FREE(pszPropValue);
  return bFails;
}

/* Links a folder without parent into the Newstuff folder (with PUT FAILS
** IN NEWSTUFF), or a folder into its parent: the parent link's status, -1
** read as 0. */
static int link_folder(tag_t tFolder, tag_t tParentFolder) {
  if (tParentFolder == NULLTAG) {
    if (giPutFailsInNewstuff != 0 &&
        QOR_UPL_FL_newstuff_status(QOR_CALL(FL_user_update_newstuff_folder(tFolder))) == 0 &&
                                   in_create_mode())
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, "-> Newstuff", QOR_UPL_STORE_LIST);
    return 0;
  }
  int iStatus = QOR_UPL_folder_insert_object(tParentFolder, tFolder, 0);
  if (iStatus > 0) {
    giFoldersInsertedFailed++;
    if (in_create_mode())
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, "Insert Failed", QOR_UPL_STORE_LIST);
  } else if (iStatus == 0) {
    giFoldersInserted++;
    QOR_UPL_note_counted_link(tParentFolder, tFolder, &giFoldersInserted, &giFoldersInsertedFailed);
    if (in_create_mode()) QOR_UPL_store_column(QOR_UPL_COL_NOTES, "-> Parent", QOR_UPL_STORE_LIST);
  }
  return iStatus == -1 ? 0 : iStatus;
}

/* The folder's name and the word for it in the create-mode row. */
static void note_folder(const char *pszFolder, const char *pszWord) {
  if (!in_create_mode()) return;
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszFolder, QOR_UPL_STORE_APPEND);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, pszWord, QOR_UPL_STORE_REPLACE);
}

int QOR_UPL_FL_remove_new_folder(tag_t tFolder, int iErrors) {
  static const QOR_UPL_made_counts_t kFolderCounts = {&giFoldersCreated, &giFoldersCreatedFailed,
                                                      &giFoldersCreatedErrors};
  int iStatus = QOR_UPL_remove_new_objects(1, &tFolder, "Removing the new folder failed!",
                                           &kFolderCounts, iErrors);
  if (iStatus == 0) QOR_UPL_FL_forget_folder(tFolder);
  return iStatus;
}

/* A folder this line created and could not link into its parent, or
** could not give its details, is deleted again, so that feeding the repeat
** file back makes it whole instead of finding it; its row and counts no
** longer say created (iErrors: 1 when it was counted as created with
** errors). A folder that cannot be deleted stays, as created with the
** failed step's error. */
static void remove_new_folder(QOR_lock_scope_t *pNewFolder, tag_t *ptFolder, int iErrors) {
  pNewFolder->release();
  if (QOR_UPL_FL_remove_new_folder(*ptFolder, iErrors) != 0) return;
  *ptFolder = NULLTAG;
  if (in_create_mode())
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "FOLDER REMOVED", QOR_UPL_STORE_REPLACE);
}

/* A new folder's type is set without a word (its save decides), but the
** store may hold the folder as another type than the one asked, when that
** type's objects are of a class a folder is not. Such a folder is not the
** line's: the error names the type asked and the type made. True when the
** folder is of the type asked. */
static bool made_as_type_asked(tag_t tFolder, const char *pszFolder, const char *pszFolderType) {
  char szMade[WSO_name_size_c + 1] = "";
  int iStatus = QOR_CALL(WSOM_ask_object_type(tFolder, szMade));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "WSOM_ask_object_type on the new folder failed!", __FILE__,
                             __LINE__);
    return false;
  }
  if (std::strcmp(szMade, qor_text_or_empty(pszFolderType)) == 0) return true;
  std::snprintf(gszMsg, sizeof gszMsg,
                "The folder [%.131s] of the type '%.131s' is made as a '%.131s': it cannot be of "
                "the type asked!",
                pszFolder, qor_text_or_empty(pszFolderType), szMade);
  QOR_UPL_store_error(gszMsg);
  return false;
}

/* The folder made as another type than asked goes again, counted as not
** made; its row (create mode) says FOLDER REMOVED only when the store no
** longer holds it, else CREATE FAILED with the refused delete's error. */
static void remove_folder_of_other_type(QOR_lock_scope_t *pNewFolder, const char *pszFolder,
                                        tag_t *ptFolder) {
  giFoldersCreated++;
  note_folder(pszFolder, "CREATE FAILED");
  remove_new_folder(pNewFolder, ptFolder, 0);
  *ptFolder = NULLTAG;
  if (in_create_mode()) QOR_UPL_write_line();
}

int QOR_UPL_find_folder(const char *pszFolder, tag_t tParentFolder, tag_t *ptChildFolder,
                        const char *pszFolderDesc, const char *pszFolderType) {
  QOR_TRACE_ENTER("QOR_UPL_find_folder");
  gfeFolderEngine.tCreated = NULLTAG;
  if (qor_is_empty(pszFolder)) {
    QOR_TRACE_LEAVE("QOR_UPL_find_folder( no folder name )");
    return -1;
  }
  if (!folder_text_fits("name", pszFolder, QOR_UPL_FOLDER_TEXT_SIZE) ||
      !folder_text_fits("type", pszFolderType, QOR_UPL_FOLDER_TEXT_SIZE) ||
      !folder_text_fits("description", pszFolderDesc, QOR_UPL_FOLDER_DESC_SIZE)) {
    QOR_TRACE_LEAVE("QOR_UPL_find_folder( over-long text )");
    return -1;
  }
  tag_t tFolderType = NULLTAG;
  drop_error(QOR_CALL(VXTYPE_find_type(qor_text_or_empty(pszFolderType), "Folder", &tFolderType)));
  if (tFolderType == NULLTAG) {
    report_unknown_type(pszFolder);
    QOR_TRACE_LEAVE("QOR_UPL_find_folder( type not found )");
    return -1;
  }

  /* 1. search */
  *ptChildFolder = NULLTAG;
  int iStatus =
      tParentFolder != NULLTAG
          ? QOR_UPL_search_folder_parent(pszFolder, tParentFolder, ptChildFolder, pszFolderType)
          : search_workspace(pszFolder, pszFolderType, ptChildFolder);
  if (iStatus == 0 && tParentFolder == NULLTAG && *ptChildFolder == NULLTAG &&
      giGlobalFolderSearch == 0)
    iStatus = search_own_newstuff(pszFolder, pszFolderType, ptChildFolder);
  if (iStatus != 0 || giFolderAction == QOR_UPL_FOLDER_FIND) {
    QOR_TRACE_LEAVE("QOR_UPL_find_folder( search failed or find only )");
    return iStatus;
  }

  /* 2. found, or created with its details; the session's hold on a new
  ** folder goes at the end, with whatever of it was not saved */
  QOR_lock_scope_t newFolder(NULLTAG);
  char szFatal[QOR_UPL_MSG_SIZE] = "";
  bool bFatal = false;
  int iDetailErrors = 0;
  if (*ptChildFolder != NULLTAG) {
    note_folder(pszFolder, "FOUND");
  } else {
    /* An owner or group that is not there would leave the folder without
    ** it, found so by the line fed back. The run's top folder is not the
    ** line's: a refusal of it would end the run, so it is made, and
    ** deleted again below when its details fail, which fails the line
    ** alone. */
    bool bTopFolder = pszFolder == gpszTopFolder;
    iStatus = bTopFolder ? 0 : QOR_UPL_check_owner_names(item_pos.Owner, item_pos.Group);
    if (iStatus != 0) {
      giFoldersCreatedFailed++;
      note_folder(pszFolder, "CREATE FAILED");
      if (in_create_mode()) QOR_UPL_write_line();
      QOR_TRACE_LEAVE("QOR_UPL_find_folder( unknown owner )");
      return iStatus;
    }
    iStatus = create_folder(pszFolder, pszFolderDesc, pszFolderType, ptChildFolder);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("QOR_UPL_find_folder( save failed )");
      return iStatus;
    }
    newFolder.tObject = *ptChildFolder;
    newFolder.lLocked = TRUE;
    if (!made_as_type_asked(*ptChildFolder, pszFolder, pszFolderType)) {
      remove_folder_of_other_type(&newFolder, pszFolder, ptChildFolder);
      QOR_TRACE_LEAVE("QOR_UPL_find_folder( made as another type )");
      return -1;
    }
    note_folder(pszFolder, "CREATED");
    if (QOR_UPL_FL_set_details(ptChildFolder) != 0) {
      giFoldersCreatedErrors++;
      iDetailErrors = 1;
      if (in_create_mode())
        QOR_UPL_store_column(QOR_UPL_COL_STATUS, "CREATED WITH ERRORS", QOR_UPL_STORE_REPLACE);
      QOR_UPL_store_column(QOR_UPL_COL_NOTES, "Error setting details", QOR_UPL_STORE_LIST);
    }
    bFatal = first_creation_fails(*ptChildFolder, pszFolder, szFatal, sizeof szFatal);
    giFoldersCreated++;
    if (iDetailErrors != 0 && !bFatal) {
      remove_new_folder(&newFolder, ptChildFolder, iDetailErrors);
      if (*ptChildFolder == NULLTAG) {
        if (in_create_mode()) QOR_UPL_write_line();
        QOR_TRACE_LEAVE("QOR_UPL_find_folder( details not set )");
        return QOR_UPL_FOLDER_REMOVED;
      }
    }
  }

  /* 3. check-in/out and link */
  iStatus = QOR_UPL_CICO_set_details(*ptChildFolder);
  tag_t tCountedParent = NULLTAG;
  if (std::strcmp(pszFolder, "Home") != 0) {
    int iInsertedBefore = giFoldersInserted;
    int iLinked = link_folder(*ptChildFolder, tParentFolder);
    if (giFoldersInserted > iInsertedBefore) tCountedParent = tParentFolder;
    if (tParentFolder != NULLTAG) iStatus = iLinked;
    if (iLinked > 0 && tParentFolder != NULLTAG && newFolder.tObject != NULLTAG && !bFatal)
      remove_new_folder(&newFolder, ptChildFolder, iDetailErrors);
  }
  if (in_create_mode()) QOR_UPL_write_line();
  if (newFolder.tObject != NULLTAG && *ptChildFolder != NULLTAG) {
    gfeFolderEngine.tCreated = *ptChildFolder;
    QOR_UPL_FL_note_line_folder(*ptChildFolder, pszFolder, tCountedParent);
  }
  if (bFatal) {
    newFolder.release();
    write_msgf("%s", szFatal);
    QOR_TRACE_LEAVE("QOR_UPL_find_folder( first folder shows gk_ )");
    QOR_UPL_logout_and_exit();
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}
