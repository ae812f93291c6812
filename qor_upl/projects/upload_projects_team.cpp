/*
** Project teams: the members, administrator and privileged users that the
** line's team columns name, set as the project's whole team or added to
** it, each change under the project's lock, released on every way out.
**
** State written here: the team summary counters only. The working values
** of one team call live in that call.
*/
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_lock_scope.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_summary.h"
#include "upload_projects_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/proj.h"
#include "velmora/sa.h"

/* The working values of one team call. */
typedef struct team_data_s {
  const char *pszMemberUser; /* null: no such column or an empty cell */
  const char *pszMemberGroup;
  const char *pszMemberRole;
  std::vector<tag_t> tMembers; /* the group alone, or the group members found */
  tag_t tAdminUser;
  std::vector<tag_t> pUser; /* privileged users; grows as the cell asks */
  int iErrors;              /* lookup errors so far */
} team_data_t;

/* The cell of a team column; null when the header lacks it or it is empty. */
static const char *team_cell(int iColumn) {
  return iColumn != 0 && gaszFields[iColumn][0] != '\0' ? gaszFields[iColumn] : nullptr;
}

/* The message of a name that finds nothing: the text before and after it. */
typedef struct not_found_text_s {
  const char *pszBefore, *pszAfter;
} not_found_text_t;

/* Looks up one user, group or role by name: 0 when found, else 1 after
** recording the failed call or the name that finds nothing. */
static int look_up(int (*pfnFind)(const char *, tag_t *), const char *pszCallFailed,
                   not_found_text_t ntNotFound, const char *pszName, tag_t *ptFound) {
  int iStatus = QOR_CALL(pfnFind(pszName, ptFound));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, pszCallFailed, __FILE__, __LINE__);
    return 1;
  }
  if (*ptFound == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s%s%s", ntNotFound.pszBefore, pszName,
                  ntNotFound.pszAfter);
    QOR_UPL_store_error(gszMsg);
    return 1;
  }
  return 0;
}

static const not_found_text_t kUserNotFound = {"Could not find user [", "]"};
static const not_found_text_t kGroupNotFound = {"Could not find group [", "]"};
static const not_found_text_t kRoleNotFound = {"Could not find role [", "]"};
static const not_found_text_t kAdminNotFound = {"Admin User [", "] not found!"};
static const not_found_text_t kPrivNotFound = {"Privilege User [", "] not found!"};

/* Records a failed team call: the counter and the status word. */
static void team_failed(const char *pszWord) {
  giProjectsTeamAssignedFailed++;
  QOR_UPL_project_status(pszWord);
}

/* The members of the line's team: 1 to 3 after failed lookups (recorded),
** -1 when the line names none (nothing to do), else 0 with the member list
** (a failed group-member search counted in iErrors). */
static int select_members(team_data_t *ptd) {
  ptd->pszMemberUser = team_cell(project_pos.ProjMemberUser);
  ptd->pszMemberGroup = team_cell(project_pos.ProjMemberGroup);
  ptd->pszMemberRole = team_cell(project_pos.ProjMemberRole);
  const struct {
    const char *pszName;
    int (*pfnFind)(const char *, tag_t *);
    const char *pszCallFailed;
    not_found_text_t ntNotFound;
  } aLookups[] = {
      {ptd->pszMemberUser, SA_find_user, "SA_find_user failed!", kUserNotFound},
      {ptd->pszMemberGroup, SA_find_group, "SA_find_group failed!", kGroupNotFound},
      {ptd->pszMemberRole, SA_find_role, "SA_find_role failed!", kRoleNotFound},
  };
  int iLookupErrors = 0;
  tag_t tGroup = NULLTAG;
  for (const auto &lookup : aLookups) {
    if (lookup.pszName == nullptr) continue;
    tag_t tFound = NULLTAG;
    iLookupErrors +=
        look_up(lookup.pfnFind, lookup.pszCallFailed, lookup.ntNotFound, lookup.pszName, &tFound);
    if (lookup.pszName == ptd->pszMemberGroup) tGroup = tFound;
  }
  QOR_TRACE("M User  = [%s]\n", qor_text_or_empty(ptd->pszMemberUser));
  QOR_TRACE("M group = [%s]\n", qor_text_or_empty(ptd->pszMemberGroup));
  QOR_TRACE("M Role  = [%s]\n", qor_text_or_empty(ptd->pszMemberRole));
  if (iLookupErrors != 0) return iLookupErrors;
  if (ptd->pszMemberUser == nullptr && ptd->pszMemberGroup == nullptr &&
      ptd->pszMemberRole == nullptr)
    return -1;
  if (ptd->pszMemberUser == nullptr && ptd->pszMemberRole == nullptr) {
    ptd->tMembers.push_back(tGroup);
    return 0;
  }
  int iCount = 0;
  tag_t *ptMembers = nullptr;
  int iStatus = QOR_CALL(SA_find_groupmember_by_rolename(ptd->pszMemberRole, ptd->pszMemberGroup,
                                                         ptd->pszMemberUser, &iCount, &ptMembers));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "SA_find_groupmember_by_rolename failed!", __FILE__,
                             __LINE__);
    ptd->iErrors++;
  } else if (iCount == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "No Group Members found using Role/User/Group [%s/%s/%s]!",
                  qor_text_or_null(ptd->pszMemberRole), qor_text_or_null(ptd->pszMemberUser),
                  qor_text_or_null(ptd->pszMemberGroup));
    QOR_UPL_store_error(gszMsg);
    ptd->iErrors++;
  }
  QOR_TRACE("Found [%d] Group Members\n", iCount);
  ptd->tMembers.assign(ptMembers, ptMembers + iCount);
  QOR_FREE(ptMembers);
  return 0;
}

