/*
** Object details: owner, group, last modifier and owning site of an object,
** from the columns of the current data line or the defaults.
**
** Each kind of lookup remembers the last name it looked up with the tag
** that very name gave (NULLTAG when it names nothing), so that the objects
** of one line and consecutive lines cost one lookup. A lookup that failed
** (a platform status, not "not found") is forgotten, so its name is looked
** up again and never paired with another name's tag. Names longer than
** their widths (user ids and site names 32 characters, group names 1,024)
** are refused as not found, never cut to another name.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "qor_trace.h"
#include "qor_upl_bypass.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/pom.h"
#include "velmora/sa.h"

#define OWNER_NAME_MAX 32
#define GROUP_NAME_MAX 1024
#define SITE_NAME_MAX 32

int giOwnerSet = 0;

/* One remembered lookup: the name and the tag its lookup gave. */
typedef struct {
  std::string name;
  tag_t tag;
} name_memory_t;

static name_memory_t smOwner = {"", NULLTAG};
static name_memory_t smGroup = {"", NULLTAG};
static name_memory_t smLastModBy = {"", NULLTAG};
static name_memory_t smSite = {"", NULLTAG};

/* Report marks: the row (owner and group share one) or the line at which
** a name was last reported as not found. */
static int siOwnerGroupMark = 0;
static int siLastModByMark = 0;
static int siSiteMark = 0;

static void forget(name_memory_t *pmMemory) {
  pmMemory->name.clear();
  pmMemory->tag = NULLTAG;
}

/* The column's value of the current line, or "" for no column. */
static const char *column_value(int iPos) {
  return iPos > 0 && iPos < QOR_UPL_MAX_FIELDS ? gaszFields[iPos] : "";
}

/* A message around a name: the text before it and the text after it. */
typedef struct {
  const char *pszBefore;
  const char *pszAfter;
} name_text_t;

static const name_text_t USER_NOT_FOUND = {"Cannot find user [", "]"};
static const name_text_t USER_NOTE = {"UNKNOWN USER '", "'"};
static const name_text_t GROUP_NOT_FOUND = {"Cannot find group [", "]"};
static const name_text_t GROUP_NOTE = {"UNKNOWN GROUP '", "'"};
static const name_text_t MOD_USER_NOT_FOUND = {"Cannot find ZANO user [", "]"};
static const name_text_t SITE_NOT_FOUND = {"Cannot find ZANO site [", "]"};

/* Records the not-found message (and, with VERBOSE OUTPUT, the note) of
** a name. */
static void report_unknown(const name_text_t *pMessage, const name_text_t *pNote,
                           const std::string &name) {
  std::snprintf(gszMsg, sizeof gszMsg, "%s%s%s", pMessage->pszBefore, name.c_str(),
                pMessage->pszAfter);
  QOR_UPL_store_error(gszMsg);
  if (pNote != nullptr && giVerboseOutput) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s%s%s", pNote->pszBefore, name.c_str(), pNote->pszAfter);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, gszMsg, QOR_UPL_STORE_LIST);
  }
}

/* Looks a name up through the memory. A name over its width names nothing:
** it is not looked up, and is remembered as not found. A remembered
** name that was not found is reported again only when the report mark
** differs from iMark. Gives 0 with *ptTag, iNotFound, or the platform's
** status (recorded with pszFailText). */
static int find_remembered(name_memory_t *pmMemory, const std::string &name, size_t iMaxLength,
                           int (*pfnFind)(const char *, tag_t *), const char *pszFailText,
                           const name_text_t *pNotFound, const name_text_t *pNote, int *piMark,
                           int iMark, int iNotFound, tag_t *ptTag) {
  *ptTag = NULLTAG;
  if (name == pmMemory->name) {
    if (pmMemory->tag != NULLTAG) {
      *ptTag = pmMemory->tag;
      return 0;
    }
    if (*piMark != iMark) report_unknown(pNotFound, pNote, name);
    *piMark = iMark;
    return iNotFound;
  }
  tag_t tFound = NULLTAG;
  int iStatus = name.size() > iMaxLength ? 0 : QOR_CALL(pfnFind(name.c_str(), &tFound));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, pszFailText, __FILE__, __LINE__);
    forget(pmMemory);
    return iStatus;
  }
  pmMemory->name = name;
  pmMemory->tag = tFound;
  if (tFound == NULLTAG) {
    report_unknown(pNotFound, pNote, name);
    *piMark = iMark;
    return iNotFound;
  }
  *ptTag = tFound;
  return 0;
}

