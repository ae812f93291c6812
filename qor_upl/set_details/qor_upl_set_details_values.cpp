/*
** Value helpers of the general property setter (see the header for what
** each turns a cell into).
**
** Value files: the name in a cell is data, so below VALUE FILES ROOT DIR
** (without one, below the working folder) it may only go down: no absolute
** name, no drive letter, no ".." part, no link that leads out. Both
** "/" and "\" separate the parts of a name; the path is opened with "/"
** between its parts, and messages show it as written, with "\" after the
** root. Only regular files are read, so a cell naming a folder or a pipe
** can neither fail oddly nor block the run.
*/
#include "qor_upl_set_details_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_lists.h"
#include "qor_lib_pom_searches.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/aom.h"
#include "velmora/epm.h"
#include "velmora/item.h"
#include "velmora/lov.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/sa.h"

/* The value-file reader's buffer: at most 19,999 characters per read. */
#define VALUE_FILE_LINE_SIZE 20000

/* The list of values that the by-value lookup read last, for the run. */
static tag_t stLastLov = NULLTAG;
static int siLovValuesCount = 0;
static char **sppszLovValues = nullptr;
static tag_t *sptLovValues = nullptr;

/* The object that the participant writer handled last, for the run. */
static tag_t stLastParticipantObject = NULLTAG;

void QOR_UPL_GEN_PROP_format_msg(const char *pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  vformat_msg(pszFormat, args);
  va_end(args);
}

/* Records the message in gszMsg for a lookup that failed: with the
** platform's errors when the call failed, alone when it found nothing. */
static void store_lookup_failure(int iStatus) {
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
  } else {
    QOR_UPL_store_error(gszMsg);
  }
}

/* Appends one tag to a platform array that grows by one element. */
static void add_tag(tag_t tTag, tag_t **pptTags, int *piCount) {
  *pptTags = static_cast<tag_t *>(qor_realloc(*pptTags, (int)sizeof(tag_t) * (*piCount + 1)));
  (*pptTags)[(*piCount)++] = tTag;
}

int QOR_UPL_check_prop_length(tag_t tObject, const char *pszProp, const char *pszValue,
                              int *piPropLen, int *piValueLen) {
  QOR_TRACE_ENTER("QOR_UPL_check_prop_length");
  if (*piPropLen == 0 && QOR_CALL(AOM_ask_max_string_length(tObject, pszProp, piPropLen)) != 0) {
    QOR_TRACE("Could not ask the maximum length of [%s]\n", qor_text_or_empty(pszProp));
  }
  *piValueLen = (int)std::strlen(qor_text_or_empty(pszValue));
  QOR_TRACE("Prop [%s] max length [%d], value length [%d]\n", qor_text_or_empty(pszProp),
            *piPropLen, *piValueLen);
  return *piPropLen < *piValueLen ? 0 : 1;
}

/* ---------- value files ---------- */

/* True when a name may be read below its folder: relative, without a drive
** letter and without a ".." part. */
static bool stays_below_root(const char *pszName) {
  if (pszName[0] == '/' || pszName[0] == '\\') return false;
  if (pszName[0] != '\0' && pszName[1] == ':') return false;
  const char *pszPart = pszName;
  while (true) {
    size_t iLength = std::strcspn(pszPart, "/\\");
    if (iLength == 2 && pszPart[0] == '.' && pszPart[1] == '.') return false;
    if (pszPart[iLength] == '\0') return true;
    pszPart += iLength + 1;
  }
}

/* The folder value files are read from: the root when set, else the
** working folder. */
static std::string value_files_folder(void) {
  if (gpszValueFilesRootDir != nullptr && *gpszValueFilesRootDir != '\0') {
    return gpszValueFilesRootDir;
  }
  return ".";
}

/* The path to open: the folder, a separator unless the folder ends with
** one, and the name, every "\" made a "/". */
static std::string value_file_path(const char *pszName) {
  std::string path = value_files_folder();
  if (path.back() != '\\' && path.back() != '/') path += '/';
  path += pszName;
  for (char &c : path)
    if (c == '\\') c = '/';
  return path;
}