/* The privileged users of the ProjPrivUser cell, cut at every "," and
** looked up as written (an empty name too); each failure counts. */
static void select_priv_users(team_data_t *ptd) {
  if (project_pos.ProjPrivUser == 0) return;
  const char *pszCell = gaszFields[project_pos.ProjPrivUser];
  QOR_TRACE("Priv User   = [%s]\n", pszCell);
  if (pszCell[0] == '\0') return;
  std::string sCell = pszCell;
  for (size_t uStart = 0;;) {
    size_t uComma = sCell.find(',', uStart);
    std::string sName =
        sCell.substr(uStart, uComma == std::string::npos ? std::string::npos : uComma - uStart);
    QOR_TRACE("Look for user [%s]\n", sName.c_str());
    tag_t tUser = NULLTAG;
    if (look_up(SA_find_user, "SA_find_user failed!", kPrivNotFound, sName.c_str(), &tUser) == 0)
      ptd->pUser.push_back(tUser);
    else ptd->iErrors++;
    if (uComma == std::string::npos) break;
    uStart = uComma + 1;
  }
}

/* Locks the project for a team change: 0, or the failure's status
** (recorded, counted, pszFailWord stored). */
static int lock_project(QOR_lock_scope_t *pLock, const char *pszFailWord) {
  int iStatus = QOR_CALL(AOM_refresh(pLock->tObject, TRUE));
  if (iStatus != 0) {
    team_failed(pszFailWord);
    QOR_UPL_store_itk_errors(iStatus, "AOM_refresh failed!", __FILE__, __LINE__);
    return iStatus;
  }
  pLock->lLocked = TRUE;
  return 0;
}

/* The administrator of the ProjAdminUser cell, when it names one. */
static void select_admin(team_data_t *ptd) {
  if (project_pos.ProjectAdminUser == 0) return;
  const char *pszAdmin = gaszFields[project_pos.ProjectAdminUser];
  QOR_TRACE("Admin User  = [%s]\n", pszAdmin);
  if (pszAdmin[0] != '\0')
    ptd->iErrors +=
        look_up(SA_find_user, "SA_find_user failed!", kAdminNotFound, pszAdmin, &ptd->tAdminUser);
}

/* The administrator and privileged users a line names go into the team
** with its members only: without a member they would be dropped. Such a
** line is refused with an error naming the columns: 1, else 0. */
static int refuse_team_without_members(void) {
  std::string sColumns;
  for (int iColumn : {project_pos.ProjectAdminUser, project_pos.ProjPrivUser}) {
    if (team_cell(iColumn) == nullptr) continue;
    if (!sColumns.empty()) sColumns += ", ";
    sColumns += gaszFieldNames[iColumn];
  }
  if (sColumns.empty()) return 0;
  std::snprintf(gszMsg, sizeof gszMsg,
                "The line names no team member: the values of %.200s are ignored!",
                sColumns.c_str());
  QOR_UPL_store_error(gszMsg);
  return 1;
}

int QOR_UPL_project_check_team(void) {
  QOR_TRACE_ENTER("QOR_UPL_project_check_team");
  team_data_t td = {nullptr, nullptr, nullptr, {}, NULLTAG, {}, 0};
  int iSelected = select_members(&td);
  if (iSelected == 0) {
    select_admin(&td);
    select_priv_users(&td);
  } else if (iSelected < 0) {
    td.iErrors += refuse_team_without_members();
  }
  QOR_TRACE_LEAVE();
  return iSelected > 0 ? iSelected : td.iErrors;
}