/* ---- owner and group ---- */

int set_owner_on_object(tag_t *ptObject, tag_t tOwner, tag_t tGroup) {
  QOR_TRACE_ENTER("set_owner_on_object");
  int iStatus =
      QOR_CALL_STORE(AOM_set_ownership(*ptObject, tOwner, tGroup), "AOM_set_ownership failed!");
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* A source whose owner cannot be read gives its status, recorded, and the
** object keeps its ownership. */
int set_owner_by_object(tag_t tSourceObject, tag_t tObject) {
  QOR_TRACE_ENTER("set_owner_by_object");
  logical lWasLoaded = FALSE;
  if (QOR_CALL(POM_is_loaded(tSourceObject, &lWasLoaded)) != 0) EMH_clear_last_error(giLastRetCode);
  if (!lWasLoaded && QOR_CALL(AOM_load(tSourceObject)) != 0) EMH_clear_last_error(giLastRetCode);
  tag_t tOwner = NULLTAG, tGroup = NULLTAG;
  int iStatus = QOR_CALL(POM_ask_owner(tSourceObject, &tOwner, &tGroup));
  if (!lWasLoaded && QOR_CALL(AOM_unload(tSourceObject)) != 0) EMH_clear_last_error(giLastRetCode);
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "POM_ask_owner failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("set_owner_by_object( no owner read )");
    return iStatus;
  }
  iStatus = set_owner_on_object(&tObject, tOwner, tGroup);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The id of the object's current owner, for a change of the group alone. */
static int current_owner_id(tag_t tObject, std::string *pOwner) {
  tag_t tOwner = NULLTAG;
  char szOwner[SA_user_size_c + 1] = "";
  int iStatus = QOR_CALL(AOM_ask_owner(tObject, &tOwner));
  if (iStatus == 0) iStatus = QOR_CALL(SA_ask_user_identifier(tOwner, szOwner));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Cannot read the current owner!", __FILE__, __LINE__);
    return iStatus;
  }
  *pOwner = szOwner;
  return 0;
}