/* The path with every link resolved, when it lies inside the folder (also
** resolved); empty when it does not exist or lies outside. A name below
** the folder may still lead out of it through a link. */
static std::string resolved_inside(const std::string &path, const std::string &folder) {
  char *pszReal = realpath(path.c_str(), nullptr);
  char *pszFolder = realpath(folder.c_str(), nullptr);
  std::string real = pszReal != nullptr ? pszReal : "";
  std::string inside = pszFolder != nullptr ? pszFolder : "";
  std::free(pszReal);
  std::free(pszFolder);
  if (real.empty() || inside.empty()) return "";
  if (inside.back() != '/') inside += '/';
  return real.compare(0, inside.size(), inside) == 0 ? real : "";
}

/* Opens a regular file for reading as text; null for anything else. */
static FILE *open_regular_file(const std::string &path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  FILE *fp = fdopen(fd, "r");
  if (fp == nullptr) close(fd);
  return fp;
}

int QOR_UPL_read_value_file(const char *pszFileName, int *piCount, char ***pppszEntries,
                            char **ppszValue) {
  QOR_TRACE_ENTER("QOR_UPL_read_value_file");
  *piCount = 0;
  const char *pszName = qor_text_or_empty(pszFileName);
  if (!stays_below_root(pszName)) {
    QOR_TRACE("Value file '%s' is not below its folder!\n", pszName);
    QOR_TRACE_LEAVE("QOR_UPL_read_value_file(Not below the folder)");
    return QOR_UPL_VALUE_FILE_REFUSED;
  }
  std::string path = value_file_path(pszName);
  std::string real = resolved_inside(path, value_files_folder());
  if (real.empty() && access(path.c_str(), F_OK) == 0) {
    QOR_TRACE("Value file '%s' leads out of its folder!\n", path.c_str());
    QOR_TRACE_LEAVE("QOR_UPL_read_value_file(Leads out of the folder)");
    return QOR_UPL_VALUE_FILE_REFUSED;
  }
  FILE *fp = real.empty() ? nullptr : open_regular_file(real);
  if (fp == nullptr) {
    QOR_TRACE("Can't open file '%s'!\n", path.c_str());
    QOR_TRACE_LEAVE("QOR_UPL_read_value_file(Can't open file)");
    return -1;
  }
  std::string value;
  std::vector<char> buffer(VALUE_FILE_LINE_SIZE);
  int iEntries = 0;
  char **ppszEntries = nullptr;
  while (std::fgets(buffer.data(), VALUE_FILE_LINE_SIZE, fp) != nullptr) {
    value += buffer.data();
    if (pppszEntries == nullptr) continue;
    size_t iLength = std::strlen(buffer.data());
    if (iLength > 0 && (buffer[iLength - 1] == '\n' || buffer[iLength - 1] == '\r'))
      buffer[iLength - 1] = '\0';
    QOR_STR_ITK_array_add_string(&ppszEntries, &iEntries, buffer.data(), nullptr);
  }
  std::fclose(fp);
  *ppszValue = qor_strdup(value.c_str());
  if (pppszEntries != nullptr) {
    *pppszEntries = ppszEntries;
    *piCount = iEntries;
  }
  QOR_TRACE("Read [%zu] bytes, [%d] entries from '%s'\n", value.size(), iEntries, path.c_str());
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---------- lists of values ---------- */

/* Forgets the list of values read last. */
static void forget_lov_values(void) {
  qor_free_string_array(siLovValuesCount, sppszLovValues);
  QOR_FREE(sptLovValues);
  sppszLovValues = nullptr;
  siLovValuesCount = 0;
  stLastLov = NULLTAG;
}

int QOR_UPL_find_refd_object_by_val(tag_t tObject, const char *pszProp, const char *pszValue,
                                    tag_t *ptTag) {
  QOR_TRACE_ENTER("QOR_UPL_find_refd_object_by_val");
  *ptTag = NULLTAG;
  tag_t tLov = NULLTAG;
  if (QOR_CALL(AOM_ask_lov(tObject, pszProp, &tLov)) != 0 || tLov == NULLTAG) {
    EMH_clear_errors();
    QOR_UPL_GEN_PROP_format_msg(
        "No LOV defined for property '%s'!  Cannot search for referenced object!",
        qor_text_or_empty(pszProp));
    QOR_UPL_store_error(gszMsg);
    QOR_TRACE_LEAVE("QOR_UPL_find_refd_object_by_val(No LOV)");
    return -1;
  }
  if (tLov == stLastLov) {
    QOR_TRACE("Got the same LOV!  So using previous values.\n");
  } else {
    forget_lov_values();
    int iUsage = 0;
    if (QOR_CALL(LOV_ask_values_display_tag(tLov, &iUsage, &siLovValuesCount, &sppszLovValues,
                                            &sptLovValues)) == 0) {
      stLastLov = tLov;
    } else {
      EMH_clear_errors();
      forget_lov_values(); /* read again next time */
    }
  }
  for (int i = 0; i < siLovValuesCount; i++) {
    if (std::strcmp(sppszLovValues[i], qor_text_or_empty(pszValue)) == 0) {
      *ptTag = sptLovValues[i];
      break;
    }
  }
  QOR_TRACE("Value [%s] gives tag [%d]\n", qor_text_or_empty(pszValue), *ptTag);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---------- .FIND ---------- */

int QOR_UPL_find_objects_for_find_field(QOR_UPL_field_props_t *pfpFieldProps, const char *pszValue,
                                        tag_t **pptTags, int *piCount) {
  QOR_TRACE_ENTER("QOR_UPL_find_objects_for_find_field");
  *piCount = 0;
  *pptTags = nullptr;
  QOR_UPL_find_field_data_t *pffData =
      pfpFieldProps != nullptr ? pfpFieldProps->pffFindFieldData : nullptr;
  if (pffData == nullptr || pffData->pszClassName == nullptr || *pffData->pszClassName == '\0' ||
      pszValue == nullptr || *pszValue == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_find_objects_for_find_field(Nothing to find)");
    return 0;
  }
  QOR_PSRCH_enq_data_t edEnq;
  int iStatus = QOR_PSRCH_enq_init_data(&edEnq, pffData->pszClassName);
  int iValues = 0;
  char **ppszValues = nullptr;
  QOR_split_string(pszValue, qor_text_or_empty(gpszFindFieldDataSeparator), &iValues, &ppszValues);
  std::vector<tag_t> vtEnquiries;
  int iValuesSearchedOn = 0;
  for (int i = 0; iStatus == 0 && i < pffData->iAttrCount && i < iValues; i++) {
    if (*ppszValues[i] == '\0') continue;
    iStatus =
        QOR_PSRCH_enq_add_attr_string(&edEnq, pffData->ppszAttrNames[i], &ppszValues[i],
                                      &pffData->piAttrFieldTypes[i], &pffData->ptAttrFieldIDs[i]);
    if (iStatus != 0) {
      QOR_UPL_GEN_PROP_format_msg(
          "Failed to add value '%s' = '%s' to .FIND field query for class '%s'",
          pffData->ppszAttrNames[i], ppszValues[i], pffData->pszClassName);
      QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
      break;
    }
    vtEnquiries.push_back(edEnq.tEnq);
    if (edEnq.tLastEnq != edEnq.tEnq) vtEnquiries.push_back(edEnq.tLastEnq);
    iValuesSearchedOn++;
  }
  if (iStatus == 0 && iValuesSearchedOn > 0) {
    iStatus = QOR_PSRCH_enq_run(&edEnq);
    if (iStatus != 0) {
      QOR_UPL_GEN_PROP_format_msg("Failed to run query for .FIND field for class '%s'",
                                  pffData->pszClassName);
      QOR_UPL_store_itk_errors(iStatus, gszMsg, __FILE__, __LINE__);
    }
  }
  /* The enquiries served this cell only; the session need not keep them. */
  if (!vtEnquiries.empty() &&
      QOR_CALL(POM_delete_enquiries((int)vtEnquiries.size(), vtEnquiries.data())) != 0)
    EMH_clear_errors();
  qor_free_string_array(iValues, ppszValues);
  if (iStatus != 0) {
    QOR_FREE(edEnq.ptObjects);
    QOR_TRACE_LEAVE("QOR_UPL_find_objects_for_find_field(Search failed)");
    return iStatus;
  }
  *pptTags = edEnq.ptObjects;
  *piCount = edEnq.iObjectCount;
  if (giVerboseOutput == 1) {
    char szNote[QOR_UPL_MSG_SIZE];
    std::snprintf(szNote, sizeof szNote, "Found %d %s's", *piCount, pffData->pszClassName);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---------- users, groups, group members, resource pools ---------- */

/* Users or groups: each name looked up by the finder; "kind" names them
** in the message. */
static int find_named(int (*pfnFind)(const char *, tag_t *), const char *pszKind,
                      const char *pszProp, char **ppszNames, int iCount, tag_t **pptTags,
                      int *piTagCount) {
  int iFailed = 0;
  for (int i = 0; i < iCount; i++) {
    tag_t tFound = NULLTAG;
    int iStatus = QOR_CALL(pfnFind(ppszNames[i], &tFound));
    if (iStatus == 0 && tFound != NULLTAG) {
      add_tag(tFound, pptTags, piTagCount);
      continue;
    }
    QOR_UPL_GEN_PROP_format_msg("Cannot find %s '%s' for property '%s'!", pszKind, ppszNames[i],
                                qor_text_or_empty(pszProp));
    store_lookup_failure(iStatus);
    iFailed++;
  }
  return iFailed;
}

int QOR_UPL_GEN_PROP_find_users(const char *pszProp, char **ppszUserIDs, int iCount,
                                tag_t **pptTags, int *piTagCount) {
  QOR_TRACE_ENTER("QOR_UPL_GEN_PROP_find_users");
  return find_named(SA_find_user, "user", pszProp, ppszUserIDs, iCount, pptTags, piTagCount);
}

int QOR_UPL_GEN_PROP_find_groups(const char *pszProp, char **ppszGroupIDs, int iCount,
                                 tag_t **pptTags, int *piTagCount) {
  QOR_TRACE_ENTER("QOR_UPL_GEN_PROP_find_groups");
  return find_named(SA_find_group, "group", pszProp, ppszGroupIDs, iCount, pptTags, piTagCount);
}

/* A part of a group-member entry as a list; an empty part is "*". */
static void split_member_part(const char *pszPart, int *piCount, char ***pppszList) {
  QOR_split_string(pszPart, qor_text_or_empty(gpszGroupMemberMultiValueSeparator), piCount,
                   pppszList);
  if (*piCount == 0) QOR_STR_ITK_array_add_string(pppszList, piCount, "*", nullptr);
}

/* The value of a list entry for the lookup and the message: "*" is none. */
static const char *member_value(const char *pszEntry) {
  return std::strcmp(pszEntry, "*") == 0 ? "" : pszEntry;
}

int QOR_UPL_GEN_PROP_find_group_members(const char *pszProp, char **ppszEntries, int iCount,
                                        tag_t **pptTags, int *piTagCount) {
  QOR_TRACE_ENTER("QOR_UPL_GEN_PROP_find_group_members");
  int iFailed = 0;
  for (int e = 0; e < iCount; e++) {
    int iBits = 0;
    char **ppszBits = nullptr;
    QOR_split_string(ppszEntries[e], qor_text_or_empty(gpszGroupMemberMainSeparator), &iBits,
                     &ppszBits);
    if (iBits != 3) {
      QOR_UPL_GEN_PROP_format_msg(
          "Incorrectly formatted group member string '%s' in field '%s'!  Should be "
          "<group>/<role>/<user>.",
          ppszEntries[e], qor_text_or_empty(pszProp));
      QOR_UPL_store_error(gszMsg);
      qor_free_string_array(iBits, ppszBits);
      continue;
    }
    bool bAllEmpty = true;
    for (int b = 0; b < 3 && bAllEmpty; b++) {
      QOR_STR_trim_right(ppszBits[b]);
      bAllEmpty = ppszBits[b][std::strspn(ppszBits[b], " \t")] == '\0';
    }
    if (bAllEmpty) {
      QOR_UPL_GEN_PROP_format_msg(
          "An empty group member string '%s' is not permitted in field '%s'!", ppszEntries[e],
          qor_text_or_empty(pszProp));
      QOR_UPL_store_error(gszMsg);
      qor_free_string_array(iBits, ppszBits);
      continue;
    }
    int aiCounts[3] = {0, 0, 0};
    char **appszLists[3] = {nullptr, nullptr, nullptr};
    for (int b = 0; b < 3; b++) split_member_part(ppszBits[b], &aiCounts[b], &appszLists[b]);
    for (int g = 0; g < aiCounts[0]; g++) {
      for (int r = 0; r < aiCounts[1]; r++) {
        for (int u = 0; u < aiCounts[2]; u++) {
          const char *pszGroup = member_value(appszLists[0][g]);
          const char *pszRole = member_value(appszLists[1][r]);
          const char *pszUser = member_value(appszLists[2][u]);
          int iMembers = 0;
          tag_t *ptMembers = nullptr;
          int iStatus = QOR_CALL(
              SA_find_groupmember_by_rolename(pszRole, pszGroup, pszUser, &iMembers, &ptMembers));
          if (iStatus == 0 && iMembers > 0) {
            QOR_LST_add_unique_tag(ptMembers, iMembers, pptTags, piTagCount);
          } else {
            QOR_UPL_GEN_PROP_format_msg("Cannot find group member '%s/%s/%s' for property '%s'!",
                                        pszGroup, pszRole, pszUser, qor_text_or_empty(pszProp));
            store_lookup_failure(iStatus);
            iFailed++;
          }
          QOR_FREE(ptMembers);
        }
      }
    }
    for (int b = 0; b < 3; b++) qor_free_string_array(aiCounts[b], appszLists[b]);
    qor_free_string_array(iBits, ppszBits);
  }
  QOR_TRACE("Failed lookups = [%d], members = [%d]\n", iFailed, *piTagCount);
  return iFailed;
}

/* True for a group or role part that names none: empty or "*". */
static bool names_none(const char *pszPart) {
  return pszPart == nullptr || *pszPart == '\0' || std::strcmp(pszPart, "*") == 0;
}

/* The pool of one well-formed entry; 0, or 1 when its group, role or pool
** was not found (recorded). */
static int find_one_resource_pool(const char *pszProp, const char *pszGroup, const char *pszRole,
                                  logical lAllowSubGroups, tag_t **pptTags, int *piTagCount) {
  tag_t tGroup = NULLTAG, tRole = NULLTAG, tPool = NULLTAG;
  if (!names_none(pszGroup) &&
      (QOR_CALL(SA_find_group(pszGroup, &tGroup)) != 0 || tGroup == NULLTAG)) {
    QOR_UPL_GEN_PROP_format_msg("Cannot find group  '%s' for property '%s'!", pszGroup, pszProp);
    QOR_UPL_store_itk_errors(giLastRetCode, gszMsg, __FILE__, __LINE__);
    return 1;
  }
  if (!names_none(pszRole) && (QOR_CALL(SA_find_role(pszRole, &tRole)) != 0 || tRole == NULLTAG)) {
    QOR_UPL_GEN_PROP_format_msg("Cannot find role  '%s' for property '%s'!", pszRole, pszProp);
    QOR_UPL_store_itk_errors(giLastRetCode, gszMsg, __FILE__, __LINE__);
    return 1;
  }
  if (QOR_CALL(EPM_get_resource_pool(tGroup, tRole, lAllowSubGroups, &tPool)) == 0 &&
                                     tPool != NULLTAG) {
    QOR_LST_add_unique_tag(&tPool, 1, pptTags, piTagCount);
    return 0;
  }
  QOR_UPL_GEN_PROP_format_msg("Cannot find resource pool  '%s/%s' for property '%s'!",
                              qor_text_or_empty(pszGroup), qor_text_or_empty(pszRole), pszProp);
  QOR_UPL_store_itk_errors(giLastRetCode, gszMsg, __FILE__, __LINE__);
  return 1;
}

int QOR_UPL_GEN_PROP_find_resource_pools(const char *pszProp, char **ppszEntries, int iCount,
                                         tag_t **pptTags, int *piTagCount) {
  QOR_TRACE_ENTER("QOR_UPL_GEN_PROP_find_resource_pools");
  int iFailed = 0;
  for (int e = 0; e < iCount; e++) {
    int iParts = 0;
    char **ppszParts = nullptr;
    QOR_split_string(ppszEntries[e], qor_text_or_empty(gpszResourcePoolMainSeparator), &iParts,
                     &ppszParts);
    if (iParts < 1 || iParts > 3) {
      QOR_UPL_GEN_PROP_format_msg(
          "Incorrectly formatted resource pool string '%s' in field '%s'!  Should be "
          "<group>/[<role[/NO_SUB_GROUPS]].",
          ppszEntries[e], qor_text_or_empty(pszProp));
      QOR_UPL_store_error(gszMsg);
    } else {
      logical lAllowSubGroups = giResourcePoolAllowSubGroups != 0 ? TRUE : FALSE;
      if (iParts == 3 && std::strcmp(ppszParts[2], "NO_SUB_GROUPS") == 0) lAllowSubGroups = FALSE;
      iFailed += find_one_resource_pool(qor_text_or_empty(pszProp), ppszParts[0],
                                        iParts > 1 ? ppszParts[1] : nullptr, lAllowSubGroups,
                                        pptTags, piTagCount);
    }
    qor_free_string_array(iParts, ppszParts);
  }
  return iFailed;
}

/* ---------- participants ---------- */

int QOR_UPL_GEN_PROP_create_participants(tag_t tObject, const char *pszProp,
                                         const tag_t *ptAssignees, int iAssigneesCount) {
  QOR_TRACE_ENTER("QOR_UPL_GEN_PROP_create_participants");
  const char *pszType = qor_text_or_empty(pszProp);
  tag_t tParticipantType = NULLTAG;
  int iStatus = QOR_CALL(EPM_get_participanttype(pszType, &tParticipantType));
  if (iStatus != 0 || tParticipantType == NULLTAG) {
    QOR_UPL_GEN_PROP_format_msg("Cannot find Participant Type '%s'!", pszType);
    store_lookup_failure(iStatus);
    QOR_TRACE_LEAVE("QOR_UPL_GEN_PROP_create_participants(No participant type)");
    return 1;
  }
  int iFailed = 0;
  for (int i = 0; i < iAssigneesCount; i++) {
    tag_t tParticipant = NULLTAG;
    iStatus = QOR_CALL(EPM_create_participant(ptAssignees[i], tParticipantType, &tParticipant));
    if (iStatus != 0 || tParticipant == NULLTAG) {
      QOR_UPL_GEN_PROP_format_msg("Cannot create Participant of Type '%s'!", pszType);
      store_lookup_failure(iStatus);
      iFailed++;
      continue;
    }
    if (i == 0 && tObject != stLastParticipantObject) {
      iStatus = QOR_CALL(ITEM_rev_set_participants(tObject, 1, &tParticipant));
    } else {
      iStatus = QOR_CALL(ITEM_rev_add_participant(tObject, tParticipant));
    }
    if (iStatus != 0) {
      QOR_UPL_GEN_PROP_format_msg("Cannot add Participant of Type '%s'!", pszType);
      store_lookup_failure(iStatus);
      iFailed++;
    }
    QOR_UPL_unload_object(tParticipant);
  }
  stLastParticipantObject = tObject;
  QOR_TRACE("Failed assignees = [%d]\n", iFailed);
  QOR_TRACE_LEAVE();
  return iFailed;
}

int set_object_property(tag_t tObject, const char *pszProp, const char *pszValue) {
  QOR_TRACE_ENTER("set_object_property");
  return QOR_CALL(AOM_set_value_string(tObject, pszProp, qor_text_or_empty(pszValue)));
}