/* The stored team list of the project (a reference list property); false
** when it cannot be read (its error does not stay on the platform's stack). */
static bool stored_team_list(tag_t tProject, const char *pszProperty, std::vector<tag_t> *pvTags) {
  int iCount = 0;
  tag_t *ptTags = nullptr;
  int iStatus = QOR_CALL(AOM_ask_value_tags(tProject, pszProperty, &iCount, &ptTags));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  else pvTags->assign(ptTags, ptTags + iCount);
  MEM_free(ptTags);
  return iStatus == 0;
}

/* Whether every one of the tags is among the stored ones. */
static bool all_held(const std::vector<tag_t> &vNamed, const std::vector<tag_t> &vStored) {
  for (tag_t tNamed : vNamed)
    if (std::find(vStored.begin(), vStored.end(), tNamed) == vStored.end()) return false;
  return true;
}

void QOR_UPL_project_team_not_held(const QOR_UPL_project_data_t *ppdProject,
                                   std::vector<int> *pviColumns) {
  QOR_TRACE_ENTER("QOR_UPL_project_team_not_held");
  tag_t tProject = ppdProject->t_project_tag;
  team_data_t td = {nullptr, nullptr, nullptr, {}, NULLTAG, {}, 0};
  std::vector<tag_t> vStored;
  /* a lookup that finds nobody is its own error; its column holds nothing */
  bool bMembersHeld = select_members(&td) <= 0 && td.iErrors == 0 &&
                      stored_team_list(tProject, "team_members", &vStored) &&
                      all_held(td.tMembers, vStored);
  if (!bMembersHeld) {
    for (int iColumn : {project_pos.ProjMemberUser, project_pos.ProjMemberGroup,
                        project_pos.ProjMemberRole})
      if (team_cell(iColumn) != nullptr) pviColumns->push_back(iColumn);
  }
  td.iErrors = 0;
  select_admin(&td);
  tag_t tStoredAdmin = NULLTAG;
  if (team_cell(project_pos.ProjectAdminUser) != nullptr) {
    int iStatus = QOR_CALL(AOM_ask_value_tag(tProject, "admin_user", &tStoredAdmin));
    if (iStatus != 0) EMH_clear_last_error(iStatus);
    if (td.iErrors != 0 || iStatus != 0 || td.tAdminUser != tStoredAdmin)
      pviColumns->push_back(project_pos.ProjectAdminUser);
  }
  td.iErrors = 0;
  select_priv_users(&td);
  vStored.clear();
  if (team_cell(project_pos.ProjPrivUser) != nullptr &&
      (td.iErrors != 0 || !stored_team_list(tProject, "privileged_users", &vStored) ||
       !all_held(td.pUser, vStored)))
    pviColumns->push_back(project_pos.ProjPrivUser);
  QOR_TRACE_LEAVE();
}

int QOR_UPL_project_assign_users(QOR_UPL_project_data_t *ppdProject) {
  QOR_TRACE_ENTER("QOR_UPL_project_assign_users");
  team_data_t td = {nullptr, nullptr, nullptr, {}, NULLTAG, {}, 0};
  int iSelected = select_members(&td);
  if (iSelected > 0 || (iSelected < 0 && refuse_team_without_members() != 0))
    team_failed("TEAM ASSIGN Failed");
  if (iSelected != 0) {
    QOR_TRACE_LEAVE(iSelected > 0 ? "QOR_UPL_project_assign_users( lookup failed )"
                                  : "QOR_UPL_project_assign_users( no members )");
    return iSelected > 0 ? iSelected : 0;
  }
  select_admin(&td);
  select_priv_users(&td);
  if (td.iErrors != 0) {
    team_failed("TEAM ASSIGN Failed");
    QOR_TRACE_LEAVE("QOR_UPL_project_assign_users( team unchanged )");
    return 0;
  }
  QOR_lock_scope_t lock(ppdProject->t_project_tag);
  int iStatus = lock_project(&lock, "TEAM ASSIGN Failed");
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_project_assign_users( lock failed )");
    return iStatus;
  }
  iStatus = QOR_CALL(PROJ_assign_team(ppdProject->t_project_tag, (int)td.tMembers.size(), td.tMembers.data(),
                                      td.tAdminUser, (int)td.pUser.size(), td.pUser.data()));
  if (iStatus == 0) {
    giProjectsTeamAssigned++;
    QOR_UPL_project_note_written(ppdProject->t_project_tag);
    QOR_UPL_project_status("TEAM ASSIGNED");
  } else {
    QOR_UPL_store_itk_errors(iStatus, "PROJ_assign_team failed!", __FILE__, __LINE__);
    team_failed("TEAM ASSIGN Failed");
  }
  lock.release(); /* the team is stored by its assignment; a failed unlock is traced */
  QOR_TRACE_LEAVE();
  return 0;
}