int set_owner(tag_t *ptObject, int iOwnerPos, int iGroupPos) {
  QOR_TRACE_ENTER("set_owner");
  std::string owner = column_value(iOwnerPos), group = column_value(iGroupPos);
  if (owner.empty() && gpszDefaultOwner != nullptr) owner = gpszDefaultOwner;
  if (group.empty() && gpszDefaultGroup != nullptr) group = gpszDefaultGroup;
  giOwnerSet = 0;
  if (owner.empty() && group.empty()) {
    QOR_TRACE("Both owner and group still null, so doing nothing!\n");
    QOR_TRACE_LEAVE();
    return 0;
  }
  QOR_TRACE("Owner = [%s] Group = [%s]\n", owner.c_str(), group.c_str());
  if (owner.empty()) {
    int iStatus = current_owner_id(*ptObject, &owner);
    if (iStatus != 0) return iStatus;
  }

  tag_t tOwner = NULLTAG, tGroup = NULLTAG;
  int iStatus = find_remembered(
      &smOwner, owner, OWNER_NAME_MAX, SA_find_user, "SA_find_user failed!", &USER_NOT_FOUND,
      &USER_NOTE, &siOwnerGroupMark, giOutputRowCount, QOR_UPL_USER_NOT_FOUND, &tOwner);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("set_owner( no owner )");
    return iStatus;
  }

  if (group.empty()) {
    iStatus = QOR_CALL(SA_ask_user_login_group(tOwner, &tGroup));
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "SA_ask_user_login_group failed!", __FILE__, __LINE__);
      QOR_TRACE_LEAVE("set_owner( no login group )");
      return iStatus;
    }
  } else {
    iStatus = find_remembered(
        &smGroup, group, GROUP_NAME_MAX, SA_find_group, "SA_find_group failed!", &GROUP_NOT_FOUND,
        &GROUP_NOTE, &siOwnerGroupMark, giOutputRowCount, QOR_UPL_GROUP_NOT_FOUND, &tGroup);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("set_owner( no group )");
      return iStatus;
    }
  }

  iStatus = set_owner_on_object(ptObject, tOwner, tGroup);
  if (iStatus == 0) giOwnerSet = 1;
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The owner and group a line names for a new object (the columns, else
** DEFAULT OWNER and DEFAULT GROUP) looked up before the object is made: a
** name the store does not hold is an error of the line naming it ("Cannot
** find user [...]"), so that the line makes nothing its repeat line would
** only find, without the owner. 0 when both are held or not given,
** 10011, 10005, or a failed lookup's status. */
int QOR_UPL_check_owner_names(int iOwnerPos, int iGroupPos) {
  std::string owner = column_value(iOwnerPos), group = column_value(iGroupPos);
  if (owner.empty() && gpszDefaultOwner != nullptr) owner = gpszDefaultOwner;
  if (group.empty() && gpszDefaultGroup != nullptr) group = gpszDefaultGroup;
  tag_t tFound = NULLTAG;
  int iStatus = 0;
  if (!owner.empty())
    iStatus = find_remembered(&smOwner, owner, OWNER_NAME_MAX, SA_find_user, "SA_find_user failed!",
                              &USER_NOT_FOUND, &USER_NOTE, &siOwnerGroupMark, giOutputRowCount,
                              QOR_UPL_USER_NOT_FOUND, &tFound);
  if (iStatus == 0 && !group.empty())
    iStatus = find_remembered(
        &smGroup, group, GROUP_NAME_MAX, SA_find_group, "SA_find_group failed!", &GROUP_NOT_FOUND,
        &GROUP_NOTE, &siOwnerGroupMark, giOutputRowCount, QOR_UPL_GROUP_NOT_FOUND, &tFound);
  return iStatus;
}

/* ---- last modifier ---- */

int set_last_mod_user(tag_t *ptObject, int iModByPos) {
  QOR_TRACE_ENTER("set_last_mod_user");
  std::string name = column_value(iModByPos);
  if (name.empty()) {
    QOR_TRACE_LEAVE("set_last_mod_user( nothing to set )");
    return -1;
  }
  if (giBypassRequired == 0) {
    QOR_UPL_store_error("Cannot set Last Mod User without bypass privilege");
    QOR_TRACE_LEAVE("set_last_mod_user( no bypass )");
    return QOR_UPL_NO_WRITE_ACCESS;
  }
  tag_t tLastModBy = NULLTAG;
  int iStatus = find_remembered(&smLastModBy, name, OWNER_NAME_MAX, SA_find_user,
                                "SA_find_user failed!", &MOD_USER_NOT_FOUND, nullptr,
                                &siLastModByMark, giLineCount, QOR_UPL_USER_NOT_FOUND, &tLastModBy);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("set_last_mod_user( no user )");
    return iStatus;
  }
  iStatus = QOR_CALL_STORE(POM_set_modification_user(*ptObject, tLastModBy),
                           "POM_set_modification_user failed!");
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---- owning site ---- */

int set_owning_site(tag_t *ptObject) {
  QOR_TRACE_ENTER("set_owning_site");
  std::string name = column_value(item_pos.Site);
  if (name.empty() && gpszDefaultOwningSite != nullptr) name = gpszDefaultOwningSite;
  if (name.empty()) {
    QOR_TRACE_LEAVE("set_owning_site( nothing to set )");
    return -1;
  }
  tag_t tSite = NULLTAG; /* "LOCAL" (exactly): the object becomes local */
  if (name != "LOCAL") {
    int iStatus = find_remembered(&smSite, name, SITE_NAME_MAX, SA_find_site,
                                  "SA_find_site failed!", &SITE_NOT_FOUND, nullptr, &siSiteMark,
                                  giLineCount, QOR_UPL_SITE_NOT_FOUND, &tSite);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("set_owning_site( no site )");
      return iStatus;
    }
  }
  int iStatus = set_owning_site_on_object(*ptObject, tSite);
  QOR_TRACE_LEAVE();
  return iStatus;
}