/* One step of an append: add the members (or privileged users), then save
** the project. true when both went well; a failure is recorded with its
** own error text and status word. */
static bool add_and_save(tag_t tProject, int (*pfnAdd)(tag_t, int, const tag_t *),
                         const std::vector<tag_t> &tAdded, const char *pszAddFailed,
                         const char *pszAddWord, const char *pszSaveFailed, const char *pszSaveWord,
                         const char *pszDoneWord) {
  int iStatus = QOR_CALL(pfnAdd(tProject, (int)tAdded.size(), tAdded.data()));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, pszAddFailed, __FILE__, __LINE__);
    QOR_UPL_project_status(pszAddWord);
    return false;
  }
  iStatus = QOR_CALL(AOM_save(tProject));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, pszSaveFailed, __FILE__, __LINE__);
    QOR_UPL_project_status(pszSaveWord);
    return false;
  }
  QOR_UPL_project_note_written(tProject);
  QOR_UPL_project_status(pszDoneWord);
  return true;
}

/* An append adds members and privileged users and leaves the project's
** administrator as it is: a line naming another one is refused with an
** error naming the column: 1, else 0. */
static int refuse_admin_of_append(tag_t tProject) {
  if (team_cell(project_pos.ProjectAdminUser) == nullptr) return 0;
  team_data_t td = {nullptr, nullptr, nullptr, {}, NULLTAG, {}, 0};
  select_admin(&td);
  if (td.iErrors != 0) return 1; /* the lookup's error names it */
  tag_t tStoredAdmin = NULLTAG;
  int iStatus = QOR_CALL(AOM_ask_value_tag(tProject, "admin_user", &tStoredAdmin));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  if (iStatus == 0 && tStoredAdmin == td.tAdminUser) return 0;
  std::snprintf(gszMsg, sizeof gszMsg,
                "Members are appended to the project: the value of %.64s is ignored!",
                gaszFieldNames[project_pos.ProjectAdminUser]);
  QOR_UPL_store_error(gszMsg);
  return 1;
}

int QOR_UPL_project_append_users(QOR_UPL_project_data_t *ppdProject) {
  QOR_TRACE_ENTER("QOR_UPL_project_append_users");
  int iFailedBefore = giProjectsTeamAssignedFailed;
  team_data_t td = {nullptr, nullptr, nullptr, {}, NULLTAG, {}, 0};
  int iSelected = select_members(&td);
  if (iSelected > 0 || (iSelected < 0 && refuse_team_without_members() != 0) ||
      (iSelected == 0 && refuse_admin_of_append(ppdProject->t_project_tag) != 0))
    team_failed("MEMBER ADD Failed");
  if (iSelected != 0 || giProjectsTeamAssignedFailed != iFailedBefore) {
    QOR_TRACE_LEAVE(iSelected > 0 ? "QOR_UPL_project_append_users( lookup failed )"
                                  : "QOR_UPL_project_append_users( no members )");
    return iSelected > 0 ? iSelected : 0;
  }
  select_priv_users(&td);
  if (td.iErrors != 0) {
    team_failed("MEMBER ADD Failed");
    QOR_TRACE_LEAVE("QOR_UPL_project_append_users( team unchanged )");
    return 0;
  }
  tag_t tProject = ppdProject->t_project_tag;
  QOR_lock_scope_t lock(tProject);
  int iStatus = lock_project(&lock, "MEMBER ADD Failed");
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_project_append_users( lock failed )");
    return iStatus;
  }
  QOR_TRACE("Member Count to Add = [%d]\n", (int)td.tMembers.size());
  QOR_TRACE("Adding Regular Project Members...\n");
  bool bMembersOk = add_and_save(
      tProject, PROJ_add_members, td.tMembers, "PROJ_add_members failed!", "MEMBER ADD Failed",
      "AOM_Save failed (Append Members)", "MEMBER SAVE Failed", "MEMBERS ADDED");
  bool bPrivOk = true;
  QOR_TRACE("Privelaged Member Count to Add = [%d]\n", (int)td.pUser.size());
  if (!td.pUser.empty() && bMembersOk) {
    QOR_TRACE("Adding Privelaged Project Members (Authors)...\n");
    bPrivOk =
        add_and_save(tProject, PROJ_add_author_members, td.pUser, "PROJ_add_author_members failed!",
                     "PRIV MEMBER ADD Failed", "AOM_Save failed (Append Priv Members)",
                     "PRIV MEMBER SAVE Failed", "PRIV MEMBERS ADDED");
  } else {
    QOR_TRACE("No Privelaged Members (Authors) to Add\n");
  }
  /* the unlock throws away whatever a failed step left unsaved */
  lock.release();
  if (bMembersOk && bPrivOk) giProjectsTeamAssigned++;
  else giProjectsTeamAssignedFailed++;
  QOR_TRACE_LEAVE();
  return 0;
}
